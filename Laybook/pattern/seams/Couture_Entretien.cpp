/*
 * Keeps an outline's seams consistent with its contour: merges and looks up internal vectors,
 * inserts contour vectors, finds neighbouring seams, measures along the sewing line, and moves or
 * reverses a seam. Almost everything works on pointers shared with the outline, so one vector can
 * serve two seams and a contour curve at once, and lookups mostly compare identity rather than
 * position. The seam's state decides which geometry counts: an external seam is read from its
 * sewing segment, an internal one from the contour curve between its boundary vectors. After a
 * mirror, the sides are exchanged by a separate call, because the mirror itself touches only the
 * control vector and its grading.
 */
#include "Laybook/pattern/seams/Couture.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"
#include "Laybook/pattern/seams/Coin_Couture.h"

#include <memory>
#include <utility>

namespace {

// How far the probe reaches, in lengths of the direction vector, which is not normalised.
constexpr double k_Portee_Sonde = 400.0;

t_Point_KIV* vecteurInterne(t_Couture const* couture, e_Cote_Couture cote)
{
    return COU_Get_Vecteur(couture, cote, e_Position_Couture_Interne);
}

t_Point_KIV* vecteurFrontiere(t_Couture const* couture, e_Cote_Couture cote)
{
    return COU_Get_Vecteur(couture, cote, e_Position_Couture_Frontiere);
}

// The control vector of a curved sewing segment, the only vector a seam moves itself.
t_Point_KIV* controleSegmentCourbe(t_Couture const* couture)
{
    // A straight segment has no curve and yields null, which the transforms below take as nothing
    // to move.
    Courbe_Objet* const courbe = COU_Avoir_Courbe_Interne(couture);
    return courbe != nullptr ? courbe->Vecteur_Ctl : nullptr;
}

// The first seam, in list order, whose vector at that position on that side is the vector.
t_Couture* premiereCoutureAyant(Gabarit_Objet const* gabarit, e_Position_Couture position, e_Cote_Couture cote,
                                t_Point_KIV const* vecteur)
{
    t_Iter_Couture iter(gabarit);
    t_Couture* couture = nullptr;
    while (iter.Suivant(couture)) {
        // Matches by pointer: a different vector at the same coordinates is not found, so this
        // relies on neighbouring seams really sharing their vectors.
        if (COU_Get_Vecteur(couture, cote, position) == vecteur)
            return couture;
    }
    return nullptr;
}

// Order codes of a sewing segment against its boundary vectors.
enum e_Etat_Segment : short { e_Segment_En_Ordre = 0, e_Segment_Inverse = 1, e_Segment_Mixte = 2 };

// Compares each internal end's distance to both boundary vectors. With boundaries at 0 and 10 on a
// line, internal ends at 9 and 1 give a=9, b=1, c=1, d=9, which is inverted; ends at 2 and 4 give
// 2, 8, 4, 6, where both ends lie nearer side 1, which is mixed.
e_Etat_Segment COU_Avoir_Etat_Segment_Interne(t_Couture const* couture)
{
    t_Point_KIV const* const i1 = vecteurInterne(couture, e_Cote_Couture_Depart);
    t_Point_KIV const* const i2 = vecteurInterne(couture, e_Cote_Couture_Arrivee);
    t_Point_KIV const* const f1 = vecteurFrontiere(couture, e_Cote_Couture_Depart);
    t_Point_KIV const* const f2 = vecteurFrontiere(couture, e_Cote_Couture_Arrivee);
    // Old records may leave an end unset: refused rather than read through.
    KIV_ASSERT(i1 != nullptr && i2 != nullptr && f1 != nullptr && f2 != nullptr);
    double const a = t_Point2D::Distance(*i1, *f1);
    double const b = t_Point2D::Distance(*i1, *f2);
    double const c = t_Point2D::Distance(*i2, *f1);
    double const d = t_Point2D::Distance(*i2, *f2);
    // The order test is strict and the inverted test is not, so a segment whose two ends are each
    // equidistant from both boundaries counts as inverted.
    if (b > a && c > d)
        return e_Segment_En_Ordre;
    if (a >= b && d >= c)
        return e_Segment_Inverse;
    return e_Segment_Mixte;
}

// Through the accessor, side 1 first, so that a curved segment's ends follow.
void echangerVecteursInternes(t_Couture* couture)
{
    // Both ends are read before either is written; otherwise the second write would put back the
    // vector just set and both sides would share it.
    t_Point_KIV* const i1 = vecteurInterne(couture, e_Cote_Couture_Depart);
    t_Point_KIV* const i2 = vecteurInterne(couture, e_Cote_Couture_Arrivee);
    COU_Set_Vecteur(couture, e_Cote_Couture_Depart, e_Position_Couture_Interne, i2);
    COU_Set_Vecteur(couture, e_Cote_Couture_Arrivee, e_Position_Couture_Interne, i1);
}

// Puts the internal ends of one seam on the sides of their boundary vectors. A mixed segment
// cannot be settled from its own distances, so it is changed only when a neighbour that is itself
// in order contradicts it; without such a neighbour it stays as it is.
void COU_Reparer_Segment_Interne_Inverse(Gabarit_Objet* gabarit, t_Couture* couture)
{
    e_Etat_Segment const etat = COU_Avoir_Etat_Segment_Interne(couture);
    if (etat == e_Segment_En_Ordre)
        return;
    if (etat == e_Segment_Inverse) {
        echangerVecteursInternes(couture);
        return;
    }
    // Mixed: a neighbour in order tells which way the shared end lies.
    e_Cote_Couture cote = e_Cote_Couture_Depart;
    // Side 1 is tried first and side 2 only if that neighbour is absent or not in order, since a
    // doubtful neighbour would prove nothing about the shared end.
    t_Couture* voisine = COU_Avoir_Couture_Adjacente_Selon_V_Frontiere(gabarit, couture, cote);
    if (voisine == nullptr || COU_Avoir_Etat_Segment_Interne(voisine) != e_Segment_En_Ordre) {
        cote = e_Cote_Couture_Arrivee;
        voisine = COU_Avoir_Couture_Adjacente_Selon_V_Frontiere(gabarit, couture, cote);
        if (voisine == nullptr || COU_Avoir_Etat_Segment_Interne(voisine) != e_Segment_En_Ordre)
            return;
    }
    t_Point_KIV const* const propre = vecteurInterne(couture, cote);
    // Contour neighbours meet with opposite sides: at this seam's side 1 the neighbour has its
    // side 2. If the two internal ends lie at different positions there, this seam's ends are
    // taken to be exchanged.
    t_Point_KIV const* const chez_voisine = vecteurInterne(voisine, COU_Avoir_Autre_Cote(cote));
    if (!Egal_Vecteur(*propre, *chez_voisine))
        echangerVecteursInternes(couture);
}

} // namespace

