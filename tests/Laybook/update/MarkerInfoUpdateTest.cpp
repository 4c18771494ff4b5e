// A drawing brought in line with its edited marker information: styles, layers,
// quantities, fabrics and the placed groups that no longer fit them.

#include "Laybook/update/MarkerInfoUpdate.h"

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/NewTissusObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/PatternFileFixture.h"

#include <QMessageBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace KivSystem;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

CDbChemin2IndicesObjectTable pairs(std::vector<std::pair<short, short>> const& entries)
{
    CDbChemin2IndicesObjectTable table;
    for (auto const& e : entries)
        table.append(CDbDeuxIndicesObject{e.first, e.second});
    return table;
}

// The editable description of the drawing as the command builds it.
struct Description
{
    explicit Description(CDbMarkerDrawing& drawing)
    {
        CDbNewTissusObjectTableTable* f = nullptr;
        CDbNewStyleObjectTable* s = nullptr;
        short err = -1;
        drawing.Generer_des_Listes_New_Tissus_Et_New_Styles_Info(&f, &s, &err);
        EXPECT_EQ(err, 0);
        fabrics.reset(f);
        styles.reset(s);
    }
    std::unique_ptr<CDbNewTissusObjectTableTable> fabrics;
    std::unique_ptr<CDbNewStyleObjectTable> styles;
};

std::vector<CDbPolygone*> polygonsOf(CDbLayerTissuObject const* layer)
{
    std::vector<CDbPolygone*> out;
    for (CDbGrPolysObject* g = layer->Groupes_Places; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            out.push_back(p);
    }
    return out;
}

bool contains(std::vector<CDbPolygone*> const& list, CDbPolygone const* p)
{
    return std::find(list.begin(), list.end(), p) != list.end();
}

} // namespace

