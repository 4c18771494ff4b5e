// Whole chains of placed groups: sorting by size and bundle, numbering the polygons of
// a hybrid marker, and following the positions of a treated chain.

#include "KivCore/core/Exceptions.h"
#include "tests/Laybook/marker/groups/GroupFixture.h"
#include "tests/support/Throws.h"

#include <utility>

using namespace KivSystem;
using namespace GroupTest;

namespace {

class GroupOrder : public PolygoneTest::Fixture
{};

// One group per (size, bundle); each group is tagged with its position and carries a
// text and a blocking margin equal to its size, so that what moves can be seen.
CDbGrPolysObject* chaine(std::vector<std::pair<short, short>> const& keys)
{
    std::vector<CDbGrPolysObject*> groups;
    for (size_t i = 0; i < keys.size(); ++i) {
        CDbGrPolysObject* g = groupe({{10.0 * i, 0, 5, 5}});
        g->Premier_Poly->Index_Grandeur = keys[i].first;
        g->Premier_Poly->Bundle_Lettre = keys[i].second;
        g->Textes->Ajouter_Fin(texte(keys[i].first, 0, 1, 1));
        g->Blocking.Marge_1 = keys[i].first;
        groups.push_back(g);
    }
    return chainer(groups);
}

std::vector<std::pair<short, short>> cles(CDbGrPolysObject* head)
{
    std::vector<std::pair<short, short>> out;
    for (CDbGrPolysObject* g = head; g != nullptr; g = g->Suivant)
        out.emplace_back(g->Get_Index_Grandeur_Poly(), g->Get_Index_Bundle_Poly());
    return out;
}

} // namespace

