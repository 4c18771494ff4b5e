// User-interface languages and the legacy text codecs of the application object.
#include "KivCore/app/KivApplication.h"
#include "KivCore/app/LegacyCodecs.h"
#include "KivCore/dialogs/TextConversionDialog.h"

#include "tests/KivCore/app/ModalDriver.h"
#include "tests/support/WarningCatcher.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTextCodec>

#include <memory>
#include <optional>

using namespace KivSystem;
using KivTest::ModalDriver;
using KivTest::WarningCatcher;

namespace {

// Stands in for the text conversion dialog: counts the questions and leaves the
// answer as it was, like a dismissed dialog.
class AskCounter
{
public:
    // Cuts every receiver off the signal, the application's own slot included, so that no modal
    // dialog opens and blocks the test while the questions are counted.
    AskCounter()
    {
        KivApplication* app = KivApplication::instance();
        QObject::disconnect(app, &KivApplication::selectLanguage, nullptr, nullptr);
        mConnection = QObject::connect(app, &KivApplication::selectLanguage, [this] { ++asked; });
    }
    // The lambda holds this counter's address, so it has to go before the counter does. The
    // application's slot is then connected again, because the tests that drive the real dialog
    // depend on it. SLOT() finds the slot by name at run time: a renamed slot would still compile
    // and merely fail to connect.
    ~AskCounter()
    {
        QObject::disconnect(mConnection);
        QObject::connect(KivApplication::instance(), SIGNAL(selectLanguage()), KivApplication::instance(),
                         SLOT(onSelectLanguage()));
    }

    int asked = 0;

private:
    // The lambda has no receiver object, so this handle is the means to disconnect it alone.
    QMetaObject::Connection mConnection;
};

// The application object is shared by all these tests, so the fixture undoes what they change in
// it: the settings, the switched legacy language, the session's codec and Qt's default locale.
class LanguagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = KivApplication::instance();
        // Cleared before the test as well as after it, so that values left by an interrupted run
        // decide nothing.
        QSettings().clear();
        // A default-constructed QLocale is a copy of the current default, which setLanguage
        // replaces.
        mDefaultLocale = QLocale();
    }

    void TearDown() override
    {
        QSettings().clear();
        // A switched language wins over the stored index, so one left behind would spoil the next
        // test that stores an index and expects it back.
        app->setLocaleForCompat(0);
        app->resetTempCodec();
        QLocale::setDefault(mDefaultLocale);
    }

    // Writes the setting directly, past the application, so a test can prepare the user's stored
    // choice and later see whether the application touched it.
    static void storeCompat(int index) { QSettings().setValue(QStringLiteral("compat/locale"), index); }
    static QVariant storedCompat() { return QSettings().value(QStringLiteral("compat/locale")); }

    KivApplication* app = nullptr;

private:
    QLocale mDefaultLocale;
};

QTextCodec* named(char const* name)
{
    QTextCodec* codec = QTextCodec::codecForName(name);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has one to
    // return; a null codec fails the test and is still handed back.
    EXPECT_NE(codec, nullptr) << name;
    return codec;
}

// --- the legacy language table

TEST_F(LanguagesTest, CompatTableListsAskAutoAndElevenLanguages)
{
    // The first number is the stored index, not the position: the list starts at -1, so index 5,
    // Japanese, is its seventh entry.
    const QList<QPair<int, QString>> expected = {
        {-1, QStringLiteral("<Ask every time>")}, {0, QStringLiteral("<Auto>")},
        {1, QStringLiteral("English")},           {2, QStringLiteral("French")},
        {3, QStringLiteral("German")},            {4, QStringLiteral("Italian")},
        {5, QStringLiteral("Japanese")},          {6, QStringLiteral("Korean")},
        {7, QStringLiteral("Polish")},            {8, QStringLiteral("Russian")},
        {9, QStringLiteral("Simplified Chinese")}, {10, QStringLiteral("Traditional Chinese")},
        {11, QStringLiteral("Spanish")},
    };
    EXPECT_EQ(app->availableLangsForCompat(), expected);
}

