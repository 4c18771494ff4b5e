#pragma once

// What the bridge's sources and the progress dialog share: the failure of a
// marker operation, the centre of a rectangle, and the words of a caught error.

#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/geo/Rect_Reel.h"

#include <QString>

#include <exception>

namespace n_Placeur {

// A marker operation that answered an error code.
inline void verifier(short erreur)
{
    if (erreur != 0)
        throw t_Exception_Oper_Invalide();
}

inline t_Point2D centreRectangle(Rect_Reel const& r)
{
    return t_Point2D((r.Gauche + r.Droite) / 2.0, (r.Haut + r.Bas) / 2.0);
}

// What the exception being handled says, for the log; only inside a handler.
inline QString raisonException()
{
    try {
        throw;
    } catch (std::exception const& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (t_Exception_KIV const&) {
        return QStringLiteral("a marker operation was refused");
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace n_Placeur
