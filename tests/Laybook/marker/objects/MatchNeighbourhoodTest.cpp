// Match points of placed polygons, the reach of guide lines, contours grown around a
// polygon chain, the rebuilt polygon's refusals, and the neighbourhood tests of
// compaction and hole filling.

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "tests/Laybook/marker/contours/ContourTestShapes.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using namespace PolygoneTest;
using ContourTest::contourOf;
using ContourTest::Corners;

namespace {

using PolyPtr = std::unique_ptr<CDbPolygone>;

class MatchNeighbourhood : public Fixture
{
protected:
    // The setting lives in an instance shared by the whole program and stays as it was last set.
    // The tests that switch it off switch it on again before they end or go on.
    void internalLinesCount(bool on) { CDbMarkerShareGlobales::instance()->getDisplayPrint().Set_Flag(7, on); }
};

// Owns a contour and those chained behind it, so the chain is freed even when a failed ASSERT
// leaves the test early.
struct ContourPtr
{
    explicit ContourPtr(CDbContourObject* c) : contour(c) {}
    ~ContourPtr() { Detruire_Suite_De_Contours(&contour); }
    CDbContourObject* contour;
};

// A 20 by 4 contour whose inner rectangle leaves 1 all round, with match states for
// the first side on its corners (20, 0) and (0, 4).
CDbContourObject* matchContour()
{
    // contourOf closes the shape by repeating the first point, so the list has five points for
    // four corners, and indexes 1 and 3 are (20, 0) and (0, 4).
    CDbContourObject* c = contourOf({{0, 0}, {20, 0}, {20, 4}, {0, 4}});
    // Left 1, top 3, right 19, bottom 1: the contour's 0 to 20 by 0 to 4, drawn in by 1 on each
    // side.
    c->Rect_Inter = Rect_Reel(1, 3, 19, 1);
    (*c->Liste_Vect_Contour[0])[1].Etat_Match = 2;
    (*c->Liste_Vect_Contour[0])[3].Etat_Match = 2;
    return c;
}

// The lines are made with the horizontal flag off even when they serve searches along y; the rows
// for directions 3 and 4 still find them, so the position alone matters there. The table owns its
// lines and the caller owns the table.
CDbLineTableObject* lines(std::vector<double> const& positions)
{
    auto* table = new CDbLineTableObject;
    for (double p : positions)
        table->Inserer(new CDbLineObject(false, p));
    return table;
}

struct Search
{
    bool found = false;
    // Neither -1 is a result that the tests expect, so an output left unwritten by the search
    // shows up as a failure. A search without a hit has to give 0 for both.
    short err = -1;
    double dist = -1;
};

Search search(CDbPolygone* p, CDbContourObject* c, std::vector<double> const& positions, short direction)
{
    // The search takes the table by reference, so it remains owned here and is freed on return.
    std::unique_ptr<CDbLineTableObject> table(lines(positions));
    Search s;
    s.found = Faire_Traitement_Pour_Vieux_Point_Match(p, *table, c, direction, &s.err, &s.dist);
    return s;
}

bool inside(t_Point2D const& p, CDbVecteursObjectTable* list)
{
    return Est_Dans_Liste_Vect(p, list);
}

} // namespace