TEST_F(LanguagesTest, EveryCodecOfTheTableResolves)
{
    // Entry 0 belongs to index 1: index 5 reads codecs[4], Shift_JIS.
    const char* codecs[] = {"ISO-8859-1", "ISO-8859-1", "ISO-8859-1", "ISO-8859-1", "Shift_JIS", "EUC-KR",
                            "ISO-8859-2", "KOI8-R",     "GB18030",    "Big5",       "ISO-8859-1"};
    WarningCatcher log;
    for (int index = 1; index <= 11; ++index) {
        SCOPED_TRACE(index);
        // Comparing pointers is enough, as Qt hands out the same codec object for the same name.
        EXPECT_EQ(compatCodec(index), named(codecs[index - 1]));
    }
    // A codec that could not be loaded would be replaced by the locale's with a log line. The
    // silence shows that no index got its codec that way, even where the locale's codec happens to
    // be the expected one.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    // Every index tried outside 1 to 11 gives the locale's codec, "auto" (0) and "ask" (-1) among
    // them: this lookup itself asks nothing.
    for (int index : {0, -1, -7, 12, 1000})
        EXPECT_EQ(compatCodec(index), QTextCodec::codecForLocale()) << index;
}

TEST_F(LanguagesTest, AnUnknownCodecFallsBackToTheLocaleWithOneLogLine)
{
    WarningCatcher log;
    EXPECT_EQ(codecByName("No-Such-Codec"), QTextCodec::codecForLocale());
    ASSERT_EQ(log.lines().size(), 1);
    // The replacement's name is taken from the running locale, so the expected line fits whatever
    // machine runs the test.
    EXPECT_TRUE(log.saw(QStringLiteral("Could not load codec No-Such-Codec , ")
                        + QString::fromLatin1(QTextCodec::codecForLocale()->name())
                        + QStringLiteral(" is used instead")))
        << log.lines().value(0).toStdString();
}

TEST_F(LanguagesTest, TheStoredIndexChoosesTheCodecWithoutAsking)
{
    // The last row lies one past the table: index 12 is reported unchanged under the name of the
    // "ask" entry, yet it uses the locale's codec and raises no question.
    const struct
    {
        std::optional<int> stored;
        char const* codec; // null: the locale's
        int index;
        char const* name;
    } rows[] = {
        {std::nullopt, nullptr, 0, "<Auto>"},
        {5, "Shift_JIS", 5, "Japanese"},
        {8, "KOI8-R", 8, "Russian"},
        {12, nullptr, 12, "<Ask every time>"},
    };
    AskCounter ask;
    for (auto const& row : rows) {
        SCOPED_TRACE(row.index);
        // Without this the row before would leave its index behind, and a row with nothing stored
        // would not be one.
        QSettings().clear();
        if (row.stored)
            storeCompat(*row.stored);
        QTextCodec* expected = row.codec ? named(row.codec) : QTextCodec::codecForLocale();
        EXPECT_EQ(app->codecForCompat(), expected);
        EXPECT_EQ(app->langForCompat(), qMakePair(row.index, QString::fromLatin1(row.name)));
        EXPECT_EQ(app->currentLangForCompat(), qMakePair(row.index, QString::fromLatin1(row.name)));
    }
    EXPECT_EQ(ask.asked, 0);
}

TEST_F(LanguagesTest, AskEveryTimeAsksOncePerCompatSession)
{
    storeCompat(-1);
    AskCounter ask;
    {
        RelayBaton session = app->beginCompatSession();
        // The session now has two holders, and the copy must neither start a second one nor cause
        // a second question.
        RelayBaton handedOn(session); // a reader passes the session along
        EXPECT_EQ(app->codecForCompat(), QTextCodec::codecForLocale()); // dismissed: the locale's
        EXPECT_EQ(app->codecForCompat(), QTextCodec::codecForLocale());
        // Two lookups, one question: even a dismissed one counts as answered until the session
        // ends.
        EXPECT_EQ(ask.asked, 1);
        EXPECT_EQ(app->currentLangForCompat().first, -1);
    }
    // Both batons are gone, so the earlier answer no longer holds and this lookup asks again,
    // taking the count from 1 to 2.
    app->codecForCompat();
    EXPECT_EQ(ask.asked, 2);
    {
        RelayBaton unused = app->beginCompatSession(); // a session without legacy text asks nothing
    }
    EXPECT_EQ(ask.asked, 2);
}

