// The grading nest: size-step counts, break distribution, growing and shrinking,
// preference colours and labels, the per-size accessors and their bounds, and the
// nest record in its current and older forms, with hostile and truncated rows.

#include "Laybook/pattern/grading/Gradation.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/support/FreshProcess.h"

#include <QCoreApplication>
#include <QTextCodec>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::recordBytes;
using LaybookTest::Reading;
using LaybookTest::nestOfBreaks;
using LaybookTest::thrownText;

namespace {

// The size numbers in list order, unsorted, so that a comparison also checks where sizes were
// inserted or removed.
std::vector<short> numbers(t_Gradation const& n)
{
    std::vector<short> out;
    for (t_Grandeur_Info const& g : n.Grandeurs)
        out.push_back(g.Numero);
    return out;
}

// The break of each size in list order, which lets a whole distribution be compared in one
// expectation.
std::vector<short> breaks(t_Gradation const& n)
{
    std::vector<short> out;
    for (t_Grandeur_Info const& g : n.Grandeurs)
        out.push_back(g.Cassure);
    return out;
}

// Big-endian int16 words, the way the old records are laid out.
QByteArray words(std::initializer_list<int> values)
{
    // Takes plain ints so that a record can be written as a list of literals. Each one is stored
    // as 16 bits, so -1 becomes FFFF.
    return recordBytes([&](QDataStream& s) {
        for (int v : values)
            s << qint16(v);
    });
}

// A name in the form that records before version 5000 use, made by the same writer as the rest of
// the program.
QByteArray pascal(QByteArray const& bytes)
{
    return recordBytes([&](QDataStream& s) { KivSystem::Detail::writePascalString(s, bytes); });
}

// Reads one nest and hands it to the caller. The position is stored after the read has returned,
// so when the reader throws, consumed keeps its old value.
std::unique_ptr<t_Gradation> readNest(QByteArray const& bytes, int version, qint64* consumed = nullptr)
{
    Reading r(bytes);
    std::unique_ptr<t_Gradation> n(t_Gradation::read(r.stream, version));
    if (consumed)
        *consumed = r.position();
    return n;
}

// What a reader throws for a record that does not hold together: the reading
// exception with code 0, nothing else.
bool rejected(QByteArray const& bytes, int version)
{
    // A record that is read without complaint gives false, as does the right exception with
    // another code. Exceptions of other types are not caught here and fail the calling test.
    try {
        readNest(bytes, version);
    } catch (t_Exception_IO_Semantique const& e) {
        return e.Code == 0;
    }
    return false;
}

// Channels are 16-bit with 0xFFFF as full strength, so 0xCCCC is 0.8 and 0x9999 is 0.6, the values
// the records hold as floats.
t_Couleur fromChannels(unsigned short r, unsigned short g, unsigned short b)
{
    return t_Couleur(RGBColor{r, g, b}, 1.0f);
}

// The process-wide colours, display switch and labels, put back after each case.
class NestState : public ::testing::Test
{
protected:
    // The state is static and shared by the whole process, so a case that changes it would
    // otherwise influence the ones run after it.
    void SetUp() override
    {
        savedColours = t_Gradation::s_Pref_Couleurs;
        savedDisplay = t_Gradation::Avoir_Affichage_Couleurs_Preference();
        for (int i = 0; i < 5; ++i)
            savedLabels[i] = Pref_New_Label[i];
    }
    // Google Test runs this even when an assertion has ended the case early, so the old state
    // comes back in that event too.
    void TearDown() override
    {
        t_Gradation::s_Pref_Couleurs = savedColours;
        t_Gradation::Fixer_Affichage_Couleurs_Preference(savedDisplay);
        for (int i = 0; i < 5; ++i)
            Pref_New_Label[i] = savedLabels[i];
    }

    std::vector<t_Couleur> savedColours;
    bool savedDisplay = true;
    QString savedLabels[5];
};

// One size to ask about and the counts expected for breaks 1, 2, 4 and 5. Break 3 has no count of
// its own.
struct CountRow
{
    char const* name;
    t_Gradation nest;
    short index;
    short c1, c2, c4, c5;
};

} // namespace

TEST(GradingNest, SizeStepCountsWalkFromTheBaseToTheSize)
{
    // The walk leaves out the base and takes in the size asked for. From base 4 to size 7 it
    // passes breaks 4, 4, 5 and gives two of break 4 and one of break 5. Breaks 1 and 2 count
    // forwards below the base and backwards above it, breaks 4 and 5 the other way round, so base
    // 1 with break 2 after it gives -1.
    CountRow const rows[] = {
        {"largest of seven", nestOfBreaks({1, 2, 2, 3, 4, 4, 5}, 4), 7, 0, 0, 2, 1},
        {"smallest of seven", nestOfBreaks({1, 2, 2, 3, 4, 4, 5}, 4), 1, 1, 2, 0, 0},
        {"the base itself", nestOfBreaks({1, 2, 2, 3, 4, 4, 5}, 4), 4, 0, 0, 0, 0},
        {"one step into break 4", nestOfBreaks({1, 2, 2, 3, 4, 4, 5}, 4), 5, 0, 0, 1, 0},
        {"break 2 above the base counts back", nestOfBreaks({3, 2}, 1), 2, 0, -1, 0, 0},
        {"break 5 below the base counts back", nestOfBreaks({5, 4, 3}, 3), 1, 0, 0, -1, -1},
        {"no base: not defined", nestOfBreaks({1, 3, 5}, 0), 3, 0, 0, 0, 0},
        {"no sizes: not defined", nestOfBreaks({}, 1), 9, 0, 0, 0, 0},
    };
    for (CountRow const& row : rows) {
        SCOPED_TRACE(row.name);
        const t_Nb_Break_Pour_Index nb = Avoir_Nb_Par_Break_Fonction_Index(&row.nest, row.index);
        // The index asked for is returned even when the nest is not defined, as with 9 in a nest
        // without sizes.
        EXPECT_EQ(nb.Index_Grandeur, row.index);
        EXPECT_EQ(nb.Nb_Break_1, row.c1);
        EXPECT_EQ(nb.Nb_Break_2, row.c2);
        EXPECT_EQ(nb.Nb_Break_4, row.c4);
        EXPECT_EQ(nb.Nb_Break_5, row.c5);
    }

    // In a defined nest the index is checked: 0, -2 and 6 all lie outside sizes 1 to 5. The
    // undefined nests above answer with zero counts instead.
    const t_Gradation five = nestOfBreaks({1, 2, 3, 4, 5}, 3);
    for (short outside : {short(0), short(-2), short(6)}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(thrownText<FatalError>([&] { Avoir_Nb_Par_Break_Fonction_Index(&five, outside); }), "Invalid index.");
    }
    EXPECT_EQ(thrownText<AssertionError>([] { Avoir_Nb_Par_Break_Fonction_Index(nullptr, 1); }), "Invalid Operation");
}

