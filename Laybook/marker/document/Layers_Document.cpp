// Operations on the fabric layers of every fabric of a drawing, with the drawing's own
// guide-line and processing-rank members. They walk the drawing's fabrics and its
// document layers together, so they are written against the drawing.

#include "KivCore/core/Exceptions.h"

#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"

namespace KivSystem {

namespace {

// An occupied length at or below this is an empty layer.
constexpr double kLongueurNulle = 0.00006;

// Layer loops index a fabric's records by document layer number, so both tables must have the same
// length. A fabric without a layer table fails even for a count of 0.
bool Meme_Nombre_De_Layers(CDbTissusObject const& fabric, short count)
{
    return fabric.Layers != nullptr && fabric.Layers->size() == count;
}

// The document's layer count; -1 with 3001 for no drawing, or with the count's code.
short Layers_Du_Dessin(CDbMarkerDrawing const* drawing, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (drawing == nullptr) {
        *error = kErreurPasDeDessin;
        return -1;
    }
    short const count = drawing->Nombre_De_Layers_Du_Document(error);
    // Any error turns the result into -1, so callers need to test only for a negative count.
    return *error != 0 ? short(-1) : count;
}

} // namespace

// Clears the line selection in both guide tables of every layer, fabric by fabric. Null fabrics
// and missing guide tables are passed over, but a layer record that cannot be found ends the walk,
// with the earlier ones already deselected.
void Deselectionne_Lignes_Guides_Du_Document(CDbMarkerDrawing* drawing, short* error)
{
    short const count = Layers_Du_Dessin(drawing, error);
    if (count < 0)
        return;
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        if (fabric == nullptr)
            continue;
        for (short layer = 1; layer <= count; ++layer) {
            CDbLayerTissuObject* const record = Layer_Tissu_Ou_Erreur(*fabric, layer, error);
            if (record == nullptr)
                return;
            if (record->Lignes_Horizontales != nullptr)
                record->Lignes_Horizontales->Deselectionner_Lignes();
            if (record->Lignes_Verticales != nullptr)
                record->Lignes_Verticales->Deselectionner_Lignes();
        }
    }
}

// Takes the same layer number out of every fabric, to keep their layer lists in step. The first
// failure stops the walk and nothing is put back: if the second of three fabrics fails, the first
// has already lost its layer.
void Retirer_Un_Layer_Dans_Les_Layers_Tissus(CDbMarkerDrawing* drawing, short layer, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (drawing == nullptr) {
        *error = kErreurPasDeDessin;
        return;
    }
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        if (fabric == nullptr || fabric->Layers == nullptr) {
            *error = kErreurPositionLayer;
            return;
        }
        fabric->Layers->Retirer_De_Liste_Layers_Tissu(layer, error);
        if (*error != 0)
            return;
    }
}

// Leaves cut view behind: each layer drops its cut-view groups and points back at its placed
// groups. A fabric's layer count is checked before any of its layers is touched, but fabrics
// handled before a mismatch stay reset.
void Remettre_Les_Groupes_Courants_Dans_Les_Tissus(CDbMarkerDrawing* drawing, short* error)
{
    short const count = Layers_Du_Dessin(drawing, error);
    if (count < 0)
        return;
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        if (fabric == nullptr || !Meme_Nombre_De_Layers(*fabric, count)) {
            *error = kErreurNombreDeLayers;
            return;
        }
        for (short layer = 1; layer <= count; ++layer) {
            CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
            if (record.Groupes_Cut_View != nullptr) {
                // The fused polygons go first, while the group list that leads to them still
                // exists.
                Detruire_Poly_Fusions_Dans_GrPolys_A_Decouper(record.Groupes_Cut_View);
                // The polygons are the placed groups'.
                Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&record.Groupes_Cut_View);
            }
            // This also runs for layers that had no cut-view groups, so each layer visited ends
            // with both pointers on its placed groups.
            record.Curseur = record.Groupes_Places;
            // The current list named a cut-view group that is gone now.
            record.Groupes_Courants = record.Groupes_Places;
            Annuler_Selection_Layer(drawing, fabric, layer, false);
        }
    }
}

// Flips the guide-line flag and tells the caller whether the current fabric has lines worth
// showing. That answer does not depend on the flag's new value. Without a current fabric, neither
// the flag nor linesToShow is touched.
void CDbMarkerDrawing::Inverser_Etat_ShowHide_Lignes_Guides(short* error, bool* linesToShow)
{
    KIV_ASSERT(error != nullptr && linesToShow != nullptr);
    *error = 0;
    CDbTissusObject* const fabric = Avoir_Tissu_Courant();
    if (fabric == nullptr) {
        *error = kErreurPasDeTissu;
        return;
    }
    *linesToShow = false;
    Montrer_Lignes_Guides = !Montrer_Lignes_Guides;
    short layer = 0;
    bool const mono = Document_Est_En_Mode_Mono_Layer(error, &layer);
    if (*error != 0)
        return;
    bool montrer = false;
    if (mono) {
        // Layer numbers start at 1 and table positions at 0, so layer 3 is at(2). The occupied
        // length counts only in the multi-layer case below.
        montrer = Layers.at(layer - 1)->Rang_Stocke != 0 && fabric->Au_Moins_Une_Ligne(layer);
    } else {
        // Layer_Tissu_Valide is called below for each document layer number, so the fabric must
        // have a record for each.
        if (!Meme_Nombre_De_Layers(*fabric, Get_Nb_Layers())) {
            *error = kErreurNombreDeLayers;
            return;
        }
        // One qualifying layer is enough; the loop stops there.
        for (short number = 1; number <= Get_Nb_Layers() && !montrer; ++number) {
            CDbLayerObject const* const document = Layers.at(number - 1);
            // The null test must come first because the rank is read through the pointer. A length
            // of 0.00006 still counts as empty, while 0.0001 passes.
            montrer = document != nullptr && document->Rang_Stocke != 0
                && Layer_Tissu_Valide(*fabric, number).Longueur_Occupee > kLongueurNulle
                && fabric->Au_Moins_Une_Ligne(number);
        }
    }
    // Guide lines lose their selection whichever way the flag went, and the answer is handed over
    // only if that succeeded.
    Deselectionne_Lignes_Guides_Du_Document(this, error);
    if (*error == 0)
        *linesToShow = montrer;
}

// Copies the stored rank at each position of the given table into the processing rank of the
// document layer at the same position. A stored rank of 2 at position 0 gives the first layer
// processing rank 2; its own Rang_Stocke is unchanged.
void CDbMarkerDrawing::Mettre_Rang_Traitement_Layers_Du_Document(CDbLayerObjectTable ranks, short* error)
{
    KIV_ASSERT(error != nullptr);
    short const count = Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    // Checked before the first write, so a table of the wrong length changes no layer.
    if (ranks.size() != count) {
        *error = kErreurNombreDeLayers;
        return;
    }
    for (short position = 0; position < count; ++position) {
        CDbLayerObject* const layer = Layers.at(position);
        CDbLayerObject const* const rank = ranks.at(position);
        // A null entry on either side leaves that position's processing rank as it was.
        if (layer != nullptr && rank != nullptr)
            layer->Rang_Traitement = rank->Rang_Stocke;
    }
}

} // namespace KivSystem
