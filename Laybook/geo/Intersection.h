#pragma once

// Where two segments or two lines meet. Two families answer differently and both are
// kept: the end-point family decides with cross products against an absolute
// tolerance of 1e-10; the slope family works with slopes and intercepts of segments.

#include <QVector>

class t_Point2D;
class t_Segment;

enum Type_Intersection : int {
    Intersection_Aucune = 0,
    Intersection_Point = 1,
    // On one line, overlapping along a stretch.
    Intersection_Confondus = 2,
    // On two distinct parallel lines; reported only in parameter mode.
    Intersection_Paralleles = 3
};

// test_only: exact comparisons, only the point is written. Otherwise (parameter mode)
// t and u are written too and the parameters get a tolerance of 1e-10.
// AssertionError for a null point, or a null t or u in parameter mode.
Type_Intersection Intersection_Segment_Aux(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c,
                                           t_Point2D const& d, bool test_only, t_Point2D* point, double* t,
                                           double* u);
// Segments on one line.
Type_Intersection Distingue_Confondu(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c,
                                     t_Point2D const& d, bool test_only, t_Point2D* point, double* t,
                                     double* u);
// The meeting point, or both ends of the shared stretch, with their parameters.
Type_Intersection Intersections_Segment(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c,
                                        t_Point2D const& d, t_Point2D* premier, t_Point2D* second,
                                        double* tA1, double* tA2, double* tB1, double* tB2);
Type_Intersection Intersection_Segment(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c,
                                       t_Point2D const& d, t_Point2D* point);

// 0 apart, 1 crossing (point written), 2 the same line.
int Intersecte_Droites(t_Segment const& s1, t_Segment const& s2, t_Point2D& point);
// 1 when the segments meet in exactly one point.
int Intersecte_En_Un_Point(t_Segment const& s1, t_Segment const& s2, t_Point2D& point);
// The meeting point, or the two ends of the common part; empty when apart.
QVector<t_Point2D> Intersection(t_Segment const& s1, t_Segment const& s2);
