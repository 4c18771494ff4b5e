#include "KivCore/app/KivApplication.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void KivApplication::onSelectLanguage()
{
    KIV_NOT_BUILT_YET();
}

QTextCodec* KivApplication::codecForCompat()
{
    KIV_NOT_BUILT_YET();
}

RelayBaton KivApplication::beginCompatSession()
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
