#pragma once

// A marker with a linked block over two fabrics, for command tests. Fabric 1 holds the
// master group: a 10 x 4 piece at (20, 30) whose polygon is blocked as the master of
// block 5. Fabric 2 holds the block's slave piece (30 x 10), placed once at (20, 30),
// and nothing else, so the fabric goes when its slave does. Without a slave the block
// piece is an ordinary piece of fabric 2 and the master's block has no slave to take
// out. With the slave on the master's own fabric (a block record naming that fabric,
// as a file or an edit of the block may have it), the slave piece is fabric 1's and
// its group lies on the master's layer at (60, 30), right after the master in the
// chain; fabric 2 stays empty. Message boxes are answered and their texts kept.

#include "KivCore/app/ModalHook.h"
#include "Laybook/commands/SymmetyCommand.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/ModalNotes.h"

#include <QStringList>
#include <QUndoStack>

#include <stdexcept>

namespace LaybookTest {

class LinkedBlockMarker
{
public:
    static constexpr short k_Block = 5;

    explicit LinkedBlockMarker(bool withSlave = true, bool masterSelected = true, short slaveFabric = 2)
    {
        KivSystem::setModalHook(noteAndAnswerOk(&shown));
        slaveOn = slaveFabric;
        style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {2}}}, {1, 2});
        front = m.addPiece(1, style, 10.0, 4.0);
        block = m.addPiece(slaveFabric, style, 30.0, 10.0);
        master = m.place(1, 1, front, 1, placedAt(20.0, 30.0, masterSelected));
        blocked(master->Premier_Poly->Blocking, 1, 2, k_Block);
        slaveGroup = m.place(slaveFabric, 1, block, 1, placedAt(slaveFabric == 1 ? 60.0 : 20.0, 30.0));
        if (slaveFabric == 1)
            m.fabric(1)->setTissusName(QStringLiteral("Shell"));
        if (withSlave) {
            slavePiece(block, k_Block)->Fabric_Id
                = slaveFabric == 1 ? m.fabric(1)->Get_Nom() : QStringLiteral("Block Fabric");
        }
    }
    ~LinkedBlockMarker()
    {
        document.reset();
        KivSystem::setModalHook(KivSystem::ModalHook());
    }
    LinkedBlockMarker(LinkedBlockMarker const&) = delete;
    LinkedBlockMarker& operator=(LinkedBlockMarker const&) = delete;

    // One more group of the block piece on fabric 2.
    KivSystem::CDbGrPolysObject* placeBlockPiece(double x, double y, bool selected = false)
    {
        return m.place(2, 1, block, 1, placedAt(x, y, selected));
    }

    // Settles the marker and hands it to a new document.
    void open()
    {
        settleForSaving(m);
        document = m.handOver();
        stack = document->undoStack();
    }

    // An older step that holds the slave's group: a mirror of it, made on the slave's
    // fabric; fabric 1 is current again afterwards.
    void pushMirrorOfTheSlave()
    {
        m.drawing().Set_Tissu_Courant(slaveOn);
        auto* mirror = new KivSystem::CSymmetyCommand(document);
        bool const mirrored = mirror->Symmety(slaveGroup, false, true);
        m.drawing().Set_Tissu_Courant(1);
        if (!mirrored) {
            delete mirror;
            throw std::runtime_error("fixture: the slave's group was not mirrored");
        }
        stack->push(mirror);
    }

    // The slave piece of the block, null once it is gone.
    KivSystem::CDbPieceObject* slave() const
    {
        short fabric = 0;
        KivSystem::CDbPieceObject* found = nullptr;
        m.drawing().Retourne_Linked_Block_Correspondant_Index(k_Block, &fabric, &found);
        return found;
    }

    ScopedTextMetrics metrics;
    MarkerFixture m{std::initializer_list<bool>{true}, 2};
    short style = 0;
    // The fabric number the block piece was put on.
    short slaveOn = 2;
    KivSystem::CDbPieceObject* front = nullptr;
    KivSystem::CDbPieceObject* block = nullptr;
    KivSystem::CDbGrPolysObject* master = nullptr;
    KivSystem::CDbGrPolysObject* slaveGroup = nullptr;
    boost::shared_ptr<KivSystem::Document> document;
    QUndoStack* stack = nullptr;
    QStringList shown;
};

} // namespace LaybookTest
