// Foreign data that must not reach the group: every row is refused with one log line
// and leaves the group's outlines, free points, links and texts as they were.

#include "Laybook/exchange/PieceEditor.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/exchange/ImportSupport.h"
#include "tests/support/WarningCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <list>

using namespace KivSystem;
using namespace ImportTest;

namespace RefusalRows {

// NaN compares false with every number, so a range test has to be written so that it refuses NaN
// as well.
double const NaN = std::numeric_limits<double>::quiet_NaN();
double const Inf = std::numeric_limits<double>::infinity();

// A square outline, a free point, a line and a text: something to keep unchanged.
struct Furnished : ImportTest::EditedPiece
{
    // The handle is kept so that rows can pass an object the editor already knows. As a member
    // initializer it is ready before the constructor body adds it.
    Handle inside = pt(5, 5);
    boost::shared_ptr<KivContour> square = rectangle(0, 0, 10, 10);

    Furnished()
    {
        // The order fixes what the group holds: the outline first, then the free points (5, 5),
        // (2, 2) and (2, 8), one link and one text. The count tests further down start from these
        // numbers.
        editor->addContour(square);
        editor->addInternalPoint(inside);
        editor->addInternalSegment(pt(2, 2), pt(2, 8));
        editor->addPieceText({KivText(3, 3, 0, 0, QStringLiteral("NOTE"), QString())});
    }
};

// One refused call: call returns what the editor answered, and text is the message the log must
// show.
struct Row
{
    char const* name;
    std::function<bool(Furnished&)> call;
    char const* text;
};

// Runs each row on its own furnished piece, so no row depends on an earlier one. The picture is
// taken before the call and compared after it, which also catches data that was partly added
// before the refusal.
void expectRefused(std::vector<Row> const& rows)
{
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Furnished s;
        GroupPicture const before = pictureOf(s.group());
        // Created after the piece is furnished, so the count of one belongs to the call alone.
        KivTest::WarningCatcher log;
        EXPECT_FALSE(row.call(s));
        EXPECT_EQ(log.lines().size(), 1);
        // On failure the lines actually logged are printed, joined by a bar.
        EXPECT_TRUE(log.saw(QString::fromLatin1(row.text))) << log.lines().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(pictureOf(s.group()), before);
    }
}

// A triangle to the right of the furnished square, with the point under test in the middle at
// index 1. With (30, 0) it is a valid outline, which lets a row spoil one other value.
boost::shared_ptr<KivContour> withPoint(double x, double y)
{
    return contourOf({pt(20, 0), pt(x, y), pt(30, 10)});
}

} // namespace RefusalRows

