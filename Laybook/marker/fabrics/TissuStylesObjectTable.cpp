#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <QVector>

#include <vector>

namespace KivSystem {

CDbTissuStylesObjectTable::CDbTissuStylesObjectTable(short n) : Styles(new QVector<CDbTissuStyleObject>(n > 0 ? n : 0))
{
}

CDbTissuStylesObjectTable::~CDbTissuStylesObjectTable()
{
    for (CDbTissuStyleObject& entry : *Styles) {
        CDbPolygoneTable::Detruire_Liste_De_Polygones(&entry.Polys);
        delete entry.Liens_Pieces;
        entry.Liens_Pieces = nullptr;
    }
    delete Styles;
}

CDbLiensPiecesTableObject* CDbTissuStylesObjectTable::Get_L_Liens_Pieces(short p)
{
    KIV_ASSERT(p >= 0 && p < Styles->size());
    return Styles->at(p).Liens_Pieces;
}

// The caller keeps the previous table: the link view swaps tables in and out.
void CDbTissuStylesObjectTable::Set_L_Liens_Pieces(short p, CDbLiensPiecesTableObject* links)
{
    KIV_ASSERT(p >= 0 && p < Styles->size());
    (*Styles)[p].Liens_Pieces = links;
}

short CDbTissuStylesObjectTable::Nouveau_Style_Tissu()
{
    Styles->append(CDbTissuStyleObject());
    return Get_Nb_Styles();
}

bool CDbTissuStylesObjectTable::Lien_Pieces_Existe_Dans_Style_Tissu(short p) const
{
    KIV_ASSERT(p >= 0 && p < Styles->size());
    CDbLiensPiecesTableObject const* const links = Styles->at(p).Liens_Pieces;
    return links != nullptr && links->Get_Nb_Liens_Pieces() > 0;
}

CDbPolygoneTable* CDbTissuStylesObjectTable::Get_L_Polys_Style(short p)
{
    KIV_ASSERT(p >= 0 && p < Styles->size());
    return Styles->at(p).Polys;
}

// A second list would orphan the polygons of the first.
CDbPolygoneTable* CDbTissuStylesObjectTable::Creer_Nouvelle_L_Polys_Style(short p)
{
    KIV_ASSERT(p >= 0 && p < Styles->size());
    CDbTissuStyleObject& entry = (*Styles)[p];
    KIV_ASSERT(entry.Polys == nullptr);
    entry.Polys = new CDbPolygoneTable(0);
    return entry.Polys;
}

void CDbTissuStylesObjectTable::Retirer_Style_Tissu(short p)
{
    KIV_ASSERT(p >= 0 && p < Styles->size());
    Purger_Le_Style(&(*Styles)[p]);
    Styles->remove(p);
}

void CDbTissuStylesObjectTable::Purger_Le_Style(CDbTissuStyleObject* entry)
{
    KIV_ASSERT(entry != nullptr);
    CDbPolygoneTable::Detruire_Liste_De_Polygones(&entry->Polys);
    delete entry->Liens_Pieces;
    entry->Liens_Pieces = nullptr;
}

// Entries without lists all compare equal, so a removal found by value could drop the
// wrong style and hand its links to another: removals go by the position each was
// marked at, highest first so the lower positions still hold. Every pair is checked
// before the table changes.
void CDbTissuStylesObjectTable::Traite_Index_Styles(t_NIntListe<std::pair<short, short>> const& pairs)
{
    int const count = Styles->size();
    std::vector<bool> removed(static_cast<std::size_t>(count), false);
    int added = 0;
    for (t_Elem<std::pair<short, short>>* cell = pairs.Get_Premier_Elem(); cell != nullptr;
         cell = pairs.Get_Suivant(cell)) {
        short const before = cell->Valeur.first;
        short const after = cell->Valeur.second;
        KIV_ASSERT(before >= 0 && after >= 0);
        if (before > 0 && after == 0) {
            KIV_ASSERT(before <= count && !removed[static_cast<std::size_t>(before - 1)]);
            removed[static_cast<std::size_t>(before - 1)] = true;
        } else if (before == 0 && after > 0) {
            ++added;
        }
    }
    for (int i = 0; i < added; ++i)
        Nouveau_Style_Tissu();
    for (int p = count - 1; p >= 0; --p) {
        if (removed[static_cast<std::size_t>(p)])
            Retirer_Style_Tissu(static_cast<short>(p));
    }
}

CDbTissuStylesObjectTable* Nouvelle_Liste_De_N_Styles_Tissu(CDbStyleObjectTable* styles, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    // The count goes through a short as everywhere else: a table past its range is
    // refused rather than cut short.
    short const count = styles != nullptr ? static_cast<short>(styles->size()) : short(0);
    if (count < 0) {
        *err = 3002;
        return nullptr;
    }
    return new CDbTissuStylesObjectTable(count);
}

void Detruire_Liste_Styles_Tissu(CDbTissuStylesObjectTable** handle)
{
    if (handle == nullptr || *handle == nullptr)
        return;
    delete *handle;
    *handle = nullptr;
}

// A new style always comes last in the style table, so its entry is appended whatever
// number the caller passes.
void Inserer_Dans_Liste_Styles_Tissu(CDbTissuStylesObjectTable* table, t_1_Based styleNumber, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (table == nullptr) {
        *err = 3077;
        return;
    }
    if (static_cast<short>(styleNumber) > table->Get_Nb_Styles() + 1) {
        *err = 3076;
        return;
    }
    table->Nouveau_Style_Tissu();
}

void Retirer_De_Liste_Styles_Tissu(CDbTissuStylesObjectTable* table, short styleNumber, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (table == nullptr) {
        *err = 3077;
        return;
    }
    if (styleNumber < 1 || styleNumber > table->Get_Nb_Styles()) {
        *err = 3076;
        return;
    }
    table->Retirer_Style_Tissu(static_cast<short>(styleNumber - 1));
}

bool Liens_Pieces_Existent_Dans_Style_Tissu(CDbTissuStylesObjectTable* table)
{
    if (table == nullptr)
        return false;
    for (short p = 0; p < table->Get_Nb_Styles(); ++p) {
        CDbLiensPiecesTableObject const* const links = table->Get_L_Liens_Pieces(p);
        if (links != nullptr && links->Get_Nb_Liens_Pieces() > 0)
            return true;
    }
    return false;
}

} // namespace KivSystem
