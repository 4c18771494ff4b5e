// The list family: plain and indexed lists over numbers and pointers, the owning
// list, the walkers and the class filters.

#include "Laybook/containers/NIntListe.h"

#include "Laybook/pattern/objects/Objet_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using LaybookTest::thrownText;

namespace {

// Contents are written as letters; each element type maps a letter to a value.
struct Chose
{
};

// Left undefined on purpose: an element type without a specialisation fails to compile. In each
// specialisation lettre must undo valeur, or the strings compared in the tests would not describe
// the list.
template <class T>
struct Lettres;

// The character code itself is the stored value, so tests on int lists can compare elements
// directly with literals such as 'a'.
template <>
struct Lettres<int>
{
    static int valeur(char c) { return c; }
    static char lettre(int v) { return char(v); }
};

template <>
struct Lettres<Chose*>
{
    // No range check: c must lie in 'a'..'z' because it indexes 26 objects. 'c' gives the address
    // of choses[2], the same one at each call, so a value can be found again by pointer equality.
    static Chose* valeur(char c) { return &reserve()[c - 'a']; }
    // Null reads as '0', which is no letter of the reserve. Any other pointer must come from the
    // reserve, as the subtraction is defined only inside one array: &choses[2] gives 2, hence 'c'.
    static char lettre(Chose* p) { return p ? char('a' + (p - reserve())) : '0'; }
    static Chose* reserve()
    {
        // One array for the whole run keeps the addresses stable between calls. Chose has no
        // members, yet the elements of an array still have distinct addresses.
        static Chose choses[26];
        return choses;
    }
};

// The indexed list with its index made visible.
template <class T>
struct Sonde : t_NIntListe_Indicee<T>
{
    using t_NIntListe_Indicee<T>::t_NIntListe_Indicee;
    // Only looks at the pointer, so asking does not itself build the index. The this-> is required
    // because Index belongs to a base that depends on T.
    bool A_Un_Index() const { return this->Index != nullptr; }
};

// Ties an element type to a kind of list. The flag is a compile-time constant so that if constexpr
// can drop the index checks for the plain list, which has no A_Un_Index.
template <class T, bool Indicee>
struct Config
{
    using Elem = T;
    using Liste = std::conditional_t<Indicee, Sonde<T>, t_NIntListe<T>>;
    static constexpr bool indicee = Indicee;
};

// T appears only in the return type, so callers must name it: v<int>('a').
template <class T>
T v(char c)
{
    return Lettres<T>::valeur(c);
}

// Takes the base class, so both kinds of list are filled through the same interface. An empty
// string leaves the list as it is.
template <class T>
void remplir(t_NIntListe<T>& liste, std::string const& lettres)
{
    for (char c : lettres)
        liste.Ajouter_Fin(v<T>(c));
}

// The contents read forward; the backward links and the count must tell the same.
template <class T>
std::string contenu(t_NIntListe<T> const& liste)
{
    // The backward walk inserts at the front, so a sound "abc" is rebuilt as "c", "bc", "abc" and
    // both strings agree. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    std::string avant, arriere;
    for (t_Elem<T>* c = liste.Get_Premier_Elem(); c; c = c->Suivant)
        avant += Lettres<T>::lettre(c->Valeur);
    for (t_Elem<T>* c = liste.Get_Dernier_Elem(); c; c = c->Precedent)
        arriere.insert(arriere.begin(), Lettres<T>::lettre(c->Valeur));
    EXPECT_EQ(avant, arriere) << "backward links";
    EXPECT_EQ(std::size_t(liste.Get_Nb_Elements()), avant.size()) << "count";
    // Both ends are null together or not at all; one null end alone would mean that an operation
    // updated only one side.
    EXPECT_EQ(liste.Get_Premier_Elem() == nullptr, liste.Get_Dernier_Elem() == nullptr);
    // The end cells can be dereferenced only when the list has some. Nothing may hang before the
    // first or after the last.
    if (liste.Get_Premier_Elem()) {
        EXPECT_EQ(liste.Get_Premier_Elem()->Precedent, nullptr);
        EXPECT_EQ(liste.Get_Dernier_Elem()->Suivant, nullptr);
    }
    return avant;
}

// Turns a boolean into text so that it fits the same result column as letters and "raises".
std::string dit(bool r)
{
    return r ? "true" : "false";
}

template <class C>
class ListeEdges : public ::testing::Test
{
};

using Configs = ::testing::Types<Config<int, false>, Config<Chose*, false>, Config<int, true>, Config<Chose*, true>>;
// Each typed test below runs four times: two element types, each in a plain and an indexed list.
TYPED_TEST_SUITE(ListeEdges, Configs);

} // namespace

