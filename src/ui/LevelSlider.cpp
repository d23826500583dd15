#include "ui/LevelSlider.h"

#include <QSlider>

#include <cmath>
#include <limits>

void MakeLevelSlider(QSlider& slider)
{
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, kLevelSliderSteps);
    slider.setSingleStep(kLevelSliderSteps / 100);
    slider.setPageStep(kLevelSliderSteps / 10);
}

double SliderLevel(const QSlider& slider)
{
    return double(slider.value()) / kLevelSliderSteps;
}

void SetSliderLevel(QSlider& slider, double level)
{
    if (std::isnan(level) || level <= 0)
        slider.setValue(0);
    else if (level >= 1)
        slider.setValue(kLevelSliderSteps);
    else
        slider.setValue(int(std::lround(level * kLevelSliderSteps)));
}

int LevelPercent(double level)
{
    const double percent = level * 100;
    if (std::isnan(percent))
        return 0;
    if (percent >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (percent <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(percent);
}
