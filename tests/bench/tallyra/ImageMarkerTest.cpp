// The main job's picture of a saved marker fits in a bounded number of pixels
// whatever the marker's proportions: a short marker on a wide fabric once made a
// picture 2,400 pixels wide and tens of thousands tall (611 MB for one small piece on
// a fabric 150 wide).
#include "bench/tallyra/ImageMarker.h"

#include "tests/Laybook/MarkerFixture.h"

#include <QDomDocument>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Picture
{
    QSize pixels; // of the PNG
    QSizeF frame; // of the drawing, in centimetres, as its SVG gives it
};

// A marker of `count` pieces of width × 1 laid end to end on a layer `fabric` wide;
// its picture.
Picture pictureOf(double width, int count, double fabric, QString const& base)
{
    LaybookTest::MarkerFixture m;
    short const style = m.addStyle(QStringLiteral("Trousers"), {{36, QStringLiteral("36"), {static_cast<short>(count)}}});
    KivSystem::CDbPieceObject* piece = m.addPiece(1, style, width, 1.0);
    m.layer(1, 1)->Largeur = fabric;
    for (int i = 0; i < count; ++i)
        m.place(1, 1, piece, 1, LaybookTest::placedAt(width * i, 0.0));
    LaybookTest::settleForSaving(m);
    n_Banc::t_ImageMarker const image = n_Banc::DessinerMarker(&m.drawing(), base);
    QFile svg(image.svg);
    QDomDocument document;
    if (!svg.open(QIODevice::ReadOnly) || !document.setContent(&svg))
        return {};
    QDomElement const root = document.documentElement();
    auto const centimetres = [&root](char const* name) {
        return root.attribute(QLatin1String(name)).chopped(2).toDouble();
    };
    return {QImageReader(image.png).size(), QSizeF(centimetres("width"), centimetres("height"))};
}

} // namespace

TEST(ImageMarker, ThePictureFitsInItsBoundWhateverTheProportions)
{
    struct Row
    {
        char const* name;
        double width;
        int count;
        double fabric;
        // The long side of the picture, across the fabric or along it.
        bool tall;
    } const rows[] = {
        {"one 2 x 1 piece on a fabric 150 wide", 2.0, 1, 150.0, true},
        {"one 2 x 1 piece on a fabric 600 wide", 2.0, 1, 600.0, true},
        {"a square marker", 150.0, 1, 150.0, false},
        {"a long marker, as the main job's", 50.0, 20, 150.0, false},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Picture const picture = pictureOf(row.width, row.count, row.fabric, folder.filePath(QStringLiteral("marker")));
        QSize const size = picture.pixels;
        ASSERT_TRUE(size.isValid());
        ASSERT_FALSE(picture.frame.isEmpty());
        EXPECT_LE(size.width(), 2400);
        EXPECT_LE(size.height(), 2400);
        EXPECT_EQ(row.tall ? size.height() : size.width(), 2400);
        EXPECT_EQ(row.tall, picture.frame.height() > picture.frame.width());
        // Not stretched: the short side is the drawing's at the scale of the long one,
        // within a pixel.
        double const scale = 2400.0 / std::max(picture.frame.width(), picture.frame.height());
        EXPECT_NEAR(row.tall ? size.width() : size.height(),
                    scale * std::min(picture.frame.width(), picture.frame.height()), 1.0);
    }
}
