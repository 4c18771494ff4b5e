// User notches of pattern pieces read into a marker: slits and T notches marked on
// their point, V and U notches cut into the outline. Most cases stand on the square
// (0, 0), (20, 0), (20, 20), (0, 20) walked anticlockwise, with the notch point P at
// (10, 0) right after (0, 0), its stored direction (0, 1) pointing into the piece.

#include "Laybook/update/Crans_Utilisateur.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/darts/DartQueriesFixture.h"
#include "tests/Laybook/pattern/pleats/PleatFixture.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

using KivTest::expectThrow;
using LaybookTest::PatternFixture;

namespace {

constexpr e_Sens_Horaire_Gabarit k_Horaire = e_Gabarit_Sens_Horaire;
constexpr e_Sens_Horaire_Gabarit k_Anti = e_Gabarit_Sens_Anti_Horaire;

::testing::AssertionResult near(t_Point2D const& actual, t_Point2D const& expected, double tolerance = 0.0001)
{
    if (std::abs(actual.x - expected.x) < tolerance && std::abs(actual.y - expected.y) < tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of (" << expected.x
                                         << ", " << expected.y << ")";
}

::testing::AssertionResult ringAt(Gabarit_Objet const* outline, std::vector<t_Point2D> const& expected)
{
    std::vector<t_Point_KIV*> const ring = PatternFixture::ring(outline);
    if (!PatternFixture::ringIsConsistent(outline))
        return ::testing::AssertionFailure() << "the ring's links disagree";
    if (ring.size() != expected.size())
        return ::testing::AssertionFailure() << ring.size() << " points instead of " << expected.size();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        ::testing::AssertionResult r = near(*ring[i], expected[i]);
        if (!r)
            return r << " at " << i;
    }
    return ::testing::AssertionSuccess();
}

// A marker piece whose one outline is built through the model's own adders, so the
// piece owns everything and its destruction takes it apart, whatever the notch did.
struct NotchPiece
{
    std::unique_ptr<KivSystem::CDbPieceObject> piece{new KivSystem::CDbPieceObject(false)};
    Gabarit_Objet* outline = nullptr;
    std::vector<t_Point_KIV*> points;
};

// Another outline of the piece, after those it has; its points are appended to the list.
Gabarit_Objet* addOutline(NotchPiece* p, std::initializer_list<t_Point2D> positions)
{
    Gabarit_Objet* outline = Nouveau_Gabarit();
    for (t_Point2D const& position : positions) {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = position;
        point->Type_Vecteur = 1;
        G_Ajouter_Un_Vecteur_Contour(outline, point, nullptr);
        p->points.push_back(point);
    }
    Ajouter_Un_Gabarit_Au_Groupe(p->piece.get(), outline);
    return outline;
}

std::unique_ptr<NotchPiece> notchPiece(std::initializer_list<t_Point2D> positions)
{
    auto p = std::make_unique<NotchPiece>();
    p->outline = addOutline(p.get(), positions);
    return p;
}

std::unique_ptr<NotchPiece> square()
{
    return notchPiece({{0, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}});
}

void markNotch(t_Point_KIV* p, double depth, double width, double bottom, t_Point2D direction = {0, 1})
{
    p->Caracteristique = 10;
    p->Inside_Notch.Reel_1 = depth;
    p->Inside_Notch.Reel_2 = width;
    p->Inside_Notch.Reel_3 = bottom;
    Set_Vecteur_Direction_Notch(p, float(direction.x), float(direction.y));
}

t_Gradation threeSizes()
{
    return LaybookTest::nestOfBreaks({1, 1, 1}, 2);
}

// ---------------------------------------------------------------------------------
// Normals.

TEST(UserNotchNormals, EdgeNormalByWindingAndSide)
{
    struct Row
    {
        bool inward;
        e_Sens_Horaire_Gabarit sens;
        t_Point2D expected;
    };
    for (Row const& r : {Row{true, k_Anti, {0, 1}}, Row{true, k_Horaire, {0, -1}}, Row{false, k_Anti, {0, -1}},
                         Row{false, k_Horaire, {0, 1}}}) {
        t_Point2D const n = KivSystem::Calculate_Normale_Segment(r.inward, r.sens, {0, 0}, {1, 0});
        EXPECT_TRUE(near(n, r.expected, 1e-12)) << r.inward << " " << r.sens;
    }
    // Equal ends are a caller's error here, not a geometric failure.
    expectThrow<KivSystem::AssertionError>(
        [] {
            KivSystem::Calculate_Normale_Segment(true, k_Anti, {1, 1}, {1.000001, 1});
        },
        "Invalid Operation");
}

TEST(UserNotchNormals, MeanNormalRows)
{
    struct Row
    {
        char const* name;
        bool inward;
        t_Point2D point, previous, next;
        bool result;
        t_Point2D expected;
    };
    double const s = std::sqrt(0.5);
    Row const rows[] = {
        {"corner of a square", true, {1, 0}, {0, 0}, {1, 1}, true, {-s, s}},
        {"spike, inward", true, {1, 0}, {0, 0}, {0, 0}, true, {1, 0}},
        {"spike, outward", false, {1, 0}, {0, 0}, {0, 0}, true, {-1, 0}},
        {"on the previous point", true, {0, 0}, {0, 0}, {1, 0}, true, {0, 1}},
        {"on both neighbours", true, {2, 2}, {2, 2}, {2, 2}, false, {0, 0}},
    };
    for (Row const& r : rows) {
        t_Point2D out(9, 9);
        EXPECT_EQ(KivSystem::Calculate_Moyenne_Des_Normales(r.inward, k_Anti, r.point, r.previous, r.next, &out),
                  r.result)
            << r.name;
        EXPECT_TRUE(near(out, r.expected)) << r.name;
    }
}

// ---------------------------------------------------------------------------------
// Side search.

TEST(UserNotchSides, SearchFromTheLastEdgeWrapsToTheFirst)
{
    // The edge (P, Q) is the last of the square; the side line, at 12 from P along
    // the diagonal, first meets the bottom edge.
    std::vector<t_Segment> const edges
        = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}};
    t_Point2D const d = t_Point2D(1, 1).Normalise();
    std::vector<t_Point2D> path;
    t_Point2D out;
    ASSERT_TRUE(KivSystem::Obtenir_Vecteur_Selon_Distance({0, 10}, {0, 0}, d, edges, 12.0, &path, &out));
    EXPECT_TRUE(near(out, {12 * std::sqrt(2.0) - 10, 0}));
    ASSERT_EQ(path.size(), 1u);
    EXPECT_TRUE(near(path[0], {0, 0}));
}

