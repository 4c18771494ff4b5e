#pragma once

// A look at the point pool, which LeakSanitizer cannot see into: a point never
// destroyed keeps its slot, and the slot stays off the free list.

#include "Laybook/pattern/points/AllocVecteurs.h"

#include <set>
#include <vector>

namespace LaybookTest {

// The next slots of the point pool, the pool left as it was. An operation takes its
// slots from the front and gives them back to the front, so a slot of this set that
// is missing afterwards is a point that is still alive. With more slots than the
// operation ever held at once, the whole set comes back when it freed everything.
inline std::set<t_Point_KIV*> poolSlotsAhead(int count = 300)
{
    std::vector<t_Point_KIV*> cases;
    for (int i = 0; i < count; ++i)
        cases.push_back(t_AllocVecteurs::Alloue_Vecteur_Objet());
    for (auto it = cases.rbegin(); it != cases.rend(); ++it)
        t_AllocVecteurs::Libere_Vecteur_Objet(*it);
    return std::set<t_Point_KIV*>(cases.begin(), cases.end());
}

} // namespace LaybookTest
