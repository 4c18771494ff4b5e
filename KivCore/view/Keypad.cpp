/*
 * Builds a small tool window with a grid of buttons from the "keypad" element of a run-time
 * configuration and ties each button to a key. Construction sets up a private manager, a grid and
 * a signal mapper, and then loads the keys through addKey. A click on a button travels through the
 * mapper to keyPressed, which has the base manager select the button's key. In the other direction
 * the key's own signals click, enable and show the button.
 */
#include "KivCore/view/Keypad.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/plugins/RuntimeConfig.h"
#include "KivCore/view/ButtonConfig_p.h"

#include <QAction>
#include <QCloseEvent>
#include <QDomDocument>
#include <QGridLayout>
#include <QSettings>
#include <QSignalMapper>

#include <map>

namespace KivSystem {

class Keypad::PrivateImpl : public KeypadManager
{
public:
    explicit PrivateImpl(Keypad* keypad) : KeypadManager(keypad), keypad(keypad) {}

    void addKey(boost::shared_ptr<AbstractKey> key) override;
    void selectKey(boost::shared_ptr<AbstractKey> key) override;
    void removeKey(boost::shared_ptr<AbstractKey> key) override;
    virtual void load(RuntimeConfig& config);

    KeypadButton* getButton(boost::shared_ptr<AbstractKey> const& key) const
    {
        const auto found = buttons.find(key);
        return found == buttons.end() ? nullptr : found->second;
    }

