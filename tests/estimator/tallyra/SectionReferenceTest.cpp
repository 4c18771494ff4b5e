// Reference lists built from a marker's breakdowns and size display table, and
// their ranking by chosen keys.
#include "estimator/tallyra/SectionReference.h"

#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace n_Placeur;

namespace {

// Takes the rank as an argument so that a test can start from ranks that have gaps, repeats or no
// relation to the other fields.
SectionReference reference(char const* style, short size, short bundle, int rank)
{
    SectionReference r;
    r.nomStyle = QString::fromLatin1(style);
    r.numeroGrandeur = size;
    r.numeroBundle = bundle;
    r.rang = rank;
    return r;
}

using Key = std::tuple<QString, short, short, int>;

// Flattens references into tuples, so that one EXPECT_EQ compares a whole list, its order
// included.
std::vector<Key> keys(std::vector<SectionReference> const& list)
{
    std::vector<Key> out;
    for (SectionReference const& r : list)
        out.emplace_back(r.nomStyle, r.numeroGrandeur, r.numeroBundle, r.rang);
    return out;
}

// The rank each (style, size, bundle) got; the sort is not stable, so the order
// of references that compare equal is not checked.
int rankOf(std::vector<SectionReference> const& list, char const* style, short size, short bundle)
{
    for (SectionReference const& r : list) {
        if (r.nomStyle == QLatin1String(style) && r.numeroGrandeur == size && r.numeroBundle == bundle)
            return r.rang;
    }
    // The expected ranks start at 1, so a reference that was lost or altered gives -1 and fails
    // its check.
    return -1;
}

// Each row ranks the same five references under other keys. With no key, the old ranks 4, 2, 2, 7,
// 1 close up to 3, 2, 2, 4, 1: gaps go, ties stay. By name and size, both Coat 36 references share
// 1, Coat 38 gets 2, Skirt 36 gets 3 and Skirt 38 gets 4.
TEST(SectionRanks, NumberRunsOfEqualReferencesUnderTheChosenKeys)
{
    const std::vector<SectionReference> start = {
        reference("Skirt", 38, 1, 4), reference("Coat", 36, 0, 2), reference("Skirt", 36, 0, 2),
        reference("Coat", 38, 1, 7), reference("Coat", 36, 1, 1),
    };
    const struct
    {
        char const* name;
        // The flags stand in the argument order of generateRangNumber, which is not the order of
        // precedence: name is compared first, then size, then bundle. The rows are filled by
        // position, so a swapped flag would still compile.
        bool bySize, byBundle, byName;
        // Ranks of Skirt 38/1, Coat 36/0, Skirt 36/0, Coat 38/1, Coat 36/1.
        std::vector<int> ranks;
    } rows[] = {
        // The existing ranks keep their order; equal ranks stay one rank.
        {"no key", false, false, false, {3, 2, 2, 4, 1}},
        {"by name", false, false, true, {2, 1, 2, 1, 1}},
        {"by size", true, false, false, {2, 1, 1, 2, 1}},
        {"by bundle", false, true, false, {2, 1, 1, 2, 2}},
        {"by name and size", true, false, true, {4, 1, 3, 2, 1}},
        {"every key", true, true, true, {5, 1, 4, 3, 2}},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row, because the call reorders the list and overwrites the ranks
        // that the "no key" row depends on.
        std::vector<SectionReference> list = start;
        generateRangNumber(list, row.bySize, row.byBundle, row.byName);
        ASSERT_EQ(list.size(), start.size());
        EXPECT_EQ(rankOf(list, "Skirt", 38, 1), row.ranks[0]);
        EXPECT_EQ(rankOf(list, "Coat", 36, 0), row.ranks[1]);
        EXPECT_EQ(rankOf(list, "Skirt", 36, 0), row.ranks[2]);
        EXPECT_EQ(rankOf(list, "Coat", 38, 1), row.ranks[3]);
        EXPECT_EQ(rankOf(list, "Coat", 36, 1), row.ranks[4]);
    }

    std::vector<SectionReference> empty;
    generateRangNumber(empty, true, true, true);
    EXPECT_TRUE(empty.empty());
}

// In each of the first three checks the lesser reference carries the higher rank, 9 against 1, so
// the chosen key must decide and not the rank.
TEST(SectionRanks, TheComparerOrdersNameThenSizeThenBundle)
{
    const SectionComparer all(true, true, true);
    EXPECT_TRUE(all(reference("A", 40, 3, 9), reference("B", 36, 0, 1)));
    EXPECT_TRUE(all(reference("A", 36, 3, 9), reference("A", 38, 0, 1)));
    EXPECT_TRUE(all(reference("A", 36, 0, 9), reference("A", 36, 1, 1)));
    EXPECT_FALSE(all(reference("A", 36, 0, 9), reference("A", 36, 0, 1)));
    // Without a key the rank decides.
    const SectionComparer none(false, false, false);
    EXPECT_TRUE(none(reference("B", 40, 3, 1), reference("A", 36, 0, 2)));
    // A reference is not before its equal, as a sort requires of its comparer.
    EXPECT_FALSE(none(reference("A", 36, 0, 2), reference("A", 36, 0, 2)));
}

// Size 36 has 2, 0 and 3 on its three layers. The largest, 3, gives bundles 0, 1 and 2, where the
// sum would give five. Size 38 has only zeros and gives none. Ranks run on from one style to the
// next, so Apron, with 1 on each layer, gets rank 4.
TEST(SectionLists, OneReferencePerBundleOfTheLargestLayerQuantity)
{
    LaybookTest::MarkerFixture m({true, true, true}, 2);
    m.addStyle(QStringLiteral("Shirt"), {{36, QStringLiteral("36"), {2, 0, 3}}, {38, QStringLiteral("38"), {0, 0, 0}}});
    // A style with no breakdown for the fabric is skipped.
    m.addStyle(QStringLiteral("Cape"), {{42, QStringLiteral("42"), {5, 5, 5}}}, {2});
    m.addStyle(QStringLiteral("Apron"), {{40, QStringLiteral("40"), {1, 1, 1}}});

    std::vector<SectionReference> list;
    createSectionList(&m.drawing(), 1, list);
    const std::vector<Key> expected = {
        {QStringLiteral("Shirt"), 36, 0, 1},
        {QStringLiteral("Shirt"), 36, 1, 2},
        {QStringLiteral("Shirt"), 36, 2, 3},
        {QStringLiteral("Apron"), 40, 0, 4},
    };
    EXPECT_EQ(keys(list), expected);

    // The list grows: ranks go on from its length.
    createSectionList(&m.drawing(), 1, list);
    // The second call appends the same four references after the first four, without clearing the
    // list or dropping duplicates.
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list.back().rang, 8);
}

