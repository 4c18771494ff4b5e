#pragma once

// The list family of the pattern and marker layers. Cells are allocated by the list
// (non-intrusive), so one object can sit in any number of lists at once. Equality of
// values is T's own operator==; every search starts at the first cell and acts on the
// first match.
//
// Walks stop at the null past the end or when they come back to the cell they began
// at. Insertions that end up at the front or the back go through the virtual
// Ajouter_Debut / Ajouter_Fin, so the indexed list keeps its index honest whatever
// entry point is used.

#include "KivCore/core/Exceptions.h"

#include <QtContainerFwd>

#include <cstdint>
#include <type_traits>
#include <vector>

class QDataStream;
class t_Objet_KIV;

template <class T>
struct t_Elem
{
    t_Elem* Suivant = nullptr;
    t_Elem* Precedent = nullptr;
    T Valeur;
};

template <class T>
class t_NIntListe
{
public:
    t_NIntListe() = default;
    // Every cell of the copy holds its own copy of the value, in the source's order.
    t_NIntListe(t_NIntListe const& source);
    t_NIntListe& operator=(t_NIntListe const&) = delete;
    virtual ~t_NIntListe() { Liberer_Cellules(); }

    virtual void Ajouter_Debut(T const& valeur);
    virtual void Ajouter_Fin(T const& valeur);
    // AssertionError when no cell holds the reference; the list is then unchanged.
    virtual void Ajouter_Apres(T const& valeur, T const& reference);
    virtual void Ajouter_Avant(T const& valeur, T const& reference);
    // Removes the first cell; AssertionError on an empty list.
    virtual T Retirer();
    // Removes the first cell holding the value; false when none does.
    virtual bool Retirer(T const& valeur);
    // False on an empty list, leaving the output untouched.
    virtual bool Pop(T& sortie);
    virtual bool Pop_Dernier(T& sortie);
    virtual void Vider();
    // Exchanges the links of every cell; no value moves.
    virtual void Inverser();
    virtual t_Elem<T>* Get_Suivant(t_Elem<T>* cellule) const;
    virtual t_Elem<T>* Get_Precedent(t_Elem<T>* cellule) const;

    // AssertionError on an empty list.
    T const& Get_Premier() const;
    T const& Get_Dernier() const;

    std::int32_t Get_Nb_Elements() const { return Nb_Elements; }
    t_Elem<T>* Get_Premier_Elem() const { return Premier; }
    t_Elem<T>* Get_Dernier_Elem() const { return Dernier; }

protected:
    // Frees every cell from first to last, never what a pointer value points to.
    void Liberer_Cellules() noexcept
    {
        t_Elem<T>* cellule = Premier;
        while (cellule) {
            t_Elem<T>* suivante = cellule->Suivant;
            delete cellule;
            cellule = suivante;
        }
        Nb_Elements = 0;
        Premier = nullptr;
        Dernier = nullptr;
    }

    std::int32_t Nb_Elements = 0;
    t_Elem<T>* Premier = nullptr;
    t_Elem<T>* Dernier = nullptr;
};

// The plain list with an index by position, built on the first position access and
// dropped by every change. Positions are 0-based and kept in range by the callers.
template <class T>
class t_NIntListe_Indicee : public t_NIntListe<T>
{
public:
    t_NIntListe_Indicee() = default;
    // n value-initialised elements (null, 0, false); none for n <= 0.
    explicit t_NIntListe_Indicee(std::int32_t n)
    {
        for (std::int32_t i = 0; i < n; ++i)
            this->Ajouter_Fin(T());
    }
    // The copy starts without an index.
    t_NIntListe_Indicee(t_NIntListe_Indicee const& source) : t_NIntListe<T>(source) {}
    t_NIntListe_Indicee& operator=(t_NIntListe_Indicee const&) = delete;
    ~t_NIntListe_Indicee() override { Liberer_Index(); }

    void Ajouter_Debut(T const& valeur) override;
    void Ajouter_Fin(T const& valeur) override;
    void Ajouter_Apres(T const& valeur, T const& reference) override;
    void Ajouter_Avant(T const& valeur, T const& reference) override;
    T Retirer() override;
    bool Retirer(T const& valeur) override;
    bool Pop(T& sortie) override;
    bool Pop_Dernier(T& sortie) override;
    void Vider() override;
    void Inverser() override;

