// The marker information command through the document's undo stack: the change is made
// on a copy of the model that takes the original's place, undo and redo exchange the
// two, and a failure gives the marker back as it was.

#include "Laybook/commands/MarkerInfoCommand.h"

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/commands/TransFineCommand.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/fabrics/NewTissusObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/support/LibStrings.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

CDbChemin2IndicesObjectTable* pairs(std::vector<std::pair<short, short>> const& entries)
{
    auto* table = new CDbChemin2IndicesObjectTable;
    for (auto const& e : entries)
        table->append(CDbDeuxIndicesObject{e.first, e.second});
    return table;
}

// What the marker-information dialog hands over: the description of a drawing that
// holds the new information, its layer table, and the pairs.
struct Information
{
    Information(CDbMarkerDrawing& target, std::vector<std::pair<short, short>> const& layerPairs,
                std::vector<std::pair<short, short>> const& stylePairs)
        : layers(new CDbLayerObjectTable), layerPairs(pairs(layerPairs)), stylePairs(pairs(stylePairs))
    {
        short err = -1;
        target.Generer_des_Listes_New_Tissus_Et_New_Styles_Info(&fabrics, &styles, &err);
        EXPECT_EQ(err, 0);
        target.getLayerObjectTable().Generation_Layers(*layers);
    }
    Information(Information const&) = delete;
    Information& operator=(Information const&) = delete;
    // Until a command takes them.
    ~Information()
    {
        delete styles;
        delete fabrics;
        if (layers != nullptr)
            layers->clearContents();
        delete layers;
        delete layerPairs;
        delete stylePairs;
    }
    // The command takes every table.
    CMarkerInfoCommand* command(boost::shared_ptr<Document> const& document)
    {
        auto* made = new CMarkerInfoCommand(document, styles, fabrics, layers, layerPairs, stylePairs);
        styles = nullptr;
        fabrics = nullptr;
        layers = nullptr;
        layerPairs = nullptr;
        stylePairs = nullptr;
        return made;
    }

    CDbNewStyleObjectTable* styles = nullptr;
    CDbNewTissusObjectTableTable* fabrics = nullptr;
    CDbLayerObjectTable* layers;
    CDbChemin2IndicesObjectTable* layerPairs;
    CDbChemin2IndicesObjectTable* stylePairs;
};

// Messages shown are answered and kept.
class Shown
{
public:
    Shown()
    {
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            texts << (box != nullptr ? box->text() : QStringLiteral("<not a message box>"));
            return int(QMessageBox::Ok);
        });
    }
    ~Shown() { setModalHook(ModalHook()); }
    Shown(Shown const&) = delete;
    Shown& operator=(Shown const&) = delete;

    QStringList texts;
};

// As the program holds a marker: the size counts and the display table of the one
// active layer (layer 1) built, and the placed polygons pointing into that table.
void heldAsTheProgramHoldsIt(MarkerFixture& m)
{
    short err = -1;
    m.drawing().Update_Tissus_Nb_Grandeurs(&err);
    EXPECT_EQ(err, 0);
    m.drawing().Refaire_La_Table_En_Mono_Layer(1, &err);
    EXPECT_EQ(err, 0);
    m.drawing().Ajuster_Index_Grandeur_Display_Tissus_Groupes(1, &err);
    EXPECT_EQ(err, 0);
}

