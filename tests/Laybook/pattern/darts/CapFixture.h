#pragma once

// A cap on the contour ring of one outline of the shared pattern fixture. Walking
// the ring forward:
//
//   P0 (0, 0), A (10, 0), H1 (12, 2), H2 (14, 4), eight curve points, H3 (18, 4),
//   F (20, 0), P1 (20, -10), P2 (0, -10), back to P0
//
// with one curve from H2 to H3 (control (16, 8)). The cap has V_Autre A, V_Ferme F
// and V_Capucin H3, so its direction is forward and its stretch H1, H2, the curve
// points and H3. `reverse()` swaps the base vectors: the same stretch walked
// backward. Also the copy lists of the per-size grading, which the fixture empties
// (destroying the copies it is told own them) when it goes.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/PatternFixtures.h"

#include <initializer_list>
#include <vector>

namespace LaybookTest {

class CapFixture
{
public:
    CapFixture()
        : gabarit(pattern.outline({t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(12, 2), t_Point2D(14, 4),
                                   t_Point2D(18, 4), t_Point2D(20, 0), t_Point2D(20, -10), t_Point2D(0, -10)}))
    {
        std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(gabarit);
        p0 = anneau[0];
        a = anneau[1];
        h1 = anneau[2];
        h2 = anneau[3];
        h3 = anneau[4];
        f = anneau[5];
        p1 = anneau[6];
        p2 = anneau[7];
        courbe = pattern.curve(gabarit, h2, t_Point2D(16, 8), h3);
        cap.Gabarit = gabarit;
        cap.V_Autre = a;
        cap.V_Ferme = f;
        cap.V_Capucin = h3;
    }
    CapFixture(CapFixture const&) = delete;
    CapFixture& operator=(CapFixture const&) = delete;

    ~CapFixture()
    {
        for (t_Liste_VoidPtr* liste : copyLists) {
            cap.Detruire_Copie_Capucin(liste);
            delete liste;
        }
        for (t_Liste_VoidPtr* liste : vectorLists)
            delete liste;
    }

    void reverse()
    {
        cap.V_Autre = f;
        cap.V_Ferme = a;
    }

    t_Point_KIV* control() const { return Get_Courbe_Vecteur_Ctl(courbe); }
    t_Point_KIV* curvePoint(int k) const { return courbe->Vecteurs[k]; }

    // Every vector of the ring and the control vector, in ring order.
    std::vector<t_Point_KIV*> everything() const
    {
        std::vector<t_Point_KIV*> tous = PatternFixture::ring(gabarit);
        tous.push_back(control());
        return tous;
    }

    // A list the fixture empties and deletes; with owns, destroying its elements.
    t_Liste_VoidPtr* list(bool owns)
    {
        t_Liste_VoidPtr* liste = new t_Liste_VoidPtr();
        (owns ? copyLists : vectorLists).push_back(liste);
        return liste;
    }
    // The fixture takes a list the code under test created.
    void adopt(t_Liste_VoidPtr* liste, bool owns)
    {
        if (liste != nullptr)
            (owns ? copyLists : vectorLists).push_back(liste);
    }

    // A list of loose points of these vector types, at (i, 0), the fixture's points.
    t_Liste_VoidPtr* pointsOfTypes(std::initializer_list<short> types, double y = 0)
    {
        t_Liste_VoidPtr* liste = list(false);
        double x = 1;
        for (short type : types)
            liste->Ajouter_Fin(pattern.loosePoint(x++, y, type));
        return liste;
    }

    PatternFixture pattern;
    Gabarit_Objet* gabarit;
    t_Point_KIV* p0 = nullptr;
    t_Point_KIV* a = nullptr;
    t_Point_KIV* h1 = nullptr;
    t_Point_KIV* h2 = nullptr;
    t_Point_KIV* h3 = nullptr;
    t_Point_KIV* f = nullptr;
    t_Point_KIV* p1 = nullptr;
    t_Point_KIV* p2 = nullptr;
    Courbe_Objet* courbe = nullptr;
    t_Capucin cap;

private:
    std::vector<t_Liste_VoidPtr*> copyLists;
    std::vector<t_Liste_VoidPtr*> vectorLists;
};

// The elements of a copy list in order.
inline std::vector<t_Point_KIV*> elementsOf(t_Liste_VoidPtr const* liste)
{
    std::vector<t_Point_KIV*> elements;
    if (liste == nullptr)
        return elements;
    for (t_Elem<void*>* c = liste->Get_Premier_Elem(); c != nullptr; c = liste->Get_Suivant(c))
        elements.push_back(static_cast<t_Point_KIV*>(c->Valeur));
    return elements;
}

} // namespace LaybookTest
