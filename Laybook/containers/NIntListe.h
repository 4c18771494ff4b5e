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

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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
    // The same deep copy; the target is left as it was when a copy fails. Lists held
    // as values (lists of lists) are handed out and taken back through it.
    t_NIntListe& operator=(t_NIntListe const& source);
    // The base's own Vider: by now the derived parts are gone.
    virtual ~t_NIntListe() { t_NIntListe::Vider(); }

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
    // Frees every cell, never what a pointer value points to.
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
    // The first cell holding the value, or null.
    t_Elem<T>* Chercher(T const& valeur) const;
    // Link a new cell next to one that is neither the last (after) nor the first
    // (before); the ends go through the virtual insertions.
    void Inserer_Apres(t_Elem<T>* cellule, T const& valeur);
    void Inserer_Avant(t_Elem<T>* cellule, T const& valeur);
    // Unlinks and frees one cell of this list.
    void Detacher(t_Elem<T>* cellule) noexcept;

    std::int32_t Nb_Elements = 0;
    t_Elem<T>* Premier = nullptr;
    t_Elem<T>* Dernier = nullptr;
};

// Lists held as values are equal when they have the same count and equal values
// position by position.
template <class T>
bool operator==(t_NIntListe<T> const& a, t_NIntListe<T> const& b);

// The plain list with an index by position, built on the first position access and
// dropped by every change. Positions are 0-based; one outside 0 to count - 1 is
// refused with AssertionError.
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
    // Deletes every owned object, then frees the cells.
    ~t_Liste_Possedante() override;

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
// back at the cell it started from. Every user walks forward (Direction 0). A null
// list walks like an empty one.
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

    // Starts on the first cell holding the value, searched from the first cell
    // whatever the direction; at end when none does.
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

// Every unordered pair (e_i, e_j), i < j in list order, first element outer. The
// second walker is put back by value: with a value held twice, the second element
// restarts after the first cell holding it.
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

// ---------------------------------------------------------------------------------
// Walks shared by the copy and the free functions.

namespace Detail_Listes {

// Visits the values from the first cell on. The next cell is fetched through the
// list's virtual Get_Suivant before the value is visited, so the visit may delete
// what the value points to; the walk ends at null or back at the first cell.
template <class T, class Visite>
void Parcourir(t_NIntListe<T> const& liste, Visite visite)
{
    t_Elem<T>* const debut = liste.Get_Premier_Elem();
    t_Elem<T>* cellule = debut;
    while (cellule) {
        t_Elem<T>* const suivante = liste.Get_Suivant(cellule);
        visite(cellule->Valeur);
        cellule = suivante == debut ? nullptr : suivante;
    }
}

} // namespace Detail_Listes

// ---------------------------------------------------------------------------------
// t_NIntListe

template <class T>
t_NIntListe<T>::t_NIntListe(t_NIntListe const& source) : t_NIntListe()
{
    // Cells made so far are freed by the destructor if a copy throws.
    Detail_Listes::Parcourir(source, [this](T const& valeur) { t_NIntListe::Ajouter_Fin(valeur); });
}

template <class T>
t_NIntListe<T>& t_NIntListe<T>::operator=(t_NIntListe const& source)
{
    if (this != &source) {
        t_NIntListe copie(source);
        // Virtual: an indexed list drops its index with its cells.
        Vider();
        std::swap(Nb_Elements, copie.Nb_Elements);
        std::swap(Premier, copie.Premier);
        std::swap(Dernier, copie.Dernier);
    }
    return *this;
}

template <class T>
t_Elem<T>* t_NIntListe<T>::Chercher(T const& valeur) const
{
    for (t_Elem<T>* cellule = Premier; cellule; cellule = cellule->Suivant) {
        if (cellule->Valeur == valeur)
            return cellule;
    }
    return nullptr;
}

template <class T>
void t_NIntListe<T>::Inserer_Apres(t_Elem<T>* cellule, T const& valeur)
{
    t_Elem<T>* const nouvelle = new t_Elem<T>{cellule->Suivant, cellule, valeur};
    cellule->Suivant->Precedent = nouvelle;
    cellule->Suivant = nouvelle;
    ++Nb_Elements;
}

template <class T>
void t_NIntListe<T>::Inserer_Avant(t_Elem<T>* cellule, T const& valeur)
{
    t_Elem<T>* const nouvelle = new t_Elem<T>{cellule, cellule->Precedent, valeur};
    cellule->Precedent->Suivant = nouvelle;
    cellule->Precedent = nouvelle;
    ++Nb_Elements;
}

