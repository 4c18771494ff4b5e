// Unfolding one layer of a folded fabric into the marker of the open fabric: pieces on
// the fold become whole contours centred on the layer's middle line, the others get
// their mirror image on the other half, and paired pieces split into their two sides.

#include "Laybook/editing/Stand_By.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QVector>

#include <memory>

namespace KivSystem {

namespace {

// A snapshot of the chain. The callers insert groups into the layer while they loop, and on the
// live chain those new groups could be visited as well.
QVector<CDbGrPolysObject*> Groupes_Du_Layer(CDbTissusObject* fabric, short layer)
{
    QVector<CDbGrPolysObject*> groups;
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant)
        groups.append(g);
    return groups;
}

// Each further polygon of a folded group becomes a group of its own. A group that the
// layer refuses gives its polygon back, so that no polygon is left in no chain.
void Separer_Groupes_Plies(CDbTissusObject* fabric, short layer, short* code)
{
    for (CDbGrPolysObject* group : Groupes_Du_Layer(fabric, layer)) {
        if (!group->Plie || group->Premier_Poly == nullptr)
            continue;
        CDbPolygone* const first = group->Premier_Poly;
        // The group keeps its first polygon alone, so its fold flag and rectangles are reduced to
        // that polygon's own values.
        group->Plie = first->Sur_Pli;
        group->Rect_Englobant = first->Rect_Englobant;
        group->Rect_Polys = first->Rect_Englobant;
        // The polygon after the first is unlinked until none is left: A, B, C becomes A, C and
        // then A. The area moves along with it, so a group of 30 that loses polygons of 10 and 8
        // ends at 12.
        while (first->Poly_Suivant != nullptr) {
            CDbPolygone* const polygon = first->Poly_Suivant;
            first->Poly_Suivant = polygon->Poly_Suivant;
            polygon->Poly_Suivant = nullptr;
            std::unique_ptr<CDbGrPolysObject> made(new CDbGrPolysObject());
            made->Invalide = group->Invalide;
            made->Set_Selection(group->Get_Selection());
            made->Plie = polygon->Sur_Pli;
            made->Premier_Poly = polygon;
            made->Rect_Englobant = polygon->Rect_Englobant;
            made->Rect_Polys = polygon->Rect_Englobant;
            made->Aire = polygon->Aire;
            group->Aire -= polygon->Aire;
            DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabric, layer, made.get(), code);
            if (*code != 0) {
                // The polygon is detached before the refused group is destroyed on return, then
                // linked back right behind the first one, where it came from.
                made->Premier_Poly = nullptr;
                polygon->Poly_Suivant = first->Poly_Suivant;
                first->Poly_Suivant = polygon;
                group->Aire += polygon->Aire;
                return;
            }
            // The layer has accepted the group and holds it from here on.
            made.release();
        }
    }
}

// Mode 3: the fold line lies at the offset when more folded groups touch it than touch
// y = 0; the groups folded along the other line are taken off the layer.
short Choisir_Mode_Et_Remonter(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, double offset,
                               short* code)
{
    short top = 0;
    short bottom = 0;
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant) {
        if (!g->Plie || g->Premier_Poly == nullptr || !g->Poly_Est_Sur_Un_Pli())
            continue;
        Rect_Reel const rect = g->Get_Rect_Englobant_GrPolys();
        // A group that touches both lines counts for the offset alone.
        if (sont_presque_egaux_Auto(rect.Haut, offset))
            ++top;
        else if (sont_presque_egaux_Auto(rect.Bas, 0.0))
            ++bottom;
    }
    // A tie gives mode 1: three groups against two at the offset choose 2, two against two choose
    // 1. The mode is returned even when a later step fails, so the caller has to check the code
    // first.
    short const mode = top > bottom ? short(2) : short(1);
    CDbLayerTissuObject* const record = fabric->Layers->at(layer - 1);
    DbGroupeUtility::Traite_remonter_plis(&record->Groupes_Places, mode, code);
    if (*code != 0)
        return mode;
    fabric->Remonter_GrPolys_Selection(drawing, layer, layer, false, true, code);
    if (*code != 0)
        return mode;
    // The length is worked out again once the groups are off the layer, since it may have depended
    // on them.
    fabric->Recalculer_Longueur_Du_Layer(layer, code);
    return mode;
}

