// Joining two placed pieces into a cut-down block through the undo stack, the part's
// texts that follow it, and taking selected groups off the marker for good.

#include "Laybook/commands/CutDownCommand.h"
#include "Laybook/commands/StandbyCommand.h"
#include "Laybook/commands/UnCutDownCommand.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/contours/Union_Polygones_p.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

// A text of the given block size centred at (x, y), added to the group's list.
CDbTextObject* addText(CDbGrPolysObject* group, double x, double y, double width = 2.0, double height = 2.0)
{
    auto* text = new CDbTextObject();
    text->Lignes = QStringList{QStringLiteral("T")};
    text->Centre.x = x;
    text->Centre.y = y;
    text->Largeur_Bloc = width;
    text->Hauteur_Bloc = height;
    text->setWorkSection(1);
    Mk_Ajouter_Texte_A_Liste_De_Texte(group->Textes, text, false);
    return text;
}

std::vector<CDbTextObject*> textsOf(t_Liste_VoidPtr* list)
{
    std::vector<CDbTextObject*> texts;
    CDbTexObjectVoidPtrIter it(*list);
    for (CDbTextObject* t : Textes_Du_Parcours(&it))
        texts.push_back(t);
    return texts;
}

int groupCount(CommandMarker const& c)
{
    int n = 0;
    for (CDbGrPolysObject* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant)
        ++n;
    return n;
}

// The main piece at (20, 15), the part at (50, 10): right edges aligned and 9 back,
// top edges aligned, so the part moves by (-21, 5) and overlaps the main piece by 1.
struct Join
{
    explicit Join(CommandMarker& c, short section = 1)
    {
        main = c.place(20.0, 15.0, true);
        part = c.place(50.0, 10.0);
        param.section = section;
        param.fabric = c.fabric();
        param.layer = 1;
        param.mainGroup = main;
        param.partGroup = part;
        param.alignX = 2;
        param.offsetX = 9.0;
        param.alignY = 0;
        param.offsetY = 0.0;
    }
    CDbGrPolysObject* main = nullptr;
    CDbGrPolysObject* part = nullptr;
    CCutDowCommand::CutDownParam param;
};

} // namespace

TEST(CutDownCommand, JoinsThroughTheStack)
{
    CommandMarker c;
    Join j(c);
    addText(j.part, 55.0, 30.0);
    c.open();
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        auto* command = new CCutDowCommand(c.document, j.param);
        EXPECT_EQ(command->text(), QStringLiteral("Cut Down"));
        EXPECT_EQ(command->tissusObject(), c.fabric());
        ASSERT_TRUE(command->CutDown());
        c.stack->push(command);
    });
    EXPECT_EQ(groupCount(c), 1);
    CDbPolygone* const m = j.main->Premier_Poly;
    ASSERT_NE(m->Poly_Cut_Down, nullptr);
    ASSERT_NE(m->Pos_Cut_Down, nullptr);
    EXPECT_EQ(m->Pos_Cut_Down->Alignement_X, 2);
    EXPECT_DOUBLE_EQ(m->Pos_Cut_Down->Offset_X, 9.0);
    EXPECT_EQ(m->Pos_Cut_Down->Alignement_Y, 0);
    EXPECT_DOUBLE_EQ(m->Pos_Cut_Down->Offset_Y, 0.0);
    // The block carries one copy of the part's text, in both of its lists.
    std::vector<CDbTextObject*> const texts = textsOf(j.main->Textes);
    std::vector<CDbTextObject*> const cd = textsOf(j.main->Get_CD_Liste_Textes());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(cd, texts);
    Rect_Reel const box = j.main->Get_Rect_Englobant_GrPolys();
    Rect_Reel const t = texts[0]->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc);
    EXPECT_NEAR(texts[0]->Centre.y, 35.0, 1e-9);
    EXPECT_TRUE(box.Gauche <= t.Gauche && box.Droite >= t.Droite && box.Bas <= t.Bas && box.Haut >= t.Haut);
    c.stack->undo();
    EXPECT_EQ(groupCount(c), 2);
    EXPECT_EQ(j.main->Premier_Poly->Poly_Cut_Down, nullptr);
    ASSERT_EQ(textsOf(j.part->Textes).size(), 1u);
    EXPECT_DOUBLE_EQ(textsOf(j.part->Textes)[0]->Centre.x, 55.0);
    EXPECT_DOUBLE_EQ(textsOf(j.part->Textes)[0]->Centre.y, 30.0);
    EXPECT_TRUE(textsOf(j.main->Textes).empty());
}

