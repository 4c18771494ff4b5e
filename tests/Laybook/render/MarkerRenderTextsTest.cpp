/*
 * Checks how the marker renderer places labels, goes through lists of texts and draws seam links.
 * Each test sets up a painter on a recording device, wraps it in a draw context, calls the
 * renderer and reads back the recorded calls: their text, font, transform or lines. Labels are
 * checked for letter size, anchor and rotation, lists for the right-hand limit, the skipped first
 * entry and the display flag. The shared marker settings and the text resolution are reset before
 * and after each scene, so one test cannot influence the next.
 */
#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/render/RecordingDevice.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using KivSystem::CDbMarkPointObject;
using KivSystem::CDbTextObject;
using KivSystem::CMarkerRender;
using KivSystem::DrawContext;
using KivSystem::MarkerFilter;
using LaybookTest::RecordedCall;
using LaybookTest::RecordingDevice;

namespace {

// About 37.8 font pixels a centimetre, at 96 to the inch of 2.54 cm.
double const kDotsPerCm = 96.0 / 2.54;

// A painter on the recording device as a view sets it: marker centimetres scaled to
// the device with Y upwards, and a cosmetic pen.
struct TextScene
{
    // Marker point (x, y) lands on device pixel (scale * x, 1000 - scale * y). The painter is
    // built on the device, so the device has to be declared before it.
    explicit TextScene(double scale = 4.0, int type = 0) : device(2000, 2000, type), painter(&device)
    {
        painter.translate(0, 1000);
        painter.scale(scale, -scale);
        QPen pen(Qt::black);
        pen.setCosmetic(true);
        painter.setPen(pen);
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        // The text resolution is state outside the renderer, so it is put back here as well as in
        // the destructor.
        KivSystem::resetTextDotsPerCentimetre();
    }
    ~TextScene()
    {
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        KivSystem::resetTextDotsPerCentimetre();
    }

    RecordingDevice device;
    QPainter painter;
    LaybookTest::ScopedTextMetrics metrics;
};

CDbMarkPointObject labelAt(double x, double y)
{
    CDbMarkPointObject p;
    // The position is read from the notch-vector pair, never from x and y.
    p.x = -999;
    // With a position this far off, a renderer that read x and y by mistake would miss the anchors
    // the tests expect.
    p.y = -999;
    p.Direction_Notch_X = float(x);
    p.Direction_Notch_Y = float(y);
    return p;
}

// Yields the texts it was given, nulls included; owns them.
class TextList : public KivSystem::CDbTextObjectIter
{
public:
    // The block size is given directly, not measured, so a test can put the right edge exactly
    // where it needs it. The returned pointer belongs to the list and stays valid while the list
    // lives, even as more texts are added.
    CDbTextObject* add(double x, double y, double width, double height)
    {
        auto text = std::make_unique<CDbTextObject>();
        text->Centre.x = x;
        text->Centre.y = y;
        text->Largeur_Bloc = width;
        text->Hauteur_Bloc = height;
        text->Set_Les_Lignes({QStringLiteral("T")});
        mTexts.push_back(std::move(text));
        return mTexts.back().get();
    }
    void addNull() { mTexts.push_back(nullptr); }

    // A null entry still returns true, with null in out; false means the end of the list and
    // leaves out as it was. Callers must therefore test the pointer as well as the result.
    bool Suivant(CDbTextObject** out) override
    {
        if (mNext >= mTexts.size())
            return false;
        *out = mTexts[mNext++].get();
        return true;
    }
    void Debut() override { mNext = 0; }

private:
    std::vector<std::unique_ptr<CDbTextObject>> mTexts;
    std::size_t mNext = 0;
};

// Whether the list had a text drawn.
bool asksToDraw(CMarkerRender const& render, RecordingDevice& device, TextList& texts, bool skipFirst)
{
    // The device is shared by several calls within a test, so earlier recordings are dropped
    // before this one is judged.
    device.clear();
    short code = -1;
    // The limit is 5000, in the unit of the texts' positions. A text passed over is no error, so
    // the code must be 0 whether or not anything is drawn.
    render.Dessine_Liste_De_Textes(nullptr, 1, 0, 5000, &texts, true, skipFirst, &code);
    EXPECT_EQ(code, 0);
    return !device.calls().isEmpty();
}

} // namespace

