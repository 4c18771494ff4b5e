#pragma once

// What the pleat sources share about a pleat side's vector positions.

namespace Plis {

// The punch positions of a side.
inline constexpr short k_Positions_Poincons[] = {3, 4, 5};

} // namespace Plis
