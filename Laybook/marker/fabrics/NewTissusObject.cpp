/*
 * Holds descriptions of fabrics to be made, each with a name, a text and one width per layer, and
 * turns them into real fabrics. The descriptions sit in lists, and a table holds the lists; one
 * description may be in several lists by the same pointer, so freeing goes through a sweep that
 * clears every slot holding it before deleting it. The copy functions carry names and widths
 * between a description and a fabric. Generation_Tissus walks the table and adds a fabric for each
 * description whose name the fabric table does not have yet.
 */
#include "Laybook/marker/fabrics/NewTissusObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"

#include <QList>
#include <QString>
#include <QVector>
#include <memory>

namespace KivSystem {

CDbNewTissusObject::CDbNewTissusObject(short layerCount, QString name, QString description)
    : Nom(name), Description(description), Largeurs(nullptr)
{
    // Checked before the list is allocated, since the destructor would not run to free it.
    KIV_ASSERT(layerCount >= 0);
    Largeurs = new QList<double>();
    for (short layer = 0; layer < layerCount; ++layer)
        Largeurs->append(0.0);
}

CDbNewTissusObject::~CDbNewTissusObject()
{
    delete Largeurs;
}

// A negative count gives an empty table; otherwise the n slots start null, which every walk over
// the table skips.
CDbNewTissusObjectTableTable::CDbNewTissusObjectTableTable(short n)
    : QVector<CDbNewTissusObjectTable*>(n > 0 ? n : 0, nullptr)
{
}

CDbNewTissusObjectTableTable::~CDbNewTissusObjectTableTable()
{
    // Must come before the lists are deleted, because the descriptions are reached only through
    // their slots.
    Parcours_Liste_De_Liste_Pour_Detruire_Une_Fois_Un_N_Tissu();
    for (CDbNewTissusObjectTable*& liste : *this) {
        delete liste;
        liste = nullptr;
    }
}

// Slots stay where they are, empty ones too, so that list positions still match the
// styles they were built for. A description shared between lists is copied once per
// slot: the copy's lists own theirs apart.
CDbNewTissusObjectTableTable::CDbNewTissusObjectTableTable(CDbNewTissusObjectTableTable const& other)
    : QVector<CDbNewTissusObjectTable*>()
{
    try {
        for (CDbNewTissusObjectTable const* source : other) {
            if (source == nullptr) {
                append(nullptr);
                continue;
            }
            // The list joins the table while still empty, so that the catch below reaches it and
            // whatever it holds by then.
            append(new CDbNewTissusObjectTable());
            CDbNewTissusObjectTable& copie = *last();
            for (CDbNewTissusObject const* description : *source) {
                if (description == nullptr) {
                    copie.append(nullptr);
                    continue;
                }
                // Owned here until its fields are set: a throw before it joins the list frees it,
                // as the cleanup below sees only what is in a list.
                std::unique_ptr<CDbNewTissusObject> nouvelle(
                    new CDbNewTissusObject(description->Get_Nb_Largeurs(), description->Nom, description->Description));
                nouvelle->Largeur = description->Largeur;
                nouvelle->Valeur = description->Valeur;
                *nouvelle->Largeurs = *description->Largeurs;
                copie.append(nouvelle.release());
            }
        }
    } catch (...) {
        // No destructor runs for a constructor that throws.
        Parcours_Liste_De_Liste_Pour_Detruire_Une_Fois_Un_N_Tissu();
        qDeleteAll(*this);
        throw;
    }
}

// A position outside the list is ignored. The widths after it move down one layer: taking position
// 0 from 1.5, 1.6, 1.4 makes 1.6 the width of layer 1.
void CDbNewTissusObject::Retire_Largeur_A_Position(long position)
{
    if (position < 0 || position >= Largeurs->size())
        return;
    Largeurs->removeAt(static_cast<int>(position));
}

// Writing past the end would reach memory the list does not hold.
void CDbNewTissusObject::Set_Largeur(long position, double width)
{
    KIV_ASSERT(position >= 0 && position < Largeurs->size());
    (*Largeurs)[static_cast<int>(position)] = width;
}

// Layers count from 1, so layer 1 is position 0, unlike Set_Largeur, which takes the position
// itself.
void CDbNewTissusObject::Set_Largeur_Layer_New_Tissu(short layer, double width)
{
    KIV_ASSERT(layer >= 1);
    if (layer > Get_Nb_Largeurs())
        KIV_FAIL("Unexpected error.");
    (*Largeurs)[layer - 1] = width;
}

double CDbNewTissusObject::Get_Largeur_Layer_New_Tissu(short layer) const
{
    KIV_ASSERT(layer >= 1);
    if (layer > Get_Nb_Largeurs())
        KIV_FAIL("Unexpected error.");
    return Largeurs->at(layer - 1);
}

// Compares exactly, without tolerance. An empty list counts as uniform: the loop never runs, so
// first() is not called on it.
bool CDbNewTissusObject::Largeur_New_Tissu_Est_Unique() const
{
    for (double largeur : *Largeurs) {
        if (largeur != Largeurs->first())
            return false;
    }
    return true;
}

// Layer 1 gives its width to the others. Starting at 1 also keeps first() from being called on an
// empty list.
void CDbNewTissusObject::Unifier_Largeurs_Layer_Du_New_Tissu()
{
    for (int i = 1; i < Largeurs->size(); ++i)
        (*Largeurs)[i] = Largeurs->first();
}

bool CDbNewTissusObjectTable::Est_Dans_L_Tissus_New_Actuelle(QString name) const
{
    for (CDbNewTissusObject const* description : *this) {
        if (description != nullptr && description->Nom.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The first match in table order, ignoring case; null in found when there is none. The description
// still belongs to the lists.
bool CDbNewTissusObjectTableTable::Est_Dans_New_Tissus_Ouverts(QString name, CDbNewTissusObject** found)
{
    KIV_ASSERT(found != nullptr);
    *found = nullptr;
    for (CDbNewTissusObjectTable const* liste : *this) {
        if (liste == nullptr)
            continue;
        for (CDbNewTissusObject* description : *liste) {
            if (description != nullptr && description->Nom.compare(name, Qt::CaseInsensitive) == 0) {
                *found = description;
                return true;
            }
        }
    }
    return false;
}

// Matches by pointer, not by name: another description of the same name keeps its slot.
void CDbNewTissusObjectTableTable::Set_A_Null_Les_Tissus_Identiques_A_New_Tissu_Ref(CDbNewTissusObject* reference)
{
    for (CDbNewTissusObjectTable* liste : *this) {
        if (liste == nullptr)
            continue;
        for (CDbNewTissusObject*& description : *liste) {
            if (description == reference)
                description = nullptr;
        }
    }
}

void CDbNewTissusObjectTableTable::Parcours_Liste_De_Liste_Pour_Detruire_Une_Fois_Un_N_Tissu()
{
    for (CDbNewTissusObjectTable* liste : *this) {
        if (liste == nullptr)
            continue;
        for (CDbNewTissusObject*& description : *liste) {
            if (description == nullptr)
                continue;
            // Kept apart because description refers to the slot itself, which the next call sets
            // to null. With one description in lists 0 and 2, both slots are cleared when list 0
            // is walked, so list 2 finds null and it is deleted once.
            CDbNewTissusObject* const detruite = description;
            Set_A_Null_Les_Tissus_Identiques_A_New_Tissu_Ref(detruite);
            delete detruite;
            description = nullptr;
        }
    }
}

void Copier_Nom_Et_Description_Du_New_Tissu_A_Tissu(CDbNewTissusObject* description, CDbTissusObject* fabric)
{
    KIV_ASSERT(description != nullptr && fabric != nullptr);
    fabric->setTissusName(description->Nom);
    fabric->setTissusDescription(description->Description);
}

void Copier_Largeurs_Layer_Du_Tissu_A_New_Tissu(CDbTissusObject* fabric, CDbNewTissusObject* description)
{
    KIV_ASSERT(description != nullptr && fabric != nullptr);
    short const layers = fabric->Layers != nullptr ? static_cast<short>(fabric->Layers->size()) : short(0);
    // Compared before the first write, so a differing count leaves the description's widths as
    // they were.
    if (description->Get_Nb_Largeurs() != layers)
        KIV_FAIL("Unexpected error.");
    for (short layer = 1; layer <= layers; ++layer)
        description->Set_Largeur_Layer_New_Tissu(layer, fabric->Get_Largeur_Layer_Tissu(layer));
}

// The layers before a missing width keep the width they were given.
void Copier_Largeurs_Layer_Du_New_Tissu_A_Tissu(CDbNewTissusObject* description, CDbTissusObject* fabric)
{
    KIV_ASSERT(description != nullptr && fabric != nullptr);
    short const layers = fabric->Layers != nullptr ? static_cast<short>(fabric->Layers->size()) : short(0);
    // Widths beyond the fabric's layers are not read. With 2 widths for 3 layers, the getter fails
    // at layer 3.
    for (short layer = 1; layer <= layers; ++layer)
        fabric->Set_Largeur_Layer_Tissu(layer, description->Get_Largeur_Layer_New_Tissu(layer));
}

void Generation_Tissus(short layerCount, bool withSpacing, CDbNewTissusObjectTableTable* lists,
                       CDbTissusObjectTable& fabrics)
{
    KIV_ASSERT(lists != nullptr);
    for (CDbNewTissusObjectTable* liste : *lists) {
        if (liste == nullptr)
            continue;
        for (CDbNewTissusObject* description : *liste) {
            // The lookup is in the table being filled, so a name added from an earlier list counts
            // too, and the first description decides the widths.
            if (description == nullptr || Tissu_Deja_Existant_Liste_Tissu(fabrics, description->Nom))
                continue;
            short err = 0;
            CDbTissusObject* const fabric = Nouveau_Tissus(layerCount, withSpacing, &err);
            if (err != 0 || fabric == nullptr) {
                if (fabric != nullptr)
                    Detruire_Tissus(fabric, &err);
                // Fabrics appended before this one stay in the table.
                KIV_FAIL("Unexpected error:invalid new fabric.");
            }
            // Until it joins the table the fabric is ours to free.
            try {
                Copier_Nom_Et_Description_Du_New_Tissu_A_Tissu(description, fabric);
                fabric->Code_Largeur = static_cast<double>(description->Largeur);
                Copier_Largeurs_Layer_Du_New_Tissu_A_Tissu(description, fabric);
            } catch (...) {
                // A separate code, not looked at: the exception that led here is the one passed
                // on.
                short ignore = 0;
                Detruire_Tissus(fabric, &ignore);
                throw;
            }
            fabrics.append(fabric);
        }
    }
}

} // namespace KivSystem
