#include "Laybook/editing/Blocs_Lies.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"

namespace KivSystem {

namespace {

short const kErreurAucunIndexBlock = 3007;

bool Est_Maitre(short kind)
{
    return kind == 1 || kind == 3;
}

// One holder of a block index as the reference search meets it. A piece has no layer;
// its kind is 2 when it is a slave, the index then being its linked-block record's.
struct Porteur
{
    short fabric = 0;
    short layer = 0;
    CDbGrPolysObject* group = nullptr;
    CDbPieceObject* piece = nullptr;
    short kind = 0;
    short index = 0;
};

// Fabric by fabric: every layer's groups (the group's triple, then the own blocking of
// each of its polygons), then the fabric's pieces. The walk ends when visit answers
// true or the piece query reports a code.
template <class Visit>
void Parcourir_Porteurs_Index_Block(CDbMarkerDrawing* drawing, short* code, Visit&& visit)
{
    short const layers = drawing->Get_Nb_Layers();
    for (short f = 1; f <= drawing->Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(f - 1));
        if (fabric == nullptr)
            continue;
        Porteur holder;
        holder.fabric = f;
        for (short l = 1; l <= layers; ++l) {
            holder.layer = l;
            CDbGrPolysObjectIter groups(fabric->Get_Liste_Groupes_A_Placer(t_1_Based(l)));
            CDbGrPolysObject* group = nullptr;
            while (groups.Suivant(&group)) {
                holder.group = group;
                short relation = 0;
                group->Get_Index_Et_Relation_Type_Blocking(&holder.kind, &relation, &holder.index);
                if (visit(holder))
                    return;
                CDbPolygoneIter polygons(group->Premier_Poly);
                CDbPolygone* polygon = nullptr;
                while (polygons.Suivant(&polygon)) {
                    if (!polygon->Blocking.Un_Blocking_Existe())
                        continue;
                    holder.kind = polygon->Blocking.Relation;
                    holder.index = polygon->Blocking.Index_Block;
                    if (visit(holder))
                        return;
                }
            }
        }
        holder.layer = 0;
        holder.group = nullptr;
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            holder.piece = piece;
            piece->Get_Index_Block_Et_Relation_Piece(code, &holder.kind, &holder.index);
            if (*code != 0 || visit(holder))
                return;
        }
    }
}

} // namespace

void Retourne_Rererence_Index_Block(CDbMarkerDrawing* drawing, short index, short* code, short* fabric, short* layer,
                                    CDbGrPolysObject** group, CDbPieceObject** piece)
{
    KIV_ASSERT(drawing != nullptr && code != nullptr && fabric != nullptr && layer != nullptr && group != nullptr
               && piece != nullptr);
    *code = 0;
    *fabric = 0;
    *layer = 0;
    *group = nullptr;
    *piece = nullptr;
    Parcourir_Porteurs_Index_Block(drawing, code, [&](Porteur const& holder) {
        if (holder.index != index || !Est_Maitre(holder.kind))
            return false;
        *fabric = holder.fabric;
        *layer = holder.layer;
        *group = holder.group;
        *piece = holder.piece;
        return true;
    });
}

CDbIndexBlockUtilises::CDbIndexBlockUtilises(CDbMarkerDrawing* drawing)
{
    KIV_ASSERT(drawing != nullptr);
    short code = 0;
    Parcourir_Porteurs_Index_Block(drawing, &code, [this](Porteur const& holder) {
        // A slave piece holds its record's index; a group or polygon of kind 2 holds none.
        if (Est_Maitre(holder.kind) || (holder.piece != nullptr && holder.kind == 2))
            Noter(holder.index);
        return false;
    });
}

bool CDbIndexBlockUtilises::Est_Utilise(short index) const
{
    return index >= Premier_Index && index <= Dernier_Index && Utilises.test(static_cast<std::size_t>(index));
}

short CDbIndexBlockUtilises::Premier_Disponible(short* code)
{
    KIV_ASSERT(code != nullptr);
    *code = 0;
    while (Depart <= Dernier_Index && Utilises.test(static_cast<std::size_t>(Depart)))
        ++Depart;
    if (Depart > Dernier_Index) {
        *code = kErreurAucunIndexBlock;
        return 0;
    }
    return Depart;
}

void CDbIndexBlockUtilises::Noter(short index)
{
    if (index >= Premier_Index && index <= Dernier_Index)
        Utilises.set(static_cast<std::size_t>(index));
}

void CDbMarkerDrawing::Retourne_Index_Block_Document_Disponible(short* code, short* index)
{
    KIV_ASSERT(code != nullptr && index != nullptr);
    *index = 0;
    CDbIndexBlockUtilises used(this);
    *index = used.Premier_Disponible(code);
}

void CDbLinkedBlockObject::Retourne_Linked_Block_Existant_Ou_Nouveau(CDbMarkerDrawing*, CDbTissusObject*, short,
                                                                     CDbPieceObject*, CDbGrPolysObject*, short, short*,
                                                                     short*, CDbPieceObject**, CDbLinkedBlockObject**)
{
    KIV_NOT_BUILT_YET();
}

void CDbLinkedBlockObject::Traitement_Apres_Modifier_Linked_Block(CDbMarkerDrawing*, CDbLinkedBlockObject*,
                                                                  CDbLinkedBlockObject*, bool, bool, short,
                                                                  CDbPieceObject*, short, CDbTissusObject*, short,
                                                                  CDbPieceObject*, CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

namespace DbCommun {

void Traite_Pairer(boost::shared_ptr<Document>, CDbTissusObject*, short, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(CDbMarkerDrawing*, CDbTissusObject*, CDbGrPolysObject*, bool, bool,
                                                     bool, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace DbCommun

void Traitemnt_Pour_Detruire_Piece_Esclave(CDbMarkerDrawing*, CDbLinkedBlockObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajuster_Layers_Dans_Les_Pieces_Esclaves(CDbMarkerDrawing*, short, CDbChemin2IndicesObjectTable const&, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
