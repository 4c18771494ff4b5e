// The document's edits of a fabric layer and the steps it pushes: placed area and
// ownership through add, remove and exchange, refused arguments, guide lines and texts,
// the clipboard test, overlap checks, splice marks, grading nests and job documents.

#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/jobs/SvgOptions.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "KivCore/plugins/PlotManager.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/support/Throws.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

class DocumentEdits : public ::testing::Test
{
protected:
    bool inLayer(CDbGrPolysObject const* group) const
    {
        for (CDbGrPolysObject const* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant) {
            if (g == group)
                return true;
        }
        return false;
    }
    // A placed group taken off the layer again: in no chain, the test's.
    std::unique_ptr<CDbGrPolysObject> looseGroup(double x, double y, short section)
    {
        CDbGrPolysObject* group = c.place(x, y, false, section);
        c.fabric()->Pop_Groupe_From_Layer(1, &group);
        return std::unique_ptr<CDbGrPolysObject>(group);
    }

    CommandMarker c;
};

} // namespace

// The exchange of two groups: whichever order the caller passes them in, the group in
// the layer's chain holds the entering state afterwards. Layer area 100, leaving group
// 30, entering group 20.
TEST_F(DocumentEdits, ExchangedGroupsChangeThePlacedAreaByTheirSections)
{
    struct Row
    {
        short leaving;
        short entering;
        double area;
    };
    std::vector<Row> const rows = {{2, 1, 120.0}, {1, 2, 70.0}, {1, 1, 90.0}, {2, 2, 100.0}};
    c.open();
    for (Row const& row : rows) {
        for (bool layerGroupFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << "leaving " << row.leaving << ", entering " << row.entering
                                            << (layerGroupFirst ? ", layer's group first" : ", copy first"));
            CDbGrPolysObject* live = c.place(10.0, 10.0, false, row.leaving);
            live->Aire = 30.0;
            std::unique_ptr<CDbGrPolysObject> copy = looseGroup(40.0, 10.0, row.entering);
            copy->Aire = 20.0;
            c.layer()->Aire_Placee = 100.0;
            short const code = layerGroupFirst
                                   ? c.document->replaceGrPolysObject(live, copy.get(), c.fabric(), 1)
                                   : c.document->replaceGrPolysObject(copy.get(), live, c.fabric(), 1);
            EXPECT_EQ(code, 0);
            EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, row.area);
            EXPECT_DOUBLE_EQ(live->Aire, 20.0);
            EXPECT_EQ(live->getWorkSection(), row.entering);
            c.fabric()->Pop_Groupe_From_Layer(1, &live);
            delete live;
        }
    }
}

// Only groups on the fabric count in the placed area, which never goes below 0.
TEST_F(DocumentEdits, AddingAndRemovingCountOnlyGroupsOnTheFabric)
{
    c.open();
    std::unique_ptr<CDbGrPolysObject> onFabric = looseGroup(10.0, 10.0, 1);
    std::unique_ptr<CDbGrPolysObject> standing = looseGroup(40.0, 10.0, 2);
    onFabric->Aire = 30.0;
    standing->Aire = 25.0;
    c.layer()->Aire_Placee = 10.0;
    ASSERT_EQ(c.document->addGrPolysObject(standing.get(), c.fabric(), 1), 0);
    EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, 10.0);
    ASSERT_EQ(c.document->addGrPolysObject(onFabric.get(), c.fabric(), 1), 0);
    EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, 40.0);
    ASSERT_EQ(c.document->removeGrPolysObject(standing.get(), c.fabric(), 1), 0);
    EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, 40.0);
    c.layer()->Aire_Placee = 10.0;
    ASSERT_EQ(c.document->removeGrPolysObject(onFabric.get(), c.fabric(), 1), 0);
    EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, 0.0);
    EXPECT_FALSE(inLayer(onFabric.get()));
    EXPECT_FALSE(onFabric->Get_Selection());
}

