#pragma once

namespace KivSystem {

// The cursors of the document view.
class KivCursor
{
public:
    // Cursors drawn for a dark document background.
    static void setInverted(bool inverted);
    static bool getInverted();
};

} // namespace KivSystem