// ---------------------------------------------------------------------------------
// The entry point on a marker piece.

struct SquareRow
{
    char const* name;
    double depth, width, bottom;
    t_Point2D direction;
    std::vector<t_Point2D> expected;
};

TEST(UserNotchPiece, VAndUNotchesOnTheSquare)
{
    double const s = std::sqrt(0.5);
    SquareRow const rows[] = {
        {"V", 3, 2, 0, {0, 1}, {{0, 0}, {9, 0}, {10, 3}, {11, 0}, {20, 0}, {20, 20}, {0, 20}}},
        {"U", 3, 4, 2, {0, 1}, {{0, 0}, {8, 0}, {9, 3}, {11, 3}, {12, 0}, {20, 0}, {20, 20}, {0, 20}}},
        // The oblique sides lie 2.83 from P, deeper than the notch: rebuilt along (0, 1).
        {"U, oblique", 1, 4, 2, {s, s}, {{0, 0}, {8, 0}, {9, 1}, {11, 1}, {12, 0}, {20, 0}, {20, 20}, {0, 20}}},
    };
    for (SquareRow const& r : rows) {
        SCOPED_TRACE(r.name);
        auto p = square();
        t_Point_KIV* const P = p->points[1];
        markNotch(P, r.depth, r.width, r.bottom, r.direction);
        std::set<CDbID> ids;
        for (t_Point_KIV* v : p->points)
            ids.insert(v->Get_Num_ID());
        t_Gradation const nest = threeSizes();

        p->piece->Construct_User_Notch_Sur_Groupe(&nest);

        EXPECT_TRUE(ringAt(p->outline, r.expected));
        std::vector<t_Point_KIV*> const ring = PatternFixture::ring(p->outline);
        EXPECT_EQ(ring[2], P);
        EXPECT_EQ(P->Caracteristique, 1);
        // A, B and U are new points with identifiers of their own.
        for (t_Point_KIV* v : ring) {
            if (std::find(p->points.begin(), p->points.end(), v) == p->points.end()) {
                EXPECT_TRUE(ids.insert(v->Get_Num_ID()).second);
            }
        }
        EXPECT_EQ(ids.size(), ring.size());
    }
}

