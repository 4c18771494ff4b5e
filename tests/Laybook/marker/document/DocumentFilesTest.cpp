// The marker document and its files: loading, building a content, saving in every
// version, failed saves that keep the old file, hostile files, the autosave countdown,
// and what the document does to the scrap and the undo group when it changes content
// or goes away.

#include "KivCore/app/KivApplication.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/view/ToolManager.h"
#include "KivCore/windows/MainWindow.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/KivCore/view/ViewFakes.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/ModalNotes.h"
#include "tests/support/WarningCatcher.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoCommand>
#include <QUndoGroup>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

QByteArray fileBytes(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A command that changes nothing: only the stack's index moves.
class EmptyCommand : public QUndoCommand
{
public:
    void redo() override {}
    void undo() override {}
};

void pushCommands(QUndoStack* stack, int count)
{
    for (int i = 0; i < count; ++i)
        stack->push(new EmptyCommand);
}

// Every box the library raises is answered and its text kept.
class DocumentFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QSettings settings;
        settings.remove(QStringLiteral("autosave_path"));
        settings.remove(QStringLiteral("autosave_interval"));
        Private_Scrap_Data::Reset_Instance();
        Document::msCheckOverlaps = true;
        setModalHook(LaybookTest::noteAndAnswerOk(&messages));
    }
    void TearDown() override
    {
        setModalHook(ModalHook());
        Private_Scrap_Data::Reset_Instance();
    }

    QString path(QString const& name) const { return folder.filePath(name); }

    // A small marker as the program keeps it before a save: one style of two sizes, two
    // pieces, three of them placed, one selected.
    static void buildMarker(MarkerFixture& m)
    {
        short const style = m.addStyle(QStringLiteral("Shirt"), {{38, "38", {2}}, {40, "40", {1}}});
        KivSystem::CDbPieceObject* front = m.addPiece(1, style, 30.0, 20.0);
        KivSystem::CDbPieceObject* back = m.addPiece(1, style, 25.0, 15.0);
        m.place(1, 1, front, 1);
        LaybookTest::Placement second;
        second.x = 40.0;
        m.place(1, 1, back, 1, second);
        LaybookTest::Placement third;
        third.x = 70.0;
        third.selected = true;
        m.place(1, 1, front, 2, third);
        LaybookTest::settleForSaving(m);
    }

    // A saved marker file and its bytes.
    QString savedMarker(QString const& name, QByteArray* bytes = nullptr)
    {
        MarkerFixture m;
        buildMarker(m);
        boost::shared_ptr<Document> document = m.handOver();
        QString const file = path(name);
        EXPECT_TRUE(document->save(file, 0));
        if (bytes != nullptr)
            *bytes = fileBytes(file);
        return file;
    }

    LaybookTest::ScopedTextMetrics metrics;
    QTemporaryDir folder;
    QStringList messages;
};

} // namespace

TEST_F(DocumentFiles, SavedMarkerLoadsAndWritesTheSameBytesAgain)
{
    QByteArray first;
    QString const file = savedMarker(QStringLiteral("shirt.mrk"), &first);
    ASSERT_GE(first.size(), 4);
    EXPECT_EQ(first.left(4), QByteArray::fromHex("13881388"));

    boost::shared_ptr<Document> loaded = Document::load(file, QString());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->filePath(), file);
    EXPECT_EQ(loaded->name(), QStringLiteral("shirt"));
    EXPECT_EQ(loaded->version(), 5000);
    ASSERT_NE(loaded->undoStack(), nullptr);
    EXPECT_EQ(loaded->undoStack(), loaded->drawing()->undoStack());

    QString const again = path(QStringLiteral("again.mrk"));
    ASSERT_TRUE(loaded->save(again, 0));
    EXPECT_EQ(fileBytes(again), first);
    // Saving elsewhere is no save-as: the document keeps its path.
    EXPECT_EQ(loaded->filePath(), file);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DocumentFiles, WritePasswordProtectsTheFileAndIsNotKeptByLoad)
{
    MarkerFixture m;
    buildMarker(m);
    boost::shared_ptr<Document> document = m.handOver();
    document->setProperty("write_password", QStringLiteral("secret"));
    QString const file = path(QStringLiteral("locked.mrk"));
    ASSERT_TRUE(document->save(file, 0));
    EXPECT_TRUE(fileBytes(file).startsWith("1 "));

    EXPECT_EQ(Document::load(file, QString()), nullptr);
    EXPECT_EQ(Document::load(file, QStringLiteral("Secret")), nullptr);
    EXPECT_EQ(Document::buildDrawing(file), nullptr);
    EXPECT_TRUE(messages.isEmpty());

    boost::shared_ptr<Document> opened = Document::load(file, QStringLiteral("secret"));
    ASSERT_NE(opened, nullptr);
    // The password opened the file; saving again writes the plain body.
    QString const plain = path(QStringLiteral("plain.mrk"));
    ASSERT_TRUE(opened->save(plain, 0));
    EXPECT_EQ(fileBytes(plain).left(4), QByteArray::fromHex("13881388"));
}

