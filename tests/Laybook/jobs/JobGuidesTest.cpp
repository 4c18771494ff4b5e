// Guide lines of the layers, their labels and repeat marks, and the grain line of a
// placed piece, as job document paths.

#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

using namespace KivSystem;
using JobTest::canonical;
using JobTest::TestGenerator;

namespace {

// The tests place guide lines or a grain line on a small marker, export them into a new document
// and compare the resulting paths point by point. Two layouts recur: layers laid end to end along
// X, where a position counts from its own layer's start, and a single layer or piece for labels,
// repeat marks and grain lines. The marker and the shared options have to be set up before the
// export, since the generator reads them while writing. Each error argument starts at -1, so that
// an expected 0 proves the writer set it.
class JobGuides : public JobTest::FreshJobState
{};

// Only path elements are collected. Labels and the document's first child have other tags, so
// callers compare the result without dropping an entry.
QStringList guidePathData(QDomElement const& parent)
{
    QStringList data;
    for (QDomElement e = parent.firstChildElement(QStringLiteral("path")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("path")))
        data << e.text();
    return data;
}

// The list holds x and y in turn and must have an even length, since each step reads two values.
// The first pair gets M and the others L, so {0, 75, -1.5, 74} becomes "M 0 75 L -1.5 74 " with
// its closing blank.
QString mark(std::vector<double> const& xy)
{
    QString data;
    for (std::size_t i = 0; i < xy.size(); i += 2)
        data += QStringLiteral("%1 %2 %3 ").arg(i == 0 ? "M" : "L").arg(xy[i]).arg(xy[i + 1]);
    return data;
}

} // namespace

// Layers of 100 and 80 lie end to end, so a vertical line at 50 on the second is drawn at 100 + 50
// = 150. Each line leaves a triangle at both ends, with its apex on the fabric's edge and its body
// 1.5 outside.
TEST_F(JobGuides, GuideLinesOfTheLayers)
{
    struct Line
    {
        short layer;
        bool horizontal;
        double position;
    };
    // Scale and margin combine differently for the two splice settings. With scale 2, margin 5 and
    // a line at 10, marks above give (10 + 5) * 2 = 30, and marks below give 10 * 2 + 5 = 25. The
    // triangles keep their size at any scale.
    struct Row
    {
        char const* what;
        std::vector<Line> lines;
        // When joined, the left mark, the line across the layer and the right mark form one path:
        // the pen goes from the closed left apex straight to the right one.
        bool joined;
        bool spliceAbove;
        double scale;
        double leftMargin;
        QStringList paths;
    };
    QString const leftOf75 = mark({0, 75, -1.5, 74, -1.5, 76, 0, 75});
    QString const rightOf75 = mark({100, 75, 101.5, 74, 101.5, 76, 100, 75});
    // In the row with three horizontal lines only the one at the width of 150 is drawn. The bounds
    // are therefore uneven: the far edge itself counts, the near edge at 0 does not.
    const Row rows[] = {
        {"a horizontal line: its two end marks", {{1, true, 75}}, false, true, 1, 0, {leftOf75, rightOf75}},
        {"joined: one path from mark to mark",
         {{1, true, 75}},
         true,
         true,
         1,
         0,
         {mark({0, 75, -1.5, 74, -1.5, 76, 0, 75, 100, 75, 101.5, 74, 101.5, 76, 100, 75})}},
        {"horizontal lines at the width, at 0 and past the width",
         {{1, true, 150}, {1, true, 0}, {1, true, 150.5}},
         false,
         true,
         1,
         0,
         {mark({0, 150, -1.5, 149, -1.5, 151, 0, 150}), mark({100, 150, 101.5, 149, 101.5, 151, 100, 150})}},
        {"a vertical line on the second layer, upper edge first",
         {{2, false, 50}},
         false,
         true,
         1,
         0,
         {mark({150, 150, 149, 151.5, 151, 151.5, 150, 150}), mark({150, 0, 149, -1.5, 151, -1.5, 150, 0})}},
        // Accepted up to the layer's end on the canvas, not its own length.
        {"vertical lines up to the layer's end on the canvas",
         {{2, false, 180}, {2, false, 180.5}},
         false,
         true,
         1,
         0,
         {mark({280, 150, 279, 151.5, 281, 151.5, 280, 150}), mark({280, 0, 279, -1.5, 281, -1.5, 280, 0})}},
        {"marks placed off the canvas margin scaled",
         {{1, false, 10}},
         false,
         true,
         2,
         5,
         {mark({30, 300, 29, 301.5, 31, 301.5, 30, 300}), mark({30, 0, 29, -1.5, 31, -1.5, 30, 0})}},
        // Below the fabric first, and the margin is not scaled.
        {"splice marks below",
         {{1, false, 10}},
         false,
         false,
         2,
         5,
         {mark({25, 0, 24, -1.5, 26, -1.5, 25, 0}), mark({25, 300, 24, 301.5, 26, 301.5, 25, 300})}},
    };
    for (auto const& row : rows) {
        LaybookTest::MarkerFixture marker({true, true});
        marker.layOut(1, {{100, 150}, {80, 150}});
        for (auto const& line : row.lines)
            marker.guideLine(1, line.layer, line.horizontal, line.position);
        Current_Plotting_Options_Marker().Set_Option(e_Lignes_Guide_Jointes, row.joined);
        Current_Plotting_Options_Marker().Set_Option(e_Marques_Raccord, row.spliceAbove);
        SvgOptions options;
        options.setScaleX(row.scale);
        options.setScaleY(row.scale);
        PlotterInfo plotter;
        plotter.leftMargin = row.leftMargin;
        TestGenerator generator(options, plotter);
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        short error = -1;
        generator.exportGuideLine(job, options, &marker.drawing(), marker.fabric(1), 18, 180, false, &error);
        EXPECT_EQ(error, 0) << row.what;
        EXPECT_EQ(guidePathData(job), row.paths) << row.what;
        // None of these lines has a text, and a line without one must not leave an empty label
        // behind.
        EXPECT_TRUE(job.firstChildElement(QStringLiteral("text")).isNull()) << row.what;
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }
}

