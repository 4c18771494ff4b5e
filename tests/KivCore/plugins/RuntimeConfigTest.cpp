/*
 * Checks how RuntimeConfig takes a configuration from bytes or from a file, what it refuses, and
 * how it finds a module's path in the document. The loading tests read the outcome in two places:
 * the root element, which is null after a refusal, and the lines gathered by LogCapture, which
 * must be empty after a success. Tests that need files put them in a temporary folder of their
 * own. Several refusals also fix the reported column, which shows how far the input was scanned
 * before it was turned down. The last tests cover shared copies, module lookup and the element
 * iterator.
 */
#include "KivCore/app/KivApplication.h"
#include "KivCore/plugins/RuntimeConfig.h"

#include "tests/KivCore/plugins/PluginTestSupport.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace KivSystem;
using namespace KivTest;

namespace {

// Writes the bytes into the folder and returns the full path. The local QFile closes as the
// function returns, which flushes its buffer, so the caller can hand the path to RuntimeConfig at
// once.
QString writeFile(QTemporaryDir const& dir, QString const& name, QByteArray const& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QString rootName(RuntimeConfig const& config)
{
    return config.content()->documentElement().tagName();
}

// The first element in document order below the parent whose attribute "name" is the name.
QDomElement named(QDomElement const& parent, QString const& name)
{
    // Looks at a child, then at everything below it, and only then at the next sibling, which is
    // what gives document order. The parent itself is not compared.
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.attribute(QStringLiteral("name")) == name)
            return child;
        const QDomElement below = named(child, name);
        if (!below.isNull())
            return below;
    }
    return QDomElement();
}

// `depth` elements, each inside the one before.
QByteArray nested(int depth)
{
    return QByteArray("<!DOCTYPE kivconfig>") + QByteArray("<e>").repeated(depth) + QByteArray("</e>").repeated(depth);
}

} // namespace

TEST(RuntimeConfig, BytesAreTakenWhateverTheirDoctype)
{
    LogCapture log;
    // Bytes need no particular doctype, nor one at all. A file with the same contents as the
    // second or third document would be refused.
    EXPECT_EQ(rootName(RuntimeConfig(QByteArray("<!DOCTYPE kivconfig><a/>"))), QStringLiteral("a"));
    EXPECT_EQ(rootName(RuntimeConfig(QByteArray("<!DOCTYPE other><b/>"))), QStringLiteral("b"));
    EXPECT_EQ(rootName(RuntimeConfig(QByteArray("<c/>"))), QStringLiteral("c"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(RuntimeConfig, BytesThatDoNotParseLeaveTheDocumentEmpty)
{
    LogCapture log;
    // The log line shows the text up to its first NUL, and is not translated.
    const RuntimeConfig broken(QByteArray("<a><b></a>\0hidden", 17));
    // The length 17 given above covers ten characters of markup, the NUL and the six letters of
    // "hidden". Without it the array would end at the NUL, and the cut in the log line would not
    // be tested.
    EXPECT_TRUE(broken.content()->documentElement().isNull());
    ASSERT_EQ(log.lines().size(), 1);
    // Lines about bytes start with "Parseing" and quote the text, while lines about a file start
    // with "Parsing" and give its path. The column is left open, as is the parser's own message
    // after the colon.
    EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("Parseing <a><b></a> failed at line 1 column ")))
        << log.lines().at(0).toStdString();
    EXPECT_TRUE(log.lines().at(0).contains(QStringLiteral(" : "))) << log.lines().at(0).toStdString();

    log.clear();
    // The braces matter: with parentheses this would declare a function that returns a
    // RuntimeConfig.
    const RuntimeConfig empty{QByteArray()};
    EXPECT_TRUE(empty.content()->documentElement().isNull());
    ASSERT_EQ(log.lines().size(), 1);
    // Two spaces stand before "failed" because the quoted text between them is empty.
    EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("Parseing  failed at line "))) << log.lines().at(0).toStdString();
}

