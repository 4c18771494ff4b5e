#pragma once

// Group-wide operations on the links of a group: walking, counting and indexing the
// chain, lookups of the links at a vector, and the operations that re-point link
// ends from one vector to another. "Has v as an end" compares vectors by identity;
// "lies on v" by position within 0.00001. Operations that walk with the group's own
// cursor leave it where their walk stopped.

#include <cstdint>

class Groupe_Objet;
class Lien_Objet;
class t_Point_KIV;
template <class T>
class t_NIntListe;

// Mode of G_Attacher_Tous_Les_Liens_Sur_Un_Vecteur; every value acts the same.
enum e_Attacher_Liens : std::int32_t {
    e_Attacher_Standard = 0,
    e_Attacher_Apres_Miroir = 1
};

short Gr_Nb_De_Liens_Du_Groupe(Groupe_Objet const* groupe);
Lien_Objet* G_Lien_Suivant(Groupe_Objet const* groupe);
// Does not move the cursor.
Lien_Objet* G_Voir_Lien_Suivant(Groupe_Objet* groupe, short* code);
// -1 when the link is not in the chain.
short Gr_Avoir_Index_Lien(Groupe_Objet const* groupe, Lien_Objet const* lien);
// 1-based; null out of range, AssertionError and t_Exception_IO_Semantique (code 0)
// in the two other forms.
Lien_Objet* Gr_Avoir_Lien_i_Aux(Groupe_Objet const* groupe, short i);
Lien_Objet* Gr_Avoir_Lien_i(Groupe_Objet const* groupe, short i);
Lien_Objet* Gr_Avoir_Lien_i_Lecture(Groupe_Objet const* groupe, short i);

bool G_Est_Dans_Un_Lien(Groupe_Objet const* groupe, t_Point_KIV* vecteur);
short G_Est_Dans_Combien_Liens(Groupe_Objet const* groupe, t_Point_KIV const* vecteur);
short G_Est_Dans_Et_Quels_Liens(Groupe_Objet const* groupe, t_Point_KIV const* vecteur,
                                t_NIntListe<Lien_Objet*>* liens);
bool G_Est_Dans_Et_Quel_Lien(Groupe_Objet const* groupe, t_Point_KIV* vecteur, Lien_Objet** lien);
bool G_Est_Dans_Un_Lien_Standard(Groupe_Objet* groupe, t_Point_KIV const* vecteur, short type, Lien_Objet** lien);
bool G_Sont_Lies(Groupe_Objet const* groupe, t_Point_KIV* va, t_Point_KIV* vb, t_NIntListe<Lien_Objet*>* liens);
bool G_Sont_Lies(Groupe_Objet const* groupe, t_Point_KIV* va, t_Point_KIV* vb, Lien_Objet** lien);
bool G_Sont_Lies_Droit(Groupe_Objet const* groupe, t_Point_KIV* va, t_Point_KIV* vb,
                       t_NIntListe<Lien_Objet*>* liens);
// The one other link at the vector; null when none or more than one.
Lien_Objet* G_Autre_Lien(Groupe_Objet const* groupe, Lien_Objet* lien, t_Point_KIV* vecteur);
bool G_Est_Au_Centre_De_2_Liens(Groupe_Objet* groupe, t_Point_KIV* vecteur, Lien_Objet** premier,
                                Lien_Objet** second);
bool L_Vecteur_Est_Sur_Extremite_De_Ce_Lien(Lien_Objet* lien, t_Point_KIV* vecteur, t_Point_KIV** extremite);

void Gr_Remplacer_Vecteur_Dans_Liens(Groupe_Objet* groupe, t_Point_KIV* ancien, t_Point_KIV* nouveau);
void Gr_Remplacer_Vecteur_Dans_Liens_Standards(Groupe_Objet* groupe, t_Point_KIV* ancien, t_Point_KIV* nouveau);
void G_Detacher_Tous_Les_Liens_Sur_Un_Vecteur(Groupe_Objet* groupe, t_Point_KIV* vecteur);
void G_Detacher_Tous_Les_Liens_Standards_Sur_Un_Vecteur(Groupe_Objet* groupe, t_Point_KIV* vecteur);
void G_Attacher_Tous_Les_Liens_Sur_Un_Vecteur(Groupe_Objet* groupe, t_Point_KIV* vecteur, e_Attacher_Liens mode);
void G_Attacher_Tous_Les_Liens_Standards_Sur_Un_Vecteur(Groupe_Objet* groupe, t_Point_KIV* vecteur);
void G_Detacher_Liens_Contour_Entre(Groupe_Objet* groupe, t_Point_KIV const* va, t_Point_KIV const* vb);
// The inner vectors of the removed chain go to the list and are kept.
void L_Tout_Retirer_Liens_Entre_2(Groupe_Objet* groupe, Lien_Objet* lien, t_Point_KIV* va, t_Point_KIV* vb,
                                  t_NIntListe<t_Point_KIV*>* internes);
void Retirer_Liens_Identiques(Groupe_Objet* groupe);
// The end vectors stay; the pointer is cleared.
void Retirer_Et_Detruire_Lien(Groupe_Objet* groupe, Lien_Objet** lien);