// Every operation is called through the base class, so the indexed list is reached
// through its virtual entry points. The index is built before each operation (when
// the list is not empty): it must survive only a refused insertion, and when rebuilt
// afterwards it must match the cells.
TYPED_TEST(ListeEdges, OperationsTable)
{
    using T = typename TypeParam::Elem;
    using Base = t_NIntListe<T>;
    const auto L = [](T const& x) { return std::string(1, Lettres<T>::lettre(x)); };
    // Pop or Pop_Dernier into an output that starts as 'q': the result, then the output.
    const auto depile = [](bool (Base::*retrait)(T&)) {
        // The inner lambda copies the member pointer because it runs long after depile has
        // returned. Giving retrait its exact type also selects the overload when &Base::Pop is
        // passed.
        return [retrait](Base& l) {
            // No list in the table holds 'q', so "falseq" proves that a failed pop wrote nothing,
            // while "truea" proves that the removed value was delivered.
            T sortie = v<T>('q');
            const std::string r = dit((l.*retrait)(sortie));
            return r + Lettres<T>::lettre(sortie);
        };
    };

    // One row: the contents before, the operation, the text it must yield, the contents after, and
    // the fate of an index built beforehand.
    struct Cas
    {
        char const* nom;
        char const* avant;
        // Operations that return nothing give "" instead, so every row has the same signature.
        std::function<std::string(Base&)> operation;
        char const* resultat;
        char const* apres;
        // True for refused insertions and for reading the two ends. A removal by value that finds
        // nothing still drops the index, and so does reversing a single element. For rows that
        // start empty the flag has no effect, since no index was built.
        bool index_garde;
    };
    // The insertions take the new value first, then the reference. A reference held twice means
    // its first cell: in "axbx", adding 'z' after 'x' gives "axzbx", not "axbxz".
    const std::vector<Cas> cas = {
        {"append to empty", "", [](Base& l) { l.Ajouter_Fin(v<T>('a')); return ""; }, "", "a", false},
        {"append", "ab", [](Base& l) { l.Ajouter_Fin(v<T>('c')); return ""; }, "", "abc", false},
        {"prepend to empty", "", [](Base& l) { l.Ajouter_Debut(v<T>('a')); return ""; }, "", "a", false},
        {"prepend", "abc", [](Base& l) { l.Ajouter_Debut(v<T>('z')); return ""; }, "", "zabc", false},
        {"before the first", "abc", [](Base& l) { l.Ajouter_Avant(v<T>('z'), v<T>('a')); return ""; }, "", "zabc", false},
        {"before a middle", "abc", [](Base& l) { l.Ajouter_Avant(v<T>('z'), v<T>('b')); return ""; }, "", "azbc", false},
        {"after the last", "abc", [](Base& l) { l.Ajouter_Apres(v<T>('z'), v<T>('c')); return ""; }, "", "abcz", false},
        {"after a middle", "abc", [](Base& l) { l.Ajouter_Apres(v<T>('z'), v<T>('b')); return ""; }, "", "abzc", false},
        {"after the earlier of two", "axbx", [](Base& l) { l.Ajouter_Apres(v<T>('z'), v<T>('x')); return ""; }, "",
         "axzbx", false},
        {"before the earlier of two", "axbx", [](Base& l) { l.Ajouter_Avant(v<T>('z'), v<T>('x')); return ""; }, "",
         "azxbx", false},
        {"after a missing reference", "abc", [](Base& l) { l.Ajouter_Apres(v<T>('z'), v<T>('q')); return ""; },
         "raises", "abc", true},
        {"before a missing reference", "abc", [](Base& l) { l.Ajouter_Avant(v<T>('z'), v<T>('q')); return ""; },
         "raises", "abc", true},
        {"after on empty", "", [](Base& l) { l.Ajouter_Apres(v<T>('z'), v<T>('a')); return ""; }, "raises", "", false},
        {"before on empty", "", [](Base& l) { l.Ajouter_Avant(v<T>('z'), v<T>('a')); return ""; }, "raises", "", false},
        {"remove the first", "abc", [L](Base& l) { return L(l.Retirer()); }, "a", "bc", false},
        {"remove the only", "a", [L](Base& l) { return L(l.Retirer()); }, "a", "", false},
        {"remove from empty", "", [](Base& l) { l.Retirer(); return ""; }, "raises", "", false},
        {"remove the earlier of two", "axbx", [](Base& l) { return dit(l.Retirer(v<T>('x'))); }, "true", "abx",
         false},
        {"remove the last by value", "abc", [](Base& l) { return dit(l.Retirer(v<T>('c'))); }, "true", "ab", false},
        {"remove a missing value", "abc", [](Base& l) { return dit(l.Retirer(v<T>('q'))); }, "false", "abc", false},
        {"pop", "abc", depile(&Base::Pop), "truea", "bc", false},
        {"pop the last", "abc", depile(&Base::Pop_Dernier), "truec", "ab", false},
        {"pop on empty leaves the output", "", depile(&Base::Pop), "falseq", "", false},
        {"pop the last on empty leaves the output", "", depile(&Base::Pop_Dernier), "falseq", "", false},
        {"empty", "abc", [](Base& l) { l.Vider(); return ""; }, "", "", false},
        {"reverse three", "abc", [](Base& l) { l.Inverser(); return ""; }, "", "cba", false},
        {"reverse one", "a", [](Base& l) { l.Inverser(); return ""; }, "", "a", false},
        {"reverse none", "", [](Base& l) { l.Inverser(); return ""; }, "", "", false},
        {"first and last", "abc",
         [L](Base& l) { return L(l.Get_Premier()) + L(l.Get_Dernier()); },
         "ac", "abc", true},
        {"first of empty", "", [](Base& l) { l.Get_Premier(); return ""; }, "raises", "", false},
        {"last of empty", "", [](Base& l) { l.Get_Dernier(); return ""; }, "raises", "", false},
    };

    // Each row works on a list of its own, so a failure cannot spoil the next row; the trace names
    // the row that failed.
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        typename TypeParam::Liste liste;
        remplir<T>(liste, c.avant);
        if constexpr (TypeParam::indicee) {
            // Position 0 is refused on an empty list, so the index can be built only when there is
            // an element.
            if (liste.Get_Nb_Elements() > 0)
                liste.SeekIth(0);
        }
        std::string resultat;
        // A refusal becomes the text "raises". An operation that should refuse but returns leaves
        // its own text and fails the comparison below; an exception of another type is not caught
        // here.
        try {
            resultat = c.operation(liste);
        } catch (KivSystem::AssertionError const& e) {
            EXPECT_STREQ(e.what(), "Invalid Operation");
            resultat = "raises";
        }
        EXPECT_EQ(resultat, c.resultat);
        EXPECT_EQ(contenu(liste), c.apres);
        if constexpr (TypeParam::indicee) {
            const bool avait_un_index = std::string(c.avant).size() > 0;
            // Must come before the loop below, because liste[i] builds the index again. For
            // "append" on "ab" an index existed and the flag is false, so none may remain.
            EXPECT_EQ(liste.A_Un_Index(), c.index_garde && avait_un_index);
            std::string par_position;
            // Reads by position only, so an index that still pointed at the former cells would
            // show up as wrong letters.
            for (long i = 0; i < liste.Get_Nb_Elements(); ++i)
                par_position += Lettres<T>::lettre(liste[i]);
            EXPECT_EQ(par_position, c.apres) << "rebuilt index";
        }
    }
}

