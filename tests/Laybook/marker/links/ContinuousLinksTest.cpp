// Putting link lists in drawing order, turning contour ends into internal points and
// stripping seam lines.

#include "tests/Laybook/marker/links/LinkTestSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/links/Liens_Continus.h"

#include <gtest/gtest.h>

#include <string>

using namespace KivSystem;
using namespace LinkTest;

namespace {

// Each link as "from>to" of its internal point indexes, a trailing "r" when its
// reversed flag is set.
std::string chainText(CDbLiensObjectTable const& list)
{
    std::string text;
    for (CDbLienObject const& l : list.getLienObjectTable()) {
        if (!text.empty())
            text += " ";
        text += std::to_string(l.Index_V1) + ">" + std::to_string(l.Index_V2);
        if (l.Trait_Info.Inverse)
            text += "r";
    }
    return text;
}

struct Ordering
{
    std::string text;
    short code;
};

Ordering ordered(CDbVecteursObjectTable internal, CDbLiensObjectTable list)
{
    CDbVecteursObjectTable contour = points({{-100, -100}});
    short code = -1;
    Optimiser_Liste_De_Liens(&contour, &internal, &list, &code);
    return {chainText(list), code};
}

} // namespace

TEST(ContinuousLinks, ChainsAnOpenLineFromItsFreeEnd)
{
    // P0..P3 along a line, internal points 1..4.
    CDbVecteursObjectTable const line = points({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    struct Row
    {
        CDbLiensObjectTable list;
        char const* expected;
    };
    for (Row const& row :
         {Row{listOf({inner(1, 2), inner(4, 3), inner(2, 3)}), "1>2 2>3 3>4r"},
          Row{listOf({inner(2, 3), inner(4, 3), inner(1, 2)}), "4>3 3>2r 2>1r"}, Row{listOf({inner(1, 2)}), "1>2"}}) {
        Ordering const result = ordered(line, row.list);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.text, row.expected);
    }
    // Ends within 0.00006 touch.
    CDbVecteursObjectTable const nearly = points({{0, 0}, {10, 0}, {10.00005, 0.00005}, {20, 0}});
    EXPECT_EQ(ordered(nearly, listOf({inner(3, 4), inner(1, 2)})).text, "4>3r 2>1r");
    CDbVecteursObjectTable const apart = points({{0, 0}, {10, 0}, {10.00007, 0}, {20, 0}});
    EXPECT_EQ(ordered(apart, listOf({inner(3, 4), inner(1, 2)})).text, "3>4 2>1r");
}

TEST(ContinuousLinks, LoneLinksComeFirstAndLoopsStartAtTheFirstLink)
{
    // A square 1-2-3-4 and a lone link 5>6 far off.
    CDbVecteursObjectTable const pts = points({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {50, 50}, {60, 50}, {70, 70}});
    EXPECT_EQ(ordered(pts, listOf({inner(1, 2), inner(3, 4), inner(2, 3), inner(4, 1)})).text, "1>2 2>3 3>4 4>1");
    EXPECT_EQ(ordered(pts, listOf({inner(1, 2), inner(5, 6), inner(2, 3)})).text, "5>6 3>2r 2>1r");
    // Lone links in the order found, then the chain, turned round to begin near 7.
    EXPECT_EQ(ordered(pts, listOf({inner(1, 2), inner(6, 7), inner(3, 4), inner(5, 5), inner(2, 3)})).text,
              "6>7 5>5 4>3r 3>2r 2>1r");
}

TEST(ContinuousLinks, AtAForkTheStraighterWayWinsAndTheFirstOnEqualTurns)
{
    // 1=(0,0) to the fork 2=(10,0); 3 straight on, 4 and 5 at 45 degrees either side.
    CDbVecteursObjectTable const pts = points({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, -10}});
    EXPECT_EQ(ordered(pts, listOf({inner(1, 2), inner(2, 4), inner(2, 3)})).text, "1>2 2>3 2>4");
    // Equal turns: the earlier link is taken; the other, met from its far end, stays turned.
    EXPECT_EQ(ordered(pts, listOf({inner(1, 2), inner(2, 5), inner(4, 2)})).text, "1>2 2>5 2>4r");
}

TEST(ContinuousLinks, ChainsFollowTheNearestEndTurnedRoundWhenNeeded)
{
    struct Row
    {
        CDbVecteursObjectTable pts;
        char const* expected;
    };
    for (Row const& row : {// The second chain ends next to the first's end: turned round.
                           Row{points({{0, 0}, {10, 0}, {30, 5}, {11, 0}}), "1>2 4>3r"},
                           // Equal distances: kept as it is.
                           Row{points({{0, 0}, {10, 0}, {10, 5}, {10, -5}}), "1>2 3>4"},
                           // Nothing within reach: the next chain stays, not turned.
                           Row{points({{0, 0}, {10, 0}, {20000, 0}, {6000, 0}}), "1>2 3>4"}}) {
        Ordering const result = ordered(row.pts, listOf({inner(1, 2), inner(3, 4)}));
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.text, row.expected);
    }
    // Three chains: the nearest of the later ones moves up.
    CDbVecteursObjectTable const pts = points({{0, 0}, {10, 0}, {100, 0}, {110, 0}, {12, 0}, {20, 0}});
    EXPECT_EQ(ordered(pts, listOf({inner(1, 2), inner(3, 4), inner(5, 6)})).text, "1>2 5>6 3>4");
    // A turned chain of three links: order and every link reversed.
    CDbVecteursObjectTable const three = points({{0, 0}, {10, 0}, {40, 0}, {30, 0}, {20, 0}, {11, 0}});
    EXPECT_EQ(ordered(three, listOf({inner(1, 2), inner(3, 4), inner(4, 5), inner(5, 6)})).text, "1>2 6>5r 5>4r 4>3r");
}