// ---------------------------------------------------------------------------------
// Internal and contour vectors.

void Gestion_Vecteur_Interne_Couture(Gabarit_Objet* gabarit, t_Point_KIV** vecteur, bool hors_contour)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && *vecteur != nullptr);
    // Reuses a vector the outline already has at the same position, so that seams meeting at a
    // point share one pointer. Internal points are preferred; contour vectors are considered only
    // when hors_contour is false.
    t_Point_KIV* correspondant = gabarit->Get_Point_Interne_Selon_Coords(**vecteur);
    if (correspondant == nullptr && !hors_contour) {
        for (t_Point_KIV* contour : Vecteurs_Contour_En_Ordre(gabarit)) {
            // The vector passed in must not already be on the contour: it would match itself here
            // and then be destroyed as a duplicate.
            if (Egal_Vecteur(*contour, **vecteur)) {
                correspondant = contour;
                break;
            }
        }
    }
    if (correspondant == nullptr) {
        // With no match the outline takes the vector over and the caller's pointer stays valid.
        gabarit->Ajoute_Point_Interne(*vecteur);
        return;
    }
    // The duplicate is destroyed and the caller's pointer redirected to the existing vector, so
    // any other copy of the old pointer is dangling after this call.
    Detruire_Vecteur_Objet(vecteur);
    *vecteur = correspondant;
}

