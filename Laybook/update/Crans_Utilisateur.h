#pragma once

// The user notches of a pattern piece read into a marker. A pattern file keeps them
// only as marks on contour points (a kind, a depth, widths, a direction); here slits
// and T notches become oriented notch marks, and V and U notches are cut into the
// outline, whose curves on either side are shortened and keep their shape. The body
// of CDbPieceObject::Construct_User_Notch_Sur_Groupe is here too.
//
// Measures are read from the notch point: depth Inside_Notch.Reel_1 (its sign puts
// the notch inside or outside), width Reel_2, bottom width Reel_3, and the stored
// direction (Direction_Notch_X, Y) is followed when Inside_Notch.Actif is set.
//
// Several names repeat those of the pattern layer's notch geometry, which lives in
// the global namespace with other tolerances and other errors; calls are qualified.
// Every AssertionError here carries "Invalid Operation", but for the refusal of an
// outline past the bound of V and U notches (CutNotchBoundError, below).

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"

#include <vector>

class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class t_Gradation;
class t_Point_Caract;
class t_Point_KIV;

namespace KivSystem {

// The V and U notches one outline may carry (see the source for the reasoning), and
// the refusal of a piece that carries more: the piece is refused before any notch is
// built, with a line that names it. The readers of pattern files let this refusal
// through their doors as it is, where every other one becomes their usual "invalid
// format": that line would not say which piece or why.
constexpr int k_Max_Crans_Coupes_Par_Contour = 500;

class CutNotchBoundError : public FormatError
{
public:
    explicit CutNotchBoundError(QString const& message) : FormatError(message) {}
};

// Only inside a handler (catch (...)): the exception being handled is that refusal.
bool Est_Refus_Crans_Coupes();

// A straight edge of the contour as it stood before a notch was cut: two
// consecutive contour points, both of vector type 1 or 2.
class MSegment
{
public:
    MSegment(t_Point_KIV* debut, t_Point_KIV* fin);

    t_Segment Segment;
    t_Point_KIV* Debut = nullptr;
    t_Point_KIV* Fin = nullptr;
};

// A curve of the outline as it stood before a notch was cut: a copy with copies of
// its ends, and the regular gradings of its ten points and of its control point.
class MCurve
{
public:
    explicit MCurve(Courbe_Objet const* courbe);
    MCurve(MCurve const&) = delete;
    MCurve& operator=(MCurve const&) = delete;
    ~MCurve();

    // Owned, with its two ends.
    Courbe_Objet* Courbe = nullptr;
    t_Grad_Reguliere Gradations[10];
    t_Grad_Reguliere Gradation_Controle;
};

// The slit or T notch on one point: the point becomes the outline's current contour
// point, takes the inward mean normal scaled by the length as its direction, and the
// T width (0 when zero within 0.00001). Its characteristic and measures stay.
void Construt_Slit_Ou_T_Notch(Gabarit_Objet* gabarit, t_Point_KIV* point, float longueur, float largeur);

// The pattern layer's orientation of a notch point, the same steps.
void Done_Orientation_Cran(Gabarit_Objet* gabarit, t_Point_KIV* point);
void Calculer_Orientation_Cran(e_Sens_Horaire_Gabarit sens, t_Point_Caract* point, t_Point2D const& precedent,
                               t_Point2D const& suivant);

// Cuts the V notch (bottom width 0) or U notch of a contour point into its outline:
// two new points A and B on the contour (and a third, U, at the second bottom corner
// of a U notch), the notch point moved to the tip or first bottom corner, the
// contour points between A and B destroyed and the curves on either side ending at
// A and B. With the copy flag the work is done on a copy that the group takes when
// its outline is still a polygon. False, with nothing changed, when the point lies
// in a link, contour dart or pleat, when the geometry fails, or when a point the
// notch would cut out is used by a link, seam, dart, pleat, shirring, the mirror's
// axis or another curve. AssertionError for a null group, outline or point, and
// for a null nest when a curve has to be shortened.
bool Construct_V_Ou_U_Notch(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* point, bool copie,
                            t_Gradation const* nid);

// Corner positions of a V or U notch of the notch point between its contour
// neighbours, on the edges in contour order. The path, when given, takes the
// vertices the side searches walked over. AssertionError for a null output.
bool Calculate_V_Notch(t_Point_Caract const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                       e_Sens_Horaire_Gabarit sens, std::vector<t_Segment> const& contour, t_Point2D* a, t_Point2D* b,
                       t_Point2D* pointe, std::vector<t_Point2D>* chemin);
// The contour runs A, C, D, B.
bool Calculate_U_Notch(t_Point_Caract const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                       e_Sens_Horaire_Gabarit sens, std::vector<t_Segment> const& contour, t_Point2D* a, t_Point2D* b,
                       t_Point2D* c, t_Point2D* d, std::vector<t_Point2D>* chemin);

// Where the notch's sides meet the contour, A towards the previous point and B
// towards the next; both searches always run.
bool Calculate_Vecteurs_Adjacent_Notch(t_Point2D const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                                       t_Point2D const& direction, float largeur, std::vector<t_Segment> const& contour,
                                       t_Point2D* a, t_Point2D* b, std::vector<t_Point2D>* chemin);
bool Obtenir_Vecteur_Selon_Distance(t_Point2D const& point, t_Point2D const& cote, t_Point2D const& direction,
                                    std::vector<t_Segment> const& contour, double demi_largeur,
                                    std::vector<t_Point2D>* chemin, t_Point2D* sortie);

// Unit normal of p1 -> p2, into the piece when inner; AssertionError for equal ends.
t_Point2D Calculate_Normale_Segment(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point2D const& p1,
                                    t_Point2D const& p2);
// False, with (0, 0), when the point lies on both neighbours.
bool Calculate_Moyenne_Des_Normales(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point2D const& point,
                                    t_Point2D const& precedent, t_Point2D const& suivant, t_Point2D* sortie);

// The edges of the outline's contour from its first point, the last one closing the
// ring.
void Avoir_Segment_Contours_Gabarit(Gabarit_Objet const* gabarit, std::vector<t_Segment>* segments);

// Inserts A before the notch point and B after it, and names the curves in which the
// point's previous and next contour points are inner points (null for none).
void Ajouter_Vecteurs_Adjacents_A_Gabarit(Gabarit_Objet* gabarit, t_Point_KIV* point, t_Point_KIV* a, t_Point_KIV* b,
                                          Courbe_Objet** courbe_precedent, Courbe_Objet** courbe_suivant);
// One of the curve's nine chords holds the point.
bool Curve_Include_Point(Courbe_Objet* courbe, t_Point_KIV* point);
// The point lies in no link of the group and in no contour dart or pleat of the outline.
bool Est_Notch_Bien_Situe(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* point);
// A copy of the group keeping identifiers, and the copy's equivalents of the outline
// and point.
void Effectuer_Copie_Groupe_Gabarit_Vecteur(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* point,
                                            Groupe_Objet** copie, Gabarit_Objet** gabarit_copie,
                                            t_Point_KIV** point_copie);

} // namespace KivSystem
