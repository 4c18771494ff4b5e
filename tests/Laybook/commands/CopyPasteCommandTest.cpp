// The clipboard inside one fabric: where the copies land, what
// a paste takes from the layer's order, the refusals, the round trips through the
// document's stack, the copy under a pattern refresh, the private steps that the paste
// into another fabric shares, and what a failed insertion leaves behind.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/CollapseCommand.h"
#include "Laybook/commands/CopyPasteCommand.h"
#include "Laybook/commands/CopyPasteCommand_p.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/update/PatternPieceScrap.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LinkedBlockMarker.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/support/Throws.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;
using LaybookTest::MarkerFixture;

namespace {

constexpr char const* k_CopyPaste_Outside = "This action would paste outside of the fabric.";

// The clipboard is one per process: every test starts and ends with a fresh one.
struct CopyPasteScrapReset
{
    CopyPasteScrapReset() { Private_Scrap_Data::Reset_Instance(); }
    ~CopyPasteScrapReset() { Private_Scrap_Data::Reset_Instance(); }
};

std::vector<CDbGrPolysObject*> CopyPasteGroups(CDbLayerTissuObject const* layer, bool selectedOnly)
{
    std::vector<CDbGrPolysObject*> groups;
    for (CDbGrPolysObject* g = layer->Groupes_Places; g != nullptr; g = g->Suivant) {
        if (!selectedOnly || g->Get_Selection())
            groups.push_back(g);
    }
    return groups;
}

double CopyPasteLeft(CDbGrPolysObject const* group)
{
    return group->Get_Rect_Englobant_GrPolys().Gauche;
}

// A marker of two document layers (only the first active), one style ordering 4
// garments of its one size on layer 1 and 2 on layer 2, one 10 x 4 piece, both
// layers 100 wide. Message boxes answered and kept.
struct CopyPasteTwoLayers
{
    CopyPasteTwoLayers()
    {
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown << (box != nullptr ? box->text() : QStringLiteral("<not a message box>"));
            return int(QMessageBox::Ok);
        });
        style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {4, 2}}});
        piece = m.addPiece(1, style, 10.0, 4.0);
        for (short l : {1, 2})
            m.fabric(1)->Set_Largeur_Layer_Tissu(l, 100.0);
    }
    ~CopyPasteTwoLayers()
    {
        document.reset();
        setModalHook(ModalHook());
    }
    void open()
    {
        LaybookTest::settleForSaving(m);
        document = m.handOver();
        stack = document->undoStack();
    }
    CDbLayerGrandeursObjectTable* breakdown() const
    {
        short err = 0;
        return m.drawing().Trouver_Liste_Grandeurs_Layer(0, 1, &err);
    }

    CopyPasteScrapReset scrapReset;
    LaybookTest::ScopedTextMetrics metrics;
    MarkerFixture m{true, false};
    short style = 0;
    CDbPieceObject* piece = nullptr;
    boost::shared_ptr<Document> document;
    QUndoStack* stack = nullptr;
    QStringList shown;
};

// The state an undone paste into another layer must match: the marker read back from
// its bytes after the paste, with the pasted objects (the target layer's selection, by
// their places in its chain) taken off as a cut would take them.
LaybookTest::MarkerState CopyPasteWithoutPasted(CDbMarkerDrawing& drawing, short layer)
{
    std::vector<int> selected;
    int position = 0;
    for (CDbGrPolysObject* g = drawing.Avoir_Tissu_Courant()->Premier_GrPolys_Layer(layer); g != nullptr;
         g = g->Suivant, ++position) {
        if (g->Get_Selection())
            selected.push_back(position);
    }
    CMarkerDirectReader reader;
    std::unique_ptr<CDbMarkerDrawing> read = reader.readBody(CMarkerDirectWriter(&drawing).writeBody(0));
    if (read == nullptr) {
        ADD_FAILURE() << "the pasted marker was not read back";
        return {};
    }
    boost::shared_ptr<Document> twin = Document::create(false);
    twin->resetDrawing(read.release());
    CDbTissusObject* fabric = twin->drawing()->Avoir_Tissu_Courant();
    position = 0;
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant, ++position)
        g->Set_Selection(std::find(selected.begin(), selected.end(), position) != selected.end());
    QList<CDbMarkerObject*> removed;
    short err = 0;
    Clic_Remonter_La_Selection_GrPolys_Lignes_Textes_Layer(twin, fabric, layer, removed, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(removed.size(), int(selected.size()));
    qDeleteAll(removed);
    return LaybookTest::markerState(*twin->drawing());
}

} // namespace

