// The private scrap of one piece and the system clipboard: the record written for a
// marker piece against golden bytes, reading it back, the data that leaves the scrap
// as it was or empty, damaged records, and the marker piece made for a pattern piece.

#include "Laybook/update/PatternPieceScrap.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/update/MarkerUpdate.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/PatternFileFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::ScrapRecordSpec;

namespace {

// The clipboard takes ownership of the QMimeData, so it must not be deleted here. The default
// format is the one clipboardBytes() reads back.
void putOnClipboard(QByteArray const& bytes, QString const& format = QStringLiteral("application/kivs"))
{
    auto* data = new QMimeData();
    data->setData(format, bytes);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

// An empty array means either that the clipboard holds nothing or that it holds nothing in this
// format, since QMimeData::data() answers empty for a format it lacks.
QByteArray clipboardBytes()
{
    QMimeData const* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data != nullptr ? data->data(QStringLiteral("application/kivs")) : QByteArray();
}

// Sets up one style of three sizes with one piece of it in the marker, and gives the drawing its
// Pattern_Refresh, which scrap() dereferences. The clipboard outlives a single test, so it is
// cleared both before and after each one to keep records from leaking into the next.
class PatternScrap : public ::testing::Test
{
protected:
    PatternScrap()
    {
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
        style = m.addStyle(QStringLiteral("/patterns/Jupe.kiv"), {{1, "1", {1}}, {2, "2", {1}}, {3, "3", {1}}});
        piece = m.addPiece(1, style, 10.0, 4.0);
        short err = 0;
        m.drawing().Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&m.drawing(), &err);
    }
    ~PatternScrap() override { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }

    CDbPatternRefreshObject& scrap() { return *m.drawing().Pattern_Refresh; }
    t_Gradation* styleNest() { return m.drawing().Avoir_Style(short(style - 1))->Gradation; }
    // The nest is a copy made for the scrap, but Piece_Marker_Scrap points at the marker's own
    // piece. Emptying the scrap must therefore drop that pointer without deleting the piece.
    void holdMarkerPiece(QString const& name = QStringLiteral("Jupe"))
    {
        scrap().Nom_Scrap = name;
        scrap().Nid_Scrap = new t_Gradation(styleNest());
        scrap().Piece_Marker_Scrap = piece;
    }
    // A scrap that holds a pattern piece, so that a read that leaves it alone shows.
    void holdPatternPiece()
    {
        // The name "Before" and version 4000 differ from the "Jupe" and 5000 of a written record,
        // so a changed scrap can be told from an untouched one. The pointers are set without
        // freeing earlier ones, so the scrap should be empty when this is called.
        scrap().Nom_Scrap = QStringLiteral("Before");
        scrap().Nid_Scrap = new t_Gradation(styleNest());
        scrap().Piece_Scrap = LaybookTest::patternPiece({}).release();
        scrap().Version_Scrap = 4000;
    }
    // Looks at both piece pointers, the nest and the name. Version_Scrap, Mode_Scrap and
    // Valeur_Scrap are not part of what counts as empty.
    bool scrapIsEmpty()
    {
        return scrap().Piece_Scrap == nullptr && scrap().Piece_Marker_Scrap == nullptr && scrap().Nid_Scrap == nullptr
               && scrap().Nom_Scrap.isEmpty();
    }

    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;
};

} // namespace

