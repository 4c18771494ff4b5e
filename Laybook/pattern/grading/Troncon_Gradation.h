#pragma once

// The points a change of grading along a stretch of an outline's contour reaches.

#include <vector>

class Gabarit_Objet;
class t_Point_KIV;

// From the first point's neighbour up to the last point, in the direction given (true:
// following points); an inner point of a curve stands for the curve's control point,
// once per curve. The walk is made in full first: FatalError "Unexpected error." when
// it does not meet the last point's neighbour within the contour's count.
std::vector<t_Point_KIV*> Points_Du_Troncon(Gabarit_Objet* gabarit, t_Point_KIV const* premier,
                                            t_Point_KIV const* dernier, bool sens);
