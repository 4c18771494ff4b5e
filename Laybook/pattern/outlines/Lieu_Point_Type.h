#pragma once

// The kind of place of a vector in stored references. Outlines and groups both name
// vectors by place; the lookups by place are in Laybook/pattern/groups/Lieu_Point.h.

#include <cstdint>

enum e_Lieu_Point : std::int32_t {
    e_Lieu_Aucun = 0,
    // A free point of the group.
    e_Lieu_Groupe = 1,
    // A contour vector of an outline.
    e_Lieu_Contour = 2,
    // An internal point of an outline.
    e_Lieu_Interne = 3
};
