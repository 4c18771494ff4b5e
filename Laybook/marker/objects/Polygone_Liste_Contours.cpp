// A contour list's view on a placed polygon. The list sits beneath the polygon, so
// the view that needs the polygon's class is made on the polygon's floor.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/objects/Polygone.h"

namespace KivSystem {

void CDbContourObjectsTable::Inserer_Polygone_Liste(CDbPolygone* p)
{
    KIV_ASSERT(p != nullptr);
    CDbContourObject const& source = *p;
    KIV_ASSERT(source.Index_Transfo >= 0 && source.Index_Transfo < 4);
    auto* vue = new CDbContourObject;
    vue->Liste_Vect_Contour[0] = source.Liste_Vect_Contour[source.Index_Transfo];
    vue->Rect_Englobant = source.Get_Rectangle_Englobant();
    vue->Rect_Inter = source.Get_Rect_Inter_Contour();
    vue->Centre = source.Get_Centre();
    Mettre_Contour_dans_Liste(vue);
}

} // namespace KivSystem
