// The two pattern-file readers of the refresh: the header rows each accepts or refuses,
// the nest checks, the style chosen in the match dialog and what the refresh record
// keeps of it, damaged files, and the style and fabric descriptions of a style file.

#include "Laybook/commands/PatternRefreshCommand.h"
#include "Laybook/update/Crans_Utilisateur.h"

#include "KivCore/app/ModalHook.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/marker/fabrics/NewTissusObject.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/update/MatchPatternDialog.h"
#include "Laybook/update/PatternPieceScrap.h"
#include "tests/Laybook/KeptPatternFiles.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/PatternFileFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::PatternFileBuilder;
using LaybookTest::PatternFileSpec;
using LaybookTest::PatternPiece;

namespace {

QString const kInvalid = QStringLiteral("Cannot open, the document has an invalid format.");

PatternPiece cotton(double width = 10.0)
{
    return PatternPiece{width, 5.0, true, QStringLiteral("Cotton"), false};
}

struct Opened
{
    bool undefinedNest = false, noPiece = false, desizing = false, notDone = false;
    std::string raised = "none";
    std::string flags() const
    {
        std::string t;
        for (bool f : {undefinedNest, noPiece, desizing, notDone})
            t += f ? '1' : '0';
        return t;
    }
};

class RefreshReaders : public ::testing::Test
{
protected:
    RefreshReaders()
    {
        QSettings().setValue(QStringLiteral("compat/locale"), 1);
        setModalHook([this](QDialog& dialog) {
            if (auto* match = qobject_cast<MatchPatternDialog*>(&dialog)) {
                auto* combo = match->findChild<QComboBox*>(QStringLiteral("comboMatchPattern"));
                for (int i = 0; i < combo->count(); ++i)
                    dialogRows << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString();
                if (!choice)
                    return int(QDialog::Rejected);
                combo->setCurrentIndex(*choice);
                match->accept();
                return int(QDialog::Accepted);
            }
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            notices << (box != nullptr ? box->text() : QStringLiteral("<dialog>"));
            return int(QMessageBox::Ok);
        });
        startRefresh(m);
    }
    ~RefreshReaders() override
    {
        setModalHook(ModalHook());
        QSettings().remove(QStringLiteral("compat/locale"));
    }

    // The marker of every test: the style "coat" of three sizes, the fabric "Cotton",
    // and a refresh begun.
    static void startRefresh(MarkerFixture& marker)
    {
        marker.addStyle(QStringLiteral("/patterns/coat.kiv"), {{1, "1", {1}}, {2, "2", {1}}, {3, "3", {1}}});
        marker.fabric(1)->Nom = QStringLiteral("Cotton");
        short err = 0;
        marker.drawing().Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&marker.drawing(), &err);
    }

    CDbPatternRefreshObject& record() { return *m.drawing().Pattern_Refresh; }

    // The opened pieces added to fabric 1 as the user would add them, the refresh
    // finished, and the marker written as a save writes it; a new refresh begins.
    static void finishAndSave(CDbMarkerDrawing& drawing)
    {
        CDbPatternRefreshObject& refresh = *drawing.Pattern_Refresh;
        refresh.Pieces_Originales = new CDbPieceOriginaleObjectTable();
        CDbPieceRefreshObject** tail = &refresh.Tissus.at(0)->Pieces;
        while (*tail != nullptr)
            tail = &(*tail)->Suivant;
        for (CDbPieceObject* piece : qAsConst(refresh.Pieces_Ouvertes)) {
            *tail = new CDbPieceRefreshObject(true, nullptr, piece, nullptr);
            tail = &(*tail)->Suivant;
        }
        EXPECT_EQ(PatternRefreshCommand::Treatment_Pattern_Refresh(&drawing, false, true), 0);
        EXPECT_NO_THROW(CMarkerDirectWriter(&drawing).writeBody(0));
        short err = 0;
        drawing.Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&drawing, &err);
    }

    Opened open(PatternFileSpec const& spec, QString const& name = QStringLiteral("p.kiv"))
    {
        return openPath(files.write(name, spec).path);
    }
    Opened openPath(QString const& path) { return openIn(m.drawing(), path); }
    static Opened openIn(CDbMarkerDrawing& drawing, QString const& path)
    {
        Opened o;
        try {
            PatternRefreshCommand::RefreshOpenPattern(&drawing, path, &o.undefinedNest, &o.noPiece, &o.desizing,
                                                      &o.notDone, nullptr, QString());
        } catch (FormatError const& e) {
            o.raised = std::string("format: ") + e.what();
        } catch (std::exception const& e) {
            o.raised = e.what();
        } catch (t_Exception_KIV const&) {
            o.raised = "legacy";
        }
        return o;
    }

    MarkerFixture m;
    PatternFileBuilder files;
    QStringList notices;
    QStringList dialogRows;
    // The dialog row chosen; none rejects the dialog.
    std::optional<int> choice = 0;
};

