// The links of a group and its trait trees. Every link of the chain keeps exactly
// one node in the trees: adding a link records it, removing one detaches and
// destroys its node, dividing one puts the new part's node above the old one, so
// that a line pattern runs on from link to link without restarting.

#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/base/FailureText.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/links/Segment_KIV.h"
#include "Laybook/pattern/links/Trait_Arbre.h"
#include "Laybook/pattern/links/Trait_Info.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

// Two plane points coincide when both coordinates differ by less than this.
constexpr double k_Egalite_Points = 0.0001;
// How far from the pointed position a curved link may be divided (inclusive).
constexpr double k_Portee_Division_Courbe = 0.2;
// A quadratic curve of ten vectors: vector i + 1 stands at t = i / 9.
constexpr double k_Pas_Courbe = 9.0;

int sensDe(Lien_Objet const* lien)
{
    return Avoir_Trait_Info(*lien)->Sens;
}

// Where the link's pattern starts: its first end for direction 0, else its second.
t_Point_KIV* vecteurDepart(Lien_Objet const* lien)
{
    return sensDe(lien) == 0 ? lien->V1 : lien->V2;
}

bool memePosition(t_Point2D const* a, t_Point2D const* b)
{
    return Egal_Vecteur_Delta(a, b, k_Egalite_Points);
}

bool estListe(Groupe_Objet const* groupe, Lien_Objet const* lien)
{
    for (Lien_Objet* l = groupe->Premier_Lien; l != nullptr; l = l->Lien_Suivant) {
        if (l == lien)
            return true;
    }
    return false;
}

// The contour-link rule of a division: the new link is always the part at the
// start of the pattern.
void partagerExtremites(Lien_Objet* lien, Lien_Objet* nouveau, t_Point_KIV* v)
{
    t_Point_KIV* const a = lien->V1;
    t_Point_KIV* const b = lien->V2;
    L_Set_Type(nouveau, L_Get_Type(lien));
    if (sensDe(lien) == 0) {
        L_Set_V1_V2(nouveau, a, v);
        L_Set_V1_V2(lien, v, b);
    } else {
        L_Set_V1_V2(nouveau, v, b);
        L_Set_V1_V2(lien, a, v);
    }
}

// The common checks of both divisions.
void verifierDivision(Groupe_Objet* groupe, Lien_Objet* lien, t_Point2D* position, bool accrocher,
                      t_Point_KIV* reference, Lien_Objet** nouveau, Lien_Objet** ancien)
{
    KIV_ASSERT(groupe != nullptr && lien != nullptr && position != nullptr);
    if (accrocher && reference == nullptr)
        KIV_FAIL("Unexpected error.");
    KIV_ASSERT(nouveau != nullptr && ancien != nullptr);
    *nouveau = nullptr;
    *ancien = nullptr;
}

// Where the division falls on the line a-b: the projection of the pointed position,
// or, when snapping, the crossing with the nearest axis through the reference (the
// position itself moves onto that axis). False for an axis parallel to the line.
bool pointDeDivision(t_Point2D* position, bool accrocher, t_Point_KIV const* reference, t_Point2D const* a,
                     t_Point2D const* b, t_Point2D* v)
{
    if (!accrocher) {
        Projection(position, a, b, v);
        return true;
    }
    Projection_Sur_Axe_Le_Plus_Proche(reference, position);
    return Projete_Sur_Segment(reference, position, a, b, v);
}

Courbe_Objet* nouvelleCourbe(t_Point_KIV* debut, t_Point_KIV* fin)
{
    std::unique_ptr<Courbe_Objet> courbe(Nouvelle_Courbe());
    Set_Courbe_Vect_I(courbe.get(), debut, 1);
    Set_Courbe_Vect_I(courbe.get(), fin, 10);
    courbe->Allouer_Points_Internes();
    return courbe.release();
}

// Destroys a curve made for a link that never joined the group.
void libererCourbe(Courbe_Objet* courbe)
{
    if (courbe != nullptr)
        Vider_Et_Detruire_Courbe(courbe);
}

