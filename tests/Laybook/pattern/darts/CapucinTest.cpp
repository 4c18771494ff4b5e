// The cap of a contour dart or pleat side: its queries, the operations on one of its
// vectors, its selection and contour, the copies of its vectors with the per-size
// protocol that uses them, and the walks over a broken contour. The cap is the one
// of CapFixture.h unless a case says otherwise.

#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/darts/CapFixture.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/darts/PlanePoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace LaybookTest;

namespace {

// Flattens a list into a vector so that a whole contour can be compared with one EXPECT_EQ. The
// pointers are the list's own elements, so the comparison is by identity and order, not by place.
std::vector<t_Point_KIV*> contents(t_NIntListe<t_Point_KIV*> const& liste)
{
    std::vector<t_Point_KIV*> v;
    for (t_Elem<t_Point_KIV*>* c = liste.Get_Premier_Elem(); c != nullptr; c = liste.Get_Suivant(c))
        v.push_back(c->Valeur);
    return v;
}

// The selection of every vector, to show that a refused call changed none.
std::vector<bool> selections(std::vector<t_Point_KIV*> const& vecteurs)
{
    std::vector<bool> s;
    for (t_Point_KIV* v : vecteurs)
        s.push_back(v->Selection);
    return s;
}

// Writes the flag of each vector directly instead of going through Set_Selection, which leaves
// curve points and base vectors alone. The tests need those set too, to have a known starting
// state.
void selectAll(std::vector<t_Point_KIV*> const& vecteurs, bool selection)
{
    for (t_Point_KIV* v : vecteurs)
        v->Selection = selection;
}

using t_Vect = t_Capucin::e_Vect_Capucin;

} // namespace

// A new cap has its Liste_Vecteurs already allocated, empty rather than null. Asking for the
// direction is allowed at this stage: without V_Capucin the answer is false and no ring is walked.
TEST(Cap, NewCapIsEmpty)
{
    t_Capucin cap;
    EXPECT_EQ(cap.Gabarit, nullptr);
    EXPECT_EQ(cap.V_Ferme, nullptr);
    EXPECT_EQ(cap.V_Autre, nullptr);
    EXPECT_EQ(cap.V_Capucin, nullptr);
    EXPECT_EQ(cap.V_Axe, nullptr);
    EXPECT_EQ(cap.Dist_Cut_Capucin(), 0.0);
    ASSERT_NE(cap.Liste_Vecteurs, nullptr);
    EXPECT_EQ(cap.Liste_Vecteurs->Get_Nb_Elements(), 0);
    EXPECT_FALSE(cap.Get_Sens_Contour());
}

// The answers 0, 1 and 2 stand for V_Ferme, V_Autre and V_Capucin, and 3 for a vector that is none
// of them. The comparison is by pointer: the twin lies at (20, 0) exactly like F and still gets 3,
// and H1 gets 3 although it belongs to the stretch.
TEST(Cap, PlaceOfAVector)
{
    CapFixture c;
    t_Point_KIV* twin = c.pattern.loosePoint(20, 0);
    EXPECT_EQ(c.cap.Position_Dans_Capucin(*c.f), 0);
    EXPECT_EQ(c.cap.Position_Dans_Capucin(*c.a), 1);
    EXPECT_EQ(c.cap.Position_Dans_Capucin(*c.h3), 2);
    EXPECT_EQ(c.cap.Position_Dans_Capucin(*twin), 3) << "same place as V_Ferme, another vector";
    EXPECT_EQ(c.cap.Position_Dans_Capucin(*c.h1), 3);

    EXPECT_TRUE(c.cap.Est_Un_Point_De_Base(c.f));
    EXPECT_TRUE(c.cap.Est_Un_Point_De_Base(c.a));
    EXPECT_TRUE(c.cap.Est_Un_Point_De_Base(c.h3));
    EXPECT_FALSE(c.cap.Est_Un_Point_De_Base(twin));
    t_Capucin empty;
    EXPECT_FALSE(empty.Est_Un_Point_De_Base(nullptr)) << "an unset field names no vector";

    EXPECT_TRUE(c.cap.Est_Sur_Contour());
    // Est_Sur_Contour judges by the links of V_Capucin, so taking away its forward link is enough
    // to turn the answer to false. The link goes back as soon as the answer is read.
    t_Point_KIV* suivant = c.h3->Vecteur_Suivant;
    c.h3->Vecteur_Suivant = nullptr;
    EXPECT_FALSE(c.cap.Est_Sur_Contour());
    c.h3->Vecteur_Suivant = suivant;
}

// The centre is the middle of the two base vectors: A (10, 0) and F (20, 0) give (15, 0).
// Mettre_Capucin_Au_Centre moves H3 there from (18, 4) and leaves its ring links as they are.
TEST(Cap, BaseCentre)
{
    CapFixture c;
    t_Point2D centre;
    c.cap.Avoir_V_Centre(&centre);
    EXPECT_TRUE(near(centre, t_Point2D(15, 0)));
    c.cap.Mettre_Capucin_Au_Centre();
    EXPECT_TRUE(near(position(c.h3), t_Point2D(15, 0)));
    EXPECT_EQ(c.h3->Vecteur_Suivant, c.f) << "only the place moves";
}

// The direction is found by walking forward from V_Capucin until a base vector turns up. From H3
// the next vector is F: as V_Ferme it gives true, and after reverse(), where F is V_Autre, it
// gives false. Both rows use the same ring, so the answer depends on the roles alone.
TEST(Cap, Direction)
{
    struct Row
    {
        char const* name;
        bool reversed;
        bool expected;
    };
    for (Row const& row : {Row{"forward from V_Capucin meets V_Ferme first", false, true},
                           Row{"forward from V_Capucin meets V_Autre first", true, false}}) {
        SCOPED_TRACE(row.name);
        CapFixture c;
        if (row.reversed)
            c.reverse();
        EXPECT_EQ(c.cap.Get_Sens_Contour(), row.expected);
    }
    // With no vector to start from, the answer is a plain false. A ring that is broken, or that
    // holds neither base vector, is an error instead, as CapFaults shows.
    CapFixture c;
    c.cap.V_Capucin = nullptr;
    EXPECT_FALSE(c.cap.Get_Sens_Contour()) << "no cap vector";
}