PatternFileSpec withPieces(short version, QByteArray const& tag = "KIV1")
{
    PatternFileSpec spec;
    spec.outerVersion = version;
    spec.tag = tag;
    spec.refreshForm = true;
    spec.pieces = {cotton(10), cotton(20)};
    return spec;
}

} // namespace

TEST_F(RefreshReaders, HeaderRowsOfTheRefreshReader)
{
    struct Row
    {
        short outer;
        short embedded;
        short inner;
        char const* tag;
        char const* flags;
        QString notice;
        char const* raised;
    } const rows[] = {
        // The tag is compared from 310 to 4800 only. Files below 4000 are written
        // without groups (the fixture's pieces do not keep their outline there): the
        // reader gets to the group count.
        {310, 0, 0, "KIV2", "0101", {}, "none"},
        {4800, 0, 0, "KIV2", "0000", {}, "none"},
        {4800, 0, 0, "KIV1", "0000", {}, "none"},
        {310, 0, 0, "KIV3", "0001", kInvalid, "none"},
        {4800, 0, 0, "ABCD", "0001", kInvalid, "none"},
        // Above 4800 a string comes first and the tag is not looked at.
        {4801, 0, 0, "ABCD", "0000", {}, "none"},
        // No tag at all below 310.
        {300, 0, 0, "ABCD", "0101", {}, "none"},
        {5001, 0, 0, "KIV1", "0001", QStringLiteral("This file cannot be converted."), "none"},
        // A non-zero flag takes the embedded version; 0 there is no version.
        {4800, 1, 4000, "KIV2", "0000", {}, "none"},
        {4800, 1, 0, "KIV1", "0001", {}, "format: Cannot open, the document has an invalid format."},
        {0, 0, 0, "KIV1", "0001", {}, "format: Cannot open, the document has an invalid format."},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(testing::Message() << r.outer << " " << r.embedded << " " << r.inner << " " << r.tag);
        notices.clear();
        PatternFileSpec spec = withPieces(r.outer, r.tag);
        spec.embedded = r.embedded;
        spec.innerVersion = r.inner;
        if (r.outer < 4000)
            spec.pieces.clear();
        Opened const o = open(spec);
        EXPECT_EQ(o.raised, r.raised);
        EXPECT_EQ(o.flags(), r.flags);
        EXPECT_EQ(notices, r.notice.isEmpty() ? QStringList() : QStringList(r.notice));
        if (!o.notDone) {
            EXPECT_EQ(record().Pieces_Ouvertes.size(), 2);
        }
    }
}

