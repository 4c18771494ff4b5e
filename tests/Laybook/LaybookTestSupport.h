#pragma once

// Small helpers shared by the Laybook test areas: record bytes written as hex
// text, the text of an expected exception, a grading nest built from its breaks,
// the compatibility codec of old strings and a translator of one text.

#include "KivCore/core/Exceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "tests/support/Throws.h"

#include "KivCore/app/KivApplication.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QSettings>
#include <QTranslator>

#include <initializer_list>
#include <string>

namespace LaybookTest {

// The bytes a writer puts on a fresh record stream.
template <class Writer>
QByteArray recordBytes(Writer write)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        KivSystem::setupRecordStream(stream);
        write(stream);
    }
    return bytes;
}

// A record stream reading a copy of some bytes.
struct Reading
{
    explicit Reading(QByteArray const& data, QDataStream::ByteOrder order = QDataStream::BigEndian)
        : bytes(data), stream(bytes)
    {
        KivSystem::setupRecordStream(stream, order);
    }

    qint64 position() const { return stream.device()->pos(); }

    QByteArray bytes;
    QDataStream stream;
};

// "00 01 0A" style text, the form the golden bytes are written in.
inline std::string hexText(QByteArray const& bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

// Bytes from hex text; blanks are ignored.
inline QByteArray fromHexText(char const* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// The what() of the exception that a call throws (tests/support/Throws.h).
using KivTest::thrownText;

// One shown, unnamed size per break, numbered up from first_number; base is the
// 1-based base index (0 for none).
inline t_Gradation nestOfBreaks(std::initializer_list<short> breaks, short base, short first_number = 1)
{
    t_Gradation nest;
    short number = first_number;
    for (short cassure : breaks)
        nest.Ajoute_Grandeur_Info(t_Grandeur_Info(number++, cassure, QString(), true));
    nest.Index_Grandeur_Base = base;
    return nest;
}

// Strings of records below version 5000 in ISO 8859-1, the compatibility codec of
// setting 1; the next codecForCompat() reads the setting again.
inline void useLatin1CompatCodec()
{
    QSettings().setValue(QStringLiteral("compat/locale"), 1);
    KivSystem::KivApplication::instance()->beginCompatSession(); // released at once
}

inline void forgetCompatCodec()
{
    QSettings().remove(QStringLiteral("compat/locale"));
    KivSystem::KivApplication::instance()->beginCompatSession();
}

// Answers one text of one translation context with another while installed.
class OneTextTranslator : public QTranslator
{
public:
    OneTextTranslator(char const* context, char const* source, QString const& translation)
        : mContext(context), mSource(source), mTranslation(translation)
    {
    }

    QString translate(char const* context, char const* sourceText, char const*, int) const override
    {
        if (mContext == context && mSource == sourceText)
            return mTranslation;
        return QString();
    }
    bool isEmpty() const override { return false; }

private:
    QByteArray mContext;
    QByteArray mSource;
    QString mTranslation;
};

} // namespace LaybookTest
