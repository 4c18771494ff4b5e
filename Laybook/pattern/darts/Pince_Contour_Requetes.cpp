#include "Laybook/pattern/darts/Pince_Contour.h"

#include "KivCore/core/Exceptions.h"
