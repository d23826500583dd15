/*
 * Stores a first-run value for each row of one constant table, then saves the store once. Each row
 * pairs a preference key with a number held as a double and the type it is stored as, and that
 * type picks the setter. Adding a setting needs only a new row.
 */
#include "app/FirstRunDefaults.h"

#include "generator/SweepFirstRun.h"
#include "spectrum/SpectrumFirstRun.h"
#include "ui/Preferences.h"
#include "waterfall/WaterfallFirstRun.h"

namespace {

enum class StoredAs { Float, Integer, Double };

struct Default {
    // Plain ASCII, since it is read as Latin-1 when the QString is made.
    const char* key;
    StoredAs type;
    // A double holds every float exactly, and integers exactly up to 2^53, so one field serves all
    // three types.
    double value;
};

constexpr Default kFirstRunDefaults[] = {
    {"sweepStart", StoredAs::Float, kFirstRunSweepStartHz},
    {"sweepEnd", StoredAs::Float, kFirstRunSweepEndHz},
    {"sweepRate", StoredAs::Float, kFirstRunSweepRate},
    {"spectrumStartFreq", StoredAs::Float, kFirstRunSpectrumStartHz},
    {"spectrumEndFreq", StoredAs::Float, kFirstRunSpectrumEndHz},
    {"spectrumNumAvg", StoredAs::Integer, kFirstRunSpectrumNumAvg},
    {"spectrumFillCheckbox", StoredAs::Integer, kFirstRunSpectrumFillMode},
    {"spectrumLogCheckbox", StoredAs::Integer, kFirstRunSpectrumLogMode},
    {"spectrumGridCheckbox", StoredAs::Integer, kFirstRunSpectrumGridMode},
    {"inputPopup", StoredAs::Integer, kFirstRunSpectrumInputIndex},
    {"SPECTRUM_fftSizePopup", StoredAs::Integer, kFirstRunSpectrumFftSizeIndex},
    {"SPECTRUM_windowPopup", StoredAs::Integer, kFirstRunSpectrumWindow},
    {"waterfallStartingFreq", StoredAs::Float, kFirstRunWaterfallStartHz},
    {"waterfallEndingFreq", StoredAs::Float, kFirstRunWaterfallEndHz},
    {"waterfallGain", StoredAs::Float, kFirstRunWaterfallGain},
    {"waterfallSpeedup", StoredAs::Integer, kFirstRunWaterfallSpeedup},
    {"waterfallReceiverkHz", StoredAs::Float, kFirstRunWaterfallReceiverKHz},
    {"fftSizeLog2", StoredAs::Integer, kFirstRunWaterfallFftSizeLog2},
    {"WATERFALL_inputPopup", StoredAs::Integer, kFirstRunWaterfallInputIndex},
    {"WATERFALL_fftSizePopup", StoredAs::Integer, kFirstRunWaterfallFftSizeIndex},
    {"WATERFALL_windowPopup", StoredAs::Integer, kFirstRunWaterfallWindow},
    {"soundInputVolume", StoredAs::Double, kFirstRunWaterfallInputVolume},
};

} // namespace

bool WriteFirstRunDefaults(Preferences& preferences)
{
    // No key is read first, so a value already in the store is overwritten.
    for (const Default& entry : kFirstRunDefaults) {
        const QString key = QString::fromLatin1(entry.key);
        switch (entry.type) {
        case StoredAs::Float:
            preferences.setFloat(key, static_cast<float>(entry.value));
            break;
        case StoredAs::Integer:
            // The cast drops any fraction towards zero, so an Integer row should hold a whole
            // number.
            preferences.setInteger(key, static_cast<long long>(entry.value));
            break;
        case StoredAs::Double:
            preferences.setDouble(key, entry.value);
            break;
        }
    }
    // One save covers all the rows, and its result is the only one the caller sees.
    return preferences.synchronize();
}
