// The cut record, the section table and its operations, and the index steppers.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/marker/contours/ContourTestPoints.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using ContourTest::pointAt;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// Checks a cut record through what can be observed: the bytes it writes, the fields it reads back
// and the ends of its sections. Two helpers turn a record into comparable values, one serialising
// it, the other listing the x of every section start and stop. The record tests go through write
// and read with a version number. The section tests fill the table with Ajouter_Morceau, then
// reverse, remove, copy or destroy it. The last test covers the index steppers, which need no
// record.
QByteArray Record(CDbCutInfoObject const& info)
{
    return recordBytes([&](QDataStream& stream) { info.write(stream, 401); });
}

// Keeps the x coordinates alone, so sections must differ in x for a change of order or direction
// to show in the result.
std::vector<std::pair<double, double>> Sections(CDbCutInfoObject const& info)
{
    std::vector<std::pair<double, double>> out;
    for (short i = 0; i < info.Morceaux.Get_Nb_Morceaux(); ++i) {
        out.emplace_back(info.Point_Depart(i)->x, info.Point_Arret(i)->x);
    }
    return out;
}

std::string const kInvalid = "Invalid Operation";

} // namespace

// Fixes the row layout of version 401: five big-endian 16-bit words, in the order rank, start
// index, user-start flag, speed, direction. Speed 80 therefore appears as 00 50 and start 12 as 00
// 0C.
TEST(CutRecord, WrittenRows)
{
    CDbMarkerShareGlobales::instance();
    CDbCutInfoObject info;
    EXPECT_EQ(hexText(Record(info)), "00 00 00 01 00 00 00 64 00 00");
    info.Index_Depart = -3;
    EXPECT_TRUE(info.Point_Depart_Bizarre());
    // Every byte takes three characters in the hex text, so offset 6 is byte 2 and five characters
    // cover the start index. The value -3 goes out as 1: a start below the first point is
    // corrected in the row.
    EXPECT_EQ(hexText(Record(info)).substr(6, 5), "00 01");
    info.Rang_Cut = 7;
    info.Index_Depart = 12;
    info.Depart_Utilisateur = true;
    info.Velocite = 80;
    info.Sens_Horaire = true;
    EXPECT_EQ(hexText(Record(info)), "00 07 00 0C 00 01 00 50 00 01");
}

TEST(CutRecord, ReadByVersionAndCutShort)
{
    CDbMarkerShareGlobales::instance();
    // FFFD is -3 as a signed 16-bit word and 005A is 90. The final 7777 lies beyond the record; a
    // reader that took too much would move the position past 10.
    QByteArray const bytes = fromHexText("0003 FFFD 0001 005A 0001 7777");
    {
        CDbCutInfoObject info;
        Reading reading(bytes);
        info.read(reading.stream, 401);
        EXPECT_EQ(reading.position(), 10);
        EXPECT_EQ(info.Rang_Cut, 3);
        // Reading keeps the raw -3 in the field. Get_Index_Depart answers 1 without changing it,
        // and the field itself is corrected once Borner_Index_Depart knows the contour size.
        EXPECT_EQ(info.Index_Depart, -3);
        EXPECT_EQ(info.Get_Index_Depart(), 1);
        EXPECT_TRUE(info.Depart_Utilisateur);
        EXPECT_EQ(info.Velocite, 90);
        EXPECT_TRUE(info.Sens_Horaire);
        info.Borner_Index_Depart(5);
        EXPECT_EQ(info.Index_Depart, 1);
        EXPECT_FALSE(info.Point_Depart_Bizarre());
    }
    {
        CDbCutInfoObject info;
        // Set to true beforehand, so the false found afterwards proves that reading a version 400
        // row resets the flag. That row has no user-start word: it takes 8 bytes, the third word
        // (1) becomes the speed, and the fourth (90) is nonzero, hence a true direction.
        info.Depart_Utilisateur = true;
        Reading reading(bytes);
        info.read(reading.stream, 400);
        EXPECT_EQ(reading.position(), 8);
        EXPECT_FALSE(info.Depart_Utilisateur);
        EXPECT_EQ(info.Velocite, 1);
        EXPECT_TRUE(info.Sens_Horaire);
    }
    // Lengths 3 and 9 stop in the middle of a word. Even with 9 of the 10 bytes present the
    // earlier values stay, so a row must be complete before it changes these fields.
    for (int taille : {0, 3, 9}) {
        CDbCutInfoObject info;
        info.Rang_Cut = 2;
        info.Index_Depart = 4;
        Reading reading(bytes.left(taille));
        info.read(reading.stream, 401);
        EXPECT_EQ(info.Rang_Cut, 2) << taille;
        EXPECT_EQ(info.Index_Depart, 4) << taille;
        EXPECT_EQ(info.Velocite, 100) << taille;
    }
}

