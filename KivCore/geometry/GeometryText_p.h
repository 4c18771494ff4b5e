#pragma once

// Text forms of the geometry values. The numbers read as printf's "%g" writes
// them, but never through the C locale: a GUI application sets LC_NUMERIC from
// the environment, and snprintf would then write "1,5" under a French locale.

#include <charconv>
#include <initializer_list>
#include <string>

namespace KivSystem {
namespace Private {

// Six significant digits, shortest of fixed and exponent form, as "%g".
inline std::string geometryNumberText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

// "(a, b, ...)"; "()" for no number at all.
inline std::string geometryTupleText(std::initializer_list<double> values)
{
    std::string text = "(";
    bool first = true;
    for (double value : values) {
        if (!first)
            text += ", ";
        text += geometryNumberText(value);
        first = false;
    }
    text += ')';
    return text;
}

} // namespace Private
} // namespace KivSystem