// The state is compared as a whole value, not as bits: 1 counts for the second side, 2 for the
// first and 3 for both, while 7, which contains both of those bits, counts for neither. The point
// flag changes nothing here, as the last two rows show against rows one and two.
TEST_F(MatchNeighbourhood, AMatchPointIsOnForItsSideByItsStateAlone)
{
    struct Row
    {
        unsigned short state;
        bool flag;
        bool onFirstSide;
        bool onSecondSide;
    } const rows[] = {
        {0, false, false, false}, {1, false, false, true}, {2, false, true, false}, {3, false, true, true},
        {7, false, false, false}, {0, true, false, false}, {1, true, false, true},
    };
    for (Row const& row : rows) {
        for (bool side : {false, true}) {
            PolyPtr p(polygone());
            // A false side reads the onFirstSide column and a true one onSecondSide.
            p->Cote = side;
            // Index 2 of the fixture's contour is the corner (10, 4), the point expected in `out`
            // below.
            CDbMarkPointObject& point = (*p->Liste_Vect_Contour[0])[2];
            point.Etat_Match = row.state;
            point.Flag = row.flag;
            // (-7, -7) is on no polygon used here, so a write to `out` on a failed search would be
            // seen.
            t_Point2D out(-7, -7);
            bool const expected = side ? row.onSecondSide : row.onFirstSide;
            EXPECT_EQ(p->AvoirVecteurDeMatch(out), expected) << row.state << " " << row.flag << " " << side;
            if (expected)
                EXPECT_TRUE(out.equal(t_Point2D(10, 4), 1e-12));
            else
                EXPECT_TRUE(out.x == -7 && out.y == -7) << "left untouched";
        }
    }
}

TEST_F(MatchNeighbourhood, TheMatchPointIsSearchedOnTheTopLevelThenTheInternalPoints)
{
    // The internal point carries state 3, valid for either side, and no contour point has a state
    // yet, so the search has to go on to the internal points and gives (5, 2).
    PolyPtr p(polygone());
    (*p->Liste_Vect_Internes)[0].Etat_Match = 3;
    t_Point2D out;
    ASSERT_TRUE(p->AvoirVecteurDeMatch(out));
    EXPECT_TRUE(out.equal(t_Point2D(5, 2), 1e-12));

    (*p->Liste_Vect_Contour[0])[3].Etat_Match = 3;
    // Now both lists hold a match point. The contour's (0, 4) wins, so the internal points are a
    // fallback and not a rival by distance.
    ASSERT_TRUE(p->AvoirVecteurDeMatch(out));
    EXPECT_TRUE(out.equal(t_Point2D(0, 4), 1e-12));

    // A level on top, whatever its kind, is the one searched.
    CDbVecteursObjectTable* haut = nullptr;
    // The upper level is a copy shifted by (1, 1), states included. Its point 3 is then cleared
    // and its point 1 marked, which moves (10, 0) to (11, 1). Level 0 still has state 3 on (0, 4),
    // so searching the wrong level would give that point instead.
    Dupliquer_Liste_Vect(p->Liste_Vect_Contour[0], &haut);
    haut->Add_Vect_Liste_Vect(t_Point2D(1, 1));
    (*haut)[3].Etat_Match = 0;
    (*haut)[1].Etat_Match = 2;
    p->Liste_Vect_Contour[1] = haut;
    p->Sorte_liste_vect_poly[1] = 1;
    // The index selects the level that is searched; adding the list without raising the index
    // would leave level 0 on top.
    p->Index_Transfo = 1;
    ASSERT_TRUE(p->AvoirVecteurDeMatch(out));
    EXPECT_TRUE(out.equal(t_Point2D(11, 1), 1e-12));

    // An index to a level that was not filled is refused with an assertion; the search does not
    // fall back to a lower level or to the internal points.
    p->Index_Transfo = 2;
    KivTest::expectThrow<AssertionError>([&] { p->AvoirVecteurDeMatch(out); }, "Invalid Operation");
}

