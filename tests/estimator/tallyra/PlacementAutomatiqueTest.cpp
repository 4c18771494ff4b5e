// The bridge on saved markers: when a job cannot run, what the engine is given,
// the pattern constraints and gap point, and the write-back and save.
#include "estimator/tallyra/PlacementAutomatique.h"

#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "KivCore/app/ModalHook.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/Matrice4x4.h"
#include "tests/estimator/JobFile.h"
#include "tests/estimator/tallyra/TallyraMarker.h"
#include "tests/support/HorlogePasAPas.h"
#include "tests/support/WarningCatcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <tuple>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <utility>

using n_Placeur::t_ConfigurationDePlacement;
using n_Placeur::t_PlacementAutomatique;
using TallyraTest::JobFile;
using TallyraTest::RecordingEngine;
using TallyraTest::SavedMarker;

namespace {

using Globales = KivSystem::CDbMarkerShareGlobales;

class BridgeTest : public ::testing::Test
{
protected:
    void SetUp() override { Globales::Reset_Instance(); }
    void TearDown() override { Globales::Reset_Instance(); }

    // A job for the marker: waiting pieces from the chart, placement type 2.
    JobFile job(QString const& marker, QString const& type = QStringLiteral("2"))
    {
        JobFile j;
        j.preference(QStringLiteral("TimeLimit"), QStringLiteral("10"));
        j.preference(QStringLiteral("PlacementType"), type);
        j.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("1"));
        j.markerPath(marker);
        return j;
    }

    QString write(JobFile const& j) { return j.write(mFolder.path()); }

public:
    QTemporaryDir mFolder;
};

// Every stop leaves the engine without input, writes nothing, and says why once.
TEST_F(BridgeTest, AJobThatCannotRunTouchesNothing)
{
    const struct
    {
        char const* name;
        std::function<QString(BridgeTest&, SavedMarker&)> prepare; // the marker path; empty: the job names none
        char const* type;
        char const* flags; // "c" chart, "s" stand-by
        char const* said;
    } rows[] = {
        {"no marker file", [](BridgeTest& t, SavedMarker&) { return t.mFolder.filePath("none.kmk"); }, "2", "c",
         "not estimated: no such file"},
        {"no marker named", [](BridgeTest&, SavedMarker&) { return QString(); }, "2", "c",
         ": not estimated: it names no marker (Export/filePath)"},
        {"a folder",
         [](BridgeTest& t, SavedMarker&) {
             QDir(t.mFolder.path()).mkdir("folder.kmk");
             return t.mFolder.filePath("folder.kmk");
         },
         "2", "c", "not estimated: it is a folder"},
        {"a FIFO",
         [](BridgeTest& t, SavedMarker&) {
             const QString path = t.mFolder.filePath("fifo.kmk");
             ::mkfifo(QFile::encodeName(path).constData(), 0600);
             return path;
         },
         "2", "c", "not estimated: it is a FIFO, not a regular file"},
        // A link made here to a node of the system, and links that never end.
        {"a link to a device",
         [](BridgeTest& t, SavedMarker&) {
             const QString path = t.mFolder.filePath("null.kmk");
             QFile::link(QStringLiteral("/dev/null"), path);
             return path;
         },
         "2", "c", "not estimated: it is a character device, not a regular file"},
        {"a link loop",
         [](BridgeTest& t, SavedMarker&) {
             QFile::link(t.mFolder.filePath("loop-b.kmk"), t.mFolder.filePath("loop-a.kmk"));
             QFile::link(t.mFolder.filePath("loop-a.kmk"), t.mFolder.filePath("loop-b.kmk"));
             return t.mFolder.filePath("loop-a.kmk");
         },
         "2", "c", "not estimated: it is a link loop"},
        {"protected by a password",
         [](BridgeTest& t, SavedMarker& m) {
             m.waiting(1);
             const QByteArray plain = SavedMarker::bytes(m.save());
             return JobFile::writeBytes(t.mFolder.path(), KivSystem::wrapWithPassword(plain, "secret"), "locked.kmk");
         },
         "2", "c", "not estimated: it is protected by a password, which a job cannot give"},
        {"not a marker",
         [](BridgeTest& t, SavedMarker&) {
             return JobFile::writeBytes(t.mFolder.path(), QByteArray(300, '\x7f'), "junk.kmk");
         },
         "2", "c", "not estimated: it could not be read"},
        {"cut short",
         [](BridgeTest& t, SavedMarker& m) {
             m.waiting(1);
             const QByteArray whole = SavedMarker::bytes(m.save());
             return JobFile::writeBytes(t.mFolder.path(), whole.left(whole.size() / 2), "short.kmk");
         },
         "2", "c", "not estimated: it could not be read"},
        {"no layer width",
         [](BridgeTest&, SavedMarker& m) {
             m.waiting(1);
             m.fixture().layer(1, 1)->Largeur = 0.0;
             return m.save();
         },
         "2", "c", "not estimated: its layer has no width"},
        {"timed search without a limit",
         [](BridgeTest&, SavedMarker& m) {
             m.waiting(1);
             return m.save();
         },
         "1", "c0", "not estimated: the timed search has no time limit"},
        {"nothing to place, nothing placed",
         [](BridgeTest&, SavedMarker& m) {
             m.waiting(1);
             return m.save();
         },
         "2", "", "not estimated: nothing to place and nothing placed"},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        SavedMarker marker(mFolder.path());
        const QString path = row.prepare(*this, marker);
        // Only a regular file is read: the open of a FIFO would wait for a writer.
        const bool regular = QFileInfo(path).isFile();
        const QByteArray before = regular ? SavedMarker::bytes(path) : QByteArray();
        const auto node = [](QString const& p) {
            struct stat status = {};
            const bool there = ::lstat(QFile::encodeName(p).constData(), &status) == 0;
            return std::make_tuple(there, status.st_mode, status.st_ino, QFile::symLinkTarget(p));
        };
        const auto nodeBefore = node(path);
        JobFile j;
        j.preference(QStringLiteral("PlacementType"), QString::fromLatin1(row.type));
        j.preference(QStringLiteral("TimeLimit"),
                     QString::fromLatin1(row.flags).contains('0') ? QStringLiteral("0") : QStringLiteral("10"));
        if (QString::fromLatin1(row.flags).contains('c'))
            j.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("1"));
        if (!path.isEmpty())
            j.markerPath(path);
        const QString jobPath = write(j);
        RecordingEngine engine(jobPath);
        KivTest::WarningCatcher log;
        {
            t_PlacementAutomatique bridge(&engine);
            EXPECT_EQ(bridge.moteur(), nullptr);
            EXPECT_EQ(bridge.thread(), nullptr);
            bridge.placer();
            bridge.stop();
        }
        EXPECT_EQ(engine.initialisations, 0);
        EXPECT_EQ(engine.lectures, 0);
        if (regular) {
            EXPECT_EQ(SavedMarker::bytes(path), before);
        }
        EXPECT_TRUE(node(path) == nodeBefore);
        // One line of the bridge names the job, the marker and the reason; the reader
        // may have said more about a file it refused.
        const QStringList lines = log.lines().filter(QStringLiteral("not estimated"));
        ASSERT_EQ(lines.size(), 1) << log.lines().join('|').toStdString();
        EXPECT_TRUE(lines.first().contains(jobPath)) << lines.first().toStdString();
        EXPECT_TRUE(lines.first().contains(path)) << lines.first().toStdString();
        EXPECT_TRUE(lines.first().contains(QString::fromLatin1(row.said))) << lines.first().toStdString();
    }
}

