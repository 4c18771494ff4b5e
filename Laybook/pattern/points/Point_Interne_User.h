#pragma once

// The objects of an outline that may use its internal points: seams, contour darts,
// shirrings and pleats. When an internal point gives way to a contour vector, each
// of them is asked whether it uses the point and told to use the vector instead.
// The walk over those objects of one outline is in
// Laybook/pattern/outlines/Iter_Obj_Referant_A_Pts_Internes.h.

class t_Point_KIV;

class t_Point_Interne_User
{
public:
    virtual ~t_Point_Interne_User() = default;

    virtual bool Refere_A_Pt_Interne(t_Point_KIV const* interne) const = 0;
    virtual void Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const* interne, t_Point_KIV* contour) = 0;

protected:
    t_Point_Interne_User() = default;
    t_Point_Interne_User(t_Point_Interne_User const&) = default;
    t_Point_Interne_User& operator=(t_Point_Interne_User const&) = default;
};
