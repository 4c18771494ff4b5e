// Common cut lines: which neighbours pair, the facing points collected on each side,
// the sections a pair gives and where they go, the tolerances, the pass over a cut
// view with its report of moved starts, and contours too short to take part.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/cutting/Lignes_Communes_p.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "tests/Laybook/ModalNotes.h"
#include "tests/Laybook/cutting/VueCoupeActiveGuard.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMessageBox>
#include <QStringList>

#include <cmath>
#include <memory>
#include <vector>

using namespace KivSystem;
using PolygoneTest::XY;

namespace {

// Radians per degree. Traite_Commun and Verifient_Proprietes are given their angle in radians, so
// 6 * kDegre is about 0.1047, while the shared setting in the fixture is given the plain 6.0.
constexpr double kDegre = 3.141592653589793 / 180.0;

// Holds copies of the coordinates, in cutting order, so swapping start and stop gives a different
// section. ClockwiseCuttingReversesTheSection depends on that.
struct Section
{
    XY start;
    XY stop;
};

class CommonLines : public PolygoneTest::Fixture
{
protected:
    CommonLines()
    {
        // The settings are one shared instance that outlives a test, so all four values are set
        // afresh here. A test may therefore change the minimum length without restoring it for the
        // next test of this fixture.
        CDbMarkerShareGlobales* g = CDbMarkerShareGlobales::instance();
        g->setParvexDistMax(0.4);
        g->setParvexAngleMax(6.0);
        g->setParvexMinLength(5.0);
        g->setParvexClockWise(false);
        // The set of moved polygons is static too. A position left by an earlier test would
        // otherwise appear in this test's report.
        CDbCutInfoObject::Reset_Liste_Polys_Modifies();
        // From here on message boxes are noted in boxes instead of waiting for an answer. The hook
        // keeps the address of boxes, so the destructor body puts the previous hook back before
        // that member is destroyed.
        previous = setModalHook(LaybookTest::noteAndAnswerOk(&boxes));
    }
    ~CommonLines() override
    {
        setModalHook(previous);
        CDbCutInfoObject::Reset_Liste_Polys_Modifies();
    }

    // The fixture keeps ownership and the caller gets a plain pointer. It stays valid when the
    // vector grows, because only the unique_ptrs move. Polygons made in a loop live until the test
    // ends.
    CDbPolygone* rect(double x, double y, double w, double h)
    {
        polygons.emplace_back(PolygoneTest::polygone(x, y, w, h));
        return polygons.back().get();
    }

    // What the pass does to a polygon before it looks for neighbours.
    static void prepare(CDbPolygone* p)
    {
        p->Cut_Info.Purger_Listes_PointsMK();
        // This call throws if an internal copy already exists, as RefusedArguments checks, so it
        // has to follow the purge.
        p->Cut_Info.Duplique_Liste_Dans_Interne(p->Contour_Transfo());
        p->Cut_Info.Initialise(p->Cut_Info.Contour_Interne, true);
        std::vector<XY> const points = PolygoneTest::points(p->Cut_Info.Contour_Interne);
        // Seeded from the first point rather than from zero, or a polygon away from the origin
        // would get a rectangle stretched to it. For rect(10, 0, 10, 10) the result is 10 to 20
        // across, 0 to 10 up, centre (15, 5). The contour must hold at least one point.
        Rect_Reel r(points.front().first, points.front().second, points.front().first, points.front().second);
        for (XY const& q : points) {
            r.Gauche = std::min(r.Gauche, q.first);
            r.Droite = std::max(r.Droite, q.first);
            r.Bas = std::min(r.Bas, q.second);
            r.Haut = std::max(r.Haut, q.second);
        }
        p->Rect_Englobant = r;
        p->Centre.x = (r.Gauche + r.Droite) / 2.0;
        p->Centre.y = (r.Haut + r.Bas) / 2.0;
    }

