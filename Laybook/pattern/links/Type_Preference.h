#pragma once

// Which preference set decides the line types a drawing shows. Only the two kinds
// the pattern layer's drawing sinks report are named here; the marker layer gives
// the others their meaning.

#include <cstdint>

enum e_Type_Preference : std::int32_t {
    // The display and print preferences: what the screen shows.
    e_Preference_Affichage = 0,
    // The plot options of the marker.
    e_Preference_Trace = 2
};
