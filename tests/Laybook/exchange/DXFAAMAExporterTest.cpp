/*
 * Builds small markers in memory, exports them to DXF files in a temporary folder and checks what
 * comes out. A test places pieces through the marker fixture, hands the drawing over as a document
 * and queues the answers the save dialogs will give, then runs the exporter. The result is
 * compared byte by byte, as parsed (code, value) groups, against a small grammar, or through the
 * JSON that a separate Python reader gives back. The plot options are shared by the whole process,
 * so the test class resets them on both sides of each test. Failure tests also check that a file
 * already at the path keeps its bytes.
 */
#include "Laybook/exchange/DXFAAMAExporter.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/exchange/ExportSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

// Groups as the file spells them: the code right-aligned in three characters, then
// the value, each on its own line.
QByteArray groups(std::initializer_list<std::pair<int, char const*>> list)
{
    // Values are appended byte for byte, so {0, "SECTION"} becomes "  0\nSECTION\n". The padding
    // only fills up to three characters and cuts nothing off.
    QByteArray text;
    for (auto const& group : list)
        text += QByteArray::number(group.first).rightJustified(3, ' ') + '\n' + group.second + '\n';
    return text;
}

// The header states the version and the code page of the values.
QByteArray const kHead = groups({{0, "SECTION"},
                                 {2, "HEADER"},
                                 {9, "$ACADVER"},
                                 {1, "AC1009"},
                                 {9, "$DWGCODEPAGE"},
                                 {3, "ANSI_1252"},
                                 {0, "ENDSEC"},
                                 {0, "SECTION"},
                                 {2, "BLOCKS"}});
// ENDSEC closes the BLOCKS section that kHead leaves open, so blocks belong between the two; head
// and tail alone are the export of a marker without blocks.
QByteArray const kTail = groups({{0, "ENDSEC"}, {0, "EOF"}});

// Holds one marker, the document made from it and the folder the files go to. Tests of a single
// marker use these members; tests that go through rows of cases build a local MarkerFixture per
// row, so that no piece or option of a fabric carries over, and share only the folder.
class DxfExport : public ::testing::Test
{
protected:
    // The options outlive a test: NotchesByCharacteristic sets the notch length to 2.5, while the
    // rich marker expects its notches of characteristic 4 to have length 1. Resetting before and
    // after keeps the result independent of the order in which tests run.
    DxfExport() { Reset_Plot_Options_General(); }
    ~DxfExport() override { Reset_Plot_Options_General(); }

    // A style of one size ordering `garments` in the one layer, the fabric plotted once
    // on a layer 100 wide and `length` long, and a piece named so from it.
    CDbPieceObject* pieceOn(short fabric, QString const& name, short garments = 1, double length = 50.0)
    {
        // The style is made on the first call only and shared by every later piece, so `garments`
        // has no effect from the second call on. 0 stands for "no style yet", as styles are
        // numbered from 1.
        if (mStyle == 0)
            mStyle = m.addStyle(QStringLiteral("Style"), {{1, QStringLiteral("M"), {garments}}});
        // Exactly one copy is needed: a fabric with 0 or 2 copies is passed over without a dialog,
        // and no file would appear.
        m.fabric(fabric)->setPlotCopies(1);
        m.layOut(fabric, {{length, 100.0}});
        CDbPieceObject* piece = m.addPiece(fabric, mStyle, 10.0, 10.0);
        piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, name);
        return piece;
    }

    // The piece placed with level 0 the ring of the corners (first one repeated).
    CDbPolygone* placeRing(short fabric, CDbPieceObject* piece, std::vector<t_Point2D> const& corners)
    {
        CDbGrPolysObject* group = m.place(fabric, 1, piece, 1);
        CDbPolygone* polygon = group->Premier_Poly;
        // reshape closes the ring itself: four corners given here come out as five outline points,
        // the fifth equal to the first.
        reshape(polygon, corners);
        return polygon;
    }

    // Paths lie in this test's own temporary folder, which QTemporaryDir removes together with the
    // test object.
    QString pathOf(QString const& name) const { return QDir(mDir.path()).filePath(name); }

    // Exports with the dialogs answered from the queue.
    SaveDialogs::Seen exportWith(std::deque<QString> answers, std::vector<SaveDialogs::Seen>* seen = nullptr)
    {
        // The document must exist before the export, and the dialog answers must be queued before
        // the exporter runs, since it asks while it works. When the export throws, neither `seen`
        // nor a return value is delivered.
        boost::shared_ptr<Document> document = handOver();
        SaveDialogs dialogs(std::move(answers));
        DXFAAMAExporter().exportDocument(*document, nullptr, QString());
        if (seen != nullptr)
            *seen = dialogs.seen();
        // An export that asked nothing gives a default Seen; with several dialogs only the first
        // is returned, and the whole list goes to `seen`.
        return dialogs.seen().empty() ? SaveDialogs::Seen() : dialogs.seen().front();
    }

    boost::shared_ptr<Document> handOver()
    {
        // The fixture is handed over once and the same document is returned afterwards, so a test
        // may call this first and exportWith() later and still work on one model. Changes made
        // through the fixture after that still reach the document, which ExporterSlots relies on.
        if (!mDocument)
            mDocument = m.handOver();
        return mDocument;
    }

    // The golden marker: piece "Front", level 0 the ring (10, 20), (20, 20), (20, 30),
    // (10, 30), a notch of characteristic 2 pointing up on the second point, one text.
    CDbPolygone* goldenMarker()
    {
        CDbPolygone* polygon = placeRing(1, pieceOn(1, QStringLiteral("Front")), {{10, 20}, {20, 20}, {20, 30}, {10, 30}});
        // Outline points count from 0 here, so index 1 is the corner (20, 20). The vector (0, 1)
        // gives the angle of 90 degrees that goldenBlock() expects.
        markOutline(polygon, 1, 2, 0.0, 1.0);
        // A polygon's only text serves as its label and is not written, which is why goldenBlock()
        // holds no TEXT.
        addText(polygon, {QStringLiteral("Front")});
        return polygon;
    }

    MarkerFixture m;
    short mStyle = 0;
    // Empty until the first handOver(). Declared after the fixture, so this reference is released
    // before the fixture is destroyed.
    boost::shared_ptr<Document> mDocument;
    QTemporaryDir mDir;
};