TEST(MarkerInfoStyles, AddedAndRemovedStylesKeepTheOthersInOrder)
{
    MarkerFixture m;
    for (QString const& name : {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")})
        m.addStyle(name, {{1, QStringLiteral("M"), {1}}});
    LaybookTest::orientations(m, 1, 1, 0, 1, {1});
    m.orientations(1);
    ASSERT_EQ(m.fabric(1)->Sens_Styles->Styles.size(), 3);
    CDbSensStyleObject* const firstOrientation = m.fabric(1)->Sens_Styles->Styles.at(0);
    CDbSensStyleObject* const thirdOrientation = m.fabric(1)->Sens_Styles->Styles.at(2);
    CDbStyleObject* const first = m.drawing().Avoir_Style(0);
    CDbStyleObject* const third = m.drawing().Avoir_Style(2);
    Description d(m.drawing());
    // New style 3 is a style of its own, with its own nest.
    CDbNewStyleObject* added = new CDbNewStyleObject(QStringLiteral("New"), 0, 0, 0, 0,
                                                     new t_Gradation(first->Gradation), 1, 1);
    added->Get_LGL(0)->No_Tissu = 1;
    delete d.styles->at(2);
    d.styles->at(2) = added;
    CDbChemin2IndicesObjectTable const styles = pairs({{1, 1}, {2, 0}, {3, 2}, {0, 3}});

    short err = -1;
    Ajuster_La_Liste_Styles_Document(&m.drawing(), d.styles.get(), styles, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(m.drawing().Get_Styles()->size(), 3);
    EXPECT_EQ(m.drawing().Avoir_Style(0), first);
    EXPECT_EQ(m.drawing().Avoir_Style(1), third);
    EXPECT_EQ(m.drawing().Avoir_Style(2)->Nom_Fichier_Original_Link_Info(), QStringLiteral("New"));

    Nettoyer_Tissus_Sens_Styles_Elimines(&m.drawing(), styles, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(m.fabric(1)->Sens_Styles->Styles.size(), 3);
    EXPECT_EQ(m.fabric(1)->Sens_Styles->Styles.at(0), firstOrientation);
    // Old style 3 is style 2 and keeps its orientations; the added style's entry is new.
    EXPECT_EQ(m.fabric(1)->Sens_Styles->Styles.at(1), thirdOrientation);
    EXPECT_NE(m.fabric(1)->Sens_Styles->Styles.at(2), nullptr);
    EXPECT_NE(m.fabric(1)->Sens_Styles->Styles.at(2), thirdOrientation);

    // A second addition the style table did not take: one entry too many.
    Nettoyer_Tissus_Sens_Styles_Elimines(&m.drawing(), pairs({{1, 1}, {2, 2}, {3, 3}, {0, 4}}), &err);
    EXPECT_EQ(err, -3030);
    EXPECT_EQ(static_cast<unsigned short>(err), 0xF42Au);

    // A pair naming a description the table lacks.
    EXPECT_THROW(Ajuster_La_Liste_Styles_Document(&m.drawing(), d.styles.get(), pairs({{0, 9}}), &err),
                 std::out_of_range);
}

TEST(MarkerInfoLayers, RemovedLayersLeaveAndAddedOnesAreAppendedEverywhere)
{
    struct Row
    {
        char const* name;
        std::vector<std::pair<short, short>> pairs;
        std::vector<short> quantities;
    } const rows[] = {
        {"layer 2 removed, two added", {{1, 1}, {2, 0}, {0, 2}, {0, 3}}, {7, 0, 0}},
        {"layer 1 removed by its new number", {{1, 0}, {2, 1}}, {9}},
        {"permuted numbers, nothing removed: nothing moves", {{1, 2}, {2, 1}}, {7, 9}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m({true, true});
        short const s = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {7, 9}}});
        CDbPieceObject* piece = m.addPiece(1, s, 10.0, 4.0);
        m.cutDown(piece, 5.0, 4.0, 5.0, 4.0);
        LaybookTest::orientations(m, 1, 1, 0, 1, {1});
        LaybookTest::orientations(m, 1, 1, 0, 2, {0});
        CDbLayerTissuObject* const keptLayer = m.layer(1, 1);
        CDbChemin2IndicesObjectTable const layers = pairs(row.pairs);
        CDbTissusObjectTable& fabrics = m.drawing().getTissusTable();

        short err = -1;
        Ajuster_Layers_Dans_Les_Styles(2, layers, m.drawing().Get_Styles());
        Ajuster_Layers_Dans_Les_Layers_Tissus(2, layers, fabrics, &err);
        EXPECT_EQ(err, 0);
        Ajuster_Layers_Dans_Les_Piece_Grandeur(2, layers, fabrics, &err);
        EXPECT_EQ(err, 0);
        Ajuster_Layers_Dans_Le_Sens_Tissu(2, layers, fabrics, &err);
        EXPECT_EQ(err, 0);

        short const count = static_cast<short>(row.quantities.size());
        CDbStyleObject* style = m.drawing().Avoir_Style(0);
        ASSERT_EQ(style->Get_Nb_Layers_L_BreakDowns(0, 0), count);
        for (short l = 0; l < count; ++l)
            EXPECT_EQ(style->Get_Qte_BreakDown_Grandeur_Layer(0, 0, l), row.quantities[l]);
        EXPECT_EQ(Nombre_Layers_Tissu(*m.fabric(1)), count);
        if (row.quantities.front() == 7) {
            EXPECT_EQ(m.layer(1, 1), keptLayer);
        }
        for (CDbPieceObject* p : {piece, piece->Get_Piece_CutDown_Un(), piece->Get_Piece_CutDown_Deux()})
            EXPECT_EQ(p->Get_Piece_Grandeur(1)->Bundles->Get_Nb_Layers(), count);
        CDbSensGrandeurObject* sizeOrientations = m.fabric(1)->Sens_Styles->Styles.at(0)->Grandeurs.at(0);
        ASSERT_EQ(sizeOrientations->Layers.size(), count);
        // The first kept layer keeps its garments' orientations.
        ASSERT_NE(sizeOrientations->Layers.at(0), nullptr);
        EXPECT_EQ(sizeOrientations->Layers.at(0)->Valeurs.front(), row.quantities.front() == 7 ? 1 : 0);
    }

    MarkerFixture m({true, true});
    short err = 0;
    // More old layers than pairs.
    EXPECT_THROW(Ajuster_Layers_Dans_Les_Layers_Tissus(3, pairs({{1, 1}}), m.drawing().getTissusTable(), &err),
                 std::out_of_range);
}

namespace {

// One style of sizes 1 ("S") and 2 ("M"), 3 garments of size 1 and none of size 2 in
// layer 1, a single piece cut once per garment, placed on layer 1.
class MarkerInfoQuantities : public ::testing::Test
{
protected:
    MarkerInfoQuantities()
    {
        style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("S"), {3}}, {2, QStringLiteral("M"), {0}}});
        piece = m.addPiece(1, style, 10.0, 4.0);
        other = m.addPiece(1, style, 3.0, 3.0);
    }

    CDbPolygone* placed(short bundle, double x, short size = 1)
    {
        Placement at{x, 0.0};
        at.bundle = bundle;
        return m.place(1, 1, piece, size, at)->Premier_Poly;
    }

    void apply(short expected = 0)
    {
        short err = -1;
        Ajuster_Les_Nouvelles_Listes_Grandeurs_Layer(&m.drawing(), 1, d->styles.get(), &err, &decreased);
        EXPECT_EQ(err, expected);
    }

    void order(short size, short quantity)
    {
        d.reset(new Description(m.drawing()));
        d->styles->at(0)->Get_LGL(0)->Set_Qte_BreakDown_Grandeur_Layer(size, 0, quantity);
    }

    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    CDbPieceObject* other = nullptr;
    std::unique_ptr<Description> d;
    bool decreased = false;
};

} // namespace

