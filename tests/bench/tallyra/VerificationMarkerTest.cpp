// The checker of saved markers judging overlaps: pieces that a placement leaves a few
// millionths apart along nearly collinear slanted edges are apart, and pieces pushed
// a thousandth of a centimetre into one another overlap.
#include "bench/tallyra/VerificationMarker.h"

#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Outline = std::vector<t_Point2D>;

// Two convex pieces on either side of a slanted edge running at about 45 degrees, 2e-6
// apart across it (as exact arithmetic on these doubles finds): the second one's edge
// lies on the first one's, moved across it. A general overlay on an integer grid found
// them sharing a sliver of 1.4e-4 square centimetres.
Outline const kFirst = {{98.797499999999999, 60.620399999999997},
                        {134.36109999999999, 95.9696},
                        {127.31140000000001, 103.062},
                        {91.747799999999998, 67.712800000000001}};
Outline const kSecond = {{96.073932228250271, 57.913248807110712},
                         {103.1236, 50.820799999999998},
                         {141.87219999999999, 89.335800000000006},
                         {134.82251628266658, 96.428231751929943}};

Outline const kSquare = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};

Outline moved(Outline outline, double dx, double dy)
{
    for (t_Point2D& p : outline) {
        p.x += dx;
        p.y += dy;
    }
    return outline;
}

// The outline drawn in towards its centre by a tenth.
Outline shrunk(Outline outline)
{
    t_Point2D centre(0.0, 0.0);
    for (t_Point2D const& p : outline) {
        centre.x += p.x / static_cast<double>(outline.size());
        centre.y += p.y / static_cast<double>(outline.size());
    }
    for (t_Point2D& p : outline)
        p = t_Point2D(centre.x + 0.9 * (p.x - centre.x), centre.y + 0.9 * (p.y - centre.y));
    return outline;
}

// The unit normal of the first piece's slanted edge, pointing into it.
t_Point2D intoFirst()
{
    double const dx = kFirst[1].x - kFirst[0].x;
    double const dy = kFirst[1].y - kFirst[0].y;
    double const l = std::hypot(dx, dy);
    return t_Point2D(-dy / l, dx / l);
}

struct Row
{
    std::string name;
    Outline first;
    Outline second;
    // The outlines are the pieces' blocking contours, around smaller outlines.
    bool blocking;
    // Empty when the marker is valid, else the start of the check's message.
    std::string refusal;
};

// Both pieces placed in groups of their own on a strip 150 wide, then checked as a
// marker that a run left as it was.
n_Banc::t_VerdictMarker check(Row const& row)
{
    LaybookTest::MarkerFixture m;
    short const style = m.addStyle(QStringLiteral("Trousers"), {{36, QStringLiteral("36"), {2}}});
    KivSystem::CDbPieceObject* piece = m.addPiece(1, style, 10.0, 10.0);
    m.layer(1, 1)->Largeur = 150.0;
    for (Outline const* outline : {&row.first, &row.second}) {
        KivSystem::CDbGrPolysObject* group = m.place(1, 1, piece, 1);
        KivSystem::CDbPolygone* polygon = group->Premier_Poly;
        LaybookTest::reshape(polygon, row.blocking ? shrunk(*outline) : *outline);
        if (row.blocking) {
            auto* ring = KivSystem::Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(outline->size() + 1));
            for (std::size_t i = 0; i <= outline->size(); ++i) {
                (*ring)[static_cast<short>(i)].x = (*outline)[i % outline->size()].x;
                (*ring)[static_cast<short>(i)].y = (*outline)[i % outline->size()].y;
            }
            polygon->Remplace_Contour(1, ring);
            polygon->Sorte_liste_vect_poly[1] = 1;
            polygon->Index_Transfo = 1;
            polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
        }
        group->Calcul_Rect_Englobant_Groupe();
    }
    LaybookTest::settleForSaving(m);
    n_Banc::t_ReleveMarker const before = n_Banc::ReleverMarker(&m.drawing());
    return n_Banc::VerifierMarker(before, &m.drawing());
}

TEST(VerificationMarker, NearlyTouchingPiecesAreApartAndAThousandthIntoOneAnotherOverlaps)
{
    t_Point2D const n = intoFirst();
    Row const rows[] = {
        {"slanted edges 2e-6 apart", kFirst, kSecond, false, ""},
        {"squares sharing an edge", kSquare, moved(kSquare, 10, 0), false, ""},
        {"slanted edges 2e-6 apart, moved 0.001 across into each other", kFirst,
         moved(kSecond, 0.001 * n.x, 0.001 * n.y), false, "overlap: "},
        {"slanted edges 2e-6 apart, moved 0.001 along x into each other", kFirst, moved(kSecond, -0.001, 0), false,
         "overlap: "},
        {"slanted edges 2e-6 apart, moved 0.001 along y into each other", kFirst, moved(kSecond, 0, 0.001), false,
         "overlap: "},
        {"squares sharing an edge, moved 0.001 into each other", kSquare, moved(kSquare, 9.999, 0), false, "overlap: "},
        {"blocking contours 2e-6 apart", kFirst, kSecond, true, ""},
        {"blocking contours moved 0.001 across into each other", kFirst, moved(kSecond, 0.001 * n.x, 0.001 * n.y), true,
         "overlap: the fusion or blocking contours"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        n_Banc::t_VerdictMarker const verdict = check(row);
        if (row.refusal.empty()) {
            EXPECT_TRUE(verdict.valide) << verdict.probleme;
        } else {
            EXPECT_FALSE(verdict.valide);
            EXPECT_EQ(verdict.probleme.rfind(row.refusal, 0), 0u) << verdict.probleme;
        }
    }
}

} // namespace