template <class T>
void t_NIntListe<T>::Detacher(t_Elem<T>* cellule) noexcept
{
    if (cellule->Precedent)
        cellule->Precedent->Suivant = cellule->Suivant;
    else
        Premier = cellule->Suivant;
    if (cellule->Suivant)
        cellule->Suivant->Precedent = cellule->Precedent;
    else
        Dernier = cellule->Precedent;
    delete cellule;
    --Nb_Elements;
}

template <class T>
void t_NIntListe<T>::Ajouter_Debut(T const& valeur)
{
    t_Elem<T>* const nouvelle = new t_Elem<T>{Premier, nullptr, valeur};
    if (Premier)
        Premier->Precedent = nouvelle;
    else
        Dernier = nouvelle;
    Premier = nouvelle;
    ++Nb_Elements;
}

template <class T>
void t_NIntListe<T>::Ajouter_Fin(T const& valeur)
{
    if (!Dernier) {
        Ajouter_Debut(valeur);
        return;
    }
    t_Elem<T>* const nouvelle = new t_Elem<T>{nullptr, Dernier, valeur};
    Dernier->Suivant = nouvelle;
    Dernier = nouvelle;
    ++Nb_Elements;
}

template <class T>
void t_NIntListe<T>::Ajouter_Apres(T const& valeur, T const& reference)
{
    t_Elem<T>* const cellule = Chercher(reference);
    KIV_ASSERT(cellule);
    if (cellule == Dernier)
        Ajouter_Fin(valeur);
    else
        Inserer_Apres(cellule, valeur);
}

template <class T>
void t_NIntListe<T>::Ajouter_Avant(T const& valeur, T const& reference)
{
    t_Elem<T>* const cellule = Chercher(reference);
    KIV_ASSERT(cellule);
    if (cellule == Premier)
        Ajouter_Debut(valeur);
    else
        Inserer_Avant(cellule, valeur);
}

template <class T>
T t_NIntListe<T>::Retirer()
{
    KIV_ASSERT(Premier);
    T valeur(std::move(Premier->Valeur));
    Detacher(Premier);
    return valeur;
}

template <class T>
bool t_NIntListe<T>::Retirer(T const& valeur)
{
    t_Elem<T>* const cellule = Chercher(valeur);
    if (!cellule)
        return false;
    Detacher(cellule);
    return true;
}

template <class T>
bool t_NIntListe<T>::Pop(T& sortie)
{
    if (!Premier)
        return false;
    sortie = std::move(Premier->Valeur);
    Detacher(Premier);
    return true;
}

template <class T>
bool t_NIntListe<T>::Pop_Dernier(T& sortie)
{
    if (!Dernier)
        return false;
    sortie = std::move(Dernier->Valeur);
    Detacher(Dernier);
    return true;
}

template <class T>
void t_NIntListe<T>::Vider()
{
    t_Elem<T>* cellule = Premier;
    while (cellule) {
        t_Elem<T>* const suivante = cellule->Suivant;
        delete cellule;
        cellule = suivante;
    }
    Nb_Elements = 0;
    Premier = nullptr;
    Dernier = nullptr;
}

template <class T>
void t_NIntListe<T>::Inverser()
{
    if (Nb_Elements < 2)
        return;
    for (t_Elem<T>* cellule = Premier; cellule; cellule = cellule->Precedent)
        std::swap(cellule->Suivant, cellule->Precedent);
    std::swap(Premier, Dernier);
}

template <class T>
t_Elem<T>* t_NIntListe<T>::Get_Suivant(t_Elem<T>* cellule) const
{
    return cellule ? cellule->Suivant : nullptr;
}

template <class T>
t_Elem<T>* t_NIntListe<T>::Get_Precedent(t_Elem<T>* cellule) const
{
    return cellule ? cellule->Precedent : nullptr;
}

template <class T>
T const& t_NIntListe<T>::Get_Premier() const
{
    KIV_ASSERT(Premier);
    return Premier->Valeur;
}

template <class T>
T const& t_NIntListe<T>::Get_Dernier() const
{
    KIV_ASSERT(Dernier);
    return Dernier->Valeur;
}

