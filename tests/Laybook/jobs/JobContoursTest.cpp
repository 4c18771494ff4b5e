// Placed polygons in job documents: outline portions and sections, notches, match
// marks, the walk over start and stop sections, and the "object" element of a polygon
// with its twin and its block's reference pieces.

#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <initializer_list>
#include <memory>

using namespace KivSystem;
using JobTest::canonical;
using JobTest::joined;

namespace {

// Adds nothing of its own; deriving gives these tests their suite name and a fresh job state for
// each of them.
class JobContours : public JobTest::FreshJobState
{};

// The hooks other writers fill are marked, so that their place among the elements shows.
class ContourGenerator : public JobTest::TestGenerator
{
public:
    explicit ContourGenerator(SvgOptions const& options = SvgOptions()) : TestGenerator(options)
    {
        // Round lengths keep the expected coordinates readable: a simple notch at (10, 0) that
        // points up ends at (10, 1).
        mNotchLength = 1.0;
        mHalfNotchLength = 0.5;
    }

    using CDbKivSvgGenerator::mNotchStyle;

    // The position is kept as an attribute, but summary() shows only the tag. The tests below
    // therefore check where the text falls among the elements, not the position it was given.
    void exportPolyInfoText(QDomElement& parent, SvgOptions const&, CDbMarkerDrawing const*, CDbTissusObject*,
                            CDbPolygone*, short, bool, bool, short position) override
    {
        QDomElement info = curDomDoc().createElement(QStringLiteral("info"));
        info.setAttribute(QStringLiteral("at"), position);
        parent.appendChild(info);
    }
    // Writes a bare tag, so a list without it shows that the base class did not call this hook.
    void exportGraineLine(QDomElement& parent, CDbMarkerDrawing const*, CDbTissusObject*, CDbPolygone*) override
    {
        parent.appendChild(curDomDoc().createElement(QStringLiteral("grain")));
    }
};

SvgOptions withCaller(SvgOptions::SvgCaller caller)
{
    SvgOptions options;
    options.setCaller(caller);
    return options;
}

// One line per child: a path as its kind, its data and its extra attribute; any other
// element as its tag.
QStringList summary(QDomElement const& parent)
{
    QStringList lines;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() != QLatin1String("path")) {
            lines << QLatin1Char('<') + child.tagName() + QLatin1Char('>');
            continue;
        }
        // A path without "t" gives a line that starts with the bar. MatchMarksOnThePortion relies
        // on this to tell match marks from notches and outlines.
        QString line = child.attribute(QStringLiteral("t")) + QLatin1Char('|') + child.text();
        if (child.hasAttribute(QStringLiteral("LiftPlunge")))
            line += QStringLiteral("[%1]").arg(child.attribute(QStringLiteral("LiftPlunge")));
        lines << line;
    }
    return lines;
}

// One point of a test contour. The defaults make a plain point; characteristic 2 makes it a simple
// notch, at which the outline is split when notches are asked for. The two flags ask for a
// lift-and-plunge entry and for a match mark.
struct Pt
{
    double x;
    double y;
    short characteristic = 1;
    bool liftPlunge = false;
    bool matchFlag = false;
};

CDbVecteursObjectTable contourOf(std::initializer_list<Pt> points)
{
    CDbVecteursObjectTable list;
    for (Pt const& p : points) {
        CDbMarkPointObject point;
        point.x = p.x;
        point.y = p.y;
        point.Caracteristique = p.characteristic;
        // Every notch of these contours points up.
        point.Direction_Notch_X = 0.0f;
        point.Direction_Notch_Y = 1.0f;
        point.Monte_Descend = p.liftPlunge;
        point.Flag = p.matchFlag;
        list.push_back(point);
    }
    return list;
}

// The square (0, 0), (10, 0), (10, 10), (0, 10), closed; characteristics and flags per index.
CDbVecteursObjectTable square(std::initializer_list<std::pair<short, Pt>> marks = {})
{
    // Four corners need five points, because a contour is closed by repeating its first point.
    // Point 5 is the same place as point 1 but a separate entry, so a mark on index 1 does not
    // reach it.
    CDbVecteursObjectTable list = contourOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    // Indexes are 1-based, and the x and y of a mark are ignored, so callers can leave them at
    // zero.
    for (auto const& [index, mark] : marks) {
        CDbMarkPointObject& point = list[short(index - 1)];
        point.Caracteristique = mark.characteristic;
        point.Monte_Descend = mark.liftPlunge;
        point.Flag = mark.matchFlag;
    }
    return list;
}

