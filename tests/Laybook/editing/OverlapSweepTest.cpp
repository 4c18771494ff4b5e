// The sweep that chooses which outlines of a layer the overlap check tests, against
// trying every pair: on crowded random layers (outlines apart, touching within the
// measure, overlapping, nested, skins holding pieces, fused groups, diagonal strips,
// combs, degenerate outlines and outlines that are not numbers) every pair the pair
// tests report is among the sweep's pairs or has an outline the sweep set aside, and
// the layer's check finds the same pairs and sets the same marks either way.

#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Balayage_Contours.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/text/TextObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/contours/ContourTestSkylines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace OverlapSweepTest {

using ContourTest::backwards;
using ContourTest::Ring;
using ContourTest::scaledAbout;
using ContourTest::shifted;
using ContourTest::turnedAbout;
typedef Ring::value_type XY;

double const kPi = 3.14159265358979323846;
double const kNaN = std::numeric_limits<double>::quiet_NaN();

Ring rectangle(double x, double y, double w, double h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// A star-shaped outline of k corners round (cx, cy), radii between 0.4 r and r.
Ring star(std::mt19937& random, double cx, double cy, double r, int k)
{
    std::uniform_real_distribution<double> radius(0.4 * r, r);
    Ring ring;
    for (int i = 0; i < k; ++i) {
        double const a = 2.0 * kPi * i / k;
        double const q = radius(random);
        ring.push_back({cx + q * std::cos(a), cy + q * std::sin(a)});
    }
    return ring;
}

// Strip i of a square crowded with n strips leaning at 45 degrees, gap apart.
Ring diagonalStrip(int i, double side, double pitch, double thickness)
{
    double const a = i * pitch;
    return {{a, 0.0}, {side, side - a}, {side, side - a + thickness}, {a, thickness}};
}

// A comb of t teeth leaning at 45 degrees on a bar below y0, and the comb whose teeth
// hang into its gaps, gap apart.
Ring combBelow(double x0, double y0, int t, double gap)
{
    double const tooth = 0.2;
    double const pitch = 2.0 * (tooth + gap * std::sqrt(2.0));
    Ring c{{x0, y0 - 1.0}, {x0 + t * pitch, y0 - 1.0}, {x0 + t * pitch, y0}};
    for (int k = t - 1; k >= 0; --k) {
        double const x = x0 + k * pitch;
        c.push_back({x + tooth, y0});
        c.push_back({x + tooth + 5.0, y0 + 5.0});
        c.push_back({x + 5.0, y0 + 5.0});
        c.push_back({x, y0});
    }
    return c;
}

Ring combAbove(double x0, double y0, int t, double gap)
{
    double const tooth = 0.2;
    double const pitch = 2.0 * (tooth + gap * std::sqrt(2.0));
    double const lift = gap;
    auto const foot = [&](int k) { return x0 + k * pitch + tooth + gap * std::sqrt(2.0) + lift; };
    Ring c{{foot(0) + 5.0, y0 + 5.0 + lift + 1.0}};
    for (int k = 0; k < t; ++k) {
        c.push_back({foot(k) + 5.0, y0 + 5.0 + lift});
        c.push_back({foot(k), y0 + lift});
        c.push_back({foot(k) + tooth, y0 + lift});
        c.push_back({foot(k) + tooth + 5.0, y0 + 5.0 + lift});
    }
    c.push_back({foot(t - 1) + tooth + 5.0, y0 + 5.0 + lift + 1.0});
    return c;
}

// Depths and gaps round the measure of touching (kDistanceContact, 1e-4): into each
// other, exactly against, just apart, apart.
std::vector<double> const kGaps = {-1e-3, -6e-5, -1e-5, 0.0, 1e-5, 6e-5, 1e-4, 1.5e-4, 3e-4, 1e-3, 0.05};

// What a layer holds: outlines of several kinds, and of what kind each is (0 a piece, 1
// a skin).
struct Layer
{
    std::vector<Ring> rings;
    std::vector<short> types;

    void add(Ring r, short type = 0)
    {
        rings.push_back(std::move(r));
        types.push_back(type);
    }
};

// A crowded layer: every kind of outline the marks meet, many of them touching.
Layer crowded(unsigned seed, bool hostile)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> at(0.0, 300.0);
    std::uniform_real_distribution<double> size(1.0, 12.0);
    std::uniform_int_distribution<int> corners(3, 14);
    std::uniform_int_distribution<std::size_t> gapIndex(0, kGaps.size() - 1);
    Layer layer;
    // Random outlines, some overlapping.
    for (int i = 0; i < 25; ++i)
        layer.add(star(random, at(random), at(random), size(random), corners(random)));
    // Rectangles side by side in rows and columns, gap apart (collinear, horizontal
    // and vertical edges).
    for (int i = 0; i < 12; ++i) {
        double const x = at(random);
        double const y = at(random);
        double const w = size(random);
        double const h = size(random);
        double const g = kGaps[gapIndex(random)];
        layer.add(rectangle(x, y, w, h));
        layer.add(rectangle(x + w + g, y + (i % 3 == 0 ? 0.0 : 0.5 * h), size(random), h));
        layer.add(rectangle(x, y + h + kGaps[gapIndex(random)], w, size(random)));
    }
    // Outlines against their copies: shifted by a gap, the same outline started
    // elsewhere or run backwards, turned a little about a corner.
    for (int i = 0; i < 8; ++i) {
        Ring const r = star(random, at(random), at(random), size(random), corners(random));
        layer.add(r);
        Ring copy = shifted(r, kGaps[gapIndex(random)], kGaps[gapIndex(random)]);
        if (i % 3 == 1)
            std::rotate(copy.begin(), copy.begin() + 1, copy.end());
        if (i % 3 == 2)
            copy = backwards(copy);
        layer.add(copy);
        layer.add(turnedAbout(r, r[0], 1e-5 * (i - 4)));
    }
    // Nested outlines: rings of squares, an outline inside another, touching its
    // border or not.
    for (int i = 0; i < 4; ++i) {
        double const x = at(random);
        double const y = at(random);
        double side = 20.0;
        for (int k = 0; k < 5; ++k) {
            layer.add(rectangle(x - side / 2.0, y - side / 2.0, side, side), k == 0 && i % 2 == 0 ? 1 : 0);
            side -= 3.0 + (k == 2 ? kGaps[gapIndex(random)] : 0.0);
        }
        Ring const outer = star(random, x + 30.0, y, 10.0, corners(random) + 6);
        layer.add(outer, i % 2 == 1 ? 1 : 0);
        layer.add(scaledAbout(outer, {x + 30.0, y}, 0.35));
        layer.add(scaledAbout(outer, {x + 30.0, y}, 0.2));
        // A piece against the skin's or outer outline's border from inside.
        layer.add(rectangle(x + 30.0 - 1.0, y - 4.0 - kGaps[gapIndex(random)] - 2.0, 2.0, 2.0));
    }
    // A crowd of diagonal strips, some pairs within the measure.
    double const pitch = 0.8;
    for (int i = 0; i < 20; ++i)
        layer.add(shifted(diagonalStrip(i, 40.0, pitch, 0.4 + (i % 5 == 0 ? 0.4 - kGaps[gapIndex(random)] : 0.0)),
                          at(random), at(random)));
    // Two interleaved combs.
    {
        double const x0 = at(random);
        double const y0 = at(random);
        double const g = std::fabs(kGaps[gapIndex(random)]) + 1e-5;
        layer.add(combBelow(x0, y0, 12, g));
        layer.add(combAbove(x0, y0, 12, g));
    }
    if (hostile) {
        double const x = at(random);
        double const y = at(random);
        // Degenerate: back and forth along a line, two corners, one corner repeated,
        // vertical and horizontal slivers.
        layer.add({{x, y}, {x + 5.0, y + 5.0}, {x, y}});
        layer.add({{x, y}, {x + 5.0, y}});
        layer.add({{x + 1.0, y + 1.0}, {x + 1.0, y + 1.0}, {x + 1.0, y + 1.0}});
        layer.add({{x + 2.0, y}, {x + 2.0, y + 6.0}, {x + 2.0, y + 3.0}});
        layer.add({{x, y + 2.0}, {x + 6.0, y + 2.0}, {x + 3.0, y + 2.0}, {x + 3.0, y + 2.0}});
        // A bow tie, crossing itself, and a piece inside one of its loops.
        layer.add({{x + 10.0, y}, {x + 20.0, y + 10.0}, {x + 20.0, y}, {x + 10.0, y + 10.0}});
        layer.add(rectangle(x + 18.0, y + 4.0, 1.0, 2.0));
        // Not numbers, and beyond any marker.
        layer.add({{kNaN, y}, {x + 5.0, y}, {x + 5.0, y + 5.0}});
        layer.add({{x, y}, {x + 5.0, kNaN}, {x + 5.0, y + 5.0}, {x, y + 5.0}});
        layer.add({{x, y}, {x + 1e12, y}, {x + 1e12, y + 5.0}, {x, y + 5.0}});
        layer.add({{std::numeric_limits<double>::infinity(), y}, {x, y + 1.0}, {x, y}});
        // A many-cornered outline whose edges are shorter than the margin, and itself
        // shifted by less than the measure.
        Ring fine;
        for (int k = 0; k < 200; ++k) {
            double const a = 2.0 * kPi * k / 200.0;
            fine.push_back({x + 50.0 + 0.002 * std::cos(a), y + 0.002 * std::sin(a)});
        }
        layer.add(fine);
        layer.add(shifted(fine, 3e-5, 0.0));
    }
    return layer;
}