TEST_F(RefreshReaders, StyleFileComparesTheSameTagsAsRawBytes)
{
    struct Row
    {
        short outer;
        short embedded;
        short inner;
        char const* tag;
        bool result;
        QString notice;
    } const rows[] = {
        // Below 4000 without groups, as for the refresh reader: the file has no piece.
        {310, 0, 0, "KIV2", false, QStringLiteral("Cannot open this document, because there is no piece.")},
        {310, 0, 0, "KIV3", false, kInvalid},
        {4800, 0, 0, "KIV1", true, {}},
        {4800, 0, 0, "KIV\xa0", false, kInvalid},
        {4801, 0, 0, "ABCD", true, {}},
        {5001, 0, 0, "KIV1", false, QStringLiteral("This file cannot be converted.")},
        // Where the refresh reader raises, the style-file reader tells and refuses.
        {4800, 1, 0, "KIV1", false, kInvalid},
        {0, 0, 0, "KIV1", false, kInvalid},
    };
    CDbLayerObjectTable layers = m.drawing().getLayerObjectTable();
    for (Row const& r : rows) {
        SCOPED_TRACE(testing::Message() << r.outer << " " << r.embedded << " " << r.inner << " " << r.tag);
        notices.clear();
        PatternFileSpec spec = withPieces(r.outer, r.tag);
        spec.embedded = r.embedded;
        spec.innerVersion = r.inner;
        if (r.outer < 4000)
            spec.pieces.clear();
        CDbNewTissusObjectTableTable lists;
        CDbNewStyleObjectTable styles;
        EXPECT_EQ(PatternRefreshCommand::LoadStyFile(files.write(QStringLiteral("s.kiv"), spec).path, &lists, &styles,
                                                     &layers, QString()),
                  r.result);
        EXPECT_EQ(notices, r.notice.isEmpty() ? QStringList() : QStringList(r.notice));
        EXPECT_EQ(int(styles.size()), r.result ? 1 : 0);
        EXPECT_EQ(lists.size(), r.result ? 1 : 0);
    }
}

TEST_F(RefreshReaders, DesizingIsBroughtIntoTheNest)
{
    struct Row
    {
        short stored;
        short expected;
    } const rows[] = {{-3, 1}, {-1, 1}, {0, 0}, {2, 2}, {3, 3}, {4, 3}, {300, 3}};
    for (Row const& r : rows) {
        t_Gradation nest = LaybookTest::nestOfBreaks({1, 1, 1}, 2);
        nest.Index_Desizing = r.stored;
        Valide_Nid_En_Lecture_Pattern(&nest, true);
        EXPECT_EQ(nest.Index_Desizing, r.expected) << r.stored;
    }
}

// The nest goes to the record before it is judged; a nest that fails stops the reader
// with its flag and nothing shown. Desizing sizes outside the nest are refused by the
// nest's own reader before they could be brought back into it.
TEST_F(RefreshReaders, NestAndGroupCountFlags)
{
    struct Row
    {
        char const* name;
        short base;
        short desizing;
        bool pieces;
        char const* flags;
        bool nestKept;
    } const rows[] = {
        {"no base size", 0, 0, true, "1001", true},
        {"desizing", 2, 2, true, "0011", true},
        {"last size desizing", 2, 3, true, "0011", true},
        {"no group", 2, 0, false, "0101", true},
        {"negative desizing", 2, -3, true, "0001", false},
        {"desizing past the sizes", 2, 9, true, "0001", false},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        notices.clear();
        dialogRows.clear();
        PatternFileSpec spec = withPieces(5000);
        spec.nest.Index_Grandeur_Base = r.base;
        spec.nest.Index_Desizing = r.desizing;
        if (!r.pieces)
            spec.pieces.clear();
        record().Set_Nid_Du_Patron_Ouvert(nullptr);
        Opened const o = open(spec);
        EXPECT_EQ(o.raised, "none");
        EXPECT_EQ(o.flags(), r.flags);
        EXPECT_EQ(notices, r.nestKept ? QStringList() : QStringList(kInvalid));
        EXPECT_TRUE(dialogRows.isEmpty()) << "no dialog";
        EXPECT_EQ(record().Nid_Ouvert != nullptr, r.nestKept);
        if (r.nestKept) {
            EXPECT_EQ(record().Nid_Ouvert->Index_Desizing, r.desizing);
        }
        EXPECT_EQ(record().Pieces_Ouvertes.size(), 0);
    }
}

