// Linked blocks: who holds a block index, the first free index and the set of used
// indexes that a caller handing out many indexes keeps.

#include "Laybook/editing/Blocs_Lies.h"

#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/placement/RestaurerPoly.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::blocked;
using LaybookTest::blockedPiece;
using LaybookTest::blockMembership;
using LaybookTest::blockTriple;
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

// The reference of an index: fabric by fabric, the groups of every layer (the group's
// triple, then its polygons' own blockings) before the fabric's pieces.
TEST(BlockIndex, ReferenceIsSearchedGroupsFirstFabricByFabric)
{
    Drawing d;
    CDbGrPolysObject* g = d.m.placeGroup(1, 2, {{d.a, 1, {}}, {d.b, 1, {}}});
    blocked(g->Premier_Poly->Poly_Suivant->Blocking, 3, 2, 7);
    blockedPiece(d.a, 1, 7);
    blockedPiece(d.b, 3, 8);
    CDbGrPolysObject* other = d.m.place(2, 1, d.c, 1);
    blocked(other->Blocking, 1, 1, 8);
    CDbGrPolysObject* slaveOnly = d.m.place(2, 2, d.c, 1);
    blocked(slaveOnly->Blocking, 2, 1, 9);
    slavePiece(d.c, 9);

    struct Row
    {
        short index;
        short fabric;
        short layer;
        CDbGrPolysObject* group;
        CDbPieceObject* piece;
    };
    for (Row const& row : {Row{7, 1, 2, g, nullptr}, Row{8, 1, 0, nullptr, d.b}, Row{9, 0, 0, nullptr, nullptr}}) {
        SCOPED_TRACE(row.index);
        short code = -1;
        short fabric = -1;
        short layer = -1;
        CDbGrPolysObject* group = nullptr;
        CDbPieceObject* piece = nullptr;
        Retourne_Rererence_Index_Block(&d.m.drawing(), row.index, &code, &fabric, &layer, &group, &piece);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(fabric, row.fabric);
        EXPECT_EQ(layer, row.layer);
        EXPECT_EQ(group, row.group);
        EXPECT_EQ(piece, row.piece);
    }
}

// The master of an index: a piece of kind 1 only; a group of kind 1 with relation type 1,
// or of relation type 2 whatever its kind.
TEST(BlockIndex, MastersOfAnIndex)
{
    Drawing d;
    blockedPiece(d.a, 3, 4);
    blockedPiece(d.c, 1, 4);
    CDbGrPolysObject* orphanFused = d.m.place(1, 1, d.a, 1);
    blocked(orphanFused->Blocking, 3, 1, 4);
    CDbGrPolysObject* wrongType = d.m.place(1, 1, d.a, 1);
    blocked(wrongType->Premier_Poly->Blocking, 1, 3, 4);
    CDbGrPolysObject* polygonMaster = d.m.place(1, 2, d.a, 1);
    blocked(polygonMaster->Premier_Poly->Blocking, 3, 2, 4);

    short code = -1;
    CDbPieceObject* piece = nullptr;
    short fabric = 0;
    d.m.drawing().Retourner_Piece_Maitre(4, &code, &piece, &fabric);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(piece, d.c);
    EXPECT_EQ(fabric, 2);

    CDbGrPolysObject* group = nullptr;
    short layer = 0;
    d.m.drawing().Retourner_GrPolys_Maitre(4, &code, &group, &fabric, &layer);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(group, polygonMaster);
    EXPECT_EQ(fabric, 1);
    EXPECT_EQ(layer, 2);

    d.m.drawing().Retourner_GrPolys_Maitre(5, &code, &group, &fabric, &layer);
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(fabric, 0);
}

