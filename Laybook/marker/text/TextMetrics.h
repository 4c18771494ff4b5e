#pragma once

// Courier metrics in centimetres and the laying of text lines along a path. Font
// measures are device pixels divided by the screen's dots per centimetre.

#include "Laybook/marker/text/TextObject.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class Point2D;
class QPointF;

namespace KivSystem {

// One vertex of a path moved sideways.
struct MidLinePathPoint
{
    float x = 0.0f;
    float y = 0.0f;
    // For inner vertices the bisector of the two segments turned by +90 degrees.
    float normalX = 0.0f;
    float normalY = 0.0f;
    // Of the segment that ends here; (0, 1) at the first vertex.
    float segmentNormalX = 0.0f;
    float segmentNormalY = 1.0f;
    // Of the segment that ends here; (1, 0) at the first vertex.
    float directionX = 1.0f;
    float directionY = 0.0f;
    double distance = 0.0;
    double segmentLength = 0.0;
};

// The screen's dots per centimetre, computed once.
double resXDPCM();
double charWidth(QChar c, QString const& family, double size);
double textLineWidth(QString const& line, QString const& family, double size);
double textLineHeight(QString const& family, double size);
void getDimensions(QStringList const& lines, int& rows, int& columns);
void getDimensions(QString const& text, int& rows, int& columns);
// Old size codes to point sizes.
QMap<int, int> letterSizeMap();

double pathLength(QVector<Point2D> const& points);
void positionAt(QVector<Point2D> const& points, double s, Point2D& position, Point2D& direction, int& index,
                double& remainder);
QList<MidLinePathPoint> createMidLinePath(QVector<Point2D> const& points, double offset);
void sampleMidLinePath(QList<MidLinePathPoint> const& path, double s, QPointF* position, double* angle);
QVector<CDbTextObject::Character> breakPathTextLine(QString const& line, int size, QFlags<Qt::AlignmentFlag> alignment,
                                                    QList<MidLinePathPoint> const& path);
QVector<CDbTextObject::Character> breakPathTexts(QString const& text, int size, QFlags<Qt::AlignmentFlag> alignment,
                                                 QVector<Point2D> points);

} // namespace KivSystem
