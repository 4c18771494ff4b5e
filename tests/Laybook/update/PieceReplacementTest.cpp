// A piece that changed shape takes its placed polygons along on every layer of its
// fabric, and the cut direction and velocity shared by the selected groups of a layer.

#include "Laybook/update/PieceReplacement.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace KivSystem;
using LaybookTest::Chosen;
using LaybookTest::Extent;
using LaybookTest::extentOf;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

// Two document layers, one style of sizes 1 and 2, a 10 x 4 piece ("main"), a 4 x 8
// piece ("part") and a small 2 x 2 piece last in the chain; every piece has 5 left to
// place of each size, side and layer.
class Replacement : public ::testing::Test
{
protected:
    Replacement()
    {
        style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("S"), {2, 2}}, {2, QStringLiteral("M"), {2, 2}}});
        // Pieces that are not single are counted for the right and the left hand apart, which the
        // count tests need.
        LaybookTest::PieceOptions paired;
        paired.single = false;
        main = m.addPiece(1, style, 10.0, 4.0, paired);
        part = m.addPiece(1, style, 4.0, 8.0, paired);
        small = m.addPiece(1, style, 2.0, 2.0, paired);
        for (CDbPieceObject* p : {main, part, small})
            fill(p);
    }

    static void fill(CDbPieceObject* piece)
    {
        // Sizes and layers count from 1. The true hand is the right one, as in the rows of the
        // tests below.
        for (short s = 1; s <= piece->Get_Nombre_De_Grandeurs_Piece(); ++s) {
            for (short l = 1; l <= 2; ++l) {
                for (bool hand : {true, false})
                    piece->Set_Qte_Piece_Grandeur_Layer(s, hand, l, 5);
            }
        }
    }

    // Every size of the piece becomes a w x h rectangle from the origin.
    static void outline(CDbPieceObject* piece, double w, double h)
    {
        for (short s = 1; s <= piece->Get_Nombre_De_Grandeurs_Piece(); ++s) {
            CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(s);
            // The old contour is released before its pointer is overwritten. Only the piece's
            // record changes here: polygons already placed keep their shape until a replacement
            // runs, and the tests are built on that difference.
            Detruire_Liste_De_Vecteurs(&record->Contour);
            // Five points for four corners, as the last repeats the first to close the rectangle.
            record->Contour = Nouvelle_Liste_De_N_Vecteurs(5);
            double const xs[] = {0, w, w, 0, 0};
            double const ys[] = {0, 0, h, h, 0};
            for (short i = 0; i < 5; ++i) {
                (*record->Contour)[i].x = xs[i];
                (*record->Contour)[i].y = ys[i];
                (*record->Contour)[i].Type_Vecteur = 1;
            }
            CDbMarkPointObject centre;
            // The record keeps its bounding rectangle beside the contour, so it must be computed
            // again or it would still describe the old shape.
            Calcul_Rect_Englobant(&record->Rect_Englobant, &centre, false, record->Contour);
        }
    }

    // Gives the place of the piece in the fabric's chain, counted from 1. It shifts when a larger
    // piece is added or an earlier one removed, so it must be asked for after such a change.
    short position(CDbPieceObject* piece)
    {
        short err = 0;
        short const p = m.fabric(1)->Retourne_Index_Piece_Dans_Tissu(piece, &err);
        EXPECT_EQ(err, 0);
        return p;
    }

    void replace(bool removeOld, CDbPieceObject* oldPiece, CDbPieceObject* newPiece, short index, short expected = 0)
    {
        // Starts at -1, so a call that does not set the error fails the check for 0.
        short err = -1;
        Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(&m.drawing(), m.fabric(1), m.layerCount(), removeOld, oldPiece,
                                                  newPiece, index, &err);
        EXPECT_EQ(err, expected);
    }

    // The second part laid centre on centre across the polygon: a cross.
    CDbPolygone* cutDown(CDbPolygone* first)
    {
        std::unique_ptr<CDbPolygone> second = m.polygonOf(1, Chosen{part, 1, Placement{30.0, 30.0}});
        bool beyond = false;
        short err = -1;
        m.fabric(1)->Cut_Down_Polys(1, first, second.get(), 1, 0.0, 1, 0.0, &beyond, &err, nullptr);
        EXPECT_EQ(err, 0);
        // After the cut the first polygon points to the second as its Poly_Cut_Down. The smart
        // pointer must let go here, or it would delete a polygon still in use.
        return second.release();
    }

    short left(CDbPieceObject* piece, bool hand, short layer = 1)
    {
        return piece->Get_Qte_Piece_Grandeur_Layer(1, hand, layer);
    }

    MarkerFixture m{{true, true}};
    short style = 0;
    CDbPieceObject* main = nullptr;
    CDbPieceObject* part = nullptr;
    CDbPieceObject* small = nullptr;
};

} // namespace