TEST(RuntimeConfig, FileMustBeAKivconfigDocument)
{
    QTemporaryDir dir;
    const QString good = writeFile(dir, QStringLiteral("good.xml"), "<!DOCTYPE kivconfig><config/>");
    const QString other = writeFile(dir, QStringLiteral("other.xml"), "<!DOCTYPE other><config/>");
    const QString none = writeFile(dir, QStringLiteral("none.xml"), "<config/>");
    const QString broken = writeFile(dir, QStringLiteral("broken.xml"), "<!DOCTYPE kivconfig>\n<config>");
    const QString missing = dir.filePath(QStringLiteral("missing.xml"));

    // An empty logStart means that the file is taken in silence. Otherwise exactly one line is
    // expected, and only its start is compared, since what follows may be the parser's wording.
    struct Case
    {
        QString path;
        bool taken;
        QString logStart;
    } const cases[] = {
        {good, true, QString()},
        {other, false, other + QStringLiteral(" format not expected")},
        {none, false, none + QStringLiteral(" format not expected")},
        {broken, false, QStringLiteral("Parsing ") + broken + QStringLiteral(" failed at line ")},
        {missing, false, QStringLiteral("Failed to read ") + missing},
    };
    for (Case const& c : cases) {
        // A fresh capture for each case, so that the count of one line below belongs to this file
        // alone.
        LogCapture log;
        const RuntimeConfig config(c.path);
        EXPECT_EQ(!config.content()->documentElement().isNull(), c.taken) << c.path.toStdString();
        if (c.logStart.isEmpty()) {
            EXPECT_TRUE(log.lines().isEmpty()) << c.path.toStdString();
        } else {
            ASSERT_EQ(log.lines().size(), 1) << c.path.toStdString();
            EXPECT_TRUE(log.lines().at(0).startsWith(c.logStart)) << log.lines().at(0).toStdString();
        }
    }
}

// 100,000 nested elements once kept the DOM parser busy for minutes; past 64 levels
// the document is refused before it is parsed.
TEST(RuntimeConfig, DeepNestingIsRefusedBeforeParsing)
{
    QTemporaryDir dir;
    // The rows stand on both sides of the limit: 64 levels are taken, 65 are not. The long one
    // must fail at the same column as the row of 65, which shows that the scan stops at the first
    // element too deep.
    const struct Row
    {
        int depth;
        bool taken;
    } rows[] = {{64, true}, {65, false}, {100000, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.depth);
        const QString path = writeFile(dir, QStringLiteral("deep%1.xml").arg(row.depth), nested(row.depth));
        LogCapture log;
        EXPECT_EQ(!RuntimeConfig(path).content()->documentElement().isNull(), row.taken);
        EXPECT_EQ(!RuntimeConfig(nested(row.depth)).content()->documentElement().isNull(), row.taken);
        if (row.taken) {
            EXPECT_TRUE(log.lines().isEmpty());
        } else {
            // One line comes from the file and one from the bytes, in the order of the two loads
            // above.
            ASSERT_EQ(log.lines().size(), 2);
            // The doctype takes 20 characters and each <e> takes 3, so the 65th start tag ends at
            // column 20 + 65 * 3 = 215.
            EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("Parsing ") + path
                                                     + QStringLiteral(" failed at line 1 column 215 : ")))
                << log.lines().at(0).toStdString();
            for (QString const& line : log.lines())
                EXPECT_TRUE(line.endsWith(QStringLiteral("Elements are nested deeper than 64 levels.")))
                    << line.left(200).toStdString();
        }
    }
}

// No configuration declares an entity: one that does is refused before anything is
// expanded, and the line that quotes its bytes quotes a cut of them.
TEST(RuntimeConfig, EntitiesAreRefusedBeforeParsing)
{
    QTemporaryDir dir;
    // Expanded, the attribute would hold 10,000 copies of 4,000 characters, 40 million in all. The
    // doctype's text up to the opening quote is 33 characters, then come the 4,000 and the four
    // closing characters, so it ends at column 4037, the position expected below.
    const QByteArray expanding = "<!DOCTYPE kivconfig [<!ENTITY e \"" + QByteArray(4000, 'e') + "\">]><config name=\""
        + QByteArray("&e;").repeated(10000) + "\"/>";
    const QString path = writeFile(dir, QStringLiteral("entities.xml"), expanding);
    LogCapture log;
    EXPECT_TRUE(RuntimeConfig(path).content()->documentElement().isNull());
    EXPECT_TRUE(RuntimeConfig(expanding).content()->documentElement().isNull());
    ASSERT_EQ(log.lines().size(), 2);
    for (QString const& line : log.lines()) {
        EXPECT_TRUE(line.endsWith(QStringLiteral("The document type declares entities, which are not accepted.")))
            << line.left(300).toStdString();
        // The document is over 34,000 bytes long, so a line that quoted it whole would be far
        // above this limit.
        EXPECT_LT(line.size(), 1000);
    }
    EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("Parsing ") + path
                                             + QStringLiteral(" failed at line 1 column 4037 : ")))
        << log.lines().at(0).left(300).toStdString();
}

