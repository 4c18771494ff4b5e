/*
 * Holds a pattern text that is either a block turned about its centre or, with two or more objects
 * in Chemin, characters laid along that path. Changing the content or the letter size recomputes
 * the block's extent; path layout goes from pathPoints through decompose to the KivSystem
 * functions. Bounding rectangles exist for the base position, for one size and for all sizes of a
 * grading. The write, read and skip methods, with and without the text, must agree field by field
 * for each version. The text owns its path objects and destroys them.
 */
#include "Laybook/pattern/text/Texte_KIV.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/ListIO.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/support/TextMetrics.h"

#include <QDataStream>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

// Every test on it is strictly greater, so 4999 itself still uses the old layout. Writing, reading
// and skipping must branch at the same value, or a reader loses its place in the stream.
constexpr int k_Version_Texte_Complet = 4999;
// Copy modes: a new identifier, or the source's.
constexpr CDbCopie k_Copie_Nouvel_ID = 0;
constexpr short k_Element_Point = 0;
constexpr short k_Element_Courbe = 1;
// The context the pattern text's messages are translated in.
constexpr char k_Contexte[] = "QCoreApplication";
// Margin of the block rectangle over all sizes, beyond half the block.
constexpr double k_Marge_Bloc = 1.3;

void detruireObjets(QList<t_Objet_KIV*>& objets)
{
    KivSystem::destroyTextPath(objets);
}

