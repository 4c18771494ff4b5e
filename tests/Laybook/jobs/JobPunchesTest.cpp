// Punch holes in job documents: the standard punch of the plot options, drawn with the
// drill, a point's own punch symbol, and the internal points that lead to them.

#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/pattern/points/Point_Caract.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <array>

using namespace KivSystem;
using JobTest::joined;

namespace {

// Three tests drive the generator at two levels: exportPoinconKIV and exportUserPunchHole are
// called directly and compared stroke by stroke, then exportVectorGroups is run over a small point
// table and its elements are counted. Each case builds its own generator and document, and
// punchSummary flattens the written elements into strings, so their order matters as much as their
// coordinates. The standard punch and the match marks also depend on the current plotting options,
// which are shared state and must be set before the export call.
class JobPunches : public JobTest::FreshJobState
{};

// Names the drill while the pen is the drill's, as the plotter does.
class PunchGenerator : public JobTest::TestGenerator
{
public:
    // Pen 3 is a starting value that differs from the drill's -2. The tests look for 3 again after
    // an export, so a pen left on the drill shows up as a failure, while the tool name in the
    // summary tells which pen was current when an element was written.
    explicit PunchGenerator(SvgOptions const& options = SvgOptions()) : TestGenerator(options) { mCurrentPen = 3; }
    QString tool() const override { return mCurrentPen == -2 ? QStringLiteral("drill") : QStringLiteral("yes"); }
};

// One line per element: tool, kind and data, and the drill position where there is one.
QStringList punchSummary(QDomElement const& parent)
{
    QStringList lines;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("jobHeader"))
            continue;
        // The three-argument arg() fills all the places in one pass, so a percent sign in the
        // element's data can't be taken for a place marker.
        QString line
            = QStringLiteral("%1 %2|%3")
                  .arg(child.attribute(QStringLiteral("tool")), child.attribute(QStringLiteral("t")), child.text());
        // Nothing is put between the data and this suffix. The blank before "drill=" in the
        // expected strings belongs to the path data, which is why elements without a drill
        // position end in a blank there.
        if (child.hasAttribute(QStringLiteral("drill")))
            line += QStringLiteral("drill=") + child.attribute(QStringLiteral("drill"));
        lines << line;
    }
    return lines;
}

// Sizes 0 to 9 and the matrix rows (m11 m12) and (m21 m22) of the record.
t_Punch_Carac record(std::array<float, 10> const& sizes, std::array<double, 4> const& matrix = {1, 0, 0, 1})
{
    t_Punch_Carac punch;
    // The order of this table gives the indices used in the test rows: 0 to 3 are the Etendue
    // fields, 4 to 9 the Taille fields. Index 8, for example, sets Taille_5, the diamond.
    // Reordering it would silently change the symbol each row asks for.
    float* const fields[10] = {&punch.Etendue_1, &punch.Etendue_2, &punch.Etendue_3, &punch.Etendue_4, &punch.Taille_1,
                               &punch.Taille_2,  &punch.Taille_3,  &punch.Taille_4,  &punch.Taille_5,  &punch.Taille_6};
    for (int i = 0; i < 10; ++i)
        *fields[i] = sizes[i];
    punch.m11 = matrix[0];
    punch.m12 = matrix[1];
    punch.m21 = matrix[2];
    punch.m22 = matrix[3];
    return punch;
}

} // namespace

