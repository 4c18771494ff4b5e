// The contour dart calculation: the turn that keeps the base at right angles to the
// axis, the fold points and punches, the notches of the cap vectors, the base size
// and the sizes of a nest with the cap formed or flattened, darts in seams with
// their link types and states, and the darts a sound outline never holds. Most cases
// stand on ContourDartFixture: base (20, 0) to (24, 0) on a straight bottom edge,
// apex (22, 10), so the height is 10 and the width 4.

#include "Laybook/pattern/darts/Pince_Contour.h"

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/darts/ContourDartFixture.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/darts/DartQueriesFixture.h"
#include "tests/Laybook/pattern/darts/PlanePoints.h"
#include "tests/Laybook/pattern/darts/ReshapedOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace LaybookTest;

namespace {

t_Point2D midpoint(t_Point2D const& a, t_Point2D const& b)
{
    return t_Point2D((a.x + b.x) / 2, (a.y + b.y) / 2);
}

double dot(t_Point2D const& u, t_Point2D const& v)
{
    return u.x * v.x + u.y * v.y;
}

// The dart on ContourDartFixture with reference copies of its present places, so
// that the next calculation sees what the test moves.
struct CopiedDart : ContourDartFixture
{
    // The copies are taken here, before a row moves anything. The calculation compares each vector
    // with its copy, so a move made after construction counts as the user's, while one made before
    // it would not be seen.
    CopiedDart() { PIC_Ajuster_Des_Vecteurs_Copie_Nuls(dart); }

    t_Point_KIV* ferme() const { return contour(3); }
    t_Point_KIV* autre() const { return contour(5); }
    // Read from the dart at each call and not kept as a ring index, because forming the cap can
    // put another vector in this place.
    t_Point_KIV* capucin() const { return PIC_Get_Vecteur(dart, 13); }

    // Runs the calculation without group or outline and without asking for the cap, so only the
    // dart's own vectors can be placed. The flag starts at true, and the result is what the
    // calculation left in it.
    bool oneSize(bool par_grandeur = false)
    {
        bool ok = true;
        dart->Calculer_Pince_Une_Grandeur(nullptr, nullptr, par_grandeur, false, &ok, nullptr);
        return ok;
    }
};

// A dart whose cap folds a bent contour: on the ring V_Autre (4, 0), cap vector
// (2, -1), V_Ferme (0, 0), (-1, 1), (-3, 3), (-3, 12), (8, 12), with its apex at
// (2, 10) and a fold of 3, the axis is x = 0 and the cap closes on (1, 1), (2, 2),
// (3, 1).
struct FoldedDart
{
    // The codes name the parts: 1 the apex, 2 V_Ferme, 3 V_Autre, 4 and 5 the fold points on those
    // two sides, 13 the cap vector. The closing can be followed by hand: mirrored in x = 0, (-1,
    // 1) and (-3, 3) become (1, 1) and (3, 3); the line between them meets the centre line x = 2
    // at (2, 2), where the cap ends; and (1, 1) mirrored in x = 2 gives (3, 1).
    FoldedDart()
        : outline(pattern.outline({{4, 0}, {2, -1}, {0, 0}, {-1, 1}, {-3, 3}, {-3, 12}, {8, 12}})),
          ring(PatternFixture::ring(outline)),
          apex(pattern.freePoint(2, 10)),
          dart(ContourDartFixture::hang(outline)),
          books(pattern, outline)
    {
        PIC_Set_Vecteur(dart, 1, apex);
        PIC_Set_Vecteur(dart, 2, ring[2]);
        PIC_Set_Vecteur(dart, 3, ring[0]);
        PIC_Set_Vecteur(dart, 4, pattern.freePoint(0, 3));
        PIC_Set_Vecteur(dart, 5, pattern.freePoint(4, 3));
        PIC_Set_Vecteur(dart, 13, ring[1]);
        PIC_Set_Longueur_Pli(dart, 3);
    }
    // The destructor releases the darts of the outline it points to, so a copy would release the
    // same darts a second time.
    FoldedDart(FoldedDart const&) = delete;
    FoldedDart& operator=(FoldedDart const&) = delete;
    // The body runs before any member is destroyed, so the darts are released while the pattern
    // and its outline still exist.
    ~FoldedDart() { ContourDartFixture::releaseDarts(outline); }

    // Lists the contour from V_Autre to V_Ferme, both included, by following the live links. It
    // starts and ends on the base vectors because these stay in the ring, while the vectors
    // between them may be replaced by the calculation. The loop needs V_Ferme to be reachable from
    // V_Autre.
    std::vector<t_Point2D> stretch() const
    {
        std::vector<t_Point2D> positions;
        for (t_Point_KIV* p = ring[0]; p != ring[2]; p = p->Vecteur_Suivant)
            positions.push_back(position(p));
        positions.push_back(position(ring[2]));
        return positions;
    }

    // The members are initialised in this order, whatever the constructor's list says: the outline
    // needs the pattern, the ring and the dart need the outline, and the books are opened last on
    // the complete dart.
    PatternFixture pattern;
    Gabarit_Objet* outline;
    // A snapshot from construction. After a calculation ring[1] may no longer be the cap vector,
    // so the cap is read through code 13.
    std::vector<t_Point_KIV*> ring;
    t_Point_KIV* apex;
    t_Pince_Contour* dart;
    ReshapedOutline books;
};

} // namespace

