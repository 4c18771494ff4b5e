// Switching the current fabric and layer through the document's undo stack.

#include "KivCore/app/ModalHook.h"
#include "Laybook/commands/ChangeCurrentCommand.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

// Sets up a marker with two styles and, by default, two fabrics, on which the tests push a switch
// command, undo it and redo it. Its fields gather what the tests compare: the changed() signals
// counted, the texts of the dialogs shown and the active marks of the layers. The order is fixed:
// build the marker, call open(), create the command, watch() it, then push it. The hook and the
// signal handlers keep a pointer to this object, so it must stay where it was built.
struct SwitchMarker
{
    explicit SwitchMarker(std::initializer_list<bool> layers, short fabrics = 2) : m(layers, fabrics)
    {
        // Answers each dialog with Ok so that no test waits for a user. A dialog that is not a
        // message box adds an empty text, so it still makes the list non-empty.
        KivSystem::setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown << (box != nullptr ? box->text() : QString());
            return int(QMessageBox::Ok);
        });
        m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {1}}});
        m.addStyle(QStringLiteral("T"), {{38, QStringLiteral("38"), {1}}});
    }
    ~SwitchMarker()
    {
        // The document goes first, while the hook can still answer a dialog, and takes the stack
        // and its commands with it. The hook is then cleared because it points to this object.
        document.reset();
        KivSystem::setModalHook(KivSystem::ModalHook());
    }
    void open()
    {
        // Settled before the hand-over; document and stack are null until this method has run, so
        // no command can be made earlier.
        LaybookTest::settleForSaving(m);
        document = m.handOver();
        stack = document->undoStack();
    }
    template <typename Command>
    int watch(Command* command)
    {
        // Connect before the push, because the push runs the first redo and its signal would be
        // missed. The connection ends with the command.
        QObject::connect(command, &Command::changed, [this] { ++changes; });
        return changes;
    }
    std::vector<short> marks() const
    {
        // In table order, 1 for the active layer and 0 for the others; the first entry is layer 1.
        std::vector<short> result;
        for (CDbLayerObject const* layer : m.drawing().Layers)
            result.push_back(layer->Rang_Stocke);
        return result;
    }

    MarkerFixture m;
    boost::shared_ptr<Document> document;
    QUndoStack* stack = nullptr;
    int changes = 0;
    QStringList shown;
};

} // namespace

TEST(ChangeCurrentFabricCommand, SwitchesAndComesBack)
{
    // The same switch on a marker with one layer and on one with two.
    for (auto layers : {std::initializer_list<bool>{true}, std::initializer_list<bool>{true, true}}) {
        SwitchMarker s(layers);
        s.open();
        auto* command = new CChangeCurrentFabricCommand(s.document, 2);
        EXPECT_EQ(command->text(), QStringLiteral("Change Current Fabric"));
        s.watch(command);
        s.stack->push(command);
        EXPECT_EQ(s.m.drawing().Get_Tissu_Courant(), 2);
        EXPECT_EQ(s.changes, 1);
        s.stack->undo();
        EXPECT_EQ(s.m.drawing().Get_Tissu_Courant(), 1);
        s.stack->redo();
        EXPECT_EQ(s.m.drawing().Get_Tissu_Courant(), 2);
        // One signal each for the push, the undo and the redo.
        EXPECT_EQ(s.changes, 3);
    }
}

// The fabric shown already: only changed(); beyond the fabrics: nothing at all. The
// undo of such a redo switches nothing either, even after the user moved elsewhere.
TEST(ChangeCurrentFabricCommand, NothingToSwitchIsUndoneAsNothing)
{
    struct Row
    {
        short requested;
        int signalsOnRedo;
    };
    // Fabric 1 is the current one; with two fabrics, 3 lies past the end and 0 before the start.
    for (Row row : {Row{1, 1}, Row{3, 0}, Row{0, 0}}) {
        SwitchMarker s({true});
        s.open();
        auto* command = new CChangeCurrentFabricCommand(s.document, row.requested);
        s.watch(command);
        s.stack->push(command);
        EXPECT_EQ(s.changes, row.signalsOnRedo) << row.requested;
        EXPECT_EQ(s.m.drawing().Get_Tissu_Courant(), 1);
        // Stands for the user's own move. An undo that put back fabric 1, where the command began,
        // would show in the check that follows.
        s.m.drawing().Set_Tissu_Courant(2);
        s.stack->undo();
        EXPECT_EQ(s.m.drawing().Get_Tissu_Courant(), 2) << row.requested;
        EXPECT_EQ(s.changes, row.signalsOnRedo);
    }
}

