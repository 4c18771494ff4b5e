// The removal step: what it records, who owns the removed objects in either state, and
// its round trip through the document's stack.

#include "Laybook/commands/RemovePiecesCommand.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

// Two groups taken off the layer, as a caller does before pushing.
struct RemovalMarker
{
    RemovalMarker()
    {
        first = c.place(20.0, 10.0);
        second = c.place(60.0, 10.0);
        c.place(80.0, 30.0);
        c.open();
    }
    CRemovePiecesCommand* lift()
    {
        for (CDbGrPolysObject* g : {first, second})
            EXPECT_EQ(c.document->removeGrPolysObject(g, c.fabric(), 1), 0);
        return new CRemovePiecesCommand(c.document, {first, second}, c.fabric(), 1);
    }
    CommandMarker c;
    CDbGrPolysObject* first = nullptr;
    CDbGrPolysObject* second = nullptr;
};

bool enChaine(CDbLayerTissuObject const* layer, CDbGrPolysObject const* group)
{
    for (CDbGrPolysObject const* g = layer->Groupes_Places; g != nullptr; g = g->Suivant)
        if (g == group)
            return true;
    return false;
}

} // namespace

TEST(RemovePiecesCommandStack, RoundTripThroughTheStack)
{
    RemovalMarker r;
    LaybookTest::expectRoundTrip(r.c.m.drawing(), *r.c.stack, [&] {
        CRemovePiecesCommand* command = r.lift();
        EXPECT_EQ(command->text(), QStringLiteral("Remove"));
        r.c.stack->push(command);
        EXPECT_EQ(command->Avant.size(), 2);
        EXPECT_TRUE(command->Apres.isEmpty());
        EXPECT_EQ(command->Possedes.size(), 2);
    });
    EXPECT_FALSE(enChaine(r.c.layer(), r.first));
    EXPECT_TRUE(r.c.shown.isEmpty());
}

// Undone, the objects are the document's: destroying the step frees none of them
// (the sanitised build would see a double free at the document's end). Applied, they
// are the step's: destroying it frees both (the leak checker would see them).
TEST(RemovePiecesCommandStack, OwnsTheObjectsExactlyWhileApplied)
{
    for (bool undone : {true, false}) {
        SCOPED_TRACE(undone ? "destroyed undone" : "destroyed applied");
        RemovalMarker r;
        CRemovePiecesCommand* command = r.lift();
        QPointer<CDbGrPolysObject> watched(r.first);
        r.c.stack->push(command);
        if (undone) {
            r.c.stack->undo();
            EXPECT_TRUE(command->Possedes.isEmpty());
            EXPECT_TRUE(enChaine(r.c.layer(), r.first));
            EXPECT_TRUE(enChaine(r.c.layer(), r.second));
        }
        r.c.stack->clear();
        EXPECT_EQ(watched.isNull(), !undone);
    }
}
