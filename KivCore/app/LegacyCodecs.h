#pragma once

// The legacy language table: texts of files older than format 5000 are 8-bit
// strings in the code page of the language they were written in. The index is
// what the setting "compat/locale" stores: negative asks the user, 0 takes the
// system locale's codec, 1 to 11 name a language.

#include <QByteArray>
#include <QString>

class QTextCodec;

namespace KivSystem {

constexpr int kCompatAskEveryTime = -1;
constexpr int kCompatLastLanguage = 11;

// The table's name of the index, translated; indices outside the table read as
// "<Ask every time>".
QString compatLanguageName(int index);

// The codec of the index; 0, negative indices and indices past the table give
// the system locale's codec.
QTextCodec* compatCodec(int index);

// The codec of that name, or the system locale's codec (logged) when Qt lacks it.
QTextCodec* codecByName(QByteArray const& name);

} // namespace KivSystem
