// Construction and destruction of the marker objects, and the defaults that the
// code built on them relies on.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/jobs/Poly_Est_Coupe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace KivSystem;

TEST(MarkerObjectDefaults, NewObjectsAreUnselectedUnclonedAndWithoutEmblems)
{
    CDbTextObject text;
    CDbLineObject line;
    CDbPolygone polygon;
    // The casts give the list one element type; pointers to three different classes would not
    // deduce to a common initializer list.
    for (CDbMarkerObject* object : {static_cast<CDbMarkerObject*>(&text), static_cast<CDbMarkerObject*>(&line),
                                    static_cast<CDbMarkerObject*>(&polygon)}) {
        // The three objects share the same check lines, so the class name in the trace tells which
        // one failed.
        SCOPED_TRACE(object->metaObject()->className());
        EXPECT_FALSE(object->Get_Selection());
        EXPECT_FALSE(object->Second_Flag);
        EXPECT_EQ(object->zvalueHint(), 0);
        EXPECT_EQ(object->cloned(), nullptr);
        EXPECT_EQ(object->emblemsPos(), QPointF(0.0, 0.0));
        EXPECT_EQ(object->emblemsSize(), QSize(-1, -1));
        // Without a QObject parent nothing else tries to delete these stack objects.
        EXPECT_EQ(object->parent(), nullptr);
    }
    EXPECT_TRUE(CDbMarkerObject::mAdjustOffset);
}

// qobject_cast goes by the meta-object, so a polygon seen through the base pointer is recovered as
// a polygon, while a cast to a sibling kind gives null instead of a wrong pointer.
TEST(MarkerObjectDefaults, ObjectsCastToTheirOwnKindOnly)
{
    CDbPolygone polygon;
    CDbTextObject text;
    CDbMarkerObject* asObject = &polygon;
    EXPECT_EQ(qobject_cast<CDbPolygone*>(asObject), &polygon);
    EXPECT_EQ(qobject_cast<CDbTextObject*>(asObject), nullptr);
    EXPECT_EQ(qobject_cast<CDbPolygone*>(static_cast<CDbMarkerObject*>(&text)), nullptr);
    // The name in the meta-object carries the namespace; code that compares class names has to
    // include it.
    EXPECT_STREQ(polygon.metaObject()->className(), "KivSystem::CDbPolygone");
}

TEST(PlacedPolygon, NewPolygonIsAWholeUnscaledPieceThatKeepsItsNotches)
{
    CDbPolygone polygon;
    // -1 stands for a whole piece here, so code testing for a part cannot treat zero as the "none"
    // value.
    EXPECT_EQ(polygon.Partie_Coupee, -1);
    EXPECT_TRUE(polygon.Blocking.Garder_Crans);
    EXPECT_FALSE(polygon.Blocking.Un_Blocking_Existe());
    EXPECT_EQ(polygon.Scale.Mode, 1);
    // 100 and 0 are exactly representable as float, so exact comparison is sound. Scales are
    // percentages: 100, not 1, leaves the size unchanged.
    EXPECT_EQ(polygon.Scale.Pourcentage, 100.0f);
    EXPECT_EQ(polygon.Scale.Pourcentage_X, 100.0f);
    EXPECT_EQ(polygon.Scale.Pourcentage_Y, 100.0f);
    EXPECT_EQ(polygon.Scale.Mesure, 0.0f);
    EXPECT_FALSE(polygon.Est_Poly_Fusion());
    EXPECT_EQ(polygon.Cut_Info.Index_Depart, 1);
    EXPECT_EQ(polygon.Cut_Info.Velocite, 100);
    EXPECT_EQ(polygon.Index_Transfo, 0);
    for (int kind : polygon.Sorte_liste_vect_poly)
        EXPECT_EQ(kind, 0);
    // The default constructor allocates no contour level, no internal list and no companion. Code
    // that receives such a polygon has to fill level 0 before reading points from it.
    for (CDbVecteursObjectTable* level : polygon.Liste_Vect_Contour)
        EXPECT_EQ(level, nullptr);
    EXPECT_EQ(polygon.Liste_Vect_Internes, nullptr);
    EXPECT_EQ(polygon.Liens, nullptr);
    EXPECT_EQ(polygon.Textes, nullptr);
    EXPECT_EQ(polygon.Poly_Cut_Down, nullptr);
    EXPECT_EQ(polygon.Pos_Cut_Down, nullptr);
    EXPECT_EQ(polygon.Poly_Suivant, nullptr);
    EXPECT_EQ(polygon.Nb_Rotations_45, 0);
    EXPECT_TRUE(polygon.ID_Txt.isEmpty());
}

