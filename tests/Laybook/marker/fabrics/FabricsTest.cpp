// Fabrics and their layers: the names of block styles and block fabrics, a new fabric
// layer, a new table of layers, the splice marks, and what a fabric frees.

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerDirectServices.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QString>

#include <gtest/gtest.h>

#include <limits>

using namespace KivSystem;

namespace {

// The block-style names in the program's languages, as their users type them.
QString const kStyleNames[] = {
    QStringLiteral("Modell blocken"),
    QStringLiteral("Block Style"),
    QString::fromUtf16(u"\u7279\u5B9A\u6B3E\u5F0F"),
    QString::fromUtf16(u"\uBE14\uB85D \uC2A4\uD0C0\uC77C"),
    QStringLiteral("Estilo 'block'"),
    QStringLiteral("Style Block"),
    QStringLiteral("Fermare Stile"),
    QString::fromUtf16(u"\u30D6\u30ED\u30C3\u30AF\u30B9\u30BF\u30A4\u30EB"),
    QStringLiteral("Estilo de margens"),
    QString::fromUtf16(u"\u865A\u4F4D\u6B3E\u5F0F"),
    QString::fromUtf16(u"\u0E1A\u0E25\u0E47\u0E2D\u0E01\u0E41\u0E1A\u0E1A"),
};

// Two entries here, the third and the eighth, are beginnings of the style names at the same
// positions, so a lookup that matched by prefix would mix up the two lists.
QString const kFabricNames[] = {
    QStringLiteral("Stoff blocken"),
    QStringLiteral("Block Fabric"),
    QString::fromUtf16(u"\u7279\u5B9A"),
    QString::fromUtf16(u"\uBE14\uB85D \uC6D0\uB2E8"),
    QStringLiteral("Tela 'block'"),
    QStringLiteral("Tissu Block"),
    QStringLiteral("Fermare tessuto"),
    QString::fromUtf16(u"\u30D6\u30ED\u30C3\u30AF"),
    QStringLiteral("Tecido de margens"),
    QString::fromUtf16(u"\u865A\u4F4D\u5E03\u6599"),
    QString::fromUtf16(u"\u0E1A\u0E25\u0E47\u0E2D\u0E01\u0E1C\u0E49\u0E32"),
};

} // namespace

TEST(BlockNames, EveryLanguageNamesItsBlockStyleAndBlockFabric)
{
    // Both lists go through both predicates, so a name added to either one is also checked against
    // the other kind.
    for (QString const& name : kStyleNames) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(Est_Un_Nom_Style_Bloc(name));
        EXPECT_FALSE(Est_Un_Nom_Tissu_Block(name));
    }
    for (QString const& name : kFabricNames) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(Est_Un_Nom_Tissu_Block(name));
        EXPECT_FALSE(Est_Un_Nom_Style_Bloc(name));
    }
}

// The comparison is exact: case, blanks, a prefix or a longer text do not match.
TEST(BlockNames, NearMissesAreRefused)
{
    struct Row
    {
        char const* why;
        QString name;
    };
    // Both predicates must refuse each row, so a row built from a style name also shows that it
    // does not slip through as a fabric name, and the reverse.
    Row const rows[] = {
        {"lower case", QStringLiteral("block style")},
        {"leading blank", QStringLiteral(" Block Style")},
        {"trailing blank", QStringLiteral("Block Style ")},
        {"upper case", QStringLiteral("BLOCK FABRIC")},
        {"trailing blank on a fabric name", QStringLiteral("Block Fabric ")},
        {"a longer text", QStringLiteral("Block Styles")},
        {"a fabric name's prefix", QString::fromUtf16(u"\u7279")},
        {"empty", QString()},
        {"the style key's bytes read as Latin-1", QString::fromLatin1("\xAF\x53\xA9\x77\xB4\xDA\xA6\xA1")},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_FALSE(Est_Un_Nom_Style_Bloc(row.name));
        EXPECT_FALSE(Est_Un_Nom_Tissu_Block(row.name));
    }
}

