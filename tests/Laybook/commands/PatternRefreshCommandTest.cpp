// Finishing a pattern refresh: the confirmation of a refresh that empties the marker,
// pieces replaced in place or sent off, pieces of a generated style, fabrics left
// empty, the compaction's net, errors that still end the refresh, the cancel and the
// undo history, and the layers' lengths once the refresh is over.

#include "Laybook/commands/PatternRefreshCommand.h"

#include "Laybook/commands/CollapseCommand.h"
#include "Laybook/commands/TransFineCommand.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/CrowdedLayer.h"
#include "tests/Laybook/LinkedBlockMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

QString const kRefreshError = QStringLiteral("Unexpected error in refresh.");

// A marker handed to a document, with a refresh record made as a start makes it.
struct RefreshMarker : CommandMarker
{
    void begin()
    {
        open();
        short err = 0;
        drawing().Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&drawing(), &err);
        ASSERT_EQ(err, 0);
        record().Pieces_Originales = new CDbPieceOriginaleObjectTable();
    }
    CDbMarkerDrawing& drawing() { return m.drawing(); }
    CDbPatternRefreshObject& record() { return *drawing().Pattern_Refresh; }
    CDbPieceRefreshObject* entry(short fabric) { return record().Tissus.at(fabric - 1)->Pieces; }
    // A pattern piece the record holds, as an opened pattern leaves it.
    CDbPieceObject* opened(short styleNumber, double width, double height)
    {
        // A piece without style is graded like style 1.
        CDbPieceObject* piece = m.newPiece(styleNumber == 0 ? short(1) : styleNumber, width, height).release();
        piece->Set_No_Style_Piece(styleNumber);
        record().Pieces_Ouvertes.append(piece);
        return piece;
    }
    // The entry matched to the new piece, keeping its marker piece or not.
    void match(CDbPieceRefreshObject* e, CDbPieceObject* newPiece, bool keep = true)
    {
        e->Change = true;
        e->Nouvelle_Piece = newPiece;
        if (!keep)
            e->Ancienne_Piece = nullptr;
    }
    int finish(bool apply, bool compact = false)
    {
        return PatternRefreshCommand::Treatment_Pattern_Refresh(&drawing(), compact, apply);
    }
};

} // namespace

TEST(PatternRefreshFinish, EmptiedMarkerAsksFirst)
{
    for (auto const& [answer, result] : {std::pair<QString, int>(QStringLiteral("Cancel"), -1),
                                          std::pair<QString, int>(QStringLiteral("  Continue  "), 1)}) {
        SCOPED_TRACE(answer.toStdString());
        RefreshMarker c;
        c.begin();
        Detruire_Liste_Piece_refresh(c.record().Tissus.at(0)->Pieces);
        c.record().Tissus.at(0)->Pieces = nullptr;
        QStringList buttons;
        setModalHook([&](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            c.shown << box->text();
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
                if (b->text() == answer)
                    b->click();
            }
            return 0;
        });
        EXPECT_EQ(c.finish(true), result);
        EXPECT_EQ(c.shown, QStringList(QStringLiteral("This pattern refreshment will remove all fabrics and close "
                                                      "the marker window.Do you really want to continue?")));
        EXPECT_EQ(buttons, QStringList({QStringLiteral("  Continue  "), QStringLiteral("Cancel")}));
        // Either way the record stays and the marker is as it was.
        EXPECT_NE(c.drawing().Pattern_Refresh, nullptr);
        EXPECT_EQ(c.fabric()->Premiere_Piece, c.piece);
    }
}

// The new piece of the same style takes the old one's place in every placed polygon.
TEST(PatternRefreshFinish, SameStyleKeepsThePlacementsWithTheNewOutline)
{
    RefreshMarker c;
    CDbGrPolysObject* group = c.place(20.0, 10.0);
    c.begin();
    CDbPieceObject* const pattern = c.opened(c.style, 12.0, 4.0);
    c.match(c.entry(1), pattern);
    EXPECT_EQ(c.finish(true), 0);
    EXPECT_TRUE(c.shown.isEmpty()) << c.shown.join('|').toStdString();
    EXPECT_EQ(c.drawing().Pattern_Refresh, nullptr);

    CDbPieceObject* const now = c.fabric()->Premiere_Piece;
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(LaybookTest::fabricPieceCount(c.fabric()), 1);
    EXPECT_NE(now, pattern) << "a copy joins the fabric";
    EXPECT_DOUBLE_EQ(now->Get_Piece_Grandeur(1)->Aire, 48.0);
    ASSERT_EQ(LaybookTest::layerGroupCount(c.fabric(), 1), 1);
    group = c.fabric()->Premier_GrPolys_Layer(1);
    EXPECT_EQ(group->Premier_Poly->Index_Piece, 1);
    EXPECT_NEAR(group->Get_Rect_Englobant_GrPolys().Droite - group->Get_Rect_Englobant_GrPolys().Gauche, 12.0, 1e-3);
}

