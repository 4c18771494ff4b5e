/*
 * Checks the XML that XMLExporter writes for a marker document and how it fails when the target
 * refuses the bytes. Most documents are built in a MarkerFixture, passed on by handOver and
 * exported either to a given device or, with a null device, to the path that a scripted
 * SaveDialogs answers. The bytes are compared whole or parsed into a tree of Node. Tables of rows
 * cover the variants: one function changes the fixture, another reads the tree. Colours come from
 * a table in the shared globals, so it has to be filled before an export that checks them.
 */
#include "Laybook/exchange/XMLExporter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/support/RGBColor.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/exchange/ExportSupport.h"
#include "tests/support/FailingCalls.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cerrno>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

// An element read back: its attributes in document order, its text and children.
struct Node
{
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    QString text;
    std::vector<Node> children;

    // Names in document order with repeats kept, so one comparison checks the order, the number
    // and the absence of children.
    QStringList childNames() const
    {
        QStringList names;
        for (Node const& child : children)
            names << child.name;
        return names;
    }
    // Looks at direct children only. The pointers lead into this node and are good while it lives
    // unchanged.
    std::vector<Node const*> all(QString const& childName) const
    {
        std::vector<Node const*> found;
        for (Node const& child : children) {
            if (child.name == childName)
                found.push_back(&child);
        }
        return found;
    }
    // The first direct child of that name, or one shared empty node. Lookups can therefore be
    // chained without checks, but a missing element and an empty one both give an empty text; the
    // name tells them apart.
    Node const& child(QString const& childName) const
    {
        static Node const none;
        for (Node const& c : children) {
            if (c.name == childName)
                return c;
        }
        return none;
    }
    // A missing attribute gives a null string, which compares equal to an empty one.
    QString attribute(QString const& key) const
    {
        for (auto const& a : attributes) {
            if (a.first == key)
                return a.second;
        }
        return QString();
    }
};

// The root element, parsed with the stream reader; text-only elements keep their text.
Node parse(QByteArray const& xml)
{
    QXmlStreamReader reader(xml);
    // Starts with an artificial node above the root, so that the root's end tag finds a parent to
    // be attached to, like the end of an inner element.
    std::vector<Node> stack(1);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            Node node;
            node.name = reader.name().toString();
            for (QXmlStreamAttribute const& a : reader.attributes())
                node.attributes.emplace_back(a.name().toString(), a.value().toString());
            stack.push_back(node);
            break;
        }
        case QXmlStreamReader::Characters:
            // The line breaks and indentation between elements are skipped, which leaves the text
            // of pure containers empty. Text is appended because the reader may deliver it in
            // several runs.
            if (!reader.isWhitespace())
                stack.back().text += reader.text().toString();
            break;
        case QXmlStreamReader::EndElement: {
            // Copied before the pop, which destroys the entry. The element joins its parent once
            // complete, so children stand in the order in which they end, which is document order
            // for siblings.
            Node done = stack.back();
            stack.pop_back();
            stack.back().children.push_back(done);
            break;
        }
        default:
            break;
        }
    }
    // A syntax error ends the loop with the root still open on the stack, so an empty Node is
    // returned. The failure is recorded without stopping the test, whose later checks then run on
    // that empty node.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return stack.front().children.empty() ? Node() : stack.front().children.front();
}

class XmlExport : public ::testing::Test
{
protected:
    XmlExport()
    {
        // The table belongs to a process-wide instance, so what is written here outlives the test.
        RGBColor* table = CDbMarkerShareGlobales::instance()->getColorTable();
        // Fills eight entries with distinct reds, 0x1000 to 0x8000, so that a wrong entry shows up
        // as a wrong colour.
        for (int i = 0; i < 8; ++i)
            table[i] = RGBColor{static_cast<unsigned short>(0x1000 * (i + 1)), 0, 0};
        // Entry 1 is table[0]. It is written as #FF8000, the high byte of each 16-bit channel:
        // 0xFF, 0x80 and 0x00. The blue of 0x00FF would show as FF if the low byte were taken.
        table[0] = RGBColor{0xFFFF, 0x8000, 0x00FF};
    }

    QByteArray exported(boost::shared_ptr<Document> const& document)
    {
        // With a device given the exporter must not ask for a file: the dialogs have no answer
        // ready, and the check below wants none opened.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        SaveDialogs dialogs;
        XMLExporter().exportDocument(*document, &buffer, QString());
        EXPECT_TRUE(dialogs.seen().empty());
        return buffer.data();
    }

    QString pathOf(QString const& name) const { return QDir(mDir.path()).filePath(name); }

    // A fresh folder for each test, removed with the fixture, so a directory listing shows just
    // what this test left behind.
    QTemporaryDir mDir;
};

