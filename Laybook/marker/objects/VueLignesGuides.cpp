/*
 * Gives guide-line code the visible area, scale, drawing and cursor of the active document window.
 * The application reader looks the window up again on each call, so a change of active window
 * needs no notification. Callers go through Lecteur_Vue_Lignes, which prefers a replacement when
 * one has been set.
 */
#include "Laybook/marker/objects/VueLignesGuides.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/geometry/Point2D.h"
#include "KivCore/view/DocumentView.h"
#include "KivCore/windows/MainWindow.h"
#include "KivCore/windows/MdiChild.h"
#include "Laybook/marker/document/Document.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace KivSystem {

namespace {

class t_Lecteur_Application : public CDbLecteurVueLignes
{
public:
    bool Vue_Active(t_Vue_Lignes_Guides* out) const override
    {
        MdiChild* fenetre = nullptr;
        DocumentView* vue = vueActive(&fenetre);
        // A non-null view implies that fenetre was filled in too, which the code below relies on.
        if (vue == nullptr)
            return false;
        DocumentPtr const document = vue->document();
        if (!document)
            return false;
        boost::shared_ptr<CDbMarkerDrawing> const dessin = document->drawing();
        if (!dessin)
            return false;
        // Written only once the view, document and drawing have all been found, so a false return
        // leaves out untouched.
        out->Visible = fenetre->getViewVisibleRect(1);
        out->Echelle_Horizontale = vue->getScale().first;
        // The document holds its drawing as long as the window shows it.
        out->Dessin = dessin.get();
        // The cursor position goes from screen to view coordinates and then to the scene.
        out->Curseur = vue->mapToScene(vue->mapFromGlobal(QCursor::pos()));
        return true;
    }

    Qt::KeyboardModifiers Modificateurs() const override { return QGuiApplication::keyboardModifiers(); }

    void Montrer_Info(QPointF const& at, QString const& text) override
    {
        MdiChild* fenetre = nullptr;
        if (DocumentView* vue = vueActive(&fenetre))
            vue->showInstantInfo(Point2D(at.x(), at.y()), text, false);
    }

private:
    // KivApplication::instance() throws without an application object.
    static DocumentView* vueActive(MdiChild** fenetre)
    {
        // The cast gives null both when there is no application object and when it is of another
        // class.
        auto const* application = qobject_cast<KivApplication*>(QCoreApplication::instance());
        if (application == nullptr)
            return nullptr;
        MainWindow const* principale = application->mainWindow();
        if (principale == nullptr)
            return nullptr;
        *fenetre = principale->activeMdiChild();
        if (*fenetre == nullptr)
            return nullptr;
        return (*fenetre)->view();
    }
};

t_Lecteur_Application& lecteurApplication()
{
    // Built on first use and kept until the program ends, so references to it stay valid.
    static t_Lecteur_Application lecteur;
    return lecteur;
}

CDbLecteurVueLignes*& lecteurRemplacant()
{
    static CDbLecteurVueLignes* lecteur = nullptr;
    return lecteur;
}

} // namespace

CDbLecteurVueLignes& Lecteur_Vue_Lignes()
{
    CDbLecteurVueLignes* const remplacant = lecteurRemplacant();
    return remplacant != nullptr ? *remplacant : lecteurApplication();
}

// Handing the result back in a later call restores the earlier state, which lets replacements be
// nested.
CDbLecteurVueLignes* setLecteurVueLignes(CDbLecteurVueLignes* lecteur)
{
    CDbLecteurVueLignes* const precedent = lecteurRemplacant();
    lecteurRemplacant() = lecteur;
    return precedent;
}

} // namespace KivSystem
