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

#include <stdexcept>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

using namespace KivSystem;
using LaybookTest::blocked;
using LaybookTest::blockedPiece;
using LaybookTest::blockMembership;
using LaybookTest::blockTriple;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::slavePiece;

namespace {

// The slave holding the block index and its fabric number; (0, null) when none does.
std::pair<short, CDbPieceObject*> slaveOf(MarkerFixture& m, short index)
{
    short fabric = 0;
    CDbPieceObject* piece = nullptr;
    m.drawing().Retourne_Linked_Block_Correspondant_Index(index, &fabric, &piece);
    return {fabric, piece};
}

short piecesIn(CDbTissusObject* fabric)
{
    short count = 0;
    for (CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante())
        ++count;
    return count;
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
// goes up, the slave leaves its fabric, which it leaves empty and which goes with it
// (clean-up), and the group becomes orphaned (kind 3) or, regenerating, gets a new
// block piece of the same index in a new block fabric.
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
                slavePiece(t.block, 5)->Fabric_Id = QStringLiteral("Block Fabric");
            int const counter = t.m.drawing().Compteur_Modifications;
            short code = -1;
            DbCommun::Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(&t.m.drawing(), t.m.fabric(1), g, regenerate,
                                                                      true, false, &code);
            EXPECT_EQ(code, 0);
            if (!row.reaches) {
                EXPECT_EQ(t.m.drawing().Compteur_Modifications, counter);
                EXPECT_EQ(blockTriple(g), std::make_tuple(row.kind, row.relation, short(5)));
                ASSERT_EQ(t.m.drawing().Get_Nb_Tissus(), 2);
                EXPECT_EQ(t.m.fabric(2)->Premiere_Piece, t.block);
                continue;
            }
            EXPECT_GT(t.m.drawing().Compteur_Modifications, counter);
            EXPECT_EQ(piecesIn(t.m.fabric(1)), 2);
            if (!regenerate) {
                EXPECT_EQ(t.m.drawing().Get_Nb_Tissus(), 1);
                EXPECT_EQ(slaveOf(t.m, 5), std::make_pair(short(0), static_cast<CDbPieceObject*>(nullptr)));
                EXPECT_EQ(blockTriple(g), std::make_tuple(short(3), row.relation, short(5)));
                continue;
            }
            ASSERT_EQ(t.m.drawing().Get_Nb_Tissus(), 2);
            EXPECT_EQ(t.m.fabric(2)->Get_Nom(), QStringLiteral("Block Fabric"));
            auto const [fabric, made] = slaveOf(t.m, 5);
            EXPECT_EQ(fabric, 2);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(piecesIn(t.m.fabric(2)), 1);
            EXPECT_EQ(std::get<2>(blockTriple(g)), 5);
            if (row.relation == 1) {
                EXPECT_EQ(blockTriple(g), std::make_tuple(short(1), short(1), short(5)));
            }
        }
    }
}

