// Imported pieces placed by Document::addPiece, then saved, opened again and saved
// again: the file opens, holds what was placed, and the second save writes the bytes
// of the first. An import the marker cannot hold is refused before anything changes.

#include "KivCore/app/ModalHook.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/exchange/Piece.h"
#include "Laybook/exchange/PieceEditor.h"
#include "Laybook/exchange/XMLExporter.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/ModalNotes.h"
#include "tests/Laybook/exchange/ImportSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>

using namespace KivSystem;
using namespace ImportTest;

namespace {

QByteArray fileBytes(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The square 10 x 10 at the origin, with what the row gives it inside.
using Inside = std::function<void(PieceEditor&)>;

void internalLine(PieceEditor& editor)
{
    ASSERT_TRUE(editor.addContour(rectangle(0, 0, 10, 10)));
    ASSERT_TRUE(editor.addInternalSegment(pt(2, 2), pt(8, 5)));
}

void sewingLine(PieceEditor& editor)
{
    std::list<boost::shared_ptr<KivContour>> const lines{contourOf({pt(1, 1), pt(9, 1), pt(9, 9), pt(1, 9)})};
    ASSERT_TRUE(editor.addContourAndSewing(rectangle(0, 0, 10, 10), lines, false, false));
}

void curvedLine(PieceEditor& editor)
{
    ASSERT_TRUE(editor.addContour(rectangle(0, 0, 10, 10)));
    ASSERT_TRUE(editor.addInternalSegment(boost::shared_ptr<KivCurve>(new KivCurve(pt(2, 2), pt(8, 2)))));
}

// The polygons of a layer in chain order.
std::vector<CDbPolygone*> polygonsOf(CDbTissusObject* fabric, short layer)
{
    std::vector<CDbPolygone*> polygons;
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant) {
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            polygons.push_back(p);
    }
    return polygons;
}

// The totals of pieces the XML export gives, one per fabric layer.
QStringList exportedTotals(Document const& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    XMLExporter().exportDocument(document, &buffer, QString());
    QStringList totals;
    QDomDocument dom;
    dom.setContent(buffer.data());
    QDomNodeList const nodes = dom.elementsByTagName(QStringLiteral("total_pieces"));
    for (int i = 0; i < nodes.size(); ++i)
        totals << nodes.at(i).toElement().text();
    return totals;
}

// What a placed polygon's file keeps of its outline, label and lines: the contour and
// internal points, the label point and its width share, and each link's ends, kind and
// line info.
struct PolygonPicture
{
    std::vector<std::pair<double, double>> contour;
    std::vector<std::pair<double, double>> internal;
    std::vector<double> label;
    std::vector<std::vector<int>> links;

