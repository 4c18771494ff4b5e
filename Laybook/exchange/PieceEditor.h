#pragma once

// The one editor of an imported pattern piece: it turns the import primitives into the
// graded points, outlines, curves, links and texts of the piece's pattern group. What
// it makes belongs to the group at once; the editor keeps the primitives it was given
// and the table that maps each import point object to the pattern point made for it,
// so a point shared by an outline and a line becomes one pattern point.
//
// The editor is what import plug-ins feed from foreign files: every refusal answers
// false and writes one line to the application's log, and leaves the group, the
// editor's lists and its table as they were. No position it takes or makes lies beyond
// the marker file's bound, which would leave a marker that cannot be saved. Only the
// mirror of a piece throws, as the pattern model's mirror does.
//
// Give the outline first: the sewing lines, internal lines and point codes look up its
// points; give the piece information before the texts, which it replaces.

#include "Laybook/exchange/ImportPrimitives.h"

#include <QList>

#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>

class Gabarit_Objet;
class Groupe_Objet;
class t_Point_KIV;

namespace KivSystem {

class Piece;

class PieceEditor
{
public:
    class Private;

    // Empty lists and table; Piece::startEdition is how a filter gets one.
    explicit PieceEditor(boost::shared_ptr<Piece> piece);
    PieceEditor(PieceEditor const&) = delete;
    PieceEditor& operator=(PieceEditor const&) = delete;
    // The pattern objects stay in the group.
    ~PieceEditor();

    // Does nothing: the edition ends when the last handle to the editor goes.
    void endEdition();

    // The outline. A garment piece takes one (a second answers false without a log
    // line), a plain group any number.
    bool addContour(boost::shared_ptr<KivContour> contour);
    // The outline and its sewing lines, each an internal line; one open sewing line
    // is closed onto the outline. The flags are not used.
    bool addContourAndSewing(boost::shared_ptr<KivContour> contour,
                             std::list<boost::shared_ptr<KivContour>> const& sewingLines, bool a, bool b);
    // These three do nothing and answer true; the first does not add the outline.
    bool addContourAndSewing(boost::shared_ptr<KivContour> contour,
                             std::list<boost::shared_ptr<KivContour>> const& sewingLines, short value);
    bool addSewing(std::list<boost::shared_ptr<KivContour>> const& sewingLines);
    bool matchSewing();

    // Sharp corners of the first outline become ordinary points (vector type 1).
    void changePointType();
    // Turns the group by -angle (radians) about the middle of its box; angles within
    // 0.001 of a multiple of pi leave it as it is. These three refuse a result beyond
    // the bound.
    void rotationGroupe(double angle);
    // Moves the whole group by the point's position.
    bool layoutPiece(KivPoint displacement);
    // Unfolds a half piece about the line through the outline points at a's and b's
    // positions (the pattern model's mirror, whose refusals are exceptions, thrown
    // before the group changes).
    bool addMinitor(KivPoint a, KivPoint b);

    // Texts of the form KEY: value become the piece information and the information
    // label, the group's only text from then on. A garment piece, which centres the
    // label on its outline, needs the outline first.
    bool addPieceInfo(QList<KivText> const& texts);
    // Every other text becomes a text of the group, except one-letter point codes that
    // lie on a point of the piece.
    bool addPieceText(QList<KivText> const& texts);

    // A free point; false without a log line for a point already made.
    bool addInternalPoint(boost::shared_ptr<KivPoint> point);
    // A curved internal line.
    bool addInternalSegment(boost::shared_ptr<KivCurve> curve);
    // A straight internal line; false without a log line for one already given.
    bool addInternalSegment(boost::shared_ptr<KivPoint> p1, boost::shared_ptr<KivPoint> p2);
    // A chain of internal lines through the contour's points, joined to the outline
    // and free points it meets and never drawn twice along an existing edge or line.
    bool addInternalSegment(boost::shared_ptr<KivContour> contour);
    // At a link end when one lies there, otherwise at a new free point.
    bool addPunchHole(KivPoint point);

private:
    std::unique_ptr<Private> d;
};

// Equal positions within the pattern model's tolerance.
bool haveSamePos(boost::shared_ptr<KivPoint> const& a, boost::shared_ptr<KivPoint> const& b);
bool haveSamePos(t_Point_KIV const* a, t_Point_KIV const* b);

// Resets the notches of the free points, orients those of the first outline from its
// contour and those that start sewing lines from the seams around them. AssertionError
// for a null group.
void optimizeSewlineNotch(Groupe_Objet* group);

// Characteristic 5 with a new standard punch record.
void setPunchHole(t_Point_KIV* point);
// a and b are neighbours in their lists by position, or a link of the group joins
// their positions.
bool isOverLine(Groupe_Objet* group, t_Point_KIV* a, t_Point_KIV* b);
// The first free point at the point's position replaces it; true.
bool macthVecteurGroupe(Groupe_Objet* group, t_Point_KIV** point);
// The same, looking first at the contour points of the first outline.
bool macthVecteurGroupeAndGabarit(Groupe_Objet* group, t_Point_KIV** point);
// Copies of the outline's sewing lines (and of their ends) become links (and free
// points) of the group; true.
bool addInternalSegment1(Groupe_Objet* group, Gabarit_Objet* outline);
// From p to the line through a and b; for a and b at one position, the distance to
// that position.
long double distancePoint2Line(t_Point_KIV const* p, t_Point_KIV const* a, t_Point_KIV const* b);

} // namespace KivSystem
