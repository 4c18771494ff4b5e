// The fabric layer records: the golden layer with its index positions, guide lines in
// their order, free punches passed over, older versions written out by hand, and cut,
// flipped or hostile bytes refused without a crash or a leak.

#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using MarkerFileTest::Written;

namespace {

char const* const kLayer = "0000 0000 0001 0001 0000 0000 00000000 43160000 00000000 00000000 0000 0000 FFFF 0000 0000";

class LayerRecord : public ::testing::Test
{
protected:
    LayerRecord() : marker({true, true})
    {
        LaybookTest::useLatin1CompatCodec();
        marker.drawing().setVersions(5000, 5000);
        fabric()->Code_Largeur = 150;
        fabric()->Set_Largeur_Layer_Tissu(1, 150);
        fabric()->Set_Largeur_Layer_Tissu(2, 150);
    }

    CDbTissusObject* fabric() const { return marker.fabric(1); }
    CDbLayerTissuObject* layer(short n) const { return marker.layer(1, n); }

    Written write(short version = 5000)
    {
        Written out;
        QBuffer buffer(&out.bytes);
        buffer.open(QIODevice::WriteOnly);
        CMarkerDirectWriter writer(&marker.drawing());
        writer.Flux.setDevice(&buffer);
        setupRecordStream(writer.Flux);
        writer.writeTissuLayers(fabric(), 1, &out.index, fabric()->Layers, version);
        writer.Flux.setDevice(nullptr);
        return out;
    }

    // Reads into the fixture's fabric as the file reader does; the bytes left over.
    qint64 read(QByteArray const& bytes, short version = 5000)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        CMarkerDirectReader reader;
        reader.Drawing.reset(&marker.drawing());
        reader.Flux.setDevice(&buffer);
        setupRecordStream(reader.Flux);
        reader.Version = version;
        struct Release
        {
            CMarkerDirectReader& r;
            ~Release()
            {
                r.Flux.setDevice(nullptr);
                static_cast<void>(r.Drawing.release());
            }
        } release{reader};
        reader.readLayersForTissu(marker.drawing().Get_Styles(), fabric(), 1, fabric()->Layers);
        return buffer.bytesAvailable();
    }

    std::vector<double> positions(CDbLineTableObject const* table) const
    {
        std::vector<double> out;
        for (CDbLineObject const* l : table->Lignes)
            out.push_back(l->Position);
        return out;
    }

    LaybookTest::ScopedTextMetrics metrics;
    LaybookTest::MarkerFixture marker;
};

// One layer of version 5000 with the given guide-line sections and punch section.
QByteArray layer5000(std::string const& lines, std::string const& punches = "0000")
{
    return fromHexText(
        ("0000 0000 0001 0001 0000 0000 00000000 43160000 00000000 00000000 " + lines + " FFFF 0000 " + punches)
            .c_str());
}

std::vector<std::pair<double, double>> pointsOf(CDbPolygone const& polygon)
{
    std::vector<std::pair<double, double>> out;
    CDbVecteursObjectTable const& table = *polygon.Liste_Vect_Contour[0];
    for (short i = 0; i < table.Get_Nb_Points(); ++i)
        out.emplace_back(table[i].x, table[i].y);
    return out;
}

} // namespace

TEST_F(LayerRecord, TheGoldenLayerAndItsIndexPositions)
{
    Written const w = write();
    // Both layers of the fabric, the same record but for the layer number.
    ASSERT_EQ(w.bytes.size(), 76);
    EXPECT_EQ(hexText(w.bytes.left(38)), hexText(fromHexText(kLayer)));
    EXPECT_EQ(hexText(w.bytes.mid(38, 8)), "00 00 00 00 00 01 00 02");
    EXPECT_EQ(w.index.liste(15), QList<long>({2, 40}));
    EXPECT_EQ(w.index.liste(12), QList<long>({4, 42}));
    EXPECT_EQ(w.index.liste(13), QList<long>({16, 54}));
    EXPECT_EQ(w.index.liste(14), QList<long>({20, 58}));

    fabric()->Set_Largeur_Layer_Tissu(1, 0);
    EXPECT_EQ(read(w.bytes), 0);
    EXPECT_EQ(fabric()->Get_Largeur_Layer_Tissu(1), 150.0);
    EXPECT_EQ(layer(1)->Textes, nullptr);
    EXPECT_EQ(layer(1)->Display_Cut_Down, nullptr);
    EXPECT_EQ(hexText(write().bytes), hexText(w.bytes));
}

