#include "Laybook/marker/text/TextObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/pattern/objects/Objet_KIV.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QList>
#include <QString>
#include <QVector>

namespace KivSystem {

QString const CDbTextObject::mObjectName = QStringLiteral("CDbTextObject");

CDbTextObject::CDbTextObject()
{
    Centre.Type_Vecteur = 1;
    setObjectName(mObjectName);
}

CDbTextObject::~CDbTextObject()
{
    qDeleteAll(Chemin);
    Chemin.clear();
}

void CDbTextObject::Detruire_Liste_De_Textes(t_NIntListe_Indicee<void*>** list)
{
    KIV_ASSERT(list != nullptr);
    t_NIntListe_Indicee<void*>* liste = *list;
    if (liste == nullptr)
        return;
    void* valeur = nullptr;
    while (liste->Pop(valeur))
        delete static_cast<CDbTextObject*>(valeur);
    delete liste;
    *list = nullptr;
}

Rect_Reel CDbTextObject::boundingRealRect() const
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::draw(CDbMarkerDrawing*, DrawContext const&, short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Transform(CDbMarkerDrawing*, CDbTissusObject*, short, CDbMarkPointObject&)
{
    KIV_NOT_BUILT_YET();
}

CDbMarkerObject* CDbTextObject::clone(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::exchangeInfos(CDbMarkerObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

short CDbTextObject::addObject(Document*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbTextObject::removeObject(Document*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbTextObject::replacePiece(Document*, CDbMarkerObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

double CDbTextObject::charHeight(short)
{
    KIV_NOT_BUILT_YET();
}

double CDbTextObject::charWidth(short)
{
    KIV_NOT_BUILT_YET();
}

double CDbTextObject::interline(short)
{
    KIV_NOT_BUILT_YET();
}

Rect_Reel CDbTextObject::Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect) const
{
    KIV_NOT_BUILT_YET();
}

QRectF CDbTextObject::Mk_TEXT_Get_Rect_SICN() const
{
    KIV_NOT_BUILT_YET();
}

bool CDbTextObject::Mk_TEXT_Icone_Est_Visible() const
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Add_Vect_Texte(CDbMarkPointObject const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Calcul_Centre_Texte(CDbMarkPointObject*, t_Acces_Liste_Vecteurs const&, Rect_Reel const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::write(QDataStream&, short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::read(QDataStream&, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::setPath(QList<t_Objet_KIV*> const&)
{
    KIV_NOT_BUILT_YET();
}

QVector<t_Point_KIV*> CDbTextObject::pathPoints() const
{
    KIV_NOT_BUILT_YET();
}

QVector<CDbTextObject::Character> CDbTextObject::decompose(QString const&, double, double, int,
                                                           QFlags<Qt::AlignmentFlag>, QVector<Point2D> const&)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTextObject::Dupliquer_Liste_De_Textes(CDbTextObjectIter*, t_NIntListe_Indicee<void*>**)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Extraire_Texte_De_Liste_Textes(CDbTextObject*, t_NIntListe_Indicee<void*>*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Set_Section_Liste_Textes(CDbTextObjectIter*, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbTextObject::Get_Text_Dans_Quelle_Section(CDbTextObject const&, short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTextObject::Split_L_Textes_y(CDbTextObjectIter*, t_NIntListe_Indicee<void*>**, t_NIntListe_Indicee<void*>**,
                                     double, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Rot_Liste_Textes_90(CDbTextObjectIter*, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Rot_Liste_Textes_Moins_90(CDbTextObjectIter*, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Rot_Liste_Textes_180(CDbTextObjectIter*, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Rotation_Fine_Liste_Textes(CDbTextObjectIter*, double*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Sym_X_Liste_Textes(CDbTextObjectIter*, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Sym_Y_Liste_Textes(CDbTextObjectIter*, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Scale_X_Y_Liste_Textes(CDbTextObjectIter*, CDbMarkPointObject const&, float, float)
{
    KIV_NOT_BUILT_YET();
}

void CDbTextObject::Add_Vect_Liste_Textes(CDbTextObjectIter*, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
