#pragma once

class QSlider;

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
