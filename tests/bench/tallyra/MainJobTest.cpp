// The README's main job, run as its script runs it on this build's programs with
// a short limit: the summary it prints must be what the saved marker holds, and a
// step that cannot run must say so and fail.
#include "bench/tallyra/VerificationMarker.h"

#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/bench/tallyra/MainJobRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <numeric>

using MainJob::runScript;
using MainJob::ScriptRun;

namespace {

// "name   value" lines of the summary; continuation lines are left out.
std::map<QString, QString> summary(QString const& text)
{
    std::map<QString, QString> lines;
    const QRegularExpression line(QStringLiteral("^(\\S+(?: \\S+)?)\\s{2,}(.+)$"));
    for (QString const& l : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(l);
        if (m.hasMatch())
            lines[m.captured(1)] = m.captured(2);
    }
    return lines;
}

double firstNumber(QString const& text)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("[-0-9.]+")).match(text);
    return m.hasMatch() ? m.captured(0).toDouble() : -1.0;
}

// An X display that no server answers on here: no socket of that number, in the
// file system or in the abstract names.
QString unansweredXDisplay()
{
    QFile sockets(QStringLiteral("/proc/net/unix"));
    const QByteArray listening = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
    for (int number = 99;; ++number) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (!QFileInfo::exists(socket) && !listening.contains((socket + QLatin1Char('\n')).toLatin1()))
            return QStringLiteral(":%1").arg(number);
    }
}

// The script's summary is what the saved marker holds.
void expectTheSummaryOfTheSavedMarker(QPair<QString, QString> const& display)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString out = folder.filePath(QStringLiteral("out"));
    const ScriptRun run = runScript(folder, {QStringLiteral(KIV_BUILD_FOLDER), out}, QStringLiteral("1"), display);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    std::map<QString, QString> lines = summary(run.out);
    const QString marker = out + QStringLiteral("/trousers.kmk");
    EXPECT_EQ(lines[QStringLiteral("job")], out + QStringLiteral("/trousers.xml"));
    EXPECT_EQ(lines[QStringLiteral("saved marker")], marker);
    EXPECT_EQ(lines[QStringLiteral("picture")], out + QStringLiteral("/trousers.svg"));
    EXPECT_TRUE(run.out.contains(out + QStringLiteral("/trousers.png")));
    EXPECT_GT(QFileInfo(out + QStringLiteral("/trousers.svg")).size(), 0);
    EXPECT_GT(QFileInfo(out + QStringLiteral("/trousers.png")).size(), 0);

    KivSystem::CDbMarkerShareGlobales::Reset_Instance();
    auto waiting = KivSystem::Document::load(out + QStringLiteral("/waiting/trousers.kmk"), QStringLiteral(""));
    ASSERT_TRUE(waiting);
    const n_Banc::t_ReleveMarker before = n_Banc::ReleverMarker(waiting->drawing().get());
    const long copies = std::accumulate(before.quantites.begin(), before.quantites.end(), 0L,
                                        [](long n, auto const& q) { return n + q.second; });
    KivSystem::CDbMarkerShareGlobales::Reset_Instance();
    auto saved = KivSystem::Document::load(marker, QStringLiteral(""));
    ASSERT_TRUE(saved);
    const n_Banc::t_ReleveMarker after = n_Banc::ReleverMarker(saved->drawing().get());
    KivSystem::CDbTissusObject* fabric = saved->drawing()->Avoir_Tissu_Courant();
    KivSystem::CDbLayerTissuObject const* layer = fabric->Layers->at(0);

    EXPECT_EQ(copies, 64);
    EXPECT_EQ(lines[QStringLiteral("pieces placed")],
              QStringLiteral("%1 of %2 waiting").arg(after.groupes.size()).arg(copies));
    EXPECT_GT(after.groupes.size(), 0u);
    EXPECT_NEAR(firstNumber(lines[QStringLiteral("length")]), layer->Longueur_Occupee, 0.005);
    EXPECT_NEAR(firstNumber(lines[QStringLiteral("efficiency")]),
                100.0 * layer->Aire_Placee / (layer->Largeur * layer->Longueur_Occupee), 0.005);
    EXPECT_GT(firstNumber(lines[QStringLiteral("time")]), 0.0);
}

// As the tests run it, offscreen; then with a display named that nothing answers on,
// and no platform chosen, where Tallyra would have ended on a signal.
TEST(MainJob, TheSummaryIsWhatTheSavedMarkerHolds)
{
    const struct
    {
        char const* what;
        QPair<QString, QString> display;
    } rows[] = {
        {"offscreen", {}},
        {"an X display nothing answers on", {QStringLiteral("DISPLAY"), unansweredXDisplay()}},
        // In the test's own runtime folder, where no server is.
        {"a Wayland display nothing answers on", {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-99")}},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NO_FATAL_FAILURE(expectTheSummaryOfTheSavedMarker(row.display));
    }
}

TEST(MainJob, AStepThatCannotRunSaysWhatFailedAndFails)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Row
    {
        char const* name;
        QStringList arguments;
        char const* seconds;
        char const* message;
    };
    QFile blocker(folder.filePath(QStringLiteral("a file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Row const rows[] = {
        {"no build", {folder.filePath(QStringLiteral("nowhere")), folder.filePath(QStringLiteral("a"))}, "1",
         "is missing; build first"},
        {"a limit that is no number", {QStringLiteral(KIV_BUILD_FOLDER), folder.filePath(QStringLiteral("b"))},
         "abc", "KIV_MAIN_JOB_SECONDS must be a positive number"},
        {"an output folder that is a file", {QStringLiteral(KIV_BUILD_FOLDER), blocker.fileName()}, "1",
         "cannot create"},
        {"a limit of 0", {QStringLiteral(KIV_BUILD_FOLDER), folder.filePath(QStringLiteral("c"))}, "0",
         "KIV_MAIN_JOB_SECONDS must be a positive number"},
    };
    for (Row const& row : rows) {
        const ScriptRun run = runScript(folder, row.arguments, QString::fromLatin1(row.seconds));
        EXPECT_NE(run.code, 0) << row.name;
        EXPECT_TRUE(run.out.isEmpty()) << row.name;
        EXPECT_TRUE(run.err.contains(QLatin1String("main job failed: ")) && run.err.contains(QLatin1String(row.message)))
            << row.name << ": " << run.err.toStdString();
    }
}

} // namespace