// A vector shared by side 2 of the first seam and side 1 of the second returns 2, with ranks 1 and
// 2 and sides 2 and 1. Matches are filled in list order, side 1 before side 2 within a seam; one
// seam can fill both places if its two ends share the vector.
short COU_Est_Vecteur_Interne(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, short* couture_1,
                              short* couture_2, e_Cote_Couture* cote_1, e_Cote_Couture* cote_2)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr);
    KIV_ASSERT(couture_1 != nullptr && couture_2 != nullptr && cote_1 != nullptr && cote_2 != nullptr);
    *couture_1 = 0;
    *couture_2 = 0;
    *cote_1 = e_Cote_Couture_Aucun;
    *cote_2 = e_Cote_Couture_Aucun;

    // Results are gathered locally, so a failure on a third match leaves the four outputs at zero
    // rather than half filled.
    short rangs[2] = {0, 0};
    e_Cote_Couture cotes[2] = {e_Cote_Couture_Aucun, e_Cote_Couture_Aucun};
    short trouves = 0;
    short rang = 0;
    t_Iter_Couture iter(gabarit);
    t_Couture* couture = nullptr;
    while (iter.Suivant(couture)) {
        ++rang;
        for (e_Cote_Couture cote : {e_Cote_Couture_Depart, e_Cote_Couture_Arrivee}) {
            if (vecteurInterne(couture, cote) != vecteur)
                continue;
            // The vector references of darts and pleats can name two seam sides, no more.
            if (trouves == 2)
                KIV_FAIL("Get vector error.");
            rangs[trouves] = rang;
            cotes[trouves] = cote;
            ++trouves;
        }
    }
    *couture_1 = rangs[0];
    *couture_2 = rangs[1];
    *cote_1 = cotes[0];
    *cote_2 = cotes[1];
    return trouves;
}

t_Point_KIV* COU_Avoir_Vecteur_Interne_Selon_Index(Gabarit_Objet* gabarit, short index, e_Cote_Couture cote)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Couture* const couture = COU_Avoir_Couture_Selon_Index(gabarit, index);
    // A rank outside the list is an assertion failure here, whereas the seam lookup itself answers
    // null.
    KIV_ASSERT(couture != nullptr);
    return vecteurInterne(couture, cote);
}

void COU_Avoir_Tous_Points_Internes(t_Couture const* couture, t_NIntListe<t_Point_KIV*>* points)
{
    KIV_ASSERT(couture != nullptr && points != nullptr);
    Lien_Objet const* const segment = couture->Segment_Interne;
    KIV_ASSERT(segment != nullptr);
    // Empty slots are skipped, so the list receives no null and its length can vary from seam to
    // seam.
    auto ajouter = [points](t_Point_KIV* point) {
        if (point != nullptr)
            points->Ajouter_Fin(point);
    };
    ajouter(segment->V1);
    ajouter(segment->V2);
    if (Courbe_Objet const* courbe = segment->Courbe) {
        ajouter(courbe->Vecteur_Ctl);
        // Takes vectors 2 to 9, stored at indices 1 to 8. Vectors 1 and 10 are the ends of the
        // curve, already added as V1 and V2, and would appear twice.
        for (int i = 2; i <= 9; ++i)
            ajouter(courbe->Vecteurs[i - 1]);
    }
}

void COU_Ajouter_Vecteur_Contour_Entre(Gabarit_Objet* gabarit, t_Point_KIV* nouveau, t_Point_KIV* avant,
                                       t_Point_KIV* apres, bool gradation, t_Gradation const* nid)
{
    KIV_ASSERT(gabarit != nullptr && nouveau != nullptr && avant != nullptr && apres != nullptr);
    // Graded before it is linked in: a grading that fails leaves the contour as it was.
    if (gradation) {
        // Type, characteristic, punch and flag are reset before grading, so nothing inherited from
        // the vector this one was copied from survives into the contour.
        Set_Type_Vecteur(nouveau, 2);
        nouveau->Caracteristique = 1;
        LIB_Detruire_Punch_Carac(&nouveau->Punch);
        nouveau->Flag = false;
        double const d1 = t_Point2D::Distance(*avant, *nouveau);
        double const d2 = t_Point2D::Distance(*nouveau, *apres);
        // The new vector is graded between its two neighbours from its distance to the first and
        // the total through it: 3 from avant and 1 from apres passes 3 and 4. The total is the
        // path through the new vector, which exceeds the direct distance if it lies off the line.
        Pro_Grade_Vecteur(0, avant, nouveau, apres, nid, d1, d1 + d2);
    }
    G_Ajouter_Un_Vecteur_Contour_Entre(gabarit, nouveau, avant, apres, nullptr);
}

