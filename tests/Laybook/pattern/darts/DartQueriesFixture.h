#pragma once

// Contour darts on a ten-vector ring, the shared pattern fixture's outline: a 20 x 10
// rectangle walked anticlockwise, with a dart cut into its top edge between the base
// vectors (12, 10) and (8, 10) and its apex at (10, 2).
//
// On the contour (before the external state) the dart's legs are contour vectors:
//   0 (0,0)  1 (20,0)  2 (20,10)  3 V_Autre (12,10)  4 fold (12,6)  5 apex (10,2)
//   6 fold (8,6)  7 V_Ferme (8,10)  8 (0,10)  9 (0,5)
// In the external state the contour runs straight over the cap instead, and the
// apex, fold points and punches are free vectors of the group joined by type-10
// links:
//   0 (0,0)  1 (20,0)  2 (20,10)  3 V_Autre (12,10)  4 (11,10.4)  5 cap (10,10.6)
//   6 (9,10.4)  7 V_Ferme (8,10)  8 (0,10)  9 (0,5)
//
// The fixture takes apart what the code under test hangs on the outline and the
// group: darts, links (their curves stay with whoever made them) and vectors it did
// not make, wherever they ended up, but for the inner points of curves.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/PatternFixtures.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace LaybookTest {

// The values of a list in order.
template <class T>
std::vector<T> elements(t_NIntListe<T> const& liste)
{
    std::vector<T> valeurs;
    for (t_Elem<T>* cellule = liste.Get_Premier_Elem(); cellule != nullptr; cellule = liste.Get_Suivant(cellule))
        valeurs.push_back(cellule->Valeur);
    return valeurs;
}

class DartOutline
{
public:
    explicit DartOutline(std::initializer_list<t_Point2D> positions)
        : outline(pattern.outline(positions)), ring(PatternFixture::ring(outline))
    {
        made = ring;
    }
    DartOutline(DartOutline const&) = delete;
    DartOutline& operator=(DartOutline const&) = delete;

    ~DartOutline()
    {
        for (Gabarit_Objet* g = group()->Premier_Gabarit; g != nullptr; g = g->Gabarit_Suivant)
            g->Premiere_Pince = nullptr;
        for (t_Pince_Contour* pince : darts) {
            pince->Pince_Suivante = nullptr;
            delete pince;
        }
        Groupe_Objet* g = group();
        while (Lien_Objet* lien = g->Premier_Lien) {
            lien->Courbe = nullptr;
            Retirer_Et_Detruire_Lien(g, &lien);
        }
        for (Courbe_Objet* courbe : linkCurves) {
            courbe->Vecteurs[0] = nullptr;
            courbe->Vecteurs[9] = nullptr;
            delete courbe;
        }
        // Curve inner points (type 3) go with their curves.
        std::vector<t_Point_KIV*> strangers;
        for (t_Point_KIV* p : PatternFixture::ring(outline)) {
            if (!isMade(p) && p->Type_Vecteur != 3)
                strangers.push_back(p);
        }
        for (t_Point_KIV* p : PatternFixture::chain(g)) {
            if (!isMade(p))
                strangers.push_back(p);
        }
        for (t_Point_KIV* p : strangers) {
            p->Vecteur_Suivant = nullptr;
            p->Vecteur_Precedent = nullptr;
            Detruire_Vecteur_Objet(&p);
        }
    }

    Groupe_Objet* group() const { return pattern.group(); }

    t_Point_KIV* freePoint(double x, double y)
    {
        t_Point_KIV* p = pattern.freePoint(x, y);
        made.push_back(p);
        return p;
    }

    t_Point_KIV* loosePoint(double x, double y, short type = 1)
    {
        t_Point_KIV* p = pattern.loosePoint(x, y, type);
        made.push_back(p);
        return p;
    }

    // A new dart at the end of the outline's list, with its cap on the outline.
    t_Pince_Contour* dart(t_Point_KIV* apex, t_Point_KIV* ferme, t_Point_KIV* autre, t_Point_KIV* capucin,
                          Gabarit_Objet* on = nullptr)
    {
        Gabarit_Objet* g = on != nullptr ? on : outline;
        t_Pince_Contour* pince = new t_Pince_Contour();
        darts.push_back(pince);
        pince->V_Pivot = apex;
        pince->Capucin->V_Ferme = ferme;
        pince->Capucin->V_Autre = autre;
        pince->Capucin->V_Capucin = capucin;
        pince->Capucin->Gabarit = g;
        t_Pince_Contour** fin = &g->Premiere_Pince;
        while (*fin != nullptr)
            fin = &(*fin)->Pince_Suivante;
        *fin = pince;
        return pince;
    }