// Two document layers; style "Shirt" of sizes 1 "S" (one garment in layer 1) and 2 "M"
// (two in layer 2, bundled one way up and one turned); a piece placed in layer 1 with
// an outline from (0, 0) to (12.5, 1/3), two internal points joined by a plain link and
// a seam link.
class GoldenXml : public XmlExport
{
protected:
    GoldenXml()
    {
        CDbMarkerDrawing& drawing = m.drawing();
        drawing.summaryInfo()->Commentaires = QStringLiteral("Spring");
        drawing.summaryInfo()->Mots_Cles = QStringLiteral("shirt");
        drawing.summaryInfo()->Date = QDateTime(QDate(2024, 3, 1), QTime(10, 30), Qt::UTC);
        CDbTissusObject* fabric = m.fabric(1);
        fabric->setTissusName(QStringLiteral("Cotton"));
        fabric->setTissusDescription(QStringLiteral("Blue"));
        fabric->Gap_X = 0.5;
        fabric->Gap_Y = 0.25;
        fabric->Gap_Sur_Bord = true;
        // The last list of a size holds its garments per layer: {1, 0} is one in layer 1 and none
        // in layer 2.
        short const style = m.addStyle(QStringLiteral("Shirt"),
                                       {{1, QStringLiteral("S"), {1, 0}}, {2, QStringLiteral("M"), {0, 2}}});
        CDbPieceObject* piece = m.addPiece(1, style, 10.0, 10.0);
        CDbPolygone* polygon = m.place(1, 1, piece, 1)->Premier_Poly;
        // The height of 1/3 has no finite decimal form; it is written as 0.333333.
        reshape(polygon, {{0, 0}, {12.5, 0}, {12.5, 1.0 / 3.0}, {0, 1.0 / 3.0}});
        polygon->Index_Grandeur_Display = 1;
        addInternal(polygon, 1, 0.25);
        addInternal(polygon, 2, 0.25);
        // The plain link becomes the second figure of the expected text, from (1, 0.25) to (2,
        // 0.25). The seam link after it runs the other way and leaves no figure.
        addLink(polygon, 0, 1, false, 2, false);
        addLink(polygon, 1, 2, false, 1, false);
        // Size index 1 counts from 0 and means size "M"; layer 2 counts from 1. The value 0
        // becomes "yes" in the first bundle and 1 becomes "no" in the second. Size "S" gets no
        // orientations here, and its breakdown shows a quantity without bundles.
        orientations(m, 1, 1, 1, 2, {0, 1});
        CDbLayerTissuObject* first = m.layer(1, 1);
        // These numbers give the derived ones of the expected text: efficiency 125 / (150 x 2.5) =
        // 33.3333 percent, and estimate 2.5 / 3 garments = 0.833333. The 4 is total_pieces, while
        // in_place_pieces is 1 for the one group placed.
        first->Largeur = 150.0;
        first->Longueur_Occupee = 2.5;
        first->Aire_Placee = 125.0;
        first->Total_Vetements = 3;
        first->Nb_Pieces_A_Placer = 4;
        // Only the width is set for layer 2, so its length, efficiency and estimate are all
        // written as 0.
        m.layer(1, 2)->Largeur = 150.0;
    }

    // One flag per document layer, so two layers here. As a member it is built after the base
    // fixture and before the constructor body that fills it.
    MarkerFixture m{{true, true}};
};

