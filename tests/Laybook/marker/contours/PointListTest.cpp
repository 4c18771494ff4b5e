// The contour point list: the wrapping handle, 1-based insertion and removal, the
// pair walk, the list functions with their codes, and the 16-bit count.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <QVector>

using namespace KivSystem;
using KivTest::thrownText;

namespace {

// Points at (0, 0), (1, 10), (2, 20) ...
CDbVecteursObjectTable* numberedList(short n)
{
    // Ownership passes to the caller as a raw pointer, so each test that uses this helper ends by
    // giving the list to Detruire_Liste_De_Vecteurs.
    auto* list = new CDbVecteursObjectTable();
    for (short i = 0; i < n; ++i) {
        CDbMarkPointObject p;
        p.x = i;
        p.y = 10.0 * i;
        list->push_back(p);
    }
    return list;
}

// Lists the x values in list order. Since numberedList sets x to the starting index, one
// comparison shows both which points are present and how they are ordered.
QVector<double> xs(CDbVecteursObjectTable const& list)
{
    QVector<double> result;
    for (CDbMarkPointObject const& p : list.getPointObjectTable())
        result.push_back(p.x);
    return result;
}

// Sets x alone and leaves the other fields at their constructed values, so the x serves as a label
// for the point.
CDbMarkPointObject listPointAt(double x)
{
    CDbMarkPointObject p;
    p.x = x;
    return p;
}

// Text expected from the FatalError raised by bad insert positions, unequal list lengths and
// growth beyond the limit. A negative t_0_Based index gives a different text, tested below.
std::string const k_Unexpected = "Unexpected error.";

} // namespace

TEST(PointListHandle, IndicesWrapAroundTheCount)
{
    CDbVecteursObjectTable* list = numberedList(4);
    t_Acces_Liste_Vecteurs const handle(list);
    struct Row
    {
        long index;
        double x;
    };
    // With four points the index is taken modulo 4: 4 gives 0, 9 gives 1, and 4002 is a thousand
    // full turns plus 2.
    Row const rows[] = {{0, 0.0}, {3, 3.0}, {4, 0.0}, {9, 1.0}, {4 * 1000 + 2, 2.0}};
    for (Row const& row : rows)
        EXPECT_EQ(handle.Get_Element_Ref(row.index).x, row.x) << row.index;
    // The handle hands out the list's own point.
    EXPECT_EQ(&handle.Get_Element_Ref(5), &(*list)[1]);

    // Wrapping goes forward only: -1 is refused, not read as the last point.
    EXPECT_THROW(handle.Get_Element_Ref(-1), AssertionError);
    CDbVecteursObjectTable empty;
    // An empty list has no count to wrap around. The handle is built inside the macro, so a throw
    // from building it or from the access would both satisfy these two checks.
    EXPECT_THROW(t_Acces_Liste_Vecteurs(&empty).Get_Element_Ref(0), AssertionError);
    EXPECT_THROW(t_Acces_Liste_Vecteurs(nullptr).Get_Element_Ref(0), AssertionError);
    Detruire_Liste_De_Vecteurs(&list);
}

TEST(PointList, InsertAndRemoveCountFromOne)
{
    CDbVecteursObjectTable* list = numberedList(3);
    // The new point takes the given position and the rest move up: at position 3 of 0, 1, 2 it
    // lands before the 2.
    list->insert(3, listPointAt(9.0));
    EXPECT_EQ(xs(*list), (QVector<double>{0, 1, 9, 2}));
    list->insert(1, listPointAt(8.0));
    EXPECT_EQ(xs(*list), (QVector<double>{8, 0, 1, 9, 2}));
    // The list holds five points, so position 6 is one past the last. Insert refuses it, which
    // means a point is added at the end with push_back instead.
    for (short bad : {short(0), short(6), short(-1)}) {
        EXPECT_EQ(thrownText<FatalError>([&] { list->insert(bad, listPointAt(7.0)); }), k_Unexpected) << bad;
        EXPECT_EQ(list->Get_Nb_Points(), 5);
    }

    // Starts at a value that neither outcome uses, so the 8003 checked first must have been
    // written by remove.
    short err = -1;
    // Unlike insert, remove reports a bad position through its code and does not throw; the list
    // keeps its five points.
    for (short bad : {short(0), short(6), short(-3)}) {
        list->remove(bad, &err);
        EXPECT_EQ(err, 8003) << bad;
        EXPECT_EQ(list->Get_Nb_Points(), 5);
    }
    // Position 5 is the last point, x of 2. Removing position 1 afterwards takes the 8, leaving 0,
    // 1, 9.
    list->remove(5, &err);
    EXPECT_EQ(err, 0);
    list->remove(1, &err);
    EXPECT_EQ(xs(*list), (QVector<double>{0, 1, 9}));
    Detruire_Liste_De_Vecteurs(&list);
}

