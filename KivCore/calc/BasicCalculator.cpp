#include "KivCore/calc/BasicCalculator.h"

#include "KivCore/calc/InfixGrammar.h"
#include "KivCore/core/Utility.h"

#include <QString>

#include <functional>

namespace KivSystem {

// The grammar object: its hooks work on the owner's value stack.
class BasicCalculator::CalcImpl : public InfixGrammar<BasicCalculator::CalcImpl>
{
public:
    explicit CalcImpl(std::stack<double, std::deque<double>>* values) : m_values(values) {}

    // Clears the stack and the failure mark before a text is read, so that no
    // value of an earlier call can ever become an operand.
    void reset() const
    {
        *m_values = std::stack<double, std::deque<double>>();
        m_missingValue = false;
    }

    // A symbol, or an operator that found fewer values than it takes, spoils the
    // result of the whole text.
    bool missingValue() const { return m_missingValue; }

    void pushReal(double value) const { m_values->push(value); }

    // A symbol has no value here: nothing is pushed, and whatever would take the
    // value of the symbol must not take another one instead.
    template <class It>
    void pushSymbol(It, It) const
    {
        m_missingValue = true;
    }

    template <class It>
    void doPlus(It, It) const
    {
        applyBinaryOperator(std::plus<double>());
    }

    template <class It>
    void doMinus(It, It) const
    {
        applyBinaryOperator(std::minus<double>());
    }

    template <class It>
    void doMultiply(It, It) const
    {
        applyBinaryOperator(std::multiplies<double>());
    }

    template <class It>
    void doDivide(It, It) const
    {
        applyBinaryOperator(std::divides<double>());
    }

    template <class It>
    void doNegate(It, It) const
    {
        if (m_missingValue || m_values->empty()) {
            m_missingValue = true;
            return;
        }
        m_values->top() = -m_values->top();
    }

private:
    template <class Operation>
    void applyBinaryOperator(Operation operation) const
    {
        if (m_missingValue || m_values->size() < 2) {
            m_missingValue = true;
            return;
        }
        double const right = m_values->top();
        m_values->pop();
        m_values->top() = operation(m_values->top(), right);
    }

    std::stack<double, std::deque<double>>* m_values;
    mutable bool m_missingValue = false;
};

BasicCalculator::BasicCalculator() : m_impl(new CalcImpl(&m_values)) {}

BasicCalculator::~BasicCalculator() = default;

template <class Text>
bool BasicCalculator::evaluateText(Text const& text, double& result)
{
    namespace sc = boost::spirit::classic;

    m_impl->reset();
    sc::parse_info<typename Text::const_iterator> const info =
        sc::parse(text.begin(), text.end(), *m_impl, sc::space_p);
    if (!info.full || m_impl->missingValue() || m_values.empty())
        return false;
    result = m_values.top();
    return true;
}

bool BasicCalculator::evaluate(std::string const& text, double& result)
{
    return evaluateText(text, result);
}

bool BasicCalculator::evaluate(QString const& text, double& result)
{
    std::wstring wide;
    Utility::stringConvert(text, wide);
    return evaluateText(wide, result);
}

} // namespace KivSystem
