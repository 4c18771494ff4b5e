// Slave block pieces following their masters: removal when a master group changes,
// the layers of the document, generating a block piece, a block switched off.

#include "Laybook/editing/Blocs_Lies.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/groups/GroupFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

using namespace KivSystem;
using LaybookTest::blocked;
using LaybookTest::blockedPiece;
using LaybookTest::blockMembership;
using LaybookTest::blockTriple;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::slavePiece;

namespace {

bool notBuilt(std::function<void()> const& call)
{
    try {
        call();
    } catch (FatalError const& e) {
        return std::string(e.what()) == "not built yet";
    }
    return false;
}

// Two layers, two fabrics: pieces "front" and "sleeve" in fabric 1, a block piece in
// fabric 2 that is a slave when a test makes it one.
struct Blocks
{
    MarkerFixture m{{true, true}, 2};
    short style = 0;
    CDbPieceObject* front = nullptr;
    CDbPieceObject* sleeve = nullptr;
    CDbPieceObject* block = nullptr;

    Blocks()
    {
        style = m.addStyle("S", {{36, "36", {1, 1}}, {38, "38", {1, 1}}}, {1, 2});
        front = m.addPiece(1, style, 20.0, 4.0);
        sleeve = m.addPiece(1, style, 10.0, 4.0);
        block = m.addPiece(2, style, 30.0, 10.0);
    }

    // A fused group of a sleeve and a front, master of index 5 on its own blocking.
    CDbGrPolysObject* fusedMaster(short kind = 1, short relation = 1)
    {
        CDbGrPolysObject* g = m.placeGroup(1, 1, {Chosen{sleeve, 1, {}}, Chosen{front, 1, {}}});
        g->Contours_Fusion = GroupTest::contour(-1, -1, 25, 6);
        blocked(g->Blocking, kind, relation, 5);
        return g;
    }
};

} // namespace

// A master group drops its slave: nothing at all without a master of kind 1 with
// relation type 1 or 2 and a slave holding its index; with one, the operation counter
// goes up and the slave is taken out of its fabric, which is still to come, so the
// group stays master (the duplicated record is freed on the way out).
TEST(BlockSlaves, RemovingTheSlaveOfAMasterGroup)
{
    struct Row
    {
        char const* name;
        short kind;
        short relation;
        bool slave;
        bool reaches;
    };
    for (Row const& row : {Row{"no slave", 1, 1, false, false}, Row{"orphaned master", 3, 1, true, false},
                           Row{"relation type 3", 1, 3, true, false}, Row{"fused master", 1, 1, true, true},
                           Row{"polygon master", 1, 2, true, true}}) {
        for (bool regenerate : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (regenerate ? ", regenerating" : ""));
            Blocks t;
            CDbGrPolysObject* g = t.fusedMaster();
            if (row.relation != 1) {
                g->Blocking.Initialiser_Un_Blocking();
                blocked(g->Premier_Poly->Blocking, row.kind, row.relation, 5);
            } else {
                blocked(g->Blocking, row.kind, 1, 5);
            }
            if (row.slave)
                slavePiece(t.block, 5);
            int const counter = t.m.drawing().Compteur_Modifications;
            short code = -1;
            auto call = [&] {
                DbCommun::Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(&t.m.drawing(), t.m.fabric(1), g, regenerate,
                                                                          true, false, &code);
            };
            if (row.reaches) {
                EXPECT_TRUE(notBuilt(call));
                EXPECT_EQ(t.m.drawing().Compteur_Modifications, counter + 1);
            } else {
                call();
                EXPECT_EQ(code, 0);
                EXPECT_EQ(t.m.drawing().Compteur_Modifications, counter);
            }
            EXPECT_EQ(blockTriple(g), std::make_tuple(row.kind, row.relation, short(5)));
            EXPECT_EQ(t.m.fabric(2)->Premiere_Piece, t.block);
        }
    }
}

// The callers that drop a master group's slave: restoring a group from its copy, the
// manual fuse check once the manual fuse changed, and selecting the polygons of a piece
// out of a fused group. Without a slave they run to their end as before; with one they
// reach the slave's removal.
TEST(BlockSlaves, CallersDropTheSlaveOfAMasterGroup)
{
    for (bool withSlave : {false, true}) {
        SCOPED_TRACE(withSlave ? "with a slave" : "without a slave");
        {
            Blocks t;
            CDbGrPolysObject* g = t.fusedMaster();
            if (withSlave)
                slavePiece(t.block, 5);
            CDbGrPolysSauvegardeTable saved(g);
            auto restore = [&] { saved.restore_Original(&t.m.drawing(), t.m.fabric(1), g); };
            if (withSlave) {
                EXPECT_TRUE(notBuilt(restore));
            } else {
                restore();
                EXPECT_EQ(blockTriple(g), std::make_tuple(1, 1, 5));
            }
        }
        {
            Blocks t;
            CDbGrPolysObject* g = t.fusedMaster();
            if (withSlave)
                slavePiece(t.block, 5);
            Set_Etat_Manuel_Fuse_Document(&t.m.drawing(), 2);
            int const counter = t.m.drawing().Compteur_Modifications;
            auto check = [&] { g->Valider_Blocking_Manuel(&t.m.drawing(), t.m.fabric(1)); };
            if (withSlave) {
                EXPECT_TRUE(notBuilt(check));
                EXPECT_EQ(t.m.drawing().Compteur_Modifications, counter + 1);
            } else {
                check();
                EXPECT_EQ(t.m.drawing().Compteur_Modifications, counter);
            }
        }
        {
            Blocks t;
            CDbGrPolysObject* g = t.fusedMaster();
            if (withSlave)
                slavePiece(t.block, 5);
            short err = -1;
            // The front (piece 1) leaves the unselected fused group of the sleeve.
            auto select = [&] {
                DbGroupeUtility::Selection_Polys_Piece(&t.m.drawing(), t.m.fabric(1), 1, 1, 0, 0, remonter_piece_tous,
                                                       0, false, &err);
            };
            if (withSlave) {
                EXPECT_TRUE(notBuilt(select));
            } else {
                select();
                EXPECT_EQ(err, 0);
                EXPECT_EQ(g->Contours_Fusion, nullptr);
            }
        }
    }
}

