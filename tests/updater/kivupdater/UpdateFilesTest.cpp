// The two files the update server sends, read on their own: the update information
// and the package archive. Hostile inputs that once did harm are kept as rows.
#include "UpdaterTestSupport.h"

#include "updater/kivupdater/AutoUpdate.h"

#include "KivCore/core/Cite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

namespace UpdaterTest {
namespace {

using KivSystem::PatchInfo;
using KivSystem::readPatchInfo;
using KivSystem::unpackPackageArchive;

// The archive written as the updater leaves it, beside the update information it
// must never overwrite; the folder's entries after unpacking it.
class UnpackFolder
{
public:
    UnpackFolder()
    {
        writeFile(patchInfoPath(), "kept");
    }

    qint64 unpack(QByteArray const& archive, qint64 announcedSize)
    {
        writeFile(archivePath(), archive);
        const qint64 total = unpackPackageArchive(archivePath(), announcedSize);
        QFile::remove(archivePath());
        return total;
    }

    QString path(QString const& name) const { return mFolder.filePath(name); }
    QString archivePath() const { return path(QStringLiteral("kivfoo.deb.zip")); }
    QString patchInfoPath() const { return path(QStringLiteral("PatchInfo.xml")); }
    QStringList entries() const
    {
        return QDir(mFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

private:
    QTemporaryDir mFolder;
};

// The archive with the sizes of one entry's headers rewritten to claim no bytes,
// while its data stays in place.
QByteArray claimingNoBytes(QByteArray archive, QByteArray const& name)
{
    struct Header
    {
        char const* signature;
        int nameOffset;
        int sizeOffset;
    };
    for (Header const& header : {Header{"PK\x03\x04", 30, 22}, Header{"PK\x01\x02", 46, 24}}) {
        for (qsizetype at = archive.indexOf(header.signature); at >= 0;
             at = archive.indexOf(header.signature, at + 4)) {
            if (archive.mid(at + header.nameOffset, name.size()) == name)
                qToLittleEndian<quint32>(0, archive.data() + at + header.sizeOffset);
        }
    }
    return archive;
}

// An entry named "PatchInfo.xml" followed by a NUL was compared whole, so it passed
// the exclusions, and then written to the path cut at the NUL: it overwrote the
// update information.
TEST(UpdateArchive, EntryNameWithANulIsRefused)
{
    const QByteArray reproducer = QByteArray::fromHex(
        "504b0304140000000000000021008316dc8c01000000010000000e0000005061746368496e666f2e786d6c0078504b0102140314"
        "0000000000000021008316dc8c01000000010000000e00000000000000000000008001000000005061746368496e666f2e786d6c"
        "00504b050600000000010001003c0000002d0000000000");
    ASSERT_EQ(reproducer.size(), 127);
    UnpackFolder folder;
    EXPECT_EQ(folder.unpack(reproducer, 1), 0);
    EXPECT_EQ(readFile(folder.patchInfoPath()), QByteArray("kept"));
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("PatchInfo.xml")});
}

// Every entry of size 0 was made a folder: an empty file became a folder of its
// name, and so did an entry whose headers claim 0 bytes while it carries data.
TEST(UpdateArchive, OnlyANameEndingInASlashIsAFolder)
{
    const QByteArray data = "carried but not announced";
    const QByteArray archive = claimingNoBytes(makeZip({{QStringLiteral("empty"), QByteArray()},
                                                        {QStringLiteral("folder/"), QByteArray()},
                                                        {QStringLiteral("claims-nothing"), data},
                                                        {QStringLiteral("kivfoo.deb"), "12345"}}),
                                               "claims-nothing");
    UnpackFolder folder;
    EXPECT_EQ(folder.unpack(archive, 5), 5);
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral("empty"))).isFile());
    EXPECT_EQ(readFile(folder.path(QStringLiteral("empty"))), QByteArray());
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral("folder"))).isDir());
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral("claims-nothing"))).isFile());
    EXPECT_EQ(readFile(folder.path(QStringLiteral("kivfoo.deb"))), QByteArray("12345"));
}

