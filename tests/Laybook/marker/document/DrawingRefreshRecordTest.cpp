// The pattern refresh record as the drawing holds it: what the selection query answers
// while it is open, and its release with the drawing.

#include "KivCore/core/Logger.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/WarningCatcher.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

CDbPieceObject* selectedRefreshPiece(CDbMarkerDrawing& drawing)
{
    short err = -1;
    CDbPieceObject* piece = reinterpret_cast<CDbPieceObject*>(1);
    CDbGrPolysObject* group = nullptr;
    bool oneGroup = false;
    short linkIndex = 0;
    bool oneItem = false;
    CDbTextObject* text = nullptr;
    bool textSelected = false;
    CDbLineObject* first = nullptr;
    bool firstSelected = false;
    CDbLineObject* second = nullptr;
    bool secondSelected = false;
    drawing.Etat_Selections_Dans_Document(&err, &piece, &group, &oneGroup, &linkIndex, &oneItem, &text,
                                          &textSelected, &first, &firstSelected, &second, &secondSelected);
    EXPECT_EQ(err, 0);
    return piece;
}

} // namespace

// The new piece of the record selected in the current fabric's entry.
TEST(DrawingRefreshRecord, TheSelectionIsTheSelectedRecordsNewPiece)
{
    MarkerFixture m({true}, 2);
    short const style = m.addStyle("S", {{1, "1", {1}}});
    m.addPiece(2, style, 30.0, 10.0);
    m.addPiece(2, style, 20.0, 10.0);
    m.drawing().Set_Tissu_Courant(2);
    short err = -1;
    m.drawing().Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&m.drawing(), &err);
    ASSERT_NE(m.drawing().Pattern_Refresh, nullptr);
    CDbTissusRefreshObject& entry = *m.drawing().Pattern_Refresh->Tissus[1];
    EXPECT_EQ(selectedRefreshPiece(m.drawing()), nullptr);

    auto* replacing = new CDbPieceObject(false);
    m.drawing().Pattern_Refresh->Pieces_Ouvertes.append(replacing);
    CDbPieceRefreshObject* second = entry.Pieces->Trouve_Piece_Refresh_Selon_Index(2);
    second->Change = true;
    second->Nouvelle_Piece = replacing;
    entry.Piece_Selectionnee = 2;
    EXPECT_EQ(selectedRefreshPiece(m.drawing()), replacing);
    entry.Piece_Selectionnee = 1;
    EXPECT_EQ(selectedRefreshPiece(m.drawing()), m.fabric(2)->Premiere_Piece);
    entry.Piece_Selectionnee = 3;
    EXPECT_EQ(selectedRefreshPiece(m.drawing()), nullptr);
}

// Released through the one release path: nothing to report, nothing left (the
// sanitizer reports a leak or a second release).
TEST(DrawingRefreshRecord, ADrawingFreesAFilledRecordQuietly)
{
    int const savedLevel = Logger::sLevel;
    Logger::sLevel = 2;
    KivTest::WarningCatcher warnings;
    DefaultLogger(2) << "probe";
    ASSERT_TRUE(KivTest::WarningCatcher::saw("probe"));
    {
        MarkerFixture m({true}, 2);
        short const style = m.addStyle("S", {{1, "1", {1}}});
        m.addPiece(1, style, 30.0, 10.0);
        short err = -1;
        CDbPatternRefreshObject* record = Nouveau_Pattern_Refresh_Hdl(&m.drawing(), &err);
        ASSERT_NE(record, nullptr);
        m.drawing().Pattern_Refresh = record;
        record->Style_Genere = new CDbStyleObject(1);
        record->Pieces_Ouvertes.append(new CDbPieceObject(false));
        record->Pieces_Ouvertes_Remplacees.append(new CDbPieceObject(false));
        record->Piece_Scrap = new CDbPieceObject(false);
        record->Nid_Scrap = new t_Gradation();
        record->Pieces_Originales = new CDbPieceOriginaleObjectTable(1);
        (*record->Pieces_Originales)[0].Piece = new CDbPieceObject(false);
        record->Set_Nid_Du_Patron_Ouvert(new t_Gradation());
        record->Tissus[1]->Pieces = new CDbPieceRefreshObject(true, nullptr, record->Pieces_Ouvertes[0], nullptr);
    }
    Logger::sLevel = savedLevel;
    EXPECT_EQ(KivTest::WarningCatcher::lines().size(), 1) << KivTest::WarningCatcher::lines().join("\n").toStdString();
}
