// The link record in its three read forms and its two written forms, the marker's
// list of linked files, and what the list accepts, refuses and frees.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace KivSystem;
using KivTest::expectThrow;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// The two sides of the format switch: at 5000 a record writes its path and source as Qt strings,
// at 4999 the path goes into a legacy block.
short const kCurrent = 5000;
short const kOld = 4999;
// Equal to 0x5F5E1000, which is how the date appears in the hex records below.
quint32 const kDate = 1600000000;

class LinkRecord : public ::testing::Test
{
protected:
    void SetUp() override { MarkerFileTest::prepareProcess(); }
    void TearDown() override { LaybookTest::forgetCompatCodec(); }

    // The source has a folder in front of b.pat so that the tests can tell a version that keeps
    // the whole path from one that keeps the file name. The link is active, so a 0 in a record
    // comes from the writer's flag.
    static CDbMarkFileLinkObject link(QString const& path, QString const& source = QStringLiteral("/p/b.pat"))
    {
        CDbMarkFileLinkObject made;
        made.Set_FileLink(path);
        made.Set_Date_Modif(kDate);
        made.Actif = true;
        made.Set_Nom_Fichier_Original(source);
        return made;
    }

    // What a reader starts from: none of it may survive a whole record.
    static CDbMarkFileLinkObject stale()
    {
        // The three values differ from what link() sets, so a field that a reader skips shows up
        // as a mismatch, and a field that a failed read touches does too.
        CDbMarkFileLinkObject old;
        old.Chemin = QStringLiteral("old path");
        old.Date_Modif = 7;
        old.Nom_Fichier_Original = QStringLiteral("old source");
        return old;
    }
};

struct Golden
{
    char const* what;
    short version;
    // Paths may hold a NUL, so their length is given.
    char const* path;
    // Counts the NULs as well: "ab\0c" is 4, where strlen would stop at 2.
    int pathLength;
    // Passed to write() as its flag: true stores the active field as 0 although the link itself is
    // active.
    bool clearActive;
    char const* bytes;
};

// In the legacy block the short after the first four bytes counts a 14-byte header (4 + 2 + 4 + 4)
// plus the path, so "abc" gives 17, or 0011. An empty path writes 0000 there and leaves out the
// two words that follow. The source is a short, a length byte and the characters: 0006 is the byte
// 05 plus the five of b.pat. A Qt string counts bytes, so 8 characters give 00000010.
Golden const kGoldens[] = {
    {"Qt strings", kCurrent, "/m/a.mkr", 8, false,
     "00000010 002F006D002F0061002E006D006B0072 5F5E1000 0001 00000010 002F0070002F0062002E007000610074"},
    {"legacy block", kOld, "abc", 3, false, "00000000 0011 00000000 00000000 616263 5F5E1000 0001 0006 05 622E706174"},
    {"legacy block, empty path", kOld, "", 0, false, "00000000 0000 5F5E1000 0001 0006 05 622E706174"},
    {"legacy block, path cut at its first NUL", kOld, "ab\0c", 4, false,
     "00000000 0010 00000000 00000000 6162 5F5E1000 0001 0006 05 622E706174"},
    {"legacy block, path starting with NUL", kOld, "\0abc", 4, false, "00000000 0000 5F5E1000 0001 0006 05 622E706174"},
    {"active written as 0", kOld, "abc", 3, true,
     "00000000 0011 00000000 00000000 616263 5F5E1000 0000 0006 05 622E706174"},
};

QString pathOf(Golden const& g)
{
    // The explicit length keeps embedded NULs in the path, which the cases cut at a NUL depend on.
    return QString::fromLatin1(g.path, g.pathLength);
}

} // namespace

TEST_F(LinkRecord, GoldenBytesAndReadBack)
{
    for (Golden const& g : kGoldens) {
        SCOPED_TRACE(g.what);
        CDbMarkFileLinkObject written = link(pathOf(g));
        QByteArray const bytes = recordBytes([&](QDataStream& s) { written.write(s, g.clearActive, g.version); });
        // The golden text goes through bytes and back to hex, so its grouping by spaces does not
        // matter.
        EXPECT_EQ(hexText(bytes), hexText(fromHexText(g.bytes)));

        CDbMarkFileLinkObject back = stale();
        Reading in(bytes);
        back.read(in.stream, g.version, g.version >= kCurrent ? e_Format_Link_String : e_Format_Link_Bloc);
        EXPECT_EQ(in.stream.status(), QDataStream::Ok);
        // Records follow one another in a list, so a reader that stops early or late would shift
        // every link after it.
        EXPECT_EQ(in.position(), bytes.size());
        // Without a NUL, indexOf gives -1 and left(-1) returns the whole string; with "\0abc" it
        // gives 0 and the expected path is empty.
        QString const stored
            = g.version >= kCurrent ? written.Chemin : written.Chemin.left(written.Chemin.indexOf(QChar()));
        EXPECT_EQ(back.Chemin, stored);
        EXPECT_EQ(back.Date_Modif, kDate);
        EXPECT_EQ(back.Actif, !g.clearActive);
        // Below 5000 the source keeps only its file name.
        EXPECT_EQ(back.Nom_Fichier_Original,
                  g.version >= kCurrent ? QStringLiteral("/p/b.pat") : QStringLiteral("b.pat"));
    }
}

