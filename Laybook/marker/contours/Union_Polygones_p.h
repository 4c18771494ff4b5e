#pragma once

// The step bound of the union's outline walk, lowered by tests to reach a walk that
// does not close: real contours close well within the walk's own bound.

namespace KivSystem {

// A positive cap holds the walk to at most that many output records when its own
// bound is higher; 0 or less leaves the walk's bound alone. Returns the previous cap.
long setPlafondParcoursUnion(long plafond);

} // namespace KivSystem
