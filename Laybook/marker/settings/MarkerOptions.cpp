#include "Laybook/marker/settings/MarkerOptions.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/Traits_p.h"

namespace KivSystem {

namespace {

bool Est_Ligne_Type(e_Option_Marker option)
{
    return option >= e_Ligne_Type_0 && option <= e_Ligne_Type_5;
}

} // namespace

CDbMarkerOptions::CDbMarkerOptions()
{
    Private::Activer_Tous_Les_Traits(Traits);
    Drapeaux[e_Contour_Simple] = true;
    Initialisations();
}

void CDbMarkerOptions::Initialisations()
{
    for (int flag = 0; flag < e_Nb_Options_Marker; ++flag)
        Drapeaux[flag] = false;
    for (int flag = e_Entete_Nom_Fichier; flag <= e_Entete_Date_Trace; ++flag)
        Drapeaux[flag] = true;
    Drapeaux[e_Info_Nom_Piece] = true;
    Drapeaux[e_Info_Etat] = true;
    Drapeaux[e_Info_Taille] = true;
    Drapeaux[e_Info_Bundle] = true;
    Drapeaux[e_Textes] = true;
    Drapeaux[e_Message_Toutes_Pieces] = true;
    Drapeaux[e_Cadre] = true;
    Drapeaux[e_Marques_Raccord] = true;
    Mode_Reference_Fusion = 1;
    Nb_Premieres_Pieces = 1;
    Espace_Entre_Layers = 0.0f;
    Cote_Entete = 0;
}

bool CDbMarkerOptions::Option(e_Option_Marker option) const
{
    if (Est_Ligne_Type(option))
        return Traits.*Private::kMembresTraits[option - e_Ligne_Type_0];
    if (option < 0 || option >= e_Nb_Options_Marker)
        return false;
    return Drapeaux[option];
}

void CDbMarkerOptions::Set_Option(e_Option_Marker option, bool value)
{
    if (Est_Ligne_Type(option))
        Traits.*Private::kMembresTraits[option - e_Ligne_Type_0] = value;
    else if (option >= 0 && option < e_Nb_Options_Marker)
        Drapeaux[option] = value;
}

QDataStream& operator<<(QDataStream&, CDbMarkerOptions const&)
{
    KIV_NOT_BUILT_YET();
}

QDataStream& operator>>(QDataStream&, CDbMarkerOptions&)
{
    KIV_NOT_BUILT_YET();
}

bool operator==(CDbMarkerOptions const&, CDbMarkerOptions const&)
{
    KIV_NOT_BUILT_YET();
}

CDbMarkerOptions& Pref_Plot_Options_Marker()
{
    static CDbMarkerOptions options;
    return options;
}

CDbMarkerOptions& Current_Plotting_Options_Marker()
{
    static CDbMarkerOptions options;
    return options;
}

void Reset_Plot_Options_Marker()
{
    Pref_Plot_Options_Marker() = CDbMarkerOptions();
    Current_Plotting_Options_Marker() = CDbMarkerOptions();
}

} // namespace KivSystem
