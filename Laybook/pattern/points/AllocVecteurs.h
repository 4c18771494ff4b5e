#pragma once

// The pool graded points take their storage from. Blocks are raw storage for 1000
// points, allocated when the free list runs dry and never given back to the system;
// they stay chained from here so that leak checkers see them as reachable. A point is
// constructed only in the slot its allocation operator takes, and a free slot keeps
// the free-list link in its own raw bytes, never in a point. Process-wide and
// unguarded: points live on one thread.

class t_Point_KIV;

class t_AllocVecteurs
{
public:
    // Storage for one point (no point is constructed in it); never null.
    static t_Point_KIV* Alloue_Vecteur_Objet();
    // Pushes an already destroyed point's slot on the free list (last freed, first
    // reused). AssertionError for null.
    static void Libere_Vecteur_Objet(t_Point_KIV* slot);
    // A new block of 1000 slots chained through their free-list links; its first slot.
    // Each block advances the identifier counter by 1000, the numbers a block of
    // default-constructed points has always taken, so identifiers keep their values.
    static t_Point_KIV* Alloue_Bloc_Vecteurs();

private:
    static constexpr int k_Vecteurs_Par_Bloc = 1000;

    struct t_Case_Libre;
    struct t_Bloc;

    // Both null at start: constant-initialised, so no static initialiser has to run first.
    static t_Case_Libre* vecteurs_libres;
    static t_Bloc* blocs;
};