TYPED_TEST(ListeEdges, ReversingRelinksTheSameCells)
{
    using T = typename TypeParam::Elem;
    typename TypeParam::Liste liste;
    remplir<T>(liste, "abc");
    // Holds the cell addresses in forward order a, b, c. After the reversal the backward walk must
    // meet these same addresses in this same order; new cells, or values swapped between cells,
    // would break that.
    std::vector<t_Elem<T>*> cellules;
    for (t_Elem<T>* c = liste.Get_Premier_Elem(); c; c = c->Suivant)
        cellules.push_back(c);
    liste.Inverser();
    EXPECT_EQ(contenu(liste), "cba");
    std::vector<t_Elem<T>*> apres;
    for (t_Elem<T>* c = liste.Get_Dernier_Elem(); c; c = c->Precedent)
        apres.push_back(c);
    EXPECT_EQ(apres, cellules);
    // The cell that was first still carries 'a': the links moved, not the values.
    EXPECT_EQ(cellules.front()->Valeur, v<T>('a'));
}

TEST(NIntListe, CopiesAndAssignmentsAreDeepForListsOfLists)
{
    using Ligne = t_NIntListe<short>;
    Ligne une;
    une.Ajouter_Fin(1);
    une.Ajouter_Fin(2);
    t_NIntListe<Ligne> lignes;
    lignes.Ajouter_Fin(une);
    // Changes the row after it was added. The stored first row must stay {1, 2}, so that lignes
    // ends up holding {1, 2} and {1, 2, 3}.
    une.Ajouter_Fin(3);
    lignes.Ajouter_Fin(une);

    t_NIntListe<Ligne> copie(lignes);
    // ASSERT, because the lines below dereference the first cell.
    ASSERT_EQ(copie.Get_Nb_Elements(), 2);
    EXPECT_NE(copie.Get_Premier_Elem(), lignes.Get_Premier_Elem());
    // The inner cells must differ too: copying only the outer cells would leave both lists sharing
    // their rows.
    EXPECT_NE(copie.Get_Premier().Get_Premier_Elem(), lignes.Get_Premier().Get_Premier_Elem());
    EXPECT_TRUE(copie.Get_Premier() == lignes.Get_Premier());
    // The copied row becomes {1, 2, 9} while the original keeps two elements.
    copie.Get_Premier_Elem()->Valeur.Ajouter_Fin(9);
    EXPECT_EQ(lignes.Get_Premier().Get_Nb_Elements(), 2);

    // Lists held as values are found by content, position by position.
    Ligne cherchee;
    cherchee.Ajouter_Fin(1);
    cherchee.Ajouter_Fin(2);
    cherchee.Ajouter_Fin(3);
    // A separate object with equal contents is enough to match. The row {1, 2} comes first and is
    // a prefix of the one sought, so the comparison must also notice the difference in length.
    EXPECT_TRUE(lignes.Retirer(cherchee));
    ASSERT_EQ(lignes.Get_Nb_Elements(), 1);
    EXPECT_EQ(lignes.Get_Premier().Get_Nb_Elements(), 2);
    Ligne autre_ordre;
    autre_ordre.Ajouter_Fin(2);
    autre_ordre.Ajouter_Fin(1);
    EXPECT_FALSE(lignes.Retirer(autre_ordre));

    Ligne sortie;
    // The output starts with an element of its own, so Pop must replace its contents: {1, 2} is
    // expected, not {7, 1, 2}.
    sortie.Ajouter_Fin(7);
    ASSERT_TRUE(lignes.Pop(sortie));
    EXPECT_EQ(sortie.Get_Nb_Elements(), 2);
    EXPECT_EQ(sortie.Get_Premier(), 1);
    EXPECT_EQ(sortie.Get_Dernier(), 2);

    // Assignment replaces the cells with copies; assigning a list to itself keeps it.
    Ligne cible;
    cible.Ajouter_Fin(5);
    cible = sortie;
    // Emptying the source after the assignment shows that cible has its own cells.
    sortie.Vider();
    EXPECT_EQ(cible.Get_Nb_Elements(), 2);
    EXPECT_EQ(cible.Get_Dernier(), 2);
    Ligne& meme = cible;
    // An assignment that emptied the target before reading the source would lose both elements
    // here.
    cible = meme;
    EXPECT_EQ(cible.Get_Nb_Elements(), 2);
}

