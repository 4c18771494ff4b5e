// Which page each fabric's marker lands on, with and without a page range, and how a
// long marker is cut into tiles: checked on a recording printer, page by page.

#include "Laybook/render/KivPrinter.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/render/RecordingPrinter.h"

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/InfoBox.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::RecordedCall;
using LaybookTest::RecordingPrinter;

namespace {

struct PagesFabric
{
    double length = 60.0;
    double width = 150.0;
    // 1 the information page, 2 the marker.
    unsigned char options = 2;
};

// A marker of one document layer and the fabrics given, each named F1, F2, ... with a
// 5 x 5 piece at (1, 1) and its layer laid out to the length and width given; a
// recording printer and the printer object on it. Boxes are answered and kept.
class PagesJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Plot_Options_Marker();
        CDbMarkerShareGlobales::Reset_Instance();
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            boxes << (box != nullptr ? box->text() : QStringLiteral("<dialog>"));
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        setModalHook(ModalHook());
        printer.reset();
        device.reset();
        document.reset();
        marker.reset();
        Reset_Plot_Options_Marker();
        CDbMarkerShareGlobales::Reset_Instance();
    }

    void build(std::vector<PagesFabric> const& fabrics)
    {
        marker.reset(new MarkerFixture({true}, static_cast<short>(fabrics.size())));
        std::vector<short> numbers;
        for (short f = 1; f <= short(fabrics.size()); ++f)
            numbers.push_back(f);
        style = marker->addStyle(QStringLiteral("S.sty"), {{1, QStringLiteral("M"), {1}}}, numbers);
        for (short f = 1; f <= short(fabrics.size()); ++f) {
            CDbPieceObject* piece = marker->addPiece(f, style, 5, 5);
            marker->place(f, 1, piece, 1, LaybookTest::placedAt(1, 1));
            marker->layOut(f, {{fabrics[f - 1].length, fabrics[f - 1].width}});
            marker->fabric(f)->Nom = QStringLiteral("F%1").arg(f);
            marker->fabric(f)->Options_Impression = fabrics[f - 1].options;
        }
        marker->drawing().setPrintLayerObjectTable(marker->drawing().getLayerObjectTable());
        document = marker->handOver();
        device.reset(new RecordingPrinter());
        printer.reset(new CDbKivPrinter(device.get()));
    }

    // The pages on which the text was drawn, in order of drawing.
    std::vector<int> pagesOf(QString const& text) const
    {
        std::vector<int> pages;
        for (RecordedCall const& call : device->calls())
            if (call.kind == RecordedCall::Text && call.text == text)
                pages.push_back(call.page);
        return pages;
    }

    std::unique_ptr<MarkerFixture> marker;
    boost::shared_ptr<Document> document;
    std::unique_ptr<RecordingPrinter> device;
    std::unique_ptr<CDbKivPrinter> printer;
    short style = 0;
    QStringList boxes;
};

// A piece's outline as the renderer hands it over: a closed polyline through the
// corners, here picked by the point at (x, y).
bool pagesOutlineThrough(RecordedCall const& call, double x, double y)
{
    if (call.kind != RecordedCall::Polyline)
        return false;
    for (QPointF const& p : call.points)
        if (qAbs(p.x() - x) < 1e-9 && qAbs(p.y() - y) < 1e-9)
            return true;
    return false;
}

struct PagesRow
{
    char const* name;
    std::vector<unsigned char> options;
    int from;
    int to;
    // For F1, F2, ...: the pages its name was drawn on.
    std::vector<std::vector<int>> namePages;
    int newPages;
    short pageCount;
};