// Blocks of the golden marker: everything between the head and the tail.
QByteArray goldenBlock()
{
    // The name is the piece's name with its copy number, here "Front-0". The polyline carries the
    // closed flag (70 is 1) and still repeats the first corner as a fifth vertex.
    QByteArray block = groups({{0, "BLOCK"},     {8, "1"},  {2, "Front-0"}, {70, "64"}, {10, "0.0000"},
                               {20, "0.0000"},   {0, "POLYLINE"}, {8, "1"}, {66, "1"},  {70, "1"}});
    std::vector<std::pair<char const*, char const*>> const ring
        = {{"10.0000", "20.0000"}, {"20.0000", "20.0000"}, {"20.0000", "30.0000"}, {"10.0000", "30.0000"},
           {"10.0000", "20.0000"}};
    for (auto const& p : ring)
        block += groups({{0, "VERTEX"}, {8, "1"}, {10, p.first}, {20, p.second}});
    block += groups({{0, "SEQEND"}, {8, "1"}});
    // After the polyline, each of the five ring points is written again as a POINT on layer 2. A
    // notch follows directly after the point it sits on, so the order matters to the byte
    // comparison: the notch comes between the second and the third outline point.
    for (std::size_t i = 0; i < ring.size(); ++i) {
        block += groups({{0, "POINT"}, {8, "2"}, {10, ring[i].first}, {20, ring[i].second}});
        if (i == 1)
            block += groups(
                {{0, "POINT"}, {8, "4"}, {10, "20.0000"}, {20, "20.0000"}, {30, "1.0000"}, {50, "90.0000"}});
    }
    block += groups({{0, "ENDBLK"}});
    return block;
}

TEST_F(DxfExport, GoldenTextOfOnePieceWithANotch)
{
    goldenMarker();
    QString const path = pathOf(QStringLiteral("golden.dxf"));
    SaveDialogs::Seen const seen = exportWith({path});

    QByteArray const text = readAll(path);
    EXPECT_EQ(text, kHead + goldenBlock() + kTail);
    // The literal text checks groups() as well: a wrong padding in the helper would otherwise only
    // show as a difference between file and expectation, without telling which of them is wrong.
    EXPECT_TRUE(text.startsWith("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\n"
                                "ANSI_1252\n  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n"));
    EXPECT_TRUE(text.endsWith("  0\nENDSEC\n  0\nEOF\n"));
    EXPECT_EQ(seen.caption, QStringLiteral("Export Document as"));
    EXPECT_EQ(seen.filters, (QStringList{QStringLiteral("DXF File (*.dxf)"), QStringLiteral("All Files (*.*)")}));
}

TEST_F(DxfExport, ExporterSlots)
{
    DXFAAMAExporter exporter;
    EXPECT_EQ(exporter.optionsPanel(), nullptr);
    EXPECT_TRUE(exporter.prompt());

    // A document created without a marker fails both questions, so prepare() has to be able to say
    // no before canExport() matters.
    boost::shared_ptr<Document> empty = Document::create(false);
    EXPECT_FALSE(exporter.prepare(*empty));
    EXPECT_FALSE(exporter.canExport(*empty));

    // The fixture's fabric has no piece yet: hybrid.
    boost::shared_ptr<Document> document = handOver();
    // prepare() asks for less than canExport(): a marker whose fabric has no piece passes the
    // first and not the second.
    EXPECT_TRUE(exporter.prepare(*document));
    EXPECT_FALSE(exporter.canExport(*document));
    m.addStyle(QStringLiteral("Style"), {{1, QStringLiteral("M"), {1}}});
    m.addPiece(1, 1, 10.0, 10.0);
    // The answer follows the model as it is now, without another prepare(). One piece on the
    // current fabric is enough; it has not been placed.
    EXPECT_TRUE(exporter.canExport(*document));
    // No current fabric.
    m.drawing().Set_Tissu_Courant(0);
    EXPECT_FALSE(exporter.canExport(*document));
}

// The groups of a file from its text, as (code, value) pairs.
std::vector<std::pair<int, QString>> parsed(QByteArray const& text)
{
    // The line feed at the end leaves one empty string after the split, and the condition i + 1 <
    // size drops it: "  0\nEOF\n" gives three strings and one pair. Values are read as UTF-8,
    // which suits plain ASCII; the code page test therefore compares raw bytes.
    QStringList const lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    std::vector<std::pair<int, QString>> result;
    for (int i = 0; i + 1 < lines.size(); i += 2)
        result.emplace_back(lines[i].trimmed().toInt(), lines[i + 1]);
    return result;
}

std::vector<std::pair<int, QString>> entitiesOf(QByteArray const& text, QString const& kind)
{
    // Each hit is the same pair (0, kind), so the result tells only how many such entities there
    // are, or that there are none.
    std::vector<std::pair<int, QString>> found;
    std::vector<std::pair<int, QString>> const all = parsed(text);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].first == 0 && all[i].second == kind)
            found.push_back(all[i]);
    }
    return found;
}

// The groups that follow each entity of the kind, up to the next group 0.
std::vector<std::vector<std::pair<int, QString>>> bodies(QByteArray const& text, QString const& kind)
{
    std::vector<std::vector<std::pair<int, QString>>> found;
    std::vector<std::pair<int, QString>> const all = parsed(text);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Only code 0 starts an entity. The same word as the value of another code, such as a text
        // reading "LINE", is not taken for one.
        if (all[i].first != 0 || all[i].second != kind)
            continue;
        std::vector<std::pair<int, QString>> body;
        // The group 0 itself is left out, so the indices count from the first property: the body
        // of a BLOCK starts with its layer (8) at 0 and its name (2) at 1. A BLOCK's body ends at
        // its first entity and does not hold the entities inside it.
        for (std::size_t j = i + 1; j < all.size() && all[j].first != 0; ++j)
            body.push_back(all[j]);
        found.push_back(body);
    }
    return found;
}

using Groups = std::vector<std::pair<int, QString>>;

Groups point(char const* layer, char const* x, char const* y, std::vector<std::pair<int, QString>> more = {})
{
    // The order layer, x, y and then the extra groups is the order in the file; whole vectors are
    // compared, so an extra, missing or moved group shows.
    Groups g{{8, QString::fromLatin1(layer)}, {10, QString::fromLatin1(x)}, {20, QString::fromLatin1(y)}};
    g.insert(g.end(), more.begin(), more.end());
    return g;
}

TEST_F(DxfExport, FabricsThatAreNotPlottedOnceOrAreEmptyAskNothing)
{
    struct Row
    {
        char const* name;
        unsigned long copies;
        double length;
    };
    // Each row has a style with a garment and a placed piece, so only the number of copies or the
    // length can keep the exporter silent. A length of 0.00006 still counts as empty.
    for (Row const& row : {Row{"plotted twice", 2, 50.0}, Row{"not plotted", 0, 50.0},
                           Row{"length at the threshold", 1, 0.00006}, Row{"no length", 1, 0.0}}) {
        SCOPED_TRACE(row.name);
        MarkerFixture fixture;
        fixture.addStyle(QStringLiteral("Style"), {{1, QStringLiteral("M"), {1}}});
        CDbPieceObject* piece = fixture.addPiece(1, 1, 10.0, 10.0);
        fixture.place(1, 1, piece, 1);
        fixture.layOut(1, {{row.length, 100.0}});
        fixture.fabric(1)->setPlotCopies(row.copies);
        boost::shared_ptr<Document> document = fixture.handOver();
        // An answer is queued although none should be asked for: were a dialog opened, it would be
        // recorded and the file would appear, and both checks below would fail.
        SaveDialogs dialogs({pathOf(QStringLiteral("never.dxf"))});
        DXFAAMAExporter().exportDocument(*document, nullptr, QString());
        EXPECT_TRUE(dialogs.seen().empty());
        EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("never.dxf"))));
    }
}