TEST_F(PatternScrap, MarkerPieceRecordAndItsReadingBack)
{
    holdMarkerPiece();
    scrap().Valeur_Scrap = 1;
    Refresh_Scrap_Dans_Desk_Scrap(&m.drawing());
    EXPECT_TRUE(validDataPresent());

    // The fixed bytes pin the framing: 13 88 is 5000, the version, 49 is 73, the mode read back
    // below, and 4A 75 70 65 spells "Jupe". The nest and the piece come from their own write
    // functions, so a change in those formats moves both sides of the comparison and is not caught
    // here.
    QByteArray const expected =
        LaybookTest::fromHexText("13 88 00 00 00 00 00 49 00 05 04 4A 75 70 65")
        + LaybookTest::recordBytes([&](QDataStream& s) { styleNest()->write(s, 5000); })
        + LaybookTest::fromHexText("00 00 00 01 00 00 00 01")
        + LaybookTest::recordBytes([&](QDataStream& s) { piece->Write(s, nullptr, styleNest(), 5000); });
    EXPECT_EQ(LaybookTest::hexText(clipboardBytes()), LaybookTest::hexText(expected));

    // Reading turns the marker piece into a pattern piece: the marker pointer is cleared and
    // Piece_Scrap is a new object, not the marker's piece.
    Desk_Scrap_Dans_Refresh_Scrap(&m.drawing());
    EXPECT_EQ(scrap().Piece_Marker_Scrap, nullptr);
    ASSERT_NE(scrap().Piece_Scrap, nullptr);
    EXPECT_NE(scrap().Piece_Scrap, piece);
    EXPECT_FALSE(Est_Sens_Horaire(Premier_Gabarit_Du_Groupe(scrap().Piece_Scrap)));
    EXPECT_EQ(scrap().Version_Scrap, 5000);
    EXPECT_EQ(scrap().Mode_Scrap, 73);
    EXPECT_EQ(scrap().Nom_Scrap, QStringLiteral("Jupe"));
    // Valeur_Scrap was 1 when the record was written, yet reading leaves it at 0.
    EXPECT_EQ(scrap().Valeur_Scrap, 0);
    ASSERT_NE(scrap().Nid_Scrap, nullptr);
    EXPECT_TRUE(*scrap().Nid_Scrap == *styleNest());

    // Written again, the pattern piece goes as the marker piece made for it.
    Refresh_Scrap_Dans_Desk_Scrap(&m.drawing());
    // Only the opening bytes are compared, not the nest and the piece that follow them.
    EXPECT_TRUE(clipboardBytes().startsWith(LaybookTest::fromHexText("13 88 00 00 00 00 00 49 00 05 04 4A 75 70 65")));
}

TEST_F(PatternScrap, NothingToWrite)
{
    // A recognisable value that is no valid record, so any write by the calls below would show.
    putOnClipboard("old");
    // A cut-down marker piece keeps the clipboard as it was.
    holdMarkerPiece();
    m.cutDown(piece, 5, 4, 5, 4);
    Refresh_Scrap_Dans_Desk_Scrap(&m.drawing());
    EXPECT_EQ(clipboardBytes(), QByteArray("old"));
    // No piece, or both.
    scrap().Piece_Marker_Scrap = nullptr;
    Refresh_Scrap_Dans_Desk_Scrap(&m.drawing());
    EXPECT_EQ(clipboardBytes(), QByteArray("old"));
    // In the same state, with neither piece set, Refresh_Scrap_Dans_Desk_Scrap returned quietly,
    // but calling Remplit_Buffer directly throws.
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { Remplit_Buffer(&m.drawing()); }), "Unexpected error!");
    // A null drawing must be ignored without throwing, unlike Desk_Scrap_Dans_Refresh_Scrap, which
    // throws FatalError for it.
    Refresh_Scrap_Dans_Desk_Scrap(nullptr);
}