TEST(FabricLayer, NewLayerHasEmptyGuideLinesAPunchManagerAndNoTexts)
{
    CDbLayerTissuObject* layer = Nouveau_Layer_Tissu();
    // ASSERT leaves the test at once, which keeps the dereferences below from running on a null
    // pointer.
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->Lignes_Horizontales, nullptr);
    ASSERT_NE(layer->Lignes_Verticales, nullptr);
    // The layer frees both tables, so one table serving both directions would be freed twice.
    EXPECT_NE(layer->Lignes_Horizontales, layer->Lignes_Verticales);
    EXPECT_TRUE(layer->Lignes_Horizontales->Lignes.empty());
    EXPECT_TRUE(layer->Lignes_Verticales->Lignes.empty());
    ASSERT_NE(layer->Poincons_Libres, nullptr);
    EXPECT_EQ(layer->Poincons_Libres->Get_Nb_Poincons(), 0);
    // The text list and the group lists start as null pointers rather than empty lists, so code
    // that fills them has to create them first, as the next test does.
    EXPECT_EQ(layer->Textes, nullptr);
    EXPECT_EQ(layer->Display_Cut_Down, nullptr);
    EXPECT_EQ(layer->Groupes_Places, nullptr);
    EXPECT_EQ(layer->Groupes_Cut_View, nullptr);
    EXPECT_EQ(layer->Groupes_Courants, nullptr);
    EXPECT_EQ(layer->Groupes_Blocs, nullptr);
    EXPECT_EQ(layer->Curseur, nullptr);
    EXPECT_EQ(layer->Largeur, 0.0);
    EXPECT_EQ(layer->Longueur_Occupee, 0.0);
    EXPECT_EQ(layer->Aire_Placee, 0.0);
    delete layer;
}

// The layer frees its placed groups with their polygons, its texts, its lines and its
// punches; the sanitised build reports a double free or a freed neighbour.
TEST(FabricLayer, DestroyingALayerFreesWhatItOwns)
{
    CDbLayerTissuObject* layer = Nouveau_Layer_Tissu();
    CDbGrPolysObject* first = new CDbGrPolysObject();
    CDbGrPolysObject* second = new CDbGrPolysObject();
    // The layer is given the first group alone, so its destructor has to follow Suivant to reach
    // the second.
    first->Suivant = second;
    second->Precedent = first;
    first->Premier_Poly = new CDbPolygone();
    layer->Groupes_Places = first;
    // The list is created with one slot, and the slot is then filled with a text that passes to
    // the layer along with the list.
    layer->Textes = Nouvelle_Liste_De_N_Textes(1);
    (*layer->Textes)[0] = new CDbTextObject();
    CDbLineObject* line = new CDbLineObject();
    line->Position = 4.0;
    layer->Lignes_Verticales->Inserer(line);
    layer->Poincons_Libres->Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(1.0, 2.0)));
    // Everything built above now belongs to the layer, so the test deletes nothing else.
    EXPECT_NO_THROW(delete layer);
}

TEST(FabricLayerTable, NewTableHoldsOneNewLayerPerSlot)
{
    // Starting from -1 proves that the call writes 0 on success instead of leaving the code
    // untouched.
    short err = -1;
    CDbLayerTissuObjectsTable* table = CDbMarkerDirectServices::Nouvelle_Liste_De_N_Layers_Tissu(3, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 3);
    for (short i = 0; i < 3; ++i) {
        ASSERT_NE((*table)[i], nullptr);
        EXPECT_NE((*table)[i]->Poincons_Libres, nullptr);
        // Each layer is compared with those before it, so for i = 2 slots 0 and 1 are checked; one
        // layer repeated in the slots would fail here.
        for (short j = 0; j < i; ++j)
            EXPECT_NE((*table)[i], (*table)[j]);
    }
    // The caller frees the layers one by one and then the table that held their pointers.
    for (CDbLayerTissuObject* layer : *table)
        delete layer;
    delete table;

    // A count of zero is valid: it gives an empty table that still has to be deleted, not a null
    // pointer.
    err = -1;
    table = CDbMarkerDirectServices::Nouvelle_Liste_De_N_Layers_Tissu(0, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isEmpty());
    delete table;

    // The code now starts at 0, so 3002 must come from the call. A negative count returns null and
    // leaves nothing to free.
    err = 0;
    EXPECT_EQ(CDbMarkerDirectServices::Nouvelle_Liste_De_N_Layers_Tissu(-1, &err), nullptr);
    EXPECT_EQ(err, 3002);
}

