// The record of the groups of a layer: golden bytes, groups with fusion contours read
// back and written again, blocking headers of older versions written out by hand, the
// kept sections of each group, and cut, flipped or hostile bytes refused without a
// crash or a leak.

#include "Laybook/marker/groups/GrPolysObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/io/Sections.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using MarkerFileTest::listOf;
using MarkerFileTest::point;

namespace {

// A square polygon of a fabric without pieces, which keeps its lists in the record.
CDbPolygone* square(double left)
{
    auto* p = new CDbPolygone(0, 0, 0, 0);
    p->Remplace_Contour(0, listOf({{left, 0}, {left + 2, 0}, {left + 2, 2}, {left, 2}, {left, 0}}));
    p->No_Section = 1;
    p->Aire = 4;
    p->Centre.x = left + 1;
    p->Centre.y = 1;
    p->Centre.Caracteristique = 1;
    p->Rect_Englobant = Rect_Reel(left, 2, left + 2, 0);
    return p;
}

CDbContourObject* fusionContour()
{
    auto* c = new CDbContourObject();
    c->Remplace_Contour(0, listOf({{-1, -1}, {5, -1}, {5, 3}, {-1, 3}, {-1, -1}}));
    // As the model keeps it, so that reading, which evaluates it again, keeps it too.
    c->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    c->Centre.x = 2;
    c->Centre.y = 1;
    return c;
}

void setHeader(CDbGrPolysObject& g)
{
    g.Blocking.Sorte = 2;
    g.Blocking.Uniforme = false;
    g.Blocking.Marge_1 = 1;
    g.Blocking.Marge_2 = 2;
    g.Blocking.Marge_3 = 0.5;
    g.Blocking.Marge_4 = 0;
    g.Blocking.Garder_Crans = true;
    g.Blocking.Index_Block = 3;
    g.Blocking.Relation = 1;
    g.Blocking.Code_Placement = 1;
    g.Set_Index_Depart_Cut_Info_Fusing(4);
}

char const* const kHeader = "0002 0000 3F800000 40000000 3F000000 00000000 0000 0001 0003 0001 0001 0004";
char const* const kEndOfSections = "BC209E4C 00000000 0000000C";

// A chain of groups, freed with its groups.
struct Chain
{
    Chain() = default;
    Chain(Chain const&) = delete;
    Chain& operator=(Chain const&) = delete;
    ~Chain() { CDbGrPolysObject::Detruire_Suite_De_GrPolys(&first); }

    CDbGrPolysObject* add()
    {
        auto* g = new CDbGrPolysObject();
        if (last == nullptr) {
            first = g;
        } else {
            last->Suivant = g;
            g->Precedent = last;
        }
        last = g;
        return g;
    }

    CDbGrPolysObject* first = nullptr;
    CDbGrPolysObject* last = nullptr;
};

class GroupRecord : public ::testing::Test
{
protected:
    GroupRecord() { marker.drawing().setVersions(5000, 5000); }

    CDbTissusObject* fabric() const { return marker.fabric(1); }

    QByteArray write(CDbGrPolysObject* first, short version = 5000, t_Table_Index* index = nullptr)
    {
        return recordBytes([&](QDataStream& s) {
            CDbGrPolysObject::writeChain(s, first, &marker.drawing(), index, fabric(), version);
        });
    }

    // As the layer reader does: the count, then each group in a chain; unless told
    // otherwise, the whole record must be taken.
    void read(QByteArray const& bytes, Chain& chain, short version = 5000, bool whole = true)
    {
        Reading r(bytes);
        qint16 n = 0;
        r.stream >> n;
        for (short i = 0; i < n; ++i)
            chain.add()->read(r.stream, version, &marker.drawing(), fabric(), nullptr, 1);
        if (whole) {
            EXPECT_TRUE(r.stream.atEnd()) << "read " << r.position() << " of " << bytes.size();
        }
    }