// This overload reads the size display table and not the breakdowns. A quantity of 2 for size 36
// gives bundles 0 and 1, and a quantity of 0 gives nothing. The combined 36/38 entry adds no
// reference despite its quantity of 4, so Apron follows at rank 3.
TEST(SectionLists, OneReferencePerGarmentOfTheDisplayedSizes)
{
    LaybookTest::MarkerFixture m;
    const short shirt = m.addStyle(QStringLiteral("Shirt"), {{36, QStringLiteral("36"), {2}}});
    const short apron = m.addStyle(QStringLiteral("Apron"), {{40, QStringLiteral("40"), {1}}});
    KivSystem::CDbDisplayGrandeurObjectTable* table = m.drawing().Display_Grandeurs;
    KivSystem::Ajouter_Une_Grandeur_Display(table, 36, QStringLiteral("36"), 2, shirt, 1);
    KivSystem::Ajouter_Une_Grandeur_Display(table, 38, QStringLiteral("38"), 0, shirt, 1);
    KivSystem::Ajouter_Une_Grandeur_Display_CD(table, 36, 38, QStringLiteral("36/38"), 4, shirt, 1);
    KivSystem::Ajouter_Une_Grandeur_Display(table, 40, QStringLiteral("40"), 1, apron, 1);

    std::vector<SectionReference> list;
    createSectionList(&m.drawing(), list);
    const std::vector<Key> expected = {
        {QStringLiteral("Shirt"), 36, 0, 1},
        {QStringLiteral("Shirt"), 36, 1, 2},
        {QStringLiteral("Apron"), 40, 0, 3},
    };
    EXPECT_EQ(keys(list), expected);
}

} // namespace
