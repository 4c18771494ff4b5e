/*
 * Unfolds a half piece into a whole one across the axis between a and b. The stretch from a to b
 * along the next links is cut away, the remaining half is copied, and the copy is reflected and
 * fused back on at the two axis points. PieceMirror::create checks its input;
 * Construire_Miroir_Sans_Cut prepares seams and links and restores them afterwards;
 * G_Miroir_Et_Gradation and t_Reflecteur_Groupe do the unfolding in between. A t_Miroir held by
 * the group records which identifiers reflect each other for the later steps, and is taken off
 * before create returns.
 */
#include "Laybook/pattern/import/PieceMirror.h"

#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/groups/Groupe_Miroir_Fusion.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Recalculeur_Groupe.h"
#include "Laybook/pattern/import/Ajusteur_Etat_Coutures.h"
#include "Laybook/pattern/import/Import_p.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/mirrors/Validateur_Miroir.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"
#include "Laybook/pattern/seams/Couture.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Import;

namespace {

// A snapshot in chain order; the callback returns false so that the walk goes on to the end of the
// chain.
std::vector<t_Couture*> Coutures_En_Ordre(Gabarit_Objet const* gabarit)
{
    std::vector<t_Couture*> coutures;
    Chaine_Jusqu_A(gabarit->Premiere_Couture, &t_Couture::Couture_Suivante, [&](t_Couture* c) {
        coutures.push_back(c);
        return false;
    });
    return coutures;
}

// No seam may keep a reference to a point of the stretch between a and b, which
// the unfolding destroys: a seam sewn from such a point gets a copy of it, kept by
// the outline as the internal points of seams are, and its frontier moves to the
// axis point that closes the kept half on that side.
void modifySewing(Gabarit_Objet* gabarit, t_Point_KIV* a, t_Point_KIV* b)
{
    KIV_ASSERT(gabarit != nullptr && a != nullptr && b != nullptr);
    std::vector<t_Couture*> const coutures = Coutures_En_Ordre(gabarit);
    for (t_Point_KIV* p = a->Vecteur_Suivant; p != b; p = p->Vecteur_Suivant) {
        KIV_ASSERT(p != nullptr);
        for (t_Couture* c : coutures) {
            // The kept half runs from b round to a along the next links, so a seam that starts in
            // the removed stretch now starts at b, and one that ends there now ends at a. This has
            // to happen while the points still exist, as the copies are made from them. Two seams
            // sharing p get a copy each.
            bool const debut = Interne(c, e_Cote_Couture_Depart) == p;
            if (!debut && Interne(c, e_Cote_Couture_Arrivee) != p)
                continue;
            auto* copie = new t_Point_KIV(p, CDbCopie(1));
            gabarit->Ajoute_Point_Interne(copie);
            e_Cote_Couture const cote = debut ? e_Cote_Couture_Depart : e_Cote_Couture_Arrivee;
            COU_Set_Vecteur(c, cote, e_Position_Couture_Interne, copie);
            COU_Set_Vecteur(c, cote, e_Position_Couture_Frontiere, debut ? b : a);
        }
    }
}

// The objects of the copy still carry their source's identifier here, and that is what makes the
// pairs: the old identifier names the kept object, the fresh one its reflection. Anything that
// renames the copy's objects has to come later, or the old keys are lost.
void Remplir_Paires_Miroir(t_Miroir* miroir, Groupe_Objet* copie, t_Point_KIV const* a, t_Point_KIV const* b)
{
    KIV_ASSERT(miroir != nullptr);
    CDbID const id_a = a->Get_Num_ID();
    CDbID const id_b = b->Get_Num_ID();
    bool vu_a = false;
    bool vu_b = false;
    Gabarit_Objet const* const gabarit_copie = copie->Avoir_Gabarit_Unique();
    t_NIntListe<t_Objet_KIV*> const enfants = Avoir_Enfants_Reflexibles_De(*copie);
    for (t_Elem<t_Objet_KIV*>* e = enfants.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        t_Objet_KIV* const objet = e->Valeur;
        CDbID const ancien = objet->Get_Num_ID();
        // An axis point may turn up more than once among the children. Its first occurrence gets a
        // new identifier and a pair; later ones keep the old identifier.
        if (ancien == id_a) {
            if (vu_a)
                continue;
            vu_a = true;
        } else if (ancien == id_b) {
            if (vu_b)
                continue;
            vu_b = true;
        }
        objet->Set_Num_ID(CDbID());
        CDbID const nouveau = objet->Get_Num_ID();
        auto const* point = dynamic_cast<t_Point_KIV const*>(objet);
        t_Pince_Contour* pince = nullptr;
        short code = 0;
        // The pair is turned round for a point on the axis that lies in a dart with code 1 while
        // side two is kept. Other objects go in as old to new.
        bool const inverse = point != nullptr && miroir->Cote_Conserve == e_Cote_Miroir_Deux
            && miroir->Est_Geometriquement_Sur_LAxe(*point)
            && PIC_Gab_Est_Dans_Quelle_Pince(gabarit_copie, point, &pince, &code) && code == 1;
        if (inverse)
            miroir->Remplacer_Ou_Creer(nouveau, ancien);
        else
            miroir->Remplacer_Ou_Creer(ancien, nouveau);
    }
    miroir->Fusionner_Le_Reflet_De(id_a);
    miroir->Fusionner_Le_Reflet_De(id_b);
}

// The intermediate points of darts and pleats are rebuilt on each side: they are
// given identifiers of their own and no pair.
void Changer_IDs_Points_Intermediaires_Capucins(Groupe_Objet* copie)
{
    KIV_ASSERT(copie != nullptr);
    for (Gabarit_Objet* g = copie->Premier_Gabarit; g != nullptr; g = g->Gabarit_Suivant) {
        if (g->Premiere_Pince == nullptr && g->Premier_Pli == nullptr)
            continue;
        for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(g)) {
            t_Pince_Contour* pince = nullptr;
            t_Pli* pli = nullptr;
            short cote = 0;
            if (PIC_Gr_Est_Intermediaire_Dans_Quelle_Pince(copie, v, &pince)
                || PLI_Gr_Est_Intermediare_Dans_Quel_Pli(copie, v, &pli, &cote))
                v->Set_Num_ID(CDbID());
        }
    }
}

