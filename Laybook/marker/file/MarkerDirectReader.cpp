#include "Laybook/marker/file/MarkerDirectReader.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"

#include <QString>

namespace KivSystem {

CMarkerDirectReader::CMarkerDirectReader() = default;

CMarkerDirectReader::~CMarkerDirectReader()
{
    delete Drawing;
}

CDbMarkerDrawing* CMarkerDirectReader::readDiskFile(QString const&, QString const&)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readStyleTable()
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readTissusTable()
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readTissusObjectSwatchInfo(CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

CDbLineTableObject* CMarkerDirectReader::readTissusObjectSwatchLineTable(bool)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readSensTissu(short, CDbSensStylesDuTissuObject**, CDbStyleObjectTable*, short,
                                        CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readSensTissuCorrigee(short, CDbStyleObjectTable*, short, CDbTissusObject*,
                                                CDbSensStylesDuTissuObject**, bool*)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readTissuStylesLink(CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readLayersForTissu(CDbStyleObjectTable*, CDbTissusObject*, short, CDbLayerTissuObjectsTable*)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readPieceObject(CDbPieceObject*, short, short, short)
{
    KIV_NOT_BUILT_YET();
}

bool Est_Link_Sur_Lien_Couture(CDbTissusObject*, CDbLienDeuxPiecesObject*, bool)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