TEST_F(Replacement, PolygonsThePieceCannotStandForKeepTheirShape)
{
    struct Row
    {
        char const* name;
        bool newPieceCutDown;
        bool onFold;
        // A value of -1 means that the polygon is not split, while 0 is already a split part.
        short split;
        bool single;
        bool paired;
        bool rightHand;
    } const rows[] = {
        {"a polygon on a fold", false, true, -1, false, false, true},
        {"a split part", false, false, 0, false, false, true},
        {"a new piece with cut-down parts", true, false, -1, false, false, true},
        {"a single new piece and a doubled polygon", false, false, -1, true, true, true},
        {"a single new piece and a left-hand polygon", false, false, -1, true, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // A marker of its own for each row, as the rows change both the piece and its polygon in
        // ways the next row must not see.
        MarkerFixture f{{true, true}};
        short const s = f.addStyle(QStringLiteral("S"), {{1, QStringLiteral("S"), {2, 2}}});
        CDbPieceObject* piece = f.addPiece(1, s, 10.0, 4.0);
        fill(piece);
        CDbGrPolysObject* group = f.place(1, 2, piece, 1, Placement{20.0, 10.0, row.rightHand, row.paired, row.split});
        CDbPolygone* p = group->Premier_Poly;
        p->Sur_Pli = row.onFold;
        // Set after the placing, so that a doubled or left-hand polygon can meet a piece that has
        // since become single.
        piece->Set_KIV_Piece_Simple(row.single);
        if (row.newPieceCutDown)
            f.cutDown(piece, 5.0, 4.0, 5.0, 4.0);
        // The piece has a new shape in each row. A polygon rebuilt by mistake would be 12 wide
        // instead of 10.
        outline(piece, 12.0, 6.0);
        CDbVecteursObjectTable* const before = p->Liste_Vect_Contour[0];

        short err = -1;
        Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(&f.drawing(), f.fabric(1), 2, false, nullptr, piece, 1, &err);
        EXPECT_EQ(err, 0);
        // The same list must still be in place. The width below also catches a list that was
        // refilled, or freed and allocated again at the same address.
        EXPECT_EQ(p->Liste_Vect_Contour[0], before);
        EXPECT_DOUBLE_EQ(extentOf(p->Liste_Vect_Contour[0]).width(), 10.0);
        EXPECT_FALSE(p->Marque_Invalide);
        // A polygon that is left as it was takes nothing from the piece's count.
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 2), 5);
    }
}

