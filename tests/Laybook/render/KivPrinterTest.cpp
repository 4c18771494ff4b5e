#include "Laybook/render/KivPrinter.h"
#include "tests/KivCore/view/ViewFakes.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/render/RecordingPrinter.h"

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/InfoBox.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QDialog>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using KivSystem::CDbKivPrinter;
using LaybookTest::MarkerFixture;
using LaybookTest::RecordedCall;
using LaybookTest::RecordingPrinter;

// The set-up reads the page from the printer: the area runs from the page's top-left
// corner to the page rectangle's bottom edge, the value column starts a quarter in.
TEST(KivPrinterSetUp, AreaMarginsAndIndentComeFromThePageRectangle)
{
    RecordingPrinter device(600, 800, QMarginsF(20, 30, 40, 50));
    EXPECT_EQ(device.pageRect(QPrinter::DevicePixel), QRectF(20, 30, 540, 720));
    CDbKivPrinter printer(&device);
    CDbKivPrinter::CDbKivPrinterPrivate const& d = printer.data();
    EXPECT_EQ(d.area, QRectF(0, 0, 540, 750));
    EXPECT_DOUBLE_EQ(d.indent, 135.0);
    EXPECT_NEAR(d.marginLeft, 20 * 25.4 / 72, 0.01);
    EXPECT_NEAR(d.marginTop, 30 * 25.4 / 72, 0.01);
    EXPECT_NEAR(d.marginRight, 40 * 25.4 / 72, 0.01);
    EXPECT_NEAR(d.marginBottom, 50 * 25.4 / 72, 0.01);
    ASSERT_NE(printer.painter(), nullptr);
    EXPECT_TRUE(printer.painter()->isActive());
    EXPECT_EQ(device.printerState(), QPrinter::Active);
    EXPECT_TRUE(device.newPage());
    EXPECT_EQ(device.newPages(), 1);
    EXPECT_EQ(d.pageCount, 0);
    EXPECT_TRUE(d.pageOpen);
    EXPECT_TRUE(d.drawOn);
    EXPECT_FALSE(d.printPreview);
    EXPECT_FALSE(printer.getNoColor());
    EXPECT_STREQ(printer.metaObject()->className(), "KivSystem::CDbKivPrinter");
}

// A page range exists only when both ends are set; the count must lie inside it.
TEST(KivPrinterSetUp, PageRangeRules)
{
    struct Row { int from, to, count; bool full, legal; double interval; };
    Row const rows[] = {
        {0, 0, 5, true, true, 0.0},  {0, 3, 5, true, true, 0.0},  {2, 0, 0, true, true, 0.0},
        {2, 3, 1, false, false, 0.0}, {2, 3, 2, false, true, -30.0}, {2, 3, 3, false, true, -30.0},
        {2, 3, 4, false, false, 0.0},
    };
    for (Row const& row : rows) {
        RecordingPrinter device;
        device.setFromTo(row.from, row.to);
        CDbKivPrinter printer(&device);
        printer.data().pageCount = static_cast<short>(row.count);
        SCOPED_TRACE(testing::Message() << row.from << "-" << row.to << " at " << row.count);
        EXPECT_EQ(printer.fullPrint(), row.full);
        EXPECT_EQ(printer.legalPageRange(), row.legal);
        EXPECT_DOUBLE_EQ(printer.getIntervalVerticalPrintHeight(QRectF(0, 10, 50, 20), false), row.interval);
        EXPECT_DOUBLE_EQ(printer.getIntervalVerticalPrintHeight(QRectF(0, 10, 50, 20), true), 0.0);
    }
}

namespace {

// One fabric of one layer, 60 x 150, a 5 x 5 piece at (1, 1), its marker chosen for
// printing; a recording printer, boxes answered and kept, and a main window whose
// information box keeps what it is asked to show when the test opens one.
class PrinterJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KivSystem::Reset_Plot_Options_Marker();
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        KivSystem::setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            boxes << (box != nullptr ? box->text() : QStringLiteral("<dialog>"));
            return int(QMessageBox::Ok);
        });
        marker.reset(new MarkerFixture({true}));
        short const style = marker->addStyle(QStringLiteral("S.sty"), {{1, QStringLiteral("M"), {1}}});
        KivSystem::CDbPieceObject* piece = marker->addPiece(1, style, 5, 5);
        marker->place(1, 1, piece, 1, LaybookTest::placedAt(1, 1));
        marker->layOut(1, {{60, 150}});
        marker->fabric(1)->Nom = QStringLiteral("F1");
        marker->fabric(1)->Options_Impression = 2;
        marker->drawing().setPrintLayerObjectTable(marker->drawing().getLayerObjectTable());
    }
    void TearDown() override
    {
        KivSystem::setModalHook(KivSystem::ModalHook());
        printer.reset();
        device.reset();
        document.reset();
        marker.reset();
        KivSystem::Reset_Plot_Options_Marker();
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
    }

    void start(RecordingPrinter* on = nullptr)
    {
        document = marker->handOver();
        // The printer object paints on the device until it goes.
        printer.reset();
        device.reset(on != nullptr ? on : new RecordingPrinter());
        printer.reset(new CDbKivPrinter(device.get()));
        device->engine().calls.clear();
    }

    std::unique_ptr<MarkerFixture> marker;
    boost::shared_ptr<KivSystem::Document> document;
    std::unique_ptr<RecordingPrinter> device;
    std::unique_ptr<CDbKivPrinter> printer;
    QStringList boxes;
};

