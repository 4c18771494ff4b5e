// Positions within a stripe or check repeat, the displacement rules of match links,
// the distance onto the next stripe, and the candidate point lists of a placed polygon.

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Echantillon.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Stripes;
using PolygoneTest::polygone;

namespace {

// The width sets the far limit that the margin cases rely on: a far margin of 10 puts it at 140,
// and margins of 5 and 5 leave a room of 140. Changing it means recalculating those rows.
double const kStripeLayerWidth = 150.0;
double const kNaN = std::numeric_limits<double>::quiet_NaN();

// Shared base of the fixture tests. It gives layer 1 of fabric 1 a known width; each test then
// writes repeats, offsets, margins and directions straight into the fabric before calling the
// function under test.
class StripeMatching : public ::testing::Test
{
protected:
    StripeMatching() { f.layer(1, 1)->Largeur = kStripeLayerWidth; }

    // Looks the fabric up again on each call, so what a test writes through it is what the next
    // library call reads.
    CDbTissusObject* fabric() const { return f.fabric(1); }

    MarkerFixture f;
};

// How many lines a repeat makes over a length, and the refusal past the bound that
// keeps every stripe walker's work bounded.
TEST(StripeRepeat, LinesOverALengthAndTheBound)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    // The count is the number of whole repeats in the length plus the line at zero: 100 over 10
    // gives 10 + 1 = 11, and 4 over 10 still gives 1. At the upper end, 99999.5 over 0.5 gives
    // 199999 + 1 = 200000, the largest count accepted. Unusable repeats and negative or NaN
    // lengths give 0 rather than an exception.
    struct Row
    {
        char const* what;
        double repeat;
        double length;
        long lines;
    } const rows[] = {
        {"a plain repeat", 10, 100, 11},
        {"a length shorter than the repeat", 10, 4, 1},
        {"a length of nothing", 10, 0, 1},
        {"a negative length", 10, -1, 0},
        {"a length that is no number", 10, nan, 0},
        {"a repeat at the tolerance", 0.00006, 100, 0},
        {"a repeat that is no number", nan, 100, 0},
        {"an infinite repeat", inf, 100, 0},
        {"a negative repeat", -4, 100, 0},
        {"just inside the bound", 0.5, 99999.5, 200000},
    };
    for (Row const& row : rows)
        EXPECT_EQ(Nombre_Lignes_Repetition(row.repeat, row.length), row.lines) << row.what;

    // These repeats are usable, but the count would pass 200000: 100000 over 0.5 makes 200001
    // lines, and 1000 over 0.0001 makes over ten million. An infinite length is refused too,
    // whereas an infinite repeat in the table above simply makes no lines.
    struct Refused
    {
        char const* what;
        double repeat;
        double length;
    } const refused[] = {
        {"just past the bound", 0.5, 100000},
        {"just above the tolerance over 1,000 cm", 0.0001, 1000},
        {"an infinite length", 10, inf},
    };
    for (Refused const& row : refused) {
        SCOPED_TRACE(row.what);
        EXPECT_THROW(Nombre_Lignes_Repetition(row.repeat, row.length), NonFatalError);
    }
    // The whole message is compared, so its wording and the way its numbers are printed (0.5 and
    // 100000, with no trailing zeros) are part of what is held fixed.
    EXPECT_EQ(KivTest::thrownText<NonFatalError>([] { Nombre_Lignes_Repetition(0.5, 100000); }),
              "A stripe repeat of 0.5 cm over 100000 cm makes more than 200000 lines: no stripe lines are made "
              "along it.");
}