TEST_F(Replacement, TurnsMirrorsAndTheFineAngleAreKeptAboutTheCentre)
{
    CDbGrPolysObject* group = m.place(1, 2, main, 1, Placement{20.0, 10.0});
    CDbPolygone* p = group->Premier_Poly;
    // These are written straight into the polygon and its contour is not touched. The rebuild has
    // to apply them to the new outline: two turns of 45 degrees back give -90, and the fine angle
    // adds 10.
    p->Nb_Rotations_45 = -2;
    p->Sym_X = true;
    p->Angle_Fin = 10.0;
    // A copy, since the replacement may write the polygon's centre again.
    t_Point2D const centre(p->Centre.x, p->Centre.y);
    outline(main, 12.0, 6.0);

    replace(false, nullptr, main, position(main));
    EXPECT_EQ(p->Nb_Rotations_45, -2);
    EXPECT_TRUE(p->Sym_X);
    EXPECT_EQ(p->Angle_Fin, 10.0);
    EXPECT_NEAR(p->Centre.x, centre.x, 1e-9);
    EXPECT_NEAR(p->Centre.y, centre.y, 1e-9);
    // The area of 12 by 6 is 72 whatever the turn. The absolute value keeps the check free of the
    // direction in which the mirrored contour runs.
    EXPECT_NEAR(std::fabs(Aire_Liste_Vect(p->Liste_Vect_Contour[0])), 72.0, 1e-6);
    // Turned by -80 degrees in all: the 12 x 6 rectangle stands almost upright.
    double const r = 80.0 * 3.14159265358979323846 / 180.0;
    // With the sine of 80 degrees about 0.985 and the cosine about 0.174, the height is 11.818
    // plus 1.042, about 12.86. A rebuild that lost the fine angle would give 12, and one that lost
    // the turns would stay far lower.
    EXPECT_NEAR(extentOf(p->Liste_Vect_Contour[0]).height(), 12.0 * std::sin(r) + 6.0 * std::cos(r), 1e-6);
    EXPECT_TRUE(p->Marque_Invalide);
    EXPECT_TRUE(group->Invalide);
}

TEST_F(Replacement, TheNewPieceCountsThePolygonAndTheOldOneGetsItBack)
{
    struct Row
    {
        char const* name;
        bool fromPart;
        bool paired;
        // Counts start at 5 and m.place takes nothing off them. A polygon given back by main
        // therefore makes 6, and one taken by part leaves 4.
        short mainRight;
        short mainLeft;
        short partRight;
        short partLeft;
    } const rows[] = {
        {"rebuilt from its own piece: nothing changes", false, false, 5, 5, 5, 5},
        {"another piece, one side", true, false, 6, 5, 4, 5},
        {"another piece, a doubled polygon counts on both sides", true, true, 6, 6, 4, 4},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The counts are filled again because the row before has moved them.
        fill(main);
        fill(part);
        CDbGrPolysObject* group = m.place(1, 2, main, 1, Placement{20.0, 10.0, true, row.paired});
        short const index = group->Premier_Poly->Index_Piece;
        // The index is main's even where part is the new piece. It tells which polygons to
        // rebuild, so the one placed from main becomes a polygon of part.
        replace(false, nullptr, row.fromPart ? part : main, index);
        EXPECT_EQ(left(main, true, 2), row.mainRight);
        EXPECT_EQ(left(main, false, 2), row.mainLeft);
        EXPECT_EQ(left(part, true, 2), row.partRight);
        EXPECT_EQ(left(part, false, 2), row.partLeft);
        // Layer 1 holds nothing of the piece: its counts stay.
        EXPECT_EQ(left(part, true, 1), 5);
        // The layer's list is emptied before the groups are destroyed, so the layer does not point
        // to freed groups and the next row starts on an empty one.
        CDbGrPolysObject* done = m.layer(1, 2)->Groupes_Places;
        m.layer(1, 2)->Groupes_Places = nullptr;
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&done);
    }
}