TEST(NIntListe_Indicee, PositionAccessAndItsIndex)
{
    Sonde<int> liste;
    remplir<int>(liste, "abc");
    // Filling the list builds no index; the first access by position does.
    EXPECT_FALSE(liste.A_Un_Index());
    EXPECT_EQ(liste[0], 'a');
    EXPECT_TRUE(liste.A_Un_Index());
    // Prepending shifts every position by one, so the old index would still answer 'a' for
    // position 0.
    liste.Ajouter_Debut('z');
    EXPECT_FALSE(liste.A_Un_Index());
    EXPECT_EQ(liste[0], 'z');
    EXPECT_EQ(liste[3], 'c');

    // Writing through a position changes the value in place and keeps the index.
    liste[1] = 'y';
    EXPECT_TRUE(liste.A_Un_Index());
    EXPECT_EQ(contenu(liste), "zybc");

    // A const list builds its index too.
    Sonde<int> const& lecture = liste;
    liste.Ajouter_Fin('d');
    // The list is now "zybcd", so position 4 is the new last element. The append dropped the
    // index, and this search through the const reference has to build it again.
    EXPECT_EQ(lecture.SeekIth(4)->Valeur, 'd');
    EXPECT_TRUE(lecture.A_Un_Index());

    // Positions outside the list are refused and change nothing.
    for (long i : {-1L, 5L, 1000L}) {
        // With five elements the valid positions are 0 to 4, so 5 is the first one past the end.
        SCOPED_TRACE(i);
        EXPECT_EQ(thrownText<KivSystem::AssertionError>([&] { liste[i]; }), "Invalid Operation");
        EXPECT_THROW(lecture.SeekIth(i), KivSystem::AssertionError);
        // Inserting after a position needs an existing element there: 5 is refused although it
        // equals the count.
        EXPECT_THROW(liste.Ajouter_Apres_Position(i, 'q'), KivSystem::AssertionError);
    }
    EXPECT_EQ(contenu(liste), "zybcd");
    Sonde<int> vide;
    // An empty list has no valid position, not even 0.
    EXPECT_THROW(vide[0], KivSystem::AssertionError);

    // After a middle position, and after the last one, which ends up last.
    liste.Ajouter_Apres_Position(1, 'm');
    EXPECT_FALSE(liste.A_Un_Index());
    // The list is "zymbcd" at this point, so 5 is its last position and 'n' must become the new
    // end as well as a new cell.
    liste.Ajouter_Apres_Position(5, 'n');
    EXPECT_EQ(contenu(liste), "zymbcdn");
    EXPECT_EQ(liste.Get_Dernier(), 'n');
    EXPECT_EQ(liste[6], 'n');

    // Assigning through the plain list's interface drops the index as well.
    t_NIntListe<int> source;
    remplir<int>(source, "pq");
    t_NIntListe<int>& base = liste;
    // Replaces "zymbcdn" with "pq". An index kept across this would lead position 1 to a cell of
    // the former contents, where 'y' stood, instead of 'q'.
    base = source;
    EXPECT_FALSE(liste.A_Un_Index());
    EXPECT_EQ(liste[1], 'q');
    EXPECT_EQ(contenu(liste), "pq");
}

