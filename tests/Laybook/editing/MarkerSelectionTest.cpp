// The selection of a marker document: its list and codes, the click pick and the rubber
// band on the current fabric layer, the purge, and the functions that clear the
// selection marks of a layer.

#include "KivCore/geometry/Point2D.h"
#include "KivCore/geometry/Rectangle.h"
#include "KivCore/view/KeyboardMonitor.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/OutilActif.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/editing/views/VueOutilsInfo.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QPolygonF>

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;
using LaybookTest::placedAt;

namespace {

// Both values are Qt's own key codes, Qt::Key_Alt and Qt::Key_Shift, which the keyboard monitor
// takes as plain numbers.
constexpr unsigned int kAlt = 0x1000023;
constexpr unsigned int kShift = 0x1000020;


// Each test gets a marker with one fabric and a 10 by 4 piece, already handed over to a document
// whose selection is under test. The marker fixture stays in use after the hand-over: tests place
// groups and guide lines through m, then pick or purge through the document and read the result
// from the private data of the selection. The keys held down and the active tool are process-wide,
// so the constructor sets them and the destructor puts them back.
class Selecting : public ::testing::Test
{
protected:
    Selecting()
    {
        // The keyboard monitor is a singleton, so keys left down by another test would change how
        // the clicks here behave.
        keys(false, false);
        Private_Scrap_Data::Reset_Instance();
        // A static flag of the document class, set here so that no test inherits the value another
        // one left.
        Document::msCheckOverlaps = true;
        // The reader looks at the member when it is called, so a test switches tools just by
        // assigning to tool. The reader it replaces is kept for the destructor.
        previousTool = setLecteurOutilActif([this] { return tool; });
        style = m.addStyle(QStringLiteral("S"), {{38, "38", {4}}});
        piece = m.addPiece(1, style, 10.0, 4.0);
        m.layOut(1, {{120.0, 100.0}});
        document = m.handOver();
        // The cast is unchecked: it holds as long as the selection of a marker document is a
        // CMarkerSelection. The shared pointer is the document's own selection, not a copy, so
        // changes made through the document show here.
        selection = boost::static_pointer_cast<CMarkerSelection>(document->selection());
    }
    ~Selecting() override
    {
        keys(false, false);
        // The installed reader captures this fixture, so it has to go before the fixture does; a
        // later call would read a destroyed string.
        setLecteurOutilActif(previousTool);
    }

    // Both keys are set on each call, so keys(false, true) also releases Alt.
    static void keys(bool alt, bool shift)
    {
        KeyboardMonitor::instance()->setKeyState(kAlt, alt);
        KeyboardMonitor::instance()->setKeyState(kShift, shift);
    }

    // Picks at a point of the plan view and returns the number of objects the pick recorded, 0 for
    // a miss. Keys and tool must be set beforehand, since the pick reads them while it runs.
    short click(double x, double y, double tolerance = 0.5)
    {
        return selection->pick(*document, MarkerFilter::defaultPlanView(), KivSystem::Point2D(x, y), tolerance);
    }
    // Returned by value, so a test compares a snapshot that later picks do not alter.
    QList<CDbMarkerObject*> listed() const { return selection->d->Liste; }

    CDbLayerTissuObject* layer() const { return m.layer(1, 1); }

    // Declared before the shared pointers, so it is destroyed after them: the document and its
    // selection are released while the marker fixture still exists.
    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    boost::shared_ptr<Document> document;
    boost::shared_ptr<CMarkerSelection> selection;
    // Empty unless a test sets it, so most picks here run with no named tool.
    std::string tool;
    t_Lecteur_Outil_Actif previousTool;
};

} // namespace

TEST_F(Selecting, EmptinessFollowsTheCodeAndTheList)
{
    struct Row
    {
        short code;
        bool withObject;
        bool empty;
    };
    // Code 0 is empty even with an object listed, and codes 1, 2 and 5 are filled even with an
    // empty list. For 100 and 101 the list decides.
    Row const rows[] = {{0, true, true},    {1, false, false},   {2, false, false}, {5, false, false},
                        {100, false, true}, {100, true, false}, {101, false, true}, {101, true, false}};
    CDbGrPolysObject* group = m.place(1, 1, piece, 1, placedAt(0, 0));
    for (Row const& row : rows) {
        // Needed between rows: without it the group appended for {100, true} would still be listed
        // for {101, false}, which expects an empty selection.
        selection->d->purge();
        selection->d->Code = row.code;
        if (row.withObject)
            selection->d->Liste.append(group);
        EXPECT_EQ(selection->isEmpty(), row.empty) << row.code;
        EXPECT_EQ(selection->objectCode(), row.code);
        // The document answers from the same rule, so it must be the exact opposite of isEmpty in
        // each row.
        EXPECT_EQ(document->hasSelection(), !row.empty);
    }
}

