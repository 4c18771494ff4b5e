#pragma once

// The import of the old binary preference file into the marker-wide settings, the
// marker and general plot options and the settings store. It runs once, at the
// settings' load stage, and marks the store as imported.

class QIODevice;

namespace KivSystem {

class OldPreference
{
public:
    // Reads from the start of the device; reports nothing.
    static void read(QIODevice* device);
};

} // namespace KivSystem
