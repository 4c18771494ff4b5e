#include "Laybook/editing/Fusion_Groupes.h"

namespace KivSystem {

} // namespace KivSystem
