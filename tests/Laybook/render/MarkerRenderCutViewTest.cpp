// The cut view of a piece, its text and start query, and the previews of the
// optimised cut view, on the recording device at 4 pixels per centimetre.

#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/render/PointChecks.h"
#include "tests/Laybook/render/RecordingDevice.h"
#include "tests/Laybook/render/VisibleArea.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using KivSystem::CDbCutInfoObject;
using KivSystem::CDbMarkPointObject;
using KivSystem::CDbPolygone;
using KivSystem::CDbVecteursObjectTable;
using KivSystem::CMarkerRender;
using KivSystem::DrawContext;
using KivSystem::MarkerFilter;
using LaybookTest::Chosen;
using LaybookTest::expectPoints;
using LaybookTest::MarkerFixture;
using LaybookTest::placedAt;
using LaybookTest::RecordedCall;
using LaybookTest::RecordingDevice;

namespace cutViewTest {

namespace {

// A painter on a 1000 x 1000 recording device, with marker units mapped to 4 pixels each and the y
// axis pointing up. The recorded calls belong to one scene, so a test that makes a scene per row
// starts each row with an empty record.
struct CutScene
{
    explicit CutScene(int type = 0) : device(1000, 1000, type), painter(&device)
    {
        KivSystem::resetTextDotsPerCentimetre();
        // The translation must come before the scale: a point (x, y) then lands on pixel (4x, 1000
        // - 4y), so (10, 20) goes to (40, 920). In the other order the 1000 would itself be scaled
        // and flipped, and the drawing would leave the device. Tests below compare the painter
        // with exactly this transform.
        painter.translate(0, 1000);
        painter.scale(4, -4);
        QPen pen(Qt::black);
        // A cosmetic pen keeps its width in pixels; otherwise the scale of 4 would widen it too.
        pen.setCosmetic(true);
        painter.setPen(pen);
    }
    // Display settings and text resolution live outside the scene, so they are put back for the
    // next test. A scene made inside a row loop ends with its row, which also keeps the rows
    // independent.
    ~CutScene()
    {
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        KivSystem::resetTextDotsPerCentimetre();
    }