TEST_F(PagesJob, EachFabricStartsWhereThePageDecisionsSay)
{
    PagesRow const rows[] = {
        {"two markers", {2, 2}, 0, 0, {{0}, {1}}, 1, 1},
        {"information page, then its marker", {3}, 0, 0, {{0, 1}}, 1, 0},
        {"a marker, then a fabric with an information page", {2, 3}, 0, 0, {{0}, {1, 2}}, 2, 1},
        {"range 2-2 over four", {2, 2, 2, 2}, 2, 2, {{}, {0}, {}, {}}, 0, 3},
        {"range 1-1", {2, 2}, 1, 1, {{0}, {}}, 0, 2},
        {"range 2-3", {2, 2, 2}, 2, 3, {{}, {0}, {1}}, 1, 3},
        {"nothing chosen", {0, 0}, 0, 0, {{}, {}}, 0, 0},
    };
    for (PagesRow const& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<PagesFabric> fabrics;
        for (unsigned char options : row.options)
            fabrics.push_back({60, 150, options});
        build(fabrics);
        device->setFromTo(row.from, row.to);
        EXPECT_TRUE(printer->print(document.get(), 1.0, false, false));
        for (std::size_t f = 0; f < row.namePages.size(); ++f)
            EXPECT_EQ(pagesOf(QStringLiteral("F%1").arg(f + 1)), row.namePages[f]) << "F" << f + 1;
        EXPECT_EQ(device->newPages(), row.newPages);
        EXPECT_EQ(printer->data().pageCount, row.pageCount);
        EXPECT_FALSE(printer->painter()->isActive());
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    }
}

TEST_F(PagesJob, PagesBeforeTheRangeAreCountedWithoutDrawingAndTheJobStopsAfterIt)
{
    build({{}, {}, {}, {}});
    device->setFromTo(2, 2);
    ASSERT_TRUE(printer->print(document.get(), 1.0, false, false));
    QVector<RecordedCall> const first = device->calls();
    ASSERT_FALSE(first.isEmpty());
    for (RecordedCall const& call : first)
        EXPECT_EQ(call.page, 0);
    EXPECT_EQ(pagesOf(QStringLiteral("Page:1")), std::vector<int>{0});

    // A second print with the same range starts counting afresh and draws the same page.
    device->engine().calls.clear();
    ASSERT_TRUE(printer->print(document.get(), 1.0, false, false));
    EXPECT_EQ(pagesOf(QStringLiteral("F2")).size(), 1u);
    EXPECT_TRUE(pagesOf(QStringLiteral("F1")).empty());
    EXPECT_EQ(device->calls().size(), first.size());

    // And without a range every fabric is drawn, none on a blank page.
    device->engine().calls.clear();
    int const pagesBefore = device->newPages();
    device->setFromTo(0, 0);
    ASSERT_TRUE(printer->print(document.get(), 1.0, false, false));
    EXPECT_EQ(device->newPages() - pagesBefore, 3);
    EXPECT_EQ(device->pagesDrawn(), 4);
    for (int f = 1; f <= 4; ++f)
        EXPECT_EQ(pagesOf(QStringLiteral("F%1").arg(f)).size(), 1u) << f;
}

TEST_F(PagesJob, EmptyLayersPrintNoPage)
{
    build({{0.0, 150, 2}, {0.00005, 150, 2}});
    device->engine().calls.clear();
    EXPECT_TRUE(printer->print(document.get(), 1.0, false, false));
    EXPECT_TRUE(device->calls().isEmpty());
    EXPECT_EQ(device->newPages(), 0);
    EXPECT_EQ(printer->data().pageCount, 0);
}

// A lay of 200 x 150 covered with pieces of 10 x 7, eight rows across the width, as
// a scale above about 1.2 makes it wider than the page. Printed straight, the lay's
// width runs down the page; turned, across it.
class PagesGrid : public PagesJob
{
protected:
    void buildWide(unsigned char options = 2, bool guides = false)
    {
        build({{200, 150, options}});
        if (options & 4)
            marker->fabric(1)->Mode_Marques_Reprise = 1;
        if (guides) {
            marker->guideLine(1, 1, true, 75);
            marker->guideLine(1, 1, false, 50);
        }
        corners = {{1, 1, 5, 5}};
        for (double x = 5; x < 190; x += 23)
            for (double y = 5; y < 140; y += 17) {
                CDbPieceObject* piece = marker->addPiece(1, style, 10, 7);
                marker->place(1, 1, piece, 1, LaybookTest::placedAt(x, y));
                corners.push_back({x, y, 10, 7});
            }
    }

