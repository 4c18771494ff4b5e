#include "Laybook/marker/file/Data_File_Link.h"

#include "KivCore/core/Exceptions.h"

#include <QString>

t_Gest_Links::~t_Gest_Links()
{
    qDeleteAll(Links);
}

void t_Data_File_Link::write(QDataStream&, short)
{
    KIV_NOT_BUILT_YET();
}

void t_Data_File_Link::write(QDataStream&, bool, short)
{
    KIV_NOT_BUILT_YET();
}

void t_Data_File_Link::read(QDataStream&, short, e_Format_Data_File_Link)
{
    KIV_NOT_BUILT_YET();
}

void t_Data_File_Link::Set_FileLink(QString const&)
{
    KIV_NOT_BUILT_YET();
}

bool t_Data_File_Link::Fichier_Link_Existe()
{
    KIV_NOT_BUILT_YET();
}

void t_Gest_Links::write(QDataStream&, short)
{
    KIV_NOT_BUILT_YET();
}

void t_Gest_Links::read(QDataStream&, short, e_Formats_Link)
{
    KIV_NOT_BUILT_YET();
}

namespace KivSystem {

void CDbMarkerFileLinkObject::Update_File_Apres_Link(QString&, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkFileLinkObject::Update_File_Apres_Link(QString&, bool)
{
    KIV_NOT_BUILT_YET();
}

bool CDbMarkGestLinks::Peut_Ajouter_Link(t_Data_File_Link const&)
{
    KIV_NOT_BUILT_YET();
}

t_Data_File_Link* CDbMarkGestLinks::Nouveau_Link()
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