// A later redo joins again from the record, without a second join, and gives the block
// the same copies: destroyed after a redo, after an undo, and pushed over (ASan).
TEST(CutDownCommand, LaterRedosReplayTheRecord)
{
    for (int undos : {0, 1, 2}) {
        CommandMarker c;
        Join j(c);
        addText(j.part, 55.0, 12.0);
        addText(j.part, 57.0, 11.0);
        c.open();
        auto* command = new CCutDowCommand(c.document, j.param);
        ASSERT_TRUE(command->CutDown());
        c.stack->push(command);
        CDbPolygone* const joined = j.main->Premier_Poly;
        for (int i = 0; i < 3; ++i) {
            c.stack->undo();
            c.stack->redo();
        }
        EXPECT_EQ(j.main->Premier_Poly, joined) << undos;
        EXPECT_EQ(textsOf(j.main->Textes).size(), 2u) << undos;
        EXPECT_EQ(textsOf(j.main->Get_CD_Liste_Textes()), textsOf(j.main->Textes)) << undos;
        for (int i = 0; i < undos; ++i)
            c.stack->undo();
        if (undos == 2)
            c.stack->push(new CStandbyCommand(c.document));
    }
}

// The join moves by dy 5 on a layer 100 wide: the block's copy of a text whose top
// would reach 103 stops at 102.5396825396825, and the next copy moves by that shorter
// step too. The part's own texts, off the marker with it, stay where they were.
TEST(CutDownCommand, PartTextsStayNearTheFabric)
{
    CommandMarker c;
    Join j(c);
    CDbTextObject* const own = addText(j.part, 60.0, 97.0);
    addText(j.part, 60.0, 50.0);
    addText(j.part, 10.0, 20.0, 10.0);
    c.open();
    auto* command = new CCutDowCommand(c.document, j.param);
    ASSERT_TRUE(command->CutDown());
    c.stack->push(command);
    std::vector<CDbTextObject*> const copies = textsOf(j.main->Get_CD_Liste_Textes());
    ASSERT_EQ(copies.size(), 3u);
    CDbTextObject* const high = copies[0];
    CDbTextObject* const next = copies[1];
    CDbTextObject* const left = copies[2];
    EXPECT_DOUBLE_EQ(own->Centre.y, 97.0);
    double const dy = 102.5396825396825 - 98.0;
    EXPECT_NEAR(high->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc).Haut, 102.5396825396825, 1e-9);
    EXPECT_NEAR(next->Centre.y, 50.0 + dy, 1e-9);
    EXPECT_NEAR(next->Centre.x, 60.0 - 21.0, 1e-9);
    // Its left edge, 5, moved by -21 would pass -2.5396825396825: it stops there.
    EXPECT_NEAR(left->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc).Gauche, -2.5396825396825, 1e-9);
    EXPECT_NEAR(left->Centre.y, 20.0 + dy, 1e-9);
}

// In the stand-by section the block is never slid: it keeps its place over another
// piece, where the marker area would move it away.
TEST(CutDownCommand, OnlyTheMarkerAreaSlidesTheBlock)
{
    for (short section : {short(1), short(2)}) {
        CommandMarker c;
        Join j(c, section);
        c.place(25.0, 15.0);
        c.open();
        auto* command = new CCutDowCommand(c.document, j.param);
        ASSERT_TRUE(command->CutDown());
        Rect_Reel const joined = j.main->Premier_Poly->Rect_Englobant;
        c.stack->push(command);
        Rect_Reel const after = j.main->Premier_Poly->Rect_Englobant;
        if (section == 2)
            EXPECT_TRUE(after == joined);
        else
            EXPECT_FALSE(after == joined);
    }
}