TEST(PieceEditorRefusalsTest, ContoursThatCannotBeOutlines)
{
    using RefusalRows::Furnished;
    using RefusalRows::Inf;
    using RefusalRows::NaN;
    using RefusalRows::withPoint;
    // Shared by the rows for points, notch directions and curve controls: the message does not
    // tell which of them was out of range.
    char const* const invalid = "Cannot add contour to piece: invalid coordinate";
    char const* const notPolygon = "Cannot add contour to piece: the contour is not a polygon";
    std::vector<RefusalRows::Row> const rows = {
        {"null", [](Furnished& s) { return s.editor->addContour(boost::shared_ptr<KivContour>()); },
         "Cannot add contour to piece: contour is NULL"},
        {"NaN", [](Furnished& s) { return s.editor->addContour(withPoint(NaN, 0)); }, invalid},
        {"infinity", [](Furnished& s) { return s.editor->addContour(withPoint(30, -Inf)); }, invalid},
        {"beyond single precision", [](Furnished& s) { return s.editor->addContour(withPoint(1e39, 0)); }, invalid},
        {"notch orientation",
         [](Furnished& s) {
             boost::shared_ptr<KivContour> const c = withPoint(30, 0);
             // The positions are valid, so the NaN in the direction is the sole reason to refuse.
             c->points()[1]->setNotch(NaN, 1, 4);
             return s.editor->addContour(c);
         },
         invalid},
        {"control point",
         [](Furnished& s) {
             boost::shared_ptr<KivContour> const c = withPoint(30, 0);
             // The three corners form a good triangle. Just the control point is too large, so
             // checking the contour's points alone would let this through.
             c->addCurve(c->points()[0], c->points()[1])->control()->y = 1e39;
             return s.editor->addContour(c);
         },
         invalid},
        {"bow tie", [](Furnished& s) { return s.editor->addContour(contourOf({pt(20, 0), pt(30, 10), pt(30, 0), pt(20, 10)})); },
         notPolygon},
        {"ring touching itself",
         [](Furnished& s) {
             // (25, 5) is given twice as two objects: the edges do not cross, but the ring pinches
             // together there, and that is no polygon either.
             return s.editor->addContour(contourOf({pt(20, 0), pt(25, 5), pt(30, 0), pt(30, 10), pt(25, 5), pt(20, 10)}));
         },
         notPolygon},
        {"vertex on an edge",
         [](Furnished& s) { return s.editor->addContour(contourOf({pt(20, 0), pt(30, 0), pt(30, 10), pt(25, 0)})); },
         notPolygon},
        {"two points", [](Furnished& s) { return s.editor->addContour(contourOf({pt(20, 0), pt(30, 0)})); }, notPolygon},
        {"empty", [](Furnished& s) { return s.editor->addContour(contourOf({})); }, notPolygon},
        {"shared point object",
         [](Furnished& s) { return s.editor->addContour(contourOf({pt(20, 0), s.inside, pt(30, 10)})); },
         "Cannot add contour to piece: point already in the piece"},
        {"curve from a point to itself",
         [](Furnished& s) {
             // One point is no polygon, yet the message expected is the one about the curve, so
             // the curve ends have to be tested before the shape.
             boost::shared_ptr<KivContour> const c = contourOf({pt(20, 0)});
             c->addCurve(c->points()[0], c->points()[0]);
             return s.editor->addContour(c);
         },
         "Cannot add contour to piece: curve ends are the same point"},
        {"32768 points",
         [](Furnished& s) {
             // One more than a signed 16-bit count can hold. The steps add up to about 6.55
             // radians, more than a full turn, so the ring also overlaps itself. The message about
             // the count is still the one expected, so the count comes before the polygon test.
             std::vector<Handle> points;
             for (int i = 0; i < 32768; ++i)
                 points.push_back(pt(100.0 + std::cos(i * 0.0002) * 50, std::sin(i * 0.0002) * 50));
             return s.editor->addContour(contourOf(points));
         },
         "Cannot add contour to piece: too many points"},
        {"curves beyond 32767 points",
         [](Furnished& s) {
             // 3641 corners are far below the limit, and the arc of 3.64 radians does not overlap
             // itself. What goes past 32767 is the points the curves add: nine to an edge, its
             // corner included, already make 3641 × 9 = 32769.
             std::vector<Handle> points;
             for (int i = 0; i < 3641; ++i)
                 points.push_back(pt(100.0 + std::cos(i * 0.001) * 50, std::sin(i * 0.001) * 50));
             boost::shared_ptr<KivContour> const c = contourOf(points);
             // The remainder wraps the last curve back to the first point, so each edge of the
             // ring, the closing one too, is a curve.
             for (int i = 0; i < 3641; ++i)
                 c->addCurve(points[std::size_t(i)], points[std::size_t((i + 1) % 3641)]);
             return s.editor->addContour(c);
         },
         "Cannot add contour to piece: too many points"},
        {"sewing line with a NaN",
         [](Furnished& s) {
             // The rectangle by itself would be accepted. Since the picture must stay the same, a
             // bad sewing line has to keep the outline out as well.
             std::list<boost::shared_ptr<KivContour>> const lines{contourOf({pt(22, 2), pt(NaN, 5)})};
             return s.editor->addContourAndSewing(rectangle(20, 0, 10, 10), lines, false, false);
         },
         "Cannot add line to piece: invalid coordinate"},
    };
    RefusalRows::expectRefused(rows);
}