    // One group with no polygon and one empty fusion contour, as version v holds it,
    // around the given blocking header.
    static QByteArray headerOnly(short v, char const* header)
    {
        std::string hex = "0001 0000 ";
        if (v >= 351)
            hex += "0000 ";
        hex += "00000000 0001 ";
        if (v >= 270 && v <= 350)
            hex += "7777 ";
        hex += header;
        // The contour: its count twice, the rectangle, the centre.
        hex += " 0000 0000 00000000 00000000 3F800000 3F800000 00000000 00000000";
        if (v > 4590)
            hex += std::string(" ") + kEndOfSections;
        return fromHexText(hex.c_str());
    }

    LaybookTest::ScopedTextMetrics metrics;
    LaybookTest::MarkerFixture marker;
};

} // namespace

TEST_F(GroupRecord, ALayerWithoutGroupsIsItsCountAndIsIndexed)
{
    t_Table_Index index;
    EXPECT_EQ(hexText(write(nullptr, 5000, &index)), "00 00");
    EXPECT_EQ(index.liste(15), QList<long>({0}));
}

TEST_F(GroupRecord, AGroupWithoutFusionContoursWritesNoHeader)
{
    Chain chain;
    CDbGrPolysObject* g = chain.add();
    g->Premier_Poly = square(0);
    g->Aire = 4;
    QByteArray const polygon
        = recordBytes([&](QDataStream& s) { g->Premier_Poly->write(s, &marker.drawing(), fabric(), 5000); });

    QByteArray const bytes = write(chain.first);
    QByteArray const expected = fromHexText("0001 0001") + polygon
        + fromHexText((std::string("0000 40800000 0000 ") + kEndOfSections).c_str());
    EXPECT_EQ(hexText(bytes), hexText(expected));

    Chain back;
    read(bytes, back);
    ASSERT_NE(back.first, nullptr);
    EXPECT_FALSE(back.first->Get_Selection());
    EXPECT_EQ(back.first->Aire, 4.0);
    EXPECT_EQ(back.first->Contours_Fusion, nullptr);
    EXPECT_EQ(back.first->Get_Rect_Englobant_GrPolys().Droite, 2.0);
    EXPECT_EQ(hexText(write(back.first)), hexText(bytes));
}

TEST_F(GroupRecord, FusionContoursAndTheBlockingHeaderComeBack)
{
    Chain chain;
    for (double left : {0.0, 10.0}) {
        CDbGrPolysObject* g = chain.add();
        g->Premier_Poly = square(left);
        g->Premier_Poly->Poly_Suivant = square(left + 3);
        g->Aire = 8;
    }
    CDbGrPolysObject* fused = chain.first;
    setHeader(*fused);
    fused->Contours_Fusion = fusionContour();
    fused->Contours_Fusion->Contour_Suivant = fusionContour();
    chain.last->Sections.insert(7, QByteArray("kept"));

    QByteArray const bytes = write(chain.first);
    EXPECT_NE(hexText(bytes).find(hexText(fromHexText(kHeader))), std::string::npos);

    Chain back;
    read(bytes, back);
    ASSERT_NE(back.last, back.first);
    CDbGrPolysObject const& g = *back.first;
    EXPECT_EQ(g.Get_Nb_Polygones(), 2);
    EXPECT_EQ(g.Blocking.Sorte, 2);
    EXPECT_FALSE(g.Blocking.Uniforme);
    EXPECT_EQ(g.Blocking.Marge_2, 2.0);
    EXPECT_EQ(g.Blocking.Marge_3, 0.5);
    EXPECT_TRUE(g.Blocking.Garder_Crans);
    EXPECT_EQ(g.Blocking.Index_Block, 3);
    EXPECT_EQ(g.Blocking.Relation, 1);
    EXPECT_EQ(g.Blocking.Code_Placement, 1);
    EXPECT_EQ(g.Get_Index_Depart_Cut_Info_Fusing(), 4);
    ASSERT_NE(g.Contours_Fusion, nullptr);
    ASSERT_NE(g.Contours_Fusion->Contour_Suivant, nullptr);
    EXPECT_EQ(g.Contours_Fusion->Contour_Suivant->Contour_Suivant, nullptr);
    EXPECT_EQ(g.Contours_Fusion->Liste_Vect_Contour[0]->Get_Nb_Points(), 5);
    EXPECT_EQ((*g.Contours_Fusion->Liste_Vect_Contour[0])[2].x, 5.0);
    EXPECT_NEAR(g.Contours_Fusion->Rect_Englobant.Haut, 3.0, 1e-4);
    EXPECT_EQ(g.Contours_Fusion->Centre.x, 2.0);
    // Each group keeps its own sections.
    EXPECT_TRUE(back.first->Sections.isEmpty());
    EXPECT_EQ(back.last->Sections.value(7), QByteArray("kept"));
    EXPECT_EQ(hexText(write(back.first)), hexText(bytes));
}