// Follows one selection from empty to filled, selected and inverted. The steps build on each
// other: the flags and list left by one are the input of the next.
TEST_F(Selecting, ListOperationsSelectInvertAndBound)
{
    CDbGrPolysObject* a = m.place(1, 1, piece, 1, placedAt(10, 20));
    CDbGrPolysObject* b = m.place(1, 1, piece, 1, placedAt(40, 5, true));
    CDbLineObject* line = m.guideLine(1, 1, false, 70.0, true);

    // The list passed in already holds a. An empty selection must leave it as it is, neither
    // clearing it nor adding to it.
    QList<CDbMarkerObject*> untouched{a};
    selection->pickedPiece(untouched);
    EXPECT_EQ(untouched, QList<CDbMarkerObject*>({a}));
    // With nothing listed, select and invertSelection report false and the bound is an invalid
    // rectangle, not one of size zero at the origin.
    EXPECT_FALSE(selection->select(true));
    EXPECT_FALSE(selection->invertSelection());
    EXPECT_FALSE(selection->boundingRect().isValid());

    selection->insertSelectedObject(a);
    // Adding a single object sets code 101, adding a list sets 100. The code tells how the last
    // insertion was made, not how many objects are listed.
    EXPECT_EQ(selection->objectCode(), 101);
    QList<CDbMarkerObject*> both{b, line};
    selection->insertSelectedObjects(both);
    EXPECT_EQ(selection->objectCode(), 100);
    QList<CDbMarkerObject*> picked;
    selection->pickedPiece(picked);
    // The selection now lists a, b and the line, but a was placed without its selected flag and
    // does not come back.
    EXPECT_EQ(picked, QList<CDbMarkerObject*>({b, line}));

    // Guide lines leave the list deselected; the code stays.
    selection->removeLine();
    // Removing the line does two things: it clears the line's own flag and drops it from the list,
    // while a and b keep their order.
    EXPECT_FALSE(line->Get_Selection());
    EXPECT_EQ(listed(), QList<CDbMarkerObject*>({a, b}));
    EXPECT_EQ(selection->objectCode(), 100);

    // Select puts the groups at the head of the layer of the last pick and makes the
    // selected one current.
    selection->d->Drawing = &m.drawing();
    // These two fields are normally left by a pick. No pick was made here, so they are filled by
    // hand; select needs them to find the layer to reorder.
    selection->d->Tissu = m.fabric(1);
    EXPECT_TRUE(selection->select(true));
    EXPECT_TRUE(a->Get_Selection());
    // The list holds a, then b. Moving them to the head one after the other leaves b, the later
    // one, in front.
    EXPECT_EQ(layer()->Groupes_Places, b);
    EXPECT_EQ(layer()->Groupes_Courants, b);
    Rectangle const box = document->selectionBound();
    // Group a covers x 10 to 20 and y 20 to 24, b covers x 40 to 50 and y 5 to 9, so the union
    // runs from 10 to 50 and from 5 to 24. Top is the larger y, unlike in a QRectF. The tolerance
    // allows for outline rectangles slightly wider than their points.
    EXPECT_NEAR(box.left(), 10.0, 0.0001);
    EXPECT_NEAR(box.right(), 50.0, 0.0001);
    EXPECT_NEAR(box.bottom(), 5.0, 0.0001);
    EXPECT_NEAR(box.top(), 24.0, 0.0001);

    // Both groups were selected, so inverting turns both off. The layer then has no current group,
    // and the bound and the pieces are empty again.
    EXPECT_TRUE(selection->invertSelection());
    EXPECT_FALSE(a->Get_Selection());
    EXPECT_FALSE(b->Get_Selection());
    EXPECT_EQ(layer()->Groupes_Courants, nullptr);
    EXPECT_FALSE(selection->boundingRect().isValid());
    EXPECT_TRUE(selection->pieces().isEmpty());
}

