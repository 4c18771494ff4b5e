// The pen plotter's job documents: one per fabric and copy, their canvas, the order
// of the pieces, the pen contour walk and the plotter's own writers, and what bad
// input makes of them. Whole documents are read back from their files.

#include "tests/Laybook/jobs/PlotJobSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "tests/Laybook/TextPathFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace KivSystem;
using JobTest::canonical;
using PlotTest::OpenPlotGenerator;

namespace {

// Checks the plot generator at two levels. Whole conversions go through plotAll, which runs
// drawingToSvg; the documents are then read back from a file and searched with jobName, canvasOf
// and plotPaths. Single writers are called on an OpenPlotGenerator with an element made by hand.
// The two levels take their options from different places: a conversion copies the preferred
// options into the current ones when it starts, so its tests set Pref_Plot_Options, while direct
// calls read what the test puts into Current_Plotting_Options. Whether headers are plotted is a
// shared switch, set before the conversion.
class PlotGenerator : public JobTest::FreshJobState
{};

// Runs a whole conversion and returns its documents. The generator is gone on return, but
// QDomDocument is a shared handle, so the copies in the vector stay usable.
QVector<QDomDocument> plotAll(CDbMarkerDrawing& drawing, PlotterInfo const& plotter = PlotterInfo(),
                              PlotDeviceWidget const* widget = nullptr)
{
    CDbPlotSvgGenerator generator(SvgOptions(), plotter);
    EXPECT_TRUE(generator.drawingToSvg(&drawing, plotter, widget));
    return generator.domDocs();
}

// The name the job carries in its header element. A document without that element gives an empty
// string, as a null QDomElement answers every lookup with an empty result.
QString jobName(QDomDocument const& document)
{
    return document.documentElement().firstChildElement(QStringLiteral("jobHeader")).attribute(QStringLiteral("name"));
}

// Gives a null element when the body or the canvas is absent, which the tests for bad input rely
// on.
QDomElement canvasOf(QDomDocument const& document)
{
    return document.documentElement()
        .firstChildElement(QStringLiteral("jobBody"))
        .firstChildElement(QStringLiteral("canvas"));
}

// The text of every "path" under the element whose "t" is the kind, in order.
QStringList plotPaths(QDomElement const& parent, QString const& kind = QStringLiteral("outline"))
{
    QStringList data;
    // Searches at every depth and returns the paths in document order, so the lists compared later
    // also prove the drawing order.
    QDomNodeList const paths = parent.elementsByTagName(QStringLiteral("path"));
    for (int i = 0; i < paths.count(); ++i) {
        QDomElement const path = paths.item(i).toElement();
        if (path.attribute(QStringLiteral("t")) == kind)
            data << path.text();
    }
    return data;
}

// A closed ring through the corners given, as its own list.
CDbVecteursObjectTable* plotRing(std::vector<t_Point2D> const& corners)
{
    // One point more than there are corners, since the first corner is repeated at the end.
    auto* ring = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(corners.size() + 1));
    // The last index wraps round: with four corners, point 4 is 4 % 4 = 0, the first corner again.
    for (std::size_t i = 0; i <= corners.size(); ++i) {
        (*ring)[static_cast<short>(i)].x = corners[i % corners.size()].x;
        (*ring)[static_cast<short>(i)].y = corners[i % corners.size()].y;
    }
    return ring;
}

// A square of 10 walked from the origin. The large one lies 1 outside it on each side, so the
// outline text tells which of them was drawn.
std::vector<t_Point2D> const kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
std::vector<t_Point2D> const kLargeSquare{{-1, -1}, {11, -1}, {11, 11}, {-1, 11}};

// Without the blocks the lay is not shifted and the canvas holds no header text, which keeps the
// expected numbers short.
void headersOff()
{
    CDbMarkerShareGlobales::instance()->setPlotHeadersOn(false);
}

} // namespace

// The number after "Marker" appears only when there is more than one copy. With 0 copies the
// fabric gives no document at all, and a drawing without a path is called "Untitled".
TEST_F(PlotGenerator, OneDocumentPerCopyNamedAfterDocumentFabricAndCopy)
{
    struct Row
    {
        char const* path;
        unsigned long copies;
        QStringList names;
    };
    const Row rows[] = {
        {"/jobs/Shirt.kiv", 3,
         {QStringLiteral("Shirt_Blue_Marker1"), QStringLiteral("Shirt_Blue_Marker2"),
          QStringLiteral("Shirt_Blue_Marker3")}},
        {"/jobs/Shirt.kiv", 1, {QStringLiteral("Shirt_Blue_Marker")}},
        {"/jobs/Shirt.kiv", 0, {}},
        {"", 1, {QStringLiteral("Untitled_Blue_Marker")}},
    };
    for (auto const& row : rows) {
        headersOff();
        PlotTest::ShirtMarker shirt;
        shirt.marker.drawing().setFilePath(QLatin1String(row.path));
        shirt.fabric()->setPlotCopies(row.copies);
        // Taken before the conversion, to show afterwards that shifting the pieces for the plot
        // did not touch the marker's own polygon.
        double const left = shirt.polygon()->Get_Rectangle_Englobant().Gauche;
        QStringList names;
        for (QDomDocument const& document : plotAll(shirt.marker.drawing())) {
            QDomDocument const read = PlotTest::readBack(document);
            JobTest::expectWellFormedPlotJob(read);
            names << jobName(read);
            // Each copy is drawn from fresh copies of the groups: the piece lies once
            // in every document, shifted by the same outside offset.
            EXPECT_EQ(plotPaths(canvasOf(read)).size(), 1) << row.copies;
        }
        EXPECT_EQ(names, row.names) << row.path << " " << row.copies;
        // The marker itself never moves.
        EXPECT_EQ(shirt.polygon()->Get_Rectangle_Englobant().Gauche, left);
    }
}

