/*
 * Shows the tools of an editor as a small window of buttons, arranged in sets of which at most one
 * is current. Loading creates a hidden container per set and fills it with buttons; tools of one
 * group share an AlternateToolButton, whose popup offers the tools not shown on it. A click
 * travels from the button through the signal mapper to buttonClicked and on to selectTool, which
 * informs the base tool manager and checks the button. A scene's view mode picks the set and
 * enables its buttons. The box needs its layout before loading and the mapper connection before
 * the first set is selected.
 */
#include "KivCore/view/ToolBox.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/plugins/RuntimeConfig.h"
#include "KivCore/view/ButtonConfig_p.h"
#include "KivCore/view/DocumentScene.h"
#include "KivCore/view/ToolManager.h"
#include "KivCore/view/ViewFilter.h"

#include <QAction>
#include <QCloseEvent>
#include <QDomDocument>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QSignalMapper>
#include <QTimer>

#include <map>

namespace KivSystem {

// The box's tools are managed here, so that selecting a tool by its button or
// through the manager keeps the button checked.
class ToolBox::PrivateImpl : public ToolManager
{
public:
    struct ToolInfo
    {
        // Tools of one group in a set point at the same button, so it must not be taken for the
        // property of a single entry.
        ToolBoxButton* button = nullptr;
        // View modes in which the tool is enabled, one bit each; the default has all bits set and
        // fits any mode.
        unsigned int mode = 0xFFFFFFFF;
        QString group;
    };

    struct ToolSet
    {
        // Ordered by the pointers and not by the configuration, so iterating it says nothing about
        // the order of the buttons on screen.
        std::map<boost::shared_ptr<AbstractTool>, ToolInfo> tools;
        // Layout and container are created together; both stay null when the box has no layout,
        // and the methods below check for that.
        QGridLayout* layout = nullptr;
        QWidget* container = nullptr;
        unsigned int mode = 0xFFFFFFFF;
        int columns = 3;
        // Column for the next button in the last row; a value of at least columns makes
        // placeNewButton start a new row.
        int nextColumn = 0;
        QString buttonStyle;
    };

    explicit PrivateImpl(ToolBox* box) : ToolManager(box), mapper(new QSignalMapper(box)), box(box) {}

    void load(RuntimeConfig& config);

    void addTool(boost::shared_ptr<AbstractTool> tool) override
    {
        // The index -1 is not a valid set, so the tool goes to the current one, outside any group
        // and enabled in all modes.
        addTool(tool, QString(), -1, 0xFFFFFFFF);
    }
    void addTool(boost::shared_ptr<AbstractTool> tool, QString const& group, int setIndex, unsigned int mode);
    void selectTool(boost::shared_ptr<AbstractTool> tool) override;
    void removeTool(boost::shared_ptr<AbstractTool> tool) override;

    ToolBoxButton* getButton(boost::shared_ptr<AbstractTool> const& tool, int setIndex) const;
    void selectSet(int index, bool selectFirst);
    void selectSet(ViewFilter const& filter, bool graded);

