// The notch conversion of placed pieces whose piece carries a notch: the restore of a
// polygon from its piece before a conversion, or instead of one, fusion contours built
// again, every layer of a fabric, and folded pieces: an unfold ends by converting the
// notches of the selected groups again on the whole outline, a blocking of a folded
// piece unfolds and folds it again around that conversion, and the conversion of a
// folded polygon goes through an unfold and a fold; a layer conversion that fails
// gives every group back, and the split parts a selection's conversion takes off
// shorten the layer.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/NotchConvertCommand.h"
#include "Laybook/commands/NotchConvertCommand_p.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/pattern/notches/Notch.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/Laybook/NotchTables.h"
#include "tests/support/Throws.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

// How many points of a level lie at a height, within 1e-6.
int pointsAtHeight(CDbVecteursObjectTable const* list, double y)
{
    int n = 0;
    for (short i = 0; i < list->Get_Nb_Points(); ++i)
        n += std::abs((*list)[i].y - y) < 1e-6 ? 1 : 0;
    return n;
}

double lowest(CDbVecteursObjectTable const* list)
{
    double y = std::numeric_limits<double>::max();
    for (short i = 0; i < list->Get_Nb_Points(); ++i)
        y = std::min(y, (*list)[i].y);
    return y;
}

// A 10 x 4 piece with a notch in the middle of its lower edge, pointing in, on a fabric
// whose table turns every notch into a V 0.5 deep and 0.4 wide.
CDbPieceObject* notchedPiece(MarkerFixture& m)
{
    short const style = m.addStyle("S", {{1, "M", std::vector<short>(std::size_t(m.layerCount()), short(1))}});
    CDbPieceObject* piece = m.addPiece(1, style, 10, 4);
    CDbMarkPointObject notch;
    notch.x = 5;
    notch.y = 0;
    notch.Caracteristique = 2;
    notch.Direction_Notch_Y = 1.0f;
    if (!Inserer_Vecteur_Sur_Contour(piece->Get_Piece_Grandeur(1)->Contour, nullptr, notch, 0))
        throw std::runtime_error("test: no notch on the piece");
    m.fabric(1)->Set_Liste_Notches_Converties(notchTableOf(userNotch(1, 0.5f, 0.4f)));
    return piece;
}

int notchesOn(CDbVecteursObjectTable const* list)
{
    int n = 0;
    for (short i = 0; i < list->Get_Nb_Points(); ++i)
        n += (*list)[i].Est_Une_Notch_Orientee() ? 1 : 0;
    return n;
}

class NotchedPiece : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            warnings << (box ? box->text() : QStringLiteral("<not a message box>"));
            return int(QMessageBox::Ok);
        });
        foldedFabric(m, 1, 1);
        piece = notchedPiece(m);
    }
    void TearDown() override { setModalHook(ModalHook()); }

    CDbGrPolysObject* placeAt(double x, bool selected)
    {
        Placement at;
        at.x = x;
        at.y = 30;
        at.selected = selected;
        return m.place(1, 1, piece, 1, at);
    }

    void fold(CDbGrPolysObject* group)
    {
        short err = -1;
        DbGroupeUtility::Plier_poly(&m.drawing(), m.fabric(1), 1, group, group->Premier_Poly, false, &err);
        if (err != 0 || !group->Premier_Poly->Sur_Pli)
            throw std::runtime_error("test: the piece did not fold");
    }

    MarkerFixture m;
    CDbPieceObject* piece = nullptr;
    QStringList warnings;
};

} // namespace

