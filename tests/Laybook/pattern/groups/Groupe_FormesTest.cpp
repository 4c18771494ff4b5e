// Generated shapes and group corrections: the rectangle and its bevels, the circle of
// curved links, desizing to one size of a nest, curves fitted through temporary
// points, and the return of a group onto the working area.

#include "Laybook/pattern/groups/Groupe_Formes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/darts/PlanePoints.h"
#include "tests/Laybook/pattern/groups/FullPiece.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using KivTest::expectThrow;
using LaybookTest::BuiltPiece;
using LaybookTest::builtPiece;
using LaybookTest::curvedSquarePiece;
using LaybookTest::expectPositions;
using LaybookTest::fillFullPiece;
using LaybookTest::GradedRectangle;
using LaybookTest::gradedRectangle;
using LaybookTest::makeIrregular;
using LaybookTest::nestOfBreaks;
using LaybookTest::positionsOf;
using LaybookTest::squarePiece;

namespace {

// The tolerance for comparing positions in this file, for coordinates that come from trigonometry
// or from repeated additions.
constexpr double k_EpsFormes = 1e-6;

// A curve holds ten points: its ends at 0 and 9 and the inner ones at 1 to 8. The end of the range
// is exclusive, so + 9 stops after index 8.
std::vector<t_Point2D> innerPoints(Courbe_Objet const* courbe)
{
    return positionsOf(std::vector<t_Point_KIV*>(courbe->Vecteurs + 1, courbe->Vecteurs + 9));
}

std::vector<t_Point2D> contour(Gabarit_Objet const* gabarit)
{
    return positionsOf(Vecteurs_Contour_En_Ordre(gabarit));
}

// The same ring read from another point: rotated so that it starts where the
// expected one does.
std::vector<t_Point2D> fromFirst(std::vector<t_Point2D> ring, t_Point2D const& first)
{
    // When the wanted point is not in the ring, the ring comes back unrotated and the caller's
    // comparison fails. The direction is kept, so a ring running the other way does not match
    // either.
    auto const at = std::find_if(ring.begin(), ring.end(), [&](t_Point2D const& p) {
        return std::abs(p.x - first.x) < k_EpsFormes && std::abs(p.y - first.y) < k_EpsFormes;
    });
    if (at != ring.end())
        std::rotate(ring.begin(), at, ring.end());
    return ring;
}

std::string const k_InvalidFormes = "Invalid Operation";
// Goes with FatalError, whereas the text above goes with AssertionError: the tests tell a refused
// argument from a failure raised deeper down.
std::string const k_Unexpected = "Unexpected error.";

} // namespace

// ---------------------------------------------------------------------------------
// Rectangle and bevel.

TEST(GeneratedRectangle, CornersRunUpFromTheCornerCopiedWithItsGrading)
{
    // Three sizes, numbered 1 to 3, with size 2 as the base. The offsets below are listed in that
    // order, so the middle one is zero.
    t_Gradation const nest = nestOfBreaks({1, 1, 1}, 2);
    std::unique_ptr<t_Point_KIV> coin(Nouveau_Vecteur_Objet());
    *coin = t_Point2D(2, 3);
    // A type other than the 1 expected on the corners, to show that the type is not copied along
    // with the grading.
    coin->Type_Vecteur = 2;
    makeIrregular(*coin, {t_Point2D(-1, 0), t_Point2D(0, 0), t_Point2D(1, 2)}, 2);

    // The first length runs along y and the second along x. From (2, 3), 4 leads up to (2, 7),
    // then 10 across to (12, 7), and the last corner is (12, 3).
    std::unique_ptr<Groupe_Objet> g(Gr_Creation_Rectangle(coin.get(), 4, 10, &nest));
    Gabarit_Objet* const gabarit = g->Avoir_Gabarit_Unique();
    ASSERT_NE(gabarit, nullptr);
    EXPECT_FALSE(g->Est_Piece);
    std::vector<t_Point_KIV*> const corners = Vecteurs_Contour_En_Ordre(gabarit);
    expectPositions(positionsOf(corners), {t_Point2D(2, 3), t_Point2D(2, 7), t_Point2D(12, 7), t_Point2D(12, 3)},
                    "rectangle");
    for (t_Point_KIV const* corner : corners) {
        EXPECT_NE(corner, coin.get());
        EXPECT_NE(corner->Get_Num_ID(), coin->Get_Num_ID());
        EXPECT_EQ(corner->Type_Vecteur, 1);
        ASSERT_NE(corner->Gradation_Irreguliere, nullptr);
        // Each corner owns its grading: equal in value to the one handed in but a different
        // object, so the caller can destroy its own corner without touching the outline.
        EXPECT_NE(corner->Gradation_Irreguliere, coin->Gradation_Irreguliere);
        EXPECT_TRUE(*corner->Gradation_Irreguliere == *coin->Gradation_Irreguliere);
    }
    // The corner handed in stays the caller's, outside the outline.
    EXPECT_EQ(coin->Vecteur_Suivant, nullptr);
    EXPECT_EQ(coin->Type_Vecteur, 2);

    expectThrow<AssertionError>([&] { Gr_Creation_Rectangle(nullptr, 4, 10, &nest); }, k_InvalidFormes);
    expectThrow<AssertionError>([&] { Gr_Creation_Rectangle(coin.get(), 4, 10, nullptr); }, k_InvalidFormes);
}

