/*
 * Answers which tool is active by calling a replaceable reader, or by asking the application's
 * main window when none is installed. The reader is one object shared by the whole process, so a
 * replacement holds for later calls until another is set.
 */
#include "Laybook/editing/OutilActif.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/view/ToolManager.h"
#include "KivCore/windows/MainWindow.h"

#include <QCoreApplication>

#include <utility>

namespace KivSystem {

namespace {

t_Lecteur_Outil_Actif& Lecteur_Outil()
{
    static t_Lecteur_Outil_Actif lecteur;
    return lecteur;
}

std::string Lire_Outil_Application()
{
    KivApplication const* application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application == nullptr || application->mainWindow() == nullptr)
        return std::string();
    ToolManager* const tools = application->mainWindow()->toolManager();
    if (tools == nullptr)
        return std::string();
    boost::shared_ptr<AbstractTool> const tool = tools->activeTool(false);
    return tool ? tool->id() : std::string();
}

} // namespace

std::string Outil_Actif()
{
    // The try block covers an installed reader as well, so one that throws also yields an empty
    // id.
    try {
        t_Lecteur_Outil_Actif const& lecteur = Lecteur_Outil();
        return lecteur ? lecteur() : Lire_Outil_Application();
    } catch (...) {
        return std::string();
    }
}

t_Lecteur_Outil_Actif setLecteurOutilActif(t_Lecteur_Outil_Actif lecteur)
{
    // Moved out before the new reader overwrites the slot.
    t_Lecteur_Outil_Actif precedent = std::move(Lecteur_Outil());
    Lecteur_Outil() = std::move(lecteur);
    return precedent;
}

} // namespace KivSystem
