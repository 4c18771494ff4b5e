// The cap that holds a vector of a group, or one end of a curve, when an outline
// carries both pleats and contour darts and the group has more than one outline.

#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/pleats/PleatRingFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace LaybookTest;

namespace {

// On the pleat ring: pleat P, side 1 from v2 to v4 round v3, side 2 from v7 to v9
// round v8; dart D on the same outline, its cap from v2 to v6 round v3, so that it
// also holds v3, v4 and v5. A second outline, a square w1 to w4, carries dart E
// whose cap runs from w1 to w3 round w2.
struct MixedCaps : PleatRing
{
    MixedCaps()
        : second(structure.pattern().outline({{50, 0}, {60, 0}, {60, 10}, {50, 10}})),
          w(PatternFixture::ring(second)),
          pli(pleat(v(2), v(4), v(3), v(7), v(9), v(8))),
          d(dart(gabarit, v(2), v(6), v(3))),
          e(dart(second, w[0], w[2], w[1]))
    {
    }

    t_Pince_Contour* dart(Gabarit_Objet* on, t_Point_KIV* ferme, t_Point_KIV* autre, t_Point_KIV* capucin)
    {
        t_Pince_Contour* pince = structure.contourDart(on);
        t_Capucin* cap = pince->Avoir_Capucin();
        cap->Gabarit = on;
        cap->V_Ferme = ferme;
        cap->V_Autre = autre;
        cap->V_Capucin = capucin;
        return pince;
    }

    Gabarit_Objet* second;
    std::vector<t_Point_KIV*> w;
    t_Pli* pli;
    t_Pince_Contour* d;
    t_Pince_Contour* e;
};

} // namespace

TEST(CapOfAGroup, PleatsAreAskedBeforeDartsOutlineByOutline)
{
    MixedCaps f;
    t_Capucin* const pli_1 = f.pli->Get_Capucin(1);
    t_Capucin* const pli_2 = f.pli->Get_Capucin(2);
    t_Capucin* const pince_d = f.d->Avoir_Capucin();
    t_Capucin* const pince_e = f.e->Avoir_Capucin();
    struct Row
    {
        char const* name;
        t_Point_KIV* vecteur;
        t_Capucin* attendu; // null: no cap holds it
    };
    Row const rows[] = {
        {"in a pleat side's cap and in a dart's: the pleat's", f.v(3), pli_1},
        {"in the pleat's other side", f.v(8), pli_2},
        {"only in the dart's cap", f.v(5), pince_d},
        {"a pleat's base vector inside the dart's cap", f.v(4), pince_d},
        {"in a dart's cap on the second outline", f.w[1], pince_e},
        {"the closing vector of both caps", f.v(2), nullptr},
        {"in no cap", f.v(10), nullptr},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Capucin autre;
        t_Capucin* sortie = &autre;
        EXPECT_EQ(Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(*f.structure.group(), *row.vecteur, &sortie),
                  row.attendu != nullptr);
        EXPECT_EQ(sortie, row.attendu != nullptr ? row.attendu : &autre);
    }
}

TEST(CapOfAGroup, ACurveAsksItsFirstEndThenItsSecond)
{
    MixedCaps f;
    t_Capucin* const pli_1 = f.pli->Get_Capucin(1);
    t_Capucin* const pince_d = f.d->Avoir_Capucin();
    struct Row
    {
        char const* name;
        t_Point_KIV* debut;
        t_Point_KIV* fin;
        t_Capucin* attendu; // null: neither end is in a cap
    };
    Row const rows[] = {
        {"end 1 in the pleat's cap, end 2 in the dart's", f.v(3), f.v(5), pli_1},
        {"end 1 in the dart's cap, end 2 in the pleat's", f.v(5), f.v(3), pince_d},
        {"end 1 in no cap, end 2 in the dart's", f.v(10), f.v(5), pince_d},
        {"neither end", f.v(10), f.v(1), nullptr},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Courbe_Objet courbe(row.debut, t_Point2D(15, 5), row.fin);
        t_Capucin autre;
        t_Capucin* sortie = &autre;
        EXPECT_EQ(Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(*f.structure.group(), courbe, &sortie),
                  row.attendu != nullptr);
        EXPECT_EQ(sortie, row.attendu != nullptr ? row.attendu : &autre);
    }
}
