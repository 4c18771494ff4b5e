// Placed groups: polygons in a group, chains of groups, copies, exchanges, the save
// table, rectangles and area, the work section and the misuse of empty groups.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "tests/Laybook/marker/groups/GroupFixture.h"
#include "tests/support/Throws.h"

#include <functional>
#include <memory>

using namespace KivSystem;
using namespace GroupTest;

namespace {

// Builds small groups of polygons and checks the groups' links, contents, rectangles and ownership
// after each operation. The fixture helpers make the groups, and chainer joins them through
// Precedent and Suivant, while polygons inside a group hang from Premier_Poly through
// Poly_Suivant. Most checks compare whole chains, so a lost, repeated or reordered element shows
// up at once. Misuse is reported in two ways, by a numeric code in a short that the caller passes
// or by an exception, and both are tested together with the state left behind. Groups, polygons
// and texts are raw pointers, so tests that share them must settle who frees them.
class Groups : public PolygoneTest::Fixture
{};

// Follows Poly_Suivant from the first polygon, so comparing two results checks membership and
// order together. A group without polygons gives an empty vector.
std::vector<CDbPolygone*> polys(CDbGrPolysObject const& g)
{
    std::vector<CDbPolygone*> out;
    for (CDbPolygone* p = g.Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        out.push_back(p);
    return out;
}

} // namespace

TEST_F(Groups, InsertingPolygonsRefusesNullAndChainedOnesAndNeverLinksAPolygonToItself)
{
    std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}, {20, 0, 10, 4}}));
    CDbPolygone* premier = g->Premier_Poly;
    CDbPolygone* dernier = premier->Poly_Suivant;
    std::unique_ptr<CDbGrPolysObject> autre(groupe({{0, 10, 5, 5}, {10, 10, 5, 5}}));
    // Has a successor in its own group, so inserting it elsewhere would drag that successor along
    // and leave two groups holding the same polygons.
    CDbPolygone* enChaine = autre->Premier_Poly;

    struct Row
    {
        char const* name;
        CDbPolygone* polygon;
        short code;
    };
    Row const rows[] = {
        {"null", nullptr, 3023},
        {"first polygon of another chain", enChaine, 3025},
        {"own first polygon, which has a successor", premier, 3025},
        // The last polygon has no successor: only the membership test stops it.
        {"own last polygon", dernier, 3025},
    };
    for (Row const& row : rows) {
        // Starts at a value that is no expected code, so a call that forgets to write its result
        // fails the check.
        short err = -1;
        g->Inserer_Polygone_Dans_Groupe(row.polygon, &err);
        EXPECT_EQ(err, row.code) << row.name;
        // Each refusal must leave the group as it was, which also lets every row start from the
        // same two polygons.
        EXPECT_EQ(polys(*g), (std::vector<CDbPolygone*>{premier, dernier})) << row.name;
        EXPECT_EQ(dernier->Poly_Suivant, nullptr) << row.name;
    }

    // A free polygon goes to the head; a folded one makes the group folded.
    EXPECT_FALSE(g->Plie);
    CDbPolygone* plie = PolygoneTest::polygone(40, 0);
    plie->Sur_Pli = true;
    short err = -1;
    // The inserted polygon becomes Premier_Poly and takes the former first one as its successor,
    // giving plie, premier, dernier.
    g->Inserer_Polygone_Dans_Groupe(plie, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(polys(*g), (std::vector<CDbPolygone*>{plie, premier, dernier}));
    EXPECT_TRUE(g->Plie);
    EXPECT_EQ(g->Get_Nb_Polygones(), 3);
    EXPECT_TRUE(g->A_Plus_D_Un_Polygone());
    EXPECT_TRUE(g->Poly_Dans_List_Poly(dernier));
    EXPECT_FALSE(g->Poly_Dans_List_Poly(enChaine));
}

