#include "Laybook/io/Sections.h"

#include "KivCore/core/Utility.h"
#include "Laybook/io/KivIO.h"

#include <QDataStream>
#include <QIODevice>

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

// A payload the stream cannot hold: negative, or longer than what is left. The
// stream is marked corrupt before anything is allocated for it.
bool payloadIsHostile(QDataStream& stream, qint64 payload)
{
    QIODevice* device = stream.device();
    if (payload < 0 || !device || payload > device->bytesAvailable()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return true;
    }
    return false;
}

} // namespace

void writeSections(QDataStream& stream, QMap<unsigned int, QByteArray> const& kept)
{
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        writeSection(stream, it.key(), it.value());
    writeEndRecord(stream);
}

void writeSections(QDataStream& stream, QMap<std::string, SectionHandler> const& writers,
                   QMap<unsigned int, QByteArray> const& kept)
{
    for (auto it = writers.cbegin(); it != writers.cend(); ++it) {
        QByteArray payload;
        {
            QDataStream buffer(&payload, QIODevice::WriteOnly);
            setupRecordStream(buffer, stream.byteOrder());
            it.value()(buffer);
        }
        writeSection(stream, Utility::crc32(it.key()), payload);
    }
    writeSections(stream, kept);
}

QMap<unsigned int, QByteArray> readSections(QDataStream& stream,
                                            QMap<unsigned int, SectionHandler> const& readers)
{
    QMap<unsigned int, QByteArray> unknown;
    SectionHeader header = readHeader(stream);
    if (header.tag == kSectionEndTag || header.payload < kFirstPayloadMin || header.payload > kFirstPayloadMax)
        return unknown;

    while (stream.status() == QDataStream::Ok && header.tag != kSectionEndTag) {
        if (payloadIsHostile(stream, header.payload))
            break;
        QByteArray payload(header.payload, Qt::Uninitialized);
        if (stream.readRawData(payload.data(), int(header.payload)) != header.payload)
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

QMap<unsigned int, QByteArray> readSections(QDataStream& stream,
                                            QMap<std::string, SectionHandler> const& readers)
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
        if (payloadIsHostile(stream, header.payload))
            return;
        stream.skipRawData(int(header.payload));
    }
}

} // namespace KivSystem
