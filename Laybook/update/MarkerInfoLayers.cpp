// The layers of a drawing after a marker-information change: every per-layer list
// loses the removed layers and gains the added ones. Removal runs from the last old
// layer down to the first, so the numbers still to be examined stay valid; added
// layers are appended. A kept layer is never moved, even when its new number differs.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/update/MarkerInfoUpdate.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace KivSystem {

namespace {

// The change worked out once per call and applied unchanged to each target, so that lists of equal
// length stay equal.
struct Plan_Layers
{
    // Old layer numbers, from the last down.
    std::vector<short> Retires;
    // A count is enough: added layers go to the end and take nothing from their pairs.
    short Ajouts = 0;
};

// The first oldLayerCount pairs describe the old layers in order, and the rest are candidates for
// addition. With 3 old layers and the pairs 1-1, 2-0, 3-2, 0-3, layer 2 is removed and one is
// added: the lists go from 3 to 2 and back to 3.
Plan_Layers Planifier_Layers(short oldLayerCount, CDbChemin2IndicesObjectTable const& layers)
{
    // Each old layer needs its pair, as the loop below reads position b - 1 for every b down from
    // oldLayerCount.
    if (oldLayerCount < 0 || oldLayerCount > layers.size())
        throw std::out_of_range("layer pairs");
    Plan_Layers plan;
    for (short b = oldLayerCount; b >= 1; --b) {
        CDbDeuxIndicesObject const& pair = layers.at(b - 1);
        // A 0 on either side removes an old layer, so a pair left at 0-0 does too.
        if (pair.Avant == 0 || pair.Apres == 0)
            plan.Retires.push_back(b);
    }
    for (int i = oldLayerCount; i < layers.size(); ++i) {
        // A pair past the old layers with no new number adds nothing.
        if (layers.at(i).Apres > 0)
            ++plan.Ajouts;
    }
    return plan;
}

// The plan carried out on one target: retirer(b) for each removed layer, then ajouter()
// once per added layer; a code stops it.
void Appliquer(Plan_Layers const& plan, std::function<void(short, short*)> const& retirer,
               std::function<void(short*)> const& ajouter, short* error)
{
    *error = 0;
    // There is no way back: when a code stops the plan, the layers already removed from this
    // target stay removed.
    for (short b : plan.Retires) {
        retirer(b, error);
        if (*error != 0)
            return;
    }
    for (short n = 0; n < plan.Ajouts; ++n) {
        ajouter(error);
        if (*error != 0)
            return;
    }
}

} // namespace

// Each size of each fabric list in a style holds one quantity per layer, and it is these quantity
// lists that shrink and grow here. Lists without layer data are passed over.
void Ajuster_Layers_Dans_Les_Styles(short oldLayerCount, CDbChemin2IndicesObjectTable const& layers,
                                    CDbStyleObjectTable* styles)
{
    KIV_ASSERT(styles != nullptr);
    Plan_Layers const plan = Planifier_Layers(oldLayerCount, layers);
    for (CDbStyleObject* style : *styles) {
        KIV_ASSERT(style != nullptr);
        for (short p = 0; p < style->Get_Nb_LGL(); ++p) {
            if (!style->A_Une_Liste_Grandeurs_Layer_Data(p))
                continue;
            for (short k = 0; k < style->Get_Nb_Grandeurs_Style_L_BreakDowns(p); ++k) {
                short ignore = 0;
                // Quantities are addressed from 0, hence b - 1: removing layer 2 drops the
                // quantity at position 1. Neither action sets a code, so the ignored one stays 0.
                Appliquer(
                    plan, [&](short b, short*) { style->Retire_Quantite_Layer_L_BreakDowns(p, k, short(b - 1)); },
                    [&](short*) { style->Ajoute_Quantite_Layer_L_BreakDowns(p, k); }, &ignore);
            }
        }
    }
}

// Stops at the first fabric whose removal reports a code; the fabrics before it keep their new
// layers.
void Ajuster_Layers_Dans_Les_Layers_Tissus(short oldLayerCount, CDbChemin2IndicesObjectTable const& layers,
                                           CDbTissusObjectTable& fabrics, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    Plan_Layers const plan = Planifier_Layers(oldLayerCount, layers);
    for (CDbTissusObject* fabric : fabrics) {
        KIV_ASSERT(fabric != nullptr && fabric->Layers != nullptr);
        CDbLayerTissuObjectsTable& table = *fabric->Layers;
        // Only the removal can report a code here, and it takes the 1-based layer number as it
        // stands.
        Appliquer(
            plan, [&](short b, short* code) { table.Retirer_De_Liste_Layers_Tissu(b, code); },
            [&](short*) { table.Ajoute_Sur_Liste_Layers_Tissu(); }, error);
        if (*error != 0)
            return;
    }
}

void Ajuster_Layers_Dans_Les_Piece_Grandeur(short oldLayerCount, CDbChemin2IndicesObjectTable const& layers,
                                            CDbTissusObjectTable& fabrics, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    Plan_Layers const plan = Planifier_Layers(oldLayerCount, layers);
    for (CDbTissusObject* fabric : fabrics) {
        KIV_ASSERT(fabric != nullptr);
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            // The two cut-down pieces are adjusted along with the piece they come from, so that
            // all three keep the same number of layers.
            std::vector<CDbPieceObject*> cibles{piece};
            if (piece->A_CutDown_Piece()) {
                cibles.push_back(piece->Get_Piece_CutDown_Un());
                cibles.push_back(piece->Get_Piece_CutDown_Deux());
            }
            for (CDbPieceObject* cible : cibles) {
                Appliquer(
                    plan, [&](short b, short* code) { Retirer_Un_Layer_Pour_Une_Piece(cible, b, code); },
                    [&](short* code) { Ajouter_Un_Layer_Pour_Une_Piece(cible, code); }, error);
                if (*error != 0)
                    return;
            }
        }
    }
}

// Orientations are kept per style, then per size, then per layer, so an added layer has to reach
// every size record of the fabric.
void Ajuster_Layers_Dans_Le_Sens_Tissu(short oldLayerCount, CDbChemin2IndicesObjectTable const& layers,
                                       CDbTissusObjectTable& fabrics, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    Plan_Layers const plan = Planifier_Layers(oldLayerCount, layers);
    for (CDbTissusObject* fabric : fabrics) {
        KIV_ASSERT(fabric != nullptr);
        // Without a single direction, or without style records, the fabric has no per-layer
        // orientation to adjust.
        if (!fabric->Sens_Unique || fabric->Sens_Styles == nullptr)
            continue;
        auto ajouter = [&](short*) {
            for (CDbSensStyleObject* style : fabric->Sens_Styles->Styles) {
                if (style == nullptr)
                    continue;
                for (CDbSensGrandeurObject* size : style->Grandeurs) {
                    if (size != nullptr)
                        size->Ajoute_Sur_Liste_Sens_Grandeur_Par_Layer();
                }
            }
        };
        // Both actions leave the code alone, so the error stays 0 in this function.
        Appliquer(
            plan, [&](short b, short*) { Retirer_Un_Layer_Du_Sens_Tissu(fabric, b); }, ajouter, error);
        if (*error != 0)
            return;
    }
}

} // namespace KivSystem
