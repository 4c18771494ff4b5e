#include "KivCore/view/KeyboardMonitor.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/KivInit.h"
#include "KivCore/core/Logger.h"
#include "KivCore/view/ToolManager.h"
#include "KivCore/windows/MainWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <array>
#include <bitset>
#include <exception>
#include <memory>

namespace KivSystem {

namespace Private {

struct KeyTables
{
    std::bitset<KeyMonitorBase::kSlotCount> pressed;
    std::bitset<KeyMonitorBase::kSlotCount> mask;
};

} // namespace Private

namespace {

using Private::KeyTables;

constexpr unsigned int kSpecialKeyBit = 0x01000000;

// The codes listed for slots 512 and up, (slot - 512) modulo 176.
constexpr unsigned int keyMapEntry(unsigned int j)
{
    if (j == 3)
        return 0x01001103; // AltGr
    if (j >= 32 && j <= 63)
        return 0x01001100 + j;
    if (j >= 80 && j <= 111)
        return 0x01001200 + j; // the dead keys
    if (j >= 112 && j <= 126)
        return 0x01001100 + j;
    if (j == 127)
        return 0x0100FFFF;
    if (j < 128)
        return 0x01000000 + j;
    if (j < 144)
        return 0x01010000 + (j - 128);
    if (j < 160)
        return 0x01020000 + (j - 144);
    if (j < 175)
        return 0x01100000 + (j - 160);
    return 0x01FFFFFF; // Qt::Key_unknown
}

constexpr std::size_t kKeyMapSize = 176;

constexpr std::array<unsigned int, kKeyMapSize> makeKeyMap()
{
    std::array<unsigned int, kKeyMapSize> map{};
    for (unsigned int j = 0; j < kKeyMapSize; ++j)
        map[j] = keyMapEntry(j);
    return map;
}

constexpr std::array<unsigned int, kKeyMapSize> kKeyMap = makeKeyMap();

// One pair of tables per monitor class, for the whole process.
KeyTables gMonitorTables;
KeyTables gFillTables;

// Nothing may leave a Qt entry point; a failure is logged, if logging itself works.
void logFailure(char const* where, char const* what)
{
    try {
        DefaultLogger(2) << where << "failed:" << what;
    } catch (...) {
    }
}

template <class Work>
void guarded(char const* where, Work work)
{
    try {
        work();
    } catch (std::exception const& e) {
        logFailure(where, e.what());
    } catch (...) {
        logFailure(where, "unknown exception");
    }
}

// The key codes of the flagged slots below the end slot.
std::set<unsigned int> keysOf(std::bitset<KeyMonitorBase::kSlotCount> const& flags, unsigned int endSlot)
{
    std::set<unsigned int> keys;
    for (unsigned int slot = 0; slot < endSlot; ++slot) {
        if (flags.test(slot))
            keys.insert(KeyMonitorBase::keyOfIndex(slot));
    }
    return keys;
}

// The holder of a monitor singleton. The reset is queued before the monitor is
// made: once stage 3 has passed the registry runs it at once, and it must not
// take away the monitor it was queued for.
template <class Monitor>
std::unique_ptr<Monitor>& holder()
{
    static std::unique_ptr<Monitor> monitor;
    return monitor;
}

template <class Monitor>
void resetHolder()
{
    holder<Monitor>().reset();
}

template <class Monitor, class Make>
Monitor* instanceOf(Make make)
{
    std::unique_ptr<Monitor>& monitor = holder<Monitor>();
    if (!monitor) {
        KivInit::instance().registerRunOnce(&resetHolder<Monitor>, KivInit::Stage3, 0);
        monitor.reset(make());
    }
    return monitor.get();
}

// The application's active tool is there and idle. Without a main window or a
// tool manager there is no active tool; the tool manager is looked up without
// the throwing accessor, since this runs inside the event dispatch.
bool activeToolIsIdle()
{
    auto* app = qobject_cast<KivApplication*>(QCoreApplication::instance());
    MainWindow* window = app ? app->mainWindow() : nullptr;
    ToolManager* tools = window ? window->toolManager() : nullptr;
    if (!tools)
        return false;
    boost::shared_ptr<AbstractTool> tool = tools->activeTool(false);
    return tool && !tool->isBusy();
}

} // namespace

// -------------------------------------------------------------- KeyMonitorBase

KeyMonitorBase::KeyMonitorBase(KeyTables& tables) : mTables(tables) {}

KeyMonitorBase::~KeyMonitorBase() = default;

unsigned int KeyMonitorBase::mapIndex(unsigned int key)
{
    if (!(key & kSpecialKeyBit))
        return key <= kOverflowSlot ? key : kOverflowSlot;
    if (!(key & 0x00FFFF00))
        return 256 + (key & 0xFF);
    if (!(key & 0x00FF0000))
        return 512 + (key & 0x7F);
    if (key & 0x00100000)
        return 672 + (key & 0x0F);
    if (key & 0x00020000)
        return 656 + (key & 0x0F);
    return 640 + (key & 0x0F);
}

unsigned int KeyMonitorBase::keyOfIndex(unsigned int slot)
{
    if (slot < 256)
        return slot;
    if (slot < 512)
        return kSpecialKeyBit + (slot - 256);
    return kKeyMap[(slot - 512) % kKeyMapSize];
}

bool KeyMonitorBase::keyPressed(unsigned int key) const
{
    return mTables.pressed.test(mapIndex(key));
}

std::set<unsigned int> KeyMonitorBase::pressedKeys() const
{
    return keysOf(mTables.pressed, kOverflowSlot);
}

std::set<unsigned int> KeyMonitorBase::mask() const
{
    return keysOf(mTables.mask, kSlotCount);
}

void KeyMonitorBase::setMask(std::set<unsigned int> const& keys)
{
    mTables.mask.reset();
    for (unsigned int key : keys)
        mTables.mask.set(mapIndex(key));
    mTables.mask.reset(kOverflowSlot);
}

void KeyMonitorBase::widenMask(std::vector<unsigned int> const& keys)
{
    std::set<unsigned int> wider = mask();
    wider.insert(keys.begin(), keys.end());
    setMask(wider);
}

void KeyMonitorBase::setKeyState(unsigned int key, bool pressed)
{
    const unsigned int slot = mapIndex(key);
    if (mTables.pressed.test(slot) == pressed)
        return;
    mTables.pressed.set(slot, pressed);
    if (mTables.mask.test(slot)) {
        // The code as received is reported, not the slot's own.
        mQueue.append(std::make_pair(pressed, key));
        reportQueued();
    }
}

void KeyMonitorBase::synchronizeModifiers(Qt::KeyboardModifiers modifiers)
{
    setKeyState(Qt::Key_Control, modifiers.testFlag(Qt::ControlModifier));
    setKeyState(Qt::Key_Shift, modifiers.testFlag(Qt::ShiftModifier));
    setKeyState(Qt::Key_Alt, modifiers.testFlag(Qt::AltModifier));
}

void KeyMonitorBase::synchronizeModifiers()
{
    guarded("Keyboard modifier synchronisation", [this] {
        if (qobject_cast<KivApplication*>(QCoreApplication::instance()))
            synchronizeModifiers(QApplication::keyboardModifiers());
    });
}

void KeyMonitorBase::emitKeyChange()
{
    while (!mQueue.isEmpty()) {
        const std::pair<bool, unsigned int> change = mQueue.takeFirst();
        Q_EMIT keyChanged(change.first, change.second);
    }
}

// ------------------------------------------------------------- KeyboardMonitor

KeyboardMonitor::KeyboardMonitor() : KeyMonitorBase(gMonitorTables) {}

KeyboardMonitor* KeyboardMonitor::instance()
{
    return instanceOf<KeyboardMonitor>([] {
        auto* monitor = new KeyboardMonitor;
        QCoreApplication::instance()->installEventFilter(monitor);
        return monitor;
    });
}

KeyboardMonitor::~KeyboardMonitor()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void KeyboardMonitor::reportQueued()
{
    // One timer per change; the first to fire drains the queue. A receiver's
    // failure must not leave through the event loop.
    QTimer::singleShot(0, this, [this] { guarded("Key change report", [this] { emitKeyChange(); }); });
}

bool KeyboardMonitor::eventFilter(QObject*, QEvent* event)
{
    guarded("Keyboard monitor", [this, event] {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            if (!keyEvent->isAutoRepeat())
                setKeyState(static_cast<unsigned int>(keyEvent->key()), event->type() == QEvent::KeyPress);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::ApplicationActivate:
            // A modifier released while another program had the keyboard is
            // caught up with after the next click or return to this program.
            QTimer::singleShot(0, this, qOverload<>(&KeyMonitorBase::synchronizeModifiers));
            break;
        default:
            break;
        }
    });
    return false;
}

// ---------------------------------------------------------------- KeyBoardFill

KeyBoardFill::KeyBoardFill() : KeyMonitorBase(gFillTables) {}

KeyBoardFill* KeyBoardFill::instance()
{
    return instanceOf<KeyBoardFill>([] { return new KeyBoardFill; });
}

KeyBoardFill::~KeyBoardFill() = default;

void KeyBoardFill::reportQueued()
{
    emitKeyChange();
}

bool KeyBoardFill::eventFilter(QObject* watched, QEvent* event)
{
    guarded("Keypad monitor", [this, event] {
        if (event->type() == QEvent::KeyPress) {
            // Only keypad presses count, and none while a tool is busy or no
            // tool is active. An auto-repeated press finds the state already set.
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            if (keyEvent->modifiers().testFlag(Qt::KeypadModifier) && activeToolIsIdle())
                setKeyState(static_cast<unsigned int>(keyEvent->key()), true);
        } else if (event->type() == QEvent::KeyRelease) {
            // Reports only when the press was recorded.
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            if (!keyEvent->isAutoRepeat())
                setKeyState(static_cast<unsigned int>(keyEvent->key()), false);
        }
    });
    return QObject::eventFilter(watched, event);
}

} // namespace KivSystem