// A time limit below the doubles' range is none: the timed search stops as for 0,
// where it once read as no number and searched for 60,000 seconds.
TEST_F(BridgeTest, ATimeLimitBelowTheDoublesIsNoLimit)
{
    const QString tiny = QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1");
    for (QString const& limit : {QStringLiteral("0"), QStringLiteral("1e-400"), QStringLiteral("-1e-400"), tiny}) {
        SCOPED_TRACE(limit.left(20).toStdString());
        Globales::Reset_Instance();
        SavedMarker marker(mFolder.path());
        marker.waiting(1);
        const QString path = marker.save();
        const QByteArray before = SavedMarker::bytes(path);
        JobFile j = job(path, QStringLiteral("1"));
        j.preference(QStringLiteral("TimeLimit"), limit);
        RecordingEngine engine(write(j));
        KivTest::WarningCatcher log;
        {
            t_PlacementAutomatique bridge(&engine);
            EXPECT_EQ(bridge.moteur(), nullptr);
        }
        EXPECT_EQ(engine.initialisations, 0);
        EXPECT_EQ(SavedMarker::bytes(path), before);
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join('|').toStdString();
        EXPECT_TRUE(log.lines().front().contains(QStringLiteral("not estimated: the timed search has no time limit")))
            << log.lines().front().toStdString();
    }
}

// A marker of 1 GB, a valid marker's bytes at its start, once took 1.08 GB and
// seconds before it was refused as damaged; now at once, with its size. Sparse: it
// takes no room on the disk.
TEST_F(BridgeTest, AMarkerLargerThanAMarkerMayBeIsRefusedAtOnce)
{
    SavedMarker marker(mFolder.path());
    marker.waiting(1);
    const QString path = marker.save();
    constexpr qint64 kGigabyte = 1000 * 1000 * 1000;
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), kGigabyte), 0);
    RecordingEngine engine(write(job(path)));
    KivTest::WarningCatcher log;
    QElapsedTimer clock;
    clock.start();
    {
        t_PlacementAutomatique bridge(&engine);
        EXPECT_EQ(bridge.moteur(), nullptr);
    }
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(engine.initialisations, 0);
    EXPECT_EQ(QFileInfo(path).size(), kGigabyte);
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join('|').toStdString();
    EXPECT_TRUE(log.lines().front().contains(
        QStringLiteral("not estimated: it could not be read: it is 1000000000 bytes, more than the 536870912 bytes a "
                       "marker file may hold")))
        << log.lines().front().toStdString();
}

// A marker that loads but fails while it becomes the engine's input: the run stops
// with one line, frees what it made and writes nothing.
TEST_F(BridgeTest, AMarkerThatFailsWhileItIsPreparedStopsTheRun)
{
    const struct
    {
        char const* name;
        char const* said;
        std::function<void(t_PlacementAutomatique&)> spoil;
    } rows[] = {
        {"a style without a breakdown for the fabric", "3047",
         [](t_PlacementAutomatique& b) { b.dessin()->Avoir_Style(0)->Set_Index_Tissu_L_BreakDowns(0, 2); }},
        // The waiting pieces have become groups and engine polygons by then. Once "a
        // marker operation was refused", naming neither the piece nor the reason.
        {"a stand-by outline that keeps two corners",
         "piece 1 of size 36 cannot be nested: its outline of 3 points has fewer than three corners",
         [](t_PlacementAutomatique& b) {
             for (KivSystem::CDbGrPolysObject* g = b.tissu()->Premier_GrPolys_Layer(b.layer()); g; g = g->Suivant) {
                 if (g->getWorkSection() == 2)
                     LaybookTest::reshape(g->Premier_Poly, {{0, 0}, {5, 0}, {10, 0}});
             }
         }},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        Globales::Reset_Instance();
        SavedMarker marker(mFolder.path());
        marker.waiting(2);
        KivSystem::CDbGrPolysObject* standing =
            marker.fixture().place(1, 1, marker.piece, 1, LaybookTest::placedAt(300.0, 10.0, false, 2));
        standing->setWorkSection(2);
        const QString path = marker.save();
        const QByteArray before = SavedMarker::bytes(path);
        JobFile j = job(path);
        j.preference(QStringLiteral("MarkerPiecesInStandby"), QStringLiteral("1"));
        RecordingEngine engine(write(j));
        KivTest::WarningCatcher log;
        {
            t_PlacementAutomatique bridge(&engine, t_PlacementAutomatique::t_ParEtapes());
            ASSERT_TRUE(bridge.lireTache());
            ASSERT_TRUE(bridge.chargerMarker());
            row.spoil(bridge);
            EXPECT_FALSE(bridge.construireEntree());
            EXPECT_FALSE(bridge.construireEntree());
            EXPECT_EQ(bridge.moteur(), nullptr);
            EXPECT_EQ(bridge.thread(), nullptr);
            EXPECT_FALSE(bridge.ecrireResultat());
            EXPECT_FALSE(bridge.sauvegarder());
        }
        EXPECT_EQ(engine.initialisations, 0);
        EXPECT_EQ(SavedMarker::bytes(path), before);
        EXPECT_EQ(log.lines().filter(QStringLiteral("not estimated")).size(), 1) << log.lines().join('|').toStdString();
        EXPECT_TRUE(log.saw(QString::fromLatin1(row.said))) << log.lines().join('|').toStdString();
    }
}