namespace {

// The counts as a text to compare, or what was thrown.
std::string countsOutcome(std::function<t_Nb_Break_Pour_Index()> const& counts)
{
    // Puts a result and a failure into the same form, so that two ways of counting can be compared
    // in one expectation whether they answer or throw.
    t_Nb_Break_Pour_Index nb;
    std::string const thrown = thrownText<FatalError>([&] { nb = counts(); });
    // This is the text thrownText gives when the call went through. Anything else is the message
    // of the exception, and nb then holds no result.
    if (thrown != "<nothing thrown>")
        return thrown;
    return std::to_string(nb.Index_Grandeur) + ": " + std::to_string(nb.Nb_Break_1) + " "
        + std::to_string(nb.Nb_Break_2) + " " + std::to_string(nb.Nb_Break_4) + " " + std::to_string(nb.Nb_Break_5);
}

} // namespace

// The counts of every size from the one walk are, field by field, those of each size's
// own walk, wherever the base stands and whichever way the breaks count; where the
// base lies too far outside the sizes to walk from, both fail alike. Asked size by size
// through t_Nb_Par_Break_Grandeurs, any size, in the list or not, and in any order,
// has the answer of its own walk.
TEST(GradingNest, CountsOfEverySizeAreThoseOfEachSize)
{
    // A nest far larger than the others: 119 sizes below the base and 180 above it, with breaks
    // spread by the program itself.
    t_Gradation wide;
    wide.Remplis_Avec_Grandeurs_Defaut(300);
    wide.Index_Grandeur_Base = 120;
    Repartir_Les_Cassures(&wide);
    std::string const none = "<nothing thrown>";
    struct Row
    {
        char const* name;
        t_Gradation nest;
        // The message both ways of counting must throw, or the marker for no exception.
        std::string failure;
    };
    // The base's own break is not counted, so a base of 4 with three sizes still works: the walk
    // down begins at size 3. With base 5 it would begin at 4, and with base -1 the walk up would
    // begin at 0, neither of which exists. Base 0 means no base and gives zero counts.
    Row const rows[] = {
        {"breaks spread, base in the middle", nestOfBreaks({1, 2, 2, 3, 4, 4, 5}, 4), none},
        {"base first", nestOfBreaks({3, 4, 5, 4, 5}, 1), none},
        {"base last", nestOfBreaks({1, 2, 1, 2, 3}, 5), none},
        {"breaks of the other side count back", nestOfBreaks({4, 5, 3, 1, 2, 1}, 3), none},
        {"break 3 away from the base", nestOfBreaks({3, 1, 3, 3, 5, 3}, 3), none},
        {"one size", nestOfBreaks({3}, 1), none},
        {"three hundred sizes", wide, none},
        {"base just past the last size", nestOfBreaks({1, 2, 4}, 4), none},
        {"no base: not defined", nestOfBreaks({1, 3, 5}, 0), none},
        {"no sizes", nestOfBreaks({}, 1), none},
        {"base two past the last size", nestOfBreaks({1, 2, 4}, 5), "Invalid index."},
        {"base below the first size", nestOfBreaks({1, 2, 4}, -1), "Invalid index."},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Stays empty when the call throws, which is why its length is checked just for the rows
        // that succeed.
        std::vector<t_Nb_Break_Pour_Index> every;
        EXPECT_EQ(thrownText<FatalError>([&] { every = Avoir_Nb_Par_Break_Toutes_Grandeurs(&row.nest); }), row.failure);
        if (row.failure == none) {
            // Has to stop the test on a mismatch, because the loop below indexes this vector by
            // size.
            ASSERT_EQ(every.size(), std::size_t(row.nest.Nid_Nb_Grandeurs()));
        }
        // Runs for the failing rows as well: the separate walk of each size must then throw the
        // same message.
        for (short size = 1; size <= row.nest.Nid_Nb_Grandeurs(); ++size) {
            SCOPED_TRACE(size);
            t_Nb_Break_Pour_Index one;
            EXPECT_EQ(thrownText<FatalError>([&] { one = Avoir_Nb_Par_Break_Fonction_Index(&row.nest, size); }),
                      row.failure);
            if (row.failure != none)
                continue;
            // Sizes count from 1 and the vector from 0, so size 1 is found at position 0.
            t_Nb_Break_Pour_Index const& walked = every[std::size_t(size - 1)];
            EXPECT_EQ(walked.Index_Grandeur, one.Index_Grandeur);
            EXPECT_EQ(walked.Nb_Break_1, one.Nb_Break_1);
            EXPECT_EQ(walked.Nb_Break_2, one.Nb_Break_2);
            EXPECT_EQ(walked.Nb_Break_4, one.Nb_Break_4);
            EXPECT_EQ(walked.Nb_Break_5, one.Nb_Break_5);
        }
        // Outside the list first, then the list from its last size down, then again.
        t_Nb_Par_Break_Grandeurs asked(&row.nest);
        const short n = row.nest.Nid_Nb_Grandeurs();
        // One object answers this whole sequence. Starting outside the list, going down and then
        // returning to sizes already asked for would expose an answer or a failure carried over
        // from an earlier call.
        std::vector<short> sizes{short(n + 2), short(n + 1), -1, 0, row.nest.Index_Grandeur_Base};
        for (short size = n; size >= 1; --size)
            sizes.push_back(size);
        sizes.push_back(short(n + 1));
        sizes.push_back(1);
        sizes.push_back(n);
        for (short size : sizes) {
            SCOPED_TRACE(size);
            // Outcomes are compared as text because several of these sizes are meant to throw, and
            // the message has to match too.
            EXPECT_EQ(countsOutcome([&] { return asked.Selon_Index(size); }),
                      countsOutcome([&] { return Avoir_Nb_Par_Break_Fonction_Index(&row.nest, size); }));
        }
    }
    EXPECT_EQ(thrownText<AssertionError>([] { Avoir_Nb_Par_Break_Toutes_Grandeurs(nullptr); }), "Invalid Operation");
    // Building the object without a nest is accepted. The assertion comes with the first question.
    t_Nb_Par_Break_Grandeurs withoutNest(nullptr);
    EXPECT_EQ(thrownText<AssertionError>([&] { withoutNest.Selon_Index(1); }), "Invalid Operation");
}