    bool operator==(PolygonPicture const& o) const
    {
        return contour == o.contour && internal == o.internal && label == o.label && links == o.links;
    }
};

PolygonPicture pictureOf(CDbPolygone const& polygon)
{
    PolygonPicture picture;
    for (CDbMarkPointObject const& p : polygon.Liste_Vect_Contour[0]->getPointObjectTable())
        picture.contour.emplace_back(p.x, p.y);
    for (CDbMarkPointObject const& p : polygon.Liste_Vect_Internes->getPointObjectTable())
        picture.internal.emplace_back(p.x, p.y);
    picture.label = {polygon.Centre.Direction_Notch_X, polygon.Centre.Direction_Notch_Y,
                     double(polygon.Centre.Caracteristique)};
    for (CDbLienObject const& l : polygon.Liens->getLienObjectTable()) {
        CDbTraitInfo const& line = l.Trait_Info;
        picture.links.push_back({l.V1_Sur_Contour, l.V2_Sur_Contour, l.Index_V1, l.Index_V2, int(l.Sorte),
                                 line.Rang_Segment, line.Est_Fin, line.Inverse});
    }
    return picture;
}

class ImportedPieceFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        setModalHook(LaybookTest::noteAndAnswerOk(&shown));
    }
    void TearDown() override { setModalHook(ModalHook()); }

    QString path(QString const& name) const { return folder.filePath(name); }

    // The piece made by the row's edits, its editor released as a filter releases it.
    static boost::shared_ptr<Piece> imported(Document& document, bool garment, Inside const& inside)
    {
        boost::shared_ptr<Piece> const piece = garment ? Piece::create(document, QStringLiteral("Front"), true)
                                                       : document.createPiece(QStringLiteral("Front"));
        inside(*Piece::startEdition(piece));
        return piece;
    }

    // A link without a pattern line writes two fresh identifiers, drawn from the
    // counter at each save. Saves to compare draw them from one number, above every
    // identifier alive at the first of them, so that equal content writes equal bytes.
    static std::int32_t freshIdentifiers() { return CDbID::s_prochain_disponible + 100000; }

    bool save(Document const& document, QString const& name, std::int32_t fresh, QByteArray* bytes)
    {
        std::int32_t const live = CDbID::s_prochain_disponible;
        CDbID::s_prochain_disponible = fresh;
        bool const saved = document.save(path(name), 0);
        CDbID::s_prochain_disponible = std::max(live, CDbID::s_prochain_disponible);
        *bytes = fileBytes(path(name));
        return saved;
    }

    // Saved under the name, then opened from it (null when it would not open).
    boost::shared_ptr<Document> reopened(Document const& document, QString const& name, std::int32_t fresh,
                                         QByteArray* bytes)
    {
        EXPECT_TRUE(save(document, name, fresh, bytes));
        return Document::load(path(name), QString());
    }

    // A marker made from one style, whose fabric 1 holds a piece (placed on layer 1 or
    // not) and fabric 2 none, handed over to its document with the current fabric given.
    static boost::shared_ptr<Document> styleMarker(LaybookTest::MarkerFixture& m, bool placed, short current)
    {
        short const style = m.addStyle(QStringLiteral("Shirt"), {{38, "38", {2}}});
        CDbPieceObject* const front = m.addPiece(1, style, 30.0, 20.0);
        if (placed)
            m.place(1, 1, front, 1);
        LaybookTest::settleForSaving(m);
        m.drawing().Set_Tissu_Courant(current);
        return m.handOver();
    }

    LaybookTest::ScopedTextMetrics metrics;
    QTemporaryDir folder;
    QStringList shown;
};

} // namespace

