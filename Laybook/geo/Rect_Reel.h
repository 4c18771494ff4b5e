#pragma once

// The axis-aligned rectangle of real coordinates used for bounding boxes and search
// windows, and the small value types that travel with it. The Y axis points up:
// Haut is the largest ordinate, Bas the smallest.

#include "Laybook/geo/Point2D.h"

// Vide marks a rectangle that holds no point whatever its bounds say; it is what
// the growing, inclusion and equality operations read. Est_Vide reads the bounds
// instead. The constructor from four reals stores them without reordering.
class Rect_Reel
{
public:
    // Four zero bounds, empty.
    Rect_Reel();
    // The degenerate rectangle of one point.
    explicit Rect_Reel(t_Point2D const& p);
    // The rectangle spanned by two opposite corners, in any order.
    Rect_Reel(t_Point2D const& p, t_Point2D const& q);
    Rect_Reel(double gauche, double haut, double droite, double bas);
    // Copies bounds and flag as they are.
    Rect_Reel(Rect_Reel const& other) = default;
    // From an empty rectangle: bounds -1 and empty; otherwise the bounds, not empty.
    Rect_Reel& operator=(Rect_Reel const& other);

    // All four bounds zero within the library tolerance; the flag is not read.
    bool Est_Vide() const;
    // The closed rectangles touch or overlap; flags are not read.
    bool Intersection_Non_Vide(Rect_Reel const& other) const;
    // Inside the other, borders included; flags are not read.
    bool Est_Inclus(Rect_Reel const& other) const;
    // Borders included; false for an empty rectangle.
    bool Inclut_Point(t_Point2D const& p) const;
    // Inside the other or crossing its border, but not holding it strictly.
    bool Inter_Ou_Inclu(Rect_Reel const& other) const;
    // The bound of largest absolute value, with its sign; ties keep the earlier of
    // Gauche, Droite, Haut, Bas.
    double MaxCoordAbs() const;
    // The nearest point of the rectangle; the flag is not read.
    t_Point2D Projette_Point(t_Point2D const& p) const;

    void Englobe(Rect_Reel const& other);
    void Englobe(t_Point2D const& p);
    void Union_Des_Rect(Rect_Reel const& a, Rect_Reel const& b);
    // Scales about the centre; an inverted extent counts as 0.
    void Scale(double const& k);
    void Rotation_180(t_Point2D const& c);
    // A quarter turn counter-clockwise about c.
    void Rotation_90(t_Point2D const& c);

    // Grown by dx on both x sides and dy on both y sides (a copy by assignment, so an
    // empty rectangle starts from bounds -1); negative margins shrink it.
    Rect_Reel Outset_Rect_CM_X_Y(double dx, double dy) const;
    Rect_Reel Outset_Rect_CM(double d) const;

    double Gauche;
    double Haut;
    double Droite;
    double Bas;
    bool Vide;
};

// False when exactly one is empty, true when both are; otherwise every bound
// within 0.0001.
bool operator==(Rect_Reel const& a, Rect_Reel const& b);

struct Couple_Reel
{
    explicit Couple_Reel(t_Point2D const& p) : Premier(p.x), Second(p.y) {}

    double Premier;
    double Second;
};

struct CoupleIndices
{
    CoupleIndices(int premier, int second) : Premier(premier), Second(second) {}

    int Premier;
    int Second;
};

bool operator==(CoupleIndices const& a, CoupleIndices const& b);

// Maps the origin corner to (0, 0) and the opposite corner to (1, 1). The corners
// must differ on both axes; a flat rectangle divides by zero.
class RectCoin
{
public:
    RectCoin(t_Point2D const& origine, t_Point2D const& oppose) : Origine(origine), Oppose(oppose) {}

    t_Point2D operator()(t_Point2D const& p) const;

    t_Point2D Origine;
    t_Point2D Oppose;
};