// The folded polygon of a selected group, its notches all converted: the unfold gives
// the whole outline back from the piece and converts its notch again; the group after
// it, not selected, is left.
TEST_F(NotchedPiece, UnfoldConvertsTheSelectedGroupsNotchesAgain)
{
    CDbGrPolysObject* group = placeAt(20, true);
    CDbPolygone* p = group->Premier_Poly;
    fold(group);
    p->Etat_Conversion_Notch = 2;
    CDbPolygone* other = placeAt(50, false)->Premier_Poly;
    other->Etat_Conversion_Notch = 2;
    short const plain = other->Liste_Vect_Contour[0]->Get_Nb_Points();
    ASSERT_EQ(plain, 6);

    short err = -1;
    DbGroupeUtility::Deplier_poly(&m.drawing(), m.fabric(1), 1, group, p, &err);
    ASSERT_EQ(err, 0);
    EXPECT_FALSE(p->Sur_Pli);
    EXPECT_EQ(p->Index_Transfo, 0);
    CDbVecteursObjectTable const* outline = p->Liste_Vect_Contour[0];
    EXPECT_EQ(outline->Get_Nb_Points(), plain + 2);
    // The apex lies half a unit inside the lower edge.
    EXPECT_EQ(pointsAtHeight(outline, lowest(outline) + 0.5), 1);
    EXPECT_EQ(p->Etat_Conversion_Notch, 2);
    EXPECT_EQ(other->Liste_Vect_Contour[0]->Get_Nb_Points(), plain);
}

TEST_F(NotchedPiece, FoldedPiecesUnfoldWithTheirLevels)
{
    struct Row
    {
        char const* name;
        bool blocked;
        bool cutDown;
        // Selected, the group's notches are converted again from its piece.
        bool selected;
        short top;
        int kind;
    };
    for (Row const& row :
         {Row{"plain", false, false, true, 0, 0}, Row{"blocked, then folded", true, false, true, 1, 1},
          Row{"cut down, then folded", false, true, true, 1, 2}}) {
        SCOPED_TRACE(row.name);
        CDbGrPolysObject* group = placeAt(20, row.selected);
        CDbPolygone* p = group->Premier_Poly;
        short err = 0;
        if (row.blocked) {
            p->Blocking.Uniforme = true;
            p->Blocking.Marge_1 = 1.0;
            p->Refaire_le_Blocking(&err);
            ASSERT_EQ(err, 0);
        }
        if (row.cutDown) {
            Placement at;
            at.x = 30;
            at.y = 30;
            std::unique_ptr<CDbPolygone> second = m.polygonOf(1, Chosen{piece, 1, at});
            bool beyond = false;
            m.fabric(1)->Cut_Down_Polys(1, p, second.get(), 0, 0.0, 0, 0.0, &beyond, &err, nullptr);
            ASSERT_EQ(err, 0);
            second.release();
        }
        fold(group);
        ASSERT_EQ(p->Index_Transfo, row.top + 1);
        err = -1;
        DbGroupeUtility::Deplier_poly(&m.drawing(), m.fabric(1), 1, group, p, &err);
        ASSERT_EQ(err, 0);
        EXPECT_FALSE(p->Sur_Pli);
        EXPECT_FALSE(group->Plie);
        ASSERT_EQ(p->Index_Transfo, row.top);
        EXPECT_EQ(p->Sorte_liste_vect_poly[row.top], row.kind);
        if (row.cutDown) {
            ASSERT_NE(p->Poly_Cut_Down, nullptr);
            EXPECT_FALSE(p->Poly_Cut_Down->Sur_Pli);
        }
        // The whole outline, 4 high.
        Rect_Reel const r = p->Rect_Englobant;
        EXPECT_GE(r.Haut - r.Bas, 4.0 - 1e-6);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QStringLiteral(" | ")).toStdString();
}

// Blocking a folded piece unfolds it, blocks the whole piece and folds it back; a
// blocking that fails still folds it back on the edge it lay on.
TEST_F(NotchedPiece, BlockingAFoldedPieceFoldsItBack)
{
    struct Row
    {
        char const* name;
        double margin;
        bool blocked;
    };
    for (Row const& row : {Row{"blocked", 1.0, true}, Row{"refused", std::numeric_limits<double>::infinity(), false}}) {
        SCOPED_TRACE(row.name);
        CDbGrPolysObject* group = placeAt(20, true);
        CDbPolygone* p = group->Premier_Poly;
        fold(group);
        double const bottom = p->Rect_Englobant.Bas;
        short err = -1;
        group->Blocking_GrPolys(&m.drawing(), m.fabric(1), 1, false, 0, true, row.margin, 0.0, 0.0, 0.0, &err);
        // A refused blocking reports the overlap marking's code.
        EXPECT_EQ(err, 0);
        EXPECT_TRUE(p->Sur_Pli);
        EXPECT_TRUE(group->Plie);
        EXPECT_EQ(p->Blocking.Un_Blocking_Existe(), row.blocked);
        ASSERT_EQ(p->Index_Transfo, row.blocked ? 2 : 1);
        EXPECT_EQ(p->Sorte_liste_vect_poly[1], 3);
        if (row.blocked) {
            EXPECT_EQ(p->Sorte_liste_vect_poly[2], 1);
        }
        EXPECT_NEAR(lowest(p->Liste_Vect_Contour[1]), bottom, 1e-4);
    }
}

