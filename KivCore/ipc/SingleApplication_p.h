#pragma once

#include <QString>
#include <QtGlobal>

class QLocalSocket;
class QSharedMemory;
class QUdpSocket;

namespace KivSystem {

class SingleApplication;

// The process-wide UDP base port; 0 until first computed.
extern quint16 g_default_port;

class SingleApplicationPrivate
{
public:
    explicit SingleApplicationPrivate(SingleApplication* owner) : owner(owner) {}

    void init(bool server);
    void unInit();
    quint16 getDefaultPort();
    bool connectToServer();
    bool sendMessage(QString const& message, int timeout);

    // Keeps A-Z, a-z and 0-9; nothing left gives "SADEFAULTKEY".
    static QString sanitizedKey(QString const& key);
    // The local-server name of a sanitised key.
    static QString localName(QString const& sanitizedKey);
    // The shared-memory key of the marker: the local name and the user's id. The
    // socket is already each user's own (runtime folder, peer checked); a marker
    // shared by every user of the machine told one user that another's program was
    // the first instance, a peer the second could never reach.
    static QString markerKey(QString const& localName, uint userId);
    // 10000 plus the Latin-1 bytes of the name taken as signed values, in 16 bits.
    static quint16 basePortFor(QString const& applicationName);
    // Tries 127.0.0.1 at the port with a fresh socket; true when the port is taken.
    static bool isPortBusy(quint16 port);

    SingleApplication* owner;
    QSharedMemory* sharedMemory = nullptr;
    QLocalSocket* clientSocket = nullptr;
    bool running = false;
    bool udpMode = false;
    int localSetUp = 0; // SingleApplication::LocalSetUp
    QString key;
    QString name;
    QUdpSocket* udpSocket = nullptr;
    // UDP mode: the socket this messenger sends from, a child of the owner.
    QUdpSocket* sendSocket = nullptr;

private:
    void initLocal(bool server);
    void initUdp(bool server);
    void takeMarker();
    void listenLocal();
    bool sendDatagram(QString const& message);
};

} // namespace KivSystem
