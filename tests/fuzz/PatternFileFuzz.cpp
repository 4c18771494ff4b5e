// Pattern files and pattern-piece clipboard data: the pattern-file header in the linked
// reader's mode and in the pattern refresh's, the linked-file reader on a file, the
// clipboard record reader, the first line of a protected file and the two readers of
// the pattern refresh on a file.
//
// Input: byte 0 chooses the reader (modulo 7), byte 1 is an option:
//   0 the header in the linked reader's mode, then the nest and the plan when the
//     header reads;
//   1 the same in the pattern refresh's mode;
//   2 the linked reader on the rest written to a file, for style 1 of a marker whose
//     style has three sizes and whose fabric is "Cotton"; bit 0 of byte 1 reads in
//     check-only mode; only its FormatError may leave the reader;
//   3 the clipboard record reader on the rest put on the clipboard (bit 0 of byte 1:
//     under the old format name), into a scrap with a pattern piece already; only its
//     t_Exception_Scrap may leave the reader;
//   4 the first line of a protected file, the rest taken as Latin-1: the lines that
//     need no password, and the password check of the dialog on the line's token with
//     an empty password or (bit 0 of byte 1) one of the rest's bytes (its first byte
//     gives the length).
//   5 the refresh's pattern reader on the rest written to a file, for a marker whose
//     style has three sizes, inside a refresh; the match dialog takes its first row,
//     and bit 0 of byte 1 reads the file a second time; only the header's FormatError
//     may leave the reader;
//   6 the style-file reader on the rest written to a file, twice when bit 0 of byte 1
//     is set; no exception may leave the reader.
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/PatternFileFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/fuzz/FuzzSupport.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/PatternRefreshCommand.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/fabrics/NewTissusObject.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/update/LinkedPatternReader.h"
#include "Laybook/update/LinkedPatternReader_p.h"
#include "Laybook/update/MatchPatternDialog.h"
#include "Laybook/update/PatternPieceScrap.h"
#include "Laybook/update/ProtectedFileOpenDialog.h"

#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QMimeData>
#include <QTemporaryDir>

#include <exception>
#include <memory>

using namespace KivSystem;