TEST_F(DocumentEdits, MissingObjectsOrFabricAreRefusedAndChangeNothing)
{
    CDbGrPolysObject* group = c.place(10.0, 10.0);
    CDbLineObject* line = c.m.guideLine(1, 1, false, 20.0);
    c.open();
    CDbTissusObject* const f = c.fabric();
    Document& d = *c.document;
    CDbTextObject text;
    struct Row
    {
        char const* name;
        std::function<short()> call;
    };
    std::vector<Row> const rows = {
        {"add no group", [&] { return d.addGrPolysObject(nullptr, f, 1); }},
        {"add a group to no fabric", [&] { return d.addGrPolysObject(group, nullptr, 1); }},
        {"remove no group", [&] { return d.removeGrPolysObject(nullptr, f, 1); }},
        {"remove a group from no fabric", [&] { return d.removeGrPolysObject(group, nullptr, 1); }},
        {"exchange with no group", [&] { return d.replaceGrPolysObject(group, nullptr, f, 1); }},
        {"exchange on no fabric", [&] { return d.replaceGrPolysObject(group, group, nullptr, 1); }},
        {"add a line to no fabric", [&] { return d.addLineObject(line, nullptr, 1); }},
        {"remove no line", [&] { return d.removeLineObject(nullptr, f, 1); }},
        {"exchange with no line", [&] { return d.replaceLineObject(line, nullptr, f, 1); }},
        {"add a text to no fabric", [&] { return d.addTextObject(&text, nullptr, 1); }},
        {"remove a text from no fabric", [&] { return d.removeTextObject(&text, nullptr, 1); }},
        {"exchange with no text", [&] { return d.replaceTextObject(&text, nullptr, f, 1); }},
        {"exchange with no polygon", [&] { return d.replacePolygonObject(group->Premier_Poly, nullptr, f, 1); }},
    };
    double const area = c.layer()->Aire_Placee;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(), 4203);
    }
    EXPECT_EQ(c.layer()->Groupes_Places, group);
    EXPECT_EQ(group->Suivant, nullptr);
    EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, area);
    EXPECT_EQ(c.layer()->Lignes_Verticales->Lignes.size(), 1u);
    EXPECT_EQ(c.layer()->Textes, nullptr);
}

// Guide lines locked or hidden keep a removed line, deselected; otherwise that very line
// leaves, and another at the same position stays.
TEST_F(DocumentEdits, RemovedGuideLinesLeaveOnlyWhenShownAndUnlocked)
{
    CDbLineObject* line = c.m.guideLine(1, 1, true, 30.0, true);
    CDbLineObject* twin = c.m.guideLine(1, 1, true, 30.0);
    c.open();
    CDbMarkerDrawing& drawing = c.m.drawing();
    CDbLineTableObject::t_Lignes const& lines = c.layer()->Lignes_Horizontales->Lignes;
    struct Row
    {
        bool locked;
        bool shown;
    };
    for (Row const row : {Row{true, true}, Row{false, false}}) {
        drawing.Bloquer_Lignes_Guides = row.locked;
        drawing.Montrer_Lignes_Guides = row.shown;
        line->Set_Selection(true);
        EXPECT_EQ(c.document->removeLineObject(line, c.fabric(), 1), 0);
        EXPECT_EQ(lines.size(), 2u);
        EXPECT_FALSE(line->Get_Selection());
    }
    drawing.Bloquer_Lignes_Guides = false;
    drawing.Montrer_Lignes_Guides = true;
    EXPECT_EQ(c.document->removeLineObject(line, c.fabric(), 1), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(*lines.begin(), twin);
    std::unique_ptr<CDbLineObject> owned(line);
    // Added again through the line's own operation, after the line of equal position.
    QSignalSpy added(c.document.get(), &Document::pieceAdded);
    c.document->addPiece(line, c.fabric(), 1);
    owned.release();
    EXPECT_EQ(added.count(), 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(*lines.rbegin(), line);
}

TEST_F(DocumentEdits, TextsGoInAndOutOfTheLayersList)
{
    c.open();
    auto* text = new CDbTextObject();
    text->Set_Selection(true);
    QSignalSpy added(c.document.get(), &Document::pieceAdded);
    QSignalSpy removed(c.document.get(), &Document::pieceRemoved);
    c.document->addPiece(text, c.fabric(), 1);
    ASSERT_NE(c.layer()->Textes, nullptr);
    EXPECT_EQ(c.layer()->Textes->Get_Nb_Elements(), 1);
    c.document->removePiece(text, c.fabric(), 1);
    EXPECT_EQ(c.layer()->Textes->Get_Nb_Elements(), 0);
    EXPECT_FALSE(text->Get_Selection());
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    delete text;
}

// The step of an addition only records at its push; undo takes the group out and
// purges the selection, redo puts it back. Undone and then dropped by a new step, it
// frees the group nobody else holds.
TEST_F(DocumentEdits, AdditionStepRoundTripAndOwnership)
{
    c.place(60.0, 10.0);
    c.open();
    CDbGrPolysObject* added = nullptr;
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        std::unique_ptr<CDbGrPolysObject> group = looseGroup(20.0, 30.0, 1);
        added = group.get();
        ASSERT_EQ(c.document->addGrPolysObject(group.release(), c.fabric(), 1), 0);
        QSignalSpy signalled(c.document.get(), &Document::pieceAdded);
        CMarkerUndoRedoCommand* step = c.document->pushAddCmdUndo({added}, c.fabric(), 1, QStringLiteral("Add"));
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(signalled.count(), 0);
        EXPECT_EQ(c.stack->text(0), QStringLiteral("Add"));
    });
    auto selection = boost::static_pointer_cast<CMarkerSelection>(c.document->selection());
    selection->insertSelectedObject(added);
    c.stack->undo();
    EXPECT_FALSE(inLayer(added));
    EXPECT_FALSE(c.document->hasSelection());
    QSignalSpy signalled(c.document.get(), &Document::pieceAdded);
    c.stack->redo();
    EXPECT_EQ(signalled.count(), 1);
    EXPECT_TRUE(inLayer(added));
    c.stack->undo();
    // The new step drops the undone one, which frees the group: the leak checker sees it.
    c.document->pushAddCmdUndo({}, c.fabric(), 1, QStringLiteral("Nothing"));
    EXPECT_EQ(c.stack->count(), 1);
}