// Records what the printer shows in the information box.
class PrinterInfoBox : public KivSystem::InfoBox
{
public:
    void setMousePos(KivSystem::Point2D const&) override {}
    void showItem(ItemFlag item, double, bool) override { calls << QStringLiteral("other %1").arg(item, 0, 16); }
    void showItem(ItemFlag item, int value) override
    {
        calls << (item == ItemProgress ? QStringLiteral("progress %1").arg(value)
                                       : QStringLiteral("other %1").arg(item, 0, 16));
    }
    void showItem(ItemFlag item, QString const&) override { calls << QStringLiteral("other %1").arg(item, 0, 16); }
    void clearItems(QFlags<ItemFlag> items) override { calls << QStringLiteral("clear %1").arg(items.toInt(), 0, 16); }

    QStringList calls;
};

QString const kPrinterCannotStart = QStringLiteral("Unable to start print job.");

TEST_F(PrinterJob, AScaleThatGivesNoTileIsRefusedUnlessTheMarkerIsFitted)
{
    struct Row { double scale; bool fit; bool printed; };
    Row const rows[] = {
        {std::nan(""), false, false}, {std::numeric_limits<double>::infinity(), false, false},
        {0.0, false, false},          {-1.0, false, false},
        {0.0, true, true},            {std::nan(""), true, true},
        {0.5, false, true},
    };
    start();
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.scale << (row.fit ? " fitted" : ""));
        boxes.clear();
        device->engine().calls.clear();
        EXPECT_EQ(printer->print(document.get(), row.scale, row.fit, false), row.printed);
        EXPECT_EQ(!device->calls().isEmpty(), row.printed);
        EXPECT_EQ(boxes, row.printed ? QStringList() : QStringList{kPrinterCannotStart});
    }
}

TEST_F(PrinterJob, APageWithNoRoomIsRefused)
{
    struct Row { int width; int height; QMarginsF margins; };
    Row const rows[] = {
        {600, 800, QMarginsF(300, 30, 300, 30)},
        {600, 800, QMarginsF(20, 400, 20, 400)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.margins.left() << " " << row.margins.top());
        boxes.clear();
        start(new RecordingPrinter(row.width, row.height, row.margins));
        QRectF const page = device->pageRect(QPrinter::DevicePixel);
        ASSERT_TRUE(page.width() < 0.5 || page.height() < 0.5) << page.width() << " x " << page.height();
        EXPECT_FALSE(printer->print(document.get(), 1.0, false, false));
        EXPECT_TRUE(device->calls().isEmpty());
        EXPECT_EQ(device->newPages(), 0);
        EXPECT_EQ(boxes, QStringList{kPrinterCannotStart});
        marker.reset(new MarkerFixture({true}));
        marker->drawing().setPrintLayerObjectTable(marker->drawing().getLayerObjectTable());
    }
}

