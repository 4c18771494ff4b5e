#pragma once

// Generated shapes, desizing and group corrections. The working area is the square
// from (0, 0) to (5000, 5000).

class Groupe_Objet;
class t_Gradation;
class t_Point2D;
class t_Point_KIV;

// A new plain group with one rectangular outline; the caller owns it.
Groupe_Objet* Gr_Creation_Rectangle(t_Point_KIV* coin, double hauteur, double largeur, t_Gradation const* nid);
// Creates the group when *groupe is null.
void Gr_Creation_Cercle_Segments_Int(bool piece, t_Point2D const& centre, double rayon, t_Gradation const* nid,
                                     Groupe_Objet** groupe);
// Corner 1 to 4 of the group's single outline.
void Transformer_Coin_En_Biseau(Groupe_Objet* groupe, short coin, double taille);
void Gr_Genere_Desizing(Groupe_Objet* groupe, short grandeur, t_Gradation const* nid, bool drapeau);
void Gr_Genere_Desizing_Et_Recalcule(Groupe_Objet* groupe, short grandeur, t_Gradation const& nid);
void Fit_Construire_Courbes(Groupe_Objet* groupe, short a, short b, double tolerance);
void Traitement_Gr_Hors_Du_Monde(Groupe_Objet* groupe, t_Gradation const* nid);
