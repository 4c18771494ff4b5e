#pragma once

// The steps of the similar marker and of the following of a linked pattern style,
// below the command's two operations. Shared by the command's two sources and reached
// by their tests; nothing else includes it.
//
// Pairs of pieces (Deux_Pieces) hold the slave (or marker) piece first and the master
// (or pattern) piece second; a null side means the other piece has no partner. Pair
// numbers are 1-based. Steps with a short* code report failure through it (0 success)
// and stop at the first code; the others throw FatalError with the user's text.

#include "Laybook/marker/document/Pieces_Identiques.h"

#include <QVector>

class Gabarit_Objet;
class t_Gradation;

namespace KivSystem {

class CDbLineTableObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPiecesObjectTable;
class CDbPolygone;
class CDbTissusObject;
class Liste_Data_Fusion_Styles_Data;

// The coefficient that stands for no resemblance at all.
constexpr double k_Coefficient_Sans_Ressemblance = 1e20;

// Similar marker.

// Fabric by fabric, the slave's pieces paired with the master's by shape, then laid
// after them. 3015 for a null fabric on either side.
void Placement_Analogique(CDbMarkerDrawing* master, CDbMarkerDrawing* slave, Liste_Data_Fusion_Styles_Data* fusion,
                          bool expandCompact, short* code);
// The pairs of one master fabric and its slave fabric, by nearest shape.
void Apparier_Pieces_Par_Forme(CDbMarkerDrawing* master, CDbTissusObject* masterFabric, CDbMarkerDrawing* slave,
                               CDbTissusObject* slaveFabric, QVector<Deux_Pieces>* pairs, short* code);
// The piece of the searched fabric whose outline of size 1 is nearest the piece's; on
// equal coefficients the later one. None (and 1e20) for a fabric without pieces or a
// piece without outline. A contour that cannot be copied ends the search with its
// code, the nearest found so far kept.
void La_Piece_De_Forme_Le_Plus_Proche(CDbMarkerDrawing* pieceDrawing, CDbPieceObject* piece,
                                      CDbMarkerDrawing* searchedDrawing, CDbTissusObject* searchedFabric, short* code,
                                      CDbPieceObject** nearest, double* coefficient);
// X, taken in turn, finds partner (or none) at the coefficient; an earlier pair that
// holds the partner keeps it unless X is less than half as far. The new pair holds X
// first when xFirst, else second. Shared by both pairings.
void Inscrire_Paire_Au_Plus_Proche(QVector<Deux_Pieces>* pairs, CDbPieceObject* x, bool xFirst, CDbPieceObject* partner,
                                   double coefficient);
// Pair number i (1-based) gives up the outline, or the piece (its second side first).
void Defaire_Association_Existante(Gabarit_Objet* outline, CDbPieceObject* piece, QVector<Deux_Pieces>* pairs, short i);
// Slave breakdown quantities summed from the master's through the merged sizes. 3047
// a master list missing, 8015 a merged master size not in it.
void Ajuste_Quantites_Grandeurs_Slave(CDbMarkerDrawing* master, CDbMarkerDrawing* slave,
                                      Liste_Data_Fusion_Styles_Data* fusion, short* code);
// Piece quantities from the breakdown; a size with no garments keeps its quantities.
// 3047 no breakdown list, 3054 a layer count that is not the drawing's.
void Mettre_Grandeurs_Droite_Gauche(CDbMarkerDrawing* drawing, short* code);
// A new table of new, unselected lines at the source's positions, with their label
// and direction, no text. AssertionError without a target.
void Copier_Liste_Lignes_Swatch(CDbLineTableObject const& source, CDbLineTableObject** target);

// Following a linked pattern style.

void Ajouter_Tissus_Non_Existant(CDbMarkerDrawing* drawing, short style, CDbPiecesObjectTable* patternPieces);
void Completer_Info_Pieces_KIV(CDbMarkerDrawing* drawing, short style, t_Gradation* nest,
                               CDbPiecesObjectTable* patternPieces);
// The short is not used; fabrics above fabricsBefore are the ones just added.
void Ajouter_Pieces_Non_Existant(CDbMarkerDrawing* drawing, short unused, short fabricsBefore,
                                 CDbPiecesObjectTable* patternPieces);
// The pairs of the style's marker pieces (first) and the pattern pieces (second).
void Apparier_Pieces_Par_Identifiant(CDbMarkerDrawing* drawing, short style, t_Gradation* nest,
                                     CDbPiecesObjectTable* patternPieces, CDbPiecesObjectTable* markerPieces,
                                     QVector<Deux_Pieces>* pairs);
void Equilibrer_Pieces_Slaves_Aux_Pieces_Maitres_KIV(CDbMarkerDrawing* drawing, short style,
                                                     QVector<Deux_Pieces> const& pairs,
                                                     CDbPiecesObjectTable* patternPieces,
                                                     CDbPiecesObjectTable* markerPieces);
void Substituer_Pieces_Marker_Par_Pieces_KIV(CDbMarkerDrawing* drawing, t_Gradation* nest, short style,
                                             QVector<Deux_Pieces> const& pairs);
// The polygon's pattern-made contour links forget their pattern link; the pieces are
// not used.
void Substituer_Info_Traits_Du_Polygone_Place(CDbPolygone* polygon, CDbPieceObject const* a, CDbPieceObject const* b);

} // namespace KivSystem
