// The geometry of an internal dart: punch places, punches added and dropped, folds,
// the recalculation after a move, per size over a nest, and the crossing test. The
// dart is E1 (0, 0), E2 (0, 10), S2 (-2, 5), S3 (2, 5) unless a case says otherwise.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/darts/PlanePoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace LaybookTest;

namespace {

// The standard dart after a full recalculation, so that its copies hold its vectors.
struct Recalculated : StandardDart
{
    // A plain StandardDart starts with copies that do not match its vectors yet
    // (CentreAndHalfWidths reads the centre (0, 0) from them), so the tests of moves and folds
    // start from this type instead.
    Recalculated() { PII_Calculer_Pince(pince, nullptr); }

    // The side's fold made without links (a clone is given).
    void fold(short side, double length) { PII_Set_Longueur_Pli_Clone(group(), pince, pince, side, length); }

    // Adding only puts the point at the dart's centre; the calculation that follows brings it to
    // its place. The slot must be empty, since a second add to the same one fails with "Add
    // punch.".
    t_Point_KIV* punch(short side, short place)
    {
        PII_Ajouter_Un_Poincon(group(), pince, side, place);
        PII_Calculer_Poincon(pince, side, place);
        return PII_Get_Vecteur(pince, side, place);
    }
};

} // namespace

TEST(InternalDartGeometry, CentreAndHalfWidths)
{
    // The bare fixture is needed here: Recalculated would refresh the copies at once, and the
    // first centre could not be seen coming from them.
    StandardDart d;
    t_Point_KIV centre;
    PII_Get_V_Centre(d.pince, &centre);
    EXPECT_TRUE(near(position(&centre), t_Point2D(0, 0))) << "from the copies, not yet refreshed";
    PII_Ajuster_V_Copie(d.pince);
    PII_Get_V_Centre(d.pince, &centre);
    EXPECT_TRUE(near(position(&centre), t_Point2D(0, 5)));
    // The half-width runs from the side point to where the cross line S2-S3 meets the axis: from
    // (-2, 5) to (0, 5) is 2.
    EXPECT_DOUBLE_EQ(PII_Get_Longueur(d.pince, 2), 2.0);
    *d.s3 = t_Point2D(3, 5);
    EXPECT_DOUBLE_EQ(PII_Get_Longueur(d.pince, 3), 3.0);
    EXPECT_DOUBLE_EQ(PII_Get_Longueur(d.pince, 0), 3.0) << "any side but 2 is side 3";
    // A cross line parallel to the axis crosses it nowhere: no half-width, no NaN.
    *d.s2 = t_Point2D(3, 1);
    EXPECT_EQ(PII_Get_Longueur(d.pince, 2), 0.0);
}