TEST_F(MatchNeighbourhood, APolygonTakesPartInMatchingThroughItsContourOrItsInternalPoints)
{
    // The rows separate two routes. A contour point counts even on a folded polygon with internal
    // lines hidden. An internal point needs the internal lines shown and its own polygon unfolded:
    // the companion's point counts while the main polygon is folded, and fails when the companion
    // itself is.
    struct Row
    {
        char const* name;
        bool contourPoint;
        bool internalPoint;
        bool companionPoint;
        bool internalLines;
        bool folded;
        bool companionFolded;
        bool expected;
    } const rows[] = {
        {"no match point", false, false, false, true, false, false, false},
        {"on the contour", true, false, false, false, true, false, true},
        {"internal point", false, true, false, true, false, false, true},
        {"internal point, internal lines hidden", false, true, false, false, false, false, false},
        {"internal point of a folded polygon", false, true, false, true, true, false, false},
        {"companion's internal point", false, false, true, true, true, false, true},
        {"folded companion's internal point", false, false, true, true, false, true, false},
        {"companion's internal point, internal lines hidden", false, false, true, false, false, false, false},
    };
    for (Row const& row : rows) {
        // The setting is written for each row, since the row before may have left the opposite
        // value.
        internalLinesCount(row.internalLines);
        PolyPtr p(polygone());
        p->Sur_Pli = row.folded;
        // The polygon takes over the companion and frees it, so it is handed over as a raw pointer
        // and not held by a second owner.
        p->Poly_Cut_Down = polygone(0, 5);
        p->Poly_Cut_Down->Sur_Pli = row.companionFolded;
        ContourPtr c(contourOf({{0, 0}, {10, 0}, {10, 4}, {0, 4}}));
        // The point flag set by hand counts like a match state of the polygon's side.
        if (row.contourPoint)
            (*c.contour->Liste_Vect_Contour[0])[1].Flag = true;
        if (row.internalPoint)
            (*p->Liste_Vect_Internes)[0].Etat_Match = 2;
        if (row.companionPoint)
            (*p->Poly_Cut_Down->Liste_Vect_Internes)[0].Etat_Match = 2;
        EXPECT_EQ(Traitement_Match_Possible(p.get(), c.contour, false, false), row.expected) << row.name;
    }
    internalLinesCount(true);

    // A fresh polygon, unfolded and without a companion, so the answers below depend on the
    // contour's state, the two arguments and the blocking alone.
    PolyPtr p(polygone());
    ContourPtr c(contourOf({{0, 0}, {10, 0}, {10, 4}, {0, 4}}));
    (*c.contour->Liste_Vect_Contour[0])[1].Etat_Match = 1;
    EXPECT_FALSE(Traitement_Match_Possible(p.get(), c.contour, false, false)) << "the other side's state";
    (*c.contour->Liste_Vect_Contour[0])[1].Etat_Match = 3;
    EXPECT_TRUE(Traitement_Match_Possible(p.get(), c.contour, false, false));
    // The point still has state 3, which was enough on the line above; setting either of the last
    // two arguments is enough to refuse it.
    EXPECT_FALSE(Traitement_Match_Possible(p.get(), c.contour, true, false));
    EXPECT_FALSE(Traitement_Match_Possible(p.get(), c.contour, false, true));
    // A single non-zero margin blocks the polygon and takes it out of matching, whatever its
    // points say.
    p->Blocking.Marge_1 = 1.0;
    EXPECT_FALSE(Traitement_Match_Possible(p.get(), c.contour, false, false)) << "blocked";
    // The margin goes back to zero first, so the refusal that follows can come only from the
    // companion's margin.
    p->Blocking.Marge_1 = 0.0;
    p->Poly_Cut_Down = polygone(0, 5);
    p->Poly_Cut_Down->Blocking.Marge_1 = 1.0;
    EXPECT_FALSE(Traitement_Match_Possible(p.get(), c.contour, false, false)) << "blocked companion";
    // A null polygon is an error here, unlike in the guide line search, which answers "not found".
    KivTest::expectThrow<AssertionError>([&] { Traitement_Match_Possible(nullptr, c.contour, false, false); },
                                         "Invalid Operation");
}

