#pragma once

// The curves of an outline: a singly linked list headed by the outline, in the
// order of insertion, which is also the order of the record, so 1-based curve
// indexes survive a write and a read. The outline owns the curves of its list.
// Lookups hand out the first curve in list order that answers.

#include <QVector>

class CDbID;
class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class Lien_Objet;
class t_Point_KIV;

// List access; the outline is required.
Courbe_Objet* G_Premiere_Courbe(Gabarit_Objet const* gabarit);
Courbe_Objet* G_Derniere_Courbe(Gabarit_Objet* gabarit);
short G_Nb_De_Courbes_Contour(Gabarit_Objet const* gabarit);
// 0 when the curve is not in the list.
short G_Avoir_Index_Courbe(Gabarit_Objet const* gabarit, Courbe_Objet const* courbe);
// Null for an index out of range; the two others raise AssertionError and
// t_Exception_IO_Semantique (code 0) instead.
Courbe_Objet* G_Avoir_Courbe_i_Aux(Gabarit_Objet* gabarit, short i);
Courbe_Objet* G_Avoir_Courbe_i(Gabarit_Objet* gabarit, short i);
Courbe_Objet* G_Avoir_Courbe_i_Lecture(Gabarit_Objet* gabarit, short i);

void G_Ajouter_Une_Courbe(Gabarit_Objet* gabarit, Courbe_Objet* courbe);
// The curve's own link is not touched: it must be unlinked.
void G_Ajouter_Une_Courbe_Fin(Gabarit_Objet* gabarit, Courbe_Objet* courbe);
// Unlinks without destroying. FatalError "Unexpected error." for a curve not in the list.
void G_Retirer_Une_Courbe(Gabarit_Objet* gabarit, Courbe_Objet const* courbe);

bool G_Est_Extremite_Dans_Cette_Courbe(t_Point_KIV const* vecteur, Courbe_Objet const* courbe);
bool G_Est_Intermediaire_Dans_Cette_Courbe(Courbe_Objet* courbe, t_Point_KIV const* vecteur);
bool G_Est_Vecteur_Dans_Cette_Courbe(Courbe_Objet* courbe, t_Point_KIV const* vecteur, bool extremites,
                                     bool internes, bool controle);
t_Point_KIV* G_Autre_Extremite_Courbe(Courbe_Objet* courbe, t_Point_KIV* extremite);

bool G_Est_Extremite_Dans_Courbe(Gabarit_Objet const* gabarit, t_Point_KIV* vecteur, Courbe_Objet** courbe);
bool G_Est_Dans_Autre_Courbe_Sauf(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, Courbe_Objet* sauf,
                                  Courbe_Objet** courbe);
bool G_Est_Intermediaire_Dans_Courbe(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur,
                                     Courbe_Objet** courbe);
bool G_Est_Vecteur_Dans_Courbe(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, bool extremites,
                               bool internes, bool controle, Courbe_Objet** courbe);
bool G_Sont_Extremites_Dans_Courbe(Gabarit_Objet* gabarit, t_Point_KIV const* a, t_Point_KIV const* b,
                                   Courbe_Objet** courbe);
bool G_Sont_Extremites_Dans_Autre_Courbe(Gabarit_Objet* gabarit, t_Point_KIV* a, t_Point_KIV* b,
                                         Courbe_Objet* sauf, Courbe_Objet** courbe);
Courbe_Objet* Avoir_Courbe_Ayant_Extremites(Gabarit_Objet* gabarit, CDbID id_1, CDbID id_2);
// The curves on either side of a contour vector and which end (1 or 10) it is of each.
bool G_Est_Quelle_Extremite_Dans_Courbes(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, Courbe_Objet** courbe_1,
                                         Courbe_Objet** courbe_2, short* extremite_1, short* extremite_2);

// Flags: search links, ends, inner points, control vector.
bool Gr_Est_Vecteur_Dans_Courbe(Groupe_Objet const* groupe, t_Point_KIV* vecteur, bool liens, bool extremites,
                                bool internes, bool controle, Gabarit_Objet** gabarit, Lien_Objet** lien,
                                Courbe_Objet** courbe);
bool Gr_Est_Vecteur_Dans_Une_Courbe(Groupe_Objet* groupe, t_Point_KIV* vecteur, bool liens, bool extremites,
                                    bool internes, bool controle);

void Genere_Courbe_Entre(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* debut, t_Point_KIV* fin,
                         t_Point_KIV** controle, Courbe_Objet** courbe);
// Within t_Point_KIV::k_Precision of the old vector's position.
void Remplacer_Vecteur_Dans_Courbes_Contour(Gabarit_Objet* gabarit, t_Point_KIV* ancien, t_Point_KIV* nouveau);
void Retire_Et_Detruit_Courbe_Contour(Groupe_Objet* groupe, Gabarit_Objet* gabarit, Courbe_Objet** courbe);
void Retire_Temporairement_Courbe(Groupe_Objet* groupe, Gabarit_Objet* gabarit, Courbe_Objet** courbe,
                                  t_Point_KIV* a, t_Point_KIV* b);
void G_Retirer_Et_Detruire_Courbes_Entre(Gabarit_Objet* gabarit, t_Point_KIV const* de, t_Point_KIV const* a,
                                         bool sens);
void G_Tout_Retirer_Contour_Entre(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV const* de,
                                  t_Point_KIV const* a);

// 0-based index of the start vector of the polyline segment nearest the vector.
short Indice_Vecteur_Debut(t_Point_KIV* vecteur, QVector<t_Point_KIV*> const& polyligne);