TEST_F(StripeMatching, RelativePositionWithinTheRepeat)
{
    // Whole repeats are dropped from both the offset and the coordinate, keeping their signs. With
    // repeat 10 and x 5, offset 23 reduces to 3 and gives 2, while offset -23 reduces to -3 and
    // gives 8. At most 32767 repeats are removed, so offset 1e9 keeps 999672330 and the result is
    // a large negative number instead of an overflow.
    struct Row
    {
        double repeat, offset, x, expected;
    } const rows[] = {
        {10.0, 0.0, 9.999995, -0.000005}, // counts as the start of the next repeat
        {10.0, 0.0, 5.0, 5.0},
        {10.0, 0.0, -3.0, -3.0}, // the sign of x is kept, nothing wraps
        {10.0, 0.0, 23.0, 3.0},
        {10.0, 23.0, 5.0, 2.0},
        {10.0, -23.0, 5.0, 8.0},
        {10.0, kNaN, 5.0, 5.0}, // an unreadable offset counts as none
        // An offset far beyond a repeat count that fits in 16 bits stays finite.
        {10.0, 1e9, 5.0, 5.0 - (1e9 - 32767.0 * 10.0)},
        // A repeat that is no length leaves the coordinate as it is.
        {0.0, 3.0, 5.0, 5.0},
        {-1.0, 3.0, 5.0, 5.0},
        {1e-9, 3.0, 5.0, 5.0},
        {kNaN, 3.0, 5.0, 5.0},
        {std::numeric_limits<double>::infinity(), 0.0, 5.0, 5.0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << "repeat " << row.repeat << " offset " << row.offset << " x " << row.x);
        // Both axes get the same repeat, offset and coordinate, so each row tests X and Y together
        // and a rule applied to one axis alone shows up as a difference.
        fabric()->Repeat_X = row.repeat;
        fabric()->Swatch_Offset_X = row.offset;
        fabric()->Repeat_Y = row.repeat;
        fabric()->Swatch_Offset_Y = row.offset;
        // Starts at a value that success must overwrite; a call that left err untouched would fail
        // the check for 0.
        short err = -1;
        double rx = 0.0, ry = 0.0;
        Position_Relative_Dans_Echantillon(fabric(), row.x, row.x, &err, &rx, &ry);
        EXPECT_EQ(err, 0);
        EXPECT_NEAR(rx, row.expected, 1e-9);
        EXPECT_NEAR(ry, row.expected, 1e-9);
    }
    // The start values are the reverse of the expected ones: without a fabric the call has to set
    // error 3015 and also zero both results, not leave the 1.0 in place.
    short err = 0;
    double rx = 1.0, ry = 1.0;
    Position_Relative_Dans_Echantillon(nullptr, 1.0, 1.0, &err, &rx, &ry);
    EXPECT_EQ(err, 3015);
    EXPECT_EQ(rx, 0.0);
    EXPECT_EQ(ry, 0.0);
}

// One case of a displacement rule, along X only. Direction 2 moves towards larger X and 1 towards
// smaller X, with the result given as a positive distance either way; 0 asks for no direction, and
// its result depends on the rule.
struct RuleRow
{
    short direction;
    double repeat, o, p, q, expected;
};

// Kind 0 is straight on both axes, 1 offset along X, 10 half along X, 4 mirror along X.
void checkRule(CDbTissusObject* fabric, std::int32_t kind, RuleRow const& row)
{
    // The trace names the kind as well as the row, because the straight rows are run under two
    // kinds and a failure would otherwise be ambiguous.
    SCOPED_TRACE(testing::Message() << "kind " << kind << " direction " << row.direction << " o " << row.o << " p "
                                    << row.p << " q " << row.q);
    // Only the kind is set on the link. The offset within the repeat goes in as an argument, so
    // the fabric supplies just the repeat and the direction, and the Y arguments stay 0 because
    // the X axis is selected.
    CDbLienDeuxPiecesObject link;
    link.Sorte = kind;
    fabric->Repeat_X = row.repeat;
    fabric->Direction_Deplacement_Fin = row.direction;
    EXPECT_NEAR(getOffset(&link, fabric, row.o, 0.0, true, row.p, row.q, 0.0, 0.0), row.expected, 1e-9);
}

TEST_F(StripeMatching, StraightRule)
{
    // Direction 2 gives q - p and direction 1 gives p - q, raised by a repeat when the result is
    // not clearly positive. From 2 to 7 is 5 forwards; from 2 back to 2.00003 is -0.00003 + 10 =
    // 9.99997. Direction 0 returns o unchanged, here 3.5.
    RuleRow const rows[] = {
        {2, 10.0, 0.0, 2.0, 2.00003, 10.00003}, // within tolerance: a whole repeat, not 0.00003
        {2, 10.0, 0.0, 2.0, 7.0, 5.0},          {1, 10.0, 0.0, 7.0, 2.0, 5.0},
        {1, 10.0, 0.0, 2.0, 2.00003, 9.99997},  {0, 10.0, 3.5, 2.0, 7.0, 3.5},
    };
    for (RuleRow const& row : rows) {
        checkRule(fabric(), 0, row);
        checkRule(fabric(), 11, row); // later kinds read as straight
    }
}

TEST_F(StripeMatching, OffsetRule)
{
    // Here q plays no part and the target is the offset o. Forwards from 6 with o at 4 gives 4 - 6
    // + 10 = 8. The backward rows give a whole repeat plus the gap between p and o: 10 + 2 = 12
    // for p 6, and 10 + 4 = 14 for p 0. Direction 0 returns o.
    RuleRow const rows[] = {
        {2, 10.0, 4.0, 6.0, 0.0, 8.0},  {2, 10.0, 4.0, 4.0, 0.0, 10.0}, // never 0
        {1, 10.0, 4.0, 6.0, 0.0, 12.0}, {1, 10.0, 4.0, 0.0, 0.0, 14.0}, {0, 10.0, 4.0, 6.0, 0.0, 4.0},
    };
    for (RuleRow const& row : rows)
        checkRule(fabric(), 1, row);
}

