/*
 * Checks how a keypad manager routes keyboard changes and selection changes to its keys.
 * KeyBoardFill emits a change, the manager offers it to a target key, which is the held key or
 * else the first one, and then looks for a shortcut match; the outcome is either an activated key
 * or a pressed button found through the manager's parent. Fake keys and the manager's signals
 * write into one journal, so its order shows the order of the calls. The later tests cover the
 * mouse events sent to the button and the cast that finds a key factory.
 */
#include "tests/KivCore/view/ViewFakes.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace KivSystem;
using KivTest::FakeKey;
using KivTest::FakeMainWindow;
using KivTest::FakeTool;
using KivTest::Journal;
using KivTest::pressed;
using KivTest::released;

namespace {

// Opens the manager's inner state to the tests: which key is held, and the order of the managed
// keys, which decides the target and breaks ties between shortcuts.
class ProbeKeypadManager : public KeypadManager
{
public:
    explicit ProbeKeypadManager(QObject* parent = nullptr) : KeypadManager(parent) {}

    // An empty string means that no key is held.
    std::string held() const { return heldKey ? heldKey->id() : std::string(); }
    std::vector<std::string> order() const
    {
        std::vector<std::string> ids;
        for (auto const& key : managedKeys)
            ids.push_back(key->id());
        return ids;
    }
};

// A keypad stand-in: the manager's parent, which knows the button of key "K".
class ButtonHost : public QObject, public KeyButtonFinder
{
public:
    // Gives null for other ids, and for "K" as well until a test sets the pointer. The host does
    // not own the button.
    QAbstractButton* getButton(std::string const& id) const override
    {
        return id == "K" ? button : nullptr;
    }
    QAbstractButton* button = nullptr;
};

// Keeps what the button was sent.
class MouseRecorder : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The values are copied because the event object is valid just while it is being
            // delivered.
            seen.push_back({event->type(), mouse->position(), mouse->globalPosition(), mouse->button(),
                            mouse->buttons(), mouse->modifiers(), mouse->spontaneous()});
        }
        // Returning false lets the event go on to the button, which must still go down and click
        // while it is being recorded.
        return false;
    }

    struct Seen
    {
        QEvent::Type type;
        QPointF position;
        QPointF global;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        bool spontaneous;
    };
    std::vector<Seen> seen;
};

class KeypadManagerTest : public ::testing::Test
{
protected:
    KeypadManagerTest() { follow(manager); }

    // Writes the manager's two signals into the same journal as the key calls. The followed
    // manager is also the context object, so the connections end with it.
    void follow(KeypadManager& followed)
    {
        QObject::connect(&followed, &KeypadManager::keyChanged, &followed,
                         [this](AbstractKey const& key) { journal.push_back("changed:" + key.text().toStdString()); });
        QObject::connect(&followed, &KeypadManager::keyStateChanged, &followed,
                         [this](AbstractKey const& key) { journal.push_back("state:" + key.text().toStdString()); });
    }

    // Adds a fake key to the fixture's manager, or to another one when given. An empty key list
    // makes a key without a shortcut.
    boost::shared_ptr<FakeKey> add(std::string const& id, std::vector<unsigned int> keys = {},
                                   KeypadManager* to = nullptr)
    {
        auto key = boost::make_shared<FakeKey>(journal, id, std::move(keys));
        (to ? to : &manager)->addKey(key);
        return key;
    }

    // What KeyBoardFill reports to every keypad manager.
    static void change(bool isPressed, unsigned int key) { Q_EMIT KeyBoardFill::instance()->keyChanged(isPressed, key); }

    Journal take() { return KivTest::take(journal); }

    // Members are destroyed in reverse order, so the manager goes first, then the journal its keys
    // and connections write to, and the key table guard last.
    KivTest::KeyTablesGuard guard;
    Journal journal;
    ProbeKeypadManager manager;
};

const unsigned int kFive = Qt::Key_5;
const unsigned int kSix = Qt::Key_6;

} // namespace

TEST_F(KeypadManagerTest, AddingAKeyWidensBothMasks)
{
    // The two masks start out different, one with Space and one empty, so the checks below can
    // tell adding keys to a mask from replacing it.
    KeyboardMonitor::instance()->setMask({Qt::Key_Space});
    KeyBoardFill::instance()->setMask({});
    ProbeKeypadManager fresh;
    EXPECT_TRUE(KeyBoardFill::instance()->mask().empty()) << "construction adds nothing";

    add("none", {}, &fresh);
    EXPECT_TRUE(KeyBoardFill::instance()->mask().empty());
    EXPECT_EQ(KeyboardMonitor::instance()->mask(), (std::set<unsigned int>{Qt::Key_Space}));

    add("rotate", {Qt::Key_Control, Qt::Key_R}, &fresh);
    EXPECT_EQ(KeyBoardFill::instance()->mask(), (std::set<unsigned int>{Qt::Key_Control, Qt::Key_R}));
    EXPECT_EQ(KeyboardMonitor::instance()->mask(),
              (std::set<unsigned int>{Qt::Key_Space, Qt::Key_Control, Qt::Key_R}));
    EXPECT_TRUE(journal.empty());
}

