#pragma once

// Mirroring a group about a line, fusing two groups, and merging superposed vectors.

class Gabarit_Objet;
class Groupe_Objet;
class t_Point2D;
class t_Point_KIV;

// Reflects the outline, with the group's free points, curved links' control points
// and text centres, about the line through a and b; a locked group too. The group's
// other outlines, its darts and its pleats are left for the caller to rebuild.
void Gr_Miroir_Selon_a_b(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* a, t_Point_KIV* b);
void Vecteur_Miroir_Selon_a_b(t_Point_KIV* point, double s1, double c1, double s2, double c2);
// Moves the content of g2 and o2 into g1 and o1, joining o2 to o1 along a1-a2.
// AssertionError, nothing changed, when the two halves are one group or one
// outline, a1 or a2 is not on o1's contour, or o2's contour does not lead from the b
// on a1 to the other b. g2 and o2 keep what stays
// behind (at least the two b) for the caller to dispose of.
void G_Fusion_Groupe(Groupe_Objet* g1, Groupe_Objet* g2, Gabarit_Objet* o1, Gabarit_Objet* o2, t_Point_KIV* a1,
                     t_Point_KIV* a2, t_Point_KIV* b1, t_Point_KIV* b2, bool axe);
void Traite_Vecteur_Frontiere_Miroir(Gabarit_Objet* gabarit, t_Point_KIV* frontiere, t_Point_KIV* sur_axe);
// Merges two superposed points into `garde`, one of them.
void Fusionner_Vecteurs(t_Point_KIV* p1, t_Point_KIV* p2, t_Point_KIV* garde, Groupe_Objet* groupe, Gabarit_Objet* o1,
                        Gabarit_Objet* o2);
bool Fusionner_Vecteurs_Superposes_Groupe(Groupe_Objet* groupe, double tolerance);
// The last other free point at the point's place gives way to it and is destroyed.
void Retirer_Vecteur_Groupe_Superpose_A(Groupe_Objet* groupe, t_Point_KIV* point);
void Fusionner_Vecteurs_Groupes_De_Pinces(Groupe_Objet* groupe);
bool Inter_Pince_Interne(Groupe_Objet const* groupe, t_Point2D* a, t_Point2D* b);
bool Inter_Pince_Contour(Gabarit_Objet const& gabarit, t_Point2D const& a, t_Point2D const& b);
