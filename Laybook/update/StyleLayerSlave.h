#pragma once

// Slave style records of the marker built by reference: which master style and which
// master layer (or combination of master layers) serve a slave style, and, once that is
// known, which slave size replaces each master size and bundle. Sizes are matched by the
// bounding height of the pieces' size records.
//
// Modes: 0 no pairing, 1 the same quantity pattern, 2 the same total, 3 a slave total
// that is a multiple of the master layer's, 4 a fusion of master layers, 6 size blocks.
// Layers, sizes and positions in lists run from 1 unless a vector index is meant.
// Codes: 3013 master fabric not in its drawing, 3047 a style's size list missing for the
// fabric, -8020 a record or its lists missing.

#include <QVector>

#include <utility>
#include <vector>

namespace KivSystem {

class CDbBlocksGrandeursObjectTable;
class CDbChemin2IndicesObjectTable;
class CDbLayerGrandeursObjectTable;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbStyleObjectTable;
class CDbTissuFileObjectTable;
class CDbTissusObject;
class CDbTissusObjectTable;

// A list of integer lists.
class Liste_De_Listes_Entiers_Data : public QVector<QVector<int>>
{
public:
    // n empty lists.
    explicit Liste_De_Listes_Entiers_Data(short n = 0);
};

// Per master size (slot f for size f + 1), the entries (slave size index, count) while
// quantities are assigned, then (slave size index, running number), one per bundle.
typedef QVector<CDbChemin2IndicesObjectTable*> Distribution_Grandeurs_Data;
// Per master layer, a distribution or none.
typedef QVector<Distribution_Grandeurs_Data*> Distributions_Layers_Data;
// (master size index, slave size index).
typedef std::vector<std::pair<short, short>> Paires_Grandeurs_Data;

class Style_Layer_Slave_Data
{
public:
    Style_Layer_Slave_Data() = default;
    Style_Layer_Slave_Data(Style_Layer_Slave_Data const&) = delete;
    Style_Layer_Slave_Data& operator=(Style_Layer_Slave_Data const&) = delete;
    // Frees everything the record points to.
    ~Style_Layer_Slave_Data();

    // Destroys every record, then the vector; the caller's pointer is left as it was.
    static void Detruire_Liste_De_Style_Layer_Slave(QVector<Style_Layer_Slave_Data*>* records, short* error);