// The mirror images of a dropped group were counted as placed (the copies) or with the
// polygon they belonged to (the detached halves): they go back to the quantities
// before the group is freed, so that no quantity says placed what no layer holds.
void Abandonner_Groupe_Miroir(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                              std::unique_ptr<CDbGrPolysObject>& mirror, short* code)
{
    *code = 0;
    // The count of 1 undoes the -1 booked when a copy was placed. The code is cleared beforehand,
    // so a caller that must keep an earlier error passes a separate variable. A failure ends the
    // loop, but the group is freed all the same.
    for (CDbPolygone* p = mirror->Premier_Poly; p != nullptr && *code == 0; p = p->Poly_Suivant)
        CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, p, layer, fabric, 1, code, false);
    mirror.reset();
}

void Deplier_Groupe_Plie(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                         double width, short* code)
{
    // One polygon is enough here, because Separer_Groupes_Plies has already left each folded group
    // with a single one.
    CDbPolygone* const polygon = group->Premier_Poly;
    // Read before unfolding, which changes the outline and with it the centre.
    double const x0 = polygon->Centre.x;
    DbGroupeUtility::Deplier_poly(drawing, fabric, layer, group, polygon, code);
    if (*code != 0)
        return;
    polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    // Puts the whole contour back at its old x and on the middle line: in a layer 160 wide, a
    // centre at y = 70 moves up by 10.
    polygon->Translate_Poly(t_Point2D(x0 - polygon->Centre.x, width / 2.0 - polygon->Centre.y));
    group->Eval_Rect_Et_Aire(code);
}

// The image of one polygon of a plain group on the other half of the layer, or null
// when it has none (a single polygon without an attached half).
CDbPolygone* Image_Miroir(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbPolygone* polygon,
                          short* code)
{
    // The two sides of a pair become two polygons: this one is unpaired and keeps its side, and a
    // mirrored copy takes the other.
    if (polygon->Paire) {
        Unpair_Poly(drawing, fabric, layer, polygon, false, code);
        if (*code != 0)
            return nullptr;
        polygon->Eval_ID_Poly(drawing, fabric, false, code);
        if (*code != 0)
            return nullptr;
        std::unique_ptr<CDbPolygone> copy(Copie_Polygone(polygon, false, code));
        if (*code != 0 || copy == nullptr)
            return nullptr;
        // The copy's attached polygon must lose the pair flag as well, or the two would disagree.
        copy->Paire = false;
        if (copy->Poly_Cut_Down != nullptr)
            copy->Poly_Cut_Down->Paire = false;
        copy->Cote = !polygon->Cote;
        copy->Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(fabric, code);
        if (*code != 0)
            return nullptr;
        CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, copy.get(), layer, fabric, -1, code, false);
        if (*code != 0)
            return nullptr;
        // Counted as placed: from here the copy must reach the layer or be given back.
        copy->Eval_ID_Poly(drawing, fabric, false, code);
        if (*code != 0) {
            // A separate code for giving the copy back keeps the original error for the caller.
            short back = 0;
            CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, copy.get(), layer, fabric, 1, &back, false);
            return nullptr;
        }
        return copy.release();
    }
    if (polygon->Poly_Cut_Down == nullptr)
        return nullptr;
    // The attached half becomes the image itself, so no copy is made and nothing is booked again.
    // It is detached first, which leaves it with one owner.
    CDbPolygone* const half = polygon->Poly_Cut_Down;
    polygon->Poly_Cut_Down = nullptr;
    polygon->Eliminer_Dernier_Contour();
    polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    // The centre is read after the last contour is gone and the rectangle recomputed, so the
    // remaining outline is mirrored about its own middle and stays in place.
    polygon->Sym_X_Poly(polygon->Centre.y);
    polygon->Eval_ID_Poly(drawing, fabric, false, code);
    // The half is handed out even when this call reports an error: it no longer hangs on the
    // polygon, so the caller has to dispose of it.
    return half;
}

