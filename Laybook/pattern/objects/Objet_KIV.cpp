#include "Laybook/pattern/objects/Objet_KIV.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"

#include <QCoreApplication>
#include <QDataStream>

namespace {

[[noreturn]] void refuseIdentifier()
{
    KIV_FAIL("Unexpected error.");
}

} // namespace

t_Objet_KIV::t_Objet_KIV(CDbID const& id) : Num_ID(CDbID::ID_Inconnu)
{
    if (id != CDbID::ID_Inconnu)
        refuseIdentifier();
}

t_Objet_KIV::t_Objet_KIV(t_Objet_KIV const* source, CDbCopie mode) : Num_ID(CDbID::ID_Inconnu)
{
    KIV_ASSERT(source);
    switch (mode) {
    case 0:
        Num_ID = CDbID();
        break;
    case 1:
    case 2:
        Num_ID = source->Num_ID;
        break;
    default:
        break;
    }
}

void t_Objet_KIV::Set_Num_ID(CDbID const& id)
{
    if (id == CDbID::ID_Inconnu)
        refuseIdentifier();
    Num_ID = id;
}

void t_Objet_KIV::Write_ID(QDataStream& stream) const
{
    Num_ID.write(stream);
}

void t_Objet_KIV::Read_ID(QDataStream& stream)
{
    const CDbID lu = CDbID::read(stream);
    // A failed read leaves the object as it was; the caller sees the stream's status.
    if (stream.status() == QDataStream::Ok)
        Num_ID = lu;
}

void t_Objet_KIV::Skip_ID(QDataStream& stream)
{
    CDbID::skip(stream);
}

void t_Objet_KIV::Tout_Changer_Identificateurs()
{
    // Listed before any number is taken, so a listing that fails renumbers nothing.
    // The numbers come out in the same order as numbering first: the object takes
    // the lowest, its sub-objects the next ones in list order.
    t_NIntListe<t_Objet_KIV*> sous_objets;
    Ajouter_Sous_Objets(&sous_objets);
    Num_ID = CDbID();
    Detail_Listes::Parcourir(sous_objets, [](t_Objet_KIV* objet) {
        if (objet)
            objet->Num_ID = CDbID();
    });
}
