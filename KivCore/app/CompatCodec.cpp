/*
 * Passes the request to the application object, whose compat state picks the codec.
 */
#include "KivCore/app/CompatCodec.h"

#include "KivCore/app/KivApplication.h"

namespace KivSystem {

QTextCodec* codecForCompat()
{
    return KivApplication::instance()->codecForCompat();
}

} // namespace KivSystem
