#pragma once

// Bundles: the garments "A" to "Z" (codes 65 to 90) of one size in one layer, and the
// copies of a piece within a garment (bundle indexes 1 to the quantity per garment). A
// pair (code, index) is taken per layer and hand; a paired polygon, or a new polygon
// that stands for both hands, takes and frees it in both. And the index path tables
// that tell where elements went when styles or layers changed.

#include <QVector>

namespace KivSystem {

class CDbLayerObjectTable;
class CDbPieceGrandeurObject;
class CDbPieceObject;
class CDbPolygone;
class CDbTissusObject;

bool Bundles_Sont_Nuls(CDbPieceGrandeurObject* record, short layer, bool rightHand, bool both);
void Cree_Bundles_Si_Necessaire(CDbPieceGrandeurObject* record, short layer, bool rightHand, short count, bool both);
bool Index_Bundle_Est_Libre(CDbPieceGrandeurObject* record, short layer, bool rightHand, bool both, short index,
                            short code);
void Ajouter_Index_A_Bundle(CDbPieceGrandeurObject* record, short layer, bool rightHand, bool both, short index,
                            short code);
void Retire_Index_De_Bundle(CDbPolygone const* polygon, CDbPieceGrandeurObject* record, short layer, bool rightHand);

bool Poly_Est_Dedouble(CDbTissusObject* fabric, CDbPieceObject* piece, short sizeIndex, short layer);
// The lowest letter with a free copy, and its lowest free index; 0 and 0 when none.
void Trouve_Premier_Bundle_Libre(CDbPieceObject* piece, short sizeIndex, short layer, bool rightHand, bool both,
                                 short* code, short* index);
bool Evalue_Bundle(CDbPolygone* polygon, CDbPieceObject* piece, short layer);
void Reserver_Index_Bundle(CDbTissusObject* fabric, short layer, CDbPieceObject* piece, short sizeIndex,
                           bool rightHand, short* code, short* index);
void Liberer_Index_Bundle(CDbTissusObject* fabric, short layer, CDbPieceObject* piece, short sizeIndex,
                          bool rightHand, short code, short index);
// The polygon keeps its bundle code and index.
void Liberer_Bundle(CDbPolygone const* polygon, CDbTissusObject* fabric, short layer, short* error);
void Restaurer_Bundle(CDbPolygone const* polygon, CDbTissusObject* fabric, short layer, short* error);

// Where an element was before a change and where it is after; 0 for removed.
struct CDbDeuxIndicesObject
{
    short Avant = 0;
    short Apres = 0;
};

class CDbChemin2IndicesObjectTable : public QVector<CDbDeuxIndicesObject>
{
public:
    // count pairs (0, 0).
    explicit CDbChemin2IndicesObjectTable(short count = 0) : QVector<CDbDeuxIndicesObject>(count > 0 ? count : 0) {}

    // The identity pairs (1, 1) to (count, count); the caller owns the table.
    static void Creation_Liste_Index_Styles(short count, CDbChemin2IndicesObjectTable** table);
    static void Creation_Liste_Index_Layers(CDbLayerObjectTable& layers, CDbChemin2IndicesObjectTable** table);
};

void Creation_Liste(CDbChemin2IndicesObjectTable** table, short count);
CDbChemin2IndicesObjectTable* Copie_Liste_Deux_Index(CDbChemin2IndicesObjectTable const& table);

} // namespace KivSystem
