/*
 * Keeps links in trees so that a line style can run on from one link to the next. A new node is
 * hung under the link it continues, which may turn its link round and draw some of the trunk's
 * branches under it; a later walk hands distance and direction down from trunk to branch. Hanging
 * and removing leave those distances alone, so the walk has to follow them. The index finds trunks
 * faster through end points and a union-find of trees: a node is declared to it first, then hung,
 * and its travel end is given last, because hanging may change it.
 */
#include "Laybook/pattern/links/Trait_Arbre.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Trait_Info.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <vector>

// Every walk below keeps its own stack instead of recursing: a chain of links is a
// tree as deep as the chain is long, and a group may hold a chain of 32767 links.

namespace {

// A const node still gives a list that can be changed, since its constness covers the pointer and
// not the list behind it.
t_NIntListe<t_Trait_Arbre*>& branchesDe(t_Trait_Arbre const* noeud)
{
    // Only a destroyed node has lost its list.
    KIV_ASSERT(noeud->Branches != nullptr);
    return *noeud->Branches;
}

// A snapshot, so that a caller can add or remove branches of the node while it loops.
std::vector<t_Trait_Arbre*> copieBranches(t_Trait_Arbre const* noeud)
{
    std::vector<t_Trait_Arbre*> copie;
    t_NIntListe<t_Trait_Arbre*> const& liste = branchesDe(noeud);
    copie.reserve(std::size_t(liste.Get_Nb_Elements()));
    for (t_Elem<t_Trait_Arbre*>* e = liste.Get_Premier_Elem(); e != nullptr; e = liste.Get_Suivant(e))
        copie.push_back(e->Valeur);
    return copie;
}

// Pushed last to first so that the walk takes the branches in list order.
void empilerBranches(t_Trait_Arbre const* noeud, std::vector<t_Trait_Arbre*>& pile)
{
    std::vector<t_Trait_Arbre*> const branches = copieBranches(noeud);
    // With branches A, B, C the stack receives C, B, A; A is popped first and its own branches
    // land above B, which gives a depth-first order.
    pile.insert(pile.end(), branches.rbegin(), branches.rend());
}

// A missing end is no vector: it touches nothing.
bool brancheAPourExtremite(Lien_Objet const* lien, t_Point_KIV const* vecteur)
{
    return lien != nullptr && vecteur != nullptr && (lien->V1 == vecteur || lien->V2 == vecteur);
}

bool partageExtremite(Lien_Objet const* a, Lien_Objet const* b)
{
    // Ends are compared by identity, and a null end on both links does not count as shared.
    return b != nullptr && (brancheAPourExtremite(a, b->V1) || brancheAPourExtremite(a, b->V2));
}

bool aSesDeuxExtremites(Lien_Objet const* lien)
{
    return lien != nullptr && lien->V1 != nullptr && lien->V2 != nullptr;
}

// Where the links that continue this one start: the second end unless the link is
// travelled backwards.
t_Point_KIV* extremiteDeParcours(Lien_Objet const* lien)
{
    if (lien == nullptr)
        return nullptr;
    // A link without a Trait counts as travelled forwards, from V1 to V2.
    bool const inverse = lien->Trait != nullptr && lien->Trait->Sens != 0;
    return inverse ? lien->V1 : lien->V2;
}

// True when the node's own link holds a zigzag or sinusoid vertex; the direction it
// hands to the branch is then written to sortie.
bool directionDuLien(t_Trait_Arbre const* noeud, t_Trait_Arbre const* branche, t_Point2D* sortie)
{
    Lien_Objet* lien = noeud->Lien;
    if (!aSesDeuxExtremites(lien) || lien->Trait == nullptr)
        return false;
    t_Trait_Info& trait = *lien->Trait;
    // The link covers the pattern from its start distance over its own length: a start of 30 and a
    // length of 20 ask about 30 to 50. Distance_Depart must therefore be up to date before this is
    // called.
    double const debut = trait.Distance_Depart;
    if (trait.Avoir_Distance_Sommet_Adjacent(debut, debut + L_Get_Longueur_Lien(lien)) <= 0.0)
        return false;

    t_Point2D direction;
    // On a curve the chord from V1 to V2 would not give the direction at the joint, so the step
    // next to the joined end is taken. A null branch, or one that does not touch V1, gets the V2
    // side.
    if (lien->Courbe != nullptr) {
        t_Point_KIV const* deuxieme = lien->Courbe->Vecteurs[1];
        t_Point_KIV const* neuvieme = lien->Courbe->Vecteurs[8];
        KIV_ASSERT(deuxieme != nullptr && neuvieme != nullptr);
        if (brancheAPourExtremite(branche != nullptr ? branche->Lien : nullptr, lien->V1))
            direction = t_Point2D(*deuxieme) - t_Point2D(*lien->V1);
        else
            direction = t_Point2D(*lien->V2) - t_Point2D(*neuvieme);
    } else {
        direction = t_Point2D(*lien->V2) - t_Point2D(*lien->V1);
    }
    *sortie = trait.Sens != 0 ? -direction : direction;
    return true;
}

} // namespace