    // The pieces whose outline is not wholly shown: points along each side, at the
    // scale the print drew them, must each land inside the clip, inside the page and
    // below the page's header on some page.
    QStringList notWhollyShown(double scale) const
    {
        QRectF const page(0, 0, 560, 740);
        std::map<int, double> headerBottom;
        for (RecordedCall const& call : device->calls())
            if (call.kind == RecordedCall::Text)
                headerBottom[call.page]
                    = std::max(headerBottom[call.page], call.transform.map(call.points.first()).y());
        QStringList missing;
        for (QRectF const& piece : corners) {
            QRectF const drawn(piece.topLeft() * scale, piece.size() * scale);
            std::vector<QPointF> samples;
            for (int i = 0; i <= 20; ++i) {
                double const t = i / 20.0;
                samples.push_back({drawn.left() + t * drawn.width(), drawn.top()});
                samples.push_back({drawn.left() + t * drawn.width(), drawn.bottom()});
                samples.push_back({drawn.left(), drawn.top() + t * drawn.height()});
                samples.push_back({drawn.right(), drawn.top() + t * drawn.height()});
            }
            int shown = 0;
            for (QPointF const& sample : samples) {
                for (RecordedCall const& call : device->calls()) {
                    if (!pagesOutlineThrough(call, drawn.left(), drawn.top()))
                        continue;
                    QPointF const at = call.transform.map(sample);
                    if ((!call.clipped || call.clip.contains(sample)) && page.contains(at)
                        && at.y() > headerBottom[call.page]) {
                        ++shown;
                        break;
                    }
                }
            }
            if (shown < int(samples.size()))
                missing << QStringLiteral("%1,%2: %3 of %4 points shown")
                               .arg(piece.x())
                               .arg(piece.y())
                               .arg(shown)
                               .arg(samples.size());
        }
        return missing;
    }

    // Where the outlines of each page land on the device, rounded.
    std::map<int, std::set<std::pair<int, int>>> outlinesByPage() const
    {
        std::map<int, std::set<std::pair<int, int>>> pages;
        for (RecordedCall const& call : device->calls())
            if (call.kind == RecordedCall::Polyline && !call.points.isEmpty()) {
                QPointF const at = call.transform.map(call.points.first());
                pages[call.page].insert({qRound(at.x()), qRound(at.y())});
            }
        return pages;
    }

    // Left, bottom, width and height of every piece, in centimetres.
    std::vector<QRectF> corners;
};

