#pragma once

// Notch conversion entries and tables as the conversion tests build them.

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

} // namespace LaybookTest
