#pragma once

// What the marker file tests and the marker file fuzz target share: the empty marker
// of the golden bytes and those bytes, the key of the whole-file form used in tests,
// a process set up so that old strings have a codec and notices never block, and
// records and bodies of older files written out by hand.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QSettings>
#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace MarkerFileTest {

// The empty marker ("File A"), as writeDiskFile(path, 0, "") writes it: 153 bytes.
inline constexpr char kFileA[] = "1388 1388 0000 00000000 0049 0000 0000 009C 0007 0000"
                                 " 0001 00000004 004C0031 0001 0000 0000"
                                 " 0000 0001 0000"
                                 " 8AD0 0000 0000 0000"
                                 " FFFFFFFF 00240786 00000000 FF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"
                                 " 4000"
                                 " D1135BB1 00000012 0000001E 0001 000C 0012 0001 3FF0000000000000 0000"
                                 " BC209E4C 00000000 0000000C"
                                 " 0003 00000038 00000034 00000016 0000 0000 0000 0000 0000 0000007D";

// A whole-file key of the stored form's length, for tests only.
inline constexpr char kTestKey[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/";

// Old strings in ISO 8859-1; errors and warnings as inline help, never a modal box.
inline void prepareProcess()
{
    KivSystem::CDbMarkerShareGlobales::instance();
    LaybookTest::useLatin1CompatCodec();
    QSettings settings;
    settings.setValue(QStringLiteral("notice/error/aggressive"), false);
    settings.setValue(QStringLiteral("notice/warning/aggressive"), false);
}

// One document layer "L1" of stored rank 1, no style, no fabric, links as the settings
// make them, the default summary.
inline std::unique_ptr<KivSystem::CDbMarkerDrawing> emptyMarker()
{
    auto drawing = std::make_unique<KivSystem::CDbMarkerDrawing>();
    auto* layer = new KivSystem::CDbLayerObject(QStringLiteral("L1"));
    layer->Rang_Stocke = 1;
    drawing->getLayerObjectTable().append(layer);
    return drawing;
}

// The nest of the 240 example: "N", 36 to 44 by 2 around 40, named XS to XL.
inline constexpr char kNest240[]
    = "0002 01 4E 0005 0000 0000 0002 0002 0000 0000 0000 0028 0000 0000 0000 0002 0002 0000"
      " 0000 0000 0000 0000 0000 0005 0003 02 5853 0002 01 53 0002 01 4D 0002 01 4C 0003 02 584C";
// A style of 120 cut from one fabric on one layer: "P", sizes 36, 38, 40 named S, M, L.
inline constexpr char kStyle120[] = "0003 0002 01 50 0024 0001 0002 01 53 0026 0002 0002 01 4D 0028 0001 0002 01 4C";
// A pattern link of 396: "p.pat", modified at 7, linked.
inline constexpr char kLink396[] = "0000 00000000 0006 05 702E706174 00000007 0001";

// The version-300 blocking: kind 1, not uniform, margins 1 to 4.
inline constexpr char kBlocking300[] = "0001 0000 3F800000 40000000 40400000 40800000";

// A piece record in the layout before the pattern group, as files of version v hold it:
// style 1, one real size 36 (3/4 on the first layer, none on the others) with a square
// contour, no internal point, link or text; area given as its four bytes.
inline QByteArray oldPieceRecord(short v, QByteArray const& area = LaybookTest::fromHexText("43480000"),
                                 short layers = 1)
{
    return LaybookTest::recordBytes([&](QDataStream& s) {
        s << qint16(1);
        if (v >= 350)
            s << qint16(1);
        for (char const* text : {"F0", "Name", "Desc", "F3"})
            KivSystem::writeString(s, v, QString::fromLatin1(text));
        if (v > 194)
            KivSystem::writeString(s, v, QStringLiteral("Cmp"));
        KivSystem::writeString(s, v, QStringLiteral("Cotton"));
        s << qint16(2) << qint16(0);
        if (v > 169) {
            s << qint16(180) << qint16(1) << qint16(0) << qint16(1) << qint16(0) << qint16(1);
            if (v > 269)
                s << qint16(0);
        }
        if (v > 269 && v <= 350)
            s.writeRawData(LaybookTest::fromHexText(kBlocking300).constData(), 20);
        if (v > 350) {
            s << qint16(3) << qint16(0) << 1.0f << 2.0f << 3.0f << 4.0f << qint16(1) << qint16(0) << qint16(7)
              << qint16(1) << qint16(2);
            s << qint16(0);
        }
        if (v > 269)
            s << qint16(0);
        s << qint16(36) << qint16(3) << qint16(4);
        for (short layer = 2; layer <= layers; ++layer)
            s << qint16(0) << qint16(0);
        s << 0.0f << 0.0f << 20.0f << 10.0f;
        s.writeRawData(area.constData(), int(area.size()));
        // The contour: plain points (type 1, no characteristic, no flag, from 310 a match
        // state, up to 179 a notch direction), closed on the first.
        double const corners[5][2] = {{0, 0}, {10, 0}, {10, 20}, {0, 20}, {0, 0}};
        s << qint16(5);
        for (auto const& corner : corners) {
            s << qint16(1) << qint16(0) << qint16(0);
            if (v > 309)
                s << qint16(0);
            s << float(corner[0]) << float(corner[1]);
            if (v <= 179)
                s << 0.0f << 1.0f;
        }
        s << qint16(0) << qint16(0);
        if (v > 269)
            s << qint16(0);
    });
}

// A style record of 396 on one fabric and one layer: a nest of sizes 36 and 37 (breaks 2
// and 3, base 2), name "P", a block style, the 396 link, pattern version 400, and size 36
// named "S" ordered 5 times.
inline QByteArray style396Record()
{
    t_Gradation const nest = LaybookTest::nestOfBreaks({2, 3}, 2, 36);
    return LaybookTest::recordBytes([&](QDataStream& s) {
               nest.write(s, 396);
               s << qint16(1) << qint16(1);
               KivSystem::writeString(s, 396, QStringLiteral("P"));
               s << qint16(1);
           })
        + LaybookTest::fromHexText(kLink396) + LaybookTest::fromHexText("0190 0001 0024 0005")
        + LaybookTest::recordBytes([](QDataStream& s) { KivSystem::writeString(s, 396, QStringLiteral("S")); });
}

// A plain contour point.
inline KivSystem::CDbMarkPointObject point(double x, double y)
{
    KivSystem::CDbMarkPointObject p;
    p.Type_Vecteur = 1;
    p.Caracteristique = 1;
    p.x = x;
    p.y = y;
    return p;
}

// A new list of plain points; the caller or the contour it is given to owns it.
inline KivSystem::CDbVecteursObjectTable* listOf(std::initializer_list<std::pair<double, double>> points)
{
    auto* list = new KivSystem::CDbVecteursObjectTable();
    for (auto const& p : points)
        list->push_back(point(p.first, p.second));
    return list;
}

// The closed triangle (0,0), (4,0), (0,3) moved by the shift along both axes.
inline KivSystem::CDbVecteursObjectTable* triangleList(double shift = 0.0)
{
    return listOf({{shift, shift}, {4 + shift, shift}, {shift, 3 + shift}, {shift, shift}});
}

// A polygon of that triangle as a hybrid fabric stores it: area 6, centre (1, 1).
inline std::unique_ptr<KivSystem::CDbPolygone> triangle()
{
    auto p = std::make_unique<KivSystem::CDbPolygone>(0, 0, 0, 0);
    p->Remplace_Contour(0, triangleList());
    p->No_Section = 1;
    p->Aire = 6;
    p->Centre.x = 1;
    p->Centre.y = 1;
    p->Centre.Direction_Notch_X = 1;
    p->Centre.Direction_Notch_Y = 1;
    p->Centre.Caracteristique = 1;
    p->Rect_Englobant = Rect_Reel(0, 3, 4, 0);
    return p;
}

// Size 1 of piece 1 (four by three) placed as a plain polygon: bundle B 1, paired,
// mirrored about the horizontal, three turns back and 12.5 degrees, centre (10, 20).
inline std::unique_ptr<KivSystem::CDbPolygone> plainPolygon()
{
    auto p = std::make_unique<KivSystem::CDbPolygone>(0, 0, 0, 0);
    p->Remplace_Contour(0, listOf({{8, 18.5}, {12, 18.5}, {12, 21.5}, {8, 21.5}}));
    p->No_Section = 1;
    p->Index_Grandeur = 1;
    p->Index_Grandeur_Display = 1;
    p->Index_Piece = 1;
    p->Bundle_Lettre = 66;
    p->No_Bundle = 1;
    p->No_Grandeur = 38;
    p->Paire = true;
    p->Sym_X = true;
    p->Nb_Rotations_45 = -3;
    p->Angle_Fin = 12.5;
    p->Aire = 12;
    p->Centre.x = 10;
    p->Centre.y = 20;
    p->Centre.Direction_Notch_X = 10;
    p->Centre.Direction_Notch_Y = 20;
    p->Centre.Caracteristique = 1;
    p->Rect_Englobant = Rect_Reel(8, 21.5, 12, 18.5);
    return p;
}

// A one-line text of work section 1, centred at x.
inline KivSystem::CDbTextObject* text(char const* line, double x)
{
    auto* t = new KivSystem::CDbTextObject();
    t->Work_Section = 1;
    t->Centre.x = x;
    t->Set_Les_Lignes({QString::fromLatin1(line)});
    return t;
}

// What an older file holds for a fabric "F1" of one layer, without groups or lines
// and, unless given, without pieces: width 150, the scale given, fold mode 2 with its flags, splice mode 1 every
// 2.0, gaps 0.5 and 0.25 (the second from 402), on the edges; swatch, style links and
// notch table empty.
struct OldFabric
{
    explicit OldFabric(short v = 5000)
        : version(v)
    {
    }

    short version;
    // The piece records that follow the count, each behind its own size counts.
    short pieceCount = 0;
    QByteArray pieces;

    QByteArray bytes(KivSystem::CDbScaleObject const& scale) const
    {
        short const v = version;
        return LaybookTest::recordBytes([&](QDataStream& s) {
            KivSystem::writeString(s, v, QStringLiteral("F1"));
            if (v > 393)
                KivSystem::writeString(s, v, QStringLiteral("d"));
            s << 150.0f;
            if (v < 250)
                s << 1.0f << 2.0f;
            if (v >= 195)
                scale.write(s, v);
            if (v > 103) {
                s << qint16(2);
                if (v > 269) {
                    s << qint16(1);
                    if (v > 4800)
                        s << qint16(1);
                } else if (v <= 249) {
                    s << qint16(7);
                }
            } else {
                s << qint16(2);
            }
            s << pieceCount;
            s.writeRawData(pieces.constData(), int(pieces.size()));
            layer(s);
            if (v <= 179)
                return;
            s << qint16(0) << qint16(1) << 2.0f << 0.5f;
            if (v > 401)
                s << 0.25f;
            s << qint16(1);
            if (v > 309)
                s << qint16(0) << qint16(0);
            if (v > 4199)
                s << qint16(0);
        });
    }

    // The layer record of the version, as LayerRecord's gate table holds it.
    void layer(QDataStream& s) const
    {
        short const v = version;
        if (v > 249)
            s << qint16(0);
        s << qint16(0);
        if (v > 349)
            s << qint16(1) << qint16(1) << qint16(0) << qint16(0);
        if (v > 249)
            s << 0.0f;
        if (v > 393)
            s << 120.0f;
        if (v > 249)
            s << 0.0f;
        if (v > 299)
            s << 0.0f;
        s << qint16(0) << qint16(0);
        if (v >= 270)
            s << qint16(-1) << qint16(0);
        if (v == 4160 || v > 4589)
            s << qint16(0);
    }
};

// A one-size style record of a file of version v below 390 (no nest, the reader makes
// one): "P", size 36 named "S" ordered perLayer on each document layer; from 200 it
// counts its one list and names its fabric 1, below it the one list stands for all.
inline QByteArray oldStyleRecord(short v, std::vector<short> const& perLayer)
{
    return LaybookTest::recordBytes([&](QDataStream& s) {
        if (v >= 200)
            s << qint16(1);
        s << qint16(1);
        KivSystem::writeString(s, v, QStringLiteral("P"));
        if (v >= 200)
            s << qint16(1);
        s << qint16(36);
        for (short quantity : perLayer)
            s << quantity;
        KivSystem::writeString(s, v, QStringLiteral("S"));
    });
}

// A marker as a file of version 180 to 389 holds it: the styles and fabrics given with
// their counts (the first fabric current), one document layer "L1" from 250 (before it
// the five unnamed ones of the time), an empty summary from 270 and the print record's
// bare block.
inline QByteArray oldFileBody(short version, QByteArray const& styles = {}, short styleCount = 0,
                              QByteArray const& fabrics = {}, short fabricCount = 0)
{
    using LaybookTest::fromHexText;
    QByteArray body = LaybookTest::recordBytes([version](QDataStream& s) { s << version; });
    if (version >= 310)
        body += fromHexText("4D415241 0049");
    body += fromHexText("0000 0000");
    if (version >= 300)
        body += fromHexText("00C8");
    body += fromHexText("0005");
    body += LaybookTest::recordBytes([styleCount](QDataStream& s) { s << styleCount; });
    body += fromHexText(version >= 250 ? "0001 0003 02 4C31 0001" : "0000");
    body += LaybookTest::recordBytes(
        [fabricCount](QDataStream& s) { s << fabricCount << qint16(fabricCount > 0 ? 1 : 0); });
    body += styles + fabrics;
    body += fromHexText("0000 0000 0000 0000");
    if (version >= 270)
        body += fromHexText("0001 00 00000000 0000");
    body += QByteArray(120, '\0');
    return body;
}

// What a writer put on its stream, with the index entries it made.
struct Written
{
    QByteArray bytes;
    t_Table_Index index;
};

// The file reader as it stands when it reaches a record: on the test's drawing,
// which it borrows and gives back, at the bytes given, in the version given.
class RecordReader
{
public:
    RecordReader(KivSystem::CDbMarkerDrawing& drawing, QByteArray const& bytes, short version)
    {
        mReader.Drawing.reset(&drawing);
        mBuffer.setData(bytes);
        mBuffer.open(QIODevice::ReadOnly);
        mReader.Flux.setDevice(&mBuffer);
        KivSystem::setupRecordStream(mReader.Flux);
        mReader.Version = version;
    }
    ~RecordReader()
    {
        mReader.Flux.setDevice(nullptr);
        static_cast<void>(mReader.Drawing.release());
    }
    RecordReader(RecordReader const&) = delete;
    RecordReader& operator=(RecordReader const&) = delete;

    KivSystem::CMarkerDirectReader& reader() { return mReader; }
    qint64 position() const { return mBuffer.pos(); }

private:
    KivSystem::CMarkerDirectReader mReader;
    QBuffer mBuffer;
};

} // namespace MarkerFileTest