TEST_F(DxfExport, ACancelledDialogSkipsOnlyItsFabric)
{
    MarkerFixture three({true}, 3);
    short const style = three.addStyle(QStringLiteral("Style"), {{1, QStringLiteral("M"), {1}}}, {1, 2, 3});
    for (short f = 1; f <= 3; ++f) {
        three.fabric(f)->setTissusName(QStringLiteral("Fabric%1").arg(f));
        three.fabric(f)->setPlotCopies(1);
        three.layOut(f, {{30.0, 100.0}});
        CDbPieceObject* piece = three.addPiece(f, style, 10.0, 10.0);
        piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, QStringLiteral("P%1").arg(f));
        three.place(f, 1, piece, 1);
    }
    boost::shared_ptr<Document> document = three.handOver();
    // Answers are taken in the order of the fabrics. The empty second one is a cancelled dialog:
    // the third fabric must still ask and be written, which gives three dialogs and two files.
    SaveDialogs dialogs({pathOf(QStringLiteral("one.dxf")), QString(), pathOf(QStringLiteral("three.dxf"))});
    DXFAAMAExporter().exportDocument(*document, nullptr, QString());

    ASSERT_EQ(dialogs.seen().size(), 3u);
    EXPECT_TRUE(dialogs.seen()[0].suggested.endsWith(QStringLiteral("/Fabric1.dxf")));
    EXPECT_TRUE(dialogs.seen()[2].suggested.endsWith(QStringLiteral("/Fabric3.dxf")));
    EXPECT_TRUE(readAll(pathOf(QStringLiteral("one.dxf"))).contains("P1-0"));
    EXPECT_TRUE(readAll(pathOf(QStringLiteral("three.dxf"))).contains("P3-0"));
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files).size(), 2);
}

// The fabric's name comes from the marker: the dialog is offered it as a plain file
// name with its extension in the folder in use, never a path elsewhere, so that the
// dialog itself asks before it replaces a file and nothing is added after it.
TEST_F(DxfExport, TheDialogIsOfferedAPlainFileNameWithItsExtension)
{
    struct Row
    {
        QString fabric;
        QString offered;
    };
    // Each refused character becomes one '_', and so does each leading dot: "../x" has two dots
    // and a slash and gives "___x". Blanks and inner dots stay, and the extension is added even
    // when the name already ends in it, so "Denim.dxf" is offered as "Denim.dxf.dxf".
    std::vector<Row> const rows = {
        {QStringLiteral("Cotton"), QStringLiteral("Cotton.dxf")},
        {QStringLiteral("Front L/R"), QStringLiteral("Front L_R.dxf")},
        {QStringLiteral("../x"), QStringLiteral("___x.dxf")},
        {QStringLiteral("/tmp/elsewhere"), QStringLiteral("_tmp_elsewhere.dxf")},
        {QStringLiteral("C:\\x*?\"<>|"), QStringLiteral("C__x______.dxf")},
        {QStringLiteral(".hidden"), QStringLiteral("_hidden.dxf")},
        {QStringLiteral("tab\there"), QStringLiteral("tab_here.dxf")},
        {QStringLiteral("Denim.dxf"), QStringLiteral("Denim.dxf.dxf")},
    };
    QDir const inUse(pathOf(QStringLiteral("in use")));
    ASSERT_TRUE(QDir(mDir.path()).mkdir(QStringLiteral("in use")));
    // The suggestion starts from the folder the application holds, so it is set before any export.
    // It is a subfolder of the temporary one, so that a file landing one level up can be noticed.
    KivApplication::instance()->setCurrentDocPath(inUse);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.fabric.toStdString());
        MarkerFixture fixture;
        fixture.addStyle(QStringLiteral("Style"), {{1, QStringLiteral("M"), {1}}});
        fixture.place(1, 1, fixture.addPiece(1, 1, 10.0, 10.0), 1);
        fixture.fabric(1)->setPlotCopies(1);
        fixture.layOut(1, {{10.0, 100.0}});
        fixture.fabric(1)->Nom = row.fabric;
        boost::shared_ptr<Document> document = fixture.handOver();
        QString const offered = inUse.filePath(row.offered);
        // The queued answer is the expected suggestion itself, as if the user had just accepted
        // it; the file must then exist under exactly that name.
        SaveDialogs dialogs({offered});
        DXFAAMAExporter().exportDocument(*document, nullptr, QString());
        ASSERT_EQ(dialogs.seen().size(), 1u);
        EXPECT_EQ(dialogs.seen()[0].suggested, offered);
        EXPECT_TRUE(QFileInfo::exists(offered));
        // The parent folder may hold nothing but "in use". Hidden entries are listed too, as a
        // name such as ".hidden" would otherwise escape the check.
        EXPECT_EQ(QDir(mDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("in use")});
    }
}

TEST_F(DxfExport, SizesWithoutGarmentsGiveNoBlock)
{
    // With 0 garments ordered the piece is placed but yields no block. The dialog still comes up
    // and the file is still a complete one, made of head and tail.
    CDbPieceObject* piece = pieceOn(1, QStringLiteral("Front"), 0);
    m.place(1, 1, piece, 1);
    QString const path = pathOf(QStringLiteral("none.dxf"));
    exportWith({path});
    EXPECT_EQ(readAll(path), kHead + kTail);
}

// Readers merge blocks of one name: the first copy keeps the piece's name with "-0",
// the others count on.
TEST_F(DxfExport, TwoSizesOfOnePieceGiveTwoBlocksNumberedByCopy)
{
    CDbPieceObject* piece = pieceOn(1, QStringLiteral("Front"), 2);
    m.place(1, 1, piece, 1);
    // The second copy lies 20 to the right; both come from one piece, so the names can differ only
    // by the copy number.
    m.place(1, 1, piece, 1, placedAt(20.0, 0.0));
    QString const path = pathOf(QStringLiteral("two.dxf"));
    exportWith({path});
    std::vector<Groups> const blocks = bodies(readAll(path), QStringLiteral("BLOCK"));
    ASSERT_EQ(blocks.size(), 2u);
    // Index 1 is the name, as the body of a BLOCK begins with its layer at index 0.
    EXPECT_EQ(blocks[0][1], std::make_pair(2, QStringLiteral("Front-0")));
    EXPECT_EQ(blocks[1][1], std::make_pair(2, QStringLiteral("Front-1")));
}

