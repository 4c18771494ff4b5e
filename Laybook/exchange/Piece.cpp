#include "Laybook/exchange/Piece.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Rectangle.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"

#include <QString>

namespace KivSystem {

class Piece::PiecePrivate
{
public:
    PiecePrivate() = default;
    PiecePrivate(PiecePrivate const&) = delete;
    PiecePrivate& operator=(PiecePrivate const&) = delete;
    ~PiecePrivate()
    {
        delete Groupe;
    }

    // Owned.
    Groupe_Objet* Groupe = nullptr;
    // Not owned.
    CDbMarkerDrawing* Drawing = nullptr;
};

Piece::Piece() : d(new PiecePrivate)
{
}

Piece::~Piece() = default;

Rectangle Piece::boundRect(bool, bool) const
{
    KIV_NOT_BUILT_YET();
}

int Piece::zvalueHint() const
{
    KIV_NOT_BUILT_YET();
}

Rect_Reel Piece::boundingRealRect() const
{
    KIV_NOT_BUILT_YET();
}

short Piece::getWorkSection() const
{
    KIV_NOT_BUILT_YET();
}

void Piece::setWorkSection(short)
{
    KIV_NOT_BUILT_YET();
}

boost::shared_ptr<Piece> Piece::create(Document&, QString const&, bool)
{
    KIV_NOT_BUILT_YET();
}

void Piece::Convertir_Groupes_KIV_En_Groupes_Marker(CDbGrPolysObject**)
{
    KIV_NOT_BUILT_YET();
}

void Mettre_Liste_GrPolys_Dans_Layer_Tissu(CDbTissusObject*, short, CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
