#pragma once

#include <cstdint>

// State of the library's clipboard scrap, shared by the whole process and reset
// by LIB_Initialisation.
class t_Scrap_Globales
{
public:
    static std::int32_t s_taille;        // size of the scrap
    static std::int32_t s_pos_courante;  // current position in the scrap
};