TEST(ContinuousLinks, MissingListsAndShortListsAreLeftAlone)
{
    CDbVecteursObjectTable contour = points({{0, 0}});
    CDbVecteursObjectTable internal = points({{0, 0}, {1, 0}});
    CDbLiensObjectTable list = listOf({inner(2, 1)});
    short code = -1;
    Optimiser_Liste_De_Liens(&contour, &internal, &list, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(chainText(list), "2>1");
    for (int missing = 0; missing < 3; ++missing) {
        code = -1;
        Optimiser_Liste_De_Liens(missing == 0 ? nullptr : &contour, missing == 1 ? nullptr : &internal,
                                 missing == 2 ? nullptr : &list, &code);
        EXPECT_EQ(code, 3000) << missing;
    }
}

TEST(PreparedLinks, ContourEndsBecomeNewInternalPointsOncePerContourPoint)
{
    CDbVecteursObjectTable contour = points({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    CDbVecteursObjectTable internal = points({{5, 5}});
    CDbLiensObjectTable links = listOf({link(true, 2, false, 1), link(true, 2, true, 3), link(true, 0, true, 5)});
    short code = -1;
    CDbVecteursObjectTable* newInternal = nullptr;
    CDbLiensObjectTable* newLinks = nullptr;
    ASSERT_TRUE(Pretraite_Liens(&contour, &internal, &links, &code, &newInternal, &newLinks));
    std::unique_ptr<CDbVecteursObjectTable> ownedPoints(newInternal);
    std::unique_ptr<CDbLiensObjectTable> ownedLinks(newLinks);
    EXPECT_EQ(code, 0);
    // Contour points 2, 3, 4 (index 0 wraps to the last) and 1 (index 5 wraps to the first).
    ASSERT_EQ(newInternal->Get_Nb_Points(), 5);
    std::vector<std::pair<double, double>> const expected{{5, 5}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    for (short i = 0; i < 5; ++i) {
        EXPECT_EQ((*newInternal)[i].x, expected[i].first) << i;
        EXPECT_EQ((*newInternal)[i].y, expected[i].second) << i;
    }
    EXPECT_EQ(chainText(*newLinks), "2>1 2>3 4>5");
    for (CDbLienObject const& l : newLinks->getLienObjectTable()) {
        EXPECT_FALSE(l.V1_Sur_Contour);
        EXPECT_FALSE(l.V2_Sur_Contour);
    }
    // The given lists are not touched.
    EXPECT_EQ(internal.Get_Nb_Points(), 1);
    EXPECT_TRUE(links[0].V1_Sur_Contour);
}

TEST(PreparedLinks, NothingIsMadeWithoutContourEnds)
{
    CDbVecteursObjectTable contour = points({{0, 0}});
    CDbVecteursObjectTable internal = points({{5, 5}, {6, 6}});
    CDbLiensObjectTable links = listOf({inner(1, 2)});
    CDbLiensObjectTable none;
    for (CDbLiensObjectTable* list : {&links, &none}) {
        short code = -1;
        CDbVecteursObjectTable* newInternal = &internal;
        CDbLiensObjectTable* newLinks = &links;
        EXPECT_FALSE(Pretraite_Liens(&contour, &internal, list, &code, &newInternal, &newLinks));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(newInternal, nullptr);
        EXPECT_EQ(newLinks, nullptr);
    }
    // A contour end on an empty contour names nothing.
    CDbVecteursObjectTable empty;
    CDbLiensObjectTable onContour = listOf({link(true, 1, false, 1)});
    short code = 0;
    CDbVecteursObjectTable* newInternal = nullptr;
    CDbLiensObjectTable* newLinks = nullptr;
    EXPECT_THROW(Pretraite_Liens(&empty, &internal, &onContour, &code, &newInternal, &newLinks), AssertionError);
}

TEST(SeamLines, AreStrippedWhereverTheyStand)
{
    CDbLiensObjectTable list = listOf({inner(1, 1), link(false, 2, false, 2, 1), inner(3, 3), inner(4, 4),
                                       link(false, 5, false, 5, 1), inner(6, 6), link(false, 7, false, 7, 0x10000)});
    Eliminer_Liens_Coutures_Dans_Liste_Liens(&list);
    EXPECT_EQ(chainText(list), "1>1 3>3 4>4 6>6 7>7");
    CDbLiensObjectTable seams = listOf({link(false, 1, false, 1, 1), link(false, 2, false, 2, 1)});
    Eliminer_Liens_Coutures_Dans_Liste_Liens(&seams);
    EXPECT_EQ(seams.Get_Nb_Liens(), 0);
    EXPECT_NO_THROW(Eliminer_Liens_Coutures_Dans_Liste_Liens(nullptr));
}
