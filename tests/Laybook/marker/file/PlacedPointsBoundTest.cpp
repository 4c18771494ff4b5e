// What the placed pieces of a marker hold once read. A plain placed polygon's record is
// small, but the reader gives it a copy of its piece size's outline and internal
// points: every reading weighs them against the reader's bound, across fabrics and
// groups, and refuses the marker with a line that says why as soon as they would pass
// it; a marker within the bound reads as it did. Memory that runs out while reading is
// reported as that, never as a damaged record.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/ReaderDoor.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/FailingAllocation.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/support/Throws.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

constexpr int kOutline = 40;
constexpr int kInternal = 2;
// What one placement of the round piece holds; computed from the pattern, which has
// no internal points, its outline alone.
constexpr qint64 kPerPlacement = kOutline + kInternal;
constexpr qint64 kPerComputed = kOutline;

std::string refusalLine(qint64 bound)
{
    return "Cannot read the file: its placed pieces would hold more than " + std::to_string(bound)
           + " outline points, more than a marker may hold in memory (each placed piece holds its piece's points).";
}

struct Shape
{
    // Placements on fabric 1 and on fabric 2 (one group each).
    int first = 0;
    int second = 0;
    // The size stores no lists: they are computed from the pattern.
    bool computed = false;
};

// A marker of one round piece of kOutline points and kInternal internal points on each
// of two fabrics, placed as the shape says; its body.
QByteArray markerBody(Shape const& shape)
{
    MarkerFixture m({true}, 2);
    m.drawing().setVersions(5000, 5000);
    short const style = m.addStyle(QStringLiteral("round.pat"), {{38, QStringLiteral("M"), {1}}}, {1, 2});
    std::vector<t_Point2D> corners;
    for (int i = 0; i < kOutline - 1; ++i) {
        double const a = 2.0 * M_PI * i / (kOutline - 1);
        corners.emplace_back(5.0 + 5.0 * std::cos(a), 5.0 + 5.0 * std::sin(a));
    }
    for (short f = 1; f <= 2; ++f) {
        CDbPieceObject* const piece = m.addOutlinePiece(f, style, corners);
        CDbPieceGrandeurObject* const size = piece->Get_Piece_Grandeur(1);
        if (size->Contour->Get_Nb_Points() != kOutline)
            throw std::runtime_error("test: the outline is not the one counted");
        Detruire_Liste_De_Vecteurs(&size->Internes);
        size->Internes = Nouvelle_Liste_De_N_Vecteurs(kInternal);
        for (short i = 0; i < kInternal; ++i) {
            (*size->Internes)[i].x = 4.0 + i;
            (*size->Internes)[i].y = 5.0;
        }
        m.fabric(f)->Set_Largeur_Layer_Tissu(1, 150);
        for (int i = 0; i < (f == 1 ? shape.first : shape.second); ++i)
            m.place(f, 1, piece, 1, LaybookTest::placedAt(11.0 * i, 0));
        if (shape.computed)
            MarkerFixture::emptySize(piece, 1);
    }
    LaybookTest::settleForSaving(m);
    CMarkerDirectReader::repairAfterReading(m.drawing(), 5000);
    return CMarkerDirectWriter(&m.drawing()).writeBody(0);
}

// The points the placed polygons of a content hold.
qint64 placedPoints(CDbMarkerDrawing const& drawing)
{
    qint64 points = 0;
    for (short f = 0; f < drawing.Get_Nb_Tissus(); ++f) {
        for (CDbGrPolysObject const* g = drawing.Avoir_Tissu(f)->Layers->at(0)->Groupes_Places; g != nullptr;
             g = g->Suivant) {
            for (CDbPolygone const* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                points += p->Liste_Vect_Contour[0]->Get_Nb_Points() + p->Liste_Vect_Internes->Get_Nb_Points();
        }
    }
    return points;
}

class PlacedPointsBound : public ::testing::Test
{
protected:
    PlacedPointsBound() { MarkerFileTest::prepareProcess(); }
    ~PlacedPointsBound() override { LaybookTest::forgetCompatCodec(); }

    LaybookTest::ScopedTextMetrics metrics;
};

} // namespace