TEST_F(RefreshReaders, TheChoiceDecidesStyleNestAndBreakdowns)
{
    m.addStyle(QStringLiteral("/patterns/skirt.kiv"), {{1, "1", {1}}, {2, "2", {1}}, {3, "3", {1}}});

    // Row 0 makes a new style from the pattern, with one breakdown list per fabric.
    choice = 0;
    Opened o = open(withPieces(5000));
    EXPECT_EQ(o.flags(), "0000");
    EXPECT_EQ(dialogRows, QStringList({QStringLiteral("New Style=0"), QStringLiteral("coat.kiv=1"),
                                 QStringLiteral("skirt.kiv=2")}));
    CDbStyleObject* const generated = record().Style_Genere;
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->Get_Nb_LGL(), m.drawing().Get_Nb_Tissus());
    EXPECT_EQ(generated->Get_Index_Tissu_L_BreakDowns(0), 1);
    EXPECT_EQ(record().Nid_Cible, record().Nid_Ouvert);
    ASSERT_EQ(record().Pieces_Ouvertes.size(), 2);
    EXPECT_EQ(record().Pieces_Ouvertes.at(0)->Get_No_Style_Piece(), 0);
    CDbPieceObject* const firstRead = record().Pieces_Ouvertes.at(0);

    // The generated style now fills row 0: choosing it makes no other style. The pieces
    // read before stay with the record, which entries may still name.
    dialogRows.clear();
    o = open(withPieces(5000), QStringLiteral("q.kiv"));
    EXPECT_EQ(o.flags(), "0000");
    EXPECT_EQ(record().Style_Genere, generated);
    EXPECT_EQ(record().Nid_Cible, generated->Get_Grading_Style());
    ASSERT_EQ(record().Pieces_Ouvertes_Remplacees.size(), 2);
    EXPECT_EQ(record().Pieces_Ouvertes_Remplacees.at(0), firstRead);

    // Row 2 is the drawing's style 2: its nest, its number on the pieces.
    choice = 2;
    o = open(withPieces(5000), QStringLiteral("r.kiv"));
    EXPECT_EQ(o.flags(), "0000");
    EXPECT_EQ(record().Nid_Cible, m.drawing().Avoir_Style(1)->Get_Grading_Style());
    ASSERT_EQ(record().Pieces_Ouvertes.size(), 2);
    EXPECT_EQ(record().Pieces_Ouvertes.at(1)->Get_No_Style_Piece(), 2);
    EXPECT_EQ(record().Pieces_Ouvertes_Remplacees.size(), 4);

    // A dialog closed without a choice is not done and changes nothing.
    choice.reset();
    CDbPieceObject* const kept = record().Pieces_Ouvertes.at(0);
    o = open(withPieces(5000), QStringLiteral("s.kiv"));
    EXPECT_EQ(o.flags(), "0001");
    EXPECT_EQ(record().Pieces_Ouvertes.at(0), kept);
    EXPECT_EQ(record().Style_Genere, generated);
}

