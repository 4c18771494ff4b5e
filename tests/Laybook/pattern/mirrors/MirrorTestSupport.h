#pragma once

// What the mirror tests share: identifiers of given values (negative ones too, as a
// record gives them) and the pairs of a mirror in list order.

#include "Laybook/pattern/mirrors/Miroir.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <utility>
#include <vector>

namespace MirrorTest {

inline CDbID idOf(qint32 value)
{
    LaybookTest::Reading r(LaybookTest::recordBytes([&](QDataStream& s) { s << value; }));
    return CDbID::read(r.stream);
}

inline t_Miro_ID mid(qint32 value)
{
    return t_Miro_ID(idOf(value));
}

inline qint32 valueOf(t_Miro_ID const& id)
{
    QByteArray bytes = LaybookTest::recordBytes([&](QDataStream& s) { id.Identifiant.write(s); });
    LaybookTest::Reading r(bytes);
    qint32 value = 0;
    r.stream >> value;
    return value;
}

using Pairs = std::vector<std::pair<qint32, qint32>>;

inline Pairs pairsOf(t_Miroir const& miroir)
{
    Pairs pairs;
    for (t_Elem<t_Paire_Miroir>* e = miroir.Paires.Get_Premier_Elem(); e != nullptr; e = e->Suivant)
        pairs.emplace_back(valueOf(e->Valeur.ID_Cote_Un), valueOf(e->Valeur.ID_Cote_Deux));
    return pairs;
}

inline std::vector<qint32> onAxisOf(t_Miroir const& miroir)
{
    std::vector<qint32> ids;
    for (t_Elem<t_Miro_ID>* e = miroir.IDs_Sur_Axe.Get_Premier_Elem(); e != nullptr; e = e->Suivant)
        ids.push_back(valueOf(e->Valeur));
    return ids;
}

inline void addPairs(t_Miroir& miroir, Pairs const& pairs)
{
    for (auto const& p : pairs)
        miroir.Paires.Ajouter_Fin(t_Paire_Miroir(mid(p.first), mid(p.second)));
}

} // namespace MirrorTest
