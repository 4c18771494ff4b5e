// The distance search of a working-list polygon skips the polygons out of its reach,
// and a push along a path does not search again a polygon that stayed where it was:
// the answers must be exactly those of the search that measures every polygon of the
// sweep each time (the same vector to the last bit, the same nearest polygon, the same
// blocking), since every compaction follows them. The compressions of a fixed layout
// end with the positions they had before either shortcut, bit for bit.

#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/placement/Compression.h"
#include "Laybook/placement/Poussees.h"
#include "Laybook/placement/Poussees_p.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace KivSystem;
using PolygoneTest::XY;

namespace PushDistanceTest {

// A closed outline, counter-clockwise.
typedef std::vector<XY> Forme;

Forme rect(double x, double y, double w, double h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// One of four outlines in the box of w by h from (x, y): the box itself, a diamond
// that reaches the box only at the middles of its sides, a triangle, or an L whose
// notch another piece's corner can enter.
Forme forme(unsigned sorte, double x, double y, double w, double h)
{
    switch (sorte % 4) {
    case 0:
        return rect(x, y, w, h);
    case 1:
        return {{x + w / 2, y}, {x + w, y + h / 2}, {x + w / 2, y + h}, {x, y + h / 2}};
    case 2:
        return {{x, y}, {x + w, y + h / 3}, {x + w / 3, y + h}};
    default:
        return {{x, y}, {x + w, y}, {x + w, y + h / 3}, {x + w / 3, y + h / 3}, {x + w / 3, y + h}, {x, y + h}};
    }
}

// A working list the test owns, each polygon's rectangle computed from its outline
// as the placement computes it.
class ListeFormes
{
public:
    explicit ListeFormes(std::vector<Forme> const& formes)
    {
        for (Forme const& f : formes) {
            CDbPolygone* p = PolygoneTest::polygone();
            Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Contour[0]);
            auto* l = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(f.size() + 1));
            for (std::size_t i = 0; i <= f.size(); ++i) {
                (*l)[static_cast<short>(i)].x = f[i % f.size()].first;
                (*l)[static_cast<short>(i)].y = f[i % f.size()].second;
            }
            p->Liste_Vect_Contour[0] = l;
            p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
            liste.append(p);
        }
    }
    ~ListeFormes()
    {
        for (CDbPolygone* p : liste)
            delete p;
    }
    ListeFormes(ListeFormes const&) = delete;
    ListeFormes& operator=(ListeFormes const&) = delete;

    CDbPolygoneTable liste;
};

struct Reponse
{
    CDbMarkPointObject v;
    bool bloque = false;
    short proche = -1;
    short err = -1;
};

bool memesBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every polygon of the list searched along every direction, on its outline and on its
// rectangle, towards a bound as the pushes give it: the pruned and the full search
// answer the same.
void expectMemesReponses(ListeFormes& l, std::string const& nom)
{
    for (int i = 0; i < l.liste.size(); ++i) {
        CDbPolygone* p = l.liste[i];
        for (short direction = 1; direction <= 4; ++direction) {
            for (bool rectangles : {false, true}) {
                Rect_Reel bound = p->Rect_Englobant;
                bound.Vide = false;
                bound.Gauche = direction == 1 ? -0.00006 : bound.Gauche;
                bound.Droite = direction == 2 ? 5000.0 : bound.Droite;
                bound.Bas = direction == 3 ? -0.00006 : bound.Bas;
                bound.Haut = direction == 4 ? 1000.0 : bound.Haut;
                Reponse elaguee;
                Reponse complete;
                Distance_Poly_Liste_Polys(&l.liste, p, rectangles, direction, bound, &elaguee.err, &elaguee.v,
                                          &elaguee.bloque, &elaguee.proche);
                Distance_Poly_Liste_Polys_Sans_Elagage(&l.liste, p, rectangles, direction, bound, &complete.err,
                                                       &complete.v, &complete.bloque, &complete.proche);
                SCOPED_TRACE(nom + ", polygon " + std::to_string(i) + ", direction " + std::to_string(direction)
                             + (rectangles ? ", rectangles" : ", outlines"));
                EXPECT_TRUE(memesBits(elaguee.v.x, complete.v.x)) << elaguee.v.x << " against " << complete.v.x;
                EXPECT_TRUE(memesBits(elaguee.v.y, complete.v.y)) << elaguee.v.y << " against " << complete.v.y;
                EXPECT_EQ(elaguee.bloque, complete.bloque);
                EXPECT_EQ(elaguee.proche, complete.proche);
                EXPECT_EQ(elaguee.err, complete.err);
            }
        }
    }
}


