// The cut start point: corners in the optimised cut view and without an active
// document, proposed starts refused by notches, symmetrical ends and common-line
// sections, and the ordering and joining of sections.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/cutting/VueCoupeActive.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/ModalNotes.h"
#include "tests/Laybook/cutting/VueCoupeActiveGuard.h"
#include "tests/Laybook/marker/contours/ContourTestPoints.h"
#include "tests/Laybook/marker/contours/ContourTestShapes.h"
#include "tests/support/Throws.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>

#include <cmath>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

using namespace KivSystem;
using ContourTest::closedList;
using ContourTest::Corners;
using ContourTest::pointAt;
using CuttingTest::VueActive;

namespace {

// Exercises the search for a cut start, its validation and the ordering of sections on small
// closed contours. Starts are numbered from 1 while table positions count from 0, so start s is
// entry s - 1, and the closing point takes the last number, 5 for a square. Search tests usually
// choose the active view through a guard, then let a fresh record work on a contour owned by
// ListeFermee. Tests of Verifier_Depart_Poly and Ordonner_Morceaux give the record its own
// Contour_Interne instead. The fixture collects warnings, so a test can require a given text or
// silence.
struct ListeFermee
{
    explicit ListeFermee(Corners const& corners) : table(closedList(corners)) {}
    ~ListeFermee() { Detruire_Liste_De_Vecteurs(&table); }
    CDbVecteursObjectTable* table;
};

// Nine points on a convex ring, so that positions 0 to 8 are distinct corners.
Corners Anneau()
{
    Corners out;
    for (int i = 0; i < 9; ++i) {
        // Steps of 40 degrees: the ring turns by less than the sixty degrees a corner needs. The
        // closing point is left to closedList, which makes ten points in all.
        double const a = 2.0 * M_PI * i / 9.0;
        out.emplace_back(10.0 * std::cos(a), 10.0 * std::sin(a));
    }
    return out;
}

// Gives the tests fresh globals, an empty set of modified polygons and a hook that answers
// dialogs, so that a warning cannot block the run.
class CutStartPoint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDbMarkerShareGlobales::Reset_Instance();
        CDbMarkerShareGlobales::instance();
        CDbCutInfoObject::Reset_Liste_Polys_Modifies();
        setModalHook(LaybookTest::noteAndAnswerOk(&avertissements));
    }
    void TearDown() override
    {
        // The hook holds the address of avertissements, so it must be removed before the fixture
        // and its list are destroyed.
        setModalHook(ModalHook());
        CDbCutInfoObject::Reset_Liste_Polys_Modifies();
    }

    QStringList avertissements;
};

// The same square walked in both directions: counter-clockwise here, where every turn is +90
// degrees, and clockwise below, where every turn is -90.
Corners const kCarreDirect = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
Corners const kCarreHoraire = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
// Counter-clockwise from the bottom-right corner; the bottom-left one is point 4.
Corners const kRectangleDecale = {{10, 0}, {10, 5}, {0, 5}, {0, 0}};
// Clockwise from the bottom-right corner; the bottom-left one is point 2.
Corners const kRectangleHoraire = {{10, 0}, {0, 0}, {0, 5}, {10, 5}};

std::string const kInattendue = "Unexpected error.";

} // namespace

TEST_F(CutStartPoint, StartsInTheOptimisedCutView)
{
    VueActive vue(e_Vue_Coupe_Optimisee);
    struct Cas
    {
        char const* nom;
        Corners coins;
        bool miroir;
        // Expected start, counted from 1. On a four-corner contour, 5 is the closing point.
        short depart;
        // Corners stored by the search. The clockwise square has none, since its turns are
        // negative, and the start then falls back to point 1.
        int nb_coins;
    } const cas[] = {
        {"counter-clockwise square", kCarreDirect, false, 1, 4},
        {"clockwise square", kCarreHoraire, false, 1, 0},
        {"rectangle from another corner", kRectangleDecale, false, 4, 4},
        // The vertex before the closing point is tested, the closing point returned.
        {"mirrored square", kCarreDirect, true, 5, 4},
    };
    for (Cas const& c : cas) {
        ListeFermee liste(c.coins);
        // A new record for every case: corners left by an earlier search would be tried before
        // searching again.
        CDbCutInfoObject info;
        EXPECT_EQ(info.Trouver_Depart_Coin(liste.table, false, c.miroir), c.depart) << c.nom;
        EXPECT_EQ(info.Nb_Coins(), c.nb_coins) << c.nom;
    }
    EXPECT_TRUE(avertissements.isEmpty());
}

