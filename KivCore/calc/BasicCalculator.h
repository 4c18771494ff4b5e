#pragma once

// Evaluates an arithmetic expression ("+", "-", "*", "/", parentheses, signs,
// real numbers) to a double, on a stack of values. Symbols have no value here:
// an expression that holds one does not evaluate.

#include <boost/scoped_ptr.hpp>

#include <deque>
#include <stack>
#include <string>

class QString;

namespace KivSystem {

class BasicCalculator
{
public:
    BasicCalculator();
    ~BasicCalculator();

    BasicCalculator(BasicCalculator const&) = delete;
    BasicCalculator& operator=(BasicCalculator const&) = delete;

    // True with the value in result when the whole text is one expression;
    // otherwise false and result keeps its value. The 8-bit form reads one byte
    // per character. White space before a token is skipped, white space after the
    // last one is not, so a text that ends in a blank fails. Division follows
    // IEEE arithmetic (1/0 is an infinity and evaluates).
    bool evaluate(std::string const& text, double& result);
    bool evaluate(QString const& text, double& result);

private:
    class CalcImpl;

    template <class Text>
    bool evaluateText(Text const& text, double& result);

    std::stack<double, std::deque<double>> m_values;
    boost::scoped_ptr<CalcImpl> m_impl;
};

} // namespace KivSystem
