#pragma once

// Which slave style and size stand in for a master size and bundle, for every master
// style, break-down list and master layer, as the placement after a master marker
// reads them; and the census of the bundles of one size inside a size block.
// Style, break-down, layer and element numbers run from 1 unless typed t_0_Based.
// Vector reads are range-checked (std::out_of_range).

#include <memory>
#include <set>
#include <vector>

class t_0_Based;
class t_1_Based;

namespace KivSystem {

class CDbCombinedObjectTable;

struct Deux_Grandeurs
{
    // Slave style s leaves the lists: pairs of s lose their slave, later styles move down.
    void Corriger_Index_L_Listes_Fusion(short s);

    short Numero_Grandeur_Maitre = 0;
    // 1 bundle A, 2 B...; 0 every bundle of the size.
    short Bundle_Maitre = 0;
    // -32000 none.
    short Numero_Grandeur_Esclave = -32000;
    // 0 none.
    short Style_Esclave = 0;
};

// The pairs of one master layer, in order.
class Liste_Fusion_2_Grandeurs_Data : public std::vector<Deux_Grandeurs>
{
public:
    void Corriger_Index_L_Listes_Fusion(short s);
};

// One pair list per master layer.
class Liste_Fusion_Layers_Data : public std::vector<Liste_Fusion_2_Grandeurs_Data>
{
public:
    using std::vector<Liste_Fusion_2_Grandeurs_Data>::vector;

    void Corriger_Index_L_Listes_Fusion(short s);
};

// The lists of one master style, one per break-down list.
class L_BreakDowns_Tissu_Data
{
public:
    // Counts below 0 fail as the allocation of that many would, before anything is built.
    L_BreakDowns_Tissu_Data(short count, short layers);
    L_BreakDowns_Tissu_Data(L_BreakDowns_Tissu_Data const&) = delete;
    L_BreakDowns_Tissu_Data& operator=(L_BreakDowns_Tissu_Data const&) = delete;
    ~L_BreakDowns_Tissu_Data();

    short Get_Nb_Layers(short b) const;
    Liste_Fusion_2_Grandeurs_Data& Get_Liste_Fusion_Grandeurs_Du_Layer(short b, short layer);
    void Set_Liste_Fusion_Grandeurs_Du_Layer(short b, short layer, Liste_Fusion_2_Grandeurs_Data const& pairs);
    void Modifier_Jumelage_Liste_Fusion(short layer, short element, short slaveSize, short slaveStyle, short b);
    void Corriger_Index_L_Listes_Fusion(short s);
    // The first pair of the layer that fits the master size and bundle code (65 for A)
    // gives its slave; without one both outputs keep their values.
    void IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(t_0_Based b, t_1_Based layer, short sizeNumber, short bundleCode,
                                          short* slaveStyle, short* slaveSize);

    // Set by whoever builds the lists: the break-down lists are paired fabric by fabric.
    bool Par_Tissu = false;
    std::vector<std::unique_ptr<Liste_Fusion_Layers_Data>> BreakDowns;
};

// One entry per master style; entries start unset.
class Liste_Data_Fusion_Styles_Data
{
public:
    explicit Liste_Data_Fusion_Styles_Data(short n);
    Liste_Data_Fusion_Styles_Data(Liste_Data_Fusion_Styles_Data const&) = delete;
    Liste_Data_Fusion_Styles_Data& operator=(Liste_Data_Fusion_Styles_Data const&) = delete;
    ~Liste_Data_Fusion_Styles_Data();

    // The entry takes the lists; one it held before is destroyed.
    void Set_Liste_Break_Downs_Du_Style(short style, L_BreakDowns_Tissu_Data* lists);
    bool Le_Style_Est_Par_Tissu(short style) const;
    short Get_Nb_Layers(short style, short b) const;
    Liste_Fusion_2_Grandeurs_Data Get_Liste_Fusion_Grandeurs_Du_Layer(short style, short b, short layer) const;
    void Modifier_Jumelage_Liste_Fusion(short style, short layer, short element, short slaveSize, short slaveStyle,
                                        short b);
    void Corriger_Index_L_Listes_Fusion(short s);
    // Styles not paired per fabric take the first break-down list's pairs in all others.
    void Mettre_Premier_BreakDown_Pour_Tous();
    // The lookup on break-down list b, layer layer + 1 of style style.
    void IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(t_0_Based b, t_0_Based layer, t_0_Based style, short sizeNumber,
                                          short bundleCode, short* slaveStyle, short* slaveSize);

    std::vector<std::unique_ptr<L_BreakDowns_Tissu_Data>> Styles;

private:
    L_BreakDowns_Tissu_Data& Entree(short style) const;
};

// The distinct bundles of one size of a block.
class Grandeur_Bloc_Data
{
public:
    // Adds the bundle of every combination of this style and of the record's size index.
    void Recense_Index(CDbCombinedObjectTable const& combinations, short style);

    std::set<short> Bundles;
    short Index_Grandeur = 0;
};

class Liste_Grand_Du_Style_Bloc_Data : public std::vector<Grandeur_Bloc_Data>
{
public:
    void Recense_Index(CDbCombinedObjectTable const& combinations, short style);
};

} // namespace KivSystem
