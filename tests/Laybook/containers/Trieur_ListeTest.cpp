// The sorter of indexed lists, the two-dimensional boolean table and the walk over
// the values of an enumeration.

#include "Laybook/containers/Trieur_Liste.h"

#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using LaybookTest::thrownText;

namespace {

// The sort key and a one-letter label, so the order of a whole list can be checked as a short
// string such as "abc".
struct Element
{
    double cle;
    char nom;
};

double cleDe(Element* e)
{
    return e->cle;
}

std::string noms(t_NIntListe_Indicee<Element*>& liste)
{
    std::string texte;
    for (long i = 0; i < liste.Get_Nb_Elements(); ++i)
        texte += liste[i]->nom;
    return texte;
}

// Exposes whether the list holds an index.
struct Liste_Sondee : t_NIntListe_Indicee<Element*>
{
    // True once the list has allocated its index, which the test below expects only for a list
    // with elements.
    bool A_Un_Index() const { return Index != nullptr; }
};

} // namespace

TEST(Trieur_Liste, SortsByKeyUpAndDown)
{
    struct Cas
    {
        char const* nom;
        std::vector<Element> elements;
        char const* montant;
        char const* descendant;
    };
    // Descending is the exact reverse of ascending, ties included: x, y, z share key 2 and come
    // out as "axyz" going up but "zyxa" going down.
    const std::vector<Cas> cas = {
        {"three keys", {{3, 'c'}, {1, 'a'}, {2, 'b'}}, "abc", "cba"},
        {"equal keys keep list order", {{2, 'x'}, {1, 'a'}, {2, 'y'}, {2, 'z'}}, "axyz", "zyxa"},
        {"negative keys", {{-0.5, 'n'}, {-7, 'm'}, {0, 'o'}}, "mno", "onm"},
        {"one element", {{5, 'e'}}, "e", "e"},
        {"empty", {}, "", ""},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        // A modifiable copy, since the list stores Element* and the row is const. It must not grow
        // after the loop below, or the stored pointers would dangle.
        std::vector<Element> elements = c.elements;
        Liste_Sondee liste;
        for (Element& e : elements)
            liste.Ajouter_Fin(&e);
        // The cell addresses in chain order before sorting, to compare with the chain afterwards.
        std::vector<t_Elem<Element*>*> cellules;
        for (t_Elem<Element*>* cellule = liste.Get_Premier_Elem(); cellule; cellule = cellule->Suivant)
            cellules.push_back(cellule);

        t_Trieur_Liste<Element*, double> trieur(&liste);
        // Computed once for both sorts: the descending sort runs on the already reordered list
        // without new keys. An empty list counts as ready too, so both sorts still return true.
        trieur.Calcule_Valeurs_Tri(cleDe);
        EXPECT_TRUE(trieur.Trie_Liste_Ascendant());
        EXPECT_EQ(noms(liste), c.montant);
        EXPECT_TRUE(trieur.Trie_Liste_Descendant());
        EXPECT_EQ(noms(liste), c.descendant);

        // Values moved between cells; the cells and the index stayed.
        std::vector<t_Elem<Element*>*> apres;
        for (t_Elem<Element*>* cellule = liste.Get_Premier_Elem(); cellule; cellule = cellule->Suivant)
            apres.push_back(cellule);
        EXPECT_EQ(apres, cellules);
        EXPECT_EQ(liste.A_Un_Index(), !elements.empty());
    }
}

TEST(Trieur_Liste, RefusesToSortBeforeTheKeysAreComputed)
{
    std::vector<Element> elements{{3, 'c'}, {1, 'a'}, {2, 'b'}};
    t_NIntListe_Indicee<Element*> liste;
    for (Element& e : elements)
        liste.Ajouter_Fin(&e);
    t_Trieur_Liste<Element*, double> trieur(&liste);
    // Without keys a sort reports false and leaves the list as it was, here "cab".
    EXPECT_FALSE(trieur.Trie_Liste_Ascendant());
    EXPECT_FALSE(trieur.Trie_Liste_Descendant());
    EXPECT_EQ(noms(liste), "cab");
    EXPECT_EQ(thrownText<KivSystem::AssertionError>([&] { trieur.Calcule_Valeurs_Tri(nullptr); }),
              "Invalid Operation");
}

TEST(Trieur_Liste, KeysSetOneByOneSortOnceAllAreSet)
{
    // All keys in the elements are 0, so only the values given to Fixer_Valeur_Tri can produce
    // "abc"; sorting on cle would leave "cab".
    std::vector<Element> elements{{0, 'c'}, {0, 'a'}, {0, 'b'}};
    t_NIntListe_Indicee<Element*> liste;
    for (Element& e : elements)
        liste.Ajouter_Fin(&e);
    t_Trieur_Liste<Element*, double> trieur(&liste);
    trieur.Fixer_Valeur_Tri(0, 3.0);
    trieur.Fixer_Valeur_Tri(2, 2.0);
    // Position 1 has no key yet, and one gap is enough for the sort to refuse and move nothing.
    EXPECT_FALSE(trieur.Trie_Liste_Ascendant());
    EXPECT_EQ(noms(liste), "cab");
    trieur.Fixer_Valeur_Tri(1, 1.0);
    EXPECT_TRUE(trieur.Trie_Liste_Ascendant());
    EXPECT_EQ(noms(liste), "abc");
    // The nearest positions outside the valid range 0 to 2.
    for (long position : {-1L, 3L})
        EXPECT_EQ(thrownText<KivSystem::AssertionError>([&] { trieur.Fixer_Valeur_Tri(position, 0.0); }),
                  "Invalid Operation");
}

