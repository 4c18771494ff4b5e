// Folding a placed piece onto a folded edge of the fabric, the check that allows a
// fold or an unfold, unfolding up to the notch conversion, and pulling folded groups
// to the front of a list.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/ModalNotes.h"
#include "tests/support/Throws.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

// Pieces are folded and unfolded on a fixture marker, and the tests read the result from the
// polygon's stack of contour levels. Level 0 is the outline, Index_Transfo is the top level in
// use, and Sorte_liste_vect_poly gives the kind of each level: 3 for a fold, 1 for a blocking, 2
// for a cut-down couple. A fabric must be made foldable before a piece is folded on it. Refusals
// come back as recorded warnings, error codes or assertions, depending on the case, so the tests
// check the polygon's state as well as the code.
class Folding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setModalHook(LaybookTest::noteAndAnswerOk(&warnings));
        style = m.addStyle("S", {{1, "M", {1}}});
        piece = m.addPiece(1, style, 10, 4);
    }
    // The hook is global to the process and writes into this fixture's warnings, so it has to go
    // before the fixture does.
    void TearDown() override { setModalHook(ModalHook()); }

    // The 10 x 4 rectangle placed at (20, 30).
    CDbGrPolysObject* placeRectangle(Placement at = {})
    {
        at.x = 20;
        at.y = 30;
        return m.place(1, 1, piece, 1, at);
    }

    // A zero in err doesn't prove that the piece was folded: a shape that cannot fold also gives
    // 0, with a warning. Callers must look at Sur_Pli or Plie too.
    void fold(CDbGrPolysObject* group, bool farEdge, short* err)
    {
        DbGroupeUtility::Plier_poly(&m.drawing(), m.fabric(1), 1, group, group->Premier_Poly, farEdge, err);
    }

    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    QStringList warnings;
};

// The values go left, top, right, bottom, and y grows upwards, so top is the larger of the two
// heights.
void expectRect(Rect_Reel const& r, double left, double top, double right, double bottom, double tol = 1e-7)
{
    EXPECT_NEAR(r.Gauche, left, tol);
    EXPECT_NEAR(r.Haut, top, tol);
    EXPECT_NEAR(r.Droite, right, tol);
    EXPECT_NEAR(r.Bas, bottom, tol);
}

// The extent of a level's points.
Rect_Reel extent(CDbVecteursObjectTable const* list)
{
    // The bounds start inverted so that the first point replaces all four. A list without points
    // would return them inverted, so callers pass lists that have points.
    double left = 1e9, right = -1e9, top = -1e9, bottom = 1e9;
    for (short i = 0; i < list->Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& p = (*list)[i];
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
    }
    return Rect_Reel(left, top, right, bottom);
}

} // namespace

TEST_F(Folding, TheHalfLiesOnTheChosenEdge)
{
    struct Row
    {
        // Mode 1 folds along the first edge, 2 along the far edge and 3 along both.
        signed char mode;
        bool farEdge;
        double bottom;
    };
    // The far-edge flag matters only when the fabric folds along both edges.
    std::vector<Row> const rows = {
        {1, false, -0.00006}, {1, true, -0.00006}, {3, false, -0.00006},
        {2, false, 98.00006}, {2, true, 98.00006}, {3, true, 98.00006},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << int(row.mode) << " far edge " << row.farEdge);
        foldedFabric(m, 1, row.mode);
        CDbGrPolysObject* group = placeRectangle();
        CDbPolygone* p = group->Premier_Poly;
        // Stale values are planted so that the test can tell that the fold renews the text
        // identifier and drops the user's own cutting start.
        p->ID_Txt = QStringLiteral("stale");
        p->Cut_Info.Depart_Utilisateur = true;
        short err = -1;
        fold(group, row.farEdge, &err);
        ASSERT_EQ(err, 0);
        EXPECT_TRUE(warnings.isEmpty());
        EXPECT_TRUE(p->Sur_Pli);
        EXPECT_TRUE(group->Plie);
        ASSERT_EQ(p->Index_Transfo, 1);
        EXPECT_EQ(p->Sorte_liste_vect_poly[1], 3);
        // The folded level is 2 high, half of the piece's 4. On the first edge it runs from
        // -0.00006 to 1.99994, on the far edge from 98.00006 to 100.00006. In both cases it is the
        // upper half of the moved outline.
        Rect_Reel const folded = extent(p->Liste_Vect_Contour[1]);
        expectRect(folded, 20, row.bottom + 2, 30, row.bottom);
        // The outline moved with the group, so an unfold leaves the piece sticking out.
        expectRect(extent(p->Liste_Vect_Contour[0]), 20, row.bottom + 2, 30, row.bottom - 2);
        EXPECT_FALSE(p->Cut_Info.Depart_Utilisateur);
        EXPECT_NE(p->ID_Txt, QStringLiteral("stale"));
    }
}

