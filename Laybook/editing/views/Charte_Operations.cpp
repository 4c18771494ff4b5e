/*
 * Carries out the size and piece operations of a chart on the marker: removing a cut-down size
 * from the layers, tracking the selected piece, and turning, mirroring or scaling a piece.
 * Polygons refer to their size by a 1-based index into the piece's size records, so when a size
 * goes, the polygons of later sizes are shifted down by one. That index is looked up from the
 * style's first piece in the fabric, which means these steps must run while the size record still
 * exists.
 */
#include "Laybook/editing/views/Charte_Operations.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/groups/Groupe_Blocage.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/groups/Groupe_Miroir_Fusion.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Groupe_Transformations.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <cmath>
#include <memory>

namespace KivSystem {

namespace {

constexpr short kErreurPieceNonPolygone = 61;
constexpr double kQuartDeTourCharte = 1.5707963267948966;
constexpr double kPiCharte = 3.14159265358979323846;
// The chart mirrors across a line this long through the piece's centre.
constexpr double kLongueurAxeCharte = 500.0;

// The one size record of the style's first piece in the fabric with the entry's size
// number and cut-down value: its 1-based index, 0 with the lookup's code.
short Index_Grandeur_CD_De_Entree(CDbTissusObject* fabric, CDbGrandeurCutDownDisplayObject const& entry, short* err)
{
    short index = 0;
    Index_Grand_CD_Existe(fabric, entry.No_Style, entry.Premiere_Grandeur, entry.Seconde_Grandeur, err, &index);
    return index;
}

// The polygons of every placed group of one layer.
void Ajuster_Index_Grandeur_Layer_Charte(CDbTissusObject* fabric, short layer, short style, short removed, short* err)
{
    for (CDbGrPolysObject* group = fabric->Premier_GrPolys_Layer(layer); group != nullptr; group = group->Suivant) {
        Ajuster_Index_Grandeur_Liste_Polygones(group->Premier_Poly, fabric, style, removed, err);
        if (*err != 0)
            return;
    }
}

// A polygon whose piece has the style gives up one size index above the removed one.
void Ajuster_Index_Grandeur_Poly_Charte(CDbPolygone* polygon, CDbTissusObject* fabric, short style, short removed,
                                        short* err)
{
    // When the piece cannot be found the polygon is left as it is and the code goes back to the
    // caller.
    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
    if (*err != 0)
        return;
    // With size 2 removed, index 3 becomes 2 and index 4 becomes 3, while 1 and 2 stay. Polygons
    // of the removed size itself are not renumbered.
    if (piece->Get_No_Style_Piece() == style && polygon->Index_Grandeur > removed)
        --polygon->Index_Grandeur;
}

} // namespace

double Aire_Contour(t_Point_KIV* first)
{
    double sum = 0.0;
    t_Point_KIV* point = first;
    while (point != nullptr) {
        // A chain left open is closed on its first point.
        t_Point_KIV* const next = point->Vecteur_Suivant != nullptr ? point->Vecteur_Suivant : first;
        sum += point->x * next->y - point->y * next->x;
        // Ends the walk for both kinds of chain: a closed one comes back to its first point, and
        // an open one was just given that point as its next.
        point = next == first ? nullptr : next;
    }
    return std::fabs(sum);
}

// True when both the style's piece and the size are found. The index is 0 if the style has no
// piece in the fabric.
bool Index_Grand_CD_Existe(CDbTissusObject* fabric, short style, short size, short cutDown, short* err, short* index)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr && index != nullptr);
    *index = 0;
    CDbPieceObject* const piece = fabric->Premiere_Piece_Style_Tissu(style, err);
    if (*err != 0)
        return false;
    *index = piece->Trouve_Piece_Index_Grandeur(size, cutDown, err);
    return *err == 0;
}

// Shifts the indices of a chain and of each polygon's cut-down partner, which carries an index of
// its own. An error stops it with the earlier polygons already shifted, so running it again would
// shift those twice.
void Ajuster_Index_Grandeur_Liste_Polygones(CDbPolygone* first, CDbTissusObject* fabric, short style, short removed,
                                            short* err)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr);
    *err = 0;
    for (CDbPolygone* polygon = first; polygon != nullptr; polygon = polygon->Poly_Suivant) {
        Ajuster_Index_Grandeur_Poly_Charte(polygon, fabric, style, removed, err);
        if (*err == 0 && polygon->Poly_Cut_Down != nullptr)
            Ajuster_Index_Grandeur_Poly_Charte(polygon->Poly_Cut_Down, fabric, style, removed, err);
        if (*err != 0)
            return;
    }
}