TEST(UserNotchPiece, SlitAndTNotchesAreMarkedInPlace)
{
    struct Row
    {
        char const* name;
        double bottom;
        float t_width;
    };
    for (Row const& r : {Row{"slit", 0.0, 0.0f}, Row{"T notch", 0.3, 0.3f}}) {
        SCOPED_TRACE(r.name);
        auto p = square();
        t_Point_KIV* const P = p->points[1];
        markNotch(P, 3, 0, r.bottom, {0.6, 0.8});
        t_Gradation const nest = threeSizes();
        p->piece->Construct_User_Notch_Sur_Groupe(&nest);

        EXPECT_TRUE(ringAt(p->outline, {{0, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}}));
        // The stored direction gives way to the inward mean normal.
        EXPECT_TRUE(near(t_Point2D(P->Direction_Notch_X, P->Direction_Notch_Y), {0, 3}, 1e-6));
        EXPECT_EQ(P->Valeur_Notch, r.t_width);
        EXPECT_EQ(P->Caracteristique, 10);
        EXPECT_TRUE(P->Inside_Notch.Actif);
        EXPECT_EQ(P->Inside_Notch.Reel_1, 3.0);
    }
}

// Each outline's slits and T notches turn by that outline's own winding: the first
// outline of the piece runs anticlockwise, the second clockwise. A notch turned by
// the other outline's winding points out of the piece (or into it, for a negative
// depth).
TEST(UserNotchPiece, SlitsTurnByTheWindingOfTheirOwnOutline)
{
    auto p = notchPiece({{0, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}});
    Gabarit_Objet* const anticlockwise = p->outline;
    Gabarit_Objet* const clockwise = addOutline(p.get(), {{30, 0}, {30, 20}, {50, 20}, {50, 0}, {40, 0}});
    struct Row
    {
        char const* name;
        std::size_t point;
        double depth, bottom;
        t_Point2D expected;
    };
    double const s = std::sqrt(0.5);
    Row const rows[] = {
        {"anticlockwise, slit on an edge", 1, 3, 0, {0, 3}},
        {"anticlockwise, T notch on a corner", 3, 2, 0.4, {-2 * s, -2 * s}},
        {"clockwise, T notch on a corner", 6, 2, 0.4, {2 * s, -2 * s}},
        {"clockwise, slit on an edge, negative depth", 9, -2, 0, {0, -2}},
    };
    for (Row const& r : rows)
        markNotch(p->points[r.point], r.depth, 0, r.bottom, {0.6, 0.8});
    t_Gradation const nest = threeSizes();

    p->piece->Construct_User_Notch_Sur_Groupe(&nest);

    for (Row const& r : rows) {
        t_Point_KIV const* notch = p->points[r.point];
        EXPECT_TRUE(near(t_Point2D(notch->Direction_Notch_X, notch->Direction_Notch_Y), r.expected, 1e-6)) << r.name;
        EXPECT_EQ(notch->Valeur_Notch, float(r.bottom)) << r.name;
    }
    EXPECT_TRUE(ringAt(anticlockwise, {{0, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}}));
    EXPECT_TRUE(ringAt(clockwise, {{30, 0}, {30, 20}, {50, 20}, {50, 0}, {40, 0}}));
    // The last notch marked on each outline is its current point.
    EXPECT_EQ(anticlockwise->Vecteur_Courant, p->points[3]);
    EXPECT_EQ(clockwise->Vecteur_Courant, p->points[9]);
}

