// The search of a similar marker over candidate marker files: how many candidates it
// judges per second, and how many bytes of each candidate it reads, beside the size of
// the candidate's body (only the records its index table names are read).
//
// The open marker has four fabrics of fifteen pieces (sixty pieces), each placed once
// on the one layer. The candidates are written by the marker writer into a temporary
// folder, like the open marker but each a little different in its pieces and 1 to 4 cm
// wider: every fabric matches, every candidate is judged whole and retained or
// dropped, and none is accepted, so the search examines them all.
//
// Usage: markersearch [candidates] [rounds]   (defaults: 100 candidates, 3 rounds)

#include "KivCore/app/KivApplication.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/update/Criteres_File_Data.h"
#include "Laybook/update/SimilarMarkerSearch.h"
#include "tests/Laybook/update/SimilarCandidates.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace KivSystem;

namespace {

constexpr short kFabrics = 4;
constexpr int kPiecesPerFabric = 15;

// A buffer that counts the bytes handed to its readers.
class CountingBuffer : public QBuffer
{
public:
    qint64 Lus = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 const read = QBuffer::readData(data, maxSize);
        if (read > 0)
            Lus += read;
        return read;
    }
};

SimilarTest::Spec spec(int variant)
{
    SimilarTest::Spec made;
    made.fabrics = kFabrics;
    made.pieces.clear();
    for (int k = 0; k < kPiecesPerFabric; ++k)
        made.pieces.push_back({10.0 + 4.0 * k + (variant % 3), 5.0 + 2.0 * k + (variant % 5) * 0.5});
    made.width = 150.0 + (variant < 0 ? 0 : 1 + variant % 4);
    return made;
}

} // namespace

int main(int argc, char** argv)
{
    int const count = argc > 1 ? std::atoi(argv[1]) : 100;
    int const rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (count <= 0 || count > 10000 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [candidates 1..10000] [rounds >= 1]\n", argv[0]);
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

    std::unique_ptr<LaybookTest::MarkerFixture> document = SimilarTest::marker(spec(-1));
    QList<QPair<QString, QString>> files;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<LaybookTest::MarkerFixture> candidate = SimilarTest::marker(spec(i));
        QString const path = folder.filePath(QStringLiteral("c%1.mkr").arg(i));
        if (!CMarkerDirectWriter(&candidate->drawing()).writeDiskFile(path, 0, QString())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 2;
        }
        files.append({path, QString()});
    }

    // Bytes read by the judge, against the whole body.
    qint64 bodies = 0;
    qint64 read = 0;
    int judged = 0;
    for (auto const& file : files) {
        QByteArray data;
        if (!Document::getDecryptedFileData(data, file.first, file.second))
            return 2;
        CDbPiecesObjectTable pieces = SimilarTest::piecesOf(*document);
        CountingBuffer body;
        body.setData(data);
        // Unbuffered: the count is what the judge asks for, not what a read-ahead takes.
        body.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        if (Juger_Candidat_Ressemblance(&document->drawing(), &pieces, &body, 0) != nullptr)
            ++judged;
        bodies += data.size();
        read += body.Lus;
    }
    std::printf("%d candidates of %d fabrics and %d pieces, %d judged whole\n", count, int(kFabrics),
                int(kFabrics) * kPiecesPerFabric, judged);
    std::printf("body: %.0f bytes on average; read: %.0f bytes per candidate (%.1f %%)\n", double(bodies) / count,
                double(read) / count, 100.0 * double(read) / double(std::max<qint64>(bodies, 1)));

    // The whole search, files read from disk included; the best of the rounds.
    double best = 0.0;
    for (int round = 0; round < rounds; ++round) {
        CDbPiecesObjectTable pieces = SimilarTest::piecesOf(*document);
        Liste_De_Criteres_Fichiers_Data retained(10);
        bool found = false;
        QElapsedTimer timer;
        timer.start();
        QPair<QString, QString> const answer
            = document->drawing().Recherche_Ressemblance_Interieur_Fichiers(&pieces, &retained, files, &found);
        double const seconds = std::max(timer.nsecsElapsed() / 1e9, 1e-9);
        if (!answer.first.isEmpty()) {
            std::fprintf(stderr, "a candidate was accepted: the search stopped early\n");
            return 1;
        }
        best = std::max(best, count / seconds);
        std::printf("round %d: %.3f s, %d retained\n", round + 1, seconds, int(retained.Get_Nombre_Fichiers_Retenus()));
    }
    std::printf("search: %.1f candidates per second (best of %d)\n", best, rounds);
    return 0;
}
