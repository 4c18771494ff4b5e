#pragma once

// One layer of a fabric: its placed groups, the cutting list shown in the cut view,
// its width, occupied lengths and placed area, guide lines, free texts, cut-down
// display list and free punches; and the table of a fabric's layers, one per document
// layer. Layer numbers are 1-based; table positions 0-based.
//
// The layer owns its placed groups (with their polygons), its guide-line tables, its
// texts, its cut-down display list and its free-punch manager. The cutting list, the
// current group list and the block list share their polygons with the placed groups.

#include "Laybook/marker/text/TextObjectIter.h"

#include <QVector>

namespace KivSystem {

class CDbDisplayGrandCutDownLayerObjectTable;
class CDbGestPoinconsLibres;
class CDbGrPolysObject;
class CDbLineObject;
class CDbLineTableObject;
class CDbMarkerDrawing;
class CDbStyleObjectTable;
class CDbTissusObject;

// A layer's placed area. Every step that lays a group on the fabric or takes one off
// keeps it as a running sum, and taking off what was added can end a rounding unit
// below zero (-7e-15), or at a zero with its sign set: shown, that reads -0.00000, and
// a save writes it. Every store, a reader's sum of the groups included, goes through
// here and keeps such a value (within the library tolerance below zero) as zero; a
// value further below is a miscount and is kept as it came.
class t_Aire_Placee
{
public:
    t_Aire_Placee() = default;
    // Not explicit: the area is stored as a double by every step that keeps it.
    t_Aire_Placee(double value) : Valeur(sansZeroNegatif(value)) {}

    operator double() const { return Valeur; }
    t_Aire_Placee& operator+=(double d)
    {
        Valeur = sansZeroNegatif(Valeur + d);
        return *this;
    }
    t_Aire_Placee& operator-=(double d)
    {
        Valeur = sansZeroNegatif(Valeur - d);
        return *this;
    }

private:
    static double sansZeroNegatif(double value);

    double Valeur = 0.0;
};

class CDbLayerTissuObject
{
public:
    // Made by Nouveau_Layer_Tissu: empty guide-line tables and a punch manager bound to it.
    CDbLayerTissuObject();
    CDbLayerTissuObject(CDbLayerTissuObject const&) = delete;
    CDbLayerTissuObject& operator=(CDbLayerTissuObject const&) = delete;
    // Frees what the layer owns: its groups, guide lines, texts, cut-down display list
    // and punch manager.
    ~CDbLayerTissuObject();

    short Total_Vetements = 0;
    short Nb_Pieces_A_Placer = 0;
    // The group the last walk step reached.
    CDbGrPolysObject* Curseur = nullptr;
    // Owned: the first group of the layer's chain; each group carries its work section.
    CDbGrPolysObject* Groupes_Places = nullptr;
    // The cutting list shown in the cut view; its groups share their polygons.
    CDbGrPolysObject* Groupes_Cut_View = nullptr;
    double Largeur = 0.0;
    double Longueur_Occupee = 0.0;
    double Longueur_Stand_By = 0.0;
    t_Aire_Placee Aire_Placee;
    // Owned.
    CDbLineTableObject* Lignes_Horizontales = nullptr;
    CDbLineTableObject* Lignes_Verticales = nullptr;
    // Owned, with their texts; null until a text is added.
    t_Liste_VoidPtr* Textes = nullptr;
    CDbDisplayGrandCutDownLayerObjectTable* Display_Cut_Down = nullptr;
    CDbGestPoinconsLibres* Poincons_Libres = nullptr;
    // Not owned: the placed chain, or in the cut view a group of the cutting list.
    CDbGrPolysObject* Groupes_Courants = nullptr;
    // Copies that share their polygons with the placed groups.
    CDbGrPolysObject* Groupes_Blocs = nullptr;
};

// One slot per document layer.
class CDbLayerTissuObjectsTable : public QVector<CDbLayerTissuObject*>
{
public:
    // n null slots.
    explicit CDbLayerTissuObjectsTable(int n = 0) : QVector<CDbLayerTissuObject*>(n, nullptr) {}

    CDbLayerTissuObject*& operator[](short position) { return QVector<CDbLayerTissuObject*>::operator[](position); }

    // The new record's 0-based position.
    short Ajoute_Sur_Liste_Layers_Tissu();
    // 3048 outside 1 to the count.
    void Retirer_De_Liste_Layers_Tissu(short layer, short* error);
    void clearContents();
};

// The texts of the layer at a 0-based position.
class CTextLayerTableIter : public CDbTexObjectVoidPtrIter
{
public:
    CTextLayerTableIter(CDbTissusObject const& fabric, short position);
};

// The layer record of a 1-based layer: FatalError "Invalid layer." outside 1 to the
// fabric's layer count; the second form answers null with 3048 instead.
CDbLayerTissuObject& Layer_Tissu_Valide(CDbTissusObject const& fabric, short layer);
CDbLayerTissuObject* Layer_Tissu_Ou_Erreur(CDbTissusObject const& fabric, short layer, short* error);

CDbLayerTissuObject* Nouveau_Layer_Tissu();
void Detruire_Un_Layer_Tissu(CDbLayerTissuObject* layer, short* error);

void Compte_pieces_A_Placer_Dans_Layer(CDbStyleObjectTable* styles, CDbTissusObject* fabric, short fabricNumber,
                                       short layer, short* error);
short Nombre_Pieces_En_Place_Dans_Layer(CDbTissusObject* fabric, short layer, short* error);
// The first selected line; onlyOne when exactly one is.
void Une_Ligne_Selectionne_Dans_Tissu(CDbTissusObject* fabric, short layer, bool horizontal, CDbLineObject** line,
                                      bool* onlyOne);
void Deselectionne_Lignes_Guides_Du_Document(CDbMarkerDrawing* drawing, short* error);
void Retirer_Un_Layer_Dans_Les_Layers_Tissus(CDbMarkerDrawing* drawing, short layer, short* error);
// Ends the cut view in every fabric.
void Remettre_Les_Groupes_Courants_Dans_Les_Tissus(CDbMarkerDrawing* drawing, short* error);

} // namespace KivSystem