TEST_F(Replacement, ACutDownIsCutAgainWhicheverOfItsPolygonsWasReplaced)
{
    struct Row
    {
        char const* name;
        bool replaceMain;
    } const rows[] = {
        {"the main polygon", true},
        // Left alone, the union would keep the part's old outline: a wrong contour to place
        // and to cut.
        {"the part alone", false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Both shapes are set back, since the row before left one of them changed.
        outline(main, 10.0, 4.0);
        outline(part, 4.0, 8.0);
        CDbGrPolysObject* group = m.place(1, 1, main, 1, Placement{20.0, 10.0});
        CDbPolygone* p = group->Premier_Poly;
        CDbPolygone* second = cutDown(p);
        t_Point2D const centre(p->Centre.x, p->Centre.y);
        // The cross starts 10 wide and 8 high. A main piece of 16 by 2 must make it 16 by 8, and a
        // part of 4 by 14 must make it 10 by 14.
        if (row.replaceMain)
            outline(main, 16.0, 2.0);
        else
            outline(part, 4.0, 14.0);

        CDbPieceObject* const changed = row.replaceMain ? main : part;
        // For the part the index matches only the polygon hanging from the main one, so the search
        // has to look at cut-down polygons too.
        replace(false, nullptr, changed, position(changed));
        // List 0 stays the polygon's own outline, and list 1, the one in use, is the union.
        // Without the cut being made again, the polygon would be left without a current union.
        ASSERT_EQ(p->Index_Transfo, 1);
        EXPECT_EQ(p->Sorte_liste_vect_poly[1], 2);
        EXPECT_EQ(p->Poly_Cut_Down, second);
        EXPECT_NEAR(p->Centre.x, centre.x, 1e-9);
        EXPECT_NEAR(p->Centre.y, centre.y, 1e-9);
        Extent const outline0 = extentOf(p->Liste_Vect_Contour[0]);
        Extent const part0 = extentOf(second->Liste_Vect_Contour[0]);
        Extent const both = extentOf(p->Liste_Vect_Contour[1]);
        EXPECT_NEAR(outline0.width(), row.replaceMain ? 16.0 : 10.0, 1e-9);
        EXPECT_NEAR(part0.height(), row.replaceMain ? 8.0 : 14.0, 1e-9);
        // The union must reach exactly as far as the two outlines together. Its tolerance is wider
        // than theirs because its points come out of the joining of two contours.
        EXPECT_NEAR(both.width(), std::max(outline0.right, part0.right) - std::min(outline0.left, part0.left), 1e-4);
        EXPECT_NEAR(both.height(), std::max(outline0.top, part0.top) - std::min(outline0.bottom, part0.bottom), 1e-4);
        CDbGrPolysObject* done = m.layer(1, 1)->Groupes_Places;
        m.layer(1, 1)->Groupes_Places = nullptr;
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&done);
    }
}

TEST_F(Replacement, WithRemoveOldTheOldPieceLeavesAndWhatTheNewOneLacksGoesBack)
{
    // The new piece is cut in size 1 only, and is larger: it stands first in the chain.
    short const other = m.addStyle(QStringLiteral("T"), {{1, QStringLiteral("S"), {2, 2}}});
    LaybookTest::PieceOptions paired;
    paired.single = false;
    CDbPieceObject* fresh = m.addPiece(1, other, 12.0, 6.0, paired);
    fill(fresh);
    // The area of 72 puts the new piece ahead of main's 40. The replacement below passes this 1 as
    // its index, so the test stops if it does not hold.
    ASSERT_EQ(position(fresh), 1);
    // Both positions are taken while the old piece is still in the chain, as they can no longer be
    // asked for in that state afterwards.
    short const oldIndex = position(main);
    short const smallIndex = position(small);
    CDbPolygone* kept = m.place(1, 1, main, 1, Placement{20.0, 10.0})->Premier_Poly;
    // Size 2, which the new piece does not have.
    CDbPolygone* lacking = m.place(1, 1, main, 2, Placement{40.0, 10.0})->Premier_Poly;
    CDbPolygone* later = m.place(1, 1, small, 1, Placement{60.0, 10.0})->Premier_Poly;
    CDbPolygone* otherLayer = m.place(1, 2, main, 1, Placement{20.0, 10.0})->Premier_Poly;
    short const pieces = m.fabric(1)->Compte_Nb_De_Pieces_Du_Tissus();

    // Here the index is the new piece's own place. The polygons to change are those of the old
    // piece, which is given apart.
    replace(true, main, fresh, 1);
    EXPECT_EQ(m.fabric(1)->Compte_Nb_De_Pieces_Du_Tissus(), pieces - 1);
    for (CDbPieceObject* p = m.fabric(1)->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante())
        EXPECT_NE(p, main);
    // The new piece stands before the one removed, so its place does not move down.
    EXPECT_EQ(kept->Index_Piece, 1);
    EXPECT_EQ(otherLayer->Index_Piece, 1);
    EXPECT_NEAR(std::fabs(Aire_Liste_Vect(kept->Liste_Vect_Contour[0])), 72.0, 1e-6);
    // The old position is freed: later pieces move down by one.
    EXPECT_EQ(later->Index_Piece, smallIndex - 1);
    EXPECT_GT(smallIndex, oldIndex);
    // The size-2 polygon went back to the pieces waiting to be placed.
    std::vector<CDbPolygone*> onLayer;
    for (CDbGrPolysObject* g = m.layer(1, 1)->Groupes_Places; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            onLayer.push_back(p);
    }
    // The kept polygon and the one of the small piece remain.
    EXPECT_EQ(onLayer.size(), 2u);
    // Only the address is compared. The polygon may no longer exist, so it must not be read.
    EXPECT_EQ(std::count(onLayer.begin(), onLayer.end(), lacking), 0);
    // From 5 to 4: one polygon of size 1 on this layer now belongs to the new piece.
    EXPECT_EQ(fresh->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 4);
}

