// Pasting into another fabric or drawing: trimming to a narrower fabric, the refusals,
// the full paste with its style matching and undo, and the unfold of pasted folded
// pieces.

#include "KivCore/app/ModalHook.h"
#include "Laybook/commands/CopyPasteCommand.h"
#include "Laybook/commands/CopyPasteCommand_p.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

// Gives each test an empty scrap and a recorder for dialogs, then takes both away again. A test
// builds a source and a destination from MarkerFixture, loads the scrap through scrapFrom, hands
// the destination over as a Document and pastes into it. It then reads the error code, the
// warnings, the layer, the scrap and the undo stack. The scrap is one shared instance, so whatever
// a paste leaves there is visible to the next one until it is reset.
class OtherFabricPasteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An earlier test may have left groups or a source drawing in the shared scrap, and this
        // test would then paste them.
        Private_Scrap_Data::Reset_Instance();
        // The lambda holds this, so the hook must not outlive the fixture; TearDown replaces it
        // with an empty one. Answering Ok lets the paste run on without a user.
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            // A dialog of another type is recorded under a marker text, so a comparison with the
            // expected warnings fails instead of the dialog passing unnoticed.
            warnings << (box != nullptr ? box->text() : QStringLiteral("<not a message box>"));
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        // The installed hook writes to warnings, a member that is about to be destroyed, so it is
        // removed here and not left to the next SetUp.
        setModalHook(ModalHook());
        Private_Scrap_Data::Reset_Instance();
    }

    // The source's groups given, copied by hand into the scrap as the copy leaves them.
    static void scrapFrom(MarkerFixture& source, std::vector<CDbGrPolysObject*> const& groups)
    {
        // The head of the chain is overwritten, not appended to, so the scrap must hold no groups
        // at this point. Tests that load it several times in a loop reset it first.
        Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
        // Only the address of the source drawing is kept, so the source fixture has to stay alive
        // until the paste has run. The groups themselves may come from another fixture, because
        // they are cloned.
        scrap.Dessin_Source = &source.drawing();
        scrap.Tissu_Source = 1;
        scrap.Layer_Source = 1;
        CDbGrPolysObject* last = nullptr;
        for (CDbGrPolysObject* g : groups) {
            // The originals stay with the fixture that placed them. Changes made to an original
            // before this call go along with the clone, later ones must be made on the scrap's
            // copy.
            auto* copy = static_cast<CDbGrPolysObject*>(g->clone(false));
            if (last == nullptr)
                scrap.Groupes = copy;
            else {
                // Both directions are linked by hand: the paste takes groups out of the chain,
                // which needs the backward link as well as the forward one.
                last->Suivant = copy;
                copy->Precedent = last;
            }
            last = copy;
        }
    }

    QStringList warnings;
};

// The text is compared word for word. The same message is expected when the width trims everything
// away and when the two fabrics are of different kinds.
QString const kNothingFits = QStringLiteral("Cannot paste, no piece will fit in this fabric.");

} // namespace

