#pragma once

// The pieces still waiting for a place on one layer of a fabric, as polygons built
// from the piece chart; the per-size lists that index them by piece, size and hand
// during a placement run (CDbTissusObject::Allocation_ and
// Desallocation_Listes_De_Polys_Pieces_Grandeurs have their bodies here); the
// quantity bookkeeping when a waiting polygon is placed; and the pairing of a single
// piece with a second copy on a folded fabric.

#include <functional>

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPolygone;
class CDbPolygoneTable;
class CDbTissusObject;

namespace SemiAutomatic {

// A new list (*list, owned by the caller with its polygons) of one polygon per piece
// still to place on the layer: by the fabric's piece chain, sizes from the last to the
// first, left-hand copies before right-hand ones; a paired piece on a folded fabric
// gives polygons that stand for both hands. Each polygon is also appended to its
// size's right-hand or left-hand list, which must have been allocated. The quantities
// read the same afterwards, also when a build fails: *err is then its code and the
// polygons built so far stay listed. spacing and step go to the chart builder.
// parPolygone, when given, is called before each polygon is built and may throw to
// end the build (the estimating program's stop request): the quantities are put back
// and what was built stays listed, as for a failed build.
void Construire_Liste_De_Polys_A_Placer(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric,
                                        short layer, double spacing, double step, short* err, CDbPolygoneTable** list,
                                        std::function<void()> const& parPolygone = {});

} // namespace SemiAutomatic

namespace NewAutoPlacement {

// Adds delta to the counters the polygon stands for: its own hand, and with
// ownSideOnly false the other hand too when it stands for both; an attached polygon
// that is a piece of its own first.
void Ajuste_Compteur_Qte_Dans_La_Table_Data(CDbPolygone* polygon, CDbPieceObject* piece, short layer, short delta,
                                            bool ownSideOnly);

} // namespace NewAutoPlacement

// A fresh polygon (*out) from the chart for the piece, size and hand of the polygon,
// whose bundle is freed. FatalError "Unexpected error:invalid index according to the
// search." when its piece index names no piece, "Unexpected error." when the build
// fails.
void Retourner_Un_Poly_Initialise(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                  double spacing, double step, CDbPolygone* polygon, CDbPolygone** out);

// Pairs a just-placed polygon of a single piece on a folded fabric with a waiting
// right-hand copy of the same piece, from its size down: the copy takes the polygon's
// mirrors and turn, its counters, leaves the waiting lists and is cut down onto the
// polygon. No copy leaves *err 0 and nothing changed; 3047 without the style's
// breakdown for the current fabric.
void Faire_Le_Cut_Down_Poly_Dans_Tissu_Fold(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                            CDbPolygoneTable* waiting, CDbPolygone* polygon, CDbGrPolysObject* group,
                                            CDbPieceObject* piece, short* err);

} // namespace KivSystem