TEST(NIntListe_Indicee, ConstructedWithALengthOfValueInitialisedElements)
{
    struct Cas
    {
        std::int32_t longueur;
        std::int32_t attendu;
    };
    // A negative length counts as zero: -2 gives an empty list and raises nothing.
    for (Cas c : {Cas{3, 3}, Cas{1, 1}, Cas{0, 0}, Cas{-2, 0}}) {
        SCOPED_TRACE(c.longueur);
        t_NIntListe_Indicee<double> reels(c.longueur);
        t_NIntListe_Indicee<Chose*> pointeurs(c.longueur);
        t_NIntListe_Indicee<bool> drapeaux(c.longueur);
        // The counts are checked with ASSERT so that the loop never asks for a position that does
        // not exist.
        ASSERT_EQ(reels.Get_Nb_Elements(), c.attendu);
        ASSERT_EQ(pointeurs.Get_Nb_Elements(), c.attendu);
        ASSERT_EQ(drapeaux.Get_Nb_Elements(), c.attendu);
        for (long i = 0; i < c.attendu; ++i) {
            EXPECT_EQ(reels[i], 0.0);
            EXPECT_EQ(pointeurs[i], nullptr);
            EXPECT_FALSE(drapeaux[i]);
        }
    }
}

namespace {

// Counts its destructions, so double deletes and leaks show.
struct Compte
{
    explicit Compte(int n) : numero(n) {}
    ~Compte() { ++detruits; }
    int numero;
    // Shared by all instances and by several tests, so each test sets it to zero before it counts.
    static int detruits;
};
int Compte::detruits = 0;

} // namespace

