// Copying the placed groups of every layer of a fabric into one chain laid out layer
// after layer, as the plot, the print and the cut preparation read a multi-layer marker.

#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <list>
#include <utility>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

struct PreferredGap
{
    explicit PreferredGap(float gap) { Pref_Plot_Options_Marker().Set_Espace_Entre_Layers(gap); }
    ~PreferredGap() { Reset_Plot_Options_Marker(); }
};

// The copies belong to the caller.
struct CopiedChain
{
    ~CopiedChain()
    {
        while (first != nullptr) {
            CDbGrPolysObject* next = first->Suivant;
            delete first;
            first = next;
        }
    }
    CDbGrPolysObject* first = nullptr;
};

// Three layers of one piece each, every group at x = 0; the occupied lengths are set
// per layer and the processing ranks as given (layer n gets ranks[n - 1]).
struct ThreeLayers
{
    explicit ThreeLayers(std::vector<short> const& ranks, std::vector<double> const& lengths = {120, 80, 95})
    {
        short const style = m.addStyle("S", {{1, "M", {1, 1, 1}}});
        piece = m.addPiece(1, style, 10, 4);
        for (short n = 1; n <= 3; ++n) {
            m.drawing().Avoir_Layer(short(n - 1))->Rang_Traitement = ranks[n - 1];
            m.fabric(1)->Set_Longueur_Occupee_Layer(n, lengths[n - 1]);
        }
    }
    MarkerFixture m{true, true, true};
    CDbPieceObject* piece = nullptr;
};

double left(CDbGrPolysObject const* group)
{
    return group->Premier_Poly->Get_Rectangle_Englobant().Gauche;
}

} // namespace

TEST(LayerCopy, LaysTheLayersOutInProcessingOrderWithTheirLengthsAndTheGap)
{
    PreferredGap gap(5.0f);
    double const origin = CDbMarkerShareGlobales::instance()->getOriginePoint().x;
    struct Row
    {
        std::vector<short> ranks;
        // The layers in the order copied and their x offsets from the origin.
        std::vector<std::pair<short, double>> expected;
    };
    std::vector<Row> const rows = {
        {{1, 2, 3}, {{1, 0.0}, {2, 125.0}, {3, 210.0}}},
        {{1, 3, 2}, {{1, 0.0}, {3, 125.0}, {2, 225.0}}},
        // A layer without a processing rank is left out and moves nothing.
        {{1, 0, 2}, {{1, 0.0}, {3, 125.0}}},
    };
    for (Row const& row : rows) {
        ThreeLayers t(row.ranks);
        for (short n = 1; n <= 3; ++n)
            t.m.place(1, n, t.piece, 1);
        std::list<std::pair<CDbGrPolysObject*, short>> placed;
        short err = -1;
        CopiedChain copies;
        copies.first = Copie_Liste_De_GrPolys_Places_Des_Layers(&t.m.drawing(), 1, t.m.fabric(1), false, &placed, &err);
        EXPECT_EQ(err, 0);
        ASSERT_EQ(placed.size(), row.expected.size());
        auto it = placed.begin();
        CDbGrPolysObject* walk = copies.first;
        for (auto const& [layer, offset] : row.expected) {
            EXPECT_EQ(it->second, layer);
            EXPECT_EQ(it->first, walk) << "the pair list follows the chain";
            EXPECT_NEAR(left(it->first), origin + offset, 1e-3) << "layer " << layer;
            EXPECT_NE(it->first, t.m.fabric(1)->Get_Liste_Groupes_A_Placer(t_1_Based(layer)));
            EXPECT_NEAR(left(t.m.fabric(1)->Get_Liste_Groupes_A_Placer(t_1_Based(layer))), 0.0, 1e-3)
                << "the placed group stays where it was";
            ASSERT_NE(walk, nullptr);
            if (walk->Suivant != nullptr) {
                EXPECT_EQ(walk->Suivant->Precedent, walk);
            }
            walk = walk->Suivant;
            ++it;
        }
        EXPECT_EQ(walk, nullptr);
    }
}

TEST(LayerCopy, AChainOutsideTheSectionMovesTheOffsetAndAnEmptyChainDoesNot)
{
    PreferredGap gap(5.0f);
    double const origin = CDbMarkerShareGlobales::instance()->getOriginePoint().x;
    ThreeLayers t({1, 2, 3});
    Placement standBy;
    standBy.section = 2;
    t.m.place(1, 1, t.piece, 1, standBy);
    // Layer 2 holds no group at all.
    t.m.place(1, 3, t.piece, 1);

    short err = -1;
    CopiedChain copies;
    copies.first = Copie_Liste_De_GrPolys_Places_Des_Layers(&t.m.drawing(), 1, t.m.fabric(1), false, nullptr, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(copies.first, nullptr);
    EXPECT_EQ(copies.first->Suivant, nullptr);
    EXPECT_NEAR(left(copies.first), origin + 125.0, 1e-3);
}

TEST(LayerCopy, NothingPlacedGivesNoChain)
{
    ThreeLayers t({1, 2, 3});
    short err = -1;
    std::list<std::pair<CDbGrPolysObject*, short>> placed;
    EXPECT_EQ(Copie_Liste_De_GrPolys_Places_Des_Layers(&t.m.drawing(), 1, t.m.fabric(1), false, &placed, &err),
              nullptr);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(placed.empty());
}

TEST(LayerCopy, AFabricWithAnotherLayerCountIsRefused)
{
    ThreeLayers t({1, 2, 3});
    t.m.place(1, 1, t.piece, 1);
    t.m.drawing().Layers.append(new CDbLayerObject(QStringLiteral("Layer #4")));
    short err = 0;
    EXPECT_EQ(Copie_Liste_De_GrPolys_Places_Des_Layers(&t.m.drawing(), 1, t.m.fabric(1), false, nullptr, &err),
              nullptr);
    EXPECT_EQ(err, 3054);
}

TEST(LayerCopy, ForCuttingCopiesTheCutViewWithItsOwnPolygons)
{
    PreferredGap gap(5.0f);
    double const origin = CDbMarkerShareGlobales::instance()->getOriginePoint().x;
    ThreeLayers t({1, 2, 3});
    t.m.placeGroup(1, 1, {Chosen{t.piece, 1, {}}}, true);
    // Placed but not in the cut view: not cut, and its empty cut view moves nothing.
    t.m.place(1, 2, t.piece, 1);
    CDbGrPolysObject* view = t.m.placeGroup(1, 3, {Chosen{t.piece, 1, {}}}, true);

    std::list<std::pair<CDbGrPolysObject*, short>> placed;
    short err = -1;
    CopiedChain copies;
    copies.first = Copie_Liste_De_GrPolys_Places_Des_Layers(&t.m.drawing(), 1, t.m.fabric(1), true, &placed, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed.front().second, 1);
    EXPECT_EQ(placed.back().second, 3);
    CDbGrPolysObject* last = placed.back().first;
    EXPECT_NE(last->Premier_Poly, view->Premier_Poly) << "the copy cuts its own polygons";
    EXPECT_NEAR(left(last), origin + 125.0, 1e-3);
    EXPECT_NEAR(view->Premier_Poly->Get_Rectangle_Englobant().Gauche, 0.0, 1e-3);
}
