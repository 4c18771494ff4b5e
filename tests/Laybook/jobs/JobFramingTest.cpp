// The surroundings of a plotted fabric: layer separations and frames, splice marks,
// stripe ticks, guide-line end marks, the room they need outside the marker, and the
// texts of several layers laid one after the other.

#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <limits>

using namespace KivSystem;
using JobTest::TestGenerator;

namespace {

// Each test lays out a small marker with known lengths and widths, lets one writer of the
// generator add elements to a document, and compares the text of those elements with exact path
// data. The document has to be created first, because elements are made from it, and it already
// holds one child, which the comparisons skip. Plotting options and global settings are shared by
// all tests, and no test body puts them back, so a clean start has to come from the fixture. Where
// a writer reports through an error argument, the tests preset that argument to a value other than
// the expected one.
class JobFraming : public JobTest::FreshJobState
{};

// The path data of every element under the parent, in order.
QStringList pathData(QDomElement const& parent)
{
    // Any child element counts here, whatever its tag, so a stray text or a second header would
    // show up as an extra entry. Callers that pass a whole job drop the first entry, which
    // createDomDocument writes itself.
    QStringList data;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        data << e.text();
    return data;
}

// The blank after the last number belongs to the expected text. Numbers take the default format of
// arg, six significant digits, so 150.634921 would read 150.635.
QString line(double x1, double y1, double x2, double y2)
{
    return QStringLiteral("M %1 %2 L %3 %4 ").arg(x1).arg(y1).arg(x2).arg(y2);
}

// Two layers of lengths 100 and 80, widths 150 and 160.
struct TwoLayers
{
    // The marker is declared below but already exists here, since members are initialised before
    // the constructor body runs. Its list has one entry for each layer laid out.
    TwoLayers() { marker.layOut(1, {{100, 150}, {80, 160}}); }
    CDbTissusObject* fabric() const { return marker.fabric(1); }
    LaybookTest::MarkerFixture marker{{true, true}};
};

} // namespace

// With a gap of 2 the second layer runs from 100 + 2 = 102 to 102 + 80 = 182, and both sides of
// the gap get a separation, the far side first. Without a gap the two sides fall together at 100
// and one line is left. The separations are 150 tall in both cases, although the second layer is
// 160 wide.
TEST_F(JobFraming, SeparationsAndFramesWithAndWithoutAGap)
{
    struct Row
    {
        float gap;
        QStringList separations;
        // Each frame starts with the left end, then the far edge, the near edge and the right end.
        // Without a gap the second layer has no left end of its own, so seven lines are expected
        // instead of eight.
        QStringList frames;
    };
    const Row rows[] = {
        {2.0f,
         {line(102, 150, 102, 0), line(100, 150, 100, 0)},
         {line(0, 150, 0, 0), line(0, 150, 100, 150), line(0, 0, 100, 0), line(100, 150, 100, 0),
          line(102, 160, 102, 0), line(102, 160, 182, 160), line(102, 0, 182, 0), line(182, 160, 182, 0)}},
        // The separator between two layers spans the wider of them.
        {0.0f,
         {line(100, 150, 100, 0)},
         {line(0, 150, 0, 0), line(0, 150, 100, 150), line(0, 0, 100, 0), line(100, 160, 100, 0),
          line(100, 160, 180, 160), line(100, 0, 180, 0), line(180, 160, 180, 0)}},
    };
    for (auto const& row : rows) {
        TwoLayers layers;
        Current_Plotting_Options_Marker().Set_Espace_Entre_Layers(row.gap);
        TestGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        // The separations and frames go into two loose elements, so that the output of each writer
        // can be compared without the other's lines in between.
        QDomElement separations = generator.curDomDoc().createElement(QStringLiteral("object"));
        short error = -1;
        generator.exportLinesSeparationLayers(separations, SvgOptions(), &layers.marker.drawing(), layers.fabric(),
                                              &error);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(pathData(separations), row.separations) << row.gap;
        QDomElement frames = generator.curDomDoc().createElement(QStringLiteral("object"));
        generator.exportCadrageTissusMultilayers(frames, SvgOptions(), &layers.marker.drawing(), layers.fabric());
        EXPECT_EQ(pathData(frames), row.frames) << row.gap;
        // Loose elements are not part of the document yet. Without these two calls the check of
        // the whole job would not see the paths at all.
        job.appendChild(separations);
        job.appendChild(frames);
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }
}