// Taking out the head, the middle and the end each touches different neighbour links, and only the
// first of them moves the head pointer.
TEST_F(Groups, PoppingAGroupFromAChain)
{
    enum Which { Head, Middle, End };
    for (Which which : {Head, Middle, End}) {
        // The groups live on the stack, so popping may only unlink them and must not free them.
        CDbGrPolysObject a, b, c;
        CDbGrPolysObject* head = chainer({&a, &b, &c});
        CDbGrPolysObject* g = which == Head ? &a : which == Middle ? &b : &c;
        Pop_GrPolys_From_liste(&g, &head);
        // The group is passed by address, but the pointer must still name the popped group
        // afterwards, or this read would fail.
        EXPECT_EQ(g->Precedent, nullptr) << which;
        EXPECT_EQ(g->Suivant, nullptr) << which;
        std::vector<CDbGrPolysObject*> reste = enOrdre(head);
        std::vector<CDbGrPolysObject*> attendu = which == Head ? std::vector<CDbGrPolysObject*>{&b, &c}
            : which == Middle                                  ? std::vector<CDbGrPolysObject*>{&a, &c}
                                                               : std::vector<CDbGrPolysObject*>{&a, &b};
        EXPECT_EQ(reste, attendu) << which;
        EXPECT_EQ(head->Precedent, nullptr) << which;
        // Two groups are left in every case, so the last one's predecessor must be the first. When
        // b is popped, c.Precedent has to change from b to a.
        EXPECT_EQ(reste.back()->Precedent, reste.front()) << which;
        EXPECT_EQ(reste.back()->Suivant, nullptr) << which;
    }

    // Without a head the group is still taken out from between its neighbours.
    {
        CDbGrPolysObject a, b, c;
        chainer({&a, &b, &c});
        CDbGrPolysObject* head = nullptr;
        // b has neighbours on both sides, so its own links are enough to join a to c even though
        // no head is supplied.
        CDbGrPolysObject* g = &b;
        Pop_GrPolys_From_liste(&g, &head);
        EXPECT_EQ(a.Suivant, &c);
        EXPECT_EQ(c.Precedent, &a);
        EXPECT_EQ(b.Precedent, nullptr);
        EXPECT_EQ(b.Suivant, nullptr);
        EXPECT_EQ(head, nullptr);
    }

    // Misuse changes nothing.
    CDbGrPolysObject a, b;
    CDbGrPolysObject* head = chainer({&a, &b});
    CDbGrPolysObject* aucun = nullptr;
    CDbGrPolysObject* nulle = nullptr;
    // Three misuses are tried: no address at all, an address holding null beside a valid chain,
    // and an address holding null beside an empty chain.
    KivTest::expectThrow<AssertionError>([&] { Pop_GrPolys_From_liste(nullptr, &head); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Pop_GrPolys_From_liste(&aucun, &head); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Pop_GrPolys_From_liste(&aucun, &nulle); }, "Invalid Operation");
    EXPECT_EQ(enOrdre(head), (std::vector<CDbGrPolysObject*>{&a, &b}));
    // Separates the two stack groups by hand so that neither points at the other when they are
    // destroyed.
    b.Precedent = nullptr;
    a.Suivant = nullptr;
}