// One object is placed for each reason to be listed or left out: inside the band, away from it,
// away but already selected, in the other section, and guide lines that do or do not cross it.
TEST_F(Selecting, RubberBandRectangleReferenceAndRadius)
{
    CDbGrPolysObject* inside = m.place(1, 1, piece, 1, placedAt(12, 22));
    CDbGrPolysObject* outside = m.place(1, 1, piece, 1, placedAt(60, 60));
    CDbGrPolysObject* selected = m.place(1, 1, piece, 1, placedAt(80, 80, true));
    CDbGrPolysObject* standby = m.place(1, 1, piece, 1, placedAt(12, 22, false, 2));
    CDbLineObject* horizontal = m.guideLine(1, 1, true, 25.0);
    CDbLineObject* vertical = m.guideLine(1, 1, false, 90.0);
    CMarkerSelection::PrivateData const* before = selection->d;
    (void)before;
    // The band covers x 10 to 40 and y 20 to 30. Its centre (25, 25) becomes the reference, and
    // the radius is 5, half of the height 10 and not half of the width 30.
    QPolygonF const band(QRectF(10, 20, 30, 10));
    document->pick(band, MarkerFilter::defaultPlanView());
    EXPECT_EQ(selection->objectCode(), 100);
    EXPECT_DOUBLE_EQ(selection->Reference_X, 25.0);
    EXPECT_DOUBLE_EQ(selection->Reference_Y, 25.0);
    EXPECT_DOUBLE_EQ(selection->Rayon, 5.0);
    EXPECT_EQ(selection->d->Polygone, band);
    // The group at (80, 80) lies outside the band and is listed because it was already selected.
    // Groups come before guide lines. The standby group has the same position as the inside one
    // but belongs to section 2, so it stays out.
    EXPECT_EQ(listed(), QList<CDbMarkerObject*>({inside, selected, horizontal}));
    // No flag changes.
    EXPECT_FALSE(inside->Get_Selection());
    EXPECT_FALSE(outside->Get_Selection());
    EXPECT_FALSE(standby->Get_Selection());
    EXPECT_FALSE(vertical->Get_Selection());
    // The answer is the centre stored by the band, not the point (1, 1) handed in.
    KivSystem::Point2D const reference = selection->snap(7, KivSystem::Point2D(1, 1));
    EXPECT_DOUBLE_EQ(reference.x(), 25.0);
    EXPECT_DOUBLE_EQ(reference.y(), 25.0);
}

// The band covers the group at (12, 22), so the refusal comes from the fabric's layers and not
// from a miss. What was selected before has to survive it.
TEST_F(Selecting, RubberBandOutsideSingleLayerModeChangesNothing)
{
    MarkerFixture two({true, true});
    short const s = two.addStyle(QStringLiteral("S"), {{38, "38", {1, 1}}});
    two.place(1, 1, two.addPiece(1, s, 10, 4), 1, placedAt(12, 22));
    boost::shared_ptr<Document> other = two.handOver();
    auto otherSelection = boost::static_pointer_cast<CMarkerSelection>(other->selection());
    // The group is the first one placed on that layer, so the head of the layer's chain is the
    // group itself.
    CDbGrPolysObject* group = two.layer(1, 1)->Groupes_Places;
    otherSelection->insertSelectedObject(group);
    EXPECT_EQ(otherSelection->pick(*other, MarkerFilter::defaultPlanView(), QPolygonF(QRectF(10, 20, 30, 10))), 0);
    // Still 101 from the insertion above: a refused band must not reset the code to 0 or record
    // 100.
    EXPECT_EQ(otherSelection->objectCode(), 101);
    EXPECT_EQ(otherSelection->d->Liste, QList<CDbMarkerObject*>({group}));

    // The click pick names the missing single layer.
    EXPECT_EQ(otherSelection->pick(*other, MarkerFilter::defaultPlanView(), KivSystem::Point2D(15, 23), 0.5), 0);
    EXPECT_EQ(otherSelection->d->Erreur, 4310);
}

// The group is deselected but still listed, and the code says a group was hit. A caller therefore
// has to read the group's flag to learn whether the click turned it on or off.
TEST_F(Selecting, ClickOnASelectedGroupWithoutShiftDeselectsIt)
{
    CDbGrPolysObject* group = m.place(1, 1, piece, 1, placedAt(0, 0, true));
    EXPECT_EQ(click(5, 2), 1);
    EXPECT_EQ(selection->objectCode(), 1);
    EXPECT_FALSE(group->Get_Selection());
    EXPECT_EQ(listed(), QList<CDbMarkerObject*>({group}));
    // A click stores its own point as the reference and the tolerance as the radius, where a band
    // stores its centre and half its height.
    EXPECT_DOUBLE_EQ(selection->Reference_X, 5.0);
    EXPECT_DOUBLE_EQ(selection->Rayon, 0.5);
}