// Written out from the element tree: every element on its own line, two spaces per
// level, reals in their shortest form, the colour from entry 1 of the table.
char const kGoldenXml[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<marker>
  <summary>
    <comments>Spring</comments>
    <keywords>shirt</keywords>
    <date_stamped>2024-03-01T10:30:00Z</date_stamped>
  </summary>
  <pattern id="0" file_name="Shirt">
    <grading_nest>
      <size>1</size>
      <breaks>Medium</breaks>
      <specials>S</specials>
    </grading_nest>
    <grading_nest>
      <size>2</size>
      <breaks>Large</breaks>
      <specials>M</specials>
    </grading_nest>
  </pattern>
  <placement>
    <layer_name>Layer #1</layer_name>
    <fabric>Cotton</fabric>
    <description>Blue</description>
    <type_fold_tubular>Plain</type_fold_tubular>
    <total_pieces>4</total_pieces>
    <in_place_pieces>1</in_place_pieces>
    <width>150</width>
    <length>2.5</length>
    <efficiency>33.3333</efficiency>
    <spacing_x>0.5</spacing_x>
    <spacing_y>0.25</spacing_y>
    <apply_gap>yes</apply_gap>
    <one_way>yes</one_way>
    <pattern id="0">
      <estimate>0.833333</estimate>
      <breakdown size="1">
        <quantity>1</quantity>
      </breakdown>
      <breakdown size="2">
        <quantity>0</quantity>
      </breakdown>
    </pattern>
    <image_placement>
      <figure start="0,0">
        <shape type="line" line_type="solid" color="#FF8000" coordination="12.5,0"/>
        <shape type="line" line_type="solid" color="#FF8000" coordination="12.5,0.333333"/>
        <shape type="line" line_type="solid" color="#FF8000" coordination="0,0.333333"/>
        <shape type="line" line_type="solid" color="#FF8000" coordination="0,0"/>
      </figure>
      <figure start="1,0.25">
        <shape type="line" line_type="solid" color="#FF8000" coordination="2,0.25"/>
      </figure>
    </image_placement>
  </placement>
  <placement>
    <layer_name>Layer #2</layer_name>
    <fabric>Cotton</fabric>
    <description>Blue</description>
    <type_fold_tubular>Plain</type_fold_tubular>
    <total_pieces>0</total_pieces>
    <in_place_pieces>0</in_place_pieces>
    <width>150</width>
    <length>0</length>
    <efficiency>0</efficiency>
    <spacing_x>0.5</spacing_x>
    <spacing_y>0.25</spacing_y>
    <apply_gap>yes</apply_gap>
    <one_way>yes</one_way>
    <pattern id="0">
      <estimate>0</estimate>
      <breakdown size="1">
        <quantity>0</quantity>
      </breakdown>
      <breakdown size="2">
        <quantity>2</quantity>
        <bundle name="A 0">
          <one_way_rotation_180>yes</one_way_rotation_180>
        </bundle>
        <bundle name="A 1">
          <one_way_rotation_180>no</one_way_rotation_180>
        </bundle>
      </breakdown>
    </pattern>
    <image_placement/>
  </placement>
</marker>)";

TEST_F(GoldenXml, WholeDocument)
{
    QByteArray const xml = exported(m.handOver());
    // Compared as standard strings so that a mismatch is printed as readable text. The expected
    // text ends right after the closing tag, so a trailing line break would fail.
    EXPECT_EQ(QString::fromUtf8(xml).toStdString(), std::string(kGoldenXml));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"));
    EXPECT_EQ(parse(xml).name, QStringLiteral("marker"));
}

// A level 0 of the points given, the first not repeated at the end.
void openOutline(CDbPolygone* polygon, std::vector<t_Point2D> const& points)
{
    // The old list is freed first, since the pointer to it is overwritten below.
    Detruire_Liste_De_Vecteurs(&polygon->Liste_Vect_Contour[0]);
    auto* list = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        (*list)[static_cast<short>(i)].x = points[i].x;
        (*list)[static_cast<short>(i)].y = points[i].y;
    }
    // The polygon now holds the new list. As the first point is not repeated, the exported figure
    // stays open: four points give three shapes, where the outline of the whole-document test
    // gives four.
    polygon->Liste_Vect_Contour[0] = list;
}

// Returns a reference into the given tree, so the tree must outlive the result.
Node const& firstPlacement(Node const& marker)
{
    return marker.child(QStringLiteral("placement"));
}

// Reads the first shape of the first figure. If a step on the way is missing the result is an
// empty string, which differs from the #000000 of a black shape.
QString firstColour(Node const& marker)
{
    Node const& figure = firstPlacement(marker).child(QStringLiteral("image_placement")).child(QStringLiteral("figure"));
    return figure.child(QStringLiteral("shape")).attribute(QStringLiteral("color"));
}

// One variant of a small document. The change runs on the fixture after a piece has been placed
// and before the export; the check then gets the parsed root element.
struct EdgeRow
{
    char const* name;
    // Only the value 3 selects a fixture with three layers; other values take the default fixture.
    int layers;
    std::vector<SizeRow> sizes;
    std::function<void(MarkerFixture&, CDbPolygone*)> change;
    std::function<void(Node const&)> check;
};

// What a placement still holds when the fabric has no layer for it; the order counts, as whole
// lists are compared.
QStringList const kPlacementHead{QStringLiteral("layer_name"), QStringLiteral("fabric"), QStringLiteral("description"),
                                 QStringLiteral("type_fold_tubular")};

// One size or two decides which number picks the colour in the rows below: the bundle code for a
// one-size piece, the size display index for a graded one. Three quantities cover the row with
// three layers.
std::vector<SizeRow> const kOneSize{{1, QStringLiteral("S"), {1, 1, 1}}};
std::vector<SizeRow> const kTwoSizes{{1, QStringLiteral("S"), {1, 1, 1}}, {2, QStringLiteral("M"), {1, 1, 1}}};

