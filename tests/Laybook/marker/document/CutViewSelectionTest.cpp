// The selection state the document reports while the cut view is open: the cut
// view's own list answers, not the placed groups.

#include "Laybook/marker/document/MarkerDrawing.h"

#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

// Places three groups of one piece, turns the cut view on and asks the document for its selection
// state. The second group stays selected throughout while the third is switched per row, so the
// reported group must be the second both times and only the one-group flag changes. The other
// outputs are passed because the call takes them, but are not checked.
TEST(CutViewSelection, TheCutViewListDecidesTheSelectedGroup)
{
    MarkerFixture f;
    short const style = f.addStyle(QStringLiteral("Shirt"), {{36, QStringLiteral("S"), {1}}});
    CDbPieceObject* piece = f.addPiece(1, style, 10, 4);
    Placement selected;
    selected.selected = true;
    f.placeGroup(1, 1, {Chosen{piece, 1, {}}}, true);
    CDbGrPolysObject* second = f.placeGroup(1, 1, {Chosen{piece, 1, selected}}, true);
    CDbGrPolysObject* third = f.placeGroup(1, 1, {Chosen{piece, 1, {}}}, true);
    f.drawing().Mode_Cut_View = true;

    struct Row
    {
        char const* name;
        bool thirdSelected;
        bool one;
    };
    // With the second and third both selected, the group reported is still the second, the earlier
    // placed, and the flag turns false.
    for (Row const& row : {Row{"one selected", false, true}, Row{"two selected", true, false}}) {
        SCOPED_TRACE(row.name);
        third->Set_Selection(row.thirdSelected);
        // The placed groups say otherwise: none of them is selected.
        for (CDbGrPolysObject* g = f.layer(1, 1)->Groupes_Places; g != nullptr; g = g->Suivant)
            g->Set_Selection(false);
        short err = -1;
        CDbPieceObject* refresh = nullptr;
        CDbGrPolysObject* group = nullptr;
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails in both rows.
        bool oneGroup = !row.one;
        short linkIndex = 0;
        bool oneItem = false;
        CDbTextObject* text = nullptr;
        bool textSelected = false;
        CDbLineObject* firstLine = nullptr;
        bool firstSelected = false;
        CDbLineObject* secondLine = nullptr;
        bool secondSelected = false;
        f.drawing().Etat_Selections_Dans_Document(&err, &refresh, &group, &oneGroup, &linkIndex, &oneItem, &text,
                                                  &textSelected, &firstLine, &firstSelected, &secondLine,
                                                  &secondSelected);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(group, second);
        EXPECT_EQ(oneGroup, row.one);
    }
}