// The groups at x 0 and x 2 both cover (5, 2), and the one placed first wins. The third, at x 50,
// is selected and far from the click, so its flag shows whether the search went on after the hit.
TEST_F(Selecting, ClickPicksTheFirstGroupUnderThePoint)
{
    struct Row
    {
        bool alt;
        bool shift;
        int listedCount;
    };
    // Alt goes on after the hit (deselecting the selected one further on); plain
    // clicks stop at the hit.
    Row const rows[] = {{false, false, 1}, {true, false, 2}};
    for (Row const& row : rows) {
        // A new marker for each row, since a pick changes the flags and would spoil the starting
        // state of the next one.
        MarkerFixture f;
        short const s = f.addStyle(QStringLiteral("S"), {{38, "38", {4}}});
        CDbPieceObject* p = f.addPiece(1, s, 10, 4);
        CDbGrPolysObject* first = f.place(1, 1, p, 1, placedAt(0, 0));
        f.place(1, 1, p, 1, placedAt(2, 0));
        CDbGrPolysObject* far = f.place(1, 1, p, 1, placedAt(50, 0, true));
        boost::shared_ptr<Document> d = f.handOver();
        auto s2 = boost::static_pointer_cast<CMarkerSelection>(d->selection());
        keys(row.alt, row.shift);
        short const count = s2->pick(*d, MarkerFilter::defaultPlanView(), KivSystem::Point2D(5, 2), 0.5);
        // With Alt the count of 2 is the hit plus the far group that was deselected. The second
        // group under the point is not counted.
        EXPECT_EQ(count, row.listedCount) << row.alt;
        // The far group is listed after the hit, yet the last selected object remains the hit
        // itself.
        EXPECT_EQ(s2->lastSelectedObject(), first);
        EXPECT_EQ(s2->objectCode(), 1);
        EXPECT_EQ(far->Get_Selection(), !row.alt);
        keys(false, false);
    }
}

// Shift keeps the clicked group selected where a plain click would turn it off. The other selected
// group is deselected and listed behind it, so the count is 2 although one group was clicked.
TEST_F(Selecting, ShiftPicksASelectedGroupAgain)
{
    CDbGrPolysObject* under = m.place(1, 1, piece, 1, placedAt(0, 0, true));
    CDbGrPolysObject* away = m.place(1, 1, piece, 1, placedAt(50, 0, true));
    keys(false, true);
    EXPECT_EQ(click(5, 2), 2);
    EXPECT_TRUE(under->Get_Selection());
    EXPECT_FALSE(away->Get_Selection());
    EXPECT_EQ(listed(), QList<CDbMarkerObject*>({under, away}));
    EXPECT_EQ(selection->lastSelectedObject(), under);
}

// The tolerance is 0.5. A click at 50.4 is 0.4 from the line and hits; 50.5 and 49.5 are exactly
// 0.5 away and miss. These values are exact in binary, so the boundary cases do not depend on
// rounding.
TEST_F(Selecting, GuideLineHitsAreStrictlyInsideTheTolerance)
{
    CDbLineObject* vertical = m.guideLine(1, 1, false, 50.0);
    CDbLineObject* horizontal = m.guideLine(1, 1, true, 30.0);
    struct Row
    {
        double x, y;
        short code;
        CDbMarkerObject* hit;
    };
    // Code 2 stands for a line across X and code 3 for one across Y. Each point keeps well clear
    // of the other line, so a row can hit one line at most.
    Row const rows[] = {{50.4, 90, 2, vertical}, {50.5, 90, 0, nullptr}, {49.5, 90, 0, nullptr},
                        {80, 30.2, 3, horizontal}, {80, 30.5, 0, nullptr}};
    for (Row const& row : rows) {
        EXPECT_EQ(click(row.x, row.y), row.hit != nullptr ? 1 : 0) << row.x << "," << row.y;
        EXPECT_EQ(selection->objectCode(), row.code) << row.x << "," << row.y;
        // The rows share one selection, so a miss right after a hit also proves that the previous
        // object is forgotten.
        EXPECT_EQ(selection->lastSelectedObject(), row.hit);
    }
    // The other section shows no guide line.
    EXPECT_EQ(selection->pick(*document, MarkerFilter::defaultStandbyView(), KivSystem::Point2D(50.2, 90), 0.5), 0);
}

// With the block editing tool, a click on empty fabric gives back the group of the previous click
// and turns its flag off. The same click with another tool records nothing.
TEST_F(Selecting, BlockEditingKeepsThePreviousGroupOnEmptyFabric)
{
    CDbGrPolysObject* group = m.place(1, 1, piece, 1, placedAt(0, 0));
    tool = "editblock";
    EXPECT_EQ(click(5, 2), 1);
    // The flag is switched on by hand so that the next click has something to turn off.
    group->Set_Selection(true);
    EXPECT_EQ(click(90, 90), 1);
    EXPECT_EQ(selection->objectCode(), 1);
    EXPECT_EQ(listed(), QList<CDbMarkerObject*>({group}));
    EXPECT_FALSE(group->Get_Selection());

    tool = "select";
    EXPECT_EQ(click(90, 90), 0);
    EXPECT_EQ(selection->objectCode(), 0);
}

// A drawing without a current fabric makes the click return 0 and leave 3015 in the error field,
// so callers can tell this from a plain miss.
TEST_F(Selecting, NoFabricGivesTheCodeAndNothing)
{
    m.drawing().Set_Tissu_Courant(0);
    EXPECT_EQ(click(5, 2), 0);
    EXPECT_EQ(selection->d->Erreur, 3015);
    EXPECT_EQ(selection->objectCode(), 0);
}