// The conversion of all the notches of a folded polygon, and the restore of its piece,
// go through an unfold and a fold: the polygon ends folded on its edge.
TEST_F(NotchedPiece, ConversionOfAFoldedPolygonFoldsItAgain)
{
    for (bool restoreFirst : {false, true}) {
        SCOPED_TRACE(restoreFirst);
        CDbGrPolysObject* group = placeAt(20, false);
        CDbPolygone* p = group->Premier_Poly;
        fold(group);
        double const bottom = p->Rect_Englobant.Bas;
        t_Notch_Table_Conversion const table = m.fabric(1)->Avoir_Table_Conversion();
        if (restoreFirst)
            NotchConvertCommand::Convert_Replace_Notches_Polygone(&m.drawing(), m.fabric(1), 1, table, group,
                                                                  e_Crans_Tous, e_Conversion_Convertir, p);
        else
            Convertir_Polygone(&m.drawing(), m.fabric(1), 1, table, group, e_Crans_Tous, e_Conversion_Convertir, p);
        EXPECT_TRUE(p->Sur_Pli);
        EXPECT_EQ(p->Etat_Conversion_Notch, 2);
        EXPECT_EQ(p->Sorte_liste_vect_poly[p->Index_Transfo], 3);
        EXPECT_NEAR(p->Rect_Englobant.Bas, bottom, 1e-4);
        // The outline under the fold carries the V.
        EXPECT_EQ(p->Liste_Vect_Contour[0]->Get_Nb_Points(), 8);
    }
}

// Type 2 takes every conversion off; type 1 converts again only the polygons whose
// notches were all converted, but restores the others too, so they lose their shapes.
TEST_F(NotchedPiece, RestoreBeforeTheConversion)
{
    struct Row
    {
        char const* name;
        e_Type_Conversion_Cran kind;
        e_Crans_Selectionnes selection;
        int stateBefore;
        short points;
        int stateAfter;
    };
    std::vector<Row> const rows = {
        {"convert", e_Conversion_Convertir, e_Crans_Tous, 2, 8, 2},
        {"convert again, all converted", e_Conversion_Reconvertir, e_Crans_Tous, 2, 8, 2},
        {"convert again, some converted", e_Conversion_Reconvertir, e_Crans_Tous, 1, 6, 1},
        {"take off", e_Conversion_Retirer, e_Crans_Tous, 2, 6, 0},
        {"take off, marked notches", e_Conversion_Retirer, e_Crans_A_Convertir, 1, 6, 0},
        // Marked notches only: nothing restored, and the V stays.
        {"marked notches", e_Conversion_Convertir, e_Crans_A_Convertir, 2, 8, 2},
    };
    t_Notch_Table_Conversion const table = m.fabric(1)->Avoir_Table_Conversion();
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbGrPolysObject* group = placeAt(20, false);
        CDbPolygone* p = group->Premier_Poly;
        NotchConvertCommand::Convert_Notches_Polygone(p, e_Crans_Tous, table);
        ASSERT_EQ(p->Liste_Vect_Contour[0]->Get_Nb_Points(), 8);
        p->Etat_Conversion_Notch = row.stateBefore;
        NotchConvertCommand::Convert_Replace_Notches_Polygone(&m.drawing(), m.fabric(1), 1, table, group, row.selection,
                                                              row.kind, p);
        EXPECT_EQ(p->Liste_Vect_Contour[0]->Get_Nb_Points(), row.points);
        EXPECT_EQ(notchesOn(p->Liste_Vect_Contour[0]), row.points == 6 ? 1 : 0);
        EXPECT_EQ(p->Etat_Conversion_Notch, row.stateAfter);
    }
    // A polygon whose piece is gone cannot be restored.
    CDbGrPolysObject* group = placeAt(20, false);
    group->Premier_Poly->Index_Piece = 99;
    KivTest::expectThrow<FatalError>(
        [&] {
            NotchConvertCommand::Convert_Replace_Notches_Polygone(
                &m.drawing(), m.fabric(1), 1, table, group, e_Crans_Tous, e_Conversion_Retirer, group->Premier_Poly);
        },
        "Unexpected error.");
}