TEST_F(GroupRecord, BlockingHeadersOfOlderVersions)
{
    struct Case
    {
        short version;
        char const* header;
        short kind;
        bool uniform;
        double m1, m2, m3, m4;
        bool positive;
        short index;
    };
    std::vector<Case> const cases = {
        // Negative margins of 180 stood for the opposite sides.
        {180, "0000 C0000000 BF800000", 0, false, 0, 0, 2, 1, true, 0},
        {180, "0001 C0000000 00000000", 0, true, -2, 0, 0, 0, true, 0},
        {194, "0000 3F800000 40000000 40400000 40800000", 0, false, 1, 2, 3, 4, true, 0},
        {195, "0007 0000 3F800000 40000000 40400000 40800000", 1, false, 1, 2, 3, 4, true, 0},
        // Between 195 and 350 the kind is only "cut" or not; a short before it is skipped.
        {300, "0007 0000 3F800000 40000000 40400000 40800000", 1, false, 1, 2, 3, 4, true, 0},
        {350, "0000 0001 3F800000 00000000 00000000 00000000", 0, true, 1, 0, 0, 0, true, 0},
        // From 351 the group's texts come first and the kind is kept as it stands.
        {351, kHeader, 2, false, 1, 2, 0.5, 0, false, 3},
        // The positive side is kept only from 4500.
        {4499, "0002 0000 3F800000 40000000 3F000000 00000000 0000 0001 0003 0001 0001 0004", 2, false, 1, 2, 0.5, 0,
         false, 3},
        {4500, kHeader, 2, false, 1, 2, 0.5, 0, true, 3},
        {4591, kHeader, 2, false, 1, 2, 0.5, 0, true, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.version);
        Chain back;
        read(headerOnly(c.version, c.header), back, c.version);
        ASSERT_NE(back.first, nullptr);
        CDbBlockingObject const& b = back.first->Blocking;
        EXPECT_EQ(b.Sorte, c.kind);
        EXPECT_EQ(b.Uniforme, c.uniform);
        EXPECT_EQ(b.Marge_1, c.m1);
        EXPECT_EQ(b.Marge_2, c.m2);
        EXPECT_EQ(b.Marge_3, c.m3);
        EXPECT_EQ(b.Marge_4, c.m4);
        EXPECT_EQ(b.Garder_Crans, c.positive);
        EXPECT_EQ(b.Index_Block, c.index);
        EXPECT_EQ(back.first->Contours_Fusion->Rect_Englobant.Droite, 1.0);
    }
}

