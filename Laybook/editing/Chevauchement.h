#pragma once

// Overlap checks between the placed groups of a layer section and with the fabric's
// edges, incremental or full, and the invalid state of groups.

#include <QVector>

#include <utility>
#include <vector>

class Rect_Reel;

namespace KivSystem {

class CDbContourObject;
class CDbContourObjectsTable;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;
class CDbVecteursObjectTable;

// One piece of a placed group as the overlap marks see it: a polygon by its position in
// its group from 0, the contours of a fused group all together as -1.
struct Piece_Chevauchement
{
    CDbGrPolysObject const* Groupe;
    short Partie;
};
bool operator<(Piece_Chevauchement const& a, Piece_Chevauchement const& b);
bool operator==(Piece_Chevauchement const& a, Piece_Chevauchement const& b);
typedef std::pair<Piece_Chevauchement, Piece_Chevauchement> Paire_Chevauchement;

// How the full check finds the pairs of outlines it tests: Auto as the product runs it
// (every pair of rectangles that meet while they are few, otherwise the sweep of
// Balayage_Contours.h); the other two for the benchmark and the tests that set the
// one against the other. Each finds the same overlapping pairs.
enum class Recherche_Paires
{
    Auto,
    Rectangles,
    Balayage
};

// The pairs of the section's pieces that the full check would mark as crossing (the
// fabric's edges left aside), each once, sorted. Marks nothing.
std::vector<Paire_Chevauchement> Paires_En_Chevauchement(short section, CDbGrPolysObject* first,
                                                         Recherche_Paires recherche = Recherche_Paires::Auto);

void Test_Set_Intersec_Polys_Avec_Poly(CDbPolygone* first, CDbPolygone* polygon);
void Check_GrPolys_Inter(CDbGrPolysObject* group);
void Test_Set_Intersec_Contours_Avec_Poly(CDbGrPolysObject* group, CDbContourObject* first, CDbPolygone* polygon);
void Test_Set_Intersec_Polys_Avec_Contour(CDbGrPolysObject* group, CDbPolygone* first, CDbContourObject* contour);
void Test_Set_Intersec_Contours_Avec_Contour(CDbGrPolysObject* a, CDbGrPolysObject* b, CDbContourObject* first,
                                             CDbContourObject* contour);
void Tester_Intersection_Avec_Bord_Du_Tissu(CDbGrPolysObject* group, CDbTissusObject* fabric, short layer);
bool Full_Check_Overlap_Entre_Polys_Layer(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric,
                                          short layer, CDbGrPolysObject* first, bool edges,
                                          Recherche_Paires recherche = Recherche_Paires::Auto);
void Check_Poly_Inter_2(short section, CDbGrPolysObject* first, CDbPolygone* polygon, QVector<Rect_Reel>* changed);
void Check_Fusion_Inter_2(CDbGrPolysObject* first, CDbGrPolysObject* group, CDbContourObject* contour,
                          QVector<Rect_Reel>* changed);
void Check_Overlap_Polys_Deplaces(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                  CDbGrPolysObject* first, Rect_Reel const& oldRect, Rect_Reel const& newRect,
                                  bool edges, QVector<Rect_Reel>* changed);
void Full_Check_Overlap_Entre_Polys_Layer_Si(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric,
                                             short layer, CDbGrPolysObject* first, bool edges,
                                             QVector<Rect_Reel>* changed);
// The check of groups placed or changed in place that the document's edits and the
// hole filling share: those of the groups that lie on the fabric are marked as moved
// (the stand-by area stays unmarked) and the layer's placed groups are checked again,
// edges included.
void Reverifier_Groupes_Changes(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                QVector<CDbGrPolysObject*> const& groups);
void Verifier_Intersection_Apres_Placement(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                           CDbGrPolysObject* group, CDbContourObject* chain, bool useContours,
                                           CDbContourObjectsTable* contours);
void Retourner_Poly_Ou_GrPolys_Fusing_Correspondant(CDbTissusObject* fabric, short layer,
                                                    CDbVecteursObjectTable* list, CDbPolygone** polygon,
                                                    CDbGrPolysObject** group);
void Invalider_GrPolys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* group, short* error,
                       bool value);
void Invalide_GrPolys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* group, short* error);
bool Invalider_GrPolys_Inter(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                             short* error);

} // namespace KivSystem
