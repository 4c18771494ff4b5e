// Contour editing of an outline: which of two superposed vectors may survive a
// merge, the sweep over an outline, fitting curves onto a stretch of contour, the
// orientation of a notch at a cap, the internal vectors of contour darts, selecting
// an outline with its parts, and its recalculation.

#include "Laybook/pattern/outlines/Gabarit_Edition.h"

#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/PatternStructures.h"
#include "tests/Laybook/pattern/darts/ContourDartFixture.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/darts/DartQueriesFixture.h"
#include "tests/Laybook/pattern/darts/PlanePoints.h"
#include "tests/Laybook/pattern/darts/ReshapedOutline.h"
#include "tests/Laybook/pattern/pleats/PleatFixture.h"
#include "tests/Laybook/pattern/seams/SewnOutlineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace LaybookTest;
using Points = std::vector<t_Point_KIV*>;

namespace {

// An outline of six contour vectors whose first two lie 0.005 apart, a triangle and
// a square each with two vectors 0.005 apart, and three free points of the group,
// the first two 0.005 apart.
struct MergeScene
{
    // The members are filled in declaration order: s comes first because every outline and free
    // point is made through it, and c reads the ring of o, so it has to follow o. Moving a member
    // up would use one that is not built yet.
    MergeScene()
        : o(s.pattern().outline({{0, 0}, {0.005, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 10}})),
          tri(s.pattern().outline({{0, 100}, {0.005, 100}, {10, 110}})),
          quad(s.pattern().outline({{0, 200}, {0.005, 200}, {10, 200}, {10, 210}})),
          c(PatternFixture::ring(o)),
          f{s.pattern().freePoint(50, 50), s.pattern().freePoint(50.005, 50), s.pattern().freePoint(80, 80)}
    {
    }

    StructureFixture s;
    Gabarit_Objet* o;
    Gabarit_Objet* tri;
    Gabarit_Objet* quad;
    // The six contour vectors of o in ring order as they stood at construction. A curve added
    // later by a row's setup does not change this list, so c[2] stays the vector at (20, 0).
    Points c;
    Points f;
};

// Packs the two stored notch components into one point, so that two orientations can be compared
// with near() in a single step.
t_Point2D direction(t_Point_KIV const* v)
{
    return {v->Direction_Notch_X, v->Direction_Notch_Y};
}

} // namespace