TEST_F(GroupOrder, SortingBySizeThenBundleMovesContentsNotGroups)
{
    typedef std::vector<std::pair<short, short>> Keys;
    struct Row
    {
        char const* name;
        Keys keys;
        Keys expected;
    };
    Row const rows[] = {
        {"sizes 3, 1, 2", {{3, 0}, {1, 0}, {2, 0}}, {{1, 0}, {2, 0}, {3, 0}}},
        {"bundles 5, 4 after size 1", {{1, 0}, {2, 5}, {2, 4}}, {{1, 0}, {2, 4}, {2, 5}}},
        {"bundles compared within a size only", {{2, 9}, {1, 3}, {2, 1}, {1, 2}}, {{1, 2}, {1, 3}, {2, 1}, {2, 9}}},
        {"already sorted", {{1, 1}, {1, 2}, {2, 1}}, {{1, 1}, {1, 2}, {2, 1}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Chaine ch;
        ch.head = chaine(row.keys);
        std::vector<CDbGrPolysObject*> const groupes = enOrdre(ch.head);
        short err = -1;
        ch.head->Trier_GrPolys_Par_Grandeur_Bundle(&err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(enOrdre(ch.head), groupes);
        EXPECT_EQ(ch.head->Precedent, nullptr);
        EXPECT_EQ(cles(ch.head), row.expected);
        // Texts and blocking travel with the polygons.
        for (CDbGrPolysObject* g : groupes) {
            CDbTextObject* t = static_cast<CDbTextObject*>(g->Textes->Get_Premier());
            EXPECT_EQ(t->Centre.x, g->Get_Index_Grandeur_Poly());
            EXPECT_EQ(g->Blocking.Marge_1, g->Get_Index_Grandeur_Poly());
        }
    }

    // Ties keep the earliest: of two groups of size 1 after a size 2, the first comes up.
    Chaine ch;
    ch.head = chaine({{2, 0}, {1, 0}, {1, 0}});
    CDbPolygone* premierUn = ch.head->Suivant->Premier_Poly;
    short err = 0;
    ch.head->Trier_GrPolys_Par_Grandeur_Bundle(&err);
    EXPECT_EQ(ch.head->Premier_Poly, premierUn);

    // A group without polygons in the chain: refused before anything moves.
    Chaine avecVide;
    avecVide.head = chaine({{3, 0}, {1, 0}});
    CDbGrPolysObject* vide = new CDbGrPolysObject();
    avecVide.head->Suivant->Suivant = vide;
    vide->Precedent = avecVide.head->Suivant;
    KivTest::expectThrow<AssertionError>([&] { avecVide.head->Trier_GrPolys_Par_Grandeur_Bundle(&err); },
                                         "Invalid Operation");
    EXPECT_EQ(avecVide.head->Get_Index_Grandeur_Poly(), 3);
}

TEST_F(GroupOrder, NumberingAndFollowingTheTreatedPositions)
{
    Chaine places;
    places.head
        = chainer({groupe({{0, 0, 5, 5}, {10, 0, 5, 5}}), groupe({{20, 0, 5, 5}, {30, 0, 5, 5}, {40, 0, 5, 5}})});
    short err = -1;
    Attribuer_Indexes_Polys_Hybrides(places.head, &err);
    EXPECT_EQ(err, 0);
    short attendu = 0;
    for (CDbGrPolysObject* g : enOrdre(places.head)) {
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            ++attendu;
            EXPECT_EQ(p->Index_Piece, attendu);
            EXPECT_EQ(p->Index_Grandeur, attendu);
            EXPECT_EQ(p->Bundle_Lettre, attendu);
            EXPECT_EQ(p->No_Grandeur, attendu);
            EXPECT_EQ(p->Index_Grandeur_Display, attendu);
            EXPECT_EQ(p->No_Bundle, attendu);
        }
    }
    EXPECT_EQ(attendu, 5);
    Attribuer_Indexes_Polys_Hybrides(nullptr, &err);
    EXPECT_EQ(err, 3018);
    QList<CDbGrPolysObject*> const ramasses = Gather_Placement_Original(nullptr, nullptr, places.head);
    std::vector<CDbGrPolysObject*> const ordre = enOrdre(places.head);
    EXPECT_EQ(std::vector<CDbGrPolysObject*>(ramasses.begin(), ramasses.end()), ordre);

    // The treated copy: number 2 moved by (3, 1), number 4 left in place, number 9
    // matches nothing.
    Chaine traites;
    traites.head = chainer({groupe({{13, 1, 5, 5}, {30, 0, 5, 5}}), groupe({{0, 50, 5, 5}})});
    CDbPolygone* deux = traites.head->Premier_Poly;
    CDbPolygone* quatre = deux->Poly_Suivant;
    CDbPolygone* neuf = traites.head->Suivant->Premier_Poly;
    auto numeroter = [](CDbPolygone* p, short n) {
        p->Index_Piece = p->Index_Grandeur = p->Bundle_Lettre = n;
        p->No_Grandeur = p->Index_Grandeur_Display = p->No_Bundle = n;
    };
    numeroter(deux, 2);
    numeroter(quatre, 4);
    numeroter(neuf, 9);
    CDbGrPolysObject* premierPlace = places.head;
    CDbGrPolysObject* secondPlace = places.head->Suivant;
    secondPlace->Rect_Englobant = Rect_Reel(0, 1, 1, 0);

    Asservir_GrPolys_Place_Au_GrPolys_Traite(places.head, traites.head, &err);
    EXPECT_EQ(err, 0);
    CDbPolygone* p2 = premierPlace->Premier_Poly->Poly_Suivant;
    expectRect(p2->Rect_Englobant, 13, 6, 18, 1);
    EXPECT_NEAR((*p2->Liste_Vect_Contour[0])[0].x, 13, 1e-9);
    // Only the moved polygon's group is measured again.
    expectRect(premierPlace->Get_Rect_Englobant_GrPolys(), 0, 6, 18, 0);
    expectRect(secondPlace->Get_Rect_Englobant_GrPolys(), 0, 1, 1, 0);
    expectRect(secondPlace->Premier_Poly->Poly_Suivant->Rect_Englobant, 30, 5, 35, 0);

    // Misuse: no placed chain, or a treated group without polygons.
    Asservir_GrPolys_Place_Au_GrPolys_Traite(nullptr, traites.head, &err);
    EXPECT_EQ(err, 3018);
    CDbGrPolysObject vide;
    Asservir_GrPolys_Place_Au_GrPolys_Traite(places.head, &vide, &err);
    EXPECT_EQ(err, 3023);
    Asservir_GrPolys_Place_Au_GrPolys_Traite(places.head, nullptr, &err);
    EXPECT_EQ(err, 0);
}
