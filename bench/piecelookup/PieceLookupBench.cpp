// Processor seconds of the passes that look up a placed polygon's piece by its index
// in the fabric's chain: the marker file writer and reader, the XML export, the
// plotter and cutter job generators, and the estimating program's bridge reading the
// marker and building the engine's input. Each marker has n pieces and n placed
// polygons. On the markers "first" and "last" every polygon is of the same piece: the
// chain's first piece (the largest, found at once) or its last (the smallest, at the
// end of the chain). On "links" each piece is placed once and holds a line of its
// pattern, which its size record and its polygon, storing their lists, draw with one
// link each: every link record names the piece that holds the line. On "styles" half
// the pieces are of one style and lead the chain, and each of the others is the one
// piece of a style of its own, so every style but the first finds its first piece at
// the chain's end (the XML export asks per style and layer, the plot header per
// style). n doubles from 500 up to the number asked for (default 4000). One line per
// pass and marker: the best of two runs at each n, then log2(t(2n)/t(n)) for each
// doubling and their mean over the whole range: about 1 while the pass is linear in
// the marker, about 2 when every polygon, link or style walks the chain. On a machine
// shared with other work a single doubling may stray; the mean strays less.
//
// Usage: KivPieceLookupBench [largest n, at most 32000] [pass or marker...]   (passes:
// write read xml plot header cut tallyra, all of them by default; header is the plot
// job with its headers; markers: first last links styles, first and last by default)

#include "KivCore/app/KivApplication.h"
#include "KivCore/plugins/PlotManager.h"
#include "Laybook/exchange/XMLExporter.h"
#include "Laybook/jobs/CutSvgGenerator.h"
#include "Laybook/jobs/PlotSvgGenerator.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/tallyra/PlacementAutomatique.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/links/LinkTestSupport.h"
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

enum class Kind { First, Last, Links, Styles };

struct KindName
{
    Kind kind;
    char const* name;
};

constexpr KindName kKinds[]
    = {{Kind::First, "first"}, {Kind::Last, "last"}, {Kind::Links, "links"}, {Kind::Styles, "styles"}};

// n rectangles, each wider than the one before, so that each goes to the front of the
// chain (which is kept in decreasing area): the first made ends last. n polygons, one
// group each, in rows across a fabric 150 wide: of the first or the last piece, or
// one of each piece.
struct Marker
{
    Marker(int n, Kind kind)
    {
        short const style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {short(n)}}});
        std::vector<CDbPieceObject*> made;
        for (int i = 0; i < n; ++i) {
            short own = style;
            double width = 10.0 + 0.001 * i;
            // The pieces of a style of their own are made first, smaller than all of
            // the first style's.
            if (kind == Kind::Styles && i < n / 2) {
                own = m.addStyle(QStringLiteral("S%1").arg(i), {{1, QStringLiteral("M"), {1}}});
                width = 5.0 + 0.001 * i;
            }
            made.push_back(m.addPiece(1, own, width, 10.0));
        }
        if (kind == Kind::Links) {
            // Each size record draws its piece's line.
            for (CDbPieceObject* piece : made)
                piece->Get_Piece_Grandeur(1)->Liens->getLienObjectTable().append(
                    LinkTest::drawnAs(LinkTest::patternLine(piece)));
        }
        int const rows = int(kWidth / kPitch);
        CDbLayerTissuObject* layer = m.layer(1, 1);
        CDbGrPolysObject* previous = nullptr;
        auto const hang = [&](CDbPolygone* polygon) {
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
        };
        if (kind == Kind::First || kind == Kind::Last) {
            // One polygon through the fixture, which finds its index; the others are
            // copies moved to their place.
            std::unique_ptr<CDbPolygone> model = m.polygonOf(
                1,
                LaybookTest::Chosen{kind == Kind::Last ? made.front() : made.back(), 1, LaybookTest::placedAt(0, 0)});
            for (int i = 0; i < n; ++i) {
                auto* polygon = static_cast<CDbPolygone*>(model->clone(true));
                polygon->Translate_Poly(t_Point2D((i / rows) * kPitch, (i % rows) * kPitch));
                hang(polygon);
            }
        } else {
            int i = 0;
            for (CDbPieceObject* piece = m.fabric(1)->Premiere_Piece; piece != nullptr;
                 piece = piece->Get_Piece_Suivante(), ++i) {
                std::unique_ptr<CDbPolygone> polygon = m.polygonOf(
                    1, LaybookTest::Chosen{piece, 1, LaybookTest::placedAt((i / rows) * kPitch, (i % rows) * kPitch)});
                if (kind == Kind::Links) {
                    // Stored with its lists, the link among them.
                    polygon->Etat_Conversion_Notch = 1;
                    CDbLienObject const link = piece->Get_Piece_Grandeur(1)->Liens->getLienObjectTable().front();
                    polygon->Liens->getLienObjectTable().append(link);
                }
                hang(polygon.release());
            }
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
        {"header",
         [](Marker& marker, QByteArray const&) {
             CDbMarkerShareGlobales& settings = *CDbMarkerShareGlobales::instance();
             bool const before = settings.getPlotHeadersOn();
             settings.setPlotHeadersOn(true);
             double const seconds = timed([&] {
                 CDbPlotSvgGenerator generator{SvgOptions(), PlotterInfo()};
                 if (!generator.drawingToSvg(&marker.m.drawing(), PlotterInfo(), nullptr))
                     fail("no plot job");
             });
             settings.setPlotHeadersOn(before);
             return seconds;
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

    std::vector<Pass> const every = passes();
    std::vector<Pass> all;
    std::vector<KindName> kinds;
    for (int a = 2; a < argc; ++a) {
        std::string const name = argv[a];
        auto const pass
            = std::find_if(every.begin(), every.end(), [&](Pass const& candidate) { return name == candidate.name; });
        auto const kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                       [&](KindName const& candidate) { return name == candidate.name; });
        if (pass != every.end())
            all.push_back(*pass);
        else if (kind != std::end(kKinds))
            kinds.push_back(*kind);
        else
            fail("passes: write read xml plot header cut tallyra; markers: first last links styles");
    }
    if (all.empty())
        all = every;
    if (kinds.empty())
        kinds = {kKinds[0], kKinds[1]};
    // seconds[pass][marker][size]
    std::vector<std::vector<std::vector<double>>> seconds(all.size(), std::vector<std::vector<double>>(kinds.size()));
    std::printf("%8s %8s %8s\n", "n", "marker", "MB");
    for (int n : sizes) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            Marker marker(n, kinds[k].kind);
            QByteArray const body = CMarkerDirectWriter(&marker.m.drawing()).writeBody(0);
            std::printf("%8d %8s %8.2f\n", n, kinds[k].name, body.size() / 1e6);
            std::fflush(stdout);
            for (std::size_t p = 0; p < all.size(); ++p) {
                // The first run also pays for the memory the process has not touched yet.
                double const once = all[p].run(marker, body);
                seconds[p][k].push_back(std::min(once, all[p].run(marker, body)));
            }
        }
    }

    std::printf("\nprocessor seconds, then log2(t(2n)/t(n)) per doubling and their mean\n%-7s %-6s", "pass", "marker");
    for (int n : sizes)
        std::printf(" %8d", n);
    std::printf(" |");
    for (std::size_t i = 1; i < sizes.size(); ++i)
        std::printf(" %6d", sizes[i]);
    std::printf(" | %6s\n", "mean");
    for (std::size_t p = 0; p < all.size(); ++p) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            std::vector<double> const& t = seconds[p][k];
            std::printf("%-7s %-6s", all[p].name, kinds[k].name);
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