TEST_F(XmlExport, EdgeCases)
{
    auto const nothing = [](MarkerFixture&, CDbPolygone*) {};
    std::vector<EdgeRow> const rows = {
        {"a document never saved has no file element", 1, kOneSize, nothing,
         [](Node const& marker) {
             // Stops before front() is called on an empty list.
             ASSERT_FALSE(marker.children.empty());
             EXPECT_EQ(marker.children.front().name, QStringLiteral("summary"));
         }},
        {"fold mode 5 has no fold text", 1, kOneSize,
         [](MarkerFixture& m, CDbPolygone*) { m.fabric(1)->Mode_Pli = 5; },
         [](Node const& marker) {
             Node const& fold = firstPlacement(marker).child(QStringLiteral("type_fold_tubular"));
             // The name proves that the element was written: for a missing one the lookup gives a
             // nameless node whose text is empty too.
             EXPECT_EQ(fold.name, QStringLiteral("type_fold_tubular"));
             EXPECT_EQ(fold.text, QString());
         }},
        {"a fabric with fewer layers ends the placement early", 3, kOneSize,
         [](MarkerFixture& m, CDbPolygone*) { delete m.fabric(1)->Layers->takeLast(); },
         [](Node const& marker) {
             // The fabric has lost its last layer, but the document still has three, so three
             // placements are written. The second is complete, and the third stops after its first
             // four elements.
             std::vector<Node const*> const placements = marker.all(QStringLiteral("placement"));
             ASSERT_EQ(placements.size(), 3u);
             EXPECT_GT(placements[1]->children.size(), 4u);
             EXPECT_EQ(placements[2]->childNames(), kPlacementHead);
         }},
        {"a style without a piece in the fabric gives only its estimate", 1, kOneSize,
         [](MarkerFixture& m, CDbPolygone*) { m.addStyle(QStringLiteral("Pants"), {{1, QStringLiteral("S"), {1}}}); },
         [](Node const& marker) {
             std::vector<Node const*> const patterns = firstPlacement(marker).all(QStringLiteral("pattern"));
             ASSERT_EQ(patterns.size(), 2u);
             // Ids count styles from 0, so the style added second gets 1.
             EXPECT_EQ(patterns[1]->attribute(QStringLiteral("id")), QStringLiteral("1"));
             EXPECT_EQ(patterns[1]->childNames(), QStringList{QStringLiteral("estimate")});
         }},
        {"a size without garments has only its quantity", 1, {{1, QStringLiteral("S"), {0}}},
         [](MarkerFixture& m, CDbPolygone*) { orientations(m, 1, 1, 0, 1, {0}); },
         [](Node const& marker) {
             Node const& breakdown
                 = firstPlacement(marker).child(QStringLiteral("pattern")).child(QStringLiteral("breakdown"));
             EXPECT_EQ(breakdown.attribute(QStringLiteral("size")), QStringLiteral("1"));
             // One orientation value has been set for this size, yet a quantity of 0 writes no
             // bundle.
             EXPECT_EQ(breakdown.childNames(), QStringList{QStringLiteral("quantity")});
             EXPECT_EQ(breakdown.child(QStringLiteral("quantity")).text, QStringLiteral("0"));
         }},
        {"bundles follow the orientation values", 1, kOneSize,
         [](MarkerFixture& m, CDbPolygone*) { orientations(m, 1, 1, 0, 1, {1, 0, 2}); },
         [](Node const& marker) {
             Node const& breakdown
                 = firstPlacement(marker).child(QStringLiteral("pattern")).child(QStringLiteral("breakdown"));
             QStringList bundles;
             for (Node const* bundle : breakdown.all(QStringLiteral("bundle")))
                 bundles << bundle->attribute(QStringLiteral("name")) + QLatin1Char(' ')
                                + bundle->child(QStringLiteral("one_way_rotation_180")).text;
             // The values 1, 0, 2 give no, yes, no: just the 0 stands for the turn, and the name
             // counts the bundles from 0.
             EXPECT_EQ(bundles, (QStringList{QStringLiteral("A 0 no"), QStringLiteral("A 1 yes"),
                                             QStringLiteral("A 2 no")}));
         }},
        {"a one-point outline gives no figure but its links do", 1, kOneSize,
         [](MarkerFixture&, CDbPolygone* p) {
             openOutline(p, {{4, 4}});
             addInternal(p, 1, 2);
             addLink(p, 0, 1, true, 1, false);
         },
         [](Node const& marker) {
             std::vector<Node const*> const figures
                 = firstPlacement(marker).child(QStringLiteral("image_placement")).all(QStringLiteral("figure"));
             // The single figure is the link from the outline point (4, 4) to the internal point
             // (1, 2). The outline itself has no second point to draw to.
             ASSERT_EQ(figures.size(), 1u);
             EXPECT_EQ(figures[0]->attribute(QStringLiteral("start")), QStringLiteral("4,4"));
             EXPECT_EQ(figures[0]->child(QStringLiteral("shape")).attribute(QStringLiteral("coordination")),
                       QStringLiteral("1,2"));
         }},
        {"four outline points give three shapes", 1, kOneSize,
         [](MarkerFixture&, CDbPolygone* p) { openOutline(p, {{0, 0}, {12.5, 0}, {12.5, 1.0 / 3.0}, {0, 1.0 / 3.0}}); },
         [](Node const& marker) {
             // The figure's start attribute holds the first point and each shape just its end, so
             // four points need three shapes.
             std::vector<Node const*> const figures
                 = firstPlacement(marker).child(QStringLiteral("image_placement")).all(QStringLiteral("figure"));
             ASSERT_EQ(figures.size(), 1u);
             EXPECT_EQ(figures[0]->attribute(QStringLiteral("start")), QStringLiteral("0,0"));
             QStringList ends;
             for (Node const* shape : figures[0]->all(QStringLiteral("shape")))
                 ends << shape->attribute(QStringLiteral("coordination"));
             EXPECT_EQ(ends, (QStringList{QStringLiteral("12.5,0"), QStringLiteral("12.5,0.333333"),
                                          QStringLiteral("0,0.333333")}));
             // Compares names, values and order of the attributes at once. The colour is black
             // because the placed polygon of this one-size piece has bundle code 0.
             EXPECT_EQ(figures[0]->all(QStringLiteral("shape")).front()->attributes,
                       (std::vector<std::pair<QString, QString>>{
                           {QStringLiteral("type"), QStringLiteral("line")},
                           {QStringLiteral("line_type"), QStringLiteral("solid")},
                           {QStringLiteral("color"), QStringLiteral("#000000")},
                           {QStringLiteral("coordination"), QStringLiteral("12.5,0")}}));
         }},
        {"a hybrid polygon takes colour entry 1", 1, kTwoSizes,
         [](MarkerFixture&, CDbPolygone* p) {
             // With these fields at 0 the polygon counts as hybrid. Its size display index of 0
             // would be black on a graded piece, so the colour of entry 1 shows that the hybrid
             // case goes first.
             p->Index_Piece = p->Index_Grandeur = p->No_Grandeur = p->No_Bundle = 0;
             p->Bundle_Lettre = p->Index_Grandeur_Display = 0;
         },
         [](Node const& marker) { EXPECT_EQ(firstColour(marker), QStringLiteral("#FF8000")); }},
        {"bundle code 9 of a one-size piece takes entry 1", 1, kOneSize,
         [](MarkerFixture&, CDbPolygone* p) {
             // Codes wrap round the eight entries: 9 - 8 = 1. The display index of 2 is set apart
             // to show that it has no say for a one-size piece.
             p->Bundle_Lettre = 9;
             p->Index_Grandeur_Display = 2;
         },
         [](Node const& marker) { EXPECT_EQ(firstColour(marker), QStringLiteral("#FF8000")); }},
        {"bundle code 0 of a one-size piece is black", 1, kOneSize,
         [](MarkerFixture&, CDbPolygone* p) { p->Index_Grandeur_Display = 2; },
         [](Node const& marker) { EXPECT_EQ(firstColour(marker), QStringLiteral("#000000")); }},
        {"size display index 10 of a graded piece takes entry 2", 1, kTwoSizes,
         [](MarkerFixture&, CDbPolygone* p) {
             // Wraps in the same way, 10 - 8 = 2, and entry 2 with its red of 0x2000 is written as
             // #200000. The bundle code of 1 would have given entry 1.
             p->Bundle_Lettre = 1;
             p->Index_Grandeur_Display = 10;
         },
         [](Node const& marker) { EXPECT_EQ(firstColour(marker), QStringLiteral("#200000")); }},
        {"size display index 0 of a graded piece is black", 1, kTwoSizes,
         [](MarkerFixture&, CDbPolygone* p) { p->Bundle_Lettre = 1; },
         [](Node const& marker) { EXPECT_EQ(firstColour(marker), QStringLiteral("#000000")); }},
        {"a polygon whose piece is missing is black", 1, kOneSize,
         [](MarkerFixture&, CDbPolygone* p) {
             // No piece stands at this index, so the colour rules have no piece to go by; the
             // bundle code of 1 does not bring in entry 1.
             p->Index_Piece = 9;
             p->Bundle_Lettre = 1;
         },
         [](Node const& marker) { EXPECT_EQ(firstColour(marker), QStringLiteral("#000000")); }},
    };
    for (EdgeRow const& row : rows) {
        // Adds the row's name to failure messages, as the checks share the same lines for many
        // rows.
        SCOPED_TRACE(row.name);
        std::unique_ptr<MarkerFixture> m = row.layers == 3 ? std::make_unique<MarkerFixture>(
                                                                 std::initializer_list<bool>{true, true, true})
                                                           : std::make_unique<MarkerFixture>();
        // The fixture resets the shared settings: the colour table is set again.
        RGBColor* table = CDbMarkerShareGlobales::instance()->getColorTable();
        table[0] = RGBColor{0xFFFF, 0x8000, 0x00FF};
        // Entry 2 is needed for the row with display index 10; the other rows expect entry 1 or
        // black.
        table[1] = RGBColor{0x2000, 0, 0};
        // The style comes first, as the piece is made for it and the polygon comes from placing
        // that piece in layer 1. A row's change can then count on a placed polygon with default
        // codes.
        short const style = m->addStyle(QStringLiteral("Shirt"), row.sizes);
        CDbPieceObject* piece = m->addPiece(1, style, 10.0, 10.0);
        CDbPolygone* polygon = m->place(1, 1, piece, 1)->Premier_Poly;
        row.change(*m, polygon);
        // The parsed tree is a temporary that lives until the check returns, so the pointers the
        // checks collect stay good.
        row.check(parse(exported(m->handOver())));
    }
}