// A layer the sweep orders whole: outlines apart from one another or nested, never
// within a hundredth of each other.
Layer clean(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> size(2.0, 9.0);
    std::uniform_int_distribution<int> corners(3, 16);
    std::uniform_int_distribution<int> nesting(0, 3);
    Layer layer;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            double const cx = 20.0 * i;
            double const cy = 20.0 * j;
            Ring const r = star(random, cx, cy, size(random), corners(random));
            layer.add(r, (i + j) % 5 == 0 ? 1 : 0);
            double k = 1.0;
            for (int n = nesting(random); n > 0; --n) {
                k *= 0.38;
                layer.add(scaledAbout(r, {cx, cy}, k));
            }
        }
    for (int i = 0; i < 30; ++i)
        layer.add(shifted(diagonalStrip(i, 50.0, 1.0, 0.5), 170.0, 0.0));
    layer.add(combBelow(0.0, 170.0, 10, 0.2));
    layer.add(combAbove(0.0, 170.0, 10, 0.2));
    // Concentric squares turned, some left of each other's leftmost corners.
    for (int k = 0; k < 6; ++k)
        layer.add(turnedAbout(rectangle(100.0 - 10.0 + k, 200.0 - 10.0 + k, 20.0 - 2.0 * k, 20.0 - 2.0 * k),
                              {100.0, 200.0}, 0.1 * k));
    return layer;
}

