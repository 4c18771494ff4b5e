#pragma once

// The links of a group and its trait trees: adding, removing and dividing links,
// each link keeping exactly one node in the group's trees.

#include "Laybook/pattern/links/Trait_Arbre.h"

#include <unordered_set>

class Groupe_Objet;
class Lien_Objet;
class t_Gradation;
class t_Point2D;
class t_Point_KIV;
class t_Trait_Arbre;

// False, changing nothing, when both ends are the same vector.
bool G_Ajouter_Un_Lien(Groupe_Objet* groupe, Lien_Objet* lien);
// FatalError "Unexpected error." when both ends are the same vector.
void G_Ajouter_Un_Lien_Fin(Groupe_Objet* groupe, Lien_Objet* lien);

// Appends links one after another as G_Ajouter_Un_Lien_Fin does, building the same
// chain and trees, but knows the chain's end and its links and finds each node's place
// through an index of the trees instead of walking them. It holds only for a loop that
// does nothing else to the group's links or trees meanwhile, and ends with the loop.
class t_Liens_En_Fin
{
public:
    explicit t_Liens_En_Fin(Groupe_Objet& groupe);
    t_Liens_En_Fin(t_Liens_En_Fin const&) = delete;
    t_Liens_En_Fin& operator=(t_Liens_En_Fin const&) = delete;
    ~t_Liens_En_Fin();
    // Refused as G_Ajouter_Un_Lien_Fin refuses.
    void Ajouter(Lien_Objet* lien);

private:
    Groupe_Objet& m_Groupe;
    Lien_Objet* m_Dernier = nullptr;
    std::unordered_set<Lien_Objet const*> m_Listes;
    t_Index_Traits m_Index;
};
// FatalError "Remove link fail." for a link not in the chain; the link is not destroyed.
void G_Retirer_Un_Lien(Groupe_Objet* groupe, Lien_Objet* lien);
void Ajout_Du_Lien(Groupe_Objet* groupe, t_Point_KIV* a, t_Point_KIV* b, Lien_Objet** lien);
void G_Divise_Lien(Groupe_Objet* groupe, Lien_Objet* lien, t_Point2D* position, t_Gradation const* nid,
                   bool accrocher, t_Point_KIV* reference, Lien_Objet** nouveau, Lien_Objet** ancien);
bool G_Divise_Lien_Courbe(Groupe_Objet* groupe, Lien_Objet* lien, t_Point2D* position, t_Gradation const* nid,
                          bool accrocher, t_Point_KIV* reference, Lien_Objet** nouveau, Lien_Objet** ancien);

// The trait trees of the group.
// The index, when given, stands for the walks of the trees (see t_Liens_En_Fin).
void Recense_Lien_Dans_Arbres_De_Traits(Groupe_Objet* groupe, Lien_Objet* lien, t_Index_Traits* index = nullptr);
void Ajouter_Trait_Dans_Groupe(Groupe_Objet* groupe, t_Trait_Arbre* noeud, t_Index_Traits* index = nullptr);
t_Trait_Arbre* Obtenir_Trait_De_Groupe(Groupe_Objet* groupe, Lien_Objet* lien);
void Diviser_Trait_Arbre(Groupe_Objet* groupe, Lien_Objet* divise, Lien_Objet* nouveau);
t_Trait_Arbre* Retirer_Trait_De_Groupe(Groupe_Objet* groupe, Lien_Objet* lien);
void Retire_Lien_Des_Arbres_De_Traits(Groupe_Objet* groupe, Lien_Objet* lien);
// Passes the running pattern distances down every tree of the group.
void Rafraichir_Arbres_De_Traits(Groupe_Objet* groupe);
