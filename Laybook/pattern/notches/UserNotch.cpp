#include "Laybook/pattern/notches/UserNotch.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/KivInit.h"
#include "KivCore/geometry/Point2D.h"
#include "Laybook/pattern/notches/Notch.h"

#include <QDataStream>
#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QRect>

#include <cmath>

namespace KivSystem {

namespace {

// Below this a measure counts as absent in the preview.
constexpr double kPreviewZero = 1e-12;

// The preview's frame: the notch point at the origin, the contour along x, the
// notch pointing along d towards +y. The sides are d turned by exact quarter turns,
// so that a point on the contour has no rounding dust in its y.
struct PreviewFrame
{
    Point2D d{0.0, 1.0};
    Point2D right = d.rotated(-90.0);
    Point2D left = d.rotated(90.0);

    // The point at distance t along d, moved h to the right (h < 0: to the left).
    QPointF at(double t, double h) const
    {
        const Point2D p = d * t + (h >= 0.0 ? right : left) * std::fabs(h);
        return QPointF(p.x(), p.y());
    }
};

// The mouth and bottom of a V or U notch: right mouth, right bottom, left bottom,
// left mouth.
void drawNotchOutline(QPainter& painter, PreviewFrame const& frame, double depth, double halfMouth,
                      double halfBottom)
{
    const QPointF points[4] = {frame.at(0.0, halfMouth), frame.at(depth, halfBottom), frame.at(depth, -halfBottom),
                               frame.at(0.0, -halfMouth)};
    painter.drawPolyline(points, 4);
}

void drawContourPiece(QPainter& painter, PreviewFrame const& frame, double from, double to)
{
    painter.drawLine(QLineF(frame.at(0.0, from), frame.at(0.0, to)));
}

} // namespace

void UserNotch::convertTo(t_Notch& notch) const
{
    notch.Numero = 1;
    notch.Nom = name;
    notch.Profondeur = float(depth);
    notch.Largeur = float(width);
    notch.Largeur_Fond = float(bottomWidth);
    notch.Ecart = float(spacing);
    notch.Est_Double = isDouble;
    notch.Selon_Direction_Point = followsPointDirection;
}

UserNotch UserNotch::convertFrom(t_Notch const* notch)
{
    KIV_ASSERT(notch);
    UserNotch converted;
    converted.name = notch->Nom;
    converted.depth = notch->Profondeur;
    converted.width = notch->Largeur;
    converted.bottomWidth = notch->Largeur_Fond;
    converted.spacing = notch->Ecart;
    converted.isDouble = notch->Est_Double;
    converted.followsPointDirection = notch->Selon_Direction_Point;
    return converted;
}

void UserNotch::draw(QPainter& painter, QRect rect)
{
    const double D = depth;
    const double W = width;
    const double B = bottomWidth;
    const double S = spacing;
    const double halfRect = rect.width() / 2.0;
    if (std::fabs(D) <= kPreviewZero)
        return;

    const PreviewFrame frame;
    // Every branch below works between save and restore, so the caller gets its
    // transform back as it gave it.
    painter.save();
    if (std::fabs(W) <= kPreviewZero) {
        // A slit, or a T notch with its cross bar.
        if (!isDouble) {
            painter.drawLine(QLineF(frame.at(0.0, 0.0), frame.at(D, 0.0)));
            if (B != 0.0)
                painter.drawLine(QLineF(frame.at(D, B / 2.0), frame.at(D, -B / 2.0)));
        } else {
            // The pair is drawn at half size.
            for (double shift : {-S / 4.0, S / 4.0}) {
                painter.save();
                painter.translate(shift, 0.0);
                painter.drawLine(QLineF(frame.at(0.0, 0.0), frame.at(D / 2.0, 0.0)));
                if (std::fabs(B) > kPreviewZero)
                    painter.drawLine(QLineF(frame.at(D / 2.0, B / 4.0), frame.at(D / 2.0, -B / 4.0)));
                painter.restore();
            }
        }
    } else if (!isDouble) {
        drawContourPiece(painter, frame, -halfRect, -W / 2.0);
        drawContourPiece(painter, frame, halfRect, W / 2.0);
        drawNotchOutline(painter, frame, D, W / 2.0, B / 2.0);
    } else {
        // The pair is drawn at half size, a quarter of the depth further in.
        painter.translate(0.0, D / 4.0);

        painter.save();
        painter.translate(-S / 4.0, 0.0);
        drawContourPiece(painter, frame, -halfRect, -W / 4.0);
        drawNotchOutline(painter, frame, D / 2.0, W / 4.0, B / 4.0);
        painter.restore();

        const double between = W / 4.0 - S / 4.0;
        drawContourPiece(painter, frame, between, -between);

        painter.save();
        painter.translate(S / 4.0, 0.0);
        drawNotchOutline(painter, frame, D / 2.0, W / 4.0, B / 4.0);
        drawContourPiece(painter, frame, halfRect, W / 4.0);
        painter.restore();
    }
    painter.restore();
}

bool operator==(UserNotch const& a, UserNotch const& b)
{
    return a.name == b.name && a.depth == b.depth && a.width == b.width && a.bottomWidth == b.bottomWidth &&
           a.spacing == b.spacing && a.isDouble == b.isDouble && a.followsPointDirection == b.followsPointDirection;
}

QDataStream& operator<<(QDataStream& stream, UserNotch const& notch)
{
    stream << notch.name << notch.depth << notch.width << notch.bottomWidth << notch.spacing << notch.isDouble
           << notch.followsPointDirection;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, UserNotch& notch)
{
    UserNotch read;
    stream >> read.name >> read.depth >> read.width >> read.bottomWidth >> read.spacing >> read.isDouble >>
        read.followsPointDirection;
    // A short stream leaves the notch as it was; the status tells the caller.
    if (stream.status() == QDataStream::Ok)
        notch = read;
    return stream;
}

} // namespace KivSystem

// Qt 6 finds the stream operators itself when the type is registered.
KIV_RUN_ONCE(KivSystem::KivInit::Stage0, 0)
{
    qRegisterMetaType<KivSystem::UserNotch>("KivSystem::UserNotch");
}
