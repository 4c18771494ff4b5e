// The list writers that several records of the marker file share.

#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <QDataStream>

namespace KivSystem {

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
