// The internal points of an outline: the holder that owns them and the walker over
// them, with the refused duplicate and removal, appending duplication and
// independent copies of a walker.

#include "Laybook/pattern/points/Gest_Pts_Internes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::thrownText;
using Points = std::vector<t_Point_KIV*>;

namespace {

// The factory call gives no position, so the coordinates are assigned afterwards. The caller owns
// the point until a holder takes it; a point never added, or taken out again, must be released
// with Detruire_Vecteur_Objet.
t_Point_KIV* newPoint(double x, double y)
{
    t_Point_KIV* point = Nouveau_Vecteur_Objet();
    *point = t_Point2D(x, y);
    return point;
}

Points walkOf(t_Iter_Points_Internes& iter)
{
    // The walk goes on from wherever the walker stands and does not call Debut. The size is tested
    // first, so a walker that never ends stops the test at 100 points instead of hanging it.
    Points points;
    t_Point_KIV* point = nullptr;
    while (points.size() < 100 && iter.Suivant(&point))
        points.push_back(point);
    return points;
}

Points walkOf(t_Gest_Pts_Internes const& holder)
{
    // A fresh walker starts on the first point, so the holder can be read in full without moving
    // another walker.
    t_Iter_Points_Internes iter(holder);
    return walkOf(iter);
}

TEST(InternalPoints, EmptyHolder)
{
    t_Gest_Pts_Internes holder;
    EXPECT_EQ(holder.Get_Nb_Points_Internes(), 0);
    t_Iter_Points_Internes iter(holder);
    t_Point_KIV* untouched = newPoint(0, 0);
    // Preset to a real point, so the check below can tell an output left alone from one set to
    // null.
    t_Point_KIV* out = untouched;
    EXPECT_FALSE(iter.Suivant(&out));
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(thrownText<AssertionError>([&] { iter.Suivant(nullptr); }),
              KivSystem::invalidOperationText().toStdString());
    Detruire_Vecteur_Objet(&untouched);
}

TEST(InternalPoints, AddWalkRestartAndRefusedDuplicate)
{
    t_Gest_Pts_Internes holder;
    Points const abc{newPoint(0, 0), newPoint(1, 0), newPoint(2, 0)};
    for (t_Point_KIV* p : abc)
        holder.Ajoute_Point_Interne(p);
    EXPECT_EQ(holder.Get_Nb_Points_Internes(), 3);

    t_Iter_Points_Internes iter(holder);
    // This walk uses the walker up; without the Debut that follows, the next step would find
    // nothing.
    EXPECT_EQ(walkOf(iter), abc);
    iter.Debut();
    t_Point_KIV* first = nullptr;
    EXPECT_TRUE(iter.Suivant(&first));
    EXPECT_EQ(first, abc[0]);

    // The same pointer again; a point at the same place is another point.
    EXPECT_EQ(thrownText<FatalError>([&] { holder.Ajoute_Point_Interne(abc[1]); }), "Adjunction fail.");
    EXPECT_EQ(holder.Get_Nb_Points_Internes(), 3);
    t_Point_KIV* twin = newPoint(1, 0);
    holder.Ajoute_Point_Interne(twin);
    EXPECT_EQ(walkOf(holder), (Points{abc[0], abc[1], abc[2], twin}));
}

TEST(InternalPoints, RemovalHandsThePointBack)
{
    t_Gest_Pts_Internes holder;
    Points const abc{newPoint(0, 0), newPoint(1, 0), newPoint(2, 0)};
    for (t_Point_KIV* p : abc)
        holder.Ajoute_Point_Interne(p);
    t_Point_KIV* b = abc[1];
    holder.Retire_Point_Interne(b);
    EXPECT_EQ(walkOf(holder), (Points{abc[0], abc[2]}));
    EXPECT_EQ(holder.Get_Nb_Points_Internes(), 2);
    // Not destroyed: still ours, and still readable.
    EXPECT_DOUBLE_EQ(b->x, 1.0);

    // The key is the old bytes "Revoke" A1 A1 "fail", read as Latin-1.
    QString const expected = QString::fromLatin1("Revoke\xA1\xA1"
                                                 "fail");
    // The point has already left the holder, so a second removal raises and the count stays at 2.
    EXPECT_EQ(QString::fromStdString(thrownText<FatalError>([&] { holder.Retire_Point_Interne(b); })), expected);
    // The literal above is split before "fail" because a hex escape swallows every hex digit after
    // it, and f and a are hex digits.
    EXPECT_EQ(expected, QStringLiteral("Revoke\u00A1\u00A1fail"));
    EXPECT_EQ(holder.Get_Nb_Points_Internes(), 2);
    // Removal handed ownership back, so the holder's destructor will not free this point.
    Detruire_Vecteur_Objet(&b);
}

TEST(InternalPoints, NullPointIsHeldAndSkippedOnDestruction)
{
    auto* holder = new t_Gest_Pts_Internes();
    t_Point_KIV* a = newPoint(0, 0);
    holder->Ajoute_Point_Interne(nullptr);
    holder->Ajoute_Point_Interne(a);
    EXPECT_EQ(holder->Get_Nb_Points_Internes(), 2);
    EXPECT_EQ(walkOf(*holder), (Points{nullptr, a}));
    // Null counts as an entry like any other, so a second null is refused as a duplicate.
    EXPECT_EQ(thrownText<FatalError>([&] { holder->Ajoute_Point_Interne(nullptr); }), "Adjunction fail.");
    // Destroys a (the sanitizer would report a leak otherwise) and passes over null.
    delete holder;
}

TEST(InternalPoints, DuplicationAppendsCopies)
{
    t_Gest_Pts_Internes source;
    Points const originals{newPoint(1, 2), newPoint(3, 4)};
    for (t_Point_KIV* p : originals)
        source.Ajoute_Point_Interne(p);
    t_Gest_Pts_Internes target;
    t_Point_KIV* old = newPoint(9, 9);
    target.Ajoute_Point_Interne(old);

    // Mode 0 must give each copy an identifier of its own, mode 1 must carry over that of the
    // original.
    struct Row
    {
        CDbCopie mode;
        bool keepsIdentifier;
    };
    for (Row const& row : std::vector<Row>{{0, false}, {1, true}}) {
        SCOPED_TRACE(row.mode);
        // The target is not emptied between rows: it holds 1 point before the first and 3 before
        // the second, so the new copies stand at before and before + 1.
        int const before = target.Get_Nb_Points_Internes();
        target.Duplique_Points(source, row.mode);
        Points const held = walkOf(target);
        ASSERT_EQ(held.size(), std::size_t(before + 2));
        EXPECT_EQ(held[0], old);
        for (int i = 0; i < 2; ++i) {
            t_Point_KIV const* copie = held[before + i];
            EXPECT_NE(copie, originals[i]);
            EXPECT_DOUBLE_EQ(copie->x, originals[i]->x);
            EXPECT_DOUBLE_EQ(copie->y, originals[i]->y);
            EXPECT_EQ(copie->Get_Num_ID() == originals[i]->Get_Num_ID(), row.keepsIdentifier);
        }
    }
    EXPECT_EQ(walkOf(source), originals);

    // Into itself: the points held when the call began, once.
    source.Duplique_Points(source, 0);
    // Two originals and two copies make 4; a walk that also read what it was appending would not
    // stop there.
    EXPECT_EQ(source.Get_Nb_Points_Internes(), 4);
}

TEST(InternalPoints, CopiedWalkerStepsOnItsOwn)
{
    t_Gest_Pts_Internes holder;
    Points const abc{newPoint(0, 0), newPoint(1, 0), newPoint(2, 0)};
    for (t_Point_KIV* p : abc)
        holder.Ajoute_Point_Interne(p);
    t_Iter_Points_Internes iter(holder);
    t_Point_KIV* out = nullptr;
    // One step before copying, so that the copy has to carry the position and not only the holder.
    ASSERT_TRUE(iter.Suivant(&out));

    t_Iter_Points_Internes copy(iter);
    EXPECT_EQ(walkOf(copy), (Points{abc[1], abc[2]}));
    // The copy has already run to its end, yet this walker still has both points to give.
    EXPECT_EQ(walkOf(iter), (Points{abc[1], abc[2]}));
    copy.Debut();
    EXPECT_EQ(walkOf(copy), abc);
}

} // namespace