TEST_F(LinkRecord, WriteWithoutFlagKeepsActive)
{
    // The overload without a flag must equal the one given false, or callers that leave the flag
    // out would lose the active state.
    CDbMarkFileLinkObject written = link(QStringLiteral("abc"));
    QByteArray const plain = recordBytes([&](QDataStream& s) { written.write(s, kOld); });
    QByteArray const flagged = recordBytes([&](QDataStream& s) { written.write(s, false, kOld); });
    EXPECT_EQ(hexText(plain), hexText(flagged));
}

TEST_F(LinkRecord, OldestFormReadsALatin1PathAndItsExistsFlag)
{
    CDbMarkFileLinkObject back = stale();
    // The path is stored like the source: 0004 is the length byte 03 plus three characters. The
    // 0001 after it is the exists flag, which the block form does not have, and the date follows.
    Reading in(fromHexText("0000 00000000 0004 03 61E963 0001 5F5E1000 0001 0006 05 622E706174"));
    back.read(in.stream, kOld, e_Format_Link_Ancien);
    ASSERT_EQ(in.stream.status(), QDataStream::Ok);
    // The literal is split because a hex escape takes every hex digit after it, so "\xE9c" would
    // be read as one character.
    EXPECT_EQ(back.Chemin,
              QString::fromLatin1("a\xE9"
                                  "c"));
    EXPECT_TRUE(back.Existe);
    EXPECT_EQ(back.Date_Modif, kDate);
    EXPECT_TRUE(back.Actif);
    EXPECT_EQ(back.Nom_Fichier_Original, QStringLiteral("b.pat"));
    EXPECT_EQ(in.position(), in.bytes.size());
}

TEST_F(LinkRecord, AnUnknownFormReadsTheTailOnly)
{
    // 0 and 4 match none of the three read forms. The reader then raises no error and takes no
    // path bytes, so the input starts at the date and the old path stays.
    for (int form : {0, 4}) {
        CDbMarkFileLinkObject back = stale();
        Reading in(fromHexText("5F5E1000 0001 0006 05 622E706174"));
        back.read(in.stream, kOld, e_Format_Data_File_Link(form));
        EXPECT_EQ(in.stream.status(), QDataStream::Ok) << form;
        EXPECT_EQ(back.Chemin, QStringLiteral("old path")) << form;
        EXPECT_EQ(back.Nom_Fichier_Original, QStringLiteral("b.pat")) << form;
    }
}

// A block shorter than its own header would read a negative byte count.
TEST_F(LinkRecord, LegacyBlockShorterThanItsHeaderIsRefused)
{
    // As signed shorts these are 1, 13, -1 and -32768, all below the 14-byte header. 0 is not
    // among them because it stands for an empty path.
    for (char const* length : {"0001", "000D", "FFFF", "8000"}) {
        SCOPED_TRACE(length);
        CDbMarkFileLinkObject back = stale();
        Reading in(
            fromHexText((std::string("00000000 ") + length + " 00000000 00000000 616263 5F5E1000 0001 0000").c_str()));
        // The refusal is an exception, not a stream status, and it has to come before the path is
        // assigned.
        expectThrow<FatalError>([&] { back.read(in.stream, kOld, e_Format_Link_Bloc); }, "Reading error.");
        EXPECT_EQ(back.Chemin, QStringLiteral("old path"));
    }
    // Exactly the header: an empty path.
    CDbMarkFileLinkObject back = stale();
    // 000E is 14, so no path bytes are left, but the two words are still there and must be
    // consumed. With a length of 0000 they are absent. The final 0000 is an empty source.
    Reading in(fromHexText("00000000 000E 00000000 00000000 5F5E1000 0001 0000"));
    back.read(in.stream, kOld, e_Format_Link_Bloc);
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);
    EXPECT_TRUE(back.Chemin.isEmpty());
}