// An empty content gives one empty line, not none, so an old record holds one line for it.
QStringList lignesDe(QString const& contenu)
{
    return contenu.split(QLatin1Char('\n'), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

bool fluxIntact(QDataStream const& stream)
{
    return stream.status() == QDataStream::Ok;
}

void writePath(QDataStream& stream, QList<t_Objet_KIV*> const& chemin, int version)
{
    KivSystem::writeList(stream, chemin, [version](QDataStream& s, t_Objet_KIV* objet) {
        if (auto* point = dynamic_cast<t_Point_KIV*>(objet)) {
            s << qint16(k_Element_Point);
            point->write(s, version);
        } else if (auto* courbe = dynamic_cast<Courbe_Objet*>(objet)) {
            KIV_ASSERT(courbe->Vecteur_Ctl);
            s << qint16(k_Element_Courbe);
            // Neither end is written with the curve: the first is the point element before it, the
            // second the one after it. The inner points are left out too; readPath calls
            // Calcule_Courbe once the ends and Vecteur_Ctl are in place.
            courbe->Write_ID(s);
            courbe->Vecteur_Ctl->write(s, version);
        } else {
            KivSystem::throwUnexpectedPathData(k_Contexte);
        }
    });
}

std::unique_ptr<t_Point_KIV> lirePoint(QDataStream& stream, int version)
{
    std::unique_ptr<t_Point_KIV> point(new t_Point_KIV());
    point->read(stream, version);
    return point;
}

// A curve element is always followed by its second end: one that would take that
// end from beyond the count is refused before anything past the path is read. A
// short stream ends the path with nothing of it kept.
QList<t_Objet_KIV*> readPath(QDataStream& stream, int version)
{
    const short nombre = KivSystem::readValue<short>(stream);
    KivSystem::TextPathBuilder chemin;
    for (int i = 0; i < nombre; ++i) {
        const short genre = KivSystem::readValue<short>(stream);
        // The status is looked at before the value is used, so a short stream returns an empty
        // path rather than failing an assertion on a meaningless code. The builder destroys what
        // was already read.
        if (!fluxIntact(stream))
            return {};
        if (genre == k_Element_Point) {
            std::unique_ptr<t_Point_KIV> point = lirePoint(stream, version);
            if (!fluxIntact(stream))
                return {};
            chemin.append(std::move(point));
            continue;
        }
        KIV_ASSERT(!chemin.objects().isEmpty() && i + 1 < nombre);
        std::unique_ptr<Courbe_Objet> courbe(new Courbe_Objet());
        courbe->Allouer_Points_Internes();
        const CDbID id = CDbID::read(stream);
        if (!fluxIntact(stream))
            return {};
        courbe->Set_Num_ID(id);
        courbe->Set_Extremite(1, static_cast<t_Point_KIV*>(chemin.objects().last()));
        courbe->Vecteur_Ctl->read(stream, version);
        // The element after the curve is read here, code included, because the curve needs its
        // second end before it is calculated. The extra ++i below accounts for it in the count.
        const short suivant = KivSystem::readValue<short>(stream);
        if (!fluxIntact(stream))
            return {};
        KIV_ASSERT(suivant == k_Element_Point);
        std::unique_ptr<t_Point_KIV> fin = lirePoint(stream, version);
        if (!fluxIntact(stream))
            return {};
        courbe->Set_Extremite(2, fin.get());
        Calcule_Courbe(courbe.get());
        chemin.append(std::move(courbe));
        chemin.append(std::move(fin));
        ++i;
    }
    return chemin.release();
}

void skipPath(QDataStream& stream, int version)
{
    const short nombre = KivSystem::readValue<short>(stream);
    for (short i = 0; i < nombre && fluxIntact(stream); ++i) {
        // Both kinds end in one point record, preceded by an identifier for a curve. A curve's
        // second end needs no pairing here, as it is simply the next element.
        if (KivSystem::readValue<short>(stream) != k_Element_Point)
            CDbID::skip(stream);
        t_Point_KIV::skip(stream, version);
    }
}

// The two codes, then from 5000 the alignment, the angle and the path.
void passerCodesEtChemin(QDataStream& stream, int version)
{
    constexpr int k_Octets_Codes = 4;
    constexpr int k_Octets_Alignement_Angle = 4 + 8;
    KivSystem::skipBytes(stream, k_Octets_Codes);
    if (version > k_Version_Texte_Complet) {
        KivSystem::skipBytes(stream, k_Octets_Alignement_Angle);
        skipPath(stream, version);
    }
}

// Every path point at the graded position the function gives it, equal neighbours
// included.
template <class Position>
QList<KivSystem::Point2D> positionsGradees(QList<t_Point_KIV*> const& points, Position&& position)
{
    QList<KivSystem::Point2D> positions;
    for (t_Point_KIV const* point : points) {
        const t_Point2D graduee = position(*point);
        positions.append(KivSystem::Point2D(graduee.x, graduee.y));
    }
    return positions;
}

// Takes in the anchors only, not the extent of the letters; callers make up for that by widening
// the result by the character height.
void englober(Rect_Reel& rect, QList<t_Texte_KIV::Character> const& caracteres)
{
    for (t_Texte_KIV::Character const& c : caracteres)
        rect.Englobe(t_Point2D(c.x, c.y));
}

// The four corners of a w by h block about c, turned by the angle about pivot.
void englober(Rect_Reel& rect, KivSystem::Point2D const& c, double w, double h, double angle,
              KivSystem::Point2D const& pivot)
{
    const double coins[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (auto const& coin : coins) {
        const KivSystem::Point2D p = KivSystem::Point2D(c.x() + coin[0], c.y() + coin[1]).rotated(angle, pivot);
        rect.Englobe(t_Point2D(p.x(), p.y()));
    }
}

Rect_Reel elargi(Rect_Reel const& rect, double marge)
{
    // An empty rectangle has no borders to push out and stays empty, as for a path text without
    // characters.
    return rect.Vide ? rect : rect.Outset_Rect_CM(marge);
}

} // namespace

t_Texte_KIV::t_Texte_KIV()
{
    // The centre is an ordinary point; set directly, as the field it is.
    Centre.Type_Vecteur = 1;
}

// The copy's centre gets a new identifier, while its path objects keep those of the source.
t_Texte_KIV::t_Texte_KIV(t_Texte_KIV const& source)
    : Centre(&source.Centre, k_Copie_Nouvel_ID),
      Largeur(source.Largeur),
      Hauteur(source.Hauteur),
      Alignement(source.Alignement),
      Taille_Lettre(source.Taille_Lettre),
      Angle(source.Angle),
      Contenu(source.Contenu)
{
    try {
        setPath(source.Chemin);
    } catch (...) {
        // The destructor does not run for an object whose construction failed.
        detruireObjets(Chemin);
        throw;
    }
}

t_Texte_KIV& t_Texte_KIV::operator=(t_Texte_KIV const& source)
{
    // Needed for more than speed: setTextPath empties its destination first, so with the text's
    // own path as source it would copy nothing and then destroy the old objects.
    if (this == &source)
        return *this;
    Copie_Vecteur(&source.Centre, &Centre);
    Alignement = source.Alignement;
    Largeur = source.Largeur;
    Hauteur = source.Hauteur;
    Taille_Lettre = source.Taille_Lettre;
    Angle = source.Angle;
    Contenu = source.Contenu;
    // Comes last because it can throw; the other fields then already hold the source's values.
    setPath(source.Chemin);
    return *this;
}

t_Texte_KIV::~t_Texte_KIV()
{
    detruireObjets(Chemin);
}

void t_Texte_KIV::setContent(QString const& contenu)
{
    Contenu = contenu;
    updateDimensions();
}

void t_Texte_KIV::setCenter(t_Point2D const& position)
{
    Centre.x = position.x;
    Centre.y = position.y;
}

void t_Texte_KIV::setCenter(t_Point_KIV const& point)
{
    Copie_Vecteur(&point, &Centre);
}

void t_Texte_KIV::setAlignment(QFlags<Qt::AlignmentFlag> alignement)
{
    Alignement = alignement;
    updateDimensions();
}

void t_Texte_KIV::setLetterSize(short taille)
{
    Taille_Lettre = taille;
    updateDimensions();
}

void t_Texte_KIV::setSelected(bool selection)
{
    Centre.Set_Selection(selection);
}

void t_Texte_KIV::setPath(QList<t_Objet_KIV*> const& chemin)
{
    KivSystem::setTextPath(Chemin, chemin, k_Contexte);
}

// The pointers lead to objects Chemin owns: writing through them moves the path, as scaleCurveText
// does, and they become invalid when the path is replaced.
QList<t_Point_KIV*> t_Texte_KIV::pathPoints() const
{
    return KivSystem::textPathPoints(Chemin, k_Contexte);
}

double t_Texte_KIV::charHeight(short taille)
{
    return KivSystem::courierCharHeight(taille);
}

double t_Texte_KIV::interline(short taille)
{
    return KivSystem::courierInterline(taille);
}

double t_Texte_KIV::charWidth(short taille)
{
    return KivSystem::courierCharWidth(taille);
}

// Largeur and Hauteur are derived from the content and the letter size. Code that sets Contenu or
// Taille_Lettre directly has to call this, or the block keeps its old extent.
void t_Texte_KIV::updateDimensions()
{
    KivSystem::textBlockSize(lignesDe(Contenu), Taille_Lettre, &Largeur, &Hauteur);
}

void t_Texte_KIV::write(QDataStream& stream, int version) const
{
    Centre.write(stream, version);
    stream << static_cast<float>(Hauteur) << static_cast<float>(Largeur);
    writeCodesAndPath(stream, version);
    if (version > k_Version_Texte_Complet) {
        stream << Contenu;
        return;
    }
    // Lines in the codec chosen for old files; a carriage return stays in its line.
    KivSystem::writeList(stream, lignesDe(Contenu), [version](QDataStream& s, QString const& ligne) {
        KivSystem::writeString(s, version, ligne);
    });
}

void t_Texte_KIV::read(QDataStream& stream, int version)
{
    Centre.read(stream, version);
    float hauteur = 0.0f;
    float largeur = 0.0f;
    stream >> hauteur >> largeur;
    Hauteur = hauteur;
    Largeur = largeur;
    // Emptied before the codes and the path are read, so an exception from there does not leave
    // the old content beside the new dimensions.
    Contenu = QString();
    readCodesAndPath(stream, version);
    if (version > k_Version_Texte_Complet) {
        stream >> Contenu;
        return;
    }
    const QStringList lignes
        = KivSystem::readList(stream, [version](QDataStream& s) { return KivSystem::readString(s, version); });
    Contenu = lignes.join(QLatin1Char('\n'));
    // Lines that were read make a content, even an empty one: never the null string.
    if (!lignes.isEmpty() && Contenu.isNull())
        Contenu = QString(QLatin1String(""));
}

void t_Texte_KIV::writeWithoutText(QDataStream& stream, int version) const
{
    Centre.write(stream, version);
    writeCodesAndPath(stream, version);
}

// Largeur, Hauteur and Contenu are not in this record and keep the values they had.
void t_Texte_KIV::readWithoutText(QDataStream& stream, int version)
{
    Centre.read(stream, version);
    readCodesAndPath(stream, version);
}

void t_Texte_KIV::skip(QDataStream& stream, int version)
{
    // Height and width.
    constexpr int k_Octets_Dimensions = 8;
    t_Point_KIV::skip(stream, version);
    KivSystem::skipBytes(stream, k_Octets_Dimensions);
    passerCodesEtChemin(stream, version);
    if (version > k_Version_Texte_Complet) {
        // A QString is streamed as a 32-bit byte count and its data; the count 0xFFFFFFFF marks a
        // null string, with no data behind it.
        quint32 octets = 0;
        stream >> octets;
        if (octets != 0xFFFFFFFFu && fluxIntact(stream)) {
            // skipRawData takes an int, so larger counts are capped at 0x7FFFFFFF. A capped or
            // short skip returns a number different from octets, which is turned into the
            // ReadPastEnd status.
            if (stream.skipRawData(int(std::min<quint32>(octets, 0x7FFFFFFFu))) != qint64(octets))
                stream.setStatus(QDataStream::ReadPastEnd);
        }
        return;
    }
    const short nombre = KivSystem::readValue<short>(stream);
    for (short i = 0; i < nombre && fluxIntact(stream); ++i)
        KivSystem::skipValue<QByteArray>(stream);
}

void t_Texte_KIV::skipWithoutText(QDataStream& stream, int version)
{
    t_Point_KIV::skip(stream, version);
    passerCodesEtChemin(stream, version);
}

void t_Texte_KIV::writeCodesAndPath(QDataStream& stream, int version) const
{
    // The short codes are written for all versions. Newer records add the full alignment flags
    // behind them, whereas the letter size is stored in its code alone.
    stream << qint16(KivSystem::oldAlignmentCode(Alignement.toInt()))
           << qint16(KivSystem::letterSizeCode(Taille_Lettre));
    if (version > k_Version_Texte_Complet) {
        stream << qint32(Alignement.toInt()) << Angle;
        writePath(stream, Chemin, version);
    }
}

void t_Texte_KIV::readCodesAndPath(QDataStream& stream, int version)
{
    Alignement = QFlags<Qt::AlignmentFlag>::fromInt(KivSystem::alignmentOfOldCode(KivSystem::readValue<short>(stream)));
    Taille_Lettre = KivSystem::letterSizeOfCode(KivSystem::readValue<short>(stream));
    if (version > k_Version_Texte_Complet) {
        qint32 alignement = 0;
        // Replaces the alignment decoded from the short code, which still had to be read to reach
        // this place.
        stream >> alignement >> Angle;
        Alignement = QFlags<Qt::AlignmentFlag>::fromInt(alignement);
        // The list is also cleared, so Chemin holds no dangling pointers if readPath throws.
        detruireObjets(Chemin);
        Chemin = readPath(stream, version);
        return;
    }
    // Old records knew only horizontal codes; their texts stood on the bottom line.
    Alignement |= Qt::AlignBottom;
}

QList<t_Texte_KIV::Character> t_Texte_KIV::breakUp() const
{
    if (Chemin.size() < 2)
        return {};
    return breakUp(Contenu, charWidth(Taille_Lettre), charHeight(Taille_Lettre), Taille_Lettre, Alignement,
                   pathPoints());
}

QList<t_Texte_KIV::Character> t_Texte_KIV::breakUp(QString const& contenu, double largeur, double hauteur, int taille,
                                                   QFlags<Qt::AlignmentFlag> alignement,
                                                   QList<t_Point_KIV*> const& points)
{
    return decompose(contenu, largeur, hauteur, taille, alignement, KivSystem::distinctPathPositions(points));
}

// The two unnamed sizes take no part in the result: widths and line steps come from taille. That
// is why boundingRect can pass 0.0 for them.
QList<t_Texte_KIV::Character> t_Texte_KIV::decompose(QString const& contenu, double, double, int taille,
                                                     QFlags<Qt::AlignmentFlag> alignement,
                                                     QList<KivSystem::Point2D> const& points)
{
    return breakPathTexts(contenu, taille, alignement, points);
}

QList<t_Texte_KIV::Character> t_Texte_KIV::breakPathTexts(QString const& contenu, int taille,
                                                          QFlags<Qt::AlignmentFlag> alignement,
                                                          QList<KivSystem::Point2D> const& points)
{
    return KivSystem::breakPathTexts(contenu, taille, alignement, points);
}

// The centre of a path text is the anchor of its first laid-out character, so it depends on the
// alignment as well as on the path. With nothing laid out it stays where it was.
void t_Texte_KIV::updateCenter()
{
    const QList<Character> caracteres = breakUp();
    if (caracteres.isEmpty())
        return;
    Centre.x = caracteres.first().x;
    Centre.y = caracteres.first().y;
}

Rect_Reel t_Texte_KIV::boundingRect() const
{
    Rect_Reel rect;
    if (Chemin.size() >= 2) {
        englober(rect, breakUp());
        return elargi(rect, charHeight(Taille_Lettre));
    }
    const KivSystem::Point2D centre(Centre.x, Centre.y);
    // The block turns about its own centre: a 4 by 2 block after a quarter turn yields a rectangle
    // 2 wide and 4 high.
    englober(rect, centre, Largeur, Hauteur, Angle, centre);
    return rect;
}

Rect_Reel t_Texte_KIV::boundingRect(t_Gradation const& nid, short taille) const
{
    Rect_Reel rect;
    if (Chemin.size() >= 2) {
        // The path points are graded first and the text is laid out anew on them, since segment
        // lengths and corners change with the size. The letters keep their size.
        const auto position = [&](t_Point_KIV const& point) { return Get_Vecteur_x_y_Index(&point, &nid, taille); };
        englober(rect,
                 decompose(Contenu, 0.0, 0.0, Taille_Lettre, Alignement, positionsGradees(pathPoints(), position)));
        return elargi(rect, charHeight(Taille_Lettre));
    }
    const t_Point2D position = Get_Vecteur_x_y_Index(&Centre, &nid, taille);
    const KivSystem::Point2D centre(position.x, position.y);
    englober(rect, centre, Largeur, Hauteur, Angle, centre);
    return rect;
}

Rect_Reel t_Texte_KIV::boundingRect(t_Gradation const& nid) const
{
    Rect_Reel rect;
    if (Chemin.size() >= 2) {
        const QList<t_Point_KIV*> points = pathPoints();
        t_Positions_Par_Grandeur positions(nid);
        // Sizes count from 1 to Nid_Nb_Grandeurs inclusive. Each layout is added to the same
        // rectangle, so the result is their union, widened once at the end.
        for (short taille = 1; taille <= nid.Nid_Nb_Grandeurs(); ++taille) {
            const auto position = [&](t_Point_KIV const& point) { return positions.Position(point, taille); };
            englober(rect, decompose(Contenu, 0.0, 0.0, Taille_Lettre, Alignement, positionsGradees(points, position)));
        }
        return elargi(rect, charHeight(Taille_Lettre));
    }
    Rect_Reel centre = Get_Vecteur_Rect_Englobant_En_Gradation(&nid, &Centre);
    if (!centre.Vide) {
        // With the centre between x = 10 and 14 and a width of 6, the left border goes to 10 - 3 -
        // 1.3 = 5.7 and the right one to 18.3, so w is 12.6. Haut is the larger y and therefore
        // grows while Bas shrinks.
        centre.Gauche -= Largeur / 2 + k_Marge_Bloc;
        centre.Droite += Largeur / 2 + k_Marge_Bloc;
        centre.Haut += Hauteur / 2 + k_Marge_Bloc;
        centre.Bas -= Hauteur / 2 + k_Marge_Bloc;
    }
    const double w = std::max(centre.Droite - centre.Gauche, 0.0);
    const double h = std::max(centre.Haut - centre.Bas, 0.0);
    // The block over the sizes turns about its own centre, not about the centre vector.
    const KivSystem::Point2D milieu((centre.Gauche + centre.Droite) / 2, (centre.Haut + centre.Bas) / 2);
    englober(rect, milieu, w, h, Angle, milieu);
    return rect;
}

// Scales about centre, directly in the objects Chemin owns: with centre.x = 10 and sx = 2, x = 13
// becomes 16. Curve ends are listed once, as the points around the curve, so none is scaled twice.
// Centre and the letter size stay as they are; updateCenter sets the centre from the new layout.
void t_Texte_KIV::scaleCurveText(t_Point2D const& centre, double sx, double sy)
{
    if (Chemin.size() < 2)
        return;
    for (t_Point_KIV* point : pathPoints()) {
        point->x = (point->x - centre.x) * sx + centre.x;
        point->y = (point->y - centre.y) * sy + centre.y;
    }
}
