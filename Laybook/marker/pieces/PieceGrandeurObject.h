#pragma once

// The sizes of a marker piece. A size record holds its size number, its cut-down value
// (-32000 for an authentic size, else the second size of a cut-down pair), the
// quantities still to place per layer and hand, the bundles taken, its rectangle and
// area and, for an authentic size, its contour, internal points, links and texts.
// Authentic sizes come first in a piece's size list, cut-down sizes after.
//
// A record owns its quantity tables, bundle table, cut-down record and four lists. Its
// two placement lists exist only during a placement pass and own no polygon. A size
// list shares its records with the list it was copied from; the piece frees them.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QString>
#include <QVector>

class t_Gradation;

namespace KivSystem {

class CDbBundleLayerObjectTable;
class CDbCutDownObject;
class CDbGrandeurCutDownDisplayObject;
class CDbLiensObjectTable;
class CDbPieceObject;
class CDbPolygone;
class CDbPolygoneTable;
class CDbTableQuantiteLayerObject;
class CDbVecteursObjectTable;

class CDbPieceGrandeurObject
{
public:
    // Nouveau_Piece_Grandeur makes records; the fields below are its defaults.
    CDbPieceGrandeurObject() = default;
    CDbPieceGrandeurObject(CDbPieceGrandeurObject const&) = delete;
    CDbPieceGrandeurObject& operator=(CDbPieceGrandeurObject const&) = delete;
    // Frees what the record owns; never the polygons of its placement lists.
    ~CDbPieceGrandeurObject();

    bool Est_Une_Grandeur_CD() const;

    // The bundle table's operations; AssertionError when the record has none.
    void Ajuster_Qte_Bundle(short layer, short oldCount, short newCount, bool rightHand);
    void Ajouter_Index_A_Bundle_Solo(short layer, bool rightHand, short index, short code);
    bool Index_Du_Bundle_Est_Libre(short layer, bool rightHand, short index, short code);
    void Creer_Bundle_Si_Nul(short layer, bool rightHand, short count);
    bool Bundle_Est_Nul(short layer, bool rightHand);
    bool Bundle_Recense_Index(short layer, bool rightHand, short index, short code) const;
    void Retire_Index_De_Bundle(short code, short index, short layer, bool rightHand);

    short No_Grandeur = 0;
    short Valeur_CD = -32000;
    // Owned; a cut-down size has one.
    CDbCutDownObject* Pos_Cut_Down = nullptr;
    // Not owned; only during a placement pass.
    CDbPolygoneTable* Polys_Droite = nullptr;
    CDbPolygoneTable* Polys_Gauche = nullptr;
    // Owned; one entry per document layer.
    CDbTableQuantiteLayerObject* Quantites_Gauche = nullptr;
    CDbTableQuantiteLayerObject* Quantites_Droite = nullptr;
    CDbBundleLayerObjectTable* Bundles = nullptr;
    // (0, 0, 0, 0) with the empty flag clear.
    Rect_Reel Rect_Englobant = Rect_Reel(0.0, 0.0, 0.0, 0.0);
    double Aire = 0.0;
    // Owned; null for cut-down sizes.
    CDbVecteursObjectTable* Contour = nullptr;
    CDbVecteursObjectTable* Internes = nullptr;
    CDbLiensObjectTable* Liens = nullptr;
    t_NIntListe_Indicee<void*>* Textes = nullptr;
};

// The texts of one size record.
class CDbTextPieceGrandeurTableIter : public CDbTexObjectVoidPtrIter
{
public:
    explicit CDbTextPieceGrandeurTableIter(CDbPieceGrandeurObject const& size);
};

// Copies share records; clearContents frees them.
class CDbPieceGrandeurObjectsTable : public QVector<CDbPieceGrandeurObject*>
{
public:
    explicit CDbPieceGrandeurObjectsTable(int count = 0) : QVector<CDbPieceGrandeurObject*>(count, nullptr) {}

    void clearContents();
    void Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(short layerCount,
                                                              CDbGrandeurCutDownDisplayObject const& entry,
                                                              short* error);
    void Ajoute_Des_Grandeurs_Cut_Down(short layerCount, CDbPieceObject* source, short* error);
    // 1-based; 3046 outside 1 to the count. For cut-down sizes only.
    void Retirer_Une_Piece_Grandeur_CD_De_Liste(short sizeIndex, short* error);
    Rect_Reel Simuler_Rectangle_Englobant_Grandeur_CD(short firstSize, short secondSize, short* error);
};

// Bounds and empty flag exactly as they are: the rectangle's assignment would turn an
// empty rectangle's zero bounds into -1.
void Copier_Rect_Tel_Quel(Rect_Reel& target, Rect_Reel const& source);

// Two quantity tables of layerCount zeros and a bundle table of null bundles.
// FatalError "Unexpected error." for a negative count.
CDbPieceGrandeurObject* Nouveau_Piece_Grandeur(short layerCount);
CDbPieceGrandeurObject* Nouveau_Piece_Grandeur_CD(short layerCount);
// Quantities and bundles are not copied.
CDbPieceGrandeurObject* Nouveau_Piece_Grandeur(CDbPieceGrandeurObject* source, bool withoutLists);
short Nombre_De_Grandeurs_Authentiques_Liste(CDbPieceGrandeurObjectsTable& list);
void Creer_Et_Ajouter_Une_Piece_Grandeur(CDbPieceGrandeurObjectsTable& list, short sizeNumber, short layerCount,
                                         short quantity, bool rightHand, CDbVecteursObjectTable* contour,
                                         CDbVecteursObjectTable* internal, CDbLiensObjectTable* links,
                                         t_NIntListe_Indicee<void*>* texts, short* error, short* sizeIndex);
void Copier_Infos_De_Pieces_Grandeurs(CDbPieceObject* source, CDbPieceObject* target);
void Complement_Piece_Mk_Reguliere(CDbPieceObject* piece, short layerCount, short sizeCount, short* error);

} // namespace KivSystem
