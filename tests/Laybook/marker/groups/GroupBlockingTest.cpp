// The blocking, fusion and linked-block state of a placed group: the master/slave
// triple, fusion contours and their cut information, and the slave simulation read
// from the pieces of a fabric.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "tests/Laybook/marker/groups/GroupFixture.h"
#include "tests/support/Throws.h"

#include <array>
#include <memory>

using namespace KivSystem;
using namespace GroupTest;

namespace {

// Adds nothing to the shared polygon fixture; it only gives these tests a suite name of their own.
class GroupBlocking : public PolygoneTest::Fixture
{};

// Reads the triple in the order kind, relation, index, the same order in which the setter takes
// its arguments, so a row's inputs and its expected result can be compared directly.
std::array<short, 3> triple(CDbGrPolysObject const& g)
{
    // Starting from -1 makes an output that the getter leaves unwritten differ from the zeros that
    // stand for "nothing stored".
    std::array<short, 3> t{-1, -1, -1};
    g.Get_Index_Et_Relation_Type_Blocking(&t[0], &t[1], &t[2]);
    return t;
}

// A fabric of one layer whose pieces are given; with none it is a hybrid fabric.
struct Tissu
{
    CDbTissusObject* fabric = nullptr;
    // Takes the pieces in chain order: the first entry of the vector becomes piece 1 of the
    // fabric, which is the number Index_Piece refers to.
    explicit Tissu(std::vector<CDbPieceObject*> const& pieces)
    {
        short err = 0;
        fabric = Nouveau_Tissus(1, false, &err);
        // Walks from the last piece to the first and puts each one before the current head, which
        // keeps the vector's order in the chain. The test comes before the decrement, so three
        // pieces give i = 2, 1, 0 and an empty vector skips the body without the unsigned index
        // being used.
        for (size_t i = pieces.size(); i-- > 0;) {
            pieces[i]->Set_Piece_Suivante(fabric->Premiere_Piece);
            fabric->Premiere_Piece = pieces[i];
        }
    }
    ~Tissu()
    {
        short err = 0;
        if (fabric != nullptr)
            Detruire_Tissus(fabric, &err);
    }
};

// Makes a piece with a linked block record, or without one when the block is negative. Block 0
// still gets a record, so the tests can tell "no record" from "a record whose index is 0". The
// piece is allocated here and handed to the caller, who links it into a fabric.
CDbPieceObject* pieceBloc(short block, short kind)
{
    auto* piece = new CDbPieceObject(false);
    if (block >= 0) {
        auto* record = new CDbLinkedBlockObject();
        record->No_Block = block;
        record->Sorte_Block = kind;
        piece->Set_Linked_Block_Piece(record);
    }
    return piece;
}

} // namespace

