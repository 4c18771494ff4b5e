// The printer on a real PDF printer: the file is read back with the poppler tools
// (pdfinfo for the page count, pdftoppm for the pixels of the first page).

#include "Laybook/render/KivPrinter.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/ModalNotes.h"
#include "tests/support/FailingCalls.h"
#include "tests/support/SaveTargets.h"

#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

// Runs one of the poppler tools; a missing tool fails the test and names its package.
QByteArray pdfToolOutput(QString const& tool, QStringList const& arguments)
{
    QString const program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is missing: install the package poppler-utils";
        return QByteArray();
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// A marker whose fabrics each lay the layers given (length, width), with a 5 x 5
// piece at (1, 1) on every layer; 10 between layers, in the preferences and in the
// plot options alike.
class PdfPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Reset_Plot_Options_Marker();
        CDbMarkerShareGlobales::Reset_Instance();
        Pref_Plot_Options_Marker().Set_Espace_Entre_Layers(10.0f);
        Current_Plotting_Options_Marker().Set_Espace_Entre_Layers(10.0f);
    }
    void TearDown() override
    {
        KivSystem::setModalHook(KivSystem::ModalHook());
        document.reset();
        marker.reset();
        Reset_Plot_Options_Marker();
        CDbMarkerShareGlobales::Reset_Instance();
    }

    void build(short fabrics, std::vector<std::pair<double, double>> const& layers)
    {
        marker.reset(new MarkerFixture(std::vector<bool>(layers.size(), true), fabrics));
        std::vector<short> numbers;
        for (short f = 1; f <= fabrics; ++f)
            numbers.push_back(f);
        short const style = marker->addStyle(QStringLiteral("S.sty"), {{1, QStringLiteral("M"), {1, 1}}}, numbers);
        for (short f = 1; f <= fabrics; ++f) {
            CDbPieceObject* piece = marker->addPiece(f, style, 5, 5);
            for (short n = 1; n <= short(layers.size()); ++n) {
                marker->place(f, n, piece, 1, LaybookTest::placedAt(1, 1));
                marker->layer(f, n)->Longueur_Occupee = layers[n - 1].first;
                marker->layer(f, n)->Largeur = layers[n - 1].second;
            }
            marker->fabric(f)->Options_Impression = 2;
        }
        marker->drawing().getLayerObjectTable().Initialiser_Rang_Traitement_Layers();
        marker->drawing().setPrintLayerObjectTable(marker->drawing().getLayerObjectTable());
        document = marker->handOver();
    }

    // Prints on an A4 PDF printer with 10 mm margins; the output file is named before
    // the printer object exists, since painting starts when it is built.
    bool printPdf(double scale = 1.0, bool rotate = false) { return printPdfTo(file(), scale, rotate); }
    bool printPdfTo(QString const& target, double scale = 1.0, bool rotate = false)
    {
        QPrinter pdf(QPrinter::ScreenResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(target);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        CDbKivPrinter printer(&pdf);
        bool const printed = printer.print(document.get(), scale, false, rotate);
        // The printer is the caller's: it names the caller's file again.
        EXPECT_EQ(pdf.outputFileName(), target);
        EXPECT_EQ(pdf.outputFormat(), QPrinter::PdfFormat);
        return printed;
    }
    QString file() const { return dir.filePath(QStringLiteral("marker.pdf")); }

    QTemporaryDir dir;
    std::unique_ptr<MarkerFixture> marker;
    boost::shared_ptr<Document> document;
};

TEST_F(PdfPrint, TwoFabricsGiveTwoPages)
{
    build(2, {{60, 150}});
    ASSERT_TRUE(printPdf());
    QString const info = QString::fromUtf8(pdfToolOutput(QStringLiteral("pdfinfo"), {file()}));
    QRegularExpressionMatch const pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    EXPECT_EQ(pages.captured(1).toInt(), 2);
}

