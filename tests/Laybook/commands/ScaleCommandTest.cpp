// The shrinkage scale as an undo step: polygons scaled about their own centres, the
// fabric's scale record, the refusal that gives everything back, the folded groups
// taken off first, and the errors shown by doScale.

#include "Laybook/commands/ScaleCommand.h"
#include "Laybook/commands/SymmetyCommand.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/LinkedBlockMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/Laybook/marker/groups/GroupFixture.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <utility>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

constexpr double kScaleNear = 1e-4;

CDbScaleObject overallScale(float percent)
{
    CDbScaleObject s;
    s.Mode = 1;
    s.Pourcentage = percent;
    return s;
}

CDbScaleObject separateScale(float x, float y)
{
    CDbScaleObject s;
    s.Mode = 2;
    s.Pourcentage_X = x;
    s.Pourcentage_Y = y;
    return s;
}

void expectScaledRect(Rect_Reel const& r, double left, double bottom, double right, double top, std::string const& what)
{
    EXPECT_NEAR(r.Gauche, left, kScaleNear) << what;
    EXPECT_NEAR(r.Bas, bottom, kScaleNear) << what;
    EXPECT_NEAR(r.Droite, right, kScaleNear) << what;
    EXPECT_NEAR(r.Haut, top, kScaleNear) << what;
}

Rect_Reel scaledContourRect(CDbGrPolysObject const* group)
{
    LaybookTest::Extent const e = LaybookTest::extentOf(group->Premier_Poly->Liste_Vect_Contour[0]);
    return Rect_Reel(e.left, e.top, e.right, e.bottom);
}

// A group that a scale too small to draw a margin from makes fail once it is scaled:
// a fused group with a margin fails its fusion (an error code); a blocked polygon
// whose notches were converted has them converted again and blocked anew, which
// throws. The group is the piece placed at (20, 30).
enum class Failing { Fused, BlockedAndConverted };

void makeFailing(Failing how, CDbMarkerDrawing& drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group)
{
    if (how == Failing::Fused) {
        group->Contours_Fusion = GroupTest::contour(19.0, 29.0, 12.0, 6.0);
        group->Blocking.Marge_1 = 1.0;
        return;
    }
    short err = 0;
    group->Blocking_GrPolys(&drawing, fabric, layer, false, 0, true, 1.0, 0.0, 0.0, 0.0, &err);
    EXPECT_EQ(err, 0) << "the group was not blocked";
    group->Premier_Poly->Etat_Conversion_Notch = 2;
}

// The texts of the message boxes shown while it lives, each answered Ok.
struct ShownTexts
{
    ShownTexts()
    {
        KivSystem::setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            texts << (box != nullptr ? box->text() : QStringLiteral("<not a message box>"));
            return int(QMessageBox::Ok);
        });
    }
    ~ShownTexts() { KivSystem::setModalHook(KivSystem::ModalHook()); }
    ShownTexts(ShownTexts const&) = delete;
    ShownTexts& operator=(ShownTexts const&) = delete;

    QStringList texts;
};

// A 10 x 4 group marked folded at (20, 30) and a plain selected one at (60, 10), with
// an older step on the stack that holds the folded group: a mirror of it.
struct FoldedMarker
{
    explicit FoldedMarker(bool foldedSelected)
    {
        folded = c.place(20.0, 30.0, foldedSelected);
        folded->Premier_Poly->Sur_Pli = true;
        plain = c.place(60.0, 10.0, true);
        c.open();
        auto* older = new CSymmetyCommand(c.document);
        bool const mirrored = older->Symmety(folded, false, false);
        EXPECT_TRUE(mirrored);
        if (!mirrored) {
            delete older;
            return;
        }
        c.stack->push(older);
        // The mirror changes the selection; a run of both groups is selected again.
        if (foldedSelected) {
            folded->Set_Selection(true);
            plain->Set_Selection(true);
        }
    }

    CommandMarker c;
    CDbGrPolysObject* folded = nullptr;
    CDbGrPolysObject* plain = nullptr;
};

