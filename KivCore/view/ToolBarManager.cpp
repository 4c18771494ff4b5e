/*
 * Builds the tool bars from the configuration and keeps three things in step: the checked action,
 * the selected tool and the visible bars. An action carries the id of its tool as data, and that
 * id is the link in both directions. A click goes from the action group to onToolSelected and on
 * to the base tool manager, while a selection made in code goes through PrivateData::selectTool,
 * which checks the action first. The bars are filled once, during init, and updateVisibility then
 * picks the bars for the scene's view mode and the user's wishes.
 */
#include "KivCore/view/ToolBarManager.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Logger.h"
#include "KivCore/plugins/RuntimeConfig.h"
#include "KivCore/view/BarSupport_p.h"
#include "KivCore/view/ButtonConfig_p.h"
#include "KivCore/view/DocumentScene.h"
#include "KivCore/view/ToolManager.h"
#include "KivCore/view/ViewFilter.h"

#include <QDomDocument>
#include <QMap>

namespace KivSystem {

// The tool manager of the bars. It has no QObject parent: the manager owns it.
class ToolBarManager::PrivateData : public ToolManager
{
public:
    using ToolBarInfo = Private::BarInfo;

    // The group is a child of the ToolBarManager, which deletes it as a QObject child after this
    // object is already gone.
    explicit PrivateData(ToolBarManager* manager) : actionGroup(new QActionGroup(manager)) {}

    void load(RuntimeConfig& config, QMainWindow* window);
    QAction* findAction(std::string const& id) const { return Private::findAction(actionGroup, id); }

    // Tools added later get no action: the bars are built once.
    void addTool(boost::shared_ptr<AbstractTool> tool) override
    {
        if (!tool->iconPath().isEmpty())
            DefaultLogger(3) << "Add new tool to tool bar is not supported yet";
        ToolManager::addTool(tool);
    }

    // Checks the tool's action, then selects the tool the action names; a tool
    // without an action stays unselected.
    void selectTool(boost::shared_ptr<AbstractTool> tool) override
    {
        QAction* action = tool ? findAction(tool->id()) : nullptr;
        if (!action)
            return;
        // setChecked does not emit triggered, so onToolSelected is not reached from here and the
        // tool has to be selected explicitly below.
        action->setChecked(true);
        if (boost::shared_ptr<AbstractTool> named = getTool(action->data().toByteArray().toStdString()))
            ToolManager::selectTool(named);
    }

    // The tool's action stays in the bars.
    void removeTool(boost::shared_ptr<AbstractTool> tool) override
    {
        DefaultLogger(3) << "Remove tool is not supported yet";
        ToolManager::removeTool(tool);
    }

    void updateToolBarVisibility(ViewFilter const& filter, bool graded)
    {
        // A bar fits when its mask holds all bits of the view mode: a mask of 6 fits mode 2, as 6
        // & 2 is 2, but not mode 1, as 6 & 1 is 0.
        const unsigned int mode = static_cast<unsigned int>(filter.getViewMode(graded));
        for (ToolBarInfo const& info : toolBarInfos)
            Private::showBar(info, (info.mode & mode) == mode);
    }