// The four groups differ on purpose: a and c are ordinary, b is built with section 2 and d has no
// polygon. The iterator visits all of them, while the fabric count skips b and d.
TEST_F(Groups, WalksOverAChain)
{
    Chaine ch;
    CDbGrPolysObject* a = groupe({{0, 0, 10, 4}});
    CDbGrPolysObject* b = groupe({{0, 0, 10, 4}}, 2);
    CDbGrPolysObject* c = groupe({{0, 0, 10, 4}});
    CDbGrPolysObject* d = new CDbGrPolysObject();
    ch.head = chainer({a, b, c, d});

    CDbGrPolysObjectIter it(ch.head);
    std::vector<CDbGrPolysObject*> vus;
    CDbGrPolysObject* g = nullptr;
    // Suivant hands out the group through its argument and returns false once the chain is
    // exhausted, so the loop needs no separate null test.
    while (it.Suivant(&g))
        vus.push_back(g);
    EXPECT_EQ(vus, enOrdre(ch.head));
    KivTest::expectThrow<AssertionError>([&] { CDbGrPolysObjectIter(a).Suivant(nullptr); }, "Invalid Operation");

    // Groups in the fabric: a group in stand-by or without polygons is not one.
    EXPECT_EQ(a->Compte_Nb_De_Polys_A_Decouper_Du_Layer(), 2);
    // The count runs from the group it is called on to the end of the chain. From a it finds a and
    // c, which makes 2; from b it finds only c, which makes 1.
    EXPECT_EQ(b->Compte_Nb_De_Polys_A_Decouper_Du_Layer(), 1);

    // All four are selected as new groups; the rest of the selection after a stops at
    // the first group that was not selected.
    EXPECT_EQ(Nb_GrPolys_Selectionnes(ch.head), 4);
    EXPECT_EQ(Nb_GrPolys_Selectionnes(nullptr), 0);
    // Puts a gap in the selection. Starting after a, the call clears b, stops at c and never
    // reaches d, so a and d remain and the count falls from 4 to 2.
    c->Set_Selection(false);
    short err = -1;
    Annuler_Reste_Selection(a, &err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(a->Get_Selection());
    EXPECT_FALSE(b->Get_Selection());
    EXPECT_TRUE(d->Get_Selection());
    EXPECT_EQ(Nb_GrPolys_Selectionnes(ch.head), 2);
}

// Every field is first given a value other than its default, so a field the clone drops can be
// told from one it copies. The outer loop adds fusion contours and the inner one asks for the cut
// information or not.
TEST_F(Groups, CloneCopiesWhatItShouldAndIsNeverLinked)
{
    for (bool fusion : {false, true}) {
        Chaine ch;
        CDbGrPolysObject* g = groupe({{0, 0, 10, 4}, {20, 0, 10, 4}});
        CDbGrPolysObject* voisin = new CDbGrPolysObject();
        // Gives g a predecessor, so the null links expected on the clone prove that it was not
        // copied together with its place in the chain.
        ch.head = chainer({voisin, g});
        g->Textes->Ajouter_Fin(texte(5, 2, 4, 2));
        // Both lists now hold the same text. The clone duplicates the one in Textes and starts
        // with an empty Textes_CD, so it never refers to the original's text through that list.
        g->Textes_CD->Ajouter_Fin(g->Textes->Get_Premier());
        g->Invalide = true;
        g->Selection_CD = true;
        g->Plie = true;
        g->Tag = 7;
        g->Aire = 80;
        g->setPloting(true);
        g->Sections.insert(5u, QByteArray("x"));
        g->Blocking.Marge_1 = 1.5;
        g->Blocking.Index_Block = 4;
        g->Cut_Info_Fusion.Index_Depart = 3;
        if (fusion)
            g->Contours_Fusion = contour(-1, -1, 32, 6);
        short err = 0;
        // Fills the rectangles before cloning, so that comparing them later tests real values. The
        // area stays 80, since two polygons of 10 by 4 give just that.
        g->Eval_Rect_Et_Aire(&err);
        ASSERT_EQ(err, 0);

        for (bool keepCutInfo : {false, true}) {
            std::unique_ptr<CDbGrPolysObject> c(static_cast<CDbGrPolysObject*>(g->clone(keepCutInfo)));
            EXPECT_EQ(c->Precedent, nullptr);
            EXPECT_EQ(c->Suivant, nullptr);
            EXPECT_TRUE(c->Invalide);
            EXPECT_TRUE(c->Plie);
            EXPECT_TRUE(c->Get_Selection());
            EXPECT_FALSE(c->Selection_CD);
            EXPECT_FALSE(c->getPloting());
            EXPECT_TRUE(c->Sections.isEmpty());
            EXPECT_EQ(c->Tag, 7);
            EXPECT_EQ(c->Aire, 80);
            EXPECT_TRUE(c->Rect_Englobant == g->Rect_Englobant);
            EXPECT_TRUE(c->Rect_Polys == g->Rect_Polys);
            EXPECT_EQ(c->getWorkSection(), 1);
            // The blocking object goes along only with fusion contours.
            EXPECT_EQ(c->Blocking.Un_Blocking_Existe(), fusion);
            EXPECT_EQ(c->Blocking.Index_Block, fusion ? 4 : 0);
            // Without keepCutInfo the start index falls back to 1 instead of the 3 set above. This
            // depends on the argument alone and not on the fusion contours.
            EXPECT_EQ(c->Cut_Info_Fusion.Get_Index_Depart(), keepCutInfo ? 3 : 1);
            // Fresh copies, never the original's objects.
            ASSERT_EQ(c->Get_Nb_Polygones(), 2);
            for (CDbPolygone* p : polys(*c))
                EXPECT_FALSE(g->Poly_Dans_List_Poly(p));
            ASSERT_EQ(c->Get_Nb_Textes(), 1);
            EXPECT_NE(c->Textes->Get_Premier(), g->Textes->Get_Premier());
            EXPECT_EQ(c->Textes_CD->Get_Nb_Elements(), 0);
            EXPECT_EQ(c->Contours_Fusion != nullptr, fusion);
            if (fusion) {
                EXPECT_NE(c->Contours_Fusion, g->Contours_Fusion);
            }
        }
    }
}

TEST_F(Groups, ExchangingContentsKeepsEachGroupInItsPlace)
{
    // Neighbours and groups far apart in one chain.
    for (int far : {0, 1}) {
        Chaine ch;
        CDbGrPolysObject* a = groupe({{0, 0, 10, 4}});
        CDbGrPolysObject* m = groupe({{0, 50, 1, 1}});
        CDbGrPolysObject* b = groupe({{20, 0, 10, 4}, {40, 0, 10, 4}});
        // With far at 0, a and b are neighbours and their links point at each other, the case
        // where swapping links carelessly would make a group point at itself. With far at 1, m
        // stands between them.
        ch.head = far ? chainer({a, m, b}) : chainer({a, b, m});
        std::vector<CDbGrPolysObject*> const ordre = enOrdre(ch.head);
        a->Textes->Ajouter_Fin(texte(5, 2, 4, 2));
        a->Blocking.Marge_1 = 2;
        a->Tag = 1;
        b->Tag = 2;
        // Makes the two groups differ in selection, so the exchange of that flag can be seen.
        b->Set_Selection(false);
        a->Selection_CD = true;
        a->setPloting(true);
        t_Liste_VoidPtr* cdA = a->Textes_CD;
        CDbPolygone* pa = a->Premier_Poly;
        CDbPolygone* pb = b->Premier_Poly;

        short err = -1;
        a->exchangeInfos(b, &err);
        EXPECT_EQ(err, 0);
        // The group objects keep their positions and only their contents cross over: a now has b's
        // two polygons and no text, while b has a's single polygon and its text.
        EXPECT_EQ(enOrdre(ch.head), ordre);
        EXPECT_EQ(ch.head->Precedent, nullptr);
        EXPECT_EQ(a->Premier_Poly, pb);
        EXPECT_EQ(b->Premier_Poly, pa);
        EXPECT_EQ(a->Get_Nb_Polygones(), 2);
        EXPECT_EQ(a->Get_Nb_Textes(), 0);
        EXPECT_EQ(b->Get_Nb_Textes(), 1);
        EXPECT_FALSE(a->Blocking.Un_Blocking_Existe());
        EXPECT_TRUE(b->Blocking.Un_Blocking_Existe());
        EXPECT_EQ(a->Tag, 2);
        EXPECT_FALSE(a->Get_Selection());
        EXPECT_TRUE(b->Get_Selection());
        EXPECT_TRUE(b->Selection_CD);
        // The cut-down text list and the plotting flag stay.
        EXPECT_EQ(a->Textes_CD, cdA);
        EXPECT_TRUE(a->getPloting());
    }

    // Not a group: 3018, nothing moves.
    std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}}));
    // A text object can be passed where a group is expected, so the type is checked at run time.
    // Null gets the same code, 3018.
    CDbTextObject t;
    CDbPolygone* p = g->Premier_Poly;
    short err = 0;
    g->exchangeInfos(&t, &err);
    EXPECT_EQ(err, 3018);
    EXPECT_EQ(g->Premier_Poly, p);
    g->exchangeInfos(nullptr, &err);
    EXPECT_EQ(err, 3018);
}

