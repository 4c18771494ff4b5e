// The estimating job file, as the program reads and runs it: the bridge's stages one
// by one (the job, the marker, the engine's input), then the search on the worker
// thread, the write-back and the save.
//
// Input: the job's text. Every "@FOLDER@" in it stands for the harness's folder,
// which holds "marker.kmk" (a small marker: two styles, Shirt and Coat of size 36,
// copies waiting in two bundles, one group placed and one in the stand-by area),
// "fifo" (a FIFO) and "loop" (a link to itself). The marker's bytes are put back
// before each input.
//
// A job refused while it is read must leave the marker's bytes and the marker
// settings' record as they were; a job stopped at a later stage, the marker's bytes.
// A job that runs must end within its time limit: the engine's clock is the
// harness's, and each reading of it advances by a five-hundredth of the job's time
// limit (a second at least), so a search makes a few hundred moves whatever limit it
// is given; a clock read past the limits the engine gave its groups, plus twenty
// readings per group, is a find. A write-back that succeeds must save, and the saved
// marker must read again. Only a marker path inside the folder goes past the job's
// reading, so no file elsewhere is opened or written; the FIFO and the link stay what
// they are.
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/estimator/JobFile.h"
#include "tests/estimator/tallyra/TallyraMarker.h"
#include "tests/fuzz/FuzzSupport.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/app/ModalHook.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/tallyra/MarkerThread.h"
#include "estimator/tallyra/PlacementAutomatique.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

using n_Placeur::ParvexEngine;
using n_Placeur::t_PlacementAutomatique;
using TallyraTest::JobFile;

namespace {

[[noreturn]] void broken(char const* what)
{
    std::fprintf(stderr, "job file: %s\n", what);
    std::abort();
}

// The folder, its marker and what the marker's file holds; made once.
struct Dossier
{
    std::unique_ptr<QTemporaryDir> folder;
    QString marker;
    QByteArray markerBytes;
};

Dossier& dossier()
{
    static Dossier d;
    return d;
}

QString folderPath()
{
    return dossier().folder->path();
}

void makeFolder()
{
    Dossier& d = dossier();
    d.folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kivjobfuzz-XXXXXX"));
    TallyraTest::SavedMarker marker(d.folder->path());
    marker.waiting(3);
    const short coat = marker.addStyle(QStringLiteral("Coat"));
    marker.addOutline({{0, 0}, {16, 0}, {16, 6}, {6, 6}, {6, 13}, {0, 13}}, 2, coat);
    marker.fixture().place(1, 1, marker.piece, 1, LaybookTest::placedAt(40.0, 10.0));
    marker.fixture().place(1, 1, marker.piece, 1, LaybookTest::placedAt(300.0, 10.0, false, 2));
    d.marker = marker.save();
    d.markerBytes = TallyraTest::SavedMarker::bytes(d.marker);
    if (d.markerBytes.isEmpty())
        broken("the harness's marker was not saved");
    ::mkfifo(QFile::encodeName(d.folder->filePath(QStringLiteral("fifo"))).constData(), 0600);
    QFile::link(d.folder->filePath(QStringLiteral("loop")), d.folder->filePath(QStringLiteral("loop")));
}

QByteArray settingsRecord()
{
    return LaybookTest::recordBytes([](QDataStream& s) { s << *KivSystem::CDbMarkerShareGlobales::instance(); });
}

// What a path is, not followed.
mode_t nodeType(QString const& path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

void checkNodes()
{
    if (nodeType(folderPath() + QStringLiteral("/fifo")) != S_IFIFO)
        broken("the FIFO is no longer one");
    if (nodeType(folderPath() + QStringLiteral("/loop")) != S_IFLNK)
        broken("the link loop is no longer a link");
}

bool markerUnchanged()
{
    return TallyraTest::SavedMarker::bytes(dossier().marker) == dossier().markerBytes;
}

// A path inside the folder, as the bridge will open it: no file elsewhere is read as
// a marker, nor written.
bool insideTheFolder(QString const& path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString folder = folderPath();
    if (absolute == folder)
        return true;
    const QString prefix = folder + QLatin1Char('/');
    return absolute.startsWith(prefix) && !absolute.mid(prefix.size()).contains(QLatin1Char('/'));
}

// The engine's clock: each reading advances it by one step; a reading past the limits
// the engine gave its groups, with the margin, is a find.
class Clock
{
public:
    Clock(ParvexEngine& engine, double step) : mEngine(engine), mStep(std::clock_t(step * 1000000.0)) {}

    std::clock_t read()
    {
        mNow += mStep;
        const std::vector<double> limits = mEngine.avoirTempsLimites();
        double allowed = 20.0 * mStep / 1000000.0;
        for (double limit : limits)
            allowed += std::max(limit, 0.0) + 20.0 * mStep / 1000000.0;
        if (double(mNow) / 1000000.0 > allowed)
            broken("the search went on past its time limit");
        return mNow;
    }

private:
    ParvexEngine& mEngine;
    std::clock_t mStep;
    std::clock_t mNow = 0;
};

QList<QByteArray> seeds()
{
    const auto job = [](char const* type, char const* limit) {
        JobFile j;
        j.preference(QStringLiteral("TimeLimit"), QString::fromLatin1(limit));
        j.preference(QStringLiteral("PlacementType"), QString::fromLatin1(type));
        j.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("1"));
        return j;
    };
    const auto bytes = [](JobFile& j, char const* marker = "@FOLDER@/marker.kmk") {
        j.markerPath(QString::fromLatin1(marker));
        return j.document().toByteArray(2);
    };
    QList<QByteArray> list;
    JobFile single = job("2", "2");
    list << bytes(single);
    JobFile timed = job("1", "600");
    timed.preference(QStringLiteral("MarkerPiecesInStandby"), QStringLiteral("1"));
    list << bytes(timed);
    JobFile passAndSearch = job("0", "31536000");
    list << bytes(passAndSearch);
    JobFile all = job("1", "5");
    all.preference(QStringLiteral("MarkerPiecesInStandby"), QStringLiteral("1"));
    all.preference(QStringLiteral("GLMKRotationOn"), QStringLiteral("1"));
    all.preference(QStringLiteral("GLMKRotationDegree"), QStringLiteral("45"));
    QDomElement symmetry = all.preference(QStringLiteral("SymmetryOn"), QString());
    all.add(symmetry, QStringLiteral("X"), QStringLiteral("1"));
    all.add(symmetry, QStringLiteral("Y"), QStringLiteral("0"));
    all.preference(QStringLiteral("StepDigitalCourbe"), QStringLiteral("0.5"));
    all.preference(QStringLiteral("EspaceNoOverlap"), QStringLiteral("1"));
    list << bytes(all);
    JobFile sections = job("2", "3");
    sections.sections(QStringLiteral("2.5"));
    sections.section(QStringLiteral("Shirt"), 2, 36, 0);
    sections.section(QStringLiteral("Coat"), 1, 36, 1);
    list << bytes(sections);
    JobFile far = job("1", "2");
    far.sections(QStringLiteral("999000"));
    far.section(QStringLiteral("Shirt"), 2, 36, 0);
    far.section(QStringLiteral("Coat"), 1, 36, 0);
    list << bytes(far);
    JobFile noInterlock = job("2", "2");
    noInterlock.sections(QString());
    noInterlock.section(QStringLiteral("Shirt"), 2, 36, 0);
    list << bytes(noInterlock);
    JobFile infinite = job("1", "inf");
    list << bytes(infinite);
    for (char const* other : {"@FOLDER@/fifo", "@FOLDER@/loop", "@FOLDER@"}) {
        JobFile elsewhere = job("2", "2");
        list << bytes(elsewhere, other);
    }
    // As an XML editor indents it.
    list << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE kivaex>\n<Content>\n  <Preferences>\n"
                       "    <TimeLimit>\n      2\n    </TimeLimit>\n    <PlacementType> 1 </PlacementType>\n"
                       "    <MarkerPiecesInCharte>\n\t1\n    </MarkerPiecesInCharte>\n  </Preferences>\n"
                       "  <Sections Interlock=\" 4 \">\n    <Section>\n      <StyleName>Coat</StyleName>\n"
                       "      <Rang>\n 2\n</Rang>\n      <SizeNumber>36</SizeNumber>\n"
                       "      <BundleNumber>0</BundleNumber>\n    </Section>\n  </Sections>\n"
                       "  <Export>\n    <filePath>\n      @FOLDER@/marker.kmk\n    </filePath>\n  </Export>\n"
                       "</Content>\n");
    return list;
}