// Which vectors turn depends on which the user moved since the last calculation;
// afterwards the base stands at right angles to the axis.
TEST(ContourDartTurn, TheBaseComesBackToARightAngle)
{
    // The places after the row's move and just before the calculation, so the checks measure what
    // the calculation did and not what the user did.
    struct Before
    {
        t_Point2D apex;
        t_Point2D ferme;
        t_Point2D autre;
        t_Point2D centre;
    };
    struct Row
    {
        char const* name;
        std::function<void(CopiedDart&)> move;
        std::function<void(CopiedDart&, Before const&)> check;
    };
    // The dot product is not divided by the lengths. With a base of about 4 and an axis of about
    // 10, the limit of 0.0001 allows an angle of only some 0.0000025 radians off the right angle.
    auto perpendicular
        = [](t_Point2D const& base, t_Point2D const& axis) { return std::abs(dot(base, axis)) < 0.0001; };
    std::vector<Row> const rows{
        {"nothing moved: a turn by 0", [](CopiedDart&) {},
         [](CopiedDart& c, Before const& b) {
             EXPECT_EQ(position(c.apex), b.apex);
             EXPECT_EQ(position(c.ferme()), b.ferme);
             EXPECT_EQ(position(c.autre()), b.autre);
         }},
        {"apex dragged sideways: the base turns about its centre", [](CopiedDart& c) { *c.apex = t_Point2D(23, 10); },
         [&](CopiedDart& c, Before const& b) {
             // The centre (22, 0) and the half width 2 are kept while the base turns to face the
             // axis (1, 10). A turn by the small angle brings V_Ferme from (20, 0) to about
             // (20.01, 0.20), and V_Autre to the opposite place.
             EXPECT_EQ(position(c.apex), b.apex);
             EXPECT_TRUE(near(midpoint(position(c.ferme()), position(c.autre())), b.centre));
             EXPECT_NEAR(t_Point2D::Distance(position(c.ferme()), b.centre), 2.0, 0.0001);
             EXPECT_TRUE(perpendicular(position(c.autre()) - position(c.ferme()), b.apex - b.centre));
         }},
        {"V_Ferme dragged: the apex turns about the new centre", [](CopiedDart& c) { *c.ferme() = t_Point2D(20, 1); },
         [&](CopiedDart& c, Before const& b) {
             // The base is now (20, 1) to (24, 0) and its centre (22, 0.5). The length that is
             // kept is the one from this new centre, 9.5 and not the former 10, so the apex goes
             // to about (24.30, 9.72).
             EXPECT_EQ(position(c.ferme()), b.ferme);
             EXPECT_EQ(position(c.autre()), b.autre);
             EXPECT_NEAR(t_Point2D::Distance(position(c.apex), b.centre), t_Point2D::Distance(b.apex, b.centre),
                         0.0001);
             EXPECT_TRUE(perpendicular(b.autre - b.ferme, position(c.apex) - b.centre));
         }},
        {"apex and V_Ferme moved: V_Autre turns about V_Ferme",
         [](CopiedDart& c) {
             *c.apex = t_Point2D(22, 11);
             *c.ferme() = t_Point2D(20, 1);
         },
         [&](CopiedDart& c, Before const& b) {
             // The user placed two of the three vectors, so only V_Autre may give way. It keeps
             // the dragged width, the root of 17 or about 4.12, and lands near (24.12, 1).
             EXPECT_EQ(position(c.apex), b.apex);
             EXPECT_EQ(position(c.ferme()), b.ferme);
             EXPECT_NEAR(t_Point2D::Distance(position(c.autre()), b.ferme), t_Point2D::Distance(b.autre, b.ferme),
                         0.0001);
             // The axis is taken to the centre as it was before the turn. Turning one end moves
             // the centre as well, from (22, 0.5) to about (22.06, 1), so a test against the new
             // centre would be slightly off the right angle.
             EXPECT_TRUE(perpendicular(position(c.autre()) - b.ferme, b.apex - b.centre));
         }},
        {"apex and V_Autre moved: V_Ferme turns about V_Autre",
         [](CopiedDart& c) {
             *c.apex = t_Point2D(22, 11);
             *c.autre() = t_Point2D(24, 1);
         },
         [&](CopiedDart& c, Before const& b) {
             // The mirror image of the case before: the width of about 4.12 is laid off from
             // V_Autre, which brings V_Ferme near (19.88, 1).
             EXPECT_EQ(position(c.apex), b.apex);
             EXPECT_EQ(position(c.autre()), b.autre);
             EXPECT_NEAR(t_Point2D::Distance(position(c.ferme()), b.autre), t_Point2D::Distance(b.ferme, b.autre),
                         0.0001);
             EXPECT_TRUE(perpendicular(position(c.ferme()) - b.autre, b.apex - b.centre));
         }},
        {"all three moved: the base turns about its centre",
         [](CopiedDart& c) {
             *c.apex = t_Point2D(23, 10);
             *c.ferme() = t_Point2D(20, 1);
             *c.autre() = t_Point2D(24, 1);
         },
         [&](CopiedDart& c, Before const& b) {
             // No vector is left as a fixed reference, so this falls back to the rule for a
             // dragged apex: the apex and the centre (22, 1) hold, and the base turns to face the
             // axis (1, 9).
             EXPECT_EQ(position(c.apex), b.apex);
             EXPECT_TRUE(near(midpoint(position(c.ferme()), position(c.autre())), b.centre));
             EXPECT_TRUE(perpendicular(position(c.autre()) - position(c.ferme()), b.apex - b.centre));
         }},
        {"a closed base does not turn",
         [](CopiedDart& c) {
             *c.apex = t_Point2D(23, 10);
             *c.ferme() = t_Point2D(22, 0);
             *c.autre() = t_Point2D(22, 0);
         },
         [](CopiedDart& c, Before const& b) {
             // Both base vectors stand on (22, 0), so the base has no direction that could be set
             // at right angles, although the apex at (23, 10) is off to the side.
             EXPECT_EQ(position(c.apex), b.apex);
             EXPECT_EQ(position(c.ferme()), b.ferme);
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a new dart, since both the move and the calculation change its places and
        // its reference copies matter.
        CopiedDart c;
        row.move(c);
        Before const b{position(c.apex), position(c.ferme()), position(c.autre()),
                       midpoint(position(c.ferme()), position(c.autre()))};
        c.oneSize();
        row.check(c, b);
        // Holds for each row although the cap was not asked for: placing the cap vector on the
        // centre belongs to the plain calculation. The centre is computed again here, because a
        // turn about one end has moved it.
        EXPECT_TRUE(near(position(c.capucin()), midpoint(position(c.ferme()), position(c.autre()))))
            << "the cap vector stands on the base centre";
    }

    // A closed base reports its cap as not formed, and the cap is not asked for.
    CopiedDart c;
    *c.ferme() = t_Point2D(22, 0);
    *c.autre() = t_Point2D(22, 0);
    // Starts at true so that a false can only have been written by the calculation.
    bool ok = true;
    c.dart->Calculer_Pince_Une_Grandeur(c.group(), c.outline, false, true, &ok, nullptr);
    EXPECT_FALSE(ok);
}

// Turning the base size turns the apex's offsets too, so that the other sizes keep their relation
// to it. When a single size of the nest is calculated, the offsets must stay as they are, or each
// size would turn them once more.
TEST(ContourDartTurn, GradingsTurnWithTheBaseSizeOnly)
{
    for (bool par_grandeur : {false, true}) {
        SCOPED_TRACE(par_grandeur ? "a size of the nest" : "the base size");
        CopiedDart c;
        // Three sizes with size 2 as the base, so the first entry, (1, 0), is the offset of size 1
        // and is the one read below.
        makeIrregular(*c.apex, {{1, 0}, {0, 0}, {-1, 0}}, 2);
        *c.ferme() = t_Point2D(20, 2);
        // The centre of the dragged base (20, 2) to (24, 0). Only V_Ferme moved, so the apex turns
        // about this point and its angle before and after gives the turn. Both angles lie well
        // inside the range of atan2, so their difference does not wrap.
        t_Point2D const centre(22, 1);
        t_Point2D const avant = position(c.apex) - centre;
        c.oneSize(par_grandeur);
        t_Point2D const apres = position(c.apex) - centre;
        double const tour = std::atan2(apres.y, apres.x) - std::atan2(avant.y, avant.x);
        // Without a real turn the two expected offsets would be the same and the test would prove
        // nothing. Here the base falls by 2 over 4, a turn of about -0.46 radians.
        ASSERT_GT(std::abs(tour), 0.01);
        t_Point2D const offset = c.apex->Gradation_Irreguliere->Get_Gradation(t_0_Based(0));
        // A unit offset along x, turned by the angle, is (cos, sin): about (0.89, -0.45) for the
        // base size, against the unchanged (1, 0) for a size of the nest.
        t_Point2D const attendu = par_grandeur ? t_Point2D(1, 0) : t_Point2D(std::cos(tour), std::sin(tour));
        EXPECT_TRUE(near(offset, attendu));
    }
}

// Punch 6 stands the punch distance below the apex: 10 - 1 = 9. Punches 10, 11 and 12 stand that
// distance below the finished length: 6 - 1 = 5. Punches 7, 8 and 9 stand at the fold height. Of
// each three, the first is on V_Ferme's side, the second on the axis and the third on V_Autre's
// side; the outer ones stand the side distance inside the leg.
TEST(ContourDartPunches, PlacesWithAndWithoutFold)
{
    struct Row
    {
        char const* name;
        double fold;
        // The outer places follow from the leg at height 5. Without a fold it runs straight from
        // (20, 0) to (22, 10) and is at x = 21, plus 0.5. With a fold of 3 it converges from (20,
        // 3), so the half width is 2 * 5 / 7. With a fold of 6 that height is still in the
        // parallel part, and the half width is the full 2.
        std::vector<std::pair<short, t_Point2D>> punches;
    };
    // Height 10, finished length 6, punch distance 1, side distance 0.5.
    std::vector<Row> const rows{
        {"no fold", 0, {{6, {22, 9}}, {10, {21.5, 5}}, {11, {22, 5}}, {12, {22.5, 5}}}},
        {"fold 3: the converging part of the legs",
         3,
         {{6, {22, 9}},
          {7, {20.5, 3}},
          {8, {22, 3}},
          {9, {23.5, 3}},
          {10, {22 - 2 * 5.0 / 7 + 0.5, 5}},
          {11, {22, 5}},
          {12, {22 + 2 * 5.0 / 7 - 0.5, 5}}}},
        {"fold 6: the part parallel to the axis",
         6,
         {{6, {22, 9}}, {7, {20.5, 6}}, {8, {22, 6}}, {9, {23.5, 6}}, {10, {20.5, 5}}, {11, {22, 5}}, {12, {23.5, 5}}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        ContourDartFixture c;
        PIC_Set_Longueur_Pli(c.dart, row.fold);
        PIC_Set_Longueur_Finie(c.dart, 6);
        PIC_Set_Dist_Poincon(c.dart, 1);
        PIC_Set_Dist_Poincon_Cote(c.dart, 0.5);
        // The fixture brings its own fold points, so a dart without fold has to lose them as well
        // as the fold length.
        if (row.fold == 0) {
            PIC_Set_Vecteur(c.dart, 4, nullptr);
            PIC_Set_Vecteur(c.dart, 5, nullptr);
        }
        for (auto const& [code, place] : row.punches) {
            // Only the punches the fixture lacks are made. They start at (0, 0), which is no
            // expected place, so a punch that is not calculated fails the check.
            if (PIC_Get_Vecteur(c.dart, code) == nullptr)
                PIC_Set_Vecteur(c.dart, code, c.pattern.freePoint(0, 0));
        }
        c.dart->Calculer_Pince_Dans_Base();
        for (auto const& [code, place] : row.punches)
            EXPECT_TRUE(near(position(PIC_Get_Vecteur(c.dart, code)), place)) << "punch " << code;
        if (row.fold != 0) {
            // The legs run parallel to the axis up to the fold, so each fold point stands straight
            // above its own base vector.
            EXPECT_TRUE(near(position(c.foldFerme), {20, row.fold}));
            EXPECT_TRUE(near(position(c.foldAutre), {24, row.fold}));
        }
    }
}

TEST(ContourDartPunches, MeasuresAndADartWithoutLength)
{
    ContourDartFixture c;
    EXPECT_NEAR(PIC_Get_Largeur(c.dart), 4.0, 1e-12);
    EXPECT_NEAR(PIC_Get_Longueur(c.dart), 10.0, 1e-12);
    t_Point2D centre;
    PIC_Get_V_Centre(c.dart, &centre);
    EXPECT_TRUE(near(centre, {22, 0}));

    // Rounding leaves an apex on the base centre nearer the base than half its
    // width: the dart has no length, and the punches that depend on it stay where
    // they were instead of taking places no record could hold.
    *c.contour(3) = t_Point2D(0.1, 0.1);
    *c.contour(5) = t_Point2D(0.7, 0.1);
    *c.apex = t_Point2D((0.1 + 0.7) / 2.0, 0.1);
    PIC_Set_Vecteur(c.dart, 4, nullptr);
    PIC_Set_Vecteur(c.dart, 5, nullptr);
    PIC_Set_Longueur_Finie(c.dart, 6);
    // Both punches, and punch 11 below, get places of their own that no calculation would give, so
    // a later match means that nothing wrote to them.
    t_Point_KIV* p10 = c.pattern.freePoint(1, 1);
    t_Point_KIV* p12 = c.pattern.freePoint(2, 2);
    PIC_Set_Vecteur(c.dart, 10, p10);
    PIC_Set_Vecteur(c.dart, 12, p12);
    *c.punch11 = t_Point2D(3, 3);
    // The case depends on rounding: had the length come out as 0 or as a tiny number, the checks
    // below would examine another path, so the test stops here.
    ASSERT_TRUE(std::isnan(PIC_Get_Longueur(c.dart)));
    c.dart->Calculer_Pince_Dans_Base();
    EXPECT_EQ(position(p10), t_Point2D(1, 1));
    EXPECT_EQ(position(p12), t_Point2D(2, 2));
    EXPECT_EQ(position(c.punch11), t_Point2D(3, 3));
    // This test sets no punch distance, so punch 6 stands on the apex itself.
    EXPECT_TRUE(near(position(c.punch6), position(c.apex))) << "punch 6 does not need the length";
}

TEST(ContourDartPunches, AddingAPunch)
{
    DartOutline o({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    t_Pince_Contour* pince = o.dart(nullptr, nullptr, nullptr, nullptr);
    short const avant = G_Nb_De_Vecteur_Groupe(o.group());
    PIC_Ajouter_Un_Poincon(o.group(), pince, 9, true);
    t_Point_KIV* poincon = PIC_Get_Vecteur(pince, 9);
    ASSERT_NE(poincon, nullptr);
    EXPECT_EQ(poincon->Type_Vecteur, 1);
    EXPECT_EQ(poincon->Caracteristique, 5);
    EXPECT_NE(poincon->Punch, nullptr);
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(o.group()), avant + 1);
    // The new vector goes to the end of the group's chain, which the rebuilding of old records
    // relies on for its order.
    EXPECT_EQ(PatternFixture::chain(o.group()).back(), poincon);

    // Three refusals: 5 is a fold point and 13 the cap vector, neither of them a punch, and punch
    // 9 has just been added.
    for (short code : {short(5), short(13), short(9)})
        EXPECT_EQ(failure([&] { PIC_Ajouter_Un_Poincon(o.group(), pince, code, true); }), "Add punch fail.") << code;
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(o.group()), avant + 1) << "a refused punch leaves nothing in the group";
    EXPECT_EQ(failure([&] { PIC_Ajouter_Un_Poincon(nullptr, pince, 6, true); }), "assert");

    // Kept out of the group, the punch is the caller's.
    PIC_Ajouter_Un_Poincon(nullptr, pince, 6, false);
    t_Point_KIV* libre = PIC_Get_Vecteur(pince, 6);
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(o.group()), avant + 1);
    // The dart has to let go of the punch before it is destroyed, or it would keep a pointer to a
    // freed vector.
    PIC_Set_Vecteur(pince, 6, nullptr);
    Detruire_Vecteur_Objet(&libre);
}

TEST(ContourDartPunches, OldRecordsRebuildTheirPunches)
{
    struct Row
    {
        char const* name;
        bool flag;
        double finished;
        double fold;
        // A base vector with a notch, Caracteristique 2, is what gives its side a punch: 10 and 7
        // for V_Ferme, 12 and 9 for V_Autre. The finished length calls for 10 and 12, the fold for
        // 7 and 9.
        bool notchFerme;
        bool notchAutre;
        // The order counts: it is the order in which the punches are appended to the group. With a
        // finished length the side punches take the place of punch 6.
        std::vector<short> codes;
    };
    std::vector<Row> const rows{
        {"no finished length, no fold", true, 0, 0, true, true, {6}},
        {"finished length, both notches, a fold", true, 4, 2, true, true, {10, 12, 7, 9}},
        {"finished length, the closing notch only", true, 4, 0, true, false, {10}},
        {"no punch flag: the fold's punches only", false, 4, 2, false, true, {9}},
        {"no flag, no fold", false, 0, 0, true, true, {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        DartOutline o({{0, 0}, {20, 0}, {20, 10}, {12, 10}, {8, 10}, {0, 10}});
        t_Pince_Contour* pince = o.dart(nullptr, o.ring[4], o.ring[3], nullptr);
        o.ring[4]->Caracteristique = row.notchFerme ? 2 : 1;
        o.ring[3]->Caracteristique = row.notchAutre ? 2 : 1;
        PIC_Set_Longueur_Finie(pince, row.finished);
        PIC_Set_Longueur_Pli(pince, row.fold);
        short const avant = G_Nb_De_Vecteur_Groupe(o.group());
        PIC_Construire_Poincons_Ancienne_Version(o.group(), pince, row.flag);
        std::vector<t_Point_KIV*> const chaine = PatternFixture::chain(o.group());
        ASSERT_EQ(chaine.size(), std::size_t(avant) + row.codes.size());
        // Compares each dart slot with the vector at the matching place of the chain, so a punch
        // that is created but hung under the wrong code is found.
        for (std::size_t i = 0; i < row.codes.size(); ++i)
            EXPECT_EQ(PIC_Get_Vecteur(pince, row.codes[i]), chaine[std::size_t(avant) + i]) << row.codes[i];
        // Goes over all the punch codes, so a punch that should not have been rebuilt is found
        // too.
        for (short code = 6; code <= 12; ++code) {
            bool const attendu = std::find(row.codes.begin(), row.codes.end(), code) != row.codes.end();
            EXPECT_EQ(PIC_Get_Avec_Poincon(pince, code), attendu) << code;
        }
    }
}

TEST(ContourDartNotches, CapVectorsPointAtTheApexOrTheirFold)
{
    struct Row
    {
        char const* name;
        short code;
        short caracteristique;
        t_Point2D direction;
        double fold;
        t_Point2D expected;
    };
    // The length of a straight leg: from either base vector the apex lies 2 across and 10 up.
    // Dividing by it gives directions of unit length. Only the slit, Caracteristique 10, keeps its
    // own length, so (0, 3) becomes 3 * (2, 10) / n.
    double const n = std::sqrt(104.0);
    std::vector<Row> const rows{
        {"a slit keeps its length, aimed at the apex", 2, 10, {0, 3}, 0, {6 / n, 30 / n}},
        {"a notch without fold", 3, 2, {5, 5}, 0, {-2 / n, 10 / n}},
        {"with a fold, at the fold point", 2, 3, {5, 5}, 3, {0, 1}},
        {"the cap vector aims at the apex whatever the fold", 13, 4, {5, 5}, 3, {0, 1}},
        {"a slit without direction takes unit length", 3, 10, {0, 0}, 0, {-2 / n, 10 / n}},
        {"no notch: nothing turns", 2, 1, {5, 5}, 0, {5, 5}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        ContourDartFixture c;
        c.dart->Calculer_Pince_Dans_Base();
        PIC_Set_Longueur_Pli(c.dart, row.fold);
        // The second calculation places the fold points at the new fold length, which the notch of
        // a base vector is aimed at. With a fold of 0 the points still exist but are not used: the
        // length decides, not their presence.
        c.dart->Calculer_Pince_Dans_Base();
        t_Point_KIV* v = PIC_Get_Vecteur(c.dart, row.code);
        v->Caracteristique = row.caracteristique;
        Set_Vecteur_Direction_Notch(v, float(row.direction.x), float(row.direction.y));
        c.dart->Calcule_Orientation_Cran_Du_Capucin(v);
        EXPECT_TRUE(near({v->Direction_Notch_X, v->Direction_Notch_Y}, row.expected));
    }

    ContourDartFixture c;
    // The apex is neither a base vector nor the cap vector, so it has no direction to take; this
    // is reported differently from a null vector.
    EXPECT_EQ(failure([&] { c.dart->Calcule_Orientation_Cran_Du_Capucin(c.apex); }), "Unexpected error.");
    EXPECT_EQ(failure([&] { c.dart->Calcule_Orientation_Cran_Du_Capucin(nullptr); }), "assert");
    // All three in the order of the cap: the base vectors at the apex, without fold.
    for (short code : {short(2), short(3), short(13)})
        PIC_Get_Vecteur(c.dart, code)->Caracteristique = 2;
    c.dart->Calcule_Orientation_Notchs();
    // Without a fold the two base notches are mirror images, each leaning inwards to the apex.
    EXPECT_TRUE(near({c.contour(3)->Direction_Notch_X, c.contour(3)->Direction_Notch_Y}, {2 / n, 10 / n}));
    EXPECT_TRUE(near({c.contour(5)->Direction_Notch_X, c.contour(5)->Direction_Notch_Y}, {-2 / n, 10 / n}));
}

// A record may carry a fold length with one fold point or none, and an old record's
// punches 7 and 9 come with the fold length alone. Whatever reads the missing fold
// point refuses the dart before it changes anything.
TEST(ContourDartFaults, AMissingFoldPointIsRefusedBeforeAnythingMoves)
{
    struct Row
    {
        char const* name;
        std::function<void(ContourDartFixture&)> damage;
        std::function<void(ContourDartFixture&)> call;
    };
    auto baseOnly = [](ContourDartFixture& c) { c.dart->Calculer_Pince_Dans_Base(); };
    std::vector<Row> const rows{
        {"a fold without its other point", [](ContourDartFixture& c) { PIC_Set_Vecteur(c.dart, 5, nullptr); },
         baseOnly},
        {"punch 7 without fold points",
         [&](ContourDartFixture& c) {
             PIC_Set_Vecteur(c.dart, 4, nullptr);
             PIC_Set_Vecteur(c.dart, 5, nullptr);
             PIC_Set_Vecteur(c.dart, 7, c.pattern.freePoint(1, 1));
         },
         baseOnly},
        {"punch 12 of a dart whose fold lacks that side",
         [&](ContourDartFixture& c) {
             PIC_Set_Vecteur(c.dart, 5, nullptr);
             PIC_Set_Vecteur(c.dart, 12, c.pattern.freePoint(1, 1));
         },
         [](ContourDartFixture& c) { PIC_Calculer_Les_Poincons(c.dart); }},
        {"the notch of a base vector with a fold length and no fold point",
         [](ContourDartFixture& c) {
             PIC_Set_Longueur_Pli(c.dart, 3);
             PIC_Set_Vecteur(c.dart, 4, nullptr);
             PIC_Set_Vecteur(c.dart, 5, nullptr);
             c.contour(5)->Caracteristique = 2;
             c.contour(3)->Caracteristique = 2;
         },
         [](ContourDartFixture& c) { c.dart->Calcule_Orientation_Notchs(); }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The apex is then put at (23, 10), off the right angle, so that a calculation has
        // something to turn. A check that came after the turn would show up as changed places.
        ContourDartFixture c;
        *c.apex = t_Point2D(23, 10);
        // The damage comes before the first list of places, because some rows add a punch to the
        // group and both lists must hold the same vectors.
        row.damage(c);
        std::vector<t_Point2D> avant;
        for (t_Point_KIV* v : c.ring)
            avant.push_back(position(v));
        // The ring holds only the outline, so the group's chain is needed for the apex, fold
        // points and punches.
        for (t_Point_KIV* v : PatternFixture::chain(c.group()))
            avant.push_back(position(v));
        EXPECT_EQ(failure([&] { row.call(c); }), "assert");
        std::vector<t_Point2D> apres;
        for (t_Point_KIV* v : c.ring)
            apres.push_back(position(v));
        for (t_Point_KIV* v : PatternFixture::chain(c.group()))
            apres.push_back(position(v));
        EXPECT_EQ(apres, avant);
        // In the notch row V_Ferme has a notch too, so its direction would be set if the vectors
        // were treated one by one without checking first.
        EXPECT_EQ(c.contour(3)->Direction_Notch_X, 0.0f);
    }
}

// The cap of ContourDartFixture with its second contour vector at (10, -5) closes on
// one vector. Over three sizes whose bases widen symmetrically by 0.5 a side from
// size to size, the fold axis follows V_Ferme and the cap vector takes the crossing
// of each size as its evolution.
TEST(ContourDartSizes, TheCapFormsInEverySize)
{
    ContourDartFixture c;
    ReshapedOutline books(c.pattern, c.outline);
    *c.contour(2) = t_Point2D(10, -5);
    PIC_Set_Longueur_Pli(c.dart, 3);
    // V_Ferme stands at x = 20.5, 20 and 19.5 and V_Autre at 23.5, 24 and 24.5. The width goes 3,
    // 4, 5 while the centre stays at 22, so the apex needs no turn in any size.
    makeIrregular(*c.contour(3), {{0.5, 0}, {0, 0}, {-0.5, 0}}, 2);
    makeIrregular(*c.contour(5), {{-0.5, 0}, {0, 0}, {0.5, 0}}, 2);
    t_Gradation nest = nestOfBreaks({1, 1, 1}, 2);
    // Kept before the calculation because the formed cap puts a new vector in the place of the old
    // one, which must not be read afterwards. The new one takes over the number.
    CDbID const id = c.contour(4)->Get_Num_ID();

    c.dart->Calculer_Pince(c.group(), c.outline, &nest, true);
    books.settle();

    t_Point_KIV* capucin = PIC_Get_Vecteur(c.dart, 13);
    std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(c.outline);
    // One cap vector replaces one, so the ring keeps its ten vectors.
    ASSERT_EQ(anneau.size(), 10u);
    EXPECT_EQ(anneau[3], capucin);
    EXPECT_EQ(capucin->Get_Num_ID(), id);
    // The sizes are calculated on the same vectors, so afterwards these must be back on the base
    // size. There (10, -5) mirrored in x = 20 gives (30, -5), and the line from (20, 0) to it
    // passes x = 22 at -1.
    EXPECT_TRUE(near(position(capucin), {22, -1})) << "back on the base size";
    EXPECT_TRUE(near(position(c.contour(3)), {20, 0}));
    EXPECT_TRUE(near(position(c.foldFerme), {20, 3}));

    struct Size
    {
        short index;
        double ferme;
        double crossing;
    };
    // The folded (10, -5) crosses x = 22 at -5 (22 - x) / (2 (x - 10)) for the axis x.
    for (Size const& s : {Size{1, 20.5, -5 * 1.5 / 10.5}, Size{2, 20, -1}, Size{3, 19.5, -5 * 2.5 / 9.5}}) {
        SCOPED_TRACE(s.index);
        // For size 1 the axis is x = 20.5, so (10, -5) folds to (31, -5). The line from (20.5, 0)
        // falls 5 over 10.5 and has gone 1.5 at the centre, which gives about -0.71.
        EXPECT_TRUE(near(Get_Vecteur_x_y_Index(capucin, &nest, s.index), {22, s.crossing}));
        EXPECT_TRUE(near(Get_Vecteur_x_y_Index(c.contour(3), &nest, s.index), {s.ferme, 0}));
        EXPECT_TRUE(near(Get_Vecteur_x_y_Index(c.foldFerme, &nest, s.index), {s.ferme, 3}));
        EXPECT_TRUE(near(Get_Vecteur_x_y_Index(c.foldAutre, &nest, s.index), {44 - s.ferme, 3}));
        EXPECT_TRUE(near(Get_Vecteur_x_y_Index(c.apex, &nest, s.index), {22, 10}));
    }
    EXPECT_TRUE(near(position(c.dart->V_Copie_Ferme), {20, 0})) << "the reference copies follow";
}

// With a fold of 3 and the straight edge, the cap cannot close; when V_Autre widens
// the dart by 1 a size, the flat cap vector stands on each size's base centre.
TEST(ContourDartSizes, AFlatCapInEverySize)
{
    ContourDartFixture c;
    ReshapedOutline books(c.pattern, c.outline);
    PIC_Set_Longueur_Pli(c.dart, 3);
    // Only V_Autre is graded, to x = 23, 24 and 25, so the centre itself shifts by half a step:
    // 21.5, 22 and 22.5.
    makeIrregular(*c.contour(5), {{-1, 0}, {0, 0}, {1, 0}}, 2);
    t_Gradation nest = nestOfBreaks({1, 1, 1}, 2);

    c.dart->Calculer_Pince(c.group(), c.outline, &nest, true);
    books.settle();

    t_Point_KIV* capucin = PIC_Get_Vecteur(c.dart, 13);
    // A flattened cap keeps its own vector and only moves it, unlike a formed one.
    EXPECT_EQ(capucin, c.contour(4));
    EXPECT_EQ(PatternFixture::ring(c.outline).size(), 10u);
    for (short i = 1; i <= 3; ++i) {
        t_Point2D const ferme = Get_Vecteur_x_y_Index(c.contour(3), &nest, i);
        t_Point2D const autre = Get_Vecteur_x_y_Index(c.contour(5), &nest, i);
        t_Point2D const apex = Get_Vecteur_x_y_Index(c.apex, &nest, i);
        t_Point2D const centre = midpoint(ferme, autre);
        EXPECT_TRUE(near(Get_Vecteur_x_y_Index(capucin, &nest, i), centre)) << i;
        EXPECT_NEAR(centre.x, 21.0 + i * 0.5, 0.0001) << i;
        // The apex has no grading of its own at the start, yet the centre moves away below it, so
        // each size has to make its own turn.
        EXPECT_LT(std::abs(dot(autre - ferme, apex - centre)), 0.0001) << "size " << i << " at right angles";
    }
}

// The cap closes on three vectors for the base size, then fails in size 1, where
// (-1, 1) moves onto the fold axis. That size empties the stretch it had listed;
// nothing may copy gradings onto those vectors afterwards, and the cap is flattened.
TEST(ContourDartFaults, ACapThatStopsAtASizeLeavesNoFreedVectorBehind)
{
    FoldedDart d;
    // Only size 1 is changed: (-1, 1) plus (1, 0) is (0, 1), which lies on the axis x = 0. The
    // base size, with no offset, still closes.
    makeIrregular(*d.ring[3], {{1, 0}, {0, 0}, {0, 0}}, 2);
    t_Gradation nest = nestOfBreaks({1, 1, 1}, 2);

    d.dart->Calculer_Pince(d.pattern.group(), d.outline, &nest, true);
    d.books.settle();

    t_Point_KIV* capucin = PIC_Get_Vecteur(d.dart, 13);
    // The three cap vectors of the base size are gone and one flat vector stands on the base
    // centre, so a failure in one size flattens the cap for the whole nest.
    EXPECT_TRUE(samePositions(d.stretch(), {{4, 0}, {2, 0}, {0, 0}}));
    for (short i = 1; i <= 3; ++i)
        EXPECT_TRUE(near(Get_Vecteur_x_y_Index(capucin, &nest, i), {2, 0})) << i;
}

TEST(ContourDartSizes, TheBaseSizeOnly)
{
    struct Row
    {
        char const* name;
        bool withNest;
        bool avecCapucin;
        bool sizes;
        t_Point2D capVector;
        // Tells whether the dart ends with another cap vector than the one it began with: forming
        // the cap replaces it, flattening or leaving it does not.
        bool replaced;
    };
    std::vector<Row> const rows{
        {"no nest", false, true, false, {22, -1}, true},
        {"a nest without sizes", true, true, false, {22, -1}, true},
        {"no cap asked, no sizes: the cap stays as it stands", false, false, false, {22, 0}, false},
        {"no cap asked with sizes: flattened in every size", true, false, true, {22, 0}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        ContourDartFixture c;
        ReshapedOutline books(c.pattern, c.outline);
        *c.contour(2) = t_Point2D(10, -5);
        PIC_Set_Longueur_Pli(c.dart, 3);
        // The empty nest exists but has no sizes, which has to give the same result as passing
        // none at all.
        t_Gradation nest = row.sizes ? nestOfBreaks({1, 1, 1}, 2) : nestOfBreaks({}, 0);
        // Used only to compare pointers, since the vector may have been destroyed when the cap was
        // formed.
        t_Point_KIV* ancien = c.contour(4);

        c.dart->Calculer_Pince(c.group(), c.outline, row.withNest ? &nest : nullptr, row.avecCapucin);
        books.settle();

        t_Point_KIV* capucin = PIC_Get_Vecteur(c.dart, 13);
        EXPECT_EQ(capucin != ancien, row.replaced);
        EXPECT_TRUE(near(position(capucin), row.capVector));
        EXPECT_EQ(PatternFixture::ring(c.outline)[3], capucin);
        if (row.sizes) {
            for (short i = 1; i <= 3; ++i)
                EXPECT_TRUE(near(Get_Vecteur_x_y_Index(capucin, &nest, i), {22, 0})) << i;
        } else {
            // Without sizes there is nothing to store per size, so no irregular grading may be
            // created on the way.
            EXPECT_EQ(c.apex->Gradation_Irreguliere, nullptr) << "gradings untouched";
            EXPECT_EQ(capucin->Gradation_Irreguliere, nullptr);
        }
    }
}

TEST(ContourDartSizes, PunchesAndTheDartChangeGradingForm)
{
    ContourDartFixture c;
    t_Gradation nest = nestOfBreaks({1, 1, 1}, 2);
    // Given before the conversion, so the dart has one vector that was irregular from the start
    // among others that are converted.
    makeIrregular(*c.foldFerme, {{3, 3}, {0, 0}, {-3, -3}}, 2);
    c.dart->Transformer_Pince_En_Irregulier(&nest);
    for (t_Point_KIV* v : {c.apex, c.foldAutre, c.contour(3), c.contour(5), c.contour(4)})
        EXPECT_NE(v->Gradation_Irreguliere, nullptr);
    EXPECT_TRUE(near(c.foldFerme->Gradation_Irreguliere->Get_Gradation(t_0_Based(0)), {3, 3}))
        << "an irregular grading already there is kept";
    c.dart->Transformer_Pince_En_Regulier(&nest);
    for (t_Point_KIV* v : {c.apex, c.foldAutre, c.contour(3), c.contour(5), c.contour(4)})
        EXPECT_EQ(v->Gradation_Irreguliere, nullptr) << "converted gradings return";
    // The way back touches only what the conversion made: the grading this vector had beforehand
    // stays irregular.
    EXPECT_NE(c.foldFerme->Gradation_Irreguliere, nullptr);

    // A punch moved in size 2 keeps the move as that size's evolution.
    c.dart->Mettre_Poincons_En_Irregulier(&nest);
    ASSERT_NE(c.punch6->Gradation_Irreguliere, nullptr);
    // Brings the punches to their places in size 3, so the move below is made on that size.
    // Recalculer_Evolutions_Poincons with the same index then stores the difference and puts the
    // punch back on its base place, (22, 8).
    c.dart->Intervertir_Evolution_Medium_Des_Poincons(3);
    *c.punch6 += t_Point2D(1, 2);
    c.dart->Recalculer_Evolutions_Poincons(3);
    EXPECT_TRUE(near(position(c.punch6), {22, 8}));
    EXPECT_TRUE(near(Get_Vecteur_x_y_Index(c.punch6, &nest, 3), {23, 10}));
    c.dart->Transformer_Gradation_Poincons_En_Regulier(&nest);
    // The return to regular gradings must not lose the move: size 3 is still (1, 2) away from the
    // base place.
    EXPECT_TRUE(near(Get_Vecteur_x_y_Index(c.punch6, &nest, 3), {23, 10}));
    EXPECT_EQ(failure([&] { c.dart->Mettre_Poincons_En_Irregulier(nullptr); }), "assert");
    EXPECT_EQ(failure([&] { c.dart->Transformer_Pince_En_Irregulier(nullptr); }), "assert");
}

// A dart whose cap vector lies in a seam: its apex, leg vectors, link controls and
// punches go OFF and its links take type 11, but for a leg vector on which a seam
// corner stands; its base vectors go back to their reference copies.
TEST(ContourDartSeams, InASeamTheDartGoesOffAndHoldsItsBase)
{
    ExternalStateDart d;
    d.intoSeam();
    Courbe_Objet* courbe = d.curveOn(d.pliAutreApex, {11, 4});
    t_Couture_Std entrante;
    // The seam ends on V_Ferme, and this is what makes the corner stand there.
    entrante.Vecteur_Frontiere_1 = d.ring[2];
    entrante.Vecteur_Frontiere_2 = d.ferme;
    t_Coin_Couture coin;
    coin.Couture_Entrante = &entrante;
    d.outline->Premier_Coin = &coin;

    PIC_Gab_Calculer_Toutes_Les_Pinces_Contour(d.group(), d.outline, nullptr, true);
    ASSERT_NE(d.pince->V_Copie_Ferme, nullptr);
    // The dart had no call before this one, so the copies hold the base as it stood, and the later
    // drag is measured against them.
    EXPECT_TRUE(near(position(d.pince->V_Copie_Ferme), {8, 10}));
    for (t_Point_KIV* v : {d.apex, d.pliFerme, d.pliAutre, d.autre, d.poincon6, d.poincon11, courbe->Vecteur_Ctl})
        EXPECT_TRUE(Vecteur_Est_Type_OFF(v)) << v->x << ", " << v->y;
    EXPECT_FALSE(Vecteur_Est_Type_OFF(d.ferme)) << "a seam corner stands on it";
    for (Lien_Objet* lien : {d.apexFerme, d.pliFermeFerme, d.pliAutreApex, d.autrePliAutre})
        EXPECT_EQ(L_Get_Type(lien), 11);
    // A link that does not belong to the dart keeps its type.
    EXPECT_EQ(L_Get_Type(d.line), 0);

    *d.ferme = t_Point2D(7, 11);
    *d.autre = t_Point2D(13, 11);
    PIC_Gab_Calculer_Toutes_Les_Pinces_Contour(d.group(), d.outline, nullptr, true);
    // The drag of both base vectors is undone, since in a seam the copies hold the base; outside
    // one it would be accepted and the copies would follow.
    EXPECT_TRUE(near(position(d.ferme), {8, 10}));
    EXPECT_TRUE(near(position(d.autre), {12, 10}));

    // Out of the seam everything is ON again.
    d.pince->Capucin->V_Capucin = d.capucin;
    // This call adjusts only states and types, so the dart comes back ON without being calculated
    // again.
    PIC_Gab_Cou_Ajuster_Type_Liens_Et_Vecteurs(d.group(), d.outline);
    for (t_Point_KIV* v : {d.apex, d.pliFerme, d.pliAutre, d.autre, d.ferme, d.poincon6, courbe->Vecteur_Ctl})
        EXPECT_FALSE(Vecteur_Est_Type_OFF(v));
    EXPECT_EQ(L_Get_Type(d.apexFerme), 10);
    // The corner and the seam are locals and are destroyed before the dart, so the outline must
    // not keep a pointer to them.
    d.outline->Premier_Coin = nullptr;
}

// A dart link from V_Ferme back to the apex makes the legs a ring: the chain is
// walked whole first, so the error leaves every state and type as it was.
TEST(ContourDartFaults, ALinkRingChangesNoState)
{
    ExternalStateDart d;
    d.link(d.ferme, d.apex);
    short const type = d.apex->Type_Vecteur;
    // Type 11 is what the links would take in a seam; the error must come before the first of them
    // is changed from 10.
    EXPECT_EQ(failure([&] { d.pince->Cou_Ajuster_Type_Liens_Et_Vecteurs(d.group(), 11); }), "Unexpected error.");
    EXPECT_EQ(d.apex->Type_Vecteur, type);
    EXPECT_FALSE(Vecteur_Est_Type_OFF(d.pliFerme));
    EXPECT_EQ(L_Get_Type(d.apexFerme), 10);
}

TEST(ContourDartLinks, LinksAndSeamsFollowTheBaseVectors)
{
    ExternalStateDart d;
    // A link left on a twin of V_Ferme comes back onto V_Ferme.
    t_Point_KIV* jumeau = d.freePoint(8, 10);
    Lien_Objet* lien = d.link(jumeau, d.poincon11, 0);
    d.pince->Rattacher_Liens_Sur_Pince(d.group());
    EXPECT_EQ(L_Get_V1(lien), d.ferme);
    // The twin no link uses any more left the group and was destroyed.
    std::vector<t_Point_KIV*> const chaine = PatternFixture::chain(d.group());
    // The fixture may only be told that the vector is released once it has left the group, so the
    // test stops here otherwise. Only the pointer is compared.
    ASSERT_EQ(std::find(chaine.begin(), chaine.end(), jumeau), chaine.end());
    d.pattern.released(jumeau);

    // The seams that meet at a base vector's corner take it as internal vector.
    t_Point_KIV* interne = d.internalPoint(9, 9);
    t_Couture_Std entrante;
    entrante.Segment_Interne = Nouveau_Lien();
    // The second end of the internal segment, at (9, 9), belongs to the end of the seam that lies
    // on V_Autre.
    L_Set_V1_V2(entrante.Segment_Interne, d.internalPoint(1, 1), interne);
    entrante.Vecteur_Frontiere_1 = d.ring[2];
    entrante.Vecteur_Frontiere_2 = d.autre;
    t_Coin_Couture coin;
    coin.Couture_Entrante = &entrante;
    d.outline->Premiere_Couture = &entrante;
    d.outline->Premier_Coin = &coin;
    PIC_Ajuster_Segments_Internes_Coutures(d.pince);
    // The seam and corner are locals, so the outline lets go of both, and the segment of its two
    // points, before any of them is destroyed.
    d.outline->Premier_Coin = nullptr;
    d.outline->Premiere_Couture = nullptr;
    L_Set_V1_V2(entrante.Segment_Interne, nullptr, nullptr);
    // The internal vector itself is moved onto V_Autre; it is not exchanged for it.
    EXPECT_TRUE(near(position(interne), {12, 10}));
}

TEST(ContourDartFaults, NullArguments)
{
    ContourDartFixture c;
    Groupe_Objet* g = c.group();
    Gabarit_Objet* o = c.outline;
    t_Gradation nest;
    // Each call is wrapped so that it runs only inside the check below, and one that fails does
    // not keep the others from running.
    std::vector<std::function<void()>> const calls{
        [&] { PIC_Gab_Calculer_Toutes_Les_Pinces_Contour(nullptr, o, &nest, true); },
        [&] { PIC_Gab_Calculer_Toutes_Les_Pinces_Contour(g, nullptr, &nest, true); },
        [&] { c.dart->Calculer_Pince(nullptr, o, &nest, true); },
        [&] { c.dart->Calculer_Pince(g, nullptr, &nest, true); },
        [&] { c.dart->Cou_Ajuster_Type_Liens_Et_Vecteurs(nullptr, 10); },
        [&] { PIC_Gab_Cou_Ajuster_Type_Liens_Et_Vecteurs(nullptr, o); },
        [&] { PIC_Calculer_Les_Poincons(nullptr); },
        [&] { PIC_Get_Largeur(nullptr); },
        [&] { PIC_Get_Longueur(nullptr); },
        [&] { PIC_Get_V_Centre(c.dart, nullptr); },
        [&] { PIC_Ajuster_Segments_Internes_Coutures(nullptr); },
        [&] { c.dart->Rattacher_Liens_Sur_Pince(nullptr); },
        [&] { c.dart->Transformer_Pince_En_Regulier(nullptr); },
        [&] { PIC_Construire_Poincons_Ancienne_Version(g, nullptr, true); },
        // With an outline and the cap asked for, the cap needs the group.
        [&] { c.dart->Calculer_Pince_Une_Grandeur(nullptr, o, false, true, nullptr, nullptr); },
    };
    // The copies are taken first and the apex moved afterwards, so a turn is due. Any call that
    // began to calculate before it looked at its arguments would move the base, which the last two
    // checks would show.
    PIC_Ajuster_Des_Vecteurs_Copie_Nuls(c.dart);
    *c.apex = t_Point2D(23, 10);
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(failure(calls[i]), "assert") << i;
    EXPECT_EQ(position(c.apex), t_Point2D(23, 10));
    EXPECT_EQ(position(c.contour(3)), t_Point2D(20, 0));
}