TEST_F(Replacement, AnOldPieceOutOfTheChainIsRefusedBeforeAnyChange)
{
    CDbPolygone* p = m.place(1, 1, main, 1, Placement{20.0, 10.0})->Premier_Poly;
    CDbVecteursObjectTable* const before = p->Liste_Vect_Contour[0];
    // Owned by the test and not added to the fabric, so the search for it in the chain must fail.
    std::unique_ptr<CDbPieceObject> stranger = m.newPiece(style, 3.0, 3.0);
    short err = 0;
    EXPECT_THROW(Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(&m.drawing(), m.fabric(1), 2, true, stranger.get(), part,
                                                           position(part), &err),
                 AssertionError);
    // The refusal comes before the first polygon is rebuilt, so a caller that catches the error
    // still has the marker as it was.
    EXPECT_EQ(p->Liste_Vect_Contour[0], before);
    EXPECT_THROW(Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(nullptr, m.fabric(1), 2, false, nullptr, main, 1, &err),
                 AssertionError);
    EXPECT_THROW(Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(&m.drawing(), m.fabric(1), 2, false, nullptr, nullptr, 1,
                                                           &err),
                 AssertionError);
    CDbGrPolysObject* group = m.layer(1, 1)->Groupes_Places;
    // The step for a single group checks its own group, fabric and piece, so it can be called
    // without the outer loop.
    EXPECT_THROW(Remettre_Dans_Polys_Groupe_Data_Nouvelle_Piece(&m.drawing(), m.fabric(1), 1, nullptr, main, 1, 1),
                 AssertionError);
    EXPECT_THROW(Remettre_Dans_Polys_Groupe_Data_Nouvelle_Piece(&m.drawing(), nullptr, 1, group, main, 1, 1),
                 AssertionError);
    EXPECT_THROW(Remettre_Dans_Polys_Groupe_Data_Nouvelle_Piece(&m.drawing(), m.fabric(1), 1, group, nullptr, 1, 1),
                 AssertionError);
}

