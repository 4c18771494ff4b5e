#pragma once

// The walk over the objects of one outline that may use its internal points, and
// the two questions the outline asks them through it.

class Gabarit_Objet;
class t_Iter_Couture;
class t_Iter_Pince_Contour;
class t_Iter_Pli;
class t_Iter_Shirring;
class t_Point_Interne_User;
class t_Point_KIV;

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
