// Moving the selection of a layer between the fabric and the stand-by area, taking the
// selection off a layer (its pieces go back to the quantities still to place), the
// selection of what lies outside a narrower fabric, and the small services around them.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Rectangle.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/objects/LineObject.h"
#include "tests/Laybook/LinkedBlockMarker.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/ModalNotes.h"
#include "tests/Laybook/marker/groups/GroupFixture.h"

#include <QMessageBox>
#include <QStringList>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;
using LaybookTest::placedAt;

namespace {

// Group rectangles stand 0.00006 outside their polygons.
constexpr double kEdge = 0.0001;

class StandBy : public ::testing::Test
{
protected:
    StandBy()
    {
        setModalHook(LaybookTest::noteAndAnswerOk(&warnings));
        Document::msCheckOverlaps = true;
        style = m.addStyle(QStringLiteral("S"), {{38, "38", {4}}});
        piece = m.addPiece(1, style, 10.0, 4.0);
        // Fabric length 120 (width 100), stand-by length 40.
        m.layOut(1, {{120.0, 100.0}});
        layer()->Longueur_Stand_By = 40.0;
    }
    ~StandBy() override { setModalHook(ModalHook()); }

    CDbLayerTissuObject* layer() const { return m.layer(1, 1); }
    CDbTissusObject* fabric() const { return m.fabric(1); }

    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    QStringList warnings;
};

} // namespace

// The selection moves as one block whose lower-left corner lands at the end of the
// occupied part of the target section; a folded group keeps its height.
TEST_F(StandBy, SelectedGroupsMoveAsOneBlockToTheOtherSection)
{
    CDbGrPolysObject* flat = m.place(1, 1, piece, 1, placedAt(60.0, 10.0, true));
    CDbGrPolysObject* folded = m.place(1, 1, piece, 1, placedAt(75.0, 12.0, true));
    folded->Plie = true;
    CDbGrPolysObject* still = m.place(1, 1, piece, 1, placedAt(5.0, 5.0));
    layer()->Aire_Placee = 200.0;
    double const area = flat->Aire + folded->Aire;
    Rect_Reel const selection(60.0, 16.0, 85.0, 10.0);

    short code = -1;
    Deplacer_GrPolys_Selection_Du_Ou_Dans_Stand_By(&m.drawing(), fabric(), 1, 2, selection, &code);
    ASSERT_EQ(code, 0);
    EXPECT_NEAR(flat->Get_Rect_Englobant_GrPolys().Gauche, 40.0, kEdge);
    EXPECT_NEAR(flat->Get_Rect_Englobant_GrPolys().Bas, 0.0, kEdge);
    EXPECT_NEAR(folded->Get_Rect_Englobant_GrPolys().Gauche, 55.0, kEdge);
    EXPECT_NEAR(folded->Get_Rect_Englobant_GrPolys().Bas, 12.0, kEdge);
    EXPECT_EQ(flat->getWorkSection(), 2);
    EXPECT_EQ(folded->getWorkSection(), 2);
    EXPECT_FALSE(flat->Get_Marque_Intersect_Polys());
    EXPECT_DOUBLE_EQ(layer()->Aire_Placee, 200.0 - area);
    EXPECT_NEAR(still->Get_Rect_Englobant_GrPolys().Gauche, 5.0, kEdge);
    EXPECT_EQ(still->getWorkSection(), 1);

    // Back to the fabric: by (120 - left, -bottom).
    Rect_Reel const back(40.0, 16.0, 65.0, 0.0);
    Deplacer_GrPolys_Selection_Du_Ou_Dans_Stand_By(&m.drawing(), fabric(), 1, 1, back, &code);
    ASSERT_EQ(code, 0);
    EXPECT_NEAR(flat->Get_Rect_Englobant_GrPolys().Gauche, 120.0, kEdge);
    EXPECT_NEAR(flat->Get_Rect_Englobant_GrPolys().Bas, 0.0, kEdge);
    EXPECT_NEAR(folded->Get_Rect_Englobant_GrPolys().Gauche, 135.0, kEdge);
    EXPECT_EQ(flat->getWorkSection(), 1);
    EXPECT_DOUBLE_EQ(layer()->Aire_Placee, 200.0);
}

