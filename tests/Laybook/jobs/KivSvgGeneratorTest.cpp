/*
 * Checks the generator beneath the job export: what its constructor takes from the options, the
 * documents it creates, the elements it makes from points and lines, and the offsets and marks it
 * computes. Expected results are mostly literal XML or exact numbers. Settings come both from the
 * options passed in and from global plot options and share globals, which a test sets before the
 * call that reads them. Offset, colour, text counter and the last line's move stay in the
 * generator between calls, so the order of the calls within a test matters.
 */
#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/FakeTextMetrics.h"

#include <gtest/gtest.h>

#include <QSettings>

using namespace KivSystem;
using JobTest::canonical;
using JobTest::TestGenerator;

namespace {

// Adds nothing to FreshJobState; it gives the tests of this file a suite name of their own.
class Generator : public JobTest::FreshJobState
{};

SvgOptions scaled(double x, double y)
{
    SvgOptions options;
    options.setScaleX(x);
    options.setScaleY(y);
    return options;
}

} // namespace

TEST_F(Generator, ConstructionTakesTheOptionsAndTheGeneralPlotOptions)
{
    // These options are global and are read while the generator is being built, so they have to be
    // set first. The half notch length is derived from them: 2.0 / 2 = 1.0.
    Current_Plotting_Options_General().Longueur_Cran = 2.0;
    Current_Plotting_Options_General().Taille_Poincon = 7;
    Current_Plotting_Options_General().Sorte_Poincon = 4;
    {
        TestGenerator generator;
        EXPECT_EQ(generator.mNotchLength, 2.0);
        EXPECT_EQ(generator.mHalfNotchLength, 1.0);
        EXPECT_EQ(generator.mPunchSize, 7);
        EXPECT_EQ(generator.mPunchShape, 4);
        EXPECT_EQ(generator.mCurrentPen, 0);
        EXPECT_EQ(generator.mTextCounter, 0);
        EXPECT_EQ(generator.mDotsPerCentimetre, 10.0);
        EXPECT_EQ(generator.getTextWidth(QStringLiteral("AB")), 2.0);
        EXPECT_EQ(generator.getLineHeight(), 2.0);
        EXPECT_TRUE(generator.domDocs().isEmpty());
        EXPECT_EQ(generator.paperWidthUsable(), 0.0);
    }
    SvgOptions options;
    options.setNotchLength(3.0);
    // A notch length set in the options wins over the general one: 3.0 although the general
    // options still say 2.0.
    EXPECT_EQ(TestGenerator(options).mNotchLength, 3.0);
    EXPECT_EQ(TestGenerator(options).options().notchLength(), 3.0);

    // A stored notch length that does not convert: what was not set keeps the first defaults.
    QSettings().setValue(QStringLiteral("plot/option/_3"), QStringLiteral("long"));
    SvgOptions fromSettings;
    fromSettings.detach();
    TestGenerator broken(fromSettings);
    EXPECT_EQ(broken.mNotchLength, 1.0);
    EXPECT_EQ(broken.mHalfNotchLength, 0.5);
    // The general options still hold size 7 and shape 4, yet the generator shows 3 and 1: the
    // failed conversion also keeps the punch values from being taken over.
    EXPECT_EQ(broken.mPunchSize, 3);
    EXPECT_EQ(broken.mPunchShape, 1);
    EXPECT_EQ(broken.mDotsPerCentimetre, 10.0);
}

TEST_F(Generator, DocumentsAndCanvas)
{
    PlotterInfo plotter;
    plotter.paperWidth = 100;
    plotter.paperLength = 200;
    plotter.leftMargin = 1;
    plotter.rightMargin = 2;
    plotter.topMargin = 3;
    plotter.bottomMargin = 4;
    TestGenerator generator(SvgOptions(), plotter);
    QDomElement const job = generator.createDomDocument(QStringLiteral("Shirt_Marker"));
    EXPECT_EQ(canonical(generator.curDomDoc()),
              "<plotJob><jobHeader addPartMarks=\"false\" clientJobRID=\"\" fitMode=\"partition\" "
              "name=\"Shirt_Marker\"></jobHeader></plotJob>");
    EXPECT_EQ(job.tagName(), QStringLiteral("plotJob"));
    // The margins come off the paper on both sides: 100 - 1 - 2 = 97 across and 200 - 3 - 4 = 193
    // along.
    EXPECT_EQ(generator.paperWidthUsable(), 97.0);
    EXPECT_EQ(generator.paperLengthUsable(), 193.0);
    EXPECT_EQ(generator.canvas().bottomMargin, 4.0);

    // Set before the second document is created, because the header takes its addPartMarks from
    // this setting at creation: false in the first job, true in the second.
    CDbMarkerShareGlobales::instance()->setPlotBreaksOnSplit(true);
    generator.createDomDocument(QStringLiteral("B<&\""));
    // Creating a document does not replace the one before: the list keeps both in order, and
    // curDomDoc is the last of them.
    QVector<QDomDocument> const documents = generator.domDocs();
    ASSERT_EQ(documents.size(), 2);
    EXPECT_EQ(canonical(documents[1]),
              "<plotJob><jobHeader addPartMarks=\"true\" clientJobRID=\"\" fitMode=\"partition\" "
              "name=\"B&lt;&amp;&quot;\"></jobHeader></plotJob>");
    EXPECT_EQ(canonical(documents[1]), canonical(generator.curDomDoc()));
    for (QDomDocument const& document : documents)
        JobTest::expectWellFormedJob(document);
}

