/*
 * Checks the 4 x 4 transformation matrix: its setters, composition, rotations, determinant and two
 * inverses. Points are row vectors multiplied on the left, so the translation sits in row 3 and a
 * transformation appended later acts later. Hand-worked points and entries are compared within a
 * tolerance or exactly. Where a method promises an unchanged matrix or the result of another path,
 * the comparison is on bits. The last test sets ajouterTranslation against the full matrix product
 * over thousands of generated matrices, first one translation at a time, then in sequences.
 */
#include "estimator/engine/Matrice4x4.h"

#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace n_Placeur;

namespace {

using KivTest::kPi;

void expectPointProche(t_Point const& p, double x, double y, double z = 0.0, double tolerance = 1e-12)
{
    EXPECT_TRUE(KivTest::pointProche(p, t_Point(x, y, z), tolerance));
}

void expectMatricesProches(t_Matrice4x4 const& a, t_Matrice4x4 const& b, double tolerance = 1e-12)
{
    EXPECT_TRUE(KivTest::matricesProches(a, b, tolerance));
}

// Stricter than ==, which takes -0.0 for 0.0 and finds a NaN different from itself.
bool memesBits(t_Matrice4x4 const& a, t_Matrice4x4 const& b)
{
    return KivTest::memesBitsMatrices(a, b);
}

t_Matrice4x4 rotation(t_Point const& axe, double angle)
{
    t_Matrice4x4 m;
    m.fixerRotation(axe, angle);
    return m;
}

t_Matrice4x4 translation(t_Point const& t)
{
    t_Matrice4x4 m;
    m.fixerTranslation(t);
    return m;
}

} // namespace

TEST(Matrice4x4, DefaultIsIdentityAndPointConstructorTranslates)
{
    const t_Matrice4x4 identite;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(identite.avoirElement(i, j), i == j ? 1.0 : 0.0);

    // The translation is added to the point: (10, 20, 30) + (1, 2, 3).
    const t_Matrice4x4 t(t_Point(1, 2, 3));
    const t_Point p = t_Point(10, 20, 30) * t;
    EXPECT_EQ(p.x, 11.0);
    EXPECT_EQ(p.y, 22.0);
    EXPECT_EQ(p.z, 33.0);
    EXPECT_EQ(t.avoirTranslation().y, 2.0);
}

TEST(Matrice4x4, EveryChangeReturnsTheMatrixItself)
{
    t_Matrice4x4 m;
    const t_Matrice4x4 autre;
    const t_Point p(1, 2, 3);
    // A braced list is evaluated from left to right, so each call works on what the one before
    // left. The order matters: fixerNulle is followed by setters that give the matrix values
    // again, and both inverses come after a uniform scale, which can be inverted and has column 3
    // equal to 0, 0, 0, 1.
    const std::vector<t_Matrice4x4*> retours = {&m.fixerIdentite(),
                                                &m.fixerNulle(),
                                                &m.fixerTranslation(p),
                                                &m.fixerScale(p),
                                                &m.fixerScale(2.0),
                                                &m.transposer(),
                                                &m.inverser(),
                                                &m.inverserTransformationHomogene(),
                                                &(m *= autre),
                                                &m.ajouterTransformation(autre),
                                                &m.ajouterTranslation(p),
                                                &(m += autre),
                                                &m.fixerRotation(p, 1.0),
                                                &m.fixerBissectrice(p, t_Point(1, 0)),
                                                &m.ajouterRotation(p, 1.0, p),
                                                &m.ajouterRotation(p, 1.0),
                                                &m.fixerElement(0, 0, 1.0)};
    for (t_Matrice4x4 const* r : retours)
        EXPECT_EQ(r, &m);
}