// Left edges less than 3 apart count as one column, and there the lower piece goes first;
// otherwise the piece further left does. At 2.9 the lower b comes first, at 3.0 exactly a keeps
// its place.
TEST_F(PlotGenerator, PiecesGoLeftToRightAndBottomToTopWithinThreeCentimetres)
{
    struct Row
    {
        double leftB;
        bool swapped;
    };
    const Row rows[] = {{2.9, true}, {3.0, false}, {-2.9, true}, {-3.5, true}};
    for (auto const& row : rows) {
        CDbPolygone a(0, 0, 0, 0);
        CDbPolygone b(0, 0, 0, 0);
        // The rectangle is given as left, top, right, bottom: a stands at left 0 and bottom 10, b
        // at bottom 0.
        a.Rect_Englobant = Rect_Reel(0, 20, 5, 10);
        b.Rect_Englobant = Rect_Reel(row.leftB, 10, row.leftB + 5, 0);
        // The table holds plain pointers to polygons on the stack, which it does not own.
        CDbPolygoneTable list;
        list.append(&a);
        list.append(&b);
        sortByRect(&list);
        EXPECT_EQ(list.at(0), row.swapped ? &b : &a) << row.leftB;
    }

    // In a document the pieces come left to right whatever their order in the
    // groups: pen 2 (the piece at -30, placed last) before pen 1 (at 5).
    headersOff();
    PlotTest::ShirtMarker shirt;
    // 35 to the left of the first piece, well past the 3 of one column, so the left edge alone
    // decides.
    shirt.marker.place(1, 1, shirt.piece, 2, LaybookTest::placedAt(-30, 5));
    QDomElement const canvas = canvasOf(PlotTest::readBack(plotAll(shirt.marker.drawing()).at(0)));
    QStringList pens;
    QDomNodeList const paths = canvas.elementsByTagName(QStringLiteral("path"));
    for (int i = 0; i < paths.count(); ++i) {
        // Text and grain lines also have a tool, so the outlines alone are counted.
        if (paths.item(i).toElement().attribute(QStringLiteral("t")) == QLatin1String("outline"))
            pens << paths.item(i).toElement().attribute(QStringLiteral("tool"));
    }
    EXPECT_EQ(pens, (QStringList{QStringLiteral("pen2"), QStringLiteral("pen1")}));
}

// The plot's order as it was first written: every place against every later place,
// exchanged when the later piece goes first. The tree sort must give its answer.
void sortByRectEveryPair(CDbPolygoneTable* polygons)
{
    int const count = polygons->size();
    for (int i = 0; i + 1 < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            // References to the places in the table and not copies of the pointers. After an
            // exchange, later comparisons in this pass use the piece now standing at i.
            CDbPolygone*& first = (*polygons)[short(i)];
            CDbPolygone*& second = (*polygons)[short(j)];
            // An empty place takes no part and stays where it is.
            if (first == nullptr || second == nullptr)
                continue;
            Rect_Reel const& a = first->Get_Rectangle_Englobant();
            Rect_Reel const& b = second->Get_Rectangle_Englobant();
            // The rule is not transitive. Take left and bottom of A (0, 10), B (2, 5) and C (4,
            // 0): B goes before A and C before B, yet A goes before C. The result therefore
            // depends on the order of the exchanges. Equal values, and comparisons with a value
            // that is not a number, do not exchange.
            bool const swap = std::fabs(a.Gauche - b.Gauche) < 3.0 ? a.Bas > b.Bas : a.Gauche > b.Gauche;
            if (swap)
                std::swap(first, second);
        }
    }
}

// Compares sortByRect with the plain double loop above on 1500 generated lists. The rule has
// circles, so "sorted" has no single meaning, and the loop's own answer is the reference.
TEST_F(PlotGenerator, PieceOrderIsTheOrderOfExchangingEveryPair)
{
    // Left edges on a half-centimetre grid, so that pieces within 3 of each other (the
    // rule then goes round in circles) are the rule; the list comes at random, along
    // the left edges, or against them (exchanges by the thousand, where the sort goes
    // on pair by pair). Empty places, a piece twice, endless edges and, in some lists,
    // an edge that is not a number.
    double const inf = std::numeric_limits<double>::infinity();
    for (unsigned round = 0; round < 1500; ++round) {
        SCOPED_TRACE(round);
        // The round is the seed, so a failing round shown by the trace builds the same list again.
        std::mt19937 gen(round);
        // A whole number from 0 to n - 1; n must be at least 1.
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
        // One list in a hundred has 400 to 799 places, the others 0 to 119, which includes the
        // empty list and the list of one.
        int const count = round % 100 == 0 ? 400 + pick(400) : pick(120);
        // A small spread puts nearly all pieces within 3 of each other, a large one mixes columns
        // and far neighbours.
        double const spread = double(1 + pick(60));
        std::vector<std::unique_ptr<CDbPolygone>> owned;
        CDbPolygoneTable list;
        for (int k = 0; k < count; ++k) {
            if (pick(25) == 0) {
                list.append(nullptr);
                continue;
            }
            // Appends the same pointer again, so one polygon stands at two places.
            if (!list.isEmpty() && list.last() != nullptr && pick(25) == 0) {
                list.append(list.last());
                continue;
            }
            // Left edges run from 0 to half a centimetre below the spread, bottoms from 0 to 19.5.
            double left = 0.5 * pick(int(2 * spread));
            double bottom = 0.5 * pick(40);
            if (pick(60) == 0)
                left = pick(2) == 0 ? inf : -inf;
            if (pick(60) == 0)
                bottom = pick(2) == 0 ? inf : -inf;
            // Values that are not a number come in every seventh round only, so the other rounds
            // test the sort without them.
            if (round % 7 == 3 && pick(50) == 0)
                (pick(2) == 0 ? left : bottom) = std::nan("");
            // The list stores raw pointers, so the polygons are kept alive here until the round
            // ends.
            owned.emplace_back(new CDbPolygone(0, 0, 0, 0));
            owned.back()->Rect_Englobant = Rect_Reel(left, bottom + 5.0, left + 5.0, bottom);
            list.append(owned.back().get());
        }
        // 0 leaves the list at random, 1 arranges it by rising left edge and 2 by falling left
        // edge.
        int const order = pick(3);
        if (order != 0) {
            // Empty places and edges that are not a number read as 0. std::stable_sort needs a
            // consistent order, and a NaN in the comparison would break it.
            auto left = [](CDbPolygone const* p) {
                double const g = p != nullptr ? p->Rect_Englobant.Gauche : 0.0;
                return std::isnan(g) ? 0.0 : g;
            };
            std::stable_sort(list.begin(), list.end(), [&](CDbPolygone* a, CDbPolygone* b) {
                return order == 1 ? left(a) < left(b) : left(a) > left(b);
            });
        }
        // Copied before either sort runs, so both start from the same arrangement.
        CDbPolygoneTable expected = list;
        sortByRectEveryPair(&expected);
        sortByRect(&list);
        // Compares the pointers place by place, so two pieces with equal rectangles must also come
        // in the same order.
        ASSERT_EQ(list, expected) << count << " pieces, order " << order;
    }
}