// A scale of 0 % on layer 1 of the fabric is refused: false, the warning, the fabric's
// record and the stack as they were; the older step on top of the stack still undoes
// afterwards. What the marker holds is the caller's to compare.
void expectAZeroScaleIsRefused(boost::shared_ptr<Document> const& document, CDbTissusObject* fabric, bool selection,
                               QStringList const& shown)
{
    QUndoStack* const stack = document->undoStack();
    int const depth = stack->count();
    CDbScaleObject scale = overallScale(0.0f);
    CScaleCommand command(document, fabric, 1, &scale, selection);
    EXPECT_FALSE(command.doScale());
    EXPECT_EQ(shown, QStringList{QStringLiteral("Cannot scale, one or more resulting pieces are not polygons.")});
    EXPECT_TRUE(fabric->Scale == CDbScaleObject());
    EXPECT_EQ(stack->count(), depth);
}

} // namespace

// The polygon (20,30)-(30,34) scaled about its centre, on the selection and on the
// whole fabric, pushed, undone and redone; only the fabric scale records the fabric's
// scale, and undo puts the old record back.
TEST(ScaleCommand, GoldensAndRoundTrips)
{
    struct Row
    {
        char const* name;
        CDbScaleObject scale;
        double left, bottom, right, top;
    };
    Row const rows[] = {
        {"overall 110", overallScale(110.0f), 19.5, 29.8, 30.5, 34.2},
        {"X 110, Y 50", separateScale(110.0f, 50.0f), 19.5, 31.0, 30.5, 33.0},
    };
    for (Row const& row : rows) {
        for (bool selection : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (selection ? ", selection" : ", fabric"));
            CommandMarker c;
            CDbGrPolysObject* group = c.place(20.0, 30.0, true);
            CDbGrPolysObject* other = c.place(60.0, 10.0, false);
            c.open();
            CDbScaleObject scale = row.scale;
            LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
                auto* command = new CScaleCommand(c.document, c.fabric(), 1, &scale, selection);
                EXPECT_EQ(command->text(), QStringLiteral("Scale"));
                ASSERT_TRUE(command->doScale());
                expectScaledRect(scaledContourRect(group), row.left, row.bottom, row.right, row.top, "scaled");
                c.stack->push(command);
            });
            expectScaledRect(scaledContourRect(group), row.left, row.bottom, row.right, row.top, "after redo");
            // The unselected group is scaled with the fabric only.
            Rect_Reel const o = scaledContourRect(other);
            EXPECT_EQ(std::abs(o.Droite - o.Gauche - 10.0) < kScaleNear, selection);
            EXPECT_EQ(c.fabric()->Scale == row.scale, !selection);
            c.stack->undo();
            expectScaledRect(scaledContourRect(group), 20.0, 30.0, 30.0, 34.0, "undone");
            EXPECT_TRUE(c.fabric()->Scale == CDbScaleObject());
            EXPECT_TRUE(c.shown.isEmpty()) << c.shown.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

// A result that is no polygon refuses the whole scale: warning, groups and the fabric's
// record as they were, false. Also with nothing placed: a fabric left with a zero
// percentage could not give its next piece the scale.
TEST(ScaleCommand, ARefusedScaleGivesEverythingBack)
{
    for (float const percent : {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity()})
    for (int const placed : {2, 0}) {
        for (bool selection : {true, false}) {
            SCOPED_TRACE(std::string(selection ? "selection" : "fabric") + (placed == 0 ? ", nothing placed" : "")
                         + ", " + std::to_string(percent) + " %");
            CommandMarker c;
            if (placed != 0) {
                c.place(20.0, 30.0, true);
                c.place(60.0, 10.0, true);
            }
            c.open();
            LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
            CDbScaleObject scale = overallScale(percent);
            CScaleCommand command(c.document, c.fabric(), 1, &scale, selection);
            EXPECT_FALSE(command.doScale());
            EXPECT_EQ(c.shown,
                      QStringList{QStringLiteral("Cannot scale, one or more resulting pieces are not polygons.")});
            LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "refused");
            EXPECT_TRUE(c.fabric()->Scale == CDbScaleObject());
        }
    }
}

