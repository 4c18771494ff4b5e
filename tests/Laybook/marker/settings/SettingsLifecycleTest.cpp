// The marker-wide settings: what a default construction does to the shared state of
// the pattern model, what a copy leaves alone, and the singleton's stage-driven load
// and release.

#include "KivCore/core/KivInit.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/support/FreshProcess.h"

#include <QSettings>
#include <QVariant>

#include <gtest/gtest.h>

namespace KivSystem {
void readSetting();
}

using namespace KivSystem;

namespace {

char const* const kCleReglages = "options/Globales Setting";

void Avancer_Jusqu_A(int stage)
{
    while (KivInit::instance().currentStage() < stage)
        KivInit::instance().nextStage();
}

} // namespace

TEST(MarkerSettingsConstruction, DefaultConstructionResetsTheSharedStateAndACopyDoesNot)
{
    CDbMarkerShareGlobales::instance();
    t_Createur_Couture_Specifique<t_Couture_Std> autre;
    t_Couture::Set_Createur(&autre);
    Current_Plotting_Options_General().Taille_Poincon = 77;
    Pref_Plot_Options_General().Taille_Poincon = 33;

    CDbMarkerShareGlobales copie(*CDbMarkerShareGlobales::instance());
    CDbMarkerShareGlobales assignee;
    t_Couture::Set_Createur(&autre);
    Current_Plotting_Options_General().Taille_Poincon = 77;
    // A mark on the work curve in use, which a work curve built afresh does not carry.
    // Its address says nothing: a new curve may take the memory of a freed one.
    g_Courbe->Vecteur_Ctl->x = 1234.5;
    assignee = copie;
    EXPECT_EQ(t_Couture::Get_Createur(), &autre);
    EXPECT_EQ(Current_Plotting_Options_General().Taille_Poincon, 77);
    EXPECT_EQ(g_Courbe->Vecteur_Ctl->x, 1234.5);

    CDbMarkerShareGlobales nouveau;
    EXPECT_EQ(t_Couture::Get_Createur(), &g_Createur_Coutures_Std);
    EXPECT_NE(g_Courbe->Vecteur_Ctl->x, 1234.5);
    EXPECT_EQ(Current_Plotting_Options_General().Taille_Poincon, 33);
    // The symmetry flags set by the preferences step are cleared by the last step.
    EXPECT_FALSE(nouveau.getSymOnX());
    EXPECT_FALSE(nouveau.getSymOnY());
    EXPECT_EQ(nouveau.getMaCancellation(), 0);
    Reset_Plot_Options_General();
}

TEST(MarkerSettingsConstruction, ConstructionDefaultsOfTheSingleton)
{
    CDbMarkerShareGlobales* s = CDbMarkerShareGlobales::instance();
    EXPECT_FALSE(s->getSymOnX());
    EXPECT_FALSE(s->getSymOnY());
    EXPECT_TRUE(s->getParvexActif());
    EXPECT_EQ(s->getAutomaticMarkerEngine(), QStringLiteral("KIV Nestora"));
    EXPECT_EQ(s->getGLMKRotationDegre(), 180);
    EXPECT_EQ(s->getFormatExport(), 3);
    EXPECT_EQ(s->getPlotMarge(), 2.5396826f);
    EXPECT_EQ(s->getLimiteGaucheRegion(), -10.0);
    EXPECT_EQ(s->getCutOrdreInternal(), 2);
    EXPECT_EQ(s->getEastCutTypePerforateur(), 1);
    EXPECT_EQ(s->getMtcP0()[1], 0.2268 * 2.5396825396825);
    EXPECT_EQ(s->getSensSymbole()[0], QStringLiteral("<"));
    EXPECT_EQ(s->getSensSymbole()[1], QStringLiteral(">"));
    EXPECT_EQ(s->getOriginePoint().Punch, nullptr);
    EXPECT_TRUE(s->getAfficherDialUnfold());
}

TEST(MarkerSettingsConstruction, PointsAreCopiesAndTablesWriteThrough)
{
    CDbMarkerShareGlobales* s = CDbMarkerShareGlobales::instance();
    CDbMarkPointObject origine = s->getOriginePoint();
    origine.x = 12.0;
    EXPECT_EQ(s->getOriginePoint().x, 0.0);
    s->getColorTable()[3].red = 0x1234;
    EXPECT_EQ(CDbMarkerShareGlobales::instance()->getColorTable()[3].red, 0x1234);
    s->setGLMKRotationDegre(0);
    EXPECT_EQ(s->getGLMKRotationDegre(), 0);
}

TEST(MarkerSettingsConstruction, CutModeFollowsTheCurrentCutterFamily)
{
    CDbMarkerShareGlobales* s = CDbMarkerShareGlobales::instance();
    s->setCutFusing(2);
    s->setEastCutFusing(7);
    struct Cas
    {
        short format;
        short mode;
    } const cas[] = {{3, 2}, {4, 7}, {5, 2}};
    for (Cas const& c : cas) {
        s->setFormatExport(c.format);
        EXPECT_EQ(CDbMarkerShareGlobales::Retourne_Mode_Decoupe_Cutter_Courant(), c.mode) << c.format;
    }
}

// The start-up stages only advance: stage 1 must still be ahead.
TEST(MarkerSettingsLifecycle, StageOneLoadsAndStageThreeReleases)
{
    KIV_SKIP_UNLESS_OWN_PROCESS();
    Avancer_Jusqu_A(KivInit::Stage0);
    QSettings().remove(QLatin1String(kCleReglages));
    CDbMarkerShareGlobales* s = CDbMarkerShareGlobales::instance();
    s->setRotFineMax(7.0);
    CDbMarkerShareGlobales::writeSetting();
    s->setRotFineMax(3.0);
    s->setWarnClose(true);

    KivInit::instance().nextStage();
    ASSERT_EQ(CDbMarkerShareGlobales::instance(), s);
    EXPECT_EQ(s->getRotFineMax(), 7.0);
    EXPECT_FALSE(s->getWarnClose());

    KivInit::instance().nextStage();
    KivInit::instance().nextStage();
    // A fresh object after the release, loaded at once because stage 1 is past.
    CDbMarkerShareGlobales* fresh = CDbMarkerShareGlobales::instance();
    EXPECT_EQ(fresh->getRotFineMax(), 7.0);
    EXPECT_EQ(CDbMarkerShareGlobales::instance(), fresh);
    // Past stage 3 the object is not released by its own registration.
    KivInit::instance().nextStage();
    EXPECT_EQ(CDbMarkerShareGlobales::instance()->getRotFineMax(), 7.0);
    QSettings().remove(QLatin1String(kCleReglages));
    QSettings().remove(QStringLiteral("options/Marker Options"));
}

TEST(MarkerSettingsLifecycle, FirstInstanceAfterStageOneLoadsAtOnce)
{
    Avancer_Jusqu_A(KivInit::Stage0);
    CDbMarkerShareGlobales::instance()->setCutNotchSize(4.5);
    CDbMarkerShareGlobales::writeSetting();
    CDbMarkerShareGlobales::Reset_Instance();
    KivInit::instance().nextStage();
    EXPECT_EQ(CDbMarkerShareGlobales::instance()->getCutNotchSize(), 4.5);
    QSettings().remove(QLatin1String(kCleReglages));
    QSettings().remove(QStringLiteral("options/Marker Options"));
}
