#pragma once

// A list of placed polygons: a vector of pointers with implicit sharing. It does not
// own its polygons (Detruire_Liste_De_Polygones deletes them); a slot may be null and
// one polygon may stand in several lists. The index operator counts from 0, the
// French operations from 1; counts are 16-bit.

#include <QVector>

#include <cstdint>

class Rect_Reel;

// The sort keys of ShellSort_Cutter_Selon_Parametre.
enum Mode_Triage_Enum : std::int32_t {
    // Cut rank, ascending.
    Triage_Rang_Cut = 0,
    // Bounding rectangles: bottom ascending, top descending, left ascending, right descending.
    Triage_Y_Min_Croissant = 1,
    Triage_Y_Max_Decroissant = 2,
    Triage_X_Min_Croissant = 3,
    Triage_X_Max_Decroissant = 4,
    // Squared distance of the centre from the coordinate origin, ascending.
    Triage_Distance_Origine = 5
};

namespace KivSystem {

class CDbContourObjectsTable;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;

class CDbPolygoneTable : public QVector<CDbPolygone*>
{
public:
    explicit CDbPolygoneTable(int n = 0) : QVector<CDbPolygone*>(n, nullptr) {}
    // Frees the slots, not the polygons.
    ~CDbPolygoneTable() = default;

    CDbPolygone*& operator[](short i) { return QVector<CDbPolygone*>::operator[](i); }

    void Ajouter_Polygone_Liste_Polygones(CDbPolygone* polygon) { append(polygon); }
    // 3023 null polygon, 8006 null list, -3018 not in the list.
    void Retirer_Poly_De_Liste_De_Polys(CDbPolygone* polygon, short* err);
    void Liberer_Bundles_Polys_Non_Descendus(CDbTissusObject* fabric, short layer, short* err);
    // Deletes the polygons and the list.
    static void Detruire_Liste_De_Polygones(CDbPolygoneTable** list);
};

// FatalError "Unexpected error." below 0.
CDbPolygoneTable* Nouvelle_Liste_De_N_Polygones(short n);
// Deletes the list only.
void Detruire_Le_Handle_Liste_De_Polygones(CDbPolygoneTable** list);
// The operations that read every slot raise AssertionError for a null slot, with
// nothing changed.
bool Poly_Est_Dans_Liste_Polys(CDbPolygone* polygon, CDbPolygoneTable* list);
bool Intersect_Poly_Avec_Liste_Polygones(CDbPolygone* polygon, CDbPolygoneTable* list, short* err, CDbPolygone** hit);
Rect_Reel Rect_Englobant_Liste_Polys(CDbPolygoneTable* list);
void Union_Rectangles_Liste_Polys(CDbPolygoneTable* list, Rect_Reel* out);
// 1-based; 0 when no polygon is in section 1.
short Retourne_Index_Premier_Tracer(CDbPolygoneTable* list, short* err);
void ShellSort_Cutter_Selon_Parametre(CDbPolygoneTable* list, Mode_Triage_Enum mode);
CDbPolygoneTable* Nouvelle_Liste_De_Polygones_De_GrPolys_Places(CDbGrPolysObject* first, long n, short* err);
CDbPolygoneTable* Nouvelle_Liste_De_Polygones_De_GrPolys_Places_Indexes(CDbTissusObject* fabric,
                                                                        CDbGrPolysObject* first, long n, bool blocking,
                                                                        short* err);
CDbPolygoneTable* Nouvelle_Liste_De_N_Polygones_Groupes_Cut_View(CDbGrPolysObject* first, long n, short* err);
void Mettre_Les_Info_Block_Dans_Les_Polys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* first,
                                          CDbPolygoneTable* list, short* err);
void Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places_Liste(CDbPolygoneTable* list, CDbGrPolysObject* first,
                                                                   short* err);
// The contour list's entries are deleted first (their level-0 lists stay); the new
// contours share each polygon's active list, or own a copy with the flag, which the
// caller then frees. AssertionError for a null slot or a polygon without a top list.
void Retourne_Liste_Contours_De_Liste_Polys(CDbPolygoneTable* list, bool duplicate, short* err,
                                            CDbContourObjectsTable*& contours);
void treatGrPolysFusionReferencePiece(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, CDbPolygone* polygon,
                                      short blockNumber, short blockRelation, CDbPolygoneTable** references,
                                      short* fabricIndex, short* layerIndex);

} // namespace KivSystem
