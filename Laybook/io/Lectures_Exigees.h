#pragma once

// The checks every pattern record reader makes on what it reads. A stream that ran
// short (or was marked corrupt) reads as zeros, never the file, and a reference that
// leads nowhere would be kept as a null the model dereferences later: both are a
// damaged record, refused with the legacy t_Exception_IO_Semantique(0).

#include <QtGlobal>

class QDataStream;

// Throws t_Exception_IO_Semantique(0).
[[noreturn]] void Refuser_Lecture();

// Records whose readers report a damaged record with their own exception pass their
// refusal to the checks below; it must not return.
using t_Refus_Lecture = void (*)();

// Refuses a stream that is no longer Ok.
void Exiger_Flux(QDataStream const& stream, t_Refus_Lecture refuser = Refuser_Lecture);
// A 16-bit integer the record cannot do without.
qint16 Lire_Entier_Exige(QDataStream& stream, t_Refus_Lecture refuser = Refuser_Lecture);
// A 4-byte real; a non-finite value would spread through every calculation made
// from it, so it is refused too.
double Lire_Reel_Fini(QDataStream& stream, t_Refus_Lecture refuser = Refuser_Lecture);

// What a reference resolved to, refused when it is null.
template <class T>
T* Exiger_Trouve(T* trouve)
{
    if (trouve == nullptr)
        Refuser_Lecture();
    return trouve;
}
