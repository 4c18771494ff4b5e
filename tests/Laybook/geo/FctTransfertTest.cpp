/*
 * Checks a transfer function that accumulates plane transforms in one forward 3x3 matrix and works
 * out the inverse only when a point has to be mapped back. The tests build it with Acc_ calls, map
 * points with Applique or operator(), and go back through AppliqueInv, which fills Inverse_Cache
 * and raises Inverse_Valide. A change to the transform lowers that flag, so the next inverse call
 * has to compute afresh. Equality and stored records leave the cache out, while copying and
 * exchanging contents carry it along.
 */
#include "Laybook/geo/FctTransfert.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/geo/MatriceTestSupport.h"
#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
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

// The point is taken by value, so the caller's own stays as it was. Several tests drop the result
// and call this only for its side effect: AppliqueInv fills the cache even though f is const.
t_Point2D inverseOf(t_FctTransfert const& f, t_Point2D p)
{
    f.AppliqueInv(&p);
    return p;
}

// The cache is the inverse of the accumulated transform.
::testing::AssertionResult cacheMatches(t_FctTransfert const& f)
{
    // The flag is looked at first because a stale cache still holds the plausible numbers of an
    // earlier transform.
    if (!f.Inverse_Valide)
        return ::testing::AssertionFailure() << "inverse not valid";
    return nearlyEqual(elements(f.Inverse_Cache * f.Accumule), kIdentity3, 1e-12);
}

} // namespace

