#include "Laybook/marker/text/TextRecords.h"

#include "KivCore/core/Exceptions.h"

#include <QDataStream>

namespace KivSystem {

void readTextList(QDataStream&, short, t_NIntListe_Indicee<void*>*)
{
    KIV_NOT_BUILT_YET();
}

void readAndCreateTextList(QDataStream&, short, t_NIntListe_Indicee<void*>**)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
