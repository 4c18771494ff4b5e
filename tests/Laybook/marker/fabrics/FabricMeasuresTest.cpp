// What a fabric measures on its layers: widths and the width code, occupied lengths,
// placed areas, efficiency, gaps and the width adjustment around placing with spacing.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;
using KivTest::expectThrow;

namespace {

// Checks the figures a fabric keeps for its layers by setting fields or placing groups and
// comparing what is computed or stored. Layers count from 1, which is why setWidths gives
// widths[0] to layer 1. Tests that need groups build a marker and place a 10 x 4 piece, so a flat
// polygon has an area of 40 and its right edge lies 10 past its position. A layer holds its
// lengths and placed area and a group its own area, and a recalculation starts from these stored
// values, so several tests plant a stale one first.
void setWidths(CDbTissusObject* fabric, std::vector<double> const& widths)
{
    for (short i = 0; i < short(widths.size()); ++i)
        fabric->Set_Largeur_Layer_Tissu(short(i + 1), widths[i]);
}

// A 10 x 4 rectangle piece on fabric 1.
CDbPieceObject* rectanglePiece(MarkerFixture& m)
{
    // One style with one size is enough, since the tests place the piece with size 1.
    short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}}});
    return m.addPiece(1, style, 10, 4);
}

} // namespace

// The width code stands for one exact width: a difference of any size makes it -1.
TEST(FabricMeasures, WidthCodeOnlyForExactlyEqualWidths)
{
    struct Row
    {
        std::vector<double> widths;
        bool unique;
        double code;
        double min;
    };
    // Widths are compared without a tolerance, so 150.0001 beside 150 is already a difference.
    // They are compared with one another and not with the code: a single layer of 120 is unique
    // and keeps the code 150.
    std::vector<Row> const rows = {
        {{150, 150, 150}, true, 150, 150},
        {{150, 150, 140}, false, -1, 140},
        {{150, 150, 150.0001}, false, -1, 150},
        {{120}, true, 150, 120},
    };
    for (Row const& row : rows) {
        short err = 0;
        std::unique_ptr<CDbTissusObject> fabric(Nouveau_Tissus(short(row.widths.size()), false, &err));
        fabric->Code_Largeur = 150;
        setWidths(fabric.get(), row.widths);
        EXPECT_EQ(Largeur_Tissu_Est_Unique(fabric.get()), row.unique);
        // Gives the same answer as the check above, but writes -1 into Code_Largeur when the
        // widths differ. With equal widths the code is left as it was.
        EXPECT_EQ(Set_Largeur_Tissu_Code_Non_Unique(fabric.get()), row.unique);
        EXPECT_EQ(fabric->Code_Largeur, row.code);
        EXPECT_EQ(fabric->Get_Min_Largeur_Layer_Tissu(), row.min);
        // The release hands the fabric over, so that Detruire_Tissus destroys it and the smart
        // pointer does not do so again.
        Detruire_Tissus(fabric.release(), &err);
    }

    // A fabric without layers has no width to compare, so its width counts as unique and the
    // minimum is 1e20. A caller must not take that figure for a real width.
    CDbTissusObject bare;
    EXPECT_EQ(bare.Get_Min_Largeur_Layer_Tissu(), 1e20);
    EXPECT_TRUE(Largeur_Tissu_Est_Unique(&bare));
    expectThrow<AssertionError>([] { Largeur_Tissu_Est_Unique(nullptr); }, "Invalid Operation");
    expectThrow<AssertionError>([] { Set_Largeur_Tissu_Code_Non_Unique(nullptr); }, "Invalid Operation");
}

