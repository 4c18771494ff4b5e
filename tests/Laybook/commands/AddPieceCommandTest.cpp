// Adding a piece picked in the piece table: an addition undone and redone, the
// quantity guard, the hand laid with Alt on a folded fabric, a cut-down size, a piece
// that its index does not name, a failure before the group reaches the layer, which
// gives everything back, and the placed area of a layer emptied and filled again.

#include "Laybook/commands/AddPieceCommand.h"

#include "KivCore/view/KeyboardMonitor.h"
#include "Laybook/commands/StandbyCommand.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/placement/Descente_Fin_Tissu.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/LinkedBlockMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace AddPieceTest {

// The non-negative setting and the Alt key are global: each test puts them back.
struct Globals
{
    explicit Globals(bool nonNegative, bool alt = false)
    {
        CDbMarkerShareGlobales::instance()->setNonNegative(nonNegative);
        KeyboardMonitor::instance()->setKeyState(Qt::Key_Alt, alt);
    }
    ~Globals()
    {
        CDbMarkerShareGlobales::instance()->setNonNegative(saved);
        KeyboardMonitor::instance()->setKeyState(Qt::Key_Alt, false);
    }
    bool saved = CDbMarkerShareGlobales::instance()->getNonNegative();
};

// One group already on the layer (x 0-10, or from the x given); the piece table shows
// size 38.
struct TableMarker
{
    explicit TableMarker(double x = 0.0)
    {
        c.place(x, 0.0);
        c.open();
        Ajouter_Une_Grandeur_Display(c.m.drawing().Display_Grandeurs, 38, QStringLiteral("38"), 4, c.style, 1);
        pieceIndex = c.m.pieceIndex(1, c.piece);
    }
    short quantity(bool side) const { return c.piece->Get_Qte_Piece_Grandeur_Layer(1, side, 1); }
    void setQuantity(bool side, short q) { c.piece->Set_Qte_Piece_Grandeur_Layer(1, side, 1, q); }
    int groups() const
    {
        int n = 0;
        for (CDbGrPolysObject* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant)
            ++n;
        return n;
    }
    short add(bool side, short display = 1)
    {
        short err = -1;
        CAddPieceCommand::ClicTable(c.document, 1, c.piece, pieceIndex, display, side, &err);
        return err;
    }

    CommandMarker c;
    short pieceIndex = 0;
};


TEST(AddPieceCommand, OnePieceFromTheTableIsOneSelectedAddStep)
{
    Globals g(true);
    TableMarker t;
    t.setQuantity(false, 1);
    CDbGrPolysObject* const there = t.c.layer()->Groupes_Places;
    CDbGrPolysObject* added = nullptr;
    LaybookTest::expectRoundTrip(t.c.m.drawing(), *t.c.stack, [&] {
        EXPECT_EQ(t.add(false), 0);
        for (CDbGrPolysObject* g = t.c.layer()->Groupes_Places; g != nullptr; g = g->Suivant)
            if (g != there)
                added = g;
        auto* selection = dynamic_cast<CMarkerSelection*>(t.c.document->selection().get());
        ASSERT_NE(selection, nullptr);
        EXPECT_TRUE(added != nullptr && selection->d->Liste.contains(added));
    });
    EXPECT_EQ(t.c.stack->text(t.c.stack->count() - 1), QStringLiteral("Add"));
    EXPECT_EQ(t.groups(), 2);
    EXPECT_EQ(t.quantity(false), 0);
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->Premier_Poly->Cote);
    // Dropped beside or above the group already there, not over it, and the layer
    // reaches it.
    Rect_Reel const r = added->Premier_Poly->Rect_Englobant;
    EXPECT_TRUE(r.Gauche >= 10.0 - 0.001 || r.Bas >= 4.0 - 0.001) << r.Gauche << " " << r.Bas;
    EXPECT_GE(t.c.layer()->Longueur_Occupee, r.Droite - 0.001);
    EXPECT_TRUE(t.c.shown.isEmpty());
}

