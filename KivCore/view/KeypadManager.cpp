/*
 * Turns keyboard changes into presses of keypad buttons and passes enabling and visibility on to
 * the buttons of the keys. Keys enter through addKey, which puts them into the selection order and
 * the shortcut table and widens the masks of both keyboard monitors. A change reported by
 * KeyBoardFill arrives in handleKeyChanged, which offers it to the held key, or else to the front
 * key, before it searches the shortcut table. The button to press comes from the manager's parent
 * when that parent is a KeyButtonFinder. Enabling and visibility travel as signals of the keys, so
 * the manager itself holds no buttons.
 */
#include "KivCore/view/KeypadManager.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Logger.h"
#include "KivCore/view/DocumentView.h"
#include "KivCore/view/KeyboardMonitor.h"
#include "KivCore/view/ManagedOrder_p.h"
#include "KivCore/windows/MainWindow.h"
#include "KivCore/windows/MdiChild.h"

#include <QAbstractButton>
#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <exception>

namespace KivSystem {

namespace {

// The keys that setSomeKeyEnable leaves to the caller; spelt as the keys
// themselves spell them.
const std::array<char const*, 5> kRotationAndSymmetryIds = {
    "Symmety hor", "Symmety ver", "RotateCCW", "RotateCW", "Rotate"};

bool isRotationOrSymmetry(std::string const& id)
{
    return std::any_of(kRotationAndSymmetryIds.begin(), kRotationAndSymmetryIds.end(),
                       [&id](char const* known) { return id == known; });
}

// A press or release of the left button at the button's centre, delivered at
// once and not as spontaneous, so the button reacts as to a real click: down
// on the press, clicked on the release.
void pressButton(QAbstractButton* button, bool pressed)
{
    // The division is done in whole pixels: a button 25 wide is hit at x 12, one 24 wide at x 11.
    const QPointF centre((button->width() - 1) / 2, (button->height() - 1) / 2);
    QMouseEvent event(pressed ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, centre,
                      button->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &event);
}

} // namespace

// ----------------------------------------------------------------- AbstractKey

void AbstractKey::setKeyEnable(bool enable)
{
    Q_EMIT setEnabled(enable);
}

void AbstractKey::setKeyVisible(bool visible)
{
    Q_EMIT setVisible(visible);
}

// ------------------------------------------------------------------ KeyFactory

KeyFactory::KeyFactory(QObject* parent) : Plugin(parent) {}

KeyFactory::~KeyFactory() = default;

// ------------------------------------------------------------- KeyButtonFinder

KeyButtonFinder::~KeyButtonFinder() = default;

// --------------------------------------------------------------- KeypadManager

KeypadManager::KeypadManager(QObject* parent) : QObject(parent)
{
    connect(KeyBoardFill::instance(), &KeyBoardFill::keyChanged, this, &KeypadManager::handleKeyChanged);
}

KeypadManager::~KeypadManager() = default;

boost::shared_ptr<AbstractKey> KeypadManager::getKey(std::string const& id) const
{
    return Private::findById(managedKeys, keyedKeys, id);
}

void KeypadManager::addKey(boost::shared_ptr<AbstractKey> key)
{
    if (!key)
        return;
    Private::appendToOrder(managedKeys, keyedKeys, key);
    const std::vector<unsigned int> shortcut = key->keys();
    KeyBoardFill::instance()->widenMask(shortcut);
    KeyboardMonitor::instance()->widenMask(shortcut);
}

void KeypadManager::selectKey(boost::shared_ptr<AbstractKey> key)
{
    // A key that is null, was not added here or has been removed since is ignored.
    if (key && std::find(managedKeys.begin(), managedKeys.end(), key) != managedKeys.end())
        key->trigger();
}

void KeypadManager::removeKey(boost::shared_ptr<AbstractKey> key)
{
    Private::removeFromOrder(managedKeys, keyedKeys, heldKey, key,
                             [this](AbstractKey const& active) { Q_EMIT keyChanged(active); });
}

void KeypadManager::setKeyEnable(boost::shared_ptr<AbstractKey> key, bool enable)
{
    if (key)
        key->setKeyEnable(enable);
}

void KeypadManager::setKeyVisible(boost::shared_ptr<AbstractKey> key, bool visible)
{
    if (key)
        key->setKeyVisible(visible);
}

void KeypadManager::setAllKeyEnable(bool enable)
{
    for (auto const& key : managedKeys)
        key->setKeyEnable(enable);
}

void KeypadManager::setSomeKeyEnable(bool enable)
{
    // With enable true only the five ids above get true and the other keys get false; with enable
    // false each key gets false.
    for (auto const& key : managedKeys)
        key->setKeyEnable(enable && isRotationOrSymmetry(key->id()));
}

void KeypadManager::handleSelectionChanged(KivSystem::DocumentStateChange state)
{
    if (state != SelectionChanged)
        return;
    // Qt does not support exceptions thrown out of a slot, so a failure ends here in the log.
    try {
        auto* app = qobject_cast<KivApplication*>(QCoreApplication::instance());
        MainWindow* window = app ? app->mainWindow() : nullptr;
        MdiChild* child = window ? window->activeMdiChild() : nullptr;
        DocumentView* view = child ? child->view() : nullptr;
        // Without an active document view the keys keep the state they had.
        if (view)
            setAllKeyEnable(view->hasSelection());
    } catch (std::exception const& e) {
        DefaultLogger(2) << "Keypad selection update failed:" << e.what();
    }
}

void KeypadManager::handleSelectionChangedTable(bool enabled)
{
    setSomeKeyEnable(enabled);
}

void KeypadManager::handleKeyChanged(bool pressed, unsigned int key)
{
    // The copied pointer keeps the key alive while its handlers run, even when one of them removes
    // it from the manager.
    boost::shared_ptr<AbstractKey> target = heldKey;
    if (!target && !managedKeys.empty())
        target = managedKeys.front();
    if (!target)
        return;
    if (key == static_cast<unsigned int>(Qt::Key_Escape)) {
        // Unlike a tool, the key is not activated again.
        target->deactivate();
        Q_EMIT keyStateChanged(*target);
        return;
    }
    // A key that consumes the change also keeps it from the shortcuts of the other keys.
    if (target->keyChanged(pressed, key)) {
        Q_EMIT keyStateChanged(*target);
        return;
    }
    // One member of a shortcut set is enough; larger sets are asked first.
    for (auto const& entry : keyedKeys) {
        // For a change of key B, a set of A and B is found before a set of B alone; among sets of
        // equal size the one entered first wins.
        const std::vector<unsigned int> shortcut = entry.second->keys();
        if (std::find(shortcut.begin(), shortcut.end(), key) == shortcut.end())
            continue;
        // Press and release both pass here, so the key stays held after the release, and the
        // release is what completes the button's click.
        heldKey = entry.second;
        // Held here: a click may reach a handler that removes keys.
        boost::shared_ptr<AbstractKey> held = heldKey;
        auto* finder = dynamic_cast<KeyButtonFinder*>(parent());
        QAbstractButton* button = finder ? finder->getButton(held->id()) : nullptr;
        if (button)
            pressButton(button, pressed);
        else
            held->activate();
        Q_EMIT keyChanged(*held);
        return;
    }
    // No shortcut contains the key: the held key is let go and the front key is announced as the
    // active one, without being activated.
    if (heldKey) {
        heldKey->deactivate();
        heldKey.reset();
    }
    if (!managedKeys.empty())
        Q_EMIT keyChanged(*managedKeys.front());
}

} // namespace KivSystem