    static Rect_Reel pairRect(CDbPolygone* a, CDbPolygone* b)
    {
        // Both rectangles are widened before they are intersected. Two squares that touch at x =
        // 10 would otherwise share a mere line, and two with a small gap nothing.
        Rect_Reel const ra = Rect_Elargi(a->Get_Rectangle_Englobant());
        Rect_Reel const rb = Rect_Elargi(b->Get_Rectangle_Englobant());
        return Intersection_Rectangle(&ra, &rb);
    }

    static std::vector<XY> facing(CDbPolygone* p, bool forward, short layout, Rect_Reel const& r)
    {
        t_Liste_Face list;
        // The points come back in walking order, which the tests compare exactly. That works
        // because the coordinates used are whole numbers.
        Premier_A_Dernier_Points2(p, forward, layout, r, &list);
        std::vector<XY> made;
        for (long i = 0; i < list.Get_Nb_Elements(); ++i)
            made.emplace_back(list[i].x, list[i].y);
        return made;
    }

    static std::vector<Section> sections(CDbPolygone const* p)
    {
        std::vector<Section> made;
        CDbMorceauxTableObject const& table = p->Cut_Info.Morceaux;
        for (short i = 0; i < table.Get_Nb_Morceaux(); ++i) {
            made.push_back({{table.Get_Pt_Depart(i)->x, table.Get_Pt_Depart(i)->y},
                            {table.Get_Pt_Arret(i)->x, table.Get_Pt_Arret(i)->y}});
        }
        return made;
    }

    static void expectSections(CDbPolygone const* p, std::vector<Section> const& expected)
    {
        std::vector<Section> const made = sections(p);
        // A failed ASSERT leaves this helper, not the calling test. It keeps the loop from reading
        // past the end of expected when the counts differ.
        ASSERT_EQ(made.size(), expected.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_NEAR(made[i].start.first, expected[i].start.first, 1e-6);
            EXPECT_NEAR(made[i].start.second, expected[i].start.second, 1e-6);
            EXPECT_NEAR(made[i].stop.first, expected[i].stop.first, 1e-6);
            EXPECT_NEAR(made[i].stop.second, expected[i].stop.second, 1e-6);
        }
    }

    // The pairs the search forms, each polygon examined from the last to the first.
    static std::vector<Commun> pairs(QVector<CDbPolygone*> const& list)
    {
        // One matrix and one queue serve all the calls. Two neighbours are both examined, yet the
        // tests expect a single pair from them.
        t_NIntListe_Indicee_2D<bool> matrix(list.size(), list.size());
        t_NIntListe_Indicee<Commun> queue;
        // The index must be signed: it ends the loop by reaching -1, and an empty list starts
        // there. Going downwards is why the later polygon of a pair is expected as Index_Piece.
        for (short index = short(list.size() - 1); index >= 0; --index)
            Trouver_Polys_Plus_Colles(list, index, matrix, &queue);
        std::vector<Commun> made;
        Commun pair;
        while (queue.Pop(pair))
            made.push_back(pair);
        return made;
    }

    // Declared first, so the view is active before any polygon is made and is given up after the
    // last one is destroyed.
    CuttingTest::VueActive view{e_Vue_Coupe_Optimisee};
    std::vector<std::unique_ptr<CDbPolygone>> polygons;
    QStringList boxes;
    ModalHook previous;
};

QByteArray record(CDbCutInfoObject const& cut)
{
    // QDataStream writes big-endian by default, so a 16-bit value reads as four hex digits in
    // natural order: 5 becomes 0005.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(11);
    cut.write(stream, 0);
    return bytes.toHex();
}

} // namespace

