// The record of a placed polygon on its own, as its group's reader hands it over: the
// four counts, then the polygon's reader, in a fresh marker whose fabric 1 holds one
// piece (four by three, two per garment, size 38) and whose fabric 2 is hybrid.
//
// Input: byte 0 chooses the context (modulo 3): 0 fabric 1, 1 the hybrid fabric 2,
// 2 file mode (a fabric file, no drawing); byte 1 one of the file versions where the
// record's layout changes; the rest is the record. A record read whole at the current
// version in a fabric is written back; what was written must read again, whole, in a
// fresh marker, and write the same bytes.
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/fuzz/FuzzSupport.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/TissuFileObject.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

using namespace KivSystem;

namespace {

short const kVersions[] = {5000, 4999, 4500, 4200, 4199, 351, 350, 349, 300, 299, 270,
                           269,  250,  249,  195,  194,  181, 180, 171, 170, 151, 150, 149, 101, 100};
int const kVersionCount = int(sizeof(kVersions) / sizeof(kVersions[0]));

enum Where { PieceFabric, HybridFabric, FileMode, WhereCount };

[[noreturn]] void broken(char const* what)
{
    std::fprintf(stderr, "polygon record: %s\n", what);
    std::abort();
}

// The marker every record is read in, made afresh for each read: reading a plain
// polygon reserves its bundle in the piece, which must not carry over.
class Context
{
public:
    Context() : marker({true}, 2)
    {
        marker.drawing().setVersions(5000, 5000);
        short const style = marker.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {2}}});
        LaybookTest::PieceOptions options;
        options.single = false;
        options.perGarment = 2;
        marker.addPiece(1, style, 4, 3, options);
    }

    CDbTissusObject* fabric(Where kind) const
    {
        return kind == PieceFabric ? marker.fabric(1) : kind == HybridFabric ? marker.fabric(2) : nullptr;
    }

    // The record read as the group reader reads it; null when it is refused.
    std::unique_ptr<CDbPolygone> read(QByteArray const& bytes, short version, Where kind, bool* atEnd)
    {
        LaybookTest::Reading in(bytes);
        qint16 n[4] = {0, 0, 0, 0};
        in.stream >> n[0] >> n[1] >> n[2];
        if (version >= 270)
            in.stream >> n[3];
        // The group reader refuses a negative count; the polygon's reader weighs the
        // others against the bytes left.
        if (in.stream.status() != QDataStream::Ok || n[0] < 0 || n[1] < 0 || n[2] < 0 || n[3] < 0)
            return nullptr;
        auto polygon = std::make_unique<CDbPolygone>();
        CDbTissuFileObject file;
        bool const fileMode = kind == FileMode;
        try {
            polygon->read(in.stream, version, fileMode ? nullptr : &marker.drawing(), fabric(kind),
                          fileMode ? &file : nullptr, 1, false, CDbPolygone::Comptes_Listes{n[0], n[1], n[2], n[3]});
        } catch (std::exception const&) {
            return nullptr;
        } catch (t_Exception_KIV const&) {
            return nullptr;
        }
        if (in.stream.status() != QDataStream::Ok)
            return nullptr;
        *atEnd = in.stream.atEnd();
        return polygon;
    }

    QByteArray write(CDbPolygone& polygon, Where kind)
    {
        return LaybookTest::recordBytes(
            [&](QDataStream& s) { polygon.write(s, &marker.drawing(), fabric(kind), 5000); });
    }

private:
    LaybookTest::MarkerFixture marker;
};

QByteArray head(Where kind, short version)
{
    for (int i = 0; i < kVersionCount; ++i) {
        if (kVersions[i] == version)
            return QByteArray(1, char(kind)) + QByteArray(1, char(i));
    }
    std::abort();
}

QList<QByteArray> seeds()
{
    LaybookTest::ScopedTextMetrics metrics;
    QList<QByteArray> list;
    Context context;
    // Stored lists on the hybrid fabric: alone, with a blocking level, with a companion.
    using MarkerFileTest::listOf;
    using MarkerFileTest::triangle;
    auto alone = triangle();
    auto levels = triangle();
    levels->Remplace_Contour(1, listOf({{-1, -1}, {5, -1}, {-1, 4}, {-1, -1}}));
    levels->Sorte_liste_vect_poly[1] = 1;
    levels->Index_Transfo = 1;
    levels->Blocking.Marge_1 = 1;
    auto couple = triangle();
    couple->Remplace_Contour(1, listOf({{1, 1}, {5, 1}, {1, 4}, {1, 1}}));
    couple->Sorte_liste_vect_poly[1] = 2;
    couple->Index_Transfo = 1;
    couple->Poly_Cut_Down = triangle().release();
    couple->Pos_Cut_Down = new CDbCutDownObject();
    for (CDbPolygone* p : {alone.get(), levels.get(), couple.get()}) {
        QByteArray const record = context.write(*p, HybridFabric);
        list << head(HybridFabric, 5000) + record;
        list << head(FileMode, 5000) + record;
    }
    // A plain polygon, rebuilt from its piece size when read.
    auto placed = MarkerFileTest::plainPolygon();
    QByteArray const record = context.write(*placed, PieceFabric);
    list << head(PieceFabric, 5000) + record;
    list << head(FileMode, 5000) + record;
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    KivFuzz::isolate();
    auto* app = new KivApplication(KivFuzz::appArgc(), KivFuzz::appArgv(**argv));
    // Old strings are decoded with a language chosen here, never by asking.
    app->setLocaleForCompat(1);
    CDbMarkerShareGlobales::instance();
    KivFuzz::writeSeeds(*argc, *argv, seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 2)
        return 0;
    LaybookTest::ScopedTextMetrics metrics;
    // Each input starts as a fresh process would.
    CDbID::s_prochain_disponible = 1;
    auto const kind = Where(data[0] % WhereCount);
    short const version = kVersions[data[1] % kVersionCount];
    QByteArray const record = KivFuzz::bytes(data + 2, size - 2);

    QByteArray first;
    {
        Context context;
        bool atEnd = false;
        std::unique_ptr<CDbPolygone> polygon = context.read(record, version, kind, &atEnd);
        if (polygon == nullptr || version != 5000 || kind == FileMode)
            return 0;
        try {
            first = context.write(*polygon, kind);
        } catch (FatalError const&) {
            // A value the record cannot hold is refused on writing, never written.
            return 0;
        }
    }
    Context context;
    bool atEnd = false;
    std::unique_ptr<CDbPolygone> back = context.read(first, 5000, kind, &atEnd);
    if (back == nullptr)
        broken("what was written back is refused");
    if (!atEnd)
        broken("what was written back is not read to its end");
    QByteArray second;
    try {
        second = context.write(*back, kind);
    } catch (FatalError const& e) {
        std::fprintf(stderr, "%s\n", e.what());
        broken("what was read back is refused on writing");
    }
    if (second != first)
        broken("what was written back writes other bytes");
    return 0;
}
