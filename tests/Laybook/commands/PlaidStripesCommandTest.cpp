// The plaid-and-stripes mode of the current fabric through the document's undo stack.

#include "KivCore/app/ModalHook.h"
#include "KivCore/units/KivLocale.h"
#include "Laybook/commands/PlaidStripesCommand.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSettings>

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

std::vector<double> positionsPlaidTest(CDbLineTableObject const* table)
{
    std::vector<double> result;
    if (table != nullptr)
        for (CDbLineObject const* line : table->Lignes)
            result.push_back(line->Position);
    return result;
}

std::vector<CDbLineObject*> linesPlaidTest(CDbLineTableObject const* table)
{
    return std::vector<CDbLineObject*>(table->Lignes.begin(), table->Lignes.end());
}

QString const kQuestion = QStringLiteral(
    "One way fabric option is automatically turned on when working in plaid and stripes. You may turn it off,but "
    "this is not recommended.We suggest at least keeping alternating sizes.");

// Layer 1 of a 100 wide layer with horizontal guide lines at 10 and 40 and vertical
// ones at 20 and 70; the swatch off.
struct PlaidMarker
{
    explicit PlaidMarker(bool oneWay)
    {
        c.place(0.0, 0.0);
        c.m.guideLine(1, 1, true, 10.0);
        c.m.guideLine(1, 1, true, 40.0);
        c.m.guideLine(1, 1, false, 20.0);
        c.m.guideLine(1, 1, false, 70.0);
        LaybookTest::swatchOff(c.m, 1, oneWay);
        c.open();
    }
    // Answers the question with the button of that text (none: no button).
    void answer(QString const& button)
    {
        setModalHook([this, button](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            if (box == nullptr)
                return 0;
            c.shown << box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == button)
                    b->click();
            return 0;
        });
    }
    CPlaidStripesCommand* on(double v1, double v2)
    {
        return new CPlaidStripesCommand(c.document, true, v1, v2, 1.0, 2.0, 3.0, 4.0, true, false);
    }
    CDbTissusObject* f() const { return c.fabric(); }

    CommandMarker c;
};

// Precision 2 for the test, as the settings had it after.
struct Precision
{
    explicit Precision(int digits) : before(KivLocale().precision()) { KivLocale().setPrecision(digits); }
    ~Precision() { KivLocale().setPrecision(before); }
    int before;
};

} // namespace

// A one-way fabric: nothing is asked; the swatch takes copies of the lines inside it
// ({10}, {20}), the mode is on and no layer keeps a guide line; undo gives every line
// object back.
TEST(PlaidStripesCommand, SwitchingOnTakesTheLinesIntoTheSwatch)
{
    PlaidMarker p(true);
    std::vector<CDbLineObject*> const horizontal = linesPlaidTest(p.c.layer()->Lignes_Horizontales);
    std::vector<CDbLineObject*> const vertical = linesPlaidTest(p.c.layer()->Lignes_Verticales);
    CPlaidStripesCommand* command = nullptr;
    LaybookTest::expectRoundTrip(p.c.m.drawing(), *p.c.stack, [&] {
        command = p.on(50.0, 30.0);
        EXPECT_EQ(command->text(), QStringLiteral("Plaid and Stripes"));
        p.c.stack->push(command);
        EXPECT_TRUE(p.f()->Swatch_On);
        EXPECT_EQ(positionsPlaidTest(p.f()->Lignes_Swatch_Horizontales), std::vector<double>{10.0});
        EXPECT_EQ(positionsPlaidTest(p.f()->Lignes_Swatch_Verticales), std::vector<double>{20.0});
        EXPECT_TRUE(p.c.layer()->Lignes_Horizontales->Lignes.empty());
        EXPECT_TRUE(p.c.layer()->Lignes_Verticales->Lignes.empty());
        EXPECT_DOUBLE_EQ(p.f()->Repeat_X, 50.0);
        EXPECT_DOUBLE_EQ(p.f()->Marge_Pres, 4.0);
    });
    EXPECT_TRUE(p.c.shown.isEmpty());
    p.c.stack->undo();
    EXPECT_FALSE(p.f()->Swatch_On);
    EXPECT_EQ(linesPlaidTest(p.c.layer()->Lignes_Horizontales), horizontal);
    EXPECT_EQ(linesPlaidTest(p.c.layer()->Lignes_Verticales), vertical);
}

