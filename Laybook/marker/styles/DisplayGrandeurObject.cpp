/*
 * Builds, orders and searches the lists of sizes shown to the user. The add functions scan a list
 * for an entry with the same keys and append a new one at the end only when none is found, so
 * display order comes from a separate call to the sort. Two tables hold pointers and delete their
 * entries, while the table of cut-down pairs holds plain values that can be written to and read
 * from a stream. Positions are 0-based in some methods and 1-based in others, so check the base
 * before passing a result on.
 */
#include "Laybook/marker/styles/DisplayGrandeurObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/containers/Tri_Shell.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"

#include <QDataStream>

#include <memory>

namespace KivSystem {

namespace {

// Must stay equal to the -32000 that the header uses as the default of Valeur_CD and tests in
// Le_Display_Grandeur_Est_En_CutDown.
constexpr short kSansCutDown = -32000;

// A template because the two entry classes share these field names but no base class. The style
// decides first, and the sizes are compared only within one style.
template <class Entree>
bool Avant_Selon_Style_Et_Grandeur(Entree const& a, Entree const& b)
{
    if (a.No_Style != b.No_Style)
        return a.No_Style < b.No_Style;
    return Grandeur_1_Plus_Petit_Grandeur_2(a.No_Grandeur, a.Valeur_CD, b.No_Grandeur, b.Valeur_CD);
}

// Makes no duplicate check: both callers scan the table first. The entry belongs to the unique_ptr
// until release() hands it to the table.
void Ajouter_Entree(CDbDisplayGrandeurObjectTable* table, short sizeNumber, short cutDownValue, QString const& name,
                    short quantity, short style, short orientation)
{
    std::unique_ptr<CDbDisplayGrandeurObject> entry(new CDbDisplayGrandeurObject);
    entry->No_Grandeur = sizeNumber;
    entry->Valeur_CD = cutDownValue;
    entry->Appellation = name;
    entry->Quantite = quantity;
    entry->No_Style = style;
    entry->Resume_Sens = orientation;
    table->Ajoute_Un_Display_Grandeur(entry.release());
}

} // namespace

CDbDisplayGrandeurObjectTable::~CDbDisplayGrandeurObjectTable()
{
    // The vector itself would free only its pointers, not the entries behind them.
    qDeleteAll(*this);
}

short CDbDisplayGrandeurObjectTable::Ajoute_Un_Display_Grandeur(CDbDisplayGrandeurObject* entry)
{
    KIV_ASSERT(entry != nullptr);
    append(entry);
    return static_cast<short>(size() - 1);
}

void CDbDisplayGrandeurObjectTable::Vider_Liste_Display_Grandeurs()
{
    // qDeleteAll leaves the freed pointers in the vector, so clear() has to follow or the
    // destructor would delete them again.
    qDeleteAll(*this);
    clear();
}

// Only the pointers are reordered, so a pointer to an entry stays good, but a position returned by
// an earlier add may now belong to another entry.
void CDbDisplayGrandeurObjectTable::Trie_Liste_Grandeur_Display()
{
    Tri_Shell(*this, [](CDbDisplayGrandeurObject const* a, CDbDisplayGrandeurObject const* b) {
        return Avant_Selon_Style_Et_Grandeur(*a, *b);
    });
}

void Ajouter_Une_Grandeur_Display(CDbDisplayGrandeurObjectTable* table, short sizeNumber, QString const& name,
                                  short quantity, short style, short orientation)
{
    KIV_ASSERT(table != nullptr);
    // The cut-down value is not part of this test: an entry for size 5 of style 1 with cut-down
    // value 3 also stops size 5 of style 1 from being added. The entry found keeps its quantity.
    for (CDbDisplayGrandeurObject const* entry : *table) {
        if (entry->No_Grandeur == sizeNumber && entry->No_Style == style)
            return;
    }
    Ajouter_Entree(table, sizeNumber, kSansCutDown, name, quantity, style, orientation);
}

void Ajouter_Une_Grandeur_Display_CD(CDbDisplayGrandeurObjectTable* table, short sizeNumber, short cutDownValue,
                                     QString const& name, short quantity, short style, short orientation)
{
    KIV_ASSERT(table != nullptr);
    // Here the cut-down value is part of the key, so size 5 of style 1 can appear once for each
    // cut-down value. Name and orientation of an entry found stay as they were.
    for (CDbDisplayGrandeurObject* entry : *table) {
        if (entry->No_Grandeur == sizeNumber && entry->Valeur_CD == cutDownValue && entry->No_Style == style) {
            // A pair already shown only takes the new quantity.
            entry->Quantite = quantity;
            return;
        }
    }
    Ajouter_Entree(table, sizeNumber, cutDownValue, name, quantity, style, orientation);
}

void Detruire_Display_Grandeur(CDbDisplayGrandeurObject** handle)
{
    KIV_ASSERT(handle != nullptr);
    // Deleting null does nothing, so a handle already cleared may be passed again.
    delete *handle;
    *handle = nullptr;
}

void Detruire_Liste_De_Display(CDbDisplayGrandeurObjectTable** handle)
{
    KIV_ASSERT(handle != nullptr);
    // The table's destructor deletes the entries too, so pointers to them end here.
    delete *handle;
    *handle = nullptr;
}

void CDbGrandeurCutDownDisplayObject::write(QDataStream& stream) const
{
    // The casts fix each value at 16 bits, eight bytes in all. read() takes them in this same
    // order, so the two must change together.
    stream << qint16(Premiere_Grandeur) << qint16(Seconde_Grandeur) << qint16(No_Style) << qint16(Quantite);
}

void CDbGrandeurCutDownDisplayObject::read(QDataStream& stream)
{
    // Values land in locals first, so the fields change together or not at all. A stream that had
    // already failed before the call also leaves them untouched, as its status stays set.
    qint16 first = 0;
    qint16 second = 0;
    qint16 style = 0;
    qint16 quantity = 0;
    stream >> first >> second >> style >> quantity;
    // A short record leaves the pair as it was.
    if (stream.status() != QDataStream::Ok)
        return;
    Premiere_Grandeur = first;
    Seconde_Grandeur = second;
    No_Style = style;
    Quantite = quantity;
}

short CDbDisplayGrandCutDownLayerObjectTable::Retourne_Ind_Grand_CD_Display_Si_Existe(short first, short second,
                                                                                      short style) const
{
    for (int position = 0; position < size(); ++position) {
        CDbGrandeurCutDownDisplayObject const& entry = at(position);
        // The result is 1-based so that 0 can mean none, whereas the removal below takes a 0-based
        // position: a pair found as 3 is removed with 2.
        if (entry.Premiere_Grandeur == first && entry.Seconde_Grandeur == second && entry.No_Style == style)
            return static_cast<short>(position + 1);
    }
    return 0;
}

void CDbDisplayGrandCutDownLayerObjectTable::Retirer_Une_Grandeur_CutDown_Display(t_0_Based position)
{
    KIV_ASSERT(!isEmpty());
    if (position >= size())
        KIV_FAIL("Delete error.");
    // Later pairs move down one place, so indexes found for them before the removal no longer fit.
    remove(position);
}

CDbDisplayOptionObjectTable::CDbDisplayOptionObjectTable(short n)
{
    // Needed because fill() reads a negative size as "keep the current size" and would raise
    // nothing.
    if (n < 0)
        KIV_FAIL("Unexpected error.");
    fill(nullptr, n);
}

CDbDisplayOptionObjectTable::~CDbDisplayOptionObjectTable()
{
    // Slots still null are harmless here, since deleting null does nothing.
    qDeleteAll(*this);
}

CDbDisplayOptionGrandeurObject* Nouveau_Display_Option_Grandeur()
{
    return new CDbDisplayOptionGrandeurObject;
}

CDbDisplayOptionObjectTable* CDbDisplayOptionObjectTable::Nouvelle_Liste_Display_De_Display_Option(short count)
{
    return new CDbDisplayOptionObjectTable(count);
}

short CDbDisplayOptionObjectTable::Ajoute_Une_Grandeur_Display_Option_Liste(CDbDisplayOptionGrandeurObject* entry)
{
    KIV_ASSERT(entry != nullptr);
    // Entries go after the empty slots and do not fill them: in a table made with 3 slots the
    // first entry gets position 3.
    append(entry);
    return static_cast<short>(size() - 1);
}

void CDbDisplayOptionObjectTable::Ajouter_Une_Grandeur_Display_Si_Non_Dedans(short sizeNumber, short cutDownValue,
                                                                             QString const& name, short secondSize,
                                                                             short secondCutDown, short style,
                                                                             bool withBundle, short bundle)
{
    // A table made with n slots holds them empty until the end: they are no entry.
    for (CDbDisplayOptionGrandeurObject const* entry : *this) {
        // The second size and its cut-down value are not compared. With withBundle, the same size
        // in bundles 1 and 2 gives two entries; without it, the second call adds nothing.
        if (entry != nullptr && entry->No_Grandeur == sizeNumber && entry->Valeur_CD == cutDownValue
            && entry->No_Style == style && (!withBundle || entry->Bundle == bundle))
            return;
    }
    std::unique_ptr<CDbDisplayOptionGrandeurObject> entry(Nouveau_Display_Option_Grandeur());
    entry->No_Grandeur = sizeNumber;
    entry->Valeur_CD = cutDownValue;
    entry->Appellation = name;
    entry->No_Grandeur_2 = secondSize;
    entry->Valeur_CD_2 = secondCutDown;
    entry->No_Style = style;
    if (withBundle) {
        entry->Bundle = bundle;
        // With a second size of -32000, Bundle_2 keeps its default 0.
        if (secondSize != kSansCutDown)
            entry->Bundle_2 = bundle;
    }
    Ajoute_Une_Grandeur_Display_Option_Liste(entry.release());
}

void CDbDisplayOptionObjectTable::Trie_Liste_Grandeur_Display_Option(bool withBundle)
{
    // Empty slots stay ahead of every entry.
    Tri_Shell(*this, [withBundle](CDbDisplayOptionGrandeurObject const* a, CDbDisplayOptionGrandeurObject const* b) {
        if (a == nullptr || b == nullptr)
            return a == nullptr;
        if (a->No_Style != b->No_Style)
            return a->No_Style < b->No_Style;
        return Avant_Selon_Style_Et_Grandeur(*a, *b) && (!withBundle || a->Bundle <= b->Bundle);
    });
}

// Counts only up to the given position, so the result is the entry's rank among its equals. If
// positions 1 and 3 match and 2 does not, position 1 gives 1 and position 3 gives 2. An entry
// counts itself, so the result is at least 1 unless the slot is empty.
short CDbDisplayOptionObjectTable::Retourne_Nombre_Bundles_Identiques_Liste(short position)
{
    if (position < 1 || position > size())
        KIV_FAIL("Unexpected error.");
    CDbDisplayOptionGrandeurObject const* const reference = at(position - 1);
    // An empty slot is no entry: nothing equals it.
    if (reference == nullptr)
        return 0;
    short total = 0;
    for (int i = 0; i < position; ++i) {
        CDbDisplayOptionGrandeurObject const* const entry = at(i);
        if (entry != nullptr && entry->No_Grandeur_2 == reference->No_Grandeur_2
            && entry->Valeur_CD_2 == reference->Valeur_CD_2 && entry->Bundle_2 == reference->Bundle_2
            && entry->No_Style == reference->No_Style)
            ++total;
    }
    return total;
}

} // namespace KivSystem
