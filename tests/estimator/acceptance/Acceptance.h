#pragma once

// Runs of the estimating program as users start it, on markers and jobs our own
// code writes: one folder per test, the program copied into it.

#include "bench/tallyra/VerificationMarker.h"
#include "tests/estimator/JobFile.h"
#include "tests/estimator/TallyraChild.h"
#include "tests/estimator/tallyra/TallyraMarker.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace TallyraTest {

// Processor seconds of a natural end, and the wall-clock watchdog around it.
constexpr int kLimiteNaturelle = 2;
inline int watchdogMs(double limitSeconds) { return static_cast<int>((3.0 * limitSeconds + 30.0) * 1000.0); }

class Acceptance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        ASSERT_TRUE(mFolder.isValid());
        mTallyra = std::make_unique<TallyraChild>(mFolder.path());
        ASSERT_TRUE(mTallyra->ready());
    }
    void TearDown() override { KivSystem::CDbMarkerShareGlobales::Reset_Instance(); }

    QString folder() const { return mFolder.path(); }
    TallyraChild& tallyra() { return *mTallyra; }

    // Job type 2 (one deterministic pass), the waiting pieces only.
    static JobFile job(QString const& marker, QString const& type = QStringLiteral("2"),
                       QString const& limit = QString::number(kLimiteNaturelle))
    {
        JobFile j;
        if (!limit.isNull())
            j.preference(QStringLiteral("TimeLimit"), limit);
        j.preference(QStringLiteral("PlacementType"), type);
        j.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("1"));
        j.preference(QStringLiteral("MarkerPiecesInStandby"), QStringLiteral("0"));
        j.markerPath(marker);
        return j;
    }

    TallyraChild::Run run(QString const& jobPath, double limitSeconds = kLimiteNaturelle)
    {
        return mTallyra->run({jobPath, QStringLiteral("en")}, watchdogMs(limitSeconds));
    }

    static QByteArray hash(QString const& path)
    {
        return QCryptographicHash::hash(SavedMarker::bytes(path), QCryptographicHash::Sha256);
    }

    // The marker as it was saved: read it back and survey it for the checker.
    static n_Banc::t_ReleveMarker survey(QString const& path)
    {
        const SavedMarker::Reloaded before = SavedMarker::reload(path);
        return before.document ? n_Banc::ReleverMarker(before.document->drawing().get()) : n_Banc::t_ReleveMarker();
    }

private:
    QTemporaryDir mFolder;
    std::unique_ptr<TallyraChild> mTallyra;
};

} // namespace TallyraTest
