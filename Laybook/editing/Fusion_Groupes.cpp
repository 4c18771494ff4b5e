/*
 * Makes the contours that surround pieces: one fused contour around a whole group, or a blocking
 * contour stacked on a single piece's outline. Fusion_GrPolys grows the outlines by up to four
 * margins, merges those that meet and keeps the result in Contours_Fusion, turning to the group's
 * rectangle when no single valid contour comes out. Blocking_GrPolys works on the first piece's
 * stack of contours, whose top is Index_Transfo: it drops an old blocking, unfolds, adds the new
 * level and folds again. On success both leave their settings in a Blocking record. The remaining
 * functions test whether such a contour surrounds its pieces, list piece indexes and refuse
 * selections that can't be blocked.
 */
#include "Laybook/editing/Fusion_Groupes.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/InserateurContourSelonCentre.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"

#include <QCoreApplication>
#include <QString>

namespace KivSystem {

namespace {

constexpr double k_Tolerance_Point = 0.00006;
// No group to list the pieces of.
constexpr short k_Err_Pas_De_Groupe = 3018;

// A headless program has nobody to warn; the refusal is still returned.
bool Refuser(char const* texte)
{
    KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application != nullptr)
        application->displayWarning(appText(texte), QString(), nullptr);
    // True stands for "refused", so that Est_InValide_Selection_Blocking can return this call
    // directly.
    return true;
}

} // namespace

// Drops a point that lies within the tolerance of the one before it, keeping the earlier of the
// two. The list must hold at least one point.
void Retirer_Vecteurs_Dupliques(CDbVecteursObjectTable* list)
{
    KIV_ASSERT(list != nullptr && list->Get_Nb_Points() > 0);
    // The first and last points stay apart even when equal: a closed outline repeats
    // its first point on purpose.
    for (short i = 1; i < list->Get_Nb_Points(); ++i) {
        // The index stays put after a removal, because the next point has moved into its place: A,
        // A, A, B loses two points at index 1 before B is looked at. The length is read again each
        // time for the same reason.
        while (i < list->Get_Nb_Points() && (*list)[i].equal((*list)[short(i - 1)], k_Tolerance_Point)) {
            short err = 0;
            // remove counts points from 1, operator[] from 0, hence i + 1 for the point just
            // compared.
            list->remove(short(i + 1), &err);
            if (err != 0)
                KIV_FAIL("Unexpected error.");
        }
    }
}

// With a fused contour, every piece of the group is tested against it, and a group with several
// contours is never surrounded. Without one, only the first piece counts: its blocking level is
// tested against the level just below.
bool Contour_Fusing_Entoure_GrPolys(CDbGrPolysObject* group)
{
    KIV_ASSERT(group != nullptr);
    if (group->Contours_Fusion != nullptr) {
        if (group->A_Plus_D_Un_Contour())
            return false;
        CDbContourObject* const fusion = group->Contours_Fusion;
        KIV_ASSERT(fusion->Liste_Vect_Contour[0] != nullptr);
        for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            if (Piece_En_Intersect_Trou(false, p->Get_Liste_Dernier_Contour(), fusion->Liste_Vect_Contour[0],
                                        p->Rect_Englobant, fusion->Rect_Englobant))
                return false;
        }
        return true;
    }
    CDbPolygone* const p = group->Premier_Poly;
    // A blocking record without a level above the outline has nothing to surround it.
    if (p == nullptr || !CDbPolygone::A_Blocking_Poly(p) || p->Index_Transfo < 1)
        return false;
    CDbVecteursObjectTable* const dessous = p->Liste_Vect_Contour[p->Index_Transfo - 1];
    CDbVecteursObjectTable* const blocking = p->Get_Liste_Dernier_Contour();
    if (dessous == nullptr || blocking == nullptr)
        return false;
    // The piece's own rectangle goes with the blocking contour, so the level below needs one
    // calculated here.
    Rect_Reel rect;
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&rect, &centre, false, dessous);
    return !Piece_En_Intersect_Trou(false, dessous, blocking, rect, p->Rect_Englobant);
}

// Adds to pieceIndexes without emptying it; an index already there is not added again. A null
// group sets 3018 and leaves the list as it was.
void Liste_Pieces_Dans_Contour_Fusion(CDbGrPolysObject* group, short* error, QVector<short>* pieceIndexes)
{
    KIV_ASSERT(error != nullptr && pieceIndexes != nullptr);
    *error = 0;
    if (group == nullptr) {
        *error = k_Err_Pas_De_Groupe;
        return;
    }
    for (CDbPolygone* q = group->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
        for (CDbPolygone* part : {q, q->Poly_Cut_Down}) {
            if (part == nullptr || pieceIndexes->contains(part->Index_Piece))
                continue;
            CDbVecteursObjectTable const* const active = part->Get_Liste_Dernier_Contour();
            // A closed outline repeats its first point, so a triangle has 4 points; with 3 or
            // fewer there is no surface and the piece is left out.
            if (active != nullptr && active->Get_Nb_Points() > 3)
                pieceIndexes->append(part->Index_Piece);
        }
    }
}

