#pragma once

// What the record targets share: a table of record readers, the seeds their writers
// make at every version a reader accepts, and one input's round trip.
//
// Input: byte 0 chooses the reader, byte 1 one of its file versions; the rest is the
// record. A record read whole at the current version is written back, and what was
// written must read again, whole, and write the same bytes; records of older
// versions are read only. A broken round trip aborts with the reader's name, so the
// fuzzer keeps the input.

#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/fuzz/FuzzSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/base/LegacyExceptions.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <vector>

namespace KivFuzz {

struct RecordReader
{
    char const* name;
    // File versions the input may choose; the first is the current one, at which the
    // seed is written and what was read is written back.
    std::vector<int> versions;
    // The seed's record at the current version.
    std::function<void(QDataStream&)> sample;
    // Reads the record at a version into a fresh owner. True when the whole record
    // was taken; the byte array then holds what was read, written at the current
    // version.
    std::function<bool(QDataStream&, int, QByteArray&)> read;
};

// One seed per reader and version, each carrying the reader's sample record.
inline QList<QByteArray> recordSeeds(std::vector<RecordReader> const& readers)
{
    LaybookTest::ScopedTextMetrics metrics;
    QList<QByteArray> list;
    for (std::size_t i = 0; i < readers.size(); ++i) {
        QByteArray const record = LaybookTest::recordBytes([&](QDataStream& s) { readers[i].sample(s); });
        for (std::size_t v = 0; v < readers[i].versions.size(); ++v) {
            QByteArray seed(1, char(i));
            seed += char(v);
            list << seed + record;
        }
    }
    return list;
}

[[noreturn]] inline void recordRoundTripBroken(RecordReader const& reader, char const* what)
{
    std::fprintf(stderr, "%s: %s\n", reader.name, what);
    std::abort();
}

inline int fuzzRecord(std::vector<RecordReader> const& readers, std::uint8_t const* data, std::size_t size)
{
    using namespace KivSystem;
    if (size < 2)
        return 0;
    // Text dimensions come from fixed measures, never from the fonts of the machine.
    LaybookTest::ScopedTextMetrics metrics;
    // Each input starts as a fresh process would: the identifiers of its fixtures do
    // not depend on the inputs before it, and the counter is never used up.
    CDbID::s_prochain_disponible = 1;
    RecordReader const& reader = readers[data[0] % readers.size()];
    int const version = reader.versions[data[1] % reader.versions.size()];
    QByteArray first;
    try {
        LaybookTest::Reading in(bytes(data + 2, size - 2));
        if (!reader.read(in.stream, version, first))
            return 0;
    } catch (t_Exception_KIV const&) {
        return 0;
    } catch (NonFatalError const&) {
        return 0;
    } catch (FatalError const&) {
        // A refusal, or a value the record form cannot hold when written back.
        return 0;
    }
    if (version != reader.versions.front())
        return 0;
    QByteArray second;
    try {
        LaybookTest::Reading again(first);
        if (!reader.read(again.stream, version, second))
            recordRoundTripBroken(reader, "what was written back is refused");
        if (!again.stream.atEnd())
            recordRoundTripBroken(reader, "what was written back is not read to its end");
    } catch (std::exception const& e) {
        std::fprintf(stderr, "%s\n", e.what());
        recordRoundTripBroken(reader, "reading what was written back raises");
    } catch (t_Exception_KIV const&) {
        recordRoundTripBroken(reader, "reading what was written back raises a legacy exception");
    }
    if (second != first)
        recordRoundTripBroken(reader, "what was written back writes other bytes");
    return 0;
}

} // namespace KivFuzz