TEST(Cap, OperationsOnOneVector)
{
    CapFixture c;
    EXPECT_EQ(c.cap.Avoir_Vecteur(t_Capucin::e_V_Ferme), c.f);
    EXPECT_EQ(c.cap.Avoir_Vecteur(t_Capucin::e_V_Autre), c.a);
    EXPECT_EQ(c.cap.Avoir_Vecteur(t_Capucin::e_V_Capucin), c.h3);

    // A quarter turn of V_Capucin about V_Ferme: (18, 4) - (20, 0) = (-2, 4) turns to (-4, -2).
    c.cap.Rotation(t_Capucin::e_V_Capucin, 1.0, 0.0, c.f);
    // The turned offset is added back to the centre: (20, 0) + (-4, -2) = (16, -2). This fixes the
    // argument order as sine 1.0, then cosine 0.0; the other way round, H3 would not have moved.
    EXPECT_TRUE(near(position(c.h3), t_Point2D(16, -2)));

    // The copy takes place and data, never the ring links.
    t_Point_KIV* source = c.pattern.loosePoint(7, 8);
    // The notch value that Set_Avec_Cran also writes. It serves here as a piece of data, other
    // than the place, that the copy has to carry over.
    source->Caracteristique = 2;
    c.cap.Copie_Vecteur(source, t_Capucin::e_V_Autre);
    EXPECT_TRUE(near(position(c.a), t_Point2D(7, 8)));
    EXPECT_EQ(c.a->Caracteristique, 2);
    EXPECT_EQ(c.a->Vecteur_Suivant, c.h1);
    EXPECT_EQ(c.a->Vecteur_Precedent, c.p0);
}

// Each row gives the Caracteristique before and after the call. The call changes 1 to 2 to add a
// notch and 2 to 1 to remove one; a vector that already carries another kind, such as 10, keeps it
// when a notch is asked for.
TEST(Cap, NotchOnAVector)
{
    struct Row
    {
        char const* name;
        t_Vect position;
        short before;
        bool cran;
        short after;
    };
    const Row rows[] = {
        {"plain gets a notch", t_Capucin::e_V_Ferme, 1, true, 2},
        {"a notch is taken off", t_Capucin::e_V_Autre, 2, false, 1},
        {"an oriented notch of another kind stays", t_Capucin::e_V_Capucin, 10, true, 10},
        {"plain stays plain", t_Capucin::e_V_Ferme, 1, false, 1},
        {"a value outside 0 to 2 changes nothing", static_cast<t_Vect>(3), 1, true, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CapFixture c;
        // Avoir_Vecteur refuses position 3 with an error, so the out-of-range row watches F
        // instead. Set_Avec_Cran differs from it here: it ignores such a value without raising
        // anything.
        t_Point_KIV* v = row.position == 3 ? c.f : c.cap.Avoir_Vecteur(row.position);
        v->Caracteristique = row.before;
        c.cap.Set_Avec_Cran(row.position, row.cran);
        EXPECT_EQ(v->Caracteristique, row.after);
    }
    t_Capucin empty;
    EXPECT_NO_THROW(empty.Set_Avec_Cran(t_Capucin::e_V_Capucin, true)) << "no cap vector: nothing";
}

// Passes wrong enum values and null pointers to each operation and compares the kind of failure.
// An unknown position gives the "Invalid position." message, a null argument gives "assert". Where
// a row passes both faults, the expected text shows that the null test comes first, so swapping
// the two checks in the cap would break these rows.
TEST(Cap, InvalidPositionsAndNullArguments)
{
    CapFixture c;
    t_Point_KIV* source = c.pattern.loosePoint(1, 1);
    t_Vect const bad = static_cast<t_Vect>(3);
    // The range is tested below as well as above: a check for values greater than 2 alone would
    // let -1 through.
    t_Vect const negative = static_cast<t_Vect>(-1);
    struct Row
    {
        char const* name;
        std::function<void()> call;
        std::string expected;
    };
    // The rows capture the one fixture by reference and run one after the other on it, so a
    // refused call must leave the cap usable for the next row. Links can be moved onto V_Ferme or
    // V_Autre but not onto V_Capucin, which is why that valid enum value is refused here too.
    const Row rows[] = {
        {"vector 3", [&] { c.cap.Avoir_Vecteur(bad); }, "Invalid position."},
        {"vector -1", [&] { c.cap.Avoir_Vecteur(negative); }, "Invalid position."},
        {"copy", [&] { c.cap.Copie_Vecteur(source, bad); }, "Invalid position."},
        {"copy of nothing, tested first", [&] { c.cap.Copie_Vecteur(nullptr, bad); }, "assert"},
        {"rotation", [&] { c.cap.Rotation(bad, 0, 1, source); }, "Invalid position."},
        {"rotation about nothing, tested first", [&] { c.cap.Rotation(bad, 0, 1, nullptr); }, "assert"},
        {"grading rotation", [&] { c.cap.Rotation_Gradation(bad, 0, 1); }, "Invalid position."},
        {"medium swap", [&] { c.cap.Intervertir_Evolution_Medium(bad, 1); }, "Invalid position."},
        {"recalculation", [&] { c.cap.Recalculer_Evolution(negative, 1); }, "Invalid position."},
        {"links onto the cap vector",
         [&] { c.cap.Rattacher_Liens_Sur_Capucin(t_Capucin::e_V_Capucin, c.pattern.group()); }, "Invalid position."},
        {"links onto vector 3", [&] { c.cap.Rattacher_Liens_Sur_Capucin(bad, c.pattern.group()); },
         "Invalid position."},
        {"links of no group, tested first", [&] { c.cap.Rattacher_Liens_Sur_Capucin(bad, nullptr); }, "assert"},
        {"centre into nothing", [&] { c.cap.Avoir_V_Centre(nullptr); }, "assert"},
        {"irregular without nest", [&] { c.cap.Transformer_Capucin_En_Irregulier(nullptr); }, "assert"},
        {"regular without nest", [&] { c.cap.Transformer_Capucin_En_Regulier(nullptr); }, "assert"},
        {"contour into nothing", [&] { c.cap.Get_Vecteurs_Contour(nullptr); }, "assert"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failure(row.call), row.expected);
    }
    // F is still where the fixture put it, so the refused calls did not move it before they
    // failed.
    EXPECT_TRUE(near(position(c.f), t_Point2D(20, 0)));
}

// Starts with everything selected and takes the selection off a single vector, so that each row
// shows whether that vector counts. The hard vectors from V_Autre to V_Ferme count, both ends
// included. A curve counts through its control vector, which is not on the ring; the flags of its
// points are not read.
TEST(CapSelection, ReadsTheWholeStretch)
{
    struct Row
    {
        char const* name;
        // A function rather than a pointer, because each row builds a new fixture and the vector
        // to unselect exists only once that fixture does.
        std::function<t_Point_KIV*(CapFixture&)> unselected; // null: everything selected
        bool expected;
    };
    const Row rows[] = {
        {"everything from V_Autre to V_Ferme selected", nullptr, true},
        {"V_Capucin unselected", [](CapFixture& c) { return c.h3; }, false},
        {"one hard vector unselected", [](CapFixture& c) { return c.h1; }, false},
        {"V_Autre unselected", [](CapFixture& c) { return c.a; }, false},
        {"V_Ferme unselected", [](CapFixture& c) { return c.f; }, false},
        {"the curve's control vector unselected", [](CapFixture& c) { return c.control(); }, false},
        {"a curve point unselected: its curve's control speaks", [](CapFixture& c) { return c.curvePoint(4); }, true},
        {"a vector past V_Ferme unselected", [](CapFixture& c) { return c.p1; }, true},
    };
    for (bool reversed : {false, true}) {
        for (Row const& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (reversed ? ", walked backward" : ", walked forward"));
            CapFixture c;
            // Swapping the base vectors makes the cap read the same stretch from the other end.
            // The expected answers stay the same, so the selection must not depend on the
            // direction.
            if (reversed)
                c.reverse();
            selectAll(c.everything(), true);
            if (row.unselected)
                row.unselected(c)->Selection = false;
            EXPECT_EQ(c.cap.Get_Selection(), row.expected);
        }
    }
}

