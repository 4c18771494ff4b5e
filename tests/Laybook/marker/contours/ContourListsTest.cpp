// Contour points and point lists: what the copies share, what the destroying
// functions free, and the blank points new lists are made of.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <gtest/gtest.h>

using namespace KivSystem;

// Exercises who owns and who frees the parts of contour points, point lists and contours. Copying
// a point shares its Punch record, while building a list from another list duplicates the records.
// Detruire_Liste_De_Vecteurs therefore frees a list with its records, and
// Detruire_Le_Handle_Liste_De_Vecteurs frees the list but leaves them to another owner; both null
// the caller's pointer. The last tests delete contours that hold a level 0, a successor or a
// registered working contour.
TEST(ContourPoint, CopiesEveryFieldAndSharesThePunchRecord)
{
    CDbMarkPointObject point;
    point.x = 3.5;
    point.Caracteristique = 6;
    point.Punch = new t_Punch_Carac();
    point.Notch_A_Convertir = true;
    point.Conversion_Notch = e_Conversion_Notch_Impossible;

    CDbMarkPointObject copy(point);
    EXPECT_EQ(copy.Get_Num_ID(), point.Get_Num_ID());
    EXPECT_EQ(copy.Punch, point.Punch);
    EXPECT_EQ(copy.x, 3.5);
    EXPECT_TRUE(copy.Notch_A_Convertir);
    EXPECT_EQ(copy.Conversion_Notch, e_Conversion_Notch_Impossible);

    CDbMarkPointObject assigned;
    assigned = point;
    EXPECT_EQ(assigned.Get_Num_ID(), point.Get_Num_ID());
    EXPECT_EQ(assigned.Punch, point.Punch);

    // All three points hold this one address, so a single delete covers them and a second one
    // would be a double free.
    delete point.Punch;
}

TEST(ContourPoint, NewPointTakesAFreshIdentifierAndConvertsNothing)
{
    CDbMarkPointObject first;
    CDbMarkPointObject second;
    EXPECT_NE(first.Get_Num_ID(), second.Get_Num_ID());
    EXPECT_EQ(first.Caracteristique, 1);
    EXPECT_EQ(first.Punch, nullptr);
    EXPECT_FALSE(first.Notch_A_Convertir);
    EXPECT_EQ(first.Conversion_Notch, e_Conversion_Notch_Non_Decidee);
}

TEST(ContourPointList, NewListHoldsBlankPointsAndRefusesANegativeCount)
{
    CDbVecteursObjectTable* list = Nouvelle_Liste_De_N_Vecteurs(3);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Get_Nb_Points(), 3);
    for (short i = 0; i < 3; ++i) {
        // Points made by the list function carry 0 here, whereas a default-constructed point
        // carries 1.
        EXPECT_EQ((*list)[i].Caracteristique, 0) << i;
        EXPECT_EQ((*list)[i].Type_Vecteur, 0) << i;
        EXPECT_EQ((*list)[i].Punch, nullptr) << i;
    }
    EXPECT_NE((*list)[0].Get_Num_ID(), (*list)[1].Get_Num_ID());
    Detruire_Liste_De_Vecteurs(&list);
    EXPECT_EQ(list, nullptr);

    EXPECT_THROW(Nouvelle_Liste_De_N_Vecteurs(-1), FatalError);
    // A count of zero gives a real list without points, not null, and it still has to be
    // destroyed.
    CDbVecteursObjectTable* empty = Nouvelle_Liste_De_N_Vecteurs(0);
    EXPECT_EQ(empty->Get_Nb_Points(), 0);
    Detruire_Liste_De_Vecteurs(&empty);
}

// A closed contour's last point is a copy of its first: destroying the list frees
// their shared record once (the sanitizer reports a second free).
TEST(ContourPointList, DestroyingFreesASharedPunchRecordOnce)
{
    CDbVecteursObjectTable* list = new CDbVecteursObjectTable();
    CDbMarkPointObject punch;
    punch.Caracteristique = 6;
    punch.Punch = new t_Punch_Carac();
    // The list stores copies of the point, so its first and last entries end up with the same
    // record address.
    list->push_back(punch);
    list->push_back(CDbMarkPointObject());
    list->push_back(punch);

    Detruire_Liste_De_Vecteurs(&list);
    EXPECT_EQ(list, nullptr);

    // A null list pointer is accepted and does nothing visible, but a null address for that
    // pointer is refused.
    CDbVecteursObjectTable* none = nullptr;
    Detruire_Liste_De_Vecteurs(&none);
    EXPECT_THROW(Detruire_Liste_De_Vecteurs(nullptr), AssertionError);
}

