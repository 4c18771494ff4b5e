/*
 * Finds the largest Largeur among a fabric's layers, skipping empty slots; with no layer to
 * measure the result is 0.0.
 */
#include "Laybook/marker/fabrics/TissusObject.h"

#include "Laybook/marker/fabrics/LayerTissuObject.h"

#include <algorithm>

namespace KivSystem {

double CDbTissusObject::Get_Max_Largeur_Layer_Tissu()
{
    double largeur = 0.0;
    bool premier = true;
    if (Layers == nullptr)
        return largeur;
    for (CDbLayerTissuObject const* layer : *Layers) {
        if (layer == nullptr)
            continue;
        // The first layer found seeds the maximum, so the initial 0.0 is never compared.
        largeur = premier ? layer->Largeur : std::max(largeur, layer->Largeur);
        premier = false;
    }
    return largeur;
}

} // namespace KivSystem