// A group record cut anywhere, or a count the bytes cannot hold: one message, nothing
// read kept (the sanitizers see the pieces freed), the record as it was but for the
// opened nest.
TEST_F(RefreshReaders, DamagedGroupsChangeNothingButTheOpenedNest)
{
    choice = 0;
    ASSERT_EQ(open(withPieces(5000)).flags(), "0000");
    CDbPieceObject* const before = record().Pieces_Ouvertes.at(0);
    CDbStyleObject* const generated = record().Style_Genere;
    t_Gradation* const target = record().Nid_Cible;
    for (int cut : {1, 7, 40, 120}) {
        SCOPED_TRACE(cut);
        notices.clear();
        PatternFileSpec spec = withPieces(5000);
        spec.cut = cut;
        t_Gradation* const nestBefore = record().Nid_Ouvert;
        Opened const o = open(spec);
        EXPECT_EQ(o.flags(), "0001");
        EXPECT_EQ(notices, QStringList(kInvalid));
        EXPECT_NE(record().Nid_Ouvert, nestBefore);
        EXPECT_EQ(record().Pieces_Ouvertes.size(), 2);
        EXPECT_EQ(record().Pieces_Ouvertes.at(0), before);
        EXPECT_EQ(record().Pieces_Ouvertes_Remplacees.size(), 0);
        EXPECT_EQ(record().Style_Genere, generated);
        EXPECT_EQ(record().Nid_Cible, target);
    }
    notices.clear();
    PatternFileSpec lying = withPieces(5000);
    lying.groupCount = 30000;
    EXPECT_EQ(open(lying).flags(), "0001");
    EXPECT_EQ(notices, QStringList(kInvalid));
}

// A piece whose outline holds no point has no size to measure: the opening tells as for
// any damaged file and leaves the record as it was, in a first opening (whose generated
// style goes) and after one; the contour the refresh had computed for the first size
// goes too (the leak checker of the sanitizer build watches those last parts).
TEST_F(RefreshReaders, APieceWithoutContourChangesNothing)
{
    PatternFileSpec spec = withPieces(5000);
    PatternPiece empty = cotton();
    empty.noContour = true;
    spec.pieces = {cotton(), empty};
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "after an opening" : "a first opening");
        if (earlier) {
            ASSERT_EQ(open(withPieces(5000), QStringLiteral("good.kiv")).flags(), "0000");
        }
        int const count = record().Pieces_Ouvertes.size();
        CDbPieceObject* const first = count > 0 ? record().Pieces_Ouvertes.at(0) : nullptr;
        CDbStyleObject* const generated = record().Style_Genere;
        t_Gradation* const target = record().Nid_Cible;
        notices.clear();
        Opened const o = open(spec);
        EXPECT_EQ(o.raised, "none");
        EXPECT_EQ(o.flags(), "0001");
        EXPECT_EQ(notices, QStringList(kInvalid));
        ASSERT_EQ(record().Pieces_Ouvertes.size(), count);
        if (count > 0) {
            EXPECT_EQ(record().Pieces_Ouvertes.at(0), first);
        }
        EXPECT_EQ(record().Pieces_Ouvertes_Remplacees.size(), 0);
        EXPECT_EQ(record().Style_Genere, generated);
        EXPECT_EQ(record().Nid_Cible, target);
    }
}

// A grading that puts a size where no marker can hold it is damage like a cut record:
// the usual message and the record as it was. What reads is finished into the marker,
// which must still save.
TEST_F(RefreshReaders, GradedSizesBeyondTheCoordinateBoundAreDamage)
{
    for (LaybookTest::GradedOffsetRow const& row : LaybookTest::gradedOffsetRows()) {
        SCOPED_TRACE(row.name);
        PatternFileSpec spec = withPieces(5000);
        PatternPiece graded = cotton();
        graded.gradedOffset = row.offset;
        spec.pieces = {cotton(), graded};
        notices.clear();
        Opened const o = open(spec);
        EXPECT_EQ(o.raised, "none");
        if (row.read) {
            EXPECT_EQ(o.flags(), "0000");
            EXPECT_TRUE(notices.isEmpty());
            EXPECT_EQ(record().Pieces_Ouvertes.size(), 2);
        } else {
            EXPECT_EQ(o.flags(), "0001");
            EXPECT_EQ(notices, QStringList(kInvalid));
            EXPECT_EQ(record().Pieces_Ouvertes.size(), 0);
            EXPECT_EQ(record().Style_Genere, nullptr);
        }
        finishAndSave(m.drawing());
    }
}