// Re-labelling the masters of one fabric over every layer: a group of the given index
// and kind takes the new ones; a polygon blocked like its piece (relation type 3) that
// loses the piece's index gets a fresh one of its own as kind 3, relation type 2.
TEST(BlockIndex, RelabellingTheMastersOfAFabric)
{
    Drawing d;
    blockedPiece(d.b, 3, 1);
    CDbGrPolysObject* fused = d.m.place(1, 1, d.a, 1);
    blocked(fused->Blocking, 1, 1, 5);
    CDbGrPolysObject* onLayer2 = d.m.place(1, 2, d.a, 1);
    blocked(onLayer2->Premier_Poly->Blocking, 1, 2, 5);
    CDbGrPolysObject* otherIndex = d.m.place(1, 2, d.a, 1);
    blocked(otherIndex->Blocking, 1, 1, 6);
    CDbGrPolysObject* otherFabric = d.m.place(2, 1, d.c, 1);
    blocked(otherFabric->Blocking, 1, 1, 5);

    short code = -1;
    DbCommun::Traitemnt_Pour_Modifier_Relation_Piece_Charte(&d.m.drawing(), d.m.fabric(1), 5, 1, 5, 3, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(blockTriple(fused), std::make_tuple(3, 1, 5));
    EXPECT_EQ(blockTriple(onLayer2), std::make_tuple(3, 2, 5));
    EXPECT_EQ(blockTriple(otherIndex), std::make_tuple(1, 1, 6));
    EXPECT_EQ(blockTriple(otherFabric), std::make_tuple(1, 1, 5));

    CDbGrPolysObject* asPiece = d.m.place(1, 1, d.b, 1);
    blocked(asPiece->Premier_Poly->Blocking, 3, 3, 1);
    CDbGrPolysObject* asPiece2 = d.m.place(1, 2, d.b, 1);
    blocked(asPiece2->Premier_Poly->Blocking, 3, 3, 1);
    // Without a blocking on its first polygon the group has no triple to change.
    CDbGrPolysObject* ownOnly = d.m.place(1, 2, d.b, 1);
    blocked(ownOnly->Blocking, 3, 3, 1);
    DbCommun::Traitemnt_Pour_Modifier_Relation_Piece_Charte(&d.m.drawing(), d.m.fabric(1), 1, 3, 0, 0, &code);
    EXPECT_EQ(code, 0);
    // 1 is still the piece's, 5 and 6 are held: 2, then 3.
    EXPECT_EQ(blockTriple(asPiece), std::make_tuple(3, 2, 2));
    EXPECT_EQ(blockTriple(asPiece2), std::make_tuple(3, 2, 3));
    EXPECT_EQ(blockTriple(ownOnly), std::make_tuple(3, 3, 1));
}

// A slave about to go leaves its master orphaned: a master group becomes kind 3 with its
// relation type and index, a master piece becomes (index, 3); no master, nothing.
TEST(BlockIndex, OrphaningTheMasterOfADyingSlave)
{
    Drawing d;
    CDbGrPolysObject* fused = d.m.place(1, 2, d.a, 1);
    blocked(fused->Premier_Poly->Blocking, 1, 2, 3);
    blockedPiece(d.b, 1, 4);
    CDbLinkedBlockObject* toGroup = slavePiece(d.c, 3);

    short code = -1;
    Traitemnt_Pour_Detruire_Piece_Esclave(&d.m.drawing(), toGroup, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(blockTriple(fused), std::make_tuple(3, 2, 3));

    toGroup->No_Block = 4;
    Traitemnt_Pour_Detruire_Piece_Esclave(&d.m.drawing(), toGroup, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(blockMembership(d.b), std::make_pair(short(3), short(4)));

    toGroup->No_Block = 30;
    Traitemnt_Pour_Detruire_Piece_Esclave(&d.m.drawing(), toGroup, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(blockTriple(fused), std::make_tuple(3, 2, 3));
    EXPECT_EQ(blockMembership(d.b), std::make_pair(short(3), short(4)));
}

namespace {

// Two layers, one fabric; pieces "A" and "B" of a style of sizes 36, 38 and 40.
struct Named
{
    MarkerFixture m{{true, true}, 1};
    CDbPieceObject* a = nullptr;
    CDbPieceObject* b = nullptr;

    Named()
    {
        short const style = m.addStyle("S", {{36, "36", {1, 1}}, {38, "38", {1, 1}}, {40, "40", {1, 1}}});
        a = m.addPiece(1, style, 30.0, 20.0);
        b = m.addPiece(1, style, 20.0, 10.0);
        a->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, QStringLiteral("A"));
        b->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, QStringLiteral("B"));
    }

    // The record made for a piece or a group; the caller owns it.
    std::unique_ptr<CDbLinkedBlockObject> record(CDbPieceObject* piece, CDbGrPolysObject* group, short layer,
                                                 short* code, CDbTissusObject* fabric = nullptr)
    {
        short code2 = -1;
        CDbPieceObject* slave = nullptr;
        CDbLinkedBlockObject* made = nullptr;
        CDbLinkedBlockObject::Retourne_Linked_Block_Existant_Ou_Nouveau(
            &m.drawing(), fabric ? fabric : m.fabric(1), layer, piece, group, 0, code, &code2, &slave, &made);
        EXPECT_EQ(code2, 0);
        EXPECT_EQ(slave, nullptr);
        return std::unique_ptr<CDbLinkedBlockObject>(made);
    }
};

QByteArray written(CDbLinkedBlockObject const& record, short version)
{
    return LaybookTest::recordBytes([&](QDataStream& stream) { record.write(stream, version); });
}

} // namespace

// A group of three polygons of pieces A, B, A in sizes 36, 38, 36 on layer 2, no block
// fabric yet and index 1 free: each name and size once, in order, without a trailing
// comma; the record reaches the file as the record writer has it.
TEST(LinkedBlockRecords, GroupOfSeveralPolygonsGivesTheGoldenRecord)
{
    Named t;
    CDbGrPolysObject* group = t.m.placeGroup(1, 2, {{t.a, 1, {}}, {t.b, 2, {}}, {t.a, 1, {}}});
    short code = -1;
    std::unique_ptr<CDbLinkedBlockObject> record = t.record(nullptr, group, 2, &code);
    ASSERT_EQ(code, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Sorte_Block, 1);
    EXPECT_EQ(record->Nom_Block, QStringLiteral("A,B"));
    EXPECT_EQ(record->Sizes_Block, QStringLiteral("36,38"));
    EXPECT_EQ(record->Fabric_Id, QStringLiteral("Block Fabric"));

    EXPECT_EQ(written(*record, 5000),
              LaybookTest::fromHexText("0001 0002 0001 0001 0001"
                                       "0000000A 0033 0036 002C 0033 0038"
                                       "00000006 0041 002C 0042"
                                       "00000018 0042 006C 006F 0063 006B 0020"
                                       "0046 0061 0062 0072 0069 0063"
                                       "0000 0000 0000 00000000"));
    LaybookTest::useLatin1CompatCodec();
    EXPECT_EQ(written(*record, 4999),
              LaybookTest::fromHexText("0001 0002 0001 0001 0001"
                                       "0006 05 33362C3338"
                                       "0004 03 412C42"
                                       "000D 0C 426C6F636B20466162726963"
                                       "0000 0000 0000 00000000"));
    LaybookTest::forgetCompatCodec();
}

// The other records: one polygon (kind 2, its size number), a piece of the chart (kind
// 3, its size text and single flag, an orphaned piece's index kept), an existing block
// fabric's name, a hybrid fabric's empty names, two fusing contours (no record), and an
// index some slave holds already (that slave's record).
TEST(LinkedBlockRecords, RecordsOfEveryKind)
{
    {
        Named t;
        CDbGrPolysObject* one = t.m.place(1, 1, t.b, 3);
        blocked(t.m.place(1, 1, t.a, 1)->Blocking, 1, 1, 1);
        short code = -1;
        std::unique_ptr<CDbLinkedBlockObject> record = t.record(nullptr, one, 1, &code);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Sorte_Block, 2);
        EXPECT_EQ(record->Sizes_Block, QStringLiteral("40"));
        EXPECT_EQ(record->Nom_Block, QStringLiteral("B"));
        EXPECT_EQ(record->No_Block, 2);
        EXPECT_EQ(record->Layer, 1);
        EXPECT_EQ(record->Quantite, 1);
        EXPECT_TRUE(record->Simple);
    }
    {
        Named t;
        t.b->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Description, QStringLiteral("36-40"));
        t.b->Set_KIV_Piece_Simple(false);
        blockedPiece(t.b, 3, 9);
        // An existing block fabric lends its name, in whatever language it was named.
        t.m.fabric(1)->setTissusName(QStringLiteral("Tissu Block"));
        short code = -1;
        std::unique_ptr<CDbLinkedBlockObject> record = t.record(t.b, nullptr, 2, &code);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Sorte_Block, 3);
        EXPECT_EQ(record->No_Block, 9);
        EXPECT_EQ(record->Sizes_Block, QStringLiteral("36-40"));
        EXPECT_EQ(record->Nom_Block, QStringLiteral("B"));
        EXPECT_FALSE(record->Simple);
        EXPECT_EQ(record->Fabric_Id, QStringLiteral("Tissu Block"));
    }
    {
        MarkerFixture hybrid({true}, 1);
        auto* polygon = new CDbPolygone(2, 0, 0, 0);
        polygon->No_Grandeur = 12;
        CDbGrPolysObject* one = hybrid.group(1, 1, {polygon});
        short code = -1;
        short code2 = -1;
        CDbPieceObject* slave = nullptr;
        CDbLinkedBlockObject* made = nullptr;
        CDbLinkedBlockObject::Retourne_Linked_Block_Existant_Ou_Nouveau(&hybrid.drawing(), hybrid.fabric(1), 1, nullptr,
                                                                        one, 0, &code, &code2, &slave, &made);
        std::unique_ptr<CDbLinkedBlockObject> record(made);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Nom_Block, QString());
        EXPECT_EQ(record->Sizes_Block, QStringLiteral("12"));
    }
    {
        Named t;
        CDbGrPolysObject* group = t.m.placeGroup(1, 1, {{t.a, 1, {}}, {t.b, 2, {}}});
        group->Nouveau_Blocking_Fusion();
        group->Contours_Fusion->Contour_Suivant = new CDbContourObject();
        short code = -1;
        EXPECT_EQ(t.record(nullptr, group, 1, &code), nullptr);
        EXPECT_EQ(code, 0);
    }
    {
        Named t;
        CDbLinkedBlockObject* held = slavePiece(t.b, 6);
        short code = -1;
        short code2 = -1;
        CDbPieceObject* slave = nullptr;
        CDbLinkedBlockObject* found = nullptr;
        CDbLinkedBlockObject::Retourne_Linked_Block_Existant_Ou_Nouveau(&t.m.drawing(), t.m.fabric(1), 1, t.a, nullptr,
                                                                        6, &code, &code2, &slave, &found);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(slave, t.b);
        EXPECT_EQ(found, held);
    }
}

