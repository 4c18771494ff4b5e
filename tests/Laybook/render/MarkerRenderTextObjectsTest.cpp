// The user's texts on the marker, straight or along a path, measured with the fake
// text metrics (10 pixels a character, 20 a line, 10 per centimetre: a character is
// 1 cm wide and a line 2 cm high).

#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/render/RecordingDevice.h"
#include "tests/Laybook/render/VisibleArea.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using KivSystem::CDbTextObject;
using KivSystem::CMarkerRender;
using KivSystem::DrawContext;
using KivSystem::MarkerFilter;
using LaybookTest::RecordedCall;
using LaybookTest::RecordingDevice;

namespace textObjectsTest {

namespace {

// Marker centimetres on the device at `scale` pixels each, Y up, cosmetic pen.
struct TextObjectScene
{
    // Marker point (x, y) lands on device pixel (scale * x, 1000 - scale * y), so the usual anchor
    // (10, 20) comes out at (40, 920) at scale 4. The type goes straight to the recording device;
    // the tests pass 4 for a printer.
    explicit TextObjectScene(double scale = 4.0, int type = 0) : device(2000, 2000, type), painter(&device)
    {
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        // The translation has to come before the scaling. Qt applies the later call to the points
        // first, so in the other order the 1000 would be multiplied by the scale and the drawing
        // would leave the device.
        painter.translate(0, 1000);
        painter.scale(scale, -scale);
        QPen pen(Qt::black);
        pen.setCosmetic(true);
        painter.setPen(pen);
        // Kept as the reference for two kinds of check: that the renderer hands the painter back
        // unchanged, and where a marker point should land on the device.
        view = painter.transform();
    }
    // The settings are one instance shared by the tests, so a display flag changed in one of them
    // must not reach the next.
    ~TextObjectScene() { KivSystem::CDbMarkerShareGlobales::Reset_Instance(); }

    // One entry for each recorded text call, in drawing order; empty when no text reached the
    // device.
    QStringList texts() const
    {
        QStringList result;
        for (RecordedCall const& call : device.engine().callsOf(RecordedCall::Text))
            result << call.text;
        return result;
    }

