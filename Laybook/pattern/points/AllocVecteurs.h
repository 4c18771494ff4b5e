#pragma once

// The pool graded points take their storage from. Free slots are chained through the
// point's own next link; blocks of 1000 default-constructed points are allocated when
// the free list runs dry and are never given back to the system. Process-wide and
// unguarded: points live on one thread.

class t_Point_KIV;

class t_AllocVecteurs
{
public:
    // A free slot with its next link cleared; never null.
    static t_Point_KIV* Alloue_Vecteur_Objet();
    // Pushes an already destroyed point's slot on the free list (last freed, first reused).
    static void Libere_Vecteur_Objet(t_Point_KIV* slot);
    // A new block of 1000 points chained through their next links; its first slot.
    static t_Point_KIV* Alloue_Bloc_Vecteurs();

private:
    // Null at start: constant-initialised, so no static initialiser has to run first.
    static t_Point_KIV* vecteurs_libres;
};
