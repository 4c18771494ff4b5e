// The pair of a mirror and the mirror information: coherence, replacement and
// merging of a pair; setting, copying, comparing and storing the information.

#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/mirrors/MirrorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using KivTest::expectThrow;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using MirrorTest::mid;
using MirrorTest::valueOf;

namespace {

// Both members keep their sign, so one comparison checks the values and their order.
std::pair<qint32, qint32> membersOf(t_Paire_Miroir const& paire)
{
    return {valueOf(paire.ID_Cote_Un), valueOf(paire.ID_Cote_Deux)};
}

// The two-argument constructor throws on an incoherent pair. Filling the fields of a default pair
// is the way to obtain one on which Test_Coherence can be called.
t_Paire_Miroir unchecked(qint32 un, qint32 deux)
{
    t_Paire_Miroir paire;
    paire.ID_Cote_Un = mid(un);
    paire.ID_Cote_Deux = mid(deux);
    return paire;
}

} // namespace

// A coherent pair holds either two different positive identifiers or one identifier and its exact
// negation, in either order.
TEST(MirrorPair, CoherenceRulesInOrder)
{
    struct Row
    {
        qint32 un, deux;
        char const* error; // null: coherent
    };
    // The order of the checks shows where two rules apply: (0, 0) is reported as a zero and not as
    // two equal members, and (-7, -7) as equal and not as two negatives. For a negative member
    // that is not the opposite of the other, the message depends on which side it is on.
    const Row rows[] = {
        {7, -7, nullptr},
        {-7, 7, nullptr},
        {7, 12, nullptr},
        {0, 5, "Coherence Test error."},
        {5, 0, "Coherence Test error."},
        {0, 0, "Coherence Test error."},
        {7, 7, "Two same id."},
        {-7, -7, "Two same id."},
        {-7, -8, "Unexpected error."},
        {-7, 8, "Development of ID must be inverse."},
        {8, -7, "ID must be against the original."},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::to_string(row.un) + ", " + std::to_string(row.deux));
        if (row.error == nullptr) {
            t_Paire_Miroir paire(mid(row.un), mid(row.deux));
            EXPECT_EQ(membersOf(paire), std::make_pair(row.un, row.deux));
            EXPECT_NO_THROW(paire.Test_Coherence());
        } else {
            expectThrow<KivSystem::FatalError>([&] { t_Paire_Miroir(mid(row.un), mid(row.deux)); }, row.error);
            // The same faulty pair is built unchecked, to show that the constructor and the
            // explicit test give the same error.
            expectThrow<KivSystem::FatalError>([&] { unchecked(row.un, row.deux).Test_Coherence(); }, row.error);
        }
    }
}

// When the pair is an object and its negation, both members change together and the negative one
// keeps its side: (-7, 7) with 7 replaced by 9 gives (-9, 9). In an ordinary pair only the
// matching member changes.
TEST(MirrorPair, ReplacementKeepsTheReflectionOfAnObjectOnTheAxis)
{
    struct Row
    {
        qint32 un, deux, ancien, nouveau;
        qint32 un_apres, deux_apres;
    };
    const Row rows[] = {
        {7, -7, 7, 9, 9, -9},
        {-7, 7, 7, 9, -9, 9},
        {7, 12, 7, 9, 9, 12},
        {7, 12, 12, 9, 7, 9},
    };
    for (Row const& row : rows) {
        t_Paire_Miroir paire(mid(row.un), mid(row.deux));
        paire.Remplacer(mid(row.ancien), mid(row.nouveau));
        EXPECT_EQ(membersOf(paire), std::make_pair(row.un_apres, row.deux_apres)) << row.un << ", " << row.deux;
    }
}

TEST(MirrorPair, RefusedReplacementLeavesThePair)
{
    struct Row
    {
        qint32 ancien, nouveau;
        char const* error;
    };
    // The replacement must be positive and the old identifier must be a member of the pair: 99 is
    // not in (7, 12). Replacing 7 by 12 passes those checks but would give (12, 12), which the
    // coherence test refuses.
    const Row rows[] = {
        {7, -3, "Replacement ID Merge fail."},
        {0, 9, "Replacement ID Merge fail."},
        {7, 0, "Replacement ID Merge fail."},
        {99, 9, "Replacement ID Merge fail."},
        // The new pair is checked before it takes the place of the old one.
        {7, 12, "Two same id."},
    };
    for (Row const& row : rows) {
        t_Paire_Miroir paire(mid(7), mid(12));
        expectThrow<KivSystem::FatalError>([&] { paire.Remplacer(mid(row.ancien), mid(row.nouveau)); }, row.error);
        // A refusal leaves both members as they were, so a caller that catches the error still
        // holds a usable pair.
        EXPECT_EQ(membersOf(paire), std::make_pair(7, 12)) << row.ancien << " -> " << row.nouveau;
    }
}

