// The texts of a placed polygon whose lists the file stores, through saves and loads of
// the whole document: a piece of a style whose notches were converted, and a piece
// imported with its information label and a note. Each cycle gives back every text, in
// its order, and a loaded document writes the file it came from again.

#include "Laybook/exchange/ImportPrimitives.h"
#include "Laybook/exchange/Piece.h"
#include "Laybook/exchange/PieceEditor.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <boost/shared_ptr.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

// The one polygon of the first placed group of the current fabric's first layer.
CDbPolygone* onlyPolygon(Document const& document)
{
    CDbTissusObject* const fabric = document.drawing()->Avoir_Tissu_Courant();
    if (fabric == nullptr || fabric->Premier_GrPolys_Layer(1) == nullptr)
        return nullptr;
    return fabric->Premier_GrPolys_Layer(1)->Premier_Poly;
}

// The texts in their order, each with its lines joined by '|'.
std::string textsOf(CDbPolygone const& polygon)
{
    QStringList texts;
    CDbTextPolyTableIter walk(polygon);
    CDbTextObject* text = nullptr;
    while (walk.Suivant(&text))
        texts << (text != nullptr ? text->Lignes.join(QLatin1Char('|')) : QStringLiteral("<none>"));
    return texts.join(QStringLiteral("; ")).toStdString();
}

QByteArray savedFile(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

boost::shared_ptr<KivPoint> at(double x, double y)
{
    return boost::shared_ptr<KivPoint>(new KivPoint(x, y, KivPoint::Ordinary));
}

class PolygonTexts : public ::testing::Test
{
protected:
    PolygonTexts()
    {
        MarkerFileTest::prepareProcess();
        EXPECT_TRUE(folder.isValid());
    }
    ~PolygonTexts() override { LaybookTest::forgetCompatCodec(); }

    // A piece of a style placed once, its notches converted, so that its lists go into
    // the file: its label first, then two texts of the pattern.
    boost::shared_ptr<Document> stylePiece()
    {
        short const style = marker.addStyle(QStringLiteral("coat"), {{38, QStringLiteral("M"), {1}}});
        CDbPieceObject* const piece = marker.addPiece(1, style, 20, 10);
        CDbPolygone* const polygon = marker.place(1, 1, piece, 1, LaybookTest::placedAt(5, 5))->Premier_Poly;
        polygon->Etat_Conversion_Notch = 1;
        for (char const* line : {"Front", "Cut 2", "Notch at hem"})
            Mk_Ajouter_Texte_A_Liste_De_Texte(polygon->Textes, MarkerFileTest::text(line, 15), false);
        LaybookTest::settleForSaving(marker);
        return marker.handOver();
    }

    // A square imported into a marker made for it (a fabric of no style): its
    // information label first, then a note.
    static boost::shared_ptr<Document> importedPiece()
    {
        boost::shared_ptr<Document> const document = Document::create(true);
        boost::shared_ptr<Piece> const piece = document->createPiece(QStringLiteral("Front"));
        boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
        boost::shared_ptr<KivContour> const square(new KivContour);
        for (auto const& corner : {std::make_pair(0.0, 0.0), {20.0, 0.0}, {20.0, 20.0}, {0.0, 20.0}})
            square->addPoint(at(corner.first, corner.second), boost::shared_ptr<KivPoint>());
        EXPECT_TRUE(editor->addContour(square));
        EXPECT_TRUE(editor->addPieceInfo({KivText(10, 10, 0, 0, QStringLiteral("PIECE NAME: Front"), QString())}));
        EXPECT_TRUE(editor->addPieceText({KivText(10, 5, 0, 0, QStringLiteral("Keep the grain"), QString())}));
        document->addPiece(piece);
        return document;
    }

    LaybookTest::ScopedTextMetrics metrics;
    MarkerFixture marker;
    QTemporaryDir folder;
};

} // namespace

TEST_F(PolygonTexts, EveryTextComesBackFromEachSaveAndLoad)
{
    struct Row
    {
        char const* name;
        std::function<boost::shared_ptr<Document>()> make;
        std::string texts;
    } const rows[] = {
        {"style piece, notches converted", [this] { return stylePiece(); }, "Front; Cut 2; Notch at hem"},
        {"imported piece", [] { return importedPiece(); }, "Front|Front|1,Single; Keep the grain"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        boost::shared_ptr<Document> document = row.make();
        ASSERT_NE(onlyPolygon(*document), nullptr);
        ASSERT_EQ(textsOf(*onlyPolygon(*document)), row.texts);
        QByteArray loaded;
        for (int cycle = 1; cycle <= 3; ++cycle) {
            SCOPED_TRACE(cycle);
            QString const path = folder.filePath(QStringLiteral("%1-%2.mkr").arg(row.name).arg(cycle));
            ASSERT_TRUE(document->save(path, 0));
            document = Document::load(path, QString());
            ASSERT_NE(document, nullptr);
            ASSERT_NE(onlyPolygon(*document), nullptr);
            EXPECT_EQ(textsOf(*onlyPolygon(*document)), row.texts);
            // A loaded document saves the file it was loaded from, byte for byte.
            if (cycle == 3) {
                EXPECT_TRUE(savedFile(path) == loaded);
            }
            loaded = savedFile(path);
        }
    }
}