// Holds only for a notch of length 1 that points straight up, which is what ContourGenerator and
// contourOf() set.
QString notchAt(double x, double y)
{
    return QStringLiteral("notch|M %1 %2 L %1 %3 ").arg(x).arg(y).arg(y + 1);
}

} // namespace

TEST_F(JobContours, NotchShapesAndMatchMarks)
{
    struct Row
    {
        char const* what;
        int shape; // 2, 3, 4; 0 the styled simple notch; 9 a match mark
        QStringList paths;
    };
    // The notches stand at (10, 0) and point along (0, 1). The bar reaches 0.15 to either side of
    // the tip, and the double notch and the V reach 0.5 to either side of the point. The match
    // mark is a square of side 0.5 around its centre, followed by the vertical and the horizontal
    // line through it.
    const Row rows[] = {
        {"simple", 2, {QStringLiteral("notch|M 10 0 L 10 1 ")}},
        {"simple with the bar across its tip", 0, {QStringLiteral("notch|M 10 0 L 10 1 L 10.15 1 L 9.85 1 ")}},
        {"double: a half on either side",
         3,
         {QStringLiteral("notch|M 10.5 0 L 10.5 1 "), QStringLiteral("notch|M 9.5 0 L 9.5 1 ")}},
        {"V", 4, {QStringLiteral("notch|M 10.5 0 L 10 1 L 9.5 0 ")}},
        {"match mark at (2, 3)",
         9,
         {QStringLiteral("|M 1.75 2.75 L 2.25 2.75 L 2.25 3.25 L 1.75 3.25 L 1.75 2.75 "),
          QStringLiteral("|M 2 2.75 L 2 3.25 "), QStringLiteral("|M 1.75 3 L 2.25 3 ")}},
    };
    for (auto const& row : rows) {
        ContourGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        QDomElement object = generator.curDomDoc().createElement(QStringLiteral("object"));
        job.appendChild(object);
        SvgOptions const& options = generator.options();
        // Shapes 0 and 2 go through the same call below, so this flag alone decides whether the
        // bar is added.
        generator.mNotchStyle = row.shape == 0;
        switch (row.shape) {
        case 0:
        case 2:
            generator.exportSimpleNotch(object, options, 10, 0, 0, 1);
            break;
        case 3:
            generator.exportDoubleNotch(object, options, 10, 0, 0, 1);
            break;
        case 4:
            generator.exportVNotch(object, options, 10, 0, 0, 1);
            break;
        default:
            generator.exportVMark(object, options, 2, 3);
            break;
        }
        EXPECT_EQ(joined(summary(object)), joined(row.paths)) << row.what;
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }

    // Whole elements once: colour, tool, no "t" on a match mark.
    ContourGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    generator.mColour = QColor(1, 2, 3);
    generator.exportVMark(job, generator.options(), 2, 3);
    generator.exportSimpleNotch(job, generator.options(), 10, 0, 0, 1);
    // Child 0 is the header, followed by the square, the vertical line and the horizontal line of
    // the mark. Index 2 is thus the vertical line, and the notch is the last child.
    EXPECT_EQ(canonical(job.childNodes().at(2)),
              QStringLiteral("<path color=\"#010203\" tool=\"yes\">M 2 2.75 L 2 3.25 </path>"));
    EXPECT_EQ(canonical(job.lastChild()),
              QStringLiteral("<path color=\"#010203\" t=\"notch\" tool=\"yes\">M 10 0 L 10 1 </path>"));
}

