#pragma once

// The part of a work section the user sees in the active document window. Programs
// without windows (the estimating program, tests) get the whole layer. The reader
// can be replaced, so tests choose the answer.

#include "Laybook/geo/Rect_Reel.h"

#include <functional>

namespace KivSystem {

typedef std::function<Rect_Reel(short section, double width)> t_Lecteur_Zone_Visible;

// Without an application object, main window or active window: x 0 to 5000, y 0 to
// the layer's width.
Rect_Reel Zone_Visible_Section(short section, double width);

// Installs the reader (an empty one restores the application's) and returns the
// previous one.
t_Lecteur_Zone_Visible setLecteurZoneVisible(t_Lecteur_Zone_Visible lecteur);

} // namespace KivSystem
