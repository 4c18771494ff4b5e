// Throughput of the marker file writer and reader through real files, plain and with
// a password, beside the cipher alone and a memory copy of the same bytes.
//
// The content is synthetic: thousands of document layers and linked files with long
// names; fabrics whose layers hold guide lines and placed groups of square polygons;
// and kept sections of 64 KiB for the rest of the size asked for. Later file records
// add their own share as they are built.
//
// Usage: KivMarkerFileBench [megabytes] [rounds]   (defaults: 32 MB, 3 rounds)

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/BlowFish.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>

using namespace KivSystem;

namespace {

// Builds one synthetic drawing in memory, turns it into a marker body once to learn its size, then
// times writing and reading it through files in a temporary folder, plain and with a password.
// Enciphering and copying that same body in memory give the figures to compare with. All rates
// divide by the plain body's size, and a single success flag gathered over all the runs decides
// the exit code.
constexpr int kLayers = 4000;
constexpr int kLinks = 4000;
constexpr int kNameLength = 200;
constexpr int kSectionSize = 64 * 1024;
constexpr int kFabrics = 4;
// Of each fabric: the layers that hold groups and lines, and what each of them holds.
constexpr int kFilledLayers = 250;
constexpr int kGroupsPerLayer = 5;
constexpr int kPolygonsPerGroup = 2;
constexpr int kLinesPerLayer = 4;

QString longName(char const* stem, int number)
{
    // The number keeps names distinct and the padding brings each to exactly kNameLength:
    // "/layer/12/" has 10 characters, so 190 letters follow. A stem must stay short enough to
    // leave the padding count positive.
    QString name = QStringLiteral("/%1/%2/").arg(QString::fromLatin1(stem)).arg(number);
    name += QString(kNameLength - name.size(), QLatin1Char('n'));
    return name;
}

// A square of side 2 at x, as a fabric without pieces keeps it: its own contour.
CDbPolygone* square(double x, double y)
{
    // Five points for four corners: the first is repeated at the end to close the contour.
    auto* contour = new CDbVecteursObjectTable();
    for (auto const& corner :
         {t_Point2D(x, y), t_Point2D(x + 2, y), t_Point2D(x + 2, y + 2), t_Point2D(x, y + 2), t_Point2D(x, y)}) {
        CDbMarkPointObject point;
        point.Type_Vecteur = 1;
        point.Caracteristique = 1;
        point.x = corner.x;
        point.y = corner.y;
        contour->push_back(point);
    }
    auto* polygon = new CDbPolygone(0, 0, 0, 0);
    polygon->Remplace_Contour(0, contour);
    polygon->No_Section = 1;
    // Area, centre and bounding rectangle are written by hand for a side of 2, so they must change
    // together with the corners above. The rectangle takes the larger y second and the smaller one
    // last.
    polygon->Aire = 4;
    polygon->Centre.x = x + 1;
    polygon->Centre.y = y + 1;
    polygon->Rect_Englobant = Rect_Reel(x, y + 2, x + 2, y);
    return polygon;
}

void addFabrics(CDbMarkerDrawing& drawing)
{
    for (int f = 0; f < kFabrics; ++f) {
        short err = 0;
        CDbTissusObject* fabric = Nouveau_Tissus(short(kLayers), false, &err);
        if (fabric == nullptr || err != 0) {
            std::fprintf(stderr, "no fabric\n");
            std::exit(2);
        }
        drawing.Tissus.append(fabric);
        fabric->setTissusName(QStringLiteral("Fabric %1").arg(f + 1));
        // Layer numbers start at 1 in this call, while the Layers table below is indexed from 0;
        // that is why the later calls on the fabric pass k + 1.
        for (short k = 1; k <= kLayers; ++k)
            fabric->Set_Largeur_Layer_Tissu(k, 150);
        for (int k = 0; k < kFilledLayers; ++k) {
            CDbLayerTissuObject* layer = fabric->Layers->at(short(k));
            // Even l gives a horizontal line and odd l a vertical one: horizontals at 10 and 30,
            // verticals at 20 and 40.
            for (int l = 0; l < kLinesPerLayer; ++l)
                (l % 2 == 0 ? layer->Lignes_Horizontales : layer->Lignes_Verticales)
                    ->Inserer(new CDbLineObject(l % 2 == 0, 10.0 * (l + 1)));
            // The groups form a doubly linked list: the first becomes the layer's Groupes_Places,
            // and each later one hangs from the Suivant of the group before it and points back
            // through Precedent.
            CDbGrPolysObject* last = nullptr;
            for (int g = 0; g < kGroupsPerLayer; ++g) {
                auto* group = new CDbGrPolysObject();
                for (int p = 0; p < kPolygonsPerGroup; ++p) {
                    // Squares of side 2 stand 2.5 apart and groups 5 apart, so none overlap: group
                    // 1 has squares at 5 and 7.5, ending at 9.5, and group 2 starts at 10.
                    group->Inserer_Polygone_Dans_Groupe(square(5.0 * g + 2.5 * p, 0), &err);
                    group->Aire += 4;
                }
                group->Calcul_Rect_Englobant_Groupe();
                (last == nullptr ? layer->Groupes_Places : last->Suivant) = group;
                group->Precedent = last;
                last = group;
            }
            // The layer's length and placed area are worked out only once all its groups are
            // chained in.
            fabric->Recalculer_Longueur_Du_Layer(short(k + 1), &err);
            fabric->Calculer_Aire_Place_Dans_Layer(short(k + 1));
        }
    }
    drawing.Set_Tissu_Courant(1);
}

std::unique_ptr<CDbMarkerDrawing> syntheticContent(qint64 bytes)
{
    auto drawing = std::make_unique<CDbMarkerDrawing>();
    for (int i = 0; i < kLayers; ++i) {
        auto* layer = new CDbLayerObject(longName("layer", i));
        layer->Rang_Stocke = short(i == 0 ? 1 : 0);
        drawing->getLayerObjectTable().append(layer);
    }
    for (int i = 0; i < kLinks; ++i) {
        auto* link = new CDbMarkFileLinkObject;
        link->Set_FileLink(longName("markers", i));
        link->Set_Nom_Fichier_Original(longName("patterns", i));
        link->Actif = i % 2 == 0;
        drawing->Links->Ajouter_Link(link);
    }
    addFabrics(*drawing);
    // Writes out what has been built so far just to measure it, so that the kept sections fill
    // only the remainder of the size asked for.
    const qint64 named = CMarkerDirectWriter(drawing.get()).writeBody(0).size();
    QByteArray payload(kSectionSize, Qt::Uninitialized);
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 131 + 7) & 0xFF);
    // The last section may overshoot: a gap of 100,000 bytes takes two sections of 65,536. If the
    // named content already reaches the target, none is added. Taking the key from the current
    // count gives each section its own.
    for (qint64 done = named; done < bytes; done += kSectionSize)
        drawing->Sections.insert(0x1000u + unsigned(drawing->Sections.size()), payload);
    return drawing;
}

