/*
 * Checks how KeyboardMonitor and KeyBoardFill track held keys, from the mapping of key codes to
 * table slots up to the keyChanged reports. Key events go to a plain widget and reach the monitors
 * as event filters of the application. The held state changes during delivery; KeyboardMonitor
 * then reports on a later turn of the event loop, KeyBoardFill at once, and both report masked
 * keys only. The tables belong to each class and outlive its instance, so the tests that change
 * them hold a KeyTablesGuard.
 */
#include "tests/KivCore/view/ViewFakes.h"

#include "KivCore/core/KivInit.h"
#include "KivCore/view/KeyboardMonitor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace KivSystem;
using KivTest::FakeMainWindow;
using KivTest::FakeTool;
using KivTest::Journal;

namespace {

using Change = std::pair<bool, unsigned int>;

// Turns each recorded signal into a pair of pressed flag and key code, so a test can compare the
// whole sequence, order included.
std::vector<Change> changes(QSignalSpy const& spy)
{
    std::vector<Change> list;
    for (auto const& arguments : spy)
        list.emplace_back(arguments.at(0).toBool(), arguments.at(1).toUInt());
    return list;
}

// Used where a test needs the auto-repeat flag, which the key functions of QTest do not offer. The
// event is handled fully before the call returns.
void sendKey(QWidget* target, QEvent::Type type, int key, bool autoRepeat,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &event);
}

class KeyboardMonitorTest : public ::testing::Test
{
protected:
    // Fetched before any key is sent, so that the monitor exists when the first event arrives.
    KeyboardMonitor* monitor = KeyboardMonitor::instance();
    KivTest::KeyTablesGuard guard;
    QWidget target;
};

} // namespace

TEST(KeyMapping, SlotOfEveryKindOfCode)
{
    struct Row
    {
        char const* name;
        unsigned int key;
        unsigned int slot;
    };
    // The high part of a code picks a block of slots and the low bits the place in it. 0x010000xx
    // gives 256 plus the low byte, so 0x20 lands on 288. The other codes of page 0x0100 give 512
    // plus the low seven bits, so 0x50 lands on 592. The higher pages use rows of 16 from 640, 656
    // and 672, so 0x0102 with 5 lands on 661. Slot 688 takes its own code and everything beyond
    // the table.
    const Row rows[] = {
        {"latin letter", 0x41, 0x41},
        {"space", 0x20, 0x20},
        {"last own slot", 688, 688},
        {"first code past the table", 689, 688},
        {"cyrillic letter", 0x0416, 688},
        {"escape", 0x01000000, 256},
        {"shift", 0x01000020, 288},
        {"alt", 0x01000023, 291},
        {"last of the first special page", 0x010000FF, 511},
        {"altgr", 0x01001103, 515},
        {"multi-key block", 0x01001120, 544},
        {"dead key", 0x01001250, 592},
        {"0x0100FFFF", 0x0100FFFF, 639},
        {"page 0x0101", 0x01010003, 643},
        {"page 0x0102", 0x01020005, 661},
        {"page 0x0103 has the 0x0002 bit", 0x01030007, 663},
        {"page 0x0104 falls to the last row", 0x01040001, 641},
        {"page 0x0110", 0x01100004, 676},
        {"unknown key", 0x01FFFFFF, 687},
    };
    for (Row const& row : rows)
        EXPECT_EQ(KeyMonitorBase::mapIndex(row.key), row.slot) << row.name;
}

TEST(KeyMapping, CodeListedForEverySlotRange)
{
    struct Row
    {
        unsigned int slot;
        unsigned int key;
    };
    // Not a strict inverse of mapIndex: several codes can share a slot, but a slot lists just one.
    // Slot 512 gives 0x01000000, for instance, though that code itself maps to slot 256.
    const Row rows[] = {
        {0, 0x0},           {0x41, 0x41},       {255, 0xFF},        {256, 0x01000000},  {288, 0x01000020},
        {511, 0x010000FF},  {512, 0x01000000},  {514, 0x01000002},  {515, 0x01001103},  {516, 0x01000004},
        {543, 0x0100001F},  {544, 0x01001120},  {575, 0x0100113F},  {576, 0x01000040},  {591, 0x0100004F},
        {592, 0x01001250},  {623, 0x0100126F},  {624, 0x01001170},  {638, 0x0100117E},  {639, 0x0100FFFF},
        {640, 0x01010000},  {655, 0x0101000F},  {656, 0x01020000},  {671, 0x0102000F},  {672, 0x01100000},
        {686, 0x0110000E},  {687, 0x01FFFFFF},
        // The overflow slot wraps round to the first entry: Escape.
        {688, 0x01000000},
    };
    for (Row const& row : rows)
        EXPECT_EQ(KeyMonitorBase::keyOfIndex(row.slot), row.key) << "slot " << row.slot;
}