TEST_F(Replacement, GroupsTakeTheirFusionAndABlockIndexAgain)
{
    // A fused pair of polygons, the fusion's record of its own (far side, margin 1),
    // and a blocked polygon alone; neither group belongs to a block.
    CDbGrPolysObject* fused = m.placeGroup(1, 1, {Chosen{main, 1, Placement{0.0, 0.0}}, Chosen{main, 1, {20.0, 0.0}}});
    short err = -1;
    fused->Fusion_GrPolys(false, 0, true, 1.0, 0.0, 0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    CDbGrPolysObject* blockedGroup = m.place(1, 1, part, 1, Placement{0.0, 30.0});
    CDbPolygone* blockedPoly = blockedGroup->Premier_Poly;
    blockedPoly->Blocking.Sorte = 1;
    blockedPoly->Blocking.Marge_1 = 1.0;
    // The blocking is worked out once before the replacement, so that the rebuild has an existing
    // one to make again.
    blockedPoly->Refaire_le_Blocking(&err);
    ASSERT_EQ(err, 0);
    outline(main, 10.0, 6.0);

    replace(false, nullptr, main, position(main));
    // The part's outline has not changed, yet its polygon is rebuilt and its blocking must come
    // back as well.
    replace(false, nullptr, part, position(part));
    ASSERT_NE(fused->Contours_Fusion, nullptr);
    // The settings given to the fusion must survive the rebuild, since the new fusion is made from
    // them.
    EXPECT_FALSE(fused->Blocking.Garder_Crans);
    EXPECT_DOUBLE_EQ(fused->Blocking.Marge_1, 1.0);
    // The fusion is grown from the new outlines: 6 high, 1 around.
    Extent const fusion = extentOf(fused->Get_Premier_Contour_Blocking_Fusion());
    // The new height of 6 and a margin of 1 on both sides give 8. A fusion left from the old
    // outline of 4 would give 6.
    EXPECT_NEAR(fusion.height(), 8.0, 1e-3);
    auto const fusedTriple = LaybookTest::blockTriple(fused);
    auto const blockedTriple = LaybookTest::blockTriple(blockedGroup);
    EXPECT_EQ(std::get<0>(fusedTriple), 3);
    EXPECT_EQ(std::get<1>(fusedTriple), 1);
    EXPECT_EQ(std::get<0>(blockedTriple), 3);
    EXPECT_EQ(std::get<1>(blockedTriple), 2);
    // Each took the first index free when it was asked.
    EXPECT_GT(std::get<2>(fusedTriple), 0);
    EXPECT_GT(std::get<2>(blockedTriple), 0);
    EXPECT_NE(std::get<2>(fusedTriple), std::get<2>(blockedTriple));
}

// The file keeps a layer's lengths but its reader measures them again on the groups:
// a rebuild that moves a group's edge must leave the lengths the groups give.
TEST_F(Replacement, TheLayerIsMeasuredAgainOnTheRebuiltGroups)
{
    struct Row
    {
        char const* name;
        double width;
    } const rows[] = {
        {"a wider piece lengthens the layer", 16.0},
        {"a narrower piece shortens it", 6.0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        outline(main, 10.0, 4.0);
        m.place(1, 1, main, 1, LaybookTest::placedAt(20.0, 10.0));
        // The second group lies in work section 2, which counts for the stand-by length and not
        // for the occupied one.
        m.place(1, 1, main, 1, LaybookTest::placedAt(50.0, 10.0, false, 2));
        short err = -1;
        m.fabric(1)->Recalculer_Longueur_Du_Layer(1, &err);
        ASSERT_EQ(err, 0);
        // The stand-by measure only returns its result, so it is stored here by hand to give the
        // layer a true length before the change.
        m.fabric(1)->Set_Longueur_Occupee_Stand_By(1, m.fabric(1)->Recalculer_Longueur_Du_Layer_Stand_By(1));
        double const placedBefore = m.layer(1, 1)->Longueur_Occupee;
        double const standByBefore = m.layer(1, 1)->Longueur_Stand_By;
        // The rebuild keeps the centre, so the right edge moves by half the difference: 3 outwards
        // for a width of 16 and 2 inwards for a width of 6.
        outline(main, row.width, 4.0);

        replace(false, nullptr, main, position(main));
        double placed = 0.0;
        double standBy = 0.0;
        // Each section holds one group, so its right edge is the whole length of that section.
        // With more groups the last one read would win.
        for (CDbGrPolysObject* g = m.layer(1, 1)->Groupes_Places; g != nullptr; g = g->Suivant)
            (g->getWorkSection() == 1 ? placed : standBy) = g->Get_Rect_Englobant_GrPolys().Droite;
        // Makes sure that the edges did move. Otherwise the equalities below would also hold for a
        // layer that was not measured again.
        EXPECT_NE(placed, placedBefore);
        EXPECT_NE(standBy, standByBefore);
        EXPECT_DOUBLE_EQ(m.layer(1, 1)->Longueur_Occupee, placed);
        EXPECT_DOUBLE_EQ(m.layer(1, 1)->Longueur_Stand_By, standBy);
        CDbGrPolysObject* done = m.layer(1, 1)->Groupes_Places;
        m.layer(1, 1)->Groupes_Places = nullptr;
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&done);
    }
}

TEST_F(Replacement, SelectedGroupsShareTheirCutVelocityAndDirection)
{
    CDbGrPolysObject* groups[3];
    // The directions differ while the velocities agree, so one reading covers a shared value and
    // one that is not shared.
    bool const clockwise[3] = {false, true, false};
    for (int i = 0; i < 3; ++i) {
        groups[i] = m.place(1, 1, main, 1, LaybookTest::placedAt(20.0 * i, 0.0, true));
        groups[i]->Premier_Poly->Cut_Info.Velocite = 70;
        groups[i]->Premier_Poly->Cut_Info.Sens_Horaire = clockwise[i];
    }
    // Not selected: its values are not read.
    CDbGrPolysObject* aside = m.place(1, 1, main, 1, Placement{80.0, 0.0});
    aside->Premier_Poly->Cut_Info.Velocite = 40;

    CDbCutInfoObject info = groups[0]->Premier_Poly->Cut_Info;
    // Values that cannot be the answer, to show that the call writes both fields.
    info.Rang_Cut = 7;
    info.Index_Depart = 3;
    short err = -1;
    m.fabric(1)->Retourner_Data_Cut_Info_GrPolys_Selections(1, &info, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(info.Velocite, 70);
    // The groups do not share a direction, and the rank comes back as -1.
    // Set_Data_Cut_Info_GrPolys_Selections takes the same mark to mean that the direction is left
    // alone.
    EXPECT_EQ(info.Rang_Cut, -1);
    EXPECT_EQ(info.Index_Depart, 0);

    struct Row
    {
        char const* name;
        short rank;
        short velocity;
        bool clockwiseAfter;
        short velocityAfter;
    } const rows[] = {
        {"both marked: nothing written", -1, -1, false, 70},
        {"the velocity only", -1, 90, false, 90},
        {"both written", 0, 50, true, 50},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Back to one known state, as the row before may have written to the groups.
        for (int i = 0; i < 3; ++i) {
            groups[i]->Premier_Poly->Cut_Info.Velocite = 70;
            groups[i]->Premier_Poly->Cut_Info.Sens_Horaire = false;
        }
        CDbCutInfoObject written;
        written.Rang_Cut = row.rank;
        written.Velocite = row.velocity;
        // The direction offered is clockwise in each row. Where the groups stay counter-clockwise,
        // it is the rank of -1 that held it back.
        written.Sens_Horaire = true;
        m.fabric(1)->Set_Data_Cut_Info_GrPolys_Selections(1, written, &err);
        EXPECT_EQ(err, 0);
        for (CDbGrPolysObject* g : groups) {
            EXPECT_EQ(g->Premier_Poly->Cut_Info.Sens_Horaire, row.clockwiseAfter);
            EXPECT_EQ(g->Premier_Poly->Cut_Info.Velocite, row.velocityAfter);
        }
        EXPECT_EQ(aside->Premier_Poly->Cut_Info.Velocite, 40);
    }

    EXPECT_THROW(m.fabric(1)->Retourner_Data_Cut_Info_GrPolys_Selections(1, nullptr, &err), AssertionError);
    // The marker has two layers, so layer 3 does not exist. That is reported as an error code,
    // while the null pointer above throws.
    m.fabric(1)->Retourner_Data_Cut_Info_GrPolys_Selections(3, &info, &err);
    EXPECT_EQ(err, 3048);
}
