#pragma once

// Geometry of single contour points and of contour point lists: tolerance tests,
// vectors, lines and segments, transforms of points, lists and rectangles, measures,
// searches and intersection tests.
//
// Coordinates in the marker's length unit, x to the right and y up, so a valid
// outline runs counter-clockwise and has a positive signed area. A closed contour
// repeats its first point as its last; edge walks never wrap. Turning or mirroring a
// list also turns the notch direction of its oriented notches and the shape matrix of
// its punches; moving and scaling leave them alone.
//
// A fine rotation matrix holds six reals m0 ... m5: x' = m0 x + m1 y + m2,
// y' = m3 x + m4 y + m5.

#include "Laybook/marker/contours/VecteursObjectTable.h"

#include "Laybook/geo/Point2D.h"

class Rect_Reel;

namespace KivSystem {

class CDbContourObject;

// The four extreme points of a contour.
struct Point_Extrema
{
    t_Point2D Max_Y;
    t_Point2D Min_Y;
    t_Point2D Max_X;
    t_Point2D Min_X;
};

// Tolerance tests and vectors. The "Auto" forms compare within 0.02.
bool Presque_Egal_Zero_Auto(double v);
bool sont_presque_egaux_Auto(double a, double b);
double Determinant(t_Point2D const& u, t_Point2D const& v);
// Vectors of length 1e-10 or less come back unchanged.
t_Point2D Calculer_Unitaire(t_Point2D const& v);
CDbMarkPointObject Unitaire(CDbMarkPointObject const& p);
CDbMarkPointObject Add_Vect(CDbMarkPointObject const& p, t_Point2D const& v);
// Radians from the direction a to b to the direction c to d.
double Angle_Vect_Mk(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c, t_Point2D const& d);

// The normal of a to b turned clockwise, in a copy of b; err 3012 for a null one.
CDbMarkPointObject Normale_Segment(CDbMarkPointObject const& a, CDbMarkPointObject const& b, short* err);

// Lines and segments.
void Equation_Droite(t_Point2D* p1, t_Point2D* p2, double* slope, double* intercept);
void Pt_Rencontre_2_Segments(t_Point2D* a, t_Point2D* b, t_Point2D* c, t_Point2D* d, t_Point2D* i, bool* parallel);
bool Segment_Valide(t_Point2D const& a, t_Point2D const& b, Rect_Reel const& r);
// A touching end counts; collinear segments do not meet.
bool Est_Inter(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c, t_Point2D const& d);
// The crossing of lines ab and cd: out becomes a copy of c moved along cd onto ab.
// Parallel lines leave it at c.
void Inter_Ligne(CDbMarkPointObject const& a, CDbMarkPointObject const& b, CDbMarkPointObject const& c,
                 CDbMarkPointObject const& d, CDbMarkPointObject* out);
// The same crossing; only out's position changes.
void Inter_Ligne_KIV(CDbMarkPointObject const& a, CDbMarkPointObject const& b, CDbMarkPointObject const& c,
                     CDbMarkPointObject const& d, CDbMarkPointObject* out);
// q on segment pr, strictly between its ends (within 0.00006).
bool Exclusivement_Entre_KIV(t_Point2D const& p, t_Point2D const& q, t_Point2D const& r);
// Signed horizontal (vertical) offset from p to segment ab along p's row (column);
// for a segment along that row, the nearer end.
double Distance_Point_Segment_x(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b);
double Distance_Point_Segment_y(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b);

// Transforms of one point about a centre.
void Rotation_Centre_90(t_Point2D* p, t_Point2D const& c);
void Rotation_Centre_Moins_90(t_Point2D* p, t_Point2D const& c);
void Rotation_Centre_180(t_Point2D* p, t_Point2D const& c);
// Counter-clockwise by the angle (radians) about c.
void Eval_Mat_Rot_Fine(double* m, t_Point2D const& c, double angle);
void Rotation_Fine_Vect(CDbMarkPointObject* p, double* m);
void Scale_Vecteur(CDbMarkPointObject const& c, float fx, float fy, CDbMarkPointObject* p);

// Transforms of whole lists.
void Rot_Liste_Vect_90(CDbVecteursObjectTable* list, t_Point2D const& c);
void Rot_Liste_Vect_Moins_90(CDbVecteursObjectTable* list, t_Point2D const& c);
void Rot_Liste_Vect_180(CDbVecteursObjectTable* list, t_Point2D const& c);
void Scale_X_Y_Liste_Vecteurs(CDbVecteursObjectTable* list, CDbMarkPointObject const& c, float fx, float fy);

// Rectangles.
void Rotation_Rect_90(Rect_Reel* r, t_Point2D const& c);
void Sym_Rect(double* lo, double* hi, double v);
Rect_Reel Add_Vect_Rect(t_Point2D const& v, Rect_Reel const& r);
// The move that aligns r2 on r1, for the second part of a cut-down piece.
CDbMarkPointObject Retourne_Translation_Position_Cut_Down(Rect_Reel r1, Rect_Reel r2, short hmode, double dx,
                                                          short vmode, double dy);
void Creer_Liste_Vect_Du_Rect(Rect_Reel const& r, CDbVecteursObjectTable** out);
void Creer_Liste_Vect_Du_Rect_Cut_Corner(short corner, Rect_Reel r, short* err, CDbVecteursObjectTable** out);
// The extremes grown by 0.00006, and the centre: the middle of the extremes or,
// with label, where a piece's label goes.
void Calcul_Rect_Englobant(Rect_Reel* r, CDbMarkPointObject* centre, bool label, t_Acces_Liste_Vecteurs const& list);

// Measures and searches.
double Aire_Liste_Vect(t_Acces_Liste_Vecteurs const& list);
void Perimetre_Liste_Vecteurs(t_Acces_Liste_Vecteurs const& list, double* curved, double* straight);
void Coord_Extreme_Liste_Vect(t_Acces_Liste_Vecteurs const& list, Point_Extrema* out);
void Points_Extremes_Liste_Vect(t_Acces_Liste_Vecteurs const& list, CDbMarkPointObject* p_maxx,
                                CDbMarkPointObject* p_minx, CDbMarkPointObject* p_maxy, CDbMarkPointObject* p_miny);
// 1-based; the last point reaching an extreme wins.
void Index_Points_Extremes_Liste_Vect(t_Acces_Liste_Vecteurs const& list, short* i_maxx, short* i_minx,
                                      short* i_maxy, short* i_miny);
// An on-edge margin of 0.00006.
bool Est_Dans_Liste_Vect(t_Point2D const& p, t_Acces_Liste_Vecteurs const& list);
// 0-based; -1 when absent.
short Obtenir_Index_Vecteur_Dans_Liste(CDbMarkPointObject const& p, t_Acces_Liste_Vecteurs const& list,
                                       bool from_end);
// FatalError "Unexpected error." when absent.
short Indice_Pt_Dans_Liste(CDbMarkPointObject* p, t_Acces_Liste_Vecteurs const& list, bool from_end);
// The list holds no real geometry: its first points all lie at the origin.
bool Liste_Contient_Des_Points_Origines(t_Acces_Liste_Vecteurs const& list);
double Calculer_Distance_Minimale(t_Point2D const& p, t_Acces_Liste_Vecteurs const& list);
// Distances from a point of one contour to the edges of another along a direction.
double Distance_Pt_A_LVect(CDbContourObject* pointContour, CDbContourObject* edgeContour, short pointNumber,
                           t_Point2D const& p, t_Point2D const& pEnd, double distance, t_Point2D const& direction,
                           double tolerance, CDbContourObject** vertexContour, CDbContourObject** segmentContour,
                           short* vertexIndex, short* segmentIndex);
// Signed distance along an axis, bounded by start; 0 within 0.00006.
double Distance_Pt_A_LVect_Ortho(t_Point2D const& p, t_Acces_Liste_Vecteurs const& list, double start, short dir);

// Intersections and holes.
// The outlines meet: an edge of one touches or crosses an edge of the other (a touching
// end counts, collinear edges do not), or, when one rectangle holds the other (the
// first's when each holds the other within the tolerance), the first point of the held
// outline lies in the other within 0.00006. Nothing when the rectangles share nothing.
bool Liste_Vect_Intersection(t_Acces_Liste_Vecteurs const& l1, t_Acces_Liste_Vecteurs const& l2,
                             Rect_Reel const& r1, Rect_Reel const& r2);
// The interiors of the closed outlines share area, what the overlap marks count:
// their edges cross, one outline's boundary passes inside the other, or the two
// boundaries run along each other with both interiors on the same side. Boundaries
// within the library tolerance (0.00001) of each other touch; outlines that only
// touch, or overlap by less than that, do not overlap, whichever corner each starts
// at and whichever way round it runs. Nothing when the rectangles share nothing, or
// for an outline without area.
bool Liste_Vect_Chevauchement(t_Acces_Liste_Vecteurs const& l1, t_Acces_Liste_Vecteurs const& l2,
                              Rect_Reel const& r1, Rect_Reel const& r2);
bool Piece_En_Intersect_Trou(bool within, t_Acces_Liste_Vecteurs const& piece, t_Acces_Liste_Vecteurs const& hole,
                             Rect_Reel const& r_piece, Rect_Reel const& r_hole);
bool Piece_Detectee_Dans_Trou(t_Acces_Liste_Vecteurs const& piece, t_Acces_Liste_Vecteurs const& hole);
bool Segment_En_Dehors_De_Liste_Vect(CDbMarkPointObject const& a, CDbMarkPointObject const& b,
                                     t_Acces_Liste_Vecteurs const& list);
// out starts as the marker origin point; at the first edge that segment ab meets,
// its position becomes the crossing of the two lines.
void Vecteur_Croisement_Segment_Liste_Vect(CDbMarkPointObject a, CDbMarkPointObject b,
                                           t_Acces_Liste_Vecteurs const& list, CDbMarkPointObject* out);

// List tools.
// A new closed contour that starts at the 1-based point start.
void Retounrer_Liste_Rearrangee(t_Acces_Liste_Vecteurs const& list, short start, CDbVecteursObjectTable** out);
// Writes p at the next place of a preallocated list: a point equal to the last one
// written (within 0.00006) replaces it. count is the number of places written.
void Ajoute_Point_Inter_A_Liste(CDbVecteursObjectTable* list, CDbMarkPointObject const& p, short* count);
bool Liste_Vect_Valide_X(t_Acces_Liste_Vecteurs const& list, bool dir, double x0);
bool Liste_Vect_Valide_y(t_Acces_Liste_Vecteurs const& list, bool dir, double y0);
// Ascending by Shell's method; equal values keep their order.
void ShellSort_Real_Mk(float* v, short n);

} // namespace KivSystem