// A piece past the bound of V and U notches an outline may carry: the refresh shows
// the line that names it instead of the usual one, and keeps nothing of the file.
TEST_F(RefreshReaders, APiecePastTheBoundOfCutNotchesIsRefusedByItsName)
{
    PatternFileSpec spec = withPieces(5000);
    PatternPiece notched = cotton();
    notched.clockwise = false;
    notched.vNotches = KivSystem::k_Max_Crans_Coupes_Par_Contour + 1;
    notched.name = QStringLiteral("Yoke");
    spec.pieces = {cotton(), notched};
    Opened const o = open(spec);
    EXPECT_EQ(o.raised, "none");
    EXPECT_EQ(o.flags(), "0001");
    EXPECT_EQ(notices, QStringList(QStringLiteral("The piece \"Yoke\" is not read: one of its outlines carries %1 V "
                                                  "and U notches, more than the %2 an outline may carry.")
                                       .arg(notched.vNotches)
                                       .arg(KivSystem::k_Max_Crans_Coupes_Par_Contour)));
    EXPECT_EQ(record().Pieces_Ouvertes.size(), 0);
    EXPECT_EQ(record().Style_Genere, nullptr);
}

// Hostile pattern files: every flipped byte of a good file (cut files are the rows
// above), each opened in a marker of its own. A file that reads is finished into the
// marker, which must still save; any other gives one message (none for the flags that
// say why) or, for a header without a version or cut short, the documented
// FormatError, and leaves the record as it was.
TEST_F(RefreshReaders, HostileFiles)
{
    PatternFileSpec spec = withPieces(5000);
    spec.pieces = {cotton()};
    QByteArray const good = LaybookTest::patternFileBody(spec);
    QString const path = files.pathOf(QStringLiteral("h.kiv"));
    auto attempt = [&](QByteArray const& bytes, int flippedAt) {
        SCOPED_TRACE(flippedAt);
        PatternFileBuilder::writeBytes(path, bytes);
        MarkerFixture marker;
        startRefresh(marker);
        notices.clear();
        Opened const o = openIn(marker.drawing(), path);
        CDbPatternRefreshObject const& refresh = *marker.drawing().Pattern_Refresh;
        if (!o.notDone) {
            EXPECT_TRUE(notices.isEmpty());
            finishAndSave(marker.drawing());
            return;
        }
        EXPECT_TRUE(refresh.Pieces_Ouvertes.isEmpty());
        EXPECT_EQ(refresh.Style_Genere, nullptr);
        if (o.raised == "none") {
            EXPECT_EQ(notices.size(), o.undefinedNest || o.noPiece || o.desizing ? 0 : 1);
        } else {
            EXPECT_EQ(o.raised, "format: " + kInvalid.toStdString());
            EXPECT_TRUE(notices.isEmpty());
        }
    };
    for (int i = 0; i < good.size(); ++i) {
        QByteArray flipped = good;
        flipped[i] = char(flipped[i] ^ 0xFF);
        attempt(flipped, i);
    }
}

// Pattern files that once ended the program from the refresh's reader, which let out
// what the records of the skipped plan raised: each is refused with the usual message
// and leaves the record as an earlier opening left it, but for the opened nest; the
// style-file reader refuses each alike and appends nothing.
TEST_F(RefreshReaders, KeptHostileFiles)
{
    ASSERT_EQ(open(withPieces(5000), QStringLiteral("good.kiv")).flags(), "0000");
    CDbPieceObject* const before = record().Pieces_Ouvertes.at(0);
    CDbStyleObject* const generated = record().Style_Genere;
    t_Gradation* const target = record().Nid_Cible;
    CDbLayerObjectTable layers = m.drawing().getLayerObjectTable();
    QString const path = files.pathOf(QStringLiteral("kept.kiv"));
    for (LaybookTest::KeptPatternFile const& kept : LaybookTest::keptPatternFiles()) {
        SCOPED_TRACE(kept.name);
        PatternFileBuilder::writeBytes(path, kept.bytes);
        notices.clear();
        Opened const o = openPath(path);
        EXPECT_EQ(o.raised, "none");
        EXPECT_EQ(o.flags(), "0001");
        EXPECT_EQ(notices, QStringList(kInvalid));
        ASSERT_EQ(record().Pieces_Ouvertes.size(), 2);
        EXPECT_EQ(record().Pieces_Ouvertes.at(0), before);
        EXPECT_TRUE(record().Pieces_Ouvertes_Remplacees.isEmpty());
        EXPECT_EQ(record().Style_Genere, generated);
        EXPECT_EQ(record().Nid_Cible, target);

        notices.clear();
        CDbNewTissusObjectTableTable lists;
        CDbNewStyleObjectTable styles;
        EXPECT_FALSE(PatternRefreshCommand::LoadStyFile(path, &lists, &styles, &layers, QString()));
        EXPECT_EQ(notices, QStringList(kInvalid));
        EXPECT_TRUE(styles.empty());
        EXPECT_TRUE(lists.isEmpty());
    }
}