TEST_F(PagesGrid, EveryPieceIsWhollyOnThePagesAtEveryScale)
{
    struct Row
    {
        char const* name;
        double scale;
        bool rotate;
        unsigned char options;
        bool guides;
    };
    Row const rows[] = {
        {"scale 1", 1.0, false, 2, false},
        {"scale 2", 2.0, false, 2, false},
        {"scale 5", 5.0, false, 2, false},
        {"scale 2, turned", 2.0, true, 2, false},
        {"scale 5, turned", 5.0, true, 2, false},
        {"scale 2, guide lines and splice marks", 2.0, false, 6, true},
        {"scale 5, turned, guide lines and splice marks", 5.0, true, 6, true},
        {"scale 1.5, an information page first", 1.5, false, 3, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        buildWide(row.options, row.guides);
        ASSERT_TRUE(printer->print(document.get(), row.scale, false, row.rotate));
        EXPECT_EQ(notWhollyShown(row.scale).join(QStringLiteral("; ")).toStdString(), "");
        // Every page of the marker has its header and its framing.
        int const first = (row.options & 1) ? 1 : 0;
        for (int page = first; page <= device->newPages(); ++page) {
            EXPECT_EQ(pagesOf(QStringLiteral("Page:%1").arg(page + 1)), std::vector<int>{page});
            EXPECT_FALSE(device->callsOn(page, RecordedCall::Lines).isEmpty()) << page;
        }
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    }
}

// Where the lay's width fits the page, the pages run along the length only, as they
// always did: two for this lay, each piece at the same height on every page.
TEST_F(PagesGrid, WhereTheWidthFitsThePagesRunAlongTheLengthOnly)
{
    for (bool rotate : {false, true}) {
        SCOPED_TRACE(rotate ? "turned" : "straight");
        buildWide();
        ASSERT_TRUE(printer->print(document.get(), 1.0, false, rotate));
        EXPECT_EQ(device->newPages(), 1);
        for (QRectF const& piece : corners) {
            std::vector<double> across;
            for (RecordedCall const& call : device->calls())
                if (pagesOutlineThrough(call, piece.x(), piece.y())) {
                    QPointF const at = call.transform.map(piece.topLeft());
                    across.push_back(rotate ? at.x() : at.y());
                }
            ASSERT_FALSE(across.empty()) << piece.x() << "," << piece.y();
            for (double position : across)
                EXPECT_NEAR(position, across.front(), 1e-6);
        }
    }
}

// A page range picks pages of the grid. A range that opens after the first page lays
// the grid out below the header its pages get: pages 3 and 4 alone are pages 3 and 4
// of the print from page 2 on.
TEST_F(PagesGrid, ARangeDrawsThePagesOfTheGridItNames)
{
    buildWide();
    device->setFromTo(2, 99);
    ASSERT_TRUE(printer->print(document.get(), 2.0, false, false));
    std::map<int, std::set<std::pair<int, int>>> const fromTwo = outlinesByPage();
    ASSERT_GT(device->newPages(), 3);

    buildWide();
    device->setFromTo(3, 4);
    ASSERT_TRUE(printer->print(document.get(), 2.0, false, false));
    std::map<int, std::set<std::pair<int, int>>> const picked = outlinesByPage();
    EXPECT_EQ(device->newPages(), 1);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked.at(0), fromTwo.at(1));
    EXPECT_EQ(picked.at(1), fromTwo.at(2));
    // Each page has its header and framing, and shows the lay below the header.
    EXPECT_EQ(pagesOf(QStringLiteral("F1")), (std::vector<int>{0, 1}));
    for (int page = 0; page < 2; ++page) {
        EXPECT_FALSE(device->callsOn(page, RecordedCall::Lines).isEmpty()) << page;
        double headerBottom = 0.0;
        for (RecordedCall const& call : device->callsOn(page, RecordedCall::Text))
            headerBottom = std::max(headerBottom, call.transform.map(call.points.first()).y());
        for (RecordedCall const& call : device->callsOn(page, RecordedCall::Polyline)) {
            ASSERT_TRUE(call.clipped);
            EXPECT_GT(call.transform.map(call.clip).boundingRect().top(), headerBottom) << page;
        }
    }
}

// A lay of 400 x 50 cut into tiles: with the page's header the tile is about 60 long.
class PagesTiles : public PagesJob
{
protected:
    void buildLong(std::vector<std::pair<double, double>> const& pieces)
    {
        build({{400, 50, 2}});
        for (auto const& [x, length] : pieces) {
            CDbPieceObject* piece = marker->addPiece(1, style, length, 5);
            marker->place(1, 1, piece, 1, LaybookTest::placedAt(x, 10));
        }
    }
    // The pages on which the outline through (x, y) was drawn.
    std::vector<int> outlinePages(double x, double y) const
    {
        std::vector<int> pages;
        for (RecordedCall const& call : device->calls())
            if (pagesOutlineThrough(call, x, y))
                pages.push_back(call.page);
        return pages;
    }
    // Where the outline through (x, y) lands on the device, page by page.
    std::vector<QPointF> outlineOnDevice(double x, double y) const
    {
        std::vector<QPointF> result;
        for (RecordedCall const& call : device->calls())
            if (pagesOutlineThrough(call, x, y))
                result.push_back(call.transform.map(QPointF(x, y)));
        return result;
    }
};