TEST(PieceEditorRefusalsTest, RefusedOutlineLeavesItsPointsFree)
{
    RefusalRows::Furnished s;
    Handle const a = pt(20, 0);
    Handle const b = pt(30, 10);
    // A bow tie, refused for its shape after its coordinates have passed. The handles a and b stay
    // in the test's hands for the calls below.
    ASSERT_FALSE(s.editor->addContour(contourOf({a, b, pt(30, 0), pt(20, 10)})));
    // The points made for the refused outline went with it: these objects are new to
    // the editor and serve again.
    EXPECT_TRUE(s.editor->addInternalPoint(a));
    // True here and for the point above shows that neither object is still remembered, since an
    // object known to the editor is refused as a duplicate or as already in the piece.
    EXPECT_TRUE(s.editor->addContour(contourOf({pt(40, 0), pt(50, 0), b})));
}

TEST(PieceEditorRefusalsTest, PointsLinesTextsAndMovesOfForeignData)
{
    using RefusalRows::Furnished;
    using RefusalRows::Inf;
    using RefusalRows::NaN;
    char const* const line = "Cannot add line to piece: both ends are the same point";
    std::vector<RefusalRows::Row> const rows = {
        {"internal point NaN", [](Furnished& s) { return s.editor->addInternalPoint(pt(NaN, 1)); },
         "Cannot add point to piece: invalid coordinate"},
        {"internal point null", [](Furnished& s) { return s.editor->addInternalPoint(Handle()); },
         "Cannot add point to piece: point is NULL"},
        {"line from a point to itself",
         [](Furnished& s) {
             // One handle for both ends, so the ends are the same object and not merely two points
             // in one place.
             Handle const p = pt(1, 1);
             return s.editor->addInternalSegment(p, p);
         },
         line},
        {"line from an outline point to itself",
         [](Furnished& s) { return s.editor->addInternalSegment(s.inside, s.inside); }, line},
        {"curve from a point to itself",
         [](Furnished& s) {
             Handle const p = pt(1, 1);
             return s.editor->addInternalSegment(boost::shared_ptr<KivCurve>(new KivCurve(p, p)));
         },
         line},
        {"curve with a far control",
         [](Furnished& s) {
             boost::shared_ptr<KivCurve> const c(new KivCurve(pt(1, 1), pt(2, 2)));
             // Both ends are good; the control alone is infinite, so the curve's control needs its
             // own test.
             c->control()->x = Inf;
             return s.editor->addInternalSegment(c);
         },
         "Cannot add line to piece: invalid coordinate"},
        {"line with a NaN end", [](Furnished& s) { return s.editor->addInternalSegment(pt(1, 1), pt(1, NaN)); },
         "Cannot add line to piece: invalid coordinate"},
        {"empty chain", [](Furnished& s) { return s.editor->addInternalSegment(contourOf({})); },
         "Cannot add line to piece: empty contour"},
        {"null chain", [](Furnished& s) { return s.editor->addInternalSegment(boost::shared_ptr<KivContour>()); },
         "Cannot add line to piece: empty contour"},
        {"chain with 1e39", [](Furnished& s) { return s.editor->addInternalSegment(contourOf({pt(1, 1), pt(1e39, 1)})); },
         "Cannot add line to piece: invalid coordinate"},
        {"punch hole at infinity", [](Furnished& s) { return s.editor->addPunchHole(KivPoint(Inf, 0, KivPoint::Ordinary)); },
         "Cannot add point to piece: invalid coordinate"},
        {"displacement beyond single precision",
         [](Furnished& s) { return s.editor->layoutPiece(KivPoint(0, -1e39, KivPoint::Ordinary)); },
         "Cannot edit piece: invalid coordinate"},
        {"angle NaN",
         [](Furnished& s) {
             // The turn's result is not used here. The false below just fits the row's signature,
             // and the log line and the unchanged picture are what prove the refusal.
             s.editor->rotationGroupe(NaN);
             return false;
         },
         "Cannot edit piece: invalid angle"},
        {"text NaN",
         [](Furnished& s) {
             // The first text is valid and stands before the bad one. It must not stay behind: the
             // list is taken as a whole or not at all.
             return s.editor->addPieceText({KivText(1, 1, 0, 0, QStringLiteral("A"), QString()),
                                            KivText(NaN, 1, 0, 0, QStringLiteral("B"), QString())});
         },
         "Cannot add text to piece: invalid coordinate"},
        {"mirror axis NaN",
         [](Furnished& s) {
             // The first axis point is good, so the second has to be checked too.
             return s.editor->addMinitor(KivPoint(0, 0, KivPoint::Ordinary), KivPoint(NaN, 0, KivPoint::Ordinary));
         },
         "Cannot mirror piece: invalid coordinate"},
        {"32768 texts",
         [](Furnished& s) {
             // The furnished piece already holds one text, so 32767 more make 32768, one past the
             // limit. The list alone would still fit.
             QList<KivText> texts;
             for (int i = 0; i < 32767; ++i)
                 texts << KivText(1, 1, 0, 0, QStringLiteral("T"), QString());
             return s.editor->addPieceText(texts);
         },
         "Cannot add text to piece: too many texts"},
    };
    RefusalRows::expectRefused(rows);
}