// The marker before and after the change of these tests, each built by hand.
// Before: layer 1 active, layer 2 not; fabrics "Cotton" and "Silk", 100 wide. Style A
// (sizes S and M) is cut from Cotton, style B (size S) from Cotton and Silk, each
// style with its own pieces. A's piece has a cut-down of its sizes S and M, two
// garments of it in layer 1. Placed in layer 1, with no bundle: A's piece in sizes S
// and M and in its cut-down, B's pieces.
// After removing B and layer 2 and lowering A's size S in layer 1 from 3 to 1: B's
// pieces are gone, and Silk, which only B filled; the polygons of size S (the cut-down
// is placed as its first size) are back among the pieces to place, and one garment of
// the cut-down is undone so that size S keeps no negative garment count.
struct InfoMarker
{
    // Identifiers come from one counter: both markers start from the same number.
    explicit InfoMarker(bool before, std::int32_t firstIdentifier)
        : firstId((CDbID::s_prochain_disponible = firstIdentifier)),
          m(before ? std::vector<bool>{true, false} : std::vector<bool>{true}, before ? 2 : 1)
    {
        m.fabric(1)->setTissusName(QStringLiteral("Cotton"));
        if (before)
            m.fabric(2)->setTissusName(QStringLiteral("Silk"));
        for (short f = 1; f <= m.drawing().Get_Nb_Tissus(); ++f) {
            for (short l = 1; l <= m.layerCount(); ++l)
                m.fabric(f)->Set_Largeur_Layer_Tissu(l, 100.0);
            m.fabric(f)->Code_Largeur = 100.0;
        }
        // Style A and its piece first: they take the same identifiers in both markers.
        a = before
            ? m.addStyle(QStringLiteral("A"), {{1, QStringLiteral("S"), {3, 2}}, {2, QStringLiteral("M"), {3, 1}}})
            : m.addStyle(QStringLiteral("A"), {{1, QStringLiteral("S"), {1}}, {2, QStringLiteral("M"), {3}}});
        pieceA = m.addPiece(1, a, 10.0, 4.0);
        CDbGrandeurCutDownDisplayObject pair;
        pair.Premiere_Grandeur = 1;
        pair.Seconde_Grandeur = 2;
        short err = -1;
        pieceA->Get_Liste_De_Grandeurs_Piece().Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(m.layerCount(),
                                                                                                    pair, &err);
        EXPECT_EQ(err, 0);
        CDbPieceGrandeurObject* const combined = pieceA->Get_Piece_Grandeur(3);
        Dupliquer_Liste_Vect(pieceA->Get_Piece_Grandeur(1)->Contour, &combined->Contour);
        combined->Rect_Englobant = pieceA->Get_Piece_Grandeur(1)->Rect_Englobant;
        m.cutDownPair(1, 1, 1, 2, a, before ? 2 : 1);
        if (before) {
            b = m.addStyle(QStringLiteral("B"), {{1, QStringLiteral("S"), {2, 2}}}, {1, 2});
            pieceB1 = m.addPiece(1, b, 6.0, 3.0);
            pieceB2 = m.addPiece(2, b, 5.0, 5.0);
        }

        if (before)
            m.place(1, 1, pieceA, 1, LaybookTest::placedAt(0.0, 0.0));
        m.place(1, 1, pieceA, 2, LaybookTest::placedAt(12.0, 0.0));
        if (before) {
            m.place(1, 1, pieceA, 3, LaybookTest::placedAt(40.0, 10.0));
            m.place(1, 1, pieceB1, 1, LaybookTest::placedAt(60.0, 0.0));
            m.place(2, 1, pieceB2, 1, LaybookTest::placedAt(0.0, 0.0));
        }
        LaybookTest::settleForSaving(m);
        if (!before) {
            // Size M in layer 1: three garments, one of them cut with the cut-down,
            // one piece placed: one piece still to place.
            pieceA->Set_Qte_Piece_Grandeur_Layer(2, true, 1, 1);
        }
        heldAsTheProgramHoldsIt(m);
    }

    // The point pool takes identifiers for a whole block when it grows, and the marker
    // settings for their own points when they are made: a marker made and freed first
    // leaves the pool grown, and the settings are made again before the count starts.
    static std::int32_t firstIdentifier()
    {
        InfoMarker(true, CDbID::s_prochain_disponible);
        CDbMarkerShareGlobales::instance();
        return CDbID::s_prochain_disponible;
    }

    std::int32_t firstId;
    LaybookTest::ScopedTextMetrics metrics;
    MarkerFixture m;
    short a = 0;
    short b = 0;
    CDbPieceObject* pieceA = nullptr;
    CDbPieceObject* pieceB1 = nullptr;
    CDbPieceObject* pieceB2 = nullptr;
};

std::vector<CDbGrPolysObject*> groupsOf(CDbLayerTissuObject const* layer)
{
    std::vector<CDbGrPolysObject*> out;
    for (CDbGrPolysObject* g = layer->Groupes_Places; g != nullptr; g = g->Suivant)
        out.push_back(g);
    return out;
}