TEST(UserNotchPiece, TNotchReachesThePointRecordWithTheQuarterTurnRounding)
{
    auto p = square();
    t_Point_KIV* const P = p->points[1];
    markNotch(P, 3, 0, 0.3);
    t_Gradation const nest = threeSizes();
    p->piece->Construct_User_Notch_Sur_Groupe(&nest);
    // Direction x 3 x float(6.123233995736766e-17), direction y 3, then the T width.
    QByteArray const bytes = LaybookTest::recordBytes([&](QDataStream& s) { P->write(s, 5000); });
    EXPECT_NE(LaybookTest::hexText(bytes).find("25 53 C9 CB 40 40 00 00 3E 99 99 9A"), std::string::npos)
        << LaybookTest::hexText(bytes);
}

// Each cut changes the contour, so the walk starts again; the slit is marked on
// every walk with the same result.
TEST(UserNotchPiece, EveryNotchOfThePieceIsBuilt)
{
    auto p = notchPiece({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}, {10, 20}, {0, 20}});
    markNotch(p->points[1], 3, 2, 0, {0, 1});
    markNotch(p->points[3], 3, 2, 0, {-1, 0});
    markNotch(p->points[5], 2, 0, 0);
    t_Gradation const nest = threeSizes();
    p->piece->Construct_User_Notch_Sur_Groupe(&nest);
    EXPECT_TRUE(
        ringAt(p->outline,
               {{0, 0}, {9, 0}, {10, 3}, {11, 0}, {20, 0}, {20, 9}, {17, 10}, {20, 11}, {20, 20}, {10, 20}, {0, 20}}));
    t_Point_KIV const* slit = p->points[5];
    EXPECT_TRUE(near(t_Point2D(slit->Direction_Notch_X, slit->Direction_Notch_Y), {0, -2}, 1e-6));
    EXPECT_EQ(slit->Caracteristique, 10);
}

// The notch lies inside a seam's stretch of contour; the group's rebuild runs the
// seam through its recalculation on the new contour.
TEST(UserNotchPiece, NotchInsideASeamIsCutAndTheSeamRebuilt)
{
    SeamTest::ScopedCreator creator(&g_Createur_Coutures_Std);
    auto p = square();
    t_Point_KIV* const P = p->points[1];
    t_Couture* couture = new t_Couture_Std(p->points[0], p->points[2]);
    COU_Ajouter_Couture_Fin(p->outline, couture);
    markNotch(P, 3, 2, 0);
    t_Gradation const nest = threeSizes();
    p->piece->Construct_User_Notch_Sur_Groupe(&nest);

    EXPECT_TRUE(ringAt(p->outline, {{0, 0}, {9, 0}, {10, 3}, {11, 0}, {20, 0}, {20, 20}, {0, 20}}));
    ASSERT_EQ(p->outline->Premiere_Couture, couture);
    EXPECT_EQ(couture->Vecteur_Frontiere_1, p->points[0]);
    EXPECT_EQ(couture->Vecteur_Frontiere_2, p->points[2]);
}

TEST(UserNotchPiece, OnlyContourPointsOfTypeOneOrTwoAreNotches)
{
    auto p = square();
    t_Point_KIV* const P = p->points[1];
    markNotch(P, 3, 2, 0);
    P->Type_Vecteur = 3;
    t_Gradation const nest = threeSizes();
    p->piece->Construct_User_Notch_Sur_Groupe(&nest);
    EXPECT_TRUE(ringAt(p->outline, {{0, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}}));
    EXPECT_EQ(P->Caracteristique, 10);
    EXPECT_FALSE(P->Inside_Notch.Actif);
}