    QList<ToolBarInfo> toolBarInfos;
    QActionGroup* actionGroup;
};

void ToolBarManager::PrivateData::load(RuntimeConfig& config, QMainWindow* window)
{
    const auto addItem = [this, &config](QToolBar* bar, QDomElement const& item) {
        const std::string id = item.attribute(QStringLiteral("id")).toLatin1().toStdString();
        if (id.empty())
            return;
        // Tools already managed are reused, so a factory is asked only the first time an id is
        // met.
        boost::shared_ptr<AbstractTool> tool = getTool(id);
        if (!tool) {
            if (ToolFactory* factory = Private::moduleFactory<ToolFactory>(config, item))
                tool = factory->create(id);
            // The base method is called directly, because the override would log that adding tools
            // to the bars is not supported.
            if (tool)
                ToolManager::addTool(tool);
        }
        if (!tool)
            return;
        // A tool listed in several bars is one action.
        if (QAction* shared = findAction(id)) {
            bar->addAction(shared);
            return;
        }
        const QIcon icon = Private::buttonIcon(tool->iconPath());
        // A tool without a usable icon stays managed but gets no action, and selectTool then
        // ignores it.
        if (icon.isNull())
            return;
        auto* action = new QAction(icon, tool->text(), actionGroup);
        action->setToolTip(tool->text());
        // selectTool and onToolSelected read the id back from here to find the tool of an action.
        action->setData(QByteArray::fromStdString(id));
        action->setCheckable(true);
        bar->addAction(action);
    };
    toolBarInfos = Private::buildBars(config.content()->documentElement(), QStringLiteral("toolbar"),
                                      QStringLiteral("tool"), QString(), 0xFFFFFFFF, window, addItem);
}

// ---------------------------------------------------------------------- manager

ToolBarManager::ToolBarManager(QMainWindow* window) : QObject(window)
{
    init(nullptr, window);
}

ToolBarManager::ToolBarManager(QByteArray const& configuration, QMainWindow* window) : QObject(window)
{
    init(&configuration, window);
}

void ToolBarManager::init(QByteArray const* configuration, QMainWindow* window)
{
    // Must come before everything below, since loading, the wishes and the connections all work on
    // the bars and the group kept in it.
    d.reset(new PrivateData(this));
    {
        RuntimeConfig config = configuration ? RuntimeConfig(*configuration) : KivApplication::instance()->runtimeConfig();
        d->load(config, window);
    }
    Private::readWishes(d->toolBarInfos, QStringLiteral("panels/toolbars"));
    for (auto const& info : d->toolBarInfos) {
        // triggered comes only from a real activation of the action; a bar hidden or shown by
        // updateVisibility merely changes the check state and so is not taken for a wish of the
        // user.
        connect(info.toolBar->toggleViewAction(), &QAction::triggered, this,
                &ToolBarManager::onToolBarVisibilityChanged);
    }
    connect(d->actionGroup, &QActionGroup::triggered, this, &ToolBarManager::onToolSelected);
    // The tool with this id is the starting selection; it takes effect only when the configuration
    // gave it an action.
    if (boost::shared_ptr<AbstractTool> select = d->getTool("select"))
        d->selectTool(select);
}

ToolBarManager::~ToolBarManager()
{
    // The bar list lives in d, which is destroyed only after this body, so it can still be read
    // here.
    Private::storeWishesAndDeleteBars(d->toolBarInfos, QStringLiteral("panels/toolbars"));
}

ToolManager* ToolBarManager::toolManager()
{
    return d.get();
}

QList<QToolBar*> ToolBarManager::toolBars() const
{
    return Private::barsOf(d->toolBarInfos);
}

QList<QAction*> ToolBarManager::toggleViewActions() const
{
    // The keys are the untranslated titles of the configuration. The translations are looked up at
    // each call and so follow the language in use at that time.
    QMap<QString, QString> titles;
    titles.insert(QStringLiteral("Selection"), tr("Selection"));
    titles.insert(QStringLiteral("Drawing"), tr("Drawing"));
    titles.insert(QStringLiteral("Point"), tr("Point"));
    titles.insert(QStringLiteral("Segment"), tr("Segment"));
    titles.insert(QStringLiteral("Characteristics"), tr("Characteristics"));
    titles.insert(QStringLiteral("Grading"), tr("Grading"));
    titles.insert(QStringLiteral("Base"), tr("Base"));
    titles.insert(QStringLiteral("Frame"), tr("Frame"));
    titles.insert(QStringLiteral("Cut View"), tr("Cut View"));
    titles.insert(QStringLiteral("Parvex View"), tr("Parvex View"));
    titles.insert(QStringLiteral("Tool View"), tr("Tool View"));
    titles.insert(QStringLiteral("Link Piece"), tr("Link Piece"));
    titles.insert(QStringLiteral("Pattern Refreshment"), tr("Pattern Refreshment"));
    return Private::retitledToggleActions(d->toolBarInfos, titles);
}

QAbstractButton* ToolBarManager::getButton(std::string const& id) const
{
    return Private::findButton(d->toolBarInfos, id);
}

void ToolBarManager::updateVisibility(DocumentScene const* scene)
{
    if (!scene) {
        for (auto const& info : d->toolBarInfos)
            Private::showBar(info, false);
        return;
    }
    bool graded = false;
    scene->getGradingStatus(&graded, nullptr, nullptr, nullptr);
    // Without a filter there is no view mode, and the bars stay as they are.
    if (ViewFilter* filter = scene->filter())
        d->updateToolBarVisibility(*filter, graded);
    // A tool must stay chosen: when no action shown on screen is checked, the
    // first one is triggered.
    QAction* first = nullptr;
    // isVisible is false as long as the main window itself is hidden, so in that case no bar
    // counts and no tool is triggered.
    for (auto const& info : d->toolBarInfos) {
        if (!info.toolBar->isVisible())
            continue;
        for (QAction* action : info.toolBar->actions()) {
            if (!first)
                first = action;
            if (action->isChecked())
                return;
        }
    }
    // Triggering runs the same path as a click: the group unchecks an action left checked in a
    // hidden bar, and onToolSelected selects the tool.
    if (first)
        first->activate(QAction::Trigger);
}

void ToolBarManager::enabledToolBar(DocumentScene const* scene, bool enabled)
{
    if (!scene)
        Private::setBarsEnabled(d->toolBarInfos, enabled);
}

void ToolBarManager::onToolBarVisibilityChanged(bool visible)
{
    // The sender is the toggle action of the bar concerned, which tells the bars apart in this
    // shared slot.
    Private::storeWish(d->toolBarInfos, sender(), visible);
}

void ToolBarManager::onToolSelected(QAction* action)
{
    // The base method is named on purpose: the click has already checked the action, so the
    // override's search and check are not needed.
    if (boost::shared_ptr<AbstractTool> tool = d->getTool(action->data().toByteArray().toStdString()))
        d->ToolManager::selectTool(tool);
}

} // namespace KivSystem
