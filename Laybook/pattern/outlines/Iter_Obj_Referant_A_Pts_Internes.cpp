/*
 * Visits the seams, contour darts, shirrings and pleats of one outline as a single sequence and
 * builds the two operations on internal points on top of it. Suivant serves from whichever walker
 * is set; when that walker runs dry, suivantDe deletes it and Suivant creates the walker of the
 * next kind. Each free function drives a walk of its own and reaches the objects through
 * t_Point_Interne_User alone.
 */
#include "Laybook/pattern/outlines/Iter_Obj_Referant_A_Pts_Internes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Point_Interne_User.h"
#include "Laybook/pattern/seams/Couture.h"

namespace {

// Hands out the walker's current object, or deletes the exhausted walker.
template <class T, class Iter>
bool suivantDe(Iter*& iter, t_Point_Interne_User** sortie)
{
    // The kind's walker fills a T*, which the assignment below converts to the base pointer; at
    // the end of a kind *sortie keeps its old value.
    T* objet = nullptr;
    if (iter->Suivant(objet)) {
        *sortie = objet;
        return true;
    }
    delete iter;
    // The reference clears the caller's member, so the destructor cannot delete this walker a
    // second time.
    iter = nullptr;
    return false;
}

} // namespace

t_Iter_Obj_Referant_A_Pts_Internes::t_Iter_Obj_Referant_A_Pts_Internes(Gabarit_Objet const* gabarit) : Gabarit(gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    Iter_Coutures = new t_Iter_Couture(gabarit);
}

t_Iter_Obj_Referant_A_Pts_Internes::~t_Iter_Obj_Referant_A_Pts_Internes()
{
    delete Iter_Coutures;
    delete Iter_Pinces;
    delete Iter_Shirrings;
    delete Iter_Plis;
}

bool t_Iter_Obj_Referant_A_Pts_Internes::Suivant(t_Point_Interne_User** sortie)
{
    KIV_ASSERT(sortie != nullptr);
    if (Fini)
        return false;
    if (Iter_Coutures != nullptr) {
        if (suivantDe<t_Couture>(Iter_Coutures, sortie))
            return true;
        Iter_Pinces = new t_Iter_Pince_Contour(Gabarit);
    }
    // Not an else: an outline without seams goes on to its darts in the same call, so an empty
    // kind does not end the walk.
    if (Iter_Pinces != nullptr) {
        if (suivantDe<t_Pince_Contour>(Iter_Pinces, sortie))
            return true;
        Iter_Shirrings = new t_Iter_Shirring(Gabarit);
    }
    if (Iter_Shirrings != nullptr) {
        if (suivantDe<t_Shirring>(Iter_Shirrings, sortie))
            return true;
        Iter_Plis = new t_Iter_Pli(Gabarit);
    }
    if (Iter_Plis != nullptr && suivantDe<t_Pli>(Iter_Plis, sortie))
        return true;
    Fini = true;
    return false;
}

bool Au_Moins_Un_Objet_Refere_Au_Pt_Interne(Gabarit_Objet const* gabarit, t_Point_KIV const* interne)
{
    t_Iter_Obj_Referant_A_Pts_Internes iter(gabarit);
    t_Point_Interne_User* objet = nullptr;
    while (iter.Suivant(&objet)) {
        if (objet->Refere_A_Pt_Interne(interne))
            return true;
    }
    return false;
}

void Traite_Objets_Referant_A_Point_Interne(Gabarit_Objet const* gabarit, t_Point_KIV const* interne,
                                            t_Point_KIV* contour)
{
    KIV_ASSERT(gabarit != nullptr && interne != nullptr && contour != nullptr);
    t_Iter_Obj_Referant_A_Pts_Internes iter(gabarit);
    t_Point_Interne_User* objet = nullptr;
    while (iter.Suivant(&objet)) {
        // The walk goes on after a replacement, because several objects can use the same internal
        // point.
        if (objet->Refere_A_Pt_Interne(interne))
            objet->Remplace_Pt_Interne_Par_Pt_Contour(interne, contour);
    }
}
