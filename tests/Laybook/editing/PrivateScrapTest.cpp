// Copying the selection of a fabric layer into the private scrap: which groups, guide
// lines and texts go, the horizontal extent of the copy, and emptying the scrap.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/objects/LineObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/ModalNotes.h"

#include <QMessageBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <tuple>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;
using LaybookTest::placedAt;

namespace {

// Follows Suivant from the given group until it runs out, so a null head counts as 0 and the
// helper can be used on a scrap that holds no group.
int chainLength(CDbGrPolysObject const* g)
{
    int n = 0;
    for (; g != nullptr; g = g->Suivant)
        ++n;
    return n;
}

// The scrap and the modal hook are shared by the whole process, so both are reset before and after
// each test. The destructor body runs before the members are destroyed, so the scrap is emptied
// while the drawing still exists and the hook is gone before the warnings list it writes to.
class Scrap : public ::testing::Test
{
protected:
    Scrap()
    {
        Private_Scrap_Data::Reset_Instance();
        setModalHook(LaybookTest::noteAndAnswerOk(&warnings));
        style = m.addStyle(QStringLiteral("S"), {{38, "38", {4}}});
        // Pieces are 10 long, so a group placed at x = 40 reaches to x = 50; the extents expected
        // below rest on this.
        piece = m.addPiece(1, style, 10.0, 4.0);
        m.layOut(1, {{120.0, 100.0}});
    }
    ~Scrap() override
    {
        setModalHook(ModalHook());
        Private_Scrap_Data::Reset_Instance();
    }

    bool copy(bool wholeSection = false, bool groupsOnly = false)
    {
        // Starts as true so that a false return proves Edit_Copy wrote the flag.
        bool result = true;
        Edit_Copy(&m.drawing(), 1, wholeSection, groupsOnly, &result);
        return result;
    }
    Private_Scrap_Data& scrap() const { return Private_Scrap_Data::instance(); }

    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    QStringList warnings;
};

} // namespace

TEST_F(Scrap, SelectedGroupsAreCopiedUnselectedWithTheirExtent)
{
    m.place(1, 1, piece, 1, placedAt(10, 0, true));
    m.place(1, 1, piece, 1, placedAt(40, 0, true));
    m.place(1, 1, piece, 1, placedAt(80, 0));
    // The flag reads "failed" to its callers: it is never set.
    EXPECT_FALSE(copy());
    EXPECT_EQ(scrap().Dessin_Source, &m.drawing());
    EXPECT_EQ(scrap().Tissu_Source, 1);
    EXPECT_EQ(scrap().Layer_Source, 1);
    EXPECT_EQ(chainLength(scrap().Groupes), 2);
    EXPECT_FALSE(scrap().Groupes->Get_Selection());
    EXPECT_NEAR(scrap().X_Min, 10.0, 0.0001);
    // The last selected group starts at 40 and is 10 long, which gives 50; the unselected one at
    // 80 does not count.
    EXPECT_NEAR(scrap().X_Max, 50.0, 0.0001);

    // Whole section: every group on the fabric, none of the stand-by area.
    m.place(1, 1, piece, 1, placedAt(10, 0, true, 2));
    // Selection no longer matters here: the unselected group at 80 joins the copy and moves the
    // end to 80 + 10 = 90, while the selected group in the stand-by area stays out.
    copy(true);
    EXPECT_EQ(chainLength(scrap().Groupes), 3);
    EXPECT_NEAR(scrap().X_Max, 90.0, 0.0001);
}

TEST_F(Scrap, NoGroupIsCopiedFromAnEmptyLayerOrAnUnselectedHead)
{
    m.place(1, 1, piece, 1, placedAt(10, 0));
    // This group is selected, yet it is not copied because the group placed before it is not. The
    // guide line does not depend on that and still goes.
    m.place(1, 1, piece, 1, placedAt(40, 0, true));
    CDbLineObject* line = m.guideLine(1, 1, false, 60.0, true);
    (void)line;
    copy();
    EXPECT_EQ(scrap().Groupes, nullptr);
    EXPECT_EQ(scrap().Lignes->Lignes.size(), 1u);
    EXPECT_EQ(scrap().Dessin_Source, &m.drawing());

    // An occupied length of 0.00006 or less copies no group.
    MarkerFixture f;
    short const s = f.addStyle(QStringLiteral("S"), {{38, "38", {4}}});
    f.place(1, 1, f.addPiece(1, s, 10, 4), 1, placedAt(10, 0, true));
    f.layOut(1, {{0.00006, 100.0}});
    bool result = true;
    Edit_Copy(&f.drawing(), 1, false, true, &result);
    // The scrap still names the first drawing, so the refused copy did not touch what the earlier
    // one left.
    EXPECT_EQ(scrap().Dessin_Source, &m.drawing());
}

