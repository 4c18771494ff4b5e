// The plain polygon list: removal by identity, search, measuring and the cutter's
// sort, whose order among equal keys cutting ranks and compaction rely on.

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;
using namespace PolygoneTest;

namespace {

// Shared set-up for the list tests. Polygons are made through nouveau and owned here, while the
// lists under test hold bare pointers. Tests state an expected order as a string of letters, and
// ordre turns a list back into such a string.
class PolygonListOperations : public Fixture
{
protected:
    // Polygons named by one letter, kept alive by the test; the lists only point.
    CDbPolygone* nouveau(char nom, double x = 0.0, double y = 0.0, double w = 10.0, double h = 4.0)
    {
        // The vector may grow while lists already hold pointers. That is harmless because each
        // polygon sits behind its own unique_ptr and keeps its address.
        polygones.emplace_back(polygone(x, y, w, h));
        noms.push_back(nom);
        return polygones.back().get();
    }
    // Looks up each slot by address and appends the matching letter, so a polygon held twice shows
    // twice. A null slot or a polygon not made by nouveau adds nothing, so the string can be
    // shorter than the list.
    std::string ordre(CDbPolygoneTable const& list) const
    {
        std::string out;
        for (CDbPolygone const* p : list) {
            for (size_t i = 0; i < polygones.size(); ++i)
                if (polygones[i].get() == p)
                    out += noms[i];
        }
        return out;
    }

