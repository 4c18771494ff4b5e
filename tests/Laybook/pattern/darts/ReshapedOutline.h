#pragma once

// The books of an outline that the code under test reshapes. A cap calculation
// destroys contour vectors and curves the pattern fixture made and puts vectors and
// curves of its own on the contour and in the curve list. After each such call,
// settle() tells the fixture which of its objects are gone (so it frees them no
// more) and notes what the outline now holds that the fixture did not make; that is
// freed here, curves first. Declared after the fixture, it goes before it.

#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/PatternFixtures.h"

#include <set>
#include <vector>

namespace LaybookTest {

class ReshapedOutline
{
public:
    ReshapedOutline(PatternFixture& pattern, Gabarit_Objet* gabarit) : pattern(pattern), gabarit(gabarit) { recount(); }
    ReshapedOutline(ReshapedOutline const&) = delete;
    ReshapedOutline& operator=(ReshapedOutline const&) = delete;

    ~ReshapedOutline()
    {
        settle();
        for (Courbe_Objet* courbe : strangerCurves) {
            courbe->Vecteurs[0] = nullptr;
            courbe->Vecteurs[9] = nullptr;
            courbe->Courbe_Suivante = nullptr;
            delete courbe;
        }
        for (t_Point_KIV* v : strangerVectors) {
            v->Vecteur_Suivant = nullptr;
            v->Vecteur_Precedent = nullptr;
            Detruire_Vecteur_Objet(&v);
        }
    }

    // Everything the outline holds now is the fixture's: for a test that adds to the
    // outline before the code under test runs.
    void recount()
    {
        fixtureVectors = hardVectors();
        std::vector<Courbe_Objet*> const liste = curves();
        fixtureCurves = std::set<Courbe_Objet*>(liste.begin(), liste.end());
        strangerVectors.clear();
        strangerCurves.clear();
    }

    void settle()
    {
        std::set<t_Point_KIV*> const held = hardVectors();
        std::vector<Courbe_Objet*> const liste = curves();
        std::set<Courbe_Objet*> const listed(liste.begin(), liste.end());
        for (auto it = fixtureVectors.begin(); it != fixtureVectors.end();) {
            if (held.count(*it) != 0) {
                ++it;
                continue;
            }
            pattern.released(*it);
            it = fixtureVectors.erase(it);
        }
        for (auto it = fixtureCurves.begin(); it != fixtureCurves.end();) {
            if (listed.count(*it) != 0) {
                ++it;
                continue;
            }
            pattern.released(*it);
            it = fixtureCurves.erase(it);
        }
        // What the code made earlier and has destroyed since is no longer held.
        strangerVectors.clear();
        for (t_Point_KIV* v : held) {
            if (fixtureVectors.count(v) == 0)
                strangerVectors.insert(v);
        }
        strangerCurves.clear();
        for (Courbe_Objet* c : liste) {
            if (fixtureCurves.count(c) == 0)
                strangerCurves.push_back(c);
        }
    }

    // The contour vectors that are not inner points of a listed curve.
    std::set<t_Point_KIV*> hardVectors() const
    {
        std::set<t_Point_KIV*> internes;
        for (Courbe_Objet* c : curves()) {
            for (int k = 1; k <= 8; ++k)
                internes.insert(c->Vecteurs[k]);
        }
        std::set<t_Point_KIV*> durs;
        for (t_Point_KIV* v : PatternFixture::ring(gabarit)) {
            if (internes.count(v) == 0)
                durs.insert(v);
        }
        return durs;
    }

    std::vector<Courbe_Objet*> curves() const
    {
        std::vector<Courbe_Objet*> liste;
        for (Courbe_Objet* c = gabarit->Premiere_Courbe; c != nullptr && liste.size() < 1000; c = c->Courbe_Suivante)
            liste.push_back(c);
        return liste;
    }

private:
    PatternFixture& pattern;
    Gabarit_Objet* gabarit;
    std::set<t_Point_KIV*> fixtureVectors;
    std::set<Courbe_Objet*> fixtureCurves;
    std::set<t_Point_KIV*> strangerVectors;
    std::vector<Courbe_Objet*> strangerCurves;
};

} // namespace LaybookTest