// Covers the small writers that the larger ones build on: the tool's name, a single line and a
// list of points.
TEST_F(PlotGenerator, ToolsLinesAndPointLists)
{
    OpenPlotGenerator generator;
    generator.createDomDocument(QStringLiteral("J"));
    struct Row
    {
        short pen;
        char const* tool;
    };
    // Pens from 0 up give their number, -1 gives "none", and the values tried below that give
    // "drill".
    for (Row const row : {Row{3, "pen3"}, Row{0, "pen0"}, Row{12, "pen12"}, Row{-1, "none"}, Row{-2, "drill"},
                          Row{-7, "drill"}}) {
        generator.setCurrentPen(row.pen);
        EXPECT_EQ(generator.tool(), QLatin1String(row.tool)) << row.pen;
    }

    // The loop ended on a drill pen; pen 0 is set so that the lines below carry "pen0".
    generator.setCurrentPen(0);
    SvgOptions options;
    options.setScaleX(2);
    options.setScaleY(2);
    // Both ends scaled, unlike the base's line which keeps its length.
    EXPECT_EQ(canonical(generator.lineToSvg(options, 1, 1, 3, 1, QStringLiteral("internal"), true, false, false)),
              QStringLiteral("<path color=\"#000000\" t=\"internal\" tool=\"pen0\">M 2 2 L 6 2 </path>"));
    // The offset is added before the scale: x goes from 1 to (1 + 1) * 2 = 4 and from 3 to 8,
    // while y stays at 2. With the three flags off, in the last call, neither applies although the
    // offset is still set. An empty kind leaves out the "t" attribute.
    generator.setOffset({1, 0});
    EXPECT_EQ(canonical(generator.lineToSvg(options, 1, 1, 3, 1, QString(), true, true, true)),
              QStringLiteral("<path color=\"#000000\" tool=\"pen0\">M 4 2 L 8 2 </path>"));
    EXPECT_EQ(canonical(generator.lineToSvg(options, 1, 1, 3, 1, QString(), false, false, false)),
              QStringLiteral("<path color=\"#000000\" tool=\"pen0\">M 1 1 L 3 1 </path>"));

    // This generator gets the scale of 2 through its constructor, as exportListeVect takes no
    // options of its own.
    OpenPlotGenerator scaled(options);
    QDomElement job = scaled.createDomDocument(QStringLiteral("J"));
    QDomElement object = scaled.curDomDoc().createElement(QStringLiteral("object"));
    std::unique_ptr<CDbVecteursObjectTable> list(Nouvelle_Liste_De_N_Vecteurs(2));
    (*list)[0].x = 1;
    (*list)[0].y = 2;
    (*list)[1].x = 3;
    (*list)[1].y = 4;
    scaled.exportListeVect(object, list.get());
    // A list of one point has no line to draw and a null list has nothing at all. Both leave the
    // object unchanged, so the comparison below finds a single path.
    std::unique_ptr<CDbVecteursObjectTable> single(Nouvelle_Liste_De_N_Vecteurs(1));
    scaled.exportListeVect(object, single.get());
    scaled.exportListeVect(object, nullptr);
    EXPECT_EQ(canonical(object),
              QStringLiteral("<object><path color=\"#000000\" tool=\"pen0\">M 2 4 L 6 8 </path></object>"));
    // The object is hung into the document first, otherwise the check would not see it.
    job.appendChild(object);
    JobTest::expectWellFormedPlotJob(scaled.curDomDoc());
}