namespace {

enum Mode {
    LinkedHeader,
    RefreshHeader,
    LinkedFile,
    ClipboardRecord,
    PasswordLine,
    RefreshFile,
    StyleFile,
    ModeCount
};

QByteArray seed(Mode mode, char option, QByteArray const& rest)
{
    return QByteArray(1, char(mode)) + option + rest;
}

QList<QByteArray> seeds()
{
    QList<QByteArray> all;
    LaybookTest::PatternFileSpec plain;
    plain.pieces = {{10, 5, true, QStringLiteral("Cotton"), true}, {20, 8, false, QString(), false}};
    plain.frameSets = 1;
    plain.planGroups = 1;
    LaybookTest::PatternFileSpec embedded;
    embedded.outerVersion = 4800;
    embedded.embedded = 1;
    embedded.innerVersion = 4000;
    embedded.tag = "KIV2";
    embedded.pieces = {{10, 5, false, QStringLiteral("Cotton"), false}};
    LaybookTest::PatternFileSpec old;
    old.outerVersion = 400;
    old.embedded = 1;
    old.innerVersion = 150;
    old.skipped = "abc";
    LaybookTest::PatternFileSpec refresh = old;
    refresh.refreshForm = true;
    for (LaybookTest::PatternFileSpec const& spec : {plain, embedded, old}) {
        QByteArray const body = LaybookTest::patternFileBody(spec);
        all << seed(LinkedHeader, 0, body) << seed(LinkedFile, 0, body) << seed(LinkedFile, 1, body);
    }
    all << seed(RefreshHeader, 0, LaybookTest::patternFileBody(refresh));
    LaybookTest::PatternFileSpec refreshed = plain;
    refreshed.refreshForm = true;
    LaybookTest::PatternFileSpec older = embedded;
    older.refreshForm = true;
    for (LaybookTest::PatternFileSpec const& spec : {refreshed, older}) {
        QByteArray const body = LaybookTest::patternFileBody(spec);
        all << seed(RefreshFile, 0, body) << seed(RefreshFile, 1, body) << seed(StyleFile, 1, body);
    }
    all << seed(LinkedFile, 0, KivSystem::wrapWithPassword(LaybookTest::patternFileBody(plain), QStringLiteral("pw")));
    all << seed(ClipboardRecord, 0, LaybookTest::scrapRecord({}));
    all << seed(ClipboardRecord, 1, LaybookTest::scrapRecord({}));
    all << seed(PasswordLine, 0, "1 2DD035007D07FC891B37C74CBA94CF3DF85C0F032E ");
    all << seed(PasswordLine, 1, "1 2DD035007D07FC891B37C74CBA94CF3DF85C0F032E ");
    return all;
}

void readHeader(QByteArray const& bytes, PatternHeaderMode mode)
{
    QDataStream stream(bytes);
    setupRecordStream(stream);
    try {
        PatternFileHeader const header = readPatternFileHeader(stream, mode, 5000);
        if (header.outcome != PatternFileHeader::Read)
            return;
        std::unique_ptr<t_Gradation> nest(t_Gradation::read(stream, header.version));
        KIV_Skip_Plan(stream, header.version);
    } catch (std::exception const&) {
    } catch (t_Exception_KIV const&) {
    }
}

void readLinkedFile(QByteArray const& bytes, bool checkOnly)
{
    static QTemporaryDir folder;
    QString const path = folder.filePath(QStringLiteral("pattern.kiv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(bytes);
    }
    LaybookTest::MarkerFixture m;
    m.addStyle(QStringLiteral("coat"), {{1, "1", {1}}, {2, "2", {1}}, {3, "3", {1}}});
    m.fabric(1)->Nom = QStringLiteral("Cotton");
    CDbPiecesObjectTable table;
    t_Gradation* nest = nullptr;
    bool f[6] = {};
    try {
        Lecture_De_Pieces_Linked_Pattern(&m.drawing(), 1, checkOnly, path, &nest, &table, &f[0], &f[1], &f[2], &f[3],
                                         &f[4], &f[5], QStringLiteral("pw"));
    } catch (FormatError const&) {
        // The reader's refusal of a damaged file; any other exception is a find.
    }
    for (CDbPieceObject* piece : qAsConst(table)) {
        if (piece == nullptr)
            std::abort();
    }
    table.clearContents();
    if (nest != nullptr)
        Detruire_Gradation(&nest);
}

// The rest as a file of the fuzzer's temporary folder; empty when it cannot be written.
QString writtenFile(QByteArray const& bytes)
{
    static QTemporaryDir folder;
    QString const path = folder.filePath(QStringLiteral("refresh.kiv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(bytes);
    return path;
}

void readRefreshFile(QByteArray const& bytes, bool twice)
{
    QString const path = writtenFile(bytes);
    if (path.isEmpty())
        return;
    LaybookTest::MarkerFixture m;
    m.addStyle(QStringLiteral("coat"), {{1, "1", {1}}, {2, "2", {1}}, {3, "3", {1}}});
    short err = 0;
    m.drawing().Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&m.drawing(), &err);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        bool f[4] = {};
        // Only the header's refusal reaches the caller; every other damage is told to
        // the user, so any other exception escapes the target and is a find.
        try {
            PatternRefreshCommand::RefreshOpenPattern(&m.drawing(), path, &f[0], &f[1], &f[2], &f[3], nullptr,
                                                      QString());
        } catch (FormatError const&) {
        }
        CDbPatternRefreshObject const& record = *m.drawing().Pattern_Refresh;
        // A reading that is done leaves its pieces and the nest they are graded in.
        if (!f[3] && (record.Pieces_Ouvertes.isEmpty() || record.Nid_Cible == nullptr))
            std::abort();
        for (CDbPieceObject* piece : record.Pieces_Ouvertes) {
            if (piece == nullptr)
                std::abort();
        }
    }
}

void readStyleFile(QByteArray const& bytes, bool twice)
{
    QString const path = writtenFile(bytes);
    if (path.isEmpty())
        return;
    LaybookTest::MarkerFixture m;
    CDbLayerObjectTable layers = m.drawing().getLayerObjectTable();
    CDbNewTissusObjectTableTable lists;
    CDbNewStyleObjectTable styles;
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        std::size_t const before = styles.size();
        // The reader tells every damage itself: an exception that leaves it is a find.
        bool const read = PatternRefreshCommand::LoadStyFile(path, &lists, &styles, &layers, QString());
        // One style and one fabric list per file read, or neither.
        if (styles.size() != before + (read ? 1 : 0) || std::size_t(lists.size()) != styles.size())
            std::abort();
    }
}

void readClipboardRecord(QByteArray const& bytes, bool oldFormat)
{
    LaybookTest::MarkerFixture m;
    m.addStyle(QStringLiteral("Jupe"), {{1, "1", {1}}, {2, "2", {1}}, {3, "3", {1}}});
    short err = 0;
    m.drawing().Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&m.drawing(), &err);
    CDbPatternRefreshObject& scrap = *m.drawing().Pattern_Refresh;
    scrap.Nid_Scrap = new t_Gradation(m.drawing().Avoir_Style(0)->Gradation);
    scrap.Piece_Scrap = LaybookTest::patternPiece({}).release();
    auto* data = new QMimeData();
    data->setData(oldFormat ? patternPieceMimeTypeOld() : patternPieceMimeType(), bytes);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    try {
        Desk_Scrap_Dans_Refresh_Scrap(&m.drawing());
    } catch (t_Exception_Scrap const&) {
        // A damaged record leaves nothing behind; any other exception is a find.
        if (scrap.Piece_Scrap != nullptr || scrap.Nid_Scrap != nullptr)
            std::abort();
    }
    // Half a scrap is never left: a piece always comes with its nest.
    if ((scrap.Piece_Scrap != nullptr) != (scrap.Nid_Scrap != nullptr))
        std::abort();
}

