#include "Laybook/editing/Blocs_Lies.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"

namespace KivSystem {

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