void runJob(QString const& jobPath)
{
    KivSystem::CDbMarkerShareGlobales::Reset_Instance();
    const QByteArray settingsBefore = settingsRecord();
    ParvexEngine::ReinitialiserGenerateursAleatoires();
    ParvexEngine engine(jobPath);
    std::unique_ptr<Clock> clock;
    t_PlacementAutomatique bridge(&engine, t_PlacementAutomatique::t_ParEtapes());
    if (!bridge.lireTache()) {
        if (!markerUnchanged())
            broken("a job refused while it was read changed the marker");
        if (settingsRecord() != settingsBefore)
            broken("a job refused while it was read changed the marker settings");
        return;
    }
    if (!insideTheFolder(bridge.donneesTache().cheminMarker))
        return;
    const double limit = std::fabs(bridge.donneesTache().timeLimit);
    clock = std::make_unique<Clock>(engine, std::max(1.0, limit / 500.0));
    engine.fixerHorloge([&clock] { return clock->read(); });
    if (!bridge.chargerMarker() || !bridge.construireEntree()) {
        if (!markerUnchanged())
            broken("a job stopped before its search changed the marker");
        return;
    }
    bridge.placer();
    if (bridge.thread())
        bridge.thread()->wait();
    if (!bridge.ecrireResultat()) {
        if (!markerUnchanged())
            broken("a job whose result was not written back changed the marker");
        return;
    }
    if (!bridge.sauvegarder())
        broken("a result written back was not saved");
    KivSystem::CDbMarkerShareGlobales::Reset_Instance();
    if (!KivSystem::Document::load(dossier().marker, QStringLiteral("")))
        broken("the saved marker does not read again");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    KivFuzz::isolate();
    new KivSystem::KivApplication(KivFuzz::appArgc(), KivFuzz::appArgv(**argv));
    MarkerFileTest::prepareProcess();
    KivSystem::setTextMetrics(std::make_unique<LaybookTest::FakeTextMetrics>());
    // Notices are answered at once; the job's lines are not printed for every input.
    KivSystem::setModalHook([](QDialog&) { return 0; });
    qInstallMessageHandler([](QtMsgType, QMessageLogContext const&, QString const&) {});
    makeFolder();
    KivFuzz::writeSeeds(*argc, *argv, seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    const QString folder = folderPath();
    QByteArray text = KivFuzz::bytes(data, size);
    text.replace("@FOLDER@", QFile::encodeName(folder));
    const QString jobPath = JobFile::writeBytes(folder, text);
    {
        QFile marker(dossier().marker);
        const QByteArray& bytes = dossier().markerBytes;
        if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate) || marker.write(bytes) != bytes.size())
            broken("the marker could not be put back");
    }
    runJob(jobPath);
    checkNodes();
    return 0;
}