TEST_F(PatternScrap, RecordsThatDoNotQualify)
{
    // Each row changes one field of an otherwise valid record. The name with a zero inside passes
    // its length of 5 explicitly, because QByteArray would otherwise stop at the zero and the case
    // would test nothing.
    struct Row
    {
        char const* name;
        std::function<void(ScrapRecordSpec&)> change;
        // "kept", "empty" or the name read.
        char const* outcome;
    } const rows[] = {
        {"version 4999", [](ScrapRecordSpec& r) { r.dataVersion = 4999; }, "kept"},
        {"version 5001", [](ScrapRecordSpec& r) { r.dataVersion = 5001; }, "empty"},
        {"flag 0", [](ScrapRecordSpec& r) { r.flag = 0; }, "empty"},
        {"two pieces", [](ScrapRecordSpec& r) { r.pieceCount = 2; }, "empty"},
        {"undefined nest", [](ScrapRecordSpec& r) { r.nest.Index_Grandeur_Base = 0; }, "empty"},
        {"desized nest", [](ScrapRecordSpec& r) { r.nest.Index_Desizing = 1; }, "empty"},
        {"no name", [](ScrapRecordSpec& r) { r.name.clear(); }, "Unitiled"},
        {"name cut at zero", [](ScrapRecordSpec& r) { r.name = QByteArray("Ju\0pe", 5); }, "Ju"},
        {"Latin-1 name", [](ScrapRecordSpec& r) { r.name = "Jup\xE9"; }, "Jup\xC3\xA9"},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        // Starting from a filled scrap makes "empty" mean that the read cleared it, not that it
        // was never filled.
        holdPatternPiece();
        scrap().Valeur_Scrap = 1;
        // A fresh record for each row, so one row's change does not carry over to the next.
        ScrapRecordSpec spec;
        r.change(spec);
        putOnClipboard(LaybookTest::scrapRecord(spec));
        Desk_Scrap_Dans_Refresh_Scrap(&m.drawing());
        EXPECT_EQ(scrap().Valeur_Scrap, 0);
        std::string const outcome = r.outcome;
        if (outcome == "kept") {
            // Remplit_Refresh_Scrap alone keeps the scrap; the emptying before it did not.
            EXPECT_TRUE(scrapIsEmpty());
            // The call above has already emptied the scrap, so it is filled again before
            // Remplit_Refresh_Scrap is tried by itself. A 4999 record makes that function leave
            // everything in place, whereas a 5001 record ends with an empty scrap.
            holdPatternPiece();
            CDbPieceObject* before = scrap().Piece_Scrap;
            Remplit_Refresh_Scrap(&m.drawing());
            EXPECT_EQ(scrap().Piece_Scrap, before);
            EXPECT_EQ(scrap().Nom_Scrap, QStringLiteral("Before"));
            EXPECT_EQ(scrap().Version_Scrap, 4000);
        } else if (outcome == "empty") {
            EXPECT_TRUE(scrapIsEmpty());
        } else {
            EXPECT_NE(scrap().Piece_Scrap, nullptr);
            // The expected names are UTF-8 while the record holds single-byte text: the byte E9 in
            // the record must come back as the character written C3 A9 here.
            EXPECT_EQ(scrap().Nom_Scrap, QString::fromUtf8(r.outcome));
        }
        // Empties what the row left behind, since holdPatternPiece() would overwrite the pointers
        // in the next round.
        short err = 0;
        Vider_Scrap_Privee(&m.drawing(), &err);
    }
}

TEST_F(PatternScrap, OldFormatNameAndStyleMatch)
{
    // A record under this other format name must be recognised and read just like one under
    // "application/kivs".
    putOnClipboard(LaybookTest::scrapRecord({}), QStringLiteral("KIV System"));
    EXPECT_TRUE(validDataPresent());
    Desk_Scrap_Dans_Refresh_Scrap(&m.drawing());
    EXPECT_NE(scrap().Piece_Scrap, nullptr);

    // A style to match whose sizes no style of the drawing shares.
    short const other = m.addStyle(QStringLiteral("other"), {{7, "7", {1}}, {8, "8", {1}}, {9, "9", {1}}});
    scrap().Style_A_Apparier = m.drawing().Avoir_Style(short(other - 1));
    ScrapRecordSpec spec;
    spec.nest = LaybookTest::nestOfBreaks({1, 1}, 1, 20);
    putOnClipboard(LaybookTest::scrapRecord(spec));
    Desk_Scrap_Dans_Refresh_Scrap(&m.drawing());
    // The piece read at the start of the test is gone too, so a record that matches no style still
    // costs the scrap its old content.
    EXPECT_TRUE(scrapIsEmpty());
    // The drawing's first style matches the default record.
    putOnClipboard(LaybookTest::scrapRecord({}));
    // Style_A_Apparier still points at the style with sizes 7 to 9, so the record is accepted
    // because another style of the drawing matches it.
    Desk_Scrap_Dans_Refresh_Scrap(&m.drawing());
    EXPECT_NE(scrap().Piece_Scrap, nullptr);

    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    EXPECT_FALSE(validDataPresent());
    // Data in an unrelated format counts the same as an empty clipboard.
    putOnClipboard("x", QStringLiteral("text/plain"));
    EXPECT_FALSE(validDataPresent());
}