// The style reader switches the legacy language for one style and restores it.
TEST_F(LanguagesTest, ASwitchedLanguageIsUsedButNeverStored)
{
    storeCompat(1);
    const QPair<int, QString> previous = app->langForCompat();
    app->setLocaleForCompat(5);
    EXPECT_EQ(app->langForCompat(), qMakePair(5, QStringLiteral("Japanese")));
    EXPECT_EQ(app->codecForCompat(), named("Shift_JIS"));
    EXPECT_EQ(app->currentLangForCompat().first, 5);
    EXPECT_EQ(storedCompat(), QVariant(1));

    // Handing back the index read before the switch is how a caller restores the language; the
    // stored 1 stays untouched in both directions.
    app->setLocaleForCompat(previous.first);
    EXPECT_EQ(app->langForCompat(), previous);
    EXPECT_EQ(app->codecForCompat(), named("ISO-8859-1"));
    EXPECT_EQ(storedCompat(), QVariant(1));
}

TEST_F(LanguagesTest, ASwitchedLanguageWinsOverTheSessionAnswer)
{
    storeCompat(-1);
    AskCounter ask;
    RelayBaton session = app->beginCompatSession();
    // Kept to compare with after the switch: the dismissed question settled on this codec for the
    // session.
    QTextCodec* answer = app->codecForCompat();
    ASSERT_EQ(ask.asked, 1);

    const int previous = app->langForCompat().first;
    app->setLocaleForCompat(9);
    EXPECT_EQ(app->codecForCompat(), named("GB18030"));
    // previous is -1, so this returns to asking. The session still has its answer, which is used
    // again, and the count stays at 1.
    app->setLocaleForCompat(previous);
    EXPECT_EQ(app->codecForCompat(), answer);
    EXPECT_EQ(ask.asked, 1);
    EXPECT_EQ(storedCompat(), QVariant(-1));
}

TEST_F(LanguagesTest, ANegativeSwitchAsksLikeAStoredAskEveryTime)
{
    storeCompat(5);
    AskCounter ask;
    RelayBaton session = app->beginCompatSession();
    // From here the stored Japanese no longer counts: the switch to -1 asks, once for the two
    // lookups below because a session is open.
    app->setLocaleForCompat(-1);
    EXPECT_EQ(app->langForCompat(), qMakePair(-1, QStringLiteral("<Ask every time>")));
    app->codecForCompat();
    app->codecForCompat();
    EXPECT_EQ(ask.asked, 1);
    app->setLocaleForCompat(5);
    EXPECT_EQ(app->codecForCompat(), named("Shift_JIS"));
    EXPECT_EQ(storedCompat(), QVariant(5));
}

// --- the question of the text conversion dialog

// Chooses a language in the text conversion dialog and accepts it, or rejects it.
ModalDriver::Action answerLanguage(QString const& name, bool permanent, QStringList* offered = nullptr)
{
    // The action runs later, when the dialog opens, so the name and the flag are captured by
    // value. The list is captured as a pointer and must outlive the driver that holds the action.
    return [=](QWidget* widget) {
        auto* dialog = qobject_cast<TextConversionDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        auto* languages = dialog->findChild<QComboBox*>(QStringLiteral("selectLanguage"));
        ASSERT_NE(languages, nullptr);
        // Recorded before a language is chosen, so that the selected line shows the dialog's
        // initial selection.
        if (offered) {
            for (int i = 0; i < languages->count(); ++i)
                *offered << QStringLiteral("%1 %2").arg(languages->itemData(i).toInt()).arg(languages->itemText(i));
            *offered << QStringLiteral("selected %1").arg(languages->currentIndex());
        }
        // A name the box does not offer gives -1, which leaves nothing selected.
        languages->setCurrentIndex(languages->findText(name));
        dialog->findChild<QCheckBox*>(QStringLiteral("checkPermanent"))->setChecked(permanent);
        // Clicking the button, rather than calling accept(), also tests that the button box is
        // wired to the dialog.
        dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    };
}

