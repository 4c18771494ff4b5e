#pragma once

// The updater's view of the desktop's system tray: an icon with a tooltip, a
// balloon, a position and clicks. The system implementation wraps
// QSystemTrayIcon; tests put a recording one in its place.

#include <QObject>
#include <QPoint>
#include <QSystemTrayIcon>

class QIcon;

namespace KivSystem {

class UpdaterTrayIcon : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void setIcon(QIcon const& icon) = 0;
    virtual void setToolTip(QString const& text) = 0;
    virtual QString toolTip() const = 0;
    virtual void setVisible(bool visible) = 0;
    // A balloon with the information symbol.
    virtual void showMessage(QString const& title, QString const& text, int ms) = 0;
    // The icon's top-left corner on the desktop; (0, 0) when the desktop reports none.
    virtual QPoint position() const = 0;

Q_SIGNALS:
    void activated(QSystemTrayIcon::ActivationReason reason);
};

class SystemTrayIcon : public UpdaterTrayIcon
{
    Q_OBJECT

public:
    explicit SystemTrayIcon(QObject* parent);

    void setIcon(QIcon const& icon) override;
    void setToolTip(QString const& text) override;
    QString toolTip() const override;
    void setVisible(bool visible) override;
    void showMessage(QString const& title, QString const& text, int ms) override;
    QPoint position() const override;

private:
    QSystemTrayIcon* mIcon;
};

} // namespace KivSystem