TEST_F(LinkRecord, APathTooLongForItsBlockIsRefused)
{
    // 14 + 32753 is 32767, the largest length that the signed short can hold, written as 7FFF
    // after the first four bytes.
    CDbMarkFileLinkObject longest = link(QString(32767 - 14, QLatin1Char('x')));
    QByteArray const bytes = recordBytes([&](QDataStream& s) { longest.write(s, kOld); });
    EXPECT_EQ(bytes.mid(4, 2), fromHexText("7FFF"));

    // One character more makes the block 32768 bytes long, which a signed short cannot hold.
    CDbMarkFileLinkObject tooLong = link(QString(32767 - 13, QLatin1Char('x')));
    QByteArray written;
    // The stream is built by hand so that the buffer can still be examined after write() throws.
    // It must stay empty: the length is checked before the first byte goes out.
    QDataStream stream(&written, QIODevice::WriteOnly);
    setupRecordStream(stream);
    expectThrow<FatalError>([&] { tooLong.write(stream, kOld); }, "Unexpected error.");
    EXPECT_TRUE(written.isEmpty());
    // A Qt string has no such bound.
    QByteArray const current = recordBytes([&](QDataStream& s) { tooLong.write(s, kCurrent); });
    // A Qt string takes two bytes per character, so the path alone fills 2 * 32754 = 65508 bytes.
    EXPECT_GT(current.size(), 2 * (32767 - 13));
}

TEST_F(LinkRecord, EveryCutRecordLeavesTheLinkAsItWas)
{
    for (Golden const& g : kGoldens) {
        QByteArray const whole = fromHexText(g.bytes);
        // Covers every proper prefix, the empty one included. A cut in the last source byte comes
        // after a complete path and date, yet both must keep their old values, so the reader may
        // assign only once the whole record has been read. The failure shows in the stream status,
        // without an exception.
        for (int length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(std::string(g.what) + " cut at " + std::to_string(length));
            CDbMarkFileLinkObject back = stale();
            Reading in(whole.left(length));
            back.read(in.stream, g.version, g.version >= kCurrent ? e_Format_Link_String : e_Format_Link_Bloc);
            EXPECT_NE(in.stream.status(), QDataStream::Ok);
            EXPECT_EQ(back.Chemin, QStringLiteral("old path"));
            EXPECT_EQ(back.Date_Modif, 7u);
            EXPECT_EQ(back.Nom_Fichier_Original, QStringLiteral("old source"));
        }
    }
}

TEST_F(LinkRecord, PathAndExistence)
{
    QTemporaryDir folder;
    QString const present = folder.filePath(QStringLiteral("present.pat"));
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    CDbMarkFileLinkObject made;
    EXPECT_TRUE(made.Chemin.isEmpty());
    // QDataStream writes a null string as length FFFFFFFF and an empty one as 0, so the difference
    // would reach the file.
    EXPECT_FALSE(made.Chemin.isNull());
    made.Set_FileLink(QString());
    EXPECT_FALSE(made.Existe);
    // Set_FileLink goes by the text alone: a path that is not empty sets Existe even when the file
    // is missing. Fichier_Link_Existe looks at the disk.
    made.Set_FileLink(folder.filePath(QStringLiteral("missing.pat")));
    EXPECT_TRUE(made.Existe);
    EXPECT_FALSE(made.Fichier_Link_Existe());
    made.Set_FileLink(present);
    EXPECT_TRUE(made.Fichier_Link_Existe());
    QString out;
    made.Avoir_LinkFile(&out);
    EXPECT_EQ(out, present);
    // An empty path leaves the flag as it is.
    made.Chemin.clear();
    // The flag is still true from the check of the present file, as clearing Chemin directly
    // bypasses Set_FileLink.
    EXPECT_TRUE(made.Fichier_Link_Existe());
}

TEST_F(LinkRecord, RepointingALinkIsNotSupported)
{
    QString path;
    CDbMarkFileLinkObject entry;
    // Both link classes refuse, one tried with true and the other with false.
    expectThrow<FatalError>([&] { entry.Update_File_Apres_Link(path, true); }, "Unexpected error.");
    CDbMarkerFileLinkObject styleLink;
    expectThrow<FatalError>([&] { styleLink.Update_File_Apres_Link(path, false); }, "Unexpected error.");
}

