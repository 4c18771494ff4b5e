#pragma once

// The links of a group that touch end to end form chains that may fork. A line
// pattern drawn over such a chain must not restart at every link: the trees built
// here follow the chains (a node's trunk is the link it continues, its branches the
// links that continue it), and from them the running state of every link's line
// style is computed. A group keeps the list of the roots of its trees.
//
// A node owns its branch list but neither the nodes in it, nor its trunk, nor its link.

#include "Laybook/geo/Point2D.h"

#include <unordered_map>
#include <vector>

class Lien_Objet;
class t_Point_KIV;
class t_Trait_Arbre;
template <class T>
class t_NIntListe;

// Where a run of appends finds a link's node and its trunk without walking the trees:
// the nodes by link and by the point their travel ends at, and which tree holds each.
// It holds only while the trees only grow by those appends and no listed link turns
// round, so it is built at the start of such a loop and dies with it.
class t_Index_Traits
{
public:
    // Walks every tree of the roots once.
    explicit t_Index_Traits(t_NIntListe<t_Trait_Arbre*> const* racines);
    t_Index_Traits(t_Index_Traits const&) = delete;
    t_Index_Traits& operator=(t_Index_Traits const&) = delete;

    // Null when the link has no node.
    t_Trait_Arbre* Noeud(Lien_Objet const* lien) const;
    // What the depth-first search of the root's tree finds as the link's trunk; the
    // search is only made when more than one node of that tree ends where the link does,
    // since only it knows which comes first.
    t_Trait_Arbre* Tronc(t_Trait_Arbre* racine, Lien_Objet const* lien);
    // A node not yet hung: a tree of its own.
    void Nouveau(t_Trait_Arbre* noeud);
    // Once hung, when the direction of its link is settled.
    void Fin_Connue(t_Trait_Arbre* noeud);
    // The trees of the two nodes have become one.
    void Unir(t_Trait_Arbre* a, t_Trait_Arbre* b);

private:
    t_Trait_Arbre* representant(t_Trait_Arbre* noeud);

    std::unordered_map<Lien_Objet const*, t_Trait_Arbre*> m_Noeuds;
    std::unordered_map<t_Point_KIV const*, std::vector<t_Trait_Arbre*>> m_Par_Fin;
    std::unordered_map<t_Trait_Arbre*, t_Trait_Arbre*> m_Parent;
};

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
    // Depth first, this node first, the first node whose link's travel ends at an end
    // of the link; null when none does.
    t_Trait_Arbre* Trouver_Tronc(Lien_Objet const* lien);
    // Hangs a node where its link continues a link of this subtree; the index, when
    // given, finds the trunk and learns of the join.
    bool Ajouter_Trait_Dans_Arbre(t_Trait_Arbre* noeud, t_NIntListe<t_Trait_Arbre*>* racines,
                                  t_Index_Traits* index = nullptr);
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