TEST(PlacedPolygon, LevelAndCapacityLimits)
{
    // Both limits are static, so they can be read without a polygon; the automatic one allows one
    // more than the other.
    EXPECT_EQ(CDbPolygone::Max_Transfo_Poly_Marker(), 2);
    EXPECT_EQ(CDbPolygone::Max_Transfo_Poly_Marker_Auto(), 3);
}

TEST(PlacedPolygon, CountedConstructorMakesTheListsTheRecordAnnounces)
{
    // The counts are contour points, internal points, links and texts, in that order. Four
    // different numbers make a swapped pair visible. Only level 0 of the contour is checked, since
    // that is the level the constructor fills.
    auto* polygon = new CDbPolygone(5, 2, 3, 4);
    ASSERT_NE(polygon->Liste_Vect_Contour[0], nullptr);
    EXPECT_EQ(polygon->Liste_Vect_Contour[0]->Get_Nb_Points(), 5);
    ASSERT_NE(polygon->Liste_Vect_Internes, nullptr);
    EXPECT_EQ(polygon->Liste_Vect_Internes->Get_Nb_Points(), 2);
    ASSERT_NE(polygon->Liens, nullptr);
    EXPECT_EQ(polygon->Liens->Get_Nb_Liens(), 3);
    ASSERT_NE(polygon->Textes, nullptr);
    EXPECT_EQ(polygon->Textes->Get_Nb_Elements(), 4);
    // Deleting the polygon also frees the four lists, so none of them may be freed separately.
    delete polygon;
}

// Everything a polygon owns goes with it; a polygon still chained to a successor is
// freed without a throw and the successor is left alone.
TEST(PlacedPolygon, DestroyingFreesWhatItOwnsEvenWhenChained)
{
    // The successor is made apart from the polygon and stays the test's to delete.
    auto* next = new CDbPolygone();
    auto* polygon = new CDbPolygone(4, 1, 1, 1);
    // A second contour level goes with raising Index_Transfo to 1, the index of the level on top.
    // The destructor then has two levels to free, not just the first.
    polygon->Liste_Vect_Contour[1] = Nouvelle_Liste_De_N_Vecteurs(4);
    polygon->Index_Transfo = 1;
    (*polygon->Textes)[0] = new CDbTextObject();
    // The companion is a polygon with a contour of its own, so destroying the outer one destroys a
    // further polygon inside it.
    polygon->Poly_Cut_Down = new CDbPolygone(3, 0, 0, 0);
    polygon->Pos_Cut_Down = new CDbCutDownObject();
    // The corner list holds pointers, so the appended point has to be freed along with the list.
    polygon->Cut_Info.Coins->append(new CDbMarkPointObject());
    polygon->Poly_Suivant = next;
    EXPECT_NO_THROW(delete polygon);
    // This is the check that the successor was left alone: had the first delete freed it too, this
    // would be a second free of the same object.
    delete next;
}

TEST(PlacedPolygon, CutMarkIsSetAndReadThroughTheJobFunctions)
{
    CDbPolygone polygon;
    EXPECT_FALSE(Poly_Est_Coupe(&polygon));
    Set_Poly_Est_Coupe(&polygon, true);
    EXPECT_TRUE(Poly_Est_Coupe(&polygon));
    // The functions keep the mark in a field of the polygon, stored as 1 when set, so the field
    // and the functions must agree.
    EXPECT_EQ(polygon.Marque_Coupe, 1);
    Set_Poly_Est_Coupe(&polygon, false);
    EXPECT_FALSE(Poly_Est_Coupe(&polygon));
    // Both functions refuse a null polygon with an exception rather than answering "not cut".
    EXPECT_THROW(Poly_Est_Coupe(nullptr), AssertionError);
    EXPECT_THROW(Set_Poly_Est_Coupe(nullptr, true), AssertionError);
}