TEST(PieceEditorRefusalsTest, ReadsOfAMissingOutline)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const piece = f.plainPiece();
    boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
    // Something for the group to hold, so that the comparison at the end has a point to lose.
    editor->addInternalPoint(pt(1, 1));
    GroupPicture const before = pictureOf(piece->wrappedGroup());
    KivTest::WarningCatcher log;
    editor->changePointType();
    optimizeSewlineNotch(piece->wrappedGroup());
    EXPECT_FALSE(editor->addMinitor(KivPoint(0, 0, KivPoint::Ordinary), KivPoint(1, 0, KivPoint::Ordinary)));
    // This text is a point code, which acts on an outline; the plain text at the end of the test
    // does not and is accepted.
    EXPECT_FALSE(editor->addPieceText({KivText(1, 1, 0, 0, QStringLiteral("nm"), QString())}));
    // One line for each of the four calls. The first two share the message about editing.
    EXPECT_EQ(log.lines().size(), 4);
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot edit piece: no contour")));
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot mirror piece: no contour")));
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot add text to piece: no contour")));
    EXPECT_EQ(pictureOf(piece->wrappedGroup()), before);
    // Texts that are no point code need no outline.
    EXPECT_TRUE(editor->addPieceText({KivText(1, 1, 0, 0, QStringLiteral("NOTE"), QString())}));
}

