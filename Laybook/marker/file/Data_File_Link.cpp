/*
 * Writes and reads file links and the lists that own them on a QDataStream. The file version picks
 * the form of the path: a Qt string from kQtStringsVersion on, a legacy block below it. A list is
 * a 16-bit count, its records and an alert flag, after which CDbMarkGestLinks adds a flag of its
 * own. Fields have no markers between them, so reading must follow the order of writing exactly,
 * and values are kept only while the stream status is Ok.
 */
#include "Laybook/marker/file/Data_File_Link.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/marker/file/MarkerRecords_p.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QString>
#include <QTextCodec>

#include <memory>
#include <typeinfo>

namespace {

using KivSystem::MarkerRecords::kQtStringsVersion;

// The legacy path block: int 0, short block length, int 0, int 0, then the path bytes.
constexpr int kBlockHeader = 14;
// The largest value of a qint16, which bounds both the length of a path block and the number of
// links in a list.
constexpr int kBlockLimit = 32767;
// The smallest link record of any form: an empty path (6 bytes in the legacy block,
// 4 as a Qt string), the date, the active flag and the shortest name.
constexpr qint64 kSmallestLink = 14;

// Holds the fields while a record is being read, so a record cut short leaves the link untouched.
// hasExists is set only for the oldest form, the one that stores whether the file was found.
struct LinkRecord
{
    QString path;
    bool exists = false;
    bool hasExists = false;
    quint32 date = 0;
    bool active = false;
    QString source;
};

QByteArray compatBytesUpToNul(QString const& text)
{
    const QByteArray bytes = KivSystem::oldFileCodec()->fromUnicode(text);
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

void writeLegacyPath(QDataStream& stream, QString const& path)
{
    const QByteArray bytes = path.isEmpty() ? QByteArray() : compatBytesUpToNul(path);
    if (bytes.isEmpty()) {
        // An empty path is a short block of 6 bytes: readLegacyPath stops at length 0 and expects
        // no further header.
        stream << qint32(0) << qint16(0);
        return;
    }
    // The limit applies to the encoded bytes, not the characters: at most 32753 of them fit beside
    // the header. It is tested before any part of the block goes out.
    if (bytes.size() + kBlockHeader > kBlockLimit)
        KIV_FAIL("Unexpected error.");
    // The stored length counts the header too: a path of 20 bytes gives 34, made of 4 + 2 + 4 + 4
    // bytes of header and the 20 of the path.
    stream << qint32(0) << qint16(bytes.size() + kBlockHeader) << qint32(0) << qint32(0);
    stream.writeRawData(bytes.constData(), int(bytes.size()));
}

QString readLegacyPath(QDataStream& stream)
{
    KivSystem::skipBytes(stream, 4);
    qint16 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok || length == 0)
        return QString(0, QChar());
    // The length is signed, so this also refuses negative values and keeps count below from going
    // under zero.
    if (length < kBlockHeader)
        KIV_FAIL("Reading error.");
    KivSystem::skipBytes(stream, 8);
    const int count = length - kBlockHeader;
    QByteArray bytes(count, '\0');
    if (stream.readRawData(bytes.data(), count) != count) {
        // The status is what makes t_Data_File_Link::read drop the record; the null string
        // returned here is not stored.
        stream.setStatus(QDataStream::ReadPastEnd);
        return QString();
    }
    const qsizetype end = bytes.indexOf('\0');
    return KivSystem::oldFileCodec()->toUnicode(end < 0 ? bytes : bytes.left(end));
}

} // namespace

void t_Data_File_Link::write(QDataStream& stream, short version)
{
    write(stream, false, version);
}

void t_Data_File_Link::write(QDataStream& stream, bool clearActive, short version)
{
    if (version >= kQtStringsVersion)
        KivSystem::writeString(stream, version, Chemin);
    else
        writeLegacyPath(stream, Chemin);
    stream << quint32(Date_Modif);
    // clearActive affects only what is written; Actif in the link keeps its value.
    stream << qint16(clearActive ? 0 : (Actif ? 1 : 0));
    const QString source
        = version >= kQtStringsVersion ? Nom_Fichier_Original : QFileInfo(Nom_Fichier_Original).fileName();
    KivSystem::writeString(stream, version, source);
}

void t_Data_File_Link::read(QDataStream& stream, short version, e_Format_Data_File_Link format)
{
    LinkRecord record;
    // A format outside the switch reads no path, and this seed then lets the assignment at the end
    // leave Chemin as it was.
    record.path = Chemin;
    switch (format) {
    case e_Format_Link_Ancien: {
        KivSystem::skipBytes(stream, 2 + 4);
        record.path = QString::fromLatin1(KivSystem::Detail::readPascalString(stream));
        record.hasExists = true;
        record.exists = KivSystem::readValue<bool>(stream);
        break;
    }
    case e_Format_Link_Bloc:
        record.path = readLegacyPath(stream);
        break;
    case e_Format_Link_String:
        record.path = KivSystem::readString(stream, version);
        break;
    }
    stream >> record.date;
    record.active = KivSystem::readValue<bool>(stream);
    record.source = KivSystem::readString(stream, version);
    if (stream.status() != QDataStream::Ok)
        return;
    Chemin = record.path;
    // The two newer forms do not store this flag, so after reading them Existe keeps its earlier
    // value until Fichier_Link_Existe looks at the disk.
    if (record.hasExists)
        Existe = record.exists;
    Date_Modif = record.date;
    Actif = record.active;
    Nom_Fichier_Original = record.source;
}