// Sizes 9 and 14 give letters of 12, while 10 and 12 give 18. Printing in one page overrides both
// with 8.
TEST(MarkerRenderTexts, LetterSizeFollowsTheSmallFontSize)
{
    struct Row
    {
        short smallFontPts;
        bool onePage;
        int pixelSize;
    };
    // Letter size × 96 / 2.54, to the nearest: 12 → 454, 18 → 680, 8 → 302.
    const Row rows[] = {
        {9, false, 454}, {10, false, 680}, {12, false, 680}, {14, false, 454}, {12, true, 302}, {9, true, 302},
    };
    for (Row const& row : rows) {
        TextScene scene;
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        // Set after construction and before drawing, since the letter size is chosen from it when
        // the label is drawn.
        render.smallFontPts = row.smallFontPts;
        render.setPrintingInOnePage(row.onePage);
        render.drawText(QStringLiteral("AB"), labelAt(10, 20), 0);
        QVector<RecordedCall> const texts = scene.device.engine().callsOf(RecordedCall::Text);
        ASSERT_EQ(texts.size(), 1) << row.smallFontPts;
        EXPECT_EQ(texts[0].text, QStringLiteral("AB"));
        EXPECT_EQ(texts[0].font.pixelSize(), row.pixelSize) << row.smallFontPts << " " << row.onePage;
    }
}

TEST(MarkerRenderTexts, ALabelStandsUprightAtItsAnchorWhateverTheZoom)
{
    TextScene scene(4.0);
    DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    // The last argument shifts the label along x alone: 10 + 5 = 15, which the view takes to 15 *
    // 4 = 60.
    render.drawText(QStringLiteral("AB"), labelAt(10, 20), 5);
    QVector<RecordedCall> const texts = scene.device.engine().callsOf(RecordedCall::Text);
    ASSERT_EQ(texts.size(), 1);
    QTransform const t = texts[0].transform;
    // The anchor (dx + x, y) lands where the view puts that marker point.
    QPointF const anchor = t.map(QPointF(15, 20));
    EXPECT_NEAR(anchor.x(), 60, 1e-6);
    EXPECT_NEAR(anchor.y(), 1000 - 80, 1e-6);
    // One font pixel is one device pixel, and the mirror makes the text read upright.
    EXPECT_NEAR(t.m11(), 1.0 / kDotsPerCm, 1e-9);
    // Both factors are about 0.0265, without the view's 4, so zooming does not enlarge the
    // letters. This one is positive although the view's own is -4: the upward Y axis has been
    // undone for the text.
    EXPECT_NEAR(t.m22(), 1.0 / kDotsPerCm, 1e-9);
    // The painter is given back as it was.
    EXPECT_EQ(scene.painter.transform(), QTransform(4, 0, 0, -4, 0, 1000));
}

TEST(MarkerRenderTexts, ALabelOnATurnedPageTurnsWithIt)
{
    TextScene scene(1.0);
    DrawContext context(&scene.painter, MarkerFilter(1), nullptr, false, nullptr, nullptr);
    CMarkerRender render(context);
    render.setTextRotateDegree(-90);
    render.drawText(QStringLiteral("AB"), labelAt(0, 0), 0);
    QVector<RecordedCall> const texts = scene.device.engine().callsOf(RecordedCall::Text);
    ASSERT_EQ(texts.size(), 1);
    QTransform const t = texts[0].transform;
    EXPECT_NEAR(t.m11(), 0.0, 1e-9);
    // A quarter turn moves the whole scale from m11 to m12. The sign is left open here; what
    // counts is that the size stays the same.
    EXPECT_NEAR(std::fabs(t.m12()), 1.0 / kDotsPerCm, 1e-9);
}