TEST_F(PagesTiles, AGroupLongerThanATileIsDrawnOnEveryTileItTouches)
{
    buildLong({{1, 100}});
    ASSERT_TRUE(printer->print(document.get(), 1.0, false, false));
    // 1 to 101 spans two tiles; nothing lies further right, so no third page.
    EXPECT_EQ(outlinePages(1, 10), (std::vector<int>{0, 1}));
    EXPECT_EQ(device->newPages(), 1);
    EXPECT_EQ(pagesOf(QStringLiteral("Page:2")), std::vector<int>{1});
    // The small piece of the fixture lies on the first tile only.
    EXPECT_EQ(outlinePages(1, 1), std::vector<int>{0});
    // Each page shows the next stretch: the marker moves left by one page width.
    std::vector<QPointF> const at = outlineOnDevice(1, 10);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0].x() - at[1].x(), 560.0, 6.0);
    EXPECT_NEAR(at[0].y(), at[1].y(), 1e-6);
}

TEST_F(PagesTiles, AGroupRightOfTheTileAddsPagesAndIsDrawnOnce)
{
    buildLong({{300, 5}});
    ASSERT_TRUE(printer->print(document.get(), 1.0, false, false));
    std::vector<int> const far = outlinePages(300, 10);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_GT(far[0], 1);
    EXPECT_EQ(far[0], device->newPages());
    // Every page repeats its header and the framing.
    for (int page = 0; page <= far[0]; ++page) {
        EXPECT_EQ(pagesOf(QStringLiteral("Page:%1").arg(page + 1)), std::vector<int>{page});
        EXPECT_FALSE(device->callsOn(page, RecordedCall::Lines).isEmpty()) << page;
    }
}

TEST_F(PagesTiles, WithARangeTheTilesBeforeItAreLaidOutWithoutDrawing)
{
    buildLong({{1, 100}, {300, 5}});
    device->setFromTo(2, 2);
    ASSERT_TRUE(printer->print(document.get(), 1.0, false, false));
    EXPECT_EQ(device->newPages(), 0);
    EXPECT_EQ(outlinePages(1, 10), std::vector<int>{0});
    EXPECT_TRUE(outlinePages(300, 10).empty());
    EXPECT_TRUE(outlinePages(1, 1).empty());
    EXPECT_EQ(pagesOf(QStringLiteral("F1")), std::vector<int>{0});
    EXPECT_EQ(printer->data().pageCount, 3);
}

TEST_F(PagesTiles, AnEmptyGroupListDrawsNothing)
{
    buildLong({});
    device->engine().calls.clear();
    short pageNumber = 0;
    short error = -1;
    printer->printTissuInMultilPager(&marker->drawing(), marker->fabric(1), PrinterGroupList(), false, 400, false, 100,
                                     1.0, QStringLiteral("T"), QStringLiteral("D"), &pageNumber, 10, &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(device->calls().isEmpty());
    EXPECT_EQ(device->newPages(), 0);
}

// Turned, the lay runs down the page: a step along the marker's length moves the
// drawing along the device's Y, with and without fitting.
TEST_F(PagesJob, ATurnedMarkerRunsDownThePage)
{
    struct Row { bool rotate; bool fit; };
    Row const rows[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.rotate ? "turned" : "straight") << (row.fit ? ", fitted" : ""));
        build({{60, 150, 2}});
        ASSERT_TRUE(printer->print(document.get(), 1.0, row.fit, row.rotate));
        bool found = false;
        for (RecordedCall const& call : device->calls()) {
            if (!pagesOutlineThrough(call, 1, 1))
                continue;
            found = true;
            QPointF const along = call.transform.map(QPointF(6, 1)) - call.transform.map(QPointF(1, 1));
            if (row.rotate) {
                EXPECT_NEAR(along.x(), 0.0, 1e-6);
                EXPECT_GT(qAbs(along.y()), 1.0);
            } else {
                EXPECT_NEAR(along.y(), 0.0, 1e-6);
                EXPECT_GT(along.x(), 1.0);
            }
        }
        EXPECT_TRUE(found);
    }
}