// The document pushes the removal step with its own text; undo brings the group back,
// redo takes it off again, and the step holds it while applied.
TEST_F(DocumentEdits, RemovalStepIsPushedWithItsText)
{
    CDbGrPolysObject* group = c.place(20.0, 10.0);
    c.open();
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        ASSERT_EQ(c.document->removeGrPolysObject(group, c.fabric(), 1), 0);
        CMarkerUndoRedoCommand* step =
            c.document->pushRemoveCmdUndo({group}, c.fabric(), 1, QStringLiteral("Take off"));
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->text(), QStringLiteral("Take off"));
    });
    EXPECT_TRUE(c.shown.isEmpty());
    EXPECT_EQ(c.layer()->Groupes_Places, nullptr);
    c.stack->undo();
    EXPECT_EQ(c.layer()->Groupes_Places, group);
}

TEST_F(DocumentEdits, PasteIsOfferedByTheScrapOrTheSystemClipboard)
{
    Private_Scrap_Data::Reset_Instance();
    c.place(20.0, 10.0);
    c.open();
    CDbMarkerDrawing& drawing = c.m.drawing();
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    auto fill = [&](short number) {
        scrap.Dessin_Source = &drawing;
        scrap.Tissu_Source = number;
    };
    fill(1);
    EXPECT_TRUE(c.document->canPaste());
    c.fabric()->Set_Largeur_Layer_Tissu(1, 0.00001);
    EXPECT_FALSE(c.document->canPaste()) << "a layer without width";
    c.fabric()->Set_Largeur_Layer_Tissu(1, 100.0);
    fill(3);
    EXPECT_FALSE(c.document->canPaste()) << "a source fabric that is not there";
    // A second fabric, hybrid or not as the current one is.
    short err = 0;
    drawing.Tissus.append(Nouveau_Tissus(1, false, &err));
    fill(2);
    EXPECT_FALSE(c.document->canPaste()) << "a hybrid source for a fabric with pieces";
    CDbPieceObject* pieces = c.fabric()->Premiere_Piece;
    c.fabric()->Premiere_Piece = nullptr;
    EXPECT_TRUE(c.document->canPaste()) << "two hybrid fabrics";
    c.fabric()->Premiere_Piece = pieces;
    scrap.Dessin_Source = nullptr;
    EXPECT_FALSE(c.document->canPaste()) << "an empty scrap";

    // A pattern refresh ignores the scrap and asks the system clipboard.
    fill(1);
    drawing.Pattern_Refresh = new CDbPatternRefreshObject();
    QApplication::clipboard()->clear();
    EXPECT_FALSE(c.document->canPaste()) << "an empty clipboard";
    auto* data = new QMimeData();
    data->setData(QStringLiteral("application/kivs"), QByteArray("pieces"));
    QApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(c.document->canPaste()) << "marker pieces on the clipboard";
    QApplication::clipboard()->clear();
    delete drawing.Pattern_Refresh;
    drawing.Pattern_Refresh = nullptr;
    Private_Scrap_Data::Reset_Instance();
}