    LaybookTest::ScopedTextMetrics metrics;
    RecordingDevice device;
    // Declared after the device: members are destroyed in reverse order, so the painter ends while
    // the device it paints on still exists.
    QPainter painter;
};

// One contour point in marker units. The flag turns it into a curve point, which the cut view
// marks differently from a plain corner.
struct Corner
{
    double x, y;
    bool curve;
};

// A list of the corners in order; the caller owns it.
CDbVecteursObjectTable* listOf(std::vector<Corner> const& corners)
{
    // The list is created at its full length and then filled by index, so a repeated closing
    // corner must already be in the input; nothing is closed here.
    CDbVecteursObjectTable* list = KivSystem::Nouvelle_Liste_De_N_Vecteurs(short(corners.size()));
    for (short i = 0; i < short(corners.size()); ++i) {
        (*list)[i].x = corners[i].x;
        (*list)[i].y = corners[i].y;
        (*list)[i].Type_Vecteur = corners[i].curve ? t_Point_Caract::k_Type_Point_De_Courbe : short(1);
    }
    return list;
}

// The closed square 10 x 10 from the origin, five points.
std::vector<Corner> square()
{
    // The last corner repeats the first, so points 1 and 5, counted from 1, share a position. This
    // is why a start at point 1 shows up as two bold marks.
    return {{0, 0, false}, {10, 0, false}, {10, 10, false}, {0, 10, false}, {0, 0, false}};
}

// Frees the list at the end of the scope, also when an ASSERT leaves the test early. It must not
// be copied, since two owners would free the same pointer.
struct OwnedList
{
    explicit OwnedList(CDbVecteursObjectTable* l) : list(l) {}
    ~OwnedList() { KivSystem::Detruire_Liste_De_Vecteurs(&list); }
    CDbVecteursObjectTable* list;
};

// Point marks in drawing order: 4 lines for a bold mark, 3 for a normal one.
std::vector<int> markSizes(RecordingDevice const& device)
{
    std::vector<int> sizes;
    for (RecordedCall const& call : device.engine().callsOf(RecordedCall::Lines)) {
        int const lines = call.lines().size();
        // The threshold tells marks from preview edges, which arrive as calls with a single line
        // and belong to strokes().
        if (lines >= 3)
            sizes.push_back(lines);
    }
    return sizes;
}

// The single lines and dots of a preview, in order, with the pen width they had.
struct Stroke
{
    QLineF line;
    bool dot;
    double width;
};

// Walks the full call list instead of asking for one kind at a time, because the tests check how
// dots and lines alternate. A dot at (10, 0) becomes the zero-length line (10, 0)-(10, 0) with the
// dot flag set, so both kinds compare alike.
std::vector<Stroke> strokes(RecordingDevice const& device)
{
    std::vector<Stroke> result;
    for (RecordedCall const& call : device.calls()) {
        if (call.kind == RecordedCall::Points)
            result.push_back({QLineF(call.points[0], call.points[0]), true, call.pen.widthF()});
        else if (call.kind == RecordedCall::Lines && call.lines().size() == 1)
            result.push_back({call.lines()[0], false, call.pen.widthF()});
    }
    return result;
}

// A placed piece whose cut information walks the given contour.
std::unique_ptr<CDbPolygone> cutPiece(std::vector<Corner> const& corners, short start, bool backwards)
{
    // The contour goes into two places: the polygon's own contour 0 and the internal contour of
    // its cut information. Tests can therefore spoil one and leave the other intact. The local
    // list is a source to copy from and is freed on return.
    auto polygon = std::make_unique<CDbPolygone>(0, 0, 0, 0);
    OwnedList contour(listOf(corners));
    // The list already in the slot is released first, because the duplicate is written over the
    // same pointer.
    KivSystem::Detruire_Liste_De_Vecteurs(&polygon->Liste_Vect_Contour[0]);
    KivSystem::Dupliquer_Liste_Vect(contour.list, &polygon->Liste_Vect_Contour[0]);
    // Has to follow the new contour, since the rectangle is derived from it.
    polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    polygon->Index_Piece = 1;
    polygon->Cut_Info.Duplique_Liste_Dans_Interne(contour.list);
    // Starts count from 1, while the lists are indexed from 0: a start of 3 means element 2.
    polygon->Cut_Info.Index_Depart = start;
    polygon->Cut_Info.Sens_Horaire = backwards;
    return polygon;
}

} // namespace

// The text is built from the rank, an arrow for the direction, and brackets holding the size
// number and bundle letter as display flags 0 and 1 allow. Rank 3 with the direction flag set,
// size 12 and bundle A gives "3 > (12A)"; clearing the direction flag turns the arrow to "<". With
// both flags off the brackets go too, but a missing bundle letter with its flag on still leaves
// "()".
TEST(MarkerRenderCutView, TheCutViewTextTellsRankDirectionSizeAndBundle)
{
    struct Row
    {
        bool backwards;
        bool sizeFlag;
        bool bundleFlag;
        short bundle;
        bool hybrid;
        char const* text;
    };
    const Row rows[] = {
        {true, true, true, 'A', false, "3 > (12A)"},
        {false, true, true, 'A', false, "3 < (12A)"},
        {true, false, true, 'A', false, "3 > (A)"},
        {true, true, false, 'A', false, "3 > (12)"},
        {true, false, false, 'A', false, "3 >"},
        {true, true, true, 'A', true, "3 >"},
        // No bundle: no character, rather than a NUL.
        {true, true, true, 0, false, "3 > (12)"},
        {true, false, true, 0, false, "3 > ()"},
    };
    for (Row const& row : rows) {
        // Starts from fresh settings, so no flag survives from the row before.
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        KivSystem::CDbMarkerShareGlobales::instance()->getDisplayPrint().Set_Flag(0, row.sizeFlag);
        KivSystem::CDbMarkerShareGlobales::instance()->getDisplayPrint().Set_Flag(1, row.bundleFlag);
        CDbPolygone polygon(0, 0, 0, 0);
        polygon.Cut_Info.Rang_Cut = 3;
        polygon.Cut_Info.Sens_Horaire = row.backwards;
        // A hybrid row leaves piece, size and bundle as constructed. It has both flags on and
        // still expects no brackets, so the flags alone do not bring them in.
        if (!row.hybrid) {
            polygon.Index_Piece = 1;
            polygon.No_Grandeur = 12;
            polygon.Bundle_Lettre = row.bundle;
        }
        // The old content must vanish: the function replaces the string and does not append to it.
        QString text = QStringLiteral("old");
        KivSystem::Get_String_Poly_Cut_View(&polygon, text);
        EXPECT_EQ(text, QString::fromLatin1(row.text)) << row.text;
    }
    // No CutScene takes part here, so the test resets the shared settings itself.
    KivSystem::CDbMarkerShareGlobales::Reset_Instance();
}

// Marks follow the contour order, one entry per marked point. In the second row point 1 is bold,
// point 2 is a curve and drops out, points 3 and 4 are normal, and point 5 repeats the start and
// is bold again: {4, 3, 3, 4}. In the third row the curve point is itself the start, and being the
// start wins.
TEST(MarkerRenderCutView, EveryPointIsMarkedAndTheStartIsBold)
{
    struct Row
    {
        short start;
        bool secondIsCurve;
        std::vector<int> marks;
        char const* why;
    };
    const Row rows[] = {
        {1, false, {4, 3, 3, 3, 4}, "start at the first point: the repeated last is bold too"},
        {1, true, {4, 3, 3, 4}, "a curve point gets no normal mark"},
        {2, true, {3, 4, 3, 3, 3}, "the start is bold even on a curve point"},
        {0, false, {4, 3, 3, 3, 4}, "an unset start is the first point"},
        {9, false, {3, 3, 3, 3, 3}, "a start beyond the contour marks nothing bold"},
    };
    for (Row const& row : rows) {
        CutScene scene;
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        std::vector<Corner> corners = square();
        // Element 1 is point 2 in the counting of the start index, so the row with start 2 hits
        // this very point.
        corners[1].curve = row.secondIsCurve;
        OwnedList list(listOf(corners));
        CDbCutInfoObject cutInfo;
        cutInfo.Index_Depart = row.start;
        // The 5 is the offset along x, and no drawing is passed. The outline check below sees x
        // from 5 to 15 while y stays between 0 and 10.
        render.Dessine_Poly_En_Cut_View(nullptr, 5, list.list, false, cutInfo, Rect_Reel(), false);
        EXPECT_EQ(markSizes(scene.device), row.marks) << row.why;
        QVector<RecordedCall> const outline = scene.device.engine().callsOf(RecordedCall::Polyline);
        // ASSERT, not EXPECT, because the next line reads outline[0] and would index an empty
        // vector.
        ASSERT_EQ(outline.size(), 1) << row.why;
        // The offset moves the outline, and no print scale applies.
        expectPoints(outline[0].points, {{5, 0}, {15, 0}, {15, 10}, {5, 10}, {5, 0}}, row.why);
    }
}

// Enters through the general contour drawing. Two effects show that the cut view took over: a bold
// mark at the start, point 3, and an outline that keeps its size.
TEST(MarkerRenderCutView, TheContourDrawingTurnsToTheCutViewWhenItIsOn)
{
    MarkerFixture m;
    m.drawing().Mode_Cut_View = true;
    CutScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    // Were the scale applied, the third corner would be at (20, 20) instead of the (10, 10)
    // expected below.
    render.setPrintScale(2);
    OwnedList list(listOf(square()));
    CDbCutInfoObject cutInfo;
    cutInfo.Index_Depart = 3;
    render.Dessine_Liste_Vect(&m.drawing(), 1, 0, list.list, true, true, 1, cutInfo, false, Rect_Reel(), false, nullptr,
                              false);
    EXPECT_EQ(markSizes(scene.device), (std::vector<int>{3, 3, 4, 3, 3}));
    QVector<RecordedCall> const outline = scene.device.engine().callsOf(RecordedCall::Polyline);
    ASSERT_EQ(outline.size(), 1);
    EXPECT_EQ(outline[0].points[2], QPointF(10, 10)) << "the cut view ignores the print scale";
}

// The query has three outcomes: the plain start index outside the cut view, the start index with 0
// read as 1 for a piece not on a fold, and the end of the fold for a piece on it.
TEST(MarkerRenderCutView, TheStartQueryAsksTheFoldOnlyInTheCutView)
{
    // Kind 1 folds along y = 0: the bottom edge, points 1, 2 and 5, is the fold.
    MarkerFixture m;
    m.fabric(1)->Mode_Pli = 1;
    CutScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    struct Row
    {
        bool cutView;
        bool onFold;
        short start;
        bool backwards;
        short expected;
        char const* why;
    };
    // The last two rows both ask for start 3 and get something else. Going forwards the cutter
    // runs along the fold from 1 to 2 and leaves it at 2; going backwards it leaves from 5 towards
    // 4.
    const Row rows[] = {
        {false, true, 3, false, 3, "outside the cut view: the start index"},
        {true, false, 0, false, 1, "not on a fold: an unset start is 1"},
        {true, true, 3, false, 2, "on the fold: where the cutter leaves it"},
        {true, true, 3, true, 5, "backwards: the other end of the fold"},
    };
    for (Row const& row : rows) {
        m.drawing().Mode_Cut_View = row.cutView;
        std::unique_ptr<CDbPolygone> polygon =
            cutPiece({{0, 0, false}, {10, 0, false}, {10, 5, false}, {0, 5, false}, {0, 0, false}}, row.start,
                     row.backwards);
        polygon->Sur_Pli = row.onFold;
        // No row expects -1, so a query that writes nothing is noticed.
        short out = -1;
        render.Retourner_Point_Depart_Poly_Cut_View(&m.drawing(), polygon.get(), polygon->Liste_Vect_Contour[0], &out);
        EXPECT_EQ(out, row.expected) << row.why;
    }
    EXPECT_TRUE(scene.device.calls().isEmpty()) << "the query draws nothing";

    // A contour that never touches the fold keeps its start; an unknown fold kind is
    // the caller's to hear about.
    m.drawing().Mode_Cut_View = true;
    std::unique_ptr<CDbPolygone> off =
        cutPiece({{0, 1, false}, {10, 1, false}, {10, 5, false}, {0, 5, false}, {0, 1, false}}, 4, false);
    off->Sur_Pli = true;
    short out = -1;
    render.Retourner_Point_Depart_Poly_Cut_View(&m.drawing(), off.get(), off->Liste_Vect_Contour[0], &out);
    EXPECT_EQ(out, 4);
    m.fabric(1)->Mode_Pli = 7;
    // A try block instead of EXPECT_THROW, because the message is checked as well. FAIL turns a
    // call that returns normally into a failure.
    try {
        render.Retourner_Point_Depart_Poly_Cut_View(&m.drawing(), off.get(), off->Liste_Vect_Contour[0], &out);
        FAIL() << "no exception";
    } catch (KivSystem::FatalError const& e) {
        EXPECT_STREQ(e.what(), "Unexpected error.");
    }
}

// The outline begins where the cutter leaves the fold and ends where it meets it again, so the
// edge along y = 0 is missing. Forwards that is (10, 0), (10, 5), (0, 5), (0, 0); backwards it is
// the same chain reversed. Marks follow the walk, which puts the bold one first.
TEST(MarkerRenderCutView, TheFoldPreviewRunsFromTheFoldAroundBackToIt)
{
    MarkerFixture m;
    m.fabric(1)->Mode_Pli = 1;
    struct Row
    {
        std::vector<Corner> corners;
        bool backwards;
        std::vector<QPointF> outline;
        std::vector<int> marks;
        char const* why;
    };
    // In the last row nothing lies on y = 0, so the walk covers the five points and then returns
    // to the start. The outline has six points with (0, 1) twice at its end, but there are five
    // marks: the return to the start adds none.
    const Row rows[] = {
        {{{0, 0, false}, {10, 0, false}, {10, 5, false}, {0, 5, false}, {0, 0, false}},
         false,
         {{10, 0}, {10, 5}, {0, 5}, {0, 0}},
         {4, 3, 3, 3},
         "the fold edge is left uncut"},
        {{{0, 0, false}, {10, 0, false}, {10, 5, false}, {0, 5, false}, {0, 0, false}},
         true,
         {{0, 0}, {0, 5}, {10, 5}, {10, 0}},
         {4, 3, 3, 3},
         "backwards from the other end"},
        {{{0, 1, false}, {10, 1, false}, {10, 5, false}, {0, 5, false}, {0, 1, false}},
         false,
         {{0, 1}, {10, 1}, {10, 5}, {0, 5}, {0, 1}, {0, 1}},
         {4, 3, 3, 3, 3},
         "no fold on the contour: the whole contour from the start back to it"},
    };
    for (Row const& row : rows) {
        CutScene scene;
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        // The start is 1 in each row. The first row nevertheless begins at point 2, so the fold
        // overrides the stored start.
        std::unique_ptr<CDbPolygone> polygon = cutPiece(row.corners, 1, row.backwards);
        polygon->Sur_Pli = true;
        render.Dessine_Poly_Sur_Pli_En_Preview(&m.drawing(), m.fabric(1), 0, *polygon);
        QVector<RecordedCall> const outline = scene.device.engine().callsOf(RecordedCall::Polyline);
        ASSERT_EQ(outline.size(), 1) << row.why;
        expectPoints(outline[0].points, row.outline, row.why);
        // The preview of a piece without a section expects the same colour.
        EXPECT_EQ(outline[0].pen.color(), QColor(234, 0, 0)) << row.why;
        EXPECT_EQ(markSizes(scene.device), row.marks) << row.why;
    }

    CutScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    std::unique_ptr<CDbPolygone> polygon = cutPiece(square(), 1, false);
    m.fabric(1)->Mode_Pli = 0;
    // Fold kind 0 is refused with an exception even though the polygon itself is good. The
    // transform is compared afterwards because an exception must not leave the caller's painter
    // shifted or scaled.
    EXPECT_THROW(render.Dessine_Poly_Sur_Pli_En_Preview(&m.drawing(), m.fabric(1), 0, *polygon), KivSystem::FatalError);
    EXPECT_EQ(scene.painter.transform(), QTransform(4, 0, 0, -4, 0, 1000)) << "the painter is given back";
}

// The section runs from (10, 0) to (10, 10). Strokes before and after it keep the thin pen, a dot
// in the wide pen opens it, and its edge is wide; a thin dot at the start ends the walk. That
// makes four edges and two dots, against four edges and one dot without a section.
TEST(MarkerRenderCutView, APreviewWidensOnlyTheSectionsTheCutterLiftsOver)
{
    MarkerFixture m;
    // Read from a default pen instead of written as a number. The scene's pen is built the same
    // way, and being cosmetic does not change the stored width.
    double const thin = QPen(Qt::black).widthF();
    // Three pixels at 4 pixels per unit are 0.75 marker units; the notch width of 1/4 in the first
    // row is one pixel by the same sum.
    double const wide = 3.0 / 4.0;
    struct Row
    {
        bool withSection;
        std::vector<Stroke> expected;
        std::vector<int> marks;
        double notchWidth;
        QColor colour;
        char const* why;
    };
    const Row rows[] = {
        {true,
         {{QLineF(0, 0, 10, 0), false, thin},
          {QLineF(10, 0, 10, 0), true, wide},
          {QLineF(10, 0, 10, 10), false, wide},
          {QLineF(10, 10, 0, 10), false, thin},
          {QLineF(0, 10, 0, 0), false, thin},
          {QLineF(0, 0, 0, 0), true, thin}},
         {4, 3, 3},
         1.0 / 4.0,
         QColor(0, 0, 192),
         "one section from point 2 to point 3"},
        {false,
         {{QLineF(0, 0, 10, 0), false, thin},
          {QLineF(10, 0, 10, 10), false, thin},
          {QLineF(10, 10, 0, 10), false, thin},
          {QLineF(0, 10, 0, 0), false, thin},
          {QLineF(0, 0, 0, 0), true, thin}},
         {4, 3, 3, 3},
         thin,
         QColor(234, 0, 0),
         "no section: one pass from the start around to it"},
    };
    for (Row const& row : rows) {
        CutScene scene;
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        std::unique_ptr<CDbPolygone> polygon = cutPiece(square(), 1, false);
        // A reference into the cut information, so the notch set below goes on the cut contour and
        // not on the polygon's own contour 0.
        CDbVecteursObjectTable& own = *polygon->Cut_Info.Contour_Interne;
        // A V notch on point 3, the section's stop.
        own[2].Caracteristique = 4;
        own[2].Direction_Notch_Y = 1.0f;
        // A section is given by its end points, not by indexes, and is looked up on the contour
        // when drawn. Both points are therefore taken from that contour, and after the notch has
        // been set.
        if (row.withSection)
            polygon->Cut_Info.Ajouter_Morceau(own[1], own[2]);
        render.Dessine_Poly_En_Preview(&m.drawing(), m.fabric(1), 0, polygon.get());

        std::vector<Stroke> const drawn = strokes(scene.device);
        // The loop below reads row.expected by the index of a drawn stroke, so the sizes have to
        // agree first.
        ASSERT_EQ(drawn.size(), row.expected.size()) << row.why;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].line, row.expected[i].line) << row.why << ", stroke " << i;
            EXPECT_EQ(drawn[i].dot, row.expected[i].dot) << row.why << ", stroke " << i;
            EXPECT_DOUBLE_EQ(drawn[i].width, row.expected[i].width) << row.why << ", stroke " << i;
        }
        for (RecordedCall const& call : scene.device.calls()) {
            // The same choice of calls as in strokes(): the colour is checked for edges and dots,
            // while marks and the notch stay outside this check.
            if (call.kind == RecordedCall::Points || (call.kind == RecordedCall::Lines && call.lines().size() == 1)) {
                EXPECT_EQ(call.pen.color(), row.colour) << row.why;
            }
        }
        // Edges of this preview are single lines, which leaves the notch as the one polyline on
        // the device.
        QVector<RecordedCall> const notches = scene.device.engine().callsOf(RecordedCall::Polyline);
        ASSERT_EQ(notches.size(), 1) << row.why;
        EXPECT_DOUBLE_EQ(notches[0].pen.widthF(), row.notchWidth) << row.why;
        // The start point is bold, the corners the cutter passes normal, none twice.
        EXPECT_EQ(markSizes(scene.device), row.marks) << row.why;
        // The piece's own cut information is as it was.
        EXPECT_EQ(polygon->Cut_Info.Morceaux.Get_Nb_Morceaux(), row.withSection ? 1 : 0);
        // Start and point count are checked as well, since a preview that split or reordered the
        // contour in place would alter the next one.
        EXPECT_EQ(polygon->Cut_Info.Index_Depart, 1);
        EXPECT_EQ(polygon->Cut_Info.Contour_Interne->Get_Nb_Points(), 5);
    }
}

