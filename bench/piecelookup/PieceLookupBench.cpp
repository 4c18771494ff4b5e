// Processor seconds of the passes that look up a placed polygon's piece by its index
// in the fabric's chain: the marker file writer and reader, the XML export, the
// plotter and cutter job generators, and the estimating program's bridge reading the
// marker and building the engine's input. Each marker has n pieces and n placed
// polygons, every polygon of the same piece: the chain's first piece (the largest,
// found at once) or its last (the smallest, at the end of the chain). n doubles from
// 500 up to the number asked for (default 4000). One line per pass and piece: the
// best of two runs at each n, then log2(t(2n)/t(n)) for each doubling and their mean
// over the whole range: about 1 while the pass is linear in the marker, about 2 when
// every polygon walks the chain. On a machine shared with other work a single
// doubling may stray; the mean strays less.
//
// Usage: KivPieceLookupBench [largest n, at most 32000] [pass...]   (passes: write read
// xml plot cut tallyra; all of them by default)

#include "KivCore/app/KivApplication.h"
#include "KivCore/plugins/PlotManager.h"
#include "Laybook/exchange/XMLExporter.h"
#include "Laybook/jobs/CutSvgGenerator.h"
#include "Laybook/jobs/PlotSvgGenerator.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/tallyra/PlacementAutomatique.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/estimator/JobFile.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;

namespace {

constexpr int kSmallest = 500;
constexpr double kPitch = 12.0;
constexpr double kWidth = 150.0;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

double timed(std::function<void()> const& pass)
{
    double const start = threadSeconds();
    pass();
    return threadSeconds() - start;
}

[[noreturn]] void fail(char const* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// n rectangles of one style and size, each wider than the one before, so that each
// goes to the front of the chain (which is kept in decreasing area): the first made
// ends last. n polygons of the first or the last piece, one group each, in rows
// across a fabric 150 wide.
struct Marker
{
    Marker(int n, bool last)
    {
        short const style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {short(n)}}});
        CDbPieceObject* smallest = nullptr;
        CDbPieceObject* largest = nullptr;
        for (int i = 0; i < n; ++i) {
            largest = m.addPiece(1, style, 10.0 + 0.001 * i, 10.0);
            if (smallest == nullptr)
                smallest = largest;
        }
        // One polygon through the fixture, which finds its index; the others are
        // copies moved to their place.
        std::unique_ptr<CDbPolygone> model
            = m.polygonOf(1, LaybookTest::Chosen{last ? smallest : largest, 1, LaybookTest::placedAt(0, 0)});
        int const rows = int(kWidth / kPitch);
        CDbLayerTissuObject* layer = m.layer(1, 1);
        CDbGrPolysObject* previous = nullptr;
        for (int i = 0; i < n; ++i) {
            auto* polygon = static_cast<CDbPolygone*>(model->clone(true));
            polygon->Translate_Poly(t_Point2D((i / rows) * kPitch, (i % rows) * kPitch));
            auto* group = new CDbGrPolysObject();
            short err = 0;
            group->Inserer_Polygone_Dans_Groupe(polygon, &err);
            if (err != 0)
                fail("polygon not grouped");
            group->Aire = polygon->Aire;
            group->Calcul_Rect_Englobant_Groupe();
            (previous == nullptr ? layer->Groupes_Places : previous->Suivant) = group;
            group->Precedent = previous;
            previous = group;
        }
        m.fabric(1)->setPlotCopies(1);
        m.layOut(1, {{((n + rows - 1) / rows) * kPitch, kWidth}});
        document = m.handOver();
    }

    LaybookTest::MarkerFixture m;
    boost::shared_ptr<Document> document;
};

// A pass times what it measures itself, leaving out what it prepares.
struct Pass
{
    char const* name;
    std::function<double(Marker&, QByteArray const&)> run;
};

// The estimating program's first stages on the marker saved with a job that places
// nothing: the job read, the marker loaded and the engine's input built from its n
// placed polygons. The bridge's end (write-back and save) is not timed.
double tallyraStages(Marker& saved)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        fail("no temporary folder");
    QString const marker = folder.filePath(QStringLiteral("bench.kmk"));
    if (!CMarkerDirectWriter(&saved.m.drawing()).writeDiskFile(marker, 0, QString()))
        fail("marker not saved");
    TallyraTest::JobFile job;
    job.preference(QStringLiteral("TimeLimit"), QStringLiteral("1"));
    job.preference(QStringLiteral("PlacementType"), QStringLiteral("2"));
    job.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("0"));
    job.preference(QStringLiteral("MarkerPiecesInStandby"), QStringLiteral("0"));
    job.markerPath(marker);
    n_Placeur::ParvexEngine engine(job.write(folder.path()));
    n_Placeur::t_PlacementAutomatique bridge(&engine, n_Placeur::t_PlacementAutomatique::t_ParEtapes{});
    bool ok = false;
    double const seconds
        = timed([&] { ok = bridge.lireTache() && bridge.chargerMarker() && bridge.construireEntree(); });
    if (!ok)
        fail("no engine input");
    return seconds;
}