// Into the layer copied from, once and then again: each set of copies moves by the
// layer's length plus the gap less the clipboard's left bound, so the second lands
// after the first; both round-trip through the stack, and the clipboard stays.
TEST(CopyPasteSameLayer, CopiesLandAfterTheLayerAndRoundTrip)
{
    CopyPasteScrapReset scrapReset;
    CommandMarker c;
    c.fabric()->Gap_X = 1.5;
    c.place(10.0, 10.0, true);
    c.place(30.0, 20.0, true);
    c.place(50.0, 30.0);
    c.open();
    std::vector<double> const sources = {CopyPasteLeft(CopyPasteGroups(c.layer(), true)[0]),
                                         CopyPasteLeft(CopyPasteGroups(c.layer(), true)[1])};
    CopyPasteCommand::Copy(c.document);
    Private_Scrap_Data const& scrap = Private_Scrap_Data::instance();
    ASSERT_EQ(scrap.Dessin_Source, &c.m.drawing());
    double const left = scrap.X_Min;

    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(testing::Message() << "paste " << pass);
        double const length = c.fabric()->Get_Longueur_Occupee_Layer(1);
        std::vector<CDbGrPolysObject*> const before = CopyPasteGroups(c.layer(), false);
        std::vector<CDbGrPolysObject*> pasted;
        c.stack->clear();
        LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
            short err = -1;
            CopyPasteCommand::Paste(c.document, 1, 1, &err);
            EXPECT_EQ(err, 0);
            pasted = CopyPasteGroups(c.layer(), true);
        });
        EXPECT_EQ(c.stack->text(0), QStringLiteral("Paste"));
        ASSERT_EQ(pasted.size(), 2u);
        for (CDbGrPolysObject* g : pasted)
            EXPECT_EQ(std::count(before.begin(), before.end(), g), 0);
        EXPECT_EQ(CopyPasteGroups(c.layer(), false).size(), before.size() + 2);
        for (std::size_t i = 0; i < pasted.size(); ++i)
            EXPECT_NEAR(CopyPasteLeft(pasted[i]), sources[i] + length + 1.5 - left, 1e-9);
        EXPECT_GT(CopyPasteLeft(pasted[0]), length);
        EXPECT_FALSE(pasted[0]->Premier_Poly->ID_Txt.startsWith(QLatin1Char('x')));
        EXPECT_EQ(scrap.Dessin_Source, &c.m.drawing()) << "the clipboard stays for the next paste";
    }
    EXPECT_TRUE(c.shown.isEmpty());
}

// The extent test comes before any change: an extent ending exactly at 5000 is
// pasted (the step pushed before it is gone from the stack), one 0.001 beyond is
// refused with the warning, the layer's selection, the marker and the history
// untouched.
TEST(CopyPasteSameLayer, ExtentUpTo5000IsPastedBeyondIsRefused)
{
    struct Row
    {
        double beyond;
        bool pasted;
    };
    for (Row const row : {Row{0.0, true}, Row{0.001, false}}) {
        SCOPED_TRACE(testing::Message() << "beyond " << row.beyond);
        CopyPasteScrapReset scrapReset;
        CommandMarker c;
        CDbGrPolysObject* kept = c.place(10.0, 10.0, true);
        c.open();
        CopyPasteCommand::Copy(c.document);
        Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
        // Pushed first: a step measures its layer again.
        c.document->pushRemoveCmdUndo({}, c.fabric(), 1, QStringLiteral("Earlier"));
        c.layer()->Longueur_Occupee = 4000.0;
        c.fabric()->Gap_X = 0.5;
        scrap.X_Min = 10.0;
        scrap.X_Max = 1009.5 + row.beyond;
        LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
        short err = -1;
        CopyPasteCommand::Paste(c.document, 1, 1, &err);
        EXPECT_EQ(err, 0);
        ASSERT_EQ(c.stack->count(), 1);
        if (row.pasted) {
            EXPECT_EQ(c.stack->text(0), QStringLiteral("Paste"));
            EXPECT_FALSE(kept->Get_Selection());
            EXPECT_TRUE(c.shown.isEmpty());
        } else {
            EXPECT_EQ(c.stack->text(0), QStringLiteral("Earlier"));
            EXPECT_TRUE(kept->Get_Selection());
            EXPECT_EQ(c.shown, QStringList{QString::fromLatin1(k_CopyPaste_Outside)});
            LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "after the refusal");
        }
    }
}

// A layer outside 1 to the fabric's count is refused with 3048 before anything is read
// or changed: the selection, the marker and the history stay.
TEST(CopyPasteSameLayer, ALayerOutsideTheFabricIsRefused)
{
    for (short layer : {short(0), short(2), short(-1)}) {
        SCOPED_TRACE(testing::Message() << "layer " << layer);
        CopyPasteScrapReset scrapReset;
        CommandMarker c;
        CDbGrPolysObject* kept = c.place(10.0, 10.0, true);
        c.open();
        CopyPasteCommand::Copy(c.document);
        c.document->pushRemoveCmdUndo({}, c.fabric(), 1, QStringLiteral("Earlier"));
        LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
        short err = -1;
        c.document->paste(1, layer, &err);
        EXPECT_EQ(err, 3048);
        ASSERT_EQ(c.stack->count(), 1);
        EXPECT_EQ(c.stack->text(0), QStringLiteral("Earlier"));
        EXPECT_TRUE(kept->Get_Selection());
        EXPECT_TRUE(c.shown.isEmpty());
        LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "after the refusal");
    }
}

