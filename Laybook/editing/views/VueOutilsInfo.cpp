#include "Laybook/editing/views/VueOutilsInfo.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/objects/Polygone.h"

namespace KivSystem {

t_Vue_Outils_Info::t_Piece_Proxy::~t_Piece_Proxy()
{
    delete Polygone_Droite;
    delete Polygone_Gauche;
}

t_Vue_Outils_Info::~t_Vue_Outils_Info()
{
    Polygones.clear();
    Selection.clear();
    for (t_Piece_Proxy* proxy : Proxies)
        delete proxy;
    Proxies.clear();
}

// Building the proxies is the view's own work.
t_Vue_Outils_Info::t_Piece_Proxy::t_Piece_Proxy(CDbPieceObject* piece, CDbMarkerDrawing*, short fabric)
    : Piece(piece), Tissu(fabric)
{
    KIV_NOT_BUILT_YET();
}

t_Vue_Outils_Info::t_Vue_Outils_Info(CDbMarkerDrawing*, short fabric, short style) : Tissu(fabric), Style(style)
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Info::t_Piece_Proxy::Appliquer_Edition(CDbMarkerDrawing*)
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Info::Appliquer_Edition(CDbMarkerDrawing*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