TEST_F(DocumentFiles, SaveWritesTheKnownVersionsOnly)
{
    MarkerFixture m;
    buildMarker(m);
    boost::shared_ptr<Document> document = m.handOver();
    struct Row
    {
        int version;
        bool written;
        char const* head;
    };
    Row const rows[] = {{0, true, "13881388"}, {5000, true, "13881388"}, {4800, true, "12c01388"},
                        {7, false, ""},        {4999, false, ""},        {-1, false, ""}};
    for (Row const& row : rows) {
        QString const file = path(QStringLiteral("v%1.mrk").arg(row.version));
        EXPECT_EQ(document->save(file, row.version), row.written) << row.version;
        EXPECT_EQ(QFileInfo::exists(file), row.written) << row.version;
        if (row.written) {
            EXPECT_EQ(fileBytes(file).left(4).toHex(), QByteArray(row.head)) << row.version;
        }
    }
    EXPECT_TRUE(messages.isEmpty());
}

// A save that fails keeps the earlier file byte for byte, leaves nothing beside it,
// and changes neither the path, nor the stack, nor any signal.
TEST_F(DocumentFiles, FailedSaveKeepsTheEarlierFile)
{
    MarkerFixture m;
    buildMarker(m);
    boost::shared_ptr<Document> document = m.handOver();
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    QString const file = target.filePath(QStringLiteral("kept.mrk"));
    ASSERT_TRUE(document->save(file, 0));
    QByteArray const before = fileBytes(file);
    document->setFilePath(file);
    document->undoStack()->push(new EmptyCommand);
    QSignalSpy modified(document.get(), &Document::modified);
    QSignalSpy changed(document.get(), &Document::changed);

    // A content the writer refuses: a missing document layer.
    document->drawing()->Layers.append(nullptr);
    EXPECT_FALSE(document->save(file, 0));
    document->drawing()->Layers.removeLast();

    // The target is a folder.
    QString const asFolder = target.filePath(QStringLiteral("folder.mrk"));
    ASSERT_TRUE(QDir(target.path()).mkdir(QStringLiteral("folder.mrk")));
    EXPECT_FALSE(document->save(asFolder, 0));
    EXPECT_TRUE(QFileInfo(asFolder).isDir());

    // A folder nobody may write to (root may write anywhere).
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(QFile::encodeName(target.path()).constData(), 0555), 0);
        EXPECT_FALSE(document->save(file, 0));
        chmod(QFile::encodeName(target.path()).constData(), 0755);
    }

    EXPECT_EQ(fileBytes(file), before);
    EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("folder.mrk"), QStringLiteral("kept.mrk")}));
    EXPECT_EQ(document->filePath(), file);
    EXPECT_EQ(document->undoStack()->count(), 1);
    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(changed.count(), 0);
}

namespace {

QString const kChanged = QStringLiteral("The file changed since it was read");

// Replaces the file as most programs save: a new file renamed over it.
void renameOver(QString const& file, QByteArray const& bytes)
{
    QString const beside = file + QStringLiteral(".new");
    ASSERT_TRUE(writeBytes(beside, bytes));
    ASSERT_EQ(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(file).constData()), 0);
}

// Writes other bytes of the same size into the file and sets its times back to what
// they were, as a program that keeps a file's times does.
void rewriteKeepingSizeAndTimes(QString const& file)
{
    QByteArray const name = QFile::encodeName(file);
    struct stat before{};
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    QByteArray bytes = fileBytes(file);
    ASSERT_FALSE(bytes.isEmpty());
    bytes[bytes.size() / 2] = char(~bytes[bytes.size() / 2]);
    ASSERT_TRUE(writeBytes(file, bytes));
    timespec const times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    struct stat after{};
    ASSERT_EQ(::stat(name.constData(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

} // namespace

// Another program may save the marker while the document is open: a save over the
// file the document was loaded from then saves nothing, says why, and leaves the
// other program's file as it was. A save elsewhere checks nothing.
TEST_F(DocumentFiles, ASaveOverTheFileReadKeepsWhatAnotherProgramSavedMeanwhile)
{
    QByteArray ours;
    QString const file = savedMarker(QStringLiteral("shirt.mrk"), &ours);
    // Another valid marker: the same one in the older version.
    boost::shared_ptr<Document> older = Document::load(file, QString());
    ASSERT_NE(older, nullptr);
    QString const olderFile = path(QStringLiteral("older.mrk"));
    ASSERT_TRUE(older->save(olderFile, 4800));
    QByteArray const other = fileBytes(olderFile);
    ASSERT_TRUE(QFile::remove(olderFile));
    ASSERT_NE(other, ours);

    struct Row
    {
        char const* what;
        std::function<void(QString const&)> change;
        bool saved;
    };
    Row const rows[] = {
        {"nothing happened to it", [](QString const&) {}, true},
        // Nothing of the other program's would be lost.
        {"the same bytes saved over it", [&](QString const& f) { renameOver(f, ours); }, true},
        {"another marker renamed over it", [&](QString const& f) { renameOver(f, other); }, false},
        {"rewritten in place", [&](QString const& f) { ASSERT_TRUE(writeBytes(f, other)); }, false},
        {"rewritten in place, its size and times kept", rewriteKeepingSizeAndTimes, false},
        {"removed", [](QString const& f) { ASSERT_TRUE(QFile::remove(f)); }, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(writeBytes(file, ours));
        boost::shared_ptr<Document> document = Document::load(file, QString());
        ASSERT_NE(document, nullptr);
        ASSERT_NO_FATAL_FAILURE(row.change(file));
        QByteArray const before = QFileInfo::exists(file) ? fileBytes(file) : QByteArray();
        QStringList const files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);

        QString failure;
        EXPECT_EQ(document->save(file, 0, &failure), row.saved);
        if (row.saved) {
            EXPECT_EQ(fileBytes(file), ours);
            continue;
        }
        EXPECT_EQ(failure.toStdString(), kChanged.toStdString());
        EXPECT_EQ(QFileInfo::exists(file), !before.isEmpty());
        EXPECT_EQ(QFileInfo::exists(file) ? fileBytes(file) : QByteArray(), before);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), files);
        // Saved elsewhere, the document's content is still there to keep.
        QString const copy = path(QStringLiteral("copy.mrk"));
        EXPECT_TRUE(document->save(copy, 0));
        EXPECT_EQ(fileBytes(copy), ours);
        EXPECT_TRUE(QFile::remove(copy));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// What a save over the file wrote is what the next one compares with: a document
// saved twice in a row saves twice, while a second document that read the file
// before the first one's save does not save over it.
TEST_F(DocumentFiles, EachSaveOverTheFileReadComparesWithWhatTheLastOneWrote)
{
    // An older version: written back in the current one, the bytes differ.
    MarkerFixture m;
    buildMarker(m);
    QString const file = path(QStringLiteral("older.mrk"));
    ASSERT_TRUE(m.handOver()->save(file, 4800));
    QByteArray const older = fileBytes(file);
    boost::shared_ptr<Document> first = Document::load(file, QString());
    boost::shared_ptr<Document> second = Document::load(file, QString());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    ASSERT_TRUE(first->save(file, 0));
    EXPECT_NE(fileBytes(file), older);
    EXPECT_TRUE(first->save(file, 0));
    // A copy in the older version notes itself in the summary: other bytes again.
    QByteArray const current = fileBytes(file);
    EXPECT_TRUE(first->save(file, 4800));
    EXPECT_NE(fileBytes(file), current);
    EXPECT_TRUE(first->save(file, 0));
    QByteArray const last = fileBytes(file);

    QString failure;
    EXPECT_FALSE(second->save(file, 0, &failure));
    EXPECT_EQ(failure.toStdString(), kChanged.toStdString());
    EXPECT_EQ(fileBytes(file), last);
    // A failed save changes nothing of what either document knows of the file.
    EXPECT_FALSE(second->save(file, 0));
    EXPECT_TRUE(first->save(file, 0));

    // A copy elsewhere checks nothing.
    QString const copy = path(QStringLiteral("copy.mrk"));
    ASSERT_TRUE(writeBytes(copy, QByteArrayLiteral("another program's file")));
    EXPECT_TRUE(second->save(copy, 0));
    EXPECT_EQ(fileBytes(copy).left(4), QByteArray::fromHex("13881388"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// Through a link, the file checked and replaced is the one the link names; a save to
// that file by its own name is a save over the file read too.
TEST_F(DocumentFiles, ASaveThroughALinkChecksTheFileItNames)
{
    QByteArray ours;
    QString const real = savedMarker(QStringLiteral("real.mrk"), &ours);
    QString const link = path(QStringLiteral("link.mrk"));
    ASSERT_TRUE(QFile::link(real, link));
    boost::shared_ptr<Document> document = Document::load(link, QString());
    ASSERT_NE(document, nullptr);

    EXPECT_TRUE(document->save(link, 0));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(document->save(real, 0));

    QByteArray const other = QByteArrayLiteral("another program's bytes");
    ASSERT_TRUE(writeBytes(real, other));
    QString failure;
    EXPECT_FALSE(document->save(link, 0, &failure));
    EXPECT_EQ(failure.toStdString(), kChanged.toStdString());
    failure.clear();
    EXPECT_FALSE(document->save(real, 0, &failure));
    EXPECT_EQ(failure.toStdString(), kChanged.toStdString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(real), other);
}

TEST_F(DocumentFiles, MissingFileGivesOneWarningAndNoDocument)
{
    QString const missing = path(QStringLiteral("none.mrk"));
    EXPECT_EQ(Document::load(missing, QString()), nullptr);
    EXPECT_EQ(messages, QStringList({QStringLiteral("No such file or directory.")}));
    messages.clear();
    EXPECT_EQ(Document::buildDrawing(missing), nullptr);
    EXPECT_EQ(messages, QStringList({QStringLiteral("No such file or directory.")}));
}

// What the reader refuses ends in null, without a word from the document.
TEST_F(DocumentFiles, RefusedFilesGiveNoDocumentAndNoMessage)
{
    QByteArray saved;
    QString const good = savedMarker(QStringLiteral("good.mrk"), &saved);
    ASSERT_FALSE(saved.isEmpty());

    QStringList hostile;
    QString const fifo = path(QStringLiteral("pipe.mrk"));
    if (mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0)
        hostile << fifo;
    hostile << folder.path();
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise.append(char((i * 7919 + 13) % 251));
    QString const random = path(QStringLiteral("random.mrk"));
    ASSERT_TRUE(writeBytes(random, noise));
    hostile << random;
    QString const empty = path(QStringLiteral("empty.mrk"));
    ASSERT_TRUE(writeBytes(empty, QByteArray()));
    hostile << empty;

    for (QString const& file : hostile) {
        EXPECT_EQ(Document::load(file, QString()), nullptr) << file.toStdString();
        EXPECT_EQ(Document::buildDrawing(file), nullptr) << file.toStdString();
    }

    // Every cut length, and flipped bytes along the file: never a crash, and a cut
    // file never opens.
    QString const cut = path(QStringLiteral("cut.mrk"));
    for (int length = 0; length < saved.size(); length += (length < 64 ? 1 : 7)) {
        ASSERT_TRUE(writeBytes(cut, saved.left(length)));
        EXPECT_EQ(Document::load(cut, QString()), nullptr) << length;
        EXPECT_EQ(Document::buildDrawing(cut), nullptr) << length;
    }
    QString const flipped = path(QStringLiteral("flipped.mrk"));
    for (int at = 0; at < saved.size(); at += 13) {
        QByteArray bytes = saved;
        bytes[at] = char(~bytes[at]);
        ASSERT_TRUE(writeBytes(flipped, bytes));
        boost::shared_ptr<Document> document = Document::load(flipped, QString());
        std::unique_ptr<CDbMarkerDrawing> drawing(Document::buildDrawing(flipped));
        EXPECT_EQ(document != nullptr, drawing != nullptr) << at;
    }
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_NE(Document::load(good, QString()), nullptr);
}

// A file of 1 GB whose first bytes are a valid marker's once was read whole, 1.08 GB
// and seconds, before it was refused as damaged. Past the bound it is refused before
// a byte is read, with its size. The file is sparse: it takes no room on the disk.
TEST_F(DocumentFiles, AMarkerFileLargerThanTheBoundIsRefusedBeforeItIsRead)
{
    QByteArray saved;
    savedMarker(QStringLiteral("good.mrk"), &saved);
    ASSERT_FALSE(saved.isEmpty());
    QString const large = path(QStringLiteral("large.mrk"));
    ASSERT_TRUE(writeBytes(large, saved + QByteArray(4096 - saved.size() % 4096, '\0')));
    constexpr qint64 kGigabyte = 1000 * 1000 * 1000;
    ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), kGigabyte), 0);

    QElapsedTimer clock;
    clock.start();
    QString refusal;
    EXPECT_EQ(Document::load(large, QString(), &refusal), nullptr);
    EXPECT_EQ(refusal, QStringLiteral("it is 1000000000 bytes, more than the 536870912 bytes a marker file may hold"));
    KivTest::WarningCatcher log;
    EXPECT_EQ(Document::buildDrawing(large), nullptr);
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join('|').toStdString();
    EXPECT_TRUE(log.lines().front().contains(
        QStringLiteral("Marker file %1 not read: it is 1000000000 bytes, more than the 536870912 bytes a marker file "
                       "may hold")
            .arg(large)))
        << log.lines().front().toStdString();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(DocumentFiles, BuiltDrawingBelongsToTheCaller)
{
    QString const file = savedMarker(QStringLiteral("built.mrk"));
    std::unique_ptr<CDbMarkerDrawing> drawing(Document::buildDrawing(file));
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->getFilePath(), file);
    EXPECT_EQ(drawing->Get_Nb_Tissus(), 1);
}

TEST_F(DocumentFiles, DocumentWithoutContentAnswersEmpty)
{
    boost::shared_ptr<Document> document = Document::create(false);
    document->setFilePath(QStringLiteral("/tmp/x.mrk"));
    EXPECT_TRUE(document->filePath().isEmpty());
    EXPECT_TRUE(document->name().isEmpty());
    EXPECT_EQ(document->version(), 0);
    EXPECT_EQ(document->createVersion(), 0);
    EXPECT_EQ(document->undoStack(), nullptr);
    EXPECT_EQ(document->getRightValue(), 0.0);
    EXPECT_FALSE(document->save(path(QStringLiteral("nothing.mrk")), 0));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("nothing.mrk"))));

    // Content without a current fabric.
    boost::shared_ptr<Document> content = Document::create(true);
    EXPECT_EQ(content->getRightValue(), 0.0);
}

TEST_F(DocumentFiles, AutosaveSettingsHaveTheirDefaults)
{
    EXPECT_EQ(Document::autoSave(), std::make_pair(QString(), 25));
    QSettings().setValue(QStringLiteral("autosave_path"), folder.path());
    QSettings().setValue(QStringLiteral("autosave_interval"), 7);
    EXPECT_EQ(Document::autoSave(), std::make_pair(folder.path(), 7));
}

TEST_F(DocumentFiles, EveryTwentyFifthChangeAfterLoadingAsksForAnAutosave)
{
    QString const file = savedMarker(QStringLiteral("auto.mrk"));
    QTemporaryDir autosave;
    QSettings().setValue(QStringLiteral("autosave_path"), autosave.path());
    QSettings().setValue(QStringLiteral("autosave_interval"), 25);
    boost::shared_ptr<Document> document = Document::load(file, QString());
    ASSERT_NE(document, nullptr);
    QSignalSpy requests(document.get(), &Document::autoSaveRequested);
    QUndoStack* stack = document->undoStack();

    pushCommands(stack, 23);
    EXPECT_EQ(requests.count(), 0);
    // Undoing, and redoing below the top, moves the index but makes no new change.
    stack->undo();
    stack->undo();
    stack->redo();
    EXPECT_EQ(requests.count(), 0);
    pushCommands(stack, 1);
    EXPECT_EQ(requests.count(), 0);
    pushCommands(stack, 1);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).toString(), autosave.path());
    pushCommands(stack, 24);
    EXPECT_EQ(requests.count(), 1);
    pushCommands(stack, 1);
    EXPECT_EQ(requests.count(), 2);

    // A created document counts nothing.
    boost::shared_ptr<Document> created = Document::create(true);
    QSignalSpy none(created.get(), &Document::autoSaveRequested);
    pushCommands(created->undoStack(), 30);
    EXPECT_EQ(none.count(), 0);
}