// Entries that write nothing cost time all the same (20,000 folders in a 1.8 MB
// archive took 11 s): an archive may hold no more entries than the bytes it
// announces, and one that holds more never passes the size check.
TEST(UpdateArchive, EntriesCountAgainstTheAnnouncedSize)
{
    QList<ZipEntry> folders;
    for (int i = 0; i < 20000; ++i)
        folders << ZipEntry{QStringLiteral("f%1/").arg(i), QByteArray()};
    const QList<ZipEntry> package = {{QStringLiteral("kivfoo.deb"), QByteArray(400, 'p')}};

    struct Row
    {
        char const* name;
        QList<ZipEntry> entries;
        qint64 announced;
        qint64 result;
        int folderCount;
    };
    const Row rows[] = {
        {"more entries than bytes", folders.mid(0, 5) + QList<ZipEntry>{{QStringLiteral("p"), "x"}}, 1, 2, 1},
        {"20,000 folders and a package of 400 bytes", folders + package, 400, 401, 400},
        {"as many entries as bytes", folders.mid(0, 399) + package, 400, 400, 399},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        UnpackFolder folder;
        EXPECT_EQ(folder.unpack(makeZip(row.entries), row.announced), row.result);
        EXPECT_EQ(folder.entries().filter(QRegularExpression(QStringLiteral("^f\\d+$"))).size(), row.folderCount);
    }
}

// The update information with `depth` levels of elements in all.
QByteArray nested(int depth)
{
    return "<patch buildno=\"2\" name=\"kivfoo.deb\" size=\"5\">" + QByteArray("<a>").repeated(depth - 1)
         + QByteArray("</a>").repeated(depth - 1) + "</patch>";
}

// The update information whose root carries `count` attributes: its name, then the
// others as the form writes the one numbered %1.
QByteArray crowded(int count, char const* form)
{
    QByteArray attributes;
    for (int i = 0; i < count - 1; ++i)
        attributes += ' ' + QByteArray(form).replace("%1", QByteArray::number(i));
    return "<patch name=\"kivfoo.deb\"" + attributes + "/>";
}

TEST(UpdateInformation, ReadsTheDocumentElementsAttributes)
{
    PatchInfo info;
    QString message;
    int line = -1;
    int column = -1;
    ASSERT_TRUE(readPatchInfo("<?xml version=\"1.0\"?>\n<u:patch xmlns:u=\"urn:kiv\" buildno=\"230102\" "
                              "name=\"kivfoo.deb\" size=\"1234\" sha256=\" ABCdef \"><x/></u:patch>",
                              &info, &message, &line, &column));
    EXPECT_EQ(info.buildNo, QStringLiteral("230102"));
    EXPECT_EQ(info.name, QStringLiteral("kivfoo.deb"));
    EXPECT_EQ(info.size, 1234);
    EXPECT_EQ(info.sha256, QByteArray("abcdef"));

    ASSERT_TRUE(readPatchInfo("<patch size=\"many\"/>", &info, &message, &line, &column));
    EXPECT_EQ(info.size, 0);
    EXPECT_TRUE(info.buildNo.isEmpty());
    ASSERT_TRUE(readPatchInfo("<patch size=\"4294967296\"/>", &info, &message, &line, &column));
    EXPECT_EQ(info.size, KivSystem::kMaxPackageBytes);

    // The predefined entities and character references need no declaration.
    ASSERT_TRUE(readPatchInfo("<!DOCTYPE patch><patch buildno=\"&#50;&#x33;\" name=\"kiv&amp;foo&lt;&gt;.deb\"/>",
                              &info, &message, &line, &column))
        << message.toStdString();
    EXPECT_EQ(info.buildNo, QStringLiteral("23"));
    EXPECT_EQ(info.name, QStringLiteral("kiv&foo<>.deb"));
}