TEST_F(PrinterJob, APrinterThatCannotStartIsReportedNotPrinted)
{
    document = marker->handOver();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString const missing = dir.filePath(QStringLiteral("missing/folder/out.pdf"));
    {
        QPrinter pdf(QPrinter::ScreenResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(missing);
        CDbKivPrinter unwritable(&pdf);
        EXPECT_FALSE(unwritable.print(document.get(), 1.0, false, false));
    }
    {
        CDbKivPrinter withoutPrinter(nullptr);
        EXPECT_FALSE(withoutPrinter.print(document.get(), 1.0, false, false));
    }
    // A PDF file that cannot be made says why.
    EXPECT_EQ(boxes,
              (QStringList{kPrinterCannotStart
                               + QStringLiteral(" The PDF file %1 cannot be written: Cannot create the temporary "
                                                "file: No such file or directory")
                                     .arg(missing),
                           kPrinterCannotStart}));
}

TEST_F(PrinterJob, AnEmptyMarkerPrintsNothingAndSucceeds)
{
    marker.reset(new MarkerFixture({true}, 0));
    marker->drawing().setPrintLayerObjectTable(marker->drawing().getLayerObjectTable());
    start();
    EXPECT_TRUE(printer->print(document.get(), 1.0, false, false));
    EXPECT_TRUE(device->calls().isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

// Whatever way the job leaves, the progress bar is taken down and the page finished.
TEST_F(PrinterJob, AFailingFabricStillEndsTheJob)
{
    PrinterInfoBox box;
    KivTest::FakeMainWindow window;
    window.box = &box;
    // The document gains a layer the fabric does not have.
    auto* extra = new KivSystem::CDbLayerObject(QStringLiteral("Layer #2"));
    extra->Rang_Stocke = 2;
    marker->drawing().Layers.append(extra);
    marker->drawing().setPrintLayerObjectTable(marker->drawing().getLayerObjectTable());
    start();
    EXPECT_ANY_THROW(printer->print(document.get(), 1.0, false, false));
    EXPECT_FALSE(printer->painter()->isActive());
    ASSERT_FALSE(box.calls.isEmpty());
    EXPECT_EQ(box.calls.first(), QStringLiteral("progress 100"));
    EXPECT_EQ(box.calls.last(), QStringLiteral("clear 80000"));
    // The printer is usable again once the document is mended.
    marker->drawing().Layers.removeLast();
    delete extra;
    marker->drawing().setPrintLayerObjectTable(marker->drawing().getLayerObjectTable());
    box.calls.clear();
    EXPECT_TRUE(printer->print(document.get(), 1.0, false, false));
    EXPECT_EQ(box.calls, (QStringList{QStringLiteral("progress 100"), QStringLiteral("clear 80000")}));
}

TEST_F(PrinterJob, TextsUseTheSmallFontWithOrWithoutADocumentWindow)
{
    KivSystem::CDbMarkerShareGlobales::instance();
    start();
    short const points = KivSystem::CDbMarkerShareGlobales::instance()->getSmallFontPts();
    ASSERT_TRUE(printer->print(document.get(), 1.0, false, false));
    QVector<RecordedCall> const texts = device->engine().callsOf(RecordedCall::Text);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first().font.pointSize(), points);

    // A main window showing no document: the application's font, and no group drawn.
    KivTest::FakeMainWindow window;
    device->engine().calls.clear();
    ASSERT_TRUE(printer->print(document.get(), 1.0, false, false));
    QVector<RecordedCall> const again = device->engine().callsOf(RecordedCall::Text);
    ASSERT_FALSE(again.isEmpty());
    EXPECT_EQ(again.first().font.pointSize(), points);
}

TEST_F(PrinterJob, AFabricNameIsDrawnAsItIs)
{
    marker->fabric(1)->Nom = QStringLiteral("A<&\"B");
    start();
    ASSERT_TRUE(printer->print(document.get(), 1.0, false, false));
    EXPECT_TRUE(device->texts().contains(QStringLiteral("A<&\"B")));
}

TEST_F(PrinterJob, OnePageUsesTheColourPenAndTheGreyFraming)
{
    // A lay much longer than the page is wide is shrunk onto one page when fitted.
    marker->layOut(1, {{2000, 150}});
    start();
    ASSERT_TRUE(printer->print(document.get(), 1.0, true, false));
    EXPECT_EQ(device->newPages(), 0);
    QVector<RecordedCall> const lines = device->engine().callsOf(RecordedCall::Lines);
    bool greyFrame = false;
    for (RecordedCall const& call : lines)
        for (QLineF const& line : call.lines())
            if (line == QLineF(2000, 150, 2000, 0))
                greyFrame = call.pen.color() == QColor(100, 100, 100);
    EXPECT_TRUE(greyFrame);
}

// A single-layer marker with a changed manual fuse is printed with its selection
// cleared and the fuse state back at 0; any other state is left alone.
TEST_F(PrinterJob, AChangedManualFuseIsSettledBeforePrinting)
{
    struct Row { short fuse; bool cutView; short fuseAfter; bool selectedAfter; };
    Row const rows[] = {{2, false, 0, false}, {1, false, 1, true}, {2, true, 2, true}};
    start();
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << "fuse " << row.fuse << (row.cutView ? " in the cut view" : ""));
        KivSystem::CDbGrPolysObject* group = marker->layer(1, 1)->Groupes_Places;
        ASSERT_NE(group, nullptr);
        group->Set_Selection(true);
        marker->drawing().Etat_Manuel_Fuse = row.fuse;
        marker->drawing().Mode_Cut_View = row.cutView;
        EXPECT_TRUE(printer->print(document.get(), 1.0, false, false));
        EXPECT_EQ(marker->drawing().Etat_Manuel_Fuse, row.fuseAfter);
        EXPECT_EQ(group->Get_Selection(), row.selectedAfter);
        marker->drawing().Mode_Cut_View = false;
    }
}

} // namespace