// Traced from the settings: the left end is 10 + 5 = 15 and the near edge 20 + 1 = 21, offset plus
// margin. The layer is 100 long and 50 wide, so the frame closes at 115 and 71, and the fold lines
// lie at 21 - 2 = 19 and 71 + 2 = 73.
TEST_F(JobFraming, OneChosenLayerIsClosedWithItsFoldLines)
{
    // The first layer holds nothing: the second is the only one framed, from the
    // canvas margins, with fold lines 2 beyond both edges.
    LaybookTest::MarkerFixture marker({true, true});
    marker.layOut(1, {{0, 150}, {100, 50}});
    marker.fabric(1)->Mode_Pli = 3;
    PlotterInfo plotter;
    plotter.leftMargin = 5;
    plotter.bottomMargin = 1;
    TestGenerator generator(SvgOptions(), plotter);
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    generator.setOffset({10, 20});
    // Both writers add to the same element, so the expected list fixes the order of their calls as
    // well as the order of lines within each.
    generator.exportCadrageTissusMultilayers(job, SvgOptions(), &marker.drawing(), marker.fabric(1));
    short error = -1;
    generator.exportLinesSeparationLayers(job, SvgOptions(), &marker.drawing(), marker.fabric(1), &error);
    EXPECT_EQ(error, 0);
    QStringList const written = pathData(job).mid(1);
    EXPECT_EQ(written,
              (QStringList{line(15, 71, 15, 21), line(15, 19, 115, 19), line(15, 73, 115, 73), line(15, 71, 115, 71),
                           line(15, 21, 115, 21), line(115, 71, 115, 21)}));
    JobTest::expectWellFormedJob(generator.curDomDoc());

    // One layer in processing: no frame at all.
    marker.drawing().Avoir_Layer(0)->Rang_Traitement = 0;
    // A new element is needed because the job already holds the paths of the first part, and the
    // point here is that nothing is added.
    QDomElement mono = generator.curDomDoc().createElement(QStringLiteral("object"));
    generator.exportCadrageTissusMultilayers(mono, SvgOptions(), &marker.drawing(), marker.fabric(1));
    EXPECT_TRUE(mono.firstChild().isNull());
}

// The drawing gets a third layer while the fabric keeps two. The separation and stripe writers
// report 3054 and add nothing, whereas the frame writer has no error argument and throws.
TEST_F(JobFraming, LayerCountsThatDifferStopEveryWriter)
{
    TwoLayers layers;
    layers.marker.drawing().Layers.append(new CDbLayerObject(QStringLiteral("extra")));
    CDbMarkerDrawing const* drawing = &layers.marker.drawing();
    // The repeat and the stripe would give ticks if the layer counts agreed. Without them the
    // stripe writer would have nothing to draw, and an empty result would prove nothing about the
    // check.
    layers.fabric()->Swatch_On = true;
    layers.fabric()->Repeat_X = 4;
    layers.marker.stripe(1, false, 1);
    layers.marker.guideLine(1, 1, false, 0.5);
    TestGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    short error = 0;
    generator.exportLinesSeparationLayers(job, SvgOptions(), drawing, layers.fabric(), &error);
    EXPECT_EQ(error, 3054);
    error = 0;
    generator.exportPlaidStripes(job, SvgOptions(), drawing, layers.fabric(), &error);
    EXPECT_EQ(error, 3054);
    // One child is what createDomDocument left, so neither of the two writers has added a path
    // before giving up.
    EXPECT_EQ(job.childNodes().count(), 1);
    EXPECT_THROW(generator.exportCadrageTissusMultilayers(job, SvgOptions(), drawing, layers.fabric()), AssertionError);
    // The room is still measured over the layers both have.
    error = 0;
    // The end mark of a vertical line reaches 1 to each side. At 0.5 it therefore sticks out 1 -
    // 0.5 = 0.5 before the marker, and it takes 1.5 below. The measure is returned although the
    // error is set.
    EXPECT_EQ(generator.getGuidelineOffset(drawing, layers.fabric(), &error), std::make_pair(0.5, 1.5));
    EXPECT_EQ(error, 3054);
    JobTest::expectWellFormedJob(generator.curDomDoc());
}