// Each row breaks one part of the cut information, and the previews must still come to an end. Bad
// start indexes still give a drawing; an empty or absent contour gives none.
TEST(MarkerRenderCutView, PreviewsOfBadCutInformationEndAndDrawNothingWrong)
{
    MarkerFixture m;
    m.fabric(1)->Mode_Pli = 1;
    struct Row
    {
        short start;
        bool section;
        bool emptyList;
        bool noList;
        char const* why;
    };
    const Row rows[] = {
        {40, false, false, false, "a start beyond the contour"},
        {40, true, false, false, "a start beyond the contour, with a section"},
        {-3, true, false, false, "a negative start"},
        {1, false, true, false, "an empty contour"},
        {1, false, false, true, "no contour"},
    };
    for (Row const& row : rows) {
        // A piece off the fold goes through the plain preview alone; a piece on the fold goes
        // through both, one after the other on the same scene.
        for (bool onFold : {false, true}) {
            CutScene scene;
            DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
            CMarkerRender render(context);
            std::unique_ptr<CDbPolygone> polygon = cutPiece(square(), 1, false);
            polygon->Sur_Pli = onFold;
            CDbVecteursObjectTable& own = *polygon->Cut_Info.Contour_Interne;
            // Done while the start is still valid and the list is full, because own[1] and own[2]
            // must exist. The damage follows below.
            if (row.section)
                polygon->Cut_Info.Ajouter_Morceau(own[1], own[2]);
            polygon->Cut_Info.Index_Depart = row.start;
            if (row.emptyList)
                own.getPointObjectTable().clear();
            // The reference own points at this list and must not be used from here on.
            if (row.noList)
                KivSystem::Detruire_Liste_De_Vecteurs(&polygon->Cut_Info.Contour_Interne);
            render.Dessine_Poly_En_Preview(&m.drawing(), m.fabric(1), 0, polygon.get());
            if (onFold)
                render.Dessine_Poly_Sur_Pli_En_Preview(&m.drawing(), m.fabric(1), 0, *polygon);
            // Each walk is bounded by the five points of the contour.
            EXPECT_LE(strokes(scene.device).size(), 12u) << row.why;
            // Checked in both directions: rows that keep their points must draw something, so a
            // preview that simply gave up on a bad start would fail here.
            EXPECT_EQ(scene.device.calls().isEmpty(), row.emptyList || row.noList) << row.why;
        }
    }

    // A section whose points are no longer on the contour: the lookup's error reaches
    // the caller, and the painter is given back.
    CutScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    std::unique_ptr<CDbPolygone> polygon = cutPiece(square(), 1, false);
    CDbMarkPointObject a;
    // The square ends at x = 10, so no contour point can match 50 or 60, whatever y is.
    a.x = 50;
    CDbMarkPointObject b;
    b.x = 60;
    polygon->Cut_Info.Ajouter_Morceau(a, b);
    EXPECT_THROW(render.Dessine_Poly_En_Preview(&m.drawing(), m.fabric(1), 0, polygon.get()), KivSystem::FatalError);
    EXPECT_EQ(scene.painter.transform(), QTransform(4, 0, 0, -4, 0, 1000));
    // The preview sets colours of its own; after the exception the black pen of the scene must be
    // back.
    EXPECT_EQ(scene.painter.pen().color(), QColor(Qt::black));

    // Before the optimised polygons are ready the preview draws nothing.
    scene.device.clear();
    // A fresh piece without the stray section, so that the flag cleared next is the one reason for
    // an empty device.
    polygon = cutPiece(square(), 1, false);
    m.drawing().Polys_Cut_Prets = false;
    render.Dessine_Poly_En_Preview(&m.drawing(), m.fabric(1), 0, polygon.get());
    EXPECT_TRUE(scene.device.calls().isEmpty());
}