struct List
{
    explicit List(Ring const& r)
        : liste(new CDbVecteursObjectTable())
    {
        for (std::size_t i = 0; i <= r.size() && !r.empty(); ++i) {
            CDbMarkPointObject p;
            p.x = r[i % r.size()].first;
            p.y = r[i % r.size()].second;
            liste->push_back(p);
        }
        CDbMarkPointObject centre;
        Calcul_Rect_Englobant(&rect, &centre, false, liste);
    }
    List(List const&) = delete;
    List& operator=(List const&) = delete;
    ~List() { Detruire_Liste_De_Vecteurs(&liste); }

    CDbVecteursObjectTable* liste;
    Rect_Reel rect;
};

// What the layer's check asks of a pair: their interiors share area, or an edge of a
// piece meets an edge of a skin.
bool reported(List const& a, List const& b)
{
    return Liste_Vect_Chevauchement(a.liste, b.liste, a.rect, b.rect)
        || Piece_En_Intersect_Trou(false, a.liste, b.liste, a.rect, b.rect)
        || Piece_En_Intersect_Trou(false, b.liste, a.liste, b.rect, a.rect);
}

double distanceToSegment(XY p, XY a, XY b)
{
    double const dx = b.first - a.first;
    double const dy = b.second - a.second;
    double const l2 = dx * dx + dy * dy;
    double t = l2 > 0.0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / l2 : 0.0;
    t = std::min(1.0, std::max(0.0, t));
    return std::hypot(p.first - (a.first + t * dx), p.second - (a.second + t * dy));
}

double side(XY a, XY b, XY c)
{
    return (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first);
}

