#pragma once

// The two point lists of the pattern model, built from the graded points' own next
// and previous links: the free points of a group (an open chain) and the contour of
// an outline (a ring whose last point links back to the first). Each owner keeps a
// cursor, its current point. Indexes and counts are 1-based, 16-bit; index 0 means
// "not in the list". The lists own no point.
//
// A null owner or a null point the function reads raises AssertionError.

#include <vector>

template <class T>
class t_NIntListe;
class Gabarit_Objet;
class Groupe_Objet;
class t_Point2D;
class t_Point_KIV;

// Free points of a group.
t_Point_KIV* G_Vecteurs_Groupe(Groupe_Objet const* groupe);
// Raises nothing: a null group gives null.
t_Point_KIV* G_Avoir_Premier_Vecteur_Groupe(Groupe_Objet const* groupe);
t_Point_KIV* G_Premier_Vecteur_Groupe(Groupe_Objet const* groupe);
t_Point_KIV* G_Suivant_Vecteur_Groupe(Groupe_Objet const* groupe);
t_Point_KIV* G_Voir_Suivant_Vecteur_Groupe(Groupe_Objet* groupe);
t_Point_KIV* G_Voir_Precedent_Vecteur_Groupe(Groupe_Objet* groupe);
bool G_Fin_Vecteur_Groupe(Groupe_Objet* groupe);
t_Point_KIV* G_Dernier_Vecteur_Groupe(Groupe_Objet* groupe);
short G_Nb_De_Vecteur_Groupe(Groupe_Objet const* groupe);
short G_Avoir_Index_Groupe(Groupe_Objet const* groupe, t_Point_KIV const* point);
bool G_Est_Vecteur_Groupe(Groupe_Objet const* groupe, t_Point_KIV const* point);
// AssertionError for n out of range.
t_Point_KIV* G_Avoir_Vecteur_Groupe(Groupe_Objet const* groupe, short n);
// A point not in the group clears the cursor, then raises AssertionError.
void G_Ajuster_Vecteur_Courant_Groupe(Groupe_Objet* groupe, t_Point_KIV const* point);

// Every point of either list from its first (the group's first free point or the
// outline's first contour point), in the order and within the bound of the walks
// here, for a pass that names many of them by their place.
std::vector<t_Point_KIV*> G_Liste_Des_Vecteurs(t_Point_KIV* premier);

// Contour of an outline.
t_Point_KIV* G_Vecteurs_Contour(Gabarit_Objet const* gabarit);
t_Point_KIV* G_Premier_Vecteur_Contour(Gabarit_Objet const* gabarit);
t_Point_KIV* G_Courant_Vecteur_Contour(Gabarit_Objet* gabarit);
t_Point_KIV* G_Suivant_Vecteur_Contour(Gabarit_Objet const* gabarit);
t_Point_KIV* G_Precedent_Vecteur_Contour(Gabarit_Objet const* gabarit);
t_Point_KIV* G_Dernier_Vecteur_Contour(Gabarit_Objet* gabarit);
short G_Nb_De_Vecteurs_Contour(Gabarit_Objet const* gabarit);
short G_Nb_De_Vecteurs_Contour_Hors_Courbe(Gabarit_Objet* gabarit);
short G_Avoir_Index_Contour(Gabarit_Objet const* gabarit, t_Point_KIV const* point);
// FatalError "Remove first / last fail." for n beyond the count.
t_Point_KIV* G_Avoir_Vecteur_Contour(Gabarit_Objet const* gabarit, short n);
// Goes round the ring for a large n; for indexes stored in records.
t_Point_KIV* G_Avoir_Vecteur_Contour_Lecture(Gabarit_Objet* gabarit, short n);
// A point off the contour puts the cursor on the first point, without error.
void G_Ajuster_Vecteur_Courant_Contour(Gabarit_Objet* gabarit, t_Point_KIV const* point);
void G_Rends_Premier_Vecteur_Contour(Gabarit_Objet* gabarit, t_Point_KIV* point);