TEST_F(Groups, ReplacingInfosSharesTheLists)
{
    std::unique_ptr<CDbGrPolysObject> source(groupe({{0, 0, 10, 4}}));
    source->Tag = 9;
    source->Invalide = true;
    CDbGrPolysObject cible;
    // Drops the target's own text list first, because replaceInfos makes Textes point at the
    // source's list.
    cible.Set_Liste_Textes(nullptr);
    // Copies the pointers and not what they point to, so both groups now refer to the same polygon
    // and the same list. The target must let go of both before it is destroyed, or they would be
    // freed twice.
    cible.replaceInfos(source.get());
    EXPECT_EQ(cible.Premier_Poly, source->Premier_Poly);
    EXPECT_EQ(cible.Textes, source->Textes);
    EXPECT_EQ(cible.Tag, 9);
    EXPECT_TRUE(cible.Invalide);
    // The source keeps them.
    cible.Premier_Poly = nullptr;
    cible.Textes = nullptr;
}

TEST_F(Groups, SaveTableCopiesTheRestOfAChainAndRestoresTheFirstGroup)
{
    Chaine ch;
    CDbGrPolysObject* a = groupe({{0, 0, 10, 4}});
    CDbGrPolysObject* b = groupe({{20, 0, 10, 4}});
    CDbGrPolysObject* c = groupe({{40, 0, 10, 4}});
    ch.head = chainer({a, b, c});
    a->Tag = 1;
    b->Tag = 2;
    c->Tag = 3;

    // Copies from the given group to the end of its chain. The copies are linked among themselves
    // in the same order, and the first has no predecessor.
    CDbGrPolysSauvegardeTable table(a);
    std::vector<CDbGrPolysObject*> copies = enOrdre(table.Copies);
    ASSERT_EQ(copies.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copies[i]->Tag, i + 1);
        EXPECT_EQ(copies[i]->Precedent, i == 0 ? nullptr : copies[i - 1]);
    }
    {
        // Copying a table duplicates its chain, so this one can be destroyed at the end of the
        // block without touching the copies in the first table.
        CDbGrPolysSauvegardeTable copie(table);
        EXPECT_EQ(enOrdre(copie.Copies).size(), 3u);
        EXPECT_NE(copie.Copies, table.Copies);
    }
    // From the middle, the table holds the middle and the end.
    table.Creer_Copie(b);
    // The new copies replace the earlier three instead of being added to them: b and c give 2, not
    // 5.
    EXPECT_EQ(enOrdre(table.Copies).size(), 2u);
    // Restoring takes the first copy, so the table must start at a again. Otherwise a would
    // receive the contents of b.
    table.Creer_Copie(a);

    a->Tag = 10;
    b->Tag = 20;
    CDbPolygone* avant = a->Premier_Poly;
    // Moves the first copy's contents into a and empties the table, so a table restores once. Only
    // a returns to its old tag; b keeps 20, and the chain itself does not change.
    table.Restaurer_Originale(a);
    EXPECT_EQ(table.Copies, nullptr);
    EXPECT_EQ(a->Tag, 1);
    // The polygon that a holds now is the copied one, so pointers to its polygons taken before the
    // restore must not be used afterwards.
    EXPECT_NE(a->Premier_Poly, avant);
    EXPECT_EQ(b->Tag, 20);
    EXPECT_EQ(enOrdre(ch.head), (std::vector<CDbGrPolysObject*>{a, b, c}));

    // Restoring from an empty table changes nothing.
    table.Restaurer_Originale(b);
    EXPECT_EQ(b->Tag, 20);
}

