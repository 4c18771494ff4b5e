#include "Laybook/geo/FctTransfert.h"

t_FctTransfert::t_FctTransfert()
{
    Accumule[0][0] = 1.0;
    Accumule[1][1] = 1.0;
    Accumule[2][2] = 1.0;
}
