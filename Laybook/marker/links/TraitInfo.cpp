#include "Laybook/marker/links/TraitInfo.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/links/Lien_Objet.h"

#include <QDataStream>

namespace KivSystem {

CDbTraitInfo::CDbTraitInfo(Lien_Objet* link)
    : Lien_KIV(link), Inverse(link != nullptr && link->Trait != nullptr && link->Trait->Sens == 1)
{
}

CDbTraitParamsEcran::CDbTraitParamsEcran(CDbMarkerDrawing const* drawing, short layer, t_Point2D const& translation,
                                         QPainter* painter)
    : Painter(painter), Drawing(drawing), Layer(layer), Translation_X(translation.x), Translation_Y(translation.y)
{
    KIV_ASSERT(drawing != nullptr);
}

CDbTraitParamsEcran::~CDbTraitParamsEcran() = default;

void CDbTraitInfo::write(CDbMarkerDrawing const&, QDataStream&) const
{
    KIV_NOT_BUILT_YET();
}

void CDbTraitInfo::read(CDbMarkerDrawing const&, QDataStream&)
{
    KIV_NOT_BUILT_YET();
}

t_Point2D CDbTraitParamsEcran::Get_Translation() const
{
    KIV_NOT_BUILT_YET();
}

void CDbTraitParamsEcran::Dessine_Trait_Simple(t_Point2D const&, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