namespace {

// Margins within the tolerance become exactly 0, since the callers' tests compare with 0.0:
// 0.00003 counts as no margin.
double Sans_Bruit(double margin)
{
    return Egal_Zero(margin, k_Tolerance_Point) ? 0.0 : margin;
}

// After the last contour comes the head again. A contour alone in the list is its own successor,
// which ends the merge loop.
CDbContourObject* Suivant_Cyclique(CDbContourObject* c, CDbContourObject* head)
{
    return c->Contour_Suivant != nullptr ? c->Contour_Suivant : head;
}

// Walks the links rather than the contours, so removing the head needs no special case. The
// contour must be in the list: nothing else ends the walk.
void Detacher(CDbContourObject* c, CDbContourObject** head)
{
    CDbContourObject** lien = head;
    while (*lien != c)
        lien = &(*lien)->Contour_Suivant;
    *lien = c->Contour_Suivant;
    c->Contour_Suivant = nullptr;
}

} // namespace

// Kind 0 follows the outlines of the pieces; another kind grows a rectangle with cut corners. The
// previous fusion is dropped first, so after an error, or without an effective margin, the group
// has none.
void CDbGrPolysObject::Fusion_GrPolys(bool positiveSide, short kind, bool uniform, double m1, double m2, double m3,
                                      double m4, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    m1 = Sans_Bruit(m1);
    m2 = Sans_Bruit(m2);
    m3 = Sans_Bruit(m3);
    m4 = Sans_Bruit(m4);
    bool const autres = m2 != 0.0 || m3 != 0.0 || m4 != 0.0;
    // With uniform margins only m1 counts: m1 = 0 and m2 = 1 make no contour when uniform, but do
    // when not.
    bool const marges = m1 != 0.0 || (!uniform && autres);
    if (Contours_Fusion != nullptr)
        Detruire_Blocking_Fusion();

    // The group's second rectangle, or the given outline of it, grown as the first
    // fusion contour.
    auto fusion_du_rectangle = [&](CDbVecteursObjectTable* rectangle) {
        Nouveau_Blocking_Fusion();
        CDbVecteursObjectTable* grandi = nullptr;
        Block_Liste_Vect(positiveSide, &grandi, rectangle, uniform, m2 != 0.0, m1, m2, m3, m4, err);
        // The rectangle belongs to this lambda and is freed whether or not growing it succeeded;
        // callers must not use it afterwards.
        Detruire_Liste_De_Vecteurs(&rectangle);
        if (*err != 0) {
            // An empty first contour would be read as a fusion outline later on.
            Detruire_Liste_De_Vecteurs(&grandi);
            Detruire_Blocking_Fusion();
            return;
        }
        Contours_Fusion->Remplace_Contour(0, grandi);
        Rect_Reel rect;
        CDbMarkPointObject centre;
        Calcul_Rect_Englobant(&rect, &centre, false, grandi);
        Set_Rect_Englobant_Blocking_Fusion(rect);
        // Rect_Polys now includes the margins. Both callers run Calcul_Rect_Englobant_Groupe
        // before they read it, so that a repeated fusion doesn't grow an already grown rectangle.
        Rect_Polys = rect;
    };

    if (kind == 0) {
        if (marges) {
            // Holds the grown outlines until they are merged; they pass to Contours_Fusion one at
            // a time, and an error frees what is left.
            CDbContourObject* travail = nullptr;
            CDbInserateurContourSelonCentre inserateur(&travail);
            for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
                CDbVecteursObjectTable* grandi = nullptr;
                Block_Liste_Vect(positiveSide, &grandi, p->Get_Liste_Dernier_Contour(), uniform, m2 != 0.0, m1, m2, m3,
                                 m4, err);
                if (*err != 0) {
                    Detruire_Liste_De_Vecteurs(&grandi);
                    Detruire_Suite_De_Contours(&travail);
                    return;
                }
                auto* contour = new CDbContourObject();
                contour->Liste_Vect_Contour[0] = grandi;
                contour->Calc_Rect_Englobant_Selon_Premier_Contour(false);
                inserateur.Insertion_Ordonnee(contour);
            }
            // Compares f with the others in a circle. When x comes back to f, f meets none of them
            // and is finished. Each merge removes one contour, so the loop ends. With A and B
            // overlapping and C apart, A absorbs B, C is compared with A and leaves, then A leaves
            // alone: two contours remain.
            while (travail != nullptr) {
                CDbContourObject* f = travail;
                CDbContourObject* x = Suivant_Cyclique(f, travail);
                while (x != f) {
                    if (!Liste_Vect_Intersection(f->Liste_Vect_Contour[0], x->Liste_Vect_Contour[0], f->Rect_Englobant,
                                                 x->Rect_Englobant)) {
                        x = Suivant_Cyclique(x, travail);
                        continue;
                    }
                    CDbVecteursObjectTable* uni = nullptr;
                    Union_Deux_Listes_Vecteurs_Contours(f->Liste_Vect_Contour[0], x->Liste_Vect_Contour[0], &uni, err);
                    if (*err != 0) {
                        Detruire_Liste_De_Vecteurs(&uni);
                        // Finished contours may already be in Contours_Fusion, so both lists are
                        // dropped; f and x are still in the working list.
                        Detruire_Blocking_Fusion();
                        Detruire_Suite_De_Contours(&travail);
                        return;
                    }
                    f->Remplace_Contour(0, uni);
                    f->Calc_Rect_Englobant_Selon_Premier_Contour(false);
                    // x leaves the list before it is destroyed, and the next f and x are then
                    // chosen from the shortened list.
                    Detacher(x, &travail);
                    Detruire_Contour(&x);
                    f = Suivant_Cyclique(f, travail);
                    x = Suivant_Cyclique(f, travail);
                }
                Detacher(f, &travail);
                f->Contour_Suivant = Contours_Fusion;
                Contours_Fusion = f;
            }
        }
        bool valide = true;
        for (CDbContourObject* c = Contours_Fusion; c != nullptr && valide; c = c->Contour_Suivant) {
            Nettoyer_Liste_Vect(c->Liste_Vect_Contour[0]);
            Retirer_Vecteurs_Dupliques(c->Liste_Vect_Contour[0]);
            valide = c->Liste_Vect_Contour[0]->Verifier_Deux_fois_Si_Polygone();
        }
        // Pieces too far apart to merge, or an outline that is no polygon, can't serve as one
        // fusion: the group's rectangle, grown by the same margins, takes its place.
        if (!valide || A_Plus_D_Un_Contour()) {
            Detruire_Blocking_Fusion();
            if (m1 != 0.0 || (autres && !uniform)) {
                Calcul_Rect_Englobant_Groupe();
                CDbVecteursObjectTable* rectangle = nullptr;
                Creer_Liste_Vect_Du_Rect(Rect_Polys, &rectangle);
                fusion_du_rectangle(rectangle);
            }
        }
    } else if (marges) {
        Calcul_Rect_Englobant_Groupe();
        CDbVecteursObjectTable* coupe = nullptr;
        Creer_Liste_Vect_Du_Rect_Cut_Corner(kind, Rect_Polys, err, &coupe);
        if (*err != 0) {
            Detruire_Liste_De_Vecteurs(&coupe);
            return;
        }
        fusion_du_rectangle(coupe);
    }
    if (*err != 0)
        return;
    // Reached only without an error, so a failed fusion leaves the earlier settings in the record.
    Blocking.Marge_1 = m1;
    Blocking.Marge_2 = m2;
    Blocking.Marge_3 = m3;
    Blocking.Marge_4 = m4;
    Blocking.Garder_Crans = positiveSide;
    Blocking.Uniforme = uniform;
    Blocking.Flag_Reserve = false;
    Blocking.Sorte = kind;
}