ModalDriver::Action dismiss()
{
    return [](QWidget* widget) {
        ASSERT_NE(qobject_cast<TextConversionDialog*>(widget), nullptr);
        // Rejecting is what Escape does; the form has no Cancel button to click.
        static_cast<QDialog*>(widget)->reject();
    };
}

TEST(TextConversionDialog, FormAsDrawn)
{
    TextConversionDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TextConversion"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Text Conversion"));
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->objectName(), QStringLiteral("gridLayout"));

    const struct
    {
        char const* name;
        // Position first, then span: the button box at 0, 3, 4, 1 stands in column 3 and covers
        // rows 0 to 3.
        int row, column, rows, columns;
    } cells[] = {
        {"label", 0, 0, 1, 2},         {"buttonBox", 0, 3, 4, 1},      {"label_2", 1, 0, 1, 1},
        {"selectLanguage", 1, 1, 1, 1}, {"checkPermanent", 3, 0, 1, 2},
    };
    for (auto const& cell : cells) {
        SCOPED_TRACE(cell.name);
        auto* widget = dialog.findChild<QWidget*>(QLatin1String(cell.name));
        ASSERT_NE(widget, nullptr);
        // A widget that is not in the grid leaves these at -1, so the comparison fails with values
        // no real cell has.
        int row = -1, column = -1, rows = -1, columns = -1;
        grid->getItemPosition(grid->indexOf(widget), &row, &column, &rows, &columns);
        EXPECT_EQ(QList<int>({row, column, rows, columns}),
                  QList<int>({cell.row, cell.column, cell.rows, cell.columns}));
    }
    // The two spacers fill the cells no widget takes.
    int spacers = 0;
    for (int i = 0; i < grid->count(); ++i) {
        // spacerItem() is null for an item that holds a widget; those were checked by name above.
        if (!grid->itemAt(i)->spacerItem())
            continue;
        int row = -1, column = -1, rows = -1, columns = -1;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        const QList<int> cell{row, column, rows, columns};
        EXPECT_TRUE(cell == QList<int>({0, 2, 2, 1}) || cell == QList<int>({2, 0, 1, 2}));
        ++spacers;
    }
    EXPECT_EQ(spacers, 2);

    auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
    EXPECT_EQ(label->text(), QStringLiteral("From version 5, texts in KIV System are Unicode. In order to convert "
                                            "texts saved with previous versions, KIV needs to know which language "
                                            "of Pattern has been used to write this file."));
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("label_2"))->text(), QStringLiteral("KIV Language:"));
    EXPECT_EQ(dialog.findChild<QCheckBox*>(QStringLiteral("checkPermanent"))->text(),
              QStringLiteral("Don't ask this anymore."));
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("selectLanguage"))->sizePolicy().horizontalPolicy(),
              QSizePolicy::Expanding);
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    EXPECT_EQ(buttons->orientation(), Qt::Vertical);
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok);
}

