#pragma once

// The marker's text measures beyond the shared ones: dimensions of a block of lines
// and places along a polyline. The font measures and the letter-size table
// (Laybook/support/TextMetrics.h) and the layout along a path
// (Laybook/pattern/text/PathLayout.h) are shared with the texts of pieces.

#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/text/PathLayout.h"
#include "Laybook/support/TextMetrics.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace KivSystem {

void getDimensions(QStringList const& lines, int& rows, int& columns);
void getDimensions(QString const& text, int& rows, int& columns);

double pathLength(QVector<Point2D> const& points);
void positionAt(QVector<Point2D> const& points, double s, Point2D& position, Point2D& direction, int& index,
                double& remainder);

} // namespace KivSystem
