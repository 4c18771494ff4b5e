#pragma once

// Ordered insertion into a chain linked through its nodes' own next pointers. The
// chain and its head pointer belong to the caller; the inserter holds the head's
// address for the time of one operation. Every operation checks its arguments and
// the chain first, so a refused one leaves the chain as it was.

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

template <class T>
class CDbInserateur
{
public:
    explicit CDbInserateur(T** head) : Tete(head) {}
    virtual ~CDbInserateur() = default;

    // After every node the predicate places it behind, before the first it does not.
    void Insertion_Ordonnee(T* node)
    {
        KIV_ASSERT(node != nullptr && Tete != nullptr);
        if (*Tete == nullptr) {
            Insere_Premier_Noeud(node);
            return;
        }
        T* precedent = nullptr;
        T* courant = *Tete;
        while (Courant_Est_Inferieur(courant, node)) {
            precedent = courant;
            if (Passe_Au_Suivant(&courant) == nullptr) {
                Insere_Apres(precedent, node);
                return;
            }
        }
        if (Est_Premier_Noeud(courant))
            Insere_Debut(node);
        else
            Insere_Apres(precedent, node);
    }

    // True when the candidate goes after the current node.
    virtual bool Courant_Est_Inferieur(T const* current, T const* candidate) const = 0;
    virtual T*& Champ_Suivant(T* node) = 0;

    // For an empty chain.
    void Insere_Premier_Noeud(T* node)
    {
        KIV_ASSERT(node != nullptr && Tete != nullptr && *Tete == nullptr);
        Champ_Suivant(node) = nullptr;
        *Tete = node;
    }
    // For a chain that is not empty.
    void Insere_Debut(T* node)
    {
        KIV_ASSERT(node != nullptr && Tete != nullptr && *Tete != nullptr);
        Champ_Suivant(node) = *Tete;
        *Tete = node;
    }
    void Insere_Apres(T* previous, T* node)
    {
        KIV_ASSERT(previous != nullptr && node != nullptr);
        Champ_Suivant(node) = Champ_Suivant(previous);
        Champ_Suivant(previous) = node;
    }
    T* Passe_Au_Suivant(T** cursor)
    {
        KIV_ASSERT(cursor != nullptr && *cursor != nullptr);
        *cursor = Champ_Suivant(*cursor);
        return *cursor;
    }
    bool Est_Premier_Noeud(T const* node) const
    {
        KIV_ASSERT(Tete != nullptr && node != nullptr);
        return *Tete != nullptr && *Tete == node;
    }

protected:
    T** Tete;
};

} // namespace KivSystem
