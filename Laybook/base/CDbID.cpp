#include "Laybook/base/CDbID.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QString>

#include <limits>
#include <ostream>

// Both are constant-initialised: no file's static initialiser can see them unset.
std::int32_t CDbID::s_prochain_disponible = 1;
const CDbID CDbID::ID_Inconnu(0);

CDbID::CDbID() : mValue(s_prochain_disponible)
{
    // Handing out the last int32 would leave the counter nowhere to go; wrapping
    // would make fresh identifiers collide with mirror inverses.
    if (mValue == std::numeric_limits<std::int32_t>::max())
        KIV_FAIL("Unexpected error.");
    s_prochain_disponible = mValue + 1;
}

CDbID CDbID::read(QDataStream& stream)
{
    qint32 value = 0;
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return CDbID(0);
    // Identifiers count the objects one run of a program made: no real file comes
    // near this. A larger value would raise the counter so far that every object
    // made afterwards, for the rest of the process, ran out of numbers.
    if (value > kPlusGrandLu) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return ID_Inconnu;
    }
    if (value >= s_prochain_disponible)
        s_prochain_disponible = value + 1;
    return CDbID(value);
}

void CDbID::write(QDataStream& stream) const
{
    stream << qint32(mValue);
}

void CDbID::skip(QDataStream& stream)
{
    stream.skipRawData(int(sizeof(qint32)));
}

CDbID CDbID::Inverse() const
{
    if (*this == ID_Inconnu)
        KIV_FAIL("Unknown id.");
    // Negated in unsigned arithmetic, so the most negative value has a defined result.
    return CDbID(std::int32_t(0u - std::uint32_t(mValue)));
}

void CDbID::En_Caracteres(QString& text) const
{
    text = QString::number(double(mValue), 'g', 6);
}

std::ostream& operator<<(std::ostream& out, CDbID const& id)
{
    return out << long(id.mValue);
}