TEST(Bevel, EachCornerIsCutAtFortyFiveDegreesWithLegsOfTheSize)
{
    t_Gradation const nest = nestOfBreaks({1, 1, 1}, 2);
    // Corners are numbered from 1 in ring order. With size 1, corner 3 at (12, 7) gives way to
    // (11, 7) and (12, 6), one unit back along each side, and the ring grows from four points to
    // five.
    struct Row
    {
        short corner;
        std::vector<t_Point2D> ring;
    } const rows[] = {
        {1, {t_Point2D(3, 3), t_Point2D(2, 4), t_Point2D(2, 7), t_Point2D(12, 7), t_Point2D(12, 3)}},
        {2, {t_Point2D(2, 3), t_Point2D(2, 6), t_Point2D(3, 7), t_Point2D(12, 7), t_Point2D(12, 3)}},
        {3, {t_Point2D(2, 3), t_Point2D(2, 7), t_Point2D(11, 7), t_Point2D(12, 6), t_Point2D(12, 3)}},
        {4, {t_Point2D(2, 3), t_Point2D(2, 7), t_Point2D(12, 7), t_Point2D(12, 4), t_Point2D(11, 3)}},
    };
    for (Row const& row : rows) {
        std::unique_ptr<t_Point_KIV> coin(Nouveau_Vecteur_Objet());
        *coin = t_Point2D(2, 3);
        makeIrregular(*coin, {t_Point2D(0, 1), t_Point2D(0, 0), t_Point2D(3, 0)}, 2);
        std::unique_ptr<Groupe_Objet> g(Gr_Creation_Rectangle(coin.get(), 4, 10, &nest));
        Transformer_Coin_En_Biseau(g.get(), row.corner, 1);
        Gabarit_Objet* const gabarit = g->Avoir_Gabarit_Unique();
        std::string const what = "corner " + std::to_string(row.corner);
        // Cutting a corner can change the point the ring starts from, corner 1 above all, so the
        // ring is rotated before the comparison.
        expectPositions(fromFirst(contour(gabarit), row.ring.front()), row.ring, what);
        EXPECT_TRUE(LaybookTest::PatternFixture::ringIsConsistent(gabarit)) << what;
        // Goes over all five points, so the two that replace the corner must also carry the
        // grading the corner had.
        for (t_Point_KIV const* point : Vecteurs_Contour_En_Ordre(gabarit)) {
            ASSERT_NE(point->Gradation_Irreguliere, nullptr) << what;
            EXPECT_TRUE(*point->Gradation_Irreguliere == *coin->Gradation_Irreguliere) << what;
        }
    }
}

