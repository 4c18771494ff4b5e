// The one check every XML document read from outside goes through before a Qt reader
// sees it: its document type, its nesting and the attributes of each element, counted
// on the characters Qt reads.
#include "KivCore/core/XmlBounds.h"

#include <QStringEncoder>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <vector>

using KivSystem::xmlWithinBounds;

namespace {

// `count` attributes, each as the form writes the one numbered %1, a space before each.
QByteArray carried(int count, char const* form = "a%1=\"\"")
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += ' ' + QByteArray(form).replace("%1", QByteArray::number(i));
    return out;
}

// An ASCII declaration that turns the rest to UTF-16LE, then the body: Qt decodes the
// bytes again from the start and goes on at the character where the declaration
// ended, which the new encoding finds twice as many bytes in.
QByteArray turningToUtf16(QByteArray const& declaration, QString const& body)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return declaration + QByteArray(declaration.size(), 'Z') + QByteArray(encoder.encode(body));
}

QByteArray utf16WithBom(QString const& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

struct Row
{
    char const* name;
    QByteArray document;
    // Empty when the document passes.
    QString message;
    int line;
    int column;
};

const QString kAttributes = QStringLiteral("An element carries more than 64 attributes and namespace declarations.");
const QString kDeep = QStringLiteral("Elements are nested deeper than 64 levels.");
const QString kNodes = QStringLiteral("The document holds more than 65536 elements, attributes and other nodes.");
const QString kEntities = QStringLiteral("The document type declares entities, which are not accepted.");

QString declares(char const* what)
{
    return QStringLiteral("The document type declares %1, which are not accepted.").arg(QLatin1String(what));
}

void expectRows(std::vector<Row> const& rows)
{
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        QString message;
        int line = -1;
        int column = -1;
        const bool within = xmlWithinBounds(row.document, &message, &line, &column);
        EXPECT_EQ(within, row.message.isEmpty()) << message.toStdString();
        if (row.message.isEmpty()) {
            // What passes is a document Qt reads whole, so no row passes by being none.
            QXmlStreamReader reader(row.document);
            while (!reader.atEnd())
                reader.readNext();
            EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        } else {
            EXPECT_EQ(message.toStdString(), row.message.toStdString());
            EXPECT_EQ(line, row.line);
            EXPECT_EQ(column, row.column);
        }
    }
}

// No document of the system declares anything in a document type. Qt gives every
// element each default of its attribute list anew (1,000 defaults on 10,000 empty
// elements took 5 GB); the subset is refused where Qt would have read the whole
// document type, naming entities first.
TEST(XmlBounds, DocumentTypesDeclaringAnythingAreRefused)
{
    const QByteArray root = "<Content/>";
    const QByteArray attributeList = "<!DOCTYPE kivaex [<!ATTLIST x" + carried(3, "a%1 CDATA \"v\"") + ">]>";
    const QByteArray entityLine = "<!ENTITY e \"v\">]>";
    const QByteArray turning = "<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>";
    const QString hidden = QStringLiteral("<!DOCTYPE kivaex [<!ATTLIST x a CDATA 'v'>]>");
    const std::vector<Row> rows = {
        {"no subset", "<!DOCTYPE kivaex>\n" + root, QString(), 0, 0},
        {"an external identifier only, nothing fetched", "<!DOCTYPE kivaex SYSTEM \"jobs[1]>.dtd\">" + root, QString(),
         0, 0},
        {"a public identifier", "<!DOCTYPE kivaex PUBLIC '-//KIV//Job' \"job.dtd\">" + root, QString(), 0, 0},
        {"an empty subset", "<!DOCTYPE kivaex [ ]>" + root, QString(), 0, 0},
        {"comments and processing instructions only",
         "<!DOCTYPE kivaex [\n<!-- <!ENTITY e \"x\"> -->\n<?note <!ATTLIST x a CDATA \"v\">?>\n]>\n" + root, QString(),
         0, 0},
        {"an attribute list with defaults", attributeList + QByteArray("<x/>").repeated(1000),
         declares("attribute lists"), 1, int(attributeList.size())},
        {"an element", "<!DOCTYPE kivaex [<!ELEMENT Content ANY>]>" + root, declares("elements"), 1, 42},
        {"a notation", "<!DOCTYPE kivaex [<!NOTATION n SYSTEM \"n\">]>" + root, declares("notations"), 1, 44},
        {"an entity after an attribute list", "<!DOCTYPE kivaex [<!ATTLIST x a CDATA \">]\">\n" + entityLine + root,
         kEntities, 2, int(entityLine.size())},
        {"a parameter entity referenced", "<!DOCTYPE kivaex [%e;]>" + root, declares("markup declarations"), 1, 23},
        {"a subset never closed", "<!DOCTYPE kivaex [<!ATTLIST x a CDATA 'v'>\r\n<x/><x/>", declares("attribute lists"),
         2, 8},
        // A declaration that turns to UTF-16 hides the subset from a reader of bytes.
        {"an attribute list behind a declaration turning to UTF-16", turningToUtf16(turning, hidden + "<x/>"),
         declares("attribute lists"), 1, int(turning.size() + hidden.size())},
    };
    expectRows(rows);
}

