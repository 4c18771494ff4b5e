/*
 * Works out where a graded point lies at a given size, and compares, tests and hands out its
 * grading. With an irregular grading attached, the offset is looked up per size; without one, the
 * position is the sum of five per-break evolutions weighted by break counts. Gradation_Irreguliere
 * selects the form, except where the regular medium is asked for outright or the nest is
 * undefined. A failed check raises before the output is written.
 */
#include "Laybook/pattern/grading/Gradation_Vecteur.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Breaks count from 1 and the array from 0, so break 3, the medium, reads Evolutions[2]. The
// number is not checked here; callers pass 1 to 5.
t_Point2D const& evolution(t_Point_KIV const& point, int cassure)
{
    return point.Gradation.Evolutions[cassure - 1];
}

// Graded alike: both coordinates strictly within the grading precision.
bool gradationsProches(t_Point2D const& a, t_Point2D const& b)
{
    // A tolerance is not transitive: a close to b and b close to c does not make a close to c.
    return std::abs(a.x - b.x) < t_Point_KIV::k_Precision && std::abs(a.y - b.y) < t_Point_KIV::k_Precision;
}

// The irregular offset of a 1-based size. An offset count that does not match the
// nest (a point graded in another nest) must not be read past: the size is checked
// against the point's own count and refused with the caller's text.
t_Point2D const& decalageIrregulier(Irregul_Gradation_Data const& irreguliere, short taille,
                                    char const* texte_hors_liste)
{
    const t_1_Based index(taille);
    if (index > irreguliere.Get_Nb_Grandeurs())
        KIV_FAIL(texte_hors_liste);
    // Size 1 reads offset 0, and a size equal to the count reads the last offset.
    return irreguliere.Get_Gradation(t_0_Based(short(index - 1)));
}

} // namespace

// Break 3 enters once and has no count; the other breaks are added as many times as nb_breaks
// says. With x = 100, a break 3 evolution of 1, a break 4 evolution of 2 and Nb_Break_4 = 3, x
// becomes 107 when the other counts are 0.
void Get_Offset_Grade(t_Point_KIV const& point, t_Nb_Break_Pour_Index const& nb_breaks, t_Point2D* sortie)
{
    KIV_ASSERT(sortie);
    // The order of the additions is part of the result: rounding follows it.
    double x = point.x + evolution(point, 3).x;
    x = x + nb_breaks.Nb_Break_1 * evolution(point, 1).x;
    x = x + nb_breaks.Nb_Break_2 * evolution(point, 2).x;
    x = x + nb_breaks.Nb_Break_4 * evolution(point, 4).x;
    x = x + nb_breaks.Nb_Break_5 * evolution(point, 5).x;
    double y = point.y + evolution(point, 3).y;
    y = y + nb_breaks.Nb_Break_1 * evolution(point, 1).y;
    y = y + nb_breaks.Nb_Break_2 * evolution(point, 2).y;
    y = y + nb_breaks.Nb_Break_4 * evolution(point, 4).y;
    y = y + nb_breaks.Nb_Break_5 * evolution(point, 5).y;
    *sortie = t_Point2D(x, y);
}

// An irregular point's index passes two checks: the nest's range here, then the point's own count
// in decalageIrregulier. A regular point needs the nest to turn the index into break counts.
void Transfert_Gradation_Dans_Absolue(t_Point_KIV const* point, short index, t_Gradation const* nid,
                                      t_Point2D* sortie)
{
    KIV_ASSERT(point && sortie && nid);
    if (!nid->Nid_De_Gradation_Defini()) {
        // The regular medium, whatever the size and the form of the grading.
        *sortie = Get_Vecteur_Grade_Medium_Regulier(*point);
        return;
    }
    if (index < 1 || index > nid->Nid_Nb_Grandeurs())
        KIV_FAIL("Transform error.");
    if (point->Gradation_Irreguliere) {
        *sortie = *point + decalageIrregulier(*point->Gradation_Irreguliere, index, "Transform error.");
        return;
    }
    Get_Offset_Grade(*point, Avoir_Nb_Par_Break_Fonction_Index(nid, index), sortie);
}

