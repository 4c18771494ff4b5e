#pragma once

// Three small templates on top of the list family: a sorter of an indexed list by a
// computed key, a rectangular table of indexed lists, and a walk over the values of
// an enumeration.

#include "Laybook/containers/NIntListe.h"

#include <QCoreApplication>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>

// Sorts the elements of an indexed list by a key computed per element. The sort
// rewrites the values held by the cells in place: no cell is created, freed or
// relinked, so the list's count and index stay valid. The sort is stable: equal
// keys keep their list order. The list is not owned.
template <class T, class K>
class t_Trieur_Liste
{
public:
    struct Couple_Tri
    {
        T Element{};
        K Cle{};
    };

    explicit t_Trieur_Liste(t_NIntListe_Indicee<T>* liste)
        : Liste(liste),
          Couples(liste ? liste->Get_Nb_Elements() : 0),
          Calcules(liste ? liste->Get_Nb_Elements() : 0, false)
    {
    }

    // The key of the element at each position. AssertionError for a null key.
    void Calcule_Valeurs_Tri(K (*cle)(T));
    // The key of the element at one position, for keys that depend on more than the
    // element. AssertionError for a position outside the list taken at construction.
    void Fixer_Valeur_Tri(long position, K const& cle);
    // False, with nothing changed, while a key is missing.
    bool Trie_Liste_Ascendant();
    // The same sort written back in reverse order.
    bool Trie_Liste_Descendant();

private:
    // Sorts the couples by increasing key; false while a key is missing.
    bool Trier_Couples();

    t_NIntListe_Indicee<T>* Liste;
    QVector<Couple_Tri> Couples;
    QVector<bool> Calcules;
};

// A table of rows x columns value-initialised entries, one indexed list per row. The
// table owns its rows. Positions are 0-based; one outside the table is AssertionError.
template <class T>
class t_NIntListe_Indicee_2D
{
public:
    t_NIntListe_Indicee_2D(std::int32_t lignes, std::int32_t colonnes);
    t_NIntListe_Indicee_2D(t_NIntListe_Indicee_2D const&) = delete;
    t_NIntListe_Indicee_2D& operator=(t_NIntListe_Indicee_2D const&) = delete;
    ~t_NIntListe_Indicee_2D() { Purger_Liste_Pointeurs(&Lignes); }

    T& Contenu(long ligne, long colonne);

private:
    std::int32_t Colonnes;
    t_NIntListe_Indicee<t_NIntListe_Indicee<T>*> Lignes;
};

// Walks first, first + 1, ..., last. FatalError "Unexpected error!" when last < first.
template <class T>
class t_Iter_Enum
{
public:
    t_Iter_Enum(T premier, T dernier);

    // AssertionError for a null output; false once the last value was handed out.
    bool Suivant(T* sortie);

private:
    T Premier;
    T Dernier;
    T Courant;
    bool Fini;
};

// ---------------------------------------------------------------------------------
// t_Trieur_Liste

template <class T, class K>
void t_Trieur_Liste<T, K>::Calcule_Valeurs_Tri(K (*cle)(T))
{
    KIV_ASSERT(cle);
    // Positions follow the count taken at construction; a list that has shrunk since
    // is refused by its own position check.
    for (qsizetype i = 0; i < Couples.size(); ++i) {
        T const& element = (*Liste)[long(i)];
        Couples[i].Element = element;
        Couples[i].Cle = cle(element);
        Calcules[i] = true;
    }
}

template <class T, class K>
void t_Trieur_Liste<T, K>::Fixer_Valeur_Tri(long position, K const& cle)
{
    KIV_ASSERT(position >= 0 && position < long(Couples.size()));
    Couples[qsizetype(position)].Element = (*Liste)[position];
    Couples[qsizetype(position)].Cle = cle;
    Calcules[qsizetype(position)] = true;
}

template <class T, class K>
bool t_Trieur_Liste<T, K>::Trier_Couples()
{
    if (Calcules.contains(false))
        return false;
    std::stable_sort(Couples.begin(), Couples.end(),
                     [](Couple_Tri const& a, Couple_Tri const& b) { return a.Cle < b.Cle; });
    return true;
}

template <class T, class K>
bool t_Trieur_Liste<T, K>::Trie_Liste_Ascendant()
{
    if (!Trier_Couples())
        return false;
    // Values are written into the cells in place, so the list's index stays valid.
    for (qsizetype i = 0; i < Couples.size(); ++i)
        (*Liste)[long(i)] = Couples[i].Element;
    return true;
}

template <class T, class K>
bool t_Trieur_Liste<T, K>::Trie_Liste_Descendant()
{
    if (!Trier_Couples())
        return false;
    const qsizetype n = Couples.size();
    for (qsizetype i = 0; i < n; ++i)
        (*Liste)[long(i)] = Couples[n - 1 - i].Element;
    return true;
}

// ---------------------------------------------------------------------------------
// t_NIntListe_Indicee_2D

template <class T>
t_NIntListe_Indicee_2D<T>::t_NIntListe_Indicee_2D(std::int32_t lignes, std::int32_t colonnes)
    : Colonnes(colonnes)
{
    try {
        for (std::int32_t i = 0; i < lignes; ++i) {
            auto ligne = std::make_unique<t_NIntListe_Indicee<T>>(colonnes);
            Lignes.Ajouter_Fin(ligne.get());
            ligne.release();
        }
    } catch (...) {
        // The destructor does not run for a table that failed to build.
        Purger_Liste_Pointeurs(&Lignes);
        throw;
    }
}

template <class T>
T& t_NIntListe_Indicee_2D<T>::Contenu(long ligne, long colonne)
{
    return (*Lignes[ligne])[colonne];
}

// ---------------------------------------------------------------------------------
// t_Iter_Enum

template <class T>
t_Iter_Enum<T>::t_Iter_Enum(T premier, T dernier)
    : Premier(premier), Dernier(dernier), Courant(premier), Fini(false)
{
    if (dernier < premier)
        KIV_THROW(KivSystem::FatalError(QCoreApplication::translate("QCoreApplication", "Unexpected error!")));
}

template <class T>
bool t_Iter_Enum<T>::Suivant(T* sortie)
{
    KIV_ASSERT(sortie);
    if (Fini)
        return false;
    *sortie = Courant;
    if (Courant == Dernier) {
        Fini = true;
    } else if constexpr (std::is_enum_v<T>) {
        Courant = static_cast<T>(static_cast<std::underlying_type_t<T>>(Courant) + 1);
    } else {
        ++Courant;
    }
    return true;
}
