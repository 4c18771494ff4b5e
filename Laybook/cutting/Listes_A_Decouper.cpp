/*
 * Numbers the groups to be cut across the layers of a fabric, taking the layers by rank while one
 * running offset carries the greatest cutting rank reached so far. Each layer is first sequenced
 * on its own, then its polygons are stamped with the layer index, then its ranks are shifted, and
 * shifted fusion polygons pass their rank on to the placed groups. The two extraction functions
 * work on any group chain and may move its head, which is why they take its address.
 */
#include "Laybook/cutting/Listes_A_Decouper.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/editing/Sequencement.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"

#include <algorithm>
#include <optional>

namespace KivSystem {

void Sequencement_Des_Layers_A_Decouper(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short fusing,
                                        bool blocks, short* error)
{
    KIV_ASSERT(drawing != nullptr && error != nullptr);
    *error = 0;
    if (fabric == nullptr) {
        *error = kErreurPasDeTissu;
        return;
    }
    short const count = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    // The loop below reaches the fabric's records through the document's layer indexes, so both
    // must hold the same number of layers.
    if (fabric->Layers == nullptr || fabric->Layers->size() != count) {
        *error = kErreurNombreDeLayers;
        return;
    }
    CDbLayerObjectTable& layers = drawing->getLayerObjectTable();
    short offset = 0;
    for (short rank = 1; rank <= count; ++rank) {
        // Ranks are 1-based; 0 means that no layer answers to this rank, and the rank is passed
        // over.
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        if (layer == 0)
            continue;
        // The sequencing numbers the layer by itself. An error here ends the pass, and the layers
        // already handled keep their new ranks.
        Sequencement_Par_Defaut_Dans_Layer_Place_Tissu(section, fabric, layer, fusing, blocks, error);
        if (*error != 0)
            return;
        CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
        CDbGrPolysObject* const chain = blocks ? record.Groupes_Blocs : record.Groupes_Cut_View;
        if (chain != nullptr)
            Fixer_Index_Layer_Des_Polys_A_Decouper(chain, t_1_Based(layer));
        short greatest = 0;
        // The placed groups' references are found once, when the first fusion polygon asks.
        std::optional<t_References_Dans_Groupes> references;
        for (CDbGrPolysObject* group = chain; group != nullptr; group = group->Suivant) {
            short rankOfGroup = group->Get_Rang_Cut_Poly();
            // A rank of 0 or less marks an unranked group and stays as it is. With ranks 1 to 4 in
            // the first layer, the offset is 4 and ranks 1 to 3 of the next layer become 5 to 7.
            if (offset > 0 && rankOfGroup > 0) {
                rankOfGroup = static_cast<short>(rankOfGroup + offset);
                group->Set_Rang_Cut_Poly(rankOfGroup);
                if (group->Premier_Poly != nullptr && group->Premier_Poly->Est_Poly_Fusion()) {
                    if (!references)
                        references.emplace(record.Groupes_Places);
                    group->Premier_Poly->Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places(*references, error);
                    if (*error != 0)
                        return;
                }
            }
            // The shifted rank is compared, so the offset taken from it already includes the
            // earlier layers.
            greatest = std::max(greatest, rankOfGroup);
        }
        // A layer without ranked groups keeps the offset: ranks never start again at 1
        // in a later layer, so sorting by rank never mixes two layers.
        offset = std::max(offset, greatest);
        record.Groupes_Courants = drawing->Mode_Cut_View ? record.Groupes_Cut_View : record.Groupes_Places;
    }
}

void Fixer_Index_Layer_Des_Polys_A_Decouper(CDbGrPolysObject* chain, t_1_Based const& layer)
{
    KIV_ASSERT(chain != nullptr);
    for (CDbGrPolysObject* group = chain; group != nullptr; group = group->Suivant) {
        CDbPolygoneIter polygons(group->Premier_Poly);
        CDbPolygone* polygon = nullptr;
        while (polygons.Suivant(&polygon))
            polygon->Cut_Info.Index_Layer = layer;
    }
}

void Extraire_GrPolys_Fusion_de_liste_Gr(CDbGrPolysObject** chain)
{
    KIV_ASSERT(chain != nullptr);
    CDbGrPolysObjectIter groups(*chain);
    CDbGrPolysObject* group = nullptr;
    while (groups.Suivant(&group)) {
        if (group->Contours_Fusion == nullptr)
            continue;
        // The group is unlinked before it is destroyed, because the destroying call works on a
        // whole chain and would otherwise reach the groups behind it.
        Pop_GrPolys_From_liste(&group, chain);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&group);
    }
}

void Extraire_GrPolys_de_liste(CDbGrPolysObject** group, CDbGrPolysObject** chain)
{
    Pop_GrPolys_From_liste(group, chain);
}

} // namespace KivSystem