    short Mode = 0;
    short Style_Slave = 0;
    short Style_Master = 0;
    short Layer_Slave = 0;
    // Element k is slave size k + 1.
    QVector<int> Qtes_Slave;
    // Owned, all of them. One list per master layer: a serving layer's holds its quantity
    // per master size, every other list is empty.
    Liste_De_Listes_Entiers_Data* Layers_Master = nullptr;
    // Mode 4: combinations of master layers whose total equals, or divides, the slave total.
    Liste_De_Listes_Entiers_Data* Solutions_Exactes = nullptr;
    Liste_De_Listes_Entiers_Data* Solutions_Multiples = nullptr;
    // Mode 1.
    Paires_Grandeurs_Data* Paires_Grandeurs = nullptr;
    // Modes 2 and 3.
    Distribution_Grandeurs_Data* Distribution = nullptr;
    // Mode 4.
    Distributions_Layers_Data* Distributions = nullptr;
    // Mode 6.
    CDbBlocksGrandeursObjectTable* Blocs = nullptr;
};

// Mode, styles and layer 0, n empty master layer lists, nothing else.
Style_Layer_Slave_Data* Nouveau_Style_Layer(short n);

// Copies; empty for a missing record (or missing lists).
QVector<int> Get_Liste_Grandeurs_Qtes_Slave(Style_Layer_Slave_Data const* record);
void Set_Liste_Grandeurs_Qtes_Slave(Style_Layer_Slave_Data* record, QVector<int> const& list, short* error);
// Layer from 1: below 1 fails the t_1_Based check, past the lists std::out_of_range.
QVector<int> Get_Liste_Grandeurs_Qtes_Master(Style_Layer_Slave_Data const* record, short layer);
void Set_Liste_Grandeurs_Qtes_Master(Style_Layer_Slave_Data* record, QVector<int> const& list, short layer,
                                     short* error);
// The first master layer whose list is not empty, 0 when none.
void Layer_Master_Actif_Dans_Style_Layer(Style_Layer_Slave_Data const* record, short* error, short* layer);
// Exactly one non-empty master list: true with its layer. Two or more: layer 0. None:
// the last layer.
bool Document_Master_Mono_Layer_Reference(Style_Layer_Slave_Data const* record, short* layer);

// Each destroys what it is handed and clears the pointer.
void Detruire_Liste_De_Layers_Grandeurs_Master(Liste_De_Listes_Entiers_Data** list);
void Detruire_Liste_De_Listes_Deux_Index(Distribution_Grandeurs_Data** distribution);
void Detruire_Liste_De_Distributions(Distributions_Layers_Data** distributions);

// An empty list counts as all zero.
bool Liste_Entiers_Sont_Tous_A_Zero(QVector<int> const& list);
// Mode 2: the slave list is spent and every master size got its quantity; mode 3: every
// master size got its quantity; other modes never balance.
bool Listes_Quantites_Equilibrees(QVector<int> const& assigned, QVector<int> const& master,
                                  QVector<int> const& slave, short mode);
// Appends the position (from 1) of every element that is not 0.
void Retourne_Index_Grand_Definis(QVector<int> const& list, QVector<int>& out);

// Two styles involving the fabric, one right after the other, both with a quantity on
// the layer.
bool Plusieurs_Break_Downs_Actifs_Dans_Layer_Tissus(CDbMarkerDrawing* drawing, short layer, short fabricIndex,
                                                    short* error);
// Whether every piece of the master layer is in place (the file table decides when given).
bool Vailder_Layer_Tissu(short fabricIndex, short breakDownFabric, short layer, CDbTissusObjectTable* masterFabrics,
                         CDbTissuFileObjectTable* masterFiles, short* error);
void Retourne_Style_Master_Correspondant_Style_Slave(CDbTissusObject* slaveFabric, short slaveStyle,
                                                     CDbTissusObjectTable* masterFabrics,
                                                     CDbTissuFileObjectTable* masterFiles, short fabricIndex,
                                                     short* error, short* masterStyle);
void Jumelage_Du_Break_Down(CDbMarkerDrawing* slave, QVector<int> const& slaveQuantities,
                            CDbStyleObjectTable* masterStyles, CDbTissusObjectTable* masterFabrics,
                            CDbTissuFileObjectTable* masterFiles, short fabricIndex, Style_Layer_Slave_Data* record,
                            bool exactOnly, short* error, short* mode);

// Every non-empty increasing combination of the items, grouped by first item, then by
// size. AssertionError without an output list.
void Genere_Les_Combinaisons_Possibles(QVector<int> const& items, Liste_De_Listes_Entiers_Data* out);
// Appends each previous combination extended by each item after its last one.
void Generer_Possibilites_Courantes_A_Partir_Precedantes(Liste_De_Listes_Entiers_Data const& previous,
                                                         Liste_De_Listes_Entiers_Data* out,
                                                         QVector<int> const& items);
// The combinations of complete master layers whose total equals the slave total (exact)
// or divides it (multiple). Beyond Nb_Max_Layers_Fusion complete layers none is tried.
void Les_Jumelages_Possibles_Par_Fusion_Layers(QVector<int> const& slaveQuantities,
                                               CDbLayerGrandeursObjectTable* masterTable, short fabricIndex,
                                               CDbTissusObjectTable* masterFabrics,
                                               CDbTissuFileObjectTable* masterFiles,
                                               Liste_De_Listes_Entiers_Data* exact,
                                               Liste_De_Listes_Entiers_Data* multiple, short* error);
// A master read from a file may claim any number of layers, and their combinations
// number 2^n - 1.
short Nb_Max_Layers_Fusion();

void Attribuer_Les_Grandeurs_En_Fonction_Quantites(CDbMarkerDrawing* master, CDbTissusObject* masterFabric,
                                                   CDbTissusObject* slaveFabric,
                                                   QVector<Style_Layer_Slave_Data*>* records, short* error);
// Gives each master size its quantity from the slave sizes of closest bounding height,
// consuming slaveQuantities. The caller owns *out.
void Attribuer_Quantites_Par_Grandeur(CDbPieceObject* masterPiece, QVector<int> const& masterQuantities,
                                      CDbPieceObject* slavePiece, QVector<int>& slaveQuantities, short mode,
                                      short* error, Distribution_Grandeurs_Data** out, double* cost);
// The first solution (from 1) of lowest cost; 0 and 1e20 when there is none.
void Meilleur_Solution_Dans_Liste(Liste_De_Listes_Entiers_Data const* solutions,
                                  CDbLayerGrandeursObjectTable* masterTable, CDbPieceObject* masterPiece,
                                  CDbPieceObject* slavePiece, QVector<int> const& slaveQuantities, short* error,
                                  short* bestIndex, double* bestCost);
void Choisir_Mode_De_Fusion_De_Layers_Master(CDbMarkerDrawing* master, CDbTissusObject* masterFabric,
                                             CDbPieceObject* masterPiece, CDbPieceObject* slavePiece,
                                             Style_Layer_Slave_Data* record, short* error);

// Each entry (w, n) becomes n entries (w, ·); then the entries of every slot of every
// distribution, in order, are numbered per slave size from 1.
void Developper_Et_Numeroter_Distributions(QVector<Distribution_Grandeurs_Data*> const& distributions);

} // namespace KivSystem