TEST(ChangeCurrentFabricCommand, InTheLinkViewOnlyTheLinkStoreSwitches)
{
    SwitchMarker s({true});
    s.open();
    s.m.drawing().Link_Doc = new CDbLinkDocumentObject();
    s.m.drawing().Link_Doc->Tissu_Courant = 1;
    // The drawing already shows fabric 2 while the link store has 1. A command that compared the
    // request with the drawing would find nothing to switch.
    s.m.drawing().Set_Tissu_Courant(2);
    auto* command = new CChangeCurrentFabricCommand(s.document, 2);
    s.watch(command);
    s.stack->push(command);
    EXPECT_EQ(s.m.drawing().Link_Doc->Tissu_Courant, 2);
    EXPECT_EQ(s.m.drawing().Get_Tissu_Courant(), 2);
    // Moved by hand so that the undo is seen to leave the drawing's fabric alone while the store
    // returns from 2 to 1.
    s.m.drawing().Set_Tissu_Courant(1);
    s.stack->undo();
    EXPECT_EQ(s.m.drawing().Link_Doc->Tissu_Courant, 1);
    EXPECT_EQ(s.m.drawing().Get_Tissu_Courant(), 1);
    EXPECT_EQ(s.changes, 2);
}

TEST(ChangeCurrentLayerCommand, ExactlyOneLayerStaysActive)
{
    SwitchMarker s({true, false, false});
    s.open();
    auto* command = new CChangeCurrentLayerCommand(s.document, 3);
    EXPECT_EQ(command->text(), QStringLiteral("Change Current Layer"));
    s.watch(command);
    s.stack->push(command);
    EXPECT_EQ(s.marks(), (std::vector<short>{0, 0, 1}));
    // Switching the layer leaves the active section at 1.
    EXPECT_EQ(s.m.drawing().Get_Doc_Section_Active(), 1);
    s.stack->undo();
    EXPECT_EQ(s.marks(), (std::vector<short>{1, 0, 0}));
    s.stack->redo();
    EXPECT_EQ(s.marks(), (std::vector<short>{0, 0, 1}));
    EXPECT_EQ(s.changes, 3);
    EXPECT_TRUE(s.shown.isEmpty()) << s.shown.join(QLatin1Char('|')).toStdString();
}

// A layer beyond the table has no mark to take: the active one is cleared only.
TEST(ChangeCurrentLayerCommand, ALayerBeyondTheTableTouchesNothingOutside)
{
    SwitchMarker s({true, false});
    s.open();
    // Five is past the two layers, so no entry gets the mark, but the command still remembers
    // layer 1 and its undo marks it again.
    s.stack->push(new CChangeCurrentLayerCommand(s.document, 5));
    EXPECT_EQ(s.marks(), (std::vector<short>{0, 0}));
    s.stack->undo();
    EXPECT_EQ(s.marks(), (std::vector<short>{1, 0}));
}

TEST(ChangeCurrentLayerCommand, InTheLinkViewTheStyleSwitches)
{
    SwitchMarker s({true, false});
    s.open();
    s.m.drawing().Link_Doc = new CDbLinkDocumentObject();
    s.m.drawing().Link_Doc->Style_Courant = 1;
    s.stack->push(new CChangeCurrentLayerCommand(s.document, 2));
    EXPECT_EQ(s.m.drawing().Avoir_Index_Style_Courant(), 2);
    // The request went to the style, so the layer marks stay as they were.
    EXPECT_EQ(s.marks(), (std::vector<short>{1, 0}));
    s.stack->undo();
    EXPECT_EQ(s.m.drawing().Avoir_Index_Style_Courant(), 1);
    // Beyond the styles: unchanged, yet the style it came from is kept.
    auto* beyond = new CChangeCurrentLayerCommand(s.document, 3);
    // The first command was undone, so this push also drops it from the stack. The marker has two
    // styles, so 3 is out of range and the current style stays at 1.
    s.stack->push(beyond);
    EXPECT_EQ(s.m.drawing().Avoir_Index_Style_Courant(), 1);
    // Precedent is filled even when the switch is refused, so an undo has a valid style to return
    // to.
    EXPECT_EQ(beyond->Precedent, 1);
}
