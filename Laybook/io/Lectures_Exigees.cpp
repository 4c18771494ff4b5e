/*
 * Reads single values from a record stream and tests the stream's status only after the read, so
 * that the zero left by a short read is not returned as data.
 */
#include "Laybook/io/Lectures_Exigees.h"

#include "Laybook/base/LegacyExceptions.h"

#include <QDataStream>

#include <cmath>

void Refuser_Lecture()
{
    throw t_Exception_IO_Semantique(0);
}

namespace {

// A refusal that returned would let the damaged value through.
[[noreturn]] void Refuser(t_Refus_Lecture refuser)
{
    refuser();
    Refuser_Lecture();
}

} // namespace

void Exiger_Flux(QDataStream const& stream, t_Refus_Lecture refuser)
{
    if (stream.status() != QDataStream::Ok)
        Refuser(refuser);
}

qint16 Lire_Entier_Exige(QDataStream& stream, t_Refus_Lecture refuser)
{
    qint16 valeur = 0;
    stream >> valeur;
    Exiger_Flux(stream, refuser);
    return valeur;
}

double Lire_Reel_Fini(QDataStream& stream, t_Refus_Lecture refuser)
{
    float valeur = 0.0f;
    stream >> valeur;
    Exiger_Flux(stream, refuser);
    // Infinity and NaN are valid bit patterns that leave the status Ok, so only this test stops
    // them.
    if (!std::isfinite(valeur))
        Refuser(refuser);
    return double(valeur);
}