// Nothing selected: nothing scaled, the private scrap still emptied, true.
TEST(ScaleCommand, NothingSelected)
{
    CommandMarker c;
    CDbGrPolysObject* group = c.place(20.0, 30.0, false);
    c.open();
    Private_Scrap_Data::Reset_Instance();
    Private_Scrap_Data::instance().Dessin_Source = &c.m.drawing();
    CDbScaleObject scale = overallScale(110.0f);
    CScaleCommand command(c.document, c.fabric(), 1, &scale, true);
    EXPECT_TRUE(command.doScale());
    EXPECT_EQ(Private_Scrap_Data::instance().Dessin_Source, nullptr);
    expectScaledRect(scaledContourRect(group), 20.0, 30.0, 30.0, 34.0, "untouched");
}

// The document's layer count is not the fabric's: "Scale Error" shown, false, nothing
// scaled.
TEST(ScaleCommand, ALayerCountMismatchIsAScaleError)
{
    CommandMarker c;
    CDbGrPolysObject* group = c.place(20.0, 30.0, true);
    c.open();
    c.fabric()->Layers->Ajoute_Sur_Liste_Layers_Tissu();
    CDbScaleObject scale = overallScale(110.0f);
    CScaleCommand command(c.document, c.fabric(), 1, &scale, false);
    EXPECT_FALSE(command.doScale());
    EXPECT_EQ(c.shown, QStringList{QStringLiteral("Scale Error")});
    expectScaledRect(scaledContourRect(group), 20.0, 30.0, 30.0, 34.0, "untouched");
    EXPECT_TRUE(c.fabric()->Scale == CDbScaleObject());
}

// A folded group leaves the layer before a fabric scale: its piece goes back to the
// pieces to place and older steps go with the cleared stack; the scale itself is
// still one undo step.
TEST(ScaleCommand, AFoldedGroupLeavesBeforeAFabricScale)
{
    FoldedMarker f(false);
    CommandMarker& c = f.c;
    CDbGrPolysObject* plain = f.plain;
    ASSERT_EQ(c.stack->count(), 1);
    CDbScaleObject scale = overallScale(110.0f);
    auto* command = new CScaleCommand(c.document, c.fabric(), 1, &scale, false);
    ASSERT_TRUE(command->doScale());
    EXPECT_EQ(c.stack->count(), 0);
    EXPECT_EQ(c.layer()->Groupes_Places, plain);
    EXPECT_EQ(plain->Suivant, nullptr);
    c.stack->push(command);
    c.stack->undo();
    c.stack->redo();
    c.stack->undo();
    c.stack->clear();
}