TEST_F(KeyboardMonitorTest, PressedKeysAndMaskListKeyCodes)
{
    // Writes the table directly, with no event involved. The keys sit in slots 515 and 288, and
    // pressedKeys turns these back into key codes.
    monitor->setKeyState(Qt::Key_AltGr, true);
    monitor->setKeyState(Qt::Key_Shift, true);
    EXPECT_EQ(monitor->pressedKeys(), (std::set<unsigned int>{0x01001103, 0x01000020}));

    monitor->setMask({Qt::Key_Space, Qt::Key_Escape});
    EXPECT_EQ(monitor->mask(), (std::set<unsigned int>{0x20, 0x01000000}));

    // A key of the overflow slot never enters the mask.
    monitor->setMask({0x0416, Qt::Key_Space});
    EXPECT_EQ(monitor->mask(), (std::set<unsigned int>{0x20}));
}

TEST_F(KeyboardMonitorTest, OverflowKeyIsHeldButNeverListedAsEscape)
{
    // Both codes are asked for on purpose: slot 688 would translate back to Escape, so with Escape
    // in the mask a mistaken report would show up in the spy.
    monitor->setMask({Qt::Key_Escape, 0x0416});
    QSignalSpy spy(monitor, &KeyboardMonitor::keyChanged);

    // A Cyrillic letter key; QTest knows no text for it.
    sendKey(&target, QEvent::KeyPress, 0x0416, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(monitor->keyPressed(0x0416));
    EXPECT_TRUE(monitor->keyPressed(0x0500)) << "every code past the table shares one flag";
    EXPECT_FALSE(monitor->keyPressed(Qt::Key_Escape));
    EXPECT_TRUE(monitor->pressedKeys().empty());

    sendKey(&target, QEvent::KeyRelease, 0x0416, false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(monitor->keyPressed(0x0416));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(KeyboardMonitorTest, AutoRepeatIsReportedOnce)
{
    monitor->setMask({Qt::Key_A});
    QSignalSpy spy(monitor, &KeyboardMonitor::keyChanged);

    QTest::keyPress(&target, Qt::Key_A);
    // A held key may arrive as pairs of release and press flagged as auto-repeat. If those
    // releases counted, the key would seem to go up and down three times.
    for (int i = 0; i < 3; ++i) {
        sendKey(&target, QEvent::KeyRelease, Qt::Key_A, true);
        sendKey(&target, QEvent::KeyPress, Qt::Key_A, true);
    }
    EXPECT_TRUE(monitor->keyPressed(Qt::Key_A));
    QTest::keyRelease(&target, Qt::Key_A);
    QCoreApplication::processEvents();

    EXPECT_EQ(changes(spy), (std::vector<Change>{{true, Qt::Key_A}, {false, Qt::Key_A}}));
}

TEST_F(KeyboardMonitorTest, UnmaskedKeyIsTrackedSilentlyUntilMasked)
{
    monitor->setMask({});
    QSignalSpy spy(monitor, &KeyboardMonitor::keyChanged);

    QTest::keyPress(&target, Qt::Key_B);
    QCoreApplication::processEvents();
    EXPECT_TRUE(monitor->keyPressed(Qt::Key_B));
    EXPECT_EQ(monitor->pressedKeys().count(Qt::Key_B), 1u);
    EXPECT_EQ(spy.count(), 0);

    // Adds to the mask while B is already down. Its release is then reported though its press
    // never was, so a receiver cannot count on getting both.
    monitor->widenMask({Qt::Key_B});
    QTest::keyRelease(&target, Qt::Key_B);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes(spy), (std::vector<Change>{{false, Qt::Key_B}}));
}

TEST_F(KeyboardMonitorTest, ChangesOfOneTurnArriveAfterItInOrder)
{
    monitor->setMask({Qt::Key_Shift, Qt::Key_Control});
    QSignalSpy spy(monitor, &KeyboardMonitor::keyChanged);

    QTest::keyPress(&target, Qt::Key_Shift);
    QTest::keyPress(&target, Qt::Key_Control);
    QTest::keyRelease(&target, Qt::Key_Shift);
    EXPECT_EQ(spy.count(), 0) << "reports wait for the next turn of the event loop";

    QCoreApplication::processEvents();
    // The press and release of Shift do not cancel out, although Shift is up again before the
    // first report: each report carries the state of its own change.
    EXPECT_EQ(changes(spy), (std::vector<Change>{
                                {true, Qt::Key_Shift}, {true, Qt::Key_Control}, {false, Qt::Key_Shift}}));
}

TEST_F(KeyboardMonitorTest, ControlReleasedWhileAwayIsClearedOnReturn)
{
    monitor->setMask({Qt::Key_Control});
    QSignalSpy spy(monitor, &KeyboardMonitor::keyChanged);

    QTest::keyPress(&target, Qt::Key_Control);
    QCoreApplication::processEvents();
    ASSERT_TRUE(monitor->keyPressed(Qt::Key_Control));
    // The starting point of the test: the monitor holds Control while Qt knows of no modifier.
    ASSERT_EQ(QApplication::keyboardModifiers(), Qt::NoModifier);

    // The release happened in another program: only the return is seen.
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::ApplicationActivate));
    QCoreApplication::processEvents(); // the activation schedules the catch-up
    EXPECT_TRUE(monitor->keyPressed(Qt::Key_Control));
    // This turn runs the catch-up, which compares with Qt's modifiers and lets go of Control.
    QCoreApplication::processEvents();

    EXPECT_FALSE(monitor->keyPressed(Qt::Key_Control));
    QCoreApplication::processEvents(); // the report of the release
    EXPECT_EQ(changes(spy), (std::vector<Change>{{true, Qt::Key_Control}, {false, Qt::Key_Control}}));
}