TEST_F(MatchNeighbourhood, GuideLineSearchTakesTheNearestLineInReach)
{
    PolyPtr p(polygone(0, 0, 20, 4));
    (*p->Liste_Vect_Internes)[0].x = 30;
    ContourPtr c(matchContour());
    // A distance runs from a match point to a line in the given direction. With the corners (20,
    // 0) and (0, 4), direction 1 measures from x = 20, so lines at 8 and 15 give 12 and 5;
    // direction 2 measures from x = 0, so 12 and 5 stand as they are. Direction 3 starts at y = 4
    // and reaches a line at 2 after 2; direction 4 starts at y = 0 and reaches 2.5 after 2.5.
    struct Row
    {
        char const* name;
        std::vector<double> lines;
        short direction;
        bool found;
        double dist;
    } const rows[] = {
        {"12 and 5 give 5", {8, 15}, 1, true, 5},
        {"5 and 12 give 5", {15, 8}, 1, true, 5},
        {"towards smaller x: inside the inner rectangle's left only", {0.5}, 1, false, 0},
        {"towards smaller x: short of the contour's right", {20}, 1, false, 0},
        {"towards larger x", {12, 5}, 2, true, 5},
        {"towards larger x: past the inner rectangle", {19.5}, 2, false, 0},
        {"towards smaller y", {2}, 3, true, 2},
        {"towards smaller y: below the inner rectangle", {0.5}, 3, false, 0},
        {"towards larger y", {2.5}, 4, true, 2.5},
        {"towards larger y: above the inner rectangle", {3.5}, 4, false, 0},
        {"no direction", {8, 15}, 5, false, 0},
        {"no line", {}, 1, false, 0},
    };
    // The far limit comes from the inner rectangle, 1 to 19 by 1 to 3, so a line at 0.5, 19.5 or
    // 3.5 is out of reach although it still crosses the contour. Finding nothing, even with an
    // unknown direction, is not an error: err is 0 and the distance is 0.
    for (Row const& row : rows) {
        Search s = search(p.get(), c.contour, row.lines, row.direction);
        EXPECT_EQ(s.found, row.found) << row.name;
        EXPECT_EQ(s.err, 0) << row.name;
        EXPECT_DOUBLE_EQ(s.dist, row.dist) << row.name;
    }
}

TEST_F(MatchNeighbourhood, GuideLineSearchReadsTheMatchPointsOfEachList)
{
    PolyPtr p(polygone(0, 0, 20, 4));
    ContourPtr c(matchContour());
    // The internal point (10, 2) is nearer to a line at 3 than the corner (20, 0).
    (*p->Liste_Vect_Internes)[0].Etat_Match = 2;
    // From the internal point the line is 10 - 3 = 7 away, from the corner 20 - 3 = 17, and the
    // smaller wins.
    EXPECT_DOUBLE_EQ(search(p.get(), c.contour, {3}, 1).dist, 7);
    // Folding the polygon drops its internal point but not the contour's corners, so the result
    // goes back to 17 instead of to "not found".
    p->Sur_Pli = true;
    EXPECT_DOUBLE_EQ(search(p.get(), c.contour, {3}, 1).dist, 17) << "folded";
    p->Sur_Pli = false;
    internalLinesCount(false);
    EXPECT_DOUBLE_EQ(search(p.get(), c.contour, {3}, 1).dist, 17) << "internal lines hidden";
    internalLinesCount(true);

    (*p->Liste_Vect_Internes)[0].Etat_Match = 0;
    // The companion has the same place and size, so its internal point is also at (10, 2) and
    // gives 7 again. Here the point flag is enough without a state, whereas AvoirVecteurDeMatch
    // ignores it.
    p->Poly_Cut_Down = polygone(0, 0, 20, 4);
    (*p->Poly_Cut_Down->Liste_Vect_Internes)[0].Flag = true;
    EXPECT_DOUBLE_EQ(search(p.get(), c.contour, {3}, 1).dist, 7) << "companion's point flag";

    // Without a match point every line's value is -1, and none is taken.
    for (short i = 0; i < 5; ++i)
        (*c.contour->Liste_Vect_Contour[0])[i].Etat_Match = 1;
    (*p->Poly_Cut_Down->Liste_Vect_Internes)[0].Flag = false;
    // The contour's five points, the closing one included, now carry the other side's state, and
    // the companion's flag is off. The reported distance is 0, so the -1 of the lines does not
    // reach the caller.
    Search none = search(p.get(), c.contour, {3, 8}, 1);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.dist, 0.0);

    // A missing polygon or contour is an ordinary "not found" with err 0, so a caller cannot tell
    // it from a search without a line in reach.
    Search missing = search(nullptr, c.contour, {3}, 1);
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.err, 0);
    EXPECT_EQ(missing.dist, 0.0);
    EXPECT_FALSE(search(p.get(), nullptr, {3}, 1).found);
}

