#include "Laybook/marker/objects/PolygoneTable.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/objects/Polygone.h"

#include <QCoreApplication>

namespace KivSystem {

void CDbPolygoneTable::Detruire_Liste_De_Polygones(CDbPolygoneTable** list)
{
    KIV_ASSERT(list != nullptr);
    CDbPolygoneTable* liste = *list;
    if (liste == nullptr)
        return;
    for (CDbPolygone*& polygone : *liste) {
        delete polygone;
        polygone = nullptr;
    }
    delete liste;
    *list = nullptr;
}

CDbPolygoneTable* Nouvelle_Liste_De_N_Polygones(short n)
{
    if (n < 0)
        KIV_FAIL("Unexpected error.");
    return new CDbPolygoneTable(n);
}

void Detruire_Le_Handle_Liste_De_Polygones(CDbPolygoneTable** list)
{
    if (list == nullptr)
        return;
    delete *list;
    *list = nullptr;
}

void CDbPolygoneTable::Retirer_Poly_De_Liste_De_Polys(CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygoneTable::Liberer_Bundles_Polys_Non_Descendus(CDbTissusObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Poly_Est_Dans_Liste_Polys(CDbPolygone*, CDbPolygoneTable*)
{
    KIV_NOT_BUILT_YET();
}

bool Intersect_Poly_Avec_Liste_Polygones(CDbPolygone*, CDbPolygoneTable*, short*, CDbPolygone**)
{
    KIV_NOT_BUILT_YET();
}

Rect_Reel Rect_Englobant_Liste_Polys(CDbPolygoneTable*)
{
    KIV_NOT_BUILT_YET();
}

void ShellSort_Cutter_Selon_Parametre(CDbPolygoneTable*, Mode_Triage_Enum)
{
    KIV_NOT_BUILT_YET();
}

CDbPolygoneTable* Nouvelle_Liste_De_Polygones_De_GrPolys_Places(CDbGrPolysObject*, long, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbPolygoneTable* Nouvelle_Liste_De_Polygones_De_GrPolys_Places_Indexes(CDbTissusObject*, CDbGrPolysObject*, long, bool,
                                                                        short*)
{
    KIV_NOT_BUILT_YET();
}

CDbPolygoneTable* Nouvelle_Liste_De_N_Polygones_Groupes_Cut_View(CDbGrPolysObject*, long, short*)
{
    KIV_NOT_BUILT_YET();
}

void Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places_Liste(CDbPolygoneTable*, CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void treatGrPolysFusionReferencePiece(CDbMarkerDrawing const*, CDbTissusObject*, CDbPolygone*, short, short,
                                      CDbPolygoneTable**, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
