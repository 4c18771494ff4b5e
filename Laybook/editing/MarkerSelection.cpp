#include "Laybook/editing/MarkerSelection.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Point2D.h"
#include "KivCore/geometry/Rectangle.h"
#include "Laybook/marker/contours/MarkPointObject.h"

#include <QList>

namespace KivSystem {

CMarkerSelection::CMarkerSelection() : d(new PrivateData())
{
}

CMarkerSelection::~CMarkerSelection()
{
    delete d;
}

bool CMarkerSelection::isEmpty() const
{
    KIV_NOT_BUILT_YET();
}

int CMarkerSelection::objectCode() const
{
    KIV_NOT_BUILT_YET();
}

bool CMarkerSelection::select(bool)
{
    KIV_NOT_BUILT_YET();
}

QList<boost::shared_ptr<Piece>> CMarkerSelection::pieces() const
{
    KIV_NOT_BUILT_YET();
}

bool CMarkerSelection::invertSelection()
{
    KIV_NOT_BUILT_YET();
}

Rectangle CMarkerSelection::boundingRect() const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerSelection::pickedPiece(QList<CDbMarkerObject*>&)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerSelection::insertSelectedObject(CDbMarkerObject*)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerSelection::insertSelectedObjects(QList<CDbMarkerObject*>&)
{
    KIV_NOT_BUILT_YET();
}

CDbMarkerObject* CMarkerSelection::lastSelectedObject()
{
    KIV_NOT_BUILT_YET();
}

Point2D CMarkerSelection::snap(unsigned int, Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

bool CMarkerSelection::purgeSelection(Document const&, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

bool Annuler_Selection_Layer(CDbMarkerDrawing*, CDbTissusObject*, short, bool)
{
    KIV_NOT_BUILT_YET();
}

bool Annuler_Selection_CD(CDbMarkerDrawing*, CDbTissusObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbTissusObject* getCurrentTissusAndLayer(CDbMarkerDrawing const*, CDbTissusObject*&, short&, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