// An outline that Detruire_Gabarit would refuse once it has left the group.
bool tientEncoreDesObjets(Gabarit_Objet const* gabarit)
{
    return gabarit->Premier_Vecteur != nullptr || gabarit->Premiere_Courbe != nullptr
        || gabarit->Premiere_Pince != nullptr || gabarit->Premier_Pli != nullptr || gabarit->Premier_Coin != nullptr
        || gabarit->Premiere_Couture != nullptr || gabarit->Premier_Shirring != nullptr;
}

// After a restore by exchange the copy holds the group's own mirror (a piece's copy
// is made without one): the group takes it back, its axis on the restored contour's
// vectors of the same identifiers, so that the old axis vectors leave with the copy.
void reprendreMiroir(Groupe_Objet* groupe, Groupe_Objet* copie)
{
    t_Miroir* const miroir = copie->Miroir;
    if (miroir == nullptr)
        return;
    copie->Miroir = nullptr;
    groupe->Set_Miroir(miroir);
    miroir->Changer_Groupe(groupe);
    t_Point_KIV* debut = nullptr;
    t_Point_KIV* fin = nullptr;
    miroir->Axe_De_Symetrie(&debut, &fin);
    miroir->Set_Axe_De_Symetrie(Vecteur_Equivalent(copie, groupe, debut, false),
                                Vecteur_Equivalent(copie, groupe, fin, false));
}

} // namespace

// ---------------------------------------------------------------------------------
// The chain.

bool G_Ajouter_Un_Lien(Groupe_Objet* groupe, Lien_Objet* lien)
{
    KIV_ASSERT(groupe != nullptr && lien != nullptr);
    if (lien->V1 == lien->V2)
        return false;
    // Listed twice, the chain would ring.
    KIV_ASSERT(!estListe(groupe, lien));
    lien->Lien_Suivant = groupe->Premier_Lien;
    groupe->Premier_Lien = lien;
    Recense_Lien_Dans_Arbres_De_Traits(groupe, lien);
    return true;
}

namespace {

// Whether the link is listed already and which link ends the chain come from the
// caller, who may know them without walking the chain.
template <class EstListe, class Dernier>
void ajouterEnFin(Groupe_Objet* groupe, Lien_Objet* lien, EstListe const& estDejaListe, Dernier const& dernierLien,
                  t_Index_Traits* index)
{
    KIV_ASSERT(groupe != nullptr && lien != nullptr);
    if (lien->V1 == lien->V2)
        KIV_FAIL("Unexpected error.");
    // A link already listed, or one still leading to others, would ring or cut the chain.
    KIV_ASSERT(lien->Lien_Suivant == nullptr && !estDejaListe());
    Lien_Objet* const dernier = dernierLien();
    (dernier != nullptr ? dernier->Lien_Suivant : groupe->Premier_Lien) = lien;
    groupe->Lien_Courant = lien;
    Recense_Lien_Dans_Arbres_De_Traits(groupe, lien, index);
}

} // namespace

void G_Ajouter_Un_Lien_Fin(Groupe_Objet* groupe, Lien_Objet* lien)
{
    ajouterEnFin(
        groupe, lien, [&] { return estListe(groupe, lien); }, [&] { return G_Dernier_Lien(groupe); }, nullptr);
}

t_Liens_En_Fin::t_Liens_En_Fin(Groupe_Objet& groupe) : m_Groupe(groupe), m_Index(groupe.Arbres_Traits)
{
    for (Lien_Objet* l = groupe.Premier_Lien; l != nullptr; l = l->Lien_Suivant) {
        m_Listes.insert(l);
        m_Dernier = l;
    }
}

t_Liens_En_Fin::~t_Liens_En_Fin() = default;

void t_Liens_En_Fin::Ajouter(Lien_Objet* lien)
{
    ajouterEnFin(
        &m_Groupe, lien, [&] { return m_Listes.count(lien) != 0; }, [&] { return m_Dernier; }, &m_Index);
    m_Listes.insert(lien);
    m_Dernier = lien;
}

void G_Retirer_Un_Lien(Groupe_Objet* groupe, Lien_Objet* lien)
{
    KIV_ASSERT(lien != nullptr);
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(groupe->Premier_Lien != nullptr);
    Lien_Objet** place = &groupe->Premier_Lien;
    while (*place != nullptr && *place != lien)
        place = &(*place)->Lien_Suivant;
    if (*place == nullptr)
        KIV_FAIL("Remove link fail.");
    *place = lien->Lien_Suivant;
    lien->Lien_Suivant = nullptr;
    groupe->Lien_Courant = nullptr;
    Retire_Lien_Des_Arbres_De_Traits(groupe, lien);
}