// Neighbours through the point's own links.
t_Point_KIV* G_Vecteur_Voisin_Contour(t_Point_KIV const* point, bool suivant);
// Passes over curve points (vector type 3).
t_Point_KIV* G_Vecteur_Voisin_Contour_Dur(t_Point_KIV const* point, bool suivant);
// FatalError "Unexpected error." for a negative n.
t_Point_KIV* G_Nieme_Vecteur_Voisin_Contour(t_Point_KIV* point, bool suivant, short n);
bool G_Sont_Consecutifs(t_Point_KIV const* a, t_Point_KIV const* b);
bool G_Sont_Consecutifs_Dur(t_Point_KIV* a, t_Point_KIV* b);

// Insertion and removal. The group argument of the contour forms is not used.
void G_Ajouter_Un_Vecteur_Groupe(Groupe_Objet* groupe, t_Point_KIV* point);
// The same for a caller that knows the group's last free point (null when it has none),
// as a loop appending many does.
void G_Ajouter_Un_Vecteur_Groupe_Apres_Dernier(Groupe_Objet* groupe, t_Point_KIV* point, t_Point_KIV* dernier);
void G_Ajouter_Un_Vecteur_Groupe_Avant(Groupe_Objet* groupe, t_Point_KIV* point, t_Point_KIV* reference);
void G_Retirer_Un_Vecteur_Groupe(Groupe_Objet* groupe, t_Point_KIV* point);
void G_Ajouter_Un_Vecteur_Contour(Gabarit_Objet* gabarit, t_Point_KIV* point, Groupe_Objet* groupe);
void G_Ajouter_Un_Vecteur_Contour_Avant(Gabarit_Objet* gabarit, t_Point_KIV* point, t_Point_KIV* reference,
                                        Groupe_Objet* groupe);
void G_Ajouter_Un_Vecteur_Contour_Apres(Gabarit_Objet* gabarit, t_Point_KIV* point, t_Point_KIV* reference,
                                        Groupe_Objet* groupe);
// Between two neighbours given in either order; FatalError "Add vector margin fail."
// for points that are not neighbours.
void G_Ajouter_Un_Vecteur_Contour_Entre(Gabarit_Objet* gabarit, t_Point_KIV* point, t_Point_KIV* a,
                                        t_Point_KIV* b, Groupe_Objet* groupe);
void G_Retirer_Un_Vecteur_Contour(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* point);
// Unlinks the point from whichever list holds it, destroys it and clears the pointer.
void Gr_Retirer_Puis_Detruire_Vecteur(t_Point_KIV** point, Groupe_Objet* groupe, Gabarit_Objet* gabarit);
void Gr_Ajouter_Vecteurs_Groupe_A_Liste(Groupe_Objet* groupe, t_NIntListe<t_Point_KIV*>& liste);

// Searches and correspondences.
t_Point_KIV* G_V_Contour_Plus_Pres(Gabarit_Objet* gabarit, t_Point2D const& position, double* distance);
bool G_Vecteur_Meme_Position(Gabarit_Objet const* gabarit, t_Point2D* position, double tolerance,
                             t_Point_KIV** sortie);
bool Gr_Vecteur_Meme_Position(Groupe_Objet* groupe, t_Point_KIV* point, double tolerance, t_Point_KIV** sortie);
// The point at the same place (contour or internal index) in another outline.
t_Point_KIV* V_Equivalent_De(Gabarit_Objet const* a, Gabarit_Objet const* b, t_Point_KIV const* point);
// By place when the flag is true, else by identifier.
t_Point_KIV* Vecteur_Equivalent(Gabarit_Objet const* a, Gabarit_Objet const* b, t_Point_KIV const* point,
                                bool par_place);

t_Point2D Point2D(t_Point_KIV const* point);
// The sort keys of point lists.
double Coord_X_Vec(t_Point_KIV* point);
double Coord_Y_Vec(t_Point_KIV* point);
