#include "Laybook/editing/Rotation_Groupes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"

#include <functional>

namespace KivSystem {

namespace {

enum : short { Raison_Pli = 39, Raison_Sens = 41, Raison_Piece = 42, Raison_Blocking = 102 };

typedef std::function<bool(CDbPieceObject const&)> t_Permission;

// The reason a polygon or its second part refuses, 0 when both accept. Polygons bound
// to no piece of the chart have no permissions to read.
short Raison_Polygone(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, bool force, bool orientation,
                      t_Permission const& permis, short* error)
{
    for (CDbPolygone* q : {polygon, polygon->Poly_Cut_Down}) {
        if (q == nullptr)
            continue;
        bool const hybride = q->Est_Polygone_Hybride(error);
        if (*error != 0)
            return 0;
        if (hybride || force)
            continue;
        CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(q->Index_Piece, error);
        if (*error != 0)
            return 0;
        KIV_ASSERT(piece != nullptr);
        if (!permis(*piece))
            return Raison_Piece;
        if (orientation && fabric->Sens_Unique) {
            short const sens = Avoir_Sens_Poly(fabric, layer, q, error);
            if (*error != 0)
                return 0;
            if (sens != 2)
                return Raison_Sens;
        }
    }
    return 0;
}

short Raison_Polygones(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group, bool force, bool orientation,
                       t_Permission const& permis, short* error)
{
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        short const raison = Raison_Polygone(fabric, layer, p, force, orientation, permis, error);
        if (raison != 0 || *error != 0)
            return raison;
    }
    return 0;
}

} // namespace

bool Est_Invalide_Rotation(CDbTissusObject*, CDbGrPolysObject*, short, bool, bool*, bool*, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Est_Invalide_Rotation_Fine(CDbTissusObject* fabric, CDbGrPolysObject* group, short, bool force, short* reason,
                                short* error)
{
    KIV_ASSERT(fabric != nullptr && group != nullptr && reason != nullptr && error != nullptr);
    *reason = 0;
    *error = 0;
    if (group->Plie) {
        *reason = Raison_Pli;
        return true;
    }
    short kind = 0;
    short relation = 0;
    short index = 0;
    group->Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(fabric, error, &kind, &relation, &index);
    if (*error != 0)
        return true;
    if (index != 0 && (kind == 1 || kind == 2)) {
        *reason = Raison_Blocking;
        return true;
    }
    // The orientation of a garment survives a fine turn: only the piece decides.
    *reason = Raison_Polygones(
        fabric, 0, group, force, false, [](CDbPieceObject const& piece) { return piece.Get_KIV_Piece_Rot_Fine_On(); },
        error);
    return *reason != 0 || *error != 0;
}

bool Invalide_Sym(CDbTissusObject* fabric, CDbGrPolysObject* group, short layer, bool aboutX, bool force, short* reason,
                  short* error)
{
    KIV_ASSERT(fabric != nullptr && group != nullptr && reason != nullptr && error != nullptr);
    *reason = 0;
    *error = 0;
    // Mirrored across the fold line a folded piece would no longer lie on it.
    if (aboutX && group->Plie) {
        *reason = Raison_Pli;
        return true;
    }
    *reason = Raison_Polygones(
        fabric, layer, group, force, true,
        [aboutX](CDbPieceObject const& piece) {
            return aboutX ? piece.Get_KIV_Piece_Sym_X_On() : piece.Get_KIV_Piece_Sym_Y_On();
        },
        error);
    return *reason != 0 || *error != 0;
}

bool Rotation_GrPolys(CDbMarkerDrawing*, CDbTissusObject*, CDbGrPolysObject*, short, bool, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