t_Trait_Arbre::t_Trait_Arbre(Lien_Objet* lien) : Branches(new t_NIntListe<t_Trait_Arbre*>()), Lien(lien) {}

t_Trait_Arbre::~t_Trait_Arbre()
{
    delete Branches;
    Branches = nullptr;
}

t_Trait_Arbre* t_Trait_Arbre::Obtenir_Trait_De_Arbre(Lien_Objet* lien)
{
    // Nodes can be made with a null link, so a null argument could match one of them by accident.
    KIV_ASSERT(lien != nullptr);
    std::vector<t_Trait_Arbre*> pile{this};
    while (!pile.empty()) {
        t_Trait_Arbre* noeud = pile.back();
        pile.pop_back();
        if (noeud->Lien == lien)
            return noeud;
        empilerBranches(noeud, pile);
    }
    return nullptr;
}

void t_Trait_Arbre::Ajoute_Trait_Branche(t_Trait_Arbre* branche)
{
    KIV_ASSERT(branche != nullptr);
    t_NIntListe<t_Trait_Arbre*>& liste = branchesDe(this);
    // A branch listed twice would have its whole subtree walked twice.
    for (t_Trait_Arbre* present : copieBranches(this)) {
        if (present == branche)
            return;
    }
    liste.Ajouter_Fin(branche);
}

void t_Trait_Arbre::Set_Trait_Tronc(t_Trait_Arbre* tronc)
{
    // To move a node, call Retire_Trait_Branche on the old trunk first. A null trunk only clears
    // the pointer and touches no list.
    Tronc = tronc;
    if (tronc != nullptr)
        tronc->Ajoute_Trait_Branche(this);
}

void t_Trait_Arbre::Retire_Trait_Branche(t_Trait_Arbre* branche)
{
    KIV_ASSERT(branche != nullptr);
    // Only the list changes; the branch's own Tronc still points here until the caller resets it.
    if (!branchesDe(this).Retirer(branche))
        KIV_FAIL("Remove fail.");
}

t_Trait_Arbre* t_Trait_Arbre::Trouver_Tronc(Lien_Objet const* lien)
{
    std::vector<t_Trait_Arbre*> pile{this};
    while (!pile.empty()) {
        t_Trait_Arbre* candidat = pile.back();
        pile.pop_back();
        // Either end of the link may match, so after a link from A to B both (B,C) and (C,B) are
        // accepted. A candidate without a travel end matches nothing.
        if (brancheAPourExtremite(lien, extremiteDeParcours(candidat->Lien)))
            return candidat;
        empilerBranches(candidat, pile);
    }
    return nullptr;
}