// Each V or U notch rebuilds the piece, so an outline carries at most
// k_Max_Crans_Coupes_Par_Contour of them; past it the piece is refused before any
// notch is built, with a line that names it (escaped as every quoted value is, a "%2"
// in it kept). Slits and T notches cost no rebuild and are not counted, and the bound
// is per outline: the piece's first outline, a square, carries one V notch of its own.
TEST(UserNotchPiece, OutlinesPastTheBoundOfCutNotchesAreRefusedBeforeAnyChange)
{
    int const bound = KivSystem::k_Max_Crans_Coupes_Par_Contour;
    struct Row
    {
        char const* name;
        int cut;
        double bottom;
        int slits;
        bool refused;
    };
    Row const rows[] = {
        {"one V notch past the bound", bound + 1, 0.0, 0, true},
        {"one U notch past the bound", bound + 1, 0.002, 0, true},
        {"the bound's V notches", bound, 0.0, 0, false},
        {"slits past the bound beside a V notch", 1, 0.0, bound + 1, false},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        auto p = std::make_unique<NotchPiece>();
        p->piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, QStringLiteral("Back\t%2 yoke"));
        Gabarit_Objet* const square = addOutline(p.get(), {{300, 0}, {310, 0}, {320, 0}, {320, 20}, {300, 20}});
        markNotch(p->points[1], 3, 2, 0);
        // A circle of 100 whose notches, spread over its points, point at its centre; its
        // ring is longer than the fixture's walks go.
        int const points = 2 * bound + 2;
        Gabarit_Objet* const round = Nouveau_Gabarit();
        std::vector<t_Point_KIV*> circle;
        for (int i = 0; i < points; ++i) {
            double const angle = 2 * M_PI * i / points;
            t_Point_KIV* point = Nouveau_Vecteur_Objet();
            *point = t_Point2D(100 * std::cos(angle), 100 * std::sin(angle));
            point->Type_Vecteur = 1;
            G_Ajouter_Un_Vecteur_Contour(round, point, nullptr);
            circle.push_back(point);
        }
        Ajouter_Un_Gabarit_Au_Groupe(p->piece.get(), round);
        int const notches = r.cut + r.slits;
        for (int i = 0; i < notches; ++i) {
            t_Point_KIV* const point = circle[std::size_t(i * points / notches)];
            t_Point2D const centre(-point->x / 100, -point->y / 100);
            if (i < r.cut)
                markNotch(point, 0.002, 0.004, r.bottom, centre);
            else
                markNotch(point, 1, 0, 0, centre);
        }
        std::size_t const squareBefore = PatternFixture::ring(square).size();
        std::vector<t_Point_KIV*> const roundBefore = Vecteurs_Contour_En_Ordre(round);
        t_Gradation const nest = threeSizes();
        if (r.refused) {
            expectThrow<KivSystem::CutNotchBoundError>(
                [&] { p->piece->Construct_User_Notch_Sur_Groupe(&nest); },
                "The piece \"Back\\t%2 yoke\" is not read: one of its outlines carries " + std::to_string(r.cut)
                    + " V and U notches, more than the " + std::to_string(bound) + " an outline may carry.");
            EXPECT_EQ(PatternFixture::ring(square).size(), squareBefore);
            EXPECT_EQ(Vecteurs_Contour_En_Ordre(round), roundBefore);
            EXPECT_EQ(p->points[1]->Caracteristique, 10);
            for (t_Point_KIV const* v : roundBefore)
                EXPECT_FALSE(v->Inside_Notch.Actif);
        } else {
            p->piece->Construct_User_Notch_Sur_Groupe(&nest);
            EXPECT_EQ(PatternFixture::ring(square).size(), squareBefore + 2);
            EXPECT_EQ(Vecteurs_Contour_En_Ordre(round).size(), roundBefore.size() + 2 * std::size_t(r.cut));
        }
    }
}

TEST(UserNotchPiece, NullNestIsRefused)
{
    auto p = square();
    expectThrow<KivSystem::AssertionError>([&] { p->piece->Construct_User_Notch_Sur_Groupe(nullptr); },
                                           "Invalid Operation");
}

TEST(UserNotchPiece, NotchInALinkLeavesTheOutlineAndAPlainPoint)
{
    auto p = square();
    t_Point_KIV* const P = p->points[1];
    markNotch(P, 3, 2, 0);
    Lien_Objet* lien = nullptr;
    Ajout_Du_Lien(p->piece.get(), P, p->points[3], &lien);
    t_Gradation const nest = threeSizes();
    p->piece->Construct_User_Notch_Sur_Groupe(&nest);
    EXPECT_TRUE(ringAt(p->outline, {{0, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}}));
    EXPECT_EQ(P->Caracteristique, 1);
}