TEST_F(CommonLines, TwoSquaresSideBySideShareTheirEdge)
{
    CDbPolygone* b = rect(0, 0, 10, 10);
    CDbPolygone* a = rect(10, 0, 10, 10);
    prepare(b);
    prepare(a);
    // The list order fixes the indices expected below: b is 0 and a is 1.
    std::vector<Commun> const found = pairs({b, a});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Index_Voisin, 0);
    EXPECT_EQ(found[0].Index_Piece, 1);
    EXPECT_EQ(found[0].Disposition, 1);

    // B is walked backward and A forward, so both lists run down the shared edge from (10, 10) to
    // (10, 0). Facing segments must point the same way to be accepted. The lists also hold the
    // point before and the point after that edge.
    Rect_Reel const r = pairRect(a, b);
    EXPECT_EQ(facing(b, false, 1, r), (std::vector<XY>{{0, 10}, {10, 10}, {10, 0}, {0, 0}}));
    EXPECT_EQ(facing(a, true, 1, r), (std::vector<XY>{{20, 10}, {10, 10}, {10, 0}, {20, 0}}));

    EXPECT_EQ(Traite_Commun(a, b, 0.4, 6 * kDegre, found[0]), 1);
    expectSections(a, {{{10, 10}, {10, 0}}});
    // The shared edge is recorded on one polygon; a second record on B would have it cut twice.
    EXPECT_TRUE(sections(b).empty());
    EXPECT_EQ(a->Cut_Info.Contour_Interne->Get_Nb_Points(), 5) << "the stretch ends on vertices";
}

TEST_F(CommonLines, PairsAndSectionsByPlace)
{
    struct Row
    {
        char const* what;
        // Left, bottom, width and height of A. B stays the square from (0, 0) to (10, 10).
        std::vector<double> a;
        short layout;
        // As the tests here show, 1 means a section on A, 0 a section on the neighbour and -1 no
        // section.
        short result;
        std::vector<Section> onA;
        // A closed rectangle has five points, the first being repeated at the end; six means that
        // one end of the stretch was inserted.
        short pointsOfA;
    };
    std::vector<Row> const rows = {
        {"on top", {0, 10, 10, 10}, 3, 1, {{{0, 10}, {10, 10}}}, 5},
        {"a gap of 0.3", {10.3, 0, 10, 10}, 1, 1, {{{10.3, 10}, {10.3, 0}}}, 5},
        {"a gap of 0.5", {10.5, 0, 10, 10}, 1, -1, {}, 5},
        // The stretch ends inside A's edge: (10, 10) goes into A's copy.
        {"half way up", {10, 5, 10, 10}, 1, 1, {{{10, 10}, {10, 5}}}, 6},
        // Ends within 0.01 of a vertex snap to it; farther ones are inserted.
        {"0.005 higher", {10, 0.005, 10, 10}, 1, 1, {{{10, 10.005}, {10, 0.005}}}, 5},
        {"0.02 higher", {10, 0.02, 10, 10}, 1, 1, {{{10, 10}, {10, 0.02}}}, 6},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        CDbPolygone* b = rect(0, 0, 10, 10);
        CDbPolygone* a = rect(row.a[0], row.a[1], row.a[2], row.a[3]);
        prepare(b);
        prepare(a);
        std::vector<Commun> const found = pairs({b, a});
        // Even the gap of 0.5 gives a pair, since the search goes by widened rectangles.
        // Traite_Commun then turns it down against the distance of 0.4.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].Index_Piece, 1);
        EXPECT_EQ(found[0].Disposition, row.layout);
        EXPECT_EQ(Traite_Commun(a, b, 0.4, 6 * kDegre, found[0]), row.result);
        // With A 0.02 higher, its left edge runs from 10.02 down to 0.02 and B's edge ends at 10.
        // That end is 0.02 from A's corner, so (10, 10) is inserted. At 0.005 it snaps to (10,
        // 10.005) instead.
        expectSections(a, row.onA);
        EXPECT_TRUE(sections(b).empty());
        EXPECT_EQ(a->Cut_Info.Contour_Interne->Get_Nb_Points(), row.pointsOfA);
        // The start is found again on the same point after an insertion.
        EXPECT_EQ(PolygoneTest::points(a->Cut_Info.Contour_Interne)[a->Cut_Info.Get_Index_Depart() - 1],
                  (XY{row.a[0], row.a[1]}));
    }
}

