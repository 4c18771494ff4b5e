#pragma once

// Which keys are held, whichever widget has the focus. Key codes are Qt key
// codes carried as unsigned 32-bit integers.

#include <QList>
#include <QObject>

#include <set>
#include <utility>
#include <vector>

namespace KivSystem {

namespace Private {
struct KeyTables;
}

// What both monitors share: the tables of pressed and reported keys, the
// mapping of key codes onto them and the queue of changes still to report. The
// tables belong to the monitor class, not to the object: they outlive a monitor
// that is reset, and the next one finds them as they were.
class KeyMonitorBase : public QObject
{
    Q_OBJECT

public:
    // Key codes map onto slots 0..688; the last slot collects every code that
    // has no slot of its own.
    static constexpr unsigned int kSlotCount = 689;
    static constexpr unsigned int kOverflowSlot = 688;

    // The slot of a key code. Several codes share a slot.
    static unsigned int mapIndex(unsigned int key);
    // The key code that stands for a slot when keys are listed.
    static unsigned int keyOfIndex(unsigned int slot);

    ~KeyMonitorBase() override;

    // Right for every key, reported or not.
    bool keyPressed(unsigned int key) const;
    // The overflow slot is left out: it would list as Escape, which no key
    // that lands there is.
    std::set<unsigned int> pressedKeys() const;
    std::set<unsigned int> mask() const;
    // Replaces the reported keys. Changes of keys in the overflow slot are never
    // reported.
    void setMask(std::set<unsigned int> const& keys);
    // The union of the current mask and the keys.
    void widenMask(std::vector<unsigned int> const& keys);
    // Records one change; a repeated state reports nothing.
    void setKeyState(unsigned int key, bool pressed);
    // Forces Control, Shift and Alt, in that order, to the given state. Meta is
    // not followed.
    void synchronizeModifiers(Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    void keyChanged(bool pressed, unsigned int key);

public Q_SLOTS:
    // Follows the window system's modifier state.
    void synchronizeModifiers();

protected Q_SLOTS:
    // Emits every queued change, oldest first.
    void emitKeyChange();

protected:
    explicit KeyMonitorBase(Private::KeyTables& tables);
    // A masked change has been queued: have it reported.
    virtual void reportQueued() = 0;

private:
    Private::KeyTables& mTables;
    QList<std::pair<bool, unsigned int>> mQueue;
};

// The application-wide monitor: watches every key and mouse event through an
// application event filter and reports masked changes one event-loop turn late,
// after the key event has reached its target.
class KeyboardMonitor : public KeyMonitorBase
{
    Q_OBJECT

public:
    // Made on first use and installed on the application object, which must
    // exist; released at stage 3 of the run-once registry or at exit.
    static KeyboardMonitor* instance();

    ~KeyboardMonitor() override;

    // Never swallows an event.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void reportQueued() override;

private:
    KeyboardMonitor();
};

// The numeric keypad's monitor for the keypad manager: records presses made
// with the keypad modifier while the active tool is idle, and reports at once,
// before the key event reaches its target. It installs no filter: the editing
// program installs instance() on the application.
class KeyBoardFill : public KeyMonitorBase
{
    Q_OBJECT

public:
    static KeyBoardFill* instance();

    ~KeyBoardFill() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void reportQueued() override;

private:
    KeyBoardFill();
};

} // namespace KivSystem