TEST(Bevel, RefusedBeforeAnythingChanges)
{
    // Three pieces for three reasons to refuse: a plain square for corner numbers out of range,
    // one with a curve on a side, and one with a link from its first corner to a free point.
    BuiltPiece square = squarePiece();
    BuiltPiece curved = curvedSquarePiece();
    BuiltPiece linked = squarePiece();
    t_Point_KIV* const free = Nouveau_Vecteur_Objet();
    *free = t_Point2D(20, 20);
    G_Ajouter_Un_Vecteur_Groupe(linked.group.get(), free);
    Lien_Objet* lien = nullptr;
    // The new link comes back through the last argument; it is kept so that its end can be checked
    // after the refusal.
    Ajout_Du_Lien(linked.group.get(), linked.corners[0], free, &lien);

    struct Row
    {
        char const* name;
        BuiltPiece* piece;
        short corner;
    } const rows[] = {
        {"corner 0", &square, 0},
        {"corner 5", &square, 5},
        // Destroying a corner a curve or a link still names would leave them on freed storage.
        {"curve end", &curved, 2},
        {"link end", &linked, 1},
    };
    for (Row const& row : rows) {
        // Read for each row just before the call, so a change made ahead of the throw would show
        // even if it left a valid ring.
        std::vector<t_Point2D> const before = contour(row.piece->outline);
        expectThrow<AssertionError>([&] { Transformer_Coin_En_Biseau(row.piece->group.get(), row.corner, 1); },
                                    k_InvalidFormes);
        expectPositions(contour(row.piece->outline), before, row.name);
    }
    // The link must still name the very corner it was attached to, not a replacement at the same
    // place.
    EXPECT_EQ(L_Get_V1(lien), linked.corners[0]);
    expectThrow<AssertionError>([] { Transformer_Coin_En_Biseau(nullptr, 1, 1); }, k_InvalidFormes);
}

// ---------------------------------------------------------------------------------
// Circle.

TEST(GeneratedCircle, EightCurvedLinksWhoseEndsLieOnTheCircle)
{
    LaybookTest::WorkCurve const work;
    t_Gradation const nest = nestOfBreaks({1, 1, 1}, 2);
    // Starts as null, so the call makes the group itself; the unique_ptr then takes it over.
    Groupe_Objet* made = nullptr;
    Gr_Creation_Cercle_Segments_Int(true, t_Point2D(0, 0), 10, &nest, &made);
    std::unique_ptr<Groupe_Objet> g(made);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->Est_Piece);
    EXPECT_TRUE(g->Selectionne);

    // Free points in first-use order: E, NE, N, NW, W, SW, S, SE.
    std::vector<t_Point_KIV*> points;
    // The limit of 20 ends the walk if the chain is closed on itself, and is still far enough
    // above 8 for the size check to show surplus points.
    for (t_Point_KIV* p = g->Premier_Vecteur; p != nullptr && points.size() < 20; p = p->Vecteur_Suivant)
        points.push_back(p);
    ASSERT_EQ(points.size(), 8u);
    double const pi = std::acos(-1.0);
    for (std::size_t k = 0; k < 8; ++k) {
        // Point k lies at k times 45 degrees: k = 0 gives (10, 0), and k = 1 gives about (7.071,
        // 7.071).
        EXPECT_NEAR(points[k]->x, 10 * std::cos(k * pi / 4), k_EpsFormes) << k;
        EXPECT_NEAR(points[k]->y, 10 * std::sin(k * pi / 4), k_EpsFormes) << k;
        EXPECT_EQ(points[k]->Type_Vecteur, 1) << k;
        EXPECT_TRUE(points[k]->Selection) << k;
    }

    // The link leaving each point, whatever the order the group keeps them in.
    std::vector<Lien_Objet*> liens(8, nullptr);
    int nb_liens = 0;
    for (Lien_Objet* l = g->Premier_Lien; l != nullptr && nb_liens < 20; l = l->Lien_Suivant, ++nb_liens) {
        auto const from = std::find(points.begin(), points.end(), L_Get_V1(l));
        ASSERT_NE(from, points.end());
        liens[std::size_t(from - points.begin())] = l;
    }
    ASSERT_EQ(nb_liens, 8);
    // The tangents at the ends of a 45 degree arc meet at radius / cos(22.5 degrees) from the
    // centre, here about 10.824.
    double const controle = 10 / std::cos(pi / 8);
    for (std::size_t k = 0; k < 8; ++k) {
        Courbe_Objet* const courbe = L_Get_Courbe_Lien(liens[k]);
        ASSERT_NE(courbe, nullptr) << k;
        // Each link ends where the next one starts, and the modulo joins the eighth back to the
        // first. The curve must use the same two point objects as its link, not copies at the same
        // place.
        EXPECT_EQ(L_Get_V2(liens[k]), points[(k + 1) % 8]);
        EXPECT_EQ(courbe->Vecteurs[0], points[k]);
        EXPECT_EQ(courbe->Vecteurs[9], points[(k + 1) % 8]);
        EXPECT_TRUE(Get_Selection_Courbe(courbe));
        // Where the tangents at the ends meet: halfway round the arc, further out.
        t_Point_KIV const* c = Get_Courbe_Vecteur_Ctl(courbe);
        EXPECT_NEAR(c->x, controle * std::cos((2 * k + 1) * pi / 8), k_EpsFormes) << k;
        EXPECT_NEAR(c->y, controle * std::sin((2 * k + 1) * pi / 8), k_EpsFormes) << k;
        // The rebuild computed the inner points: none is left at the origin.
        for (int i = 1; i <= 8; ++i)
            EXPECT_GT(t_Point2D::Distance(*courbe->Vecteurs[i], t_Point2D(0, 0)), 9.0) << k << " " << i;
    }
    // The first control point in plain numbers: the tangent at (10, 0) is vertical, so x stays 10,
    // and y is 10 times tan(22.5 degrees), or 4.1421356. This does not depend on the formula used
    // in the loop.
    t_Point_KIV const* ene = Get_Courbe_Vecteur_Ctl(L_Get_Courbe_Lien(liens[0]));
    EXPECT_NEAR(ene->x, 10, k_EpsFormes);
    EXPECT_NEAR(ene->y, 4.1421356, 1e-7);
}

