#include "Laybook/marker/document/MarkerDrawing.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/MarkerSelection.h"

#include <utility>

namespace KivSystem {

bool CDbMarkerDrawing::Modele_Echangeable() const
{
    return Pattern_Refresh == nullptr && Link_Doc == nullptr && Vue_Outils == nullptr && !Mode_Cut_View;
}

void CDbMarkerDrawing::Echanger_Modele(CDbMarkerDrawing& other)
{
    KIV_ASSERT(&other != this && Modele_Echangeable() && other.Modele_Echangeable());
    // A selection names objects, a fabric and the content: none of them may outlive
    // the model that leaves, nor be read against the model that comes.
    Vider_Selections_Du_Dessin(this);
    Vider_Selections_Du_Dessin(&other);
    std::swap(Styles, other.Styles);
    Tissus.swap(other.Tissus);
    Layers.swap(other.Layers);
    // The print table shares the layers: it leaves with them.
    Layers_Impression.swap(other.Layers_Impression);
    std::swap(Display_Grandeurs, other.Display_Grandeurs);
    std::swap(Tissu_Courant, other.Tissu_Courant);
    std::swap(Links, other.Links);
    Sections.swap(other.Sections);
    // A size position of the display table that left.
    Marqueur_Grandeur = 0;
    other.Marqueur_Grandeur = 0;
}

} // namespace KivSystem