bool t_Trait_Arbre::Ajouter_Trait_Dans_Arbre(t_Trait_Arbre* noeud, t_NIntListe<t_Trait_Arbre*>* racines,
                                             t_Index_Traits* index)
{
    KIV_ASSERT(noeud != nullptr);
    Lien_Objet* lien = noeud->Lien;

    t_Trait_Arbre* const tronc = index != nullptr ? index->Tronc(this, lien) : Trouver_Tronc(lien);
    // Past this point lien is not null: the search matches nothing for a null link, and the index
    // asserts on it.
    if (tronc == nullptr)
        return false;
    // The node must already have been declared with Nouveau, or the union asserts.
    if (index != nullptr)
        index->Unir(tronc, noeud);

    // A link that meets the trunk by its V2 is travelled backwards. With a trunk from A to B and a
    // new link V1=C, V2=B, Sens becomes 1 and the travel ends at C. Sens is not put back to 0
    // here.
    t_Point_KIV const* extremite = extremiteDeParcours(tronc->Lien);
    if (lien->V2 != nullptr && lien->Trait != nullptr && Egal_Vecteur(*lien->V2, *extremite))
        lien->Trait->Sens = 1;
    if (racines != nullptr)
        racines->Retirer(noeud);
    noeud->Set_Trait_Tronc(tronc);
    // Branches that no longer touch the trunk but touch the new link move under it: with trunk A-B
    // and branch C-D, adding B-C takes C-D along. The new node is in this copy too, but stays
    // because it shares the trunk's end.
    for (t_Trait_Arbre* branche : copieBranches(tronc)) {
        if (!partageExtremite(tronc->Lien, branche->Lien) && partageExtremite(lien, branche->Lien)) {
            tronc->Retire_Trait_Branche(branche);
            branche->Set_Trait_Tronc(noeud);
        }
    }
    return true;
}

t_Trait_Arbre* t_Trait_Arbre::Retirer_Trait_De_Arbre(Lien_Objet* lien, t_NIntListe<t_Trait_Arbre*>* racines)
{
    KIV_ASSERT(lien != nullptr && racines != nullptr);
    t_Trait_Arbre* noeud = Obtenir_Trait_De_Arbre(lien);
    if (noeud == nullptr)
        return nullptr;
    // Taken off its trunk first: a node missing from its trunk's branches is refused
    // before its own branches have gone anywhere.
    if (noeud->Tronc != nullptr)
        noeud->Tronc->Retire_Trait_Branche(noeud);
    // With Tronc cleared, each freed branch starts again from distance 0 at the next handing down.
    // The list of roots only gains nodes here; a removed node that was itself a root is not taken
    // out of it.
    for (t_Trait_Arbre* branche : copieBranches(noeud)) {
        branche->Tronc = nullptr;
        racines->Ajouter_Fin(branche);
    }
    noeud->Branches->Vider();
    return noeud;
}

void t_Trait_Arbre::Transmettre_Nouvelle_Distance()
{
    KIV_ASSERT(Branches != nullptr);
    // A node handed on in this walk already holds the direction its trunk gives it:
    // that is what it hands on when its own link holds no vertex, so the climb
    // towards the root is made once, for the node the walk starts from.
    struct Etape
    {
        t_Trait_Arbre* noeud;
        // False only for the node the walk starts from, whose previous direction was not written
        // by this walk.
        bool transmis;
    };
    std::vector<Etape> pile{{this, false}};
    while (!pile.empty()) {
        Etape const etape = pile.back();
        pile.pop_back();
        t_Trait_Arbre* noeud = etape.noeud;
        std::vector<t_Trait_Arbre*> const branches = copieBranches(noeud);
        Lien_Objet* lien = noeud->Lien;
        // The walk stops at such a link, and everything below it keeps the state it had.
        if (!aSesDeuxExtremites(lien) || lien->Trait == nullptr)
            continue;
        t_Trait_Info& trait = *lien->Trait;
        trait.Est_Fin = branches.empty();
        // Only a root is reset. A walk started lower down builds on the distance already stored in
        // its first link, so the links above must have been handed on before.
        if (noeud->Tronc == nullptr) {
            trait.Distance_Depart = 0.0;
            trait.Direction_Precedente = t_Point2D::Point2D_Nul;
        }
        // Every branch of a fork gets the same start: a root of length 10 gives 10 to each, and a
        // branch of length 5 then gives 15 to its own.
        double const distance = trait.Distance_Depart + L_Get_Longueur_Lien(lien);
        for (t_Trait_Arbre* branche : branches) {
            t_Point2D direction;
            if (!directionDuLien(noeud, branche, &direction)) {
                if (etape.transmis || noeud->Tronc == nullptr)
                    direction = trait.Direction_Precedente;
                else
                    direction = noeud->Tronc->Avoir_Vecteur_Longitudinal(noeud);
            }
            if (branche->Lien != nullptr && branche->Lien->Trait != nullptr) {
                branche->Lien->Trait->Distance_Depart = distance;
                branche->Lien->Trait->Direction_Precedente = direction;
            }
        }
        // Pushed only after their state is written, so each node popped later already has its
        // start distance.
        for (auto b = branches.rbegin(); b != branches.rend(); ++b)
            pile.push_back({*b, true});
    }
}

