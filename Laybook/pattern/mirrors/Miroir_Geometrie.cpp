// The geometry of a mirror: on which side of its axis an object of the group lies,
// free points on the axis made their own reflection, and the clean-up of a freshly
// reflected piece where an object on the axis and its reflection coincide.
//
// Sides are taken on the oriented axis, in the frame whose second unit vector is the
// first turned a quarter turn counter-clockwise: side 1 is the left of the axis and
// the axis itself, so a point within k_Precision of the axis line is on side 1 even
// when it lies slightly to the right. Only base positions count; grading plays no part.

#include "Laybook/pattern/mirrors/Miroir.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/objects/Cherche_Objet_KIV.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <initializer_list>
#include <utility>

namespace {

// The side shared by every vector, 0 when two differ. A missing vector is a broken
// object, not a side.
e_Cote_Miroir coteCommun(t_Miroir const& miroir, std::initializer_list<t_Point_KIV const*> vecteurs)
{
    e_Cote_Miroir commun = e_Cote_Miroir_Aucun;
    bool premier = true;
    for (t_Point_KIV const* vecteur : vecteurs) {
        KIV_ASSERT(vecteur != nullptr);
        e_Cote_Miroir const cote = miroir.Avoir_Cote_Geometrique_De(*vecteur);
        if (premier) {
            commun = cote;
            premier = false;
        } else if (cote != commun) {
            return e_Cote_Miroir_Aucun;
        }
    }
    return commun;
}

CDbID identifiantDuPoint(t_Point_KIV const* point)
{
    return point->Get_Num_ID();
}

t_Point_KIV* pointSelonIdentifiant(Groupe_Objet const* groupe, CDbID const& id)
{
    t_Point_KIV* point = nullptr;
    Gabarit_Objet* gabarit = nullptr;
    t_Cherche_Objet_KIV::Objet_Selon_ID(groupe, id, &point, &gabarit);
    return point;
}

Lien_Objet* lienSelonId(Groupe_Objet const* groupe, CDbID const& id)
{
    Lien_Objet* lien = nullptr;
    t_Cherche_Objet_KIV::Objet_Selon_ID(groupe, id, &lien);
    return lien;
}

// The vector takes the place of the one it replaces in every object of the group,
// and the replaced one goes.
void remplacerEtDetruire(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* remplace, t_Point_KIV* par)
{
    Gr_Remplacer_Vecteur_Dans_Objets(groupe, remplace, par);
    Gr_Retirer_Puis_Detruire_Vecteur(&remplace, groupe, gabarit);
}

} // namespace

// --- sides --------------------------------------------------------------------------

e_Cote_Miroir t_Miroir::Avoir_Cote_Geometrique_De(t_Point_KIV const& point) const
{
    KIV_ASSERT(Axe_Debut != nullptr && Axe_Fin != nullptr);
    t_Segment const axe
        = Infos().Debut_Fin_Inverses ? t_Segment(*Axe_Fin, *Axe_Debut) : t_Segment(*Axe_Debut, *Axe_Fin);
    t_CoordAffine const repere(axe, t_CoordAffine::b_est_normalise);
    double const normale = t_Point2D::ProdScal(static_cast<t_Point2D const&>(point) - repere.O, repere.V);
    if (normale >= 0.0 || Est_Geometriquement_Sur_LAxe(point))
        return e_Cote_Miroir_Un;
    return e_Cote_Miroir_Deux;
}

e_Cote_Miroir t_Miroir::Avoir_Cote_Geometrique_De(t_Pince_Contour const& pince) const
{
    return coteCommun(*this,
                      {PIC_Get_Vecteur(&pince, 3), PIC_Get_Vecteur(&pince, 2), PIC_Get_Vecteur(&pince, 1),
                       PIC_Get_Vecteur(&pince, 13)});
}

e_Cote_Miroir t_Miroir::Avoir_Cote_Geometrique_De(t_Pince_Interne const& pince) const
{
    return coteCommun(*this,
                      {PII_Get_Vecteur(&pince, 1, 2), PII_Get_Vecteur(&pince, 1, 1), PII_Get_Vecteur(&pince, 2, 6),
                       PII_Get_Vecteur(&pince, 3, 6)});
}

e_Cote_Miroir t_Miroir::Avoir_Cote_Geometrique_De(t_Pli const& pli) const
{
    return coteCommun(*this,
                      {PLI_Get_Vecteur(&pli, 1, 2), PLI_Get_Vecteur(&pli, 1, 1), PLI_Get_Vecteur(&pli, 1, 6),
                       PLI_Get_Vecteur(&pli, 2, 2), PLI_Get_Vecteur(&pli, 2, 1), PLI_Get_Vecteur(&pli, 2, 6)});
}

e_Cote_Miroir t_Miroir::Avoir_Cote_Geometrique_De(t_Shirring const& shirring) const
{
    return coteCommun(*this,
                      {SHR_Get_Vecteur(&shirring, 1, 1), SHR_Get_Vecteur(&shirring, 1, 2),
                       SHR_Get_Vecteur(&shirring, 2, 1), SHR_Get_Vecteur(&shirring, 2, 2)});
}

