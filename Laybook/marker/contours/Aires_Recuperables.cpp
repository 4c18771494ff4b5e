#include "Laybook/marker/contours/Aires_Recuperables.h"

namespace KivSystem {

} // namespace KivSystem
