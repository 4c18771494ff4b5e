/*
 * Tells which cut view is active by asking one replaceable reader shared by the whole program.
 * With no reader installed, it goes from the application to the active document and its drawing,
 * and the first missing link ends the search with the no-document answer.
 */
#include "Laybook/cutting/VueCoupeActive.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"

#include <QCoreApplication>

namespace KivSystem {

namespace {

t_Lecteur_Vue_Coupe& Lecteur()
{
    static t_Lecteur_Vue_Coupe lecteur;
    return lecteur;
}

e_Vue_Coupe_Active Lire_Application()
{
    // KivApplication::instance() throws without an application object.
    KivApplication const* application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return e_Aucun_Document_Actif;
    DocumentPtr const document = application->activeDocument();
    if (!document)
        return e_Aucun_Document_Actif;
    boost::shared_ptr<CDbMarkerDrawing> const dessin = document->drawing();
    if (!dessin)
        return e_Aucun_Document_Actif;
    return dessin->Mode_Cut_View ? e_Vue_Coupe_Optimisee : e_Vue_Coupe_Normale;
}

} // namespace

e_Vue_Coupe_Active Vue_Coupe_Active()
{
    t_Lecteur_Vue_Coupe const& lecteur = Lecteur();
    // An empty std::function would throw when called, so it is tested first.
    return lecteur ? lecteur() : Lire_Application();
}

t_Lecteur_Vue_Coupe setLecteurVueCoupe(t_Lecteur_Vue_Coupe lecteur)
{
    t_Lecteur_Vue_Coupe precedent = std::move(Lecteur());
    // Assigned right after the move, which leaves the stored reader in an unspecified state.
    Lecteur() = std::move(lecteur);
    return precedent;
}

} // namespace KivSystem
