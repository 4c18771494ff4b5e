#pragma once

// Which preference set decides the line types a drawing shows.

#include <cstdint>

enum e_Type_Preference : std::int32_t {
    // The display and print preferences: what the screen shows.
    e_Preference_Affichage = 0,
    // The plot options of the marker, plain lines only.
    e_Preference_Trace_Plein = 1,
    // The plot options of the marker.
    e_Preference_Trace = 2
};