TEST_F(LanguagesTest, TheAnswerServesTheCompatSessionOnly)
{
    storeCompat(-1);
    QStringList offered;
    // The actions are used in order, one per dialog: the first session picks Japanese, the second
    // dismisses the question.
    ModalDriver driver({answerLanguage(QStringLiteral("Japanese"), false, &offered), dismiss()});
    {
        RelayBaton session = app->beginCompatSession();
        EXPECT_EQ(app->codecForCompat(), named("Shift_JIS"));
        EXPECT_EQ(app->codecForCompat(), named("Shift_JIS"));
        EXPECT_EQ(driver.answered(), 1);
        EXPECT_EQ(app->currentLangForCompat(), qMakePair(5, QStringLiteral("Japanese")));
    }
    // The box for a permanent answer was left unticked, so the setting still says to ask.
    EXPECT_EQ(storedCompat(), QVariant(-1));
    // Every language but "ask", the first one selected.
    const QStringList expected = {
        QStringLiteral("0 <Auto>"),    QStringLiteral("1 English"),
        QStringLiteral("2 French"),    QStringLiteral("3 German"),
        QStringLiteral("4 Italian"),   QStringLiteral("5 Japanese"),
        QStringLiteral("6 Korean"),    QStringLiteral("7 Polish"),
        QStringLiteral("8 Russian"),   QStringLiteral("9 Simplified Chinese"),
        QStringLiteral("10 Traditional Chinese"), QStringLiteral("11 Spanish"),
        QStringLiteral("selected 0"),
    };
    EXPECT_EQ(offered, expected);

    // The next session asks again; a dismissed question leaves the locale's codec.
    RelayBaton session = app->beginCompatSession();
    EXPECT_EQ(app->codecForCompat(), QTextCodec::codecForLocale());
    EXPECT_EQ(app->codecForCompat(), QTextCodec::codecForLocale());
    // One dialog for each session, although each session looked the codec up twice.
    EXPECT_EQ(driver.answered(), 2);
    EXPECT_EQ(app->currentLangForCompat().first, -1);
    EXPECT_EQ(storedCompat(), QVariant(-1));
}

TEST_F(LanguagesTest, APermanentAnswerIsStoredAndEndsTheQuestions)
{
    storeCompat(-1);
    // Only one action is queued: the second session has to manage without a dialog.
    ModalDriver driver({answerLanguage(QStringLiteral("Russian"), true)});
    {
        RelayBaton session = app->beginCompatSession();
        EXPECT_EQ(app->codecForCompat(), named("KOI8-R"));
    }
    // The stored value is Russian's index in the language table, not its name or codec.
    EXPECT_EQ(storedCompat(), QVariant(8));
    RelayBaton session = app->beginCompatSession();
    EXPECT_EQ(app->codecForCompat(), named("KOI8-R"));
    EXPECT_EQ(driver.answered(), 1);
}

// A permanent answer given while a language was switched for a while (asking)
// is the user's choice for good: the switch ends with it.
TEST_F(LanguagesTest, APermanentAnswerEndsASwitchedLanguage)
{
    storeCompat(5);
    ModalDriver driver({answerLanguage(QStringLiteral("Polish"), true)});
    RelayBaton session = app->beginCompatSession();
    // Overrides the stored 5 with asking, which brings up the dialog in the next lookup.
    app->setLocaleForCompat(-1);
    EXPECT_EQ(app->codecForCompat(), named("ISO-8859-2"));
    EXPECT_EQ(storedCompat(), QVariant(7));
    // Had the switch to -1 outlived the answer, this would still report "ask"; 7 shows that the
    // newly stored index now decides.
    EXPECT_EQ(app->langForCompat(), qMakePair(7, QStringLiteral("Polish")));
    EXPECT_EQ(driver.answered(), 1);
}

// --- user-interface languages

TEST_F(LanguagesTest, AvailableLanguagesComeFromTheProgramsTranslationFiles)
{
    const QList<QPair<QString, QString>> languages = app->availableLanguages();
    const QList<QPair<QString, QString>> expected = {
        {QString(), QStringLiteral("<Auto>")},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("fr_fr"), QString::fromUtf16(u"Fran\u00E7aise")},
        {QStringLiteral("nl_nl"), QString()}, // not in the table of native names
        {QStringLiteral("zh_cn"), QString::fromUtf16(u"\u7B80\u4F53\u4E2D\u6587")},
    };
    EXPECT_EQ(languages, expected);
    ASSERT_FALSE(languages.isEmpty());
    // The comparison above cannot tell a null string from an empty one, because Qt treats them as
    // equal; this pins the null.
    EXPECT_TRUE(languages.first().first.isNull());
    // Nine characters with the cedilla as one; UTF-8 bytes read as Latin-1 would make it ten.
    EXPECT_EQ(languages.value(2).second.size(), 9);
}