TEST_F(LinkRecord, AStyleWritesAndReadsItsLinkThroughTheRecord)
{
    CDbStyleObject style(short(1));
    style.Link_Info->Set_FileLink(QStringLiteral("abc"));
    style.Link_Info->Actif = true;
    // The last argument clears the active flag in the record, so it is written as 0000 although
    // Actif is true. The empty source becomes 0001 00, a count of one for the length byte alone.
    QByteArray const bytes = recordBytes([&](QDataStream& s) { style.writeLinkInfo(s, 4500, true); });
    EXPECT_EQ(hexText(bytes), hexText(fromHexText("00000000 0011 00000000 00000000 616263 00000000 0000 0001 00")));

    CDbStyleObject back(short(1));
    Reading in(bytes);
    back.readLinkInfo(in.stream, 4500, e_Format_Link_Bloc);
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);
    EXPECT_EQ(back.Link_Info->Chemin, QStringLiteral("abc"));
    EXPECT_FALSE(back.Link_Info->Actif);
}

namespace {

// Derives from LinkRecord to reuse link() and the same process setup.
class LinkList : public LinkRecord
{
protected:
    // The caller owns the returned list, and the list owns the links added to it.
    static CDbMarkGestLinks* filled()
    {
        auto* list = new CDbMarkGestLinks;
        for (char const* path : {"/m/a.mkr", "/m/b.mkr"}) {
            auto* entry = new CDbMarkFileLinkObject;
            *entry = link(QString::fromLatin1(path));
            list->Ajouter_Link(entry);
        }
        // A fresh list has both flags true, so false values read back must have come from the
        // bytes.
        list->Avec_Alerte = false;
        list->Expand_Compact = false;
        return list;
    }
};

// A marker link of a further kind: the list takes exactly marker links.
class DerivedLink : public CDbMarkFileLinkObject
{};

} // namespace

TEST_F(LinkList, EmptyListOfAFreshManager)
{
    CDbMarkGestLinks list;
    // A count of zero, then the two flags, both 1.
    EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { list.write(s, kCurrent); })),
              hexText(fromHexText("0000 0001 0001")));
}

TEST_F(LinkList, RoundTripInBothForms)
{
    struct Case
    {
        // Form 3 goes with Qt string records at 5000 and with blocks at 4999, so the reader has to
        // choose the record form by version.
        short version;
        e_Formats_Link form;
    } const cases[] = {{kCurrent, e_Formats_Link_3}, {kOld, e_Formats_Link_3}, {403, e_Formats_Link_3}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.version);
        std::unique_ptr<CDbMarkGestLinks> list(filled());
        QByteArray const bytes = recordBytes([&](QDataStream& s) { list->write(s, c.version); });

        CDbMarkGestLinks back;
        Reading in(bytes);
        back.read(in.stream, c.version, c.form);
        ASSERT_EQ(in.stream.status(), QDataStream::Ok);
        EXPECT_EQ(in.position(), bytes.size());
        ASSERT_EQ(back.Get_Nb_Links(), 2);
        EXPECT_EQ(back.Get_Link(1)->Chemin, QStringLiteral("/m/b.mkr"));
        EXPECT_FALSE(back.Avec_Alerte);
        EXPECT_FALSE(back.Expand_Compact);
        // In the older versions the first write already cut the source to b.pat, so writing that
        // bare name again gives the same bytes.
        EXPECT_EQ(recordBytes([&](QDataStream& s) { back.write(s, c.version); }), bytes);
    }
}

TEST_F(LinkList, OlderListFormsReadTheOldestRecords)
{
    // Form 2 reads records of the oldest form and the alert flag; form 1 reads no flag.
    QByteArray const record = fromHexText("0000 00000000 0004 03 616263 0001 5F5E1000 0001 0006 05 622E706174");
    struct Case
    {
        e_Formats_Link form;
        char const* flags;
        bool alert;
    } const cases[] = {{e_Formats_Link_2, "0000 0000", false}, {e_Formats_Link_1, "0000", true}};
    for (Case const& c : cases) {
        CDbMarkGestLinks back;
        // Starts from the opposite value, so the expected one must be set by read() itself. In
        // form 1 the single flag in the data goes to Expand_Compact, and the alert is turned on
        // without being stored.
        back.Avec_Alerte = !c.alert;
        Reading in(fromHexText("0001") + record + fromHexText(c.flags));
        back.read(in.stream, 400, c.form);
        ASSERT_EQ(in.stream.status(), QDataStream::Ok) << c.form;
        EXPECT_EQ(in.position(), in.bytes.size()) << c.form;
        ASSERT_EQ(back.Get_Nb_Links(), 1);
        EXPECT_EQ(back.Get_Link(0)->Chemin, QStringLiteral("abc"));
        EXPECT_TRUE(back.Get_Link(0)->Existe);
        EXPECT_EQ(back.Avec_Alerte, c.alert) << c.form;
        EXPECT_FALSE(back.Expand_Compact);
    }
}

