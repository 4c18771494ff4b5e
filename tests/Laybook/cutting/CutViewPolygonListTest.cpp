// The content's list of the polygons to cut of the fabric that has plot copies: copies
// in cutting order, an unset start given the corner start, the old list replaced only
// when the new one is whole.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

// Two layers of 10 x 10 squares: three in the first, two in the second.
struct TwoLayers
{
    TwoLayers() : m({true, true})
    {
        short const style = m.addStyle(QStringLiteral("S"), {{1, "M", {9, 9}}});
        square = m.addPiece(1, style, 10.0, 10.0);
        m.drawing().getLayerObjectTable().Initialiser_Rang_Traitement_Layers();
        short rank = 0;
        for (short layer = 1; layer <= 2; ++layer) {
            for (int i = 0; i < (layer == 1 ? 3 : 2); ++i) {
                Placement where;
                where.x = 12.0 * i + 100.0 * layer;
                where.cutRank = ++rank;
                m.place(1, layer, square, 1, where);
            }
        }
        m.fabric(1)->setPlotCopies(1);
    }

    std::vector<CDbPolygone*> placed() const
    {
        std::vector<CDbPolygone*> all;
        for (short layer = 1; layer <= 2; ++layer) {
            for (CDbGrPolysObject* g = m.layer(1, layer)->Groupes_Places; g != nullptr; g = g->Suivant)
                all.push_back(g->Premier_Poly);
        }
        return all;
    }

    // The left edges of the polygons in the order the copy of the cutting lists has them.
    std::vector<double> cuttingOrder()
    {
        CDbPolygoneTable* pieces = nullptr;
        CDbGrPolysObject* groups = nullptr;
        short err = -1;
        m.drawing().Copier_Liste_Groupes_Et_Liste_Polys(1, m.fabric(1), 1, false, &err, &pieces, nullptr, &groups,
                                                        nullptr);
        EXPECT_EQ(err, 0);
        std::vector<double> lefts;
        if (pieces != nullptr) {
            for (CDbPolygone* p : *pieces)
                lefts.push_back(p->Get_Rectangle_Englobant().Gauche);
        }
        Detruire_Le_Handle_Liste_De_Polygones(&pieces);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&groups);
        return lefts;
    }

    MarkerFixture m;
    CDbPieceObject* square = nullptr;
};

} // namespace

TEST(CutViewPolygonList, ItHoldsCopiesInCuttingOrderWithEveryUnsetStartGivenTheCornerStart)
{
    TwoLayers t;
    std::vector<CDbPolygone*> const placed = t.placed();
    ASSERT_EQ(placed.size(), 5u);
    placed[1]->Cut_Info.Index_Depart = 0;
    placed[3]->Cut_Info.Index_Depart = -2;
    placed[4]->Cut_Info.Index_Depart = 3;
    std::vector<double> const order = t.cuttingOrder();
    ASSERT_EQ(order.size(), 5u);

    t.m.drawing().Construire_Liste_Polygones(1);
    QVector<CDbPolygone*>* list = t.m.drawing().Polys_Cut;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        CDbPolygone* p = list->at(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::count(placed.begin(), placed.end(), p), 0);
        EXPECT_DOUBLE_EQ(p->Get_Rectangle_Englobant().Gauche, order[static_cast<std::size_t>(i)]);
        double const left = p->Get_Rectangle_Englobant().Gauche;
        // The polygon at 212 kept its start 3; the unset ones start at the corner start,
        // the first point of the contour in the plain cut view.
        EXPECT_EQ(p->Cut_Info.Index_Depart, left > 211.0 ? 3 : 1);
    }

    // Built again: the new list replaces the old one, whose polygons are freed.
    t.m.drawing().Construire_Liste_Polygones(1);
    ASSERT_NE(t.m.drawing().Polys_Cut, nullptr);
    EXPECT_EQ(t.m.drawing().Polys_Cut->size(), 5);
}

TEST(CutViewPolygonList, WithoutAFabricToPlotTheOldListStays)
{
    TwoLayers t;
    t.m.drawing().Construire_Liste_Polygones(1);
    QVector<CDbPolygone*>* const before = t.m.drawing().Polys_Cut;
    ASSERT_NE(before, nullptr);
    CDbPolygone* const first = before->at(0);

    t.m.fabric(1)->setPlotCopies(0);
    KivTest::expectThrow<FatalError>([&] { t.m.drawing().Construire_Liste_Polygones(1); },
                                     "Unexpected error:copy fail.");
    EXPECT_EQ(t.m.drawing().Polys_Cut, before);
    ASSERT_EQ(before->size(), 5);
    EXPECT_EQ(before->at(0), first);
}

TEST(CutViewPolygonList, AFabricWithoutPolygonsGivesAnEmptyList)
{
    MarkerFixture m({true});
    m.fabric(1)->setPlotCopies(2);
    m.drawing().getLayerObjectTable().Initialiser_Rang_Traitement_Layers();
    m.drawing().Construire_Liste_Polygones(1);
    ASSERT_NE(m.drawing().Polys_Cut, nullptr);
    EXPECT_TRUE(m.drawing().Polys_Cut->isEmpty());
}