TEST(CapSelection, ReadingEdges)
{
    {
        SCOPED_TRACE("an unselected V_Capucin answers before any walk");
        CapFixture c;
        selectAll(c.everything(), true);
        c.h3->Selection = false;
        // With this link gone a walk along the stretch would end in an error, as the cut rows of
        // CapFaults show for Set_Selection. Getting a plain false therefore proves that V_Capucin
        // is tested before the walk begins.
        c.h1->Vecteur_Suivant = nullptr;
        EXPECT_FALSE(c.cap.Get_Selection());
        c.h1->Vecteur_Suivant = c.h2;
    }
    {
        SCOPED_TRACE("a curve point no curve holds takes V_Capucin's selection");
        CapFixture c;
        selectAll(c.everything(), true);
        // Type 3 marks a curve point, yet the outline's curve does not list H1, so there is no
        // control vector to ask. H1's own flag is false and the answer is still true: V_Capucin's
        // flag, which is true, is used in its place.
        c.h1->Type_Vecteur = 3;
        c.h1->Selection = false;
        EXPECT_TRUE(c.cap.Get_Selection());
    }
    {
        SCOPED_TRACE("V_Autre right after V_Ferme: V_Capucin alone");
        CapFixture c;
        selectAll(c.everything(), false);
        c.h3->Selection = true;
        // The ring now runs H3, F, P1, so V_Ferme lies between V_Capucin and V_Autre and there is
        // no stretch joining the two base vectors through the cap. Both base vectors are
        // unselected here, and the answer still comes from H3 alone.
        c.cap.V_Autre = c.p1;
        EXPECT_TRUE(c.cap.Get_Selection());
    }
}

// Set_Selection writes to the hard vectors strictly between the base vectors and to the control
// vector of the curve. Get_Selection also reads V_Autre and V_Ferme, so the two are not mirror
// images: after Set_Selection(true) on a wholly unselected cap like this one, Get_Selection would
// still answer false until both base vectors are selected as well.
TEST(CapSelection, SelectingLeavesTheBaseVectors)
{
    for (bool flag : {true, false}) {
        SCOPED_TRACE(flag ? "select" : "deselect");
        CapFixture c;
        // Starting from the opposite flag makes every write visible: a vector still at !flag was
        // not touched.
        selectAll(c.everything(), !flag);
        c.cap.Set_Selection(flag);
        EXPECT_EQ(c.a->Selection, !flag);
        EXPECT_EQ(c.f->Selection, !flag);
        EXPECT_EQ(c.p0->Selection, !flag);
        EXPECT_EQ(c.p1->Selection, !flag);
        for (t_Point_KIV* v : {c.h1, c.h2, c.h3, c.control()})
            EXPECT_EQ(v->Selection, flag);
        // Slots 1 to 8 are the points strictly inside the curve. Slots 0 and 9 are its ends, here
        // H2 and H3, which are hard vectors and do take the flag.
        for (int k = 1; k <= 8; ++k)
            EXPECT_EQ(c.curvePoint(k)->Selection, !flag) << "curve point " << k;
    }
}

