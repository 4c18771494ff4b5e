// Grouping and ungrouping the selected groups through the document's undo stack.

#include "Laybook/commands/GroupCommand.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::Chosen;
using LaybookTest::CommandMarker;
using LaybookTest::placedAt;

namespace {

// Walks the layer's chain and compares addresses only. The group asked about is never read, so the
// question can also be put for a group that has left the layer.
bool inLayerGroupTest(CommandMarker const& c, CDbGrPolysObject const* group)
{
    for (CDbGrPolysObject* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant)
        if (g == group)
            return true;
    return false;
}

// The areas come in chain order, so comparing the lists checks the order of the polygons as well
// as their sizes.
std::vector<double> polygonAreasGroupTest(CDbGrPolysObject const* group)
{
    std::vector<double> areas;
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        areas.push_back(p->Aire);
    return areas;
}

} // namespace

// A (10 x 10) takes B (5 x 4): area 120, B out of the layer and the command's; undo
// gives both back as they were, with the same objects, and redo moves them again.
TEST(GroupCommand, GroupsTheSelectionAndGivesItBack)
{
    CommandMarker c;
    CDbPieceObject* big = c.m.addPiece(1, c.style, 10.0, 10.0);
    CDbPieceObject* small = c.m.addPiece(1, c.style, 5.0, 4.0);
    // The first selected group takes in the others, so the placing order decides that A stays and
    // B goes. The third group is not selected and has to remain in the layer.
    CDbGrPolysObject* a = c.m.place(1, 1, big, 1, placedAt(0.0, 0.0, true));
    CDbGrPolysObject* b = c.m.place(1, 1, small, 1, placedAt(20.0, 0.0, true));
    CDbGrPolysObject* other = c.place(50.0, 0.0);
    c.open();
    // Declared outside the lambda because the checks after the round trip still read it. By then
    // the stack owns the command.
    CGroupCommand* command = nullptr;
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        command = new CGroupCommand(c.document, true);
        EXPECT_EQ(command->text(), QStringLiteral("Group"));
        ASSERT_EQ(command->treatGroup(), 0);
        c.stack->push(command);
        // 10 x 10 plus 5 x 4 gives 120, while the polygons keep their own 100 and 20 within the
        // group.
        EXPECT_DOUBLE_EQ(a->Aire, 120.0);
        EXPECT_EQ(polygonAreasGroupTest(a), (std::vector<double>{100.0, 20.0}));
        EXPECT_FALSE(inLayerGroupTest(c, b));
        EXPECT_EQ(command->Groupes_Absorbes, QList<CDbGrPolysObject*>{b});
    });
    // The round trip ends with the grouping applied, so this undo is the one that separates the
    // groups again.
    c.stack->undo();
    EXPECT_TRUE(inLayerGroupTest(c, b));
    EXPECT_TRUE(inLayerGroupTest(c, other));
    EXPECT_DOUBLE_EQ(a->Aire, 100.0);
    EXPECT_EQ(polygonAreasGroupTest(a), std::vector<double>{100.0});
    EXPECT_EQ(polygonAreasGroupTest(b), std::vector<double>{20.0});
    // Once B is back in the layer the command must no longer list it, or the same group would have
    // two owners.
    EXPECT_TRUE(command->Groupes_Absorbes.isEmpty());
    EXPECT_TRUE(c.shown.isEmpty());
}

