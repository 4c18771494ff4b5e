// A piece as an import filter builds it: a script of piece-editor calls with hostile
// numbers and texts, then the piece placed in a new marker (Document::addPiece), the
// marker saved, read, saved and read again.
//
// Input: byte 0 chooses the piece: bit 0 a garment piece (else a plain group), bit 1
// placed twice. Then one call per script step until the input ends (at most 64): a
// byte chooses the call (modulo 14), and the call takes its operands from the bytes
// that follow:
//   number  a byte below 0xE0 picks one of kNumbers (modulo their count); from 0xE0 the
//           next eight bytes are the double, big-endian;
//   text    a byte below 0xC0 picks one of kTexts; 0xFE a 64 KiB text, made of the
//           next byte, after a key picked by the byte after it; from 0xC0 otherwise a
//           length byte and that many Latin-1 bytes;
//   point   a byte below 0x80 names a point made before (modulo their count), when
//           there is one; otherwise a new point: x, y (numbers), a category byte and a
//           notch byte (types 2 and 4 take two numbers for the orientation);
//   contour a count byte (modulo 12), that many points, a curve count byte (modulo 3)
//           and for each curve the index of its first point (a byte) and the control
//           (two numbers).
// Calls: 0 addContour, 1 addContourAndSewing (a contour, a count byte modulo 3, that
// many contours), 2 changePointType, 3 rotationGroupe (number), 4 layoutPiece (two
// numbers), 5 addMinitor (two points, their positions taken; four at most), 6 addPieceInfo and
// 7 addPieceText (a count byte modulo 4, that many texts at two numbers each),
// 8 addInternalPoint (point), 9 a straight internal line (two points), 10 a curved one
// (two points, a control of two numbers), 11 a chain (contour), 12 addPunchHole (two
// numbers), 13 optimizeSewlineNotch.
//
// What the editor took must be saved: a save that the writer refuses is a find. What
// was saved must read and save again, and what that saved must read and save again.
// A marker whose polygons hold no text saves the same bytes each time (a polygon's
// texts lose the head of their list, which the record does not store).
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/fuzz/FuzzSupport.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/exchange/ImportPrimitives.h"
#include "Laybook/exchange/Piece.h"
#include "Laybook/exchange/PieceEditor.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/containers/NIntListe.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <list>
#include <memory>
#include <vector>

using namespace KivSystem;

namespace {

double const kNumbers[] = {0.0,
                           1.0,
                           2.0,
                           3.0,
                           5.0,
                           10.0,
                           20.0,
                           -1.0,
                           -10.0,
                           0.5,
                           0.1,
                           0.001,
                           3.14159265358979323846,
                           100.0,
                           1000.0,
                           999990.0,
                           1000000.0,
                           -1000000.0,
                           1000000.5,
                           2000000.0,
                           1e30,
                           -1e30,
                           1e300,
                           -1e300,
                           double(FLT_MAX),
                           1e39,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::min(),
                           1e-310,
                           7.0,
                           12.5};
int const kNumberCount = int(sizeof(kNumbers) / sizeof(kNumbers[0]));

char const* const kTexts[] = {"PIECE NAME: Front",
                              "FABRIC: Denim",
                              "QUANTITY: 2,2",
                              "QUANTITY: 3",
                              "QUANTITY:-1",
                              "QUANTITY",
                              "QUANTITY: 99999999999,-5",
                              "DESCRIPTION: Left sleeve",
                              "ANNOTATION: a",
                              "CATEGORY: b",
                              "STYLE NAME: c",
                              "piece name: x:y",
                              "NM",
                              "z",
                              "N",
                              "Y",
                              "D",
                              "NOTE",
                              "",
                              ":",
                              "\n\t\r",
                              "\xC3\xA9 \xC3\xBC \xC3\x9F"};
int const kTextCount = int(sizeof(kTexts) / sizeof(kTexts[0]));

int const kMaxSteps = 64;
// Each unfolding doubles the inside of a piece, and the pattern model pairs what it
// reflects by a linear search: near the 16-bit counts one unfolding takes a minute.
// The editor bounds the counts; the time is the model's, and scripts keep under it.
int const kMaxUnfoldings = 4;
int const kMaxPoints = 64;
int const kCallCount = 14;

[[noreturn]] void broken(char const* what, char const* detail = nullptr)
{
    std::fprintf(stderr, "piece import: %s%s%s\n", what, detail != nullptr ? ": " : "", detail != nullptr ? detail : "");
    std::abort();
}

// The operands of the script, read from the input; past its end every read gives 0.
class Script
{
public:
    Script(std::uint8_t const* data, std::size_t size) : mData(data), mSize(size) {}