TEST_F(Groups, RectanglesAndArea)
{
    // Two polygons (0,0)-(10,4) and (20,0)-(30,4); a text of 4 by 2 centred on (15, 7).
    struct Row
    {
        char const* name;
        bool fusion;
        bool text;
        double top;      // of the bounding rectangle
        double polysTop; // of the second rectangle
        double left;
    };
    // The text is 2 high around y = 7, so it reaches from 6 to 8 and raises the top to 8. The
    // contour starts at (-1, -1) and measures 32 by 6, so it spans -1 to 31 across and -1 to 5
    // upwards.
    Row const rows[] = {
        {"polygons", false, false, 4, 4, 0},
        {"polygons and a text", false, true, 8, 4, 0},
        {"fusion contour", true, false, 5, 5, -1},
        // With fusion contours the second rectangle takes the texts too.
        {"fusion contour and a text", true, true, 8, 8, -1},
    };
    for (Row const& row : rows) {
        std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}, {20, 0, 10, 4}}));
        if (row.text)
            g->Textes->Ajouter_Fin(texte(15, 7, 4, 2));
        if (row.fusion)
            g->Contours_Fusion = contour(-1, -1, 32, 6);
        short err = -1;
        g->Eval_Rect_Et_Aire(&err);
        EXPECT_EQ(err, 0) << row.name;
        // The sides are given as left, top, right and bottom, with y growing upwards.
        expectRect(g->Get_Rect_Englobant_GrPolys(), row.left, row.top, row.fusion ? 31 : 30, row.fusion ? -1 : 0);
        expectRect(g->Get_Rect_Englobant_Polys(), row.left, row.polysTop, row.fusion ? 31 : 30, row.fusion ? -1 : 0);
        expectRect(g->boundingRealRect(), row.left, row.top, row.fusion ? 31 : 30, row.fusion ? -1 : 0);
        // The area is the sum of the polygons, 2 times 10 by 4, whatever the text or the contour
        // around them covers.
        EXPECT_EQ(g->Aire, 80) << row.name;
        // With fusion contours this rectangle is that of the contour alone, so its top stays 5
        // even when a text reaches 8. Without them it is the full bounding rectangle, texts
        // included.
        expectRect(g->Get_Rect_Englobant_Selon_Blocking(), row.left, row.fusion ? 5 : row.top, row.fusion ? 31 : 30,
                   row.fusion ? -1 : 0);
    }

    // Eval_Rect reads the polygons' stored rectangles; Calcul_Rect_Englobant_Groupe
    // measures them again.
    std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}}));
    // Falsifies the stored rectangle with a top of 100 while the outline still ends at 4, which
    // shows which of the two functions trusts the stored value.
    g->Premier_Poly->Rect_Englobant = Rect_Reel(0, 100, 10, 0);
    short err = 0;
    g->Eval_Rect(&err);
    expectRect(g->Get_Rect_Englobant_GrPolys(), 0, 100, 10, 0);
    g->Calcul_Rect_Englobant_Groupe();
    expectRect(g->Get_Rect_Englobant_GrPolys(), 0, 4, 10, 0);
    expectRect(g->Get_Rect_Englobant_Du_Polygone(), 0, 4, 10, 0);

    // An empty group: 3024, rectangles and area left as they were.
    CDbGrPolysObject vide;
    // An arbitrary value that no calculation here would give, so an area reset to zero would be
    // noticed.
    vide.Aire = 3;
    err = 0;
    vide.Eval_Rect(&err);
    EXPECT_EQ(err, 3024);
    err = 0;
    vide.Eval_Aire(&err);
    EXPECT_EQ(err, 3024);
    EXPECT_EQ(vide.Aire, 3);
    err = 0;
    vide.Eval_Rect_Et_Aire(&err);
    EXPECT_EQ(err, 3024);
    // Has no error code to fill in, and on an empty group it leaves the rectangle empty without
    // raising.
    vide.Calcul_Rect_Englobant_Groupe();
    EXPECT_TRUE(vide.Get_Rect_Englobant_GrPolys().Est_Vide());
    EXPECT_EQ(vide.Get_Nb_Polygones(), 0);
}