bool COU_Diviser_Courbe(Gabarit_Objet* gabarit, Courbe_Objet* courbe, t_Point_KIV* position, t_Gradation const* nid,
                        t_Point_KIV** resultat)
{
    KIV_ASSERT(gabarit != nullptr && courbe != nullptr && position != nullptr && resultat != nullptr);
    Courbe_Objet* premiere = nullptr;
    Courbe_Objet* seconde = nullptr;
    // On failure the result is set to null as well as returning false, so a caller must not keep
    // an earlier value of it.
    if (!G_Divise_Courbe(nullptr, gabarit, courbe, position, nid, false, nullptr, &premiere, &seconde)) {
        *resultat = nullptr;
        return false;
    }
    // The tenth vector of the first half is the point where the curve was cut. It gets the same
    // type and characteristic as a vector inserted on a straight stretch, so both ways of adding a
    // contour vector end alike.
    t_Point_KIV* const division = Get_Courbe_Vecteur_i(premiere, 10);
    Set_Type_Vecteur(division, 2);
    division->Caracteristique = 1;
    *resultat = division;
    return true;
}

// Sends a probe from the origin and walks the contour from debut to arret in the given direction,
// returning the first contour vector the probe meets or creating one where it crosses. First means
// first along the walk, not nearest to the origin. The contour may be changed by a successful
// call, and the early false returns leave the result untouched.
bool COU_Construire_Vecteur_Contour_Selon_Direction(Gabarit_Objet* gabarit, t_Point_KIV const* origine,
                                                    t_Point2D const* direction, t_Point_KIV* debut, t_Point_KIV* arret,
                                                    bool sens, t_Gradation const* nid, t_Point_KIV** resultat)
{
    KIV_ASSERT(gabarit != nullptr && origine != nullptr && direction != nullptr);
    KIV_ASSERT(debut != nullptr && arret != nullptr && resultat != nullptr);
    // Scratch vectors, given back to the pool on every way out.
    std::unique_ptr<t_Point_KIV> const x(Nouveau_Vecteur_Objet());
    std::unique_ptr<t_Point_KIV> const p0(Copie_Le_Vecteur(origine));
    std::unique_ptr<t_Point_KIV> const p1(Nouveau_Vecteur_Objet());
    // The probe length depends on the direction's own length: a direction of (0.5, 0) reaches 200
    // units, not 400.
    V_D_Dir(p0.get(), k_Portee_Sonde, direction, p1.get());

    // A probe without length crosses nothing and measures nothing.
    if (Egal_Vecteur(*p0, *p1))
        return false;
    // A probe passing strictly through either limit vector is refused before walking, so neither
    // limit is ever returned as the meeting point.
    if (Exclusivement_Entre(p0.get(), debut, p1.get()) || Exclusivement_Entre(p0.get(), arret, p1.get()))
        return false;

    t_Point_KIV* courant = debut;
    for (int pas = 0; pas < k_Max_Vecteurs_Contour; ++pas) {
        // The neighbour is fetched before anything is inserted, and every insertion that succeeds
        // returns at once, so the walk does not continue over a contour it has just changed.
        t_Point_KIV* const suivant = G_Vecteur_Voisin_Contour(courant, sens);
        Courbe_Objet* courbe = nullptr;
        if (Exclusivement_Entre(p0.get(), suivant, p1.get())) {
            // A true contour vector can be used as it is. One that is only an intermediate point
            // of a curve cannot serve as a seam boundary, so the curve is first divided there.
            if (!G_Est_Intermediaire_Dans_Courbe(gabarit, suivant, &courbe)) {
                *resultat = suivant;
                return true;
            }
            if (COU_Diviser_Courbe(gabarit, courbe, suivant, nid, resultat))
                return true;
        } else if (Inter_Segments(courant, suivant, p0.get(), p1.get(), x.get())) {
            // Either end being an intermediate vector shows that the crossed chord belongs to a
            // curve. The second test runs only if the first fails, so the curve pointer comes from
            // whichever end matched.
            if (G_Est_Intermediaire_Dans_Courbe(gabarit, courant, &courbe)
                || G_Est_Intermediaire_Dans_Courbe(gabarit, suivant, &courbe)) {
                if (COU_Diviser_Courbe(gabarit, courbe, x.get(), nid, resultat))
                    return true;
            } else {
                // The copy stays owned here until it is linked in: if grading fails, it is freed
                // and the contour is unchanged. Only after linking is it released to the outline.
                std::unique_ptr<t_Point_KIV> copie(Copie_Le_Vecteur(x.get()));
                COU_Ajouter_Vecteur_Contour_Entre(gabarit, copie.get(), courant, suivant, true, nid);
                *resultat = copie.release();
                return true;
            }
        }
        if (suivant == arret)
            return false;
        // Round the whole contour without meeting the stop vector: it is not on this contour.
        if (suivant == debut)
            break;
        courant = suivant;
    }
    // Reached when the walk returns to debut or exhausts the step limit without meeting arret; the
    // limit also stops a contour whose links never close.
    KIV_FAIL("Unexpected error.");
}

