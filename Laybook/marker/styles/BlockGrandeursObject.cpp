#include "Laybook/marker/styles/BlockGrandeursObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/groups/GrPolysObject.h"

namespace KivSystem {

namespace {

short& Nb_Blocs_Alloues()
{
    static short nombre = 0;
    return nombre;
}

} // namespace

bool Grandeur_1_Plus_Petit_Grandeur_2(short size1, short cutDown1, short size2, short cutDown2)
{
    bool const premiere_cd = cutDown1 != -32000;
    bool const seconde_cd = cutDown2 != -32000;
    if (premiere_cd != seconde_cd)
        return seconde_cd;
    return size1 <= size2;
}

CDbBlockGrandeursObject::CDbBlockGrandeursObject(CDbCombinedObject const& first)
    : Composants(new CDbCombinedObjectTable())
{
    Composants->push_back(first);
    ++Nb_Blocs_Alloues();
}

CDbBlockGrandeursObject::~CDbBlockGrandeursObject()
{
    delete Composants;
    delete Grandeurs;
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Groupes_Places);
    --Nb_Blocs_Alloues();
}

void Fixe_Nb_Blocs_Alloues_A_Zero()
{
    Nb_Blocs_Alloues() = 0;
}

short Get_Nb_Blocs_Alloues()
{
    return Nb_Blocs_Alloues();
}

CDbBlocksGrandeursObjectTable::~CDbBlocksGrandeursObjectTable()
{
    for (CDbBlockGrandeursObject* bloc : *this)
        delete bloc;
}

// Copying blocks and their groups is the copy operations' work.
CDbBlockGrandeursObject::CDbBlockGrandeursObject(CDbBlockGrandeursObject const&)
{
    KIV_NOT_BUILT_YET();
}

CDbBlocksGrandeursObjectTable::CDbBlocksGrandeursObjectTable(CDbBlocksGrandeursObjectTable const&)
    : std::vector<CDbBlockGrandeursObject*>()
{
    KIV_NOT_BUILT_YET();
}

short CDbBlockGrandeursObject::Get_Nb_Composants() const
{
    KIV_NOT_BUILT_YET();
}

CDbCombinedObject* CDbBlockGrandeursObject::Get_Composant(short)
{
    KIV_NOT_BUILT_YET();
}

short CDbBlockGrandeursObject::Get_Nb_Grandeurs_Bloc() const
{
    KIV_NOT_BUILT_YET();
}

short CDbBlockGrandeursObject::Get_Ind_Grandeur(short) const
{
    KIV_NOT_BUILT_YET();
}

short CDbBlockGrandeursObject::Get_Nb_Bundles(short) const
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
