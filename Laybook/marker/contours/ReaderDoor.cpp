#include "Laybook/marker/contours/ReaderDoor.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/Union_Polygones.h"

#include <exception>

namespace KivSystem {

char const* ReadingOutOfMemory::what() const noexcept
{
    return "Cannot read the file: the memory ran out while reading it.";
}

void readingOutOfMemory()
{
    try {
        throw;
    } catch (ReadingOutOfMemory const&) {
        throw;
    } catch (std::bad_alloc const&) {
        throw ReadingOutOfMemory();
    }
}

ReadingRefusal readingRefusal()
{
    ReadingRefusal refusal;
    try {
        throw;
    } catch (FatalError const& e) {
        refusal.reason = QString::fromUtf8(e.what());
        refusal.fatal = true;
    } catch (std::exception const& e) {
        // NonFatalError and its kinds (assertion, format, arithmetic, input/output), and
        // the standard ones: out of range, numeric casts (the door keeps allocation apart).
        refusal.reason = QString::fromUtf8(e.what());
    } catch (t_Exception_KIV const&) {
    } catch (ExcPoint2D const&) {
    } catch (CDbUnionPolygonesException const&) {
    }
    return refusal;
}

} // namespace KivSystem