// The preparation listens before each piece it profiles, each waiting polygon it
// builds and the classing of the pieces: a stop heard there ends it one reading of
// 1.1 s later, past the second it leaves, with nothing handed to the engine and
// nothing saved. One piece with six waiting copies: its profile is the first look,
// the copies the next six, the classing the eighth.
TEST_F(BridgeTest, AStopWhileTheWaitingPolygonsAreBuiltEndsThePreparation)
{
    const struct
    {
        char const* name;
        int stopAt;
    } rows[] = {
        {"at the first waiting polygon", 2},
        {"at the last waiting polygon", 7},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        Globales::Reset_Instance();
        SavedMarker marker(mFolder.path());
        marker.waiting(6);
        const QString path = marker.save();
        const QByteArray before = SavedMarker::bytes(path);
        RecordingEngine engine(write(job(path)));
        engine.fixerHorloge(KivTest::Horloge(1100000));
        int looks = 0;
        engine.fixerEcoute([&engine, &looks, &row]() {
            if (++looks == row.stopAt)
                engine.stop();
        });
        KivTest::WarningCatcher log;
        {
            t_PlacementAutomatique bridge(&engine, t_PlacementAutomatique::t_ParEtapes());
            ASSERT_TRUE(bridge.lireTache());
            ASSERT_TRUE(bridge.chargerMarker());
            EXPECT_FALSE(bridge.construireEntree());
            EXPECT_EQ(bridge.moteur(), nullptr);
            EXPECT_FALSE(bridge.ecrireResultat());
        }
        EXPECT_EQ(looks, row.stopAt + 1);
        EXPECT_EQ(engine.initialisations, 0);
        EXPECT_EQ(SavedMarker::bytes(path), before);
        EXPECT_TRUE(log.saw(QStringLiteral("it was stopped before its search began")))
            << log.lines().join('|').toStdString();
    }
}

// The marker's reader listens before each piece record and each placed group
// record: one piece and four placed copies make five looks while it loads, the
// piece's profile the sixth. A stop heard in the load ends it one reading of 1.1 s
// later with no document (the load answers only that it failed: the bridge asks
// once more, and hears the stop); one heard at its last record ends the preparation
// that follows. Nothing is saved either way.
TEST_F(BridgeTest, AStopWhileTheMarkerLoadsEndsTheLoad)
{
    const struct
    {
        char const* name;
        int stopAt;
        bool loaded;
        int looks;
    } rows[] = {
        {"at the piece record", 1, false, 3},
        {"at the third placed group", 4, false, 6},
        {"at the last placed group", 5, true, 6},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        Globales::Reset_Instance();
        SavedMarker marker(mFolder.path());
        marker.waiting(1);
        for (int k = 0; k < 4; ++k)
            marker.fixture().place(1, 1, marker.piece, 1, LaybookTest::placedAt(20.0 + 12.0 * k, 10.0));
        const QString path = marker.save();
        const QByteArray before = SavedMarker::bytes(path);
        RecordingEngine engine(write(job(path)));
        engine.fixerHorloge(KivTest::Horloge(1100000));
        int looks = 0;
        engine.fixerEcoute([&engine, &looks, &row]() {
            if (++looks == row.stopAt)
                engine.stop();
        });
        KivTest::WarningCatcher log;
        {
            t_PlacementAutomatique bridge(&engine, t_PlacementAutomatique::t_ParEtapes());
            ASSERT_TRUE(bridge.lireTache());
            EXPECT_EQ(bridge.chargerMarker(), row.loaded);
            EXPECT_EQ(bridge.dessin() != nullptr, row.loaded);
            EXPECT_FALSE(bridge.construireEntree());
            EXPECT_EQ(bridge.moteur(), nullptr);
        }
        EXPECT_EQ(looks, row.looks);
        EXPECT_EQ(engine.initialisations, 0);
        EXPECT_EQ(SavedMarker::bytes(path), before);
        EXPECT_EQ(log.lines().filter(QStringLiteral("not estimated")).size(), 1) << log.lines().join('|').toStdString();
        EXPECT_TRUE(log.saw(QStringLiteral("it was stopped before its search began")))
            << log.lines().join('|').toStdString();
    }
}