// What no configuration holds is refused before the DOM parser sees it, with where:
// a document type that declares attribute lists (1,000 defaults on empty tools, 44 KB,
// once took 1.5 GB), an element of more than 64 attributes or namespace declarations
// (the 149,339 a root of 1 MiB holds were still being compared after 160 s), and
// nesting past 64 levels behind a module reference, whose undeclared prefix once
// ended the count at the first tool and left the rest to the parser.
TEST(RuntimeConfig, WhatNoConfigurationHoldsIsRefusedBeforeParsing)
{
    // Builds a root element with count attributes, putting the index in place of %1 so that the
    // names differ: a0, a1 and so on. Documents built from the same form start alike, so the one
    // with 65 attributes can serve to find the column at which the one with 20,000 fails.
    const auto crowded = [](int count, char const* form) {
        QByteArray attributes;
        for (int i = 0; i < count; ++i)
            attributes += ' ' + QByteArray(form).replace("%1", QByteArray::number(i));
        return "<!DOCTYPE kivconfig><kivconfig" + attributes + "/>";
    };
    // A hundred defaults on each of the 1,000 tools below would make 100,000 attributes out of a
    // short text.
    QByteArray defaults;
    for (int i = 0; i < 100; ++i)
        defaults += " a" + QByteArray::number(i) + " CDATA \"v\"";
    const QByteArray defaulting = "<!DOCTYPE kivconfig [<!ATTLIST tool" + defaults + ">]><kivconfig><toolbox>"
        + QByteArray("<tool/>").repeated(1000) + "</toolbox></kivconfig>";
    // The root and the toolbox stay open, while the tool closes itself and adds no lasting level.
    // The 62nd <e> after this text is therefore at level 64 and the 63rd is the first too deep;
    // its tag ends 63 * 3 characters further on, at column 70 + 189 = 259.
    const QByteArray module = "<!DOCTYPE kivconfig><kivconfig><toolbox><tool id=\"a\" xlink:href=\"#m\"/>";
    const struct Row
    {
        char const* name;
        QByteArray bytes;
        // What the log line must end with, columns counted from 1. The offset of <kivconfig>,
        // counted from 0, is thus the column of the character before it, the end of the doctype.
        // For crowded elements, taking the two characters of "/>" off the 65-attribute document
        // leaves the end of the 65th attribute: 477 - 2 = 475 for the a%1 form.
        QString said;
    } rows[] = {
        {"attribute-list defaults on every tool", defaulting,
         QStringLiteral("failed at line 1 column %1 : The document type declares attribute lists, which are not "
                        "accepted.")
             .arg(defaulting.indexOf("<kivconfig>"))},
        {"20,000 attributes on the root", crowded(20000, "a%1=\"\""),
         QStringLiteral("failed at line 1 column %1 : An element carries more than 64 attributes and namespace "
                        "declarations.")
             .arg(crowded(65, "a%1=\"\"").size() - 2)},
        {"20,000 namespace declarations on the root", crowded(20000, "xmlns:p%1=\"urn:p\""),
         QStringLiteral("failed at line 1 column %1 : An element carries more than 64 attributes and namespace "
                        "declarations.")
             .arg(crowded(65, "xmlns:p%1=\"urn:p\"").size() - 2)},
        {"30,000 levels behind a module reference",
         module + QByteArray("<e>").repeated(30000) + QByteArray("</e>").repeated(30000) + "</toolbox></kivconfig>",
         QStringLiteral("failed at line 1 column %1 : Elements are nested deeper than 64 levels.")
             .arg(module.size() + 63 * 3)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        EXPECT_TRUE(RuntimeConfig(row.bytes).content()->documentElement().isNull());
        const QStringList lines = log.lines();
        // A plain expectation together with value(0), which gives an empty string for an empty
        // list, lets the remaining rows run after a failure. An assertion would leave the whole
        // test.
        EXPECT_EQ(lines.size(), 1);
        const QString line = lines.value(0);
        EXPECT_TRUE(line.endsWith(row.said)) << line.right(300).toStdString();
    }
}

// A configuration is read whole at every use. A file larger than the bound is refused
// from its size, before a byte of it is read, and so is one that is no regular file: a
// FIFO once blocked the program for good in the open, a device or a large file was read
// whole. The refusal is one line that says why.
TEST(RuntimeConfig, OnlyARegularFileWithinTheBoundIsRead)
{
    QTemporaryDir dir;
    // A configuration padded with a comment to the size asked.
    const auto padded = [](qint64 size) {
        // Head and tail take 33 and 3 characters, so the bound of 1,048,576 bytes is reached with
        // 1,048,540 spaces. A size below 36 cannot be met.
        const QByteArray head = "<!DOCTYPE kivconfig><config/><!--";
        const QByteArray tail = "-->";
        return head + QByteArray(size - head.size() - tail.size(), ' ') + tail;
    };
    const QString noRegularFile = QStringLiteral("it is no regular file");
    const struct Row
    {
        char const* name;
        // Called inside the loop, so a failure while making the file is reported under the row's
        // name. The lambdas refer to dir and padded, which must outlive the rows.
        std::function<QString()> make; // the path
        QString refusal;               // empty: read
    } rows[] = {
        {"exactly the bound",
         [&] { return writeFile(dir, QStringLiteral("bound.xml"), padded(RuntimeConfig::kMaxFileBytes)); }, QString()},
        {"one byte more",
         [&] { return writeFile(dir, QStringLiteral("more.xml"), padded(RuntimeConfig::kMaxFileBytes + 1)); },
         QStringLiteral("it is 1048577 bytes, more than the 1048576 bytes a configuration may hold")},
        {"64 MiB, sparse",
         [&] {
             const QString path = writeFile(dir, QStringLiteral("sparse.xml"), "<!DOCTYPE kivconfig><config/>");
             // Lengthens the file to 64 * 1,048,576 = 67,108,864 bytes without writing them. The
             // start remains a well-formed configuration, so only the size speaks against it.
             EXPECT_EQ(::truncate(QFile::encodeName(path).constData(), 64 << 20), 0);
             return path;
         },
         QStringLiteral("it is 67108864 bytes, more than the 1048576 bytes a configuration may hold")},
        {"a FIFO",
         [&] {
             const QString path = dir.filePath(QStringLiteral("fifo.xml"));
             // Nothing ever opens the other end, so a plain blocking open for reading would wait
             // for a writer that never comes.
             EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
             return path;
         },
         noRegularFile},
        {"a folder",
         [&] {
             const QString path = dir.filePath(QStringLiteral("folder.xml"));
             EXPECT_TRUE(QDir().mkdir(path));
             return path;
         },
         noRegularFile},
        {"a device", [] { return QStringLiteral("/dev/null"); }, noRegularFile},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = row.make();
        LogCapture log;
        QElapsedTimer clock;
        clock.start();
        const RuntimeConfig config(path);
        // The time can only be checked once the constructor has returned. It catches a slow read,
        // whereas an open that blocks would hang the test here.
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(config.content()->documentElement().isNull(), !row.refusal.isEmpty());
        if (row.refusal.isEmpty()) {
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('|').toStdString();
        } else {
            // Joining the lines makes a second line fail the comparison as well. The path and the
            // reason go in by one call to arg, so a percent sign in the path is not taken for a
            // placeholder.
            EXPECT_EQ(log.lines().join('|').toStdString(),
                      QStringLiteral("Failed to read %1: %2").arg(path, row.refusal).toStdString());
        }
    }
}

TEST(RuntimeConfig, CopiesShareTheDocument)
{
    const RuntimeConfig original(QByteArray("<config><module id='m'/></config>"));
    RuntimeConfig copy(original);
    // Starts with a different document, so that the assignment has something to replace.
    RuntimeConfig assigned(QByteArray("<other/>"));
    assigned = original;
    // Each object hands out a QDomDocument of its own, hence the different pointers. Comparing
    // QDomElement objects asks whether they refer to the same node, not whether they look alike,
    // so the two lines below prove that the tree is shared and not cloned.
    EXPECT_NE(copy.content(), original.content());
    EXPECT_TRUE(copy.content()->documentElement() == original.content()->documentElement());
    EXPECT_TRUE(assigned.content()->documentElement() == original.content()->documentElement());
}

// The nearest declaration wins, modules with an empty path are passed over, the
// referring element's own children are not searched, and the placeholders are
// replaced wherever they occur.
TEST(RuntimeConfig, LocateModule)
{
    const RuntimeConfig config(QByteArray(R"(<root>
      <module id="both" path="/root/both.so"/>
      <module id="skipped" path="/root/skipped.so"/>
      <module id="top" path="/root/top.so"/>
      <module id="lib" path="%LIBRARY%/x/%LIBRARY%.so"/>
      <module id="plug" path="%PLUGIN%/io/%PLUGIN%.so"/>
      <group>
        <module id="both" path="/group/both.so"/>
        <module id="skipped" path=""/>
        <inner>
          <item name="both" xlink:href="#both"/>
          <item name="skipped" xlink:href="#skipped"/>
          <item name="top" xlink:href="#top"/>
        </inner>
        <item name="own" xlink:href="#own"><module id="own" path="/own.so"/></item>
      </group>
      <item name="lib" xlink:href="#lib"/>
      <item name="plug" xlink:href="#plug"/>
      <item name="without hash" xlink:href="top"/>
      <item name="unknown" xlink:href="#unknown"/>
      <item name="no reference"/>
    </root>)"));
    // With a library folder of /L, the path %LIBRARY%/x/%LIBRARY%.so must become /L/x//L.so. Each
    // placeholder stands twice in its path, so replacing the first occurrence alone would fail.
    const QString lib = KivApplication::instance()->libDir().absolutePath();
    const QString plugins = KivApplication::instance()->pluginsDir().absolutePath();

    struct Case
    {
        char const* name;
        QString path;
        // The reference is logged without its hash sign, so "#unknown" appears as "unknown". A
        // reference written without the sign finds nothing even though a module with that id
        // exists, and an element with no reference at all is logged with nothing after the colon.
        QString missing; // the reference in the log line when nothing is found
    } const cases[] = {
        {"both", QStringLiteral("/group/both.so"), QString()},
        {"skipped", QStringLiteral("/root/skipped.so"), QString()},
        {"top", QStringLiteral("/root/top.so"), QString()},
        {"lib", lib + QStringLiteral("/x/") + lib + QStringLiteral(".so"), QString()},
        {"plug", plugins + QStringLiteral("/io/") + plugins + QStringLiteral(".so"), QString()},
        {"own", QString(), QStringLiteral("own")},
        {"without hash", QString(), QStringLiteral("top")},
        {"unknown", QString(), QStringLiteral("unknown")},
        {"no reference", QString(), QString()},
    };
    for (Case const& c : cases) {
        LogCapture log;
        const QDomElement element = named(config.content()->documentElement(), QString::fromLatin1(c.name));
        // Without this check a mistyped name could pass unnoticed, since a null element has no
        // reference either and would look like the last case.
        ASSERT_FALSE(element.isNull()) << c.name;
        const QString path = config.locateModule(element);
        EXPECT_EQ(path, c.path) << c.name;
        // QString compares a null and an empty string as equal, so the line above cannot tell them
        // apart. This one demands a null string when no module is found.
        EXPECT_EQ(path.isNull(), c.path.isEmpty()) << c.name;
        if (c.path.isEmpty())
            EXPECT_EQ(log.lines(), QStringList(QStringLiteral("No such module: ") + c.missing)) << c.name;
        else
            EXPECT_TRUE(log.lines().isEmpty()) << c.name;
    }
}

TEST(RuntimeConfig, ElementIteratorVisitsOneTagInDocumentOrder)
{
    const RuntimeConfig config(QByteArray("<r><a n='1'/><b n='2'/><a n='3'><a n='4'/></a>text<a n='5'/></r>"));
    const QDomElement root = config.content()->documentElement();

    QStringList seen;
    // Only direct children of the root count: the element with n='4' has the right tag but lies
    // inside another, and the text between the elements is stepped over.
    for (DomElementIteratorT<QDomElement> it(root, QStringLiteral("a")); !it.atEnd(); ++it)
        seen << it->attribute(QStringLiteral("n"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")}));

    seen.clear();
    // A null tag name selects child elements of any tag, so b joins the list in its place.
    for (DomElementIteratorT<QDomElement> it(root, QString()); !it.atEnd(); ++it)
        seen << (*it).attribute(QStringLiteral("n"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")}));

    // With no matching child, or with a null parent, the iterator must be at its end from the
    // start, before anything dereferences it.
    EXPECT_TRUE(DomElementIteratorT<QDomElement>(root, QStringLiteral("none")).atEnd());
    EXPECT_TRUE(DomElementIteratorT<QDomElement>(QDomElement(), QStringLiteral("a")).atEnd());
}
