// The contour point's copies and who owns their punch records, the notch
// conversion switches and the projection on a line.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/marker/contours/ContourTestPoints.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using ContourTest::expectSameCharacteristics;
using ContourTest::pointAt;

namespace {

class ContourPointBehaviour : public ::testing::Test
{
protected:
    // The shared settings instance is requested before each test, ahead of the first point or
    // list.
    void SetUp() override { CDbMarkerShareGlobales::instance(); }
};

// A point whose every characteristic differs from the defaults.
CDbMarkPointObject markedPoint()
{
    CDbMarkPointObject p = pointAt(3.0, 4.0);
    p.Type_Vecteur = 2;
    p.Caracteristique = 6;
    // A plain copy of the point carries this same pointer, and returning the point by value does
    // not free it. Each test therefore has to delete the record or hand it to a list that is
    // destroyed with its records.
    p.Punch = new t_Punch_Carac();
    p.Punch->Taille_2 = 3.0f;
    p.Flag = true;
    p.Etat_Match = 2;
    p.Direction_Notch_X = 0.5f;
    p.Direction_Notch_Y = -0.5f;
    p.Valeur_Notch = 1.5f;
    p.Bout_Symetrique = e_Bout_Sym_1;
    p.Internal_Start_Point = 4;
    p.Monte_Descend = true;
    p.Inside_Notch.Reel_1 = 2.0;
    p.Inside_Notch.Reel_2 = 3.0;
    p.Inside_Notch.Reel_3 = 4.0;
    p.Inside_Notch.Actif = true;
    p.Notch_A_Convertir = true;
    p.Conversion_Notch = e_Conversion_Notch_Impossible;
    return p;
}

} // namespace

TEST_F(ContourPointBehaviour, DeepCopyReplacesTheTargetsRecordAndKeepsItsIdentifier)
{
    CDbMarkPointObject source = markedPoint();
    CDbMarkPointObject target;
    target.Punch = new t_Punch_Carac();
    // Remembered before the copy, because the identifier is the one thing the target must not take
    // from the source.
    auto const targetId = target.Get_Num_ID();

    target.Deep_Copy(source);
    expectSameCharacteristics(target, source);
    EXPECT_EQ(target.Get_Num_ID(), targetId);
    EXPECT_TRUE(target.Notch_A_Convertir);
    EXPECT_EQ(target.Conversion_Notch, e_Conversion_Notch_Impossible);
    ASSERT_NE(target.Punch, nullptr);
    // Equal content at a different address shows that the record was duplicated and not shared, so
    // each point can give up its own.
    EXPECT_NE(target.Punch, source.Punch);
    EXPECT_EQ(target.Punch->Taille_2, 3.0f);

    // From a point without a record the target's own is freed and none is left.
    target.Deep_Copy(pointAt(1.0, 1.0));
    EXPECT_EQ(target.Punch, nullptr);
    EXPECT_EQ(target.x, 1.0);

    // Copying a point onto itself must leave its record alone; freeing the target's record first
    // would destroy the very record about to be copied.
    t_Punch_Carac* const own = source.Punch;
    source.Deep_Copy(source);
    EXPECT_EQ(source.Punch, own);
    // The target's record is already gone at this point, so this is the last one left to free.
    delete own;
}

TEST_F(ContourPointBehaviour, NotchConversionSwitches)
{
    // Each row sets a starting mark and state, makes one call and gives the expected pair. Only
    // the argument selected by setMark is used; the other column is filler.
    struct Row
    {
        char const* name;
        bool mark;
        e_Conversion_Notch state;
        bool setMark; // else set the state
        bool markArg;
        e_Conversion_Notch stateArg;
        bool expectedMark;
        e_Conversion_Notch expectedState;
    };
    auto const undecided = e_Conversion_Notch_Non_Decidee;
    auto const converted = e_Conversion_Notch_Convertie;
    auto const impossible = e_Conversion_Notch_Impossible;
    // The two fields are coupled. Setting the converted state drops the mark, while the other two
    // states keep it. Dropping the mark turns an impossible state back to undecided but leaves a
    // converted one, and setting the mark leaves an impossible state as it is.
    Row const rows[] = {
        {"converted clears the mark", true, undecided, false, false, converted, false, converted},
        {"cannot convert keeps the mark", true, undecided, false, false, impossible, true, impossible},
        {"undecided keeps the mark", true, converted, false, false, undecided, true, undecided},
        {"unmarking an impossible notch", true, impossible, true, false, undecided, false, undecided},
        {"unmarking a converted notch", true, converted, true, false, undecided, false, converted},
        {"marking an impossible notch", false, impossible, true, true, undecided, true, impossible},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbMarkPointObject p;
        // The fields are written directly so that a row can start from any combination without
        // triggering the coupling under test.
        p.Notch_A_Convertir = row.mark;
        p.Conversion_Notch = row.state;
        if (row.setMark)
            p.Set_Notch_A_Convertir(row.markArg);
        else
            p.Set_Conversion_Notch(row.stateArg);
        EXPECT_EQ(p.Notch_A_Convertir, row.expectedMark);
        EXPECT_EQ(p.Conversion_Notch, row.expectedState);
    }
}