TEST(Liste_Possedante, OwnsEachObjectOnceUntilReleased)
{
    // Lives on the stack and is never inserted. It is declared outside the inner block, so its own
    // destruction comes after the count has been checked.
    Compte absent(9);
    Compte* garde = new Compte(2);
    Compte::detruits = 0;
    {
        t_Liste_Possedante<Compte> liste;
        Compte* un = new Compte(1);
        liste.Inserer_Fin(un);
        liste.Inserer_Fin(un);
        liste.Inserer_Fin(garde);
        liste.Inserer_Fin(new Compte(3));
        // Four insertions give three elements: the second insertion of the same pointer is
        // ignored. Held twice, the object would be deleted twice.
        EXPECT_EQ(liste.Get_Nb_Elements(), 3);

        // Gives the object back without deleting it, which the zero count below confirms.
        liste.Liberer(garde);
        // Releasing an object that the list does not hold changes nothing and raises nothing,
        // whereas null is refused.
        liste.Liberer(&absent);
        EXPECT_EQ(liste.Get_Nb_Elements(), 2);
        EXPECT_EQ(thrownText<KivSystem::AssertionError>([&] { liste.Inserer_Fin(nullptr); }), "Invalid Operation");
        EXPECT_THROW(liste.Liberer(nullptr), KivSystem::AssertionError);

        t_Iter_Liste_Possedante<Compte> iter(liste);
        std::vector<int> vus;
        Compte* courant = nullptr;
        // The walker writes each pointer through its argument and returns false at the end. The
        // elements come in insertion order, without the released one.
        while (iter.Suivant(&courant))
            vus.push_back(courant->numero);
        EXPECT_EQ(vus, (std::vector<int>{1, 3}));
        EXPECT_THROW(iter.Suivant(nullptr), KivSystem::AssertionError);
        EXPECT_EQ(Compte::detruits, 0);
    }
    // One and three, each once; the released object is the caller's again.
    EXPECT_EQ(Compte::detruits, 2);
    // Readable only because the list no longer owned the object when it died; deleting it is now
    // up to the test.
    EXPECT_EQ(garde->numero, 2);
    delete garde;
}

TEST(Purger_Liste_Pointeurs, DeletesEveryObjectThenEmptiesTheList)
{
    Compte::detruits = 0;
    t_NIntListe_Indicee<Compte*> liste;
    liste.Ajouter_Fin(new Compte(1));
    liste.Ajouter_Fin(nullptr);
    liste.Ajouter_Fin(new Compte(2));
    // Builds the index first, so that the purge, called through the plain list's type, meets an
    // indexed list.
    liste.SeekIth(0);
    Purger_Liste_Pointeurs(static_cast<t_NIntListe<Compte*>*>(&liste));
    // Three entries but two destructions: deleting the null entry does nothing.
    EXPECT_EQ(Compte::detruits, 2);
    EXPECT_EQ(liste.Get_Nb_Elements(), 0);
    EXPECT_EQ(liste.Get_Premier_Elem(), nullptr);
    // The element type is spelled out because it cannot be deduced from nullptr.
    EXPECT_EQ(thrownText<KivSystem::AssertionError>([] { Purger_Liste_Pointeurs<Compte>(nullptr); }),
              "Invalid Operation");
}

