// Pairing and unpairing the first selected group through the document's undo stack.

#include "Laybook/commands/PairAndUnPairCommand.h"
#include "Laybook/editing/MarkerSelection.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::CommandMarker;
using LaybookTest::Placement;

namespace {

bool inLayerPairTest(CommandMarker const& c, CDbGrPolysObject const* group)
{
    for (CDbGrPolysObject* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant)
        if (g == group)
            return true;
    return false;
}

int groupCountPairTest(CommandMarker const& c)
{
    int n = 0;
    for (CDbGrPolysObject* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant)
        ++n;
    return n;
}

Placement handAt(double x, bool hand, bool selected, short section, bool paired = false)
{
    Placement at = LaybookTest::placedAt(x, 0.0, selected, section);
    at.hand = hand;
    at.paired = paired;
    return at;
}

struct PairedMarker
{
    PairedMarker()
    {
        LaybookTest::PieceOptions options;
        options.single = false;
        piece = c.m.addPiece(1, c.style, 10.0, 10.0, options);
    }
    short toPlace(bool rightHand) { return piece->Get_Qte_Piece_Grandeur_Layer(1, rightHand, 1); }

    CommandMarker c;
    CDbPieceObject* piece = nullptr;
};

} // namespace

// G holds A (left hand); its mate B (right hand) stands alone in H. Pairing doubles A,
// takes H out of the layer with the quantities to place unchanged on both hands and,
// when H stood in the marker section, lowers the placed area by H's, whichever section
// G is in; undo brings H back and A single, redo takes the same H out again.
TEST(PairAndUnPairCommand, PairsWithTheMateAndGivesItBack)
{
    struct Row
    {
        short section;
        short mateSection;
    };
    for (Row const row : {Row{1, 1}, Row{2, 2}, Row{2, 1}, Row{1, 2}}) {
        short const section = row.section;
        SCOPED_TRACE(::testing::Message() << "group in " << row.section << ", mate in " << row.mateSection);
        PairedMarker p;
        CommandMarker& c = p.c;
        CDbGrPolysObject* g = c.m.place(1, 1, p.piece, 1, handAt(0.0, false, true, section));
        CDbGrPolysObject* h = c.m.place(1, 1, p.piece, 1, handAt(30.0, true, false, row.mateSection));
        c.open();
        short const right = p.toPlace(true);
        short const left = p.toPlace(false);
        double const area = c.layer()->Aire_Placee;
        double const mateArea = h->Aire;
        CPairAndUnPairCommand* command = nullptr;
        LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
            command = new CPairAndUnPairCommand(c.document, c.fabric(), 1);
            EXPECT_TRUE(command->text().isEmpty());
            c.stack->push(command);
            EXPECT_EQ(command->text(), QStringLiteral("Pair")) << section;
            ASSERT_NE(g->Premier_Poly, nullptr);
            EXPECT_TRUE(g->Premier_Poly->Paire) << section;
            EXPECT_FALSE(inLayerPairTest(c, h)) << section;
            EXPECT_EQ(p.toPlace(true), right) << section;
            EXPECT_EQ(p.toPlace(false), left) << section;
            EXPECT_NEAR(c.layer()->Aire_Placee, row.mateSection == 1 ? area - mateArea : area, 1e-9) << section;
        });
        EXPECT_EQ(command->Jumeaux, QVector<CDbGrPolysObject*>{h}) << section;
        c.stack->undo();
        EXPECT_TRUE(inLayerPairTest(c, h)) << section;
        EXPECT_FALSE(g->Premier_Poly->Paire) << section;
        EXPECT_EQ(p.toPlace(true), right) << section;
        EXPECT_EQ(p.toPlace(false), left) << section;
        EXPECT_NEAR(c.layer()->Aire_Placee, area, 1e-9) << section;
    }
}

// A doubled polygon comes apart; nothing stands for its former mate in the layer.
TEST(PairAndUnPairCommand, UnpairsADoubledPolygon)
{
    PairedMarker p;
    CommandMarker& c = p.c;
    CDbGrPolysObject* g = c.m.place(1, 1, p.piece, 1, handAt(0.0, false, true, 1, true));
    c.open();
    int const groups = groupCountPairTest(c);
    CPairAndUnPairCommand* command = nullptr;
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        command = new CPairAndUnPairCommand(c.document, c.fabric(), 1);
        c.stack->push(command);
        EXPECT_EQ(command->text(), QStringLiteral("Unpair"));
        EXPECT_FALSE(g->Premier_Poly->Paire);
        EXPECT_EQ(groupCountPairTest(c), groups);
    });
    EXPECT_TRUE(command->Jumeaux.isEmpty());
}

