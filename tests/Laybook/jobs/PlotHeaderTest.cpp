// The block of marker information beside a plotted lay: its lines row by row, the
// size tables per layer, the measures in the locale's units, its place on the
// canvas with and without the split placement, and its errors.

#include "tests/Laybook/jobs/PlotJobSupport.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/units/KivLocale.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QStringList>

using namespace KivSystem;
using JobTest::canonical;
using PlotTest::OpenPlotGenerator;

namespace {

// Writes the header block of a small shirt marker and compares its text, extent, position and
// error code with values worked out by hand. headerRows chooses the rows in the current plot
// options, then building a WrittenHeader runs the generator inside its constructor, and the test
// reads the results from its fields. The options and the length units are shared state that the
// generator reads while writing, so they have to be set before the WrittenHeader is built.
// TearDown puts the units back to centimetres.
class PlotHeader : public JobTest::FreshJobState
{
protected:
    // The inch test sets its units on a local KivLocale and the generator's output follows, so the
    // setting outlives that object. Left in place, it would carry over into the next test.
    void TearDown() override
    {
        KivLocale locale;
        locale.setLengthUnitX(LengthUnit::centimeter);
        locale.setLengthUnitY(LengthUnit::centimeter);
        // This override replaces the base class's TearDown, so the base's own clean-up has to be
        // called by hand.
        FreshJobState::TearDown();
    }
};

// Only the rows given are on.
void headerRows(std::initializer_list<e_Option_Marker> rows)
{
    // A reference, so the changes below land in the options the generator reads.
    CDbMarkerOptions& current = Current_Plotting_Options_Marker();
    // Counts through the enumerators from the first header row to the last, which must stay
    // contiguous. All are cleared before the chosen ones are set, so rows left on by default do
    // not slip into the text.
    for (int flag = e_Entete_Nom_Fichier; flag <= e_Entete_Message; ++flag)
        current.Set_Option(static_cast<e_Option_Marker>(flag), false);
    for (e_Option_Marker row : rows)
        current.Set_Option(row, true);
}

// One block written into a fresh document; its "object" and what it reported.
struct WrittenHeader
{
    // The block is written during construction. A change to the marker, the options or the units
    // after that needs a new WrittenHeader.
    WrittenHeader(PlotTest::ShirtMarker& shirt, PlotterInfo const& plotter = PlotterInfo(),
                  PlotDeviceWidget const* widget = nullptr, double plotted = 0.0)
        : generator(SvgOptions(), plotter)
    {
        // The document has to exist before curDomDoc() can create elements for it, so this comes
        // first.
        root = generator.createDomDocument(QStringLiteral("J"));
        body = generator.curDomDoc().createElement(QStringLiteral("jobBody"));
        canvas = generator.curDomDoc().createElement(QStringLiteral("canvas"));
        // Together with the time taken after the call this brackets the moment of writing, which a
        // test of the date row cannot know exactly.
        before = QDateTime::currentDateTime();
        written = generator.headerInfoToSvg(shirt.fabric(), &shirt.marker.drawing(), 18, plotter.leftMargin, plotter,
                                            widget, root, body, canvas, width, plotted, false, &error);
        after = QDateTime::currentDateTime();
        object = canvas.firstChildElement(QStringLiteral("object"));
    }

    // The text of the block cut at its line breaks. A block that was not written gives one empty
    // string and not an empty list, as split keeps the whole of a text without a separator.
    QStringList lines() const
    {
        return object.firstChildElement(QStringLiteral("text")).text().split(QLatin1Char('\n'));
    }

    OpenPlotGenerator generator;
    QDomElement root;
    QDomElement body;
    QDomElement canvas;
    QDomElement object;
    QDateTime before;
    QDateTime after;
    // The start values differ from those of a successful call, so an error of 0 shows that the
    // generator did set it.
    double width = -1;
    short error = -1;
    bool written = false;
};

// Formats an expected measure with the units in force at the time of the call. Lengths of the lay
// run along X and widths along Y, and the two axes have their own units.
QString measure(double value, bool alongX)
{
    KivLocale const locale;
    KivLocale::Options const options(KivLocale::ShowUnit | KivLocale::KeepTrailingZeros);
    return alongX ? locale.formatLengthX(value, options) : locale.formatLengthY(value, options);
}

} // namespace