// A write-back that cannot finish saves nothing and says why once; a save that
// fails says so once.
TEST_F(BridgeTest, AWriteBackThatFailsSavesNothing)
{
    const struct
    {
        char const* name;
        char const* said; // null: no line of the bridge's
        int boxes;
        std::function<void(RecordingEngine&, QString const&)> spoil;
    } rows[] = {
        {"the search failed", nullptr, 0,
         [](RecordingEngine& e, QString const&) {
             // The base search refuses the configuration it was never given.
             EXPECT_FALSE(e.ParvexEngine::start());
             EXPECT_NE(e.avoirCodeErreur(), 0);
         }},
        {"a placed polygon the bridge never made", "not saved", 0,
         [](RecordingEngine& e, QString const&) {
             static n_Placeur::t_PolygonePlacement stranger(
                 std::vector<n_Placeur::t_Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
             e.placement.emplace_back(&stranger, e.placement.front().second);
         }},
        // A folder where the file was cannot be opened for writing: the writer's error
        // notice says so, and only it.
        {"the marker cannot be opened for writing", nullptr, 1,
         [](RecordingEngine&, QString const& path) {
             QFile::remove(path);
             QDir().mkpath(path);
         }},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        Globales::Reset_Instance();
        const QString path = mFolder.filePath(QStringLiteral("%1.kmk").arg(&row - rows));
        SavedMarker marker(mFolder.path());
        marker.waiting(3);
        ASSERT_EQ(marker.save(QFileInfo(path).fileName()), path);
        RecordingEngine engine(write(job(path)));
        KivTest::WarningCatcher log;
        // The document shows a file it cannot open in a box; here it is answered at once.
        QStringList boxes;
        const KivSystem::ModalHook previous = KivSystem::setModalHook([&](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                boxes << box->text();
            return int(QMessageBox::Ok);
        });
        {
            t_PlacementAutomatique bridge(&engine);
            ASSERT_EQ(engine.groupesRecus.size(), 1u);
            engine.placeInARow(5.0, [&](n_Placeur::t_PolygonePlacement const* p) {
                return p == engine.groupesRecus[0].back()[0].first;
            });
            row.spoil(engine, path);
            const QByteArray before = SavedMarker::bytes(path);
            bridge.stop();
            EXPECT_FALSE(bridge.sauvegarder());
            EXPECT_EQ(SavedMarker::bytes(path), before);
        }
        KivSystem::setModalHook(previous);
        EXPECT_EQ(boxes.size(), row.boxes) << boxes.join('|').toStdString();
        if (row.boxes > 0) {
            EXPECT_EQ(boxes.first(),
                      QStringLiteral("Cannot open %1 for writing: The file name refers to a folder").arg(path));
        }
        if (row.said) {
            EXPECT_EQ(log.lines().filter(QString::fromLatin1(row.said)).size(), 1)
                << log.lines().join('|').toStdString();
        } else {
            EXPECT_TRUE(log.lines().filter(QRegularExpression(QStringLiteral("Marker|saved"))).isEmpty())
                << log.lines().join('|').toStdString();
        }
    }
}

TEST_F(BridgeTest, MoreThanOneLayerStopsWithItsCode)
{
    SavedMarker marker(mFolder.path(), {true, true});
    marker.waiting(1);
    const QString path = marker.save();
    const QByteArray before = SavedMarker::bytes(path);
    RecordingEngine engine(write(job(path)));
    KivTest::WarningCatcher log;
    {
        t_PlacementAutomatique bridge(&engine);
        EXPECT_EQ(bridge.moteur(), nullptr);
    }
    EXPECT_EQ(engine.initialisations, 0);
    EXPECT_EQ(SavedMarker::bytes(path), before);
    EXPECT_TRUE(log.saw(QStringLiteral("3054")));
}

TEST_F(BridgeTest, WaitingPiecesBecomeGroupsOfTheEngine)
{
    SavedMarker marker(mFolder.path());
    marker.waiting(3);
    const QString path = marker.save();
    const struct
    {
        char const* type;
        t_ConfigurationDePlacement::e_TypePlacement engineType;
    } rows[] = {
        {"0", t_ConfigurationDePlacement::PasseEtRecherche},
        {"1", t_ConfigurationDePlacement::RechercheTemporisee},
        {"2", t_ConfigurationDePlacement::PirePasse},
        {"7", t_ConfigurationDePlacement::PirePasse},
        {"-1", t_ConfigurationDePlacement::PirePasse},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.type);
        Globales::Reset_Instance();
        RecordingEngine engine(write(job(path, QString::fromLatin1(row.type))));
        t_PlacementAutomatique bridge(&engine);
        ASSERT_EQ(bridge.moteur(), &engine);
        ASSERT_NE(bridge.thread(), nullptr);
        ASSERT_EQ(engine.initialisations, 1);
        ASSERT_TRUE(engine.recue.has_value());
        EXPECT_EQ(engine.recue->type, row.engineType);
        EXPECT_DOUBLE_EQ(engine.recue->largeur, 100.0);
        EXPECT_DOUBLE_EQ(engine.recue->tempsLimite, 10.0);
        EXPECT_FALSE(engine.recue->sectionsSeparees);
        EXPECT_TRUE(engine.fixesRecus.empty());
        ASSERT_EQ(engine.groupesRecus.size(), 1u);
        ASSERT_EQ(engine.groupesRecus[0].size(), 3u);
        for (auto const& group : engine.groupesRecus[0]) {
            ASSERT_EQ(group.size(), 1u); // an open fabric: no folded candidate
            EXPECT_DOUBLE_EQ(group[0].first->avoirAire(), 50.0);
            EXPECT_EQ(group[0].second.first.modeBord, 1);
            EXPECT_NE(bridge.groupeDe(group[0].first), nullptr);
        }
        // The pre-processing took the spacing and curve step back to 0.
        EXPECT_EQ(Globales::instance()->getEspaceNoOverlap(), 0.0);
        // Nothing was asked of the engine: nothing written, nothing saved.
        bridge.stop();
    }
}

TEST_F(BridgeTest, GapPointFollowsEdgeGapsAndRotation)
{
    SavedMarker marker(mFolder.path());
    marker.waiting(1);
    const QString path = marker.save();
    RecordingEngine engine(write(job(path)));
    t_PlacementAutomatique bridge(&engine);
    ASSERT_NE(bridge.tissu(), nullptr);
    KivSystem::CDbTissusObject* fabric = bridge.tissu();

    const struct
    {
        char const* name;
        double gapX, gapY;
        bool edge;
        bool rotation;
        short degree;
        n_Placeur::t_Point expected;
    } rows[] = {
        {"rotating, no edge gap", 4, 2, false, true, 90, {1, 1, 0}},
        {"rotating, edge gap", 4, 2, true, true, 90, {-2, -2, 0}},
        {"turning by 180 is not rotating", 4, 2, false, true, 180, {2, 1, 0}},
        {"turning by 180, edge gap", 4, 2, true, true, 180, {-2, -1, 0}},
        {"no rotation", 4, 2, false, false, 90, {2, 1, 0}},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        fabric->Gap_X = row.gapX;
        fabric->Gap_Y = row.gapY;
        fabric->Gap_Sur_Bord = row.edge;
        Globales::instance()->setGLMKRotationOn(row.rotation);
        Globales::instance()->setGLMKRotationDegre(row.degree);
        const n_Placeur::t_Point p = bridge.avoirPointEcart();
        EXPECT_DOUBLE_EQ(p.x, row.expected.x);
        EXPECT_DOUBLE_EQ(p.y, row.expected.y);
        EXPECT_DOUBLE_EQ(p.z, 0.0);
    }
    fabric->Gap_X = fabric->Gap_Y = 0.0;
}