// Controls other than tab, line feed and return, U+FFFE and a lone surrogate cannot
// stand in XML 1.0: they are left out and the file is written; a pair of surrogates
// stays.
TEST_F(XmlExport, TextsWithCharactersXmlCannotHoldAreWrittenWithoutThem)
{
    // Mixes what must go with what must stay: the tab and the surrogate pair of U+1F600 are kept.
    // The lone surrogate is joined on as a QChar because a string literal cannot name one; the "D"
    // after it keeps it unpaired.
    QString const hostile
        = QStringLiteral("A\u0001B\u001f\u000b\tC") + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral("D\U0001F600");
    QString const kept = QStringLiteral("AB\tCD\U0001F600");
    // The first function puts the text into one field of the document, the second fetches it from
    // the element or attribute that carries it.
    struct Row
    {
        char const* name;
        std::function<void(MarkerFixture&)> spoil;
        std::function<QString(Node const&)> read;
    };
    auto const placement = [](char const* element) {
        // Captures the pointer by value, which holds because the callers pass string literals.
        return [element](Node const& marker) { return firstPlacement(marker).child(QLatin1String(element)).text; };
    };
    std::vector<Row> const rows = {
        {"layer name", [&](MarkerFixture& m) { m.drawing().Layers.at(0)->Nom = hostile; }, placement("layer_name")},
        {"fabric description", [&](MarkerFixture& m) { m.fabric(1)->setTissusDescription(hostile); },
         placement("description")},
        {"fabric name", [&](MarkerFixture& m) { m.fabric(1)->Nom = hostile; }, placement("fabric")},
        {"comments", [&](MarkerFixture& m) { m.drawing().summaryInfo()->Commentaires = hostile; },
         [](Node const& marker) {
             return marker.child(QStringLiteral("summary")).child(QStringLiteral("comments")).text;
         }},
        {"keywords", [&](MarkerFixture& m) { m.drawing().summaryInfo()->Mots_Cles = hostile; },
         [](Node const& marker) {
             return marker.child(QStringLiteral("summary")).child(QStringLiteral("keywords")).text;
         }},
        {"style name",
         [&](MarkerFixture& m) {
             m.addStyle(hostile, {{1, QStringLiteral("S"), {1}}});
         },
         [](Node const& marker) {
             // The last pattern is the style added by this row, after "Shirt". This row covers an
             // attribute value, where the others cover element text.
             return marker.all(QStringLiteral("pattern")).back()->attribute(QStringLiteral("file_name"));
         }},
        {"size name",
         [&](MarkerFixture& m) {
             m.addStyle(QStringLiteral("Pants"), {{1, hostile, {1}}});
         },
         [](Node const& marker) {
             return marker.all(QStringLiteral("pattern"))
                 .back()
                 ->child(QStringLiteral("grading_nest"))
                 .child(QStringLiteral("specials"))
                 .text;
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m;
        m.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}});
        m.place(1, 1, m.addPiece(1, 1, 10.0, 10.0), 1);
        row.spoil(m);
        boost::shared_ptr<Document> document = m.handOver();
        // The same name in each row, so from the second row on the export replaces an existing
        // file.
        QString const path = pathOf(QStringLiteral("hostile.xml"));
        SaveDialogs dialogs({path});
        XMLExporter().exportDocument(*document, nullptr, QStringLiteral("XML File (*.xml)"));
        // Parsing is a check of its own: a forbidden character left in the file would be reported
        // as a reader error.
        EXPECT_EQ(row.read(parse(readAll(path))), kept);
    }
}

