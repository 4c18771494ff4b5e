/*
 * Checks the general matrix, whose size is chosen when it is built, and the 3x3 plane transform
 * that extends it. Set_ calls overwrite a transform and Acc_ calls compose with what it holds, so
 * a new one, all zeros, needs a Set_ call or the identity first. Determinant and Inverse know only
 * 2x2 and 3x3 and leave the matrix alone when they fail. Records hold bare elements row by row
 * without a shape, so the matrix reading or skipping one must already have the right size.
 */
#include "Laybook/geo/MatriceR.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/geo/MatriceTestSupport.h"
#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>

#include <cmath>
#include <functional>
#include <new>
#include <string>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;
using namespace MatriceTest;

namespace {

using KivTest::kPi;

// The text and the raising operation of the FatalError that f throws.
template <class F>
std::pair<std::string, std::string> fatal(F f)
{
    // Only FatalError is caught. Any other exception escapes and fails the test, so a wrong type
    // cannot pass for the right text.
    try {
        f();
    } catch (FatalError const& e) {
        // The lookup gives a null pointer when no throw site was attached to the exception. The
        // placeholder then makes the later search for the function name fail with a readable
        // message.
        char const* const* function = boost::get_error_info<boost::throw_function>(e);
        return {e.what(), function ? *function : "<no site>"};
    }
    return {"<nothing thrown>", ""};
}

} // namespace