TEST_F(DocumentFiles, UnusableAutosaveFolderRetriesAtEveryChange)
{
    QString const file = savedMarker(QStringLiteral("retry.mrk"));
    QTemporaryDir autosave;
    QString const missing = autosave.filePath(QStringLiteral("later"));
    QSettings().setValue(QStringLiteral("autosave_path"), missing);
    QSettings().setValue(QStringLiteral("autosave_interval"), 3);
    boost::shared_ptr<Document> document = Document::load(file, QString());
    ASSERT_NE(document, nullptr);
    QSignalSpy requests(document.get(), &Document::autoSaveRequested);
    pushCommands(document->undoStack(), 5);
    EXPECT_EQ(requests.count(), 0);
    ASSERT_TRUE(QDir(autosave.path()).mkdir(QStringLiteral("later")));
    pushCommands(document->undoStack(), 1);
    EXPECT_EQ(requests.count(), 1);

    if (geteuid() != 0) {
        ASSERT_EQ(chmod(QFile::encodeName(missing).constData(), 0555), 0);
        pushCommands(document->undoStack(), 4);
        EXPECT_EQ(requests.count(), 1);
        chmod(QFile::encodeName(missing).constData(), 0755);
        pushCommands(document->undoStack(), 1);
        EXPECT_EQ(requests.count(), 2);
    }
}

