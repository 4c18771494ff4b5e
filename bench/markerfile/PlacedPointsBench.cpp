// KivPlacedPointsBench [rows]: what reading a marker whose placed pieces are made from
// their pieces costs, against the placements and the points of the piece. A placed
// piece's record is some 130 bytes, but the reader gives it a copy of its piece size's
// outline: the outline points the placements hold grow as placements times points,
// and the reader weighs them against kMarkerPlacedPointLimit as it makes them.
//
// Each row builds a marker of one style and one round piece of P points placed N
// times, writes it, and reads it in a fresh child process, whose peak resident memory
// above what it held before the read is the reading's. Columns: the body's size, the
// points the placements hold, the time and peak memory of the read, and whether it
// was read or refused; with "--old" a second read lifts the bound (the reader as it
// was), where the machine can hold it. The log2 columns give the growth of the
// memory from one row to the next against that of the points.
//
// Usage: KivPlacedPointsBench [--old]

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;

namespace {

struct Row
{
    int placements;
    int points;
};

// The marker of one round piece of `points` corners, radius 10, placed `placements`
// times in a row of groups of one polygon each.
QByteArray markerBody(int placements, int points)
{
    LaybookTest::MarkerFixture m;
    m.drawing().setVersions(5000, 5000);
    short const style = m.addStyle(QStringLiteral("round.pat"), {{38, QStringLiteral("M"), {short(1)}}});
    std::vector<t_Point2D> corners;
    for (int i = 0; i < points; ++i) {
        double const a = 2.0 * M_PI * i / points;
        corners.emplace_back(10.0 + 10.0 * std::cos(a), 10.0 + 10.0 * std::sin(a));
    }
    CDbPieceObject* piece = m.addOutlinePiece(1, style, corners);
    for (int i = 0; i < placements; ++i)
        m.place(1, 1, piece, 1, LaybookTest::placedAt(21.0 * (i % 100), 21.0 * (i / 100)));
    m.fabric(1)->Set_Largeur_Layer_Tissu(1, 2200);
    LaybookTest::settleForSaving(m);
    return CMarkerDirectWriter(&m.drawing()).writeBody(0);
}

long statusKiB(char const* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray const& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').front().toLong();
    }
    return -1;
}

struct Reading
{
    double seconds = 0;
    double megabytes = 0;
    // 0 read, 1 refused, 2 failed otherwise.
    int outcome = 2;
};

// Reads the file in a fresh child process (this program again, with "--child"):
// the peak resident memory above what it held before the read.
Reading readInChild(char const* self, QString const& path, qint64 bound)
{
    int pipe_[2];
    if (pipe(pipe_) != 0)
        return {};
    pid_t const child = fork();
    if (child == 0) {
        close(pipe_[0]);
        dup2(pipe_[1], 1);
        std::string const file = path.toStdString();
        std::string const limit = std::to_string(bound);
        execl(self, self, "--child", file.c_str(), limit.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_[1]);
    Reading r;
    ssize_t const got = read(pipe_[0], &r, sizeof r);
    close(pipe_[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != sizeof r)
        r.outcome = 2;
    return r;
}

int childRead(char const* path, char const* bound)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QByteArray const body = file.readAll();
    file.close();
    Reading r;
    long const start = statusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    try {
        CMarkerDirectReader reader;
        reader.Points_Places_Max = std::stoll(bound);
        r.outcome = reader.readBody(body) != nullptr ? 0 : 2;
    } catch (FatalError const& e) {
        r.outcome = std::strstr(e.what(), "points") != nullptr ? 1 : 2;
    } catch (...) {
        r.outcome = 2;
    }
    r.seconds = timer.nsecsElapsed() / 1e9;
    r.megabytes = (statusKiB("VmHWM:") - start) / 1024.0;
    return write(1, &r, sizeof r) == sizeof r ? 0 : 1;
}

char const* outcomeText(int outcome)
{
    return outcome == 0 ? "read" : outcome == 1 ? "refused" : "failed";
}

} // namespace

int main(int argc, char** argv)
{
    bool const child = argc == 4 && std::strcmp(argv[1], "--child") == 0;
    bool const old = argc > 1 && std::strcmp(argv[1], "--old") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KivApplication app(argc, argv);
    LaybookTest::useLatin1CompatCodec();
    if (child)
        return childRead(argv[2], argv[3]);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 2;
    QString const path = folder.filePath(QStringLiteral("placed.mkr"));

    // A real marker's shape first, then placements times points growing past the bound.
    std::vector<Row> const rows = {{300, 3000}, {600, 3000}, {1200, 3000}, {1000, 8000}, {1000, 32000}, {5000, 3000}};
    std::printf("bound: %lld points\n", static_cast<long long>(kMarkerPlacedPointLimit));
    std::printf("%10s %8s %9s %12s %9s %10s %8s %7s %7s", "placements", "points", "body KB", "held points",
                "seconds", "peak MB", "outcome", "log2 p", "log2 m");
    if (old)
        std::printf(" %10s %10s", "old s", "old MB");
    std::printf("\n");
    double lastPoints = 0;
    double lastMegabytes = 0;
    for (Row const& row : rows) {
        QByteArray const body = markerBody(row.placements, row.points);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(body) != body.size())
            return 2;
        out.close();
        double const held = double(row.placements) * row.points;
        Reading const now = readInChild(argv[0], path, kMarkerPlacedPointLimit);
        std::printf("%10d %8d %9.0f %12.0f %9.2f %10.0f %8s", row.placements, row.points, body.size() / 1e3, held,
                    now.seconds, now.megabytes, outcomeText(now.outcome));
        if (lastPoints > 0 && now.megabytes > 0 && lastMegabytes > 0)
            std::printf(" %7.2f %7.2f", std::log2(held / lastPoints), std::log2(now.megabytes / lastMegabytes));
        else
            std::printf(" %7s %7s", "", "");
        if (old) {
            Reading const before = readInChild(argv[0], path, qint64(1) << 60);
            std::printf(" %10.2f %10.0f", before.seconds, before.megabytes);
        }
        std::printf("\n");
        std::fflush(stdout);
        lastPoints = held;
        lastMegabytes = now.megabytes;
    }
    return 0;
}
