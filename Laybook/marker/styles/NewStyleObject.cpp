/*
 * Describes a style before it exists, by its name, size nest and breakdown lists per fabric, and
 * generates real styles from that description. A description is filled either from a nest, with
 * lists of its sizes, or from an existing style, whose lists are copied. Generation first builds a
 * style shaped by the description's first list, so a list must stand at position 0, then copies
 * the breakdowns into it list by list. The new style receives its own copy of the nest and of the
 * list contents, so the description keeps what it owns.
 */
#include "Laybook/marker/styles/NewStyleObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "KivCore/core/Logger.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <memory>

namespace KivSystem {

// The description owns its lists and its nest. The pieces in Pieces are not deleted here.
CDbNewStyleObject::~CDbNewStyleObject()
{
    delete BreakDowns;
    delete Gradation;
}

CDbNewStyleObjectTable::~CDbNewStyleObjectTable()
{
    for (CDbNewStyleObject* description : *this)
        delete description;
}

// Takes over the nest, even when it throws, so the caller must not delete it afterwards. With 2
// fabrics, a nest of 5 sizes and 3 layers it builds 2 lists of 5 sizes with 3 quantities each;
// their fabric numbers stay 0 until Set_Index_Tissu.
CDbNewStyleObject::CDbNewStyleObject(QString name, short sourceKind, short patternVersion, long fileFlag,
                                     long groupsPosition, t_Gradation* nest, short fabricCount, short layerCount)
    : Nom(name),
      Version_Patron(patternVersion),
      Sorte_Source(sourceKind),
      Flag_Fichier(fileFlag),
      Position_Groupes(groupsPosition),
      Gradation(nest),
      BreakDowns(new CDbBreakDownsParTissuTableObject())
{
    // A constructor that throws runs no destructor: the nest taken and the lists built
    // go here.
    try {
        for (short fabric = 0; fabric < fabricCount; ++fabric) {
            // Asserted inside the loop, so a null nest is accepted when there are no fabrics to
            // build lists for.
            KIV_ASSERT(nest != nullptr);
            short const count = nest->Nid_Nb_Grandeurs();
            short code = 0;
            std::unique_ptr<CDbLayerGrandeursObjectTable> list(
                Nouvelle_Liste_N_Grandeurs_Layer(count, layerCount, &code));
            // A nest without sizes or a layer count of 0 ends here, since the list builder refuses
            // counts that are not above 0.
            if (code != 0)
                KIV_FAIL("Unexpected error:invalid layers of the size of the new list.");
            for (short size = 0; size < count; ++size) {
                CDbStyleGrandeurObject& entry = *list->Get_Grandeur_Style(size);
                entry.No_Grandeur = nest->Get_Numero_Grandeur(size);
                nest->Get_Appellation(size, entry.Appellation);
            }
            BreakDowns->append(list.release());
        }
    } catch (...) {
        delete BreakDowns;
        delete Gradation;
        throw;
    }
}

CDbNewStyleObject::CDbNewStyleObject(QString name, short sourceKind, short patternVersion, long fileFlag,
                                     long groupsPosition, t_Gradation* nest, short fabricCount, short layerCount,
                                     QList<CDbPieceObject*> pieces)
    : CDbNewStyleObject(name, sourceKind, patternVersion, fileFlag, groupsPosition, nest, fabricCount, layerCount)
{
    // The delegated constructor has finished by now, so a throw from here on does run the
    // destructor and needs no cleanup of its own.
    Pieces = pieces;
}

CDbNewStyleObject::CDbNewStyleObject(short layerCount, CDbStyleObject* style)
    : BreakDowns(new CDbBreakDownsParTissuTableObject())
{
    try {
        KIV_ASSERT(style != nullptr);
        Nom = style->Get_Style_Name();
        // Skipped positions leave no gap: if position 1 of three has no list, the style's list 2
        // becomes list 1 here. The fabric number copied with each list, not its position, tells
        // which fabric it is for.
        for (short i = 0; i < style->Get_Nb_LGL(); ++i) {
            CDbLayerGrandeursObjectTable* const source = style->Get_LGL(i);
            short const count = source != nullptr ? source->Get_Nb_Grandeurs_Style() : short(0);
            short code = 0;
            std::unique_ptr<CDbLayerGrandeursObjectTable> list(
                Nouvelle_Liste_N_Grandeurs_Layer(count, layerCount, &code));
            // A position without list or sizes has nothing to describe.
            if (code != 0 || list == nullptr)
                continue;
            list->No_Tissu = source->No_Tissu;
            // The new list has layerCount layers in each size, so a source size with another count
            // makes the copy report an error and the construction fail.
            source->Copier_L_G_G1_Dans_L_G_G2(list.get(), &code);
            if (code != 0)
                KIV_FAIL("Unexpected error:invalid layers of the size of the new list.");
            BreakDowns->append(list.release());
        }
    } catch (...) {
        delete BreakDowns;
        throw;
    }
}

short CDbNewStyleObject::Get_Nb_LGL() const
{
    return static_cast<short>(BreakDowns->size());
}

CDbLayerGrandeursObjectTable* CDbNewStyleObject::Get_LGL(short p)
{
    return BreakDowns->Liste_A(p);
}

CDbLayerGrandeursObjectTable const* CDbNewStyleObject::Get_LGL(short p) const
{
    return BreakDowns->Liste_A(p);
}

void CDbNewStyleObject::Set_Index_Tissu(short p, short fabricNumber)
{
    BreakDowns->Set_Index_Tissu(p, fabricNumber);
}

// The new table is made before the old one goes, so a failed allocation leaves the description
// intact. Lists obtained earlier through Get_LGL are destroyed with the old table.
void CDbNewStyleObject::Nouvelle_Liste_BreakDowns()
{
    std::unique_ptr<CDbBreakDownsParTissuTableObject> vide(new CDbBreakDownsParTissuTableObject());
    delete BreakDowns;
    BreakDowns = vide.release();
}

bool CDbNewStyleObject::Est_Un_New_Style_Block()
{
    return Est_Un_Nom_Style_Bloc(Nom);
}

namespace {

// True at the first size that differs; a list without sizes gives false.
bool Une_Grandeur_D_Autres_Layers(CDbLayerGrandeursObjectTable const& list, short layerCount)
{
    for (short size = 0; size < list.Get_Nb_Grandeurs_Style(); ++size) {
        if (list.Get_Grandeur_Style(size)->Get_Nb_Layers() != layerCount)
            return true;
    }
    return false;
}

} // namespace

// Steps 2 to 5 of both generators: the style, still the generator's, with a copy of
// the nest, the description's name and pattern version.
std::unique_ptr<CDbStyleObject> CDbNewStyleObject::Nouveau_Style_Genere(short fabricCount, short layerCount) const
{
    // The size count of the first list alone shapes the new style; the later lists have no say in
    // it.
    short const sizes = Get_LGL(0)->Get_Nb_Grandeurs_Style();
    // The style takes the nest copy at once, also when it throws.
    std::unique_ptr<CDbStyleObject> style(
        new CDbStyleObject(fabricCount, sizes, layerCount, new t_Gradation(Gradation)));
    style->Set_Nom_Fichier_Original_Link_Info(Nom);
    style->Version_Patron = Version_Patron;
    return style;
}

// The style is handed out only when the generation returns: on a throw it is freed.
void CDbNewStyleObject::Genere_Un_Style(short fabricCount, short layerCount, CDbStyleObject** style)
{
    KIV_ASSERT(style != nullptr);
    std::unique_ptr<CDbStyleObject> genere = Nouveau_Style_Genere(fabricCount, layerCount);
    for (short i = 0; i < Get_Nb_LGL(); ++i) {
        CDbLayerGrandeursObjectTable* const source = Get_LGL(i);
        CDbLayerGrandeursObjectTable* const cible = genere->Get_LGL(i);
        if (source == nullptr || cible == nullptr)
            continue;
        // Tested ahead of the copy, which would report differing layers as an error and so become
        // fatal below. What remains fatal is a target with fewer sizes than its source.
        if (Une_Grandeur_D_Autres_Layers(*source, layerCount) || Une_Grandeur_D_Autres_Layers(*cible, layerCount)) {
            // The later lists stay as built: numbers 0, no names, no garments.
            DefaultLogger(2) << "Style generation stopped at a breakdown list of another layer count:"
                             << Nom << i;
            break;
        }
        short code = 0;
        source->Copier_L_G_G1_Dans_L_G_G2(cible, &code);
        if (code != 0)
            KIV_FAIL("Unexpected error:copy fail.");
    }
    *style = genere.release();
}

// Sizes or layers beyond what the style was built with are left out rather than
// written outside its lists.
void CDbNewStyleObject::Genere_Un_Style_Special(short fabricCount, short layerCount, CDbStyleObject** style,
                                                short* code)
{
    // Unlike Genere_Un_Style, this generator does not stop at a list of another layer count; it
    // copies the part that fits and goes on with the next list.
    KIV_ASSERT(style != nullptr);
    *code = 0;
    std::unique_ptr<CDbStyleObject> genere = Nouveau_Style_Genere(fabricCount, layerCount);
    for (short i = 0; i < Get_Nb_LGL(); ++i) {
        CDbLayerGrandeursObjectTable const* const source = Get_LGL(i);
        CDbLayerGrandeursObjectTable* const cible = genere->Get_LGL(i);
        if (source == nullptr || cible == nullptr)
            continue;
        short const sizes = std::min(source->Get_Nb_Grandeurs_Style(), cible->Get_Nb_Grandeurs_Style());
        for (short j = 0; j < sizes; ++j) {
            CDbStyleGrandeurObject const& de = *source->Get_Grandeur_Style(j);
            CDbStyleGrandeurObject& vers = *cible->Get_Grandeur_Style(j);
            vers.No_Grandeur = de.No_Grandeur;
            vers.Appellation = de.Appellation;
            // The smallest of the three counts keeps both the read and the write inside their
            // lists. With layerCount 3, 2 layers in the source and 3 in the target, layers 0 and 1
            // are copied and layer 2 keeps the quantity it was built with.
            short const layers = std::min({layerCount, de.Get_Nb_Layers(), vers.Get_Nb_Layers()});
            for (short l = 0; l < layers; ++l)
                vers.Set_Qte_BreakDown_Grandeur_Layer(l, de.Get_Qte_BreakDown_Grandeur_Layer(l));
        }
    }
    *style = genere.release();
}

void CDbNewStyleObjectTable::Retirer_Et_Detruire_Un_New_Style(t_0_Based p)
{
    // Fetched before the erase, which removes only the pointer from the table and would leave
    // nothing to delete. Later descriptions move down one position.
    CDbNewStyleObject* const description = at(static_cast<size_t>(static_cast<short>(p)));
    erase(begin() + static_cast<short>(p));
    delete description;
}

} // namespace KivSystem
