#include "Laybook/io/Lectures_Exigees.h"

#include "Laybook/base/LegacyExceptions.h"

#include <QDataStream>

#include <cmath>

void Refuser_Lecture()
{
    throw t_Exception_IO_Semantique(0);
}

void Exiger_Flux(QDataStream const& stream)
{
    if (stream.status() != QDataStream::Ok)
        Refuser_Lecture();
}

qint16 Lire_Entier_Exige(QDataStream& stream)
{
    qint16 valeur = 0;
    stream >> valeur;
    Exiger_Flux(stream);
    return valeur;
}

double Lire_Reel_Fini(QDataStream& stream)
{
    float valeur = 0.0f;
    stream >> valeur;
    Exiger_Flux(stream);
    if (!std::isfinite(valeur))
        Refuser_Lecture();
    return double(valeur);
}