void Ajout_Du_Lien(Groupe_Objet* groupe, t_Point_KIV* a, t_Point_KIV* b, Lien_Objet** lien)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(a != nullptr || b != nullptr);
    KIV_ASSERT(lien != nullptr);
    *lien = Nouveau_Lien();
    L_Set_V1_V2(*lien, a, b);
    // A refused link is still handed back: the caller owns it then.
    G_Ajouter_Un_Lien(groupe, *lien);
    Set_Selection_Vecteur(a, true);
    Set_Selection_Vecteur(b, true);
    Set_Min_Max_Groupe(groupe, false);
}

// ---------------------------------------------------------------------------------
// Division.

void G_Divise_Lien(Groupe_Objet* groupe, Lien_Objet* lien, t_Point2D* position, t_Gradation const* nid, bool accrocher,
                   t_Point_KIV* reference, Lien_Objet** nouveau, Lien_Objet** ancien)
{
    verifierDivision(groupe, lien, position, accrocher, reference, nouveau, ancien);
    t_Point_KIV* const a = lien->V1;
    t_Point_KIV* const b = lien->V2;
    t_Point_KIV* v = Nouveau_Vecteur_Objet();
    if (!pointDeDivision(position, accrocher, reference, a, b, v)) {
        Detruire_Vecteur_Objet(&v);
        return;
    }
    v->Type_Vecteur = 1;
    G_Ajouter_Un_Vecteur_Groupe(groupe, v);
    Lien_Objet* const l2 = Nouveau_Lien();
    *nouveau = l2;
    partagerExtremites(lien, l2, v);
    Diviser_Trait_Arbre(groupe, lien, l2);
    G_Ajouter_Un_Lien(groupe, l2);
    *ancien = lien;
    lien->Set_Num_ID(CDbID());
    double const d = t_Point2D::Distance(*a, *v);
    double const e = t_Point2D::Distance(*v, *b);
    Pro_Grade_Vecteur(0, a, v, b, nid, d, d + e);
}

