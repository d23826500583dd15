#pragma once

#include <QString>

#include <cstdint>

class QAbstractButton;

// What a numeric text field is worth: the number its text begins with (blanks before it are
// skipped, anything after it is ignored), or 0 when it does not begin with one. Words such as
// "nan" and "inf" are not numbers here.
double FieldDoubleValue(const QString& text);

// The shortest text that reads back as exactly this value, for values the program puts in
// a field.
QString ShortestExactText(double value);
QString ShortestExactText(float value);

// A checkbox's integer value, as the windows store and hand it on: 1 when ticked, else 0.
std::int32_t CheckboxValue(const QAbstractButton& checkbox);
