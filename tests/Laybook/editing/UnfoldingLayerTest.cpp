// Unfolding one layer of a folded fabric: folded groups split, paired pieces become two
// single polygons with the copy mirrored across the middle line, pieces on the fold
// open centred on it, and the quantities still to place stay as they were.

#include "KivCore/app/ModalHook.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/groups/GroupFixture.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

constexpr double kTol = 1e-3;

// Layer width 100, folded width 50; a double 10 x 4 piece, 3 garments of its size on
// the layer. Modal boxes are answered.
struct Open
{
    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;

    Open()
    {
        setModalHook([](QDialog&) { return 0; });
        style = m.addStyle("S", {{1, "M", {3}}});
        PieceOptions options;
        options.single = false;
        piece = m.addPiece(1, style, 10, 4, options);
        foldedFabric(m, 1, 1, 100.0);
        for (bool side : {true, false})
            piece->Set_Qte_Piece_Grandeur_Layer(1, side, 1, 3);
    }
    ~Open() { setModalHook(ModalHook()); }

    // Placed centred on (x, y) and counted as placed.
    CDbGrPolysObject* put(double x, double y, bool paired, bool hand = true)
    {
        Placement at;
        at.x = x - 5.0;
        at.y = y - 2.0;
        at.paired = paired;
        at.hand = hand;
        CDbGrPolysObject* g = m.place(1, 1, piece, 1, at);
        short err = 0;
        CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(&m.drawing(), g->Premier_Poly, 1, m.fabric(1), -1, &err);
        if (err != 0)
            throw std::runtime_error("test: not counted");
        return g;
    }

    short unfold(short mode, bool onlyInvalid = false)
    {
        short code = -1;
        DbCommun::Traite_Deplier_Un_Layer_Tissu(&m.drawing(), 1, m.fabric(1), 1, mode, 50.0, onlyInvalid, &code);
        return code;
    }

    std::vector<CDbGrPolysObject*> groups() const
    {
        std::vector<CDbGrPolysObject*> all;
        for (CDbGrPolysObject* g = m.layer(1, 1)->Groupes_Places; g != nullptr; g = g->Suivant)
            all.push_back(g);
        return all;
    }

    std::vector<CDbPolygone*> polygons() const
    {
        std::vector<CDbPolygone*> all;
        for (CDbGrPolysObject* g : groups())
            for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                all.push_back(p);
        return all;
    }

    // The polygon of the layer that is not the one given, when there are two.
    CDbPolygone* other(CDbPolygone const* p) const
    {
        std::vector<CDbPolygone*> const all = polygons();
        if (all.size() != 2)
            throw std::runtime_error("test: not two polygons");
        return all[0] == p ? all[1] : all[0];
    }

    short left(bool side) const { return piece->Get_Qte_Piece_Grandeur_Layer(1, side, 1); }
};

void expectCentre(CDbPolygone const* p, double x, double y)
{
    EXPECT_NEAR(p->Centre.x, x, kTol);
    EXPECT_NEAR(p->Centre.y, y, kTol);
    EXPECT_NEAR((p->Rect_Englobant.Gauche + p->Rect_Englobant.Droite) / 2.0, x, kTol);
    EXPECT_NEAR((p->Rect_Englobant.Bas + p->Rect_Englobant.Haut) / 2.0, y, kTol);
}

} // namespace

// A paired piece: unpaired where it lies (shifted by the folded width first in mode 1,
// and in mode 3 when as many groups touch one fold line as the other, here none), its
// copy with the other hand at the mirror position; the quantities do not move.
TEST(Unfolding, APairedPieceBecomesTwoHandsAcrossTheMiddleLine)
{
    struct Row
    {
        short mode;
        double y;
        double copyY;
    };
    for (Row const& row : {Row{2, 20.0, 80.0}, Row{1, 70.0, 30.0}, Row{3, 70.0, 30.0}}) {
        SCOPED_TRACE(row.mode);
        Open t;
        CDbPolygone* const p = t.put(30.0, 20.0, true)->Premier_Poly;
        ASSERT_EQ(t.left(true), 2);
        ASSERT_EQ(t.left(false), 2);
        ASSERT_EQ(t.unfold(row.mode), 0);
        ASSERT_EQ(t.polygons().size(), 2u);
        CDbPolygone* const copy = t.other(p);
        EXPECT_FALSE(p->Paire);
        EXPECT_TRUE(p->Cote);
        expectCentre(p, 30.0, row.y);
        EXPECT_FALSE(copy->Paire);
        EXPECT_FALSE(copy->Cote);
        expectCentre(copy, 30.0, row.copyY);
        EXPECT_EQ(copy->Index_Piece, 1);
        EXPECT_EQ(t.left(true), 2);
        EXPECT_EQ(t.left(false), 2);
    }
}

// With the only-invalid flag, mode 1 shifts only the invalid groups; every group still
// gets its mirror image.
TEST(Unfolding, OnlyInvalidGroupsShiftButEveryGroupIsMirrored)
{
    Open t;
    CDbGrPolysObject* invalid = t.put(30.0, 20.0, true);
    invalid->Invalide = true;
    CDbPolygone* const shifted = invalid->Premier_Poly;
    CDbPolygone* const still = t.put(60.0, 10.0, true)->Premier_Poly;
    ASSERT_EQ(t.unfold(1, true), 0);
    expectCentre(shifted, 30.0, 70.0);
    expectCentre(still, 60.0, 10.0);
    std::vector<CDbPolygone*> const all = t.polygons();
    ASSERT_EQ(all.size(), 4u);
    short copies = 0;
    for (CDbPolygone* p : all) {
        EXPECT_FALSE(p->Paire);
        if (p == shifted || p == still)
            continue;
        ++copies;
        EXPECT_FALSE(p->Cote);
        bool const ofShifted = std::abs(p->Centre.x - 30.0) < kTol;
        expectCentre(p, ofShifted ? 30.0 : 60.0, ofShifted ? 30.0 : 90.0);
    }
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(t.left(true), 1);
    EXPECT_EQ(t.left(false), 1);
}

