#include "Laybook/pattern/pleats/Pli.h"

#include "KivCore/core/Exceptions.h"