TEST_F(StandBy, SelectionRectangleSpansSelectedGroupsAndReportsTheirSection)
{
    m.place(1, 1, piece, 1, placedAt(60.0, 10.0, true, 2));
    m.place(1, 1, piece, 1, placedAt(80.0, 30.0, true, 2));
    m.place(1, 1, piece, 1, placedAt(0.0, 0.0));
    short code = -1;
    bool groups = false;
    bool texts = true;
    short section = 0;
    Rect_Reel const r = Limite_Gauche_Bas_Selection(fabric(), 1, &code, &groups, &texts, &section);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(groups);
    EXPECT_FALSE(texts);
    EXPECT_EQ(section, 2);
    EXPECT_NEAR(r.Gauche, 60.0, kEdge);
    EXPECT_NEAR(r.Bas, 10.0, kEdge);
    EXPECT_NEAR(r.Droite, 90.0, kEdge);
    EXPECT_NEAR(r.Haut, 34.0, kEdge);

    // Nothing selected: the starting rectangle and the section untouched.
    MarkerFixture empty;
    short kept = 7;
    Rect_Reel const none = Limite_Gauche_Bas_Selection(empty.fabric(1), 1, &code, &groups, &texts, &kept);
    EXPECT_FALSE(groups);
    EXPECT_EQ(kept, 7);
    EXPECT_DOUBLE_EQ(none.Gauche, 5000.0);
    EXPECT_DOUBLE_EQ(none.Haut, -5000.0);
}

