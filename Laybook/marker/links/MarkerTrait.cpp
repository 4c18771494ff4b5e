#include "Laybook/marker/links/MarkerTrait.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

LinkToDraw::LinkToDraw() = default;

LinkToDraw::LinkToDraw(Lien_Objet* link, CDbMarkPointObject const& start, CDbMarkPointObject const& end)
    : Lien(link), Depart(start), Arrivee(end)
{
}

LinkToDraw::LinkToDraw(LinkToDraw const& other) = default;

LinkToDraw& LinkToDraw::operator=(LinkToDraw const& other) = default;

LinkToDraw::~LinkToDraw() = default;

void Dessine_Les_Traits_Mk_Original(CDbPieceObject const*, t_Trait_Params*, CDbLiensObjectTable*,
                                    t_Acces_Liste_Vecteurs const&, t_Acces_Liste_Vecteurs const&, double)
{
    KIV_NOT_BUILT_YET();
}

void Dessine_Les_Traits_Mk(CDbPieceObject const*, t_Trait_Params*, CDbLiensObjectTable*, t_Acces_Liste_Vecteurs const&,
                           t_Acces_Liste_Vecteurs const&)
{
    KIV_NOT_BUILT_YET();
}

void Dessine_Les_Traits_Mk(CDbKivSvgGenerator*, CDbPieceObject const*, t_Trait_Params*, CDbLiensObjectTable*,
                           t_Acces_Liste_Vecteurs const&, t_Acces_Liste_Vecteurs const&, e_Type_Trait)
{
    KIV_NOT_BUILT_YET();
}

bool Est_Lien_Affiche(CDbLienObject const&, e_Type_Preference)
{
    KIV_NOT_BUILT_YET();
}

void drawPath(CDbKivSvgGenerator*, t_Trait_Params*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
