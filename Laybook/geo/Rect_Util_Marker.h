#pragma once

// Rectangle functions of the marker, placement and hole-filling layers. None reads
// the Vide flag of its arguments.

class Rect_Reel;
class t_Point2D;

double Get_Hauteur_Rectangle(Rect_Reel const& r);
double Get_Largeur_Rectangle(Rect_Reel const& r);
// Borders included.
bool Point_Dans_Rectangle(t_Point2D const* p, Rect_Reel const* r);
// The common part of two rectangles that overlap strictly (touching is not enough);
// otherwise the default rectangle (zeros, empty).
Rect_Reel Intersection_Rectangle(Rect_Reel const* a, Rect_Reel const* b);
bool Deux_Rect_Intersection(Rect_Reel const* a, Rect_Reel const* b);
// True when a corner of a lies in b (borders included). Both rectangles are taken
// by assignment first, so an empty one counts with its bounds at -1. A b inside a
// that holds no corner of a gives false.
bool Intersection_Deux_Rect_Trou(Rect_Reel* a, Rect_Reel* b);
// Every bound equal within the library tolerance; the flags are ignored.
bool Rect_Egaux(Rect_Reel const& a, Rect_Reel const& b);
