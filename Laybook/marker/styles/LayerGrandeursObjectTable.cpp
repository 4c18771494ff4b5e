/*
 * Holds the quantities of each size on each layer, in three levels: a size with its own quantity
 * table, a list of sizes for one fabric, and a table of such lists. A call on the outer table
 * finds the list, then the size, then the layer, and each level checks its own position before
 * reading or writing. Each level owns the one below and frees it. A slot of the outer table may be
 * null: the fabric number and the size count then read as 0, while access to a size raises an
 * assertion. Copying and two different comparisons of lists are here too.
 */
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <stdexcept>

namespace KivSystem {

namespace {

// Given by Copier_L_G_G1_Dans_L_G_G2 when a size has a different number of layers in the two
// lists.
constexpr short kErreurLayers = 3054;

// A size or layer position inside a list of count entries: "Invalid index." below 0,
// the standard out-of-range exception past the end, so that no read leaves the list.
int Position_Dans(long position, int count)
{
    // The tests run on the long value, before it is narrowed to int. With a count of 3, positions
    // 0 to 2 pass, 3 throws and -1 fails.
    if (position < 0)
        KIV_FAIL("Invalid index.");
    if (position >= count)
        throw std::out_of_range("size or layer position out of range");
    return static_cast<int>(position);
}

} // namespace

// Each constructor allocates Quantites, and the other methods dereference it without a null test,
// so it must never be left null.
CDbStyleGrandeurObject::CDbStyleGrandeurObject() : Quantites(new CDbLayerTableQuantite()) {}

CDbStyleGrandeurObject::CDbStyleGrandeurObject(short layerCount) : Quantites(new CDbLayerTableQuantite(layerCount)) {}

// The quantity table is copied, not shared, because each size deletes its own. The list
// constructor relies on this when it fills its vector with copies.
CDbStyleGrandeurObject::CDbStyleGrandeurObject(CDbStyleGrandeurObject const& other)
    : No_Grandeur(other.No_Grandeur),
      Appellation(other.Appellation),
      Quantites(new CDbLayerTableQuantite(*other.Quantites))
{
}

CDbStyleGrandeurObject& CDbStyleGrandeurObject::operator=(CDbStyleGrandeurObject const& other)
{
    // The contents are assigned into the existing table, so Quantites keeps its address and
    // nothing has to be freed.
    if (this != &other) {
        No_Grandeur = other.No_Grandeur;
        Appellation = other.Appellation;
        *Quantites = *other.Quantites;
    }
    return *this;
}

CDbStyleGrandeurObject::~CDbStyleGrandeurObject()
{
    delete Quantites;
}

CDbLayerGrandeursObjectTable::CDbLayerGrandeursObjectTable(short sizeCount, short layerCount) : Grandeurs(nullptr)
{
    // Checked before anything is allocated, since the destructor does not run for an object whose
    // constructor throws.
    if (sizeCount <= 0 || layerCount <= 0)
        KIV_FAIL("Unexpected error.");
    // One sample size is built and copied into each place: 4 sizes on 3 layers give four separate
    // quantity tables, each made for 3 layers.
    Grandeurs = new QVector<CDbStyleGrandeurObject>(sizeCount, CDbStyleGrandeurObject(layerCount));
}

CDbLayerGrandeursObjectTable::~CDbLayerGrandeursObjectTable()
{
    // Destroys the sizes, and each of them frees its quantity table.
    delete Grandeurs;
}

CDbBreakDownsParTissuTableObject::~CDbBreakDownsParTissuTableObject()
{
    // Null slots may remain in the table; deleting them does nothing.
    qDeleteAll(*this);
}

// Bad counts give null and code 3002 here, where the constructor would raise an error. The caller
// must look at the code or the pointer before using the list, and owns what it gets.
CDbLayerGrandeursObjectTable* Nouvelle_Liste_N_Grandeurs_Layer(short sizeCount, short layerCount, short* code)
{
    *code = 0;
    if (sizeCount > 0 && layerCount > 0)
        return new CDbLayerGrandeursObjectTable(sizeCount, layerCount);
    *code = 3002;
    return nullptr;
}

short CDbStyleGrandeurObject::Get_Qte_BreakDown_Grandeur_Layer(t_0_Based layer) const
{
    return Quantites->at(Position_Dans(layer, Quantites->size()));
}

void CDbStyleGrandeurObject::Set_Qte_BreakDown_Grandeur_Layer(t_0_Based layer, short quantity)
{
    (*Quantites)[Position_Dans(layer, Quantites->size())] = quantity;
}

void CDbStyleGrandeurObject::Retire_Quantite_Layer(t_0_Based layer)
{
    // Acts on this size alone. To drop a layer from a whole list, the caller repeats the call for
    // each size, or the sizes end up with different layer counts.
    Quantites->Retire_Quantite_Layer(Position_Dans(layer, Quantites->size()));
}

CDbStyleGrandeurObject* CDbLayerGrandeursObjectTable::Get_Grandeur_Style(long size) const
{
    // The pointer leads into the list's own vector: the caller must not delete it, nor keep it
    // after the list is destroyed. It allows writing even though the method is const, and the
    // setters below depend on that.
    return &(*Grandeurs)[Position_Dans(size, Grandeurs->size())];
}

short CDbLayerGrandeursObjectTable::Get_Qte_BreakDown_Grandeur_Layer(t_0_Based size, t_0_Based layer) const
{
    return Get_Grandeur_Style(size)->Get_Qte_BreakDown_Grandeur_Layer(layer);
}

void CDbLayerGrandeursObjectTable::Set_Qte_BreakDown_Grandeur_Layer(t_0_Based size, t_0_Based layer, short quantity)
{
    Get_Grandeur_Style(size)->Set_Qte_BreakDown_Grandeur_Layer(layer, quantity);
}

void CDbLayerGrandeursObjectTable::Set_Numero_Grandeur(long size, short number)
{
    Get_Grandeur_Style(size)->No_Grandeur = number;
}

void CDbLayerGrandeursObjectTable::Get_Appellation_Grandeur(long size, QString& name) const
{
    Get_Grandeur_Style(size)->Get_Appellation_Grandeur(name);
}

void CDbLayerGrandeursObjectTable::Set_Appellation_Grandeur(long size, QString name)
{
    Get_Grandeur_Style(size)->Set_Appellation_Grandeur(name);
}

void CDbLayerGrandeursObjectTable::Ajoute_Quantite_Layer(long size)
{
    // Extends one size only, so a layer added to the whole list needs one call per size.
    Get_Grandeur_Style(size)->Ajoute_Quantite_Layer();
}

void CDbLayerGrandeursObjectTable::Retire_Quantite_Layer(long size, t_0_Based layer)
{
    Get_Grandeur_Style(size)->Retire_Quantite_Layer(layer);
}

// Copies size by size and stops at the first layer mismatch without undoing earlier work. With
// three sizes and a mismatch at position 1, size 0 is copied whole, size 1 gets only its number
// and name, and size 2 is untouched. A longer target keeps its extra sizes, and No_Tissu is not
// copied.
void CDbLayerGrandeursObjectTable::Copier_L_G_G1_Dans_L_G_G2(CDbLayerGrandeursObjectTable* target, short* code)
{
    KIV_ASSERT(target != nullptr && code != nullptr);
    *code = 0;
    // Copying a list onto itself counts as success, with the code already set to 0.
    if (target == this)
        return;
    // A shorter target would be written past its end: nothing is copied.
    if (target->Get_Nb_Grandeurs_Style() < Get_Nb_Grandeurs_Style()) {
        *code = kErreurHorsLimites;
        return;
    }
    for (short size = 0; size < Get_Nb_Grandeurs_Style(); ++size) {
        CDbStyleGrandeurObject const& from = (*Grandeurs)[size];
        CDbStyleGrandeurObject& to = (*target->Grandeurs)[size];
        // The number and name go over before the layers are compared: a size whose
        // layers differ keeps them.
        to.No_Grandeur = from.No_Grandeur;
        to.Appellation = from.Appellation;
        if (to.Get_Nb_Layers() != from.Get_Nb_Layers()) {
            *code = kErreurLayers;
            return;
        }
        *to.Quantites = *from.Quantites;
    }
}

bool CDbLayerGrandeursObjectTable::Deux_Listes_Grandeurs_Layer_Identique(CDbLayerGrandeursObjectTable const& other)
{
    // Only a shorter other list is refused, and sizes it has beyond this list's count are not
    // looked at. The answer can therefore depend on the side: a list of 2 sizes may match one of
    // 3, but never the reverse.
    if (other.Get_Nb_Grandeurs_Style() < Get_Nb_Grandeurs_Style())
        return false;
    for (short size = 0; size < Get_Nb_Grandeurs_Style(); ++size) {
        CDbStyleGrandeurObject const& mine = (*Grandeurs)[size];
        CDbStyleGrandeurObject const& theirs = (*other.Grandeurs)[size];
        if (mine.No_Grandeur != theirs.No_Grandeur)
            return false;
        // Sizes named differently are not compared further: they may differ in their
        // layers and quantities and still count as the same.
        if (mine.Appellation.compare(theirs.Appellation, Qt::CaseInsensitive) != 0)
            continue;
        if (*mine.Quantites != *theirs.Quantites)
            return false;
    }
    return true;
}

// Checks the range only: a null slot is returned as null, and the caller decides what that means.
CDbLayerGrandeursObjectTable* CDbBreakDownsParTissuTableObject::Liste_A(long p) const
{
    if (p < 0 || p >= size())
        throw std::out_of_range("breakdown list position out of range");
    return at(static_cast<int>(p));
}

// For calls that cannot work without a list: a null slot raises an assertion instead of being
// dereferenced.
CDbLayerGrandeursObjectTable& CDbBreakDownsParTissuTableObject::Liste_Requise(long p) const
{
    CDbLayerGrandeursObjectTable* const list = Liste_A(p);
    KIV_ASSERT(list != nullptr);
    return *list;
}

short CDbBreakDownsParTissuTableObject::Get_Index_Tissu(short p) const
{
    CDbLayerGrandeursObjectTable const* const list = Liste_A(p);
    // A null slot gives 0, so this result alone does not tell it from a list whose No_Tissu is 0.
    return list != nullptr ? list->No_Tissu : short(0);
}

void CDbBreakDownsParTissuTableObject::Set_Index_Tissu(short p, short fabricNumber)
{
    Liste_Requise(p).No_Tissu = fabricNumber;
}

short CDbBreakDownsParTissuTableObject::Get_Nb_Grandeurs_Style(short p) const
{
    CDbLayerGrandeursObjectTable const* const list = Liste_A(p);
    // With 0 for a null slot, a loop over the sizes simply does not run.
    return list != nullptr ? list->Get_Nb_Grandeurs_Style() : short(0);
}

short CDbBreakDownsParTissuTableObject::Get_Numero_Grandeur(short p, short size) const
{
    return Liste_Requise(p).Get_Grandeur_Style(size)->No_Grandeur;
}

void CDbBreakDownsParTissuTableObject::Set_Numero_Grandeur(short p, short size, short number)
{
    Liste_Requise(p).Set_Numero_Grandeur(size, number);
}

void CDbBreakDownsParTissuTableObject::Get_Appellation_Grandeur(short p, short size, QString& name) const
{
    Liste_Requise(p).Get_Appellation_Grandeur(size, name);
}

void CDbBreakDownsParTissuTableObject::Set_Appellation_Grandeur(short p, short size, QString name)
{
    Liste_Requise(p).Set_Appellation_Grandeur(size, name);
}

short CDbBreakDownsParTissuTableObject::Get_Qte_BreakDown_Grandeur_Layer(short p, t_0_Based size, t_0_Based layer) const
{
    return Liste_Requise(p).Get_Qte_BreakDown_Grandeur_Layer(size, layer);
}

void CDbBreakDownsParTissuTableObject::Set_Qte_BreakDown_Grandeur_Layer(short p, t_0_Based size, t_0_Based layer,
                                                                        short quantity)
{
    Liste_Requise(p).Set_Qte_BreakDown_Grandeur_Layer(size, layer, quantity);
}

short CDbBreakDownsParTissuTableObject::Get_Nb_Layers(short p, short size) const
{
    return Liste_Requise(p).Get_Grandeur_Style(size)->Get_Nb_Layers();
}

void CDbBreakDownsParTissuTableObject::Ajoute_Quantite_Layer(short p, long size)
{
    Liste_Requise(p).Ajoute_Quantite_Layer(size);
}

void CDbBreakDownsParTissuTableObject::Retire_Quantite_Layer(short p, long size, t_0_Based layer)
{
    Liste_Requise(p).Retire_Quantite_Layer(size, layer);
}

void CDbBreakDownsParTissuTableObject::Retirer_De_Liste_De_BreakDowns_Par_Tissu(t_0_Based p)
{
    // Fetching the list first also checks the position. The pointer leaves the table before it is
    // deleted, so the table never holds a freed list. Later lists move down one position.
    CDbLayerGrandeursObjectTable* const list = Liste_A(p);
    remove(p);
    delete list;
}

void CDbBreakDownsParTissuTableObject::Redimensionne(short n)
{
    // The table can only shrink here: a count above the present size is refused, and an equal one
    // changes nothing.
    if (n < 0 || n > size())
        KIV_FAIL("Unexpected error.");
    // Lists go from the end, so the first n keep their positions. Going from 5 to 3 deletes
    // position 4, then position 3.
    while (size() > n)
        delete takeLast();
}

CDbLayerGrandeursObjectTable*
CDbBreakDownsParTissuTableObject::Nouvelle_Liste_De_Grandeurs_Layer(short p, short sizeCount, short layerCount)
{
    // Called only for its range check, before the slot is touched.
    Liste_A(p);
    CDbLayerGrandeursObjectTable*& slot = (*this)[p];
    delete slot;
    // Cleared before the new list is made, because that step can fail and the slot must not keep a
    // freed pointer.
    slot = nullptr;
    short code = 0;
    slot = Nouvelle_Liste_N_Grandeurs_Layer(sizeCount, layerCount, &code);
    // With a size or layer count of 0 or less the old list is already gone, and the slot stays
    // null when the error is raised.
    if (code != 0)
        KIV_FAIL("Unexpected error:invalid layer.");
    return slot;
}

void Detruire_Liste_De_Grandeurs_Layer(CDbLayerGrandeursObjectTable** handle)
{
    KIV_ASSERT(handle != nullptr);
    delete *handle;
    *handle = nullptr;
}

// Stricter on counts than Deux_Listes_Grandeurs_Layer_Identique: both lists must have the same
// number of sizes, so the order of the arguments does not matter. Style names are compared without
// regard to case.
bool Deux_Break_Down_Parfaitement_Identiques(CDbStyleObject* first, CDbStyleObject* second,
                                             CDbLayerGrandeursObjectTable const& firstList,
                                             CDbLayerGrandeursObjectTable const& secondList)
{
    KIV_ASSERT(first != nullptr && second != nullptr);
    if (first->Get_Style_Name().compare(second->Get_Style_Name(), Qt::CaseInsensitive) != 0)
        return false;
    short const count = firstList.Get_Nb_Grandeurs_Style();
    // Equal counts also keep the loop below inside the second list.
    if (secondList.Get_Nb_Grandeurs_Style() != count)
        return false;
    // Size names may differ: the sizes are the nest's, whatever each marker calls them.
    for (short size = 0; size < count; ++size) {
        CDbStyleGrandeurObject const& a = *firstList.Get_Grandeur_Style(size);
        CDbStyleGrandeurObject const& b = *secondList.Get_Grandeur_Style(size);
        // Sizes are matched by position, so the same sizes in another order count as different.
        if (a.No_Grandeur != b.No_Grandeur || *a.Quantites != *b.Quantites)
            return false;
    }
    return true;
}

} // namespace KivSystem