TEST_F(JobContours, UserNotches)
{
    struct Row
    {
        char const* what;
        double dx, dy, length, base, end, offsetX;
        QStringList paths;
    };
    // All rows start from (1, 2). With the vector (0, 2), a length of 0 draws the vector itself up
    // to y = 4, while a length of 3 follows its unit vector up to y = 5. An end width of 2 is
    // centred there and spans x from 0 to 2; a base width of 1 spans 0.5 to 1.5 at the start.
    // Without a vector there is no direction to follow, so length and widths count for nothing.
    const Row rows[] = {
        {"no vector: nothing, whatever the length", 0, 0, 3, 1, 1, 0, {}},
        {"a vector within the library's zero: nothing", 0.000005, 0.000005, 3, 0, 0, 0, {}},
        {"no length: the vector itself", 0, 2, 0, 1, 1, 0, {QStringLiteral("notch|M 1 2 L 1 4 ")}},
        {"shifted by the offset", 0, 2, 0, 0, 0, 0.5, {QStringLiteral("notch|M 1.5 2 L 1.5 4 ")}},
        {"a slit of the length along the unit vector", 0, 2, 3, 0, 0, 0, {QStringLiteral("notch|M 1 2 L 1 5 ")}},
        {"a T: the slit, then the bar across its end",
         0,
         2,
         3,
         0,
         2,
         0,
         {QStringLiteral("notch|M 1 2 L 1 5 "), QStringLiteral("notch|M 0 5 L 2 5 ")}},
        {"a base width makes one four-corner path",
         0,
         2,
         3,
         1,
         2,
         0,
         {QStringLiteral("notch|M 0.5 2 L 0 5 L 2 5 L 1.5 2 ")}},
    };
    for (auto const& row : rows) {
        ContourGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        CDbMarkPointObject point;
        point.Caracteristique = 10;
        point.Direction_Notch_X = float(row.dx);
        point.Direction_Notch_Y = float(row.dy);
        // The three reals carry the length, the width at the base and the width at the end, in
        // this order.
        point.Inside_Notch.Reel_1 = row.length;
        point.Inside_Notch.Reel_2 = row.base;
        point.Inside_Notch.Reel_3 = row.end;
        generator.exportInsideNotch(job, generator.options(), point, QPointF(1, 2), row.offsetX, 0.0);
        QStringList paths = summary(job);
        paths.removeFirst(); // the header
        EXPECT_EQ(joined(paths), joined(row.paths)) << row.what;
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }

    // Its lines are drawn, never given to the knife; its box is cut like any notch.
    CDbMarkerShareGlobales::instance()->setPlotKnifeOn(true);
    ContourGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    CDbMarkPointObject point;
    point.Direction_Notch_Y = 1.0f;
    point.Inside_Notch.Reel_1 = 3;
    point.Inside_Notch.Reel_3 = 2;
    // The same point is exported twice. Without a base width it gives the slit and its bar, two
    // paths with the tool "yes"; with a base width of 1 it becomes a single box, the one path that
    // goes to "knife0".
    generator.exportInsideNotch(job, generator.options(), point, QPointF(1, 2));
    point.Inside_Notch.Reel_2 = 1;
    generator.exportInsideNotch(job, generator.options(), point, QPointF(1, 2));
    QStringList tools;
    // Asking for "path" by name steps over the header.
    for (QDomElement e = job.firstChildElement(QStringLiteral("path")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("path")))
        tools << e.attribute(QStringLiteral("tool"));
    EXPECT_EQ(tools, QStringList({QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("knife0")}));
}

TEST_F(JobContours, PortionsAreCutIntoSectionsAtTheirNotches)
{
    struct Row
    {
        char const* what;
        CDbVecteursObjectTable contour;
        // Start and stop are 1-based point indexes. The count limits the steps of the walk, so
        // from point 1 a count of 2 ends at point 3 even though the stop is 4.
        short start, stop, count;
        bool backward;
        bool withNotches;
        QStringList elements;
    };
    // Only the characteristic and the flags of these marks are used, since square() keeps its own
    // coordinates.
    Pt const simple{0, 0, 2};
    Pt const lift{0, 0, 1, true};
    Pt const liftedNotch{0, 0, 2, true};
    // A notch closes one section and opens the next, and its own path is written between the two.
    // With notches at 2 and 3 the sections are 1 to 2, 2 to 3 and 3 to 5. The notched point is
    // repeated as the end of one and the start of the next, so the cut line has no gap.
    const Row rows[] = {
        {"start = stop goes once round",
         square(),
         1,
         1,
         5,
         false,
         true,
         {QStringLiteral("outline|M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 ")}},
        {"and backwards",
         square(),
         3,
         3,
         5,
         true,
         true,
         {QStringLiteral("outline|M 10 10 L 10 0 L 0 0 L 0 10 L 10 10 ")}},
        {"ends at the stop", square(), 1, 3, 5, false, true, {QStringLiteral("outline|M 0 0 L 10 0 L 10 10 ")}},
        {"or after count points", square(), 1, 4, 2, false, true, {QStringLiteral("outline|M 0 0 L 10 0 L 10 10 ")}},
        {"a stop at the closing point is the first point",
         square(),
         2,
         5,
         5,
         false,
         true,
         {QStringLiteral("outline|M 10 0 L 10 10 L 0 10 L 0 0 ")}},
        {"two consecutive notches: a two-point section between them",
         square({{2, simple}, {3, simple}}),
         1,
         1,
         5,
         false,
         true,
         {QStringLiteral("outline|M 0 0 L 10 0 "), notchAt(10, 0), QStringLiteral("outline|M 10 0 L 10 10 "),
          notchAt(10, 10), QStringLiteral("outline|M 10 10 L 0 10 L 0 0 ")}},
        {"without notches one section",
         square({{2, simple}, {3, simple}}),
         1,
         1,
         5,
         false,
         false,
         {QStringLiteral("outline|M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 ")}},
        {"a notch on the start and the stop is written once",
         square({{1, simple}}),
         1,
         1,
         5,
         false,
         true,
         {notchAt(0, 0), QStringLiteral("outline|M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 ")}},
        {"lift-and-plunge positions run on over the sections, the stop's not counted",
         square({{1, lift}, {2, lift}, {3, liftedNotch}, {4, lift}}),
         1,
         1,
         5,
         false,
         true,
         {QStringLiteral("outline|M 0 0 L 10 0 L 10 10 [1 2 ]"), notchAt(10, 10),
          QStringLiteral("outline|M 10 10 L 0 10 L 0 0 [1 2 3 ]")}},
    };
    for (auto const& row : rows) {
        ContourGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        QDomElement object = generator.curDomDoc().createElement(QStringLiteral("object"));
        job.appendChild(object);
        // The call takes a pointer to a contour that is not const, while the rows are const, so it
        // works on a copy.
        CDbVecteursObjectTable contour = row.contour;
        generator.Coupe_Une_Portion_Contour(object, &contour, row.start, row.stop, row.count, row.backward,
                                            row.withNotches, true);
        EXPECT_EQ(joined(summary(object)), joined(row.elements)) << row.what;
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }
}