// The nine steps of the decision, one row each: what refuses, what holds a vector,
// and which vector survives when neither or one is held.
TEST(MergeDecision, WhoSurvives)
{
    // None stands for a refused merge, for which the test expects both a false answer and a null
    // survivor.
    enum Who { A, B, None };
    struct Row
    {
        char const* name;
        // Runs on a fresh scene before the pair is looked up, so the functions below can return
        // vectors that the setup itself created, such as the inner vector of a new curve.
        std::function<void(MergeScene&)> setup;
        // The pair and their outlines (null for free vectors).
        std::function<t_Point_KIV*(MergeScene&)> a;
        std::function<t_Point_KIV*(MergeScene&)> b;
        // Each vector is passed with its own outline, so a pair may mix one contour vector and one
        // free vector.
        std::function<Gabarit_Objet*(MergeScene&)> ga;
        std::function<Gabarit_Objet*(MergeScene&)> gb;
        // The close pairs lie 0.005 apart: 0.01 lets them through, 0.001 refuses them, and 100
        // takes distance out of the question so that another rule has to decide.
        double tolerance;
        Who survivor;
    };
    auto nothing = [](MergeScene&) {};
    auto c0 = [](MergeScene& m) { return m.c[0]; };
    auto c1 = [](MergeScene& m) { return m.c[1]; };
    auto f0 = [](MergeScene& m) { return m.f[0]; };
    auto f1 = [](MergeScene& m) { return m.f[1]; };
    auto onO = [](MergeScene& m) { return m.o; };
    auto free = [](MergeScene&) -> Gabarit_Objet* { return nullptr; };
    // Every ordered comparison with NaN is false, so a check that merely refuses "distance greater
    // than tolerance" would let such a pair through. Two rows, one for a coordinate and one for
    // the tolerance, require a refusal.
    double const nan = std::numeric_limits<double>::quiet_NaN();

    // Most rows change one condition against the first, in which nothing holds either vector and
    // the first one survives. A survivor B therefore shows that the condition favours the second
    // vector, and None that the condition forbids the merge.
    std::vector<Row> const rows{
        {"close, nothing holds either", nothing, c0, c1, onO, onO, 0.01, A},
        {"farther than the tolerance", nothing, c0, c1, onO, onO, 0.001, None},
        {"a position that is not a number", [&](MergeScene& m) { m.c[1]->x = nan; }, c0, c1, onO, onO, 0.01, None},
        {"a tolerance that is not a number", nothing, c0, c1, onO, onO, nan, None},
        {"an inner vector of a curve",
         [](MergeScene& m) {
             // The curve runs from c[2] to c[3], and the pair is its first inner vector with its
             // starting end. With a tolerance of 100 the refusal can only come from the vector
             // being inside a curve.
             m.s.pattern().curve(m.o, m.c[2], {25, 10}, m.c[3]);
         },
         [](MergeScene& m) { return m.o->Premiere_Courbe->Vecteurs[1]; }, [](MergeScene& m) { return m.c[2]; }, onO,
         onO, 100, None},
        {"three vectors outside curves", nothing, [](MergeScene& m) { return PatternFixture::ring(m.tri)[0]; },
         [](MergeScene& m) { return PatternFixture::ring(m.tri)[1]; }, [](MergeScene& m) { return m.tri; },
         [](MergeScene& m) { return m.tri; }, 0.01, None},
        {"four vectors outside curves", nothing, [](MergeScene& m) { return PatternFixture::ring(m.quad)[0]; },
         [](MergeScene& m) { return PatternFixture::ring(m.quad)[1]; }, [](MergeScene& m) { return m.quad; },
         [](MergeScene& m) { return m.quad; }, 0.01, A},
        {"two free vectors, the group holding three", nothing, f0, f1, free, free, 0.01, A},
        {"two free vectors, the group holding only those",
         [](MergeScene& m) { G_Retirer_Un_Vecteur_Groupe(m.s.group(), m.f[2]); }, f0, f1, free, free, 0.01, None},
        {"the first a seam's boundary", [](MergeScene& m) { m.s.seam(m.o, false)->Vecteur_Frontiere_1 = m.c[0]; }, c0,
         c1, onO, onO, 0.01, A},
        {"the second a seam's boundary", [](MergeScene& m) { m.s.seam(m.o, false)->Vecteur_Frontiere_2 = m.c[1]; }, c0,
         c1, onO, onO, 0.01, B},
        {"both seam boundaries",
         [](MergeScene& m) {
             // The boundaries are set in reverse order, the first field taking the second vector.
             // Each vector is held whichever of the two fields names it, and two held vectors
             // cannot merge.
             t_Couture* couture = m.s.seam(m.o, false);
             couture->Vecteur_Frontiere_1 = m.c[1];
             couture->Vecteur_Frontiere_2 = m.c[0];
         },
         c0, c1, onO, onO, 0.01, None},
        {"the second in a shirring", [](MergeScene& m) { SHR_Set_Vecteur(m.s.shirring(m.o), 1, 1, m.c[1]); }, c0, c1,
         onO, onO, 0.01, B},
        {"the second in a pleat", [](MergeScene& m) { PLI_Set_Vecteur(m.s.pleat(m.o), 1, 1, m.c[1]); }, c0, c1, onO,
         onO, 0.01, B},
        {"a contour dart and a pleat",
         [](MergeScene& m) {
             // The holders are of different kinds here, a dart for the first vector and a pleat
             // for the second. Holds add up across kinds of structure, so neither vector can be
             // given up.
             PIC_Set_Vecteur(m.s.contourDart(m.o), 2, m.c[0]);
             PLI_Set_Vecteur(m.s.pleat(m.o), 1, 1, m.c[1]);
         },
         c0, c1, onO, onO, 0.01, None},
        {"the second free one in an internal dart",
         [](MergeScene& m) { PII_Set_Vecteur(m.s.internalDart(), 1, 1, m.f[1]); }, f0, f1, free, free, 0.01, B},
        {"a contour vector and a free one", nothing, c0, [](MergeScene& m) { return m.f[0]; }, onO, free, 100, A},
        {"a free one and a contour vector", nothing, f0, c0, free, onO, 100, B},
        {"the second free one ends one link", [](MergeScene& m) { m.s.link(m.f[1], m.f[2]); }, f0, f1, free, free, 0.01,
         B},
        {"both free ones end one link each",
         [](MergeScene& m) {
             // Both links share f[2] as their other end, so f[0] and f[1] each end exactly one
             // link. That holds both of them and the merge is refused.
             m.s.link(m.f[0], m.f[2]);
             m.s.link(m.f[1], m.f[2]);
         },
         f0, f1, free, free, 0.01, None},
        {"the link between the two counts for each", [](MergeScene& m) { m.s.link(m.f[0], m.f[1]); }, f0, f1, free,
         free, 0.01, None},
        {"the second free one ends two links",
         [](MergeScene& m) {
             // One link end holds a free vector, but two do not: f[1] ends a link to f[2] and
             // another to c[3], so the choice falls back to the first vector of the pair.
             m.s.link(m.f[1], m.f[2]);
             m.s.link(m.f[1], m.c[3]);
         },
         f0, f1, free, free, 0.01, A},
        {"a link from the vector to itself has two ends", [](MergeScene& m) { m.s.link(m.f[1], m.f[1]); }, f0, f1, free,
         free, 0.01, A},
        {"the second ends a curve",
         [](MergeScene& m) {
             // The curve starts at the second vector of the pair, which makes that one the
             // survivor although it comes second.
             m.s.pattern().curve(m.o, m.c[1], {10, -5}, m.c[2]);
         },
         c0, c1, onO, onO, 0.01, B},
        {"both end a curve",
         [](MergeScene& m) {
             // The two curves meet the pair from either side, one starting at c[1] and the other
             // finishing at c[0]. Ending a curve is a preference rather than a hold: when both
             // vectors do it the merge stays possible and the first survives, whereas two seam
             // boundaries refuse it.
             m.s.pattern().curve(m.o, m.c[1], {10, -5}, m.c[2]);
             m.s.pattern().curve(m.o, m.c[5], {-5, 5}, m.c[0]);
         },
         c0, c1, onO, onO, 0.01, A},
        {"types 2 then 1", [](MergeScene& m) { m.c[0]->Type_Vecteur = 2; }, c0, c1, onO, onO, 0.01, B},
        {"types 1 then 2", [](MergeScene& m) { m.c[1]->Type_Vecteur = 2; }, c0, c1, onO, onO, 0.01, A},
        {"types 2 and 2", [](MergeScene& m) { m.c[0]->Type_Vecteur = m.c[1]->Type_Vecteur = 2; }, c0, c1, onO, onO,
         0.01, A},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own scene, because the setups add seams, links and curves that would
        // otherwise hold vectors in the rows that follow.
        MergeScene m;
        row.setup(m);
        t_Point_KIV* const a = row.a(m);
        t_Point_KIV* const b = row.b(m);
        // The survivor starts out as the first vector, not as null, so a refusal passes only if
        // the function really writes null into it.
        t_Point_KIV* garde = a;
        bool const possible
            = Possibilite_Fusion_Vecteurs(a, b, row.tolerance, m.s.group(), row.ga(m), row.gb(m), &garde);
        EXPECT_EQ(possible, row.survivor != None);
        EXPECT_EQ(garde, row.survivor == A ? a : row.survivor == B ? b : nullptr);
    }

    // The remaining checks are preconditions: two distinct vectors, neither of them null, and a
    // group. A breach is reported as an assertion, not as a false answer.
    MergeScene m;
    t_Point_KIV* garde = nullptr;
    EXPECT_EQ(failure([&] { Possibilite_Fusion_Vecteurs(m.c[0], m.c[0], 1, m.s.group(), m.o, m.o, &garde); }),
              "assert");
    // The group is required even for two contour vectors, whose outlines are both given.
    EXPECT_EQ(failure([&] { Possibilite_Fusion_Vecteurs(m.c[0], m.c[1], 1, nullptr, m.o, m.o, &garde); }), "assert");
    EXPECT_EQ(failure([&] { Possibilite_Fusion_Vecteurs(nullptr, m.c[1], 1, m.s.group(), m.o, m.o, &garde); }),
              "assert");
}

