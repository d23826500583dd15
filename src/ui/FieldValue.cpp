/*
 * Converts between field text and numbers with std::from_chars and std::to_chars, which ignore the
 * locale, so the decimal separator is a point both ways.
 */
#include "ui/FieldValue.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>
#include <string>

double FieldDoubleValue(const QString& text)
{
    const std::string bytes = text.trimmed().toStdString();
    const char* begin = bytes.data();
    const char* end = bytes.data() + bytes.size();
    bool negative = false;
    // from_chars takes no leading plus, so the sign is taken off here and applied at the end.
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    // from_chars would accept "inf" and "nan", hence the test for a digit or a point; "--5" and a
    // lone sign also give 0.
    if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '.'))
        return 0.0;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error == std::errc::result_out_of_range) {
        // Too large a number reads as infinity, too small a one as 0.
        const std::string_view number(begin, std::size_t(stop - begin));
        // from_chars leaves value unchanged here, so the exponent's sign decides: 1e999 gives
        // infinity, 1e-999 gives 0.
        const std::size_t exponent = number.find_first_of("eE");
        const bool tiny = exponent != std::string_view::npos && number.substr(exponent + 1).starts_with('-');
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (error != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

namespace {

template <typename Number>
QString ShortestText(Number value)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? QString::fromLatin1(text, int(end - text)) : QString();
}

} // namespace

QString ShortestExactText(double value)
{
    return ShortestText(value);
}

// Not widened to double: 0.1f gives "0.1", its double value "0.10000000149011612".
QString ShortestExactText(float value)
{
    return ShortestText(value);
}

std::int32_t CheckboxValue(const QAbstractButton& checkbox)
{
    return checkbox.isChecked() ? 1 : 0;
}
