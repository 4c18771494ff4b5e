// Counts a reader believes only when the bytes left can hold what they count: records
// written with large counts as the last thing in their stream read back whole and
// write the same bytes, and a placed piece of many points saves, loads and saves again.

#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/TraitInfo.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/Laybook/marker/file/PolygonRecordSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <boost/shared_ptr.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygonRecordTest::Bytes;
using PolygonRecordTest::OldPlain;
using PolygonRecordTest::PolygonRecord;

namespace {

QByteArray markerFileBytes(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A digitised outline: n corners on a circle of radius r round (r, r),
// counter-clockwise.
std::vector<t_Point2D> digitisedOutline(int n, double r = 20.0)
{
    std::vector<t_Point2D> corners;
    for (int i = 0; i < n; ++i) {
        double const a = 2.0 * M_PI * i / n;
        corners.emplace_back(r + r * std::cos(a), r + r * std::sin(a));
    }
    return corners;
}

// Plain points at the corners given, closed on the first when asked.
CDbVecteursObjectTable* pointsAt(std::vector<t_Point2D> const& corners, bool closed)
{
    auto* list = new CDbVecteursObjectTable();
    for (std::size_t i = 0; i < corners.size() + (closed ? 1 : 0); ++i) {
        t_Point2D const& corner = corners[i % corners.size()];
        list->push_back(MarkerFileTest::point(corner.x, corner.y));
    }
    return list;
}

// What a row of the table below adds to a marker of one style of one size, on one
// fabric of one layer, whose rectangle piece lies placed once.
struct Base
{
    MarkerFixture& m;
    short style;
    CDbGrPolysObject* group;
};

class RecordCounts : public ::testing::Test
{
protected:
    RecordCounts() { MarkerFileTest::prepareProcess(); }
    ~RecordCounts() override { LaybookTest::forgetCompatCodec(); }

    LaybookTest::ScopedTextMetrics metrics;
    QTemporaryDir folder;
};

} // namespace

// A plain placed polygon stores none of the points its record counts: its outline is
// its piece's. As the last group of a marker it once made the file unreadable from
// about 231 points on.
TEST_F(RecordCounts, APlacedPieceOfManyPointsIsReadBackAndSavedTheSame)
{
    ASSERT_TRUE(folder.isValid());
    for (int corners : {100, 231, 232, 400, 1200}) {
        SCOPED_TRACE(corners);
        MarkerFixture marker;
        short const style = marker.addStyle(QStringLiteral("coat"), {{38, QStringLiteral("M"), {1}}});
        CDbPieceObject* const piece = marker.addOutlinePiece(1, style, digitisedOutline(corners));
        marker.place(1, 1, piece, 1, LaybookTest::placedAt(30, 30));
        LaybookTest::settleForSaving(marker);
        boost::shared_ptr<Document> document = marker.handOver();
        // The fixture measures the placed area on the size's contour, the reader on the
        // rebuilt one, a unit of the last place apart: a loaded document is what saves
        // the bytes it was loaded from.
        QString previous;
        for (int cycle = 1; cycle <= 3; ++cycle) {
            SCOPED_TRACE(cycle);
            QString const path = folder.filePath(QStringLiteral("%1-%2.mkr").arg(corners).arg(cycle));
            ASSERT_TRUE(document->save(path, 0));
            if (cycle == 3) {
                EXPECT_TRUE(markerFileBytes(path) == markerFileBytes(previous));
            }
            document = Document::load(path, QString());
            if (document == nullptr) {
                ADD_FAILURE() << "the saved marker cannot be read";
                break;
            }
            CDbGrPolysObject const* const group = document->drawing()->Avoir_Tissu_Courant()->Premier_GrPolys_Layer(1);
            ASSERT_NE(group, nullptr);
            // The outline comes back whole, closed on its first corner.
            EXPECT_EQ(group->Premier_Poly->Liste_Vect_Contour[0]->Get_Nb_Points(), corners + 1);
            previous = path;
        }
    }
}

// Every record whose reader weighs a count against the bytes left, written with a
// large count in a marker body that ends soon after it, reads back and writes the same
// body: a check counting more than its record stores would refuse it.
TEST_F(RecordCounts, LargeCountsOfEveryRecordKindComeBackInAWholeBody)
{
    struct Row
    {
        char const* name;
        std::vector<bool> layers;
        short fabrics;
        std::function<void(Base&)> add;
        // The reader passes the free punches over: the body read back has none.
        bool sameBody = true;
    };
    std::vector<Row> const rows = {
        {"a polygon that stores 1200 outline points, 600 internal ones, 300 links and 200 texts",
         {true},
         1,
         [](Base& b) {
             // Smaller than the rectangle, so that the fabric's chain, in area order,
             // keeps the rectangle first as its placed polygon says.
             CDbPieceObject* round = b.m.addOutlinePiece(1, b.style, digitisedOutline(1200, 7));
             CDbPolygone* p = b.m.place(1, 1, round, 1, LaybookTest::placedAt(60, 30))->Premier_Poly;
             p->Etat_Conversion_Notch = 1;
             std::vector<t_Point2D> inside;
             for (int i = 0; i < 600; ++i)
                 inside.emplace_back(62 + (i % 30) * 0.3, 32 + (i / 30) * 0.3);
             Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Internes);
             p->Liste_Vect_Internes = pointsAt(inside, false);
             // Links drawn as a line of the pattern, which the file names by its
             // identifiers.
             Lien_Objet* const line = new Lien_Objet();
             t_Point_KIV* const first = round->Premier_Gabarit->Premier_Vecteur;
             L_Set_V1_V2(line, first, first->Vecteur_Suivant);
             G_Ajouter_Un_Lien_Fin(round, line);
             for (short k = 0; k < 300; ++k) {
                 CDbLienObject link;
                 link.Trait_Info = CDbTraitInfo(line);
                 link.Index_V1 = short(2 * k + 1);
                 link.Index_V2 = short(2 * k + 2);
                 p->Liens->getLienObjectTable().append(link);
             }
             for (int k = 0; k < 200; ++k)
                 Mk_Ajouter_Texte_A_Liste_De_Texte(p->Textes, MarkerFileTest::text("T", 70), false);
         }},
        {"500 fusion contours, the last of 1200 points",
         {true},
         1,
         [](Base& b) {
             std::vector<t_Point2D> const around{{-1, -1}, {25, -1}, {25, 15}, {-1, 15}};
             CDbContourObject* last = nullptr;
             for (int k = 0; k < 500; ++k) {
                 auto* c = new CDbContourObject();
                 c->Remplace_Contour(0, pointsAt(k == 499 ? digitisedOutline(1200, 15) : around, true));
                 c->Calc_Rect_Englobant_Selon_Premier_Contour(false);
                 (last == nullptr ? b.group->Contours_Fusion : last->Contour_Suivant) = c;
                 last = c;
             }
             short err = 0;
             b.group->Eval_Rect(&err);
             ASSERT_EQ(err, 0);
         }},
        {"1000 guide lines each way",
         {true},
         1,
         [](Base& b) {
             for (int k = 0; k < 1000; ++k) {
                 b.m.guideLine(1, 1, true, 0.25 * k);
                 b.m.guideLine(1, 1, false, 0.25 * k);
             }
         }},
        {"1000 cut-down displays",
         {true},
         1,
         [](Base& b) {
             for (int k = 0; k < 1000; ++k)
                 b.m.cutDownPair(1, 1, 38, 38, b.style, 0);
         }},
        {"500 free punches",
         {true},
         1,
         [](Base& b) {
             for (int k = 0; k < 500; ++k)
                 b.m.layer(1, 1)->Poincons_Libres->Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(k, 1)));
         },
         false},
        {"1000 swatch lines each way",
         {true},
         1,
         [](Base& b) {
             LaybookTest::Stripes swatch;
             for (int k = 0; k < 1000; ++k) {
                 swatch.horizontal.push_back(0.01 * k);
                 swatch.vertical.push_back(0.01 * k);
             }
             LaybookTest::stripes(b.m, 1, swatch);
         }},
        {"1000 links between pieces",
         {true},
         1,
         [](Base& b) {
             CDbLiensPiecesTableObject* table = b.m.links(1, b.style, {});
             for (int k = 0; k < 1000; ++k)
                 table->Liens->append(MarkerFixture::link(1, short(1 + k % 4), 1, short(1 + (k + 1) % 4)));
         }},
        {"a style and its piece in 300 sizes",
         {true},
         1,
         [](Base& b) {
             std::vector<LaybookTest::SizeRow> sizes;
             for (short k = 0; k < 300; ++k)
                 sizes.push_back({short(100 + k), QString(), {1}});
             short const wide = b.m.addStyle(QStringLiteral("wide"), sizes);
             b.m.addPiece(1, wide, 5, 5);
         }},
        {"500 document layers", std::vector<bool>(500, true), 1, [](Base&) {}},
        {"200 fabrics", {true}, 200, [](Base&) {}},
        {"1000 linked files",
         {true},
         1,
         [](Base& b) {
             for (int k = 0; k < 1000; ++k) {
                 auto* link = new CDbMarkFileLinkObject;
                 link->Set_FileLink(QString());
                 b.m.drawing().Links->Ajouter_Link(link);
             }
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m(row.layers, row.fabrics);
        m.drawing().setVersions(5000, 5000);
        short const style = m.addStyle(QStringLiteral("coat"), {{38, QStringLiteral("M"), {1}}});
        CDbPieceObject* const piece = m.addPiece(1, style, 20, 10);
        Base base{m, style, m.place(1, 1, piece, 1, LaybookTest::placedAt(5, 5))};
        row.add(base);
        LaybookTest::settleForSaving(m);
        CMarkerDirectReader::repairAfterReading(m.drawing(), 5000);

        QByteArray const body = CMarkerDirectWriter(&m.drawing()).writeBody(0);
        CMarkerDirectReader reader;
        QString refusal;
        reader.Refus = &refusal;
        std::unique_ptr<CDbMarkerDrawing> back;
        try {
            back = reader.readBody(body);
        } catch (std::exception const& e) {
            refusal = QString::fromUtf8(e.what());
        }
        ASSERT_NE(back, nullptr) << refusal.toStdString();
        if (row.sameBody) {
            EXPECT_TRUE(CMarkerDirectWriter(back.get()).writeBody(0) == body);
        }
    }
}