TEST(GeneratedCircle, NothingIsMadeForATinyRadiusOrWithoutANest)
{
    t_Gradation const nest = nestOfBreaks({1, 1, 1}, 2);
    Groupe_Objet* made = nullptr;
    // The radius is too small for a circle, and this is not an error: the call returns and the
    // null pointer stays null.
    Gr_Creation_Cercle_Segments_Int(false, t_Point2D(0, 0), 0.000001, &nest, &made);
    EXPECT_EQ(made, nullptr);
    BuiltPiece square = squarePiece();
    // The same call with a group that already exists. The corners of the square belong to its
    // outline, so any free point or link found afterwards would have been added by the call.
    Groupe_Objet* existing = square.group.get();
    Gr_Creation_Cercle_Segments_Int(false, t_Point2D(0, 0), 0.000001, &nest, &existing);
    EXPECT_EQ(existing->Premier_Vecteur, nullptr);
    EXPECT_EQ(existing->Premier_Lien, nullptr);

    // The closing rebuild needs the nest: refused before a group or point is made.
    expectThrow<FatalError>([&] { Gr_Creation_Cercle_Segments_Int(false, t_Point2D(0, 0), 10, nullptr, &made); },
                            k_Unexpected);
    EXPECT_EQ(made, nullptr);
    // Repeated with an existing group, which must come out of the failure without half of a circle
    // in it.
    expectThrow<FatalError>([&] { Gr_Creation_Cercle_Segments_Int(false, t_Point2D(0, 0), 10, nullptr, &existing); },
                            k_Unexpected);
    EXPECT_EQ(existing->Premier_Vecteur, nullptr);
    expectThrow<AssertionError>([&] { Gr_Creation_Cercle_Segments_Int(false, t_Point2D(0, 0), 10, &nest, nullptr); },
                                k_InvalidFormes);
}

// ---------------------------------------------------------------------------------
// Desizing.

TEST(Desizing, PointsMoveByTheirOffsetAtTheSizeEachTimeItIsApplied)
{
    // The base rectangle is 10 by 5, and size 1 takes 2 off the width and 1 off the height.
    // Applied twice, it gives 8 by 4 and then 6 by 3: the offset is added to the current position
    // each time.
    struct Row
    {
        short size;
        int times;
        std::vector<t_Point2D> ring;
    } const rows[] = {
        {1, 1, {t_Point2D(0, 0), t_Point2D(0, 4), t_Point2D(8, 4), t_Point2D(8, 0)}},
        {1, 2, {t_Point2D(0, 0), t_Point2D(0, 3), t_Point2D(6, 3), t_Point2D(6, 0)}},
        {2, 1, {t_Point2D(0, 0), t_Point2D(0, 5), t_Point2D(10, 5), t_Point2D(10, 0)}},
        {3, 1, {t_Point2D(0, 0), t_Point2D(0, 6), t_Point2D(12, 6), t_Point2D(12, 0)}},
    };
    for (Row const& row : rows) {
        // A new rectangle for each row, because the call moves the points for good.
        GradedRectangle r = gradedRectangle();
        for (int i = 0; i < row.times; ++i)
            Gr_Genere_Desizing(r.piece.group.get(), row.size, &r.nest, false);
        expectPositions(contour(r.piece.outline), row.ring,
                        "size " + std::to_string(row.size) + " x" + std::to_string(row.times));
    }
}