// Scaling a linked-block master takes its slave piece out with its placed groups,
// which an older step holds: the stack is emptied before (the sanitised build sees a
// dangling step), and the push adds no step, so undo leaves the master scaled.
TEST(ScaleCommand, ScalingALinkedBlockMasterEmptiesTheStackFirst)
{
    LaybookTest::ScopedTextMetrics metrics;
    QStringList shown;
    KivSystem::setModalHook([&shown](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        shown << (box != nullptr ? box->text() : QStringLiteral("<not a message box>"));
        return int(QMessageBox::Ok);
    });
    {
        LaybookTest::MarkerFixture m({true}, 2);
        short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {1}}}, {1, 2});
        CDbPieceObject* front = m.addPiece(1, style, 10.0, 4.0);
        CDbPieceObject* block = m.addPiece(2, style, 30.0, 10.0);
        CDbGrPolysObject* master = m.place(1, 1, front, 1, LaybookTest::placedAt(20.0, 30.0, true));
        LaybookTest::blocked(master->Premier_Poly->Blocking, 1, 2, 5);
        CDbGrPolysObject* slave = m.place(2, 1, block, 1, LaybookTest::placedAt(20.0, 30.0, true));
        LaybookTest::slavePiece(block, 5)->Fabric_Id = QStringLiteral("Block Fabric");
        LaybookTest::settleForSaving(m);
        boost::shared_ptr<Document> document = m.handOver();
        QUndoStack* stack = document->undoStack();
        // The older step: a mirror of the slave's group on fabric 2.
        document->drawing()->Set_Tissu_Courant(2);
        auto* older = new CSymmetyCommand(document);
        ASSERT_TRUE(older->Symmety(slave, false, true));
        stack->push(older);
        document->drawing()->Set_Tissu_Courant(1);
        CDbScaleObject scale = overallScale(110.0f);
        auto* command = new CScaleCommand(document, m.fabric(1), 1, &scale, true);
        ASSERT_TRUE(command->doScale());
        EXPECT_EQ(stack->count(), 0);
        stack->push(command);
        EXPECT_EQ(stack->count(), 0);
        expectScaledRect(scaledContourRect(master), 19.5, 29.8, 30.5, 34.2, "scaled");
        stack->undo();
        stack->undo();
        expectScaledRect(scaledContourRect(master), 19.5, 29.8, 30.5, 34.2, "nothing to undo");
        document.reset();
    }
    KivSystem::setModalHook(KivSystem::ModalHook());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
}

// A fabric scale refused on its second layer gives the first layer's groups, already
// scaled, back too, and the fabric's record.
TEST(ScaleCommand, AFabricScaleRefusedOnALaterLayerRestoresTheEarlierOnes)
{
    LaybookTest::ScopedTextMetrics metrics;
    QStringList shown;
    KivSystem::setModalHook([&shown](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        shown << (box != nullptr ? box->text() : QStringLiteral("<not a message box>"));
        return int(QMessageBox::Ok);
    });
    {
        LaybookTest::MarkerFixture m({true, true});
        short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {2, 2}}});
        CDbPieceObject* piece = m.addPiece(1, style, 10.0, 4.0);
        CDbGrPolysObject* first = m.place(1, 1, piece, 1, LaybookTest::placedAt(20.0, 30.0));
        CDbGrPolysObject* second = m.place(1, 2, piece, 1, LaybookTest::placedAt(20.0, 30.0));
        // A polygon whose recorded scale has a zero percentage cannot be scaled again.
        second->Premier_Poly->Scale = separateScale(0.0f, 100.0f);
        LaybookTest::settleForSaving(m);
        boost::shared_ptr<Document> document = m.handOver();
        LaybookTest::MarkerState const before = LaybookTest::markerState(*document->drawing());
        CDbScaleObject scale = overallScale(110.0f);
        CScaleCommand command(document, m.fabric(1), 1, &scale, false);
        EXPECT_FALSE(command.doScale());
        expectScaledRect(scaledContourRect(first), 20.0, 30.0, 30.0, 34.0, "first layer given back");
        LaybookTest::expectSameState(before, LaybookTest::markerState(*document->drawing()), "refused");
        EXPECT_TRUE(m.fabric(1)->Scale == CDbScaleObject());
        document.reset();
    }
    KivSystem::setModalHook(KivSystem::ModalHook());
    EXPECT_EQ(shown, QStringList{QStringLiteral("Cannot scale, one or more resulting pieces are not polygons.")});
}