TEST_F(Folding, APairedPieceComesOutSingleAndAClearFirstFoldFlagEmptiesItsLists)
{
    // The last argument is the first-fold flag of the test's name; it is clear here, and that is
    // what empties the internal and link lists.
    foldedFabric(m, 1, 1, 100.0, false);
    Placement at;
    at.paired = true;
    CDbGrPolysObject* group = placeRectangle(at);
    CDbPolygone* p = group->Premier_Poly;
    // One internal point is put in so that the count of 0 after the fold shows a list that was
    // emptied, not one that had nothing in it.
    auto* internal = Nouvelle_Liste_De_N_Vecteurs(1);
    (*internal)[0].x = 22;
    (*internal)[0].y = 33;
    // The polygon's own list is destroyed before the pointer is overwritten, otherwise it would
    // leak.
    Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Internes);
    p->Liste_Vect_Internes = internal;
    short err = -1;
    fold(group, false, &err);
    ASSERT_EQ(err, 0);
    EXPECT_TRUE(p->Sur_Pli);
    EXPECT_FALSE(p->Paire);
    // Emptied means a list with no entries, not a null pointer, so code that reads the count still
    // works.
    ASSERT_NE(p->Liste_Vect_Internes, nullptr);
    EXPECT_EQ(p->Liste_Vect_Internes->Get_Nb_Points(), 0);
    ASSERT_NE(p->Liens, nullptr);
    EXPECT_EQ(p->Liens->Get_Nb_Liens(), 0);
}

