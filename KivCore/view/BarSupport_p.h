#pragma once

// What the tool bar manager and the keypad bar manager share: the record of a
// bar, its naming, the lookup of actions and buttons by identifier, and the
// user's show/hide wishes kept in the settings.

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QDomElement>
#include <QList>
#include <QMainWindow>
#include <QSettings>
#include <QToolBar>
#include <QVariant>

#include "KivCore/plugins/RuntimeConfig.h"
#include "KivCore/view/ButtonConfig_p.h"

#include <string>

namespace KivSystem {
namespace Private {

struct BarInfo
{
    QToolBar* toolBar = nullptr;
    unsigned int mode = 0xFFFFFFFF;
    // Whether the user wants the bar shown when its mode allows.
    bool visible = true;
};

// A bar of the window's top area for one configuration element, named by its
// "id" or else "toolbar__<ordinal>"; its show/hide action is "show_" + the name.
inline QToolBar* makeBar(QDomElement const& element, QString const& title, int ordinal, QMainWindow* window)
{
    auto* bar = new QToolBar(title, window);
    bar->setObjectName(element.attribute(QStringLiteral("id")));
    if (bar->objectName().isEmpty())
        bar->setObjectName(QStringLiteral("toolbar__%1").arg(ordinal));
    bar->toggleViewAction()->setObjectName(QStringLiteral("show_") + bar->objectName());
    return bar;
}

// Puts the bar into the window's top area, on a new row when "break" is exactly "true".
inline void placeBar(QDomElement const& element, QToolBar* bar, QMainWindow* window)
{
    if (element.attribute(QStringLiteral("break")) == QLatin1String("true"))
        window->addToolBarBreak(Qt::TopToolBarArea);
    window->addToolBar(Qt::TopToolBarArea, bar);
}

// One bar per `barTag` child of the root, in document order, titled `title`
// or, when that is null, by its "title" attribute. `addItem(bar, element)` is
// told each `itemTag` child of a bar; "separator" children become separators.
template <class AddItem>
QList<BarInfo> buildBars(QDomElement const& root, QString const& barTag, QString const& itemTag, QString const& title,
                         unsigned int defaultMode, QMainWindow* window, AddItem addItem)
{
    QList<BarInfo> infos;
    int ordinal = 1;
    for (DomElementIteratorT<QDomElement> it(root, barTag); !it.atEnd(); ++it, ++ordinal) {
        const QDomElement& element = *it;
        BarInfo info;
        const QString barTitle = title.isNull() ? element.attribute(QStringLiteral("title")) : title;
        info.toolBar = makeBar(element, barTitle, ordinal, window);
        info.mode = readMode(element, defaultMode);
        for (DomElementIteratorT<QDomElement> child(element, QString()); !child.atEnd(); ++child) {
            if (child->tagName() == itemTag)
                addItem(info.toolBar, *child);
            else if (child->tagName() == QLatin1String("separator"))
                info.toolBar->addSeparator();
        }
        placeBar(element, info.toolBar, window);
        infos.append(info);
    }
    return infos;
}

inline QList<QToolBar*> barsOf(QList<BarInfo> const& infos)
{
    QList<QToolBar*> bars;
    for (BarInfo const& info : infos)
        bars.append(info.toolBar);
    return bars;
}

inline bool hasId(QAction const* action, std::string const& id)
{
    const QByteArray data = action->data().toByteArray();
    return data.size() == static_cast<int>(id.size()) && data == QByteArray::fromStdString(id);
}

// The first action of the group, in the order added, whose data is the id.
inline QAction* findAction(QActionGroup const* group, std::string const& id)
{
    for (QAction* action : group->actions()) {
        if (hasId(action, id))
            return action;
    }
    return nullptr;
}

inline QAbstractButton* findButton(QList<BarInfo> const& infos, std::string const& id)
{
    for (BarInfo const& info : infos) {
        for (QAction* action : info.toolBar->actions()) {
            if (hasId(action, id))
                return qobject_cast<QAbstractButton*>(info.toolBar->widgetForAction(action));
        }
    }
    return nullptr;
}

// Takes the stored wishes; a bar the map does not name is shown.
inline void readWishes(QList<BarInfo>& infos, QString const& key)
{
    const QVariantMap wishes = QSettings().value(key).toMap();
    for (BarInfo& info : infos)
        info.visible = wishes.value(info.toolBar->objectName(), true).toBool();
}

// Stores the wishes (a later bar of the same name wins) and deletes the bars.
inline void storeWishesAndDeleteBars(QList<BarInfo>& infos, QString const& key)
{
    QVariantMap wishes;
    for (BarInfo& info : infos) {
        wishes.insert(info.toolBar->objectName(), info.visible);
        delete info.toolBar;
        info.toolBar = nullptr;
    }
    QSettings().setValue(key, wishes);
}

// The bar whose show/hide action sent the change keeps the user's wish.
inline void storeWish(QList<BarInfo>& infos, QObject* sender, bool visible)
{
    auto* action = qobject_cast<QAction*>(sender);
    if (!action)
        return;
    for (BarInfo& info : infos) {
        if (info.toolBar->toggleViewAction() == action) {
            info.visible = visible;
            return;
        }
    }
}

inline void showBar(BarInfo const& info, bool allowed)
{
    info.toolBar->setVisible(allowed && info.visible);
    info.toolBar->toggleViewAction()->setEnabled(allowed);
}

inline void setBarsEnabled(QList<BarInfo> const& infos, bool enabled)
{
    for (BarInfo const& info : infos) {
        info.toolBar->setEnabled(enabled);
        info.toolBar->toggleViewAction()->setEnabled(enabled);
    }
}

// The show/hide actions with their text replaced through the title table;
// an empty text for a title the table does not hold.
template <class Table>
QList<QAction*> retitledToggleActions(QList<BarInfo> const& infos, Table const& titles)
{
    QList<QAction*> actions;
    for (BarInfo const& info : infos) {
        QAction* action = info.toolBar->toggleViewAction();
        action->setText(titles.value(action->text()));
        actions.append(action);
    }
    return actions;
}

} // namespace Private
} // namespace KivSystem
