#pragma once

// The two sides of a mirror axis and their opposition.

#include <cstdint>

// 0: no side (on the axis, or undecided).
enum e_Cote_Miroir : std::int32_t {
    e_Cote_Miroir_Aucun = 0,
    e_Cote_Miroir_Un = 1,
    e_Cote_Miroir_Deux = 2
};

class t_Miro_Base
{
public:
    // AssertionError for a side other than 1 or 2.
    static e_Cote_Miroir Cote_Oppose_A(e_Cote_Miroir cote);
    // False when either is 0.
    static bool Sont_Cotes_Opposes(e_Cote_Miroir a, e_Cote_Miroir b);
};
