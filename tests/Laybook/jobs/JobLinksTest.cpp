// A piece's links in job documents: chained connecting lines, styled links drawn
// through the plot sink, and the paths written from the strokes it gathers.

#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/jobs/Trait_Params_Trace_MkPl.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/links/MarkerTrait.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "tests/Laybook/FakeTextMetrics.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <tuple>
#include <vector>

using namespace KivSystem;
using JobTest::canonical;
using JobTest::TestGenerator;

namespace {

// The tests cover three steps of drawing a piece's links: links are sorted and chained, the sink
// gathers them as pairs of points, and the pairs are written as paths. Some tests enter halfway,
// by filling the sink directly or by calling the drawing function without the exporter. The
// connecting lines of one kind take another way and are written without a sink, in a slightly
// different path format. Links name their points by index in one of two lists, contour or
// internal, so the links and both lists have to be passed together.
class JobLinks : public JobTest::FreshJobState
{};

// Points with an internal start mark each: (x, y, mark).
CDbVecteursObjectTable marked(std::initializer_list<std::tuple<double, double, short>> positions)
{
    CDbVecteursObjectTable list;
    for (auto const& [x, y, mark] : positions) {
        CDbMarkPointObject point;
        point.x = x;
        point.y = y;
        point.Internal_Start_Point = mark;
        list.push_back(point);
    }
    return list;
}

// Indexes count from 1, so 1 is the first point of the list, and both ends are taken from the same
// list. Without a pattern link the link has no style of its own, and a filter for one style leaves
// it out.
CDbLienObject between(bool onContour, short from, short to, Lien_Objet* pattern = nullptr, std::int32_t kind = 0)
{
    CDbLienObject link;
    link.V1_Sur_Contour = onContour;
    link.V2_Sur_Contour = onContour;
    link.Index_V1 = from;
    link.Index_V2 = to;
    link.Trait_Info.Lien_KIV = pattern;
    link.Trait_Info.Rang_Segment = 0;
    link.Sorte = kind;
    return link;
}

CDbLiensObjectTable listOf(std::initializer_list<CDbLienObject> links)
{
    CDbLiensObjectTable list;
    for (CDbLienObject const& l : links)
        list.getLienObjectTable().append(l);
    return list;
}

// The links are held through pointers, so an address handed out by make stays valid when the
// vector grows. The object must outlive every table whose links point into it.
struct PatternLinks
{
    Lien_Objet* make(e_Type_Trait type)
    {
        links.push_back(std::make_unique<Lien_Objet>());
        links.back()->Trait->Type = type;
        links.back()->Trait->Reel_1 = 0.25;
        links.back()->Trait->Reel_3 = 0.25;
        return links.back().get();
    }
    std::vector<std::unique_ptr<Lien_Objet>> links;
};

// The children of an element in canonical form, one a line when compared.
QStringList childrenOf(QDomElement const& parent)
{
    // The document's first child is included, so callers drop it or count it.
    QStringList children;
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling())
        children << canonical(child);
    return children;
}

QString internalPath(char const* data)
{
    return QStringLiteral("<path color=\"#000000\" t=\"internal\" tool=\"yes\">%1</path>").arg(QLatin1String(data));
}

// Points beyond 100 on X are out of the device's range.
class RangeGenerator : public TestGenerator
{
public:
    // The arguments are references, so a refused point is also moved to (-1, -1). The expected
    // paths show that the writer uses these changed values and goes on in spite of the false
    // result.
    bool checkDataValid(double& x, double& y) override
    {
        if (x <= 100)
            return true;
        x = -1;
        y = -1;
        return false;
    }
};

// The point check fails: with a sink's exception, or with any other.
class FailingLinksGenerator : public TestGenerator
{
public:
    // The flag picks the kind of exception, so that the same drawing can fail once in the way the
    // exporter handles and once in a way it must pass on.
    explicit FailingLinksGenerator(bool sinkFailure) : sinkFailure(sinkFailure) {}
    bool checkDataValid(double&, double&) override
    {
        if (sinkFailure)
            throw t_Exception_Trait_Param();
        throw FatalError(QStringLiteral("no point"));
    }
    bool const sinkFailure;
};

} // namespace

