#include "KivCore/calc/AdvancedCalculator.h"

#include "KivCore/calc/NestingGuard.h"
#include "KivCore/calc/SpiritClassic.h"
#include "KivCore/core/Utility.h"

#include <QString>

#include <boost/variant/apply_visitor.hpp>
#include <boost/variant/static_visitor.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

namespace KivSystem {

namespace {

using Value = AdvancedCalculator::Value;

// Thrown by an operation whose operands are of the wrong kinds; evaluate() turns
// it into a failed call and it never leaves the calculator.
class BadOperation
{
};

// The longest variable name, white space inside it included. The table keeps a
// name as one node per character, and freeing the table descends once per node:
// a name of a million letters overflowed the stack when the calculator was
// destroyed.
constexpr std::ptrdiff_t kMaxNameLength = 255;

// Relative tolerance of "=" and "!=" between numbers.
constexpr double kEqualityTolerance = 1e-12;

bool nearlyEqual(double left, double right)
{
    return std::fabs(left - right) <= kEqualityTolerance * std::max(std::fabs(left), std::fabs(right));
}

// Binary operations over numbers only. A pair of any other kinds falls to the
// template, which is the better match for it, and is refused.
#define KIV_NUMBER_OPERATION(Name, expression)                                    \
    struct Name : boost::static_visitor<Value>                                    \
    {                                                                             \
        Value operator()(double left, double right) const { return expression; }  \
        template <class L, class R>                                               \
        Value operator()(L const&, R const&) const                                \
        {                                                                         \
            throw BadOperation();                                                 \
        }                                                                         \
    };

KIV_NUMBER_OPERATION(Plus, Value(left + right))
KIV_NUMBER_OPERATION(Minus, Value(left - right))
KIV_NUMBER_OPERATION(Multiplies, Value(left * right))
KIV_NUMBER_OPERATION(Divides, Value(left / right))
KIV_NUMBER_OPERATION(GreaterOrEqual, Value(left >= right))
KIV_NUMBER_OPERATION(Greater, Value(left > right))
KIV_NUMBER_OPERATION(LessOrEqual, Value(left <= right))
KIV_NUMBER_OPERATION(Less, Value(left < right))

#undef KIV_NUMBER_OPERATION

struct LogicalOr : boost::static_visitor<Value>
{
    Value operator()(bool left, bool right) const { return Value(left || right); }
    template <class L, class R>
    Value operator()(L const&, R const&) const
    {
        throw BadOperation();
    }
};

struct LogicalAnd : boost::static_visitor<Value>
{
    Value operator()(bool left, bool right) const { return Value(left && right); }
    template <class L, class R>
    Value operator()(L const&, R const&) const
    {
        throw BadOperation();
    }
};

// Truth values compare exactly, numbers within the relative tolerance; a truth
// value never equals a number, it cannot be compared with one at all.
struct EqualTo : boost::static_visitor<Value>
{
    Value operator()(bool left, bool right) const { return Value(left == right); }
    Value operator()(double left, double right) const { return Value(nearlyEqual(left, right)); }
    template <class L, class R>
    Value operator()(L const&, R const&) const
    {
        throw BadOperation();
    }
};

struct NotEqualTo : boost::static_visitor<Value>
{
    Value operator()(bool left, bool right) const { return Value(left != right); }
    Value operator()(double left, double right) const { return Value(!nearlyEqual(left, right)); }
    template <class L, class R>
    Value operator()(L const&, R const&) const
    {
        throw BadOperation();
    }
};

struct Negate : boost::static_visitor<Value>
{
    Value operator()(double value) const { return Value(-value); }
    Value operator()(bool) const { throw BadOperation(); }
};

struct LogicalNot : boost::static_visitor<Value>
{
    Value operator()(bool value) const { return Value(!value); }
    Value operator()(double) const { throw BadOperation(); }
};

using ValueStack = std::vector<Value>;

// Semantic action of an operator between two operands: the right value comes off
// the stack and the left one is replaced by the result.
template <class Operation>
class BinaryOp
{
public:
    explicit BinaryOp(ValueStack& stack) : m_stack(&stack) {}

    template <class It>
    void operator()(It, It) const
    {
        // The grammar pushes both operands before it calls this; the check keeps a
        // broken promise from reading outside the stack.
        if (m_stack->size() < 2)
            throw BadOperation();
        Value const right = m_stack->back();
        m_stack->pop_back();
        m_stack->back() = boost::apply_visitor(Operation(), m_stack->back(), right);
    }

private:
    ValueStack* m_stack;
};

// Semantic action of a prefix operator: the value on top is replaced by the result.
template <class Operation>
class UnaryOp
{
public:
    explicit UnaryOp(ValueStack& stack) : m_stack(&stack) {}

    template <class It>
    void operator()(It, It) const
    {
        if (m_stack->empty())
            throw BadOperation();
        m_stack->back() = boost::apply_visitor(Operation(), m_stack->back());
    }

private:
    ValueStack* m_stack;
};

} // namespace

class AdvancedCalculator::CalcImpl : public boost::spirit::classic::grammar<AdvancedCalculator::CalcImpl>
{
public:
    // Names are kept by 8-bit characters; a wide name is stored and looked up by
    // the low 8 bits of each of its characters.
    using Variables = boost::spirit::classic::symbols<Value, char>;