TEST(ContourPointList, HandleDestructionLeavesThePunchRecordsToTheirOwner)
{
    t_Punch_Carac* record = new t_Punch_Carac();
    record->Taille_1 = 2.0f;
    CDbVecteursObjectTable* owner = new CDbVecteursObjectTable();
    CDbMarkPointObject punch;
    punch.Caracteristique = 6;
    punch.Punch = record;
    owner->push_back(punch);
    CDbVecteursObjectTable* sharing = new CDbVecteursObjectTable();
    sharing->push_back(punch);

    Detruire_Le_Handle_Liste_De_Vecteurs(&sharing);
    EXPECT_EQ(sharing, nullptr);
    // Reading the record through the other list shows that it outlived the handle; the owner's
    // destruction below then frees it, so the test has no delete of its own.
    EXPECT_EQ((*owner)[0].Punch->Taille_1, 2.0f);
    Detruire_Liste_De_Vecteurs(&owner);
}

TEST(ContourPointList, CopyFromAListOwnsItsOwnPunchRecords)
{
    CDbVecteursObjectTable source;
    CDbMarkPointObject punch;
    punch.Caracteristique = 6;
    punch.Punch = new t_Punch_Carac();
    punch.Punch->Etendue_2 = 4.0f;
    source.push_back(punch);

    CDbVecteursObjectTable* copy = new CDbVecteursObjectTable(&source);
    ASSERT_EQ(copy->Get_Nb_Points(), 1);
    // The record is a new object with equal values, yet the copied point keeps the source's
    // identifier.
    EXPECT_NE((*copy)[0].Punch, source[0].Punch);
    EXPECT_EQ((*copy)[0].Punch->Etendue_2, 4.0f);
    EXPECT_EQ((*copy)[0].Get_Num_ID(), source[0].Get_Num_ID());
    Detruire_Liste_De_Vecteurs(&copy);
    // The source is a local list that never goes through Detruire_Liste_De_Vecteurs, so its record
    // is freed by hand, apart from the copy's.
    delete source[0].Punch;
}

TEST(ContourObject, StartsEmptyAndFreesItsLevelZero)
{
    auto* contour = new CDbContourObject();
    EXPECT_EQ(contour->Index_Transfo, 0);
    EXPECT_EQ(contour->Block_Sorte, 0);
    EXPECT_EQ(contour->Block_Relation, 0);
    EXPECT_EQ(contour->Block_Numero, 0);
    for (CDbVecteursObjectTable* level : contour->Liste_Vect_Contour)
        EXPECT_EQ(level, nullptr);
    EXPECT_EQ(contour->Contour_Suivant, nullptr);
    EXPECT_TRUE(contour->Contours_Travail.empty());

    // The list is left in place so that deleting the contour has to free it.
    contour->Liste_Vect_Contour[0] = Nouvelle_Liste_De_N_Vecteurs(5);
    delete contour;
}

// A contour still chained to a successor is freed without a throw: a throwing
// destructor would end the program. The successor is not followed.
TEST(ContourObject, DestroyingAChainedContourFreesItAlone)
{
    auto* second = new CDbContourObject();
    auto* first = new CDbContourObject();
    first->Contour_Suivant = second;
    EXPECT_NO_THROW(delete first);
    EXPECT_EQ(second->Contour_Suivant, nullptr);
    delete second;
}

TEST(ContourObject, WorkingContourListsItselfWhileItLives)
{
    CDbContourObject owner;
    {
        // The constructor enters the working contour's address in the owner's set and the
        // destructor takes it out, so the inner block must end before the owner does.
        CDbContourTravail travail(&owner);
        EXPECT_EQ(owner.Contours_Travail.count(&travail), 1u);
    }
    EXPECT_TRUE(owner.Contours_Travail.empty());
}