// Two groups get chosen tops and are pasted into a fabric 140 wide; the number left on the layer
// shows which were dropped. The cases sit on both sides of the limit: 142.5 stays,
// 142.5396825396825 stays too, 142.6 goes.
TEST_F(OtherFabricPasteTest, GroupsReachingBeyondANarrowerFabricAreDropped)
{
    struct Row
    {
        const char* name;
        // Top given to the second group in the chain, the one that would stay if it were judged by
        // its own height.
        double keptTop;
        // Top given to the first group. The last row sets it to 142.5, under the limit, so there
        // it is not dropped in spite of the name.
        double droppedTop;
        // Makes the two groups parts of one split piece. With tops 142.5 and 142.6 a pair leaves 0
        // groups, while two unrelated pieces leave 1.
        bool splitPartner;
        // Also decides the rest of the expectations: 0 means one warning and no undo entry, any
        // other value means no warning and one entry.
        int groupsLeft;
    };
    // Source 150 wide, destination 140: the limit is 142.5396825396825. Both fabrics
    // are hybrid, so what is left is inserted as it is.
    std::vector<Row> const rows = {
        {"every group too high", 142.6, 142.6, false, 0},
        {"the limit itself stays", 142.5396825396825, 150.0, false, 1},
        {"a split part takes its partner along", 142.5, 142.6, true, 0},
        {"a whole piece alone", 142.5, 142.6, false, 1},
        {"nothing too high", 142.5, 142.5, false, 2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // SetUp runs once for the whole table, so the scrap and the warnings have to be emptied
        // again for each row.
        Private_Scrap_Data::Reset_Instance();
        warnings.clear();
        // The groups are built in a fixture of their own, so that the source fabric itself holds
        // no piece and counts as hybrid.
        MarkerFixture shapes;
        short const style = shapes.addStyle("S", {{1, "M", {1}}});
        CDbPieceObject* piece = shapes.addPiece(1, style, 10, 4);
        Placement first = placedAt(0, 0);
        Placement second = placedAt(20, 0);
        if (row.splitPartner) {
            // The two halves carry different part numbers, 1 and 0; a placement left alone stands
            // for a whole piece.
            first.splitPart = 1;
            second.splitPart = 0;
        }
        CDbGrPolysObject* high = shapes.place(1, 1, piece, 1, first);
        CDbGrPolysObject* low = shapes.place(1, 1, piece, 1, second);
        // The tops are written straight into the bounding rectangles, so the real 10 x 4 outline
        // plays no part in the trimming. This has to come before scrapFrom, which clones the
        // groups.
        high->Premier_Poly->Rect_Englobant.Haut = row.droppedTop;
        low->Premier_Poly->Rect_Englobant.Haut = row.keptTop;
        MarkerFixture src;
        foldedFabric(src, 1, 0, 150.0);
        scrapFrom(src, {high, low});
        // The clones still name the piece and size of the shapes fixture. Neither fabric here has
        // pieces, so the numbers are set to 0 and the copies refer to none.
        for (CDbGrPolysObject* g = Private_Scrap_Data::instance().Groupes; g != nullptr; g = g->Suivant) {
            CDbPolygone* q = g->Premier_Poly;
            q->Index_Piece = 0;
            q->Index_Grandeur = 0;
            q->No_Grandeur = 0;
        }

        MarkerFixture dst;
        foldedFabric(dst, 1, 0, 140.0);
        boost::shared_ptr<Document> document = dst.handOver();
        // Starting from -1 makes the later check for 0 prove that the paste wrote the code itself.
        short err = -1;
        CopyPasteCommand::Paste_Dans_Tissus_Different(document, 1, 1, true, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(layerGroupCount(dst.fabric(1), 1), row.groupsLeft);
        // Dropping some of the groups is silent; the message comes only when none is left.
        EXPECT_EQ(warnings, row.groupsLeft == 0 ? QStringList{kNothingFits} : QStringList{});
        // The scrap is used up in both outcomes, whether groups were inserted or all of them were
        // trimmed away.
        EXPECT_EQ(Private_Scrap_Data::instance().Groupes, nullptr);
        EXPECT_EQ(document->undoStack()->count(), row.groupsLeft == 0 ? 0 : 1);
    }
}

// Every piece trimmed away, the texts that still fit are pasted all the same, as one
// "Paste" on a cleared history; the one reaching above the limit is freed by the
// trimming (LeakSanitizer).
TEST_F(OtherFabricPasteTest, TextsThatFitArePastedWhenNoPieceDoes)
{
    MarkerFixture shapes;
    short const style = shapes.addStyle("S", {{1, "M", {1}}});
    CDbGrPolysObject* high = shapes.place(1, 1, shapes.addPiece(1, style, 10, 4), 1, placedAt(0, 0));
    // Just above the limit of 142.5396825396825 that goes with a destination 140 wide, so the only
    // piece is trimmed.
    high->Premier_Poly->Rect_Englobant.Haut = 142.6;
    MarkerFixture src;
    foldedFabric(src, 1, 0, 150.0);
    scrapFrom(src, {high});
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    // The texts are added to the scrap directly, since scrapFrom handles groups only. At heights 5
    // and 146 they lie on either side of the limit.
    textOn(scrap.Textes, QStringLiteral("low"), 20.0, 5.0);
    textOn(scrap.Textes, QStringLiteral("high"), 20.0, 146.0);

    MarkerFixture dst;
    foldedFabric(dst, 1, 0, 140.0);
    boost::shared_ptr<Document> document = dst.handOver();
    // Without an older entry, a count of one after the paste could not tell a cleared history from
    // an empty one that was added to.
    document->undoStack()->push(new QUndoCommand(QStringLiteral("older")));
    short err = -1;
    CopyPasteCommand::Paste_Dans_Tissus_Different(document, 1, 1, true, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(layerGroupCount(dst.fabric(1), 1), 0);
    ASSERT_NE(dst.layer(1, 1)->Textes, nullptr);
    ASSERT_EQ(dst.layer(1, 1)->Textes->Get_Nb_Elements(), 1);
    auto const* pasted = static_cast<CDbTextObject*>(dst.layer(1, 1)->Textes->Get_Premier_Elem()->Valeur);
    // The height identifies the survivor: 5 is the text named "low".
    EXPECT_NEAR(pasted->Centre.y, 5.0, 1e-9);
    EXPECT_EQ(warnings, QStringList{kNothingFits});
    ASSERT_EQ(document->undoStack()->count(), 1);
    EXPECT_EQ(document->undoStack()->text(0), QStringLiteral("Paste"));
    EXPECT_TRUE(scrap.Textes == nullptr || scrap.Textes->Get_Nb_Elements() == 0);
}

// A destination that already carries a refresh record turns the paste away quietly: code 0, no
// message, and the scrap kept so that it can be pasted later.
TEST_F(OtherFabricPasteTest, NothingIsPastedWhenTheDestinationIsUnderRefresh)
{
    MarkerFixture src;
    short const style = src.addStyle("S", {{1, "M", {1}}});
    CDbPieceObject* piece = src.addPiece(1, style, 10, 4);
    scrapFrom(src, {src.place(1, 1, piece, 1, placedAt(0, 0))});
    MarkerFixture dst;
    short const dstStyle = dst.addStyle("S", {{1, "M", {1}}});
    dst.addPiece(1, dstStyle, 10, 5);
    short code = 0;
    dst.drawing().Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&dst.drawing(), &code);
    // Kept for comparing addresses afterwards, which shows that the paste neither replaced the
    // record nor cleared the pointer.
    CDbPatternRefreshObject* const underWay = dst.drawing().Pattern_Refresh;
    boost::shared_ptr<Document> document = dst.handOver();
    short err = -1;
    CopyPasteCommand::Paste_Dans_Tissus_Different(document, 1, 1, true, &err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(document->drawing()->Pattern_Refresh, underWay);
    EXPECT_NE(Private_Scrap_Data::instance().Groupes, nullptr);
    // The one piece is the destination's own; the copied style and its piece were not brought
    // over.
    EXPECT_EQ(fabricPieceCount(dst.fabric(1)), 1);
}

// A layer outside the destination fabric is refused with its code before the paste
// reads it: nothing is pasted and the scrap keeps what was copied.
TEST_F(OtherFabricPasteTest, ALayerOutsideTheFabricIsRefused)
{
    // Layers are numbered from 1 and this fabric has a single one, so 0 and 2 are the nearest
    // numbers outside and -1 covers the negative side.
    for (short const layer : {short(0), short(2), short(-1)}) {
        MarkerFixture src;
        short const style = src.addStyle("S", {{1, "M", {1}}});
        scrapFrom(src, {src.place(1, 1, src.addPiece(1, style, 10, 4), 1, placedAt(0, 0))});
        MarkerFixture dst;
        short const dstStyle = dst.addStyle("S", {{1, "M", {1}}});
        dst.addPiece(1, dstStyle, 10, 5);
        boost::shared_ptr<Document> document = dst.handOver();
        short err = -1;
        EXPECT_NO_THROW(CopyPasteCommand::Paste_Dans_Tissus_Different(document, 1, layer, true, &err)) << layer;
        EXPECT_EQ(err, 3048) << layer;
        EXPECT_EQ(layerGroupCount(dst.fabric(1), 1), 0) << layer;
        EXPECT_EQ(fabricPieceCount(dst.fabric(1)), 1) << layer;
        EXPECT_EQ(document->undoStack()->count(), 0) << layer;
        // Unlike the refusals that show a message, this one leaves the scrap filled, so a second
        // attempt with a valid layer still has something to paste.
        EXPECT_NE(Private_Scrap_Data::instance().Groupes, nullptr) << layer;
    }
}

// A fabric without pieces is the hybrid one here. Copies that cross between the two kinds are
// refused by message, not by code: err is 0, yet the scrap is emptied and no undo entry is made.
TEST_F(OtherFabricPasteTest, AHybridFabricTakesNoPiecesOfAnotherKind)
{
    struct Row
    {
        const char* name;
        // When false, the copied group comes from the helper fixture, so the source fabric remains
        // without pieces although there is something to copy.
        bool sourcePieces;
        bool destinationPieces;
    };
    std::vector<Row> const rows = {
        {"pieces into hybrid", true, false},
        {"hybrid into pieces", false, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Private_Scrap_Data::Reset_Instance();
        warnings.clear();
        MarkerFixture src;
        short const style = src.addStyle("S", {{1, "M", {1}}});
        MarkerFixture helper;
        short const helperStyle = helper.addStyle("S", {{1, "M", {1}}});
        // The group has to be placed in the same fixture that owns its piece, so this choice and
        // the one on the next line must follow the same flag.
        CDbPieceObject* model = row.sourcePieces ? src.addPiece(1, style, 10, 4) : helper.addPiece(1, helperStyle, 10, 4);
        CDbGrPolysObject* group = (row.sourcePieces ? src : helper).place(1, 1, model, 1, placedAt(0, 0));
        scrapFrom(src, {group});
        MarkerFixture dst;
        short const dstStyle = dst.addStyle("S", {{1, "M", {1}}});
        if (row.destinationPieces)
            dst.addPiece(1, dstStyle, 10, 5);
        boost::shared_ptr<Document> document = dst.handOver();
        short err = -1;
        CopyPasteCommand::Paste_Dans_Tissus_Different(document, 1, 1, true, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(warnings, QStringList{kNothingFits});
        EXPECT_EQ(Private_Scrap_Data::instance().Groupes, nullptr);
        EXPECT_EQ(layerGroupCount(dst.fabric(1), 1), 0);
        EXPECT_EQ(document->undoStack()->count(), 0);
    }
}

// Checks two lookups on chains of groups. The first compares the size index of the polygons; the
// second follows a cut-down polygon to its record and compares the size numbers joined there.
TEST_F(OtherFabricPasteTest, TheSizeTestsLookAtTheCopies)
{
    MarkerFixture m;
    short const style = m.addStyle("S", {{1, "M", {1}}, {2, "L", {1}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10, 4);
    short const cutDown = m.cutDownSize(piece, 2, 1);
    // The piece has two plain sizes, so the joined record becomes the third. The rows below rely
    // on 3 being that index.
    ASSERT_EQ(cutDown, 3);
    CDbGrPolysObject* plain = m.place(1, 1, piece, 1, placedAt(0, 0));
    struct Row
    {
        const char* name;
        short size;
        bool inCopy;
    };
    // Index 3 exists in the piece, but the polygon was placed with size 1, so it is not found: the
    // placed polygon decides, not the piece's list of sizes.
    std::vector<Row> const rows = {{"placed size", 1, true}, {"other size", 2, false}, {"beyond", 3, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Ind_Grand_Existe_Dans_Copie(plain, row.size), row.inCopy);
    }
    // Only cut-down polygons count, and this chain holds none.
    short plainErr = -1;
    EXPECT_FALSE(La_Grand_Existe_Dans_Un_Poly_Grandeur_CD(m.fabric(1), style, plain, 2, 1, &plainErr));
    EXPECT_EQ(plainErr, 0);
    // A cut-down polygon names the size numbers of its record.
    CDbGrPolysObject* joined = m.place(1, 1, piece, 1, placedAt(30, 0));
    // Pointing the polygon at record 3 is what turns it into a cut-down one for the lookup; its
    // outline is left as placed and does not matter here.
    joined->Premier_Poly->Index_Grandeur = cutDown;
    struct CdRow
    {
        const char* name;
        short sizeNumber;
        bool found;
    };
    // Record 3 joins sizes 2 and 1, so both numbers are found, while 7 belongs to neither half.
    std::vector<CdRow> const cdRows = {{"first size", 2, true}, {"second size", 1, true}, {"neither", 7, false}};
    for (CdRow const& row : cdRows) {
        SCOPED_TRACE(row.name);
        short err = -1;
        EXPECT_EQ(La_Grand_Existe_Dans_Un_Poly_Grandeur_CD(m.fabric(1), style, joined, 2, row.sizeNumber, &err),
                  row.found);
        EXPECT_EQ(err, 0);
    }
}

// Folds a group onto one edge, marks it as pasted or not, and runs the unfolding in a given mode.
// Modes 1 and 2 each treat a single edge and bring the opened piece to rest against it; a group
// that is not marked stays folded.
TEST_F(OtherFabricPasteTest, PastedFoldedPiecesUnfoldOntoTheirEdge)
{
    struct Row
    {
        const char* name;
        signed char fabricMode;
        bool farEdge;
        // Which folded groups are taken: 1 for the near edge, 2 for the far edge, and 0 for groups
        // on either without moving them to an edge.
        short mode;
        bool pasted;
        // Expected outcome. False means the group is still folded and its lower bound has not
        // moved.
        bool treated;
    };
    // Width 50: a 10 x 4 rectangle at (20, 30) folded on the near edge lies on y = 0,
    // on the far edge on y = 50.
    std::vector<Row> const rows = {
        {"mode 1 takes the near edge", 1, false, 1, true, true},
        {"mode 1 leaves the far edge", 2, true, 1, true, false},
        {"mode 2 takes the far edge", 2, true, 2, true, true},
        {"mode 2 leaves the near edge", 1, false, 2, true, false},
        {"not pasted", 1, false, 1, false, false},
        {"other modes take all, unmoved", 1, false, 0, true, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m;
        foldedFabric(m, 1, row.fabricMode, 50.0);
        short const style = m.addStyle("S", {{1, "M", {1}}});
        CDbPieceObject* piece = m.addPiece(1, style, 10, 4);
        CDbGrPolysObject* group = m.place(1, 1, piece, 1, placedAt(20, 30));
        short err = -1;
        DbGroupeUtility::Plier_poly(&m.drawing(), m.fabric(1), 1, group, group->Premier_Poly, row.farEdge, &err);
        ASSERT_EQ(err, 0);
        // Folding changed the polygon's rectangle, so the group's own rectangle is brought up to
        // date before the unfolding looks at it.
        group->Calcul_Rect_Englobant_Groupe();
        // Invalide serves as the mark of a freshly pasted group; the row "not pasted" differs from
        // the first one by this flag alone.
        group->Invalide = row.pasted;
        CDbPolygone* p = group->Premier_Poly;
        Rect_Reel const before = p->Rect_Englobant;
        Deplier_Et_Replier_Au_Besoin(&m.drawing(), 1, m.fabric(1), 1, row.mode, false, &err);
        ASSERT_EQ(err, 0);
        EXPECT_EQ(group->Plie, !row.treated);
        if (!row.treated) {
            EXPECT_EQ(p->Rect_Englobant.Bas, before.Bas);
            continue;
        }
        // The height is measured on the contour in use, not on the stored rectangle, so a
        // rectangle updated without its outline would not satisfy the check.
        Extent const now = extentOf(p->Liste_Vect_Contour[p->Index_Transfo]);
        // The unfolding may shift the piece across the width only; its position along the fabric
        // has to stay.
        EXPECT_NEAR(p->Rect_Englobant.Gauche, before.Gauche, 1e-9);
        if (row.mode == 1) {
            EXPECT_NEAR(p->Rect_Englobant.Bas, 0.0, 1e-9);
        } else if (row.mode == 2) {
            EXPECT_NEAR(p->Rect_Englobant.Haut, 50.0, 1e-9);
        }
        // A folded 4-high piece is 2 high, so reaching 4 shows that the outline was really opened.
        // The small allowance covers rounding.
        EXPECT_GT(now.top - now.bottom, 4.0 - 1e-9);
    }
}

// Pastes one of two pieces of style "S" into drawings whose styles match it fully, not at all, or
// by file name only. It then follows the pasted polygon to its piece, its style and that style's
// breakdown before undoing and redoing.
TEST_F(OtherFabricPasteTest, APieceOfAnotherDrawingBringsItsStyleAndIsUndoable)
{
    struct Row
    {
        const char* name;
        // The destination's styles: name, the fabric holding its breakdown, its
        // quantity of size 1 on layer 1. The first one's piece is already there.
        std::vector<std::tuple<QString, short, short>> styles;
        int stylesAfter;
        // Counted from 1. In the third row "s" is the second style, so the copy joins it and the
        // count stays at 2 instead of growing to 3.
        short pastedStyle;
        // The pasted style's breakdown for fabric 1, layer 1, size 1.
        short quantity;
    };
    std::vector<Row> const rows = {
        {"identical breakdown", {{"S", 1, 2}}, 1, 1, 2},
        {"a new style", {{"T", 1, 5}}, 2, 2, 2},
        {"same pattern file in another case", {{"Own", 1, 9}, {"s", 2, 6}}, 2, 2, 2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Private_Scrap_Data::Reset_Instance();
        warnings.clear();
        MarkerFixture src;
        short const srcStyle = src.addStyle("S", {{1, "M", {2}}});
        CDbPieceObject* copied = src.addPiece(1, srcStyle, 10, 4);
        // This second piece is never copied. It is there to show that a style comes over whole: 1
        // piece already present plus these 2 gives the 3 expected below.
        src.addPiece(1, srcStyle, 10, 2);
        scrapFrom(src, {src.place(1, 1, copied, 1, placedAt(0, 0, true))});

        // Two fabrics are needed because the third row keeps the breakdown of "s" on fabric 2.
        // Fabric 1 then takes the source's quantity of 2, not the 6 from the other fabric.
        MarkerFixture dst({true}, 2);
        for (auto const& [name, fabric, quantity] : row.styles)
            dst.addStyle(name, {{1, "M", {quantity}}}, {fabric});
        dst.addPiece(1, 1, 10, 5);
        boost::shared_ptr<Document> document = dst.handOver();
        short err = -1;
        CopyPasteCommand::Paste_Dans_Tissus_Different(document, 1, 1, true, &err);
        ASSERT_EQ(err, 0);
        EXPECT_TRUE(warnings.isEmpty());
        CDbMarkerDrawing& d = *document->drawing();
        EXPECT_EQ(d.Get_Styles()->size(), row.stylesAfter);
        // Every piece of the copied style came over.
        EXPECT_EQ(fabricPieceCount(dst.fabric(1)), 3);
        EXPECT_EQ(d.Pattern_Refresh, nullptr);
        EXPECT_EQ(Private_Scrap_Data::instance().Groupes, nullptr);
        ASSERT_EQ(layerGroupCount(dst.fabric(1), 1), 1);
        CDbPolygone* pasted = dst.fabric(1)->Premier_GrPolys_Layer(1)->Premier_Poly;
        EXPECT_TRUE(pasted->Marque_Invalide);
        short lookup = 0;
        CDbPieceObject* piece = dst.fabric(1)->Trouve_Piece_Selon_Index(pasted->Index_Piece, &lookup);
        ASSERT_EQ(lookup, 0);
        ASSERT_NE(piece, nullptr);
        // The area tells the pieces apart: 40 is the copied 10 x 4, while the destination's own
        // has 50 and the uncopied one 20. The polygon must have been renumbered to the right one.
        EXPECT_NEAR(piece->Get_Piece_Grandeur(1)->Aire, 40.0, 1e-9);
        EXPECT_EQ(piece->Get_No_Style_Piece(), row.pastedStyle);
        // The lookup counts styles from 0, whereas the piece's style number counts from 1.
        CDbLayerGrandeursObjectTable* list = d.Trouver_Liste_Grandeurs_Layer(short(row.pastedStyle - 1), 1, &lookup);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Get_Qte_BreakDown_Grandeur_Layer(0, 0), row.quantity);

        QUndoStack* stack = document->undoStack();
        ASSERT_EQ(stack->count(), 1);
        EXPECT_EQ(stack->text(0), QStringLiteral("Paste"));
        stack->undo();
        EXPECT_EQ(layerGroupCount(dst.fabric(1), 1), 0);
        stack->redo();
        EXPECT_EQ(layerGroupCount(dst.fabric(1), 1), 1);
        // Ending on an undo means the document is also released while the pasted group is off the
        // layer.
        stack->undo();
        EXPECT_EQ(layerGroupCount(dst.fabric(1), 1), 0);
    }
}

TEST_F(OtherFabricPasteTest, AFailureAfterTheRenumberingEmptiesTheScrap)
{
    // A cut-down copy whose destination layer has no cut-down pairs: 3060 once the
    // copies name the destination's pieces. The scrap would bring the wrong pieces if
    // it were pasted again, so it goes; the refresh record goes too and nothing is
    // pushed.
    MarkerFixture src;
    short const srcStyle = src.addStyle("S", {{1, "M", {2}}, {2, "L", {2}}});
    CDbPieceObject* copied = src.addPiece(1, srcStyle, 10, 4);
    short const joined = src.cutDownSize(copied, 1, 2);
    CDbGrPolysObject* group = src.place(1, 1, copied, 1, placedAt(0, 0, true));
    scrapFrom(src, {group});
    // Set on the scrap's clone after the copy, so the group in the source stays an ordinary one of
    // size 1.
    Private_Scrap_Data::instance().Groupes->Premier_Poly->Index_Grandeur = joined;

    MarkerFixture dst;
    short const own = dst.addStyle("Own", {{1, "M", {1}}});
    dst.addPiece(1, own, 10, 5);
    boost::shared_ptr<Document> document = dst.handOver();
    // A failure is expected here, so the code starts at 0 and has to be changed by the paste.
    short err = 0;
    CopyPasteCommand::Paste_Dans_Tissus_Different(document, 1, 1, true, &err);
    EXPECT_EQ(err, 3060);
    EXPECT_EQ(Private_Scrap_Data::instance().Groupes, nullptr);
    EXPECT_EQ(Private_Scrap_Data::instance().Dessin_Source, nullptr);
    EXPECT_EQ(document->drawing()->Pattern_Refresh, nullptr);
    EXPECT_EQ(document->undoStack()->count(), 0);
    EXPECT_EQ(layerGroupCount(dst.fabric(1), 1), 0);
    // The styles and pieces brought over stay, as the paste leaves them on a failure.
    EXPECT_EQ(fabricPieceCount(dst.fabric(1)), 2);
}

TEST_F(OtherFabricPasteTest, TwinsPastedIntoAFoldedFabricPairAndUndoStaysClean)
{
    // Both hands of a paired piece, copied from a plain fabric into a folded one: the
    // pairing takes one twin's group out and destroys it. "Paste" names only what is
    // still on the layer, so undo and redo never reach the freed group.
    MarkerFixture src;
    foldedFabric(src, 1, 0, 100.0);
    short const srcStyle = src.addStyle("S", {{1, "M", {1}}});
    PieceOptions pairedPiece;
    // A piece that is not single has a right and a left hand, which is what allows the two
    // placements below to be twins.
    pairedPiece.single = false;
    CDbPieceObject* copied = src.addPiece(1, srcStyle, 10, 4, pairedPiece);
    Placement right = placedAt(0, 0, true);
    Placement left = placedAt(0, 10, true);
    left.hand = false;
    scrapFrom(src, {src.place(1, 1, copied, 1, right), src.place(1, 1, copied, 1, left)});

    MarkerFixture dst;
    // The destination is folded while the source is not; that difference is what sets off the
    // pairing.
    foldedFabric(dst, 1, 1, 100.0);
    short const own = dst.addStyle("Own", {{1, "M", {1}}});
    dst.addPiece(1, own, 10, 5);
    boost::shared_ptr<Document> document = dst.handOver();
    short err = -1;
    CopyPasteCommand::Paste_Dans_Tissus_Different(document, 1, 1, true, &err);
    EXPECT_EQ(err, 0);
    // Two groups go in and one remains. The count is kept so that redo can be compared with what
    // the paste itself left.
    int const placed = layerGroupCount(dst.fabric(1), 1);
    EXPECT_EQ(placed, 1);
    QUndoStack* stack = document->undoStack();
    ASSERT_EQ(stack->count(), 1);
    stack->undo();
    EXPECT_EQ(layerGroupCount(dst.fabric(1), 1), 0);
    stack->redo();
    EXPECT_EQ(layerGroupCount(dst.fabric(1), 1), placed);
    stack->undo();
    EXPECT_EQ(layerGroupCount(dst.fabric(1), 1), 0);
}

// The reverse direction: copies that lie folded are opened because the destination has no fold,
// and are then checked against its width.
TEST_F(OtherFabricPasteTest, FoldedCopiesIntoAPlainFabricTwiceAsWideUnfold)
{
    struct Row
    {
        const char* name;
        double plainWidth;
        // On a width of 100 the opened piece spans 10 to 90 and stays. On 50 it would span -15 to
        // 65, so it is taken off and nothing is left to undo.
        int groupsLeft;
    };
    // Copied from a fabric folded on its near edge, 50 wide: the 80-high piece lies
    // folded at 40 high and unfolds to 80 about the middle of the destination.
    std::vector<Row> const rows = {
        {"twice as wide keeps every piece", 100.0, 1},
        {"the same width takes the overflowing piece off", 50.0, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Private_Scrap_Data::Reset_Instance();
        warnings.clear();
        MarkerFixture src;
        foldedFabric(src, 1, 1, 50.0);
        short const srcStyle = src.addStyle("S", {{1, "M", {1}}});
        CDbPieceObject* copied = src.addPiece(1, srcStyle, 10, 80);
        CDbGrPolysObject* group = src.place(1, 1, copied, 1, placedAt(0, 0, true));
        short err = -1;
        // Folded before scrapFrom, so that the clone in the scrap is the folded shape. Opened, the
        // 80-high piece would not fit the 50-wide source.
        DbGroupeUtility::Plier_poly(&src.drawing(), src.fabric(1), 1, group, group->Premier_Poly, false, &err);
        ASSERT_EQ(err, 0);
        scrapFrom(src, {group});

        MarkerFixture dst;
        foldedFabric(dst, 1, 0, row.plainWidth);
        short const own = dst.addStyle("Own", {{1, "M", {1}}});
        dst.addPiece(1, own, 10, 5);
        boost::shared_ptr<Document> document = dst.handOver();
        CopyPasteCommand::Paste_Dans_Tissus_Different(document, 1, 1, true, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(layerGroupCount(dst.fabric(1), 1), row.groupsLeft);
        EXPECT_EQ(document->undoStack()->count(), row.groupsLeft == 0 ? 0 : 1);
        if (row.groupsLeft > 0) {
            EXPECT_FALSE(dst.fabric(1)->Premier_GrPolys_Layer(1)->Plie);
        }
    }
}
