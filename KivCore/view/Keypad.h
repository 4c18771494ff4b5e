#pragma once

// The keypad: a small tool window with a grid of command buttons, one per key,
// at the cells the run-time configuration gives. The twin of the tool box.

#include "KivCore/view/KeypadManager.h"

#include <QToolButton>
#include <QWidget>

#include <boost/shared_ptr.hpp>

#include <string>

class QAbstractButton;
class QAction;
class QByteArray;

namespace KivSystem {

class AbstractKey;
class RuntimeConfig;

// Its private part, the keypad manager, is its QObject child: a held shortcut
// finds the button of its key through this window.
class Keypad : public QWidget, public KeyButtonFinder
{
    Q_OBJECT

public:
    // Reads the application's run-time configuration.
    explicit Keypad(QWidget* parent = nullptr);
    Keypad(QByteArray const& configuration, QWidget* parent = nullptr);
    // Stores the position under "panels/Keypad/Keypad pos".
    ~Keypad() override;

    KeypadManager* keypadManager();
    QAbstractButton* getButton(std::string const& id) const override;
    // The keypad takes the action's state at once, then follows it.
    void setToggleViewAction(QAction* action);

    class PrivateImpl;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private Q_SLOTS:
    void keyPressed(QWidget* button);

private:
    void init(RuntimeConfig& config);

    PrivateImpl* d;
    QAction* toggleViewAction = nullptr;
};

// A button of the keypad, driven by its key: the key clicks, enables and shows it.
class KeypadButton : public QToolButton
{
    Q_OBJECT

public:
    KeypadButton(QWidget* parent, boost::shared_ptr<AbstractKey> key);

    virtual boost::shared_ptr<AbstractKey> key() const;

private:
    boost::shared_ptr<AbstractKey> mKey;
};

} // namespace KivSystem
