/*
 * Holds the data common to marker documents and stores their summary record in two layouts, chosen
 * by the file version. From version 5000 the fields go through Qt's own stream operators; earlier
 * files hold a 32-bit date and comments in the old codec behind a 16-bit byte count. Writing,
 * reading and skipping must agree on the order keywords, date, comments, then the three texts in
 * the newer layout only. A change to one of them has to be made in the others, or whatever follows
 * the record is read from the wrong place.
 */
#include "Laybook/marker/document/DbDocument.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/document/Impression.h"
#include "Laybook/marker/file/MarkerRecords_p.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QString>
#include <QTextCodec>

#include <limits>

namespace KivSystem {

QDateTime const& SummaryInfo::invalidStamp()
{
    // The old files' "no date" and the new files' share one value.
    static QDateTime const stamp = fromCarbonTimeSpec(0);
    return stamp;
}

SummaryInfo::SummaryInfo() : Version(KivApplication::instance()->version()), Date(invalidStamp())
{
}

// Both version numbers take part in the comparison although write and read leave them out of the
// record, so a summary read back can differ from the one written.
bool SummaryInfo::operator==(SummaryInfo const& other) const
{
    return Version == other.Version && Version_Createur == other.Version_Createur && Mots_Cles == other.Mots_Cles &&
           Date == other.Date && Commentaires == other.Commentaires && Texte_3 == other.Texte_3 &&
           Texte_4 == other.Texte_4 && Texte_5 == other.Texte_5;
}

bool SummaryInfo::isValidStamped(QDateTime const& stamp)
{
    return stamp != invalidStamp();
}

CDbDocument::CDbDocument(bool construction) : Impression(new t_Impression(true)), Construction(construction)
{
}

CDbDocument::~CDbDocument()
{
    delete Options_Trace;
    delete Impression;
}

void CDbDocument::Recenser_IDs_Utilises(std::set<CDbID>&) const
{
}

void CDbDocument::setPlotOptions(CDbGeneralPlotOptions const& options)
{
    // The copy is made before the old options are deleted, so the argument may be the document's
    // own options, and a copy that throws leaves the old ones in place.
    CDbGeneralPlotOptions* copy = new CDbGeneralPlotOptions(options);
    delete Options_Trace;
    Options_Trace = copy;
}

QString CDbDocument::name() const
{
    if (Chemin.isEmpty())
        return QString();
    // Only the last suffix is dropped: "a.b.c" gives "a.b".
    return QFileInfo(Chemin).completeBaseName();
}

namespace {

// The record's layout changed with the Qt strings of version 5000.
constexpr int kQtStringsVersion = 5000;

// Notes the stream's current position under the given kind, so it must be called just before the
// field is written. Without an index it does nothing.
void noteIndex(t_Table_Index* index, short kind, QDataStream& stream)
{
    if (index && stream.device())
        index->index(kind, long(stream.device()->pos()));
}

// The fields that follow the keywords; the reader keeps them only once the whole
// record came.
struct SummaryTail
{
    QDateTime date;
    QString comments;
    QString texts[3];
};

void readTail(QDataStream& stream, int version, SummaryTail& tail)
{
    if (version >= kQtStringsVersion) {
        stream >> tail.date >> tail.comments >> tail.texts[0] >> tail.texts[1] >> tail.texts[2];
        return;
    }
    quint32 stamp = 0;
    stream >> stamp;
    tail.date = fromCarbonTimeSpec(stamp);
    quint16 count = 0;
    stream >> count;
    QByteArray bytes(count, '\0');
    // A short raw read does not change the stream's status by itself. It is set here because read
    // decides by the status alone whether to keep the record.
    if (stream.readRawData(bytes.data(), count) != count) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return;
    }
    tail.comments = oldFileCodec()->toUnicode(bytes);
}

} // namespace

void SummaryInfo::write(QDataStream& stream, int version, t_Table_Index* index, bool saveCopy) const
{
    // The line for a copy is added to this local string, so the document's own comments do not
    // grow with each copy saved.
    QString comments = Commentaires;
    if (saveCopy) {
        if (!comments.isEmpty())
            comments += QLatin1Char('\n');
        comments += QCoreApplication::translate("KivSystem::DocumentSummaryDialog", "Save a copy : %1 -> %2 - %3")
                        .arg(formatVersion(KivApplication::instance()->version()), formatVersion(version),
                             QDateTime::currentDateTime().toString(Qt::TextDate));
    }
    // The old count has 16 bits: longer comments would wrap and misalign the file.
    QByteArray oldComments;
    // The size is checked before the first byte of the record goes out. The limit is on encoded
    // bytes, not characters: 65535 still fits.
    if (version < kQtStringsVersion) {
        oldComments = oldFileCodec()->fromUnicode(comments);
        if (oldComments.size() > std::numeric_limits<quint16>::max())
            MarkerRecords::refuserEcriture(
                appText(saveCopy ? "The summary's comments, with the line a copy adds, take %1 bytes, more than "
                                   "the %2 a file of version %3 can hold."
                                 : "The summary's comments take %1 bytes, more than the %2 a file of version %3 "
                                   "can hold.")
                    .arg(oldComments.size())
                    .arg(std::numeric_limits<quint16>::max())
                    .arg(formatVersion(version)));
    }

    noteIndex(index, 2, stream);
    writeString(stream, version, Mots_Cles);
    noteIndex(index, 1, stream);
    if (version >= kQtStringsVersion) {
        stream << Date << comments << Texte_3 << Texte_4 << Texte_5;
        return;
    }
    // The older layout has no room for Texte_3 to Texte_5, so they are not written.
    stream << quint32(toCarbonTimeSpec(Date)) << quint16(oldComments.size());
    stream.writeRawData(oldComments.constData(), int(oldComments.size()));
}

void SummaryInfo::read(QDataStream& stream, int version)
{
    QString const keywords = readString(stream, version);
    SummaryTail tail;
    readTail(stream, version, tail);
    // Nothing has been assigned yet, so a record cut short leaves the summary as it was.
    if (stream.status() != QDataStream::Ok)
        return;
    Mots_Cles = keywords;
    Date = tail.date;
    Commentaires = tail.comments;
    // An older record has no such texts, and those already in the object stay.
    if (version >= kQtStringsVersion) {
        Texte_3 = tail.texts[0];
        Texte_4 = tail.texts[1];
        Texte_5 = tail.texts[2];
    }
}

// Moves past a record without keeping it, and must consume exactly the bytes that read would.
void SummaryInfo::skip(QDataStream& stream, int version)
{
    if (version >= kQtStringsVersion) {
        QString keywords;
        stream >> keywords;
        SummaryTail tail;
        readTail(stream, version, tail);
        return;
    }
    skipValue<QByteArray>(stream);
    // The four bytes are the 32-bit date that readTail takes as a quint32.
    skipBytes(stream, 4);
    quint16 count = 0;
    stream >> count;
    skipBytes(stream, count);
}

QString formatVersion(int version)
{
    // Three-digit versions are brought to four digits first: 480 becomes 4800 and gives "4.8". The
    // last two digits are dropped, so 4850 gives "4.8" too.
    if (version <= 999)
        version *= 10;
    return QStringLiteral("%1.%2").arg(version / 1000).arg((version % 1000) / 100);
}

} // namespace KivSystem
