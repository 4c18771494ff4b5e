// A drag of a placed group towards a target point: the group goes to the target, gets
// a semi-automatic placement on the plan, and a lone part that landed free is pushed
// on along the drag until it meets a piece, the edge of the visible area or a guide
// line, then slides along what it met.

#include "Laybook/placement/SemiAutomatic.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/Deplacement_Groupes.h"
#include "Laybook/editing/Echantillon.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/placement/Enveloppe.h"
#include "Laybook/placement/Placement_p.h"
#include "Laybook/placement/SemiAutomatic_p.h"

#include <QVector>

#include <algorithm>

namespace KivSystem {

namespace {

// Furthest right the polygons may be carried by the first move; a longer drag is cut back to it.
constexpr double kDirectionXMax = 5000.0;
// Taken off the travel before the walk along a piece, so that the contour starts just short of the
// contact.
constexpr double kDirectionArret = 0.00003;
constexpr short kDirectionSansGroupe = 3021;

// The working contour, the obstacle list and the move direction go on every exit,
// an exception included: the list borrows the obstacles' point lists and detaches
// them before deleting its entries.
class PousseeDirection
{
public:
    explicit PousseeDirection(CDbTissusObject* fabric) : Tissu(fabric) {}
    PousseeDirection(PousseeDirection const&) = delete;
    PousseeDirection& operator=(PousseeDirection const&) = delete;
    ~PousseeDirection()
    {
        Obstacles.clearContents();
        Detruire_Suite_De_Contours(&W);
        Tissu->Direction_Deplacement_Fin = 0;
    }

