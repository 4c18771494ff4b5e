#pragma once

// The objects of an outline that may use its internal points: seams, contour darts,
// shirrings and pleats. When an internal point gives way to a contour vector, each
// of them is asked whether it uses the point and told to use the vector instead.

class Gabarit_Objet;
class t_Iter_Couture;
class t_Iter_Pince_Contour;
class t_Iter_Pli;
class t_Iter_Shirring;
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

// Walks those objects of one outline: its seams, then contour darts, shirrings and
// pleats, each kind in list order. At most one walker of a kind lives at a time.
class t_Iter_Obj_Referant_A_Pts_Internes
{
public:
    explicit t_Iter_Obj_Referant_A_Pts_Internes(Gabarit_Objet const* gabarit);
    t_Iter_Obj_Referant_A_Pts_Internes(t_Iter_Obj_Referant_A_Pts_Internes const&) = delete;
    t_Iter_Obj_Referant_A_Pts_Internes& operator=(t_Iter_Obj_Referant_A_Pts_Internes const&) = delete;
    // Deletes the walker still held.
    ~t_Iter_Obj_Referant_A_Pts_Internes();

    // False once the walk is over. AssertionError for a null output.
    bool Suivant(t_Point_Interne_User** sortie);

    Gabarit_Objet const* Gabarit = nullptr;
    // Owned; at most one is not null.
    t_Iter_Couture* Iter_Coutures = nullptr;
    t_Iter_Pince_Contour* Iter_Pinces = nullptr;
    t_Iter_Shirring* Iter_Shirrings = nullptr;
    t_Iter_Pli* Iter_Plis = nullptr;
    bool Fini = false;
};

bool Au_Moins_Un_Objet_Refere_Au_Pt_Interne(Gabarit_Objet const* gabarit, t_Point_KIV const* interne);
// Every object that uses the internal point uses the contour vector instead.
void Traite_Objets_Referant_A_Point_Interne(Gabarit_Objet const* gabarit, t_Point_KIV const* interne,
                                            t_Point_KIV* contour);