bool G_Divise_Lien_Courbe(Groupe_Objet* groupe, Lien_Objet* lien, t_Point2D* position, t_Gradation const* nid,
                          bool accrocher, t_Point_KIV* reference, Lien_Objet** nouveau, Lien_Objet** ancien)
{
    verifierDivision(groupe, lien, position, accrocher, reference, nouveau, ancien);
    Courbe_Objet* const c = L_Get_Courbe_Lien(lien);
    KIV_ASSERT(c != nullptr);
    t_Point_KIV* v = Nouveau_Vecteur_Objet();
    short segment = 0;
    for (short i = 1; i <= 9 && segment == 0; ++i) {
        t_Point_KIV const* const pi = Get_Courbe_Vecteur_i(c, i);
        t_Point_KIV const* const pj = Get_Courbe_Vecteur_i(c, short(i + 1));
        if (pointDeDivision(position, accrocher, reference, pi, pj, v)
            && t_Point2D::Distance(*position, *v) <= k_Portee_Division_Courbe && Inclusivement_Entre(pi, v, pj))
            segment = i;
    }
    if (segment == 0) {
        Detruire_Vecteur_Objet(&v);
        return false;
    }
    // A group with a contour may be left with a degenerate curve: it is restored
    // from this copy then.
    Groupe_Objet* sauvegarde = nullptr;
    if (groupe->Premier_Gabarit != nullptr && groupe->Premier_Gabarit->Premier_Vecteur != nullptr)
        sauvegarde = new Groupe_Objet(*groupe);

    t_Point_KIV* const pi = Get_Courbe_Vecteur_i(c, segment);
    t_Point_KIV* const pj = Get_Courbe_Vecteur_i(c, short(segment + 1));
    double const d1 = t_Point2D::Distance(*pi, *v);
    double const d2 = t_Point2D::Distance(*pi, *pj);
    Pro_Grade_Vecteur(0, pi, v, pj, nid, d1, d2);
    v->Type_Vecteur = 1;
    G_Ajouter_Un_Vecteur_Groupe(groupe, v);

    t_Point_KIV* const a = lien->V1;
    t_Point_KIV* const b = lien->V2;
    Lien_Objet* const l2 = Nouveau_Lien();
    *nouveau = l2;
    partagerExtremites(lien, l2, v);
    Courbe_Objet* const premiere = nouvelleCourbe(a, v);
    Courbe_Objet* const seconde = nouvelleCourbe(v, b);
    bool const l2_au_debut = sensDe(lien) == 0;
    L_Set_Courbe_Lien(l2, l2_au_debut ? premiere : seconde);
    L_Set_Courbe_Lien(lien, l2_au_debut ? seconde : premiere);
    Divise_Courbe_Position_Controle(v, segment, c, premiere->Vecteur_Ctl, seconde->Vecteur_Ctl);

    if (sauvegarde != nullptr
        && (Egal_Vecteur(*premiere->Vecteurs[0], *premiere->Vecteurs[9])
            || Egal_Vecteur(*seconde->Vecteurs[0], *seconde->Vecteurs[9]))) {
        // The group takes the copy's content back; the copy leaves with what was
        // changed, the link passed in and the new point among it. The old curve no
        // link holds any more goes too.
        Remplacer_Groupe_Par(groupe, sauvegarde);
        reprendreMiroir(groupe, sauvegarde);
        // The new part never joined a group: it goes with its curve.
        Lien_Objet* partie = l2;
        Retire_Et_Detruit_Courbe_De_Lien(partie);
        Detruire_Lien(&partie);
        Detruire_Groupe(&sauvegarde);
        Vider_Et_Detruire_Courbe(c);
        *nouveau = nullptr;
        return false;
    }

    // The split of the quadratic curve at t / 9.
    double const t = (segment - 1) + d1 / d2;
    Pro_Grade_Vecteur(0, Get_Courbe_Vecteur_i(c, 1), premiere->Vecteur_Ctl, c->Vecteur_Ctl, nid, t, k_Pas_Courbe);
    Pro_Grade_Vecteur(0, c->Vecteur_Ctl, seconde->Vecteur_Ctl, Get_Courbe_Vecteur_i(c, 10), nid, t, k_Pas_Courbe);

    Diviser_Trait_Arbre(groupe, lien, l2);
    Vider_Et_Detruire_Courbe(c);
    G_Ajouter_Un_Lien(groupe, l2);
    Recalcule_Courbe(premiere, true, nid);
    Recalcule_Courbe(seconde, true, nid);
    *ancien = lien;
    lien->Set_Num_ID(CDbID());
    if (sauvegarde != nullptr)
        Detruire_Groupe(&sauvegarde);
    return true;
}

// ---------------------------------------------------------------------------------
// The four group members.

void Groupe_Objet::Attacher_Liens_Selon_Vecteur(t_Point_KIV* vecteur)
{
    t_Iter_Lien liens(this);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        if (L_Est_Dans_Ce_Lien(lien, vecteur))
            continue;
        // The first end is tested first.
        t_Point_KIV* e = nullptr;
        if (lien->V1 != nullptr && memePosition(lien->V1, vecteur))
            e = lien->V1;
        else if (lien->V2 != nullptr && memePosition(lien->V2, vecteur))
            e = lien->V2;
        if (e == nullptr)
            continue;
        L_Remplacer_Vecteur(lien, e, vecteur);
        // Only a free point goes: a contour vector stays in its ring.
        if (!G_Est_Dans_Un_Lien(this, e) && G_Est_Vecteur_Groupe(this, e)) {
            G_Retirer_Un_Vecteur_Groupe(this, e);
            e->Vecteur_Suivant = nullptr;
            e->Vecteur_Precedent = nullptr;
            Detruire_Vecteur_Objet(&e);
        }
    }
}

bool Groupe_Objet::Avoir_Lien_Superpose(Lien_Objet* lien, Lien_Objet** superpose)
{
    t_Iter_Lien liens(this);
    Lien_Objet* k = nullptr;
    while (liens.Suivant(k)) {
        if (lien->Est_A_Meme_Position_Que(*k)) {
            *superpose = k;
            return true;
        }
    }
    return false;
}