    // Runs in parallel with noms: index i in both describes the same polygon, so the two must grow
    // and be cleared together.
    std::vector<std::unique_ptr<CDbPolygone>> polygones;
    std::vector<char> noms;
};

TEST_F(PolygonListOperations, RemovalTakesTheFirstSlotHoldingThePolygon)
{
    CDbPolygone* a = nouveau('A');
    CDbPolygone* b = nouveau('B');
    CDbPolygone* c = nouveau('C');
    CDbPolygoneTable list;
    // A goes in twice so that removing it once can be told apart from removing every occurrence.
    for (CDbPolygone* p : {a, b, a, c})
        list.Ajouter_Polygone_Liste_Polygones(p);
    CDbPolygoneTable const partagee = list;

    struct Row
    {
        CDbPolygone* polygon;
        short code;
        char const* after;
    };
    // The rows run in order on one list, each starting from what the previous one left: ABAC loses
    // its first A to give BAC, then its other A to give BC. The null and absent polygons between
    // them leave it alone. 0xF436 is 62518, which as a 16-bit short is 62518 - 65536 = -3018, the
    // same code the last row expects once no A is left.
    Row const rows[] = {
        {a, 0, "BAC"}, {nullptr, 3023, "BAC"}, {nouveau('D'), static_cast<short>(0xF436), "BAC"},
        {a, 0, "BC"},  {a, -3018, "BC"},
    };
    for (Row const& row : rows) {
        // Starts from a value no row expects, so a call that failed to write its code, even the 0
        // of success, would show.
        short err = 99;
        list.Retirer_Poly_De_Liste_De_Polys(row.polygon, &err);
        EXPECT_EQ(err, row.code);
        EXPECT_EQ(ordre(list), row.after);
    }
    // A copy taken before keeps its own slots.
    EXPECT_EQ(ordre(partagee), "ABAC");
    EXPECT_TRUE(Poly_Est_Dans_Liste_Polys(c, &list));
    EXPECT_FALSE(Poly_Est_Dans_Liste_Polys(a, &list));
}

// One sort case: the nth key belongs to the nth letter, and attendu is the letter order expected
// after sorting.
struct SortRow
{
    Mode_Triage_Enum mode;
    std::vector<double> cles;
    char const* attendu;
};

TEST_F(PolygonListOperations, CutterSortOrdersAndTreatsEqualKeysByMode)
{
    // Equal keys do not simply keep their order, and the rows pin what happens for each mode and
    // length. Ranks 3,1,3,2,1 for A to E give EBDAC: E comes before B though both have 1, while A
    // stays before C at 3. Two equal ranks stay AB, yet two equal right edges come out BA. A
    // change to the sort that still orders the keys correctly can therefore fail here.
    SortRow const rows[] = {
        {Triage_Rang_Cut, {3, 1, 3, 2, 1}, "EBDAC"},
        {Triage_Rang_Cut, {7, 7}, "AB"},
        {Triage_Y_Max_Decroissant, {5, 7, 5, 7}, "BDAC"},
        {Triage_X_Max_Decroissant, {10, 10}, "BA"},
        {Triage_Y_Min_Croissant, {2, 1, 1, 2}, "CBAD"},
        {Triage_X_Min_Croissant, {0, 1, 0}, "ACB"},
        {Triage_Rang_Cut, {4}, "A"},
        {Triage_Rang_Cut, {}, ""},
    };
    for (SortRow const& row : rows) {
        SCOPED_TRACE(row.attendu);
        // The previous row's list went out of scope with its iteration, so no list still points at
        // the polygons released here. Letters restart at A for each row.
        polygones.clear();
        noms.clear();
        CDbPolygoneTable list;
        char nom = 'A';
        for (double cle : row.cles) {
            CDbPolygone* p = nouveau(nom++);
            p->Cut_Info.Rang_Cut = static_cast<short>(cle);
            // The key serves as all four sides as well as the rank, so the same row layout works
            // for whichever field the mode reads.
            p->Rect_Englobant = Rect_Reel(cle, cle, cle, cle);
            list.Ajouter_Polygone_Liste_Polygones(p);
        }
        ShellSort_Cutter_Selon_Parametre(&list, row.mode);
        EXPECT_EQ(ordre(list), row.attendu);
    }
}

TEST_F(PolygonListOperations, SecondSortDoesNotKeepTheFirstAmongEqualKeys)
{
    CDbPolygoneTable list;
    // Each pair is the left and bottom of a unit square, the two values that the sorts below read.
    double const coins[][2] = {{0, 2}, {1, 1}, {0, 1}, {1, 2}};
    char nom = 'A';
    for (auto const& coin : coins) {
        CDbPolygone* p = nouveau(nom++);
        p->Rect_Englobant = Rect_Reel(coin[0], coin[1] + 1.0, coin[0] + 1.0, coin[1]);
        list.Ajouter_Polygone_Liste_Polygones(p);
    }
    // Bottoms 2,1,1,2 give CBAD, as in the matching row of the table test. The second sort then
    // starts from lefts 0,1,0,1 in that order and ends at CABD, so its result depends on the order
    // the first one left.
    ShellSort_Cutter_Selon_Parametre(&list, Triage_Y_Min_Croissant);
    ShellSort_Cutter_Selon_Parametre(&list, Triage_X_Min_Croissant);
    EXPECT_EQ(ordre(list), "CABD");
}

TEST_F(PolygonListOperations, DistanceSortMeasuresFromTheCoordinateOrigin)
{
    CDbPolygoneTable list;
    // A and B both lie exactly 5 from (0,0), by 3-4-5 and by 0-5, and C at about 1.41. C comes
    // first, and the tie comes out as B before A.
    double const centres[][2] = {{3, 4}, {0, 5}, {1, 1}};
    char nom = 'A';
    for (auto const& centre : centres) {
        CDbPolygone* p = nouveau(nom++);
        // Only the centre is set. The rectangles stay identical for all three, so they cannot
        // influence the order.
        p->Centre.x = centre[0];
        p->Centre.y = centre[1];
        list.Ajouter_Polygone_Liste_Polygones(p);
    }
    ShellSort_Cutter_Selon_Parametre(&list, Triage_Distance_Origine);
    EXPECT_EQ(ordre(list), "CBA");
}

TEST_F(PolygonListOperations, RectanglesOfAListAndOfNone)
{
    CDbPolygoneTable vide;
    // The two functions answer an empty list differently: this one returns a rectangle marked
    // Vide, while the union below gives zeros with Vide false. A caller of the union cannot tell
    // an empty list from the flag.
    Rect_Reel const englobant = Rect_Englobant_Liste_Polys(&vide);
    EXPECT_TRUE(englobant.Vide);
    EXPECT_EQ(englobant.Gauche, 0.0);
    EXPECT_EQ(englobant.Haut, 0.0);
    // Non-zero sides to start with, so the zeros expected below prove that the output was
    // overwritten.
    Rect_Reel uni(5.0, 5.0, 6.0, 4.0);
    Union_Rectangles_Liste_Polys(&vide, &uni);
    EXPECT_FALSE(uni.Vide);
    EXPECT_EQ(uni.Gauche, 0.0);
    EXPECT_EQ(uni.Droite, 0.0);
    EXPECT_EQ(uni.Haut, 0.0);
    EXPECT_EQ(uni.Bas, 0.0);

    CDbPolygoneTable list;
    list.Ajouter_Polygone_Liste_Polygones(nouveau('A', 2.0, 1.0, 3.0, 2.0));
    list.Ajouter_Polygone_Liste_Polygones(nouveau('B', 10.0, 5.0, 1.0, 1.0));
    Rect_Reel const r = Rect_Englobant_Liste_Polys(&list);
    // uni still holds the zeros from the empty list. Its left and bottom must come from A all the
    // same, which shows that the earlier content is replaced and not merged in.
    Union_Rectangles_Liste_Polys(&list, &uni);
    for (Rect_Reel const& got : {r, uni}) {
        EXPECT_FALSE(got.Vide);
        EXPECT_EQ(got.Gauche, list[0]->Rect_Englobant.Gauche);
        EXPECT_EQ(got.Bas, list[0]->Rect_Englobant.Bas);
        EXPECT_EQ(got.Droite, list[1]->Rect_Englobant.Droite);
        EXPECT_EQ(got.Haut, list[1]->Rect_Englobant.Haut);
    }
}

TEST_F(PolygonListOperations, IntersectionNeverReportsThePolygonItself)
{
    CDbPolygone* p = nouveau('P', 0.0, 0.0, 10.0, 4.0);
    CDbPolygone* loin = nouveau('L', 50.0, 0.0, 2.0, 2.0);
    // Covers x 8 to 12 and y 2 to 6, so it overlaps P, which covers 0 to 10 by 0 to 4. The polygon
    // at x 50 is well clear.
    CDbPolygone* chevauche = nouveau('C', 8.0, 2.0, 4.0, 4.0);
    CDbPolygoneTable list;
    list.Ajouter_Polygone_Liste_Polygones(p);
    list.Ajouter_Polygone_Liste_Polygones(loin);
    short err = 5;
    // Preset to a real polygon to show that a search without a hit resets the output to null.
    CDbPolygone* hit = loin;
    EXPECT_FALSE(Intersect_Poly_Avec_Liste_Polygones(p, &list, &err, &hit));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(hit, nullptr);
    list.Ajouter_Polygone_Liste_Polygones(chevauche);
    EXPECT_TRUE(Intersect_Poly_Avec_Liste_Polygones(p, &list, &err, &hit));
    EXPECT_EQ(hit, chevauche);
    // The codes tell the missing argument apart: 8006 for the polygon, 8007 for the list.
    EXPECT_FALSE(Intersect_Poly_Avec_Liste_Polygones(nullptr, &list, &err, &hit));
    EXPECT_EQ(err, 8006);
    EXPECT_FALSE(Intersect_Poly_Avec_Liste_Polygones(p, nullptr, &err, &hit));
    EXPECT_EQ(err, 8006);
}

TEST_F(PolygonListOperations, NullSlotsAreRefusedBeforeAnythingChanges)
{
    // Three slots are made and only two filled, so the last one stays null.
    std::unique_ptr<CDbPolygoneTable> list(Nouvelle_Liste_De_N_Polygones(3));
    CDbPolygone* a = nouveau('A');
    CDbPolygone* b = nouveau('B');
    // Ranks 2 and 1 would sort to BA, so finding AB afterwards shows that no swap took place
    // before the refusal.
    a->Cut_Info.Rang_Cut = 2;
    b->Cut_Info.Rang_Cut = 1;
    (*list)[0] = a;
    (*list)[1] = b;
    short err = 0;
    CDbPolygone* hit = nullptr;
    Rect_Reel r;
    EXPECT_THROW(ShellSort_Cutter_Selon_Parametre(list.get(), Triage_Rang_Cut), AssertionError);
    EXPECT_THROW(Rect_Englobant_Liste_Polys(list.get()), AssertionError);
    EXPECT_THROW(Union_Rectangles_Liste_Polys(list.get(), &r), AssertionError);
    EXPECT_THROW(Intersect_Poly_Avec_Liste_Polygones(a, list.get(), &err, &hit), AssertionError);
    EXPECT_EQ(ordre(*list), "AB");
    // ordre skips null slots, so the third one needs its own check.
    EXPECT_EQ((*list)[2], nullptr);
}

TEST_F(PolygonListOperations, FirstToPlotIsTheFirstPolygonOfSectionOne)
{
    CDbPolygoneTable list;
    short err = 5;
    // Zero stands for no polygon found, and an empty list is not an error. Found positions count
    // from 1: with sections 2,1,1 the answer is 2, meaning B in slot 1.
    EXPECT_EQ(Retourne_Index_Premier_Tracer(&list, &err), 0);
    EXPECT_EQ(err, 0);
    short const sections[] = {2, 1, 1};
    char nom = 'A';
    for (short section : sections) {
        CDbPolygone* p = nouveau(nom++);
        p->No_Section = section;
        list.Ajouter_Polygone_Liste_Polygones(p);
    }
    EXPECT_EQ(Retourne_Index_Premier_Tracer(&list, &err), 2);
    EXPECT_EQ(err, 0);
    // A polygon in no section stops the walk with the lookup's code.
    list[0]->No_Section = 0;
    // B in section 1 is still in the list, but the walk stops at A before reaching it.
    EXPECT_EQ(Retourne_Index_Premier_Tracer(&list, &err), 0);
    EXPECT_EQ(err, 3073);
    EXPECT_EQ(Retourne_Index_Premier_Tracer(nullptr, &err), 0);
    EXPECT_EQ(err, 8006);
    list.append(nullptr);
    // A now qualifies in the very first slot, yet the null at the end is still refused, so the
    // whole list is checked before the walk.
    list[0]->No_Section = 1;
    EXPECT_THROW(Retourne_Index_Premier_Tracer(&list, &err), AssertionError);
}

TEST_F(PolygonListOperations, BundleReleaseOfNothingReportsZeroAndPassesCodesOn)
{
    CDbPolygoneTable list;
    short err = 5;
    // A null fabric is accepted here and in the next call because no polygon in the list has a
    // bundle to look up.
    list.Liberer_Bundles_Polys_Non_Descendus(nullptr, 1, &err);
    EXPECT_EQ(err, 0);
    // Without a bundle there is nothing to give back.
    list.Ajouter_Polygone_Liste_Polygones(nouveau('A'));
    err = 5;
    list.Liberer_Bundles_Polys_Non_Descendus(nullptr, 1, &err);
    EXPECT_EQ(err, 0);
    // A bundle whose piece the fabric does not hold: the lookup's code comes back.
    LaybookTest::MarkerFixture m;
    list[0]->Bundle_Lettre = 1;
    list[0]->Index_Piece = 9;
    list.Liberer_Bundles_Polys_Non_Descendus(m.fabric(1), 1, &err);
    EXPECT_EQ(err, 3007);
}

TEST(PolygonListOfGroups, ChainOrderIntoTheSlotsTheCallerCounted)
{
    LaybookTest::MarkerFixture m;
    short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {2}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10, 4);
    CDbGrPolysObject* premier = m.place(1, 1, piece, 1);
    CDbGrPolysObject* second = m.place(1, 1, piece, 1, LaybookTest::Placement{20.0, 0.0});
    CDbPolygone* ajoute = PolygoneTest::polygone(40.0, 0.0);
    short err = 0;
    // Gives the first group two polygons and the second one, so that counting polygons (3) and
    // counting groups (2) lead to different results below.
    premier->Inserer_Polygone_Dans_Groupe(ajoute, &err);
    ASSERT_EQ(err, 0);
    CDbGrPolysObject* tete = m.layer(1, 1)->Groupes_Places;
    ASSERT_EQ(tete, premier);
    std::vector<CDbPolygone*> ordre;
    // Builds the expected order independently, by walking each group's own chain in the order of
    // the groups.
    for (CDbGrPolysObject* g : {premier, second}) {
        CDbPolygoneIter it(g->Premier_Poly);
        CDbPolygone* p = nullptr;
        while (it.Suivant(&p))
            ordre.push_back(p);
    }
    ASSERT_EQ(ordre.size(), 3u);