// With the non-negative setting, a copy whose piece has no garment left is dropped and
// the remaining copies move so that the leftmost starts at the layer's length plus the
// gap. Piece A (all 4 placed) and piece B (1 of 4 placed) are copied.
TEST(CopyPasteSameLayer, NonNegativeDropsCopiesWithoutQuantityLeft)
{
    CopyPasteScrapReset scrapReset;
    CommandMarker c;
    CDbPieceObject* b = c.m.addPiece(1, c.style, 6.0, 4.0);
    c.fabric()->Gap_X = 2.0;
    c.place(10.0, 10.0, true);
    for (double x : {40.0, 60.0, 80.0})
        c.place(x, 10.0);
    c.m.place(1, 1, b, 1, LaybookTest::placedAt(25.0, 30.0, true));
    c.open();
    // What is left to place of each piece's size: none of A, three of B.
    c.piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 0);
    b->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 3);
    CDbMarkerShareGlobales::instance()->setNonNegative(true);
    CopyPasteCommand::Copy(c.document);
    double const length = c.fabric()->Get_Longueur_Occupee_Layer(1);
    short err = -1;
    CopyPasteCommand::Paste(c.document, 1, 1, &err);
    EXPECT_EQ(err, 0);
    std::vector<CDbGrPolysObject*> const pasted = CopyPasteGroups(c.layer(), true);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0]->Premier_Poly->Index_Piece, c.m.pieceIndex(1, b));
    EXPECT_NEAR(CopyPasteLeft(pasted[0]), length + 2.0, 1e-9);
}

// The cut copies the selection, takes it off and pushes "Cut": before = after undo =
// after undo, redo, undo; the modified signal is emitted once.
TEST(CopyPasteCut, RoundTripsAndFillsTheClipboard)
{
    CopyPasteScrapReset scrapReset;
    CommandMarker c;
    CDbGrPolysObject* cut = c.place(10.0, 10.0, true);
    c.place(30.0, 10.0);
    c.open();
    QSignalSpy modified(c.document.get(), &Document::modified);
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        CopyPasteCommand::Cut(c.document);
        EXPECT_GE(modified.count(), 1);
    });
    EXPECT_EQ(c.stack->text(0), QStringLiteral("Cut"));
    std::vector<CDbGrPolysObject*> const left = CopyPasteGroups(c.layer(), false);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0], cut);
    Private_Scrap_Data const& scrap = Private_Scrap_Data::instance();
    EXPECT_EQ(scrap.Dessin_Source, &c.m.drawing());
    ASSERT_NE(scrap.Groupes, nullptr);
    EXPECT_EQ(scrap.Groupes->Suivant, nullptr);
}

// Outside mono-layer mode copy and cut do nothing; the cut still emits modified. A
// failed mono-layer test throws for both, and the cut emits nothing then.
TEST(CopyPasteCut, OnlyInMonoLayerMode)
{
    CopyPasteScrapReset scrapReset;
    LaybookTest::ScopedTextMetrics metrics;
    MarkerFixture m{true, true};
    short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {4, 4}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10.0, 4.0);
    m.place(1, 1, piece, 1, LaybookTest::placedAt(10.0, 10.0, true));
    LaybookTest::settleForSaving(m);
    boost::shared_ptr<Document> document = m.handOver();
    QSignalSpy modified(document.get(), &Document::modified);
    LaybookTest::MarkerState const before = LaybookTest::markerState(m.drawing());
    CopyPasteCommand::Copy(document);
    CopyPasteCommand::Cut(document);
    EXPECT_EQ(Private_Scrap_Data::instance().Dessin_Source, nullptr);
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(document->undoStack()->count(), 0);
    LaybookTest::expectSameState(before, LaybookTest::markerState(m.drawing()), "after copy and cut");

    CDbLayerObjectTable const layers = m.drawing().Layers;
    m.drawing().Layers.clear();
    for (bool cut : {false, true}) {
        KivTest::expectThrow<FatalError>(
            [&] { cut ? CopyPasteCommand::Cut(document) : CopyPasteCommand::Copy(document); },
            "Unexpected error: Cannot Edit");
    }
    m.drawing().Layers = layers;
    EXPECT_EQ(modified.count(), 1);
}

// Cutting a linked block's master takes the slave piece out of fabric 2 with its
// groups, and fabric 2 with it. Nothing can give them back, so the history goes before
// anything changes and the cut is no step: the older mirror of the slave's group is
// gone, and the clipboard still holds the master's copy. A master without a slave
// takes nothing else and is cut through the stack.
TEST(CopyPasteCut, ALinkedBlockMasterWithItsSlaveIsCutForGood)
{
    for (bool withSlave : {true, false}) {
        SCOPED_TRACE(withSlave ? "with its slave" : "without a slave");
        CopyPasteScrapReset scrapReset;
        LaybookTest::LinkedBlockMarker b(withSlave);
        b.open();
        if (withSlave) {
            b.pushMirrorOfTheSlave();
            ASSERT_TRUE(b.master->Get_Selection());
            CopyPasteCommand::Cut(b.document);
            ASSERT_EQ(b.stack->count(), 0);
            EXPECT_EQ(b.slave(), nullptr);
            EXPECT_EQ(b.m.drawing().Get_Nb_Tissus(), 1);
            EXPECT_EQ(b.m.layer(1, 1)->Groupes_Places, nullptr);
            LaybookTest::MarkerState const after = LaybookTest::markerState(b.m.drawing());
            b.stack->undo();
            b.stack->undo();
            LaybookTest::expectSameState(after, LaybookTest::markerState(b.m.drawing()), "undo after the cut");
        } else {
            LaybookTest::expectRoundTrip(b.m.drawing(), *b.stack, [&] { CopyPasteCommand::Cut(b.document); });
            EXPECT_EQ(b.stack->text(0), QStringLiteral("Cut"));
        }
        Private_Scrap_Data const& scrap = Private_Scrap_Data::instance();
        EXPECT_EQ(scrap.Dessin_Source, &b.m.drawing());
        ASSERT_NE(scrap.Groupes, nullptr);
        EXPECT_EQ(scrap.Groupes->Suivant, nullptr);
        EXPECT_TRUE(b.shown.isEmpty()) << b.shown.join(QStringLiteral(" | ")).toStdString();
    }
}

