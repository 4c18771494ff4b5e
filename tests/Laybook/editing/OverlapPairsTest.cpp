// The overlap marks' pair test on outlines that lie on, in or against each other,
// through the pair test alone, the layer's full check and the check of a changed group,
// each row judged against the area Boost.Geometry finds the two outlines share: past
// the sliver the placement oracle allows they overlap, otherwise they only touch.

#include "Laybook/editing/Chevauchement.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/text/TextObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/contours/ContourTestSkylines.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace OverlapPairsTest {

namespace bg = boost::geometry;

using ContourTest::backwards;
using ContourTest::Ring;
using ContourTest::scaledAbout;
using ContourTest::shifted;
using ContourTest::turnedAbout;
typedef Ring::value_type XY;

// The square of the nested fu marker: its 14 x 14 square scaled to 43.354 cm.
double const kFu = 43.354;
// Every shape is laid this far from the fabric's corner, so no edge is marked.
double const kAway = 10.0;

Ring square(double side)
{
    return {{kAway, kAway}, {kAway + side, kAway}, {kAway + side, kAway + side}, {kAway, kAway + side}};
}

Ring triangle()
{
    return {{kAway, kAway}, {kAway + 30.0, kAway}, {kAway + 10.0, kAway + 20.0}};
}

Ring lShape()
{
    return {{kAway, kAway},
            {kAway + 30.0, kAway},
            {kAway + 30.0, kAway + 10.0},
            {kAway + 10.0, kAway + 10.0},
            {kAway + 10.0, kAway + 25.0},
            {kAway, kAway + 25.0}};
}

XY centre(Ring const& r)
{
    double x0 = r[0].first, x1 = x0, y0 = r[0].second, y1 = y0;
    for (XY const& p : r) {
        x0 = std::min(x0, p.first);
        x1 = std::max(x1, p.first);
        y0 = std::min(y0, p.second);
        y1 = std::max(y1, p.second);
    }
    return {(x0 + x1) / 2.0, (y0 + y1) / 2.0};
}

// Counter-clockwise by quarters about the centre of its box.
Ring turned(Ring r, int quarters)
{
    XY const c = centre(r);
    for (int q = 0; q < quarters; ++q)
        for (XY& p : r)
            p = {c.first - (p.second - c.second), c.second + (p.first - c.first)};
    return r;
}

Ring startedAt(Ring r, int corner)
{
    std::rotate(r.begin(), r.begin() + corner, r.end());
    return r;
}

Ring scaled(Ring r, double k)
{
    return scaledAbout(r, centre(r), k);
}

// Every corner one rounding unit towards the centre.
Ring aUnitInside(Ring r)
{
    XY const c = centre(r);
    for (XY& p : r)
        p = {std::nextafter(p.first, c.first), std::nextafter(p.second, c.second)};
    return r;
}

XY const kTip{kAway + 20.0, kAway + 20.0};

// A triangle 20 long from its tip, between the directions given (degrees,
// counter-clockwise).
Ring wedge(XY tip, double from, double to)
{
    auto at = [&tip](double degrees) {
        double const a = degrees * M_PI / 180.0;
        return XY{tip.first + 20.0 * std::cos(a), tip.second + 20.0 * std::sin(a)};
    };
    return {tip, at(from), at(to)};
}

struct Row
{
    std::string name;
    Ring a;
    Ring b;
    // What the row is built to show; Boost.Geometry's shared area must agree.
    bool overlap;
};