TEST_F(MarkerInfoQuantities, ALoweredQuantityReturnsThePolygonsBeyondIt)
{
    CDbPolygone* a = placed('A', 0.0);
    CDbPolygone* b = placed('B', 20.0);
    CDbPolygone* none = placed(0, 40.0);
    // A fused group holding garment A and garment C: it is split, and loses its fusion.
    CDbGrPolysObject* mixed = m.placeGroup(1, 1, {Chosen{piece, 1, Placement{60.0, 0.0}},
                                                  Chosen{piece, 1, Placement{80.0, 0.0}}});
    mixed->Premier_Poly->Bundle_Lettre = 'A';
    CDbPolygone* c = mixed->Premier_Poly->Poly_Suivant;
    c->Bundle_Lettre = 'C';
    short err = -1;
    mixed->Fusion_GrPolys(true, 0, true, 1.0, 0.0, 0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    // Another piece of the style loses its garment B too.
    CDbPolygone* otherPiece = m.place(1, 1, other, 1, Placement{0.0, 20.0})->Premier_Poly;
    otherPiece->Bundle_Lettre = 'A';
    CDbPolygone* otherBeyond = m.place(1, 1, other, 1, Placement{20.0, 20.0})->Premier_Poly;
    otherBeyond->Bundle_Lettre = 'B';
    // Everything ordered is placed.
    piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 0);

    order(0, 1);
    apply();
    EXPECT_TRUE(decreased);
    EXPECT_EQ(m.drawing().Avoir_Style(0)->Get_Qte_BreakDown_Grandeur_Layer(0, 0, 0), 1);
    std::vector<CDbPolygone*> const left = polygonsOf(m.layer(1, 1));
    EXPECT_TRUE(contains(left, a));
    EXPECT_TRUE(contains(left, mixed->Premier_Poly));
    EXPECT_TRUE(contains(left, otherPiece));
    EXPECT_FALSE(contains(left, b));
    EXPECT_FALSE(contains(left, none));
    EXPECT_FALSE(contains(left, c));
    EXPECT_FALSE(contains(left, otherBeyond));
    EXPECT_EQ(left.size(), 3u);
    EXPECT_EQ(mixed->Premier_Poly->Poly_Suivant, nullptr);
    EXPECT_EQ(mixed->Contours_Fusion, nullptr);
    EXPECT_EQ(mixed->Blocking.Sorte, 0);
    EXPECT_TRUE(mixed->Blocking.Uniforme);
    EXPECT_EQ(mixed->Blocking.Marge_1, 0.0);
    // The rectangle of what is left: one 10 x 4 polygon.
    Rect_Reel const r = mixed->Get_Rect_Englobant_Polys();
    EXPECT_NEAR(r.Droite - r.Gauche, 10.0, 0.001);
    // Taken off by the new order, given back by the three returned.
    EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 1);
    EXPECT_EQ(other->Get_Qte_Piece_Grandeur_Layer(1, true, 1), -1);
    EXPECT_EQ(m.drawing().Get_Tissu_Courant(), 1);
}

TEST_F(MarkerInfoQuantities, ARaisedQuantityFromNoneResetsTheDisplayedSizes)
{
    CDbPolygone* p = placed('A', 0.0);
    p->Index_Grandeur_Display = 4;
    order(1, 2);
    apply();
    EXPECT_FALSE(decreased);
    EXPECT_EQ(p->Index_Grandeur_Display, 0);
    EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(2, true, 1), 2);
    EXPECT_EQ(polygonsOf(m.layer(1, 1)).size(), 1u);
}