// Where nothing may merge the sweep makes one turn and answers false; an empty
// contour answers at once; a ring with a missing link stops there instead of
// following it.
TEST(MergeSweep, NothingToMergeEmptyAndBrokenContours)
{
    // The closest pair of o is 0.005 apart, so a tolerance of 0.001 leaves the sweep nothing to
    // merge. The same scene serves the whole test, which works as long as no call before the last
    // changes a ring.
    MergeScene m;
    Points const avant = PatternFixture::ring(m.o);
    EXPECT_FALSE(Fusionner_Vecteurs_Superposes_Gabarit(m.s.group(), m.o, 0.001));
    // Compares the pointers in order, so a vector replaced by another at the same place would be
    // noticed as well.
    EXPECT_EQ(PatternFixture::ring(m.o), avant);
    EXPECT_FALSE(Fusionner_Vecteurs_Superposes_Gabarit(m.s.group(), m.tri, 1.0)) << "three vectors stay three";

    // An outline without vectors has no first vector to start from, and the sweep has to answer
    // before it follows a link.
    Gabarit_Objet* vide = m.s.pattern().outline({});
    EXPECT_FALSE(Fusionner_Vecteurs_Superposes_Gabarit(m.s.group(), vide, 1.0));
    // The single vector and its successor are one and the same. The merge decision asserts on such
    // a pair, so the sweep has to finish without submitting it.
    Gabarit_Objet* seul = m.s.pattern().outline({{5, 5}});
    EXPECT_FALSE(Fusionner_Vecteurs_Superposes_Gabarit(m.s.group(), seul, 1.0)) << "a vector is its own successor";

    // Cuts the ring between its fourth and fifth vectors. With 0.001 no merge happens earlier, so
    // the sweep walks up to the gap and has to report it there.
    m.c[3]->Vecteur_Suivant = nullptr;
    EXPECT_EQ(failure([&] { Fusionner_Vecteurs_Superposes_Gabarit(m.s.group(), m.o, 0.001); }), "Unexpected error.");
    // The link is put back before the argument checks, so that they meet an intact ring and can
    // fail only because of the null argument.
    m.c[3]->Vecteur_Suivant = m.c[4];
    EXPECT_EQ(failure([&] { Fusionner_Vecteurs_Superposes_Gabarit(nullptr, m.o, 0.001); }), "assert");
    EXPECT_EQ(failure([&] { Fusionner_Vecteurs_Superposes_Gabarit(m.s.group(), nullptr, 0.001); }), "assert");
}