TEST(CutRecord, StartBoundsByContourSize)
{
    CDbMarkerShareGlobales::instance();
    struct Cas
    {
        short depart;
        short n;
        // Expected start. Anything outside 1 to n goes back to 1 and not to the nearest bound: 6
        // on a contour of 5 gives 1, while 5 itself is kept.
        short borne;
    } const cas[] = {{0, 5, 1}, {-2, 5, 1}, {5, 5, 5}, {6, 5, 1}, {3, 5, 3}};
    for (Cas const& c : cas) {
        CDbCutInfoObject info;
        info.Index_Depart = c.depart;
        info.Borner_Index_Depart(c.n);
        EXPECT_EQ(info.Index_Depart, c.borne) << c.depart;
    }
}

TEST(CutSections, AddRemoveAndReverse)
{
    CDbMarkerShareGlobales::instance();
    CDbCutInfoObject info;
    // Ends 0.00005 apart on both axes make no section, and the call drops them without an error. A
    // gap of 0.0001 is enough to be kept.
    info.Ajouter_Morceau(pointAt(1.0, 1.0), pointAt(1.00005, 1.00005));
    EXPECT_EQ(info.Morceaux.Get_Nb_Morceaux(), 0);
    info.Ajouter_Morceau(pointAt(1.0, 1.0), pointAt(1.0001, 1.0));
    EXPECT_EQ(info.Morceaux.Get_Nb_Morceaux(), 1);
    info.Morceaux.Vider_Morceaux();

    // A -> B, C -> D reversed: D -> C, B -> A.
    info.Ajouter_Morceau(pointAt(1.0, 0.0), pointAt(2.0, 0.0));
    info.Ajouter_Morceau(pointAt(3.0, 0.0), pointAt(4.0, 0.0));
    // The initial direction is not set by this test, so the check compares with its negation
    // instead of a fixed value.
    bool const sens = info.Sens_Horaire;
    info.Inverser();
    EXPECT_EQ(info.Sens_Horaire, !sens);
    EXPECT_EQ(Sections(info), (std::vector<std::pair<double, double>>{{4.0, 3.0}, {2.0, 1.0}}));

    // A point that stops one section and starts the next removes both.
    info.Morceaux.Vider_Morceaux();
    info.Ajouter_Morceau(pointAt(1.0, 0.0), pointAt(2.0, 0.0));
    info.Ajouter_Morceau(pointAt(2.0, 0.0), pointAt(3.0, 0.0));
    info.Ajouter_Morceau(pointAt(5.0, 0.0), pointAt(6.0, 0.0));
    // Points match by position within a small tolerance: 0.000005 away still counts, 0.00002 away
    // does not. The result tells whether a section was removed.
    EXPECT_TRUE(info.Morceaux.Retirer_Morceaux_Selon_Point(pointAt(2.000005, 0.0)));
    EXPECT_EQ(Sections(info), (std::vector<std::pair<double, double>>{{5.0, 6.0}}));
    EXPECT_FALSE(info.Morceaux.Retirer_Morceaux_Selon_Point(pointAt(5.00002, 0.0)));
    // The same removal through the record. Here the point matches the stop of the remaining
    // section, which is enough to remove it.
    info.Retirer_Morceau_Selon_Point(pointAt(6.0, 0.0));
    EXPECT_EQ(info.Morceaux.Get_Nb_Morceaux(), 0);
}

// Misuse must raise an assertion and leave the table usable, because the same record is read again
// after the refused calls.
TEST(CutSections, PreconditionsAndPositions)
{
    CDbMarkerShareGlobales::instance();
    CDbCutInfoObject info;
    info.Ajouter_Morceau(pointAt(1.0, 0.0), pointAt(2.0, 0.0));
    info.Coins->append(new CDbMarkPointObject(pointAt(7.0, 7.0)));
    KivTest::expectThrow<AssertionError>([&] { info.Morceaux.Echange_Contenu(nullptr); }, kInvalid);
    // A table cannot be duplicated onto itself; emptying the target first would lose the source.
    KivTest::expectThrow<AssertionError>([&] { info.Morceaux.Duplique_Liste_Morceaux(info.Morceaux); }, kInvalid);
    // Refused because the table still holds a section: Purge_Liste_Morceaux has to come first. The
    // record's own Destruction_Explicite has no such condition.
    KivTest::expectThrow<AssertionError>([&] { info.Morceaux.Destruction_Explicite(); }, kInvalid);
    // With one section, 0 is the sole valid index; 1 and -1 fall just outside on either side.
    KivTest::expectThrow<AssertionError>([&] { info.Point_Depart(1); }, kInvalid);
    KivTest::expectThrow<AssertionError>([&] { info.Point_Arret(-1); }, kInvalid);
    KivTest::expectThrow<AssertionError>([&] { info.Point_Coin(1); }, kInvalid);
    EXPECT_EQ(info.Point_Coin(0)->x, 7.0);
    EXPECT_EQ(info.Nb_Coins(), 1);
    CDbMorceauxTableIter iter(info.Morceaux);
    CDbMarkPointObject* debut = nullptr;
    // The refused call must not advance the iterator. The table has one section, so if this call
    // had consumed it, the next Suivants would return false.
    KivTest::expectThrow<AssertionError>([&] { iter.Suivants(&debut, nullptr); }, kInvalid);
    CDbMarkPointObject* fin = nullptr;
    EXPECT_TRUE(iter.Suivants(&debut, &fin));
    EXPECT_EQ(fin->x, 2.0);
    EXPECT_FALSE(iter.Suivants(&debut, &fin));
    CDbMorceauxTableObject vide;
    CDbMorceauxTableIter iter_vide(vide);
    EXPECT_FALSE(iter_vide.Suivants(&debut, &fin));
}