e_Cote_Miroir t_Miroir::Avoir_Cote_Geometrique_De(Courbe_Objet const& courbe) const
{
    // The vectors on the axis say nothing: a curve may start or end there on either side.
    e_Cote_Miroir courant = e_Cote_Miroir_Aucun;
    for (t_Point_KIV const* vecteur : courbe.Vecteurs) {
        KIV_ASSERT(vecteur != nullptr);
        if (Est_Geometriquement_Sur_LAxe(*vecteur))
            continue;
        e_Cote_Miroir const cote = Avoir_Cote_Geometrique_De(*vecteur);
        if (t_Miro_Base::Sont_Cotes_Opposes(cote, courant))
            return e_Cote_Miroir_Aucun;
        courant = cote;
    }
    return courant;
}

e_Cote_Miroir t_Miroir::Avoir_Cote_Geometrique_De(Lien_Objet const& lien) const
{
    if (lien.Courbe != nullptr)
        return Avoir_Cote_Geometrique_De(*lien.Courbe);
    KIV_ASSERT(lien.V1 != nullptr && lien.V2 != nullptr);
    e_Cote_Miroir const a = Avoir_Cote_Geometrique_De(*lien.V1);
    e_Cote_Miroir const b = Avoir_Cote_Geometrique_De(*lien.V2);
    if (Est_Geometriquement_Sur_LAxe(*lien.V1))
        return b;
    if (Est_Geometriquement_Sur_LAxe(*lien.V2))
        return a;
    return b == t_Miro_Base::Cote_Oppose_A(a) ? e_Cote_Miroir_Aucun : a;
}

e_Cote_Miroir t_Miroir::Avoir_Cote_Geometrique_De(t_Miro_ID const& identifiant) const
{
    KIV_ASSERT(Groupe != nullptr);
    t_Objet_KIV* objet = nullptr;
    if (!t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe, identifiant.Identifiant, &objet))
        return e_Cote_Miroir_Aucun;
    // The most particular classes first.
    if (auto const* pince = dynamic_cast<t_Pince_Contour const*>(objet))
        return Avoir_Cote_Geometrique_De(*pince);
    if (auto const* pince = dynamic_cast<t_Pince_Interne const*>(objet))
        return Avoir_Cote_Geometrique_De(*pince);
    if (auto const* pli = dynamic_cast<t_Pli const*>(objet))
        return Avoir_Cote_Geometrique_De(*pli);
    if (auto const* shirring = dynamic_cast<t_Shirring const*>(objet))
        return Avoir_Cote_Geometrique_De(*shirring);
    if (auto const* lien = dynamic_cast<Lien_Objet const*>(objet))
        return Avoir_Cote_Geometrique_De(*lien);
    if (auto const* courbe = dynamic_cast<Courbe_Objet const*>(objet))
        return Avoir_Cote_Geometrique_De(*courbe);
    if (auto const* point = dynamic_cast<t_Point_KIV const*>(objet))
        return Avoir_Cote_Geometrique_De(*point);
    return e_Cote_Miroir_Aucun;
}

// --- on-axis points -----------------------------------------------------------------

bool t_Miroir::Ajouter_Sur_Axe_Si_Proche(t_Point_KIV const* point)
{
    KIV_ASSERT(point != nullptr && Groupe != nullptr);
    t_Miro_ID const id(identifiantDuPoint(point));
    KIV_ASSERT(!Est_Extremite_Axe(id));
    if (!Est_Geometriquement_Sur_LAxe(*point) || !G_Est_Vecteur_Groupe(Groupe, point))
        return false;
    IDs_Sur_Axe.Ajouter_Fin(id);
    if (t_Paire_Miroir* paire = Chercher_Elem_Ayant_ID(id)) {
        if (paire->ID_Cote_Deux == id)
            paire->Inverser_Cote();
        Fusionner_Le_Reflet_De(id);
    } else {
        Creer_Paire_Miroir(id, t_Miro_ID(id.Identifiant.Inverse()));
    }
    return true;
}

// --- merging superposed reflections -------------------------------------------------