// A piece lying far beyond the lay: the tiles walk out to it, the frame clips it away
// and the job ends.
TEST_F(PagesTiles, APieceOutsideTheFabricIsClippedToTheFrame)
{
    build({{60, 150, 2}});
    CDbPieceObject* piece = marker->addPiece(1, style, 5, 5);
    marker->place(1, 1, piece, 1, LaybookTest::placedAt(500, 10));
    ASSERT_TRUE(printer->print(document.get(), 1.0, false, false));
    bool seen = false;
    for (RecordedCall const& call : device->calls()) {
        if (!pagesOutlineThrough(call, 500, 10))
            continue;
        seen = true;
        ASSERT_TRUE(call.clipped);
        QRectF const clip = call.clip.boundingRect();
        EXPECT_TRUE(clip.isEmpty() || QRectF(-1e-6, -1e-6, 62 + 2e-6, 152 + 2e-6).contains(clip))
            << clip.x() << " " << clip.y() << " " << clip.width() << " " << clip.height();
    }
    EXPECT_TRUE(seen);
    EXPECT_GT(device->newPages(), 0);
}

// The matching links of the second layer's pieces stand one layer length plus the
// gap to the right of where the pieces lie in their own layer, on one page and in
// tiles alike.
TEST_F(PagesJob, LinksOfALaterLayerAreShiftedByTheLayersBeforeIt)
{
    for (bool fit : {false, true}) {
        SCOPED_TRACE(fit ? "one page" : "tiles");
        printer.reset();
        device.reset();
        document.reset();
        marker.reset(new MarkerFixture({true, true}));
        Pref_Plot_Options_Marker().Set_Espace_Entre_Layers(5.0f);
        Current_Plotting_Options_Marker().Set_Espace_Entre_Layers(5.0f);
        short const style = marker->addStyle(QStringLiteral("S"), {{1, QStringLiteral("38"), {1, 1}}});
        CDbPieceObject* a = marker->addPiece(1, style, 10.0, 10.0);
        CDbPieceObject* b = marker->addPiece(1, style, 8.0, 8.0);
        marker->place(1, 1, a, 1, LaybookTest::placedAt(1, 1));
        CDbPolygone* own = marker->place(1, 2, a, 1, LaybookTest::placedAt(50, 10))->Premier_Poly;
        CDbPolygone* other = marker->place(1, 2, b, 1, LaybookTest::placedAt(83, 13))->Premier_Poly;
        (*own->Liste_Vect_Contour[0])[0].Set_Match_Link_Vecteur_ON(true);
        (*other->Liste_Vect_Contour[0])[0].Set_Match_Link_Vecteur_ON(true);
        LaybookTest::Stripes swatch;
        swatch.vertical = {2.0};
        LaybookTest::stripes(*marker, 1, swatch);
        marker->links(1, style, {MarkerFixture::link(own->Index_Piece, 1, other->Index_Piece, 1)});
        marker->drawing().setShowLinkPieces(true);
        CDbMarkerShareGlobales::instance()->setImprimeLiens(true);
        CDbMarkerShareGlobales::instance()->setImprimePlaid(false);
        marker->layOut(1, {{60, 150}, {100, 150}});
        marker->fabric(1)->Options_Impression = 2;
        marker->drawing().setPrintLayerObjectTable(marker->drawing().getLayerObjectTable());
        document = marker->handOver();
        device.reset(new RecordingPrinter());
        printer.reset(new CDbKivPrinter(device.get()));

        ASSERT_TRUE(printer->print(document.get(), 1.0, fit, false));
        // Links are drawn two device pixels wide; the framing and rules keep the
        // painter's one-unit pen. Each piece of the pair draws the link from its side.
        int links = 0;
        for (RecordedCall const& call : device->calls()) {
            if (call.kind != RecordedCall::Lines || call.pen.widthF() >= 1.0)
                continue;
            ++links;
            ASSERT_EQ(call.points.size(), 2);
            QLineF const line(call.points[0], call.points[1]);
            EXPECT_TRUE(line == QLineF(115, 10, 148, 13) || line == QLineF(148, 13, 115, 10))
                << line.x1() << "," << line.y1() << " " << line.x2() << "," << line.y2();
        }
        EXPECT_GE(links, 1);
    }
}

} // namespace