// Another style: the old polygons leave, the new piece waits unplaced.
TEST(PatternRefreshFinish, OtherStyleSendsThePlacementsOff)
{
    RefreshMarker c;
    short const other = c.m.addStyle(QStringLiteral("T"), {{38, QStringLiteral("38"), {2}}});
    c.m.addPiece(1, other, 3.0, 3.0);
    c.place(20.0, 10.0);
    c.begin();
    CDbPieceObject* const pattern = c.opened(other, 11.0, 4.0);
    c.match(c.entry(1), pattern);
    EXPECT_EQ(c.finish(true), 0);
    EXPECT_TRUE(c.shown.isEmpty()) << c.shown.join('|').toStdString();
    EXPECT_EQ(LaybookTest::layerGroupCount(c.fabric(), 1), 0);
    ASSERT_EQ(LaybookTest::fabricPieceCount(c.fabric()), 2);
    CDbPieceObject* const largest = c.fabric()->Premiere_Piece;
    EXPECT_DOUBLE_EQ(largest->Get_Piece_Grandeur(1)->Aire, 44.0);
    // The marker's first style went with its only piece: T is style 1 now.
    ASSERT_EQ(c.drawing().Get_Styles()->size(), 1);
    EXPECT_EQ(largest->Get_No_Style_Piece(), 1);
}

// Pieces without a style take the generated one, which keeps breakdown lists only for
// the fabrics its pieces went to. Fabric 2, left without pieces, goes, and the current
// fabric index follows.
TEST(PatternRefreshFinish, GeneratedStyleAndEmptiedFabric)
{
    struct Row
    {
        short current;
        short expected;
    } const rows[] = {{1, 1}, {2, 1}, {3, 2}};
    for (Row const& r : rows) {
        SCOPED_TRACE(r.current);
        LaybookTest::ScopedTextMetrics metrics;
        LaybookTest::MarkerFixture m({true}, 3);
        QStringList shown;
        setModalHook([&](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown << (box != nullptr ? box->text() : QStringLiteral("<dialog>"));
            return int(QMessageBox::Ok);
        });
        short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {4}}}, {1, 2, 3});
        for (short f = 1; f <= 3; ++f) {
            m.fabric(f)->Nom = QStringLiteral("F%1").arg(f);
            m.addPiece(f, style, 4.0 + f, 5.0);
        }
        CDbMarkerDrawing& d = m.drawing();
        short err = 0;
        d.Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&d, &err);
        d.Pattern_Refresh->Pieces_Originales = new CDbPieceOriginaleObjectTable();
        d.Set_Tissu_Courant(r.current);

        // The style the pattern generated, one list per fabric.
        short const layers = m.layerCount();
        CDbNewStyleObject description(QStringLiteral("pattern.kiv"), -3, 5000, 1, 0,
                                      new t_Gradation(d.Avoir_Style(0)->Get_Grading_Style()), 3, layers);
        CDbStyleObject* generated = nullptr;
        description.Genere_Un_Style(3, layers, &generated);
        for (short i = 0; i < 3; ++i)
            generated->Set_Index_Tissu_L_BreakDowns(i, short(i + 1));
        d.Pattern_Refresh->Style_Genere = generated;

        // Fabric 2 loses its piece; fabric 3 gains a piece of the generated style.
        Detruire_Liste_Piece_refresh(d.Pattern_Refresh->Tissus.at(1)->Pieces);
        d.Pattern_Refresh->Tissus.at(1)->Pieces = nullptr;
        CDbPieceObject* const added = m.newPiece(style, 7.0, 7.0).release();
        added->Set_No_Style_Piece(0);
        d.Pattern_Refresh->Pieces_Ouvertes.append(added);
        d.Pattern_Refresh->Tissus.at(2)->Pieces->Suivant = new CDbPieceRefreshObject(true, nullptr, added, nullptr);

        EXPECT_EQ(PatternRefreshCommand::Treatment_Pattern_Refresh(&d, false, true), 0);
        setModalHook(ModalHook());
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_EQ(d.Pattern_Refresh, nullptr);
        ASSERT_EQ(d.Get_Nb_Tissus(), 2);
        EXPECT_EQ(d.Get_Tissu_Courant(), r.expected);
        EXPECT_EQ(d.Avoir_Tissu(1)->Nom, QStringLiteral("F3"));
        ASSERT_EQ(d.Get_Styles()->size(), 2);
        CDbStyleObject* const kept = d.Avoir_Style(1);
        EXPECT_EQ(kept, generated);
        ASSERT_EQ(kept->Get_Nb_LGL(), 1);
        EXPECT_EQ(kept->Get_Index_Tissu_L_BreakDowns(0), 2);
        ASSERT_EQ(LaybookTest::fabricPieceCount(d.Avoir_Tissu(1)), 2);
        EXPECT_EQ(d.Avoir_Tissu(1)->Premiere_Piece->Get_No_Style_Piece(), 2);
    }
}