void t_Miroir::Fusionne_Chanque_Paire_De_Reflections_Superposees()
{
    KIV_ASSERT(Groupe != nullptr && Axe_Debut != nullptr && Axe_Fin != nullptr);
    Groupe_Objet* const groupe = Groupe;

    // Points. A pass changes pairs in place only.
    for (t_Elem<t_Paire_Miroir>* e = Paires.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        t_Paire_Miroir const paire = e->Valeur;
        t_Point_KIV* const pa = pointSelonIdentifiant(groupe, paire.ID_Cote_Un.Identifiant);
        t_Point_KIV* pb = pointSelonIdentifiant(groupe, paire.ID_Cote_Deux.Identifiant);
        if (pa == nullptr || pb == nullptr)
            continue;
        t_Pince_Contour* pince = nullptr;
        t_Pince_Interne* pince_interne = nullptr;
        short code = 0;
        short cote = 0;
        short position = 0;
        if (PIC_Est_Poincon_Dans_Quelle_Pince(groupe, pa, &pince, &code)
            || PIC_Est_Poincon_Dans_Quelle_Pince(groupe, pb, &pince, &code)
            || PII_Est_Poincon_Dans_Quelle_Pince(groupe, pa, &pince_interne, &cote, &position)
            || PII_Est_Poincon_Dans_Quelle_Pince(groupe, pb, &pince_interne, &cote, &position))
            continue;
        // The apex of a contour dart on the axis is put on the line, never merged.
        if (PIC_Est_Dans_Quelle_Pince(groupe, pa, &pince, &code) && code == 1) {
            if (!Est_Geometriquement_Sur_LAxe(*pa))
                continue;
        } else {
            if (Est_Extremite_Axe(paire.ID_Cote_Un) || !Ajouter_Sur_Axe_Si_Proche(pa))
                continue;
            Gr_Remplacer_Vecteur_Dans_Objets(groupe, pb, pa);
            G_Retirer_Un_Vecteur_Groupe(groupe, pb);
            Detruire_Vecteur_Objet(&pb);
        }
        *pa = pa->Projection(*Axe_Debut, *Axe_Fin);
    }

    // Links. A step may take other pairs out of the list: the next pair is read
    // only once the step is over.
    Gabarit_Objet* const gabarit = groupe->Avoir_Gabarit_Unique();
    for (t_Elem<t_Paire_Miroir>* e = Paires.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        t_Paire_Miroir const paire = e->Valeur;
        Lien_Objet* const la = lienSelonId(groupe, paire.ID_Cote_Un.Identifiant);
        Lien_Objet* lb = lienSelonId(groupe, paire.ID_Cote_Deux.Identifiant);
        if (la == nullptr || lb == nullptr || !la->Est_A_Meme_Position_Que(*lb, k_Precision))
            continue;
        t_Point_KIV* a1 = la->V1;
        t_Point_KIV* a2 = la->V2;
        t_Point_KIV* const b1 = lb->V1;
        t_Point_KIV* const b2 = lb->V2;
        KIV_ASSERT(a1 != nullptr && a2 != nullptr && b1 != nullptr && b2 != nullptr);
        if (identifiantDuPoint(a1) != identifiantDuPoint(b1) && identifiantDuPoint(a2) != identifiantDuPoint(b2)
            && Egal_Vecteur_Delta(a1, b2, k_Precision)) {
            // The reflection runs the other way: its ends are the link's own ends.
            if (identifiantDuPoint(a1) != identifiantDuPoint(b2))
                remplacerEtDetruire(groupe, gabarit, b2, a1);
            if (identifiantDuPoint(a2) != identifiantDuPoint(b1))
                remplacerEtDetruire(groupe, gabarit, b1, a2);
            t_Miro_ID const id_a1(identifiantDuPoint(a1));
            t_Miro_ID const id_a2(identifiantDuPoint(a2));
            t_Miro_ID const reflet_a1 = Avoir_Miroir_De(id_a1);
            if (reflet_a1 != id_a2) {
                Retirer_Completement_Du_Miroir(id_a2);
                Remplacer(reflet_a1, id_a2);
            }
        }

        if (Egal_Vecteur_Delta(a1, a2, k_Precision)) {
            // A link of no length: one end survives as a point on the axis when
            // another link still needs it. An end that is no free point of the group
            // belongs to an outline, whose ring and curves still hold it: it always
            // survives, is taken first, and takes the place of a free end.
            Retirer_Et_Detruire_Lien(groupe, &lb);
            bool survit[2] = {false, false};
            t_Point_KIV* extremites[2] = {a1, a2};
            bool du_contour[2] = {!G_Est_Vecteur_Groupe(groupe, a1), !G_Est_Vecteur_Groupe(groupe, a2)};
            if (du_contour[1] && !du_contour[0]) {
                std::swap(extremites[0], extremites[1]);
                std::swap(du_contour[0], du_contour[1]);
            }
            for (int k = 0; k < 2; ++k) {
                if (du_contour[k] || G_Est_Dans_Combien_Liens(groupe, extremites[k]) > 1) {
                    survit[k] = true;
                    Fusionner_Le_Reflet_De(t_Miro_ID(identifiantDuPoint(extremites[k])));
                    if (!du_contour[1 - k])
                        Gr_Remplacer_Vecteur_Dans_Objets(groupe, extremites[1 - k], extremites[k]);
                }
            }
            Lien_Objet* lien = la;
            Retirer_Et_Detruire_Lien(groupe, &lien);
            bool const distinctes = extremites[1] != extremites[0];
            if (!survit[0])
                Gr_Retirer_Puis_Detruire_Vecteur(&extremites[0], groupe, gabarit);
            if (!survit[1] && distinctes)
                Gr_Retirer_Puis_Detruire_Vecteur(&extremites[1], groupe, gabarit);
            continue;
        }

        Fusionner_Le_Reflet_De(t_Miro_ID(la->Get_Num_ID()));
        Retirer_Et_Detruire_Lien(groupe, &lb);
    }
}