    // Writing through the reference keeps the index valid.
    T& operator[](long i);
    t_Elem<T>* SeekIth(long i) const;
    void Ajouter_Apres_Position(long i, T const& valeur);

protected:
    void Liberer_Index() noexcept
    {
        delete Index;
        Index = nullptr;
    }

    // Mutable: a const list builds its index on demand.
    mutable std::vector<t_Elem<T>*>* Index = nullptr;
};

template <class T>
class t_Iter_Liste_Possedante;

// A list of T* that owns the objects and deletes them when it dies. Outside code
// reaches the elements through its own operations and its iterator.
template <class T>
class t_Liste_Possedante : protected t_NIntListe<T*>
{
public:
    t_Liste_Possedante() = default;
    t_Liste_Possedante(t_Liste_Possedante const&) = delete;
    t_Liste_Possedante& operator=(t_Liste_Possedante const&) = delete;
    ~t_Liste_Possedante() override
    {
        for (t_Elem<T*>* cellule = this->Premier; cellule; cellule = cellule->Suivant)
            delete cellule->Valeur;
        this->Liberer_Cellules();
    }

    // AssertionError for a null object; an object already held is not added twice.
    void Inserer_Fin(T* objet);
    // Hands ownership back to the caller without deleting; nothing when absent.
    void Liberer(T* objet);

    using t_NIntListe<T*>::Get_Nb_Elements;
    using t_NIntListe<T*>::Get_Premier_Elem;
    using t_NIntListe<T*>::Get_Dernier_Elem;
    using t_NIntListe<T*>::Get_Suivant;
    using t_NIntListe<T*>::Get_Precedent;

private:
    friend class t_Iter_Liste_Possedante<T>;
};

// Walks one element at a time. No stop cell: a walk ends at the null past the end or
// back at the cell it started from. Every user walks forward (Direction 0).
template <class T>
class t_IterNIntListe
{
public:
    explicit t_IterNIntListe(t_NIntListe<T> const* liste)
        : Liste(liste), Courant(liste ? liste->Get_Premier_Elem() : nullptr), Premier(Courant)
    {
    }
    // Virtual so that a walker held on the heap can be deleted through its base.
    virtual ~t_IterNIntListe() = default;

    virtual void Debut(T const& valeur);
    virtual void Debut();

    // False once the walk is over; otherwise yields the current value and steps.
    bool Suivant(T* sortie);

    t_NIntListe<T> const* Liste;
    t_Elem<T>* Courant;
    t_Elem<T>* Premier;
    bool Fini = false;
    std::int32_t Direction = 0;
};

template <class T>
class t_Iter_Liste_Possedante
{
public:
    explicit t_Iter_Liste_Possedante(t_Liste_Possedante<T> const& liste)
        : Iter(static_cast<t_NIntListe<T*> const*>(&liste))
    {
    }

    // AssertionError for a null output; false when the walk is over.
    bool Suivant(T** sortie);

private:
    t_IterNIntListe<T*> Iter;
};

namespace KivSystem {

// Every unordered pair (e_i, e_j), i < j in list order, first element outer.
template <class T>
class t_Iter_Paires
{
public:
    explicit t_Iter_Paires(t_NIntListe<T> const* liste)
        : Liste(liste), Iter_A(liste), Iter_B(liste), Premier_Courant()
    {
        Iter_A.Debut();
        Prochain_Premier_Elem();
    }
    virtual ~t_Iter_Paires() = default;

    // AssertionError for a missing output.
    bool Suivants(T* premier, T* second);
    bool Prochain_Premier_Elem();
    bool Prochain_Second_Elem(T* premier, T* second);

private:
    t_NIntListe<T> const* Liste;
    t_IterNIntListe<T> Iter_A;
    t_IterNIntListe<T> Iter_B;
    T Premier_Courant;
};

// The mode of the neighbour walk: 1 closes the ring, any other value leaves it open.
enum e_Iter_Circ : std::int32_t {
    e_Iter_Ouvert = 0,
    e_Iter_Circulaire = 1
};

// Neighbours (e0, e1), (e1, e2), ..., and (en-1, e0) when the ring is closed.
template <class T>
class t_Iter_Couples_Consecutifs
{
public:
    t_Iter_Couples_Consecutifs(t_NIntListe<T> const* liste, e_Iter_Circ mode)
        : Liste(liste), Mode(mode), Iter(liste), Precedent()
    {
        Debut();
    }
    virtual ~t_Iter_Couples_Consecutifs() = default;