// A block record naming the master's own fabric puts the slave piece there, its group
// right after the master on the same layer. Cutting the master takes that group out
// with the slave piece, after the walk of the selection has passed it: the walk never
// meets it freed, whether the group was selected too or not, and every selected group
// leaves the layer.
TEST(CopyPasteCut, AMasterWhoseSlaveLiesOnItsLayerIsCutWithoutReadingTheSlaveFreed)
{
    for (bool slaveSelected : {false, true}) {
        SCOPED_TRACE(slaveSelected ? "the slave's group selected too" : "the master alone selected");
        CopyPasteScrapReset scrapReset;
        LaybookTest::LinkedBlockMarker b(true, true, 1);
        CDbGrPolysObject* other = b.m.place(1, 1, b.front, 1, LaybookTest::placedAt(100.0, 30.0, true));
        b.slaveGroup->Set_Selection(slaveSelected);
        b.open();
        ASSERT_EQ(b.master->Suivant, b.slaveGroup);
        ASSERT_EQ(b.slaveGroup->Suivant, other);
        b.pushMirrorOfTheSlave();
        for (CDbGrPolysObject* g : {b.master, other})
            g->Set_Selection(true);
        b.slaveGroup->Set_Selection(slaveSelected);
        CopyPasteCommand::Cut(b.document);
        EXPECT_EQ(b.stack->count(), 0);
        EXPECT_EQ(b.slave(), nullptr);
        EXPECT_EQ(b.m.layer(1, 1)->Groupes_Places, nullptr);
        EXPECT_TRUE(b.shown.isEmpty()) << b.shown.join(QStringLiteral(" | ")).toStdString();
    }
}

// Cutting a master for good takes its slave's groups off whichever layers and sections
// they lie on, the furthest ones among them: every layer keeps the lengths its groups
// give, so a collapse afterwards, which measures again, gives the same bytes back.
TEST(CopyPasteCut, AMasterCutForGoodLeavesTheLengthsItsGroupsGive)
{
    struct Row
    {
        char const* name;
        short slaveOn;
        short slaveSection;
    };
    Row const rows[] = {
        {"the slave on its own fabric, on the fabric", 2, 1},
        {"the slave on its own fabric, in the stand-by area", 2, 2},
        {"the slave on the master's layer, on the fabric", 1, 1},
        {"the slave on the master's layer, in the stand-by area", 1, 2},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        CopyPasteScrapReset scrapReset;
        LaybookTest::LinkedBlockMarker b(true, true, r.slaveOn);
        for (short f : {short(1), short(2)})
            b.m.fabric(f)->Set_Largeur_Layer_Tissu(1, 100.0);
        // The slave's groups reach furthest in their section; what stays ends short of them.
        b.slaveGroup->setWorkSection(r.slaveSection);
        b.m.place(r.slaveOn, 1, b.block, 1, LaybookTest::placedAt(130.0, 50.0, false, r.slaveSection));
        for (short section : {short(1), short(2)})
            b.m.place(1, 1, b.front, 1, LaybookTest::placedAt(5.0, 70.0, false, section));
        CDbPieceObject* const other = b.m.addPiece(2, b.style, 8.0, 8.0);
        for (short section : {short(1), short(2)})
            b.m.place(2, 1, other, 1, LaybookTest::placedAt(5.0, 80.0, false, section));
        b.open();
        CopyPasteCommand::Cut(b.document);
        ASSERT_EQ(b.slave(), nullptr);
        for (short f = 1; f <= b.m.drawing().Get_Nb_Tissus(); ++f) {
            CDbTissusObject* const fabric = b.m.fabric(f);
            double occupied = 0.0;
            for (CDbGrPolysObject const* g = fabric->Premier_GrPolys_Layer(1); g != nullptr; g = g->Suivant) {
                if (g->getWorkSection() == 1)
                    occupied = std::max(occupied, g->Get_Rect_Englobant_GrPolys().Droite);
            }
            EXPECT_DOUBLE_EQ(b.m.layer(f, 1)->Longueur_Occupee, occupied) << "fabric " << f;
            EXPECT_DOUBLE_EQ(fabric->Get_Longueur_Occupee_Stand_By(1), fabric->Recalculer_Longueur_Du_Layer_Stand_By(1))
                << "fabric " << f;
        }
        LaybookTest::expectRoundTrip(b.m.drawing(), *b.stack, [&] {
            auto* collapse = new CCollapseCommand(b.document);
            ASSERT_TRUE(collapse->Collapse(CCollapseCommand::e_Collapse_X));
            b.stack->push(collapse);
        });
        EXPECT_TRUE(b.shown.isEmpty()) << b.shown.join(QStringLiteral(" | ")).toStdString();
    }
}

