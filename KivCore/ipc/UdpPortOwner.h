#pragma once

// Who sent a loopback datagram. A UDP datagram carries no credentials, and any
// local process of any user may write to a listener's port; the port the datagram
// came from is still held by its sender's socket while the sender lives, and the
// kernel's socket tables name that socket's owner. A listener acts on a datagram
// only when every socket holding its source port belongs to this process's user
// (the datagram counterpart of peerIsSameUser for local sockets).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace KivSystem {

// One row of a kernel UDP socket table: the local port and the owner's user id.
struct UdpSocketRow
{
    quint16 port = 0;
    uint uid = 0;
};

// Reads the text of /proc/net/udp or /proc/net/udp6: a heading line, then one
// line per socket ("sl: local_address rem_address st tx:rx tr:when retrnsmt uid
// ..."), addresses as hexadecimal address ":" hexadecimal port. False when a line
// does not have that form; `rows` is then left empty.
bool parseUdpSocketTable(QByteArray const& text, QList<UdpSocketRow>* rows);

// Finds the owners of the local sockets bound to the port, on any local address,
// IPv4 and IPv6. False when a table could not be read or parsed.
using UdpPortOwnersLookup = std::function<bool(quint16 port, QList<uint>* owners)>;

// The lookup in /proc/net/udp and /proc/net/udp6. A kernel without IPv6 has no
// second table, which then holds no socket.
bool readUdpPortOwners(quint16 port, QList<uint>* owners);

// Replaces the lookup (tests); an empty function restores readUdpPortOwners.
void setUdpPortOwnersLookup(UdpPortOwnersLookup lookup);

// True when at least one socket holds the port and each belongs to this
// process's effective user; otherwise `reason` (optional) says why not.
bool udpSenderIsSameUser(quint16 port, QString* reason = nullptr);

} // namespace KivSystem
