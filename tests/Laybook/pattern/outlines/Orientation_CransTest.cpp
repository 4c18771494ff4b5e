// The notch geometry on an outline: normals with the outline's winding, the
// orientation of one contour notch, and the pass over the contour that leaves the
// notches of pleats, of dart bases and of slits alone.

#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/PatternStructures.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace LaybookTest;
using KivTest::expectThrow;

namespace {

::testing::AssertionResult directionIs(t_Point_KIV const* p, t_Point2D const& expected)
{
    if (std::abs(p->Direction_Notch_X - expected.x) < 0.0001 && std::abs(p->Direction_Notch_Y - expected.y) < 0.0001)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p->Direction_Notch_X << ", " << p->Direction_Notch_Y
                                         << ") instead of (" << expected.x << ", " << expected.y << ")";
}

void notch(t_Point_KIV* p, short caracteristique, t_Point2D const& direction)
{
    p->Caracteristique = caracteristique;
    p->Direction_Notch_X = float(direction.x);
    p->Direction_Notch_Y = float(direction.y);
}

} // namespace

TEST(OutlineNotches, NormalsTakeTheOutlinesWinding)
{
    StructureFixture s;
    Gabarit_Objet* anti = s.pattern().outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Gabarit_Objet* horaire = s.pattern().outline({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_TRUE(Normale_Interieure_Exterieure(true, anti, {0, 0}, {10, 0}) == t_Point2D(0, 1));
    EXPECT_TRUE(Normale_Interieure_Exterieure(false, anti, {0, 0}, {10, 0}) == t_Point2D(0, -1));
    EXPECT_TRUE(Normale_Interieure_Exterieure(true, horaire, {0, 0}, {10, 0}) == t_Point2D(0, -1));
    expectThrow<KivSystem::AssertionError>(
        [] {
            Normale_Interieure_Exterieure(true, nullptr, {0, 0}, {1, 0});
        },
        "Invalid Operation");

    // A contour point's notch turns into the piece from its two neighbours.
    std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(horaire);
    notch(anneau[1], 2, {0, 0});
    Donne_Orientation_Cran(horaire, anneau[1]);
    EXPECT_TRUE(directionIs(anneau[1], {0.7071, -0.7071})) << "the corner (0, 10) of a clockwise square";
    expectThrow<KivSystem::AssertionError>([&] { Donne_Orientation_Cran(nullptr, anneau[1]); }, "Invalid Operation");
    expectThrow<KivSystem::AssertionError>([&] { Donne_Orientation_Cran(horaire, nullptr); }, "Invalid Operation");
}

// An anticlockwise 30 x 10 ring, vectors v1 to v8 from (0, 0) along the bottom edge
// and back along the top one. A dart closes on v4 and has its apex on v6; a pleat
// has its first base vector on v7 and, against every sound outline, punches on v5
// and v8, so that the flag set by the dart's base shows.
TEST(OutlineNotches, ThePassLeavesWhatPleatsAndDartsOrientThemselves)
{
    StructureFixture s;
    Gabarit_Objet* g = s.pattern().outline({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {20, 10}, {10, 10}, {0, 10}});
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(g);
    t_Pince_Contour* pince = s.contourDart(g);
    pince->Capucin->V_Ferme = v[3];
    pince->V_Pivot = v[5];
    t_Pli* pli = s.pleat(g);
    pli->Cote_1.Capucin->V_Ferme = v[6];
    pli->Cote_1.Poincon_3 = v[4];
    pli->Cote_1.Poincon_4 = v[7];

    t_Point2D const garbage(9, 9);
    notch(v[0], 2, garbage);
    notch(v[1], 10, {0, 3});
    notch(v[2], 1, garbage);
    notch(v[3], 3, garbage);
    notch(v[4], 2, garbage);
    notch(v[5], 2, garbage);
    notch(v[6], 2, garbage);
    notch(v[7], 4, garbage);

    Calcule_Orientation_Notch_Sur_Vecteur(g);

    struct Row
    {
        char const* name;
        int index;
        t_Point2D expected;
    };
    Row const rows[] = {
        {"plain notch at a corner", 0, {0.7071, 0.7071}},
        {"slit keeps its sized direction", 1, {0, 3}},
        {"no notch", 2, garbage},
        {"dart closing vector", 3, garbage},
        {"pleat point while the dart's flag is set", 4, garbage},
        {"dart apex on the contour clears the flag", 5, {0, -1}},
        {"pleat base vector", 6, garbage},
        {"pleat point once the flag is cleared", 7, {0.7071, -0.7071}},
    };
    for (Row const& row : rows)
        EXPECT_TRUE(directionIs(v[std::size_t(row.index)], row.expected)) << row.name;
    EXPECT_EQ(g->Vecteur_Courant, v[7]) << "the last notch oriented is the current vector";

    expectThrow<KivSystem::AssertionError>([] { Calcule_Orientation_Notch_Sur_Vecteur(nullptr); }, "Invalid Operation");
}

// The pass turns every notch by its outline's winding: the same 20 x 10 rectangle
// walked either way, a notch in the middle of its bottom edge and one on its top
// right corner, both into the piece.
TEST(OutlineNotches, ThePassTurnsNotchesIntoOutlinesOfEitherWinding)
{
    struct Row
    {
        char const* name;
        std::initializer_list<t_Point2D> ring;
        int edge, corner;
    };
    Row const rows[] = {
        {"anticlockwise", {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}}, 1, 3},
        {"clockwise", {{0, 0}, {0, 10}, {20, 10}, {20, 0}, {10, 0}}, 4, 2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        StructureFixture s;
        Gabarit_Objet* g = s.pattern().outline(row.ring);
        std::vector<t_Point_KIV*> const v = PatternFixture::ring(g);
        t_Point_KIV* const edge = v[std::size_t(row.edge)];
        t_Point_KIV* const corner = v[std::size_t(row.corner)];
        notch(edge, 2, {9, 9});
        notch(corner, 3, {9, 9});

        Calcule_Orientation_Notch_Sur_Vecteur(g);

        EXPECT_TRUE(directionIs(edge, {0, 1}));
        EXPECT_TRUE(directionIs(corner, {-0.7071, -0.7071}));
        EXPECT_EQ(g->Vecteur_Courant, row.edge > row.corner ? edge : corner)
            << "the last notch oriented is the current vector";
    }
}