TEST_F(GroupBlocking, MasterSlaveTripleIsWrittenOnlyWhereABlockingExists)
{
    // Here expected is what the group's getter reports, while polygonExpected is what lies in the
    // fields of the first polygon itself. The two differ where the group's own blocking hides the
    // polygon's.
    struct Row
    {
        char const* name;
        bool groupBlocked;
        bool polygonBlocked;
        short kind, relation, index;
        std::array<short, 3> expected;
        std::array<short, 3> polygonExpected;
    };
    // Relation 1 is stored on the group and relation 2 on its first polygon, each only if a
    // blocking exists there. With both blocked, (1, 2, 8) lands in the polygon but the getter
    // reads the group's empty triple, {0, 0, 0}. With the polygon alone blocked, (3, 2, 7) is read
    // back through the group.
    Row const rows[] = {
        {"kind 2 is never stored", true, false, 2, 1, 5, {0, 0, 0}, {0, 0, 0}},
        {"a group without blocking", false, false, 1, 1, 5, {0, 0, 0}, {0, 0, 0}},
        {"a blocked group", true, false, 1, 1, 5, {1, 1, 5}, {0, 0, 0}},
        {"kind 3 on a blocked group", true, false, 3, 1, 6, {3, 1, 6}, {0, 0, 0}},
        {"relation 2 on the first polygon", false, true, 3, 2, 7, {3, 2, 7}, {3, 2, 7}},
        {"relation 3 without a polygon blocking", false, false, 1, 3, 7, {0, 0, 0}, {0, 0, 0}},
        {"relation 2 goes to the polygon even when the group is blocked", true, true, 1, 2, 8, {0, 0, 0}, {1, 2, 8}},
        {"another relation", true, true, 1, 4, 9, {0, 0, 0}, {0, 0, 0}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // A new group for each row, so that no triple stored by an earlier row can be read back in
        // a later one.
        std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}}));
        // One margin other than zero is enough to make a blocking exist. It has to be set before
        // the triple is, since the setter drops the values where it finds no blocking.
        if (row.groupBlocked)
            g->Blocking.Marge_1 = 1;
        if (row.polygonBlocked)
            g->Premier_Poly->Blocking.Marge_1 = 0.5;
        g->Set_Index_Et_Relation_Type_Blocking(row.kind, row.relation, row.index);
        EXPECT_EQ(triple(*g), row.expected);
        CDbBlockingObject const& b = g->Premier_Poly->Blocking;
        // The kind is kept in Relation and the relation in Code_Placement: after (3, 2, 7) these
        // fields hold 3, 2 and 7.
        EXPECT_EQ((std::array<short, 3>{b.Relation, b.Code_Placement, b.Index_Block}), row.polygonExpected);
        short relation = -1;
        // Only kind 1 makes a master, yet the relation is written whatever the answer. The row
        // with (3, 1, 6) gives false and still reports relation 1.
        EXPECT_EQ(g->Est_Blocking_Simulation_Maitre(&relation), row.expected[0] == 1);
        EXPECT_EQ(relation, row.expected[1]);
    }

    // A group without polygons or blocking reads zeros; the relation output is required.
    CDbGrPolysObject vide;
    EXPECT_EQ(triple(vide), (std::array<short, 3>{0, 0, 0}));
    // Relation 2 is meant for the first polygon, which this group lacks; the call must simply
    // return.
    vide.Set_Index_Et_Relation_Type_Blocking(1, 2, 3);
    KivTest::expectThrow<AssertionError>([&] { vide.Est_Blocking_Simulation_Maitre(nullptr); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { vide.Un_Blocking_Poly_Existe(); }, "Invalid Operation");
    std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}}));
    EXPECT_FALSE(g->Un_Blocking_Poly_Existe());
    // With Uniforme off, the fourth margin counts by itself, although the test sets no other.
    g->Premier_Poly->Blocking.Uniforme = false;
    g->Premier_Poly->Blocking.Marge_4 = 1;
    EXPECT_TRUE(g->Un_Blocking_Poly_Existe());
}

TEST_F(GroupBlocking, FusionContoursOfAGroup)
{
    // The boxes are x, y, width and height, so the polygons span x 0 to 10 and 20 to 30, both with
    // y 0 to 4.
    std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}, {20, 0, 10, 4}}));
    EXPECT_EQ(Compte_Fusions_Groupe(nullptr), 0);
    EXPECT_FALSE(g->A_Plus_D_Un_Contour());
    KivTest::expectThrow<AssertionError>([&] { g->Get_Premier_Contour_Blocking_Fusion(); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { g->Get_Dernier_Contour_Blocking_Fusion(); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { g->Remplace_Contour(1, nullptr); }, "Invalid Operation");
    KivTest::expectThrow<FatalError>([&] { g->Est_Un_Fusing_De_Peau(nullptr); }, "Unexpected error.");

    // Creates the contour object with no outline in it yet. From here on, asking for the first
    // contour gives null where it raised an assertion before.
    g->Nouveau_Blocking_Fusion();
    ASSERT_NE(g->Contours_Fusion, nullptr);
    EXPECT_EQ(g->Get_Premier_Contour_Blocking_Fusion(), nullptr);
    g->Remplace_Contour(0, PolygoneTest::rectangle(-1, -1, 32, 6));
    EXPECT_EQ(g->Get_Premier_Contour_Blocking_Fusion(), g->Contours_Fusion->Liste_Vect_Contour[0]);
    EXPECT_EQ(g->Get_Dernier_Contour_Blocking_Fusion(), g->Get_Premier_Contour_Blocking_Fusion());
    // Linked in by hand as the second contour of the chain; the group reaches it only through the
    // first one.
    g->Contours_Fusion->Contour_Suivant = contour(100, 0, 5, 5);
    EXPECT_TRUE(g->A_Plus_D_Un_Contour());
    EXPECT_EQ(Compte_Fusions_Groupe(g->Contours_Fusion), 2);

    // The type of the first polygon, for the first contour only.
    g->Premier_Poly->Set_Type_Poly(1);
    EXPECT_EQ(g->Get_Type_Fusion(g->Contours_Fusion), 1);
    EXPECT_EQ(g->Get_Type_Fusion(g->Contours_Fusion->Contour_Suivant), -1);
    EXPECT_TRUE(g->Est_Un_Fusing_De_Peau(g->Contours_Fusion));
    // A later contour has no type (-1 above), so asking whether it is this kind of fusing is an
    // error and not a plain false.
    KivTest::expectThrow<FatalError>([&] { g->Est_Un_Fusing_De_Peau(g->Contours_Fusion->Contour_Suivant); },
                                     "Unexpected error.");
    g->Premier_Poly->Set_Type_Poly(0);
    EXPECT_FALSE(g->Est_Un_Fusing_De_Peau(g->Contours_Fusion));

    // The rectangle is returned as it was set and not worked out from the contours, which reach
    // from -1 to 31 here.
    g->Set_Rect_Englobant_Blocking_Fusion(Rect_Reel(1, 2, 3, 0));
    expectRect(g->Get_Rect_Englobant_Blocking_Fusion(), 1, 2, 3, 0);

    g->Detruire_Blocking_Fusion();
    EXPECT_EQ(g->Contours_Fusion, nullptr);
}

TEST_F(GroupBlocking, PolygonsInsideTheFusionContours)
{
    struct Row
    {
        char const* name;
        std::vector<Box> contours;
        bool expected;
    };
    // The second polygon spans x 20 to 30. A contour from 19 with width 8 ends at 27 and leaves it
    // sticking out. In the last row the contours span 19 to 25 and 24 to 31: together they cover
    // it, but neither holds both 20 and 30.
    Row const rows[] = {
        {"no fusion contour", {}, true},
        {"one contour around both", {{-1, -1, 32, 6}}, true},
        {"each polygon in its own contour", {{-1, -1, 12, 6}, {19, -1, 12, 6}}, true},
        {"the second polygon sticks out", {{-1, -1, 12, 6}, {19, -1, 8, 6}}, false},
        // The four extremes of a polygon must lie in one and the same contour.
        {"a polygon split over two contours", {{-1, -1, 12, 6}, {19, -1, 6, 6}, {24, -1, 7, 6}}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}, {20, 0, 10, 4}}));
        // Points at the link to be filled next, beginning with the group's own head. The contours
        // are thus chained in the order of the row, and a row without any leaves the group with no
        // fusion contour.
        CDbContourObject** suite = &g->Contours_Fusion;
        for (Box const& b : row.contours) {
            *suite = contour(b.x, b.y, b.w, b.h);
            suite = &(*suite)->Contour_Suivant;
        }
        EXPECT_EQ(g->Polys_Tous_Dans_Fusion(), row.expected);
    }
}

