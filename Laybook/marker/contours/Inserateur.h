#pragma once

// Ordered insertion into a chain linked through its nodes' own next pointers. The
// chain and its head pointer belong to the caller; the inserter holds the head's
// address for the time of one operation.

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

template <class T>
class CDbInserateur
{
public:
    explicit CDbInserateur(T** head) : Tete(head) {}

    void Insertion_Ordonnee(T* /*node*/) { KIV_NOT_BUILT_YET(); }

    // True when the candidate goes after the current node.
    virtual bool Courant_Est_Inferieur(T const* current, T const* candidate) const = 0;
    virtual T*& Champ_Suivant(T* node) = 0;

    // For an empty chain.
    void Insere_Premier_Noeud(T* /*node*/) { KIV_NOT_BUILT_YET(); }
    // For a chain that is not empty.
    void Insere_Debut(T* /*node*/) { KIV_NOT_BUILT_YET(); }
    void Insere_Apres(T* /*previous*/, T* /*node*/) { KIV_NOT_BUILT_YET(); }
    T* Passe_Au_Suivant(T** /*cursor*/) { KIV_NOT_BUILT_YET(); }
    bool Est_Premier_Noeud(T const* /*node*/) const { KIV_NOT_BUILT_YET(); }

protected:
    // Not virtual: inserters live on the stack of one operation.
    ~CDbInserateur() = default;

    T** Tete;
};

} // namespace KivSystem
