// The state the editing operations keep: the process-wide private scrap and the link
// document of the piece-matching view.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QUndoStack>

#include <gtest/gtest.h>

using namespace KivSystem;

// Two independent holders of editing state are checked here for their starting values. The scrap
// is reached through instance() and survives from one test to the next, so a test that needs it
// empty has to reset it first. The link document is an ordinary object whose state begins and ends
// with the variable.
TEST(PrivateScrap, TheScrapStartsEmptyAndIsOnePerProcess)
{
    Private_Scrap_Data::Reset_Instance();
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    EXPECT_EQ(&scrap, &Private_Scrap_Data::instance());
    EXPECT_EQ(scrap.Dessin_Source, nullptr);
    EXPECT_EQ(scrap.Tissu_Source, 0);
    EXPECT_EQ(scrap.Layer_Source, 0);
    EXPECT_EQ(scrap.X_Min, 0.0);
    EXPECT_EQ(scrap.X_Max, 0.0);
    EXPECT_EQ(scrap.Groupes, nullptr);
    EXPECT_EQ(scrap.Textes, nullptr);
    // Unlike the groups and texts, which start as null, the line list exists from the start and is
    // merely empty, so lines can be inserted without creating it.
    ASSERT_NE(scrap.Lignes, nullptr);
    EXPECT_TRUE(scrap.Lignes->Lignes.empty());
}

// Resetting frees what the scrap holds and the next use finds a fresh, empty one.
TEST(PrivateScrap, ResettingFreesTheContentAndStartsAFreshScrap)
{
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    scrap.Layer_Source = 3;
    // One item of each kind is handed over, so that the reset has groups, texts and lines to
    // release.
    scrap.Groupes = new CDbGrPolysObject();
    scrap.Groupes->Premier_Poly = new CDbPolygone();
    scrap.Textes = Nouvelle_Liste_De_N_Textes(1);
    (*scrap.Textes)[0] = new CDbTextObject();
    scrap.Lignes->Inserer(new CDbLineObject());
    EXPECT_NO_THROW(Private_Scrap_Data::Reset_Instance());
    // The scrap is fetched anew because the earlier reference belongs to the one that was reset.
    Private_Scrap_Data& fresh = Private_Scrap_Data::instance();
    EXPECT_EQ(fresh.Layer_Source, 0);
    EXPECT_EQ(fresh.Groupes, nullptr);
    EXPECT_EQ(fresh.Textes, nullptr);
    ASSERT_NE(fresh.Lignes, nullptr);
    EXPECT_TRUE(fresh.Lignes->Lignes.empty());
}

// Zero in the fabric, style, polygon and point fields means nothing is chosen. The undo stack is
// ready for use at once and keeps at most 100 steps.
TEST(LinkDocument, NewLinkDocumentHasNoSelectionAndItsOwnUndoStack)
{
    CDbLinkDocumentObject document;
    EXPECT_EQ(document.Tissu_Courant, 0);
    EXPECT_EQ(document.Style_Courant, 0);
    EXPECT_EQ(document.Poly_Selectionne, 0);
    EXPECT_EQ(document.Point_Selectionne, 0);
    EXPECT_FALSE(document.Point_Sur_Contour);
    EXPECT_TRUE(document.Tissus.isEmpty());
    ASSERT_NE(document.Undo_Stack, nullptr);
    EXPECT_EQ(document.Undo_Stack->undoLimit(), 100);
    EXPECT_EQ(document.Undo_Stack->count(), 0);
}