TEST_F(Selecting, CurrentFabricAndLayerCodes)
{
    CDbTissusObject* fabric = nullptr;
    // The outputs start at -1, a value no check below expects, so a function that forgot to write
    // them would be noticed.
    short layer = -1;
    short code = -1;
    EXPECT_EQ(getCurrentTissusAndLayer(&m.drawing(), fabric, layer, &code), m.fabric(1));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(layer, 1);

    MarkerFixture two({true, true});
    // Code 4310 does not mean that no fabric was found: the fabric is still returned, and what
    // fails is naming one layer. Callers have to look at the code as well as the pointer.
    EXPECT_EQ(getCurrentTissusAndLayer(&two.drawing(), fabric, layer, &code), two.fabric(1));
    EXPECT_EQ(code, 4310);

    MarkerFixture none({});
    getCurrentTissusAndLayer(&none.drawing(), fabric, layer, &code);
    // Without a fabric the code has to differ both from success and from the layer error. The
    // exact value is left open here.
    EXPECT_NE(code, 0);
    EXPECT_NE(code, 4310);
}

// The purge clears the marks of the layer it is asked to and forgets the list.
TEST_F(Selecting, PurgeClearsTheMarksOfTheViewInUse)
{
    CDbGrPolysObject* group = m.place(1, 1, piece, 1, placedAt(0, 0, true));
    CDbLineObject* line = m.guideLine(1, 1, false, 50.0, true);
    // A mark separate from the selected flag. The rows below show that a purge can clear one and
    // leave the other.
    group->Selection_CD = true;

    struct Row
    {
        bool cutView;
        bool pendingCut;
        bool manualFuse;
        bool firstFlag;
        bool groupStays;
        bool markStays;
    };
    Row const rows[] = {
        {false, false, false, false, false, true},  // plain: the layer's selection
        {false, true, false, true, true, false},    // pending cut, a flag: the marks only
        {false, false, true, true, true, false},    // manual fuse, a flag: the marks only
        {true, true, false, false, true, true},     // cut view: the cut-view list
    };
    CDbGrPolysObject* view = m.cutView(1, 1);
    for (Row const& row : rows) {
        // Each purge clears some of these flags, so they are all raised again before the next row.
        group->Set_Selection(true);
        view->Set_Selection(true);
        line->Set_Selection(true);
        group->Selection_CD = true;
        m.drawing().Mode_Cut_View = row.cutView;
        // The drawing stores the opposite sense, true when no cut is pending, hence the negation.
        m.drawing().Aucune_Coupe_Symetrique_En_Cours = !row.pendingCut;
        m.drawing().Set_Etat_Manuel_Fuse_Document(row.manualFuse ? 1 : 0);
        selection->insertSelectedObject(group);
        // The first argument comes from the row; the second, asking to keep the selection, is off
        // throughout.
        document->purgeSelection(row.firstFlag, false);
        EXPECT_EQ(group->Get_Selection(), row.groupStays) << row.cutView << row.pendingCut << row.manualFuse;
        EXPECT_EQ(group->Selection_CD, row.markStays) << row.cutView << row.pendingCut << row.manualFuse;
        if (row.cutView) {
            EXPECT_FALSE(view->Get_Selection());
        }
        // Whichever branch cleared the marks, the document's own selection ends empty, even in the
        // rows where the group keeps its flag.
        EXPECT_EQ(selection->objectCode(), 0);
        EXPECT_TRUE(listed().isEmpty());
    }
    m.drawing().Mode_Cut_View = false;
}