double distanceBetweenSegments(XY a, XY b, XY c, XY d)
{
    double const s1 = side(a, b, c);
    double const s2 = side(a, b, d);
    double const s3 = side(c, d, a);
    double const s4 = side(c, d, b);
    if (((s1 < 0.0 && s2 > 0.0) || (s1 > 0.0 && s2 < 0.0)) && ((s3 < 0.0 && s4 > 0.0) || (s3 > 0.0 && s4 < 0.0)))
        return 0.0;
    return std::min(std::min(distanceToSegment(a, c, d), distanceToSegment(b, c, d)),
                    std::min(distanceToSegment(c, a, b), distanceToSegment(d, a, b)));
}

// Some edge of one comes within the distance of some edge of the other.
bool near(Ring const& a, Ring const& b, double distance)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            if (distanceBetweenSegments(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()]) <= distance)
                return true;
    return false;
}

// Ray casting.
bool inside(XY p, Ring const& r)
{
    bool in = false;
    for (std::size_t i = 0; i < r.size(); ++i) {
        XY const& a = r[i];
        XY const& b = r[(i + 1) % r.size()];
        if ((a.second > p.second) != (b.second > p.second)
            && p.first < a.first + (p.second - a.second) * (b.first - a.first) / (b.second - a.second))
            in = !in;
    }
    return in;
}

struct Outcome
{
    bool ran = false;
    int setAside = 0;
    int missed = 0;
    int missedNear = 0;
    std::size_t pairs = 0;
    std::size_t reportedPairs = 0;
};

// The sweep on the layer's outlines, against every pair: each pair the pair tests
// report, and each pair of outlines with edges within the margin or one holding the
// other's first corner, is among its pairs unless one was set aside.
Outcome sweepAgainstEveryPair(Layer const& layer)
{
    double const margin = 4.0 * kDistanceContact;
    std::vector<std::unique_ptr<List>> lists;
    Balayage_Contours sweep(margin);
    for (Ring const& r : layer.rings) {
        lists.emplace_back(new List(r));
        std::vector<Balayage_Contours::Coin> coins;
        for (XY const& p : r)
            coins.push_back({p.first, p.second});
        sweep.Ajouter(coins);
    }
    Outcome o;
    o.ran = sweep.Chercher();
    if (!o.ran)
        return o;
    std::set<std::pair<int, int>> const pairs(sweep.Paires().begin(), sweep.Paires().end());
    o.pairs = pairs.size();
    for (std::size_t i = 0; i < lists.size(); ++i)
        o.setAside += sweep.A_Part(static_cast<int>(i)) ? 1 : 0;
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (std::size_t j = i + 1; j < lists.size(); ++j) {
            bool const found = pairs.count({static_cast<int>(i), static_cast<int>(j)}) == 1;
            bool const aside = sweep.A_Part(static_cast<int>(i)) || sweep.A_Part(static_cast<int>(j));
            Ring const& a = layer.rings[i];
            Ring const& b = layer.rings[j];
            if (!found && !aside
                && (near(a, b, 0.99 * margin) || inside(a.front(), b) || inside(b.front(), a))) {
                ++o.missedNear;
                ADD_FAILURE() << "missed near or held pair " << i << " " << j;
            }
            if (!reported(*lists[i], *lists[j]))
                continue;
            ++o.reportedPairs;
            if (sweep.A_Part(static_cast<int>(i)) || sweep.A_Part(static_cast<int>(j)))
                continue;
            if (pairs.count({static_cast<int>(i), static_cast<int>(j)}) == 0) {
                ++o.missed;
                ADD_FAILURE() << "missed pair " << i << " " << j;
            }
        }
    return o;
}

CDbPolygone* polygon(Ring const& r, short type)
{
    auto* p = new CDbPolygone(0, 1, 0, 0);
    Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Contour[0]);
    auto* l = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(r.size() + 1));
    for (std::size_t i = 0; i <= r.size(); ++i) {
        (*l)[static_cast<short>(i)].x = r[i % r.size()].first;
        (*l)[static_cast<short>(i)].y = r[i % r.size()].second;
    }
    p->Liste_Vect_Contour[0] = l;
    (*p->Liste_Vect_Internes)[0].x = r[0].first;
    (*p->Liste_Vect_Internes)[0].y = r[0].second;
    CDbTextObject::Detruire_Liste_De_Textes(&p->Textes);
    p->Set_Type_Poly(type);
    p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    return p;
}