// The first number of the room starts from the header width 7. A horizontal line adds the 1.5 of
// its mark, and a vertical one adds what its mark reaches before 0. In the row with both, the
// vertical line decides: 7 + (1 - 0.4) = 7.6, not 8.5.
TEST_F(JobFraming, RoomForGuideLinesAndAroundTheMarker)
{
    struct Line
    {
        short layer;
        bool horizontal;
        double position;
        char const* text;
    };
    struct Row
    {
        char const* what;
        std::vector<Line> lines;
        std::pair<double, double> room;
        // The stub text is 1 wide for each character. ABC at 99 ends at 102, which is 2 past the
        // layer's 100, and ABCDEF at 78 ends at 84, 4 past 80. The overflows are not summed, and a
        // line without text at 81 still gives 81 - 80 = 1.
        double overflow;
    };
    const Row rows[] = {
        {"no guide line", {}, {7, 0}, 0},
        {"a horizontal line inside the width", {{1, true, 150, ""}}, {8.5, 0}, 0},
        {"a horizontal line at 0 does not count", {{1, true, 0, ""}}, {7, 0}, 0},
        {"a vertical line at 0.4 after a horizontal one", {{1, true, 10, ""}, {1, false, 0.4, ""}}, {7.6, 1.5}, 0},
        {"a label running past its layer", {{1, false, 99, "ABC"}}, {7, 1.5}, 2},
        {"the last overflowing label wins", {{1, false, 99, "ABC"}, {2, false, 78, "ABCDEF"}}, {7, 1.5}, 4},
        {"a vertical line past the layer", {{2, false, 81, ""}}, {7, 0}, 1},
    };
    for (auto const& row : rows) {
        TwoLayers layers;
        for (auto const& l : row.lines)
            layers.marker.guideLine(1, l.layer, l.horizontal, l.position)->Set_Texte(QLatin1String(l.text));
        TestGenerator generator;
        generator.setMarkerHeaderWidth(7);
        short error = -1;
        // This call has to come before the overflow is read. The overflow getter receives no
        // marker, so it can only return what the generator kept from this measurement.
        EXPECT_EQ(generator.getGuidelineOffset(&layers.marker.drawing(), layers.fabric(), &error), row.room)
            << row.what;
        EXPECT_EQ(error, 0);
        EXPECT_EQ(generator.getGuideLineTextOverfull(), row.overflow) << row.what;
    }

    // Around the marker. With the splice marks above and no texts, neither the breaks
    // nor the labels take room; with texts the labels take 1.5 and the overflow.
    TwoLayers layers;
    // The label ends at 99 + 3 = 102 on a layer 100 long. This overflow of 2 explains the step
    // from 1.5 to 3.5 in the first number once texts are counted.
    layers.marker.guideLine(1, 1, false, 99)->Set_Texte(QStringLiteral("ABC"));
    CDbMarkerShareGlobales::instance()->setPlotBreaksOn(true);
    layers.fabric()->Mode_Marques_Reprise = 3;
    layers.fabric()->Swatch_On = true;
    TestGenerator generator;
    CDbMarkerDrawing const* drawing = &layers.marker.drawing();
    // The float suffix matters: pairs are compared exactly, and the same digits written as a
    // double would be a slightly different value.
    double const margin = 2.5396826f;
    EXPECT_EQ(generator.getOutsideOffset(drawing, layers.fabric(), false), std::make_pair(1.5, 1.5));
    EXPECT_EQ(generator.getOutsideOffset(drawing, layers.fabric(), true), std::make_pair(3.5, 6.0));
    // With this option off the splice marks move below the marker. Their margin then takes the
    // place of the 1.5 there, even though no texts are counted.
    Current_Plotting_Options_Marker().Set_Option(e_Marques_Raccord, false);
    EXPECT_EQ(generator.getOutsideOffset(drawing, layers.fabric(), false), std::make_pair(1.5, margin));

    // What the texts add below: at least 2, except on a fabric folded on its near edge.
    TwoLayers plain;
    plain.fabric()->Swatch_On = true;
    // The first generator has already measured an overflowing label. A new one has no such value
    // that could enter the room of the plain marker.
    TestGenerator fresh;
    EXPECT_EQ(fresh.getOutsideOffset(&plain.marker.drawing(), plain.fabric(), true), std::make_pair(1.5, 3.5));
    plain.fabric()->Mode_Pli = 1;
    EXPECT_EQ(fresh.getOutsideOffset(&plain.marker.drawing(), plain.fabric(), true), std::make_pair(1.5, 3.0));
}