template <class T>
bool operator==(t_NIntListe<T> const& a, t_NIntListe<T> const& b)
{
    if (a.Get_Nb_Elements() != b.Get_Nb_Elements())
        return false;
    t_Elem<T>* cellule_b = b.Get_Premier_Elem();
    for (t_Elem<T>* cellule_a = a.Get_Premier_Elem(); cellule_a && cellule_b; cellule_a = cellule_a->Suivant) {
        if (!(cellule_a->Valeur == cellule_b->Valeur))
            return false;
        cellule_b = cellule_b->Suivant;
    }
    return true;
}

// ---------------------------------------------------------------------------------
// t_NIntListe_Indicee

template <class T>
void t_NIntListe_Indicee<T>::Ajouter_Debut(T const& valeur)
{
    t_NIntListe<T>::Ajouter_Debut(valeur);
    Liberer_Index();
}

template <class T>
void t_NIntListe_Indicee<T>::Ajouter_Fin(T const& valeur)
{
    t_NIntListe<T>::Ajouter_Fin(valeur);
    Liberer_Index();
}

template <class T>
void t_NIntListe_Indicee<T>::Ajouter_Apres(T const& valeur, T const& reference)
{
    // A missing reference raises before anything changed: the index stays good.
    t_NIntListe<T>::Ajouter_Apres(valeur, reference);
    Liberer_Index();
}

template <class T>
void t_NIntListe_Indicee<T>::Ajouter_Avant(T const& valeur, T const& reference)
{
    t_NIntListe<T>::Ajouter_Avant(valeur, reference);
    Liberer_Index();
}

template <class T>
T t_NIntListe_Indicee<T>::Retirer()
{
    Liberer_Index();
    return t_NIntListe<T>::Retirer();
}

template <class T>
bool t_NIntListe_Indicee<T>::Retirer(T const& valeur)
{
    Liberer_Index();
    return t_NIntListe<T>::Retirer(valeur);
}

template <class T>
bool t_NIntListe_Indicee<T>::Pop(T& sortie)
{
    Liberer_Index();
    return t_NIntListe<T>::Pop(sortie);
}

template <class T>
bool t_NIntListe_Indicee<T>::Pop_Dernier(T& sortie)
{
    Liberer_Index();
    return t_NIntListe<T>::Pop_Dernier(sortie);
}

template <class T>
void t_NIntListe_Indicee<T>::Vider()
{
    Liberer_Index();
    t_NIntListe<T>::Vider();
}

template <class T>
void t_NIntListe_Indicee<T>::Inverser()
{
    Liberer_Index();
    t_NIntListe<T>::Inverser();
}

template <class T>
t_Elem<T>* t_NIntListe_Indicee<T>::SeekIth(long i) const
{
    KIV_ASSERT(i >= 0 && i < this->Nb_Elements);
    if (!Index) {
        // Built aside: a failed allocation leaves no index behind.
        auto index = std::make_unique<std::vector<t_Elem<T>*>>(std::size_t(this->Nb_Elements), nullptr);
        std::size_t position = 0;
        for (t_Elem<T>* cellule = this->Premier; cellule; cellule = cellule->Suivant)
            (*index)[position++] = cellule;
        Index = index.release();
    }
    return (*Index)[std::size_t(i)];
}

template <class T>
T& t_NIntListe_Indicee<T>::operator[](long i)
{
    return SeekIth(i)->Valeur;
}

template <class T>
void t_NIntListe_Indicee<T>::Ajouter_Apres_Position(long i, T const& valeur)
{
    t_Elem<T>* const cellule = SeekIth(i);
    if (cellule == this->Dernier)
        Ajouter_Fin(valeur);
    else
        this->Inserer_Apres(cellule, valeur);
    Liberer_Index();
}

// ---------------------------------------------------------------------------------
// t_Liste_Possedante and its iterator

template <class T>
t_Liste_Possedante<T>::~t_Liste_Possedante()
{
    Purger_Liste_Pointeurs<T>(static_cast<t_NIntListe<T*>*>(this));
}

template <class T>
void t_Liste_Possedante<T>::Inserer_Fin(T* objet)
{
    KIV_ASSERT(objet);
    if (!this->Chercher(objet))
        this->Ajouter_Fin(objet);
}

template <class T>
void t_Liste_Possedante<T>::Liberer(T* objet)
{
    KIV_ASSERT(objet);
    this->Retirer(objet);
}

template <class T>
bool t_Iter_Liste_Possedante<T>::Suivant(T** sortie)
{
    KIV_ASSERT(sortie);
    return Iter.Suivant(sortie);
}