TEST(PieceEditorRefusalsTest, SixteenBitCountsOfTheGroup)
{
    // Three free points are there from the start: the inner point and the two ends of the line.
    RefusalRows::Furnished s;
    Groupe_Objet* const group = s.group();
    // Filled by hand: the editor's own way would take quadratic time to get there.
    t_Point_KIV* last = group->Premier_Vecteur;
    while (last->Vecteur_Suivant != nullptr)
        last = last->Vecteur_Suivant;
    // Starts from the points already there, so 3 + 32764 gives exactly 32767, a full but still
    // valid group.
    for (int n = static_cast<int>(freePointsOf(group).size()); n < 32767; ++n) {
        t_Point_KIV* const p = Nouveau_Vecteur_Objet();
        // The x values run from 53 to 32816, so no filler lies at (7, 7) or (8, 8), where the
        // calls below would otherwise find a point to reuse.
        p->x = 50.0 + n;
        // The list is linked both ways, so both pointers are set before moving on.
        p->Vecteur_Precedent = last;
        last->Vecteur_Suivant = p;
        last = p;
    }
    GroupPicture const full = pictureOf(group);
    KivTest::WarningCatcher log;
    // Each of the next four calls needs at least one new point, by a different way in: a point, a
    // hole, a line and a chain. All of them must meet the same limit.
    EXPECT_FALSE(s.editor->addInternalPoint(pt(7, 7)));
    EXPECT_FALSE(s.editor->addPunchHole(KivPoint(7, 7, KivPoint::Ordinary)));
    EXPECT_FALSE(s.editor->addInternalSegment(pt(7, 7), pt(8, 8)));
    EXPECT_FALSE(s.editor->addInternalSegment(contourOf({pt(7, 7), pt(8, 8)})));
    // The unfolded piece would hold twice the points of the half.
    EXPECT_FALSE(s.editor->addMinitor(KivPoint(0, 10, KivPoint::Ordinary), KivPoint(0, 0, KivPoint::Ordinary)));
    EXPECT_EQ(log.lines().size(), 5);
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot add point to piece: too many points")));
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot add line to piece: too many points")));
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot mirror piece: too many points")));
    EXPECT_EQ(pictureOf(group), full);
    // A line between points the group has already needs no new point.
    EXPECT_TRUE(s.editor->addInternalSegment(s.inside, s.square->points()[2]));
}

TEST(PieceEditorRefusalsTest, SixteenBitCountOfLinks)
{
    RefusalRows::Furnished s;
    Groupe_Objet* const group = s.group();
    Lien_Objet* const own = group->Premier_Lien;
    // The filling below hangs on the first link and counts it as one, so it must be the last in
    // the list as well.
    ASSERT_TRUE(own != nullptr && own->Lien_Suivant == nullptr);
    // Filled by hand with copies of the line's ends, and taken back out before the
    // group goes: they hang in no trait tree.
    std::vector<Lien_Objet*> added;
    Lien_Objet* last = own;
    // Counting from 1 includes the line already there: 32766 copies bring the group to 32767
    // links.
    for (int n = 1; n < 32767; ++n) {
        Lien_Objet* const link = Nouveau_Lien();
        L_Set_V1_V2(link, own->V1, own->V2);
        last->Lien_Suivant = link;
        last = link;
        added.push_back(link);
    }
    GroupPicture const full = pictureOf(group);
    KivTest::WarningCatcher log;
    // A straight line, a curve and a chain, each with new ends. The points still have room, so it
    // is the number of links that refuses them, and the picture shows that no end point was left
    // behind.
    EXPECT_FALSE(s.editor->addInternalSegment(pt(7, 7), pt(8, 8)));
    EXPECT_FALSE(s.editor->addInternalSegment(boost::shared_ptr<KivCurve>(new KivCurve(pt(7, 7), pt(8, 8)))));
    EXPECT_FALSE(s.editor->addInternalSegment(contourOf({pt(7, 7), pt(8, 8)})));
    EXPECT_EQ(log.lines().size(), 3);
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot add line to piece: too many lines")));
    EXPECT_EQ(pictureOf(group), full);
    // Cut off first, so that the group's list does not lead into links that are being destroyed.
    own->Lien_Suivant = nullptr;
    for (Lien_Objet* link : added)
        Detruire_Lien(&link);
}