// Polygons of single pieces change nothing but their identifiers; the snapshot is
// still recorded and named "Pair". Without a selected group nothing is recorded and
// the step has no name.
TEST(PairAndUnPairCommand, SinglePiecesAndNoSelection)
{
    for (bool selected : {true, false}) {
        CommandMarker c;
        CDbGrPolysObject* g = c.place(0.0, 0.0, selected);
        c.open();
        auto* command = new CPairAndUnPairCommand(c.document, c.fabric(), 1);
        c.stack->push(command);
        EXPECT_EQ(command->text(), selected ? QStringLiteral("Pair") : QString()) << selected;
        EXPECT_EQ(command->Apres.size(), selected ? 1 : 0) << selected;
        EXPECT_FALSE(g->Premier_Poly->Paire) << selected;
        EXPECT_TRUE(inLayerPairTest(c, g)) << selected;
        c.stack->undo();
        EXPECT_TRUE(inLayerPairTest(c, g)) << selected;
        c.stack->redo();
    }
}

// The command is destroyed undone: the mate is the layer's again and only the copy is
// freed (the leak checker watches both ends).
TEST(PairAndUnPairCommand, DestroyedUndoneLeavesTheMateToTheLayer)
{
    PairedMarker p;
    CommandMarker& c = p.c;
    c.m.place(1, 1, p.piece, 1, handAt(0.0, false, true, 1));
    CDbGrPolysObject* h = c.m.place(1, 1, p.piece, 1, handAt(30.0, true, false, 1));
    c.open();
    c.stack->push(new CPairAndUnPairCommand(c.document, c.fabric(), 1));
    c.stack->undo();
    c.stack->clear();
    EXPECT_TRUE(inLayerPairTest(c, h));
}

// Both hands picked: the mate the pairing takes out of the layer leaves the selection,
// at the first redo and at every later one, so that no removal of the picks lists it
// and owns it beside this step.
TEST(PairAndUnPairCommand, TheMateTakenOutLeavesTheSelection)
{
    PairedMarker p;
    CommandMarker& c = p.c;
    CDbGrPolysObject* g = c.m.place(1, 1, p.piece, 1, handAt(0.0, false, true, 1));
    CDbGrPolysObject* h = c.m.place(1, 1, p.piece, 1, handAt(30.0, true, true, 1));
    c.open();
    auto selection = boost::static_pointer_cast<CMarkerSelection>(c.document->selection());
    auto picked = [&] {
        QList<CDbMarkerObject*> list;
        selection->pickedPiece(list);
        return list;
    };
    selection->insertSelectedObject(g);
    selection->insertSelectedObject(h);
    c.stack->push(new CPairAndUnPairCommand(c.document, c.fabric(), 1));
    ASSERT_FALSE(inLayerPairTest(c, h));
    EXPECT_EQ(picked(), QList<CDbMarkerObject*>{g});
    c.stack->undo();
    ASSERT_TRUE(inLayerPairTest(c, h));
    selection->insertSelectedObject(h);
    c.stack->redo();
    ASSERT_FALSE(inLayerPairTest(c, h));
    EXPECT_EQ(picked(), QList<CDbMarkerObject*>{g});
}

// A polygon of a cut-down size is skipped: not doubled, its mate stays, its
// identifier untouched.
TEST(PairAndUnPairCommand, CutDownSizesAreLeftAlone)
{
    PairedMarker p;
    CommandMarker& c = p.c;
    short const size = c.m.cutDownSize(p.piece, 38, 1);
    CDbPieceGrandeurObject* record = p.piece->Get_Piece_Grandeur(size);
    ASSERT_NE(record, nullptr);
    // The cut-down record is made empty; it takes the whole size's outline here.
    if (record->Contour == nullptr)
        Dupliquer_Liste_Vect(p.piece->Get_Piece_Grandeur(1)->Contour, &record->Contour);
    CDbGrPolysObject* g = c.m.place(1, 1, p.piece, size, handAt(0.0, false, true, 1));
    CDbGrPolysObject* h = c.m.place(1, 1, p.piece, size, handAt(30.0, true, false, 1));
    c.open();
    // A mark that no evaluation would write.
    g->Premier_Poly->ID_Txt = QStringLiteral("untouched");
    auto* command = new CPairAndUnPairCommand(c.document, c.fabric(), 1);
    c.stack->push(command);
    EXPECT_EQ(command->text(), QStringLiteral("Pair"));
    EXPECT_FALSE(g->Premier_Poly->Paire);
    EXPECT_EQ(g->Premier_Poly->ID_Txt, QStringLiteral("untouched"));
    EXPECT_TRUE(inLayerPairTest(c, h));
    EXPECT_TRUE(command->Jumeaux.isEmpty());
}