std::vector<Row> rows()
{
    std::vector<Row> all;
    struct Shape
    {
        char const* name;
        Ring ring;
    };
    for (Shape const& s : {Shape{"square", square(kFu)}, Shape{"triangle", triangle()}, Shape{"L", lShape()}}) {
        std::string const n = s.name;
        Ring const& r = s.ring;
        all.push_back({n + " on itself", r, r, true});
        all.push_back({n + " turned 90", r, turned(r, 1), true});
        all.push_back({n + " turned 180", r, turned(r, 2), true});
        for (int k = 1; k < static_cast<int>(r.size()); ++k)
            all.push_back({n + " started at corner " + std::to_string(k), r, startedAt(r, k), true});
        all.push_back({n + " run backwards", r, backwards(r), true});
        all.push_back({n + " run backwards from corner 1", r, startedAt(backwards(r), 1), true});
        for (double d : {1e-4, 1e-3}) {
            all.push_back({n + " shifted " + std::to_string(d) + " in x", r, shifted(r, d, 0.0), true});
            all.push_back({n + " shifted " + std::to_string(d) + " in y", r, shifted(r, 0.0, d), true});
            all.push_back({n + " shifted " + std::to_string(d) + " in x and y", r, shifted(r, d, d), true});
        }
        all.push_back({n + " scaled by 1 + 1e-5", r, scaled(r, 1.0 + 1e-5), true});
        all.push_back({n + " a rounding unit inside", r, aUnitInside(r), true});
        all.push_back({n + " a rounding unit inside, from corner 2", r, startedAt(aUnitInside(r), 2), true});
    }
    all.push_back({"squares touching along an edge", square(10.0), shifted(square(10.0), 10.0, 0.0), false});
    all.push_back({"squares touching along part of an edge", square(10.0), shifted(square(10.0), 10.0, 4.0), false});
    all.push_back({"squares touching at a corner", square(10.0), shifted(square(10.0), 10.0, 10.0), false});
    // Long strips side by side, overlapping by a sliver: the oracle counts 3e-5 along
    // their length, not 5e-6.
    Ring const strip{{kAway, kAway}, {kAway + kFu, kAway}, {kAway + kFu, kAway + 1.0}, {kAway, kAway + 1.0}};
    all.push_back({"strips overlapping by 3e-5", strip, shifted(strip, 0.0, 1.0 - 3e-5), true});
    all.push_back({"strips overlapping by 5e-6", strip, shifted(strip, 0.0, 1.0 - 5e-6), false});
    // Shallower than the measure of touching, yet along all their length.
    all.push_back({"strips overlapping by 8e-5", strip, shifted(strip, 0.0, 1.0 - 8e-5), true});
    all.push_back({"strips overlapping by 8e-5 along half their length", strip, shifted(strip, kFu / 2.0, 1.0 - 8e-5),
                   true});
    all.push_back({"square inside another touching its side", square(30.0), shifted(square(10.0), 5.0, 0.0), true});
    all.push_back({"square inside another in its corner", square(30.0), square(10.0), true});
    // Wedges that share their tip, the angle given between their edges there.
    for (double gap : {10.0, 5.0, 1.0, 0.1}) {
        std::string const g = std::to_string(gap);
        all.push_back({"a thin wedge beside a wide one, tip to tip, " + g + " degrees apart", wedge(kTip, 0.0, 5.0),
                       wedge(kTip, 5.0 + gap, 40.0), false});
        all.push_back({"wide wedges tip to tip, " + g + " degrees apart", wedge(kTip, 0.0, 40.0),
                       wedge(kTip, 40.0 + gap, 80.0), false});
        // A thin tip on the top side of a square, lying along it outside.
        all.push_back({"a thin tip on an edge, " + g + " degrees off it", square(30.0),
                       wedge({kAway + 5.0, kAway + 30.0}, gap, gap + 3.0), false});
        all.push_back({"a thin tip on an edge, " + g + " degrees off it, pointing back", square(30.0),
                       wedge({kAway + 25.0, kAway + 30.0}, 180.0 - gap - 3.0, 180.0 - gap), false});
    }
    for (double height : {1e-3, 1e-4, 1e-5}) {
        std::string const h = std::to_string(height);
        all.push_back({"a flat triangle " + h + " high outside against an edge", square(10.0),
                       {{kAway + 2.0, kAway + 10.0}, {kAway + 8.0, kAway + 10.0}, {kAway + 5.0, kAway + 10.0 + height}},
                       false});
    }
    // What the steps that lay pieces side by side leave behind: a piece turned or moved
    // onto its neighbour's side ends a few hundred-thousandths inside it.
    Ring const piece{{kAway, kAway}, {kAway + 19.0, kAway}, {kAway + 19.0, kAway + 8.0}, {kAway, kAway + 8.0}};
    all.push_back({"moved onto a side, 1.9e-5 inside along it", piece, shifted(piece, 0.0, 8.0 - 1.9e-5), false});
    all.push_back({"moved along x onto half a side, 6e-5 inside along it", piece,
                   shifted(piece, 19.0 - 6e-5, 4.0), false});
    for (double depth : {1.6e-5, 3e-5, 6e-5}) {
        std::string const d = std::to_string(depth);
        if (depth < 5e-5) {
            all.push_back({"turned onto a side, a corner " + d + " inside", piece,
                           turnedAbout(shifted(piece, 0.0, 8.0), {kAway + 19.0, kAway + 8.0}, depth / 19.0), false});
            all.push_back({"turned onto a side from the other end, a corner " + d + " inside", piece,
                           turnedAbout(shifted(piece, 0.0, 8.0), {kAway, kAway + 8.0}, -depth / 19.0), false});
        }
        double const h = 3.0;
        double const bottom = kAway + 8.0 - depth;
        all.push_back({"a square turned by an eighth, its corner " + d + " inside an edge", piece,
                       {{kAway + 8.0, bottom}, {kAway + 8.0 + h, bottom + h}, {kAway + 8.0, bottom + 2.0 * h},
                        {kAway + 8.0 - h, bottom + h}},
                       false});
    }
    // Past what the steps leave, a turn that buries a corner along a long side is an
    // overlap again.
    all.push_back({"turned onto a side, a corner 1e-3 inside", piece,
                   turnedAbout(shifted(piece, 0.0, 8.0), {kAway + 19.0, kAway + 8.0}, 1e-3 / 19.0), true});
    return all;
}