TEST_F(LayerRecord, GuideLinesComeBackInPositionOrder)
{
    marker.guideLine(1, 1, true, 5.0)->Label_Couleur = 1;
    marker.guideLine(1, 1, true, 2.5);
    CDbLineObject* vertical = marker.guideLine(1, 1, false, 3.0);
    vertical->Set_Texte(QStringLiteral("A"));
    vertical->Label_Couleur = 2;
    QByteArray const expected = layer5000("0002 40200000 0000 40A00000 0001 0001 40400000 00000002 0041 0002");
    EXPECT_EQ(hexText(write().bytes.left(expected.size())), hexText(expected));

    // Hand-built: the larger position first, equal positions told apart by their label.
    EXPECT_EQ(read(layer5000("0003 40A00000 0001 40200000 0000 40200000 0007 0001 40400000 00000002 0041 0002")
                   + fromHexText(kLayer)),
              0);
    CDbLineTableObject const* h = layer(1)->Lignes_Horizontales;
    EXPECT_EQ(positions(h), (std::vector<double>{2.5, 2.5, 5.0}));
    EXPECT_EQ((*h->Lignes.begin())->Label_Couleur, 0);
    EXPECT_EQ((*std::next(h->Lignes.begin()))->Label_Couleur, 7);
    EXPECT_TRUE((*h->Lignes.begin())->Horizontale);
    CDbLineObject const* v = *layer(1)->Lignes_Verticales->Lignes.begin();
    EXPECT_FALSE(v->Horizontale);
    EXPECT_EQ(v->Texte, QStringLiteral("A"));
    EXPECT_EQ(v->Label_Couleur, 2);

    // A vertical line left of -1 was a removed one.
    EXPECT_EQ(read(layer5000("0000 0002 C0000000 00000000 0000 BF800000 00000000 0000") + fromHexText(kLayer)), 0);
    EXPECT_EQ(positions(layer(1)->Lignes_Verticales), (std::vector<double>{-1.0}));
}

TEST_F(LayerRecord, FreePunchesOfTheFileArePassedOver)
{
    CDbGestPoinconsLibres* kept = layer(1)->Poincons_Libres;
    kept->Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(4, 5)));
    QByteArray const written = write().bytes;
    ASSERT_GT(written.size(), 76);

    kept->Supprimer_Tous_Les_Poincons();
    EXPECT_EQ(read(written), 0);
    EXPECT_EQ(layer(1)->Poincons_Libres, kept);
    EXPECT_EQ(kept->Get_Nb_Poincons(), 0);

    // Up to 4591 none is written; a layer without its container is refused from there.
    EXPECT_EQ(write(4591).bytes.size(), 72);
    delete layer(2)->Poincons_Libres;
    layer(2)->Poincons_Libres = nullptr;
    EXPECT_THROW(write(5000), AssertionError);
    EXPECT_EQ(write(4591).bytes.size(), 72);
}

