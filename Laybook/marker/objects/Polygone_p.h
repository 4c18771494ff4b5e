#pragma once

// What the sources of the placed polygon share (Polygone_*.cpp): its angle units,
// the marker's tolerance and the walk over its texts.

#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/text/TextObjectIter.h"

namespace KivSystem {

constexpr double k_Degres_En_Radians = 0.017453292519943295;
constexpr double k_45_Degres = 0.7853981633974483;

// The marker's own tolerance.
constexpr double k_Tol = 0.00006;

template <class F>
void pourTextes(CDbPolygone* p, F&& f)
{
    if (p->Textes == nullptr)
        return;
    CDbTextPolyTableIter textes(*p);
    f(&textes);
}

} // namespace KivSystem