    // Appended to the group's link chain.
    Lien_Objet* link(t_Point_KIV* v1, t_Point_KIV* v2, short type = 10)
    {
        Lien_Objet* lien = Nouveau_Lien();
        lien->V1 = v1;
        lien->V2 = v2;
        lien->Type = type;
        Lien_Objet** fin = &group()->Premier_Lien;
        while (*fin != nullptr)
            fin = &(*fin)->Lien_Suivant;
        *fin = lien;
        return lien;
    }

    // The link becomes curved through a new control vector; its inner vectors stay
    // off every list.
    Courbe_Objet* curveOn(Lien_Objet* lien, t_Point2D const& control)
    {
        Courbe_Objet* courbe = new Courbe_Objet(lien->V1, control, lien->V2);
        linkCurves.push_back(courbe);
        lien->Courbe = courbe;
        return courbe;
    }

    // An internal point of the outline, which owns it.
    t_Point_KIV* internalPoint(double x, double y)
    {
        t_Point_KIV* p = Nouveau_Vecteur_Objet();
        *p = t_Point2D(x, y);
        outline->Ajoute_Point_Interne(p);
        return p;
    }

    bool isMade(t_Point_KIV const* p) const { return std::find(made.begin(), made.end(), p) != made.end(); }

    PatternFixture pattern;
    Gabarit_Objet* outline;
    std::vector<t_Point_KIV*> ring;

private:
    std::vector<t_Point_KIV*> made;
    std::vector<t_Pince_Contour*> darts;
    std::vector<Courbe_Objet*> linkCurves;
};

// The dart with fold and punches while its legs are still contour vectors.
struct ContourStateDart : DartOutline
{
    ContourStateDart()
        : DartOutline({{0, 0}, {20, 0}, {20, 10}, {12, 10}, {12, 6}, {10, 2}, {8, 6}, {8, 10}, {0, 10}, {0, 5}}),
          autre(ring[3]),
          pliAutre(ring[4]),
          apex(ring[5]),
          pliFerme(ring[6]),
          ferme(ring[7]),
          pince(dart(apex, ferme, autre, nullptr))
    {
        pince->V_Pli_Ferme = pliFerme;
        pince->V_Pli_Autre = pliAutre;
        pince->Poincons[0] = freePoint(10, 3.5);
        pince->Poincons[5] = freePoint(10, 5);
    }

    t_Point_KIV* autre;
    t_Point_KIV* pliAutre;
    t_Point_KIV* apex;
    t_Point_KIV* pliFerme;
    t_Point_KIV* ferme;
    t_Pince_Contour* pince;
};

// The same dart in the external state, with its type-10 legs.
struct ExternalStateDart : DartOutline
{
    ExternalStateDart()
        : DartOutline(
            {{0, 0}, {20, 0}, {20, 10}, {12, 10}, {11, 10.4}, {10, 10.6}, {9, 10.4}, {8, 10}, {0, 10}, {0, 5}}),
          autre(ring[3]),
          capucin(ring[5]),
          ferme(ring[7]),
          apex(freePoint(10, 2)),
          pliAutre(freePoint(12, 6)),
          pliFerme(freePoint(8, 6)),
          poincon6(freePoint(10, 3.5)),
          poincon11(freePoint(10, 5)),
          pince(dart(apex, ferme, autre, capucin))
    {
        capucin->Type_Vecteur = 2;
        pince->V_Pli_Ferme = pliFerme;
        pince->V_Pli_Autre = pliAutre;
        pince->Poincons[0] = poincon6;
        pince->Poincons[5] = poincon11;
        // A free line at the apex, then the legs in an order that is not the chain's.
        line = link(apex, poincon6, 0);
        apexFerme = link(apex, pliFerme);
        pliFermeFerme = link(pliFerme, ferme);
        pliAutreApex = link(pliAutre, apex);
        autrePliAutre = link(autre, pliAutre);
    }

    // The cap's stretch gets a curve on each of its two outer steps.
    void curvesInStretch()
    {
        first = pattern.curve(outline, autre, {11.6, 10.4}, ring[4]);
        second = pattern.curve(outline, ring[6], {8.4, 10.4}, ferme);
    }

    // The dart then lies in a seam: its cap vector is an internal point.
    void intoSeam() { pince->Capucin->V_Capucin = internalPoint(10, 10.6); }

    t_Point_KIV* autre;
    t_Point_KIV* capucin;
    t_Point_KIV* ferme;
    t_Point_KIV* apex;
    t_Point_KIV* pliAutre;
    t_Point_KIV* pliFerme;
    t_Point_KIV* poincon6;
    t_Point_KIV* poincon11;
    t_Pince_Contour* pince;
    Lien_Objet* line;
    Lien_Objet* apexFerme;
    Lien_Objet* pliFermeFerme;
    Lien_Objet* pliAutreApex;
    Lien_Objet* autrePliAutre;
    Courbe_Objet* first = nullptr;
    Courbe_Objet* second = nullptr;
};

} // namespace LaybookTest