void t_Data_File_Link::Set_FileLink(QString const& path)
{
    Chemin = path;
    if (!path.isEmpty())
        Existe = true;
}

bool t_Data_File_Link::Fichier_Link_Existe()
{
    // With a path, the disk is asked on each call and Existe refreshed; with an empty path, the
    // last known value is returned.
    if (!Chemin.isEmpty())
        Existe = QFileInfo::exists(Chemin);
    return Existe;
}

t_Gest_Links::~t_Gest_Links()
{
    qDeleteAll(Links);
}

void t_Gest_Links::Ajouter_Link(t_Data_File_Link* link)
{
    KIV_ASSERT(link != nullptr);
    // The duplicate test compares pointers, not paths: two links to one file may coexist, but the
    // same object held twice would be deleted twice by the destructor.
    if (!Peut_Ajouter_Link(*link) || Links.contains(link))
        KIV_FAIL("Invalid type,refused to add.");
    Links.append(link);
}

void t_Gest_Links::write(QDataStream& stream, short version)
{
    if (Links.size() > kBlockLimit)
        KivSystem::MarkerRecords::refuserEcriture(
            KivSystem::appText("The marker links %1 files, more than the %2 a file can list.")
                .arg(Links.size())
                .arg(kBlockLimit));
    stream << qint16(Links.size());
    for (t_Data_File_Link* link : Links)
        link->write(stream, version);
    KivSystem::writeValue<bool>(stream, Avec_Alerte);
}

void t_Gest_Links::read(QDataStream& stream, short version, e_Formats_Link format)
{
    if (format != e_Formats_Link_1 && format != e_Formats_Link_2 && format != e_Formats_Link_3)
        KIV_FAIL("Reading error.");
    // List forms 1 and 2 both hold the oldest records; only form 3 depends on the version for its
    // record form.
    e_Format_Data_File_Link recordForm = e_Format_Link_Ancien;
    if (format == e_Formats_Link_3)
        recordForm = version < kQtStringsVersion ? e_Format_Link_Bloc : e_Format_Link_String;

    qint16 count = 0;
    stream >> count;
    // Tests the count before any link is created: 100 links, for example, need at least 1400
    // bytes.
    if (!KivSystem::streamCanHold(stream, count, kSmallestLink)) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return;
    }
    for (qint16 i = 0; i < count; ++i) {
        std::unique_ptr<t_Data_File_Link> link(Nouveau_Link());
        link->read(stream, version, recordForm);
        if (stream.status() != QDataStream::Ok)
            return;
        // Ownership is given up only after the list has accepted the link; if Ajouter_Link throws,
        // the unique_ptr still deletes it. Links added before a failed record stay in the list.
        Ajouter_Link(link.get());
        link.release();
    }
    // List form 1 holds no alert flag and counts as true.
    const bool alert = format == e_Formats_Link_1 ? true : KivSystem::readValue<bool>(stream);
    if (stream.status() == QDataStream::Ok)
        Avec_Alerte = alert;
}

namespace KivSystem {

void CDbMarkerFileLinkObject::Update_File_Apres_Link(QString&, bool)
{
    KIV_FAIL("Unexpected error.");
}

void CDbMarkFileLinkObject::Update_File_Apres_Link(QString&, bool)
{
    KIV_FAIL("Unexpected error.");
}

void CDbMarkGestLinks::write(QDataStream& stream, short version)
{
    t_Gest_Links::write(stream, version);
    writeValue<bool>(stream, Expand_Compact);
}

void CDbMarkGestLinks::read(QDataStream& stream, short version, e_Formats_Link format)
{
    t_Gest_Links::read(stream, version, format);
    // After a failed list the stream no longer stands at the flag, so nothing more is read and
    // Expand_Compact is kept.
    if (stream.status() != QDataStream::Ok)
        return;
    const bool expandCompact = readValue<bool>(stream);
    if (stream.status() == QDataStream::Ok)
        Expand_Compact = expandCompact;
}

bool CDbMarkGestLinks::Peut_Ajouter_Link(t_Data_File_Link const& link)
{
    // typeid compares the exact dynamic type, so a class derived from CDbMarkFileLinkObject is
    // refused, though the dynamic_cast in Get_Link would accept it.
    return typeid(link) == typeid(CDbMarkFileLinkObject);
}

t_Data_File_Link* CDbMarkGestLinks::Nouveau_Link()
{
    // The caller owns the new link. Its type must be one Peut_Ajouter_Link accepts, or reading a
    // list would fail at its first link.
    return new CDbMarkFileLinkObject;
}

CDbMarkFileLinkObject* CDbMarkGestLinks::Get_Link(short index) const
{
    KIV_ASSERT(index >= 0 && index < Links.size());
    CDbMarkFileLinkObject* link = dynamic_cast<CDbMarkFileLinkObject*>(Links[index]);
    KIV_ASSERT(link != nullptr);
    return link;
}

} // namespace KivSystem