TEST_F(StripeMatching, HalfRule)
{
    // The target lies half a repeat from q, so with repeat 4 and q 0 it is at 2, 6, -2 and so on.
    // From 1 that is 1 forwards to 2 or 3 backwards to -2, and from 3 it is 3 forwards to 6.
    // Unlike the straight and offset rules, direction 0 gives a whole repeat here.
    RuleRow const rows[] = {
        {1, 4.0, 0.0, 1.0, 0.0, 3.0}, {2, 4.0, 0.0, 1.0, 0.0, 1.0},
        {2, 4.0, 0.0, 3.0, 0.0, 3.0}, {2, 4.0, 0.0, 2.0, 0.0, 4.0}, // already there: a whole repeat
        {0, 4.0, 0.0, 1.0, 0.0, 4.0},
    };
    for (RuleRow const& row : rows)
        checkRule(fabric(), 10, row);
}

TEST_F(StripeMatching, MirrorRule)
{
    // The mirror image of q is the repeat minus q, so 3 becomes 7. From 2 that is 5 forwards; from
    // 8 it is 1 backwards; from 2 backwards it is 2 - 7 + 10 = 5. Mirroring applies when o is 0 or
    // q lies on o. In the last row neither holds, so the result is 4 - 6 + 10 = 8.
    RuleRow const rows[] = {
        {2, 10.0, 0.0, 2.0, 3.0, 5.0}, // the mirror image of 3 is 7
        {1, 10.0, 0.0, 8.0, 3.0, 1.0}, {1, 10.0, 0.0, 2.0, 3.0, 5.0},
        {2, 10.0, 3.0, 2.0, 3.0, 5.0}, // q on the offset: mirrored too
        {2, 10.0, 4.0, 6.0, 3.0, 8.0}, // otherwise the offset rule
    };
    for (RuleRow const& row : rows)
        checkRule(fabric(), 4, row);
}

