// The fabric layer records of the marker file.

#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"

namespace KivSystem {

void CMarkerDirectWriter::writeTissuLayers(CDbTissusObject*, short, t_Table_Index*, CDbLayerTissuObjectsTable*, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readLayersForTissu(CDbStyleObjectTable*, CDbTissusObject*, short, CDbLayerTissuObjectsTable*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
