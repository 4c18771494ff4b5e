// Ordered insertion of contours into a chain by the distance of their centres from
// the origin.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/InserateurContourSelonCentre.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

using namespace KivSystem;

namespace {

// Checks ordered insertion into a singly linked chain whose head pointer belongs to the caller. A
// helper gives each contour a centre, passes it to an inserter built on the address of the head,
// then walks Contour_Suivant and reports the chain as insertion indexes. Table rows compare these
// with the expected order, and a second test makes refused calls around one accepted insertion to
// see that the head and links stay put. The fixture requests the shared settings instance before
// each test body runs.
class ContourInserterTest : public ::testing::Test
{
protected:
    void SetUp() override { CDbMarkerShareGlobales::instance(); }
};

// Contours with the given centres, inserted in order; the chain's order comes back
// as the indexes of the contours.
std::vector<int> insertInOrder(std::vector<std::pair<double, double>> const& centres)
{
    std::deque<CDbContourObject> contours(centres.size());
    CDbContourObject stray;
    CDbContourObject* head = nullptr;
    // The inserter gets the address of head, not its value, because inserting before the first
    // contour has to change head itself.
    CDbInserateurContourSelonCentre inserter(&head);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        contours[i].Centre.x = centres[i].first;
        contours[i].Centre.y = centres[i].second;
        // A stale link must not survive the insertion.
        contours[i].Contour_Suivant = &stray;
        inserter.Insertion_Ordonnee(&contours[i]);
    }
    // Identified by address: a deque keeps its elements in place.
    std::vector<int> order;
    // The size bound ends the walk if the chain loops: it stops at one entry more than there are
    // contours, a length no expected order has.
    for (CDbContourObject* c = head; c != nullptr && order.size() <= centres.size(); c = c->Contour_Suivant) {
        // An index of -1 stays for a node that is not one of the contours, such as stray left
        // linked at the tail.
        int index = -1;
        for (std::size_t i = 0; i < contours.size(); ++i) {
            if (&contours[i] == c)
                index = static_cast<int>(i);
        }
        order.push_back(index);
    }
    for (CDbContourObject& c : contours)
        c.Contour_Suivant = nullptr;
    return order;
}

} // namespace

TEST_F(ContourInserterTest, ChainStaysOrderedByDistanceFromTheOrigin)
{
    struct Row
    {
        char const* name;
        std::vector<std::pair<double, double>> centres;
        // Position k holds the insertion index of the kth contour in the chain. In the last row
        // the distances are 2, 1, 3, 2 and 2.5, which sort to 1, 0, 3, 4, 2; contour 3 ties with
        // contour 0 and goes after it.
        std::vector<int> order;
    } const rows[] = {
        {"into an empty chain", {{3, 4}}, {0}},
        {"nearer than the head", {{5, 0}, {1, 0}}, {1, 0}},
        {"farther than every contour", {{1, 0}, {2, 2}, {5, 0}}, {0, 1, 2}},
        {"equal distances keep their order", {{3, 4}, {5, 0}, {0, -5}}, {0, 1, 2}},
        {"centres at the origin", {{1, 0}, {0, 0}, {0, 0}, {-1, 0}}, {1, 2, 0, 3}},
        {"into the middle", {{2, 0}, {1, 0}, {3, 0}, {0, -2}, {0, 2.5}}, {1, 0, 3, 4, 2}},
    };
    for (Row const& row : rows)
        EXPECT_EQ(insertInOrder(row.centres), row.order) << row.name;
}

TEST_F(ContourInserterTest, RefusedOperationsLeaveTheChainAsItWas)
{
    CDbContourObject first;
    CDbContourObject second;
    CDbContourObject* head = nullptr;
    CDbInserateurContourSelonCentre inserter(&head);
    auto invalid = [](auto call) { KivTest::expectThrow<AssertionError>(call, "Invalid Operation"); };

    invalid([&] { inserter.Insertion_Ordonnee(nullptr); });
    invalid([&] { inserter.Insere_Debut(&first); });
    EXPECT_EQ(head, nullptr);
    EXPECT_FALSE(inserter.Est_Premier_Noeud(&first));

    inserter.Insertion_Ordonnee(&first);
    EXPECT_EQ(head, &first);
    EXPECT_TRUE(inserter.Est_Premier_Noeud(&first));
    // Insere_Premier_Noeud is refused once the chain has a node, just as Insere_Debut above is
    // refused while it has none.
    invalid([&] { inserter.Insere_Premier_Noeud(&second); });
    invalid([&] { inserter.Insere_Apres(nullptr, &second); });
    invalid([&] { inserter.Insere_Apres(&first, nullptr); });
    invalid([&] { inserter.Est_Premier_Noeud(nullptr); });
    invalid([&] { inserter.Courant_Est_Inferieur(&first, nullptr); });
    invalid([&] { inserter.Champ_Suivant(nullptr); });
    CDbContourObject* cursor = nullptr;
    invalid([&] { inserter.Passe_Au_Suivant(&cursor); });
    invalid([&] { inserter.Passe_Au_Suivant(nullptr); });
    EXPECT_EQ(head, &first);
    EXPECT_EQ(first.Contour_Suivant, nullptr);

    cursor = &first;
    EXPECT_EQ(inserter.Passe_Au_Suivant(&cursor), nullptr);
    EXPECT_EQ(cursor, nullptr);
    // Building on a null head address is accepted; the refusal comes when the inserter is used.
    CDbInserateurContourSelonCentre nowhere(nullptr);
    invalid([&] { nowhere.Est_Premier_Noeud(&first); });
    invalid([&] { nowhere.Insertion_Ordonnee(&second); });
}
