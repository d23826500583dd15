#pragma once

#include "ui_MeasurementWindow.h"

class Preferences;

// The measurement window's controls as the preferences keep them: the devices by unique
// identifier ("MEASUREMENT_outputDevice", "MEASUREMENT_inputDevice"), the popups by item
// ("MEASUREMENT_channel", "MEASUREMENT_test", "MEASUREMENT_imdStandard",
// "MEASUREMENT_smoothing") and the fields by value ("MEASUREMENT_startHz", "MEASUREMENT_endHz",
// "MEASUREMENT_sweepSeconds", "MEASUREMENT_sweepLevel", "MEASUREMENT_toneHz",
// "MEASUREMENT_toneLevel", "MEASUREMENT_toneSeconds", "MEASUREMENT_noiseSeconds",
// "MEASUREMENT_imdLevel", "MEASUREMENT_crosstalkLevel").

// Sets the popups and fields from their keys. A key not stored, or holding NaN or an item the
// popup does not have, leaves the layout's first-run value (a response from 20 Hz to 20 kHz,
// 10 s, at -9 dBFS); a field clamps a stored value to its range.
void LoadMeasurementControls(const Preferences& preferences, Ui::MeasurementWindow& ui);
void SaveMeasurementControls(Preferences& preferences, const Ui::MeasurementWindow& ui);

// The devices' keys.
inline constexpr const char* kMeasurementOutputKey = "MEASUREMENT_outputDevice";
inline constexpr const char* kMeasurementInputKey = "MEASUREMENT_inputDevice";