// A plain polygon cut down keeps a plain companion: both records count the outline
// points their piece gives and store none of them, here 1200 each, with a few dozen
// bytes after them. Each count once refused the record; listed without its pieces
// (the similar-marker search), the polygon reads as well.
TEST_F(PolygonRecord, ThePointsAPlainRecordCountsAreNotLookedForInTheBytesLeft)
{
    QByteArray const manyPoints = LaybookTest::fromHexText("04B0");
    OldPlain second;
    OldPlain first;
    first.cutDown = Bytes().s({1}).f({1}).s({1}).f({0}).data;
    first.companion = second.bytes().replace(0, 2, manyPoints);
    QByteArray const bytes = first.bytes().replace(0, 2, manyPoints);

    auto back = read(bytes, pieces());
    ASSERT_NE(back->Poly_Cut_Down, nullptr);
    // The outlines are the piece's: its five points, closed.
    EXPECT_EQ(back->Poly_Cut_Down->Liste_Vect_Contour[0]->Get_Nb_Points(), 5);

    CDbTissuFileObject file;
    auto* pieceFile = new CDbPieceFileObject();
    pieceFile->Quantite = 2;
    file.Ajoute_Une_Piece_File(pieceFile);
    auto listed = read(OldPlain().bytes().replace(0, 2, manyPoints), nullptr, 5000, &file);
    EXPECT_EQ(listed->Centre.x, 10.0);
}