TEST_F(GroupRecord, CutFlippedAndHostileBytesAreRefused)
{
    Chain chain;
    CDbGrPolysObject* g = chain.add();
    g->Premier_Poly = square(0);
    setHeader(*g);
    g->Contours_Fusion = fusionContour();
    QByteArray const bytes = write(chain.first);

    // Every cut ends in a refusal, never in a crash or a group read from zeros.
    for (int n = 2; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        Chain back;
        EXPECT_ANY_THROW(read(bytes.left(n), back));
    }
    // Flipped bytes may read or be refused; they never crash or leak.
    for (int i = 0; i < bytes.size(); ++i) {
        QByteArray flipped = bytes;
        flipped[i] = static_cast<char>(flipped[i] ^ 0xFF);
        Chain back;
        try {
            read(flipped, back, 5000, false);
        } catch (...) {
        }
    }

    struct Hostile
    {
        char const* name;
        std::string hex;
    };
    std::vector<Hostile> const hostile = {
        {"negative polygon count", "0001 FFFF"},
        {"polygon count beyond the bytes", "0001 7FFF 0000 0000 0000 0000"},
        {"negative point count", "0001 0001 FFFF 0000 0000 0000"},
        {"negative text count", "0001 0001 0000 0000 0000 8000"},
        {"point count beyond the bytes", "0001 0001 7FFF 0000 0000 0000"},
        {"fusion count beyond the bytes", "0001 0000 0000 00000000 7FFF"},
        {"non-finite area", "0001 0000 0000 7FC00000 0000"},
        {"contour count beyond the bytes",
         std::string("0001 0000 0000 00000000 0001 ") + kHeader
             + " 7FFF 7FFF 00000000 00000000 00000000 00000000 00000000 00000000"},
    };
    for (Hostile const& h : hostile) {
        SCOPED_TRACE(h.name);
        Chain back;
        EXPECT_ANY_THROW(read(fromHexText(h.hex.c_str()), back));
    }
}

TEST_F(GroupRecord, AGroupWithNothingToBoundIsRefused)
{
    Chain back;
    EXPECT_EQ(LaybookTest::thrownText<FatalError>([&] {
                  read(fromHexText((std::string("0001 0000 0000 00000000 0000 ") + kEndOfSections).c_str()), back);
              }),
              "Unexpected error:invalid trial rect.");
}

TEST_F(GroupRecord, TooManyGroupsForTheRecordWriteNothing)
{
    Chain chain;
    for (int i = 0; i < 32768; ++i)
        chain.add();
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    EXPECT_EQ(LaybookTest::thrownText<FatalError>(
                  [&] { CDbGrPolysObject::writeChain(s, chain.first, &marker.drawing(), nullptr, fabric(), 5000); }),
              "Unexpected error:cannot write this tissue.");
    EXPECT_TRUE(bytes.isEmpty());
}

// Up to 179 a group holds no area of its own: it is its polygons' sum. Up to 249 the
// layer's length and area are gathered from its groups as they are read.
TEST_F(GroupRecord, OldGroupsGiveTheLayerItsLengthAndArea)
{
    short const style = marker.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {2}}});
    LaybookTest::PieceOptions options;
    options.single = false;
    options.perGarment = 2;
    marker.addPiece(1, style, 4, 3, options);
    CDbLayerTissuObject* const layer = marker.layer(1, 1);

    // One group of one plain polygon of 170: size 38 of piece 1, centre (10, 20); its
    // counts, section, display, piece, bundle, size, thousands, flags, split part, no
    // blocking, no companion, angle and area, centre and rectangle in floats.
    {
        QByteArray const bytes = fromHexText("0001 0001 0004 0000 0000 0001 0001 0001 0000 0026 0000 0000 FFFF FFFF"
                                             " FFFF FFFF FFFF 00000000 41400000 41200000 41A00000"
                                             " 41940000 41000000 41AC0000 41400000");
        Chain back;
        read(bytes, back, 170);
        ASSERT_NE(back.first, nullptr);
        ASSERT_NE(back.first->Premier_Poly, nullptr);
        EXPECT_GT(back.first->Aire, 0.0);
        EXPECT_EQ(back.first->Aire, back.first->Premier_Poly->Aire);
        EXPECT_EQ(layer->Aire_Placee, back.first->Aire);
        EXPECT_EQ(layer->Longueur_Occupee, back.first->Get_Rect_Englobant_GrPolys().Droite);
    }

    // A group of area 5 with an empty fusion contour: gathered up to 249, not from 250.
    for (short version : {short(180), short(249), short(250)}) {
        SCOPED_TRACE(version);
        layer->Aire_Placee = 0;
        std::string const header
            = version < 195 ? "0000 00000000 00000000" : "0000 0000 00000000 00000000 00000000 00000000";
        std::string const hex
            = "0001 0000 40A00000 0001 " + header + " 0000 0000 00000000 00000000 3F800000 3F800000 00000000 00000000";
        Chain back;
        read(fromHexText(hex.c_str()), back, version);
        ASSERT_NE(back.first, nullptr);
        EXPECT_EQ(back.first->Aire, 5.0);
        EXPECT_EQ(layer->Aire_Placee, version <= 249 ? 5.0 : 0.0);
    }
}