// A piece folded on the fold line opens into the whole piece centred on the middle line,
// keeping its x; it gets no mirror image.
TEST(Unfolding, AFoldedPieceOpensCentredOnTheMiddleLine)
{
    Open t;
    CDbGrPolysObject* g = t.put(30.0, 20.0, false);
    short err = -1;
    DbGroupeUtility::Plier_poly(&t.m.drawing(), t.m.fabric(1), 1, g, g->Premier_Poly, false, &err);
    ASSERT_EQ(err, 0);
    ASSERT_TRUE(g->Plie);
    double const x = g->Premier_Poly->Centre.x;
    ASSERT_EQ(t.unfold(2), 0);
    ASSERT_EQ(t.groups().size(), 1u);
    EXPECT_FALSE(g->Plie);
    EXPECT_FALSE(g->Premier_Poly->Sur_Pli);
    expectCentre(g->Premier_Poly, x, 50.0);
    EXPECT_NEAR(g->Premier_Poly->Rect_Englobant.Haut - g->Premier_Poly->Rect_Englobant.Bas, 4.0, kTol);
}

// A mode outside 1..3 unfolds nothing: a folded group of two polygons splits into two
// groups, a paired polygon is unpaired without a copy, nothing moves.
TEST(Unfolding, AnyOtherModeOnlySplitsAndUnpairs)
{
    for (short mode : {0, 4}) {
        SCOPED_TRACE(mode);
        Open t;
        CDbGrPolysObject* folded = t.m.placeGroup(
            1, 1, {Chosen{t.piece, 1, placedAt(10.0, 0.0)}, Chosen{t.piece, 1, placedAt(40.0, 0.0)}});
        folded->Plie = true;
        folded->Invalide = true;
        folded->Premier_Poly->Sur_Pli = true;
        CDbPolygone* const second = folded->Premier_Poly->Poly_Suivant;
        double const area = folded->Aire;
        CDbPolygone* const paired = t.put(30.0, 20.0, true)->Premier_Poly;
        ASSERT_EQ(t.unfold(mode), 0);
        std::vector<CDbGrPolysObject*> const groups = t.groups();
        ASSERT_EQ(groups.size(), 3u);
        EXPECT_TRUE(folded->Plie);
        EXPECT_EQ(folded->Premier_Poly->Poly_Suivant, nullptr);
        EXPECT_NEAR(folded->Aire, area / 2.0, kTol);
        CDbGrPolysObject* made = nullptr;
        for (CDbGrPolysObject* g : groups) {
            if (g->Premier_Poly == second)
                made = g;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(made->Plie);
        EXPECT_TRUE(made->Invalide);
        EXPECT_NEAR(made->Aire, area / 2.0, kTol);
        EXPECT_FALSE(paired->Paire);
        expectCentre(paired, 30.0, 20.0);
        EXPECT_EQ(t.left(true), 2);
        EXPECT_EQ(t.left(false), 3);
    }
}

// A polygon of a cut-down size, and of a cut-down chart piece, gets no mirror image; a
// polygon without an attached half and not paired neither.
TEST(Unfolding, CutDownSizesAndSinglePolygonsGetNoImage)
{
    Open t;
    CDbGrPolysObject* g = t.put(30.0, 20.0, true);
    // One size more than the breakdown's: a cut-down size of the piece.
    g->Premier_Poly->Index_Grandeur = 2;
    CDbGrandeurCutDownDisplayObject entry;
    entry.Premiere_Grandeur = 1;
    entry.Seconde_Grandeur = 1;
    entry.No_Style = t.style;
    entry.Quantite = 1;
    short err = -1;
    t.piece->Get_Liste_De_Grandeurs_Piece().Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(1, entry, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(t.piece->Get_Nombre_De_Grandeurs_Piece(), 2);
    CDbPolygone* const alone = t.put(60.0, 20.0, false)->Premier_Poly;
    ASSERT_EQ(t.unfold(2), 0);
    EXPECT_EQ(t.polygons().size(), 2u);
    expectCentre(alone, 60.0, 20.0);
}

// A mirror group that cannot be fused (a fusing margin no outline can take) is dropped;
// its copy, already counted as placed, is given back, so the quantities say placed
// only what the layer holds.
TEST(Unfolding, ADroppedMirrorGroupGivesItsCopiesBack)
{
    Open t;
    CDbGrPolysObject* g = t.put(30.0, 20.0, true);
    g->Contours_Fusion = GroupTest::contour(24, 17, 12, 6);
    g->Blocking.Marge_1 = std::numeric_limits<double>::infinity();
    CDbPolygone* const p = g->Premier_Poly;
    ASSERT_EQ(t.unfold(2), 0);
    ASSERT_EQ(t.polygons(), (std::vector<CDbPolygone*>{p}));
    EXPECT_FALSE(p->Paire);
    EXPECT_EQ(t.left(true), 2);
    EXPECT_EQ(t.left(false), 3);
}
