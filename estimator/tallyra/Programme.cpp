#include "estimator/tallyra/Programme.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/app/KivAutoUpdate.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/tallyra/AutomaticMarkerDialog.h"

#include <QLocale>

namespace n_Placeur {

namespace {

constexpr int kAttenteFermetureMs = 500;

} // namespace

int executerTallyra(KivSystem::KivApplication& application, int argc, char** argv)
{
    if (argc < 2 || !argv || !argv[1])
        return 0;
    // The names select the settings store, the messenger's port and the
    // updater's product.
    application.setApplicationVersion(QStringLiteral("5.0"));
    application.setOrganizationName(QStringLiteral("KIV System"));
    application.setOrganizationDomain(QStringLiteral(KIV_ORGANIZATION_DOMAIN));
    application.setApplicationName(QStringLiteral("Tallyra"));
    // Hiding the dialog does not end the run: the end of the search does.
    application.setQuitOnLastWindowClosed(false);

    const QString premier = QString::fromLocal8Bit(argv[1]);
    if (KivSystem::KivApplication::getAppTask(argc, argv) == KivSystem::KivApplication::TaskCloseAll) {
        if (application.isNeedCloseInstance())
            application.sendMessageToOtherInstances(premier, kAttenteFermetureMs);
        return 0;
    }

    const QString langue = argc > 2 && argv[2] ? QString::fromLatin1(argv[2]) : QLocale::system().name();
    application.setLanguage(langue, true);

    ParvexEngine moteur(premier);
    {
        AutomaticMarkerDialog dialogue;
        dialogue.setVisible(true);
        dialogue.raise();
        KivSystem::KivAutoUpdate::exec(application.buildNumber(), false, QString());
        KivSystem::KivIPC messager(true, nullptr);
        QObject::connect(&messager, &KivSystem::KivIPC::messageReceived, &dialogue,
                         &AutomaticMarkerDialog::on_recvProcessMsg);
        if (dialogue.startPlace(&moteur))
            application.exec();
        // The messenger goes first, then the dialog, whose bridge writes the
        // placement back and saves; the engine after them.
    }
    return 0;
}

} // namespace n_Placeur