TEST_F(DocumentFiles, SetAutoSaveOnlyShortensTheCountdown)
{
    QString const file = savedMarker(QStringLiteral("short.mrk"));
    QTemporaryDir autosave;
    QSettings().setValue(QStringLiteral("autosave_path"), autosave.path());
    QSettings().setValue(QStringLiteral("autosave_interval"), 25);
    boost::shared_ptr<Document> shortened = Document::load(file, QString());
    boost::shared_ptr<Document> kept = Document::load(file, QString());
    ASSERT_NE(shortened, nullptr);
    ASSERT_NE(kept, nullptr);
    KivApplication* app = KivApplication::instance();
    app->addDocument(shortened);
    QSignalSpy shortenedRequests(shortened.get(), &Document::autoSaveRequested);
    pushCommands(shortened->undoStack(), 5);
    shortened->setAutoSave(autosave.path(), 5);
    pushCommands(shortened->undoStack(), 4);
    EXPECT_EQ(shortenedRequests.count(), 0);
    pushCommands(shortened->undoStack(), 1);
    EXPECT_EQ(shortenedRequests.count(), 1);
    EXPECT_EQ(Document::autoSave(), std::make_pair(autosave.path(), 5));
    app->removeDocument(shortened);

    app->addDocument(kept);
    QSignalSpy keptRequests(kept.get(), &Document::autoSaveRequested);
    pushCommands(kept->undoStack(), 5);
    kept->setAutoSave(autosave.path(), 50);
    pushCommands(kept->undoStack(), 19);
    EXPECT_EQ(keptRequests.count(), 0);
    pushCommands(kept->undoStack(), 1);
    EXPECT_EQ(keptRequests.count(), 1);
    app->removeDocument(kept);

    // An unusable folder is stored as no folder.
    kept->setAutoSave(autosave.filePath(QStringLiteral("missing")), 10);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("autosave_path"))
                 && QSettings().value(QStringLiteral("autosave_path")).isValid());
    EXPECT_EQ(Document::autoSave(), std::make_pair(QString(), 10));
}