    // Five slots for three polygons: the polygons fill the front and the surplus slots stay null.
    // The caller owns the returned list, while the polygons stay with their groups.
    std::unique_ptr<CDbPolygoneTable> list(Nouvelle_Liste_De_Polygones_De_GrPolys_Places(tete, 5, &err));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(list->size(), 5);
    for (short i = 0; i < 3; ++i)
        EXPECT_EQ((*list)[i], ordre[size_t(i)]);
    EXPECT_EQ((*list)[3], nullptr);
    EXPECT_EQ((*list)[4], nullptr);
    EXPECT_EQ(premier->Premier_Poly->Textes_Groupe, premier->Textes);

    // The cut view takes one slot per group, holding the group's first polygon, so two slots are
    // enough here.
    std::unique_ptr<CDbPolygoneTable> vue(Nouvelle_Liste_De_N_Polygones_Groupes_Cut_View(tete, 2, &err));
    ASSERT_NE(vue, nullptr);
    ASSERT_EQ(vue->size(), 2);
    EXPECT_EQ((*vue)[0], premier->Premier_Poly);
    EXPECT_EQ((*vue)[1], second->Premier_Poly);

    // Too few slots would be written past: refused with nothing made.
    EXPECT_THROW(Nouvelle_Liste_De_Polygones_De_GrPolys_Places(tete, 2, &err), AssertionError);
    EXPECT_THROW(Nouvelle_Liste_De_N_Polygones_Groupes_Cut_View(tete, 1, &err), AssertionError);
    // Counts outside 0 to 32767, the range of a short, are reported through the code with a null
    // result, whereas a count that is merely too small throws.
    for (long n : {-1L, 32768L}) {
        err = 0;
        EXPECT_EQ(Nouvelle_Liste_De_Polygones_De_GrPolys_Places(tete, n, &err), nullptr);
        EXPECT_EQ(err, 3002);
        err = 0;
        EXPECT_EQ(Nouvelle_Liste_De_N_Polygones_Groupes_Cut_View(tete, n, &err), nullptr);
        EXPECT_EQ(err, 3002);
    }
}