// Removing a document layer: block pieces cut on higher layers come down by one; one cut
// on the removed layer is taken out of its fabric, which is still to come.
TEST(BlockSlaves, SlavesFollowTheRemovedLayers)
{
    MarkerFixture m({true, true, true}, 2);
    short const style = m.addStyle("S", {{36, "36", {1, 1, 1}}}, {1, 2});
    CDbPieceObject* onFirst = m.addPiece(1, style, 30.0, 10.0);
    CDbPieceObject* onThird = m.addPiece(2, style, 20.0, 10.0);
    CDbPieceObject* onSecond = m.addPiece(2, style, 10.0, 10.0);
    CDbLinkedBlockObject* first = slavePiece(onFirst, 1, 1);
    CDbLinkedBlockObject* third = slavePiece(onThird, 2, 3);
    CDbChemin2IndicesObjectTable layers(3);
    for (short i = 0; i < 3; ++i)
        layers[i] = CDbDeuxIndicesObject{static_cast<short>(i + 1), static_cast<short>(i + 1)};
    layers[1].Apres = 0;

    short code = -1;
    Ajuster_Layers_Dans_Les_Pieces_Esclaves(&m.drawing(), 3, layers, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(first->Layer, 1);
    EXPECT_EQ(third->Layer, 2);

    third->Layer = 3;
    slavePiece(onSecond, 3, 2);
    EXPECT_TRUE(notBuilt([&] { Ajuster_Layers_Dans_Les_Pieces_Esclaves(&m.drawing(), 3, layers, &code); }));
    // The piece before it in the chain came down already; fabric 1 comes after.
    EXPECT_EQ(third->Layer, 2);
    EXPECT_EQ(first->Layer, 1);
}

// Generating a block piece: nothing on a hybrid fabric without a fusing contour, nothing
// for a group with two fusing contours; a group of several polygons without a fusing
// contour only updates the fabrics' size counts.
TEST(BlockSlaves, GeneratingABlockPieceReturnsEarly)
{
    {
        MarkerFixture hybrid;
        CDbGrPolysObject* g = hybrid.group(1, 1, {new CDbPolygone(2, 0, 0, 0)});
        CDbLinkedBlockObject record;
        short code = -1;
        Traitement_Du_Tissu_Block(&hybrid.drawing(), hybrid.fabric(1), g, nullptr, &record, &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(blockTriple(g), std::make_tuple(0, 0, 0));
    }
    Blocks t;
    CDbGrPolysObject* g = t.fusedMaster();
    g->Contours_Fusion->Contour_Suivant = GroupTest::contour(40, 0, 5, 5);
    CDbLinkedBlockObject record;
    short code = -1;
    Traitement_Du_Tissu_Block(&t.m.drawing(), t.m.fabric(1), g, nullptr, &record, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(blockTriple(g), std::make_tuple(1, 1, 5));

    g->Detruire_Blocking_Fusion();
    for (short fabric : {1, 2})
        for (short layer : {1, 2})
            t.m.layer(fabric, layer)->Total_Vetements = -1;
    code = -1;
    Traitement_Du_Tissu_Block(&t.m.drawing(), t.m.fabric(1), g, nullptr, &record, &code);
    EXPECT_EQ(code, 0);
    for (short fabric : {1, 2})
        for (short layer : {1, 2})
            EXPECT_EQ(t.m.layer(fabric, layer)->Total_Vetements, 2) << fabric << "/" << layer;
}

// Switching a block off without a slave: the edited record is freed; a master piece that
// keeps its blocking becomes kind 3 with the block index and takes the groups carrying
// its old membership along, one without blocking goes back to (0, 0); the master layer's
// groups of kind 1 become kind 3.
TEST(BlockSlaves, SwitchingABlockOff)
{
    for (bool keepsBlocking : {true, false}) {
        SCOPED_TRACE(keepsBlocking);
        Blocks t;
        blockedPiece(t.front, 1, 4);
        CDbGrPolysObject* placed = t.m.place(1, 2, t.front, 1);
        blocked(placed->Premier_Poly->Blocking, 1, 3, 4);
        if (!keepsBlocking)
            t.front->Get_Valeur_Blocking_Piece()->Marge_1 = 0.0;
        CDbGrPolysObject* layerMaster = t.m.place(1, 1, t.sleeve, 1);
        blocked(layerMaster->Blocking, 1, 1, 4);
        CDbLinkedBlockObject previous;
        short code = -1;
        CDbLinkedBlockObject::Traitement_Apres_Modifier_Linked_Block(
            &t.m.drawing(), &previous, new CDbLinkedBlockObject(), false, false, 4, nullptr, 0, t.m.fabric(1), 1,
            t.front, nullptr, &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(blockMembership(t.front),
                  keepsBlocking ? std::make_pair(short(3), short(4)) : std::make_pair(short(0), short(0)));
        EXPECT_EQ(blockTriple(layerMaster), std::make_tuple(3, 1, 4));
        if (keepsBlocking) {
            EXPECT_EQ(blockTriple(placed), std::make_tuple(3, 3, 4));
        }
    }
}