// Linking a block piece to its record: the piece takes the record and its index, and,
// when its fabric name and single flag are the record's, the block name and quantity;
// otherwise -3079, the record still taken.
TEST(LinkedBlockRecords, LinkStep)
{
    struct Row
    {
        char const* name;
        QString fabric;
        bool single;
        short code;
    };
    for (Row const& row : {Row{"same", QStringLiteral("Block Fabric"), true, 0},
                           Row{"other fabric", QStringLiteral("Cotton"), true, short(0xF3F9)},
                           Row{"other single flag", QStringLiteral("Block Fabric"), false, -3079}}) {
        SCOPED_TRACE(row.name);
        Named t;
        t.b->Get_Valeur_Blocking_Piece()->Initialiser_Un_Blocking();
        t.b->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, row.fabric);
        t.b->Set_KIV_Piece_Simple(row.single);
        auto* record = new CDbLinkedBlockObject();
        record->No_Block = 4;
        record->Quantite = 3;
        record->Nom_Block = QStringLiteral("A,B");
        record->Fabric_Id = QStringLiteral("Block Fabric");
        short code = 1;
        Set_Linked_Block_Piece_Et_Ajuster_Tissu_Maitre(record, t.b, &code);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(t.b->Get_Linked_Block_Piece(), record);
        EXPECT_EQ(blockMembership(t.b), std::make_pair(short(2), short(4)));
        bool const adjusted = row.code == 0;
        EXPECT_EQ(t.b->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Nom), adjusted ? "A,B" : "B");
        EXPECT_EQ(t.b->Get_KIV_Piece_Quantite(), adjusted ? 3 : 1);
    }
}