t_Point2D t_Trait_Arbre::Avoir_Vecteur_Longitudinal(t_Trait_Arbre* branche)
{
    // The child follows the climb, so that on a curved link directionDuLien can tell which end the
    // path below is joined to.
    t_Trait_Arbre const* enfant = branche;
    for (t_Trait_Arbre const* noeud = this; noeud != nullptr; noeud = noeud->Tronc) {
        t_Point2D direction;
        if (directionDuLien(noeud, enfant, &direction))
            return direction;
        enfant = noeud;
    }
    return t_Point2D::Point2D_Nul;
}

t_Index_Traits::t_Index_Traits(t_NIntListe<t_Trait_Arbre*> const* racines)
{
    if (racines == nullptr)
        return;
    for (t_Elem<t_Trait_Arbre*>* c = racines->Get_Premier_Elem(); c != nullptr; c = racines->Get_Suivant(c)) {
        std::vector<t_Trait_Arbre*> pile{c->Valeur};
        while (!pile.empty()) {
            t_Trait_Arbre* noeud = pile.back();
            pile.pop_back();
            // The union needs the node declared first. The root is the first one popped, so it is
            // known before any other node is joined to it.
            Nouveau(noeud);
            Fin_Connue(noeud);
            Unir(c->Valeur, noeud);
            empilerBranches(noeud, pile);
        }
    }
}

t_Trait_Arbre* t_Index_Traits::Noeud(Lien_Objet const* lien) const
{
    auto const trouve = m_Noeuds.find(lien);
    return trouve != m_Noeuds.end() ? trouve->second : nullptr;
}

// The given node should be the root of its tree: membership is tested over the whole tree, while
// the fallback search only looks below that node.
t_Trait_Arbre* t_Index_Traits::Tronc(t_Trait_Arbre* racine, Lien_Objet const* lien)
{
    KIV_ASSERT(racine != nullptr && lien != nullptr);
    t_Trait_Arbre* const arbre = representant(racine);
    t_Trait_Arbre* seul = nullptr;
    for (t_Point_KIV const* bout : {lien->V1, lien->V2}) {
        auto const fins = m_Par_Fin.find(bout);
        if (bout == nullptr || fins == m_Par_Fin.end())
            continue;
        for (t_Trait_Arbre* candidat : fins->second) {
            if (representant(candidat) != arbre)
                continue;
            // A link with the same vector at both ends meets its single candidate twice and also
            // ends up in the search, which gives the same answer.
            if (seul != nullptr)
                return racine->Trouver_Tronc(lien);
            seul = candidat;
        }
    }
    return seul;
}

void t_Index_Traits::Nouveau(t_Trait_Arbre* noeud)
{
    KIV_ASSERT(noeud != nullptr);
    // A later node for the same link replaces the earlier one here, whereas emplace keeps an
    // existing parent, so a repeated call does not pull a node out of its tree.
    m_Noeuds[noeud->Lien] = noeud;
    m_Parent.emplace(noeud, noeud);
}

void t_Index_Traits::Fin_Connue(t_Trait_Arbre* noeud)
{
    KIV_ASSERT(noeud != nullptr);
    if (t_Point_KIV const* fin = extremiteDeParcours(noeud->Lien))
        m_Par_Fin[fin].push_back(noeud);
}

void t_Index_Traits::Unir(t_Trait_Arbre* a, t_Trait_Arbre* b)
{
    t_Trait_Arbre* const ra = representant(a);
    t_Trait_Arbre* const rb = representant(b);
    // The representative of a stays on top, so joining trunk then newcomer keeps the trunk's
    // representative.
    if (ra != rb)
        m_Parent[rb] = ra;
}

t_Trait_Arbre* t_Index_Traits::representant(t_Trait_Arbre* noeud)
{
    // Halving the path as it goes keeps each question near constant over a run.
    auto parent = m_Parent.find(noeud);
    KIV_ASSERT(parent != m_Parent.end());
    // With parents d to c, c to b, b to a, asking for d re-points d to b, moves on to b and ends
    // at a, which is its own parent.
    while (parent->second != noeud) {
        auto grand = m_Parent.find(parent->second);
        parent->second = grand->second;
        noeud = grand->second;
        parent = m_Parent.find(noeud);
    }
    return noeud;
}