TEST_F(MatchNeighbourhood, GrownContoursFollowThePolygonChain)
{
    // The fixture's arguments are x, y, width and height: this piece spans 0 to 10 by 0 to 4, the
    // next one 20 to 24 by 0 to 4.
    PolyPtr first(polygone(0, 0, 10, 4));
    PolyPtr second(polygone(20, 0, 4, 4));
    // The chain is a plain link. Each polygon stays owned by its own pointer, since destroying a
    // polygon leaves its successor alone.
    first->Poly_Suivant = second.get();
    struct Row
    {
        char const* name;
        double marginX;
        double marginY;
        Rect_Reel first;
        Rect_Reel second;
    } const rows[] = {
        {"equal margins", 1, 1, Rect_Reel(-1, 5, 11, -1), Rect_Reel(19, 5, 25, -1)},
        {"unequal margins", 2, 0.5, Rect_Reel(-2, 4.5, 12, -0.5), Rect_Reel(18, 4.5, 26, -0.5)},
        {"no margins: copies", 0, 0, Rect_Reel(0, 4, 10, 0), Rect_Reel(20, 4, 24, 0)},
    };
    // A margin is added on both sides of its axis: with 2 and 0.5 the first piece goes from 0..10
    // by 0..4 to -2..12 by -0.5..4.5. Zero margins still give new contours, which the chain frees
    // like the others.
    for (Row const& row : rows) {
        // Starting from -1 shows that success is written as 0 and not merely left as it was.
        short err = -1;
        ContourPtr chain(Nouvelle_Liste_Contour_Poly_Blockee_Autour(first.get(), row.marginX, row.marginY, &err));
        ASSERT_EQ(err, 0) << row.name;
        ASSERT_NE(chain.contour, nullptr) << row.name;
        ASSERT_NE(chain.contour->Contour_Suivant, nullptr) << row.name;
        EXPECT_EQ(chain.contour->Contour_Suivant->Contour_Suivant, nullptr) << row.name;
        Rect_Reel const grown[] = {row.first, row.second};
        CDbContourObject* c = chain.contour;
        // The contours come in the order of the polygons, so the walk can pair each with its
        // expected rectangle.
        for (Rect_Reel const& expected : grown) {
            Rect_Reel const& got = c->Rect_Englobant;
            // The rectangle of a contour holds its points with a margin of 0.00006.
            EXPECT_NEAR(got.Gauche, expected.Gauche, 0.0001) << row.name;
            EXPECT_NEAR(got.Droite, expected.Droite, 0.0001) << row.name;
            EXPECT_NEAR(got.Haut, expected.Haut, 0.0001) << row.name;
            EXPECT_NEAR(got.Bas, expected.Bas, 0.0001) << row.name;
            c = c->Contour_Suivant;
        }
    }
    // The second polygon is declared later and destroyed first, so the link is cut before it could
    // dangle.
    first->Poly_Suivant = nullptr;
    short err = -1;
    // A null polygon is an empty chain: the result is null with err 0, so null alone does not mean
    // failure.
    EXPECT_EQ(Nouvelle_Liste_Contour_Poly_Blockee_Autour(nullptr, 1, 1, &err), nullptr);
    EXPECT_EQ(err, 0);
}