TEST(MarkerRenderTexts, LabelsThatCannotBePlacedDrawNothing)
{
    struct Row
    {
        double x, y;
        char const* why;
    };
    const Row rows[] = {
        {std::nan(""), 1, "NaN x"},
        {1, INFINITY, "infinite y"},
    };
    for (Row const& row : rows) {
        TextScene scene;
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.drawText(QStringLiteral("AB"), labelAt(row.x, row.y), 0);
        // One bad coordinate is enough to drop the label, before any call reaches the device.
        EXPECT_TRUE(scene.device.calls().isEmpty()) << row.why;
    }
    // A painter that is not active, on a null image.
    QImage empty;
    QPainter idle(&empty);
    DrawContext context(&idle, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    // An inactive painter has no usable scale, and the renderer records that as 0.
    EXPECT_EQ(render.deviceScale, 0.0);
    // There is no device to inspect here; the call just has to return without trouble.
    render.drawText(QStringLiteral("AB"), labelAt(1, 1), 0);
}

// A text is kept when its right edge, the centre plus half its width, does not pass the limit. The
// edge may touch 5000 exactly.
TEST(MarkerRenderTexts, TheListDrawsTextsLeftOfTheLimit)
{
    TextScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    struct Row
    {
        double right;
        bool skipFirst;
        bool drawn;
        char const* why;
    };
    const Row rows[] = {
        {5000.0, false, true, "ending at the limit"},
        {5000.1, false, false, "ending past the limit"},
        {100.0, true, false, "the first text skipped"},
    };
    for (Row const& row : rows) {
        TextList texts;
        // With a width of 2, the centre lies 1 left of the wanted edge: 4999 for an edge at 5000.
        texts.add(row.right - 1, 10, 2, 1);
        EXPECT_EQ(asksToDraw(render, scene.device, texts, row.skipFirst), row.drawn) << row.why;
    }
    // The skipped first entry is counted even when it is null.
    TextList withNull;
    withNull.addNull();
    withNull.add(10, 10, 2, 1);
    // The null entry uses up the skip, so the real text behind it is drawn.
    EXPECT_TRUE(asksToDraw(render, scene.device, withNull, true));

    // Comes last because the flag stays off until the scene is destroyed, and the cases above need
    // texts to be shown.
    KivSystem::CDbMarkerShareGlobales::instance()->getDisplayPrint().Set_Flag(5, false);
    TextList hidden;
    hidden.add(10, 10, 2, 1);
    EXPECT_FALSE(asksToDraw(render, scene.device, hidden, false)) << "texts hidden by the display flag";
}

// Unlike a null text, which is reported through the code, a null list raises an exception.
TEST(MarkerRenderTexts, ANullTextListIsAnUnexpectedValue)
{
    TextScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    short code = 0;
    try {
        render.Dessine_Liste_De_Textes(nullptr, 1, 0, 5000, nullptr, true, false, &code);
        FAIL() << "no exception";
    } catch (KivSystem::FatalError const& e) {
        EXPECT_STREQ(e.what(), "Unexpected value");
    }
}

// Links of kind 1 join two points, each named by a list and an index counted from 1. They are
// gathered into one call, and links with a missing or unusable end are left out without spoiling
// the others.
TEST(MarkerRenderLinks, SeamLinksAreDrawnInOneCall)
{
    TextScene scene(1.0);
    DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    render.setPrintScale(2);

    KivSystem::CDbVecteursObjectTable* outline = KivSystem::Nouvelle_Liste_De_N_Vecteurs(3);
    KivSystem::CDbVecteursObjectTable* internal = KivSystem::Nouvelle_Liste_De_N_Vecteurs(2);
    (*outline)[0].x = 0, (*outline)[0].y = 0;
    (*outline)[1].x = 4, (*outline)[1].y = 0;
    (*outline)[2].x = 4, (*outline)[2].y = 3;
    (*internal)[0].x = 1, (*internal)[0].y = 1;
    (*internal)[1].x = std::nan(""), (*internal)[1].y = 1;

    // The flags choose the list for each end: true for the outline, false for the internal points.
    auto link = [](short kind, bool onContour1, short i1, bool onContour2, short i2) {
        KivSystem::CDbLienObject l;
        l.Sorte = kind;
        l.V1_Sur_Contour = onContour1;
        l.Index_V1 = i1;
        l.V2_Sur_Contour = onContour2;
        l.Index_V2 = i2;
        return l;
    };
    KivSystem::CDbLiensObjectTable links;
    links.getLienObjectTable() = {
        link(1, true, 1, true, 3),   // seam, on the outline
        link(0, true, 1, true, 2),   // plain: not a seam
        link(1, true, 2, false, 1),  // seam to an internal point
        link(1, true, 1, false, 2),  // its end is not a number: left out
        link(1, true, 1, true, 9),   // its end is not in the list: left out
    };
    render.Dessine_Liste_De_Liens_Coutures(nullptr, 1, 3, &links, outline, internal);
    ASSERT_EQ(scene.device.calls().size(), 1);
    RecordedCall const& call = scene.device.calls()[0];
    EXPECT_EQ(call.kind, RecordedCall::Lines);
    // Points are shifted by 3 along x and then doubled. Outline points (0, 0) and (4, 3) give (6,
    // 0) and (14, 6); outline point (4, 0) and internal point (1, 1) give (14, 0) and (8, 2).
    QVector<QLineF> const expected{QLineF(6, 0, 14, 6), QLineF(14, 0, 8, 2)};
    EXPECT_EQ(call.lines(), expected);

    // A list with no seam makes an empty call, which the painter drops.
    scene.device.clear();
    KivSystem::CDbLiensObjectTable none;
    render.Dessine_Liste_De_Liens_Coutures(nullptr, 1, 0, &none, outline, internal);
    EXPECT_TRUE(scene.device.calls().isEmpty());

    // The test owns both tables, and the renderer merely reads them, so they are released once the
    // last call is done.
    KivSystem::Detruire_Liste_De_Vecteurs(&outline);
    KivSystem::Detruire_Liste_De_Vecteurs(&internal);
}