TEST_F(RefreshReaders, StyleFilesShareFabricsByName)
{
    CDbLayerObjectTable layers = m.drawing().getLayerObjectTable();
    CDbNewTissusObjectTableTable lists;
    CDbNewStyleObjectTable styles;
    PatternFileSpec first = withPieces(5000);
    first.pieces = {cotton(10), PatternPiece{8, 4, true, QString(), false}, cotton(12)};
    PatternFileSpec second = withPieces(4000);
    second.pieces = {PatternPiece{8, 4, true, QStringLiteral("Lining"), false}, cotton(20)};
    LaybookTest::PatternFile const a = files.write(QStringLiteral("a.kiv"), first);
    LaybookTest::PatternFile const b = files.write(QStringLiteral("b.kiv"), second);
    ASSERT_TRUE(PatternRefreshCommand::LoadStyFile(a.path, &lists, &styles, &layers, QString()));
    ASSERT_TRUE(PatternRefreshCommand::LoadStyFile(b.path, &lists, &styles, &layers, QString()));
    EXPECT_TRUE(notices.isEmpty());

    ASSERT_EQ(lists.size(), 2);
    ASSERT_EQ(lists.at(0)->size(), 2);
    ASSERT_EQ(lists.at(1)->size(), 2);
    EXPECT_EQ(lists.at(0)->at(0)->Nom, QStringLiteral("Cotton"));
    EXPECT_EQ(lists.at(0)->at(1)->Nom, QStringLiteral("Nameless"));
    EXPECT_EQ(lists.at(1)->at(0)->Nom, QStringLiteral("Lining"));
    // One description for the fabric both files name.
    EXPECT_EQ(lists.at(1)->at(1), lists.at(0)->at(0));
    EXPECT_EQ(lists.at(0)->at(0)->Get_Nb_Largeurs(), m.layerCount());

    ASSERT_EQ(styles.size(), 2u);
    CDbNewStyleObject const& s = *styles.at(1);
    EXPECT_EQ(s.Nom, b.path);
    EXPECT_EQ(s.Sorte_Source, -3);
    EXPECT_EQ(s.Version_Patron, 4000);
    EXPECT_EQ(s.Flag_Fichier, 1);
    EXPECT_EQ(s.Position_Groupes, long(b.groupCountOffset));
    EXPECT_EQ(s.Get_Nb_LGL(), 2);
    ASSERT_NE(s.Gradation, nullptr);
    EXPECT_EQ(s.Gradation->Nid_Nb_Grandeurs(), 3);
    EXPECT_EQ(s.textCodecIndex(), 1);
}

