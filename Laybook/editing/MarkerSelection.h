#pragma once

// The selection of a marker document: what the last pick or rubber band took (placed
// groups, guide lines, texts, text icons) on the current fabric layer, in the section
// the view shows; one per document, never copied.
//
// Object codes: 0 nothing, 1 one placed group, 2 a vertical guide line, 3 a horizontal
// one, 4 a text, 5 a text's icon, 100 several objects, 101 objects inserted one by one.

#include "KivCore/view/ViewFilter.h"

#include <QList>
#include <QPolygonF>
#include <QVector>

#include <boost/noncopyable.hpp>

namespace KivSystem {

class CDbLayerTissuObject;
class CDbMarkerDrawing;
class CDbMarkerObject;
class CDbMarkPointObject;
class CDbTextObject;
class CDbTissusObject;
class Document;
class MarkerFilter;
class Point2D;

class CMarkerSelection : public Selection, private boost::noncopyable
{
public:
    struct PrivateData
    {
        void purge();

        short Code = 0;
        short Erreur = 0;
        CDbMarkerDrawing* Drawing = nullptr;
        short Layer = 1;
        CDbTissusObject* Tissu = nullptr;
        // The polygon of the last rubber band; never purged.
        QPolygonF Polygone;
        QList<CDbMarkerObject*> Liste;
        CDbMarkerObject* Dernier_Objet = nullptr;
    };

    CMarkerSelection();
    ~CMarkerSelection() override;

    bool isEmpty() const override;
    int objectCode() const override;
    bool select(bool on) override;
    QList<boost::shared_ptr<Piece>> pieces() const override;
    bool invertSelection() override;
    Rectangle boundingRect() const override;
    virtual void pickedPiece(QList<CDbMarkerObject*>& list);
    virtual void insertSelectedObject(CDbMarkerObject* object);
    virtual void insertSelectedObjects(QList<CDbMarkerObject*>& list);
    virtual CDbMarkerObject* lastSelectedObject();
    // The reference point with a snap kind of 0.
    virtual Point2D snap(unsigned int kind, Point2D const& point);

    void removeLine();
    void changeObjectIndex(CDbMarkerObject* object);
    short pick(Document const& document, MarkerFilter const& filter, Point2D const& point, double tolerance);
    short pick(Document const& document, MarkerFilter const& filter, CDbMarkPointObject point, double tolerance);
    short pickToolView(Document const& document, MarkerFilter const& filter, CDbMarkPointObject point,
                       double tolerance);
    short pickLinkView(Document const& document, MarkerFilter const& filter, CDbMarkPointObject point,
                       double tolerance);
    short pick(Document const& document, MarkerFilter const& filter, QPolygonF const& polygon);
    short pickToolView(Document const& document, MarkerFilter const& filter, QPolygonF const& polygon);
    short pickLinkView(Document const& document, MarkerFilter const& filter, QPolygonF const& polygon);
    bool purgeSelection(Document const& document, bool a, bool b);

    // Owned.
    PrivateData* d;
    // The content of the document the selection belongs to, set by the document and
    // kept through purges: objects inserted after a purge name no content of their own.
    CDbMarkerDrawing const* Contenu_Document = nullptr;
    double Reference_X = 0.0;
    double Reference_Y = 0.0;
    double Rayon = 0.0;
};

bool Annuler_Selection_Layer(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool keepGroups);
bool Annuler_Selection_Layer_Cut_View(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer);
bool Annuler_Selection_CD(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, short* code);
// Every text of a layer's list, taken before any of them changes; none without a list.
QVector<CDbTextObject*> Textes_Du_Layer(CDbLayerTissuObject const& record);
// Objects about to be freed leave the list and the last object of every selection
// alive, whichever document it belongs to.
void Oublier_Objets_Des_Selections(QList<CDbMarkerObject*> const& objects);
// Every selection made on the content or belonging to its document is emptied, for
// when its model is exchanged: the objects listed, the fabric and the content itself
// are named nowhere afterwards.
void Vider_Selections_Du_Dessin(CDbMarkerDrawing const* drawing) noexcept;
CDbTissusObject* getCurrentTissusAndLayer(CDbMarkerDrawing const* drawing, CDbTissusObject*& fabric, short& layer,
                                          short* code);

} // namespace KivSystem