TEST(FctTransfert, NewOneMapsEveryPointToItself)
{
    t_FctTransfert const f;
    // Tolerance 0.0 works even for 1e6 and -3.5e-7: the identity multiplies by 1 and adds zeros,
    // so no rounding can creep in.
    for (t_Point2D const& p : {t_Point2D(0, 0), t_Point2D(1, -2), t_Point2D(1e6, -3.5e-7)}) {
        EXPECT_TRUE(isAt(f(p), p, 0.0));
        t_Point2D q = p;
        f.Applique(&q);
        EXPECT_TRUE(isAt(q, p, 0.0));
        EXPECT_TRUE(isAt(inverseOf(f, p), p, 0.0));
    }
    // The inverse calls in the loop have raised the flag on a const object. The vectors are
    // compared with ==, under which a -0.0 from a negated term equals 0.0.
    EXPECT_TRUE(f.Inverse_Valide);
    EXPECT_EQ(elements(f.Inverse_Cache), kIdentity3);
    EXPECT_FALSE(f.Symetrie_A_Eu_Lieu());

    // A null point is refused in both directions, and with the inverse already valid, so the check
    // does not depend on the cache having to be computed.
    EXPECT_EQ(thrownText<AssertionError>([&] { f.Applique(nullptr); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([&] { f.AppliqueInv(nullptr); }), "Invalid Operation");
}

TEST(FctTransfert, ForwardAndBack)
{
    t_FctTransfert f;
    // Order matters here: (0, 0) moves to (10, 0) and the half turn about the origin then takes it
    // to (-10, 0). Turning first would leave it at (10, 0). The tolerance covers the sine of a
    // rounded pi, which is not quite 0.
    f.Acc_Translation(t_Point2D(10, 0));
    f.Acc_Rotation(kPi, t_Point2D(0, 0));
    t_Point2D p(0, 0);
    f.Applique(&p);
    EXPECT_TRUE(isAt(p, t_Point2D(-10, 0), 1e-14));
    EXPECT_TRUE(isAt(inverseOf(f, t_Point2D(-10, 0)), t_Point2D(0, 0), 1e-14));

    // Composed matrices: m after what is there, or m itself on the input side.
    t_MatriceTR3x3 twice;
    twice.Set_Scaling(2);
    t_FctTransfert after;
    after.Acc_Translation(t_Point2D(1, 0));
    // This call returns the transfer function itself, so calls can be chained on it. The origin
    // then goes to 1 by the translation and to 2 by the scaling.
    EXPECT_EQ(&after.Acc_Transformation(twice), &after);
    EXPECT_TRUE(isAt(after(t_Point2D(0, 0)), t_Point2D(2, 0), 0.0));
    t_FctTransfert before;
    before.Acc_Translation(t_Point2D(1, 0));
    // On the input side the scaling meets the point first: 0 doubled is still 0, and the
    // translation then gives 1 instead of 2.
    EXPECT_EQ(&before.Acc_TransformationInv(twice), &before);
    EXPECT_TRUE(isAt(before(t_Point2D(0, 0)), t_Point2D(1, 0), 0.0));

    // The matrix given is composed as it is, not inverted.
    t_MatriceTR3x3 shift;
    shift.Set_Translation(t_Point2D(1, 0));
    t_FctTransfert g;
    g.Acc_TransformationInv(shift);
    // The origin lands on +1. Had the matrix been inverted on the way in, as the other Inv
    // operations do with their arguments, it would land on -1.
    EXPECT_TRUE(isAt(g(t_Point2D(0, 0)), t_Point2D(1, 0), 0.0));
}

TEST(FctTransfert, EveryChangeLeavesTheCachedInverseStale)
{
    t_Point2D const c(2, -1);
    t_Point2D const t(3, 7);
    t_MatriceTR3x3 turn;
    turn.Set_Rotation(0.8, c);
    struct Case
    {
        char const* name;
        std::function<void(t_FctTransfert&)> change;
    };
    // One row for each way of changing the transform. A new operation that changes Accumule
    // belongs here too, since one that forgot to lower the flag would make AppliqueInv go on using
    // the inverse of the previous transform.
    Case const cases[] = {
        {"rotation", [&](auto& f) { f.Acc_Rotation(0.3, c); }},
        {"rotation at 0", [](auto& f) { f.Acc_Rotation(0.3); }},
        {"rotation inv", [&](auto& f) { f.Acc_RotationInv(0.3, c); }},
        {"rotation inv at 0", [](auto& f) { f.Acc_RotationInv(0.3); }},
        {"scaling x y", [&](auto& f) { f.Acc_Scaling(2, 3, c); }},
        {"scaling centre", [&](auto& f) { f.Acc_Scaling(2, c); }},
        {"scaling", [](auto& f) { f.Acc_Scaling(2); }},
        {"scaling inv centre", [&](auto& f) { f.Acc_ScalingInv(2, c); }},
        {"scaling inv", [](auto& f) { f.Acc_ScalingInv(2); }},
        {"mirror x", [](auto& f) { f.Acc_Symetrie_X(); }},
        {"mirror y", [](auto& f) { f.Acc_Symetrie_Y(); }},
        {"mirror x inv", [](auto& f) { f.Acc_SymetrieInv_X(); }},
        {"mirror y inv", [](auto& f) { f.Acc_SymetrieInv_Y(); }},
        {"translation", [&](auto& f) { f.Acc_Translation(t); }},
        {"translation inv", [&](auto& f) { f.Acc_TranslationInv(t); }},
        {"transformation", [&](auto& f) { f.Acc_Transformation(turn); }},
        {"transformation inv", [&](auto& f) { f.Acc_TransformationInv(turn); }},
        {"initialise", [](auto& f) { f.Initialise(); }},
    };
    t_Point2D const p(4, -9);
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        t_FctTransfert f;
        // Starting from a translation and a turn rather than the identity makes the old inverse
        // wrong for the changed transform, so its reuse shows up in the round trip below.
        f.Acc_Translation(t_Point2D(1, 2));
        f.Acc_Rotation(0.5);
        // The cache has to be valid before the change. On a new object the flag is already false,
        // and the check after the change would pass without proving anything.
        inverseOf(f, p);
        ASSERT_TRUE(f.Inverse_Valide);

        k.change(f);
        EXPECT_FALSE(f.Inverse_Valide);
        // Out with the new forward matrix and back with the recomputed inverse. This call also
        // raises the flag again, which cacheMatches needs on the next line.
        EXPECT_TRUE(isAt(inverseOf(f, f(p)), p, 1e-12));
        EXPECT_TRUE(cacheMatches(f));
    }

    t_FctTransfert f;
    // Unlike Acc_Transformation, these two return the inner matrix and not the transfer function,
    // so a call chained on the result works on Accumule directly.
    EXPECT_EQ(&f.Acc_Scaling(3), &f.Accumule);
    EXPECT_EQ(&f.Initialise(), &f.Accumule);
    EXPECT_EQ(elements(f.Accumule), kIdentity3);
}

TEST(FctTransfert, OnlyInversionAndCopyingSetTheFlag)
{
    t_FctTransfert f;
    f.Acc_Rotation(1.0, t_Point2D(1, 1));
    t_Point2D p(1, 2);
    // From here to the comparison, each call needs only the forward matrix. None may compute the
    // inverse as a by-product, so the flag must still be down afterwards, and a copy taken then
    // starts with it down as well.
    f.Applique(&p);
    f(p);
    f.Obtiens_Rotation_Symetrie();
    f.Obtiens_Rotation_Symetrie_2x2();
    f.Symetrie_A_Eu_Lieu();
    recordBytes([&](QDataStream& s) { f.write(s); });
    EXPECT_FALSE(f == t_FctTransfert());
    EXPECT_FALSE(f.Inverse_Valide);
    EXPECT_FALSE(t_FctTransfert(f).Inverse_Valide);

    inverseOf(f, p);
    t_FctTransfert const copy(f);
    // This one starts with its flag down, so a raised flag after the assignment can only have come
    // from f.
    t_FctTransfert assigned;
    assigned = f;
    // The cast gives both pointers the same type. Without it the list would mix pointers to const
    // and non-const, and its element type could not be deduced.
    for (t_FctTransfert const* g : {&copy, static_cast<t_FctTransfert const*>(&assigned)}) {
        EXPECT_TRUE(g->Inverse_Valide);
        EXPECT_EQ(elements(g->Inverse_Cache), elements(f.Inverse_Cache));
    }
    // The copy of the rotation part is a new transform with no inverse.
    EXPECT_FALSE(f.Obtiens_Rotation_Symetrie().Inverse_Valide);
}

TEST(FctTransfert, SingularTransformRefusesTheInverseAndChangesNothing)
{
    t_FctTransfert f;
    f.Acc_Translation(t_Point2D(1, 1));
    // Fills the cache with the inverse of the translation by (1, 1), so that the failures below
    // have a recognisable old value to preserve.
    inverseOf(f, t_Point2D(0, 0));
    std::vector<double> const cache = elements(f.Inverse_Cache);
    f.Acc_Scaling(0);

    // The second attempt matters: if the first failure had raised the flag, the second call would
    // quietly use the old inverse and turn (3, 4) into (2, 3) instead of throwing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        t_Point2D p(3, 4);
        EXPECT_EQ(thrownText<FatalError>([&] { f.AppliqueInv(&p); }), "Invalid Determinant");
        EXPECT_TRUE(isAt(p, t_Point2D(3, 4), 0.0));
        EXPECT_FALSE(f.Inverse_Valide);
        EXPECT_EQ(elements(f.Inverse_Cache), cache);
    }

    // A failed inversion leaves no lasting mark: once the transform can be inverted again, the
    // next call succeeds.
    f.Initialise();
    EXPECT_TRUE(isAt(inverseOf(f, t_Point2D(3, 4)), t_Point2D(3, 4), 0.0));
}