// A cut or damaged record never leaves a half-filled scrap.
TEST_F(PatternScrap, DamagedRecordsLeaveTheScrapEmpty)
{
    QByteArray const whole = LaybookTest::scrapRecord({});
    // The lengths run from 3 bytes to one byte short of the whole, so the data ends at different
    // stages of the reading, including after nearly everything has been read.
    for (int keep : {3, 8, 12, 20, 40, int(whole.size()) - 30, int(whole.size()) - 1}) {
        SCOPED_TRACE(keep);
        // Filled again in each round, because the round before must have ended empty. An empty
        // scrap afterwards then proves that both the old content and the partly read one were
        // dropped.
        holdPatternPiece();
        putOnClipboard(whole.left(keep));
        bool scrapError = false;
        try {
            // Called directly so that the exception reaches the test. Only t_Exception_Scrap is
            // caught; any other type leaves the loop and makes the test fail.
            Remplit_Refresh_Scrap(&m.drawing());
        } catch (t_Exception_Scrap const&) {
            scrapError = true;
        }
        EXPECT_TRUE(scrapError);
        EXPECT_TRUE(scrapIsEmpty());
    }
}

TEST_F(PatternScrap, PreconditionsAndEmptying)
{
    short err = 0;
    // A null drawing is reported through err as 3001 and does not throw. The later successful call
    // sets the same variable back to 0, so a caller need not clear it first.
    Vider_Scrap_Privee(nullptr, &err);
    EXPECT_EQ(err, 3001);
    holdMarkerPiece();
    Vider_Scrap_Privee(&m.drawing(), &err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(scrapIsEmpty());
    // The marker keeps its piece.
    EXPECT_EQ(m.fabric(1)->Premiere_Piece, piece);

    putOnClipboard(LaybookTest::scrapRecord({}));
    EXPECT_THROW(Desk_Scrap_Dans_Refresh_Scrap(nullptr), FatalError);
    // This drawing never gets a Pattern_Refresh, and each function below must assert on that. It
    // is a different failure from a null drawing, which gives a FatalError or an error number.
    MarkerFixture bare;
    EXPECT_THROW(Remplit_Refresh_Scrap(&bare.drawing()), AssertionError);
    EXPECT_THROW(Vider_Scrap_Privee(&bare.drawing(), &err), AssertionError);
    EXPECT_THROW(Desk_Scrap_Dans_Refresh_Scrap(&bare.drawing()), AssertionError);
    EXPECT_THROW(Remplit_Buffer(&bare.drawing()), AssertionError);
    EXPECT_THROW(Conversion_Piece_KIV_En_Piece_Mk(&bare.drawing(), piece), AssertionError);
}

TEST_F(PatternScrap, ConversionPicksTheFirstMatchingStyle)
{
    // Style 1 gets other sizes; a second style with the scrap's sizes follows it.
    MarkerFixture two;
    two.addStyle(QStringLiteral("a"), {{1, "1", {1}}, {2, "2", {1}}});
    short const second = two.addStyle(QStringLiteral("b"), {{1, "1", {1}}, {2, "2", {1}}, {3, "3", {1}}});
    short err = 0;
    two.drawing().Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&two.drawing(), &err);
    two.drawing().Pattern_Refresh->Nom_Scrap = QStringLiteral("Jupe");
    // The nest held by the scrap is what styles are compared with, so it is copied from the second
    // style. Style "a" lacks size 3 and must be passed over.
    two.drawing().Pattern_Refresh->Nid_Scrap = new t_Gradation(two.drawing().Avoir_Style(short(second - 1))->Gradation);
    auto pattern = LaybookTest::patternPiece({});
    // The result belongs to the caller, hence the unique_ptr. The pattern piece stays with the
    // test and is used again for the second conversion.
    std::unique_ptr<CDbPieceObject> converted(Conversion_Piece_KIV_En_Piece_Mk(&two.drawing(), pattern.get()));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->Get_No_Style_Piece(), second);
    EXPECT_EQ(converted->Get_Nombre_De_Grandeurs_Piece(), 3);

    // No style matches: a temporary one is made for the conversion, style number 0.
    two.drawing().Pattern_Refresh->Nid_Scrap->Ajoute_Grandeur_Info(t_Grandeur_Info(4, 1, "4", true));
    std::unique_ptr<CDbPieceObject> alone(Conversion_Piece_KIV_En_Piece_Mk(&two.drawing(), pattern.get()));
    EXPECT_EQ(alone->Get_No_Style_Piece(), 0);
    // The pattern piece is unchanged since the first conversion, so the step from 3 sizes to 4
    // shows that the count follows the scrap's nest.
    EXPECT_EQ(alone->Get_Nombre_De_Grandeurs_Piece(), 4);
}