    QSignalMapper* mapper;
    ToolBox* box;
    QList<ToolSet> sets;
    // Index into sets, or -1 while no set is shown.
    int currentSet = -1;

private:
    bool validSet(int index) const { return index >= 0 && index < sets.size(); }
    void placeNewButton(ToolSet& set, ToolBoxButton* button);
    void routeThroughMapper(ToolBoxButton* button);
    void clickFirstButton(ToolSet const& set);
    void addLine(ToolSet& set);
};

namespace {

int intAttribute(QDomElement const& element, QString const& name, QString const& fallback)
{
    // Text that is not a number reads as 0, as the old reader did.
    return element.attribute(name, fallback).toInt();
}

} // namespace

// --------------------------------------------------------------------- loading

void ToolBox::PrivateImpl::load(RuntimeConfig& config)
{
    const QDomElement root = config.content()->documentElement();
    for (DomElementIteratorT<QDomElement> it(root, QStringLiteral("toolbox")); !it.atEnd(); ++it) {
        const QDomElement& element = *it;
        ToolSet set;
        if (box->layout()) {
            set.container = new QWidget(box);
            // The sets share one place in the box; selectSet shows a container and hides the one
            // before it.
            set.container->hide();
            set.layout = new QGridLayout(set.container);
            set.layout->setSpacing(0);
            set.layout->setContentsMargins(0, 0, 0, 0);
            box->layout()->addWidget(set.container);
        }
        set.columns = intAttribute(element, QStringLiteral("columns"), QStringLiteral("3"));
        // Values up to 2, including the 0 read from text that is not a number, become 3; a value
        // of 4 is kept.
        if (set.columns <= 2)
            set.columns = 3;
        set.buttonStyle = element.attribute(QStringLiteral("button-style"));
        if (set.layout) {
            set.layout->setSpacing(intAttribute(element, QStringLiteral("spacing"), QStringLiteral("0")));
            const int margin = intAttribute(element, QStringLiteral("margin"), QStringLiteral("0"));
            set.layout->setContentsMargins(margin, margin, margin, margin);
        }
        set.mode = Private::readMode(element, 0xFFFFFFFF);
        // The set has to be in the list before its items are read, because addTool and addLine
        // work on the stored copy and not on the local one.
        sets.append(set);
        const int setIndex = sets.size() - 1;

        for (DomElementIteratorT<QDomElement> child(element, QString()); !child.atEnd(); ++child) {
            const QDomElement& item = *child;
            if (item.tagName() == QLatin1String("tool")) {
                const std::string id = item.attribute(QStringLiteral("id")).toLatin1().toStdString();
                if (id.empty())
                    continue;
                const QString group = item.attribute(QStringLiteral("group"));
                const unsigned int mode = Private::readMode(item, 0xFFFFFFFF);
                // One tool object serves every set that lists it.
                boost::shared_ptr<AbstractTool> tool = getTool(id);
                if (!tool) {
                    // The factory is asked only for ids that are not managed yet.
                    if (ToolFactory* factory = Private::moduleFactory<ToolFactory>(config, item))
                        tool = factory->create(id);
                }
                // Called for known tools as well, since each set that lists a tool needs its own
                // button for it.
                if (tool)
                    addTool(tool, group, setIndex, mode);
            } else if (item.tagName() == QLatin1String("separator")) {
                // Separators of another type leave no trace in the layout.
                if (item.attribute(QStringLiteral("type")) == QLatin1String("hline"))
                    addLine(sets[setIndex]);
            }
        }
    }
}

void ToolBox::PrivateImpl::addLine(ToolSet& set)
{
    if (!set.layout)
        return;
    auto* line = new QFrame(set.container);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // rowCount is one past the last row, so the line gets a row of its own across all columns.
    set.layout->addWidget(line, set.layout->rowCount(), 0, 1, set.columns);
    // Marks the row as full, which sends the next button to a new row below the line.
    set.nextColumn = set.columns;
}

// ----------------------------------------------------------------------- tools

void ToolBox::PrivateImpl::routeThroughMapper(ToolBoxButton* button)
{
    QObject::connect(button, &QAbstractButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
    // The button is mapped to itself, so the mapper's signal tells buttonClicked which button was
    // clicked.
    mapper->setMapping(button, static_cast<QWidget*>(button));
}

void ToolBox::PrivateImpl::placeNewButton(ToolSet& set, ToolBoxButton* button)
{
    if (!set.layout)
        return;
    // With 3 columns the first three buttons take columns 0, 1 and 2 of row 0. The fourth gets
    // column 3, which is too far, so it opens row 1 at column 0 and sets nextColumn to 1 for the
    // fifth.
    const int column = set.nextColumn++;
    if (set.layout->count() > 0 && column >= set.columns) {
        set.layout->addWidget(button, set.layout->rowCount(), 0);
        set.nextColumn = 1;
    } else {
        // An empty QGridLayout already counts one row, so the first button lands in row 0.
        set.layout->addWidget(button, set.layout->rowCount() - 1, column);
    }
}

void ToolBox::PrivateImpl::addTool(boost::shared_ptr<AbstractTool> tool, QString const& group, int setIndex,
                                   unsigned int mode)
{
    // An index that is not valid falls back to the current set, which may itself be -1.
    const int target = validSet(setIndex) ? setIndex : currentSet;
    // A tool that is already in the set keeps its button; one without an icon path never gets one.
    if (tool && validSet(target) && !tool->iconPath().isEmpty() && sets[target].tools.count(tool) == 0) {
        ToolSet& set = sets[target];
        QWidget* parent = set.container ? set.container : static_cast<QWidget*>(box);
        ToolBoxButton* button = nullptr;
        auto member = set.tools.end();
        // Tools with an empty group are left out of the search, otherwise they would all be joined
        // in one button.
        if (!group.isEmpty()) {
            member = std::find_if(set.tools.begin(), set.tools.end(),
                                  [&group](auto const& entry) { return entry.second.group == group; });
        }
        if (member != set.tools.end() && member->second.button) {
            ToolBoxButton* old = member->second.button;
            // From the third tool of a group on, the shared button exists and only its popup
            // grows.
            if (auto* alternate = qobject_cast<AlternateToolButton*>(old)) {
                alternate->addButton(tool);
                button = alternate;
            } else {
                // The second tool of a group turns the plain button into a shared one. With A and
                // B in group g, A's button is replaced by one that shows A and offers B in its
                // popup.
                auto* replacement = new AlternateToolButton(parent, {old->tool(), tool}, false);
                replacement->setObjectName(QStringLiteral("tb"));
                replacement->setStyleSheet(set.buttonStyle);
                int row = -1, column = -1, rowSpan = 1, columnSpan = 1;
                // The cell is looked up while the old button still exists, as a deleted widget
                // leaves the layout and its position would be lost.
                const int index = set.layout ? set.layout->indexOf(old) : -1;
                if (index >= 0)
                    set.layout->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
                mapper->removeMappings(old);
                delete old;
                // Every tool of the group that pointed at the old button now shows the new one.
                for (auto& entry : set.tools) {
                    if (entry.second.button == old)
                        entry.second.button = replacement;
                }
                // Buttons with the same parent uncheck one another, so within a container only one
                // checkable tool button is checked at a time.
                replacement->setAutoExclusive(true);
                routeThroughMapper(replacement);
                // Taking over the old cell leaves nextColumn alone, since no further place is
                // used.
                if (index >= 0)
                    set.layout->addWidget(replacement, row, column, rowSpan, columnSpan);
                else
                    placeNewButton(set, replacement);
                button = replacement;
            }
        } else {
            button = new ToolBoxButton(parent, tool);
            button->setObjectName(QStringLiteral("tb"));
            button->setStyleSheet(set.buttonStyle);
            button->setAutoExclusive(true);
            routeThroughMapper(button);
            placeNewButton(set, button);
        }
        ToolInfo info;
        info.button = button;
        info.mode = mode;
        info.group = group;
        set.tools[tool] = info;
    }
    // Reached on every path, so a tool that got no button here is still handed to the manager.
    ToolManager::addTool(tool);
}

void ToolBox::PrivateImpl::selectTool(boost::shared_ptr<AbstractTool> tool)
{
    // The manager is told first; the button then follows. setChecked emits no clicked signal, so
    // this does not lead back into buttonClicked.
    ToolManager::selectTool(tool);
    if (ToolBoxButton* button = getButton(tool, currentSet)) {
        // A shared button may be showing another tool of its group and has to switch to this one
        // before it is checked.
        if (auto* alternate = qobject_cast<AlternateToolButton*>(button))
            alternate->setActiveTool(tool);
        button->setChecked(true);
    }
}

void ToolBox::PrivateImpl::removeTool(boost::shared_ptr<AbstractTool> tool)
{
    // Looked up before the tool leaves the manager, as the button belongs to the current set's
    // entry for it.
    if (ToolBoxButton* button = getButton(tool, currentSet)) {
        // The button is cut off from the mapper before it is deleted, so no click can be routed
        // from it any more.
        mapper->removeMappings(button);
        QObject::disconnect(button, nullptr, mapper, nullptr);
        // The group's other tools lose their entries with the shared button;
        // they stay managed, without a button.
        auto& tools = sets[currentSet].tools;
        for (auto it = tools.begin(); it != tools.end();) {
            if (it->second.button == button)
                it = tools.erase(it);
            else
                ++it;
        }
        delete button;
    }
    ToolManager::removeTool(tool);
}

ToolBoxButton* ToolBox::PrivateImpl::getButton(boost::shared_ptr<AbstractTool> const& tool, int setIndex) const
{
    // An invalid index means the current set here too, as in addTool. The result is null for an
    // empty tool or one without an entry in that set.
    const int index = validSet(setIndex) ? setIndex : currentSet;
    if (!tool || !validSet(index))
        return nullptr;
    const auto& tools = sets[index].tools;
    const auto found = tools.find(tool);
    return found == tools.end() ? nullptr : found->second.button;
}

// ------------------------------------------------------------------------ sets

void ToolBox::PrivateImpl::clickFirstButton(ToolSet const& set)
{
    if (set.tools.empty() || !set.container)
        return;
    // The button is taken from the container's children, because the map's order does not follow
    // the creation of the buttons.
    const QList<QAbstractButton*> buttons = set.container->findChildren<QAbstractButton*>();
    if (!buttons.isEmpty())
        buttons.first()->click();
}

void ToolBox::PrivateImpl::selectSet(int index, bool selectFirst)
{
    // Asking for the set already shown changes neither the container nor the selected tool.
    if (index == currentSet)
        return;
    if (validSet(currentSet) && sets[currentSet].container)
        sets[currentSet].container->hide();
    currentSet = index;
    // An index outside the list, such as -1 for no matching set, leaves the box without a visible
    // set.
    if (!validSet(index)) {
        currentSet = -1;
        return;
    }
    ToolSet const& set = sets[index];
    if (set.container)
        set.container->show();
    // The active tool is kept when the new set has a button for it; only otherwise does the first
    // button get clicked, which changes the tool.
    if (!selectFirst) {
        const boost::shared_ptr<AbstractTool> selected = activeTool(true);
        if (ToolBoxButton* button = getButton(selected, index)) {
            if (auto* alternate = qobject_cast<AlternateToolButton*>(button))
                alternate->setActiveTool(selected);
            button->setChecked(true);
            return;
        }
    }
    // A real click is used so that the selection runs through the mapper and buttonClicked, as
    // when the user clicks.
    clickFirstButton(set);
}

void ToolBox::PrivateImpl::selectSet(ViewFilter const& filter, bool graded)
{
    const unsigned int mode = static_cast<unsigned int>(filter.getViewMode(graded));
    int index = -1;
    for (int i = 0; i < sets.size(); ++i) {
        // The first set whose mask holds all bits of the mode wins: for mode 2 and sets with masks
        // 1, 6 and 7, the result is index 1.
        if ((sets[i].mode & mode) == mode) {
            index = i;
            break;
        }
    }
    // With no match the index is still -1, which hides the current set and ends the work below.
    selectSet(index, false);
    if (!validSet(currentSet))
        return;
    ToolSet const& set = sets[currentSet];
    bool checkedDisabled = false;
    for (auto const& entry : set.tools) {
        if (!entry.second.button)
            continue;
        const bool enabled = (entry.second.mode & mode) == mode;
        // Disabling a button does not uncheck it, so the case is remembered and another tool is
        // chosen after the loop.
        if (!enabled && entry.second.button->isChecked())
            checkedDisabled = true;
        entry.second.button->setEnabled(enabled);
    }
    if (checkedDisabled)
        clickFirstButton(set);
}

// ------------------------------------------------------------------------- box

ToolBox::ToolBox(QWidget* parent) : QWidget(parent)
{
    RuntimeConfig config = KivApplication::instance()->runtimeConfig();
    init(config);
}

ToolBox::ToolBox(QByteArray const& configuration, QWidget* parent) : QWidget(parent)
{
    RuntimeConfig config(configuration);
    init(config);
}

void ToolBox::init(RuntimeConfig& config)
{
    setWindowTitle(tr("Tool Box"));
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    // The layout must be in place before load, which creates containers and grids only when the
    // box has one.
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the window at the size its layout asks for, so it follows the set being shown and
    // cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    d = new PrivateImpl(this);
    // Connected before selectSet below, whose click on the first button has to reach buttonClicked
    // to select the first tool.
    connect(d->mapper, &QSignalMapper::mappedObject, this,
            [this](QObject* object) { buttonClicked(qobject_cast<QWidget*>(object)); });
    d->load(config);
    // When the configuration has no set, index 0 is not valid and the current set stays -1.
    d->selectSet(0, true);
}

ToolBox::~ToolBox()
{
    QSettings().setValue(QStringLiteral("panels/ToolBox/Toolbox pos"), pos());
}

ToolManager* ToolBox::toolManager()
{
    return d;
}

QAbstractButton* ToolBox::getButton(std::string const& id) const
{
    // Only the current set is searched, so a tool that has buttons only in other sets gives null.
    return d->getButton(d->getTool(id), d->currentSet);
}

void ToolBox::setViewMode(DocumentScene const& scene)
{
    bool graded = false;
    scene.getGradingStatus(&graded, nullptr, nullptr, nullptr);
    // A scene without a filter has no view mode to choose a set by.
    if (ViewFilter* filter = scene.filter())
        d->selectSet(*filter, graded);
}

void ToolBox::setToggleViewAction(QAction* action)
{
    // The previous action is released first, otherwise it would go on showing and hiding the box.
    if (toggleViewAction)
        disconnect(toggleViewAction, nullptr, this, nullptr);
    toggleViewAction = action;
    if (action)
        connect(action, &QAction::triggered, this, &QWidget::setVisible);
}

void ToolBox::closeEvent(QCloseEvent* event)
{
    // Closing the window does not go through the action, so its check mark is cleared here.
    // setChecked emits no triggered signal and therefore does not call setVisible back.
    if (toggleViewAction)
        toggleViewAction->setChecked(false);
    QWidget::closeEvent(event);
}

void ToolBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Setting a new title raises a change event of its own and enters this method again; the
    // second time the title is equal and Qt does nothing.
    setWindowTitle(tr("Tool Box"));
    // The type is tested before d is touched, because the title set in init already raises a
    // change event while d is not yet created.
    if (event->type() == QEvent::LanguageChange && d->currentSet >= 0) {
        for (auto const& entry : d->sets[d->currentSet].tools) {
            if (entry.second.button)
                entry.second.button->setToolTip(entry.first->text());
        }
    }
}

void ToolBox::buttonClicked(QWidget* button)
{
    // For a shared button, tool gives the one it currently shows, so the mapper needs no knowledge
    // of groups.
    if (auto* toolButton = qobject_cast<ToolBoxButton*>(button))
        d->selectTool(toolButton->tool());
}

// ---------------------------------------------------------------------- buttons

ToolBoxButton::ToolBoxButton(QWidget* parent, boost::shared_ptr<AbstractTool> tool)
    : QToolButton(parent), mTool(tool)
{
    // A tool that is not checkable acts as a plain push button, and the setChecked calls on it
    // have no effect.
    setCheckable(tool->isCheckable());
    setAutoRaise(true);
    // Clicking a tool leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // buttonIcon fills in the size that belongs to the icon, and the button takes it over as its
    // icon size.
    QSize size;
    const QIcon icon = Private::buttonIcon(tool->iconPath(), &size);
    setIconSize(size);
    setIcon(icon);
    setToolTip(tool->text());
}

boost::shared_ptr<AbstractTool> ToolBoxButton::tool() const
{
    return mTool;
}

void ToolBoxButton::mousePressEvent(QMouseEvent* event)
{
    // The tool is selected on the press; the release clicks once more.
    setChecked(true);
    // Emitted by hand, since QAbstractButton reports a click only on the release. The button is
    // checked before, so the receivers already see its new state.
    Q_EMIT clicked(true);
    QToolButton::mousePressEvent(event);
}

namespace {

// Closing the popup lets the owning button come back up.
class ExtraToolPopup : public QFrame
{
public:
    ExtraToolPopup(AlternateToolButton* owner) : QFrame(owner), owner(owner) {}

protected:
    void hideEvent(QHideEvent* event) override
    {
        owner->setDown(false);
        QFrame::hideEvent(event);
    }

private:
    AlternateToolButton* owner;
};

} // namespace

// The list must not be empty: its first tool is handed to the base class and becomes the one
// shown.
AlternateToolButton::AlternateToolButton(QWidget* parent, std::vector<boost::shared_ptr<AbstractTool>> const& tools,
                                         bool checkable)
    : ToolBoxButton(parent, tools.front()),
      mMark(QStringLiteral(":/images/tool_extension.png")),
      mHoldTimer(new QTimer(this)),
      mPopup(nullptr),
      mMapper(new QSignalMapper),
      mCheckable(checkable)
{
    mHoldTimer->setSingleShot(true);
    connect(mHoldTimer, &QTimer::timeout, this, &AlternateToolButton::pressedAndHold);
    connect(mMapper.get(), &QSignalMapper::mappedObject, this,
            [this](QObject* object) { buttonPressed(qobject_cast<QWidget*>(object)); });
    // The popup is a child of this button and is deleted with it.
    auto* popup = new ExtraToolPopup(this);
    mPopup = popup;
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    popup->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* layout = new QHBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        auto* button = new ToolBoxButton(popup, tools[i]);
        // When the popup's buttons are not checkable, the shown tool is marked only by this button
        // itself; otherwise the first one starts checked to match it.
        if (!checkable)
            button->setCheckable(false);
        else if (i == 0)
            button->setChecked(true);
        appendPopupButton(button);
    }
    // Hides the popup button of the first tool, as this button already shows it.
    adjustPopupState();
    mPopup->adjustSize();
}