TEST(FctTransfert, MirroringHasTakenPlace)
{
    t_Point2D const c(5, -2);
    struct Case
    {
        char const* name;
        std::function<void(t_FctTransfert&)> build;
        bool mirrored;
    };
    // The expected answers follow the sign of the determinant of the linear part. Scaling by -1
    // gives (-1)(-1) = 1, no mirror; factors -1 and 2 give -2, a mirror; flattening gives 0, which
    // does not count as one.
    Case const cases[] = {
        {"new", [](auto&) {}, false},
        {"one mirror", [](auto& f) { f.Acc_Symetrie_X(); }, true},
        {"two mirrors", [](auto& f) { f.Acc_Symetrie_X(); f.Acc_Symetrie_X(); }, false},
        {"mirrors across both axes", [](auto& f) { f.Acc_Symetrie_X(); f.Acc_Symetrie_Y(); }, false},
        {"inverse mirror", [](auto& f) { f.Acc_SymetrieInv_Y(); }, true},
        // A half turn, not a mirror, although both diagonal elements are negative.
        {"scaling by -1", [](auto& f) { f.Acc_Scaling(-1); }, false},
        {"one negative factor", [&](auto& f) { f.Acc_Scaling(-1, 2, c); }, true},
        {"mirror, turn, scale and move",
         [&](auto& f) {
             // The mirror contributes -1, the turn 1 and the scaling 3 x 3 = 9, so the determinant
             // is -9. The translation lies outside the linear part and has no say.
             f.Acc_Symetrie_Y();
             f.Acc_Rotation(2.0, c);
             f.Acc_Scaling(3);
             f.Acc_Translation(c);
         },
         true},
        // A quarter turn of a mirror: the leading diagonal is zero, the determinant is not.
        {"mirror across y = x", [](auto& f) { f.Acc_Symetrie_X(); f.Acc_Rotation(kPi / 2); }, true},
        {"flattened", [](auto& f) { f.Acc_Scaling(0); }, false},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        t_FctTransfert f;
        k.build(f);
        EXPECT_EQ(f.Symetrie_A_Eu_Lieu(), k.mirrored);
    }
}

