// The measures over a drawing's used layers: the common width, the widest layer, the
// marker length with the gap between layers and the values shown for a fabric.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;
using KivTest::expectThrow;

namespace {

// Puts its own gap into the shared plotting options for as long as it lives. Those options are
// global, so the destructor restores the saved value even when an assertion or an exception ends
// the test early; otherwise the gap would leak into later tests.
struct GapBetweenLayers
{
    explicit GapBetweenLayers(float gap) : mSaved(Current_Plotting_Options_Marker().Get_Espace_Entre_Layers())
    {
        Current_Plotting_Options_Marker().Set_Espace_Entre_Layers(gap);
    }
    ~GapBetweenLayers() { Current_Plotting_Options_Marker().Set_Espace_Entre_Layers(mSaved); }
    float mSaved;
};

// Measures fabric 1. With stored true the stored ranks decide which layers are in use, with false
// the processing ranks do. The length starts at -1, which no sum of these rows can give, so a call
// that leaves it unwritten shows up.
double markerLength(MarkerFixture& m, bool stored)
{
    double length = -1.0;
    m.drawing().Calculer_La_Longueur_Occupee_Des_Layers(m.fabric(1), stored, &length);
    return length;
}

} // namespace

TEST(LayerMeasures, MarkerLengthSumsTheUsedLayersWithOneGapBetweenEach)
{
    GapBetweenLayers gap(10.0f);
    struct Row
    {
        std::vector<bool> active;
        std::vector<double> lengths;
        double expected;
    };
    // In the first row 300 + 250 + one gap of 10 gives 560; the empty third layer adds neither
    // length nor gap. In the fourth row 0.00005 counts as empty too, so the result is 300 and not
    // a little over 310.
    std::vector<Row> const rows = {
        {{true, true, true}, {300, 250, 0}, 560},
        {{true, true, true}, {300, 0, 0}, 300},
        {{true, true, true}, {0, 0, 0}, 0},
        {{true, true, true}, {0.00005, 300, 0}, 300},
        // A layer not in use counts for nothing, pieces or not.
        {{true, false, true}, {300, 500, 250}, 560},
    };
    for (Row const& row : rows) {
        MarkerFixture m({row.active[0], row.active[1], row.active[2]});
        for (short i = 0; i < 3; ++i)
            m.fabric(1)->Set_Longueur_Occupee_Layer(short(i + 1), row.lengths[i]);
        EXPECT_DOUBLE_EQ(markerLength(m, true), row.expected) << row.lengths[0] << " " << row.lengths[1];
    }

    // The processing ranks are walked by rank, whatever the layers' order.
    MarkerFixture m({true, true, true});
    // Rank 0 takes the first layer out of the processing walk, leaving 200 + 300 + 10 = 510. The
    // stored ranks are untouched, so the stored walk still gives 100 + 200 + 300 + 20 = 620.
    m.drawing().Layers[0]->Rang_Traitement = 0;
    m.drawing().Layers[1]->Rang_Traitement = 2;
    m.drawing().Layers[2]->Rang_Traitement = 1;
    for (short i = 1; i <= 3; ++i)
        m.fabric(1)->Set_Longueur_Occupee_Layer(i, 100.0 * i);
    EXPECT_DOUBLE_EQ(markerLength(m, false), 510.0);
    EXPECT_DOUBLE_EQ(markerLength(m, true), 620.0);
}

TEST(LayerMeasures, CommonAndWidestWidthOfTheUsedLayers)
{
    struct Row
    {
        std::vector<bool> active;
        std::vector<double> widths;
        bool common;
        double width;
        double widest;
    };
    // A layer out of use affects neither result: in the fourth row 170 is ignored, 140 and 150
    // differ, so there is no common width, the width is 0 and the widest is 150. With no layer in
    // use the widths count as common, yet the width is 0, so callers must not take true as proof
    // of a usable width.
    std::vector<Row> const rows = {
        {{true, true, true}, {150, 150, 150}, true, 150, 150},  {{true, true, true}, {150, 150, 140}, false, 0, 150},
        {{true, true, false}, {150, 150, 160}, true, 150, 150}, {{false, true, true}, {170, 140, 150}, false, 0, 150},
        {{false, false, false}, {170, 140, 150}, true, 0, 0},
    };
    for (Row const& row : rows) {
        MarkerFixture m({row.active[0], row.active[1], row.active[2]});
        for (short i = 0; i < 3; ++i)
            m.fabric(1)->Set_Largeur_Layer_Tissu(short(i + 1), row.widths[i]);
        // Starts at the opposite of the expected answer, so an output left unwritten fails the
        // row.
        bool common = !row.common;
        double width = -1.0;
        m.drawing().Get_Largeur_Tissu_Si_Commune(m.fabric(1), true, &common, &width);
        EXPECT_EQ(common, row.common) << row.widths[2];
        EXPECT_EQ(width, row.width) << row.widths[2];
        // The drawing-level function takes no fabric and works on the current one, while the table
        // method is handed fabric 1. Both must give the same widest layer.
        EXPECT_EQ(Get_Max_Largeur_MultiLayer_Tissu(&m.drawing(), true), row.widest);
        EXPECT_EQ(m.drawing().getLayerObjectTable().Get_Max_Largeur_MultiLayer_Liste_Layers(m.fabric(1), true),
                  row.widest);
    }
}