TEST(MatriceR, ConstructionFromValuesFillsRowByRow)
{
    t_MatriceR const m = matrix(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(shape(m), std::make_pair(2, 3));
    // The first index is the row: 4 opens the second row, after the three values of the first.
    EXPECT_EQ(m[1][0], 4.0);
    EXPECT_EQ(m[0][2], 3.0);
    EXPECT_EQ(shape(t_MatriceR()), std::make_pair(1, 1));

    // No rows: no columns either, whatever was asked.
    EXPECT_EQ(shape(t_MatriceR(0, 3)), std::make_pair(0, 0));
    // The number of rows survives without columns. Null data is accepted here because there is no
    // element to read; the 2x2 below needs four values and refuses it.
    EXPECT_EQ(shape(t_MatriceR(3, 0, nullptr)), std::make_pair(3, 0));
    EXPECT_EQ(thrownText<AssertionError>([] { t_MatriceR(2, 2, nullptr); }), "Invalid Operation");
}

TEST(MatriceR, NegativeShapeIsAnAllocationFailure)
{
    struct Case
    {
        short rows, columns;
    };
    // The row 0 x -1 is the telling one: with no rows a positive column count is ignored, as in 0
    // x 3 above, but a negative one still fails.
    for (Case const c : {Case{-1, 2}, Case{2, -1}, Case{0, -1}, Case{-3, -3}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        EXPECT_THROW(t_MatriceR(c.rows, c.columns), std::bad_alloc);
        double const value = 1.0;
        // The constructor with values gives the same failure, although a single value is all that
        // stands behind the pointer.
        EXPECT_THROW(t_MatriceR(c.rows, c.columns, &value), std::bad_alloc);
    }
}

TEST(MatriceR, CopiesAreIndependentAndReadingKeepsRowsShared)
{
    t_MatriceTR3x3 original;
    original.Set_Rotation(0.3, t_Point2D(1, 2));
    // The copy shares its row storage with the original until one of them is written. Being const,
    // it also makes the row accesses below the reading kind, which do not detach.
    t_MatriceTR3x3 const copy = original;

    // Operations that only read must not unshare the rows.
    copy.Determinant();
    copy.Est_Image_Miroir();
    copy.Obtiens_Scale_X();
    (void)(copy * t_Point2D(1, 1));
    (void)(copy * original);
    recordBytes([&](QDataStream& s) { copy.write(s); });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(copy[i].isSharedWith(original[i])) << "row " << i;

    // Writing to the original gives it rows of its own, and the copy keeps its cosine of 0.3 in
    // the first element.
    original.Set_Nulle();
    EXPECT_EQ(elements(original), std::vector<double>(9, 0.0));
    EXPECT_NE(copy[0][0], 0.0);
}

TEST(MatriceR, Determinant)
{
    struct Case
    {
        char const* name;
        t_MatriceR m;
        double expected;
    };
    // Small whole numbers keep the arithmetic exact, so the results can be compared without
    // tolerance. The third row expands along its first line to 2 x 4 + 3 x 11 + 1 x 8 = 49, the
    // singular one to 2 x 1 + 1 x (-2) = 0.
    Case const cases[] = {
        {"2x2", matrix(2, 2, {1, 2, 3, 4}), -2.0},
        {"3x3 identity", transform(kIdentity3), 1.0},
        {"3x3", matrix(3, 3, {2, -3, 1, 2, 0, -1, 1, 4, 5}), 49.0},
        {"3x3 singular", matrix(3, 3, {2, 0, 1, 1, 3, 2, 1, 1, 1}), 0.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.m.Determinant(), c.expected);
    }

    // Only 2x2 and 3x3 have a formula; the text carries a full stop.
    for (t_MatriceR const& m : {t_MatriceR(), t_MatriceR(4, 4), t_MatriceR(2, 3), t_MatriceR(3, 2), t_MatriceR(0, 0)}) {
        auto const thrown = fatal([&] { m.Determinant(); });
        EXPECT_EQ(thrown.first, "Invalid Determinant.");
        // The throw site has to name the operation, since Determinant and Inverse use the same
        // text.
        EXPECT_NE(thrown.second.find("Determinant"), std::string::npos) << thrown.second;
    }
}

TEST(MatriceR, Inverse)
{
    struct Case
    {
        char const* name;
        t_MatriceR m;
        std::vector<double> expected;
        double tol;
    };
    // For the first row the determinant is 4 x 6 - 7 x 2 = 10; swapping the diagonal, negating the
    // other two and dividing by 10 gives the expected values. The 3x3 is its cofactors,
    // transposed, over 49.
    Case const cases[] = {
        {"2x2", matrix(2, 2, {4, 7, 2, 6}), {0.6, -0.7, -0.2, 0.4}, 1e-15},
        // No tolerance on the determinant; 1 / 1e-300 is not quite the double 1e300.
        {"nearly singular", matrix(2, 2, {1, 0, 0, 1e-300}), {1, 0, 0, 1 / 1e-300}, 0.0},
        {"3x3",
         matrix(3, 3, {2, -3, 1, 2, 0, -1, 1, 4, 5}),
         {4 / 49.0, 19 / 49.0, 3 / 49.0, -11 / 49.0, 9 / 49.0, 4 / 49.0, 8 / 49.0, -11 / 49.0, 6 / 49.0},
         1e-15},
        {"homogeneous transform",
         t_MatriceTR3x3().Set_Translation(t_Point2D(3, -4)),
         {1, 0, -3, 0, 1, 4, 0, 0, 1},
         0.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        t_MatriceR m = c.m;
        // The inversion works in place and returns the same object, so each case runs on a copy
        // and the table keeps the original for the comparison of shapes.
        EXPECT_EQ(&m.Inverse(), &m);
        EXPECT_EQ(shape(m), shape(c.m));
        EXPECT_TRUE(nearlyEqual(elements(m), c.expected, c.tol));
    }
}

TEST(MatriceR, FailedInverseLeavesTheMatrixUnchanged)
{
    struct Case
    {
        char const* name;
        t_MatriceR m;
        char const* text;
    };
    // The full stop is the only difference between the two texts, so it tells a matrix that has no
    // inverse from a shape that has no formula.
    Case const cases[] = {
        // An exactly zero determinant: no full stop.
        {"singular 2x2", matrix(2, 2, {1, 2, 2, 4}), "Invalid Determinant"},
        {"singular 3x3", matrix(3, 3, {2, 0, 1, 1, 3, 2, 1, 1, 1}), "Invalid Determinant"},
        {"zero transform", t_MatriceTR3x3(), "Invalid Determinant"},
        // No formula for the shape: with the full stop.
        {"1x1", matrix(1, 1, {5}), "Invalid Determinant."},
        {"2x3", matrix(2, 3, {1, 2, 3, 4, 5, 6}), "Invalid Determinant."},
        {"4x4", t_MatriceR(4, 4).Set_Identite(), "Invalid Determinant."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        t_MatriceR m = c.m;
        auto const thrown = fatal([&] { m.Inverse(); });
        EXPECT_EQ(thrown.first, c.text);
        EXPECT_NE(thrown.second.find("Inverse"), std::string::npos) << thrown.second;
        EXPECT_EQ(shape(m), shape(c.m));
        // Compared exactly: the determinant has to be judged before the first element is
        // overwritten.
        EXPECT_EQ(elements(m), elements(c.m));
    }
}

TEST(MatriceR, ShapesOfTransposeSumAndProduct)
{
    t_MatriceR const a = matrix(2, 3, {1, 2, 3, 4, 5, 6});
    t_MatriceR t = a;
    // Transposing in place also changes the shape: the row 1, 2, 3 becomes the first column of a
    // 3x2 matrix.
    t.Transpose();
    EXPECT_EQ(shape(t), std::make_pair(3, 2));
    EXPECT_EQ(elements(t), (std::vector<double>{1, 4, 2, 5, 3, 6}));
    t_MatriceR empty(0, 0);
    EXPECT_EQ(shape(empty.Transpose()), std::make_pair(0, 0));

    t_MatriceR const product = a * t;
    EXPECT_EQ(shape(product), std::make_pair(2, 2));
    // The elements are the products of the rows of a with each other: 1 + 4 + 9 = 14, 4 + 10 + 18
    // = 32 and 16 + 25 + 36 = 77.
    EXPECT_EQ(elements(product), (std::vector<double>{14, 32, 32, 77}));
    EXPECT_EQ(shape(t * a), std::make_pair(3, 3));

    // The sum takes a's shape, even from a larger b.
    t_MatriceR const sum = matrix(1, 2, {1, 2}) + a;
    EXPECT_EQ(shape(sum), std::make_pair(1, 2));
    // Only the first row of a takes part: 1 + 1 and 2 + 2. Its second row and third column are
    // ignored without an error.
    EXPECT_EQ(elements(sum), (std::vector<double>{2, 4}));

    t_MatriceR m = matrix(2, 2, {1, 2, 3, 4});
    m += matrix(2, 2, {1, 1, 1, 1});
    EXPECT_EQ(elements(m), (std::vector<double>{2, 3, 4, 5}));
    // Other on the right: [[2,3],[4,5]] x [[0,1],[1,0]] swaps the columns.
    m *= matrix(2, 2, {0, 1, 1, 0});
    EXPECT_EQ(elements(m), (std::vector<double>{3, 2, 5, 4}));
}

TEST(MatriceR, IdentityAndZeroKeepTheShape)
{
    t_MatriceR m = matrix(2, 3, {9, 9, 9, 9, 9, 9});
    m.Set_Identite();
    // On an oblong matrix the ones go where row and column numbers agree, so the third column
    // stays zero.
    EXPECT_EQ(elements(m), (std::vector<double>{1, 0, 0, 0, 1, 0}));
    m.Set_Nulle();
    EXPECT_EQ(elements(m), std::vector<double>(6, 0.0));
    EXPECT_EQ(shape(m), std::make_pair(2, 3));
}

TEST(MatriceTR3x3, FromAGeneralMatrixTakesTheTopLeftBlock)
{
    // Each element spells out its own place, so 12 can only come from row 1, column 2, and a wrong
    // stride or a swapped index shows at once.
    t_MatriceR big(4, 5);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j)
            big[i][j] = 10 * i + j;
    EXPECT_EQ(elements(t_MatriceTR3x3(big)), (std::vector<double>{0, 1, 2, 10, 11, 12, 20, 21, 22}));
    // One missing row or one missing column is enough for a refusal, since the block cannot be
    // filled.
    EXPECT_EQ(thrownText<AssertionError>([] { t_MatriceTR3x3{t_MatriceR(3, 2)}; }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([] { t_MatriceTR3x3{t_MatriceR(2, 3)}; }), "Invalid Operation");
}

TEST(MatriceTR3x3, SetOperationsWriteAllNineElements)
{
    struct Case
    {
        char const* name;
        std::function<t_MatriceTR3x3&(t_MatriceTR3x3&)> set;
        // A point and where the operation must take it. About the centre (1, 1), the point (2, 2)
        // lies at (1, 1) from it; factors 2 and 3 stretch that to (2, 3), which gives (3, 4).
        t_Point2D from, to;
    };
    t_Point2D const c(1, 1);
    // The trailing return type keeps the reference. Without it each lambda would return a copy,
    // which cannot bind to the reference promised by the function type.
    Case const cases[] = {
        {"rotation about a centre", [&](t_MatriceTR3x3& m) -> auto& { return m.Set_Rotation(kPi / 2, c); }, {2, 1}, {1, 2}},
        {"rotation about the origin", [](t_MatriceTR3x3& m) -> auto& { return m.Set_Rotation(kPi / 2); }, {1, 0}, {0, 1}},
        {"scaling x and y", [&](t_MatriceTR3x3& m) -> auto& { return m.Set_Scaling(2, 3, c); }, {2, 2}, {3, 4}},
        {"scaling about a centre", [&](t_MatriceTR3x3& m) -> auto& { return m.Set_Scaling(2, c); }, {2, 2}, {3, 3}},
        {"scaling", [](t_MatriceTR3x3& m) -> auto& { return m.Set_Scaling(2); }, {1, -1}, {2, -2}},
        {"mirror across x", [](t_MatriceTR3x3& m) -> auto& { return m.Set_Symetrie_X(); }, {2, 3}, {2, -3}},
        {"mirror across y", [](t_MatriceTR3x3& m) -> auto& { return m.Set_Symetrie_Y(); }, {2, 3}, {-2, 3}},
        {"translation", [](t_MatriceTR3x3& m) -> auto& { return m.Set_Translation(t_Point2D(5, -1)); }, {2, 3}, {7, 2}},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        // Filled with 7 beforehand, so an element that a Set_ call forgot to write would still be
        // 7 and spoil the bottom row or the mapped point.
        t_MatriceTR3x3 m(matrix(3, 3, std::vector<double>(9, 7.0)));
        EXPECT_EQ(&k.set(m), &m);
        EXPECT_EQ((std::vector<double>{m[2][0], m[2][1], m[2][2]}), (std::vector<double>{0, 0, 1}));
        EXPECT_TRUE(isAt(m * k.from, k.to, 1e-15));
    }

    t_MatriceTR3x3 r;
    r.Set_Rotation(0.5, t_Point2D(3, -2));
    double const co = std::cos(0.5), si = std::sin(0.5);
    // The last column is the centre minus the turned centre, which keeps the centre fixed. The
    // comparison is exact, so even an equivalent rearrangement of this formula in the code could
    // fail here by a last bit.
    EXPECT_EQ(elements(r), (std::vector<double>{co, -si, (1 - co) * 3 + si * -2, si, co, (1 - co) * -2 - si * 3, 0, 0, 1}));
}

TEST(MatriceTR3x3, ForwardAccumulationAppliesAfterInverseBefore)
{
    // Each operation on a matrix that already translates: forward ones act on its
    // output (T x M), the Inv ones act on the input with the inverse arguments (M x T).
    struct Case
    {
        char const* name;
        // The accumulating call under test, and beside it the Set_ call that builds the same
        // single step on its own.
        std::function<void(t_MatriceTR3x3&)> acc;
        std::function<void(t_MatriceTR3x3&)> set;
        bool forward;
    };
    t_Point2D const c(2, -1);
    t_Point2D const t(3, -1);
    // A mirror is its own inverse, so its Inv rows use the same step and differ only in the side
    // it acts on. Scaling by the inverse of 4 uses 0.25, which a double holds exactly.
    Case const cases[] = {
        {"rotation", [&](auto& m) { m.Acc_Rotation(0.4, c); }, [&](auto& m) { m.Set_Rotation(0.4, c); }, true},
        {"rotation at 0", [](auto& m) { m.Acc_Rotation(0.4); }, [](auto& m) { m.Set_Rotation(0.4); }, true},
        {"rotation inv", [&](auto& m) { m.Acc_RotationInv(0.4, c); }, [&](auto& m) { m.Set_Rotation(-0.4, c); }, false},
        {"rotation inv at 0", [](auto& m) { m.Acc_RotationInv(0.4); }, [](auto& m) { m.Set_Rotation(-0.4); }, false},
        {"scaling x y", [&](auto& m) { m.Acc_Scaling(2, 3, c); }, [&](auto& m) { m.Set_Scaling(2, 3, c); }, true},
        {"scaling centre", [&](auto& m) { m.Acc_Scaling(2, c); }, [&](auto& m) { m.Set_Scaling(2, c); }, true},
        {"scaling", [](auto& m) { m.Acc_Scaling(2); }, [](auto& m) { m.Set_Scaling(2); }, true},
        {"scaling inv centre", [&](auto& m) { m.Acc_ScalingInv(4, c); }, [&](auto& m) { m.Set_Scaling(0.25, c); }, false},
        {"scaling inv", [](auto& m) { m.Acc_ScalingInv(4); }, [](auto& m) { m.Set_Scaling(0.25); }, false},
        {"mirror x", [](auto& m) { m.Acc_Symetrie_X(); }, [](auto& m) { m.Set_Symetrie_X(); }, true},
        {"mirror y", [](auto& m) { m.Acc_Symetrie_Y(); }, [](auto& m) { m.Set_Symetrie_Y(); }, true},
        {"mirror x inv", [](auto& m) { m.Acc_SymetrieInv_X(); }, [](auto& m) { m.Set_Symetrie_X(); }, false},
        {"mirror y inv", [](auto& m) { m.Acc_SymetrieInv_Y(); }, [](auto& m) { m.Set_Symetrie_Y(); }, false},
        {"translation", [&](auto& m) { m.Acc_Translation(t); }, [&](auto& m) { m.Set_Translation(t); }, true},
        {"translation inv", [&](auto& m) { m.Acc_TranslationInv(t); }, [&](auto& m) { m.Set_Translation(-t); }, false},
    };
    t_MatriceTR3x3 base;
    // The base both turns and moves, so composing on the wrong side gives a different point. With
    // the identity as base the two orders could not be told apart.
    base.Set_Rotation(0.25).Acc_Translation(t_Point2D(1, 2));
    t_Point2D const p(0.5, -3);
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        t_MatriceTR3x3 m = base;
        k.acc(m);
        t_MatriceTR3x3 step;
        k.set(step);
        // The expected point goes through the two matrices one after the other and never through
        // their product, so it does not rely on the composition being tested.
        t_Point2D const expected = k.forward ? step * (base * p) : base * (step * p);
        EXPECT_TRUE(isAt(m * p, expected, 1e-13));
        EXPECT_EQ((std::vector<double>{m[2][0], m[2][1], m[2][2]}), (std::vector<double>{0, 0, 1}));
    }

    t_MatriceTR3x3 m(transform(kIdentity3));
    // The origin first moves to (1, 0), and the quarter turn then carries it to (0, 1).
    m.Acc_Translation(t_Point2D(1, 0)).Acc_Rotation(kPi / 2);
    EXPECT_TRUE(isAt(m * t_Point2D(0, 0), t_Point2D(0, 1), 1e-15));
    t_MatriceTR3x3 inv(transform(kIdentity3));
    // The inverse of a counterclockwise quarter turn goes clockwise, from (0, 1) to (1, 0).
    inv.Acc_RotationInv(kPi / 2);
    EXPECT_TRUE(isAt(inv * t_Point2D(0, 1), t_Point2D(1, 0), 1e-15));
}

TEST(MatriceTR3x3, InverseOperationsOnATwinKeepItTheInverse)
{
    t_MatriceTR3x3 forward(transform(kIdentity3));
    t_MatriceTR3x3 inverse(transform(kIdentity3));
    t_Point2D const c(-4, 7);
    t_Point2D const t(2.5, -6);

    // Each pair must have the same arguments and come in the same order on both sides. The forward
    // step joins on the left and its inverse on the right, so in forward x inverse the newest
    // steps enclose an older product that is already the identity, and they cancel too.
    forward.Acc_Rotation(1.1, c);
    inverse.Acc_RotationInv(1.1, c);
    forward.Acc_Scaling(3, c);
    inverse.Acc_ScalingInv(3, c);
    forward.Acc_Symetrie_X();
    inverse.Acc_SymetrieInv_X();
    forward.Acc_Translation(t);
    inverse.Acc_TranslationInv(t);
    forward.Acc_Rotation(-0.2);
    inverse.Acc_RotationInv(-0.2);
    forward.Acc_Scaling(0.5);
    inverse.Acc_ScalingInv(0.5);
    forward.Acc_Symetrie_Y();
    inverse.Acc_SymetrieInv_Y();

    // Both orders are checked, with a tolerance for the rounding gathered over seven steps.
    EXPECT_TRUE(nearlyEqual(elements(forward * inverse), kIdentity3, 1e-13));
    EXPECT_TRUE(nearlyEqual(elements(inverse * forward), kIdentity3, 1e-13));
}

TEST(MatriceTR3x3, MirrorTestReadsTheLeadingDiagonalOnly)
{
    struct Case
    {
        char const* name;
        t_MatriceTR3x3 m;
        bool mirror;
    };
    t_Point2D const c(3, 4);
    // The expected answers follow the sign of the product of the first two diagonal elements: -1 x
    // 2 = -2 is a mirror, (-1)(-1) = 1 is not, and a zero product is not. Symetrie_A_Eu_Lieu of
    // the transfer function differs on this point and answers true for the mirror across y = x.
    Case const cases[] = {
        {"mirror across y", t_MatriceTR3x3().Set_Symetrie_Y(), true},
        {"mirror across x", t_MatriceTR3x3().Set_Symetrie_X(), true},
        {"one negative factor", t_MatriceTR3x3().Set_Scaling(-1, 2, c), true},
        // Linear part of determinant -1, but a zero leading diagonal.
        {"mirror across y = x", transform({0, 1, 0, 1, 0, 0, 0, 0, 1}), false},
        {"half turn", t_MatriceTR3x3().Set_Scaling(-1), false},
        {"identity", transform(kIdentity3), false},
        {"fresh, all zeros", t_MatriceTR3x3(), false},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.m.Est_Image_Miroir(), k.mirror);
    }
}

TEST(MatriceTR3x3, ScalesAndRemovingRotation)
{
    // The centre only affects the translation column, so the scales must come out exactly as 2 and
    // 3, even with a centre tens of thousands away.
    for (t_Point2D const& c : {t_Point2D(0, 0), t_Point2D(5, -3), t_Point2D(-1e4, 2e4)}) {
        t_MatriceTR3x3 m;
        m.Set_Scaling(2, 3, c);
        EXPECT_EQ(m.Obtiens_Scale_X(), 2.0);
        EXPECT_EQ(m.Obtiens_Scale_Y(), 3.0);
    }

    // A turned and mirrored transform with an odd third row: only the linear part
    // changes.
    t_MatriceTR3x3 m;
    // Scaling after the turn multiplies whole rows, by 2 and by 3, and the mirror only flips
    // signs. The row lengths are therefore still the scales, up to rounding.
    m.Set_Rotation(0.7, t_Point2D(3, 4)).Acc_Scaling(2, 3, t_Point2D(1, 1)).Acc_Symetrie_Y();
    m[2] = QVector<double>{7, 8, 9};
    // The original is needed afterwards, because the expected diagonal is made of its scales and
    // the call below overwrites the elements they are computed from.
    t_MatriceTR3x3 const before = m;
    EXPECT_NEAR(m.Obtiens_Scale_X(), 2.0, 1e-15);
    EXPECT_NEAR(m.Obtiens_Scale_Y(), 3.0, 1e-15);
    EXPECT_EQ(&m.Retire_Rotation_Symetrie(), &m);
    // The diagonal takes the positive scales, so turn and mirror are both gone, while the
    // translation and the odd third row stay bit for bit.
    EXPECT_EQ(elements(m), (std::vector<double>{before.Obtiens_Scale_X(), 0, before[0][2], 0, before.Obtiens_Scale_Y(),
                                                before[1][2], 7, 8, 9}));
}

TEST(MatriceR, RecordGoldenBytes)
{
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { transform(kIdentity3).write(s); })),
              hexText(fromHexText(kIdentityRecord)));

    // Row by row: a 2x3 matrix is not written column by column.
    t_MatriceR const m = matrix(2, 3, {1, -2, 0.5, 100, -0.25, 3});
    char const* const golden = "3FF0000000000000 C000000000000000 3FE0000000000000 "
                               "4059000000000000 BFD0000000000000 4008000000000000";
    EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { m.write(s); })), hexText(fromHexText(golden)));

    // Read into the shape the matrix already has.
    Reading in(fromHexText(golden));
    // The shape given here decides how much is read: 2 x 3 elements of eight bytes, 48 in all.
    t_MatriceR read(2, 3);
    read.read(in.stream);
    EXPECT_EQ(elements(read), elements(m));
    EXPECT_EQ(in.position(), 48);

    Reading in2(fromHexText(golden));
    // A smaller matrix takes just the first four values and regroups them, so 0.5 moves from the
    // end of the first row to the start of the second. Nothing in the record reveals the mismatch;
    // only the position, 32, does.
    t_MatriceR square(2, 2);
    square.read(in2.stream);
    EXPECT_EQ(elements(square), (std::vector<double>{1, -2, 0.5, 100}));
    EXPECT_EQ(in2.position(), 32);

    // A matrix without elements writes nothing at all, not even a header.
    EXPECT_TRUE(recordBytes([](QDataStream& s) { t_MatriceR(0, 0).write(s); }).isEmpty());
}