CDbContourObject* fusionContour(Ring const& r)
{
    auto* c = new CDbContourObject();
    auto* l = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(r.size() + 1));
    for (std::size_t i = 0; i <= r.size(); ++i) {
        (*l)[static_cast<short>(i)].x = r[i % r.size()].first;
        (*l)[static_cast<short>(i)].y = r[i % r.size()].second;
    }
    c->Liste_Vect_Contour[0] = l;
    c->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    return c;
}

// The layer's outlines as placed groups: most alone, some two to a group, some fused
// (members with contours round them), a few in another work section.
void place(MarkerFixture& f, Layer const& layer, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> kind(0, 9);
    for (std::size_t i = 0; i < layer.rings.size(); ++i) {
        Ring const& r = layer.rings[i];
        short const type = layer.types[i];
        int const k = kind(random);
        if (k == 0 && i + 1 < layer.rings.size()) {
            f.group(1, 1, {polygon(r, type), polygon(layer.rings[i + 1], layer.types[i + 1])});
            ++i;
        } else if (k == 1 && i + 2 < layer.rings.size()) {
            // A fused group: two members and contours round each.
            CDbGrPolysObject* g
                = f.group(1, 1, {polygon(r, type), polygon(layer.rings[i + 1], layer.types[i + 1])});
            g->Contours_Fusion = fusionContour(r);
            g->Contours_Fusion->Contour_Suivant = fusionContour(layer.rings[i + 2]);
            g->Calcul_Rect_Englobant_Groupe();
            i += 2;
        } else if (k == 2) {
            f.group(1, 1, {polygon(r, type)}, 2);
        } else {
            f.group(1, 1, {polygon(r, type)});
        }
    }
}

// Every polygon's mark and every group's, in chain order.
std::vector<bool> marks(MarkerFixture& f)
{
    std::vector<bool> m;
    for (CDbGrPolysObject* g = f.fabric(1)->Premier_GrPolys_Layer(1); g != nullptr; g = g->Suivant) {
        m.push_back(g->Get_Marque_Intersect_Polys());
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            m.push_back(Get_Marque_Intersect_Poly(p));
    }
    return m;
}

struct LayerOutcome
{
    std::size_t pairs = 0;
    std::size_t marked = 0;
};

// The layer's pairs and marks by each way of finding the pairs; the rectangles' loop
// is the reference.
LayerOutcome checkBothWays(Layer const& layer, unsigned seed)
{
    MarkerFixture f;
    f.layer(1, 1)->Largeur = 400.0;
    place(f, layer, seed);
    LayerOutcome o;
    CDbGrPolysObject* first = f.fabric(1)->Premier_GrPolys_Layer(1);
    for (short section : {short(1), short(2)}) {
        SCOPED_TRACE(section);
        std::vector<Paire_Chevauchement> const reference
            = Paires_En_Chevauchement(section, first, Recherche_Paires::Rectangles);
        EXPECT_EQ(Paires_En_Chevauchement(section, first, Recherche_Paires::Balayage), reference);
        EXPECT_EQ(Paires_En_Chevauchement(section, first, Recherche_Paires::Auto), reference);
        o.pairs += reference.size();
        for (bool edges : {false, true}) {
            bool const any = Full_Check_Overlap_Entre_Polys_Layer(&f.drawing(), section, f.fabric(1), 1, first, edges,
                                                                  Recherche_Paires::Rectangles);
            std::vector<bool> const expected = marks(f);
            EXPECT_EQ(Full_Check_Overlap_Entre_Polys_Layer(&f.drawing(), section, f.fabric(1), 1, first, edges,
                                                           Recherche_Paires::Balayage),
                      any);
            EXPECT_EQ(marks(f), expected);
            EXPECT_EQ(Full_Check_Overlap_Entre_Polys_Layer(&f.drawing(), section, f.fabric(1), 1, first, edges,
                                                           Recherche_Paires::Auto),
                      any);
            EXPECT_EQ(marks(f), expected);
            o.marked += static_cast<std::size_t>(std::count(expected.begin(), expected.end(), true));
        }
    }
    return o;
}

} // namespace OverlapSweepTest

class OverlapSweep : public ::testing::Test
{
protected:
    void SetUp() override { CDbMarkerShareGlobales::instance(); }
};