TEST_F(StripeMatching, DistanceOntoTheNextStripe)
{
    // Directions 2 and 1 search forwards and backwards along X, 4 and 3 upwards and downwards
    // along Y. A line the point already stands on does not count: offset 1 moves the stripes to 3
    // and 8, so from 3 the answer is 5. Lines inside a margin are skipped: from y 2 with a near
    // margin of 5, the line at 3 is passed over for 13, giving 11. When nothing is found the
    // distance is 100000.
    struct Row
    {
        char const* name;
        short direction;
        double x, y;
        Stripes swatch;
        bool found;
        double distance;
    } const rows[] = {
        {"forward", 2, 3.0, 20.0, {10, 10, 0, 0, 0, 0, {2, 7}, {}}, true, 4.0},
        {"forward into the next repeat", 2, 8.0, 20.0, {10, 10, 0, 0, 0, 0, {2, 7}, {}}, true, 4.0},
        {"backward", 1, 3.0, 20.0, {10, 10, 0, 0, 0, 0, {2, 7}, {}}, true, 1.0},
        {"backward to the line at -3", 1, 1.0, 20.0, {10, 10, 0, 0, 0, 0, {2, 7}, {}}, true, 4.0},
        {"offset", 2, 3.0, 20.0, {10, 10, 1, 0, 0, 0, {2, 7}, {}}, true, 5.0},
        {"above the far margin", 2, 3.0, 141.0, {10, 10, 0, 0, 10, 0, {2, 7}, {}}, false, 100000.0},
        {"below the near margin", 1, 3.0, 4.0, {10, 10, 0, 0, 0, 5, {2, 7}, {}}, false, 100000.0},
        {"no stripe", 2, 3.0, 20.0, {10, 10, 0, 0, 0, 0, {}, {}}, false, 100000.0},
        {"across, upward", 4, 0.0, 21.0, {10, 10, 0, 0, 0, 0, {}, {3}}, true, 2.0},
        {"upward from below the near margin", 4, 0.0, 2.0, {10, 10, 0, 0, 0, 5, {}, {3}}, true, 11.0},
        {"upward past the far margin", 4, 0.0, 139.0, {10, 10, 0, 0, 10, 0, {}, {3}}, false, 100000.0},
        {"downward past the near margin", 3, 0.0, 20.0, {10, 10, 0, 0, 0, 15, {}, {3}}, false, 100000.0},
        {"repeat 0", 2, 3.0, 20.0, {0, 10, 0, 0, 0, 0, {2, 7}, {}}, false, 100000.0},
        {"repeat -1", 2, 3.0, 20.0, {-1, 10, 0, 0, 0, 0, {2, 7}, {}}, false, 100000.0},
        {"repeat 1e-9", 2, 3.0, 20.0, {1e-9, 10, 0, 0, 0, 0, {2, 7}, {}}, false, 100000.0},
        {"repeat NaN", 4, 0.0, 21.0, {10, kNaN, 0, 0, 0, 0, {}, {3}}, false, 100000.0},
        {"offset 1e9", 2, 3.0, 20.0, {10, 10, 1e9, 0, 0, 0, {2, 7}, {}}, true, 4.0},
        {"offset NaN", 2, 3.0, 20.0, {10, 10, kNaN, 0, 0, 0, {2, 7}, {}}, true, 4.0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The swatch is laid afresh for each row, so stripes, offsets and margins from the
        // previous row cannot carry over.
        LaybookTest::stripes(f, 1, row.swatch);
        fabric()->Direction_Deplacement_Fin = row.direction;
        short err = -1;
        double distance = 0.0;
        EXPECT_EQ(Trouve_Distance_Minimum_Deplacement_Ligne_Echantillon(row.x, row.y, fabric(), 1, &err, &distance),
                  row.found);
        EXPECT_EQ(err, 0);
        EXPECT_NEAR(distance, row.distance, 1e-9);
    }
    // Without a fabric the search returns false as well as setting error 3015, while a search that
    // merely finds no stripe returns false with error 0. Callers need err to tell the two apart.
    short err = 0;
    double distance = 0.0;
    EXPECT_FALSE(Trouve_Distance_Minimum_Deplacement_Ligne_Echantillon(1.0, 1.0, nullptr, 1, &err, &distance));
    EXPECT_EQ(err, 3015);
}

TEST_F(StripeMatching, MarginsClearedWhenTheStripesLeaveNoRoom)
{
    // The room is the layer width less both margins: 150 - 5 - 5 = 140. A vertical repeat that
    // reaches it clears both margins, equality included, while 139 leaves them alone.
    struct Row
    {
        double repeatY, nearMargin, farMargin;
        bool withLines;
        bool cleared;
    } const rows[] = {
        {140.0, 5.0, 5.0, true, true}, // exactly the room left
        {139.0, 5.0, 5.0, true, false},
        {145.0, 5.0, 5.0, false, false}, // no horizontal stripe: nothing to keep apart
    };
    for (Row const& row : rows) {
        Stripes swatch;
        swatch.repeatY = row.repeatY;
        swatch.nearMargin = row.nearMargin;
        swatch.farMargin = row.farMargin;
        // Horizontal lines are what make the margins matter; without them even a repeat of 145,
        // larger than the room, must leave the margins as set.
        if (row.withLines)
            swatch.horizontal = {2.0};
        LaybookTest::stripes(f, 1, swatch);
        short err = -1;
        Invalider_Marges_Swatch_Si_Largeur_Insuffisante(fabric(), &err);
        EXPECT_EQ(err, 0);
        // Cleared means both margins are zero; the rows that expect no clearing would pass if just
        // one margin survived.
        EXPECT_EQ(fabric()->Marge_Pres == 0.0 && fabric()->Marge_Loin == 0.0, row.cleared) << row.repeatY;
    }
    short err = 0;
    Invalider_Marges_Swatch_Si_Largeur_Insuffisante(nullptr, &err);
    EXPECT_EQ(err, 3015);
}

TEST_F(StripeMatching, CandidateListsOfAPlacedPolygon)
{
    // The polygon's side is set to true because match flags are kept per side: a flag set for the
    // false side must not make this polygon a candidate.
    CDbPolygone* p = polygone(10.0, 10.0, 10.0, 4.0);
    p->Cote = true;
    CDbGrPolysObject* g = f.group(1, 1, {p});
    CDbVecteursObjectTable *l1 = nullptr, *l2 = nullptr, *l3 = nullptr, *l4 = nullptr;
    CDbContourObject& contour = *p;

    // The result says whether a match point exists, but the lists are filled in either way, so a
    // non-null list does not mean there is something to match.
    EXPECT_FALSE(Nouveau_Traitement_Match_Possible(g, p, &l1, &l2, &l3, &l4)); // no match point yet
    EXPECT_EQ(l1, contour.Liste_Vect_Contour[0]);
    EXPECT_EQ(l2, p->Liste_Vect_Internes);

    (*contour.Liste_Vect_Contour[0])[2].Set_Match_Link_Vecteur_ON(false); // the other side's
    EXPECT_FALSE(Nouveau_Traitement_Match_Possible(g, p, &l1, &l2, &l3, &l4));
    (*p->Liste_Vect_Internes)[0].Set_Match_Link_Vecteur_ON(true);
    CDbPrefDisplayPrint& flags = CDbMarkerShareGlobales::instance()->getDisplayPrint();
    // The display flags live in a shared instance, so the value found here is put back afterwards.
    // The checks in between use EXPECT, which carries on after a failure and so still reaches the
    // restore.
    bool const shown = flags.Flag(7);
    flags.Set_Flag(7, true);
    EXPECT_TRUE(Nouveau_Traitement_Match_Possible(g, p, &l1, &l2, &l3, &l4));
    flags.Set_Flag(7, false); // internal points hidden: not candidates
    EXPECT_FALSE(Nouveau_Traitement_Match_Possible(g, p, &l1, &l2, &l3, &l4));
    EXPECT_EQ(l2, nullptr);
    flags.Set_Flag(7, shown);

    (*contour.Liste_Vect_Contour[0])[1].Set_Match_Link_Vecteur_ON(true);
    // An outline match point is enough by itself, whatever the setting for internal points has
    // been restored to.
    EXPECT_TRUE(Nouveau_Traitement_Match_Possible(g, p, &l1, &l2, &l3, &l4));

    // Above level 1 the outline is no longer the piece's: nothing is offered.
    contour.Index_Transfo = 2;
    // The same marked points are still there, so it is the transformation index alone that turns
    // the result to false and empties the outline list.
    EXPECT_FALSE(Nouveau_Traitement_Match_Possible(g, p, &l1, &l2, &l3, &l4));
    EXPECT_EQ(l1, nullptr);
    contour.Index_Transfo = 0;
    // The index is back at 0 and the points are marked, so these two calls can fail only because
    // of the missing group or polygon.
    EXPECT_FALSE(Nouveau_Traitement_Match_Possible(nullptr, p, &l1, &l2, &l3, &l4));
    EXPECT_FALSE(Nouveau_Traitement_Match_Possible(g, nullptr, &l1, &l2, &l3, &l4));
}

} // namespace

