#pragma once

// Moves of one graded point together with what is attached to it (notch direction,
// punch orientation and, where asked, its grading), the rotators that let a group
// turn every point without knowing the centre, and the grading operations on one
// point: proportional grading between two neighbours, projection of a grading on a
// line, comparison of gradings and the sort of a point list.

#include "Laybook/geo/Point2D.h"

template <class T>
class t_NIntListe_Indicee;
class t_Gradation;
class t_Point_KIV;

class t_Rotateur
{
public:
    virtual ~t_Rotateur() = default;

    virtual t_Point2D Get_Pivot() const = 0;
    // Turns the point and its grading.
    virtual void Rotationne_Point(t_Point_KIV* point) const = 0;
};

class t_Rotateur_Pivot : public t_Rotateur
{
public:
    // Sine and cosine are taken once here.
    t_Rotateur_Pivot(double angle, t_Point2D const& pivot);

    t_Point2D Get_Pivot() const override;
    void Rotationne_Point(t_Point_KIV* point) const override;

    double Sinus = 0.0;
    double Cosinus = 1.0;
    t_Point2D Pivot;
};

class t_Rotateur_Origine : public t_Rotateur
{
public:
    explicit t_Rotateur_Origine(double angle);

    // (0, 0).
    t_Point2D Get_Pivot() const override;
    void Rotationne_Point(t_Point_KIV* point) const override;

    double Sinus = 0.0;
    double Cosinus = 1.0;
};

// The grading is not touched. Source and target may be the same point.
void Rotation(t_Point_KIV* source, double sinus, double cosinus, t_Point2D const* pivot, t_Point_KIV* cible);
void Rotation_Origine(t_Point_KIV* source, double sinus, double cosinus, t_Point_KIV* cible);
// The affine map m (rows (m0 m1 m2) and (m3 m4 m5)) about the centre.
void Rotation_Fine_Vect(t_Point_KIV* point, t_Point2D const* centre, double* m);
void Scale_Vecteur(t_Point_KIV* point, t_Point2D const& centre, double sx, double sy, bool avec_gradation);

// The weighted mean of a's and b's gradings, for t at d along a path of length total.
// Mode 0 both axes; 1 x only, y 0; 2 x only, y kept; 3 y only, x 0; 4 y only, x kept.
void Pro_Grade_Vecteur(short mode, t_Point_KIV const* a, t_Point_KIV* t, t_Point_KIV const* b,
                       t_Gradation const* nid, double d, double total);
void Projection_Gradation(t_Point_KIV* point, t_Point_KIV* a, t_Point_KIV* b);
bool Vecteurs_Ont_Meme_Gradation(t_Point_KIV const& p, t_Point_KIV const& q);
// Cells keep their places and receive the points in the new order.
void Trier_Liste_Vecteurs(t_NIntListe_Indicee<t_Point_KIV*>& liste, bool selon_x, bool ascendant);