TEST_F(MatchNeighbourhood, GrownContoursKeepDoubledCornersAndThePolygonsPunches)
{
    // The corner (10, 0) is doubled in the first three rows, and notchAt says which of its two
    // copies, index 1 or 2, is the notch. In the last row the doubled point is the tip of a V, 0.8
    // wide and 0.5 deep, cut into the lower side. Two equal points make an edge of length zero,
    // which has no direction to move it outwards.
    struct Row
    {
        char const* name;
        std::vector<XY> contour;
        short notchAt;
    } const rows[] = {
        {"doubled plain corner", {{0, 0}, {10, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}}, -1},
        {"notch and plain copy", {{0, 0}, {10, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}}, 1},
        {"plain copy and notch", {{0, 0}, {10, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}}, 2},
        {"doubled V tip", {{0, 0}, {4.6, 0}, {5, 0.5}, {5, 0.5}, {5.4, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}}, -1},
    };
    for (Row const& row : rows) {
        PolyPtr p(polygone());
        // The fixture's contour is freed before it is replaced, because these shapes need more
        // points than it has.
        Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Contour[0]);
        p->Liste_Vect_Contour[0] = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(row.contour.size()));
        for (short i = 0; i < p->Liste_Vect_Contour[0]->Get_Nb_Points(); ++i) {
            (*p->Liste_Vect_Contour[0])[i].x = row.contour[i].first;
            (*p->Liste_Vect_Contour[0])[i].y = row.contour[i].second;
            (*p->Liste_Vect_Contour[0])[i].Caracteristique = 1;
        }
        if (row.notchAt >= 0)
            (*p->Liste_Vect_Contour[0])[row.notchAt].Caracteristique = 2;
        // A punch on the far corner: the grown contour must not free its record.
        (*p->Liste_Vect_Contour[0])[4].Caracteristique = 5;
        (*p->Liste_Vect_Contour[0])[4].Punch = LIB_Nouveau_Punch_Carac();
        // The points were written directly into the list, so the polygon's rectangle has to be
        // worked out again from them.
        p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);

        short err = -1;
        // Declared after the polygon, the chain is destroyed before it. The polygon then frees the
        // punch record, so a grown contour that had freed it would cause a second free.
        ContourPtr chain(Nouvelle_Liste_Contour_Poly_Blockee_Autour(p.get(), 1, 1, &err));
        ASSERT_EQ(err, 0) << row.name;
        ASSERT_NE(chain.contour, nullptr) << row.name;
        CDbVecteursObjectTable* grown = chain.contour->Liste_Vect_Contour[0];
        // Every corner of the piece stays inside the grown contour: none is cut off.
        for (XY const& corner : std::vector<XY>{{0, 0}, {10, 0}, {10, 4}, {0, 4}})
            EXPECT_TRUE(inside(t_Point2D(corner.first, corner.second), grown))
                << row.name << ": (" << corner.first << ", " << corner.second << ")";
        // The right side moves from 10 to 11 and the bottom from 0 to -1, the margin of 1, even
        // though the doubled point or the V lies at that corner or on that side.
        EXPECT_NEAR(chain.contour->Rect_Englobant.Droite, 11, 0.0001) << row.name;
        EXPECT_NEAR(chain.contour->Rect_Englobant.Bas, -1, 0.0001) << row.name;
        // The polygon's punch record is still its own to free.
        EXPECT_NE((*p->Liste_Vect_Contour[0])[4].Punch, nullptr) << row.name;
    }
}

TEST_F(MatchNeighbourhood, AGrowingThatFailsAtALaterPolygonFreesTheContoursAlreadyMade)
{
    PolyPtr first(polygone(0, 0, 10, 4));
    PolyPtr second(polygone(20, 0, 4, 4));
    // Nothing is left of a contour of one point once its straight points go.
    Detruire_Liste_De_Vecteurs(&second->Liste_Vect_Contour[0]);
    // The two points coincide, so the list is valid to build and fails only when it is grown.
    // Being second in the chain, it fails after the first contour has been made.
    second->Liste_Vect_Contour[0] = liste({{20, 0}, {20, 0}});
    first->Poly_Suivant = second.get();
    short err = 0;
    // The sanitizer reports the first polygon's contour if it is not freed.
    EXPECT_THROW(Nouvelle_Liste_Contour_Poly_Blockee_Autour(first.get(), 1, 1, &err), AssertionError);
    // The link is cut here too, before the later-declared polygon is destroyed. EXPECT_THROW lets
    // the test go on after a failure, so this line is still reached.
    first->Poly_Suivant = nullptr;
}

