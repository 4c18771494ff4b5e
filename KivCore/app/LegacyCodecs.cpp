/*
 * Turns a stored language index into a translated name or a QTextCodec for 8-bit text. Names go
 * through entry(), which maps indices outside the table to its first row. compatCodec() settles 0
 * and out-of-range indices before it reads the table, so the rows with a null codec never reach
 * codecByName().
 */
#include "KivCore/app/LegacyCodecs.h"

#include "KivCore/core/Logger.h"

#include <QCoreApplication>
#include <QTextCodec>

namespace KivSystem {

namespace {

// Must equal the context written in the table's macros, or translate() finds no translation for
// the names.
char const* const kContext = "KivSystem::KivApplication";

struct CompatLanguage
{
    struct
    {
        char const* source;
        char const* disambiguation;
    } name;
    char const* codec; // null: the system locale's
};

#define KIV_COMPAT_LANGUAGE(name, codec) {{QT_TRANSLATE_NOOP("KivSystem::KivApplication", name), nullptr}, codec}

// Indexed from -1.
const CompatLanguage kCompatLanguages[] = {
    {QT_TRANSLATE_NOOP3("KivSystem::KivApplication", "<Ask every time>", "Language"), nullptr},
    {QT_TRANSLATE_NOOP3("KivSystem::KivApplication", "<Auto>", "Language"), nullptr},
    KIV_COMPAT_LANGUAGE("English", "ISO-8859-1"),
    KIV_COMPAT_LANGUAGE("French", "ISO-8859-1"),
    KIV_COMPAT_LANGUAGE("German", "ISO-8859-1"),
    KIV_COMPAT_LANGUAGE("Italian", "ISO-8859-1"),
    KIV_COMPAT_LANGUAGE("Japanese", "Shift_JIS"),
    KIV_COMPAT_LANGUAGE("Korean", "EUC-KR"),
    KIV_COMPAT_LANGUAGE("Polish", "ISO-8859-2"),
    KIV_COMPAT_LANGUAGE("Russian", "KOI8-R"),
    KIV_COMPAT_LANGUAGE("Simplified Chinese", "GB18030"),
    KIV_COMPAT_LANGUAGE("Traditional Chinese", "Big5"),
    KIV_COMPAT_LANGUAGE("Spanish", "ISO-8859-1"),
};

#undef KIV_COMPAT_LANGUAGE

// The table starts at index -1, so -1 reads slot 0, 1 (English) slot 2 and 11 (Spanish) slot 12. A
// new language belongs at the end, with kCompatLastLanguage raised, since stored indices would
// otherwise change their meaning.
CompatLanguage const& entry(int index)
{
    if (index < kCompatAskEveryTime || index > kCompatLastLanguage)
        index = kCompatAskEveryTime;
    return kCompatLanguages[index - kCompatAskEveryTime];
}

} // namespace

QString compatLanguageName(int index)
{
    CompatLanguage const& language = entry(index);
    return QCoreApplication::translate(kContext, language.name.source, language.name.disambiguation);
}

QTextCodec* compatCodec(int index)
{
    if (index <= 0 || index > kCompatLastLanguage)
        return QTextCodec::codecForLocale();
    return codecByName(entry(index).codec);
}

// Qt owns the returned codec; callers must not delete it.
QTextCodec* codecByName(QByteArray const& name)
{
    if (QTextCodec* codec = QTextCodec::codecForName(name))
        return codec;
    QTextCodec* fallback = QTextCodec::codecForLocale();
    DefaultLogger(2) << QCoreApplication::translate("QCoreApplication", "Could not load codec")
                     << QString::fromLatin1(name) << "," << QString::fromLatin1(fallback->name())
                     << QCoreApplication::translate("QCoreApplication", "is used instead");
    return fallback;
}

} // namespace KivSystem