// An undo gives a group back with the selection it had, so a selection may hold groups
// of the fabric and of the stand-by area; a group lies in one section and the placed
// area counts those on the fabric, so only the first group's section is gathered.
TEST(GroupCommand, AMixedSelectionGroupsTheFirstGroupsSectionOnly)
{
    // Both sections take a turn as the first one, so the rule is tested for a group on the fabric
    // and for one in the stand-by area.
    for (short firstSection : {short(1), short(2)}) {
        SCOPED_TRACE(firstSection);
        CommandMarker c;
        short const otherSection = firstSection == 1 ? short(2) : short(1);
        c.place(0.0, 0.0, true, firstSection);
        c.place(30.0, 5.0, true, otherSection);
        c.place(50.0, 0.0, true, firstSection);
        c.place(70.0, 0.0, false, 1);
        c.open();
        double const areaBefore = c.layer()->Aire_Placee;
        // Each group measures 40. With section 1 first, the groups at 0, 50 and 70 lie on the
        // fabric and give 120; with section 2 first, only those at 30 and 70 do, which gives 80.
        ASSERT_DOUBLE_EQ(areaBefore, firstSection == 1 ? 120.0 : 80.0);
        auto* command = new CGroupCommand(c.document, true);
        ASSERT_EQ(command->treatGroup(), 0);
        c.stack->push(command);
        double onFabric = 0.0;
        int groups = 0;
        for (CDbGrPolysObject* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant, ++groups) {
            // A polygon carries a section number of its own, which has to agree with that of its
            // group after the merge.
            for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                EXPECT_EQ(p->No_Section, g->getWorkSection());
            // The area on the fabric is added up again from the groups, since the layer's stored
            // total could stay unchanged while the groups no longer add up to it.
            if (g->getWorkSection() == 1)
                onFabric += g->Aire;
        }
        // Four groups less the one taken in, at 50. Gathering the other section too would leave
        // two.
        EXPECT_EQ(groups, 3);
        EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, areaBefore);
        EXPECT_DOUBLE_EQ(onFabric, areaBefore);
        c.stack->undo();
        EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, areaBefore);
    }
}

TEST(GroupCommand, RefusalsRecordNothing)
{
    struct Row
    {
        char const* name;
        bool selectFirst;
        bool twoLayers;
        bool blockFirst;
        short code;
        int warnings;
    };
    // The two-layer row also selects its groups, so 3050 cannot come from an empty selection. The
    // blocked row returns 0, the same code as a success: only the empty list and the warning tell
    // the two apart.
    for (Row row : {Row{"nothing selected", false, false, false, 3021, 0},
                    Row{"two active layers", true, true, false, 3050, 0},
                    Row{"blocked first group", true, false, true, 0, 1}}) {
        CommandMarker c;
        CDbGrPolysObject* first = c.place(0.0, 0.0, row.selectFirst);
        c.place(20.0, 0.0, row.selectFirst);
        c.open();
        // The presence of a fusion contour is what blocks a group; the object can be empty.
        if (row.blockFirst)
            first->Contours_Fusion = new CDbContourObject();
        if (row.twoLayers) {
            auto* layer = new CDbLayerObject(QStringLiteral("Layer #2"));
            layer->Rang_Stocke = 2;
            c.m.drawing().Layers.append(layer);
        }
        CGroupCommand command(c.document, true);
        EXPECT_EQ(command.treatGroup(), row.code) << row.name;
        EXPECT_TRUE(command.Groupes_A_Traiter.isEmpty()) << row.name;
        EXPECT_EQ(c.shown.size(), row.warnings) << row.name;
        if (row.warnings > 0) {
            EXPECT_EQ(c.shown.first(), QStringLiteral("Selection is already blocked. "));
        }
    }
}

// Three polygons of 100, 20 and 30: new groups of 20 and 30, the first keeps 100; undo
// gives the one group back with its polygons in their former order.
TEST(GroupCommand, UngroupsIntoOneGroupPerPolygonAndBack)
{
    CommandMarker c;
    CDbPieceObject* p100 = c.m.addPiece(1, c.style, 10.0, 10.0);
    CDbPieceObject* p20 = c.m.addPiece(1, c.style, 5.0, 4.0);
    CDbPieceObject* p30 = c.m.addPiece(1, c.style, 10.0, 3.0);
    // One group of three polygons, 100 + 20 + 30 = 150. Only the first is placed as selected.
    CDbGrPolysObject* g = c.m.placeGroup(1, 1,
                                         {Chosen{p100, 1, placedAt(0.0, 0.0, true)}, Chosen{p20, 1, placedAt(20.0, 0.0)},
                                          Chosen{p30, 1, placedAt(40.0, 0.0)}});
    c.open();
    CGroupCommand* command = nullptr;
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        command = new CGroupCommand(c.document, false);
        EXPECT_EQ(command->text(), QStringLiteral("UnGroup"));
        ASSERT_EQ(command->treatUnGroup(), 0);
        c.stack->push(command);
        EXPECT_DOUBLE_EQ(g->Aire, 100.0);
        // One table for the one group treated, with a pair for each polygon that left it. The
        // first polygon stays in the old group and has no pair. The sizes are asserted because the
        // lines below index into them.
        ASSERT_EQ(command->Tables_Polys.size(), 1);
        ASSERT_EQ(command->Tables_Polys[0].size(), 2);
        EXPECT_DOUBLE_EQ(command->Tables_Polys[0][0].second->Aire, 20.0);
        EXPECT_DOUBLE_EQ(command->Tables_Polys[0][1].second->Aire, 30.0);
    });
    // The new group's address is taken while the step is applied. After the redo the same object
    // must be back in the layer, not a fresh one.
    CDbGrPolysObject* made = command->Tables_Polys[0][0].second;
    c.stack->undo();
    EXPECT_FALSE(inLayerGroupTest(c, made));
    EXPECT_EQ(polygonAreasGroupTest(g), (std::vector<double>{100.0, 20.0, 30.0}));
    EXPECT_DOUBLE_EQ(g->Aire, 150.0);
    c.stack->redo();
    EXPECT_TRUE(inLayerGroupTest(c, made));
}

