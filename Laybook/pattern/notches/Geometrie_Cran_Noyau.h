#pragma once

// The notch arithmetic that two readings of notch geometry share: the pattern
// layer's own, and the one that cuts the user notches of pattern pieces read into a
// marker. Only what both do with the same tolerances and the same exceptions lives
// here; each keeps its own tests on equal ends, on a degenerate projection and on
// the three points of a notch, because those differ.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"

#include <vector>

class t_Segment;

namespace Noyau_Cran {

// The counter-clockwise quarter turn with the sine and cosine of 90 degrees as
// doubles, so a normal keeps the rounding of a turn by cos(90°) in its other axis.
t_Point2D Quart_De_Tour(t_Point2D v);

// Unit normal of a -> b, into the piece when inner. The ends must differ: the caller
// raises its own error for equal ends first.
t_Point2D Normale(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point2D const& a, t_Point2D const& b);

// Mean normal at a contour point between its two neighbours; false, with (0, 0),
// when the point lies on both. Never raises: each normal it takes has distinct ends.
bool Moyenne_Des_Normales(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point2D const& point,
                          t_Point2D const& precedent, t_Point2D const& suivant, t_Point2D* sortie);

// Where a neighbour of a notch point projects on the line through the point across
// the notch direction: the side of the notch the neighbour lies on. Each caller tests
// it against the point with its own tolerance before searching.
t_Point2D Pied_Du_Cote(t_Point2D const& point, t_Point2D const& cote, t_Point2D const& direction);

// The side search: the line along the direction at the distance from the point on
// the foot's side, walked along the edges from the edge (point, cote) forwards or else
// from (cote, point) backwards, at most once round; the first edge it crosses within
// gives the side point. The path, when given, takes the vertex passed at each step.
bool Parcourir_Contour(t_Point2D const& point, t_Point2D const& pied, t_Point2D const& direction, double distance,
                       t_Point2D const& cote, std::vector<t_Segment> const& contour, std::vector<t_Point2D>* chemin,
                       t_Point2D* sortie);

// Whether the sides a U notch found first may stand: both within the depth of the
// notch point, and its axis meeting the mouth inside the mouth.
bool Bouche_Acceptable(t_Point2D const& point, t_Point2D const& direction, double profondeur,
                       t_Point2D const& bouche_precedent, t_Point2D const& bouche_suivant);

// The two bottom corners of a U notch: the first joins the side found towards the
// previous point, the second the other, so that the notch's sides do not cross.
void Coins_U(t_Point2D const& point, t_Point2D const& direction, double profondeur, double largeur_fond,
             t_Point2D const& bouche_precedent, t_Point2D const& bouche_suivant, t_Point2D* coin_precedent,
             t_Point2D* coin_suivant);

} // namespace Noyau_Cran