TEST(MatriceR, RecordRoundTripAndSkip)
{
    t_MatriceTR3x3 original;
    // Scales as far apart as 1e-9 and 3e12 and fractions without an exact binary form would show
    // any rounding in the record.
    original.Set_Rotation(0.123456789, t_Point2D(1.0 / 3, -2.0 / 7)).Acc_Scaling(1e-9, 3e12, t_Point2D(5, 5));
    QByteArray const bytes = recordBytes([&](QDataStream& s) { original.write(s); });
    ASSERT_EQ(bytes.size(), 72);

    Reading in(bytes);
    t_MatriceTR3x3 back;
    back.read(in.stream);
    EXPECT_EQ(elements(back), elements(original));
    EXPECT_EQ(recordBytes([&](QDataStream& s) { back.write(s); }), bytes);

    struct Case
    {
        t_MatriceR shapeOnly;
        qint64 consumed;
    };
    // Skipping uses only the shape of the matrix it is called on: 9, 6 or 0 elements of eight
    // bytes. The extra bytes at the end keep the stream from running out, so the position alone
    // tells how far it went.
    for (Case const& c : {Case{t_MatriceTR3x3(), 72}, Case{t_MatriceR(2, 3), 48}, Case{t_MatriceR(0, 0), 0}}) {
        Reading skipping(bytes + fromHexText("ABCD"));
        c.shapeOnly.skip(skipping.stream);
        EXPECT_EQ(skipping.position(), c.consumed);
        EXPECT_EQ(skipping.stream.status(), QDataStream::Ok);
    }
}

TEST(MatriceR, TruncatedRecordLeavesTheMatrixAsItWas)
{
    t_MatriceTR3x3 m;
    m.Set_Translation(t_Point2D(4, 5));
    std::vector<double> const before = elements(m);

    // One byte short: eight elements are complete and the ninth is cut. The record holds the
    // identity, so storing elements as they arrive would already have replaced the translation by
    // (4, 5).
    Reading in(fromHexText(kIdentityRecord).left(71));
    m.read(in.stream);
    // The failure shows only in the stream status. The matrix keeps its old values, so a caller
    // that does not check the stream cannot tell that nothing was read.
    EXPECT_EQ(in.stream.status(), QDataStream::ReadPastEnd);
    EXPECT_EQ(elements(m), before);
}