TEST(InternalDartGeometry, PunchPlaces)
{
    struct Row
    {
        // For side 1 the places lie on the axis: 3 and 5 sit the side punch distance inside E1 and
        // E2 (0.2 and 10 - 0.2), and 4 sits at the centre. Place 9 is the side's punch distance in
        // from its side point: -2 + 0.5 = -1.5 on side 2, 2 - 0.25 = 1.75 on side 3.
        short side;
        // Punch 14 stands at the finished length less the punch distance, measured from the axis
        // towards its side: 1 - 0.5 gives x = -0.5 on side 2. Side 3 is given no finished length
        // here, and its punch is expected at 0 - 0.25, which falls across the axis on side 2's
        // half.
        short place;
        // A fold of 1 puts the fold points at (-1, 0) and (-1, 10), so at depth 0.5 the edge E1-F7
        // is met at y = 0, and 0.2 along the axis gives 0.2. A fold of 0.25 is shallower than the
        // depth, so the edge from (-0.25, 0) to S2 is met instead, 1/7 of the way up: y = 5/7,
        // plus 0.2.
        double fold; // side 2's fold length, 0 for none
        // Without a fold, the leg from E1 to S2 is at y = 1.25 where x = -0.5, and 0.2 further
        // gives 1.45 for punch 13. Punch 15 mirrors it from E2: 8.75 - 0.2 = 8.55.
        t_Point2D expected;
    };
    // Side punch distance 0.2; side 2: punch distance 0.5, finished length 1; side 3:
    // punch distance 0.25.
    std::vector<Row> const rows{
        {1, 3, 0, {0, 0.2}},
        {1, 4, 0, {0, 5}},
        {1, 5, 0, {0, 9.8}},
        {2, 9, 0, {-1.5, 5}},
        {3, 9, 0, {1.75, 5}},
        {2, 14, 0, {-0.5, 5}},
        {3, 14, 0, {-0.25, 5}},
        // On the legs at the depth of punch 14, then along the axis.
        {2, 13, 0, {-0.5, 1.45}},
        {2, 15, 0, {-0.5, 8.55}},
        // With a fold: on the fold lines, and on the edge through the fold point that
        // the depth reaches.
        {2, 10, 1, {-1, 0.2}},
        {2, 11, 1, {-1, 5}},
        {2, 12, 1, {-1, 9.8}},
        {2, 13, 1, {-0.5, 0.2}},
        {2, 15, 1, {-0.5, 9.8}},
        {2, 13, 0.25, {-0.5, 5.0 / 7.0 + 0.2}},
        // Without a fold the fold-line punches have no line: they stay where made.
        {2, 11, 0, {0, 5}},
    };
    for (Row const& row : rows) {
        Recalculated d;
        PII_Set_Dist_Poincon_Cote(d.pince, 0.2);
        PII_Set_Dist_Poincon(d.pince, 2, 0.5);
        PII_Set_Long_Finie(d.pince, 2, 1);
        PII_Set_Dist_Poincon(d.pince, 3, 0.25);
        // The fold goes in before the punch is made, because places 10 to 13 and 15 depend on the
        // fold points when they are calculated.
        if (row.fold > 0)
            d.fold(2, row.fold);
        SCOPED_TRACE(std::to_string(row.side) + "/" + std::to_string(row.place) + " fold " + std::to_string(row.fold));
        EXPECT_TRUE(near(position(d.punch(row.side, row.place)), row.expected));
    }
}

TEST(InternalDartGeometry, DepthPunchOnAnEdgeParallelToTheAxisKeepsItsPlace)
{
    // S2 level with E1 along the axis direction: the leg E1-S2 is parallel to it.
    DartGroup g;
    t_Pince_Interne* pince = g.dart(g.point(0, 0), g.point(0, 10), g.point(-2, 5), g.point(2, 5));
    PII_Calculer_Pince(pince, nullptr);
    PII_Ajouter_Un_Poincon(g.group(), pince, 2, 13);
    // S2 is moved after the full calculation, and only the one punch is recalculated: a full pass
    // may put side points back, as MovesAreRepairedOrUndone shows. The leg now runs from (0, 0) to
    // (0, -3), so no point of it lies at a depth off the axis.
    pince->Cote_2.Point_Cote->x = 0.0;
    pince->Cote_2.Point_Cote->y = -3.0;
    PII_Calculer_Poincon(pince, 2, 13);
    t_Point_KIV const* p = PII_Get_Vecteur(pince, 2, 13);
    EXPECT_TRUE(std::isfinite(p->x) && std::isfinite(p->y));
    EXPECT_TRUE(near(position(p), t_Point2D(0, 5)));
}