// Unlike the copy lists, the contour includes both base vectors and each curve point, and leaves
// out the control vector. It runs from V_Autre to V_Ferme.
TEST(CapContour, ListsTheStretchInTheCapsDirection)
{
    CapFixture c;
    t_NIntListe<t_Point_KIV*> vecteurs;
    t_NIntListe<Courbe_Objet*> courbes;
    // Put in the list beforehand, to show that Avoir_Contour adds at the end and does not clear
    // what the caller already had.
    t_Point_KIV* avant = c.pattern.loosePoint(0, 0);
    vecteurs.Ajouter_Fin(avant);
    c.cap.Avoir_Contour(&vecteurs, &courbes);
    std::vector<t_Point_KIV*> expected = {avant, c.a, c.h1, c.h2};
    for (int k = 1; k <= 8; ++k)
        expected.push_back(c.curvePoint(k));
    expected.insert(expected.end(), {c.h3, c.f});
    EXPECT_EQ(contents(vecteurs), expected) << "appended after what the list held";
    ASSERT_EQ(courbes.Get_Nb_Elements(), 1) << "the curve once, for all its points";
    EXPECT_EQ(courbes.Get_Premier(), c.courbe);

    c.reverse();
    t_NIntListe<t_Point_KIV*> arriere;
    c.cap.Get_Vecteurs_Contour(&arriere);
    std::vector<t_Point_KIV*> const backward = contents(arriere);
    // The thirteen are F, H3, eight curve points, H2, H1 and A. Walking backward puts H3 at index
    // 1, the curve points at 2 to 9, H2 at 10, H1 at 11 and A at 12, which is where the checks
    // below look.
    ASSERT_EQ(backward.size(), 13u);
    EXPECT_EQ(backward.front(), c.f);
    EXPECT_EQ(backward[1], c.h3);
    EXPECT_EQ(backward[10], c.h2);
    EXPECT_EQ(backward.back(), c.a);

    // A stretch of V_Capucin alone.
    c.cap.V_Autre = c.p1;
    // P1, P2 and P0 follow each other on the ring, so nothing lies between the cap vector and
    // either base vector. Going forward from P2 meets V_Ferme first, which makes the order P1, P2,
    // P0.
    c.cap.V_Capucin = c.p2;
    c.cap.V_Ferme = c.p0;
    t_NIntListe<t_Point_KIV*> court;
    c.cap.Get_Vecteurs_Contour(&court);
    EXPECT_EQ(contents(court), (std::vector<t_Point_KIV*>{c.p1, c.p2, c.p0}));

    // Without outline both lists stay as they were; null lists are refused.
    c.cap.Gabarit = nullptr;
    t_NIntListe<t_Point_KIV*> rien;
    c.cap.Avoir_Contour(&rien, &courbes);
    EXPECT_EQ(rien.Get_Nb_Elements(), 0);
    // The one curve is left from the first call; the call without outline neither added to the
    // list nor emptied it.
    EXPECT_EQ(courbes.Get_Nb_Elements(), 1);
    // The cap still has no outline at this point, so the null lists are refused before the missing
    // outline gets the chance to end the call quietly.
    EXPECT_EQ(failure([&] { c.cap.Avoir_Contour(nullptr, &courbes); }), "assert");
    EXPECT_EQ(failure([&] { c.cap.Avoir_Contour(&rien, nullptr); }), "assert");
}

// Copier_Capucin and Liste_Vecteurs_Durs_Et_Controle_Du_Capucin must walk the stretch alike,
// because their lists are later paired element by element. Each gives the hard vectors between the
// two ends and, for the whole run of a curve's points, its control vector once: four elements
// where the ring has eleven vectors. The two ends are left out.
TEST(CapCopies, OneElementPerHardVectorAndPerCurve)
{
    struct Row
    {
        char const* name;
        bool reversed;
    };
    for (Row const& row : {Row{"forward", false}, Row{"backward", true}}) {
        SCOPED_TRACE(row.name);
        CapFixture c;
        if (row.reversed)
            c.reverse();
        // A value other than plain, so that the check on Caracteristique below also proves that
        // data of the control vector is copied.
        c.control()->Caracteristique = 2;
        bool const sens = c.cap.Get_Sens_Contour();
        std::vector<t_Point_KIV*> expected = {c.h1, c.h2, c.control(), c.h3};
        if (row.reversed)
            expected = {c.h3, c.control(), c.h2, c.h1};

        // A null handle asks the call to create the list. The caller then owns it, which is why it
        // is handed to the fixture straight away.
        t_Liste_VoidPtr* copies = nullptr;
        c.cap.Copier_Capucin(c.gabarit, c.cap.V_Autre, c.cap.V_Ferme, sens, &copies);
        c.adopt(copies, true);
        t_Liste_VoidPtr* presents = nullptr;
        c.cap.Liste_Vecteurs_Durs_Et_Controle_Du_Capucin(c.gabarit, c.cap.V_Autre, c.cap.V_Ferme, sens, &presents);
        // Adopted without its elements: these are the outline's own vectors, and destroying them
        // with the list would take them out from under the ring. The copies above are adopted with
        // their elements, as nothing else owns them.
        c.adopt(presents, false);

        EXPECT_EQ(elementsOf(presents), expected) << "the outline's own vectors";
        std::vector<t_Point_KIV*> const made = elementsOf(copies);
        ASSERT_EQ(made.size(), expected.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NE(made[i], expected[i]) << "a new vector";
            EXPECT_TRUE(near(position(made[i]), position(expected[i])));
            EXPECT_EQ(made[i]->Type_Vecteur, expected[i]->Type_Vecteur) << "copies match present vectors by type";
            EXPECT_EQ(made[i]->Caracteristique, expected[i]->Caracteristique);
            // A copy stands alone and is not linked into the ring, so it can be changed or
            // destroyed without touching the contour.
            EXPECT_EQ(made[i]->Vecteur_Suivant, nullptr);
        }
        EXPECT_TRUE(c.cap.Ajuster_Les_Vecteurs_Copie(copies, presents)) << "both lists of one shape agree";
    }
}

