#include "Laybook/pattern/outlines/Iter_Obj_Referant_A_Pts_Internes.h"

#include "Laybook/pattern/iterators/Iter_KIVSt.h"

t_Iter_Obj_Referant_A_Pts_Internes::~t_Iter_Obj_Referant_A_Pts_Internes()
{
    delete Iter_Coutures;
    delete Iter_Pinces;
    delete Iter_Shirrings;
    delete Iter_Plis;
}