TEST_F(JobContours, MatchMarksOnThePortion)
{
    struct Row
    {
        char const* what;
        SvgOptions::SvgCaller caller;
        bool flag;
        bool sideOne;
        QStringList marked; // the first line of each mark, in order
    };
    // Two points can carry a mark: point 3 through its match link and point 1 through its flag.
    // Point 1 is both start and stop, and its mark comes after that of point 3, which shows that
    // it was written at the end of the walk. A mark is named by its first corner, 0.25 below and
    // to the left, so (10, 10) reads as 9.75 9.75.
    const Row rows[] = {
        {"the start point only when reached again as the stop",
         SvgOptions::CallerMatchMarks,
         true,
         true,
         {QStringLiteral("|M 9.75 9.75 "), QStringLiteral("|M -0.25 -0.25 ")}},
        {"the match state of the other side does not count",
         SvgOptions::CallerMatchMarks,
         true,
         false,
         {QStringLiteral("|M -0.25 -0.25 ")}},
        {"not without the match-mark flag", SvgOptions::CallerMatchMarks, false, true, {}},
        {"not for other callers", SvgOptions::CallerDefault, true, true, {}},
    };
    for (auto const& row : rows) {
        // The plotting options are global, so each row sets the flag instead of relying on what
        // the row before left.
        Current_Plotting_Options_Marker().Set_Option(e_Marque_Match, row.flag);
        ContourGenerator generator(withCaller(row.caller));
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        CDbVecteursObjectTable contour = square({{1, {0, 0, 1, false, true}}});
        // Index 2 is the third point, (10, 10). Its link is set for one side, and the row with
        // sideOne false shows that it does not count for the other.
        contour[2].Set_Match_Link_Vecteur_ON(true);
        generator.Coupe_Une_Portion_Contour(job, &contour, 1, 1, 5, false, true, row.sideOne);
        QStringList marks;
        for (QString const& line : summary(job)) {
            // Of the three paths of a mark only the square has four L commands, so each mark is
            // collected once.
            if (line.startsWith(QLatin1Char('|')) && line.count(QLatin1Char('L')) == 4)
                marks << line.left(line.indexOf(QLatin1Char('L')));
        }
        EXPECT_EQ(joined(marks), joined(row.marked)) << row.what;
        // Unlike a notch, a match mark does not split the outline, which stays a single section
        // and comes after the marks.
        EXPECT_EQ(summary(job).last(), QStringLiteral("outline|M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 ")) << row.what;
    }
}

