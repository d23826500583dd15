/*
 * Keeps an exact real value beside QSlider's integer position. setDoubleValue stores both, and
 * doubleValue prefers the exact one until the position moves elsewhere.
 */
#include "scope/ScaledSlider.h"

#include <cmath>

ScaledSlider::ScaledSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    // Connected first, so slots connected later already read the moved value.
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (position != setPosition_)
            setValue_.reset();
    });
}

void ScaledSlider::setScale(const SliderScale& scale)
{
    stepsPerUnit_ = scale.stepsPerUnit;
    setRange(int(std::lround(scale.minimum * stepsPerUnit_)), int(std::lround(scale.maximum * stepsPerUnit_)));
    setSingleStep(1);
    setPageStep(int(std::lround(scale.pageStep * stepsPerUnit_)));
}

double ScaledSlider::doubleValue() const
{
    return setValue_.value_or(value() / stepsPerUnit_);
}

void ScaledSlider::setDoubleValue(double value)
{
    const double position = value * stepsPerUnit_;
    // NaN is tested first because lround has no usable result for it.
    if (std::isnan(position) || position <= minimum())
        setPosition_ = minimum();
    else if (position >= maximum())
        setPosition_ = maximum();
    else
        setPosition_ = int(std::lround(position));
    // At or beyond an end, the value becomes that end's own.
    const bool within = position > minimum() && position < maximum();
    setValue_ = within ? value : setPosition_ / stepsPerUnit_;
    // QSlider emits nothing for an unchanged position.
    if (setPosition_ == this->value())
        emit valueChanged(setPosition_); // the same step, but maybe another value
    else
        setValue(setPosition_);
}
