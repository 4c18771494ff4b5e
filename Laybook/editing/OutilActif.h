#pragma once

// The id of the active tool of the application's tool manager: the click pick works
// in block-editing mode while it is "editblock". Headless programs and tests have no
// tool manager (asking the application for it throws); the reader can be replaced, so
// they set the answer themselves.

#include <functional>
#include <string>

namespace KivSystem {

typedef std::function<std::string()> t_Lecteur_Outil_Actif;

// Empty without an application object, a tool manager or an active tool; never throws.
std::string Outil_Actif();

// Installs the reader (an empty one restores the application's) and returns the
// previous one.
t_Lecteur_Outil_Actif setLecteurOutilActif(t_Lecteur_Outil_Actif lecteur);

} // namespace KivSystem