// Several pieces from the stand-by area that would stand higher than the fabric is
// wide (plus the edge tolerance) stay where they are; one piece alone is brought over.
TEST_F(StandBy, HeightWarningOnlyForSeveralPiecesFromStandBy)
{
    fabric()->Set_Largeur_Layer_Tissu(1, 20.0);
    m.drawing().Set_Tissu_Courant(1);
    CDbGrPolysObject* low = m.place(1, 1, piece, 1, placedAt(10.0, 0.0, true, 2));
    CDbGrPolysObject* high = m.place(1, 1, piece, 1, placedAt(10.0, 20.0, true, 2));
    short code = -1;
    Deplacer_La_Selections_Du_Ou_Dans_Stand_By(&m.drawing(), 1, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(warnings,
              QStringList({QStringLiteral(
                  "Cannot bring group in fabric simulation because one piece would be outside.")}));
    EXPECT_EQ(low->getWorkSection(), 2);
    EXPECT_EQ(high->getWorkSection(), 2);

    // One tall piece alone comes over onto the fabric, at its occupied length.
    warnings.clear();
    high->Set_Selection(false);
    Deplacer_La_Selections_Du_Ou_Dans_Stand_By(&m.drawing(), 1, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(low->getWorkSection(), 1);
    EXPECT_NEAR(low->Get_Rect_Englobant_GrPolys().Gauche, 120.0, kEdge);
}

TEST_F(StandBy, NoFabricOrAFlatSelectionMovesNothing)
{
    short code = -1;
    m.drawing().Set_Tissu_Courant(0);
    Deplacer_La_Selections_Du_Ou_Dans_Stand_By(&m.drawing(), 1, &code);
    EXPECT_EQ(code, 3015);

    m.drawing().Set_Tissu_Courant(1);
    CDbGrPolysObject* thin = m.place(1, 1, piece, 1, placedAt(60.0, 10.0, true));
    thin->Rect_Englobant = Rect_Reel(60.0, 10.00006, 70.0, 10.0);
    Deplacer_La_Selections_Du_Ou_Dans_Stand_By(&m.drawing(), 1, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(thin->getWorkSection(), 1);
    EXPECT_NEAR(thin->Get_Rect_Englobant_GrPolys().Gauche, 60.0, kEdge);
}

// What lies outside a fabric 100 wide: below the lower edge beyond the tolerance,
// above the width, or folded and off the fold.
TEST_F(StandBy, GroupsOutsideANarrowerFabricAreSelectedAndGoFirst)
{
    struct Row
    {
        double y;
        bool folded;
        bool outside;
    };
    Row const rows[] = {{-2.5396825396825, false, false},
                        {-2.54, false, true},
                        {96.00001, false, true},
                        {96.0, false, false},
                        {0.0001, true, true},
                        {0.0, true, false}};
    for (Row const& row : rows) {
        MarkerFixture f;
        short const s = f.addStyle(QStringLiteral("S"), {{38, "38", {2}}});
        CDbPieceObject* p = f.addPiece(1, s, 10.0, 4.0);
        CDbGrPolysObject* first = f.place(1, 1, p, 1, placedAt(0.0, 10.0));
        CDbGrPolysObject* tested = f.place(1, 1, p, 1, placedAt(20.0, row.y));
        tested->Plie = row.folded;
        tested->Rect_Englobant = Rect_Reel(20.0, row.y + 4.0, 30.0, row.y);
        short code = -1;
        Selection_Groupes_Sortis_Tissus(&f.drawing(), f.fabric(1), 1, 100.0, &code);
        EXPECT_EQ(code, 0) << row.y;
        EXPECT_EQ(tested->Get_Selection(), row.outside) << row.y;
        EXPECT_FALSE(first->Get_Selection()) << row.y;
        EXPECT_EQ(f.layer(1, 1)->Groupes_Places == tested, row.outside) << row.y;
    }
}

// The group is outside by its rectangle; its polygon inside the fabric goes to a new
// group of its own, not selected.
TEST_F(StandBy, AGroupPartlyOutsideIsSplitIntoANewGroup)
{
    LaybookTest::Chosen inside{piece, 1, placedAt(0.0, 10.0)};
    LaybookTest::Chosen outside{piece, 1, placedAt(20.0, 97.0)};
    CDbGrPolysObject* first = m.place(1, 1, piece, 1, placedAt(50.0, 10.0));
    CDbGrPolysObject* group = m.placeGroup(1, 1, {inside, outside});
    m.guideLine(1, 1, true, 101.0);
    m.guideLine(1, 1, true, 50.0);
    short code = -1;
    Selection_Groupes_Sortis_Tissus(&m.drawing(), fabric(), 1, 100.0, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(layer()->Lignes_Horizontales->Lignes.size(), 1u);
    EXPECT_TRUE(group->Get_Selection());
    EXPECT_EQ(layer()->Groupes_Places, group);
    ASSERT_EQ(group->Get_Nb_Polygones(), 1);
    EXPECT_NEAR(group->Get_Rect_Englobant_GrPolys().Bas, 97.0, kEdge);
    CDbGrPolysObject* made = nullptr;
    int count = 0;
    for (CDbGrPolysObject* g = layer()->Groupes_Places; g != nullptr; g = g->Suivant, ++count) {
        if (g != group && g != first)
            made = g;
    }
    EXPECT_EQ(count, 3);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->Get_Selection());
    EXPECT_FALSE(first->Get_Selection());
    EXPECT_EQ(made->Get_Nb_Polygones(), 1);
    EXPECT_NEAR(made->Get_Rect_Englobant_GrPolys().Haut, 14.0, kEdge);
}

TEST_F(StandBy, PolygonChainsGoBackToTheQuantities)
{
    CDbGrPolysObject* group = m.placeGroup(1, 1, {{piece, 1, placedAt(0.0, 0.0)}, {piece, 1, placedAt(20.0, 0.0)}});
    short const before = piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1);
    short code = -1;
    Modifier_Poly_Dans_Les_Tables(group->Premier_Poly, &m.drawing(), 1, fabric(), 1, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), before + 2);
    Modifier_Poly_Dans_Les_Tables(group->Premier_Poly, &m.drawing(), 1, fabric(), -1, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), before);

    EXPECT_THROW(Modifier_Poly_Dans_Les_Tables(nullptr, &m.drawing(), 1, fabric(), 1, &code), AssertionError);
    EXPECT_THROW(DbCommun::Tester_Placement_Modifie_Apres_Deplacement(nullptr, fabric(), 1), AssertionError);
    EXPECT_THROW(DbCommun::Tester_Placement_Modifie_Apres_Deplacement(&m.drawing(), nullptr, 1), AssertionError);
}