// Taking a point out of the list does not free the record its Punch pointer names, so the record
// remains the test's to delete.
TEST(PointList, RemovingAPointLeavesItsPunchRecord)
{
    CDbVecteursObjectTable list;
    CDbMarkPointObject punch;
    punch.Caracteristique = 6;
    punch.Punch = new t_Punch_Carac();
    list.push_back(punch);
    short err = -1;
    list.remove(1, &err);
    EXPECT_EQ(err, 0);
    punch.Punch->Taille_1 = 1.0f; // still alive: the sanitizer would report a freed record
    delete punch.Punch;
}

// A list of n points yields the n - 1 neighbouring pairs (0, 1), (1, 2) and so on, with no closing
// pair from the last point to the first. Lists of zero or one point yield none.
TEST(PointList, PairsWalkWithoutWrapping)
{
    for (short n : {short(0), short(1), short(2), short(5)}) {
        SCOPED_TRACE(n);
        CDbVecteursObjectTable* list = numberedList(n);
        CDbCouplesVecteursTableIter pairs(list);
        CDbMarkPointObject* first = nullptr;
        CDbMarkPointObject* second = nullptr;
        int count = 0;
        while (pairs.Suivants(&first, &second)) {
            // The walk returns pointers to the list's own points, not to copies, so a caller can
            // change the list through them.
            EXPECT_EQ(first, &(*list)[static_cast<short>(count)]);
            EXPECT_EQ(second, &(*list)[static_cast<short>(count + 1)]);
            ++count;
        }
        EXPECT_EQ(count, n > 1 ? n - 1 : 0);
        // Debut rewinds a finished walk, after which the first pair comes again if the list has
        // one.
        pairs.Debut();
        EXPECT_EQ(pairs.Suivants(&first, &second), n > 1);
        // The null check applies whether pairs remain, as with five points here, or the walk is
        // used up, as with two.
        EXPECT_THROW(pairs.Suivants(nullptr, &second), AssertionError);
        Detruire_Liste_De_Vecteurs(&list);
    }
}

TEST(PointList, PointAccessChecksItsIndex)
{
    CDbVecteursObjectTable* list = numberedList(2);
    EXPECT_EQ(list->Get_Point_Mk(t_0_Based(1)).x, 1.0);
    // Index 2 on a two-point list is just past the end, while -1 below fails with its own message.
    // Code that tells failures apart by text depends on this difference.
    EXPECT_EQ(thrownText<FatalError>([&] { list->Get_Point_Mk(t_0_Based(2)); }), k_Unexpected);
    EXPECT_EQ(thrownText<FatalError>([&] { list->Get_Point_Mk(t_0_Based(-1)); }), "Invalid index.");
    Detruire_Liste_De_Vecteurs(&list);
}

