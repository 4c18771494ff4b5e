#pragma once

// The picture of a saved marker: the plot job the plotter job generator writes for
// it, its pen lines turned into a plain SVG drawing any viewer opens, and a PNG of
// the same lines beside it.

#include <QString>

namespace KivSystem {
class CDbMarkerDrawing;
}

namespace n_Banc {

struct t_ImageMarker
{
    QString svg;
    QString png;
};

// Writes "<base>.svg" and "<base>.png" for the drawing's first plot document.
// Throws t_ErreurLecture when the generator makes no document or a file cannot be
// written; the generator's own errors pass.
t_ImageMarker DessinerMarker(KivSystem::CDbMarkerDrawing* dessin, QString const& base);

} // namespace n_Banc