TEST_F(LayerRecord, OlderVersionsReadTheFieldsTheyHeld)
{
    struct Case
    {
        short version;
        char const* hex;
        double width;
        double standBy;
        short label;
    };
    // Per layer: first short (from 250), groups, header (from 350), length, width (from
    // 394), area, stand-by (from 300), lines with labels from 310, texts and displays
    // from 270, punches at 4160 and from 4590.
    std::vector<Case> const cases = {
        {250, "0000 0000 40000000 3F800000 0001 40400000 0000", 150, 0, 0},
        {270, "0000 0000 40000000 3F800000 0000 0000 FFFF 0000", 150, 0, 0},
        {300, "0000 0000 40000000 3F800000 40800000 0000 0000 FFFF 0000", 150, 4, 0},
        {310, "0000 0000 40000000 3F800000 40800000 0001 40400000 0005 0000 FFFF 0000", 150, 4, 5},
        {350, "0000 0000 0001 0001 0000 0000 40000000 3F800000 40800000 0000 0000 FFFF 0000", 150, 4, 0},
        {394, "0000 0000 0001 0001 0000 0000 40000000 42C80000 3F800000 40800000 0000 0000 FFFF 0000", 100, 4, 0},
        {4160, "0000 0000 0001 0001 0000 0000 40000000 42C80000 3F800000 40800000 0000 0000 FFFF 0000 0000", 100, 4, 0},
        {4200, "0000 0000 0001 0001 0000 0000 40000000 42C80000 3F800000 40800000 0000 0000 FFFF 0000", 100, 4, 0},
        {4590, "0000 0000 0001 0001 0000 0000 40000000 42C80000 3F800000 40800000 0000 0000 FFFF 0000 0000", 100, 4, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.version);
        // Both layers of the fabric hold the same record.
        QByteArray const one = fromHexText(c.hex);
        EXPECT_EQ(read(one + one, c.version), 0);
        EXPECT_EQ(fabric()->Get_Largeur_Layer_Tissu(2), c.width);
        EXPECT_EQ(layer(2)->Longueur_Stand_By, c.standBy);
        CDbLineTableObject const* lines = layer(2)->Lignes_Horizontales;
        if (c.label != 0) {
            ASSERT_EQ(lines->Lignes.size(), 1u);
            EXPECT_EQ((*lines->Lignes.begin())->Label_Couleur, c.label);
        }
        fabric()->Set_Largeur_Layer_Tissu(2, 150);
    }
}

TEST_F(LayerRecord, Version200ReadsTheFirstLayerOnlyWithTheFabricsWidth)
{
    fabric()->Code_Largeur = 120;
    layer(1)->Longueur_Occupee = 30;
    layer(2)->Longueur_Occupee = 40;
    // Groups, one horizontal line at 2, no vertical line.
    EXPECT_EQ(read(fromHexText("0000 0001 40000000 0000"), 200), 0);
    EXPECT_EQ(fabric()->Get_Largeur_Layer_Tissu(1), 120.0);
    EXPECT_EQ(fabric()->Get_Largeur_Layer_Tissu(2), 150.0);
    EXPECT_EQ(layer(1)->Longueur_Occupee, 0.0);
    EXPECT_EQ(layer(2)->Longueur_Occupee, 40.0);
    EXPECT_EQ(positions(layer(1)->Lignes_Horizontales), (std::vector<double>{2.0}));
}

TEST_F(LayerRecord, CutFlippedAndHostileBytesAreRefused)
{
    marker.guideLine(1, 1, true, 5.0);
    CDbLineObject* vertical = marker.guideLine(1, 1, false, 3.0);
    vertical->Set_Texte(QStringLiteral("A"));
    layer(1)->Display_Cut_Down = new CDbDisplayGrandCutDownLayerObjectTable();
    layer(1)->Display_Cut_Down->append(CDbGrandeurCutDownDisplayObject{36, 38, 1, 2});
    QByteArray const bytes = write().bytes;

    for (int n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_ANY_THROW(read(bytes.left(n)));
    }
    for (int i = 0; i < bytes.size(); ++i) {
        QByteArray flipped = bytes;
        flipped[i] = static_cast<char>(flipped[i] ^ 0xFF);
        try {
            read(flipped);
        } catch (...) {
        }
    }

    struct Hostile
    {
        char const* name;
        std::string hex;
    };
    std::vector<Hostile> const hostile = {
        {"negative group count", "0000 FFFF"},
        {"group count beyond the bytes", "0000 7FFF 0000"},
        {"non-finite width", "0000 0000 0001 0001 0000 0000 00000000 7F800000 00000000 00000000"},
        {"line count beyond the bytes",
         "0000 0000 0001 0001 0000 0000 00000000 43160000 00000000 00000000 7FFF 00000000"},
        {"display count beyond the bytes",
         "0000 0000 0001 0001 0000 0000 00000000 43160000 00000000 00000000 0000 0000 FFFF 7FFF 0000"},
    };
    for (Hostile const& h : hostile) {
        SCOPED_TRACE(h.name);
        EXPECT_ANY_THROW(read(fromHexText(h.hex.c_str())));
    }
}

