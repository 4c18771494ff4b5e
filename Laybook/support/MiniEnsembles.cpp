/*
 * Treats a fixed array of shorts as a small set, with linear scans over its slots. Adding tests
 * membership first, so a set built from empty by adding holds no element twice. Intersection and
 * union build on clearing, adding and copying, and the caller's array holds the whole state.
 */
#include "Laybook/support/MiniEnsembles.h"

#include "KivCore/core/Exceptions.h"

#include <algorithm>

void LIB_Vider_Ensemble(short* ensemble)
{
    KIV_ASSERT(ensemble != nullptr);
    std::fill_n(ensemble, LIB_Nb_Elements_Ensemble, LIB_Case_Libre);
}

bool LIB_Est_Ensemble_Vide(short const* ensemble)
{
    KIV_ASSERT(ensemble != nullptr);
    return std::all_of(ensemble, ensemble + LIB_Nb_Elements_Ensemble,
                       [](short v) { return v == LIB_Case_Libre; });
}

bool LIB_Element_Appartient_A_Ensemble(short element, short const* ensemble)
{
    KIV_ASSERT(ensemble != nullptr);
    // Without this test, a search for -1 would match a free slot and report it as an element.
    if (element < 0)
        return false;
    return std::find(ensemble, ensemble + LIB_Nb_Elements_Ensemble, element)
        != ensemble + LIB_Nb_Elements_Ensemble;
}

void LIB_Ajouter_Element_A_Ensemble(short element, short* ensemble)
{
    KIV_ASSERT(ensemble != nullptr);
    // Membership is tested over all slots before a free one is sought, because removal leaves
    // holes: adding 7 to {4, -1, 7} must not fill slot 1.
    if (element < 0 || LIB_Element_Appartient_A_Ensemble(element, ensemble))
        return;
    short* const libre = std::find(ensemble, ensemble + LIB_Nb_Elements_Ensemble, LIB_Case_Libre);
    if (libre != ensemble + LIB_Nb_Elements_Ensemble)
        *libre = element;
}

void LIB_Retirer_Element_A_Ensemble(short element, short* ensemble)
{
    KIV_ASSERT(ensemble != nullptr);
    if (element < 0)
        return;
    short* const place = std::find(ensemble, ensemble + LIB_Nb_Elements_Ensemble, element);
    if (place != ensemble + LIB_Nb_Elements_Ensemble)
        *place = LIB_Case_Libre;
}

void LIB_Copie_Ensemble(short const* source, short* cible)
{
    KIV_ASSERT(source != nullptr && cible != nullptr);
    std::copy_n(source, LIB_Nb_Elements_Ensemble, cible);
}

void LIB_Intersection_Ensembles(short const* a, short const* b, short* resultat)
{
    KIV_ASSERT(a != nullptr && b != nullptr && resultat != nullptr);
    // Built aside and copied at the end, so that the output may alias an input.
    short temporaire[LIB_Nb_Elements_Ensemble];
    LIB_Vider_Ensemble(temporaire);
    for (int i = 0; i < LIB_Nb_Elements_Ensemble; ++i) {
        // The sign test skips the free slots of a; {3, 5} with {5, 9} leaves 5 in slot 0.
        if (a[i] >= 0 && LIB_Element_Appartient_A_Ensemble(a[i], b))
            LIB_Ajouter_Element_A_Ensemble(a[i], temporaire);
    }
    LIB_Copie_Ensemble(temporaire, resultat);
}

void LIB_Union_Ensembles(short const* a, short const* b, short* resultat)
{
    KIV_ASSERT(a != nullptr && b != nullptr && resultat != nullptr);
    short temporaire[LIB_Nb_Elements_Ensemble];
    LIB_Vider_Ensemble(temporaire);
    for (int i = 0; i < LIB_Nb_Elements_Ensemble; ++i) {
        // Free slots need no test here, since adding ignores negatives. {1, 2} with {3, 1} adds 1,
        // 3, 2 and ignores the second 1.
        LIB_Ajouter_Element_A_Ensemble(a[i], temporaire);
        LIB_Ajouter_Element_A_Ensemble(b[i], temporaire);
    }
    LIB_Copie_Ensemble(temporaire, resultat);
}
