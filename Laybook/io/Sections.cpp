#include "Laybook/io/Sections.h"

#include "KivCore/core/Utility.h"
#include "Laybook/io/KivIO.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <utility>
#include <vector>

namespace KivSystem {

namespace {

constexpr qint32 kHeaderSize = 12;
// Bounds of the first payload of a record that holds sections at all.
constexpr qint64 kFirstPayloadMin = 1;
constexpr qint64 kFirstPayloadMax = 999998;

struct SectionHeader
{
    quint32 tag = 0;
    // From the record-length field; the payload-length field is written but not read.
    qint64 payload = 0;
};

SectionHeader readHeader(QDataStream& stream)
{
    SectionHeader header;
    qint32 payloadField = 0;
    qint32 recordLength = 0;
    stream >> header.tag >> payloadField >> recordLength;
    header.payload = qint64(recordLength) - kHeaderSize;
    return header;
}

void writeHeader(QDataStream& stream, quint32 tag, qint32 payload)
{
    stream << tag << payload << qint32(payload + kHeaderSize);
}

void writeSection(QDataStream& stream, quint32 tag, QByteArray const& payload)
{
    writeHeader(stream, tag, qint32(payload.size()));
    stream.writeRawData(payload.constData(), int(payload.size()));
}

void writeEndRecord(QDataStream& stream)
{
    writeHeader(stream, kSectionEndTag, 0);
}

using SectionList = std::vector<std::pair<quint32, QByteArray>>;

// A reader takes a first section with an empty payload for a record without sections
// and reads what follows as the record's next fields. So a run never opens with one:
// empty sections go right after the first section that has a payload, and are left
// out only when none has (an empty section later in a run reads back as it was).
void writeRun(QDataStream& stream, SectionList sections)
{
    const auto withPayload = std::find_if(sections.begin(), sections.end(),
                                          [](std::pair<quint32, QByteArray> const& s) { return !s.second.isEmpty(); });
    if (withPayload == sections.end()) {
        writeEndRecord(stream);
        return;
    }
    std::rotate(sections.begin(), withPayload, withPayload + 1);
    for (auto const& section : sections)
        writeSection(stream, section.first, section.second);
    writeEndRecord(stream);
}

void appendKept(SectionList& sections, QMap<unsigned int, QByteArray> const& kept)
{
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        sections.emplace_back(it.key(), it.value());
}

// Payloads are read and skipped in pieces of this size, so a length from a hostile
// file costs no more memory than the bytes that really follow it.
constexpr qint64 kPayloadChunk = 64 * 1024;

// A payload the stream cannot hold: negative, or longer than a device that knows its
// size has left. The stream is marked corrupt before anything is read for it. A
// sequential device (a pipe, a socket, a decompressing filter) tells only what it
// has buffered, so there the payload is bounded while it is read.
bool payloadIsHostile(QDataStream& stream, qint64 payload)
{
    QIODevice* device = stream.device();
    if (payload < 0 || !device || (!device->isSequential() && payload > device->size() - device->pos())) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return true;
    }
    return false;
}

// Reads (or, without a buffer, skips) the payload piece by piece: a sequential
// device may hand out fewer bytes than asked at each read. Only a device that has
// nothing more to give ends the payload early, which marks the stream corrupt.
bool readPayload(QDataStream& stream, qint64 payload, QByteArray* bytes)
{
    QByteArray scratch;
    QByteArray& target = bytes ? *bytes : scratch;
    qint64 done = 0;
    while (done < payload) {
        const qint64 piece = qMin(payload - done, kPayloadChunk);
        // Reading grows the payload; skipping reuses one piece of scratch.
        const qint64 at = bytes ? done : 0;
        target.resize(at + piece);
        const qint64 got = stream.device()->read(target.data() + at, piece);
        if (got <= 0) {
            target.clear();
            stream.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        done += got;
        target.resize(at + got);
    }
    return true;
}

} // namespace

void writeSections(QDataStream& stream, QMap<unsigned int, QByteArray> const& kept)
{
    SectionList sections;
    appendKept(sections, kept);
    writeRun(stream, std::move(sections));
}

void writeSections(QDataStream& stream, QMap<std::string, SectionHandler> const& writers,
                   QMap<unsigned int, QByteArray> const& kept)
{
    SectionList sections;
    for (auto it = writers.cbegin(); it != writers.cend(); ++it) {
        QByteArray payload;
        {
            QDataStream buffer(&payload, QIODevice::WriteOnly);
            setupRecordStream(buffer, stream.byteOrder());
            it.value()(buffer);
        }
        sections.emplace_back(Utility::crc32(it.key()), payload);
    }
    appendKept(sections, kept);
    writeRun(stream, std::move(sections));
}

QMap<unsigned int, QByteArray> readSections(QDataStream& stream, QMap<unsigned int, SectionHandler> const& readers)
{
    QMap<unsigned int, QByteArray> unknown;
    SectionHeader header = readHeader(stream);
    if (header.tag == kSectionEndTag || header.payload < kFirstPayloadMin || header.payload > kFirstPayloadMax)
        return unknown;

    while (stream.status() == QDataStream::Ok && header.tag != kSectionEndTag) {
        QByteArray payload;
        if (payloadIsHostile(stream, header.payload) || !readPayload(stream, header.payload, &payload))
            break;
        auto reader = readers.constFind(header.tag);
        if (reader != readers.cend()) {
            // The handler sees its payload only, however much of it it reads.
            QDataStream body(payload);
            setupRecordStream(body, stream.byteOrder());
            reader.value()(body);
        } else {
            unknown.insert(header.tag, payload);
        }
        header = readHeader(stream);
    }
    return unknown;
}

QMap<unsigned int, QByteArray> readSections(QDataStream& stream, QMap<std::string, SectionHandler> const& readers)
{
    QMap<unsigned int, SectionHandler> byTag;
    for (auto it = readers.cbegin(); it != readers.cend(); ++it)
        byTag.insert(Utility::crc32(it.key()), it.value());
    return readSections(stream, byTag);
}

void skipSections(QDataStream& stream)
{
    while (stream.status() == QDataStream::Ok) {
        const SectionHeader header = readHeader(stream);
        if (stream.status() != QDataStream::Ok || header.tag == kSectionEndTag)
            return;
        if (payloadIsHostile(stream, header.payload) || !readPayload(stream, header.payload, nullptr))
            return;
    }
}

} // namespace KivSystem
