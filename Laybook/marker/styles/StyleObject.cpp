#include "Laybook/marker/styles/StyleObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/pattern/grading/Gradation.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QString>

#include <stdexcept>

namespace KivSystem {

CDbStyleObject::CDbStyleObject(short fabricCount, short sizeCount, short layerCount, t_Gradation* nest)
{
    if (fabricCount < 1 || sizeCount < 1)
        KIV_FAIL("Unexpected error.");
    Nouveau_Style(nest);
    for (short fabric = 0; fabric < fabricCount; ++fabric) {
        short code = 0;
        CDbLayerGrandeursObjectTable* list = Nouvelle_Liste_N_Grandeurs_Layer(sizeCount, layerCount, &code);
        BreakDowns->append(list);
        if (code != 0)
            KIV_FAIL("Unexpected error:fail to add fabric.");
    }
}

CDbStyleObject::CDbStyleObject(short fabricCount)
{
    if (fabricCount < 1)
        KIV_FAIL("Unexpected error.");
    Nouveau_Style(nullptr);
    for (short fabric = 0; fabric < fabricCount; ++fabric)
        BreakDowns->append(nullptr);
}

CDbStyleObject::~CDbStyleObject()
{
    delete Link_Info;
    delete BreakDowns;
    delete Gradation;
}

void CDbStyleObject::Nouveau_Style(t_Gradation* nest)
{
    Link_Info = new CDbMarkerFileLinkObject();
    Bloc_Fusion = false;
    Sorte = 0;
    Version_Patron = 0;
    BreakDowns = new CDbBreakDownsParTissuTableObject();
    Gradation = nest;
}

CDbStyleObjectTable::~CDbStyleObjectTable()
{
    qDeleteAll(*this);
}

CDbStyleObject* CDbStyleObjectTable::Get_Style(short position) const
{
    if (position < 0 || position >= size())
        throw std::out_of_range("style index out of range");
    return at(position);
}

CDbStylesAttributsObjectTable::CDbStylesAttributsObjectTable(short styleCount)
    : CDbStyleAttributObject(5), Styles(styleCount > 0 ? styleCount : 0, nullptr)
{
}

CDbStylesAttributsObjectTable::~CDbStylesAttributsObjectTable()
{
    qDeleteAll(Styles);
}

QString CDbStyleObject::Get_Style_Name() const
{
    KIV_NOT_BUILT_YET();
}

QString CDbStyleObject::Nom_Fichier_Original_Link_Info() const
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Set_Nom_Fichier_Original_Link_Info(QString)
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Avoir_LinkFile(QString*)
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Set_FileLink_Info(QString const&)
{
    KIV_NOT_BUILT_YET();
}

unsigned long CDbStyleObject::Date_Modif_Link_Info()
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Set_Date_Modif_Link_Info(unsigned long)
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Active_Link_Info()
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::UnLink_Info()
{
    Link_Info->Actif = false;
}

bool CDbStyleObject::Est_Linked()
{
    return Link_Info->Actif;
}

void CDbStyleObject::writeLinkInfo(QDataStream& stream, short version, bool clearLinked)
{
    Link_Info->write(stream, clearLinked, version);
}

void CDbStyleObject::readLinkInfo(QDataStream& stream, short version, e_Format_Data_File_Link format)
{
    Link_Info->read(stream, version, format);
}

void CDbStyleObject::Set_Grading_Style(t_Gradation*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbStyleObject::Est_Un_Style_Block() const
{
    KIV_NOT_BUILT_YET();
}

short CDbStyleObject::Get_Nb_LGL() const
{
    KIV_NOT_BUILT_YET();
}

bool CDbStyleObject::A_Une_Liste_Grandeurs_Layer_Data(short) const
{
    KIV_NOT_BUILT_YET();
}

CDbLayerGrandeursObjectTable* CDbStyleObject::Get_LGL(long)
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Ajoute_Sur_Liste_De_BreakDowns_Par_Tissu(CDbLayerGrandeursObjectTable*)
{
    KIV_NOT_BUILT_YET();
}

short CDbStyleObject::Get_Index_Tissu_L_BreakDowns(short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Set_Index_Tissu_L_BreakDowns(short, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbStyleObject::Get_Nb_Grandeurs_Style_L_BreakDowns(short) const
{
    KIV_NOT_BUILT_YET();
}

short CDbStyleObject::Get_Numero_Grandeur_L_BreakDowns(short, short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Set_Numero_Grandeur_L_BreakDowns(short, short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Get_Appellation_Grandeur_L_BreakDowns(short, short, QString&) const
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Set_Appellation_Grandeur_L_BreakDowns(short, short, QString)
{
    KIV_NOT_BUILT_YET();
}

short CDbStyleObject::Get_Qte_BreakDown_Grandeur_Layer(short, t_0_Based, t_0_Based)
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Set_Qte_BreakDown_Grandeur_Layer(short, t_0_Based, t_0_Based, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbStyleObject::Get_Nb_Layers_L_BreakDowns(short, short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Ajoute_Quantite_Layer_L_BreakDowns(short, long)
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Retire_Quantite_Layer_L_BreakDowns(short, long, t_0_Based)
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Retirer_De_Liste_De_BreakDowns_Par_Tissu(t_0_Based)
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObject::Redimensionne_L_BreakDowns(short)
{
    KIV_NOT_BUILT_YET();
}

CDbLayerGrandeursObjectTable* CDbStyleObject::Trouver_Liste_Grandeurs_Layer(short, short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbStyleObject::NS_Match_Ce_Style(CDbNewStyleObject const&, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObjectTable::Ajoute_Un_Style(CDbStyleObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbStyleObjectTable::Eliminer_Un_Style(short)
{
    KIV_NOT_BUILT_YET();
}

CDbLayerGrandeursObjectTable* CDbStyleObjectTable::Trouver_Liste_Grandeurs_Layer_Liste_Styles(short, short, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbGrandeurAttributObject* CDbStylesAttributsObjectTable::Get_Attribut_Selon_Index(short)
{
    KIV_NOT_BUILT_YET();
}

void CDbStylesAttributsObjectTable::Set_A_Zero_Attribut_Style()
{
    KIV_NOT_BUILT_YET();
}

bool NS_Match_Style_Existant(CDbMarkerDrawing const*, CDbStyleObject*, CDbNewStyleObject const&, short*)
{
    KIV_NOT_BUILT_YET();
}

void Recalculer_Parametres_Pieces_Grandeurs(CDbMarkerDrawing*, t_Gradation*, bool, CDbPieceObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
