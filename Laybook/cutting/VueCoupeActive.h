#pragma once

// Whether the drawing of the application's active document shows the optimised cut
// view: the corner rule of cut start points depends on it, whatever document the
// polygon belongs to. Headless programs have no active document. The reader can be
// replaced, so tests and programs without documents set the answer themselves.

#include <functional>

namespace KivSystem {

enum e_Vue_Coupe_Active { e_Aucun_Document_Actif = 0, e_Vue_Coupe_Normale = 1, e_Vue_Coupe_Optimisee = 2 };

typedef std::function<e_Vue_Coupe_Active()> t_Lecteur_Vue_Coupe;

// No application object, main window, active window, document or drawing: no
// active document.
e_Vue_Coupe_Active Vue_Coupe_Active();

// Installs the reader (an empty one restores the application's) and returns the
// previous one.
t_Lecteur_Vue_Coupe setLecteurVueCoupe(t_Lecteur_Vue_Coupe lecteur);

} // namespace KivSystem