TEST_F(ContourPointBehaviour, NotchStatusSwitchesOrientedNotchesOnly)
{
    CDbMarkerDrawing drawing;
    CDbVecteursObjectTable list;
    for (short caract : {short(1), short(2), short(3), short(4), short(5), short(10), short(0)}) {
        CDbMarkPointObject p;
        p.Caracteristique = caract;
        // Starting from the impossible state makes it visible later which points went through the
        // switch when the mark is taken off.
        p.Conversion_Notch = e_Conversion_Notch_Impossible;
        list.push_back(p);
    }
    Liste_Vect_Set_Convert_Notch(&drawing, &list, true);
    // In list order, characteristics 2, 3, 4 and 10 take the mark, while 1, 5 and 0 are passed
    // over.
    bool const expected[] = {false, true, true, true, false, true, false};
    for (short i = 0; i < list.Get_Nb_Points(); ++i)
        EXPECT_EQ(list[i].Notch_A_Convertir, expected[i]) << "characteristic " << list[i].Caracteristique;

    // Taking the mark off goes through the switch: the impossible state is cleared.
    Liste_Vect_Set_Convert_Notch(&drawing, &list, false);
    EXPECT_FALSE(list[1].Notch_A_Convertir);
    EXPECT_EQ(list[1].Conversion_Notch, e_Conversion_Notch_Non_Decidee);
    // Characteristic 1 is passed over when unmarking as well, so its impossible state survives,
    // unlike that of the point at index 1.
    EXPECT_EQ(list[0].Conversion_Notch, e_Conversion_Notch_Impossible);

    // A missing drawing is refused for a single point, and a missing list is refused by the
    // whole-list call.
    EXPECT_THROW(list[1].Set_Statut_Notch(nullptr, true), AssertionError);
    EXPECT_THROW(list[1].Redessine_Notch(nullptr), AssertionError);
    EXPECT_THROW(Liste_Vect_Set_Convert_Notch(&drawing, nullptr, true), AssertionError);
}

TEST_F(ContourPointBehaviour, ProjectionOnTheWholeLine)
{
    // Using a point with a record and characteristic 6 as the start of the line lets the checks
    // below recognise what the result copied from it.
    CDbMarkPointObject a = markedPoint();
    a.x = 0.0;
    a.y = 0.0;
    CDbMarkPointObject const b = pointAt(10.0, 0.0);
    // The point to project is (px, py) and its expected foot on the x axis is (x, y). For (14, -2)
    // the parameter along a to b is 14 * 10 / 100 = 1.4, which gives x = 14, past b.
    struct Row
    {
        double px, py, x, y;
    };
    // Inside the segment, beyond its end (not clamped), behind its start.
    Row const rows[] = {{3.0, 5.0, 3.0, 0.0}, {14.0, -2.0, 14.0, 0.0}, {-2.0, 1.0, -2.0, 0.0}};
    for (Row const& row : rows) {
        CDbMarkPointObject out;
        pointAt(row.px, row.py).Projection_Vecteur_Sur_Segment(a, b, &out);
        EXPECT_NEAR(out.x, row.x, 1e-12) << row.px << ", " << row.py;
        EXPECT_NEAR(out.y, row.y, 1e-12);
        // The result is a copy of a, moved.
        EXPECT_EQ(out.Get_Num_ID(), a.Get_Num_ID());
        // The record is shared with a, not duplicated, so the results must not free it.
        EXPECT_EQ(out.Punch, a.Punch);
        EXPECT_EQ(out.Caracteristique, 6);
    }

    // A point on a takes a's position and nothing else.
    CDbMarkPointObject out = pointAt(7.0, 7.0);
    // The output's own identifier is kept for comparison, since this branch must not turn it into
    // a copy of a.
    auto const outId = out.Get_Num_ID();
    // At a distance of 0.000001 the point counts as lying on a. Only the coordinates are written,
    // so the output keeps its identifier and its characteristic of 1.
    pointAt(0.000001, 0.0).Projection_Vecteur_Sur_Segment(a, b, &out);
    EXPECT_EQ(out.x, 0.0);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_EQ(out.Get_Num_ID(), outId);
    EXPECT_EQ(out.Caracteristique, 1);
    // One delete is enough, as the outputs above held only this same pointer.
    delete a.Punch;
}

