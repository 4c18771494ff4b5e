// The marker-wide settings, the display and print flags, and the plot options: the
// defaults every reader and the plot code start from.

#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"

#include <gtest/gtest.h>

using namespace KivSystem;

// Pins the starting values of the marker settings, the display flags and the plot options as
// literals, so a changed default fails here. Most tests work on an object of their own. The
// singleton and the process-wide plot records are shared by the whole test program, so the tests
// that change them also reset them. Flags and options are checked both by number and by name,
// because either way must reach the same value.
TEST(MarkerSettings, DefaultsOfTheFieldsWithoutAnotherSource)
{
    CDbMarkerShareGlobales settings;
    EXPECT_FALSE(settings.getPlotKnifeOn());
    EXPECT_FALSE(settings.getUsePlotOptionsFromFile());
    EXPECT_EQ(settings.getFiltrePiecesTrous(), 0);
    EXPECT_EQ(settings.getFiltrePiecesStrips(), 0);
    EXPECT_EQ(settings.getFiltrePiecesStripsGardee(), 0);
    EXPECT_FALSE(settings.getParvexClockWise());
    EXPECT_TRUE(settings.getParvexActif());
    EXPECT_TRUE(settings.getCutBlocking());
    EXPECT_EQ(settings.getRotFineMax(), 1.0);
    EXPECT_EQ(settings.getFormatExport(), 3);
    EXPECT_EQ(settings.getAutomaticMarkerEngine(), QStringLiteral("KIV Nestora"));
    EXPECT_TRUE(settings.getAutoSavePath().isEmpty());
    // isEmpty() is also true for a null QString, so this second check is needed to tell an empty
    // path from a null one; the user name below starts null.
    EXPECT_FALSE(settings.getAutoSavePath().isNull());
    EXPECT_TRUE(settings.getUserName().isNull());
    EXPECT_EQ(settings.getSensSymbole()[2], QStringLiteral("<>"));
    EXPECT_EQ(settings.getColorTable()[0].green, 0x028C);
    EXPECT_EQ(settings.getColorTable()[7].blue, 0xE665);
    EXPECT_EQ(settings.getMtcCM()[0], 0.0);
    EXPECT_EQ(settings.getMtcCM()[20], 25.515);
    // The product is about 0.72 and is compared within 4 ULPs rather than bit for bit.
    EXPECT_DOUBLE_EQ(settings.getMtcP0()[2], 0.2835 * 2.5396825396825);
}

TEST(MarkerSettings, SettersStoreUncheckedAndTheSingletonCanBeRenewed)
{
    CDbMarkerShareGlobales* settings = CDbMarkerShareGlobales::instance();
    ASSERT_EQ(settings, CDbMarkerShareGlobales::instance());
    // A negative maximum comes back as -4.0: the setter neither rejects nor clamps it.
    settings->setRotFineMax(-4.0);
    EXPECT_EQ(settings->getRotFineMax(), -4.0);
    CDbMarkerShareGlobales::Reset_Instance();
    // The instance is fetched again because the reset renews the object; the pointer taken earlier
    // is not used past the reset.
    EXPECT_EQ(CDbMarkerShareGlobales::instance()->getRotFineMax(), 1.0);
}

TEST(DisplayPrintFlags, AllShownButTheColourFill)
{
    CDbPrefDisplayPrint flags;
    for (int flag = 0; flag <= 12; ++flag)
        EXPECT_TRUE(flags.Flag(flag)) << flag;
    EXPECT_FALSE(flags.Flag(13));
    EXPECT_TRUE(flags.Traits.Trait_Sinusoidal);
    EXPECT_FALSE(flags.Flag(14));

    // Writing by number and reading by field shows that both reach the same storage: flag 9 is
    // Traits.Trait_Mixte and flag 13 is Remplissage.
    flags.Set_Flag(9, false);
    EXPECT_FALSE(flags.Traits.Trait_Mixte);
    flags.Set_Flag(13, true);
    EXPECT_TRUE(flags.Remplissage);
}