bool Groupe_Objet::Transformer_Gabarit_En_Liens(Gabarit_Objet* gabarit, t_Point_KIV* a, t_Point_KIV* b)
{
    KIV_ASSERT(gabarit != nullptr);
    t_NIntListe_Indicee<t_Segment_KIV*> segments;
    struct Purge
    {
        ~Purge() { Purger_Liste_Pointeurs<t_Segment_KIV>(liste); }
        t_NIntListe<t_Segment_KIV*>* liste;
    } purge{&segments};
    // In reverse contour order: each link goes to the front, so they end in contour order.
    SEG_Avoir_Segments_Contour(this, gabarit, &segments, a, b);
    for (t_Elem<t_Segment_KIV*>* e = segments.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        t_Segment_KIV const& s = *e->Valeur;
        std::unique_ptr<Lien_Objet> lien(Nouveau_Lien());
        t_Point_KIV* v1 = s.V1;
        t_Point_KIV* v2 = s.V2;
        if (s.Courbe != nullptr) {
            G_Retirer_Une_Courbe(gabarit, s.Courbe);
            for (short i = 2; i <= 9; ++i)
                G_Retirer_Un_Vecteur_Contour(this, gabarit, Get_Courbe_Vecteur_i(s.Courbe, i));
            v1 = Get_Courbe_Vecteur_i(s.Courbe, 1);
            v2 = Get_Courbe_Vecteur_i(s.Courbe, 10);
        }
        for (t_Point_KIV* v : {v1, v2}) {
            if (v != a && v != b && G_Est_Vecteur_Contour(gabarit, v)) {
                G_Retirer_Un_Vecteur_Contour(this, gabarit, v);
                G_Ajouter_Un_Vecteur_Groupe(this, v);
            }
        }
        L_Set_V1_V2(lien.get(), v1, v2);
        L_Set_Courbe_Lien(lien.get(), s.Courbe);
        if (!G_Ajouter_Un_Lien(this, lien.get())) {
            // Refused (one vector at both ends): the link and its curve are no one's.
            libererCourbe(s.Courbe);
            return false;
        }
        lien.release();
    }
    return true;
}

bool Groupe_Objet::Transformer_Gabarits_En_Liens()
{
    Gabarit_Objet* const premier = Premier_Gabarit;
    for (Gabarit_Objet* gabarit = premier; gabarit != nullptr;) {
        Gabarit_Objet* courant = gabarit;
        gabarit = gabarit->Gabarit_Suivant;
        if (!Transformer_Gabarit_En_Liens(courant, nullptr, nullptr))
            return false;
        if (courant == premier)
            continue;
        premier->Prends_Pinces_Plis_Shirrings_De(courant);
        // Refused while the outline is still listed, so that nothing is lost.
        if (tientEncoreDesObjets(courant))
            KIV_FAIL("Unexpected error.");
        Retirer_Un_Gabarit_Du_Groupe(this, courant);
        Detruire_Gabarit(&courant);
    }
    return true;
}

// ---------------------------------------------------------------------------------
// Trait trees.

void Recense_Lien_Dans_Arbres_De_Traits(Groupe_Objet* groupe, Lien_Objet* lien, t_Index_Traits* index)
{
    KIV_ASSERT(groupe != nullptr && lien != nullptr);
    if ((index != nullptr ? index->Noeud(lien) : Obtenir_Trait_De_Groupe(groupe, lien)) != nullptr)
        return;
    std::unique_ptr<t_Trait_Arbre> noeud(new t_Trait_Arbre(lien));
    if (index != nullptr)
        index->Nouveau(noeud.get());
    Ajouter_Trait_Dans_Groupe(groupe, noeud.get(), index);
    if (index != nullptr)
        index->Fin_Connue(noeud.get());
    noeud.release();
}

