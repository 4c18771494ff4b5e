#pragma once

// What the bridge's sources and the progress dialog share: the failure of a
// marker operation, the centre of a rectangle, and why a path is no file to read.

#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/geo/Rect_Reel.h"

#include <QString>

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

// Why the path, its links followed, is no regular file to read: "no such file", "it is
// a link loop", "it is a folder, not a regular file", "it is a FIFO, not a regular file"
// and the like; empty for a regular file.
QString raisonPasFichierRegulier(QString const& chemin);

} // namespace n_Placeur