// A block piece cut on one layer only: the breakdown orders 1 of every size there, the
// piece's side-1 quantities are its quantity there and 0 elsewhere, side 0 is left; a
// style without a list for the fabric gives 3047.
TEST(LinkedBlockRecords, BlockPieceCutOnOneLayerOnly)
{
    MarkerFixture m({true, true, true}, 2);
    short const style = m.addStyle("S", {{36, "36", {4, 5, 6}}, {38, "38", {7, 8, 9}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10.0, 10.0, {true, 2});
    for (short size : {1, 2}) {
        for (short layer : {1, 2, 3}) {
            piece->Set_Qte_Piece_Grandeur_Layer(size, true, layer, 20);
            piece->Set_Qte_Piece_Grandeur_Layer(size, false, layer, 30);
        }
    }
    short code = -1;
    Desactiver_Qtes_Grandeurs_Layers_Tissu_Block(&m.drawing(), 1, 2, piece, &code);
    ASSERT_EQ(code, 0);
    CDbLayerGrandeursObjectTable* list = m.drawing().Trouver_Liste_Grandeurs_Layer(style - 1, 1, &code);
    ASSERT_NE(list, nullptr);
    for (short size : {1, 2}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(list->Get_Qte_BreakDown_Grandeur_Layer(t_0_Based(size - 1), t_0_Based(1)), 1);
        EXPECT_EQ(list->Get_Qte_BreakDown_Grandeur_Layer(t_0_Based(size - 1), t_0_Based(0)), size == 1 ? 4 : 7);
        for (short layer : {1, 2, 3}) {
            EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(size, true, layer), layer == 2 ? 2 : 0);
            EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(size, false, layer), 30);
        }
    }
    Desactiver_Qtes_Grandeurs_Layers_Tissu_Block(&m.drawing(), 2, 2, piece, &code);
    EXPECT_EQ(code, 3047);
}

// A polygon rebuilt from its piece keeps its blocking; when neither its piece nor its
// group stands in a block, the group becomes an orphaned master under the first free
// index, of relation type 2.
TEST(BlockIndex, RebuiltBlockedPolygonTakesTheFirstFreeIndex)
{
    MarkerFixture m;
    short const style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10.0, 4.0);
    CDbPieceObject* other = m.addPiece(1, style, 4.0, 4.0);
    blockedPiece(other, 3, 1);
    for (bool hand : {true, false})
        piece->Set_Qte_Piece_Grandeur_Layer(1, hand, 1, 5);
    CDbGrPolysObject* group = m.place(1, 1, piece, 1, LaybookTest::Placement{20.0, 10.0});
    CDbPolygone* p = group->Premier_Poly;
    p->Blocking.Sorte = 1;
    p->Blocking.Marge_1 = 1.0;
    short err = -1;
    p->Refaire_le_Blocking(&err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(blockTriple(group), std::make_tuple(0, 0, 0));

    Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(&m.drawing(), m.fabric(1), 1, p, group, piece, p->Index_Piece,
                                             p->Index_Piece);
    EXPECT_EQ(blockTriple(group), std::make_tuple(3, 2, 2));
}
