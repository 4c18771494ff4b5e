/*
 * Keeps, per layer and per hand, the code sets that tell which codes are taken for a bundle index,
 * and removes layers from the plain quantity tables. The left and right hands are parallel
 * vectors: a layer is appended to or removed from both together, so the size of one serves as the
 * layer count. Callers pass 1-based layers and bundle indexes, except to
 * Retirer_Bundle_Selon_Index, and nearly all access to a list goes through Avoir_Bundle. The code
 * sets are raw arrays the table owns, so they are freed by releaseBundle before their list goes.
 * The free functions at the end add null checks and error codes for callers that hold a plain
 * pointer.
 */
#include "Laybook/marker/styles/TableBundleLayerObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/support/MiniEnsembles.h"

#include <QCoreApplication>

namespace KivSystem {

namespace {

// The size record of a crafted file reaches these tables: a position outside the
// vector removes nothing.
template <class Table>
bool Retirer_Entree(Table& table, t_0_Based layer)
{
    if (layer >= table.size())
        return false;
    table.remove(layer);
    return true;
}

CDbBundleLayerObjectTable::t_Ensemble Nouveau_Bundle_Hdl()
{
    auto* ensemble = new short[LIB_Nb_Elements_Ensemble];
    // The new array has undefined contents, so it must be emptied before a lookup or an insertion
    // reads it.
    LIB_Vider_Ensemble(ensemble);
    return ensemble;
}

// Keeps every code set the list has and appends empty ones up to newCount.
void Resize_Bundle_Hdl(CDbBundleLayerObjectTable::t_Bundle& bundle, short oldCount, short newCount)
{
    // Counts from oldCount and only appends, so the list ends at newCount only when it held
    // oldCount sets on entry. From 2 to 5 three sets are added; from 5 to 2 none, and the five
    // stay.
    for (short index = oldCount > 0 ? oldCount : 0; index < newCount; ++index)
        bundle.append(Nouveau_Bundle_Hdl());
}

// The code set of a 1-based bundle index; null outside the list, which then reads as
// an empty set that holds nothing and takes nothing.
CDbBundleLayerObjectTable::t_Ensemble Ensemble_Du_Bundle(CDbBundleLayerObjectTable::t_Bundle const& bundle, short index)
{
    if (index < 1 || index > bundle.size())
        return nullptr;
    return bundle[index - 1];
}

} // namespace

bool CDbTableQuantiteLayerObject::Retire_Quantite_Layer(t_0_Based layer)
{
    return Retirer_Entree(*this, layer);
}

bool CDbLayerTableQuantite::Retire_Quantite_Layer(t_0_Based layer)
{
    return Retirer_Entree(*this, layer);
}

CDbBundleLayerObjectTable::CDbBundleLayerObjectTableImpl::CDbBundleLayerObjectTableImpl(short layerCount)
    : Gauche(layerCount > 0 ? layerCount : 0), Droite(layerCount > 0 ? layerCount : 0)
{
}

CDbBundleLayerObjectTable::CDbBundleLayerObjectTableImpl::~CDbBundleLayerObjectTableImpl()
{
    for (t_Bundle& bundle : Gauche)
        releaseBundle(bundle);
    for (t_Bundle& bundle : Droite)
        releaseBundle(bundle);
}

CDbBundleLayerObjectTable::t_Bundle&
CDbBundleLayerObjectTable::CDbBundleLayerObjectTableImpl::Avoir_Bundle(short layer, bool rightHand)
{
    // The reference returned points into the vector of that hand and holds only until a layer is
    // added or removed.
    QVector<t_Bundle>& main = rightHand ? Droite : Gauche;
    KIV_ASSERT(layer >= 1 && layer <= main.size());
    return main[layer - 1];
}

void CDbBundleLayerObjectTable::CDbBundleLayerObjectTableImpl::releaseBundle(t_Bundle& bundle)
{
    for (t_Ensemble ensemble : bundle)
        delete[] ensemble;
    // Emptying the list drops the dangling pointers, and the bundle reads as null again.
    bundle.clear();
}

CDbBundleLayerObjectTable::CDbBundleLayerObjectTable(short layerCount)
    : Impl(new CDbBundleLayerObjectTableImpl(layerCount))
{
}

CDbBundleLayerObjectTable::~CDbBundleLayerObjectTable() = default;

short CDbBundleLayerObjectTable::Get_Nb_Layers() const
{
    return static_cast<short>(Impl->Gauche.size());
}

bool CDbBundleLayerObjectTable::Bundle_Est_Nul(short layer, bool rightHand)
{
    return Impl->Avoir_Bundle(layer, rightHand).isEmpty();
}

void CDbBundleLayerObjectTable::Creer_Bundle_Si_Nul(short layer, bool rightHand, short count)
{
    t_Bundle& bundle = Impl->Avoir_Bundle(layer, rightHand);
    // A list that has sets keeps them whatever count says; a count of 0 leaves the bundle null.
    if (bundle.isEmpty())
        Resize_Bundle_Hdl(bundle, 0, count);
}

void CDbBundleLayerObjectTable::Ajouter_Index_A_Bundle_Solo(short layer, bool rightHand, short index, short code)
{
    // A null bundle has no valid index, so the list has to be created first for the code to be
    // kept.
    if (t_Ensemble ensemble = Ensemble_Du_Bundle(Impl->Avoir_Bundle(layer, rightHand), index))
        LIB_Ajouter_Element_A_Ensemble(code, ensemble);
}

void CDbBundleLayerObjectTable::Retire_Index_De_Bundle(short code, short index, short layer, bool rightHand)
{
    if (t_Ensemble ensemble = Ensemble_Du_Bundle(Impl->Avoir_Bundle(layer, rightHand), index))
        LIB_Retirer_Element_A_Ensemble(code, ensemble);
}

bool CDbBundleLayerObjectTable::Index_Du_Bundle_Est_Libre(short layer, bool rightHand, short index, short code)
{
    // An index outside the list also counts as free, because no set there can hold the code.
    return !Bundle_Recense_Index(layer, rightHand, index, code);
}

bool CDbBundleLayerObjectTable::Bundle_Recense_Index(short layer, bool rightHand, short index, short code) const
{
    t_Ensemble ensemble = Ensemble_Du_Bundle(Impl->Avoir_Bundle(layer, rightHand), index);
    return ensemble != nullptr && LIB_Element_Appartient_A_Ensemble(code, ensemble);
}

void CDbBundleLayerObjectTable::Ajuster_Qte_Bundle(short layer, short oldCount, short newCount, bool rightHand)
{
    t_Bundle& bundle = Impl->Avoir_Bundle(layer, rightHand);
    // An empty list is filled from 0 whatever oldCount says: with oldCount 2 and newCount 4 it
    // gets four sets, where counting from 2 would give two.
    if (bundle.isEmpty())
        Resize_Bundle_Hdl(bundle, 0, newCount);
    else
        Resize_Bundle_Hdl(bundle, oldCount, newCount);
}

void CDbBundleLayerObjectTable::Ajoute_Bundle_Null()
{
    Impl->Gauche.append(t_Bundle());
    Impl->Droite.append(t_Bundle());
}

void CDbBundleLayerObjectTable::Retirer_Bundle_Selon_Index(short position)
{
    KIV_ASSERT(position >= 0 && position < Impl->Gauche.size());
    // The code sets go first, since removing the entries destroys only the pointers to them.
    CDbBundleLayerObjectTableImpl::releaseBundle(Impl->Gauche[position]);
    CDbBundleLayerObjectTableImpl::releaseBundle(Impl->Droite[position]);
    Impl->Gauche.remove(position);
    Impl->Droite.remove(position);
}

CDbBundleLayerObjectTable* Nouvelle_Table_Bundle_Layer(short layerCount)
{
    // The constructor would quietly turn a negative count into 0, so it is refused here.
    if (layerCount < 0)
        KIV_FAIL("Unexpected error.");
    return new CDbBundleLayerObjectTable(layerCount);
}

void Detruire_Table_Bundle_Layer(CDbBundleLayerObjectTable** handle)
{
    KIV_ASSERT(handle != nullptr);
    // The table pointer itself may be null; it is null afterwards in either case, so a second call
    // does nothing.
    delete *handle;
    *handle = nullptr;
}

void Ajoute_Sur_Table_Bundle_Layer(CDbBundleLayerObjectTable* table, short* error)
{
    *error = 0;
    if (table == nullptr) {
        *error = 3051;
        return;
    }
    table->Ajoute_Bundle_Null();
}

void Retirer_De_Table_Bundle_Layer(CDbBundleLayerObjectTable* table, short layer, short* error)
{
    *error = 0;
    if (table == nullptr) {
        *error = 3051;
        return;
    }
    if (layer < 1 || layer > table->Get_Nb_Layers()) {
        *error = 3048;
        return;
    }
    // Layers are 1-based for the caller and positions 0-based below: layer 3 removes position 2.
    table->Retirer_Bundle_Selon_Index(static_cast<short>(layer - 1));
}

} // namespace KivSystem