// The best of the rounds, in seconds.
double best(int rounds, std::function<void()> const& run)
{
    // Larger than any real time, so the first round always replaces it; main guarantees at least
    // one round.
    double fastest = 1e300;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e9);
    }
    return fastest;
}

void row(char const* what, qint64 bytes, double seconds)
{
    // Here a megabyte is 1e6 bytes, while the command line counts in 1024 * 1024: the default 32
    // is about 33.6 MB in this output.
    std::printf("%-34s %9.1f MB/s  (%.3f s)\n", what, bytes / 1e6 / seconds, seconds);
}

} // namespace

int main(int argc, char** argv)
{
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 32;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (megabytes <= 0 || megabytes > 1024 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [megabytes 1..1024] [rounds >= 1]\n", argv[0]);
        return 2;
    }
    // Must be set before the application object is built, which lets the benchmark run without a
    // display; a platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KivApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 2;
    }

    std::unique_ptr<CDbMarkerDrawing> content = syntheticContent(qint64(megabytes) * 1024 * 1024);
    // This body stays in memory as the input of the cipher and copy rows, and its size is the
    // divisor of every row.
    const QByteArray body = CMarkerDirectWriter(content.get()).writeBody(0);
    const qint64 size = body.size();
    std::printf("body: %.1f MB (%d layers, %d links, %d fabrics with %d groups each, %d kept sections of 64 KiB)\n",
                size / 1e6, kLayers, kLinks, kFabrics, kFilledLayers * kGroupsPerLayer, int(content->Sections.size()));

    const QString plain = folder.filePath(QStringLiteral("plain.mkr"));
    const QString locked = folder.filePath(QStringLiteral("locked.mkr"));
    const QString password = QStringLiteral("bench password");
    bool ok = true;
    const auto write = [&](QString const& path, QString const& secret) {
        // The call stands before "&& ok" so that it still runs after an earlier failure, and a
        // failure once recorded is never cleared.
        ok = CMarkerDirectWriter(content.get()).writeDiskFile(path, 0, secret) && ok;
    };
    const auto read = [&](QString const& path, QString const& secret) {
        CMarkerDirectReader reader;
        // The drawing read back is destroyed at the end of the lambda, so freeing it is part of
        // the measured time.
        std::unique_ptr<CDbMarkerDrawing> back(reader.readDiskFile(path, secret));
        ok = back != nullptr && back->Sections.size() == content->Sections.size() && back->Get_Nb_Tissus() == kFabrics
            && ok;
    };

    // Each write has to come before the read of the same path, which opens the file left by the
    // last write round.
    row("write, plain", size, best(rounds, [&] { write(plain, QString()); }));
    row("read, plain", size, best(rounds, [&] { read(plain, QString()); }));
    row("write, with a password", size, best(rounds, [&] { write(locked, password); }));
    row("read, with a password", size, best(rounds, [&] { read(locked, password); }));
    const QByteArray key = password.toLatin1();
    row("cipher alone", size, best(rounds, [&] { ok = BlowFish::encryptCTR(body, key).size() == size && ok; }));
    // Allocated outside the timed function, so the row measures the copy and not the allocation.
    QByteArray copy(size, Qt::Uninitialized);
    row("memory copy", size, best(rounds, [&] { std::memcpy(copy.data(), body.constData(), size_t(size)); }));
    // Checked after all rows are printed, so figures can appear even when the exit code is 1. The
    // plain file must be exactly as long as the body.
    if (!ok || QFileInfo(plain).size() != size) {
        std::fprintf(stderr, "a file was not written or not read back whole\n");
        return 1;
    }
    return 0;
}