namespace {

// The square with midpoints: 1 (0, 0), 2 (5, 0), 3 (10, 0), 4 (10, 5), 5 (10, 10),
// 6 (5, 10), 7 (0, 10), 8 (0, 5), 9 (0, 0); notches at 3, 4 and 6.
CDbVecteursObjectTable notchedSquare()
{
    return contourOf({{0, 0}, {5, 0}, {10, 0, 2}, {10, 5, 2}, {10, 10}, {5, 10, 2}, {0, 10}, {0, 5}, {0, 0}});
}

// One export of a contour line with the cut data it depends on. The start index is 1-based and is
// handed on as it stands, so a row can also give one that lies past the end of the list.
struct LineCase
{
    char const* what;
    CDbVecteursObjectTable contour;
    SvgOptions::SvgCaller caller;
    short startIndex;
    bool backward;
    bool folded;
    // 1-based contour indexes of the start and stop points of one section; 0 none.
    short sectionStart;
    short sectionStop;
    QStringList elements;
};

QStringList contourLine(LineCase const& row, LaybookTest::MarkerFixture& fixture)
{
    ContourGenerator generator(withCaller(row.caller));
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    CDbVecteursObjectTable contour = row.contour;
    // The contour is passed to the export separately, so the polygon can be built without a size.
    // Only its fold flag and its cut data are set here.
    CDbPolygone polygon(0, 0, 0, 0);
    polygon.Sur_Pli = row.folded;
    polygon.Cut_Info.Index_Depart = row.startIndex;
    polygon.Cut_Info.Sens_Horaire = row.backward;
    // A section is handed over as its two points, not as their indexes. They come from the same
    // copy of the contour that is exported below.
    if (row.sectionStart != 0)
        polygon.Cut_Info.Ajouter_Morceau(contour[short(row.sectionStart - 1)], contour[short(row.sectionStop - 1)]);
    CDbTissusObject* fabric = fixture.fabric(1);
    // The fabric is folded in every row, so Sur_Pli decides alone whether the fold counts. Rows
    // that leave it off keep their side along y = 0.
    fabric->Mode_Pli = 1; // folded along y = 0
    generator.exportContourLine(job, fabric, &polygon, &contour, true, 1);
    JobTest::expectWellFormedJob(generator.curDomDoc());
    QStringList elements = summary(job);
    elements.removeFirst();
    return elements;
}

} // namespace

TEST_F(JobContours, ContourLinesWithAndWithoutStartAndStopSections)
{
    LaybookTest::MarkerFixture fixture;
    CDbVecteursObjectTable halves = square();
    // Entries 1 and 3 are points 2 and 4, (10, 0) and (0, 10). Both halves are expected to run
    // from the first to the second, one forwards through (10, 10) and the other backwards through
    // (0, 0).
    halves[1].Bout_Symetrique = e_Bout_Sym_1;
    halves[3].Bout_Symetrique = e_Bout_Sym_2;
    QString const fromTwo = QStringLiteral("outline|M 10 0 L 10 10 L 0 10 L 0 0 L 10 0 ");
    QString const fromOne = QStringLiteral("outline|M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 ");
    // The side from (0, 0) to (10, 0) lies on the fold and is left out. The outline starts at (10,
    // 0), the last point on the fold, and ends at (0, 0), the first one back on it.
    QString const offTheFold = QStringLiteral("outline|M 10 0 L 10 10 L 0 10 L 0 0 ");
    // The section runs from point 3 to point 5, so only the rest is cut: 1 to 3, then 5 round to
    // 9, split by the notch at 6. The side from (10, 0) to (10, 10) gives no outline, yet the
    // notch at its middle is still written.
    QStringList const twoStretches{QStringLiteral("outline|M 0 0 L 5 0 L 10 0 "),
                                   notchAt(10, 0),
                                   notchAt(10, 0), // the stretch's stop, again from the walk between stretches
                                   notchAt(10, 5), // on the neighbour's stretch, not cut
                                   QStringLiteral("outline|M 10 10 L 5 10 "),
                                   notchAt(5, 10),
                                   QStringLiteral("outline|M 5 10 L 0 10 L 0 5 L 0 0 ")};
    // The lists have 5 and 9 points, so the start indexes 9 and 99 both lie past the end, and the
    // expected lines begin at point 1 as for an index of 1. In the last row the fold wins over the
    // section: the result is the same as without one.
    const LineCase rows[] = {
        {"whole contour from the start index", square(), SvgOptions::CallerDefault, 2, false, false, 0, 0, {fromTwo}},
        {"backwards from the first point",
         square(),
         SvgOptions::CallerDefault,
         1,
         true,
         false,
         0,
         0,
         {QStringLiteral("outline|M 0 0 L 0 10 L 10 10 L 10 0 L 0 0 ")}},
        {"a symmetric portion is cut in two halves from its start",
         halves,
         SvgOptions::CallerDefault,
         1,
         false,
         false,
         0,
         0,
         {QStringLiteral("outline|M 10 0 L 10 10 L 0 10 "), QStringLiteral("outline|M 10 0 L 0 0 L 0 10 ")}},
        {"folded: from the last point on the fold to the first back on it",
         square(),
         SvgOptions::CallerDefault,
         1,
         false,
         true,
         0,
         0,
         {offTheFold}},
        {"cut sections without sections read like the others",
         square(),
         SvgOptions::CallerCutSections,
         2,
         false,
         false,
         0,
         0,
         {fromTwo}},
        {"stretches between the sections and the notches between them", notchedSquare(), SvgOptions::CallerCutSections,
         1, false, false, 3, 5, twoStretches},
        // Faults of stored data: each must end, and cut the piece from its first point.
        {"a start index past the list", square(), SvgOptions::CallerDefault, 9, false, false, 0, 0, {fromOne}},
        {"a start index past the list, with sections", notchedSquare(), SvgOptions::CallerCutSections, 99, false, false,
         3, 5, twoStretches},
        {"a folded polygon with sections goes once",
         square(),
         SvgOptions::CallerCutSections,
         1,
         false,
         true,
         2,
         3,
         {offTheFold}},
    };
    for (auto const& row : rows)
        EXPECT_EQ(joined(contourLine(row, fixture)), joined(row.elements)) << row.what;
}