// The markers before and after the change, the information that makes the one from
// the other, and the document that shows the marker before it.
struct InfoChange
{
    explicit InfoChange(std::vector<std::pair<short, short>> const& layerPairs = {{1, 1}, {2, 0}})
        : identifiers(InfoMarker::firstIdentifier()),
          after(false, identifiers),
          before(true, identifiers),
          info(after.m.drawing(), layerPairs, {{1, 1}, {2, 0}}),
          document(before.m.handOver())
    {
    }

    std::int32_t identifiers;
    InfoMarker after;
    InfoMarker before;
    Information info;
    boost::shared_ptr<Document> document;
};

} // namespace

TEST(MarkerInfoCommand, TheChangeGivesTheMarkerBuiltByHandAndUndoGivesTheFormerBack)
{
    Shown shown;
    InfoChange c;
    LaybookTest::MarkerState const expected = LaybookTest::markerState(c.after.m.drawing());
    boost::shared_ptr<Document> const document = c.document;
    QUndoStack& stack = *document->undoStack();

    CDbTissusObject* const cotton = c.before.m.fabric(1);
    // Held in memory only, the password of A's pattern file survives the copy.
    c.before.m.drawing().Avoir_Style(0)->setLinkedFilePassword(QStringLiteral("open sesame"));
    LaybookTest::expectRoundTrip(c.before.m.drawing(), stack, [&] {
        CMarkerInfoCommand* command = c.info.command(document);
        EXPECT_EQ(command->text(), QStringLiteral("Marker Info"));
        command->settingMarkerInfo();
        LaybookTest::expectSameState(expected, LaybookTest::markerState(*document->drawing()),
                                     "after settingMarkerInfo");
        stack.push(command);
    });
    LaybookTest::expectSameState(expected, LaybookTest::markerState(*document->drawing()), "after the last redo");
    EXPECT_EQ(document->drawing()->Avoir_Style(0)->getLinkedFilePassword(), QStringLiteral("open sesame"));
    // Undone, the document shows the very objects it had.
    stack.undo();
    EXPECT_EQ(document->drawing()->Avoir_Tissu(0), cotton);
    EXPECT_TRUE(shown.texts.isEmpty()) << shown.texts.join(QLatin1Char('\n')).toStdString();
}

TEST(MarkerInfoCommand, CommandsBelowAndAboveItStayValid)
{
    Shown shown;
    InfoChange c;
    boost::shared_ptr<Document> const document = c.document;
    QUndoStack& stack = *document->undoStack();
    // A fine move of the first group of Cotton's layer (a selection leads its chain),
    // before the change and after it: each time on a group the document shows then.
    auto move = [&] {
        CDbTissusObject* const cotton = document->drawing()->Avoir_Tissu(0);
        std::vector<CDbGrPolysObject*> const groups = groupsOf(cotton->Layers->at(0));
        ASSERT_FALSE(groups.empty());
        groups.front()->Set_Selection(true);
        cotton->Direction_Deplacement_Fin = 2;
        auto* command = new CTransFineCommand(document);
        ASSERT_TRUE(command->TransFine(false, false));
        stack.push(command);
        groups.front()->Set_Selection(false);
        cotton->Direction_Deplacement_Fin = 0;
    };
    LaybookTest::MarkerState const original = LaybookTest::markerState(*document->drawing());
    move();
    LaybookTest::MarkerState const moved = LaybookTest::markerState(*document->drawing());
    CMarkerInfoCommand* command = c.info.command(document);
    command->settingMarkerInfo();
    stack.push(command);
    LaybookTest::MarkerState const changed = LaybookTest::markerState(*document->drawing());
    move();
    LaybookTest::MarkerState const last = LaybookTest::markerState(*document->drawing());
    EXPECT_FALSE(changed.bytes == last.bytes);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        stack.undo();
        LaybookTest::expectSameState(changed, LaybookTest::markerState(*document->drawing()), "above undone");
        stack.undo();
        LaybookTest::expectSameState(moved, LaybookTest::markerState(*document->drawing()), "change undone");
        stack.undo();
        LaybookTest::expectSameState(original, LaybookTest::markerState(*document->drawing()), "all undone");
        stack.redo();
        stack.redo();
        stack.redo();
        LaybookTest::expectSameState(last, LaybookTest::markerState(*document->drawing()), "all redone");
    }
    // A new step pushed once the change is undone drops the change and the step above.
    stack.undo();
    stack.undo();
    move();
    EXPECT_EQ(stack.count(), 2);
    stack.undo();
    stack.undo();
    LaybookTest::expectSameState(original, LaybookTest::markerState(*document->drawing()), "after the new step");
    stack.clear();
    EXPECT_TRUE(shown.texts.isEmpty()) << shown.texts.join(QLatin1Char('\n')).toStdString();
}

