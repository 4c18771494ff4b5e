/*
 * Places one piece on a fabric layer in two stages: a jump to the best free slot, then, for a
 * whole group, slides or plaid matching that close the remaining distance. Both entry points turn
 * the polygons already placed into rectangle contours, hand them to chercherCase and apply the
 * move it returns; with no contours the piece goes to the origin. The group version searches with
 * a rectangle grown by the gaps and puts the true one back before applying the move. The fabric's
 * Direction_Deplacement_Fin is shared state: it must be set before each translation call and is 0
 * again at the end.
 */
#include "Laybook/placement/Descente.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Deplacement_Groupes.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/placement/Enveloppe_Case.h"
#include "Laybook/placement/Placement_p.h"
#include "Laybook/placement/PolyCharte.h"
#include "Laybook/placement/SemiAutomatic_Rectangles.h"

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

constexpr short kDescenteSansGroupe = 3021;
constexpr short kDescentePlusieursPolys = 3025;

// The rectangle contours of the slot search own their level 0, which the list never
// frees: they go on every exit, an exception included.
class ContoursRect
{
public:
    ContoursRect() = default;
    // One owner only: two tables holding the same contours would each destroy their level 0.
    ContoursRect(ContoursRect const&) = delete;
    ContoursRect& operator=(ContoursRect const&) = delete;
    ~ContoursRect() { vider(); }

    // Leaves the contours in the table, so that the inside test in chercherCase can still go
    // through them; vider is what empties it.
    void detruireNiveaux0()
    {
        for (short i = 0; i < Table.Get_Nb_Contours(); ++i)
            Table[i]->Detruis_Contour(0);
    }
    // Can run more than once: after the first call the table holds no contours, so the
    // destructor's call has nothing left to destroy.
    void vider()
    {
        detruireNiveaux0();
        Table.clearContents();
    }

    CDbContourObjectsTable Table;
};

// The visible area of the section brought inside the fabric.
Rect_Reel bandeVisible(short section, double width)
{
    // Clipped at X = 0, at Y = 0 and at the fabric's width in Y; the right side stays as the zone
    // gives it. With a width of 150, a zone from Y -10 to 170 becomes 0 to 150.
    Rect_Reel v = Zone_Visible_Section(section, width);
    v.Bas = std::max(0.0, v.Bas);
    v.Gauche = std::max(0.0, v.Gauche);
    v.Haut = std::min(width, v.Haut);
    return v;
}

bool grandirParGaps(CDbTissusObject* fabric)
{
    // When true, the areas are grown by the same gaps as the polygon's rectangle. Growing the
    // polygon alone could make it too big for them: with 1 added on each side, a piece 150 high
    // becomes 152 against a width of 150.
    return !Egal_Zero(fabric->Get_Gap_Max_Dans_Tissu(), kZero) && !fabric->Gap_Sur_Bord;
}

// The area at least as tall and as wide as the polygon.
void contenirPoly(Rect_Reel& a, Rect_Reel const& p)
{
    // The axes are treated apart, and a side that is too short takes the polygon's own interval
    // instead of being stretched: an area from 0 to 150 and a polygon from 20 to 180 (160 against
    // 150) give 20 to 180. A smaller polygon leaves the area alone, even when it lies outside it.
    if (p.Haut - p.Bas > a.Haut - a.Bas) {
        a.Haut = p.Haut;
        a.Bas = p.Bas;
    }
    if (p.Droite - p.Gauche > a.Droite - a.Gauche) {
        a.Gauche = p.Gauche;
        a.Droite = p.Droite;
    }
}

// The move that brings the polygon to the best slot among the rectangles, or none
// when that slot lies inside one of them.
t_Point2D chercherCase(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbPolygone* P,
                       ContoursRect& T, double startX, Rect_Reel const& bande, short* err)
{
    Rect_Reel r2;
    Rect_Englobant_Liste_Contours(T.Table, &r2);
    CDbContourObject* c = nullptr;
    Construire_Contours_Auxilliaires_Travail(fabric, layer, P, startX, err, T.Table, &c);
    // Owned before the code is tested, so the working contour is freed on the error return too.
    std::unique_ptr<CDbContourObject> C(c);
    if (*err != 0)
        return t_Point2D(0.0, 0.0);
    Rect_Reel best;
    Trouver_Meilleure_Case_Placement(drawing, fabric, layer, C.get(), T.Table, startX, &r2, bande, &best);
    C.reset();
    T.detruireNiveaux0();
    t_Point2D move(0.0, 0.0);
    if (!Rectangle_Est_Dans_Polygone_Liste_Contours(best, T.Table, err)) {
        // The band may reach below the fabric by the gap, so the slot's lower edge is brought back
        // to Y = 0 before the move is measured. The move joins the lower left corners of the slot
        // and of the polygon's current rectangle; where the caller has grown that rectangle, the
        // outline itself lands inside the slot by the growth.
        best.Bas = std::max(best.Bas, 0.0);
        Rect_Reel const& p = P->Rect_Englobant;
        move = t_Point2D(best.Gauche - p.Gauche, best.Bas - p.Bas);
    }
    T.vider();
    return move;
}

