#include "Laybook/marker/links/LienObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <QCoreApplication>
#include <QDataStream>

namespace KivSystem {

CDbLienObject::CDbLienObject()
{
    Trait_Info.Rang_Segment = 0;
}

CDbLienObject::CDbLienObject(Lien_Objet* link) : Trait_Info(link)
{
}

CDbLiensObjectTable::CDbLiensObjectTable(short n) : Liens(n > 0 ? n : 0)
{
}

CDbLiensObjectTable* Nouvelle_Liste_De_N_Liens(short n)
{
    if (n < 0)
        KIV_THROW(FatalError(QCoreApplication::translate("QCoreApplication", "Unexpected error.")));
    return new CDbLiensObjectTable(n);
}

CDbLiensObjectTable* Nouvelle_Liste_De_Liens()
{
    return Nouvelle_Liste_De_N_Liens(0);
}

void CDbLienObject::Get_Vecteurs_Du_Lien(t_Acces_Liste_Vecteurs const&, t_Acces_Liste_Vecteurs const&,
                                         CDbMarkPointObject*, CDbMarkPointObject*) const
{
    KIV_NOT_BUILT_YET();
}

void CDbLienObject::Avoir_Vecteurs_Selon_Lien(CDbLienObject const&, t_Acces_Liste_Vecteurs const&,
                                              t_Acces_Liste_Vecteurs const&, CDbMarkPointObject*, CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbLienObject::write(CDbMarkerDrawing const&, QDataStream&, short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbLienObject::read(CDbMarkerDrawing const&, QDataStream&, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbLiensObjectTable::Ajuster_Liens_Sur_Contour(short, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbLiensObjectTable::Inverser_Liste_Liens(t_Acces_Liste_Vecteurs const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbLiensObjectTable::Inserer_Dans_Liste_De_Liens(short, CDbLienObject const&, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbLiensObjectTable::read(CDbMarkerDrawing const&, QDataStream&, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbLiensObjectTable::readPieceGrandeur(CDbMarkerDrawing const&, QDataStream&, short, CDbLiensObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

void Ajoute_Sur_Liste_De_Liens(CDbLiensObjectTable*, CDbLienObject const&, short*)
{
    KIV_NOT_BUILT_YET();
}

void Copie_Liste_De_Liens(CDbLiensObjectTable*, CDbLiensObjectTable*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Dupliquer_Liste_De_Liens(CDbLiensObjectTable*, CDbLiensObjectTable**, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
