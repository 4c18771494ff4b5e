#pragma once

// The tool box: a small tool window with the tools of an editor as a grid of
// icon buttons. Each "toolbox" element of the run-time configuration is one set
// of buttons; the view mode of the document being edited picks the set shown.
// Tools of one group share an alternate button that opens a popup with the
// others when held.

#include <QFrame>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include <boost/scoped_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

class QAbstractButton;
class QAction;
class QByteArray;
class QSignalMapper;
class QTimer;

namespace KivSystem {

class AbstractTool;
class DocumentScene;
class RuntimeConfig;
class ToolManager;

class ToolBox : public QWidget
{
    Q_OBJECT

public:
    // Reads the application's run-time configuration.
    explicit ToolBox(QWidget* parent = nullptr);
    ToolBox(QByteArray const& configuration, QWidget* parent = nullptr);
    // Stores the position under "panels/ToolBox/Toolbox pos".
    ~ToolBox() override;

    ToolManager* toolManager();
    // The button, in the set shown, of the tool with this id; null when none.
    QAbstractButton* getButton(std::string const& id) const;
    // Shows the set of the scene's view mode.
    void setViewMode(DocumentScene const& scene);
    // The box follows the action; the action is not aligned with the box here.
    void setToggleViewAction(QAction* action);

    class PrivateImpl;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private Q_SLOTS:
    void buttonClicked(QWidget* button);

private:
    void init(RuntimeConfig& config);

    PrivateImpl* d;
    QAction* toggleViewAction = nullptr;
};

// A button of the tool box; selects its tool on the press already.
class ToolBoxButton : public QToolButton
{
    Q_OBJECT

public:
    ToolBoxButton(QWidget* parent, boost::shared_ptr<AbstractTool> tool);

    virtual boost::shared_ptr<AbstractTool> tool() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

    boost::shared_ptr<AbstractTool> mTool;
};

// The button of a group of tools: shows the group's current tool, and its popup
// with the group's other tools when held for 100 ms or right-clicked.
class AlternateToolButton : public ToolBoxButton
{
    Q_OBJECT

public:
    AlternateToolButton(QWidget* parent, std::vector<boost::shared_ptr<AbstractTool>> const& tools,
                        bool checkable);
    ~AlternateToolButton() override;

    virtual void addButton(boost::shared_ptr<AbstractTool> tool);
    void setActiveTool(boost::shared_ptr<AbstractTool> tool);

    // The popup with the group's tools, and the timer that opens it.
    QWidget* popup() const { return mPopup; }
    QTimer* holdTimer() const { return mHoldTimer; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private Q_SLOTS:
    void pressedAndHold();
    void buttonPressed(QWidget* widget);

private:
    void adjustPopupState();
    void appendPopupButton(ToolBoxButton* button);
    void takeLook(ToolBoxButton* button);

    QPixmap mMark;
    QTimer* mHoldTimer;
    QWidget* mPopup;
    boost::scoped_ptr<QSignalMapper> mMapper;
    bool mCheckable;
    // 0 not decided yet, -1 the mark sits on the left, 1 on the right.
    int mMarkSide = 0;
};

} // namespace KivSystem