// The dialog's own check without its widgets, whose font database would outlive the
// process's leak check: lines that need no password pass at once, the others give
// their token to the check a typed password goes through.
void askPassword(QByteArray const& rest, bool withPassword)
{
    int const length = rest.isEmpty() ? 0 : quint8(rest.at(0));
    QString const typed = withPassword ? QString::fromLatin1(rest.mid(1, length)) : QString();
    QString const line = QString::fromLatin1(rest);
    if (line.isEmpty() || line.at(0) != QLatin1Char('1')) {
        QString password = QStringLiteral("before");
        if (!ProtectedFileOpenDialog::getFilePassword(password, QStringLiteral("p.kiv"), line)
            || password != QStringLiteral("before"))
            std::abort();
        return;
    }
    QStringList const parts = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return;
    passwordOpensToken(bytesFromHexPairs(parts.at(1).toLatin1()), typed);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    KivFuzz::isolate();
    new KivApplication(KivFuzz::appArgc(), KivFuzz::appArgv(**argv));
    MarkerFileTest::prepareProcess();
    // Texts of pieces are measured without the font database, which would outlive the
    // process's leak check.
    KivSystem::setTextMetrics(std::make_unique<LaybookTest::FakeTextMetrics>());
    // Notices are answered at once; the match dialog takes its first row.
    setModalHook([](QDialog& dialog) {
        if (auto* match = qobject_cast<MatchPatternDialog*>(&dialog))
            match->accept();
        return int(QDialog::Accepted);
    });
    KivFuzz::writeSeeds(*argc, *argv, seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 2)
        return 0;
    QByteArray const rest = KivFuzz::bytes(data + 2, size - 2);
    bool const option = (data[1] & 1) != 0;
    switch (data[0] % ModeCount) {
    case LinkedHeader:
        readHeader(rest, PatternHeaderMode::LinkedFile);
        break;
    case RefreshHeader:
        readHeader(rest, PatternHeaderMode::PatternRefresh);
        break;
    case LinkedFile:
        readLinkedFile(rest, option);
        break;
    case ClipboardRecord:
        readClipboardRecord(rest, option);
        break;
    case PasswordLine:
        askPassword(rest, option);
        break;
    case RefreshFile:
        readRefreshFile(rest, option);
        break;
    case StyleFile:
        readStyleFile(rest, option);
        break;
    }
    return 0;
}