std::vector<Pass> passes()
{
    return {
        {"write",
         [](Marker& marker, QByteArray const&) {
             return timed([&] {
                 if (CMarkerDirectWriter(&marker.m.drawing()).writeBody(0).isEmpty())
                     fail("nothing written");
             });
         }},
        {"read",
         [](Marker&, QByteArray const& body) {
             return timed([&] {
                 CMarkerDirectReader reader;
                 if (reader.readBody(body) == nullptr)
                     fail("marker not read");
             });
         }},
        {"xml",
         [](Marker& marker, QByteArray const&) {
             return timed([&] {
                 QBuffer buffer;
                 buffer.open(QIODevice::WriteOnly);
                 XMLExporter().exportXml(*marker.document, &buffer);
             });
         }},
        {"plot",
         [](Marker& marker, QByteArray const&) {
             return timed([&] {
                 CDbPlotSvgGenerator generator{SvgOptions(), PlotterInfo()};
                 if (!generator.drawingToSvg(&marker.m.drawing(), PlotterInfo(), nullptr))
                     fail("no plot job");
             });
         }},
        {"cut",
         [](Marker& marker, QByteArray const&) {
             return timed([&] {
                 CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
                 if (!generator.drawingToSvg(&marker.m.drawing(), 1))
                     fail("no cut job");
             });
         }},
        {"tallyra", [](Marker& marker, QByteArray const&) { return tallyraStages(marker); }},
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KivApplication application(argc, argv);
    int const largest = argc > 1 ? std::max(kSmallest, std::atoi(argv[1])) : 4000;
    // A polygon names its piece and the style orders its garments with a short.
    if (largest > 32000)
        fail("the largest n is 32000");
    std::vector<int> sizes;
    for (int n = kSmallest; n <= largest; n *= 2)
        sizes.push_back(n);

    std::vector<Pass> all = passes();
    if (argc > 2) {
        std::vector<Pass> chosen;
        for (int a = 2; a < argc; ++a) {
            auto const named = std::find_if(all.begin(), all.end(),
                                            [&](Pass const& pass) { return std::string(argv[a]) == pass.name; });
            if (named == all.end())
                fail("passes: write read xml plot cut tallyra");
            chosen.push_back(*named);
        }
        all = chosen;
    }
    // seconds[pass][piece][size]
    std::vector<std::vector<std::vector<double>>> seconds(all.size(), std::vector<std::vector<double>>(2));
    std::printf("%8s %8s %8s\n", "n", "piece", "MB");
    for (int n : sizes) {
        for (int last = 0; last < 2; ++last) {
            Marker marker(n, last != 0);
            QByteArray const body = CMarkerDirectWriter(&marker.m.drawing()).writeBody(0);
            std::printf("%8d %8s %8.2f\n", n, last ? "last" : "first", body.size() / 1e6);
            std::fflush(stdout);
            for (std::size_t p = 0; p < all.size(); ++p) {
                // The first run also pays for the memory the process has not touched yet.
                double const once = all[p].run(marker, body);
                seconds[p][last].push_back(std::min(once, all[p].run(marker, body)));
            }
        }
    }

    std::printf("\nprocessor seconds, then log2(t(2n)/t(n)) per doubling and their mean\n%-7s %-6s", "pass", "piece");
    for (int n : sizes)
        std::printf(" %8d", n);
    std::printf(" |");
    for (std::size_t i = 1; i < sizes.size(); ++i)
        std::printf(" %6d", sizes[i]);
    std::printf(" | %6s\n", "mean");
    for (std::size_t p = 0; p < all.size(); ++p) {
        for (int last = 0; last < 2; ++last) {
            std::vector<double> const& t = seconds[p][last];
            std::printf("%-7s %-6s", all[p].name, last ? "last" : "first");
            for (double s : t)
                std::printf(" %8.3f", s);
            std::printf(" |");
            for (std::size_t i = 1; i < t.size(); ++i)
                std::printf(" %6.2f", std::log2(t[i] / t[i - 1]));
            if (t.size() > 1)
                std::printf(" | %6.2f", std::log2(t.back() / t.front()) / double(t.size() - 1));
            std::printf("\n");
        }
    }
    return 0;
}