// Purges the copy and checks the source, then purges the source and checks an assigned record. A
// shared list would show up in one direction or the other.
TEST(CutSections, CopiesAndPurgesAreIndependent)
{
    CDbMarkerShareGlobales::instance();
    CDbCutInfoObject info;
    // A plain value outside the point lists: it must reach the copy and survive the purge that
    // empties corners and sections.
    info.Index_Layer = 3;
    info.Ajouter_Morceau(pointAt(1.0, 0.0), pointAt(2.0, 0.0));
    info.Coins->append(new CDbMarkPointObject(pointAt(7.0, 7.0)));
    info.Contour_Interne = Nouvelle_Liste_De_N_Vecteurs(4);

    CDbCutInfoObject copie(info);
    copie.Purger_Listes_PointsMK();
    EXPECT_EQ(copie.Index_Layer, 3);
    EXPECT_EQ(copie.Nb_Coins(), 0);
    EXPECT_EQ(copie.Contour_Interne, nullptr);
    EXPECT_EQ(info.Nb_Coins(), 1);
    EXPECT_EQ(info.Morceaux.Get_Nb_Morceaux(), 1);
    EXPECT_EQ(info.Point_Arret(0)->x, 2.0);
    ASSERT_NE(info.Contour_Interne, nullptr);

    CDbCutInfoObject assignee;
    assignee = info;
    info.Purger_Listes_PointsMK();
    EXPECT_EQ(assignee.Nb_Coins(), 1);
    EXPECT_EQ(assignee.Point_Depart(0)->x, 1.0);
    EXPECT_EQ(assignee.Contour_Interne->Get_Nb_Points(), 4);

    CDbMorceauxTableObject table;
    table.Duplique_Liste_Morceaux(assignee.Morceaux);
    EXPECT_EQ(table.Get_Nb_Morceaux(), 1);
    table.Purge_Liste_Morceaux();
    // Allowed now that the purge has emptied the table. The list pointer is null afterwards, and
    // Construction_Explicite has to supply a new empty list before the table is used again.
    table.Destruction_Explicite();
    EXPECT_EQ(table.Morceaux, nullptr);
    table.Construction_Explicite();
    EXPECT_EQ(table.Get_Nb_Morceaux(), 0);
}

TEST(CutSections, ExplicitLifeInRawStorage)
{
    CDbMarkerShareGlobales::instance();
    // Placement new needs storage with the alignment of the type, which a plain byte array does
    // not guarantee.
    alignas(CDbCutInfoObject) unsigned char brut[sizeof(CDbCutInfoObject)];
    CDbCutInfoObject* info = new (brut) CDbCutInfoObject();
    info->Ajouter_Morceau(pointAt(1.0, 0.0), pointAt(2.0, 0.0));
    // Releases the lists of a record that still holds a section and leaves their pointers null, so
    // the object can be filled again in place.
    info->Destruction_Explicite();
    EXPECT_EQ(info->Coins, nullptr);
    EXPECT_EQ(info->Morceaux.Morceaux, nullptr);
    info->Construction_Explicite();
    EXPECT_EQ(info->Nb_Coins(), 0);
    EXPECT_EQ(info->Morceaux.Get_Nb_Morceaux(), 0);
    // An object made by placement new is not destroyed at the end of the scope, so the destructor
    // is called by hand, after the lists have been rebuilt.
    info->~CDbCutInfoObject();
}

TEST(CutIndexSteppers, WrapAroundTheContour)
{
    struct Cas
    {
        short i;
        bool arriere;
        short n;
        // Result of Incremente_Index, which counts the closing point n as a position: from 4
        // forward to 5, and from 1 backward to 5.
        short pas1;
        // Result of Incremente_Index_2, which steps over the closing point because it coincides
        // with point 1: from 4 forward straight to 1, and from 1 backward to 4.
        short pas2;
    } const cas[] = {
        {5, false, 5, 1, 1}, {4, false, 5, 5, 1}, {3, false, 5, 4, 4},
        {1, true, 5, 5, 4},  {2, true, 5, 1, 1},  {5, true, 5, 4, 4},
    };
    for (Cas const& c : cas) {
        EXPECT_EQ(Incremente_Index(c.i, c.arriere, c.n), c.pas1) << c.i << " " << c.arriere;
        EXPECT_EQ(Incremente_Index_2(c.i, c.arriere, c.n), c.pas2) << c.i << " " << c.arriere;
    }
}