TEST(GradingNest, BreaksAreSpreadHalfAndHalfOnEachSide)
{
    struct Row
    {
        char const* name;
        // The number of sizes, made with default values before the base is set.
        int sizes;
        short base;
        std::vector<short> expected;
    };
    // Every size starts at break 3 and hidden; the base size at break 5 shows that it
    // keeps its break.
    Row const rows[] = {
        {"seven, base 4", 7, 4, {1, 2, 2, 5, 4, 4, 5}},
        {"four, base 2", 4, 2, {2, 5, 4, 5}},
        {"no base: all large", 3, 0, {4, 4, 5}},
        {"base alone", 1, 1, {5}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Gradation n;
        n.Remplis_Avec_Grandeurs_Defaut(short(row.sizes));
        n.Index_Grandeur_Base = row.base;
        // Hides the sizes first, so that finding them shown afterwards proves that the spreading
        // did it.
        for (t_Grandeur_Info& g : n.Grandeurs)
            g.Affichee = false;
        // Without a base there is no size to mark, and base - 1 would be position -1.
        if (row.base > 0)
            n.Set_Cassure(t_0_Based(short(row.base - 1)), 5);
        // An odd count gives its extra size to the break nearer the base. Three sizes below base 4
        // become 1, 2, 2 and three above it become 4, 4, 5. A single size below the base gets
        // break 2. With base 0 the whole list counts as lying above.
        Repartir_Les_Cassures(&n);
        EXPECT_EQ(breaks(n), row.expected);
        for (t_Grandeur_Info const& g : n.Grandeurs) {
            EXPECT_TRUE(g.Affichee);
            // Colours stay those of the default sizes.
            EXPECT_EQ(g.Couleur, t_Couleur::s_noir);
        }
    }

    // A base past the sizes fails part way; the nest is left as it was.
    t_Gradation broken = nestOfBreaks({3, 3, 3}, 5);
    // Base 5 implies four smaller sizes where three exist. The three could have been given new
    // breaks before the fourth failed, yet they must all still be at 3.
    EXPECT_EQ(thrownText<FatalError>([&] { Repartir_Les_Cassures(&broken); }), "Invalid index.");
    EXPECT_EQ(breaks(broken), (std::vector<short>{3, 3, 3}));
}

TEST(GradingNest, GrowingAndShrinkingKeepTheBaseInTheMiddle)
{
    // Starting from nothing, the first size becomes the base, with number 0 and break 3. One size
    // on either side follows, numbered -1 and 1 with breaks 2 and 4.
    t_Gradation grown;
    Ajuster_Nid_De_Gradation(&grown, 3);
    EXPECT_EQ(numbers(grown), (std::vector<short>{-1, 0, 1}));
    EXPECT_EQ(breaks(grown), (std::vector<short>{2, 3, 4}));
    EXPECT_EQ(grown.Index_Grandeur_Base, 2);
    for (t_Grandeur_Info const& g : grown.Grandeurs)
        EXPECT_TRUE(g.Affichee);

    // Five sizes 1..5, base 3: the last goes first, then the first.
    t_Gradation shrunk = nestOfBreaks({1, 2, 3, 4, 5}, 3);
    Ajuster_Nid_De_Gradation(&shrunk, 3);
    EXPECT_EQ(numbers(shrunk), (std::vector<short>{2, 3, 4}));
    // Removing a size in front of the base moves the base down one place, from 3 to 2. It is still
    // the size numbered 3.
    EXPECT_EQ(shrunk.Index_Grandeur_Base, 2);

    // New sizes take the break of the outermost size on their side.
    t_Gradation outer = nestOfBreaks({1, 3, 5}, 2, 10);
    Ajuster_Nid_De_Gradation(&outer, 5);
    // The nest began as 10, 11, 12. New numbers continue outwards from the smallest and the
    // largest, giving 9 and 13.
    EXPECT_EQ(numbers(outer), (std::vector<short>{9, 10, 11, 12, 13}));
    EXPECT_EQ(breaks(outer), (std::vector<short>{1, 1, 3, 5, 5}));
    // The size put in front pushes the base from index 2 to 3.
    EXPECT_EQ(outer.Index_Grandeur_Base, 3);

    // The base alone shrunk away leaves an empty nest without a base.
    t_Gradation single = nestOfBreaks({3}, 1);
    Ajuster_Nid_De_Gradation(&single, 0);
    EXPECT_TRUE(single.Grandeurs.isEmpty());
    EXPECT_EQ(single.Index_Grandeur_Base, 0);
}

TEST(GradingNest, GrowingAtTheNumberLimitsLooksInwardsForAFreeNumber)
{
    // Smallest number -25000: the new small size takes the first free number from
    // -24999 up.
    t_Gradation low;
    // The numbers are out of order on purpose: the free number must be found by looking through
    // the whole list, not by looking at its first size.
    for (short number : {short(5), short(-25000), short(-24999)})
        low.Ajoute_Grandeur_Info(t_Grandeur_Info(number, 3, QString(), true));
    // With the base first there are no smaller sizes and two larger ones, so the next size is
    // added on the small side.
    low.Index_Grandeur_Base = 1;
    Ajuster_Nid_De_Gradation(&low, 4);
    // -25000 cannot be undercut and -24999 is taken, so the search ends at -24998.
    EXPECT_EQ(low.Grandeurs.first().Numero, -24998);
    // There was no small size to take a break from, so the new one gets 2, not the base's 3.
    EXPECT_EQ(low.Grandeurs.first().Cassure, 2);
    EXPECT_EQ(low.Index_Grandeur_Base, 2);

    // Largest number 25000: the new large size counts down from 24999.
    t_Gradation high;
    for (short number : {short(25000), short(24999), short(-3)})
        high.Ajoute_Grandeur_Info(t_Grandeur_Info(number, 3, QString(), true));
    // The mirror image: with the base last, the large side is empty and receives the new size.
    high.Index_Grandeur_Base = 3;
    Ajuster_Nid_De_Gradation(&high, 4);
    EXPECT_EQ(high.Grandeurs.last().Numero, 24998);
    // With no large size to copy from, the break is 4.
    EXPECT_EQ(high.Grandeurs.last().Cassure, 4);
}

TEST(GradingNest, AFailedGrowthLeavesTheNestAsItWas)
{
    // The new small size would take the first size's break, which has no colour.
    t_Gradation n = nestOfBreaks({1, 3, 4, 4}, 2);
    // Set_Cassure stores a break without checking that it has a colour, which is how the nest
    // comes to hold 9.
    n.Set_Cassure(t_0_Based(0), 9);
    const t_Gradation before(&n);
    // One small size against two large ones puts the new size on the small side, next to break 9.
    // Making a size with that break throws.
    EXPECT_THROW(Ajuster_Nid_De_Gradation(&n, 5), t_Exception_Oper_Invalide);
    EXPECT_TRUE(n == before);

    // A negative number of sizes is refused before anything is removed.
    EXPECT_EQ(thrownText<AssertionError>([&] { Ajuster_Nid_De_Gradation(&n, -1); }), "Invalid Operation");
    EXPECT_TRUE(n == before);
}

TEST_F(NestState, PreferenceColoursByBreakAndBySlot)
{
    // Puts the built-in colours in place first, since the table is shared by the process and may
    // have been changed before this case.
    t_Gradation::Initialise_Couleur_Pref();
    EXPECT_EQ(t_Gradation::Avoir_Couleur_Pref_Selon_Cassure(1), fromChannels(0xFFFF, 0x81EE, 0xBF37));
    EXPECT_EQ(t_Gradation::Avoir_Couleur_Pref_Selon_Cassure(2), fromChannels(0xFFFF, 0xA6FD, 0x4AAC));
    // Break 3 is black and has no slot in the table. The four slots 0 to 3 belong to breaks 1, 2,
    // 4 and 5, in that order.
    EXPECT_EQ(t_Gradation::Avoir_Couleur_Pref_Selon_Cassure(3), t_Couleur::s_noir);
    EXPECT_EQ(t_Gradation::Avoir_Couleur_Pref_Selon_Cassure(4), fromChannels(0x0000, 0xCCCC, 0x9999));
    EXPECT_EQ(t_Gradation::Avoir_Couleur_Pref_Selon_Cassure(5), fromChannels(0x0319, 0x6ABE, 0xCCCC));

    for (short bad : {short(0), short(6), short(-1)}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(t_Gradation::Avoir_Couleur_Pref_Selon_Cassure(bad), t_Exception_Oper_Invalide);
        // A size cannot be built with such a break either. The cast only discards the unused
        // object.
        EXPECT_THROW(static_cast<void>(t_Grandeur_Info(1, bad, QString(), true)), t_Exception_Oper_Invalide);
    }
    // Slots are checked by range, with std::out_of_range, while a bad break gives an exception of
    // the program's own. -1 and 4 are the nearest values outside 0 to 3.
    for (short slot : {short(-1), short(4)}) {
        SCOPED_TRACE(slot);
        EXPECT_THROW(t_Gradation::Avoir_Couleur_Pref_Selon_Index(slot), std::out_of_range);
        EXPECT_THROW(t_Gradation::Fixer_Couleur_Pref_Selon_Index(slot, t_Couleur::s_blanc), std::out_of_range);
    }
    // Break 3 has no slot to set.
    EXPECT_EQ(thrownText<FatalError>([] { t_Gradation::Fixer_Couleur_Pref_Selon_Cassure(3, t_Couleur::s_blanc); }),
              "Assignment fail.");

    // An emptied table fills itself on the first read.
    t_Gradation::s_Pref_Couleurs.clear();
    // Slot 2 is break 4, because break 3 is passed over.
    EXPECT_EQ(t_Gradation::Avoir_Couleur_Pref_Selon_Index(2), fromChannels(0x0000, 0xCCCC, 0x9999));
    EXPECT_EQ(t_Gradation::s_Pref_Couleurs.size(), 4u);

    // A size is shown in its break's preference colour or, with the switch off, its own.
    t_Gradation::Fixer_Couleur_Pref_Selon_Cassure(5, t_Couleur::s_blanc);
    // Position 1 has break 5, whose preference colour has just been made white.
    t_Gradation n = nestOfBreaks({3, 5}, 1);
    const t_Couleur own(0.25f, 0.5f, 0.75f, 1.0f, true);
    n.Fixer_Couleur(t_0_Based(1), own);
    // The white comes from the preferences. The size's own colour is still stored, as turning the
    // switch off shows.
    EXPECT_EQ(n.Avoir_Couleur_Selon_Preferences(t_0_Based(1)), t_Couleur::s_blanc);
    t_Gradation::Fixer_Affichage_Couleurs_Preference(false);
    EXPECT_EQ(n.Avoir_Couleur_Selon_Preferences(t_0_Based(1)), own);
    // This overwrites the stored colour with that of the break. The plain accessor, which returned
    // the size's own colour until now, then gives white even with the switch off.
    n.Ajuster_Couleur_aux_Cassures();
    EXPECT_EQ(n.Avoir_Couleur(t_0_Based(1)), t_Couleur::s_blanc);
}

TEST_F(NestState, SameColourTestAndItsWhiteAnswers)
{
    t_Gradation::Initialise_Couleur_Pref();
    const t_Gradation base = nestOfBreaks({1, 3, 4, 4}, 2);
    // A colour none of these breaks has, so that an output left untouched can be told from one
    // that was written.
    const t_Couleur marker(0.1f, 0.2f, 0.3f, 1.0f, true);
    struct Row
    {
        char const* name;
        // 0-based positions in the nest, so with base index 2 the base is position 1.
        QList<int> positions;
        bool same;
        t_Couleur colour;
    };
    // The base alone answers white, not its own black. Different breaks answer false and also give
    // white. An empty list counts as one colour but writes none, so the caller's colour stays.
    Row const rows[] = {
        {"the base alone", {1}, true, t_Couleur::s_blanc},
        {"two of one break", {2, 3}, true, fromChannels(0x0000, 0xCCCC, 0x9999)},
        {"a size alone", {0}, true, fromChannels(0xFFFF, 0x81EE, 0xBF37)},
        {"two breaks", {0, 2}, false, t_Couleur::s_blanc},
        {"nothing listed", {}, true, marker},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Gradation n(&base);
        QList<int> positions = row.positions;
        t_Couleur colour = marker;
        EXPECT_EQ(n.Est_Grandeurs_Meme_Couleur(positions, &colour), row.same);
        EXPECT_EQ(colour, row.colour);
    }

    t_Gradation n(&base);
    // Position 0 is valid and 4 is the first past the four sizes. The failure must leave the
    // colour as it was although the list began well.
    QList<int> past_the_end{0, 4};
    t_Couleur colour = marker;
    EXPECT_EQ(thrownText<FatalError>([&] { n.Est_Grandeurs_Meme_Couleur(past_the_end, &colour); }), "Invalid index.");
    EXPECT_EQ(colour, marker);
}

TEST_F(NestState, LabelsOfBreaks)
{
    // Break 6 has no label, and the call then leaves the caller's text alone instead of clearing
    // it.
    QString label = "unchanged";
    t_Gradation::Get_Breakdown_Label(6, e_Label_Defaut, label);
    EXPECT_EQ(label, "unchanged");
    t_Gradation::Get_Breakdown_Label(3, e_Label_Defaut, label);
    EXPECT_EQ(label, "Medium");
    t_Gradation::Get_Breakdown_Label(1, e_Label_Defaut, label);
    EXPECT_EQ(label, "X-Small");
    // User labels are stored from position 0, so this one is for break 5. An empty user label is
    // handed out as it is, with no return to the built-in text.
    Pref_New_Label[4] = QString();
    t_Gradation::Get_Breakdown_Label(5, e_Label_Utilisateur, label);
    EXPECT_EQ(label, QString());

    // The triplet hands out the built-in labels and puts them into the user labels.
    Pref_New_Label[3] = "Big";
    // Sizes are numbered from 40 upwards, so the second one is 41 and has break 4.
    t_Gradation n = nestOfBreaks({3, 4}, 1, 40);
    n.Set_Appellation(t_0_Based(1), "L");
    QString number;
    QString break_label;
    QString name;
    n.Avoir_Triplet_Gr_Break_Appellation_Selon_Index(t_1_Based(2), number, break_label, name);
    EXPECT_EQ(number, "41");
    EXPECT_EQ(break_label, "Large");
    EXPECT_EQ(name, "L");
    // "Big" is gone: asking for the triplet has a lasting effect on the labels shared by the
    // process.
    EXPECT_EQ(Pref_New_Label[3], "Large");
    EXPECT_EQ(Pref_New_Label[0], "X-Small");

    // The nest has two sizes, so 3 is the first index outside. Both accessors refuse it alike.
    EXPECT_EQ(thrownText<FatalError>([&] {
                  n.Avoir_Triplet_Gr_Break_Appellation_Selon_Index(t_1_Based(3), number, break_label, name);
              }),
              "Invalid index.");
    EXPECT_EQ(thrownText<FatalError>([&] { n.Avoir_Grandeur_Et_Appellation_Selon_Index(t_1_Based(3), number, name); }),
              "Invalid index.");
}

namespace {

// Turns "Medium" into "Moyen" in the context the labels are translated in.
class FrenchBreaks : public QTranslator
{
public:
    // An empty result tells Qt that there is no translation, and it then falls back to the source
    // text, so the other labels keep their English form.
    QString translate(char const* context, char const* source, char const*, int) const override
    {
        if (QByteArray(context) == "QCoreApplication" && QByteArray(source) == "Medium")
            return QStringLiteral("Moyen");
        return QString();
    }
    // The base class reports empty while no message file is loaded. This translator has no file
    // but does translate, so it has to say otherwise.
    bool isEmpty() const override { return false; }
};

} // namespace

// The built-in labels are made once per process, with the translation active then.
TEST(GradingNestFreshProcess, BuiltInLabelsKeepTheTranslationOfTheirFirstUse)
{
    // In a shared process an earlier test may already have caused the labels to be made in
    // English, and the translator below would come too late.
    KIV_SKIP_UNLESS_OWN_PROCESS();

    QString label;
    {
        FrenchBreaks french;
        QCoreApplication::installTranslator(&french);
        t_Gradation::Get_Breakdown_Label(3, e_Label_Defaut, label);
        // Taken out before the translator goes out of scope, so that the next request for the
        // label runs with no translation active.
        QCoreApplication::removeTranslator(&french);
    }
    EXPECT_EQ(label, "Moyen");
    // With no translator left, a label made afresh would read "Medium". "Moyen" shows that the
    // first text was kept.
    t_Gradation::Get_Breakdown_Label(3, e_Label_Defaut, label);
    EXPECT_EQ(label, "Moyen");
}

TEST(GradingNest, PositionsAndIndexesOutsideTheSizesAreRefused)
{
    t_Gradation n = nestOfBreaks({2, 3, 4}, 2);
    // The index conversions are written inside the callables, so an exception counts whether it
    // comes from the conversion or from the method called.
    auto const invalid = [&](char const* what, std::function<void()> f) {
        EXPECT_EQ(thrownText<FatalError>(f), "Invalid index.") << what;
    };
    invalid("number past the end", [&] { n.Get_Numero_Grandeur(t_0_Based(3)); });
    invalid("number below 0", [&] { n.Get_Numero_Grandeur(t_0_Based(-1)); });
    invalid("break past the end", [&] { n.Set_Cassure(t_0_Based(3), 4); });
    invalid("name past the end", [&] { n.Set_Appellation(t_0_Based(7), "X"); });
    invalid("shown flag past the end", [&] { n.Set_Grandeur_Affichee(3, false); });
    invalid("shown flag below 0", [&] { n.Set_Grandeur_Affichee(-1, false); });
    invalid("colour past the end", [&] { n.Avoir_Couleur(t_0_Based(3)); });
    // This accessor counts from 1, so for three sizes both 0 and 4 are outside.
    invalid("size info 0", [&] { n.Get_Grandeur_Info(0); });
    invalid("size info past the end", [&] { n.Get_Grandeur_Info(4); });
    // Insertion goes by 0-based position. 3 would append after the last size, so 4 is the first
    // one refused.
    invalid("insert past the end", [&] { n.Insere_Grandeur_Info(4, t_Grandeur_Info(9, 3, QString(), true)); });
    invalid("break by index past the end", [&] { Mettre_Break_Selon_Index(&n, 4, 2); });
    invalid("name by index 0", [&] { Mettre_Appellation_Selon_Index(&n, 0, "X"); });
    // This setter gives a different message for an index past the end than for index 0.
    EXPECT_EQ(thrownText<FatalError>([&] { Mettre_Appellation_Selon_Index(&n, 4, "X"); }), "Unexpected error.");
    // None of the refused calls has added, removed or renumbered a size.
    EXPECT_EQ(numbers(n), (std::vector<short>{1, 2, 3}));

    // Removing outside the list does nothing; inserting after the last size is allowed.
    n.Retire_Grandeur_Info(3);
    n.Retire_Grandeur_Info(-1);
    n.Insere_Grandeur_Info(3, t_Grandeur_Info(9, 5, QString(), true));
    EXPECT_EQ(numbers(n), (std::vector<short>{1, 2, 3, 9}));
    EXPECT_EQ(n.Get_Grandeur_Info(4).Numero, 9);
    EXPECT_EQ(n.Avoir_Index_Selon_Grandeur(3), 3);
    // 0 means that no size has this number. It cannot be mistaken for a result, because valid
    // indexes start at 1.
    EXPECT_EQ(n.Avoir_Index_Selon_Grandeur(7), 0);

    t_Gradation empty;
    short number = 123;
    EXPECT_EQ(thrownText<FatalError>([&] { Avoir_Plus_Petite_Grandeur(&empty, &number); }),
              "There must be at least a magnitude.");
    // The output keeps its value when the search throws.
    EXPECT_EQ(number, 123);
    t_Gradation mixed = nestOfBreaks({3, 3, 3}, 1);
    // The numbers are now 7, 2, 3. The smallest is no longer first nor the largest last, so both
    // searches must look at the numbers themselves.
    mixed.Set_Numero_Grandeur(t_0_Based(0), 7);
    Avoir_Plus_Petite_Grandeur(&mixed, &number);
    EXPECT_EQ(number, 2);
    Avoir_Plus_Grande_Grandeur(&mixed, &number);
    EXPECT_EQ(number, 7);
    // After the insertion n holds four sizes with base index 2, which leaves one smaller size and
    // two larger ones.
    EXPECT_EQ(Avoir_Nb_Petites_Grandeurs(&n), 1);
    EXPECT_EQ(Avoir_Nb_Grandes_Grandeurs(&n), 2);
    EXPECT_EQ(thrownText<AssertionError>([] { Avoir_Nb_Grandeurs_Selon_Grandeur(nullptr, 1); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([] { Mettre_Break_Selon_Index(nullptr, 1, 1); }), "Invalid Operation");
}

TEST(GradingNest, ShownFlagListsWalkOnlyThePositionsBothHold)
{
    t_Gradation n = nestOfBreaks({2, 3, 4}, 2);
    // Five flags for three sizes: 0 hides, 1 shows, and the last two have no size to apply to.
    QList<int> longer{0, 1, 0, 1, 1};
    n.Copie_Sur_Liste_Grandeurs_Affichees(longer);
    EXPECT_FALSE(n.Grandeur_Est_Affichee(t_0_Based(0)));
    EXPECT_TRUE(n.Grandeur_Est_Affichee(t_0_Based(1)));
    EXPECT_FALSE(n.Grandeur_Est_Affichee(t_0_Based(2)));

    // One flag for three sizes: the first size is shown again, while the third stays hidden from
    // the call before.
    QList<int> shorter{1};
    n.Copie_Sur_Liste_Grandeurs_Affichees(shorter);
    EXPECT_TRUE(n.Grandeur_Est_Affichee(t_0_Based(0)));
    EXPECT_FALSE(n.Grandeur_Est_Affichee(t_0_Based(2)));

    // A list that is too short grows to the number of sizes, and its old first value is replaced.
    QList<int> out{7};
    n.Get_Copie_Liste_Grandeurs_Affichees(out);
    EXPECT_EQ(out, (QList<int>{1, 1, 0}));
    // A longer list is not cut: the fourth value lies past the sizes and stays 7.
    QList<int> roomy{7, 7, 7, 7};
    n.Get_Copie_Liste_Grandeurs_Affichees(roomy);
    EXPECT_EQ(roomy, (QList<int>{1, 1, 0, 7}));

    QList<int> list{99};
    Copie_Grandeurs_Nid(&n, &list);
    // This form appends to the list it is given, so the 99 stays in front.
    EXPECT_EQ(list, (QList<int>{99, 1, 2, 3}));
    t_NIntListe<short> cells;
    cells.Ajouter_Fin(99);
    n.Copie_Grandeurs_Nid(&cells);
    // The form that fills a t_NIntListe empties it first, so the 99 is gone and the first element
    // is number 1.
    EXPECT_EQ(cells.Get_Nb_Elements(), 3);
    EXPECT_EQ(cells.Get_Premier(), 1);
    EXPECT_EQ(thrownText<AssertionError>([&] { Copie_Grandeurs_Nid(nullptr, &list); }), "Invalid Operation");
}

TEST(GradingNest, EqualityAndEquivalence)
{
    const t_Gradation a = nestOfBreaks({2, 3, 4}, 2);
    t_Gradation b(&a);
    EXPECT_TRUE(a == b);
    // The copy is deep.
    b.Set_Appellation(t_0_Based(0), "S");
    EXPECT_FALSE(a == b);

    t_Gradation unlocked(&a);
    // The lock is no part of equality, but equivalence does take it into account.
    unlocked.Medium_Verrouille = false;
    EXPECT_TRUE(a == unlocked);
    EXPECT_FALSE(Nids_De_Gradations_Equivalents(&a, &unlocked));
    // b differs from a in the name of one size. Equality notices that and equivalence does not, so
    // neither test can stand in for the other.
    EXPECT_TRUE(Nids_De_Gradations_Equivalents(&a, &b));

    t_Gradation recoloured(&a);
    recoloured.Fixer_Couleur(t_0_Based(2), t_Couleur::s_blanc);
    EXPECT_FALSE(a == recoloured);

    // This nest has a size but no base, and the next has neither. Both count as undefined, which
    // makes them equivalent whatever they hold.
    const t_Gradation undefined_1 = nestOfBreaks({3}, 0);
    const t_Gradation undefined_2;
    EXPECT_TRUE(Nids_De_Gradations_Equivalents(&undefined_1, &undefined_2));
    EXPECT_FALSE(Nids_De_Gradations_Equivalents(&a, &undefined_2));

    EXPECT_TRUE(Nids_Avec_Memes_Cassures(&a, &b));
    const t_Gradation other_breaks = nestOfBreaks({1, 3, 4}, 2);
    EXPECT_FALSE(Nids_Avec_Memes_Cassures(&a, &other_breaks));
    // Comparing breaks with a nest of one size and no base throws instead of answering false.
    EXPECT_EQ(thrownText<FatalError>([&] { Nids_Avec_Memes_Cassures(&a, &undefined_1); }), "Unexpected error.");

    t_Gradation* owned = Nouvelle_Gradation();
    Detruire_Gradation(&owned);
    EXPECT_EQ(owned, nullptr);
    // The first call has set the pointer to null, and destroying it again is refused. The matching
    // function for irregular gradings accepts that.
    EXPECT_EQ(thrownText<AssertionError>([&] { Detruire_Gradation(&owned); }), "Invalid Operation");
}

namespace {

// "A", sizes 10 "S" (break 3, shown) and 12 "L" (break 4, hidden), base 1.
t_Gradation recordNest()
{
    // The two sizes differ in number, break, name and shown flag, so values swapped between them
    // in a record would show. The gap from 10 to 12 shows that numbers are stored and not counted
    // up.
    t_Gradation n;
    n.Mettre_Nid_Nom("A");
    n.Ajoute_Grandeur_Info(t_Grandeur_Info(10, 3, "S", true));
    n.Ajoute_Grandeur_Info(t_Grandeur_Info(12, 4, "L", false));
    n.Index_Grandeur_Base = 1;
    return n;
}

// In order: the nest name, count, base index, desizing index, then the numbers, the breaks, the
// size names, the shown flags and four floats of colour per size. A name is a 32-bit byte length
// followed by UTF-16, so "A" takes 6 bytes. In total 6 + 6 + 4 + 4 + 12 + 4 + 32 = 68.
const char* const k_Record_5000 = "00000002 0041 0002 0001 0000 000A 000C 0003 0004 00000002 0053 00000002 004C"
                                  " 0001 0000"
                                  " 00000000 00000000 00000000 3F800000"
                                  " 00000000 3F4CCCCD 3F19999A 3F800000";

} // namespace

TEST_F(NestState, RecordMatchesTheLayoutByVersion)
{
    // The sizes take their colours from their breaks when they are made, so the table must hold
    // the built-in values for the bytes to match.
    t_Gradation::Initialise_Couleur_Pref();
    const t_Gradation n = recordNest();
    struct Row
    {
        int version;
        char const* hex;
    };
    // The versions stand on both sides of each change. Before 5000 a one-letter name takes four
    // bytes, such as 0002 01 41. At 4590 the record ends after the shown flags.
    Row const rows[] = {
        {5000, k_Record_5000},
        {4999, "0002 01 41 0002 0001 0000 000A 000C 0003 0004 0002 01 53 0002 01 4C 0001 0000"
               " 00000000 00000000 00000000 3F800000 00000000 3F4CCCCD 3F19999A 3F800000"},
        // The colours start at 4591.
        {4591, "0002 01 41 0002 0001 0000 000A 000C 0003 0004 0002 01 53 0002 01 4C 0001 0000"
               " 00000000 00000000 00000000 3F800000 00000000 3F4CCCCD 3F19999A 3F800000"},
        {4590, "0002 01 41 0002 0001 0000 000A 000C 0003 0004 0002 01 53 0002 01 4C 0001 0000"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.version);
        const QByteArray bytes = recordBytes([&](QDataStream& s) { n.write(s, row.version); });
        EXPECT_EQ(hexText(bytes), hexText(fromHexText(row.hex)));
        // Read back and written again, byte for byte.
        qint64 consumed = 0;
        const std::unique_ptr<t_Gradation> back = readNest(bytes, row.version, &consumed);
        EXPECT_EQ(consumed, bytes.size());
        // This holds at 4590 too, although no colours are stored there, because the nest has
        // exactly the colours its breaks give.
        EXPECT_TRUE(*back == n);
        EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { back->write(s, row.version); })), hexText(bytes));
    }
    EXPECT_EQ(fromHexText(k_Record_5000).size(), 68);
}

