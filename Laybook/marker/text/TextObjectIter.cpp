#include "Laybook/marker/text/TextObjectIter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/objects/Polygone.h"

#include <QCoreApplication>

namespace KivSystem {

CDbTextObjectIter::~CDbTextObjectIter() = default;

CDbTexObjectVoidPtrIter::CDbTexObjectVoidPtrIter(t_Liste_VoidPtr const& list) : Iter(new t_IterNIntListe<void*>(&list))
{
}

CDbTexObjectVoidPtrIter::CDbTexObjectVoidPtrIter(t_Liste_VoidPtr const* list) : Iter(new t_IterNIntListe<void*>(list))
{
}

CDbTexObjectVoidPtrIter::~CDbTexObjectVoidPtrIter()
{
    delete Iter;
}

CDbTextPolyTableIter::CDbTextPolyTableIter(CDbPolygone const& polygon) : CDbTexObjectVoidPtrIter(polygon.Textes)
{
}

t_Liste_VoidPtr* Nouvelle_Liste_De_N_Textes(short n)
{
    if (n < 0)
        KIV_THROW(FatalError(QCoreApplication::translate("QCoreApplication", "Unexpected error.")));
    return new t_Liste_VoidPtr(n);
}

bool CDbTexObjectVoidPtrIter::Suivant(CDbTextObject**)
{
    KIV_NOT_BUILT_YET();
}

void CDbTexObjectVoidPtrIter::Debut()
{
    KIV_NOT_BUILT_YET();
}

void Copie_Liste_De_Textes(t_Liste_VoidPtr const&, t_Liste_VoidPtr*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Mk_Ajouter_Texte_A_Liste_De_Texte(t_Liste_VoidPtr*, CDbTextObject*, bool)
{
    KIV_NOT_BUILT_YET();
}

bool Un_Texte_Selectionne_Dans_Layer(CDbTissusObject*, short, CDbTextObject**, bool*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
