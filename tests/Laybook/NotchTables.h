#pragma once

// Notch conversion entries and tables as the conversion tests build them.

#include "Laybook/commands/NotchConvertCommand_p.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/pattern/notches/Notch.h"

#include <QString>

namespace LaybookTest {

// A user's notch entry; the name only tells entries apart in a failure.
inline t_Notch userNotch(short number, float depth, float width, float second = 0.0f, float spacing = 0.0f,
                         bool twice = false)
{
    t_Notch n;
    n.Numero = number;
    n.Nom = QStringLiteral("user");
    n.Profondeur = depth;
    n.Largeur = width;
    n.Largeur_Fond = second;
    n.Ecart = spacing;
    n.Est_Double = twice;
    return n;
}

// The five default entries, which convert nothing.
inline t_Notch_Table_Conversion defaultNotchTable()
{
    t_Notch_Table_Conversion table;
    table.Remplis_Avec_5_Notches_Par_Defaut();
    return table;
}

// Every slot takes the entry given.
inline t_Notch_Table_Conversion notchTableOf(t_Notch const& n)
{
    t_Notch_Table_Conversion table = defaultNotchTable();
    for (short i = 0; i < 5; ++i)
        table.Set_Notch(i, n);
    return table;
}

// A notch point of the characteristic given, pointing along (dx, dy), put into the
// list on the segment that holds it; false when no segment does.
inline bool addNotchPoint(KivSystem::CDbVecteursObjectTable* list, double x, double y, float dx, float dy,
                          short characteristic = 2)
{
    KivSystem::CDbMarkPointObject notch;
    notch.x = x;
    notch.y = y;
    notch.Caracteristique = characteristic;
    notch.Direction_Notch_X = dx;
    notch.Direction_Notch_Y = dy;
    return KivSystem::Inserer_Vecteur_Sur_Contour(list, nullptr, notch, 0);
}

} // namespace LaybookTest