TEST_F(DocumentEdits, OverlapChecksNeedTheDocumentsLayerCount)
{
    CDbGrPolysObject* a = c.place(10.0, 10.0);
    CDbGrPolysObject* b = c.place(12.0, 11.0);
    c.open();
    QSignalSpy modified(c.document.get(), &Document::modified);
    c.document->findOverlaps();
    EXPECT_EQ(modified.count(), 1);
    EXPECT_TRUE(a->Invalide || b->Invalide || a->Get_Marque_Intersect_Polys() || b->Get_Marque_Intersect_Polys());

    auto* extra = new CDbLayerObject(QStringLiteral("Layer #2"));
    extra->Rang_Stocke = 2;
    c.m.drawing().Layers.append(extra);
    KivTest::expectThrow<FatalError>([&] { c.document->findOverlaps(); },
                                     "Unexpected error while checking intersections.");
    c.m.drawing().Layers.removeLast();
    delete extra;
}

TEST_F(DocumentEdits, SpliceMarksTakeTheirModeFromTheTwoFlags)
{
    c.place(10.0, 10.0);
    c.open();
    struct Row
    {
        bool a;
        bool b;
        short mode;
    };
    for (Row const row : {Row{false, false, 0}, Row{false, true, 1}, Row{true, false, 2}, Row{true, true, 3}}) {
        QSignalSpy modified(c.document.get(), &Document::modified);
        c.document->changeBreakMark(0.00001, row.a, row.b);
        EXPECT_EQ(c.fabric()->Mode_Marques_Reprise, row.mode);
        EXPECT_DOUBLE_EQ(c.fabric()->Pas_Marques_Reprise, 0.00001);
        EXPECT_EQ(modified.count(), 1);
    }
    // Another layer count than the document's: the fields stay set.
    auto* extra = new CDbLayerObject(QStringLiteral("Layer #2"));
    extra->Rang_Stocke = 2;
    c.m.drawing().Layers.append(extra);
    KivTest::expectThrow<FatalError>([&] { c.document->changeBreakMark(5.0, true, false); },
                                     "FabricBreakMarksDialog set value error.");
    EXPECT_DOUBLE_EQ(c.fabric()->Pas_Marques_Reprise, 5.0);
    EXPECT_EQ(c.fabric()->Mode_Marques_Reprise, 2);
    c.m.drawing().Layers.removeLast();
    delete extra;
    c.m.drawing().Set_Tissu_Courant(0);
    KivTest::expectThrow<FatalError>([&] { c.document->changeBreakMark(5.0, true, false); },
                                     "Fabric Break Marks Dialog set value fail.");
    c.m.drawing().Set_Tissu_Courant(1);
}

