#pragma once

// The quantity tables of size records and breakdown sizes (one short per document
// layer, entry 0 for layer 1) and the bundle table of a size record: per layer and per
// hand a bundle list, one code set of 26 slots per bundle index holding the bundle
// codes (65 to 90) whose copy of that index is taken. A list without code sets has
// null bundles.

#include <QVector>

#include <memory>

class t_0_Based;

namespace KivSystem {

class CDbTableQuantiteLayerObject : public QVector<short>
{
public:
    // n zeros.
    explicit CDbTableQuantiteLayerObject(short n = 0) : QVector<short>(n > 0 ? n : 0, 0) {}

    bool Retire_Quantite_Layer(t_0_Based layer);
};

class CDbLayerTableQuantite : public QVector<short>
{
public:
    explicit CDbLayerTableQuantite(short n = 0) : QVector<short>(n > 0 ? n : 0, 0) {}

    bool Retire_Quantite_Layer(t_0_Based layer);
};

class CDbBundleLayerObjectTable
{
public:
    // One code set of 26 slots, -1 for a free slot.
    typedef short* t_Ensemble;
    typedef QVector<t_Ensemble> t_Bundle;

    class CDbBundleLayerObjectTableImpl
    {
    public:
        explicit CDbBundleLayerObjectTableImpl(short layerCount);
        ~CDbBundleLayerObjectTableImpl();
        CDbBundleLayerObjectTableImpl(CDbBundleLayerObjectTableImpl const&) = delete;
        CDbBundleLayerObjectTableImpl& operator=(CDbBundleLayerObjectTableImpl const&) = delete;

        t_Bundle& Avoir_Bundle(short layer, bool rightHand);
        // Deletes the list's code sets.
        static void releaseBundle(t_Bundle& bundle);

        QVector<t_Bundle> Gauche;
        QVector<t_Bundle> Droite;
    };

    // Null bundles in both hands for every layer.
    explicit CDbBundleLayerObjectTable(short layerCount);
    CDbBundleLayerObjectTable(CDbBundleLayerObjectTable const&) = delete;
    CDbBundleLayerObjectTable& operator=(CDbBundleLayerObjectTable const&) = delete;
    ~CDbBundleLayerObjectTable();

    short Get_Nb_Layers() const;
    bool Bundle_Est_Nul(short layer, bool rightHand);
    void Creer_Bundle_Si_Nul(short layer, bool rightHand, short count);
    void Ajouter_Index_A_Bundle_Solo(short layer, bool rightHand, short index, short code);
    void Retire_Index_De_Bundle(short code, short index, short layer, bool rightHand);
    bool Index_Du_Bundle_Est_Libre(short layer, bool rightHand, short index, short code);
    bool Bundle_Recense_Index(short layer, bool rightHand, short index, short code) const;
    void Ajuster_Qte_Bundle(short layer, short oldCount, short newCount, bool rightHand);
    void Ajoute_Bundle_Null();
    // 0-based.
    void Retirer_Bundle_Selon_Index(short position);

    std::unique_ptr<CDbBundleLayerObjectTableImpl> Impl;
};

// FatalError "Unexpected error." for a negative count.
CDbBundleLayerObjectTable* Nouvelle_Table_Bundle_Layer(short layerCount);
void Detruire_Table_Bundle_Layer(CDbBundleLayerObjectTable** handle);
// 3051 for no table.
void Ajoute_Sur_Table_Bundle_Layer(CDbBundleLayerObjectTable* table, short* error);
// 3051 no table, 3048 a layer past the count.
void Retirer_De_Table_Bundle_Layer(CDbBundleLayerObjectTable* table, short layer, short* error);

} // namespace KivSystem
