#include "Laybook/marker/file/MarkerDirectServices.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/styles/MarkSensVetement.h"

#include <QDataStream>
#include <QStringList>

namespace KivSystem {

t_Gradation* CDbMarkerDirectServices::GenerateNidGradation(CDbStyleObject* style, short fabric, short* err)
{
    return Generer_Nid_Gradation_KIV(style, fabric, err);
}

CDbLayerTissuObjectsTable* CDbMarkerDirectServices::Nouvelle_Liste_De_N_Layers_Tissu(short n, short* err)
{
    *err = 0;
    if (n < 0) {
        *err = 3002;
        return nullptr;
    }
    CDbLayerTissuObjectsTable* table = new CDbLayerTissuObjectsTable(n);
    for (short layer = 0; layer < n; ++layer)
        (*table)[layer] = Nouveau_Layer_Tissu();
    return table;
}

void CDbMarkerDirectServices::readStyleObject(CDbStyleObject**, QDataStream&, short, short, short)
{
    KIV_NOT_BUILT_YET();
}

t_Gradation* CDbMarkerDirectServices::readNidGradation(QDataStream&, short, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDirectServices::readSpecStyle(CDbStyleObject*, QDataStream&, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDirectServices::AdjustListesBreakDownOldVersion(CDbTissusObjectTable, CDbStyleObjectTable*, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbPieceObject* CDbMarkerDirectServices::CreateNewPieceObject(short, short, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbMarkerDirectServices::Tissu_Implique_par_Style(CDbTissusObject* fabric, short style)
{
    KIV_ASSERT(fabric != nullptr);
    return fabric->Tissu_Implique_par_Style(style);
}

CDbSensStyleObject* CDbMarkerDirectServices::Nouveau_Sens_Du_Style(short layerCount, CDbStyleObject* style,
                                                                   short styleNumber, short fabricNumber,
                                                                   CDbTissusObject* fabric)
{
    return KivSystem::Nouveau_Sens_Du_Style(layerCount, style, styleNumber, fabricNumber, fabric);
}

CDbSensStyleObject* CDbMarkerDirectServices::Nouveau_Sens_Du_Style_Vieilles_Versions(
    short layerCount, CDbStyleObject* style, short styleNumber, short fabricNumber, CDbTissusObject* fabric)
{
    return KivSystem::Nouveau_Sens_Du_Style_Vieilles_Versions(layerCount, style, styleNumber, fabricNumber, fabric);
}

void Fixe_Valeurs_Nid(t_Gradation*, QStringList, t_1_Based, short, short)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