// Outlines the union cannot walk into one make no block: the join is refused and
// leaves the marker as it was, the main group holding its own polygon again, so that
// an older step still finds it (ASan). The part, 20 x 10, laid by its left and lower
// edges over the 10 x 4 main piece covers it; the rectangles' margins put its left
// edge a rounding off the main piece's, where the walk does not close. Capping the
// walk does the same to a cover laid by the centres.
TEST(CutDownCommand, AJoinTheUnionCannotWalkIsRefused)
{
    struct Row
    {
        char const* name;
        double partX;
        double partY;
        short alignX;
        short alignY;
        long cap;
    };
    for (Row const& row : {Row{"a cover with a side a rounding off", 60.0, 20.0, 0, 2, 0},
                           Row{"a cover by the centres, the walk capped", 60.0, 20.0, 1, 1, 1}}) {
        CommandMarker c;
        CDbGrPolysObject* const main = c.place(30.0, 30.0, true);
        CDbPieceObject* const wide = c.m.addPiece(1, c.style, 20.0, 10.0);
        CDbGrPolysObject* const part = c.m.place(1, 1, wide, 1, LaybookTest::placedAt(row.partX, row.partY));
        c.open();
        auto* older = new CStandbyCommand(c.document);
        ASSERT_TRUE(older->Standby()) << row.name;
        c.stack->push(older);
        c.stack->undo();
        CDbPolygone* const own = main->Premier_Poly;
        LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
        CCutDowCommand::CutDownParam param;
        param.fabric = c.fabric();
        param.mainGroup = main;
        param.partGroup = part;
        param.alignX = row.alignX;
        param.alignY = row.alignY;
        std::unique_ptr<CCutDowCommand> command(new CCutDowCommand(c.document, param));
        long const previous = setPlafondParcoursUnion(row.cap);
        bool joined = true;
        EXPECT_NO_THROW(joined = command->CutDown()) << row.name;
        setPlafondParcoursUnion(previous);
        EXPECT_FALSE(joined) << row.name;
        command.reset();
        EXPECT_EQ(main->Premier_Poly, own) << row.name;
        EXPECT_EQ(main->Premier_Poly->Poly_Cut_Down, nullptr) << row.name;
        LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), row.name);
        c.stack->redo();
        c.stack->undo();
        LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), row.name);
    }
}

TEST(CutDownCommand, TakingOffWithoutAFabricIs3015)
{
    CommandMarker c;
    c.place(20.0, 10.0, true);
    c.open();
    short err = 0;
    CCutDowCommand::Remonter_GrPolys_Selection_Speciale(c.document, nullptr, 1, 1, 1, &err);
    EXPECT_EQ(err, 3015);
    EXPECT_EQ(groupCount(c), 1);
}

TEST(CutDownCommand, TakingOffWithoutASelectionChangesNothing)
{
    CommandMarker c;
    c.place(20.0, 10.0);
    c.open();
    LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
    short err = 0;
    CCutDowCommand::Remonter_GrPolys_Selection_Speciale(c.document, c.fabric(), 1, 1, 1, &err);
    EXPECT_EQ(err, 0);
    LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "no selection");
}

TEST(CutDownCommand, TakingOffRefusesAHalfSelectedSplitPiece)
{
    CommandMarker c;
    LaybookTest::Placement first = LaybookTest::placedAt(20.0, 10.0, true);
    first.splitPart = 1;
    LaybookTest::Placement second = LaybookTest::placedAt(20.0, 20.0);
    second.splitPart = 0;
    c.m.place(1, 1, c.piece, 1, first);
    c.m.place(1, 1, c.piece, 1, second);
    c.open();
    short err = 0;
    CCutDowCommand::Remonter_GrPolys_Selection_Speciale(c.document, c.fabric(), 1, 1, 1, &err);
    EXPECT_EQ(c.shown, QStringList{QStringLiteral("Split parts of pieces, must be selected.")});
    EXPECT_EQ(groupCount(c), 2);
}