TEST(Matrice4x4, RowVectorsAndCompositionOnTheRight)
{
    // A quarter turn counter-clockwise.
    expectPointProche(t_Point(1, 0) * rotation(t_Point::k_Z_unitaire, kPi / 2), 0, 1);

    // Translate by (1, 0), then turn: A then B is A x B.
    t_Matrice4x4 m(t_Point(1, 0));
    m.ajouterRotation(t_Point::k_Z_unitaire, kPi / 2);
    // (1, 0) moves to (2, 0), then turns to (0, 2). Composed the other way round it would turn to
    // (0, 1) and move to (1, 1).
    expectPointProche(t_Point(1, 0) * m, 0, 2);
    expectPointProche(t_Point(1, 0) * (t_Matrice4x4(t_Point(1, 0)) * rotation(t_Point::k_Z_unitaire, kPi / 2)), 0, 2);

    // Turning about a centre leaves the centre in place.
    t_Matrice4x4 autour;
    autour.ajouterRotation(t_Point::k_Z_unitaire, kPi / 2, t_Point(1, 1));
    // Relative to the centre, (1, 0) turns to (0, 1), which gives (1, 2) once the centre is added
    // back.
    expectPointProche(t_Point(2, 1) * autour, 1, 2);
    expectPointProche(t_Point(1, 1) * autour, 1, 1);

    t_Matrice4x4 suite(t_Point(1, 0));
    // The scale comes last, so it also stretches the moves before it: (1, 2) becomes (2, 4). The
    // temporary matrix lives until the end of this statement, long enough for the reference
    // fixerScale returns.
    suite.ajouterTranslation(t_Point(0, 2)).ajouterTransformation(t_Matrice4x4().fixerScale(2.0));
    expectPointProche(t_Point::k_Zero * suite, 2, 4);
}

// The axis need not have unit length: (5, 0, 0) turns like the x axis. One as short as 5e-8
// already counts as null.
TEST(Matrice4x4, RotationAxes)
{
    // About x, y becomes z; about y, z becomes x.
    expectPointProche(t_Point(0, 1, 0) * rotation(t_Point(5, 0, 0), kPi / 2), 0, 0, 1);
    expectPointProche(t_Point(0, 0, 1) * rotation(t_Point::k_Y_unitaire, kPi / 2), 1, 0, 0);

    // A null axis rotates about y.
    EXPECT_TRUE(memesBits(rotation(t_Point(0, 0, 5e-8), 0.7), rotation(t_Point::k_Y_unitaire, 0.7)));
    EXPECT_TRUE(memesBits(rotation(t_Point::k_Zero, -2.0), rotation(t_Point::k_Y_unitaire, -2.0)));
}

TEST(Matrice4x4, RotationAnglesReadBack)
{
    // The list stops just short of -pi because -pi and pi are the same turn, and only one of them
    // can be read back.
    for (const double a : {-kPi + 1e-9, -2.0, -kPi / 2, -0.3, 0.0, 0.3, 1.0, kPi / 2, 2.5, kPi}) {
        const t_Point angles = rotation(t_Point::k_Z_unitaire, a).avoirRotation();
        EXPECT_EQ(angles.x, 0.0) << a;
        EXPECT_EQ(angles.y, 0.0) << a;
        EXPECT_NEAR(angles.z, a, 1e-14) << a;
    }
    EXPECT_NEAR(rotation(t_Point::k_X_unitaire, 0.4).avoirRotation().x, 0.4, 1e-14);
    EXPECT_NEAR(rotation(t_Point::k_Y_unitaire, 0.4).avoirRotation().y, 0.4, 1e-14);
}

// The matrix built turns the x axis onto the bisector of the two directions, so multiplying (1, 0)
// by it shows that bisector.
TEST(Matrice4x4, Bisector)
{
    t_Matrice4x4 m;
    m.fixerBissectrice(t_Point(1, 0), t_Point(0, 1));
    expectPointProche(t_Point(1, 0) * m, std::sqrt(0.5), std::sqrt(0.5));
    // From u to v clockwise: the bisector on the other side.
    m.fixerBissectrice(t_Point(0, 1), t_Point(1, 0));
    // Counter-clockwise from (0, 1) to (1, 0) is 270 degrees; half of that, added to the 90
    // degrees of the first direction, gives 225.
    expectPointProche(t_Point(1, 0) * m, -std::sqrt(0.5), -std::sqrt(0.5));

    // With a vector this short there is no direction to bisect: the result is the identity, and
    // nothing of the earlier scale by 3 remains.
    m.fixerScale(3.0).fixerBissectrice(t_Point(1e-8, 0), t_Point(0, 1));
    expectMatricesProches(m, t_Matrice4x4(), 0.0);
}