// Seams met after one whose internal end at P is elsewhere take that end, so the
// seams of both halves meet at one internal point.
void Partager_Extremites_Internes(Gabarit_Objet* gabarit, t_Point_KIV* P)
{
    t_Point_KIV* R = nullptr;
    for (t_Couture* c : Coutures_En_Ordre(gabarit)) {
        for (e_Cote_Couture cote : {e_Cote_Couture_Depart, e_Cote_Couture_Arrivee}) {
            if (COU_Get_Vecteur(c, cote, e_Position_Couture_Frontiere) != P)
                continue;
            t_Point_KIV* const interne = Interne(c, cote);
            if (interne != P)
                R = interne;
            else if (R != nullptr)
                COU_Set_Vecteur(c, cote, e_Position_Couture_Interne, R);
            else
                R = P;
        }
    }
}

// Holds the parameters of one unfolding and owns none of the objects they point to. A second
// Miroir_Groupe on the same group is refused, because the first leaves a mirror in place.
class t_Reflecteur_Groupe
{
public:
    t_Reflecteur_Groupe(Groupe_Objet* groupe, t_Point_KIV* a, t_Point_KIV* b, t_Info_Miroir const& infos,
                        e_Cote_Miroir cote)
        : Groupe(groupe), A(a), B(b), Infos(infos), Cote(cote)
    {
        KIV_ASSERT(groupe != nullptr && a != nullptr && b != nullptr);
    }

    void Miroir_Groupe()
    {
        KIV_ASSERT(Groupe->Miroir == nullptr);
        Gabarit_Objet* const gabarit = Premier_Gabarit_Du_Groupe(Groupe);
        KIV_ASSERT(gabarit != nullptr);
        // Seams and links let go of the stretch first, since the removal further down destroys its
        // points.
        modifySewing(gabarit, A, B);
        G_Detacher_Liens_Contour_Entre(Groupe, A, B);
        for (t_Point_KIV* p = Groupe->Premier_Vecteur; p != nullptr; p = p->Vecteur_Suivant) {
            if (A->Entre_Delta(p, B, t_Miroir::k_Precision))
                p->Type_Vecteur = 1;
        }
        // The removal comes before the copy is made, so the copy holds just the kept half and its
        // reflection can fill the gap.
        G_Tout_Retirer_Contour_Entre(Groupe, gabarit, A, B);

        // Whatever the group has not taken over by the end goes with the copy, on
        // every way out.
        std::unique_ptr<Groupe_Objet> const copie(new Groupe_Objet(Groupe, true, CDbCopie(1)));
        // The points keep no automatic grading (its record section is read and
        // dropped), so the copy has none to clear.
        t_Miroir* const miroir = new t_Miroir(Infos, A, B, Groupe, Cote);
        Groupe->Set_Miroir(miroir);
        Remplir_Paires_Miroir(miroir, copie.get(), A, B);
        Changer_IDs_Points_Intermediaires_Capucins(copie.get());
        Gabarit_Objet* const gabarit_copie = copie->Avoir_Gabarit_Unique();
        KIV_ASSERT(gabarit_copie != nullptr);
        // The reflection is done while the copy is still separate, so the kept half does not move.
        // A and B each have a counterpart in the copy, and the fusion joins the halves at those
        // two pairs.
        Gr_Miroir_Selon_a_b(copie.get(), gabarit_copie, A, B);
        t_Point_KIV* const a_copie = V_Equivalent_De(gabarit, gabarit_copie, A);
        t_Point_KIV* const b_copie = V_Equivalent_De(gabarit, gabarit_copie, B);
        G_Fusion_Groupe(Groupe, copie.get(), gabarit, gabarit_copie, A, B, a_copie, b_copie, true);
        Partager_Extremites_Internes(gabarit, A);
        Partager_Extremites_Internes(gabarit, B);
    }

private:
    Groupe_Objet* Groupe;
    t_Point_KIV* A;
    t_Point_KIV* B;
    t_Info_Miroir Infos;
    e_Cote_Miroir Cote;
};