// With no single current layer the purge cannot clear the marks of the layer's picks;
// a group still marked selected there stays where it is while the new one is dropped,
// and undo gives the first bytes back.
TEST(AddPieceCommand, AGroupLeftSelectedStaysWhereItIs)
{
    Globals g(true);
    TableMarker t(20.0);
    t.setQuantity(false, 1);
    CDbGrPolysObject* const there = t.c.layer()->Groupes_Places;
    there->Set_Selection(true);
    t.c.m.drawing().Layers.first()->Rang_Stocke = 0;
    Rect_Reel const before = there->Premier_Poly->Rect_Englobant;
    LaybookTest::expectRoundTrip(t.c.m.drawing(), *t.c.stack, [&] { EXPECT_EQ(t.add(false), 0); });
    EXPECT_EQ(t.groups(), 2);
    Rect_Reel const after = there->Premier_Poly->Rect_Englobant;
    EXPECT_DOUBLE_EQ(after.Gauche, before.Gauche);
    EXPECT_DOUBLE_EQ(after.Bas, before.Bas);
}

TEST(AddPieceCommand, TheQuantityGuardFollowsTheNonNegativeSetting)
{
    {
        SCOPED_TRACE("negative quantities forbidden");
        Globals g(true);
        TableMarker t;
        t.setQuantity(false, 0);
        EXPECT_EQ(t.add(false), 0);
        EXPECT_EQ(t.c.stack->count(), 0);
        EXPECT_EQ(t.groups(), 1);
        EXPECT_EQ(t.quantity(false), 0);
    }
    {
        SCOPED_TRACE("negative quantities allowed");
        Globals g(false);
        TableMarker t;
        t.setQuantity(false, 0);
        EXPECT_EQ(t.add(false), 0);
        EXPECT_EQ(t.c.stack->count(), 1);
        EXPECT_EQ(t.groups(), 2);
        EXPECT_EQ(t.quantity(false), -1);
    }
    {
        SCOPED_TRACE("an entry the table does not have");
        Globals g(false);
        TableMarker t;
        t.setQuantity(false, 1);
        for (short display : {short(0), short(2)}) {
            EXPECT_EQ(t.add(false, display), 3002);
            EXPECT_EQ(t.c.stack->count(), 0);
            EXPECT_EQ(t.quantity(false), 1);
        }
    }
}

// On a folded fabric a paired piece is laid as a pair taking one of each hand, unless
// Alt is held: then only the hand asked for.
TEST(AddPieceCommand, AltLaysOneHandOfAPairOnAFoldedFabric)
{
    for (bool alt : {false, true}) {
        SCOPED_TRACE(alt ? "Alt held" : "no Alt");
        Globals g(true, alt);
        TableMarker t;
        t.c.piece->Set_KIV_Piece_Simple(false);
        LaybookTest::foldedFabric(t.c.m, 1, 1, 100.0);
        t.setQuantity(false, 2);
        t.setQuantity(true, 2);
        EXPECT_EQ(t.add(true), 0);
        EXPECT_EQ(t.quantity(true), 1);
        EXPECT_EQ(t.quantity(false), alt ? 2 : 1);
        ASSERT_EQ(t.groups(), 2);
        EXPECT_EQ(t.c.layer()->Groupes_Places->Premier_Poly->Paire, !alt);
    }
}


// The click hands the piece and its index in the current fabric's chain, and the
// polygon is built from the index: a piece that is not the one the index names would
// lay one piece's outline under another's number and take the wrong piece's count.
// Fabric 1 holds the 10 x 4 piece and an 8 x 8 one, fabric 2 the 30 x 10 block piece;
// fabric 1 is current and every piece has one left to place.
TEST(AddPieceCommand, APieceTheIndexDoesNotNameIsRefused)
{
    struct Row
    {
        char const* name;
        int handed; // 0 the 10 x 4 piece, 1 the 8 x 8 one, 2 fabric 2's block piece
        int index;  // -1 the 10 x 4 piece's own index
        short err;
    } const rows[] = {
        {"the piece its index names is laid", 0, -1, 0},
        {"fabric 2's block piece under the index of fabric 1's piece", 2, -1, 3007},
        {"another piece of the chain under the first one's index", 1, -1, 3007},
        {"an index past the chain", 0, 3, 3007},
        {"index 0", 0, 0, 3002},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Globals g(true);
        LaybookTest::LinkedBlockMarker b(false, false);
        CDbPieceObject* const square = b.m.addPiece(1, b.style, 8.0, 8.0);
        b.open();
        Ajouter_Une_Grandeur_Display(b.m.drawing().Display_Grandeurs, 38, QStringLiteral("38"), 2, b.style, 1);
        CDbPieceObject* const handed = row.handed == 0 ? b.front : row.handed == 1 ? square : b.block;
        for (CDbPieceObject* p : {b.front, square, b.block})
            p->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 1);
        short const index = row.index < 0 ? b.m.pieceIndex(1, b.front) : static_cast<short>(row.index);
        LaybookTest::MarkerState const before = LaybookTest::markerState(b.m.drawing());
        short err = -1;
        CAddPieceCommand::ClicTable(b.document, 1, handed, index, 1, false, &err);
        EXPECT_EQ(err, row.err);
        if (row.err != 0) {
            EXPECT_EQ(b.stack->count(), 0);
            EXPECT_EQ(handed->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 1);
            LaybookTest::expectSameState(before, LaybookTest::markerState(b.m.drawing()), "after the refusal");
            continue;
        }
        ASSERT_EQ(b.stack->count(), 1);
        CDbPolygone* laid = nullptr;
        for (CDbGrPolysObject* grp = b.m.layer(1, 1)->Groupes_Places; grp != nullptr; grp = grp->Suivant)
            if (grp != b.master)
                laid = grp->Premier_Poly;
        ASSERT_NE(laid, nullptr);
        EXPECT_EQ(laid->Index_Piece, index);
        LaybookTest::Extent const e = LaybookTest::extentOf(laid->Liste_Vect_Contour[0]);
        EXPECT_NEAR(e.width(), 10.0, 0.01);
        EXPECT_NEAR(e.height(), 4.0, 0.01);
        EXPECT_EQ(b.front->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 0);
        b.stack->undo();
        EXPECT_EQ(b.front->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 1);
    }
}