TEST_F(NestState, ReadingRestoresTheSizesButNotTheBaseColourNorTheLock)
{
    t_Gradation::Initialise_Couleur_Pref();
    t_Gradation n = recordNest();
    // The lock, the desizing index and both colours are moved away from what a new nest would
    // have, so that restored and default values can be told apart.
    n.Medium_Verrouille = false;
    n.Index_Desizing = 2;
    const t_Couleur own(0.25f, 0.5f, 0.75f, 1.0f, true);
    n.Fixer_Couleur(t_0_Based(0), own);
    n.Fixer_Couleur(t_0_Based(1), own);

    const QByteArray bytes = recordBytes([&](QDataStream& s) { n.write(s, 5000); });
    const std::unique_ptr<t_Gradation> back = readNest(bytes, 5000);
    EXPECT_EQ(back->Nom, "A");
    EXPECT_EQ(numbers(*back), numbers(n));
    EXPECT_EQ(breaks(*back), breaks(n));
    EXPECT_EQ(back->Index_Desizing, 2);
    EXPECT_FALSE(back->Grandeur_Est_Affichee(t_0_Based(1)));
    // The base size comes back black whatever colour was written for it, while the other size
    // keeps its own.
    EXPECT_EQ(back->Avoir_Couleur(t_0_Based(0)), t_Couleur::s_noir);
    EXPECT_EQ(back->Avoir_Couleur(t_0_Based(1)), own);
    // It was cleared before writing, so the value is not taken from the record: at this version a
    // nest that has been read is locked.
    EXPECT_TRUE(back->Medium_Verrouille);

    // Up to 4600 the lock comes back cleared; up to 4590 the colours follow the breaks.
    struct Row
    {
        int version;
        bool locked;
        bool colours_from_breaks;
    };
    // 4601 and 4600 stand on either side of the change in the lock, 4591 and 4590 on either side
    // of the stored colours. In all of them the base size plays no part, because the colour is
    // checked at position 1.
    for (Row const& row : {Row{4601, true, false}, Row{4600, false, false}, Row{4591, false, false},
                           Row{4590, false, true}, Row{271, false, true}}) {
        SCOPED_TRACE(row.version);
        const std::unique_ptr<t_Gradation> old =
            readNest(recordBytes([&](QDataStream& s) { n.write(s, row.version); }), row.version);
        EXPECT_EQ(old->Medium_Verrouille, row.locked);
        EXPECT_EQ(old->Avoir_Couleur(t_0_Based(1)),
                  row.colours_from_breaks ? fromChannels(0x0000, 0xCCCC, 0x9999) : own);
    }
}