// The gathered points are read in pairs, start and end of one stroke. When a stroke starts exactly
// where the one before ended, it only adds its end to the path. The start at 1.0000001 is printed
// as 1 like the end before it, yet it opens a new path, because values are compared before they
// are rounded.
TEST_F(JobLinks, GatheredStrokesBecomeInternalPaths)
{
    struct Row
    {
        char const* what;
        QList<QPointF> points;
        QStringList paths;
    };
    const Row rows[] = {
        {"joined segments stay one path, no separators",
         {{0, 0}, {1, 0}, {1, 0}, {1, 2.5}},
         {internalPath("M 0 0L 1 0L 1 2.5")}},
        {"a gap starts a new path",
         {{0, 0}, {1, 0}, {2, 2}, {3, 3}},
         {internalPath("M 0 0L 1 0"), internalPath("M 2 2L 3 3")}},
        {"only an exactly equal start joins",
         {{0, 0}, {1, 0}, {1.0000001, 0}, {2, 0}},
         {internalPath("M 0 0L 1 0"), internalPath("M 1 0L 2 0")}},
        {"six significant digits",
         {{12.3456789, 0.5}, {-0.000012345678, 1e7}},
         {internalPath("M 12.3457 0.5L -1.23457e-05 1e+07")}},
        {"the point check sees path starts only",
         {{0, 0}, {200, 0}, {300, 0}, {1, 1}},
         {internalPath("M 0 0L 200 0"), internalPath("M -1 -1L 1 1")}},
        {"nothing gathered", {}, {}},
    };
    SvgOptions const options;
    for (auto const& row : rows) {
        RangeGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        t_Trait_Params_Trace_MkPl sink(job, &options, &generator);
        // The points are set directly instead of being drawn, so the rows test the writing of
        // paths apart from the drawing of links.
        sink.points = row.points;
        drawPath(&generator, &sink);
        QStringList paths = childrenOf(job);
        paths.removeFirst(); // the header
        // Joined into one string, a difference is printed as readable lines, with each path on its
        // own line.
        EXPECT_EQ(paths.join(QLatin1Char('\n')).toStdString(), row.paths.join(QLatin1Char('\n')).toStdString())
            << row.what;
        // The point check may change its arguments, so this proves that it works on copies and
        // that the gathered strokes stay as they were.
        EXPECT_EQ(sink.points, row.points) << row.what;
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }

    TestGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    generator.mColour = QColor(255, 0, 0);
    t_Trait_Params_Trace_MkPl sink(job, &options, &generator);
    sink.points = {{0, 0}, {1, 0}};
    drawPath(&generator, &sink);
    EXPECT_EQ(canonical(job.lastChild()),
              QStringLiteral("<path color=\"#ff0000\" t=\"internal\" tool=\"yes\">M 0 0L 1 0</path>"));
    EXPECT_EQ(formatStartPoint(&generator, QPointF(0.1, 123456789)), QStringLiteral("M 0.1 1.23457e+08"));
    JobTest::expectWellFormedJob(generator.curDomDoc());

    // This sink fits the base type but gathers no points. The path writer needs the gathering kind
    // and must refuse any other, just as it refuses null.
    struct OtherSink : t_Trait_Params
    {
        void Dessine_Trait_Simple(t_Point2D const&, t_Point2D const&) override {}
    } other;
    EXPECT_THROW(drawPath(&generator, &other), AssertionError);
    EXPECT_THROW(drawPath(&generator, nullptr), AssertionError);
    EXPECT_THROW(drawPath(nullptr, &sink), AssertionError);
    EXPECT_THROW(formatStartPoint(nullptr, QPointF()), AssertionError);
}

