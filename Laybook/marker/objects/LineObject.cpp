#include "Laybook/marker/objects/LineObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"

#include <QString>

namespace KivSystem {

QString const CDbLineObject::mObjectName = QStringLiteral("CDbLineObject");

CDbLineObject::CDbLineObject(bool horizontal, double position) : Position(position), Horizontale(horizontal)
{
    setObjectName(mObjectName);
}

CDbLineObject::CDbLineObject(CDbLineObject& other)
    : Position(other.Position), Label_Couleur(other.Label_Couleur), Texte(other.Texte), Horizontale(other.Horizontale)
{
    Set_Selection(other.Get_Selection());
    setObjectName(mObjectName);
}

CDbLineObject::~CDbLineObject() = default;

CDbLineTableObject::CDbLineTableObject(CDbLineTableObject& other)
{
    for (CDbLineObject* ligne : other.Lignes)
        Lignes.insert(Lignes.end(), new CDbLineObject(*ligne));
}

CDbLineTableObject::~CDbLineTableObject()
{
    Vider();
}

CDbLineTableObject& CDbLineTableObject::Vider()
{
    for (CDbLineObject* ligne : Lignes)
        delete ligne;
    Lignes.clear();
    return *this;
}

CDbLineTableObjectIter::CDbLineTableObjectIter(CDbLineTableObject* table) : Table(table)
{
    if (Table != nullptr)
        Courant = Table->Lignes.begin();
}

bool CDbLineObject::isValid()
{
    KIV_NOT_BUILT_YET();
}

Rect_Reel CDbLineObject::boundingRealRect() const
{
    KIV_NOT_BUILT_YET();
}

void CDbLineObject::draw(CDbMarkerDrawing*, DrawContext const&, short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbLineObject::Transform(CDbMarkerDrawing*, CDbTissusObject*, short, CDbMarkPointObject&)
{
    KIV_NOT_BUILT_YET();
}

CDbMarkerObject* CDbLineObject::clone(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbLineObject::exchangeInfos(CDbMarkerObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

short CDbLineObject::addObject(Document*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbLineObject::removeObject(Document*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbLineObject::replacePiece(Document*, CDbMarkerObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbLineTableObject::Deselectionner_Lignes()
{
    KIV_NOT_BUILT_YET();
}

void CDbLineTableObject::Enlever_Texte_Et_Selection_De_Ligne_guide()
{
    KIV_NOT_BUILT_YET();
}

bool CDbLineTableObject::Intervalle_libre_pour_Ligne(double, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbLineTableObject::Extraire_Ligne_Guide(CDbLineObject*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbLineTableObjectIter::Suivant(CDbLineObject**)
{
    KIV_NOT_BUILT_YET();
}

CDbLineTableObject* Copier_Lignes_Pour_Echantillon(CDbLineTableObject*, double)
{
    KIV_NOT_BUILT_YET();
}

bool Au_Moins_Une_Ligne_Dans_Echantillon(CDbLineTableObject*, CDbLineTableObject*, double, double)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