// Qt compares each attribute of an element with every earlier one: 100,000 on one
// element took 111 s. More than 64, namespace declarations counted, are refused at
// the first past the bound; quoted values, comments, CDATA sections, processing
// instructions and the document type hold no attribute of an element.
TEST(XmlBounds, ElementsCarryingMoreThanSixtyFourAttributesAreRefused)
{
    const QByteArray full = "<Content" + carried(64) + "/>";
    const QByteArray fake = "<a" + carried(100) + ">" + QByteArray("<e>").repeated(100);
    const QByteArray tricky = "<Content" + carried(62) + " q='\"=\"=\"=>/>' r=\"'a=''>\"" + "/>";
    const QByteArray sixtyFive = "<Content" + carried(65) + "/>";
    const qsizetype pastSixtyFifth = sixtyFive.size() - 2;
    const std::vector<Row> rows = {
        {"64 attributes", full, QString(), 0, 0},
        {"64 on each of many elements", "<c>" + full.repeated(100) + "</c>", QString(), 0, 0},
        {"32 namespace declarations and 32 attributes",
         "<Content" + carried(32, "xmlns:p%1=\"urn:p\"") + carried(32) + "/>", QString(), 0, 0},
        {"values holding quotes, '=', '>' and '/>'", "<c>" + tricky + "</c>", QString(), 0, 0},
        {"markup that is none",
         "<!DOCTYPE kivaex SYSTEM '" + carried(100) + ">'><Content><!--" + fake + "--><![CDATA[" + fake + "]]><?pi "
             + fake + "?></Content>",
         QString(), 0, 0},
        {"predefined entities and character references", "<c a=\"&lt;&#62;&quot;\">&amp;&#x41;</c>", QString(), 0, 0},
        {"64 in ISO-8859-1, accented",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Content" + carried(64, "a%1=\"\xe9\"") + "/>", QString(), 0,
         0},
        {"65 attributes", sixtyFive, kAttributes, 1, int(pastSixtyFifth)},
        {"65 namespace declarations", "<Content" + carried(65, "xmlns:p%1=\"u\"") + "/>", kAttributes, 1,
         int(8 + carried(65, "xmlns:p%1=\"u\"").size())},
        {"64 attributes and the default namespace", "<Content" + carried(64) + " xmlns='urn:kiv'/>", kAttributes, 1,
         int(8 + carried(64).size() + 16)},
        {"a hundred thousand, refused at the 65th", "<Content" + carried(100000) + "/>", kAttributes, 1,
         int(pastSixtyFifth)},
        {"on the third line", "<c>\r\n<d>\r<Content" + carried(65) + "/></d></c>", kAttributes, 3, int(pastSixtyFifth)},
        {"in UTF-16 with a byte order mark", utf16WithBom(QString::fromLatin1(sixtyFive)), kAttributes, 1,
         int(pastSixtyFifth)},
        {"in UTF-16 without one", QStringEncoder(QStringEncoder::Utf16BE).encode(QString::fromLatin1(sixtyFive)),
         kAttributes, 1, int(pastSixtyFifth)},
        {"behind a declaration turning to UTF-16",
         turningToUtf16("<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>", QString::fromLatin1(sixtyFive)), kAttributes,
         1, int(41 + pastSixtyFifth)},
        // Qt resolves the reference before it takes the encoding's name.
        {"behind a declaration naming UTF-16 by a character reference",
         turningToUtf16("<?xml version='1.0' encoding='&#85;TF-16LE'?>", QString::fromLatin1(sixtyFive)), kAttributes,
         1, int(45 + pastSixtyFifth)},
    };
    expectRows(rows);
}

