/*
 * Starts the updater process and applies its interface language. runUpdater first tries to hand
 * its command line to an instance already running for the same caller, and only if that fails does
 * it set the language, require a tray and run an AutoUpdate task in the event loop. The language
 * is resolved in setLanguage and ends in loadUpdaterTranslators, which swaps the two translators
 * held by MyApp.
 */
#include "updater/kivupdater/MyApp.h"

#include "updater/kivupdater/AutoUpdate.h"
#include "updater/kivupdater/SingleApplication.h"
#include "updater/kivupdater/UpdaterSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QTranslator>
#include <QtDebug>

namespace KivSystem {

namespace {

constexpr int kForwardTimeoutMs = 500;

// The slot is taken by reference so that it is null afterwards, which makes a repeated call
// harmless.
void dropTranslator(QTranslator*& slot)
{
    if (!slot)
        return;
    QCoreApplication::removeTranslator(slot);
    delete slot;
    slot = nullptr;
}

} // namespace

MyApp::MyApp(int argc, char** argv) : detail::ArgumentCount(argc), QApplication(count, argv)
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

// This body runs before the QApplication base is destroyed, so the translators are still removed
// from a live application.
MyApp::~MyApp()
{
    dropTranslator(qtTranslator);
    dropTranslator(appTranslator);
}

void MyApp::setLanguage(QString const& name, bool save)
{
    QString language = name;
    const std::unique_ptr<QSettings> settings = openUpdaterSettings();
    // An empty name with save removes the stored choice and leaves language empty, so the system
    // locale follows. A given name without save applies to this run only.
    if (language.isEmpty()) {
        if (save)
            settings->remove(QLatin1String(UpdaterKeys::kLanguage));
        else
            language = settings->value(QLatin1String(UpdaterKeys::kLanguage)).toString();
        if (language.isEmpty())
            language = QLocale::system().name();
    } else if (save) {
        settings->setValue(QLatin1String(UpdaterKeys::kLanguage), language);
    }
    QLocale::setDefault(QLocale(language));
    LoadTranslator(language);
}

void MyApp::LoadTranslator(QString const& name)
{
    loadUpdaterTranslators(name, QCoreApplication::applicationFilePath(), qtTranslator, appTranslator);
}

void loadUpdaterTranslators(QString const& name, QString const& programPath, QTranslator*& qtSlot,
                            QTranslator*& appSlot)
{
    const QString locale = name.isEmpty() ? QLocale::system().name() : name;
    const QFileInfo program(programPath);
    QString folder = program.absolutePath() + QStringLiteral("/languages");
    if (!QFileInfo(folder).isDir())
        folder = program.absolutePath();

    // Both old translators go before the loads, so a failed load cannot leave the former language
    // installed.
    dropTranslator(qtSlot);
    dropTranslator(appSlot);

    auto* qt = new QTranslator;
    if (qt->load(QStringLiteral("qt_") + locale, folder)) {
        QCoreApplication::installTranslator(qt);
        qtSlot = qt;
    } else {
        delete qt;
    }

    auto* app = new QTranslator;
    // For a program file "updater.exe" and locale "de_DE" this looks for "updater_de_DE";
    // QTranslator itself then tries shorter names such as "updater_de".
    if (app->load(program.completeBaseName() + QLatin1Char('_') + locale, folder)) {
        QCoreApplication::installTranslator(app);
        appSlot = app;
    } else {
        delete app;
        if (!name.isEmpty())
            qDebug() << "Cannot load translator for" << name;
    }
}

int runUpdater(QStringList items, UpdaterPlatform const& platform, std::function<void()> const& applyLanguage)
{
    // One updater per caller: the key is the application name followed directly
    // by the caller's path, as the caller passed it.
    const QString key = QString::fromLatin1(UpdaterKeys::kApplication) + items.value(1);
    SingleApplication messenger(key, true);
    // The items travel joined by "|", so a line ending in "|checkupdates" matches the suffix test
    // in on_msgReceived. If sending fails, this process carries on with the task itself.
    if (messenger.isRunning() && messenger.sendMessage(items.join(QLatin1Char('|')), kForwardTimeoutMs))
        return 0;

    // Runs after the forwarding attempt, which needs no texts, and before the tray error, which is
    // translated.
    if (applyLanguage)
        applyLanguage();

    if (!platform.trayAvailable || !platform.trayAvailable()) {
        if (platform.critical)
            platform.critical(QCoreApplication::translate("QObject", "Auto Update"),
                              QCoreApplication::translate("QObject", "I couldn't detect any system tray on this system."));
        return 0;
    }

    // The updater lives in the tray: closing its last dialog must not end it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    AutoUpdate update(platform);
    QObject::connect(&messenger, &KivSystem::SingleApplication::messageReceived, &update,
                     &AutoUpdate::on_msgReceived);
    // Queued because the task may end inside addTask, before exec runs: a direct quit would then
    // be lost, while a queued one waits for the event loop.
    QObject::connect(&update, &AutoUpdate::taskEnded, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (update.addTask(items))
        return QCoreApplication::exec();
    return 0;
}

} // namespace KivSystem
