#pragma once

// Frames of the local-socket messenger. All integers big-endian:
//   int32 N      the count of the bytes that follow
//   N bytes      a QString as QDataStream writes it: uint32 L (0xFFFFFFFF for a
//                null text), then L bytes of UTF-16 code units
// so N = 4 + L, or 4 for a null text.

#include <QString>
#include <QtGlobal>

class QLocalSocket;

namespace KivSystem {

// Frames announcing more than this are refused; messages are short texts.
constexpr qint32 kMaxLocalFrameSize = 1024 * 1024;
// A frame must arrive whole within this time, however slowly its bytes trickle in.
constexpr int kLocalFrameDeadlineMs = 2000;

enum class LocalFrameStatus {
    Read,       // a whole, well-formed frame
    NoFrame,    // no socket, not connected, or no count arrived
    Incomplete, // the frame did not arrive whole in time; its bytes were dropped
    Malformed   // impossible count or length; the stream cannot be trusted any more
};

// Reads one frame into `text` (a null text unless the frame was read).
LocalFrameStatus readLocalFrame(QLocalSocket* socket, QString* text);

// Reads one frame; `ok` (optional) tells whether it was read.
QString readMessage(QLocalSocket* socket, bool* ok);

// Writes one frame and waits up to `timeout` ms until it is written.
bool writeMessage(QLocalSocket* socket, QString const& text, int timeout);

// True when the process at the other end of a connected local socket runs as the
// same user as this one.
bool peerIsSameUser(qintptr descriptor);

// Where a local server of the given name listens: the user's private runtime folder.
// A name too long for a socket address ends in a digest of the whole name there.
QString localServerPath(QString const& name);

} // namespace KivSystem