// The extent is the longest line at 1 a character plus a gap of 0.2. "File Name:Shirt" has 15
// characters and gives 15.2, "File Name:Untitled" has 18 and gives 18.2.
TEST_F(PlotHeader, NameAndFabricRowsWriteOneTextAndTheExtent)
{
    // One marker and the block expected of it. An empty path or fabric name stands for an unnamed
    // document or fabric, which the text replaces by "Untitled" or "Nameless".
    struct Row
    {
        char const* what;
        char const* path;
        char const* fabric;
        bool spliceAbove;
        char const* text;
        char const* y;
        double width;
    };
    const Row rows[] = {
        {"named", "/jobs/Shirt.kiv", "Blue", true, "File Name:Shirt\nFabric:Blue", "2", 15.2},
        {"marks below move the block up", "/jobs/Shirt.kiv", "Blue", false, "File Name:Shirt\nFabric:Blue", "3.5",
         15.2},
        {"no document name", "", "Blue", true, "File Name:Untitled\nFabric:Blue", "2", 18.2},
        {"no fabric name", "/jobs/Shirt.kiv", "", true, "File Name:Shirt\nFabric:Nameless", "2", 15.2},
    };
    for (auto const& row : rows) {
        PlotTest::ShirtMarker shirt;
        shirt.marker.drawing().setFilePath(QLatin1String(row.path));
        shirt.fabric()->Nom = QLatin1String(row.fabric);
        headerRows({e_Entete_Nom_Fichier, e_Entete_Tissu});
        // With this option off the block starts at 3.5 and not at 2, a shift of 1.5.
        Current_Plotting_Options_Marker().Set_Option(e_Marques_Raccord, row.spliceAbove);
        WrittenHeader header(shirt);
        EXPECT_TRUE(header.written) << row.what;
        EXPECT_EQ(header.error, 0) << row.what;
        EXPECT_DOUBLE_EQ(header.width, row.width) << row.what;
        // The text's x is the middle of the block without its gap: (15.2 - 0.2) / 2 = 7.5, or 9
        // for the untitled document. QString::number keeps six digits, which hides rounding in the
        // last places.
        QString const x = QString::number((row.width - 0.2) / 2);
        EXPECT_EQ(canonical(header.object),
                  QStringLiteral("<object pieceName=\"\"><text angle=\"0\" fontFamily=\"Courier\" fontSize=\"18\" "
                                 "horzAlign=\"left\" tool=\"pen0\" x=\"%1\" y=\"%2\">%3</text><path color=\"#000000\" "
                                 "tool=\"none\">L 0 150 L 0 150 L 0 0 L 0 0 </path></object>")
                      .arg(x, QLatin1String(row.y), QLatin1String(row.text)))
            << row.what;
        // The pen is left at 0, the same pen the text's "pen0" names.
        EXPECT_EQ(header.generator.currentPen(), 0);
        // The document read from the file must equal the one in memory, so neither escaping nor
        // the line break in the text may change it.
        QDomDocument const read = PlotTest::readBack(header.generator.curDomDoc());
        JobTest::expectWellFormedPlotJob(read);
        EXPECT_EQ(canonical(read), canonical(header.generator.curDomDoc())) << row.what;
    }
}