TEST_F(JobPunches, StandardPunchShapes)
{
    // The position is in marker units and the scale applies to both axes; an empty element list
    // means that the shape must write nothing.
    struct Row
    {
        char const* what;
        short shape;
        double scale;
        double x, y;
        QStringList elements;
    };
    // The cross reaches 0.48 from its centre. At scale 2 the start is scaled, 10.48 to 20.96 and
    // 20.48 to 40.96, but the end lies an unscaled 0.96 further back, at 20 and 40. The bow tie
    // scales every corner instead, so 9.52 becomes 19.04. The drill stays at 10 20 in both.
    const Row rows[] = {
        {"diagonal cross",
         1,
         1.0,
         10,
         20,
         {QStringLiteral("drill M43|M 10.48 20.48 L 9.52 19.52 drill=10 20"),
          QStringLiteral("drill M43|M 10.48 19.52 L 9.52 20.48 ")}},
        {"scaled: the strokes keep their length, the second follows the first",
         1,
         2.0,
         10,
         20,
         {QStringLiteral("drill M43|M 20.96 40.96 L 20 40 drill=10 20"),
          QStringLiteral("drill M43|M 20.96 40 L 20 40.96 ")}},
        {"bow tie",
         2,
         1.0,
         10,
         20,
         {QStringLiteral("drill M43|M 10.48 20.48 L 10.48 19.52 L 9.52 20.48 L 9.52 19.52 L 10.48 20.48 drill=10 20")}},
        {"bow tie scaled point by point, the drill still in marker units",
         2,
         2.0,
         10,
         20,
         {QStringLiteral(
             "drill M43|M 20.96 40.96 L 20.96 39.04 L 19.04 40.96 L 19.04 39.04 L 20.96 40.96 drill=10 20")}},
        {"plus of fixed size in an octagon",
         4,
         1.0,
         0,
         0,
         {QStringLiteral("drill M43|M 0.24 0 L -0.24 0 drill=0 0"), QStringLiteral("drill M43|M 0 -0.24 L 0 0.24 "),
          QStringLiteral("drill M43|M -0.48 -0.192 L -0.192 -0.48 L 0.192 -0.48 L 0.48 -0.192 L 0.48 0.192 L 0.192 "
                         "0.48 L -0.192 0.48 L -0.48 0.192 L -0.48 -0.192 ")}},
        {"shape 3: nothing", 3, 1.0, 10, 20, {}},
        {"shape 0: nothing", 0, 1.0, 10, 20, {}},
    };
    for (auto const& row : rows) {
        Current_Plotting_Options_General().Sorte_Poincon = row.shape;
        Current_Plotting_Options_General().Taille_Poincon = 12;
        SvgOptions options;
        options.setScaleX(row.scale);
        options.setScaleY(row.scale);
        PunchGenerator generator(options);
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        // Shape and size start at 9, which no row uses, so the checks below pass only if the
        // export copies both from the plot options. That holds even for shapes 0 and 3, which draw
        // nothing.
        generator.mPunchShape = 9;
        generator.mPunchSize = 9;
        generator.exportPoinconKIV(job, options, row.x, row.y);
        EXPECT_EQ(joined(punchSummary(job)), joined(row.elements)) << row.what;
        EXPECT_EQ(generator.mCurrentPen, 3) << row.what;
        EXPECT_EQ(generator.mPunchShape, row.shape) << row.what;
        EXPECT_EQ(generator.mPunchSize, 12) << row.what;
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }
}