// Destroying the cut information leaves it destroyed until the group dies; the
// destructor after it is harmless (LeakSanitizer and AddressSanitizer watch).
TEST_F(GroupBlocking, CutInformationOfTheFusionOutline)
{
    std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}}));
    EXPECT_EQ(g->Get_Index_Depart_Cut_Info_Fusing(), 1);
    g->Set_Index_Depart_Cut_Info_Fusing(3);
    g->Set_Ind_Dep_Usager_Cut_Info_Fusing(true);
    EXPECT_EQ(g->Get_Index_Depart_Cut_Info_Fusing(), 3);
    EXPECT_TRUE(g->Get_Ind_Dep_Usager_Cut_Info_Fusing());
    g->Detruire_Cut_Info_Fusing();
    // The second call must cope with information that is already gone.
    g->Detruire_Cut_Info_Fusing();
    EXPECT_NO_THROW(g.reset());
}

TEST_F(GroupBlocking, SlaveSimulationFromThePiecesOfTheFabric)
{
    // Piece 1 has no record, piece 2 a record of block 4 made from one placed polygon,
    // piece 3 a record whose block index is 0.
    Tissu tissu({pieceBloc(-1, 0), pieceBloc(4, 2), pieceBloc(0, 1)});
    Tissu hybride({});
    struct Row
    {
        char const* name;
        CDbTissusObject* fabric;
        short piece;
        short err, simulated;
        std::array<short, 3> reported;
    };
    // Piece numbers count from 1 along the chain. Number 9 is past the three pieces and gives
    // error 3007, whereas the fabric without pieces accepts number 2 and reports nothing. The
    // slave's triple {2, 2, 4} comes from the piece's record, as kind 2 is never stored in the
    // group.
    Row const rows[] = {
        {"hybrid fabric", hybride.fabric, 2, 0, 0, {0, 0, 0}},
        {"no record", tissu.fabric, 1, 0, 0, {0, 0, 0}},
        {"a slave of block 4", tissu.fabric, 2, 0, 2, {2, 2, 4}},
        {"block index 0", tissu.fabric, 3, 0, 0, {0, 0, 0}},
        {"piece not in the fabric", tissu.fabric, 9, 3007, 0, {0, 0, 0}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}}));
        g->Premier_Poly->Index_Piece = row.piece;
        short err = -1;
        short v = -1;
        g->Est_Blocking_Simulation_Esclave(row.fabric, &err, &v);
        EXPECT_EQ(err, row.err);
        EXPECT_EQ(v, row.simulated);
        std::array<short, 3> t{-1, -1, -1};
        // Set back to -1 so that the second call has to write its own error code.
        err = -1;
        g->Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(row.fabric, &err, &t[0], &t[1], &t[2]);
        EXPECT_EQ(err, row.err);
        EXPECT_EQ(t, row.reported);
    }

    // A stored index wins over the simulation; a stored relation outside 1 to 3 reads
    // as nothing.
    std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}}));
    // Piece 2 would read as {2, 2, 4} by simulation, so the stored {1, 1, 9} below shows which
    // source comes first.
    g->Premier_Poly->Index_Piece = 2;
    g->Blocking.Marge_1 = 1;
    g->Set_Index_Et_Relation_Type_Blocking(1, 1, 9);
    std::array<short, 3> t{};
    short err = 0;
    g->Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(tissu.fabric, &err, &t[0], &t[1], &t[2]);
    EXPECT_EQ(t, (std::array<short, 3>{1, 1, 9}));
    // Code_Placement holds the relation. With 5 in it the result is zeros; it does not fall back
    // to the simulated {2, 2, 4}.
    g->Blocking.Code_Placement = 5;
    g->Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(tissu.fabric, &err, &t[0], &t[1], &t[2]);
    EXPECT_EQ(t, (std::array<short, 3>{0, 0, 0}));

    // A group without polygons simulates nothing.
    CDbGrPolysObject vide;
    short v = -1;
    vide.Est_Blocking_Simulation_Esclave(tissu.fabric, &err, &v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(err, 0);
}