TEST(PolygonList, DestroyingTheListAloneLeavesThePolygons)
{
    CDbPolygone polygon;
    CDbPolygoneTable* list = Nouvelle_Liste_De_N_Polygones(2);
    // The counted list starts with null slots; it makes no polygons.
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ((*list)[static_cast<short>(0)], nullptr);
    (*list)[static_cast<short>(0)] = &polygon;
    // The list is passed by address so that the caller's pointer is reset to null. The polygon is
    // on the stack, so freeing it along with the list would be an invalid delete.
    Detruire_Le_Handle_Liste_De_Polygones(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_THROW(Nouvelle_Liste_De_N_Polygones(-1), FatalError);

    CDbPolygoneTable* owning = Nouvelle_Liste_De_N_Polygones(0);
    // Starting from zero slots, the list grows as polygons are added. The null entry is
    // deliberate: destroying the contents has to pass over empty slots.
    owning->Ajouter_Polygone_Liste_Polygones(new CDbPolygone());
    owning->Ajouter_Polygone_Liste_Polygones(nullptr);
    // Unlike the call above, this one destroys the polygons as well as the list, so it must only
    // be given lists whose entries come from new.
    CDbPolygoneTable::Detruire_Liste_De_Polygones(&owning);
    EXPECT_EQ(owning, nullptr);
}

TEST(TextObject, NewTextIsABottomCentredCourierBlock)
{
    CDbTextObject text;
    EXPECT_EQ(text.Alignement, 0x44);
    EXPECT_EQ(text.Taille_Lettre, 18);
    EXPECT_EQ(text.Centre.Type_Vecteur, 1);
    // A text starts in section 0 whereas a guide line starts in section 1, so the default section
    // cannot be assumed to be the same across kinds.
    EXPECT_EQ(text.getWorkSection(), 0);
    EXPECT_TRUE(text.Lignes.isEmpty());
    EXPECT_TRUE(text.Chemin.isEmpty());
    EXPECT_EQ(text.objectName(), QStringLiteral("CDbTextObject"));
}

TEST(TextObject, TextListsStartNullAndDestroyTheirTexts)
{
    t_Liste_VoidPtr* list = Nouvelle_Liste_De_N_Textes(3);
    ASSERT_EQ(list->Get_Nb_Elements(), 3);
    for (long i = 0; i < 3; ++i)
        EXPECT_EQ((*list)[i], nullptr);
    (*list)[1] = new CDbTextObject();
    // Slots 0 and 2 are still null while slot 1 holds a text, so the destruction has to cope with
    // both. The caller's pointer is reset to null as well.
    CDbTextObject::Detruire_Liste_De_Textes(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_THROW(Nouvelle_Liste_De_N_Textes(-1), FatalError);
}

TEST(GuideLine, NewLineAndItsCopy)
{
    // 12.5 is exact in binary, which allows the equality checks on the position here and on the
    // copy.
    CDbLineObject line(false, 12.5);
    EXPECT_EQ(line.Position, 12.5);
    EXPECT_FALSE(line.Horizontale);
    EXPECT_EQ(line.Label_Couleur, 0);
    EXPECT_TRUE(line.Texte.isEmpty());
    EXPECT_EQ(line.getWorkSection(), 1);
    EXPECT_EQ(line.objectName(), QStringLiteral("CDbLineObject"));

    line.Set_Texte(QStringLiteral("repeat"));
    line.Set_Selection(true);
    // The copy constructor carries the selection over, along with the position and the text.
    CDbLineObject copy(line);
    EXPECT_EQ(copy.Position, 12.5);
    EXPECT_TRUE(copy.Get_Selection());
    QString text;
    copy.Get_Texte(text);
    EXPECT_EQ(text, QStringLiteral("repeat"));
}

TEST(GuideLine, TableOwnsItsLinesAndCopiesThem)
{
    auto* table = new CDbLineTableObject();
    // The larger position goes in first so that the order of the table can be told from the order
    // of insertion.
    table->Inserer(new CDbLineObject(false, 3.0));
    table->Inserer(new CDbLineObject(false, 1.0));
    CDbLineTableObject copy(*table);
    ASSERT_EQ(copy.Lignes.size(), 2u);
    // The line at 1.0 comes first although it was inserted second: the table is ordered by
    // position, and its copy keeps that order.
    EXPECT_EQ((*copy.Lignes.begin())->Position, 1.0);
    // Different addresses show that the lines themselves were copied. The original table is
    // deleted while the copy still lives, so shared lines would leave the copy with dangling
    // pointers.
    EXPECT_NE(*copy.Lignes.begin(), *table->Lignes.begin());
    delete table;
}

TEST(FreePunch, EveryPunchPointsToTheSharedRecord)
{
    CDbPoinconsLibres punch(t_Point2D(2.0, 3.0));
    ASSERT_NE(punch.Get_Point(), nullptr);
    EXPECT_EQ(punch.Get_Point()->Caracteristique, 6);
    // The address is compared, not the values: a punch refers to one static record, so a change to
    // that record shows in the punches that point to it.
    EXPECT_EQ(punch.Get_Point()->Punch, &CDbPoinconsLibres::s_poincon_carac());
    EXPECT_EQ(CDbPoinconsLibres::s_poincon_carac().Taille_1, 0.5f);
    EXPECT_EQ(CDbPoinconsLibres::s_poincon_carac().Taille_6, 1.0f);
    EXPECT_EQ(punch.objectName(), QStringLiteral("CDbPoinconsLibres"));

    CDbPoinconsLibres copy(punch);
    // A copied punch keeps the identifier of its source instead of taking a new one, so the
    // identifier alone does not tell the two apart.
    EXPECT_EQ(copy.Get_Point()->Get_Num_ID(), punch.Get_Point()->Get_Num_ID());
    EXPECT_EQ(copy.Get_Point()->x, 2.0);
    // The copy points to the same record; nothing is duplicated, and neither punch may free it.
    EXPECT_EQ(copy.Get_Point()->Punch, punch.Get_Point()->Punch);
}

TEST(FreePunch, ContainerCountsFromOne)
{
    CDbGestPoinconsLibres manager(nullptr);
    manager.Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(1.0, 1.0)));
    manager.Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(4.0, 1.0)));
    EXPECT_EQ(manager.Get_Nb_Poincons(), 2);
    // Index 2 is the second punch added, the one at x = 4; counting from zero it would be index 1.
    EXPECT_EQ(manager.Avoir_Poincon(t_1_Based(2)).Get_Point()->x, 4.0);
    // With two punches, 3 is the first index past the end, and it throws rather than returning a
    // neighbour.
    EXPECT_THROW(manager.Avoir_Poincon(t_1_Based(3)), std::out_of_range);
    manager.Supprimer_Tous_Les_Poincons();
    EXPECT_EQ(manager.Get_Nb_Poincons(), 0);
}

TEST(LinkList, NewListsHoldClearedLinks)
{
    CDbLiensObjectTable* list = Nouvelle_Liste_De_N_Liens(2);
    ASSERT_EQ(list->Get_Nb_Liens(), 2);
    // The links are held by value and cleared on creation, so a new list can be read at once
    // without being filled.
    EXPECT_FALSE((*list)[0].V1_Sur_Contour);
    EXPECT_EQ((*list)[0].Index_V1, 0);
    EXPECT_EQ((*list)[0].Sorte, 0);
    EXPECT_EQ((*list)[0].Trait_Info.Lien_KIV, nullptr);
    EXPECT_EQ((*list)[0].Trait_Info.Rang_Segment, 0);
    EXPECT_EQ((*list)[0].Trait_Info.Distance, 0.0);
    delete list;
    EXPECT_THROW(Nouvelle_Liste_De_N_Liens(-1), FatalError);
    // The variant without a count gives a real, empty list and not null, so it still has to be
    // deleted.
    CDbLiensObjectTable* empty = Nouvelle_Liste_De_Liens();
    EXPECT_EQ(empty->Get_Nb_Liens(), 0);
    delete empty;
}