// The same rectangle gives both kinds of mark: mode 2 spans its outer values 10 and 40, mode 1 its
// inner ones 20 and 30, and mode 3 draws both, with the wide one stacked on the narrow one.
// Heights start from 150, the wider layer, not from the 140 of the other.
TEST_F(JobFraming, SpliceMarks)
{
    struct Row
    {
        short mode;
        // Below the marker the shape is moved, not mirrored. It keeps its height of 1.27 and its
        // point order, and ends 0.635 short of the near edge, just as it starts 0.635 beyond the
        // far edge when above.
        bool above;
        QStringList paths;
    };
    const Row rows[] = {
        {2, true, {QStringLiteral("M 40 150.635 L 40 151.905 L 10 151.905 L 40 150.635 ")}},
        {1, true, {QStringLiteral("M 30 150.635 L 30 151.905 L 20 150.635 L 30 150.635 ")}},
        {3,
         true,
         {QStringLiteral("M 40 151.27 L 40 152.54 L 10 152.54 L 40 151.27 "),
          QStringLiteral("M 30 150 L 30 151.27 L 20 150 L 30 150 ")}},
        {2, false, {QStringLiteral("M 40 -1.90476 L 40 -0.634921 L 10 -0.634921 L 40 -1.90476 ")}},
        {0, true, {}},
    };
    for (auto const& row : rows) {
        LaybookTest::MarkerFixture marker({true, true});
        marker.layOut(1, {{100, 150}, {80, 140}});
        CDbTissusObject* fabric = marker.fabric(1);
        fabric->Mode_Marques_Reprise = row.mode;
        fabric->Marques_Reprise = new CDbMarquesRepriseObject(1, 0);
        // A mark whose ends coincide writes nothing.
        fabric->Marques_Reprise->Marques = {Rect_Reel(10, 20, 30, 40), Rect_Reel(5, 5, 5, 5)};
        Current_Plotting_Options_Marker().Set_Option(e_Marques_Raccord, row.above);
        TestGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        generator.exportMarkRepeatedly(job, SvgOptions(), &marker.drawing(), fabric);
        EXPECT_EQ(pathData(job).mid(1), row.paths) << row.mode << row.above;
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }
}