TEST_F(CutStartPoint, CornersAreSortedLeftmostThenLowest)
{
    VueActive vue(e_Vue_Coupe_Optimisee);
    ListeFermee liste(kCarreDirect);
    CDbCutInfoObject info;
    info.Trouver_Depart_Coin(liste.table, true, false);
    ASSERT_EQ(info.Nb_Coins(), 4);
    // Sorted by x, then by y. The contour order is (0, 0), (10, 0), (10, 10), (0, 10), so the last
    // corner of the contour must move up to second place.
    Corners const attendus = {{0, 0}, {0, 10}, {10, 0}, {10, 10}};
    for (short i = 0; i < 4; ++i) {
        EXPECT_EQ(info.Point_Coin(i)->x, attendus[i].first) << i;
        EXPECT_EQ(info.Point_Coin(i)->y, attendus[i].second) << i;
    }
}

TEST_F(CutStartPoint, TurnMustExceedSixtyDegrees)
{
    VueActive vue(e_Vue_Coupe_Optimisee);
    ListeFermee liste(kCarreDirect);
    // Values just either side of the limit avoid exactly 60, where rounding would decide. The turn
    // is signed: -90 is refused although it is sharper than 60.
    for (double degres : {59.99, 60.01, -90.0, 120.0}) {
        double const a = degres * M_PI / 180.0;
        CDbCutInfoObject info;
        // The incoming edge runs along the x axis to (1, 0) and the outgoing one leaves at angle
        // a, so the turn at the middle point equals the tested angle. An accepted corner is also
        // stored in the record.
        bool const coin = info.Verifier_Coin(pointAt(0, 0), pointAt(1, 0), pointAt(1 + std::cos(a), std::sin(a)),
                                             liste.table, 2, true);
        EXPECT_EQ(coin, degres > 60.0) << degres;
        EXPECT_EQ(info.Nb_Coins(), coin ? 1 : 0) << degres;
    }
}

TEST_F(CutStartPoint, ReversalIsACornerThatDoesNotCompete)
{
    VueActive vue(e_Vue_Coupe_Optimisee);
    // A spike to (-3, 5) and back: leftmost, but collinear with its neighbours.
    ListeFermee liste({{2, 0}, {10, 0}, {10, 10}, {2, 10}, {2, 5}, {-3, 5}, {2, 5}});
    CDbCutInfoObject info;
    // The tip of the spike turns by 180 degrees, so it is stored and sorted first, but the start
    // goes to (2, 0), the lowest of the next leftmost corners. The five corners are the tip and
    // the four of the rectangle; both passages through (2, 5) turn by -90 and do not count.
    EXPECT_EQ(info.Trouver_Depart_Coin(liste.table, true, false), 1);
    ASSERT_EQ(info.Nb_Coins(), 5);
    EXPECT_EQ(info.Point_Coin(0)->x, -3.0);
}

TEST_F(CutStartPoint, WithoutActiveDocumentTheBottomLeftCornerStarts)
{
    VueActive vue(e_Aucun_Document_Actif);
    struct Cas
    {
        Corners coins;
        short depart;
    } const cas[] = {{kRectangleDecale, 4}, {kRectangleHoraire, 2}};
    for (Cas const& c : cas) {
        ListeFermee liste(c.coins);
        CDbCutInfoObject info;
        // Set to true so that the false checked below must come from Initialise. It ends false for
        // both windings, so it does not follow the direction of the contour.
        info.Sens_Horaire = true;
        info.Initialise(liste.table, true);
        EXPECT_EQ(info.Index_Depart, c.depart);
        EXPECT_FALSE(info.Sens_Horaire);
        EXPECT_TRUE(info.Initialise_Fait);
    }
}

// Installs no view guard, which shows the branch taken by the tests here that do not choose a
// view.
TEST_F(CutStartPoint, HeadlessRunsTakeTheNoDocumentBranch)
{
    EXPECT_EQ(Vue_Coupe_Active(), e_Aucun_Document_Actif);
}