// A layer of a reference file read without its document: the groups the group writer
// stored, read with the reference fabric's piece-files into a fabric-file layer (the
// first taken, the others chained onto it), give the layer's size blocks.
TEST_F(GroupRecord, AReferenceLayerReadInFileModeGivesItsSizeBlocks)
{
    short const style = marker.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {2}}, {40, QStringLiteral("40"), {2}}});
    CDbPieceObject* piece = marker.addPiece(1, style, 2.0, 2.0);
    auto at = [](double x, double y, short bundle) {
        LaybookTest::Placement where;
        where.x = x;
        where.y = y;
        where.bundle = bundle;
        where.bundleTable = 1;
        return where;
    };
    marker.place(1, 1, piece, 1, at(9, 19, 65));
    marker.place(1, 1, piece, 1, at(19, 19, 65));
    marker.place(1, 1, piece, 2, at(49, 19, 66));
    QByteArray const bytes = write(marker.layer(1, 1)->Groupes_Places);

    // The reference fabric's only piece-file, of another style than the document's.
    CDbTissuFileObject file;
    auto* pieceFile = new CDbPieceFileObject();
    pieceFile->No_Style = 7;
    pieceFile->Quantite = 1;
    file.Ajoute_Une_Piece_File(pieceFile);
    file.Nouvelle_Liste_Layers_Tissu(1);
    CDbLayerTissu& layer = file.Get_Layer_Tissu(0);

    Reading r(bytes);
    qint16 n = 0;
    r.stream >> n;
    ASSERT_EQ(n, 3);
    CDbGrPolysObject* last = nullptr;
    for (short i = 0; i < n; ++i) {
        auto* g = new CDbGrPolysObject();
        if (last == nullptr) {
            layer.Set_GrPolys_Places_Layer_File(g);
        } else {
            last->Suivant = g;
            g->Precedent = last;
        }
        last = g;
        g->read(r.stream, 5000, nullptr, nullptr, &file, 1);
    }
    EXPECT_TRUE(r.stream.atEnd());

    layer.Creer_Blocs_Tissus_File(&file);
    ASSERT_NE(layer.Blocs, nullptr);
    ASSERT_EQ(layer.Blocs->size(), 2u);
    CDbBlockGrandeursObject const& first = *layer.Blocs->at(0);
    EXPECT_EQ(first.Rect.Gauche, 9.0);
    EXPECT_EQ(first.Rect.Droite, 21.0);
    EXPECT_EQ(first.Rect.Bas, 19.0);
    EXPECT_EQ(first.Rect.Haut, 21.0);
    EXPECT_EQ(first.Style, 7);
    ASSERT_EQ(first.Get_Nb_Grandeurs_Bloc(), 1);
    EXPECT_EQ(first.Get_Ind_Grandeur(0), 1);
    EXPECT_EQ((*first.Grandeurs)[0].Bundles, (std::set<short>{65}));
    CDbBlockGrandeursObject const& second = *layer.Blocs->at(1);
    EXPECT_EQ(second.Rect.Gauche, 49.0);
    EXPECT_EQ(second.Get_Ind_Grandeur(0), 2);
    EXPECT_EQ((*second.Grandeurs)[0].Bundles, (std::set<short>{66}));
}
