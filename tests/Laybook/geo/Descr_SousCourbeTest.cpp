// Stretches of a polyline and the cursors over their vertices and segments: counts,
// membership and order along a stretch, wrap-around across the seam, the physical
// copy of a stretch, and what a stretch that names no vertices is refused.

#include "Laybook/geo/Descr_SousCourbe.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Courbe_Polyg.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/geo/CourbeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using CourbeTest::sameVertices;
using CourbeTest::vertices;
using CourbeTest::kInvalide;
using KivSystem::AssertionError;
using LaybookTest::thrownText;

namespace {

// Six vertices, vertex k at (k, k * k), so a vertex tells its index.
t_Courbe_Polyg hexagone(bool ouverte)
{
    QVector<t_Point2D> points;
    for (int k = 0; k < 6; ++k)
        points.append(t_Point2D(k, k * k));
    // With ouverte false a closing segment joins vertex 5 back to vertex 0, so the six vertices
    // carry six segments; with ouverte true there are only five.
    return t_Courbe_Polyg(points, ouverte);
}

// Drains the cursor from wherever it stands, so the caller must have called Debut first. The
// cursor comes back exhausted and needs another Debut before it can yield again.
std::vector<int> indicesDesPoints(t_IterPoints_CourbePolyg& iter)
{
    std::vector<int> indices;
    t_Point2D p;
    while (iter.Point_Suivant(p))
        indices.push_back(int(p.x));
    return indices;
}

// Names each segment by the index of its first vertex: segment 2 joins 2 to 3, and segment 5 joins
// 5 to 0 on the closed hexagon. A backwards walk changes the order of the segments but does not
// swap their ends, which is why 4 back to 1 reads 3, 2, 1.
std::vector<int> indicesDesSegments(t_Courbe_Polyg const& c, t_IterSegments_CourbePolyg& iter)
{
    std::vector<int> indices;
    t_Segment s;
    while (iter.Segment_Suivant(s)) {
        // Always in the polyline's own direction.
        EXPECT_EQ(s, c.Segment(short(s.P1.x)));
        indices.push_back(int(s.P1.x));
    }
    return indices;
}

// Probes from below the first vertex to past the vertex count, so wrong acceptance at either end
// shows up. The result is in ascending order, not walk order: 4 to 1 across the seam gives 0, 1,
// 4, 5, 6.
std::vector<int> elementsOf(Descr_SousCourbe const& d)
{
    std::vector<int> dedans;
    for (short i = -1; i <= 7; ++i) {
        if (d.Est_Element(i))
            dedans.push_back(i);
    }
    return dedans;
}

TEST(Descr_SousCourbe, StretchesOfAClosedHexagon)
{
    const t_Courbe_Polyg c = hexagone(false);
    struct Row
    {
        char const* name;
        // A premier of -2 asks for the whole ring when the polyline is closed; dernier then has no
        // effect.
        short premier;
        short dernier;
        e_Orientation sens;
        // Both ends count: 4 to 1 across the seam is 4, 5, 0, 1, so 4. Equal ends make an empty
        // stretch, so 3 to 3 counts 0 and not 1.
        short nombre;
        // Index 6, the vertex count, passes the range test.
        std::vector<int> elements;
        // In walk order, and also the vertex order expected of the physical copy.
        std::vector<int> points;
        std::vector<int> segments;
        // True when the stretch passes between vertex 5 and vertex 0 without being the whole ring.
        bool discontinue;
    };
    // For 1 back to 4 the walk is 1, 0, 5, 4, which crosses segments 0, 5 and 4. The whole ring
    // backwards still starts at vertex 0, so its first segment is 5, the one that closes the ring.
    const Row rows[] = {
        {"2 to 4", 2, 4, Sens_Direct, 3, {2, 3, 4}, {2, 3, 4}, {2, 3}, false},
        {"4 to 1 across the seam", 4, 1, Sens_Direct, 4, {0, 1, 4, 5, 6}, {4, 5, 0, 1}, {4, 5, 0}, true},
        {"4 back to 1", 4, 1, Sens_Inverse, 4, {1, 2, 3, 4}, {4, 3, 2, 1}, {3, 2, 1}, false},
        {"1 back to 4 across the seam", 1, 4, Sens_Inverse, 4, {0, 1, 4, 5, 6}, {1, 0, 5, 4}, {0, 5, 4}, true},
        {"whole", -2, 3, Sens_Direct, 6, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, false},
        {"whole backwards", -2, 3, Sens_Inverse, 6, {0, 1, 2, 3, 4, 5, 6}, {0, 5, 4, 3, 2, 1},
         {5, 4, 3, 2, 1, 0}, false},
        {"3 to 3", 3, 3, Sens_Direct, 0, {}, {}, {}, false},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        const Descr_SousCourbe d(&c, r.premier, r.dernier, r.sens);
        EXPECT_EQ(d.Nb_Points(), r.nombre);
        EXPECT_EQ(elementsOf(d), r.elements);

        t_IterPoints_CourbePolyg points(&c);
        points.Debut(d);
        EXPECT_EQ(indicesDesPoints(points), r.points);
        t_IterSegments_CourbePolyg segments(&c);
        segments.Debut(d);
        EXPECT_EQ(indicesDesSegments(c, segments), r.segments);
        EXPECT_EQ(segments.Courbe_Discontinue(d), r.discontinue);

        // Courbe_Physique hands over a newly allocated polyline that the caller must delete.
        const std::unique_ptr<t_Courbe_Polyg> physique(d.Courbe_Physique());
        // Part of a closed ring becomes an open polyline; only the whole ring stays closed.
        EXPECT_EQ(physique->Ouverte, !d.Courbe_Entiere);
        std::vector<int> copies;
        for (t_Point2D const& p : physique->Points)
            copies.push_back(int(p.x));
        EXPECT_EQ(copies, r.points);
        // An open copy has one segment fewer than vertices: 4 vertices give 3, while the whole
        // ring gives 6 for 6. The empty stretch 3 to 3 follows the same formula, so its copy is
        // expected to report 0 - 1 = -1 segments.
        EXPECT_EQ(physique->Nombre_Segments, short(r.points.size()) - (physique->Ouverte ? 1 : 0));
    }
}

TEST(Descr_SousCourbe, TheWholeRingAndMinusTwoOnAnOpenPolyline)
{
    const t_Courbe_Polyg fermee = hexagone(false);
    // The dernier of 4 is dropped: the whole ring is normalised to 0 and 0, and the flag alone
    // tells it from an empty stretch.
    const Descr_SousCourbe entiere(&fermee, -2, 4, Sens_Direct);
    EXPECT_TRUE(entiere.Courbe_Entiere);
    EXPECT_EQ(entiere.Premier_Indice, 0);
    EXPECT_EQ(entiere.Dernier_Indice, 0);
    const std::unique_ptr<t_Courbe_Polyg> physique(entiere.Courbe_Physique());
    EXPECT_TRUE(*physique == fermee);

    // On an open polyline -2 names no stretch: the fields stay as given.
    const t_Courbe_Polyg ouverte = hexagone(true);
    const Descr_SousCourbe rien(&ouverte, -2, 4, Sens_Direct);
    EXPECT_FALSE(rien.Courbe_Entiere);
    EXPECT_EQ(rien.Premier_Indice, -2);
    EXPECT_EQ(rien.Dernier_Indice, 4);
    EXPECT_TRUE(elementsOf(rien).empty());
    t_IterPoints_CourbePolyg points(&ouverte);
    t_IterSegments_CourbePolyg segments(&ouverte);
    EXPECT_EQ(thrownText<AssertionError>([&] { points.Debut(rien); }), kInvalide);
    EXPECT_EQ(thrownText<AssertionError>([&] { segments.Debut(rien); }), kInvalide);
    // The delete matters only if no exception comes: it frees the copy, so a failing expectation
    // does not leak as well.
    EXPECT_EQ(thrownText<AssertionError>([&] { delete rien.Courbe_Physique(); }), kInvalide);
    // Nothing was started.
    EXPECT_EQ(points.Restants, 0);
    EXPECT_EQ(segments.Restants, 0);

    // Without a polyline, -2 is kept too.
    const Descr_SousCourbe sans(nullptr, -2, 1, Sens_Direct);
    EXPECT_FALSE(sans.Courbe_Entiere);
}

// Building such a descriptor or cursor does not throw; the refusal comes when a walk is started or
// a copy is requested.
TEST(Descr_SousCourbe, StretchesThatNameNoVerticesAreRefused)
{
    const t_Courbe_Polyg c = hexagone(false);
    // Two vertices only, so the stretch 1 to 4, valid on the hexagon, runs past the end here.
    const t_Courbe_Polyg court(t_Point2D(0, 0), t_Point2D(1, 1));
    struct Row
    {
        char const* name;
        Descr_SousCourbe d;
        // The polyline the cursors are built on, which may differ from the one the descriptor
        // points to.
        t_Courbe_Polyg const* parcourue;
    };
    const Row rows[] = {
        {"no polyline", Descr_SousCourbe(nullptr, 0, 2, Sens_Direct), &c},
        {"last beyond the vertices", Descr_SousCourbe(&c, 2, 6, Sens_Direct), &c},
        {"negative first", Descr_SousCourbe(&c, -1, 2, Sens_Direct), &c},
        {"cursor on a shorter polyline", Descr_SousCourbe(&c, 1, 4, Sens_Direct), &court},
        {"cursor without a polyline", Descr_SousCourbe(&c, 1, 4, Sens_Direct), nullptr},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        t_IterPoints_CourbePolyg points(r.parcourue);
        t_IterSegments_CourbePolyg segments(r.parcourue);
        EXPECT_EQ(thrownText<AssertionError>([&] { points.Debut(r.d); }), kInvalide);
        EXPECT_EQ(thrownText<AssertionError>([&] { segments.Debut(r.d); }), kInvalide);
        // The copy is made from the descriptor's own polyline, not the cursor's. In the last two
        // rows 1 to 4 is valid on the hexagon, so no refusal is expected there.
        if (r.parcourue == &c) {
            EXPECT_EQ(thrownText<AssertionError>([&] { delete r.d.Courbe_Physique(); }), kInvalide);
        }
    }
    t_IterPoints_CourbePolyg sans(nullptr);
    EXPECT_EQ(thrownText<AssertionError>([&] { sans.Debut(); }), kInvalide);
    const Descr_SousCourbe d(nullptr, 4, 1, Sens_Direct);
    EXPECT_EQ(thrownText<AssertionError>([&] { return d.Est_Element(2); }), kInvalide);
    // Counting 4 to 1 across the seam depends on the number of vertices, which a null polyline
    // cannot supply.
    EXPECT_EQ(thrownText<AssertionError>([&] { return d.Nb_Points(); }), kInvalide);
}

TEST(Descr_SousCourbe, OrderAlongAStretch)
{
    const t_Courbe_Polyg c = hexagone(false);
    struct Row
    {
        char const* name;
        short premier;
        short dernier;
        e_Orientation sens;
        short i;
        short j;
        bool avant;
    };
    // Order follows the walk, not the index values. For 4 to 1 the walk is 4, 5, 0, 1, so 5
    // precedes 0; for 1 back to 4 it is 1, 0, 5, 4, so 0 precedes 5. Apart from the end marker -1,
    // an index off the stretch gives false.
    const Row rows[] = {
        // -1 is the end of the walk, whatever the stretch.
        {"anything before the end", 3, 3, Sens_Direct, 0, -1, true},
        {"the end before nothing", 2, 4, Sens_Direct, -1, 3, false},
        {"the end before the end", 2, 4, Sens_Direct, -1, -1, false},
        {"in order", 2, 4, Sens_Direct, 2, 3, true},
        {"out of order", 2, 4, Sens_Direct, 3, 2, false},
        {"across the seam", 4, 1, Sens_Direct, 5, 0, true},
        {"across the seam, reversed", 4, 1, Sens_Direct, 0, 5, false},
        {"both after the seam", 4, 1, Sens_Direct, 0, 1, true},
        {"both before the seam", 4, 1, Sens_Direct, 4, 5, true},
        {"outside the stretch", 4, 1, Sens_Direct, 2, 3, false},
        {"backwards", 4, 1, Sens_Inverse, 4, 3, true},
        {"backwards, reversed", 4, 1, Sens_Inverse, 3, 4, false},
        {"backwards across the seam", 1, 4, Sens_Inverse, 1, 0, true},
        {"backwards, from before to after the seam", 1, 4, Sens_Inverse, 0, 5, true},
        {"backwards, both after the seam", 1, 4, Sens_Inverse, 5, 4, true},
        {"backwards, after then before", 1, 4, Sens_Inverse, 5, 0, false},
        {"backwards, outside", 1, 4, Sens_Inverse, 4, 5, false},
        {"whole", -2, 0, Sens_Direct, 1, 3, true},
        {"whole, reversed", -2, 0, Sens_Direct, 3, 1, false},
        {"empty stretch", 3, 3, Sens_Direct, 1, 2, false},
        {"beyond the vertex count", 2, 4, Sens_Direct, 2, 7, false},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        const Descr_SousCourbe d(&c, r.premier, r.dernier, r.sens);
        EXPECT_EQ(d.Precede(r.i, r.j), r.avant);
    }
}

TEST(Descr_SousCourbe, EqualityNeedsTheSamePolylineObject)
{
    const t_Courbe_Polyg c = hexagone(false);
    // Same vertices at another address, so a comparison by content would wrongly accept it below.
    const t_Courbe_Polyg copie(c);
    const Descr_SousCourbe d(&c, 4, 1, Sens_Direct);
    EXPECT_TRUE(d == Descr_SousCourbe(d));
    EXPECT_TRUE(d == Descr_SousCourbe(&c, 4, 1, Sens_Direct));
    EXPECT_FALSE(d == Descr_SousCourbe(&copie, 4, 1, Sens_Direct));
    EXPECT_FALSE(d == Descr_SousCourbe(&c, 4, 1, Sens_Inverse));
    EXPECT_FALSE(d == Descr_SousCourbe(&c, 4, 2, Sens_Direct));
    // The whole ring is 0 to 0 with the flag, unlike the empty stretch 0 to 0.
    EXPECT_FALSE(Descr_SousCourbe(&c, -2, 0, Sens_Direct) == Descr_SousCourbe(&c, 0, 0, Sens_Direct));
}

TEST(Descr_SousCourbe, CursorsWrapAroundStepByStep)
{
    const t_Courbe_Polyg c = hexagone(false);
    t_IterPoints_CourbePolyg points(&c);
    // Nothing to yield before a start.
    t_Point2D p(9, 9);
    EXPECT_FALSE(points.Point_Suivant(p));
    EXPECT_EQ(p.x, 9.0);

    points.Debut();
    EXPECT_EQ(indicesDesPoints(points), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(points.Point_Suivant(p));
    points.Debut();
    // Stepping the index by hand wraps from 0 to 5 and back but does not consume the walk:
    // Restants stays at 6.
    points.Recule_Indice_Iter();
    EXPECT_EQ(points.Indice, 5);
    points.Avance_Indice_Iter();
    EXPECT_EQ(points.Indice, 0);
    EXPECT_EQ(points.Restants, 6);

    // k steps land where k single steps do, forwards and backwards, in both
    // directions, over 6 vertices and over the 5 segments of the open hexagon.
    const t_Courbe_Polyg ouverte = hexagone(true);
    for (e_Orientation sens : {Sens_Direct, Sens_Inverse}) {
        // Twenty steps make more than three full turns. Negative totals matter because the C++
        // remainder keeps the sign: in Sens_Direct, k = -19 from index 2 gives -17, whose
        // remainder by 6 is -5, and the index must end at 1.
        for (short k = -20; k <= 20; ++k) {
            SCOPED_TRACE(testing::Message() << "direction " << sens << ", k " << k);
            t_IterPoints_CourbePolyg par_k(&c);
            t_IterPoints_CourbePolyg un_a_un(&c);
            t_IterSegments_CourbePolyg seg_k(&ouverte);
            t_IterSegments_CourbePolyg seg_un(&ouverte);
            for (auto* it : {&par_k, &un_a_un}) {
                // The fields are set directly because Debut would choose its own starting index;
                // all four cursors must start from 2.
                it->Sens = short(sens);
                it->Indice = 2;
            }
            for (auto* it : {&seg_k, &seg_un}) {
                it->Sens = short(sens);
                it->Indice = 2;
            }
            par_k.Avance_Indice_Iter(k);
            seg_k.Avance_Indice_Iter(k);
            for (int s = 0; s < std::abs(k); ++s) {
                if (k > 0) {
                    un_a_un.Avance_Indice_Iter();
                    seg_un.Avance_Indice_Iter();
                } else {
                    un_a_un.Recule_Indice_Iter();
                    seg_un.Recule_Indice_Iter();
                }
            }
            EXPECT_EQ(par_k.Indice, un_a_un.Indice);
            EXPECT_EQ(seg_k.Indice, seg_un.Indice);
            // The bounds are checked separately, since both cursors could agree on an index
            // outside the polyline.
            EXPECT_GE(par_k.Indice, 0);
            EXPECT_LT(par_k.Indice, 6);
            EXPECT_GE(seg_k.Indice, 0);
            EXPECT_LT(seg_k.Indice, 5);
            // Going back by the same k must undo the advance, for negative k too.
            par_k.Recule_Indice_Iter(k);
            seg_k.Recule_Indice_Iter(k);
            EXPECT_EQ(par_k.Indice, 2);
            EXPECT_EQ(seg_k.Indice, 2);
        }
    }

    // Nothing to wrap over leaves the index alone.
    const t_Courbe_Polyg vide;
    // One vertex makes no segment, so the segment cursor has a count of zero to wrap over, as on
    // the empty polyline.
    const t_Courbe_Polyg seul(t_Point2D(1, 1));
    t_IterPoints_CourbePolyg sur_vide(&vide);
    sur_vide.Avance_Indice_Iter(3);
    sur_vide.Recule_Indice_Iter();
    EXPECT_EQ(sur_vide.Indice, 0);
    // An empty polyline is not refused as a null one is: the walk starts and yields nothing.
    sur_vide.Debut();
    EXPECT_FALSE(sur_vide.Point_Suivant(p));
    for (t_Courbe_Polyg const* sans_segment : {&vide, &seul}) {
        t_IterSegments_CourbePolyg segments(sans_segment);
        segments.Avance_Indice_Iter(4);
        segments.Recule_Indice_Iter();
        EXPECT_EQ(segments.Indice, 0);
    }
}

TEST(Descr_SousCourbe, StretchesOfAnOpenPolyline)
{
    const t_Courbe_Polyg c = hexagone(true);
    const Descr_SousCourbe d(&c, 1, 4, Sens_Direct);
    t_IterSegments_CourbePolyg segments(&c);
    segments.Debut(d);
    EXPECT_EQ(indicesDesSegments(c, segments), (std::vector<int>{1, 2, 3}));
    const Descr_SousCourbe arriere(&c, 4, 1, Sens_Inverse);
    // Debut restarts the exhausted cursor and replaces its direction as well as its position.
    segments.Debut(arriere);
    EXPECT_EQ(indicesDesSegments(c, segments), (std::vector<int>{3, 2, 1}));
    const std::unique_ptr<t_Courbe_Polyg> physique(arriere.Courbe_Physique());
    EXPECT_TRUE(physique->Ouverte);
    // The copy keeps the walk order, so a backwards stretch comes out with its vertices reversed.
    EXPECT_TRUE(sameVertices(vertices(*physique), {{4, 16}, {3, 9}, {2, 4}, {1, 1}}));
}

} // namespace