// A fabric frees its layers, its swatch lines and its splice marks, whatever it holds.
TEST(Fabric, DestroyingAFabricFreesWhatItOwns)
{
    short err = 0;
    CDbTissusObject* fabric = new CDbTissusObject();
    fabric->Layers = CDbMarkerDirectServices::Nouvelle_Liste_De_N_Layers_Tissu(2, &err);
    // The slot of the second layer is dereferenced next, so the test stops here if the table was
    // refused.
    ASSERT_EQ(err, 0);
    (*fabric->Layers)[1]->Groupes_Places = new CDbGrPolysObject();
    fabric->Lignes_Swatch_Horizontales = new CDbLineTableObject();
    fabric->Lignes_Swatch_Horizontales->Inserer(new CDbLineObject());
    fabric->Lignes_Swatch_Verticales = new CDbLineTableObject();
    // A length of 25 with a step of 10 holds two whole steps, so the fabric owns an object with
    // two marks in it.
    fabric->Marques_Reprise = new CDbMarquesRepriseObject(10.0, 25.0);
    EXPECT_NO_THROW(delete fabric);
}

TEST(Fabric, NewFabricIsPlainAndWithoutPieces)
{
    CDbTissusObject fabric;
    // A fabric without pieces counts as hybrid, so this is already true straight after
    // construction.
    EXPECT_TRUE(fabric.Est_Tissu_Hybride());
    EXPECT_EQ(fabric.Mode_Pli, 0);
    EXPECT_FALSE(fabric.Sens_Unique);
    EXPECT_FALSE(fabric.Swatch_On);
    EXPECT_EQ(fabric.Layers, nullptr);
    EXPECT_EQ(fabric.Sens_Styles, nullptr);
    EXPECT_EQ(fabric.Options_Impression, 0);
}

// One mark per whole step: the zone from the start grows by a step, the zone from the
// end shrinks by one.
TEST(SpliceMarks, OneMarkPerWholeStep)
{
    // 35 / 10 is 3.5, hence three marks; the half step left over gives none.
    CDbMarquesRepriseObject marks(10.0, 35.0);
    ASSERT_EQ(marks.Marques.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Rect_Reel const& mark = marks.Marques.at(i);
        // Gauche and Bas share one value, Haut and Droite the other: 10 and 25, then 20 and 15,
        // then 30 and 5. From the second mark on Gauche exceeds Droite, so a mark must not be
        // normalised like an ordinary rectangle.
        EXPECT_DOUBLE_EQ(mark.Gauche, 10.0 * (i + 1));
        EXPECT_DOUBLE_EQ(mark.Bas, 10.0 * (i + 1));
        EXPECT_DOUBLE_EQ(mark.Haut, 35.0 - 10.0 * (i + 1));
        EXPECT_DOUBLE_EQ(mark.Droite, 35.0 - 10.0 * (i + 1));
    }
    // A length shorter than one step is valid and simply gives no marks.
    EXPECT_TRUE(CDbMarquesRepriseObject(10.0, 9.99).Marques.isEmpty());
    EXPECT_TRUE(CDbMarquesRepriseObject(10.0, 0.0).Marques.isEmpty());
}

// A count that is negative, infinite or beyond 16 bits is refused, never converted.
TEST(SpliceMarks, CountsWithoutAShortValueAreRefused)
{
    struct Row
    {
        char const* why;
        double step;
        double length;
    };
    // The quotients are -0.5, -5, infinity, not a number twice, and 32768. The first would
    // truncate to 0, so the sign has to be tested before the conversion; a NaN fails every ordered
    // comparison, so the test must accept what lies in range rather than reject what lies outside.
    Row const rows[] = {
        {"negative length", 10.0, -5.0},
        {"negative step", -1.0, 5.0},
        {"zero step", 0.0, 5.0},
        {"zero over zero", 0.0, 0.0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 5.0},
        {"beyond 16 bits", 1.0, 32768.0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_THROW(CDbMarquesRepriseObject(row.step, row.length), FatalError);
    }
    // 32767.5 truncates to 32767, the largest value of a 16-bit short, so the upper bound applies
    // to the whole steps and not to the raw quotient.
    EXPECT_EQ(CDbMarquesRepriseObject(1.0, 32767.5).Marques.size(), 32767);
}