// Along a row through the lay, the framing's vertical lines stand where the layers
// begin and end: 60, then the gap of 10, then 30.
TEST_F(PdfPrint, TheFramingFollowsTheLayersAndTheGap)
{
    build(1, {{60, 150}, {30, 150}});
    ASSERT_TRUE(printPdf());
    QString const prefix = dir.filePath(QStringLiteral("page"));
    pdfToolOutput(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"), QStringLiteral("1"),
                   QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-gray"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), file(), prefix});
    QImage const page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());

    // The centres of the dark runs of each row (thin lines come out light grey at this
    // resolution); the rows crossing the lay above the pieces have exactly four, one
    // per vertical line.
    std::vector<std::vector<double>> crossings;
    for (int y = 0; y < page.height(); ++y) {
        std::vector<double> centres;
        int start = -1;
        for (int x = 0; x <= page.width(); ++x) {
            bool const dark = x < page.width() && qGray(page.pixel(x, y)) < 240;
            if (dark && start < 0)
                start = x;
            if (!dark && start >= 0) {
                centres.push_back((start + x - 1) / 2.0);
                start = -1;
            }
        }
        if (centres.size() == 4)
            crossings.push_back(centres);
    }
    ASSERT_GT(crossings.size(), 20u);
    std::vector<double> const& c = crossings[crossings.size() / 2];
    double const unit = (c[3] - c[0]) / 100.0;
    EXPECT_NEAR(c[1] - c[0], 60 * unit, 1.0);
    EXPECT_NEAR(c[2] - c[1], 10 * unit, 1.0);
    EXPECT_NEAR(c[3] - c[2], 30 * unit, 1.0);
}

QByteArray fileBytes(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeEarlier(QString const& path, QByteArray const& bytes)
{
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    ASSERT_EQ(old.write(bytes), bytes.size());
}

// A print whose file the disk refuses, at any step up to the rename, answers false,
// says why, and leaves the earlier PDF whole; so does a job whose PDF was cut on its
// way. A print that succeeds replaces it with a whole PDF and leaves nothing beside.
TEST_F(PdfPrint, AFileThatCannotBeWrittenKeepsTheEarlierPdf)
{
    build(1, {{60, 150}});
    QStringList shown;
    KivSystem::setModalHook(LaybookTest::noteAndAnswerOk(&shown));
    QByteArray const earlier("%PDF-1.4 the earlier print\n%%EOF\n");
    struct Row
    {
        char const* call;
        char const* pattern; // the file, or the memory the job paints into
        int error;
        char const* reason;
    };
    Row const rows[] = {
        {"write", "*/marker.pdf*", ENOSPC, "Cannot write the file: disk full"},
        {"write", "*/marker.pdf*", EFBIG, "Cannot write the file: file too large"},
        {"fdatasync", "*/marker.pdf*", EIO, "Cannot write the file to the disk: Input/output error"},
        {"close", "*/marker.pdf*", EIO, "Cannot close the file: Input/output error"},
        {"rename", "*/marker.pdf*", EACCES, "Cannot replace the file: Permission denied"},
        {"write", "/memfd:*", ENOSPC, "The print job did not write the whole PDF"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.call << " " << row.reason);
        writeEarlier(file(), earlier);
        shown.clear();
        {
            KivTest::FailingCalls const failing(row.call, QString::fromLatin1(row.pattern), row.error);
            EXPECT_FALSE(printPdf());
            EXPECT_GT(failing.failed(), 0);
        }
        EXPECT_EQ(fileBytes(file()), earlier);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("marker.pdf")});
        QString const warning =
            QStringLiteral("The PDF file %1 was not written: %2").arg(file(), QString::fromLatin1(row.reason));
        EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(), warning.toStdString());
    }

    shown.clear();
    ASSERT_TRUE(printPdf());
    QByteArray const printed = fileBytes(file());
    EXPECT_TRUE(printed.startsWith("%PDF-"));
    EXPECT_TRUE(printed.endsWith("%%EOF\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("marker.pdf")});
    EXPECT_TRUE(shown.isEmpty());
}

// A PDF file that cannot be made is no printer fault: the warning gives the save's
// reason, and a pipe, a device behind a link or a link loop at the name stays as it
// was; so does an earlier PDF in a folder the print may not write into. The longest
// name a folder takes is printed.
TEST_F(PdfPrint, AFileThatCannotBeMadeSaysWhyAndIsLeftAsItWas)
{
    build(1, {{60, 150}});
    QStringList shown;
    KivSystem::setModalHook(LaybookTest::noteAndAnswerOk(&shown));
    struct Row
    {
        char const* what;
        QString path;
        QString reason;
    };
    std::vector<Row> rows = {
        {"a folder that does not exist", dir.filePath(QStringLiteral("missing/marker.pdf")),
         QStringLiteral("Cannot create the temporary file: No such file or directory")},
        {"a name longer than the folder takes", dir.filePath(QString(252, QLatin1Char('n')) + QStringLiteral(".pdf")),
         QStringLiteral("Cannot create the temporary file: File name too long")},
    };
    for (KivTest::SpecialTarget const& target : KivTest::specialTargets(dir.path(), QStringLiteral(".pdf")))
        rows.push_back({target.what, target.path, target.reason});
    ASSERT_EQ(rows.size(), 5u);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        QString const state = KivTest::nodeState(row.path);
        QStringList const before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        shown.clear();
        EXPECT_FALSE(printPdfTo(row.path));
        EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(),
                  QStringLiteral("Unable to start print job. The PDF file %1 cannot be written: %2")
                      .arg(row.path, row.reason)
                      .toStdString());
        EXPECT_EQ(KivTest::nodeState(row.path).toStdString(), state.toStdString());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
    }

    QString const longest = dir.filePath(QString(246, QLatin1Char('l')) + QStringLiteral(".pdf"));
    shown.clear();
    ASSERT_TRUE(printPdfTo(longest));
    QByteArray const printed = fileBytes(longest);
    EXPECT_TRUE(printed.startsWith("%PDF-"));
    EXPECT_TRUE(printed.endsWith("%%EOF\n"));
    EXPECT_TRUE(shown.isEmpty());

    QString const locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    QString const inLocked = locked + QStringLiteral("/marker.pdf");
    QByteArray const earlier("%PDF-1.4 the earlier print\n%%EOF\n");
    writeEarlier(inLocked, earlier);
    shown.clear();
    {
        KivTest::ReadOnlyFolder const readOnly(locked);
        if (!readOnly.done())
            GTEST_SKIP() << "the right to write cannot be taken away here";
        EXPECT_FALSE(printPdfTo(inLocked));
    }
    EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(),
              QStringLiteral("Unable to start print job. The PDF file %1 cannot be written: Cannot create the "
                             "temporary file: Permission denied")
                  .arg(inLocked)
                  .toStdString());
    EXPECT_EQ(fileBytes(inLocked), earlier);
    EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("marker.pdf")});
}