CDbVecteursObjectTable* liste(Ring const& r)
{
    auto* l = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(r.size() + 1));
    for (std::size_t i = 0; i <= r.size(); ++i) {
        XY const& p = r[i % r.size()];
        (*l)[static_cast<short>(i)].x = p.first;
        (*l)[static_cast<short>(i)].y = p.second;
    }
    return l;
}

PlacementOracle::BPolygon boostPolygon(Ring const& r)
{
    PlacementOracle::BPolygon p;
    for (std::size_t i = 0; i <= r.size(); ++i)
        bg::append(p.outer(), PlacementOracle::BPoint(r[i % r.size()].first, r[i % r.size()].second));
    bg::correct(p);
    return p;
}

// The oracle's verdict: a shared area past 1e-5 times the smaller perimeter.
bool sharesArea(Ring const& a, Ring const& b)
{
    PlacementOracle::BPolygon const pa = boostPolygon(a);
    PlacementOracle::BPolygon const pb = boostPolygon(b);
    double const sliver = PlacementOracle::kFacteurChevauchement * std::min(bg::perimeter(pa), bg::perimeter(pb));
    return PlacementOracle::aireCommune(pa, pb) > sliver;
}

// A placed polygon whose level 0 is the ring, its rectangle computed.
CDbPolygone* polygon(Ring const& r)
{
    auto* p = new CDbPolygone(0, 1, 0, 0);
    Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Contour[0]);
    p->Liste_Vect_Contour[0] = liste(r);
    XY const c = centre(r);
    (*p->Liste_Vect_Internes)[0].x = c.first;
    (*p->Liste_Vect_Internes)[0].y = c.second;
    CDbTextObject::Detruire_Liste_De_Textes(&p->Textes);
    p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    return p;
}

using ContourTest::Outline;

} // namespace OverlapPairsTest

class OverlapPairs : public ::testing::Test
{
protected:
    void SetUp() override { CDbMarkerShareGlobales::instance(); }
};

TEST_F(OverlapPairs, TheTableAgreesWithTheSharedArea)
{
    using namespace OverlapPairsTest;
    for (Row const& row : rows())
        EXPECT_EQ(sharesArea(row.a, row.b), row.overlap) << row.name;
}

TEST_F(OverlapPairs, ThePairTestSeesWhatTheOutlinesShare)
{
    using namespace OverlapPairsTest;
    for (Row const& row : rows()) {
        SCOPED_TRACE(row.name);
        Outline const a(row.a);
        Outline const b(row.b);
        EXPECT_EQ(Liste_Vect_Chevauchement(a.list, b.list, a.bounds, b.bounds), row.overlap);
        EXPECT_EQ(Liste_Vect_Chevauchement(b.list, a.list, b.bounds, a.bounds), row.overlap);
    }
}

