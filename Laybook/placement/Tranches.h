#pragma once

// Slices of a layer's placement: a polygon list cut into vertical or horizontal
// strips, a vertical strip cut into lateral rows, and the wave order that numbers the
// polygons of a layer up the first strip, down the second, and so on, the rows of a
// strip alternating direction. The wave order is the default cutting sequence.
//
// Liste_De_Tranches_Data owns the polygon lists it holds, never the polygons. The
// compaction steps use the same container as a table of per-polygon neighbour lists,
// slot i belonging to the polygon at list position i + 1.
//
// Codes go through the last short* argument, set to 0 first; a function stops at the
// first non-zero code of a callee, leaving the slices built so far in place.

#include "Laybook/geo/Rect_Reel.h"

#include <vector>

namespace KivSystem {

class CDbPolygone;
class CDbPolygoneTable;

class Liste_De_Tranches_Data
{
public:
    // n null slots.
    explicit Liste_De_Tranches_Data(short n);
    Liste_De_Tranches_Data(Liste_De_Tranches_Data const&) = delete;
    Liste_De_Tranches_Data& operator=(Liste_De_Tranches_Data const&) = delete;
    // Destroys the held lists, not their polygons.
    ~Liste_De_Tranches_Data();

    long Get_Nb_Tranches() const;
    // 0-based; AssertionError outside the slots.
    CDbPolygoneTable* Get_Tranche(long i) const;
    // Takes the list over; AssertionError for a null list.
    void Ajoute_Tranche(CDbPolygoneTable* list);
    // 0-based; AssertionError outside the slots.
    void Echange_Listes_De_Polygones(long i, long j);

private:
    std::vector<CDbPolygoneTable*> Tranches;
};

// FatalError "Fatal error,less than 0." for a negative count.
Liste_De_Tranches_Data* Nouvelle_Liste_De_N_Tranches(short n);
// *p ends null; a null *p is ignored.
void Detruire_Liste_De_Tranches(Liste_De_Tranches_Data** p);
// -3070, nothing appended, when either is null.
void Ajouter_Une_Liste_Polys_Sur_Liste_Tranches(Liste_De_Tranches_Data* slices, CDbPolygoneTable* list, short* err);
// Whether one of the slices holds the polygon.
bool Est_Dans_Une_Des_Tranches(CDbPolygone* polygon, Liste_De_Tranches_Data* slices);
// The polygon in no slice yet that starts the next slice from x; among equal scores
// the last in list order. Null when every polygon is in a slice.
CDbPolygone* Retourne_Polygone_Base_Tranche(CDbPolygoneTable* list, Liste_De_Tranches_Data* slices, double x,
                                            bool vertical);
// Appends the slices of the list's polygons that are in none of the container's slices
// yet, from x. AssertionError for a null list or container.
void Decouper_Liste_Polys_En_Tranches(CDbPolygoneTable* list, Liste_De_Tranches_Data* slices, double x, bool vertical,
                                      short* err);
// A new container of the lateral rows of a vertical slice, stored through rows.
// AssertionError for a null slice or out pointer.
void Les_Tranches_Laterales_Dans_Une_Tranche_Principale(CDbPolygoneTable* slice, Rect_Reel sliceRect, short* err,
                                                        Liste_De_Tranches_Data** rows);
// Writes the wave rank 1, 2, ... into every polygon's cut rank; the list keeps its
// order. AssertionError for a null list.
void Triage_Ondulatoire_Liste_Polys(CDbPolygoneTable* list, short* err);

} // namespace KivSystem