// The pieces are drawn in red, the framing and marks in grey: the red ink of all the
// pages grows with the scale as the outlines do, so an outline left off the pages or
// cut short shows as missing ink. 64 pieces of 10 x 7 cover a lay of 200 x 150.
TEST_F(PdfPrint, EveryPieceIsInkedAtEveryScale)
{
    auto redInk = [this](double scale, bool rotate) {
        build(1, {{200, 150}});
        for (double x = 5; x < 190; x += 23)
            for (double y = 5; y < 140; y += 17)
                marker->place(1, 1, marker->addPiece(1, 1, 10, 7), 1, LaybookTest::placedAt(x, y));
        if (!printPdf(scale, rotate))
            return -1.0;
        QDir const pages(dir.path(), QStringLiteral("ink-*.png"));
        for (QString const& old : pages.entryList())
            QFile::remove(pages.filePath(old));
        pdfToolOutput(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), file(),
                       dir.filePath(QStringLiteral("ink"))});
        double red = 0.0;
        for (QString const& name : QDir(dir.path(), QStringLiteral("ink-*.png")).entryList()) {
            QImage const page = QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < page.height(); ++y) {
                auto const* line = reinterpret_cast<QRgb const*>(page.constScanLine(y));
                for (int x = 0; x < page.width(); ++x)
                    red += qRed(line[x]) > 150 && qGreen(line[x]) < 120 && qBlue(line[x]) < 120 ? 1.0 : 0.0;
            }
        }
        return red;
    };
    for (bool rotate : {false, true}) {
        SCOPED_TRACE(rotate ? "turned" : "straight");
        double const whole = redInk(1.0, rotate);
        ASSERT_GT(whole, 1000.0);
        for (double scale : {2.0, 5.0}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale);
            double const ratio = redInk(scale, rotate) / whole;
            EXPECT_GT(ratio, 0.9 * scale);
            EXPECT_LT(ratio, 1.2 * scale);
        }
    }
}

} // namespace
