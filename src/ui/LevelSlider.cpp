/*
 * Converts levels between slider steps, whole percentages and decibel text, settling NaN and
 * out-of-range values before any conversion to an integer.
 */
#include "ui/LevelSlider.h"

#include <QSlider>
#include <QString>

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
    // NaN fails both range comparisons, so it is caught here before lround. Inside the range the
    // nearest step is taken: 0.3456 sets 346, which SliderLevel reads back as 0.346.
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
    // Converting a double beyond int's range is undefined, so both ends are handled before the
    // cast.
    if (percent >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (percent <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(percent);
}

QString LevelDbfsText(double level)
{
    const double magnitude = std::fabs(level);
    if (!(magnitude > 0))
        return QStringLiteral("−∞");
    if (std::isinf(magnitude))
        return QStringLiteral("+∞");
    // A level of 0.5 gives about -6.02, shown as −6.0; 0.999 gives about -0.009, shown as −0.0.
    const double decibels = 20 * std::log10(magnitude);
    // The sign stays when the digits round to 0.0: a level just off full scale is not shown as it.
    const QString text = QString::number(std::fabs(decibels), 'f', 1);
    if (decibels < 0)
        return QStringLiteral("−") + text;
    return decibels > 0 ? QStringLiteral("+") + text : text;
}