TEST(InternalDartPunches, AddAndRemove)
{
    Recalculated d;
    short const before = d.pointCount();
    t_Point_KIV* punch = d.punch(2, 9);
    EXPECT_EQ(d.pointCount(), before + 1);
    EXPECT_EQ(punch->Type_Vecteur, 1);
    EXPECT_EQ(punch->Caracteristique, 5);
    EXPECT_NE(punch->Punch, nullptr);
    // Indices in the group count from 1, so the new punch is its last point.
    EXPECT_EQ(G_Avoir_Index_Groupe(d.group(), punch), before + 1);

    // Made where the side points meet in the middle, placed by the next calculation.
    PII_Ajouter_Un_Poincon(d.group(), d.pince, 1, 3);
    EXPECT_TRUE(near(position(PII_Get_Vecteur(d.pince, 1, 3)), t_Point2D(0, 5)));

    // failure() gives the message of the error raised by the call, "assert" for a broken
    // precondition and "none" when the call goes through. A full slot is refused, so the punch in
    // it is not replaced and lost.
    EXPECT_EQ(failure([&] { PII_Ajouter_Un_Poincon(d.group(), d.pince, 2, 9); }), "Add punch.");
    // Pairs that are no punch slot would fill a shape or fold slot or orphan a point.
    for (auto [side, place] : std::vector<std::pair<short, short>>{{2, 6}, {2, 7}, {3, 8}, {1, 1}, {1, 9}, {2, 3}}) {
        EXPECT_EQ(failure([&] { PII_Ajouter_Un_Poincon(d.group(), d.pince, side, place); }), "assert");
        EXPECT_EQ(failure([&] { PII_Retirer_Un_Poincon(d.group(), d.pince, side, place); }), "assert");
        // The pair is checked even when nothing has to be done: asking for no punch in a slot that
        // cannot hold one is still refused.
        EXPECT_EQ(failure([&] { PII_Set_Avec_Poincon(d.group(), d.pince, side, place, false); }), "assert");
    }
    // The refusals must come before any change: S2 is still in its slot, and the count has grown
    // only by punches 2/9 and 1/3.
    EXPECT_EQ(d.pince->Cote_2.Point_Cote, d.s2);
    EXPECT_EQ(d.pointCount(), before + 2);

    // Place 9 is a valid punch slot on side 3 but it is empty, and removing from an empty slot is
    // an error. PII_Set_Avec_Poincon with false accepts the same state, as the next test shows.
    EXPECT_EQ(failure([&] { PII_Retirer_Un_Poincon(d.group(), d.pince, 3, 9); }), "assert");
    // The pointer in punch must not be used after this call; the slot and the point count tell the
    // result.
    PII_Retirer_Un_Poincon(d.group(), d.pince, 2, 9);
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 2, 9), nullptr);
    EXPECT_EQ(d.pointCount(), before + 1);

    EXPECT_EQ(failure([&] { PII_Ajouter_Un_Poincon(nullptr, d.pince, 1, 4); }), "assert");
    EXPECT_EQ(failure([&] { PII_Retirer_Un_Poincon(d.group(), nullptr, 1, 3); }), "assert");
}

TEST(InternalDartPunches, DroppingAPunchThatEndsALinkKeepsIt)
{
    Recalculated d;
    PII_Set_Avec_Poincon(d.group(), d.pince, 1, 4, true);
    t_Point_KIV* punch = PII_Get_Vecteur(d.pince, 1, 4);
    ASSERT_NE(punch, nullptr);
    short const with = d.pointCount();
    // Asking again for a punch that exists changes nothing, whereas PII_Ajouter_Un_Poincon would
    // fail on the full slot.
    PII_Set_Avec_Poincon(d.group(), d.pince, 1, 4, true);
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 1, 4), punch) << "already there";
    // Slot 1/5 is empty, so there is nothing to drop and the null group has to be accepted.
    PII_Set_Avec_Poincon(nullptr, d.pince, 1, 5, false);

    // A link ends on the punch: hung by hand, the chain's own rules are not under test.
    Lien_Objet* lien = Nouveau_Lien();
    L_Set_V1_V2(lien, punch, d.e1);
    d.group()->Premier_Lien = lien;
    PII_Set_Avec_Poincon(d.group(), d.pince, 1, 4, false);
    // The link is taken off the group before it is destroyed, or the group would keep a pointer to
    // freed memory.
    d.group()->Premier_Lien = nullptr;
    Detruire_Lien(&lien);
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 1, 4), nullptr);
    // The slot is empty but the point stays in the group, because the link still ended on it. Its
    // Caracteristique goes from the punch's 5 to 1.
    EXPECT_EQ(d.pointCount(), with);
    EXPECT_EQ(punch->Caracteristique, 1);

    PII_Set_Avec_Poincon(d.group(), d.pince, 3, 13, true);
    PII_Set_Avec_Poincon(d.group(), d.pince, 3, 13, false);
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 3, 13), nullptr);
    EXPECT_EQ(d.pointCount(), with) << "no link: removed and destroyed";
}