// The canvas is the lay, the outside offset and both margins: 100 + 1.5 + 2 + 3 = 106.5 along X
// and 150 + 3.5 + 1 + 4 = 158.5 along Y.
TEST_F(PlotGenerator, CanvasSizeAndPlottedLength)
{
    headersOff();
    PlotTest::ShirtMarker shirt;
    PlotterInfo plotter;
    plotter.topMargin = 1;
    plotter.leftMargin = 2;
    plotter.rightMargin = 3;
    plotter.bottomMargin = 4;
    OpenPlotGenerator generator(SvgOptions(), plotter);
    QDomElement root = generator.createDomDocument(QStringLiteral("J"));
    QDomElement body = generator.curDomDoc().createElement(QStringLiteral("jobBody"));
    QDomElement canvas = generator.curDomDoc().createElement(QStringLiteral("canvas"));
    // No pieces and no blocks are given, so the size comes from the lay alone.
    CDbPolygoneTable none;
    CDbContourObjectsTable blocks;
    double plotted = 0;
    short error = -1;
    EXPECT_TRUE(generator.tissusToSvg(&shirt.marker.drawing(), shirt.fabric(), &none, &blocks, 0, QString(), plotter,
                                      root, body, canvas, 0.0, plotted, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(generator.getOutsideOffset(&shirt.marker.drawing(), shirt.fabric(), true), std::make_pair(1.5, 3.5));
    // A copy without children, to compare the canvas's own attributes and leave out the
    // accessories drawn in it.
    QDomElement bare = canvas.cloneNode(false).toElement();
    EXPECT_EQ(canonical(bare), QStringLiteral("<canvas marginBottom=\"4\" marginLeft=\"2\" marginRight=\"3\" "
                                              "marginTop=\"1\" sizeX=\"106.5\" sizeY=\"158.5\"></canvas>"));
    // The length handed back is the lay of 100, the offset of 1.5 and a gap of 0.2. The margins
    // are not part of it.
    EXPECT_DOUBLE_EQ(plotted, 101.7);
    JobTest::expectWellFormedPlotJob(PlotTest::readBack(generator.curDomDoc()));
}

TEST_F(PlotGenerator, HeaderSideCodesAndTheCanvasWidth)
{
    struct Row
    {
        short side;
        char const* sizeX;
        QStringList textX;
    };
    // The block "File Name:Shirt" / "Fabric:Blue" is 15 wide, 15.2 with its gap.
    // Before the lay it sits at the left margin and pushes the lay by its width
    // (and the guide lines' 1.5) through the outside offset; after it, it starts
    // 0.2 beyond the plotted length. Code 1 adds the trailing block to the width
    // afterwards, code 2 counts it inside.
    const Row rows[] = {
        {0, "121.7", {QStringLiteral("9.5")}},
        {1, "121.7", {QStringLiteral("109.2")}},
        {2, "136.9", {QStringLiteral("9.5"), QStringLiteral("124.4")}},
    };
    for (auto const& row : rows) {
        PlotTest::ShirtMarker shirt;
        CDbMarkerShareGlobales::instance()->setPlotHeadersOn(true);
        // The preferred options and not the current ones, because the conversion overwrites the
        // current ones when it starts.
        CDbMarkerOptions& pref = Pref_Plot_Options_Marker();
        pref.Initialisations();
        // Initialisations has just brought back the default rows, so each one is set again here
        // and the two short lines alone remain.
        for (int flag = e_Entete_Nom_Fichier; flag <= e_Entete_Message; ++flag)
            pref.Set_Option(static_cast<e_Option_Marker>(flag), flag == e_Entete_Nom_Fichier || flag == e_Entete_Tissu);
        pref.Set_Cote_Entete(row.side);
        PlotterInfo plotter;
        plotter.leftMargin = 2;
        plotter.rightMargin = 3;
        QDomDocument const read = PlotTest::readBack(plotAll(shirt.marker.drawing(), plotter).at(0));
        JobTest::expectWellFormedPlotJob(read);
        QDomElement const canvas = canvasOf(read);
        EXPECT_EQ(canvas.attribute(QStringLiteral("sizeX")), QLatin1String(row.sizeX)) << row.side;
        QStringList xs;
        for (QDomElement object = canvas.firstChildElement(); !object.isNull(); object = object.nextSiblingElement()) {
            QDomElement const text = object.firstChildElement(QStringLiteral("text"));
            // Other objects on the canvas may hold text too; the font and the first words pick out
            // the header blocks.
            if (text.attribute(QStringLiteral("fontFamily")) == QLatin1String("Courier")
                && text.text().startsWith(QLatin1String("File Name:")))
                xs << text.attribute(QStringLiteral("x"));
        }
        EXPECT_EQ(xs, row.textX) << row.side;
    }
}

// A polygon keeps its contours in levels, with the piece itself at level 0 and a kind number for
// each level. The kinds used here are 0 for the piece, 1 for blocking, 2 for the cut-down contour
// and 3 for the fold.
TEST_F(PlotGenerator, ContourLevelsDrawTheOutermostThatRemains)
{
    // The kinds are listed from level 0 up, and b3 says whether blocking is asked for.
    struct Row
    {
        char const* what;
        std::vector<int> kinds;
        bool b3;
        QStringList outlines;
    };
    QString const square = QStringLiteral("M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 ");
    QString const large = QStringLiteral("M -1 -1 L 11 -1 L 11 11 L -1 11 L -1 -1 ");
    const Row rows[] = {
        {"piece contour", {0}, true, {square}},
        {"cut-down level passed over", {0, 2}, true, {square}},
        {"blocking drawn, then the piece", {0, 1}, true, {large, square}},
        {"blocking not asked for", {0, 1}, false, {square}},
        {"fold over blocking", {0, 1, 3}, true, {large, square}},
    };
    for (auto const& row : rows) {
        auto polygon = std::make_unique<CDbPolygone>(0, 0, 0, 0);
        LaybookTest::reshape(polygon.get(), kSquare);
        // Level 0 already has its ring from reshape, so the loop starts at 1.
        for (std::size_t level = 1; level < row.kinds.size(); ++level) {
            // The folded level repeats the piece, so that both rings are known.
            polygon->Liste_Vect_Contour[level] = plotRing(row.kinds[level] == 1 ? kLargeSquare : kSquare);
        }
        // The kinds are written for all levels, the piece's own included, since the choice of
        // contour goes by kind.
        for (std::size_t level = 0; level < row.kinds.size(); ++level)
            polygon->Sorte_liste_vect_poly[level] = row.kinds[level];
        // The index of the highest level in use, so {0, 1, 3} gives 2. Levels above it are not
        // filled.
        polygon->Index_Transfo = static_cast<short>(row.kinds.size() - 1);
        LaybookTest::MarkerFixture marker;
        OpenPlotGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        QDomElement object = generator.curDomDoc().createElement(QStringLiteral("object"));
        generator.exportContour(object, marker.fabric(1), polygon.get(), false, true, row.b3);
        EXPECT_EQ(plotPaths(object), row.outlines) << row.what;
        job.appendChild(object);
        JobTest::expectWellFormedPlotJob(generator.curDomDoc());
    }
}

// Walks the square from a start point to a stop point and checks what the marked points add. Start
// and stop count from 1, so start 2 begins at (10, 0), while the ring's own indices count from 0.
TEST_F(PlotGenerator, PortionsWithNotchesMatchMarksAndLiftPlunge)
{
    // One mark of each sort: a notch at (10, 0), a match mark at (10, 10) and a lift and plunge at
    // (0, 10).
    std::unique_ptr<CDbVecteursObjectTable> ring(plotRing(kSquare));
    (*ring)[1].Caracteristique = 2;
    (*ring)[1].Direction_Notch_X = 0;
    (*ring)[1].Direction_Notch_Y = 1;
    (*ring)[2].Flag = true;
    (*ring)[3].Monte_Descend = true;

    // The walk asked for, and what is expected of it: the outline sections, the number of notch
    // paths, the lines of the match mark and the joined "LiftPlunge" values.
    struct Row
    {
        char const* what;
        short start;
        short stop;
        short count;
        bool notches;
        bool matchMarks;
        QStringList outlines;
        int notchPaths;
        int markLines;
        char const* liftPlunge;
    };
    const Row rows[] = {
        {"once round, cut at the notch", 1, 1, 5, true, false,
         {QStringLiteral("M 0 0 L 10 0 "), QStringLiteral("M 10 0 L 10 10 L 0 10 L 0 0 ")}, 1, 0, "3 "},
        {"without notches one section", 1, 1, 5, false, false,
         {QStringLiteral("M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 ")}, 0, 0, "3 "},
        // The match mark is written whatever the caller asks: a square and a cross.
        {"match marks", 1, 1, 5, false, true, {QStringLiteral("M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 ")}, 0, 2, "3 "},
        {"a stop short of the start closes the outline", 1, 3, 5, false, false,
         {QStringLiteral("M 0 0 L 10 0 L 10 10 L 0 0 ")}, 0, 0, ""},
        // Stale start and stop sections read as the first point.
        {"start and stop outside the contour", 9, -3, 5, false, false,
         {QStringLiteral("M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 ")}, 0, 0, "3 "},
        {"the count ends the walk", 2, 9, 2, false, false, {QStringLiteral("M 10 0 L 10 10 L 0 10 ")}, 0, 0, ""},
    };
    // The number in "LiftPlunge" is the point's index in the ring and not its place in the
    // section. It stays 3 whether the outline is whole or cut at the notch.
    for (auto const& row : rows) {
        Current_Plotting_Options_Marker().Set_Option(e_Marque_Match, row.matchMarks);
        OpenPlotGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        QDomElement object = generator.curDomDoc().createElement(QStringLiteral("object"));
        generator.Coupe_Une_Portion_Contour(object, ring.get(), row.start, row.stop, row.count, false, row.notches,
                                            true);
        EXPECT_EQ(plotPaths(object), row.outlines) << row.what;
        EXPECT_EQ(plotPaths(object, QStringLiteral("notch")).size(), row.notchPaths) << row.what;
        int lines = 0;
        QDomNodeList const paths = object.elementsByTagName(QStringLiteral("path"));
        // Outlines and notches carry a "t" attribute, so the paths without one are the match
        // mark's.
        for (int i = 0; i < paths.count(); ++i)
            lines += paths.item(i).toElement().hasAttribute(QStringLiteral("t")) ? 0 : 1;
        // The cross gives the two lines counted in markLines and the square is one path more, so a
        // mark makes three.
        EXPECT_EQ(lines, row.markLines == 0 ? 0 : row.markLines + 1) << row.what;
        QDomNodeList const outlines = object.elementsByTagName(QStringLiteral("path"));
        QString lift;
        // A path without the attribute adds an empty string, so the joined text also shows a value
        // written on an unexpected path.
        for (int i = 0; i < outlines.count(); ++i)
            lift += outlines.item(i).toElement().attribute(QStringLiteral("LiftPlunge"));
        EXPECT_EQ(lift, QLatin1String(row.liftPlunge)) << row.what;
        job.appendChild(object);
        JobTest::expectWellFormedPlotJob(PlotTest::readBack(generator.curDomDoc()));
    }

    // The contour line takes its start from the cut information; a stale one reads
    // as the first point.
    LaybookTest::MarkerFixture marker;
    auto polygon = std::make_unique<CDbPolygone>(0, 0, 0, 0);
    LaybookTest::reshape(polygon.get(), kSquare);
    // Start 2 walks from (10, 0) all the way round and back to it. 40 and -5 lie outside the five
    // points and start at (0, 0).
    for (short start : {short(2), short(40), short(-5)}) {
        polygon->Cut_Info.Index_Depart = start;
        OpenPlotGenerator generator;
        generator.createDomDocument(QStringLiteral("J"));
        QDomElement object = generator.curDomDoc().createElement(QStringLiteral("object"));
        // The start is not a parameter here; the function reads it from the polygon's Cut_Info set
        // above.
        generator.exportContourLine(object, marker.fabric(1), polygon.get(), polygon->Liste_Vect_Contour[0], false, 2);
        EXPECT_EQ(plotPaths(object),
                  QStringList{start == 2 ? QStringLiteral("M 10 0 L 10 10 L 0 10 L 0 0 L 10 0 ")
                                         : QStringLiteral("M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 ")})
            << start;
    }
}

// The first half gives the fabric a block without a piece and counts its outline. The second half
// converts two pieces with the option on.
TEST_F(PlotGenerator, BlockOutlinesAndTheSingleOutlineOption)
{
    struct Row
    {
        bool single;
        int blockObjects;
    };
    for (Row const row : {Row{false, 1}, Row{true, 0}}) {
        headersOff();
        PlotTest::ShirtMarker shirt;
        // Set in the current options because tissusToSvg is called directly, without the copying
        // done at the start of a conversion.
        Current_Plotting_Options_Marker().Set_Option(e_Contour_Simple, row.single);
        OpenPlotGenerator generator;
        QDomElement root = generator.createDomDocument(QStringLiteral("J"));
        QDomElement body = generator.curDomDoc().createElement(QStringLiteral("jobBody"));
        QDomElement canvas = generator.curDomDoc().createElement(QStringLiteral("canvas"));
        // No polygon stands at the block's position: the contour alone, once round.
        CDbPolygoneTable none;
        CDbContourObjectsTable blocks;
        // A local object whose address goes into the table below.
        CDbContourObject block;
        block.Liste_Vect_Contour[0] = plotRing(kLargeSquare);
        blocks.Inserer_Contour_Liste(&block);
        double plotted = 0;
        short error = 0;
        generator.tissusToSvg(&shirt.marker.drawing(), shirt.fabric(), &none, &blocks, 0, QString(), PlotterInfo(),
                              root, body, canvas, 0.0, plotted, &error);
        // The block is declared after the table and so destroyed before it. Emptying the table
        // first leaves no pointer to an object that is gone.
        blocks.clearContents();
        int objects = 0;
        for (QDomElement object = canvas.firstChildElement(); !object.isNull(); object = object.nextSiblingElement()) {
            // The block's object has no "pieceName", which sets it apart from the others on the
            // canvas.
            if (!object.hasAttribute(QStringLiteral("pieceName"))) {
                ++objects;
                EXPECT_EQ(plotPaths(object), QStringList{QStringLiteral("M -1 -1 L 11 -1 L 11 11 L -1 11 L -1 -1 ")});
            }
        }
        EXPECT_EQ(objects, row.blockObjects) << row.single;
    }

    // With the single outline only the first piece of a document is drawn; every
    // piece keeps its information.
    headersOff();
    PlotTest::ShirtMarker shirt;
    shirt.marker.place(1, 1, shirt.piece, 2, LaybookTest::placedAt(40, 5));
    // Here a whole conversion runs, so the option goes into the preferred ones.
    Pref_Plot_Options_Marker().Set_Option(e_Contour_Simple, true);
    QDomElement const canvas = canvasOf(PlotTest::readBack(plotAll(shirt.marker.drawing()).at(0)));
    // Two pieces are placed: one outline is left, and both texts are there.
    EXPECT_EQ(plotPaths(canvas).size(), 1);
    EXPECT_EQ(canvas.elementsByTagName(QStringLiteral("text")).count(), 2);
}

// Both writers add to an object handed in, so the number of its children shows whether something
// was drawn.
TEST_F(PlotGenerator, GrainAndSewingLines)
{
    PlotTest::ShirtMarker shirt;
    OpenPlotGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    QDomElement object = generator.curDomDoc().createElement(QStringLiteral("object"));
    generator.exportGraineLine(object, &shirt.marker.drawing(), shirt.fabric(), shirt.polygon());
    EXPECT_EQ(object.childNodes().count(), 1);
    // A polygon whose piece cannot be found gets none.
    shirt.polygon()->Index_Piece = 9;
    // The count stays at 1: with index 9 no piece is found, nothing is written, and no error is
    // raised.
    generator.exportGraineLine(object, &shirt.marker.drawing(), shirt.fabric(), shirt.polygon());
    EXPECT_EQ(object.childNodes().count(), 1);
    job.appendChild(object);

    // Sewing lines are the links of kind 1, drawn only with their option.
    CDbVecteursObjectTable contour;
    // The contour has the four corners without the closing point, and the seam needs the first two
    // of them.
    for (auto const& corner : kSquare) {
        CDbMarkPointObject point;
        point.x = corner.x;
        point.y = corner.y;
        contour.push_back(point);
    }
    CDbVecteursObjectTable internal;
    CDbLiensObjectTable links;
    CDbLienObject seam;
    // Both ends lie on the contour, so their indices refer to that list and the internal points
    // may stay empty.
    seam.V1_Sur_Contour = true;
    seam.V2_Sur_Contour = true;
    // The indices count from 1: points 1 and 2 are (0, 0) and (10, 0), which gives "M 0 0 L 10 0
    // ".
    seam.Index_V1 = 1;
    seam.Index_V2 = 2;
    seam.Sorte = e_Lien_Data_Couture;
    links.getLienObjectTable().append(seam);
    // The option is tried off and then on, with the same link, so nothing else can explain the
    // difference.
    for (bool on : {false, true}) {
        Current_Plotting_Options_Marker().Set_Option(e_Ligne_Couture, on);
        QDomElement seams = generator.curDomDoc().createElement(QStringLiteral("object"));
        generator.exportSewingLine(seams, &links, &contour, &internal);
        EXPECT_EQ(seams.childNodes().count(), on ? 1 : 0);
        if (on) {
            EXPECT_EQ(seams.firstChildElement().text(), QStringLiteral("M 0 0 L 10 0 "));
        }
        job.appendChild(seams);
    }
    JobTest::expectWellFormedPlotJob(PlotTest::readBack(generator.curDomDoc()));
}

// The polygon's first text receives the piece's information, and the following ones are written as
// they stand.
TEST_F(PlotGenerator, PieceTextStraightOrAlongItsCurve)
{
    struct Row
    {
        // A letter size of 18 lets the caller's 24 through, while 12 takes its place.
        char const* what;
        short letterSize;
        bool onPath;
        char const* fontSize;
        bool pathText;
    };
    const Row rows[] = {
        {"18 keeps the size given", 18, false, "24", false},
        {"any other size replaces it", 12, false, "12", false},
        {"along the curve", 12, true, "12", true},
    };
    LaybookTest::CurvedPath curve;
    for (auto const& row : rows) {
        PlotTest::ShirtMarker shirt;
        // With the bundle, the piece name and the state switched off, the size is what remains of
        // the information, so the text is "38".
        Current_Plotting_Options_Marker().Set_Option(e_Info_Bundle, false);
        Current_Plotting_Options_Marker().Set_Option(e_Info_Nom_Piece, false);
        Current_Plotting_Options_Marker().Set_Option(e_Info_Etat, false);
        // Handed to the polygon's text list; the test does not delete it.
        auto* text = new CDbTextObject;
        // A placeholder that must not show up: the piece's information replaces it.
        text->Lignes = QStringList{QStringLiteral("old")};
        text->Taille_Lettre = row.letterSize;
        if (row.onPath)
            text->setPath(curve.forwards());
        Mk_Ajouter_Texte_A_Liste_De_Texte(shirt.polygon()->Textes, text, false);
        auto* other = new CDbTextObject;
        other->Lignes = QStringList{QStringLiteral("other")};
        Mk_Ajouter_Texte_A_Liste_De_Texte(shirt.polygon()->Textes, other, false);

        OpenPlotGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        QDomElement object = generator.curDomDoc().createElement(QStringLiteral("object"));
        // The 24 is the font size given by the caller, which the first row expects to see
        // unchanged.
        generator.exportPolyInfoText(object, SvgOptions(), &shirt.marker.drawing(), shirt.fabric(), shirt.polygon(),
                                     24, false, true, 1);
        // The information comes before the other texts, so it is the first "text" child and
        // "other" is the last.
        QDomElement const first = object.firstChildElement(QStringLiteral("text"));
        EXPECT_EQ(first.attribute(QStringLiteral("fontSize")), QLatin1String(row.fontSize)) << row.what;
        EXPECT_EQ(first.hasAttribute(QStringLiteral("path")), row.pathText) << row.what;
        EXPECT_EQ(first.text(), QStringLiteral("38")) << row.what;
        // The other texts follow with the texts option.
        QDomElement const last = object.lastChildElement(QStringLiteral("text"));
        EXPECT_EQ(last.text(), QStringLiteral("other")) << row.what;
        job.appendChild(object);
        JobTest::expectWellFormedPlotJob(PlotTest::readBack(generator.curDomDoc()));
    }
}

// None of these inputs throws. Each conversion reports success and gives a document that still
// reads back as a plot job.
TEST_F(PlotGenerator, BadInputGivesAClearResult)
{
    // An empty lay: the document keeps its root alone.
    {
        headersOff();
        PlotTest::ShirtMarker shirt;
        // A lay of length 0 and width 150. The document for the copy is still made, but nothing is
        // put into its root.
        shirt.marker.layOut(1, {{0.0, 150.0}});
        QVector<QDomDocument> const documents = plotAll(shirt.marker.drawing());
        ASSERT_EQ(documents.size(), 1);
        QDomDocument const read = PlotTest::readBack(documents.at(0));
        JobTest::expectWellFormedPlotJob(read);
        EXPECT_TRUE(read.documentElement().firstChildElement(QStringLiteral("jobBody")).isNull());
    }
    // A marker longer than the usable paper gets no canvas; without a usable length
    // there is no such check.
    for (double paper : {50.0, 0.0, -1.0}) {
        headersOff();
        PlotTest::ShirtMarker shirt;
        PlotterInfo plotter;
        // The lay is 100 long, so it does not fit 50. A paper length of 0 or below means that none
        // is known.
        plotter.paperLength = paper;
        QDomDocument const read = PlotTest::readBack(plotAll(shirt.marker.drawing(), plotter).at(0));
        JobTest::expectWellFormedPlotJob(read);
        EXPECT_EQ(canvasOf(read).isNull(), paper > 0) << paper;
    }
    // With header blocks the canvas holds them alone, and has no size.
    for (short side : {short(0), short(1), short(2)}) {
        PlotTest::ShirtMarker shirt;
        CDbMarkerShareGlobales::instance()->setPlotHeadersOn(true);
        Pref_Plot_Options_Marker().Set_Cote_Entete(side);
        PlotterInfo plotter;
        // Too short for the lay again, this time with headers on.
        plotter.paperLength = 50;
        QDomDocument const read = PlotTest::readBack(plotAll(shirt.marker.drawing(), plotter).at(0));
        JobTest::expectWellFormedPlotJob(read);
        QDomElement const canvas = canvasOf(read);
        EXPECT_FALSE(canvas.hasAttributes()) << side;
        // Side 2 puts a block at both ends, the other two sides give one block.
        EXPECT_EQ(canvas.childNodes().count(), side == 2 ? 2 : 1) << side;
        EXPECT_TRUE(plotPaths(canvas).isEmpty()) << side;
    }
    // A stripe repeat of 0 writes no ticks: the accessories are those of a fabric
    // without stripes.
    QStringList accessories;
    for (bool swatchOn : {false, true}) {
        headersOff();
        PlotTest::ShirtMarker shirt;
        LaybookTest::Stripes swatch;
        // Ticks follow each other at the repeat's distance, so with 0 there is no next place to
        // step to.
        swatch.repeatX = 0;
        swatch.repeatY = 0;
        swatch.vertical = {1.0};
        swatch.horizontal = {1.0};
        LaybookTest::stripes(shirt.marker, 1, swatch);
        // Set after stripes(), so this is the value in force whatever the helper did.
        shirt.fabric()->Swatch_On = swatchOn;
        QDomDocument const read = PlotTest::readBack(plotAll(shirt.marker.drawing()).at(0));
        JobTest::expectWellFormedPlotJob(read);
        // The accessories are the first child of the canvas.
        accessories << canonical(canvasOf(read).firstChildElement());
    }
    // The swatch offsets the lay by 1.5 on both axes; the frame is all there is.
    EXPECT_EQ(accessories.at(0).count(QStringLiteral("<path")), accessories.at(1).count(QStringLiteral("<path")));
}

// Blue is converted first and without trouble, then the second fabric fails. The exception must
// not cost the caller the document already finished.
TEST_F(PlotGenerator, FatalErrorsKeepTheDocumentsSoFar)
{
    struct Row
    {
        char const* what;
        bool missingFabric;
    };
    for (Row const row : {Row{"missing fabric", true}, Row{"piece not found", false}}) {
        headersOff();
        PlotTest::ShirtMarker shirt;
        LaybookTest::MarkerFixture& marker = shirt.marker;
        CDbMarkerDrawing& drawing = marker.drawing();
        if (row.missingFabric) {
            // The null entry stands after Blue, so the conversion reaches it second.
            drawing.Tissus.append(nullptr);
        } else {
            short err = 0;
            CDbTissusObject* second = Nouveau_Tissus(1, false, &err);
            ASSERT_EQ(err, 0);
            drawing.Tissus.append(second);
            second->Nom = QStringLiteral("Red");
            second->Copies_Trace = 1;
            marker.addPiece(2, shirt.style, 10, 20);
            // A polygon made from the first fabric's piece and then given index 7. The second
            // fabric has one piece, so the lookup fails.
            std::unique_ptr<CDbPolygone> lost = marker.polygonOf(1, LaybookTest::Chosen{shirt.piece, 1, {}});
            lost->Index_Piece = 7;
            // release() hands the polygon over to the group, and the unique_ptr no longer frees
            // it.
            marker.group(2, 1, {lost.release()});
            marker.layOut(2, {{100.0, 150.0}});
        }
        CDbPlotSvgGenerator generator{SvgOptions(), PlotterInfo()};
        try {
            generator.drawingToSvg(&drawing, PlotterInfo(), nullptr);
            // Reached only when no exception came, which is a failure for both rows.
            ADD_FAILURE() << row.what;
        } catch (FatalError const& error) {
            EXPECT_STREQ(error.what(), "Conver svg file error.") << row.what;
        }
        QVector<QDomDocument> const documents = generator.domDocs();
        // At least one and not exactly one, as the failing fabric may have begun a document of its
        // own.
        ASSERT_GE(documents.size(), 1) << row.what;
        EXPECT_EQ(jobName(documents.at(0)), QStringLiteral("Shirt_Blue_Marker"));
        EXPECT_EQ(plotPaths(canvasOf(PlotTest::readBack(documents.at(0)))).size(), 1) << row.what;
        // The null entry is taken out again before the marker is destroyed.
        if (row.missingFabric)
            drawing.Tissus.removeLast();
    }
}

// Markup characters are escaped in the file and come back unchanged. Characters that XML does not
// allow, such as control character 1, U+FFFF and half of a surrogate pair, are dropped, and the
// rest of the name closes up.
TEST_F(PlotGenerator, NamesReadBackAsTheyWereAndForbiddenCharactersGo)
{
    struct Row
    {
        // The two names put into the marker, and the job name expected after the round trip.
        QString document;
        QString fabric;
        QString name;
    };
    const Row rows[] = {
        {QStringLiteral("A<&\"B"), QStringLiteral("<Blue>"), QStringLiteral("A<&\"B_<Blue>_Marker")},
        {QStringLiteral("A") + QChar(0x1) + QStringLiteral("B"), QStringLiteral("Blue"),
         QStringLiteral("AB_Blue_Marker")},
        {QStringLiteral("A") + QChar(0xFFFF) + QStringLiteral("B"), QStringLiteral("Bl") + QChar(0xD800) + "ue",
         QStringLiteral("AB_Blue_Marker")},
        // A character beyond U+FFFF is allowed and stays.
        {QStringLiteral("A") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("B"), QStringLiteral("Blue"),
         QStringLiteral("A") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("B_Blue_Marker")},
    };
    for (auto const& row : rows) {
        PlotTest::ShirtMarker shirt;
        // Headers are on so that the same names also pass through element text and not through an
        // attribute alone.
        CDbMarkerShareGlobales::instance()->setPlotHeadersOn(true);
        shirt.marker.drawing().setFilePath(QStringLiteral("/jobs/") + row.document + QStringLiteral(".kiv"));
        shirt.fabric()->Nom = row.fabric;
        QDomDocument const read = PlotTest::readBack(plotAll(shirt.marker.drawing()).at(0));
        JobTest::expectWellFormedPlotJob(read);
        EXPECT_EQ(jobName(read), row.name);
        // The header block shows the same names.
        QDomElement const header = canvasOf(read).firstChildElement().firstChildElement(QStringLiteral("text"));
        // The part before the first underscore is the document's name: "AB_Blue_Marker" gives
        // "AB". This works because no document name in the rows contains an underscore.
        EXPECT_TRUE(header.text().startsWith(QStringLiteral("File Name:") + row.name.section(QLatin1Char('_'), 0, 0)))
            << header.text().toStdString();
    }
}

// The general options come from the drawing or from the preferences, depending on the switch. The
// marker options come from the preferences in both cases.
TEST_F(PlotGenerator, OptionsInForceAreCopiedAtTheStartAndKept)
{
    for (bool fromFile : {false, true}) {
        headersOff();
        PlotTest::ShirtMarker shirt;
        CDbGeneralPlotOptions own;
        // Differs from the 7 set in the preferences below, so the value found afterwards tells
        // which source was used.
        own.Taille_Poincon = 20;
        own.Premier_Flag_Trace = false;
        shirt.marker.drawing().setPlotOptions(own);
        CDbMarkerShareGlobales::instance()->setUsePlotOptionsFromFile(fromFile);
        Pref_Plot_Options_General().Taille_Poincon = 7;
        Pref_Plot_Options_Marker().Set_Option(e_Textes, false);
        plotAll(shirt.marker.drawing());
        // Read after the conversion has ended, which shows that the copied options stay in force.
        EXPECT_EQ(Current_Plotting_Options_General().Taille_Poincon, fromFile ? 20 : 7);
        EXPECT_EQ(Current_Plotting_Options_General().Premier_Flag_Trace, !fromFile);
        EXPECT_FALSE(Current_Plotting_Options_Marker().Option(e_Textes));
        // Clears what this pass left behind, so the second pass cannot succeed on the first one's
        // values.
        Reset_Plot_Options_General();
    }
}

// The same marker is plotted with a step of 0 and with a step of 90, and the number of paths in
// the accessories is compared.
TEST_F(PlotGenerator, SpliceMarksOnlyWithAStep)
{
    QList<int> counts;
    // One mark 90 from the end, at 10, falls inside the piece (5 to 15) and moves.
    for (double step : {0.0, 90.0}) {
        headersOff();
        PlotTest::ShirtMarker shirt;
        // The switch and the fabric's mode are on for both steps, so the step alone makes the
        // difference.
        CDbMarkerShareGlobales::instance()->setPlotBreaksOn(true);
        shirt.fabric()->Mode_Marques_Reprise = 1;
        shirt.fabric()->Pas_Marques_Reprise = step;
        QDomDocument const read = PlotTest::readBack(plotAll(shirt.marker.drawing()).at(0));
        JobTest::expectWellFormedPlotJob(read);
        counts << canvasOf(read).firstChildElement().elementsByTagName(QStringLiteral("path")).count();
    }
    // A comparison and not fixed numbers, since the frame's own paths are counted in both.
    EXPECT_GT(counts.at(1), counts.at(0));
}

// Calls the accessories' writer directly with a fabric that does not match the drawing, and
// expects an AssertionError.
TEST_F(PlotGenerator, AccessoriesThatFailAreRefused)
{
    // A fabric that keeps fewer layers than the document: its layer separations
    // cannot be drawn.
    LaybookTest::MarkerFixture marker({true, true});
    // The document has two layers of different lengths, 100 and 80, so there is a separation to
    // draw.
    marker.layOut(1, {{100, 150}, {80, 150}});
    short err = 0;
    // Made with one layer and not added to the drawing, so the unique_ptr remains its owner.
    std::unique_ptr<CDbTissusObject> lacking(Nouveau_Tissus(1, false, &err));
    ASSERT_EQ(err, 0);
    OpenPlotGenerator generator;
    generator.createDomDocument(QStringLiteral("J"));
    try {
        generator.exportTissusAccessories(generator.curDomDoc(), SvgOptions(), &marker.drawing(), lacking.get(), 100,
                                          18, false, false, PlotterInfo());
        // Getting here means that the mismatch was accepted.
        ADD_FAILURE();
    } catch (AssertionError const& error) {
        EXPECT_STREQ(error.what(), "Invalid Operation");
    }
}
