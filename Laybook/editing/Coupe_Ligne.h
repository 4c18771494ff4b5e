#pragma once

// Cutting pattern outlines and links along a line: the crossing points of a line with an
// outline, the points added to it, the new links and notches, and the selection of one
// side of a group.

#include <utility>

class Gabarit_Objet;
class Groupe_Objet;
class Lien_Objet;
class Courbe_Objet;
class t_Gradation;
class t_Point2D;
class t_Point_KIV;

namespace KivSystem {

typedef std::pair<t_Point_KIV*, t_Point_KIV*> t_Segment_Gabarit;

bool Trouver_Intersections_KIV(t_Point2D const& start, t_Point2D const& end, Gabarit_Objet* outline,
                               t_Segment_Gabarit* first, t_Segment_Gabarit* second);
bool Tester_Si_Points_Sur_Courbe(Gabarit_Objet* outline, t_Point_KIV* a, t_Point_KIV* b, Courbe_Objet** curve,
                                 t_Point_KIV** outA, t_Point_KIV** outB);
bool Ajouter_Points_Intersection_Au_Contour(t_Segment_Gabarit segment, t_Point_KIV** point, t_Point2D const& start,
                                            t_Point2D const& end, Groupe_Objet* group, Gabarit_Objet* outline,
                                            t_Gradation* grading);
bool Trouver_Et_Ajouter_Point_d_Intersection(t_Point2D const& start, t_Point2D const& end, t_Gradation* grading,
                                             Groupe_Objet* group, t_Point_KIV** first, t_Point_KIV** second);
// The new link, or null.
Lien_Objet* Ajouter_Un_Lien(t_Point2D const& start, t_Point2D const& end, t_Gradation* grading, Groupe_Objet* group);
bool Couper_Lien(Lien_Objet* link, Lien_Objet* cutting, t_Gradation* grading, Groupe_Objet** group);
bool Selectionner_Groupe_Selon_Lien(Groupe_Objet* group, bool axis, t_Gradation* grading, Lien_Objet* cutting);
// With a gap, the two notch points handed out are new and the caller's; both stay
// null otherwise.
bool Ajouter_Liens(Groupe_Objet* source, Groupe_Objet* first, Lien_Objet** firstLink, Groupe_Objet* second,
                   Lien_Objet** secondLink, t_Gradation* grading, bool axis, short placementType, double halfGap,
                   double offset, t_Point_KIV** pointA, t_Point_KIV** pointB);
// The two points are only read: the notches are copies of the first one.
void Ajouter_Crans(t_Point_KIV const* start, t_Point_KIV const* end, t_Gradation* grading, Groupe_Objet* group);

} // namespace KivSystem