    bool atEnd() const { return mAt >= mSize; }
    // Unfoldings asked so far; past kMaxUnfoldings a call reads its operands only.
    int unfoldings = 0;
    std::uint8_t byte() { return mAt < mSize ? mData[mAt++] : std::uint8_t(0); }

    double number()
    {
        std::uint8_t const b = byte();
        if (b < 0xE0)
            return kNumbers[b % kNumberCount];
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | byte();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    QString text()
    {
        std::uint8_t const b = byte();
        if (b < 0xC0)
            return QString::fromUtf8(kTexts[b % kTextCount]);
        if (b == 0xFE) {
            QChar const fill = QChar::fromLatin1(char(byte()));
            return QString::fromUtf8(kTexts[byte() % kTextCount]) + QString(64 * 1024, fill);
        }
        int const length = byte();
        QByteArray bytes;
        for (int i = 0; i < length && !atEnd(); ++i)
            bytes.append(char(byte()));
        return QString::fromLatin1(bytes);
    }

    boost::shared_ptr<KivPoint> point()
    {
        std::uint8_t const b = byte();
        if (b < 0x80 && !mPoints.empty())
            return mPoints[b % mPoints.size()];
        double const x = number();
        double const y = number();
        static KivPoint::Category const categories[] = {KivPoint::Type0,       KivPoint::Ordinary,
                                                        KivPoint::CurveEnd,    KivPoint::CurvePoint,
                                                        KivPoint::Temporary,   KivPoint::OrdinaryOff,
                                                        KivPoint::CurveEndOff, KivPoint::CurvePointOff,
                                                        KivPoint::Type0Off};
        boost::shared_ptr<KivPoint> made(new KivPoint(x, y, categories[byte() % 9]));
        short const notch = short(byte() % 5);
        if (notch == 2 || notch == 4) {
            double const ox = number();
            made->setNotch(ox, number(), notch);
        }
        if (int(mPoints.size()) < kMaxPoints)
            mPoints.push_back(made);
        return made;
    }

    boost::shared_ptr<KivContour> contour()
    {
        boost::shared_ptr<KivContour> made(new KivContour);
        int const count = byte() % 12;
        for (int i = 0; i < count; ++i)
            made->addPoint(point(), boost::shared_ptr<KivPoint>());
        int const curves = byte() % 3;
        for (int i = 0; i < curves; ++i) {
            std::uint8_t const at = byte();
            double const cx = number();
            double const cy = number();
            std::vector<boost::shared_ptr<KivPoint>> const& points = made->points();
            if (points.size() < 2)
                continue;
            std::size_t const first = at % points.size();
            boost::shared_ptr<KivCurve> const curve
                = made->addCurve(points[first], points[(first + 1) % points.size()]);
            if (curve) {
                curve->control()->x = cx;
                curve->control()->y = cy;
            }
        }
        return made;
    }

    QList<KivText> texts()
    {
        QList<KivText> list;
        int const count = byte() % 4;
        for (int i = 0; i < count; ++i) {
            double const x = number();
            double const y = number();
            list << KivText(x, y, 0.0, 0.0, text(), QString());
        }
        return list;
    }

private:
    std::uint8_t const* mData;
    std::size_t mSize;
    std::size_t mAt = 1;
    std::vector<boost::shared_ptr<KivPoint>> mPoints;
};

void runStep(Script& s, PieceEditor& editor, Piece& piece)
{
    switch (s.byte() % kCallCount) {
    case 0:
        editor.addContour(s.contour());
        break;
    case 1: {
        boost::shared_ptr<KivContour> const outline = s.contour();
        std::list<boost::shared_ptr<KivContour>> lines;
        int const count = s.byte() % 3;
        for (int i = 0; i < count; ++i)
            lines.push_back(s.contour());
        editor.addContourAndSewing(outline, lines, false, false);
        break;
    }
    case 2:
        editor.changePointType();
        break;
    case 3:
        editor.rotationGroupe(s.number());
        break;
    case 4: {
        double const x = s.number();
        editor.layoutPiece(KivPoint(x, s.number(), KivPoint::Ordinary));
        break;
    }
    case 5: {
        boost::shared_ptr<KivPoint> const a = s.point();
        boost::shared_ptr<KivPoint> const b = s.point();
        if (++s.unfoldings > kMaxUnfoldings)
            break;
        try {
            editor.addMinitor(KivPoint(a->x, a->y, KivPoint::Ordinary), KivPoint(b->x, b->y, KivPoint::Ordinary));
        } catch (std::exception const&) {
            // The mirror refuses as the pattern model's mirror does.
        }
        break;
    }
    case 6:
        editor.addPieceInfo(s.texts());
        break;
    case 7:
        editor.addPieceText(s.texts());
        break;
    case 8:
        editor.addInternalPoint(s.point());
        break;
    case 9: {
        boost::shared_ptr<KivPoint> const a = s.point();
        editor.addInternalSegment(a, s.point());
        break;
    }
    case 10: {
        boost::shared_ptr<KivPoint> const a = s.point();
        boost::shared_ptr<KivCurve> const curve(new KivCurve(a, s.point()));
        curve->control()->x = s.number();
        curve->control()->y = s.number();
        editor.addInternalSegment(curve);
        break;
    }
    case 11:
        editor.addInternalSegment(s.contour());
        break;
    case 12: {
        double const x = s.number();
        editor.addPunchHole(KivPoint(x, s.number(), KivPoint::Ordinary));
        break;
    }
    default:
        optimizeSewlineNotch(piece.wrappedGroup());
        break;
    }
}

// A link without a pattern line writes two fresh identifiers, drawn from the counter:
// every save starts it at one number, so equal markers write equal bytes.
QByteArray saved(CDbMarkerDrawing* drawing, char const* which)
{
    std::int32_t const live = CDbID::s_prochain_disponible;
    CDbID::s_prochain_disponible = std::int32_t(1) << 28;
    QByteArray body;
    try {
        body = CMarkerDirectWriter(drawing).writeBody(0);
    } catch (std::exception const& e) {
        broken(which, e.what());
    }
    CDbID::s_prochain_disponible = std::max(live, CDbID::s_prochain_disponible);
    return body;
}

std::unique_ptr<CDbMarkerDrawing> read(QByteArray const& body, char const* which)
{
    std::unique_ptr<CDbMarkerDrawing> drawing;
    try {
        drawing = CMarkerDirectReader().readBody(body);
    } catch (std::exception const& e) {
        broken(which, e.what());
    } catch (t_Exception_KIV const&) {
        broken(which, "a record reader refused it");
    }
    if (drawing == nullptr)
        broken(which);
    return drawing;
}

bool holdsTexts(CDbMarkerDrawing& drawing)
{
    for (short f = 0; f < drawing.Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const fabric = drawing.Avoir_Tissu(f);
        for (short l = 1; fabric != nullptr && fabric->Layers != nullptr && l <= fabric->Layers->size(); ++l) {
            for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(l); g != nullptr; g = g->Suivant) {
                for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
                    if (p->Textes != nullptr && p->Textes->Get_Nb_Elements() > 0)
                        return true;
                }
            }
        }
    }
    return false;
}