TEST_F(DocumentEdits, GradingNestOfAPieceComesFromItsStyle)
{
    c.open();
    t_Gradation* const nest = c.m.drawing().Avoir_Style(0)->Get_Grading_Style();
    ASSERT_NE(nest, nullptr);
    EXPECT_EQ(c.document->getPieceGradingNest(nullptr), nullptr);
    EXPECT_EQ(c.document->getPieceGradingNest(c.piece), nest);
    c.piece->Set_No_Style_Piece(0);
    KivTest::expectThrow<FatalError>([&] { c.document->getPieceGradingNest(c.piece); }, "Unexpected error.");
    c.m.drawing().Pattern_Refresh = new CDbPatternRefreshObject();
    EXPECT_EQ(c.document->getPieceGradingNest(c.piece), nest);
    delete c.m.drawing().Pattern_Refresh;
    c.m.drawing().Pattern_Refresh = nullptr;
    c.piece->Set_No_Style_Piece(c.style);
}

// The cut form takes the optimised export once the cut polygons are built, unless the
// export kind is 5; the optimised export refuses a fabric that is not there, while the
// standard one has nothing to cut. The plot form purges the selection first and
// refuses a missing fabric.
TEST_F(DocumentEdits, JobDocumentsGoThroughTheGenerators)
{
    CDbGrPolysObject* group = c.place(10.0, 10.0, true);
    c.open();
    SvgOptions options;
    options.setExportType(0);
    EXPECT_TRUE(c.document->toSVG(options, 9).isEmpty());
    c.m.drawing().Polys_Cut_Construits = true;
    KivTest::expectThrow<AssertionError>([&] { c.document->toSVG(options, 9); }, "Parameter is NULL.");
    options.setExportType(5);
    EXPECT_TRUE(c.document->toSVG(options, 9).isEmpty());
    c.m.drawing().Polys_Cut_Construits = false;

    auto selection = boost::static_pointer_cast<CMarkerSelection>(c.document->selection());
    selection->insertSelectedObject(group);
    c.m.drawing().Tissus.append(nullptr);
    KivTest::expectThrow<FatalError>([&] { c.document->toSVG(SvgOptions(), PlotterInfo(), nullptr); },
                                     "Conver svg file error.");
    c.m.drawing().Tissus.removeLast();
    EXPECT_FALSE(c.document->hasSelection());
}

// The document's copy fills the clipboard and then tells the host the document
// changed; the paste is offered afterwards.
TEST_F(DocumentEdits, CopyFillsTheClipboardThenEmitsModified)
{
    Private_Scrap_Data::Reset_Instance();
    c.place(20.0, 10.0, true);
    c.open();
    QSignalSpy modified(c.document.get(), &Document::modified);
    c.document->copy();
    ASSERT_EQ(modified.count(), 1);
    EXPECT_TRUE(modified.at(0).at(0).toBool());
    EXPECT_EQ(Private_Scrap_Data::instance().Dessin_Source, &c.m.drawing());
    EXPECT_TRUE(c.document->canPaste());
    EXPECT_EQ(c.stack->count(), 0);
    Private_Scrap_Data::Reset_Instance();
}

// The cut takes the selection off and pushes "Cut"; the paste hands its section,
// layer and error code through: the section becomes the active one, the copy lands
// on the layer, the code is written, and a layer the fabric lacks is refused.
TEST_F(DocumentEdits, CutAndPasteGoThroughTheClipboardCommands)
{
    Private_Scrap_Data::Reset_Instance();
    c.place(20.0, 10.0, true);
    c.open();
    c.document->cut();
    EXPECT_EQ(c.layer()->Groupes_Places, nullptr);
    ASSERT_EQ(c.stack->count(), 1);
    EXPECT_EQ(c.stack->text(0), QStringLiteral("Cut"));
    short err = -1;
    c.document->paste(2, 1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(c.m.drawing().Get_Doc_Section_Active(), 2);
    ASSERT_NE(c.layer()->Groupes_Places, nullptr);
    EXPECT_TRUE(c.layer()->Groupes_Places->Get_Selection());
    ASSERT_EQ(c.stack->count(), 1);
    EXPECT_EQ(c.stack->text(0), QStringLiteral("Paste"));
    // A layer the fabric does not have: its code, and nothing pasted.
    c.document->paste(1, 2, &err);
    EXPECT_EQ(err, 3048);
    EXPECT_EQ(c.stack->count(), 1);
    EXPECT_EQ(c.stack->text(0), QStringLiteral("Paste"));
    Private_Scrap_Data::Reset_Instance();
}