TEST_F(XmlExport, ADocumentWithoutDrawingIsAnEmptyMarker)
{
    // Document::create(false) gives a document without a drawing; the export writes a bare root
    // element and does not fail.
    QByteArray const xml = exported(Document::create(false));
    EXPECT_EQ(xml, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<marker/>"));
}

TEST_F(XmlExport, TheFileOfASavedDocument)
{
    QString const path = pathOf(QStringLiteral("saved.mkr"));
    // The file has to exist, as the folder and the dates in the export are compared with those of
    // the file on disk. Its content plays no part.
    writeFile(path, "marker");
    MarkerFixture m;
    boost::shared_ptr<Document> document = m.handOver();
    // Having a path is what brings in the file element; a document never saved starts with the
    // summary.
    document->setFilePath(path);
    Node const marker = parse(exported(document));
    ASSERT_FALSE(marker.children.empty());
    Node const& file = marker.children.front();
    EXPECT_EQ(file.name, QStringLiteral("file"));
    EXPECT_EQ(file.attributes,
              (std::vector<std::pair<QString, QString>>{{QStringLiteral("file_name"), QStringLiteral("saved.mkr")}}));
    EXPECT_EQ(file.childNames(), (QStringList{QStringLiteral("location"), QStringLiteral("date_modified"),
                                              QStringLiteral("date_created")}));
    QFileInfo const info(path);
    EXPECT_EQ(file.child(QStringLiteral("location")).text, info.absolutePath());
    // This date follows the short format of the system's locale, while the creation date below is
    // ISO text. A reader of the XML cannot parse both in the same way.
    EXPECT_EQ(file.child(QStringLiteral("date_modified")).text,
              QLocale::system().toString(info.lastModified(), QLocale::ShortFormat));
    // Some file systems record no birth time; the time of the last metadata change then takes its
    // place.
    QDateTime const created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
    EXPECT_EQ(file.child(QStringLiteral("date_created")).text, created.toString(Qt::ISODate));
    // Pins the form without fractions of a second and without a zone suffix.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                    .match(file.child(QStringLiteral("date_created")).text)
                    .hasMatch())
        << file.child(QStringLiteral("date_created")).text.toStdString();
    // The file element goes before the summary and does not replace it.
    EXPECT_EQ(marker.children.at(1).name, QStringLiteral("summary"));
}

