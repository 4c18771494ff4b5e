#pragma once

// Class filters over what an object lists beneath it.

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/objects/Objet_KIV.h"

// The sub-objects of class T beneath an object, in the order it lists them.
template <class T>
void Ajouter_Sous_Objets_De_Classe(t_Objet_KIV const& objet, t_NIntListe<T*>* cible)
{
    KIV_ASSERT(cible);
    t_NIntListe<t_Objet_KIV*> sous_objets;
    objet.Ajouter_Sous_Objets(&sous_objets);
    Extraire_Liste_Sous_Classe<t_Objet_KIV, T>(sous_objets, cible);
}
