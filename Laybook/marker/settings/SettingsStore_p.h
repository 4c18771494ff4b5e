#pragma once

// The load of the marker-wide settings and the preferred marker options from the
// settings store, shared by the singleton's stage-1 load and its record unit.

namespace KivSystem {

class CDbMarkerShareGlobales;

// Assigns the stored settings to the target, or a freshly constructed object when
// the store holds none; then the marker options, and copies them to the current ones.
void Lire_Reglages_Dans(CDbMarkerShareGlobales& cible);

} // namespace KivSystem