TEST_F(Groups, AGroupWithoutPolygonOrFusionContourRefusesItsFirstOnes)
{
    CDbGrPolysObject g;
    // Each call is wrapped in a lambda so that it runs only inside expectThrow. All share the one
    // empty group, which is still checked for a polygon or contour created by accident after the
    // last call.
    std::vector<std::pair<char const*, std::function<void()>>> const calls = {
        {"size", [&] { g.Get_Index_Grandeur_Poly(); }},
        {"bundle", [&] { g.Get_Index_Bundle_Poly(); }},
        {"set bundle", [&] { g.Set_Index_Bundle_Poly(66); }},
        {"set bundle table", [&] { g.Set_Index_Bundle_Table_Poly(2); }},
        {"sym x", [&] { g.Avec_Sym_x(); }},
        {"sym y", [&] { g.Avec_Sym_y(); }},
        {"right", [&] { g.Poly_Est_A_Droite(); }},
        {"fold", [&] { g.Poly_Est_Sur_Un_Pli(); }},
        {"paired", [&] { g.Poly_Est_Dedouble(); }},
        {"rank", [&] { g.Get_Rang_Cut_Poly(); }},
        {"set rank", [&] { g.Set_Rang_Cut_Poly(2); }},
        {"active level", [&] { g.Get_Dernier_Contour_Poly(); }},
        {"rectangle", [&] { g.Get_Rect_Englobant_Du_Polygone(); }},
        {"first and last", [&] { g.Echanger_Premier_Dernier_Polys(); }},
        {"fusion rectangle", [&] { g.Get_Rect_Englobant_Blocking_Fusion(); }},
        {"set fusion rectangle", [&] { g.Set_Rect_Englobant_Blocking_Fusion(Rect_Reel(0, 1, 1, 0)); }},
    };
    for (auto const& call : calls) {
        SCOPED_TRACE(call.first);
        KivTest::expectThrow<AssertionError>(call.second, "Invalid Operation");
    }
    EXPECT_EQ(g.Premier_Poly, nullptr);
    EXPECT_EQ(g.Contours_Fusion, nullptr);
}

// The group's accessors read and write its first polygon only, so values set on one side are read
// back on the other.
TEST_F(Groups, FirstPolygonAccessorsAndRotationParameters)
{
    std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}, {20, 0, 10, 4}}));
    CDbPolygone* premier = g->Premier_Poly;
    CDbPolygone* dernier = premier->Poly_Suivant;
    premier->Index_Grandeur = 3;
    premier->Cote = true;
    g->Set_Index_Bundle_Poly(66);
    g->Set_Index_Bundle_Table_Poly(2);
    g->Set_Rang_Cut_Poly(5);
    EXPECT_EQ(g->Get_Index_Grandeur_Poly(), 3);
    EXPECT_EQ(g->Get_Index_Bundle_Poly(), 66);
    EXPECT_EQ(premier->No_Bundle, 2);
    EXPECT_EQ(g->Get_Rang_Cut_Poly(), 5);
    EXPECT_TRUE(g->Poly_Est_A_Droite());
    EXPECT_EQ(g->Get_Dernier_Contour_Poly(), premier->Liste_Vect_Contour[0]);

    // The contents trade places, the polygons keep theirs.
    g->Echanger_Premier_Dernier_Polys();
    // Only the contents are swapped: the same object stays first and linked to the same successor,
    // while size index 3 moves to the last polygon and the rectangle starting at 20 moves to the
    // first. Pointers to polygons stay valid but now describe other pieces.
    EXPECT_EQ(g->Premier_Poly, premier);
    EXPECT_EQ(premier->Poly_Suivant, dernier);
    EXPECT_EQ(dernier->Index_Grandeur, 3);
    EXPECT_NEAR(premier->Rect_Englobant.Gauche, 20, 1e-4);

    // Whole 45-degree steps, truncated toward zero; the companion turns too.
    dernier->Poly_Cut_Down = PolygoneTest::polygone();
    // 100 degrees hold two whole steps of 45, and -50 holds one step back, so the sum is 2 - 1 =
    // 1. Rounding down would make the second call -2 and the sum 0. The fine angles simply add up:
    // 1.5 + 0.25 = 1.75.
    g->Set_Parametres_Rotation(100, 1.5);
    g->Set_Parametres_Rotation(-50, 0.25);
    EXPECT_EQ(premier->Nb_Rotations_45, 1);
    EXPECT_EQ(dernier->Poly_Cut_Down->Nb_Rotations_45, 1);
    EXPECT_DOUBLE_EQ(dernier->Poly_Cut_Down->Angle_Fin, 1.75);
}

