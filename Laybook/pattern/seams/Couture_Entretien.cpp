#include "Laybook/pattern/seams/Couture.h"

#include "KivCore/core/Exceptions.h"
