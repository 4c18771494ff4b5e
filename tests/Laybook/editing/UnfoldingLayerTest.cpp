// Unfolding one layer of a folded fabric: folded groups split, paired pieces become two
// single polygons with the copy mirrored across the middle line, pieces on the fold
// open centred on it, and the quantities still to place stay as they were.

#include "KivCore/app/ModalHook.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QDialog>

#include <gtest/gtest.h>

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
