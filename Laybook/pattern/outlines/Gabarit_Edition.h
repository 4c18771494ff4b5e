#pragma once

// Contour editing of an outline: merging superposed vectors, rebuilding curves
// through runs of temporary vectors, notch orientation, selection and the
// recalculation of the outline's features.

class Gabarit_Objet;
class Groupe_Objet;
class t_Gradation;
class t_Point_KIV;

// Outlines are null for free vectors of the group. Hands back the survivor.
bool Possibilite_Fusion_Vecteurs(t_Point_KIV* a, t_Point_KIV* b, double tolerance, Groupe_Objet* groupe,
                                 Gabarit_Objet* gabarit_a, Gabarit_Objet* gabarit_b, t_Point_KIV** garde);
bool Fusionner_Vecteurs_Superposes_Gabarit(Groupe_Objet* groupe, Gabarit_Objet* gabarit, double tolerance);
// The two shorts are only passed on to the recursive calls.
void Construire_Courbes_Sur_Gabarit(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* premier,
                                    t_Point_KIV* dernier, short a, short b, double tolerance);
bool G_Est_Vecteur_Interne_De_Pince_Contour(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* vecteur);
void Set_Selection_G(Gabarit_Objet* gabarit, bool selection);
// The standard outline recalculator on one outline of the group.
void G_Refait_Les_Objets(Gabarit_Objet* gabarit, bool gradation, t_Gradation const* nid, Groupe_Objet* groupe);