TEST_F(CommonLines, OnlyRectanglesWithinTwiceTheWideningPair)
{
    for (double gap : {2.5, 2.7}) {
        CDbPolygone* b = rect(0, 0, 10, 10);
        CDbPolygone* a = rect(10 + gap, 0, 10, 10);
        prepare(b);
        prepare(a);
        // The two gaps lie on either side of the limit, 2.6; the limit itself is not tried.
        EXPECT_EQ(pairs({b, a}).size(), gap < 2.6 ? 1u : 0u) << gap;
    }
}

TEST_F(CommonLines, ClockwiseCuttingReversesTheSection)
{
    CDbPolygone* b = rect(0, 0, 10, 10);
    CDbPolygone* a = rect(10, 0, 10, 10);
    prepare(b);
    prepare(a);
    // Set on A alone, after prepare; the shared setting stays counter-clockwise.
    a->Cut_Info.Sens_Horaire = true;
    Commun pair;
    pair.Index_Voisin = 0;
    pair.Index_Piece = 1;
    pair.Disposition = 1;
    EXPECT_EQ(Traite_Commun(a, b, 0.4, 6 * kDegre, pair), 1);
    expectSections(a, {{{10, 0}, {10, 10}}});
}

TEST_F(CommonLines, AStretchGoesToTheNeighbourWhenTheExaminedPolygonIsOnAFold)
{
    for (bool bothFolded : {false, true}) {
        CDbPolygone* b = rect(0, 0, 10, 10);
        CDbPolygone* a = rect(10, 0, 10, 10);
        prepare(b);
        prepare(a);
        a->Sur_Pli = true;
        b->Sur_Pli = bothFolded;
        Commun pair;
        pair.Index_Voisin = 0;
        pair.Index_Piece = 1;
        pair.Disposition = 1;
        // With A alone on a fold the section goes to B and the result is 0. With both folded
        // neither can take it.
        EXPECT_EQ(Traite_Commun(a, b, 0.4, 6 * kDegre, pair), bothFolded ? -1 : 0);
        EXPECT_TRUE(sections(a).empty());
        EXPECT_EQ(sections(b).size(), bothFolded ? 0u : 1u);
    }
}

TEST_F(CommonLines, FacingSegmentsExactlyAtTheTolerancesPass)
{
    struct Row
    {
        char const* what;
        t_Segment s2;
        // The far end of a turned segment lies 10 sin(angle) off the first one.
        double distance;
        bool faces;
    };
    auto turned = [](double degrees) {
        // A segment of length 10 from the origin. At 6 degrees its far end is about 1.05 off, well
        // within the 2.0 these rows allow, so the angle alone decides.
        return t_Segment(t_Point2D(0, 0), t_Point2D(10 * std::cos(degrees * kDegre), 10 * std::sin(degrees * kDegre)));
    };
    std::vector<Row> const rows = {
        {"5.99 degrees", turned(5.99), 2.0, true},
        {"6.01 degrees", turned(6.01), 2.0, false},
        {"0.3999 apart", t_Segment(t_Point2D(0, 0.3999), t_Point2D(10, 0.3999)), 0.4, true},
        {"0.4001 apart", t_Segment(t_Point2D(0, 0.4001), t_Point2D(10, 0.4001)), 0.4, false},
        {"opposite ways", t_Segment(t_Point2D(10, 0.1), t_Point2D(0, 0.1)), 0.4, false},
    };
    t_Segment const s1(t_Point2D(0, 0), t_Point2D(10, 0));
    for (Row const& row : rows) {
        double length = 0;
        t_Point2D start;
        t_Point2D end;
        double tB = -1;
        double tA = -1;
        // The opposite segment is 0.1 away and parallel, so its direction is the sole ground for
        // refusal.
        EXPECT_EQ(Verifient_Proprietes(s1, row.s2, row.distance, 6 * kDegre, true, &length, &start, &end, &tB, &tA),
                  row.faces)
            << row.what;
    }
}