TEST(InternalDartFold, MadeWithoutLinksForAClone)
{
    Recalculated d;
    short const before = d.pointCount();
    // Each fold point is an end of the axis shifted by the fold length towards the side point: (0,
    // 0) and (0, 10) become (-1, 0) and (-1, 10).
    d.fold(2, 1);
    EXPECT_TRUE(PII_Est_Pince_Avec_Pli(d.pince, 2));
    EXPECT_FALSE(PII_Est_Pince_Avec_Pli(d.pince, 3));
    t_Point_KIV* f7 = PII_Get_Vecteur(d.pince, 2, 7);
    t_Point_KIV* f8 = PII_Get_Vecteur(d.pince, 2, 8);
    EXPECT_TRUE(near(position(f7), t_Point2D(-1, 0)));
    EXPECT_TRUE(near(position(f8), t_Point2D(-1, 10)));
    EXPECT_EQ(f7->Type_Vecteur, 1);
    EXPECT_EQ(d.pointCount(), before + 2);
    EXPECT_EQ(d.group()->Premier_Lien, nullptr);

    // A new length only: the fold points move with the next calculation.
    d.fold(2, 2);
    // The length is stored at once while the points lag behind until the calculation. The count
    // after it shows that the second call reused both fold points.
    EXPECT_EQ(PII_Get_Longueur_Pli(d.pince, 2), 2.0);
    EXPECT_TRUE(near(position(f7), t_Point2D(-1, 0)));
    PII_Calculer_Pince_Une_Grandeur(d.pince, false);
    EXPECT_TRUE(near(position(f7), t_Point2D(-2, 0)));
    EXPECT_TRUE(near(position(f8), t_Point2D(-2, 10)));
    EXPECT_EQ(d.pointCount(), before + 2);
}

TEST(InternalDartFold, LinksFollowTheFold)
{
    Recalculated d;
    // Only the yes or no is used; the link that G_Sont_Lies hands back through its last argument
    // is dropped.
    auto linked = [&](t_Point_KIV* a, t_Point_KIV* b) {
        Lien_Objet* lien = nullptr;
        return G_Sont_Lies(d.group(), a, b, &lien);
    };
    // Both legs of side 2 are linked first, so that the fold has links to reroute: S2-E1 becomes
    // S2-F7-E1, and S2-E2 becomes S2-F8-E2.
    for (t_Point_KIV* e : {d.e1, d.e2}) {
        Lien_Objet* lien = Nouveau_Lien();
        L_Set_V1_V2(lien, d.s2, e);
        G_Ajouter_Un_Lien_Fin(d.group(), lien);
    }
    short const before = d.pointCount();
    PII_Set_Longueur_Pli(d.group(), d.pince, 2, 1);
    t_Point_KIV* f7 = PII_Get_Vecteur(d.pince, 2, 7);
    t_Point_KIV* f8 = PII_Get_Vecteur(d.pince, 2, 8);
    EXPECT_TRUE(near(position(f7), t_Point2D(-1, 0)));
    EXPECT_TRUE(linked(d.s2, f7) && linked(f7, d.e1) && linked(d.s2, f8) && linked(f8, d.e2));
    EXPECT_FALSE(linked(d.s2, d.e1) || linked(d.s2, d.e2));
    // S2 keeps two links throughout: each leg's link is replaced by one to a fold point, not added
    // to.
    EXPECT_EQ(G_Est_Dans_Combien_Liens(d.group(), d.s2), 2);

    // Zero within the tolerance removes it: its links, its points, and the legs back.
    PII_Set_Longueur_Pli(d.group(), d.pince, 2, 0.000004);
    // The stored length is exactly 0, not the 0.000004 asked for. From here f7 and f8 must not be
    // used, as their points have left the group.
    EXPECT_EQ(PII_Get_Longueur_Pli(d.pince, 2), 0.0);
    EXPECT_FALSE(PII_Est_Pince_Avec_Pli(d.pince, 2));
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 2, 8), nullptr);
    EXPECT_EQ(d.pointCount(), before);
    EXPECT_TRUE(linked(d.s2, d.e1) && linked(d.s2, d.e2));
    EXPECT_EQ(G_Est_Dans_Combien_Liens(d.group(), d.s2), 2);
}