    // Null until init sets it. addKey uses the mapper and the layout unchecked, so both must exist
    // before the first key is added.
    QSignalMapper* mapper = nullptr;
    QGridLayout* layout = nullptr;
    Keypad* keypad;
    // Kept after loading, so that a key added later gets the same style as the configured ones.
    QString buttonStyle;
    // Keys of one group map to the button of the group's first key.
    std::map<boost::shared_ptr<AbstractKey>, KeypadButton*> buttons;
};

void Keypad::PrivateImpl::load(RuntimeConfig& config)
{
    const QDomElement root = config.content()->documentElement();
    // Only the first "keypad" element describes this window.
    const QDomElement element = root.firstChildElement(QStringLiteral("keypad"));
    if (element.isNull())
        return;
    buttonStyle = element.attribute(QStringLiteral("button-style"));
    layout->setSpacing(element.attribute(QStringLiteral("spacing"), QStringLiteral("0")).toInt());
    const int margin = element.attribute(QStringLiteral("margin"), QStringLiteral("0")).toInt();
    layout->setContentsMargins(margin, margin, margin, margin);
    for (DomElementIteratorT<QDomElement> it(element, QStringLiteral("key")); !it.atEnd(); ++it) {
        const QDomElement& item = *it;
        const std::string id = item.attribute(QStringLiteral("id")).toLatin1().toStdString();
        const std::string group = item.attribute(QStringLiteral("group")).toLatin1().toStdString();
        if (id.empty())
            continue;
        KeyFactory* factory = Private::moduleFactory<KeyFactory>(config, item);
        boost::shared_ptr<AbstractKey> key = factory ? factory->create(id, group) : boost::shared_ptr<AbstractKey>();
        if (!key)
            continue;
        const auto cell = [&item](char const* name) {
            return item.attribute(QLatin1String(name)).toUShort();
        };
        // toUShort gives 0 for a missing, negative or unreadable number, so a key without row and
        // column lands in cell 0, 0. A span of 0 is raised to 1, since a button has to cover at
        // least one cell: a rowSpan of 2 alone gives 2 rows and 1 column.
        const unsigned short rowSpan = cell("rowSpan");
        const unsigned short columnSpan = cell("columnSpan");
        key->setRow(cell("row"));
        key->setColumn(cell("column"));
        key->setRowSpan(rowSpan == 0 ? 1 : rowSpan);
        key->setColumnSpan(columnSpan == 0 ? 1 : columnSpan);
        addKey(key);
    }
}

// Finds or makes the key's button, then registers the key with the base manager in either case; a
// key without an icon path is managed but has no button. If A and then B come with group "g", A
// gets a button at its own cell and B is mapped to it: B's cell and icon are unused, and a click
// selects A.
void Keypad::PrivateImpl::addKey(boost::shared_ptr<AbstractKey> key)
{
    if (key && !key->iconPath().isEmpty() && buttons.count(key) == 0) {
        KeypadButton* button = nullptr;
        const std::string group = key->group();
        if (!group.empty()) {
            for (auto const& entry : buttons) {
                if (entry.first->group() == group) {
                    button = entry.second;
                    break;
                }
            }
        }
        if (!button) {
            button = new KeypadButton(keypad, key);
            button->setStyleSheet(buttonStyle);
            button->setAutoExclusive(true);
            QObject::connect(button, &QAbstractButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
            mapper->setMapping(button, static_cast<QWidget*>(button));
            layout->addWidget(button, key->row(), key->column(), key->rowSpan(), key->columnSpan());
        }
        buttons[key] = button;
    }
    KeypadManager::addKey(key);
}

void Keypad::PrivateImpl::selectKey(boost::shared_ptr<AbstractKey> key)
{
    KeypadManager::selectKey(key);
    if (KeypadButton* button = getButton(key))
        button->setChecked(true);
}

void Keypad::PrivateImpl::removeKey(boost::shared_ptr<AbstractKey> key)
{
    if (KeypadButton* button = getButton(key)) {
        mapper->removeMappings(button);
        QObject::disconnect(button, nullptr, mapper, nullptr);
        // The group's other keys lose the shared button with it; they stay managed.
        for (auto it = buttons.begin(); it != buttons.end();) {
            if (it->second == button)
                it = buttons.erase(it);
            else
                ++it;
        }
        // Deleted only after its map entries are gone, so none is left pointing at it. The
        // parameter keeps the key itself alive, even though the button gives up its reference
        // here.
        delete button;
    }
    KeypadManager::removeKey(key);
}

// ---------------------------------------------------------------------- keypad

Keypad::Keypad(QWidget* parent) : QWidget(parent)
{
    RuntimeConfig config = KivApplication::instance()->runtimeConfig();
    init(config);
}

Keypad::Keypad(QByteArray const& configuration, QWidget* parent) : QWidget(parent)
{
    RuntimeConfig config(configuration);
    init(config);
}

void Keypad::init(RuntimeConfig& config)
{
    setWindowTitle(tr("Keypad"));
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    d = new PrivateImpl(this);
    d->layout = new QGridLayout(this);
    d->layout->setSpacing(0);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSizeConstraint(QLayout::SetFixedSize);
    d->mapper = new QSignalMapper(this);
    connect(d->mapper, &QSignalMapper::mappedObject, this,
            [this](QObject* object) { keyPressed(qobject_cast<QWidget*>(object)); });
    d->load(config);
}

Keypad::~Keypad()
{
    QSettings().setValue(QStringLiteral("panels/Keypad/Keypad pos"), pos());
}

KeypadManager* Keypad::keypadManager()
{
    return d;
}

QAbstractButton* Keypad::getButton(std::string const& id) const
{
    return d->getButton(d->getKey(id));
}

// The former action is let go first, so only one action drives the window. Null merely detaches it
// and leaves the visibility as it is.
void Keypad::setToggleViewAction(QAction* action)
{
    if (toggleViewAction)
        disconnect(toggleViewAction, nullptr, this, nullptr);
    toggleViewAction = action;
    if (action) {
        setVisible(action->isChecked());
        connect(action, &QAction::triggered, this, &QWidget::setVisible);
    }
}

// Clears the action's check mark to match the closed window. setChecked does not emit triggered,
// so this does not come back as a setVisible call.
void Keypad::closeEvent(QCloseEvent* event)
{
    if (toggleViewAction)
        toggleViewAction->setChecked(false);
    QWidget::closeEvent(event);
}

// Runs on every change event, a language change among them, to translate the title again. A new
// title sends another change event here; that call finds the title unchanged and Qt returns early,
// which ends the recursion. The setWindowTitle call in init leads here before d is set, so d must
// not be used.
void Keypad::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    setWindowTitle(tr("Keypad"));
}

void Keypad::keyPressed(QWidget* button)
{
    // The base operation: it triggers the key; the override would also check
    // the button, which a keypad button ignores.
    if (auto* keyButton = qobject_cast<KeypadButton*>(button))
        d->KeypadManager::selectKey(keyButton->key());
}

// ---------------------------------------------------------------------- button

KeypadButton::KeypadButton(QWidget* parent, boost::shared_ptr<AbstractKey> key) : QToolButton(parent), mKey(key)
{
    // The key must not be null, which addKey ensures. A click signalled by the key goes the same
    // way as a mouse click, and Qt ignores it while the button is disabled.
    connect(key.get(), &AbstractKey::click, this, &QAbstractButton::click);
    connect(key.get(), &AbstractKey::setEnabled, this, &QWidget::setEnabled);
    connect(key.get(), &AbstractKey::setVisible, this, &QWidget::setVisible);
    setCheckable(false);
    // Disabled until the key is enabled, by a selection for instance.
    setEnabled(false);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    QSize size;
    // buttonIcon fills in the size, so it has to run before setIconSize.
    const QIcon icon = Private::buttonIcon(key->iconPath(), &size);
    setIconSize(size);
    setIcon(icon);
    setToolTip(key->text());
}

boost::shared_ptr<AbstractKey> KeypadButton::key() const
{
    return mKey;
}

} // namespace KivSystem
