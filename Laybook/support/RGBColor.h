#pragma once

// The classic colour record of the pattern layer: 16 bits per channel, 0 to 65535.
// Kept a plain aggregate so that globals of this type are constant-initialised
// and records can be copied as a whole.
struct RGBColor
{
    unsigned short red;
    unsigned short green;
    unsigned short blue;
};
