#include "Laybook/marker/contours/Splitter_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

t_Splitter_Liste_Vect::t_Splitter_Liste_Vect(CDbVecteursObjectTable* list, double coordinate, bool fold)
    : Liste(list), Coord_Split(coordinate), Fold(fold)
{
    KIV_ASSERT(list != nullptr);
}

double t_Splitter_Liste_Vect_X::Get_Coord(short) const
{
    KIV_NOT_BUILT_YET();
}

double t_Splitter_Liste_Vect_X::Get_Autre_Coord(short) const
{
    KIV_NOT_BUILT_YET();
}

void t_Splitter_Liste_Vect_X::Calc_Pt_Inter(short, CDbMarkPointObject*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Splitter_Liste_Vect_X::Effectue_Fold(CDbVecteursObjectTable*) const
{
    KIV_NOT_BUILT_YET();
}

double t_Splitter_Liste_Vect_Y::Get_Coord(short) const
{
    KIV_NOT_BUILT_YET();
}

double t_Splitter_Liste_Vect_Y::Get_Autre_Coord(short) const
{
    KIV_NOT_BUILT_YET();
}

void t_Splitter_Liste_Vect_Y::Calc_Pt_Inter(short, CDbMarkPointObject*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Splitter_Liste_Vect_Y::Effectue_Fold(CDbVecteursObjectTable*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Splitter_Liens_X::Initialise_Int(CDbMarkPointObject*, CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

bool t_Splitter_Liens_X::Teste_Lien(CDbVecteursObjectTable*, short)
{
    KIV_NOT_BUILT_YET();
}

void t_Splitter_Liens_Y::Initialise_Int(CDbMarkPointObject*, CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

bool t_Splitter_Liens_Y::Teste_Lien(CDbVecteursObjectTable*, short)
{
    KIV_NOT_BUILT_YET();
}

bool Split_Liens_Y(CDbVecteursObjectTable*, CDbLiensObjectTable*, CDbVecteursObjectTable**, CDbLiensObjectTable**, bool,
                   double, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