// Only the group's first piece is blocked. The order matters: the old blocking goes before the
// outline is read, and the fold is opened before growing, so that the margins go around the whole
// piece.
void CDbGrPolysObject::Blocking_GrPolys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                        bool positiveSide, short kind, bool uniform, double m1, double m2, double m3,
                                        double m4, short* err)
{
    KIV_ASSERT(err != nullptr);
    CDbPolygone* const p = Premier();
    *err = 0;
    // Only a level above the outline is an old blocking contour: the outline stays.
    bool const ancien = CDbPolygone::A_Blocking_Poly(p) && p->Index_Transfo > 0;
    // The new contour needs a free level above the top; checked before anything moves.
    KIV_ASSERT(p->Index_Transfo - (ancien ? 1 : 0) < CDbPolygone::Max_Transfo_Poly_Marker_Auto());
    if (ancien) {
        // Cleared while Index_Transfo still designates the level about to be removed.
        p->Sorte_liste_vect_poly[p->Index_Transfo] = 0;
        p->Eliminer_Dernier_Contour();
    }
    bool const surPli = p->Sur_Pli;
    bool bordLointain = false;
    bool deplie = false;
    if (p->Sorte_liste_vect_poly[p->Index_Transfo] == 3) {
        // Read before unfolding, which may move the bottom. A piece whose bottom is above 0, say
        // at 40, is folded on the far edge and must go back there; one at 0 is on the near edge.
        double const bas = p->Rect_Englobant.Bas;
        DbGroupeUtility::Deplier_poly(drawing, fabric, layer, this, p, err);
        if (*err != 0)
            return;
        deplie = true;
        bordLointain = bas > k_Tolerance_Point;
    }
    p->Blocking.Sorte = kind;
    p->Blocking.Uniforme = uniform;
    p->Blocking.Marge_1 = m1;
    p->Blocking.Marge_2 = m2;
    p->Blocking.Marge_3 = m3;
    p->Blocking.Marge_4 = m4;
    p->Blocking.Flag_Reserve = false;
    p->Blocking.Garder_Crans = positiveSide;
    // With the outline at level 0, the new contour goes to level 1, whose slot is emptied first.
    short const haut = p->Index_Transfo;
    p->Detruis_Contour(short(haut + 1));
    CDbVecteursObjectTable* contour = nullptr;
    Faire_Le_Blocking_Sur_Liste_Vecteurs(p->Blocking, p->Liste_Vect_Contour[haut], err, &contour);
    // Both fold flags are cleared first, so that Plier_poly starts from an unfolded piece and
    // group.
    auto replier = [&](short* code) {
        p->Sur_Pli = false;
        Plie = false;
        DbGroupeUtility::Plier_poly(drawing, fabric, layer, this, p, bordLointain, code);
    };
    if (*err != 0) {
        Detruire_Liste_De_Vecteurs(&contour);
        p->Blocking.Effacer_Forme();
        p->Blocking.Flag_Reserve = false;
        p->Blocking.Garder_Crans = false;
        Invalide_GrPolys(drawing, fabric, this, err);
        // Unfolded above, the piece would stick out beyond the fabric's edge.
        if (deplie && surPli) {
            // The fold reports into its own variable, so the caller's error code isn't overwritten
            // by it.
            short pli = 0;
            replier(&pli);
        }
        return;
    }
    // No contour and no error means there was nothing to add: the piece stays at its outline
    // level.
    if (contour != nullptr) {
        p->Index_Transfo = short(haut + 1);
        p->Liste_Vect_Contour[p->Index_Transfo] = contour;
        p->Sorte_liste_vect_poly[p->Index_Transfo] = 1;
    }
    p->Eval_ID_Poly(drawing, fabric, false, err);
    if (*err != 0)
        return;
    if (surPli)
        replier(err);
}

