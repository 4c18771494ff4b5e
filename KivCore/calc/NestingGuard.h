#pragma once

// A bound on how deeply the expression grammars descend. Each parenthesis and
// each prefix sign costs one level of recursion in the parser, and typed text is
// not to be trusted: a text of a hundred thousand "(" must fail, not exhaust the
// stack.

#include "KivCore/calc/SpiritClassic.h"

namespace KivSystem {
namespace Private {

// Parentheses and prefix operators that may enclose one operand.
constexpr int kMaxExpressionNesting = 256;

// Parses its subject one level deeper, or fails when the bound is reached. The
// counter belongs to the grammar definition the parser sits in.
template <class Subject>
class NestingGuardParser
    : public boost::spirit::classic::unary<Subject,
          boost::spirit::classic::parser<NestingGuardParser<Subject>>>
{
    using Base = boost::spirit::classic::unary<Subject,
        boost::spirit::classic::parser<NestingGuardParser<Subject>>>;

public:
    template <class ScannerT>
    struct result
    {
        using type = typename boost::spirit::classic::parser_result<Subject, ScannerT>::type;
    };

    NestingGuardParser(Subject const& subject, int& depth) : Base(subject), m_depth(&depth) {}

    template <class ScannerT>
    typename boost::spirit::classic::parser_result<NestingGuardParser, ScannerT>::type
    parse(ScannerT const& scan) const
    {
        if (*m_depth >= kMaxExpressionNesting)
            return scan.no_match();
        // Released on every way out, a semantic action that throws included, so a
        // definition reused by the next parse starts from zero again.
        Level level(*m_depth);
        return this->subject().parse(scan);
    }

private:
    struct Level
    {
        explicit Level(int& depth) : m_depth(depth) { ++m_depth; }
        ~Level() { --m_depth; }
        Level(Level const&) = delete;
        Level& operator=(Level const&) = delete;
        int& m_depth;
    };

    int* m_depth;
};

template <class Subject>
NestingGuardParser<typename boost::spirit::classic::as_parser<Subject>::type>
nestingGuard(int& depth, Subject const& subject)
{
    return NestingGuardParser<typename boost::spirit::classic::as_parser<Subject>::type>(
        boost::spirit::classic::as_parser<Subject>::convert(subject), depth);
}

} // namespace Private
} // namespace KivSystem