namespace {

// Two linked pieces of one style, both right-hand, size 38 of bundle A; the first
// outline point of each is a match point and the link joins them.
class LinkedPair : public StripeMatching
{
protected:
    // The pieces are placed with their first outline points at (50, 10) and (83, 13). The
    // distances of 33 in X and 3 in Y are both 3 out of step with a repeat of 10, which is what
    // the displacement and match results below come from.
    LinkedPair()
    {
        style = f.addStyle(QStringLiteral("S"), {{1, QStringLiteral("38"), {1}}});
        CDbPieceObject* a = f.addPiece(1, style, 10.0, 10.0);
        CDbPieceObject* b = f.addPiece(1, style, 8.0, 8.0);
        LaybookTest::Placement at;
        at.bundle = 'A';
        at.x = 50.0;
        at.y = 10.0;
        own = f.place(1, 1, a, 1, at)->Premier_Poly;
        at.x = 83.0;
        at.y = 13.0;
        other = f.place(1, 1, b, 1, at)->Premier_Poly;
        outline(own)[0].Set_Match_Link_Vecteur_ON(true);
        outline(other)[0].Set_Match_Link_Vecteur_ON(true);
        LaybookTest::Stripes swatch;
        swatch.vertical = {2.0};
        LaybookTest::stripes(f, 1, swatch);
        // Point numbers in a link count from 1, so this link joins element 0 of each outline.
        table = f.links(1, style, {MarkerFixture::link(own->Index_Piece, 1, other->Index_Piece, 1)});
    }

    // Returns the polygon's own outline list by reference, so marking or reading a point through
    // it acts on the placed piece itself.
    static CDbVecteursObjectTable& outline(CDbPolygone* p)
    {
        return *static_cast<CDbContourObject&>(*p).Liste_Vect_Contour[0];
    }