// The mapper goes before the popup's buttons that it still maps.
AlternateToolButton::~AlternateToolButton() = default;

void AlternateToolButton::appendPopupButton(ToolBoxButton* button)
{
    button->setAutoExclusive(true);
    // Uses pressed and not clicked, so a choice in the popup takes effect at once, without waiting
    // for the release.
    connect(button, &QAbstractButton::pressed, mMapper.get(), qOverload<>(&QSignalMapper::map));
    mMapper->setMapping(button, static_cast<QWidget*>(button));
    mPopup->layout()->addWidget(button);
}

void AlternateToolButton::addButton(boost::shared_ptr<AbstractTool> tool)
{
    auto* button = new ToolBoxButton(mPopup, tool);
    // Overrides what the constructor took from the tool, so a later button behaves like those made
    // with the popup.
    button->setCheckable(mCheckable);
    appendPopupButton(button);
    adjustPopupState();
    mPopup->adjustSize();
}

void AlternateToolButton::takeLook(ToolBoxButton* button)
{
    // The button keeps its size whatever the size of the new icon.
    setMaximumSize(width(), height());
    // Icon and tool tip are copied from the popup button, which has already loaded them for its
    // tool.
    setIcon(button->icon());
    setToolTip(button->toolTip());
}

// Shows the given tool on the button without selecting it or emitting a signal. A tool that is not
// in the popup leaves look and tool unchanged.
void AlternateToolButton::setActiveTool(boost::shared_ptr<AbstractTool> tool)
{
    for (ToolBoxButton* button : mPopup->findChildren<ToolBoxButton*>()) {
        if (button->tool() == tool) {
            takeLook(button);
            mTool = tool;
            break;
        }
    }
    adjustPopupState();
}