// Values go out in code page 1252, which the header states; a character the page
// lacks is written \U+ and its code in a text, '_' in a name; a line feed inside a
// line is a blank.
TEST_F(DxfExport, NamesAndTextsGoOutInTheCodePageTheHeaderStates)
{
    CDbPolygone* polygon = placeRing(1, pieceOn(1, QStringLiteral("Dos \u00e9t\u00e9")), {{0, 0}, {10, 0}, {10, 10}});
    // The first text of a polygon is its label and is not written, so it has to be there for the
    // second one to come out as TEXT.
    addText(polygon, {QStringLiteral("Label")});
    addText(polygon,
            {QStringLiteral("\u00c9paule"), QStringLiteral("\u20ac 5 \u2013 \u0141\u00f3d\u017a"),
             QStringLiteral("two\nlines\r"), QStringLiteral("C:\\U+0041\\dir \\u+0042 \\\\U+")});
    placeRing(1, pieceOn(1, QStringLiteral("\u0141\u00f3d\u017a")), {{20, 0}, {30, 0}, {30, 10}});
    QString const path = pathOf(QStringLiteral("codepage.dxf"));
    exportWith({path});
    QByteArray const text = readAll(path);
    EXPECT_TRUE(text.contains("  9\n$DWGCODEPAGE\n  3\nANSI_1252\n"));
    EXPECT_TRUE(text.contains("  2\nDos \xe9t\xe9-0\n"));
    // The octal escape is needed: in "\xf3d" the letter d would be read as a further hex digit,
    // while an octal escape ends after three digits.
    EXPECT_TRUE(text.contains("  2\n_\363d_-0\n"));
    EXPECT_TRUE(text.contains("  1\n\xc9paule\n"));
    // The euro sign and the dash have single bytes in code page 1252 (80 and 96), the two Polish
    // letters have none and are escaped. The d is written as \x64 so that it does not join the hex
    // escape before it.
    EXPECT_TRUE(text.contains("  1\n\x80 5 \x96 \\U+0141\xf3\x64\\U+017A\n"));
    // The carriage return at the end becomes a blank as well, hence the blank after "lines". A raw
    // line break here would shift every following code and value by one line.
    EXPECT_TRUE(text.contains("  1\ntwo lines \n"));
    // A backslash that would start the escape is written as the escape of itself.
    EXPECT_TRUE(text.contains("  1\nC:\\U+005CU+0041\\dir \\u+0042 \\\\U+005CU+\n"));
}