TEST_F(CutStartPoint, NormalViewStartsAtTheFirstPointUnchecked)
{
    VueActive vue(e_Vue_Coupe_Normale);
    ListeFermee liste(kRectangleDecale);
    (*liste.table)[0].Caracteristique = 2;
    // Guards the premise: if the point were not a notch, getting start 1 would say nothing about
    // skipped checks. The mirrored call returns the closing point, 5, equally unchecked.
    ASSERT_TRUE((*liste.table)[0].Est_Une_Notch_Orientee());
    CDbCutInfoObject info;
    EXPECT_EQ(info.Trouver_Depart_Coin(liste.table, false, false), 1);
    EXPECT_EQ(info.Trouver_Depart_Coin(liste.table, false, true), 5);
    EXPECT_TRUE(avertissements.isEmpty());
}

TEST_F(CutStartPoint, NotchAtPointOneMovesTheStartAndWarns)
{
    VueActive vue(e_Vue_Coupe_Optimisee);
    ListeFermee liste(kCarreDirect);
    (*liste.table)[0].Caracteristique = 2;
    CDbCutInfoObject info;
    // Point 1 would win as leftmost and lowest, but it is a notch. The next corner in sorted order
    // is (0, 10), which is point 4. The search tries and refuses candidates without a warning.
    EXPECT_EQ(info.Trouver_Depart_Coin(liste.table, true, false), 4);
    EXPECT_TRUE(avertissements.isEmpty());
    // Passing false as the last argument lets the refusal show its warning; true keeps it silent.
    EXPECT_FALSE(info.Valider_Nouveau_Depart(liste.table, 1, false));
    EXPECT_EQ(avertissements, QStringList{QStringLiteral("Start cutting point is on a notch.")});
}

TEST_F(CutStartPoint, SymmetricalEndRefusesEveryStart)
{
    VueActive vue(e_Vue_Coupe_Optimisee);
    ListeFermee liste(kCarreDirect);
    (*liste.table)[2].Bout_Symetrique = e_Bout_Sym_2;
    CDbCutInfoObject info;
    // One symmetrical end, at point 3, refuses every start of the contour, the closing point
    // included. The last argument is false for c = 3 alone, hence exactly one warning.
    for (short c = 1; c <= 5; ++c)
        EXPECT_FALSE(info.Valider_Nouveau_Depart(liste.table, c, c != 3)) << c;
    EXPECT_EQ(avertissements, QStringList{QStringLiteral("Start cutting point is in the middle of a common line.")});
    // With no valid start anywhere, the search still returns 1 and stores no corner. The result of
    // the search is therefore not proof that the start is valid.
    EXPECT_EQ(info.Trouver_Depart_Coin(liste.table, true, false), 1);
    EXPECT_EQ(info.Nb_Coins(), 0);
}

TEST_F(CutStartPoint, SectionsCoverStartsInTheCuttingDirection)
{
    ListeFermee liste(Anneau());
    CDbVecteursObjectTable& t = *liste.table;
    struct Cas
    {
        bool horaire;
        short de;
        short a;
        // Starts the section must refuse: its first point and those inside it, but not its stop.
        // Counter-clockwise from position 3 to 7 covers positions 3 to 6, which are starts 4 to 7.
        // From 7 to 2 the section runs past the end of the ring and covers starts 8, 9, 1 and 2.
        std::vector<short> refuses;
    } const cas[] = {
        {false, 3, 7, {4, 5, 6, 7}},
        {true, 7, 3, {5, 6, 7, 8}},
        {false, 7, 2, {8, 9, 1, 2}},
        {true, 2, 7, {1, 2, 3, 9}},
    };
    for (Cas const& c : cas) {
        CDbCutInfoObject info;
        // Decides which of the two arcs between the same ends is covered, so it has to be set
        // before validating.
        info.Sens_Horaire = c.horaire;
        info.Ajouter_Morceau(t[c.de], t[c.a]);
        for (short depart = 1; depart <= 9; ++depart) {
            bool const refuse = std::find(c.refuses.begin(), c.refuses.end(), depart) != c.refuses.end();
            EXPECT_EQ(info.Valider_Nouveau_Depart(liste.table, depart, true), !refuse)
                << c.horaire << " " << c.de << "-" << c.a << " start " << depart;
        }
    }
}

