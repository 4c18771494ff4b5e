/*
 * Lays the characters of a text along a polyline and manages the point and curve objects that
 * polyline comes from. setTextPath copies the objects, textPathPoints and distinctPathPositions
 * flatten them to positions, and breakPathTexts builds one sideways-moved path per line with
 * createMidLinePath. breakPathTextLine then steps along that path, asking sampleMidLinePath for
 * each character's anchor and angle. The functions share no state; the lists they hand on run in
 * the direction of travel, which decides the left side, the offsets and the angles.
 */
#include "Laybook/pattern/text/PathLayout.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/support/TextMetrics.h"

#include <QCoreApplication>
#include <QPointF>
#include <QStringList>
#include <QVector2D>

#include <algorithm>
#include <cmath>
#include <memory>

namespace KivSystem {

namespace {

// The layouts have always turned their angles with this value of pi.
constexpr double k_Pi_Des_Angles = 3.14159265;
// The mitre factor of a corner never falls below this: a corner turning straight
// back is moved at most ten times the line offset.
constexpr float k_Mitre_Minimum = 0.1f;
constexpr int k_Masque_Centre = Qt::AlignHCenter | Qt::AlignVCenter;
// Copies of path objects keep the identifiers of their sources.
constexpr CDbCopie k_Copie_Meme_ID = 1;
// A curve's inner points, 1-based among its ten.
constexpr int k_Premier_Interne = 2;
constexpr int k_Dernier_Interne = 9;
constexpr double k_Points_Confondus = 1e-12;
constexpr double k_Meme_Abscisse = 1e-12;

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

// Subtracts in double and narrows only the result: two close points far from the origin could
// otherwise round to the same float and lose their direction.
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
    // The arccosine gives the size of the angle and nx its sign. Travel to the right has the
    // normal (0, 1) and gives 0, travel upwards has (-1, 0) and gives 90, travel downwards has (1,
    // 0) and gives -90.
    const double angle = std::acos(cosinus) * 180.0 / k_Pi_Des_Angles;
    return nx > 0.0 ? -angle : angle;
}

} // namespace

void throwUnexpectedPathData(char const* context)
{
    KIV_THROW(FatalError(QCoreApplication::translate(context, "Unexpected Data")));
}

void destroyTextPath(QList<t_Objet_KIV*>& path)
{
    for (t_Objet_KIV* objet : path)
        delete objet;
    path.clear();
}

// objects must be another list than path, because the swap empties path before the loop reads
// objects. It may still point to the old objects: they are destroyed only on leaving, after the
// copying.
void setTextPath(QList<t_Objet_KIV*>& path, QList<t_Objet_KIV*> const& objects, char const* context)
{
    QList<t_Objet_KIV*> ancien;
    ancien.swap(path);
    // The old objects go whatever happens: they are no longer in the list.
    struct Liberation
    {
        QList<t_Objet_KIV*>& objets;
        ~Liberation() { destroyTextPath(objets); }
    } liberation{ancien};

    const int n = int(objects.size());
    for (int i = 0; i < n; ++i) {
        t_Objet_KIV* const objet = objects[i];
        if (auto const* point = dynamic_cast<t_Point_KIV const*>(objet)) {
            path.append(new t_Point_KIV(point, k_Copie_Meme_ID));
            continue;
        }
        auto const* courbe = dynamic_cast<Courbe_Objet const*>(objet);
        if (!courbe)
            throwUnexpectedPathData(context);
        // A copy already made means i is at least 1, so objects[i - 1] below exists. The last copy
        // is a point, since a curve is appended together with its end; the static_cast on
        // path.last() relies on that.
        KIV_ASSERT(!path.isEmpty() && i + 1 < n);
        auto const* fin = dynamic_cast<t_Point_KIV const*>(objects[i + 1]);
        KIV_ASSERT(fin);
        // A curve entered by its second end runs backwards along the path.
        t_Objet_KIV const* const precedent = objects[i - 1];
        // A curve that has the preceding point at both ends, or at neither, keeps its own
        // direction.
        const bool inverse = courbe->Extremite(1) != precedent && courbe->Extremite(2) == precedent;
        std::unique_ptr<Courbe_Objet> copie(new Courbe_Objet(courbe, false, k_Copie_Meme_ID));
        if (inverse)
            copie->Inverser();
        std::unique_ptr<t_Point_KIV> copie_fin(new t_Point_KIV(fin, k_Copie_Meme_ID));
        // The ends are set after Inverser, so end 1 is the copied point before the curve whichever
        // way the source ran.
        copie->Set_Extremite(1, static_cast<t_Point_KIV*>(path.last()));
        copie->Set_Extremite(2, copie_fin.get());
        path.append(copie.release());
        path.append(copie_fin.release());
        // The end point went in with its curve. For point, curve, point the loop handles 0, then 1
        // and 2 together, and stops.
        ++i;
    }
}