TEST_F(Selecting, ClearingALayerReportsWhatItFound)
{
    // A missing fabric and a layer without objects both answer false: there was nothing to clear.
    EXPECT_FALSE(Annuler_Selection_Layer(&m.drawing(), nullptr, 1, false));
    EXPECT_FALSE(Annuler_Selection_Layer(&m.drawing(), m.fabric(1), 1, false));
    CDbGrPolysObject* group = m.place(1, 1, piece, 1, placedAt(0, 0, true));
    m.drawing().Set_Etat_Manuel_Fuse_Document(1);
    // With the last argument true the call reports the selected group but leaves it selected,
    // while the manual fuse state ends all the same. The same call with false then clears the
    // group.
    EXPECT_TRUE(Annuler_Selection_Layer(&m.drawing(), m.fabric(1), 1, true));
    EXPECT_TRUE(group->Get_Selection());
    EXPECT_FALSE(m.drawing().Document_Est_En_Manuel_Fuse());
    EXPECT_TRUE(Annuler_Selection_Layer(&m.drawing(), m.fabric(1), 1, false));
    EXPECT_FALSE(group->Get_Selection());
    // An unselected guide line still counts as something cleared.
    m.guideLine(1, 1, true, 30.0);
    EXPECT_TRUE(Annuler_Selection_Layer(&m.drawing(), m.fabric(1), 1, false));

    // The cut view has its own list and its own function; a missing fabric gives false there too.
    EXPECT_FALSE(Annuler_Selection_Layer_Cut_View(&m.drawing(), nullptr, 1));
    CDbGrPolysObject* view = m.cutView(1, 1);
    view->Set_Selection(true);
    EXPECT_TRUE(Annuler_Selection_Layer_Cut_View(&m.drawing(), m.fabric(1), 1));
    EXPECT_FALSE(view->Get_Selection());

    short code = -1;
    m.drawing().Aucune_Coupe_Symetrique_En_Cours = false;
    // False means that no mark was found, not that nothing happened: the pending cut is ended in
    // this case as well. The pending state is set again below to show the same with a mark
    // present.
    EXPECT_FALSE(Annuler_Selection_CD(&m.drawing(), m.fabric(1), 1, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(m.drawing().Aucune_Coupe_Symetrique_En_Cours);
    group->Selection_CD = true;
    m.drawing().Aucune_Coupe_Symetrique_En_Cours = false;
    EXPECT_TRUE(Annuler_Selection_CD(&m.drawing(), m.fabric(1), 1, &code));
    EXPECT_FALSE(group->Selection_CD);
    EXPECT_TRUE(m.drawing().Aucune_Coupe_Symetrique_En_Cours);
}

// The call names the objects and no selection, yet it reaches both selections, including one that
// belongs to no document. Objects about to disappear can thus be dropped everywhere at once, from
// the lists and from the last-object pointer.
TEST_F(Selecting, ForgottenObjectsLeaveEverySelection)
{
    CDbGrPolysObject* group = m.place(1, 1, piece, 1, placedAt(0, 0));
    CDbGrPolysObject* other = m.place(1, 1, piece, 1, placedAt(30, 0));
    CMarkerSelection second;
    selection->insertSelectedObject(group);
    selection->insertSelectedObject(other);
    selection->d->Dernier_Objet = group;
    second.insertSelectedObject(group);
    Oublier_Objets_Des_Selections({group});
    EXPECT_EQ(listed(), QList<CDbMarkerObject*>({other}));
    EXPECT_EQ(selection->lastSelectedObject(), nullptr);
    EXPECT_TRUE(second.d->Liste.isEmpty());
}

namespace {

// The tool view's filter bit and the link view's, over the fabric's section.
MarkerFilter const kToolView(0x400001);
MarkerFilter const kLinkView(0x800001);

} // namespace

// In the tool view a click selects the polygon under it in the view; the rubber band
// adds the polygons it meets that the view has not selected yet.
TEST_F(Selecting, ToolViewPicksSelectInTheView)
{
    // A second piece, so that the view shows two polygons and the band below has one left to add.
    m.addPiece(1, style, 6.0, 6.0);
    m.drawing().Ouvrir_Tool_View();
    t_Vue_Outils_Charte* const view = m.drawing().Vue_Outils;
    ASSERT_NE(view, nullptr);
    // These two stop the test, since the lines after them dereference the view and index its
    // polygons.
    ASSERT_EQ(view->Vue_Courante->Polygones.size(), 2u);
    CDbPolygone* const first = view->Vue_Courante->Polygones[0];
    CDbPolygone* const second = view->Vue_Courante->Polygones[1];
    Rect_Reel const r = first->Rect_Englobant;
    // The view decides where its polygons lie, so the click point is taken from the outline's
    // rectangle; its centre is inside because the piece is rectangular.
    KivSystem::Point2D const inFirst((r.Gauche + r.Droite) / 2.0, (r.Bas + r.Haut) / 2.0);

    // The second round clicks a polygon that is already selected. It is recorded again and the
    // count stays 1, so a click here does not toggle.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(selection->pick(*document, kToolView, inFirst, 0.5), 1);
        EXPECT_EQ(selection->objectCode(), 1);
        EXPECT_EQ(listed(), QList<CDbMarkerObject*>({first}));
        EXPECT_TRUE(view->Est_Polygone_Selection(first));
        EXPECT_EQ(view->Nb_Polygones_Selection(), 1);
    }
    EXPECT_EQ(selection->pick(*document, kToolView, KivSystem::Point2D(-50, -50), 0.5), 0);
    EXPECT_EQ(selection->objectCode(), 0);
    EXPECT_TRUE(listed().isEmpty());
    // A miss empties the document's selection but not the view's: the two are kept apart.
    EXPECT_TRUE(view->Est_Polygone_Selection(first));

    // Already selected, the first is neither recorded nor cleared of its invalid mark.
    first->Marque_Invalide = true;
    second->Marque_Invalide = true;
    QPolygonF const band(QRectF(-100, -100, 400, 400));
    EXPECT_EQ(selection->pick(*document, kToolView, band), 1);
    EXPECT_EQ(selection->objectCode(), 100);
    EXPECT_EQ(listed(), QList<CDbMarkerObject*>({second}));
    EXPECT_TRUE(view->Est_Polygone_Selection(second));
    EXPECT_FALSE(second->Marque_Invalide);
    EXPECT_TRUE(first->Marque_Invalide);
    // The band runs from -100 to 300 on both axes, so its centre is 100 and the radius is half the
    // side, 200.
    EXPECT_DOUBLE_EQ(selection->Reference_X, 100.0);
    EXPECT_DOUBLE_EQ(selection->Rayon, 200.0);

    // Shift plays no part in the tool view: a click adds, it never takes away.
    keys(false, true);
    EXPECT_EQ(selection->pick(*document, kToolView, inFirst, 0.5), 1);
    EXPECT_EQ(view->Nb_Polygones_Selection(), 2);
}

// The purge of the open tool view clears its selection, or, asked to keep the
// selection, does nothing.
TEST_F(Selecting, PurgeWithTheToolViewOpen)
{
    CDbGrPolysObject* group = m.place(1, 1, piece, 1, placedAt(0, 0, true));
    m.drawing().Ouvrir_Tool_View();
    t_Vue_Outils_Charte* const view = m.drawing().Vue_Outils;
    CDbPolygone* const polygon = view->Vue_Courante->Polygones.at(0);
    // The view's selection and the polygon's own flag are separate, so both are set to show that
    // the purge clears both.
    view->Fixer_Selection_Polygone(polygon, true);
    polygon->Set_Selection(true);
    selection->insertSelectedObject(polygon);

    // False with the selection kept: the code stays 101 from the insertion above.
    EXPECT_FALSE(document->purgeSelection(false, true));
    EXPECT_EQ(selection->objectCode(), 101);
    EXPECT_TRUE(view->Est_Polygone_Selection(polygon));

    EXPECT_TRUE(document->purgeSelection(false, false));
    EXPECT_EQ(selection->objectCode(), 0);
    EXPECT_EQ(view->Nb_Polygones_Selection(), 0);
    EXPECT_FALSE(polygon->Get_Selection());
    // The layer under the view is not the purge's.
    EXPECT_TRUE(group->Get_Selection());
    // The second purge finds nothing left and reports false, so true stands for something actually
    // cleared.
    EXPECT_FALSE(document->purgeSelection(false, false));
}

namespace {

// The link document over the fabric's first style: a polygon list of two pieces, as
// the link view lays them out.
struct LinkViewOpen
{
    explicit LinkViewOpen(MarkerFixture& m, CDbPieceObject* piece)
    {
        auto* styles = new CDbTissuStylesObjectTable(1);
        // Created at index 0 but addressed as style 1 below, because the current fabric and style
        // count from 1.
        CDbPolygoneTable* list = styles->Creer_Nouvelle_L_Polys_Style(0);
        // The pieces cover x 10 to 20, the first y 10 to 14 and the second y 30 to 34. The clicks
        // at (15, 12) and (15, 32) are taken from these ranges.
        first = m.polygonOf(1, Chosen{piece, 1, placedAt(10, 10)}).release();
        second = m.polygonOf(1, Chosen{piece, 1, placedAt(10, 30)}).release();
        list->append(first);
        list->append(second);
        document = new CDbLinkDocumentObject();
        document->Tissus.append(styles);
        document->Tissu_Courant = 1;
        document->Style_Courant = 1;
        m.drawing().getLinkDoc() = document;
    }

    CDbLinkDocumentObject* document = nullptr;
    CDbPolygone* first = nullptr;
    CDbPolygone* second = nullptr;
};

} // namespace

// The link view marks its picks with the polygon's fold mark; without Shift a pick
// first clears every mark and selected flag of the list.
TEST_F(Selecting, LinkViewPicksMarkThePolygons)
{
    LinkViewOpen open(m, piece);
    CDbPolygone* const first = open.first;
    CDbPolygone* const second = open.second;

    EXPECT_EQ(selection->pick(*document, kLinkView, KivSystem::Point2D(15, 12), 0.5), 1);
    EXPECT_EQ(selection->objectCode(), 1);
    EXPECT_EQ(listed(), QList<CDbMarkerObject*>({first}));
    EXPECT_TRUE(first->Sur_Pli);
    // The link view does not use the selected flag for its picks; the mark alone tells which
    // polygon is chosen.
    EXPECT_FALSE(first->Get_Selection());
    short position = -1;
    bool unique = false;
    CDbPolygoneTable* list = nullptr;
    open.document->Get_Liste_Polys_Courante_Document_Link(&list);
    EXPECT_TRUE(Un_Poly_Selectionne_En_Link_View(list, &position, &unique));
    // Positions count from 1, so the first polygon of the list is 1, not 0.
    EXPECT_EQ(position, 1);

    // Another click without Shift: the first loses its mark.
    second->Set_Selection(true);
    EXPECT_EQ(selection->pick(*document, kLinkView, KivSystem::Point2D(15, 32), 0.5), 1);
    EXPECT_EQ(listed(), QList<CDbMarkerObject*>({second}));
    EXPECT_FALSE(first->Sur_Pli);
    EXPECT_TRUE(second->Sur_Pli);
    // The flag was raised just before the click. Clearing covers the whole list before the new
    // mark is set, including the polygon being picked.
    EXPECT_FALSE(second->Get_Selection());

    // With Shift the marks add up.
    keys(false, true);
    EXPECT_EQ(selection->pick(*document, kLinkView, KivSystem::Point2D(15, 12), 0.5), 1);
    EXPECT_TRUE(first->Sur_Pli);
    EXPECT_TRUE(second->Sur_Pli);
    // A click on nothing with Shift keeps them.
    EXPECT_EQ(selection->pick(*document, kLinkView, KivSystem::Point2D(80, 80), 0.5), 0);
    // The code describes the last click and not the marks: it is 0 here while both polygons stay
    // marked.
    EXPECT_EQ(selection->objectCode(), 0);
    EXPECT_TRUE(first->Sur_Pli);
    keys(false, false);
    // The same miss without Shift wipes both marks, since the clearing comes before the search and
    // does not depend on a hit.
    EXPECT_EQ(selection->pick(*document, kLinkView, KivSystem::Point2D(80, 80), 0.5), 0);
    EXPECT_FALSE(first->Sur_Pli);
    EXPECT_FALSE(second->Sur_Pli);
}

TEST_F(Selecting, LinkViewRubberBandMarksWhatItMeets)
{
    LinkViewOpen open(m, piece);
    open.first->Sur_Pli = true;
    open.first->Marque_Invalide = true;
    open.second->Marque_Invalide = true;

    // With Shift the marked one stays marked and is not recorded again.
    keys(false, true);
    // The band meets both polygons, but the count of 1 covers just the newly marked one. The first
    // also keeps its invalid mark, which is removed from recorded polygons alone.
    EXPECT_EQ(selection->pick(*document, kLinkView, QPolygonF(QRectF(0, 0, 100, 100))), 1);
    EXPECT_EQ(selection->objectCode(), 100);
    EXPECT_EQ(listed(), QList<CDbMarkerObject*>({open.second}));
    EXPECT_TRUE(open.first->Sur_Pli);
    EXPECT_TRUE(open.first->Marque_Invalide);
    EXPECT_TRUE(open.second->Sur_Pli);
    EXPECT_FALSE(open.second->Marque_Invalide);

    // Without Shift the marks are cleared first: a band over the second alone.
    keys(false, false);
    // The band covers y 28 to 32 and the second polygon y 30 to 34, so a partial overlap is enough
    // to be picked.
    EXPECT_EQ(selection->pick(*document, kLinkView, QPolygonF(QRectF(0, 28, 100, 4))), 1);
    EXPECT_EQ(listed(), QList<CDbMarkerObject*>({open.second}));
    EXPECT_FALSE(open.first->Sur_Pli);
    EXPECT_TRUE(open.second->Sur_Pli);

    // A style without a polygon list records nothing.
    open.document->Style_Courant = 2;
    // Style 2 was not created, so there is no list to search. Band and click both return 0.
    EXPECT_EQ(selection->pick(*document, kLinkView, QPolygonF(QRectF(0, 0, 100, 100))), 0);
    EXPECT_EQ(selection->pick(*document, kLinkView, KivSystem::Point2D(15, 12), 0.5), 0);
}

// The purge of the open link view clears the marks and selected flags of its list.
TEST_F(Selecting, PurgeWithTheLinkDocumentOpen)
{
    LinkViewOpen open(m, piece);
    open.first->Sur_Pli = true;
    open.second->Set_Selection(true);
    EXPECT_FALSE(document->purgeSelection(false, true));
    EXPECT_TRUE(open.first->Sur_Pli);

    // One polygon carries the mark and the other the selected flag, so this shows that either one
    // is cleared.
    EXPECT_TRUE(document->purgeSelection(true, false));
    EXPECT_FALSE(open.first->Sur_Pli);
    EXPECT_FALSE(open.second->Get_Selection());
    EXPECT_EQ(selection->objectCode(), 0);
    EXPECT_FALSE(document->purgeSelection(false, false));

    // Without a polygon list for the current style: nothing to clear.
    open.document->Style_Courant = 2;
    // Called on the link view directly, so the false is its own answer and not that of the
    // document's purge.
    EXPECT_FALSE(t_Vue_Link(&m.drawing()).Annuler_Selection_Polygones());
}
