#pragma once

// Shows or hides a set of groups for as long as the object lives, then gives each
// group back the display state it had.

#include "Laybook/pattern/groups/Groupe_Objet.h"

#include <list>
#include <map>

class t_Visibilite_Temporaire_Groupes
{
public:
    // Saves each group's state, in list order, and gives it the state asked for.
    t_Visibilite_Temporaire_Groupes(std::list<Groupe_Objet*> groupes, e_Etat_Affichage etat);
    t_Visibilite_Temporaire_Groupes(t_Visibilite_Temporaire_Groupes const&) = delete;
    t_Visibilite_Temporaire_Groupes& operator=(t_Visibilite_Temporaire_Groupes const&) = delete;
    // Restores every saved state, in address order; the map goes with the object.
    ~t_Visibilite_Temporaire_Groupes();

    // The state each changed group had before, by group address.
    std::map<Groupe_Objet*, e_Etat_Affichage> Etats_Sauves;
};