TEST_F(CommonLines, ContoursTooShortOrOutOfReachTakeNoPart)
{
    CDbPolygone* b = rect(0, 0, 10, 10);
    CDbPolygone* a = rect(10, 0, 10, 10);
    prepare(b);
    prepare(a);
    // A triangle that is not closed: three points.
    Detruire_Liste_De_Vecteurs(&a->Cut_Info.Contour_Interne);
    // A's rectangle is still that of the square, so the two rectangles go on overlapping. The
    // empty result comes from the contour, not from the place.
    a->Cut_Info.Contour_Interne = PolygoneTest::liste({{10, 0}, {20, 0}, {10, 10}});
    Commun pair;
    pair.Index_Voisin = 0;
    pair.Index_Piece = 1;
    pair.Disposition = 1;
    EXPECT_TRUE(facing(a, true, 1, pairRect(a, b)).empty());
    EXPECT_EQ(Traite_Commun(a, b, 0.4, 6 * kDegre, pair), -1);

    // The fallback next to the ends of a backward walk names points 5 and -1 of a
    // contour of five; only the points of the contour are taken.
    CDbVecteursObjectTable* contour = PolygoneTest::rectangle(0, 0, 10, 10);
    // The probe crosses the left edge at (0, 5), between point 3 at (0, 10) and point 4 at (0, 0),
    // counting from 0.
    t_Segment probe(t_Point2D(-1, 5), t_Point2D(1, 5));
    struct Row
    {
        short nearest;
        std::vector<XY> taken;
    };
    // Next to the end the candidate (5, 4) is taken untested; next to the start the
    // segment (0, -1) is skipped and the walk finds the edge the probe crosses.
    for (Row const& row : {Row{4, {{0, 0}}}, Row{0, {{0, 0}, {0, 10}}}}) {
        t_Liste_Face list;
        short i1 = -9;
        short i2 = -9;
        Trouver_Plus_Proches(contour, probe, 4, -1, -1, row.nearest, &i1, &i2, &list);
        std::vector<XY> made;
        for (long i = 0; i < list.Get_Nb_Elements(); ++i)
            made.emplace_back(list[i].x, list[i].y);
        EXPECT_EQ(made, row.taken) << row.nearest;
    }
    // No polygon owns this contour, so the test frees it.
    Detruire_Liste_De_Vecteurs(&contour);
}

TEST_F(CommonLines, ThePassSetsSectionsDropsShortOnesAndReportsMovedStarts)
{
    struct Row
    {
        double minimum;
        std::size_t sectionsOfA;
    };
    for (Row const& row : {Row{5.0, 1}, Row{12.0, 0}}) {
        // The shared edge is 10 long: a minimum of 5 keeps its section and 12 drops it.
        CDbMarkerShareGlobales::instance()->setParvexMinLength(row.minimum);
        CDbPolygone* b = rect(0, 0, 10, 10);
        CDbPolygone* a = rect(10, 0, 10, 10);
        // No prepare here, as the pass makes the internal copies itself. They remain even when the
        // section is dropped.
        CDbPolygone::Optimise_Polygones({b, a});
        EXPECT_EQ(sections(a).size(), row.sectionsOfA) << row.minimum;
        EXPECT_TRUE(sections(b).empty());
        ASSERT_NE(a->Cut_Info.Contour_Interne, nullptr);
    }
}