TEST(InternalDartCalculation, MovesAreRepairedOrUndone)
{
    struct Row
    {
        char const* name;
        std::function<void(Recalculated&)> move;
        // The places expected after the pass. "Back" means where the point stood when Recalculated
        // last refreshed the copies, so such rows repeat the standard dart.
        t_Point2D e1, e2, s2, s3;
    };
    // Worked values: E1 at 4.96 leaves a half-axis of 0.04, which is raised to 0.1, hence 4.9 and
    // 5.1. E2 at 12 is 7 from the centre, so E1 goes to 5 - 7 = -2. The line through (1, 3) and
    // (2, 5) meets the axis at (0, 1), outside the two side points, so even the valid move of E2
    // is undone. Side points slid to y = 6 move the crossing by 1, and both ends with it.
    std::vector<Row> const rows{
        {"nothing moved", [](Recalculated&) {}, {0, 0}, {0, 10}, {-2, 5}, {2, 5}},
        {"E1 near the centre: the shortest axis",
         [](Recalculated& d) { *d.e1 = t_Point2D(0, 4.96); },
         {0, 4.9},
         {0, 5.1},
         {-2, 5},
         {2, 5}},
        {"E1 off the axis: back onto its line, both ends as far from the centre",
         [](Recalculated& d) { *d.e1 = t_Point2D(0.5, 2); },
         {0, 2},
         {0, 8},
         {-2, 5},
         {2, 5}},
        {"E2 alone", [](Recalculated& d) { *d.e2 = t_Point2D(0, 12); }, {0, -2}, {0, 12}, {-2, 5}, {2, 5}},
        {"S3 into its fold margin goes back",
         [](Recalculated& d) {
             // The length is written straight into the side, so no fold points exist. S3 at 0.3
             // from the axis is then nearer than the fold's 0.5 and returns to 2.
             d.pince->Cote_3.Longueur_Pli = 0.5;
             *d.s3 = t_Point2D(0.3, 5);
         },
         {0, 0},
         {0, 10},
         {-2, 5},
         {2, 5}},
        {"S2 alone, farther: the centre keeps its distance from S3",
         [](Recalculated& d) { *d.s2 = t_Point2D(-4, 5); },
         {0, 0},
         {0, 10},
         {-4, 5},
         {2, 5}},
        {"cross line off the axis between the side points: all back",
         [](Recalculated& d) {
             *d.s2 = t_Point2D(1, 3);
             *d.e2 = t_Point2D(0, 11);
         },
         {0, 0},
         {0, 10},
         {-2, 5},
         {2, 5}},
        {"cross line parallel to the axis: all back",
         [](Recalculated& d) {
             *d.s2 = t_Point2D(2, 4);
             *d.e1 = t_Point2D(0, 1);
         },
         {0, 0},
         {0, 10},
         {-2, 5},
         {2, 5}},
        {"both side points slid along the axis: the axis follows the crossing",
         [](Recalculated& d) {
             *d.s2 = t_Point2D(-2, 6);
             *d.s3 = t_Point2D(2, 6);
         },
         {0, 1},
         {0, 11},
         {-2, 6},
         {2, 6}},
    };
    for (Row const& row : rows) {
        Recalculated d;
        row.move(d);
        // False asks for the base pass, without the grading by size.
        PII_Calculer_Pince_Une_Grandeur(d.pince, false);
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(near(position(d.e1), row.e1));
        EXPECT_TRUE(near(position(d.e2), row.e2));
        EXPECT_TRUE(near(position(d.s2), row.s2));
        EXPECT_TRUE(near(position(d.s3), row.s3));
        for (t_Point_KIV* v : {d.e1, d.e2, d.s2, d.s3})
            EXPECT_TRUE(std::isfinite(v->x) && std::isfinite(v->y));
    }
}

TEST(InternalDartCalculation, MovedSidePointTurnsTheAxis)
{
    Recalculated d;
    *d.s3 = t_Point2D(3, 6);
    PII_Calculer_Pince(d.pince, nullptr);
    // The centre stays 2 from S2 on the new cross line; the axis, still 10 long and
    // centred there, stands square to it.
    double const w = std::sqrt(26.0);
    // The unit vector from S2 to S3 is (5, 1) / sqrt(26), and 2 along it from S2 gives about
    // (-0.039, 5.392).
    t_Point2D const centre(-2 + 2 * 5 / w, 5 + 2 * 1 / w);
    EXPECT_TRUE(near(t_Point2D((d.e1->x + d.e2->x) / 2, (d.e1->y + d.e2->y) / 2), centre));
    EXPECT_NEAR(t_Point2D::Distance(*d.e1, *d.e2), 10.0, 1e-9);
    // The dot product of the axis with the cross line's direction (5, 1) is zero when they are
    // square.
    EXPECT_NEAR((d.e2->x - d.e1->x) * 5 + (d.e2->y - d.e1->y) * 1, 0.0, 1e-9);
    // An axis turned by a further half circle would pass the checks above; this one keeps E1 as
    // the lower end.
    EXPECT_LT(d.e1->y, d.e2->y);
    // The copies follow the full calculation.
    EXPECT_TRUE(near(position(d.pince->Copie_Extremite_1), position(d.e1)));
    EXPECT_TRUE(near(position(d.pince->Cote_3.Copie_Point_Cote), t_Point2D(3, 6)));
}

