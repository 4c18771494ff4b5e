#pragma once

// What the placed-polygon record tests share: golden records written out by hand,
// record bytes field by field, older plain records and the fixture that reads them.

#include "Laybook/marker/objects/Polygone.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace PolygonRecordTest {

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;
using MarkerFileTest::listOf;
using MarkerFileTest::plainPolygon;
using MarkerFileTest::point;
using MarkerFileTest::text;
using MarkerFileTest::triangle;
using MarkerFileTest::triangleList;

// A plain point of 5000: type 1, characteristic 1, everything else 0.
inline std::string pointHex(char const* x, char const* y)
{
    return std::string("0001 0001 0000 0000 0000 ") + x + " " + y + " 0000 0000 ";
}

inline char const* const kZero = "0000000000000000";

// The hybrid polygon: the closed triangle (0,0), (4,0), (0,3), area 6, centre (1, 1).
inline std::string const kHybridHex = std::string("0004 0000 0000 0000 0000 0001 42C80000 42C80000 0000 0001 0000 0064 0000"
                                           " 0001 0000 0000 0000 0000 0000 0000 FFFF 0000"
                                           " 0000 0000 0000 FFFF 0000 FFFF FFFF FFFF FFFF 00000000 40C00000"
                                           " 3FF0000000000000 3FF0000000000000 00000000 00000000 40400000 40800000"
                                           " 0004 0004 ")
    + pointHex(kZero, kZero) + pointHex("4010000000000000", kZero) + pointHex(kZero, "4008000000000000")
    + pointHex(kZero, kZero) + "3F800000 3F800000 0001";

// The plain polygon of piece 1 (two per garment), bundle B 1, size 38.
inline char const* const kPlainHex = "0004 0000 0000 0000 0000 0001 42C80000 42C80000 0000 0001 0000 0064 0000"
                              " 0001 0001 0001 0001 0043 0026 00E9 FFFF 0000 FFFF 0000 FFFF FFFF FFFF FFFF"
                              " 41480000 41400000 4024000000000000 4034000000000000"
                              " 41940000 41000000 41AC0000 41400000 41200000 41A00000 0001";
inline constexpr int kPlainAreaOffset = 64;
// Where fields of the hybrid record stand.
inline constexpr int kFlagsOffset = 42;
inline constexpr int kBlockingOffset = 54;

// Record bytes written through QDataStream, field by field.
class Bytes
{
public:
    Bytes() : stream(&data, QIODevice::WriteOnly) { setupRecordStream(stream); }
    Bytes& s(std::initializer_list<int> values)
    {
        for (int v : values)
            stream << qint16(v);
        return *this;
    }
    Bytes& f(std::initializer_list<double> values)
    {
        for (double v : values)
            stream << float(v);
        return *this;
    }
    Bytes& d(std::initializer_list<double> values)
    {
        for (double v : values)
            stream << v;
        return *this;
    }
    Bytes& raw(QByteArray const& bytes)
    {
        stream.writeRawData(bytes.constData(), static_cast<int>(bytes.size()));
        return *this;
    }
    Bytes& c(char b)
    {
        stream << qint8(b);
        return *this;
    }

    QByteArray data;
    QDataStream stream;
};

// The plain record of piece 1's size 1 at an older version, as that version held it.
struct OldPlain
{
    short version = 5000;
    int flags = 0;
    int bundleCode = 0;
    int thousands = 0;
    int display = 1;
    int splitPart = -1;
    QByteArray blocking = fromHexText("FFFF");
    double x = 10;
    double y = 20;
    // Between field 16 and field 18: a split part's lists.
    QByteArray lists;
    // A cut-down record after its flag, a nested companion record, and a fold level
    // after the rectangle.
    QByteArray cutDown;
    QByteArray companion;
    QByteArray fold;

    QByteArray bytes() const
    {
        short const v = version;
        Bytes b;
        b.s({4, 0, 0});
        if (v >= 270)
            b.s({0});
        if (v >= 171)
            b.s({0});
        if (v >= 195)
            b.s({1}).f({100, 100});
        if (v >= 270) {
            b.s({0, 1});
            if (v > 400)
                b.s({0});
            b.s({100, 0});
        }
        if (v >= 300)
            b.s({1});
        b.s({1});
        if (v >= 151)
            b.s({display});
        b.s({1});
        if (v >= 101)
            b.s({bundleCode});
        b.s({38});
        if (v <= 249)
            b.s({thousands});
        b.s({flags});
        if (v >= 170)
            b.s({splitPart});
        if (v >= 4200)
            b.s({0});
        b.raw(lists).raw(blocking);
        if (v >= 270) {
            b.s({cutDown.isEmpty() ? 0 : 1});
            b.raw(cutDown);
        }
        if (!companion.isEmpty()) {
            b.raw(companion);
        } else {
            b.s({-1, -1, -1});
            if (v >= 270)
                b.s({-1});
        }
        b.f({0, 12});
        if (v >= 350)
            b.d({x, y});
        else
            b.f({x, y});
        b.f({18.5, 8, 21.5, 12});
        b.raw(fold);
        if (v >= 171)
            b.f({x, y}).s({1});
        return b.data;
    }
};

class PolygonRecord : public ::testing::Test
{
protected:
    // Fabric 1 holds piece 1, four by three, two per garment, of a style of one size
    // (38); fabric 2 has no piece.
    PolygonRecord() : marker({true}, 2)
    {
        LaybookTest::useLatin1CompatCodec();
        marker.drawing().setVersions(5000, 5000);
        short const style = marker.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {2}}});
        LaybookTest::PieceOptions options;
        options.single = false;
        options.perGarment = 2;
        piece = marker.addPiece(1, style, 4, 3, options);
    }

    CDbTissusObject* pieces() const { return marker.fabric(1); }
    CDbTissusObject* hybrid() const { return marker.fabric(2); }

    QByteArray write(CDbPolygone& p, CDbTissusObject* fabric, short version = 5000)
    {
        return recordBytes([&](QDataStream& s) { p.write(s, &marker.drawing(), fabric, version); });
    }

    // As the group reader does: the four counts, then the polygon's own reader; the
    // whole record is taken.
    std::unique_ptr<CDbPolygone> read(QByteArray const& bytes, CDbTissusObject* fabric, short version = 5000,
                                      CDbTissuFileObject* file = nullptr)
    {
        Reading r(bytes);
        qint16 n[4] = {0, 0, 0, 0};
        r.stream >> n[0] >> n[1] >> n[2];
        if (version >= 270)
            r.stream >> n[3];
        auto p = std::make_unique<CDbPolygone>();
        CDbMarkerDrawing* drawing = file == nullptr ? &marker.drawing() : nullptr;
        p->read(r.stream, version, drawing, file == nullptr ? fabric : nullptr, file, 1, false,
                CDbPolygone::Comptes_Listes{n[0], n[1], n[2], n[3]});
        EXPECT_TRUE(r.stream.atEnd()) << "read " << r.position() << " of " << bytes.size();
        return p;
    }

    // The text of a refused read.
    std::string refusal(QByteArray const& bytes, CDbTissusObject* fabric, short version = 5000)
    {
        return thrownText<FatalError>([&] { read(bytes, fabric, version); });
    }

    LaybookTest::ScopedTextMetrics metrics;
    LaybookTest::MarkerFixture marker;
    CDbPieceObject* piece = nullptr;
};

} // namespace PolygonRecordTest