// The links of a placed import once named the pattern lines of a working copy of the
// piece, gone by the time the marker was saved. The polygon opened again has the
// outline and lines that were placed, and saves what it was read from.
TEST_F(ImportedPieceFiles, LinesOfAnImportedPieceSaveAndOpenAgain)
{
    struct Row
    {
        char const* name;
        bool garment;
        Inside inside;
    };
    Row const rows[] = {
        {"internal line, plain group", false, internalLine}, {"internal line, garment", true, internalLine},
        {"sewing line, plain group", false, sewingLine},     {"sewing line, garment", true, sewingLine},
        {"curved line, garment", true, curvedLine},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        boost::shared_ptr<Document> const document = Document::create(true);
        boost::shared_ptr<Piece> piece = imported(*document, row.garment, row.inside);
        document->addPiece(piece);
        piece.reset();
        std::vector<CDbPolygone*> const placed = polygonsOf(document->drawing()->Avoir_Tissu_Courant(), 1);
        ASSERT_EQ(placed.size(), 1u);
        ASSERT_NE(placed[0]->Liens, nullptr);
        EXPECT_GT(placed[0]->Liens->Get_Nb_Liens(), 0);

        std::int32_t const fresh = freshIdentifiers();
        QByteArray first;
        boost::shared_ptr<Document> const opened = reopened(*document, QStringLiteral("first.mrk"), fresh, &first);
        ASSERT_NE(opened, nullptr);
        std::vector<CDbPolygone*> const back = polygonsOf(opened->drawing()->Avoir_Tissu_Courant(), 1);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_TRUE(pictureOf(*back[0]) == pictureOf(*placed[0]));

        QByteArray second;
        boost::shared_ptr<Document> const again = reopened(*opened, QStringLiteral("second.mrk"), fresh, &second);
        ASSERT_NE(again, nullptr);
        QByteArray third;
        ASSERT_TRUE(save(*again, QStringLiteral("third.mrk"), fresh, &third));
        EXPECT_EQ(third, second);
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
}

// The reader counts a layer's pieces to place from the styles' orders, which an
// imported piece is not part of: after an import the layer holds the count the reader
// finds, so the file saved from what was read is the one that was saved.
TEST_F(ImportedPieceFiles, AnImportLeavesTheCountOfPiecesToPlaceTheReaderFinds)
{
    boost::shared_ptr<Document> const document = Document::create(true);
    document->addPiece(imported(*document, false, internalLine));
    document->addPiece(imported(*document, false, sewingLine));
    CDbLayerTissuObject const& layer = Layer_Tissu_Valide(*document->drawing()->Avoir_Tissu_Courant(), 1);
    std::int32_t const fresh = freshIdentifiers();
    QByteArray first;
    boost::shared_ptr<Document> const opened = reopened(*document, QStringLiteral("first.mrk"), fresh, &first);
    ASSERT_NE(opened, nullptr);
    QByteArray second;
    ASSERT_TRUE(save(*opened, QStringLiteral("second.mrk"), fresh, &second));
    CDbLayerTissuObject const& read = Layer_Tissu_Valide(*opened->drawing()->Avoir_Tissu_Courant(), 1);
    EXPECT_EQ(layer.Nb_Pieces_A_Placer, read.Nb_Pieces_A_Placer);
    EXPECT_EQ(second, first);
    // The export's total too.
    QStringList const totals = exportedTotals(*document);
    EXPECT_FALSE(totals.isEmpty());
    EXPECT_EQ(exportedTotals(*opened), totals);
}

// A piece too small for a label keeps its label point on its centre when it is
// converted; the reader measures the layer's groups again and places the label as for
// any piece. The import leaves the layer as it will be read, so the file saved from
// what was read is the one that was saved. (Once a find of the piece-import fuzz
// target: a sliver of a piece.)
TEST_F(ImportedPieceFiles, APieceTooSmallForALabelIsPlacedAsItWillBeRead)
{
    boost::shared_ptr<Document> const document = Document::create(true);
    boost::shared_ptr<Piece> const piece = document->createPiece(QStringLiteral("Sliver"));
    ASSERT_TRUE(Piece::startEdition(piece)->addContour(rectangle(1, 2, 0.5, 0.25)));
    document->addPiece(piece);
    std::vector<CDbPolygone*> const placed = polygonsOf(document->drawing()->Avoir_Tissu_Courant(), 1);
    ASSERT_EQ(placed.size(), 1u);
    std::int32_t const fresh = freshIdentifiers();
    QByteArray first;
    boost::shared_ptr<Document> const opened = reopened(*document, QStringLiteral("first.mrk"), fresh, &first);
    ASSERT_NE(opened, nullptr);
    std::vector<CDbPolygone*> const back = polygonsOf(opened->drawing()->Avoir_Tissu_Courant(), 1);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(pictureOf(*back[0]) == pictureOf(*placed[0]));
    QByteArray second;
    ASSERT_TRUE(save(*opened, QStringLiteral("second.mrk"), fresh, &second));
    EXPECT_EQ(second, first);
}

namespace {

// The half (0, 0), (100, 0), (100, 0.001), (0, 100), bulging on a curve from its
// third point to its fourth, unfolded about its first edge: the curve's end lies a
// hair from the fold's end.
void unfoldedBulgingHalf(PieceEditor& editor, KivPoint::Category first)
{
    Handle const c = pt(100, 0.001);
    Handle const d = pt(0, 100);
    boost::shared_ptr<KivContour> const outline = contourOf({pt(0, 0, first), pt(100, 0), c, d});
    boost::shared_ptr<KivCurve> const bulge = outline->addCurve(c, d);
    ASSERT_TRUE(bulge != nullptr);
    bulge->control()->x = 3.14159265358979323846;
    bulge->control()->y = 1000;
    ASSERT_TRUE(editor.addContour(outline));
    ASSERT_TRUE(editor.addMinitor(KivPoint(0, 0, KivPoint::Ordinary), KivPoint(100, 0, KivPoint::Ordinary)));
}

} // namespace

// What the editor takes, the marker saves. (Each row once a find of the piece-import
// fuzz target: a flat curved piece moved onto the bound, whose curve points the
// conversion computed again and rounded past it; a piece unfolded over itself, whose
// points the conversion merged under the curves holding them, which then read freed
// memory; a notch oriented near the float range, which a turn of the piece carried
// past it; a line doubling back over points a hair apart to an outline corner, where
// the conversion merged the points and a link from a point to itself kept the one
// merged away, which the merge then read; a piece unfolded twice, each time ending a
// reflected curve a hair from its own end, which the conversion merged away under the
// curve.)
TEST_F(ImportedPieceFiles, WhatTheEditorTakesIsSaved)
{
    struct Row
    {
        char const* name;
        std::function<void(PieceEditor&)> edit;
    };
    Row const rows[] = {
        {"a flat curve moved onto the bound",
         [](PieceEditor& editor) {
             Handle const a = pt(0, 0, KivPoint::CurveEndOff);
             Handle const b = pt(1, 0, KivPoint::CurvePointOff);
             boost::shared_ptr<KivContour> const flat = contourOf({a, b});
             boost::shared_ptr<KivCurve> const curve = flat->addCurve(a, b);
             ASSERT_TRUE(curve != nullptr);
             curve->control()->x = 0.1;
             curve->control()->y = 0.0;
             ASSERT_TRUE(editor.addContourAndSewing(flat, {}, false, false));
             editor.layoutPiece(KivPoint(5, -1000000, KivPoint::Ordinary));
         }},
        {"a piece unfolded twice, folding over itself the second time",
         [](PieceEditor& editor) {
             unfoldedBulgingHalf(editor, KivPoint::CurvePointOff);
             EXPECT_FALSE(editor.addMinitor(KivPoint(0, 100, KivPoint::Ordinary), KivPoint(0, 0, KivPoint::Ordinary)));
         }},
        {"a piece unfolded twice, the second time about a fold ending a hair from the first's end",
         [](PieceEditor& editor) {
             unfoldedBulgingHalf(editor, KivPoint::Ordinary);
             editor.addMinitor(KivPoint(100, 0.001, KivPoint::Ordinary), KivPoint(0, 0, KivPoint::Ordinary));
         }},
        {"a notch oriented near the float range, turned",
         [](PieceEditor& editor) {
             ASSERT_TRUE(editor.addContour(rectangle(0, 0, 10, 10)));
             Handle const notch = pt(5, 5);
             notch->setNotch(3e38, 3e38, 4);
             editor.addInternalPoint(notch);
             editor.rotationGroupe(1.0);
         }},
        {"a line doubling back over points a hair apart to an outline corner",
         [](PieceEditor& editor) {
             Handle const corner = pt(0, 0);
             ASSERT_TRUE(editor.addContour(contourOf({corner, pt(20, 20), pt(0, 20)})));
             // The fourth point lies where the second does: the line takes the second
             // again, and two links join it to the third.
             ASSERT_TRUE(editor.addInternalSegment(
                 contourOf({pt(-10, 1000), pt(0.001, 0.001), pt(0, 0.001), pt(0.001, 0.001), corner})));
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        boost::shared_ptr<Document> const document = Document::create(true);
        boost::shared_ptr<Piece> const piece = Piece::create(*document, QStringLiteral("Front"), true);
        row.edit(*Piece::startEdition(piece));
        document->addPiece(piece);
        ASSERT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" / ")).toStdString();
        ASSERT_EQ(polygonsOf(document->drawing()->Avoir_Tissu_Courant(), 1).size(), 1u);
        QByteArray bytes;
        EXPECT_TRUE(save(*document, QStringLiteral("taken.mrk"), freshIdentifiers(), &bytes));
        EXPECT_NE(Document::load(path(QStringLiteral("taken.mrk")), QString()), nullptr);
    }
}

// A fabric whose pieces come from styles binds every placed polygon to one of them,
// and the reader of a marker made from styles looks up the piece of every polygon on
// the current fabric: with an imported piece such a marker would never open again.
// The import is refused with nothing changed, whatever the current fabric.
TEST_F(ImportedPieceFiles, AMarkerMadeFromStylesRefusesAnImport)
{
    struct Row
    {
        char const* name;
        bool stylePiecePlaced;
        short fabric;
    };
    Row const rows[] = {
        {"style piece placed", true, 1},
        {"no style piece placed", false, 1},
        {"current fabric without pieces", true, 2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        shown.clear();
        LaybookTest::MarkerFixture m({true}, 2);
        boost::shared_ptr<Document> const document = styleMarker(m, row.stylePiecePlaced, row.fabric);
        std::int32_t const fresh = freshIdentifiers();
        QByteArray before;
        ASSERT_TRUE(save(*document, QStringLiteral("before.mrk"), fresh, &before));
        int const changes = m.drawing().Compteur_Modifications;

        document->addPiece(imported(*document, true, internalLine));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.front(), QStringLiteral("Cannot place an imported piece in a marker made from styles."));
        EXPECT_EQ(m.drawing().Compteur_Modifications, changes);
        EXPECT_EQ(m.drawing().Get_Tissu_Courant(), row.fabric);
        QByteArray after;
        ASSERT_TRUE(save(*document, QStringLiteral("after.mrk"), fresh, &after));
        EXPECT_EQ(after, before);
        // The marker as it was still opens.
        EXPECT_NE(Document::load(path(QStringLiteral("after.mrk")), QString()), nullptr);
    }
}

// A polygon of no piece laid where the reader refuses it (by hand, as no edit lays it
// there any more): the save answers false and the earlier file stays as it was. The
// reader looks for the pieces of the current fabric's polygons on the layers whose sizes
// it shows; elsewhere it takes a polygon of no piece on a fabric without pieces.
TEST_F(ImportedPieceFiles, AMarkerItsReaderWouldRefuseIsNotSaved)
{
    struct Row
    {
        char const* name;
        std::vector<bool> layers;
        short current;
        short fabric;
        short layer;
        bool widthless;
        bool saved;
    };
    Row const rows[] = {
        {"on a fabric with pieces", {true}, 1, 1, 1, false, false},
        {"on the current fabric without pieces", {true}, 2, 2, 1, false, false},
        {"on a layer shown of several", {true, true}, 2, 2, 2, false, false},
        {"on another fabric without pieces", {true}, 1, 2, 1, false, true},
        {"on a layer without width", {true}, 2, 2, 1, true, true},
        {"on a layer not shown", {true, false}, 2, 2, 2, false, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        LaybookTest::MarkerFixture m(row.layers, 2);
        boost::shared_ptr<Document> const document = styleMarker(m, true, row.current);
        std::int32_t const fresh = freshIdentifiers();
        QByteArray before;
        ASSERT_TRUE(save(*document, QStringLiteral("kept.mrk"), fresh, &before));

        CDbGrPolysObject* chain = nullptr;
        imported(*document, false, internalLine)->Convertir_Groupes_KIV_En_Groupes_Marker(&chain);
        ASSERT_NE(chain, nullptr);
        short err = 0;
        Mettre_Liste_GrPolys_Dans_Layer_Tissu(m.fabric(row.fabric), row.layer, chain, &err);
        ASSERT_EQ(err, 0);
        if (row.widthless)
            m.fabric(row.fabric)->Set_Largeur_Layer_Tissu(row.layer, 0.0);

        QByteArray after;
        EXPECT_EQ(save(*document, QStringLiteral("kept.mrk"), fresh, &after), row.saved);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.mrk")});
        if (!row.saved) {
            EXPECT_EQ(after, before);
            continue;
        }
        boost::shared_ptr<Document> const opened = Document::load(path(QStringLiteral("kept.mrk")), QString());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(polygonsOf(opened->drawing()->Avoir_Tissu(short(row.fabric - 1)), row.layer).size(), 1u);
    }
}
