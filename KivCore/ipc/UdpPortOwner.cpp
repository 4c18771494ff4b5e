#include "KivCore/ipc/UdpPortOwner.h"

#include <QFile>
#include <QIODevice>

#include <cctype>

#include <unistd.h>

namespace KivSystem {

namespace {

// Column positions of a socket line: "sl:", local address, remote address,
// state, tx:rx queues, timer, retransmits, uid, ...
constexpr int kLocalAddressColumn = 1;
constexpr int kUidColumn = 7;

UdpPortOwnersLookup& ownersLookup()
{
    static UdpPortOwnersLookup lookup;
    return lookup;
}

bool parseSocketLine(QByteArray const& line, UdpSocketRow* row)
{
    const QList<QByteArray> columns = line.simplified().split(' ');
    if (columns.size() <= kUidColumn || !columns.first().endsWith(':'))
        return false;

    const QByteArray& local = columns.at(kLocalAddressColumn);
    const qsizetype colon = local.lastIndexOf(':');
    // 8 hexadecimal digits for IPv4, 32 for IPv6, then 4 for the port.
    if ((colon != 8 && colon != 32) || local.size() - colon - 1 != 4)
        return false;
    for (char c : local.left(colon)) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    bool ok = false;
    const uint port = local.mid(colon + 1).toUInt(&ok, 16);
    if (!ok || port > 0xFFFF)
        return false;
    const uint uid = columns.at(kUidColumn).toUInt(&ok, 10);
    if (!ok)
        return false;
    row->port = quint16(port);
    row->uid = uid;
    return true;
}

// Appends the owners of the port found in one table file. A missing file holds
// no socket; a file that exists and cannot be read or parsed is a failure.
bool ownersInTable(char const* path, quint16 port, QList<uint>* owners)
{
    QFile file(QString::fromLatin1(path));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Files under /proc report no size: read until the end.
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    QList<UdpSocketRow> rows;
    if (!parseUdpSocketTable(text, &rows))
        return false;
    for (UdpSocketRow const& row : rows) {
        if (row.port == port)
            owners->append(row.uid);
    }
    return true;
}

} // namespace

bool parseUdpSocketTable(QByteArray const& text, QList<UdpSocketRow>* rows)
{
    rows->clear();
    const QList<QByteArray> lines = text.split('\n');
    // The heading names the columns; a table without it is not one we know.
    if (lines.isEmpty() || !lines.first().trimmed().startsWith("sl"))
        return false;
    QList<UdpSocketRow> parsed;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        UdpSocketRow row;
        if (!parseSocketLine(lines.at(i), &row))
            return false;
        parsed.append(row);
    }
    *rows = parsed;
    return true;
}

bool readUdpPortOwners(quint16 port, QList<uint>* owners)
{
    owners->clear();
    return ownersInTable("/proc/net/udp", port, owners) && ownersInTable("/proc/net/udp6", port, owners);
}

void setUdpPortOwnersLookup(UdpPortOwnersLookup lookup)
{
    ownersLookup() = std::move(lookup);
}

bool udpSenderIsSameUser(quint16 port, QString* reason)
{
    QList<uint> owners;
    const UdpPortOwnersLookup& lookup = ownersLookup();
    const bool found = lookup ? lookup(port, &owners) : readUdpPortOwners(port, &owners);
    QString why;
    if (!found)
        why = QStringLiteral("the socket tables could not be read");
    else if (owners.isEmpty())
        why = QStringLiteral("no socket holds the port any more");
    else {
        const uint self = uint(geteuid());
        for (uint owner : owners) {
            if (owner != self) {
                why = QStringLiteral("the port belongs to user %1").arg(owner);
                break;
            }
        }
    }
    if (reason)
        *reason = why;
    return why.isEmpty();
}

} // namespace KivSystem