// The nesting is counted on the same pass: an empty element is a level while it is
// read, and the depth is the one Qt sees whatever prefixes the names carry (an
// undeclared one once ended the count at the first element, and the rest went to the
// parser unchecked).
TEST(XmlBounds, NestingPastSixtyFourLevelsIsRefused)
{
    const auto nested = [](QByteArray const& first, int depth, QByteArray const& innermost) {
        return first + QByteArray("<e>").repeated(depth - 2) + innermost + QByteArray("</e>").repeated(depth - 2)
            + "</c>";
    };
    const QByteArray down = QByteArray("<e>").repeated(62) + "<e/>" + QByteArray("</e>").repeated(62);
    const std::vector<Row> rows = {
        {"64 levels", nested("<c>", 64, "<e/>"), QString(), 0, 0},
        {"64 levels, twice", "<c>" + down.repeated(2) + "</c>", QString(), 0, 0},
        {"an empty element at level 65", nested("<c>", 65, "<e/>"), kDeep, 1, 3 + 63 * 3 + 4},
        {"100,000 levels behind an undeclared prefix", nested("<p:c x:a='1'>", 100000, "<e/>"), kDeep, 1, 13 + 64 * 3},
    };
    expectRows(rows);
}

} // namespace

// The DOM's memory follows the nodes a document holds: 2 MiB of elements of one empty
// attribute each took 595 MB. More than 65,536 elements, attributes, namespace
// declarations, comments, processing instructions and character data sections are
// refused at the first past the bound; the text between them, end tags and the
// document type are not counted.
TEST(XmlBounds, DocumentsOfMoreThan65536NodesAreRefused)
{
    const QByteArray oneAttribute = QByteArray("<x a=\"\"/>").repeated(32767);
    const auto in = [](QByteArray const& content) { return "<c>" + content + "</c>"; };
    const std::vector<Row> rows = {
        {"65,536: an element, 32,767 of one attribute and one more", in(oneAttribute + "<y/>"), QString(), 0, 0},
        {"65,537", in(oneAttribute + "<y/><y/>"), kNodes, 1, int(3 + oneAttribute.size() + 4 + 1)},
        {"an attribute the 65,537th", in(oneAttribute + "<y b='1'/>"), kNodes, 1,
         int(3 + oneAttribute.size() + 8)},
        {"text between every two and a document type", "<!DOCTYPE c>" + in(QByteArray("<y/>x").repeated(65535)),
         QString(), 0, 0},
        {"65,537 comments", in(QByteArray("<!---->").repeated(65536)), kNodes, 1, 3 + 65535 * 7 + 4},
        {"65,537 processing instructions", in(QByteArray("<?p?>").repeated(65536)), kNodes, 1, 3 + 65535 * 5 + 2},
        {"65,537 character data sections", in(QByteArray("<![CDATA[]]>").repeated(65536)), kNodes, 1,
         3 + 65535 * 12 + 9},
        {"namespace declarations counted as attributes", in(QByteArray("<x xmlns:p='u'/>").repeated(32768)), kNodes,
         1, 3 + 32767 * 16 + 14},
        // As a job at its byte bound of 2 MiB once held: 233,000 such elements.
        {"a job's preferences of elements of one attribute",
         "<!DOCTYPE kivaex>\n<Content><Preferences>" + QByteArray("<x a=\"\"/>").repeated(233000)
             + "</Preferences></Content>\n",
         kNodes, 2, 22 + 32767 * 9 + 1},
    };
    expectRows(rows);
}
