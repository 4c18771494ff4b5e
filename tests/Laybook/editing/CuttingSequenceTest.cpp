// The default cutting order of one fabric layer: the wave order from the left and
// from the bottom, the cut-view list and the cutting list it builds, and what it
// frees and repoints when it replaces them.

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Sequencement.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

struct RankedLayer
{
    RankedLayer()
    {
        short const style = m.addStyle(QStringLiteral("S"), {{1, "M", {6}}});
        piece = m.addPiece(1, style, 10.0, 10.0);
    }

    CDbGrPolysObject* at(double x, double y, short rank = 0, short section = 1)
    {
        Placement where;
        where.x = x;
        where.y = y;
        where.cutRank = rank;
        where.section = section;
        return m.place(1, 1, piece, 1, where);
    }

    CDbLayerTissuObject& record() const { return *m.layer(1, 1); }

    short run(bool cuttingList, short fusionMode = 1)
    {
        short code = -1;
        Sequencement_Par_Defaut_Dans_Layer_Place_Tissu(1, m.fabric(1), 1, fusionMode, cuttingList, &code);
        return code;
    }

    MarkerFixture m;
    CDbPieceObject* piece = nullptr;
};

std::vector<short> ranks(std::vector<CDbGrPolysObject*> const& groups)
{
    std::vector<short> made;
    for (CDbGrPolysObject* g : groups)
        made.push_back(g->Premier_Poly->Cut_Info.Rang_Cut);
    return made;
}

int length(CDbGrPolysObject const* chain)
{
    int n = 0;
    for (; chain != nullptr; chain = chain->Suivant)
        ++n;
    return n;
}

} // namespace

TEST(CuttingSequence, RanksAGridInWaveOrder)
{
    RankedLayer t;
    // Chained out of order so that the sort, not the chain, decides.
    CDbGrPolysObject* rightTop = t.at(15, 24);
    CDbGrPolysObject* leftMiddle = t.at(0, 12);
    CDbGrPolysObject* rightBottom = t.at(15, 0);
    CDbGrPolysObject* leftTop = t.at(0, 24);
    CDbGrPolysObject* rightMiddle = t.at(15, 12);
    CDbGrPolysObject* leftBottom = t.at(0, 0);

    EXPECT_EQ(t.run(false), 0);
    EXPECT_EQ(ranks({leftBottom, leftMiddle, leftTop, rightTop, rightMiddle, rightBottom}),
              (std::vector<short>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(length(t.record().Groupes_Cut_View), 6);
    EXPECT_EQ(t.record().Groupes_Blocs, nullptr);
}

TEST(CuttingSequence, RanksAlreadyGivenKeepTheirOrderCompacted)
{
    RankedLayer t;
    CDbGrPolysObject* third = t.at(0, 0, 12);
    CDbGrPolysObject* first = t.at(30, 0, 5);
    CDbGrPolysObject* second = t.at(15, 12, 9);
    EXPECT_EQ(t.run(false), 0);
    EXPECT_EQ(ranks({first, second, third}), (std::vector<short>{1, 2, 3}));
}

TEST(CuttingSequence, StandByGroupsAreNeitherListedNorRanked)
{
    RankedLayer t;
    CDbGrPolysObject* placed = t.at(0, 0);
    CDbGrPolysObject* waiting = t.at(50, 0, 0, 2);
    EXPECT_EQ(t.run(false), 0);
    EXPECT_EQ(ranks({placed, waiting}), (std::vector<short>{1, 0}));
    ASSERT_EQ(length(t.record().Groupes_Cut_View), 1);
    EXPECT_EQ(t.record().Groupes_Cut_View->Premier_Poly, placed->Premier_Poly);
}

TEST(CuttingSequence, ALayerWithoutGroupsGetsAnEmptyList)
{
    RankedLayer t;
    EXPECT_EQ(t.run(false), 0);
    EXPECT_EQ(t.record().Groupes_Cut_View, nullptr);
    EXPECT_EQ(t.run(true), 0);
    EXPECT_EQ(t.record().Groupes_Blocs, nullptr);
}

// The lists share the placed polygons; ending cleanly under the leak checker shows that
// every replaced list, and the one the layer holds at the end, was freed.
TEST(CuttingSequence, EachCallReplacesTheListsItBuildsAndFreesTheOldOnes)
{
    RankedLayer t;
    t.at(0, 0);
    t.at(15, 0);
    EXPECT_EQ(t.run(false), 0);
    EXPECT_EQ(t.run(false), 0);
    EXPECT_EQ(length(t.record().Groupes_Cut_View), 2) << "one list, not two";

    EXPECT_EQ(t.run(true), 0);
    EXPECT_EQ(t.record().Groupes_Cut_View, nullptr) << "building the cutting list ends the cut view";
    CDbGrPolysObject* before = t.record().Groupes_Blocs;
    EXPECT_EQ(length(before), 2);
    EXPECT_EQ(t.run(true), 0);
    EXPECT_EQ(length(t.record().Groupes_Blocs), 2);
    EXPECT_EQ(t.record().Groupes_Blocs->Premier_Poly, t.record().Groupes_Places->Premier_Poly);
}

TEST(CuttingSequence, TheCurrentListNeverNamesTheDestroyedCutView)
{
    RankedLayer t;
    t.at(0, 0);
    ASSERT_EQ(t.run(false), 0);
    t.record().Groupes_Courants = t.record().Groupes_Cut_View;
    ASSERT_EQ(t.run(true), 0);
    EXPECT_EQ(t.record().Groupes_Courants, t.record().Groupes_Places);

    // A current list outside the cut view is left alone.
    ASSERT_EQ(t.run(false), 0);
    t.record().Groupes_Courants = nullptr;
    ASSERT_EQ(t.run(false), 0);
    EXPECT_EQ(t.record().Groupes_Courants, nullptr);
}

TEST(CuttingSequence, ANullFabricOrALayerOutsideTheFabricChangesNothing)
{
    RankedLayer t;
    t.at(0, 0);
    short code = 0;
    Sequencement_Par_Defaut_Dans_Layer_Place_Tissu(1, nullptr, 1, 1, false, &code);
    EXPECT_EQ(code, 3015);
    for (short layer : {short(0), short(2)}) {
        EXPECT_THROW(Sequencement_Par_Defaut_Dans_Layer_Place_Tissu(1, t.m.fabric(1), layer, 1, false, &code),
                     AssertionError)
            << layer;
    }
    EXPECT_EQ(t.record().Groupes_Cut_View, nullptr);
    EXPECT_EQ(t.record().Groupes_Places->Premier_Poly->Cut_Info.Rang_Cut, 0);
}

// A failure after the table of first polygons is made still frees the table: a
// polygon without a contour to cut stops the rank synchronisation.
TEST(CuttingSequence, TheTableGoesWhenALaterStepFails)
{
    RankedLayer t;
    CDbPolygone* broken = t.at(0, 0)->Premier_Poly;
    broken->Index_Transfo = 1;
    EXPECT_THROW(t.run(false), AssertionError);
    broken->Index_Transfo = 0;
}