// The points are already paired, so a curve's image is found as the curve whose ends are the
// reflections of its own ends. A curve from axis point a to P, with P paired to P2, has the curve
// between a and P2 as its image. The first identifier of each pair made here is that of the curve
// on side cote.
void Fait_Paire_Miroir_Courbes_Contour(Groupe_Objet* groupe, Gabarit_Objet* gabarit, e_Cote_Miroir cote)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && groupe->Miroir != nullptr);
    t_Miroir* const miroir = groupe->Miroir;
    t_Point_KIV* axe_a = nullptr;
    t_Point_KIV* axe_b = nullptr;
    miroir->Axe_De_Symetrie(&axe_a, &axe_b);
    auto const sur_axe = [&](CDbID const& id) {
        return (axe_a != nullptr && id == axe_a->Get_Num_ID()) || (axe_b != nullptr && id == axe_b->Get_Num_ID());
    };
    std::vector<Courbe_Objet*> const courbes = Courbes_En_Ordre(gabarit);
    // Each curve of the unfolded outline needs a partner, so an odd count cannot be paired.
    KIV_ASSERT(courbes.size() % 2 == 0);
    for (Courbe_Objet* c : courbes) {
        t_Capucin* capucin = nullptr;
        if (miroir->Avoir_Cote_De(*c) != e_Cote_Miroir_Aucun
            || Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(*groupe, *c, &capucin))
            continue;
        auto const reflet = [&](CDbID const& id) {
            CDbID const m = miroir->Avoir_Miroir_De(id).Identifiant;
            if (m != CDbID::ID_Inconnu)
                return m;
            // Only an axis point may lack a reflection, and it then stands for itself.
            KIV_ASSERT(sur_axe(id));
            return id;
        };
        CDbID const e1 = c->Extremite(1)->Get_Num_ID();
        CDbID const e2 = c->Extremite(2)->Get_Num_ID();
        Courbe_Objet* const image = Avoir_Courbe_Ayant_Extremites(gabarit, reflet(e1), reflet(e2));
        KIV_ASSERT(image != nullptr);
        // An axis end belongs to neither half, so the side is read from the other end.
        CDbID const reference = sur_axe(e1) ? e2 : e1;
        if (miroir->Avoir_Cote_De(t_Miro_ID(reference)) == cote)
            miroir->Remplacer_Ou_Creer(c->Get_Num_ID(), image->Get_Num_ID());
        else
            miroir->Remplacer_Ou_Creer(image->Get_Num_ID(), c->Get_Num_ID());
    }
}

// A point on the fold stays on the fold in every size.
void Projeter_Gradation_Points_Fusionnes(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr && groupe->Miroir != nullptr);
    t_Miroir const* const miroir = groupe->Miroir;
    t_Point_KIV* axe_a = nullptr;
    t_Point_KIV* axe_b = nullptr;
    miroir->Axe_De_Symetrie(&axe_a, &axe_b);
    t_NIntListe<t_Objet_KIV*> objets;
    groupe->Ajouter_Sous_Objets_Avec_Ou_Sans_Template(&objets, e_Sans_Template);
    for (t_Elem<t_Objet_KIV*>* e = objets.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        auto* point = dynamic_cast<t_Point_KIV*>(e->Valeur);
        if (point != nullptr && miroir->Est_Sur_LAxe(point->Get_Num_ID()))
            Projection_Gradation(point, axe_a, axe_b);
    }
}

