#pragma once

// What several group sources share about the points they create.

namespace Groupes {

// The vector type a plain point takes when a group source creates or resets it.
inline constexpr short k_Type_On = 1;

} // namespace Groupes