TEST_F(LanguagesTest, SetLanguageStoresAppliesAndInstallsBothTranslators)
{
    WarningCatcher log;
    app->setLanguage(QStringLiteral("fr"), true);
    EXPECT_EQ(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("fr"));
    EXPECT_EQ(QLocale().language(), QLocale::French);
    EXPECT_TRUE(QLocale().numberOptions().testFlag(QLocale::OmitGroupSeparator));
    EXPECT_TRUE(QLocale().numberOptions().testFlag(QLocale::RejectGroupSeparator));
    // Without the two options above, French would put separators between the thousands.
    EXPECT_EQ(QLocale().toString(1234567), QStringLiteral("1234567"));
    // The two probes tell the translators apart: this text comes from the program's translation,
    // the next one from Qt's.
    EXPECT_EQ(QCoreApplication::translate("LanguageProbe", "Program"), QStringLiteral("Programme"));
    EXPECT_EQ(QCoreApplication::translate("QtProbe", "Qt"), QString::fromUtf16(u"Qt en fran\u00E7ais"));
    EXPECT_TRUE(log.lines().isEmpty());

    // Each call replaces both translators.
    app->setLanguage(QStringLiteral("nl"), true);
    EXPECT_EQ(QCoreApplication::translate("LanguageProbe", "Program"), QStringLiteral("Programma"));
    // Dutch has no translation for this probe, so the source text returns; a French translator
    // left installed would still answer here.
    EXPECT_EQ(QCoreApplication::translate("QtProbe", "Qt"), QStringLiteral("Qt"));
}

TEST_F(LanguagesTest, SetLanguageWithoutANameAppliesTheStoredOneElseTheSystems)
{
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("zh_cn"));
    app->setLanguage(QString(), false);
    // The stored zh_cn comes back in Qt's own spelling of the locale name.
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    EXPECT_EQ(QCoreApplication::translate("LanguageProbe", "Program"), QString::fromUtf16(u"\u7A0B\u5E8F"));

    app->setLanguage(QString(), true);
    // Saving a null name removes the key instead of storing an empty value, so later starts follow
    // the system language.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("language")));
    EXPECT_EQ(QLocale().name(), QLocale::system().name());
    EXPECT_TRUE(QLocale().numberOptions().testFlag(QLocale::OmitGroupSeparator));
}

TEST_F(LanguagesTest, NamesThatAreNotStored)
{
    // A recognised name without saving is applied only.
    app->setLanguage(QStringLiteral("fr"), false);
    EXPECT_EQ(QLocale().language(), QLocale::French);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("language")));

    // An unrecognised name is applied (as Qt reads it) and never stored.
    WarningCatcher log;
    app->setLanguage(QStringLiteral("qq"), true);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("language")));
    // Qt falls back to the C locale for a language it does not know.
    EXPECT_EQ(QLocale().language(), QLocale::C);
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot load translator for qq")));
}

TEST_F(LanguagesTest, AMissingTranslationIsLoggedOnlyForANamedLanguage)
{
    WarningCatcher log;
    app->loadTranslator(QStringLiteral("de"));
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot load translator for de")));
    // With no German translation installed, translate() returns the source text.
    EXPECT_EQ(QCoreApplication::translate("LanguageProbe", "Program"), QStringLiteral("Program"));

    // Drops the warning for German, which would otherwise fail the check for silence below.
    log.lines().clear();
    // In these languages a translation would load, and the silence would say nothing about a
    // missing one.
    if (QLocale::system().language() == QLocale::French || QLocale::system().language() == QLocale::Dutch
        || QLocale::system().language() == QLocale::Chinese)
        GTEST_SKIP() << "the system locale has a translation fixture";
    app->loadTranslator(QString());
    EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace
