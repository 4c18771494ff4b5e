#pragma once

// What the screen and the printed marker show: the parts of a piece's identifier,
// fusion labels, texts, seam lines, the line types and the colour fill. Fourteen
// flags numbered 0 to 13; 7 to 12 are the line-type flags of types 0 to 5.

#include "Laybook/pattern/links/Trait_Info.h"

#include <QMetaType>

class QDataStream;

namespace KivSystem {

class CDbPrefDisplayPrint
{
public:
    // Flags 0 to 12 set, 13 clear.
    CDbPrefDisplayPrint();

    // The flag by its number; a number outside 0 to 13 reads as false and writes nothing.
    bool Flag(int number) const;
    void Set_Flag(int number, bool value);

    // 0 to 6.
    bool Id_Numero = true;
    bool Id_Lettre = true;
    bool Id_Nom_Taille = true;
    bool Id_Chaine = true;
    bool Etiquette_Fusion = true;
    bool Textes = true;
    bool Lignes_Couture = true;
    // 7 to 12.
    t_Options_Traits Traits;
    // 13.
    bool Remplissage = false;
};

// Fourteen bytes: flags 0 to 6, flag 13, flags 7 to 12.
QDataStream& operator<<(QDataStream& stream, CDbPrefDisplayPrint const& flags);
QDataStream& operator>>(QDataStream& stream, CDbPrefDisplayPrint& flags);

} // namespace KivSystem

Q_DECLARE_METATYPE(KivSystem::CDbPrefDisplayPrint)
