#pragma once

// The outline of a pattern group rebuilt from the links the user selected: the
// group's outlines are turned into links, the unselected links dropped, and the
// largest closed path those links form is searched from the lowest vertex, at each
// vertex trying first the link of the sharpest left turn, never coming back to a vertex
// and never crossing the path laid so far. The group's single outline then runs along
// that path.
//
// A refusal is a false result; a missing pointer argument is AssertionError "Invalid
// Operation". The path and the work lists name links and vectors of the group and own
// none of them.

#include "Laybook/containers/NIntListe.h"

class Groupe_Objet;
class Lien_Objet;
class t_Point_KIV;

namespace KivSystem {

// A closed path: its links in walking order and the vector at which the first link
// is entered.
class t_Chemin_Gr_Ferme
{
public:
    t_Chemin_Gr_Ferme() = default;
    t_Chemin_Gr_Ferme(t_Chemin_Gr_Ferme const&) = delete;
    t_Chemin_Gr_Ferme& operator=(t_Chemin_Gr_Ferme const&) = delete;

    void Vider();

    t_NIntListe_Indicee<Lien_Objet*> Liens;
    t_Point_KIV* Vecteur_Depart = nullptr;
};

// True when a closed path was found and the outline rebuilt along it. Without one the
// group keeps its outlines turned into links, less its unselected and zero-length links.
bool Calcul_Chemin_Critique(Groupe_Objet* groupe);
void Retirer_Liens_Non_Selectionnes(Groupe_Objet* groupe);
// Links whose ends lie at exactly the same place.
void Retirer_Liens_Nuls(Groupe_Objet* groupe);
// Takes off, pass after pass, the vertices with fewer than two of the links and the
// single link of each such vertex, until a pass takes off no link.
void Elimination_Des_Liens_Isolees(t_NIntListe<Lien_Objet*>* liens, t_NIntListe_Indicee<t_Point_KIV*>* sommets);
bool Trouver_Chemin_Ferme_Maximal(Groupe_Objet* groupe, t_Chemin_Gr_Ferme* chemin);
// A closed path from the vertex at the 0-based start, or, with the flag, along the
// first link, whose ends the caller put at vertices 0 and 1.
bool Trouver_Cycle(t_NIntListe_Indicee<t_Point_KIV*>* sommets, t_NIntListe<Lien_Objet*>* liens, short depart,
                   t_Chemin_Gr_Ferme* chemin, bool avec_premier_lien);
// One step of the depth-first search from the last vertex. On failure the step gives
// back the link that led to its vertex: the pool has it again, at its end.
bool Allonger_Chemin(t_NIntListe<Lien_Objet*>* reserve, t_NIntListe_Indicee<Lien_Objet*>* liens_chemin,
                     t_NIntListe_Indicee<t_Point_KIV*>* sommets, bool* trouve);
// Orders the candidates by the turn from the previous point (null: straight up to the
// last vertex), sharpest left first. Equal keys keep no defined order.
void Trier_Liens_Prolongeant(t_Point_KIV* dernier, t_Point_KIV const* precedent,
                             t_NIntListe_Indicee<Lien_Objet*>* candidats);
// FatalError "The group must not have more than one template." for a group with two
// outlines or more. The path's links are destroyed and their ends become the contour.
bool Creer_Contour_A_Partir_Du_Chemin(Groupe_Objet* groupe, t_Chemin_Gr_Ferme* chemin);
// The same; the far end of each curved link of the path, when it was a free point,
// goes to the list too.
bool Creer_Contour_A_Partir_Du_Chemin_(Groupe_Objet* groupe, t_Chemin_Gr_Ferme* chemin,
                                       t_NIntListe<t_Point_KIV*>* sommets);

} // namespace KivSystem