bool aDesLignes(CDbLineTableObject const* table)
{
    return table != nullptr && !table->Lignes.empty();
}

// The group goes to the nearest match point along one axis: backwards when one is
// found there, else forwards, else backwards anyway; without lines on that axis it
// slides backwards.
void mouvementMatch(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* G,
                    Rect_Reel* A, bool lignes, short arriere, short avant, double d, short* err)
{
    fabric->Direction_Deplacement_Fin = arriere;
    if (!lignes) {
        Translation_GrPolys_Tissus(drawing, 1, fabric, layer, A, nullptr, false, false, err);
        return;
    }
    // d is the slot move along this axis. When it counts as zero the vectors are still worked out,
    // and can still return a code, but the group is not moved on an axis with lines.
    bool const bouge = !Egal_Zero(d, kZero);
    CDbMarkPointObject v1 = vecteur(0.0, 0.0);
    bool trouve = false;
    // Only the vector is worked out here; the group stays put until
    // Faire_Translation_GrPolys_Tissus. The forward search therefore starts from the same place,
    // and v1 remains usable as the fallback.
    Vecteur_Translation_GrPolys_Tissus(drawing, 1, fabric, layer, G, A, nullptr, false, false, err, &v1, &trouve,
                                       false);
    if (*err != 0)
        return;
    if (trouve && bouge) {
        Faire_Translation_GrPolys_Tissus(drawing, 1, fabric, layer, G, nullptr, v1);
        return;
    }
    fabric->Direction_Deplacement_Fin = avant;
    CDbMarkPointObject v2 = vecteur(0.0, 0.0);
    Vecteur_Translation_GrPolys_Tissus(drawing, 1, fabric, layer, G, A, nullptr, false, false, err, &v2, &trouve,
                                       avant == 4);
    if (*err != 0)
        return;
    if (trouve && bouge)
        Faire_Translation_GrPolys_Tissus(drawing, 1, fabric, layer, G, nullptr, v2);
    else if (bouge)
        Faire_Translation_GrPolys_Tissus(drawing, 1, fabric, layer, G, nullptr, v1);
}

} // namespace

