// The move of a drag, cut back so that what is dragged stays within its work section.

#include "KivCore/core/Exceptions.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

namespace KivSystem {

namespace DbCommun {

namespace {

// How far a dragged object may go past the low edges and above the section's top.
constexpr double Marge_Drag = kSystemInchCm;
constexpr double X_Max_Drag = 5000.0;
// Vertical jitter of the pointer is not worth a limit.
constexpr double Tolerance_Verticale = 0.00006;

double Haut_Section(short section, double width)
{
    if (section == 1)
        return width + Marge_Drag;
    if (section == 2)
        return 2.0 * width + Marge_Drag;
    return 0.0;
}

} // namespace

void Retourner_Vect_Trans_Drag(CDbMarkerDrawing*, short section, Rect_Reel rect, double width, bool horizontalOnly,
                               bool, CDbMarkPointObject current, CDbMarkPointObject start, short* code,
                               CDbMarkPointObject* vector, CDbMarkPointObject* end)
{
    KIV_ASSERT(code != nullptr && vector != nullptr && end != nullptr);
    *vector = CDbMarkerShareGlobales::instance()->getOriginePoint();
    *end = current;
    *code = 0;
    vector->x = current.x - start.x;
    vector->y = horizontalOnly ? 0.0 : current.y - start.y;

    if (vector->x < 0.0 && rect.Gauche + vector->x < -Marge_Drag) {
        vector->x = -Marge_Drag - rect.Gauche;
        end->x = start.x + vector->x;
    } else if (vector->x > 0.0 && rect.Droite + vector->x > X_Max_Drag) {
        vector->x = X_Max_Drag - rect.Droite;
        end->x = start.x + vector->x;
    }

    if (vector->y < -Tolerance_Verticale && rect.Bas + vector->y < -Marge_Drag) {
        vector->y = -Marge_Drag - rect.Bas;
        end->y = start.y + vector->y;
    } else if (vector->y > Tolerance_Verticale) {
        double const top = Haut_Section(section, width);
        if (rect.Haut + vector->y > top) {
            vector->y = top - rect.Haut;
            end->y = start.y + vector->y;
        }
    }
}

} // namespace DbCommun

} // namespace KivSystem