// Not one-way: "Continue" makes the fabric one-way with a new table of directions;
// "Cancel", or the answer of notices shown inline (-1), changes nothing.
TEST(PlaidStripesCommand, TheOneWayQuestion)
{
    struct Row
    {
        char const* name;
        QString button;
        bool notices;
        bool changes;
    };
    for (Row const& row : {Row{"continue", QStringLiteral("Continue"), true, true},
                           Row{"cancel", QStringLiteral("Cancel"), true, false},
                           Row{"notices inline", QString(), false, false}}) {
        PlaidMarker p(false);
        p.answer(row.button);
        if (!row.notices)
            QSettings().setValue(QStringLiteral("notice/warning/aggressive"), false);
        CPlaidStripesCommand* command = p.on(50.0, 30.0);
        p.c.stack->push(command);
        QSettings().remove(QStringLiteral("notice/warning/aggressive"));
        EXPECT_EQ(p.c.shown, row.notices ? QStringList{kQuestion} : QStringList()) << row.name;
        EXPECT_EQ(p.f()->Swatch_On, row.changes) << row.name;
        EXPECT_EQ(p.f()->Sens_Unique, row.changes) << row.name;
        EXPECT_EQ(p.f()->Sens_Styles != nullptr, row.changes) << row.name;
        EXPECT_EQ(p.c.layer()->Lignes_Horizontales->Lignes.size(), row.changes ? 0u : 2u) << row.name;
        p.c.stack->undo();
        EXPECT_FALSE(p.f()->Sens_Unique) << row.name;
        EXPECT_EQ(p.f()->Sens_Styles, nullptr) << row.name;
        EXPECT_EQ(p.c.layer()->Lignes_Horizontales->Lignes.size(), 2u) << row.name;
        p.c.stack->redo();
        EXPECT_EQ(p.f()->Sens_Unique, row.changes) << row.name;
    }
}

// With the swatch on at 50 x 30 and swatch lines {10} and {20}, new values with
// precision 2 (tolerance 0.05): within it only values 5, 6 and the flags are stored;
// a shrink that leaves no line inside keeps 50 x 30; one that leaves lines inside
// makes new tables of copies, and undo gives the former tables and lines back.
TEST(PlaidStripesCommand, ChangingTheValues)
{
    struct Row
    {
        char const* name;
        double v1;
        double v2;
        double expectedX;
        double expectedY;
        bool newTables;
    };
    Precision precision(2);
    for (Row const& row : {Row{"within the tolerance", 50.04, 30.0, 50.0, 30.0, false},
                           Row{"growing", 60.0, 35.0, 60.0, 35.0, false},
                           Row{"no line left inside", 15.0, 5.0, 50.0, 30.0, false},
                           Row{"shrinking with lines inside", 25.0, 30.0, 25.0, 30.0, true}}) {
        PlaidMarker p(true);
        LaybookTest::Stripes swatch;
        swatch.repeatX = 50.0;
        swatch.repeatY = 30.0;
        swatch.horizontal = {10.0};
        swatch.vertical = {20.0};
        // Values 3 and 4 as the command brings them: only value 1 or 2 may differ.
        swatch.offsetX = 1.0;
        swatch.offsetY = 2.0;
        LaybookTest::stripes(p.c.m, 1, swatch);
        CDbLineTableObject* const formerH = p.f()->Lignes_Swatch_Horizontales;
        CDbLineObject* const formerLine = *formerH->Lignes.begin();
        LaybookTest::expectRoundTrip(p.c.m.drawing(), *p.c.stack, [&] { p.c.stack->push(p.on(row.v1, row.v2)); });
        EXPECT_DOUBLE_EQ(p.f()->Repeat_X, row.expectedX) << row.name;
        EXPECT_DOUBLE_EQ(p.f()->Repeat_Y, row.expectedY) << row.name;
        EXPECT_DOUBLE_EQ(p.f()->Marge_Loin, 3.0) << row.name;
        EXPECT_TRUE(p.f()->Lignes_Pleines) << row.name;
        EXPECT_EQ(p.f()->Lignes_Swatch_Horizontales != formerH, row.newTables) << row.name;
        EXPECT_EQ(positionsPlaidTest(p.f()->Lignes_Swatch_Horizontales), std::vector<double>{10.0}) << row.name;
        EXPECT_EQ(positionsPlaidTest(p.f()->Lignes_Swatch_Verticales), std::vector<double>{20.0}) << row.name;
        p.c.stack->undo();
        EXPECT_EQ(p.f()->Lignes_Swatch_Horizontales, formerH) << row.name;
        EXPECT_EQ(*formerH->Lignes.begin(), formerLine) << row.name;
    }
}

