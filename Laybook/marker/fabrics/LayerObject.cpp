/*
 * Keeps layers as a table of pointers, in which a layer's number is its position plus 1 and its
 * rank gives its place in an order. A stored rank and a treatment rank exist side by side; a flag
 * picks between them in most queries, and 0 stands for a layer left out. The queries about widths
 * and occupied lengths read the fabric's own layer records by the same number, so the two tables
 * must agree in size. The table destroys the layers it removes or clears, while plain copies of it
 * share them.
 */
#include "Laybook/marker/fabrics/LayerObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace KivSystem {

namespace {

// An occupied length at or below this is an empty layer.
constexpr double kLongueurNulle = 0.00006;

} // namespace

short Rang_Du_Layer(CDbLayerObject const& layer, bool stored)
{
    return stored ? layer.Rang_Stocke : layer.Rang_Traitement;
}

CDbLayerObject*& CDbLayerObjectTable::operator[](short position)
{
    KIV_ASSERT(position >= 0 && position < size());
    return QVector<CDbLayerObject*>::operator[](position);
}

void CDbLayerObjectTable::clearContents()
{
    // The layers are destroyed first, since clear() by itself drops just the pointers.
    qDeleteAll(*this);
    clear();
}

void CDbLayerObjectTable::remove(short position, short* error)
{
    *error = 0;
    if (position < 0 || position >= size()) {
        *error = kErreurPositionLayer;
        return;
    }
    delete at(position);
    QVector<CDbLayerObject*>::remove(position);
}

void CDbLayerObjectTable::Generation_Layers(CDbLayerObjectTable& target)
{
    // The copies are made before the target is emptied: the target may share its
    // layers with this table (copies of a table do), and emptying it destroys them.
    std::vector<std::unique_ptr<CDbLayerObject>> copies;
    copies.reserve(static_cast<size_t>(size()));
    for (CDbLayerObject const* layer : qAsConst(*this)) {
        // A null slot is copied as a layer without a name, so positions and numbers stay the same
        // in the target.
        std::unique_ptr<CDbLayerObject> copie(new CDbLayerObject(layer != nullptr ? layer->Nom : QString()));
        if (layer != nullptr) {
            copie->Rang_Traitement = layer->Rang_Traitement;
            copie->Rang_Stocke = layer->Rang_Stocke;
        }
        copies.push_back(std::move(copie));
    }
    // Equal data pointers mean that QVector's implicit sharing still has both tables on one
    // buffer, and thus on the same layer objects.
    if (&target == this || target.constData() == constData()) {
        // Only the slots are dropped here: the layers still belong to this table.
        target.clear();
    } else {
        target.clearContents();
    }
    target.reserve(static_cast<int>(copies.size()));
    for (std::unique_ptr<CDbLayerObject>& copie : copies)
        target.append(copie.release());
}

short CDbLayerObjectTable::Retourne_Index_Layer_Pour_Rang_Donne(short rank, bool stored)
{
    for (int position = 0; position < size(); ++position) {
        CDbLayerObject const* const layer = at(position);
        if (layer != nullptr && Rang_Du_Layer(*layer, stored) == rank)
            return static_cast<short>(position + 1);
    }
    return 0;
}

void CDbLayerObjectTable::Initialiser_Rang_Traitement_Layers()
{
    for (CDbLayerObject* layer : qAsConst(*this)) {
        if (layer != nullptr)
            layer->Rang_Traitement = layer->Rang_Stocke;
    }
}

short CDbLayerObjectTable::Index_Dernier_Layer_Rang_Defini(bool stored)
{
    short dernier = 0;
    short plusGrand = 0;
    for (int position = 0; position < size(); ++position) {
        CDbLayerObject const* const layer = at(position);
        // The comparison is strict, so rank 0 does not count and the first of equal ranks wins:
        // ranks 0, 2 and 1 give layer 2.
        if (layer != nullptr && Rang_Du_Layer(*layer, stored) > plusGrand) {
            plusGrand = Rang_Du_Layer(*layer, stored);
            dernier = static_cast<short>(position + 1);
        }
    }
    return dernier;
}

double CDbLayerObjectTable::Get_Max_Largeur_MultiLayer_Liste_Layers(CDbTissusObject* fabric, bool stored)
{
    KIV_ASSERT(fabric != nullptr);
    if (fabric->Layers == nullptr || fabric->Layers->size() != size())
        KIV_FAIL("Invalid layer.");
    double largeur = 0.0;
    for (short layer = 1; layer <= size(); ++layer) {
        CDbLayerObject const* const document = at(layer - 1);
        // Layers of rank 0 are left out, and 0.0 comes back when no layer has a rank.
        if (document != nullptr && Rang_Du_Layer(*document, stored) != 0)
            largeur = std::max(largeur, Layer_Tissu_Valide(*fabric, layer).Largeur);
    }
    return largeur;
}

bool CDbLayerObjectTable::Un_Placement_Existe_Dans_Le_Tissu(CDbTissusObject* fabric, short* error)
{
    KIV_ASSERT(fabric != nullptr);
    *error = 0;
    // A difference in size is reported through *error here, whereas the width query raises it.
    // Ranks play no part in this search: one occupied layer is enough.
    if (fabric->Layers == nullptr || fabric->Layers->size() != size()) {
        *error = kErreurNombreDeLayers;
        return false;
    }
    for (short layer = 1; layer <= size(); ++layer) {
        if (Layer_Tissu_Valide(*fabric, layer).Longueur_Occupee > kLongueurNulle)
            return true;
    }
    return false;
}

short CDbLayerObjectTable::Tableau_Layers_Choisis_Non_Nuls(CDbTissusObject* fabric, bool stored, QVector<short>* layers)
{
    KIV_ASSERT(fabric != nullptr && layers != nullptr);
    short ecrits = 0;
    // Ranks run from 1 without gaps; the first rank no layer has ends the list.
    for (short rank = 1; rank <= size(); ++rank) {
        short const layer = Retourne_Index_Layer_Pour_Rang_Donne(rank, stored);
        if (layer == 0)
            break;
        if (Layer_Tissu_Valide(*fabric, layer).Longueur_Occupee > kLongueurNulle) {
            // Callers size the vector by the document's layers; a shorter one grows
            // rather than be written past its end.
            if (layers->size() <= ecrits)
                layers->resize(ecrits + 1);
            (*layers)[ecrits++] = layer;
        }
    }
    return ecrits;
}

bool Document_Est_En_Mode_Mono_Layer_En_Mode_Traitement(CDbLayerObjectTable& layers, short* layer)
{
    KIV_ASSERT(layer != nullptr);
    *layer = 0;
    // Ranks 0, 1 and 0 answer true with layer 2. A second ranked layer returns false while *layer
    // is still 0.
    short trouve = 0;
    for (int position = 0; position < layers.size(); ++position) {
        CDbLayerObject const* const object = layers.at(position);
        if (object == nullptr || object->Rang_Traitement == 0)
            continue;
        if (trouve != 0)
            return false;
        trouve = static_cast<short>(position + 1);
    }
    *layer = trouve;
    return trouve != 0;
}

} // namespace KivSystem
