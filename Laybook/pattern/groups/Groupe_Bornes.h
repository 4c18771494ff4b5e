#pragma once

// Bounds and centres of a group.

class Gabarit_Objet;
class Groupe_Objet;
class Rect_Reel;
class t_Gradation;
class t_Point2D;

// Recomputes and stores the bounds; with `avec_template`, those of the template too.
void Set_Min_Max_Groupe(Groupe_Objet* groupe, bool avec_template);
// A copy of the stored bounds, nothing recomputed.
Rect_Reel Get_Groupe_Rect_Englobant(Groupe_Objet* groupe, bool avec_template);
Rect_Reel Get_Groupe_Rect_Englobant_Selon_Une_Taille(Groupe_Objet* groupe, t_Gradation const* nid, short taille);
// The flag has no effect on the result.
Rect_Reel Get_Groupe_Rect_Englobant_Selon_Une_Taille_Avec_Ou_Sans_Premier_Texte(Groupe_Objet* groupe,
                                                                                t_Gradation const* nid,
                                                                                short taille, bool premier_texte);
Rect_Reel Gr_Avoir_Rectangle_Englobant_Sans_Points_Controle_Ni_Texte(Groupe_Objet* groupe, t_Gradation const* nid,
                                                                      short taille, bool selection_seule);
// The stored positions of the contour points, no margin.
Rect_Reel Avoir_Rect_Englobant_Gabarit_Marker(Gabarit_Objet* gabarit);
void Gr_Centre_Gravite(Groupe_Objet* groupe, t_Point2D* centre);
// Signed offset along the first coordinate from a point to a segment at its level.
double Distance_Point_Segment(double pu, double pv, double au, double av, double bu, double bv);
// Ascending.
void ShellSort_Real(float* t, short n);
