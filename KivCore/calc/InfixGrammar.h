#pragma once

// The grammar of infix arithmetic over real numbers and symbols. It computes
// nothing: it reports what it reads, operands before operators, to the hooks of
// its actions class, which derives from InfixGrammar<itself> and is the object the
// text is parsed with. The basic calculator evaluates with it; the locale of
// measures turns the same hooks into values and prefix texts.
//
// Hooks the actions class supplies, all const and returning nothing:
//   pushReal(double)                      a number was read
//   pushSymbol(It first, It last)         a symbol was read
//   doPlus / doMinus / doMultiply / doDivide (It first, It last)
//                                         both operands of the operator were read;
//                                         the range covers the operator and its
//                                         right operand
//   doNegate(It first, It last)           the operand of a prefix "-" was read
//
// Parse with the space skipper (boost::spirit::classic::space_p). Spirit Classic
// keeps the first alternative that matches and takes back no hook that a failed
// part already called; a caller therefore reads its result only when the whole
// text matched. The grammar bookkeeping of Spirit Classic is process-wide and
// unlocked: parse from one thread at a time.

#include "KivCore/calc/NestingGuard.h"
#include "KivCore/calc/SpiritClassic.h"

namespace KivSystem {

template <class Actions>
class InfixGrammar : public boost::spirit::classic::grammar<Actions>
{
public:
    template <class ScannerT>
    class definition
    {
    public:
        explicit definition(Actions const& self)
        {
            namespace sc = boost::spirit::classic;

            auto const number = [&self](double value) { self.pushReal(value); };
            auto const symbol = [&self](auto first, auto last) { self.pushSymbol(first, last); };
            auto const plus = [&self](auto first, auto last) { self.doPlus(first, last); };
            auto const minus = [&self](auto first, auto last) { self.doMinus(first, last); };
            auto const multiply = [&self](auto first, auto last) { self.doMultiply(first, last); };
            auto const divide = [&self](auto first, auto last) { self.doDivide(first, last); };
            auto const negate = [&self](auto first, auto last) { self.doNegate(first, last); };

            // The characters that end a symbol: parentheses, the operators and the
            // six white-space characters of the C locale.
            auto const delimiter = sc::ch_p('(') | ')' | ' ' | '\t' | '\v' | '\f' | '\r' | '\n'
                | '*' | '/' | '+' | '-';

            expression = term
                >> *((sc::ch_p('+') >> term)[plus] | (sc::ch_p('-') >> term)[minus]);
            term = factor
                >> *((sc::ch_p('*') >> factor)[multiply] | (sc::ch_p('/') >> factor)[divide]);
            // The number comes first and takes its sign, so -5 is a number while
            // "- 5" negates 5; a symbol never starts where a number can be read.
            factor = sc::real_p[number]
                | sc::lexeme_d[+(sc::anychar_p - delimiter)][symbol]
                | Private::nestingGuard(m_nesting,
                      (sc::ch_p('(') >> expression >> ')')
                      | (sc::ch_p('-') >> factor)[negate]
                      | (sc::ch_p('+') >> factor));
        }

        boost::spirit::classic::rule<ScannerT> const& start() const { return expression; }

    private:
        int m_nesting = 0;
        boost::spirit::classic::rule<ScannerT> expression;
        boost::spirit::classic::rule<ScannerT> term;
        boost::spirit::classic::rule<ScannerT> factor;
    };
};

} // namespace KivSystem
