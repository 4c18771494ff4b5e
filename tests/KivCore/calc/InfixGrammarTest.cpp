/*
 * Tests the grammar apart from any calculator: a recorder derives from it, and the grammar calls
 * the recorder's hooks while it parses. Each hook appends a line with the text range it was given,
 * so a test compares the order of the hooks and their ranges with a list. The last test looks only
 * at whether the text was matched, to find the depth at which nesting is refused.
 */
#include "KivCore/calc/InfixGrammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every hook with the text range it was given.
class Recorder : public KivSystem::InfixGrammar<Recorder>
{
public:
    // Mutable because the hooks are const: the grammar is handed to the parser as a const object
    // and still has to record.
    mutable std::vector<std::string> calls;

    void pushReal(double value) const { calls.push_back("real " + std::to_string(value)); }
    // The hooks are templates because the iterator type follows the text, std::string in one test
    // and std::wstring in the other.
    template <class It>
    void pushSymbol(It first, It last) const { record("symbol", first, last); }
    template <class It>
    void doPlus(It first, It last) const { record("plus", first, last); }
    template <class It>
    void doMinus(It first, It last) const { record("minus", first, last); }
    template <class It>
    void doMultiply(It first, It last) const { record("multiply", first, last); }
    template <class It>
    void doDivide(It first, It last) const { record("divide", first, last); }
    template <class It>
    void doNegate(It first, It last) const { record("negate", first, last); }

private:
    template <class It>
    void record(char const* hook, It first, It last) const
    {
        // Each character is narrowed to char, so a wide text leaves the same lines as a narrow one
        // and both can be held against one list. This holds for the plain ASCII used here.
        std::string range;
        for (It it = first; it != last; ++it)
            range += static_cast<char>(*it);
        calls.push_back(std::string(hook) + " [" + range + "]");
    }
};

template <class Text>
bool parseAll(Recorder const& recorder, Text const& text)
{
    namespace sc = boost::spirit::classic;
    // The skipper passes over white space between the parts. The full flag is true only if the
    // whole text was used up, so "1 " with its trailing blank is a partial match.
    return sc::parse(text.begin(), text.end(), recorder, sc::space_p).full;
}

} // namespace

TEST(InfixGrammar, HooksRunInPostfixOrderWithTheirRanges)
{
    // An operator's range starts at its sign and ends after its right operand; the left operand is
    // not in it. Hence "+ 4" for the sum and "* (3 + 4)" for the product.
    std::vector<std::string> const expected = {
        "real 2.000000", "real 3.000000", "real 4.000000", "plus [+ 4]", "multiply [* (3 + 4)]"};

    Recorder narrow;
    ASSERT_TRUE(parseAll(narrow, std::string("2 * (3 + 4)")));
    EXPECT_EQ(narrow.calls, expected);

    Recorder wide;
    ASSERT_TRUE(parseAll(wide, std::wstring(L"2 * (3 + 4)")));
    EXPECT_EQ(wide.calls, expected);
}

TEST(InfixGrammar, SignsSymbolsAndPartialMatches)
{
    struct Row { char const* text; bool full; std::vector<std::string> calls; };
    const Row rows[] = {
        // A sign glued to digits belongs to the number; followed by a blank it is an operator.
        {"-5", true, {"real -5.000000"}},
        {"- 5", true, {"real 5.000000", "negate [- 5]"}},
        {"2*-3", true, {"real 2.000000", "real -3.000000", "multiply [*-3]"}},
        {"a-2", true, {"symbol [a]", "real 2.000000", "minus [-2]"}},
        {"- -a", true, {"symbol [a]", "negate [-a]", "negate [- -a]"}},
        {"+ x", true, {"symbol [x]"}},
        {"x.y_1,\"z\"", true, {"symbol [x.y_1,\"z\"]"}},
        // A number ends where it can no longer be read; what follows is left over.
        {"3cm", false, {"real 3.000000"}},
        {"1e", true, {"symbol [1e]"}},
        // Hooks called by a part that then fails stay called.
        {"1 + (2", false, {"real 1.000000", "real 2.000000"}},
        {"(2+3) cm", false, {"real 2.000000", "real 3.000000", "plus [+3]"}},
        {"1 ", false, {"real 1.000000"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.text);
        // A new recorder for each row, since the calls only pile up and are never cleared.
        Recorder recorder;
        EXPECT_EQ(parseAll(recorder, std::string(row.text)), row.full);
        EXPECT_EQ(recorder.calls, row.calls);
    }
}

TEST(InfixGrammar, NestingIsBounded)
{
    auto nested = [](int depth) {
        return std::string(depth, '(') + "1" + std::string(depth, ')');
    };
    Recorder recorder;
    EXPECT_TRUE(parseAll(recorder, nested(256)));
    EXPECT_FALSE(parseAll(recorder, nested(257)));
    EXPECT_FALSE(parseAll(recorder, std::string(100000, '(')));
    EXPECT_FALSE(parseAll(recorder, std::string(100000, '-') + "1"));
    // The sign next to the digit goes with the number, so 256 signs nest 255 deep and 258 nest 257
    // deep, one on each side of the bound.
    EXPECT_TRUE(parseAll(recorder, std::string(256, '+') + "1"));
    EXPECT_FALSE(parseAll(recorder, std::string(258, '+') + "1"));
    // The bound counts depth, not length: the same grammar object parses again.
    EXPECT_TRUE(parseAll(recorder, nested(256) + "+" + nested(256)));
}