    template <class ScannerT>
    class definition
    {
    public:
        explicit definition(CalcImpl const& self)
        {
            namespace sc = boost::spirit::classic;
            ValueStack& stack = self.m_stack;
            Variables& variables = self.m_variables;

            auto const pushNumber = [&stack](double value) { stack.push_back(Value(value)); };
            auto const pushTrue = [&stack](auto, auto) { stack.push_back(Value(true)); };
            auto const pushFalse = [&stack](auto, auto) { stack.push_back(Value(false)); };
            auto const pushVariable = [&stack](boost::reference_wrapper<Value> variable) {
                stack.push_back(variable.get());
            };
            auto const setVariable = [this](boost::reference_wrapper<Value> variable) {
                m_current = variable.get_pointer();
            };
            auto const addVariable = [&variables](auto first, auto last) {
                // The table cannot hold a character whose low 8 bits are zero (it
                // would cut the name short, or stop a debug build), nor a name
                // longer than kMaxNameLength; such a name is not added, and the
                // assignment then finds no variable and fails.
                if (std::distance(first, last) > kMaxNameLength)
                    return;
                for (auto it = first; it != last; ++it)
                    if (static_cast<char>(*it) == '\0')
                        return;
                variables.add(first, last, Value(false));
            };
            auto const assign = [this, &stack](auto, auto) {
                if (!m_current || stack.empty())
                    throw BadOperation();
                *m_current = stack.back();
            };

            statement = (sc::str_p("set") >> assignment) | disjunction;

            // A new name is added by the second try, which then fails on purpose, so
            // that the third try finds it as a known name.
            assignment = variable >> '=' >> disjunction[assign];
            variable = variables[setVariable]
                | (identifier[addVariable] >> sc::nothing_p)
                | variables[setVariable];
            // White space between the characters is skipped and stays in the name.
            identifier = sc::alpha_p >> *(sc::alnum_p | '_');

            disjunction = conjunction
                >> *((sc::str_p("or") >> conjunction)[BinaryOp<LogicalOr>(stack)]);
            conjunction = equality
                >> *((sc::str_p("and") >> equality)[BinaryOp<LogicalAnd>(stack)]);
            equality = comparison
                >> *((sc::ch_p('=') >> !sc::ch_p('=') >> comparison)[BinaryOp<EqualTo>(stack)]
                    | ((sc::str_p("!=") | sc::str_p("<>")) >> comparison)[BinaryOp<NotEqualTo>(stack)]);
            comparison = sum
                >> *((sc::ch_p('>') >> '=' >> sum)[BinaryOp<GreaterOrEqual>(stack)]
                    | (sc::ch_p('>') >> sum)[BinaryOp<Greater>(stack)]
                    | (sc::ch_p('<') >> '=' >> sum)[BinaryOp<LessOrEqual>(stack)]
                    | (sc::ch_p('<') >> sum)[BinaryOp<Less>(stack)]);
            sum = product
                >> *((sc::ch_p('+') >> product)[BinaryOp<Plus>(stack)]
                    | (sc::ch_p('-') >> product)[BinaryOp<Minus>(stack)]);
            product = unary
                >> *((sc::ch_p('*') >> unary)[BinaryOp<Multiplies>(stack)]
                    | (sc::ch_p('/') >> unary)[BinaryOp<Divides>(stack)]);
            unary = sc::real_p[pushNumber]
                | sc::str_p("true")[pushTrue]
                | sc::str_p("false")[pushFalse]
                | variables[pushVariable]
                | Private::nestingGuard(m_nesting,
                      (sc::ch_p('(') >> disjunction >> ')')
                      | (sc::ch_p('-') >> unary)[UnaryOp<Negate>(stack)]
                      | (sc::ch_p('+') >> unary)
                      | ((sc::ch_p('!') | sc::str_p("not")) >> unary)[UnaryOp<LogicalNot>(stack)]);
        }

        boost::spirit::classic::rule<ScannerT> const& start() const { return statement; }

    private:
        // The variable that the assignment being read will set.
        Value* m_current = nullptr;
        int m_nesting = 0;
        boost::spirit::classic::rule<ScannerT> statement, assignment, variable, identifier;
        boost::spirit::classic::rule<ScannerT> disjunction, conjunction, equality, comparison;
        boost::spirit::classic::rule<ScannerT> sum, product, unary;
    };

    template <class Text>
    bool evaluate(Text const& text, Value* result)
    {
        namespace sc = boost::spirit::classic;

        // Values of an earlier call never become operands of this one.
        m_stack.clear();
        bool ok = false;
        try {
            sc::parse_info<typename Text::const_iterator> const info =
                sc::parse(text.begin(), text.end(), *this, sc::space_p);
            ok = info.full && !m_stack.empty();
        } catch (BadOperation const&) {
            ok = false;
        }
        if (ok && result)
            *result = m_stack.back();
        m_stack.clear();
        return ok;
    }

private:
    mutable ValueStack m_stack;
    mutable Variables m_variables;
};

AdvancedCalculator::AdvancedCalculator() : m_impl(new CalcImpl) {}

AdvancedCalculator::~AdvancedCalculator() = default;

bool AdvancedCalculator::evaluate(std::string const& text)
{
    return m_impl->evaluate(text, nullptr);
}

bool AdvancedCalculator::evaluate(std::string const& text, Value& result)
{
    return m_impl->evaluate(text, &result);
}

bool AdvancedCalculator::evaluate(QString const& text)
{
    std::wstring wide;
    Utility::stringConvert(text, wide);
    return m_impl->evaluate(wide, nullptr);
}

bool AdvancedCalculator::evaluate(QString const& text, Value& result)
{
    std::wstring wide;
    Utility::stringConvert(text, wide);
    return m_impl->evaluate(wide, &result);
}

} // namespace KivSystem
