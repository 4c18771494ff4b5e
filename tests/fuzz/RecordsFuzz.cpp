// Every record reader of the files: strings, counted byte strings, lists,
// identifiers, matrices and the transfer function, colours, time stamps, rectangles,
// units, angles and lengths. Each value read is written back, as a round trip does.
//
// Input: byte 0 chooses the reader; the rest is the record, read value after value
// until the stream fails or ends.
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/fuzz/FuzzSupport.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/StdStringStream.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/geo/MatriceR.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/ListIO.h"
#include "Laybook/support/Couleur.h"

#include <QColor>
#include <QDateTime>
#include <QTextCodec>

#include <exception>
#include <functional>
#include <vector>

using namespace KivSystem;

namespace {

// Turns fuzz bytes into values and back through one table of readers, each paired with a function
// that writes a sample record. The position in the table is the selector: seeds() puts it in front
// of each sample, and LLVMFuzzerTestOneInput takes it from the first byte, modulo the table's
// size. LLVMFuzzerInitialize has to run first, as it creates the application the readers work
// under. Inserting or moving an entry changes which reader a saved input reaches, so new ones
// belong at the end.
struct Reader
{
    // Reads one value and writes it to the second stream.
    std::function<void(QDataStream&, QDataStream&)> readAndWrite;
    // Writes a sample value: the seed of this reader.
    std::function<void(QDataStream&)> sample;
};

// Values whose stream operators read and write them as they are.
template <class T>
Reader streamed(T const& value)
{
    return {[](QDataStream& in, QDataStream& out) {
                // The braces give numbers and enums a zero value, so a read that leaves the
                // variable untouched still has something defined to write back.
                T read{};
                in >> read;
                out << read;
            },
            [value](QDataStream& out) { out << value; }};
}

// Qt owns the codec: callers use the pointer and must not delete it.
QTextCodec const* ibm850()
{
    return QTextCodec::codecForName("IBM850");
}

std::vector<Reader> const& readers()
{
    // Built once, on the first call, which comes from seeds() after the application exists; the
    // references handed out stay valid until the process ends.
    static const std::vector<Reader> list = {
        {[](QDataStream& in, QDataStream& out) { writeString(out, 5000, readString(in, 5000)); },
         [](QDataStream& out) { writeString(out, 5000, QStringLiteral("Dos \u00e9tiquette")); }},
        {[](QDataStream& in, QDataStream& out) { writeString(out, 4999, readString(in, 4999)); },
         [](QDataStream& out) { writeString(out, 4999, QStringLiteral("ancien")); }},
        {[](QDataStream& in, QDataStream& out) { Detail::writePascalString(out, ibm850()->fromUnicode(readString(in, ibm850()))); },
         [](QDataStream& out) { Detail::writePascalString(out, "abc\x82"); }},
        {[](QDataStream& in, QDataStream& out) {
             const QList<QString> texts = readList(in, [](QDataStream& s) { return readString(s, 5000); });
             writeList(out, texts, [](QDataStream& s, QString const& t) { writeString(s, 5000, t); });
         },
         [](QDataStream& out) {
             // The second text is a null string, so the seed also covers an element without
             // characters.
             writeList(out, QList<QString>{QStringLiteral("a"), QString()},
                       [](QDataStream& s, QString const& t) { writeString(s, 5000, t); });
         }},
        {[](QDataStream& in, QDataStream& out) { CDbID::read(in).write(out); },
         [](QDataStream& out) { out << qint32(4321); }},
        {[](QDataStream& in, QDataStream&) { CDbID::skip(in); }, [](QDataStream& out) { out << qint32(7); }},
        {[](QDataStream& in, QDataStream& out) {
             t_MatriceR matrix(3, 3);
             matrix.read(in);
             matrix.write(out);
             // One turn can use up two records, the first through read and the next through skip,
             // on a matrix created with another size.
             t_MatriceR(2, 2).skip(in);
         },
         [](QDataStream& out) { t_MatriceR(3, 3).Set_Identite().write(out); }},
        {[](QDataStream& in, QDataStream& out) {
             t_FctTransfert::read(in).write(out);
             t_FctTransfert::skip(in);
         },
         [](QDataStream& out) {
             t_FctTransfert f;
             f.Acc_Rotation(0.5);
             f.write(out);
             // Written twice because the reader takes one copy with read and the next with skip.
             f.write(out);
         }},
        {[](QDataStream& in, QDataStream& out) { writeColorFloat(out, readColorFloat(in)); },
         [](QDataStream& out) { writeColorFloat(out, 0x80FF2010u); }},
        {[](QDataStream& in, QDataStream& out) { writeValue(out, readValue<RGBColor>(in)); },
         [](QDataStream& out) { writeValue(out, RGBColor{0xFF00, 0x1200, 0x0034}); }},
        {[](QDataStream& in, QDataStream& out) { out << readValue<QColor>(in); },
         [](QDataStream& out) { out << QColor(10, 20, 30, 40); }},
        {[](QDataStream& in, QDataStream& out) {
             t_Couleur::read(in).write(out);
             t_Couleur::skip(in);
         },
         [](QDataStream& out) {
             out << 0.25f << 0.5f << 0.75f << 1.0f;
             // The second group of four is there for skip, as the first is for read.
             out << 0.0f << 0.0f << 0.0f << 0.0f;
         }},
        {[](QDataStream& in, QDataStream& out) {
             // The seed holds two values for two turns: 3000000000, above the 2147483647 that a
             // signed 32-bit integer can hold, and then 0.
             out << toCarbonTimeSpec(fromCarbonTimeSpec(readValue<quint32>(in)));
         },
         [](QDataStream& out) { out << quint32(3000000000u) << quint32(0); }},
        {[](QDataStream& in, QDataStream& out) {
             Rect_Reel rect;
             readRectCM(in, &rect);
             writeRectCM(out, rect);
         },
         [](QDataStream& out) { out << 1.0f << 2.0f << 3.0f << 4.0f; }},
        {[](QDataStream& in, QDataStream& out) { writeValue(out, readValue<bool>(in)); },
         [](QDataStream& out) { writeValue(out, true); }},
        streamed(std::string("narrow")),
        streamed(std::wstring(L"wide \u00e9")),
        streamed(LengthUnit::inch),
        streamed(AreaUnit::squaredMeter),
        streamed(DensityUnit::gramPerSqMeter),
        streamed(WeightUnit::ounce),
        streamed(Angle(90.0)),
        streamed(Length(12.5)),
    };
    return list;
}

QList<QByteArray> seeds()
{
    QList<QByteArray> list;
    for (std::size_t i = 0; i < readers().size(); ++i) {
        // The index must fit in this one byte, so the table can hold at most 256 readers.
        QByteArray seed(1, char(i));
        seed += LaybookTest::recordBytes([i](QDataStream& s) { readers()[i].sample(s); });
        list << seed;
    }
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    KivFuzz::isolate();
    // Never deleted: it has to outlive the calls to LLVMFuzzerTestOneInput that follow in this
    // process.
    auto* app = new KivApplication(KivFuzz::appArgc(), KivFuzz::appArgv(**argv));
    // Old strings are decoded with a language chosen here, never by asking.
    app->setLocaleForCompat(1);
    KivFuzz::writeSeeds(*argc, *argv, seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // With 23 readers, byte 2 and byte 25 both choose entry 2, the counted string in IBM850.
    Reader const& reader = readers()[data[0] % readers().size()];
    LaybookTest::Reading in(KivFuzz::bytes(data + 1, size - 1));
    // Nothing compares these bytes with the input; writing them is what exercises the writers.
    QByteArray written;
    QDataStream out(&written, QIODevice::WriteOnly);
    setupRecordStream(out);
    // The cap of 64 turns ends the loop even for a reader that consumes nothing and so never
    // reaches the end. A selector byte alone gives no turn.
    for (int i = 0; i < 64 && in.stream.status() == QDataStream::Ok && !in.stream.atEnd(); ++i) {
        // Only FatalError ends an input quietly; an exception of another type leaves the function
        // and counts as a crash.
        try {
            reader.readAndWrite(in.stream, out);
        } catch (FatalError const&) {
            // A value the record form cannot hold is refused when written back.
            break;
        }
    }
    return 0;
}
