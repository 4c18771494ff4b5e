#pragma once

// The graphics scene of one open document. The framework defines the abstract
// scene; the hosting program registers the factory of its own, and every
// document view asks that factory for its scene. Scenes measure in centimetres
// with Y pointing up.

#include <QColor>
#include <QGraphicsScene>
#include <QList>
#include <QMetaType>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

class QPolygonF;

namespace KivSystem {

class Document;
class Piece;
class Point2D;
class Rectangle;
class Selection;
class ViewFilter;

// What changed in a document, as carried by the stateChanged signals of the
// scene, the view and the document window.
enum DocumentStateChange {
    SelectionChanged = 0,
    ContentChanged = 1,
    ModifiedChanged = 3
};

class DocumentScene : public QGraphicsScene
{
    Q_OBJECT

public:
    // Overlay items (snap marks, information texts, point numbers) stay above
    // the document at this z value.
    static constexpr double kTopMostZValue = 10.0;

    // Makes the host's scene for a scene rectangle and a parent.
    typedef boost::function<boost::shared_ptr<DocumentScene>(QRectF const&, QObject*)> Implementation;

    DocumentScene(double x, double y, double width, double height, QObject* parent = nullptr);
    DocumentScene(QRectF const& sceneRect, QObject* parent = nullptr);
    explicit DocumentScene(QObject* parent = nullptr);
    ~DocumentScene() override;

    // Replaces the registered factory; an empty function removes it.
    static void registerImplementation(Implementation const& implementation);
    // Throws FatalError when no factory is registered; whatever the factory
    // throws passes through.
    static boost::shared_ptr<DocumentScene> create(QRectF const& sceneRect, QObject* parent);
    // The scene rectangle (0, 0, 200, 200).
    static boost::shared_ptr<DocumentScene> create(QObject* parent);

    virtual boost::shared_ptr<Document> document() const = 0;
    // Not owned by the caller.
    virtual ViewFilter* filter() const = 0;
    virtual bool purgeSelection(bool first, bool second) const;
    virtual bool hasSelection() const = 0;
    // Invalid when the scene shows nothing.
    virtual Rectangle contentRect() const = 0;
    // Invalid when nothing is selected.
    virtual Rectangle selectionRect() const = 0;
    // What lies within the tolerance, in scene units, of the point.
    virtual boost::shared_ptr<Selection> pick(Point2D const& point, double tolerance) const = 0;
    virtual boost::shared_ptr<Selection> pick(QPolygonF const& polygon, double tolerance) const;
    // What lies inside the polygon.
    virtual boost::shared_ptr<Selection> pick(QPolygonF const& polygon) const = 0;
    virtual void showPiece(boost::shared_ptr<Piece> piece, bool show);
    virtual void addPiece(boost::shared_ptr<Piece> piece);
    virtual void removePiece(boost::shared_ptr<Piece> piece);
    // Each out-parameter may be null; only the others are written.
    virtual void getGradingStatus(bool* graded, int* sizes, int* medium, bool* locked) const;
    virtual QList<boost::shared_ptr<Piece>> visiblePieces() const;
    virtual QGraphicsItem* itemForPiece(boost::shared_ptr<Piece> piece) const;

    // Tells the views that the selection changed.
    void emitSelectionChanged();

    // View preferences shared by every scene, kept in the settings.
    static QColor selectionColor();
    static void setSelectionColor(QColor const& color);
    // In pixels.
    static int contourWidth();
    // Widths below 1 become 1.
    static void setContourWidth(int width);
    static void reloadPreferences();

Q_SIGNALS:
    void stateChanged(KivSystem::DocumentStateChange state);

public Q_SLOTS:
    virtual void selectAll() = 0;
    virtual void unselectAll() = 0;

private Q_SLOTS:
    void onSelectionChanged();

protected:
    // Paints nothing: the host draws the document.
    void drawBackground(QPainter* painter, QRectF const& rect) override;
};

} // namespace KivSystem

Q_DECLARE_METATYPE(KivSystem::DocumentStateChange)