namespace {

// One rectangular piece 10 by 5 placed at the origin on the first fabric; a second
// fabric holds no piece (a hybrid fabric).
struct PolygonScene
{
    PolygonScene() : fixture({true}, 2)
    {
        // The order is fixed by what each call needs: the piece takes the index of its style, and
        // the placement takes the piece.
        short const style = fixture.addStyle(QStringLiteral("S"), {{1, QStringLiteral("10"), {1}}});
        piece = fixture.addPiece(1, style, 10, 5);
        polygon = fixture.place(1, 1, piece, 1)->Premier_Poly;
        // Set for every scene, because its objects are expected to hold a grain line.
        Current_Plotting_Options_Marker().Set_Option(e_Droit_Fil, true);
    }

    // Passed on to exportPolygone in the order of its arguments. The defaults are those of the row
    // that gets everything, so a test needs to name flags only to take something away.
    struct Flags
    {
        bool b1 = false;
        bool b2 = true;
        bool b3 = true;
        bool b4 = true;
    };

    // Each "object" written as its children's summary in brackets.
    QStringList exported(CDbPolygone* p, Flags flags, CDbTissusObject* fabric = nullptr)
    {
        ContourGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        // Without a fabric of its own a call uses the first, on which the scene's piece is placed.
        generator.exportPolygone(job, generator.options(), &fixture.drawing(),
                                 fabric != nullptr ? fabric : fixture.fabric(1), p, flags.b1, flags.b2, flags.b3, 9,
                                 flags.b4, 7, false, false);
        JobTest::expectWellFormedJob(generator.curDomDoc());
        QStringList objects;
        for (QDomElement o = job.firstChildElement(QStringLiteral("object")); !o.isNull();
             o = o.nextSiblingElement(QStringLiteral("object")))
            objects << QStringLiteral("[%1]").arg(summary(o).join(QStringLiteral("; ")));
        // The root may hold the header and the objects and nothing else, so a part written outside
        // its object fails here.
        EXPECT_EQ(job.childNodes().count(), objects.size() + 1);
        return objects;
    }

    LaybookTest::MarkerFixture fixture;
    CDbPieceObject* piece = nullptr;
    CDbPolygone* polygon = nullptr;
};

QString const kOutline = QStringLiteral("outline|M 0 0 L 10 0 L 10 5 L 0 5 L 0 0 ");

} // namespace

TEST_F(JobContours, PolygonObjects)
{
    PolygonScene scene;
    struct Row
    {
        char const* what;
        PolygonScene::Flags flags;
        QStringList objects;
    };
    // The outline needs the second and the fourth flag together: the second row lacks the second
    // flag, the last row lacks the fourth, and neither gets an outline. The object itself is
    // written even when nothing goes into it.
    const Row rows[] = {
        {"everything", {}, {QStringLiteral("[<info>; <grain>; %1]").arg(kOutline)}},
        {"no contour nor attachments: the text at most", {false, false, true, true}, {QStringLiteral("[<info>]")}},
        {"nothing asked: an empty object", {false, false, false, false}, {QStringLiteral("[]")}},
        {"no attachments: the contour line is not written either", {false, true, false, false}, {QStringLiteral("[]")}},
    };
    for (auto const& row : rows)
        EXPECT_EQ(joined(scene.exported(scene.polygon, row.flags)), joined(row.objects)) << row.what;

    // The grain line is not written on a hybrid fabric.
    short err = 0;
    std::unique_ptr<CDbPolygone> hybrid(Copie_Polygone(scene.polygon, true, &err));
    ASSERT_EQ(err, 0);
    // Changed on a copy, so that the scene's own polygon keeps its piece for the checks that
    // follow.
    hybrid->Index_Piece = 0;
    EXPECT_EQ(joined(scene.exported(hybrid.get(), {}, scene.fixture.fabric(2))),
              joined({QStringLiteral("[<info>; %1]").arg(kOutline)}));

    // An active contour of one point writes no contour line.
    CDbVecteursObjectTable* one = Nouvelle_Liste_De_N_Vecteurs(1);
    std::swap(one, scene.polygon->Liste_Vect_Contour[0]);
    EXPECT_EQ(joined(scene.exported(scene.polygon, {})), joined({QStringLiteral("[<info>; <grain>]")}));
    // Puts the original contour back before the one-point list is destroyed. Without this swap the
    // call below would free the original, and the polygon would keep the list of one point.
    std::swap(one, scene.polygon->Liste_Vect_Contour[0]);
    Detruire_Liste_De_Vecteurs(&one);
}