// Takes break counts ready made, so no nest is consulted. An irregular point uses Index_Grandeur
// alone and a regular one the counts alone, so both must describe the same size.
void Transfert_Gradation_Dans_Absolue_Vitesse(t_Point_KIV const* point, t_Nb_Break_Pour_Index const& nb_breaks,
                                              t_Point2D* sortie)
{
    KIV_ASSERT(point && sortie);
    if (point->Gradation_Irreguliere) {
        *sortie = *point + decalageIrregulier(*point->Gradation_Irreguliere, nb_breaks.Index_Grandeur,
                                              "Invalid index.");
        return;
    }
    Get_Offset_Grade(*point, nb_breaks, sortie);
}

t_Point2D Get_Vecteur_Grade_Medium_Regulier(t_Point_KIV const& point)
{
    return point + evolution(point, 3);
}

t_Point2D Get_Vecteur_Grade_Medium_Irregulier(t_Point_KIV const& point)
{
    KIV_ASSERT(point.Gradation_Irreguliere);
    Irregul_Gradation_Data const& irreguliere = *point.Gradation_Irreguliere;
    // The irregular grading carries its own base size, so the medium is found without a nest.
    return point + decalageIrregulier(irreguliere, irreguliere.Index_Grandeur_Base, "Invalid index.");
}

t_Point2D Get_Vecteur_Grade_Medium(t_Point_KIV const& point)
{
    if (point.Gradation_Irreguliere)
        return Get_Vecteur_Grade_Medium_Irregulier(point);
    return Get_Vecteur_Grade_Medium_Regulier(point);
}

// Compares the gradings only; the points' coordinates play no part. Irregular gradings with
// different size counts raise instead of returning false.
bool Egal_Vecteur_Gradation(t_Point_KIV const* a, t_Point_KIV const* b)
{
    KIV_ASSERT(a && b);
    Irregul_Gradation_Data const* const ia = a->Gradation_Irreguliere;
    Irregul_Gradation_Data const* const ib = b->Gradation_Irreguliere;
    if (ia && ib) {
        if (ia->Get_Nb_Grandeurs() != ib->Get_Nb_Grandeurs())
            KIV_FAIL("Unexpected error.");
        for (int i = 0; i < ia->Decalages.size(); ++i) {
            if (!gradationsProches(ia->Decalages[i], ib->Decalages[i]))
                return false;
        }
        return true;
    }
    // Gradings of the two forms are never alike, whatever positions they give.
    if (ia || ib)
        return false;
    for (int cassure = 1; cassure <= 5; ++cassure) {
        if (!gradationsProches(evolution(*a, cassure), evolution(*b, cassure)))
            return false;
    }
    return true;
}

// Regular evolutions are not looked at while an irregular grading is attached, and an irregular
// grading without offsets counts as null.
bool Gradation_Vecteur_Nulle(t_Point_KIV* point)
{
    KIV_ASSERT(point);
    if (Irregul_Gradation_Data const* irreguliere = point->Gradation_Irreguliere) {
        for (t_Point2D const& decalage : irreguliere->Decalages) {
            if (!Egal_Vecteur(decalage, t_Point2D::Point2D_Nul))
                return false;
        }
        return true;
    }
    for (t_Point2D const& evolution_cassure : point->Gradation.Evolutions) {
        if (!Egal_Vecteur(evolution_cassure, t_Point2D::Point2D_Nul))
            return false;
    }
    return true;
}

// The regular grading is given even when an irregular one is attached; a null *irreguliere tells
// the caller that the regular form applies.
void Get_Gradation_Vecteur(t_Point_KIV* point, t_Grad_Reguliere* reguliere, Irregul_Gradation_Data** irreguliere)
{
    KIV_ASSERT(point && reguliere && irreguliere);
    *reguliere = point->Gradation;
    *irreguliere = point->Gradation_Irreguliere;
}
