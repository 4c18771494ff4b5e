/*
 * Creates, fills and releases the one marker settings object of the process. The first instance()
 * call builds it and stores it in the owner that Proprietaire() holds, while the constructor sets
 * the defaults through the initialisation steps. The stored settings are then read over those
 * defaults, either by the KivInit registry or at once when its stage 1 has begun. Loading and
 * release both act through the owner, so they always meet the object that is current at that
 * moment. Some steps also write shared state outside the object.
 */
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/KivInit.h"
#include "KivCore/core/Logger.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/SettingsStore_p.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/support/Librairie.h"

#include <exception>
#include <memory>

namespace KivSystem {

// Not in the header: only the registry calls it (and tests, by their own declaration).
void readSetting();

namespace {

// The owner is a local static, built on the first call and destroyed at process exit. It is
// returned by reference because creation, release and reset must all act on the same pointer.
std::unique_ptr<CDbMarkerShareGlobales>& Proprietaire()
{
    static std::unique_ptr<CDbMarkerShareGlobales> proprietaire;
    return proprietaire;
}

// Screen pixels per centimetre at zoom 1 over the marker plane's unit.
constexpr double kFacteurMtcP0 = kSystemInchCm;

// 0.2835 times 0.8, 1, 2, ... 90, written as the decimal constants users know.
constexpr double kMtcCM[21] = {0.0,   0.2268, 0.2835, 0.567, 0.8505, 1.134,  1.4175, 1.701,  1.9845, 2.268, 2.5515,
                               2.835, 4.2525, 7.0875, 9.072, 12.474, 14.175, 17.01,  19.845, 22.68,  25.515};

// Default display colours, copied entry by entry by Initialisation_Preferences(). The size must
// stay equal to that of mColorTable and to the bound of the copying loop, all 8.
constexpr RGBColor kCouleurs[8]
    = {{0xFFFF, 0x028C, 0x04FC}, {0x3ECB, 0xBFFF, 0x077B}, {0x0100, 0x5500, 0xFF00}, {0xF6FF, 0xA6EC, 0x0001},
       {0xCFFF, 0x0001, 0xCFFC}, {0x0001, 0xAFFF, 0xAFFF}, {0x65AE, 0x60BE, 0x7E50}, {0xCCCC, 0xCCCC, 0xE665}};

// Handed to the registry by address. Pointers obtained earlier from instance() dangle once it has
// run; with no object owned it does nothing.
void Liberer_Instance()
{
    Proprietaire().reset();
}

} // namespace

// The stage-1 load acts on the object current when it runs, none after a release.
void readSetting()
{
    // Asks the owner and not instance(), which would create a new object if the queued load ran
    // after a reset.
    if (CDbMarkerShareGlobales* courant = Proprietaire().get())
        Lire_Reglages_Dans(*courant);
}

CDbMarkerShareGlobales::CDbMarkerShareGlobales()
{
    Initialisations();
    MA_Init();
    // No initialisation step sets the engine name, so a new object arrives here with an empty one
    // and takes this default.
    if (mAutomaticMarkerEngine.isEmpty())
        mAutomaticMarkerEngine = QStringLiteral("KIV Nestora");
    // Must follow Initialisations(), whose preference step sets mSymOnX and mSymOnY to true. A new
    // object thus ends with false in both, while a later direct call to Initialisations() leaves
    // them true.
    mParvexActif = true;
    mSymOnX = false;
    mSymOnY = false;
}

// A first call after stage 1 has begun but before stage 3 loads at once and still queues the
// release; from stage 3 on it loads at once and queues nothing.
CDbMarkerShareGlobales* CDbMarkerShareGlobales::instance()
{
    std::unique_ptr<CDbMarkerShareGlobales>& proprietaire = Proprietaire();
    if (proprietaire)
        return proprietaire.get();
    // The owner must hold the object before the load, because readSetting() does nothing when the
    // owner is empty. It is still empty while the constructor runs, so code called from there must
    // not use instance().
    proprietaire.reset(new CDbMarkerShareGlobales());
    KivInit& registre = KivInit::instance();
    // Once stage 1 has begun its queue is spent or running: a load queued now would
    // never run, so it runs here.
    if (registre.currentStage() >= KivInit::Stage1)
        readSetting();
    else
        registre.registerRunOnce(&readSetting, KivInit::Stage1, -100);
    // Past stage 3 the registry would run the release at once and hand out a freed
    // object; the owner's end at process exit releases it instead.
    if (registre.currentStage() < KivInit::Stage3)
        registre.registerRunOnce(&Liberer_Instance, KivInit::Stage3, 0);
    return proprietaire.get();
}

void CDbMarkerShareGlobales::Reset_Instance()
{
    Proprietaire().reset();
}

// Goes through instance(), so it may create and load the settings. With the defaults, export
// format 3 selects getCutFusing(), which gives 0.
short CDbMarkerShareGlobales::Retourne_Mode_Decoupe_Cutter_Courant()
{
    CDbMarkerShareGlobales const* reglages = instance();
    return reglages->getFormatExport() == 4 ? reglages->getEastCutFusing() : reglages->getCutFusing();
}

void CDbMarkerShareGlobales::Initialisations()
{
    // These two steps stand outside the try: an exception from them leaves the constructor, and
    // instance() then stores no object.
    LIB_Initialisation(false);
    Initialisation_Globales();
    // A failing preference step leaves the defaults set so far; the settings must
    // exist whatever happens.
    try {
        // If this throws, the next step is skipped too; a new object then keeps the compaction
        // values of its member initialisers.
        Initialisation_Preferences();
        Initialisation_Globales_Debug();
    } catch (std::exception const& e) {
        FileLogger(2) << "Marker settings initialisation failed:" << e.what();
    } catch (...) {
        FileLogger(2) << "Marker settings initialisation failed with an unknown exception";
    }
}

void CDbMarkerShareGlobales::Initialisation_Globales()
{
    static char const* const szMarqueSTR[3] = {"<", ">", "<>"};

    mOriginePoint.Punch = nullptr;
    Initialiser_Globales_Vecteurs();
    Initialiser_Globales_Courbes();
    t_Couture::Set_Createur(&g_Createur_Coutures_Std);
    for (int i = 0; i < 3; ++i)
        mSensSymbole[i] = QString::fromLatin1(szMarqueSTR[i]);
    for (int niveau = 0; niveau < 21; ++niveau) {
        mMtcCM[niveau] = kMtcCM[niveau];
        // Both tables share the zoom level as index: level 2 has 0.2835 in mMtcCM and about 0.72
        // in mMtcP0.
        mMtcP0[niveau] = niveau == 0 ? 0.0 : kMtcCM[niveau] * kFacteurMtcP0;
    }
    mAfficherDialUnfold = true;
    mEspaceNoOverlap = 0.0;
    mStepDigitalCourbe = 0.0;
}

void CDbMarkerShareGlobales::Initialisation_Preferences()
{
    mDisplayPrint = CDbPrefDisplayPrint();
    for (int i = 0; i < 8; ++i)
        mColorTable[i] = kCouleurs[i];
    mFontHeight = 9;
    mSmallFontPts = 9;
    mEchelleX = 1.0f;
    mEchelleY = 1.0f;

    mSymOnX = true;
    mSymOnY = true;
    mRotFineOn = true;
    mRotFinePas = 0.1;
    mRotFineMax = 1.0;
    mRotFineFillHoleOn = false;
    mGLMKRotationOn = true;
    mGLMKRotationDegre = 180;
    mTissuSpacing = 0.0f;
    mChevaucheOn = true;
    mChevauchePas = 0.1;
    mChevaucheMax = 1.0;
    mEloignOn = true;
    mEloignPas = 0.1;
    mEloignMax = 1.0;
    mInternalBlockOn = true;
    mNonNegative = false;

    mExpandCompactLink = false;
    mLinkAvecAlerte = true;
    mExpandCompactPasteEntreLayers = true;
    mExpandCompactPasteEntreTissus = false;
    mExpandCompactSimilar = false;
    mExpandCompactByRefer = true;
    mExpandCompactRefresh = false;

    mParvexActif = true;
    mParvexDistMax = 0.4;
    mParvexAngleMax = 6.0;
    mParvexMinLength = 5.0;
    mParvexClockWise = false;

    mCutBlocking = true;
    mCutFusing = 0;
    mMiniCutFileBlock = false;
    mCutLongueur = 5000.0;
    mCutEchelleX = 100.0;
    mCutEchelleY = 100.0;
    mCutSeuilAvance = 5000.0;
    mCutNotchSize = 1.0;
    mCutCmdM20 = true;
    mCutCmdM69 = false;
    mReducePoints = false;
    mReducePointsTolerance = 0.01;
    mCutInterPoints = false;
    mCutInterPointsFreq = 38.0;
    mCutLabelM31 = false;
    mPenCutInfos = false;
    mCutPenUpSynchro = true;
    mCutOrdreInternal = 2;
    mCutOrdreCrans = 1;
    mCutCuttingEdge = false;
    mPunchUserTool = false;
    mCutExternalPunchHoles = false;
    mCutExternalPunchHoleTool = 0;
    mCutFabricEdge = false;
    mCutFabricEdgeSpacing = 100.0;
    mCutFabricEdgeLength = 10.0;

    mEastCutBlocking = true;
    mEastCutFusing = 0;
    mEastMiniCutFileBlock = false;
    mEastCutEchelleX = 100.0;
    mEastCutEchelleY = 100.0;
    mEastCutNotchSize = 1.0;
    mEastCutOrdreCrans = 2;
    mEastCutTypePerforateur = 1;
    mEastCutAnglePoincon = 0.0;
    mEastCutOrdreInternal = 1;

    mFormatExport = 3;
    mFormatImport = 1;
    mPlotLargeur = 182.0f;
    mPlotGap = 5.0f;
    mPlotHeadersOn = false;
    mPlotBreaksOn = false;
    mPlotBreaksOnSplit = false;
    mPlotMarge = 2.5396826f;
    mPrintHeader = true;
    mImprimeCouleur = false;
    mImprimeLiens = false;
    mImprimePlaid = false;
    mAutoSaveOn = false;
    mAutoSaveFrequency = 25;
    mAutoSavePath = QLatin1String("");
    mWarnClose = false;
    mWarnOverlap = false;
    mWarnMatch = false;
    mUserName = QString();
    mRegleX = 23;
    mRegleY = 23;

    // Acts outside this object: the current general plot options are set from the user's
    // preference whenever this step runs, even for a temporary settings object.
    Current_Plotting_Options_General().Set_General_Options(Pref_Plot_Options_General());
}

void CDbMarkerShareGlobales::Initialisation_Globales_Debug()
{
    mMoveMinConsidere = 0.1;
    mMoveMaxCoupDroite = 0.25;
    mOrdreCompaction = 1;
    mMoveMaxCoupGauche = 1.0;
    mMoveStepDegage = 0.1;
    mIterationsAvantPousser = 10.0;
    mLimiteGaucheRegion = -10.0;
}

void CDbMarkerShareGlobales::Initialisation_Globales_Auto()
{
    mMaCancellation = 0;
}

void CDbMarkerShareGlobales::MA_Init()
{
    Initialisation_Globales_Auto();
}

} // namespace KivSystem
