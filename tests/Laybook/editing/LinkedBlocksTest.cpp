// Linked blocks: who holds a block index, the first free index and the set of used
// indexes that a caller handing out many indexes keeps.

#include "Laybook/editing/Blocs_Lies.h"

#include "Laybook/marker/document/MarkerDrawing.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::blocked;
using LaybookTest::blockedPiece;
using LaybookTest::MarkerFixture;
using LaybookTest::slavePiece;

namespace {

// The search index by index, as the drawing answers it without any set of used indexes.
short plainFirstFree(CDbMarkerDrawing& drawing, short* code)
{
    for (short i = 1; i <= 32766; ++i) {
        short fabric = 0;
        short layer = 0;
        CDbGrPolysObject* group = nullptr;
        CDbPieceObject* piece = nullptr;
        Retourne_Rererence_Index_Block(&drawing, i, code, &fabric, &layer, &group, &piece);
        if (*code != 0)
            return 0;
        if (group != nullptr || piece != nullptr)
            continue;
        CDbPieceObject* slave = nullptr;
        drawing.Retourne_Linked_Block_Correspondant_Index(i, &fabric, &slave);
        if (slave == nullptr)
            return i;
    }
    *code = 3007;
    return 0;
}

short firstFree(CDbMarkerDrawing& drawing, short* code)
{
    short index = -1;
    drawing.Retourne_Index_Block_Document_Disponible(code, &index);
    return index;
}

// Two layers, two fabrics, one style; pieces "A" and "B" in fabric 1, "C" in fabric 2.
struct Drawing
{
    MarkerFixture m{{true, true}, 2};
    CDbPieceObject* a = nullptr;
    CDbPieceObject* b = nullptr;
    CDbPieceObject* c = nullptr;

    Drawing()
    {
        short const style = m.addStyle("S", {{36, "36", {1, 1}}}, {1, 2});
        a = m.addPiece(1, style, 30.0, 20.0);
        b = m.addPiece(1, style, 20.0, 10.0);
        c = m.addPiece(2, style, 10.0, 10.0);
    }
};

struct UsedRow
{
    char const* name;
    std::function<void(Drawing&)> build;
    short expected;
};

} // namespace

// Every kind of holder takes its index, and what is not a holder leaves it free; the
// set read in one pass answers as the index-by-index search does.
TEST(BlockIndex, FirstFreeMatchesThePlainSearch)
{
    std::vector<UsedRow> const rows = {
        {"empty drawing", [](Drawing&) {}, 1},
        {"fused group, kind 1",
         [](Drawing& d) {
             CDbGrPolysObject* g = d.m.place(1, 1, d.a, 1);
             blocked(g->Blocking, 1, 1, 1);
         },
         2},
        {"orphaned master group, kind 3",
         [](Drawing& d) {
             CDbGrPolysObject* g = d.m.place(1, 2, d.a, 1);
             blocked(g->Premier_Poly->Blocking, 3, 2, 1);
         },
         2},
        {"second polygon's own blocking",
         [](Drawing& d) {
             CDbGrPolysObject* g = d.m.placeGroup(1, 1, {{d.a, 1, {}}, {d.b, 1, {}}});
             blocked(g->Premier_Poly->Poly_Suivant->Blocking, 3, 2, 1);
         },
         2},
        {"master piece, kind 1 and 3",
         [](Drawing& d) {
             blockedPiece(d.a, 1, 1);
             blockedPiece(d.c, 3, 2);
         },
         3},
        {"slave's record", [](Drawing& d) { slavePiece(d.c, 1); }, 2},
        {"gap between holders",
         [](Drawing& d) {
             blockedPiece(d.a, 3, 1);
             slavePiece(d.b, 2);
             blocked(d.m.place(2, 2, d.c, 1)->Blocking, 1, 1, 4);
         },
         3},
        {"not holders: kind 2 on a polygon, margins 0, a piece outside any block",
         [](Drawing& d) {
             CDbGrPolysObject* g = d.m.placeGroup(1, 1, {{d.a, 1, {}}, {d.b, 1, {}}});
             blocked(g->Premier_Poly->Blocking, 2, 2, 1);
             blocked(g->Premier_Poly->Poly_Suivant->Blocking, 1, 2, 2);
             g->Premier_Poly->Poly_Suivant->Blocking.Marge_1 = 0.0;
             d.c->Get_Valeur_Blocking_Piece()->Index_Block = 3;
         },
         1},
        {"indexes out of range hold nothing",
         [](Drawing& d) {
             blocked(d.m.place(1, 1, d.a, 1)->Blocking, 1, 1, -1);
             blockedPiece(d.b, 3, 0);
         },
         1},
    };
    for (UsedRow const& row : rows) {
        SCOPED_TRACE(row.name);
        Drawing d;
        row.build(d);
        short plainCode = -1;
        short const plain = plainFirstFree(d.m.drawing(), &plainCode);
        short code = -1;
        EXPECT_EQ(firstFree(d.m.drawing(), &code), row.expected);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(plain, row.expected);
        EXPECT_EQ(plainCode, 0);
    }
}