TEST_F(BridgeTest, RepeatsCountOnlyWhenUsable)
{
    SavedMarker marker(mFolder.path());
    marker.waiting(1);
    const QString path = marker.save();
    RecordingEngine engine(write(job(path)));
    t_PlacementAutomatique bridge(&engine);
    ASSERT_NE(bridge.tissu(), nullptr);
    KivSystem::CDbTissusObject* fabric = bridge.tissu();
    fabric->Swatch_On = true;
    ASSERT_TRUE(fabric->Lignes_Swatch_Verticales && fabric->Lignes_Swatch_Horizontales);
    fabric->Lignes_Swatch_Verticales->Vider().Inserer(new KivSystem::CDbLineObject(false, 1.5));
    fabric->Lignes_Swatch_Horizontales->Vider().Inserer(new KivSystem::CDbLineObject(true, 0.25));
    fabric->Marge_Loin = 3.0;
    fabric->Marge_Pres = 4.0;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        char const* name;
        double repeatX, repeatY, offsetX;
        double expectedX, expectedY, originX;
        int kind;
    } rows[] = {
        {"both", 6.0, 8.0, 0.5, 6.0, 8.0, 2.0, 3},
        {"x alone", 6.0, 0.0, 0.5, 6.0, 0.0, 2.0, 2},
        {"at the tolerance", 0.00006, 8.0, 0.5, 0.0, 8.0, 0.5, 1},
        {"just above it", 0.00007, 8.0, 0.5, 0.00007, 8.0, 2.0, 3},
        {"not a number", nan, 8.0, 0.5, 0.0, 8.0, 0.5, 1},
        {"negative", -6.0, 8.0, 0.5, 0.0, 8.0, 0.5, 1},
        {"offset not a number", 6.0, 8.0, nan, 6.0, 8.0, 1.5, 3},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        fabric->Repeat_X = row.repeatX;
        fabric->Repeat_Y = row.repeatY;
        fabric->Swatch_Offset_X = row.offsetX;
        fabric->Swatch_Offset_Y = 0.0;
        const auto constraints = bridge.creerContraintesDeMotif();
        EXPECT_DOUBLE_EQ(constraints.repetition.x, row.expectedX);
        EXPECT_DOUBLE_EQ(constraints.repetition.y, row.expectedY);
        EXPECT_DOUBLE_EQ(constraints.origine.x, row.originX);
        EXPECT_DOUBLE_EQ(constraints.origine.y, row.expectedY > 0.0 ? 0.25 : 0.0);
        EXPECT_EQ(constraints.masque, row.kind);
        EXPECT_DOUBLE_EQ(constraints.marge1, 3.0);
        EXPECT_DOUBLE_EQ(constraints.marge2, 4.0);
    }
    fabric->Swatch_On = false;
    EXPECT_EQ(bridge.creerContraintesDeMotif().masque, 0);
}

// Linked pieces give one pair of match points, stored from both ends; a piece the
// links do not name gives none.
TEST_F(BridgeTest, LinkedPiecesGiveOnePairOfMatchPoints)
{
    SavedMarker marker(mFolder.path());
    LaybookTest::MarkerFixture& m = marker.fixture();
    KivSystem::CDbPieceObject* second = m.addPiece(1, marker.style, 8.0, 4.0);
    KivSystem::CDbPieceObject* unlinked = m.addPiece(1, marker.style, 6.0, 3.0);
    m.place(1, 1, marker.piece, 1, LaybookTest::placedAt(0, 0));
    m.place(1, 1, second, 1, LaybookTest::placedAt(20, 0));
    m.place(1, 1, unlinked, 1, LaybookTest::placedAt(40, 0));
    auto indexOf = [&](KivSystem::CDbPieceObject* piece) {
        short index = 1;
        for (KivSystem::CDbPieceObject* p = m.fabric(1)->Premiere_Piece; p && p != piece; p = p->Get_Piece_Suivante())
            ++index;
        return index;
    };
    const short first = indexOf(marker.piece);
    const short other = indexOf(second);
    m.links(1, marker.style, {LaybookTest::MarkerFixture::link(first, 1, other, 1)});
    const QString path = marker.save();
    RecordingEngine engine(write(job(path)));
    t_PlacementAutomatique bridge(&engine);
    ASSERT_EQ(engine.fixesRecus.size(), 3u);
    bridge.tissu()->Swatch_On = true;

    const auto constraints = bridge.creerContraintesDeMotif();
    std::multiset<std::pair<int, int>> pieces;
    for (auto const& link : constraints.avoirContraintes()) {
        pieces.insert({bridge.groupeDe(link.first.polygone)->Premier_Poly->Index_Piece,
                       bridge.groupeDe(link.second.polygone)->Premier_Poly->Index_Piece});
    }
    EXPECT_EQ(pieces, (std::multiset<std::pair<int, int>>{{first, other}, {other, first}}));
}

// A match point is handed over from the centre of the engine polygon it lies on,
// so that it turns with the piece: measured from anywhere else, a linked piece
// that the engine turns comes back out of phase with its partner.
TEST_F(BridgeTest, MatchPointsOfWaitingPiecesAreMeasuredFromTheirPolygonsCentres)
{
    SavedMarker marker(mFolder.path(), 60.0);
    LaybookTest::MarkerFixture& m = marker.fixture();
    KivSystem::CDbPieceObject* front = marker.addOutline({{0, 0}, {23, 0}, {23, 17}, {0, 17}}, 1);
    KivSystem::CDbPieceObject* sleeve = marker.addOutline({{0, 0}, {19, 0}, {19, 8}, {0, 13}}, 1);
    // The waiting copies are left-hand: the link joins the left-hand sides.
    m.links(1, marker.style,
            {LaybookTest::MarkerFixture::link(m.pieceIndex(1, front), 1, m.pieceIndex(1, sleeve), 2, true, false,
                                              false)});
    const QString path = marker.save();
    RecordingEngine engine(write(job(path)));
    t_PlacementAutomatique bridge(&engine);
    ASSERT_NE(bridge.tissu(), nullptr);
    bridge.tissu()->Swatch_On = true;

    const auto constraints = bridge.creerContraintesDeMotif();
    ASSERT_EQ(constraints.avoirContraintes().size(), 2u);
    for (auto const& link : constraints.avoirContraintes()) {
        n_Placeur::t_Point const centre = link.first.polygone->avoirRectangleEnglobant().avoirCentre();
        const double x = centre.x + link.first.point.x;
        const double y = centre.y + link.first.point.y;
        KivSystem::CDbVecteursObjectTable const& outline =
            *bridge.groupeDe(link.first.polygone)->Premier_Poly->Liste_Vect_Contour[0];
        bool corner = false;
        for (short i = 0; i < outline.Get_Nb_Points(); ++i)
            corner = corner || (std::abs(outline[i].x - x) < 1e-9 && std::abs(outline[i].y - y) < 1e-9);
        EXPECT_TRUE(corner) << "match point at (" << x << ", " << y << ")";
    }
}

TEST_F(BridgeTest, OffsetIsMinusTheInterlockAndSectionsGoByReference)
{
    SavedMarker marker(mFolder.path());
    marker.waiting(2);
    const QString path = marker.save();
    JobFile j = job(path);
    j.sections(QStringLiteral("2.5"));
    j.section(QStringLiteral("Shirt"), 2, 36, 0);
    j.section(QStringLiteral("Skirt"), 1, 36, 0);
    RecordingEngine engine(write(j));
    t_PlacementAutomatique bridge(&engine);
    ASSERT_TRUE(engine.recue.has_value());
    EXPECT_DOUBLE_EQ(engine.recue->decalage, -2.5);
    EXPECT_TRUE(engine.recue->sectionsSeparees);
    ASSERT_EQ(engine.groupesRecus.size(), 2u);
    // Bundle A of Shirt 36 is the second section; a polygon that matches no
    // reference goes to the first.
    std::size_t placed = engine.groupesRecus[0].size() + engine.groupesRecus[1].size();
    EXPECT_EQ(placed, 2u);
    for (std::size_t section = 0; section < 2; ++section) {
        for (auto const& group : engine.groupesRecus[section]) {
            KivSystem::CDbPolygone* polygon = bridge.groupeDe(group[0].first)->Premier_Poly;
            SCOPED_TRACE(testing::Message() << "bundle " << polygon->Bundle_Lettre);
            EXPECT_EQ(section, polygon->Bundle_Lettre == 'A' ? 1u : 0u);
        }
    }
    EXPECT_EQ(engine.groupesRecus[1].size(), 1u);
}

