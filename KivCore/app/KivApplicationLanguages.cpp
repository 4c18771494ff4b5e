#include "KivCore/app/KivApplication.h"

#include "KivCore/app/LegacyCodecs.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/dialogs/TextConversionDialog.h"
#include "KivCore/windows/MainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTextCodec>
#include <QTranslator>

#include <exception>

namespace KivSystem {

namespace {

const QString kLanguageKey = QStringLiteral("language");
const QString kCompatLocaleKey = QStringLiteral("compat/locale");

// Translation files of Qt and of the program.
QDir languagesDir(QDir const& programDir)
{
    return QDir(programDir.absoluteFilePath(QStringLiteral("languages")));
}

QString programBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// Languages are shown by their own names, looked up by Qt's English name.
QString nativeLanguageName(QString const& englishName)
{
    static const struct
    {
        char const* english;
        char16_t const* native;
    } names[] = {
        {"English", u"English"},
        {"French", u"Fran\u00E7aise"},
        {"German", u"Deutsch"},
        {"Italian", u"Italiano"},
        {"Japanese", u"\u65E5\u672C\u8A9E"},
        {"Korean", u"\uD55C\uAD6D\uC5B4"},
        {"Polish", u"Polska"},
        {"Russian", u"\u0420\u0443\u0441\u0441\u043A\u0438\u0439"},
        {"SimplChinese", u"\u7B80\u4F53\u4E2D\u6587"},
        {"Chinese (China)", u"\u7B80\u4F53\u4E2D\u6587"},
        {"TradChinese", u"\u7E41\u9AD4\u4E2D\u6587"},
        {"Chinese (Taiwan)", u"\u7E41\u9AD4\u4E2D\u6587"},
        {"Spanish", u"Espa\u00F1ol"},
    };
    for (auto const& name : names) {
        if (englishName == QLatin1String(name.english))
            return QString::fromUtf16(name.native);
    }
    return QString();
}

int storedCompatIndex()
{
    return QSettings().value(kCompatLocaleKey, 0).toInt();
}

} // namespace

void KivApplication::setLanguage(QString const& name, bool save)
{
    QSettings settings;
    QString working = name;
    if (!name.isEmpty()) {
        // A name Qt does not recognise is applied all the same, but never stored.
        if (save && QLocale(name).language() != QLocale::C)
            settings.setValue(kLanguageKey, name);
    } else if (save) {
        settings.remove(kLanguageKey);
    } else {
        working = settings.value(kLanguageKey).toString();
    }
    if (working.isEmpty())
        working = QLocale::system().name();

    // Numbers shown and read through the default locale never carry thousands separators.
    QLocale locale(working);
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(locale);
    loadTranslator(working);
}

void KivApplication::loadTranslator(QString const& name)
{
    const QString localeName = name.isEmpty() ? QLocale::system().name() : name;
    const QString folder = languagesDir(libDir()).absolutePath();

    if (mAppTranslator)
        removeTranslator(mAppTranslator);
    if (mQtTranslator)
        removeTranslator(mQtTranslator);

    delete mQtTranslator;
    mQtTranslator = new QTranslator;
    if (mQtTranslator->load(QStringLiteral("qt_") + localeName, folder)) {
        installTranslator(mQtTranslator);
    } else {
        delete mQtTranslator;
        mQtTranslator = nullptr;
    }

    delete mAppTranslator;
    mAppTranslator = new QTranslator;
    if (mAppTranslator->load(programBaseName() + QLatin1Char('_') + localeName, folder)) {
        installTranslator(mAppTranslator);
    } else {
        delete mAppTranslator;
        mAppTranslator = nullptr;
        if (!name.isEmpty())
            logger()->setLevel(2) << "Cannot load translator for" << name;
    }
}

QList<QPair<QString, QString>> KivApplication::availableLanguages()
{
    QList<QPair<QString, QString>> languages;
    languages << qMakePair(QString(), QCoreApplication::translate("QCoreApplication", "<Auto>"));
    languages << qMakePair(QStringLiteral("en"), QStringLiteral("English"));

    const QString prefix = programBaseName() + QLatin1Char('_');
    const QFileInfoList files = languagesDir(libDir()).entryInfoList(
        QStringList{prefix + QStringLiteral("*.qm")}, QDir::Files | QDir::Readable, QDir::Name);
    for (QFileInfo const& file : files) {
        const QString fileName = file.fileName();
        QString part = fileName.mid(prefix.size(), fileName.size() - prefix.size() - 3);
        const int separator = part.indexOf(QLatin1Char('_'), 1);
        if (separator > 0)
            part = part.left(separator) + part.mid(separator).toUpper(); // _cn becomes _CN
        const QLocale locale(part);
        if (locale.language() == QLocale::C)
            continue;
        QString englishName = QLocale::languageToString(locale.language());
        if (part.contains(QLatin1Char('_')) && locale.territory() != QLocale::AnyTerritory)
            englishName += QStringLiteral(" (") + QLocale::territoryToString(locale.territory())
                + QLatin1Char(')');
        languages << qMakePair(locale.name().toLower(), nativeLanguageName(englishName));
    }
    return languages;
}

QTextCodec* KivApplication::codecForCompat()
{
    // A language set for a while wins over the setting and over the session's
    // answer; the answer serves only a language that asks.
    const int index = mHasCompatOverride ? mCompatOverride : storedCompatIndex();
    if (index >= 0) {
        mCurrentLangForCompat = index;
        return compatCodec(index);
    }
    if (mTempCodec)
        return mTempCodec;

    // Ask once per compat session; the answer (or what the member held when the
    // question was dismissed) holds until resetTempCodec.
    mCurrentLangForCompat = index;
    Q_EMIT selectLanguage();
    QCoreApplication::processEvents();
    mTempCodec = compatCodec(mCurrentLangForCompat);
    return mTempCodec;
}

RelayBaton KivApplication::beginCompatSession()
{
    return RelayBaton([this] { resetTempCodec(); });
}

void KivApplication::resetTempCodec()
{
    mTempCodec = nullptr;
}

void KivApplication::setLocaleForCompat(int index)
{
    // Kept in memory only: the user's stored choice survives a stop in between.
    mHasCompatOverride = index != storedCompatIndex();
    mCompatOverride = index;
}

QPair<int, QString> KivApplication::langForCompat() const
{
    const int index = mHasCompatOverride ? mCompatOverride : storedCompatIndex();
    return qMakePair(index, compatLanguageName(index));
}

QPair<int, QString> KivApplication::currentLangForCompat() const
{
    return qMakePair(mCurrentLangForCompat, compatLanguageName(mCurrentLangForCompat));
}

QList<QPair<int, QString>> KivApplication::availableLangsForCompat() const
{
    QList<QPair<int, QString>> languages;
    for (int index = kCompatAskEveryTime; index <= kCompatLastLanguage; ++index)
        languages << qMakePair(index, compatLanguageName(index));
    return languages;
}

void KivApplication::onSelectLanguage()
{
    // Runs in the middle of a file read; nothing may leave the slot.
    try {
        TextConversionDialog dialog(mMainWindow);
        QList<QPair<int, QString>> languages = availableLangsForCompat();
        languages.removeFirst(); // "<Ask every time>" is no answer
        dialog.setLanguages(languages);
        if (execModal(dialog) != QDialog::Accepted)
            return;
        mCurrentLangForCompat = dialog.selectedLanguage();
        if (dialog.isPermanent()) {
            // The user's answer for good replaces a language set for a while too.
            QSettings().setValue(kCompatLocaleKey, mCurrentLangForCompat);
            mHasCompatOverride = false;
        }
    } catch (std::exception const& e) {
        DefaultLogger(2) << "Choosing the language of legacy texts failed:" << e.what();
    }
}

} // namespace KivSystem
