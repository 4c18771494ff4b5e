/*
 * Measures the gap between a curve and a point list, and finds crossings, on the straight chords
 * joining the curve's consecutive vectors instead of on the arc. Bounds come from the two ends and
 * the control vector alone. The two list measures pass each distance and the running value to a
 * combining function, so one walk can serve for a maximum or a sum of squares. They stop early
 * once that value exceeds a positive limit, so a result above the limit may be partial.
 */
#pragma once

// Division, fitting and grading of curves, and their distances, bounds and
// crossings. Fitting measures use base positions unless a size parameter with a
// nest is given.

#include <QVector>

#include <cstdint>

class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class Rect_Reel;
class t_Gradation;
class t_Param_Taille;
class t_Point2D;
class t_Point_KIV;
template <class T>
class t_NIntListe;
template <class T>
class t_Liste_Possedante;

// The error measure of a fit; 0 and values above 6 are invalid.
enum e_Type_Fit_Courbe : std::int32_t {
    e_Fit_Max_Liste_Courbe = 1,
    e_Fit_Max_Courbe_Liste = 2,
    e_Fit_Max_Deux_Sens = 3,
    e_Fit_Carres_Liste_Courbe = 4,
    e_Fit_Carres_Courbe_Liste = 5,
    e_Fit_Carres_Deux_Sens = 6
};

// Division.
void Divise_Courbe_Position_Controle(t_Point_KIV* point, short segment, Courbe_Objet* courbe,
                                     t_Point_KIV* controle_1, t_Point_KIV* controle_2);
// The curve is destroyed.
void Diviser_Courbe(Courbe_Objet* courbe, t_Point_KIV* point, Courbe_Objet** premiere, Courbe_Objet** seconde);
void Diviser_Courbe_Approx(Courbe_Objet* courbe, t_Point_KIV* point, Courbe_Objet** premiere,
                           Courbe_Objet** seconde);
// The curve itself is left for the caller.
bool Diviser_Courbe_Gradee(Courbe_Objet* courbe, t_Point_KIV* point, t_Gradation const* nid, bool mode_axe,
                           t_Point2D const* point_axe, Courbe_Objet** premiere, Courbe_Objet** seconde);
bool G_Divise_Courbe(Groupe_Objet* groupe, Gabarit_Objet* gabarit, Courbe_Objet* courbe, t_Point_KIV* point,
                     t_Gradation const* nid, bool mode_axe, t_Point2D const* point_axe, Courbe_Objet** premiere,
                     Courbe_Objet** seconde);

// Fitting.
t_Point2D Calculer_Point_Controle(t_NIntListe<t_Point_KIV*> const& suite);
bool Fit_Courbe(t_NIntListe<t_Point_KIV*> const& suite, double longueur, double tolerance, short iterations,
                t_Point_KIV** premier, t_Point_KIV* controle, t_Point_KIV** dernier, double* distance,
                e_Type_Fit_Courbe mesure);
double Calcule_Distance_Effective_Entre_Courbe_Et_Liste(t_NIntListe<t_Point_KIV*> const& suite,
                                                        QVector<t_Point_KIV*> const& trois_vecteurs, double limite,
                                                        t_Param_Taille const& taille, e_Type_Fit_Courbe mesure);

// Grading.
void Recalcule_Courbe(Courbe_Objet* courbe, bool gradation, t_Gradation const* nid);
void Calcul_Gradation_Courbe(Courbe_Objet* courbe, t_Gradation const* nid);

// Combining functions: (new distance, running value) -> new running value.
double Plus_Grande_Distance(double distance, double courant);
// No root is taken, so a limit used with this function is in squared units: distances 3 then 4,
// starting from 0, give 9 then 25.
double Somme_Carre_Distance(double distance, double courant);

// Distances, at the positions a size parameter gives.
double Dist_Point_Segment_Grade(t_Point_KIV const& a, t_Point_KIV const& b, t_Point2D const& p,
                                t_Param_Taille const& taille);
// With a nest, the point is moved to the requested size along with the curve, so both are compared
// at the same size.
double Distance_Vecteur_A_Courbe(t_Point_KIV* vecteur, Courbe_Objet* courbe, t_Param_Taille const& taille);
// A list with fewer than two points has no segment and gives the largest finite double.
double Distance_Vecteur_A_Liste_Segments_Implicites(t_Point_KIV* vecteur, t_NIntListe<t_Point_KIV*> const& liste,
                                                    t_Param_Taille const& taille);
// The first and last points are skipped as the curve's own ends: five points measure the second to
// fourth, and fewer than three give 0.
double Calcule_Distance_Maximale_A_La_Courbe(Courbe_Objet* courbe, t_NIntListe<t_Point_KIV*> const& liste,
                                             double limite, t_Param_Taille const& taille,
                                             double (*combine)(double, double));
// Starts at the curve's second vector, since the first is taken as the list's start, but includes
// the last.
double Calcule_Distance_Courbe_A_Liste(Courbe_Objet* courbe, t_NIntListe<t_Point_KIV*> const& liste,
                                       double limite, t_Param_Taille const& taille,
                                       double (*combine)(double, double));

// Bounds.
Rect_Reel Get_Courbe_Rect_Englobant_Selon_Une_Taille(Courbe_Objet* courbe, t_Gradation const* nid, short taille);
// Adds no margin of its own, because each vector's rectangle already has one.
Rect_Reel Get_Courbe_Rect_Englobant_En_Gradation(t_Gradation const* nid, Courbe_Objet* courbe);

// Crossings, at base positions.
bool Inter_Courbe_Axe(Courbe_Objet* courbe, t_Point2D const& a, t_Point2D const& b, t_Point2D* sortie);
// Appends new points without clearing the list. A crossing at a position already listed is
// skipped, so one on a vector shared by two chords appears once.
void C_Intersection_Courbe_Segment(Courbe_Objet* courbe, t_Point_KIV* debut, t_Point_KIV* fin,
                                   t_Liste_Possedante<t_Point_KIV>* points);
// Runs each chord of the first curve against the second with the same list, which also removes
// duplicates between chords.
void C_Intersection_Courbes(Courbe_Objet* a, Courbe_Objet* b, t_Liste_Possedante<t_Point_KIV>* points);