// ---------------------------------------------------------------------------------
// Sewing line and curves.

Courbe_Objet* COU_Avoir_Courbe_Contour(t_Couture const* couture, Gabarit_Objet const* gabarit)
{
    // Finds the contour curve lying exactly between the boundary vectors. Both orientations are
    // accepted, as a curve may run against the seam; a curve sharing only one end, or a seam
    // covering several contour pieces, gives null.
    KIV_ASSERT(couture != nullptr && gabarit != nullptr);
    t_Point_KIV const* const f1 = couture->Vecteur_Frontiere_1;
    t_Point_KIV const* const f2 = couture->Vecteur_Frontiere_2;
    for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit)) {
        t_Point_KIV const* const v1 = courbe->Vecteurs[0];
        t_Point_KIV const* const v10 = courbe->Vecteurs[9];
        if ((v1 == f1 && v10 == f2) || (v1 == f2 && v10 == f1))
            return courbe;
    }
    return nullptr;
}

Courbe_Objet* COU_Avoir_Courbe_Contour_Ou_Interne(t_Couture const* couture, Gabarit_Objet const* gabarit)
{
    // The sewing segment's curve has priority, and the outline is searched only when the segment
    // is straight.
    if (Courbe_Objet* interne = COU_Avoir_Courbe_Interne(couture))
        return interne;
    return COU_Avoir_Courbe_Contour(couture, gabarit);
}

bool COU_Est_Courbe(t_Couture const* couture, Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(couture != nullptr && gabarit != nullptr);
    switch (couture->Etat) {
    case e_Etat_Coutures_Externe:
        return COU_A_Courbe_Interne(couture);
    case e_Etat_Coutures_Interne:
        return COU_Avoir_Courbe_Contour(couture, gabarit) != nullptr;
    default:
        // The state without seams describes an outline, so a seam carrying it is treated as an
        // error rather than as straight.
        KIV_FAIL("Unexpected error.");
    }
}

void COU_Refaire_Les_Objets(Gabarit_Objet* gabarit, t_Couture* couture, bool gradation, t_Gradation const* nid)
{
    KIV_ASSERT(gabarit != nullptr && couture != nullptr);
    // Checked before looking for a curve, so a missing grading is refused even for a straight
    // seam, which has nothing to recalculate.
    if (gradation && nid == nullptr)
        KIV_FAIL("Unexpected error.");
    if (Courbe_Objet* courbe = COU_Avoir_Courbe_Interne(couture))
        Recalcule_Courbe(courbe, gradation, nid);
}

void COU_Reparer_Segments_Internes_Inverses(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Iter_Couture iter(gabarit);
    t_Couture* couture = nullptr;
    // One pass in list order: an inverted seam repaired early can already serve as the ordered
    // neighbour that settles a later mixed one, but mixed seams passed before it are not
    // revisited.
    while (iter.Suivant(couture))
        COU_Reparer_Segment_Interne_Inverse(gabarit, couture);
}