TEST(Matrice4x4, DeterminantScaleTransposeAndSum)
{
    t_Matrice4x4 m;
    m.fixerScale(t_Point(2, 3, 4));
    EXPECT_EQ(m.avoirDeterminant(), 24.0);
    EXPECT_EQ(m.avoirElement(3, 3), 1.0);
    EXPECT_NEAR(rotation(t_Point(1, 2, 3), 0.9).avoirDeterminant(), 1.0, 1e-14);
    // Swapping two rows changes the sign.
    t_Matrice4x4 permutation;
    // The zeros come first because a new matrix is the identity, whose ones at (0, 0) and (1, 1)
    // would otherwise stay beside the swapped ones.
    permutation.fixerNulle().fixerElement(0, 1, 1).fixerElement(1, 0, 1).fixerElement(2, 2, 1).fixerElement(3, 3, 1);
    EXPECT_EQ(permutation.avoirDeterminant(), -1.0);

    t_Matrice4x4 t(t_Point(5, 6, 7));
    t.transposer();
    // Transposing carries the translation from row 3 to column 3.
    EXPECT_EQ(t.avoirElement(0, 3), 5.0);
    EXPECT_EQ(t.avoirElement(3, 0), 0.0);

    const t_Matrice4x4 somme = t_Matrice4x4() + t_Matrice4x4(t_Point(1, 0, 0));
    // The sum is taken entry by entry, the last row and column included: the two diagonals of ones
    // add up to 2, even at (3, 3).
    EXPECT_EQ(somme.avoirElement(0, 0), 2.0);
    EXPECT_EQ(somme.avoirElement(3, 0), 1.0);
    EXPECT_EQ(somme.avoirElement(3, 3), 2.0);
    EXPECT_EQ(somme.avoirElement(0, 1), 0.0);
}

// The two scales bracket the determinant below which inverser refuses: 0.02 cubed is 8e-6 and
// throws, 0.03 cubed is 2.7e-5 and passes. A uniform scale can therefore be refused merely for
// being small.
TEST(Matrice4x4, InverserRefusesNearSingularMatricesAndLeavesThemUnchanged)
{
    t_Matrice4x4 petite;
    petite.fixerScale(0.02); // determinant 8e-6
    const t_Matrice4x4 avant(petite);
    EXPECT_THROW(petite.inverser(), std::bad_exception);
    EXPECT_TRUE(memesBits(petite, avant));

    t_Matrice4x4 nulle;
    nulle.fixerNulle();
    EXPECT_THROW(nulle.inverser(), std::bad_exception);

    t_Matrice4x4 juste;
    juste.fixerScale(0.03); // determinant 2.7e-5
    EXPECT_NO_THROW(juste.inverser());
    EXPECT_NEAR(juste.avoirElement(1, 1), 1 / 0.03, 1e-9);
}

TEST(Matrice4x4, InverserTransformationHomogeneRefusesAnythingButColumn3Exactly0001)
{
    // Puts one value into column 3 of a valid translation and tells whether the inverse was
    // refused. A refusal must also carry the expected message and leave the matrix as it was. Only
    // a thrown string is caught; an exception of another type would fail the test.
    const auto refus = [](int ligne, double valeur) {
        t_Matrice4x4 m(t_Point(1, 2, 3));
        m.fixerElement(ligne, 3, valeur);
        const t_Matrice4x4 avant(m);
        try {
            m.inverserTransformationHomogene();
        } catch (char const* message) {
            // Compares the text; == on two char pointers would compare addresses.
            EXPECT_STREQ(message, "Ce n'est surement pas une matrice de transformation homogene");
            EXPECT_TRUE(memesBits(m, avant));
            return true;
        }
        return false;
    };
    EXPECT_TRUE(refus(3, 0.9999999));
    // There is no tolerance: even 1e-300 in place of 0 is refused.
    EXPECT_TRUE(refus(0, 1e-300));
    EXPECT_TRUE(refus(1, -1e-9));
    EXPECT_TRUE(refus(2, 1.0));
    // The control case: writing the 1 that is already there changes nothing, and the inverse goes
    // through.
    EXPECT_FALSE(refus(3, 1.0));
}