// Three drawings get an offset that is not a number, then the same three get a contour with such a
// coordinate. One check at the end covers all six calls, so a single bad corner must suppress the
// whole contour, not just its own edges.
TEST(MarkerRenderCutView, WhatIsNotANumberIsLeftOut)
{
    MarkerFixture m;
    // The fold preview throws for fold kind 0, so a usable kind is set to let it reach the
    // coordinates.
    m.fabric(1)->Mode_Pli = 1;
    CutScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    double const nan = std::nan("");
    std::unique_ptr<CDbPolygone> polygon = cutPiece(square(), 1, false);
    render.Dessine_Poly_En_Cut_View(nullptr, nan, polygon->Cut_Info.Contour_Interne, false, polygon->Cut_Info,
                                    Rect_Reel(), false);
    render.Dessine_Poly_En_Preview(&m.drawing(), m.fabric(1), nan, polygon.get());
    render.Dessine_Poly_Sur_Pli_En_Preview(&m.drawing(), m.fabric(1), nan, *polygon);
    (*polygon->Cut_Info.Contour_Interne)[2].y = nan;
    render.Dessine_Poly_En_Cut_View(nullptr, 0, polygon->Cut_Info.Contour_Interne, false, polygon->Cut_Info,
                                    Rect_Reel(), false);
    render.Dessine_Poly_En_Preview(&m.drawing(), m.fabric(1), 0, polygon.get());
    render.Dessine_Poly_Sur_Pli_En_Preview(&m.drawing(), m.fabric(1), 0, *polygon);
    EXPECT_TRUE(scene.device.calls().isEmpty());
}