TEST_F(XmlExport, TheDialogAsksForTheFile)
{
    MarkerFixture m;
    boost::shared_ptr<Document> document = m.handOver();
    QString const path = pathOf(QStringLiteral("asked.xml"));
    SaveDialogs dialogs({path});
    // The filters come in one string separated by tabs. The dialog gets them as a list, with "All
    // Files (*.*)" added at the end.
    XMLExporter().exportDocument(*document, nullptr, QStringLiteral("XML File (*.xml)\tText (*.txt)"));
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].caption, QStringLiteral("Export Document as"));
    EXPECT_EQ(dialogs.seen()[0].filters, (QStringList{QStringLiteral("XML File (*.xml)"), QStringLiteral("Text (*.txt)"),
                                                      QStringLiteral("All Files (*.*)")}));
    // The way through the dialog must give the same bytes as an export to a device.
    EXPECT_EQ(readAll(path), exported(document));
}

TEST_F(XmlExport, ACancelledDialogWritesNothing)
{
    MarkerFixture m;
    boost::shared_ptr<Document> document = m.handOver();
    // An empty path is the answer of a cancelled dialog. The export then returns without an
    // exception and without a file.
    SaveDialogs dialogs({QString()});
    XMLExporter().exportDocument(*document, nullptr, QStringLiteral("XML File (*.xml)"));
    EXPECT_EQ(dialogs.seen().size(), 1u);
    EXPECT_TRUE(QDir(mDir.path()).entryList(QDir::Files).isEmpty());
}

// Only an empty answer is a cancelled dialog: a name that starts with a dot is written.
TEST_F(XmlExport, ANameThatStartsWithADotIsWritten)
{
    MarkerFixture m;
    boost::shared_ptr<Document> document = m.handOver();
    QString const path = pathOf(QStringLiteral(".hidden.xml"));
    SaveDialogs dialogs({path});
    XMLExporter().exportDocument(*document, nullptr, QStringLiteral("XML File (*.xml)"));
    EXPECT_EQ(dialogs.seen().size(), 1u);
    QByteArray const written = readAll(path);
    EXPECT_EQ(written, exported(document));
    EXPECT_EQ(parse(written).name, QStringLiteral("marker"));
    // Hidden files have to be asked for, or the dot name would not be listed. The full list also
    // shows that nothing else was left in the folder.
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".hidden.xml")});
}

