#pragma once

// The contour of an outline as a plain list, taken in one bounded walk. A contour
// whose links are broken (a null link, or a ring that never comes back to its first
// vector) must not hold a caller in an endless walk: the walk stops at a null link
// and after as many steps as a contour may hold vectors.

#include <functional>
#include <vector>

class Courbe_Objet;
class Gabarit_Objet;
class t_Point_KIV;

// Contour indexes are 16-bit: no sound contour holds more vectors than this.
constexpr int k_Max_Vecteurs_Contour = 32767;

// The contour vectors, forward from the first; empty for an empty contour.
std::vector<t_Point_KIV*> Vecteurs_Contour_En_Ordre(Gabarit_Objet const* gabarit);
// The first of those vectors that passes the test, or null; the walk stops there, so
// a vector near the first costs no walk round the whole contour.
t_Point_KIV* Premier_Vecteur_Contour_Tel_Que(Gabarit_Objet const* gabarit,
                                            std::function<bool(t_Point_KIV const*)> const& test);
// The curves of the outline in list order, bounded in the same way.
std::vector<Courbe_Objet*> Courbes_En_Ordre(Gabarit_Objet const* gabarit);

// The first vector met walking the ring from a vector (forward when sens is true)
// that passes the test; the start is tested only when a whole turn brings the walk
// back to it. A vector that is not on the walked ring, a broken link or a ring
// longer than a contour can be ends the walk with FatalError "Unexpected error."
// instead of a walk that never ends.
t_Point_KIV* Contour_Premier_Vecteur_Tel_Que(t_Point_KIV const* depart, bool sens,
                                             std::function<bool(t_Point_KIV const*)> const& test);

// Hands the elements of a feature chain, from the first through the given link, to
// the action until it answers true, bounded in the same way; whether one did.
template <class T, class Action>
bool Chaine_Jusqu_A(T* premier, T* T::*suivant, Action&& action)
{
    int pas = 0;
    for (T* e = premier; e != nullptr && pas < k_Max_Vecteurs_Contour; e = e->*suivant, ++pas) {
        if (action(e))
            return true;
    }
    return false;
}
