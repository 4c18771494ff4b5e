#include "Laybook/marker/styles/TissuFileObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"

namespace KivSystem {

CDbPieceFileObject::CDbPieceFileObject(CDbPieceFileObject const& other)
    : Index_Tissu(other.Index_Tissu),
      Contour(other.Contour != nullptr ? new CDbVecteursObjectTable(other.Contour) : nullptr), Rect(other.Rect),
      Aire(other.Aire), Simple(other.Simple), No_Style(other.No_Style), Quantite(other.Quantite),
      Nb_Grandeurs(other.Nb_Grandeurs)
{
}

CDbPieceFileObject::~CDbPieceFileObject()
{
    Detruire_Liste_De_Vecteurs(&Contour);
}

CDbPiecesFileObjectTable::~CDbPiecesFileObjectTable()
{
    for (CDbPieceFileObject* piece : *this)
        delete piece;
}

CDbLayerTissu::~CDbLayerTissu()
{
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Groupes_Places);
    delete Blocs;
    Blocs = nullptr;
}

CDbTissuFileObject::~CDbTissuFileObject()
{
    delete Pieces;
    delete Ressemblances;
    delete Layers;
}

CDbTissuFileObjectTable::~CDbTissuFileObjectTable()
{
    for (CDbTissuFileObject* fichier : *this)
        delete fichier;
}

// Deep copies with groups and blocks are the copy operations' work.
CDbPiecesFileObjectTable::CDbPiecesFileObjectTable(CDbPiecesFileObjectTable const&) : std::vector<CDbPieceFileObject*>()
{
    KIV_NOT_BUILT_YET();
}

CDbLayerTissu::CDbLayerTissu(CDbLayerTissu const&)
{
    KIV_NOT_BUILT_YET();
}

CDbTissuFileObject::CDbTissuFileObject(CDbTissuFileObject const&)
{
    KIV_NOT_BUILT_YET();
}

CDbTissuFileObjectTable::CDbTissuFileObjectTable(CDbTissuFileObjectTable const&) : std::vector<CDbTissuFileObject*>()
{
    KIV_NOT_BUILT_YET();
}

void CDbLayerTissu::Creer_Blocs_Tissus_File(class CDbTissuFileObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissuFileObject::Detruire_Liste_Pieces()
{
    KIV_NOT_BUILT_YET();
}

void CDbTissuFileObject::Ajoute_Une_Piece_File(CDbPieceFileObject*)
{
    KIV_NOT_BUILT_YET();
}

short CDbTissuFileObject::Get_Nb_Layers() const
{
    KIV_NOT_BUILT_YET();
}

short CDbTissuFileObject::Get_Nb_Ressemblances_Pieces() const
{
    KIV_NOT_BUILT_YET();
}

short CDbTissuFileObject::Get_Index_Piece_Associee_Ressemblances_Pieces(short) const
{
    KIV_NOT_BUILT_YET();
}

double CDbTissuFileObject::Get_Coefficient_Ressemblances_Pieces(short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbTissuFileObject::Nouvelle_Liste_Ressemblances_Pieces(short)
{
    KIV_NOT_BUILT_YET();
}

CDbPieceFileObject* CDbTissuFileObject::Retourne_Piece_File_Selon_Index(short, short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissuFileObject::Largeur_Tissu_File_Code_Est_Unique() const
{
    KIV_NOT_BUILT_YET();
}

void CDbTissuFileObject::Retourne_Largeur_File_Plus_Proche(bool, double, double*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissuFileObject::Retourne_Facteur_Efficacite_Tissu_File(double*, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbLayerTissu& CDbTissuFileObjectTable::Get_Layer_Tissu_File(short, short, short)
{
    KIV_NOT_BUILT_YET();
}

CDbLayerTissu& CDbTissuFileObjectTable::Get_Layer_Tissu_Existant_File(short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissuFileObjectTable::Set_Layer_Implique_Tissu_On(short, short)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissuFileObjectTable::Valider_Layers_Tissu(short, short, short)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissuFileObjectTable::Style_Existe(short, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbTissuFileObjectTable::Retourne_Style_Master_Correspondant_Style_Slave(short, short)
{
    KIV_NOT_BUILT_YET();
}

double CDbTissuFileObjectTable::Get_Coef_Moyen_Pieces_Tissu(short)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissuFileObjectTable::A_Une_Liste_Ressemblances_Pieces(short)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissuFileObjectTable::Ajoute_Une_Piece_File(t_0_Based, CDbPieceFileObject*)
{
    KIV_NOT_BUILT_YET();
}

bool Largeur_Code_Est_Unique(double)
{
    KIV_NOT_BUILT_YET();
}

CDbPieceFileObject* Retourne_La_Plus_Grande_Piece_File(CDbPiecesFileObjectTable const&, short)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
