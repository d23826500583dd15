/*
 * Converts between real values and the integer positions of a QSlider by a common factor.
 */
#include "scope/ScaledSlider.h"

#include <cmath>

ScaledSlider::ScaledSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void ScaledSlider::setScale(const SliderScale& scale)
{
    // Stored before setRange, which may move the value and signal listeners that call doubleValue.
    stepsPerUnit_ = scale.stepsPerUnit;
    setRange(int(std::lround(scale.minimum * stepsPerUnit_)), int(std::lround(scale.maximum * stepsPerUnit_)));
    setSingleStep(1);
    setPageStep(int(std::lround(scale.pageStep * stepsPerUnit_)));
}

double ScaledSlider::doubleValue() const
{
    return value() / stepsPerUnit_;
}

void ScaledSlider::setDoubleValue(double value)
{
    // Compared as a double, so a huge value is caught before the conversion to int. With 10 steps
    // per unit, 2.34 becomes 23 and reads back as 2.3.
    const double position = value * stepsPerUnit_;
    if (std::isnan(position) || position <= minimum())
        setValue(minimum());
    else if (position >= maximum())
        setValue(maximum());
    else
        setValue(int(std::lround(position)));
}
