#pragma once

// Size breakdowns: for one style on one fabric, the list of its sizes with, per size,
// the number of garments ordered in each document layer; and the per-fabric lists of a
// style. List positions and the size and layer positions inside a list are 0-based; a
// list carries the 1-based number of the fabric it belongs to (0 until assigned).

#include "Laybook/marker/styles/TableBundleLayerObject.h"

#include <QString>
#include <QVector>

class t_0_Based;

namespace KivSystem {

class CDbPieceObject;
class CDbStyleObject;
class CDbTissusObject;

class CDbStyleGrandeurObject
{
public:
    CDbStyleGrandeurObject();
    explicit CDbStyleGrandeurObject(short layerCount);
    // The quantities are copied into a table of the copy's own.
    CDbStyleGrandeurObject(CDbStyleGrandeurObject const& other);
    CDbStyleGrandeurObject& operator=(CDbStyleGrandeurObject const& other);
    ~CDbStyleGrandeurObject();

    short Get_Nb_Layers() const { return static_cast<short>(Quantites->size()); }
    short Get_Qte_BreakDown_Grandeur_Layer(t_0_Based layer) const;
    void Set_Qte_BreakDown_Grandeur_Layer(t_0_Based layer, short quantity);
    void Ajoute_Quantite_Layer() { Quantites->append(0); }
    void Retire_Quantite_Layer(t_0_Based layer);
    void Get_Appellation_Grandeur(QString& name) const { name = Appellation; }
    void Set_Appellation_Grandeur(QString name) { Appellation = name; }

    short No_Grandeur = 0;
    QString Appellation;
    // Owned; never null.
    CDbLayerTableQuantite* Quantites;
};

class CDbLayerGrandeursObjectTable
{
public:
    // FatalError "Unexpected error." for a count of 0 or less.
    CDbLayerGrandeursObjectTable(short sizeCount, short layerCount);
    CDbLayerGrandeursObjectTable(CDbLayerGrandeursObjectTable const&) = delete;
    CDbLayerGrandeursObjectTable& operator=(CDbLayerGrandeursObjectTable const&) = delete;
    ~CDbLayerGrandeursObjectTable();

    short Get_Nb_Grandeurs_Style() const { return static_cast<short>(Grandeurs->size()); }
    // FatalError "Invalid index." below 0, std::out_of_range past the last size; so for
    // every size and layer position below.
    CDbStyleGrandeurObject* Get_Grandeur_Style(long size) const;
    short Get_Qte_BreakDown_Grandeur_Layer(t_0_Based size, t_0_Based layer) const;
    void Set_Qte_BreakDown_Grandeur_Layer(t_0_Based size, t_0_Based layer, short quantity);
    void Set_Numero_Grandeur(long size, short number);
    void Get_Appellation_Grandeur(long size, QString& name) const;
    void Set_Appellation_Grandeur(long size, QString name);
    void Ajoute_Quantite_Layer(long size);
    void Retire_Quantite_Layer(long size, t_0_Based layer);
    // 3054 at the first size whose layer counts differ, that size's number and name
    // copied; 3002 and nothing copied for a target with fewer sizes.
    void Copier_L_G_G1_Dans_L_G_G2(CDbLayerGrandeursObjectTable* target, short* code);
    // Names compared without case; sizes named differently are not compared further.
    // A list with fewer sizes is different.
    bool Deux_Listes_Grandeurs_Layer_Identique(CDbLayerGrandeursObjectTable const& other);
    short Quantite_Vetement_Par_Grandeur(CDbTissusObject const* fabric, short layer, CDbPieceObject* piece,
                                         short sizePosition);

    short No_Tissu = 0;
    // Owned.
    QVector<CDbStyleGrandeurObject>* Grandeurs;
};

// The per-fabric lists of one style; a position may hold no list.
class CDbBreakDownsParTissuTableObject : public QVector<CDbLayerGrandeursObjectTable*>
{
public:
    CDbBreakDownsParTissuTableObject() = default;
    CDbBreakDownsParTissuTableObject(CDbBreakDownsParTissuTableObject const&) = delete;
    CDbBreakDownsParTissuTableObject& operator=(CDbBreakDownsParTissuTableObject const&) = delete;
    // Destroys every list.
    ~CDbBreakDownsParTissuTableObject();

    // The list at p, null for none; std::out_of_range outside the table, as for every
    // position p below. The operations that need a list raise AssertionError without.
    CDbLayerGrandeursObjectTable* Liste_A(long p) const;
    short Get_Index_Tissu(short p) const;
    void Set_Index_Tissu(short p, short fabricNumber);
    short Get_Nb_Grandeurs_Style(short p) const;
    short Get_Numero_Grandeur(short p, short size) const;
    void Set_Numero_Grandeur(short p, short size, short number);
    void Get_Appellation_Grandeur(short p, short size, QString& name) const;
    void Set_Appellation_Grandeur(short p, short size, QString name);
    short Get_Qte_BreakDown_Grandeur_Layer(short p, t_0_Based size, t_0_Based layer) const;
    void Set_Qte_BreakDown_Grandeur_Layer(short p, t_0_Based size, t_0_Based layer, short quantity);
    short Get_Nb_Layers(short p, short size) const;
    void Ajoute_Quantite_Layer(short p, long size);
    void Retire_Quantite_Layer(short p, long size, t_0_Based layer);
    void Retirer_De_Liste_De_BreakDowns_Par_Tissu(t_0_Based p);
    // FatalError "Unexpected error." below 0 or above the count.
    void Redimensionne(short n);
    CDbLayerGrandeursObjectTable* Nouvelle_Liste_De_Grandeurs_Layer(short p, short sizeCount, short layerCount);

private:
    CDbLayerGrandeursObjectTable& Liste_Requise(long p) const;
};

// 3002 and null unless both counts are above 0.
CDbLayerGrandeursObjectTable* Nouvelle_Liste_N_Grandeurs_Layer(short sizeCount, short layerCount, short* code);
void Detruire_Liste_De_Grandeurs_Layer(CDbLayerGrandeursObjectTable** handle);
bool Deux_Break_Down_Parfaitement_Identiques(CDbStyleObject* first, CDbStyleObject* second,
                                             CDbLayerGrandeursObjectTable const& firstList,
                                             CDbLayerGrandeursObjectTable const& secondList);

} // namespace KivSystem
