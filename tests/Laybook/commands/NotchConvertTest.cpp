// The notch conversion of placed pieces: which table slot a notch point takes, which
// notches are convertible, the notches marked not convertible because their shapes
// would overlap or cross the fold line, the pass over a polygon's levels, the polygon's
// conversion state, groups with fusion contours, the checks of the fabric and layer
// walks, and the drawing's two queries.

#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/NotchConvertCommand.h"
#include "Laybook/commands/NotchConvertCommand_p.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/pattern/notches/Notch.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/Laybook/NotchTables.h"
#include "tests/support/Throws.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

// Builds a notch that points towards positive y, so it points into a shape lying above its edge.
// The value matters here for characteristic 10, where it separates slot 4 from slot 5.
CDbMarkPointObject notchPoint(double x, double y, short carac = 2, float value = 0.0f)
{
    CDbMarkPointObject p;
    p.x = x;
    p.y = y;
    p.Caracteristique = carac;
    p.Valeur_Notch = value;
    p.Direction_Notch_Y = 1.0f;
    return p;
}

// Starts from an empty table and appends copies of the points in order. No closing point is added:
// a test that needs a closed ring lists the first point again at the end. The caller gets a raw
// list, which it puts under an OwnedList or stores in a contour.
CDbVecteursObjectTable* listOf(std::vector<CDbMarkPointObject> const& points)
{
    auto* list = Nouvelle_Liste_De_N_Vecteurs(0);
    for (CDbMarkPointObject const& p : points)
        list->push_back(p);
    return list;
}

// Characteristic 1 maps to slot 0, meaning no slot, so a conversion leaves this point as it is,
// even when it is marked.
CDbMarkPointObject plain(double x, double y)
{
    return notchPoint(x, y, 1);
}

// Holds a list for the length of a scope, for functions that take a bare list rather than a
// contour. The destructor releases the list even when an assertion leaves the loop early. The
// pointer is raw, so an instance must not be copied, or the same list would be released twice.
struct OwnedList
{
    explicit OwnedList(std::vector<CDbMarkPointObject> const& points) : list(listOf(points)) {}
    ~OwnedList() { Detruire_Liste_De_Vecteurs(&list); }
    CDbVecteursObjectTable* list;
};

// A marker with a 10 x 10 piece placed on layer 1 and its level 0 reshaped into the
// square of the conversion rows, its notch at (5, 0) pointing in.
class NotchConversion : public ::testing::Test
{
protected:
    // Only the size and the piece are made here. Each test places its own squares, because a
    // conversion changes the outline in place and a second row needs a fresh one.
    void SetUp() override
    {
        style = m.addStyle("S", {{1, "M", {1}}});
        piece = m.addPiece(1, style, 10, 10);
    }