TEST(Desizing, EveryPointOfAFullPieceMovesOnce)
{
    // Every kind of object a piece holds: each of its points moves by its own offset.
    LaybookTest::WorkCurve const work;
    t_Gradation const nest = nestOfBreaks({1, 1, 1}, 2);
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
    fillFullPiece(g.get());
    std::vector<std::pair<t_Point_KIV*, t_Point2D>> avant;
    t_Iter_Vecteur_Groupe points;
    // The iterator goes through the points of the whole group, whichever object holds them, so the
    // same grading can be put on each.
    points.Debut(g.get());
    t_Point_KIV* point = nullptr;
    while (points.Suivant(point)) {
        makeIrregular(*point, {t_Point2D(0, -1), t_Point2D(0, 0), t_Point2D(0.5, 1)}, 2);
        // Stores the position by value beside the pointer, since the point itself is about to
        // move.
        avant.emplace_back(point, *point);
    }
    // Makes sure the loop below has something to check: an iterator that stopped early would
    // otherwise let the test pass with few points.
    ASSERT_GT(avant.size(), 30u);
    // Size 3 selects the last offset, (0.5, 1). A point shared by two objects and moved once for
    // each would end up at (1, 2) from its start, which the checks below would catch.
    Gr_Genere_Desizing(g.get(), 3, &nest, false);
    for (auto const& [p, position] : avant) {
        // Curve inner points are recomputed from the curve's moved ends.
        if (p->Type_Vecteur == 3)
            continue;
        EXPECT_NEAR(p->x, position.x + 0.5, k_EpsFormes) << position.x << "," << position.y;
        EXPECT_NEAR(p->y, position.y + 1, k_EpsFormes) << position.x << "," << position.y;
    }
}

TEST(Desizing, WithTheFlagOnlyCurvesAndCopiesAreRedone)
{
    LaybookTest::WorkCurve const work;
    t_Gradation const nest = nestOfBreaks({1, 1, 1}, 2);
    BuiltPiece p = curvedSquarePiece();
    // Size 1 has a clear offset of (5, 5), so a corner moved in spite of the flag could not go
    // unnoticed.
    for (t_Point_KIV* corner : p.corners)
        makeIrregular(*corner, {t_Point2D(5, 5), t_Point2D(0, 0), t_Point2D(5, 5)}, 2);
    // Saved before the inner points are spoiled. The ends of the curve do not move, so a correct
    // rebuild must lead back to these positions.
    std::vector<t_Point2D> const inner = innerPoints(p.curve);
    // A curve left stale: its inner points no longer follow its ends.
    for (int i = 1; i <= 8; ++i)
        *p.curve->Vecteurs[i] = t_Point2D(50, 50);

    Gr_Genere_Desizing(p.group.get(), 1, &nest, true);
    expectPositions(positionsOf(p.corners), {t_Point2D(0, 0), t_Point2D(0, 10), t_Point2D(10, 10), t_Point2D(10, 0)},
                    "corners");
    expectPositions(innerPoints(p.curve), inner, "inner points");
}