TEST(IterNIntListe, WalksRestartsAndStartsAtAValue)
{
    t_NIntListe<int> liste;
    remplir<int>(liste, "abcb");
    // Walks from wherever the iterator stands to its end, without restarting it, so two calls in a
    // row also test the finished state.
    const auto parcours = [](t_IterNIntListe<int>& iter) {
        std::string vus;
        int valeur = 0;
        while (iter.Suivant(&valeur))
            vus += char(valeur);
        return vus;
    };

    t_IterNIntListe<int> iter(&liste);
    EXPECT_EQ(parcours(iter), "abcb");
    // A finished walker stays finished until Debut is called.
    EXPECT_EQ(parcours(iter), "");
    iter.Debut();
    EXPECT_EQ(parcours(iter), "abcb");
    iter.Debut('b');
    EXPECT_EQ(parcours(iter), "bcb");
    // When the value is missing the walk is over at once; it does not fall back to the first cell.
    iter.Debut('q');
    EXPECT_TRUE(iter.Fini);
    EXPECT_EQ(iter.Courant, nullptr);
    EXPECT_EQ(parcours(iter), "");
    // The direction is set before Debut, which then has to start from the last cell.
    iter.Direction = 1;
    iter.Debut();
    EXPECT_EQ(parcours(iter), "bcba");
    // Backward from a value: the search still runs from the first cell.
    iter.Debut('b');
    // In "abcb" the search stops at the 'b' in position 1, and going back from there gives "ba". A
    // search from the end would have given "bcba".
    EXPECT_EQ(parcours(iter), "ba");

    t_NIntListe<int> vide;
    t_IterNIntListe<int> sur_vide(&vide);
    EXPECT_EQ(parcours(sur_vide), "");
    sur_vide.Debut();
    // A new walker has Fini false even on an empty list; Debut is what sets it here.
    EXPECT_TRUE(sur_vide.Fini);
    sur_vide.Debut('a');
    EXPECT_TRUE(sur_vide.Fini);
    EXPECT_EQ(parcours(sur_vide), "");
}

TEST(Iter_Paires, YieldsEveryPairFirstElementOuter)
{
    struct Cas
    {
        char const* liste;
        char const* paires;
    };
    // With a value held twice, the second element restarts after its first cell.
    for (Cas c : {Cas{"", ""}, Cas{"a", ""}, Cas{"ab", "ab"}, Cas{"abc", "ab ac bc"},
                  Cas{"abcd", "ab ac ad bc bd cd"}, Cas{"aba", "ab aa ba ab aa"}}) {
        // For "aba" the first 'a' gives ab aa and 'b' gives ba. The last 'a' restarts after the
        // first cell that holds 'a', so it gives ab aa again: five pairs. Without repeats n
        // elements give n(n-1)/2 pairs, six for "abcd".
        SCOPED_TRACE(c.liste);
        t_NIntListe<int> liste;
        remplir<int>(liste, c.liste);
        KivSystem::t_Iter_Paires<int> iter(&liste);
        std::string vus;
        int a = 0, b = 0;
        while (iter.Suivants(&a, &b))
            vus += std::string(vus.empty() ? "" : " ") + char(a) + char(b);
        EXPECT_EQ(vus, c.paires);
        // Once the pairs are used up, another call still answers false.
        EXPECT_FALSE(iter.Suivants(&a, &b));
    }

    t_NIntListe<Chose*> pointeurs;
    remplir<Chose*>(pointeurs, "ab");
    KivSystem::t_Iter_Paires<Chose*> iter(&pointeurs);
    Chose* premier = nullptr;
    EXPECT_THROW(iter.Suivants(&premier, nullptr), KivSystem::AssertionError);
    EXPECT_THROW(iter.Suivants(nullptr, &premier), KivSystem::AssertionError);
    EXPECT_THROW(iter.Prochain_Second_Elem(nullptr, &premier), KivSystem::AssertionError);
    Chose* second = nullptr;
    // The refused calls above must not have consumed anything: the first pair is still a, b.
    ASSERT_TRUE(iter.Suivants(&premier, &second));
    EXPECT_EQ(premier, v<Chose*>('a'));
    EXPECT_EQ(second, v<Chose*>('b'));
}

