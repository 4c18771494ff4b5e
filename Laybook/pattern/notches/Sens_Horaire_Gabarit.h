#pragma once

// Where a notch lies on a piece contour: edge normals, the mean normal at a contour
// point, the points where a notch's sides meet the contour, the bottom points of V and
// U notches, and the orientation of notch points. The contour is given as its edges
// in contour order. A notch that cannot be placed answers false; its outputs may then
// hold partial results.

#include "Laybook/geo/Point2D.h"

#include <cstdint>
#include <vector>

class Gabarit_Objet;
class t_Notch;
class t_Point_Caract;
class t_Point_KIV;
class t_Segment;

// The winding of an outline; any value other than 0 is read as counter-clockwise.
enum e_Sens_Horaire_Gabarit : std::int32_t {
    e_Gabarit_Sens_Horaire = 0,
    e_Gabarit_Sens_Anti_Horaire = 1
};

// Unit normal of the edge a -> b, into the piece when inner. FatalError "Unexpected
// error." for a and b at the same position.
t_Point2D Calculer_Normale_Segment(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point2D const& a,
                                   t_Point2D const& b);
t_Point2D Normale_Interieure_Exterieure(bool interieure, Gabarit_Objet* gabarit, t_Point2D const& a,
                                        t_Point2D const& b);
// Written into the output's position.
void Normale_2_Interieure_Exterieure(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point_KIV* p, t_Point_KIV* q,
                                     t_Point_KIV* sortie);
bool Calculer_Moyenne_Des_Normales(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point2D const& point,
                                   t_Point2D const& precedent, t_Point2D const& suivant, t_Point2D* sortie);
bool Obtenir_Vecteur_Selon_Distance(t_Point2D const& point, t_Point2D const& cote, t_Point2D const& direction,
                                    std::vector<t_Segment> const& contour, double distance,
                                    std::vector<t_Point2D>* retires, t_Point2D* sortie);
bool Calculer_Vecteurs_Adjacent_Notch(t_Point2D const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                                      t_Point2D const& direction, float largeur,
                                      std::vector<t_Segment> const& contour, t_Point2D* bouche_precedent,
                                      t_Point2D* bouche_suivant, std::vector<t_Point2D>* retires);
bool Calculer_V_Notch(t_Point_Caract const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                      t_Notch const& notch, e_Sens_Horaire_Gabarit sens, std::vector<t_Segment> const& contour,
                      t_Point2D* bouche_precedent, t_Point2D* bouche_suivant, t_Point2D* pointe,
                      std::vector<t_Point2D>* retires);
bool Calculer_U_Notch(t_Point_Caract const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                      t_Notch const& notch, e_Sens_Horaire_Gabarit sens, std::vector<t_Segment> const& contour,
                      t_Point2D* bouche_precedent, t_Point2D* bouche_suivant, t_Point2D* fond_precedent,
                      t_Point2D* fond_suivant, std::vector<t_Point2D>* retires);
// The inner mean normal becomes the point's notch direction; (1, 0) when there is none.
void Calculer_Orientation_Cran(e_Sens_Horaire_Gabarit sens, t_Point_Caract* point, t_Point2D const& precedent,
                               t_Point2D const& suivant);
void Donne_Orientation_Cran(Gabarit_Objet* gabarit, t_Point_KIV* point);
// The same with the outline's winding already read: a pass over an outline's notches
// reads it once, not once per notch.
void Donne_Orientation_Cran(e_Sens_Horaire_Gabarit sens, t_Point_KIV* point);
void Calcule_Orientation_Notch_Sur_Vecteur(Gabarit_Objet* gabarit);
// The point becomes a slit (width 0) or T notch of that length and bar width.
void Calculer_Slit_Ou_T_Notch(t_Point_Caract* point, t_Point2D const& precedent, t_Point2D const& suivant,
                              e_Sens_Horaire_Gabarit sens, float longueur, float largeur,
                              t_Point2D const& direction);
void Calculer_Slit_Ou_T_Notch(t_Point_Caract* point, t_Point2D const& precedent, t_Point2D const& suivant,
                              e_Sens_Horaire_Gabarit sens, float longueur, float largeur);