TEST(CapCopies, AppendToTheOwnersList)
{
    CapFixture c;
    t_Liste_VoidPtr* copies = c.list(true);
    // Made as a free vector and not through loosePoint, whose points belong to the pattern
    // fixture. This list destroys its elements at the end, so a point of the pattern would have
    // two owners.
    t_Point_KIV* avant = Nouveau_Vecteur_Objet();
    copies->Ajouter_Fin(avant);
    c.cap.Copier_Capucin(c.gabarit, c.a, c.f, true, &copies);
    std::vector<t_Point_KIV*> const made = elementsOf(copies);
    // The element already there plus four copies: H1, H2, the control vector and H3. The handle
    // was not null, so the existing list was extended and not replaced.
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(made.front(), avant);

    t_Liste_VoidPtr* presents = c.list(false);
    c.cap.Liste_Vecteurs_Durs_Et_Controle_Du_Capucin(c.gabarit, c.a, c.f, true, &presents);
    c.cap.Liste_Vecteurs_Durs_Et_Controle_Du_Capucin(c.gabarit, c.a, c.f, true, &presents);
    // Two calls on the same list give 4 + 4 entries. Nothing removes duplicates, so a caller who
    // wants one entry per vector has to start from an empty or null list.
    EXPECT_EQ(presents->Get_Nb_Elements(), 8);

    struct Row
    {
        char const* name;
        std::function<void()> call;
    };
    // Stays null through each refused call, which shows that the arguments are tested before a
    // list is created. Otherwise the caller would be left holding a list after an error.
    t_Liste_VoidPtr* unset = nullptr;
    const Row rows[] = {
        {"no outline", [&] { c.cap.Copier_Capucin(nullptr, c.a, c.f, true, &unset); }},
        {"no start", [&] { c.cap.Copier_Capucin(c.gabarit, nullptr, c.f, true, &unset); }},
        {"no end", [&] { c.cap.Liste_Vecteurs_Durs_Et_Controle_Du_Capucin(c.gabarit, c.a, nullptr, true, &unset); }},
        {"no list handle", [&] { c.cap.Copier_Capucin(c.gabarit, c.a, c.f, true, nullptr); }},
        {"no list handle for the present vectors",
         [&] { c.cap.Liste_Vecteurs_Durs_Et_Controle_Du_Capucin(c.gabarit, c.a, c.f, true, nullptr); }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failure(row.call), "assert");
        EXPECT_EQ(unset, nullptr);
    }
}

// The two calls carry data in opposite directions: Ajuster_Les_Vecteurs_Copie from the present
// vectors to the copies, Copier_Gradation_Aux_Vecteurs_Capucin from the copies back to the present
// vectors. The lists start at different heights, 0 and 7, so y tells which way a value went. Both
// answer false when the lists do not match.
TEST(CapCopies, MatchingCopiesWithPresentVectors)
{
    {
        SCOPED_TRACE("5 against 6");
        CapFixture c;
        t_Liste_VoidPtr* copies = c.pointsOfTypes({1, 1, 1, 1, 1});
        t_Liste_VoidPtr* presents = c.pointsOfTypes({1, 1, 1, 1, 1, 1}, 7);
        // The counts are compared before the first pair is handled: five pairs would match by
        // type, and still no y changes on either side.
        EXPECT_FALSE(c.cap.Ajuster_Les_Vecteurs_Copie(copies, presents));
        EXPECT_FALSE(c.cap.Copier_Gradation_Aux_Vecteurs_Capucin(copies, presents));
        for (t_Point_KIV* v : elementsOf(copies))
            EXPECT_EQ(v->y, 0.0);
        for (t_Point_KIV* v : elementsOf(presents))
            EXPECT_EQ(v->y, 7.0);
    }
    {
        SCOPED_TRACE("a type mismatch at 3");
        CapFixture c;
        // The first two types agree and the third does not, 1 against 3. The walk stops there, so
        // the fourth pair is not handled even though its types agree again.
        t_Liste_VoidPtr* copies = c.pointsOfTypes({1, 2, 1, 0});
        t_Liste_VoidPtr* presents = c.pointsOfTypes({1, 2, 3, 0}, 7);
        EXPECT_FALSE(c.cap.Ajuster_Les_Vecteurs_Copie(copies, presents));
        std::vector<double> ys;
        for (t_Point_KIV* v : elementsOf(copies))
            ys.push_back(v->y);
        EXPECT_EQ(ys, (std::vector<double>{7, 7, 0, 0})) << "1 and 2 updated, 3 and 4 not";

        // A third height, different from both starting ones, so that values arriving from the
        // copies cannot be mistaken for what the present vectors held.
        for (t_Point_KIV* v : elementsOf(copies))
            v->y = 5;
        EXPECT_FALSE(c.cap.Copier_Gradation_Aux_Vecteurs_Capucin(copies, presents));
        ys.clear();
        for (t_Point_KIV* v : elementsOf(presents))
            ys.push_back(v->y);
        // The first two pairs were already written when the mismatch was found, and they are not
        // put back. An answer of false can therefore leave a partly updated list behind.
        EXPECT_EQ(ys, (std::vector<double>{5, 5, 7, 7}));
    }
    {
        SCOPED_TRACE("every index matches; two empty lists match");
        CapFixture c;
        t_Liste_VoidPtr* copies = c.pointsOfTypes({1, 3});
        t_Liste_VoidPtr* presents = c.pointsOfTypes({1, 3}, 7);
        EXPECT_TRUE(c.cap.Ajuster_Les_Vecteurs_Copie(copies, presents));
        EXPECT_EQ(elementsOf(copies)[1]->y, 7.0);
        EXPECT_TRUE(c.cap.Ajuster_Les_Vecteurs_Copie(c.list(false), c.list(false)));
        EXPECT_EQ(failure([&] { c.cap.Ajuster_Les_Vecteurs_Copie(copies, nullptr); }), "assert");
        EXPECT_EQ(failure([&] { c.cap.Copier_Gradation_Aux_Vecteurs_Capucin(nullptr, presents); }), "assert");
        EXPECT_EQ(failure([&] { c.cap.Mettre_Copie_Capucin_En_Irregulier(copies, nullptr); }), "assert");
        EXPECT_EQ(failure([&] { c.cap.Detruire_Copie_Capucin(nullptr); }), "assert");
    }
}

