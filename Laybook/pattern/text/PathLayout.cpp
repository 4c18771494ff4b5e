#include "Laybook/pattern/text/PathLayout.h"

#include "Laybook/support/TextMetrics.h"

#include <QPointF>
#include <QStringList>
#include <QVector2D>

#include <algorithm>
#include <cmath>

namespace KivSystem {

namespace {

// The layouts have always turned their angles with this value of pi.
constexpr double k_Pi_Des_Angles = 3.14159265;
// The mitre factor of a corner never falls below this: a corner turning straight
// back is moved at most ten times the line offset.
constexpr float k_Mitre_Minimum = 0.1f;
constexpr int k_Masque_Centre = Qt::AlignHCenter | Qt::AlignVCenter;

// Normalised as the layouts always did: the squares summed in double, and only a
// vector of squared length up to 1e-12 left as it is (Qt 6's own normalize also
// leaves every vector shorter than 1e-5 alone, which would move short segments).
QVector2D unit(QVector2D v)
{
    const double carre = double(v.x()) * v.x() + double(v.y()) * v.y();
    if (carre <= 1e-12)
        return v;
    const double longueur = std::sqrt(carre);
    return QVector2D(float(v.x() / longueur), float(v.y() / longueur));
}

// +90 degrees: the left of the direction of travel.
QVector2D leftNormal(QVector2D v)
{
    return QVector2D(-v.y(), v.x());
}

QVector2D vecteur(Point2D const& p)
{
    return QVector2D(float(p.x()), float(p.y()));
}

QVector2D difference(Point2D const& a, Point2D const& b)
{
    return QVector2D(float(a.x() - b.x()), float(a.y() - b.y()));
}

void placer(MidLinePathPoint& sommet, QVector2D position, QVector2D normale)
{
    sommet.x = position.x();
    sommet.y = position.y();
    sommet.normalX = normale.x();
    sommet.normalY = normale.y();
}

// Degrees from the up direction; a float normal can come out a hair longer than 1,
// which must not turn the arccosine into NaN.
double angleDeNormale(double nx, double ny)
{
    const double cosinus = std::clamp(ny, -1.0, 1.0);
    const double angle = std::acos(cosinus) * 180.0 / k_Pi_Des_Angles;
    return nx > 0.0 ? -angle : angle;
}

} // namespace

QList<MidLinePathPoint> createMidLinePath(QVector<Point2D> const& points, double offset)
{
    QList<MidLinePathPoint> chemin;
    const int n = int(points.size());
    if (n < 2)
        return chemin;
    const float d = float(offset);
    for (int i = 0; i < n; ++i) {
        MidLinePathPoint sommet;
        if (i == 0) {
            const QVector2D normale = leftNormal(unit(difference(points[1], points[0])));
            placer(sommet, vecteur(points[0]) + d * normale, normale);
        } else if (i == n - 1) {
            const QVector2D direction = unit(difference(points[i], points[i - 1]));
            const QVector2D normale = leftNormal(direction);
            sommet.directionX = direction.x();
            sommet.directionY = direction.y();
            sommet.segmentNormalX = normale.x();
            sommet.segmentNormalY = normale.y();
            placer(sommet, vecteur(points[i]) + d * normale, normale);
        } else {
            const QVector2D entree = unit(difference(points[i], points[i - 1]));
            const QVector2D sortie = unit(difference(points[i + 1], points[i]));
            const QVector2D normaleSegment = leftNormal(entree);
            const QVector2D bissectrice = leftNormal(unit((entree + sortie) / 2.0f));
            const float k = std::max(QVector2D::dotProduct(bissectrice, normaleSegment), k_Mitre_Minimum);
            sommet.directionX = entree.x();
            sommet.directionY = entree.y();
            sommet.segmentNormalX = normaleSegment.x();
            sommet.segmentNormalY = normaleSegment.y();
            placer(sommet, vecteur(points[i]) + d * bissectrice / k, bissectrice);
        }
        if (i > 0) {
            MidLinePathPoint const& precedent = chemin.last();
            const double dx = double(sommet.x) - precedent.x;
            const double dy = double(sommet.y) - precedent.y;
            sommet.segmentLength = std::sqrt(dx * dx + dy * dy);
            sommet.distance = precedent.distance + sommet.segmentLength;
        }
        chemin.append(sommet);
    }
    return chemin;
}

void sampleMidLinePath(QList<MidLinePathPoint> const& path, double s, QPointF* position, double* angle)
{
    if (path.size() < 2)
        return;
    MidLinePathPoint const& premier = path.first();
    MidLinePathPoint const& dernier = path.last();
    double nx = 0.0;
    double ny = 0.0;
    if (s <= 0.0) {
        MidLinePathPoint const& second = path[1];
        *position = QPointF(premier.x + second.directionX * s, premier.y + second.directionY * s);
        nx = premier.normalX;
        ny = premier.normalY;
    } else if (s >= dernier.distance) {
        const double au_dela = s - dernier.distance;
        *position = QPointF(dernier.x + dernier.directionX * au_dela, dernier.y + dernier.directionY * au_dela);
        nx = dernier.normalX;
        ny = dernier.normalY;
    } else {
        // The last vertex ends the search: s lies below its distance here.
        auto sommet
            = std::find_if(path.begin() + 1, path.end(), [s](MidLinePathPoint const& v) { return s <= v.distance; });
        const double recul = sommet->distance - s;
        *position = QPointF(sommet->x - sommet->directionX * recul, sommet->y - sommet->directionY * recul);
        nx = sommet->segmentNormalX;
        ny = sommet->segmentNormalY;
    }
    *angle = angleDeNormale(nx, ny);
}

QVector<TextCharacter> breakPathTextLine(QString const& line, int size, QFlags<Qt::AlignmentFlag> alignment,
                                         QList<MidLinePathPoint> const& path)
{
    QVector<TextCharacter> caracteres;
    if (line.isEmpty() || path.size() < 2)
        return caracteres;
    const double longueur = path.last().distance;
    const double largeur = textLineWidth(line, courierFamily(), size);
    // The vertical centre counts as centred along the path too.
    double s = 0.0;
    if (alignment & k_Masque_Centre)
        s = (longueur - largeur) / 2.0;
    else if (alignment & Qt::AlignRight)
        s = longueur - largeur;
    for (QChar c : line) {
        QPointF position(0.0, 0.0);
        double angle = 0.0;
        sampleMidLinePath(path, s, &position, &angle);
        caracteres.append(TextCharacter{c, position.x(), position.y(), angle});
        s += charWidth(c, courierFamily(), size);
    }
    return caracteres;
}

QVector<TextCharacter> breakPathTexts(QString const& text, int size, QFlags<Qt::AlignmentFlag> alignment,
                                      QVector<Point2D> points)
{
    QVector<TextCharacter> caracteres;
    if (text.isEmpty())
        return caracteres;
    QStringList lignes = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (QString& ligne : lignes) {
        ligne.remove(QLatin1Char('\n'));
        ligne.remove(QLatin1Char('\r'));
    }
    const double pas = textLineHeight(courierFamily(), size);
    const double f = pathSpacingFactor(size);
    const int m = int(lignes.size());
    for (int i = 0; i < m; ++i) {
        // Positive offsets lie on the left of the path: bottom-aligned lines stack
        // up from the path, the first farthest; top-aligned ones hang below it.
        double decalage = 0.0;
        if (alignment & Qt::AlignTop)
            decalage = -(i + f) * pas;
        else if (alignment & Qt::AlignVCenter)
            decalage = pas * (m / 2.0 - i - f);
        else
            decalage = pas * (m - i - f);
        caracteres += breakPathTextLine(lignes[i], size, alignment, createMidLinePath(points, decalage));
    }
    return caracteres;
}

} // namespace KivSystem