// Each section after the first starts an interlock past the length used before it:
// a job whose sections could carry pieces past the farthest coordinate a marker
// holds is refused before the engine gets anything, its result could not be saved.
TEST_F(BridgeTest, SectionsThatCouldReachPastTheMarkersBoundAreRefusedBeforeTheSearch)
{
    const struct
    {
        char const* name;
        char const* interlock;
        // The rank of the section of bundle A of Shirt 36; the other waiting piece goes
        // to the first section.
        int rankOfBundleA;
        char const* said; // null: the engine gets the job
    } rows[] = {
        {"HalfTheBound", "500000", 2, nullptr},
        {"ABackwardInterlockPullsSectionsTogether", "-1000000", 2, nullptr},
        // The second section starts past the first one's length plus the interlock.
        {"JustUnderTheBound", "999999", 2, "could reach"},
        {"AtTheBound", "1000000", 2, "could reach"},
        // Only one section holds pieces: no interlock lies between sections.
        {"OneSectionWithPieces", "999999", 1, nullptr},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        Globales::Reset_Instance();
        SavedMarker marker(mFolder.path());
        marker.waiting(2);
        const QString path = marker.save();
        const QByteArray before = SavedMarker::bytes(path);
        JobFile j = job(path);
        j.sections(QString::fromLatin1(row.interlock));
        j.section(QStringLiteral("Shirt"), row.rankOfBundleA, 36, 0);
        j.section(QStringLiteral("Skirt"), 1, 36, 0);
        const QString jobPath = write(j);
        RecordingEngine engine(jobPath);
        KivTest::WarningCatcher log;
        {
            t_PlacementAutomatique bridge(&engine);
            if (row.said) {
                EXPECT_EQ(bridge.moteur(), nullptr);
                EXPECT_EQ(bridge.thread(), nullptr);
            } else {
                EXPECT_NE(bridge.moteur(), nullptr);
            }
        }
        if (!row.said) {
            EXPECT_EQ(engine.initialisations, 1);
            ASSERT_TRUE(engine.recue.has_value());
            EXPECT_EQ(engine.recue->decalage, -QString::fromLatin1(row.interlock).toDouble());
            EXPECT_TRUE(log.lines().filter(QStringLiteral("not estimated")).isEmpty())
                << log.lines().join('|').toStdString();
            continue;
        }
        EXPECT_EQ(engine.initialisations, 0);
        EXPECT_EQ(SavedMarker::bytes(path), before);
        const QStringList lines = log.lines().filter(QStringLiteral("not estimated"));
        ASSERT_EQ(lines.size(), 1) << log.lines().join('|').toStdString();
        const QString line = lines.first();
        EXPECT_TRUE(line.contains(jobPath)) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromLatin1(row.said))) << line.toStdString();
        // Numbers in full, as the job gave them.
        EXPECT_TRUE(line.contains(QStringLiteral("an interlock of %1 cm").arg(QLatin1String(row.interlock))))
            << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("beyond the 1000000 cm a marker can hold"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("e+"))) << line.toStdString();
    }
}

// A group starts as it lies: its first polygon's 45-degree code as an angle, its
// mirrors as flips.
TEST_F(BridgeTest, GroupsStartAsTheyLie)
{
    SavedMarker marker(mFolder.path());
    KivSystem::CDbGrPolysObject* group = marker.fixture().place(1, 1, marker.piece, 1, LaybookTest::placedAt(20, 20));
    for (signed char code : {0, 1, 2, 7}) {
        SCOPED_TRACE(int(code));
        group->Premier_Poly->Nb_Rotations_45 = code;
        const n_Placeur::t_EtatDePlacement state = t_PlacementAutomatique::AvoirEtatDePlacement(group);
        EXPECT_DOUBLE_EQ(state.angle, code * M_PI / 4.0);
        EXPECT_EQ(state.modeBord, 1);
        EXPECT_EQ(state.estSymetriqueX, group->Avec_Sym_x());
        EXPECT_EQ(state.estSymetriqueY, group->Avec_Sym_y());
    }
}

// The placement the engine answers lands in the marker, which is saved once.
TEST_F(BridgeTest, WriteBackInsertsCountsAndSavesOnce)
{
    SavedMarker marker(mFolder.path());
    marker.waiting(3);
    const QString path = marker.save();
    JobFile j = job(path);
    j.preference(QStringLiteral("MarkerPiecesInStandby"), QStringLiteral("1"));
    RecordingEngine engine(write(j));
    t_PlacementAutomatique bridge(&engine);
    ASSERT_EQ(engine.groupesRecus.size(), 1u);
    engine.placeInARow(5.0);
    bridge.stop();
    EXPECT_TRUE(bridge.ecritureFaite());
    EXPECT_EQ(engine.lectures, 1);

    {
        const SavedMarker::Reloaded reloaded = SavedMarker::reload(path);
        ASSERT_TRUE(reloaded.document);
        EXPECT_EQ(reloaded.groups, 3);
        KivSystem::CDbPieceObject* piece = reloaded.fabric->Premiere_Piece;
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 0);
        // Lengths are stored in single precision.
        EXPECT_NEAR(reloaded.fabric->Get_Longueur_Occupee_Layer(1), 30.0, 1e-4);
        EXPECT_DOUBLE_EQ(reloaded.fabric->Get_Longueur_Occupee_Stand_By(1), 0.0);
        // Without an active document the cut starts at the leftmost, lowest corner,
        // in the settings' own direction: the program reads no user's preference.
        for (KivSystem::CDbGrPolysObject* g = reloaded.fabric->Premier_GrPolys_Layer(1); g; g = g->Suivant) {
            KivSystem::CDbPolygone* p = g->Premier_Poly;
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->Cut_Info.Sens_Horaire, Globales::instance()->getParvexClockWise());
            EXPECT_FALSE(p->Cut_Info.Sens_Horaire);
            KivSystem::CDbVecteursObjectTable* contour = p->Liste_Contour_Active_Du_Poly_A_Decouper();
            ASSERT_NE(contour, nullptr);
            const short start = p->Cut_Info.Get_Index_Depart();
            ASSERT_GE(start, 1);
            ASSERT_LE(start, contour->Get_Nb_Points());
            const Rect_Reel r = g->Get_Rect_Englobant_GrPolys();
            EXPECT_NEAR((*contour)[short(start - 1)].x, r.Gauche, 1e-4);
            EXPECT_NEAR((*contour)[short(start - 1)].y, r.Bas, 1e-4);
        }
    }

    // A second stop, the write-back asked again and the bridge's end write nothing
    // and save nothing.
    const ino_t saved = SavedMarker::file(path);
    bridge.stop();
    bridge.convertirPolygonesPlaces();
    EXPECT_EQ(SavedMarker::file(path), saved);
    EXPECT_EQ(engine.lectures, 1);
}