void Ajuster_Index_Grandeur_Polys(short layerCount, CDbTissusObject* fabric,
                                  CDbGrandeurCutDownDisplayObject const& entry, short* err)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr);
    *err = 0;
    // Indices are not shifted on a hybrid fabric, here or in the removal of a size below.
    if (fabric->Est_Tissu_Hybride())
        return;
    short const removed = Index_Grandeur_CD_De_Entree(fabric, entry, err);
    // A failed lookup leaves the loop before the first layer, so no polygon is compared with an
    // index of 0.
    for (short layer = 1; *err == 0 && layer <= layerCount; ++layer)
        Ajuster_Index_Grandeur_Layer_Charte(fabric, layer, entry.No_Style, removed, err);
}

// Selects the polygons of the vanished size on one layer, shifts the indices of the others and
// then takes the selection off. It reports whether there was anything to take off.
void Detruire_Les_Polys_Cut_Down_Grandeur_Disparue(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                   CDbGrandeurCutDownDisplayObject const& entry, short* err,
                                                   bool* hadSelection)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr && hadSelection != nullptr);
    *err = 0;
    *hadSelection = false;
    // The removal at the end takes whatever is selected, so an earlier selection would lose its
    // groups too.
    Annuler_Selection_Layer(drawing, fabric, layer, false);
    short const removed = Index_Grandeur_CD_De_Entree(fabric, entry, err);
    if (*err != 0)
        return;
    DbGroupeUtility::Selection_Polys_Piece(drawing, fabric, layer, 0, removed, entry.No_Style,
                                           remonter_piece_grandeur_style, 0, true, err);
    if (*err != 0)
        return;
    if (!fabric->Est_Tissu_Hybride()) {
        Ajuster_Index_Grandeur_Layer_Charte(fabric, layer, entry.No_Style, removed, err);
        if (*err != 0)
            return;
    }
    // Has to be read before the removal, which clears the selection flags and frees the groups.
    for (CDbGrPolysObject* group = fabric->Premier_GrPolys_Layer(layer); group != nullptr && !*hadSelection;
         group = group->Suivant)
        *hadSelection = group->Get_Selection();
    fabric->Remonter_GrPolys_Selection(drawing, layer, layer, false, true, err);
}

// A size counts as disabled on a layer that has no table, no entry for it, or an entry with
// quantity 0. One layer with another quantity is enough for false, and a layer count of 0 gives
// true.
bool La_Grandeur_CD_Est_Desactive_Dans_Layers_Tissu(short layerCount, CDbTissusObject* fabric,
                                                    CDbGrandeurCutDownDisplayObject const& entry)
{
    KIV_ASSERT(fabric != nullptr);
    for (short layer = 1; layer <= layerCount; ++layer) {
        CDbDisplayGrandCutDownLayerObjectTable const* const pairs = Layer_Tissu_Valide(*fabric, layer).Display_Cut_Down;
        if (pairs == nullptr)
            continue;
        short const found = pairs->Retourne_Ind_Grand_CD_Display_Si_Existe(entry.Premiere_Grandeur,
                                                                           entry.Seconde_Grandeur, entry.No_Style);
        // The lookup gives a 1-based position, with 0 or less for no entry, hence the step back by
        // one.
        if (found > 0 && pairs->at(found - 1).Quantite != 0)
            return false;
    }
    return true;
}

CDbTissusRefreshObject* Tissu_Refresh_Courant(CDbMarkerDrawing* drawing)
{
    KIV_ASSERT(drawing != nullptr);
    CDbPatternRefreshObject const* const refresh = drawing->Pattern_Refresh;
    // The current fabric is numbered from 1: with three entries, 1 to 3 are valid and 0 or 4 give
    // null.
    if (refresh == nullptr || refresh->Tissu_Courant < 1 || refresh->Tissu_Courant > refresh->Tissus.size())
        return nullptr;
    return refresh->Tissus.at(refresh->Tissu_Courant - 1).get();
}

