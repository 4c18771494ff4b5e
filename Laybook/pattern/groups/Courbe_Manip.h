#pragma once

// Splicing the inner points of a curve into the contour after its first end, or
// out of it. Class-level operations without data.

class Courbe_Objet;
class Gabarit_Objet;

class t_Courbe_Manip
{
public:
    // FatalError "Insert points fail." when the ends are not consecutive.
    static void Insere_Points_Interieurs(Courbe_Objet* courbe, Gabarit_Objet* gabarit);
    static void Detache_Points_Interieurs(Courbe_Objet* courbe, Gabarit_Objet* gabarit);
};