TEST_F(CutStartPoint, StoredCornersPrecedeANewSearch)
{
    VueActive vue(e_Vue_Coupe_Optimisee);
    ListeFermee liste(kCarreDirect);
    CDbCutInfoObject info;
    // Stored without any search, so the result 3 and the unchanged count show that a stored corner
    // is used as it stands.
    info.Coins->append(new CDbMarkPointObject((*liste.table)[2]));
    EXPECT_EQ(info.Trouver_Depart_Coin(liste.table, true, false), 3);
    EXPECT_EQ(info.Nb_Coins(), 1);
    // A stored corner that is refused falls back to the section stops, then to the
    // first valid point.
    (*liste.table)[2].Caracteristique = 2;
    // This section covers start 1 but leaves its stop, start 2, free. With the stored corner now
    // on a notch, 2 is the answer.
    info.Ajouter_Morceau((*liste.table)[0], (*liste.table)[1]);
    EXPECT_EQ(info.Trouver_Depart_Coin(liste.table, true, false), 3 - 1);
}

TEST_F(CutStartPoint, PreconditionsOfTheSearch)
{
    VueActive vue(e_Vue_Coupe_Optimisee);
    ListeFermee liste(kCarreDirect);
    CDbCutInfoObject info;
    KivTest::expectThrow<FatalError>(
        [&] { info.Verifier_Coin(pointAt(0, 0), pointAt(1, 0), pointAt(1, 1), liste.table, 0, true); },
        "Invalid angle.");
    // Valid starts on the closed square run from 1 to 5; 0 and 6 are the nearest values outside.
    KivTest::expectThrow<FatalError>([&] { info.Valider_Nouveau_Depart(liste.table, 0, true); }, kInattendue);
    KivTest::expectThrow<FatalError>([&] { info.Valider_Nouveau_Depart(liste.table, 6, true); }, kInattendue);
    ListeFermee court({{0, 0}});
    KivTest::expectThrow<FatalError>([&] { info.Trouver_Depart_Coin(court.table, true, false); }, kInattendue);
    KivTest::expectThrow<AssertionError>([] { my_angle(t_Point2D(), t_Point2D()); }, "Invalid Operation");
    // One null vector yields NaN instead of an exception. NaN compares false with any limit, so it
    // cannot pass for a sharp turn.
    EXPECT_TRUE(std::isnan(my_angle(t_Point2D(), pointAt(1, 0))));
    // The angle depends on direction alone: the second vector has length 2 and the result is still
    // a right angle.
    EXPECT_DOUBLE_EQ(my_angle(pointAt(1, 0), pointAt(0, 2)), M_PI / 2);
    // One null edge gives no angle, so no corner.
    EXPECT_FALSE(info.Verifier_Coin(pointAt(1, 0), pointAt(1, 0), pointAt(1, 1), liste.table, 2, true));
}

TEST_F(CutStartPoint, InitialiseWorksOnASimplifiedCopy)
{
    VueActive vue(e_Vue_Coupe_Optimisee);
    // The copy shares the punch records of the contour: they must survive it.
    ListeFermee liste({{10, 0}, {10, 10}, {0, 10}, {0, 0}, {0.00005, 0}});
    (*liste.table)[1].Caracteristique = 5;
    (*liste.table)[1].Punch = LIB_Nouveau_Punch_Carac();
    CDbCutInfoObject info;
    info.Initialise(liste.table, true);
    EXPECT_TRUE(info.Initialise_Fait);
    // Found on the copy, which lost the point next to (0, 0): kept unchanged.
    EXPECT_EQ(info.Index_Depart, 4);
    EXPECT_NE((*liste.table)[1].Punch, nullptr);

    // The search would give 4, so a start still at 3 proves that it was left alone. Two conditions
    // protect it separately: false as second argument, or a start chosen by the user even when
    // true is passed.
    info.Index_Depart = 3;
    info.Initialise(liste.table, false);
    EXPECT_EQ(info.Index_Depart, 3);
    info.Depart_Utilisateur = true;
    info.Initialise(liste.table, true);
    EXPECT_EQ(info.Index_Depart, 3);

    // Two corners and the closing point enclose no area, and Initialise refuses such a contour.
    ListeFermee triangle({{0, 0}, {10, 0}});
    CDbCutInfoObject autre;
    KivTest::expectThrow<FatalError>([&] { autre.Initialise(triangle.table, true); }, kInattendue);
}