// A pipe, a device behind a link and a link loop are no file to export to: IOError with
// the reason, and the node stays as it was.
TEST_F(XmlExport, ATargetThatIsNoRegularFileRaisesIOErrorAndIsLeftAsItWas)
{
    MarkerFixture m;
    boost::shared_ptr<Document> document = m.handOver();
    // The helper supplies the target paths. The function exports to the path it is given and lets
    // an exception pass, so the helper can see it.
    expectNoSpecialTargetIsWritten(mDir.path(), QStringLiteral(".xml"), [&document](QString const& path) {
        SaveDialogs dialogs({path});
        XMLExporter().exportDocument(*document, nullptr, QStringLiteral("XML File (*.xml)"));
    });
}

TEST_F(XmlExport, AFolderThatDoesNotExistRaisesIOError)
{
    MarkerFixture m;
    boost::shared_ptr<Document> document = m.handOver();
    // The subfolder "missing" is not created beforehand, and the export does not make it.
    SaveDialogs dialogs({pathOf(QStringLiteral("missing/asked.xml"))});
    EXPECT_THROW(XMLExporter().exportDocument(*document, nullptr, QStringLiteral("XML File (*.xml)")), IOError);
}

// Refuses every write, as a device on a full disk or a closed pipe does.
class RefusingDevice : public QIODevice
{
public:
    // Opened here, so the exporter gets a device that is ready for writing and the failure comes
    // from the write itself.
    RefusingDevice() { open(QIODevice::WriteOnly); }

protected:
    // Pure virtual in QIODevice, so it has to exist even for a device that is just written to.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(char const*, qint64) override
    {
        // Set before the failing return: this text is what the exception must carry.
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
};

TEST_F(XmlExport, ADeviceThatRefusesWritesRaisesIOError)
{
    MarkerFixture m;
    boost::shared_ptr<Document> document = m.handOver();
    RefusingDevice device;
    try {
        XMLExporter().exportDocument(*document, &device, QString());
        // Reached when no exception was thrown; without it an export that ignores the refusal
        // would pass.
        ADD_FAILURE() << "no IOError";
    } catch (IOError const& e) {
        EXPECT_STREQ(e.what(), "No space left on device");
    }
}

TEST_F(XmlExport, AFullDiskKeepsTheEarlierFile)
{
    MarkerFixture m;
    boost::shared_ptr<Document> document = m.handOver();
    QString const path = pathOf(QStringLiteral("full.xml"));
    writeFile(path, "earlier bytes\n");
    SaveDialogs dialogs({path});
    {
        // The XML declaration alone takes 55 characters, more than the limit of 32, so no export
        // can fit. The inner block lifts the limit again before the file is read back.
        FileSizeLimit const limit(32);
        EXPECT_THROW(XMLExporter().exportDocument(*document, nullptr, QStringLiteral("XML File (*.xml)")), IOError);
    }
    // Byte for byte the old content: the failed export must neither shorten nor overwrite the
    // file.
    EXPECT_EQ(readAll(path), QByteArray("earlier bytes\n"));
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("full.xml")});
}

// The disk may take the bytes and refuse them only at the sync or the close: the
// export fails there, says why, and the earlier file stays.
TEST_F(XmlExport, ADiskThatRefusesTheDataLateKeepsTheEarlierFileAndSaysWhy)
{
    MarkerFixture m;
    boost::shared_ptr<Document> document = m.handOver();
    QString const path = pathOf(QStringLiteral("late.xml"));
    // The system call to fail, the errno it fails with and the exact message the exception must
    // carry.
    struct Row
    {
        char const* call;
        int error;
        char const* text;
    };
    Row const rows[] = {
        {"fdatasync", EIO, "Cannot write the file to the disk: Input/output error"},
        {"close", ENOSPC, "Cannot close the file: disk full"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.call);
        // Written afresh for each row, so one row cannot influence the next.
        writeFile(path, "earlier bytes\n");
        SaveDialogs dialogs({path});
        // In force until the end of the loop pass. The trailing star also matches longer names
        // that begin with late.xml, not just the final one.
        KivTest::FailingCalls const failing(row.call, QStringLiteral("*/late.xml*"), row.error);
        try {
            XMLExporter().exportDocument(*document, nullptr, QStringLiteral("XML File (*.xml)"));
            ADD_FAILURE() << "no IOError";
        } catch (IOError const& e) {
            EXPECT_STREQ(e.what(), row.text);
        }
        // Proves that the chosen call was really made to fail; otherwise the exception could have
        // had another cause.
        EXPECT_GT(failing.failed(), 0);
        EXPECT_EQ(readAll(path), QByteArray("earlier bytes\n"));
        // Hidden files are listed too, so a leftover working file under a dot name would be
        // noticed.
        EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("late.xml")});
    }
}

} // namespace