TEST_F(KeypadManagerTest, SelectingTriggersOnlyKnownKeys)
{
    auto a = add("A");
    auto b = add("B");
    manager.selectKey(b);
    // This key was never added, so selecting it triggers nothing and leaves no entry in the
    // journal.
    manager.selectKey(boost::make_shared<FakeKey>(journal, "stranger"));
    EXPECT_EQ(take(), (Journal{"B.trigger"}));
    EXPECT_EQ(manager.order(), (std::vector<std::string>{"A", "B"})) << "the order stays";
    EXPECT_EQ(manager.getKey("B"), b);
    EXPECT_FALSE(manager.getKey("C"));

    // Adding a key that is already managed does not duplicate it. "A" is deactivated and moves to
    // the end, turning the order A, B into B, A.
    manager.addKey(a);
    EXPECT_EQ(take(), (Journal{"A.deactivate"}));
    EXPECT_EQ(manager.order(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(KeypadManagerTest, RemovingKeys)
{
    auto a = add("A");
    auto b = add("B", {kFive});
    auto c = add("C");

    // "C" is neither held nor first, so it leaves without any call or signal.
    manager.removeKey(c);
    EXPECT_TRUE(journal.empty());

    change(true, kFive);
    EXPECT_EQ(manager.held(), "B");
    take();
    // With the held key gone, the manager reports the first remaining key, "A", as the current
    // one.
    manager.removeKey(b);
    EXPECT_EQ(take(), (Journal{"changed:A"})) << "the held key goes without deactivation";
    EXPECT_EQ(manager.held(), "");
    EXPECT_FALSE(manager.getKey("B"));

    // "A" is the first key and is deactivated on removal. No change is reported, as no key is left
    // to take its place.
    manager.removeKey(a);
    EXPECT_EQ(take(), (Journal{"A.deactivate"}));
    EXPECT_TRUE(manager.order().empty());
}

TEST_F(KeypadManagerTest, SomeKeysAreTheRotationsAndSymmetries)
{
    // The match is exact: the spelling "Symmety", upper and lower case and a trailing space all
    // count. Rows 4 and 8, "Rotate" and "Other", are used by index at the end of the test.
    const std::vector<std::pair<std::string, bool>> rows = {
        {"Symmety hor", true}, {"Symmety ver", true}, {"RotateCCW", true}, {"RotateCW", true}, {"Rotate", true},
        {"Symmetry hor", false}, {"rotate", false}, {"Rotate ", false}, {"Other", false},
    };
    std::vector<boost::shared_ptr<FakeKey>> keys;
    for (auto const& row : rows)
        keys.push_back(add(row.first));

    // Keys outside the group are set to disabled as well, not left alone: an untouched fake key
    // would hold -1, while 0 is expected here.
    manager.setSomeKeyEnable(true);
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(keys[i]->enabled, int(rows[i].second)) << rows[i].first;

    manager.setSomeKeyEnable(false);
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(keys[i]->enabled, 0) << rows[i].first;

    // The slot is called by name, and invokeMethod returns false if no such slot with these
    // arguments exists. All keys are disabled at this point, so "Rotate" must be switched on by
    // this call.
    ASSERT_TRUE(QMetaObject::invokeMethod(&manager, "handleSelectionChangedTable", Q_ARG(bool, true)));
    EXPECT_EQ(keys[4]->enabled, 1);
    EXPECT_EQ(keys[8]->enabled, 0);
}

TEST_F(KeypadManagerTest, EnableAndVisibleReachTheKeysButtons)
{
    auto a = add("A");
    auto b = add("B");
    // setVisible is a signal of the key, so the spy sees what a connected button would receive.
    QSignalSpy visible(a.get(), &AbstractKey::setVisible);

    manager.setAllKeyEnable(true);
    EXPECT_EQ(a->enabled, 1);
    EXPECT_EQ(b->enabled, 1);
    manager.setKeyEnable(b, false);
    EXPECT_EQ(b->enabled, 0);
    manager.setKeyVisible(a, false);
    ASSERT_EQ(visible.count(), 1);
    EXPECT_FALSE(visible.at(0).at(0).toBool());
}

TEST_F(KeypadManagerTest, SelectionChangeEnablesKeysByTheActiveViewsSelection)
{
    auto key = add("A");
    // Qt matches the slot by the text of its argument type, which is why the type is written with
    // its namespace here.
    auto select = [this](DocumentStateChange state) {
        return QMetaObject::invokeMethod(&manager, "handleSelectionChanged",
                                         Q_ARG(KivSystem::DocumentStateChange, state));
    };

    // The manager gives up quietly at three stages before it has a selection to ask: without a
    // main window, without a document window and without a view. The key stays at -1 each time.
    ASSERT_TRUE(select(SelectionChanged));
    EXPECT_EQ(key->enabled, -1) << "no main window";

    ToolManager tools;
    FakeMainWindow window;
    ASSERT_TRUE(select(SelectionChanged));
    EXPECT_EQ(key->enabled, -1) << "no document window";

    auto* viewless = new KivTest::FakeDocumentWindow(nullptr);
    window.openActive(viewless);
    ASSERT_TRUE(select(SelectionChanged));
    EXPECT_EQ(key->enabled, -1) << "a document window without a view";

    KivTest::FakeSceneFactory factory;
    window.tools = &tools;
    auto scene = boost::make_shared<KivTest::FakeScene>();
    // The document window shows the view and does not own it: the view was once made
    // with new and never freed, a leak that only another test's focus changes showed.
    DocumentView view;
    view.setScene(scene);
    window.openActive(new KivTest::FakeDocumentWindow(&view));
    ASSERT_TRUE(select(SelectionChanged));
    EXPECT_EQ(key->enabled, 0);

    // The scene now has a selection, but the key follows it only when SelectionChanged arrives, as
    // the two other states show first.
    scene->selected = true;
    ASSERT_TRUE(select(ContentChanged));
    ASSERT_TRUE(select(ModifiedChanged));
    EXPECT_EQ(key->enabled, 0) << "other changes leave the keys alone";
    ASSERT_TRUE(select(SelectionChanged));
    EXPECT_EQ(key->enabled, 1);
}

TEST_F(KeypadManagerTest, EscapeOnlyDeactivatesTheTarget)
{
    change(true, Qt::Key_Escape);
    EXPECT_TRUE(journal.empty()) << "no keys, nothing to do";

    add("A");
    add("B", {kFive});
    // Press and release of Escape each deactivate the target, here the first key as nothing is
    // held. There is no pressed entry, so Escape is not offered to the key as an ordinary change.
    change(true, Qt::Key_Escape);
    change(false, Qt::Key_Escape);
    EXPECT_EQ(take(), (Journal{"A.deactivate", "state:A", "A.deactivate", "state:A"}));

    change(true, kFive);
    take();
    change(true, Qt::Key_Escape);
    EXPECT_EQ(take(), (Journal{"B.deactivate", "state:B"}));
    EXPECT_EQ(manager.held(), "B") << "the held key stays";
}

TEST_F(KeypadManagerTest, ConsumedChangeOnlyReportsTheState)
{
    auto a = add("A");
    add("B", {kFive});
    // "A" is first and therefore sees the change before the shortcuts are searched. As it consumes
    // the key, "B" is neither activated nor held although 5 is its shortcut.
    a->consumes = {kFive};
    change(true, kFive);
    EXPECT_EQ(take(), (Journal{pressed("A", kFive), "state:A"}));
    EXPECT_EQ(manager.held(), "");
}

TEST_F(KeypadManagerTest, OneShortcutMemberPicksTheLargerSetThenTheEarlier)
{
    // This key has no shortcut. It stands first, so it is the target while nothing is held and the
    // one to fall back on later.
    add("front");
    add("single", {kFive});
    add("pairFirst", {kSix, kFive});
    add("pairSecond", {kFive, kSix});

    // Pressing 5 alone is enough for a set that also contains 6. Three sets contain 5: "single"
    // has one member, the two pairs have two each. The larger size wins, and "pairFirst" beats
    // "pairSecond" by being added earlier.
    change(true, kFive);
    EXPECT_EQ(take(), (Journal{pressed("front", kFive), "pairFirst.activate", "changed:pairFirst"}))
        << "without a button the key is activated";
    EXPECT_EQ(manager.held(), "pairFirst");

    // The held key is the target now; the next change goes to it first.
    change(false, kFive);
    EXPECT_EQ(take(), (Journal{released("pairFirst", kFive), "pairFirst.activate", "changed:pairFirst"}));

    // A key in no shortcut set ends the held key.
    change(true, Qt::Key_7);
    EXPECT_EQ(take(), (Journal{pressed("pairFirst", Qt::Key_7), "pairFirst.deactivate", "changed:front"}));
    EXPECT_EQ(manager.held(), "");
}

TEST_F(KeypadManagerTest, ParentWithoutTheKeysButtonActivatesTheKey)
{
    // The host can look up buttons but has none for "other", so the manager falls back to
    // activating the key, just as it does without such a parent.
    ButtonHost host;
    ProbeKeypadManager hosted(&host);
    follow(hosted);
    add("other", {kSix}, &hosted);
    change(true, kSix);
    EXPECT_EQ(take(), (Journal{pressed("other", kSix), "other.activate", "changed:other"}));
}

TEST_F(KeypadManagerTest, KeypadShortcutPressesAndReleasesTheButtonWhichClicksOnce)
{
    ButtonHost host;
    QPushButton button;
    // The click point comes from the edges of the rectangle: (0 + 40) / 2 = 20 across and (0 + 19)
    // / 2 = 9 down. Half the height would give 10 instead.
    button.resize(41, 20);
    host.button = &button;
    MouseRecorder recorder;
    button.installEventFilter(&recorder);
    ProbeKeypadManager keypad(&host);
    follow(keypad);
    auto key = add("K", {kFive}, &keypad);
    // Closes the loop as a keypad would: the manager presses the button, the button's click
    // selects the key, and that yields "K.trigger".
    QObject::connect(&button, &QAbstractButton::clicked, &keypad, [&keypad, key] { keypad.selectKey(key); });

    // The keypad's monitor sees the keys through the filter the editing program installs.
    ToolManager tools;
    tools.addTool(boost::make_shared<FakeTool>(journal, "select"));
    FakeMainWindow window(&tools);
    qApp->installEventFilter(KeyBoardFill::instance());
    QWidget target;

    // The target widget has no tie to the keypad. The event still reaches the monitor because a
    // filter on the application object sees the events of every widget in its thread.
    QTest::keyPress(&target, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_TRUE(button.isDown());
    // A key with a button is not activated. Its button is pressed instead, and the trigger waits
    // for the release.
    EXPECT_EQ(take(), (Journal{pressed("K", kFive), "changed:K"}));
    QTest::keyRelease(&target, Qt::Key_5, Qt::KeypadModifier);
    // Removed before the checks that follow, since a failing ASSERT returns at once and would
    // leave the filter on the shared application object.
    qApp->removeEventFilter(KeyBoardFill::instance());

    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(take(), (Journal{released("K", kFive), "K.trigger", "changed:K"}));
    ASSERT_EQ(recorder.seen.size(), 2u);
    const QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
    for (std::size_t i = 0; i < 2; ++i) {
        auto const& seen = recorder.seen[i];
        EXPECT_EQ(seen.type, types[i]);
        EXPECT_EQ(seen.position, QPointF(20, 9)) << "the centre by integer halves";
        EXPECT_EQ(seen.global, QPointF(button.mapToGlobal(QPointF(20, 9))));
        EXPECT_EQ(seen.button, Qt::LeftButton);
        // The press, too, is expected with no buttons held, and the keypad modifier of the key
        // event is not carried over.
        EXPECT_EQ(seen.buttons, Qt::NoButton);
        EXPECT_EQ(seen.modifiers, Qt::NoModifier);
        // False marks an event made by the program and not by the window system.
        EXPECT_FALSE(seen.spontaneous);
    }
}

namespace {

// Makes a key for the id "Rotate" and an empty pointer for others; the second argument is ignored.
// The journal is held by reference, so it must outlive the factory and its keys.
class FakeKeyFactory : public KeyFactory
{
public:
    explicit FakeKeyFactory(Journal& journal) : journal(journal) {}
    boost::shared_ptr<AbstractKey> create(std::string const& id, std::string const&) override
    {
        if (id != "Rotate")
            return {};
        return boost::make_shared<FakeKey>(journal, id);
    }
    Journal& journal;
};

} // namespace

TEST(KeyFactory, IsFoundByCastAndMakesTheKeysItKnows)
{
    Journal journal;
    FakeKeyFactory factory(journal);
    // Starts from a plain QObject pointer, as a plugin loader returns it. The fake declares no
    // Q_OBJECT, so the cast rests on what KeyFactory itself provides, and the cast to ToolFactory
    // must give null.
    QObject* loaded = &factory;
    KeyFactory* keys = qobject_cast<KeyFactory*>(loaded);
    ASSERT_EQ(keys, &factory);
    EXPECT_EQ(qobject_cast<ToolFactory*>(loaded), nullptr);

    boost::shared_ptr<AbstractKey> key = keys->create("Rotate", "rotations");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->id(), "Rotate");
    EXPECT_FALSE(keys->create("Mirror", std::string()));
}
