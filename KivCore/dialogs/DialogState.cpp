#include "KivCore/dialogs/DialogState.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>

namespace KivSystem {

namespace {

// What is stored for a widget; the first kind that matches wins.
enum class Kind {
    None,
    Text,           // QLineEdit
    Integer,        // QSpinBox
    Real,           // QDoubleSpinBox
    Checked,        // QCheckBox, radio button that is not auto-exclusive, checkable button
    ExclusiveRadio  // a key only while checked; restoring never unchecks
};

Kind kindOf(QWidget const* widget)
{
    if (qobject_cast<QLineEdit const*>(widget))
        return Kind::Text;
    if (qobject_cast<QSpinBox const*>(widget))
        return Kind::Integer;
    if (qobject_cast<QDoubleSpinBox const*>(widget))
        return Kind::Real;
    if (qobject_cast<QCheckBox const*>(widget))
        return Kind::Checked;
    if (auto const* radio = qobject_cast<QRadioButton const*>(widget))
        return radio->autoExclusive() ? Kind::ExclusiveRadio : Kind::Checked;
    if (auto const* button = qobject_cast<QAbstractButton const*>(widget))
        return button->isCheckable() ? Kind::Checked : Kind::None;
    return Kind::None;
}

// Qt names the inner parts of its composite widgets "qt_..." (the line edit of
// every spin box is "qt_spinbox_lineedit"). Such a part is not a field of the
// dialog: all spin boxes would share its key, and restoring its text would show
// in every spin box the number of the last one saved, whatever its value.
bool isStoredField(QWidget const* widget)
{
    const QString name = widget->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

QString keyOf(QObject const& dialog, QWidget const* widget)
{
    return QStringLiteral("panels/") + dialog.objectName() + QLatin1Char('/') + widget->objectName();
}

// One adapter over both stores, so that the same rules write either.
class StateStore
{
public:
    virtual ~StateStore() = default;
    virtual void setValue(QString const& key, QVariant const& value) = 0;
    virtual void remove(QString const& key) = 0;
};

class SettingsStore : public StateStore
{
public:
    void setValue(QString const& key, QVariant const& value) override { mSettings.setValue(key, value); }
    void remove(QString const& key) override { mSettings.remove(key); }

private:
    QSettings mSettings;
};

class MemoryStore : public StateStore
{
public:
    explicit MemoryStore(QMap<QString, QVariant>& map) : mMap(map) {}
    void setValue(QString const& key, QVariant const& value) override { mMap.insert(key, value); }
    void remove(QString const& key) override { mMap.remove(key); }

private:
    QMap<QString, QVariant>& mMap;
};

void save(QWidget const* widget, Kind kind, QString const& key, StateStore& store)
{
    switch (kind) {
    case Kind::Text:
        store.setValue(key, static_cast<QLineEdit const*>(widget)->text());
        break;
    case Kind::Integer:
        store.setValue(key, static_cast<QSpinBox const*>(widget)->value());
        break;
    case Kind::Real:
        store.setValue(key, static_cast<QDoubleSpinBox const*>(widget)->value());
        break;
    case Kind::Checked:
        store.setValue(key, static_cast<QAbstractButton const*>(widget)->isChecked());
        break;
    case Kind::ExclusiveRadio:
        if (static_cast<QAbstractButton const*>(widget)->isChecked())
            store.setValue(key, true);
        else
            store.remove(key);
        break;
    case Kind::None:
        break;
    }
}

void restore(QWidget* widget, Kind kind, QVariant const& value)
{
    switch (kind) {
    case Kind::Text:
        static_cast<QLineEdit*>(widget)->setText(value.toString());
        break;
    case Kind::Integer:
        static_cast<QSpinBox*>(widget)->setValue(value.toInt());
        break;
    case Kind::Real:
        static_cast<QDoubleSpinBox*>(widget)->setValue(value.toDouble());
        break;
    case Kind::Checked:
        static_cast<QAbstractButton*>(widget)->setChecked(value.toBool());
        break;
    case Kind::ExclusiveRadio:
        // Checking one button of the group unchecks the others.
        if (value.toBool())
            static_cast<QAbstractButton*>(widget)->setChecked(true);
        break;
    case Kind::None:
        break;
    }
}

} // namespace

DialogState& DialogState::instance()
{
    static DialogState state;
    return state;
}

void DialogState::restorePreviousState(QDialog& dialog) const
{
    const QSettings settings;
    const QList<QWidget*> widgets = dialog.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        const Kind kind = kindOf(widget);
        if (kind == Kind::None || !isStoredField(widget))
            continue;
        const QString key = keyOf(dialog, widget);
        QVariant value = mStore.value(key);
        if (!value.isValid())
            value = settings.value(key);
        if (value.isValid())
            restore(widget, kind, value);
    }
}

void DialogState::saveState(QDialog const& dialog, bool persistent)
{
    SettingsStore settings;
    MemoryStore memory(mStore);
    StateStore& store = persistent ? static_cast<StateStore&>(settings) : memory;
    const QList<QWidget*> widgets = dialog.findChildren<QWidget*>();
    for (QWidget const* widget : widgets) {
        if (isStoredField(widget))
            save(widget, kindOf(widget), keyOf(dialog, widget), store);
    }
}

} // namespace KivSystem