TEST(PointList, AppendingAndConvertingMakeBlankPoints)
{
    CDbVecteursObjectTable* list = numberedList(1);
    short err = -1;
    // The appended point carries characteristic 0, unlike a default-constructed point, which has
    // 1.
    Ajoute_Sur_Liste_De_Vecteurs(list, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(list->Get_Nb_Points(), 2);
    EXPECT_EQ((*list)[1].Caracteristique, 0);
    // A null list is reported as code 8002, not thrown.
    Ajoute_Sur_Liste_De_Vecteurs(nullptr, &err);
    EXPECT_EQ(err, 8002);

    list->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(listPointAt(5.0), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ((*list)[2].x, 5.0);
    Detruire_Liste_De_Vecteurs(&list);

    // Conversion_Liste creates the list and hands it over through the pointer, so the test must
    // destroy it.
    CDbVecteursObjectTable* converted = nullptr;
    Conversion_Liste(QVector<t_Point2D>{t_Point2D(1, 2), t_Point2D(3, 4)}, &converted);
    ASSERT_EQ(converted->Get_Nb_Points(), 2);
    EXPECT_EQ((*converted)[1].x, 3.0);
    EXPECT_EQ((*converted)[1].y, 4.0);
    EXPECT_EQ((*converted)[1].Caracteristique, 0);
    // Converted points each need an identifier of their own, even though they are made in one
    // call.
    EXPECT_NE((*converted)[0].Get_Num_ID(), (*converted)[1].Get_Num_ID());
    Detruire_Liste_De_Vecteurs(&converted);
}

TEST(PointList, BlockingContoursLoseTheirNotches)
{
    CDbVecteursObjectTable list;
    // The two arrays run in parallel. Characteristics 2, 3, 4 and 10 become 1, and the other
    // values stay as they are.
    short const before[] = {0, 1, 2, 3, 4, 5, 6, 10, 11};
    short const after[] = {0, 1, 1, 1, 1, 5, 6, 1, 11};
    for (short c : before) {
        CDbMarkPointObject p;
        p.Caracteristique = c;
        list.push_back(p);
    }
    list.Enlever_Les_Notches_Blocking();
    for (short i = 0; i < list.Get_Nb_Points(); ++i)
        EXPECT_EQ(list[i].Caracteristique, after[i]) << before[i];
}

TEST(PointList, CopyPointByPointKeepsTheTargetsIdentity)
{
    CDbVecteursObjectTable* source = numberedList(2);
    (*source)[1].Caracteristique = 6;
    (*source)[1].Punch = new t_Punch_Carac();
    (*source)[1].Punch->Etendue_3 = 2.0f;
    // The target has as many points as the source because the copy goes point by point and does
    // not resize; the longer list below shows the refusal.
    CDbVecteursObjectTable* target = Nouvelle_Liste_De_N_Vecteurs(2);
    (*target)[0].Conversion_Notch = e_Conversion_Notch_Convertie;
    // Taken before the copy, since the point must keep this identifier while its coordinates and
    // characteristic are replaced.
    auto const targetId = (*target)[1].Get_Num_ID();

    short err = -1;
    // A null list on either side gives 3008, and the target's x is still 0 afterwards.
    Copie_Liste_Vect(source, nullptr, &err);
    EXPECT_EQ(err, 3008);
    Copie_Liste_Vect(nullptr, target, &err);
    EXPECT_EQ(err, 3008);
    EXPECT_EQ((*target)[1].x, 0.0);

    Copie_Liste_Vect(source, target, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ((*target)[1].x, 1.0);
    EXPECT_EQ((*target)[1].y, 10.0);
    EXPECT_EQ((*target)[1].Caracteristique, 6);
    EXPECT_EQ((*target)[1].Get_Num_ID(), targetId);
    EXPECT_EQ((*target)[0].Conversion_Notch, e_Conversion_Notch_Convertie);
    ASSERT_NE((*target)[1].Punch, nullptr);
    // The punch record is cloned. Sharing the pointer would leave two lists referring to one
    // record.
    EXPECT_NE((*target)[1].Punch, (*source)[1].Punch);

    CDbVecteursObjectTable* longer = numberedList(3);
    EXPECT_EQ(thrownText<FatalError>([&] { Copie_Liste_Vect(source, longer, &err); }), k_Unexpected);
    Detruire_Liste_De_Vecteurs(&longer);
    // The source goes first, so reading 2.0 afterwards shows that the target's record does not
    // depend on it.
    Detruire_Liste_De_Vecteurs(&source);
    EXPECT_EQ((*target)[1].Punch->Etendue_3, 2.0f);
    Detruire_Liste_De_Vecteurs(&target);
}

TEST(PointList, DuplicateOwnsItsRecords)
{
    CDbVecteursObjectTable* source = numberedList(2);
    (*source)[0].Punch = new t_Punch_Carac();
    (*source)[0].Punch->Taille_4 = 4.0f;
    CDbVecteursObjectTable* copy = nullptr;
    Dupliquer_Liste_Vect(source, &copy);
    ASSERT_NE(copy, nullptr);
    // A duplicate takes over the source's identifiers, whereas Copie_Liste_Vect leaves the
    // target's in place.
    EXPECT_EQ((*copy)[0].Get_Num_ID(), (*source)[0].Get_Num_ID());
    Detruire_Liste_De_Vecteurs(&copy);
    EXPECT_EQ((*source)[0].Punch->Taille_4, 4.0f);
    Detruire_Liste_De_Vecteurs(&source);
}

TEST(PointList, PointersToEveryPointAreAppended)
{
    CDbVecteursObjectTable* list = numberedList(3);
    t_NIntListe_Indicee<CDbMarkPointObject const*> pointers;
    CDbMarkPointObject const other;
    // Seeds the output with an unrelated pointer to show that the function appends: it stays at
    // index 0 and the list's points follow from index 1.
    pointers.Ajouter_Fin(&other);
    From_LVecteursPtr_To_Liste_VoidPtr(list, &pointers);
    ASSERT_EQ(pointers.Get_Nb_Elements(), 4);
    EXPECT_EQ(pointers[0], &other);
    for (short i = 0; i < 3; ++i)
        EXPECT_EQ(pointers[i + 1], &(*list)[i]);
    EXPECT_THROW(From_LVecteursPtr_To_Liste_VoidPtr(list, nullptr), AssertionError);
    Detruire_Liste_De_Vecteurs(&list);
}

// Counts and positions are 16-bit: no operation may grow a list past 32767 points,
// and one that would leaves the list as it was.
TEST(PointList, NoListGrowsPastTheSixteenBitCount)
{
    CDbVecteursObjectTable* full = Nouvelle_Liste_De_N_Vecteurs(32767);
    ASSERT_EQ(full->Get_Nb_Points(), 32767);
    short err = 0;
    EXPECT_EQ(thrownText<FatalError>([&] { full->push_back(listPointAt(1.0)); }), k_Unexpected);
    EXPECT_EQ(thrownText<FatalError>([&] { full->insert(1, listPointAt(1.0)); }), k_Unexpected);
    // These two append functions have an error code, yet a full list makes them throw like
    // push_back and insert.
    EXPECT_EQ(thrownText<FatalError>([&] { full->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(listPointAt(1.0), &err); }),
              k_Unexpected);
    EXPECT_EQ(thrownText<FatalError>([&] { Ajoute_Sur_Liste_De_Vecteurs(full, &err); }), k_Unexpected);
    EXPECT_EQ(full->Get_Nb_Points(), 32767);
    // The refused insert at position 1 would have put an x of 1 here.
    EXPECT_EQ((*full)[0].x, 0.0);
    Detruire_Liste_De_Vecteurs(&full);

    CDbVecteursObjectTable* out = nullptr;
    EXPECT_EQ(thrownText<FatalError>([&] { Conversion_Liste(QVector<t_Point2D>(32768), &out); }), k_Unexpected);
    // The refusal leaves the output pointer as it was, so there is no list to destroy.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(thrownText<FatalError>([] { CDbVecteursObjectTable(short(-1)); }), k_Unexpected);
    EXPECT_EQ(CDbVecteursObjectTable(short(3)).Get_Nb_Points(), 3);
    EXPECT_EQ(CDbVecteursObjectTable(short(3))[0].Caracteristique, 1);
}