namespace {

// Two 4 x 3 pieces in one group at (10, 20) and (20, 20), each with a cut contour.
struct CutMarker
{
    // The area spans 0 to 100 on both axes and holds both pieces, so neither is missing for being
    // out of view.
    CutMarker() : area(Rect_Reel(0, 100, 100, 0))
    {
        m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        piece = m.addPiece(1, 1, 4, 3);
        group = m.placeGroup(1, 1, {Chosen{piece, 1, placedAt(10, 20)}, Chosen{piece, 1, placedAt(20, 20)}});
        // Each placed polygon gets its own copy of its placed contour as cut contour, since the
        // previews walk the cut information.
        for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            p->Cut_Info.Duplique_Liste_Dans_Interne(p->Liste_Vect_Contour[0]);
        group->Premier_Poly->Cut_Info.Rang_Cut = 3;
        // The list of modified polygons is static and outlives a marker. It is emptied here and
        // again in the destructor, because one test adds an entry to it.
        KivSystem::CDbCutInfoObject::Reset_Liste_Polys_Modifies();
    }
    ~CutMarker() { KivSystem::CDbCutInfoObject::Reset_Liste_Polys_Modifies(); }

    // Declared before the fixture, so the visible area is in force while the fixture is built and
    // until it is gone.
    LaybookTest::ScopedVisibleArea area;
    MarkerFixture m;
    KivSystem::CDbPieceObject* piece = nullptr;
    KivSystem::CDbGrPolysObject* group = nullptr;
};

QStringList textsOf(RecordingDevice const& device)
{
    QStringList texts;
    for (RecordedCall const& call : device.engine().callsOf(RecordedCall::Text))
        texts << call.text;
    return texts;
}

} // namespace