TEST(InternalDartCalculation, OnlyTheBasePassTurnsTheGradingOfTheEnds)
{
    // Both side points tilted: the axis turns by atan2(-1, 4) to stand square again.
    double const angle = std::atan2(-1.0, 4.0);
    // The cross line from (-2, 5.5) to (2, 4.5) still meets the axis at (0, 5), so the ends turn
    // about the old centre. E1 lands near (-1.213, 0.149) in both passes.
    for (bool sizePass : {false, true}) {
        Recalculated d;
        // In the base pass this step turns with the axis and becomes about (-0.243, -0.970). In a
        // size pass it must stay as it was: the grading is shared by the sizes, and turning it
        // there would repeat the turn.
        d.e1->Gradation.Evolutions[3] = t_Point2D(0, -1);
        *d.s2 = t_Point2D(-2, 5.5);
        *d.s3 = t_Point2D(2, 4.5);
        PII_Calculer_Pince_Une_Grandeur(d.pince, sizePass);
        SCOPED_TRACE(sizePass);
        EXPECT_TRUE(near(position(d.e1), t_Point2D(5 * std::sin(angle), 5 - 5 * std::cos(angle))));
        EXPECT_TRUE(near(d.e1->Gradation.Evolutions[3],
                         sizePass ? t_Point2D(0, -1) : t_Point2D(std::sin(angle), -std::cos(angle))));
    }
}

TEST(InternalDartCalculation, EachSizeOfTheNest)
{
    Recalculated d;
    t_Gradation const nid = nestOfBreaks({2, 3, 4}, 2);
    // S2 alone moves by (-1, 0) in size 3.
    d.s2->Gradation.Evolutions[3] = t_Point2D(-1, 0);
    // The setup is checked first, so that a wrong nest is not mistaken for a wrong calculation.
    ASSERT_TRUE(near(Get_Vecteur_x_y_Index(d.s2, &nid, 3), t_Point2D(-3, 5)));
    PII_Set_Dist_Poincon(d.pince, 2, 0.5);
    PII_Ajouter_Un_Poincon(d.group(), d.pince, 2, 9);
    t_Point_KIV* punch = PII_Get_Vecteur(d.pince, 2, 9);
    PII_Calculer_Pince(d.pince, &nid);

    auto at = [&](t_Point_KIV* v, short size) { return Get_Vecteur_x_y_Index(v, &nid, size); };
    // The punch is calculated again in each size, 0.5 in from that size's S2: -2 + 0.5 = -1.5 in
    // the base and -3 + 0.5 = -2.5 in size 3.
    EXPECT_TRUE(near(position(punch), t_Point2D(-1.5, 5)));
    EXPECT_TRUE(near(at(punch, 3), t_Point2D(-2.5, 5)));
    EXPECT_TRUE(near(at(punch, 1), t_Point2D(-1.5, 5)));
    for (short size = 1; size <= 3; ++size) {
        EXPECT_TRUE(near(at(d.e1, size), t_Point2D(0, 0))) << size;
        EXPECT_TRUE(near(at(d.e2, size), t_Point2D(0, 10))) << size;
    }
    EXPECT_EQ(punch->Gradation_Irreguliere, nullptr) << "back to regular";
    EXPECT_EQ(d.s2->Gradation_Irreguliere, nullptr);
    // The copies, left irregular by the sizes, are then refreshed from the vectors.
    EXPECT_EQ(d.pince->Cote_2.Copie_Point_Cote->Gradation_Irreguliere, nullptr);
    EXPECT_TRUE(near(d.pince->Cote_2.Copie_Point_Cote->Gradation.Evolutions[3], t_Point2D(-1, 0)));
    // The sizes are calculated in the dart's own vectors, so the base place has to be back in them
    // at the end.
    EXPECT_TRUE(near(position(d.s2), t_Point2D(-2, 5)));

    // A vector in two slots is swapped once per size.
    PII_Set_Vecteur(d.pince, 3, 12, punch);
    EXPECT_EQ(failure([&] { PII_Calculer_Pince(d.pince, &nid); }), "none");
    // Side 3 has no fold, so slot 12 gives the shared vector no place of its own and slot 2/9
    // still decides it.
    EXPECT_TRUE(near(at(punch, 3), t_Point2D(-2.5, 5)));
}