// Checks the default rows as a whole, and that the row count worked out beforehand agrees with the
// lines really written.
TEST_F(PlotHeader, DefaultRowsWithTheSizeTablePerLayer)
{
    PlotTest::ShirtMarker shirt;
    // Four garments on a lay of 100 give the estimate of 25 a garment further down.
    shirt.marker.layer(1, 1)->Total_Vetements = 4;
    shirt.marker.layer(1, 1)->Aire_Placee = 3000;
    // Brings back the default choice of rows, as no headerRows call is made here.
    Current_Plotting_Options_Marker().Initialisations();
    short error = -1;
    // Eleven fixed lines and the date make 12; the two sizes take a line each under their heading.
    EXPECT_EQ(OpenPlotGenerator().calculateHeaderInfoRowNum(shirt.fabric(), &shirt.marker.drawing(), &error, 1, 1),
              12);
    EXPECT_EQ(error, 0);

    WrittenHeader header(shirt);
    // A failed block would have no twelfth line, so the test stops here and does not index past
    // the end.
    ASSERT_TRUE(header.written);
    QStringList const lines = header.lines();
    ASSERT_EQ(lines.size(), 12) << JobTest::joined(lines);
    KivLocale const locale;
    // The first eleven lines in order. The date is left out because it depends on the clock and is
    // compared apart.
    QStringList const expected{
        QStringLiteral("File Name:Shirt"),
        QStringLiteral("Style File:shirt.pat"),
        QStringLiteral("    Size    Special       Layer #1"),
        QStringLiteral("    38      M             2"),
        QStringLiteral("    40      L             1"),
        QStringLiteral("Fabric:Blue"),
        QStringLiteral("Marker Type:Plain"),
        QStringLiteral("Width:") + measure(150, false),
        QStringLiteral("Length:") + measure(100, true),
        QStringLiteral("Estimate:") + measure(25, true),
        // The placed area as a share of the lay: 3000 of 100 by 150.
        QStringLiteral("Efficiency:") + locale.formatPercentage(0.2, KivLocale::ShowUnitIfInlined),
    };
    EXPECT_EQ(JobTest::joined(lines.mid(0, 11)), JobTest::joined(expected));
    // The second may turn over while the block is written, so the time before or the time after is
    // accepted.
    QString const date = lines.at(11);
    EXPECT_TRUE(date == QStringLiteral("Plot Date:") + QLocale::system().toString(header.before, QLocale::LongFormat)
                || date == QStringLiteral("Plot Date:") + QLocale::system().toString(header.after, QLocale::LongFormat))
        << date.toStdString();
    // The block is as wide as its widest line (1 a character), and the gap.
    int widest = 0;
    for (QString const& line : lines)
        widest = std::max(widest, int(line.size()));
    EXPECT_DOUBLE_EQ(header.width, widest + 0.2);

    // The message row shows the drawing's title; a size of no garments on the layer
    // gets no line, and the count agrees.
    shirt.marker.drawing().Titre = QStringLiteral("Rush");
    // The message adds a line and size 40, set to no garments just below, loses one: 12 + 1 - 1 is
    // 12 again.
    Current_Plotting_Options_Marker().Set_Option(e_Entete_Message, true);
    shirt.marker.drawing().Avoir_Style(0)->Trouver_Liste_Grandeurs_Layer(1, &error)->Set_Qte_BreakDown_Grandeur_Layer(
        1, 0, 0);
    EXPECT_EQ(OpenPlotGenerator().calculateHeaderInfoRowNum(shirt.fabric(), &shirt.marker.drawing(), &error, 1, 1),
              12);
    // The first WrittenHeader still holds the old text, so the block is written once more. Its
    // message comes last, after the date.
    WrittenHeader again(shirt);
    QStringList const shorter = again.lines();
    EXPECT_EQ(shorter.size(), 12);
    EXPECT_EQ(shorter.last(), QStringLiteral("Message:Rush"));
    EXPECT_FALSE(shorter.contains(QStringLiteral("    40      L             1")));
}

// The spaces are part of the expected text: "Plain" follows the colon directly, the other words
// start with a space, and "One Way" ends with one. Fold modes 1 and 2 both read "Fold".
TEST_F(PlotHeader, MarkerTypeWords)
{
    struct Row
    {
        signed char fold;
        bool stripes;
        bool oneWay;
        char const* line;
    };
    const Row rows[] = {
        {0, false, false, "Marker Type:Plain"},
        {1, false, true, "Marker Type: Fold One Way "},
        {0, true, false, "Marker Type: Plaid and Stripes"},
        {2, true, true, "Marker Type: Fold Plaid and Stripes One Way "},
    };
    for (auto const& row : rows) {
        PlotTest::ShirtMarker shirt;
        shirt.fabric()->Mode_Pli = row.fold;
        shirt.fabric()->Swatch_On = row.stripes;
        shirt.fabric()->Sens_Unique = row.oneWay;
        headerRows({e_Entete_Type_Marker});
        WrittenHeader header(shirt);
        // The whole list is compared, so a second row left on would fail here too.
        EXPECT_EQ(header.lines(), QStringList{QLatin1String(row.line)});
    }
}