// Each named option stands at its number and starts with the default of that number.
TEST(MarkerPlotOptions, NamedOptionsMatchTheirNumberedDefaults)
{
    struct Row
    {
        e_Option_Marker option;
        int number;
        bool value;
    };
    Row const rows[] = {
        {e_Entete_Nom_Fichier, 0, true},      {e_Entete_Date_Trace, 9, true},
        {e_Entete_Message, 10, false},        {e_Info_Fichier_Style, 11, false},
        {e_Info_Piece_0, 12, false},          {e_Info_Nom_Piece, 13, true},
        {e_Info_Etat, 14, true},              {e_Info_Piece_2, 15, false},
        {e_Info_Piece_5, 18, false},          {e_Info_Quantite, 19, false},
        {e_Info_Piece_6, 20, false},          {e_Info_Taille, 21, true},
        {e_Info_Bundle, 22, true},            {e_Info_Designation, 23, false},
        {e_Textes, 24, true},                 {e_Droit_Fil, 25, false},
        {e_Ligne_Type_0, 26, true},           {e_Ligne_Type_5, 31, true},
        {e_Ligne_Couture, 32, false},         {e_Message, 33, false},
        {e_Message_Toutes_Pieces, 34, true},  {e_Message_Premieres_Pieces, 35, false},
        {e_Marque_Match, 36, false},          {e_Propagation_Echantillon, 37, false},
        {e_Contour_Simple, 38, false},        {e_Cadre, 39, true},
        {e_Lignes_Guide_Jointes, 40, false},  {e_Placement_Divise, 41, false},
        {e_Marques_Raccord, 42, true},
    };
    CDbMarkerOptions options;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.number);
        // The numbers matter outside the enum too: the old preference import test reaches options
        // by casting 26 and 31, so an enumerator inserted before them would change which option is
        // meant.
        EXPECT_EQ(static_cast<int>(row.option), row.number);
        EXPECT_EQ(options.Option(row.option), row.value);
    }
    EXPECT_EQ(options.Get_Mode_Reference_Fusion(), 1);
    EXPECT_EQ(options.Get_Nb_Premieres_Pieces(), 1);
    EXPECT_EQ(options.Get_Espace_Entre_Layers(), 0.0f);
    EXPECT_EQ(options.Get_Cote_Entete(), 0);
}

TEST(MarkerPlotOptions, LineTypesSurviveTheResetOfTheOtherOptions)
{
    CDbMarkerOptions options;
    // Both options default to true. After Initialisations() the line type keeps the false set
    // here, while e_Cadre returns to true and Cote_Entete goes from 2 back to 0.
    options.Set_Option(e_Ligne_Type_0, false);
    options.Set_Option(e_Cadre, false);
    options.Set_Cote_Entete(2);
    options.Initialisations();
    EXPECT_FALSE(options.Option(e_Ligne_Type_0));
    EXPECT_TRUE(options.Option(e_Cadre));
    EXPECT_EQ(options.Get_Cote_Entete(), 0);
}

TEST(PlotOptionRecords, ProcessWideRecordsStartWithTheDefaultsAndReset)
{
    // One field of each record is first moved off its default, e_Cadre from true to false and
    // Taille_Poincon from 12 to 30, so that the checks below depend on the two resets.
    Pref_Plot_Options_Marker().Set_Option(e_Cadre, false);
    Current_Plotting_Options_General().Taille_Poincon = 30;
    Reset_Plot_Options_Marker();
    Reset_Plot_Options_General();
    EXPECT_TRUE(Pref_Plot_Options_Marker().Option(e_Cadre));
    CDbGeneralPlotOptions const& general = Current_Plotting_Options_General();
    EXPECT_FALSE(general.Lu_Dans_Fichier);
    EXPECT_TRUE(general.Premier_Flag_Trace);
    EXPECT_EQ(general.Taille_Poincon, 12);
    EXPECT_EQ(general.Taille_Texte, 18);
    EXPECT_EQ(general.Sorte_Poincon, 1);
    EXPECT_EQ(general.Longueur_Cran, 1.0);
    EXPECT_FALSE(general.Second_Flag_Trace);
    EXPECT_STREQ(kSection_PlotOptions, "General Plot Options");
}