void AlternateToolButton::adjustPopupState()
{
    // The popup holds a button for each tool of the group and hides the one shown outside: with A,
    // B and C and B active, it offers A and C.
    for (ToolBoxButton* button : mPopup->findChildren<ToolBoxButton*>())
        button->setVisible(button->tool() != mTool);
}

void AlternateToolButton::mousePressEvent(QMouseEvent* event)
{
    // Other buttons must neither select the tool nor start the timer; the right one opens the
    // popup on its release.
    if (event->button() != Qt::LeftButton)
        return;
    setChecked(true);
    Q_EMIT clicked(true);
    // Goes past ToolBoxButton's handler, which would emit clicked a second time for the same
    // press.
    QToolButton::mousePressEvent(event);
    // A press held for a tenth of a second opens the popup of the other tools.
    mHoldTimer->start(100);
}

void AlternateToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A release within the 100 milliseconds stops the timer, so a short click selects the tool
        // without opening the popup.
        mHoldTimer->stop();
        QToolButton::mouseReleaseEvent(event);
    } else if (event->button() == Qt::RightButton) {
        mPopup->move(event->globalPosition().toPoint());
        mPopup->show();
    }
}

void AlternateToolButton::leaveEvent(QEvent* event)
{
    // Moving off the button while it is pressed also gives up the wait for the popup.
    mHoldTimer->stop();
    QToolButton::leaveEvent(event);
}

