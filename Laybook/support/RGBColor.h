#pragma once

// The classic colour record: three unsigned 16-bit channels.
struct RGBColor
{
    unsigned short red;
    unsigned short green;
    unsigned short blue;
};