TEST_F(CommonLines, AUserStartIsGivenUpAndReported)
{
    CDbPolygone* p = rect(0, 0, 10, 10);
    p->Cut_Info.Rang_Cut = 3;
    // Point 5 closes the square and coincides with point 1.
    p->Cut_Info.Index_Depart = 5;
    p->Cut_Info.Depart_Utilisateur = true;
    EXPECT_EQ(record(p->Cut_Info), QByteArray("00030005000100640000"));
    CDbPolygone::Optimise_Polygones({p});
    // The start goes from 5 to 1 and the user flag from 1 to 0; the other values, the rank 3 among
    // them, stay as they were.
    EXPECT_EQ(record(p->Cut_Info), QByteArray("00030001000000640000"));
    // Positions in the report count from 1, so the sole polygon of the list is 1.
    EXPECT_EQ(CDbCutInfoObject::s_liste_polys_modifies(), (std::set<short>{1}));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front(), QStringLiteral("The following polygons had their start points moved:\r\r\n1"));
}

TEST_F(CommonLines, AMinimumOfZeroChangesNothingAndShowsNothing)
{
    CDbMarkerShareGlobales::instance()->setParvexMinLength(0.0);
    CDbPolygone* p = rect(0, 0, 10, 10);
    p->Cut_Info.Index_Depart = 5;
    p->Cut_Info.Depart_Utilisateur = true;
    // A leftover position shows that the set is emptied even when the pass does nothing else.
    CDbCutInfoObject::s_liste_polys_modifies().insert(7);
    CDbPolygone::Optimise_Polygones({p});
    EXPECT_TRUE(CDbCutInfoObject::s_liste_polys_modifies().empty());
    EXPECT_EQ(p->Cut_Info.Contour_Interne, nullptr);
    EXPECT_EQ(p->Cut_Info.Index_Depart, 5);
    EXPECT_TRUE(boxes.isEmpty());
    CDbPolygone::Optimise_Polygones({});
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CommonLines, TheReportListsThePositionsInOrder)
{
    // A std::set keeps its values sorted, which gives the order of the message whatever the order
    // of insertion.
    CDbCutInfoObject::s_liste_polys_modifies() = {5, 1, 4};
    CDbCutInfoObject::Message_Polys_Modifies();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front(), QStringLiteral("The following polygons had their start points moved:\r\r\n1, 4, 5"));
}

TEST_F(CommonLines, RefusedArguments)
{
    CDbPolygone* p = rect(0, 0, 10, 10);
    // The null comes second on purpose: the first polygon is valid and would already have a copy
    // if the list were not checked beforehand.
    EXPECT_THROW(CDbPolygone::Optimise_Polygones({p, nullptr}), AssertionError);
    EXPECT_EQ(p->Cut_Info.Contour_Interne, nullptr) << "nothing changed";
    t_NIntListe_Indicee_2D<bool> matrix(1, 1);
    EXPECT_THROW(Trouver_Polys_Plus_Colles({p}, 0, matrix, nullptr), AssertionError);
    EXPECT_THROW(p->Cut_Info.Duplique_Liste_Dans_Interne(nullptr), AssertionError);
    p->Cut_Info.Duplique_Liste_Dans_Interne(p->Contour_Transfo());
    EXPECT_THROW(p->Cut_Info.Duplique_Liste_Dans_Interne(p->Contour_Transfo()), AssertionError);
}

TEST_F(CommonLines, ChangedCutterOptionsRunThePassOnBuiltCutPolygons)
{
    for (bool built : {true, false}) {
        CDbMarkerDrawing drawing;
        drawing.Polys_Cut
            = new QVector<CDbPolygone*>{PolygoneTest::polygone(0, 0, 10, 10), PolygoneTest::polygone(10, 0, 10, 10)};
        // The flag decides whether the pass runs. Polys_Cut_Prets ends up true in both cases, so
        // it does not tell that sections were sought.
        drawing.Polys_Cut_Construits = built;
        drawing.Options_Cutter_Changees();
        EXPECT_EQ(sections(drawing.Polys_Cut->at(1)).size(), built ? 1u : 0u);
        EXPECT_TRUE(drawing.Polys_Cut_Prets);
    }
}