// The protocol an owner follows to grade its cap, with the cap's calculation for a
// size played by the test: in size i the stretch lies i higher than in the base
// size and V_Ferme i further right.
TEST(CapCopies, PerSizeProtocolOnAThreeSizeNest)
{
    CapFixture c;
    t_Gradation const nest = nestOfBreaks({2, 3, 4}, 2);
    ASSERT_TRUE(nest.Nid_De_Gradation_Defini());
    std::vector<t_Point_KIV*> const stretch = {c.h1, c.h2, c.control(), c.h3};
    std::vector<t_Point2D> base;
    // The base places have to be noted before the loop, which moves the real vectors for each
    // size. They are the reference both for the simulated calculation and for the final checks.
    for (t_Point_KIV* v : stretch)
        base.push_back(position(v));
    t_Point2D const ferme = position(c.f);
    bool const sens = c.cap.Get_Sens_Contour();

    // The base vectors are graded in place, while the stretch is graded through its copies. Both
    // get irregular grading before the loop, so that each size has its own entry to be swapped in
    // and recalculated.
    c.cap.Transformer_Capucin_En_Irregulier(&nest);
    t_Liste_VoidPtr* copies = nullptr;
    c.cap.Copier_Capucin(c.gabarit, c.cap.V_Autre, c.cap.V_Ferme, sens, &copies);
    c.adopt(copies, true);
    c.cap.Mettre_Copie_Capucin_En_Irregulier(copies, &nest);

    for (short i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // Each size starts by swapping its entry with the medium one, on the base vectors and on
        // the copies alike. They have to be swapped together, since the recalculations at the end
        // of the pass use the same size i for all of them.
        c.cap.Intervertir_Evolution_Medium(t_Capucin::e_V_Ferme, i);
        c.cap.Intervertir_Evolution_Medium(t_Capucin::e_V_Autre, i);
        c.cap.Intervertir_Copie_Capucin(copies, i);

        for (std::size_t k = 0; k < stretch.size(); ++k)
            *stretch[k] = base[k] + t_Point2D(0, i);
        *c.f = ferme + t_Point2D(i, 0);

        t_Liste_VoidPtr* presents = nullptr;
        c.cap.Liste_Vecteurs_Durs_Et_Controle_Du_Capucin(c.gabarit, c.cap.V_Autre, c.cap.V_Ferme, sens, &presents);
        // Takes the new places from the outline into the copies. This must come before the
        // recalculation, which works on the copies: without it they would not know the shape just
        // computed for this size.
        EXPECT_TRUE(c.cap.Ajuster_Les_Vecteurs_Copie(copies, presents));
        // Just the list is deleted; its elements are still part of the outline. A new one is made
        // in each pass because a handle that is not null would be appended to, and eight entries
        // would not match four copies.
        delete presents;

        // Runs once the vectors stand where size i wants them. V_Autre does not move in this test
        // but goes through the same steps, because an owner grades both base vectors.
        c.cap.Recalculer_Evolution(t_Capucin::e_V_Ferme, i);
        c.cap.Recalculer_Evolution(t_Capucin::e_V_Autre, i);
        c.cap.Recalculer_Evolution_Sur_Copie_Capucin(copies, i);
    }
    c.cap.Transforme_Gradation_Capucin_En_Regulier(copies, &nest);
    t_Liste_VoidPtr* presents = nullptr;
    c.cap.Liste_Vecteurs_Durs_Et_Controle_Du_Capucin(c.gabarit, c.cap.V_Autre, c.cap.V_Ferme, sens, &presents);
    c.adopt(presents, false);
    // The loop left the real vectors on the shape of size 3. This call gives them the copies'
    // grading and places, which is how the outline gets back to its base shape. It has to run
    // before the copies are destroyed.
    EXPECT_TRUE(c.cap.Copier_Gradation_Aux_Vecteurs_Capucin(copies, presents));
    c.cap.Detruire_Copie_Capucin(copies);
    // The copies are gone but the list object remains. The fixture calls Detruire_Copie_Capucin on
    // it once more before deleting it, so the call has to accept an empty list.
    EXPECT_EQ(copies->Get_Nb_Elements(), 0);

    for (std::size_t k = 0; k < stretch.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(near(position(stretch[k]), base[k])) << "back on the base shape";
        EXPECT_EQ(stretch[k]->Gradation_Irreguliere, nullptr) << "a steady step is regular grading";
        for (short i = 1; i <= 3; ++i) {
            double x = 0;
            double y = 0;
            V_Avoir_Pos_X_Y_Selon_Grandeur(stretch[k], &nest, i, &x, &y);
            // For the control vector, which is at (16, 8) in the base shape, size 3 must give (16,
            // 11). The place comes from the grading alone, as the vector itself is back on its
            // base place.
            EXPECT_TRUE(near(t_Point2D(x, y), base[k] + t_Point2D(0, i))) << "size " << i;
        }
    }
    EXPECT_TRUE(near(position(c.f), ferme));
    for (short i = 1; i <= 3; ++i) {
        double x = 0;
        double y = 0;
        V_Avoir_Pos_X_Y_Selon_Grandeur(c.f, &nest, i, &x, &y);
        EXPECT_TRUE(near(t_Point2D(x, y), ferme + t_Point2D(i, 0))) << "V_Ferme, size " << i;
    }
    // The base vectors have no copies, so turning the copies' grading regular did not cover them;
    // they need this call of their own.
    c.cap.Transformer_Capucin_En_Regulier(&nest);
    EXPECT_EQ(c.f->Gradation_Irreguliere, nullptr) << "a converted base vector goes back to regular";
}

