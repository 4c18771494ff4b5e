#include "Laybook/marker/settings/OldPreference.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void OldPreference::read(QIODevice*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