TEST(MarkerInfoCommand, EveryExchangeEmptiesTheSelection)
{
    // A pick names the content it was made on; the commands that place groups (a
    // lock-in, a drop, a grouping) insert them into a selection that may name none.
    struct Fill
    {
        char const* name;
        bool picked;
    };
    for (Fill const fill : {Fill{"picked", true}, Fill{"inserted by a command", false}}) {
        SCOPED_TRACE(fill.name);
        Shown shown;
        InfoChange c;
        boost::shared_ptr<Document> const document = c.document;
        auto selection = boost::dynamic_pointer_cast<CMarkerSelection>(document->selection());
        ASSERT_TRUE(selection);
        auto select = [&] {
            selection->d->purge();
            if (fill.picked) {
                selection->d->Drawing = document->drawing().get();
                selection->d->Tissu = document->drawing()->Avoir_Tissu(0);
            }
            selection->insertSelectedObject(groupsOf(document->drawing()->Avoir_Tissu(0)->Layers->at(0)).front());
            ASSERT_FALSE(document->selection()->isEmpty());
        };
        CMarkerInfoCommand* command = c.info.command(document);
        select();
        command->settingMarkerInfo();
        document->undoStack()->push(command);
        EXPECT_TRUE(document->selection()->isEmpty());
        EXPECT_EQ(selection->d->Tissu, nullptr);
        for (bool undo : {true, false}) {
            select();
            undo ? document->undoStack()->undo() : document->undoStack()->redo();
            EXPECT_TRUE(document->selection()->isEmpty()) << (undo ? "undo" : "redo");
        }
    }
}

TEST(MarkerInfoCommand, HybridDocumentsSkipTheStyleSteps)
{
    Shown shown;
    LaybookTest::ScopedTextMetrics metrics;
    // No style: a fabric without pieces stays, and style pairs that would name a
    // description the table lacks are never read.
    MarkerFixture m({true, false}, 2);
    m.fabric(1)->setTissusName(QStringLiteral("Cotton"));
    m.fabric(2)->setTissusName(QStringLiteral("Silk"));
    for (short f : {1, 2}) {
        for (short l : {1, 2})
            m.fabric(f)->Set_Largeur_Layer_Tissu(l, 100.0);
        m.fabric(f)->Code_Largeur = 100.0;
    }
    Information info(m.drawing(), {{1, 1}, {2, 0}}, {{0, 1}});
    ASSERT_EQ(info.fabrics->size(), 1);
    ASSERT_EQ(info.fabrics->at(0)->size(), 2);
    info.fabrics->at(0)->at(1)->Description = QStringLiteral("Linen weave");
    short err = -1;
    info.layers->remove(1, &err);
    ASSERT_EQ(err, 0);
    boost::shared_ptr<Document> document = m.handOver();
    LaybookTest::expectRoundTrip(m.drawing(), *document->undoStack(), [&] {
        CMarkerInfoCommand* command = info.command(document);
        command->settingMarkerInfo();
        document->undoStack()->push(command);
    });
    CDbMarkerDrawing const& drawing = *document->drawing();
    ASSERT_EQ(drawing.Get_Nb_Tissus(), 2);
    EXPECT_EQ(drawing.Avoir_Tissu(1)->Description, QStringLiteral("Linen weave"));
    EXPECT_EQ(drawing.Get_Nb_Layers(), 1);
    EXPECT_EQ(Nombre_Layers_Tissu(*drawing.Avoir_Tissu(0)), 1);
    EXPECT_TRUE(drawing.Get_Styles() == nullptr || drawing.Get_Styles()->empty());
    EXPECT_TRUE(shown.texts.isEmpty()) << shown.texts.join(QLatin1Char('\n')).toStdString();
}