TEST_F(Scrap, NothingToCopyLeavesTheScrapAlone)
{
    m.place(1, 1, piece, 1, placedAt(10, 0, true));
    copy();
    ASSERT_NE(scrap().Groupes, nullptr);
    // Comparing the pointer, not just the content, shows that the held group was neither freed nor
    // rebuilt.
    CDbGrPolysObject* held = scrap().Groupes;
    MarkerFixture empty;
    bool result = true;
    Edit_Copy(&empty.drawing(), 1, false, false, &result);
    EXPECT_EQ(scrap().Groupes, held);
    EXPECT_EQ(scrap().Dessin_Source, &m.drawing());
}

// Only lines: the extent runs from the first line of the layer, selected or not, to
// the selected ones, each widened by 0.00006.
TEST_F(Scrap, VerticalLinesGiveTheirExtent)
{
    m.guideLine(1, 1, false, 50.0);
    m.guideLine(1, 1, false, 70.0, true);
    // Selected but of the other direction: it is not copied, and its position 20 does not pull
    // X_Min below 49.99994.
    m.guideLine(1, 1, true, 20.0, true);
    copy();
    EXPECT_NEAR(scrap().X_Min, 49.99994, 1e-9);
    EXPECT_NEAR(scrap().X_Max, 70.00006, 1e-9);
    ASSERT_EQ(scrap().Lignes->Lignes.size(), 1u);
    EXPECT_DOUBLE_EQ((*scrap().Lignes->Lignes.begin())->Position, 70.0);
}

TEST_F(Scrap, LinkedBlockCopiesKeepTheirRelation)
{
    CDbGrPolysObject* group = m.place(1, 1, piece, 1, placedAt(10, 0, true));
    // A block master's group carries its fusing contour; the copy keeps the blocking.
    group->Nouveau_Blocking_Fusion();
    LaybookTest::blocked(group->Blocking, 3, 1, 4);
    copy();
    ASSERT_NE(scrap().Groupes, nullptr);
    short kind = 0;
    short relation = 0;
    short index = 0;
    // The getter hands out kind, relation, index, whereas the tuple below is ordered relation,
    // kind, index.
    scrap().Groupes->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
    EXPECT_EQ(std::make_tuple(relation, kind, index), std::make_tuple(short(1), short(3), short(4)));
}

TEST_F(Scrap, EmptyingKeepsTheLayerAndTheExtent)
{
    m.place(1, 1, piece, 1, placedAt(10, 0, true));
    m.guideLine(1, 1, false, 60.0, true);
    copy();
    scrap().Vider_Private_Scrap();
    EXPECT_EQ(scrap().Dessin_Source, nullptr);
    EXPECT_EQ(scrap().Tissu_Source, 0);
    EXPECT_EQ(scrap().Groupes, nullptr);
    EXPECT_EQ(scrap().Textes, nullptr);
    EXPECT_TRUE(scrap().Lignes->Lignes.empty());
    EXPECT_EQ(scrap().Layer_Source, 1);
    EXPECT_NEAR(scrap().X_Min, 10.0, 0.0001);
    // The line at 60, widened by 0.00006, lies beyond the group's end at 20 and so sets the
    // maximum.
    EXPECT_NEAR(scrap().X_Max, 60.00006, 1e-9);
}

TEST_F(Scrap, RefusalsAndBrokenCalls)
{
    EXPECT_THROW(Edit_Copy(&m.drawing(), 1, false, false, nullptr), AssertionError);

    Placement first = placedAt(0, 0, true);
    // Two parts with the same bundle, of which only the first is selected: the copy is refused
    // with one warning, and the scrap stays as empty as the constructor left it.
    first.splitPart = 1;
    first.bundle = 65;
    Placement second = placedAt(30, 0);
    second.splitPart = 0;
    second.bundle = 65;
    m.place(1, 1, piece, 1, first);
    m.place(1, 1, piece, 1, second);
    copy();
    EXPECT_EQ(warnings, QStringList({QStringLiteral("Split parts of pieces, must be selected.")}));
    EXPECT_EQ(scrap().Dessin_Source, nullptr);
}