// The bound is met by what every placement holds, on every fabric, whether the size
// stores its lists or has them computed: at the bound the marker reads and saves the
// same bytes; one point below it, the reading stops with the line.
TEST_F(PlacedPointsBound, PlacementsAreWeighedAcrossFabricsAgainstTheBound)
{
    struct Row
    {
        char const* name;
        Shape shape;
        qint64 bound;
        bool read;
    } const rows[] = {
        {"at the bound", {3, 0, false}, 3 * kPerPlacement, true},
        {"one point past", {3, 0, false}, 3 * kPerPlacement - 1, false},
        {"computed size, at the bound", {3, 0, true}, 3 * kPerComputed, true},
        {"computed size, one point past", {3, 0, true}, 3 * kPerComputed - 1, false},
        {"two fabrics, at the bound", {2, 2, false}, 4 * kPerPlacement, true},
        {"two fabrics, each within, together past", {2, 2, false}, 3 * kPerPlacement, false},
        {"the first placement alone past", {1, 0, false}, kPerPlacement - 1, false},
        {"nothing placed, no room", {0, 0, false}, 0, true},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        QByteArray const body = markerBody(r.shape);
        CMarkerDirectReader reader;
        reader.Points_Places_Max = r.bound;
        if (r.read) {
            std::unique_ptr<CDbMarkerDrawing> back = reader.readBody(body);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(placedPoints(*back),
                      (r.shape.first + r.shape.second) * (r.shape.computed ? kPerComputed : kPerPlacement));
            // As the programs' reader reads it.
            std::unique_ptr<CDbMarkerDrawing> unbounded = CMarkerDirectReader().readBody(body);
            ASSERT_NE(unbounded, nullptr);
            EXPECT_EQ(CMarkerDirectWriter(back.get()).writeBody(0), CMarkerDirectWriter(unbounded.get()).writeBody(0));
        } else {
            EXPECT_EQ(KivTest::thrownText<FatalError>([&] { reader.readBody(body); }), refusalLine(r.bound));
        }
    }
}

// The tally belongs to one reading: a reader that reads again starts from nothing, and
// a refused reading leaves no tally behind.
TEST_F(PlacedPointsBound, EachReadingStartsItsTallyAgain)
{
    QByteArray const within = markerBody({3, 0, false});
    QByteArray const past = markerBody({4, 0, false});
    CMarkerDirectReader reader;
    reader.Points_Places_Max = 3 * kPerPlacement;
    EXPECT_NE(reader.readBody(within), nullptr);
    EXPECT_NE(reader.readBody(within), nullptr);
    EXPECT_THROW(reader.readBody(past), FatalError);
    EXPECT_NE(reader.readBody(within), nullptr);
}

// The reader programs use keeps the bound of the file wrapper, and a marker of real
// size lies far within it.
TEST_F(PlacedPointsBound, ProgramsReadWithTheWrappersBound)
{
    CMarkerDirectReader reader;
    EXPECT_EQ(reader.Points_Places_Max, kMarkerPlacedPointLimit);
    QByteArray const body = markerBody({3, 2, false});
    std::unique_ptr<CDbMarkerDrawing> back = reader.readBody(body);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(placedPoints(*back), 5 * kPerPlacement);
}

// A placed polygon that cannot be made for want of memory: the reader's door lets the
// failure through as lack of memory, where it once named a damaged placed group, and a
// program's load says so in its refusal.
TEST_F(PlacedPointsBound, MemoryThatRunsOutIsReportedAsSuch)
{
    QByteArray const body = markerBody({2, 1, false});
    std::string const line = "Cannot read the file: the memory ran out while reading it.";
    {
        CMarkerDirectReader reader;
        MarkerFileTest::FailingAllocation const failing(sizeof(CDbPolygone));
        EXPECT_EQ(KivTest::thrownText<ReadingOutOfMemory>([&] { reader.readBody(body); }), line);
        EXPECT_GE(failing.failed(), 1);
    }
    {
        CMarkerDirectReader reader;
        MarkerFileTest::FailingAllocation const failing(sizeof(CDbPolygone));
        EXPECT_THROW(reader.readBody(body), std::bad_alloc);
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString const path = folder.filePath(QStringLiteral("placed.mkr"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(body), body.size());
    file.close();
    QString refusal;
    {
        MarkerFileTest::FailingAllocation const failing(sizeof(CDbPolygone));
        EXPECT_EQ(Document::load(path, QString(), &refusal), nullptr);
        EXPECT_GE(failing.failed(), 1);
    }
    EXPECT_EQ(refusal.toStdString(), line);
    // With the memory back, the same file reads.
    refusal.clear();
    EXPECT_NE(Document::load(path, QString(), &refusal), nullptr);
    EXPECT_TRUE(refusal.isEmpty());
}