TEST(FctTransfert, RotationAndSymmetryPart)
{
    t_FctTransfert scaledAndMoved;
    // The first two rows become (2, 0, 5) and (0, 2, 5). Dividing the linear part by the row
    // length 2 and dropping the 5s leaves exactly the identity.
    scaledAndMoved.Acc_Scaling(2);
    scaledAndMoved.Acc_Translation(t_Point2D(5, 5));
    EXPECT_TRUE(scaledAndMoved.Obtiens_Rotation_Symetrie() == t_FctTransfert());

    t_FctTransfert f;
    // Before the scales are taken out the linear rows are (-2co, 2si) and (5si, 5co). Their
    // lengths are 2 and 5, and dividing each row by its own length leaves the expected values,
    // with the sign of the mirror kept.
    f.Acc_Rotation(0.3, t_Point2D(4, 1));
    f.Acc_Scaling(2, 5, t_Point2D(-1, 3));
    f.Acc_Symetrie_Y();
    f.Acc_Translation(t_Point2D(7, 8));
    double const co = std::cos(0.3), si = std::sin(0.3);
    EXPECT_TRUE(nearlyEqual(elements(f.Obtiens_Rotation_Symetrie().Accumule), {-co, si, 0, si, co, 0, 0, 0, 1}, 1e-15));
    t_MatriceR2x2 const r = f.Obtiens_Rotation_Symetrie_2x2();
    EXPECT_TRUE(nearlyEqual(elements(r), {-co, si, si, co}, 1e-15));

    // A row of scale 0: left alone in the transfer function, zeros in the 2x2 matrix.
    // The scale of a row of tiny values underflows to 0 although the row is not zero.
    t_FctTransfert flat;
    // Squaring 1e-200 gives 1e-400, below the smallest double, so this row's length is computed as
    // 0. The second row has length 3 and becomes (0, 1). The offsets 4 and 6 are dropped in both
    // results.
    flat.Accumule[0] = QVector<double>{1e-200, 0, 4};
    flat.Accumule[1] = QVector<double>{0, 3, 6};
    EXPECT_EQ(elements(flat.Obtiens_Rotation_Symetrie().Accumule), (std::vector<double>{1e-200, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(elements(flat.Obtiens_Rotation_Symetrie_2x2()), (std::vector<double>{0, 0, 0, 1}));
}

TEST(FctTransfert, EqualityIsExactAndIgnoresTheCache)
{
    // Running the same operations in the same order gives the same bits, which is why an exact
    // comparison can still find two separately built transforms equal.
    auto build = [] {
        t_FctTransfert f;
        f.Acc_Rotation(0.7, t_Point2D(1, 2));
        f.Acc_ScalingInv(3);
        f.Acc_Translation(t_Point2D(-4, 0.1));
        return f;
    };
    t_FctTransfert const reference = build();
    double const nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        char const* name;
        std::function<void(t_FctTransfert&)> change;
        bool equal;
    };
    // The last rows make the matrix ragged on purpose: the comparison has to look at row lengths
    // and at the number of rows as well as at the elements.
    Case const cases[] = {
        {"same operations", [](auto&) {}, true},
        {"inverse computed", [](auto& f) { inverseOf(f, t_Point2D(1, 1)); }, true},
        {"cache overwritten", [](auto& f) { f.Inverse_Cache.Set_Identite(); f.Inverse_Valide = true; }, true},
        {"one more operation", [](auto& f) { f.Acc_Translation(t_Point2D(0, 0.5)); }, false},
        {"last bit", [](auto& f) { f.Accumule[0][2] = std::nextafter(f.Accumule[0][2], 0.0); }, false},
        {"shorter row", [](auto& f) { f.Accumule[2].removeLast(); }, false},
        {"extra row", [](auto& f) { f.Accumule.push_back(QVector<double>{0, 0, 0}); }, false},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        t_FctTransfert f = build();
        k.change(f);
        // Both orders are tried because a comparison that walks only the left operand would miss
        // extra elements on the right.
        EXPECT_EQ(f == reference, k.equal);
        EXPECT_EQ(reference == f, k.equal);
    }

    // Not a number is never equal, not even in a copy whose rows share their data.
    t_FctTransfert withNan;
    // NaN differs from itself under ==, so each element has to be compared. A shortcut that
    // accepts shared row storage, or the same object on both sides, would wrongly answer equal.
    withNan.Accumule[1][2] = nan;
    t_FctTransfert const copy(withNan);
    EXPECT_FALSE(copy == withNan);
    EXPECT_FALSE(withNan == withNan);
}

TEST(FctTransfert, RecordGoldenBytes)
{
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { t_FctTransfert().write(s); })),
              hexText(fromHexText(kIdentityRecord)));

    // m02 = 1.5 and m12 = -2 at offsets 16 and 40.
    t_FctTransfert moved;
    // Elements are eight bytes each, row by row: m02 is the third, at 2 x 8 = 16, and m12 the
    // sixth, at 5 x 8 = 40.
    moved.Acc_Translation(t_Point2D(1.5, -2));
    char const* const golden = "3FF0000000000000 0000000000000000 3FF8000000000000 "
                               "0000000000000000 3FF0000000000000 C000000000000000 "
                               "0000000000000000 0000000000000000 3FF0000000000000";
    EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { moved.write(s); })), hexText(fromHexText(golden)));

    Reading in(fromHexText(golden));
    t_FctTransfert const read = t_FctTransfert::read(in.stream);
    EXPECT_TRUE(read == moved);
    // The record holds the nine forward elements and nothing else, 9 x 8 = 72 bytes, so a
    // transform just read has no inverse yet.
    EXPECT_FALSE(read.Inverse_Valide);
    EXPECT_EQ(in.position(), 72);
}

