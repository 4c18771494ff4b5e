#pragma once

// Three small templates on top of the list family: a sorter of an indexed list by a
// computed key, a rectangular table of indexed lists, and a walk over the values of
// an enumeration.

#include "Laybook/containers/NIntListe.h"

#include <QVector>

#include <cstdint>

// Sorts the elements of an indexed list by a key computed per element. The sort
// rewrites the values held by the cells in place: no cell is created, freed or
// relinked, so the list's count and index stay valid. Equal keys come in no fixed
// order. The list is not owned.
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

    void Calcule_Valeurs_Tri(K (*cle)(T));
    // False, with nothing changed, while a key is missing.
    bool Trie_Liste_Ascendant();
    // The same sort written back in reverse order; counts are 16-bit there, so at
    // most 32767 elements.
    bool Trie_Liste_Descendant();

private:
    t_NIntListe_Indicee<T>* Liste;
    QVector<Couple_Tri> Couples;
    QVector<bool> Calcules;
};

// A table of rows x columns value-initialised entries, one indexed list per row. The
// table owns its rows. Positions are 0-based and kept in range by the callers.
template <class T>
class t_NIntListe_Indicee_2D
{
public:
    t_NIntListe_Indicee_2D(std::int32_t lignes, std::int32_t colonnes);
    t_NIntListe_Indicee_2D(t_NIntListe_Indicee_2D const&) = delete;
    t_NIntListe_Indicee_2D& operator=(t_NIntListe_Indicee_2D const&) = delete;
    ~t_NIntListe_Indicee_2D()
    {
        for (t_Elem<t_NIntListe_Indicee<T>*>* ligne = Lignes.Get_Premier_Elem(); ligne; ligne = ligne->Suivant)
            delete ligne->Valeur;
    }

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
