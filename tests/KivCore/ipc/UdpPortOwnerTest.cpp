// The owner of a datagram's source port, read from the kernel's UDP tables.
#include "KivCore/ipc/UdpPortOwner.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace KivSystem;

namespace {

// Lines as the kernel writes them: IPv4 rows, one of another user, and an IPv6 row.
const QByteArray kTable =
    "   sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode ref pointer drops\n"
    "  123: 0100007F:2B5E 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 41234 2 0000000000000000 0\n"
    " 4567: 00000000:0044 00000000:0000 07 00000000:00000000 00:00000000 00000000     0        0 11 2 0000000000000000 0\n"
    "    9: 0100007F:E1F0 0100007F:2B5E 01 00000000:00000000 00:00000000 00000000  1001        0 41235 2 0000000000000000 0\n";
// An IPv6 address takes 32 hexadecimal digits where IPv4 takes 8, and the columns after it are the
// same, so one parser has to accept both widths.
const QByteArray kTable6 =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode ref pointer drops\n"
    "  712: 00000000000000000000000001000000:2B5E 00000000000000000000000000000000:0000 07 00000000:00000000 00:00000000 00000000  1002        0 5 2 0000000000000000 0\n";

TEST(UdpSocketTable, ReadsPortAndOwnerOfEveryRow)
{
    QList<UdpSocketRow> rows;
    ASSERT_TRUE(parseUdpSocketTable(kTable, &rows));
    ASSERT_EQ(rows.size(), 3);
    // The port column is hexadecimal and the uid column decimal: 2B5E is 11102, while 1000 is read
    // as it stands.
    EXPECT_EQ(rows.at(0).port, 0x2B5E);
    EXPECT_EQ(rows.at(0).uid, 1000u);
    EXPECT_EQ(rows.at(1).port, 0x44);
    EXPECT_EQ(rows.at(1).uid, 0u);
    // The local port counts, never the remote one.
    EXPECT_EQ(rows.at(2).port, 0xE1F0);
    EXPECT_EQ(rows.at(2).uid, 1001u);

    // The list still holds the three IPv4 rows. A size of 1 afterwards shows that parsing replaces
    // the content and does not add to it.
    ASSERT_TRUE(parseUdpSocketTable(kTable6, &rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).port, 0x2B5E);
    EXPECT_EQ(rows.at(0).uid, 1002u);

    // A table with its heading only holds no socket.
    ASSERT_TRUE(parseUdpSocketTable(kTable.left(kTable.indexOf('\n') + 1), &rows));
    EXPECT_TRUE(rows.isEmpty());
}

TEST(UdpSocketTable, RefusesATableItCannotTrust)
{
    const QByteArray heading = kTable.left(kTable.indexOf('\n') + 1);
    // Splitting removes the line break, so it is put back. Each broken row below is a copy of this
    // good line with one thing changed, so a refusal can be traced to that change.
    const QByteArray good = kTable.mid(heading.size()).split('\n').first() + '\n';
    const struct
    {
        char const* name;
        QByteArray text;
    } rows[] = {
        {"empty", QByteArray()},
        {"no heading", good},
        {"cut short", heading + "  123: 0100007F:2B5E 00000000:0000 07 00000000:00000000\n"},
        {"port not hexadecimal", heading + QByteArray(good).replace("2B5E 0", "2B5G 0")},
        {"port of five digits", heading + QByteArray(good).replace(":2B5E", ":12B5E")},
        {"address of six digits", heading + QByteArray(good).replace("0100007F:", "00007F:")},
        {"address not hexadecimal", heading + QByteArray(good).replace("0100007F:", "010000ZF:")},
        {"uid not a number", heading + QByteArray(good).replace(" 1000 ", " 10x0 ")},
        {"uid negative", heading + QByteArray(good).replace(" 1000 ", " -1000 ")},
        {"no slot number", heading + QByteArray(good).replace("123:", "123")},
        {"good line, then a bad one", heading + good + "garbage\n"},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts with a row in it, so the check for an empty list shows that a refusal clears the
        // output. In the last case a good line comes before the bad one, and that row must not be
        // handed out either.
        QList<UdpSocketRow> parsed{UdpSocketRow{1, 2}};
        EXPECT_FALSE(parseUdpSocketTable(row.text, &parsed));
        EXPECT_TRUE(parsed.isEmpty());
    }
}

// Each test that replaces the lookup puts the real one back, whatever happens.
class LookupGuard
{
public:
    explicit LookupGuard(UdpPortOwnersLookup lookup) { setUdpPortOwnersLookup(std::move(lookup)); }
    // An empty function brings back the reading of the kernel's tables. The destructor also runs
    // when a failed assertion leaves the test early.
    ~LookupGuard() { setUdpPortOwnersLookup({}); }
};

TEST(UdpSenderOwner, OneOwnerOfThisUserIsTheOnlyYes)
{
    const uint self = uint(geteuid());
    // In the last row the lookup reports failure but still fills in this user as owner. The
    // failure has to win, so the owners of an unsuccessful lookup count for nothing.
    const struct
    {
        char const* name;
        bool found;
        QList<uint> owners;
        bool accepted;
        char const* reason;
    } rows[] = {
        {"this user", true, {self}, true, ""},
        {"this user twice (IPv4 and IPv6)", true, {self, self}, true, ""},
        {"another user", true, {self + 1}, false, "belongs to user"},
        {"two owners, one of them another user", true, {self, self + 1}, false, "belongs to user"},
        {"nobody holds the port", true, {}, false, "no socket holds the port"},
        {"tables unreadable", false, {self}, false, "could not be read"},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        quint16 asked = 0;
        // Declared after the variables its function refers to, so it is destroyed before them and
        // the function cannot outlive what it uses.
        LookupGuard guard([&](quint16 port, QList<uint>* owners) {
            asked = port;
            *owners = row.owners;
            return row.found;
        });
        QString reason;
        EXPECT_EQ(udpSenderIsSameUser(4321, &reason), row.accepted);
        // The port asked about has to reach the lookup unchanged.
        EXPECT_EQ(asked, 4321);
        EXPECT_TRUE(reason.contains(QLatin1String(row.reason))) << reason.toStdString();
    }
}

TEST(UdpSenderOwner, FindsThisProcessesOwnSocketInTheKernelTables)
{
    QUdpSocket socket;
    // The system picks a free port, which localPort then reports.
    ASSERT_TRUE(socket.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QList<uint> owners;
    ASSERT_TRUE(readUdpPortOwners(socket.localPort(), &owners));
    // The uid in the kernel's table is that of the socket's owner, here the effective user of this
    // process. The comparison also demands a single entry, so a second owner of the port would
    // fail it.
    EXPECT_EQ(owners, QList<uint>{uint(geteuid())});
    EXPECT_TRUE(udpSenderIsSameUser(socket.localPort()));

    // Copied before closing, because a closed socket reports port 0.
    const quint16 port = socket.localPort();
    socket.close();
    QString reason;
    // The same port that was accepted a moment ago is refused once its socket is gone, so the
    // tables are read anew for each question.
    EXPECT_FALSE(udpSenderIsSameUser(port, &reason));
    EXPECT_TRUE(reason.contains(QLatin1String("no socket holds the port"))) << reason.toStdString();
}

} // namespace