TEST_F(Groups, WorkSectionOfTheGroupItsPolygonsAndTexts)
{
    std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}, {20, 0, 10, 4}}));
    CDbTextObject* t = texte(5, 2, 4, 2);
    g->Textes->Ajouter_Fin(t);
    CDbPolygone* second = g->Premier_Poly->Poly_Suivant;
    second->Poly_Cut_Down = PolygoneTest::polygone();
    // The section has to reach every polygon, its Poly_Cut_Down companion and the texts, because
    // each stores its own number.
    g->setWorkSection(2);
    EXPECT_EQ(g->getWorkSection(), 2);
    EXPECT_EQ(second->No_Section, 2);
    EXPECT_EQ(second->Poly_Cut_Down->No_Section, 2);
    EXPECT_EQ(t->getWorkSection(), 2);

    short err = -1;
    // Null returns -1 with code 3023, which differs from the 0 with code 3073 returned for a
    // polygon that belongs to no section. Callers therefore have to look at the code.
    EXPECT_EQ(Get_Poly_Dans_Quelle_Section(nullptr, &err), -1);
    EXPECT_EQ(err, 3023);
    Set_Poly_Dans_Section(nullptr, 1, &err);
    EXPECT_EQ(err, 3023);

    // A polygon in no section: FatalError, not a section.
    std::unique_ptr<CDbGrPolysObject> zero(groupe({{0, 0, 10, 4}}, 0));
    EXPECT_EQ(Get_Poly_Dans_Quelle_Section(zero->Premier_Poly, &err), 0);
    EXPECT_EQ(err, 3073);
    KivTest::expectThrow<FatalError>([&] { zero->getWorkSection(); },
                                     "Unexpected error:cannot get the work selection.");
    CDbGrPolysObject vide;
    // The section is read from the polygons, so a group that has none cannot answer and raises the
    // same error as a polygon in section 0.
    KivTest::expectThrow<FatalError>([&] { vide.getWorkSection(); }, "Unexpected error:cannot get the work selection.");
    EXPECT_EQ(vide.Compte_Nb_De_Polys_A_Decouper_Du_Layer(), 0);
}

TEST_F(Groups, TextListsAndIntersectMarks)
{
    std::unique_ptr<CDbGrPolysObject> g(groupe({{0, 0, 10, 4}, {20, 0, 10, 4}}));
    // The list handed over replaces the container; its texts stay the caller's.
    auto* liste = new t_Liste_VoidPtr();
    // The test owns this text, although both the old and the new list will hold its pointer.
    std::unique_ptr<CDbTextObject> t(texte(1, 1, 2, 2));
    liste->Ajouter_Fin(t.get());
    t_Liste_VoidPtr* ancienne = g->Textes;
    // If replacing the list also freed the texts in it, t would be destroyed here and again by its
    // unique_ptr.
    ancienne->Ajouter_Fin(t.get());
    g->Set_Liste_Textes(liste);
    EXPECT_EQ(g->Textes, liste);
    EXPECT_EQ(g->Get_Nb_Textes(), 1);
    // Takes the text out of the list before the group is destroyed, so that only the unique_ptr
    // frees it.
    g->Textes->Vider();
    EXPECT_EQ(g->Get_Nb_Textes(), 0);

    // With the list gone, the getter has to create one on demand. The second call must return that
    // same list and not another new one.
    delete g->Textes_CD;
    g->Textes_CD = nullptr;
    t_Liste_VoidPtr* cd = g->Get_CD_Liste_Textes();
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(g->Get_CD_Liste_Textes(), cd);

    CDbPolygone* second = g->Premier_Poly->Poly_Suivant;
    second->Poly_Cut_Down = PolygoneTest::polygone();
    EXPECT_FALSE(g->Get_Marque_Intersect_Polys());
    // Only the companion of the second polygon is marked, so the group must search beyond its
    // first polygon and beyond the polygons themselves. Clearing and setting have to go just as
    // far.
    second->Poly_Cut_Down->Marque_Intersection = true;
    EXPECT_TRUE(g->Get_Marque_Intersect_Polys());
    g->Set_Marque_Intersect_Polys(false);
    EXPECT_FALSE(second->Poly_Cut_Down->Marque_Intersection);
    g->Set_Marque_Intersect_Polys(true);
    EXPECT_TRUE(g->Premier_Poly->Marque_Intersection);
    EXPECT_TRUE(second->Marque_Intersection);

    EXPECT_FALSE(g->Conversion_Crans_Existe());
    // State 1 counts as a conversion but not as a pull-down one; state 2 satisfies the pull-down
    // test.
    second->Etat_Conversion_Notch = 1;
    EXPECT_TRUE(g->Conversion_Crans_Existe());
    EXPECT_FALSE(g->Conversion_Crans_Pull_Down_Existe());
    second->Etat_Conversion_Notch = 2;
    EXPECT_TRUE(g->Conversion_Crans_Pull_Down_Existe());

    // The pointers are set to null after the lists are freed, so destroying the group later does
    // not free them again.
    g->Detruire_La_Liste_De_Textes();
    EXPECT_EQ(g->Textes, nullptr);
    EXPECT_EQ(g->Textes_CD, nullptr);
    g->Detruire_La_Liste_De_Polygones();
    EXPECT_EQ(g->Premier_Poly, nullptr);
}