TEST_F(MatchNeighbourhood, ARebuiltPolygonIsLeftAsItWasWhenItsPieceIsNotFound)
{
    PolyPtr p(polygone());
    short err = 0;
    CDbTissusObject* fabric = Nouveau_Tissus(1, false, &err);
    ASSERT_EQ(err, 0);
    CDbMarkerDrawing drawing;
    // The list addresses are kept from before the calls: equal addresses afterwards show that the
    // lists were not swapped for others, and the point check further down shows that the contour
    // was not edited in place.
    CDbVecteursObjectTable* const level = p->Liste_Vect_Contour[0];
    CDbVecteursObjectTable* const internal = p->Liste_Vect_Internes;
    // The two refusals are told apart by their code: index 0 gives 3002, while index 1, which this
    // newly made drawing has no piece for, gives 3007.
    p->Index_Piece = 0;
    Remplacer_Poly_Spacing_par_Poly_Original(&drawing, fabric, p.get(), &err);
    EXPECT_EQ(err, 3002);
    p->Index_Piece = 1;
    Remplacer_Poly_Spacing_par_Poly_Original(&drawing, fabric, p.get(), &err);
    EXPECT_EQ(err, 3007);
    EXPECT_EQ(p->Liste_Vect_Contour[0], level);
    EXPECT_EQ(p->Liste_Vect_Internes, internal);
    expectPoints(p->Liste_Vect_Contour[0], {{0, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}});
    // A null polygon throws instead of setting err, so callers cannot rely on the code alone.
    KivTest::expectThrow<AssertionError>(
        [&] { Remplacer_Poly_Spacing_par_Poly_Original(&drawing, fabric, nullptr, &err); }, "Invalid Operation");
    // The fabric is held by a raw pointer and has to be destroyed by hand; the drawing did not
    // take it over.
    Detruire_Tissus(fabric, &err);
}

TEST_F(MatchNeighbourhood, RectanglesInASlice)
{
    // r is the tested rectangle's range and s the slice's. A range that covers the slice or lies
    // within it passes whatever its length, so 3 to 5 passes with a fifth of the slice. Otherwise
    // the overlap must reach 60 % of the slice: -2 to 6 shares 6 of 10 and passes, -2 to 5.9
    // shares 5.9 and fails, and 0 to 7 against 2 to 12 shares 5 and fails.
    struct Row
    {
        char const* name;
        double r0;
        double r1;
        double s0;
        double s1;
        bool expected;
    } const rows[] = {
        {"covers the slice", 0, 10, 2, 8, true},
        {"within the slice", 3, 5, 0, 10, true},
        {"equal to it", 0, 10, 0, 10, true},
        {"60 % from the start edge", -2, 6, 0, 10, true},
        {"59 % from the start edge", -2, 5.9, 0, 10, false},
        {"60 % from the end edge", 4, 12, 0, 10, true},
        {"59 % from the end edge", 4.1, 12, 0, 10, false},
        // 5 under the slice is measured against the slice's length 10, not r's 7.
        {"[0, 7] against [2, 12]", 0, 7, 2, 12, false},
        {"touching the start edge", -3, 0, 0, 10, false},
        {"apart", 11, 12, 0, 10, false},
    };
    for (Row const& row : rows) {
        // With true the ranges are compared along x, as left and right; the fixed 0 to 1 along y
        // plays no part in the result.
        EXPECT_EQ(Rectangle_Peut_Etre_Inclus_Dans_Tranche(Rect_Reel(row.r0, 1, row.r1, 0),
                                                          Rect_Reel(row.s0, 1, row.s1, 0), true),
                  row.expected)
            << row.name;
        // The same along y.
        EXPECT_EQ(Rectangle_Peut_Etre_Inclus_Dans_Tranche(Rect_Reel(0, row.r1, 1, row.r0),
                                                          Rect_Reel(0, row.s1, 1, row.s0), false),
                  row.expected)
            << row.name;
    }
}

