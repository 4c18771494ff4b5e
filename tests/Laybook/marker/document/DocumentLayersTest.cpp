// The fabric layers of every fabric of a drawing: guide lines deselected and shown,
// processing ranks, a layer removed from every fabric, the end of the cut view, and
// the cut view freed with the drawing.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/objects/LineObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;
using KivTest::thrownText;

namespace {

std::vector<CDbLineObject*> linesEverywhere(MarkerFixture& m, short fabrics, short layers)
{
    std::vector<CDbLineObject*> lines;
    for (short f = 1; f <= fabrics; ++f) {
        for (short l = 1; l <= layers; ++l) {
            lines.push_back(m.guideLine(f, l, true, 1.0, true));
            lines.push_back(m.guideLine(f, l, false, 2.0, true));
        }
    }
    return lines;
}

} // namespace

TEST(DocumentLayers, GuideLinesAreDeselectedInEveryFabricAndLayer)
{
    MarkerFixture m({true, false}, 2);
    std::vector<CDbLineObject*> const lines = linesEverywhere(m, 2, 2);
    short err = -1;
    Deselectionne_Lignes_Guides_Du_Document(&m.drawing(), &err);
    EXPECT_EQ(err, 0);
    for (CDbLineObject* line : lines)
        EXPECT_FALSE(line->Get_Selection());

    // Locking the guide lines deselects them too.
    for (CDbLineObject* line : lines)
        line->Set_Selection(true);
    m.drawing().setLockGuidesLine(true);
    EXPECT_TRUE(m.drawing().getLockGuidesLine());
    for (CDbLineObject* line : lines)
        EXPECT_FALSE(line->Get_Selection());

    Deselectionne_Lignes_Guides_Du_Document(nullptr, &err);
    EXPECT_EQ(err, 3001);
    MarkerFixture none({}, 1);
    Deselectionne_Lignes_Guides_Du_Document(&none.drawing(), &err);
    EXPECT_EQ(err, 3054);
}