void Doubler_Groupe(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                    double width, short* code)
{
    std::unique_ptr<CDbGrPolysObject> mirror(new CDbGrPolysObject());
    mirror->Invalide = group->Invalide;
    mirror->Set_Selection(false);
    mirror->Plie = false;
    mirror->Aire = 0.0;
    mirror->Rect_Englobant = group->Rect_Englobant;
    mirror->Rect_Polys = group->Rect_Polys;
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        bool const chart = fabric->Poly_De_Piece_CutDown_Charte(p, code);
        if (*code != 0)
            break;
        bool const cutDownSize = fabric->Poly_De_Grandeur_CutDown(p, code);
        if (*code != 0)
            break;
        // Polygons of these two kinds get no image and stay as they are in the original group.
        if (chart || cutDownSize)
            continue;
        // Taken before Image_Miroir, which can remove a contour and so move the polygon's centre.
        double const yc = p->Centre.y;
        std::unique_ptr<CDbPolygone> image(Image_Miroir(drawing, fabric, layer, p, code));
        if (*code != 0) {
            // This image has not joined the mirror group yet, so Abandonner_Groupe_Miroir would
            // not find it; its quantity is given back here.
            if (image != nullptr) {
                short back = 0;
                CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, image.get(), layer, fabric, 1, &back, false);
            }
            break;
        }
        if (image == nullptr)
            continue;
        // Moves the image to the opposite half: with a width of 160, an image centred at 30 moves
        // by 100 to 130, as far from the top edge as the original is from the bottom.
        image->Translate_Poly(t_Point2D(0.0, width - 2.0 * yc));
        mirror->Inserer_Polygone_Dans_Groupe(image.get(), code);
        if (*code != 0) {
            short back = 0;
            CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, image.get(), layer, fabric, 1, &back, false);
            break;
        }
        image.release();
    }
    if (*code != 0) {
        // The images collected so far are given back under a separate code, so the error that
        // ended the loop is the one reported.
        short back = 0;
        Abandonner_Groupe_Miroir(drawing, fabric, layer, mirror, &back);
        return;
    }
    // No polygon had an image, for instance a group of single ones. No mirror group is added, and
    // the original is just measured again.
    if (mirror->Premier_Poly == nullptr) {
        mirror.reset();
        group->Eval_Rect_Et_Aire(code);
        return;
    }
    if (group->Contours_Fusion != nullptr) {
        // The fusion keeps the settings it was given as the mirror group's blocking;
        // the block membership stays the mirror group's own.
        CDbBlockingObject const& source = group->Blocking;
        mirror->Fusion_GrPolys(source.Garder_Crans, source.Sorte, source.Uniforme, source.Marge_1, source.Marge_2,
                               source.Marge_3, source.Marge_4, code);
        if (*code != 0) {
            // A mirror group that cannot be fused is dropped, not an error.
            Abandonner_Groupe_Miroir(drawing, fabric, layer, mirror, code);
            if (*code == 0)
                group->Eval_Rect_Et_Aire(code);
            return;
        }
    }
    short kind = 0;
    short relation = 0;
    short index = 0;
    mirror->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
    // A fused mirror group whose three values are all zero gets the first unused block index, so
    // that it does not share one with another block.
    if (kind == 0 && relation == 0 && index == 0 && mirror->Contours_Fusion != nullptr) {
        CDbIndexBlockUtilises used(drawing);
        short const free = used.Premier_Disponible(code);
        if (*code != 0)
            return;
        mirror->Set_Index_Et_Relation_Type_Blocking(3, 1, free);
    }
    // The group is measured before insertion. An error here skips the insertion and takes the same
    // path as a refusal by the layer.
    mirror->Eval_Rect_Et_Aire(code);
    if (*code == 0)
        DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabric, layer, mirror.get(), code);
    if (*code != 0) {
        // Nor is a mirror group the layer refuses.
        Abandonner_Groupe_Miroir(drawing, fabric, layer, mirror, code);
    } else {
        // The layer now holds the mirror group, so the local pointer must let go of it.
        mirror.release();
    }
    if (*code == 0)
        group->Eval_Rect_Et_Aire(code);
}