// The link between points 3 and 4 has mark 1 at its second end, so it is turned round and comes
// first. The one between 1 and 2 has marks 5 and 2, counts as 2 and starts at its second end too.
// The free links 5 to 6 and 6 to 7 are listed in reverse order but still join into one path.
TEST_F(JobLinks, MarkedStretchesStartAtTheirLowerMarkAndComeFirst)
{
    PatternLinks patterns;
    Lien_Objet* plain = patterns.make(e_Trait_Plein);
    Lien_Objet* dashed = patterns.make(e_Trait_Discontinu);
    CDbVecteursObjectTable internal = marked({{0, 0, 5},
                                              {1, 0, 2}, // the second end's lower mark starts it
                                              {0, 1, 0},
                                              {1, 1, 1}, // a marked second end starts it
                                              {5, 5, 0},
                                              {6, 5, 0},
                                              {6, 6, 0},
                                              {8, 8, 0},
                                              {9, 9, 0}});
    CDbVecteursObjectTable contour;
    CDbLiensObjectTable links
        = listOf({between(false, 6, 7, plain), between(false, 1, 2), between(false, 5, 6), between(false, 3, 4, plain),
                  between(false, 8, 9, nullptr, 1), between(false, 8, 9, dashed)});
    struct Row
    {
        int filter;
        QStringList paths;
    };
    // The dashed link from (8, 8) to (9, 9) is 1.414 long. Each dash of 0.25 moves 0.17678 on both
    // axes and a new one starts every 0.5, so three fit, and a fourth would start at 1.5.
    const Row rows[] = {
        // Marked by rising mark, then the free ones chained; the seam line never.
        {-1,
         {internalPath("M 1 1L 0 1"), internalPath("M 1 0L 0 0"), internalPath("M 5 5L 6 5L 6 6"),
          internalPath("M 8 8L 8.17678 8.17678"), internalPath("M 8.35355 8.35355L 8.53033 8.53033"),
          internalPath("M 8.70711 8.70711L 8.88388 8.88388")}},
        // Plain lines only: a link without pattern link is left out too.
        {0, {internalPath("M 1 1L 0 1"), internalPath("M 6 5L 6 6")}},
    };
    for (auto const& row : rows) {
        TestGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        SvgOptions const options;
        t_Trait_Params_Trace_MkPl sink(job, &options, &generator);
        // A filter of -1 lets every type through, and any other value keeps only links whose
        // pattern link has that type. With 0 the link 5 to 6 drops out, so the link 6 to 7 stands
        // alone and starts at (6, 5).
        Dessine_Les_Traits_Mk(&generator, nullptr, &sink, &links, &contour, &internal,
                              static_cast<e_Type_Trait>(row.filter));
        QStringList paths = childrenOf(job);
        paths.removeFirst();
        EXPECT_EQ(paths.join(QLatin1Char('\n')).toStdString(), row.paths.join(QLatin1Char('\n')).toStdString())
            << row.filter;
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }

    // The marker's plot options decide what a plot sink shows.
    Pref_Plot_Options_Marker().Traits.Trait_Discontinu = false;
    TestGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    SvgOptions const options;
    t_Trait_Params_Trace_MkPl sink(job, &options, &generator);
    Dessine_Les_Traits_Mk(&generator, nullptr, &sink, &links, &contour, &internal, static_cast<e_Type_Trait>(-1));
    // The four children are the document's first one and three paths. Even with the filter open,
    // the option switched off above removes the three dashes.
    EXPECT_EQ(childrenOf(job).size(), 4);
    EXPECT_THROW(Dessine_Les_Traits_Mk(&generator, nullptr, nullptr, &links, &contour, &internal, e_Trait_Plein),
                 AssertionError);
    EXPECT_THROW(Dessine_Les_Traits_Mk(&generator, nullptr, &sink, nullptr, &contour, &internal, e_Trait_Plein),
                 AssertionError);
}

