#pragma once

// Moves between the fabric and the stand-by area, and taking the selection off a layer.
// 2.5396825396825 is the tolerance below the lower fabric edge and beyond its width.

#include <QList>

#include <boost/shared_ptr.hpp>

class Rect_Reel;

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkPointObject;
class CDbMarkerDrawing;
class CDbMarkerObject;
class CDbPolygone;
class CDbTissusObject;
class Document;

Rect_Reel Limite_Gauche_Bas_Selection(CDbTissusObject* fabric, short layer, short* code, bool* groupsSelected,
                                      bool* textsSelected, short* section);
void Deplacer_La_Selections_Du_Ou_Dans_Stand_By(CDbMarkerDrawing* drawing, short layer, short* code);
void Deplacer_GrPolys_Selection_Du_Ou_Dans_Stand_By(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                    short section, Rect_Reel selection, short* code);
void Clic_Remonter_La_Selection_GrPolys_Lignes_Textes_Layer(boost::shared_ptr<Document> document,
                                                            CDbTissusObject* fabric, short layer,
                                                            QList<CDbMarkerObject*>& removed, short* code);
void Selection_Groupes_Sortis_Tissus(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, double width,
                                     short* code);
// The delta on every polygon of the chain: -1 placed, +1 given back.
void Modifier_Poly_Dans_Les_Tables(CDbPolygone* first, CDbMarkerDrawing* drawing, short layer,
                                   CDbTissusObject* fabric, short delta, short* code);
void Recalculer_Et_Redessiner_Longueur_Du_Layer(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                short* code);

namespace DbCommun {

void Tester_Placement_Modifie_Apres_Deplacement(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer);
// Mode 1 the fold line at y = 0, 2 at y = offset, 3 decided from the placement.
void Traite_Deplier_Un_Layer_Tissu(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                   short mode, double offset, bool onlyInvalid, short* code);
void Filtrer_Entrees_Negatives(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool updateTables,
                               short* code, CDbGrPolysObject** chain, double* xMin, double* xMax);
// The move of a drag within the section's limits.
void Retourner_Vect_Trans_Drag(CDbMarkerDrawing* drawing, short section, Rect_Reel rect, double width,
                               bool horizontalOnly, bool unused, CDbMarkPointObject current,
                               CDbMarkPointObject start, short* code, CDbMarkPointObject* vector,
                               CDbMarkPointObject* end);

} // namespace DbCommun

} // namespace KivSystem