TEST_F(MarkerInfoQuantities, TheNewStyleTableMustCoverEveryStyle)
{
    order(0, 1);
    delete d->styles->back();
    d->styles->pop_back();
    short err = 0;
    EXPECT_THROW(Ajuster_Les_Nouvelles_Listes_Grandeurs_Layer(&m.drawing(), 1, d->styles.get(), &err, &decreased),
                 std::out_of_range);
    EXPECT_THROW(Selection_Groupes_Invalides(&m.drawing(), nullptr, 1, 1, 1, 1, &err), AssertionError);
}

TEST(MarkerInfoCutDown, ANegativeSizeUndoesItsCutDownGarmentByGarment)
{
    struct Row
    {
        char const* name;
        short pairCount;
        short newQuantity;
        short pairLeft;
        bool listLeft;
        short error;
    } const rows[] = {
        {"one garment undone: the pair leaves and its polygons go back", 1, 0, 0, false, 0},
        {"two garments undone, one by one", 3, 1, 1, true, 0},
        {"nothing negative: nothing undone", 1, 2, 1, true, 0},
        {"only a pair without a second size takes it: 3007", 0, 0, 0, false, 3007},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m;
        short const s = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("S"), {3}}, {2, QStringLiteral("M"), {3}}});
        CDbPieceObject* piece = m.addPiece(1, s, 10.0, 4.0);
        CDbGrandeurCutDownDisplayObject pair;
        pair.Premiere_Grandeur = 1;
        pair.Seconde_Grandeur = 2;
        short err = -1;
        piece->Get_Liste_De_Grandeurs_Piece().Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(1, pair, &err);
        ASSERT_EQ(err, 0);
        ASSERT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 3);
        // The combined size is placed with the outline of its first size.
        CDbPieceGrandeurObject* const combinedSize = piece->Get_Piece_Grandeur(3);
        ASSERT_EQ(combinedSize->Contour, nullptr);
        Dupliquer_Liste_Vect(piece->Get_Piece_Grandeur(1)->Contour, &combinedSize->Contour);
        combinedSize->Rect_Englobant = piece->Get_Piece_Grandeur(1)->Rect_Englobant;
        if (row.pairCount > 0)
            m.cutDownPair(1, 1, 1, 2, s, row.pairCount);
        else
            m.cutDownPair(1, 1, 1, CDbPieceObject::Valeur_Initiale_Grandeur_CD(), s, 1);
        for (short size = 1; size <= 3; ++size)
            piece->Set_Qte_Piece_Grandeur_Layer(size, true, 1, 0);
        CDbPolygone* combined = m.place(1, 1, piece, 3, Placement{0.0, 0.0})->Premier_Poly;
        m.drawing().Avoir_Style(0)->Set_Qte_BreakDown_Grandeur_Layer(0, 0, 0, row.newQuantity);

        Eliminer_Les_Grandeurs_Cut_Down_Negatif(&m.drawing(), &err);
        EXPECT_EQ(err, row.error);
        if (row.error != 0)
            continue;
        short const undone = static_cast<short>(row.pairCount - row.pairLeft);
        CDbDisplayGrandCutDownLayerObjectTable const* list = m.layer(1, 1)->Display_Cut_Down;
        EXPECT_EQ(list != nullptr, row.listLeft);
        if (list != nullptr) {
            EXPECT_EQ(list->at(0).Quantite, row.pairLeft);
        }
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), undone);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(2, true, 1), undone);
        std::vector<CDbPolygone*> const left = polygonsOf(m.layer(1, 1));
        // Returned, never destroyed: the combined size counts its polygon back.
        EXPECT_EQ(contains(left, combined), row.pairLeft > 0);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(3, true, 1),
                  static_cast<short>(-undone + (row.pairLeft > 0 ? 0 : 1)));
    }
}

