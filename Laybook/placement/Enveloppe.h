#pragma once

// Walking one contour around others that stay put: the moving contour (a group or a
// working contour standing for it) slides along the fixed contours while keeping in
// contact with them. The caller moves the group afterwards by the displacement of its
// contour; nothing here touches a placed group.
//
// A contact is what a travel that ends against a contour leaves behind: the contour
// whose point touched (vertex contour), the contour whose edge was touched (segment
// contour), the number of that point and the number k of the edge from point k to
// point k + 1. Point numbers count from 1 on the closed level-0 list (point k is
// element k - 1; the last point repeats the first). Both contours are null when the
// travel met nothing.
//
// A free travel at or below 0.00006 means no room; every travel that ends against a
// contour stops 0.00003 short of it, so contours never end exactly on each other.
//
// Misuse (a null contour or out pointer, a walking index outside its list, fewer than
// two obstacles where the first two are read) raises AssertionError before anything
// moves.

#include "Laybook/geo/Rect_Reel.h"

class t_Point2D;

namespace KivSystem {

class CDbContourObject;
class CDbContourObjectsTable;

// No room: a free travel at or below it; a vector component at or below it counts as 0.
constexpr double kTolerancePlacement = 0.00006;
// What a travel that ends against a contour keeps between them.
constexpr double kJeuContact = 0.00003;
// The end of the fabric along X.
constexpr double kLongueurMaxTissu = 5000.0;
// The most steps a walk that may orbit a contour takes before it gives up.
constexpr int kPasMaxMarcheContour = 10000;

// Contact and sliding.

// The direction (not normalised) in which the moving contour slides next from the
// last contact, advancing the walking indices (point numbers on the fixed and on the
// moving contour).
void Retourner_Direction_A_Suivre(bool forward, bool reverse, CDbContourObject* moving, CDbContourObject* fixed,
                                  CDbContourObject* vertexContour, CDbContourObject* segmentContour, short vertexIndex,
                                  short segmentIndex, short* fixedIndex, short* movingIndex, t_Point2D* direction);
// How far the moving contour travels along the direction, at most *distance, before it
// touches the fixed one; the contact is cleared first and holds what ended the travel.
double* Distance_Poly_A_Poly_Selon_Direction(CDbContourObject* moving, CDbContourObject* fixed,
                                             t_Point2D const& direction, double tolerance, double* distance,
                                             CDbContourObject** vertexContour, CDbContourObject** segmentContour,
                                             short* vertexIndex, short* segmentIndex);
// One sliding step along the contour in contact, never past the end of the edge
// followed: the free travel and the unit direction. The move itself is the caller's.
void Retourne_Distance_Glissement(bool forward, CDbContourObject* moving, CDbContourObject** fixed,
                                  CDbContourObjectsTable& obstacles, CDbContourObject** vertexContour,
                                  CDbContourObject** segmentContour, short* vertexIndex, short* segmentIndex,
                                  short* fixedIndex, short* movingIndex, double* distance, t_Point2D* direction);
// The travel along the direction before the moving contour's bounding rectangle leaves
// the band from X = 0 to 5000 between the band's bottom and top; negative for a
// contour already beyond an edge.
void Retourner_Distance_Max_Bord_Tissu(t_Point2D const& direction, CDbContourObject* moving, Rect_Reel const& band,
                                       double* distance);

// Following contours.

// Pushes the moving contour towards the corner of the first two obstacles, then
// follows the contour it meets. The mode (2, 3 or other) picks the push's vertical
// part and the side of the walk; leading goes unchanged to the walk. Answers the steps
// the walk took (0 when the push met nothing).
int Faire_Suivre(bool reverse, CDbContourObject* moving, CDbContourObjectsTable& obstacles, short mode, Rect_Reel band,
                 short leading);
// Follows the fixed contour for at most maxSteps steps (one step at least), passing on
// to the next contour met unless the walk is restricted to the first leading
// obstacles; the nesting depth stops at 1000. A contour met that an enclosing walk
// already follows is followed in place, not opened again, and the whole walk, nested
// walks included, takes at most maxSteps steps per obstacle; when they run out it ends
// where it stands. Answers the steps taken, nested walks included.
int Faire_Suivre_Gauche_Ou_Droite(bool forward, bool reverse, CDbContourObject* moving, CDbContourObject* fixed,
                                  CDbContourObjectsTable& obstacles, Rect_Reel band, CDbContourObject* vertexContour,
                                  CDbContourObject* segmentContour, short vertexIndex, short segmentIndex,
                                  short maxSteps, short leading, unsigned depth);
// Pushes the moving contour left (or up or down) against the supports, then slides it
// along the obstacles upward or downward; the slide is kept only when it is valid and
// went the way asked (or, when allowed, to the right at about the same height).
void Faire_Suivre_Contour_Selon_Direction(bool upward, CDbContourObject* moving, CDbContourObjectsTable& obstacles,
                                          bool allowRightward, Rect_Reel band, CDbContourObjectsTable& supports);

} // namespace KivSystem