TEST(Matrice4x4, RigidTransformsRoundTripThroughBothInverses)
{
    struct Cas
    {
        std::string nom;
        t_Matrice4x4 m;
    };
    std::vector<Cas> cas;
    cas.push_back({"translation", t_Matrice4x4(t_Point(3, -4, 0.5))});
    cas.push_back({"turn about z", rotation(t_Point::k_Z_unitaire, 0.7)});
    cas.push_back({"turn about a slanted axis", rotation(t_Point(1, -2, 0.5), 2.2)});
    t_Matrice4x4 autour(t_Point(10, 0, 0));
    autour.ajouterRotation(t_Point::k_Z_unitaire, 1.3, t_Point(4, 5, 0));
    cas.push_back({"turn about a centre after a move", autour});
    t_Matrice4x4 miroir;
    // A half turn about x takes (x, y) to (x, -y), which mirrors the plane while the matrix stays
    // a rotation. With the quarter turn and the move, (2, 1) goes to (2, -1), then (1, 2), then
    // (-6, 4).
    miroir.ajouterRotation(t_Point::k_X_unitaire, kPi).ajouterRotation(t_Point::k_Z_unitaire, kPi / 2);
    miroir.ajouterTranslation(t_Point(-7, 2, 0));
    cas.push_back({"mirror, quarter turn and move", miroir});

    for (Cas const& c : cas) {
        // The comparisons fail inside a shared helper, so the trace is what names the case.
        SCOPED_TRACE(c.nom);
        t_Matrice4x4 rigide(c.m);
        rigide.inverserTransformationHomogene();
        t_Matrice4x4 generale(c.m);
        generale.inverser();
        expectMatricesProches(rigide, generale, 1e-12);
        // Checked on both sides, then inverted a second time to come back to the start.
        expectMatricesProches(c.m * rigide, t_Matrice4x4(), 1e-12);
        expectMatricesProches(rigide * c.m, t_Matrice4x4(), 1e-12);
        rigide.inverserTransformationHomogene();
        expectMatricesProches(rigide, c.m, 1e-12);
    }
}

