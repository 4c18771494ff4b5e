/*
 * Defines the process-wide scrap size and position, both starting at zero.
 */
#include "Laybook/support/ScrapGlobales.h"

std::int32_t t_Scrap_Globales::s_taille = 0;
std::int32_t t_Scrap_Globales::s_pos_courante = 0;