// Every per-layer measure refuses layer 0 and the layer past the count instead of
// reaching past the table.
TEST(FabricMeasures, LayerOutsideTheFabricIsRefused)
{
    // Two layers, so 0 and 3 are the nearest numbers outside the fabric on either side.
    MarkerFixture m({true, true});
    CDbTissusObject* f = m.fabric(1);
    // A real group, so that the refusal below comes from the layer number and not from a missing
    // group.
    auto group = std::make_unique<CDbGrPolysObject>();
    // Wrapping the calls in one signature lets a single loop try them. Their results are dropped,
    // because the calls are expected to throw before they return.
    std::vector<std::function<void(short)>> const calls = {
        [&](short l) { f->Get_Largeur_Layer_Tissu(l); },
        [&](short l) { f->Set_Largeur_Layer_Tissu(l, 1.0); },
        [&](short l) { f->Set_Longueur_Occupee_Layer(l, 1.0); },
        [&](short l) { f->Get_Longueur_Occupee_Layer(l); },
        [&](short l) { f->Set_Longueur_Occupee_Stand_By(l, 1.0); },
        [&](short l) { f->Get_Longueur_Occupee_Stand_By(l); },
        [&](short l) { f->Get_Longueur_Occupee_Selon_Section(l, 1); },
        [&](short l) {
            short err = 0;
            f->Recalculer_Longueur_Du_Layer(l, &err);
        },
        [&](short l) { f->Recalculer_Longueur_Du_Layer_Stand_By(l); },
        [&](short l) { f->Calculer_Aire_Place_Dans_Layer(l); },
        [&](short l) { f->Recalculer_Aire_GrPolys_Place(l, group.get()); },
        [&](short l) {
            short err = 0, a = 0, b = 0, c = 0;
            double d = 0, e = 0;
            f->Calculer_Les_Valeurs_A_Afficher_Dans_Un_Layer(l, &err, &a, &b, &c, &d, &e);
        },
        [&](short l) { Faire_Pretraitement_Pour_Tissu_Spacing(f, l); },
        [&](short l) { Remettre_Tissu_Spacing_Etat_Initial(f, l); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        for (short layer : {short(0), short(3)}) {
            SCOPED_TRACE(testing::Message() << "call " << i << " layer " << layer);
            expectThrow<FatalError>([&] { calls[i](layer); }, "Invalid layer.");
        }
    }
    // Layer 1 exists, so here the missing group is what is refused, with a different exception
    // from that for a bad layer.
    expectThrow<AssertionError>([&] { f->Recalculer_Aire_GrPolys_Place(1, nullptr); }, "Invalid Operation");
}

TEST(FabricMeasures, EfficiencyCountsBothPliesOfAFoldedFabric)
{
    struct Row
    {
        signed char fold;
        double width, length, area, expected;
    };
    // On a flat fabric 7500 / (75 x 200) is 50 percent. With fold 1 or 2 the surface counts twice,
    // so it takes 15000 to reach 50 again. A width or length of 0 gives 0 in place of a division
    // by zero, and so does 0.0001 x 0.0001, where an area of 1 would otherwise make a huge
    // percentage.
    Row const rows[] = {
        {1, 75, 200, 15000, 50}, {2, 75, 200, 15000, 50}, {0, 75, 200, 7500, 50},
        {0, 0, 200, 7500, 0},    {0, 75, 0, 7500, 0},     {1, 0.0001, 0.0001, 1, 0},
    };
    for (Row const& row : rows) {
        // A fabric without layers will do, because width, length and area are passed in and the
        // fold mode is the one field set for the measure.
        CDbTissusObject fabric;
        fabric.Mode_Pli = row.fold;
        EXPECT_DOUBLE_EQ(fabric.Retourne_Facteur_Efficacite_Placement(row.width, row.length, row.area), row.expected)
            << int(row.fold) << " " << row.width << " x " << row.length;
    }
}

TEST(FabricMeasures, GapsAndTheWidthAroundPlacingWithSpacing)
{
    struct Row
    {
        double gapX, gapY;
        bool onEdge;
        double prepared;
        bool exists;
    };
    // Starting from a width of 150.
    Row const rows[] = {
        {0.5, 1.0, true, 149.0, true},
        {0.5, 1.0, false, 151.0, true},
        {0.5, 0.0, true, 150.0, true},
        {0.0, 0.00005, false, 150.0, false},
    };
    // Gap_Y alters the width and Gap_X does not. From 150, a gap of 1 that also applies on the
    // edge gives 149, and one that does not gives 151. With Gap_Y at 0 the width stays 150
    // although Gap_X is 0.5. A gap of 0.00005 counts as none and leaves the width at exactly 150.
    for (Row const& row : rows) {
        MarkerFixture m({true, true});
        CDbTissusObject* f = m.fabric(1);
        f->Gap_X = row.gapX;
        f->Gap_Y = row.gapY;
        f->Gap_Sur_Bord = row.onEdge;
        setWidths(f, {150, 150});
        // The maximum is the larger value as it stands, so it returns 0.00005 even where
        // Un_Gap_Existe_Dans_Tissu answers that there is no gap.
        EXPECT_EQ(f->Get_Gap_Max_Dans_Tissu(), std::max(row.gapX, row.gapY));
        EXPECT_EQ(f->Get_Gap_X_Sur_Le_Bord_Du_Tissu(), row.onEdge ? row.gapX : 0.0);
        EXPECT_EQ(f->Get_Gap_Y_Sur_Le_Bord_Du_Tissu(), row.onEdge ? row.gapY : 0.0);
        EXPECT_EQ(f->Un_Gap_Existe_Dans_Tissu(), row.exists);
        // Prepares the one layer it is given: layer 1 must keep its 150.
        Faire_Pretraitement_Pour_Tissu_Spacing(f, 2);
        EXPECT_EQ(f->Get_Largeur_Layer_Tissu(2), row.prepared);
        EXPECT_EQ(f->Get_Largeur_Layer_Tissu(1), 150.0);
        // The counterpart of the preparation, to be called for the same layer. Without it the
        // altered width would remain on the layer after the placing.
        Remettre_Tissu_Spacing_Etat_Initial(f, 2);
        EXPECT_EQ(f->Get_Largeur_Layer_Tissu(2), 150.0);
    }
    expectThrow<AssertionError>([] { Faire_Pretraitement_Pour_Tissu_Spacing(nullptr, 1); }, "Invalid Operation");
    expectThrow<AssertionError>([] { Remettre_Tissu_Spacing_Etat_Initial(nullptr, 1); }, "Invalid Operation");
}

TEST(FabricMeasures, CopyingTheWidthsOfAReferenceFabric)
{
    // Two fabrics of two layers each, with different widths inside the first so that a mix-up of
    // layers would show.
    MarkerFixture m({true, true}, 2);
    setWidths(m.fabric(1), {150, 140});
    m.fabric(1)->Code_Largeur = -1;
    m.fabric(2)->Code_Largeur = 7;
    // Copies the widths from the first argument to the second, layer by layer, and leaves the
    // width code alone: the target keeps 7 and does not take over -1. A caller that wants the
    // codes to agree has to set them itself.
    Copier_Largeurs_Layer_Tissu_Ref(m.fabric(1), m.fabric(2));
    EXPECT_EQ(m.fabric(2)->Get_Largeur_Layer_Tissu(1), 150.0);
    EXPECT_EQ(m.fabric(2)->Get_Largeur_Layer_Tissu(2), 140.0);
    EXPECT_EQ(m.fabric(2)->Code_Largeur, 7.0);

    // A null fabric raises FatalError here, where the functions for the width code and for spacing
    // raise AssertionError.
    expectThrow<FatalError>([&] { Copier_Largeurs_Layer_Tissu_Ref(nullptr, m.fabric(2)); }, "Invalid fabric number.");
    expectThrow<FatalError>([&] { Copier_Largeurs_Layer_Tissu_Ref(m.fabric(1), nullptr); }, "Invalid fabric number.");
    short err = 0;
    std::unique_ptr<CDbTissusObject> three(Nouveau_Tissus(3, false, &err));
    // The target has a third layer with no counterpart in the reference. The refusal comes before
    // the first copy, as the width 0 of layer 1 shows.
    expectThrow<FatalError>([&] { Copier_Largeurs_Layer_Tissu_Ref(m.fabric(1), three.get()); }, "Invalid layer.");
    EXPECT_EQ(three->Get_Largeur_Layer_Tissu(1), 0.0);
    Detruire_Tissus(three.release(), &err);
}

// The occupied length follows the placing area's groups, the stand-by length the
// stand-by area's; the layer's measure takes both and leaves the placed area as it was.
TEST(FabricMeasures, LengthsAreTheFurthestRightEdgeOfTheirSection)
{
    MarkerFixture m({true, true});
    CDbTissusObject* f = m.fabric(1);
    CDbPieceObject* piece = rectanglePiece(m);
    // Right edges: 30 + 10 = 40 and 0 + 10 = 10 in the placing area, and 100 + 10 = 110 in the
    // stand-by area, which the final 2 selects. The second group is not the furthest, so taking
    // the latest one would give 10.
    m.place(1, 1, piece, 1, {30, 0});
    m.place(1, 1, piece, 1, {0, 10});
    m.place(1, 1, piece, 1, {100, 0, true, false, -1, false, 2});
    // Two planted values that the groups could not produce: the length 999 must give way to 40,
    // and the area 123 must come through unchanged.
    m.layer(1, 1)->Aire_Placee = 123.0;
    f->Set_Longueur_Occupee_Layer(1, 999.0);

    short err = -1;
    f->Recalculer_Longueur_Du_Layer(1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(f->Get_Longueur_Occupee_Layer(1), 40.0, 0.001);
    EXPECT_NEAR(f->Get_Longueur_Occupee_Stand_By(1), 110.0, 0.001);
    EXPECT_EQ(m.layer(1, 1)->Aire_Placee, 123.0);
    // The stand-by measure alone is computed, not stored.
    f->Set_Longueur_Occupee_Stand_By(1, 0.0);
    EXPECT_NEAR(f->Recalculer_Longueur_Du_Layer_Stand_By(1), 110.0, 0.001);
    EXPECT_EQ(f->Get_Longueur_Occupee_Stand_By(1), 0.0);
    // Put back by hand, since the measure above did not store its result and the section reading
    // below needs a value.
    f->Set_Longueur_Occupee_Stand_By(1, 110.0);
    // Section 1 reads the length of the placing area and 2 that of the stand-by area. Another
    // number, such as 3, gives 0 and is not refused the way a bad layer is.
    EXPECT_NEAR(f->Get_Longueur_Occupee_Selon_Section(1, 1), 40.0, 0.001);
    EXPECT_EQ(f->Get_Longueur_Occupee_Selon_Section(1, 2), 110.0);
    EXPECT_EQ(f->Get_Longueur_Occupee_Selon_Section(1, 3), 0.0);

    // An empty layer, and one whose groups all lie left of the origin, measure 0.
    f->Recalculer_Longueur_Du_Layer(2, &err);
    EXPECT_EQ(f->Get_Longueur_Occupee_Layer(2), 0.0);
    // The right edge lies at -50 + 10 = -40, and a length does not go below 0.
    m.place(1, 2, piece, 1, {-50, 0});
    f->Recalculer_Longueur_Du_Layer(2, &err);
    EXPECT_EQ(f->Get_Longueur_Occupee_Layer(2), 0.0);
}

// Only the placing area's groups make the placed area; a stale group area never drives
// it below 0.
TEST(FabricMeasures, PlacedAreaFromThePlacingAreaOnly)
{
    MarkerFixture m({true});
    CDbTissusObject* f = m.fabric(1);
    CDbPieceObject* piece = rectanglePiece(m);
    CDbGrPolysObject* first = m.place(1, 1, piece, 1, {0, 0});
    m.place(1, 1, piece, 1, {20, 0});
    CDbGrPolysObject* standBy = m.place(1, 1, piece, 1, {100, 0, true, false, -1, false, 2});
    // The two placed groups make 40 + 40 = 80. The stand-by group has its own area measured as
    // well but stays out of the sum.
    f->Calculer_Aire_Place_Dans_Layer(1);
    EXPECT_NEAR(m.layer(1, 1)->Aire_Placee, 80.0, 0.001);
    EXPECT_NEAR(standBy->Aire, 40.0, 0.001);

    // The old area of the group is taken off before the new one is added: 80 - 1000 is held at 0,
    // and 0 + 40 gives 40. The running sum relies on the old area being the one the layer had
    // counted.
    first->Aire = 1000.0;
    f->Recalculer_Aire_GrPolys_Place(1, first);
    EXPECT_NEAR(first->Aire, 40.0, 0.001);
    EXPECT_NEAR(m.layer(1, 1)->Aire_Placee, 40.0, 0.001);

    // The area of the stand-by group goes from 5 to 40 while the layer stays at 40: neither the
    // old value is taken off nor the new one added.
    standBy->Aire = 5.0;
    f->Recalculer_Aire_GrPolys_Place(1, standBy);
    EXPECT_NEAR(standBy->Aire, 40.0, 0.001);
    EXPECT_NEAR(m.layer(1, 1)->Aire_Placee, 40.0, 0.001);
}

// A fusion or blocking chain gives the group its area, doubled for a paired piece; a
// polygon's companion is measured again but not counted; a folded fabric doubles a
// paired polygon.
TEST(FabricMeasures, GroupAreaFromItsChainOrItsPolygons)
{
    struct Row
    {
        char const* name;
        bool fusion;
        bool paired;
        bool companion;
        signed char fold;
        double expected;
    };
    // Pairing doubles a polygon's area on a folded fabric alone, but doubles the area of a fusion
    // chain on a flat one too: 100 becomes 200. With a companion the flat fabric gives 40 and the
    // folded one 80, although that piece is not paired.
    Row const rows[] = {
        {"plain", false, false, false, 0, 40},           {"paired flat", false, true, false, 0, 40},
        {"paired folded", false, true, false, 1, 80},    {"fusion", true, false, false, 0, 100},
        {"fusion paired", true, true, false, 0, 200},    {"companion flat", false, false, true, 0, 40},
        {"companion folded", false, false, true, 1, 80},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m({true});
        CDbTissusObject* f = m.fabric(1);
        f->Mode_Pli = row.fold;
        CDbPieceObject* piece = rectanglePiece(m);
        CDbGrPolysObject* group = m.place(1, 1, piece, 1, {0, 0, true, row.paired});
        CDbPolygone* polygon = group->Premier_Poly;
        // The contour measures 20 x 5 = 100, unlike the polygon's 40, so the result tells which of
        // the two the group took.
        if (row.fusion)
            Creer_Contour_Rect_De_Travail(t_Point2D(0, 0), 20, 5, &group->Contours_Fusion);
        if (row.companion) {
            short err = 0;
            polygon->Poly_Cut_Down = Copie_Polygone(polygon, false, &err);
            ASSERT_EQ(err, 0);
            // No measure yields -1, so finding 40 afterwards proves that the companion was
            // measured again.
            polygon->Poly_Cut_Down->Aire = -1.0;
        }
        f->Recalculer_Aire_GrPolys_Place(1, group);
        EXPECT_NEAR(group->Aire, row.expected, 0.001);
        EXPECT_NEAR(m.layer(1, 1)->Aire_Placee, row.expected, 0.001);
        if (row.companion) {
            EXPECT_NEAR(polygon->Poly_Cut_Down->Aire, 40.0, 0.001);
        }
    }
}

// Every step that lays a group on the fabric or takes one off keeps the placed area as
// a running sum: giving back what was added can end a rounding unit below zero, or at
// a zero with its sign set, which the area would show as -0.00000 and a save would
// write. Whatever stores it, the layer keeps such a value as zero; a value further
// below zero (a miscount) and a rounding unit above it are kept as they came.
TEST(FabricMeasures, PlacedAreaNeverKeepsANegativeZero)
{
    struct Row
    {
        char const* name;
        // Writes the area by one of several routes, assignment or adding and subtracting in place,
        // because the rule must hold whichever of them stored the value.
        std::function<void(CDbLayerTissuObject&)> store;
        double expected;
    } const rows[] = {
        {"a negative zero stored", [](CDbLayerTissuObject& l) { l.Aire_Placee = -0.0; }, 0.0},
        {"a negative zero left by a subtraction",
         [](CDbLayerTissuObject& l) {
             // With plain doubles the sign would survive this, as -0.0 - 0.0 is again -0.0.
             l.Aire_Placee = -0.0;
             l.Aire_Placee -= 0.0;
         },
         0.0},
        // 0.3 - 0.1 - 0.2 ends 2.8e-17 below zero.
        {"a rounding unit below zero left by subtractions",
         [](CDbLayerTissuObject& l) {
             // In plain doubles 0.3 - 0.1 is 0.19999999999999998, already a little under 0.2,
             // which is why taking off 0.2 ends below zero.
             l.Aire_Placee = 0.3;
             l.Aire_Placee -= 0.1;
             l.Aire_Placee -= 0.2;
         },
         0.0},
        {"a rounding unit below zero left by adding a negative",
         [](CDbLayerTissuObject& l) {
             // The same amounts through the other operator: adding a negative must follow the same
             // rule as subtracting.
             l.Aire_Placee = 0.3;
             l.Aire_Placee += -0.1;
             l.Aire_Placee += -0.2;
         },
         0.0},
        {"just inside the tolerance", [](CDbLayerTissuObject& l) { l.Aire_Placee = -0.0000099; }, 0.0},
        {"a rounding unit above zero", [](CDbLayerTissuObject& l) { l.Aire_Placee = 2.8e-17; }, 2.8e-17},
        {"the tolerance itself", [](CDbLayerTissuObject& l) { l.Aire_Placee = -0.00001; }, -0.00001},
        {"a miscount", [](CDbLayerTissuObject& l) { l.Aire_Placee = -40.0; }, -40.0},
    };
    // The bound itself is not included: -0.0000099 becomes 0 while -0.00001 is kept. Clearing
    // applies to the negative side alone, so 2.8e-17 stays, and -40 stays visible.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbLayerTissuObject layer;
        row.store(layer);
        double const area = layer.Aire_Placee;
        EXPECT_EQ(area, row.expected);
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign is compared separately; without this
        // line a negative zero would pass.
        EXPECT_EQ(std::signbit(area), std::signbit(row.expected));
    }
}

TEST(FabricMeasures, ValuesShownForOneLayer)
{
    MarkerFixture m({true});
    CDbTissusObject* f = m.fabric(1);
    CDbPieceObject* piece = rectanglePiece(m);
    m.place(1, 1, piece, 1, {0, 0});
    m.place(1, 1, piece, 1, {20, 0});
    // Neither 3 nor 5 could come from counting the two placed groups, so the results show that
    // these two figures are read from the layer's fields.
    m.layer(1, 1)->Total_Vetements = 3;
    m.layer(1, 1)->Nb_Pieces_A_Placer = 5;
    f->Set_Longueur_Occupee_Layer(1, 30.0);
    m.layer(1, 1)->Aire_Placee = 80.0;
    // No expected result is -1, so an output the call leaves unwritten makes its check fail.
    short err = -1, garments = -1, toPlace = -1, placed = -1;
    double length = -1, area = -1;
    f->Calculer_Les_Valeurs_A_Afficher_Dans_Un_Layer(1, &err, &garments, &toPlace, &placed, &length, &area);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(garments, 3);
    EXPECT_EQ(toPlace, 5);
    // The test sets no field for this figure; it follows from the two groups placed on the layer.
    EXPECT_EQ(placed, 2);
    EXPECT_EQ(length, 30.0);
    EXPECT_EQ(area, 80.0);

    CDbTissusObject bare;
    // Layer 1 of a fabric without layers is not refused: the call ends with code 0, nothing placed
    // and no area. On a fabric that has layers, a number past the count throws FatalError.
    bare.Calculer_Les_Valeurs_A_Afficher_Dans_Un_Layer(1, &err, &garments, &toPlace, &placed, &length, &area);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(placed, 0);
    EXPECT_EQ(area, 0.0);
}