// A failed geometry used to leave A and B on top of P, where the next normal taken
// there raised; the point now stays plain on an unchanged outline.
TEST(UserNotchPiece, FailedGeometryLeavesTheOutlineAsItWas)
{
    auto p = square();
    t_Point_KIV* const P = p->points[1];
    markNotch(P, 0, 2, 0);
    t_Gradation const nest = threeSizes();
    p->piece->Construct_User_Notch_Sur_Groupe(&nest);
    EXPECT_TRUE(ringAt(p->outline, {{0, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}}));
    EXPECT_EQ(P->Caracteristique, 1);
}

// ---------------------------------------------------------------------------------
// Cutting a notch into an outline.

TEST(UserNotchCut, ExceptionLeavesTheOutlineAsItWas)
{
    // Sides 0.00005 apart are one point to the projection of the tip.
    auto p = square();
    t_Point_KIV* const P = p->points[1];
    markNotch(P, 3, 0.00005, 0);
    V_Annule_Carac_Notch(P);
    P->Inside_Notch.Actif = true;
    Set_Vecteur_Direction_Notch(P, 0, 1);
    t_Gradation const nest = threeSizes();
    expectThrow<KivSystem::FatalError>(
        [&] { KivSystem::Construct_V_Ou_U_Notch(p->piece.get(), p->outline, P, false, &nest); }, "Projection error.");
    EXPECT_TRUE(ringAt(p->outline, {{0, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}}));
}

void prepareV(t_Point_KIV* P, double width)
{
    markNotch(P, 3, width, 0);
    V_Annule_Carac_Notch(P);
    P->Inside_Notch.Actif = true;
    Set_Vecteur_Direction_Notch(P, 0, 1);
}

// A side point on a vertex lies on two straight edges; attached to both, two points
// named it as their next one and the ring broke.
TEST(UserNotchCut, SidePointOnAVertexJoinsOneEdgeOnly)
{
    auto p = notchPiece({{0, 0}, {5, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}});
    t_Point_KIV* const P = p->points[2];
    prepareV(P, 10);
    t_Gradation const nest = threeSizes();
    EXPECT_TRUE(KivSystem::Construct_V_Ou_U_Notch(p->piece.get(), p->outline, P, false, &nest));
    EXPECT_TRUE(ringAt(p->outline, {{0, 0}, {5, 0}, {5, 0}, {10, 3}, {15, 0}, {20, 0}, {20, 20}, {0, 20}}));
    EXPECT_EQ(PatternFixture::ring(p->outline)[1], p->points[1]);
}