TEST(Desizing, ASizeOutsideTheNestIsRefusedBeforeAnyPointMoves)
{
    // The values just outside the nest of sizes 1 to 3 on either side, and a negative one.
    for (short size : {short(0), short(4), short(-1)}) {
        GradedRectangle r = gradedRectangle();
        std::vector<t_Point2D> const before = contour(r.piece.outline);
        expectThrow<FatalError>([&] { Gr_Genere_Desizing(r.piece.group.get(), size, &r.nest, false); },
                                "Invalid index.");
        // The copy of the group taken for the rebuild goes with the failure
        // (the sanitizer build reports a leak).
        expectThrow<FatalError>([&] { Gr_Genere_Desizing_Et_Recalcule(r.piece.group.get(), size, r.nest); },
                                "Invalid index.");
        // Both calls must have checked the size before moving a point; a check made point by point
        // would leave part of the contour shifted.
        expectPositions(contour(r.piece.outline), before, "size " + std::to_string(size));
    }
    // Null arguments are a different kind of failure, an AssertionError, while a size outside the
    // nest raises a FatalError.
    GradedRectangle r = gradedRectangle();
    expectThrow<AssertionError>([&] { Gr_Genere_Desizing(nullptr, 1, &r.nest, false); }, k_InvalidFormes);
    expectThrow<AssertionError>([&] { Gr_Genere_Desizing(r.piece.group.get(), 1, nullptr, false); }, k_InvalidFormes);
    expectThrow<AssertionError>([&] { Gr_Genere_Desizing_Et_Recalcule(nullptr, 1, r.nest); }, k_InvalidFormes);
}

TEST(Desizing, TheRecalculatingFormRebuildsTheBounds)
{
    GradedRectangle r = gradedRectangle();
    Gr_Genere_Desizing_Et_Recalcule(r.piece.group.get(), 3, r.nest);
    expectPositions(contour(r.piece.outline), {t_Point2D(0, 0), t_Point2D(0, 6), t_Point2D(12, 6), t_Point2D(12, 0)},
                    "size 3");
    // The outline reaches 12 and 6 at size 3. The comparisons are strict, so the rebuilt bounds
    // must extend beyond the outline and not just touch it.
    Rect_Reel const bounds = r.piece.group->Rect_Englobant;
    EXPECT_GT(bounds.Droite, 12);
    EXPECT_GT(bounds.Haut, 6);
}

// ---------------------------------------------------------------------------------
// Curves through temporary points.

namespace {

// A group with free points and links but no outline, for fitting curves through chains of links.
// The group owns what the helpers make; the pointers they return are borrowed.
struct LinkedPoints
{
    LinkedPoints() : group(Nouveau_Groupe(false)) {}

    // The type is set before the point is added to the group. In these tests 5 marks a temporary
    // point, to be used up or converted by the fit.
    t_Point_KIV* point(double x, double y, short type)
    {
        t_Point_KIV* p = Nouveau_Vecteur_Objet();
        *p = t_Point2D(x, y);
        p->Type_Vecteur = type;
        G_Ajouter_Un_Vecteur_Groupe(group.get(), p);
        return p;
    }
    Lien_Objet* link(t_Point_KIV* a, t_Point_KIV* b)
    {
        Lien_Objet* lien = nullptr;
        Ajout_Du_Lien(group.get(), a, b, &lien);
        return lien;
    }
    // Stops after 100 links, so a chain closed on itself ends in a failed size check instead of an
    // endless loop.
    std::vector<Lien_Objet*> links() const
    {
        std::vector<Lien_Objet*> l;
        for (Lien_Objet* lien = group->Premier_Lien; lien != nullptr && l.size() < 100; lien = lien->Lien_Suivant)
            l.push_back(lien);
        return l;
    }
    // Looks at the group's free points only; points of an outline are not counted.
    int temporaryFreePoints() const
    {
        int n = 0;
        for (t_Point_KIV* p = group->Premier_Vecteur; p != nullptr; p = p->Vecteur_Suivant)
            n += p->Type_Vecteur == 5 ? 1 : 0;
        return n;
    }

    std::unique_ptr<Groupe_Objet> group;
};

} // namespace

// Without type 5 points the fit has nothing to work on: the curve already on the outline stays the
// only one, and the link between points of types 1 and 2 stays straight.
TEST(FitCurves, AGroupWithoutTemporaryPointsIsUnchanged)
{
    BuiltPiece p = curvedSquarePiece();
    LinkedPoints l;
    l.link(l.point(0, 0, 1), l.point(5, 0, 2));
    std::vector<t_Point2D> const before = contour(p.outline);
    Fit_Construire_Courbes(p.group.get(), 2, 20, 0.5);
    Fit_Construire_Courbes(l.group.get(), 2, 20, 0.5);
    expectPositions(contour(p.outline), before, "outline");
    EXPECT_EQ(Courbes_En_Ordre(p.outline).size(), 1u);
    ASSERT_EQ(l.links().size(), 1u);
    EXPECT_FALSE(L_Est_Lien_Courbe(l.links()[0]));
    expectThrow<AssertionError>([] { Fit_Construire_Courbes(nullptr, 2, 20, 0.5); }, k_InvalidFormes);
}

