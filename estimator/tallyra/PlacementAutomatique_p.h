#pragma once

// What the bridge's sources and the progress dialog share: the failure of a
// marker operation, the centre of a rectangle, the words of a caught error, a number
// as a line prints it, and why a path is no file to read.

#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/geo/Rect_Reel.h"

#include <QLocale>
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

// Every digit, never an exponent: 1000001 is not "1e+06".
inline QString enClair(double valeur)
{
    return QString::number(valeur, 'f', QLocale::FloatingPointShortest);
}

// Why the path, its links followed, is no regular file to read: "no such file", "it is
// a link loop", "it is a folder, not a regular file", "it is a FIFO, not a regular file"
// and the like; empty for a regular file.
QString raisonPasFichierRegulier(QString const& chemin);

} // namespace n_Placeur
