#pragma once

// The links of a group that touch end to end form chains that may fork. A line
// pattern drawn over such a chain must not restart at every link: the trees built
// here follow the chains (a node's trunk is the link it continues, its branches the
// links that continue it), and from them the running state of every link's line
// style is computed. A group keeps the list of the roots of its trees.
//
// A node owns its branch list but neither the nodes in it, nor its trunk, nor its link.

#include "Laybook/geo/Point2D.h"

class Lien_Objet;
template <class T>
class t_NIntListe;

class t_Trait_Arbre
{
public:
    // No trunk and a new empty branch list.
    explicit t_Trait_Arbre(Lien_Objet* lien);
    t_Trait_Arbre(t_Trait_Arbre const&) = delete;
    t_Trait_Arbre& operator=(t_Trait_Arbre const&) = delete;
    // Deletes the branch list, not the branches; the node stays among its trunk's branches.
    ~t_Trait_Arbre();

    // Depth first, this node first; null when the link is not in this subtree.
    t_Trait_Arbre* Obtenir_Trait_De_Arbre(Lien_Objet* lien);
    // Unless already there.
    void Ajoute_Trait_Branche(t_Trait_Arbre* branche);
    // Also joins the trunk's branches; a former trunk keeps this node.
    void Set_Trait_Tronc(t_Trait_Arbre* tronc);
    // FatalError "Remove fail." when the node is not a branch.
    void Retire_Trait_Branche(t_Trait_Arbre* branche);
    // Hangs a node where its link continues a link of this subtree.
    bool Ajouter_Trait_Dans_Arbre(t_Trait_Arbre* noeud, t_NIntListe<t_Trait_Arbre*>* racines);
    // Detaches the node of a link found in this subtree; its branches become roots.
    t_Trait_Arbre* Retirer_Trait_De_Arbre(Lien_Objet* lien, t_NIntListe<t_Trait_Arbre*>* racines);
    // Writes the running state of this link's line style and of every link below.
    void Transmettre_Nouvelle_Distance();
    // Direction of travel handed from this node to one of its branches.
    t_Point2D Avoir_Vecteur_Longitudinal(t_Trait_Arbre* branche);

    // Null for a root.
    t_Trait_Arbre* Tronc = nullptr;
    // Owned list of non-owned nodes, in the order they were attached.
    t_NIntListe<t_Trait_Arbre*>* Branches = nullptr;
    Lien_Objet* Lien = nullptr;
};