TEST_F(DxfExport, InternalPointsLinksAndTexts)
{
    CDbPolygone* polygon = placeRing(1, pieceOn(1, QStringLiteral("Front")), {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // 1 plain, 2 punched, 3 and 4 ends of a plain link, 5 (punched) and 6 ends of a
    // seam link.
    addInternal(polygon, 1, 1);
    // Internal point n lies at (n, n), so the coordinates in the expected groups tell which point
    // they come from. The last argument, 5 here and 6 below, is what makes a point punched.
    addInternal(polygon, 2, 2, 5);
    addInternal(polygon, 3, 3);
    addInternal(polygon, 4, 4);
    addInternal(polygon, 5, 5, 6);
    addInternal(polygon, 6, 6);
    // Links count their points from 1: outline point 1 is the corner (0, 0), whereas markOutline()
    // calls the second corner 1. The flag after each number tells whether it names an outline
    // point or an internal one, as the two lists are numbered separately.
    addLink(polygon, 0, 3, false, 4, false);
    addLink(polygon, 1, 5, false, 6, false);
    // From outline point 1: internal point 1 is no end of it.
    addLink(polygon, 0, 1, true, 3, false);
    addText(polygon, {QStringLiteral("Label")});
    // Letter size 20: h 1.4, each line 1.82 below the one before; the block's top at 7.
    addText(polygon, {QStringLiteral("Size M"), QString(), QStringLiteral("Front")}, 5.0, 5.0, 6.0, 4.0, 20);

    QString const path = pathOf(QStringLiteral("inside.dxf"));
    exportWith({path});
    QByteArray const text = readAll(path);

    std::vector<Groups> points = bodies(text, QStringLiteral("POINT"));
    // The five outline points come first.
    ASSERT_EQ(points.size(), 5u + 5u);
    points.erase(points.begin(), points.begin() + 5);
    // Free point 1 gives layers 2 and 8, free punched point 2 gives 2 and 13. The end of a link
    // loses its point on layer 2, so 3, 4 and 6 give nothing and 5 keeps only its punch on 13.
    // Point 1 stays free although a link names outline point 1.
    EXPECT_EQ(points, (std::vector<Groups>{point("2", "1.0000", "1.0000"), point("8", "1.0000", "1.0000"),
                                           point("2", "2.0000", "2.0000"), point("13", "2.0000", "2.0000"),
                                           point("13", "5.0000", "5.0000")}));

    std::vector<Groups> const lines = bodies(text, QStringLiteral("LINE"));
    // Three links give two lines: the seam link from 5 to 6 is not drawn.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Groups{{8, "11"}, {10, "3.0000"}, {20, "3.0000"}, {11, "4.0000"}, {21, "4.0000"}}));
    EXPECT_EQ(lines[1], (Groups{{8, "11"}, {10, "0.0000"}, {20, "0.0000"}, {11, "3.0000"}, {21, "3.0000"}}));

    std::vector<Groups> const texts = bodies(text, QStringLiteral("TEXT"));
    ASSERT_EQ(texts.size(), 2u);
    // The box of width 6 and height 4 around (5, 5) has its left edge at 2 and its top at 7. The
    // first line sits at 7 - 1.4 = 5.6 and the third at 5.6 - 2 * 1.82 = 1.96. The empty second
    // line writes no TEXT but keeps its place. Group 40 is 0.1 although the letter height is 1.4.
    EXPECT_EQ(texts[0], (Groups{{8, "1"}, {10, "2.0000"}, {20, "5.6000"}, {40, "0.1"}, {1, "Size M"}, {7, "STANDARD"}}));
    EXPECT_EQ(texts[1], (Groups{{8, "1"}, {10, "2.0000"}, {20, "1.9600"}, {40, "0.1"}, {1, "Front"}, {7, "STANDARD"}}));
}

TEST_F(DxfExport, OneTextIsTheLabelAndGivesNoText)
{
    goldenMarker();
    QString const path = pathOf(QStringLiteral("label.dxf"));
    exportWith({path});
    EXPECT_TRUE(entitiesOf(readAll(path), QStringLiteral("TEXT")).empty());
}

TEST_F(DxfExport, NotchesByCharacteristic)
{
    struct Row
    {
        char const* name;
        short characteristic;
        double dx;
        double dy;
        short vectorType;
        Groups expected;
    };
    // On the second point (10, 0) of the square (0, 0) to (10, 10); notch length 2.5.
    std::vector<Row> const rows = {
        {"3 pointing up", 3, 0.0, 1.0, 1, {{8, "4"}, {10, "10.0000"}, {20, "0.0000"}, {30, "2.5000"}, {50, "90.0000"}}},
        {"4 pointing inside", 4, -1.0, 1.0, 1, {{8, "4"}, {10, "10.0000"}, {20, "0.0000"}, {30, "2.5000"}, {39, "2.5000"}}},
        {"4 pointing outside", 4, 1.0, 1.0, 1, {{8, "4"}, {10, "10.0000"}, {20, "0.0000"}, {30, "-2.5000"}, {39, "2.5000"}}},
        {"10 by its vector", 10, 3.0, 4.0, 1, {{8, "4"}, {10, "10.0000"}, {20, "0.0000"}, {30, "5.0000"}, {50, "53.1301"}}},
        {"punch: no notch", 5, 0.0, 1.0, 1, {}},
        {"curve point", 1, 0.0, 0.0, 3, {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture fixture;
        fixture.addStyle(QStringLiteral("Style"), {{1, QStringLiteral("M"), {1}}});
        CDbPieceObject* piece = fixture.addPiece(1, 1, 10.0, 10.0);
        fixture.fabric(1)->setPlotCopies(1);
        fixture.layOut(1, {{10.0, 100.0}});
        CDbPolygone* polygon = fixture.place(1, 1, piece, 1)->Premier_Poly;
        reshape(polygon, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        markOutline(polygon, 1, row.characteristic, row.dx, row.dy, row.vectorType);
        // Differs from the length 1 of the vectors (0, 1), so the expected 2.5 can only come from
        // the option. It must be set before the export runs.
        Pref_Plot_Options_General().Longueur_Cran = 2.5;
        boost::shared_ptr<Document> document = fixture.handOver();
        QString const path = pathOf(QStringLiteral("%1.dxf").arg(QString::fromLatin1(row.name).replace(' ', '_')));
        SaveDialogs dialogs({path});
        DXFAAMAExporter().exportDocument(*document, nullptr, QString());
        std::vector<Groups> const points = bodies(readAll(path), QStringLiteral("POINT"));
        // Four corners give five outline points, and a notch adds one. Checking the number first
        // keeps the indices below within the vector.
        ASSERT_EQ(points.size(), row.expected.empty() ? 5u : 6u);
        // Entry 0 of a point's body is its layer: a curve point (vector type 3) moves from layer 2
        // to layer 3. The notch, if there is one, is the very next POINT.
        EXPECT_EQ(points[1][0].second, row.vectorType == 3 ? QStringLiteral("3") : QStringLiteral("2"));
        if (!row.expected.empty()) {
            EXPECT_EQ(points[2], row.expected);
        }
    }
}

} // namespace

namespace {

// The rich marker: "Front" with notches of characteristics 2, 4 (pointing inside) and
// 10, internal points (plain, punched, ends of a plain and of a seam link), a label
// and a text of three lines; "Back" with a notch of characteristic 4 pointing outside
// and a curve point.
class RichDxf : public DxfExport
{
protected:
    // Builds the marker and exports it, returning the path. It adds its pieces to the shared
    // fixture, so it is meant to be called once per test.
    QString exportRich()
    {
        CDbPolygone* front
            = placeRing(1, pieceOn(1, QStringLiteral("Front")), {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        markOutline(front, 1, 2, 0.0, 1.0);
        // From the corner (10, 10) the vector (-1, -1) leads into the square, so the notch counts
        // as inside and reads back with a positive z. On "Back", (1, 1) from (30, 0) leads out and
        // gives a z of -1.
        markOutline(front, 2, 4, -1.0, -1.0);
        markOutline(front, 3, 10, 2.0, 0.0);
        addInternal(front, 1, 1);
        addInternal(front, 2, 2, 5);
        addInternal(front, 3, 3);
        addInternal(front, 4, 4);
        addInternal(front, 5, 5, 6);
        addInternal(front, 6, 6);
        addLink(front, 0, 3, false, 4, false);
        addLink(front, 1, 5, false, 6, false);
        addLink(front, 0, 1, true, 3, false);
        addText(front, {QStringLiteral("Label")});
        addText(front, {QStringLiteral("Size M"), QString(), QStringLiteral("Front")}, 5.0, 5.0, 6.0, 4.0, 20);

        CDbPolygone* back
            = placeRing(1, pieceOn(1, QStringLiteral("Back")), {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
        markOutline(back, 1, 4, 1.0, 1.0);
        markOutline(back, 2, 1, 0.0, 0.0, 3);

        QString const path = pathOf(QStringLiteral("rich.dxf"));
        exportWith({path});
        return path;
    }
};

QString number(QJsonValue const& value)
{
    // Six significant digits without trailing zeros: 1.9600 in the file is compared as "1.96". A
    // key missing from the JSON reads as 0, so a notch without an angle shows an angle of 0.
    return QString::number(value.toDouble(), 'g', 6);
}

QString pairOf(QJsonValue const& value)
{
    return number(value.toArray().at(0)) + QLatin1Char(',') + number(value.toArray().at(1));
}

// "layer x,y z thickness angle" per POINT.
QStringList describedPoints(QJsonArray const& points)
{
    QStringList described;
    for (QJsonValue const& value : points) {
        QJsonObject const p = value.toObject();
        described << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(p[QStringLiteral("layer")].toString(), pairOf(p[QStringLiteral("at")]),
                              number(p[QStringLiteral("z")]), number(p[QStringLiteral("thickness")]),
                              number(p[QStringLiteral("angle")]));
    }
    return described;
}

QStringList describedLines(QJsonArray const& lines)
{
    QStringList described;
    for (QJsonValue const& value : lines) {
        QJsonObject const l = value.toObject();
        described << QStringLiteral("%1 %2 %3")
                         .arg(l[QStringLiteral("layer")].toString(), pairOf(l[QStringLiteral("from")]),
                              pairOf(l[QStringLiteral("to")]));
    }
    return described;
}

QStringList describedTexts(QJsonArray const& texts)
{
    QStringList described;
    for (QJsonValue const& value : texts) {
        QJsonObject const t = value.toObject();
        // arg() with several strings fills all places in one pass, so a text that itself contains
        // something like "%1" is not replaced a second time.
        described << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(t[QStringLiteral("layer")].toString(), pairOf(t[QStringLiteral("at")]),
                              number(t[QStringLiteral("height")]), t[QStringLiteral("text")].toString(),
                              t[QStringLiteral("style")].toString());
    }
    return described;
}

// The reader's JSON of the file; a missing interpreter or module fails the test.
QJsonObject readBack(QString const& path)
{
    // Interpreter and script are fixed when the tests are built. An empty interpreter is reported
    // as a failure and not skipped, so that a machine without the reader does not appear to pass.
    QString const python = QStringLiteral(KIV_DXF_READER_PYTHON);
    if (python.isEmpty()) {
        // ADD_FAILURE is used because the function returns a value, where ASSERT macros cannot be.
        // The test goes on with an empty object, so callers have to cope with missing keys.
        ADD_FAILURE() << "no Python 3 with the ezdxf module was found at configure time "
                         "(install python3-ezdxf and configure again)";
        return QJsonObject();
    }
    QProcess reader;
    reader.start(python, {QStringLiteral(KIV_DXF_READER_SCRIPT), path});
    // Also false when the process could not be started, not only after the two minutes;
    // errorString() tells which.
    if (!reader.waitForFinished(120000)) {
        ADD_FAILURE() << "the DXF reader did not run: " << reader.errorString().toStdString();
        return QJsonObject();
    }
    QByteArray const out = reader.readAllStandardOutput();
    QJsonObject const result = QJsonDocument::fromJson(out).object();
    // Output that is no JSON object ends here with all the reader printed. A file the reader
    // refuses comes back as an object with "error" instead; that is not a failure at this point,
    // since one test expects it.
    if (result.isEmpty())
        ADD_FAILURE() << "the DXF reader said: " << out.toStdString() << reader.readAllStandardError().toStdString();
    return result;
}

TEST_F(RichDxf, AnIndependentReaderReadsEveryEntity)
{
    QJsonObject const read = readBack(exportRich());
    ASSERT_FALSE(read.contains(QStringLiteral("error"))) << read[QStringLiteral("error")].toString().toStdString();
    // The default of -1 makes a missing count fail; with the usual default of 0 it would pass for
    // a file without errors.
    EXPECT_EQ(read[QStringLiteral("auditErrors")].toInt(-1), 0);

    // The map sorts by name, so the order of blocks in the file does not matter, and two blocks of
    // one name would fall together and fail the comparison of keys.
    QMap<QString, QJsonObject> blocks;
    for (QJsonValue const& value : read[QStringLiteral("blocks")].toArray())
        blocks.insert(value.toObject()[QStringLiteral("name")].toString(), value.toObject());
    ASSERT_EQ(blocks.keys(), (QStringList{QStringLiteral("Back-0"), QStringLiteral("Front-0")}));

    struct Expected
    {
        QString name;
        QStringList vertices;
        QStringList points;
        QStringList lines;
        QStringList texts;
    };
    // Each point reads layer, position, z (30), thickness (39) and angle (50). "4 10,0 1 0 90" is
    // the notch of characteristic 2, "4 10,10 1 1 0" the one of characteristic 4, and "4 0,10 2 0
    // 0" the one of characteristic 10 with the length 2 of its vector.
    std::vector<Expected> const expected = {
        {QStringLiteral("Front-0"),
         {"0,0", "10,0", "10,10", "0,10", "0,0"},
         {"2 0,0 0 0 0", "2 10,0 0 0 0", "4 10,0 1 0 90", "2 10,10 0 0 0", "4 10,10 1 1 0", "2 0,10 0 0 0",
          "4 0,10 2 0 0", "2 0,0 0 0 0", "2 1,1 0 0 0", "8 1,1 0 0 0", "2 2,2 0 0 0", "13 2,2 0 0 0",
          "13 5,5 0 0 0"},
         {"11 3,3 4,4", "11 0,0 3,3"},
         {"1 2,5.6 0.1 Size M STANDARD", "1 2,1.96 0.1 Front STANDARD"}},
        {QStringLiteral("Back-0"),
         {"20,0", "30,0", "30,10", "20,10", "20,0"},
         {"2 20,0 0 0 0", "2 30,0 0 0 0", "4 30,0 -1 1 0", "3 30,10 0 0 0", "2 20,10 0 0 0", "2 20,0 0 0 0"},
         {},
         {}},
    };
    for (Expected const& e : expected) {
        SCOPED_TRACE(e.name.toStdString());
        QJsonObject const block = blocks.value(e.name);
        EXPECT_EQ(block[QStringLiteral("flags")].toInt(), 64);
        EXPECT_EQ(block[QStringLiteral("layer")].toString(), QStringLiteral("1"));
        EXPECT_FALSE(block.contains(QStringLiteral("others")));
        QJsonArray const polylines = block[QStringLiteral("polylines")].toArray();
        ASSERT_EQ(polylines.size(), 1);
        QJsonObject const outline = polylines.at(0).toObject();
        EXPECT_TRUE(outline[QStringLiteral("closed")].toBool());
        EXPECT_EQ(outline[QStringLiteral("layer")].toString(), QStringLiteral("1"));
        QStringList vertices;
        for (QJsonValue const& v : outline[QStringLiteral("vertices")].toArray())
            vertices << pairOf(v);
        EXPECT_EQ(vertices, e.vertices);
        EXPECT_EQ(describedPoints(block[QStringLiteral("points")].toArray()), e.points);
        EXPECT_EQ(describedLines(block[QStringLiteral("lines")].toArray()), e.lines);
        EXPECT_EQ(describedTexts(block[QStringLiteral("texts")].toArray()), e.texts);
    }
}

// Every placed piece reads back as a block of its own holding its own outline, whatever
// its name: names readers refuse, names alike but for case or for a copy number,
// accents and characters the code page lacks, and the many copies of one piece.
TEST_F(DxfExport, EveryPieceReadsBackAsItsOwnBlock)
{
    struct Piece
    {
        QString name;
        int copies;
    };
    struct Row
    {
        char const* name;
        std::vector<Piece> pieces;
        QStringList blocks;
        QStringList texts;
    };
    QStringList trousers;
    for (int copy = 0; copy < 64; ++copy)
        trousers << QStringLiteral("Trousers-%1").arg(copy);
    // Copies are counted over names that are alike once refused characters are replaced and case
    // is ignored. "Front L/R" twice gives "Front L_R-0" and "Front L_R-1", then "FRONT L/R" goes
    // on with 2. The piece named "Front L_R-1" is a name of its own and gives "Front L_R-1-0",
    // which collides with neither.
    std::vector<Row> const rows = {
        {"names readers refuse",
         {{QStringLiteral("Front L/R"), 1},
          {QStringLiteral("A;B"), 1},
          {QStringLiteral("Q\"x<y>"), 1},
          {QStringLiteral("back\\slash"), 1},
          {QStringLiteral("line\nfeed"), 1},
          {QStringLiteral("a|b,c=d`e:f?g*h"), 1}},
         {QStringLiteral("A_B-0"), QStringLiteral("Front L_R-0"), QStringLiteral("Q_x_y_-0"),
          QStringLiteral("a_b_c_d_e_f_g_h-0"), QStringLiteral("back_slash-0"), QStringLiteral("line_feed-0")},
         {}},
        {"copies of one piece, a name alike but for case, a name like a copy",
         {{QStringLiteral("Front L/R"), 2}, {QStringLiteral("FRONT L/R"), 1}, {QStringLiteral("Front L_R-1"), 1}},
         {QStringLiteral("FRONT L_R-2"), QStringLiteral("Front L_R-0"), QStringLiteral("Front L_R-1"),
          QStringLiteral("Front L_R-1-0")},
         {}},
        {"accents and characters the code page lacks",
         {{QStringLiteral("Dos \u00e9t\u00e9"), 1}, {QStringLiteral("\u0141\u00f3d\u017a"), 1}},
         {QStringLiteral("Dos \u00e9t\u00e9-0"), QStringLiteral("_\u00f3d_-0")},
         {QStringLiteral("\u00c9paule \u20ac \u0141\u00f3d\u017a")}},
        {"the trousers marker: one piece 64 times", {{QStringLiteral("Trousers"), 64}}, trousers, {}},
        {"a text that holds the escape form as typed",
         {{QStringLiteral("Note"), 1}},
         {QStringLiteral("Note-0")},
         {QStringLiteral("C:\\U+0041\\dir"), QStringLiteral("\\U+00e9 \\\\U+0042\\")}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture fixture;
        short const style = fixture.addStyle(QStringLiteral("Style"), {{1, QStringLiteral("M"), {1}}});
        fixture.fabric(1)->setPlotCopies(1);
        fixture.layOut(1, {{100.0, 100.0}});
        // Each copy a square of its own, 12 apart in rows of 8.
        std::set<QString> outlines;
        // Runs on across all pieces of the row and is not reset per piece, or the first copies of
        // two pieces would share a place.
        int placed = 0;
        for (Piece const& entry : row.pieces) {
            CDbPieceObject* piece = fixture.addPiece(1, style, 10.0, 10.0);
            piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, entry.name);
            for (int copy = 0; copy < entry.copies; ++copy, ++placed) {
                // Copy 9 of the row lies at x = 12, y = 12. Squares of side 10 in steps of 12 do
                // not overlap, so the first corner is enough to tell one outline from another.
                double const x = 12.0 * (placed % 8);
                double const y = 12.0 * (placed / 8);
                CDbPolygone* polygon = fixture.place(1, 1, piece, 1)->Premier_Poly;
                reshape(polygon, {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}});
                outlines.insert(QStringLiteral("%1,%2").arg(x).arg(y));
                if (!row.texts.isEmpty()) {
                    // The label comes first because a single text would be taken for it and not
                    // written.
                    addText(polygon, {QStringLiteral("Label")});
                    addText(polygon, row.texts);
                }
            }
        }
        boost::shared_ptr<Document> document = fixture.handOver();
        QString const path = pathOf(QStringLiteral("pieces.dxf"));
        SaveDialogs dialogs({path});
        DXFAAMAExporter().exportDocument(*document, nullptr, QString());

        QJsonObject const read = readBack(path);
        ASSERT_FALSE(read.contains(QStringLiteral("error"))) << read[QStringLiteral("error")].toString().toStdString();
        EXPECT_EQ(read[QStringLiteral("auditErrors")].toInt(-1), 0);
        QStringList names;
        std::set<QString> starts;
        for (QJsonValue const& value : read[QStringLiteral("blocks")].toArray()) {
            QJsonObject const block = value.toObject();
            names << block[QStringLiteral("name")].toString();
            QJsonArray const polylines = block[QStringLiteral("polylines")].toArray();
            ASSERT_EQ(polylines.size(), 1) << names.last().toStdString();
            QJsonArray const vertices = polylines.at(0).toObject()[QStringLiteral("vertices")].toArray();
            ASSERT_EQ(vertices.size(), 5) << names.last().toStdString();
            starts.insert(pairOf(vertices.at(0)));
            QStringList texts;
            for (QJsonValue const& t : block[QStringLiteral("texts")].toArray())
                texts << t.toObject()[QStringLiteral("text")].toString();
            // For rows without texts this demands that no block holds a TEXT. Escapes are undone
            // by the reader, so the texts must come back exactly as typed.
            EXPECT_EQ(texts, row.texts) << names.last().toStdString();
        }
        names.sort();
        QStringList expected = row.blocks;
        expected.sort();
        // Sorted lists and not sets, so a name written twice still shows as a difference.
        EXPECT_EQ(names, expected);
        // Each placed square must be the start of some block's outline: an outline lost or written
        // twice in place of another makes the set smaller.
        EXPECT_EQ(starts, outlines);
    }
}

// The file against the grammar of a text DXF file as this export writes it: the empty
// text when it holds.
QString grammarFault(QByteArray const& text)
{
    if (!text.endsWith('\n'))
        return QStringLiteral("no line feed at the end");
    // The text ends in a line feed, so the last string of the split is empty and is removed before
    // lines are paired. What remains must be an even number: a code and a value each.
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    if (lines.size() % 2 != 0)
        return QStringLiteral("odd line count");
    static QRegularExpression const code(QStringLiteral("^ *[0-9]+$"));
    // The place reached so far. A block can only be entered from a section and a polyline only
    // from a block, so one value is enough and no stack is needed.
    enum class Where { Top, Section, Block, Polyline };
    // The records that only lead from one place to another.
    struct Move
    {
        char const* record;
        Where from;
        Where to;
    };
    static Move const moves[] = {
        {"ENDSEC", Where::Section, Where::Top},
        {"BLOCK", Where::Section, Where::Block},
        {"ENDBLK", Where::Block, Where::Section},
        {"POLYLINE", Where::Block, Where::Polyline},
        {"SEQEND", Where::Polyline, Where::Block},
    };
    Where where = Where::Top;
    bool sawEof = false;
    for (int i = 0; i < lines.size(); i += 2) {
        QString const c = QString::fromUtf8(lines[i]);
        QString const value = QString::fromUtf8(lines[i + 1]);
        // Counted from 1, as an editor shows it, and pointing at the code line of the group.
        int const line = i + 1;
        // Both tests are needed: the size refuses " 8", and the pattern refuses three characters
        // that are not blanks followed by digits, such as "8  ".
        if (c.size() != 3 || !code.match(c).hasMatch())
            return QStringLiteral("line %1: code not right-aligned in three characters").arg(line);
        // Checked before the code is looked at, so a group of any code after EOF is refused.
        if (sawEof)
            return QStringLiteral("line %1: a group after EOF").arg(line);
        // Groups of other codes are properties of the record before them and do not change the
        // place.
        if (c.trimmed().toInt() != 0)
            continue;
        auto const move = std::find_if(std::begin(moves), std::end(moves),
                                       [&](Move const& m) { return value == QLatin1String(m.record); });
        if (move != std::end(moves)) {
            if (where != move->from)
                return QStringLiteral("line %1: %2 out of place").arg(line).arg(value);
            where = move->to;
        } else if (value == QLatin1String("SECTION")) {
            if (where != Where::Top)
                return QStringLiteral("line %1: section inside a section").arg(line);
            // The next group has to be the name: its code line is i + 2 and its value line i + 3,
            // and both must exist before lines[i + 2] is read.
            if (i + 3 >= lines.size() || lines[i + 2] != "  2")
                return QStringLiteral("line %1: section without a name").arg(line);
            where = Where::Section;
        } else if (value == QLatin1String("VERTEX")) {
            if (where != Where::Polyline)
                return QStringLiteral("line %1: VERTEX outside a polyline").arg(line);
        } else if (value == QLatin1String("EOF")) {
            if (where != Where::Top)
                return QStringLiteral("line %1: EOF inside a section").arg(line);
            sawEof = true;
        } else if (where != Where::Block) {
            // Everything else, such as POINT, LINE or TEXT, may stand only directly in a block;
            // inside a polyline it is refused, since SEQEND has to come first.
            return QStringLiteral("line %1: %2 outside a block").arg(line).arg(value);
        }
    }
    return sawEof ? QString() : QStringLiteral("no EOF record");
}

TEST_F(RichDxf, EveryLineFollowsTheGrammar)
{
    // Checks the export with the greatest variety of records against the form alone; the empty
    // check comes first so that a missing file is told apart from a malformed one.
    QByteArray const text = readAll(exportRich());
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(grammarFault(text), QString());
}

TEST(DxfGrammar, RefusesWhatTheOldFormLacked)
{
    // The sound text is checked first, so that the refusals below come from the one change each
    // makes to it.
    QByteArray const whole = kHead + goldenBlock() + kTail;
    EXPECT_EQ(grammarFault(whole), QString());
    EXPECT_EQ(grammarFault(kHead + goldenBlock() + groups({{0, "ENDSEC"}})), QStringLiteral("no EOF record"));
    // replace() changes its object, so each case works on a copy. Here the layer code loses one
    // blank and is only two characters wide.
    EXPECT_NE(grammarFault(QByteArray(whole).replace("  8\n1\n", " 8\n1\n")), QString());
    // Without ENDBLK the place is still the block when ENDSEC arrives, which is refused as out of
    // place.
    EXPECT_NE(grammarFault(QByteArray(whole).replace("  0\nENDBLK\n", "")), QString());
}

TEST_F(DxfExport, TheStrictReaderRefusesAFileWithoutEof)
{
    QString const path = pathOf(QStringLiteral("old.dxf"));
    // Complete but for the last record. It shows that the outside reader really refuses such a
    // file, so that its silence in the other tests means something.
    writeFile(path, kHead + goldenBlock() + groups({{0, "ENDSEC"}}));
    QJsonObject const read = readBack(path);
    EXPECT_TRUE(read[QStringLiteral("error")].toString().contains(QStringLiteral("EOF")))
        << read[QStringLiteral("error")].toString().toStdString();
}

TEST_F(DxfExport, AFolderThatDoesNotExistRaisesIOError)
{
    goldenMarker();
    // The folder "missing" is not created by the test, and the export is expected to raise instead
    // of making it.
    EXPECT_THROW(exportWith({pathOf(QStringLiteral("missing/golden.dxf"))}), IOError);
}

// Only an empty answer is a cancelled dialog: a name that starts with a dot is written,
// and reads back.
TEST_F(DxfExport, ANameThatStartsWithADotIsWritten)
{
    goldenMarker();
    QString const path = pathOf(QStringLiteral(".hidden.dxf"));
    exportWith({path});
    EXPECT_EQ(readAll(path), kHead + goldenBlock() + kTail);
    QJsonObject const read = readBack(path);
    ASSERT_FALSE(read.contains(QStringLiteral("error"))) << read[QStringLiteral("error")].toString().toStdString();
    QJsonArray const blocks = read[QStringLiteral("blocks")].toArray();
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks.at(0).toObject()[QStringLiteral("name")].toString(), QStringLiteral("Front-0"));
    // Without QDir::Hidden the list would leave out the very file looked for. As the only entry it
    // also shows that no helper file stays behind.
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".hidden.dxf")});
}

// A pipe, a device behind a link and a link loop are no file to export to: IOError with
// the reason, and the node stays as it was.
TEST_F(DxfExport, ATargetThatIsNoRegularFileRaisesIOErrorAndIsLeftAsItWas)
{
    goldenMarker();
    // Each run of the lambda exports the same document again, as handOver() keeps it after the
    // first call.
    expectNoSpecialTargetIsWritten(mDir.path(), QStringLiteral(".dxf"),
                                   [this](QString const& path) { exportWith({path}); });
}

// Each failure of the model raises its exception and leaves an earlier file at the
// path as it was.
TEST_F(DxfExport, AFailedExportLeavesTheEarlierFileAsItWas)
{
    // `spoil` damages the sound marker in one way. `expectThrow` receives the export as a function
    // because EXPECT_THROW needs the exception type when compiled, so it cannot be stored in the
    // row as a value.
    struct Row
    {
        char const* name;
        std::function<void(MarkerFixture&, CDbPolygone*)> spoil;
        std::function<void(std::function<void()> const&)> expectThrow;
    };
    auto const fatal = [](std::function<void()> const& run) { EXPECT_THROW(run(), FatalError); };
    auto const assertion = [](std::function<void()> const& run) { EXPECT_THROW(run(), AssertionError); };
    // Piece number 9 does not exist on a fabric with a single piece. The link list is deleted and
    // then set to null, so no dangling pointer is left. The other style has sizes for fabric 2
    // only, while the piece that is moved to it lies on fabric 1.
    std::vector<Row> const rows = {
        {"a polygon whose piece the fabric does not hold", [](MarkerFixture&, CDbPolygone* p) { p->Index_Piece = 9; },
         fatal},
        {"a polygon without a link list",
         [](MarkerFixture&, CDbPolygone* p) {
             delete p->Liens;
             p->Liens = nullptr;
         },
         assertion},
        {"a style without a size list for the fabric",
         [](MarkerFixture& fixture, CDbPolygone*) {
             short const other = fixture.addStyle(QStringLiteral("Other"), {{1, QStringLiteral("M"), {1}}}, {2});
             fixture.fabric(1)->Premiere_Piece->Set_No_Style_Piece(other);
         },
         assertion},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture fixture;
        fixture.addStyle(QStringLiteral("Style"), {{1, QStringLiteral("M"), {1}}});
        CDbPieceObject* piece = fixture.addPiece(1, 1, 10.0, 10.0);
        fixture.fabric(1)->setPlotCopies(1);
        fixture.layOut(1, {{10.0, 100.0}});
        CDbPolygone* polygon = fixture.place(1, 1, piece, 1)->Premier_Poly;
        // The damage is done before the hand-over and after placing, as the fixture needs a sound
        // model to place the piece.
        row.spoil(fixture, polygon);
        boost::shared_ptr<Document> document = fixture.handOver();
        QString const path = pathOf(QStringLiteral("earlier.dxf"));
        writeFile(path, "earlier bytes\n");
        SaveDialogs dialogs({path});
        row.expectThrow([&document] { DXFAAMAExporter().exportDocument(*document, nullptr, QString()); });
        EXPECT_EQ(readAll(path), QByteArray("earlier bytes\n"));
        // Besides keeping its bytes, the earlier file must be alone in the folder: a failed export
        // may not leave a partly written file next to it.
        EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("earlier.dxf")});
    }
}

TEST_F(DxfExport, AFullDiskRaisesIOErrorAndKeepsTheEarlierFile)
{
    goldenMarker();
    QString const path = pathOf(QStringLiteral("full.dxf"));
    writeFile(path, "earlier bytes\n");
    {
        // The head alone takes 112 bytes, so a limit of 64 is hit whatever the marker holds. The
        // earlier file is written before the limit applies, and the inner scope lifts it again
        // before the checks that follow.
        FileSizeLimit const limit(64);
        EXPECT_THROW(exportWith({path}), IOError);
    }
    EXPECT_EQ(readAll(path), QByteArray("earlier bytes\n"));
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("full.dxf")});
}

} // namespace
