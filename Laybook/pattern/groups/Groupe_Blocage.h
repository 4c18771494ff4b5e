#pragma once

// Blocking a group: offsetting its outlines by a distance, or building a
// rectangular block around it.

class Groupe_Objet;
class t_Gradation;

// False when a shrink is refused (nothing offset, the group still rebuilt).
bool Block_Groupe(Groupe_Objet* groupe, double distance, t_Gradation const* nid);
// A new plain group with one rectangular outline graded over all sizes; the caller owns it.
Groupe_Objet* Block_Groupe_Rectangulaire(Groupe_Objet* groupe, t_Gradation* nid, double marge_gauche,
                                         double marge_haut, double marge_droite, double marge_bas, short coin_biseau,
                                         short taille_biseau);
// Has no effect.
void Block_Groupe_Une_Direction(Groupe_Objet* groupe, bool sens, double distance, t_Gradation const* nid);
