// What a point carries besides its position: vector types, characteristic codes,
// match states, notch direction, punch records and the three cutting attributes.

#include "Laybook/pattern/points/Point_Caract.h"

#include "KivCore/core/Exceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::recordBytes;
using LaybookTest::Reading;
using LaybookTest::thrownText;

namespace {

// Sizes and matrix keep their constructed values, zero and identity, so a test using this helper
// starts from a record that differs from a fresh one in the four extents alone.
t_Punch_Carac punch(float e1, float e2, float e3, float e4)
{
    t_Punch_Carac p;
    p.Etendue_1 = e1;
    p.Etendue_2 = e2;
    p.Etendue_3 = e3;
    p.Etendue_4 = e4;
    return p;
}

} // namespace

TEST(PointCharacteristics, CodesAndTypesAreReadAsUnsigned16Bit)
{
    struct Row
    {
        short code;
        short validated;
        bool oriented_notch;
        bool punch;
    };
    // The codes 2, 4, 5, 6 and 10 survive validation and the others here fall back to 1. The row
    // -32758 has the bit pattern 0x800A, so it would pass for 10 if the high byte were dropped; it
    // must come out as 1.
    Row const rows[] = {
        {0, 1, false, false},  {1, 1, false, false},  {2, 2, true, false},  {4, 4, true, false},
        {5, 5, false, true},   {6, 6, false, true},   {7, 1, false, false}, {9, 1, false, false},
        {10, 10, true, false}, {11, 1, false, false}, {-1, 1, false, false}, {-32758, 1, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.code);
        t_Point_Caract p;
        p.Caracteristique = row.code;
        EXPECT_EQ(p.Est_Une_Notch_Orientee(), row.oriented_notch);
        EXPECT_EQ(Caract_Est_Punch(row.code), row.punch);
        // No punch record exists on this point, so the answer comes from the code alone and Punch
        // must not be read to get it.
        EXPECT_EQ(Vecteur_Est_Poincon(&p), row.punch);
        // Validation rewrites the code in place, so it has to follow the checks above, which look
        // at the raw value.
        p.Valider_Caracteristique();
        EXPECT_EQ(p.Caracteristique, row.validated);
    }
    // These two predicates answer false for a null point, unlike the vector type functions at the
    // end of this test, which throw.
    EXPECT_FALSE(Vecteur_Est_Poincon(nullptr));
    EXPECT_FALSE(Vecteur_Est_Une_Notch_Oriente(nullptr));

    struct TypeRow
    {
        short type;
        bool off;
        short on_form;
        short off_form;
    };
    // Four types have an on and an off form: 0/9, 1/6, 2/7 and 3/8. The step is 9 for type 0 but 5
    // for the others, so one fixed offset won't do. Types without a partner, such as 4 or -7, pass
    // through both conversions unchanged.
    TypeRow const types[] = {
        {0, false, 0, 9}, {9, true, 0, 9},  {1, false, 1, 6}, {6, true, 1, 6}, {2, false, 2, 7},
        {7, true, 2, 7},  {3, false, 3, 8}, {8, true, 3, 8},  {4, false, 4, 4}, {5, false, 5, 5},
        {10, false, 10, 10}, {-7, false, -7, -7},
    };
    for (TypeRow const& row : types) {
        SCOPED_TRACE(row.type);
        t_Point_Caract p;
        Set_Type_Vecteur(&p, row.type);
        EXPECT_EQ(Vecteur_Est_Type_OFF(&p), row.off);
        Set_Type_Vecteur_ON_OFF(&p, true);
        EXPECT_EQ(Get_Type_Vecteur(&p), row.on_form);
        // The type is set again because the call above may have changed it; the off conversion
        // must start from the row's own value.
        Set_Type_Vecteur(&p, row.type);
        Set_Type_Vecteur_ON_OFF(&p, false);
        EXPECT_EQ(Get_Type_Vecteur(&p), row.off_form);
    }
    EXPECT_EQ(thrownText<AssertionError>([] { Get_Type_Vecteur(nullptr); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([] { Set_Type_Vecteur_ON_OFF(nullptr, true); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([] { Vecteur_Est_Type_OFF(nullptr); }), "Invalid Operation");
}

// Etat_Match acts as two bits. The side argument picks the bit, true for bit 0 and false for bit
// 1, while ON or OFF in the method name says whether it is set or cleared. The states run 3, 2, 2,
// 3, 1, 3.
TEST(PointCharacteristics, MatchStatesPerSide)
{
    t_Point_Caract p;
    p.Etat_Match = 3;
    p.Set_Match_Link_Vecteur_OFF(true);
    EXPECT_EQ(p.Etat_Match, 2);
    // Clearing a bit that is already clear must leave the state at 2; toggling it would give 3.
    p.Set_Match_Link_Vecteur_OFF(true);
    EXPECT_EQ(p.Etat_Match, 2);
    EXPECT_TRUE(p.Etat_Match_Link_Vecteur_ON(false));
    EXPECT_FALSE(p.Etat_Match_Link_Vecteur_ON(true));
    // Here the on/off choice is an argument too. Both calls pass two equal values, so they don't
    // show which argument is the side and which the link.
    p.Set_Match_Link_Vecteur(true, true);
    EXPECT_EQ(p.Etat_Match, 3);
    p.Set_Match_Link_Vecteur(false, false);
    EXPECT_EQ(p.Etat_Match, 1);
    p.Set_Match_Link_Vecteur_ON(false);
    EXPECT_EQ(p.Etat_Match, 3);
    // A state outside the four known ones is left alone.
    p.Etat_Match = 6;
    // Working on the bits without a range check would turn 6 into 7 here and then into 5.
    p.Set_Match_Link_Vecteur_ON(true);
    p.Set_Match_Link_Vecteur_OFF(false);
    EXPECT_EQ(p.Etat_Match, 6);
    EXPECT_FALSE(p.Etat_Match_Link_Vecteur_ON(true));
}

// The angles are those of a four-quadrant arc tangent: the lower half plane gives negative values,
// so straight down is -90 and not 270. A zero direction gives 0 instead of an error.
TEST(PointCharacteristics, NotchAngleInDegreesFromTheXAxis)
{
    struct Row
    {
        float x;
        float y;
        float degrees;
    };
    Row const rows[] = {{1, 0, 0.0f}, {0, 1, 90.0f}, {-1, 0, 180.0f}, {0, -1, -90.0f}, {0, 0, 0.0f}, {1, 1, 45.0f}};
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
        t_Point_Caract p;
        Set_Vecteur_Direction_Notch(&p, row.x, row.y);
        EXPECT_FLOAT_EQ(p.Angle_Orientation_Versus_Axe_Des_X(), row.degrees);
    }
}

TEST(PointCharacteristics, NotchCopyAndCancelAndMirror)
{
    t_Point_Caract plain;
    t_Point_Caract target;
    target.Caracteristique = 5;
    target.Direction_Notch_X = 0.5f;
    // The copy runs from the object to its argument. A source with the plain code 1 has no notch
    // to give, so the target keeps its code 5 and its direction.
    plain.Copie_Carac_Notch(&target);
    EXPECT_EQ(target.Caracteristique, 5);
    EXPECT_EQ(target.Direction_Notch_X, 0.5f);

    t_Point_Caract slit;
    slit.Caracteristique = 10;
    Set_Vecteur_Direction_Notch(&slit, 0.0f, 2.0f);
    slit.Valeur_Notch = 0.25f;
    slit.Bout_Symetrique = e_Bout_Sym_2;
    slit.Inside_Notch.Reel_1 = 2.0;
    slit.Inside_Notch.Actif = true;
    // Code 10 is an oriented notch, so this time the code, direction, value, symmetric end and
    // inside notch all replace what the target held.
    slit.Copie_Carac_Notch(&target);
    EXPECT_EQ(target.Caracteristique, 10);
    EXPECT_EQ(target.Direction_Notch_Y, 2.0f);
    EXPECT_EQ(target.Valeur_Notch, 0.25f);
    EXPECT_EQ(target.Bout_Symetrique, e_Bout_Sym_2);
    EXPECT_TRUE(target.Inside_Notch.Actif);
    EXPECT_EQ(thrownText<AssertionError>([&] { slit.Copie_Carac_Notch(nullptr); }), "Invalid Operation");

    // Mirroring about the x axis flips the sign of the y component, here 2 to -2.
    Symetrie_X(&slit);
    EXPECT_EQ(slit.Direction_Notch_Y, -2.0f);

    t_Point_Caract holed;
    Set_Carac_Punch(6, &holed);
    // On a punched point the mirror also reaches the record's matrix: the identity's m22 becomes
    // -1 and m11 stays 1.
    Symetrie_X(&holed);
    EXPECT_EQ(holed.Punch->m22, -1.0);
    EXPECT_EQ(holed.Punch->m11, 1.0);
    holed.Direction_Notch_X = 3.0f;
    // Cancelling must clear the record pointer along with the code and direction, or the point
    // would have code 1 and still hold a punch.
    V_Annule_Carac_Notch(&holed);
    EXPECT_EQ(holed.Punch, nullptr);
    EXPECT_EQ(holed.Caracteristique, 1);
    EXPECT_EQ(holed.Direction_Notch_X, 0.0f);
}

TEST(PointCharacteristics, PunchRecordsOfAPoint)
{
    t_Point_Caract p;
    // Code 4 is a notch, not a punch. The refusal must come before any change, so the point still
    // has code 1 and no record.
    EXPECT_EQ(thrownText<FatalError>([&] { Set_Carac_Punch(4, &p); }), "Unexpected error.");
    EXPECT_EQ(p.Caracteristique, 1);
    EXPECT_EQ(p.Punch, nullptr);

    // Without a record there is nothing to shape: refused rather than written through null.
    EXPECT_EQ(thrownText<AssertionError>([&] { Ajuste_Carac_Punch_KIV_Vecteur(&p); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([&] { Initialise_Carac_Punch_User_Vecteur(&p); }), "Invalid Operation");

    Set_Carac_Punch(5, &p);
    ASSERT_NE(p.Punch, nullptr);
    EXPECT_EQ(p.Caracteristique, 5);
    // Two values are planted to show what the reshaping touches: the extent is reset to 0, while
    // the matrix entry survives.
    p.Punch->m12 = 0.5;
    p.Punch->Etendue_3 = 2.0f;
    Ajuste_Carac_Punch_KIV_Vecteur(&p);
    EXPECT_EQ(p.Punch->Etendue_3, 0.0f);
    EXPECT_EQ(p.Punch->Taille_1, 0.5f);
    EXPECT_EQ(p.Punch->Taille_6, 1.0f);
    EXPECT_EQ(p.Punch->m12, 0.5);
    // Run on the same record, this must overwrite the sizes left by the previous call: Taille_1
    // goes from 0.5 to 0 and Taille_6 from 1 to 0.
    Initialise_Carac_Punch_User_Vecteur(&p);
    EXPECT_EQ(p.Punch->Taille_1, 0.0f);
    EXPECT_EQ(p.Punch->Taille_5, 1.0f);
    EXPECT_EQ(p.Punch->Taille_6, 0.0f);

    // A copy of a point owns a copy of its record.
    const t_Point_Caract copy(&p, 0);
    ASSERT_NE(copy.Punch, nullptr);
    EXPECT_NE(copy.Punch, p.Punch);
    EXPECT_TRUE(*copy.Punch == *p.Punch);
    EXPECT_NE(copy.Get_Num_ID(), p.Get_Num_ID());

    t_Point_Caract other;
    Copie_Carac_Et_Punch(&p, &other);
    EXPECT_EQ(other.Caracteristique, 5);
    EXPECT_TRUE(*other.Punch == *p.Punch);
    t_Point_Caract without;
    // A source without a record is refused, and the destination must still have its own record
    // after the throw.
    EXPECT_EQ(thrownText<AssertionError>([&] { Copie_Carac_Et_Punch(&without, &other); }), "Invalid Operation");
    EXPECT_NE(other.Punch, nullptr);

    t_Point_Caract deep;
    deep.Deep_Copy(p);
    EXPECT_NE(deep.Punch, p.Punch);
    EXPECT_TRUE(*deep.Punch == *p.Punch);
    // Deep_Copy, by contrast, accepts a source without a record and drops the one the target held,
    // which is why deep needs no release below.
    deep.Deep_Copy(without);
    EXPECT_EQ(deep.Punch, nullptr);
    EXPECT_EQ(deep.Caracteristique, 1);

    // The record belongs to the graded point's destructor; release these ones here.
    for (t_Point_Caract* owner : {&p, &other})
        LIB_Detruire_Punch_Carac(&owner->Punch);
    // The copy is const, so its pointer can't be reset through LIB_Detruire_Punch_Carac; the
    // record is deleted directly.
    delete copy.Punch;
    EXPECT_EQ(thrownText<AssertionError>([] { t_Point_Caract(nullptr, 0); }), "Invalid Operation");
}

// The width is the larger of a sum of two extents and half of Taille_6. With extents 1, 2, 3, 4
// the sum is 1 + 2 = 3 or 3 + 4 = 7, depending on the kind and the matrix.
TEST(PunchRecord, WidestObjectByKindAndMatrix)
{
    struct Row
    {
        char const* name;
        t_Punch_Carac punch;
        short kind;
        double widest;
    };
    t_Punch_Carac turned = punch(1, 2, 3, 4);
    LIB_Multiplier_Matrice_Poincon(&turned, 1, 0, 0, -1);
    t_Punch_Carac big_figure = punch(1, 1, 1, 1);
    // Half of 9 is 4.5, which beats the extent sum 1 + 1 = 2 for either kind.
    big_figure.Taille_6 = 9.0f;
    Row const rows[] = {
        {"identity, kind 1: across x", punch(1, 2, 3, 4), 1, 3.0},
        {"identity, kind 2: across y", punch(1, 2, 3, 4), 2, 7.0},
        {"identity, kind 3: across y", punch(1, 2, 3, 4), 3, 7.0},
        {"turned, kind 1: across y", turned, 1, 7.0},
        {"half of a larger figure", big_figure, 1, 4.5},
        {"half of a larger figure, kind 2", big_figure, 2, 4.5},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Punch_Carac p = row.punch;
        EXPECT_EQ(LIB_Plus_Grande_Largeur_Objets_Punch(&p, row.kind), row.widest);
    }
    EXPECT_EQ(thrownText<AssertionError>([] { LIB_Plus_Grande_Largeur_Objets_Punch(nullptr, 1); }),
              "Invalid Operation");
}

TEST(PunchRecord, MatrixProductAndRotation)
{
    t_Punch_Carac p;
    p.m11 = 1;
    p.m12 = 2;
    p.m21 = 3;
    p.m22 = 4;
    // The record's matrix is the left factor: (1 2; 3 4) times (0 1; 1 0) swaps the columns and
    // gives (2 1; 4 3). The opposite order would swap the rows and give (3 4; 1 2).
    EXPECT_EQ(LIB_Multiplier_Matrice_Poincon(&p, 0, 1, 1, 0), &p);
    EXPECT_EQ(p.m11, 2.0);
    EXPECT_EQ(p.m12, 1.0);
    EXPECT_EQ(p.m21, 4.0);
    EXPECT_EQ(p.m22, 3.0);
    EXPECT_EQ(LIB_Multiplier_Matrice_Poincon(nullptr, 1, 0, 0, 1), nullptr);

    double x = 1.0;
    double y = 10.0;
    // The point is a row vector multiplied by the matrix, giving 42 and 31. The new y must use the
    // original x: with the updated 42 it would be 72.
    LIB_Rotation_Poincon(&p, &x, &y);
    EXPECT_EQ(x, 1.0 * 2 + 10.0 * 4);
    EXPECT_EQ(y, 1.0 * 1 + 10.0 * 3);
    EXPECT_EQ(thrownText<AssertionError>([&] { LIB_Rotation_Poincon(nullptr, &x, &y); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([&] { LIB_Rotation_Poincon(&p, nullptr, &y); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([&] { LIB_Rotation_Poincon(&p, &x, nullptr); }), "Invalid Operation");

    t_Punch_Carac q = p;
    // Equality has a tolerance: a difference of 0.000009 still counts as equal, while 0.00002 in a
    // size does not.
    q.m22 = 3.000009;
    EXPECT_TRUE(p == q);
    q.Taille_4 = 0.00002f;
    EXPECT_FALSE(p == q);

    t_Punch_Carac* owned = LIB_Nouveau_Punch_Carac();
    // The address of the pointer is passed so that the caller's variable can be set to null,
    // leaving no dangling pointer.
    LIB_Detruire_Punch_Carac(&owned);
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(thrownText<AssertionError>([] { LIB_Detruire_Punch_Carac(nullptr); }), "Invalid Operation");
}

TEST(PunchRecord, RecordIsFourteenFloats)
{
    const t_Punch_Carac fresh;
    const QByteArray bytes = recordBytes([&](QDataStream& s) { fresh.write(s); });
    // Ten zero extents and sizes come first and the matrix last. 3F800000 is 1.0 as a big-endian
    // 32-bit float, standing at m11 and m22.
    EXPECT_EQ(hexText(bytes), hexText(fromHexText("00000000 00000000 00000000 00000000 00000000 00000000 00000000"
                                                  " 00000000 00000000 00000000"
                                                  " 3F800000 00000000 00000000 3F800000")));
    EXPECT_EQ(bytes.size(), 56);

    t_Punch_Carac shaped = punch(1, 2, 3, 4);
    shaped.Taille_6 = 0.5f;
    // The matrix is held in double but stored as float, and 0.1 is not exact in either, so it
    // comes back as double(0.1f) and not as 0.1.
    shaped.m12 = 0.1;
    const QByteArray shaped_bytes = recordBytes([&](QDataStream& s) { shaped.write(s); });
    Reading r(shaped_bytes);
    t_Punch_Carac back;
    back.read(r.stream);
    EXPECT_EQ(r.position(), 56);
    EXPECT_EQ(back.Etendue_4, 4.0f);
    EXPECT_EQ(back.Taille_6, 0.5f);
    EXPECT_EQ(back.m12, double(0.1f));

    // Cut short, the record keeps what it had.
    Reading cut(shaped_bytes.left(55));
    t_Punch_Carac kept;
    // With 55 of 56 bytes, thirteen floats are still complete, yet Etendue_1 stays 0 instead of
    // becoming 1. Fields may be assigned only once the whole record has been read.
    kept.read(cut.stream);
    EXPECT_NE(cut.stream.status(), QDataStream::Ok);
    EXPECT_EQ(kept.Etendue_1, 0.0f);
    EXPECT_EQ(kept.m11, 1.0);

    // The three extra bytes show that skip stops at the end of the record and not at the end of
    // the stream.
    Reading skipped(shaped_bytes + QByteArray(3, '\0'));
    t_Punch_Carac::skip(skipped.stream);
    EXPECT_EQ(skipped.position(), 56);
}

TEST(PointCharacteristics, CuttingAttributesAreOneInt16Each)
{
    t_Point_Caract p;
    p.Monte_Descend = true;
    p.Bout_Symetrique = e_Bout_Sym_2;
    p.Internal_Start_Point = -3;
    const QByteArray bytes = recordBytes([&](QDataStream& s) {
        p.writeMonteDescend(s);
        p.writeBoutSymetrique(s);
        p.writeInternalStartPoint(s);
    });
    EXPECT_EQ(hexText(bytes), hexText(fromHexText("0001 0002 FFFD")));

    struct Row
    {
        char const* hex;
        bool rise_fall;
        e_Bout_Symetrique end;
        short start;
    };
    // Any nonzero word reads as true, as FFFF shows. End codes outside the known range, here 3 and
    // -2, become e_Bout_Sym_Aucun, while the start point takes the full signed range down to
    // -32768.
    Row const rows[] = {
        {"0001 0001 0007", true, e_Bout_Sym_1, 7},
        {"FFFF 0003 0000", true, e_Bout_Sym_Aucun, 0},
        {"0000 FFFE 8000", false, e_Bout_Sym_Aucun, -32768},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.hex);
        t_Point_Caract q;
        Reading r(fromHexText(row.hex));
        q.readMonteDescend(r.stream);
        q.readBoutSymetrique(r.stream);
        q.readInternalStartPoint(r.stream);
        EXPECT_EQ(q.Monte_Descend, row.rise_fall);
        EXPECT_EQ(q.Bout_Symetrique, row.end);
        EXPECT_EQ(q.Internal_Start_Point, row.start);
    }

    // A stream that has run dry changes nothing.
    t_Point_Caract kept;
    // Values other than the defaults are set first, so that a failed read storing zero would be
    // noticed.
    kept.Monte_Descend = true;
    kept.Internal_Start_Point = 4;
    Reading empty{QByteArray()};
    kept.readMonteDescend(empty.stream);
    kept.readInternalStartPoint(empty.stream);
    EXPECT_TRUE(kept.Monte_Descend);
    EXPECT_EQ(kept.Internal_Start_Point, 4);
}