// A fabric scale measures the fabric's other layers again; its undo gives them the
// lengths they had, among them a stand-by length its groups do not give, as a file
// saved before every step measured it may hold.
TEST(ScaleCommand, UndoingAFabricScaleGivesTheOtherLayersTheirLengthsBack)
{
    LaybookTest::ScopedTextMetrics metrics;
    LaybookTest::MarkerFixture m({true, true});
    short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {2, 2}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10.0, 4.0);
    m.place(1, 1, piece, 1, LaybookTest::placedAt(20.0, 30.0));
    m.place(1, 2, piece, 1, LaybookTest::placedAt(20.0, 30.0, false, 2));
    LaybookTest::settleForSaving(m);
    m.fabric(1)->Set_Longueur_Occupee_Stand_By(2, 0.0);
    boost::shared_ptr<Document> document = m.handOver();
    QUndoStack* const stack = document->undoStack();
    LaybookTest::MarkerState const before = LaybookTest::markerState(*document->drawing());
    CDbScaleObject scale = overallScale(110.0f);
    auto* command = new CScaleCommand(document, m.fabric(1), 1, &scale, false);
    ASSERT_TRUE(command->doScale());
    stack->push(command);
    EXPECT_GT(m.fabric(1)->Get_Longueur_Occupee_Stand_By(2), 30.0);
    stack->undo();
    EXPECT_EQ(m.fabric(1)->Get_Longueur_Occupee_Stand_By(2), 0.0);
    LaybookTest::expectSameState(before, LaybookTest::markerState(*document->drawing()), "undone");
    stack->redo();
    EXPECT_GT(m.fabric(1)->Get_Longueur_Occupee_Stand_By(2), 30.0);
    stack->clear();
    document.reset();
}

// A scaled group without block values gets a new block index: kind 3 with 2 when it
// holds a blocking polygon, with 1 when it only has fusion contours.
TEST(ScaleCommand, BlockValuesOfAScaledGroup)
{
    for (bool blockingPolygon : {true, false}) {
        SCOPED_TRACE(blockingPolygon ? "blocking polygon" : "fusion contours");
        CommandMarker c;
        CDbGrPolysObject* group = c.place(20.0, 30.0, true);
        // A margin makes a blocking record; its three block values stay 0.
        if (blockingPolygon) {
            group->Premier_Poly->Blocking.Marge_1 = 1.0;
        } else {
            group->Contours_Fusion = GroupTest::contour(19.0, 29.0, 12.0, 6.0);
            group->Blocking.Marge_1 = 1.0;
        }
        c.open();
        CDbScaleObject scale = overallScale(110.0f);
        CScaleCommand command(c.document, c.fabric(), 1, &scale, true);
        ASSERT_TRUE(command.doScale());
        auto const [kind, relation, index] = LaybookTest::blockTriple(group);
        EXPECT_EQ(kind, 3);
        EXPECT_EQ(relation, blockingPolygon ? 2 : 1);
        EXPECT_GT(index, 0);
        EXPECT_TRUE(c.shown.isEmpty()) << c.shown.join(QStringLiteral(" | ")).toStdString();
    }
}

// A scale that makes two groups meet marks both as overlapping, and its redo marks them
// as the scale did, whether the document uses the layer or not: on a layer not in use
// the document's overlap search passes by, and the redo's exchange checks the layer
// all the same.
TEST(ScaleCommand, TheOverlapAScaleMakesIsMarkedAsItsRedoMarksIt)
{
    for (bool inUse : {true, false}) {
        for (bool selection : {true, false}) {
            SCOPED_TRACE(std::string(inUse ? "layer in use" : "layer not in use")
                         + (selection ? ", selection" : ", fabric"));
            CommandMarker c;
            CDbGrPolysObject* group = c.place(20.0, 30.0, true);
            CDbGrPolysObject* beside = c.place(30.2, 30.0, false);
            c.open();
            if (!inUse)
                c.m.drawing().Layers.at(0)->Rang_Stocke = 0;
            auto const marks = [&] {
                return std::make_pair(group->Get_Marque_Intersect_Polys(), beside->Get_Marque_Intersect_Polys());
            };
            ASSERT_EQ(marks(), std::make_pair(false, false));
            CDbScaleObject scale = overallScale(110.0f);
            auto* command = new CScaleCommand(c.document, c.fabric(), 1, &scale, selection);
            ASSERT_TRUE(command->doScale());
            c.stack->push(command);
            EXPECT_EQ(marks(), std::make_pair(true, true)) << "scaled";
            c.stack->undo();
            EXPECT_EQ(marks(), std::make_pair(false, false)) << "undone";
            c.stack->redo();
            EXPECT_EQ(marks(), std::make_pair(true, true)) << "redone";
        }
    }
}