// Whichever section a caller names, the layer's one measure takes the lengths of both
// (the fixture's 120 and 40 are no group's); a section of neither changes nothing.
TEST_F(StandBy, MeasuringEitherSectionTakesTheLengthsOfBoth)
{
    m.place(1, 1, piece, 1, placedAt(30.0, 0.0));
    m.place(1, 1, piece, 1, placedAt(5.0, 0.0, false, 2));
    struct Row
    {
        short section;
        short code;
        double occupied;
        double standBy;
    };
    Row const rows[] = {{0, 77, 120.0, 40.0}, {1, 0, 40.0, 15.0}, {2, 0, 40.0, 15.0}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.section);
        layer()->Longueur_Occupee = 120.0;
        layer()->Longueur_Stand_By = 40.0;
        short code = 77;
        m.drawing().Calcule_Dessine_Longueur_Occupee_Section(row.section, fabric(), 1, &code);
        EXPECT_EQ(code, row.code);
        EXPECT_NEAR(layer()->Longueur_Occupee, row.occupied, kEdge);
        EXPECT_NEAR(layer()->Longueur_Stand_By, row.standBy, kEdge);
    }
}

// Taking off the group that ended the stand-by area measures that area's length again,
// on the layer the view shows as on any other (0: a caller that shows none).
TEST_F(StandBy, TakingStandByGroupsOffMeasuresTheStandByLength)
{
    for (short displayed : {short(1), short(0)}) {
        SCOPED_TRACE(displayed);
        MarkerFixture f;
        short const s = f.addStyle(QStringLiteral("S"), {{38, "38", {4}}});
        CDbPieceObject* p = f.addPiece(1, s, 10.0, 4.0);
        f.place(1, 1, p, 1, placedAt(0.0, 0.0));
        f.place(1, 1, p, 1, placedAt(5.0, 0.0, false, 2));
        f.place(1, 1, p, 1, placedAt(40.0, 0.0, true, 2));
        short code = -1;
        f.fabric(1)->Recalculer_Longueur_Du_Layer(1, &code);
        ASSERT_NEAR(f.layer(1, 1)->Longueur_Stand_By, 50.0, kEdge);
        f.fabric(1)->Remonter_GrPolys_Selection(&f.drawing(), displayed, 1, false, true, &code);
        EXPECT_EQ(code, 0);
        EXPECT_NEAR(f.layer(1, 1)->Longueur_Stand_By, 15.0, kEdge);
        EXPECT_NEAR(f.layer(1, 1)->Longueur_Occupee, 10.0, kEdge);
    }
}

// Taking the selection off a layer gives its pieces back, lowers the placed area
// without going below zero, and frees the groups once no selection names them.
TEST_F(StandBy, TakingSelectedGroupsOffFreesThemOnceNoSelectionNamesThem)
{
    boost::shared_ptr<Document> document = m.handOver();
    CDbGrPolysObject* taken = m.place(1, 1, piece, 1, placedAt(115.0, 0.0, true));
    CDbGrPolysObject* kept = m.place(1, 1, piece, 1, placedAt(0.0, 0.0));
    layer()->Aire_Placee = 10.0;
    layer()->Curseur = taken;
    auto selection = boost::static_pointer_cast<CMarkerSelection>(document->selection());
    selection->insertSelectedObject(taken);
    ASSERT_TRUE(document->hasSelection());
    short const before = piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1);

    short code = -1;
    fabric()->Remonter_GrPolys_Selection(&m.drawing(), 1, 1, true, true, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(layer()->Groupes_Places, kept);
    EXPECT_EQ(kept->Suivant, nullptr);
    EXPECT_NE(layer()->Curseur, taken);
    EXPECT_DOUBLE_EQ(layer()->Aire_Placee, 0.0);
    EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), before + 1);
    // The occupied length came down to the remaining group.
    EXPECT_NEAR(layer()->Longueur_Occupee, 10.0, kEdge);
    // The freed group is in no selection: nothing reads it (the sanitizer would say).
    EXPECT_FALSE(document->hasSelection());
    EXPECT_FALSE(document->selectionBound().isValid());
    EXPECT_FALSE(selection->select(true));
    EXPECT_EQ(selection->lastSelectedObject(), nullptr);
}