// The group has two pieces and both levels carry a text at (12, 21), inside the first piece. One
// outline starting at (10, 20) proves that the second piece, at (20, 20), was left out, and the
// cut text replaces both stored texts. Its 3 is the rank set in CutMarker and its 1 the size
// number.
TEST(MarkerRenderCutView, AGroupInTheCutViewDrawsItsFirstPieceWithItsCutText)
{
    CutMarker marker;
    marker.m.drawing().Mode_Cut_View = true;
    LaybookTest::textOn(marker.group->Textes, QStringLiteral("GROUP"), 12, 21);
    LaybookTest::textOn(marker.group->Premier_Poly->Textes, QStringLiteral("PIECE"), 12, 21);
    CutScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    render.drawGrPolysObject(&marker.m.drawing(), marker.m.fabric(1), 1, marker.group, 1, false);
    QVector<RecordedCall> const outlines = scene.device.engine().callsOf(RecordedCall::Polyline);
    ASSERT_EQ(outlines.size(), 1) << "the first piece only";
    EXPECT_EQ(outlines[0].points[0], QPointF(10, 20));
    // Every point of the base level marked, the first in bold.
    EXPECT_EQ(markSizes(scene.device), (std::vector<int>{4, 3, 3, 3, 4}));
    EXPECT_EQ(textsOf(scene.device), QStringList{QStringLiteral("3 < (1)")}) << "no group or piece texts";
}

