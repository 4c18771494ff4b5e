#pragma once

// The import of the old binary preference file into the marker-wide settings, the
// marker and general plot options and the settings store. It runs once, at the
// settings' load stage, and marks the store as imported.

#include <QtGlobal>

class QIODevice;

namespace KivSystem {

class OldPreference
{
public:
    // The most the file may hold. Its fixed entries take a few kilobytes; its lists of
    // notches and texts, the only ones that grow, held some dozens of short names in
    // the old program, a thousand names of 255 characters each would be 300 KB. A text
    // length in a damaged file may claim up to 2 GB, which a larger file could supply.
    static constexpr qint64 kByteLimit = qint64(16) * 1024 * 1024;

    // Reads from the start of the device; reports nothing. A device larger than
    // kByteLimit is not read at all (one line of the log says so).
    static void read(QIODevice* device);
};

} // namespace KivSystem
