#pragma once

#include <QStringView>
#include <QValidator>

class QLineEdit;

// What a numeric field's text is while the user types: only a number's parts in a number's
// order, no blank anywhere (reading "5 00" as 5 would play something else than what shows): a
// sign, digits with at most one decimal point, an exponent (e or E, a sign, digits). Acceptable when it is a whole number,
// Intermediate when characters still missing would make it one ("", "-", "1e", "e5", which a
// deletion in "1e5" leaves), Invalid for anything else ("abc", "1,5", "1.2.3", "1-").
QValidator::State NumberTextState(QStringView text);

// Makes a field refuse keystrokes that cannot be part of a number. It still reports every
// accepted keystroke as a text change, and text the program sets is kept as it is set.
void MakeNumberField(QLineEdit& field);