TEST(LayerMeasures, AFabricOfAnotherLayerCountIsRefused)
{
    // The drawing has two layers and the added fabric three, so layer numbers of one cannot be
    // matched with those of the other. The width and length calls throw.
    MarkerFixture m({true, true});
    short err = 0;
    CDbTissusObject* three = Nouveau_Tissus(3, false, &err);
    m.drawing().Tissus.append(three);
    bool common = false;
    double value = 0.0;
    expectThrow<AssertionError>([&] { m.drawing().Get_Largeur_Tissu_Si_Commune(three, true, &common, &value); },
                                "Invalid Operation");
    expectThrow<AssertionError>([&] { m.drawing().Calculer_La_Longueur_Occupee_Des_Layers(three, true, &value); },
                                "Invalid Operation");
    expectThrow<FatalError>(
        [&] { m.drawing().getLayerObjectTable().Get_Max_Largeur_MultiLayer_Liste_Layers(three, true); },
        "Invalid layer.");
    // This function has no fabric argument, so the mismatched fabric must first be made current;
    // it is number 2, counted from 1.
    m.drawing().Set_Tissu_Courant(2);
    expectThrow<AssertionError>([&] { Get_Max_Largeur_MultiLayer_Tissu(&m.drawing(), true); }, "Invalid Operation");

    // Unlike the calls above, this one reports the mismatch through its error code and clears each
    // output. The -1 starting values prove that the zeros were written.
    short garments = -1, toPlace = -1, placed = -1;
    double length = -1, area = -1;
    m.drawing().Calculer_Les_Valeurs_A_Afficher_Des_Layers(three, true, &err, &garments, &toPlace, &placed, &length,
                                                           &area);
    EXPECT_EQ(err, 3054);
    EXPECT_EQ(garments, 0);
    EXPECT_EQ(toPlace, 0);
    EXPECT_EQ(placed, 0);
    EXPECT_EQ(length, 0.0);
    EXPECT_EQ(area, 0.0);
}

TEST(LayerMeasures, ValuesShownSumTheUsedLayers)
{
    GapBetweenLayers gap(10.0f);
    MarkerFixture m({true, false, true});
    short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1, 1, 1}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10, 4);
    // The unused layer 2 is filled like the others, so counting it by mistake would change every
    // total: garments would be 6 instead of 4, the area 120 instead of 80.
    for (short layer = 1; layer <= 3; ++layer) {
        m.place(1, layer, piece, 1, {0, 0});
        m.layer(1, layer)->Total_Vetements = layer;
        m.layer(1, layer)->Nb_Pieces_A_Placer = short(10 * layer);
        m.layer(1, layer)->Aire_Placee = 40.0;
        m.fabric(1)->Set_Longueur_Occupee_Layer(layer, 10.0);
    }
    short err = -1, garments = -1, toPlace = -1, placed = -1;
    double length = -1, area = -1;
    m.drawing().Calculer_Les_Valeurs_A_Afficher_Des_Layers(m.fabric(1), true, &err, &garments, &toPlace, &placed,
                                                           &length, &area);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(garments, 1 + 3);
    EXPECT_EQ(toPlace, 10 + 30);
    EXPECT_EQ(placed, 2);
    EXPECT_EQ(area, 80.0);
    // Two used layers of 10 with one gap of 10 between them; the skipped layer in the middle does
    // not add a second gap.
    EXPECT_DOUBLE_EQ(length, 30.0);
}
