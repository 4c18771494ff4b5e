#pragma once

// The keypad bars of an editor's main window, built from the "keypad" elements
// of the run-time configuration: one action per key in one group shared by all
// bars, following its key's enabled and visible state. The manager is the
// keypad manager of these bars and finds the button of a held shortcut's key.
// The wishes to show or hide the bars are kept under "panels/keypad".

#include "KivCore/view/KeypadManager.h"

#include <QList>
#include <QObject>

#include <boost/scoped_ptr.hpp>

#include <string>

class QAbstractButton;
class QAction;
class QByteArray;
class QMainWindow;
class QToolBar;

namespace KivSystem {

class DocumentScene;

class KeypadBarManager : public QObject, public KeyButtonFinder
{
    Q_OBJECT

public:
    // Reads the application's run-time configuration.
    explicit KeypadBarManager(QMainWindow* window);
    KeypadBarManager(QByteArray const& configuration, QMainWindow* window);
    // Stores the wishes and deletes the bars.
    ~KeypadBarManager() override;

    KeypadManager* keypadManager();
    QList<QToolBar*> toolBars() const;
    // The bars' show/hide actions; a text other than "Keypad" becomes empty.
    QList<QAction*> toggleViewActions() const;
    QAbstractButton* getButton(std::string const& id) const override;
    // Null hides every bar; a scene shows each bar by the user's wish, whatever
    // its view mode.
    void updateVisibility(DocumentScene const* scene);
    // Acts only without a scene.
    void enabledKeypadBar(DocumentScene const* scene, bool enabled);

    class PrivateData;

private Q_SLOTS:
    void onKeypadBarVisibilityChanged(bool visible);
    void onKeypadSelected(QAction* action);

private:
    void init(QByteArray const* configuration, QMainWindow* window);

    boost::scoped_ptr<PrivateData> d;
};

} // namespace KivSystem