TEST_F(MatchNeighbourhood, RectanglesFacingEachOther)
{
    // The overlap is measured against the shorter of the two ranges, and half of it is enough. 8
    // to 12 is 4 long and shares 2 with 0 to 10, so it passes; 8.1 to 12.1 shares 1.9 and fails.
    // With equal lengths, 0 to 4 and 2 to 6 share 2 of 4 and pass.
    struct Row
    {
        char const* name;
        double r0;
        double r1;
        double b0;
        double b1;
        bool expected;
    } const rows[] = {
        {"narrower within", 2, 4, 0, 10, true},
        {"wider around", 0, 10, 2, 4, true},
        {"half of the narrower one over the wider's end", 8, 12, 0, 10, true},
        {"less than half", 8.1, 12.1, 0, 10, false},
        {"half over the wider's start", -2, 2, 0, 10, true},
        {"less than half over the start", -2.1, 1.9, 0, 10, false},
        {"equal lengths, half each", 0, 4, 2, 6, true},
        {"touching", 10, 14, 0, 10, false},
        {"apart", 11, 14, 0, 10, false},
    };
    for (Row const& row : rows) {
        // The roles differ from the slice test: either rectangle may be the shorter one, so a
        // range of 0 to 10 passes against a base of 2 to 4.
        EXPECT_EQ(
            Rectangle_Vu_Par_Rectangle_Base(Rect_Reel(row.r0, 1, row.r1, 0), Rect_Reel(row.b0, 1, row.b1, 0), true),
            row.expected)
            << row.name;
        EXPECT_EQ(
            Rectangle_Vu_Par_Rectangle_Base(Rect_Reel(0, row.r1, 1, row.r0), Rect_Reel(0, row.b1, 1, row.b0), false),
            row.expected)
            << row.name;
    }
}

TEST_F(MatchNeighbourhood, FreeSquaresAndPolygonsAgainstContourLists)
{
    ContourTest::Table table;
    // The table takes the contours over and frees them, so they are not wrapped in a ContourPtr.
    table.handOver(contourOf(ContourTest::square(0, 0, 10)));
    table.handOver(contourOf({{20, 0}, {30, 0}, {25, 10}}));
    // Testing corners alone would not do. The square from (17, 1) with side 4 has a corner at (21,
    // 1), inside the triangle whose left side is at x = 20.5 there. The one from (24, 9) with side
    // 2 holds the apex (25, 10) but has no corner inside, as the triangle is only 24.5 to 25.5
    // wide at y = 9.
    struct Row
    {
        char const* name;
        double x;
        double y;
        double side;
        bool free;
    } const rows[] = {
        {"between the two", 12, 2, 3, true},
        {"a corner inside the square", 8, 8, 3, false},
        {"an upper corner inside the triangle", 17, 1, 4, false},
        {"over the triangle's apex, no corner inside", 24, 9, 2, false},
        {"far away", 50, 50, 5, true},
    };
    for (Row const& row : rows) {
        CDbMarkPointObject p;
        p.x = row.x;
        p.y = row.y;
        EXPECT_EQ(Voisinage_Point_Libre(p, row.side, table), row.free) << row.name;
    }

    // The first polygon spans x from 8 to 12 and crosses the square's side at 10. The second
    // starts at 12 and ends at 16, short of the triangle. The third, 2 to 4 both ways, lies wholly
    // in the square.
    PolyPtr crossing(polygone(8, 2, 4, 2));
    PolyPtr clear(polygone(12, 2, 4, 2));
    PolyPtr within(polygone(2, 2, 2, 2));
    EXPECT_TRUE(Intersect_Poly_Avec_Liste_Contours(crossing.get(), table));
    EXPECT_FALSE(Intersect_Poly_Avec_Liste_Contours(clear.get(), table));
    // A polygon within a contour overlaps it without crossing an edge.
    EXPECT_TRUE(Intersect_Poly_Avec_Liste_Contours(within.get(), table));
    ContourTest::Table empty;
    // The crossing polygon is used again on purpose: with no contours to meet, even it gives
    // false.
    EXPECT_FALSE(Intersect_Poly_Avec_Liste_Contours(crossing.get(), empty));
    KivTest::expectThrow<AssertionError>([&] { Intersect_Poly_Avec_Liste_Contours(nullptr, table); },
                                         "Invalid Operation");
}
