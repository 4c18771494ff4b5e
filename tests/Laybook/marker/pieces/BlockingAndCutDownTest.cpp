// The blocking record and the cut-down position record: their defaults and the small
// operations the rest of the model builds on.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"

#include <gtest/gtest.h>

using namespace KivSystem;

TEST(BlockingRecord, NewRecordIsUniformWithoutMargins)
{
    CDbBlockingObject blocking;
    EXPECT_EQ(blocking.Sorte, 0);
    EXPECT_TRUE(blocking.Uniforme);
    EXPECT_EQ(blocking.Marge_1, 0.0);
    EXPECT_FALSE(blocking.Flag_Reserve);
    EXPECT_FALSE(blocking.Garder_Crans);
    EXPECT_EQ(blocking.Index_Block, 0);
    EXPECT_EQ(blocking.Relation, 0);
    EXPECT_EQ(blocking.Code_Placement, 0);
    EXPECT_FALSE(blocking.Un_Blocking_Existe());
}

// Margins below 0.00006 count as none; a uniform record reads margin 1 only.
TEST(BlockingRecord, ABlockingExistsFromTheMarginsItUses)
{
    struct Row
    {
        char const* name;
        bool uniform;
        double m1, m2, m3, m4;
        bool exists;
    };
    Row const rows[] = {
        {"uniform, margin 1", true, 0.5, 0.0, 0.0, 0.0, true},
        {"uniform, margin 1 below the tolerance", true, 0.00005, 0.0, 0.0, 0.0, false},
        {"uniform, negative margin 1", true, -0.00007, 0.0, 0.0, 0.0, true},
        {"uniform, other margins are not read", true, 0.0, 1.0, 1.0, 1.0, false},
        {"sides, margin 2", false, 0.0, 0.2, 0.0, 0.0, true},
        {"sides, margin 3", false, 0.0, 0.0, 0.2, 0.0, true},
        {"sides, margin 4", false, 0.0, 0.0, 0.0, 0.2, true},
        {"sides, all below the tolerance", false, 0.00005, -0.00005, 0.00005, 0.0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbBlockingObject blocking;
        blocking.Uniforme = row.uniform;
        blocking.Marge_1 = row.m1;
        blocking.Marge_2 = row.m2;
        blocking.Marge_3 = row.m3;
        blocking.Marge_4 = row.m4;
        EXPECT_EQ(blocking.Un_Blocking_Existe(), row.exists);
    }
}

// Equal margins within 0.00006 and the same uniform flag; kind, flags and membership
// are not compared.
TEST(BlockingRecord, EqualityComparesMarginsAndUniformOnly)
{
    CDbBlockingObject a;
    a.Marge_1 = 1.0;
    a.Marge_3 = 2.0;
    CDbBlockingObject b = a;
    b.Sorte = 3;
    b.Garder_Crans = true;
    b.Index_Block = 7;
    b.Relation = 2;
    b.Marge_1 = 1.00005;
    EXPECT_TRUE(a == b);
    b.Marge_3 = 2.0001;
    EXPECT_FALSE(a == b);
    b.Marge_3 = 2.0;
    b.Uniforme = false;
    EXPECT_FALSE(a == b);
}

TEST(BlockingRecord, ResetsClearWhatTheySay)
{
    CDbBlockingObject blocking;
    blocking.Sorte = 2;
    blocking.Uniforme = false;
    blocking.Marge_2 = 1.5;
    blocking.Garder_Crans = true;
    blocking.Index_Block = 4;
    blocking.Relation = 3;
    blocking.Code_Placement = 1;

    blocking.Set_Aucun_Blocking();
    EXPECT_EQ(blocking.Index_Block, 0);
    EXPECT_EQ(blocking.Relation, 0);
    EXPECT_EQ(blocking.Code_Placement, 0);
    EXPECT_EQ(blocking.Sorte, 2);
    EXPECT_FALSE(blocking.Uniforme);
    EXPECT_EQ(blocking.Marge_2, 1.5);
    EXPECT_TRUE(blocking.Garder_Crans);

    blocking.Index_Block = 4;
    blocking.Initialiser_Un_Blocking();
    EXPECT_EQ(blocking.Sorte, 0);
    EXPECT_TRUE(blocking.Uniforme);
    EXPECT_EQ(blocking.Marge_2, 0.0);
    EXPECT_FALSE(blocking.Garder_Crans);
    EXPECT_EQ(blocking.Index_Block, 0);
}

TEST(CutDownRecord, CentresAlignedWithoutOffsets)
{
    CDbCutDownObject record;
    EXPECT_EQ(record.Alignement_X, 1);
    EXPECT_EQ(record.Offset_X, 0.0);
    EXPECT_EQ(record.Alignement_Y, 1);
    EXPECT_EQ(record.Offset_Y, 0.0);
}

TEST(CutDownRecord, DuplicateExchangeAndDestroy)
{
    CDbCutDownObject source;
    source.Alignement_X = 2;
    source.Offset_X = 1.25;
    source.Alignement_Y = 0;
    source.Offset_Y = -3.5;

    CDbCutDownObject* copy = nullptr;
    Dupliquer_Le_Cut_Down(&source, &copy);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &source);
    EXPECT_EQ(copy->Alignement_X, 2);
    EXPECT_EQ(copy->Offset_X, 1.25);
    EXPECT_EQ(copy->Alignement_Y, 0);
    EXPECT_EQ(copy->Offset_Y, -3.5);

    CDbCutDownObject other;
    Echanger_Pos_Cut_Down(copy, &other);
    EXPECT_EQ(other.Alignement_X, 2);
    EXPECT_EQ(other.Offset_Y, -3.5);
    EXPECT_EQ(copy->Alignement_X, 1);
    EXPECT_EQ(copy->Offset_Y, 0.0);
    EXPECT_NO_THROW(Echanger_Pos_Cut_Down(nullptr, &other));
    EXPECT_NO_THROW(Echanger_Pos_Cut_Down(&other, nullptr));
    EXPECT_EQ(other.Alignement_X, 2);

    Detruire_Le_Cut_Down_Hdl(&copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_NO_THROW(Detruire_Le_Cut_Down_Hdl(&copy));
}

TEST(CutDownRecord, NullArgumentsAreRefused)
{
    CDbCutDownObject source;
    CDbCutDownObject* out = nullptr;
    EXPECT_THROW(Dupliquer_Le_Cut_Down(nullptr, &out), AssertionError);
    EXPECT_THROW(Dupliquer_Le_Cut_Down(&source, nullptr), AssertionError);
    EXPECT_EQ(out, nullptr);
    EXPECT_THROW(Detruire_Le_Cut_Down_Hdl(nullptr), AssertionError);
}