// The marker file refuses a position more than its bound (1e6) from the origin: the
// editor refuses one on the way in, and refuses a move that would carry the piece
// past it.
TEST(PieceEditorRefusalsTest, PositionsBeyondTheMarkerFilesBound)
{
    using RefusalRows::Furnished;
    // Half a unit past the bound. At this size single precision still resolves a sixteenth, so the
    // excess is not rounded away.
    double const past = 1000000.5;
    // The first end is within the bound, so the whole line has to be checked and not just its
    // start.
    std::list<boost::shared_ptr<KivContour>> const farLine{contourOf({pt(21, 1), pt(past, 1)})};
    std::vector<RefusalRows::Row> const rows = {
        {"outline point", [&](Furnished& s) { return s.editor->addContour(RefusalRows::withPoint(past, 0)); },
         "Cannot add contour to piece: invalid coordinate"},
        {"outline curve control",
         [&](Furnished& s) {
             boost::shared_ptr<KivContour> const c = rectangle(20, 0, 10, 10);
             // The rectangle lies well within the bound; the control alone is outside it.
             c->addCurve(c->points()[0], c->points()[1])->control()->y = -2e6;
             return s.editor->addContour(c);
         },
         "Cannot add contour to piece: invalid coordinate"},
        {"sewing line", [&](Furnished& s) { return s.editor->addContourAndSewing(rectangle(20, 0, 10, 10), farLine, false, false); },
         "Cannot add line to piece: invalid coordinate"},
        {"internal point", [&](Furnished& s) { return s.editor->addInternalPoint(pt(0, -past)); },
         "Cannot add point to piece: invalid coordinate"},
        {"line end", [](Furnished& s) { return s.editor->addInternalSegment(pt(1, 1), pt(1e30, 1)); },
         "Cannot add line to piece: invalid coordinate"},
        {"curve control",
         [](Furnished& s) {
             boost::shared_ptr<KivCurve> const c(new KivCurve(pt(1, 1), pt(2, 2)));
             // 2e6 fits easily in single precision, so this row tests the bound itself and not the
             // overflow that 1e39 tests above.
             c->control()->x = 2e6;
             return s.editor->addInternalSegment(c);
         },
         "Cannot add line to piece: invalid coordinate"},
        {"chain point", [&](Furnished& s) { return s.editor->addInternalSegment(contourOf({pt(1, 1), pt(1, past)})); },
         "Cannot add line to piece: invalid coordinate"},
        {"punch hole", [](Furnished& s) { return s.editor->addPunchHole(KivPoint(0, 1e20, KivPoint::Ordinary)); },
         "Cannot add point to piece: invalid coordinate"},
        {"notch orientation",
         [](Furnished& s) {
             Handle const notch = pt(1, 1);
             // 3e38 is still a finite single-precision number, the largest being about 3.4e38. The
             // direction must therefore be held to a narrower range than what the type can store.
             notch->setNotch(1, 3e38, 2);
             return s.editor->addInternalPoint(notch);
         },
         "Cannot add point to piece: invalid coordinate"},
        {"text", [](Furnished& s) { return s.editor->addPieceText({KivText(1, 2e6, 0, 0, QStringLiteral("A"), QString())}); },
         "Cannot add text to piece: invalid coordinate"},
        {"mirror axis", [&](Furnished& s) {
             return s.editor->addMinitor(KivPoint(past, 0, KivPoint::Ordinary), KivPoint(0, 0, KivPoint::Ordinary));
         },
         "Cannot mirror piece: invalid coordinate"},
        {"displacement of 2e6", [](Furnished& s) { return s.editor->layoutPiece(KivPoint(2e6, 0, KivPoint::Ordinary)); },
         "Cannot edit piece: invalid coordinate"},
        {"displacement of 1e30", [](Furnished& s) { return s.editor->layoutPiece(KivPoint(1e30, 0, KivPoint::Ordinary)); },
         "Cannot edit piece: invalid coordinate"},
        {"displacement carrying the outline past",
         [](Furnished& s) { return s.editor->layoutPiece(KivPoint(999995, 0, KivPoint::Ordinary)); },
         "Cannot edit piece: invalid coordinate"},
    };
    // In the last row the displacement of 999995 is itself within the bound, but it would take the
    // square's right side from 10 to 1000005. The result of the move has to be checked, not just
    // its size.
    RefusalRows::expectRefused(rows);
}