    CDbTissusObject* const Tissu;
    CDbContourObject* W = nullptr;
    CDbContourObjectsTable Obstacles;
};

// The parts of a following group, each through the test of the caller.
template <class Test>
void ajouterParties(CDbContourObjectsTable& table, CDbGrPolysObject* g, Test entre)
{
    // A fusion chain stands for the whole group, so the polygons of such a group are not looked
    // at.
    if (g->Contours_Fusion != nullptr) {
        for (CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant) {
            if (entre(c->Rect_Englobant) && !Poly_Est_Dans_Liste_Poly_Inter(c, table))
                table.Inserer_Contour_Liste(c);
        }
        return;
    }
    for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        if (!entre(p->Rect_Englobant))
            continue;
        bool deja = false;
        // Each borrowing creates a new contour object, so a polygon already in the table is
        // recognised by the point list it shares with its entry.
        for (short i = 0; i < table.Get_Nb_Contours() && !deja; ++i)
            deja = table[i]->Liste_Vect_Contour[0] == p->Get_Liste_Dernier_Contour();
        if (!deja)
            SemiAutomatic::Emprunter_Contour_Poly(table, p);
    }
}

// How far W may travel along u before its leading side passes a guide line, when
// that is less than t.
double limiterParLignes(CDbLineTableObject* lignes, double cote, double limite, double u, double t)
{
    // Only lines strictly between the leading side and the area limit count. For a side at 10, a
    // line at 30 and u = 0.5 the travel is 40, plus the little needed to end just past the line.
    // The division needs a component that is not zero, which the caller's axis test ensures.
    CDbLineTableObjectIter it(lignes);
    CDbLineObject* ligne = nullptr;
    double const bas = std::min(cote, limite);
    double const haut = std::max(cote, limite);
    while (it.Suivant(&ligne)) {
        double const y = ligne->Position;
        if (!(bas < y && y < haut))
            continue;
        double const cible = u > 0.0 ? y + kZero : y - kZero;
        t = std::min(t, (cible - cote) / u);
    }
    return t;
}

// The diagonal push of step 8: W and the obstacles ahead, free travel, guide lines,
// contact and the slide along the contact or along the wall that stopped it.
void pousserEnDiagonale(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                        CDbGrPolysObject* group, Rect_Reel S, t_Point2D const& C, t_Point2D const& u, short* err)
{
    // Works on the contour first and moves the group once the travel is known. The caller has
    // ruled out directions along an axis, so both components of u can be divided by.
    double const gX = fabric->Get_Gap_En_X_Dans_Tissu();
    double const gY = fabric->Get_Gap_En_Y_Dans_Tissu();
    double const k = u.y / u.x;
    S = S.Outset_Rect_CM_X_Y(kZero, kZero);
    Rect_Reel const g = group->Get_Rect_Englobant_GrPolys();
    // Only the sides that lead the movement are checked. A group already beyond the area there has
    // no room to travel and stays where it is, without an error.
    if ((u.x > 0.0 && g.Droite + gX > S.Droite) || (u.x < 0.0 && S.Gauche > g.Gauche - gX)
        || (u.y > 0.0 && g.Haut + gY > S.Haut) || (u.y < 0.0 && S.Bas > g.Bas - gY))
        return;

    Rect_Reel const p = group->Get_Rect_Englobant_Polys();
    // Heights at x = 0 of the two lines of slope k that enclose the polygons, drawn through
    // opposite corners according to the sign of k. For k = 1 and a piece from 0 to 10 across and 0
    // to 4 up, a is 4 and b is -10.
    double const a = k > 0.0 ? p.Haut - k * p.Gauche : p.Haut - k * p.Droite;
    double const b = k > 0.0 ? p.Bas - k * p.Droite : p.Bas - k * p.Gauche;

    PousseeDirection travail(fabric);
    bool chaine = false;
    bool seul = false;
    CDbPolygone* premier = nullptr;
    SemiAutomatic::Construire_Contour_A_Placer(fabric, group, err, &chaine, &premier, &seul, &travail.W);
    if (*err != 0)
        return;
    CDbContourObject* const W = travail.W;
    W->Rect_Inter = W->Rect_Englobant;
    Rect_Reel const depart = W->Rect_Englobant;

    CDbContourObjectsTable& L = travail.Obstacles;
    // Keeps what is not wholly behind the contour and cuts the band swept by the group. In the
    // band above, a piece at 20 to 30 across and 15 to 25 up passes, as 15 < 34 and 25 > 10;
    // raised to 40 to 50 it fails, as 40 is not under 34.
    auto devant = [&](Rect_Reel const& r) {
        bool const enX = u.x > 0.0 ? r.Droite > depart.Gauche : depart.Droite > r.Gauche;
        bool const enY = u.y > 0.0 ? r.Haut > depart.Bas : depart.Haut > r.Bas;
        bool const bande = k > 0.0 ? r.Bas < k * r.Droite + a && r.Haut > k * r.Gauche + b
                                   : r.Bas < k * r.Gauche + a && r.Haut > k * r.Droite + b;
        return enX && enY && bande;
    };
    // Only the groups after the moving one in the chain stand in its way.
    for (CDbGrPolysObject* h = group->Suivant; h != nullptr; h = h->Suivant)
        ajouterParties(L, h, devant);

    // Travel along u until the leading side meets the area limit. With 60 left across at u.x = 0.6
    // and 40 left upwards at u.y = 0.8, tX is 100 and tY is 50, so the top stops the contour
    // first.
    double const tX = ((u.x > 0.0 ? S.Droite : S.Gauche) - (u.x > 0.0 ? W->Rect_Englobant.Droite : W->Rect_Englobant.Gauche))
        / u.x;
    double const tY = (u.y > 0.0 ? S.Haut - W->Rect_Englobant.Haut : S.Bas - W->Rect_Englobant.Bas) / u.y;
    double t = std::min(tX, tY);
    // Remembers which side stopped the travel, because the slide that follows runs along the other
    // axis. A tie counts as stopped in height.
    bool limiteEnY = tY < tX || Sont_Egaux(tX, tY);

    if (drawing->getShowGuidesLine()) {
        double const coteY = u.y > 0.0 ? W->Rect_Englobant.Haut : W->Rect_Englobant.Bas;
        double const tLignesY = limiterParLignes(fabric->Get_Lignes_Horizontales(t_1_Based(layer)), coteY,
                                                 u.y > 0.0 ? S.Haut : S.Bas, u.y, t);
        if (tLignesY < t) {
            t = tLignesY;
            limiteEnY = true;
        }
        // The vertical lines are tried against the travel already shortened by the horizontal
        // ones, so they change the stopping side only if they come strictly first.
        double const coteX = u.x > 0.0 ? W->Rect_Englobant.Droite : W->Rect_Englobant.Gauche;
        double const tLignesX = limiterParLignes(fabric->Get_Lignes_Verticales(t_1_Based(layer)), coteX,
                                                 u.x > 0.0 ? S.Droite : S.Gauche, u.x, t);
        if (tLignesX < t) {
            t = tLignesX;
            limiteEnY = false;
        }
    }

    CDbContourObject* sommet = nullptr;
    CDbContourObject* segment = nullptr;
    short iSommet = -1;
    short iSegment = -1;
    // The travel found so far is the upper bound for the contact search. Without obstacles segment
    // stays null, and the free move at the end applies.
    if (L.Get_Nb_Contours() > 0)
        t = Distance_Poly_A_Liste_Poly(W, L, t, u, kZero, &sommet, &segment, &iSommet, &iSegment);

    if (segment != nullptr) {
        // One of the two contours in contact is the moving one; Q is the other, the piece that was
        // met, whichever of them brought the segment.
        CDbContourObject* const Q = segment == W ? sommet : segment;
        Rect_Reel const q = Q->Rect_Englobant;
        double const xq = u.x > 0.0 ? q.Gauche : q.Droite;
        // Height at which the line of the drag through the starting centre reaches the near side
        // of Q. With a centre at (10, 10), k = 0.5 and a near side at x = 50 it is 30; whether
        // that falls within Q's height, together with the direction, decides which way round the
        // walk goes.
        double const h = C.y - k * C.x + k * xq;
        bool const entre = q.Bas < h && h < q.Haut;
        bool const cote = (u.x > 0.0) == (u.y <= 0.0) ? entre : !entre;

        double const ww = W->Rect_Englobant.Droite - W->Rect_Englobant.Gauche;
        double const wh = W->Rect_Englobant.Haut - W->Rect_Englobant.Bas;
        // While touching Q the contour cannot leave this rectangle, which is Q enlarged by the
        // contour's size on each side. Pieces that meet it are added, as the walk could run into
        // them although they lie outside the band.
        W->Rect_Inter = Rect_Reel(q.Gauche - ww, q.Haut + wh, q.Droite + ww, q.Bas - wh);
        Rect_Reel const voisinage = W->Rect_Inter;
        // Parts already retained by the band test are not taken twice.
        auto proche = [&](Rect_Reel const& r) { return Deux_Rect_Intersection(&r, &voisinage); };
        for (CDbGrPolysObject* hg = group->Suivant; hg != nullptr; hg = hg->Suivant)
            ajouterParties(L, hg, proche);

        deplacer(W, (t - kDirectionArret) * u);
        short const pas = static_cast<short>(Q->Get_Nb_Points_Premier_Contour() / 2);
        Faire_Suivre_Gauche_Ou_Droite(cote, false, W, Q, L, S, sommet, segment, iSommet, iSegment, pas,
                                      L.Get_Nb_Contours(), 0);
        // The group has not moved during the walk. The contour is only translated, so the shift of
        // its lower left corner is the whole displacement to copy.
        group->Translate_GrPolys(fabric, layer,
                                 vecteur(W->Rect_Englobant.Gauche - depart.Gauche,
                                         W->Rect_Englobant.Bas - depart.Bas));
        return;
    }

    CDbMarkPointObject const v = vecteur(t * u.x, t * u.y);
    group->Translate_GrPolys(fabric, layer, v);
    deplacer(W, v);
    // Stopped by a horizontal limit, the group goes on to the right or left; stopped by a vertical
    // one, it goes on up or down, in each case following the sign of the drag.
    if (limiteEnY)
        fabric->Direction_Deplacement_Fin = u.x > 0.0 ? 2 : 1;
    else
        fabric->Direction_Deplacement_Fin = u.y > 0.0 ? 4 : 3;
    Translation_GrPolys_Tissus(drawing, section, fabric, layer, &S, W, false, false, err);
}

} // namespace