TEST_F(PlotHeader, MeasuresInInchesAndDifferingWidths)
{
    {
        PlotTest::ShirtMarker shirt;
        // The pair is length, then width. At 2.5396825396825 cm an inch they come to 100.0125 and
        // 60.0075 inches.
        shirt.marker.layOut(1, {{254.0, 152.4}});
        KivLocale locale;
        locale.setLengthUnitX(LengthUnit::inch);
        locale.setLengthUnitY(LengthUnit::inch);
        headerRows({e_Entete_Largeur, e_Entete_Longueur});
        // Built after the units were changed, since the measures are turned into text during
        // construction.
        WrittenHeader header(shirt);
        KivLocale::Options const options(KivLocale::ShowUnit | KivLocale::KeepTrailingZeros);
        // The system's inch: 254 cm is a little over 100 inches.
        EXPECT_EQ(header.lines(),
                  (QStringList{QStringLiteral("Width:") + locale.formatNumber(152.4 / 2.5396825396825, options)
                                   + QStringLiteral(" in"),
                               QStringLiteral("Length:") + locale.formatNumber(254 / 2.5396825396825, options)
                                   + QStringLiteral(" in")}));
    }
    {
        // WrittenHeader takes a ShirtMarker, so this marker with two layers calls the generator by
        // hand.
        LaybookTest::MarkerFixture marker({true, true});
        marker.drawing().setFilePath(QStringLiteral("/jobs/Shirt.kiv"));
        short const style = marker.addStyle(QStringLiteral("s"), {{38, QStringLiteral("M"), {1, 1}}});
        CDbPieceObject* piece = marker.addPiece(1, style, 10, 20);
        marker.place(1, 1, piece, 1, LaybookTest::placedAt(5, 5));
        // The layers are 150 and 160 wide, so there is no single width to show, and the efficiency
        // reads "None" as well.
        marker.layOut(1, {{100, 150}, {80, 160}});
        headerRows({e_Entete_Largeur, e_Entete_Efficacite});
        OpenPlotGenerator generator;
        QDomElement root = generator.createDomDocument(QStringLiteral("J"));
        QDomElement body = generator.curDomDoc().createElement(QStringLiteral("jobBody"));
        QDomElement canvas = generator.curDomDoc().createElement(QStringLiteral("canvas"));
        double width = 0;
        short error = -1;
        ASSERT_TRUE(generator.headerInfoToSvg(marker.fabric(1), &marker.drawing(), 18, 0, PlotterInfo(), nullptr, root,
                                              body, canvas, width, 0.0, false, &error));
        QDomElement const object = canvas.firstChildElement();
        EXPECT_EQ(object.firstChildElement(QStringLiteral("text")).text(),
                  QStringLiteral("Width:None\nEfficiency:None"));
        // The block is still placed by the largest width.
        EXPECT_EQ(object.firstChildElement(QStringLiteral("path")).text(),
                  QStringLiteral("L 0 160 L 0 160 L 0 0 L 0 0 "));
    }
}