TEST_F(LayerRecord, AVerticalLinesTextIsReadFrom150)
{
    for (short version : {short(149), short(150)}) {
        SCOPED_TRACE(version);
        // Groups, no horizontal line, one vertical line at 3 with its text from 150.
        QByteArray const bytes = LaybookTest::recordBytes([&](QDataStream& s) {
            s << qint16(0) << qint16(0) << qint16(1) << 3.0f;
            if (version > 149)
                writeString(s, version, QStringLiteral("A"));
        });
        EXPECT_EQ(read(bytes, version), 0);
        ASSERT_EQ(layer(1)->Lignes_Verticales->Lignes.size(), 1u);
        CDbLineObject const* line = *layer(1)->Lignes_Verticales->Lignes.begin();
        EXPECT_EQ(line->Position, 3.0);
        EXPECT_EQ(line->Texte, version > 149 ? QStringLiteral("A") : QString());
    }
}

// The occupied length is measured once the groups' rectangles were computed again from
// their polygons: a stored rectangle that disagrees with them does not decide it, and
// one that agrees gives the length it always gave.
TEST_F(LayerRecord, TheLengthFollowsThePolygonsNotAStoredRectangle)
{
    short const style = marker.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {1, 1}}});
    CDbPieceObject* piece = marker.addPiece(1, style, 6, 4);
    marker.place(1, 1, piece, 1);
    // The rectangles as the program keeps them: measured by the area step.
    fabric()->Calculer_Aire_Place_Dans_Layer(1);
    Rect_Reel const agreed = layer(1)->Groupes_Places->Rect_Englobant;
    Rect_Reel const agreedPolys = layer(1)->Groupes_Places->Rect_Polys;
    ASSERT_NEAR(agreed.Droite, 6.0, 0.001);
    struct Case
    {
        char const* what;
        bool stale;
        Rect_Reel stored;
    } const cases[] = {
        {"agrees", false, agreed},
        {"left of the fabric start", true, Rect_Reel(-10, 4, -4, 0)},
        {"past the polygons", true, Rect_Reel(0, 4, 60, 0)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        CDbGrPolysObject* group = layer(1)->Groupes_Places;
        ASSERT_NE(group, nullptr);
        group->Rect_Englobant = c.stored;
        group->Rect_Polys = c.stale ? c.stored : agreedPolys;
        layer(1)->Longueur_Occupee = c.stored.Droite;
        QByteArray const bytes = write().bytes;
        layer(1)->Longueur_Occupee = -1;
        EXPECT_EQ(read(bytes), 0);
        EXPECT_EQ(layer(1)->Longueur_Occupee, agreed.Droite);
        ASSERT_NE(layer(1)->Groupes_Places, nullptr);
        EXPECT_EQ(layer(1)->Groupes_Places->Get_Rect_Englobant_GrPolys().Droite, agreed.Droite);
    }
}

// A plain polygon is rebuilt from its piece and moved to the centre its record gives;
// the layer's area step then measures its rectangle again. Moved by amounts such as
// these (a lock-in's copy lands 72.00006 along), the middle of the polygon's rectangle
// and its centre can differ in the last place of a double: a centre taken from the
// rectangle would be saved in place of the one read, and the next reading would move
// the piece by that much. A marker read and saved again writes what it read.
TEST_F(LayerRecord, APolygonReadKeepsTheCentreItsRecordGives)
{
    short const style = marker.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {1, 1}}});
    CDbPieceObject* piece = marker.addPiece(1, style, 12, 30);
    marker.place(1, 1, piece, 1);
    double moved = 0.0;
    for (double const dx : {72.00006, 80.00006, 0.1, 13.7}) {
        SCOPED_TRACE(dx);
        // Each reading puts new groups in the layer.
        CDbGrPolysObject* placed = layer(1)->Groupes_Places;
        ASSERT_NE(placed, nullptr);
        placed->Translate_GrPolys(fabric(), 1, t_Point2D(dx - moved, 0.00006));
        moved = dx;
        ASSERT_EQ(read(write().bytes), 0);
        QByteArray const first = write().bytes;
        ASSERT_EQ(read(first), 0);
        CDbPolygone const* polygon = layer(1)->Groupes_Places->Premier_Poly;
        ASSERT_NE(polygon, nullptr);
        std::vector<std::pair<double, double>> const points = pointsOf(*polygon);
        QByteArray const second = write().bytes;
        EXPECT_TRUE(second == first) << "saved again after reading, the layer writes other bytes";
        ASSERT_EQ(read(second), 0);
        EXPECT_EQ(pointsOf(*layer(1)->Groupes_Places->Premier_Poly), points);
    }
}