// Appending a translation takes a shortcut for rigid matrices; it must give the
// very bits of the full product, signed zeros included.
TEST(Matrice4x4, AjouterTranslationMatchesTheFullProductBitForBit)
{
    // A fixed seed repeats the same draws on each run of one build. Another compiler or library
    // may draw others, since the order of calls within an argument list and the distributions'
    // methods are left to them.
    std::mt19937 generateur(20240611u);
    std::uniform_real_distribution<double> angle(-4.0, 4.0);
    std::uniform_real_distribution<double> valeur(-1000.0, 1000.0);
    std::uniform_int_distribution<int> choix(0, 9);
    const double zeroNegatif = -0.0;
    const double infini = std::numeric_limits<double>::infinity();

    // One draw in ten each gives 0.0, -0.0 and a value shrunk by 2 to the power -60, below 1e-15;
    // the others lie within 1000 of zero.
    const auto composante = [&]() {
        switch (choix(generateur)) {
        case 0:
            return 0.0;
        case 1:
            return zeroNegatif;
        case 2:
            return std::ldexp(valeur(generateur), -60);
        default:
            return valeur(generateur);
        }
    };
    const auto axe = [&]() -> t_Point {
        switch (choix(generateur)) {
        case 0:
            return t_Point::k_X_unitaire;
        case 1:
            return t_Point::k_Y_unitaire;
        case 2:
        case 3:
            return t_Point::k_Z_unitaire;
        default:
            return t_Point(valeur(generateur), valeur(generateur), valeur(generateur));
        }
    };
    const auto angleChoisi = [&]() {
        // Quarter turns give exact zeros of both signs.
        const int c = choix(generateur);
        // 0 to 3 give 0, a quarter, a half and three quarters of a turn, and 4 gives -pi. The
        // others are drawn from -4 to 4, a little beyond a half turn either way.
        return c < 4 ? c * kPi / 2 : (c == 4 ? -kPi : angle(generateur));
    };

    std::vector<t_Matrice4x4> matrices;
    for (int n = 0; n < 4000; ++n) {
        t_Matrice4x4 m;
        // From none to three steps; with none the matrix stays the identity.
        const int etapes = choix(generateur) % 4;
        for (int e = 0; e < etapes; ++e) {
            if (choix(generateur) < 5)
                m.ajouterRotation(axe(), angleChoisi(), t_Point(composante(), composante(), composante()));
            else
                m.ajouterTransformation(translation(t_Point(composante(), composante(), composante())));
        }
        matrices.push_back(m);
    }
    // Entries that the shortcut must not take: negative zeros, infinities, NaN and
    // non-rigid columns.
    const std::vector<std::pair<int, int>> places
        = {{0, 0}, {0, 1}, {1, 2}, {2, 2}, {3, 0}, {3, 1}, {3, 2}, {0, 3}, {3, 3}};
    // Nine places by six values add 54 matrices to the 4000 drawn, each a turn about z with one
    // entry replaced.
    for (auto const& [i, j] : places)
        for (const double v : {zeroNegatif, 0.0, infini, -infini, std::nan(""), 0.5}) {
            t_Matrice4x4 m = rotation(t_Point::k_Z_unitaire, angleChoisi());
            m.fixerElement(i, j, v);
            matrices.push_back(m);
        }

    // An infinite or NaN component matters beyond row 3: in the full product it is multiplied by
    // the zeros of column 3, and 0 times infinity is NaN, so rows 0 to 2 change as well. Merely
    // adding to row 3 would miss that.
    std::vector<t_Point> translations
        = {t_Point(0, 0, 0), t_Point(zeroNegatif, zeroNegatif, zeroNegatif), t_Point(infini, 1, 0),
           t_Point(1, std::nan(""), 0), t_Point(-1e-300, 1e300, 0)};
    for (int n = 0; n < 20; ++n)
        translations.emplace_back(composante(), composante(), composante());

    for (t_Matrice4x4 const& m : matrices)
        for (t_Point const& t : translations) {
            t_Matrice4x4 rapide(m);
            rapide.ajouterTranslation(t);
            // The reference result. Each of its entries is a sum that includes products with zero,
            // which can turn a -0.0 into 0.0; the quicker path has to end on the same sign.
            const t_Matrice4x4 complete = m * translation(t);
            ASSERT_TRUE(memesBits(rapide, complete)) << "translation " << t.x << ", " << t.y << ", " << t.z;
        }

    // Translations one after the other, as a piece moves: what the shortcut judged
    // of the matrix must still hold after its own additions, up to row 3 running
    // over to an infinity, and again after a full product.
    std::vector<t_Point> suite
        = {t_Point(1e308, 1, 0), t_Point(zeroNegatif, 2, zeroNegatif), t_Point(1e308, -1, 0), t_Point(-3, 0.5, 0)};
    for (int n = 0; n < 8; ++n)
        suite.emplace_back(composante(), composante(), composante());
    for (t_Matrice4x4 const& m : matrices) {
        // Both copies are carried through the whole sequence, unlike the single additions, which
        // start from a fresh copy each time. If row 3 starts small, the two moves of 1e308 add up
        // to 2e308, past the largest double of about 1.8e308, and x becomes infinite at the third
        // step.
        t_Matrice4x4 rapide(m);
        t_Matrice4x4 complete(m);
        for (std::size_t k = 0; k < suite.size(); ++k) {
            rapide.ajouterTranslation(suite[k]);
            complete = complete * translation(suite[k]);
            ASSERT_TRUE(memesBits(rapide, complete)) << "step " << k;
            // Both get the same turn, so a later difference can only come from the translations,
            // seven of which are still to follow out of twelve.
            if (k == 4) {
                rapide.ajouterRotation(t_Point::k_Z_unitaire, kPi / 2);
                complete.ajouterRotation(t_Point::k_Z_unitaire, kPi / 2);
            }
        }
    }
}
