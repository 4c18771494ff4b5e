#include "Laybook/editing/PrivateScrap.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/text/TextObject.h"

#include <memory>

namespace KivSystem {

namespace {

std::unique_ptr<Private_Scrap_Data>& Proprietaire()
{
    static std::unique_ptr<Private_Scrap_Data> proprietaire;
    return proprietaire;
}

} // namespace

Private_Scrap_Data& Private_Scrap_Data::instance()
{
    std::unique_ptr<Private_Scrap_Data>& proprietaire = Proprietaire();
    if (!proprietaire)
        proprietaire.reset(new Private_Scrap_Data());
    return *proprietaire;
}

void Private_Scrap_Data::Reset_Instance()
{
    Proprietaire().reset();
}

Private_Scrap_Data::Private_Scrap_Data() : Lignes(new CDbLineTableObject())
{
}

Private_Scrap_Data::~Private_Scrap_Data()
{
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Groupes);
    CDbTextObject::Detruire_Liste_De_Textes(&Textes);
    delete Lignes;
}

void Private_Scrap_Data::Vider_Private_Scrap()
{
    KIV_NOT_BUILT_YET();
}

void Edit_Copy(CDbMarkerDrawing*, short, bool, bool, bool*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