// The rightmost group leaves: the placed area drops and the occupied length is
// measured again. An older step of the stack that holds the freed group goes first
// (ASan).
TEST(CutDownCommand, TakingOffFreesTheGroupsAndMeasuresAgain)
{
    CommandMarker c;
    // Selected groups lead the layer's chain.
    CDbGrPolysObject* far = c.place(80.0, 10.0, true);
    c.place(20.0, 10.0);
    c.open();
    auto* older = new CStandbyCommand(c.document);
    ASSERT_TRUE(older->Standby());
    c.stack->push(older);
    c.stack->undo();
    ASSERT_TRUE(far->Get_Selection());
    double const area = c.layer()->Aire_Placee;
    ASSERT_GT(c.layer()->Longueur_Occupee, 80.0);
    short err = 0;
    CCutDowCommand::Remonter_GrPolys_Selection_Speciale(c.document, c.fabric(), 1, 1, 1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(groupCount(c), 1);
    EXPECT_EQ(c.stack->count(), 0);
    EXPECT_NEAR(c.layer()->Aire_Placee, area - 40.0, 1e-9);
    EXPECT_LT(c.layer()->Longueur_Occupee, 40.0);
}

// A selection of both sections leaves whole, whichever section the host names: the
// occupied length is measured again when a group of the fabric reached its end.
TEST(CutDownCommand, TakingOffASelectionOfBothSectionsMeasuresTheFabric)
{
    for (short const named : {short(1), short(2)}) {
        SCOPED_TRACE(::testing::Message() << "section named " << named);
        CommandMarker c;
        c.m.place(1, 1, c.piece, 1, LaybookTest::placedAt(80.0, 10.0, true, 1));
        c.m.place(1, 1, c.piece, 1, LaybookTest::placedAt(60.0, 10.0, true, 2));
        c.place(20.0, 10.0);
        c.m.place(1, 1, c.piece, 1, LaybookTest::placedAt(10.0, 10.0, false, 2));
        c.open();
        ASSERT_GT(c.layer()->Longueur_Occupee, 80.0);
        short err = 0;
        CCutDowCommand::Remonter_GrPolys_Selection_Speciale(c.document, c.fabric(), named, 1, 1, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(groupCount(c), 2);
        EXPECT_LT(c.layer()->Longueur_Occupee, 40.0);
    }
}

namespace {

// A block joined through the stack from the main piece and a part of its own piece,
// the part carrying one text.
struct Block
{
    explicit Block(CommandMarker& c, KivSystem::CDbPieceObject* partPiece = nullptr)
    {
        main = c.place(20.0, 15.0, true);
        part = c.m.place(1, 1, partPiece != nullptr ? partPiece : c.piece, 1, LaybookTest::placedAt(50.0, 10.0));
        text = addText(part, 55.0, 30.0);
    }
    // After the marker was handed to the document.
    void join(CommandMarker& c)
    {
        CCutDowCommand::CutDownParam param;
        param.fabric = c.fabric();
        param.mainGroup = main;
        param.partGroup = part;
        param.alignX = 2;
        param.offsetX = 9.0;
        param.alignY = 0;
        auto* command = new CCutDowCommand(c.document, param);
        ASSERT_TRUE(command->CutDown());
        c.stack->push(command);
    }
    CDbGrPolysObject* main = nullptr;
    CDbGrPolysObject* part = nullptr;
    CDbTextObject* text = nullptr;
};

} // namespace

TEST(UnCutDownCommand, SeparatesThroughTheStack)
{
    CommandMarker c;
    Block b(c);
    c.open();
    b.join(c);
    CUnCutDownCommand* command = nullptr;
    int changes = 0;
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        command = new CUnCutDownCommand(c.document);
        EXPECT_EQ(command->text(), QStringLiteral("Cut Down"));
        QObject::connect(command, &CUnCutDownCommand::changed, [&] { ++changes; });
        ASSERT_TRUE(command->unCutDown(1, c.fabric(), 1, b.main, nullptr));
        c.stack->push(command);
    });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(groupCount(c), 2);
    EXPECT_EQ(b.main->Premier_Poly->Poly_Cut_Down, nullptr);
    EXPECT_EQ(b.main->Premier_Poly->Pos_Cut_Down, nullptr);
    ASSERT_EQ(command->Sur_Layer.size(), 1);
    auto* part = qobject_cast<CDbGrPolysObject*>(command->Sur_Layer.first());
    // The part's text is on the part group only.
    ASSERT_EQ(textsOf(part->Textes).size(), 1u);
    EXPECT_NEAR(textsOf(part->Textes)[0]->Centre.y, 35.0, 1e-9);
    EXPECT_TRUE(textsOf(b.main->Textes).empty());
    EXPECT_TRUE(textsOf(b.main->Get_CD_Liste_Textes()).empty());
    c.stack->undo();
    EXPECT_EQ(groupCount(c), 1);
    ASSERT_EQ(textsOf(b.main->Textes).size(), 1u);
    EXPECT_EQ(textsOf(b.main->Get_CD_Liste_Textes()), textsOf(b.main->Textes));
    EXPECT_NE(textsOf(b.main->Textes)[0], textsOf(part->Textes)[0]);
}

