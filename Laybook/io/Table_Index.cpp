#include "Laybook/io/Table_Index.h"

#include "KivCore/core/Exceptions.h"

#include <QDataStream>

void t_Table_Index::index(short, long)
{
    KIV_NOT_BUILT_YET();
}

void t_Table_Index::write(QDataStream&) const
{
    KIV_NOT_BUILT_YET();
}

void t_Table_Index::read(QDataStream&)
{
    KIV_NOT_BUILT_YET();
}

long LIB_Get_Index_Nombre_De_Layers_Table_Index(t_Table_Index**)
{
    KIV_NOT_BUILT_YET();
}

void LIB_Detruire_Table_Index(t_Table_Index**)
{
    KIV_NOT_BUILT_YET();
}

namespace KivSystem {

SearchLookupTable::SearchLookupTable() : Table(new t_Table_Index())
{
}

SearchLookupTable::~SearchLookupTable()
{
    delete Table;
}

void SearchLookupTable::read(QDataStream&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