// Switching off hands the swatch lines back to the layer: one 0.49 from a layer line
// is dropped, one 0.5 away goes in; undo gives back the swatch as it was, tables and
// line objects included, and the layer its own lines only.
TEST(PlaidStripesCommand, SwitchingOffHandsTheLinesBack)
{
    PlaidMarker p(true);
    LaybookTest::Stripes swatch;
    swatch.repeatX = 50.0;
    swatch.repeatY = 30.0;
    swatch.horizontal = {10.49, 40.5};
    swatch.vertical = {5.0};
    LaybookTest::stripes(p.c.m, 1, swatch);
    std::vector<CDbLineObject*> const swatchH = linesPlaidTest(p.f()->Lignes_Swatch_Horizontales);
    std::vector<CDbLineObject*> const layerH = linesPlaidTest(p.c.layer()->Lignes_Horizontales);
    LaybookTest::expectRoundTrip(p.c.m.drawing(), *p.c.stack, [&] {
        p.c.stack->push(new CPlaidStripesCommand(p.c.document, false, 0, 0, 0, 0, 0, 0, false, false));
        EXPECT_FALSE(p.f()->Swatch_On);
        EXPECT_DOUBLE_EQ(p.f()->Repeat_X, 0.0);
        EXPECT_EQ(positionsPlaidTest(p.c.layer()->Lignes_Horizontales), (std::vector<double>{10.0, 40.0, 40.5}));
        EXPECT_EQ(positionsPlaidTest(p.c.layer()->Lignes_Verticales), (std::vector<double>{5.0, 20.0, 70.0}));
        EXPECT_TRUE(p.f()->Lignes_Swatch_Horizontales->Lignes.empty());
    });
    p.c.stack->undo();
    EXPECT_TRUE(p.f()->Swatch_On);
    EXPECT_EQ(linesPlaidTest(p.f()->Lignes_Swatch_Horizontales), swatchH);
    EXPECT_EQ(linesPlaidTest(p.c.layer()->Lignes_Horizontales), layerH);
}

// The static hand-over on its own: a dropped line is destroyed, or handed over.
TEST(PlaidStripesCommand, HandingSwatchLinesToALayer)
{
    for (double position : {10.49, 10.5}) {
        CDbLineTableObject swatch;
        CDbLineTableObject layer;
        layer.Inserer(new CDbLineObject(true, 10.0));
        swatch.Inserer(new CDbLineObject(true, position));
        CPlaidStripesCommand::Transferer_Lignes_Echantillon_Vers_Tissu(&swatch, &layer);
        EXPECT_TRUE(swatch.Lignes.empty()) << position;
        EXPECT_EQ(layer.Lignes.size(), position < 10.5 ? 1u : 2u) << position;
    }
}

// Nothing inside the swatch: nothing changes, and no step but the name is recorded.
TEST(PlaidStripesCommand, NoLineInsideTheSwatchChangesNothing)
{
    PlaidMarker p(true);
    auto* command = p.on(5.0, 5.0);
    ASSERT_TRUE(command->plaidAndStripes(true));
    EXPECT_FALSE(p.f()->Swatch_On);
    EXPECT_EQ(p.c.layer()->Lignes_Horizontales->Lignes.size(), 2u);
    delete command;
}

// A precision of 0 counts as 1 (tolerance 0.1, not an endless one): 50.08 is still
// 50, 50.5 is taken.
TEST(PlaidStripesCommand, APrecisionOfZeroDividesByOne)
{
    Precision precision(0);
    PlaidMarker p(true);
    LaybookTest::Stripes swatch;
    swatch.repeatX = 50.0;
    swatch.repeatY = 30.0;
    swatch.offsetX = 1.0;
    swatch.offsetY = 2.0;
    swatch.horizontal = {10.0};
    LaybookTest::stripes(p.c.m, 1, swatch);
    p.c.stack->push(p.on(50.08, 30.0));
    EXPECT_DOUBLE_EQ(p.f()->Repeat_X, 50.0);
    EXPECT_DOUBLE_EQ(p.f()->Marge_Loin, 3.0);
    p.c.stack->push(p.on(50.5, 30.0));
    EXPECT_DOUBLE_EQ(p.f()->Repeat_X, 50.5);
}

// Switching on takes the guide lines of every layer of the fabric; undo gives each
// layer its own lines back, the inactive one's too.
TEST(PlaidStripesCommand, UndoGivesEveryLayerItsLines)
{
    LaybookTest::MarkerFixture m({true, false});
    m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {1, 1}}});
    m.fabric(1)->Set_Largeur_Layer_Tissu(1, 100.0);
    m.fabric(1)->Set_Largeur_Layer_Tissu(2, 100.0);
    m.guideLine(1, 1, true, 10.0);
    CDbLineObject* other = m.guideLine(1, 2, false, 5.0);
    LaybookTest::swatchOff(m, 1, true);
    LaybookTest::settleForSaving(m);
    boost::shared_ptr<Document> document = m.handOver();
    QUndoStack* stack = document->undoStack();
    LaybookTest::expectRoundTrip(m.drawing(), *stack, [&] {
        stack->push(new CPlaidStripesCommand(document, true, 50.0, 30.0, 0.0, 0.0, 0.0, 0.0, false, false));
        EXPECT_TRUE(m.layer(1, 2)->Lignes_Verticales->Lignes.empty());
    });
    stack->undo();
    EXPECT_EQ(linesPlaidTest(m.layer(1, 2)->Lignes_Verticales), std::vector<CDbLineObject*>{other});
    document.reset();
}