TEST(Iter_Couples_Consecutifs, NeighboursOpenAndClosed)
{
    struct Cas
    {
        char const* liste;
        KivSystem::e_Iter_Circ mode;
        char const* couples;
    };
    // The closed mode adds one pair from the last element to the first: "abc" ends with ca, and
    // "ab" gives both ab and ba. A single element is never paired with itself.
    const Cas cas[] = {
        {"abc", KivSystem::e_Iter_Ouvert, "ab bc"},
        {"abc", KivSystem::e_Iter_Circulaire, "ab bc ca"},
        {"ab", KivSystem::e_Iter_Circulaire, "ab ba"},
        {"ab", KivSystem::e_Iter_Ouvert, "ab"},
        {"a", KivSystem::e_Iter_Ouvert, ""},
        {"a", KivSystem::e_Iter_Circulaire, ""},
        {"", KivSystem::e_Iter_Circulaire, ""},
        // Only 1 closes the ring.
        {"abc", static_cast<KivSystem::e_Iter_Circ>(2), "ab bc"},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(std::string(c.liste) + " mode " + std::to_string(c.mode));
        t_NIntListe<int> liste;
        remplir<int>(liste, c.liste);
        KivSystem::t_Iter_Couples_Consecutifs<int> iter(&liste, c.mode);
        // Captures the iterator by reference, so successive calls continue the same walk.
        const auto tout = [&iter] {
            std::string vus;
            int a = 0, b = 0;
            while (iter.Suivants(&a, &b))
                vus += std::string(vus.empty() ? "" : " ") + char(a) + char(b);
            return vus;
        };
        EXPECT_EQ(tout(), c.couples);
        // The closing pair must come only once; a ring that kept turning would never end this
        // loop.
        EXPECT_EQ(tout(), "");
        // Restarting must also make the closing pair available again.
        iter.Debut();
        EXPECT_EQ(tout(), c.couples);
    }

    t_NIntListe<int> liste;
    remplir<int>(liste, "ab");
    KivSystem::t_Iter_Couples_Consecutifs<int> iter(&liste, KivSystem::e_Iter_Ouvert);
    int a = 0;
    EXPECT_THROW(iter.Suivants(&a, nullptr), KivSystem::AssertionError);
    EXPECT_THROW(iter.Suivants(nullptr, &a), KivSystem::AssertionError);
}

namespace {

// Small pattern objects of three kinds; Courbe_Test has a subclass of its own.
struct Objet_Test : t_Objet_KIV
{
    Objet_Test() : t_Objet_KIV(CDbID::ID_Inconnu) {}
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override
    {
        for (t_Objet_KIV* enfant : enfants)
            liste->Ajouter_Fin(enfant);
    }
    // Plain pointers that nothing in this struct deletes, so the children have to be kept alive
    // elsewhere.
    std::vector<t_Objet_KIV*> enfants;
};
// Adds nothing: the kinds differ only by their type, which is what the filter goes by.
struct Point_Test : Objet_Test
{
};
struct Courbe_Test : Objet_Test
{
};
struct Courbe_Speciale_Test : Courbe_Test
{
};

} // namespace

TEST(Extraire_Liste_Sous_Classe, KeepsTheClassAndItsSubclassesInSourceOrder)
{
    Point_Test p1, p2;
    Courbe_Test c1;
    Courbe_Speciale_Test c2;
    t_NIntListe<t_Objet_KIV*> source;
    // The pointer type is written out because the addresses in the braces have different types.
    // The null among them must be skipped by the filter.
    for (t_Objet_KIV* o : std::initializer_list<t_Objet_KIV*>{&c1, &p1, nullptr, &c2, &p2})
        source.Ajouter_Fin(o);

    Courbe_Test deja;
    t_NIntListe_Indicee<Courbe_Test*> courbes;
    courbes.Ajouter_Fin(&deja);
    // Gives the target an index before it grows through its base class; the positions read below
    // would be wrong if that index were kept.
    courbes.SeekIth(0);
    Extraire_Liste_Sous_Classe(source, static_cast<t_NIntListe<Courbe_Test*>*>(&courbes));
    // One element already present plus c1 and c2: the extraction appends and does not clear the
    // target first.
    ASSERT_EQ(courbes.Get_Nb_Elements(), 3);
    EXPECT_EQ(courbes[0], &deja);
    EXPECT_EQ(courbes[1], &c1);
    EXPECT_EQ(courbes[2], &c2);

    t_NIntListe<Point_Test*> points;
    Extraire_Liste_Sous_Classe(source, &points);
    ASSERT_EQ(points.Get_Nb_Elements(), 2);
    EXPECT_EQ(points.Get_Premier(), &p1);
    EXPECT_EQ(points.Get_Dernier(), &p2);
    // The source keeps its five entries, the null included.
    EXPECT_EQ(source.Get_Nb_Elements(), 5);

    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_THROW((Extraire_Liste_Sous_Classe<t_Objet_KIV, Point_Test>(source, nullptr)), KivSystem::AssertionError);
}