// Draws one polygon directly while the cut polygons count as built. Whether they are also ready
// selects the preview or the plain outline, and the fold flag selects the kind of preview. The
// polyline count tells them apart: 0 for a preview in strokes, 1 for the fold preview or the
// outline.
TEST(MarkerRenderCutView, TheOptimisedCutViewPreviewsReadyPiecesAndMarksTheModifiedOnes)
{
    struct Row
    {
        bool ready;
        bool onFold;
        bool modified;
        int outlines;
        char const* text;
        char const* why;
    };
    const Row rows[] = {
        {true, false, false, 0, "3 < (1)", "a preview drawn in strokes"},
        {true, false, true, 0, "x 3 < (1)", "a modified piece"},
        {true, true, false, 1, "3 < (1)", "a piece on a fold: the fold preview"},
        {false, false, false, 1, nullptr, "not ready: the outline in its cut colour"},
    };
    for (Row const& row : rows) {
        CutMarker marker;
        marker.m.fabric(1)->Mode_Pli = 1;
        // The selected fabric is the one with plot copies.
        marker.m.fabric(1)->Copies_Trace = 1;
        marker.m.drawing().Polys_Cut_Construits = true;
        marker.m.drawing().Polys_Cut_Prets = row.ready;
        CDbPolygone* polygon = marker.group->Premier_Poly;
        polygon->Sur_Pli = row.onFold;
        // The 7 matches the last argument of drawPolygonObject below. A polygon whose number is in
        // the list gets the "x " before its text.
        if (row.modified)
            KivSystem::CDbCutInfoObject::s_liste_polys_modifies().insert(7);
        CutScene scene;
        DrawContext context(&scene.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.drawPolygonObject(&marker.m.drawing(), polygon, 7);
        QVector<RecordedCall> const outlines = scene.device.engine().callsOf(RecordedCall::Polyline);
        EXPECT_EQ(outlines.size(), row.outlines) << row.why;
        if (row.text != nullptr) {
            EXPECT_EQ(textsOf(scene.device), QStringList{QString::fromLatin1(row.text)}) << row.why;
            // A polyline count of 0 would also hold for a blank device, so this asks for strokes
            // or an outline to be there.
            EXPECT_FALSE(strokes(scene.device).empty() && outlines.isEmpty()) << row.why;
        } else {
            // The count check above does not stop the test, so this guards the access to
            // outlines[0].
            ASSERT_FALSE(outlines.isEmpty());
            EXPECT_EQ(outlines[0].pen.color(), QColor(234, 0, 0)) << row.why;
        }
    }
}

} // namespace cutViewTest
