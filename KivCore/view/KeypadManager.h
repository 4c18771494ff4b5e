#pragma once

// Keys are the command buttons of the key pads (rotate, mirror ...); the keypad
// manager keeps the keys of a keypad, enables them by the document's selection
// and turns their keyboard shortcuts into presses of their buttons.

#include "KivCore/plugins/Plugin.h"
#include "KivCore/view/DocumentScene.h"

#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

class QAbstractButton;

namespace KivSystem {

// One command of a keypad, shown as a button at a place of the keypad's grid.
// Keys come from the editing program or from plug-ins.
class AbstractKey : public QObject
{
    Q_OBJECT

public:
    virtual std::string id() const = 0;
    // Keys of one non-empty group share one button.
    virtual std::string group() const = 0;
    // Empty: the key gets no button on the keypad.
    virtual QString iconPath() const = 0;
    // The button's tool tip.
    virtual QString text() const = 0;
    virtual unsigned short row() const = 0;
    virtual unsigned short column() const = 0;
    virtual void setRow(unsigned short row) = 0;
    virtual void setColumn(unsigned short column) = 0;
    virtual unsigned short rowSpan() const = 0;
    virtual unsigned short columnSpan() const = 0;
    virtual void setRowSpan(unsigned short span) = 0;
    virtual void setColumnSpan(unsigned short span) = 0;
    // The keyboard shortcut set, Qt key codes; any one of them presses the key.
    virtual std::vector<unsigned int> keys() const = 0;
    virtual void activate() = 0;
    // Also ends whatever the key is doing.
    virtual void deactivate() = 0;
    // Carries out the command; called when the key's button is clicked.
    virtual void trigger() = 0;
    // A watched keyboard key changed; true when the key consumed it.
    virtual bool keyChanged(bool pressed, unsigned int key) = 0;

    // Tell the key's button.
    virtual void setKeyEnable(bool enable);
    virtual void setKeyVisible(bool visible);

Q_SIGNALS:
    // Asks the key's button to click.
    void click();
    void setEnabled(bool enabled);
    void setVisible(bool visible);
};

// The factory object of a plug-in library of keys. The keypad and the keypad
// bars ask it for the keys that the configuration names and they do not know.
class KeyFactory : public Plugin
{
    Q_OBJECT

public:
    explicit KeyFactory(QObject* parent = nullptr);
    ~KeyFactory() override;

    // Empty when the factory does not know the id.
    virtual boost::shared_ptr<AbstractKey> create(std::string const& id, std::string const& group) = 0;
};

// What the keypad manager's parent offers so that a held shortcut can press
// the button of its key: the keypad window and the keypad bars implement it.
class KeyButtonFinder
{
public:
    virtual ~KeyButtonFinder();
    // The button of the key with this id, or null.
    virtual QAbstractButton* getButton(std::string const& id) const = 0;
};

// Owns the keys of a keypad. Fed by KeyBoardFill: a change of any key of a
// key's shortcut set makes that key the held one and presses its button.
class KeypadManager : public QObject
{
    Q_OBJECT

public:
    // Listens to KeyBoardFill; widens no mask until keys are added.
    explicit KeypadManager(QObject* parent = nullptr);
    // Drops the keys without calling them.
    ~KeypadManager() override;

    // Searched in `managedKeys`, then in `keyedKeys`; empty when no key has the id.
    virtual boost::shared_ptr<AbstractKey> getKey(std::string const& id) const;
    // Also has both keyboard monitors report the key's shortcut keys.
    virtual void addKey(boost::shared_ptr<AbstractKey> key);
    // Triggers a key of this manager; the selection order stays.
    virtual void selectKey(boost::shared_ptr<AbstractKey> key);
    virtual void removeKey(boost::shared_ptr<AbstractKey> key);
    virtual void setKeyEnable(boost::shared_ptr<AbstractKey> key, bool enable);
    virtual void setKeyVisible(boost::shared_ptr<AbstractKey> key, bool visible);
    virtual void setAllKeyEnable(bool enable);
    // Enables or disables the rotations and symmetries; disables every other key.
    virtual void setSomeKeyEnable(bool enable);

Q_SIGNALS:
    // Another key is active.
    void keyChanged(KivSystem::AbstractKey const& key);
    // The active key's state changed.
    void keyStateChanged(KivSystem::AbstractKey const& key);

private Q_SLOTS:
    // Enables every key exactly when the active document has a selection.
    void handleSelectionChanged(KivSystem::DocumentStateChange state);
    void handleKeyChanged(bool pressed, unsigned int key);
    void handleSelectionChangedTable(bool enabled);

protected:
    typedef std::multimap<unsigned int, boost::shared_ptr<AbstractKey>, std::greater<unsigned int>> KeyedKeys;

    // Selection order, the front key first; it is the default target of key changes.
    std::list<boost::shared_ptr<AbstractKey>> managedKeys;
    // By the size of the shortcut set, larger sets first; keys without one are not entered.
    KeyedKeys keyedKeys;
    // The key whose shortcut changed last.
    boost::shared_ptr<AbstractKey> heldKey;
};

} // namespace KivSystem