TEST_F(DocumentFiles, DestroyingAnyDocumentEmptiesTheScrap)
{
    MarkerFixture m;
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    scrap.Dessin_Source = &m.drawing();
    scrap.Tissu_Source = 1;
    scrap.Layer_Source = 2;
    {
        boost::shared_ptr<Document> other = Document::create(true);
    }
    EXPECT_EQ(scrap.Dessin_Source, nullptr);
    EXPECT_EQ(scrap.Tissu_Source, 0);
    EXPECT_EQ(scrap.Layer_Source, 2);
}

// The content that dies takes the scrap's copy with it: nothing may paste from it.
TEST_F(DocumentFiles, FreedContentLeavesNoScrapSource)
{
    QString const file = savedMarker(QStringLiteral("scrap.mrk"));
    std::unique_ptr<CDbMarkerDrawing> built(Document::buildDrawing(file));
    ASSERT_NE(built, nullptr);
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    scrap.Dessin_Source = built.get();
    built.reset();
    EXPECT_EQ(scrap.Dessin_Source, nullptr);

    MarkerFixture m;
    boost::shared_ptr<Document> document = m.handOver();
    scrap.Dessin_Source = document->drawing().get();
    CDbMarkerDrawing* replacement = new CDbMarkerDrawing;
    document->resetDrawing(replacement);
    // The fixture still holds the old content; the scrap is kept until it goes.
    EXPECT_EQ(document->drawing().get(), replacement);
}

TEST_F(DocumentFiles, ResetDrawingSwapsTheContentAndItsUndoStack)
{
    // Without a main window only the content changes; the old one is freed.
    boost::shared_ptr<Document> document = Document::create(true);
    boost::weak_ptr<CDbMarkerDrawing> old = document->drawing();
    CDbMarkerDrawing* next = new CDbMarkerDrawing;
    document->resetDrawing(next);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(document->drawing().get(), next);

    ToolManager tools;
    KivTest::FakeMainWindow window(&tools);
    QUndoGroup* group = window.undoGroup();
    ASSERT_NE(group, nullptr);
    group->addStack(document->undoStack());
    CDbMarkerDrawing* third = new CDbMarkerDrawing;
    document->resetDrawing(third);
    EXPECT_EQ(group->stacks(), QList<QUndoStack*>({third->undoStack()}));
}

TEST(MarkerFilterModes, ViewModeFromTheFirstModeBitThatHolds)
{
    struct Row
    {
        int mask;
        int mode;
    };
    Row const rows[] = {{0x80000, 0},   {0x100000, 2},  {0x300000, 4},  {0x200000, 4}, {0x400000, 8},
                        {0x800000, 16}, {0x1000000, 32}, {0x280000, 0}, {0x70001, 1},  {0, 1}};
    for (Row const& row : rows)
        EXPECT_EQ(MarkerFilter(row.mask).getViewMode(true), row.mode) << std::hex << row.mask;
}

TEST(MarkerFilterModes, ComparisonAndAssignmentUseTheMaskOnly)
{
    MarkerFilter plan = MarkerFilter::defaultPlanView();
    MarkerFilter const standby = MarkerFilter::defaultStandbyView();
    EXPECT_FALSE(plan == standby);
    EXPECT_TRUE(plan != standby);
    plan = static_cast<ViewFilter const&>(standby);
    EXPECT_TRUE(plan == standby);
    EXPECT_FALSE(plan != standby);
    EXPECT_TRUE(plan.isVisible(0x2));
    EXPECT_FALSE(plan.isVisible(0x1));
}
