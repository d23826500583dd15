/*
 * Checks the form of a number in one pass from left to right, with a single index that each
 * optional part moves forward. The value is neither computed nor checked for range.
 */
#include "ui/NumberField.h"

#include <QLineEdit>

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsSign(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

class NumberValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int&) const override { return NumberTextState(text); }
};

} // namespace

QValidator::State NumberTextState(QStringView text)
{
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        return i - start;
    };
    if (i < text.size() && IsSign(text[i]))
        ++i;
    // Digits on both sides of the point count together, so "5." and ".5" are complete and "." is
    // not.
    qsizetype mantissaDigits = digits();
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        mantissaDigits += digits();
    }
    bool complete = mantissaDigits > 0;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < text.size() && IsSign(text[i]))
            ++i;
        const qsizetype exponentDigits = digits();
        complete = complete && exponentDigits > 0;
    }
    // Text left over fits no part in this order, such as the second point in "1.2.3".
    if (i != text.size())
        return QValidator::Invalid;
    return complete ? QValidator::Acceptable : QValidator::Intermediate;
}

void MakeNumberField(QLineEdit& field)
{
    // The field is the validator's parent and deletes it.
    field.setValidator(new NumberValidator(&field));
}
