#include "Laybook/marker/text/TextMetrics.h"

#include "KivCore/core/Exceptions.h"

#include <QString>

namespace KivSystem {

double charWidth(QChar, QString const&, double)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
