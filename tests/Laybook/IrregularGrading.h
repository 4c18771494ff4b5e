#pragma once

// A point given an irregular grading with the offsets and base size listed, through
// the library's own setter.

#include "Laybook/base/IndexTypes.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <vector>

namespace LaybookTest {

inline void makeIrregular(t_Point_KIV& p, std::vector<t_Point2D> const& values, short base = 1)
{
    Irregul_Gradation_Data g(short(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        g.Set_Gradation(t_0_Based(short(i)), values[i]);
    g.Index_Grandeur_Base = t_1_Based(base);
    Set_Gradation_Irregul(&p, &g);
}

} // namespace LaybookTest
