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

// Copies share the layer objects; clearContents deletes them.
class CDbLayerObjectTable : public QVector<CDbLayerObject*>
{
public:
    explicit CDbLayerObjectTable(int n = 0) : QVector<CDbLayerObject*>(n, nullptr) {}

    // 0-based; AssertionError outside the table.
    CDbLayerObject*& operator[](short position);

    void clearContents();
    // 0-based; 3048 past the count.
    void remove(short position, short* error);
    // The target becomes a deep copy of this table.
    void Generation_Layers(CDbLayerObjectTable& target);
    // 1-based; 0 when none.
    short Retourne_Index_Layer_Pour_Rang_Donne(short rank, bool stored);
    void Initialiser_Rang_Traitement_Layers();
    short Index_Dernier_Layer_Rang_Defini(bool stored);
    double Get_Max_Largeur_MultiLayer_Liste_Layers(CDbTissusObject* fabric, bool stored);
};

// Exactly one layer has a processing rank; which one.
bool Document_Est_En_Mode_Mono_Layer_En_Mode_Traitement(CDbLayerObjectTable& layers, short* layer);

} // namespace KivSystem
