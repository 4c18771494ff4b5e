#pragma once

// The document layers of a marker: a name and two ranks. The stored rank is what the
// file keeps (0 a layer not in use, otherwise its order of processing); the processing
// rank is the working copy that prints, plots and length sums follow.

#include <QString>
#include <QVector>

namespace KivSystem {

class CDbTissusObject;

class CDbLayerObject
{
public:
    explicit CDbLayerObject(QString name = QString()) : Nom(name) {}

    void Set_Nom_Du_Layer(QString name) { Nom = name; }

    QString Nom;
    short Rang_Traitement = 0;
    short Rang_Stocke = 0;
};

// The stored rank or the processing rank; 0 a layer not in use.
short Rang_Du_Layer(CDbLayerObject const& layer, bool stored);

// Copies share the layer objects; clearContents deletes them.
class CDbLayerObjectTable : public QVector<CDbLayerObject*>
{
public:
    explicit CDbLayerObjectTable(int n = 0) : QVector<CDbLayerObject*>(n, nullptr) {}

    // 0-based; AssertionError outside the table.
    CDbLayerObject*& operator[](short position);

    void clearContents();
    // 0-based; 3048 outside the table.
    void remove(short position, short* error);
    // The target becomes a deep copy of this table, even when it shares this table's layers.
    void Generation_Layers(CDbLayerObjectTable& target);
    // 1-based number of the first layer of that stored or processing rank; 0 when none.
    short Retourne_Index_Layer_Pour_Rang_Donne(short rank, bool stored);
    void Initialiser_Rang_Traitement_Layers();
    // 1-based number of the first layer of the largest rank; 0 when no rank is above 0.
    short Index_Dernier_Layer_Rang_Defini(bool stored);
    double Get_Max_Largeur_MultiLayer_Liste_Layers(CDbTissusObject* fabric, bool stored);
    // Some layer of the fabric is occupied; 3054 when the fabric has not one layer per
    // layer of this table.
    bool Un_Placement_Existe_Dans_Le_Tissu(CDbTissusObject* fabric, short* error);
    // The fabric's occupied layers in rank order, written from the vector's start (which
    // grows when it is too short); how many were written.
    short Tableau_Layers_Choisis_Non_Nuls(CDbTissusObject* fabric, bool stored, QVector<short>* layers);
};

// Exactly one layer has a processing rank; which one (0 when two or more have one,
// and when none has).
bool Document_Est_En_Mode_Mono_Layer_En_Mode_Traitement(CDbLayerObjectTable& layers, short* layer);

} // namespace KivSystem
