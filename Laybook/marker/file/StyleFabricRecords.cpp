// The style and fabric records of the marker file.

#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"

namespace KivSystem {

bool CMarkerDirectWriter::writeStyles(t_Table_Index*, short)
{
    KIV_NOT_BUILT_YET();
}

bool CMarkerDirectWriter::writeTissus(t_Table_Index*, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectWriter::writeTissusObjectSwatchInfo(CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectWriter::writeLignesSwatchTable(CDbLineTableObject*)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectWriter::writeStylesTissuLink(CDbTissusObject*, short)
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

bool Est_Link_Sur_Lien_Couture(CDbTissusObject*, CDbLienDeuxPiecesObject*, bool)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