// Refused before the DOM parser sees them: documents over 64 KiB, elements nested
// deeper than 64 levels (100,000 of them once took minutes to parse), documents whose
// document type declares anything, and elements of more than 64 attributes and
// namespace declarations. Refused at the document element: an announced size beyond its
// bound, below 0 or of more digits than 64 bits hold (it bounds what the archive may put
// on the disk as it arrives).
TEST(UpdateInformation, OversizedOrDeepDocumentsAreRefusedWithAClearError)
{
    const QByteArray valid = "<patch buildno=\"2\" name=\"kivfoo.deb\" size=\"5\"/>";
    const QByteArray padded = valid + QByteArray(64 * 1024 - valid.size(), ' ');
    const auto announcing = [](QByteArray const& size) { return "<patch name=\"kivfoo.deb\" size=\"" + size + "\"/>"; };
    const QString outside = QStringLiteral("The announced package size %1 lies outside 0 to 4294967296 bytes.");
    const QByteArray thousandDigits(1000, '9');
    struct Row
    {
        char const* name;
        QByteArray data;
        bool read;
        QString message;
        int line;
        int column;
    };
    const QString tooDeep = QStringLiteral("Elements are nested deeper than 64 levels.");
    const QString entities = QStringLiteral("The document type declares entities, which are not accepted.");
    const QString tooMany = QStringLiteral("An element carries more than 64 attributes and namespace declarations.");
    const Row rows[] = {
        {"exactly 64 KiB", padded, true, QString(), 0, 0},
        {"one byte more", padded + " ", false, QStringLiteral("The update information is larger than 65536 bytes."), 0,
         0},
        {"64 levels", nested(64), true, QString(), 0, 0},
        {"65 levels", nested(65), false, tooDeep, 1, 46 + 64 * 3},
        {"9,000 levels, within 64 KiB", nested(9000), false, tooDeep, 1, 46 + 64 * 3},
        // Once 680 MB and seconds of parsing; refused at its document type.
        {"an entity referenced 20,481 times, within 64 KiB", expandingPatchInfo(), false, entities, 1, 4033},
        {"a parameter entity", "<!DOCTYPE patch [<!ENTITY % e \"x\">]><patch name=\"kivfoo.deb\"/>", false, entities, 1,
         36},
        {"an external entity", "<!DOCTYPE patch [<!ENTITY e SYSTEM \"/etc/hostname\">]><patch name=\"&e;\"/>", false,
         entities, 1, 53},
        // Once 6 GB and six minutes: every empty element given each of 1,000 defaults of
        // an attribute list, in the stream reader and again in the DOM.
        {"attribute-list defaults, within 64 KiB", defaultingPatchInfo(), false,
         QStringLiteral("The document type declares attribute lists, which are not accepted."), 1,
         int(defaultingPatchInfo().indexOf("<patch"))},
        // Each attribute of an element is compared with every earlier one; the most 64 KiB
        // hold are refused at the 65th.
        {"65 attributes on the root", crowded(65, "a%1=\"\""), false, tooMany, 1,
         int(crowded(65, "a%1=\"\"").size() - 2)},
        {"65 namespace declarations on the root", crowded(65, "xmlns:p%1=\"urn:p\""), false, tooMany, 1,
         int(crowded(65, "xmlns:p%1=\"urn:p\"").size() - 2)},
        {"7,000 attributes, within 64 KiB", crowded(7000, "a%1=\"\""), false, tooMany, 1,
         int(crowded(65, "a%1=\"\"").size() - 2)},
        {"a package of 4 GiB and a byte", announcing("4294967297"), false, outside.arg(QStringLiteral("4294967297")), 1,
         int(announcing("4294967297").size())},
        {"a package below 0 bytes", announcing("-1"), false, outside.arg(QStringLiteral("-1")), 1,
         int(announcing("-1").size())},
        {"a size of more than 64 bits", announcing("99999999999999999999"), false,
         outside.arg(QStringLiteral("99999999999999999999")), 1, int(announcing("99999999999999999999").size())},
        {"a size of a thousand digits, quoted cut", announcing(thousandDigits), false,
         outside.arg(KivSystem::cite(QString::fromLatin1(thousandDigits))), 1, int(announcing(thousandDigits).size())},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        PatchInfo info;
        QString message;
        int line = -1;
        int column = -1;
        EXPECT_EQ(readPatchInfo(row.data, &info, &message, &line, &column), row.read);
        if (row.read) {
            EXPECT_EQ(info.name, QStringLiteral("kivfoo.deb"));
        } else {
            EXPECT_EQ(message, row.message);
            EXPECT_EQ(line, row.line);
            EXPECT_EQ(column, row.column);
        }
    }
}

} // namespace
} // namespace UpdaterTest