    short style = 0;
    CDbPolygone* own = nullptr;
    CDbPolygone* other = nullptr;
    CDbLiensPiecesTableObject* table = nullptr;
};

TEST_F(LinkedPair, LinkedPointAndDisplacement)
{
    // Looks up point 1 of the own piece and expects the coordinates of the partner's linked point,
    // with the details of the link copied out through the last argument.
    short err = -1;
    double x = 0.0, y = 0.0;
    bool linkFound = false;
    CDbLienDeuxPiecesObject link;
    EXPECT_TRUE(Trouve_Poly_Place_Linke_Si_Existe_Et_Valide(fabric(), 1, table, &outline(own), own, 1, true, &err, &x,
                                                            &y, &linkFound, &link));
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(linkFound);
    EXPECT_EQ(x, 83.0);
    EXPECT_EQ(y, 13.0);

    fabric()->Direction_Deplacement_Fin = 2;
    double minimum = 0.0;
    EXPECT_TRUE(
        Deplacement_Min_Liste_Vect_Vs_Echantillon(&f.drawing(), fabric(), 1, own, &outline(own), true, &err, &minimum));
    // The own point at 50 is at 0 within the repeat and the partner's at 83 is at 3, so the
    // straight rule forwards gives 3 - 0 = 3.
    EXPECT_NEAR(minimum, 3.0, 1e-9); // straight: 0 within the repeat comes to 3
    double displacement = 0.0;
    // Runs the full treatment with just one candidate list; the other three may be null, and the
    // result must agree with the single-list call above.
    EXPECT_TRUE(Faire_Traitement_Pour_Nouveau_Point_Match(&f.drawing(), fabric(), 1, own, &outline(own), nullptr,
                                                          nullptr, nullptr, &err, &displacement));
    EXPECT_NEAR(displacement, 3.0, 1e-9);

    // The two missing arguments are told apart by their codes: 3015 for the fabric and 3023 for
    // the polygon.
    EXPECT_FALSE(Faire_Traitement_Pour_Nouveau_Point_Match(&f.drawing(), nullptr, 1, own, nullptr, nullptr, nullptr,
                                                           nullptr, &err, &displacement));
    EXPECT_EQ(err, 3015);
    EXPECT_FALSE(Faire_Traitement_Pour_Nouveau_Point_Match(&f.drawing(), fabric(), 1, nullptr, nullptr, nullptr,
                                                           nullptr, nullptr, &err, &displacement));
    EXPECT_EQ(err, 3023);
}

TEST_F(LinkedPair, LinkEndsOutsideTheListNameNoPoint)
{
    // Covers zero, a negative number and one past the end. Since numbering starts at 1, 0 is as
    // invalid as 99 and must not be turned into index -1.
    for (short index : {short(0), short(-3), short(99)}) {
        SCOPED_TRACE(index);
        (*table->Liens)[0].Point_2 = index;
        short err = -1;
        double x = 0.0, y = 0.0;
        bool linkFound = false;
        EXPECT_FALSE(Trouve_Poly_Place_Linke_Si_Existe_Et_Valide(fabric(), 1, table, &outline(own), own, 1, true, &err,
                                                                 &x, &y, &linkFound, nullptr));
        EXPECT_EQ(err, 0);
        EXPECT_TRUE(linkFound); // linked, but to no point

        CDbMarkPointObject point;
        // A marker value: an invalid number must leave the caller's point untouched, so a caller
        // cannot tell from err that nothing was copied.
        point.x = -1.0;
        Trouver_Vecteur_Du_Lien(fabric(), other, &point, true, index, &err);
        EXPECT_EQ(point.x, -1.0);
    }
    CDbMarkPointObject point;
    short err = 0;
    // A valid number for contrast: point 2 is element 1 of the outline.
    Trouver_Vecteur_Du_Lien(fabric(), other, &point, true, 2, &err);
    EXPECT_EQ(point.x, outline(other)[1].x);
    // Missing arguments raise an assertion here instead of setting an error code, unlike the null
    // fabric handled by the functions above.
    EXPECT_THROW(Trouver_Vecteur_Du_Lien(nullptr, other, &point, true, 2, &err), AssertionError);
    EXPECT_THROW(Trouver_Vecteur_Du_Lien(fabric(), nullptr, &point, true, 2, &err), AssertionError);
    EXPECT_THROW(Trouver_Vecteur_Du_Lien(fabric(), other, nullptr, true, 2, &err), AssertionError);
}

} // namespace