// The fusion, and a linked block's slave piece, would be lost for good.
TEST(GroupCommand, AFusedGroupIsNotUngrouped)
{
    CommandMarker c;
    CDbGrPolysObject* g = c.place(0.0, 0.0, true);
    c.open();
    g->Contours_Fusion = new CDbContourObject();
    CGroupCommand command(c.document, false);
    // Ungrouping refuses a fused group with a code of its own, whereas grouping a blocked
    // selection returns 0 and warns.
    EXPECT_EQ(command.treatUnGroup(), 4315);
    EXPECT_TRUE(command.Groupes_A_Traiter.isEmpty());
}

// With a text selected the last selected group escapes the blocking test, and the split
// test needs a second selected group; a split partner left out of the selection is
// refused with the warning, with 0 or, with a text, 3999.
TEST(GroupCommand, TextsAndSplitPartners)
{
    struct Row
    {
        char const* name;
        bool text;
        bool blockLast;
        bool splitPartner;
        bool secondSelected;
        short code;
        bool recorded;
        QString warning;
    };
    QString const split = QStringLiteral("Split parts of pieces, must be selected.");
    // The first and last rows are recorded because the selected text relaxes a test: the blocked
    // group is the last one selected, and the split partner is missed only when a second group is
    // selected. Rows two and three differ in their code, 0 without a text and 3999 with one.
    for (Row const& row : {Row{"text, blocked group last", true, true, false, true, 0, true, QString()},
                           Row{"split partner, no text", false, false, true, false, 0, false, split},
                           Row{"split partner, text, second group", true, false, true, true, 3999, false, split},
                           Row{"split partner, text, one group", true, false, true, false, 0, true, QString()}}) {
        CommandMarker c;
        LaybookTest::Placement part = placedAt(0.0, 0.0, true);
        if (row.splitPartner)
            part.splitPart = 1;
        c.m.place(1, 1, c.piece, 1, part);
        // Placed after the first group, so it is the last selected one, the place that the
        // blocking test passes over when a text is selected.
        CDbGrPolysObject* second = row.secondSelected ? c.place(20.0, 0.0, true) : nullptr;
        if (row.splitPartner) {
            // The partner is the other part of the same piece and is left unselected, which is
            // what the split test looks for.
            LaybookTest::Placement other = placedAt(40.0, 0.0);
            other.splitPart = 0;
            c.m.place(1, 1, c.piece, 1, other);
        }
        if (row.text) {
            c.layer()->Textes = Nouvelle_Liste_De_N_Textes(0);
            auto* text = new CDbTextObject;
            text->Lignes = QStringList{QStringLiteral("T")};
            text->Centre.x = 60.0;
            text->setWorkSection(1);
            // The selection of the text, not its mere presence in the layer, makes this a row with
            // a text.
            text->Set_Selection(true);
            Mk_Ajouter_Texte_A_Liste_De_Texte(c.layer()->Textes, text, false);
        }
        c.open();
        if (row.blockLast && second != nullptr)
            second->Contours_Fusion = new CDbContourObject();
        CGroupCommand command(c.document, true);
        EXPECT_EQ(command.treatGroup(), row.code) << row.name;
        EXPECT_EQ(!command.Groupes_A_Traiter.isEmpty(), row.recorded) << row.name;
        // The whole list is compared, so a second or unexpected message fails as well as a missing
        // one.
        EXPECT_EQ(c.shown, row.warning.isEmpty() ? QStringList() : QStringList{row.warning}) << row.name;
    }
}
