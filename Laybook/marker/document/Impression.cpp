/*
 * Holds the 120-byte settings block and moves it to and from a marker stream, where a kind word
 * announces the block, two counted blobs or nothing. Loading replaces the block only for kTPrint;
 * the other accepted forms are stepped over and leave it as it was. The static skip walks the same
 * layouts without an object, so a change of layout has to be made in both readers.
 */
#include "Laybook/marker/document/Impression.h"

#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/io/KivIO.h"

#include <QDataStream>

#include <cstring>

namespace {

constexpr int kBlockSize = 120;
// Files up to this version carry the bare block, without a kind word.
constexpr int kLastBareBlockVersion = 4500;

// A negative count would move the device backwards; the caller decides how to refuse it.
bool skipCountedBlob(QDataStream& stream)
{
    // The count is a signed 16-bit word, so one blob holds at most 32767 bytes.
    qint16 n = 0;
    stream >> n;
    if (n < 0)
        return false;
    KivSystem::skipBytes(stream, n);
    return true;
}

} // namespace

t_Impression::t_Impression(bool)
{
    Creer_Defaut_Conf();
}

t_Impression::~t_Impression()
{
    delete[] Bloc;
}

void t_Impression::Creer_Defaut_Conf()
{
    // Bloc is still null when the constructor calls this, and deleting null does nothing; a later
    // call releases the previous block.
    delete[] Bloc;
    Bloc = new char[kBlockSize];
    std::memset(Bloc, 0x3F, kBlockSize);
}

void t_Impression::write(QDataStream& stream)
{
    stream << qint16(KivSystem::kPMNotSet);
}

void t_Impression::Enregistrer(QDataStream& stream)
{
    stream << qint16(KivSystem::kTPrint);
    stream.writeRawData(Bloc, kBlockSize);
}

void t_Impression::Charger(QDataStream& stream, short version)
{
    // Version 4500 takes this path and 4501 reads a kind word. The old block is passed over, not
    // loaded.
    if (version <= kLastBareBlockVersion) {
        KivSystem::skipBytes(stream, kBlockSize);
        return;
    }
    qint16 kind = 0;
    stream >> kind;
    switch (kind) {
    case KivSystem::kTPrint: {
        // A block cut short must not leave the settings half old, half new.
        char block[kBlockSize];
        if (stream.readRawData(block, kBlockSize) != kBlockSize) {
            stream.setStatus(QDataStream::ReadPastEnd);
            return;
        }
        std::memcpy(Bloc, block, kBlockSize);
        return;
    }
    case KivSystem::kPMCarbon:
        if (!skipCountedBlob(stream) || !skipCountedBlob(stream))
            throw t_Exception_IO(0);
        return;
    case KivSystem::kPMNotSet:
        return;
    default:
        throw t_Exception_IO(0);
    }
}

void t_Impression::skip(QDataStream& stream, int version)
{
    if (version <= kLastBareBlockVersion) {
        KivSystem::skipBytes(stream, kBlockSize);
        return;
    }
    qint16 kind = 0;
    stream >> kind;
    if (kind == KivSystem::kTPrint) {
        KivSystem::skipBytes(stream, kBlockSize);
    } else if (kind == KivSystem::kPMCarbon) {
        // A negative count is reported through the stream status here, where Charger throws.
        if (!skipCountedBlob(stream) || !skipCountedBlob(stream))
            stream.setStatus(QDataStream::ReadCorruptData);
    }
}