// ---------------------------------------------------------------------------------
// Neighbours and equivalents.

t_Couture* COU_Avoir_Couture_Selon_V_Frontiere(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur,
                                               e_Cote_Couture cote)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr);
    return premiereCoutureAyant(gabarit, e_Position_Couture_Frontiere, cote, vecteur);
}

t_Couture* COU_Avoir_Couture_Adjacente_Selon_V_Frontiere(Gabarit_Objet const* gabarit, t_Couture const* couture,
                                                         e_Cote_Couture cote)
{
    KIV_ASSERT(gabarit != nullptr && couture != nullptr);
    // Looks for the opposite side: the neighbour at side 1 is the seam whose side 2 ends on the
    // same boundary vector. A seam that starts and ends on one vector can be returned as its own
    // neighbour.
    return COU_Avoir_Couture_Selon_V_Frontiere(gabarit, vecteurFrontiere(couture, cote), COU_Avoir_Autre_Cote(cote));
}

t_Couture* COU_Avoir_Couture_Adjacente_Selon_V_Interne(Gabarit_Objet const* gabarit, t_Couture const* couture,
                                                       e_Cote_Couture cote)
{
    KIV_ASSERT(gabarit != nullptr && couture != nullptr);
    // The seam itself is not passed over: one whose two ends share a vector is its own neighbour.
    return premiereCoutureAyant(gabarit, e_Position_Couture_Interne, COU_Avoir_Autre_Cote(cote),
                                vecteurInterne(couture, cote));
}

t_Couture* COU_Avoir_Couture_Adjacente_Selon_Coin_Couture(Gabarit_Objet const* gabarit, t_Couture const* couture,
                                                          e_Cote_Couture cote)
{
    if (couture == nullptr)
        return nullptr;
    t_Coin_Couture const* const coin = COIN_Avoir_Coin_Selon_Couture(gabarit, couture, cote);
    if (coin == nullptr)
        return nullptr;
    // The corner at side 1 is entered by the preceding seam and the one at side 2 is left by the
    // following seam, so the other seam is read from the matching slot.
    return cote == e_Cote_Couture_Depart ? coin->Couture_Entrante : coin->Couture_Sortante;
}

t_Couture* COU_Avoir_Couture_Equivalente_Selon_Index(Gabarit_Objet* cherche, Gabarit_Objet* porteur, t_Couture* couture)
{
    // A null seam is answered with null before the outlines are asserted, so they may be null too
    // in that case.
    if (couture == nullptr)
        return nullptr;
    KIV_ASSERT(cherche != nullptr && porteur != nullptr);
    short const index = COU_Avoir_Index_Selon_Couture(porteur, couture);
    if (index == 0)
        return nullptr;
    return COU_Avoir_Couture_Selon_Index(cherche, index);
}

t_Point_KIV* COU_Avoir_Vecteur_Frontiere_Equivalent(t_Couture const* couture, t_Point2D const& position)
{
    KIV_ASSERT(couture != nullptr);
    t_Point_KIV const* const i1 = vecteurInterne(couture, e_Cote_Couture_Depart);
    t_Point_KIV const* const i2 = vecteurInterne(couture, e_Cote_Couture_Arrivee);
    KIV_ASSERT(i1 != nullptr && i2 != nullptr);
    // Maps an internal end to the boundary vector of the same side, by position rather than
    // pointer. If both ends lie at that position, side 1 wins.
    if (Egal_Vecteur(position, *i1))
        return couture->Vecteur_Frontiere_1;
    if (Egal_Vecteur(position, *i2))
        return couture->Vecteur_Frontiere_2;
    return nullptr;
}

