#include "Laybook/placement/RestaurerPoly.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"

namespace KivSystem {

namespace {

constexpr int kSorteBlocking = 1;
constexpr int kSorteCutDown = 2;

int sorteDuHaut(CDbPolygone const& p)
{
    return p.Sorte_liste_vect_poly[p.Index_Transfo];
}

// The full stack with a blocking over the union of a cut-down: the blocking stands on
// the union, so the couple is cut again before the blocking is built over it.
bool blockingSurCutDown(CDbPolygone const& p)
{
    short const haut = CDbPolygone::Max_Transfo_Poly_Marker();
    return p.Index_Transfo == haut && p.Sorte_liste_vect_poly[haut] == kSorteBlocking
        && p.Sorte_liste_vect_poly[haut - 1] == kSorteCutDown;
}

// The couple cut down again as the polygon's record lays it; the union goes above the
// top level.
void recouper(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, CDbPolygone* partner, short* error)
{
    *error = 0;
    CDbCutDownObject* record = nullptr;
    Get_Pos_Cut_Down_Poly(fabric, polygon, &record, error);
    if (*error != 0)
        return;
    KIV_ASSERT(record != nullptr);
    // The cut writes its arguments back into the polygon's record: take the values first.
    CDbCutDownObject const position = *record;
    bool audela = false;
    fabric->Cut_Down_Polys(layer, polygon, partner, position.Alignement_X, position.Offset_X, position.Alignement_Y,
                           position.Offset_Y, &audela, error, nullptr);
}

} // namespace

void Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(CDbMarkerDrawing*, CDbTissusObject*, short, CDbPolygone*,
                                              CDbGrPolysObject*, CDbPieceObject*, short, short)
{
    KIV_NOT_BUILT_YET();
}

void Refaire_Transformations_Par_Ordre_Sur_Poly(CDbTissusObject* fabric, short layer, CDbPolygone* polygon,
                                                short* error)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr && error != nullptr);
    *error = 0;
    CDbPolygone* const partner = polygon->Poly_Cut_Down;

    if (blockingSurCutDown(*polygon)) {
        // Checked before a level goes: without its partner the union cannot be made again.
        KIV_ASSERT(partner != nullptr);
        polygon->Eliminer_Dernier_Contour();
        if (sorteDuHaut(*polygon) == kSorteCutDown)
            polygon->Eliminer_Dernier_Contour();
        recouper(fabric, layer, polygon, partner, error);
        if (*error != 0)
            return;
        polygon->Refaire_le_Blocking(error);
        return;
    }

    // The partner's blocking first: the union of the couple is made of the partner's
    // top level.
    if (partner != nullptr) {
        for (short i = 1; i <= partner->Index_Transfo; ++i) {
            if (partner->Sorte_liste_vect_poly[i] != kSorteBlocking || !CDbPolygone::A_Blocking_Poly(partner))
                continue;
            --partner->Index_Transfo;
            partner->Detruis_Contour(i);
            partner->Refaire_le_Blocking(error);
            if (*error != 0)
                return;
        }
    }

    // The top index is read again at each turn: a cut puts its union above the top.
    for (short i = 1; i <= polygon->Index_Transfo; ++i) {
        if (polygon->Sorte_liste_vect_poly[i] == kSorteCutDown && partner != nullptr) {
            polygon->Detruis_Contour(i);
            --polygon->Index_Transfo;
            recouper(fabric, layer, polygon, partner, error);
            if (*error != 0)
                return;
        }
        if (polygon->Sorte_liste_vect_poly[i] == kSorteBlocking && CDbPolygone::A_Blocking_Poly(polygon)) {
            polygon->Detruis_Contour(i);
            Refaire_le_Blocking_2(polygon, i, error);
            if (*error != 0)
                return;
        }
    }
}

} // namespace KivSystem
