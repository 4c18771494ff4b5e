#pragma once

// Symmetry of a contour about a vertical or horizontal line, and the marks that
// bound a symmetric stretch of a contour.

#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

// Destroys the two halves of a split contour whatever happens in between.
class t_Nettoyeur_Est_Symetrique_Liste_Vect
{
public:
    // AssertionError for a null pointer.
    t_Nettoyeur_Est_Symetrique_Liste_Vect(CDbVecteursObjectTable** first, CDbVecteursObjectTable** second);
    ~t_Nettoyeur_Est_Symetrique_Liste_Vect();
    t_Nettoyeur_Est_Symetrique_Liste_Vect(t_Nettoyeur_Est_Symetrique_Liste_Vect const&) = delete;
    t_Nettoyeur_Est_Symetrique_Liste_Vect& operator=(t_Nettoyeur_Est_Symetrique_Liste_Vect const&) = delete;

private:
    CDbVecteursObjectTable** Premiere;
    CDbVecteursObjectTable** Seconde;
};

// *code receives the union's error code.
bool Est_Symetrique_liste_vect_Aux(CDbVecteursObjectTable* list, CDbMarkPointObject const& axisPoint, bool vertical,
                                   short* code);
// Exactly one start and one end mark; 1-based indices.
bool Est_Portion_Contour_Symetrique(t_Acces_Liste_Vecteurs const& list, short* start, short* end);
void Annuler_Portion_Contour_Symetrique(CDbVecteursObjectTable* list);

} // namespace KivSystem
