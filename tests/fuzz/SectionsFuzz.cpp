// Tagged sections: read with one known reader, and skipped, from a buffer and from
// a device that hands out a few bytes per read as a pipe does.
//
// Input: byte 0 chooses the device (bit 0) and reading or skipping (bit 1); the
// rest is the record.
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/TricklingDevice.h"
#include "tests/fuzz/FuzzSupport.h"

#include "KivCore/core/Utility.h"
#include "Laybook/io/Sections.h"

#include <QBuffer>

using namespace KivSystem;

namespace {

QMap<std::string, SectionHandler> readers()
{
    QMap<std::string, SectionHandler> map;
    map.insert(kSection_InsideNotch, [](QDataStream& s) {
        qint16 count = 0;
        s >> count;
        for (int i = 0; i < count && s.status() == QDataStream::Ok; ++i)
            readValue<float>(s);
    });
    return map;
}

QList<QByteArray> seeds()
{
    QMap<std::string, SectionHandler> writers;
    writers.insert(kSection_InsideNotch, [](QDataStream& s) { s << qint16(2) << 1.5f << -2.0f; });
    writers.insert(kSection_PlotOptions, [](QDataStream& s) { s << qint32(7); });
    QMap<unsigned int, QByteArray> kept;
    kept.insert(0x12345678u, QByteArray(40, 'k'));
    const QByteArray record =
        LaybookTest::recordBytes([&](QDataStream& s) { writeSections(s, writers, kept); });
    const QByteArray empty = LaybookTest::recordBytes([](QDataStream& s) { writeSections(s, {}); });
    QList<QByteArray> list;
    for (char mode : {0, 1, 2, 3}) {
        list << QByteArray(1, mode) + record;
        list << QByteArray(1, mode) + empty;
    }
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return KivFuzz::start(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray record = KivFuzz::bytes(data + 1, size - 1);
    QBuffer buffer;
    buffer.setData(record);
    buffer.open(QIODevice::ReadOnly);
    LaybookTest::TricklingDevice trickling(record, 7);
    QDataStream stream(data[0] & 1 ? static_cast<QIODevice*>(&trickling) : &buffer);
    setupRecordStream(stream);
    if (data[0] & 2)
        skipSections(stream);
    else
        readSections(stream, readers());
    return 0;
}