// A single piece of a style of sizes 38 and 40 whose size 38 is cut down with 40;
// with halves, the piece is also cut in two halves in the chart, which have the
// combined size's record too.
struct CutDownTable
{
    explicit CutDownTable(bool halves = false)
    {
        style = c.m.addStyle(QStringLiteral("C"), {{38, QStringLiteral("38"), {2}}, {40, QStringLiteral("40"), {2}}});
        piece = c.m.addPiece(1, style, 12.0, 6.0);
        if (halves)
            c.m.cutDown(piece, 6.0, 6.0, 6.0, 6.0);
        size = c.m.cutDownSize(piece, 38, 40);
        std::vector<CDbPieceObject*> withSize{piece};
        if (halves)
            withSize.insert(withSize.end(), {piece->Get_Piece_CutDown_Un(), piece->Get_Piece_CutDown_Deux()});
        for (CDbPieceObject* p : withSize) {
            CDbPieceGrandeurObject* record = p->Get_Piece_Grandeur(c.m.cutDownSize(p, 38, 40));
            if (record->Pos_Cut_Down == nullptr)
                record->Pos_Cut_Down = new CDbCutDownObject;
        }
        c.open();
        Ajouter_Une_Grandeur_Display_CD(c.m.drawing().Display_Grandeurs, 38, 40, QStringLiteral("38/40"), 2, style, 1);
        pieceIndex = c.m.pieceIndex(1, piece);
        piece->Set_Qte_Piece_Grandeur_Layer(size, false, 1, 2);
    }
    short add()
    {
        short err = -1;
        CAddPieceCommand::ClicTable(c.document, 1, piece, pieceIndex, 1, false, &err);
        return err;
    }
    CommandMarker c;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    short size = 0;
    short pieceIndex = 0;
};


TEST(AddPieceCommand, ACutDownSizeOfASinglePieceCarriesItsSecondPart)
{
    Globals g(true);
    CutDownTable t;
    LaybookTest::expectRoundTrip(t.c.m.drawing(), *t.c.stack, [&] { EXPECT_EQ(t.add(), 0); });
    CDbGrPolysObject* added = t.c.layer()->Groupes_Places;
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added->Premier_Poly, nullptr);
    EXPECT_FALSE(added->A_Plus_D_Un_Polygone());
    EXPECT_EQ(added->Premier_Poly->Index_Grandeur, t.size);
    EXPECT_NE(added->Premier_Poly->Poly_Cut_Down, nullptr);
    EXPECT_EQ(t.piece->Get_Qte_Piece_Grandeur_Layer(t.size, false, 1), 1);
}