// A polygon that already carries the scale asked is left as it is.
TEST(ScaleCommand, APolygonAlreadyCarryingTheScaleStays)
{
    CommandMarker c;
    CDbGrPolysObject* group = c.place(20.0, 30.0, true);
    c.open();
    CDbScaleObject scale = overallScale(110.0f);
    auto* first = new CScaleCommand(c.document, c.fabric(), 1, &scale, true);
    ASSERT_TRUE(first->doScale());
    c.stack->push(first);
    LaybookTest::MarkerState const once = LaybookTest::markerState(c.m.drawing());
    CScaleCommand again(c.document, c.fabric(), 1, &scale, true);
    ASSERT_TRUE(again.doScale());
    expectScaledRect(scaledContourRect(group), 19.5, 29.8, 30.5, 34.2, "scaled once only");
    LaybookTest::expectSameState(once, LaybookTest::markerState(c.m.drawing()), "same scale again");
}

// The refusal is known before anything leaves: the master's slave stays in fabric 2 and
// no block fabric is made, whether the master is scaled in a selection or with its
// fabric; the older mirror of the slave's group stays on the stack.
TEST(ScaleCommand, ARefusedScaleOfALinkedBlockMasterTakesNoSlaveOut)
{
    for (bool selection : {true, false}) {
        SCOPED_TRACE(selection ? "selection holding the master" : "fabric");
        LaybookTest::LinkedBlockMarker b;
        b.open();
        b.pushMirrorOfTheSlave();
        LaybookTest::MarkerState const before = LaybookTest::markerState(b.m.drawing());
        expectAZeroScaleIsRefused(b.document, b.m.fabric(1), selection, b.shown);
        LaybookTest::expectSameState(before, LaybookTest::markerState(b.m.drawing()), "refused");
        ASSERT_EQ(b.stack->count(), 1);
        b.stack->undo();
        EXPECT_EQ(b.m.drawing().Get_Nb_Tissus(), 2);
        EXPECT_NE(b.slave(), nullptr);
        EXPECT_EQ(LaybookTest::blockTriple(b.master),
                  std::make_tuple(short(1), short(2), LaybookTest::LinkedBlockMarker::k_Block));
    }
}

// Nor does a folded group of the run leave the layer before a refusal (its pieces stay
// placed, the placed area as it was), and the older mirror of it stays on the stack.
// A polygon marked folded by hand is no file's, so the layer is compared in memory.
TEST(ScaleCommand, ARefusedScaleTakesNoFoldedGroupOff)
{
    for (bool selection : {true, false}) {
        SCOPED_TRACE(selection ? "selection" : "fabric");
        FoldedMarker f(true);
        CommandMarker& c = f.c;
        CDbGrPolysObject* folded = f.folded;
        CDbGrPolysObject* plain = f.plain;
        ASSERT_EQ(c.stack->count(), 1);
        double const area = c.layer()->Aire_Placee;
        short const toPlace = c.layer()->Nb_Pieces_A_Placer;
        expectAZeroScaleIsRefused(c.document, c.fabric(), selection, c.shown);
        EXPECT_EQ(c.layer()->Groupes_Places, folded);
        EXPECT_EQ(folded->Suivant, plain);
        EXPECT_EQ(plain->Suivant, nullptr);
        EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, area);
        EXPECT_EQ(c.layer()->Nb_Pieces_A_Placer, toPlace);
        expectScaledRect(scaledContourRect(plain), 60.0, 10.0, 70.0, 14.0, "unscaled");
        ASSERT_EQ(c.stack->count(), 1);
        c.stack->undo();
    }
}