TEST_F(Generator, PathsPolylinesAndLines)
{
    TestGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    SvgOptions const ten = scaled(10, 10);
    struct Row
    {
        bool knife;
        char const* kind;
        char const* expected;
    };
    // Scaling by 10 turns 1.23456 into 12.3456 and 123456.7 into 1234567, which six significant
    // digits write as 1.23457e+06. The knife tool needs both the setting and a kind of exactly
    // "outline" or "notch"; "outline2" keeps the tool "yes". An empty kind leaves the t attribute
    // out.
    const Row rows[] = {
        {false, "outline", "<path color=\"#000000\" t=\"outline\" tool=\"yes\">M 12.3456 20 L 1.23457e+06 0 </path>"},
        {true, "outline", "<path color=\"#000000\" t=\"outline\" tool=\"knife0\">M 12.3456 20 L 1.23457e+06 0 </path>"},
        {true, "notch", "<path color=\"#000000\" t=\"notch\" tool=\"knife0\">M 12.3456 20 L 1.23457e+06 0 </path>"},
        {true, "outline2", "<path color=\"#000000\" t=\"outline2\" tool=\"yes\">M 12.3456 20 L 1.23457e+06 0 </path>"},
        {true, "", "<path color=\"#000000\" tool=\"yes\">M 12.3456 20 L 1.23457e+06 0 </path>"},
    };
    for (auto const& row : rows) {
        CDbMarkerShareGlobales::instance()->setPlotKnifeOn(row.knife);
        // Built anew for each row, since PathToSvg takes the list by reference and can change it.
        QVector<QPointF> points{{1.23456, 2}, {123456.7, 0}};
        // Of the three flags the first asks for scaling and the last for the offset.
        QDomElement const path = generator.PathToSvg(ten, points, QLatin1String(row.kind), true, false, false);
        EXPECT_EQ(canonical(path), QLatin1String(row.expected)) << row.kind << row.knife;
        job.appendChild(path);
    }
    // The last row left the knife on; it is turned off so that the tools expected below do not
    // depend on the table.
    CDbMarkerShareGlobales::instance()->setPlotKnifeOn(false);

    // Offset added to the caller's list in place; the id is the text counter; the
    // mode without scale and offset drops the first point.
    generator.setOffset({1, 2});
    generator.mTextCounter = 4;
    generator.mColour = QColor(255, 0, 16);
    QVector<QPointF> points{{0, 0}, {1, 1}};
    EXPECT_EQ(canonical(generator.PathToSvg(ten, points, QString(), false, true, true)),
              "<path color=\"#ff0010\" id=\"4\" tool=\"yes\">M 1 2 L 2 3 </path>");
    EXPECT_EQ(points, (QVector<QPointF>{{1, 2}, {2, 3}}));
    // Works on the list already moved by the call before, hence 2 3 without any offset being asked
    // for here.
    EXPECT_EQ(canonical(generator.PathToSvg(ten, points, QString(), false, false, false)),
              "<path color=\"#ff0010\" tool=\"yes\">L 2 3 </path>");
    QVector<QPointF> one{{5, 5}};
    // A single point makes no path and gives a null element, but the offset is added before that
    // is decided: (5, 5) becomes (6, 7) all the same.
    EXPECT_TRUE(generator.PathToSvg(ten, one, QStringLiteral("outline"), true, false, true).isNull());
    EXPECT_EQ(one, (QVector<QPointF>{{6, 7}}));
    // An unset colour is written as #000000, which the elements below expect.
    generator.mColour = QColor();
    generator.setOffset({0, 0});

    QVector<QPointF> polyline{{0.5, 1}, {1234.5678, 3}};
    EXPECT_EQ(canonical(generator.polylineToSvg(scaled(2, 2), polyline)),
              "<polyline points=\"1,2 2469.14,6 \" tool=\"yes\"></polyline>");
    QVector<QPointF> single{{0.5, 1}};
    EXPECT_TRUE(generator.polylineToSvg(scaled(2, 2), single).isNull());
    job.appendChild(generator.polylineToSvg(scaled(2, 2), polyline));

    // Scale start: the line keeps its length; the next stroke reuses the move.
    QDomElement line = generator.lineToSvg(scaled(2, 2), 1, 1, 3, 1, QString(), true, false, false);
    EXPECT_EQ(canonical(line), "<path color=\"#000000\" tool=\"yes\">M 2 2 L 4 2 </path>");
    EXPECT_EQ(generator.getCircleOrCrossMovedDistance(), QPointF(-1, -1));
    // Subtracting the kept move from both ends takes (0, 0) to (1, 1) and (0, 5) to (1, 6). This
    // call must follow the one that stored the move, or the cross would lose its place on the
    // first stroke.
    EXPECT_EQ(canonical(generator.lineToSvg(scaled(2, 2), 0, 0, 0, 5, QStringLiteral("cross"), true, true, false)),
              "<path color=\"#000000\" t=\"cross\" tool=\"yes\">M 1 1 L 1 6 </path>");
    generator.setOffset({10, 20});
    EXPECT_EQ(canonical(generator.lineToSvg(scaled(2, 2), 0, 0, 1, 1, QString(), false, false, true)),
              "<path color=\"#000000\" tool=\"yes\">M 10 20 L 11 21 </path>");
    job.appendChild(line);
    JobTest::expectWellFormedJob(generator.curDomDoc());
}

