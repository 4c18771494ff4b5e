/*
 * Links a curve's inner points into the contour one by one between its two ends, or takes them out
 * again one by one.
 */
#include "Laybook/pattern/groups/Courbe_Manip.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/groups/Gabarit_Manip.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

void t_Courbe_Manip::Insere_Points_Interieurs(Courbe_Objet* courbe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(courbe != nullptr && gabarit != nullptr);
    t_Point_KIV* const debut = courbe->Extremite(1);
    t_Point_KIV* const fin = courbe->Extremite(2);
    if (!G_Sont_Consecutifs(debut, fin))
        KIV_FAIL("Insert points fail.");
    t_Iter_Courbe_Points iter(*courbe, e_Points_Internes, e_Sens_Direct, nullptr);
    t_Point_KIV* precedent = debut;
    t_Point_KIV* point = nullptr;
    while (iter.Suivant(point)) {
        // The point just inserted becomes the next one's predecessor, which keeps the curve's
        // order: D-F, D-a-F, D-a-b-F.
        G_Ajouter_Un_Vecteur_Contour_Entre(gabarit, point, precedent, fin, nullptr);
        precedent = point;
    }
}

void t_Courbe_Manip::Detache_Points_Interieurs(Courbe_Objet* courbe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(courbe != nullptr && gabarit != nullptr);
    t_Iter_Courbe_Points iter(*courbe, e_Points_Internes, e_Sens_Direct, nullptr);
    t_Point_KIV* point = nullptr;
    // Each call also clears the outline's current vector and moves its start if this point was the
    // start; a point not on the contour ends the loop with FatalError.
    while (iter.Suivant(point))
        t_Gabarit_Manip::Detacher_Vecteur_Contour(gabarit, point);
}
