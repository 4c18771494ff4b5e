#include "Laybook/marker/document/Impression.h"

#include "KivCore/core/Exceptions.h"

#include <cstring>

t_Impression::t_Impression(bool)
{
    Creer_Defaut_Conf();
}

t_Impression::~t_Impression()
{
    delete[] Bloc;
}

void t_Impression::Creer_Defaut_Conf()
{
    delete[] Bloc;
    Bloc = new char[120];
    std::memset(Bloc, 0x3F, 120);
}

void t_Impression::write(QDataStream&)
{
    KIV_NOT_BUILT_YET();
}
