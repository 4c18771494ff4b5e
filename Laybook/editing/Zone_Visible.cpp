/*
 * Answers which part of a work section is in view, through a replaceable reader kept in one static
 * slot for the whole program. While the slot is empty, the active window is asked, and the whole
 * layer stands in when there is no window to ask.
 */
#include "Laybook/editing/Zone_Visible.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/windows/MainWindow.h"
#include "KivCore/windows/MdiChild.h"
#include "Laybook/geo/KivCoreGeometry.h"
#include "Laybook/geo/Point2D.h"

#include <QCoreApplication>

#include <utility>

namespace KivSystem {

namespace {

t_Lecteur_Zone_Visible& Lecteur()
{
    static t_Lecteur_Zone_Visible lecteur;
    return lecteur;
}

Rect_Reel Lire_Application(short section, double width)
{
    Rect_Reel const toutLeLayer(t_Point2D(0.0, 0.0), t_Point2D(5000.0, width));
    // KivApplication::instance() throws without an application object.
    KivApplication const* application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application == nullptr || application->mainWindow() == nullptr)
        return toutLeLayer;
    MdiChild* const fenetre = application->mainWindow()->activeMdiChild();
    if (fenetre == nullptr)
        return toutLeLayer;
    return Vers_Rect_Reel(fenetre->getViewVisibleRect(static_cast<unsigned int>(section)));
}

} // namespace

Rect_Reel Zone_Visible_Section(short section, double width)
{
    t_Lecteur_Zone_Visible const& lecteur = Lecteur();
    return lecteur ? lecteur(section, width) : Lire_Application(section, width);
}

t_Lecteur_Zone_Visible setLecteurZoneVisible(t_Lecteur_Zone_Visible lecteur)
{
    // A moved-from std::function has an unspecified content, so the slot is assigned again at
    // once. Passing the returned reader back restores the earlier state.
    t_Lecteur_Zone_Visible precedent = std::move(Lecteur());
    Lecteur() = std::move(lecteur);
    return precedent;
}

} // namespace KivSystem
