// The line info of a contour link: where it starts, its record and how the record
// finds its pattern link again; and the screen sink that paints straight strokes.

#include "tests/Laybook/marker/links/LinkTestSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/links/TraitInfo.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace LinkTest;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// The drawing goes in with the info because the record names the piece that holds the link, and
// that piece is found among the drawing's fabrics.
QByteArray lineInfoBytes(CDbMarkerDrawing const& drawing, CDbTraitInfo const& info)
{
    return recordBytes([&](QDataStream& s) { info.write(drawing, s); });
}

} // namespace

// Of the styles made with 0, 1 and 2, only 1 makes the info start reversed. A link whose style is
// gone and a null link must both be accepted and start unreversed.
TEST(LineInfo, StartsReversedOnlyForAStyleRunningBackwards)
{
    SmallDrawing d(0);
    struct Row
    {
        Lien_Objet* link;
        bool reversed;
    };
    Lien_Objet* withoutStyle = d.newLink(900);
    delete withoutStyle->Trait;
    // Cleared right after the delete, so that the constructor below meets a link without style and
    // not a pointer to freed memory.
    withoutStyle->Trait = nullptr;
    for (Row const& row : {Row{d.newLink(901, 1), true}, Row{d.newLink(902, 0), false}, Row{d.newLink(903, 2), false},
                           Row{withoutStyle, false}, Row{nullptr, false}}) {
        CDbTraitInfo const info(row.link);
        EXPECT_EQ(info.Lien_KIV, row.link);
        EXPECT_EQ(info.Inverse, row.reversed);
        // An info built from a link starts at rank -1, even when that link is null.
        EXPECT_EQ(info.Rang_Segment, -1);
        EXPECT_FALSE(info.Est_Fin);
        EXPECT_EQ(info.Distance, 0.0);
        EXPECT_TRUE(info.Direction == t_Point2D::Point2D_Nul);
    }
}

TEST(LineInfo, RecordNamesTheLinkAndItsHoldingPiece)
{
    SmallDrawing d(1);
    Lien_Objet* l7 = d.newLink(7);
    SmallDrawing::hang(d.addPiece(0, 42, 2), {l7});
    CDbTraitInfo info(l7);
    info.Rang_Segment = 4;
    info.Est_Fin = true;
    info.Direction = t_Point2D(1.0, 0.0);
    info.Distance = 3.5;
    QByteArray const bytes = lineInfoBytes(*d.drawing, info);
    // Big-endian, 16 bytes: link identifier 7, piece identifier 42 (2A), the piece's style 2, then
    // rank 4, end flag 1 and reversed flag 0 in two bytes each. Direction and distance have no
    // place in it.
    EXPECT_EQ(hexText(bytes), hexText(fromHexText("00000007 0000002A 0002 0004 0001 0000")));

    // Reading finds the link again; the working values are not stored and stay.
    CDbTraitInfo back;
    back.Direction = t_Point2D(0.0, 2.0);
    back.Distance = 9.0;
    Reading r(bytes);
    back.read(*d.drawing, r.stream);
    EXPECT_EQ(r.stream.status(), QDataStream::Ok);
    EXPECT_EQ(back.Lien_KIV, l7);
    EXPECT_EQ(back.Rang_Segment, 4);
    EXPECT_TRUE(back.Est_Fin);
    EXPECT_FALSE(back.Inverse);
    EXPECT_TRUE(back.Direction == t_Point2D(0.0, 2.0));
    EXPECT_EQ(back.Distance, 9.0);
}

TEST(LineInfo, WithoutPatternLinkFreshIdentifiersAndStyleZeroMatchNothing)
{
    SmallDrawing d(1);
    SmallDrawing::hang(d.addPiece(0, 42, 2), {d.newLink(7)});
    CDbTraitInfo info;
    info.Rang_Segment = 3;
    info.Inverse = true;
    QByteArray const bytes = lineInfoBytes(*d.drawing, info);
    ASSERT_EQ(bytes.size(), 16);
    // The first eight bytes are identifiers drawn anew for this record, so they have no value to
    // compare with. What follows is known: style 0, rank 3, end flag 0, reversed 1.
    EXPECT_EQ(hexText(bytes.mid(8)), hexText(fromHexText("0000 0003 0000 0001")));

    // Starts out holding link 7, so that the null found after reading shows that a failed search
    // clears the link and does not merely leave it.
    CDbTraitInfo back(d.links.front().get());
    Reading r(bytes);
    back.read(*d.drawing, r.stream);
    EXPECT_EQ(back.Lien_KIV, nullptr);
    EXPECT_EQ(back.Rang_Segment, 3);
    EXPECT_TRUE(back.Inverse);
}

TEST(LineInfo, TheLastHolderInFabricThenChainOrderIsStored)
{
    SmallDrawing d(2);
    Lien_Objet* shared = d.newLink(7);
    // The piece of fabric 1 is made before that of fabric 0, so the order of making and the order
    // of the fabrics disagree. The record names piece 60 (3C) of style 5, the last in fabric
    // order.
    SmallDrawing::hang(d.addPiece(1, 60, 5), {shared});
    // The shared link comes last in this chain because it has a single next pointer: a link hung
    // after it would also appear in the chain of piece 60.
    SmallDrawing::hang(d.addPiece(0, 50, 4), {d.newLink(8), shared});
    d.addPiece(1, 61, 6); // holds nothing
    QByteArray const bytes = lineInfoBytes(*d.drawing, CDbTraitInfo(shared));
    EXPECT_EQ(hexText(bytes.left(10)), hexText(fromHexText("00000007 0000003C 0005")));
}