    void Debut();
    // AssertionError for a missing output.
    bool Suivants(T* a, T* b);

private:
    bool Fini = true;
    t_NIntListe<T> const* Liste;
    e_Iter_Circ Mode;
    t_IterNIntListe<T> Iter;
    T Precedent;
};

} // namespace KivSystem

// Deletes every object the list points to, then empties it. AssertionError without a list.
template <class T>
void Purger_Liste_Pointeurs(t_NIntListe<T*>* liste);

// Appends to the target, in source order, every non-null element whose run-time class
// is Sous_Classe or derives from it. The target is not emptied first.
template <class Super_Classe, class Sous_Classe>
void Extraire_Liste_Sous_Classe(t_NIntListe<Super_Classe*> const& source,
                                t_NIntListe<Sous_Classe*>* cible);

// The sub-objects of class T beneath an object, in the order it lists them.
template <class T>
void Ajouter_Sous_Objets_De_Classe(t_Objet_KIV const& objet, t_NIntListe<T*>* cible);

namespace KivSystem {

// A signed 16-bit count, then each element through the writer, in list order.
template <class T, class Writer>
void writeList(QDataStream& stream, QList<T> const& liste, Writer ecrivain);

// Reads the count, then calls the reader that many times; a count of 0 or less gives
// an empty list.
template <class Reader>
QList<std::invoke_result_t<Reader&, QDataStream&>> readList(QDataStream& stream, Reader lecteur);
// The same with the count given by the caller.
template <class Reader>
QList<std::invoke_result_t<Reader&, QDataStream&>> readList(QDataStream& stream, Reader lecteur, short nombre);

} // namespace KivSystem

// ---------------------------------------------------------------------------------
// Operations whose code is not written yet.

template <class T>
void t_NIntListe<T>::Ajouter_Debut(T const&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_NIntListe<T>::Ajouter_Fin(T const&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_NIntListe<T>::Ajouter_Apres(T const&, T const&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_NIntListe<T>::Ajouter_Avant(T const&, T const&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
T t_NIntListe<T>::Retirer()
{
    KIV_NOT_BUILT_YET();
}

template <class T>
bool t_NIntListe<T>::Retirer(T const&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
bool t_NIntListe<T>::Pop(T&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
bool t_NIntListe<T>::Pop_Dernier(T&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_NIntListe<T>::Vider()
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_NIntListe<T>::Inverser()
{
    KIV_NOT_BUILT_YET();
}

template <class T>
t_Elem<T>* t_NIntListe<T>::Get_Suivant(t_Elem<T>*) const
{
    KIV_NOT_BUILT_YET();
}

template <class T>
t_Elem<T>* t_NIntListe<T>::Get_Precedent(t_Elem<T>*) const
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_NIntListe_Indicee<T>::Ajouter_Debut(T const&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_NIntListe_Indicee<T>::Ajouter_Fin(T const&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_NIntListe_Indicee<T>::Ajouter_Apres(T const&, T const&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_NIntListe_Indicee<T>::Ajouter_Avant(T const&, T const&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
T t_NIntListe_Indicee<T>::Retirer()
{
    KIV_NOT_BUILT_YET();
}

template <class T>
bool t_NIntListe_Indicee<T>::Retirer(T const&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
bool t_NIntListe_Indicee<T>::Pop(T&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
bool t_NIntListe_Indicee<T>::Pop_Dernier(T&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_NIntListe_Indicee<T>::Vider()
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_NIntListe_Indicee<T>::Inverser()
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_IterNIntListe<T>::Debut(T const&)
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void t_IterNIntListe<T>::Debut()
{
    KIV_NOT_BUILT_YET();
}

template <class T>
bool KivSystem::t_Iter_Paires<T>::Prochain_Premier_Elem()
{
    KIV_NOT_BUILT_YET();
}

template <class T>
void KivSystem::t_Iter_Couples_Consecutifs<T>::Debut()
{
    KIV_NOT_BUILT_YET();
}
