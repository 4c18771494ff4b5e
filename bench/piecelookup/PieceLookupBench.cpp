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
// The job passes also print a digest of the documents they made (each element in a
// canonical form, attributes sorted by name, since Qt writes them in an order of its
// own per process), so that two builds can be shown to write the same jobs. Some
// passes lay the polygons out their own way, to reach a step on its worst shape:
// `cutframe` cuts in the window order (frame advances on, a window of 20 cm) a marker
// whose columns stand 1.2 cm apart, so that it stays within the 50 m the window
// reaches; `cutedge` cuts the marker in rows with remnant cuts every 20 cm along it;
// `cutfused` cuts it with every polygon of a piece of its own and every group fused,
// along its fusion contour; `cutrow` cuts a marker of one row, where every polygon is a
// slice of its own; `plotstair` plots a staircase of polygons 0.05 cm apart along the
// marker and going down across it, so that within every 3 cm the plot's order by the
// bottom edge runs against its order by the left edge.
//
// Usage: KivPieceLookupBench [largest n, at most 32000] [pass or marker...]   (passes:
// write read xml plot header cut cutframe cutedge cutfused cutrow plotstair tallyra,
// all of them by default; header is the plot job with its headers; markers: first last
// links styles, first and last by default)

#include "KivCore/app/KivApplication.h"
#include "KivCore/plugins/PlotManager.h"
#include "Laybook/exchange/XMLExporter.h"
#include "Laybook/jobs/CutSvgGenerator.h"
#include "Laybook/jobs/ExportCutFile.h"
#include "Laybook/jobs/PlotSvgGenerator.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/tallyra/PlacementAutomatique.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/links/LinkTestSupport.h"
#include "tests/estimator/JobFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

// Where the polygons lie: rows of 12 cm across a fabric 150 wide and columns 12 cm
// apart; the same with columns 1.2 cm apart; one row; a staircase (see the top); the
// rows and columns again, each polygon of a piece of its own and its group fused
// along a copy of its outline.
enum class Layout { Grid, Dense, Row, Stair, Fused };

t_Point2D placeOf(Layout layout, int i, int n)
{
    int const rows = int(kWidth / kPitch);
    switch (layout) {
    case Layout::Grid:
    case Layout::Fused:
        return t_Point2D((i / rows) * kPitch, (i % rows) * kPitch);
    case Layout::Dense:
        return t_Point2D((i / rows) * kPitch / 10.0, (i % rows) * kPitch);
    case Layout::Row:
        return t_Point2D(i * kPitch, 0.0);
    case Layout::Stair:
        return t_Point2D(i * 0.05, ((n - i) % 2000) * 0.05);
    }
    return t_Point2D(0.0, 0.0);
}

double lengthOf(Layout layout, int n)
{
    int const rows = int(kWidth / kPitch);
    switch (layout) {
    case Layout::Grid:
    case Layout::Fused:
        return ((n + rows - 1) / rows) * kPitch;
    case Layout::Dense:
        return ((n + rows - 1) / rows) * kPitch / 10.0 + kPitch;
    case Layout::Row:
        return n * kPitch;
    case Layout::Stair:
        return n * 0.05 + kPitch;
    }
    return 0.0;
}

// n rectangles, each wider than the one before, so that each goes to the front of the
// chain (which is kept in decreasing area): the first made ends last. n polygons, one
// group each, laid out on a fabric 150 wide: of the first or the last piece, or one of
// each piece.
struct Marker
{
    Marker(int n, Kind kind, Layout layout)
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
        CDbLayerTissuObject* layer = m.layer(1, 1);
        CDbGrPolysObject* previous = nullptr;
        auto const hang = [&](CDbPolygone* polygon, int i) {
            auto* group = new CDbGrPolysObject();
            short err = 0;
            if (layout == Layout::Fused) {
                // Pieces are indexed from 1 in the chain; any of them will do.
                polygon->Index_Piece = short(1 + i);
                auto* fusion = new CDbContourObject();
                Dupliquer_Liste_Vect(polygon->Get_Liste_Dernier_Contour(), &fusion->Liste_Vect_Contour[0]);
                fusion->Calc_Rect_Englobant_Selon_Premier_Contour(false);
                group->Contours_Fusion = fusion;
            }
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
                polygon->Translate_Poly(placeOf(layout, i, n));
                hang(polygon, i);
            }
        } else {
            int i = 0;
            for (CDbPieceObject* piece = m.fabric(1)->Premiere_Piece; piece != nullptr;
                 piece = piece->Get_Piece_Suivante(), ++i) {
                t_Point2D const at = placeOf(layout, i, n);
                std::unique_ptr<CDbPolygone> polygon
                    = m.polygonOf(1, LaybookTest::Chosen{piece, 1, LaybookTest::placedAt(at.x, at.y)});
                if (kind == Kind::Links) {
                    // Stored with its lists, the link among them.
                    polygon->Etat_Conversion_Notch = 1;
                    CDbLienObject const link = piece->Get_Piece_Grandeur(1)->Liens->getLienObjectTable().front();
                    polygon->Liens->getLienObjectTable().append(link);
                }
                hang(polygon.release(), i);
            }
        }
        m.fabric(1)->setPlotCopies(1);
        m.layOut(1, {{lengthOf(layout, n), kWidth}});
        document = m.handOver();
    }

    LaybookTest::MarkerFixture m;
    boost::shared_ptr<Document> document;
};

