#include "Laybook/marker/styles/MarkSensVetement.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"

#include <QDataStream>

namespace KivSystem {

CDbSensGrandeurObject::~CDbSensGrandeurObject()
{
    qDeleteAll(Layers);
}

CDbSensStyleObject::~CDbSensStyleObject()
{
    qDeleteAll(Grandeurs);
}

CDbSensStylesDuTissuObject::~CDbSensStylesDuTissuObject()
{
    qDeleteAll(Styles);
}

short CDbSensGrandeurObject::Ajoute_Sur_Liste_Sens_Grandeur_Par_Layer()
{
    KIV_NOT_BUILT_YET();
}

CDbSensStylesDuTissuObject* CDbSensStylesDuTissuObject::CreateSensTissuWithVersion(short, CDbStyleObjectTable*, short,
                                                                                   CDbTissusObject*, e_Version)
{
    KIV_NOT_BUILT_YET();
}

bool CDbSensStylesDuTissuObject::Comparer_Sens_Tissus_Deux_Versions(CDbSensStylesDuTissuObject const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbSensStylesDuTissuObject::writeSensTissu(QDataStream&)
{
    KIV_NOT_BUILT_YET();
}

void Detruire_Sens_Du_Style_Hdl(CDbSensStyleObject**)
{
    KIV_NOT_BUILT_YET();
}

void Lecture_Sens_Tissu(QDataStream&, short, CDbSensStylesDuTissuObject**, CDbStyleObjectTable*, short,
                        CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

void Lecture_Sens_Tissu_Corrigee(QDataStream&, short, short, CDbStyleObjectTable*, short, CDbTissusObject*,
                                 CDbSensStylesDuTissuObject**, bool*)
{
    KIV_NOT_BUILT_YET();
}

short Avoir_Sens_Piece(CDbTissusObject*, t_1_Based, CDbPieceObject*, t_1_Based const&, short, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
