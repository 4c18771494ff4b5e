// Pairing and unpairing the groups of a fabric layer: a single piece's polygon joins
// the polygon of its other hand into one group, and comes apart again.

#include "Laybook/editing/Blocs_Lies.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/marker/pieces/PieceObject.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace KivSystem {

namespace {

CDbLayerTissuObject* Layer_Du_Tissu(CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(fabric->Layers != nullptr && layer >= 1 && layer <= fabric->Layers->size());
    return fabric->Layers->at(layer - 1);
}

void Baisser_Aire_Placee(CDbTissusObject* fabric, short layer, double area)
{
    CDbLayerTissuObject* const record = Layer_Du_Tissu(fabric, layer);
    record->Aire_Placee = std::max(0.0, record->Aire_Placee - area);
}

// +1 gives the polygon back to the quantities still to place, -1 counts it as placed.
void Compter_Poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbPolygone* polygon, short delta,
                  bool redraw, short* code)
{
    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, polygon, layer, fabric, delta, code);
    if (*code == 0 && redraw)
        drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, polygon, fabric, code);
}

bool Piece_Simple_Du_Poly(CDbTissusObject* fabric, CDbPolygone const* polygon, short* code)
{
    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, code);
    return *code == 0 && piece->Get_KIV_Piece_Simple();
}

struct Jumeau
{
    CDbPolygone* poly = nullptr;
    // Set only when the twin stands alone in it.
    CDbGrPolysObject* group = nullptr;
    bool bloque = false;
};

Jumeau Chercher_Jumeau(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, short* code)
{
    Jumeau found;
    CDbPolygone* twin = nullptr;
    CDbGrPolysObject* group = nullptr;
    short reason = 0;
    // The search answers true with its flag clear only for a twin alone in its group;
    // the flag set means the twin is tied to other polygons.
    bool const alone = Jumeau_Deja_Place(polygon, fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer)), &twin, &group,
                                         &found.bloque, &reason, code);
    if (*code == 0 && alone && !found.bloque) {
        found.poly = twin;
        found.group = group;
    }
    return found;
}

using Groupes_Sortis = std::vector<std::unique_ptr<CDbGrPolysObject>>;

void Sortir_Du_Layer(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group, Groupes_Sortis& taken)
{
    fabric->Pop_Groupe_From_Layer(layer, &group);
    taken.emplace_back(group);
}

bool Deja_Sorti(Groupes_Sortis const& taken, CDbGrPolysObject const* group)
{
    return std::any_of(taken.begin(), taken.end(), [group](auto const& g) { return g.get() == group; });
}

void Pairer_Groupe(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                   bool redraw, short* code)
{
    CDbPolygone* const h = group->Premier_Poly;
    if (h == nullptr || fabric->Est_Tissu_Hybride())
        return;
    CDbPolygone* const a = h->Poly_Cut_Down;
    if (Piece_Simple_Du_Poly(fabric, h, code) || *code != 0)
        return;
    if (a != nullptr && (Piece_Simple_Du_Poly(fabric, a, code) || *code != 0))
        return;

    Jumeau const twin = Chercher_Jumeau(fabric, layer, h, code);
    if (*code != 0 || twin.bloque)
        return;
    // The groups taken out of the layer hold nothing anybody else reaches once the
    // group is paired: they go with this scope.
    Groupes_Sortis taken;
    if (twin.group != nullptr)
        Sortir_Du_Layer(fabric, layer, twin.group, taken);

    Jumeau other;
    if (a != nullptr) {
        other = Chercher_Jumeau(fabric, layer, a, code);
        if (*code != 0 || other.bloque) {
            if (twin.group != nullptr) {
                short err = 0;
                DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabric, layer, taken.back().get(), &err);
                if (err == 0)
                    taken.back().release();
                if (*code == 0)
                    *code = err;
            }
            return;
        }
    }

    bool const placed = group->getWorkSection() == 1;
    if (twin.poly != nullptr) {
        Compter_Poly(drawing, fabric, layer, twin.poly, 1, redraw, code);
        if (*code != 0)
            return;
        if (placed)
            Baisser_Aire_Placee(fabric, layer, twin.group->Aire);
        if (twin.poly->Partie_Coupee != -1) {
            CDbPolygone* part = nullptr;
            CDbGrPolysObject* partGroup = nullptr;
            Retourner_Autre_Partie_Coupee(fabric, layer, twin.poly, &part, &partGroup);
            // Never the group being paired: the walk stands on it.
            if (part != nullptr && partGroup != nullptr && partGroup != group) {
                Compter_Poly(drawing, fabric, layer, part, 1, redraw, code);
                if (*code != 0)
                    return;
                if (placed)
                    Baisser_Aire_Placee(fabric, layer, partGroup->Aire);
                Sortir_Du_Layer(fabric, layer, partGroup, taken);
            }
        }
    }
    if (other.poly != nullptr) {
        Compter_Poly(drawing, fabric, layer, other.poly, 1, redraw, code);
        if (*code != 0)
            return;
        if (!Deja_Sorti(taken, other.group)) {
            if (placed)
                Baisser_Aire_Placee(fabric, layer, other.group->Aire);
            Sortir_Du_Layer(fabric, layer, other.group, taken);
        }
    }

    // Given back on its own side, then counted again on both.
    Compter_Poly(drawing, fabric, layer, h, 1, redraw, code);
    if (*code != 0)
        return;
    h->Paire = true;
    if (a != nullptr)
        a->Paire = true;
    Compter_Poly(drawing, fabric, layer, h, -1, redraw, code);
    if (*code != 0)
        return;
    h->Eval_ID_Poly(drawing, fabric, false, code);
}

} // namespace

namespace DbCommun {

void Traite_Pairer(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer, bool redraw, short* code)
{
    KIV_ASSERT(document != nullptr && fabric != nullptr && code != nullptr);
    *code = 0;
    CDbMarkerDrawing* const drawing = document->drawing().get();
    KIV_ASSERT(drawing != nullptr);
    // The layer's own head: a removal that throws part way leaves the layer's chain whole.
    Extraire_Gr_poly_Coupe(document.get(), fabric, layer, false, false, &Layer_Du_Tissu(fabric, layer)->Groupes_Places,
                           code);
    if (*code != 0)
        return;
    CDbGrPolysObject* group = fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer));
    while (group != nullptr) {
        Pairer_Groupe(drawing, fabric, layer, group, redraw, code);
        if (*code != 0)
            return;
        fabric->Recalculer_Aire_GrPolys_Place(layer, group);
        // Taken now: pairing may have removed the group that followed.
        group = group->Suivant;
    }
}

void Traite_Depairer(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool redraw, short* code)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && code != nullptr);
    *code = 0;
    for (CDbGrPolysObject* group = fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer)); group != nullptr;
         group = group->Suivant) {
        if (group->Get_Nb_Polygones() != 1)
            return;
        CDbPolygone* const polygon = group->Premier_Poly;
        if (polygon->Paire) {
            Unpair_Poly(drawing, fabric, layer, polygon, redraw, code);
            if (*code != 0)
                return;
            polygon->Eval_ID_Poly(drawing, fabric, false, code);
            if (*code != 0)
                return;
        }
        fabric->Recalculer_Aire_GrPolys_Place(layer, group);
    }
}

} // namespace DbCommun

} // namespace KivSystem