// A document as elements in a canonical form: start tag with the attributes sorted by
// name, content, end tag.
void canonical(QDomNode const& node, QByteArray& out)
{
    if (node.isText()) {
        out += node.nodeValue().toUtf8();
        return;
    }
    if (node.isElement()) {
        QDomElement const element = node.toElement();
        std::vector<std::pair<QString, QString>> attributes;
        QDomNamedNodeMap const map = element.attributes();
        for (int i = 0; i < map.count(); ++i)
            attributes.emplace_back(map.item(i).nodeName(), map.item(i).nodeValue());
        std::sort(attributes.begin(), attributes.end());
        out += '<' + element.tagName().toUtf8();
        for (auto const& attribute : attributes)
            out += ' ' + attribute.first.toUtf8() + "=\"" + attribute.second.toUtf8() + '"';
        out += '>';
    }
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        canonical(child, out);
    if (node.isElement())
        out += "</" + node.toElement().tagName().toUtf8() + '>';
}

QByteArray digestOf(QVector<QDomDocument> const& documents)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (QDomDocument const& document : documents) {
        QByteArray text;
        canonical(document, text);
        hash.addData(text);
        hash.addData("\n");
    }
    return hash.result().toHex().left(16);
}

// A pass times what it measures itself, leaving out what it prepares, and leaves the
// digest of the job documents it wrote, if any, in `digest`.
struct Pass
{
    char const* name;
    Layout layout;
    std::function<double(Marker&, QByteArray const&, QByteArray& digest)> run;
};

// The plotter's documents of the marker.
double plotJob(Marker& marker, QByteArray& digest)
{
    CDbPlotSvgGenerator generator{SvgOptions(), PlotterInfo()};
    double const seconds = timed([&] {
        if (!generator.drawingToSvg(&marker.m.drawing(), PlotterInfo(), nullptr))
            fail("no plot job");
    });
    digest = digestOf(generator.domDocs());
    return seconds;
}

enum class CutOrder { Sequential, Windows, Remnants, Fused };