// Where a pair may merge the sweep merges it and answers true: the survivor stays on
// the ring, the other leaves it and is destroyed.
TEST(MergeSweep, TheSurvivorStaysOnTheRing)
{
    enum Who { First, Second, None };
    struct Row
    {
        char const* name;
        std::function<void(MergeScene&)> setup;
        // Chooses the outline to sweep: quad, which goes from four vectors to three, or o, which
        // goes from six to five when it has no curve.
        bool quad;
        Who survivor;
    };
    auto nothing = [](MergeScene&) {};
    std::vector<Row> const rows{
        {"nothing holds either", nothing, false, First},
        {"four vectors outside curves", nothing, true, First},
        {"the first a seam's boundary", [](MergeScene& m) { m.s.seam(m.o, false)->Vecteur_Frontiere_1 = m.c[0]; },
         false, First},
        {"the second a seam's boundary", [](MergeScene& m) { m.s.seam(m.o, false)->Vecteur_Frontiere_2 = m.c[1]; },
         false, Second},
        {"both seam boundaries",
         [](MergeScene& m) {
             // The same two holds that make the decision refuse the pair. The sweep has to leave
             // it in place and come to an end, although the vectors stay within the tolerance.
             t_Couture* couture = m.s.seam(m.o, false);
             couture->Vecteur_Frontiere_1 = m.c[1];
             couture->Vecteur_Frontiere_2 = m.c[0];
         },
         false, None},
        {"the second ends a curve",
         [](MergeScene& m) {
             m.s.pattern().curve(m.o, m.c[1], {10, -5}, m.c[2]);
         },
         false, Second},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MergeScene m;
        row.setup(m);
        Gabarit_Objet* const o = row.quad ? m.quad : m.o;
        // Taken after the setup, so that whatever a curve adds to the ring is counted both before
        // and after the sweep.
        Points const avant = PatternFixture::ring(o);
        // The ring is listed from the outline's first vector, so the close pair is always its
        // first two entries. When the second one survives, the vector that leaves is the very one
        // the outline started from.
        t_Point_KIV* const premier = avant[0];
        t_Point_KIV* const second = avant[1];

        EXPECT_EQ(Fusionner_Vecteurs_Superposes_Gabarit(m.s.group(), o, 0.01), row.survivor != None);
        Points const apres = PatternFixture::ring(o);
        // Searches by address and never reads through the pointer, which matters because the
        // vector that left has already been destroyed when it is looked for.
        auto sur = [&apres](t_Point_KIV* v) { return std::find(apres.begin(), apres.end(), v) != apres.end(); };
        // Checked for every row, before the refused case leaves the loop, since neighbours have to
        // stay linked both ways whether or not a vector was removed.
        EXPECT_TRUE(PatternFixture::ringIsConsistent(o));
        if (row.survivor == None) {
            EXPECT_EQ(apres, avant);
            continue;
        }
        t_Point_KIV* const garde = row.survivor == First ? premier : second;
        t_Point_KIV* const part = row.survivor == First ? second : premier;
        // Exactly one vector goes. In each outline a single pair is within 0.01, so a second loss
        // would mean that the sweep merged vectors that lie farther apart.
        EXPECT_EQ(apres.size(), avant.size() - 1);
        EXPECT_TRUE(sur(garde));
        EXPECT_FALSE(sur(part));
        // The merge destroyed it: the fixture must not.
        m.s.pattern().released(part);
    }
}

