// The marker content's run of sections: which plot options it writes for which
// version and setting, what it keeps that it does not know, and the one record (or
// none) that reading leaves.

#include "Laybook/io/Sections.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

char const* const kEnd = "BC209E4C 00000000 0000000C";
// A kept section of tag 5 holding "AB".
char const* const kKept = "00000005 00000002 0000000E 4142";

QString hexOf(char const* a, char const* b = "", char const* c = "")
{
    return QString::fromStdString(hexText(fromHexText((std::string(a) + " " + b + " " + c).c_str())));
}

class DrawingSections : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MarkerFileTest::prepareProcess();
        Pref_Plot_Options_General().Taille_Poincon = 33;
        drawing.Sections.insert(5u, QByteArray("AB"));
        CDbGeneralPlotOptions own;
        own.Taille_Poincon = 44;
        drawing.setPlotOptions(own);
    }
    void TearDown() override
    {
        Reset_Plot_Options_General();
        CDbMarkerShareGlobales::instance()->setUsePlotOptionsFromFile(false);
    }

    QString written(short version) const
    {
        return QString::fromStdString(hexText(recordBytes([&](QDataStream& s) { drawing.WriteSections(s, version); })));
    }

    CDbMarkerDrawing drawing;
};

} // namespace

TEST_F(DrawingSections, WhichOptionsAreWritten)
{
    char const* const preferred = "D1135BB1 00000012 0000001E 0001 0021 0012 0001 3FF0000000000000 0000";
    char const* const own = "D1135BB1 00000012 0000001E 0001 002C 0012 0001 3FF0000000000000 0000";
    // Up to 4800 only the kept sections, whatever the document holds.
    EXPECT_EQ(written(4800), hexOf(kKept, kEnd));
    EXPECT_EQ(written(4591), hexOf(kKept, kEnd));
    // Above, the preferred options unless the settings take them from the file.
    EXPECT_EQ(written(5000), hexOf(preferred, kKept, kEnd));
    CDbMarkerShareGlobales::instance()->setUsePlotOptionsFromFile(true);
    EXPECT_EQ(written(5000), hexOf(own, kKept, kEnd));
    EXPECT_EQ(written(4800), hexOf(kKept, kEnd));
    // A document without options of its own writes the preferred ones.
    delete drawing.Options_Trace;
    drawing.Options_Trace = nullptr;
    EXPECT_EQ(written(5000), hexOf(preferred, kKept, kEnd));
}

TEST_F(DrawingSections, AnEndRecordAloneLeavesNothing)
{
    Reading in(fromHexText(kEnd));
    drawing.ReadSections(in.stream);
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);
    EXPECT_EQ(drawing.getPlotOptions(), nullptr);
    EXPECT_TRUE(drawing.Sections.isEmpty());
}

TEST_F(DrawingSections, ReadOptionsAndKeptSectionsComeBackByteForByte)
{
    CDbMarkerShareGlobales::instance()->setUsePlotOptionsFromFile(true);
    QByteArray const run = fromHexText("D1135BB1 00000012 0000001E 0000 0007 0008 0002 4000000000000000 0001")
        + fromHexText(kKept) + fromHexText("00000009 00000003 0000000F 010203") + fromHexText(kEnd);
    CDbMarkerDrawing back;
    back.Sections.insert(77u, QByteArray("stale"));
    Reading in(run);
    back.ReadSections(in.stream);
    ASSERT_EQ(in.stream.status(), QDataStream::Ok);
    EXPECT_EQ(in.position(), run.size());
    ASSERT_NE(back.getPlotOptions(), nullptr);
    EXPECT_FALSE(back.getPlotOptions()->Premier_Flag_Trace);
    EXPECT_EQ(back.getPlotOptions()->Taille_Poincon, 7);
    EXPECT_EQ(back.getPlotOptions()->Longueur_Cran, 2.0);
    EXPECT_EQ(back.Sections.keys(), (QList<unsigned int>{5u, 9u}));
    EXPECT_EQ(recordBytes([&](QDataStream& s) { back.WriteSections(s, 5000); }), run);
}

// A record cut inside its payload is not read: the document keeps no options then,
// not the fresh defaults and not the ones it had.
TEST_F(DrawingSections, OptionsNotReadWholeAreNotKept)
{
    QByteArray const run = fromHexText("D1135BB1 00000004 00000010 0001 0007") + fromHexText(kEnd);
    Reading in(run);
    drawing.ReadSections(in.stream);
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);
    EXPECT_EQ(drawing.getPlotOptions(), nullptr);
    EXPECT_TRUE(drawing.Sections.isEmpty());
}
