#pragma once

// The step arithmetic of the rulers, open to the tests.

namespace KivSystem {
namespace RulerDetail {

// start and smallestStep in the display unit. Returns the major step; first is
// the first tick, code the subdivision (2: halves marked, 5: fifths marked).
// upper: the first tick lies above start rather than at or below it.
double calculStep(double start, double smallestStep, double& first, int& code, bool upper);

// Decimals of the labels of a step.
int labelDecimals(double step);

} // namespace RulerDetail
} // namespace KivSystem
