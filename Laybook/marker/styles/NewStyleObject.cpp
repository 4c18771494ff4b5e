#include "Laybook/marker/styles/NewStyleObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/pattern/grading/Gradation.h"

#include <QList>
#include <QString>

#include <memory>

namespace KivSystem {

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
            KIV_ASSERT(nest != nullptr);
            short const count = nest->Nid_Nb_Grandeurs();
            short code = 0;
            std::unique_ptr<CDbLayerGrandeursObjectTable> list(
                Nouvelle_Liste_N_Grandeurs_Layer(count, layerCount, &code));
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

CDbNewStyleObject::CDbNewStyleObject(QString, short, short, long, long, t_Gradation*, short, short,
                                     QList<CDbPieceObject*>)
{
    KIV_NOT_BUILT_YET();
}

CDbNewStyleObject::CDbNewStyleObject(short, CDbStyleObject*)
{
    KIV_NOT_BUILT_YET();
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

void CDbNewStyleObject::Set_Index_Tissu(short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbNewStyleObject::Genere_Un_Style(short, short, CDbStyleObject**)
{
    KIV_NOT_BUILT_YET();
}

void CDbNewStyleObject::Genere_Un_Style_Special(short, short, CDbStyleObject**, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