// A piece that needs the generated style when there is none, and a fabric whose layer
// count is not the document's: one message, and the refresh still ends.
TEST(PatternRefreshFinish, ErrorsStillEndTheRefresh)
{
    {
        RefreshMarker c;
        c.begin();
        c.match(c.entry(1), c.opened(0, 12.0, 4.0));
        EXPECT_EQ(c.finish(true), 0);
        EXPECT_EQ(c.shown, QStringList(kRefreshError));
        EXPECT_EQ(c.drawing().Pattern_Refresh, nullptr);
        EXPECT_EQ(c.fabric()->Premiere_Piece, c.piece);
    }
    {
        RefreshMarker c;
        c.begin();
        c.match(c.entry(1), c.opened(c.style, 12.0, 4.0));
        c.fabric()->Layers->append(Nouveau_Layer_Tissu());
        // The ending still converts the fabric's notches, which its layers refuse.
        EXPECT_THROW(c.finish(true), FatalError);
        EXPECT_EQ(c.shown, QStringList(kRefreshError));
        EXPECT_EQ(c.drawing().Pattern_Refresh, nullptr);
        EXPECT_EQ(c.fabric()->Premiere_Piece, c.piece);
    }
}

TEST(PatternRefreshFinish, CancelSwapsBackTheOriginalTexts)
{
    RefreshMarker c;
    c.piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, QStringLiteral("changed"));
    c.begin();
    // Without originals, nothing changes.
    EXPECT_EQ(c.finish(false), 0);
    EXPECT_EQ(c.drawing().Pattern_Refresh, nullptr);
    EXPECT_EQ(c.piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("changed"));

    short err = 0;
    c.drawing().Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&c.drawing(), &err);
    c.record().Pieces_Originales = new CDbPieceOriginaleObjectTable(1);
    CDbPieceOriginaleObject& original = (*c.record().Pieces_Originales)[0];
    original.Piece = c.m.newPiece(c.style, 10.0, 4.0).release();
    original.Piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, QStringLiteral("before"));
    original.Index_Tissu = 1;
    original.Position_Piece = 1;
    EXPECT_EQ(c.finish(false), 0);
    EXPECT_TRUE(c.shown.isEmpty()) << c.shown.join('|').toStdString();
    EXPECT_EQ(c.piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("before"));
}

// The refresh compacts its layers through the net of every compaction. Beside the
// refreshed piece the layer is the crowded layer, which the best method would leave
// with a new overlapping pair: the layer is left as the refresh laid it, its overlaps
// marked, and the user told once.
TEST(PatternRefreshFinish, CompactionAddsNoOverlapOrLeavesTheLayer)
{
    RefreshMarker c;
    c.place(0.0, 0.0);
    LaybookTest::layCrowdedLayer(c.m, 1, 1, c.style);
    c.begin();
    CDbPieceRefreshObject* refreshed = c.entry(1);
    while (refreshed != nullptr && refreshed->Ancienne_Piece != c.piece)
        refreshed = refreshed->Suivant;
    ASSERT_NE(refreshed, nullptr);
    c.match(refreshed, c.opened(c.style, 9.0, 4.0));
    auto pairs = [&c] {
        PlacementOracle::Constat const found = PlacementOracle::examinerLayer(c.fabric(), 1);
        return std::set<std::pair<int, int>>(found.chevauchements.begin(), found.chevauchements.end());
    };
    std::set<std::pair<int, int>> const before = pairs();
    ASSERT_EQ(before.size(), 3u);

    EXPECT_EQ(c.finish(true, true), 0);
    EXPECT_EQ(c.shown, QStringList(QStringLiteral("The compaction would leave pieces overlapping that were apart: the "
                                                  "placement is left as it was.")));
    std::vector<CDbPolygone*> const polygons = PlacementOracle::polygonesPlaces(c.fabric(), 1);
    ASSERT_EQ(polygons.size(), 5u);
    for (std::pair<int, int> const& pair : pairs()) {
        EXPECT_EQ(before.count(pair), 1u) << "polygons " << pair.first << " and " << pair.second << " now overlap";
        EXPECT_TRUE(Get_Marque_Intersect_Poly(polygons[pair.first])) << pair.first;
        EXPECT_TRUE(Get_Marque_Intersect_Poly(polygons[pair.second])) << pair.second;
    }
}