TEST(InternalDartCalculation, CrossingTest)
{
    struct Row
    {
        char const* name;
        // With a fold of 1 the edge E1-F7 runs along y = 0, which the segment at x = -0.5 crosses,
        // while the unfolded leg is up at y = 1.25 there. At y = 2.4 the old leg lies at x =
        // -0.96, but the folded edge F7-S2 lies at -1.48, beyond the segment.
        double fold;
        t_Point2D a, b;
        // Only the edges count: a segment wholly inside the dart does not cross it.
        bool crosses;
    };
    std::vector<Row> const rows{
        {"across the leg E1-S2", 0, {-3, 1}, {0, 3}, true},
        {"across the leg E2-S3", 0, {3, 9}, {0, 7}, true},
        {"inside the dart", 0, {-0.5, 4}, {0.5, 6}, false},
        {"outside the dart", 0, {5, 0}, {5, 10}, false},
        {"touching an end", 0, {0, 0}, {0, -3}, true},
        {"near E1, under the unfolded legs", 0, {-0.5, -1}, {-0.5, 0.1}, false},
        {"near E1, across the fold edge E1-F7 only", 1, {-0.5, -1}, {-0.5, 0.1}, true},
        {"across the old leg, inside the folded side", 1, {-1, 2.4}, {-0.7, 2.4}, false},
    };
    for (Row const& row : rows) {
        Recalculated d;
        if (row.fold > 0)
            d.fold(2, row.fold);
        // The rows are const and the test takes pointers to points that are not, hence the local
        // copies.
        t_Point2D a = row.a;
        t_Point2D b = row.b;
        EXPECT_EQ(PII_Est_Inter_Pince_Segment(d.pince, &a, &b), row.crosses) << row.name;
    }
}

TEST(InternalDartCalculation, MissingShapeVectorsAreRefused)
{
    for (auto [side, place] : std::vector<std::pair<short, short>>{{1, 1}, {1, 2}, {2, 6}, {3, 6}}) {
        Recalculated d;
        // Punch 1/4 is made while the dart is whole, so that PII_Calculer_Poincon is refused for
        // the missing shape vector and not for an empty punch slot.
        PII_Ajouter_Un_Poincon(d.group(), d.pince, 1, 4);
        PII_Set_Vecteur(d.pince, side, place, nullptr);
        t_Point2D a(-5, 5);
        t_Point2D b(5, 5);
        SCOPED_TRACE(std::to_string(side) + "/" + std::to_string(place));
        std::vector<std::function<void()>> const calls{
            [&] { PII_Calculer_Pince(d.pince, nullptr); },
            [&] { PII_Calculer_Pince_Une_Grandeur(d.pince, true); },
            [&] { PII_Get_Longueur(d.pince, 2); },
            [&] { PII_Calculer_Poincon(d.pince, 1, 4); },
            [&] { PII_Est_Inter_Pince_Segment(d.pince, &a, &b); },
            [&] { PII_Set_Longueur_Pli(d.group(), d.pince, 2, 1); },
        };
        for (auto const& call : calls)
            EXPECT_EQ(failure(call), "assert");
        // The fold call must fail before it stores anything, or the dart would claim a fold that
        // has no points.
        EXPECT_FALSE(PII_Est_Pince_Avec_Pli(d.pince, 2));
        EXPECT_EQ(PII_Get_Longueur_Pli(d.pince, 2), 0.0);
    }
    t_Point2D p;
    Recalculated d;
    EXPECT_EQ(failure([&] { PII_Calculer_Poincon(d.pince, 2, 9); }), "assert") << "an empty punch slot";
    // Slot 2/6 holds S2. Calculating it as a punch is silently ignored, while adding or removing
    // there is an assert.
    EXPECT_EQ(failure([&] { PII_Calculer_Poincon(d.pince, 2, 6); }), "none") << "no punch slot";
    EXPECT_EQ(failure([&] { PII_Get_V_Centre(d.pince, nullptr); }), "assert");
    EXPECT_EQ(failure([&] { PII_Est_Inter_Pince_Segment(d.pince, &p, nullptr); }), "assert");
    EXPECT_EQ(failure([&] { PII_Set_Longueur_Pli(nullptr, d.pince, 2, 1); }), "assert");
    EXPECT_EQ(failure([&] { PII_Calculer_Pince(nullptr, nullptr); }), "assert");
}