TEST_F(StandBy, IncompleteSplitSelectionIsRefused)
{
    Placement first = placedAt(0.0, 0.0, true);
    first.splitPart = 1;
    first.bundle = 65;
    Placement second = placedAt(30.0, 0.0);
    second.splitPart = 0;
    second.bundle = 65;
    CDbGrPolysObject* a = m.place(1, 1, piece, 1, first);
    m.place(1, 1, piece, 1, second);
    short code = -1;
    fabric()->Remonter_GrPolys_Selection(&m.drawing(), 1, 1, false, false, &code);
    EXPECT_EQ(warnings, QStringList({QStringLiteral("Split parts of pieces, must be selected.")}));
    EXPECT_EQ(layer()->Groupes_Places, a);
}

// The cut removal hands the groups, guide lines and texts to the caller and
// recomputes the length of the active section.
TEST_F(StandBy, CutRemovalHandsGroupsLinesAndTextsOver)
{
    boost::shared_ptr<Document> document = m.handOver();
    CDbGrPolysObject* taken = m.place(1, 1, piece, 1, placedAt(115.0, 0.0, true));
    CDbGrPolysObject* kept = m.place(1, 1, piece, 1, placedAt(0.0, 0.0));
    CDbLineObject* vertical = m.guideLine(1, 1, false, 40.0, true);
    m.guideLine(1, 1, true, 20.0);
    layer()->Aire_Placee = 3.0;
    document->undoStack()->push(new QUndoCommand(QStringLiteral("older")));
    QList<CDbMarkerObject*> removed;
    short code = -1;
    Clic_Remonter_La_Selection_GrPolys_Lignes_Textes_Layer(document, fabric(), 1, removed, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(removed.size(), 2);
    EXPECT_EQ(removed.at(0), taken);
    EXPECT_EQ(removed.at(1), vertical);
    EXPECT_FALSE(taken->Get_Selection());
    EXPECT_FALSE(vertical->Get_Selection());
    EXPECT_EQ(layer()->Groupes_Places, kept);
    EXPECT_TRUE(layer()->Lignes_Verticales->Lignes.empty());
    EXPECT_DOUBLE_EQ(layer()->Aire_Placee, 0.0);
    EXPECT_NEAR(layer()->Longueur_Occupee, 10.0, kEdge);
    // No master among them: older commands stay.
    EXPECT_EQ(document->undoStack()->count(), 1);
    for (CDbMarkerObject* object : removed)
        delete object;

    QList<CDbMarkerObject*> none;
    Clic_Remonter_La_Selection_GrPolys_Lignes_Textes_Layer(document, nullptr, 1, none, &code);
    EXPECT_EQ(code, 3015);
}

TEST_F(StandBy, CutWhileTheViewShowsTheStandByAreaMeasuresTheFabric)
{
    boost::shared_ptr<Document> document = m.handOver();
    m.place(1, 1, piece, 1, placedAt(115.0, 0.0, true));
    m.place(1, 1, piece, 1, placedAt(0.0, 0.0));
    short code = -1;
    document->drawing()->Set_Doc_Section_Active(2, &code);
    ASSERT_EQ(code, 0);
    fabric()->Recalculer_Longueur_Du_Layer(1, &code);
    ASSERT_GT(layer()->Longueur_Occupee, 115.0);
    QList<CDbMarkerObject*> removed;
    Clic_Remonter_La_Selection_GrPolys_Lignes_Textes_Layer(document, fabric(), 1, removed, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_NEAR(layer()->Longueur_Occupee, 10.0, kEdge);
    for (CDbMarkerObject* object : removed)
        delete object;
}

TEST_F(StandBy, LockedGuideLinesStayOnTheLayer)
{
    boost::shared_ptr<Document> document = m.handOver();
    m.drawing().setLockGuidesLine(true);
    CDbLineObject* vertical = m.guideLine(1, 1, false, 40.0, true);
    QList<CDbMarkerObject*> removed;
    short code = -1;
    Clic_Remonter_La_Selection_GrPolys_Lignes_Textes_Layer(document, fabric(), 1, removed, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(layer()->Lignes_Verticales->Lignes.size(), 1u);
    EXPECT_TRUE(vertical->Get_Selection());
}

// A linked-block master takes its slave out of the other fabric, freeing groups that
// older commands may hold: the stack is emptied before.
TEST_F(StandBy, CuttingAMasterEmptiesTheUndoStackFirst)
{
    boost::shared_ptr<Document> document = m.handOver();
    CDbGrPolysObject* master = m.place(1, 1, piece, 1, placedAt(100.0, 0.0, true));
    LaybookTest::blocked(master->Blocking, 1, 1, 4);
    QUndoStack* stack = document->undoStack();
    stack->push(new QUndoCommand(QStringLiteral("older")));
    QList<CDbMarkerObject*> removed;
    short code = -1;
    Clic_Remonter_La_Selection_GrPolys_Lignes_Textes_Layer(document, fabric(), 1, removed, &code);
    EXPECT_EQ(stack->count(), 0);
    EXPECT_EQ(removed.size(), 1);
    for (CDbMarkerObject* object : removed)
        delete object;
}

namespace {

// A move of a group that an older command undoes: it reads the group.
class MoveOf : public QUndoCommand
{
public:
    explicit MoveOf(CDbGrPolysObject* group) : QUndoCommand(QStringLiteral("move")), mGroup(group) {}
    void undo() override { mGroup->Aire += 1.0; }
    void redo() override {}

private:
    CDbGrPolysObject* mGroup;
};

// A master group on fabric 1 and, on fabric 2, the slave piece of its block placed on
// layer 1.
struct MasterAndSlave
{
    MarkerFixture m{std::initializer_list<bool>{true}, 2};
    CDbGrPolysObject* master = nullptr;
    CDbGrPolysObject* slaveGroup = nullptr;

    MasterAndSlave()
    {
        short const style = m.addStyle(QStringLiteral("S"), {{38, "38", {4}}}, {1, 2});
        CDbPieceObject* piece = m.addPiece(1, style, 10.0, 4.0);
        CDbPieceObject* slave = m.addPiece(2, style, 20.0, 4.0);
        m.layOut(1, {{120.0, 100.0}});
        m.layOut(2, {{120.0, 100.0}});
        master = m.place(1, 1, piece, 1, placedAt(100.0, 0.0, true));
        LaybookTest::blocked(master->Blocking, 1, 1, 4);
        LaybookTest::slavePiece(slave, 4);
        slaveGroup = m.place(2, 1, slave, 1, placedAt(0.0, 0.0));
    }

    bool slaveGone()
    {
        short fabric = 0;
        CDbPieceObject* found = nullptr;
        m.drawing().Retourne_Linked_Block_Correspondant_Index(4, &fabric, &found);
        return found == nullptr && m.drawing().Get_Nb_Tissus() == 1;
    }
};

} // namespace

// Taking a master group off its layer takes its slave out of the other fabric, which it
// leaves empty and which goes with it.
TEST(StandBySlaves, TakingAMasterOffRemovesItsSlave)
{
    MasterAndSlave t;
    short code = -1;
    t.m.fabric(1)->Remonter_GrPolys_Selection(&t.m.drawing(), 1, 1, false, true, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(t.slaveGone());
    EXPECT_EQ(t.m.layer(1, 1)->Groupes_Places, nullptr);
}

// The cut removal of a master: the slave goes to the end, and an older move of the
// slave's group, which would read it once freed, is no longer on the stack.
TEST(StandBySlaves, CuttingAMasterRemovesItsSlaveAfterEmptyingTheStack)
{
    MasterAndSlave t;
    boost::shared_ptr<Document> document = t.m.handOver();
    QUndoStack* stack = document->undoStack();
    stack->push(new MoveOf(t.slaveGroup));
    QList<CDbMarkerObject*> removed;
    short code = -1;
    Clic_Remonter_La_Selection_GrPolys_Lignes_Textes_Layer(document, t.m.fabric(1), 1, removed, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(stack->count(), 0);
    EXPECT_TRUE(t.slaveGone());
    stack->undo();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0), t.master);
    for (CDbMarkerObject* object : removed)
        delete object;
}

// A block record may name the master's own fabric: the slave's group then lies on the
// master's layer, right after it. Taking the selected run off, the slave piece leaves
// with its group once the walk is over, so the walk never steps onto that group freed:
// selected, it is taken off with the run; not selected, it ends the run and goes with
// its piece, and the selected group after it stays.
TEST(StandBySlaves, TakingAMasterOffWhoseSlaveLiesOnItsLayer)
{
    for (bool slaveSelected : {false, true}) {
        SCOPED_TRACE(slaveSelected ? "the slave's group selected too" : "the slave's group not selected");
        LaybookTest::LinkedBlockMarker b(true, true, 1);
        CDbGrPolysObject* other = b.m.place(1, 1, b.front, 1, placedAt(100.0, 30.0, true));
        b.slaveGroup->Set_Selection(slaveSelected);
        LaybookTest::settleForSaving(b.m);
        ASSERT_EQ(b.master->Suivant, b.slaveGroup);
        ASSERT_EQ(b.slaveGroup->Suivant, other);
        short code = -1;
        b.m.fabric(1)->Remonter_GrPolys_Selection(&b.m.drawing(), 1, 1, false, true, &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(b.slave(), nullptr);
        CDbGrPolysObject* const left = b.m.layer(1, 1)->Groupes_Places;
        EXPECT_EQ(left, slaveSelected ? nullptr : other);
        if (left != nullptr) {
            EXPECT_EQ(left->Suivant, nullptr);
        }
    }
}

// The same fabric holds the slave of a fused master whose outside polygon goes to a
// group of its own when a narrower fabric is checked: the master loses its fusion and
// its slave leaves with its group, right after the master on the layer, once the walk
// is over; the group of the outside polygon stays selected.
TEST(StandBySlaves, AFusedMasterLosingAPolygonOutsideWhoseSlaveLiesOnItsLayer)
{
    MarkerFixture m;
    m.fabric(1)->setTissusName(QStringLiteral("Shell"));
    short const style = m.addStyle(QStringLiteral("S"), {{38, "38", {4}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10.0, 4.0);
    CDbPieceObject* block = m.addPiece(1, style, 30.0, 10.0);
    LaybookTest::Chosen inside{piece, 1, placedAt(0.0, 10.0)};
    LaybookTest::Chosen outside{piece, 1, placedAt(20.0, 97.0)};
    CDbGrPolysObject* master = m.placeGroup(1, 1, {inside, outside});
    master->Contours_Fusion = GroupTest::contour(-1.0, 9.0, 32.0, 93.0);
    LaybookTest::blocked(master->Blocking, 1, 1, 5);
    // Inside by its rectangle, as a group whose outer polygon lies on the fold would be.
    master->Rect_Englobant = Rect_Reel(0.0, 14.0, 10.0, 10.0);
    LaybookTest::slavePiece(block, 5)->Fabric_Id = QStringLiteral("Shell");
    CDbGrPolysObject* slaveGroup = m.place(1, 1, block, 1, placedAt(60.0, 30.0));
    ASSERT_EQ(master->Suivant, slaveGroup);
    short code = -1;
    Selection_Groupes_Sortis_Tissus(&m.drawing(), m.fabric(1), 1, 100.0, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(master->Contours_Fusion, nullptr);
    short fabric = 0;
    CDbPieceObject* slave = nullptr;
    m.drawing().Retourne_Linked_Block_Correspondant_Index(5, &fabric, &slave);
    EXPECT_EQ(slave, nullptr);
    short groups = 0;
    for (CDbGrPolysObject* g = m.layer(1, 1)->Groupes_Places; g != nullptr; g = g->Suivant) {
        ++groups;
        EXPECT_EQ(g->Get_Selection(), g != master);
    }
    EXPECT_EQ(groups, 2);
}
