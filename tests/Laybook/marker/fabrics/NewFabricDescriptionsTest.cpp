// Descriptions of fabrics to create: their layer widths, the lists that hold them and
// the lists of those lists, copying names and widths to and from fabrics, and the
// fabrics generated from them.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/NewTissusObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::thrownText;

namespace {

CDbNewTissusObject* described(QString const& name, QList<double> const& widths, float width = 0.0f)
{
    auto* d = new CDbNewTissusObject(static_cast<short>(widths.size()), name, name + " description");
    *d->Largeurs = widths;
    d->Largeur = width;
    return d;
}

CDbNewTissusObjectTable* listOf(std::initializer_list<CDbNewTissusObject*> descriptions)
{
    auto* list = new CDbNewTissusObjectTable();
    for (CDbNewTissusObject* d : descriptions)
        list->append(d);
    return list;
}

} // namespace

TEST(NewFabricDescriptions, LayerWidths)
{
    CDbNewTissusObject d(3, "Denim", "Blue");
    EXPECT_EQ(d.Get_Nb_Largeurs(), 3);
    EXPECT_EQ(*d.Largeurs, (QList<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(d.Largeur, 0.0f);
    EXPECT_EQ(d.Valeur, 0);

    d.Set_Largeur_Layer_New_Tissu(1, 150.0);
    d.Set_Largeur_Layer_New_Tissu(2, 150.0);
    d.Set_Largeur_Layer_New_Tissu(3, 152.0);
    EXPECT_EQ(d.Get_Largeur_Layer_New_Tissu(3), 152.0);
    EXPECT_FALSE(d.Largeur_New_Tissu_Est_Unique());
    d.Unifier_Largeurs_Layer_Du_New_Tissu();
    EXPECT_TRUE(d.Largeur_New_Tissu_Est_Unique());
    EXPECT_EQ(*d.Largeurs, (QList<double>{150.0, 150.0, 150.0}));

    d.Set_Largeur(1, 140.0);
    d.Retire_Largeur_A_Position(3);
    d.Retire_Largeur_A_Position(-1);
    EXPECT_EQ(*d.Largeurs, (QList<double>{150.0, 140.0, 150.0}));
    d.Retire_Largeur_A_Position(0);
    EXPECT_EQ(*d.Largeurs, (QList<double>{140.0, 150.0}));
    d.Ajoute_Largeur(160.0);
    EXPECT_EQ(*d.Largeurs, (QList<double>{140.0, 150.0, 160.0}));

    EXPECT_TRUE(CDbNewTissusObject(0, "", "").Largeur_New_Tissu_Est_Unique());
    EXPECT_THROW(CDbNewTissusObject(-1, "", ""), AssertionError);
}

// Positions outside the widths: below 1 is a caller's fault, above the count a missing
// layer; a position at or past the count is refused rather than written past the end.
TEST(NewFabricDescriptions, WidthPositionsOutsideTheList)
{
    CDbNewTissusObject d(2, "Denim", "");
    EXPECT_EQ(thrownText<AssertionError>([&] { d.Get_Largeur_Layer_New_Tissu(0); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([&] { d.Set_Largeur_Layer_New_Tissu(-1, 1.0); }), "Invalid Operation");
    EXPECT_EQ(thrownText<FatalError>([&] { d.Get_Largeur_Layer_New_Tissu(3); }), "Unexpected error.");
    EXPECT_EQ(thrownText<FatalError>([&] { d.Set_Largeur_Layer_New_Tissu(3, 1.0); }), "Unexpected error.");
    for (long position : {2L, 3L, -1L}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(thrownText<AssertionError>([&] { d.Set_Largeur(position, 1.0); }), "Invalid Operation");
    }
    EXPECT_EQ(*d.Largeurs, (QList<double>{0.0, 0.0}));
}

// Names match without regard to case; empty slots are passed over.
TEST(NewFabricDescriptions, LookupsByName)
{
    CDbNewTissusObjectTableTable lists(3);
    CDbNewTissusObject* cotton = described("Cotton", {1.0});
    CDbNewTissusObject* silk = described("Silk", {1.0});
    CDbNewTissusObject* otherCotton = described("COTTON", {1.0});
    lists[1] = listOf({nullptr, cotton, silk});
    lists[2] = listOf({otherCotton});

    EXPECT_TRUE(lists[1]->Est_Dans_L_Tissus_New_Actuelle("cOTTON"));
    EXPECT_FALSE(lists[1]->Est_Dans_L_Tissus_New_Actuelle("Cotto"));
    EXPECT_FALSE(lists[2]->Est_Dans_L_Tissus_New_Actuelle("Silk"));

    CDbNewTissusObject* found = silk;
    EXPECT_TRUE(lists.Est_Dans_New_Tissus_Ouverts("cotton", &found));
    EXPECT_EQ(found, cotton);
    EXPECT_TRUE(lists.Est_Dans_New_Tissus_Ouverts("SILK", &found));
    EXPECT_EQ(found, silk);
    EXPECT_FALSE(lists.Est_Dans_New_Tissus_Ouverts("Wool", &found));
    EXPECT_EQ(found, nullptr);
}

// A description that sits in several lists is destroyed once (the sanitizer reports a
// second release), and every slot that held it is emptied.
TEST(NewFabricDescriptions, SharedDescriptionsAreDestroyedOnce)
{
    CDbNewTissusObject* shared = described("Cotton", {1.0, 2.0});
    CDbNewTissusObject* own = described("Silk", {1.0, 2.0});
    {
        CDbNewTissusObjectTableTable lists(0);
        lists.append(listOf({shared, own}));
        lists.append(nullptr);
        lists.append(listOf({nullptr, shared}));
        lists.Parcours_Liste_De_Liste_Pour_Detruire_Une_Fois_Un_N_Tissu();
        EXPECT_EQ(*lists[0], (QVector<CDbNewTissusObject*>{nullptr, nullptr}));
        EXPECT_EQ(*lists[2], (QVector<CDbNewTissusObject*>{nullptr, nullptr}));
    }
    CDbNewTissusObjectTableTable lists(0);
    CDbNewTissusObject* again = described("Wool", {});
    lists.append(listOf({again, again}));
    lists.append(listOf({again}));
    // The destructor runs the same walk.
}

// The copy keeps the shape of the source, empty slots and entries included, and owns
// a description per entry, so that each list of lists frees its own.
TEST(NewFabricDescriptions, ADeepCopyKeepsTheShapeAndOwnsItsDescriptions)
{
    CDbNewTissusObjectTableTable source(0);
    CDbNewTissusObject* shared = described("Cotton", {150.0, 152.0}, -1.0f);
    shared->Valeur = 7;
    source.append(listOf({shared, nullptr}));
    source.append(nullptr);
    source.append(listOf({shared}));

    std::unique_ptr<CDbNewTissusObjectTableTable> copy(new CDbNewTissusObjectTableTable(source));
    ASSERT_EQ(copy->size(), 3);
    EXPECT_EQ(copy->at(1), nullptr);
    ASSERT_EQ(copy->at(0)->size(), 2);
    EXPECT_EQ(copy->at(0)->at(1), nullptr);
    ASSERT_EQ(copy->at(2)->size(), 1);
    CDbNewTissusObject const* first = copy->at(0)->at(0);
    CDbNewTissusObject const* second = copy->at(2)->at(0);
    EXPECT_NE(first, shared);
    EXPECT_NE(first, second);
    for (CDbNewTissusObject const* d : {first, second}) {
        EXPECT_EQ(d->Nom, "Cotton");
        EXPECT_EQ(d->Description, "Cotton description");
        EXPECT_EQ(d->Largeur, -1.0f);
        EXPECT_EQ(d->Valeur, 7);
        EXPECT_EQ(*d->Largeurs, (QList<double>{150.0, 152.0}));
    }
    copy.reset();
    EXPECT_EQ(source[0]->at(0), shared);
}

TEST(NewFabricDescriptions, NamesAndWidthsBetweenDescriptionsAndFabrics)
{
    MarkerFixture m({true, true});
    CDbTissusObject* fabric = m.fabric(1);
    fabric->Set_Largeur_Layer_Tissu(1, 150.0);
    fabric->Set_Largeur_Layer_Tissu(2, 152.0);

    CDbNewTissusObject d(2, "Denim\t", "Blue");
    Copier_Nom_Et_Description_Du_New_Tissu_A_Tissu(&d, fabric);
    EXPECT_EQ(fabric->Nom, "Denim");
    EXPECT_EQ(fabric->Description, "Blue");

    Copier_Largeurs_Layer_Du_Tissu_A_New_Tissu(fabric, &d);
    EXPECT_EQ(*d.Largeurs, (QList<double>{150.0, 152.0}));

    // A description of another width count is refused whole.
    CDbNewTissusObject three(3, "", "");
    EXPECT_EQ(thrownText<FatalError>([&] { Copier_Largeurs_Layer_Du_Tissu_A_New_Tissu(fabric, &three); }),
              "Unexpected error.");
    EXPECT_EQ(*three.Largeurs, (QList<double>{0.0, 0.0, 0.0}));

    CDbNewTissusObject wider(3, "", "");
    *wider.Largeurs = {160.0, 161.0, 162.0};
    Copier_Largeurs_Layer_Du_New_Tissu_A_Tissu(&wider, fabric);
    EXPECT_EQ(fabric->Get_Largeur_Layer_Tissu(1), 160.0);
    EXPECT_EQ(fabric->Get_Largeur_Layer_Tissu(2), 161.0);

    // Too few widths: the layers before the first missing one are set.
    CDbNewTissusObject one(1, "", "");
    *one.Largeurs = {170.0};
    EXPECT_EQ(thrownText<FatalError>([&] { Copier_Largeurs_Layer_Du_New_Tissu_A_Tissu(&one, fabric); }),
              "Unexpected error.");
    EXPECT_EQ(fabric->Get_Largeur_Layer_Tissu(1), 170.0);
    EXPECT_EQ(fabric->Get_Largeur_Layer_Tissu(2), 161.0);

    EXPECT_THROW(Copier_Nom_Et_Description_Du_New_Tissu_A_Tissu(nullptr, fabric), AssertionError);
    EXPECT_THROW(Copier_Nom_Et_Description_Du_New_Tissu_A_Tissu(&d, nullptr), AssertionError);
    EXPECT_THROW(Copier_Largeurs_Layer_Du_Tissu_A_New_Tissu(nullptr, &d), AssertionError);
    EXPECT_THROW(Copier_Largeurs_Layer_Du_New_Tissu_A_Tissu(&d, nullptr), AssertionError);
}

// One fabric per name not yet in the table, in list order; a description met again
// is skipped. The table's check is exact, so a name that differs only in case makes a
// fabric of its own.
TEST(NewFabricDescriptions, GenerationAppendsOneFabricPerNewName)
{
    MarkerFixture m({true, true});
    m.fabric(1)->setTissusName("Silk");
    CDbNewTissusObjectTableTable lists(0);
    CDbNewTissusObject* cotton = described("Cotton", {150.0, 152.0}, -1.0f);
    CDbNewTissusObject* lower = described("cotton", {140.0, 140.0}, 140.0f);
    lists.append(listOf({described("Silk", {1.0, 1.0}), cotton}));
    lists.append(nullptr);
    lists.append(listOf({cotton, nullptr, described("Wool", {90.0, 90.0}, 90.0f), lower}));

    Generation_Tissus(2, false, &lists, m.drawing().getTissusTable());
    CDbTissusObjectTable const& fabrics = m.drawing().getTissusTable();
    ASSERT_EQ(fabrics.size(), 4);
    EXPECT_EQ(fabrics[1]->Nom, "Cotton");
    EXPECT_EQ(fabrics[1]->Description, "Cotton description");
    EXPECT_EQ(fabrics[1]->Code_Largeur, -1.0);
    EXPECT_EQ(fabrics[1]->Get_Largeur_Layer_Tissu(1), 150.0);
    EXPECT_EQ(fabrics[1]->Get_Largeur_Layer_Tissu(2), 152.0);
    EXPECT_EQ(fabrics[1]->Layers->size(), 2);
    EXPECT_EQ(fabrics[1]->Gap_X, 0.0);
    EXPECT_EQ(fabrics[2]->Nom, "Wool");
    EXPECT_EQ(fabrics[2]->Code_Largeur, 90.0);
    EXPECT_EQ(fabrics[3]->Nom, "cotton");
}

TEST(NewFabricDescriptions, GenerationTakesTheGapsFromTheSpacingWhenAsked)
{
    MarkerFixture m;
    CDbMarkerShareGlobales::instance()->setTissuSpacing(2.5f);
    CDbNewTissusObjectTableTable lists(0);
    lists.append(listOf({described("Cotton", {150.0})}));
    Generation_Tissus(1, true, &lists, m.drawing().getTissusTable());
    ASSERT_EQ(m.drawing().getTissusTable().size(), 2);
    EXPECT_EQ(m.fabric(2)->Gap_X, 2.5);
    EXPECT_EQ(m.fabric(2)->Gap_Y, 2.5);
}

// The fabrics made before a failure stay; the one that failed is not left half made
// (the sanitizer reports a leak).
TEST(NewFabricDescriptions, GenerationFailures)
{
    MarkerFixture m({true, true});
    CDbNewTissusObjectTableTable lists(0);
    lists.append(listOf({described("Cotton", {150.0, 150.0}), described("Short", {150.0})}));
    EXPECT_EQ(thrownText<FatalError>([&] { Generation_Tissus(2, false, &lists, m.drawing().getTissusTable()); }),
              "Unexpected error.");
    ASSERT_EQ(m.drawing().getTissusTable().size(), 2);
    EXPECT_EQ(m.fabric(2)->Nom, "Cotton");

    CDbNewTissusObjectTableTable negative(0);
    negative.append(listOf({described("Wool", {})}));
    EXPECT_EQ(
        thrownText<FatalError>([&] { Generation_Tissus(-1, false, &negative, m.drawing().getTissusTable()); }),
        "Unexpected error:invalid new fabric.");
    EXPECT_EQ(m.drawing().getTissusTable().size(), 2);
    EXPECT_THROW(Generation_Tissus(2, false, nullptr, m.drawing().getTissusTable()), AssertionError);
}