TEST_F(RefreshReaders, StyleFileRefusals)
{
    CDbLayerObjectTable layers = m.drawing().getLayerObjectTable();
    QString const desizing = QStringLiteral("Cannot open this document, because it contains a temporary desizing.");
    QString const noPiece = QStringLiteral("Cannot open this document, because there is no piece.");
    PatternFileSpec withDesizing = withPieces(5000);
    withDesizing.nest.Index_Desizing = 1;
    PatternFileSpec undefined = withPieces(5000);
    undefined.nest.Index_Grandeur_Base = 0;
    PatternFileSpec empty = withPieces(5000);
    empty.pieces.clear();
    PatternFileSpec cut = withPieces(5000);
    cut.cut = 9;
    QString const fifo = files.pathOf(QStringLiteral("fifo.kiv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Row
    {
        char const* name;
        QString path;
        QString notice;
    } const rows[] = {
        {"desizing", files.write(QStringLiteral("d.kiv"), withDesizing).path, desizing},
        {"undefined nest", files.write(QStringLiteral("u.kiv"), undefined).path, desizing},
        {"no piece", files.write(QStringLiteral("e.kiv"), empty).path, noPiece},
        {"cut", files.write(QStringLiteral("c.kiv"), cut).path, kInvalid},
        {"missing", files.pathOf(QStringLiteral("none.kiv")), QStringLiteral("No such file or directory")},
        {"folder", files.pathOf(QString()), QStringLiteral("Is a directory")},
        {"fifo", fifo, QStringLiteral("No such device or address")},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        notices.clear();
        CDbNewTissusObjectTableTable lists;
        CDbNewStyleObjectTable styles;
        EXPECT_FALSE(PatternRefreshCommand::LoadStyFile(r.path, &lists, &styles, &layers, QString()));
        EXPECT_EQ(notices, QStringList(r.notice));
        EXPECT_TRUE(styles.empty());
        EXPECT_TRUE(lists.isEmpty());
    }
}

// Every flipped byte of a good file: the style-file reader describes it, or tells once
// and appends nothing.
TEST_F(RefreshReaders, StyleFileHostileFiles)
{
    QByteArray const good = LaybookTest::patternFileBody(withPieces(5000));
    QString const path = files.pathOf(QStringLiteral("s.kiv"));
    CDbLayerObjectTable layers = m.drawing().getLayerObjectTable();
    for (int i = 0; i < good.size(); ++i) {
        SCOPED_TRACE(i);
        QByteArray flipped = good;
        flipped[i] = char(flipped[i] ^ 0xFF);
        PatternFileBuilder::writeBytes(path, flipped);
        notices.clear();
        CDbNewTissusObjectTableTable lists;
        CDbNewStyleObjectTable styles;
        bool read = false;
        EXPECT_NO_THROW(read = PatternRefreshCommand::LoadStyFile(path, &lists, &styles, &layers, QString()));
        EXPECT_EQ(notices.size(), read ? 0 : 1);
        EXPECT_EQ(int(styles.size()), read ? 1 : 0);
        EXPECT_EQ(lists.size(), read ? 1 : 0);
    }
}

// A FIFO or a folder in place of a pattern file gives nothing to read, and no hang.
TEST_F(RefreshReaders, RefreshReaderOnNoRegularFile)
{
    QString const fifo = files.pathOf(QStringLiteral("fifo.kiv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (QString const& path : {fifo, files.pathOf(QString()), QString()}) {
        Opened const o = openPath(path);
        EXPECT_EQ(o.flags(), "0001");
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_EQ(record().Nid_Ouvert, nullptr);
    }
}

// The clipboard's piece joins the record; a record cut short is ignored.
TEST_F(RefreshReaders, ClipboardPiecesIntoTheRecord)
{
    for (int cut : {7, 0}) {
        SCOPED_TRACE(cut);
        LaybookTest::ScrapRecordSpec spec;
        spec.cut = cut;
        auto* data = new QMimeData();
        data->setData(patternPieceMimeType(), LaybookTest::scrapRecord(spec));
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
        EXPECT_NO_THROW(PatternRefreshCommand::updateClipBoard(&m.drawing()));
        EXPECT_EQ(record().Piece_Scrap != nullptr, cut == 0);
        EXPECT_TRUE(notices.isEmpty());
    }
    QGuiApplication::clipboard()->clear();
}
