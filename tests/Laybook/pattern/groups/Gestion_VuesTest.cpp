// The displacement of a group per view with its record, the check of a rotation
// setting and the sides of a mirror axis.

#include "Laybook/pattern/groups/Gestion_Vues.h"

#include "KivCore/core/Exceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

using KivSystem::AssertionError;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::recordBytes;
using LaybookTest::Reading;
using LaybookTest::thrownText;

TEST(Views, DisplacementsAccumulateAndAreTakenBetweenViews)
{
    t_Gestion_Vues views;
    EXPECT_EQ(views.Get_Vect_Vue(0), t_Point2D(0, 0));
    EXPECT_EQ(views.Get_Deplacement(0, 1), t_Point2D(0, 0));

    // Despite its name, Set_Deplacement adds to what the view already holds: (2, 3) and then (1,
    // 1) give (3, 4).
    views.Set_Deplacement(1, t_Point2D(2, 3));
    views.Set_Deplacement(1, t_Point2D(1, 1));
    EXPECT_EQ(views.Get_Vect_Vue(1), t_Point2D(3, 4));
    // The displacement from one view to another is the second view's vector minus the first's, so
    // swapping the views flips both signs.
    EXPECT_EQ(views.Get_Deplacement(0, 1), t_Point2D(3, 4));
    EXPECT_EQ(views.Get_Deplacement(1, 0), t_Point2D(-3, -4));
}

TEST(Views, CopiesShareNothingOnceWritten)
{
    t_Gestion_Vues original;
    original.Set_Deplacement(0, t_Point2D(1, 1));

    t_Gestion_Vues copy(original);
    // The write lands on the values copied over: (1, 1) plus (5, 5) gives (6, 6) in the copy,
    // while the original stays at (1, 1).
    copy.Set_Deplacement(0, t_Point2D(5, 5));
    EXPECT_EQ(original.Get_Vect_Vue(0), t_Point2D(1, 1));
    EXPECT_EQ(copy.Get_Vect_Vue(0), t_Point2D(6, 6));

    t_Gestion_Vues assigned;
    assigned = original;
    // This time the source is written after the assignment, and view 1 of the assigned object must
    // stay at (0, 0).
    original.Set_Deplacement(1, t_Point2D(2, 2));
    EXPECT_EQ(assigned.Get_Vect_Vue(0), t_Point2D(1, 1));
    EXPECT_EQ(assigned.Get_Vect_Vue(1), t_Point2D(0, 0));
    t_Gestion_Vues const& itself = assigned;
    // Assigning an object to itself must keep its values; an operator that released its own data
    // before copying would lose them here.
    assigned = itself;
    EXPECT_EQ(assigned.Get_Vect_Vue(0), t_Point2D(1, 1));

    {
        // The copy outlives nothing of the holder it came from.
        t_Gestion_Vues temporary(original);
        assigned = temporary;
    }
    EXPECT_EQ(assigned.Get_Vect_Vue(1), t_Point2D(2, 2));
}