// Into another layer: the copied style's garments of the source layer join the
// target layer's order (2 + 4), the piece gets them to place less the one copy, the
// copies are marked ("x" before their identification) and the clipboard is emptied.
// Undone, the marker is the pasted one without the pasted groups.
TEST(CopyPasteOtherLayer, AddsTheSourceLayersGarmentsAndMarksTheCopies)
{
    CopyPasteTwoLayers t;
    t.m.place(1, 1, t.piece, 1, LaybookTest::placedAt(10.0, 10.0, true));
    t.m.place(1, 1, t.piece, 1, LaybookTest::placedAt(30.0, 10.0));
    t.m.place(1, 2, t.piece, 1, LaybookTest::placedAt(10.0, 10.0));
    t.open();
    CopyPasteCommand::Copy(t.document);
    short const toPlace = t.piece->Get_Qte_Piece_Grandeur_Layer(1, true, 2);
    short const onLayer1 = t.piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1);

    LaybookTest::MarkerState const before = LaybookTest::markerState(t.m.drawing());
    short err = -1;
    CopyPasteCommand::Paste(t.document, 1, 2, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(t.stack->count(), 1);
    LaybookTest::MarkerState const after = LaybookTest::markerState(t.m.drawing());
    EXPECT_FALSE(before.bytes == after.bytes);
    EXPECT_EQ(t.breakdown()->Get_Qte_BreakDown_Grandeur_Layer(0, 1), 6);
    EXPECT_EQ(t.breakdown()->Get_Qte_BreakDown_Grandeur_Layer(0, 0), 4) << "the source layer keeps its order";
    EXPECT_EQ(t.piece->Get_Qte_Piece_Grandeur_Layer(1, true, 2), toPlace + 4 - 1);
    EXPECT_EQ(t.piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), onLayer1);
    std::vector<CDbGrPolysObject*> const pasted = CopyPasteGroups(t.m.layer(1, 2), true);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_TRUE(pasted[0]->Premier_Poly->ID_Txt.startsWith(QLatin1Char('x'))) << pasted[0]->Premier_Poly->ID_Txt.toStdString();
    EXPECT_EQ(Private_Scrap_Data::instance().Dessin_Source, nullptr);

    LaybookTest::MarkerState const undone = CopyPasteWithoutPasted(t.m.drawing(), 2);
    t.stack->undo();
    LaybookTest::expectSameState(undone, LaybookTest::markerState(t.m.drawing()), "after undo");
    t.stack->redo();
    LaybookTest::expectSameState(after, LaybookTest::markerState(t.m.drawing()), "after redo");
    t.stack->undo();
    LaybookTest::expectSameState(undone, LaybookTest::markerState(t.m.drawing()), "after undo, redo, undo");
}

// Into another layer, the cut-down pairs of the source layer that the copies use move
// with their garments: each garment of the pair joins the target's entry (made when
// missing), takes one garment from each original size and gives one to the cut-down
// size. A pair the copies do not use stays behind; a target table left empty goes.
TEST(CopyPasteOtherLayer, CutDownPairsTheCopiesUseFollowThem)
{
    for (bool cutDownCopy : {true, false}) {
        SCOPED_TRACE(cutDownCopy ? "a cut-down copy" : "a plain copy");
        CopyPasteTwoLayers t;
        short const style = t.m.addStyle(QStringLiteral("C"), {{38, QStringLiteral("38"), {3, 1}},
                                                               {40, QStringLiteral("40"), {3, 1}},
                                                               {42, QStringLiteral("42"), {3, 1}}});
        CDbPieceObject* piece = t.m.addPiece(1, style, 8.0, 4.0);
        short const joined = t.m.cutDownSize(piece, 38, 40);
        t.m.cutDownSize(piece, 40, 42);
        t.m.cutDownPair(1, 1, 38, 40, style, 2);
        t.m.cutDownPair(1, 1, 40, 42, style, 1);
        if (cutDownCopy)
            t.m.cutDownPair(1, 2, 38, 40, style, 1);
        CDbGrPolysObject* copied = t.m.place(1, 1, piece, 1, LaybookTest::placedAt(10.0, 10.0, true));
        if (cutDownCopy)
            copied->Premier_Poly->Index_Grandeur = joined;
        t.open();
        CopyPasteCommand::Copy(t.document);
        short const before[3] = {piece->Get_Qte_Piece_Grandeur_Layer(1, true, 2),
                                 piece->Get_Qte_Piece_Grandeur_Layer(2, true, 2),
                                 piece->Get_Qte_Piece_Grandeur_Layer(joined, true, 2)};
        short err = -1;
        CopyPasteCommand::Paste(t.document, 1, 2, &err);
        ASSERT_EQ(err, 0);
        CDbDisplayGrandCutDownLayerObjectTable const* table = t.m.layer(1, 2)->Display_Cut_Down;
        if (!cutDownCopy) {
            EXPECT_EQ(table, nullptr);
            EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 2), before[0] + 3 - 1);
            continue;
        }
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->size(), 1);
        EXPECT_EQ(table->at(0).Premiere_Grandeur, 38);
        EXPECT_EQ(table->at(0).Seconde_Grandeur, 40);
        EXPECT_EQ(table->at(0).Quantite, 3);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 2), before[0] + 3 - 2);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(2, true, 2), before[1] + 3 - 2);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(joined, true, 2), before[2] + 2 - 1);
        EXPECT_EQ(t.m.layer(1, 1)->Display_Cut_Down->size(), 2) << "the source layer keeps its pairs";
    }
}

