#pragma once

// A walk over the objects of an outline's contour strictly between two points, a
// curve standing for its intermediate vectors; from a point back to itself it goes
// once around the ring.

class Courbe_Objet;
class Gabarit_Objet;
class t_Objet_KIV;
class t_Point_KIV;

class t_Iter_Objets_Sur_Contour
{
public:
    t_Iter_Objets_Sur_Contour(Gabarit_Objet const* gabarit, t_Point_KIV* debut, t_Point_KIV* fin, bool sens_suivant);

    void Debut();
    // Hands out the next object; false once the end point is reached. A walk that
    // does not reach its end within as many steps as a contour may hold, a null
    // neighbour or a neighbour of an unknown vector type is AssertionError.
    bool Suivant(t_Objet_KIV** objet);
    t_Objet_KIV* Get_Suivant();

private:
    bool Fini = false;
    bool Sens_Suivant = true;
    Gabarit_Objet const* Gabarit = nullptr;
    t_Point_KIV* Depart = nullptr;
    t_Point_KIV* Arrivee = nullptr;
    t_Point_KIV* Point_Courant = nullptr;
    Courbe_Objet* Courbe_Courante = nullptr;
    t_Point_KIV* Point_Apres_Courbe = nullptr;
    int Pas = 0;
};