// A move on the undo stack names the group a refresh replaces: the stack goes first,
// so undoing afterwards reads nothing freed.
TEST(PatternRefreshFinish, HistoryGoesBeforePiecesAreFreed)
{
    RefreshMarker c;
    c.place(20.0, 10.0, true);
    c.begin();
    c.fabric()->Direction_Deplacement_Fin = 2;
    auto* move = new CTransFineCommand(c.document);
    ASSERT_TRUE(move->TransFine(false, false));
    c.stack->push(move);
    ASSERT_EQ(c.stack->count(), 1);
    short const other = c.m.addStyle(QStringLiteral("T"), {{38, QStringLiteral("38"), {2}}});
    c.match(c.entry(1), c.opened(other, 11.0, 4.0));
    EXPECT_EQ(c.finish(true), 0);
    EXPECT_EQ(c.stack->count(), 0);
    c.stack->undo();
    c.stack->redo();
}

// Without a fabric the start tells of it and then cannot make the record.
TEST(PatternRefreshStart, WithoutFabric)
{
    LaybookTest::ScopedTextMetrics metrics;
    LaybookTest::MarkerFixture m({true}, 0);
    QStringList shown;
    setModalHook([&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        shown << (box != nullptr ? box->text() : QStringLiteral("<dialog>"));
        return int(QMessageBox::Ok);
    });
    EXPECT_EQ(PatternRefreshCommand::Treatment_Pattern_Refresh(&m.drawing(), true, true), -1);
    setModalHook(ModalHook());
    EXPECT_EQ(shown, QStringList({kRefreshError, QStringLiteral("Running low on memory. Please quit KIV System as "
                                                                "soon as possible.")}));
    EXPECT_EQ(m.drawing().Pattern_Refresh, nullptr);
}

// The start unlinks the styles, makes the record with an empty table of originals;
// the next call through the document finishes it.
TEST(PatternRefreshStart, StartThenCancelThroughTheDocument)
{
    RefreshMarker c;
    CDbStyleObject* const style = c.drawing().Avoir_Style(0);
    style->Set_FileLink_Info(QStringLiteral("/patterns/coat.kiv"));
    style->Active_Link_Info();
    ASSERT_TRUE(style->Est_Linked());
    c.open();
    EXPECT_EQ(PatternRefreshCommand::PatternRefresh(c.document, false, false), 0);
    EXPECT_TRUE(c.shown.isEmpty()) << c.shown.join('|').toStdString();
    EXPECT_FALSE(style->Est_Linked());
    CDbPatternRefreshObject* const record = c.drawing().Pattern_Refresh;
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->Pieces_Originales, nullptr);
    EXPECT_TRUE(record->Pieces_Originales->isEmpty());
    ASSERT_EQ(record->Tissus.size(), 1);
    EXPECT_EQ(record->Tissus.at(0)->Pieces->Ancienne_Piece, c.piece);

    EXPECT_EQ(PatternRefreshCommand::PatternRefresh(c.document, false, false), 0);
    EXPECT_EQ(c.drawing().Pattern_Refresh, nullptr);
    EXPECT_EQ(c.fabric()->Premiere_Piece, c.piece);
}