// Asking for the reflection of an identifier outside the pair is an error, while merging with one,
// such as 99, does nothing.
TEST(MirrorPair, MergingAndTheOtherMember)
{
    t_Paire_Miroir paire(mid(7), mid(12));
    EXPECT_EQ(paire.Avoir_Miroir_De(mid(7)), mid(12));
    EXPECT_EQ(paire.Avoir_Miroir_De(mid(12)), mid(7));
    expectThrow<KivSystem::AssertionError>([&] { paire.Avoir_Miroir_De(mid(8)); }, "Invalid Operation");

    paire.Fusionner_Le_Reflet_De(mid(99));
    EXPECT_EQ(membersOf(paire), std::make_pair(7, 12));
    paire.Fusionner_Le_Reflet_De(mid(12));
    // The named member stays in its place and the other is overwritten by its negation, so 7 is
    // lost. Naming 7 instead, as below, gives (7, -7).
    EXPECT_EQ(membersOf(paire), std::make_pair(-12, 12));
    EXPECT_NO_THROW(paire.Test_Coherence());

    t_Paire_Miroir autre(mid(7), mid(12));
    autre.Fusionner_Le_Reflet_De(mid(7));
    EXPECT_EQ(membersOf(autre), std::make_pair(7, -7));
    expectThrow<KivSystem::AssertionError>([&] { autre.Fusionner_Le_Reflet_De(t_Miro_ID()); }, "Invalid Operation");

    autre.Inverser_Cote();
    EXPECT_EQ(membersOf(autre), std::make_pair(-7, 7));
}

// The kind decides what is kept. With a value, the number and its own option are taken and the
// other option is cleared; without a value, the number becomes 0 and the other option is taken.
// When only the kind is set, the value and both options stay as they were.
TEST(MirrorInformation, SettingByKind)
{
    struct Row
    {
        int type;
        double valeur;
        bool avec, sans, seul;
        // expected
        int type_apres;
        double valeur_apres;
        bool avec_apres, sans_apres, seul_apres;
    };
    // Every row starts from kind 0, value 3, both options set.
    const Row rows[] = {
        {0, 2.5, true, true, false, 0, 2.5, true, false, false},
        {1, 5.0, true, true, false, 1, 0.0, false, true, false},
        {1, 5.0, false, false, true, 1, 3.0, true, true, true},
        {0, -0.000001, false, false, false, 0, -0.000001, false, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.type * 100 + row.valeur);
        t_Info_Miroir info;
        // Starting from 3 and two set options makes a kept field distinguishable from one that was
        // reset.
        info.Valeur = 3.0;
        info.Option_Avec_Valeur = info.Option_Sans_Valeur = true;
        info.Copier_Infos(e_Miroir(row.type), row.valeur, row.avec, row.sans, row.seul);
        EXPECT_EQ(info.Type_Miroir, row.type_apres);
        EXPECT_EQ(info.Valeur, row.valeur_apres);
        EXPECT_EQ(info.Option_Avec_Valeur, row.avec_apres);
        EXPECT_EQ(info.Option_Sans_Valeur, row.sans_apres);
        EXPECT_EQ(info.Type_Seul, row.seul_apres);
    }
    t_Info_Miroir info;
    expectThrow<KivSystem::FatalError>([&] { info.Copier_Infos(e_Miroir_Avec_Valeur, -0.1, false, false, false); },
                                       "Copy informations fail.");
    // 2 is neither of the two kinds. Both refusals leave the information at its defaults, as
    // checked below.
    expectThrow<KivSystem::FatalError>([&] { info.Copier_Infos(e_Miroir(2), 1.0, false, false, false); },
                                       "Copy informations fail.");
    EXPECT_EQ(info.Type_Miroir, e_Miroir_Avec_Valeur);
    EXPECT_EQ(info.Valeur, 0.0);
}

TEST(MirrorInformation, CopyAndEquality)
{
    t_Info_Miroir seul;
    seul.Type_Miroir = e_Miroir_Sans_Valeur;
    seul.Valeur = 4.0;
    seul.Option_Avec_Valeur = seul.Option_Sans_Valeur = true;
    seul.Type_Seul = true;
    seul.Debut_Fin_Inverses = true;
    // Copying information that carries only its kind takes the kind, that flag and the
    // orientation. The value 4.0 and both options are not carried over.
    const t_Info_Miroir copie(seul);
    EXPECT_EQ(copie.Type_Miroir, e_Miroir_Sans_Valeur);
    EXPECT_TRUE(copie.Type_Seul);
    EXPECT_EQ(copie.Valeur, 0.0);
    EXPECT_FALSE(copie.Option_Avec_Valeur);
    EXPECT_FALSE(copie.Option_Sans_Valeur);
    EXPECT_TRUE(copie.Debut_Fin_Inverses);

    t_Info_Miroir a;
    a.Copier_Infos(e_Miroir_Avec_Valeur, 0.5, true, false, false);
    t_Info_Miroir b(a);
    EXPECT_TRUE(a == b);
    b.Swapper_Debut_Fin(true);
    EXPECT_TRUE(a == b) << "the orientation is not compared";
    // The next double above 0.5 is the smallest possible change, so equality has no tolerance.
    b.Valeur = std::nextafter(0.5, 1.0);
    EXPECT_TRUE(a != b) << "values compare exactly";
    t_Info_Miroir c(a);
    c.Type_Seul = true;
    EXPECT_TRUE(a != c);
}