// Without the record that lays the cut-down's second piece against the first, the
// group's build fails after the quantity was taken: the quantity comes back, and
// nothing built is left behind (the leak checker sees the polygons).
TEST(AddPieceCommand, AFailureBeforeTheLayerGivesTheQuantityBack)
{
    Globals g(true);
    CutDownTable t;
    CDbPieceGrandeurObject* record = t.piece->Get_Piece_Grandeur(t.size);
    delete record->Pos_Cut_Down;
    record->Pos_Cut_Down = nullptr;
    EXPECT_NE(t.add(), 0);
    EXPECT_EQ(t.piece->Get_Qte_Piece_Grandeur_Layer(t.size, false, 1), 2);
    EXPECT_EQ(t.c.layer()->Groupes_Places, nullptr);
    EXPECT_EQ(t.c.stack->count(), 0);
}

// The halves' pattern grades sizes 38 and 40, not the combined size: the chart cannot
// lay it. The addition is refused with a code and gives everything back, the group it
// had put in the layer too, and the marker still saves.
TEST(AddPieceCommand, ACombinedSizeTheChartCannotLayIsRefused)
{
    Globals g(true);
    CutDownTable t(true);
    LaybookTest::MarkerState const before = LaybookTest::markerState(t.c.m.drawing());
    double const area = t.c.layer()->Aire_Placee;
    EXPECT_NE(t.add(), 0);
    EXPECT_EQ(t.c.layer()->Groupes_Places, nullptr);
    EXPECT_EQ(t.piece->Get_Qte_Piece_Grandeur_Layer(t.size, false, 1), 2);
    EXPECT_DOUBLE_EQ(t.c.layer()->Aire_Placee, area);
    EXPECT_EQ(t.c.stack->count(), 0);
    LaybookTest::expectSameState(before, LaybookTest::markerState(t.c.m.drawing()), "after the refusal");
}

// Two groups laid off whole units, at (0.1, 0.1) and (13.3, 0.2): moving both to the
// stand-by area empties the layer and takes their areas off the placed area again,
// which ends a rounding unit below zero. The layer reads no negative zero then, nor
// once a piece is added from the table, or a garment dropped, and that step undone
// and redone, nor when the move is undone and redone.
TEST(AddPieceCommand, TheAreaOfALayerEmptiedAndRefilledNeverReadsANegativeZero)
{
    struct Row
    {
        char const* name;
        bool drop;
    } const rows[] = {
        {"an addition from the table", false},
        {"a garment dropped at the end of the fabric", true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Globals g(true);
        CommandMarker c;
        c.place(0.1, 0.1, true);
        c.place(13.3, 0.2, true);
        c.open();
        Ajouter_Une_Grandeur_Display(c.m.drawing().Display_Grandeurs, 38, QStringLiteral("38"), 4, c.style, 1);
        auto const attendAire = [&c](double expected, char const* when) {
            double const area = c.layer()->Aire_Placee;
            EXPECT_NEAR(area, expected, 1e-9) << when;
            EXPECT_FALSE(std::signbit(area)) << when << ": " << area;
        };
        attendAire(80.0, "laid");
        auto* standby = new CStandbyCommand(c.document);
        ASSERT_TRUE(standby->Standby());
        c.stack->push(standby);
        attendAire(0.0, "emptied");

        c.piece->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 1);
        short err = -1;
        if (row.drop)
            SemiAutomatic::Descendre_Un_Vetement(c.document.get(), 1, 1, 1, &err);
        else
            CAddPieceCommand::ClicTable(c.document, 1, c.piece, c.m.pieceIndex(1, c.piece), 1, false, &err);
        ASSERT_EQ(err, 0);
        ASSERT_EQ(c.stack->count(), 2);
        attendAire(40.0, "added");
        c.stack->undo();
        attendAire(0.0, "undone");
        c.stack->redo();
        attendAire(40.0, "redone");
        // The stand-by move replayed takes the two areas off through the undo stack.
        c.stack->undo();
        c.stack->undo();
        attendAire(80.0, "laid again");
        c.stack->redo();
        attendAire(0.0, "emptied again");
    }
}

// The command's own redo adds nothing; pushed, it only marks the document modified.
TEST(AddPieceCommand, TheEmptyStepChangesNothing)
{
    TableMarker t;
    LaybookTest::MarkerState const before = LaybookTest::markerState(t.c.m.drawing());
    auto* command = new CAddPieceCommand(t.c.document);
    EXPECT_EQ(command->text(), QStringLiteral("Add"));
    t.c.stack->push(command);
    t.c.stack->undo();
    t.c.stack->redo();
    LaybookTest::expectSameState(before, LaybookTest::markerState(t.c.m.drawing()), "after undo and redo");
}

} // namespace AddPieceTest