// A stretch of four vectors always gives one curve around the fitted control
// point; a longer one that does not fit is halved at its middle vector, which turns
// into a curve end, until every half fits.
TEST(CurveBuilder, OneCurveOrHalves)
{
    struct Row
    {
        char const* name;
        std::vector<t_Point2D> stretch;
        double tolerance;
        // Positions within the stretch at which a curve is expected to begin or end. Neighbouring
        // entries bound one curve, so {0, 3, 6} means two curves that share vector 3.
        std::vector<int> ends;
    };
    // The second row pairs a shape far from any curve with a tolerance of 0, and still expects one
    // curve, since four vectors are not divided. The zigzag of seven is halved at index 3, and
    // both halves, 0 to 3 and 3 to 6, then hold four vectors, which ends the halving.
    std::vector<Row> const rows{
        {"four vectors that fit", {{0, 0}, {3, 4}, {7, 4}, {10, 0}}, 0.5, {0, 3}},
        {"four vectors far from any curve", {{0, 0}, {3, 9}, {7, -9}, {10, 0}}, 0.0, {0, 3}},
        {"seven vectors in a zigzag", {{0, 0}, {1, 5}, {2, -5}, {3, 5}, {4, -5}, {5, 5}, {6, 0}}, 0.01, {0, 3, 6}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        PatternFixture groupe;
        std::vector<t_Point2D> contour = row.stretch;
        double const xMax = row.stretch.back().x;
        // Two more vectors at y = -20 close the ring below the stretch. They lie outside the part
        // handed to the builder and must come through unchanged.
        contour.push_back({xMax, -20});
        contour.push_back({0, -20});
        SeamTest::SewnOutline o(std::initializer_list<t_Point2D>{});
        // The ring is built by hand: the fixture's constructor takes a fixed list.
        Points anneau;
        for (t_Point2D const& p : contour) {
            t_Point_KIV* v = Nouveau_Vecteur_Objet();
            *v = p;
            // Starts every vector at type 1, so that the type 2 found later on the split vector
            // can be put down to the builder.
            v->Type_Vecteur = 1;
            // With a null last argument the vectors end up in the ring in the order in which they
            // are added, which the expected ring further down relies on.
            G_Ajouter_Un_Vecteur_Contour(o.gabarit, v, nullptr);
            anneau.push_back(v);
        }
        t_Point_KIV* const premier = anneau.front();
        // The end of the stretch, not of the ring: for four stretch vectors this is index 3 of the
        // six in anneau.
        t_Point_KIV* const dernier = anneau[row.stretch.size() - 1];

        // The control point the fit gives for a stretch of four.
        t_Point2D attendu;
        // Only a stretch of four becomes one curve as a whole, so only then can a single fit over
        // it predict the control point. This has to run before the builder, which takes the inner
        // vectors off the ring.
        if (row.stretch.size() == 4) {
            t_NIntListe<t_Point_KIV*> liste;
            for (std::size_t i = 0; i < 4; ++i)
                liste.Ajouter_Fin(anneau[i]);
            t_Point_KIV controle;
            t_Point_KIV* x1 = nullptr;
            t_Point_KIV* x2 = nullptr;
            double erreur = 0;
            // The fit gets the stretch from first to last, its forward length along the contour
            // and the tolerance that the builder will be given, so that both work from the same
            // data.
            Fit_Courbe(liste, Lg_Contour_Pur(premier, dernier, true), row.tolerance, 20, &x1, &controle, &x2, &erreur,
                       e_Fit_Max_Deux_Sens);
            attendu = controle;
        }

        // The old inner vectors of a stretch are gone from the ring afterwards. From here on the
        // test uses anneau just for curve ends and for the two vectors below the stretch.
        Construire_Courbes_Sur_Gabarit(groupe.group(), o.gabarit, premier, dernier, 7, 8, row.tolerance);

        std::vector<Courbe_Objet*> const courbes = Courbes_En_Ordre(o.gabarit);
        // An ASSERT, because the loop below indexes the curves by this count and would run outside
        // the list if one were missing.
        ASSERT_EQ(courbes.size(), row.ends.size() - 1);
        Points attenduAnneau;
        for (std::size_t k = 0; k + 1 < row.ends.size(); ++k) {
            t_Point_KIV* debut = anneau[std::size_t(row.ends[k])];
            t_Point_KIV* fin = anneau[std::size_t(row.ends[k + 1])];
            // New curves go to the head of the list: the last built comes first.
            Courbe_Objet* courbe = courbes[courbes.size() - 1 - k];
            // The ends are compared by address: a curve takes over the existing contour vectors as
            // its slots 0 and 9 instead of making copies at the same places.
            EXPECT_EQ(courbe->Vecteurs[0], debut);
            EXPECT_EQ(courbe->Vecteurs[9], fin);
            attenduAnneau.push_back(debut);
            // Adds the eight inner vectors, slots 1 to 8, after the starting end. The finishing
            // end is left out, since it is the start of the next curve or is added after the loop.
            // Two curves thus give 2 x 9 + 1 = 19 vectors, and 21 with the two below.
            attenduAnneau.insert(attenduAnneau.end(), courbe->Vecteurs + 1, courbe->Vecteurs + 9);
        }
        attenduAnneau.push_back(dernier);
        attenduAnneau.push_back(anneau[anneau.size() - 2]);
        attenduAnneau.push_back(anneau.back());
        EXPECT_EQ(o.ring(), attenduAnneau);
        if (row.stretch.size() == 4)
            EXPECT_TRUE(near(position(courbes[0]->Vecteur_Ctl), attendu));
        else
            EXPECT_EQ(anneau[3]->Type_Vecteur, 2) << "the split vector is a curve end";
    }
}

// A last vector off the contour would be looked for forever: after one turn the
// builder stops, with the contour untouched and its control vector freed.
TEST(CurveBuilder, LastVectorOffTheContour)
{
    PatternFixture groupe;
    SeamTest::SewnOutline o({{0, 0}, {3, 4}, {7, 4}, {10, 0}, {10, -20}, {0, -20}});
    Points const avant = o.ring();
    // Belongs to the outline's scene but not to its ring, so a walk along the contour never
    // reaches it.
    t_Point_KIV* ailleurs = o.loose(50, 50);
    EXPECT_EQ(failure([&] { Construire_Courbes_Sur_Gabarit(groupe.group(), o.gabarit, o.at(0), ailleurs, 0, 0, 1); }),
              "Unexpected error.");
    // The first vector has to be on the ring too: a stretch that starts elsewhere fails in the
    // same way as one that ends elsewhere.
    EXPECT_EQ(failure([&] { Construire_Courbes_Sur_Gabarit(groupe.group(), o.gabarit, ailleurs, o.at(3), 0, 0, 1); }),
              "Unexpected error.");
    // Checked after both failures, so neither of them may have removed a vector or left a
    // half-built curve behind.
    EXPECT_EQ(o.ring(), avant);
    EXPECT_EQ(o.gabarit->Premiere_Courbe, nullptr);
    EXPECT_EQ(failure([&] { Construire_Courbes_Sur_Gabarit(nullptr, o.gabarit, o.at(0), o.at(3), 0, 0, 1); }),
              "assert");
    EXPECT_EQ(failure([&] { Construire_Courbes_Sur_Gabarit(groupe.group(), o.gabarit, o.at(0), nullptr, 0, 0, 1); }),
              "assert");
}

// A notch at a base point of a dart's cap follows the dart, one of a pleat's cap the
// pleat, any other the outline; a dart in a seam is passed over; a vector that is no
// oriented notch is left alone.
TEST(NotchOrientation, DartThenPleatThenTheOutline)
{
    ExternalStateDart d;
    t_Point_KIV* v = d.ferme;
    v->Caracteristique = 2;
    // The dart's own rule is called directly to obtain the expected direction. The test thus
    // relies on no fixed numbers, just on the dispatcher choosing the same rule.
    d.pince->Calcule_Orientation_Cran_Du_Capucin(v);
    t_Point2D const parLaPince = direction(v);
    // Clearing the direction before each call keeps an earlier result from passing for a new one.
    Set_Vecteur_Direction_Notch(v, 0, 0);
    Donne_Orientation_Cran(d.outline, v);
    t_Point2D const parLeGabarit = direction(v);
    // If both rules gave the same direction here, the checks below would hold whichever one was
    // applied.
    ASSERT_FALSE(near(parLaPince, parLeGabarit)) << "the fixture must tell the rules apart";

    Set_Vecteur_Direction_Notch(v, 0, 0);
    d.outline->Calculer_Orientation_Du_Cran(v);
    EXPECT_TRUE(near(direction(v), parLaPince));

    v->Caracteristique = 1;
    // The direction (9, 9) serves as a marker: with characteristic 1 the vector is not an oriented
    // notch, and the call has to leave the marker in place.
    Set_Vecteur_Direction_Notch(v, 9, 9);
    d.outline->Calculer_Orientation_Du_Cran(v);
    EXPECT_TRUE(near(direction(v), {9, 9}));

    // Characteristic 10 is oriented like 2, so the outline's direction measured earlier with 2 is
    // also the one expected here.
    v->Caracteristique = 10;
    d.intoSeam();
    d.outline->Calculer_Orientation_Du_Cran(v);
    EXPECT_TRUE(near(direction(v), parLeGabarit)) << "a dart in a seam is passed over";
    EXPECT_EQ(failure([&] { d.outline->Calculer_Orientation_Du_Cran(nullptr); }), "assert");

    PleatOutline p(true, false);
    t_Point_KIV* centre = p.v(3);
    // Lends a vector of the pleat scene to the cap of the pleat's first side, which is what makes
    // the pleat's rule apply to it.
    p.a->Cote_1.Capucin->V_Capucin = centre;
    p.a->Calcule_Orientation_Cran_Du_Capucin(centre, 1);
    t_Point2D const parLePli = direction(centre);
    Set_Vecteur_Direction_Notch(centre, 0, 0);
    Donne_Orientation_Cran(p.g, centre);
    // The outline's rule has to differ from the pleat's, for the same reason as with the dart.
    ASSERT_FALSE(near(direction(centre), parLePli));
    Set_Vecteur_Direction_Notch(centre, 0, 0);
    p.g->Calculer_Orientation_Du_Cran(centre);
    EXPECT_TRUE(near(direction(centre), parLePli));
    // The cap gives back the borrowed vector before the scene is torn down.
    p.a->Cote_1.Capucin->V_Capucin = nullptr;
}

// The apex and folds of a contour dart are its internal vectors, as long as the dart
// does not lie in a seam; the group answers through its outlines.
TEST(DartInternalVectors, OnlyOutsideSeams)
{
    ExternalStateDart d;
    Groupe_Objet* g = d.group();
    // Each vector is put to both forms, one that is given the outline and one that finds it
    // through the group, and the two have to agree.
    for (t_Point_KIV* v : {d.apex, d.pliFerme, d.ferme}) {
        EXPECT_TRUE(G_Est_Vecteur_Interne_De_Pince_Contour(g, d.outline, v));
        EXPECT_TRUE(Gr_Est_Vecteur_Interne_De_Pince_Contour(g, v));
    }
    // The negative cases are a contour vector asked of the outline and another point of the dart
    // scene asked of the group.
    EXPECT_FALSE(G_Est_Vecteur_Interne_De_Pince_Contour(g, d.outline, d.ring[0]));
    EXPECT_FALSE(Gr_Est_Vecteur_Interne_De_Pince_Contour(g, d.poincon6));
    // The same apex was accepted a few lines above, so the change of answer comes from the seam
    // alone.
    d.intoSeam();
    EXPECT_FALSE(G_Est_Vecteur_Interne_De_Pince_Contour(g, d.outline, d.apex));
    EXPECT_FALSE(Gr_Est_Vecteur_Interne_De_Pince_Contour(g, d.apex));

    // An outline without any dart answers false for its own first vector, which is not an error.
    // The null arguments below are.
    PatternFixture sans;
    Gabarit_Objet* o = sans.outline({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_FALSE(G_Est_Vecteur_Interne_De_Pince_Contour(sans.group(), o, o->Premier_Vecteur));
    EXPECT_EQ(failure([&] { G_Est_Vecteur_Interne_De_Pince_Contour(nullptr, o, o->Premier_Vecteur); }), "assert");
    EXPECT_EQ(failure([&] { G_Est_Vecteur_Interne_De_Pince_Contour(sans.group(), nullptr, o->Premier_Vecteur); }),
              "assert");
    EXPECT_EQ(failure([&] { G_Est_Vecteur_Interne_De_Pince_Contour(sans.group(), o, nullptr); }), "assert");
}

// Selecting reaches the contour but for curve points, the curves' controls, the
// user corners and the seams; deselecting also reaches the curves' inner points.
// Internal points stay as they are.
TEST(OutlineSelection, SelectThenDeselect)
{
    SeamTest::SewnOutline o({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    // Replaces the right side with a curve, so the second and third corners are curve ends as
    // well. They are still selected as contour vectors.
    Courbe_Objet* courbe = o.contourCurve(o.at(1), {25, 10}, o.at(2));
    t_Point_KIV* interne = o.internal(5, 5);
    t_Couture* couture = o.seam(o.at(0), o.at(1), o.internal(1, 1), o.internal(19, 1));
    // Both corners join the seam to itself and differ only in the user flag, so the flag is what
    // decides which one gets selected.
    t_Coin_Couture* utilisateur = o.corner(couture, couture);
    utilisateur->Coin_User = true;
    t_Coin_Couture* calcule = o.corner(couture, couture);
    // Two inner points start in opposite states. Selecting must keep both as they are, which rules
    // out setting them as well as clearing them.
    courbe->Vecteurs[4]->Selection = true;
    courbe->Vecteurs[5]->Selection = false;

    Set_Selection_G(o.gabarit, true);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(o.at(i)->Selection) << i;
    EXPECT_TRUE(courbe->Vecteur_Ctl->Selection);
    EXPECT_TRUE(courbe->Vecteurs[4]->Selection);
    EXPECT_FALSE(courbe->Vecteurs[5]->Selection) << "curve points are left as they are";
    EXPECT_TRUE(utilisateur->Selectionne);
    EXPECT_FALSE(calcule->Selectionne);
    EXPECT_TRUE(couture->Selectionne);
    EXPECT_FALSE(interne->Selection);

    // Set by hand before deselecting: the point was unselected during the first call and is
    // selected during the second, so each call has a state that it could wrongly change.
    interne->Selection = true;
    Set_Selection_G(o.gabarit, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(o.at(i)->Selection) << i;
    EXPECT_FALSE(courbe->Vecteur_Ctl->Selection);
    // Slots 1 to 8 are the inner points. Slot 4 was selected until now, so it is the one that
    // shows deselecting to reach them.
    for (int k = 1; k <= 8; ++k)
        EXPECT_FALSE(courbe->Vecteurs[k]->Selection) << k;
    EXPECT_FALSE(utilisateur->Selectionne);
    EXPECT_FALSE(couture->Selectionne);
    EXPECT_TRUE(interne->Selection);
    EXPECT_EQ(failure([] { Set_Selection_G(nullptr, true); }), "assert");
}

// The outline's features are rebuilt with the standard recalculator; grading
// without a nest is refused before anything changes.
TEST(OutlineRecalculation, StandardRebuildAndItsChecks)
{
    ContourDartFixture c;
    // Set up on the outline before it is reshaped, and settled below once the rebuild has
    // succeeded.
    ReshapedOutline books(c.pattern, c.outline);
    *c.contour(2) = t_Point2D(10, -5);
    PIC_Set_Longueur_Pli(c.dart, 3);
    PIC_Ajuster_Des_Vecteurs_Copie_Nuls(c.dart);
    *c.apex = t_Point2D(23, 10);
    // A nonzero marker: the refused call has to leave it at 1, and the successful one resets it to
    // 0.
    c.outline->Sens_Contour = 1;
    // Asks for grading while the nest is null. The checks after it show that the refusal came
    // before the contour or the stored direction was touched.
    EXPECT_EQ(failure([&] { G_Refait_Les_Objets(c.outline, true, nullptr, c.group()); }), "Unexpected error.");
    EXPECT_TRUE(near(position(c.contour(3)), {20, 0}));
    EXPECT_EQ(c.outline->Sens_Contour, 1);
    EXPECT_EQ(failure([&] { G_Refait_Les_Objets(nullptr, false, nullptr, c.group()); }), "assert");

    G_Refait_Les_Objets(c.outline, false, nullptr, c.group());
    // Done before positions are read again, because the rebuild has changed the outline that the
    // fixture set up.
    books.settle();
    EXPECT_FALSE(near(position(c.contour(3)), {20, 0})) << "the dart follows its apex";
    EXPECT_EQ(c.outline->Sens_Contour, 0);
}