// Both squares have the same corners, listed in opposite directions, so only the direction of the
// contour can change the orientation.
TEST(MirrorInformation, OrientationFollowsTheContour)
{
    LaybookTest::PatternFixture fixture;
    Gabarit_Objet* direct = fixture.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Gabarit_Objet* horaire = fixture.outline({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // Without this difference, a constructor that always gave the same orientation could pass the
    // checks below.
    ASSERT_NE(Est_Sens_Horaire(direct), Est_Sens_Horaire(horaire));
    EXPECT_EQ(t_Info_Miroir(*direct).Debut_Fin_Inverses, Est_Sens_Horaire(direct));
    EXPECT_EQ(t_Info_Miroir(*horaire).Debut_Fin_Inverses, Est_Sens_Horaire(horaire));
    EXPECT_EQ(t_Info_Miroir(*horaire).Type_Miroir, e_Miroir_Avec_Valeur);
}

// The record is a 16-bit kind, a 32-bit float and two 16-bit flags, 2 + 4 + 2 + 2 = 10 bytes in
// all.
TEST(MirrorInformation, Record)
{
    t_Info_Miroir info;
    info.Copier_Infos(e_Miroir_Avec_Valeur, 0.5, true, false, false);
    const QByteArray bytes = recordBytes([&](QDataStream& s) { info.write(s); });
    EXPECT_EQ(hexText(bytes), hexText(fromHexText("0000 3F000000 0001 0000")));
    ASSERT_EQ(bytes.size(), t_Info_Miroir::dataLength());

    Reading r(bytes);
    t_Info_Miroir lue;
    // Both flags are set beforehand: the first must be overwritten by the record, the second must
    // survive the reading.
    lue.Type_Seul = true;
    lue.Debut_Fin_Inverses = true;
    EXPECT_TRUE(lue.read(r.stream));
    EXPECT_TRUE(lue == info);
    EXPECT_TRUE(lue.Debut_Fin_Inverses) << "not stored, kept";

    Reading s(bytes);
    // Skipping must advance by exactly one record, or whatever is read next would start at the
    // wrong byte.
    t_Info_Miroir::skip(s.stream);
    EXPECT_EQ(s.position(), bytes.size());

    // The value is stored narrowed: what comes back is the float nearest 0.1.
    info.Copier_Infos(e_Miroir_Avec_Valeur, 0.1, false, false, false);
    Reading dixieme(recordBytes([&](QDataStream& st) { info.write(st); }));
    EXPECT_TRUE(lue.read(dixieme.stream));
    // 0.1 has no exact binary form, and the float nearest to it differs from the double. As values
    // compare exactly, information read back may be unequal to what was written.
    EXPECT_EQ(lue.Valeur, double(0.1f));
    EXPECT_TRUE(lue != info);
}

// A refused reading may still have changed the object. A finite negative value is stored before it
// is rejected, while an unknown kind, a NaN or an infinity is rejected before the value is
// touched.
TEST(MirrorInformation, RefusedRecords)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row
    {
        qint16 type;
        float valeur;
        bool changes; // a negative value is taken, and refused
    };
    const Row rows[] = {{0, -0.000001f, true}, {1, -2.0f, true}, {2, 1.0f, false},
                        {-1, 1.0f, false},     {0, nan, false},  {0, inf, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.type);
        Reading r(recordBytes([&](QDataStream& s) { s << row.type << row.valeur << qint16(1) << qint16(1); }));
        t_Info_Miroir info;
        // 7 appears in no row, so any other value afterwards proves that the record's value was
        // stored.
        info.Valeur = 7.0;
        EXPECT_FALSE(info.read(r.stream));
        EXPECT_EQ(info.Valeur != 7.0, row.changes);
        // Even for the kinds 2 and -1 the field never holds anything but one of the two known
        // kinds.
        EXPECT_TRUE(info.Type_Miroir == e_Miroir_Avec_Valeur || info.Type_Miroir == e_Miroir_Sans_Valeur);
    }
    // Every cut from 0 to 9 bytes is refused with the value untouched. At n = 6 the kind and the
    // 0.5 are already complete, yet Valeur stays 0, so nothing is stored until the whole record
    // has been read.
    for (int n = 0; n < t_Info_Miroir::dataLength(); ++n) {
        Reading r(fromHexText("0000 3F000000 0001 0000").left(n));
        t_Info_Miroir info;
        EXPECT_FALSE(info.read(r.stream)) << n;
        EXPECT_EQ(info.Valeur, 0.0);
    }
}
