// Throughput of the marker file writer and reader through real files, plain and with
// a password, beside the cipher alone and a memory copy of the same bytes.
//
// The content is synthetic: thousands of document layers and linked files with long
// names, and kept sections of 64 KiB for the rest of the size asked for. Later file
// records add their own share as they are built.
//
// Usage: KivMarkerFileBench [megabytes] [rounds]   (defaults: 32 MB, 3 rounds)

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/BlowFish.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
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
#include <memory>

using namespace KivSystem;

namespace {

constexpr int kLayers = 4000;
constexpr int kLinks = 4000;
constexpr int kNameLength = 200;
constexpr int kSectionSize = 64 * 1024;

QString longName(char const* stem, int number)
{
    QString name = QStringLiteral("/%1/%2/").arg(QString::fromLatin1(stem)).arg(number);
    name += QString(kNameLength - name.size(), QLatin1Char('n'));
    return name;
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
    // Two bytes per character of each name, in both tables.
    const qint64 named = qint64(kLayers + 2 * kLinks) * 2 * kNameLength;
    QByteArray payload(kSectionSize, Qt::Uninitialized);
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 131 + 7) & 0xFF);
    for (qint64 done = named; done < bytes; done += kSectionSize)
        drawing->Sections.insert(0x1000u + unsigned(drawing->Sections.size()), payload);
    return drawing;
}

// The best of the rounds, in seconds.
double best(int rounds, std::function<void()> const& run)
{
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KivApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 2;
    }

    std::unique_ptr<CDbMarkerDrawing> content = syntheticContent(qint64(megabytes) * 1024 * 1024);
    const QByteArray body = CMarkerDirectWriter(content.get()).writeBody(0);
    const qint64 size = body.size();
    std::printf("body: %.1f MB (%d layers, %d links, %d kept sections of 64 KiB)\n", size / 1e6, kLayers, kLinks,
                int(content->Sections.size()));

    const QString plain = folder.filePath(QStringLiteral("plain.mkr"));
    const QString locked = folder.filePath(QStringLiteral("locked.mkr"));
    const QString password = QStringLiteral("bench password");
    bool ok = true;
    const auto write = [&](QString const& path, QString const& secret) {
        ok = CMarkerDirectWriter(content.get()).writeDiskFile(path, 0, secret) && ok;
    };
    const auto read = [&](QString const& path, QString const& secret) {
        CMarkerDirectReader reader;
        std::unique_ptr<CDbMarkerDrawing> back(reader.readDiskFile(path, secret));
        ok = back != nullptr && back->Sections.size() == content->Sections.size() && ok;
    };

    row("write, plain", size, best(rounds, [&] { write(plain, QString()); }));
    row("read, plain", size, best(rounds, [&] { read(plain, QString()); }));
    row("write, with a password", size, best(rounds, [&] { write(locked, password); }));
    row("read, with a password", size, best(rounds, [&] { read(locked, password); }));
    const QByteArray key = password.toLatin1();
    row("cipher alone", size, best(rounds, [&] { ok = BlowFish::encryptCTR(body, key).size() == size && ok; }));
    QByteArray copy(size, Qt::Uninitialized);
    row("memory copy", size, best(rounds, [&] { std::memcpy(copy.data(), body.constData(), size_t(size)); }));
    if (!ok || QFileInfo(plain).size() != size) {
        std::fprintf(stderr, "a file was not written or not read back whole\n");
        return 1;
    }
    return 0;
}