TEST(MarkerInfoFabrics, NarrowedLayersReturnTheGroupsOutside)
{
    struct Row
    {
        char const* name;
        double width;
        bool outsideStays;
    } const rows[] = {
        {"narrower", 50.0, false},
        {"wider", 150.0, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m({true}, 2);
        m.fabric(1)->setTissusName(QStringLiteral("Cotton"));
        m.fabric(2)->setTissusName(QStringLiteral("Silk"));
        short const s = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("S"), {3}}}, {1, 2});
        CDbPieceObject* piece = m.addPiece(1, s, 10.0, 4.0);
        for (short f : {1, 2}) {
            m.fabric(f)->Set_Largeur_Layer_Tissu(1, 100.0);
            m.fabric(f)->Code_Largeur = 100.0;
        }
        CDbPolygone* inside = m.place(1, 1, piece, 1, Placement{0.0, 10.0})->Premier_Poly;
        CDbPolygone* outside = m.place(1, 1, piece, 1, Placement{0.0, 70.0})->Premier_Poly;
        m.drawing().Set_Tissu_Courant(2);
        Description d(m.drawing());
        CDbNewTissusObject* cotton = d.fabrics->at(0)->at(0);
        ASSERT_EQ(cotton->Nom, QStringLiteral("Cotton"));
        cotton->Description = QStringLiteral("Twill");
        cotton->Set_Largeur_Layer_New_Tissu(1, row.width);
        cotton->Largeur = static_cast<float>(row.width);

        short err = -1;
        Ajuster_Pieces_Places_Dans_Les_Tissus(&m.drawing(), 1, d.fabrics.get(), &err);
        EXPECT_EQ(err, 0);
        std::vector<CDbPolygone*> const left = polygonsOf(m.layer(1, 1));
        EXPECT_TRUE(contains(left, inside));
        EXPECT_EQ(contains(left, outside), row.outsideStays);
        EXPECT_EQ(m.fabric(1)->Get_Nom(), QStringLiteral("Cotton"));
        EXPECT_EQ(m.fabric(1)->Get_Description(), QStringLiteral("Twill"));
        EXPECT_EQ(m.fabric(1)->Get_Largeur_Layer_Tissu(1), row.width);
        EXPECT_EQ(m.fabric(1)->Code_Largeur, row.width);
        EXPECT_EQ(m.fabric(2)->Get_Largeur_Layer_Tissu(1), 100.0);
        EXPECT_EQ(m.drawing().Get_Tissu_Courant(), 2);
    }
}

