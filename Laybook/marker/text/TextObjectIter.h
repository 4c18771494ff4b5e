#pragma once

// Text lists and their iterators. A text list holds text pointers or nulls, counts
// from 1 and holds at most 32767 texts; it does not own its texts, except through
// CDbTextObject::Detruire_Liste_De_Textes, which deletes them.

#include <QVector>

template <class T>
class t_IterNIntListe;
template <class T>
class t_NIntListe_Indicee;

namespace KivSystem {

class CDbPolygone;
class CDbTextObject;
class CDbTissusObject;

typedef t_NIntListe_Indicee<void*> t_Liste_VoidPtr;

class CDbTextObjectIter
{
public:
    virtual ~CDbTextObjectIter();
    // The next text (it may be null); false at the end, leaving out alone.
    virtual bool Suivant(CDbTextObject** out) = 0;
    virtual void Debut() = 0;
};

// Over one text list; owns its walker.
class CDbTexObjectVoidPtrIter : public CDbTextObjectIter
{
public:
    explicit CDbTexObjectVoidPtrIter(t_Liste_VoidPtr const& list);
    CDbTexObjectVoidPtrIter(CDbTexObjectVoidPtrIter const&) = delete;
    CDbTexObjectVoidPtrIter& operator=(CDbTexObjectVoidPtrIter const&) = delete;
    ~CDbTexObjectVoidPtrIter() override;

    bool Suivant(CDbTextObject** out) override;
    void Debut() override;

protected:
    // A null list walks like an empty one.
    explicit CDbTexObjectVoidPtrIter(t_Liste_VoidPtr const* list);

private:
    t_IterNIntListe<void*>* Iter;
};

// The polygon's own texts.
class CDbTextPolyTableIter : public CDbTexObjectVoidPtrIter
{
public:
    explicit CDbTextPolyTableIter(CDbPolygone const& polygon);
};

// n null entries. FatalError "Unexpected error." below 0.
t_Liste_VoidPtr* Nouvelle_Liste_De_N_Textes(short n);
// Clones of the source's texts where the counts agree; -3063 otherwise.
void Copie_Liste_De_Textes(t_Liste_VoidPtr const& source, t_Liste_VoidPtr* target, short* code);
void Mk_Ajouter_Texte_A_Liste_De_Texte(t_Liste_VoidPtr* list, CDbTextObject* text, bool atStart);
// Exactly one text of the 1-based layer is selected; *first names the first selected
// text in any case. AssertionError, outputs cleared, for a null fabric or a layer
// outside 1 to the layer count.
bool Un_Texte_Selectionne_Dans_Layer(CDbTissusObject* fabric, short layer, CDbTextObject** first, bool* onlyOne);

// Every text the iterator yields, from its first entry. The operations that change
// texts take them all first: a null iterator or a null entry is an AssertionError
// before anything changed.
QVector<CDbTextObject*> Textes_Du_Parcours(CDbTextObjectIter* iter);

} // namespace KivSystem
