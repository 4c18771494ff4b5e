#pragma once

// Plotter job documents in tests: a plot device panel that answers a chosen device
// description, a small marker to plot, and the round trip of a document through a
// file and Qt's XML reader.

#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "KivCore/plugins/PlotManager.h"
#include "Laybook/jobs/PlotSvgGenerator.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

namespace PlotTest {

// An offscreen device panel answering the description the test sets.
class FakePlotDeviceWidget : public KivSystem::PlotDeviceWidget
{
public:
    KivSystem::PlotDeviceInfo deviceInfo() const override { return info; }

    KivSystem::PlotDeviceInfo info;
};

// The plotter with its protected state open to the test.
class OpenPlotGenerator : public KivSystem::CDbPlotSvgGenerator
{
public:
    explicit OpenPlotGenerator(KivSystem::SvgOptions const& options = KivSystem::SvgOptions(),
                               KivSystem::PlotterInfo const& plotter = KivSystem::PlotterInfo())
        : CDbPlotSvgGenerator(options, plotter)
    {
    }

    using CDbPlotSvgGenerator::currentPen;
    using CDbPlotSvgGenerator::setCurrentPen;
};

// The document "Shirt" ("/jobs/Shirt.kiv") with one fabric "Blue" of one layer,
// 100 long and 150 wide, a style "/patterns/shirt.pat" with sizes 38 "M" (2
// garments) and 40 "L" (1), and one 10 by 20 rectangle piece of it placed at (5, 5)
// in size 1.
struct ShirtMarker
{
    ShirtMarker()
    {
        marker.drawing().setFilePath(QStringLiteral("/jobs/Shirt.kiv"));
        fabric()->Nom = QStringLiteral("Blue");
        fabric()->Copies_Trace = 1;
        style = marker.addStyle(QStringLiteral("/patterns/shirt.pat"),
                                {{38, QStringLiteral("M"), {2}}, {40, QStringLiteral("L"), {1}}});
        piece = marker.addPiece(1, style, 10, 20);
        group = marker.place(1, 1, piece, 1, LaybookTest::placedAt(5, 5));
        marker.layOut(1, {{100.0, 150.0}});
    }

    KivSystem::CDbTissusObject* fabric() const { return marker.fabric(1); }
    KivSystem::CDbPolygone* polygon() const { return group->Premier_Poly; }

    LaybookTest::MarkerFixture marker;
    short style = 0;
    KivSystem::CDbPieceObject* piece = nullptr;
    KivSystem::CDbGrPolysObject* group = nullptr;
};

// The document as a plot plug-in gets it: written to a file and read back by Qt,
// which must accept it.
inline QDomDocument readBack(QDomDocument const& document)
{
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    QString const path = folder.filePath(QStringLiteral("job.xml"));
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document.toByteArray());
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument read;
    QString message;
    int line = 0;
    int column = 0;
    EXPECT_TRUE(read.setContent(file.readAll(), &message, &line, &column))
        << message.toStdString() << " at " << line << ":" << column;
    return read;
}

// The canonical form of a document read back from its file, held to the rules of
// plotter jobs.
inline QString readBackCanonical(QDomDocument const& document)
{
    QDomDocument const read = readBack(document);
    JobTest::expectWellFormedPlotJob(read);
    return JobTest::canonical(read);
}

} // namespace PlotTest