// ---------------------------------------------------------------------------------
// t_IterNIntListe

template <class T>
void t_IterNIntListe<T>::Debut()
{
    if (!Liste || !Liste->Get_Premier_Elem()) {
        Fini = true;
        return;
    }
    Courant = Direction ? Liste->Get_Dernier_Elem() : Liste->Get_Premier_Elem();
    Premier = Courant;
    Fini = false;
}

template <class T>
void t_IterNIntListe<T>::Debut(T const& valeur)
{
    if (!Liste || !Liste->Get_Premier_Elem()) {
        Fini = true;
        return;
    }
    t_Elem<T>* trouvee = nullptr;
    t_Elem<T>* const debut = Liste->Get_Premier_Elem();
    for (t_Elem<T>* cellule = debut; cellule && !trouvee;) {
        if (cellule->Valeur == valeur)
            trouvee = cellule;
        cellule = Liste->Get_Suivant(cellule);
        if (cellule == debut)
            break;
    }
    Courant = trouvee;
    Premier = trouvee;
    Fini = trouvee == nullptr;
}

template <class T>
bool t_IterNIntListe<T>::Suivant(T* sortie)
{
    if (!Courant || Fini)
        return false;
    *sortie = Courant->Valeur;
    Courant = Direction ? Liste->Get_Precedent(Courant) : Liste->Get_Suivant(Courant);
    if (Courant == Premier)
        Fini = true;
    return true;
}

// ---------------------------------------------------------------------------------
// Pairs and neighbours

template <class T>
bool KivSystem::t_Iter_Paires<T>::Prochain_Premier_Elem()
{
    if (!Iter_A.Courant || Iter_A.Fini)
        return false;
    Iter_A.Suivant(&Premier_Courant);
    Iter_B.Debut(Premier_Courant);
    if (Iter_B.Courant && !Iter_B.Fini) {
        T ignore{};
        Iter_B.Suivant(&ignore);
    }
    return true;
}

template <class T>
bool KivSystem::t_Iter_Paires<T>::Prochain_Second_Elem(T* premier, T* second)
{
    KIV_ASSERT(premier && second);
    if (!Iter_B.Suivant(second))
        return false;
    *premier = Premier_Courant;
    return true;
}

template <class T>
bool KivSystem::t_Iter_Paires<T>::Suivants(T* premier, T* second)
{
    KIV_ASSERT(premier && second);
    if (!Liste || Liste->Get_Nb_Elements() <= 1)
        return false;
    if (Prochain_Second_Elem(premier, second))
        return true;
    return Prochain_Premier_Elem() && Prochain_Second_Elem(premier, second);
}

template <class T>
void KivSystem::t_Iter_Couples_Consecutifs<T>::Debut()
{
    if (!Liste || Liste->Get_Nb_Elements() < 2) {
        Fini = true;
        return;
    }
    Iter.Debut();
    Iter.Suivant(&Precedent);
    Fini = false;
}

template <class T>
bool KivSystem::t_Iter_Couples_Consecutifs<T>::Suivants(T* a, T* b)
{
    KIV_ASSERT(a && b);
    if (Fini || !Liste || Liste->Get_Nb_Elements() <= 1)
        return false;
    T valeur{};
    if (!Iter.Suivant(&valeur)) {
        Fini = true;
        if (Mode != e_Iter_Circulaire)
            return false;
        *a = Precedent;
        *b = Liste->Get_Premier();
        return true;
    }
    *a = Precedent;
    *b = valeur;
    Precedent = valeur;
    return true;
}

// ---------------------------------------------------------------------------------
// Free functions

template <class T>
void Purger_Liste_Pointeurs(t_NIntListe<T*>* liste)
{
    KIV_ASSERT(liste);
    Detail_Listes::Parcourir(*liste, [](T* objet) { delete objet; });
    liste->Vider();
}

template <class Super_Classe, class Sous_Classe>
void Extraire_Liste_Sous_Classe(t_NIntListe<Super_Classe*> const& source, t_NIntListe<Sous_Classe*>* cible)
{
    KIV_ASSERT(cible);
    Detail_Listes::Parcourir(source, [cible](Super_Classe* objet) {
        if (Sous_Classe* const trouve = dynamic_cast<Sous_Classe*>(objet))
            cible->Ajouter_Fin(trouve);
    });
}
