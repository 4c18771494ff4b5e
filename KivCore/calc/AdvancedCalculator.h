#pragma once

// Evaluates statements of a small language over truth values and real numbers:
// arithmetic, comparisons, "and", "or", "not", and variables set with
// "set name = expression" that keep their values from one call to the next. The
// 8-bit and the wide forms share the variables. A name holds at most 255
// characters; an assignment to a longer one fails.

#include <boost/scoped_ptr.hpp>
#include <boost/variant/variant.hpp>

#include <string>

class QString;

namespace KivSystem {

class AdvancedCalculator
{
public:
    // Alternative 0 is a truth value, alternative 1 a number.
    using Value = boost::variant<bool, double>;

    AdvancedCalculator();
    ~AdvancedCalculator();

    AdvancedCalculator(AdvancedCalculator const&) = delete;
    AdvancedCalculator& operator=(AdvancedCalculator const&) = delete;

    // True when the whole text is one statement and it evaluated without a type
    // error; the forms with a result argument then store the statement's value
    // there. On failure the result argument keeps its value, while what the
    // statement did to the variables before it failed stays done.
    bool evaluate(std::string const& text);
    bool evaluate(std::string const& text, Value& result);
    bool evaluate(QString const& text);
    bool evaluate(QString const& text, Value& result);

private:
    class CalcImpl;

    boost::scoped_ptr<CalcImpl> m_impl;
};

} // namespace KivSystem