    // The order of these members matters. The fake metrics are in place before anything is drawn
    // and go last, and the painter is built on the device, so it must be destroyed before it.
    LaybookTest::ScopedTextMetrics metrics;
    RecordingDevice device;
    QPainter painter;
    QTransform view;
};

// Each string is one line of the text, and (x, y) is the anchor in marker centimetres. The default
// section 1 matches the section most tests ask the renderer to draw; with another one the text
// would be passed over.
std::unique_ptr<CDbTextObject> textOf(QStringList const& lines, double x = 10, double y = 20, short section = 1)
{
    auto text = std::make_unique<CDbTextObject>();
    text->Set_Les_Lignes(lines);
    text->Centre.x = x;
    text->Centre.y = y;
    text->Work_Section = section;
    return text;
}

// The text follows a path through the points (the text keeps copies).
void followPath(CDbTextObject& text, std::vector<QPointF> const& points)
{
    QList<t_Objet_KIV*> objects;
    // Owns the points while the list beside it holds plain pointers to them. Growing this vector
    // moves the owners but not the points, so the pointers already collected stay valid until
    // setPath has returned.
    std::vector<std::unique_ptr<t_Point_KIV>> owned;
    for (QPointF const& point : points) {
        owned.push_back(std::make_unique<t_Point_KIV>());
        *owned.back() = t_Point2D(point.x(), point.y());
        objects << owned.back().get();
    }
    text.setPath(objects);
}

} // namespace

// Draws a two-line text at several angles. The size stored in the text is that of the upright box
// around the turned block, not of the block itself.
TEST(MarkerRenderTextObjects, AStraightTextIsCentredOnItsAnchorAndStoresItsDrawnSize)
{
    struct Row
    {
        // In degrees. 90 and -90 give the same box, so the sign shows in the drawing but not in
        // the stored size.
        double angle;
        double width;
        double height;
    };
    // The block is 2 cm wide (two characters) and 4 cm high (two lines). Turned by 45 degrees, its
    // box measures (2 + 4) / sqrt(2) = 3 * sqrt(2), about 4.24 cm, both ways.
    double const diagonal = 3 * std::sqrt(2.0);
    const Row rows[] = {{0, 2, 4}, {90, 4, 2}, {45, diagonal, diagonal}, {-90, 4, 2}};
    for (Row const& row : rows) {
        TextObjectScene scene;
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        auto text = textOf({QStringLiteral("AB"), QStringLiteral("C")});
        text->Angle = row.angle;
        // Starts at a value the renderer is not expected to give, so finding 0 afterwards proves
        // that the call wrote the code.
        short code = -1;
        render.drawTextObject(nullptr, 1, 0, text.get(), false, false, &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(scene.texts(), (QStringList{QStringLiteral("AB"), QStringLiteral("C")})) << row.angle;
        // The renderer writes the measured size back into the text it draws, which is why every
        // row starts from a new text.
        EXPECT_NEAR(text->Largeur_Bloc, row.width, 1e-9) << row.angle;
        EXPECT_NEAR(text->Hauteur_Bloc, row.height, 1e-9) << row.angle;
        // The anchor, at the centre of the box, lands where the view puts (10, 20).
        QVector<RecordedCall> const drawn = scene.device.engine().callsOf(RecordedCall::Text);
        ASSERT_FALSE(drawn.isEmpty());
        QPointF const anchor = drawn[0].transform.map(QPointF(10, 20));
        EXPECT_NEAR(anchor.x(), 40, 1e-6) << row.angle;
        EXPECT_NEAR(anchor.y(), 920, 1e-6) << row.angle;
        EXPECT_EQ(scene.painter.transform(), scene.view) << "the painter is given back";
    }
}

// Two different refusals are told apart here: a null text or one in section 0 reports a code,
// while a text that merely belongs to another section is passed over with code 0. The piece flag
// lifts both section checks.
TEST(MarkerRenderTextObjects, CodesAndSectionsDecideWhatIsDrawn)
{
    struct Row
    {
        bool null;
        // The section stored in the text; the next field is the one the renderer is asked to draw.
        short textSection;
        short section;
        bool pieceText;
        short code;
        bool drawn;
        char const* why;
    };
    const Row rows[] = {
        {true, 1, 1, false, 3068, false, "a null text"},
        {false, 0, 1, false, 3073, false, "a text in no section"},
        {false, 2, 1, false, 0, false, "a text of another section"},
        {false, 1, 1, false, 0, true, "a text of the section"},
        {false, 0, 1, true, 0, true, "a piece text is drawn whatever its section"},
        {false, 2, 1, true, 0, true, "a piece text of another section"},
    };
    for (Row const& row : rows) {
        TextObjectScene scene;
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        auto text = textOf({QStringLiteral("T")}, 10, 20, row.textSection);
        short code = -1;
        render.drawTextObject(nullptr, row.section, 0, row.null ? nullptr : text.get(), row.pieceText, false, &code);
        EXPECT_EQ(code, row.code) << row.why;
        // Looks at calls of every kind, not just texts, so a refused text may not leave a box or a
        // line behind either.
        EXPECT_EQ(!scene.device.calls().isEmpty(), row.drawn) << row.why;
    }
}

TEST(MarkerRenderTextObjects, EmptyTextsAndBadAnchorsDrawNothingWrong)
{
    struct Row
    {
        QStringList lines;
        double x;
        // False: nothing may reach the device.
        bool drawn;
        // The size expected in the text after the call, in centimetres; 7 means that the call left
        // it alone.
        double width;
        double height;
        char const* why;
    };
    double const nan = std::nan("");
    const Row rows[] = {
        {{}, 10, false, 7, 7, "no lines: nothing drawn, the stored size kept"},
        {{QString(), QString()}, 10, true, 0, 4, "two empty lines are a line break"},
        {{QStringLiteral("AB")}, nan, false, 7, 7, "an anchor that is not a number"},
    };
    for (Row const& row : rows) {
        TextObjectScene scene;
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        auto text = textOf(row.lines, row.x);
        // No row measures 7 by 7, so this value tells a size left untouched from one worked out
        // again. The two empty lines replace it with 0 wide and 2 * 2 = 4 high.
        text->Largeur_Bloc = 7;
        text->Hauteur_Bloc = 7;
        short code = -1;
        render.drawTextObject(nullptr, 1, 0, text.get(), false, false, &code);
        // Having nothing to draw is no error: even the anchor that is not a number gives code 0.
        EXPECT_EQ(code, 0) << row.why;
        // Rows marked as drawn are not checked for calls, since empty lines need not send anything
        // to the device; their proof is the new size.
        if (!row.drawn) {
            EXPECT_TRUE(scene.device.calls().isEmpty()) << row.why;
        }
        EXPECT_NEAR(text->Largeur_Bloc, row.width, 1e-9) << row.why;
        EXPECT_NEAR(text->Hauteur_Bloc, row.height, 1e-9) << row.why;
        EXPECT_EQ(scene.painter.transform(), scene.view) << row.why;
    }
}

// The dashed box marks a selection and belongs to marker texts. A piece text gets none even when
// it is selected.
TEST(MarkerRenderTextObjects, OnlyASelectedMarkerTextIsBoxed)
{
    struct Row
    {
        bool selected;
        bool pieceText;
        bool boxed;
    };
    const Row rows[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (Row const& row : rows) {
        TextObjectScene scene;
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        auto text = textOf({QStringLiteral("AB")});
        text->Set_Selection(row.selected);
        short code = 0;
        render.drawTextObject(nullptr, 1, 0, text.get(), row.pieceText, false, &code);
        QVector<RecordedCall> const boxes = scene.device.engine().callsOf(RecordedCall::Rects);
        // Stops the test on a wrong count, because the first box is read just below.
        ASSERT_EQ(boxes.size(), row.boxed ? 1 : 0) << row.selected << row.pieceText;
        if (row.boxed) {
            EXPECT_EQ(boxes[0].pen.style(), Qt::DashLine);
            EXPECT_EQ(boxes[0].brush.style(), Qt::NoBrush);
            // The box is the text's: 2 x 2 cm around the anchor.
            QRectF const box = (boxes[0].transform * scene.view.inverted())
                                   .mapRect(QRectF(boxes[0].points[0], boxes[0].points[1]));
            // The box's own transform takes it to the device and the inverted view brings it back
            // to marker centimetres, so the numbers do not depend on the scale. Two characters
            // give a width of 2 and one line a height of 2.
            EXPECT_NEAR(box.width(), 2, 1e-6);
            EXPECT_NEAR(box.height(), 2, 1e-6);
            EXPECT_NEAR(box.center().x(), 10, 1e-6);
            EXPECT_NEAR(box.center().y(), 20, 1e-6);
        }
    }
}

// On a path each letter is drawn by itself. Below 3 device pixels of line height a plain box
// stands in for the letter, except on a printer, where the same 2 pixels still give letters.
TEST(MarkerRenderTextObjects, LettersAlongAPathAreBoxesWhenTooSmallToRead)
{
    struct Row
    {
        double scale;
        int type;
        bool letters;
        char const* why;
    };
    // A line is 2 cm high: 2 pixels at scale 1, 4 at scale 2.
    const Row rows[] = {
        {1, 0, false, "under 3 pixels on screen: boxes"},
        {2, 0, true, "over 3 pixels: letters"},
        {1, 4, true, "on a printer: always letters"},
    };
    for (Row const& row : rows) {
        TextObjectScene scene(row.scale, row.type);
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        auto text = textOf({QStringLiteral("A B")}, 0, 0);
        // The path starts at (0, 0), as does the anchor, so it is not shifted and the letters can
        // be compared directly with the view. It is 20 cm long, ample for three characters of 1
        // cm.
        followPath(*text, {{0, 0}, {20, 0}});
        short code = -1;
        render.drawTextObject(nullptr, 1, 0, text.get(), false, false, &code);
        EXPECT_EQ(code, 0) << row.why;
        QVector<RecordedCall> const letters = scene.device.engine().callsOf(RecordedCall::Text);
        // Both kinds are collected because a row must show one and none of the other: two letters
        // and no box, or two boxes and no letter.
        QVector<RecordedCall> const boxes = scene.device.engine().callsOf(RecordedCall::Rects);
        // The space is skipped.
        EXPECT_EQ(letters.size(), row.letters ? 2 : 0) << row.why;
        EXPECT_EQ(boxes.size(), row.letters ? 0 : 2) << row.why;
        for (RecordedCall const& call : row.letters ? letters : boxes) {
            // A letter's origin stands on its baseline, 2 x (1 - 0.8) cm under the line.
            QPointF const origin = row.letters ? call.points[0] : QPointF(call.points[0].x(), call.points[1].y());
            // For a box the origin is taken at its left and lower edge, the corner that matches a
            // letter's starting point. At scale 2 the 0.4 cm drop puts it 0.8 pixels further down
            // the device.
            QPointF const device = call.transform.map(origin);
            QPointF const expected = scene.view.map(QPointF(origin.x(), origin.y() - 0.4));
            EXPECT_NEAR(device.x(), expected.x(), 1e-6) << row.why;
            EXPECT_NEAR(device.y(), expected.y(), 1e-6) << row.why;
            if (!row.letters) {
                // The cell: a character wide, a line high, in font pixels of the device.
                double const m = 96 / 2.54;
                // With m at about 37.8 font pixels a centimetre, the cell is about 37.8 wide and
                // 75.6 high, before the call's transform shrinks it to the device.
                EXPECT_NEAR(call.points[1].x() - call.points[0].x(), 1 * m, 1e-6);
                EXPECT_NEAR(call.points[1].y() - call.points[0].y(), 2 * m, 1e-6);
            }
        }
        EXPECT_EQ(scene.painter.transform(), scene.view) << row.why;
    }
}

// A path running leftwards would put its text upside down, so it is read from its other end. Top
// and left then become bottom and right, which makes it equal to the forward path drawn with the
// opposite alignment.
TEST(MarkerRenderTextObjects, APathDrawnRightToLeftIsReadTheOtherWayWithItsAlignmentMirrored)
{
    // Draws AB along the path in a scene of its own and returns where the letters start, in device
    // pixels, in drawing order.
    auto drawn = [](std::vector<QPointF> const& path, int alignment) {
        TextObjectScene scene(2.0);
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        // The path is moved by the anchor minus its origin: 5 to the right.
        auto text = textOf({QStringLiteral("AB")}, 5, 0);
        followPath(*text, path);
        text->Alignement = alignment;
        short code = 0;
        render.drawTextObject(nullptr, 1, 0, text.get(), false, false, &code);
        std::vector<QPointF> origins;
        for (RecordedCall const& call : scene.device.engine().callsOf(RecordedCall::Text))
            origins.push_back(call.transform.map(call.points[0]));
        return origins;
    };
    std::vector<QPointF> const reversed = drawn({{20, 0}, {0, 3}}, Qt::AlignTop | Qt::AlignLeft);
    std::vector<QPointF> const forwards = drawn({{0, 3}, {20, 0}}, Qt::AlignBottom | Qt::AlignRight);
    std::vector<QPointF> const unmirrored = drawn({{0, 3}, {20, 0}}, Qt::AlignTop | Qt::AlignLeft);
    ASSERT_EQ(reversed.size(), 2u);
    ASSERT_EQ(forwards.size(), 2u);
    // Letters are compared index by index, so the reading order has to match too: A must land on
    // A, not merely on one of the two places.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(reversed[i].x(), forwards[i].x(), 1e-6) << i;
        EXPECT_NEAR(reversed[i].y(), forwards[i].y(), 1e-6) << i;
    }
    // Without this check the comparison above would also pass if the alignment were ignored
    // altogether.
    EXPECT_GT(std::fabs(unmirrored[0].x() - forwards[0].x()) + std::fabs(unmirrored[0].y() - forwards[0].y()), 1.0)
        << "the alignment does move the text";
    // Moved by the anchor: the first letter starts right of x = 5 on the device.
    EXPECT_GT(forwards[0].x(), 2 * 5 - 1e-6);
}

TEST(MarkerRenderTextObjects, ATextDrawsItselfOnlyWhenTextsAreShown)
{
    for (bool shown : {true, false}) {
        TextObjectScene scene;
        // Must follow the scene, whose constructor resets the settings and would undo the flag.
        // Flag 5 shows or hides the texts.
        KivSystem::CDbMarkerShareGlobales::instance()->getDisplayPrint().Set_Flag(5, shown);
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        auto text = textOf({QStringLiteral("AB")});
        // The text is drawn through its own method, given just the context; the flag is honoured
        // on this way too.
        text->draw(nullptr, context, 0, 0);
        EXPECT_EQ(scene.texts(), shown ? QStringList{QStringLiteral("AB")} : QStringList()) << shown;
    }
}

// Drawing a group brings along the texts of the group and those of its piece, the piece's first
// text excepted.
TEST(MarkerRenderTextObjects, PieceAndGroupTextsAreDrawnWithTheirGroup)
{
    LaybookTest::ScopedVisibleArea area(Rect_Reel(0, 100, 100, 0));
    LaybookTest::MarkerFixture m;
    m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
    KivSystem::CDbPieceObject* piece = m.addPiece(1, 1, 4, 3);
    KivSystem::CDbGrPolysObject* group = m.place(1, 1, piece, 1, LaybookTest::placedAt(10, 20));
    LaybookTest::textOn(group->Textes, QStringLiteral("GROUP"), 12, 21);
    // A piece's first text is its label and is not drawn with the others.
    LaybookTest::textOn(group->Premier_Poly->Textes, QStringLiteral("FIRST"), 12, 21);
    // A second text is needed on the piece: with the label alone, the test could not tell a
    // skipped first text from a piece whose texts are not drawn at all.
    LaybookTest::textOn(group->Premier_Poly->Textes, QStringLiteral("PIECE"), 12, 22);
    TextObjectScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    render.drawGrPolysObject(&m.drawing(), m.fabric(1), 1, group, 1, false);
    QStringList const texts = scene.texts();
    // Checks for presence rather than an exact list, as drawing the group may send other texts as
    // well. The message shows what was drawn.
    EXPECT_TRUE(texts.contains(QStringLiteral("PIECE"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("GROUP"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("FIRST")));
}

} // namespace textObjectsTest
