#pragma once

// The graphics view of a document: scene Y upwards in centimetres, zoom with
// limits, rulers, a short-lived instant information, view preferences shared by
// every view, and mouse and wheel events handed to the active tool.

#include "KivCore/geometry/Rectangle.h"
#include "KivCore/view/DocumentScene.h"

#include <QGraphicsView>
#include <QPointer>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <utility>
#include <vector>

class QTimer;

namespace KivSystem {

class AbstractTool;
class DocRuler;
class Document;
class KeypadManager;
class Point2D;
class Selection;
class ToolManager;
class ViewFilter;

class DocumentView : public QGraphicsView
{
    Q_OBJECT

public:
    // Throws when the host has registered no scene implementation, or when the
    // application has no tool manager.
    explicit DocumentView(QWidget* parent = nullptr);
    ~DocumentView() override;

    // Shows the scene and shares it with whoever else holds it.
    void setScene(boost::shared_ptr<DocumentScene> scene);
    // Not owned by the caller; null only after setScene with no scene.
    DocumentScene* scene() const;
    boost::shared_ptr<Document> document() const;
    ViewFilter* filter() const;
    // False without a scene.
    bool hasSelection() const;
    // What lies within the snap zone of a view pixel.
    boost::shared_ptr<Selection> pick(QPoint const& pixel) const;
    // The polygon in scene coordinates.
    boost::shared_ptr<Selection> pick(QPolygonF const& polygon) const;

    // For the host's scene and items; the view draws the same either way.
    bool decorationEnabled() const { return mDecorationEnabled; }
    void setDecorationEnabled(bool enabled);

    // The on-screen size of one scene unit, in screen centimetres.
    virtual double zoomLevel() const;
    // Pixels per scene unit, horizontally and vertically.
    std::pair<double, double> getScale() const;
    // Zoom by factors within the level limits [0.005, 20]; only sx is tested.
    void scale(double sx, double sy);
    // Keeps the scene point under the anchor pixel in place.
    void scale(double sx, double sy, QPoint const& anchor);
    void ensurePiecesVisible();
    // Zooms to everything asked for since the last zoomSelection.
    void ensureSelectedPiecesVisible(Rectangle const& rect);
    using QGraphicsView::centerOn;
    virtual void centerOn(Point2D const& point);

    // The view does not own its rulers.
    void addRuler(DocRuler* ruler);
    void postMouseEventToRulers(QMouseEvent* event);

    // A text 10 pixels right of and below the point, and the snap mark on the
    // point; both go one second after the last call.
    void showInstantInfo(Point2D const& point, QString const& text, bool showMark);
    void hideInstantInfo();

    // Follows the tool manager of the application's main window; none is no
    // active tool.
    void updateToolManager();

    // Applies the antialiasing preference and redraws scene and rulers.
    void refreshAll();

    // --- preferences shared by every view, kept in the settings
    static int snapZoneSize();
    // Sizes below 1 become 1.
    static void setSnapZoneSize(int pixels);
    static double roundAngleStep();
    // Steps below 1.0 become 1.0.
    static void setRoundAngleStep(double step);
    static bool snapToGrid();
    static void setSnapToGrid(bool snap);
    static double gridSize();
    static void setGridSize(double size);
    static bool antialiasing();
    static void setAntialiasing(bool antialiasing);
    static bool showAttribute();
    static void setShowAttribute(bool show);
    static void reloadPreferences();
    // The nearest multiple of the rounding step, halves to the even multiple.
    static double roundAngle(double angle);
    // By kind of snapped point; translated, reloaded on a language change.
    static std::vector<QString> const& snapInfoTexts();

    // Test access to the overlay items and the instant-information timer.
    QGraphicsRectItem* snapMark() const;
    QGraphicsSimpleTextItem* infoText() const;
    QTimer* infoTimer() const { return mTimer; }
    Rectangle selectionRect() const { return mSelectionRect; }

Q_SIGNALS:
    void zoomChanged(double level);
    void stateChanged(KivSystem::DocumentStateChange state);
    void scaleSignals(qreal sx, qreal sy);
    void decorationStateChanged(bool enabled);

public Q_SLOTS:
    void updateSceneRect(QRectF const& rect);
    void updateCursor();
    void updateCursor(KivSystem::AbstractTool const& tool);
    void updateRules(bool invalidate);
    void zoomGlobal();
    void zoomSelection();
    void zoomIn();
    void zoomOut();
    virtual void zoomContent(KivSystem::Rectangle const& rect);
    virtual void setZoomLevel(double level);
    // No limits and no scaleSignals, so that views can follow one another.
    void scaleSlot(qreal sx, qreal sy);
    void toolmanagerChanged(KivSystem::ToolManager* manager);
    void keypadManagerChanged(KivSystem::KeypadManager* manager);

private Q_SLOTS:
    void onTimeout();
    void toolManagerDestroyed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Runs only with the IndirectPainting optimisation, which the view sets.
    void drawItems(QPainter* painter, int count, QGraphicsItem* items[],
                   QStyleOptionGraphicsItem const options[]) override;

private:
    class RectItem;
    class TextInfoItem;

    void limitScale(double& sx, double& sy) const;
    std::vector<DocRuler*> liveRulers() const;
    void zoomWithMargin(Rectangle const& rect);
    void showGradingStatus();
    boost::shared_ptr<AbstractTool> activeTool() const;
    // Runs a tool's handler; a failure deactivates the tool and is shown.
    template <class Call>
    void runTool(AbstractTool& tool, Call call);

    // A ruler deleted before the view drops out by itself.
    std::vector<QPointer<DocRuler>> mRulers;
    boost::shared_ptr<DocumentScene> mScene;
    RectItem* mSnapMark = nullptr;
    TextInfoItem* mInfoText = nullptr;
    QTimer* mTimer = nullptr;
    ToolManager* mToolManager = nullptr;
    bool mDecorationEnabled = true;
    Rectangle mSelectionRect;
};

} // namespace KivSystem
