#pragma once

// Text laid along a path, for the texts of pieces and of markers alike: each line
// of a text runs along a copy of the path moved sideways (its mid-line path), and
// each character gets its own anchor and angle on it. Lengths are centimetres of
// the text measures (Laybook/support/TextMetrics.h); the moved paths are kept in
// single precision, lengths and anchors in double.

#include "KivCore/geometry/Point2D.h"

#include <QChar>
#include <QFlags>
#include <QList>
#include <QString>
#include <QVector>
#include <QtCore/qnamespace.h>

#include <memory>
#include <utility>

class QPointF;
class t_Objet_KIV;
class t_Point_KIV;

namespace KivSystem {

// One laid-out character: where it starts on its line's path (y up) and its angle
// in degrees, counter-clockwise.
struct TextCharacter
{
    QChar character;
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
};

// The path of a text: empty, or a point followed by any number of a point or a curve
// then a point, each curve's ends being the point objects around it. The text owns
// its objects.
//
// Replaces path by copies of objects that keep their identifiers; a curve entered by
// its second end is turned to run along the path. The old objects are destroyed in
// every case. FatalError "Unexpected Data", translated in context, for a null entry or
// one that is neither a point nor a curve; AssertionError for a curve first, last or
// not followed by a point. After a failure path holds the copies made before it.
void setTextPath(QList<t_Objet_KIV*>& path, QList<t_Objet_KIV*> const& objects, char const* context);
// The points to follow: each point, and each curve by its eight inner points (its
// ends are the points around it). Owned by the path. Fails as setTextPath does.
QList<t_Point_KIV*> textPathPoints(QList<t_Objet_KIV*> const& path, char const* context);
void destroyTextPath(QList<t_Objet_KIV*>& path);

// A path being read: owns its objects until they are handed over, and destroys them
// when reading stops before.
class TextPathBuilder
{
public:
    TextPathBuilder() = default;
    TextPathBuilder(TextPathBuilder const&) = delete;
    TextPathBuilder& operator=(TextPathBuilder const&) = delete;
    ~TextPathBuilder() { destroyTextPath(mObjects); }

    QList<t_Objet_KIV*> const& objects() const { return mObjects; }
    void append(std::unique_ptr<t_Objet_KIV> object) { mObjects.append(object.release()); }
    QList<t_Objet_KIV*> release() { return std::exchange(mObjects, {}); }

private:
    QList<t_Objet_KIV*> mObjects;
};

[[noreturn]] void throwUnexpectedPathData(char const* context);
// The base positions of the points, leaving out each one equal within 1e-12 to the
// last one kept: a repeated point would give the layout a segment without direction.
QVector<Point2D> distinctPathPositions(QList<t_Point_KIV*> const& points);

// The sum of the distances between consecutive points; 0 for fewer than two.
double pathLength(QVector<Point2D> const& points);
// The place at distance s along the polyline: position, unit direction there, the
// index of the point the remainder is measured to and the distance left to it.
// Beyond the end the last point, heading along the last segment, index count - 1 and
// remainder 0; a single point gives only its position, no point nothing.
void positionAt(QVector<Point2D> const& points, double s, Point2D& position, Point2D& direction, int& index,
                double& remainder);

// One vertex of a mid-line path.
struct MidLinePathPoint
{
    float x = 0.0f;
    float y = 0.0f;
    // The normal along which the vertex was moved: for inner vertices the bisector
    // of the two segments turned by +90 degrees.
    float normalX = 0.0f;
    float normalY = 0.0f;
    // Of the segment that ends here; (0, 1) at the first vertex.
    float segmentNormalX = 0.0f;
    float segmentNormalY = 1.0f;
    // Of the segment that ends here; (1, 0) at the first vertex.
    float directionX = 1.0f;
    float directionY = 0.0f;
    // Length of the mid-line path up to this vertex, and of the segment ending here.
    double distance = 0.0;
    double segmentLength = 0.0;
};

// The polyline moved by offset along its left normals (+90 degrees from the
// direction of travel), with mitred corners; empty for fewer than two points.
QList<MidLinePathPoint> createMidLinePath(QVector<Point2D> const& points, double offset);
// The point at distance s along the path, continued straight beyond either end, and
// the angle of a character standing there. Nothing is written for a path of fewer
// than two vertices.
void sampleMidLinePath(QList<MidLinePathPoint> const& path, double s, QPointF* position, double* angle);
// The characters of one line along its mid-line path, placed by the alignment.
QVector<TextCharacter> breakPathTextLine(QString const& line, int size, QFlags<Qt::AlignmentFlag> alignment,
                                         QList<MidLinePathPoint> const& path);
// Every line of a text ("\n" between lines) along the path, line by line.
QVector<TextCharacter> breakPathTexts(QString const& text, int size, QFlags<Qt::AlignmentFlag> alignment,
                                      QVector<Point2D> points);

} // namespace KivSystem