// The cutter's documents of the marker: in list order, in the window order with
// frames, or in list order with remnant cuts every 20 cm (export type 1).
double cutJob(Marker& marker, QByteArray& digest, CutOrder order)
{
    CDbMarkerShareGlobales* settings = CDbMarkerShareGlobales::instance();
    settings->setCutCmdM69(order == CutOrder::Windows);
    settings->setCutSeuilAvance(order == CutOrder::Windows ? 20.0 : 5000.0);
    settings->setCutFabricEdge(order == CutOrder::Remnants);
    settings->setCutFabricEdgeSpacing(20.0);
    // Fused groups are cut along their fusion contours.
    settings->setCutFusing(order == CutOrder::Fused ? 2 : 0);
    SvgOptions options;
    if (order == CutOrder::Remnants)
        options.setExportType(e_Export_Cut_Type_1);
    CDbCutSvgGenerator generator{options, PlotterInfo()};
    double const seconds = timed([&] {
        if (!generator.drawingToSvg(&marker.m.drawing(), 1))
            fail("no cut job");
    });
    settings->setCutCmdM69(false);
    settings->setCutSeuilAvance(5000.0);
    settings->setCutFabricEdge(false);
    settings->setCutFusing(0);
    digest = digestOf(generator.domDocs());
    return seconds;
}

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
        {"write", Layout::Grid,
         [](Marker& marker, QByteArray const&, QByteArray&) {
             return timed([&] {
                 if (CMarkerDirectWriter(&marker.m.drawing()).writeBody(0).isEmpty())
                     fail("nothing written");
             });
         }},
        {"read", Layout::Grid,
         [](Marker&, QByteArray const& body, QByteArray&) {
             return timed([&] {
                 CMarkerDirectReader reader;
                 if (reader.readBody(body) == nullptr)
                     fail("marker not read");
             });
         }},
        {"xml", Layout::Grid,
         [](Marker& marker, QByteArray const&, QByteArray&) {
             return timed([&] {
                 QBuffer buffer;
                 buffer.open(QIODevice::WriteOnly);
                 XMLExporter().exportXml(*marker.document, &buffer);
             });
         }},
        {"plot", Layout::Grid,
         [](Marker& marker, QByteArray const&, QByteArray& digest) { return plotJob(marker, digest); }},
        {"cut", Layout::Grid,
         [](Marker& marker, QByteArray const&, QByteArray& digest) {
             return cutJob(marker, digest, CutOrder::Sequential);
         }},
        // The headers print the time of the plot, so this pass leaves no digest.
        {"header", Layout::Grid,
         [](Marker& marker, QByteArray const&, QByteArray&) {
             CDbMarkerShareGlobales& settings = *CDbMarkerShareGlobales::instance();
             bool const before = settings.getPlotHeadersOn();
             settings.setPlotHeadersOn(true);
             QByteArray dated;
             double const seconds = plotJob(marker, dated);
             settings.setPlotHeadersOn(before);
             return seconds;
         }},
        {"cutframe", Layout::Dense,
         [](Marker& marker, QByteArray const&, QByteArray& digest) {
             return cutJob(marker, digest, CutOrder::Windows);
         }},
        {"cutedge", Layout::Grid,
         [](Marker& marker, QByteArray const&, QByteArray& digest) {
             return cutJob(marker, digest, CutOrder::Remnants);
         }},
        {"cutfused", Layout::Fused,
         [](Marker& marker, QByteArray const&, QByteArray& digest) {
             return cutJob(marker, digest, CutOrder::Fused);
         }},
        {"cutrow", Layout::Row,
         [](Marker& marker, QByteArray const&, QByteArray& digest) {
             return cutJob(marker, digest, CutOrder::Sequential);
         }},
        {"plotstair", Layout::Stair,
         [](Marker& marker, QByteArray const&, QByteArray& digest) { return plotJob(marker, digest); }},
        {"tallyra", Layout::Grid,
         [](Marker& marker, QByteArray const&, QByteArray&) { return tallyraStages(marker); }},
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
            fail("passes: write read xml plot header cut cutframe cutedge cutfused cutrow plotstair tallyra; "
                 "markers: first last links styles");
    }
    if (all.empty())
        all = every;
    if (kinds.empty())
        kinds = {kKinds[0], kKinds[1]};
    // seconds[pass][marker][size], and the digests of the job documents.
    std::vector<std::vector<std::vector<double>>> seconds(all.size(), std::vector<std::vector<double>>(kinds.size()));
    std::vector<std::string> digests;
    std::printf("%8s %8s %8s %8s\n", "n", "marker", "layout", "MB");
    for (int n : sizes) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            for (Layout layout : {Layout::Grid, Layout::Dense, Layout::Row, Layout::Stair, Layout::Fused}) {
                if (std::none_of(all.begin(), all.end(), [&](Pass const& pass) { return pass.layout == layout; }))
                    continue;
                Marker marker(n, kinds[k].kind, layout);
                QByteArray const body = CMarkerDirectWriter(&marker.m.drawing()).writeBody(0);
                std::printf("%8d %8s %8d %8.2f\n", n, kinds[k].name, int(layout), body.size() / 1e6);
                std::fflush(stdout);
                for (std::size_t p = 0; p < all.size(); ++p) {
                    if (all[p].layout != layout)
                        continue;
                    // The first run also pays for the memory the process has not touched yet.
                    QByteArray digest;
                    double const once = all[p].run(marker, body, digest);
                    QByteArray again;
                    seconds[p][k].push_back(std::min(once, all[p].run(marker, body, again)));
                    if (digest != again)
                        fail("two runs of a pass wrote different jobs");
                    if (!digest.isEmpty()) {
                        char line[128];
                        std::snprintf(line, sizeof line, "%-9s %-6s %6d %s", all[p].name, kinds[k].name, n,
                                      digest.constData());
                        digests.push_back(line);
                    }
                }
            }
        }
    }

    std::printf("\nprocessor seconds, then log2(t(2n)/t(n)) per doubling and their mean\n%-9s %-6s", "pass",
                "marker");
    for (int n : sizes)
        std::printf(" %8d", n);
    std::printf(" |");
    for (std::size_t i = 1; i < sizes.size(); ++i)
        std::printf(" %6d", sizes[i]);
    std::printf(" | %6s\n", "mean");
    for (std::size_t p = 0; p < all.size(); ++p) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            std::vector<double> const& t = seconds[p][k];
            std::printf("%-9s %-6s", all[p].name, kinds[k].name);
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
    if (!digests.empty()) {
        std::printf("\ndigests of the job documents\n");
        for (std::string const& line : digests)
            std::printf("%s\n", line.c_str());
    }
    return 0;
}
