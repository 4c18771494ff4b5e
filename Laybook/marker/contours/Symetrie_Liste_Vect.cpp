/*
 * Decides whether a contour mirrors itself about a vertical or horizontal line, and reads or
 * clears the marks that bound a symmetric stretch. For the symmetry test the contour is split on
 * the axis, one half is laid over the other, and areas are compared twice: half against half, then
 * their union against one half. Halves and union are held by address in cleanup objects, so an
 * early return frees them too.
 */
#include "Laybook/marker/contours/Symetrie_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/Splitter_Liste_Vect.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <cmath>

namespace KivSystem {

namespace {

constexpr double k_Tol_Rapport_Aires = 0.001;

// A zero or non-finite ratio never passes.
bool memesAires(double a, double b)
{
    // The test is relative, so the size of the contour does not matter: 200.1 against 200 differs
    // by 0.0005 and passes, 201 against 200 differs by 0.005 and fails.
    if (b == 0.0)
        return false;
    return std::fabs(a / b - 1.0) < k_Tol_Rapport_Aires;
}

} // namespace

t_Nettoyeur_Est_Symetrique_Liste_Vect::t_Nettoyeur_Est_Symetrique_Liste_Vect(CDbVecteursObjectTable** first,
                                                                             CDbVecteursObjectTable** second)
    : Premiere(first), Seconde(second)
{
    KIV_ASSERT(first != nullptr && second != nullptr);
}

t_Nettoyeur_Est_Symetrique_Liste_Vect::~t_Nettoyeur_Est_Symetrique_Liste_Vect()
{
    Detruire_Liste_De_Vecteurs(Premiere);
    Detruire_Liste_De_Vecteurs(Seconde);
}

bool Est_Symetrique_liste_vect_Aux(CDbVecteursObjectTable* list, CDbMarkPointObject const& axisPoint, bool vertical,
                                   short* code)
{
    KIV_ASSERT(list != nullptr && code != nullptr);
    CDbVecteursObjectTable* h1 = nullptr;
    CDbVecteursObjectTable* h2 = nullptr;
    // Holds the addresses of h1 and h2, not their present null values, so it must stand before the
    // split and sees whatever the split writes.
    t_Nettoyeur_Est_Symetrique_Liste_Vect moities(&h1, &h2);
    *code = 0;

    // Both halves end as upper or left halves running counter-clockwise, so the one
    // covers the other exactly when the contour is symmetric.
    if (vertical) {
        Split_L_Vect_x(list, &h1, &h2, axisPoint.x);
        if (!Liste_Vect_Valide_X(h1, false, axisPoint.x) || !Liste_Vect_Valide_X(h2, true, axisPoint.x))
            return false;
        h2->Sym_Y_Liste_Vect(axisPoint.x);
        h2->Inverser_Ordre_Sommets_Liste_Vect();
    } else {
        // With fold set the splitter has already mirrored and reversed the lower half, so this
        // branch does neither, and both halves are checked on the same side.
        Split_L_Vect_y(list, &h1, &h2, axisPoint.y, true);
        if (!Liste_Vect_Valide_y(h1, true, axisPoint.y) || !Liste_Vect_Valide_y(h2, true, axisPoint.y))
            return false;
    }

    double const a1 = Aire_Liste_Vect(h1);
    double const a2 = Aire_Liste_Vect(h2);
    if (!memesAires(a1, a2))
        return false;

    CDbVecteursObjectTable* reunion = nullptr;
    CDbVecteursObjectTable* aucune = nullptr;
    t_Nettoyeur_Est_Symetrique_Liste_Vect gardeReunion(&reunion, &aucune);
    try {
        Union_Deux_Listes_Vecteurs_Contours(h2, h1, &reunion, code);
    } catch (CDbUnionPolygonesException const&) {
        // Halves whose union cannot be walked do not cover each other.
        return false;
    }
    if (*code != 0 || reunion == nullptr)
        return false;
    // Equal areas alone prove nothing about shape: two halves of 50 that overlap by only 40 have a
    // union of 60, and 60 / 50 is far outside the tolerance.
    return memesAires(Aire_Liste_Vect(reunion), a2);
}

bool Est_Portion_Contour_Symetrique(t_Acces_Liste_Vecteurs const& list, short* start, short* end)
{
    KIV_ASSERT(list.Get_Table() != nullptr && start != nullptr && end != nullptr);
    CDbVecteursObjectTable const& l = *list.Get_Table();
    *start = 0;
    *end = 0;
    short const n = l.Get_Nb_Points();
    if (n == 0)
        return false;
    // The closing repeat of a closed list is the first point again: read it once.
    CDbMarkPointObject const& premier = l[0];
    CDbMarkPointObject const& dernier = l[static_cast<short>(n - 1)];
    // A closed list of 5 points gives 3. A single point equals itself and gives -1, so the loop
    // reads nothing and the answer is false.
    short const fin
        = premier.x == dernier.x && premier.y == dernier.y ? static_cast<short>(n - 2) : static_cast<short>(n - 1);
    bool debutVu = false;
    bool finVue = false;
    for (short i = 0; i <= fin; ++i) {
        e_Bout_Symetrique const marque = l[i].Bout_Symetrique;
        if (marque == e_Bout_Sym_1) {
            if (debutVu) {
                *start = 0;
                return false;
            }
            debutVu = true;
            *start = static_cast<short>(i + 1);
        } else if (marque == e_Bout_Sym_2) {
            if (finVue) {
                *end = 0;
                return false;
            }
            finVue = true;
            *end = static_cast<short>(i + 1);
        }
    }
    // The order of the marks is not tested: start 7 with end 2 is accepted. On false, one of the
    // two indices may still be filled, so the result must be tested before they are used.
    return debutVu && finVue;
}

void Annuler_Portion_Contour_Symetrique(CDbVecteursObjectTable* list)
{
    KIV_ASSERT(list != nullptr);
    for (CDbMarkPointObject& p : list->getPointObjectTable())
        p.Bout_Symetrique = e_Bout_Sym_Aucun;
}

} // namespace KivSystem
