/*
 * Turns the linked vectors and curves of an outline into bounded walks. parcourirContour carries
 * the forward walk for both the full list and the first-match search, which differ only in what
 * their action answers. The outline walks end quietly with what they have, while the search from a
 * given vector ends in KIV_FAIL when nothing passes.
 */
#include "Laybook/pattern/outlines/Parcours_Contour.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"

namespace {

// Hands the contour vectors, forward from the first, to the action until it answers
// true; the vector it answered true for, or null.
template <class Action>
t_Point_KIV* parcourirContour(Gabarit_Objet const* gabarit, Action&& action)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Point_KIV* const premier = gabarit->Premier_Vecteur;
    int pas = 0;
    for (t_Point_KIV* v = premier; v != nullptr && pas < k_Max_Vecteurs_Contour; ++pas) {
        if (action(v))
            return v;
        // Coming back to the first vector counts as the end: on a ring A, B, C the action sees
        // each once, and the step from C gives null.
        v = v->Vecteur_Suivant == premier ? nullptr : v->Vecteur_Suivant;
    }
    return nullptr;
}

} // namespace

std::vector<t_Point_KIV*> Vecteurs_Contour_En_Ordre(Gabarit_Objet const* gabarit)
{
    std::vector<t_Point_KIV*> vecteurs;
    parcourirContour(gabarit, [&vecteurs](t_Point_KIV* v) {
        vecteurs.push_back(v);
        // Answering false each time keeps the walk going to its end.
        return false;
    });
    return vecteurs;
}

t_Point_KIV* Premier_Vecteur_Contour_Tel_Que(Gabarit_Objet const* gabarit,
                                            std::function<bool(t_Point_KIV const*)> const& test)
{
    return parcourirContour(gabarit, test);
}

std::vector<Courbe_Objet*> Courbes_En_Ordre(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    std::vector<Courbe_Objet*> courbes;
    // The size of the list doubles as the step count, so a looped chain stops too.
    for (Courbe_Objet* c = gabarit->Premiere_Courbe; c != nullptr && int(courbes.size()) < k_Max_Vecteurs_Contour;
         c = c->Courbe_Suivante)
        courbes.push_back(c);
    return courbes;
}

t_Point_KIV* Contour_Premier_Vecteur_Tel_Que(t_Point_KIV const* depart, bool sens,
                                             std::function<bool(t_Point_KIV const*)> const& test)
{
    KIV_ASSERT(depart != nullptr);
    auto voisin = [sens](t_Point_KIV const* p) { return sens ? p->Vecteur_Suivant : p->Vecteur_Precedent; };
    t_Point_KIV* v = voisin(depart);
    for (int pas = 0; v != nullptr && pas < k_Max_Vecteurs_Contour; ++pas) {
        if (test(v))
            return v;
        // Checked after the test, so the start has its turn last: from A on a ring A, B, C the
        // tests run B, C, A.
        if (v == depart)
            break;
        v = voisin(v);
    }
    KIV_FAIL("Unexpected error.");
}