// Failures come out as assertions; a normal return is true. The order matters: curves are paired
// through the point pairs that the unfolding makes, and the grading is projected after superposed
// reflections have been fused.
bool G_Miroir_Et_Gradation(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* a, t_Point_KIV* b,
                           t_Gradation const* nid, t_Info_Miroir const& infos, e_Cote_Miroir cote)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && a != nullptr && b != nullptr);
    KIV_ASSERT(groupe->Miroir == nullptr);
    bool const piece = groupe->Est_Piece;
    Gr_Refait_Les_Objets(groupe, false, nid);
    t_Reflecteur_Groupe(groupe, a, b, infos, cote).Miroir_Groupe();
    if (!piece)
        Fait_Paire_Miroir_Courbes_Contour(groupe, gabarit, cote);
    for (t_Couture* c : Coutures_En_Ordre(gabarit))
        COU_Refaire_Les_Objets(gabarit, c, false, nid);
    groupe->Miroir->Fusionne_Chanque_Paire_De_Reflections_Superposees();
    if (!piece)
        Projeter_Gradation_Points_Fusionnes(groupe);
    return true;
}

bool Construire_Miroir_Sans_Cut(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Info_Miroir const& infos,
                                t_Point_KIV* a, t_Point_KIV* b, e_Cote_Miroir cote)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && a != nullptr && b != nullptr);
    t_Gradation const* const nid = groupe->Avoir_Gradation();
    // The unfolding works on the cut line, so seams in the internal state are switched to the
    // external one, and switched back at the end even when the polygon test has failed.
    bool const interne = COU_Gab_Avoir_Etat_Coutures(gabarit) == e_Etat_Coutures_Interne;
    if (interne)
        COU_Gab_Construire_Etat_Coutures(groupe, nid, e_Etat_Coutures_Externe);
    // Links at a and b are taken off for the duration: both points survive the change, but their
    // neighbours on the removed side do not.
    G_Detacher_Tous_Les_Liens_Sur_Un_Vecteur(groupe, a);
    G_Detacher_Tous_Les_Liens_Sur_Un_Vecteur(groupe, b);
    bool ok = G_Miroir_Et_Gradation(groupe, gabarit, a, b, nid, infos, cote);
    G_Attacher_Tous_Les_Liens_Sur_Un_Vecteur(groupe, a, e_Attacher_Apres_Miroir);
    G_Attacher_Tous_Les_Liens_Sur_Un_Vecteur(groupe, b, e_Attacher_Apres_Miroir);
    Gr_Refait_Les_Objets(groupe, false, nid);
    // This is the one test that can turn the result false. It looks at the outline before the
    // seams go back to the internal state.
    if (ok && groupe->Est_Piece) {
        short code = 0;
        ok = G_Est_Un_Polygone(gabarit, &code);
    }
    if (interne)
        COU_Gab_Construire_Etat_Coutures(groupe, nid, e_Etat_Coutures_Interne);
    return ok;
}

} // namespace

namespace KivSystem {

// The order of a and b chooses the half. With a ring a, p, q, b, r, s along the next links, p and
// q are dropped, and r and s are kept and reflected; with a and b swapped, r and s would go.
void PieceMirror::create(Groupe_Objet* group, t_Point_KIV* a, t_Point_KIV* b)
{
    // Everything the unfolding relies on is checked before the piece changes: the
    // walks between a and b would not end on an axis point off the ring, and equal
    // axis points would lose the whole outline before the mirror refuses them.
    KIV_ASSERT(group != nullptr);
    Gabarit_Objet* const outline = group->Gabarit_Piece();
    KIV_ASSERT(outline != nullptr && a != nullptr && b != nullptr);
    if (a == b)
        KIV_FAIL("Unexpected error.");
    std::vector<t_Point_KIV*> const anneau = Vecteurs_Contour_En_Ordre(outline);
    KIV_ASSERT(std::find(anneau.begin(), anneau.end(), a) != anneau.end());
    KIV_ASSERT(std::find(anneau.begin(), anneau.end(), b) != anneau.end());

    t_Info_Miroir const infos(*outline);
    // A mirror left from before is dropped first, because the unfolding asserts that the group has
    // none.
    group->Set_Miroir(nullptr);
    bool const ok = Construire_Miroir_Sans_Cut(group, outline, infos, a, b, e_Cote_Miroir_Un);
    if (ok && !group->Est_Piece && !t_Validateur_Miroir::Valider_Coherence_Du_Miroir(group))
        KIV_FAIL("Unexpected error.");
    // The mirror served the unfolding alone, and the group is left with one whole outline and no
    // mirror.
    group->Set_Miroir(nullptr);
}

} // namespace KivSystem
