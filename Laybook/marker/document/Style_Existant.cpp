// Finding the existing style a new style description matches: the match is made on
// the drawing's current fabric, over the drawing's style table.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/StyleObject.h"

namespace KivSystem {

namespace {

// Not the layer's kErreurPasDeDessin (3001): the style search has always answered a
// missing drawing with 3000.
constexpr short kErreurRechercheSansDessin = 3000;

} // namespace

bool NS_Match_Style_Existant(CDbMarkerDrawing const* drawing, CDbStyleObject* candidate,
                             CDbNewStyleObject const& description, short* code)
{
    KIV_ASSERT(code != nullptr);
    *code = 0;
    if (drawing == nullptr) {
        *code = kErreurRechercheSansDessin;
        return false;
    }
    short const fabric = drawing->Get_Tissu_Courant();
    // The candidate first: a code it sets ends the search.
    if (candidate != nullptr) {
        if (candidate->NS_Match_Ce_Style(description, fabric, code))
            return true;
        if (*code != 0)
            return false;
    }
    CDbStyleObjectTable const* const styles = drawing->Get_Styles();
    if (styles == nullptr)
        return false;
    for (CDbStyleObject* style : *styles) {
        if (style == nullptr)
            continue;
        if (style->NS_Match_Ce_Style(description, fabric, code))
            return true;
        if (*code != 0)
            return false;
    }
    return false;
}

} // namespace KivSystem
