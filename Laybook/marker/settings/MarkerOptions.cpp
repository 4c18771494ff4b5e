/*
 * Holds the options of a marker plot as an array of flags, a record of line traits and a few
 * numbers. Option and Set_Option send the line types to the traits and the other options to the
 * array, so callers use one numbering for both. The two stream operators share the same walks over
 * the flags, which keeps writing and reading in one order.
 */
#include "Laybook/marker/settings/MarkerOptions.h"

#include "KivCore/core/KivInit.h"
#include "Laybook/marker/settings/Traits_p.h"

#include <QDataStream>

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

// Clears the whole flag array before turning the defaults on, so the order of the two steps
// matters. The line traits are not touched and keep their present values.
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
    // The distance from e_Ligne_Type_0 selects a pointer to member: e_Ligne_Type_0 reads the trait
    // at entry 0 of the table. The table must therefore follow the order of the enumeration.
    if (Est_Ligne_Type(option))
        return Traits.*Private::kMembresTraits[option - e_Ligne_Type_0];
    if (option < 0 || option >= e_Nb_Options_Marker)
        return false;
    return Drapeaux[option];
}

// An option outside the range is ignored, just as Option answers false for it.
void CDbMarkerOptions::Set_Option(e_Option_Marker option, bool value)
{
    if (Est_Ligne_Type(option))
        Traits.*Private::kMembresTraits[option - e_Ligne_Type_0] = value;
    else if (option >= 0 && option < e_Nb_Options_Marker)
        Drapeaux[option] = value;
}

namespace {

// The flags in stream order: 0 to 25, the seam lines (32) before the line types,
// then 33 to 40.
template <class Options, class Action>
void Parcourir_Flags_Avant_Traits(Options& options, Action action)
{
    for (int flag = e_Entete_Nom_Fichier; flag <= e_Droit_Fil; ++flag)
        action(options.Drapeaux[flag]);
    action(options.Drapeaux[e_Ligne_Couture]);
}

template <class Options, class Action>
void Parcourir_Flags_Apres_Traits(Options& options, Action action)
{
    for (int flag = e_Message; flag <= e_Lignes_Guide_Jointes; ++flag)
        action(options.Drapeaux[flag]);
}

} // namespace

QDataStream& operator<<(QDataStream& stream, CDbMarkerOptions const& options)
{
    auto ecrire = [&stream](bool flag) { stream << flag; };
    Parcourir_Flags_Avant_Traits(options, ecrire);
    stream << options.Traits;
    Parcourir_Flags_Apres_Traits(options, ecrire);
    stream << qint16(options.Mode_Reference_Fusion) << qint16(options.Nb_Premieres_Pieces)
           << static_cast<float>(options.Espace_Entre_Layers) << qint16(options.Cote_Entete)
           << options.Drapeaux[e_Placement_Divise] << options.Drapeaux[e_Marques_Raccord];
    return stream;
}

QDataStream& operator>>(QDataStream& stream, CDbMarkerOptions& options)
{
    // Read into a copy: a short stream leaves the options as they were.
    CDbMarkerOptions lues(options);
    auto lire = [&stream](bool& flag) { stream >> flag; };
    Parcourir_Flags_Avant_Traits(lues, lire);
    stream >> lues.Traits;
    Parcourir_Flags_Apres_Traits(lues, lire);
    qint16 mode = 0;
    qint16 premieres = 0;
    qint16 cote = 0;
    stream >> mode >> premieres >> lues.Espace_Entre_Layers >> cote >> lues.Drapeaux[e_Placement_Divise]
        >> lues.Drapeaux[e_Marques_Raccord];
    if (stream.status() != QDataStream::Ok)
        return stream;
    // The cast turns a negative mode into a large number, so one test covers both ends: 0, 1 and 2
    // are kept, while 3 and -1 both become 1.
    lues.Mode_Reference_Fusion = static_cast<quint16>(mode) > 2 ? 1 : mode;
    // Zero is kept as a valid count; just a negative one falls back to the default of 1.
    lues.Nb_Premieres_Pieces = premieres < 0 ? 1 : premieres;
    lues.Cote_Entete = cote < 0 ? 0 : cote;
    // A NaN would pass the test for a negative space; it reads as no space.
    if (!(lues.Espace_Entre_Layers >= 0.0f))
        lues.Espace_Entre_Layers = 0.0f;
    options = lues;
    return stream;
}

bool operator==(CDbMarkerOptions const& a, CDbMarkerOptions const& b)
{
    for (int flag = 0; flag < e_Nb_Options_Marker; ++flag) {
        const auto option = static_cast<e_Option_Marker>(flag);
        // Comparing through Option takes the line types from the traits and not from their places
        // in the array, which Set_Option does not update.
        if (a.Option(option) != b.Option(option))
            return false;
    }
    return a.Mode_Reference_Fusion == b.Mode_Reference_Fusion && a.Nb_Premieres_Pieces == b.Nb_Premieres_Pieces
        && a.Espace_Entre_Layers == b.Espace_Entre_Layers && a.Cote_Entete == b.Cote_Entete;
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

// Registers the type by name with Qt's meta-type system, which queued signals and slots need to
// carry it.
KIV_RUN_ONCE(KivSystem::KivInit::Stage0, 0)
{
    qRegisterMetaType<KivSystem::CDbMarkerOptions>("KivSystem::CDbMarkerOptions");
}