TEST_F(Folding, ABlockedPieceFoldsWithItsBlocking)
{
    foldedFabric(m, 1, 1);
    CDbGrPolysObject* group = placeRectangle();
    CDbPolygone* p = group->Premier_Poly;
    p->Blocking.Uniforme = true;
    p->Blocking.Marge_1 = 1.0;
    short err = -1;
    // Setting the margins alone builds nothing; this call makes the blocking contour as level 1.
    p->Refaire_le_Blocking(&err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(p->Index_Transfo, 1);
    fold(group, false, &err);
    ASSERT_EQ(err, 0);
    EXPECT_TRUE(p->Sur_Pli);
    // The fold slips in beneath the blocking: the fold takes level 1 and the blocking, rebuilt
    // around the half, moves up to level 2.
    ASSERT_EQ(p->Index_Transfo, 2);
    EXPECT_EQ(p->Sorte_liste_vect_poly[1], 3);
    EXPECT_EQ(p->Sorte_liste_vect_poly[2], 1);
    // The folded outline sits on the edge; the folded blocking holds it with its margin.
    expectRect(extent(p->Liste_Vect_Contour[1]), 20, 1.99994, 30, -0.00006);
    Rect_Reel const blocking = extent(p->Liste_Vect_Contour[2]);
    // With a margin of 1 the folded half's top of 1.99994 becomes 2.99994, and its sides 20 and 30
    // become 19 and 31.
    EXPECT_NEAR(blocking.Haut, 2.99994, 1e-3);
    EXPECT_NEAR(blocking.Gauche, 19, 1e-3);
    EXPECT_NEAR(blocking.Droite, 31, 1e-3);
    EXPECT_EQ(p->Liste_Vect_Contour[3], nullptr);
}

TEST_F(Folding, AShapeThatCannotFoldIsLeftAsItWas)
{
    foldedFabric(m, 1, 1);
    CDbGrPolysObject* group = placeRectangle();
    CDbPolygone* p = group->Premier_Poly;
    // A step on the fold line: the halves do not fold onto each other.
    reshape(p, {{20, 30}, {30, 30}, {30, 32}, {25, 32}, {25, 34}, {20, 34}});
    // The address is kept so that the later comparison shows the outline was not replaced, even by
    // an equal copy.
    CDbVecteursObjectTable* const outline = p->Liste_Vect_Contour[0];
    short err = -1;
    fold(group, false, &err);
    // The refusal is reported through the warning and the unset fold flags, while the code stays
    // 0.
    EXPECT_EQ(err, 0);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Cannot fold this piece correctly. ")});
    EXPECT_FALSE(p->Sur_Pli);
    EXPECT_FALSE(group->Plie);
    EXPECT_EQ(p->Index_Transfo, 0);
    EXPECT_EQ(p->Liste_Vect_Contour[0], outline);
    expectRect(extent(outline), 20, 34, 30, 30);
}

TEST_F(Folding, AFourthLevelIsRefusedBeforeAnythingChanges)
{
    foldedFabric(m, 1, 1);
    CDbGrPolysObject* group = placeRectangle();
    CDbPolygone* p = group->Premier_Poly;
    // Levels 1 to 3 are filled with copies of the outline, which leaves the fold no level to put
    // its result in.
    for (short level = 1; level <= 3; ++level) {
        Dupliquer_Liste_Vect(p->Liste_Vect_Contour[0], &p->Liste_Vect_Contour[level]);
        p->Sorte_liste_vect_poly[level] = 4;
    }
    p->Index_Transfo = 3;
    short err = 0;
    KivTest::expectThrow<AssertionError>([&] { fold(group, false, &err); }, "Invalid Operation");
    EXPECT_FALSE(p->Sur_Pli);
    EXPECT_EQ(p->Index_Transfo, 3);
}

TEST_F(Folding, TheCheckRefusesWhatCannotBeFoldedOrUnfolded)
{
    struct Row
    {
        char const* name;
        bool twoPieces;
        bool folded;
        short top;
        // Used for level 2 alone; the set-up loop gives the other levels kind 3. Rows with fewer
        // than two levels therefore ignore it.
        int kindOfLevel2;
        // The kind of linked block the group heads (0 none), index 2.
        short linkedKind;
        // A cut-down second part with one level of its own.
        bool secondPartLevel;
        bool refused;
        QString message;
    };
    QString const maximum = QStringLiteral("Number of transformations on this piece is at maximum.");
    std::vector<Row> const rows = {
        {"a plain piece folds", false, false, 0, 0, 0, false, false, {}},
        {"a piece with one level folds", false, false, 1, 1, 0, false, false, {}},
        {"two pieces", true, false, 0, 0, 0, false, true,
         QStringLiteral("Please ungroup selected items, before folding.")},
        {"two levels already", false, false, 2, 1, 0, false, true, maximum},
        {"a second part with a level", false, false, 1, 2, 0, true, true, maximum},
        {"the master of a linked block", false, false, 0, 0, 1, false, true, maximum},
        {"another kind of linked block", false, false, 0, 0, 3, false, false, {}},
        {"a folded piece unfolds", false, true, 1, 0, 0, false, false, {}},
        {"a folded piece blocked unfolds", false, true, 2, 1, 0, false, false, {}},
        {"a folded piece split", false, true, 2, 4, 0, false, true,
         QStringLiteral("Cannot unfold after split of a folded piece.")},
    };
    // The state is set by hand instead of by real folds, so each row differs in just what the
    // check looks at. A second part with one level is refused although the same single level on
    // the piece itself is accepted.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        warnings.clear();
        CDbGrPolysObject* group
            = row.twoPieces ? m.placeGroup(1, 1, {Chosen{piece, 1, {}}, Chosen{piece, 1, {}}}) : placeRectangle();
        CDbPolygone* p = group->Premier_Poly;
        for (short level = 1; level <= row.top; ++level) {
            Dupliquer_Liste_Vect(p->Liste_Vect_Contour[0], &p->Liste_Vect_Contour[level]);
            p->Sorte_liste_vect_poly[level] = level == 2 ? row.kindOfLevel2 : 3;
        }
        p->Index_Transfo = row.top;
        group->Plie = row.folded;
        p->Sur_Pli = row.folded;
        if (row.secondPartLevel) {
            // The polygon takes over the second part here, hence the release from the unique
            // pointer.
            p->Poly_Cut_Down = m.polygonOf(1, Chosen{piece, 1, {}}).release();
            Dupliquer_Liste_Vect(p->Poly_Cut_Down->Liste_Vect_Contour[0], &p->Poly_Cut_Down->Liste_Vect_Contour[1]);
            p->Poly_Cut_Down->Index_Transfo = 1;
        }
        if (row.linkedKind != 0) {
            group->Blocking.Uniforme = true;
            group->Blocking.Marge_1 = 1.0;
            group->Set_Index_Et_Relation_Type_Blocking(row.linkedKind, 1, 2);
        }
        short err = -1;
        CDbPolygone* first = nullptr;
        // The return value alone carries the refusal: the code is 0 and the first polygon is
        // handed back whether or not the selection is refused.
        EXPECT_EQ(m.fabric(1)->Est_InValide_Selection_Fold(group, &err, &first), row.refused);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(first, p);
        EXPECT_EQ(warnings, row.message.isEmpty() ? QStringList() : QStringList{row.message});
    }
    CDbGrPolysObject empty;
    short err = -1;
    CDbPolygone other;
    // The output starts on a real polygon, so the null seen afterwards must have been written by
    // the call. An empty group is refused without a warning.
    CDbPolygone* first = &other;
    warnings.clear();
    EXPECT_TRUE(m.fabric(1)->Est_InValide_Selection_Fold(&empty, &err, &first));
    EXPECT_EQ(first, nullptr);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(Folding, UnfoldingGivesTheWholeOutlineBackBeforeTheNotchConversion)
{
    foldedFabric(m, 1, 1);
    CDbGrPolysObject* group = placeRectangle();
    CDbPolygone* p = group->Premier_Poly;
    short err = -1;
    fold(group, false, &err);
    ASSERT_EQ(err, 0);
    ASSERT_TRUE(p->Sur_Pli);
    // The group is not selected, so the notch conversion that ends the unfold leaves it.
    DbGroupeUtility::Deplier_poly(&m.drawing(), m.fabric(1), 1, group, p, &err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(p->Sur_Pli);
    EXPECT_FALSE(group->Plie);
    EXPECT_EQ(p->Index_Transfo, 0);
    EXPECT_EQ(p->Liste_Vect_Contour[1], nullptr);
    // The whole outline again, about the centre the folded half had.
    Rect_Reel const whole = extent(p->Liste_Vect_Contour[0]);
    // Sizes are compared, not positions, because the piece does not go back to where it was
    // placed: the half's centre decides.
    EXPECT_NEAR(whole.Droite - whole.Gauche, 10, 1e-6);
    EXPECT_NEAR(whole.Haut - whole.Bas, 4, 1e-6);
}

TEST_F(Folding, PullingForwardLeavesTheListWhenNoGroupIsTaken)
{
    foldedFabric(m, 1, 1);
    CDbGrPolysObject* onEdge = placeRectangle();
    short err = -1;
    fold(onEdge, false, &err);
    ASSERT_EQ(err, 0);
    Placement at;
    at.x = 50;
    CDbGrPolysObject* plain = m.place(1, 1, piece, 1, at);
    // 1 takes folded groups away from the first edge, and the only folded group lies
    // on it; any value above 2 takes none.
    for (short which : {short(1), short(3), short(7)}) {
        SCOPED_TRACE(which);
        // A copy of the head pointer is passed, so any change of head would show in the copy while
        // the layer keeps its own.
        CDbGrPolysObject* list = m.layer(1, 1)->Groupes_Places;
        DbGroupeUtility::Traite_remonter_plis(&list, which, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(list, onEdge);
        EXPECT_EQ(list->Suivant, plain);
        EXPECT_EQ(plain->Suivant, nullptr);
        EXPECT_FALSE(onEdge->Get_Selection());
    }
}

namespace {

enum class Lies {
    Flat,
    OnFirstEdge,
    OnFarEdge,
};

// One group of a list to pull forward: its name, its split part (-1 a whole piece) and
// where it lies.
struct Laid
{
    char name;
    short splitPart;
    Lies lies;
};

// Groups are known by address and read back as letters, which lets a whole list order be compared
// as one string such as "FNPQ".
struct Laying
{
    std::map<CDbGrPolysObject const*, char> names;

    // The names along the chain, or only those of the selected groups; a broken back
    // link shows as '!'.
    std::string read(CDbGrPolysObject const* head, bool selectedOnly = false) const
    {
        std::string out;
        CDbGrPolysObject const* before = nullptr;
        for (CDbGrPolysObject const* g = head; g != nullptr; before = g, g = g->Suivant) {
            // Each group's back link must name the group just visited, and the head's must be
            // null. Checking this while walking forward catches a group that was moved with one of
            // its links left behind.
            if (g->Precedent != before)
                out += '!';
            if (!selectedOnly || g->Get_Selection())
                out += names.count(g) != 0 ? names.at(g) : '?';
        }
        return out;
    }
};

// The layer emptied, then the groups laid on it in the order given, on a fabric folded
// along both edges. The parts of a split share a bundle; a whole piece has a bundle of
// its own, so that it is nobody's partner.
Laying lay(MarkerFixture& m, CDbPieceObject* piece, std::vector<Laid> const& laid)
{
    foldedFabric(m, 1, 3);
    // This points at the layer's own head field, so unlinking a group updates the layer directly.
    CDbGrPolysObject** head = &m.layer(1, 1)->Groupes_Places;
    while (*head != nullptr) {
        CDbGrPolysObject* g = *head;
        // The group is unlinked before it is deleted, so the layer's chain never holds a freed
        // group.
        Pop_GrPolys_From_liste(&g, head);
        delete g;
    }
    Laying out;
    for (std::size_t i = 0; i < laid.size(); ++i) {
        Placement at;
        // Pieces 10 wide start every 15 units, at 20, 35, 50 and so on, which leaves a gap of 5
        // between them.
        at.x = 20.0 + 15.0 * double(i);
        at.y = 30;
        at.splitPart = laid[i].splitPart;
        // Both parts of a split get bundle 65, while whole pieces get 66 plus their index: 66 for
        // the first, 68 for the third. Two whole pieces therefore never share a bundle.
        at.bundle = laid[i].splitPart == -1 ? short(66 + i) : short(65);
        CDbGrPolysObject* g = m.place(1, 1, piece, 1, at);
        if (laid[i].lies != Lies::Flat) {
            short err = 0;
            DbGroupeUtility::Plier_poly(&m.drawing(), m.fabric(1), 1, g, g->Premier_Poly,
                                        laid[i].lies == Lies::OnFarEdge, &err);
            // A fatal gtest assertion needs a function that returns nothing, so a failed set-up is
            // thrown instead. Going on with a flat group would make the order checks misleading.
            if (err != 0 || !g->Plie)
                throw std::runtime_error("test: a group did not fold");
        }
        out.names[g] = laid[i].name;
    }
    return out;
}

// The layer's list pulled forward: its order and its selected groups after.
void expectPulledForward(MarkerFixture& m, Laying const& laying, short which, char const* order, char const* selected)
{
    // Here the layer's own head is passed, so the layer itself is reordered.
    CDbGrPolysObject** list = &m.layer(1, 1)->Groupes_Places;
    short err = -1;
    DbGroupeUtility::Traite_remonter_plis(list, which, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(laying.read(*list), order);
    EXPECT_EQ(laying.read(*list, true), selected);
}

} // namespace

TEST_F(Folding, PullingForwardTakesTheFoldedGroupsTheValueNames)
{
    struct Row
    {
        short which;
        char const* order;
        char const* selected;
    };
    // Each taken group goes to the head, so the last one taken leads.
    std::vector<Row> const rows = {
        {0, "FNPQ", "FN"},
        {1, "FPNQ", "F"},
        {2, "NPFQ", "N"},
    };
    // The groups start as P, N, F, Q. Value 0 takes both folded ones: N goes first, giving NPFQ,
    // then F, giving FNPQ. Value 1 takes just F and value 2 just N. Taken groups end up selected,
    // the others do not.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.which);
        Laying const laying = lay(
            m, piece,
            {{'P', -1, Lies::Flat}, {'N', -1, Lies::OnFirstEdge}, {'F', -1, Lies::OnFarEdge}, {'Q', -1, Lies::Flat}});
        expectPulledForward(m, laying, row.which, row.order, row.selected);
    }
}

TEST_F(Folding, PullingForwardBringsTheOtherPartOfASplitPieceAlong)
{
    struct Row
    {
        char const* what;
        std::vector<Laid> laid;
        short which;
        char const* order;
        char const* selected;
    };
    // A and B are the two parts of one split piece.
    std::vector<Row> const rows = {
        {"partner behind", {{'A', 1, Lies::OnFirstEdge}, {'B', 0, Lies::Flat}, {'C', -1, Lies::Flat}}, 0, "ABC", "AB"},
        {"partner ahead", {{'B', 0, Lies::Flat}, {'C', -1, Lies::Flat}, {'A', 1, Lies::OnFirstEdge}}, 0, "ABC", "AB"},
        {"partner on the edge the value leaves",
         {{'A', 1, Lies::OnFarEdge}, {'B', 0, Lies::OnFirstEdge}, {'C', -1, Lies::Flat}},
         1,
         "ABC",
         "AB"},
        {"group not taken keeps its partner",
         {{'B', 0, Lies::Flat}, {'C', -1, Lies::Flat}, {'A', 1, Lies::OnFarEdge}},
         2,
         "BCA",
         ""},
        {"a group taken earlier is not taken again",
         {{'X', -1, Lies::OnFirstEdge}, {'A', 1, Lies::OnFirstEdge}, {'B', 0, Lies::Flat}, {'C', -1, Lies::Flat}},
         0,
         "ABXC",
         "ABX"},
        {"both parts folded",
         {{'X', -1, Lies::OnFirstEdge},
          {'A', 1, Lies::OnFirstEdge},
          {'B', 0, Lies::OnFirstEdge},
          {'C', -1, Lies::Flat}},
         0,
         "BAXC",
         "BAX"},
    };
    // A taken part is followed directly by its partner, and both are selected, even if the partner
    // is flat or on the edge the value leaves out. With X, A, B, C and just X and A folded, X
    // leads first, then A brings B in front of it: ABXC. If B is folded too, it is taken after A
    // and ends up leading: BAXC.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        Laying const laying = lay(m, piece, row.laid);
        expectPulledForward(m, laying, row.which, row.order, row.selected);
    }
}

namespace {

// A on the left, B laid against its right side as its cut-down second part.
CDbPolygone* cutDownCouple(MarkerFixture& m, CDbPieceObject* piece, CDbGrPolysObject** group)
{
    Placement at;
    at.x = 20;
    at.y = 30;
    *group = m.place(1, 1, piece, 1, at);
    Placement other;
    // The first piece spans 20 to 30, so placing the second at 30 makes the two share that side.
    other.x = 30;
    other.y = 30;
    std::unique_ptr<CDbPolygone> second = m.polygonOf(1, Chosen{piece, 1, other});
    bool beyond = false;
    short err = 0;
    m.fabric(1)->Cut_Down_Polys(1, (*group)->Premier_Poly, second.get(), 0, 0.0, 0, 0.0, &beyond, &err, nullptr);
    if (err != 0)
        throw std::runtime_error("test: no cut-down couple");
    // Ownership is given up once the cut-down has succeeded, because the first polygon then holds
    // the second as Poly_Cut_Down.
    return second.release();
}

} // namespace

TEST_F(Folding, ACutDownPieceFoldsBothPartsAndIsCutDownAgain)
{
    foldedFabric(m, 1, 1);
    CDbGrPolysObject* group = nullptr;
    CDbPolygone* second = cutDownCouple(m, piece, &group);
    CDbPolygone* p = group->Premier_Poly;
    ASSERT_EQ(p->Index_Transfo, 1);
    ASSERT_EQ(p->Sorte_liste_vect_poly[1], 2);
    // The extent is copied before the fold, since the couple's level is rebuilt and moves from
    // level 1 to level 2.
    Rect_Reel const before = extent(p->Liste_Vect_Contour[1]);
    short err = -1;
    fold(group, false, &err);
    ASSERT_EQ(err, 0);
    EXPECT_TRUE(p->Sur_Pli);
    ASSERT_EQ(p->Index_Transfo, 2);
    EXPECT_EQ(p->Sorte_liste_vect_poly[1], 3);
    EXPECT_EQ(p->Sorte_liste_vect_poly[2], 2);
    ASSERT_NE(p->Poly_Cut_Down, nullptr);
    // The old second part is used as an address to compare and is not read again, because the fold
    // puts another polygon in its place.
    EXPECT_NE(p->Poly_Cut_Down, second) << "the couple is made of the folded copies";
    EXPECT_TRUE(p->Poly_Cut_Down->Sur_Pli);
    EXPECT_EQ(p->Poly_Cut_Down->Sorte_liste_vect_poly[p->Poly_Cut_Down->Index_Transfo], 3);
    // The couple is redone from the record, on the edge.
    expectRect(extent(p->Liste_Vect_Contour[2]), before.Gauche, 1.99994, before.Droite, -0.00006);
}

TEST_F(Folding, ASecondPartThatCannotFoldStopsTheFold)
{
    foldedFabric(m, 1, 1);
    CDbGrPolysObject* group = nullptr;
    CDbPolygone* second = cutDownCouple(m, piece, &group);
    CDbPolygone* p = group->Premier_Poly;
    // A step on the second part's fold line.
    reshape(second, {{30, 30}, {40, 30}, {40, 32}, {35, 32}, {35, 34}, {30, 34}});
    // The first part could fold by itself, so this address helps to show that a failure in the
    // second part leaves the couple untouched.
    CDbVecteursObjectTable* const couple = p->Liste_Vect_Contour[1];
    short err = -1;
    fold(group, false, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Cannot fold this piece correctly. ")});
    EXPECT_FALSE(p->Sur_Pli);
    EXPECT_FALSE(group->Plie);
    EXPECT_EQ(p->Index_Transfo, 1);
    EXPECT_EQ(p->Liste_Vect_Contour[1], couple);
    // The original second part must still be attached, not a half-made folded copy.
    EXPECT_EQ(p->Poly_Cut_Down, second);
    EXPECT_FALSE(second->Sur_Pli);
}

TEST_F(Folding, AnUnfoldThatCannotRebuildTheOutlineKeepsTheSecondPart)
{
    foldedFabric(m, 1, 1);
    CDbGrPolysObject* group = nullptr;
    cutDownCouple(m, piece, &group);
    CDbPolygone* p = group->Premier_Poly;
    short err = -1;
    fold(group, false, &err);
    ASSERT_EQ(err, 0);
    // This is the folded copy made by the fold, not the polygon the couple was built with.
    CDbPolygone* const second = p->Poly_Cut_Down;
    ASSERT_NE(second, nullptr);
    // The second part's piece cannot be found: its outline cannot be rebuilt.
    second->Index_Piece = 99;
    DbGroupeUtility::Deplier_poly(&m.drawing(), m.fabric(1), 1, group, p, &err);
    // Here the failure does come back in the code, unlike a shape that cannot fold, which gives 0
    // and a warning.
    EXPECT_NE(err, 0);
    EXPECT_EQ(p->Poly_Cut_Down, second);
}
