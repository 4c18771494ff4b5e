/*
 * Gives the display flags a number, a stored form and a metatype. Reading and writing by number go
 * through two switches that must keep the same cases, with 7 to 12 sent to the table of member
 * pointers. Both stream operators walk the plain flags with one shared function, then hand the
 * line types to their own operator.
 */
#include "Laybook/marker/settings/PrefDisplayPrint.h"

#include "KivCore/core/KivInit.h"
#include "Laybook/marker/settings/Traits_p.h"

#include <QDataStream>

namespace KivSystem {

CDbPrefDisplayPrint::CDbPrefDisplayPrint()
{
    // The other flags take their values from the initialisers in the class.
    Private::Activer_Tous_Les_Traits(Traits);
}

bool CDbPrefDisplayPrint::Flag(int number) const
{
    switch (number) {
    case 0:
        return Id_Numero;
    case 1:
        return Id_Lettre;
    case 2:
        return Id_Nom_Taille;
    case 3:
        return Id_Chaine;
    case 4:
        return Etiquette_Fusion;
    case 5:
        return Textes;
    case 6:
        return Lignes_Couture;
    case 13:
        return Remplissage;
    default:
        // Number 7 gives entry 0, Trait_Plein, and 12 gives entry 5, Trait_Sinusoidal; the range
        // test keeps the index inside the six entries.
        if (number >= 7 && number <= 12)
            return Traits.*Private::kMembresTraits[number - 7];
        return false;
    }
}

void CDbPrefDisplayPrint::Set_Flag(int number, bool value)
{
    switch (number) {
    case 0:
        Id_Numero = value;
        break;
    case 1:
        Id_Lettre = value;
        break;
    case 2:
        Id_Nom_Taille = value;
        break;
    case 3:
        Id_Chaine = value;
        break;
    case 4:
        Etiquette_Fusion = value;
        break;
    case 5:
        Textes = value;
        break;
    case 6:
        Lignes_Couture = value;
        break;
    case 13:
        Remplissage = value;
        break;
    default:
        if (number >= 7 && number <= 12)
            Traits.*Private::kMembresTraits[number - 7] = value;
        break;
    }
}

namespace {

// Stream order: flags 0 to 6, the colour fill (13), then the line types (7 to 12).
template <class Flags, class Action>
void Parcourir_Flags(Flags& flags, Action action)
{
    // Reordering these lines changes the stored format: data written earlier would load into the
    // wrong flags.
    action(flags.Id_Numero);
    action(flags.Id_Lettre);
    action(flags.Id_Nom_Taille);
    action(flags.Id_Chaine);
    action(flags.Etiquette_Fusion);
    action(flags.Textes);
    action(flags.Lignes_Couture);
    action(flags.Remplissage);
}

} // namespace

QDataStream& operator<<(QDataStream& stream, CDbPrefDisplayPrint const& flags)
{
    Parcourir_Flags(flags, [&stream](bool flag) { stream << flag; });
    return stream << flags.Traits;
}

QDataStream& operator>>(QDataStream& stream, CDbPrefDisplayPrint& flags)
{
    // Read into a copy: a short stream leaves the flags as they were.
    CDbPrefDisplayPrint lus(flags);
    Parcourir_Flags(lus, [&stream](bool& flag) { stream >> flag; });
    stream >> lus.Traits;
    // The stream keeps its first error, so one test after the last read covers them all.
    if (stream.status() == QDataStream::Ok)
        flags = lus;
    return stream;
}

} // namespace KivSystem

KIV_RUN_ONCE(KivSystem::KivInit::Stage0, 0)
{
    qRegisterMetaType<KivSystem::CDbPrefDisplayPrint>("KivSystem::CDbPrefDisplayPrint");
}