TEST_F(JobContours, PolygonColourComesFromThePolygon)
{
    PolygonScene scene;
    scene.fixture.drawing().Couleur_Selon_Poids = 1;
    scene.polygon->Poids_Affichage = 0.5;
    ContourGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    generator.exportPolygone(job, generator.options(), &scene.fixture.drawing(), scene.fixture.fabric(1), scene.polygon,
                             false, true, false, 9, false, 7, false, false);
    generator.exportPolygone(job, generator.options(), &scene.fixture.drawing(), scene.fixture.fabric(1), scene.polygon,
                             false, true, false, 9, true, 7, false, false);
    // The first export has its fourth flag off and leaves an empty object, so the outline is the
    // last child of the last object. No line here sets the generator's colour, so the one found
    // was worked out from the polygon's display weight of 0.5.
    QDomElement outline = job.lastChildElement().lastChildElement();
    EXPECT_EQ(outline.attribute(QStringLiteral("color")), QStringLiteral("#7f4646"));
}

TEST_F(JobContours, TwinsComeFirst)
{
    struct Row
    {
        char const* what;
        double shift;
        QStringList objects;
    };
    // A twin gets an object of its own ahead of the polygon's. When it lies exactly on the polygon
    // that object stays empty, so the same line is not cut twice. A shift of 20 moves its contour
    // from 0 to 10 onto 20 to 30, and it is then written.
    const Row rows[] = {
        {"identical and superposed, no cut-down: an empty object",
         0.0,
         {QStringLiteral("[]"), QStringLiteral("[<info>; <grain>; %1]").arg(kOutline)}},
        {"elsewhere: its own contour and attachments, no text",
         20.0,
         {QStringLiteral("[<grain>; outline|M 20 0 L 30 0 L 30 5 L 20 5 L 20 0 ]"),
          QStringLiteral("[<info>; <grain>; %1]").arg(kOutline)}},
    };
    for (auto const& row : rows) {
        // The twin stays attached to the polygon, so each row needs a scene of its own.
        PolygonScene scene;
        short err = 0;
        scene.polygon->Poly_Cut_Down = Copie_Polygone(scene.polygon, true, &err);
        ASSERT_EQ(err, 0);
        scene.polygon->Poly_Cut_Down->Translate_Poly(t_Point2D(row.shift, 0.0));
        EXPECT_EQ(joined(scene.exported(scene.polygon, {})), joined(row.objects)) << row.what;
    }

    // A twin whose piece is not found drops the polygon, silently.
    PolygonScene scene;
    short err = 0;
    scene.polygon->Poly_Cut_Down = Copie_Polygone(scene.polygon, true, &err);
    // The copy is taken first, so 99 goes to the polygon alone. The result has no object at all,
    // not even one for the twin.
    scene.polygon->Index_Piece = 99;
    EXPECT_TRUE(scene.exported(scene.polygon, {}).isEmpty());
}

TEST_F(JobContours, LinksBaseContourNeverStepsBelowTheFirstLevel)
{
    // A file may give level 0 the kind of a derived level: nothing stands under it.
    for (int kind : {1, 2}) {
        PolygonScene scene;
        // Both kinds describe a contour derived from the level beneath it. From level 0 that
        // search would go to index -1, and the assertion ends it first.
        scene.polygon->Sorte_liste_vect_poly[0] = kind;
        ContourGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        EXPECT_THROW(generator.exportPolygone(job, generator.options(), &scene.fixture.drawing(),
                                              scene.fixture.fabric(1), scene.polygon, false, true, false, 9, true, 7,
                                              false, false),
                     AssertionError)
            << kind;
        // The error comes before an object is attached, so the job is not left with a half-written
        // one.
        EXPECT_TRUE(job.firstChildElement(QStringLiteral("object")).isNull()) << kind;
    }
}