// On a linked-block marker whose master lies on the fabric and another blocked piece on
// the stand-by area, a refresh, cancelled or applied, rebuilds every polygon of the
// current fabric from its piece: a blocked polygon whose blocking level was never built
// (as the fixture lays it) takes the margin of 1 its blocking gives, stand-by 0,0-10,4
// becoming -1,-1-11,5; one laid with its blocking level, as the program lays it, keeps
// its rectangle. The master's slave goes with its groups. Both lengths of every layer
// are then the ones its groups give, so a collapse afterwards, which measures again,
// gives the same bytes back on undo.
TEST(PatternRefreshFinish, LayersKeepTheLengthsTheirGroupsGive)
{
    struct Row
    {
        bool apply;
        bool blockingBuilt;
    };
    for (Row const r : {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}}) {
        SCOPED_TRACE(std::string(r.apply ? "applied" : "cancelled")
                     + (r.blockingBuilt ? ", blocking level built" : ", blocking level missing"));
        bool const apply = r.apply;
        LaybookTest::LinkedBlockMarker b(true, false);
        for (short f : {short(1), short(2)})
            b.m.fabric(f)->Set_Largeur_Layer_Tissu(1, 100.0);
        b.m.fabric(2)->setTissusName(QStringLiteral("Block Fabric"));
        CDbGrPolysObject* const waiting = b.m.place(1, 1, b.front, 1, LaybookTest::placedAt(0.0, 0.0, false, 2));
        LaybookTest::blocked(waiting->Premier_Poly->Blocking, 1, 2, 6);
        if (r.blockingBuilt) {
            for (CDbGrPolysObject* g : {waiting, b.master}) {
                short err = 0;
                g->Premier_Poly->Refaire_le_Blocking(&err);
                ASSERT_EQ(err, 0);
                g->Eval_Rect(&err);
                ASSERT_EQ(err, 0);
            }
            short err = 0;
            b.m.fabric(1)->Recalculer_Longueur_Du_Layer(1, &err);
            EXPECT_NEAR(waiting->Get_Rect_Englobant_GrPolys().Gauche, -1.0, 1e-3);
        }
        b.open();
        ASSERT_EQ(PatternRefreshCommand::PatternRefresh(b.document, false, apply), 0);
        CDbPatternRefreshObject* const record = b.m.drawing().Pattern_Refresh;
        ASSERT_NE(record, nullptr);
        if (apply) {
            CDbPieceRefreshObject* entry = record->Tissus.at(0)->Pieces;
            while (entry != nullptr && entry->Ancienne_Piece != b.front)
                entry = entry->Suivant;
            ASSERT_NE(entry, nullptr);
            CDbPieceObject* const pattern = b.m.newPiece(b.style, 10.0, 4.0).release();
            record->Pieces_Ouvertes.append(pattern);
            entry->Change = true;
            entry->Nouvelle_Piece = pattern;
        }
        ASSERT_EQ(PatternRefreshCommand::PatternRefresh(b.document, false, apply), 0);
        EXPECT_TRUE(b.shown.isEmpty()) << b.shown.join('|').toStdString();
        ASSERT_EQ(b.m.drawing().Pattern_Refresh, nullptr);

        CDbTissusObject* const fabric = b.m.fabric(1);
        CDbGrPolysObject const* onStandBy = nullptr;
        double occupied = 0.0;
        for (CDbGrPolysObject const* g = fabric->Premier_GrPolys_Layer(1); g != nullptr; g = g->Suivant) {
            if (g->getWorkSection() == 2)
                onStandBy = g;
            else
                occupied = std::max(occupied, g->Get_Rect_Englobant_GrPolys().Droite);
        }
        ASSERT_NE(onStandBy, nullptr);
        Rect_Reel const rect = onStandBy->Get_Rect_Englobant_GrPolys();
        EXPECT_NEAR(rect.Gauche, -1.0, 1e-3);
        EXPECT_NEAR(rect.Droite, 11.0, 1e-3);
        EXPECT_DOUBLE_EQ(fabric->Get_Longueur_Occupee_Stand_By(1), fabric->Recalculer_Longueur_Du_Layer_Stand_By(1));
        EXPECT_NEAR(fabric->Get_Longueur_Occupee_Stand_By(1), 11.0, 1e-3);
        EXPECT_DOUBLE_EQ(b.m.layer(1, 1)->Longueur_Occupee, occupied);

        LaybookTest::expectRoundTrip(b.m.drawing(), *b.stack, [&] {
            auto* collapse = new CCollapseCommand(b.document);
            ASSERT_TRUE(collapse->Collapse(CCollapseCommand::e_Collapse_X));
            b.stack->push(collapse);
        });
    }
}