TEST(CapCopies, IrregularOnlyWhereThereIsNone)
{
    CapFixture c;
    t_Gradation const nest = nestOfBreaks({2, 3, 4}, 2);
    makeIrregular(*c.f, {t_Point2D(1, 1), t_Point2D(2, 2), t_Point2D(3, 3)}, 2);
    // The address is kept as well as the values: the conversion must leave existing irregular data
    // in place, not replace it with an equal set.
    Irregul_Gradation_Data* const kept = c.f->Gradation_Irreguliere;
    // An unset base vector is passed over, and the other two are still handled. H3 is no longer
    // reached through the cap, which is why it keeps its regular grading.
    c.cap.V_Capucin = nullptr;
    c.cap.Transformer_Capucin_En_Irregulier(&nest);
    EXPECT_EQ(c.f->Gradation_Irreguliere, kept);
    // Index 2 counted from zero is the third size, whose value was given as (3, 3).
    EXPECT_TRUE(near(kept->Get_Gradation(t_0_Based(short(2))), t_Point2D(3, 3)));
    EXPECT_NE(c.a->Gradation_Irreguliere, nullptr);
    EXPECT_EQ(c.h3->Gradation_Irreguliere, nullptr) << "no longer the cap vector";
}

TEST(CapOfAGroup, NoOutlineAnswersNo)
{
    PatternFixture pattern;
    t_Point_KIV* v = pattern.loosePoint(0, 0);
    t_Point_KIV* w = pattern.loosePoint(4, 0);
    Courbe_Objet courbe(v, t_Point2D(2, 2), w);
    t_Capucin autre;
    // Points at a real cap and not at null, so that any write to the output, even of null, would
    // show when the search finds nothing.
    t_Capucin* sortie = &autre;
    EXPECT_FALSE(Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(*pattern.group(), *v, &sortie));
    EXPECT_FALSE(Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(*pattern.group(), courbe, &sortie));
    EXPECT_EQ(sortie, &autre) << "left as it was";
    // The output pointer is tested first, even though a group without outline has nothing to
    // search.
    EXPECT_EQ(failure([&] { Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(*pattern.group(), *v, nullptr); }), "assert");
    EXPECT_EQ(failure([&] { Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(*pattern.group(), courbe, nullptr); }),
              "assert");
    // Slots 0 and 9 are the curve's two ends, v and w, which belong to the pattern fixture. The
    // local curve is detached from them before it goes out of scope.
    courbe.Vecteurs[0] = nullptr;
    courbe.Vecteurs[9] = nullptr;
}