void Descendre_GrPolys_Marker(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                              Rect_Reel* area, short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && area != nullptr && err != nullptr);
    *err = 0;
    CDbGrPolysObject* const G = fabric->Premier_GrPolys_Layer(layer);
    if (G == nullptr || G->Premier_Poly == nullptr) {
        *err = kDescenteSansGroupe;
        return;
    }
    if (G->A_Plus_D_Un_Polygone()) {
        *err = kDescentePlusieursPolys;
        return;
    }
    CDbPolygone* const P = G->Premier_Poly;

    SemiAutomatic::Appliquer_Les_Transformations_Requises_Par_Piece_Charte(drawing, fabric, layer, G, err);
    if (*err != 0)
        return;

    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    double const gX = fabric->Get_Gap_En_X_Dans_Tissu();
    double const gY = fabric->Get_Gap_En_Y_Dans_Tissu();
    Rect_Reel A = *area;
    A.Bas = 0.0;
    A.Haut = width;
    A.Gauche = std::max(0.0, A.Gauche);
    if (grandirParGaps(fabric))
        A = A.Outset_Rect_CM_X_Y(gX, gY);

    // The slot search reads the polygon's rectangle grown by the gaps; the rectangle
    // the polygon came with is back on every exit, an error or exception included.
    struct Restauration
    {
        CDbPolygone* p;
        Rect_Reel sauve;
        CDbTissusObject* f;
        // Covers the rectangle only; the move direction goes back to 0 whatever its value.
        bool actif = true;
        ~Restauration()
        {
            if (actif)
                p->Rect_Englobant = sauve;
            f->Direction_Deplacement_Fin = 0;
        }
    } restauration{P, P->Rect_Englobant, fabric};
    if (fabric->Un_Gap_Existe_Dans_Tissu())
        P->Rect_Englobant = P->Rect_Englobant.Outset_Rect_CM_X_Y(gX, gY);

    // The area starts at the leftmost of its own edge and the polygon's, but no further left than
    // one gap before X = 0. With a gap of 0.5, edges at 40 and 25 give 25, and edges at 40 and -3
    // give -0.5.
    A.Gauche = std::max(std::min(A.Gauche, P->Rect_Englobant.Gauche), -gX);
    contenirPoly(A, P->Rect_Englobant);

    double const occupee = fabric->Get_Longueur_Occupee_Layer(layer);
    ContoursRect T;
    double startX = 0.0;
    if (occupee > kZero) {
        CDbContourObjectsTable* liste = &T.Table;
        // The list starts after G: as head of the layer, G would otherwise be an obstacle to its
        // own slot.
        Construction_Liste_De_Contours_Rect_De_Polys_Places(drawing, section, fabric, layer, G->Suivant, err, &startX,
                                                            liste);
        if (*err != 0)
            return;
    }

    Effectuer_Operations_Piece_Suivi_du_double(fabric, G, P, err);
    if (*err != 0)
        return;
    // Layers are numbered from 1, the table from 0.
    fabric->Layers->at(layer - 1)->Curseur = G;

    // Used when there are no contours: the grown rectangle's lower left corner goes to the origin.
    // With a left edge at 10 and 0.5 added, the grown edge is 9.5, the move -9.5, and the outline
    // starts at 0.5.
    t_Point2D M(-P->Rect_Englobant.Gauche, -P->Rect_Englobant.Bas);
    if (T.Table.Get_Nb_Contours() > 0) {
        Rect_Reel bande = bandeVisible(section, width);
        if (grandirParGaps(fabric))
            bande = bande.Outset_Rect_CM_X_Y(gX, gY);
        M = chercherCase(drawing, fabric, layer, P, T, startX, bande, err);
        if (*err != 0)
            return;
    }
    // The true rectangle has to be back before the polygon is moved. The guard is then switched
    // off, since restoring the old rectangle after the move would leave it behind the polygon.
    P->Rect_Englobant = restauration.sauve;
    restauration.actif = false;

    bool const lignesV = aDesLignes(fabric->Lignes_Swatch_Verticales);
    bool const lignesH = aDesLignes(fabric->Lignes_Swatch_Horizontales);
    bool const simple = !fabric->Swatch_On && !lignesV && !lignesH;
    if (simple) {
        P->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
        if (P->Rect_Englobant.Bas < 0.0)
            M += t_Point2D(occupee - P->Rect_Englobant.Gauche + gX, gY - P->Rect_Englobant.Bas);
    }
    // Applied before the test below, which reads the moved rectangle: with an occupied length of
    // 120, a gap of 0.5 and a left edge landing at 100, the piece goes 20.5 further, to 120.5.
    P->Translate_Poly(M);
    // Without plaids the piece starts one gap after the end of the placement, and the
    // slides bring it back.
    if (simple && P->Rect_Englobant.Gauche < occupee)
        P->Translate_Poly(t_Point2D(occupee - P->Rect_Englobant.Gauche + gX, 0.0));

    // The polygon was moved directly, so the group's rectangle is worked out again before the
    // group is translated.
    G->Eval_Rect(err);
    if (*err != 0)
        return;

    // Vertical lines steer X (1 backwards, 2 forwards) and horizontal lines Y (3 and 4), X being
    // settled first. If only one axis has lines, the other gets the plain slide inside
    // mouvementMatch.
    if (fabric->Swatch_On && section == 1 && (lignesV || lignesH)) {
        mouvementMatch(drawing, fabric, layer, G, &A, lignesV, 1, 2, M.x, err);
        if (*err != 0)
            return;
        mouvementMatch(drawing, fabric, layer, G, &A, lignesH, 3, 4, M.y, err);
        if (*err != 0)
            return;
    } else {
        // X first, then Y from where the first slide stopped.
        fabric->Direction_Deplacement_Fin = 1;
        Translation_GrPolys_Tissus(drawing, section, fabric, layer, &A, nullptr, false, false, err);
        if (*err != 0)
            return;
        fabric->Direction_Deplacement_Fin = 3;
        Translation_GrPolys_Tissus(drawing, section, fabric, layer, &A, nullptr, false, false, err);
        if (*err != 0)
            return;
    }
    fabric->Direction_Deplacement_Fin = 0;
}

// Unlike the group version, this one neither grows rectangles by the gaps nor slides afterwards:
// the move to the slot is the final one.
void Descendre_GrPolys_Marker_2(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                CDbPolygone* polygon, Rect_Reel area, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (polygon == nullptr) {
        *err = kDescenteSansGroupe;
        return;
    }
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    CDbPolygone* const P = polygon;
    Rect_Reel A = area;
    A.Gauche = std::max(0.0, std::min(A.Gauche, P->Rect_Englobant.Gauche));
    contenirPoly(A, P->Rect_Englobant);

    ContoursRect T;
    double startX = 0.0;
    if (fabric->Get_Longueur_Occupee_Layer(layer) > kZero) {
        CDbContourObjectsTable* liste = &T.Table;
        Construction_Liste_De_Contours_Rect_De_Polys_Places(
            drawing, section, fabric, layer, fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer)), err, &startX, liste);
        if (*err != 0)
            return;
    }
    // Kept when no contour was built; otherwise chercherCase replaces it, with a zero move if its
    // slot lies inside a rectangle.
    t_Point2D M(-P->Rect_Englobant.Gauche, -P->Rect_Englobant.Bas);
    if (T.Table.Get_Nb_Contours() > 0) {
        M = chercherCase(drawing, fabric, layer, P, T, startX,
                         bandeVisible(section, fabric->Get_Largeur_Layer_Tissu(layer)), err);
        if (*err != 0)
            return;
    }
    P->Translate_Poly(M);
    fabric->Recalculer_Longueur_Du_Layer(layer, err);
}

} // namespace KivSystem
