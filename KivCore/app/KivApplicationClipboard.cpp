/*
 * Provides one clipboard object for the whole process, created on first use.
 */
#include "KivCore/app/KivApplication.h"

#include "KivCore/core/KivColor.h"

namespace KivSystem {

KivClipboard* KivApplication::clipboard() const
{
    static KivClipboard clipboard;
    return &clipboard;
}

} // namespace KivSystem