TEST_F(KeyboardMonitorTest, ModifierSynchronisationOrderLeavesMetaAlone)
{
    monitor->setMask({Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta});
    monitor->setKeyState(Qt::Key_Meta, true);
    // Delivers the report about Meta before the spy exists, so that the counts below start from
    // zero.
    QCoreApplication::processEvents();
    QSignalSpy spy(monitor, &KeyboardMonitor::keyChanged);

    // The reports come in the fixed order Control, Shift, Alt, whatever the order of the flags in
    // the call.
    monitor->synchronizeModifiers(Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes(spy), (std::vector<Change>{
                                {true, Qt::Key_Control}, {true, Qt::Key_Shift}, {true, Qt::Key_Alt}}));

    // Control and Alt are released, which makes 3 + 2 = 5 reports. Meta is missing from the
    // argument too, yet it stays held, since synchronisation leaves it alone.
    monitor->synchronizeModifiers(Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor->pressedKeys(), (std::set<unsigned int>{Qt::Key_Shift, Qt::Key_Meta}));
    EXPECT_EQ(spy.count(), 5);
}

TEST_F(KeyboardMonitorTest, FilterLetsEveryEventThrough)
{
    // Returning true from a filter on the application would swallow the event for every widget, so
    // the monitors may only watch.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier);
    QEvent activation(QEvent::ApplicationActivate);
    QEvent other(QEvent::Show);
    EXPECT_FALSE(monitor->eventFilter(&target, &press));
    EXPECT_FALSE(monitor->eventFilter(&target, &activation));
    EXPECT_FALSE(monitor->eventFilter(&target, &other));
    EXPECT_FALSE(KeyBoardFill::instance()->eventFilter(&target, &press));
}

TEST_F(KeyboardMonitorTest, ReceiverFailureStaysInsideTheReport)
{
    monitor->setMask({Qt::Key_D});
    // Context object of the connection: when it ends with the test, the lambda is disconnected,
    // while the monitor lives on and would otherwise call it with a dangling reference to reports.
    QObject receiver;
    int reports = 0;
    // The count goes up before the throw, so the failing report is included. The exception has to
    // be caught around the report, or it would leave processEvents and end the test.
    QObject::connect(monitor, &KeyboardMonitor::keyChanged, &receiver, [&reports](bool, unsigned int) {
        if (++reports == 1)
            throw std::runtime_error("receiver failure");
    });

    QTest::keyPress(&target, Qt::Key_D);
    QTest::keyRelease(&target, Qt::Key_D);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 2) << "the change after the failing one is still reported";
}

// ------------------------------------------------------------- KeyBoardFill

namespace {

class KeyBoardFillTest : public ::testing::Test
{
protected:
    // The default member initialisers run before this body, so fill is already set here.
    KeyBoardFillTest() { qApp->installEventFilter(fill); }
    ~KeyBoardFillTest() override { qApp->removeEventFilter(fill); }

    void pressAndReleaseKeypadFive()
    {
        QTest::keyPress(&target, Qt::Key_5, Qt::KeypadModifier);
        pressedAfterPress = fill->keyPressed(Qt::Key_5);
        QTest::keyRelease(&target, Qt::Key_5, Qt::KeypadModifier);
    }

    KeyBoardFill* fill = KeyBoardFill::instance();
    KivTest::KeyTablesGuard guard;
    QWidget target;
    Journal journal;
    bool pressedAfterPress = false;
};

} // namespace

