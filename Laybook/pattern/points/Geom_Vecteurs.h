#pragma once

// Plane geometry on point pairs: equality within a tolerance, collinearity and
// parallelism, betweenness, intersections of lines and segments, projections and
// distances, unit vectors and offsets, reflection, signed angles, the snap onto the
// nearest axis and the area along a run of contour points.
//
// Tests without a tolerance argument use the library tolerance 0.00001 on the raw
// quantity; every comparison is strict. Null pointers raise AssertionError.

class Rect_Reel;
class t_Point2D;
class t_Point_KIV;

// The library tolerance: every test on point pairs without a tolerance argument
// compares a raw quantity against it, strictly.
inline constexpr double k_Tolerance_Vecteurs = 0.00001;

bool Egal_Vecteur(t_Point2D const& a, t_Point2D const& b);
bool Egal_Vecteur_Delta(t_Point2D const* a, t_Point2D const* b, double tolerance);
bool Vecteur_A_L_Origine(t_Point2D* v);
bool Colineaire(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c);
// A zero-length pair counts as parallel.
bool Para_Ligne(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c, t_Point2D const* d);
// 0 when the cross product is zero within the tolerance, else its sign.
short Vectoriel_Positif(t_Point2D* u, t_Point2D* v);
bool Inclusivement_Entre(t_Point2D const* a, t_Point2D const* p, t_Point2D const* b);
bool Exclusivement_Entre(t_Point2D const* a, t_Point2D const* p, t_Point2D const* b);
// Quick rejection of two segments by their extents.
bool Inter_Possible(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c, t_Point2D const* d);

// No parallel test: callers test Para_Ligne first.
void Inter_Ligne(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c, t_Point2D const* d, t_Point2D* sortie);
bool Projete_Sur_Segment(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c, t_Point2D const* d,
                         t_Point2D* sortie);
// The output is written whenever the lines are not parallel.
bool Inter_Segments(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c, t_Point2D const* d,
                    t_Point2D* sortie);
// 0 no common point, 1 a crossing (p1), 2 a collinear overlap from p1 to p2.
short Inter_Segments_Meme_Colineaires(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c,
                                      t_Point2D const* d, t_Point2D* p1, t_Point2D* p2);
// The sides in the order left, top, right, bottom; a segment wholly inside gives false.
bool Est_Inter_Segment_Rect(t_Point2D* a, t_Point2D* b, Rect_Reel const* r);

void Projection(t_Point2D const* p, t_Point2D const* a, t_Point2D const* b, t_Point2D* sortie);
double Distance_Vecteur_A_Projection_Sur_Segment(t_Point2D const* p, t_Point2D const* a, t_Point2D const* b);
double Distance_Vecteur_Segment(t_Point2D const* p, t_Point2D const* a, t_Point2D const* b);
// b moves onto the horizontal, vertical or diagonal axis through a nearest to it.
void Projection_Sur_Axe_Le_Plus_Proche(t_Point2D const* a, t_Point2D* b);
void Symetrie_Selon_Axe(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b, t_Point2D* sortie);

// FatalError "Unexpected error." for a vector of module exactly 0.
void Unitaire(t_Point2D const& v, t_Point2D* sortie);
// From b towards a; (0, 0) for equal points.
void Directeur_Unitaire(t_Point2D const& a, t_Point2D const& b, t_Point2D* sortie);
void V_D_U(t_Point2D const* p, double d, t_Point2D const* a, t_Point2D const* b, t_Point2D* sortie);
// FatalError "Unexpected error." for a null argument.
void V_D_Dir(t_Point2D const* p, double d, t_Point2D const* direction, t_Point2D* sortie);
double Angle_Vect(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c, t_Point2D const* d);
// +infinity for an x difference below 0.00001.
double Pente(double x1, double y1, double x2, double y2);

// Along the next links from first up to and including last; last = first on a
// ring gives the ring's area. AssertionError when the walk cannot reach last.
double Calculer_Aire(t_Point_KIV const* premier, t_Point_KIV const* dernier);