void AlternateToolButton::pressedAndHold()
{
    // A button of the left column opens its popup to the left.
    QPoint corner;
    // x is relative to the parent. For a button at screen position 500 and a popup 60 wide, the
    // popup starts at 440 and ends at the button's left edge; in the other case, with a button 25
    // wide, it starts at 525.
    if (x() < 10)
        corner = mapToGlobal(QPoint(0, 0)) - QPoint(mPopup->width(), 0);
    else
        corner = mapToGlobal(QPoint(width(), 0));
    mPopup->move(corner);
    mPopup->show();
}

void AlternateToolButton::buttonPressed(QWidget* widget)
{
    // Hiding the popup also brings this button back up, through the popup's hideEvent.
    mPopup->hide();
    if (auto* button = qobject_cast<ToolBoxButton*>(widget)) {
        if (mCheckable)
            button->setChecked(true);
        takeLook(button);
        setChecked(true);
        // The tool has to be set before click, because the receiver asks this button for its tool
        // and would otherwise select the previous one.
        mTool = button->tool();
        click();
    }
    // Runs last, when the new tool is known, so that its popup button disappears and the former
    // one is offered again.
    adjustPopupState();
}

void AlternateToolButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    if (!event->isAccepted())
        return;
    // The side is decided at the first paint, when the layout has placed the button and x is
    // meaningful. The value then stays nonzero, so the mark is mirrored at most once.
    if (mMarkSide == 0) {
        if (x() < 10) {
            mMark = QPixmap::fromImage(mMark.toImage().mirrored(true, false));
            mMarkSide = -1;
        } else {
            mMarkSide = 1;
        }
    }
    QPainter painter(this);
    // The mark sits in the bottom corner on the side where the popup opens: with a button 30 wide
    // and a mark 6 wide, at 24 on the right or 0 on the left.
    const int left = mMarkSide < 0 ? 0 : width() - mMark.width();
    painter.drawPixmap(left, height() - mMark.height(), mMark);
}

} // namespace KivSystem