TEST(FctTransfert, RecordRoundTripAndSkip)
{
    t_FctTransfert f;
    // Thirds and an arbitrary angle fill the whole mantissa, so any loss of precision in the
    // record would break the exact comparison below.
    f.Acc_Rotation(0.987654321, t_Point2D(1.0 / 3, 2.0 / 3));
    f.Acc_Symetrie_X();
    f.Acc_ScalingInv(7, t_Point2D(-1e5, 3e-5));
    // The inverse is computed before writing to show that a valid cache adds nothing to the
    // record.
    inverseOf(f, t_Point2D(1, 1));

    QByteArray const bytes = recordBytes([&](QDataStream& s) { f.write(s); });
    ASSERT_EQ(bytes.size(), 72);
    Reading in(bytes);
    t_FctTransfert const back = t_FctTransfert::read(in.stream);
    EXPECT_TRUE(back == f);
    EXPECT_FALSE(back.Inverse_Valide);
    EXPECT_EQ(recordBytes([&](QDataStream& s) { back.write(s); }), bytes);

    // Two more bytes follow the record. Reading them as 3 proves that skip stops exactly at the
    // end, where the next field of a larger record would begin.
    Reading skipping(bytes + fromHexText("0003"));
    t_FctTransfert::skip(skipping.stream);
    EXPECT_EQ(skipping.position(), 72);
    qint16 next = 0;
    skipping.stream >> next;
    EXPECT_EQ(next, 3);

    // Forty bytes hold five of the nine elements. The shortage is reported through the stream
    // status and not by an exception, so a caller has to check the stream.
    Reading truncated(bytes.left(40));
    t_FctTransfert::read(truncated.stream);
    EXPECT_NE(truncated.stream.status(), QDataStream::Ok);
}

