#include "Laybook/pattern/outlines/Droit_Fil.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"

#include <QCoreApplication>

// Every piece carries a grain line and no plain group does.
bool G_Avec_Droit_Fil(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Est_Piece;
}

t_Point_KIV* Get_Centre_Droit_Fil(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    if (!groupe->Est_Piece)
        KIV_THROW(KivSystem::FatalError(QCoreApplication::translate("QCoreApplication", "The group is not a piece.")));
    return groupe->Piece_Info->Vecteur_Centre_Droit_Fil;
}