// The scripts of the seeds, as the input takes them.
class SeedWriter
{
public:
    explicit SeedWriter(std::uint8_t piece) { mBytes.append(char(piece)); }

    SeedWriter& call(int code)
    {
        mBytes.append(char(code));
        return *this;
    }
    // The number's index in kNumbers.
    SeedWriter& number(double value)
    {
        for (int i = 0; i < kNumberCount; ++i) {
            if (kNumbers[i] == value) {
                mBytes.append(char(i));
                return *this;
            }
        }
        std::abort();
    }
    SeedWriter& byte(int value)
    {
        mBytes.append(char(value));
        return *this;
    }
    // A new plain point.
    SeedWriter& point(double x, double y) { return byte(0x80).number(x).number(y).byte(1).byte(1); }
    // A square of side `side` from the origin, counter-clockwise, with no curve.
    SeedWriter& square(double side)
    {
        byte(4);
        point(0, 0).point(side, 0).point(side, side).point(0, side);
        return byte(0);
    }
    // A text from kTexts at (x, y).
    SeedWriter& text(double x, double y, int index) { return number(x).number(y).byte(index); }

    QByteArray bytes() const { return mBytes; }

private:
    QByteArray mBytes;
};

QList<QByteArray> seeds()
{
    QList<QByteArray> list;
    // A plain square with an internal line.
    list << SeedWriter(0).call(0).square(10).call(9).point(2, 2).point(7, 5).bytes();
    // A garment with a sewing line, its information and a note.
    list << SeedWriter(1)
                .call(1)
                .square(20)
                .byte(1)
                .byte(4)
                .point(1, 1)
                .point(12.5, 1)
                .point(12.5, 12.5)
                .point(1, 12.5)
                .byte(0)
                .call(6)
                .byte(3)
                .text(0, 0, 0)
                .text(0, 0, 1)
                .text(0, 0, 7)
                .call(7)
                .byte(1)
                .text(5, 5, 17)
                .bytes();
    // A garment with a curved line, turned, moved, with a punch hole; placed twice.
    list << SeedWriter(3)
                .call(0)
                .square(100)
                .call(10)
                .point(10, 10)
                .point(20, 20)
                .number(10)
                .number(20)
                .call(3)
                .number(0.5)
                .call(4)
                .number(1000)
                .number(-10)
                .call(12)
                .number(1000)
                .number(10)
                .call(13)
                .bytes();
    // A half piece unfolded about its left edge, with a chain inside.
    list << SeedWriter(0)
                .call(0)
                .square(10)
                .call(5)
                .byte(0)
                .byte(3)
                .call(11)
                .byte(3)
                .point(1, 1)
                .point(5, 5)
                .point(7, 1)
                .byte(0)
                .call(2)
                .bytes();
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    KivFuzz::isolate();
    new KivApplication(KivFuzz::appArgc(), KivFuzz::appArgv(**argv));
    MarkerFileTest::prepareProcess();
    // A failure addPiece shows is answered at once.
    setModalHook([](QDialog&) { return 0; });
    KivFuzz::writeSeeds(*argc, *argv, seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    LaybookTest::ScopedTextMetrics metrics;
    bool const garment = (data[0] & 1) != 0;
    bool const twice = (data[0] & 2) != 0;
    Script script(data, size);

    boost::shared_ptr<Document> const document = Document::create(true);
    boost::shared_ptr<Piece> piece = garment ? Piece::create(*document, QStringLiteral("Front"), true)
                                             : document->createPiece(QStringLiteral("Front"));
    {
        boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
        for (int step = 0; step < kMaxSteps && !script.atEnd(); ++step)
            runStep(script, *editor, *piece);
    }
    document->addPiece(piece);
    if (twice)
        document->addPiece(piece);
    piece.reset();
    CDbMarkerDrawing* const drawing = document->drawing().get();
    if (drawing->Get_Nb_Layers() <= 0)
        return 0;

    QByteArray const first = saved(drawing, "what the editor took is refused on saving");
    std::unique_ptr<CDbMarkerDrawing> const back = read(first, "what was saved is refused on reading");
    QByteArray const second = saved(back.get(), "what was read is refused on saving");
    if (!holdsTexts(*drawing) && second != first)
        broken("what was read saves other bytes");
    std::unique_ptr<CDbMarkerDrawing> const again = read(second, "what was saved again is refused on reading");
    if (saved(again.get(), "what was read again is refused on saving") != second && !holdsTexts(*back))
        broken("what was read again saves other bytes");
    return 0;
}