TEST(MarkerInfoCommand, WithoutASingleActiveLayerTheFirstBecomesTheOnlyOne)
{
    Shown shown;
    InfoMarker before(true, CDbID::s_prochain_disponible);
    // Both layers active in the new table; nothing else changes.
    for (CDbLayerObject* layer : before.m.drawing().getLayerObjectTable())
        layer->Rang_Stocke = 1;
    Information info(before.m.drawing(), {{1, 1}, {2, 2}}, {{1, 1}, {2, 2}});
    boost::shared_ptr<Document> document = before.m.handOver();
    CMarkerInfoCommand* command = info.command(document);
    command->settingMarkerInfo();
    document->undoStack()->push(command);
    short err = -1;
    short layer = 0;
    EXPECT_TRUE(document->drawing()->Document_Est_En_Mode_Mono_Layer(&err, &layer));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(layer, 1);
    EXPECT_EQ(document->drawing()->Avoir_Layer(1)->Rang_Stocke, 0);
    document->undoStack()->undo();
    EXPECT_EQ(document->drawing()->Avoir_Layer(1)->Rang_Stocke, 1);
    EXPECT_TRUE(shown.texts.isEmpty()) << shown.texts.join(QLatin1Char('\n')).toStdString();
}

TEST(MarkerInfoCommand, RefusedWhileSomethingPointsIntoTheModel)
{
    struct Row
    {
        char const* name;
        std::function<void(CDbMarkerDrawing&)> open;
        std::function<void(CDbMarkerDrawing&)> close;
    } const rows[] = {
        {"a refresh record", [](CDbMarkerDrawing& d) { d.Pattern_Refresh = new CDbPatternRefreshObject(); },
         [](CDbMarkerDrawing& d) {
             delete d.Pattern_Refresh;
             d.Pattern_Refresh = nullptr;
         }},
        {"a link document", [](CDbMarkerDrawing& d) { d.getLinkDoc() = new CDbLinkDocumentObject(); },
         [](CDbMarkerDrawing& d) {
             delete d.getLinkDoc();
             d.getLinkDoc() = nullptr;
         }},
        {"the cut view", [](CDbMarkerDrawing& d) { d.Mode_Cut_View = true; },
         [](CDbMarkerDrawing& d) { d.Mode_Cut_View = false; }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Shown shown;
        InfoChange c;
        boost::shared_ptr<Document> const document = c.document;
        CDbMarkerDrawing& drawing = *document->drawing();
        LaybookTest::MarkerState const original = LaybookTest::markerState(drawing);
        CDbTissusObject* const cotton = drawing.Avoir_Tissu(0);
        std::unique_ptr<CMarkerInfoCommand> command(c.info.command(document));
        row.open(drawing);
        try {
            command->settingMarkerInfo();
            ADD_FAILURE() << "not refused";
        } catch (FatalError const& e) {
            EXPECT_EQ(QString::fromLocal8Bit(e.what()), errString);
        }
        row.close(drawing);
        EXPECT_EQ(drawing.Avoir_Tissu(0), cotton);
        LaybookTest::expectSameState(original, LaybookTest::markerState(drawing), "after the refusal");
    }
}

// An undo refused while the cut view is open leaves the changed marker shown; the
// steps after it still show each model in its turn, never the wrong one.
TEST(MarkerInfoCommand, ARefusedUndoLeavesTheModelsInStep)
{
    Shown shown;
    InfoChange c;
    boost::shared_ptr<Document> const document = c.document;
    CDbMarkerDrawing& drawing = *document->drawing();
    QUndoStack& stack = *document->undoStack();
    LaybookTest::MarkerState const original = LaybookTest::markerState(drawing);
    CMarkerInfoCommand* command = c.info.command(document);
    command->settingMarkerInfo();
    stack.push(command);
    LaybookTest::MarkerState const changed = LaybookTest::markerState(drawing);

    drawing.Mode_Cut_View = true;
    stack.undo();
    drawing.Mode_Cut_View = false;
    EXPECT_EQ(shown.texts.size(), 1);
    LaybookTest::expectSameState(changed, LaybookTest::markerState(drawing), "after the refused undo");
    stack.redo();
    LaybookTest::expectSameState(changed, LaybookTest::markerState(drawing), "after the redo");
    stack.undo();
    LaybookTest::expectSameState(original, LaybookTest::markerState(drawing), "after the next undo");
    EXPECT_EQ(shown.texts.size(), 1);
}

TEST(MarkerInfoCommand, AFailingStepGivesTheMarkerBackAsItWas)
{
    Shown shown;
    InfoChange c({{1, 1}, {2, 2}});
    // The new layer table keeps both layers while the pairs remove one: the sizes the
    // description gives then hold one layer too few (3054).
    boost::shared_ptr<Document> const document = c.document;
    CDbMarkerDrawing& drawing = *document->drawing();
    LaybookTest::MarkerState const original = LaybookTest::markerState(drawing);
    CDbTissusObject* const silk = drawing.Avoir_Tissu(1);
    std::unique_ptr<CMarkerInfoCommand> command(c.info.command(document));
    try {
        command->settingMarkerInfo();
        ADD_FAILURE() << "no failure";
    } catch (FatalError const& e) {
        EXPECT_EQ(QString::fromLocal8Bit(e.what()), errString);
    }
    ASSERT_EQ(drawing.Get_Nb_Tissus(), 2);
    EXPECT_EQ(drawing.Avoir_Tissu(1), silk);
    LaybookTest::expectSameState(original, LaybookTest::markerState(drawing), "after the failure");
    // Nothing waits in the command: pushed anyway, it only signals.
    document->undoStack()->push(command.release());
    document->undoStack()->undo();
    LaybookTest::expectSameState(original, LaybookTest::markerState(drawing), "after an undo");
}

TEST(MarkerInfoCommand, RemovedStylesRenumberTheLaterOnesAndTheCurrentFabricFollows)
{
    // Styles A, B, C, D; B and then D removed in one list: (2, 0), then (4, 0) names D
    // while it is style 3. Cotton holds A, B and C, Silk only B, Wool only D; Wool is
    // current, and leaves.
    LaybookTest::ScopedTextMetrics metrics;
    MarkerFixture m({true}, 3);
    short const a = m.addStyle(QStringLiteral("A"), {{1, QStringLiteral("S"), {1}}}, {1});
    short const b = m.addStyle(QStringLiteral("B"), {{1, QStringLiteral("S"), {1}}}, {2});
    short const c = m.addStyle(QStringLiteral("C"), {{1, QStringLiteral("S"), {1}}}, {1});
    short const d = m.addStyle(QStringLiteral("D"), {{1, QStringLiteral("S"), {1}}}, {3});
    CDbPieceObject* pa = m.addPiece(1, a, 10.0, 4.0);
    CDbPieceObject* pc = m.addPiece(1, c, 8.0, 4.0);
    m.addPiece(2, b, 6.0, 4.0);
    m.addPiece(3, d, 6.0, 4.0);
    // In Cotton, a group of C's the user selected (a selection leads the chain) stays
    // placed while the group of a removed style's piece is sent back.
    CDbPieceObject* pb = m.addPiece(1, b, 5.0, 2.0);
    CDbGrPolysObject* const selected = m.place(1, 1, pc, 1, LaybookTest::placedAt(0.0, 0.0, true));
    m.place(1, 1, pb, 1, LaybookTest::placedAt(20.0, 0.0));
    CDbTissusObject* const cotton = m.fabric(1);
    m.drawing().Set_Tissu_Courant(3);
    std::unique_ptr<CDbChemin2IndicesObjectTable> const removal(pairs({{1, 1}, {2, 0}, {3, 2}, {4, 0}}));

    short err = -1;
    CMarkerInfoCommand::Nettoyer_Tissus_Pieces_Styles_Elimines(&m.drawing(), *removal, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(m.drawing().Get_Nb_Tissus(), 1);
    EXPECT_EQ(m.drawing().Avoir_Tissu(0), cotton);
    EXPECT_EQ(pa->Get_No_Style_Piece(), 1);
    EXPECT_EQ(pc->Get_No_Style_Piece(), 2);
    EXPECT_EQ(m.drawing().Get_Tissu_Courant(), 1);
    EXPECT_EQ(removal->at(3).Avant, 4) << "the caller's pairs stay as they were";
    std::vector<CDbGrPolysObject*> const left = groupsOf(cotton->Layers->at(0));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front(), selected);
    EXPECT_EQ(selected->Premier_Poly->Index_Piece, 2) << "C's piece follows A's in the chain";
}

namespace {

// The dialog closed without an edit: the marker's own description with identity pairs.
// Taken, the marker keeps its bytes through the stack while undo and redo trade the two
// models; refused, nothing changed.
void expectOwnDescription(MarkerFixture& m, bool taken)
{
    Shown shown;
    std::vector<std::pair<short, short>> layers;
    for (short l = 1; l <= m.layerCount(); ++l)
        layers.emplace_back(l, l);
    std::vector<std::pair<short, short>> styles;
    for (short st = 1; st <= short(m.drawing().Get_Styles()->size()); ++st)
        styles.emplace_back(st, st);
    Information info(m.drawing(), layers, styles);
    boost::shared_ptr<Document> const document = m.handOver();
    CDbMarkerDrawing* const drawing = document->drawing().get();
    CDbTissusObject* const fabric = drawing->Avoir_Tissu(0);
    LaybookTest::MarkerState const original = LaybookTest::markerState(*drawing);
    std::unique_ptr<CMarkerInfoCommand> command(info.command(document));
    if (!taken) {
        EXPECT_THROW(command->settingMarkerInfo(), FatalError);
        EXPECT_EQ(drawing->Avoir_Tissu(0), fabric);
        LaybookTest::expectSameState(original, LaybookTest::markerState(*drawing), "after the refusal");
        return;
    }
    ASSERT_NO_THROW(command->settingMarkerInfo());
    document->undoStack()->push(command.release());
    LaybookTest::expectSameState(original, LaybookTest::markerState(*drawing), "after the change");
    EXPECT_NE(drawing->Avoir_Tissu(0), fabric) << "the document shows the changed copy";
    document->undoStack()->undo();
    EXPECT_EQ(drawing->Avoir_Tissu(0), fabric);
    LaybookTest::expectSameState(original, LaybookTest::markerState(*drawing), "after undo");
    document->undoStack()->redo();
    LaybookTest::expectSameState(original, LaybookTest::markerState(*drawing), "after redo");
    EXPECT_TRUE(shown.texts.isEmpty()) << shown.texts.join(QLatin1Char('\n')).toStdString();
}

// One style of one size, one 10 x 4 piece placed on one layer 100 wide, the fabric
// named as given.
void oneStyleMarker(MarkerFixture& m, QString const& fabricName)
{
    short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {4}}});
    CDbPieceObject* const piece = m.addPiece(1, style, 10.0, 4.0);
    m.fabric(1)->Set_Largeur_Layer_Tissu(1, 100.0);
    m.fabric(1)->Code_Largeur = 100.0;
    m.fabric(1)->setTissusName(fabricName);
    m.place(1, 1, piece, 1, LaybookTest::placedAt(10.0, 10.0));
    LaybookTest::settleForSaving(m);
    heldAsTheProgramHoldsIt(m);
}

} // namespace

// The description names every fabric, and each is found again by its name: the
// marker's own description is taken whenever its fabrics have names (as the pieces'
// fabrics always do), and a marker with an unnamed fabric is refused.
TEST(MarkerInfoCommand, TheMarkersOwnDescriptionIsTaken)
{
    {
        SCOPED_TRACE("two styles, two fabrics, a cut-down, two layers");
        InfoMarker before(true, CDbID::s_prochain_disponible);
        expectOwnDescription(before.m, true);
    }
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "one named fabric" : "one unnamed fabric");
        LaybookTest::ScopedTextMetrics metrics;
        MarkerFixture m;
        oneStyleMarker(m, named ? QStringLiteral("Denim") : QString());
        expectOwnDescription(m, named);
    }
}