TEST(PushDistance, SkippingWhatIsOutOfReachChangesNoAnswer)
{
    struct Row
    {
        char const* name;
        std::vector<Forme> formes;
    };
    std::vector<Row> const rows = {
        // The two obstacles at the same distance: the one listed first stays nearest,
        // though the far one comes before it.
        {"a tie, the far one listed first",
         {rect(40, 0, 10, 5), rect(0, 0, 10, 5), rect(20, 0, 10, 5), rect(20, 10, 10, 5),
          rect(60, 0, 10, 5)}},
        // Both 10 from the mover; the second's rectangle reaches further above the
        // sweep, so it is nearer by rectangle: the first listed stays nearest all the same.
        {"a tie with an obstacle whose rectangle reaches nearer",
         {rect(20, 0, 5, 4.9), rect(0, 0, 10, 5), {{0, 0}, {10, 0}, {10, 5}, {14, 9}, {0, 9}}, rect(-10, 0, 5, 5)}},
        // Closer than 0.00006 counts as a touch: its distance is 0, below the gap.
        {"a touch closer than the tolerance after a far obstacle",
         {rect(0, 0, 10, 5), rect(30, 0, 10, 5), rect(10.00003, 1, 10, 5), rect(40.00002, 0, 3, 3)}},
        // A slanted edge reaches nearer than its rectangle's corner does.
        {"slanted outlines whose rectangles overlap along the travel",
         {{{30, 0}, {40, 0}, {40, 10}}, {{0, 0}, {28, 0}, {10, 10}}, {{12, 9}, {20, 9}, {20, 12}, {12, 12}},
          rect(-20, 0, 10, 10)}},
        // Just within and just beyond the reach of the nearest rectangle.
        {"obstacles at the edge of the reach",
         {rect(50, 0, 10, 5), rect(39.999, 0, 10, 5), rect(38.9989, 5, 1, 5), rect(38.9991, 2, 1, 1),
          rect(10, 0, 5, 5)}},
        {"an overlap in the sweep blocks", {rect(20, 0, 10, 5), rect(0, 0, 10, 5), rect(25, 3, 10, 5)}},
        {"nothing in the sweep", {rect(20, 0, 10, 5), rect(0, 10, 10, 5)}},
    };
    for (Row const& row : rows) {
        ListeFormes l(row.formes);
        expectMemesReponses(l, row.name);
    }

    // Random layouts on a coarse grid, so that gaps tie, touch and fall within the
    // tolerances; outlines of the four shapes, some overlapping.
    std::mt19937 aleas(20240611u);
    std::uniform_int_distribution<int> grille(0, 8);
    std::uniform_int_distribution<int> taille(1, 3);
    std::uniform_int_distribution<int> sorte(0, 3);
    std::uniform_int_distribution<int> decalage(0, 6);
    double const decalages[] = {0.0, 0.00003, 0.00006, 0.0001, 0.0009, 0.001, 0.0011};
    for (int tirage = 0; tirage < 60; ++tirage) {
        std::vector<Forme> formes;
        for (int k = 0; k < 12; ++k) {
            double const x = 6.0 * grille(aleas) + decalages[decalage(aleas)];
            double const y = 6.0 * grille(aleas) + decalages[decalage(aleas)];
            double const w = 2.0 * taille(aleas);
            double const h = 2.0 * taille(aleas);
            formes.push_back(forme(static_cast<unsigned>(sorte(aleas)), x, y, w, h));
        }
        ListeFormes l(formes);
        expectMemesReponses(l, "random layout " + std::to_string(tirage));
    }
}