TEST_F(KeyBoardFillTest, KeypadPressWithIdleToolIsReportedAtOnce)
{
    // A keypad press counts only with a main window, a tool manager holding a tool, and that tool
    // idle, so all three are set up before the key is sent.
    ToolManager tools;
    tools.addTool(boost::make_shared<FakeTool>(journal, "select"));
    FakeMainWindow window(&tools);
    fill->setMask({Qt::Key_5});
    QSignalSpy spy(fill, &KeyBoardFill::keyChanged);

    QTest::keyPress(&target, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(changes(spy), (std::vector<Change>{{true, Qt::Key_5}})) << "reported inside the delivery";
    // The key is already down, so the repeated press adds no report.
    sendKey(&target, QEvent::KeyPress, Qt::Key_5, true, Qt::KeypadModifier);
    QTest::keyRelease(&target, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(changes(spy), (std::vector<Change>{{true, Qt::Key_5}, {false, Qt::Key_5}}));
    EXPECT_FALSE(KeyboardMonitor::instance()->mask().count(Qt::Key_5)) << "the masks are separate";
}

TEST_F(KeyBoardFillTest, PressesThatCannotServeTheKeypadAreNotRecorded)
{
    struct Case
    {
        char const* name;
        bool mainWindow;
        bool toolManager;
        bool tool;
        bool busy;
        Qt::KeyboardModifiers modifiers;
    };
    // Each row gets one step further than the one before: no window, no manager, no tool, then a
    // busy tool. The last has all of them with an idle tool and lacks only the keypad modifier.
    const Case cases[] = {
        {"no main window", false, false, false, false, Qt::KeypadModifier},
        {"main window without tool manager", true, false, false, false, Qt::KeypadModifier},
        {"tool manager without tools", true, true, false, false, Qt::KeypadModifier},
        {"busy tool", true, true, true, true, Qt::KeypadModifier},
        {"off the keypad", true, true, true, false, Qt::NoModifier},
    };
    fill->setMask({Qt::Key_5});
    for (Case const& c : cases) {
        // Declared ahead of the window, which may hold a pointer to it and is therefore destroyed
        // first. Each case gets a new set, so nothing carries over from the row before.
        ToolManager tools;
        auto tool = boost::make_shared<FakeTool>(journal, "select");
        tool->busy = c.busy;
        if (c.tool)
            tools.addTool(tool);
        std::unique_ptr<FakeMainWindow> window;
        if (c.mainWindow)
            window = std::make_unique<FakeMainWindow>(c.toolManager ? &tools : nullptr);
        QSignalSpy spy(fill, &KeyBoardFill::keyChanged);

        QTest::keyPress(&target, Qt::Key_5, c.modifiers);
        EXPECT_FALSE(fill->keyPressed(Qt::Key_5)) << c.name;
        // The release of a key that was never recorded is no change, so it is not reported either,
        // although the key is in the mask.
        QTest::keyRelease(&target, Qt::Key_5, c.modifiers);
        EXPECT_EQ(spy.count(), 0) << c.name;
    }
}

TEST(KeyMonitors, EachClassKeepsItsOwnTables)
{
    KivTest::KeyTablesGuard guard;
    // A table common to both classes would show E as held in KeyBoardFill as well.
    KeyboardMonitor::instance()->setKeyState(Qt::Key_E, true);
    EXPECT_TRUE(KeyboardMonitor::instance()->keyPressed(Qt::Key_E));
    EXPECT_FALSE(KeyBoardFill::instance()->keyPressed(Qt::Key_E));
}

// Runs the registry through its stages, so it comes last in this file.
TEST(KeyMonitors, StageThreeReleasesBothMonitorsAndTheTablesStay)
{
    KivTest::KeyTablesGuard guard;
    // A QPointer turns null when its object is deleted, which makes the release visible below.
    QPointer<KeyboardMonitor> monitor = KeyboardMonitor::instance();
    QPointer<KeyBoardFill> fill = KeyBoardFill::instance();
    monitor->setKeyState(Qt::Key_F, true);
    fill->setKeyState(Qt::Key_G, true);

    KivInit& registry = KivInit::instance();
    // Goes forward one stage at a time and does nothing if the third has been reached already.
    while (registry.currentStage() < KivInit::Stage3)
        registry.nextStage();
    EXPECT_TRUE(monitor.isNull());
    EXPECT_TRUE(fill.isNull());

    // The next monitor is installed again and finds the keys as they were.
    EXPECT_TRUE(KeyboardMonitor::instance()->keyPressed(Qt::Key_F));
    EXPECT_TRUE(KeyBoardFill::instance()->keyPressed(Qt::Key_G));
    QWidget target;
    // Sent to a widget, not to the monitor, so it is noticed only if the new instance filters the
    // application's events again.
    QTest::keyRelease(&target, Qt::Key_F);
    EXPECT_FALSE(KeyboardMonitor::instance()->keyPressed(Qt::Key_F));
}