t_Gradation* Nid_Piece_Charte(CDbMarkerDrawing* drawing, CDbPieceObject* piece)
{
    KIV_ASSERT(drawing != nullptr && piece != nullptr);
    // An open nest takes precedence over the one of the piece's style.
    if (drawing->Pattern_Refresh != nullptr && drawing->Pattern_Refresh->Nid_Ouvert != nullptr)
        return drawing->Pattern_Refresh->Nid_Ouvert;
    // Piece style numbers start at 1 and the drawing's lookup at 0, so style 3 is asked for as 2.
    return drawing->Avoir_Style(static_cast<short>(piece->Get_No_Style_Piece() - 1))->Get_Grading_Style();
}

void Set_Selection_Tissus_Refresh(CDbMarkerDrawing* drawing, short piece)
{
    CDbTissusRefreshObject* const entry = Tissu_Refresh_Courant(drawing);
    // Choosing the same piece again changes nothing, so the opened piece's selection is kept in
    // that case.
    if (entry == nullptr || entry->Piece_Selectionnee == piece)
        return;
    entry->Piece_Selectionnee = piece;
    // A piece of the fabric and an opened piece are never selected together.
    if (piece != 0)
        drawing->Pattern_Refresh->Piece_Ouverte_Selectionnee = nullptr;
}

// Codes 1 and 3 mirror, 2 turns by a quarter, 4 and 5 turn by the fine step in opposite
// directions, and 6 scales. Any other code leaves the piece alone with err at 0. Only scaling can
// fail.
void Operer_Piece_KIV(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short code, CDbScaleObject scale, short& err)
{
    KIV_ASSERT(piece != nullptr);
    err = 0;
    CDbMarkPointObject centre;
    Get_Vecteur_Centre_Medium(piece, &centre);
    t_Point2D const pivot(centre.x, centre.y);
    Gabarit_Objet* const outline = piece->Premier_Gabarit;
    // The fine step is held in degrees and turned into radians: a step of 1 gives about 0.01745.
    double const step = CDbMarkerShareGlobales::instance()->getRotFinePas() * kPiCharte / 180.0;
    switch (code) {
    case 2:
        Gr_Rotation_Totale(piece, kQuartDeTourCharte, &pivot);
        return;
    case 4:
        Gr_Rotation_Totale(piece, step, &pivot);
        return;
    case 5:
        Gr_Rotation_Totale(piece, -step, &pivot);
        return;
    case 1:
    case 3: {
        t_Point_KIV a;
        t_Point_KIV b;
        // Code 1 mirrors across the horizontal line through the centre, code 3 across the vertical
        // one.
        a = code == 1 ? t_Point2D(0.0, pivot.y) : t_Point2D(pivot.x, 0.0);
        b = code == 1 ? t_Point2D(kLongueurAxeCharte, pivot.y) : t_Point2D(pivot.x, kLongueurAxeCharte);
        Gr_Miroir_Selon_a_b(piece, outline, &a, &b);
        return;
    }
    case 6:
        break;
    default:
        return;
    }

    // The copy only serves to give the piece back; it goes on every path.
    std::unique_ptr<Groupe_Objet> const before(new Groupe_Objet(piece, true, 1));
    // Mode 1 applies one percentage to both axes, mode 2 one to each, and other modes work from a
    // measure. A percentage of 110 becomes a factor of 1.1.
    t_Gradation* const nest = Nid_Piece_Charte(drawing, piece);
    t_Point2D gravity;
    Gr_Centre_Gravite(piece, &gravity);
    if (scale.Mode == 1)
        Scale_Groupe(piece, scale.Pourcentage / 100.0, scale.Pourcentage / 100.0, true, nest, gravity,
                     t_FctTransfert());
    else if (scale.Mode == 2)
        Scale_Groupe(piece, scale.Pourcentage_X / 100.0, scale.Pourcentage_Y / 100.0, true, nest, gravity,
                     t_FctTransfert());
    else
        Block_Groupe(piece, scale.Mesure, nest);
    short reason = 0;
    // Scaling can leave an outline that is no longer a polygon. The outline is read from the piece
    // again after the change, and if the test fails the piece is restored from the copy and err is
    // set to 61.
    if (!G_Est_Un_Polygone(piece->Premier_Gabarit, &reason)) {
        Remplacer_Groupe_Par(piece, before.get());
        err = kErreurPieceNonPolygone;
    }
}

} // namespace KivSystem
