#pragma once

// A class the family's programs know by name. It holds nothing and takes no part in
// reading or writing marker files.

namespace KivSystem {

class CMarkerDirectImport
{
public:
    CMarkerDirectImport() = default;
    ~CMarkerDirectImport() = default;
};

} // namespace KivSystem