TEST_F(ContourPointBehaviour, CopyOntoAPointTakesTheOriginPointsIdentity)
{
    CDbMarkPointObject const origin = CDbMarkerShareGlobales::instance()->getOriginePoint();
    CDbMarkPointObject source = markedPoint();
    CDbMarkPointObject target;
    // Set to the opposite of the origin point's mark, so a match afterwards can only come from the
    // copy.
    target.Notch_A_Convertir = !origin.Notch_A_Convertir;

    Copie_Vecteur_Objet(source, &target);
    expectSameCharacteristics(target, source);
    // The identifier and both conversion fields come from the origin point, not from the source,
    // even though the source is marked and impossible.
    EXPECT_EQ(target.Get_Num_ID(), origin.Get_Num_ID());
    EXPECT_EQ(target.Notch_A_Convertir, origin.Notch_A_Convertir);
    EXPECT_EQ(target.Conversion_Notch, origin.Conversion_Notch);
    ASSERT_NE(target.Punch, nullptr);
    EXPECT_NE(target.Punch, source.Punch);
    EXPECT_EQ(target.Punch->Taille_2, 3.0f);

    // Onto itself nothing changes, the record included.
    t_Punch_Carac* const own = target.Punch;
    // The record's address is compared before and after, because freeing and duplicating it again
    // would still look equal by content.
    Copie_Vecteur_Objet(target, &target);
    EXPECT_EQ(target.Punch, own);
    EXPECT_THROW(Copie_Vecteur_Objet(source, nullptr), AssertionError);
    // Source and target hold separate records after the copy, hence the two deletes.
    delete own;
    delete source.Punch;
}

TEST_F(ContourPointBehaviour, DuplicatedRecordsSurviveTheOtherListsDestruction)
{
    CDbVecteursObjectTable* first = new CDbVecteursObjectTable();
    // The temporary point disappears but its record lives on in the list, which frees it when it
    // is destroyed.
    first->push_back(markedPoint());
    first->push_back(pointAt(1.0, 1.0));
    // The second list is made of plain copies: its points share the records.
    CDbVecteursObjectTable* second = new CDbVecteursObjectTable();
    second->push_back((*first)[0]);
    second->push_back((*first)[1]);
    // Confirms the starting condition: without sharing here, the separation checked below would
    // prove nothing.
    ASSERT_EQ((*second)[0].Punch, (*first)[0].Punch);

    // Gives each point that has a record one of its own. A point without a record, like the second
    // one, stays without.
    Duplique_Poincons_Dans_Liste(second);
    EXPECT_NE((*second)[0].Punch, (*first)[0].Punch);
    EXPECT_EQ((*second)[1].Punch, nullptr);
    // Destroys the first list together with its records. Had the second list still shared them,
    // the next check would read freed memory and the final destruction would free the record
    // twice.
    Detruire_Liste_De_Vecteurs(&first);
    EXPECT_EQ((*second)[0].Punch->Taille_2, 3.0f);
    Detruire_Liste_De_Vecteurs(&second);

    EXPECT_THROW(Retourne_Copie_Nouveau_User_Punch_Hole(nullptr), AssertionError);
    EXPECT_THROW(Duplique_Poincons_Dans_Liste(nullptr), AssertionError);
}