// The fusion contours of a group are built again from the group's stored settings and
// converted; taking the conversions off builds them again with their notches.
TEST_F(NotchedPiece, FusionContoursAreBuiltAgain)
{
    CDbGrPolysObject* group = placeAt(20, false);
    short err = -1;
    group->Fusion_GrPolys(true, 0, true, 1.0, 0.0, 0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(group->Contours_Fusion, nullptr);
    ASSERT_EQ(notchesOn(group->Contours_Fusion->Liste_Vect_Contour[0]), 1);
    t_Notch_Table_Conversion const table = m.fabric(1)->Avoir_Table_Conversion();
    NotchConvertCommand::Convert_Notches_Groupe(&m.drawing(), m.fabric(1), 1, table, group, e_Conversion_Convertir,
                                                e_Appliquer_Layer);
    ASSERT_NE(group->Contours_Fusion, nullptr);
    EXPECT_EQ(notchesOn(group->Contours_Fusion->Liste_Vect_Contour[0]), 0);
    EXPECT_EQ(notchesOn(group->Premier_Poly->Liste_Vect_Contour[0]), 0);
    NotchConvertCommand::Convert_Notches_Groupe(&m.drawing(), m.fabric(1), 1, table, group, e_Conversion_Retirer,
                                                e_Appliquer_Layer);
    ASSERT_NE(group->Contours_Fusion, nullptr);
    EXPECT_EQ(notchesOn(group->Contours_Fusion->Liste_Vect_Contour[0]), 1);
    EXPECT_EQ(notchesOn(group->Premier_Poly->Liste_Vect_Contour[0]), 1);
    EXPECT_EQ(group->Premier_Poly->Etat_Conversion_Notch, 0);

    // Settings the fusion refuses.
    group->Blocking.Marge_1 = std::numeric_limits<double>::infinity();
    KivTest::expectThrow<FatalError>(
        [&] {
            NotchConvertCommand::Convert_Notches_Groupe(&m.drawing(), m.fabric(1), 1, table, group,
                                                        e_Conversion_Retirer, e_Appliquer_Layer);
        },
        "Unexpected error:fail to merge the polygon.");
}

// Every layer is converted; the lengths of the layer the host shows are its own.
TEST(NotchConvertFabricLayers, EveryLayerIsConvertedAndItsLengthsRecomputed)
{
    MarkerFixture two({true, true});
    CDbPieceObject* piece = notchedPiece(two);
    CDbPolygone* first = two.place(1, 1, piece, 1)->Premier_Poly;
    CDbPolygone* second = two.place(1, 2, piece, 1)->Premier_Poly;
    for (short layer : {short(1), short(2)})
        two.layer(1, layer)->Longueur_Occupee = 999.0;
    NotchConvertCommand::Convert_Notches_Dans_Tissu(&two.drawing(), two.fabric(1),
                                                    two.fabric(1)->Avoir_Table_Conversion(), e_Conversion_Convertir);
    for (CDbPolygone* p : {first, second}) {
        EXPECT_EQ(p->Liste_Vect_Contour[0]->Get_Nb_Points(), 8);
        EXPECT_EQ(p->Etat_Conversion_Notch, 2);
    }
    // Two active layers: the drawing names the first.
    EXPECT_EQ(two.layer(1, 1)->Longueur_Occupee, 999.0);
    EXPECT_NE(two.layer(1, 2)->Longueur_Occupee, 999.0);
}

// The conversion of a layer that fails on a group gives back the groups it had already
// converted and pushes nothing. A folded polygon is refused before its unfold when the
// level over its fold is one the unfold cannot take off: an angle cut made after the
// fold, or a cut-down of the folded piece with a part that was not folded.
TEST(NotchConvertLayerRefused, EveryGroupComesBackAsItWas)
{
    struct Row
    {
        char const* name;
        bool angleCut;
    };
    for (Row const& row : {Row{"an angle cut over the fold", true}, Row{"a cut-down of an unfolded part", false}}) {
        SCOPED_TRACE(row.name);
        MarkerFixture m;
        foldedFabric(m, 1, 1);
        CDbPieceObject* piece = notchedPiece(m);
        CDbGrPolysObject* plain = m.place(1, 1, piece, 1, placedAt(20, 30));
        CDbGrPolysObject* folded = m.place(1, 1, piece, 1, placedAt(50, 30));
        CDbPolygone* p = folded->Premier_Poly;
        short err = -1;
        DbGroupeUtility::Plier_poly(&m.drawing(), m.fabric(1), 1, folded, p, false, &err);
        ASSERT_EQ(err, 0);
        ASSERT_TRUE(p->Sur_Pli);
        if (row.angleCut) {
            // The cut's level stands on the folded outline.
            Dupliquer_Liste_Vect(p->Liste_Vect_Contour[1], &p->Liste_Vect_Contour[2]);
            p->Index_Transfo = 2;
            p->Sorte_liste_vect_poly[2] = 4;
        } else {
            std::unique_ptr<CDbPolygone> second = m.polygonOf(1, Chosen{piece, 1, placedAt(70, 30)});
            bool beyond = false;
            m.fabric(1)->Cut_Down_Polys(1, p, second.get(), 0, 0.0, 0, 0.0, &beyond, &err, nullptr);
            ASSERT_EQ(err, 0);
            second.release();
        }
        settleForSaving(m);
        boost::shared_ptr<Document> document = m.handOver();
        MarkerState const before = markerState(m.drawing());
        CDbPolygone* const plainPolygon = plain->Premier_Poly;
        KivTest::expectThrow<FatalError>(
            [&] {
                NotchConvertCommand::Convert_Notches_Layer_Courant(document, m.fabric(1)->Avoir_Table_Conversion(),
                                                                   e_Conversion_Convertir, e_Appliquer_Layer);
            },
            "Convert notch fail.");
        expectSameState(before, markerState(m.drawing()), "after the refusal");
        EXPECT_EQ(document->undoStack()->count(), 0);
        // The very polygon, its notch still a point.
        ASSERT_EQ(plain->Premier_Poly, plainPolygon);
        EXPECT_EQ(notchesOn(plainPolygon->Liste_Vect_Contour[0]), 1);
        EXPECT_EQ(plainPolygon->Etat_Conversion_Notch, 0);
    }
}

// Converting the selection takes its split parts off the layer first, with their other
// parts; when no selected group is left to convert, the layer is still measured on the
// groups that stay.
TEST(NotchConvertLayerSelection, SplitPartsTakenOffShortenTheLayer)
{
    MarkerFixture m;
    CDbPieceObject* piece = notchedPiece(m);
    Placement first = placedAt(40, 30, true);
    first.splitPart = 1;
    first.bundle = 65;
    Placement second = placedAt(60, 30);
    second.splitPart = 0;
    second.bundle = 65;
    // Selected groups lead the layer's chain.
    m.place(1, 1, piece, 1, first);
    CDbGrPolysObject* whole = m.place(1, 1, piece, 1, placedAt(0, 30));
    m.place(1, 1, piece, 1, second);
    settleForSaving(m);
    ASSERT_GT(m.layer(1, 1)->Longueur_Occupee, 60.0);
    boost::shared_ptr<Document> document = m.handOver();
    NotchConvertCommand::Convert_Notches_Layer_Courant(document, m.fabric(1)->Avoir_Table_Conversion(),
                                                       e_Conversion_Convertir, e_Appliquer_Selection);
    ASSERT_EQ(m.fabric(1)->Premier_GrPolys_Layer(1), whole);
    EXPECT_EQ(whole->Suivant, nullptr);
    double const held = m.layer(1, 1)->Longueur_Occupee;
    short err = -1;
    m.fabric(1)->Recalculer_Longueur_Du_Layer(1, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(held, m.layer(1, 1)->Longueur_Occupee);
    EXPECT_LT(held, 20.0);
}