TEST(FctTransfert, ExchangingContentsKeepsEachCacheWithItsTransform)
{
    struct Case
    {
        char const* name;
        bool aInverted, bInverted;
    };
    // All four combinations of valid and stale caches, since a swap that moved only the matrices
    // would look right when both caches are stale.
    for (Case const k : {Case{"neither", false, false}, Case{"this one", true, false}, Case{"the other", false, true},
                         Case{"both", true, true}}) {
        SCOPED_TRACE(k.name);
        t_FctTransfert a;
        a.Acc_Rotation(0.5, t_Point2D(1, 2));
        a.Acc_Scaling(2);
        t_FctTransfert b;
        b.Acc_Translation(t_Point2D(3, -1));
        b.Acc_Symetrie_X();
        if (k.aInverted)
            inverseOf(a, t_Point2D(0, 0));
        if (k.bInverted)
            inverseOf(b, t_Point2D(0, 0));
        t_FctTransfert const oldA = a;
        t_FctTransfert const oldB = b;

        a.Inverser_Contenu(b);
        EXPECT_TRUE(a == oldB);
        EXPECT_TRUE(b == oldA);
        // Equality ignores the cache, so the comparisons above cannot tell whether the flags
        // moved. They are checked separately, crosswise.
        EXPECT_EQ(a.Inverse_Valide, k.bInverted);
        EXPECT_EQ(b.Inverse_Valide, k.aInverted);
        // A raised flag is not enough: the cached matrix must have moved with it, or its product
        // with the new forward matrix would not be the identity.
        for (t_FctTransfert const* f : {&a, &b}) {
            if (f->Inverse_Valide) {
                EXPECT_TRUE(cacheMatches(*f));
            }
        }
    }

    // A transfer function with its inverse against a new one.
    t_FctTransfert used;
    used.Acc_Translation(t_Point2D(10, 0));
    inverseOf(used, t_Point2D(0, 0));
    t_FctTransfert fresh;
    fresh.Inverser_Contenu(used);
    EXPECT_TRUE(fresh.Inverse_Valide);
    // The translation by 10 came over together with its inverse, so (10, 0) goes back to the
    // origin.
    EXPECT_TRUE(isAt(inverseOf(fresh, t_Point2D(10, 0)), t_Point2D(0, 0), 0.0));
    // The other side now holds the identity with a stale cache and must compute its own inverse,
    // which leaves (5, 5) in place.
    EXPECT_FALSE(used.Inverse_Valide);
    EXPECT_TRUE(isAt(inverseOf(used, t_Point2D(5, 5)), t_Point2D(5, 5), 0.0));
}
