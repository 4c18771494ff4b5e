#include "Laybook/geo/Polyg_Section.h"

namespace KivSystem {

char const* const errPolygSectionString = "Coordinate error!";

} // namespace KivSystem
