#pragma once

// Size blocks of a placed layer, for the placement by reference: the combinations of
// size, bundle and style that a region of a layer holds, the sizes of a block with
// their bundles, and the blocks of a layer ordered by the left edge of their region.
// A block owns its combinations, its sizes and its placed groups. A process-wide
// counter holds the number of live blocks.

#include "Laybook/geo/Rect_Reel.h"

#include <set>
#include <vector>

class t_0_Based;

namespace KivSystem {

class CDbGrPolysObject;
class CDbPolygone;
class CDbTissuFileObject;
class CDbTissusObject;

struct CDbCombinedObject
{
    short Index_Grandeur = 0;
    short Index_Grandeur_Partie = -32000;
    short Bundle = 0;
    short Style = 0;
    short Index_Grandeur_2 = 0;
    short Valeur_CD_2 = -32000;
    short Quantite = 0;
};

class CDbCombinedObjectTable : public std::vector<CDbCombinedObject>
{
public:
    void Intervertir_Composants(t_0_Based i, t_0_Based j);
    void Trie_Liste_Composants(bool withQuantity);
};

// The size before the other, or equal to it: an authentic size before a cut-down one,
// then by number.
bool Grandeur_1_Plus_Petit_Grandeur_2(short size1, short cutDown1, short size2, short cutDown2);

// Adds to bundles the bundle code of every combination of this style and size index.
void Recenser_Bundles_Grandeur(std::set<short>& bundles, short sizeIndex, CDbCombinedObjectTable const& combinations,
                               short style);

class CDbGrandeurStyleBlockObject
{
public:
    void Recense_Index(CDbCombinedObjectTable const& combinations, short style);

    std::set<short> Bundles;
    short Index_Grandeur = 0;
};

class CDbGrandeurStyleBlockObjectTable : public std::vector<CDbGrandeurStyleBlockObject>
{
public:
    void Recense_Index(CDbCombinedObjectTable const& combinations, short style);
};

class CDbBlockGrandeursObject
{
public:
    // One combination, no sizes, no groups; the live-block counter goes up.
    explicit CDbBlockGrandeursObject(CDbCombinedObject const& first);
    CDbBlockGrandeursObject(CDbBlockGrandeursObject const& other);
    CDbBlockGrandeursObject& operator=(CDbBlockGrandeursObject const& other);
    // The live-block counter goes down.
    ~CDbBlockGrandeursObject();

    void Copier_Le_Bloc(CDbBlockGrandeursObject const& other);
    void Detruire_Bloc();
    short Get_Nb_Composants() const;
    CDbCombinedObject* Get_Composant(short i);
    void Ajouter_Composant_Liste_Composants_Du_Bloc(CDbCombinedObject const& combination);
    void Nouvelle_Liste_De_Composants();
    void Trier_Composants_Data(bool withQuantity);
    void Nouvelle_Liste_De_Grandeurs_Bloc();
    void Ajouter_Grandeur_Bloc_Liste(CDbGrandeurStyleBlockObject const& size);
    void Remplir_Les_Grandeurs_Styles_Bloc();
    void Remplir_Les_Bundles_Grandeurs_Styles_Bloc();
    short Get_Nb_Grandeurs_Bloc() const;
    short Get_Ind_Grandeur(short i) const;
    short Get_Nb_Bundles(short i) const;
    // FatalError "Unexpected error." when the block has groups already.
    void Set_GrPolys_Places_Bloc(CDbGrPolysObject* groups);

    // Owned.
    CDbCombinedObjectTable* Composants = nullptr;
    CDbGrandeurStyleBlockObjectTable* Grandeurs = nullptr;
    short Style = 0;
    short No_Layer = 0;
    // Empty: merged into another block and waiting for removal.
    Rect_Reel Rect = Rect_Reel(0.0, 0.0, 0.0, 0.0);
    CDbGrPolysObject* Groupes_Places = nullptr;
};

class CDbBlocksGrandeursObjectTable : public std::vector<CDbBlockGrandeursObject*>
{
public:
    CDbBlocksGrandeursObjectTable() = default;
    CDbBlocksGrandeursObjectTable(CDbBlocksGrandeursObjectTable const& other);
    CDbBlocksGrandeursObjectTable& operator=(CDbBlocksGrandeursObjectTable const& other);
    ~CDbBlocksGrandeursObjectTable();

    void Copier_La_Liste_Blocs(CDbBlocksGrandeursObjectTable const& other);
    void Detruire_Liste_Blocs();
    void Vider_Contenu_Des_Composants_Bloc();
    void Ajouter_Un_Bloc_Grandeurs_Si_Non_Dedans(CDbPolygone* polygon, bool secondPart, short style, short* err);
    void Trie_Liste_Bloc_Grandeurs();
    // The first other block (1-based) whose region overlaps block i's in *other, 0 none;
    // returns the number of blocks.
    short Rectangle_Bloc_En_Chevauchement_Avec_Autre(t_0_Based i, short* other);
    void Fusion_Blocs_En_Chevauchement();
    void Generer_Contenu_Blocs_Grandeurs();
    // FatalError "Invalid size." outside the table.
    void Retirer_Bloc_Grandeurs(t_0_Based i);
    // std::out_of_range outside the table.
    CDbBlockGrandeursObject* Get_Bloc_Grandeurs_Data(t_0_Based i) const;
};

void Fixe_Nb_Blocs_Alloues_A_Zero();
short Get_Nb_Blocs_Alloues();
void Creer_Liste_Des_Blocs_Grandeurs_Places(CDbTissusObject* fabric, CDbTissuFileObject* fabricFile,
                                            CDbGrPolysObject* groups, short* err,
                                            CDbBlocksGrandeursObjectTable* table);

} // namespace KivSystem