// A hybrid fabric (no pieces) has no garments to move: the copies go into the other
// layer as they are, with no bundle given, and the style's order stays.
TEST(CopyPasteOtherLayer, HybridFabricMovesNoQuantity)
{
    CopyPasteScrapReset scrapReset;
    LaybookTest::ScopedTextMetrics metrics;
    MarkerFixture m{true, false};
    m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {4, 2}}});
    for (short l : {1, 2})
        m.fabric(1)->Set_Largeur_Layer_Tissu(l, 100.0);
    auto* polygon = new CDbPolygone(2, 0, 0, 0);
    LaybookTest::reshape(polygon, {{10.0, 10.0}, {20.0, 10.0}, {20.0, 14.0}, {10.0, 14.0}});
    m.group(1, 1, {polygon})->Set_Selection(true);
    ASSERT_TRUE(m.fabric(1)->Est_Tissu_Hybride());
    LaybookTest::settleForSaving(m);
    boost::shared_ptr<Document> document = m.handOver();
    CopyPasteCommand::Copy(document);
    ASSERT_NE(Private_Scrap_Data::instance().Groupes, nullptr);
    short err = -1;
    CopyPasteCommand::Paste(document, 1, 2, &err);
    ASSERT_EQ(err, 0);
    std::vector<CDbGrPolysObject*> const pasted = CopyPasteGroups(m.layer(1, 2), true);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0]->Premier_Poly->Bundle_Lettre, 0);
    short code = 0;
    EXPECT_EQ(m.drawing().Trouver_Liste_Grandeurs_Layer(0, 1, &code)->Get_Qte_BreakDown_Grandeur_Layer(0, 1), 2);
    EXPECT_EQ(Private_Scrap_Data::instance().Dessin_Source, nullptr);
    EXPECT_EQ(document->undoStack()->count(), 1);
}