TEST(MarkerInfoFabrics, TheCurrentFabricStaysInTheTable)
{
    struct Row
    {
        char const* name;
        short removed;
        short current;
        short after;
    } const rows[] = {
        {"the last of three while it is current", 3, 3, 2},
        {"the first while 2 is current", 1, 2, 2},
        // Counted down from the removed number, a current number past the table would stay.
        {"the first while 3 is current", 1, 3, 2},
        {"the second while 1 is current", 2, 1, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m({true}, 3);
        CDbTissusObject* const kept = m.fabric(row.removed == 1 ? 2 : 1);
        m.drawing().Set_Tissu_Courant(row.current);
        short err = -1;
        Retirer_Et_Detruire_T(&m.drawing(), m.fabric(row.removed), row.removed, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(m.drawing().Get_Nb_Tissus(), 2);
        EXPECT_EQ(m.drawing().Get_Tissu_Courant(), row.after);
        EXPECT_TRUE(m.drawing().getTissusTable().contains(kept));
    }
    MarkerFixture m({true}, 1);
    short err = -1;
    Retirer_Et_Detruire_T(&m.drawing(), m.fabric(1), 1, &err);
    EXPECT_EQ(m.drawing().Get_Tissu_Courant(), 1);
    EXPECT_EQ(m.drawing().Get_Nb_Tissus(), 0);
    Retirer_Et_Detruire_T(&m.drawing(), nullptr, 1, &err);
    EXPECT_EQ(err, 3015);
}

TEST(MarkerInfoDescription, APlainDrawingSharesOneDescriptionPerFabric)
{
    MarkerFixture m({true, true}, 2);
    m.fabric(1)->setTissusName(QStringLiteral("Cotton"));
    m.fabric(1)->setTissusDescription(QStringLiteral("Plain"));
    m.fabric(2)->setTissusName(QStringLiteral("Silk"));
    m.fabric(1)->Set_Largeur_Layer_Tissu(1, 120.0);
    m.fabric(1)->Set_Largeur_Layer_Tissu(2, 140.0);
    m.fabric(1)->Code_Largeur = -1.0;
    m.addStyle(QStringLiteral("S1"), {{1, QStringLiteral("S"), {1, 2}}}, {1});
    m.addStyle(QStringLiteral("S2"), {{1, QStringLiteral("S"), {3, 4}}}, {2, 1});
    Description d(m.drawing());
    ASSERT_EQ(d.styles->size(), 2u);
    EXPECT_EQ(d.styles->at(1)->Get_LGL(0)->Get_Qte_BreakDown_Grandeur_Layer(0, 1), 4);
    ASSERT_EQ(d.fabrics->size(), 2);
    ASSERT_EQ(d.fabrics->at(0)->size(), 1);
    ASSERT_EQ(d.fabrics->at(1)->size(), 2);
    CDbNewTissusObject* cotton = d.fabrics->at(0)->at(0);
    EXPECT_EQ(d.fabrics->at(1)->at(1), cotton);
    EXPECT_EQ(d.fabrics->at(1)->at(0)->Nom, QStringLiteral("Silk"));
    EXPECT_EQ(cotton->Description, QStringLiteral("Plain"));
    EXPECT_EQ(cotton->Largeur, -1.0f);
    EXPECT_EQ(cotton->Get_Largeur_Layer_New_Tissu(2), 140.0);
}

TEST(MarkerInfoDescription, AHybridDrawingDescribesItsFabricsOnceByName)
{
    MarkerFixture m({true}, 3);
    m.fabric(1)->setTissusName(QStringLiteral("Cotton"));
    m.fabric(2)->setTissusName(QStringLiteral("Silk"));
    m.fabric(3)->setTissusName(QStringLiteral("cotton"));
    Description d(m.drawing());
    EXPECT_TRUE(d.styles->empty());
    ASSERT_EQ(d.fabrics->size(), 1);
    ASSERT_EQ(d.fabrics->at(0)->size(), 3);
    EXPECT_EQ(d.fabrics->at(0)->at(2), d.fabrics->at(0)->at(0));
    EXPECT_NE(d.fabrics->at(0)->at(1), d.fabrics->at(0)->at(0));
}

TEST(MarkerInfoStyles, AnAddedStylesPiecesMoveTheLaterPositionsUp)
{
    QStringList notices;
    setModalHook([&notices](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        notices << (box != nullptr ? box->text() : QStringLiteral("<dialog>"));
        return int(QMessageBox::Ok);
    });
    struct Unhook
    {
        ~Unhook() { setModalHook(ModalHook()); }
    } unhook;

    MarkerFixture m;
    m.fabric(1)->setTissusName(QStringLiteral("Cotton"));
    short const s = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("S"), {1}}});
    CDbPieceObject* big = m.addPiece(1, s, 20.0, 20.0);
    CDbPieceObject* small = m.addPiece(1, s, 2.0, 2.0);
    CDbPolygone* bigPoly = m.place(1, 1, big, 1)->Premier_Poly;
    CDbPolygone* part = LaybookTest::attachSecondPart(m, 1, bigPoly, small, 1);
    CDbPolygone* smallPoly = m.place(1, 1, small, 1, Placement{30.0, 0.0})->Premier_Poly;
    CDbLiensPiecesTableObject* links = m.links(1, s, {MarkerFixture::link(1, 1, 2, 1)});
    ASSERT_EQ(smallPoly->Index_Piece, 2);

    // A pattern file of one 10 x 5 piece cut from the same fabric: it goes between them.
    LaybookTest::PatternFileBuilder files;
    LaybookTest::PatternFileSpec spec;
    spec.pieces = {{10, 5, false, QStringLiteral("Cotton")}};
    LaybookTest::PatternFile const file = files.write(QStringLiteral("added.kiv"), spec);
    Description d(m.drawing());
    d.styles->push_back(new CDbNewStyleObject(file.path, -3, LaybookTest::governingVersion(spec), 0,
                                              long(file.groupCountOffset), new t_Gradation(&spec.nest), 1, 1));
    CDbChemin2IndicesObjectTable const styles = pairs({{1, 1}, {0, 2}});
    short err = -1;
    Ajuster_La_Liste_Styles_Document(&m.drawing(), d.styles.get(), styles, &err);
    ASSERT_EQ(err, 0);
    m.drawing().Avoir_Style(1)->Set_Index_Tissu_L_BreakDowns(0, 1);

    Ajouter_Les_Pieces_New_Styles(&m.drawing(), d.styles.get(), styles);
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(m.fabric(1)->Compte_Nb_De_Pieces_Du_Tissus(), 3);
    short code = 0;
    EXPECT_EQ(m.fabric(1)->Trouve_Piece_Selon_Index(2, &code)->Get_No_Style_Piece(), 2);
    EXPECT_EQ(bigPoly->Index_Piece, 1);
    EXPECT_EQ(part->Index_Piece, 3);
    EXPECT_EQ(smallPoly->Index_Piece, 3);
    ASSERT_EQ(links->Liens->size(), 1);
    EXPECT_EQ(links->Liens->at(0).Piece_1, 1);
    EXPECT_EQ(links->Liens->at(0).Piece_2, 3);
}