// Turning or unfolding a piece near the bound may carry it past: refused with nothing
// changed. Up to the bound the piece goes.
TEST(PieceEditorRefusalsTest, MovesThatWouldCarryThePiecePastTheBound)
{
    // Each row brings its own outline and texts, because the outcome depends on where the piece
    // lies. A null text marks a move that must be accepted.
    struct Row
    {
        char const* name;
        boost::shared_ptr<KivContour> outline;
        QList<KivText> texts;
        std::function<bool(PieceEditor&)> call;
        char const* text;
    };
    double const pi = 3.14159265358979323846;
    QList<KivText> const none;
    // Lies 50 below the square, so a move of -999960 keeps the outline in range but would put this
    // text at -1000010.
    QList<KivText> const low{KivText(3, -50, 0, 0, QStringLiteral("LOW"), QString())};
    // The 10-wide square shows both sides of the limit: moved by 999990 its right side would lie
    // exactly on 1000000 and is refused, while 999989.999 brings it to 999999.999 and is accepted.
    std::vector<Row> const rows = {
        {"an eighth of a turn", rectangle(0, 0, 999999, 999999), none,
         [pi](PieceEditor& e) {
             // Each corner is within the bound before the turn. About the origin the far corner
             // would end about 1414212 away, and even about the square's own centre a corner would
             // reach about 1207105.
             e.rotationGroupe(pi / 4);
             return false;
         },
         "Cannot edit piece: invalid coordinate"},
        {"unfolded past", rectangle(999985, 0, 10, 10), none,
         [](PieceEditor& e) {
             // The axis is the right side at 999995. The left side, at 999985, would be mirrored
             // to 1000005, although both the axis and the half are in range.
             return e.addMinitor(KivPoint(999995, 0, KivPoint::Ordinary), KivPoint(999995, 10, KivPoint::Ordinary));
         },
         "Cannot mirror piece: invalid coordinate"},
        {"a text carried past", rectangle(0, 0, 10, 10), low,
         [](PieceEditor& e) { return e.layoutPiece(KivPoint(0, -999960, KivPoint::Ordinary)); },
         "Cannot edit piece: invalid coordinate"},
        // The editor keeps a hundredth of a millimetre inside the bound, for the
        // rounding of the curves the marker computes again.
        {"moved onto the bound", rectangle(0, 0, 10, 10), none,
         [](PieceEditor& e) { return e.layoutPiece(KivPoint(999990, 0, KivPoint::Ordinary)); },
         "Cannot edit piece: invalid coordinate"},
        {"moved to the editor's bound", rectangle(0, 0, 10, 10), none,
         [](PieceEditor& e) { return e.layoutPiece(KivPoint(999989.999, -999999.999, KivPoint::Ordinary)); },
         nullptr},
        {"unfolded to the editor's bound", rectangle(999979.998, 0, 10, 10), none,
         [](PieceEditor& e) {
             // The left side at 999979.998 lies 10 from the axis, so its mirror image lands at
             // 999999.998, just within the limit.
             return e.addMinitor(KivPoint(999989.998, 0, KivPoint::Ordinary),
                                 KivPoint(999989.998, 10, KivPoint::Ordinary));
         },
         nullptr},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EditedPiece e;
        ASSERT_TRUE(e.editor->addContour(row.outline));
        // Most rows pass an empty list, which must count as success and not as a refusal.
        ASSERT_TRUE(e.editor->addPieceText(row.texts));
        GroupPicture const before = pictureOf(e.group());
        // Starts after the setup, so the log holds just what the move itself reports.
        KivTest::WarningCatcher log;
        bool const taken = row.call(*e.editor);
        if (row.text == nullptr) {
            EXPECT_TRUE(taken);
            EXPECT_TRUE(log.lines().isEmpty());
            // Success has to show in the group too: a call that returned true without moving
            // anything would leave the picture equal.
            EXPECT_FALSE(pictureOf(e.group()) == before);
            continue;
        }
        // For the turn this is false by the row's own return value, so the log and the picture
        // below carry the check.
        EXPECT_FALSE(taken);
        EXPECT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.saw(QString::fromLatin1(row.text))) << log.lines().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(pictureOf(e.group()), before);
    }
}
