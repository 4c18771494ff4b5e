// The cut information of a placed polygon: its defaults, and copies that own their
// corners, sections and contour copy.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <gtest/gtest.h>

using namespace KivSystem;

// Pins the state of a newly built record and the independence of its copies. The copy test fills a
// record by hand, then copies and assigns it, expecting equal values behind different pointers.
// The last test covers the static set of modified polygons, which belongs to the class and so
// outlives any single record.
TEST(CutInformation, NewInformationStartsAtPointOneAtFullSpeed)
{
    CDbMarkerShareGlobales::Reset_Instance();
    // Must precede the construction: a new record takes its direction from this global setting.
    CDbMarkerShareGlobales::instance()->setParvexClockWise(true);
    CDbCutInfoObject info;
    EXPECT_FALSE(info.Depart_Utilisateur);
    EXPECT_EQ(info.Rang_Cut, 0);
    EXPECT_EQ(info.Velocite, 100);
    EXPECT_TRUE(info.Sens_Horaire);
    EXPECT_FALSE(info.Initialise_Fait);
    EXPECT_EQ(info.Index_Depart, 1);
    EXPECT_EQ(info.Contour_Interne, nullptr);
    EXPECT_EQ(info.Tolerance_Pli, 0.006);
    EXPECT_EQ(info.Index_Layer, 0);
    ASSERT_NE(info.Coins, nullptr);
    EXPECT_TRUE(info.Coins->isEmpty());
    ASSERT_NE(info.Morceaux.Morceaux, nullptr);
    EXPECT_EQ(info.Morceaux.Morceaux->Get_Nb_Elements(), 0);
    // Drops the clockwise setting so that later tests do not inherit it.
    CDbMarkerShareGlobales::Reset_Instance();
}

TEST(CutInformation, CopiesOwnTheirPoints)
{
    CDbCutInfoObject info;
    info.Rang_Cut = 4;
    info.Coins->append(new CDbMarkPointObject());
    info.Contour_Interne = Nouvelle_Liste_De_N_Vecteurs(3);
    CDbMarkPointObject start;
    start.x = 1.0;
    CDbMarkPointObject stop;
    stop.x = 2.0;
    // Appends straight to the list, without the minimum gap that Ajouter_Morceau applies. The two
    // new points then belong to the record.
    info.Morceaux.Morceaux->Ajouter_Fin(
        CDbMorceauxTableObject::t_Morceau(new CDbMarkPointObject(start), new CDbMarkPointObject(stop)));

    CDbCutInfoObject copy(info);
    EXPECT_EQ(copy.Rang_Cut, 4);
    ASSERT_EQ(copy.Coins->size(), 1);
    EXPECT_NE(copy.Coins->at(0), info.Coins->at(0));
    ASSERT_NE(copy.Contour_Interne, nullptr);
    EXPECT_NE(copy.Contour_Interne, info.Contour_Interne);
    EXPECT_EQ(copy.Contour_Interne->Get_Nb_Points(), 3);
    ASSERT_EQ(copy.Morceaux.Morceaux->Get_Nb_Elements(), 1);
    EXPECT_NE(copy.Morceaux.Morceaux->Get_Premier().first, info.Morceaux.Morceaux->Get_Premier().first);
    EXPECT_EQ(copy.Morceaux.Morceaux->Get_Premier().second->x, 2.0);

    CDbCutInfoObject assigned;
    // Two corners beforehand: ending with one shows that assignment replaces the old list instead
    // of adding to it.
    assigned.Coins->append(new CDbMarkPointObject());
    assigned.Coins->append(new CDbMarkPointObject());
    assigned = info;
    EXPECT_EQ(assigned.Rang_Cut, 4);
    EXPECT_EQ(assigned.Coins->size(), 1);
    EXPECT_EQ(assigned.Morceaux.Morceaux->Get_Nb_Elements(), 1);
    // Self-assignment must not free the lists before reading them; the corner has to survive.
    assigned = assigned;
    EXPECT_EQ(assigned.Coins->size(), 1);
}

TEST(CutInformation, MovedStartPointsAreForgottenOnReset)
{
    CDbCutInfoObject::s_liste_polys_modifies().insert(3);
    EXPECT_EQ(CDbCutInfoObject::s_liste_polys_modifies().size(), 1u);
    CDbCutInfoObject::Reset_Liste_Polys_Modifies();
    EXPECT_TRUE(CDbCutInfoObject::s_liste_polys_modifies().empty());
}
