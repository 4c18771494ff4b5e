#include "Laybook/marker/settings/PrefDisplayPrint.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/Traits_p.h"

namespace KivSystem {

CDbPrefDisplayPrint::CDbPrefDisplayPrint()
{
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

QDataStream& operator<<(QDataStream&, CDbPrefDisplayPrint const&)
{
    KIV_NOT_BUILT_YET();
}

QDataStream& operator>>(QDataStream&, CDbPrefDisplayPrint&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
