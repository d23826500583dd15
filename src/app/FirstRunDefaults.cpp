#include "app/FirstRunDefaults.h"

#include "ui/Preferences.h"

namespace {

enum class StoredAs { Float, Integer, Double };

struct Default {
    const char* key;
    StoredAs type;
    double value;
};

constexpr Default kFirstRunDefaults[] = {
    {"sweepStart", StoredAs::Float, 20.0},
    {"sweepEnd", StoredAs::Float, 20000.0},
    {"sweepRate", StoredAs::Float, 90000.0},
    {"spectrumStartFreq", StoredAs::Float, 0.0},
    {"spectrumEndFreq", StoredAs::Float, 20000.0},
    {"spectrumNumAvg", StoredAs::Integer, 1},
    {"spectrumFillCheckbox", StoredAs::Integer, 0},
    {"spectrumLogCheckbox", StoredAs::Integer, 0},
    {"spectrumGridCheckbox", StoredAs::Integer, 1},
    {"inputPopup", StoredAs::Integer, 0},
    {"SPECTRUM_fftSizePopup", StoredAs::Integer, 8},
    {"SPECTRUM_windowPopup", StoredAs::Integer, 1},
    {"waterfallStartingFreq", StoredAs::Float, 0.0},
    {"waterfallEndingFreq", StoredAs::Float, 20000.0},
    {"waterfallGain", StoredAs::Float, 10.0},
    {"waterfallSpeedup", StoredAs::Integer, 10},
    {"waterfallReceiverkHz", StoredAs::Float, 0.0},
    {"fftSizeLog2", StoredAs::Integer, 13},
    {"WATERFALL_inputPopup", StoredAs::Integer, 0},
    {"WATERFALL_fftSizePopup", StoredAs::Integer, 7},
    {"WATERFALL_windowPopup", StoredAs::Integer, 0},
    {"soundInputVolume", StoredAs::Double, 700.0},
};

} // namespace

bool WriteFirstRunDefaults(Preferences& preferences)
{
    for (const Default& entry : kFirstRunDefaults) {
        const QString key = QString::fromLatin1(entry.key);
        switch (entry.type) {
        case StoredAs::Float:
            preferences.setFloat(key, static_cast<float>(entry.value));
            break;
        case StoredAs::Integer:
            preferences.setInteger(key, static_cast<long long>(entry.value));
            break;
        case StoredAs::Double:
            preferences.setDouble(key, entry.value);
            break;
        }
    }
    return preferences.synchronize();
}