// The polygons handed to another owner survive the group; LeakSanitizer checks that
// the rest of the group is freed.
TEST_F(Groups, DestroyingGroupsWithoutTheirPolygons)
{
    CDbGrPolysObject* a = groupe({{0, 0, 10, 4}, {20, 0, 10, 4}});
    CDbGrPolysObject* b = groupe({{40, 0, 10, 4}});
    a->Textes->Ajouter_Fin(texte(5, 2, 4, 2));
    a->Contours_Fusion = contour(-1, -1, 32, 6);
    a->Sections.insert(3u, QByteArray("abc"));
    // Keeps the polygon chains reachable, since the groups that lead to them are about to be
    // freed.
    CDbPolygone* pa = a->Premier_Poly;
    CDbPolygone* pb = b->Premier_Poly;
    CDbGrPolysObject* head = chainer({a, b});

    // Still linked: refused, nothing freed.
    CDbGrPolysObject* lie = a;
    KivTest::expectThrow<FatalError>([&] { Detruire_GrPolys_Handle_Sans_Detruire_Poly(&lie); }, "Unexpected error.");
    EXPECT_EQ(lie, a);
    EXPECT_EQ(a->Premier_Poly, pa);

    // Frees the whole chain, where the single-group call above refuses a linked group, and sets
    // the caller's head to null.
    Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&head);
    EXPECT_EQ(head, nullptr);
    // The two polygons of a are still linked to each other, so the chain can be freed from its
    // first polygon. That is now up to the test.
    EXPECT_EQ(pa->Poly_Suivant->Poly_Suivant, nullptr);
    CDbPolygone::Detruire_Suite_De_Polygones(&pa);
    CDbPolygone::Detruire_Suite_De_Polygones(&pb);

    // A handle that holds null is accepted and does nothing, while a null address for the handle
    // is refused as misuse.
    CDbGrPolysObject* aucun = nullptr;
    EXPECT_NO_THROW(Detruire_GrPolys_Handle_Sans_Detruire_Poly(&aucun));
    KivTest::expectThrow<AssertionError>([&] { Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(nullptr); },
                                         "Invalid Operation");
}

// A layer's cut view shares its polygons with the placed groups: destroying the layer
// frees the cut-view groups and the placed groups, each polygon once.
TEST_F(Groups, DestroyingALayerWithACutViewFreesEachPolygonOnce)
{
    CDbLayerTissuObject* layer = Nouveau_Layer_Tissu();
    CDbGrPolysObject* a = groupe({{0, 0, 10, 4}, {20, 0, 10, 4}});
    CDbGrPolysObject* b = groupe({{40, 0, 10, 4}});
    layer->Groupes_Places = chainer({a, b});
    auto* vueA = new CDbGrPolysObject();
    auto* vueB = new CDbGrPolysObject();
    // The view points at the same polygon chain as the placed group instead of a copy, so only one
    // of the two may free it.
    vueA->Premier_Poly = a->Premier_Poly;
    vueB->Premier_Poly = b->Premier_Poly;
    // This text belongs to the view alone, so the view's own lists must still be freed even though
    // its polygons are left to the placed groups.
    vueB->Textes->Ajouter_Fin(texte(1, 1, 1, 1));
    layer->Groupes_Cut_View = chainer({vueA, vueB});
    short err = -1;
    Detruire_Un_Layer_Tissu(layer, &err);
    EXPECT_EQ(err, 0);
}
