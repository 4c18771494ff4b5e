// How a marker piece and its complement are written to and read from the marker
// file; kept apart from the file's layout in MarkerDirectWriter.cpp and
// MarkerDirectReader.cpp.

#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"

namespace KivSystem {

bool CMarkerDirectWriter::writePieces(CDbPieceObject*, short, short, short, t_Table_Index*, short, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectWriter::writePieceComplement(t_Gradation*, CDbPieceObject*, short, short, short, t_Table_Index*,
                                               short, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readPieceObject(CDbPieceObject*, short, short, short)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