TEST_F(NestState, RecordsWithoutShownFlagsShowEverySize)
{
    t_Gradation::Initialise_Couleur_Pref();
    // Version 270: name, counts, numbers, breaks, names; nothing more.
    const QByteArray bytes = pascal("N") + words({2, 2, 0, 5, 6, 2, 3}) + pascal("a") + pascal("b");
    qint64 consumed = 0;
    const std::unique_ptr<t_Gradation> n = readNest(bytes, 270, &consumed);
    // Ending exactly here shows that the reader does not look for flags or colours at this
    // version. The words before the size names are count 2, base 2, desizing 0, numbers 5 and 6,
    // breaks 2 and 3.
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(n->Nom, "N");
    EXPECT_EQ(numbers(*n), (std::vector<short>{5, 6}));
    EXPECT_TRUE(n->Grandeur_Est_Affichee(t_0_Based(0)));
    EXPECT_TRUE(n->Grandeur_Est_Affichee(t_0_Based(1)));
    // With no colours stored, the first size gets the preference colour of its break 2.
    EXPECT_EQ(n->Avoir_Couleur(t_0_Based(0)), fromChannels(0xFFFF, 0xA6FD, 0x4AAC));
    EXPECT_FALSE(n->Medium_Verrouille);
}

TEST(GradingNestRecord, OldFormsBuildTheSizesAroundTheBaseNumber)
{
    // Version 100: N 5, step 2, N1 1, N2 1, base number 40, N4 1, N5 1.
    const std::unique_ptr<t_Gradation> v100 =
        readNest(fromHexText("0005 0002 0000 0001 0000 0001 0028 0000 0001 0000 0001 0000"), 100);
    // The base number is 0x28, which is 40. With step 2 and one size for each of the other breaks,
    // the sizes run 36, 38 below it and 42, 44 above.
    EXPECT_EQ(numbers(*v100), (std::vector<short>{36, 38, 40, 42, 44}));
    EXPECT_EQ(breaks(*v100), (std::vector<short>{1, 2, 3, 4, 5}));
    // The base comes after one size of break 1 and one of break 2, hence index 3.
    EXPECT_EQ(v100->Index_Grandeur_Base, 3);
    EXPECT_EQ(v100->Index_Desizing, 0);
    EXPECT_FALSE(v100->Medium_Verrouille);
    EXPECT_EQ(v100->Nom, QString());
    for (t_Grandeur_Info const& g : v100->Grandeurs) {
        EXPECT_TRUE(g.Affichee);
        EXPECT_EQ(g.Appellation, QString());
        EXPECT_EQ(g.Couleur, t_Couleur::s_noir);
    }

    // Version 160: steps 2, 2, 2, 2 with the flag of break 4 clear, so breaks 4 and 5
    // both step by 0.
    const QByteArray v160 = words({5, 0, 2, 2, 2, 2, 1, 1, 0, 1, 0, 38, 40, 42, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0});
    qint64 consumed = 0;
    const std::unique_ptr<t_Gradation> flags = readNest(v160, 160, &consumed);
    EXPECT_EQ(consumed, v160.size());
    EXPECT_EQ(numbers(*flags), (std::vector<short>{36, 38, 40, 40, 42}));
    EXPECT_EQ(breaks(*flags), (std::vector<short>{1, 2, 3, 4, 5}));

    // Version 210: a nest name, desizing one step into break 4, fewer names than sizes.
    QTextCodec* codec = KivSystem::KivApplication::instance()->codecForCompat();
    const QByteArray v210 = pascal("AB") + words({3, 0, 1, 1, 1, 1, 0, 9, 10, 11, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0}) +
                            words({2}) + pascal("S") + pascal("M");
    // A count of 2 follows the numeric words and then the two size names, so the reader must take
    // the number of names from there and not from the three sizes.
    const std::unique_ptr<t_Gradation> named = readNest(v210, 210, &consumed);
    EXPECT_EQ(consumed, v210.size());
    EXPECT_EQ(named->Nom, codec->toUnicode("AB"));
    EXPECT_EQ(numbers(*named), (std::vector<short>{9, 10, 11}));
    EXPECT_EQ(breaks(*named), (std::vector<short>{2, 3, 4}));
    EXPECT_EQ(named->Index_Grandeur_Base, 2);
    // One step into break 4 from base index 2 gives index 3.
    EXPECT_EQ(named->Index_Desizing, 3);
    QString name;
    named->Get_Appellation(t_0_Based(0), name);
    EXPECT_EQ(name, "S");
    named->Get_Appellation(t_0_Based(2), name);
    // The third size has no name in the record and is left with an empty one.
    EXPECT_EQ(name, QString());

    // Extra names are left unused.
    const QByteArray many = pascal("") + words({1, 0, 1, 1, 1, 1, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                            words({3}) + pascal("x") + pascal("y") + pascal("z");
    const std::unique_ptr<t_Gradation> extra = readNest(many, 250, &consumed);
    // The unused names must still be read past, or whatever follows the nest in a file would be
    // read from the wrong place.
    EXPECT_EQ(consumed, many.size());
    EXPECT_EQ(numbers(*extra), (std::vector<short>{7}));
    extra->Get_Appellation(t_0_Based(0), name);
    EXPECT_EQ(name, "x");

    // Size numbers stay 16-bit: 32767 + 1 comes out as -32768.
    const std::unique_ptr<t_Gradation> wrapped =
        readNest(fromHexText("0002 0001 0000 0000 0000 0000 7FFF 0000 0001 0000 0000 0000"), 101);
    EXPECT_EQ(numbers(*wrapped), (std::vector<short>{32767, -32768}));

    // Versions below 150 other than 100 and 101 hold no nest: nothing is read.
    const std::unique_ptr<t_Gradation> none = readNest(fromHexText("0005 0002"), 120, &consumed);
    // The caller still receives a nest, an empty one with the lock cleared, and the stream has not
    // moved.
    EXPECT_EQ(consumed, 0);
    EXPECT_TRUE(none->Grandeurs.isEmpty());
    EXPECT_FALSE(none->Medium_Verrouille);
}

TEST(GradingNestRecord, AnOldBaseNumberOfZeroLeavesNoBase)
{
    // Up to 180 a base number of 0 means none: no base index, and placing the base
    // size fails as it always has.
    const QByteArray v170 = words({3, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 9, 0, 11, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(thrownText<FatalError>([&] { readNest(v170, 170); }), "Invalid index.");
    // With no sizes it is simply an empty nest.
    const QByteArray empty = words({0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The same layout with a count of 0 has no base size to place, so nothing fails.
    const std::unique_ptr<t_Gradation> n = readNest(empty, 170);
    EXPECT_TRUE(n->Grandeurs.isEmpty());
    EXPECT_EQ(n->Index_Grandeur_Base, 0);
}

TEST(GradingNestRecord, RecordsThatDoNotFitTheirSizesAreRejected)
{
    // A name in the current form, used both for the nest and for its sizes in the rows of version
    // 5000.
    const QByteArray name = recordBytes([](QDataStream& s) { s << QString("A"); });
    struct Row
    {
        char const* name;
        QByteArray bytes;
        int version;
    };
    // Each row breaks one agreement between the counts and the data. In the fourth, 32767 sizes
    // are announced with two words after the header. In the first old row, 2 sizes are announced
    // but one for each of four breaks plus the base makes 5. FFFF and FFFB are counts of -1 and
    // -5.
    Row const rows[] = {
        {"base past the sizes", name + words({2, 3, 0, 1, 2, 3, 3}) + name + name + words({1, 1}), 5000},
        {"base below 0", name + words({2, -1, 0, 1, 2, 3, 3}) + name + name + words({1, 1}), 5000},
        {"desizing past the sizes", name + words({2, 1, 3, 1, 2, 3, 3}) + name + name + words({1, 1}), 5000},
        {"a count of sizes cut short", name + words({32767, 1, 0, 1, 2}), 5000},
        {"a count of sizes cut short, legacy names", pascal("A") + words({32767, 1, 0, 1, 2}), 4000},
        {"old counts above the sizes", fromHexText("0002 0002 0000 0001 0000 0001 0028 0000 0001 0000 0001 0000"), 100},
        {"old negative count of a break", fromHexText("0005 0002 0000 FFFF 0000 0001 0028 0000 0001 0000 0001 0000"),
         100},
        {"old negative number of sizes", fromHexText("FFFB 0002 0000 0001 0000 0001 0028 0000 0001 0000 0001 0000"),
         100},
        {"old desizing past the sizes",
         pascal("") + words({1, 0, 1, 1, 1, 1, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0}), 210},
        {"old form cut short", fromHexText("0005 0002 0000 0001 0000 0001 0028 0000"), 100},
    };
    for (Row const& row : rows)
        EXPECT_TRUE(rejected(row.bytes, row.version)) << row.name;

    // A record cut anywhere is refused, never read as a nest of zeros.
    const QByteArray full = fromHexText(k_Record_5000);
    // Goes through the lengths 0 to 67. The full 68 bytes are left out because they form a valid
    // record.
    for (int length = 0; length < full.size(); ++length)
        EXPECT_TRUE(rejected(full.left(length), 5000)) << "cut at " << length;

    // A count of 0 or less reads no sizes and keeps the indexes as stored.
    const std::unique_ptr<t_Gradation> negative = readNest(name + words({-3, 5, 0}), 5000);
    EXPECT_TRUE(negative->Grandeurs.isEmpty());
    // Base 5 would be refused beside two sizes, but with none to compare it with it is kept.
    EXPECT_EQ(negative->Index_Grandeur_Base, 5);
    // A base index without sizes does not make the nest defined.
    EXPECT_FALSE(negative->Nid_De_Gradation_Defini());
}