// The indexer of older files hands out an index, stores it and asks again: the set it
// keeps, noting each index stored, gives the same sequence as a fresh search each time.
TEST(BlockIndex, KeptSetFollowsTheIndexesHandedOut)
{
    Drawing d;
    blockedPiece(d.b, 3, 2);
    slavePiece(d.c, 5);
    std::vector<CDbPolygone*> targets;
    for (int i = 0; i < 5; ++i) {
        CDbGrPolysObject* g = d.m.place(1, 1 + i % 2, d.a, 1);
        g->Premier_Poly->Blocking.Marge_1 = 1.0;
        targets.push_back(g->Premier_Poly);
    }
    CDbIndexBlockUtilises used(&d.m.drawing());
    std::vector<short> kept;
    std::vector<short> plain;
    for (CDbPolygone* polygon : targets) {
        short code = -1;
        short const index = used.Premier_Disponible(&code);
        ASSERT_EQ(code, 0);
        short plainCode = -1;
        plain.push_back(plainFirstFree(d.m.drawing(), &plainCode));
        ASSERT_EQ(plainCode, 0);
        kept.push_back(index);
        polygon->Blocking.Relation = 3;
        polygon->Blocking.Code_Placement = 2;
        polygon->Blocking.Index_Block = index;
        used.Noter(index);
    }
    EXPECT_EQ(kept, (std::vector<short>{1, 3, 4, 6, 7}));
    EXPECT_EQ(kept, plain);
    // Asking twice without storing hands out the same index, as a fresh search would.
    short code = -1;
    EXPECT_EQ(used.Premier_Disponible(&code), 8);
    EXPECT_EQ(used.Premier_Disponible(&code), 8);
    EXPECT_TRUE(used.Est_Utilise(5));
    EXPECT_FALSE(used.Est_Utilise(8));
    EXPECT_FALSE(used.Est_Utilise(0));
    EXPECT_FALSE(used.Est_Utilise(32767));
}

// Cheap holders fill the whole range: no index is left (3007); one freed index is found
// at the far end.
TEST(BlockIndex, EveryIndexHeldGives3007)
{
    for (short gap : {short(0), short(32766), short(20000)}) {
        SCOPED_TRACE(gap);
        MarkerFixture m;
        CDbGrPolysObject* group = m.group(1, 1, {new CDbPolygone(2, 0, 0, 0)});
        // Linked by hand: inserting one by one checks the whole chain each time.
        for (short i = 1; i <= 32766; ++i) {
            auto* polygon = new CDbPolygone();
            blocked(polygon->Blocking, 3, 2, i == gap ? short(0) : i);
            polygon->Poly_Suivant = group->Premier_Poly;
            group->Premier_Poly = polygon;
        }
        short code = -1;
        short const index = firstFree(m.drawing(), &code);
        EXPECT_EQ(code, gap == 0 ? 3007 : 0);
        EXPECT_EQ(index, gap);
    }
}