// The stages run one by one do the constructor's work: each does nothing before
// the one it needs, and the write-back and the save happen once.
TEST_F(BridgeTest, StagesRunOneByOne)
{
    SavedMarker marker(mFolder.path());
    marker.waiting(3);
    const QString path = marker.save();
    const QByteArray before = SavedMarker::bytes(path);
    RecordingEngine engine(write(job(path)));
    t_PlacementAutomatique bridge(&engine, t_PlacementAutomatique::t_ParEtapes());
    EXPECT_FALSE(bridge.tacheLue());
    EXPECT_FALSE(bridge.chargerMarker());
    EXPECT_FALSE(bridge.construireEntree());
    EXPECT_FALSE(bridge.ecrireResultat());
    EXPECT_FALSE(bridge.sauvegarder());

    ASSERT_TRUE(bridge.lireTache());
    EXPECT_FALSE(bridge.lireTache());
    ASSERT_TRUE(bridge.chargerMarker());
    EXPECT_FALSE(bridge.chargerMarker());
    EXPECT_NE(bridge.tissu(), nullptr);
    EXPECT_EQ(engine.initialisations, 0);
    EXPECT_FALSE(bridge.ecrireResultat());
    ASSERT_TRUE(bridge.construireEntree());
    EXPECT_EQ(bridge.moteur(), &engine);
    EXPECT_FALSE(bridge.construireEntree());
    EXPECT_EQ(engine.initialisations, 1);
    ASSERT_EQ(engine.groupesRecus.size(), 1u);
    EXPECT_EQ(engine.groupesRecus[0].size(), 3u);

    engine.placeInARow(5.0);
    EXPECT_FALSE(bridge.sauvegarder());
    ASSERT_TRUE(bridge.ecrireResultat());
    EXPECT_FALSE(bridge.ecrireResultat());
    EXPECT_EQ(SavedMarker::bytes(path), before);
    EXPECT_TRUE(bridge.sauvegarder());
    const ino_t saved = SavedMarker::file(path);
    EXPECT_FALSE(bridge.sauvegarder());
    bridge.stop();
    EXPECT_EQ(SavedMarker::file(path), saved);
    EXPECT_EQ(engine.lectures, 1);
}

// The 45-degree code follows the turn the engine chose; the geometry turns by the
// exact angle.
TEST_F(BridgeTest, RotationCodesFollowThePlacedAngle)
{
    SavedMarker marker(mFolder.path());
    LaybookTest::Placement at;
    at.x = 20.0;
    at.y = 20.0;
    marker.fixture().place(1, 1, marker.piece, 1, at);
    const QString path = marker.save();
    RecordingEngine engine(write(job(path)));
    t_PlacementAutomatique bridge(&engine);
    ASSERT_EQ(engine.fixesRecus.size(), 1u);
    KivSystem::CDbGrPolysObject* group = bridge.tissu()->Premier_GrPolys_Layer(bridge.layer());
    ASSERT_NE(group, nullptr);

    double elevenEighths = 0.0;
    for (int i = 0; i < 11; ++i)
        elevenEighths += M_PI / 4.0;
    const struct
    {
        char const* name;
        signed char code;
        double angle;
        int advance;
    } rows[] = {
        {"3 pi / 2 on code 2: a half turn", 2, 3.0 * M_PI / 2.0, 4},
        {"0 on code 2: three quarters", 2, 0.0, 6},
        {"pi / 2 on code 0", 0, M_PI / 2.0, 2},
        // 134.99999999999994 degrees once reduced: still three steps of 45.
        {"eleven eighths of a half turn on code 0", 0, elevenEighths, 3},
        {"a full turn back on code 1", 1, -2.0 * M_PI + M_PI / 4.0, 0},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        group->Premier_Poly->Nb_Rotations_45 = row.code;
        n_Placeur::t_EtatDePlacement state;
        state.angle = row.angle;
        bridge.appliquerTransformationSurPolygoneMarker({state, n_Placeur::t_Matrice4x4()}, group);
        EXPECT_EQ(int(group->Premier_Poly->Nb_Rotations_45), int(row.code) + row.advance);
    }
}

// Stand-by groups the engine leaves where they were go back there and give the
// stand-by length; no gaps and a curve step pop no level of any outline.
TEST_F(BridgeTest, WriteBackKeepsUnplacedStandByGroupsAndWholeOutlines)
{
    SavedMarker marker(mFolder.path());
    marker.waiting(2);
    LaybookTest::Placement standBy;
    standBy.x = 300.0;
    standBy.y = 10.0;
    standBy.section = 2;
    KivSystem::CDbGrPolysObject* waiting = marker.fixture().place(1, 1, marker.piece, 1, standBy);
    waiting->setWorkSection(2);
    const QString path = marker.save();
    JobFile j = job(path);
    j.preference(QStringLiteral("MarkerPiecesInStandby"), QStringLiteral("1"));
    j.preference(QStringLiteral("StepDigitalCourbe"), QStringLiteral("0.5"));
    RecordingEngine engine(write(j));
    {
        t_PlacementAutomatique bridge(&engine);
        ASSERT_EQ(engine.groupesRecus.size(), 1u);
        ASSERT_EQ(engine.groupesRecus[0].size(), 3u);
        // The engine found no room for the stand-by group.
        engine.placeInARow(5.0, [&](n_Placeur::t_PolygonePlacement const* p) {
            return bridge.groupeDe(p)->getWorkSection() == 2;
        });
    }

    const SavedMarker::Reloaded reloaded = SavedMarker::reload(path);
    ASSERT_TRUE(reloaded.document);
    KivSystem::CDbTissusObject* fabric = reloaded.fabric;
    // The group left there gives the stand-by length, kept in single precision.
    EXPECT_NEAR(fabric->Get_Longueur_Occupee_Stand_By(1), 310.0, 1e-3);
    int placed = 0;
    int standing = 0;
    for (KivSystem::CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(1); g; g = g->Suivant) {
        for (KivSystem::CDbPolygone* p = g->Premier_Poly; p; p = p->Poly_Suivant) {
            EXPECT_EQ(p->Index_Transfo, 0);
            ASSERT_NE(p->Liste_Vect_Contour[0], nullptr);
            EXPECT_NEAR(std::fabs(p->Liste_Vect_Contour[0]->Aire()), 50.0, 1e-3);
        }
        if (g->getWorkSection() == 2) {
            ++standing;
            const Rect_Reel r = g->Get_Rect_Englobant_GrPolys();
            EXPECT_NEAR(r.Gauche, 300.0, 1e-3);
            EXPECT_NEAR(r.Bas, 10.0, 1e-3);
        } else {
            ++placed;
        }
    }
    EXPECT_EQ(placed, 2);
    EXPECT_EQ(standing, 1);
}