// The callers that drop a master group's slave: restoring a group from its copy, the
// manual fuse check once the manual fuse changed, and selecting the polygons of a piece
// out of a fused group. Without a slave they run to their end as before; with one the
// slave is gone afterwards and the master group is orphaned.
TEST(BlockSlaves, CallersDropTheSlaveOfAMasterGroup)
{
    for (bool withSlave : {false, true}) {
        SCOPED_TRACE(withSlave ? "with a slave" : "without a slave");
        auto slaveGone = [](Blocks& t) {
            EXPECT_EQ(slaveOf(t.m, 5).second, nullptr);
            for (short f = 1; f <= t.m.drawing().Get_Nb_Tissus(); ++f)
                EXPECT_NE(t.m.fabric(f)->Premiere_Piece, nullptr) << f;
        };
        {
            Blocks t;
            CDbGrPolysObject* g = t.fusedMaster();
            if (withSlave)
                slavePiece(t.block, 5);
            CDbGrPolysSauvegardeTable saved(g);
            saved.restore_Original(&t.m.drawing(), t.m.fabric(1), g);
            if (withSlave) {
                slaveGone(t);
            } else {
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
            g->Valider_Blocking_Manuel(&t.m.drawing(), t.m.fabric(1));
            if (withSlave) {
                EXPECT_GT(t.m.drawing().Compteur_Modifications, counter);
                slaveGone(t);
            } else {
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
            DbGroupeUtility::Selection_Polys_Piece(&t.m.drawing(), t.m.fabric(1), 1, 1, 0, 0, remonter_piece_tous, 0,
                                                   false, &err);
            EXPECT_EQ(err, 0);
            EXPECT_EQ(g->Contours_Fusion, nullptr);
            if (withSlave) {
                EXPECT_EQ(slaveOf(t.m, 5).second, nullptr);
            }
        }
    }
}

// A block record may name the master's own fabric: the slave piece is then fabric 1's,
// its group on the master's layer right after the fused master. Selecting the front's
// polygons takes the front out of the unselected fused group, whose slave leaves with
// its group once the walk is over: the walk never reads that group freed, and the
// front's new group stays selected for the removal that follows.
TEST(BlockSlaves, SelectingAPieceOutOfAFusedMasterWhoseSlaveLiesOnItsLayer)
{
    Blocks t;
    t.m.fabric(1)->setTissusName(QStringLiteral("Shell"));
    CDbPieceObject* onShell = t.m.addPiece(1, t.style, 30.0, 10.0);
    CDbGrPolysObject* g = t.fusedMaster();
    slavePiece(onShell, 5)->Fabric_Id = QStringLiteral("Shell");
    CDbGrPolysObject* slaveGroup = t.m.place(1, 1, onShell, 1, LaybookTest::placedAt(60.0, 30.0));
    ASSERT_EQ(g->Suivant, slaveGroup);
    short err = -1;
    short const front = t.m.fabric(1)->Retourne_Index_Piece_Dans_Tissu(t.front, &err);
    ASSERT_EQ(err, 0);
    DbGroupeUtility::Selection_Polys_Piece(&t.m.drawing(), t.m.fabric(1), 1, front, 0, 0, remonter_piece_tous, 0,
                                           false, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(g->Contours_Fusion, nullptr);
    EXPECT_EQ(slaveOf(t.m, 5).second, nullptr);
    short groups = 0;
    for (CDbGrPolysObject* h = t.m.layer(1, 1)->Groupes_Places; h != nullptr; h = h->Suivant) {
        ++groups;
        ASSERT_NE(h->Premier_Poly, nullptr);
        EXPECT_EQ(h->Get_Selection(), h != g) << h->Premier_Poly->Index_Piece;
    }
    EXPECT_EQ(groups, 2);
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
    Ajuster_Layers_Dans_Les_Pieces_Esclaves(&m.drawing(), 3, layers, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(third->Layer, 2);
    EXPECT_EQ(first->Layer, 1);
    // The piece cut on the removed layer is gone; without clean-up its fabric stays.
    ASSERT_EQ(m.drawing().Get_Nb_Tissus(), 2);
    EXPECT_EQ(m.fabric(2)->Premiere_Piece, onThird);
    EXPECT_EQ(onThird->Get_Piece_Suivante(), nullptr);
    EXPECT_EQ(m.fabric(1)->Premiere_Piece, onFirst);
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

namespace {

// The record a caller makes for a master before generating its block piece.
std::unique_ptr<CDbLinkedBlockObject> recordFor(Blocks& t, CDbGrPolysObject* group, CDbPieceObject* piece, short layer)
{
    short code = -1;
    short code2 = -1;
    CDbPieceObject* slave = nullptr;
    CDbLinkedBlockObject* made = nullptr;
    CDbLinkedBlockObject::Retourne_Linked_Block_Existant_Ou_Nouveau(&t.m.drawing(), t.m.fabric(1), layer, piece, group,
                                                                    0, &code, &code2, &slave, &made);
    if (code != 0 || code2 != 0 || made == nullptr)
        throw std::runtime_error("test: no record");
    return std::unique_ptr<CDbLinkedBlockObject>(made);
}

} // namespace

// Generating the block piece of a fused group, of a one-polygon group and of a chart
// piece: the piece holds the record and is its slave (kind 2), the master takes the
// index (a group with relation type 1 or 2, a piece of kind 1); the first block piece
// makes "Block Fabric" with the source fabric's layer widths, and the fabrics' size
// counts are updated. A group's piece is of the block style, made by the first such
// piece and found again by the next one; a chart piece keeps its own style.
TEST(BlockSlaves, GeneratingBlockPieces)
{
    enum class Master { Fused, OnePolygon, Piece };
    struct Row
    {
        char const* name;
        Master master;
    };
    for (Row const& row :
         {Row{"fused group", Master::Fused}, Row{"one-polygon group", Master::OnePolygon}, Row{"chart piece", Master::Piece}}) {
        SCOPED_TRACE(row.name);
        Blocks t;
        t.m.fabric(1)->Set_Largeur_Layer_Tissu(1, 150.0);
        t.m.fabric(1)->Set_Largeur_Layer_Tissu(2, 162.5);
        CDbGrPolysObject* group = nullptr;
        CDbPieceObject* master = nullptr;
        if (row.master == Master::Fused) {
            group = t.m.placeGroup(1, 1, {Chosen{t.sleeve, 1, {}}, Chosen{t.front, 1, {}}});
            group->Contours_Fusion = GroupTest::contour(-1, -1, 25, 6);
            blocked(group->Blocking, 0, 0, 0);
        } else if (row.master == Master::OnePolygon) {
            group = t.m.place(1, 1, t.front, 1);
            blocked(group->Premier_Poly->Blocking, 0, 0, 0);
        } else {
            master = t.front;
            blockedPiece(master, 3, 0);
        }
        short const layer = group != nullptr ? short(1) : short(0);
        std::unique_ptr<CDbLinkedBlockObject> record = recordFor(t, group, master, layer);
        short const index = record->No_Block;
        ASSERT_GT(index, 0);
        for (short f : {1, 2})
            for (short l : {1, 2})
                t.m.layer(f, l)->Total_Vetements = -1;

        short code = -1;
        Traitement_Du_Tissu_Block(&t.m.drawing(), t.m.fabric(1), group, master, record.get(), &code);
        EXPECT_EQ(code, 0);
        ASSERT_EQ(t.m.drawing().Get_Nb_Tissus(), 3);
        CDbTissusObject* const blockFabric = t.m.fabric(3);
        EXPECT_EQ(blockFabric->Get_Nom(), QStringLiteral("Block Fabric"));
        EXPECT_EQ(blockFabric->Get_Largeur_Layer_Tissu(1), 150.0);
        EXPECT_EQ(blockFabric->Get_Largeur_Layer_Tissu(2), 162.5);
        CDbPieceObject* const made = blockFabric->Premiere_Piece;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Get_Piece_Suivante(), nullptr);
        EXPECT_EQ(made->Get_Linked_Block_Piece(), record.release());
        EXPECT_EQ(blockMembership(made), std::make_pair(short(2), index));
        EXPECT_EQ(made->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("Block Fabric"));
        for (short f : {1, 2})
            for (short l : {1, 2})
                EXPECT_EQ(t.m.layer(f, l)->Total_Vetements, 2) << f << "/" << l;

        if (group == nullptr) {
            EXPECT_EQ(blockMembership(master), std::make_pair(short(1), index));
            EXPECT_EQ(made->Get_No_Style_Piece(), t.style);
            EXPECT_EQ(t.m.drawing().Get_Styles()->size(), 1);
            continue;
        }
        EXPECT_EQ(blockTriple(group), std::make_tuple(short(1), row.master == Master::Fused ? short(1) : short(2), index));
        ASSERT_EQ(t.m.drawing().Get_Styles()->size(), 2);
        CDbStyleObject* const blockStyle = t.m.drawing().Avoir_Style(1);
        EXPECT_TRUE(blockStyle->Est_Un_Style_Block());
        EXPECT_TRUE(blockStyle->Bloc_Fusion);
        EXPECT_EQ(made->Get_No_Style_Piece(), 2);
        // The block style orders one of its size on every layer; the piece is cut on
        // the master's layer only.
        EXPECT_EQ(t.m.layer(3, 1)->Total_Vetements, 1);
        EXPECT_EQ(t.m.layer(3, 2)->Total_Vetements, 1);
        EXPECT_EQ(made->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 1);
        EXPECT_EQ(made->Get_Qte_Piece_Grandeur_Layer(1, true, 2), 0);

        // A second master on layer 2 finds the block style and the block fabric again.
        CDbGrPolysObject* second = t.m.place(1, 2, t.sleeve, 2);
        blocked(second->Premier_Poly->Blocking, 0, 0, 0);
        std::unique_ptr<CDbLinkedBlockObject> next = recordFor(t, second, nullptr, 2);
        EXPECT_NE(next->No_Block, index);
        Traitement_Du_Tissu_Block(&t.m.drawing(), t.m.fabric(1), second, nullptr, next.get(), &code);
        EXPECT_EQ(code, 0);
        next.release();
        EXPECT_EQ(t.m.drawing().Get_Styles()->size(), 2);
        EXPECT_EQ(t.m.drawing().Get_Nb_Tissus(), 3);
        short pieces = 0;
        for (CDbPieceObject* p = blockFabric->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante()) {
            ++pieces;
            EXPECT_EQ(p->Get_No_Style_Piece(), 2);
        }
        EXPECT_EQ(pieces, 2);
    }
}

// Applying an edited record that is linked while no slave exists generates the block
// piece from it: the operation counter goes up and the new piece holds the record.
TEST(BlockSlaves, ApplyingALinkedRecordWithoutSlaveGeneratesTheBlockPiece)
{
    Blocks t;
    CDbGrPolysObject* group = t.m.place(1, 1, t.front, 1);
    blocked(group->Premier_Poly->Blocking, 0, 0, 0);
    std::unique_ptr<CDbLinkedBlockObject> edited = recordFor(t, group, nullptr, 1);
    CDbLinkedBlockObject* const record = edited.get();
    CDbLinkedBlockObject previous;
    int const counter = t.m.drawing().Compteur_Modifications;
    short code = -1;
    CDbLinkedBlockObject::Traitement_Apres_Modifier_Linked_Block(&t.m.drawing(), &previous, edited.release(), true,
                                                                 false, record->No_Block, nullptr, 0, t.m.fabric(1), 1,
                                                                 nullptr, group, &code);
    EXPECT_EQ(code, 0);
    EXPECT_GT(t.m.drawing().Compteur_Modifications, counter);
    ASSERT_EQ(t.m.drawing().Get_Nb_Tissus(), 3);
    CDbPieceObject* const made = t.m.fabric(3)->Premiere_Piece;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Get_Linked_Block_Piece(), record);
    EXPECT_EQ(blockTriple(group), std::make_tuple(short(1), short(2), record->No_Block));
}

// Applying an edited record to a block whose slave exists (a master piece "front" of
// index 5 in "Cotton", its slave in "Block Fabric"): switching the block off takes the
// slave out and the emptied block fabric goes, the master is orphaned; a fabric id
// naming another fabric moves the slave there (the block fabric goes); regenerating
// makes the slave again in a new block fabric; a changed single flag and quantity are
// applied to the slave where it is.
TEST(BlockSlaves, ApplyingAnEditedRecordToAnExistingSlave)
{
    enum class Edit { Off, Fabric, Regenerate, SingleAndQuantity };
    struct Row
    {
        char const* name;
        Edit edit;
    };
    for (Row const& row : {Row{"switched off", Edit::Off}, Row{"another fabric", Edit::Fabric},
                           Row{"regenerated", Edit::Regenerate}, Row{"double, three each", Edit::SingleAndQuantity}}) {
        SCOPED_TRACE(row.name);
        Blocks t;
        t.m.fabric(1)->Nom = QStringLiteral("Cotton");
        t.m.fabric(2)->Nom = QStringLiteral("Block Fabric");
        blockedPiece(t.front, 1, 5);
        CDbLinkedBlockObject* own = slavePiece(t.block, 5);
        own->Fabric_Id = QStringLiteral("Block Fabric");
        CDbLinkedBlockObject previous = *own;
        auto* edited = new CDbLinkedBlockObject(previous);
        if (row.edit == Edit::Fabric) {
            edited->Fabric_Id = QStringLiteral("Cotton");
            edited->Quantite = 2;
        } else if (row.edit == Edit::SingleAndQuantity) {
            edited->Simple = false;
            edited->Quantite = 3;
        }
        short code = -1;
        CDbLinkedBlockObject::Traitement_Apres_Modifier_Linked_Block(
            &t.m.drawing(), &previous, edited, row.edit != Edit::Off, row.edit == Edit::Regenerate, 5, t.block, 2,
            t.m.fabric(1), 0, t.front, nullptr, &code);
        EXPECT_EQ(code, 0);
        auto const [holder, slave] = slaveOf(t.m, 5);
        switch (row.edit) {
        case Edit::Off:
            EXPECT_EQ(t.m.drawing().Get_Nb_Tissus(), 1);
            EXPECT_EQ(slave, nullptr);
            EXPECT_EQ(blockMembership(t.front), std::make_pair(short(3), short(5)));
            break;
        case Edit::Fabric:
            ASSERT_EQ(t.m.drawing().Get_Nb_Tissus(), 1);
            EXPECT_EQ(slave, t.block);
            EXPECT_EQ(holder, 1);
            EXPECT_EQ(piecesIn(t.m.fabric(1)), 3);
            EXPECT_EQ(t.block->Get_KIV_Piece_Quantite(), 2);
            for (short layer : {1, 2})
                EXPECT_EQ(t.block->Get_Qte_Piece_Grandeur_Layer(1, true, layer), 2) << layer;
            break;
        case Edit::Regenerate:
            ASSERT_EQ(t.m.drawing().Get_Nb_Tissus(), 2);
            EXPECT_EQ(t.m.fabric(2)->Get_Nom(), QStringLiteral("Block Fabric"));
            EXPECT_EQ(holder, 2);
            ASSERT_NE(slave, nullptr);
            EXPECT_EQ(piecesIn(t.m.fabric(2)), 1);
            break;
        case Edit::SingleAndQuantity:
            ASSERT_EQ(t.m.drawing().Get_Nb_Tissus(), 2);
            EXPECT_EQ(slave, t.block);
            EXPECT_FALSE(t.block->Get_KIV_Piece_Simple());
            EXPECT_EQ(t.block->Get_KIV_Piece_Quantite(), 3);
            // Side 0 from the breakdown (1 garment), then 2 more per garment each side.
            for (short layer : {1, 2})
                EXPECT_EQ(t.block->Get_Qte_Piece_Grandeur_Layer(1, true, layer), 2) << layer;
            for (short layer : {1, 2})
                EXPECT_EQ(t.block->Get_Qte_Piece_Grandeur_Layer(1, false, layer), 3) << layer;
            break;
        }
    }
}