TEST(FitCurves, ARunOfTemporaryContourPointsBecomesACurve)
{
    // The upper side of the square bulges through three temporary points.
    BuiltPiece p = builtPiece({t_Point2D(0, 0), t_Point2D(0, 10), t_Point2D(2.5, 11.5), t_Point2D(5, 12),
                               t_Point2D(7.5, 11.5), t_Point2D(10, 10), t_Point2D(10, 0)});
    // The points at indexes 2 to 4 become temporary. Their neighbours, 1 at (0, 10) and 5 at (10,
    // 10), keep their type and anchor the curve.
    for (int i = 2; i <= 4; ++i)
        p.corners[std::size_t(i)]->Type_Vecteur = 5;
    Fit_Construire_Courbes(p.group.get(), 2, 20, 0.5);

    std::vector<Courbe_Objet*> const courbes = Courbes_En_Ordre(p.outline);
    ASSERT_EQ(courbes.size(), 1u);
    // The ends are compared by address: the curve has to be attached to the two anchors
    // themselves, with no new points laid over them.
    EXPECT_EQ(courbes[0]->Vecteurs[0], p.corners[1]);
    EXPECT_EQ(courbes[0]->Vecteurs[9], p.corners[5]);
    for (t_Point_KIV const* point : Vecteurs_Contour_En_Ordre(p.outline))
        EXPECT_NE(point->Type_Vecteur, 5);
}

TEST(FitCurves, AChainOfTemporaryLinkEndsBecomesACurvedLink)
{
    // The chain a, t1, t2, b has types 1, 5, 5, 1. Its three links must be replaced by a single
    // curved one from a to b.
    LinkedPoints l;
    t_Point_KIV* const a = l.point(0, 0, 1);
    t_Point_KIV* const t1 = l.point(3, 2, 5);
    t_Point_KIV* const t2 = l.point(6, 2, 5);
    t_Point_KIV* const b = l.point(9, 0, 1);
    l.link(a, t1);
    l.link(t1, t2);
    l.link(t2, b);
    Fit_Construire_Courbes(l.group.get(), 2, 20, 0.5);

    std::vector<Lien_Objet*> const liens = l.links();
    ASSERT_EQ(liens.size(), 1u);
    EXPECT_TRUE(L_Est_Lien_Courbe(liens[0]));
    // Asks only whether the point is an end of the link, so the test does not depend on the
    // direction given to the merged link.
    EXPECT_TRUE(L_Est_Dans_Ce_Lien(liens[0], a));
    EXPECT_TRUE(L_Est_Dans_Ce_Lien(liens[0], b));
    EXPECT_EQ(l.temporaryFreePoints(), 0);
}

TEST(FitCurves, ChainEndsAndLeftOverTemporaryPoints)
{
    struct Row
    {
        char const* name;
        // Free points along y = 0 at x = 0, 3, 6, ... with these types, linked in a chain
        // from the first to the last.
        std::vector<short> types;
        // The number of links left after the fit. The dead end starts with two, which merge into
        // one; the other rows start with one and keep it.
        std::size_t links;
        bool curved;
    } const rows[] = {
        // A dead end becomes an ON point and closes the chain.
        {"dead end", {1, 5, 5}, 1, true},
        // A temporary end whose only link goes to its anchor: nothing to fit through.
        {"no inner point", {1, 5}, 1, false},
        // Both ends temporary: no anchor, passed over.
        {"no anchor", {5, 5}, 1, false},
    };
    for (Row const& row : rows) {
        LinkedPoints l;
        std::vector<t_Point_KIV*> points;
        // The height alternates between 0 and 2, so the three-point chain runs through (0, 0), (3,
        // 2) and (6, 0) and is not a straight line.
        for (std::size_t i = 0; i < row.types.size(); ++i)
            points.push_back(l.point(3.0 * double(i), i % 2 == 0 ? 0 : 2, row.types[i]));
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            l.link(points[i], points[i + 1]);
        // A temporary point with no link at all. It is read again after the fit, so it has to be
        // kept and turned into type 1, not destroyed.
        t_Point_KIV* const alone = l.point(50, 50, 5);

        Fit_Construire_Courbes(l.group.get(), 2, 20, 0.5);
        std::vector<Lien_Objet*> const liens = l.links();
        ASSERT_EQ(liens.size(), row.links) << row.name;
        EXPECT_EQ(L_Est_Lien_Courbe(liens[0]), row.curved) << row.name;
        // Holds for all the rows, including those where no curve is made: temporary points that
        // serve no curve are converted as well.
        EXPECT_EQ(l.temporaryFreePoints(), 0) << row.name;
        EXPECT_EQ(alone->Type_Vecteur, 1) << row.name;
    }
}