// The toggle answers whether the current fabric has guide lines to show: in the single
// active layer, or in an active and occupied layer.
TEST(DocumentLayers, ShowingGuideLinesAnswersWhetherThereAreAnyToShow)
{
    struct Row
    {
        char const* name;
        int layers;
        short lineLayer;
        double occupied;
        bool show;
    };
    // Layers: 0 the second of two active, 1 both active, 2 the first and third of three.
    auto marker = [](int layers) {
        if (layers == 0)
            return std::make_unique<MarkerFixture>(std::initializer_list<bool>{false, true}, short(2));
        if (layers == 1)
            return std::make_unique<MarkerFixture>(std::initializer_list<bool>{true, true}, short(2));
        return std::make_unique<MarkerFixture>(std::initializer_list<bool>{true, false, true}, short(2));
    };
    Row const rows[] = {
        {"single layer with a line", 0, 2, 0.0, true},
        {"single layer, line elsewhere", 0, 1, 0.0, false},
        {"two layers, occupied layer with a line", 1, 2, 5.0, true},
        {"two layers, empty layer with a line", 1, 2, 0.0, false},
        {"two layers, inactive layer with a line", 2, 2, 5.0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<MarkerFixture> const fixture = marker(row.layers);
        MarkerFixture& m = *fixture;
        CDbLineObject* line = m.guideLine(1, row.lineLayer, false, 3.0, true);
        CDbLineObject* elsewhere = m.guideLine(2, 1, true, 3.0, true);
        m.layer(1, row.lineLayer)->Longueur_Occupee = row.occupied;
        bool const shown = m.drawing().getShowGuidesLine();
        short err = -1;
        bool show = !row.show;
        m.drawing().Inverser_Etat_ShowHide_Lignes_Guides(&err, &show);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(show, row.show);
        EXPECT_NE(m.drawing().getShowGuidesLine(), shown);
        EXPECT_FALSE(line->Get_Selection());
        EXPECT_FALSE(elsewhere->Get_Selection());
    }
}

TEST(DocumentLayers, ShowingGuideLinesFailures)
{
    // Without a current fabric the flag stays.
    MarkerFixture m({true, true}, 1);
    m.drawing().Set_Tissu_Courant(0);
    short err = -1;
    bool show = true;
    m.drawing().Inverser_Etat_ShowHide_Lignes_Guides(&err, &show);
    EXPECT_EQ(err, 3015);
    EXPECT_TRUE(m.drawing().getShowGuidesLine());
    EXPECT_TRUE(show);

    // A fabric with another layer count: no answer.
    m.drawing().Set_Tissu_Courant(1);
    short removed = 0;
    m.fabric(1)->Layers->Retirer_De_Liste_Layers_Tissu(2, &removed);
    ASSERT_EQ(removed, 0);
    show = true;
    m.drawing().Inverser_Etat_ShowHide_Lignes_Guides(&err, &show);
    EXPECT_EQ(err, 3054);
    EXPECT_FALSE(show);

    MarkerFixture none({}, 1);
    none.drawing().Inverser_Etat_ShowHide_Lignes_Guides(&err, &show);
    EXPECT_EQ(err, 3054);
}

TEST(DocumentLayers, ProcessingRanksComeFromTheStoredRanksOfAnotherTable)
{
    MarkerFixture m({true, true, true});
    CDbLayerObjectTable ranks;
    for (short rank : {short(0), short(3), short(1)}) {
        ranks.append(new CDbLayerObject());
        ranks.last()->Rang_Stocke = rank;
    }
    short err = -1;
    m.drawing().Mettre_Rang_Traitement_Layers_Du_Document(ranks, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(m.drawing().Avoir_Layer(0)->Rang_Traitement, 0);
    EXPECT_EQ(m.drawing().Avoir_Layer(1)->Rang_Traitement, 3);
    EXPECT_EQ(m.drawing().Avoir_Layer(2)->Rang_Traitement, 1);
    short single = -1;
    EXPECT_FALSE(Document_Est_En_Mode_Mono_Layer_En_Mode_Traitement(m.drawing().getLayerObjectTable(), &single));

    delete ranks.takeLast();
    m.drawing().Mettre_Rang_Traitement_Layers_Du_Document(ranks, &err);
    EXPECT_EQ(err, 3054);
    ranks.clearContents();
    MarkerFixture none({}, 0);
    none.drawing().Mettre_Rang_Traitement_Layers_Du_Document(ranks, &err);
    EXPECT_EQ(err, 3054);
}

// Fabric by fabric; the first fabric that fails ends it, the ones before keep their removal.
TEST(DocumentLayers, ALayerIsRemovedFromEveryFabricUpToTheFirstFailure)
{
    MarkerFixture m({true, true}, 3);
    CDbLayerTissuObject* kept = m.layer(1, 2);
    short err = -1;
    Retirer_Un_Layer_Dans_Les_Layers_Tissus(&m.drawing(), 1, &err);
    EXPECT_EQ(err, 0);
    for (short f = 1; f <= 3; ++f)
        EXPECT_EQ(m.fabric(f)->Layers->size(), 1);
    EXPECT_EQ(m.layer(1, 1), kept);

    m.fabric(1)->Layers->Ajoute_Sur_Liste_Layers_Tissu();
    m.fabric(3)->Layers->Ajoute_Sur_Liste_Layers_Tissu();
    Retirer_Un_Layer_Dans_Les_Layers_Tissus(&m.drawing(), 2, &err);
    EXPECT_EQ(err, 3048);
    EXPECT_EQ(m.fabric(1)->Layers->size(), 1);
    EXPECT_EQ(m.fabric(2)->Layers->size(), 1);
    EXPECT_EQ(m.fabric(3)->Layers->size(), 2);

    Retirer_Un_Layer_Dans_Les_Layers_Tissus(nullptr, 1, &err);
    EXPECT_EQ(err, 3001);
}

// The end of the cut view checks a fabric's layer count before it frees anything of
// it; the fusion polygons and the selection of each layer are not cleared yet.
TEST(DocumentLayers, EndingTheCutViewNeedsOneLayerPerDocumentLayer)
{
    MarkerFixture m({true, true}, 2);
    short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1, 1}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10, 4);
    m.place(1, 1, piece, 1);
    CDbGrPolysObject* view = m.cutView(1, 1);
    m.fabric(1)->Layers->Ajoute_Sur_Liste_Layers_Tissu();
    short err = -1;
    Remettre_Les_Groupes_Courants_Dans_Les_Tissus(&m.drawing(), &err);
    EXPECT_EQ(err, 3054);
    EXPECT_EQ(m.layer(1, 1)->Groupes_Cut_View, view);

    Remettre_Les_Groupes_Courants_Dans_Les_Tissus(nullptr, &err);
    EXPECT_EQ(err, 3001);
    MarkerFixture none({}, 1);
    Remettre_Les_Groupes_Courants_Dans_Les_Tissus(&none.drawing(), &err);
    EXPECT_EQ(err, 3054);

    // One layer per document layer again: the cut view ends, its chain freed (the
    // polygons stay the placed groups'), the cursor back on the placed groups and the
    // layer's groups, texts and lines deselected.
    short removed = 0;
    m.fabric(1)->Layers->Retirer_De_Liste_Layers_Tissu(3, &removed);
    CDbGrPolysObject* placed = m.layer(1, 1)->Groupes_Places;
    placed->Set_Selection(true);
    CDbLineObject* line = m.guideLine(1, 1, true, 2.0, true);
    m.layer(1, 1)->Curseur = nullptr;
    Remettre_Les_Groupes_Courants_Dans_Les_Tissus(&m.drawing(), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(m.layer(1, 1)->Groupes_Cut_View, nullptr);
    EXPECT_EQ(m.layer(1, 1)->Curseur, placed);
    EXPECT_FALSE(placed->Get_Selection());
    EXPECT_FALSE(line->Get_Selection());
    EXPECT_NE(placed->Premier_Poly, nullptr);
}

// The cut view goes with its layer when the drawing frees its fabrics (the sanitizer
// reports a leak or a polygon freed twice).
TEST(DocumentLayers, TheCutViewDiesWithTheDrawing)
{
    MarkerFixture m({true, true}, 2);
    short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1, 1}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10, 4);
    for (short l = 1; l <= 2; ++l) {
        m.place(1, l, piece, 1);
        m.place(1, l, piece, 1, Placement{20, 0});
        m.cutView(1, l);
    }
}

TEST(DocumentLayers, BreakdownListOfAStyleForAFabric)
{
    MarkerFixture m({true}, 2);
    short const first = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}}}, {2, 1});
    short err = -1;
    CDbLayerGrandeursObjectTable* list = m.drawing().Trouver_Liste_Grandeurs_Layer(short(first - 1), 1, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->No_Tissu, 1);
    EXPECT_EQ(m.drawing().Trouver_Liste_Grandeurs_Layer(short(first - 1), 2, &err)->No_Tissu, 2);
    EXPECT_EQ(m.drawing().Trouver_Liste_Grandeurs_Layer(short(first - 1), 3, &err), nullptr);
}
