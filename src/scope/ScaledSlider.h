#pragma once

#include <QSlider>

#include <optional>

// A slider over a range of real numbers in steps of 1 / stepsPerUnit, as the scope's sliders
// are: its integer position is the value times stepsPerUnit, rounded. A value set between two
// steps stays the value until the slider is moved (a stored 2.345 is worth 2.345, not the 2.35
// it is drawn at). A value set beyond the range stops at the nearer end; NaN, which has no
// nearer end, at the lower one.
struct SliderScale {
    double minimum;
    double maximum;
    double stepsPerUnit;
    double pageStep; // in the slider's units
};

class ScaledSlider final : public QSlider {
    Q_OBJECT

public:
    explicit ScaledSlider(QWidget* parent = nullptr);

    void setScale(const SliderScale& scale);

    double doubleValue() const;
    void setDoubleValue(double value);

private:
    double stepsPerUnit_ = 1;
    // The value last set and the position it is drawn at, until the slider moves off it.
    std::optional<double> setValue_;
    int setPosition_ = 0;
};