// ---------------------------------------------------------------------------------
// Back onto the working area.

TEST(OutOfArea, TheStoredBoundsDecideTheTranslation)
{
    // The rectangles in the rows give left, top, right and bottom. A low side is brought to 0, so
    // a left of -2 moves the group by +2; a high side is brought back to 5000, so a top of
    // 5000.0005 moves it by -0.0005.
    t_Gradation const nest = nestOfBreaks({1, 1, 1}, 2);
    struct Row
    {
        Rect_Reel bounds;
        t_Point2D move;
        bool rebuilt;
    } const rows[] = {
        {Rect_Reel(-2, 30, 40, 10), t_Point2D(2, 0), true},
        {Rect_Reel(10, 5000.0005, 40, 4990), t_Point2D(0, -0.0005), true},
        {Rect_Reel(0.0005, 20, 10, 5), t_Point2D(-0.0005, 0), true},
        // Both borders crossed: the low one wins.
        {Rect_Reel(-1, 6000, 5100, -3), t_Point2D(1, 3), true},
        {Rect_Reel(100, 200, 300, 100), t_Point2D(0, 0), false},
    };
    for (Row const& row : rows) {
        // The square lies between 0 and 10 in every row, far from most of the bounds given, so the
        // distance it moves can come only from the stored rectangle.
        BuiltPiece p = squarePiece();
        // Stale bounds, as a caller may hold them: they alone are read.
        p.group->Rect_Englobant = row.bounds;
        Traitement_Gr_Hors_Du_Monde(p.group.get(), &nest);
        expectPositions(positionsOf(p.corners),
                        {t_Point2D(0, 0) + row.move, t_Point2D(0, 10) + row.move, t_Point2D(10, 10) + row.move,
                         t_Point2D(10, 0) + row.move},
                        "bounds left " + std::to_string(row.bounds.Gauche));
        Rect_Reel const after = p.group->Rect_Englobant;
        // A changed left side is the sign that the bounds were rebuilt. This also works for the
        // row that moves along y alone, because its stored left of 10 did not come from the
        // square.
        EXPECT_EQ(after.Gauche != row.bounds.Gauche, row.rebuilt) << row.bounds.Gauche;
    }
}

TEST(OutOfArea, ALockedGroupIsRebuiltButNotMoved)
{
    t_Gradation const nest = nestOfBreaks({1, 1, 1}, 2);
    BuiltPiece p = squarePiece();
    // With the same bounds an unlocked group would move by 2 along x, as the first row of the
    // previous test shows; here the corners must stay.
    p.group->Set_Lock(e_Lock_0);
    p.group->Rect_Englobant = Rect_Reel(-2, 30, 40, 10);
    Traitement_Gr_Hors_Du_Monde(p.group.get(), &nest);
    expectPositions(positionsOf(p.corners), {t_Point2D(0, 0), t_Point2D(0, 10), t_Point2D(10, 10), t_Point2D(10, 0)},
                    "locked");
    // The stale value is gone, so the lock holds back the translation but not the rebuild of the
    // bounds.
    EXPECT_NE(p.group->Rect_Englobant.Gauche, -2);
    expectThrow<AssertionError>([&] { Traitement_Gr_Hors_Du_Monde(nullptr, &nest); }, k_InvalidFormes);
}