void SemiAutomatic::Placement_Selon_Direction(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric,
                                              short layer, CDbGrPolysObject* group, CDbMarkPointObject const&,
                                              t_Point2D target, short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && err != nullptr);
    *err = 0;
    CDbLayerTissuObject* const couche = fabric->Layers->at(layer - 1);
    if (couche->Curseur == nullptr) {
        *err = kDirectionSansGroupe;
        return;
    }
    KIV_ASSERT(group != nullptr);
    // The direction a slide sets is never left behind, an error exit included.
    struct RemiseDirection
    {
        CDbTissusObject* f;
        ~RemiseDirection() { f->Direction_Deplacement_Fin = 0; }
    } remise{fabric};

    // 1. Start.
    t_Point2D const C = group->Contours_Fusion != nullptr ? t_Point2D(group->Contours_Fusion->Centre)
        : group->Premier_Poly != nullptr                   ? t_Point2D(group->Premier_Poly->Centre)
                                                           : t_Point2D(0.0, 0.0);
    Rect_Reel p = group->Get_Rect_Englobant_Polys();
    // Lower left corner before any move, kept so that the group can be put back at its start in
    // step 5.
    t_Point2D const O(p.Gauche, p.Bas);
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);

    // 2. Visible area.
    Rect_Reel V = Zone_Visible_Section(section, width);
    Rect_Reel const g0 = group->Get_Rect_Englobant_GrPolys();
    // Part of the old place that was visible, taken before the area is cut to the fabric; outside
    // the plan it is the old region whose overlaps are refreshed.
    Rect_Reel const K = Intersection_Rectangle(&g0, &V);
    group->setWorkSection(section);
    // A group ending less than 1 before the occupied length, or beyond it, may be the one that
    // sets that length, so the length is computed again even if the group moves back. At a length
    // of 500, a right side at 499.5 qualifies.
    bool const auDela = section == 1 && g0.Droite + 1.0 > fabric->Get_Longueur_Occupee_Layer(layer);
    V.Bas = std::max(0.0, V.Bas);
    V.Gauche = std::max(0.0, V.Gauche);
    V.Haut = std::min(width, V.Haut);
    // Also set below when the first move has to be cut short. Either way the later return to the
    // start is skipped, and the push begins from where the placement left the group.
    bool dehors = target.x < V.Gauche || target.x > V.Droite || target.y < V.Bas || target.y > V.Haut;

    // 3. First move to the target.
    double dX = 0.0;
    double dY = 0.0;
    bool const plusieurs = (group->Contours_Fusion != nullptr && group->Contours_Fusion->Contour_Suivant != nullptr)
        || group->A_Plus_D_Un_Polygone();
    bool const modeCentre = !group->Plie && !plusieurs;
    if (group->Plie) {
        // A folded group is moved along the length only, and only if the target lies within its
        // own height; otherwise it stays where it is.
        if (p.Bas <= target.y && target.y <= p.Haut)
            dX = target.x - p.Gauche;
    } else if (plusieurs) {
        dX = target.x - p.Gauche;
        dY = target.y - p.Bas;
    } else {
        dX = target.x - C.x;
        dY = target.y - C.y;
    }
    // Cuts the move so that the left side ends just under 0: from 12 a move of -20 becomes -12
    // less the tolerance. The other three limits work in the same way.
    if (dX < 0.0 && p.Gauche + dX < -kZero) {
        dX = -kZero - p.Gauche;
        dehors = true;
    }
    if (dX > 0.0 && p.Droite + dX > kDirectionXMax) {
        dX = kDirectionXMax - p.Droite;
        dehors = true;
    }
    // The bound below compares with the tolerance, not with 0: a tiny downward move
    // is let through.
    if (dY < kZero && p.Bas + dY < -kZero) {
        dY = -kZero - p.Bas;
        dehors = true;
    }
    if (dY > kZero && p.Haut + dY > width + kZero) {
        dY = width + kZero - p.Haut;
        dehors = true;
    }
    if (dX != 0.0 || dY != 0.0)
        group->Translate_GrPolys(fabric, layer, vecteur(dX, dY));
    group->Calcul_Rect_Englobant_Groupe();

    // 4. Placement in the section.
    bool dejaLibre = false;
    if (section == 1) {
        // The call works on a copy of the rectangle, so V still holds the visible area when step 6
        // needs it.
        SemiAutomatic::Placement_Semi_Automatique(drawing, fabric, layer, group, &V, err, &dejaLibre);
        if (*err != 0)
            return;
    } else {
        // Outside the plan no free place is searched for; the marks of the group are cleared and
        // then worked out again for the old and the new place.
        group->Set_Marque_Intersect_Polys(false);
        QVector<Rect_Reel> changes;
        Check_Overlap_Polys_Deplaces(drawing, 1, fabric, layer, fabric->Premier_GrPolys_Layer(layer), K,
                                     group->Get_Rect_Englobant_Polys(), true, &changes);
    }

    // 5. Gate: only a lone part dropped free on the plan is pushed on.
    if (section == 1 && dejaLibre && modeCentre) {
        if (!dehors) {
            p = group->Get_Rect_Englobant_Polys();
            // Back to the start before the point test, since a group centred on the target could
            // itself cover that point.
            group->Translate_GrPolys(fabric, layer, vecteur(O.x - p.Gauche, O.y - p.Bas));
            CDbMarkPointObject cible = vecteur(target.x, target.y);
            bool const dansUnGroupe = Vecteur_Dans_Un_Des_GrPolys_Places(section, fabric, layer, &cible, err);
            if (*err != 0)
                return;
            // With the target free the push starts from there. If a placed piece covers it, the
            // group stays at its start and is pushed towards the target, to stop at what it meets
            // on the way.
            if (!dansUnGroupe)
                group->Translate_GrPolys(fabric, layer, vecteur(target.x - C.x, target.y - C.y));
        }

        // 6. Direction and search rectangle.
        group->Calcul_Rect_Englobant_Groupe();
        // Measured from the centre before the drag, so the direction is that of the whole drag and
        // does not depend on where the group stands now.
        t_Point2D const u = Calculer_Unitaire(target - C);
        Rect_Reel const S = SemiAutomatic::Ajuster_Zone_Recherche(fabric, layer, group->Get_Rect_Englobant_GrPolys(), V);

        if (Egal_Zero(u.x, kZero) || Egal_Zero(u.y, kZero)) {
            // 7. Along an axis; a target on the centre gives (0, 0) and slides down.
            if (Egal_Zero(u.x, kZero))
                fabric->Direction_Deplacement_Fin = u.y > 0.0 ? 4 : 3;
            else
                fabric->Direction_Deplacement_Fin = u.x > 0.0 ? 2 : 1;
            // The slide gets its own copy of the area and no working contour, unlike the diagonal
            // push, which hands over the one it has built.
            Rect_Reel zone = S;
            Translation_GrPolys_Tissus(drawing, section, fabric, layer, &zone, nullptr, false, false, err);
        } else {
            // 8. Diagonal.
            pousserEnDiagonale(drawing, section, fabric, layer, group, S, C, u, err);
        }
        if (*err != 0)
            return;
    }

    // 9. End.
    fabric->Offset_Deplacement_Fin = 0.0;
    group->Calcul_Rect_Englobant_Groupe();
    // The length is computed again if the group was at the end before the drag or is beyond it
    // now. The match position is looked at only when the length was left alone, and only for a
    // group of one polygon.
    if (auDela
        || (section == 1 && group->Get_Rect_Englobant_GrPolys().Droite > fabric->Get_Longueur_Occupee_Layer(layer))) {
        fabric->Recalculer_Longueur_Du_Layer(layer, err);
        if (*err != 0)
            return;
    } else if (fabric->Swatch_On && group->Premier_Poly != nullptr && !group->A_Plus_D_Un_Polygone()) {
        Position_Poly_Est_En_Match(drawing, fabric, layer, group, group->Premier_Poly, err);
        if (*err != 0)
            return;
    }
    // Reached only if every step succeeded; an error return leaves the counter as it was, even if
    // the group has moved.
    ++drawing->Compteur_Modifications;
}

} // namespace KivSystem
