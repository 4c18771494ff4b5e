#include "Laybook/pattern/groups/Visibilite_Temporaire_Groupes.h"

#include "KivCore/core/Exceptions.h"

#include <utility>

t_Visibilite_Temporaire_Groupes::t_Visibilite_Temporaire_Groupes(std::list<Groupe_Objet*> groupes,
                                                                 e_Etat_Affichage etat)
{
    // Checked before any group changes: a refusal leaves every state as it was.
    for (Groupe_Objet const* groupe : groupes)
        KIV_ASSERT(groupe != nullptr);
    for (Groupe_Objet* groupe : groupes) {
        // A group listed twice keeps the state it had before the first change.
        Etats_Sauves.insert(std::make_pair(groupe, groupe->Etat_Affichage));
        groupe->Etat_Affichage = etat;
    }
}

t_Visibilite_Temporaire_Groupes::~t_Visibilite_Temporaire_Groupes()
{
    for (auto const& [groupe, etat] : Etats_Sauves)
        groupe->Etat_Affichage = etat;
}
