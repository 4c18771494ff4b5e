#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

namespace KivSystem {

CDbStyleGrandeurObject::CDbStyleGrandeurObject() : Quantites(new CDbLayerTableQuantite())
{
}

CDbStyleGrandeurObject::CDbStyleGrandeurObject(short layerCount) : Quantites(new CDbLayerTableQuantite(layerCount))
{
}

CDbStyleGrandeurObject::CDbStyleGrandeurObject(CDbStyleGrandeurObject const& other)
    : No_Grandeur(other.No_Grandeur), Appellation(other.Appellation),
      Quantites(new CDbLayerTableQuantite(*other.Quantites))
{
}

CDbStyleGrandeurObject& CDbStyleGrandeurObject::operator=(CDbStyleGrandeurObject const& other)
{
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
    if (sizeCount <= 0 || layerCount <= 0)
        KIV_FAIL("Unexpected error.");
    Grandeurs = new QVector<CDbStyleGrandeurObject>(sizeCount, CDbStyleGrandeurObject(layerCount));
}

CDbLayerGrandeursObjectTable::~CDbLayerGrandeursObjectTable()
{
    delete Grandeurs;
}

CDbBreakDownsParTissuTableObject::~CDbBreakDownsParTissuTableObject()
{
    qDeleteAll(*this);
}

CDbLayerGrandeursObjectTable* Nouvelle_Liste_N_Grandeurs_Layer(short sizeCount, short layerCount, short* code)
{
    *code = 0;
    if (sizeCount > 0 && layerCount > 0)
        return new CDbLayerGrandeursObjectTable(sizeCount, layerCount);
    *code = 3002;
    return nullptr;
}

short CDbStyleGrandeurObject::Get_Qte_BreakDown_Grandeur_Layer(t_0_Based) const
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleGrandeurObject::Set_Qte_BreakDown_Grandeur_Layer(t_0_Based, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbLayerGrandeursObjectTable::Get_Qte_BreakDown_Grandeur_Layer(t_0_Based, t_0_Based) const
{
    KIV_NOT_BUILT_YET();
}

void CDbLayerGrandeursObjectTable::Set_Qte_BreakDown_Grandeur_Layer(t_0_Based, t_0_Based, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbLayerGrandeursObjectTable::Set_Numero_Grandeur(long, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbLayerGrandeursObjectTable::Get_Appellation_Grandeur(long, QString&) const
{
    KIV_NOT_BUILT_YET();
}

void CDbLayerGrandeursObjectTable::Set_Appellation_Grandeur(long, QString)
{
    KIV_NOT_BUILT_YET();
}

void CDbLayerGrandeursObjectTable::Copier_L_G_G1_Dans_L_G_G2(CDbLayerGrandeursObjectTable*, short*)
{
    KIV_NOT_BUILT_YET();
}

short CDbLayerGrandeursObjectTable::Quantite_Vetement_Par_Grandeur(CDbTissusObject const*, short, CDbPieceObject*,
                                                                   short)
{
    KIV_NOT_BUILT_YET();
}

void CDbBreakDownsParTissuTableObject::Set_Index_Tissu(short, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbBreakDownsParTissuTableObject::Get_Nb_Grandeurs_Style(short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbBreakDownsParTissuTableObject::Set_Numero_Grandeur(short, short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbBreakDownsParTissuTableObject::Get_Appellation_Grandeur(short, short, QString&) const
{
    KIV_NOT_BUILT_YET();
}

void CDbBreakDownsParTissuTableObject::Set_Appellation_Grandeur(short, short, QString)
{
    KIV_NOT_BUILT_YET();
}

short CDbBreakDownsParTissuTableObject::Get_Qte_BreakDown_Grandeur_Layer(short, t_0_Based, t_0_Based) const
{
    KIV_NOT_BUILT_YET();
}

void CDbBreakDownsParTissuTableObject::Set_Qte_BreakDown_Grandeur_Layer(short, t_0_Based, t_0_Based, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbBreakDownsParTissuTableObject::Get_Nb_Layers(short, short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbBreakDownsParTissuTableObject::Retirer_De_Liste_De_BreakDowns_Par_Tissu(t_0_Based)
{
    KIV_NOT_BUILT_YET();
}

bool Deux_Break_Down_Parfaitement_Identiques(CDbStyleObject*, CDbStyleObject*, CDbLayerGrandeursObjectTable const&,
                                             CDbLayerGrandeursObjectTable const&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