// The third layer starts at 100 + 2 = 102, so its line at 10 is drawn at 112. Counting a gap for
// the empty second layer too would give 114. The guide line on that empty layer writes nothing.
TEST_F(JobGuides, LayersWithoutLengthTakeNoRoomAndTheGapSeparatesTheOthers)
{
    LaybookTest::MarkerFixture marker({true, true, true});
    marker.layOut(1, {{100, 150}, {0, 150}, {80, 150}});
    marker.guideLine(1, 2, false, 10);
    marker.guideLine(1, 3, false, 10);
    Current_Plotting_Options_Marker().Set_Espace_Entre_Layers(2.0f);
    TestGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    short error = -1;
    generator.exportGuideLine(job, SvgOptions(), &marker.drawing(), marker.fabric(1), 18, 180, false, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(guidePathData(job),
              (QStringList{mark({112, 150, 111, 151.5, 113, 151.5, 112, 150}),
                           mark({112, 0, 111, -1.5, 113, -1.5, 112, 0})}));
}

// With the offset of 5, the label stands at 5 + 10 + 1 + 1.5 = 17.5: the line, half the text and
// the distance to it. Below, y is 5 - 1.5 + 2 = 5.5, where 1.5 is the depth of the end mark.
// Above, it is 5 + 150 + 2 = 157.
TEST_F(JobGuides, LabelsOfVerticalLines)
{
    struct Row
    {
        bool spliceAbove;
        char const* expected;
    };
    // "A\nB" becomes "AB", 2 wide: centred 1 + 1.5 right of the line, one text height
    // (2) above the base line under the fabric, or above the far edge.
    const Row rows[] = {
        {true,
         "<text angle=\"0\" fontFamily=\"Courier\" fontSize=\"12\" horzAlign=\"center\" tool=\"yes\" x=\"17.5\" "
         "y=\"5.5\">AB</text>"},
        {false,
         "<text angle=\"0\" fontFamily=\"Courier\" fontSize=\"12\" horzAlign=\"center\" tool=\"yes\" x=\"17.5\" "
         "y=\"157\">AB</text>"},
    };
    for (auto const& row : rows) {
        LaybookTest::MarkerFixture marker({true});
        marker.layOut(1, {{100, 150}});
        marker.guideLine(1, 1, false, 10)->Set_Texte(QStringLiteral("A\nB"));
        // A second line without text proves that labels are written for each line by itself, so
        // exactly one text is expected.
        marker.guideLine(1, 1, false, 20);
        Current_Plotting_Options_Marker().Set_Option(e_Marques_Raccord, row.spliceAbove);
        TestGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        generator.setOffset({5, 5});
        short error = -1;
        generator.exportGuideLine(job, SvgOptions(), &marker.drawing(), marker.fabric(1), 12, 100, false, &error);
        QDomNodeList const texts = job.elementsByTagName(QStringLiteral("text"));
        // This has to stop the test when it fails, because the first text is read right after it.
        ASSERT_EQ(texts.count(), 1);
        EXPECT_EQ(canonical(texts.item(0)), QLatin1String(row.expected));
        // The label follows the marks of its line.
        EXPECT_EQ(texts.item(0).previousSibling().nodeName(), QStringLiteral("path"));
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }
}

// No guide line is set here: these marks depend only on the marker's size. Scaled to 200 percent
// the width is 300 and the marks appear, at 1 percent it is 1.5 and they do not. Their coordinates
// stay unscaled, at 150 and 0.
TEST_F(JobGuides, RepeatMarksForAMarkerWiderThanOnePass)
{
    struct Row
    {
        // A length of 35 has room for three pairs, the first at 10 and the last at 30. A length of
        // 10 gets none, as a mark at the very end is not drawn.
        double length;
        float yScale;
        int marks;
    };
    // 150 at 200 % is wider than the plotter (182) and two margins.
    const Row rows[] = {{35, 200, 6}, {10, 200, 0}, {35, 1, 0}};
    for (auto const& row : rows) {
        LaybookTest::MarkerFixture marker({true});
        marker.layOut(1, {{row.length, 150}});
        marker.drawing().Echelle_Y = row.yScale;
        TestGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        short error = -1;
        generator.exportGuideLine(job, SvgOptions(), &marker.drawing(), marker.fabric(1), 18, 0, false, &error);
        QStringList const written = guidePathData(job);
        // A wrong count must end the test here, since the fifth path is read by index below.
        ASSERT_EQ(written.size(), row.marks) << row.length << " " << row.yScale;
        if (row.marks == 0)
            continue;
        EXPECT_EQ(written.mid(0, 2),
                  (QStringList{mark({10, 150, 9, 148.5, 11, 148.5, 10, 150}), mark({10, 0, 9, 1.5, 11, 1.5, 10, 0})}));
        EXPECT_EQ(written[4], mark({30, 150, 29, 148.5, 31, 148.5, 30, 150}));
    }
}

// Matching counts are not enough: a drawing and a fabric with no layers at all are refused with
// the same 3054 as counts that differ in either direction.
TEST_F(JobGuides, LayerCountsThatDifferWriteNothing)
{
    struct Row
    {
        int documentLayers;
        int fabricLayers;
    };
    for (Row const row : {Row{0, 0}, Row{2, 1}, Row{1, 2}}) {
        CDbMarkerDrawing drawing;
        for (int i = 0; i < row.documentLayers; ++i)
            drawing.getLayerObjectTable().append(new CDbLayerObject(QStringLiteral("L")));
        CDbTissusObject fabric;
        fabric.Layers = new CDbLayerTissuObjectsTable();
        for (int i = 0; i < row.fabricLayers; ++i) {
            fabric.Layers->push_back(Nouveau_Layer_Tissu());
            // The layers get a length so that they would take room on the canvas. Otherwise an
            // empty result could also come from layers without length being left out.
            fabric.Layers->back()->Longueur_Occupee = 100;
        }
        TestGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        short error = -1;
        generator.exportGuideLine(job, SvgOptions(), &drawing, &fabric, 18, 0, false, &error);
        EXPECT_EQ(error, 3054);
        EXPECT_EQ(job.childNodes().count(), 1);
    }
}

// The line is centred on x 100: cut to 20 it runs from 90 to 110, and uncut at 10 from 95 to 105.
// A barb starts 1 inside the end and 0.5 to the side. In the last row only X is scaled, so 95
// becomes 190 while y stays 50.
TEST_F(JobGuides, GrainLine)
{
    struct Row
    {
        bool startBarb;
        bool endBarb;
        double length;
        double scale;
        QString expected;
    };
    // The piece is 40 long: a grain line of 30 is cut to 20, one of 10 stays; the
    // path is scaled and takes no offset.
    const Row rows[] = {
        {true, true, 30, 1, mark({91, 50, 91, 50.5, 90, 50, 110, 50, 109, 50.5, 109, 50})},
        {true, false, 30, 1, mark({91, 50, 91, 50.5, 90, 50, 110, 50})},
        {false, true, 30, 1, mark({90, 50, 110, 50, 109, 50.5, 109, 50})},
        {false, false, 10, 1, mark({95, 50, 105, 50})},
        {false, false, 10, 2, mark({190, 50, 210, 50})},
    };
    for (auto const& row : rows) {
        LaybookTest::MarkerFixture marker;
        short const style = marker.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        CDbPieceObject* piece = marker.addPiece(1, style, 40, 20);
        CDbPolygone* polygon = marker.place(1, 1, piece, 1, {80, 40})->Premier_Poly;
        Set_Caracs_Droit_Fil(piece, row.startBarb, row.endBarb, 0);
        Set_Min_Max_Groupe(piece, false);
        G_Forcer_Longueur_Droit_Fil(piece, row.length, true);
        // The piece itself keeps the full 30. That the path is only 20 long is therefore the work
        // of the writer, not of the call that sets the length.
        ASSERT_DOUBLE_EQ(G_Avoir_Longueur_Droit_Fil(piece), row.length);
        SvgOptions options;
        options.setScaleX(row.scale);
        TestGenerator generator(options);
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        generator.setOffset({7, 7});
        // This is the middle of the placed piece: 80 + 40 / 2 = 100 and 40 + 20 / 2 = 50. The path
        // is built around this point, and the offset set above must not show in it.
        CDbMarkPointObject centre;
        centre.x = 100;
        centre.y = 50;
        generator.exportRightLine(job, options, piece, centre, polygon);
        EXPECT_EQ(guidePathData(job), QStringList{row.expected});
        EXPECT_THROW(generator.exportRightLine(job, options, nullptr, centre, polygon), AssertionError);
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }
}
