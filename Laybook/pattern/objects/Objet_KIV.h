#pragma once

// The root of every pattern object that carries a persistent identifier: points,
// groups, outlines, curves, links and the construction features. It gives each its
// CDbID, the ways a copy takes an identifier, the identifier record, the renumbering
// of an object and everything beneath it, and the hook through which an object lists
// the objects it contains.

#include "Laybook/base/CDbID.h"

class QDataStream;

template <class T>
class t_NIntListe;

// The copy mode handed to every copy constructor of the pattern layer. On the copy's
// own identifier: 0 a fresh one, 1 and 2 the source's, any other value the unknown
// identifier. Callers pass the bare numbers, so it stays an integer.
using CDbCopie = int;

class t_Objet_KIV
{
public:
    // A fresh identifier from the process-wide counter.
    t_Objet_KIV() = default;
    // An object that carries no identifier: only CDbID::ID_Inconnu is accepted,
    // anything else is FatalError "Unexpected error.".
    explicit t_Objet_KIV(CDbID const& id);
    // The identifier follows the mode; AssertionError for a null source.
    t_Objet_KIV(t_Objet_KIV const* source, CDbCopie mode);
    virtual ~t_Objet_KIV() = default;

    // The object first, then every object its Ajouter_Sous_Objets lists, each takes a
    // fresh identifier, in that order. The sub-objects' own renumbering is not called.
    virtual void Tout_Changer_Identificateurs();
    // Appends the objects this one contains.
    virtual void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const = 0;

    CDbID const& Get_Num_ID() const { return Num_ID; }
    // FatalError "Unexpected error." for the unknown identifier; the object keeps its own.
    void Set_Num_ID(CDbID const& id);

    // The last file version whose records carry no identifier: every pattern record
    // of a later version holds it.
    static constexpr int k_Version_Identifiant = 370;

    void Write_ID(QDataStream& stream) const;
    // Also raises the process-wide counter past the value read.
    void Read_ID(QDataStream& stream);
    static void Skip_ID(QDataStream& stream);

protected:
    t_Objet_KIV(t_Objet_KIV const&) = default;
    t_Objet_KIV& operator=(t_Objet_KIV const&) = default;

private:
    CDbID Num_ID;
};
