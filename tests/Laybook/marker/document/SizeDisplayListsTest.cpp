// The drawing's size display list: rebuilt for one layer or over the active layers,
// temporary lists for other fabrics and layers, the cut-down entries of a layer, and
// the entry a placed polygon shows.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

constexpr short kPlain = -32000;

// "name:quantity:state" per entry, cut-down entries with their second size.
std::string shown(CDbDisplayGrandeurObjectTable const& list)
{
    std::string out;
    for (CDbDisplayGrandeurObject const* entry : list) {
        out += std::to_string(entry->No_Style) + "/" + entry->Appellation.toStdString();
        if (entry->Valeur_CD != kPlain)
            out += "cd" + std::to_string(entry->Valeur_CD);
        out += ":" + std::to_string(entry->Quantite) + ":" + std::to_string(entry->Resume_Sens) + " ";
    }
    return out;
}

void widths(MarkerFixture& m, short fabricNumber, double width)
{
    for (short layer = 1; layer <= m.layerCount(); ++layer)
        m.fabric(fabricNumber)->Set_Largeur_Layer_Tissu(layer, width);
}

void addShown(CDbDisplayGrandeurObjectTable* list, short size, short style)
{
    Ajouter_Une_Grandeur_Display(list, size, QString::number(size), 1, style, 1);
}

} // namespace

