#pragma once

// Attaching a curve to an outline's contour or detaching it, and detaching one
// contour vector. Class-level operations without data.

class Courbe_Objet;
class Gabarit_Objet;
class t_Point_KIV;

class t_Gabarit_Manip
{
public:
    // FatalError "Additional curve error." when the outline holds the curve already,
    // an end is not a contour vector or is an inner point of another curve, or the
    // ends are not consecutive.
    static void Attacher_Courbe(Gabarit_Objet* gabarit, Courbe_Objet* courbe);
    // FatalError "Curve is not in the list." for a curve the outline does not hold.
    static void Detacher_Courbe(Gabarit_Objet* gabarit, Courbe_Objet const& courbe);
    // FatalError "Not a vector contour."; the vector is not freed.
    static void Detacher_Vecteur_Contour(Gabarit_Objet* gabarit, t_Point_KIV* vecteur);
};
