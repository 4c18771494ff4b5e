#include "Laybook/pattern/points/AllocVecteurs.h"

t_Point_KIV* t_AllocVecteurs::vecteurs_libres = nullptr;
