#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/MarkPointObject.h"

namespace KivSystem {

void Generer_Listes_Dans_Polys_De_Piece_Grandeur(CDbMarkerDrawing*, CDbPieceObject*, short, CDbPolygone*, short*,
                                                 CDbPolygone**)
{
    KIV_NOT_BUILT_YET();
}

void Construire_Le_Poly_De_Piece_Grandeur(CDbMarkerDrawing const*, bool, short, CDbTissusObject*, CDbPieceObject*,
                                          short, short, short, bool, bool, short*, CDbPolygone**)
{
    KIV_NOT_BUILT_YET();
}

void Get_Centre_Droit_Fil_Piece_Grandeur_Du_Gabarit(CDbPieceObject*, t_Gradation const*, CDbPolygone*,
                                                    CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

void Get_Deplacement_Centre_Texte_Info_Dans_Piece(CDbPieceObject*, t_Gradation const*, CDbPolygone*,
                                                  CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