TEST(LineInfo, APieceWithoutTheLinkNowHeldOrMissingGivesNone)
{
    SmallDrawing d(2);
    SmallDrawing::hang(d.addPiece(0, 42, 2), {d.newLink(8)});
    // Link 7 does exist, in piece 43 of the same style 2, yet it must not be taken for a record
    // naming piece 42: the piece identifier has to match as well.
    SmallDrawing::hang(d.addPiece(1, 43, 2), {d.newLink(7)});
    for (char const* hex : {"00000007 0000002A 0002 0000 0000 0000",    // piece 42 lacks link 7
                            "00000007 00000063 0002 0000 0000 0000"}) { // no piece 99
        CDbTraitInfo back(d.links.front().get());
        Reading r(fromHexText(hex));
        back.read(*d.drawing, r.stream);
        EXPECT_EQ(back.Lien_KIV, nullptr) << hex;
    }
}

// The search ends at the first piece of the stored style once a candidate is held,
// whichever piece that is: a later piece with the stored identifier is not reached.
TEST(LineInfo, TheSearchStopsAtTheFirstPieceOfTheStoredStyleOnceACandidateIsHeld)
{
    SmallDrawing d(2);
    Lien_Objet* first = d.newLink(7);
    SmallDrawing::hang(d.addPiece(0, 42, 1), {first});
    // This piece has the stored style 2 and comes while the link of the first piece 42 is held, so
    // it ends the search. The piece 42 of fabric 1 would fit the record better but is never looked
    // at.
    d.addPiece(0, 44, 2);
    Lien_Objet* second = d.newLink(7);
    SmallDrawing::hang(d.addPiece(1, 42, 2), {second});
    CDbTraitInfo back;
    Reading r(fromHexText("00000007 0000002A 0002 0000 0000 0000"));
    back.read(*d.drawing, r.stream);
    EXPECT_EQ(back.Lien_KIV, first);
}

TEST(LineInfo, FlagsAreTrueForAnyNonZeroValue)
{
    SmallDrawing d(0);
    CDbTraitInfo back;
    // The rank is signed, so FFFF reads as -1. The flags 0002 and 8000 both have a clear lowest
    // bit, so a test of that bit alone would miss them.
    Reading r(fromHexText("00000007 0000002A 0002 FFFF 0002 8000"));
    back.read(*d.drawing, r.stream);
    EXPECT_EQ(back.Rang_Segment, -1);
    EXPECT_TRUE(back.Est_Fin);
    EXPECT_TRUE(back.Inverse);
}

TEST(LineInfo, ATruncatedRecordChangesNothing)
{
    SmallDrawing d(1);
    Lien_Objet* l7 = d.newLink(7);
    SmallDrawing::hang(d.addPiece(0, 42, 2), {l7});
    QByteArray const whole = fromHexText("00000007 0000002A 0002 0004 0001 0001");
    // The cuts run from 0 to 15 bytes. At 15 all but half of the last flag is there, and still no
    // field may be set: the record is taken whole or not at all.
    for (int size = 0; size < whole.size(); ++size) {
        CDbTraitInfo back;
        back.Rang_Segment = 9;
        Reading r(whole.left(size));
        back.read(*d.drawing, r.stream);
        EXPECT_NE(r.stream.status(), QDataStream::Ok) << size;
        EXPECT_EQ(back.Lien_KIV, nullptr) << size;
        EXPECT_EQ(back.Rang_Segment, 9) << size;
        EXPECT_FALSE(back.Est_Fin) << size;
        EXPECT_FALSE(back.Inverse) << size;
    }
}

TEST(ScreenSink, PaintsOneStrokeWithThePainterPen)
{
    SmallDrawing d(0);
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the sink and then the painter before the pixels are read from the
        // image.
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 1));
        CDbTraitParamsEcran sink(d.drawing.get(), 3, t_Point2D(1.5, -2.0), &painter);
        EXPECT_TRUE(sink.Get_Translation() == t_Point2D(1.5, -2.0));
        EXPECT_EQ(sink.Layer, 3);
        // A one pixel pen at y 10.5 covers row 10. The sink's translation is only kept for
        // callers: added here, its -2 would move the stroke to row 8 and leave the tested pixel
        // white.
        sink.Dessine_Trait_Simple(t_Point2D(2.0, 10.5), t_Point2D(18.0, 10.5));
    }
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(10, 5)), QColor(Qt::white));
}

TEST(ScreenSink, KeepsTheBaseAnswersDrawsNothingWithoutPainterAndNeedsADrawing)
{
    SmallDrawing d(0);
    CDbTraitParamsEcran sink(d.drawing.get(), 0, t_Point2D(), nullptr);
    EXPECT_NO_THROW(sink.Dessine_Trait_Simple(t_Point2D(0.0, 0.0), t_Point2D(5.0, 5.0)));
    EXPECT_EQ(static_cast<int>(sink.Get_Preference_Output()), 0);
    t_Point_KIV point;
    point.x = 4.0;
    point.y = 7.0;
    // The base conversion gives the point's own x and y back unchanged.
    EXPECT_TRUE(sink.Avoir_Coordonnes_Gradees(point) == t_Point2D(4.0, 7.0));
    EXPECT_THROW(CDbTraitParamsEcran(nullptr, 0, t_Point2D(), nullptr), AssertionError);
}