TEST_F(JobContours, BlockMembersBringTheirReferencePieces)
{
    struct Row
    {
        char const* what;
        short referenceMode;
        bool b1;
        QStringList objects;
    };
    QString const own = QStringLiteral("[<info>; <grain>; %1]").arg(kOutline);
    // The reference group stands at x = 30, yet its object is expected to read exactly like the
    // member's. Left in its own place, its outline would begin with "M 30 0", so equal texts prove
    // that it was laid on the member.
    const Row rows[] = {
        {"the reference piece, laid on the member, first", 1, false, {own, own}},
        {"not in the other reference mode", 0, false, {own}},
        {"not when the block is not read", 1, true, {own}},
    };
    for (auto const& row : rows) {
        PolygonScene scene;
        // The block's reference group stands elsewhere on the layer.
        KivSystem::CDbGrPolysObject* reference
            = scene.fixture.place(1, 1, scene.piece, 1, LaybookTest::Placement{30.0, 0.0});
        reference->Blocking.Marge_1 = 1.0;
        // The polygon below gets the same last two values, 1 and 5, and differs in the first: 1
        // for the reference and 2 for the member.
        reference->Set_Index_Et_Relation_Type_Blocking(1, 1, 5);
        Set_Info_Block_GrPolys_Dans_Poly(scene.polygon, 2, 1, 5);
        // The mode is global and set in each row, because the second row needs it off.
        Current_Plotting_Options_Marker().Set_Mode_Reference_Fusion(row.referenceMode);
        EXPECT_EQ(joined(scene.exported(scene.polygon, {row.b1, true, true, true})), joined(row.objects)) << row.what;
    }
}

TEST_F(JobContours, BlockingContoursAsExtraLines)
{
    struct Row
    {
        char const* what;
        bool fusion;
        bool cutBlocking;
        bool b1;
        QStringList lines;
    };
    // The piece of 10 by 5 widened by 1 on each side, so its corners run from (-1, -1) to (11, 6).
    QString const blocking = QStringLiteral("outline|M -1 -1 L 11 -1 L 11 6 L -1 6 L -1 -1 ");
    // Level 1 holds the blocking and is the current level in every row, but it is taken as the
    // contour only when blockings are cut. Otherwise level 0 beneath it is written, and a fusion
    // polygon puts the blocking in front as an extra line, provided that the block is read.
    const Row rows[] = {
        {"a fusion polygon whose blocking is not cut: the blocking first, then the piece",
         true,
         false,
         false,
         {blocking, kOutline}},
        {"not when the block is not read", true, false, true, {kOutline}},
        {"a cut blocking is the contour itself, written once", false, true, false, {blocking}},
        {"a blocking left uncut on a plain polygon is not written", false, false, false, {kOutline}},
    };
    for (auto const& row : rows) {
        PolygonScene scene;
        CDbMarkerShareGlobales::instance()->setCutBlocking(row.cutBlocking);
        CDbPolygone& p = *scene.polygon;
        // The list already in the slot is destroyed before another pointer overwrites it, or it
        // would be leaked.
        Detruire_Liste_De_Vecteurs(&p.Liste_Vect_Contour[1]);
        p.Liste_Vect_Contour[1]
            = new CDbVecteursObjectTable(contourOf({{-1, -1}, {11, -1}, {11, 6}, {-1, 6}, {-1, -1}}));
        // Kind 1 marks this level as a blocking contour, and the index set next makes it the
        // current one.
        p.Sorte_liste_vect_poly[1] = 1;
        p.Index_Transfo = 1;
        // The scale mode is what makes the polygon a fusion one for these rows.
        if (row.fusion)
            p.Scale.Mode = -10;
        QStringList lines;
        // exported() puts each object in brackets and joins its lines with semicolons. This takes
        // off the first and last character, splits the rest again and keeps the outlines, so that
        // the notes of text and grain do not matter.
        for (QString const& object : scene.exported(scene.polygon, {row.b1, true, false, true}))
            lines << object.mid(1, object.size() - 2).split(QStringLiteral("; ")).filter(QStringLiteral("outline|"));
        EXPECT_EQ(joined(lines), joined(row.lines)) << row.what;
    }
}

TEST_F(JobContours, ABlockingFirstLevelIsWrittenOnce)
{
    // A file may mark level 0 itself as a blocking contour: the walk for the extra
    // lines stops there.
    PolygonScene scene;
    // With kind 1 on level 0 in a fusion polygon, the contour and the extra blocking line would
    // both be the same list, so a second outline would be a repeat of the first.
    scene.polygon->Sorte_liste_vect_poly[0] = 1;
    scene.polygon->Scale.Mode = -10;
    ContourGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    // exportContour is called directly, because exportPolygone throws on a first level of this
    // kind, as LinksBaseContourNeverStepsBelowTheFirstLevel shows.
    generator.exportContour(job, scene.fixture.fabric(1), scene.polygon, false, true, false);
    QStringList lines = summary(job);
    lines.removeFirst();
    EXPECT_EQ(joined(lines), joined({kOutline}));
}