t_Point_KIV* COU_Avoir_Vecteur_Frontiere_Equivalent(Gabarit_Objet const* gabarit, t_Point2D const& position)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Iter_Couture iter(gabarit);
    t_Couture* couture = nullptr;
    while (iter.Suivant(couture)) {
        // Where two seams share an internal corner, the earlier one in the list decides, and its
        // boundary vector may differ from the later seam's.
        if (t_Point_KIV* frontiere = COU_Avoir_Vecteur_Frontiere_Equivalent(couture, position))
            return frontiere;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------
// State of an outline or a group.

e_Etat_Coutures COU_Gr_Avoir_Etat_Coutures(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    Gabarit_Objet const* const gabarit = Premier_Gabarit_Du_Groupe(groupe);
    // The first outline speaks for the whole group, and a group without outlines counts as
    // external.
    return gabarit != nullptr ? COU_Gab_Avoir_Etat_Coutures(gabarit) : e_Etat_Coutures_Externe;
}

bool COU_Gr_Est_En_Interne(Groupe_Objet* groupe)
{
    return COU_Gr_Avoir_Etat_Coutures(groupe) == e_Etat_Coutures_Interne;
}

bool COU_Avoir_Sens_Contour(Gabarit_Objet const* gabarit, e_Cote_Couture cote)
{
    KIV_ASSERT(gabarit != nullptr);
    // Any value other than 1 or 2 means not yet computed. A value already set is trusted as it
    // stands, so code that reverses the contour must also update or clear it.
    if (gabarit->Sens_Contour != 1 && gabarit->Sens_Contour != 2) {
        // The direction is a cache of the contour, filled on first use even through a
        // read-only view; outlines are only ever made on the heap, never as const objects.
        const_cast<Gabarit_Objet*>(gabarit)->Sens_Contour = Est_Sens_Horaire(gabarit) ? 1 : 2;
    }
    bool const horaire = gabarit->Sens_Contour == 1;
    // True for side 1 of a clockwise contour and for side 2 of the other direction; the remaining
    // two combinations give false.
    return horaire == (cote == e_Cote_Couture_Depart);
}

// ---------------------------------------------------------------------------------
// Lengths and points.

double COU_Avoir_Longueur_Segment_Interne(t_Couture const* couture)
{
    KIV_ASSERT(couture != nullptr);
    return L_Get_Longueur_Lien(couture->Segment_Interne);
}

double COU_Avoir_Longueur_Couture(Gabarit_Objet const* gabarit, t_Couture const* couture)
{
    KIV_ASSERT(gabarit != nullptr && couture != nullptr);
    if (couture->Etat != e_Etat_Coutures_Externe) {
        // A contour without a curve between the boundary vectors falls back to the sewing
        // segment's length, even when the seam is not external.
        if (Courbe_Objet const* courbe = COU_Avoir_Courbe_Contour(couture, gabarit))
            return Get_Longueur_Courbe(courbe);
    }
    return COU_Avoir_Longueur_Segment_Interne(couture);
}

// Gives the point at a distance along the seam, set off by half the allowance, and the unit normal
// there. With a constant allowance of 1 on a straight segment from (0, 0) to (10, 0), distance 4
// gives t = 0.4, normal (0, -1) and point (4, 0.5).
void COU_Avoir_Point_A_Une_Distance(Gabarit_Objet const& gabarit, t_Couture const& couture, double distance,
                                    t_Point2D& point, t_Point2D& normale)
{
    Courbe_Objet const* const courbe = couture.Etat == e_Etat_Coutures_Externe
        ? COU_Avoir_Courbe_Interne(&couture)
        : COU_Avoir_Courbe_Contour(&couture, &gabarit);

    // The chord a-b and the distance s along it from a.
    t_Point2D a;
    t_Point2D b;
    double s = distance;
    if (courbe == nullptr) {
        a = *L_Get_V1(couture.Segment_Interne);
        b = *L_Get_V2(couture.Segment_Interne);
    } else if (distance < 0.0) {
        // A negative distance extends the first chord backwards, since s and then t stay negative.
        a = *courbe->Vecteurs[0];
        b = *courbe->Vecteurs[1];
    } else {
        // Past vector 10 the last chord is extended.
        int corde = 9;
        double reste = distance;
        for (int k = 1; k <= 9; ++k) {
            double const longueur = t_Point2D::Distance(*courbe->Vecteurs[k - 1], *courbe->Vecteurs[k]);
            reste -= longueur;
            // Stops at the chord containing the distance. With chords of length 2, distance 5
            // leaves 3, 1, then -1, so the third chord is used with s = 1. A distance falling
            // exactly on a vector moves on to the next chord with s = 0, which also passes over
            // chords without length.
            if (reste < 0.0 || k == 9) {
                corde = k;
                s = reste + longueur;
                break;
            }
        }
        a = *courbe->Vecteurs[corde - 1];
        b = *courbe->Vecteurs[corde];
    }

    double const longueur = t_Point2D::Distance(a, b);
    // A chord without length has no direction: the point stays on its start.
    double t = 0.0;
    normale = t_Point2D(0.0, 0.0);
    if (!Egal_Zero_KIV(longueur)) {
        t = s / longueur;
        t_Point2D const n = (1.0 / longueur) * (b - a);
        // The direction turned a quarter turn; subtracting it below puts the point on the opposite
        // side of the chord, so the returned normal points away from the point when the width is
        // positive.
        normale = t_Point2D(n.y, -n.x);
    }
    t_Point2D const base = a + t * (b - a);
    double largeur = couture.Valeur_De_Couture_1;
    if (couture.Est_Variable)
        largeur = (couture.Valeur_De_Couture_1 + couture.Valeur_De_Couture_2) * t;
    largeur /= 2.0;
    point = base - largeur * normale;
}

// ---------------------------------------------------------------------------------
// Transforms.

void t_Couture::Translation(t_Point2D const* deplacement)
{
    KIV_ASSERT(deplacement != nullptr);
    if (t_Point_KIV* controle = controleSegmentCourbe(this))
        *controle += *deplacement;
}

void t_Couture::Rotation(double sinus, double cosinus, t_Point2D const& centre)
{
    if (t_Point_KIV* controle = controleSegmentCourbe(this)) {
        controle->Rotation(centre, sinus, cosinus);
        // The grading has to turn with the vector, or the other sizes would grow in the old
        // direction. It takes no centre because increments are displacements, which is also why a
        // translation leaves them alone.
        Rotation_Gradation(controle, sinus, cosinus);
    }
}

void t_Couture::Symetrie_X()
{
    // Only the geometry is mirrored here; the sides keep their order until Inverser_Apres_Symetrie
    // is called. The global qualifier on the vector's mirror is required, because the plain name
    // would find this member, which takes no argument.
    if (t_Point_KIV* controle = controleSegmentCourbe(this)) {
        controle->y = -controle->y;
        ::Symetrie_X(controle);
        Symetrie_Gradation_X(controle);
    }
}

void t_Couture::Scale(double sx, double sy)
{
    // An allowance is one width: it cannot follow unequal factors.
    if (!Egal_Zero_KIV(sx - sy))
        return;
    // The factors agree within tolerance at this point, so one of them serves for both sides.
    Valeur_De_Couture_1 *= sx;
    Valeur_De_Couture_2 *= sx;
}

void t_Couture::Inverser_Apres_Symetrie()
{
    KIV_ASSERT(Segment_Interne != nullptr);
    // Mirroring reverses the direction of travel along the contour, so what was the start becomes
    // the end. Everything held per side must be exchanged together: allowances of 1.0 and 1.5
    // become 1.5 and 1.0 while their boundary vectors trade places.
    std::swap(Vecteur_Frontiere_1, Vecteur_Frontiere_2);
    std::swap(Valeur_De_Couture_1, Valeur_De_Couture_2);
    std::swap(Est_Notch_For_Value_1, Est_Notch_For_Value_2);
    // Exchanges the internal ends, keeping V1 on side 1 and V2 on side 2. The seam's place in the
    // outline's list is not touched.
    Segment_Interne->Inverser();
}

void COU_Translation(t_Couture* couture, t_Point2D const* deplacement)
{
    // The free functions go through the virtual member, so a seam kind substituted by another
    // creator applies its own transform.
    KIV_ASSERT(couture != nullptr);
    couture->Translation(deplacement);
}

void COU_Rotation(t_Couture* couture, double sinus, double cosinus, t_Point2D const& centre)
{
    KIV_ASSERT(couture != nullptr);
    couture->Rotation(sinus, cosinus, centre);
}

void COU_Symetrie_X(t_Couture* couture)
{
    KIV_ASSERT(couture != nullptr);
    couture->Symetrie_X();
}

void COU_Inverser_Apres_Symetrie(t_Couture* couture)
{
    KIV_ASSERT(couture != nullptr);
    couture->Inverser_Apres_Symetrie();
}
