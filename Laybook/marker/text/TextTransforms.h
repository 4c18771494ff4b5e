#pragma once

// Transforms of the texts an iterator yields. A plain text (no path; for scaling,
// fewer than two path elements) moves by its centre point; a path text by its path
// points, its centre staying. A stored path point p is drawn at p - d, d being the
// path origin minus the centre, so a transform T stores T(p - d) + d.

#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/MarkPointObject.h"

class t_Point_KIV;

namespace KivSystem {

class CDbTextObjectIter;

// Changes the x and y of a centre point.
class t_Mutateur_V_Centre_Liste_Textes
{
public:
    virtual ~t_Mutateur_V_Centre_Liste_Textes() = default;

    // Every text the iterator yields.
    void Opere_Sur_V_Centre(CDbTextObjectIter* iter);

    virtual void Traite_V_Centre(CDbMarkPointObject* point) = 0;
};

class t_Add_Vect_Liste_Textes : public t_Mutateur_V_Centre_Liste_Textes
{
public:
    explicit t_Add_Vect_Liste_Textes(t_Point2D const& v) : Vx(v.x), Vy(v.y) {}
    void Traite_V_Centre(CDbMarkPointObject* point) override;

private:
    double Vx;
    double Vy;
};

// A quarter turn anticlockwise about c.
class t_Rot_Liste_Textes_90 : public t_Mutateur_V_Centre_Liste_Textes
{
public:
    explicit t_Rot_Liste_Textes_90(t_Point2D const& c) : K1(c.x + c.y), K2(c.y - c.x) {}
    void Traite_V_Centre(CDbMarkPointObject* point) override;

private:
    double K1;
    double K2;
};

// A quarter turn clockwise about c.
class t_Rot_Liste_Textes_Moins_90 : public t_Mutateur_V_Centre_Liste_Textes
{
public:
    explicit t_Rot_Liste_Textes_Moins_90(t_Point2D const& c) : K1(c.y - c.x), K2(-(c.x + c.y)) {}
    void Traite_V_Centre(CDbMarkPointObject* point) override;

private:
    double K1;
    double K2;
};

class t_Rot_Liste_Textes_180 : public t_Mutateur_V_Centre_Liste_Textes
{
public:
    explicit t_Rot_Liste_Textes_180(t_Point2D const& c) : Cx2(2.0 * c.x), Cy2(2.0 * c.y) {}
    void Traite_V_Centre(CDbMarkPointObject* point) override;

private:
    double Cx2;
    double Cy2;
};

class t_Rotation_Fine_Liste_Textes : public t_Mutateur_V_Centre_Liste_Textes
{
public:
    // The six values are copied.
    explicit t_Rotation_Fine_Liste_Textes(double* m);
    void Traite_V_Centre(CDbMarkPointObject* point) override;

private:
    double M[6];
};

class t_Scale_X_Y_Liste_Textes : public t_Mutateur_V_Centre_Liste_Textes
{
public:
    t_Scale_X_Y_Liste_Textes(CDbMarkPointObject const& c, float sx, float sy) : Centre(c), Sx(sx), Sy(sy) {}
    void Traite_V_Centre(CDbMarkPointObject* point) override;

private:
    CDbMarkPointObject Centre;
    float Sx;
    float Sy;
};

// Path points: the point, the path offset, the centre.
void Rotate_Vect_90(t_Point_KIV* point, t_Point2D const& offset, t_Point2D const& c);
void Rotate_Vect_Moins_90(t_Point_KIV* point, t_Point2D const& offset, t_Point2D const& c);
void Rotate_Vect_180(t_Point_KIV* point, t_Point2D offset, t_Point2D const& c);
void Scale_X_Y_Vecteur(t_Point_KIV* point, t_Point2D offset, t_Point2D const& c, float sx, float sy);

} // namespace KivSystem
