// The lock-in through the document's undo stack.

#include "Laybook/commands/LockinCommand.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::CommandMarker;
using LaybookTest::placedAt;

namespace {

struct LockinWindow
{
    LockinWindow()
    {
        previous = setLecteurZoneVisible([](short, double) {
            Rect_Reel r;
            r.Gauche = -10.0;
            r.Bas = -10.0;
            r.Droite = 1000.0;
            r.Haut = 1000.0;
            r.Vide = false;
            return r;
        });
    }
    ~LockinWindow()
    {
        setLecteurZoneVisible(previous);
        Private_Scrap_Data::Reset_Instance();
    }
    t_Lecteur_Zone_Visible previous;
};

} // namespace

// A 40 x 60 group at the origin, occupied length 40: the copy turns about (20, 50),
// lands at (40, 40)-(80, 100), selected; occupied length 80, 40 again after undo.
TEST(LockinCommand, TurnsACopyAgainstThePlacement)
{
    LockinWindow window;
    CommandMarker c;
    CDbPieceObject* piece = c.m.addPiece(1, c.style, 40.0, 60.0);
    CDbGrPolysObject* original = c.m.place(1, 1, piece, 1, placedAt(0.0, 0.0));
    c.open();
    short err = 0;
    Recalculer_Et_Redessiner_Longueur_Du_Layer(&c.m.drawing(), c.fabric(), 1, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NEAR(c.layer()->Longueur_Occupee, 40.0, 0.001);
    CLockinCommand* command = nullptr;
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        command = new CLockinCommand(c.document);
        EXPECT_EQ(command->text(), QStringLiteral("Lockin"));
        ASSERT_TRUE(command->Lockin());
        c.stack->push(command);
        ASSERT_EQ(command->Groupes_Ajoutes.size(), 1);
        EXPECT_TRUE(command->Groupes_Ajoutes.first()->Get_Selection());
    });
    ASSERT_EQ(command->Groupes_Ajoutes.size(), 1);
    auto* copy = qobject_cast<CDbGrPolysObject*>(command->Groupes_Ajoutes.first());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    Rect_Reel const r = copy->Get_Rect_Englobant_Polys();
    EXPECT_NEAR(r.Gauche, 40.0, 0.001);
    EXPECT_NEAR(r.Bas, 40.0, 0.001);
    EXPECT_NEAR(r.Droite, 80.0, 0.001);
    EXPECT_NEAR(r.Haut, 100.0, 0.001);
    EXPECT_NEAR(c.layer()->Longueur_Occupee, 80.0, 0.001);
    c.stack->undo();
    EXPECT_NEAR(c.layer()->Longueur_Occupee, 40.0, 0.001);
    EXPECT_EQ(command->Groupes_Possedes.size(), 1);
}

// Stale groups in the scrap (perhaps of another marker) are never turned and placed.
TEST(LockinCommand, NothingToCopyPlacesNothing)
{
    LockinWindow window;
    CommandMarker c;
    c.open();
    auto* stale = new CDbGrPolysObject();
    Private_Scrap_Data::instance().Groupes = stale;
    CLockinCommand command(c.document);
    EXPECT_FALSE(command.Lockin());
    EXPECT_EQ(Private_Scrap_Data::instance().Groupes, stale);
    EXPECT_TRUE(command.Groupes_Ajoutes.isEmpty());
    EXPECT_EQ(c.layer()->Groupes_Places, nullptr);
}

TEST(LockinCommand, NotExactlyOneActiveLayerRefusesQuietly)
{
    LockinWindow window;
    CommandMarker c;
    c.place(0.0, 0.0);
    c.open();
    c.m.drawing().Layers.first()->Rang_Stocke = 0;
    CLockinCommand command(c.document);
    EXPECT_FALSE(command.Lockin());
    EXPECT_TRUE(c.shown.isEmpty());
}

// Without a selection, or with one lying in the stand-by section, every group of the
// marker section is copied; a selection in the marker section copies only itself.
TEST(LockinCommand, WhatIsCopied)
{
    struct Row
    {
        char const* name;
        bool selectFirst;
        bool standBySelected;
        int copies;
    };
    for (Row const& row : {Row{"nothing selected", false, false, 2}, Row{"stand-by selection", false, true, 2},
                           Row{"marker selection", true, false, 1}}) {
        LockinWindow window;
        CommandMarker c;
        CDbPieceObject* piece = c.m.addPiece(1, c.style, 20.0, 30.0);
        c.m.place(1, 1, piece, 1, placedAt(0.0, 0.0, row.selectFirst));
        if (row.standBySelected)
            c.m.place(1, 1, piece, 1, placedAt(300.0, 0.0, true, 2));
        c.m.place(1, 1, piece, 1, placedAt(0.0, 40.0));
        c.open();
        auto* command = new CLockinCommand(c.document);
        ASSERT_TRUE(command->Lockin()) << row.name;
        c.stack->push(command);
        EXPECT_EQ(command->Groupes_Ajoutes.size(), row.copies) << row.name;
        for (CDbMarkerObject* copy : command->Groupes_Ajoutes)
            EXPECT_EQ(copy->getWorkSection(), 1) << row.name;
        c.stack->undo();
    }
}

