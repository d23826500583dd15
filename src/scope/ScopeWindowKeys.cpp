/*
 * Moves the scope window's settings between its widgets and the preferences, driven by one table
 * entry per control. Each entry holds the preference key and a pointer to the widget's member in
 * Ui::ScopeWindow, so the same entries serve setting up, loading and saving. Two lists fix the
 * order in which loading and saving handle them. SetUpScopeSliders belongs before
 * LoadScopeControls, which leaves it to the sliders' ranges to limit what it sets.
 */
#include "scope/ScopeWindowKeys.h"

#include <cmath>

#include "ui/FieldValue.h"
#include "ui/Preferences.h"

namespace {

constexpr SliderScale kRangeScale{.minimum = -2, .maximum = 0, .stepsPerUnit = 100, .pageStep = 0.1};
constexpr SliderScale kOffsetScale{.minimum = -200, .maximum = 200, .stepsPerUnit = 1, .pageStep = 20};
constexpr SliderScale kTriggerScale{.minimum = -32767, .maximum = 32767, .stepsPerUnit = 1, .pageStep = 1000};
constexpr SliderScale kSweepScale{.minimum = 1, .maximum = 4, .stepsPerUnit = 100, .pageStep = 0.25};

// What a stored 0, or no value, loads as.
constexpr double kRangeWhenUnset = 50000;
// Lies above the slider's range and is limited to 4, which ScopeSweepSamples turns into 10 samples
// per trace.
constexpr double kSweepWhenUnset = 600;

// Exactly one of slider and checkbox is set in each entry. A slider entry also needs a scale,
// because SetUpScopeSliders dereferences it.
struct ScopeKey {
    const char* key;
    ScaledSlider* Ui::ScopeWindow::*slider = nullptr;
    QCheckBox* Ui::ScopeWindow::*checkbox = nullptr;
    const SliderScale* scale = nullptr;
    double whenUnset = 0;
};

constexpr ScopeKey kRange1{"SCOPE_range1Text", &Ui::ScopeWindow::rangeSlider1, nullptr, &kRangeScale, kRangeWhenUnset};
constexpr ScopeKey kRange2{"SCOPE_range2Text", &Ui::ScopeWindow::rangeSlider2, nullptr, &kRangeScale, kRangeWhenUnset};
// whenUnset stays 0 for triggers and offsets, so a missing value loads as 0.
constexpr ScopeKey kTrigger1{"SCOPE_trigger1Text", &Ui::ScopeWindow::triggerSlider1, nullptr, &kTriggerScale};
constexpr ScopeKey kTrigger2{"SCOPE_trigger2Text", &Ui::ScopeWindow::triggerSlider2, nullptr, &kTriggerScale};
constexpr ScopeKey kOffset1{"SCOPE_offset1Text", &Ui::ScopeWindow::offsetSlider1, nullptr, &kOffsetScale};
constexpr ScopeKey kOffset2{"SCOPE_offset2Text", &Ui::ScopeWindow::offsetSlider2, nullptr, &kOffsetScale};
constexpr ScopeKey kSweep{"SCOPE_sweepText", &Ui::ScopeWindow::sweepSlider, nullptr, &kSweepScale, kSweepWhenUnset};
constexpr ScopeKey kPolarity1{"SCOPE_polarity1Button", nullptr, &Ui::ScopeWindow::polarity1Button};
constexpr ScopeKey kPolarity2{"SCOPE_polarity2Button", nullptr, &Ui::ScopeWindow::polarity2Button};
constexpr ScopeKey kInvert1{"SCOPE_invert1Button", nullptr, &Ui::ScopeWindow::invert1Button};
constexpr ScopeKey kInvert2{"SCOPE_invert2Button", nullptr, &Ui::ScopeWindow::invert2Button};

constexpr const ScopeKey* kLoadOrder[] = {&kRange1,  &kRange2,    &kTrigger1,  &kTrigger2, &kOffset1, &kOffset2,
                                          &kSweep,   &kPolarity1, &kPolarity2, &kInvert1,  &kInvert2};
// Has the same entries as kLoadOrder, but with the sweep after the polarities. A new control
// belongs in both lists.
constexpr const ScopeKey* kSaveOrder[] = {&kRange1,    &kRange2,    &kTrigger1, &kTrigger2, &kOffset1, &kOffset2,
                                          &kPolarity1, &kPolarity2, &kSweep,    &kInvert1,  &kInvert2};

} // namespace

void SetUpScopeSliders(Ui::ScopeWindow& ui)
{
    for (const ScopeKey* entry : kLoadOrder)
        if (entry->slider)
            (ui.*entry->slider)->setScale(*entry->scale);
}

void LoadScopeControls(const Preferences& preferences, Ui::ScopeWindow& ui)
{
    for (const ScopeKey* entry : kLoadOrder) {
        const QString key = QLatin1String(entry->key);
        if (entry->slider) {
            // NaN is no number: it loads as a key that holds none.
            const float stored = preferences.floatForKey(key);
            // A range slider saved at 0 (gain 1) takes this path too: 50000 is limited to 0, the
            // value that was saved.
            const bool unset = stored == 0 || std::isnan(stored);
            (ui.*entry->slider)->setDoubleValue(unset ? entry->whenUnset : stored);
        } else {
            (ui.*entry->checkbox)->setChecked(preferences.integerForKey(key) != 0);
        }
    }
}

void SaveScopeControls(Preferences& preferences, const Ui::ScopeWindow& ui)
{
    for (const ScopeKey* entry : kSaveOrder) {
        const QString key = QLatin1String(entry->key);
        if (entry->slider)
            preferences.setFloat(key, StoredFloat((ui.*entry->slider)->doubleValue()));
        else
            preferences.setInteger(key, CheckboxValue(*(ui.*entry->checkbox)));
    }
}
