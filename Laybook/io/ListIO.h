#pragma once

// Counted lists in the records: an int16 count, then the elements one after the
// other, each written and read by a function the caller gives.

#include "KivCore/core/Exceptions.h"
#include "Laybook/io/KivIO.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QList>

#include <type_traits>
#include <utility>

namespace KivSystem {

// A signed 16-bit count, then each element through the writer, called as
// writer(stream, element), in list order. A list the count cannot hold (more than
// 32767 elements) is FatalError "Unexpected error." before anything is written.
template <class T, class Writer>
void writeList(QDataStream& stream, QList<T> const& liste, Writer ecrivain);

// Reads the count, then calls the reader that many times; a count of 0 or less gives
// an empty list. The reader is not called again once the stream has failed: the
// caller finds the failure in the stream's status.
template <class Reader>
QList<std::invoke_result_t<Reader&, QDataStream&>> readList(QDataStream& stream, Reader lecteur);
// The same with the count given by the caller.
template <class Reader>
QList<std::invoke_result_t<Reader&, QDataStream&>> readList(QDataStream& stream, Reader lecteur, short nombre);

} // namespace KivSystem

template <class T, class Writer>
void KivSystem::writeList(QDataStream& stream, QList<T> const& liste, Writer ecrivain)
{
    // The count is int16 on file: a longer list would leave a record that reads back
    // as something else.
    if (liste.size() > 32767)
        KIV_THROW(FatalError(QCoreApplication::translate("QCoreApplication", "Unexpected error.")));
    writeValue<short>(stream, short(liste.size()));
    for (T const& element : liste)
        ecrivain(stream, element);
}

template <class Reader>
QList<std::invoke_result_t<Reader&, QDataStream&>> KivSystem::readList(QDataStream& stream, Reader lecteur,
                                                                       short nombre)
{
    QList<std::invoke_result_t<Reader&, QDataStream&>> liste;
    for (short i = 0; i < nombre && stream.status() == QDataStream::Ok; ++i)
        liste.append(lecteur(stream));
    return liste;
}

template <class Reader>
QList<std::invoke_result_t<Reader&, QDataStream&>> KivSystem::readList(QDataStream& stream, Reader lecteur)
{
    const short nombre = readValue<short>(stream);
    return readList(stream, std::move(lecteur), nombre);
}
