#pragma once

// What a reference marker file holds, as the placement by reference reads it: per
// fabric its width and fold, its pieces (first-size contour, rectangle, area), its
// layers with their placed groups and size blocks, and how each document piece
// resembles the reference pieces. These records live in memory only.
//
// The fabric-file table owns its fabric-files; a fabric-file its piece-file table,
// resemblance list and layer list; a fabric-file layer its group chain and size-block
// table; a piece-file its contour.

#include "Laybook/geo/Rect_Reel.h"

#include <QVector>

#include <vector>

class t_0_Based;

namespace KivSystem {

class CDbBlocksGrandeursObjectTable;
class CDbGrPolysObject;
class CDbTissusObject;
class CDbVecteursObjectTable;

class CDbResemblancePieceObject
{
public:
    bool operator==(CDbResemblancePieceObject const& other) const;

    double Coefficient = 1e20;
    double Coefficient_2 = 1e20;
    short Tissu_Piece_Associee = 0;
    // 1-based among the fabric-file's piece-files; 0 none.
    short Piece_Associee = 0;
};

class CDbPieceFileObject
{
public:
    CDbPieceFileObject() = default;
    // The contour is duplicated.
    CDbPieceFileObject(CDbPieceFileObject const& other);
    CDbPieceFileObject& operator=(CDbPieceFileObject const& other);
    ~CDbPieceFileObject();

    void Copie_Piece_File_Data(CDbPieceFileObject const& other);

    short Index_Tissu = 0;
    // Owned: the first size's contour.
    CDbVecteursObjectTable* Contour = nullptr;
    Rect_Reel Rect = Rect_Reel(0.0, 0.0, 0.0, 0.0);
    double Aire = 0.0;
    bool Simple = true;
    short No_Style = 0;
    short Quantite = 0;
    short Nb_Grandeurs = 0;
};

class CDbPiecesFileObjectTable : public std::vector<CDbPieceFileObject*>
{
public:
    CDbPiecesFileObjectTable() = default;
    CDbPiecesFileObjectTable(CDbPiecesFileObjectTable const& other);
    CDbPiecesFileObjectTable& operator=(CDbPiecesFileObjectTable const& other);
    ~CDbPiecesFileObjectTable();

    void Copier_Liste_De_Pieces_File_Data(CDbPiecesFileObjectTable const& other);
    void Detruire_Liste_De_Pieces_File_Data();
    // The entry must be empty.
    void Set_Piece_File(short i, CDbPieceFileObject* piece);
};

class CDbLayerTissu
{
public:
    CDbLayerTissu() = default;
    // The group chain and the size-block table are copied.
    CDbLayerTissu(CDbLayerTissu const& other);
    CDbLayerTissu& operator=(CDbLayerTissu const& other);
    ~CDbLayerTissu();

    // Flags, reals, counts and the very same chain and table.
    bool operator==(CDbLayerTissu const& other) const;

    void Dupliquer_Layer_Tissu(CDbLayerTissu const& other);
    void Vider_Layer_Tissu();
    void Set_GrPolys_Places_Layer_File(CDbGrPolysObject* chain);
    void Creer_Blocs(CDbGrPolysObject* chain, CDbTissusObject* fabric);
    void Creer_Blocs_Tissus_File(class CDbTissuFileObject* fabricFile);

    // Only 1 counts as involved.
    short Implique = 0;
    double Largeur = 1e20;
    double Longueur_Occupee = 0.0;
    double Aire_Placee = 0.0;
    short Nb_Pieces_A_Placer = 0;
    short Nb_Pieces_Placees = 0;
    // Owned.
    CDbGrPolysObject* Groupes_Places = nullptr;
    CDbBlocksGrandeursObjectTable* Blocs = nullptr;
};

class CDbTissuFileObject
{
public:
    CDbTissuFileObject() = default;
    CDbTissuFileObject(CDbTissuFileObject const& other);
    CDbTissuFileObject& operator=(CDbTissuFileObject const& other);
    ~CDbTissuFileObject();