TEST_F(LinkList, AnUnknownListFormIsRefusedBeforeReading)
{
    for (int form : {0, 4}) {
        CDbMarkGestLinks back;
        Reading in(fromHexText("0000 0001 0001"));
        expectThrow<FatalError>([&] { back.read(in.stream, kCurrent, e_Formats_Link(form)); }, "Reading error.");
        // Unlike an unknown record form, an unknown list form throws, and not even the count is
        // consumed.
        EXPECT_EQ(in.position(), 0);
    }
}

// A link cut short is freed (the sanitizers watch) and ends the list.
TEST_F(LinkList, ACutListKeepsTheWholeLinksOnly)
{
    std::unique_ptr<CDbMarkGestLinks> list(filled());
    QByteArray const bytes = recordBytes([&](QDataStream& s) { list->write(s, kCurrent); });
    // A cut inside the trailing flags still leaves both links whole, so the count may reach 2
    // while the stream reports failure.
    for (int length = 0; length < bytes.size(); ++length) {
        CDbMarkGestLinks back;
        Reading in(bytes.left(length));
        back.read(in.stream, kCurrent, e_Formats_Link_3);
        EXPECT_NE(in.stream.status(), QDataStream::Ok) << length;
        EXPECT_LE(back.Get_Nb_Links(), 2) << length;
        // The written flag is false: a cut list leaves the fresh one alone.
        EXPECT_TRUE(back.Expand_Compact) << length;
    }
}

TEST_F(LinkList, ACountTheDataCannotHoldAddsNothing)
{
    CDbMarkGestLinks back;
    // The count claims 32767 links, but 18 bytes follow: one whole empty link of 14 bytes and the
    // two flags. Even that link must not be added, so the count is refused as a whole.
    Reading in(fromHexText("7FFF 00000000 00000000 0000 00000000 0001 0001"));
    back.read(in.stream, kCurrent, e_Formats_Link_3);
    EXPECT_NE(in.stream.status(), QDataStream::Ok);
    EXPECT_EQ(back.Get_Nb_Links(), 0);
}

TEST_F(LinkList, MoreLinksThanTheCountHoldsAreRefusedBeforeWriting)
{
    CDbMarkGestLinks list;
    // Adding has no limit of its own; the signed short count is checked when the list is written,
    // and 32768 is one too many.
    for (int i = 0; i < 32768; ++i)
        list.Ajouter_Link(new CDbMarkFileLinkObject);
    QByteArray written;
    QDataStream stream(&written, QIODevice::WriteOnly);
    setupRecordStream(stream);
    expectThrow<FatalError>([&] { list.write(stream, kCurrent); },
                            "Unexpected error:can not write this file! The marker links 32768 files, more than the "
                            "32767 a file can list.");
    EXPECT_TRUE(written.isEmpty());
}

TEST_F(LinkList, AddingChecksThePointerTheKindAndDuplicates)
{
    CDbMarkGestLinks list;
    expectThrow<AssertionError>([&] { list.Ajouter_Link(nullptr); }, "Invalid Operation");

    auto* entry = new CDbMarkFileLinkObject;
    list.Ajouter_Link(entry);
    // The list frees its links, so holding the same pointer twice would delete it twice.
    expectThrow<FatalError>([&] { list.Ajouter_Link(entry); }, "Invalid type,refused to add.");

    // This link and the derived one live on the stack, so a refused link must stay with the caller
    // and not be deleted by the list.
    CDbMarkerFileLinkObject styleLink;
    expectThrow<FatalError>([&] { list.Ajouter_Link(&styleLink); }, "Invalid type,refused to add.");
    DerivedLink derived;
    // The exact type counts, so a dynamic_cast test would wrongly let this subclass in. The query
    // answers false where Ajouter_Link throws.
    EXPECT_FALSE(list.Peut_Ajouter_Link(derived));
    expectThrow<FatalError>([&] { list.Ajouter_Link(&derived); }, "Invalid type,refused to add.");
    EXPECT_EQ(list.Get_Nb_Links(), 1);

    // Nouveau_Link creates a link without adding it, so the caller has to free it, and index 1 is
    // still out of range below.
    std::unique_ptr<t_Data_File_Link> fresh(list.Nouveau_Link());
    EXPECT_TRUE(list.Peut_Ajouter_Link(*fresh));
    EXPECT_EQ(list.Get_Link(0), entry);
    expectThrow<AssertionError>([&] { list.Get_Link(1); }, "Invalid Operation");
    expectThrow<AssertionError>([&] { list.Get_Link(-1); }, "Invalid Operation");
}