// Destroyed applied, undone, or dropped by a push after an undo: every group, polygon
// and text is freed once (ASan and LSan).
TEST(UnCutDownCommand, DestroyedInEveryState)
{
    for (int undos : {0, 1, 2}) {
        CommandMarker c;
        Block b(c);
        c.open();
        b.join(c);
        auto* command = new CUnCutDownCommand(c.document);
        ASSERT_TRUE(command->unCutDown(2, c.fabric(), 1, b.main, nullptr));
        c.stack->push(command);
        for (int i = 0; i < 3; ++i) {
            c.stack->undo();
            c.stack->redo();
        }
        EXPECT_EQ(groupCount(c), 2) << undos;
        for (int i = 0; i < std::min(undos, 1); ++i)
            c.stack->undo();
        if (undos == 2)
            c.stack->push(new CStandbyCommand(c.document));
    }
}

// The part an undone separation holds out of the layer is its alone, freed when a later
// push drops the step: no selection keeps it, or a removal would read it freed.
TEST(UnCutDownCommand, ThePartAnUndoTakesOutLeavesTheSelection)
{
    CommandMarker c;
    Block b(c);
    c.open();
    b.join(c);
    auto* command = new CUnCutDownCommand(c.document);
    ASSERT_TRUE(command->unCutDown(1, c.fabric(), 1, b.main, nullptr));
    c.stack->push(command);
    ASSERT_EQ(command->Sur_Layer.size(), 1);
    CDbMarkerObject* const part = command->Sur_Layer.first();
    auto selection = boost::static_pointer_cast<CMarkerSelection>(c.document->selection());
    selection->insertSelectedObject(part);
    c.stack->undo();
    // The push drops the undone step and frees the part; the selection is then read as
    // a removal reads it (the address checker watches).
    c.stack->push(new CStandbyCommand(c.document));
    QList<CDbMarkerObject*> picked;
    selection->pickedPiece(picked);
    EXPECT_FALSE(picked.contains(part));
}

// The block's group takes the blocking of the part's piece: a linked block of kind 1
// or 3 gives (kind, 3, index); a part polygon with a blocking and no such block gives
// (3, 2, the first free index); anything else leaves it alone.
TEST(UnCutDownCommand, TheBlockTakesThePartsBlocking)
{
    struct Row
    {
        char const* name;
        short kind;
        short index;
        bool polygonBlocking;
        bool changed;
        short expectedKind;
        short expectedRelation;
        short expectedIndex;
    };
    for (Row const& row : {Row{"master block", 1, 2, false, true, 1, 3, 2}, Row{"kind 3", 3, 4, true, true, 3, 3, 4},
                           Row{"kind 3 index 0", 3, 0, false, false, 0, 0, 0},
                           Row{"kind 2 with a polygon blocking", 2, 5, true, true, 3, 2, -1},
                           Row{"nothing", 0, 0, false, false, 0, 0, 0}}) {
        CommandMarker c;
        CDbPieceObject* partPiece = c.m.addPiece(1, c.style, 10.0, 4.0);
        Block b(c, partPiece);
        if (row.kind != 0)
            LaybookTest::blockedPiece(partPiece, row.kind, row.index);
        if (row.polygonBlocking)
            LaybookTest::blocked(b.part->Premier_Poly->Blocking, 0, 0, 0);
        // The group records its block on its polygon's blocking.
        LaybookTest::blocked(b.main->Premier_Poly->Blocking, 0, 0, 0);
        c.open();
        b.join(c);
        std::tuple<short, short, short> const before = LaybookTest::blockTriple(b.main);
        short code = 0;
        short free = 0;
        c.m.drawing().Retourne_Index_Block_Document_Disponible(&code, &free);
        auto* command = new CUnCutDownCommand(c.document);
        ASSERT_TRUE(command->unCutDown(2, c.fabric(), 1, b.main, nullptr)) << row.name;
        c.stack->push(command);
        std::tuple<short, short, short> const expected{row.expectedKind, row.expectedRelation,
                                                       row.expectedIndex < 0 ? free : row.expectedIndex};
        EXPECT_EQ(LaybookTest::blockTriple(b.main), row.changed ? expected : before) << row.name;
    }
}