void Deplier_Section(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer, short mode,
                     double offset, bool onlyInvalid, short* code)
{
    // The list is fixed before any doubling, so the mirror groups inserted below are not doubled
    // in their turn.
    QVector<CDbGrPolysObject*> groups;
    for (CDbGrPolysObject* g : Groupes_Du_Layer(fabric, layer)) {
        if (g->Premier_Poly != nullptr && g->getWorkSection() == section)
            groups.append(g);
    }
    // Mode 1 first shifts the groups by the offset in y, or just the invalid ones when asked. This
    // has to come before the unfolding, which places the images by the groups' current height.
    // Mode 2 leaves the groups where they are.
    if (mode == 1) {
        for (CDbGrPolysObject* g : groups) {
            if (!onlyInvalid || g->Invalide)
                g->Translate_GrPolys(fabric, layer, t_Point2D(0.0, offset));
        }
    }
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    for (CDbGrPolysObject* g : groups) {
        if (g->Plie)
            Deplier_Groupe_Plie(drawing, fabric, layer, g, width, code);
        else
            Doubler_Groupe(drawing, fabric, layer, g, width, code);
        if (*code != 0)
            return;
    }
}

// Splits the pairs that are left in the layer, whatever their section, whereas Deplier_Section
// handles a single section. The identifier is worked out again after each split, and the group's
// rectangle and area once its polygons are done.
void Depairer_Layer(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, short* code)
{
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant) {
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            if (!p->Paire)
                continue;
            Unpair_Poly(drawing, fabric, layer, p, false, code);
            if (*code != 0)
                return;
            p->Eval_ID_Poly(drawing, fabric, false, code);
            if (*code != 0)
                return;
        }
        if (g->Premier_Poly != nullptr) {
            g->Eval_Rect_Et_Aire(code);
            if (*code != 0)
                return;
        }
    }
}

} // namespace

namespace DbCommun {

// Layers are numbered from 1. The first error ends the work where it stands: the steps already
// done are not undone, and the overlap check is not reached.
void Traite_Deplier_Un_Layer_Tissu(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                   short mode, double offset, bool onlyInvalid, short* code)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && code != nullptr);
    KIV_ASSERT(layer >= 1 && layer <= Nombre_Layers_Tissu(*fabric));
    *code = 0;
    short shown = 0;
    drawing->Document_Est_En_Mode_Mono_Layer(code, &shown);
    if (*code != 0)
        return;
    Annuler_Selection_Layer(drawing, fabric, layer, false);
    // Comes before the choice of mode, which counts groups: with one polygon per folded group,
    // each fold is counted by itself.
    Separer_Groupes_Plies(fabric, layer, code);
    if (*code != 0)
        return;
    if (mode == 3) {
        // Mode 3 is replaced by 1 or 2 here, so the test below sees the mode chosen.
        mode = Choisir_Mode_Et_Remonter(drawing, fabric, layer, offset, code);
        if (*code != 0)
            return;
    }
    // With another mode value the unfolding is skipped, but the groups have been separated and the
    // pairs are still split.
    if (mode == 1 || mode == 2) {
        Deplier_Section(drawing, section, fabric, layer, mode, offset, onlyInvalid, code);
        if (*code != 0)
            return;
    }
    Depairer_Layer(drawing, fabric, layer, code);
    if (*code != 0)
        return;
    // Runs last, when the groups and their images have reached their final places.
    drawing->Full_Check_Overlap_Layer(section, fabric, layer);
}

} // namespace DbCommun

} // namespace KivSystem