    void Copier_Tissu_File_Data(CDbTissuFileObject const& other);
    void Detruire_Tissu_File();
    void Detruire_Liste_Pieces();
    void Ajoute_Une_Piece_File(CDbPieceFileObject* piece);
    short Get_Nb_Pieces_File() const;
    short Get_Nb_Layers() const;
    bool A_Une_Liste_Ressemblances_Pieces() const { return Ressemblances != nullptr; }
    short Get_Nb_Ressemblances_Pieces() const;
    short Get_Index_Piece_Associee_Ressemblances_Pieces(short i) const;
    double Get_Coefficient_Ressemblances_Pieces(short i) const;
    void Nouvelle_Liste_Ressemblances_Pieces(short n);
    void Nouvelle_Liste_Layers_Tissu(short n);
    CDbLayerTissu& Get_Layer_Tissu(short i);
    // 1-based; 3015 no table, 3002 out of range, 3007 an empty entry.
    CDbPieceFileObject* Retourne_Piece_File_Selon_Index(short index, short* err);
    short Get_Num_Style_Piece(short i) const;
    bool Tissu_File_Implique_par_Style(short style) const;
    bool Valider_Layers(short layer);
    bool Largeur_Tissu_File_Code_Est_Unique() const;
    void Retourne_Largeur_File_Plus_Proche(bool allLayers, double width, double* closest);
    void Retourne_Facteur_Efficacite_Layer_Tissu_File(double width, double length, double area, double* factor);
    void Retourne_Facteur_Efficacite_Tissu_File(double* factor, short* placed, short* toPlace);
    void Vider_Les_Composants_Bloc();

    // 1e20 and -1: a fabric-file that did not match.
    double Code_Largeur = 1e20;
    short Mode_Pli = -1;
    short Petites_Pieces_Fichier = 0;
    short Grandes_Pieces_Fichier = 0;
    short Petites_Pieces_Document = 0;
    short Grandes_Pieces_Document = 0;
    // Owned.
    CDbPiecesFileObjectTable* Pieces = nullptr;
    std::vector<CDbResemblancePieceObject>* Ressemblances = nullptr;
    std::vector<CDbLayerTissu>* Layers = nullptr;
    double Coefficient_Moyen = 0.0;
};

// Entry i describes fabric i + 1 of the reference file.
class CDbTissuFileObjectTable : public std::vector<CDbTissuFileObject*>
{
public:
    CDbTissuFileObjectTable() = default;
    CDbTissuFileObjectTable(CDbTissuFileObjectTable const& other);
    CDbTissuFileObjectTable& operator=(CDbTissuFileObjectTable const& other);
    ~CDbTissuFileObjectTable();

    void Detruire_Liste_De_Tissu_File_Data();
    void Copie_Liste_De_Tissu_File_Data(CDbTissuFileObjectTable const& source);
    // 0-based; std::out_of_range outside the table; may be null.
    CDbTissuFileObject* Get_Tissu_File(short i) const;
    CDbLayerTissu& Get_Layer_Tissu_File(short fabric, short layerCount, short layer);
    CDbLayerTissu& Get_Layer_Tissu_Existant_File(short fabric, short layer);
    void Set_Layer_Implique_Tissu_On(short fabric, short layer);
    bool Valider_Layers_Tissu(short fabric, short layer, short expectedFabric);
    bool Style_Existe(short fabric, short style);
    short Retourne_Style_Master_Correspondant_Style_Slave(short fabric, short piece);
    double Get_Coef_Moyen_Pieces_Tissu(short index);
    bool A_Une_Liste_Ressemblances_Pieces(short index);
    void Ajoute_Une_Piece_File(t_0_Based fabric, CDbPieceFileObject* piece);
};

// True unless the code is -1.
bool Largeur_Code_Est_Unique(double widthCode);
CDbPieceFileObject* Retourne_La_Plus_Grande_Piece_File(CDbPiecesFileObjectTable const& table, short fabric);

} // namespace KivSystem
