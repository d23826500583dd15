/*
 * Carries the measurement window's fields and popups to and from the preferences. Two tables pair
 * a preference key with a pointer to a member of the generated Ui class, and loading and saving
 * both walk the same tables, so a control added to a table is handled in both directions. The
 * device keys declared in the header are not touched here.
 */
#include "measure/MeasurementWindowKeys.h"

#include <cmath>

#include "ui/Preferences.h"

namespace {

struct FieldKey {
    const char* key;
    QDoubleSpinBox* Ui::MeasurementWindow::*field;
};

struct PopupKey {
    const char* key;
    QComboBox* Ui::MeasurementWindow::*popup;
};

// Stored values are found by these strings, so renaming a key makes its control fall back to the
// layout's value.
constexpr FieldKey kFields[] = {
    {"MEASUREMENT_startHz", &Ui::MeasurementWindow::startField},
    {"MEASUREMENT_endHz", &Ui::MeasurementWindow::endField},
    {"MEASUREMENT_sweepSeconds", &Ui::MeasurementWindow::sweepLengthField},
    {"MEASUREMENT_sweepLevel", &Ui::MeasurementWindow::sweepLevelField},
    {"MEASUREMENT_toneHz", &Ui::MeasurementWindow::toneFrequencyField},
    {"MEASUREMENT_toneLevel", &Ui::MeasurementWindow::toneLevelField},
    {"MEASUREMENT_toneSeconds", &Ui::MeasurementWindow::toneLengthField},
    {"MEASUREMENT_noiseSeconds", &Ui::MeasurementWindow::noiseLengthField},
    {"MEASUREMENT_imdLevel", &Ui::MeasurementWindow::imdLevelField},
    {"MEASUREMENT_crosstalkLevel", &Ui::MeasurementWindow::crosstalkLevelField},
};

// Popups are kept by index: reordering a popup's items changes what an already stored number
// selects.
constexpr PopupKey kPopups[] = {
    {"MEASUREMENT_channel", &Ui::MeasurementWindow::channelPopup},
    {"MEASUREMENT_test", &Ui::MeasurementWindow::testPopup},
    {"MEASUREMENT_imdStandard", &Ui::MeasurementWindow::imdPopup},
    {"MEASUREMENT_smoothing", &Ui::MeasurementWindow::smoothingPopup},
};

} // namespace

void LoadMeasurementControls(const Preferences& preferences, Ui::MeasurementWindow& ui)
{
    for (const FieldKey& entry : kFields) {
        const QString key = QLatin1String(entry.key);
        const double stored = preferences.doubleForKey(key);
        if (preferences.hasKey(key) && !std::isnan(stored))
            (ui.*entry.field)->setValue(stored);
    }
    for (const PopupKey& entry : kPopups) {
        const QString key = QLatin1String(entry.key);
        const long long stored = preferences.integerForKey(key);
        // The range is tested on the long long, before narrowing to int, so a huge stored number
        // cannot wrap into a valid item. The popup must already hold its items, since its count is
        // the limit.
        if (preferences.hasKey(key) && stored >= 0 && stored < (ui.*entry.popup)->count())
            (ui.*entry.popup)->setCurrentIndex(int(stored));
    }
}

void SaveMeasurementControls(Preferences& preferences, const Ui::MeasurementWindow& ui)
{
    for (const FieldKey& entry : kFields)
        preferences.setDouble(QLatin1String(entry.key), (ui.*entry.field)->value());
    // A popup with no selection stores -1, which loading then ignores.
    for (const PopupKey& entry : kPopups)
        preferences.setInteger(QLatin1String(entry.key), (ui.*entry.popup)->currentIndex());
}
