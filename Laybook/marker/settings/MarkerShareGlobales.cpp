#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include "KivCore/core/Exceptions.h"

#include <memory>

namespace KivSystem {

namespace {

std::unique_ptr<CDbMarkerShareGlobales>& Proprietaire()
{
    static std::unique_ptr<CDbMarkerShareGlobales> proprietaire;
    return proprietaire;
}

// Screen pixels per centimetre at zoom 1 over the marker plane's unit.
constexpr double kFacteurMtcP0 = 2.5396825396825;

} // namespace

CDbMarkerShareGlobales::CDbMarkerShareGlobales()
    : mAutomaticMarkerEngine(QStringLiteral("KIV Nestora")), mAutoSavePath(QLatin1String(""))
{
    for (int niveau = 0; niveau < 21; ++niveau)
        mMtcP0[niveau] = mMtcCM[niveau] * kFacteurMtcP0;
    mSensSymbole[0] = QStringLiteral("<");
    mSensSymbole[1] = QStringLiteral(">");
    mSensSymbole[2] = QStringLiteral("<>");
}

CDbMarkerShareGlobales* CDbMarkerShareGlobales::instance()
{
    std::unique_ptr<CDbMarkerShareGlobales>& proprietaire = Proprietaire();
    if (!proprietaire)
        proprietaire.reset(new CDbMarkerShareGlobales());
    return proprietaire.get();
}

void CDbMarkerShareGlobales::Reset_Instance()
{
    Proprietaire().reset();
}

short CDbMarkerShareGlobales::Retourne_Mode_Decoupe_Cutter_Courant()
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerShareGlobales::Initialisations()
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerShareGlobales::Initialisation_Globales()
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