// Whichever group comes first in the chain, and whichever of the two a step changed
// (a turn checks the group it turned, an undo the group it gave back), the marks are
// the same.
TEST_F(OverlapPairs, TheChecksMarkWhatTheOutlinesShare)
{
    using namespace OverlapPairsTest;
    for (Row const& row : rows()) {
        for (bool bFirst : {false, true}) {
            SCOPED_TRACE(row.name + (bFirst ? ", the second outline first in the chain" : ""));
            MarkerFixture f;
            f.layer(1, 1)->Largeur = 150.0;
            CDbGrPolysObject* b = bFirst ? f.group(1, 1, {polygon(row.b)}) : nullptr;
            CDbGrPolysObject* a = f.group(1, 1, {polygon(row.a)});
            if (!bFirst)
                b = f.group(1, 1, {polygon(row.b)});
            EXPECT_EQ(Paires_En_Chevauchement(1, f.fabric(1)->Premier_GrPolys_Layer(1)).size(), row.overlap ? 1u : 0u);
            EXPECT_EQ(f.drawing().Full_Check_Overlap_Layer(1, f.fabric(1), 1), row.overlap);
            EXPECT_EQ(a->Get_Marque_Intersect_Polys(), row.overlap);
            EXPECT_EQ(b->Get_Marque_Intersect_Polys(), row.overlap);
            for (CDbGrPolysObject* changed : {a, b}) {
                a->Set_Marque_Intersect_Polys(false);
                b->Set_Marque_Intersect_Polys(false);
                Reverifier_Groupes_Changes(&f.drawing(), f.fabric(1), 1, {changed});
                EXPECT_EQ(a->Get_Marque_Intersect_Polys(), row.overlap) << (changed == a ? "a changed" : "b changed");
                EXPECT_EQ(b->Get_Marque_Intersect_Polys(), row.overlap) << (changed == a ? "a changed" : "b changed");
            }
        }
    }
}

// A crowded layer: every pair the full check would mark is a pair that shares area,
// and the marks fall on exactly the polygons of those pairs, within a group too.
TEST_F(OverlapPairs, TheFullCheckFindsTheOverlapsOfACrowdedLayer)
{
    using namespace OverlapPairsTest;
    std::mt19937 random(20250301u);
    std::uniform_int_distribution<int> place(20, 70);
    std::uniform_int_distribution<int> columns(1, 8);
    std::uniform_int_distribution<int> count(1, 2);
    for (int layer = 0; layer < 6; ++layer) {
        SCOPED_TRACE(layer);
        MarkerFixture f;
        f.layer(1, 1)->Largeur = 150.0;
        std::vector<std::pair<CDbGrPolysObject*, Ring>> polygons;
        for (int g = 0; g < 40; ++g) {
            Ring const first
                = ContourTest::skyline(random, 0.5 * place(random), 0.5 * place(random), columns(random), 6);
            if (count(random) == 1) {
                CDbGrPolysObject* group = f.group(1, 1, {polygon(first)});
                polygons.emplace_back(group, first);
            } else {
                Ring const second
                    = ContourTest::skyline(random, 0.5 * place(random), 0.5 * place(random), columns(random), 6);
                CDbGrPolysObject* group = f.group(1, 1, {polygon(first), polygon(second)});
                polygons.emplace_back(group, first);
                polygons.emplace_back(group, second);
            }
        }
        // The pieces as the pairs name them: a group and the polygon's place in it.
        std::vector<Piece_Chevauchement> pieces;
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            short const part = i > 0 && polygons[i - 1].first == polygons[i].first ? short(1) : short(0);
            pieces.push_back({polygons[i].first, part});
        }
        std::set<Paire_Chevauchement> expected;
        std::set<std::size_t> marked;
        for (std::size_t i = 0; i < polygons.size(); ++i)
            for (std::size_t j = i + 1; j < polygons.size(); ++j)
                if (sharesArea(polygons[i].second, polygons[j].second)) {
                    expected.insert({std::min(pieces[i], pieces[j]), std::max(pieces[i], pieces[j])});
                    marked.insert(i);
                    marked.insert(j);
                }
        std::vector<Paire_Chevauchement> const pairs
            = Paires_En_Chevauchement(1, f.fabric(1)->Premier_GrPolys_Layer(1));
        EXPECT_EQ(std::set<Paire_Chevauchement>(pairs.begin(), pairs.end()), expected);
        EXPECT_EQ(pairs.size(), expected.size());
        EXPECT_EQ(f.drawing().Full_Check_Overlap_Layer(1, f.fabric(1), 1), !expected.empty());
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            CDbPolygone* p = polygons[i].first->Premier_Poly;
            if (pieces[i].Partie == 1)
                p = p->Poly_Suivant;
            EXPECT_EQ(Get_Marque_Intersect_Poly(p), marked.count(i) == 1) << i;
        }
    }
}
