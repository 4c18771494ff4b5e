/*
 * Checks how the piece editor puts points, lines, chains, punch holes and copied sewing lines
 * inside a piece, and how notches on sewing lines are reset or turned. Each test starts from a
 * fresh 10 by 10 square already taken as an outline, calls the editor or free functions on the
 * group, and then reads the group's lists back. Positions are compared through pictures and
 * identity through raw pointers, because two points may share a place without being the same
 * object.
 */
#include "Laybook/exchange/PieceEditor.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/exchange/ImportSupport.h"
#include "tests/support/Throws.h"
#include "tests/support/WarningCatcher.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace ImportTest;

namespace InteriorRows {

// The base is built before the members, so the editor exists by the time the constructor adds the
// outline. Keeping the contour lets a test hand the editor the very point objects it has already
// taken.
struct Square : ImportTest::EditedPiece
{
    boost::shared_ptr<KivContour> square = rectangle(0, 0, 10, 10);

    Square() { editor->addContour(square); }
    // i runs from 0 to 3, counter-clockwise from the origin: corner(1) is (10, 0) and corner(2) is
    // (10, 10).
    Handle corner(int i) const { return square->points()[static_cast<std::size_t>(i)]; }
};

// Makes a new object for each position, even a repeated one, so a chain built from the result can
// be joined up by position alone.
std::vector<Handle> handles(std::vector<XY> const& positions)
{
    std::vector<Handle> points;
    for (XY const& p : positions)
        points.push_back(pt(p.first, p.second));
    return points;
}

} // namespace InteriorRows

TEST(PieceEditorInteriorTest, InternalPointsAreMadeOnce)
{
    InteriorRows::Square s;
    KivTest::WarningCatcher log;
    // The outline brought this object in already, so it is turned down as a duplicate. A duplicate
    // is no error: it returns false without a log line, as the empty log below confirms.
    EXPECT_FALSE(s.editor->addInternalPoint(s.corner(1)));
    Handle const p = pt(5, 5);
    EXPECT_TRUE(s.editor->addInternalPoint(p));
    EXPECT_FALSE(s.editor->addInternalPoint(p));
    EXPECT_TRUE(log.lines().isEmpty());
    // Another object at the same place is another point.
    EXPECT_TRUE(s.editor->addInternalPoint(pt(5, 5)));
    EXPECT_EQ(pictureOf(s.group()).freePoints, (std::vector<XY>{XY(5, 5), XY(5, 5)}));
}

TEST(PieceEditorInteriorTest, StraightLinesAreNotGivenTwiceCurvesAside)
{
    InteriorRows::Square s;
    Handle const a = pt(2, 2);
    Handle const b = pt(6, 2);
    EXPECT_TRUE(s.editor->addInternalSegment(a, b));
    // Direction does not count: b to a is the same straight line as a to b.
    EXPECT_FALSE(s.editor->addInternalSegment(b, a));
    EXPECT_FALSE(s.editor->addInternalSegment(a, b));
    boost::shared_ptr<KivCurve> const curve(new KivCurve(a, b));
    // A curve is taken although a straight line joins the same two points. It becomes links[1] and
    // must reuse the ends of links[0].
    EXPECT_TRUE(s.editor->addInternalSegment(curve));
    Handle const c = pt(2, 8);
    Handle const d = pt(6, 8);
    EXPECT_TRUE(s.editor->addInternalSegment(boost::shared_ptr<KivCurve>(new KivCurve(c, d))));
    // The opposite order works too: a straight line is still new when just a curve joins its ends.
    EXPECT_TRUE(s.editor->addInternalSegment(c, d));
    std::vector<Lien_Objet*> const links = linksOf(s.group());
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[0]->Courbe, nullptr);
    ASSERT_TRUE(links[1]->Courbe != nullptr);
    EXPECT_EQ(links[1]->V1, links[0]->V1);
    EXPECT_EQ(links[1]->V2, links[0]->V2);
    EXPECT_EQ(links[1]->Courbe->Extremite(1), links[1]->V1);
    // Four lines share the four points a, b, c and d, so no line made a second copy of an end.
    EXPECT_EQ(freePointsOf(s.group()).size(), 4u);
    // A line between two outline points keeps them outline points.
    EXPECT_TRUE(s.editor->addInternalSegment(s.corner(0), s.corner(2)));
    EXPECT_EQ(freePointsOf(s.group()).size(), 4u);
}

