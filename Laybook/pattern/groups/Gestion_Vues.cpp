#include "Laybook/pattern/groups/Gestion_Vues.h"

#include "KivCore/core/Exceptions.h"

#include <QDataStream>

namespace {

// The record always holds the two views this holder keeps.
constexpr qint16 k_Nb_Vues_Ecrites = 2;

} // namespace

t_Gestion_Vues::t_Gestion_Vues(t_Gestion_Vues const& autre)
    : Vues(new QVector<t_Point2D>(2))
{
    *Vues = *autre.Vues;
}

t_Gestion_Vues& t_Gestion_Vues::operator=(t_Gestion_Vues const& autre)
{
    // The vector's value, never the pointer: each holder keeps its own vector.
    *Vues = *autre.Vues;
    return *this;
}

t_Point2D t_Gestion_Vues::Get_Vect_Vue(short vue) const
{
    return Vues->at(vue);
}

void t_Gestion_Vues::Set_Deplacement(short vue, t_Point2D deplacement)
{
    (*Vues)[vue] += deplacement;
}

t_Point2D t_Gestion_Vues::Get_Deplacement(short a, short b) const
{
    return Vues->at(b) - Vues->at(a);
}

void t_Gestion_Vues::write(QDataStream& stream) const
{
    stream << k_Nb_Vues_Ecrites;
    for (int vue = 0; vue < k_Nb_Vues_Ecrites; ++vue)
        stream << Vues->at(vue).x << Vues->at(vue).y;
}

void t_Gestion_Vues::read(QDataStream& stream)
{
    qint16 nombre = 0;
    stream >> nombre;
    // A stream that runs short reads zeros, which are stored like read values; the
    // stream's status tells the caller.
    for (int i = 0; i < nombre; ++i) {
        double x = 0.0;
        double y = 0.0;
        stream >> x >> y;
        if (i < Vues->size())
            (*Vues)[i] = t_Point2D(x, y);
        else if (stream.status() != QDataStream::Ok)
            break;
    }
}

void t_Gestion_Vues::skip(QDataStream& stream)
{
    t_Gestion_Vues passees;
    passees.read(stream);
}

void Valider_Degre_Rotation(bool* actif, short* degres)
{
    KIV_ASSERT(actif && degres);
    if (*actif && (*degres == 90 || *degres == 180 || *degres == 45))
        return;
    *actif = false;
    *degres = 0;
}

e_Cote_Miroir t_Miro_Base::Cote_Oppose_A(e_Cote_Miroir cote)
{
    KIV_ASSERT(cote == e_Cote_Miroir_Un || cote == e_Cote_Miroir_Deux);
    return cote == e_Cote_Miroir_Un ? e_Cote_Miroir_Deux : e_Cote_Miroir_Un;
}

bool t_Miro_Base::Sont_Cotes_Opposes(e_Cote_Miroir a, e_Cote_Miroir b)
{
    if (a == e_Cote_Miroir_Aucun || b == e_Cote_Miroir_Aucun)
        return false;
    return a == Cote_Oppose_A(b);
}