// Scaling a linked-block master takes its slave piece out with its placed group and
// makes a new slave from the scaled master: no undo can give the slave back as it was.
// The stack is emptied before anything changes and the push adds no step; the marker
// stays scaled, its layer as long as the scaled master reaches. The slave may lie on
// another fabric or, when the block record names the master's own fabric, right after
// the master on its layer, where a fabric scale walks on past the group that left. A
// master whose block has no slave scales through the stack as any group, and undo
// gives back the first bytes.
TEST(ScaleCommand, ScalingAMasterWhoseSlaveLeavesIsNoStep)
{
    struct Row
    {
        char const* name;
        bool withSlave;
        short slaveFabric;
    };
    Row const rows[] = {
        {"a slave on another fabric", true, 2},
        {"a slave on the master's layer", true, 1},
        {"no slave", false, 2},
    };
    for (Row const& row : rows) {
        for (bool selection : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (selection ? ", selection" : ", fabric"));
            LaybookTest::LinkedBlockMarker b(row.withSlave, true, row.slaveFabric);
            b.open();
            CDbScaleObject scale = overallScale(110.0f);
            if (!row.withSlave) {
                LaybookTest::expectRoundTrip(b.m.drawing(), *b.stack, [&] {
                    auto* command = new CScaleCommand(b.document, b.m.fabric(1), 1, &scale, selection);
                    ASSERT_TRUE(command->doScale());
                    b.stack->push(command);
                });
                EXPECT_TRUE(b.shown.isEmpty()) << b.shown.join(QStringLiteral(" | ")).toStdString();
                continue;
            }
            b.pushMirrorOfTheSlave();
            b.master->Set_Selection(true);
            auto* command = new CScaleCommand(b.document, b.m.fabric(1), 1, &scale, selection);
            ASSERT_TRUE(command->doScale()) << b.shown.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(b.stack->count(), 0);
            LaybookTest::MarkerState const after = LaybookTest::markerState(b.m.drawing());
            b.stack->push(command);
            EXPECT_EQ(b.stack->count(), 0);
            expectScaledRect(scaledContourRect(b.master), 19.5, 29.8, 30.5, 34.2, "scaled");
            // No step measures the layer for a scale the push drops: the scale does. The
            // master's blocking margin of 1 lies beyond its scaled right edge.
            EXPECT_NEAR(b.m.layer(1, 1)->Longueur_Occupee, 31.5, kScaleNear) << "the layer reaches the master alone";
            b.stack->undo();
            LaybookTest::expectSameState(after, LaybookTest::markerState(b.m.drawing()), "undo after the scale");
            EXPECT_TRUE(b.shown.isEmpty()) << b.shown.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

// The slave lying on the master's layer with its group in the selection, and a block
// record naming no fabric, so that the new slave cannot be made once the old one has
// left with its group: the scale fails, the master is given back unscaled, and the
// group that left is not read again.
TEST(ScaleCommand, AScaleFailingAfterTheSlaveLeftItsLayerGivesTheMasterBack)
{
    LaybookTest::LinkedBlockMarker b(true, true, 1);
    b.m.fabric(1)->setTissusName(QString());
    b.slave()->Get_Linked_Block_Piece()->Fabric_Id = QString();
    b.open();
    b.slaveGroup->Set_Selection(true);
    CDbScaleObject scale = overallScale(110.0f);
    CScaleCommand command(b.document, b.m.fabric(1), 1, &scale, true);
    EXPECT_FALSE(command.doScale());
    EXPECT_EQ(b.slave(), nullptr);
    EXPECT_EQ(b.stack->count(), 0);
    expectScaledRect(scaledContourRect(b.master), 20.0, 30.0, 30.0, 34.0, "given back");
    EXPECT_EQ(b.m.layer(1, 1)->Groupes_Places, b.master);
}

// A scale so small that every scaled edge is shorter than a margin can be drawn from:
// each polygon takes the scale, so nothing refuses it beforehand, and the failing
// group fails or throws once it is scaled (the text shown for a throw is the thrown
// one, so a row showing another no longer reaches the throw). Either way the scale
// changes nothing: the same bytes and the fabric's record, and the older mirror on
// the stack still undoes to the first bytes.
TEST(ScaleCommand, AScaleFailingOrThrowingAfterItsSnapshotGivesEverythingBack)
{
    struct Row
    {
        char const* name;
        Failing group;
        bool selection;
        CDbScaleObject scale;
        char const* shown;
    };
    Row const rows[] = {
        {"fused, selection, 0.0001 %", Failing::Fused, true, overallScale(0.0001f),
         "Cannot scale, one or more resulting pieces are not polygons."},
        {"fused, fabric, 0.0001 %", Failing::Fused, false, overallScale(0.0001f), "Scale Error"},
        {"fused, fabric, X 0.0001 %, Y 0.0001 %", Failing::Fused, false, separateScale(0.0001f, 0.0001f),
         "Scale Error"},
        {"blocked and converted, selection, 0.0001 %", Failing::BlockedAndConverted, true, overallScale(0.0001f),
         "Invalid Operation"},
        {"blocked and converted, fabric, 0.0001 %", Failing::BlockedAndConverted, false, overallScale(0.0001f),
         "Unexpected error."},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CommandMarker c;
        CDbGrPolysObject* failing = c.place(20.0, 30.0, true);
        makeFailing(row.group, c.m.drawing(), c.fabric(), 1, failing);
        CDbGrPolysObject* plain = c.place(60.0, 10.0, true);
        c.open();
        LaybookTest::MarkerState const first = LaybookTest::markerState(c.m.drawing());
        auto* older = new CSymmetyCommand(c.document);
        ASSERT_TRUE(older->Symmety(plain, false, false));
        c.stack->push(older);
        failing->Set_Selection(true);
        plain->Set_Selection(true);
        LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
        {
            CDbScaleObject scale = row.scale;
            CScaleCommand command(c.document, c.fabric(), 1, &scale, row.selection);
            EXPECT_FALSE(command.doScale());
        }
        EXPECT_EQ(c.shown, QStringList{QString::fromLatin1(row.shown)});
        LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "failed");
        EXPECT_TRUE(c.fabric()->Scale == CDbScaleObject());
        expectScaledRect(scaledContourRect(failing), 20.0, 30.0, 30.0, 34.0, "given back");
        ASSERT_EQ(c.stack->count(), 1);
        c.stack->undo();
        LaybookTest::expectSameState(first, LaybookTest::markerState(c.m.drawing()), "older step undone");
    }
}

// The same failures on the second layer of a fabric scale: the first layer's group,
// already scaled, comes back too.
TEST(ScaleCommand, AFabricScaleFailingOrThrowingOnALaterLayerGivesTheEarlierOnesBack)
{
    LaybookTest::ScopedTextMetrics metrics;
    for (bool fused : {true, false}) {
        SCOPED_TRACE(fused ? "fused" : "blocked and converted");
        ShownTexts shown;
        LaybookTest::MarkerFixture m({true, true});
        short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {2, 2}}});
        CDbPieceObject* piece = m.addPiece(1, style, 10.0, 4.0);
        CDbGrPolysObject* first = m.place(1, 1, piece, 1, LaybookTest::placedAt(20.0, 30.0));
        CDbGrPolysObject* second = m.place(1, 2, piece, 1, LaybookTest::placedAt(20.0, 30.0));
        makeFailing(fused ? Failing::Fused : Failing::BlockedAndConverted, m.drawing(), m.fabric(1), 2, second);
        LaybookTest::settleForSaving(m);
        boost::shared_ptr<Document> document = m.handOver();
        LaybookTest::MarkerState const before = LaybookTest::markerState(*document->drawing());
        {
            CDbScaleObject scale = overallScale(0.0001f);
            CScaleCommand command(document, m.fabric(1), 1, &scale, false);
            EXPECT_FALSE(command.doScale());
        }
        EXPECT_EQ(shown.texts,
                  QStringList{fused ? QStringLiteral("Scale Error") : QStringLiteral("Unexpected error.")});
        expectScaledRect(scaledContourRect(first), 20.0, 30.0, 30.0, 34.0, "first layer given back");
        LaybookTest::expectSameState(before, LaybookTest::markerState(*document->drawing()), "failed");
        EXPECT_TRUE(m.fabric(1)->Scale == CDbScaleObject());
        document.reset();
    }
}
