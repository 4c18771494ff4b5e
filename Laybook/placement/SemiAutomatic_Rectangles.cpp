/*
 * Reduces the end of a placement to plain rectangle contours and tests whether a rectangle falls
 * inside one of them. The obstacle step computes the start X and refills the list. The wall step
 * takes that start and appends to the same list, so it has to come second or its walls would be
 * cleared. The inclusion test then only reads the list. One helper makes every contour; the list
 * receives them all except the dropped polygon's, which goes straight to the caller.
 */
#include "Laybook/placement/SemiAutomatic_Rectangles.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Deplacement_Groupes.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/placement/Placement_p.h"

#include <memory>

namespace KivSystem {

namespace {

CDbContourObject* contourRect(Rect_Reel const& rect, double centreX, double centreY)
{
    // Held by a unique_ptr until complete, so an exception while the vector list is being built
    // still deletes the contour.
    std::unique_ptr<CDbContourObject> made(new CDbContourObject());
    Creer_Liste_Vect_Du_Rect(rect, &made->Liste_Vect_Contour[0]);
    made->Rect_Englobant = rect;
    made->Rect_Inter = rect;
    // The centre is taken as given: placed parts pass their own Centre, while walls pass the
    // middle of their rectangle.
    made->Centre.x = centreX;
    made->Centre.y = centreY;
    return made.release();
}

void ajouterRect(Rect_Reel const& rect, double centreX, double centreY, CDbContourObjectsTable& list)
{
    // Released only after the insertion has returned; if that throws, the contour is still deleted
    // here.
    std::unique_ptr<CDbContourObject> made(contourRect(rect, centreX, centreY));
    list.Mettre_Contour_dans_Liste(made.get());
    made.release();
}

void ajouterRectMilieu(Rect_Reel const& rect, CDbContourObjectsTable& list)
{
    ajouterRect(rect, (rect.Gauche + rect.Droite) / 2.0, (rect.Bas + rect.Haut) / 2.0, list);
}

// The start of the search: the occupied length less the reach, unless the placement is
// shorter than the reach.
double depart(double occupee, double portee)
{
    // With 1000 occupied and a reach of 300 the search starts at 700; with 200 occupied, or
    // exactly 300, it starts at kZero.
    return portee < occupee ? occupee - portee : kZero;
}

} // namespace

void Construire_Liste_Contours(Rect_Reel const& rect, double centreX, double centreY, CDbContourObjectsTable*& list,
                               short*)
{
    KIV_ASSERT(list != nullptr);
    ajouterRect(rect, centreX, centreY, *list);
}

void Construction_Liste_De_Contours_Rect_De_Polys_Places(CDbMarkerDrawing* drawing, short section,
                                                         CDbTissusObject* fabric, short layer, CDbGrPolysObject* first,
                                                         short* err, double* startX, CDbContourObjectsTable*& list)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && err != nullptr && startX != nullptr && list != nullptr);
    KIV_ASSERT(drawing->Avoir_Tissu_Courant() != nullptr);
    *err = 0;
    // Both starts are measured back from this length. With 1000 occupied and a widest piece of
    // 200, the first start is 700; if the widest polygon found from there is 120, the final start
    // is 1000 - 240 = 760.
    double const occupee = fabric->Get_Longueur_Occupee_Layer(layer);
    // The first start only decides which placed parts the second one measures.
    double const premier = depart(occupee, 1.5 * Largeur_Piece_Maximum(drawing));
    *startX = depart(occupee, 2.0 * Largeur_Poly_Max_Dans_GrPolys_Place(section, fabric, layer, premier));

    list->clearContents();
    CDbGrPolysObjectIter groups(first);
    CDbGrPolysObject* g = nullptr;
    while (groups.Suivant(&g)) {
        // A fused group is represented by its fusion chain alone; its polygons are read only when
        // there is no chain, so no part is entered twice.
        if (g->Contours_Fusion != nullptr) {
            for (CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant) {
                // Only the right side counts: with a start of 760, a part spanning 700 to 780 is
                // entered whole, and one ending exactly at 760 is left out.
                if (c->Rect_Englobant.Droite > *startX)
                    Construire_Liste_Contours(c->Rect_Englobant, c->Centre.x, c->Centre.y, list, err);
                if (*err != 0)
                    return;
            }
        } else {
            for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
                if (p->Rect_Englobant.Droite > *startX)
                    Construire_Liste_Contours(p->Rect_Englobant, p->Centre.x, p->Centre.y, list, err);
                if (*err != 0)
                    return;
            }
        }
    }
}

void Construire_Contours_Auxilliaires_Travail(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, double startX,
                                              short* err, CDbContourObjectsTable& list, CDbContourObject** working)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr && err != nullptr && working != nullptr);
    *err = 0;
    // A gap within kZero of zero counts as none. With a width of 150 and a gap of 0.5 the upper
    // wall begins at 150.5, or at 150 when the gaps are kept on the edges.
    double const gapY = fabric->Get_Gap_En_Y_Dans_Tissu();
    // A fabric that keeps its gaps on the edges already holds them inside the width.
    double const g = Egal_Zero(gapY, kZero) || fabric->Gap_Sur_Bord ? 0.0 : gapY;
    double const largeur = fabric->Get_Largeur_Layer_Tissu(layer);
    double const occupee = fabric->Get_Longueur_Occupee_Layer(layer);

    // Arguments run left, top, right, bottom. Both walls share the same left and top, so they
    // overlap in the corner and leave no opening there. No wall is added below or to the right.
    ajouterRectMilieu(Rect_Reel(startX - kMur, largeur + g + kMur, occupee + kMur, largeur + g), list);
    ajouterRectMilieu(Rect_Reel(startX - kMur, largeur + g + kMur, startX, -kMur), list);
    *working = contourRect(polygon->Rect_Englobant, polygon->Centre.x, polygon->Centre.y);
}

bool Rectangle_Est_Dans_Polygone_Liste_Contours(Rect_Reel rect, CDbContourObjectsTable& list, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    // The right side gives more: a slot search ends against its right neighbour.
    rect.Gauche += kZero;
    rect.Bas += kZero;
    rect.Haut -= kZero;
    // With kZero at 0.00006, a right side at 100.0002 is tested at 99.99996 and still fits a
    // contour ending at 100.
    rect.Droite -= 4.0 * kZero;
    t_Point2D const coins[4]
        = {{rect.Droite, rect.Haut}, {rect.Droite, rect.Bas}, {rect.Gauche, rect.Haut}, {rect.Gauche, rect.Bas}};
    for (short i = 0; i < list.Get_Nb_Contours(); ++i) {
        CDbContourObject const* c = list[i];
        if (c == nullptr)
            continue;
        // All four corners must lie in the same contour, which is enough because both shapes are
        // upright rectangles. A rectangle covered only by two neighbouring contours together does
        // not count.
        bool dedans = true;
        for (t_Point2D const& coin : coins)
            dedans = dedans && Point_Dans_Rectangle(&coin, &c->Rect_Englobant);
        if (dedans)
            return true;
    }
    return false;
}

} // namespace KivSystem