// The flag chooses the edge, and the triangle always points outwards with its body inside the
// fabric: from 150 down to 148.5, or from 0 up to 1.5. It is 2 wide around x and returns to its
// apex to close.
TEST_F(JobFraming, GuideLineEndMarks)
{
    TestGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    generator.exportMarkIntY(job, SvgOptions(), 10, 150, true);
    // At the near edge the apex is at 0 whatever y is.
    generator.exportMarkIntY(job, SvgOptions(), 10, 150, false);
    EXPECT_EQ(pathData(job).mid(1),
              (QStringList{QStringLiteral("M 10 150 L 9 148.5 L 11 148.5 L 10 150 "),
                           QStringLiteral("M 10 0 L 9 1.5 L 11 1.5 L 10 0 ")}));
    // A plot margin of 0 switches these marks off. The count stays at 3, the document's own first
    // child and the two marks written before.
    CDbMarkerShareGlobales::instance()->setPlotMarge(0);
    generator.exportMarkIntY(job, SvgOptions(), 10, 150, true);
    EXPECT_EQ(job.childNodes().count(), 3);
    JobTest::expectWellFormedJob(generator.curDomDoc());
}

// The zone is 20 long and 10 wide, with a stripe at 1 in each direction. A repeat of 4 gives 1, 5
// and 9 across the width, as 13 is past 10, and 1 to 17 along the length, as 21 is past 20. Ticks
// lie outside the fabric, from -1.5 to 0.
TEST_F(JobFraming, StripeTicks)
{
    struct Row
    {
        char const* what;
        double repeatX;
        double offsetX;
        double repeatY;
        double offsetY;
        bool propagate;
        QStringList ticks;
    };
    // NaN makes every ordered comparison false, so a plain test for a repeat that is too small
    // would let it through, and infinity passes any lower bound. Both rows expect such a repeat to
    // be turned away like zero.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    QString const y1 = line(-1.5, 1, 0, 1);
    QString const y5 = line(-1.5, 5, 0, 5);
    QString const y9 = line(-1.5, 9, 0, 9);
    auto x = [](double at) { return line(at, -1.5, at, 0); };
    // The other direction keeps a sound repeat in most of the refused cases, so that a bad repeat
    // is seen to silence its own direction without stopping the other one.
    const Row rows[] = {
        {"every repeat across the width", 0, 0, 4, 0, true, {y1, y5, y9}},
        {"the first repeat only", 0, 0, 4, 0, false, {y1}},
        {"along the zone", 4, 0, 0, 0, true, {x(1), x(5), x(9), x(13), x(17)}},
        // 2.5 - 1 * (2 + 1): the repeat before the offset starts at -0.5.
        {"an offset moves the first repeat back", 0, 0, 1, 2.5, false, {line(-1.5, 0.5, 0, 0.5)}},
        {"an offset below the threshold counts as none", 0, 0, 1, 0.00005, false, {y1}},
        // A repeat no walk can advance by gives no ticks in its direction.
        {"zero repeat", 4, 0, 0, 0, true, {x(1), x(5), x(9), x(13), x(17)}},
        {"negative repeat", 4, 0, -4, 0, true, {x(1), x(5), x(9), x(13), x(17)}},
        {"repeat at the threshold", 0.00006, 0, 4, 0, true, {y1, y5, y9}},
        {"repeat not a number", nan, 0, 4, 0, true, {y1, y5, y9}},
        {"infinite repeat", 4, 0, inf, 0, true, {x(1), x(5), x(9), x(13), x(17)}},
        // A repeat too fine to walk, 285,714 repeats along the zone, makes no ticks
        // along it; its first repeat alone is drawn as any other.
        {"a repeat too fine along the zone", 0.00007, 0, 4, 0, true, {y1, y5, y9}},
        {"a repeat too fine, first repeat only", 0, 0, 0.00007, 0, false, {line(-1.5, 1, 0, 1)}},
    };
    for (auto const& row : rows) {
        LaybookTest::MarkerFixture marker({true});
        marker.layOut(1, {{20, 10}});
        CDbTissusObject* fabric = marker.fabric(1);
        fabric->Swatch_On = true;
        fabric->Repeat_X = row.repeatX;
        fabric->Swatch_Offset_X = row.offsetX;
        fabric->Repeat_Y = row.repeatY;
        fabric->Swatch_Offset_Y = row.offsetY;
        // Both stripes exist in each row. Which ticks appear is decided by the repeats alone.
        marker.stripe(1, true, 1);
        marker.stripe(1, false, 1);
        Current_Plotting_Options_Marker().Set_Option(e_Propagation_Echantillon, row.propagate);
        TestGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        short error = -1;
        generator.exportPlaidStripes(job, SvgOptions(), &marker.drawing(), fabric, &error);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(pathData(job).mid(1), row.ticks) << row.what;
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }
}