// Joined, separated, both undone and redone twice: the block's text copies pass from
// one command to the other and every one is freed once (ASan and LSan).
TEST(UnCutDownCommand, WalksBackAndForthWithTheJoin)
{
    CommandMarker c;
    Block b(c);
    c.open();
    LaybookTest::MarkerState const start = LaybookTest::markerState(c.m.drawing());
    b.join(c);
    LaybookTest::MarkerState const joined = LaybookTest::markerState(c.m.drawing());
    auto* command = new CUnCutDownCommand(c.document);
    ASSERT_TRUE(command->unCutDown(1, c.fabric(), 1, b.main, nullptr));
    c.stack->push(command);
    LaybookTest::MarkerState const separated = LaybookTest::markerState(c.m.drawing());
    for (int i = 0; i < 2; ++i) {
        c.stack->undo();
        LaybookTest::expectSameState(joined, LaybookTest::markerState(c.m.drawing()), "separation undone");
        c.stack->undo();
        LaybookTest::expectSameState(start, LaybookTest::markerState(c.m.drawing()), "join undone");
        EXPECT_EQ(textsOf(b.part->Textes).size(), 1u);
        c.stack->redo();
        c.stack->redo();
        LaybookTest::expectSameState(separated, LaybookTest::markerState(c.m.drawing()), "both redone");
    }
    c.stack->undo();
}

// Joins that the block cannot hold are refused before anything changes, the main group
// keeping its very polygon: a main piece that is a block already (it holds one
// companion), a part that is a block (the file holds no companion of a companion), and
// a main piece without a level left for the union.
TEST(CutDownCommand, RefusedJoinsChangeNothing)
{
    enum class Case { MainIsABlock, PartIsABlock, MainHasNoLevelLeft };
    for (Case row : {Case::MainIsABlock, Case::PartIsABlock, Case::MainHasNoLevelLeft}) {
        CommandMarker c;
        Block b(c);
        CDbGrPolysObject* const other = c.place(20.0, 60.0);
        if (row == Case::MainHasNoLevelLeft)
            LaybookTest::takeEveryLevel(b.main->Premier_Poly);
        c.open();
        if (row != Case::MainHasNoLevelLeft)
            b.join(c);
        CCutDowCommand::CutDownParam param;
        param.fabric = c.fabric();
        param.layer = 1;
        param.mainGroup = row == Case::PartIsABlock ? other : b.main;
        param.partGroup = row == Case::MainHasNoLevelLeft ? b.part : row == Case::PartIsABlock ? b.main : other;
        param.alignX = 0;
        param.alignY = 0;
        LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
        CDbPolygone* const kept = param.mainGroup->Premier_Poly;
        int const steps = c.stack->count();
        {
            CCutDowCommand command(c.document, param);
            bool joined = true;
            EXPECT_NO_THROW(joined = command.CutDown()) << static_cast<int>(row);
            EXPECT_FALSE(joined) << static_cast<int>(row);
        }
        EXPECT_EQ(param.mainGroup->Premier_Poly, kept) << static_cast<int>(row);
        EXPECT_EQ(c.stack->count(), steps) << static_cast<int>(row);
        LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "refused");
        // The older steps still name what they hold.
        while (c.stack->canUndo())
            c.stack->undo();
    }
}