TEST_F(BridgeTest, FoldedFabricsOfferFoldedCandidates)
{
    const struct
    {
        signed char mode;
        std::vector<int> folds; // the candidates' fold codes, in order
    } rows[] = {
        {1, {1, 3}},
        {2, {1, 2}},
        {3, {1, 2, 3}},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(int(row.mode));
        Globales::Reset_Instance();
        SavedMarker marker(mFolder.path());
        marker.waiting(1);
        LaybookTest::foldedFabric(marker.fixture(), 1, row.mode);
        const QString path = marker.save();
        RecordingEngine engine(write(job(path)));
        t_PlacementAutomatique bridge(&engine);
        ASSERT_EQ(engine.groupesRecus.size(), 1u);
        ASSERT_EQ(engine.groupesRecus[0].size(), 1u);
        std::vector<int> folds;
        for (auto const& candidate : engine.groupesRecus[0][0]) {
            folds.push_back(candidate.second.first.modeBord);
            EXPECT_EQ(bridge.groupeDe(candidate.first), bridge.groupeDe(engine.groupesRecus[0][0][0].first));
        }
        EXPECT_EQ(folds, row.folds);
    }
}

TEST_F(BridgeTest, RotationDegree45ReachesThePiecesAs90)
{
    const struct
    {
        char const* degree;
        bool quarterTurns;
    } rows[] = {{"45", true}, {"90", true}, {"30", false}};
    for (auto const& row : rows) {
        SCOPED_TRACE(row.degree);
        Globales::Reset_Instance();
        SavedMarker marker(mFolder.path());
        marker.waiting(1);
        const QString path = marker.save();
        JobFile j = job(path);
        j.preference(QStringLiteral("GLMKRotationOn"), QStringLiteral("1"));
        j.preference(QStringLiteral("GLMKRotationDegree"), QString::fromLatin1(row.degree));
        RecordingEngine engine(write(j));
        t_PlacementAutomatique bridge(&engine);
        ASSERT_NE(bridge.tissu(), nullptr);
        EXPECT_EQ(bridge.tissu()->Premiere_Piece->Get_Auto_Piece_Rot_90(), row.quarterTurns);
    }
}

// The side sign tells the engine's copies of a piece apart only when both hands
// are ordered on the layer.
TEST_F(BridgeTest, PieceInfoCarriesTheSideWhenBothHandsAreOrdered)
{
    const struct
    {
        short left, right;
        std::multiset<int> signs;
    } rows[] = {
        {2, 1, {-1, -1, 1}},
        {3, 0, {0, 0, 0}},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.left << "/" << row.right);
        Globales::Reset_Instance();
        SavedMarker marker(mFolder.path());
        marker.piece->Set_Qte_Piece_Grandeur_Layer(1, false, 1, row.left);
        marker.piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, row.right);
        const QString path = marker.save();
        RecordingEngine engine(write(job(path)));
        t_PlacementAutomatique bridge(&engine);
        ASSERT_EQ(engine.groupesRecus.size(), 1u);
        std::multiset<int> signs;
        for (auto const& group : engine.groupesRecus[0]) {
            n_Placeur::t_PieceInfo const& info = group[0].first->avoirPieceInfo();
            signs.insert(info.signeCote);
            EXPECT_EQ(info.numeroPiece, 1);
            EXPECT_EQ(info.numeroTaille, 36);
        }
        EXPECT_EQ(signs, row.signs);
    }
}

// A folded candidate that the engine places is folded in the marker, on the edge
// its code names: 2 the far edge (y = layer width), 3 the near one (y = 0).
TEST_F(BridgeTest, PlacedFoldCodesFoldTheMarkerGroup)
{
    const struct
    {
        int fold;
        bool folded;
    } rows[] = {{1, false}, {2, true}, {3, true}};
    for (auto const& row : rows) {
        SCOPED_TRACE(row.fold);
        Globales::Reset_Instance();
        SavedMarker marker(mFolder.path());
        marker.waiting(1);
        LaybookTest::foldedFabric(marker.fixture(), 1, 3);
        const QString path = marker.save();
        RecordingEngine engine(write(job(path)));
        Rect_Reel placed;
        {
            t_PlacementAutomatique bridge(&engine);
            ASSERT_EQ(engine.groupesRecus.size(), 1u);
            ASSERT_EQ(engine.groupesRecus[0].size(), 1u);
            for (auto const& candidate : engine.groupesRecus[0][0]) {
                if (candidate.second.first.modeBord != row.fold)
                    continue;
                n_Placeur::t_Matrice4x4 m;
                m.fixerTranslation(n_Placeur::t_Point(20.0, 50.0, 0.0));
                engine.placement.emplace_back(candidate.first, std::make_pair(candidate.second.first, m));
            }
            ASSERT_EQ(engine.placement.size(), 1u);
            bridge.stop();
            KivSystem::CDbGrPolysObject* group = bridge.groupeDe(engine.placement[0].first);
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->Premier_Poly->Sur_Pli, row.folded);
            placed = group->Get_Rect_Englobant_GrPolys();
        }
        const SavedMarker::Reloaded reloaded = SavedMarker::reload(path);
        ASSERT_TRUE(reloaded.document);
        EXPECT_EQ(reloaded.groups, 1);
        if (row.fold == 2) {
            EXPECT_NEAR(placed.Haut, 100.0, 1e-3);
        } else if (row.fold == 3) {
            EXPECT_NEAR(placed.Bas, 0.0, 1e-3);
        }
    }
}

} // namespace
