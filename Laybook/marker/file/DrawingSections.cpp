// The marker content's run of tagged sections in the marker file.

#include "Laybook/marker/document/MarkerDrawing.h"

#include "KivCore/core/Exceptions.h"

#include <QDataStream>

namespace KivSystem {

void CDbMarkerDrawing::WriteSections(QDataStream&, short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::ReadSections(QDataStream&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
