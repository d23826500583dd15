#pragma once

class QSlider;
class QString;

// Level and amplitude sliders run from 0 to 1 (full scale) in this many steps.
inline constexpr int kLevelSliderSteps = 1000;

// Sets a slider up for the range 0 to 1.
void MakeLevelSlider(QSlider& slider);

double SliderLevel(const QSlider& slider);

// Shows a level; one beyond 0 … 1 leaves the slider at its end.
void SetSliderLevel(QSlider& slider, double level);

// A level in percent as the labels show it: level × 100 truncated toward zero (0.555 shows
// 55). Defined for every input: NaN shows 0, values beyond the int range stop at its ends.
int LevelPercent(double level);

// A level in decibels relative to full scale, as the labels beside the percentages show it:
// one decimal, "0.0" at full scale only, "−6.0" at half, "−∞" for 0 (and for NaN, which is no
// level at all), "+6.0" for a level of 2 from a settings file. The sign of a negative level
// only inverts the wave, so its magnitude counts.
QString LevelDbfsText(double level);