// A selection of both sections is copied whole; the copy of the stand-by pick stays in
// that section and adds nothing to the placed area, as the reader counts it.
TEST(LockinCommand, AStandByPickCopiedAlongAddsNoPlacedArea)
{
    LockinWindow window;
    CommandMarker c;
    CDbPieceObject* piece = c.m.addPiece(1, c.style, 20.0, 30.0);
    c.m.place(1, 1, piece, 1, placedAt(0.0, 0.0, true));
    c.m.place(1, 1, piece, 1, placedAt(300.0, 0.0, true, 2));
    c.open();
    double const before = c.layer()->Aire_Placee;
    auto* command = new CLockinCommand(c.document);
    ASSERT_TRUE(command->Lockin());
    c.stack->push(command);
    ASSERT_EQ(command->Groupes_Ajoutes.size(), 2);
    EXPECT_NEAR(c.layer()->Aire_Placee, before + 600.0, 1e-9);
    c.stack->undo();
    EXPECT_NEAR(c.layer()->Aire_Placee, before, 1e-9);
}

// A blocked copy gets a block index of its own (type 3, on its first polygon: relation
// 2) with its blocking shape unchanged, unless it already has type 1 or 3, relation 3
// and an index.
TEST(LockinCommand, BlockedCopiesGetAnIndexOfTheirOwn)
{
    struct Row
    {
        char const* name;
        short kind;
        short relation;
        short index;
        bool keeps;
    };
    for (Row const& row : {Row{"blocked, no block", 0, 0, 0, false}, Row{"own index kept", 1, 3, 5, true},
                           Row{"relation 2 renumbered", 1, 2, 5, false}}) {
        LockinWindow window;
        CommandMarker c;
        CDbPieceObject* piece = c.m.addPiece(1, c.style, 40.0, 60.0);
        CDbGrPolysObject* original = c.m.place(1, 1, piece, 1, placedAt(0.0, 0.0));
        LaybookTest::blocked(original->Premier_Poly->Blocking, row.kind, row.relation, row.index);
        original->Premier_Poly->Blocking.Sorte = 1;
        c.open();
        auto* command = new CLockinCommand(c.document);
        ASSERT_TRUE(command->Lockin()) << row.name;
        c.stack->push(command);
        ASSERT_EQ(command->Groupes_Ajoutes.size(), 1) << row.name;
        auto* copy = qobject_cast<CDbGrPolysObject*>(command->Groupes_Ajoutes.first());
        ASSERT_NE(copy, nullptr);
        auto const [kind, relation, index] = LaybookTest::blockTriple(copy);
        if (row.keeps) {
            EXPECT_EQ(std::make_tuple(kind, relation, index), std::make_tuple(row.kind, row.relation, row.index))
                << row.name;
        } else {
            EXPECT_EQ(kind, 3) << row.name;
            EXPECT_EQ(relation, 2) << row.name;
            EXPECT_GT(index, 0) << row.name;
            EXPECT_NE(index, row.index) << row.name;
        }
        EXPECT_EQ(copy->Premier_Poly->Blocking.Sorte, 1) << row.name;
    }
}

// Two placed groups crossing each other, left unmarked: their turned copies cross as
// well and are marked as a check of the layer marks them, which also marks the two
// placed ones. Undo gives those back unmarked, as the copies' removal alone would not.
TEST(LockinCommand, CopiesAreCheckedForOverlapsAndUndoGivesTheMarksBack)
{
    LockinWindow window;
    CommandMarker c;
    CDbPieceObject* piece = c.m.addPiece(1, c.style, 20.0, 30.0);
    CDbGrPolysObject* first = c.m.place(1, 1, piece, 1, placedAt(0.0, 0.0));
    CDbGrPolysObject* second = c.m.place(1, 1, piece, 1, placedAt(10.0, 0.0));
    c.open();
    short err = 0;
    Recalculer_Et_Redessiner_Longueur_Du_Layer(&c.m.drawing(), c.fabric(), 1, &err);
    ASSERT_EQ(err, 0);
    ASSERT_FALSE(first->Premier_Poly->Marque_Intersection || second->Premier_Poly->Marque_Intersection);
    CLockinCommand* command = nullptr;
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        command = new CLockinCommand(c.document);
        ASSERT_TRUE(command->Lockin());
        c.stack->push(command);
    });
    ASSERT_NE(command, nullptr);
    ASSERT_EQ(command->Groupes_Ajoutes.size(), 2);
    for (CDbMarkerObject* copy : command->Groupes_Ajoutes)
        EXPECT_TRUE(qobject_cast<CDbGrPolysObject*>(copy)->Premier_Poly->Marque_Intersection);
    EXPECT_TRUE(first->Premier_Poly->Marque_Intersection);
    EXPECT_TRUE(second->Premier_Poly->Marque_Intersection);
    c.stack->undo();
    EXPECT_FALSE(first->Premier_Poly->Marque_Intersection);
    EXPECT_FALSE(second->Premier_Poly->Marque_Intersection);
}
