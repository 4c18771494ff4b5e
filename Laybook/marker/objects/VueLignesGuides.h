#pragma once

// What guide lines read of the view on the application's active document, and the
// tip they show there, through one replaceable reader. The application's reader
// finds no view without a main window, an active document window, its view, the
// view's document or that document's drawing: headless programs get an empty line
// rectangle and no tip. Tests and programs without document windows put their own
// reader in place for a scope.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <Qt>

namespace KivSystem {

class CDbMarkerDrawing;

// The view on the active document as the guide lines see it.
struct t_Vue_Lignes_Guides
{
    // The visible part of the scene: x, y, width, height.
    QRectF Visible;
    // Pixels per scene unit along x.
    double Echelle_Horizontale = 0.0;
    // Not owned.
    CDbMarkerDrawing* Dessin = nullptr;
    // The mouse cursor in scene coordinates.
    QPointF Curseur;
};

class CDbLecteurVueLignes
{
public:
    virtual ~CDbLecteurVueLignes() = default;

    // False, leaving out alone, when there is no view.
    virtual bool Vue_Active(t_Vue_Lignes_Guides* out) const = 0;
    virtual Qt::KeyboardModifiers Modificateurs() const = 0;
    // A short-lived tip next to the scene point; nothing without a view.
    virtual void Montrer_Info(QPointF const& at, QString const& text) = 0;
};

// The reader in place.
CDbLecteurVueLignes& Lecteur_Vue_Lignes();
// Puts the reader in place, or the application's for null, and returns the one it
// replaces (null for the application's). The caller keeps the reader alive while it
// is in place.
CDbLecteurVueLignes* setLecteurVueLignes(CDbLecteurVueLignes* lecteur);

} // namespace KivSystem
