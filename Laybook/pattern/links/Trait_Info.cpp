#include "Laybook/pattern/links/Trait_Info.h"

#include "KivCore/core/Exceptions.h"

t_Trait_Params::~t_Trait_Params() = default;

t_Point2D t_Trait_Params::Get_Translation() const
{
    KIV_NOT_BUILT_YET();
}

e_Type_Preference t_Trait_Params::Get_Preference_Output() const
{
    KIV_NOT_BUILT_YET();
}

t_Point2D t_Trait_Params::Avoir_Coordonnes_Gradees(t_Point_KIV const&) const
{
    KIV_NOT_BUILT_YET();
}
