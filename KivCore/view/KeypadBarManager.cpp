/*
 * Fills tool bars of a main window from the "keypad" elements of a run-time configuration, with at
 * most one action per key id. The bars are loaded first, then the stored visibility wishes are
 * read and the signals connected, since both steps work on the finished list of bars. Triggering
 * an action leads through the action group to the key whose id the action carries, and the base
 * manager selects that key. The key's signals in turn enable and show the action.
 */
#include "KivCore/view/KeypadBarManager.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Logger.h"
#include "KivCore/plugins/RuntimeConfig.h"
#include "KivCore/view/BarSupport_p.h"
#include "KivCore/view/ButtonConfig_p.h"
#include "KivCore/view/DocumentScene.h"
#include "KivCore/view/ViewFilter.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFileInfo>
#include <QMap>

namespace KivSystem {

// The keypad manager of the bars. Its QObject parent is the manager, through
// which a held shortcut finds its button; the manager still deletes it.
class KeypadBarManager::PrivateData : public KeypadManager
{
public:
    using KeypadBarInfo = Private::BarInfo;

    explicit PrivateData(KeypadBarManager* manager) : actionGroup(new QActionGroup(manager)) {}

    void load(RuntimeConfig& config, QMainWindow* window);
    QAction* findAction(std::string const& id) const { return Private::findAction(actionGroup, id); }

    // Keys added later get no action: the bars are built once.
    virtual void addKeypad(boost::shared_ptr<AbstractKey> key)
    {
        if (!key->iconPath().isEmpty())
            DefaultLogger(3) << QCoreApplication::translate("QCoreApplication",
                                                            "Add new tool to tool bar is not supported yet");
        KeypadManager::addKey(key);
    }

    // What choosing a key should do to the bars is not settled: nothing yet.
    virtual void selectKeypad(boost::shared_ptr<AbstractKey> key) { (void)findAction(key->id()); }

    // The key's action stays in the bars.
    virtual void removeKeypad(boost::shared_ptr<AbstractKey> key)
    {
        DefaultLogger(3) << QCoreApplication::translate("QCoreApplication", "Remove tool is not supported yet");
        KeypadManager::removeKey(key);
    }

    // Keypad bars have no view modes: each is shown by the user's wish.
    void updateKeypadBarVisibility(ViewFilter const*, bool)
    {
        for (KeypadBarInfo const& info : keypadBarInfos)
            Private::showBar(info, true);
    }

    QIcon getKeyIcon(AbstractKey const& key) const;