TEST(Views, RecordIsACountAndTwoPairsOfDoubles)
{
    t_Gestion_Vues views;
    views.Set_Deplacement(1, t_Point2D(3, 4));
    const QByteArray bytes = recordBytes([&](QDataStream& s) { views.write(s); });
    // The 16-bit count 2 comes first, then x and y of view 0 and of view 1; 4008000000000000 is
    // 3.0 and 4010000000000000 is 4.0. That makes 2 + 4 * 8 = 34 bytes.
    EXPECT_EQ(hexText(bytes), hexText(fromHexText("0002 0000000000000000 0000000000000000"
                                                  " 4008000000000000 4010000000000000")));
    EXPECT_EQ(bytes.size(), 34);

    struct Row
    {
        char const* name;
        QByteArray bytes;
        t_Point2D view0;
        t_Point2D view1;
        bool intact;
    };
    // The count decides how much is taken. With 3, all 2 + 6 * 8 = 50 bytes are consumed though
    // two views are kept; with 1, view 1 keeps its old value. FFFE is -2 as a signed 16-bit number
    // and, like 0, leaves both views alone.
    Row const rows[] = {
        {"as written", bytes, t_Point2D(0, 0), t_Point2D(3, 4), true},
        {"a third pair is read and dropped",
         fromHexText("0003 3FF0000000000000 4000000000000000 4008000000000000 4010000000000000"
                     " 4014000000000000 4018000000000000"),
         t_Point2D(1, 2), t_Point2D(3, 4), true},
        {"one pair", fromHexText("0001 3FF0000000000000 4000000000000000"), t_Point2D(1, 2), t_Point2D(9, 9), true},
        {"count 0", fromHexText("0000"), t_Point2D(9, 9), t_Point2D(9, 9), true},
        {"negative count", fromHexText("FFFE"), t_Point2D(9, 9), t_Point2D(9, 9), true},
        // Cut short, the views take the zeros of the failed reads; the status tells.
        {"cut in the second pair", fromHexText("0002 3FF0000000000000 4000000000000000 4008"), t_Point2D(1, 2),
         t_Point2D(0, 0), false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Gestion_Vues read;
        // Both views start at (9, 9), a value found in none of the records, so a view the read did
        // not touch can be told from one it set to zero.
        read.Set_Deplacement(0, t_Point2D(9, 9));
        read.Set_Deplacement(1, t_Point2D(9, 9));
        Reading r(row.bytes);
        read.read(r.stream);
        EXPECT_EQ(read.Get_Vect_Vue(0), row.view0);
        EXPECT_EQ(read.Get_Vect_Vue(1), row.view1);
        EXPECT_EQ(r.stream.status() == QDataStream::Ok, row.intact);
        const qint64 consumed = r.position();
        if (row.intact) {
            EXPECT_EQ(consumed, row.bytes.size());
        }

        // The skip passes over exactly what the read takes, and no further when more
        // bytes follow an intact record.
        Reading s(row.intact ? row.bytes + QByteArray(4, '\x7F') : row.bytes);
        t_Gestion_Vues::skip(s.stream);
        EXPECT_EQ(s.position(), consumed);
    }
}

TEST(Views, RotationStepsKeptOnlyWhenSetToAKnownStep)
{
    struct Row
    {
        bool on;
        short step;
        bool on_after;
        short step_after;
    };
    // The setting survives only when it is on and the step is 45, 90 or 180. Anything else resets
    // both values, so a step of 90 that is switched off also comes back as 0.
    Row const rows[] = {
        {true, 45, true, 45},   {true, 90, true, 90},   {true, 180, true, 180},
        {true, 30, false, 0},   {true, 0, false, 0},    {true, 270, false, 0},
        {false, 90, false, 0},  {false, 0, false, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.on << " " << row.step);
        bool on = row.on;
        short step = row.step;
        Valider_Degre_Rotation(&on, &step);
        EXPECT_EQ(on, row.on_after);
        EXPECT_EQ(step, row.step_after);
    }
    short step = 90;
    EXPECT_EQ(thrownText<AssertionError>([&] { Valider_Degre_Rotation(nullptr, &step); }),
              "Invalid Operation");
    // The null flag is refused before the step is written, so the caller's 90 is still there.
    EXPECT_EQ(step, 90);
}

TEST(Views, OppositeSidesOfAMirrorAxis)
{
    EXPECT_EQ(t_Miro_Base::Cote_Oppose_A(e_Cote_Miroir_Un), e_Cote_Miroir_Deux);
    EXPECT_EQ(t_Miro_Base::Cote_Oppose_A(e_Cote_Miroir_Deux), e_Cote_Miroir_Un);
    EXPECT_TRUE(t_Miro_Base::Sont_Cotes_Opposes(e_Cote_Miroir_Un, e_Cote_Miroir_Deux));
    EXPECT_TRUE(t_Miro_Base::Sont_Cotes_Opposes(e_Cote_Miroir_Deux, e_Cote_Miroir_Un));
    EXPECT_FALSE(t_Miro_Base::Sont_Cotes_Opposes(e_Cote_Miroir_Un, e_Cote_Miroir_Un));
    // Aucun is accepted as an argument on either side and is opposite to nothing, so the answer is
    // false, not an error.
    EXPECT_FALSE(t_Miro_Base::Sont_Cotes_Opposes(e_Cote_Miroir_Aucun, e_Cote_Miroir_Un));
    EXPECT_FALSE(t_Miro_Base::Sont_Cotes_Opposes(e_Cote_Miroir_Un, e_Cote_Miroir_Aucun));

    auto const invalid = [](e_Cote_Miroir a, e_Cote_Miroir b) {
        return thrownText<AssertionError>([&] { t_Miro_Base::Sont_Cotes_Opposes(a, b); });
    };
    // A value of 3 raises an assertion instead of being answered with false.
    EXPECT_EQ(invalid(e_Cote_Miroir_Un, e_Cote_Miroir(3)), "Invalid Operation");
    // Aucun has no opposite side to return, so Cote_Oppose_A raises for it, although
    // Sont_Cotes_Opposes takes it.
    EXPECT_EQ(thrownText<AssertionError>([] { t_Miro_Base::Cote_Oppose_A(e_Cote_Miroir_Aucun); }),
              "Invalid Operation");
}