TEST(Trieur_Liste, SortsDownBeyondTheOldSixteenBitLimit)
{
    // Positions were once 16-bit here: past 32767 elements they wrapped.
    const int n = 40000;
    // Sized up front, because the list keeps the address of each element.
    std::vector<Element> elements(n);
    t_NIntListe_Indicee<Element*> liste;
    for (int i = 0; i < n; ++i) {
        // 7919 shares no factor with 40000, so the keys are a permutation of 0 to 39999: i = 1
        // gives 7919, i = 6 gives 47514 - 40000 = 7514. The largest product, about 317 million,
        // fits an int.
        elements[i] = Element{double((i * 7919) % n), 'x'};
        liste.Ajouter_Fin(&elements[i]);
    }
    t_Trieur_Liste<Element*, double> trieur(&liste);
    trieur.Calcule_Valeurs_Tri(cleDe);
    ASSERT_TRUE(trieur.Trie_Liste_Descendant());
    ASSERT_EQ(liste.Get_Nb_Elements(), n);
    // With each key present once, position i must hold n - 1 - i: 39999 first, 0 last.
    for (long i = 0; i < n; ++i)
        ASSERT_EQ(liste[i]->cle, double(n - 1 - i)) << i;
}

TEST(NIntListe_Indicee_2D, HoldsRowsTimesColumnsFalseEntries)
{
    t_NIntListe_Indicee_2D<bool> table(3, 4);
    for (long r = 0; r < 3; ++r)
        for (long c = 0; c < 4; ++c)
            EXPECT_FALSE(table.Contenu(r, c)) << r << "," << c;
    // Contenu gives write access to the entry. The second pass checks that no other row and column
    // pair reaches the same one.
    table.Contenu(2, 3) = true;
    for (long r = 0; r < 3; ++r)
        for (long c = 0; c < 4; ++c)
            EXPECT_EQ(table.Contenu(r, c), r == 2 && c == 3) << r << "," << c;

    // Each index is checked against its own bound: in a flat row-by-row layout (0, 4) would
    // otherwise land on (1, 0).
    for (auto [ligne, colonne] : {std::pair{3L, 0L}, std::pair{0L, 4L}, std::pair{-1L, 0L}, std::pair{0L, -1L}}) {
        SCOPED_TRACE(std::to_string(ligne) + "," + std::to_string(colonne));
        EXPECT_THROW(table.Contenu(ligne, colonne), KivSystem::AssertionError);
    }

    // A table with zero or negative rows can be built; the first access is what throws.
    t_NIntListe_Indicee_2D<bool> sans_lignes(0, 4);
    EXPECT_THROW(sans_lignes.Contenu(0, 0), KivSystem::AssertionError);
    t_NIntListe_Indicee_2D<bool> negatif(-3, 4);
    EXPECT_THROW(negatif.Contenu(0, 0), KivSystem::AssertionError);
}

namespace {

enum e_Sorte : std::int32_t {
    e_Sorte_Un = 1,
    e_Sorte_Deux,
    e_Sorte_Trois,
    e_Sorte_Quatre
};

} // namespace

TEST(Iter_Enum, WalksFromFirstToLast)
{
    struct Cas
    {
        e_Sorte premier;
        e_Sorte dernier;
        std::vector<e_Sorte> attendu;
    };
    for (Cas const& c : {Cas{e_Sorte_Un, e_Sorte_Quatre, {e_Sorte_Un, e_Sorte_Deux, e_Sorte_Trois, e_Sorte_Quatre}},
                         Cas{e_Sorte_Deux, e_Sorte_Trois, {e_Sorte_Deux, e_Sorte_Trois}},
                         Cas{e_Sorte_Trois, e_Sorte_Trois, {e_Sorte_Trois}}}) {
        SCOPED_TRACE(int(c.premier));
        t_Iter_Enum<e_Sorte> iter(c.premier, c.dernier);
        std::vector<e_Sorte> vus;
        e_Sorte valeur = e_Sorte_Un;
        // Suivant writes the next value and returns true, or returns false once the last value has
        // been given, so the initial content of valeur doesn't matter.
        while (iter.Suivant(&valeur))
            vus.push_back(valeur);
        EXPECT_EQ(vus, c.attendu);
        // A finished walk stays finished when asked again.
        EXPECT_FALSE(iter.Suivant(&valeur));
    }

    // Reversed bounds are refused by the constructor, before any step.
    EXPECT_EQ(thrownText<KivSystem::FatalError>([] { t_Iter_Enum<e_Sorte>(e_Sorte_Trois, e_Sorte_Deux); }),
              "Unexpected error!");
    t_Iter_Enum<e_Sorte> iter(e_Sorte_Un, e_Sorte_Deux);
    EXPECT_EQ(thrownText<KivSystem::AssertionError>([&] { iter.Suivant(nullptr); }), "Invalid Operation");

    // The last value of the type ends the walk without stepping past it.
    t_Iter_Enum<std::int32_t> bord(2147483646, 2147483647);
    std::int32_t n = 0;
    int pas = 0;
    while (bord.Suivant(&n))
        ++pas;
    // Two steps, 2147483646 and 2147483647. Incrementing beyond the second would overflow a 32-bit
    // signed integer.
    EXPECT_EQ(pas, 2);
    // The call that returned false left n at the last value given.
    EXPECT_EQ(n, 2147483647);
}
