#include "Laybook/marker/objects/PoinconsLibres.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/pattern/points/Point_Caract.h"

#include <QString>
#include <QVector>
#include <stdexcept>

namespace KivSystem {

QString const CDbPoinconsLibres::mObjectName = QStringLiteral("CDbPoinconsLibres");

t_Punch_Carac& CDbPoinconsLibres::s_poincon_carac()
{
    static t_Punch_Carac poincon;
    return poincon;
}

CDbPoinconsLibres::CDbPoinconsLibres(t_Point2D const& position) : QObject(nullptr), Point(new CDbMarkPointObject())
{
    Point->x = position.x;
    Point->y = position.y;
    Initialiser_Carac_Poincon();
}

CDbPoinconsLibres::CDbPoinconsLibres(CDbMarkPointObject const& point) : QObject(nullptr)
{
    Aux_Creation(point);
}

CDbPoinconsLibres::CDbPoinconsLibres(CDbPoinconsLibres const& other) : QObject(nullptr)
{
    Aux_Creation(*other.Point);
}

CDbPoinconsLibres& CDbPoinconsLibres::operator=(CDbPoinconsLibres const& other)
{
    if (this != &other) {
        Aux_Destruction();
        Aux_Creation(*other.Point);
    }
    return *this;
}

CDbPoinconsLibres::~CDbPoinconsLibres()
{
    Aux_Destruction();
}

void CDbPoinconsLibres::Aux_Creation(CDbMarkPointObject const& source)
{
    auto* point = new CDbMarkPointObject();
    try {
        point->Set_Num_ID(source.Get_Num_ID());
    } catch (...) {
        delete point;
        throw;
    }
    point->x = source.x;
    point->y = source.y;
    Point = point;
    Initialiser_Carac_Poincon();
}

void CDbPoinconsLibres::Aux_Destruction()
{
    if (Point == nullptr)
        return;
    Point->Punch = nullptr;
    delete Point;
    Point = nullptr;
}

t_Punch_Carac* CDbPoinconsLibres::Initialiser_Carac_Poincon()
{
    setObjectName(mObjectName);
    t_Punch_Carac& poincon = s_poincon_carac();
    // The fifth and the tenth of the values that precede the shape matrix.
    poincon.Taille_1 = 0.5f;
    poincon.Taille_6 = 1.0f;
    Point->Caracteristique = 6;
    Point->Punch = &poincon;
    return &poincon;
}

CDbConteneurPoinconsLibres::~CDbConteneurPoinconsLibres() = default;

void CDbConteneurPoinconsLibres::Ajouter_Poincon(CDbPoinconsLibres const& punch)
{
    Poincons.push_back(punch);
}

CDbPoinconsLibres const& CDbConteneurPoinconsLibres::Avoir_Poincon(t_1_Based const& index) const
{
    return Poincons.at(static_cast<std::size_t>(static_cast<short>(index) - 1));
}

void CDbConteneurPoinconsLibres::Supprimer_Tous_Les_Poincons()
{
    Poincons.clear();
}

CDbGestPoinconsLibres::~CDbGestPoinconsLibres() = default;

Rect_Reel CDbPoinconsLibres::Calculer_Rectangle_Englobant(bool) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbGestPoinconsLibres::Est_Poincon_Valide(CDbPoinconsLibres const&) const
{
    KIV_NOT_BUILT_YET();
}

void CDbGestPoinconsLibres::Supprimer_Poincons_Invalides()
{
    KIV_NOT_BUILT_YET();
}

bool CDbGestPoinconsLibres::Supprimer_Poincons_Clics(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbGestPoinconsLibres::Supprimer_Poincons_Invalides(CDbMarkerDrawing*)
{
    KIV_NOT_BUILT_YET();
}

void CDbExtracteurPoinconsLibres::Extraire_Poincons_Export_ANSI_Parvex(CDbMarkerDrawing const&, CDbTissusObject*,
                                                                       QVector<CDbPolygone*> const&,
                                                                       CDbConteneurPoinconsLibres*) const
{
    KIV_NOT_BUILT_YET();
}

void CDbExtracteurPoinconsLibres::Extraire_Poincons_Export_ANSI(CDbMarkerDrawing const&, CDbTissusObject*,
                                                                CDbPolygoneTable*, CDbConteneurPoinconsLibres*) const
{
    KIV_NOT_BUILT_YET();
}

void CDbExtracteurPoinconsLibres::Extraire_Poincons_Vue_Parvex(CDbMarkerDrawing const&, CDbTissusObject*,
                                                               CDbConteneurPoinconsLibres*) const
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
