#pragma once

// Geometry of an outline's contour: direction, bounding rectangles, polygon and
// containment tests, contour membership and walks, and whole-contour checks and
// measures.

#include "Laybook/pattern/outlines/Lieu_Point_Type.h"

#include <cstdint>
#include <vector>

class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class Rect_Reel;
class t_Gradation;
class t_Point2D;
class t_Point_KIV;
struct t_Nb_Break_Pour_Index;
enum e_Sens_Horaire_Gabarit : std::int32_t;

// Clockwise when twice the signed area is negative, strictly.
bool Est_Sens_Horaire(Gabarit_Objet const* gabarit);
// The form the notch geometry reads: clockwise (0) exactly when Est_Sens_Horaire,
// otherwise 1, also for a zero area and an empty contour.
e_Sens_Horaire_Gabarit Sens_Horaire_Gabarit(Gabarit_Objet const& gabarit);
// Swaps every vector's links; the first vector and the cached direction stay.
void Inverser_Sens_Contour(Gabarit_Objet* gabarit);

// A copy of the stored rectangle.
Rect_Reel Get_Gabarit_Rect_Englobant(Gabarit_Objet* gabarit);
Rect_Reel G_Avoir_Rectangle_Englobant(Gabarit_Objet* gabarit, t_Gradation const* nid, short taille,
                                      bool selection_seule);
Rect_Reel Get_Gabarit_Rect_Englobant_Selon_Une_Taille(Gabarit_Objet* gabarit, t_Gradation const* nid,
                                                      short taille);
Rect_Reel Get_Gabarit_Rect_Englobant_Selections(Gabarit_Objet* gabarit);

// Reason codes: 0 simple polygon, 10 fewer than three vectors, 11 two vectors at one
// position, 12 overlapping collinear edges, 13 crossing edges.
bool G_Est_Un_Polygone(Gabarit_Objet* gabarit, short* code);
bool Est_Dans_Polygone(std::vector<t_Point2D> const& polygone, t_Point2D const& point, bool* sur_bord);
bool Est_Dans_Polygone(Gabarit_Objet const* gabarit, t_Point2D const* point, bool* sur_bord);
// The outline argument takes no part.
bool Est_Dans_Polygone(Groupe_Objet const* groupe, Gabarit_Objet* gabarit, t_Point2D* point,
                       bool* pres_du_contour, double delta);
bool Gr_A_L_Interieur_De_Quel_Gabarit(Groupe_Objet* groupe, t_Point2D* point, Gabarit_Objet** gabarit);
bool V_Est_Dans_Le_Contour_Du_G_Selon_Delta(Gabarit_Objet* gabarit, t_Point2D* point, Courbe_Objet** courbe,
                                            t_Point_KIV** vecteur, t_Point_KIV** suivant, double delta);
// FatalError "Not a polygon." for fewer than three points.
bool Est_Segment_Deborde_Polygone(t_Point2D const& a, t_Point2D const& b, std::vector<t_Point2D> const& polygone);
bool Est_Inter_Gabarit_Rect(Gabarit_Objet* gabarit, Rect_Reel const* rectangle);

bool G_Est_Vecteur_Contour(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur);
// The outline output may be null.
bool Gr_Est_Vecteur_Contour(Groupe_Objet const* groupe, t_Point_KIV const* vecteur, Gabarit_Objet** gabarit);
// Both ends included; sens true walks forward.
bool Est_Vecteurs_Entre_2_Contours(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Point_KIV* debut,
                                   t_Point_KIV* fin, bool sens);
// FatalError "Unexpected error." when the walk comes back to de, or passes the
// largest contour, without meeting a.
double Lg_Contour_Pur(t_Point_KIV* de, t_Point_KIV* a, bool sens);
// Place 2 with the contour index, place 3 with the internal index, else 0 and 0.
bool G_Avoir_Index_Vecteur(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, e_Lieu_Point* lieu,
                           short* index);

// Raises when a contour link is inconsistent.
void Valide_Contour_Gabarit(Gabarit_Objet* gabarit);
bool Gab_Meme_Contour(Gabarit_Objet* a, Gabarit_Objet* b);
void Aire_Perimetre_Gabarit_Grade(Gabarit_Objet* gabarit, t_Nb_Break_Pour_Index const& taille, double* aire,
                                  double* partie_droite, double* courbes, double* perimetre);
// Codes: 0 one stretch (true) or not, 1 one vector selected, 2 none, 4 all.
bool G_Est_Segment_Pur_Contour(Gabarit_Objet* gabarit, t_Point_KIV** premier, t_Point_KIV** dernier, short* code);