// The search runs on a copy without near-duplicate points, so its result must be translated back
// to the numbering of the full contour. In the first case the corner is point 5 of the copy but
// point 6 of the contour, where point 5 is the notch.
TEST_F(CutStartPoint, APointPurgedFromTheCopyLeavesTheStartOnTheCornerFound)
{
    VueActive vue(e_Vue_Coupe_Optimisee);
    // The start is the corner (0, 0). It once landed on the oriented notch before it
    // when the purge dropped a point earlier in the contour.
    struct Cas
    {
        char const* nom;
        Corners coins;
        // Position in the table, counted from 0, unlike depart: notch 4 is the point just before
        // start 6.
        short notch; // -1: none
        bool mirrored;
        short depart;
    } const cas[] = {
        {"near-duplicate before the corner", {{10, 0}, {10, 0.00005}, {10, 10}, {0, 10}, {0, 5}, {0, 0}}, 4, false, 6},
        {"no near-duplicate", {{10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 0}}, 3, false, 5},
        {"near-duplicate after the corner", {{10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 0}, {0.00005, 0}}, 3, false, 5},
        {"mirrored, near-duplicate before", {{10, 0}, {10, 0.00005}, {10, 10}, {0, 10}, {0, 5}, {0, 0}}, 4, true, 6},
        // A mirrored piece starts on the closing point when the corner before it is
        // one and no corner lies further left.
        {"mirrored, the closing point", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, -1, true, 5},
        {"mirrored, the closing point after a purged point",
         {{0, 0}, {10, 0}, {10, 0.00005}, {10, 10}, {0, 10}},
         -1,
         true,
         6},
    };
    for (Cas const& c : cas) {
        ListeFermee liste(c.coins);
        if (c.notch >= 0) {
            (*liste.table)[c.notch].Caracteristique = 2;
            ASSERT_TRUE((*liste.table)[c.notch].Est_Une_Notch_Orientee());
        }
        CDbCutInfoObject info;
        info.Initialise(liste.table, true, c.mirrored);
        EXPECT_EQ(info.Index_Depart, c.depart) << c.nom;
        // Checked before the start is used as an index in the next statement.
        ASSERT_TRUE(info.Index_Depart >= 1 && info.Index_Depart <= liste.table->Get_Nb_Points()) << c.nom;
        CDbMarkPointObject const& depart = (*liste.table)[short(info.Index_Depart - 1)];
        // Exact comparison on purpose: the near-duplicate (0.00005, 0) must not be accepted in
        // place of the corner.
        EXPECT_EQ(std::make_pair(depart.x, depart.y), std::make_pair(0.0, 0.0)) << c.nom;
        EXPECT_TRUE(info.Valider_Nouveau_Depart(liste.table, info.Index_Depart, true)) << c.nom;
    }
}

TEST_F(CutStartPoint, OldStartIsFoundByPosition)
{
    ListeFermee liste(kCarreDirect);
    CDbCutInfoObject info;
    // A distance of 0.000005 still matches point 3. At 0.0001 nothing matches and the start
    // returns to 1.
    info.Set_Index_Depart_Selon_Vieux_Depart(liste.table, pointAt(10.000005, 10));
    EXPECT_EQ(info.Index_Depart, 3);
    info.Set_Index_Depart_Selon_Vieux_Depart(liste.table, pointAt(10.0001, 10));
    EXPECT_EQ(info.Index_Depart, 1);
}

TEST_F(CutStartPoint, SectionsAreOrderedAndJoined)
{
    CDbMarkerShareGlobales::instance()->setParvexMinLength(1.0);
    // Position 6 lies 0.0005 from position 5.
    Corners anneau = Anneau();
    // Shifts the later ring points by one: t[7] is the former position 6 and the table now ends
    // with t[9] before the closing point.
    anneau.insert(anneau.begin() + 6, {anneau[5].first + 0.0005, anneau[5].second});
    CDbCutInfoObject info;
    info.Contour_Interne = closedList(anneau);
    CDbVecteursObjectTable& t = *info.Contour_Interne;
    info.Index_Depart = 1;
    // Given out of order; the second and third meet within 0.001.
    info.Ajouter_Morceau(t[6], t[7]);
    info.Ajouter_Morceau(t[2], t[3]);
    info.Ajouter_Morceau(t[3], t[5]);
    info.Ajouter_Morceau(t[8], t[9]);
    // From start 1 the order becomes 2-3, 3-5, 6-7, 8-9. The first two share a point and 5 to 6 is
    // a gap of 0.0005, so three sections become 2-7. Between 7 and 8 lies a full side of about
    // 6.84, which keeps the last one separate.
    info.Verifier_Depart_Poly(4);
    ASSERT_EQ(info.Morceaux.Get_Nb_Morceaux(), 2);
    EXPECT_TRUE(info.Point_Depart(0)->equal(t[2], 1e-9));
    EXPECT_TRUE(info.Point_Arret(0)->equal(t[7], 1e-9));
    EXPECT_TRUE(info.Point_Depart(1)->equal(t[8], 1e-9));
    EXPECT_TRUE(info.Point_Arret(1)->equal(t[9], 1e-9));
    // Start 1 lies outside the sections, so it was not moved and the polygon is not recorded.
    EXPECT_TRUE(CDbCutInfoObject::s_liste_polys_modifies().empty());
}

