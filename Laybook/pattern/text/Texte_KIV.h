#pragma once

// A text placed on a pattern group: a multi-line string anchored at a graded vector
// of the piece (its centre), with an alignment, a letter size and an angle, laid out
// as a straight block or, when its path holds at least two objects, along that path
// of points and curves. For a piece the group's first text is the piece-information
// text. All lengths are centimetres measured on the Courier font.
//
// The centre is a complete graded point embedded in the text; the text's selection
// is the centre's. The text owns the objects of its path: a curve of the path refers
// to its neighbouring point objects as its ends.

#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/PathLayout.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QtCore/qnamespace.h>

class QDataStream;
class Rect_Reel;
class t_Gradation;
class t_Objet_KIV;
class t_Point2D;

class t_Texte_KIV
{
public:
    // One laid-out character: its anchor in the coordinates of the path (y up) and
    // its angle in degrees, counter-clockwise.
    using Character = KivSystem::TextCharacter;

    // Alignment 0x44 (centred, bottom), letter size 18, no path, a null content and
    // zero dimensions; the centre is a new point of vector type 1.
    t_Texte_KIV();
    // The centre takes a fresh identifier; the path objects are copies that keep the
    // identifiers of the source's.
    t_Texte_KIV(t_Texte_KIV const& source);
    // The centre keeps its identifier and takes the source centre's data.
    t_Texte_KIV& operator=(t_Texte_KIV const& source);
    // Deletes each path object once.
    ~t_Texte_KIV();

    QString content() const { return Contenu; }
    // Recomputes the dimensions.
    void setContent(QString const& contenu);
    t_Point_KIV* center() { return &Centre; }
    t_Point_KIV const* center() const { return &Centre; }
    // Only x and y; the grading stays.
    void setCenter(t_Point2D const& position);
    // The data of the given point; the centre keeps its identifier.
    void setCenter(t_Point_KIV const& point);
    QFlags<Qt::AlignmentFlag> alignment() const { return Alignement; }
    void setAlignment(QFlags<Qt::AlignmentFlag> alignement);
    short letterSize() const { return Taille_Lettre; }
    void setLetterSize(short taille);
    double angle() const { return Angle; }
    // The dimensions are not recomputed.
    void setAngle(double angle) { Angle = angle; }
    bool selected() const { return Centre.Selection; }
    // Leaves a centre of an OFF vector type unchanged.
    void setSelected(bool selection);
    // The objects stay the text's.
    QList<t_Objet_KIV*> path() const { return Chemin; }
    // Replaces the path by copies. FatalError "Unexpected Data" for a null entry or an
    // object that is neither a point nor a curve; AssertionError for a curve first,
    // last or not followed by a point. The old path objects are deleted in every case;
    // after a failure the path holds the copies made before the failing entry.
    void setPath(QList<t_Objet_KIV*> const& chemin);
    // The points of the path, each curve by its eight inner points.
    QList<t_Point_KIV*> pathPoints() const;

    static double charHeight(short taille);
    static double interline(short taille);
    static double charWidth(short taille);
    void updateDimensions();

    void write(QDataStream& stream, int version) const;
    void read(QDataStream& stream, int version);
    // Without dimensions and content: the piece-information text.
    void writeWithoutText(QDataStream& stream, int version) const;
    void readWithoutText(QDataStream& stream, int version);
    static void skip(QDataStream& stream, int version);
    static void skipWithoutText(QDataStream& stream, int version);

    // Layout along the path; empty when the path holds fewer than two objects.
    QList<Character> breakUp() const;
    // Width and height are passed on but not used.
    static QList<Character> breakUp(QString const& contenu, double largeur, double hauteur, int taille,
                                    QFlags<Qt::AlignmentFlag> alignement, QList<t_Point_KIV*> const& points);
    // Moves the centre onto the first laid-out character.
    void updateCenter();
    Rect_Reel boundingRect() const;
    Rect_Reel boundingRect(t_Gradation const& nid, short taille) const;
    Rect_Reel boundingRect(t_Gradation const& nid) const;
    // Scales the path points about the centre; a text without path is left alone.
    void scaleCurveText(t_Point2D const& centre, double sx, double sy);

private:
    // The part the full record and the one without text share: the two codes, then
    // from 5000 the alignment, the angle and the path.
    void writeCodesAndPath(QDataStream& stream, int version) const;
    void readCodesAndPath(QDataStream& stream, int version);

    static QList<Character> decompose(QString const& contenu, double largeur, double hauteur, int taille,
                                      QFlags<Qt::AlignmentFlag> alignement,
                                      QList<KivSystem::Point2D> const& points);
    static QList<Character> breakPathTexts(QString const& contenu, int taille, QFlags<Qt::AlignmentFlag> alignement,
                                           QList<KivSystem::Point2D> const& points);

    t_Point_KIV Centre;
    double Largeur = 0.0;
    double Hauteur = 0.0;
    QFlags<Qt::AlignmentFlag> Alignement = Qt::AlignHCenter | Qt::AlignBottom;
    // Point size of the measuring font.
    short Taille_Lettre = 18;
    double Angle = 0.0;
    // Owned.
    QList<t_Objet_KIV*> Chemin;
    QString Contenu;
};