namespace {

TEST_F(LinkedPair, MatchTestOfALinkedPair)
{
    // The first outline point closes the outline and is not judged: link the second.
    outline(own)[1].Set_Match_Link_Vecteur_ON(true);
    outline(other)[1].Set_Match_Link_Vecteur_ON(true);
    outline(own)[0].Set_Match_Link_Vecteur_OFF(true);
    f.links(1, style, {MarkerFixture::link(own->Index_Piece, 2, other->Index_Piece, 2)});
    // Only axes that have stripes are judged. The own point is at (60, 10), so a partner at 93 is
    // 33 away in X and out of step by 3, yet the first row passes because there are no vertical
    // stripes. In Y, 20 against 10 is a whole repeat and matches, while 13 does not.
    struct Row
    {
        char const* name;
        std::vector<double> vertical, horizontal;
        double otherX, otherY;
        short expected;
    } const rows[] = {
        {"straight in Y", {}, {2.0}, 93.0, 10.0, 1},
        {"out of match in Y", {}, {2.0}, 93.0, 13.0, 0},
        {"next repeat in Y", {}, {2.0}, 93.0, 20.0, 1},
        {"no horizontal stripe: only X can fail", {2.0}, {}, 93.0, 13.0, 0},
        {"X in match, Y not tested", {2.0}, {}, 90.0, 13.0, 1},
        {"both axes", {2.0}, {2.0}, 90.0, 10.0, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        LaybookTest::Stripes swatch;
        swatch.vertical = row.vertical;
        swatch.horizontal = row.horizontal;
        LaybookTest::stripes(f, 1, swatch);
        CDbMarkPointObject const& now = outline(other)[1];
        double const ownX = outline(own)[1].x;
        // The rows give absolute positions but the contour is moved by a difference. It is taken
        // from where the previous row left the partner, so row order does not matter.
        t_Point2D const move(row.otherX - now.x, row.otherY - now.y);
        static_cast<CDbContourObject&>(*other).Add_Vect_Contours(move);
        short err = -1;
        // The expected results hold only while the own point stays at 60; the test stops here if
        // moving the partner or laying stripes ever shifts it.
        ASSERT_EQ(ownX, 60.0);
        EXPECT_EQ(Les_Match_Links_Liste_Vect_En_Match(&f.drawing(), fabric(), 1, own, &outline(own), true, &err),
                  row.expected);
        EXPECT_EQ(err, 0);
    }
}

} // namespace

namespace {

TEST_F(LinkedPair, LayerCheckMarksEveryGroupNotInMatch)
{
    outline(own)[1].Set_Match_Link_Vecteur_ON(true);
    outline(other)[1].Set_Match_Link_Vecteur_ON(true);
    f.links(1, style, {MarkerFixture::link(own->Index_Piece, 2, other->Index_Piece, 2)});
    LaybookTest::Stripes swatch;
    swatch.horizontal = {2.0};
    LaybookTest::stripes(f, 1, swatch);
    // The two placed pieces head the fabric's group list in placing order, so the own group comes
    // first and the partner follows. Both are picked up before the plain group is added.
    CDbGrPolysObject* ownGroup = fabric()->Get_Liste_Groupes_A_Placer(1);
    CDbGrPolysObject* otherGroup = ownGroup->Suivant;
    CDbGrPolysObject* plain = f.group(1, 1, {polygone(0.0, 100.0, 5.0, 5.0)}); // no match point
    // Starts as valid, so finding it marked afterwards shows that the check itself set the mark.
    plain->Invalide = false;

    short err = -1;
    EXPECT_EQ(Position_Poly_Est_En_Match(&f.drawing(), fabric(), 1, ownGroup, own, &err), 0);
    f.drawing().Full_Check_Missing_Match_Layer(1, fabric(), 1, &err); // 10 against 13
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(ownGroup->Invalide);
    EXPECT_TRUE(otherGroup->Invalide);
    // A group with no match point is marked too, even though it has nothing out of step: a result
    // of -1 is treated like 0, and only 1 leaves a group unmarked.
    EXPECT_TRUE(plain->Invalide);

    // Brings the partner down from 13 to 10, level with the own point. The second check must then
    // clear the marks set by the first, not just avoid adding new ones.
    static_cast<CDbContourObject&>(*other).Add_Vect_Contours(t_Point2D(0.0, -3.0));
    EXPECT_EQ(Position_Poly_Est_En_Match(&f.drawing(), fabric(), 1, ownGroup, own, &err), 1);
    f.drawing().Full_Check_Missing_Match_Layer(1, fabric(), 1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(ownGroup->Invalide);
    EXPECT_FALSE(otherGroup->Invalide);
    EXPECT_TRUE(plain->Invalide);
    // The three results are 1 for in match, 0 for out of match and -1 when there is no point to
    // judge.
    EXPECT_EQ(Position_Poly_Est_En_Match(&f.drawing(), fabric(), 1, plain, plain->Premier_Poly, &err), -1);
}

TEST_F(LinkedPair, UnlinkedPointsCountOnlyWhenTheEngineAligns)
{
    // Replaces the fixture's link with an empty set, leaving the marked points without a partner,
    // so they can be judged only against the stripe repeat itself.
    f.links(1, style, {});
    LaybookTest::Stripes swatch;
    swatch.horizontal = {2.0};
    LaybookTest::stripes(f, 1, swatch);
    // own's first point sits at (50, 10): a corner of the repeat. Judged from the
    // internal walk, which starts at the first point.
    struct Row
    {
        bool align;
        char const* engine;
        // Both conditions are needed: the alignment option on and this particular engine chosen.
        // If either is missing the unlinked point is ignored and the result is -1, nothing to
        // judge, rather than 0.
        short expected;
    } const rows[] = {{true, "Morphwell", 1}, {false, "Morphwell", -1}, {true, "Other", -1}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.engine);
        fabric()->Alignement_Moteur = row.align;
        CDbMarkerShareGlobales::instance()->setAutomaticMarkerEngine(QString::fromLatin1(row.engine));
        short err = -1;
        EXPECT_EQ(Les_Match_Links_Liste_Vect_En_Match(&f.drawing(), fabric(), 1, own, &outline(own), false, &err),
                  row.expected);
    }
}

} // namespace

namespace {

TEST_F(LinkedPair, LinkBetweenTwoPlacedPolygons)
{
    // The origin point is what both output points are set to when no link is found, so it is read
    // first for comparison.
    CDbMarkPointObject const origin = CDbMarkerShareGlobales::instance()->getOriginePoint();
    CDbMarkPointObject pa, pb;
    CDbLienDeuxPiecesObject found;
    ASSERT_TRUE(fabric()->Est_Link_Existe_Entre_Polygones(own, other, table, &pa, &pb, &found));
    EXPECT_EQ(pa.x, 50.0);
    EXPECT_EQ(pb.x, 83.0);
    EXPECT_EQ(found.Piece_1, own->Index_Piece);
    // The output points follow the order of the arguments, not the order in which the link was
    // stored: swapping the polygons swaps the points.
    ASSERT_TRUE(fabric()->Est_Link_Existe_Entre_Polygones(other, own, table, &pa, &pb, nullptr));
    EXPECT_EQ(pa.x, 83.0);
    EXPECT_EQ(pb.x, 50.0);
    // Every output is optional, so the call can serve as a plain yes or no test; without a link
    // table the answer is no.
    EXPECT_TRUE(fabric()->Est_Link_Existe_Entre_Polygones(own, other, table, nullptr, nullptr, nullptr));
    EXPECT_FALSE(fabric()->Est_Link_Existe_Entre_Polygones(own, other, nullptr, &pa, &pb, nullptr));

    // Each row changes one key and leaves the other equal, showing that bundle and size must both
    // agree before a link between two pieces counts.
    struct Row
    {
        char const* name;
        short bundle;
        short sizeNumber;
    } const rows[] = {{"other bundle", 'B', other->No_Grandeur}, {"other size", 'A', short(other->No_Grandeur + 1)}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        other->Bundle_Lettre = row.bundle;
        short const keep = other->No_Grandeur;
        other->No_Grandeur = row.sizeNumber;
        // Neither output may keep this value: on failure they are reset to the origin, not left
        // alone.
        pa.x = pb.x = -7.0;
        EXPECT_FALSE(fabric()->Est_Link_Existe_Entre_Polygones(own, other, table, &pa, &pb, nullptr));
        EXPECT_EQ(pa.x, origin.x);
        EXPECT_EQ(pb.x, origin.x);
        // Both keys are put back so that the next row, and the checks after the loop, start from a
        // linked pair again.
        other->Bundle_Lettre = 'A';
        other->No_Grandeur = keep;
    }

    // Linked only through a second part hung on a third polygon.
    CDbPolygone* holder = polygone(0.0, 50.0, 4.0, 4.0);
    holder->Bundle_Lettre = 'A';
    holder->No_Grandeur = own->No_Grandeur;
    holder->Index_Piece = 99;
    holder->Poly_Cut_Down = own;
    EXPECT_TRUE(fabric()->Est_Link_Existe_Entre_Polygones(holder, other, table, &pa, &pb, nullptr));
    EXPECT_EQ(pa.x, 50.0);
    // Detached before the delete because the own polygon belongs to the placed pair and is still
    // needed by the checks below.
    holder->Poly_Cut_Down = nullptr;
    delete holder;

    QList<int> positions;
    CDbPolygoneTable partners;
    short err = -1;
    fabric()->Get_Les_Liens_Poly_Dans_Tissu(&f.drawing(), 1, 1, own, positions, &partners, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(positions, QList<int>({1}));
    // Stops the test if the partner list is empty, as the next line reads its first element.
    ASSERT_EQ(partners.size(), 1);
    EXPECT_EQ(partners[0], other);
}

} // namespace