// True means that the selection is refused, with a warning where there is an application to show
// it. A single piece is judged by its levels, a group by its folding and pairing.
bool CDbTissusObject::Est_InValide_Selection_Blocking(CDbGrPolysObject* group)
{
    KIV_ASSERT(group != nullptr && group->Premier_Poly != nullptr);
    CDbPolygone* const p = group->Premier_Poly;
    char const* const maximum = "Number of transformations on this piece is at maximum.";
    if (!group->A_Plus_D_Un_Polygone()) {
        if (CDbPolygone::A_Blocking_Poly(p)) {
            // The old blocking is replaced, unless a cut-down part lies above it.
            return p->Sorte_liste_vect_poly[p->Index_Transfo] == 2 ? Refuser("Cut Down pieces are already blocked.")
                                                                   : false;
        }
        // With a cut-down part, both stacks need room: the piece must be below level 2 and the
        // part still at level 0.
        if (p->Poly_Cut_Down != nullptr)
            return p->Index_Transfo == 2 || p->Poly_Cut_Down->Index_Transfo >= 1 ? Refuser(maximum) : false;
        return p->Index_Transfo == 2 ? Refuser(maximum) : false;
    }
    if (group->Plie)
        return Refuser("This function is not implemented for folded pieces.");
    if (Mode_Pli == 0)
        return false;
    // Comparing with the first piece is enough: if all agree with it, they agree with one another.
    for (CDbPolygone* q = p->Poly_Suivant; q != nullptr; q = q->Poly_Suivant) {
        if (q->Paire != p->Paire)
            return Refuser("All pieces of a group must be either paired or unpaired, before blocking.");
    }
    return false;
}

} // namespace KivSystem