    QList<KeypadBarInfo> keypadBarInfos;
    // Also the parent of the actions, which puts them in the group and lets it delete them. The
    // group itself belongs to the manager, not to this object.
    QActionGroup* actionGroup;
    // The size of a key image that is used as it is.
    const QSize normalSize = QSize(22, 22);
};

// An image of exactly 22 by 22 is used itself, with its companions for the checked and the hovered
// state. One of 24 by 24 is not shown; its 32X32 companions are taken instead. If no image is
// found the icon is null, and load then makes no action, though the key stays managed.
QIcon KeypadBarManager::PrivateData::getKeyIcon(AbstractKey const& key) const
{
    const QString path = key.iconPath();
    if (path.isEmpty())
        return QIcon();
    const QPixmap pixmap(path);
    QIcon icon;
    const auto addIfExists = [&icon, &path, &pixmap](char const* tail, QIcon::Mode mode, QIcon::State state) {
        const QString file = Private::companionPath(path, QLatin1String(tail));
        if (QFileInfo::exists(file))
            icon.addFile(file, pixmap.size(), mode, state);
    };
    if (pixmap.size() == normalSize) {
        icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
        addIfExists("_down", QIcon::Normal, QIcon::On);
        addIfExists("_hover", QIcon::Active, QIcon::Off);
    } else {
        // Any other size, a file that does not load included, takes the 32X32 images.
        const QPixmap large(Private::companionPath(path, QStringLiteral("32X32")));
        if (!large.isNull())
            icon.addPixmap(large, QIcon::Normal, QIcon::Off);
        addIfExists("_down32X32", QIcon::Normal, QIcon::On);
        addIfExists("_hover32X32", QIcon::Active, QIcon::Off);
    }
    return icon;
}

void KeypadBarManager::PrivateData::load(RuntimeConfig& config, QMainWindow* window)
{
    // Every bar is titled "Keypad", unless that translates to exactly "keypad".
    QMap<QString, QString> titles;
    titles.insert(QStringLiteral("keypad"), QCoreApplication::translate("KivSystem::KeypadManager", "keypad"));
    const QString keypadTitle = QCoreApplication::translate("KivSystem::KeypadManager", "Keypad");
    const QString title = titles.value(keypadTitle, keypadTitle);
    // Finds or makes the key of one item and puts its action in the bar. If id "a" stands in two
    // bars, the first item creates the key and the action; the second finds both and adds the same
    // action, so the two bars show one state and a click in either selects the same key.
    const auto addItem = [this, &config](QToolBar* bar, QDomElement const& item) {
        const std::string id = item.attribute(QStringLiteral("id")).toLatin1().toStdString();
        if (id.empty())
            return;
        boost::shared_ptr<AbstractKey> key = getKey(id);
        if (!key) {
            if (KeyFactory* factory = Private::moduleFactory<KeyFactory>(config, item))
                key = factory->create(id, std::string());
            // Calls the base directly, because addKeypad would log that adding is not supported.
            if (key)
                KeypadManager::addKey(key);
        }
        if (!key)
            return;
        if (QAction* shared = findAction(id)) {
            bar->addAction(shared);
            return;
        }
        const QIcon icon = getKeyIcon(*key);
        if (icon.isNull())
            return;
        auto* action = new QAction(icon, key->text(), actionGroup);
        // onKeypadSelected reads the id back from here to find the key.
        action->setData(QByteArray::fromStdString(id));
        action->setToolTip(key->text());
        QObject::connect(key.get(), &AbstractKey::setEnabled, action, &QAction::setEnabled);
        QObject::connect(key.get(), &AbstractKey::setVisible, action, &QAction::setVisible);
        bar->addAction(action);
    };
    // "mode" is read as the tool bars read it, and never consulted.
    keypadBarInfos = Private::buildBars(config.content()->documentElement(), QStringLiteral("keypad"),
                                        QStringLiteral("key"), title, 0, window, addItem);
}

// ---------------------------------------------------------------------- manager

KeypadBarManager::KeypadBarManager(QMainWindow* window) : QObject(window)
{
    init(nullptr, window);
}

KeypadBarManager::KeypadBarManager(QByteArray const& configuration, QMainWindow* window) : QObject(window)
{
    init(&configuration, window);
}

void KeypadBarManager::init(QByteArray const* configuration, QMainWindow* window)
{
    d.reset(new PrivateData(this));
    d->setParent(this);
    {
        // A null pointer stands for the application's own configuration. The object lives only for
        // this block, so load must not keep a reference to it.
        RuntimeConfig config = configuration ? RuntimeConfig(*configuration) : KivApplication::instance()->runtimeConfig();
        d->load(config, window);
    }
    Private::readWishes(d->keypadBarInfos, QStringLiteral("panels/keypad"));
    // The signal triggered comes from the user's choice, not from code that shows or hides a bar,
    // so hiding the bars for want of a scene does not overwrite a wish.
    for (auto const& info : d->keypadBarInfos) {
        connect(info.toolBar->toggleViewAction(), &QAction::triggered, this,
                &KeypadBarManager::onKeypadBarVisibilityChanged);
    }
    connect(d->actionGroup, &QActionGroup::triggered, this, &KeypadBarManager::onKeypadSelected);
    if (boost::shared_ptr<AbstractKey> select = d->getKey("select"))
        d->selectKeypad(select);
}

KeypadBarManager::~KeypadBarManager()
{
    // Has to run in the destructor's body, while d and its list of bars still exist.
    Private::storeWishesAndDeleteBars(d->keypadBarInfos, QStringLiteral("panels/keypad"));
    // The scoped pointer deletes the private data; it must not be deleted a
    // second time as a QObject child.
    d->setParent(nullptr);
}

KeypadManager* KeypadBarManager::keypadManager()
{
    return d.get();
}

QList<QToolBar*> KeypadBarManager::toolBars() const
{
    return Private::barsOf(d->keypadBarInfos);
}

// The title is translated on each call rather than kept from load, so it follows the current
// language.
QList<QAction*> KeypadBarManager::toggleViewActions() const
{
    QMap<QString, QString> titles;
    titles.insert(QStringLiteral("Keypad"), tr("Keypad"));
    return Private::retitledToggleActions(d->keypadBarInfos, titles);
}

QAbstractButton* KeypadBarManager::getButton(std::string const& id) const
{
    return Private::findButton(d->keypadBarInfos, id);
}

// Hides every bar when there is no scene. With a scene the filter and the grading flag are passed
// on, but updateKeypadBarVisibility uses neither.
void KeypadBarManager::updateVisibility(DocumentScene const* scene)
{
    if (!scene) {
        for (auto const& info : d->keypadBarInfos)
            Private::showBar(info, false);
        return;
    }
    bool graded = false;
    scene->getGradingStatus(&graded, nullptr, nullptr, nullptr);
    d->updateKeypadBarVisibility(scene->filter(), graded);
}

// Switches the bars as a whole only when no scene is given. With a scene the call changes nothing,
// and the actions follow their keys' setEnabled signals.
void KeypadBarManager::enabledKeypadBar(DocumentScene const* scene, bool enabled)
{
    if (!scene)
        Private::setBarsEnabled(d->keypadBarInfos, enabled);
}

// sender() is the toggle action of the bar concerned, so this slot works only when called through
// the signal.
void KeypadBarManager::onKeypadBarVisibilityChanged(bool visible)
{
    Private::storeWish(d->keypadBarInfos, sender(), visible);
}

// Goes to the base manager, since selectKeypad only looks up the action. Nothing happens if the
// manager has no key of that id, which can occur because removeKeypad leaves the action in the
// bars.
void KeypadBarManager::onKeypadSelected(QAction* action)
{
    if (boost::shared_ptr<AbstractKey> key = d->getKey(action->data().toByteArray().toStdString()))
        d->KeypadManager::selectKey(key);
}

} // namespace KivSystem