QList<t_Point_KIV*> textPathPoints(QList<t_Objet_KIV*> const& path, char const* context)
{
    QList<t_Point_KIV*> points;
    for (t_Objet_KIV* objet : path) {
        if (auto* point = dynamic_cast<t_Point_KIV*>(objet)) {
            points.append(point);
        } else if (auto const* courbe = dynamic_cast<Courbe_Objet const*>(objet)) {
            // Vecteurs is 0-based, so this reads the indices 1 to 8. A path of point, curve, point
            // yields 1 + 8 + 1 = 10 points.
            for (int k = k_Premier_Interne; k <= k_Dernier_Interne; ++k)
                points.append(courbe->Vecteurs[k - 1]);
        } else {
            throwUnexpectedPathData(context);
        }
    }
    return points;
}

// Compares with the last position kept, not with the direct predecessor, so a run of tiny steps
// cannot add up to a lost distance. Equal points that are not neighbours both stay, as in a path
// that returns to its start.
QVector<Point2D> distinctPathPositions(QList<t_Point_KIV*> const& points)
{
    QVector<Point2D> positions;
    for (t_Point_KIV const* point : points) {
        const Point2D position(point->x, point->y);
        if (positions.isEmpty() || !position.equals(positions.last(), k_Points_Confondus))
            positions.append(position);
    }
    return positions;
}

double pathLength(QVector<Point2D> const& points)
{
    double longueur = 0.0;
    for (int a = 1; a < int(points.size()); ++a)
        longueur += points[a].distance(points[a - 1]);
    return longueur;
}

