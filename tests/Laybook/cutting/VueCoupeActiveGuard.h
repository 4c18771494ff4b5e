#pragma once

// The answer of the active document's drawing, fixed for the life of the object.

#include "Laybook/cutting/VueCoupeActive.h"

namespace CuttingTest {

class VueActive
{
public:
    explicit VueActive(KivSystem::e_Vue_Coupe_Active vue)
        : Precedent(KivSystem::setLecteurVueCoupe([vue] { return vue; }))
    {
    }
    VueActive(VueActive const&) = delete;
    VueActive& operator=(VueActive const&) = delete;
    ~VueActive() { KivSystem::setLecteurVueCoupe(Precedent); }

private:
    KivSystem::t_Lecteur_Vue_Coupe Precedent;
};

} // namespace CuttingTest
