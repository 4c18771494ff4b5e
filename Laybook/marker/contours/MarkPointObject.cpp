#include "Laybook/marker/contours/MarkPointObject.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

CDbMarkPointObject::CDbMarkPointObject() = default;

CDbMarkPointObject::CDbMarkPointObject(CDbMarkPointObject const& other) = default;

CDbMarkPointObject& CDbMarkPointObject::operator=(CDbMarkPointObject const& other) = default;

CDbMarkPointObject::~CDbMarkPointObject() = default;

CDbMarkPointObject& CDbMarkPointObject::Deep_Copy(CDbMarkPointObject const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkPointObject::Set_Conversion_Notch(e_Conversion_Notch)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkPointObject::write(QDataStream&, short, bool) const
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkPointObject::read(QDataStream&, short, bool)
{
    KIV_NOT_BUILT_YET();
}

void Liste_Vect_Set_Convert_Notch(CDbMarkerDrawing*, CDbVecteursObjectTable*, bool)
{
    KIV_NOT_BUILT_YET();
}

void Copie_Vecteur_Objet(CDbMarkPointObject const&, CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

t_Punch_Carac* Retourne_Copie_Nouveau_User_Punch_Hole(t_Punch_Carac*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
