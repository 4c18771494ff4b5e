#pragma once

// What the readers and writers of the marker file's records share.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/io/Lectures_Exigees.h"

#include <QDataStream>
#include <QString>
#include <QtGlobal>

#include <limits>

namespace KivSystem::MarkerRecords {

// From this file version paths, names and texts are stored as Qt strings.
inline constexpr short kQtStringsVersion = 5000;

// The kind of a polygon's contour list that holds its folded contour.
inline constexpr int k_Sorte_Pli = 3;

// The least a point takes in the stream, so that a count of points is believed only
// when that much is left.
inline constexpr qint64 k_Min_Point = 2;

inline short lireCourt(QDataStream& s)
{
    return Lire_Entier_Exige(s);
}

inline bool readFlag(QDataStream& stream)
{
    return Lire_Entier_Exige(stream) != 0;
}

inline short compteEcrit(long n)
{
    // Every count of the record is a short: a larger one would be cut and the file lost.
    if (n > std::numeric_limits<qint16>::max())
        KIV_FAIL("Unexpected error:cannot write this tissue.");
    return static_cast<short>(n);
}

// The writer refuses a content that its reader would refuse or that the file cannot
// hold, before the first byte: the usual text, then what is wrong, so that the user
// can find what to mend and a job's line says why its result was not saved.
[[noreturn]] inline void refuserEcriture(QString const& raison)
{
    KIV_THROW(FatalError(appText("Unexpected error:can not write this file!") + QLatin1Char(' ') + raison));
}

// The outline points that the placed pieces of one reading hold, weighed as each
// placement is made: a placed polygon's record is small, but a plain one is given a
// copy of its piece size's lists. The reader opens a scope over its tally around the
// placed groups it reads (one per thread, the innermost counting); the polygon reader
// weighs each placement in it and refuses, before making it, the first that would
// take the tally past the bound. A polygon read outside any scope is weighed alone.
class PoidsPointsPlaces
{
public:
    PoidsPointsPlaces(qint64& tally, qint64 bound);
    ~PoidsPointsPlaces();
    PoidsPointsPlaces(PoidsPointsPlaces const&) = delete;
    PoidsPointsPlaces& operator=(PoidsPointsPlaces const&) = delete;

    // Adds the points to the open scope's tally; FatalError (the file named unread,
    // and why) when they take it past the bound, the tally left as it was.
    static void peser(qint64 points);

private:
    qint64& mTally;
    qint64 const mBound;
    PoidsPointsPlaces* const mPrevious;
};

} // namespace KivSystem::MarkerRecords
