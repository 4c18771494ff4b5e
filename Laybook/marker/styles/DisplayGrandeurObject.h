#pragma once

// The tables of sizes shown to the user: the displayed sizes of a layer (authentic
// sizes and cut-down pairs, -32000 marking an authentic size), the cut-down pairs of a
// fabric layer, and the display-option table.

#include <QString>
#include <QVector>

class QDataStream;
class t_0_Based;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbTissusObject;

class CDbDisplayGrandeurObject
{
public:
    void Set_Appellation(QString name) { Appellation = name; }
    void Get_Appellation(QString& name) const { name = Appellation; }
    bool Le_Display_Grandeur_Est_En_CutDown() const { return Valeur_CD != -32000; }
    // Whether a warning that the size's quantities go negative on the layer is
    // justified; the size of the drawing's size marker counts as short with one piece
    // left. Written with the editing layer's check, which it shares.
    bool Message_Negatif_Justifie(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, short fabricNumber);

    short No_Grandeur = 0;
    short Valeur_CD = -32000;
    QString Appellation;
    short Quantite = 0;
    short No_Style = 0;
    // 1 all garments unturned (or a fabric that is not one-way), 0 all turned, 2 both.
    short Resume_Sens = 0;
};

// Owns its entries.
class CDbDisplayGrandeurObjectTable : public QVector<CDbDisplayGrandeurObject*>
{
public:
    CDbDisplayGrandeurObjectTable() = default;
    CDbDisplayGrandeurObjectTable(CDbDisplayGrandeurObjectTable const&) = delete;
    CDbDisplayGrandeurObjectTable& operator=(CDbDisplayGrandeurObjectTable const&) = delete;
    ~CDbDisplayGrandeurObjectTable();

    // The table takes the entry; its 0-based position.
    short Ajoute_Un_Display_Grandeur(CDbDisplayGrandeurObject* entry);
    void Vider_Liste_Display_Grandeurs();
    // By style, then authentic sizes before cut-down ones, each by size number.
    void Trie_Liste_Grandeur_Display();
};

// One cut-down pair of a fabric layer.
class CDbGrandeurCutDownDisplayObject
{
public:
    // Four 16-bit values in field order.
    void write(QDataStream& stream) const;
    void read(QDataStream& stream);

    short Premiere_Grandeur = 0;
    short Seconde_Grandeur = 0;
    short No_Style = 0;
    short Quantite = 0;
};

class CDbDisplayGrandCutDownLayerObjectTable : public QVector<CDbGrandeurCutDownDisplayObject>
{
public:
    // 1-based; 0 when none. The quantity is not compared.
    short Retourne_Ind_Grand_CD_Display_Si_Existe(short first, short second, short style) const;
    // AssertionError on an empty list, FatalError "Delete error." at or past the count.
    void Retirer_Une_Grandeur_CutDown_Display(t_0_Based position);
};

class CDbDisplayOptionGrandeurObject
{
public:
    short No_Grandeur = 0;
    short Valeur_CD = -32000;
    short Bundle = 0;
    QString Appellation;
    short No_Grandeur_2 = 0;
    short Valeur_CD_2 = -32000;
    short Bundle_2 = 0;
    short No_Style = 0;
};

// Owns its entries.
class CDbDisplayOptionObjectTable : public QVector<CDbDisplayOptionGrandeurObject*>
{
public:
    // n null slots, which the walks, the sort and the count pass over; FatalError
    // "Unexpected error." for a negative n.
    explicit CDbDisplayOptionObjectTable(short n = 0);
    CDbDisplayOptionObjectTable(CDbDisplayOptionObjectTable const&) = delete;
    CDbDisplayOptionObjectTable& operator=(CDbDisplayOptionObjectTable const&) = delete;
    ~CDbDisplayOptionObjectTable();

    static CDbDisplayOptionObjectTable* Nouvelle_Liste_Display_De_Display_Option(short count);
    short Ajoute_Une_Grandeur_Display_Option_Liste(CDbDisplayOptionGrandeurObject* entry);
    void Ajouter_Une_Grandeur_Display_Si_Non_Dedans(short sizeNumber, short cutDownValue, QString const& name,
                                                    short secondSize, short secondCutDown, short style, bool withBundle,
                                                    short bundle);
    void Trie_Liste_Grandeur_Display_Option(bool withBundle);
    // How many entries at the 1-based positions 1 to position share the second size,
    // second cut-down value, second bundle and style of the entry there; FatalError
    // "Unexpected error." outside 1 to the count.
    short Retourne_Nombre_Bundles_Identiques_Liste(short position);
};

// AssertionError for a null table or handle in the four functions below.
void Ajouter_Une_Grandeur_Display(CDbDisplayGrandeurObjectTable* table, short sizeNumber, QString const& name,
                                  short quantity, short style, short orientation);
void Ajouter_Une_Grandeur_Display_CD(CDbDisplayGrandeurObjectTable* table, short sizeNumber, short cutDownValue,
                                     QString const& name, short quantity, short style, short orientation);
void Detruire_Display_Grandeur(CDbDisplayGrandeurObject** handle);
void Detruire_Liste_De_Display(CDbDisplayGrandeurObjectTable** handle);
CDbDisplayOptionGrandeurObject* Nouveau_Display_Option_Grandeur();

} // namespace KivSystem