TEST_F(GroupBlocking, LinkedBlockOfAMasterGroupAndManualBlockingChecks)
{
    CDbMarkerDrawing drawing;
    short err = 0;
    CDbTissusObject* fabric = Nouveau_Tissus(1, false, &err);
    fabric->Premiere_Piece = pieceBloc(6, 1);
    // The fabric goes into the drawing's table, where the block lookup searches for it, and the
    // test does not destroy it itself.
    drawing.getTissusTable().append(fabric);

    std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}}));
    g->Blocking.Marge_1 = 1;
    // The group is blocked but has no kind or index yet, so there is no block to look for.
    EXPECT_EQ(g->getLinkedBlockIfExist(&drawing), nullptr);
    g->Set_Index_Et_Relation_Type_Blocking(1, 1, 6);
    EXPECT_EQ(g->getLinkedBlockIfExist(nullptr), nullptr);
    EXPECT_EQ(g->getLinkedBlockIfExist(&drawing), fabric->Premiere_Piece->Get_Linked_Block_Piece());
    CDbLinkedBlockObject* copie = nullptr;
    // Returns the piece's own record and puts a separate copy in the output. Only the copy is the
    // caller's to delete.
    EXPECT_EQ(g->duplicateLinkedBlockIfExist(&drawing, &copie), fabric->Premiere_Piece->Get_Linked_Block_Piece());
    ASSERT_NE(copie, nullptr);
    EXPECT_EQ(copie->No_Block, 6);
    delete copie;
    // No piece carries block 7; a group whose master is gone (kind 3) has none either.
    g->Set_Index_Et_Relation_Type_Blocking(1, 1, 7);
    EXPECT_EQ(g->getLinkedBlockIfExist(&drawing), nullptr);
    // Index 6 does match the piece again; it is kind 3 that makes the lookup give null.
    g->Set_Index_Et_Relation_Type_Blocking(3, 1, 6);
    EXPECT_EQ(g->getLinkedBlockIfExist(&drawing), nullptr);

    // The manual blocking check: null arguments, nothing to check, an outline that is
    // no polygon.
    KivTest::expectThrow<AssertionError>([&] { g->Valider_Blocking_Manuel(nullptr, fabric); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { g->Valider_Blocking_Manuel(&drawing, nullptr); }, "Invalid Operation");
    // Goes through three stages that all give false: no fusion, a fusion without an outline, and
    // an outline of only two points.
    std::unique_ptr<CDbGrPolysObject> libre(groupe({{0, 0, 10, 4}}));
    EXPECT_FALSE(libre->Valider_Blocking_Manuel(&drawing, fabric));
    libre->Nouveau_Blocking_Fusion();
    EXPECT_FALSE(libre->Valider_Blocking_Manuel(&drawing, fabric));
    libre->Remplace_Contour(0, PolygoneTest::liste({{0, 0}, {1, 0}}));
    EXPECT_FALSE(libre->Valider_Blocking_Manuel(&drawing, fabric));
}