TEST_F(PolygonListOperations, ContoursOfAListShareOrCopyTheActiveLevel)
{
    CDbPolygoneTable list;
    CDbPolygone* a = nouveau('A', 0.0, 0.0, 10.0, 4.0);
    CDbPolygone* b = nouveau('B', 20.0, 0.0, 2.0, 2.0);
    // Puts a second contour on B and makes it the active one, so that a function reading level 0
    // by mistake would be noticed.
    b->Remplace_Contour(1, rectangle(19.0, -1.0, 4.0, 4.0));
    b->Index_Transfo = 1;
    b->No_Section = 2;
    b->Block_Numero = 4;
    list.Ajouter_Polygone_Liste_Polygones(a);
    list.Ajouter_Polygone_Liste_Polygones(b);

    auto* contours = new CDbContourObjectsTable;
    // An entry already there is the table's and goes, not merely dropped.
    contours->Mettre_Contour_dans_Liste(new CDbContourObject);
    short err = 5;
    Retourne_Liste_Contours_De_Liste_Polys(&list, false, &err, contours);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(contours->Get_Nb_Contours(), 2);
    // B's entry: its active level 1 lands in slot 0 of the contour, with the index back at 0.
    // Without the flag the vector table is the very one B holds, not a copy. Section and block
    // numbers are not carried over.
    CDbContourObject* c = (*contours)[1];
    EXPECT_EQ(c->Liste_Vect_Contour[0], b->Liste_Vect_Contour[1]);
    EXPECT_EQ(c->Index_Transfo, 0);
    EXPECT_EQ(c->Liste_Vect_Contour[1], nullptr);
    EXPECT_EQ(c->No_Section, 0);
    EXPECT_EQ(c->Block_Numero, 0);
    EXPECT_TRUE(c->Rect_Englobant == b->Rect_Englobant);
    EXPECT_TRUE(c->Rect_Inter == b->Rect_Englobant);
    EXPECT_EQ(c->Centre.x, b->Centre.x);
    EXPECT_EQ(c->Centre.y, b->Centre.y);

    // With the flag the copies are the caller's to free.
    Retourne_Liste_Contours_De_Liste_Polys(&list, true, &err, contours);
    ASSERT_EQ(contours->Get_Nb_Contours(), 2);
    for (short i = 0; i < 2; ++i) {
        // A reference to the slot itself, so that the release below works on the table's own
        // pointer and not on a local copy of it.
        CDbVecteursObjectTable*& copie = (*contours)[i]->Liste_Vect_Contour[0];
        EXPECT_NE(copie, list[i]->Get_Liste_Dernier_Contour());
        expectPoints(copie, points(list[i]->Get_Liste_Dernier_Contour()), 0.0);
        Detruire_Liste_De_Vecteurs(&copie);
    }

    // A null slot is refused with the table as it was.
    list.append(nullptr);
    EXPECT_THROW(Retourne_Liste_Contours_De_Liste_Polys(&list, false, &err, contours), AssertionError);
    EXPECT_EQ(contours->Get_Nb_Contours(), 2);
    contours->clearContents();
    delete contours;
    // Takes back the extra level this test added to B, once nothing more reads it.
    b->Eliminer_Dernier_Contour();
}

} // namespace
