#pragma once

// The group lists of a layer: inserting groups (selected groups stay at the head),
// copying and ungrouping chains, selecting the polygons of a piece, and moving texts
// between a layer and a group.

#include <QList>

#include <cstdint>

namespace KivSystem {

class CDbDisplayGrandeurObjectTable;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;

// Which polygons a selection takes: 0 every polygon of the piece; 1 its left-hand and
// paired ones; 2 those whose bundle table index passes the limit; 3 the polygons of a
// size of the style; 4 the same for single pieces; 5 the same for one piece.
enum remonter_piece_enum : std::int32_t {
    remonter_piece_tous = 0,
    remonter_piece_gauche_ou_paire = 1,
    remonter_piece_selon_limite = 2,
    remonter_piece_grandeur_style = 3,
    remonter_piece_grandeur_style_simple = 4,
    remonter_piece_grandeur_piece = 5
};

namespace DbGroupeUtility {

void Inserer_GrPolys_Dans_Liste(CDbGrPolysObject* group, CDbGrPolysObject** list, short* error);
void Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                                            short* error);
void Inserer_GrPolys_Dans_Un_Layer_A_Decouper_Du_Tissu(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                                                       short* error);
int Compte_Nb_De_GrPolys_Du_Layer_Pour_Sauver_Doc(CDbGrPolysObject* first);
// With otherPieceIndex, the polygons of that piece are selected too, by the same mode:
// two pieces that share a block or a split piece's portions leave together.
void Selection_Polys_Piece(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, short pieceIndex,
                           short sizeIndex, short style, remonter_piece_enum mode, short bundleTableLimit,
                           bool cleanUp, short* error, short otherPieceIndex = 0);
// For a walk that selects a layer's groups by a criterion and takes polygons out of
// unselected fused groups: once the walk is over, the slaves of those groups leave,
// each group loses its fusion and blocking shape, and the selection the walk made is
// put back on the groups still there. A block record may name the walked fabric
// itself: its slave's removal frees groups of the layer and deselects it.
void Eliminer_Esclaves_Apres_Selection(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                       QList<CDbGrPolysObject*> const& masters, bool cleanUp, short* error);

} // namespace DbGroupeUtility

void Inserer_GrPolys_Dans_Un_Layer(CDbGrPolysObject* group, CDbGrPolysObject** list);
CDbGrPolysObject* Copie_Liste_De_GrPolys(CDbGrPolysObject* first, bool keepCutInfo, bool keepSelection);
void Degrouper_Liste_De_GrPolys(CDbGrPolysObject** list, bool keepPolygonChains, bool unused, short* error);
CDbGrPolysObject* Copie_GrPolys_A_Decouper(CDbGrPolysObject* group, bool keepCutInfo, short* error);
CDbGrPolysObject* Copie_Liste_De_GrPolys_Sans_Nouveaux_Polys(CDbGrPolysObject* first, short section, short fusionMode,
                                                            bool keepBlockingIndex, short* error);
// With otherPieceIndex, a polygon of that piece meets the criterion too.
bool Critere_Selection(CDbTissusObject* fabric, CDbPolygone* polygon, short pieceIndex, short sizeIndex, short style,
                       remonter_piece_enum mode, short bundleTableLimit, short* error, short otherPieceIndex = 0);
void Extraire_Texte_Layers_Selectionnes_Et_Grouper(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group);
void Remettre_Texte_Groupes_Dans_Layer(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group, short* error);
void Corriger_Index_Grandeur_Display_Dans_GrPolys_Places(CDbDisplayGrandeurObjectTable* table, CDbTissusObject* fabric,
                                                         CDbGrPolysObject* first, short* error);

} // namespace KivSystem