// Adds up segment lengths until the sum reaches s. A negative s stops at the first segment and
// gives a place before the first point, on that segment's line.
void positionAt(QVector<Point2D> const& points, double s, Point2D& position, Point2D& direction, int& index,
                double& remainder)
{
    const int n = int(points.size());
    double parcouru = 0.0;
    for (int a = 1; a < n; ++a) {
        const double segment = points[a].distance(points[a - 1]);
        parcouru += segment;
        // Tested before the plain comparison, so that a sum a hair off s counts as standing on the
        // vertex. The direction is then that of the segment leaving it: on (0, 0), (3, 0), (3, 4)
        // with s = 3 it is (0, 1), with remainder 4. The last vertex has no such segment and takes
        // the arriving one.
        if (std::fabs(parcouru - s) <= k_Meme_Abscisse) {
            position = points[a];
            if (a < n - 1) {
                direction = (points[a + 1] - points[a]).normalized();
                index = a + 1;
                remainder = points[a + 1].distance(points[a]);
            } else {
                direction = (points[a] - points[a - 1]).normalized();
                index = a;
                remainder = 0.0;
            }
            return;
        }
        if (parcouru > s) {
            remainder = parcouru - s;
            index = a - 1;
            direction = (points[a] - points[a - 1]).normalized();
            position = points[a - 1] + direction * (segment - remainder);
            return;
        }
    }
    if (n >= 2) {
        // Two points answer as longer polylines do, rather than leaving the caller's values.
        position = points[n - 1];
        direction = (points[n - 1] - points[n - 2]).normalized();
        index = n - 1;
        remainder = 0.0;
    } else if (n == 1) {
        position = points[0];
    }
}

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
            // Two exactly opposite segments cancel to a zero vector, which unit returns unchanged,
            // so such a vertex stays where it is.
            const QVector2D bissectrice = leftNormal(unit((entree + sortie) / 2.0f));
            // Dividing by this cosine puts the corner on both moved segments. Turning from (1, 0)
            // to (0, 1) gives the bisector (-0.707, 0.707) and k = 0.707, so an offset of 1 moves
            // the vertex by (-1, 1).
            const float k = std::max(QVector2D::dotProduct(bissectrice, normaleSegment), k_Mitre_Minimum);
            sommet.directionX = entree.x();
            sommet.directionY = entree.y();
            sommet.segmentNormalX = normaleSegment.x();
            sommet.segmentNormalY = normaleSegment.y();
            placer(sommet, vecteur(points[i]) + d * bissectrice / k, bissectrice);
        }
        // Lengths are taken between the moved vertices: (0, 0), (3, 0), (3, 4) with offset 1
        // becomes (0, 1), (2, 1), (2, 4), with segments of 2 and 3 instead of 3 and 4.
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
        // The first vertex carries only the default direction, so the extension backwards takes
        // the second vertex's, which is that of the first segment.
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
        // Steps back from the segment's end. On vertices (0, 1), (2, 1), (2, 4) at distances 0, 2
        // and 5, s = 3 finds the last one, goes back 2 and lands on (2, 2). An s equal to a
        // vertex's distance belongs to the segment ending there.
        const double recul = sommet->distance - s;
        *position = QPointF(sommet->x - sommet->directionX * recul, sommet->y - sommet->directionY * recul);
        // The segment's own normal, not the vertex bisector, gives all characters on one segment
        // the same angle.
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
    // A line wider than the path starts before it: with length 10 and width 14, s is -2 when
    // centred and -4 when right-aligned.
    if (alignment & k_Masque_Centre)
        s = (longueur - largeur) / 2.0;
    else if (alignment & Qt::AlignRight)
        s = longueur - largeur;
    for (QChar c : line) {
        QPointF position(0.0, 0.0);
        double angle = 0.0;
        sampleMidLinePath(path, s, &position, &angle);
        caracteres.append(TextCharacter{c, position.x(), position.y(), angle});
        // Advanced after the character is placed, so the anchor is the edge the character starts
        // from.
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
    // Empty lines are kept: they yield no characters but still take their place in the stacking
    // below.
    QStringList lignes = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (QString& ligne : lignes) {
        ligne.remove(QLatin1Char('\n'));
        // With CR LF line ends the carriage return would otherwise be laid out as a character and
        // widen the line.
        ligne.remove(QLatin1Char('\r'));
    }
    const double pas = textLineHeight(courierFamily(), size);
    const double f = pathSpacingFactor(size);
    const int m = int(lignes.size());
    for (int i = 0; i < m; ++i) {
        // Positive offsets lie on the left of the path: bottom-aligned lines stack
        // up from the path, the first farthest; top-aligned ones hang below it.
        double decalage = 0.0;
        // For three lines, pas = 1 and f = 0.25, the offsets are -0.25, -1.25, -2.25 at the top,
        // 1.25, 0.25, -0.75 centred and 2.75, 1.75, 0.75 otherwise. Top wins when both flags are
        // set, and no vertical flag counts as bottom.
        if (alignment & Qt::AlignTop)
            decalage = -(i + f) * pas;
        else if (alignment & Qt::AlignVCenter)
            decalage = pas * (m / 2.0 - i - f);
        else
            decalage = pas * (m - i - f);
        // Each line's path is moved from the source points, not from the line before, so mitres
        // and rounding do not build up.
        caracteres += breakPathTextLine(lignes[i], size, alignment, createMidLinePath(points, decalage));
    }
    return caracteres;
}

} // namespace KivSystem