// The points between the sides leave the ring and are destroyed (the sanitizer sees
// a leak otherwise); the outline's first point, one of them, moves to A.
TEST(UserNotchCut, PointsCutOutAreDestroyedAndTheFirstPointMoves)
{
    auto p = notchPiece({{8, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
    t_Point_KIV* const P = p->points[1];
    t_Point_KIV* const coupe = p->points[0];
    prepareV(P, 6);
    t_Gradation const nest = threeSizes();
    EXPECT_TRUE(KivSystem::Construct_V_Ou_U_Notch(p->piece.get(), p->outline, P, false, &nest));
    EXPECT_TRUE(ringAt(p->outline, {{7, 0}, {10, 3}, {13, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}));
    EXPECT_EQ(PatternFixture::ring(p->outline)[1], P);
    // The last point given back to the pool.
    EXPECT_EQ(LaybookTest::nextFromPool(), coupe);
}

// A point the notch would cut out that a link or a seam still names would leave
// them pointing at a destroyed point: the notch is refused before anything changes.
TEST(UserNotchCut, PointCutOutButNamedElsewhereRefusesTheNotch)
{
    for (bool by_seam : {false, true}) {
        SCOPED_TRACE(by_seam ? "seam" : "link");
        auto p = notchPiece({{0, 0}, {8, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}});
        t_Point_KIV* const P = p->points[2];
        prepareV(P, 6);
        SeamTest::ScopedCreator creator(&g_Createur_Coutures_Std);
        if (by_seam) {
            COU_Ajouter_Couture_Fin(p->outline, new t_Couture_Std(p->points[0], p->points[1]));
        } else {
            Lien_Objet* lien = nullptr;
            Ajout_Du_Lien(p->piece.get(), p->points[1], p->points[4], &lien);
        }
        t_Gradation const nest = threeSizes();
        EXPECT_FALSE(KivSystem::Construct_V_Ou_U_Notch(p->piece.get(), p->outline, P, false, &nest));
        EXPECT_TRUE(ringAt(p->outline, {{0, 0}, {8, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}}));
    }
}

// The curve after P runs with the contour (its first point is P) or against it (its
// points numbered from the far end); either way it ends at B with its shape kept.
TEST(UserNotchCut, CurveOnOneSideEndsAtTheSidePointAndKeepsItsShape)
{
    for (bool contre : {false, true}) {
        SCOPED_TRACE(contre ? "against the contour" : "with the contour");
        LaybookTest::WorkCurve work;
        auto p = notchPiece({{0, 0}, {10, 0}, {15, 3}, {20, 0}, {20, 20}, {0, 20}});
        t_Point_KIV* controle = p->points[2];
        t_Point_KIV* const P = p->points[1];
        t_Point_KIV* const E = p->points[3];
        Courbe_Objet* courbe = nullptr;
        Genere_Courbe_Entre(p->piece.get(), p->outline, P, E, &controle, &courbe);
        Calcule_Courbe(courbe);
        if (contre)
            courbe->Inverser();
        CDbID const ancien = courbe->Get_Num_ID();
        prepareV(P, 2);
        t_Gradation const nest = threeSizes();

        ASSERT_TRUE(KivSystem::Construct_V_Ou_U_Notch(p->piece.get(), p->outline, P, false, &nest));

        // The straight side: A follows (0, 0). The curved side: the side line x = 11
        // meets the chord next to P a tenth of the way along the curve.
        std::vector<t_Point_KIV*> const ring = PatternFixture::ring(p->outline);
        ASSERT_TRUE(PatternFixture::ringIsConsistent(p->outline));
        ASSERT_EQ(ring.size(), 15u);
        EXPECT_TRUE(near(*ring[1], {9, 0}));
        EXPECT_EQ(ring[2], P);
        t_Point_KIV* const B = ring[3];
        EXPECT_TRUE(near(*B, {11, 0.9 * 48.0 / 81}));
        ASSERT_EQ(G_Premiere_Courbe(p->outline), courbe);
        int const bout_b = contre ? 9 : 0;
        int const voisin_b = contre ? 8 : 1;
        EXPECT_EQ(courbe->Vecteurs[bout_b], B);
        EXPECT_EQ(courbe->Vecteurs[9 - bout_b], E);
        EXPECT_EQ(B->Vecteur_Suivant, courbe->Vecteurs[voisin_b]);
        EXPECT_TRUE(near(*courbe->Vecteur_Ctl, {15.5, 2.7}));
        EXPECT_NE(courbe->Get_Num_ID(), ancien);
        // Inner points recomputed on the shortened curve.
        double const t = 1.0 / 9;
        t_Point2D const attendu
            = (1 - t) * (1 - t) * t_Point2D(*B) + 2 * t * (1 - t) * t_Point2D(15.5, 2.7) + t * t * t_Point2D(20, 0);
        EXPECT_TRUE(near(*courbe->Vecteurs[voisin_b], attendu));
    }
}

// Curves on both sides: A shortens the curve before P, B the one after it, each from
// the rebuilt copy of its own recorded curve.
TEST(UserNotchCut, CurvesOnBothSidesAreShortenedEachFromItsOwnRecord)
{
    LaybookTest::WorkCurve work;
    auto p = notchPiece({{0, 0}, {5, 3}, {10, 0}, {15, 3}, {20, 0}, {20, 20}, {0, 20}});
    t_Point_KIV* const P = p->points[2];
    t_Point_KIV* controle_1 = p->points[1];
    t_Point_KIV* controle_2 = p->points[3];
    Courbe_Objet* avant = nullptr;
    Courbe_Objet* apres = nullptr;
    Genere_Courbe_Entre(p->piece.get(), p->outline, p->points[0], P, &controle_1, &avant);
    Genere_Courbe_Entre(p->piece.get(), p->outline, P, p->points[4], &controle_2, &apres);
    Calcule_Courbe(avant);
    Calcule_Courbe(apres);
    prepareV(P, 2);
    t_Gradation const nest = threeSizes();

    ASSERT_TRUE(KivSystem::Construct_V_Ou_U_Notch(p->piece.get(), p->outline, P, false, &nest));

    ASSERT_TRUE(PatternFixture::ringIsConsistent(p->outline));
    EXPECT_EQ(PatternFixture::ring(p->outline).size(), 23u);
    double const y = 0.9 * 48.0 / 81;
    EXPECT_TRUE(near(*P, {10, y + 3}));
    t_Point_KIV* const A = P->Vecteur_Precedent;
    t_Point_KIV* const B = P->Vecteur_Suivant;
    EXPECT_TRUE(near(*A, {9, y}));
    EXPECT_TRUE(near(*B, {11, y}));
    EXPECT_EQ(avant->Vecteurs[0], p->points[0]);
    EXPECT_EQ(avant->Vecteurs[9], A);
    EXPECT_EQ(A->Vecteur_Precedent, avant->Vecteurs[8]);
    EXPECT_TRUE(near(*avant->Vecteur_Ctl, {4.5, 2.7}));
    EXPECT_EQ(apres->Vecteurs[0], B);
    EXPECT_EQ(apres->Vecteurs[9], p->points[4]);
    EXPECT_EQ(B->Vecteur_Suivant, apres->Vecteurs[1]);
    EXPECT_TRUE(near(*apres->Vecteur_Ctl, {15.5, 2.7}));
}

TEST(UserNotchCut, NullArgumentsAreRefused)
{
    auto p = square();
    t_Gradation const nest = threeSizes();
    expectThrow<KivSystem::AssertionError>(
        [&] { KivSystem::Construct_V_Ou_U_Notch(nullptr, p->outline, p->points[1], false, &nest); },
        "Invalid Operation");
    expectThrow<KivSystem::AssertionError>(
        [&] { KivSystem::Construct_V_Ou_U_Notch(p->piece.get(), p->outline, nullptr, false, &nest); },
        "Invalid Operation");
    t_Point2D a, b;
    expectThrow<KivSystem::AssertionError>(
        [&] {
            KivSystem::Calculate_V_Notch(*p->points[1], {0, 0}, {20, 0}, k_Anti, {}, &a, &b, nullptr, nullptr);
        },
        "Invalid Operation");
}

TEST(UserNotchCut, CopyFlagWorksOnACopyTheGroupTakes)
{
    auto p = square();
    t_Point_KIV* const P = p->points[1];
    prepareV(P, 2);
    t_Gradation const nest = threeSizes();
    EXPECT_TRUE(KivSystem::Construct_V_Ou_U_Notch(p->piece.get(), p->outline, P, true, &nest));
    EXPECT_TRUE(ringAt(p->piece->Premier_Gabarit, {{0, 0}, {9, 0}, {10, 3}, {11, 0}, {20, 0}, {20, 20}, {0, 20}}));
}

TEST(UserNotchCut, NotchInADartOrAPleatIsNotWellPlaced)
{
    LaybookTest::ContourStateDart dart;
    EXPECT_FALSE(KivSystem::Est_Notch_Bien_Situe(dart.group(), dart.outline, dart.apex));
    EXPECT_FALSE(KivSystem::Est_Notch_Bien_Situe(dart.group(), dart.outline, dart.ferme));
    EXPECT_TRUE(KivSystem::Est_Notch_Bien_Situe(dart.group(), dart.outline, dart.ring[1]));

    LaybookTest::PleatOutline pleats;
    EXPECT_FALSE(KivSystem::Est_Notch_Bien_Situe(pleats.group(), pleats.g, pleats.v(3)));
    EXPECT_TRUE(KivSystem::Est_Notch_Bien_Situe(pleats.group(), pleats.g, pleats.v(1)));
}

} // namespace