// The stripe pattern starts again in each layer. The first layer gives 10 and 60, as 110 is past
// its end at 100, and the second starts at 102 and gives 112 and 162, as 212 is past 182.
TEST_F(JobFraming, StripeZonesFollowTheLayersAndTheGap)
{
    TwoLayers layers;
    CDbTissusObject* fabric = layers.fabric();
    fabric->Repeat_X = 50;
    layers.marker.stripe(1, false, 10);
    Current_Plotting_Options_Marker().Set_Espace_Entre_Layers(2.0f);
    Current_Plotting_Options_Marker().Set_Option(e_Propagation_Echantillon, true);
    TestGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    short error = -1;
    // No repeat defined: nothing.
    generator.exportPlaidStripes(job, SvgOptions(), &layers.marker.drawing(), fabric, &error);
    EXPECT_EQ(job.childNodes().count(), 1);
    fabric->Swatch_On = true;
    generator.exportPlaidStripes(job, SvgOptions(), &layers.marker.drawing(), fabric, &error);
    EXPECT_EQ(error, 0);
    auto x = [](double at) { return line(at, -1.5, at, 0); };
    EXPECT_EQ(pathData(job).mid(1), (QStringList{x(10), x(60), x(112), x(162)}));
    // Only mode 1 writes.
    generator.exportPropageEchantillon(job, SvgOptions(), &layers.marker.drawing(), fabric, 2, 1, 0, 100, &error);
    EXPECT_EQ(job.childNodes().count(), 5);
    JobTest::expectWellFormedJob(generator.curDomDoc());
}

// Each layer gets a text at 5 and one at 95. Both fit the first layer of 100. In the second, which
// starts at 102, the first lands at 107, and the other is past the length of 80 and would
// otherwise stand at 197.
TEST_F(JobFraming, TextsOfSeveralLayersFollowOneAnother)
{
    TwoLayers layers;
    Current_Plotting_Options_Marker().Set_Espace_Entre_Layers(2.0f);
    for (short n : {1, 2}) {
        CDbLayerTissuObject* layer = layers.marker.layer(1, n);
        // Each layer needs its own list before texts can be added to it, and it starts empty so
        // that only the two texts below are exported.
        layer->Textes = Nouvelle_Liste_De_N_Textes(0);
        for (double at : {5.0, 95.0}) {
            auto* text = new CDbTextObject;
            text->Lignes = QStringList{QStringLiteral("L%1").arg(n)};
            text->Centre.x = at;
            text->setWorkSection(1);
            Mk_Ajouter_Texte_A_Liste_De_Texte(layer->Textes, text, false);
        }
    }
    TestGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    short error = -1;
    generator.exportLayersTexts(job, SvgOptions(), &layers.marker.drawing(), layers.fabric(), &error);
    EXPECT_EQ(error, 0);
    // The second layer starts after the first and the gap; its text past its own
    // length stays out.
    QStringList written;
    // Only text elements are visited, so the document's first child needs no skipping here.
    // Joining content and position in one string checks order, layer and place together.
    for (QDomElement e = job.firstChildElement(QStringLiteral("text")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("text")))
        written << e.text() + QLatin1Char('@') + e.attribute(QStringLiteral("x"));
    EXPECT_EQ(written, (QStringList{QStringLiteral("L1@5"), QStringLiteral("L1@95"), QStringLiteral("L2@107")}));
    JobTest::expectWellFormedJob(generator.curDomDoc());
}