// A clipboard of guide lines and a text only: pasted into another layer, the lines
// keep their order and all move by the same amount, the text comes along, and the
// clipboard is emptied.
TEST(CopyPasteOtherLayer, GuideLinesAndTextsAlone)
{
    CopyPasteTwoLayers t;
    t.m.drawing().setShowGuidesLine(true);
    t.m.guideLine(1, 1, false, 20.0, true);
    t.m.guideLine(1, 1, false, 35.0, true);
    t.m.guideLine(1, 1, false, 60.0);
    LaybookTest::textOn(t.m.layer(1, 1)->Textes, QStringLiteral("T"), 15.0, 5.0)->Set_Selection(true);
    t.m.place(1, 2, t.piece, 1, LaybookTest::placedAt(10.0, 10.0));
    t.open();
    CopyPasteCommand::Copy(t.document);
    ASSERT_EQ(Private_Scrap_Data::instance().Groupes, nullptr);
    short err = -1;
    CopyPasteCommand::Paste(t.document, 1, 2, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(t.stack->count(), 1);
    std::vector<double> positions;
    for (CDbLineObject const* line : t.m.layer(1, 2)->Lignes_Verticales->Lignes) {
        EXPECT_TRUE(line->Get_Selection());
        positions.push_back(line->Position);
    }
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_NEAR(positions[1] - positions[0], 15.0, 1e-9);
    ASSERT_NE(t.m.layer(1, 2)->Textes, nullptr);
    EXPECT_EQ(t.m.layer(1, 2)->Textes->Get_Nb_Elements(), 1);
    EXPECT_EQ(Private_Scrap_Data::instance().Dessin_Source, nullptr);
}

// Under a pattern refresh, copy and cut hand the refreshed piece to the system
// clipboard and change no marker byte; the cut drops the selected piece record, and
// a selection past the end of its chain is refused. Without a piece nothing changes.
TEST(CopyPasteRefresh, CopyAndCutHandThePieceOver)
{
    enum class Source { None, Current, Selected, PastTheChain };
    struct Row
    {
        char const* name;
        Source source;
        bool cut;
    };
    std::vector<Row> const rows = {{"nothing, copy", Source::None, false},   {"nothing, cut", Source::None, true},
                                   {"current piece", Source::Current, false}, {"selected record", Source::Selected, true},
                                   {"past the chain", Source::PastTheChain, true}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CopyPasteScrapReset scrapReset;
        CommandMarker c;
        c.place(10.0, 10.0, true);
        c.open();
        CDbMarkerDrawing& drawing = c.m.drawing();
        auto* record = new CDbPatternRefreshObject();
        drawing.Pattern_Refresh = record;
        auto fabricRecord = boost::make_shared<CDbTissusRefreshObject>();
        fabricRecord->Pieces = new CDbPieceRefreshObject(false, c.piece, c.piece,
                                                         new CDbPieceRefreshObject(false, c.piece, c.piece, nullptr));
        record->Tissus.append(fabricRecord);
        record->Tissu_Courant = 1;
        if (row.source == Source::Current)
            record->Piece_Ouverte_Selectionnee = c.piece;
        else if (row.source == Source::Selected)
            fabricRecord->Piece_Selectionnee = 2;
        else if (row.source == Source::PastTheChain)
            fabricRecord->Piece_Selectionnee = 3;
        QApplication::clipboard()->clear();
        QSignalSpy modified(c.document.get(), &Document::modified);
        LaybookTest::MarkerState const before = LaybookTest::markerState(drawing);

        auto run = [&] { row.cut ? CopyPasteCommand::Cut(c.document) : CopyPasteCommand::Copy(c.document); };
        if (row.source == Source::PastTheChain) {
            KivTest::expectThrow<FatalError>(run, "Unexpected error: Cannot Edit");
            EXPECT_EQ(modified.count(), 0);
        } else {
            run();
            EXPECT_EQ(modified.count(), row.cut ? 1 : 0);
        }
        bool const handed = row.source == Source::Current || row.source == Source::Selected;
        QMimeData const* data = QApplication::clipboard()->mimeData();
        EXPECT_EQ(data != nullptr && data->hasFormat(patternPieceMimeType()), handed);
        EXPECT_EQ(record->Piece_Marker_Scrap, handed ? c.piece : nullptr);
        EXPECT_EQ(Private_Scrap_Data::instance().Dessin_Source, handed ? &drawing : nullptr);
        if (handed) {
            EXPECT_EQ(record->Valeur_Scrap, row.source == Source::Current ? 1 : 0);
            EXPECT_EQ(record->Nom_Scrap, QStringLiteral("S"));
            EXPECT_NE(record->Nid_Scrap, nullptr);
        }
        int chain = 0;
        for (CDbPieceRefreshObject* p = fabricRecord->Pieces; p != nullptr; p = p->Suivant)
            ++chain;
        EXPECT_EQ(chain, row.source == Source::Selected ? 1 : 2);
        if (row.source == Source::Selected) {
            EXPECT_EQ(fabricRecord->Piece_Selectionnee, 0);
        }
        EXPECT_EQ(c.stack->count(), 0);
        LaybookTest::expectSameState(before, LaybookTest::markerState(drawing), "after the refresh copy");

        Detruire_Liste_Piece_refresh(fabricRecord->Pieces);
        fabricRecord->Pieces = nullptr;
        drawing.Pattern_Refresh = nullptr;
        delete record;
        QApplication::clipboard()->clear();
    }
}

// A piece without a style number and a record without a style to match: no style to
// hand over with it.
TEST(CopyPasteRefresh, NoStyleIsAnInvalidOperation)
{
    CopyPasteScrapReset scrapReset;
    CommandMarker c;
    c.open();
    CDbMarkerDrawing& drawing = c.m.drawing();
    auto* record = new CDbPatternRefreshObject();
    drawing.Pattern_Refresh = record;
    record->Piece_Ouverte_Selectionnee = c.piece;
    c.piece->Set_No_Style_Piece(0);
    KivTest::expectThrow<AssertionError>([&] { CopyPasteCommand::Copy(c.document); }, "Invalid Operation");
    c.piece->Set_No_Style_Piece(c.style);
    drawing.Pattern_Refresh = nullptr;
    delete record;
}

// The private services the paste into another fabric shares: the piece and style
// lists in order of first appearance (paired polygons included), the size-and-style
// test, and the garments of one style added from one layer to another.
TEST(CopyPasteServices, PieceStyleAndSizeLookups)
{
    CopyPasteTwoLayers t;
    short const second = t.m.addStyle(QStringLiteral("T"), {{38, QStringLiteral("38"), {1, 1}},
                                                            {40, QStringLiteral("40"), {2, 3}}});
    CDbPieceObject* big = t.m.addPiece(1, second, 20.0, 4.0);
    CDbPieceObject* small = t.m.addPiece(1, second, 4.0, 4.0);
    short const bigIndex = t.m.pieceIndex(1, big);
    short const smallIndex = t.m.pieceIndex(1, small);
    short const firstIndex = t.m.pieceIndex(1, t.piece);
    CDbGrPolysObject* head = t.m.place(1, 1, t.piece, 1, LaybookTest::placedAt(10.0, 10.0));
    CDbGrPolysObject* other = t.m.place(1, 1, big, 2, LaybookTest::placedAt(30.0, 10.0));
    LaybookTest::attachSecondPart(t.m, 1, other->Premier_Poly, small, 1, LaybookTest::placedAt(30.0, 20.0));
    t.m.place(1, 1, t.piece, 1, LaybookTest::placedAt(60.0, 10.0));

    QVector<short> pieces;
    Construit_Liste_Index_Pieces(head, &pieces);
    EXPECT_EQ(pieces, (QVector<short>{firstIndex, bigIndex, smallIndex}));
    QVector<short> styles;
    short err = -1;
    Construit_Liste_Index_Styles(t.m.fabric(1), pieces, &styles, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(styles, (QVector<short>{t.style, second}));
    styles.clear();
    Construit_Liste_Index_Styles(t.m.fabric(1), {firstIndex, 99, bigIndex}, &styles, &err);
    EXPECT_NE(err, 0) << "a piece that is not there";
    EXPECT_EQ(styles, QVector<short>{t.style});

    struct Row
    {
        short style;
        short size;
        bool found;
    };
    for (Row const row : {Row{second, 2, true}, Row{second, 1, true}, Row{t.style, 2, false}, Row{t.style, 1, true},
                          Row{second, 3, false}}) {
        SCOPED_TRACE(testing::Message() << "style " << row.style << ", size " << row.size);
        err = -1;
        EXPECT_EQ(Ind_Grand_De_Style_Existe_Dans_Copie(t.m.fabric(1), head, row.style, row.size, &err), row.found);
        EXPECT_EQ(err, 0);
    }

    // Style 2 on layer 1 (1 and 2 garments) joins layer 2 (1 and 3): 2 and 5; the big
    // piece is double, so both hands get them, times its quantity per garment.
    big->Set_KIV_Piece_Simple(false);
    big->Set_KIV_Piece_Quantite(2);
    short const before[2] = {big->Get_Qte_Piece_Grandeur_Layer(1, true, 2), big->Get_Qte_Piece_Grandeur_Layer(2, false, 2)};
    short const untouched = t.piece->Get_Qte_Piece_Grandeur_Layer(1, true, 2);
    Ajoute_Quantites_Dans_Layer_Destin(&t.m.drawing(), 1, 2, 1, second, &err);
    EXPECT_EQ(err, 0);
    short code = 0;
    CDbLayerGrandeursObjectTable* list = t.m.drawing().Trouver_Liste_Grandeurs_Layer(second - 1, 1, &code);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Get_Qte_BreakDown_Grandeur_Layer(0, 1), 2);
    EXPECT_EQ(list->Get_Qte_BreakDown_Grandeur_Layer(1, 1), 5);
    EXPECT_EQ(list->Get_Qte_BreakDown_Grandeur_Layer(1, 0), 2);
    EXPECT_EQ(big->Get_Qte_Piece_Grandeur_Layer(1, true, 2), before[0] + 2);
    EXPECT_EQ(big->Get_Qte_Piece_Grandeur_Layer(2, false, 2), before[1] + 4);
    EXPECT_EQ(t.piece->Get_Qte_Piece_Grandeur_Layer(1, true, 2), untouched);
    Ajoute_Quantites_Dans_Layer_Destin(&t.m.drawing(), 2, 2, 1, second, &err);
    EXPECT_EQ(err, 3047) << "a fabric that is not there";
}

// A copy that fails during the insertion ends the paste with its code and pushes
// nothing; the copies inserted before it stay, and the later copies, the guide lines
// and the texts that were never inserted are freed (the leak checker sees them
// otherwise).
TEST(CopyPasteFaults, FailedInsertionFreesWhatWasNotInserted)
{
    CopyPasteScrapReset scrapReset;
    CommandMarker c;
    c.m.drawing().setShowGuidesLine(true);
    for (double x : {10.0, 30.0, 50.0})
        c.place(x, 10.0, true);
    c.m.guideLine(1, 1, false, 70.0, true);
    LaybookTest::textOn(c.layer()->Textes, QStringLiteral("T"), 15.0, 5.0)->Set_Selection(true);
    c.open();
    CopyPasteCommand::Copy(c.document);
    // Identifications that name no piece, so that the second copy fails only where
    // its garment is counted, after it went into the layer.
    CDbPrefDisplayPrint& display = CDbMarkerShareGlobales::instance()->getDisplayPrint();
    display.Id_Numero = false;
    display.Id_Nom_Taille = false;
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    ASSERT_NE(scrap.Groupes, nullptr);
    ASSERT_NE(scrap.Groupes->Suivant, nullptr);
    scrap.Groupes->Suivant->Premier_Poly->Index_Piece = 99;
    std::size_t const before = CopyPasteGroups(c.layer(), false).size();
    short err = 0;
    CopyPasteCommand::Paste(c.document, 1, 1, &err);
    EXPECT_NE(err, 0);
    EXPECT_EQ(c.stack->count(), 0);
    EXPECT_EQ(CopyPasteGroups(c.layer(), false).size(), before + 2);
    EXPECT_EQ(c.layer()->Lignes_Verticales->Lignes.size(), 1u);
    EXPECT_EQ(c.layer()->Textes->Get_Nb_Elements(), 1);
}