TEST(SizeDisplayList, SingleLayerRebuild)
{
    MarkerFixture m({true, true});
    widths(m, 1, 150.0);
    short const s = m.addStyle("S", {{36, "S", {0, 5}}, {38, "M", {3, 0}}, {40, "L", {2, 1}}});
    m.addPiece(1, s, 10.0, 4.0);
    CDbMarkerDrawing& d = m.drawing();
    // The names shown are written into the style's nest.
    d.Avoir_Style(0)->Set_Appellation_Grandeur_L_BreakDowns(0, 1, "Medium");
    short err = -1;
    d.Regenerer_Liste_Display(1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(shown(*d.Display_Grandeurs), "1/Medium:3:1 1/L:2:1 ");
    QString name;
    d.Avoir_Style(0)->Get_Grading_Style()->Get_Appellation(1, name);
    EXPECT_EQ(name, "Medium");

    // Once the piece has the cut-down size, a layer's pairs take their garments off the
    // two sizes they join; the breakdown still decides which sizes are shown.
    m.cutDownPair(1, 2, 36, 40, s, 1);
    Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(m.layerCount(), m.fabric(1),
                                                           m.layer(1, 2)->Display_Cut_Down->at(0), &err);
    ASSERT_EQ(err, 0);
    Regenerer_Liste_Display(&d, 2, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(shown(*d.Display_Grandeurs), "1/S:4:1 1/L:0:1 1/S Lcd40:1:1 ");

    // A layer without width, or no current fabric: an empty list and no error.
    m.fabric(1)->Set_Largeur_Layer_Tissu(1, 0.00006);
    d.Regenerer_Liste_Display(1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(d.Display_Grandeurs->isEmpty());
    addShown(d.Display_Grandeurs, 38, s);
    d.Set_Tissu_Courant(0);
    d.Regenerer_Liste_Display(2, &err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(d.Display_Grandeurs->isEmpty());

    Regenerer_Liste_Display(nullptr, 1, &err);
    EXPECT_EQ(err, 3001);
}

TEST(SizeDisplayList, AStyleWithoutBreakdownForTheFabricStopsTheRebuilds)
{
    MarkerFixture m({true}, 2);
    widths(m, 1, 150.0);
    short const s = m.addStyle("S", {{38, "M", {3}}}, {2});
    m.addPiece(1, s, 10.0, 4.0);
    short err = 0;
    m.drawing().Regenerer_Liste_Display(1, &err);
    EXPECT_EQ(err, 3047);
    m.drawing().Regenerer_Liste_De_Display_En_Multi_Layers(&err);
    EXPECT_EQ(err, 3047);
}

TEST(SizeDisplayList, MultiLayerRebuildSumsTheActiveLayers)
{
    struct Row
    {
        char const* name;
        bool secondActive;
        char const* list;
    };
    Row const rows[] = {
        {"both layers", true, "1/M:7:1 1/L:2:1 1/M Lcd40:3:1 "},
        {"second layer inactive", false, "1/M:3:1 1/M Lcd40:1:1 "},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m({true, row.secondActive});
        short const s = m.addStyle("S", {{38, "M", {3, 4}}, {40, "L", {0, 2}}});
        CDbPieceObject* piece = m.addPiece(1, s, 10.0, 4.0);
        // The piece's cut-down size 38 with 40, one pair in the first layer, two in the second.
        m.cutDownPair(1, 1, 38, 40, s, 1);
        m.cutDownPair(1, 2, 38, 40, s, 2);
        short err = -1;
        Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(m.layerCount(), m.fabric(1),
                                                               m.layer(1, 1)->Display_Cut_Down->at(0), &err);
        ASSERT_EQ(err, 0);
        ASSERT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 3);
        m.drawing().Regenerer_Liste_De_Display_En_Multi_Layers(&err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(shown(*m.drawing().Display_Grandeurs), row.list);
    }
}

TEST(SizeDisplayList, MultiLayerRebuildNeedsAFabricAndItsLayers)
{
    MarkerFixture m({true, true});
    short err = 0;
    m.drawing().Set_Tissu_Courant(0);
    m.drawing().Regenerer_Liste_De_Display_En_Multi_Layers(&err);
    EXPECT_EQ(err, 3015);
    m.drawing().Set_Tissu_Courant(1);
    delete m.fabric(1)->Layers->takeLast();
    m.drawing().Regenerer_Liste_De_Display_En_Multi_Layers(&err);
    EXPECT_EQ(err, 3054);
}

// Orientation values 0 (turned) and 1 (not turned) of the garments of size 38.
TEST(SizeDisplayList, OrientationStates)
{
    struct Row
    {
        char const* name;
        std::vector<short> first;
        std::vector<short> second;
        bool secondActive;
        short single;
        short multi;
    };
    Row const rows[] = {
        {"no orientation table", {}, {}, true, 1, 1},
        {"all turned", {0, 0}, {0}, true, 0, 0},
        {"turned and not", {0, 1}, {1}, true, 2, 2},
        {"only unturned", {1, 1}, {1}, true, 1, 1},
        {"only other values", {3}, {3}, true, 1, 1},
        {"the layers together", {0}, {1}, true, 0, 2},
        {"an inactive layer is not counted", {0}, {1}, false, 0, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m({true, row.secondActive});
        widths(m, 1, 150.0);
        short const s = m.addStyle("S", {{36, "S", {1, 1}}, {38, "M", {2, 1}}});
        m.addPiece(1, s, 10.0, 4.0);
        if (!row.first.empty()) {
            LaybookTest::orientations(m, 1, s, 1, 1, row.first);
            LaybookTest::orientations(m, 1, s, 1, 2, row.second);
        }
        short err = -1;
        m.drawing().Regenerer_Liste_Display(1, &err);
        ASSERT_EQ(err, 0);
        ASSERT_EQ(m.drawing().Display_Grandeurs->size(), 2);
        EXPECT_EQ(m.drawing().Display_Grandeurs->at(1)->Resume_Sens, row.single);
        m.drawing().Regenerer_Liste_De_Display_En_Multi_Layers(&err);
        ASSERT_EQ(err, 0);
        EXPECT_EQ(m.drawing().Display_Grandeurs->at(1)->Resume_Sens, row.multi);
    }
}

TEST(SizeDisplayList, CutDownEntriesOfALayer)
{
    MarkerFixture m({true});
    short const s = m.addStyle("S", {{40, "40", {1}}, {42, "42", {1}}});
    short const t = m.addStyle("T", {{42, "42", {1}}});
    m.addPiece(1, s, 10.0, 4.0);
    m.cutDownPair(1, 1, 42, 40, s, 2);
    // Switched off, or of a style without pieces here: not shown.
    m.cutDownPair(1, 1, 40, 42, s, 0);
    m.cutDownPair(1, 1, 42, 42, t, 1);
    CDbStyleObjectTable* styles = m.drawing().Get_Styles();
    CDbDisplayGrandeurObjectTable list;
    Ajouter_Les_Display_Grandeurs_CutDown_Sur_Liste_Display(styles, m.fabric(1), 1, 1, &list);
    EXPECT_EQ(shown(list), "1/42 40cd40:2:1 ");

    KivTest::expectThrow<AssertionError>(
        [&] { Ajouter_Les_Display_Grandeurs_CutDown_Sur_Liste_Display(nullptr, m.fabric(1), 1, 1, &list); },
        "Invalid Operation");
    KivTest::expectThrow<AssertionError>(
        [&] { Ajouter_Les_Display_Grandeurs_CutDown_Sur_Liste_Display(styles, nullptr, 1, 1, &list); },
        "Invalid Operation");
    KivTest::expectThrow<AssertionError>(
        [&] { Ajouter_Les_Display_Grandeurs_CutDown_Sur_Liste_Display(styles, m.fabric(1), 1, 1, nullptr); },
        "Invalid Operation");
    for (short layer : {short(0), short(2)})
        KivTest::expectThrow<FatalError>(
            [&] { Ajouter_Les_Display_Grandeurs_CutDown_Sur_Liste_Display(styles, m.fabric(1), 1, layer, &list); },
            "Unexpected error.");
    // A pair naming a size the piece does not have.
    m.cutDownPair(1, 1, 44, 40, s, 1);
    KivTest::expectThrow<FatalError>(
        [&] { Ajouter_Les_Display_Grandeurs_CutDown_Sur_Liste_Display(styles, m.fabric(1), 1, 1, &list); },
        "Unexpected error.");
}

TEST(SizeDisplayList, TemporaryListsForOtherFabricsAndLayers)
{
    MarkerFixture m({true, true}, 2);
    widths(m, 2, 150.0);
    short const s = m.addStyle("S", {{38, "M", {3, 0}}, {40, "L", {1, 1}}}, {1, 2});
    m.addPiece(2, s, 10.0, 4.0);
    CDbStyleObjectTable* styles = m.drawing().Get_Styles();
    m.drawing().Avoir_Style(0)->Set_Appellation_Grandeur_L_BreakDowns(1, 0, "Medium");

    CDbDisplayGrandeurObjectTable* list = nullptr;
    Creer_Liste_Display_Tempo(m.fabric(2), 2, 1, styles, &list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(shown(*list), "1/Medium:3:1 1/L:1:1 ");
    Detruire_Liste_De_Display(&list);
    // The nest keeps its names.
    QString name;
    m.drawing().Avoir_Style(0)->Get_Grading_Style()->Get_Appellation(0, name);
    EXPECT_NE(name, "Medium");

    // A layer without width makes no list and leaves the output alone.
    CDbDisplayGrandeurObjectTable kept;
    list = &kept;
    Creer_Liste_Display_Tempo(m.fabric(1), 1, 1, styles, &list);
    EXPECT_EQ(list, &kept);

    KivTest::expectThrow<AssertionError>([&] { Creer_Liste_Display_Tempo(nullptr, 2, 1, styles, &list); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Creer_Liste_Display_Tempo(m.fabric(2), 2, 1, nullptr, &list); },
                                         "Invalid Operation");
    // No breakdown of the style for that fabric number.
    list = nullptr;
    KivTest::expectThrow<AssertionError>([&] { Creer_Liste_Display_Tempo(m.fabric(2), 3, 1, styles, &list); },
                                         "Invalid Operation");
    EXPECT_EQ(list, nullptr);
}

TEST(SizeDisplayList, RebuildOnRequestOnlyOutsideARefreshAndForStyles)
{
    MarkerFixture m({true});
    widths(m, 1, 150.0);
    CDbMarkerDrawing& d = m.drawing();
    addShown(d.Display_Grandeurs, 99, 1);
    short err = -1;
    // No style: a hybrid document keeps its list.
    d.Refaire_La_Table_En_Mono_Layer(1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(d.Display_Grandeurs->size(), 1);

    short const s = m.addStyle("S", {{38, "M", {3}}});
    m.addPiece(1, s, 10.0, 4.0);
    d.Pattern_Refresh = new CDbPatternRefreshObject;
    d.Refaire_La_Table_En_Mono_Layer(1, &err);
    delete d.Pattern_Refresh;
    d.Pattern_Refresh = nullptr;
    EXPECT_EQ(err, 0);
    EXPECT_EQ(shown(*d.Display_Grandeurs), "1/99:1:1 ");
    d.Refaire_La_Table_En_Mono_Layer(1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(shown(*d.Display_Grandeurs), "1/M:3:1 ");
}

// Style S: sizes 38 and 40, layer 1 ordering 38 only, layer 2 both; one piece placed in
// layer 1 at size 40 (index 2) and its cut-down size 38 with 40 (index 3).
class PolygonEntry : public ::testing::Test
{
protected:
    PolygonEntry()
    {
        widths(m, 1, 150.0);
        style = m.addStyle("S", {{38, "M", {1, 1}}, {40, "L", {0, 1}}});
        piece = m.addPiece(1, style, 10.0, 4.0);
        m.cutDownPair(1, 1, 38, 40, style, 1);
        short err = 0;
        Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(m.layerCount(), m.fabric(1),
                                                               m.layer(1, 1)->Display_Cut_Down->at(0), &err);
        polygon = m.polygonOf(1, {piece, 2, {}});
        // The cut-down size record holds no outline: size 38's stands in for it.
        cutDown = m.polygonOf(1, {piece, 1, {}});
        cutDown->Index_Grandeur = 3;
        // The drawing shows, by hand: 40 of another style, 38, 40, the cut-down 38 with 40.
        addShown(list(), 40, short(style + 1));
        addShown(list(), 38, style);
        addShown(list(), 40, style);
        Ajouter_Une_Grandeur_Display_CD(list(), 38, 40, "M L", 1, style, 1);
    }

    CDbDisplayGrandeurObjectTable* list() { return m.drawing().Display_Grandeurs; }

    MarkerFixture m{{true, true}};
    short style = 0;
    CDbPieceObject* piece = nullptr;
    std::unique_ptr<CDbPolygone> polygon;
    std::unique_ptr<CDbPolygone> cutDown;
};

TEST_F(PolygonEntry, FoundInTheDrawingsListOnItsOwnLayer)
{
    short err = -1;
    EXPECT_EQ(Trouver_Index_Grandeur_Display(&m.drawing(), 1, polygon.get(), 1, &err), 3);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(Trouver_Index_Grandeur_Display(&m.drawing(), 1, cutDown.get(), 1, &err), 4);
    list()->at(3)->Valeur_CD = 42;
    EXPECT_EQ(Trouver_Index_Grandeur_Display(&m.drawing(), 1, cutDown.get(), 1, &err), 0);
    EXPECT_EQ(err, 0);
    polygon->Index_Piece = 9;
    EXPECT_EQ(Trouver_Index_Grandeur_Display(&m.drawing(), 1, polygon.get(), 1, &err), 0);
    EXPECT_NE(err, 0);
}

// Another layer's list is built aside; the drawing's own stays as it was, also when
// that rebuild fails or raises, and nothing built aside is left behind.
TEST_F(PolygonEntry, AnotherLayerLeavesTheDrawingsListAsItWas)
{
    CDbDisplayGrandeurObjectTable* const own = list();
    std::string const before = shown(*own);
    short err = -1;
    // Layer 1 shows 38 and the cut-down pair: 40 is not there.
    EXPECT_EQ(Trouver_Index_Grandeur_Display(&m.drawing(), 2, polygon.get(), 1, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(Trouver_Index_Grandeur_Display(&m.drawing(), 2, cutDown.get(), 1, &err), 2);
    // Layer 2 shows 38 and 40.
    EXPECT_EQ(Trouver_Index_Grandeur_Display(&m.drawing(), 1, polygon.get(), 2, &err), 2);
    EXPECT_EQ(list(), own);
    EXPECT_EQ(shown(*own), before);

    // A rebuild that raises: a pair of layer 2 names a size the piece lacks.
    m.cutDownPair(1, 2, 44, 40, style, 1);
    KivTest::expectThrow<FatalError>([&] { Trouver_Index_Grandeur_Display(&m.drawing(), 1, polygon.get(), 2, &err); },
                                     "Unexpected error.");
    EXPECT_EQ(list(), own);
    EXPECT_EQ(shown(*own), before);

    // A rebuild that ends with a code: no breakdown for the current fabric.
    m.drawing().Avoir_Style(0)->BreakDowns->at(0)->No_Tissu = 2;
    EXPECT_EQ(Trouver_Index_Grandeur_Display(&m.drawing(), 1, polygon.get(), 2, &err), 0);
    EXPECT_EQ(err, 3047);
    EXPECT_EQ(list(), own);
    EXPECT_EQ(shown(*own), before);
}

TEST_F(PolygonEntry, ThePolygonsIndexIsSetOnceAndSecondPartsFirst)
{
    CDbMarkerDrawing& d = m.drawing();
    short err = -1;
    // The second part of a split piece shows nothing.
    polygon->Partie_Coupee = 0;
    d.Modifier_Poly_Dans_La_Table_Affichage(1, polygon.get(), m.fabric(1), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(polygon->Index_Grandeur_Display, 0);
    polygon->Partie_Coupee = -1;
    d.Modifier_Poly_Dans_La_Table_Affichage(1, polygon.get(), m.fabric(1), &err);
    EXPECT_EQ(polygon->Index_Grandeur_Display, 3);
    // Set once: a later change of the list does not move it.
    polygon->Index_Grandeur_Display = 1;
    d.Modifier_Poly_Dans_La_Table_Affichage(1, polygon.get(), m.fabric(1), &err);
    EXPECT_EQ(polygon->Index_Grandeur_Display, 1);

    // A separable cut-down: the attached part is shown under its own size first.
    polygon->Index_Grandeur_Display = 0;
    polygon->Partie_Coupee = 0;
    polygon->Poly_Cut_Down = cutDown.release();
    d.Modifier_Poly_Dans_La_Table_Affichage(1, polygon.get(), m.fabric(1), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(polygon->Poly_Cut_Down->Index_Grandeur_Display, 4);
    EXPECT_EQ(polygon->Index_Grandeur_Display, 0);
}

// A polygon of layer 2 takes its index from the list that shows its layer: the
// drawing's (38 at 2, 40 at 3) while layer 2 is the single active layer or one of
// several, its own layer's (38, 40) otherwise, as the reader and the index correction
// leave a layer that is not shown. The drawing's list stays as it was.
TEST_F(PolygonEntry, APolygonTakesTheIndexOfTheListThatShowsItsLayer)
{
    struct Row
    {
        char const* name;
        short rank1;
        short rank2;
        short expected;
    };
    Row const rows[] = {
        {"several active layers, layer 2 among them", 1, 2, 3},
        {"layer 2 the single active one", 0, 1, 3},
        {"layer 1 the single active one", 1, 0, 2},
        {"no active layer", 0, 0, 2},
    };
    CDbMarkerDrawing& d = m.drawing();
    std::string const before = shown(*list());
    for (Row const& row : rows) {
        d.Layers.at(0)->Rang_Stocke = row.rank1;
        d.Layers.at(1)->Rang_Stocke = row.rank2;
        polygon->Index_Grandeur_Display = 0;
        polygon->Partie_Coupee = -1;
        short err = -1;
        d.Modifier_Poly_Dans_La_Table_Affichage(2, polygon.get(), m.fabric(1), &err);
        EXPECT_EQ(err, 0) << row.name;
        EXPECT_EQ(polygon->Index_Grandeur_Display, row.expected) << row.name;
        EXPECT_EQ(shown(*list()), before) << row.name;
    }
}

// An inseparable cut-down (a single piece placed at its cut-down size) is shown as one
// entry: its attached part takes the entry its first part takes, the one the index
// correction gives it, and not an index of its own; one it already has stays.
TEST_F(PolygonEntry, TheAttachedPartOfAnInseparableCutDownTakesTheFirstPartsEntry)
{
    struct Row
    {
        char const* name;
        short first;
        short attached;
        short expectedFirst;
        short expectedAttached;
    };
    Row const rows[] = {
        {"both placed now", 0, 0, 4, 4},
        {"the first part already shown", 4, 0, 4, 4},
        {"the attached part already shown", 0, 2, 4, 2},
    };
    piece->Set_KIV_Piece_Simple(true);
    // The cut-down size 38 with 40 holds both parts.
    cutDown->Partie_Coupee = -1;
    polygon->Index_Grandeur = 3;
    cutDown->Poly_Cut_Down = polygon.release();
    CDbPolygone* const attached = cutDown->Poly_Cut_Down;
    CDbMarkerDrawing& d = m.drawing();
    short err = -1;
    ASSERT_TRUE(m.fabric(1)->Poly_De_Grandeur_CutDown_Inseparable(cutDown.get(), &err));
    for (Row const& row : rows) {
        cutDown->Index_Grandeur_Display = row.first;
        attached->Index_Grandeur_Display = row.attached;
        err = -1;
        d.Modifier_Poly_Dans_La_Table_Affichage(1, cutDown.get(), m.fabric(1), &err);
        EXPECT_EQ(err, 0) << row.name;
        EXPECT_EQ(cutDown->Index_Grandeur_Display, row.expectedFirst) << row.name;
        EXPECT_EQ(attached->Index_Grandeur_Display, row.expectedAttached) << row.name;
    }
    // What the placement gave, the correction of the layer's groups leaves.
    attached->Index_Grandeur_Display = 0;
    d.Modifier_Poly_Dans_La_Table_Affichage(1, cutDown.get(), m.fabric(1), &err);
    Corriger_Index_Grandeur_Display_Dans_Poly_Place(list(), m.fabric(1), attached, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(attached->Index_Grandeur_Display, 4);
}

TEST(SizeDisplayList, ALayerWithoutWidthKeepsItsGroupsIndexes)
{
    MarkerFixture m({true, true}, 2);
    widths(m, 1, 150.0);
    m.fabric(2)->Set_Largeur_Layer_Tissu(2, 150.0);
    short const s = m.addStyle("S", {{38, "M", {1, 1}}}, {1, 2});
    m.addPiece(1, s, 10.0, 4.0);
    CDbPieceObject* other = m.addPiece(2, s, 10.0, 4.0);
    CDbPolygone* kept = m.place(2, 1, other, 1)->Premier_Poly;
    kept->Index_Grandeur_Display = 5;
    short err = -1;
    m.drawing().Ajuster_Index_Grandeur_Display_Tissus_Groupes(1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(kept->Index_Grandeur_Display, 5);
    Ajuster_Index_Grandeur_Display_Tissus_Groupes(&m.drawing(), 1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(kept->Index_Grandeur_Display, 5);
    Ajuster_Index_Grandeur_Display_Tissus_Groupes(nullptr, 1, &err);
    EXPECT_EQ(err, 3001);
}

// The current fabric's layer is corrected against the drawing's own list, every other
// fabric and layer against a list of its own; a rebuild corrects its layer.
TEST(SizeDisplayList, PlacedPolygonsFollowTheirLayersList)
{
    MarkerFixture m({true, true}, 2);
    widths(m, 1, 150.0);
    widths(m, 2, 150.0);
    short const s = m.addStyle("S", {{38, "M", {1, 1}}, {40, "L", {1, 1}}}, {1, 2});
    CDbPieceObject* first = m.addPiece(1, s, 10.0, 4.0);
    CDbPieceObject* second = m.addPiece(2, s, 10.0, 4.0);
    CDbPolygone* own = m.place(1, 1, first, 1)->Premier_Poly;
    CDbPolygone* otherLayer = m.place(1, 2, first, 2)->Premier_Poly;
    CDbPolygone* otherFabric = m.place(2, 1, second, 1)->Premier_Poly;
    CDbDisplayGrandeurObjectTable* list = m.drawing().Display_Grandeurs;
    addShown(list, 40, s);
    addShown(list, 38, s);
    short err = -1;
    m.drawing().Ajuster_Index_Grandeur_Display_Tissus_Groupes(1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(own->Index_Grandeur_Display, 2);
    EXPECT_EQ(otherLayer->Index_Grandeur_Display, 2);
    EXPECT_EQ(otherFabric->Index_Grandeur_Display, 1);
    EXPECT_EQ(shown(*list), "1/40:1:1 1/38:1:1 ");

    m.drawing().Regenerer_Liste_Display(1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(own->Index_Grandeur_Display, 1);
}
