#pragma once

// Pleats on a 10-vector ring. Contour vectors 1 to 5 run along y = 0 at x = 0, 10,
// 20, 30, 40 and vectors 6 to 10 back along y = 10 at x = 40, 30, 20, 10, 0. Two
// seams hang on the outline, each with an internal vector on both sides, and the
// group has two free points for punches (the seams can be left out for the outline
// operations that need a seam's own code). Pleat A: side 1 bases 2 and 4 with centre
// 3 (notched), side 2 bases 6 and 8 with centre 7; pleat B shares base 4: side 1
// bases 4 and 5, side 2 bases 9 and 10, no centres. Everything the code under test
// adds to the ring or the group (centres, punches) goes with the fixture, as do the
// pleats still on the outline's list.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/PatternStructures.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"

#include <algorithm>
#include <vector>

namespace LaybookTest {

class PleatOutline
{
public:
    explicit PleatOutline(bool with_pleats = true, bool with_seams = true)
    {
        g = structure.pattern().outline({t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(20, 0), t_Point2D(30, 0),
                                         t_Point2D(40, 0), t_Point2D(40, 10), t_Point2D(30, 10), t_Point2D(20, 10),
                                         t_Point2D(10, 10), t_Point2D(0, 10)});
        made = PatternFixture::ring(g);
        for (int s = 0; with_seams && s < 2; ++s) {
            t_Couture* couture = structure.seam(g, false);
            couture->Segment_Interne = new Lien_Objet();
            couture->Segment_Interne->V1 = structure.internalPoint(g, 5.0 + 20 * s, 1);
            couture->Segment_Interne->V2 = structure.internalPoint(g, 15.0 + 20 * s, 1);
            coutures.push_back(couture);
        }
        f1 = structure.pattern().freePoint(50, 0);
        f2 = structure.pattern().freePoint(50, 10);
        made.push_back(f1);
        made.push_back(f2);
        if (!with_pleats)
            return;
        a = pleat({2, 4, 3}, {6, 8, 7});
        v(3)->Caracteristique = 2;
        PLI_Set_Avec_Cran(a, 1, 6, true);
        PLI_Set_Vecteur(a, 1, 4, f1);
        PLI_Set_Vecteur(a, 2, 3, f2);
        PLI_Set_Dist_Poincon(a, 1, 1.0);
        PLI_Set_Dist_Poincon(a, 2, 0.5);
        PLI_Set_Dist_Cut_Capucin(a, 0.5);
        PLI_Set_Dist_Poincon_Cote(a, 0.2);
        a->Set_Cote_Fixe(2);
        b = pleat({4, 5, 0}, {9, 10, 0});
    }
    PleatOutline(PleatOutline const&) = delete;
    PleatOutline& operator=(PleatOutline const&) = delete;

    ~PleatOutline()
    {
        while (t_Pli* pli = g->Premier_Pli) {
            PLI_Gab_Retirer_Pli(g, pli);
            PLI_Detruire_Pli(pli);
        }
        // Vectors the code under test put on the ring or into the group.
        for (t_Point_KIV* point : PatternFixture::ring(g)) {
            if (!wasMade(point)) {
                G_Retirer_Un_Vecteur_Contour(group(), g, point);
                Detruire_Vecteur_Objet(&point);
            }
        }
        for (t_Point_KIV* point : PatternFixture::chain(group())) {
            if (!wasMade(point)) {
                G_Retirer_Un_Vecteur_Groupe(group(), point);
                Detruire_Vecteur_Objet(&point);
            }
        }
        for (t_Point_KIV* point : added)
            Detruire_Vecteur_Objet(&point);
    }

    Groupe_Objet* group() const { return structure.group(); }
    // Contour vector i, 1-based.
    t_Point_KIV* v(int i) const { return made[i - 1]; }
    t_Point_KIV* internal(int seam, int side) const
    {
        return side == 1 ? coutures[seam - 1]->Segment_Interne->V1 : coutures[seam - 1]->Segment_Interne->V2;
    }

    // A pleat at the end of the outline's list; each side gives base 1, base 2 and
    // centre as contour indexes, 0 for none.
    t_Pli* pleat(std::vector<int> const& side_1, std::vector<int> const& side_2)
    {
        return hangPleat(g, made, side_1, side_2);
    }

    // The same on any outline whose contour vectors are listed in order.
    static t_Pli* hangPleat(Gabarit_Objet* gabarit, std::vector<t_Point_KIV*> const& contour,
                            std::vector<int> const& side_1, std::vector<int> const& side_2)
    {
        t_Pli* pli = PLI_Nouveau_Pli();
        for (short cote = 1; cote <= 2; ++cote) {
            std::vector<int> const& places = cote == 1 ? side_1 : side_2;
            short const positions[] = {1, 2, 6};
            for (std::size_t k = 0; k < 3; ++k)
                PLI_Set_Vecteur(pli, cote, positions[k],
                                places[k] != 0 ? contour[std::size_t(places[k] - 1)] : nullptr);
        }
        PLI_Gab_Ajouter_Pli_Fin(gabarit, pli);
        return pli;
    }

    // Gives the ring and free points the identifiers of another fixture's, so that
    // copies by identifier find them.
    void takeIdsOf(PleatOutline const& other)
    {
        for (int i = 1; i <= 10; ++i)
            v(i)->Set_Num_ID(other.v(i)->Get_Num_ID());
        f1->Set_Num_ID(other.f1->Get_Num_ID());
        f2->Set_Num_ID(other.f2->Get_Num_ID());
    }

    // Vectors the test makes outside any list; destroyed with the fixture.
    t_Point_KIV* loose(double x = 0, double y = 0)
    {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = t_Point2D(x, y);
        added.push_back(point);
        return point;
    }

    StructureFixture structure;
    Gabarit_Objet* g = nullptr;
    t_Point_KIV* f1 = nullptr;
    t_Point_KIV* f2 = nullptr;
    t_Pli* a = nullptr;
    t_Pli* b = nullptr;
    std::vector<t_Couture*> coutures;

private:
    bool wasMade(t_Point_KIV const* point) const { return std::find(made.begin(), made.end(), point) != made.end(); }

    std::vector<t_Point_KIV*> made;
    std::vector<t_Point_KIV*> added;
};

} // namespace LaybookTest
