#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <QDataStream>
#include <QString>

namespace KivSystem {

CMarkerDirectWriter::CMarkerDirectWriter(CDbMarkerDrawing* drawing) : Drawing(drawing)
{
}

CMarkerDirectWriter::~CMarkerDirectWriter() = default;

bool CMarkerDirectWriter::writeDiskFile(QString const&, short, QString const&)
{
    KIV_NOT_BUILT_YET();
}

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

bool CMarkerDirectWriter::writePieces(CDbPieceObject*, short, short, short, t_Table_Index*, short, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectWriter::writePieceComplement(t_Gradation*, CDbPieceObject*, short, short, short, t_Table_Index*,
                                               short, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectWriter::writeTissuLayers(CDbTissusObject*, short, t_Table_Index*, CDbLayerTissuObjectsTable*, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectWriter::writeVectTable(QDataStream&, bool, CDbVecteursObjectTable*, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectWriter::writeLiensTable(QDataStream&, CDbMarkerDrawing const*, CDbLiensObjectTable*, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectWriter::writeTextesTable(QDataStream&, t_NIntListe_Indicee<void*>*, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectWriter::writePosCutDownflag(QDataStream&, bool)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectWriter::writeLinkedBlockflag(QDataStream&, bool)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