TEST(PieceEditorInteriorTest, ChainsFollowTheOutlineAndTheirOwnPoints)
{
    struct Row
    {
        char const* name;
        std::vector<XY> chain;
        // Expected links in the order they are made, each from its first end to its second, by
        // position.
        std::vector<std::pair<XY, XY>> links;
        std::vector<XY> freePoints;
    };
    // In the first row the step from (0, 0) to (10, 0) runs along an outline edge and makes no
    // link, so one link to (5, 5) remains. In the fourth row, two equal positions in a row
    // collapse, so four chain points give two links.
    std::vector<Row> const rows = {
        {"along two outline points", {{0, 0}, {10, 0}, {5, 5}}, {{{10, 0}, {5, 5}}}, {{5, 5}}},
        {"closed, touching nothing",
         {{2, 2}, {4, 2}, {4, 4}, {2, 2}},
         {{{2, 2}, {4, 2}}, {{4, 2}, {4, 4}}, {{4, 4}, {2, 2}}},
         {{2, 2}, {4, 2}, {4, 4}}},
        {"first point on the outline is never closed",
         {{0, 0}, {5, 5}, {0, 0}},
         {{{0, 0}, {5, 5}}, {{5, 5}, {0, 0}}},
         {{5, 5}}},
        {"repeated point makes one link", {{2, 2}, {5, 5}, {5, 5}, {8, 2}}, {{{2, 2}, {5, 5}}, {{5, 5}, {8, 2}}},
         {{2, 2}, {5, 5}, {8, 2}}},
        {"joins a free point met again", {{2, 2}, {5, 5}, {2, 2}, {2, 8}}, {{{2, 2}, {5, 5}}, {{5, 5}, {2, 2}}, {{2, 2}, {2, 8}}},
         {{2, 2}, {5, 5}, {2, 8}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // A new square for each row, so that points and links of one chain cannot be joined by the
        // next.
        InteriorRows::Square s;
        EXPECT_TRUE(s.editor->addInternalSegment(contourOf(InteriorRows::handles(row.chain))));
        GroupPicture const picture = pictureOf(s.group());
        EXPECT_EQ(picture.links, row.links);
        EXPECT_EQ(picture.freePoints, row.freePoints);
        // The picture holds positions; this compares the objects, so a link from a point to itself
        // is caught here.
        for (Lien_Objet* link : linksOf(s.group()))
            EXPECT_NE(link->V1, link->V2);
    }
}

TEST(PieceEditorInteriorTest, ClosedChainEndsOnItsOwnFirstPoint)
{
    InteriorRows::Square s;
    ASSERT_TRUE(s.editor->addInternalSegment(contourOf(InteriorRows::handles({{2, 2}, {4, 2}, {4, 4}, {2, 2}}))));
    std::vector<Lien_Objet*> const links = linksOf(s.group());
    ASSERT_EQ(links.size(), 3u);
    // Compared by pointer: a second point made at (2, 2) would have the right position and still
    // leave the chain open.
    EXPECT_EQ(links.back()->V2, links.front()->V1);
}

TEST(PieceEditorInteriorTest, ChainCurvesEndAtTheChainPoints)
{
    InteriorRows::Square s;
    boost::shared_ptr<KivContour> const chain = contourOf(InteriorRows::handles({{2, 2}, {8, 2}, {8, 8}}));
    // The curve covers the first step alone, so the second link must come out straight.
    ASSERT_TRUE(chain->addCurve(chain->points()[0], chain->points()[1]) != nullptr);
    ASSERT_TRUE(s.editor->addInternalSegment(chain));
    std::vector<Lien_Objet*> const links = linksOf(s.group());
    ASSERT_EQ(links.size(), 2u);
    ASSERT_TRUE(links[0]->Courbe != nullptr);
    // The curve has to end on the group's own points, in the same order as the link, and not on
    // the points of the chain passed in.
    EXPECT_EQ(links[0]->Courbe->Extremite(1), links[0]->V1);
    EXPECT_EQ(links[0]->Courbe->Extremite(2), links[0]->V2);
    EXPECT_EQ(links[1]->Courbe, nullptr);
}

TEST(PieceEditorInteriorTest, PunchHolesGoOnLinkEndsOrNewFreePoints)
{
    InteriorRows::Square s;
    ASSERT_TRUE(s.editor->addInternalSegment(pt(2, 2), pt(6, 2)));
    // A link already ends at (6, 2), so that point becomes the hole and the count stays at two.
    EXPECT_TRUE(s.editor->addPunchHole(KivPoint(6, 2, KivPoint::CurvePoint)));
    std::vector<t_Point_KIV*> points = freePointsOf(s.group());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->Caracteristique, 1);
    EXPECT_EQ(points[1]->Caracteristique, 5);

    KivPoint notched(7, 7, KivPoint::CurvePoint);
    // The notch must not survive: the new point is expected with characteristic 5, the punch hole,
    // and not the 4 given here.
    notched.setNotch(1, 0, 4);
    EXPECT_TRUE(s.editor->addPunchHole(notched));
    points = freePointsOf(s.group());
    ASSERT_EQ(points.size(), 3u);
    t_Point_KIV* const hole = points[2];
    EXPECT_EQ(hole->x, 7.0);
    EXPECT_EQ(hole->Type_Vecteur, 1);
    EXPECT_EQ(hole->Caracteristique, 5);
    ASSERT_TRUE(hole->Punch != nullptr);
    t_Punch_Carac const& punch = *hole->Punch;
    float const measures[] = {punch.Etendue_1, punch.Etendue_2, punch.Etendue_3, punch.Etendue_4, punch.Taille_1,
                              punch.Taille_2,  punch.Taille_3,  punch.Taille_4,  punch.Taille_5,  punch.Taille_6};
    // In the order of the list above, Taille_1 is 0.5 and Taille_6 is 1. Both are exact in single
    // precision, so plain equality is enough.
    float const expected[] = {0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1.0f};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(measures[i], expected[i]) << "measure " << i + 1;
    EXPECT_EQ(punch.m11, 1.0);
    EXPECT_EQ(punch.m12, 0.0);
    EXPECT_EQ(punch.m21, 0.0);
    EXPECT_EQ(punch.m22, 1.0);
}

TEST(PieceEditorInteriorTest, FreeFunctionsOnPositions)
{
    InteriorRows::Square s;
    ASSERT_TRUE(s.editor->addInternalSegment(pt(2, 2), pt(6, 2)));
    Groupe_Objet* const group = s.group();
    std::vector<t_Point_KIV*> const free = freePointsOf(group);
    t_Point_KIV* const corner = group->Premier_Gabarit->Premier_Vecteur;

    std::unique_ptr<t_Point_KIV> probe(Nouveau_Vecteur_Objet());
    probe->x = 6.0;
    probe->y = 2.0;
    // The pointer goes in as the position to look for and comes out as the point found, so it must
    // be set again before each new search.
    t_Point_KIV* found = probe.get();
    EXPECT_TRUE(macthVecteurGroupe(group, &found));
    EXPECT_EQ(found, free[1]);
    probe->x = 0.0;
    probe->y = 0.0;
    found = probe.get();
    EXPECT_FALSE(macthVecteurGroupe(group, &found));
    // A failed search leaves the pointer on the probe.
    EXPECT_EQ(found, probe.get());
    EXPECT_TRUE(macthVecteurGroupeAndGabarit(group, &found));
    EXPECT_EQ(found, corner);

    // Joined by a link, or neighbours on the contour, either way round.
    EXPECT_TRUE(isOverLine(group, free[1], free[0]));
    EXPECT_TRUE(isOverLine(group, corner, corner->Vecteur_Suivant));
    // Two steps along the square lead from (0, 0) to (10, 10), a diagonal with neither a link nor
    // an edge.
    EXPECT_FALSE(isOverLine(group, corner, corner->Vecteur_Suivant->Vecteur_Suivant));
    EXPECT_TRUE(haveSamePos(corner, probe.get()));
    EXPECT_TRUE(haveSamePos(pt(1, 1), pt(1, 1)));
    EXPECT_FALSE(haveSamePos(pt(1, 1), pt(1, 1.001)));

    probe->x = 3.0;
    probe->y = 5.0;
    // The line runs along y = 2 from x = 2 to 6, so the probe at (3, 5) lies 3 above it.
    EXPECT_NEAR(double(distancePoint2Line(probe.get(), free[0], free[1])), 3.0, 1e-12);
    // With both ends at (2, 2) there is no direction, and the distance to that point is expected:
    // 1 across and 3 up give the root of 10.
    EXPECT_NEAR(double(distancePoint2Line(probe.get(), free[0], free[0])), std::sqrt(10.0), 1e-12);

    std::unique_ptr<t_Point_KIV> holed(Nouveau_Vecteur_Objet());
    setPunchHole(holed.get());
    // A second call on the same point must leave the same hole.
    setPunchHole(holed.get());
    EXPECT_EQ(holed->Caracteristique, 5);
    EXPECT_EQ(holed->Punch->Taille_1, 0.5f);
}

TEST(PieceEditorInteriorTest, SewlineNotchesAreResetAndReoriented)
{
    InteriorRows::Square s;
    KivTest::WarningCatcher log;
    Handle const notch = pt(5, 5);
    notch->setNotch(1, 1, 4);
    ASSERT_TRUE(s.editor->addInternalPoint(notch));
    t_Point_KIV* const free = freePointsOf(s.group()).front();
    ASSERT_EQ(free->Caracteristique, 4);
    optimizeSewlineNotch(s.group());
    // The notch stands on a free point with no seam to orient it, so it falls back to an ordinary
    // point with a zero direction.
    EXPECT_EQ(free->Caracteristique, 1);
    EXPECT_EQ(free->Direction_Notch_X, 0.0f);
    EXPECT_EQ(free->Direction_Notch_Y, 0.0f);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(KivTest::thrownText<AssertionError>([] { optimizeSewlineNotch(nullptr); }),
              invalidOperationText().toStdString());
}

TEST(PieceEditorInteriorTest, SewingLinesOfSeamsAreCopiedIntoTheGroup)
{
    InteriorRows::Square s;
    Gabarit_Objet* const outline = s.outline();
    std::vector<t_Point_KIV*> const ring = ringOf(outline);
    ASSERT_EQ(ring.size(), 4u);
    COU_Ajouter_Couture_Fin(outline, new t_Couture_Std(ring[0], ring[1]));
    COU_Ajouter_Couture_Fin(outline, new t_Couture_Std(ring[1], ring[2]));
    EXPECT_TRUE(addInternalSegment1(s.group(), outline));
    GroupPicture const picture = pictureOf(s.group());
    // The seams meet at (10, 0), and the copies share one point there: three free points, not
    // four.
    EXPECT_EQ(picture.freePoints, (std::vector<XY>{XY(0, 0), XY(10, 0), XY(10, 10)}));
    EXPECT_EQ(picture.links, (std::vector<std::pair<XY, XY>>{{XY(0, 0), XY(10, 0)}, {XY(10, 0), XY(10, 10)}}));
    // Copies: the seams keep their own lines and the outline its points.
    std::vector<Lien_Objet*> const links = linksOf(s.group());
    EXPECT_NE(links[0], outline->Premiere_Couture->Segment_Interne);
    EXPECT_NE(links[0]->V1, ring[0]);
    EXPECT_EQ(links[0]->V2, links[1]->V1);
}

TEST(PieceEditorInteriorTest, NotchStartingASewingLineIsOrientedBetweenItsSeams)
{
    InteriorRows::Square s;
    Gabarit_Objet* const outline = s.outline();
    std::vector<t_Point_KIV*> const ring = ringOf(outline);
    COU_Ajouter_Couture_Fin(outline, new t_Couture_Std(ring[0], ring[1]));
    COU_Ajouter_Couture_Fin(outline, new t_Couture_Std(ring[1], ring[2]));
    ring[1]->Caracteristique = 4;
    // Starts along +x, out of the piece, so that a call that did nothing would fail below.
    ring[1]->Direction_Notch_X = 5.0f;
    ring[1]->Direction_Notch_Y = 0.0f;
    optimizeSewlineNotch(s.group());
    // The corner (10, 0) of the counter-clockwise square points into the piece.
    EXPECT_NEAR(ring[1]->Direction_Notch_X, -std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(ring[1]->Direction_Notch_Y, std::sqrt(0.5), 1e-5);
}