void Ajouter_Trait_Dans_Groupe(Groupe_Objet* groupe, t_Trait_Arbre* noeud, t_Index_Traits* index)
{
    KIV_ASSERT(groupe != nullptr && noeud != nullptr);
    t_NIntListe<t_Trait_Arbre*>* const racines = groupe->Arbres_Traits;
    Lien_Objet* const l = noeud->Lien;
    bool attache = false;
    bool insere = false;
    // Each root is stepped past before it is handled: it may leave the list.
    for (t_Elem<t_Trait_Arbre*>* cellule = racines->Get_Premier_Elem(); cellule != nullptr;) {
        t_Trait_Arbre* const racine = cellule->Valeur;
        cellule = cellule->Suivant;
        if (!attache) {
            t_Point_KIV* const depart = vecteurDepart(racine->Lien);
            if (l->V1 == depart || l->V2 == depart) {
                if (memePosition(l->V1, depart))
                    Avoir_Trait_Info(*l)->Sens = 1;
                racine->Set_Trait_Tronc(noeud);
                if (index != nullptr)
                    index->Unir(noeud, racine);
                racines->Retirer(racine);
                if (noeud->Tronc == nullptr)
                    racines->Ajouter_Debut(noeud);
                attache = true;
                continue;
            }
        }
        if (!insere && racine->Ajouter_Trait_Dans_Arbre(noeud, racines, index))
            insere = true;
    }
    if (!attache && !insere)
        racines->Ajouter_Fin(noeud);
}

t_Trait_Arbre* Obtenir_Trait_De_Groupe(Groupe_Objet* groupe, Lien_Objet* lien)
{
    KIV_ASSERT(groupe != nullptr);
    for (t_Elem<t_Trait_Arbre*>* c = groupe->Arbres_Traits->Get_Premier_Elem(); c != nullptr; c = c->Suivant) {
        if (c->Valeur->Lien == lien)
            return c->Valeur;
        if (t_Trait_Arbre* trouve = c->Valeur->Obtenir_Trait_De_Arbre(lien))
            return trouve;
    }
    return nullptr;
}

void Diviser_Trait_Arbre(Groupe_Objet* groupe, Lien_Objet* divise, Lien_Objet* nouveau)
{
    KIV_ASSERT(groupe != nullptr && divise != nullptr && nouveau != nullptr);
    int const sens = sensDe(divise);
    t_Trait_Arbre* const noeud = Obtenir_Trait_De_Groupe(groupe, divise);
    if (noeud == nullptr)
        return;
    t_Trait_Arbre* const n2 = new t_Trait_Arbre(nouveau);
    t_Trait_Arbre* const tronc = noeud->Tronc;
    if (tronc != nullptr) {
        tronc->Retire_Trait_Branche(noeud);
    } else {
        groupe->Arbres_Traits->Ajouter_Apres(n2, noeud);
        groupe->Arbres_Traits->Retirer(noeud);
    }
    // The pattern now runs through the new part, then the divided link, then its branches.
    n2->Set_Trait_Tronc(tronc);
    noeud->Set_Trait_Tronc(n2);
    Avoir_Trait_Info(*nouveau)->Sens = sens;
    Copier_Proprietes_Graphiques(*divise, nouveau);
}

t_Trait_Arbre* Retirer_Trait_De_Groupe(Groupe_Objet* groupe, Lien_Objet* lien)
{
    KIV_ASSERT(groupe != nullptr);
    t_NIntListe<t_Trait_Arbre*>* const racines = groupe->Arbres_Traits;
    for (t_Elem<t_Trait_Arbre*>* cellule = racines->Get_Premier_Elem(); cellule != nullptr;) {
        t_Trait_Arbre* const racine = cellule->Valeur;
        cellule = cellule->Suivant;
        if (racine->Lien != lien) {
            if (t_Trait_Arbre* trouve = racine->Retirer_Trait_De_Arbre(lien, racines))
                return trouve;
            continue;
        }
        // A root's branches become roots at the front, so they end up reversed.
        for (t_Elem<t_Trait_Arbre*>* b = racine->Branches->Get_Premier_Elem(); b != nullptr; b = b->Suivant) {
            b->Valeur->Tronc = nullptr;
            racines->Ajouter_Debut(b->Valeur);
        }
        racine->Branches->Vider();
        racines->Retirer(racine);
        return racine;
    }
    return nullptr;
}

void Retire_Lien_Des_Arbres_De_Traits(Groupe_Objet* groupe, Lien_Objet* lien)
{
    delete Retirer_Trait_De_Groupe(groupe, lien);
}

void Rafraichir_Arbres_De_Traits(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    if (groupe->Arbres_Traits == nullptr)
        return;
    for (t_Elem<t_Trait_Arbre*>* c = groupe->Arbres_Traits->Get_Premier_Elem(); c != nullptr; c = c->Suivant)
        c->Valeur->Transmettre_Nouvelle_Distance();
}