    // The placed outline is replaced, not the piece: the piece stays a plain square without a
    // notch. A conversion that restores the polygon from its piece therefore loses this notch,
    // while one limited to marked notches keeps it.
    CDbGrPolysObject* placeSquare(Placement at = {})
    {
        CDbGrPolysObject* group = m.place(1, 1, piece, 1, at);
        CDbPolygone* p = group->Premier_Poly;
        // Five corners are given and the stored outline has six points, the last one closing the
        // ring. A V puts three points in place of the notch, so a converted outline counts 6 - 1 +
        // 3 = 8.
        reshape(p, {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
        // The reshape takes coordinates only, so the point at (5, 0) has to be made a notch
        // afterwards. It is not marked for conversion; tests that need the mark set it themselves.
        CDbMarkPointObject& n = (*p->Liste_Vect_Contour[0])[1];
        n.Caracteristique = 2;
        n.Direction_Notch_Y = 1.0f;
        return group;
    }

    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;
};

} // namespace

// Slot 0 stands for a point that has no entry in the table. Characteristics 2, 3 and 4 map to
// slots 1, 2 and 3 whatever else they hold, while 10 is split by its value.
TEST(NotchConvertTable, NotchPointTakesTheSlotOfItsCharacteristic)
{
    struct Row
    {
        short carac;
        float value;
        short slot;
    };
    // For characteristic 10 a value within a small tolerance of zero counts as zero: 0.00005 of
    // either sign still gives slot 4, whereas 0.3 and -0.3 both give slot 5, so the sign plays no
    // part.
    for (Row const& row :
         {Row{2, 0, 1}, Row{3, 0, 2}, Row{4, 0, 3}, Row{10, 0, 4}, Row{10, 0.00005f, 4}, Row{10, -0.00005f, 4},
          Row{10, 0.3f, 5}, Row{10, -0.3f, 5}, Row{1, 0, 0}, Row{5, 0, 0}, Row{6, 0, 0}, Row{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << row.carac << " " << row.value);
        EXPECT_EQ(Get_Index_Dans_Tableau_5_Notches(notchPoint(0, 0, row.carac, row.value)), row.slot);
    }
}

// Each refused row breaks one condition while the others hold, so a failing row names the
// condition that was lost. Selection 0 considers every notch, selection 1 only those with the
// user's mark; the mark does not make a plain point or a punch convertible.
TEST(NotchConvertTable, ConvertibleNotchesNeedTheirMarkAnUndecidedStateAndANonEmptySlot)
{
    struct Row
    {
        char const* name;
        short carac;
        bool marked;
        e_Conversion_Notch state;
        short selection;
        bool emptySlot;
        bool convertible;
    };
    std::vector<Row> const rows = {
        {"every notch", 2, false, e_Conversion_Notch_Non_Decidee, 0, false, true},
        {"marked, marked only", 3, true, e_Conversion_Notch_Non_Decidee, 1, false, true},
        {"unmarked, marked only", 3, false, e_Conversion_Notch_Non_Decidee, 1, false, false},
        {"already converted", 4, false, e_Conversion_Notch_Convertie, 0, false, false},
        {"not convertible", 4, false, e_Conversion_Notch_Impossible, 0, false, false},
        {"empty slot", 2, false, e_Conversion_Notch_Non_Decidee, 0, true, false},
        {"plain point", 1, true, e_Conversion_Notch_Non_Decidee, 0, false, false},
        {"punch", 5, true, e_Conversion_Notch_Non_Decidee, 0, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbMarkPointObject p = notchPoint(0, 0, row.carac);
        p.Notch_A_Convertir = row.marked;
        p.Conversion_Notch = row.state;
        // The filled table gives the slots a V 0.5 deep and 0.4 wide; the default table leaves the
        // notch's slot empty, so there is no shape to convert to.
        t_Notch_Table_Conversion const table
            = row.emptySlot ? defaultNotchTable() : notchTableOf(userNotch(1, 0.5f, 0.4f));
        EXPECT_EQ(Est_Cran_A_Convertir_Valide(p, table, row.selection), row.convertible);
    }
    // A table shorter than the slot is the caller's fault and stays a range error.
    t_Notch_Table_Conversion shortTable;
    // The point tested next has characteristic 10 and value 0.3, which selects slot 5, beyond a
    // table of two entries. The lookup must throw instead of answering false, which would hide a
    // badly built table.
    shortTable.Notches.resize(2);
    EXPECT_THROW(Est_Cran_A_Convertir_Valide(notchPoint(0, 0, 10, 0.3f), shortTable, 0), std::out_of_range);
}

// Half-extents 0.2 (V of width 0.4): two notches closer than 0.4 along the contour
// overlap; a notch whose half-extent reaches the fold line cannot be converted.
TEST(NotchConvertTable, OverlappingShapesAndShapesOnTheFoldAreMarked)
{
    struct Row
    {
        // In the rows below the lists are written without a closing point, and a fold ordinate of
        // -1 means that there is no fold. The expected states stand in the same order as the
        // points.
        char const* name;
        std::vector<CDbMarkPointObject> points;
        double foldY;
        short selection;
        std::vector<e_Conversion_Notch> states;
    };
    // Used with selection 1 beside an unmarked notch 0.3 away. The unmarked neighbour still counts
    // as an obstacle, so this one is refused, but the neighbour itself stays undecided because it
    // is not a candidate.
    CDbMarkPointObject marked = notchPoint(5.3, 0);
    marked.Notch_A_Convertir = true;
    e_Conversion_Notch const O = e_Conversion_Notch_Non_Decidee;
    e_Conversion_Notch const X = e_Conversion_Notch_Impossible;
    // Distances follow the closed ring: in the row over the start, the last point at 4.8 and the
    // first at 5 are 0.2 apart, so both are refused. Near a fold at 0, a notch at height 0.1 lies
    // within its half-extent of 0.2 and is refused, while one at height 5 is not. The fold test
    // ignores the selection: an unmarked notch on the fold is refused too.
    std::vector<Row> const rows = {
        {"0.3 apart",
         {plain(0, 0), notchPoint(5, 0), notchPoint(5.3, 0), plain(10, 0), plain(10, 10)},
         -1,
         0,
         {O, X, X, O, O}},
        {"0.5 apart",
         {plain(0, 0), notchPoint(5, 0), notchPoint(5.5, 0), plain(10, 0), plain(10, 10)},
         -1,
         0,
         {O, O, O, O, O}},
        {"over the ring's start",
         {notchPoint(5, 0), plain(10, 0), plain(10, 10), plain(0, 0), notchPoint(4.8, 0)},
         -1,
         0,
         {X, O, O, O, X}},
        {"unmarked neighbour",
         {plain(0, 0), notchPoint(5, 0), marked, plain(10, 0), plain(10, 10)},
         -1,
         1,
         {O, O, X, O, O}},
        {"fold at 0",
         {plain(0, 0), notchPoint(5, 0.1), plain(10, 0), plain(10, 10), notchPoint(0, 5)},
         0,
         0,
         {O, X, O, O, O}},
        {"unmarked on the fold", {plain(0, 0), notchPoint(5, 0.1), plain(10, 0), plain(10, 10)}, 0, 1, {O, X, O, O}},
        {"fold at the top",
         {plain(0, 0), plain(10, 0), notchPoint(10, 9.9), plain(10, 10), plain(0, 10)},
         10,
         0,
         {O, O, X, O, O}},
    };
    t_Notch_Table_Conversion const table = notchTableOf(userNotch(1, 0.5f, 0.4f));
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        OwnedList owned(row.points);
        // The states are written into the points of the list itself; no point is added or moved,
        // so the indices of the input still hold when the results are read.
        Identifier_Crans_Non_Convertibles(row.foldY, row.selection, table, owned.list);
        for (std::size_t i = 0; i < row.states.size(); ++i)
            EXPECT_EQ((*owned.list)[short(i)].Get_Conversion_Notch(), row.states[i]) << i;
    }
}

// The value returned here is the fold ordinate that the identification of refused notches takes.
TEST(NotchConvertTable, FoldOrdinateOfAPolygon)
{
    CDbPolygone p;
    p.Rect_Englobant = Rect_Reel(0, 30, 10, 20);
    // An unfolded polygon gives -1, the value that switches the fold test off.
    EXPECT_EQ(Ordonnee_Pli(&p), -1.0);
    p.Sur_Pli = true;
    // The rectangle runs from 20 at the bottom to 30 at the top. Its bottom is not at zero, so the
    // fold is taken to be along the top edge.
    EXPECT_EQ(Ordonnee_Pli(&p), 30.0);
    // A bottom of 0.00006 is close enough to zero to count as lying on it. The answer is then
    // exactly 0, not the measured bottom, and not the top at 4.
    p.Rect_Englobant = Rect_Reel(0, 4, 10, 0.00006);
    EXPECT_EQ(Ordonnee_Pli(&p), 0.0);
}

// The limit counts stored points, the closing one included: a closed triangle has four and is
// converted, while a list of three encloses no area and is skipped.
TEST(NotchConvertTable, ContourPassSkipsListsOfThreePointsAndClosesTheOthers)
{
    // A notch of width 0 becomes a slit, which stays a single point of characteristic 10. Point
    // counts and indices do not change, unlike with a V.
    t_Notch_Table_Conversion const slit = notchTableOf(userNotch(1, 0.5f, 0.0f));
    // Three corners and the closing point: converted.
    CDbContourObject four;
    four.Liste_Vect_Contour[0] = listOf({plain(0, 0), notchPoint(10, 0), plain(5, 10), plain(0, 0)});
    (*four.Liste_Vect_Contour[0])[1].Conversion_Notch = e_Conversion_Notch_Impossible;
    // The notch was given the refused state beforehand, and a refused notch is not convertible. It
    // can only be converted if the pass first resets the states left by an earlier one.
    Convert_Notches_Contour(&four, nullptr, 0, slit, -1.0, nullptr);
    CDbVecteursObjectTable const& converted = *four.Liste_Vect_Contour[0];
    ASSERT_EQ(converted.Get_Nb_Points(), 4);
    EXPECT_EQ(converted[1].Caracteristique, 10);
    // The last point must still repeat the first after the pass, or the outline would no longer be
    // closed.
    EXPECT_EQ(converted[3].x, converted[0].x);
    EXPECT_EQ(converted[3].y, converted[0].y);
    // Three stored points: left alone, state included.
    CDbContourObject three;
    three.Liste_Vect_Contour[0] = listOf({notchPoint(0, 0), plain(10, 0), notchPoint(0, 0)});
    (*three.Liste_Vect_Contour[0])[0].Conversion_Notch = e_Conversion_Notch_Impossible;
    Convert_Notches_Contour(&three, nullptr, 0, slit, -1.0, nullptr);
    EXPECT_EQ((*three.Liste_Vect_Contour[0])[0].Caracteristique, 2);
    // The stale state is still there, which shows that the list is skipped before the reset and
    // not merely left unconverted.
    EXPECT_EQ((*three.Liste_Vect_Contour[0])[0].Get_Conversion_Notch(), e_Conversion_Notch_Impossible);
    EXPECT_EQ(three.Liste_Vect_Contour[0]->Get_Nb_Points(), 3);
}

// The user's mark on the closing point stands for the first point.
TEST(NotchConvertTable, MarkOnTheClosingPointConvertsTheFirst)
{
    CDbMarkPointObject closing = notchPoint(5, 0);
    closing.Notch_A_Convertir = true;
    CDbContourObject c;
    c.Liste_Vect_Contour[0]
        = listOf({notchPoint(5, 0), plain(10, 0), plain(10, 10), plain(0, 10), plain(0, 0), closing});
    // Selection 1 converts marked notches only, and the first point carries no mark of its own. It
    // is converted only if the mark on the closing point is carried over to it.
    Convert_Notches_Contour(&c, nullptr, 1, notchTableOf(userNotch(1, 0.5f, 0.0f)), -1.0, nullptr);
    CDbVecteursObjectTable const& list = *c.Liste_Vect_Contour[0];
    ASSERT_EQ(list.Get_Nb_Points(), 6);
    EXPECT_EQ(list[0].Caracteristique, 10);
    // The closing point takes the converted form too, so both ends of the ring agree on the kind
    // of notch.
    EXPECT_EQ(list[5].Caracteristique, 10);
}

// State 0 means nothing converted, 1 marked notches converted, 2 all of them. A pass over every
// notch gives 2; a pass over the marked ones raises 0 to 1 but never lowers a 2.
TEST_F(NotchConversion, PolygonStateFollowsTheNotchesConverted)
{
    struct Row
    {
        e_Crans_Selectionnes selection;
        int before;
        int after;
    };
    for (Row const& row : {Row{e_Crans_Tous, 0, 2}, Row{e_Crans_A_Convertir, 0, 1}, Row{e_Crans_Tous, 1, 2},
                           Row{e_Crans_A_Convertir, 1, 1}, Row{e_Crans_A_Convertir, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << row.selection << " from " << row.before);
        CDbPolygone* p = placeSquare()->Premier_Poly;
        p->Etat_Conversion_Notch = row.before;
        NotchConvertCommand::Convert_Notches_Polygone(p, row.selection, notchTableOf(userNotch(1, 0.5f, 0.4f)));
        EXPECT_EQ(p->Etat_Conversion_Notch, row.after);
        // The square's notch is not marked, so the marked-only rows convert nothing and keep 6
        // points, although the state may still move from 0 to 1. The state follows the pass
        // requested, not the number of notches changed.
        EXPECT_EQ(p->Liste_Vect_Contour[0]->Get_Nb_Points(), row.selection == e_Crans_Tous ? 8 : 6);
    }
}

// The default table converts nothing, yet the pass resets the point states and the
// polygon counts as converted.
TEST_F(NotchConversion, DefaultTableConvertsNothing)
{
    CDbPolygone* p = placeSquare()->Premier_Poly;
    (*p->Liste_Vect_Contour[0])[1].Conversion_Notch = e_Conversion_Notch_Impossible;
    NotchConvertCommand::Convert_Notches_Polygone(p, e_Crans_Tous, m.fabric(1)->Avoir_Table_Conversion());
    CDbVecteursObjectTable const& list = *p->Liste_Vect_Contour[0];
    // Five corners and the closing point: an empty slot neither adds nor removes points.
    ASSERT_EQ(list.Get_Nb_Points(), 6);
    EXPECT_EQ(list[1].Caracteristique, 2);
    // The reset matters even when nothing is converted: the notch stays available to a later pass
    // with a filled table.
    EXPECT_EQ(list[1].Get_Conversion_Notch(), e_Conversion_Notch_Non_Decidee);
    EXPECT_EQ(p->Etat_Conversion_Notch, 2);
}

// Every level is converted with its own kind: the links follow the placed contour,
// never a blocking level; a polygon without a link table converts as well.
TEST_F(NotchConversion, EveryLevelIsConvertedWithItsKind)
{
    CDbPolygone* p = placeSquare()->Premier_Poly;
    // The second level is a copy of the first, so both hold the same notch and must gain the same
    // two points. The list has to be in place before the transformation index makes level 1 the
    // top one.
    Dupliquer_Liste_Vect(p->Liste_Vect_Contour[0], &p->Liste_Vect_Contour[1]);
    p->Index_Transfo = 1;
    p->Sorte_liste_vect_poly[1] = 1;
    // The polygon's link table is a raw pointer, so the old one is deleted before its replacement
    // is stored.
    delete p->Liens;
    p->Liens = Nouvelle_Liste_De_N_Liens(1);
    (*p->Liens)[0].V1_Sur_Contour = true;
    (*p->Liens)[0].Index_V1 = 3;
    NotchConvertCommand::Convert_Notches_Polygone(p, e_Crans_Tous, notchTableOf(userNotch(1, 0.5f, 0.4f)));
    EXPECT_EQ(p->Liste_Vect_Contour[0]->Get_Nb_Points(), 8);
    EXPECT_EQ(p->Liste_Vect_Contour[1]->Get_Nb_Points(), 8);
    // The link pointed at index 3, behind the notch at index 1, and the V adds two points before
    // it: 3 + 2 = 5. If the blocking level moved the links as well, the index would end at 7.
    EXPECT_EQ((*p->Liens)[0].Index_V1, 5);

    CDbPolygone* bare = placeSquare()->Premier_Poly;
    delete bare->Liens;
    // Cleared after the delete, so that the conversion sees a polygon without links rather than a
    // dangling pointer.
    bare->Liens = nullptr;
    NotchConvertCommand::Convert_Notches_Polygone(bare, e_Crans_Tous, notchTableOf(userNotch(1, 0.5f, 0.4f)));
    EXPECT_EQ(bare->Liste_Vect_Contour[0]->Get_Nb_Points(), 8);
    EXPECT_EQ(bare->Liens, nullptr);
}

// Marked notches only: nothing is restored, the fusion is not rebuilt, and the fusion
// contour's marked notch is converted with the polygon's.
TEST_F(NotchConversion, MarkedNotchesOfAGroupAndItsFusionContour)
{
    CDbGrPolysObject* group = placeSquare();
    CDbPolygone* p = group->Premier_Poly;
    (*p->Liste_Vect_Contour[0])[1].Notch_A_Convertir = true;
    group->Contours_Fusion = new CDbContourObject();
    group->Contours_Fusion->Liste_Vect_Contour[0]
        = listOf({plain(-1, -1), notchPoint(5, -1), plain(11, -1), plain(11, 11), notchPoint(-1, 5), plain(-1, -1)});
    (*group->Contours_Fusion->Liste_Vect_Contour[0])[1].Notch_A_Convertir = true;
    // Kept to compare afterwards: an unchanged pointer shows that the contour was converted where
    // it stands and not replaced by a new fusion.
    CDbContourObject* const fusion = group->Contours_Fusion;
    NotchConvertCommand::Convert_Notches_Groupe(&m.drawing(), m.fabric(1), 1, notchTableOf(userNotch(1, 0.5f, 0.0f)),
                                                group, e_Conversion_Convertir, e_Appliquer_Crans_Marques);
    EXPECT_EQ(group->Contours_Fusion, fusion);
    CDbVecteursObjectTable const& outline = *fusion->Liste_Vect_Contour[0];
    // The slit keeps the number of points, so index 1 is still the marked notch and index 4 the
    // unmarked one, which has to keep its characteristic 2.
    EXPECT_EQ(outline[1].Caracteristique, 10);
    EXPECT_EQ(outline[4].Caracteristique, 2);
    EXPECT_EQ((*p->Liste_Vect_Contour[0])[1].Caracteristique, 10);
    EXPECT_EQ(p->Etat_Conversion_Notch, 1);
}

// The fabric and the drawing must agree on their layers before the walk starts, since a mismatch
// found halfway would leave the first layers converted and the others not.
TEST(NotchConvertFabric, FabricWhoseLayersAreNotTheDocumentsIsRefusedBeforeAnyChange)
{
    MarkerFixture two({true, true});
    two.addStyle("S", {{1, "M", {1, 1}}});
    CDbPieceObject* square = two.addPiece(1, 1, 10, 10);
    CDbPolygone* p = two.place(1, 1, square, 1)->Premier_Poly;
    short err = 0;
    // The layer is removed from the fabric alone; the drawing still has two. The polygon stands on
    // layer 1, which remains in both, so its state can still be read after the refusal.
    two.fabric(1)->Layers->Retirer_De_Liste_Layers_Tissu(2, &err);
    ASSERT_EQ(err, 0);
    KivTest::expectThrow<FatalError>(
        [&] {
            NotchConvertCommand::Convert_Notches_Dans_Tissu(
                &two.drawing(), two.fabric(1), notchTableOf(userNotch(1, 0.5f, 0.4f)), e_Conversion_Convertir);
        },
        "Convert notch fail.");
    // A walk that converted layer 1 before noticing the mismatch would have left state 2 here.
    EXPECT_EQ(p->Etat_Conversion_Notch, 0);
}

// The steps build on one another: each adds a single selection, mark or contour to the same group,
// so their order matters.
TEST_F(NotchConversion, DrawingQueriesOnTheCurrentLayer)
{
    EXPECT_FALSE(m.drawing().Est_Au_Moins_Une_Piece_Selectionnee());
    EXPECT_FALSE(m.drawing().Est_Au_Moins_Un_Vecteur_A_Convertir());

    CDbGrPolysObject* group = placeSquare();
    // Placing a group is not enough: neither query answers true until something is selected or
    // marked.
    EXPECT_FALSE(m.drawing().Est_Au_Moins_Une_Piece_Selectionnee());
    EXPECT_FALSE(m.drawing().Est_Au_Moins_Un_Vecteur_A_Convertir());
    group->Set_Selection(true);
    EXPECT_TRUE(m.drawing().Est_Au_Moins_Une_Piece_Selectionnee());

    // A mark on a cut-down partner counts.
    CDbPolygone* second = attachSecondPart(m, 1, group->Premier_Poly, piece, 1);
    (*second->Liste_Vect_Contour[0])[0].Notch_A_Convertir = true;
    EXPECT_TRUE(m.drawing().Est_Au_Moins_Un_Vecteur_A_Convertir());
    // A fused group answers by its first fusion contour alone.
    group->Contours_Fusion = new CDbContourObject();
    // The partner's mark from the step before is still set, so a false answer now can only come
    // from the fusion contour, which has no mark yet.
    group->Contours_Fusion->Liste_Vect_Contour[0] = listOf({plain(0, 0), plain(10, 0), plain(10, 10), plain(0, 0)});
    EXPECT_FALSE(m.drawing().Est_Au_Moins_Un_Vecteur_A_Convertir());
    (*group->Contours_Fusion->Liste_Vect_Contour[0])[2].Notch_A_Convertir = true;
    EXPECT_TRUE(m.drawing().Est_Au_Moins_Un_Vecteur_A_Convertir());
}

// Without a layer there is nothing to ask about, and both queries throw rather than answer false,
// so a caller cannot take a broken drawing for an empty one.
TEST(NotchConvertFabric, DrawingQueriesWithoutLayers)
{
    MarkerFixture noLayer({});
    KivTest::expectThrow<FatalError>([&] { noLayer.drawing().Est_Au_Moins_Une_Piece_Selectionnee(); },
                                     "Unexpected error:invalid layers.");
    KivTest::expectThrow<FatalError>([&] { noLayer.drawing().Est_Au_Moins_Un_Vecteur_A_Convertir(); },
                                     "Unexpected error:invalid layers.");
}

// Separates two cases that look alike: a drawing with no layer is an error, whereas a layer with
// no group is a valid conversion that does nothing and pushes no undo step.
TEST(NotchConvertLayer, LayerWithoutGroupsAndDrawingWithoutLayers)
{
    // The shared globals are created before the document and reset after it is released, so that
    // the document does not outlive them. The other tests that build a document by hand keep the
    // same order.
    CDbMarkerShareGlobales::instance();
    boost::shared_ptr<Document> document = Document::create(true);
    CDbMarkerDrawing& drawing = *document->drawing();
    // Created now but appended only after the first conversion has been refused, so that one
    // document serves both cases.
    auto* layer = new CDbLayerObject(QStringLiteral("Layer #1"));
    layer->Rang_Stocke = 1;
    short err = 0;
    drawing.Tissus.append(Nouveau_Tissus(1, false, &err));
    drawing.Set_Tissu_Courant(1);
    t_Notch_Table_Conversion const table = notchTableOf(userNotch(1, 0.5f, 0.4f));
    // No layer at all: the drawing names none.
    KivTest::expectThrow<FatalError>(
        [&] {
            NotchConvertCommand::Convert_Notches_Layer_Courant(document, table, e_Conversion_Convertir,
                                                               e_Appliquer_Crans_Marques);
        },
        "Invalid index.");
    drawing.Layers.append(layer);
    NotchConvertCommand::Convert_Notches_Layer_Courant(document, table, e_Conversion_Convertir,
                                                       e_Appliquer_Crans_Marques);
    EXPECT_EQ(drawing.Avoir_Tissu_Courant()->Premier_GrPolys_Layer(1), nullptr);
    EXPECT_EQ(drawing.undoStack()->count(), 0);
    // The drawing is a reference into the document, so nothing may use it after this reset.
    document.reset();
    CDbMarkerShareGlobales::Reset_Instance();
}

// Converting the selection with nothing selected only clears the selection: no step is
// pushed and no group changes.
TEST(NotchConvertLayer, SelectionScopeWithNothingSelectedOnlyPurges)
{
    CDbMarkerShareGlobales::instance();
    boost::shared_ptr<Document> document = Document::create(true);
    CDbMarkerDrawing& drawing = *document->drawing();
    auto* layer = new CDbLayerObject(QStringLiteral("Layer #1"));
    layer->Rang_Stocke = 1;
    drawing.Layers.append(layer);
    short err = 0;
    drawing.Tissus.append(Nouveau_Tissus(1, false, &err));
    drawing.Set_Tissu_Courant(1);
    auto* group = new CDbGrPolysObject();
    // The group is listed in the document's selection below while its own flag says unselected.
    // The conversion goes by the flag, so it finds nothing to convert, yet the list still has to
    // be emptied.
    group->Set_Selection(false);
    auto* polygon = new CDbPolygone(0, 0, 0, 0);
    group->Inserer_Polygone_Dans_Groupe(polygon, &err);
    ASSERT_EQ(err, 0);
    // The group becomes the head of the fabric layer's chain, where the conversion looks for
    // groups.
    drawing.Avoir_Tissu_Courant()->Layers->at(0)->Groupes_Places = group;
    auto selection = boost::static_pointer_cast<CMarkerSelection>(document->selection());
    selection->insertSelectedObject(group);
    NotchConvertCommand::Convert_Notches_Layer_Courant(document, notchTableOf(userNotch(1, 0.5f, 0.4f)),
                                                       e_Conversion_Convertir, e_Appliquer_Selection);
    EXPECT_EQ(selection->objectCode(), 0);
    // The flag alone would not show a purge, being false from the start; the empty list does.
    EXPECT_TRUE(selection->d->Liste.isEmpty());
    EXPECT_EQ(drawing.undoStack()->count(), 0);
    // The same group object must still head the chain, not a copy of it.
    EXPECT_EQ(drawing.Avoir_Tissu_Courant()->Premier_GrPolys_Layer(1), group);
    document.reset();
    CDbMarkerShareGlobales::Reset_Instance();
}

// A conversion that fails gives the groups back as they were and frees the clones it
// made for the undo step: the run under the leak checker shows it.
TEST(NotchConvertLayer, FailedConversionFreesItsClones)
{
    CDbMarkerShareGlobales::instance();
    boost::shared_ptr<Document> document = Document::create(true);
    CDbMarkerDrawing& drawing = *document->drawing();
    auto* layer = new CDbLayerObject(QStringLiteral("Layer #1"));
    layer->Rang_Stocke = 1;
    drawing.Layers.append(layer);
    short err = 0;
    drawing.Tissus.append(Nouveau_Tissus(1, false, &err));
    drawing.Set_Tissu_Courant(1);
    auto* group = new CDbGrPolysObject();
    auto* polygon = new CDbPolygone(0, 0, 0, 0);
    // No such piece in the fabric: the restore fails.
    polygon->Index_Piece = 99;
    group->Inserer_Polygone_Dans_Groupe(polygon, &err);
    ASSERT_EQ(err, 0);
    drawing.Avoir_Tissu_Courant()->Layers->at(0)->Groupes_Places = group;
    // Taking conversions off restores the polygon from its piece even under the marked-notches
    // scope, so the missing piece 99 is reached and the conversion fails after its clones were
    // made.
    KivTest::expectThrow<FatalError>(
        [&] {
            NotchConvertCommand::Convert_Notches_Layer_Courant(document, notchTableOf(userNotch(1, 0.5f, 0.4f)),
                                                               e_Conversion_Retirer, e_Appliquer_Crans_Marques);
        },
        "Unexpected error.");
    // The chain must hold the original group, not one of the clones.
    EXPECT_EQ(drawing.Avoir_Tissu_Courant()->Premier_GrPolys_Layer(1), group);
    EXPECT_EQ(drawing.undoStack()->count(), 0);
    document.reset();
    CDbMarkerShareGlobales::Reset_Instance();
}

// A layer conversion is one undo step: undo brings every group back, its fusion
// contour included, and redo converts again.
TEST_F(NotchConversion, LayerConversionThroughTheStack)
{
    CDbGrPolysObject* group = placeSquare();
    group->Contours_Fusion = new CDbContourObject();
    group->Contours_Fusion->Liste_Vect_Contour[0]
        = listOf({plain(-1, -1), notchPoint(5, -1), plain(11, -1), plain(11, 11), plain(-1, 11), plain(-1, -1)});
    // A second group without a fusion contour, so that the single undo step has to cover groups of
    // both kinds.
    m.place(1, 1, piece, 1, placedAt(30, 0));
    LaybookTest::settleForSaving(m);
    boost::shared_ptr<Document> document = m.handOver();
    QUndoStack* stack = document->undoStack();
    // Later counts are read through this pointer, so the fusion contour object has to stay alive
    // through the conversion, the undo and the redo.
    CDbContourObject* const fusion = group->Contours_Fusion;
    auto shapes = [&] {
        return std::make_pair(group->Premier_Poly->Liste_Vect_Contour[0]->Get_Nb_Points(),
                              fusion->Liste_Vect_Contour[0]->Get_Nb_Points());
    };
    auto const before = shapes();
    LaybookTest::expectRoundTrip(m.drawing(), *stack, [&] {
        NotchConvertCommand::Convert_Notches_Layer_Courant(document, notchTableOf(userNotch(1, 0.5f, 0.0f)),
                                                           e_Conversion_Convertir, e_Appliquer_Layer);
    });
    // The round trip ends with the step applied, so these are the converted counts. A slit
    // replaces one point by one point; the counts differ because outlines are built again from a
    // piece that has no notch.
    auto const converted = shapes();
    EXPECT_NE(converted, before);
    stack->undo();
    EXPECT_EQ(shapes(), before);
    // Undo must bring back the very contour object, not an equal copy, since the counts are taken
    // through the old pointer.
    EXPECT_EQ(group->Contours_Fusion, fusion);
    stack->redo();
    EXPECT_EQ(shapes(), converted);
}

// A conversion changes outlines in place: a V cut into the square's edge ends the
// overlap of a thin neighbour reaching into it, and one pointing out meets a neighbour
// below. The conversion leaves the marks the layer's check gives, which the exchange of
// a later undo or redo checks again, so undo and redo give the bytes of the first run.
TEST(NotchConvertLayer, TheConversionLeavesTheOverlapMarksOfTheOutlinesItMade)
{
    struct Row
    {
        char const* name;
        float direction;
        double neighbourBottom;
        bool before;
        bool after;
    };
    // The V is 2 deep and 2 wide around (5, 20). The neighbour spans x from 4.9 to 5.1, where the
    // V is still 1.8 deep. Cut inwards, it clears up to 21.8, above the neighbour's top at 15.5 +
    // 5 = 20.5. Pointing out, it reaches down to 18.2, below the top at 13.5 + 5 = 18.5, so the
    // two meet.
    for (Row const& row : {Row{"cut into the square", 1.0f, 15.5, true, false},
                           Row{"pointing out of the square", -1.0f, 13.5, false, true}}) {
        SCOPED_TRACE(row.name);
        MarkerFixture m;
        short const style = m.addStyle("S", {{1, "M", {1}}});
        CDbPieceObject* const piece = m.addPiece(1, style, 10, 10);
        // Wide enough for the square, which is moved up to heights 20 to 30 to leave room for the
        // neighbour below it.
        m.fabric(1)->Set_Largeur_Layer_Tissu(1, 100.0);
        CDbGrPolysObject* const group = m.place(1, 1, piece, 1);
        CDbPolygone* const square = group->Premier_Poly;
        reshape(square, {{0, 20}, {5, 20}, {10, 20}, {10, 30}, {0, 30}});
        CDbMarkPointObject& notch = (*square->Liste_Vect_Contour[0])[1];
        notch.Caracteristique = 2;
        notch.Direction_Notch_Y = row.direction;
        // The mark lets the conversion run under the marked-notches scope, which restores nothing.
        // A restore from the piece would undo the reshaping and remove the notch.
        notch.Notch_A_Convertir = true;
        // Under the notch only, 5 high: its top 0.5 over the edge or 1.5 under it.
        CDbPieceObject* const thin = m.addPiece(1, style, 0.2, 5);
        CDbGrPolysObject* const neighbour = m.place(1, 1, thin, 1, placedAt(4.9, row.neighbourBottom));
        LaybookTest::settleForSaving(m);
        boost::shared_ptr<Document> document = m.handOver();
        // Marks the overlaps of the unconverted outlines first, so that the assertions after the
        // conversion show a real change in both directions.
        m.drawing().Full_Check_Overlap_Layer(1, m.fabric(1), 1);
        ASSERT_EQ(group->Get_Marque_Intersect_Polys(), row.before);
        ASSERT_EQ(neighbour->Get_Marque_Intersect_Polys(), row.before);
        LaybookTest::expectRoundTrip(m.drawing(), *document->undoStack(), [&] {
            NotchConvertCommand::Convert_Notches_Layer_Courant(document, notchTableOf(userNotch(1, 2.0f, 2.0f)),
                                                               e_Conversion_Convertir, e_Appliquer_Crans_Marques);
            // Checked inside the action, straight after the conversion, before an undo or redo can
            // compute the marks again.
            EXPECT_EQ(group->Get_Marque_Intersect_Polys(), row.after);
            EXPECT_EQ(neighbour->Get_Marque_Intersect_Polys(), row.after);
        });
    }
}