TEST_F(Generator, BreakOffsetsFollowTheSpliceMarkMode)
{
    // The literal is a float widened to double; writing it as a double would give a slightly
    // different value and miss the tolerance of 1e-12.
    double const margin = 2.5396826f;
    struct Row
    {
        bool breaks;
        short mode;
        bool spliceFlag;
        double expected;
    };
    // The offset is 0 with breaks off or with mode 0. Modes 1 and 2 give three quarters of the
    // margin, about 1.905, provided the splice mark option is on; mode 3, or the option being off,
    // gives the full margin.
    const Row rows[] = {
        {false, 1, true, 0},
        {true, 0, true, 0},
        {true, 1, true, margin * 0.75},
        {true, 2, true, margin * 0.75},
        {true, 3, true, margin},
        {true, 1, false, margin},
        {true, 3, false, margin},
    };
    CDbTissusObject fabric;
    TestGenerator generator;
    generator.setMarkerHeaderWidth(12.5);
    for (auto const& row : rows) {
        CDbMarkerShareGlobales::instance()->setPlotBreaksOn(row.breaks);
        Current_Plotting_Options_Marker().Set_Option(e_Marques_Raccord, row.spliceFlag);
        fabric.Mode_Marques_Reprise = row.mode;
        auto const offset = generator.getBreakOffset(&fabric);
        // The first part is the marker header width in all rows, even when the second is 0.
        EXPECT_EQ(offset.first, 12.5);
        EXPECT_NEAR(offset.second, row.expected, 1e-12) << row.breaks << row.mode << row.spliceFlag;
    }
    EXPECT_EQ(generator.getPlaidAndStripeOffset(&fabric), std::make_pair(0.0, 0.0));
    fabric.Swatch_On = true;
    EXPECT_EQ(generator.getPlaidAndStripeOffset(&fabric), std::make_pair(1.5, 1.5));
}

TEST_F(Generator, MarksMarginsAndTheFreeFunctions)
{
    // The mark is a closed triangle whose tip is the given point, its base 1.5 away and reaching 1
    // to either side. True puts the base at the smaller coordinate: 10 - 1.5 = 8.5. The flag comes
    // first for exportMarkX and last for exportMarkY.
    EXPECT_EQ(CDbKivSvgGenerator::exportMarkX(true, 10, 5), (QVector<QPointF>{{10, 5}, {8.5, 4}, {8.5, 6}, {10, 5}}));
    EXPECT_EQ(CDbKivSvgGenerator::exportMarkX(false, 10, 5),
              (QVector<QPointF>{{10, 5}, {11.5, 4}, {11.5, 6}, {10, 5}}));
    EXPECT_EQ(CDbKivSvgGenerator::exportMarkY(10, 5, true), (QVector<QPointF>{{10, 5}, {9, 3.5}, {11, 3.5}, {10, 5}}));
    EXPECT_EQ(CDbKivSvgGenerator::exportMarkY(10, 5, false), (QVector<QPointF>{{10, 5}, {9, 6.5}, {11, 6.5}, {10, 5}}));

    EXPECT_EQ(Get_Marge_Securite(), double(2.5396826f));
    EXPECT_EQ(Quart_Hauteur(), double(2.5396826f) / 4);
    EXPECT_EQ(Demi_Hauteur(), double(2.5396826f) / 2);
    // The two arguments are multiplied before the comparison: 187.08 * 100 reaches 18708 just as
    // 18708 * 1 does, while 18707 falls short.
    EXPECT_TRUE(Doit_Tracer_Reperes(18708, 1));
    EXPECT_FALSE(Doit_Tracer_Reperes(18707, 1));
    EXPECT_TRUE(Doit_Tracer_Reperes(187.08, 100));

    double length = 0;
    Plot_Avoir_Longueur_Frame(&length);
    EXPECT_EQ(length, 1.0);
    EXPECT_THROW(Plot_Avoir_Longueur_Frame(nullptr), AssertionError);
    // The class name in the Qt meta object includes the namespace.
    EXPECT_STREQ(CDbKivSvgGenerator::staticMetaObject.className(), "KivSystem::CDbKivSvgGenerator");
}