// Varies the device panel alone and looks at the block's y: 158 when the split applies, 2 when it
// falls back to the ordinary placement.
TEST_F(PlotHeader, SplitPlacementByThePaperHeight)
{
    struct Row
    {
        char const* what;
        bool widget;
        int currentPaper;
        double paperLength;
        char const* y;
    };
    // Two lines, 2 each. Split: the usable height 50 of the paper; 160 leaves 10 on
    // the last paper, the block stands above three whole papers. Without a usable
    // paper the block stands as without the split.
    const Row rows[] = {
        {"split", true, 0, 60, "158"},
        {"no widget", false, 0, 60, "2"},
        {"paper index outside the list", true, 3, 60, "2"},
        {"negative paper index", true, -1, 60, "2"},
        {"no usable height", true, 0, 10, "2"},
    };
    for (auto const& row : rows) {
        PlotTest::ShirtMarker shirt;
        shirt.marker.layOut(1, {{100, 160}});
        headerRows({e_Entete_Nom_Fichier, e_Entete_Tissu});
        Current_Plotting_Options_Marker().Set_Option(e_Placement_Divise, true);
        PlotTest::FakePlotDeviceWidget device;
        // One paper with 5 taken off at both ends. A length of 60 leaves 50 to use, a length of 10
        // leaves 0. With one entry in the list, 0 is the only valid index.
        device.info.papers.append(PlotPaperInfo{row.paperLength, 5, 5});
        device.info.currentPaper = row.currentPaper;
        // The row without a widget passes null, which the generator accepts and treats as no
        // split.
        WrittenHeader header(shirt, PlotterInfo(), row.widget ? &device : nullptr);
        EXPECT_TRUE(header.written) << row.what;
        EXPECT_EQ(header.object.firstChildElement(QStringLiteral("text")).attribute(QStringLiteral("y")),
                  QLatin1String(row.y))
            << row.what;
    }
}

TEST_F(PlotHeader, ErrorsOfTheSizeTablesAndAFailedBlockInAConversion)
{
    PlotTest::ShirtMarker shirt;
    // A size that keeps fewer layers than the document.
    short code = 0;
    CDbLayerGrandeursObjectTable* sizes = shirt.marker.drawing().Avoir_Style(0)->Trouver_Liste_Grandeurs_Layer(1, &code);
    ASSERT_EQ(code, 0);
    // Takes the first layer's quantity from the first size, so the size table no longer matches
    // the document's layer count.
    sizes->Retire_Quantite_Layer(0, 0);
    short error = 0;
    // A failed count returns 0 rows, and the reason is in the error code.
    EXPECT_EQ(OpenPlotGenerator().calculateHeaderInfoRowNum(shirt.fabric(), &shirt.marker.drawing(), &error, 1, 1), 0);
    EXPECT_EQ(error, 3054);
    // Writing the block meets the same table and hands on the same code, 3054.
    WrittenHeader header(shirt);
    EXPECT_FALSE(header.written);
    EXPECT_EQ(header.error, 3054);
    // Nothing reaches the canvas.
    EXPECT_TRUE(header.object.isNull());

    // A style whose table does not reach the fabric.
    EXPECT_EQ(OpenPlotGenerator().calculateHeaderInfoRowNum(shirt.fabric(), &shirt.marker.drawing(), &error, 2, 1), 0);
    EXPECT_EQ(error, 3047);

    // In a conversion the failed block is fatal; the document stays.
    CDbMarkerShareGlobales::instance()->setPlotHeadersOn(true);
    // The headers were switched on above because the conversion has to reach the block for its
    // error to matter.
    CDbPlotSvgGenerator generator{SvgOptions(), PlotterInfo()};
    EXPECT_THROW(generator.drawingToSvg(&shirt.marker.drawing(), PlotterInfo(), nullptr), FatalError);
    // The fabric's document was begun before its header failed, and it stays in the list after the
    // exception.
    ASSERT_EQ(generator.domDocs().size(), 1);
    JobTest::expectWellFormedPlotJob(PlotTest::readBack(generator.domDocs().at(0)));
}

// pushBack ignores an empty line. Otherwise it appends the line and empties the caller's string,
// so the same variable can collect the next line.
TEST_F(PlotHeader, OnlyNonEmptyLinesArePushed)
{
    QStringList lines;
    QString line;
    CDbPlotSvgGenerator::pushBack(lines, line);
    EXPECT_TRUE(lines.isEmpty());
    // The leading space comes through, so lines are not trimmed.
    line = QStringLiteral(" A");
    CDbPlotSvgGenerator::pushBack(lines, line);
    EXPECT_EQ(lines, QStringList{QStringLiteral(" A")});
    EXPECT_TRUE(line.isEmpty());
}
