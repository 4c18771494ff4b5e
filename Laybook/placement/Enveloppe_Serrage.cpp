/*
 * Drops a group's working contour onto the placed contours, slides it along them and moves the
 * group by the same amounts. Serrer_GrPolys_Au_Placement_Existant finds the contact below, lines
 * the group up with the dropped contour, then hands that contact to Faire_Contour_Strip_CCW. The
 * slide moves the contour alone; the group catches up afterwards by the shift of the contour's
 * centre, or both go back to the group's first rectangle. The contour's centre after the drop is
 * therefore the link between the two, and it must be copied before the slide.
 */
#include "Laybook/placement/Enveloppe_Serrage.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/placement/Enveloppe.h"
#include "Laybook/placement/Placement_p.h"

namespace KivSystem {

namespace {

// The drop stops this far above what it meets and looks this far below the contour.
constexpr double kJeuChute = 0.00018;
constexpr double kPorteeChute = 1.0;
// A contour this close to the start of the marker has nowhere left to slide.
constexpr double kGaucheMinGlissement = 1.0;

// Back to where the group's polygons lie: left and bottom on the rectangle's.
void ramenerSurRectangle(CDbContourObject* c, Rect_Reel const& r)
{
    deplacer(c, t_Point2D(r.Gauche - c->Rect_Englobant.Gauche, r.Bas - c->Rect_Englobant.Bas));
}

t_Point2D centre(Rect_Reel const& r)
{
    return t_Point2D(r.Gauche + (r.Droite - r.Gauche) * 0.5, r.Bas + (r.Haut - r.Bas) * 0.5);
}

} // namespace

void Serrer_GrPolys_Au_Placement_Existant(CDbTissusObject* fabric, short layer, CDbContourObjectsTable& extraObstacles,
                                          CDbContourObjectsTable& placed, CDbContourObject* contour,
                                          CDbGrPolysObject* group, double leftLimit, double topLimit)
{
    KIV_ASSERT(fabric != nullptr && contour != nullptr && group != nullptr);
    Rect_Reel const r = group->Get_Rect_Englobant_Polys();

    // The contour starts no lower and no further left than the group's polygons.
    double const dx = r.Gauche > contour->Rect_Englobant.Gauche ? r.Gauche - contour->Rect_Englobant.Gauche : 0.0;
    double const dy = r.Bas > contour->Rect_Englobant.Bas ? r.Bas - contour->Rect_Englobant.Bas : 0.0;
    if (dx != 0.0 || dy != 0.0)
        deplacer(contour, t_Point2D(dx, dy));
    // Only the rectangle Rect_Inter is widened, by 1 on each side; the outline and Rect_Englobant
    // keep their size.
    contour->Rect_Inter.Gauche -= kPorteeChute;
    contour->Rect_Inter.Droite += kPorteeChute;

    CDbContourObject* sommet = nullptr;
    CDbContourObject* segment = nullptr;
    short iSommet = 0;
    short iSegment = 0;
    // The reach is the height of the contour's bottom plus 1: a bottom at 40 searches 41 down, to
    // 1 below the fabric edge.
    double const chute
        = Distance_Poly_A_Liste_Poly(contour, placed, contour->Rect_Englobant.Bas + kPorteeChute, t_Point2D(0.0, -1.0),
                                     kTolerancePlacement, &sommet, &segment, &iSommet, &iSegment);
    // Without a full contact record the slide has nothing to start from, and the group has not
    // moved yet.
    if (sommet == nullptr || segment == nullptr || contour->Rect_Englobant.Bas <= kTolerancePlacement)
        return;
    if (chute >= 0.0)
        deplacer(contour, t_Point2D(0.0, kJeuChute - chute));
    if (contour->Rect_Englobant.Haut > topLimit) {
        ramenerSurRectangle(contour, r);
        return;
    }

    // A copy, since Centre moves with the contour. The group is brought centre on centre, so from
    // here on one vector serves both.
    t_Point2D const c0(contour->Centre.x, contour->Centre.y);
    group->Translate_GrPolys(fabric, layer, c0 - centre(r));
    if (contour->Rect_Englobant.Gauche <= kGaucheMinGlissement)
        return;

    bool bloque = false;
    Faire_Contour_Strip_CCW(true, extraObstacles, contour, segment, placed, sommet, segment, iSommet, iSegment,
                            leftLimit, topLimit, &bloque);
    // A stuck slide leaves the group at the dropped position, which it already holds.
    if (bloque)
        return;

    // Needed although the slide has its own checks: without extra obstacles it looks at the left
    // limit only.
    if (contour->Rect_Englobant.Haut > topLimit || Intersect_Contour_Avec_Liste_Contours(contour, placed)
        || Intersect_Contour_Avec_Liste_Contours(contour, extraObstacles)) {
        Rect_Reel const ici = group->Get_Rect_Englobant_Polys();
        // The group has moved since r was taken, so the way back is measured from its present
        // rectangle.
        group->Translate_GrPolys(fabric, layer, t_Point2D(r.Gauche - ici.Gauche, r.Bas - ici.Bas));
        ramenerSurRectangle(contour, r);
        return;
    }
    group->Translate_GrPolys(fabric, layer, t_Point2D(contour->Centre.x, contour->Centre.y) - c0);
}

void Faire_Contour_Strip_CCW(bool forward, CDbContourObjectsTable& extraObstacles, CDbContourObject* moving,
                             CDbContourObject* fixed, CDbContourObjectsTable& placed, CDbContourObject* vertexContour,
                             CDbContourObject* segmentContour, short vertexIndex, short segmentIndex, double leftLimit,
                             double topLimit, bool* stuck)
{
    KIV_ASSERT(moving != nullptr && fixed != nullptr && stuck != nullptr);
    *stuck = false;
    if (moving->Rect_Englobant.Gauche <= kTolerancePlacement)
        return;

    short iFixe = segmentIndex;
    short iMobile = vertexIndex;
    // Holds the last move made, the one a blocked position undoes. It starts null, so a contour
    // blocked before its first move stays where it is.
    t_Point2D dernier(0.0, 0.0);
    bool const avecObstacles = extraObstacles.Get_Nb_Contours() > 0;
    auto bloque = [&]() {
        if (moving->Rect_Englobant.Gauche <= leftLimit)
            return true;
        return avecObstacles
            && (moving->Rect_Englobant.Haut > topLimit || Intersect_Contour_Avec_Liste_Contours(moving, placed)
                || Intersect_Contour_Avec_Liste_Contours(moving, extraObstacles));
    };

    int echecs = 0;
    // A contour that keeps finding room around a lone placed contour would circle it
    // for ever when the left limit lies beyond it.
    for (int glissement = 0; glissement < kPasMaxMarcheContour; ++glissement) {
        double libre = 0.0;
        t_Point2D sens;
        Retourne_Distance_Glissement(forward, moving, &fixed, placed, &vertexContour, &segmentContour, &vertexIndex,
                                     &segmentIndex, &iFixe, &iMobile, &libre, &sens);
        if (libre <= kTolerancePlacement) {
            if (++echecs >= kEchecsMax) {
                *stuck = true;
                return;
            }
            continue;
        }
        double const d = libre - kJeuContact;
        int const n = static_cast<int>(d);
        double const reste = d - n;
        // Each turn checks the position reached by the move before. With leftLimit 10, a left side
        // at 10.2 and sens (-1, 0), the first move gives 9.2, the next check blocks, and the move
        // back restores 10.2.
        for (int k = 0; k < n; ++k) {
            if (bloque()) {
                moving->Add_Vect_Contours(-dernier);
                return;
            }
            moving->Add_Vect_Contours(sens);
            dernier = sens;
        }
        // A d of 3.4 makes three moves of sens and one of 0.4. A remainder no larger than the
        // contact gap is dropped, and dernier keeps the last full move.
        if (reste > kJeuContact) {
            if (bloque()) {
                moving->Add_Vect_Contours(-dernier);
                return;
            }
            moving->Add_Vect_Contours(reste * sens);
            dernier = reste * sens;
        }
        echecs = 0;
    }
    *stuck = true;
}

} // namespace KivSystem
