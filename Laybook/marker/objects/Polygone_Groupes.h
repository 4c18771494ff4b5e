#pragma once

// Placed polygons in their groups, sections and chains: the identity of a piece
// occurrence (piece index, size index, bundle letter and number, side, split part),
// the searches on it, and the internal items of a polygon on a folded fabric.
// Codes: 3023 no polygon or no piece size, 3073 a polygon in no section; the piece and
// size lookups pass theirs on.

#include "Laybook/marker/text/TextObjectIter.h"

#include <map>
#include <tuple>
#include <utility>

namespace KivSystem {

class CDbDisplayGrandeurObjectTable;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPieceGrandeurObject;
class CDbPolygone;
class CDbTissusObject;

// Walks a polygon chain from its head.
class CDbPolygoneIter
{
public:
    explicit CDbPolygoneIter(CDbPolygone* head) : Premier(head), Courant(head) {}

    bool Suivant(CDbPolygone** out);

private:
    CDbPolygone* Premier;
    CDbPolygone* Courant;
};

// foldMode 1 keeps the parts above the fold line, 2 the parts below.
void Construire_Liens_Groupes_Textes_Poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygone* polygon,
                                          short foldMode, short* err);
// The polygon's new text list.
t_Liste_VoidPtr* Traiter_Plis_Internal_Poly(CDbPolygone* polygon, bool fold, bool side, short* err);
CDbPolygone* Initialiser_Aire_Poly_Par_Piece_Grandeur(CDbPolygone* polygon, CDbPieceGrandeurObject* size, bool folded,
                                                      short* err);
// 1-based; -1 and 3023 for a null polygon.
short Get_Poly_Dans_Quelle_Section(CDbPolygone* polygon, short* err);
// Into the polygon, its texts and its cut-down companion.
void Set_Poly_Dans_Section(CDbPolygone* polygon, short section, short* err);
void Set_Marque_Intersect_Poly(CDbPolygone* polygon, bool mark);
bool Get_Marque_Intersect_Poly(CDbPolygone const* polygon);
void Set_Info_Block_GrPolys_Dans_Poly(CDbPolygone* polygon, short index, short relationType, short blockNumber);
void Get_Info_Block_GrPolys_Dans_Poly(CDbPolygone* polygon, short* index, short* relationType, short* blockNumber);
void Corriger_Index_Grandeur_Display_Dans_Poly_Place(CDbDisplayGrandeurObjectTable* table, CDbTissusObject* fabric,
                                                     CDbPolygone* polygon, short* err);

int Compte_Nb_De_Polys_Du_Tissus(CDbGrPolysObject* chain);
bool Poly_Est_Dans_Groupe(CDbPolygone* polygon, CDbGrPolysObject* chain);
void Retourne_Poly_Reference_Dans_Groupe(CDbPolygone* polygon, CDbGrPolysObject* chain, short* err,
                                         CDbPolygone** reference, CDbGrPolysObject** group);

// What Retourne_Poly_Reference_Dans_Groupe finds in a chain (the first polygon of an
// identity in the chain's order, with its group), for every identity from one walk of
// the chain: for a caller that looks up many polygons in a chain whose groups,
// polygons and identities do not change meanwhile.
class t_References_Dans_Groupes
{
public:
    explicit t_References_Dans_Groupes(CDbGrPolysObject* chain);

    // Both null when no polygon of the chain has the identity.
    void Trouver(CDbPolygone const& polygon, CDbPolygone** reference, CDbGrPolysObject** group) const;

private:
    using Identite = std::tuple<short, short, short, short, bool, short>;
    std::map<Identite, std::pair<CDbPolygone*, CDbGrPolysObject*>> Premiers;
};

void Chercher_Autre_Poly_Coupe_Liste_Gr(CDbGrPolysObject* chain, CDbPolygone* polygon, CDbPolygone** other);
void Retourner_Autre_Partie_Coupee(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, CDbPolygone** other,
                                   CDbGrPolysObject** group);
void Retourner_GrPolys_Fusing_Du_Poly_Fusion(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, short* err,
                                             CDbGrPolysObject** group);
// The twin of a paired piece among the placed groups; code 31 or 59 in the second code.
bool Jumeau_Deja_Place(CDbPolygone* polygon, CDbGrPolysObject* chain, CDbPolygone** twin, CDbGrPolysObject** group,
                       bool* found, short* code, short* err);
// Piece indexes of from or more move by delta.
void Ajuster_Index_Piece_Poly(CDbGrPolysObject* chain, short from, short delta);
void Detruire_Poly_Fusions_Dans_GrPolys_A_Decouper(CDbGrPolysObject* chain);
void Effectuer_Operations_Piece_Suivi_du_double(CDbTissusObject* fabric, CDbGrPolysObject* chain,
                                                CDbPolygone* polygon, short* err);

} // namespace KivSystem