// FNV-1a over the exact bits of every polygon's rectangle, in list order.
std::uint64_t empreinte(std::vector<CDbPolygone*> const& polys)
{
    std::uint64_t h = 14695981039346656037ull;
    for (CDbPolygone const* p : polys) {
        Rect_Reel const& r = p->Rect_Englobant;
        for (double v : {r.Gauche, r.Bas, r.Droite, r.Haut}) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            for (int i = 0; i < 8; ++i) {
                h ^= (bits >> (8 * i)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    }
    return h;
}

std::string positions(std::vector<CDbPolygone*> const& polys)
{
    std::string out;
    char ligne[96];
    for (CDbPolygone const* p : polys) {
        std::snprintf(ligne, sizeof ligne, "(%a, %a) ", p->Rect_Englobant.Gauche, p->Rect_Englobant.Bas);
        out += ligne;
    }
    return out;
}

class Compressions : public PolygoneTest::Fixture
{
};

// Forty outlines of several shapes laid loosely in columns, from one fixed sequence of
// numbers, many of them above a fabric 60 wide.
std::vector<Forme> disposition()
{
    std::mt19937 aleas(7u);
    std::vector<Forme> formes;
    double x = 0.0;
    double y = 0.0;
    for (int k = 0; k < 40; ++k) {
        double const w = 3.0 + static_cast<double>(aleas() % 900) / 100.0;
        double const h = 3.0 + static_cast<double>(aleas() % 900) / 100.0;
        if (y + h > 90.0) {
            x += 15.0;
            y = 0.0;
        }
        double const x0 = x + static_cast<double>(aleas() % 200) / 100.0;
        double const y0 = y + 1.0;
        formes.push_back(forme(static_cast<unsigned>(aleas() % 4), x0, y0, w, h));
        y += h + 1.0;
    }
    return formes;
}

TEST_F(Compressions, EndWhereTheyEndedBeforeTheSearchesWereShortened)
{
    Rect_Reel const region(-10, 70, 5000, -10);
    struct Row
    {
        char const* name;
        std::function<void(CDbPolygoneTable*, short*)> run;
        std::uint64_t attendu;
    };
    std::vector<Row> const rows = {
        {"along a path, left",
         [&](CDbPolygoneTable* l, short* e) { Compression_Placement_Selon_Parcours(region, l, 0.0, 0.0, false, e); },
         0x5bd64bb8c9adb419ull},
        {"along a path, down",
         [&](CDbPolygoneTable* l, short* e) { Compression_Placement_Selon_Parcours(region, l, 0.0, 0.0, true, e); },
         0xa87898e85040bf1dull},
        {"along a path, left, with gaps",
         [&](CDbPolygoneTable* l, short* e) { Compression_Placement_Selon_Parcours(region, l, 0.5, 0.3, false, e); },
         0x794b3e437c713282ull},
        // With gaps the widening, and with it the separation of what it overlaps, is
        // never used: only the pushes down and aside decide.
        {"inside a fabric 60 wide, with gaps",
         [&](CDbPolygoneTable* l, short* e) { Compression_Placement_Interieur_Tissu(region, l, 0.5, 0.3, 60.0, 100.0, e); },
         0x1f6360e4709d3972ull},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        ListeFormes l(disposition());
        // The list is sorted in place: the positions are read in the order given.
        std::vector<CDbPolygone*> const polys(l.liste.begin(), l.liste.end());
        short err = -1;
        row.run(&l.liste, &err);
        ASSERT_EQ(err, 0);
        EXPECT_EQ(empreinte(polys), row.attendu) << std::hex << empreinte(polys) << ": " << positions(polys);
        // The layout starts with no overlap, and none of the steps may make one.
        PlacementOracle::Constat const constat = PlacementOracle::examiner(polys, 1000.0);
        EXPECT_TRUE(constat.chevauchements.empty()) << constat.texte();
    }
}

} // namespace PushDistanceTest