// Chaining may turn a link round: C>B is walked from B to C, so that it continues A>B in a single
// path. In the closed loop the path begins with the last link, D>A, and ends at D again, so the
// start point appears twice.
TEST_F(JobLinks, ConnectingLinesOfOneKindAreChainedIntoPaths)
{
    // A (0,0), B (1,0), C (2,0), D (2,1).
    CDbVecteursObjectTable contour = marked({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    CDbVecteursObjectTable internal = marked({{7, 7, 0}});
    struct Row
    {
        char const* what;
        CDbLiensObjectTable links;
        e_Type_Lien_Data kind;
        QStringList paths;
    };
    const Row rows[] = {
        {"A>B, C>B",
         listOf({between(true, 1, 2), between(true, 3, 2)}),
         e_Lien_Data_Simple,
         {"<path color=\"#000000\" tool=\"yes\">M 0 0 L 1 0 L 2 0 </path>"}},
        {"the kind asked for only, ends from either list",
         listOf({between(true, 1, 2), between(true, 3, 4, nullptr, 1), between(false, 1, 1, nullptr, 1)}),
         e_Lien_Data_Couture,
         {"<path color=\"#000000\" tool=\"yes\">M 2 0 L 2 1 </path>",
          "<path color=\"#000000\" tool=\"yes\">M 7 7 L 7 7 </path>"}},
        {"a closed loop returns to its start",
         listOf({between(true, 1, 2), between(true, 2, 4), between(true, 4, 1)}),
         e_Lien_Data_Simple,
         {"<path color=\"#000000\" tool=\"yes\">M 2 1 L 0 0 L 1 0 L 2 1 </path>"}},
        {"no link of the kind", listOf({between(true, 1, 2)}), e_Lien_Data_Couture, {}},
    };
    for (auto const& row : rows) {
        TestGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        // The exporter takes a pointer to a table it may change, and the row is const, so it gets
        // a copy.
        CDbLiensObjectTable links = row.links;
        generator.exportConnectingLines(job, SvgOptions(), &links, &contour, &internal, row.kind);
        QStringList paths = childrenOf(job);
        paths.removeFirst();
        EXPECT_EQ(paths.join(QLatin1Char('\n')).toStdString(), row.paths.join(QLatin1Char('\n')).toStdString())
            << row.what;
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }
}

// The default and match-mark callers draw both links: one path for the plain link and two dashes
// for the dashed one, which is 1 long. The other two callers ask for a single type, and neither
// link has it.
TEST_F(JobLinks, StyledLinksOfAPieceThroughThePlotSink)
{
    PatternLinks patterns;
    Lien_Objet* dashed = patterns.make(e_Trait_Discontinu);
    CDbVecteursObjectTable contour = marked({{0, 0, 0}, {1, 0, 0}, {5, 5, 0}, {5, 6, 0}});
    CDbVecteursObjectTable internal;
    CDbLiensObjectTable links = listOf({between(true, 1, 2), between(true, 3, 4, dashed)});
    struct Row
    {
        SvgOptions::SvgCaller caller;
        int paths;
    };
    // Plain-line and cut-section jobs leave the dashed link out.
    const Row rows[] = {{SvgOptions::CallerDefault, 3},
                        {SvgOptions::CallerMatchMarks, 3},
                        {SvgOptions::CallerPlainLines, 0},
                        {SvgOptions::CallerCutSections, 0}};
    for (auto const& row : rows) {
        SvgOptions options;
        options.setCaller(row.caller);
        TestGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        generator.exportConnectingLine(job, options, nullptr, &links, &contour, &internal);
        QStringList const paths = childrenOf(job);
        // The plain link has no pattern link: only every-type jobs draw it.
        EXPECT_EQ(paths.size() - 1, row.paths) << row.caller;
        if (row.paths > 0) {
            EXPECT_EQ(paths.at(1), internalPath("M 0 0L 1 0"));
        }
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }

    // A sink failure leaves the lines out; any other failure passes through.
    FailingLinksGenerator sinkFailure(true);
    QDomElement job = sinkFailure.createDomDocument(QStringLiteral("J"));
    EXPECT_NO_THROW(sinkFailure.exportConnectingLine(job, SvgOptions(), nullptr, &links, &contour, &internal));
    EXPECT_EQ(childrenOf(job).size(), 1);
    FailingLinksGenerator otherFailure(false);
    job = otherFailure.createDomDocument(QStringLiteral("J"));
    // The job variable already belongs to the second generator's document. The first document is
    // still held by its generator and is checked there.
    JobTest::expectWellFormedJob(sinkFailure.curDomDoc());
    EXPECT_THROW(otherFailure.exportConnectingLine(job, SvgOptions(), nullptr, &links, &contour, &internal),
                 FatalError);
}

// The link that cannot be drawn stands between two that can, and the first point is marked, so
// drawing links for marked and free stretches are both in play when the exception leaves the
// function. They have to be released on that way out too.
TEST_F(JobLinks, AStyleThatCannotBeDrawnLeavesNoDrawingLinkBehind)
{
    // The sanitizer's leak check sees any drawing link left when drawing fails.
    PatternLinks patterns;
    // The value 7 is cast in on purpose as a type the drawing code has no case for.
    Lien_Objet* broken = patterns.make(static_cast<e_Type_Trait>(7));
    CDbVecteursObjectTable contour = marked({{0, 0, 1}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    CDbVecteursObjectTable internal;
    CDbLiensObjectTable links = listOf({between(true, 1, 2), between(true, 2, 3, broken), between(true, 3, 4)});
    TestGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    // The exception is caught by hand because its message is compared as well, which tells this
    // failure from any other FatalError. Reaching the statement after the export means nothing was
    // thrown, and that fails the test.
    try {
        generator.exportConnectingLine(job, SvgOptions(), nullptr, &links, &contour, &internal);
        ADD_FAILURE();
    } catch (FatalError const& error) {
        EXPECT_STREQ(error.what(), "Invalid segment type.");
    }
    // Even after the exception the document must still be well formed, with no half-written path
    // in it.
    JobTest::expectWellFormedJob(generator.curDomDoc());
}