// Apart or nested, nothing set aside: the sweep answers alone, and hands on far fewer
// pairs than the rectangles that meet.
TEST_F(OverlapSweep, ACleanLayerIsSweptWhole)
{
    using namespace OverlapSweepTest;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Layer const layer = clean(seed);
        Outcome const o = sweepAgainstEveryPair(layer);
        ASSERT_TRUE(o.ran);
        EXPECT_EQ(o.setAside, 0);
        EXPECT_EQ(o.missed, 0);
        EXPECT_EQ(o.missedNear, 0);
        EXPECT_GT(o.reportedPairs, 0u);
        EXPECT_LT(o.pairs, 4 * o.reportedPairs + 10);
    }
}

// Crowded layers: whatever the sweep hands on or sets aside, no reported pair is lost.
TEST_F(OverlapSweep, NoReportedPairIsLostOnACrowdedLayer)
{
    using namespace OverlapSweepTest;
    int ran = 0;
    for (unsigned seed = 10; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        Outcome const o = sweepAgainstEveryPair(crowded(seed, seed % 2 == 0));
        EXPECT_EQ(o.missed, 0);
        EXPECT_EQ(o.missedNear, 0);
        ran += o.ran ? 1 : 0;
    }
    // The oracle means something only where the sweep answered.
    EXPECT_GT(ran, 15);
}

// The layer's check finds the same pairs and sets the same marks with the sweep as with
// every pair of rectangles that meet, skins, fused groups and sections included.
TEST_F(OverlapSweep, TheLayerCheckAgreesWithTheRectanglesLoop)
{
    using namespace OverlapSweepTest;
    std::size_t pairs = 0;
    for (unsigned seed = 50; seed < 62; ++seed) {
        SCOPED_TRACE(seed);
        LayerOutcome const o = checkBothWays(seed % 3 == 0 ? clean(seed) : crowded(seed, seed % 2 == 0), seed);
        pairs += o.pairs;
    }
    EXPECT_GT(pairs, 0u);
}

// Outlines the sweep cannot order are set aside for the caller's every-pair loop; the
// others, among them, are swept.
TEST_F(OverlapSweep, OutlinesItCannotOrderAreSetAside)
{
    using namespace OverlapSweepTest;
    struct Row
    {
        char const* name;
        Ring ring;
        bool aside;
    };
    double const inf = std::numeric_limits<double>::infinity();
    std::vector<Row> const rows = {
        {"a square", rectangle(0.0, 0.0, 5.0, 5.0), false},
        {"a square run backwards", backwards(rectangle(0.0, 0.0, 5.0, 5.0)), false},
        {"a square closed on its first corner", {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}}, false},
        {"a square with a corner repeated", {{0, 0}, {5, 0}, {5, 0}, {5, 5}, {0, 5}}, false},
        {"a corner not a number", {{kNaN, 0}, {5, 0}, {5, 5}}, true},
        {"an infinite corner", {{0, 0}, {inf, 0}, {5, 5}}, true},
        {"a corner beyond any marker", {{0, 0}, {1e12, 0}, {5, 5}}, true},
        {"no corner", {}, true},
        {"two corners", {{0, 0}, {5, 5}}, true},
        {"one corner three times", {{1, 1}, {1, 1}, {1, 1}}, true},
        {"back and forth along a line", {{0, 0}, {5, 5}, {0, 0}}, true},
        {"three corners on a line", {{0, 0}, {5, 5}, {2.5, 2.5}}, true},
        {"a bow tie", {{0, 0}, {5, 5}, {5, 0}, {0, 5}}, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Balayage_Contours sweep(4.0 * kDistanceContact);
        for (int i = 0; i < 6; ++i)
            sweep.Ajouter({{100.0 + 10.0 * i, 0.0}, {105.0 + 10.0 * i, 0.0}, {105.0 + 10.0 * i, 5.0}});
        std::vector<Balayage_Contours::Coin> coins;
        for (XY const& p : row.ring)
            coins.push_back({p.first, p.second});
        int const n = sweep.Ajouter(coins);
        ASSERT_TRUE(sweep.Chercher());
        EXPECT_EQ(sweep.A_Part(n), row.aside);
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(sweep.A_Part(i));
        EXPECT_TRUE(sweep.Paires().empty());
    }
}