// Each walk stops at a missing link, after one turn or after the largest contour;
// a target it never met is an error that changes nothing.
TEST(CapFaults, BrokenRingsAndMissingVectors)
{
    struct Row
    {
        char const* name;
        std::function<void(CapFixture&)> damage;
        std::function<void(CapFixture&, t_Liste_VoidPtr**)> call;
        std::string expected;
    };
    // The ends and the direction are given outright, so these rows test the copying walk itself;
    // no walk to find the direction comes before it.
    auto copy = [](CapFixture& c, t_Liste_VoidPtr** l) { c.cap.Copier_Capucin(c.gabarit, c.a, c.f, true, l); };
    auto list = [](CapFixture& c, t_Liste_VoidPtr** l) {
        c.cap.Liste_Vecteurs_Durs_Et_Controle_Du_Capucin(c.gabarit, c.a, c.f, true, l);
    };
    auto select = [](CapFixture& c, t_Liste_VoidPtr**) { c.cap.Set_Selection(true); };
    auto cut = [](CapFixture& c) { c.h1->Vecteur_Suivant = nullptr; };
    // H2, the curve and H3 turn among themselves for ever, never back to H1.
    auto loop = [](CapFixture& c) { c.h3->Vecteur_Suivant = c.h2; };
    // The walk reaches H1 with the type of a curve point and finds no curve holding it, so there
    // is no control vector to copy or list. Reading the selection accepts this case and falls back
    // on V_Capucin; the two list calls refuse it.
    auto orphan = [](CapFixture& c) { c.h1->Type_Vecteur = 3; };
    auto nothing = [](CapFixture&) {};
    const Row rows[] = {
        {"copies over a missing link", cut, copy, "Unexpected error."},
        {"copies round a loop", loop, copy, "Unexpected error."},
        {"copies of a curve point no curve holds", orphan, copy, "Unexpected error."},
        {"present vectors over a missing link", cut, list, "Unexpected error."},
        {"present vectors of a curve point no curve holds", orphan, list, "Unexpected error."},
        {"copies to a vector off the ring", nothing,
         [](CapFixture& c, t_Liste_VoidPtr** l) {
             // The ring is whole here, but its vectors never include the end. The walk has to give
             // up after one turn.
             c.cap.Copier_Capucin(c.gabarit, c.a, c.pattern.loosePoint(5, 5), true, l);
         },
         "Unexpected error."},
        {"copies from a vector off the ring", nothing,
         [](CapFixture& c, t_Liste_VoidPtr** l) {
             // A start that is off the ring breaks a precondition and gives "assert", unlike an
             // end that is off the ring, which is discovered while walking and gives "Unexpected
             // error."
             c.cap.Copier_Capucin(c.gabarit, c.pattern.loosePoint(5, 5), c.f, true, l);
         },
         "assert"},
        {"selection over a missing link", cut, select, "Unexpected error."},
        {"selection round a loop", loop, select, "Unexpected error."},
        {"direction over a missing link", [](CapFixture& c) { c.h3->Vecteur_Suivant = nullptr; },
         [](CapFixture& c, t_Liste_VoidPtr**) { c.cap.Get_Sens_Contour(); }, "Unexpected error."},
        {"direction with neither base vector on the ring",
         [](CapFixture& c) {
             // The ring is intact and V_Capucin is on it, so the walk can go all the way round. It
             // fails because neither base vector turns up.
             c.cap.V_Autre = nullptr;
             c.cap.V_Ferme = nullptr;
         },
         [](CapFixture& c, t_Liste_VoidPtr**) { c.cap.Get_Sens_Contour(); }, "Unexpected error."},
        {"contour over a missing link", cut,
         [](CapFixture& c, t_Liste_VoidPtr**) {
             t_NIntListe<t_Point_KIV*> l;
             c.cap.Get_Vecteurs_Contour(&l);
         },
         "Unexpected error."},
        {"on the contour without cap vector", [](CapFixture& c) { c.cap.V_Capucin = nullptr; },
         [](CapFixture& c, t_Liste_VoidPtr**) { c.cap.Est_Sur_Contour(); }, "assert"},
        {"to the centre without cap vector", [](CapFixture& c) { c.cap.V_Capucin = nullptr; },
         [](CapFixture& c, t_Liste_VoidPtr**) { c.cap.Mettre_Capucin_Au_Centre(); }, "assert"},
        {"centre without V_Ferme", [](CapFixture& c) { c.cap.V_Ferme = nullptr; },
         [](CapFixture& c, t_Liste_VoidPtr**) {
             t_Point2D centre;
             c.cap.Avoir_V_Centre(&centre);
         },
         "assert"},
        {"centre without V_Autre", [](CapFixture& c) { c.cap.V_Autre = nullptr; },
         [](CapFixture& c, t_Liste_VoidPtr**) { c.cap.Mettre_Capucin_Au_Centre(); }, "assert"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CapFixture c;
        // Collected before the damage, because gathering the ring follows the very links that some
        // rows cut or bend into a loop.
        std::vector<t_Point_KIV*> const all = c.everything();
        row.damage(c);
        t_Point2D const capucin = position(c.h3);
        std::vector<bool> const before = selections(all);
        t_Liste_VoidPtr* unset = nullptr;
        t_Liste_VoidPtr* held = c.pointsOfTypes({1, 1});
        // Each call runs twice, once with a null handle and once with a list that already holds
        // two elements. A walk that fails half way must neither create a list in the first case
        // nor leave a partial stretch in the second.
        EXPECT_EQ(failure([&] { row.call(c, &unset); }), row.expected);
        EXPECT_EQ(failure([&] { row.call(c, &held); }), row.expected);
        EXPECT_EQ(unset, nullptr) << "no list made";
        EXPECT_EQ(held->Get_Nb_Elements(), 2) << "nothing appended";
        // Set_Selection has to know that the whole walk succeeds before it writes a flag. With the
        // link after H1 cut, selecting along the way would already have changed H1 when the error
        // came.
        EXPECT_EQ(selections(all), before) << "no selection changed";
        EXPECT_TRUE(near(position(c.h3), capucin));
    }
}

// The seams that meet at a base vector's corner take it as internal vector. The
// seam corners are another unit's; until it is built the case waits.
TEST(CapSeams, InternalVectorsFollowTheBaseVectors)
{
    // Two seams meet at F: the incoming one covers A to F, the outgoing one F to P2. The internal
    // segment of the first ends near F at (19, 2), that of the second starts near F at (21, 1).
    // After the adjustment both of these vectors must lie on F, at (20, 0).
    CapFixture c;
    t_Point_KIV* interne_entrant = c.pattern.loosePoint(19, 2);
    t_Point_KIV* interne_sortant = c.pattern.loosePoint(21, 1);
    // The seams and the corner are locals declared after the fixture, so they are destroyed before
    // it. The outline's pointers to them must therefore be cleared before the test returns.
    t_Couture_Std entrante;
    t_Couture_Std sortante;
    entrante.Segment_Interne = Nouveau_Lien();
    // The vector at the corner is the second end of the incoming segment but the first end of the
    // outgoing one. The far ends are loose points that just complete the links.
    L_Set_V1_V2(entrante.Segment_Interne, c.pattern.loosePoint(11, 1), interne_entrant);
    entrante.Vecteur_Frontiere_1 = c.a;
    entrante.Vecteur_Frontiere_2 = c.f;
    sortante.Segment_Interne = Nouveau_Lien();
    L_Set_V1_V2(sortante.Segment_Interne, interne_sortant, c.pattern.loosePoint(1, -9));
    sortante.Vecteur_Frontiere_1 = c.f;
    sortante.Vecteur_Frontiere_2 = c.p2;
    entrante.Couture_Suivante = &sortante;
    t_Coin_Couture coin;
    coin.Couture_Entrante = &entrante;
    coin.Couture_Sortante = &sortante;
    c.gabarit->Premiere_Couture = &entrante;
    c.gabarit->Premier_Coin = &coin;

    // The outcome is stored and not checked at once: a failing ASSERT returns from the test and
    // would skip the unhooking below.
    std::string const outcome = failure([&] { c.cap.Ajuster_Segments_Internes_Coutures(); });
    c.gabarit->Premier_Coin = nullptr;
    c.gabarit->Premiere_Couture = nullptr;
    // Locals go in reverse order of declaration, so the outgoing seam is destroyed before the
    // incoming one that points to it.
    entrante.Couture_Suivante = nullptr;
    for (t_Couture* couture : {&entrante, &sortante})
        L_Set_V1_V2(couture->Segment_Interne, nullptr, nullptr);
    ASSERT_EQ(outcome, "none");
    EXPECT_TRUE(near(position(interne_entrant), t_Point2D(20, 0)));
    EXPECT_TRUE(near(position(interne_sortant), t_Point2D(20, 0)));
}