TEST_F(CutStartPoint, RefusedStartIsFoundAgainAndRecorded)
{
    VueActive vue(e_Aucun_Document_Actif);
    CDbMarkerShareGlobales::instance()->setParvexMinLength(1.0);
    CDbCutInfoObject info;
    info.Contour_Interne = closedList(Anneau());
    CDbVecteursObjectTable& t = *info.Contour_Interne;
    info.Ajouter_Morceau(t[3], t[7]);
    info.Index_Depart = 5;
    // Unlike in Initialise, a start chosen by the user is not protected here: section 3-7 covers
    // starts 4 to 7, so 5 is replaced and the flag is cleared.
    info.Depart_Utilisateur = true;
    info.Verifier_Depart_Poly(2);
    EXPECT_FALSE(info.Depart_Utilisateur);
    EXPECT_TRUE(info.Valider_Nouveau_Depart(info.Contour_Interne, info.Index_Depart, true));
    // Verifier_Depart_Poly received 2 and the set holds 3: polygons are recorded with numbers
    // counted from 1.
    EXPECT_EQ(CDbCutInfoObject::s_liste_polys_modifies(), std::set<short>{3});
    EXPECT_TRUE(avertissements.isEmpty());
}

TEST_F(CutStartPoint, ShortSingleSectionIsDropped)
{
    CDbMarkerShareGlobales::instance()->setParvexMinLength(1.0);
    for (double longueur : {0.5, 1.5}) {
        CDbCutInfoObject info;
        info.Contour_Interne = closedList({{0, 0}, {longueur, 0}, {longueur, 5}, {0, 5}});
        // Outside the section, which covers start 1, so the outcome depends on the length alone:
        // 0.5 is below the minimum of 1.0 and is dropped, 1.5 is kept.
        info.Index_Depart = 3;
        info.Ajouter_Morceau((*info.Contour_Interne)[0], (*info.Contour_Interne)[1]);
        info.Verifier_Depart_Poly(0);
        EXPECT_EQ(info.Morceaux.Get_Nb_Morceaux(), longueur < 1.0 ? 0 : 1) << longueur;
    }
}

TEST_F(CutStartPoint, OrderingRefusesAStartOutsideTheContour)
{
    CDbCutInfoObject info;
    // With neither contour nor sections, ordering returns without raising an error.
    info.Ordonner_Morceaux();
    info.Contour_Interne = closedList(Anneau());
    info.Ajouter_Morceau((*info.Contour_Interne)[1], (*info.Contour_Interne)[2]);
    info.Ajouter_Morceau((*info.Contour_Interne)[4], (*info.Contour_Interne)[5]);
    // The closed ring has ten points, so 0 and 11 are the nearest starts outside it. The refusal
    // must come before the list is touched: both sections are still there afterwards.
    for (short depart : {short(0), short(11)}) {
        info.Index_Depart = depart;
        KivTest::expectThrow<FatalError>([&] { info.Ordonner_Morceaux(); }, kInattendue);
        EXPECT_EQ(info.Morceaux.Get_Nb_Morceaux(), 2);
    }
    // A section that begins at the start point is cut last.
    info.Index_Depart = 2;
    // Far below the sides of the ring, about 6.84 long, so neither section counts as too short.
    CDbMarkerShareGlobales::instance()->setParvexMinLength(0.1);
    info.Ordonner_Morceaux();
    ASSERT_EQ(info.Morceaux.Get_Nb_Morceaux(), 2);
    EXPECT_TRUE(info.Point_Depart(0)->equal((*info.Contour_Interne)[4], 1e-9));
    EXPECT_TRUE(info.Point_Depart(1)->equal((*info.Contour_Interne)[1], 1e-9));
}