TEST_F(JobPunches, UserPunchSymbols)
{
    // Here the position is the punch's centre, and the record's sizes are laid out around it after
    // its matrix is applied.
    struct Row
    {
        char const* what;
        t_Punch_Carac punch;
        double x, y;
        QStringList elements;
    };
    // With x = u*m11 + v*m21 and y = u*m12 + v*m22, the left arm's end (-2, 0) lands on (0, -2)
    // and its bar's end (-2, -0.2) on (0.2, -2).
    std::array<double, 4> const quarterTurn{0, 1, -1, 0}; // a local (u, v) lands on (-v, u)
    // A symbol's size is its full width: a diamond of 1 at (5, 5) runs from 4.5 to 5.5, and a bow
    // tie of 6 reaches 3 sideways but 1 up and down. An arm's size is its length from the punch,
    // with a bar reaching a tenth of it to each side. Only one element per punch carries the
    // drill, the first stroke of the symbol that gets it, so with cross and square together it is
    // the third element.
    const Row rows[] = {
        {"the standard record: the drill on the octagon, run against the painter's way",
         record({0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}),
         0,
         0,
         {QStringLiteral("yes M44|M -0.25 0 L 0.25 0 "), QStringLiteral("yes M44|M 0 -0.25 L 0 0.25 "),
          QStringLiteral("yes M44|M -0.5 -0.2 L -0.2 -0.5 L 0.2 -0.5 L 0.5 -0.2 L 0.5 0.2 L 0.2 0.5 L -0.2 0.5 L "
                         "-0.5 0.2 L -0.5 -0.2 drill=0 0")}},
        {"a diamond alone",
         record({0, 0, 0, 0, 0, 0, 0, 0, 1, 0}),
         5,
         5,
         {QStringLiteral("yes M44|M 4.5 5 L 5 4.5 L 5.5 5 L 5 5.5 L 4.5 5 drill=5 5")}},
        {"a left arm runs to the punch, its bar's strokes close on its end",
         record({2, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         0,
         0,
         {QStringLiteral("yes M44|M -2 0 L 0 0 drill=0 0"), QStringLiteral("yes M44|M -2 -0.2 L -2 0 "),
          QStringLiteral("yes M44|M -2 0.2 L -2 0 ")}},
        {"turned a quarter: the left arm points down",
         record({2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, quarterTurn),
         0,
         0,
         {QStringLiteral("yes M44|M 0 -2 L 0 0 drill=0 0"), QStringLiteral("yes M44|M 0.2 -2 L 0 -2 "),
          QStringLiteral("yes M44|M -0.2 -2 L 0 -2 ")}},
        {"an upper arm's bar lies across it",
         record({0, 0, 1, 0, 0, 0, 0, 0, 0, 0}),
         0,
         0,
         {QStringLiteral("yes M44|M 0 1 L 0 0 drill=0 0"), QStringLiteral("yes M44|M -0.1 1 L 0 1 "),
          QStringLiteral("yes M44|M 0.1 1 L 0 1 ")}},
        {"bow tie, three times as wide as high",
         record({0, 0, 0, 0, 0, 0, 6, 0, 0, 0}),
         0,
         0,
         {QStringLiteral("yes M44|M -3 1 L 3 -1 drill=0 0"), QStringLiteral("yes M44|M -3 -1 L 3 1 "),
          QStringLiteral("yes M44|M -3 1 L -3 -1 "), QStringLiteral("yes M44|M 3 1 L 3 -1 ")}},
        {"the drill goes to the highest symbol written: the square over the cross",
         record({0, 0, 0, 0, 0, 2, 0, 2, 0, 0}),
         0,
         0,
         {QStringLiteral("yes M44|M -1 -1 L 1 1 "), QStringLiteral("yes M44|M -1 1 L 1 -1 "),
          QStringLiteral("yes M44|M -1 1 L -1 -1 drill=0 0"), QStringLiteral("yes M44|M 1 1 L 1 -1 "),
          QStringLiteral("yes M44|M -1 1 L 1 1 "), QStringLiteral("yes M44|M -1 -1 L 1 -1 ")}},
        {"a negative size is not mirrored: nothing", record({-1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0, 0, {}},
        {"sizes at or below the threshold: nothing",
         record({0.0001f, 0.00005f, 0, 0, 0.0001f, 0, 0, 0, 0, 0.00001f}),
         0,
         0,
         {}},
    };
    for (auto const& row : rows) {
        PunchGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        // The rows are const, so the export gets the address of a local copy.
        t_Punch_Carac punch = row.punch;
        generator.exportUserPunchHole(job, generator.options(), row.x, row.y, &punch);
        EXPECT_EQ(joined(punchSummary(job)), joined(row.elements)) << row.what;
        EXPECT_EQ(generator.mCurrentPen, 3) << row.what;
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }

    // A point of a very old file carries no record.
    PunchGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    // A null record must be accepted and write nothing, not even a drill position.
    generator.exportUserPunchHole(job, generator.options(), 1, 1, nullptr);
    EXPECT_TRUE(punchSummary(job).isEmpty());
}

TEST_F(JobPunches, InternalPointsGiveTheirPunchesAndMatchMarks)
{
    // The caller and the marker's flag must both ask for match marks; the side then decides only
    // about the point with the match link. Full output is 2 + 1 + 3 + 3 = 9 elements, the other
    // side drops one mark for 6, and without marks 3 remain.
    struct Row
    {
        char const* what;
        SvgOptions::SvgCaller caller;
        bool matchFlag;
        bool side;
        int elements;
    };
    // Standard punch: 2 lines; user punch: a diamond; each match mark: 3 elements.
    const Row rows[] = {
        {"punches only", SvgOptions::CallerDefault, true, true, 3},
        {"the flagged point and the point matched on the polygon's side", SvgOptions::CallerMatchMarks, true, true, 9},
        {"the flagged point only on the other side", SvgOptions::CallerMatchMarks, true, false, 6},
        {"no match marks without the marker's flag", SvgOptions::CallerMatchMarks, false, true, 3},
    };
    for (auto const& row : rows) {
        Current_Plotting_Options_Marker().Set_Option(e_Marque_Match, row.matchFlag);
        SvgOptions options;
        options.setCaller(row.caller);
        PunchGenerator generator(options);
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        t_Punch_Carac punch = record({0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
        // One point for each path: 0 leads to the standard punch, 1 to its own record, 2 to a mark
        // through its flag, and 3 to a mark that depends on the polygon's Cote. The standard
        // punch's shape is not set here, so the counts rely on a starting shape that gives two
        // lines.
        CDbVecteursObjectTable internal(4);
        internal[0].Caracteristique = 5;
        internal[1].Caracteristique = 6;
        internal[1].Punch = &punch;
        internal[2].Flag = true;
        internal[3].Set_Match_Link_Vecteur_ON(true);
        CDbPolygone polygon;
        polygon.Cote = row.side;
        generator.exportVectorGroups(job, options, &internal, &polygon);
        // The record is a local variable, so its address is taken out before the table is
        // destroyed. This has to stay after the export, which reads the record.
        internal[1].Punch = nullptr;
        QStringList const elements = punchSummary(job);
        EXPECT_EQ(elements.size(), row.elements) << row.what << "\n" << joined(elements);
        // A failed EXPECT_EQ does not stop the test, so the size is tested again before indexing.
        // The two prefixes show that the standard punch comes first, with the drill, and the
        // point's own symbol follows with the ordinary pen.
        if (elements.size() >= 3) {
            EXPECT_TRUE(elements[0].startsWith(QLatin1String("drill M43|"))) << row.what;
            EXPECT_TRUE(elements[2].startsWith(QLatin1String("yes M44|"))) << row.what;
        }
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }
}
