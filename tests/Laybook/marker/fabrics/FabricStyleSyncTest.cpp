// Keeping fabrics in step with the styles: the orientation records of one-way fabrics,
// the cut-down display lists when styles vanish, the breakdown a piece needs on its new
// fabric, pieces inserted into fabrics, and the block style.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;
using LaybookTest::thrownText;

namespace {

// The values of a size's entry in a layer; "none" for a slot without entry.
std::string values(CDbTissusObject const* fabric, short style, short size, short layer)
{
    CDbSensVetementObject const* entry
        = fabric->Sens_Styles->Styles.at(style - 1)->Grandeurs.at(size)->Layers.at(layer - 1);
    if (entry == nullptr)
        return "none";
    std::string text;
    for (short v : entry->Valeurs)
        text += std::to_string(v);
    return text;
}

// Style 1 "S": sizes 36 and 38 ordering 2 and 3 garments on layer 1, one piece in
// fabric 1, which is one-way with an empty orientation table.
struct OneWay
{
    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;

    OneWay()
    {
        style = m.addStyle("S", {{36, "36", {2}}, {38, "38", {3}}});
        piece = m.addPiece(1, style, 10.0, 4.0);
        m.fabric(1)->Sens_Unique = true;
        m.fabric(1)->Sens_Styles = new CDbSensStylesDuTissuObject(0);
    }

    void update()
    {
        short err = -1;
        Update_Tissus_Sens_Vetement(&m.drawing(), &err);
        EXPECT_EQ(err, 0);
    }

    CDbSensStyleObject const* record(short s = 1) const { return m.fabric(1)->Sens_Styles->Styles.at(s - 1); }
    void order(short size, short garments) { m.drawing().Avoir_Style(0)->Set_Qte_BreakDown_Grandeur_Layer(0, size, 0, garments); }
};

// A piece taken out of its fabric's chain, not destroyed: the caller owns it.
std::unique_ptr<CDbPieceObject> takenOut(CDbTissusObject* fabric, CDbPieceObject* piece)
{
    if (fabric->Premiere_Piece == piece) {
        fabric->Premiere_Piece = piece->Get_Piece_Suivante();
    } else {
        CDbPieceObject* previous = fabric->Premiere_Piece;
        while (previous->Get_Piece_Suivante() != piece)
            previous = previous->Get_Piece_Suivante();
        previous->Set_Piece_Suivante(piece->Get_Piece_Suivante());
    }
    piece->Set_Piece_Suivante(nullptr);
    return std::unique_ptr<CDbPieceObject>(piece);
}

} // namespace

TEST(OrientationRecords, AppendingInsertingAndRemovingStyleRecords)
{
    OneWay w;
    CDbTissusObject* fabric = w.m.fabric(1);
    QVector<CDbSensStyleObject*>& records = fabric->Sens_Styles->Styles;
    Ajouter_Sens_Style_Sur_Sens_Styles_Du_Tissu(w.m.drawing().Get_Styles(), fabric);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]->Actif, 0);
    EXPECT_TRUE(records[0]->Grandeurs.isEmpty());
    // Only a table exactly one record short takes one.
    EXPECT_EQ(thrownText<FatalError>(
                  [&] { Ajouter_Sens_Style_Sur_Sens_Styles_Du_Tissu(w.m.drawing().Get_Styles(), fabric); }),
              "Unexpected error.");

    CDbSensStyleObject* first = records[0];
    Inserer_Nouveau_Sens_Style_Sur_Sens_Styles_Du_Tissu(fabric, 1);
    Inserer_Nouveau_Sens_Style_Sur_Sens_Styles_Du_Tissu(fabric, 3);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[1], first);
    EXPECT_EQ(thrownText<FatalError>([&] { Inserer_Nouveau_Sens_Style_Sur_Sens_Styles_Du_Tissu(fabric, 5); }),
              "Unexpected error.");
    EXPECT_EQ(thrownText<FatalError>([&] { Inserer_Nouveau_Sens_Style_Sur_Sens_Styles_Du_Tissu(fabric, 0); }),
              "Invalid index.");
    EXPECT_EQ(records.size(), 3);

    Eliminer_Un_Sens_Style(fabric, 1);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], first);
    // A record its caller already destroyed leaves a null element, removed the same way.
    delete records[1];
    records[1] = nullptr;
    Eliminer_Un_Sens_Style(fabric, 2);
    EXPECT_EQ(records.size(), 1);
    Eliminer_Un_Sens_Style(fabric, 2);
    EXPECT_EQ(records.size(), 1);
    EXPECT_EQ(thrownText<FatalError>([&] { Eliminer_Un_Sens_Style(fabric, 0); }), "Invalid index.");
    EXPECT_EQ(records.size(), 1);
    Eliminer_Un_Sens_Style(w.m.fabric(1), 1);
    EXPECT_TRUE(records.isEmpty());

    MarkerFixture plain;
    EXPECT_NO_THROW(Eliminer_Un_Sens_Style(plain.fabric(1), 1));
}

// A garment keeps its orientation while its size keeps its count in the layer; a
// changed count starts again with every garment not turned.
TEST(OrientationRecords, TablesFollowTheBreakdowns)
{
    OneWay w;
    w.update();
    ASSERT_EQ(w.m.fabric(1)->Sens_Styles->Styles.size(), 1);
    EXPECT_EQ(w.record()->Actif, 1);
    ASSERT_EQ(w.record()->Grandeurs.size(), 2);
    EXPECT_EQ(values(w.m.fabric(1), 1, 0, 1), "11");
    EXPECT_EQ(values(w.m.fabric(1), 1, 1, 1), "111");

    LaybookTest::orientations(w.m, 1, 1, 0, 1, {0, 1});
    w.order(1, 4);
    w.update();
    EXPECT_EQ(values(w.m.fabric(1), 1, 0, 1), "01");
    EXPECT_EQ(values(w.m.fabric(1), 1, 1, 1), "1111");

    // Beyond 26 garments the bundles run out; a negative count leaves no entry.
    w.order(0, 30);
    w.order(1, -2);
    w.update();
    EXPECT_EQ(values(w.m.fabric(1), 1, 0, 1), std::string(26, '1'));
    EXPECT_EQ(values(w.m.fabric(1), 1, 1, 1), "none");
    // A missing entry counts no garment.
    w.order(1, 2);
    w.update();
    EXPECT_EQ(values(w.m.fabric(1), 1, 1, 1), "11");

    // The style's last piece goes: inactive, entries emptied, size records kept.
    DeletePieceDansTissu(w.m.fabric(1), w.piece);
    w.update();
    EXPECT_EQ(w.record()->Actif, 0);
    ASSERT_EQ(w.record()->Grandeurs.size(), 2);
    EXPECT_EQ(values(w.m.fabric(1), 1, 0, 1), "");
    EXPECT_EQ(values(w.m.fabric(1), 1, 1, 1), "");
}

// Filling an empty record: a size the breakdown orders beyond 26 or below 0, and a
// style without a list for the fabric, which keeps its record.
TEST(OrientationRecords, FillingAnEmptyRecord)
{
    MarkerFixture m({true, true}, 2);
    short const s = m.addStyle("S", {{36, "36", {30, -1}}}, {1});
    short const other = m.addStyle("T", {{1, "1", {1, 1}}}, {2});
    m.addPiece(1, s, 10.0, 4.0);
    m.addPiece(1, other, 10.0, 4.0);
    m.fabric(1)->Sens_Unique = true;
    m.fabric(1)->Sens_Styles = new CDbSensStylesDuTissuObject(2);
    short err = -1;
    Update_Tissus_Sens_Vetement(&m.drawing(), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(values(m.fabric(1), 1, 0, 1), std::string(26, '1'));
    EXPECT_EQ(values(m.fabric(1), 1, 0, 2), "none");
    CDbSensStyleObject const* kept = m.fabric(1)->Sens_Styles->Styles.at(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Actif, 1);
    EXPECT_TRUE(kept->Grandeurs.isEmpty());
}

TEST(OrientationRecords, UpdateFailures)
{
    OneWay w;
    w.m.addStyle("T", {{1, "1", {1}}});
    w.m.addStyle("U", {{1, "1", {1}}});
    short err = 0;
    EXPECT_EQ(thrownText<FatalError>([&] { Update_Tissus_Sens_Vetement(&w.m.drawing(), &err); }),
              "Unexpected error.");
    Update_Tissus_Sens_Vetement(nullptr, &err);
    EXPECT_EQ(err, 3001);
    MarkerFixture none({}, 1);
    Update_Tissus_Sens_Vetement(&none.drawing(), &err);
    EXPECT_EQ(err, 3054);
}

// Style 2 vanishes from the cut-down lists of fabric 1: style 1 keeps its entries,
// style 3 becomes 2, a layer that held style 2 alone loses its list.
TEST(CutDownDisplayCleaning, AVanishedStyleLeavesOneFabric)
{
    MarkerFixture m({true, true});
    m.cutDownPair(1, 1, 36, 38, 1, 1);
    m.cutDownPair(1, 1, 36, 38, 2, 2);
    m.cutDownPair(1, 1, 36, 38, 3, 3);
    m.cutDownPair(1, 1, 40, 42, 2, 4);
    m.cutDownPair(1, 2, 36, 38, 2, 5);
    short err = -1;
    Nettoyer_Les_Display_CD_Layer_Tissu_Pour_Style_Disparu(&m.drawing(), m.fabric(1), 2, &err);
    EXPECT_EQ(err, 0);
    CDbDisplayGrandCutDownLayerObjectTable const* list = m.layer(1, 1)->Display_Cut_Down;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0).No_Style, 1);
    EXPECT_EQ(list->at(0).Quantite, 1);
    EXPECT_EQ(list->at(1).No_Style, 2);
    EXPECT_EQ(list->at(1).Quantite, 3);
    EXPECT_EQ(m.layer(1, 2)->Display_Cut_Down, nullptr);

    MarkerFixture none({}, 1);
    Nettoyer_Les_Display_CD_Layer_Tissu_Pour_Style_Disparu(&none.drawing(), none.fabric(1), 1, &err);
    EXPECT_EQ(err, 3054);
}

// Each fabric loses the styles it does not involve; only a style no fabric involves
// lowers the numbers above it, since only that one leaves the style table.
TEST(CutDownDisplayCleaning, EveryFabricLosesTheStylesItDoesNotInvolve)
{
    MarkerFixture m({true}, 2);
    short const s1 = m.addStyle("A", {{1, "1", {1}}}, {1, 2});
    m.addStyle("B", {{1, "1", {1}}}, {1, 2});
    short const s3 = m.addStyle("C", {{1, "1", {1}}}, {1, 2});
    m.addPiece(1, s1, 10.0, 4.0);
    m.addPiece(2, s3, 10.0, 4.0);
    for (short fabric : {1, 2})
        for (short style : {1, 2, 3})
            m.cutDownPair(fabric, 1, 1, 2, style, short(10 * fabric + style));
    short err = -1;
    Nettoyer_Listes_Display_CD_Layer_Pour_Styles_Disparus(&m.drawing(), &err);
    EXPECT_EQ(err, 0);
    CDbDisplayGrandCutDownLayerObjectTable const* first = m.layer(1, 1)->Display_Cut_Down;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->size(), 1);
    EXPECT_EQ(first->at(0).No_Style, 1);
    EXPECT_EQ(first->at(0).Quantite, 11);
    CDbDisplayGrandCutDownLayerObjectTable const* second = m.layer(2, 1)->Display_Cut_Down;
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->size(), 1);
    EXPECT_EQ(second->at(0).No_Style, 2);
    EXPECT_EQ(second->at(0).Quantite, 23);
}

// A piece moving to another fabric gives its style a list for that fabric, copied
// from its first list, unless the style is there already; an unknown fabric is the one
// about to be made.
TEST(PieceFabricChange, TheStyleGetsAListForTheNewFabric)
{
    MarkerFixture m({true, true}, 2);
    m.fabric(1)->setTissusName("Denim");
    m.fabric(2)->setTissusName("Lining");
    short const s = m.addStyle("S", {{36, "36", {2, 3}}}, {1});
    CDbPieceObject* piece = m.addPiece(1, s, 10.0, 4.0);
    CDbStyleObject* style = m.drawing().Avoir_Style(0);
    struct Row
    {
        char const* name;
        short number;
        short lists;
    } const rows[] = {
        {"Denim", 1, 1},
        {"Lining", 2, 2},
        {"Canvas", 3, 3},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        short err = -1;
        short number = -1;
        Ajuster_BreakDown_Si_Piece_A_Change_Son_Tissu(&m.drawing(), piece, row.name, &err, &number);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(number, row.number);
        ASSERT_EQ(style->Get_Nb_LGL(), row.lists);
        short code = 0;
        CDbLayerGrandeursObjectTable* list = style->Trouver_Liste_Grandeurs_Layer(row.number, &code);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Get_Qte_BreakDown_Grandeur_Layer(0, 1), 3);
    }
}

// Inserted third by area: every piece index from 3 up rises, in every layer, in the
// attached parts and in the two-piece links.
TEST(PieceInsertion, IndexesFromThePositionUpRise)
{
    MarkerFixture m({true, true});
    short const s = m.addStyle("S", {{1, "1", {1, 1}}});
    CDbPieceObject* big = m.addPiece(1, s, 30.0, 10.0);
    CDbPieceObject* middle = m.addPiece(1, s, 20.0, 10.0);
    CDbPieceObject* small = m.addPiece(1, s, 10.0, 10.0);
    std::vector<CDbPolygone*> polygons;
    for (short layer : {1, 2})
        for (CDbPieceObject* p : {big, middle, small})
            polygons.push_back(m.place(1, layer, p, 1)->Premier_Poly);
    CDbPolygone* attached = LaybookTest::attachSecondPart(m, 1, polygons[1], small, 1);
    CDbLiensPiecesTableObject* links
        = m.links(1, s, {MarkerFixture::link(2, 1, 3, 1), MarkerFixture::link(1, 1, 3, 2)});

    std::unique_ptr<CDbPieceObject> added = takenOut(m.fabric(1), m.addPiece(1, s, 15.0, 10.0));
    CDbPieceObject* inserted = added.release();
    Ajoute_Une_Piece_Dans_Tissus_Et_Ajuster_Placement(&m.drawing(), m.fabric(1), inserted);
    short err = 0;
    EXPECT_EQ(m.fabric(1)->Retourne_Index_Piece_Dans_Tissu(inserted, &err), 3);
    std::vector<short> const indexes = {1, 2, 4, 1, 2, 4};
    for (size_t i = 0; i < polygons.size(); ++i)
        EXPECT_EQ(polygons[i]->Index_Piece, indexes[i]) << i;
    EXPECT_EQ(attached->Index_Piece, 4);
    ASSERT_EQ(links->Get_Nb_Liens_Pieces(), 2);
    EXPECT_EQ(links->Liens->at(0).Piece_1, 2);
    EXPECT_EQ(links->Liens->at(0).Piece_2, 4);
    EXPECT_EQ(links->Liens->at(1).Piece_2, 4);

    EXPECT_THROW(Ajoute_Une_Piece_Dans_Tissus_Et_Ajuster_Placement(nullptr, m.fabric(1), inserted), AssertionError);
    EXPECT_THROW(Ajoute_Une_Piece_Dans_Tissus_Et_Ajuster_Placement(&m.drawing(), nullptr, inserted), AssertionError);
    EXPECT_THROW(Ajoute_Une_Piece_Dans_Tissus_Et_Ajuster_Placement(&m.drawing(), m.fabric(1), nullptr),
                 AssertionError);
}

// A piece whose fabric does not exist makes it: the document's layers, the marker
// spacing, the next fabric number, the piece alone in its chain.
TEST(PieceInsertion, APieceMakesTheFabricItNames)
{
    MarkerFixture m({true, true});
    m.fabric(1)->setTissusName("Denim");
    CDbMarkerShareGlobales::instance()->setTissuSpacing(0.5f);
    short const s = m.addStyle("S", {{1, "1", {1, 1}}});
    m.addPiece(1, s, 20.0, 10.0);
    std::unique_ptr<CDbPieceObject> lining = takenOut(m.fabric(1), m.addPiece(1, s, 10.0, 10.0));
    lining->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, "Lining");
    short err = -1;
    Inserer_Piece_Dans_Tissu_Cree_Si_Non_Trouve(&m.drawing(), lining.get(), &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(m.drawing().Get_Nb_Tissus(), 2);
    CDbTissusObject* made = m.fabric(2);
    EXPECT_EQ(made->Nom, "Lining");
    EXPECT_EQ(made->Layers->size(), 2);
    EXPECT_EQ(made->Gap_X, 0.5);
    EXPECT_EQ(made->Premiere_Piece, lining.release());
    EXPECT_EQ(made->Premiere_Piece->Get_Piece_Suivante(), nullptr);

    std::unique_ptr<CDbPieceObject> denim = takenOut(made, m.addPiece(2, s, 5.0, 10.0));
    denim->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, "Denim");
    Inserer_Piece_Dans_Tissu_Cree_Si_Non_Trouve(&m.drawing(), denim.get(), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(m.fabric(1)->Premiere_Piece->Get_Piece_Suivante(), denim.release());
    EXPECT_EQ(m.drawing().Get_Nb_Tissus(), 2);
}

TEST(BlockStyle, TheFirstBlockStyleOfTheDocument)
{
    MarkerFixture m;
    short err = -1;
    short number = -1;
    EXPECT_FALSE(Style_Block_Existe_Dans_Document(&m.drawing(), &err, &number));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(number, 0);
    m.addStyle("Shirt", {{1, "1", {1}}});
    m.addStyle("Block Style", {{1, "1", {1}}});
    m.addStyle("block style", {{1, "1", {1}}});
    m.addStyle("Style Block", {{1, "1", {1}}});
    EXPECT_TRUE(Style_Block_Existe_Dans_Document(&m.drawing(), &err, &number));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(number, 2);
    delete m.drawing().Styles;
    m.drawing().Styles = nullptr;
    EXPECT_FALSE(Style_Block_Existe_Dans_Document(&m.drawing(), &err, &number));
    EXPECT_EQ(err, 3032);
}

TEST(BlockStyle, GeneratingTheBlockStyleOfAFabric)
{
    MarkerFixture m({true, true, false});
    short err = -1;
    CDbStyleObject* made = nullptr;
    Genere_Un_Style_Block_Fusion(&m.drawing(), 2, "Block Style", &err, &made);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<CDbStyleObject> style(made);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(style->Get_Style_Name(), "Block Style");
    EXPECT_TRUE(style->Bloc_Fusion);
    EXPECT_TRUE(style->Est_Un_Style_Block());
    EXPECT_EQ(style->Version_Patron, 0);
    ASSERT_EQ(style->Get_Nb_LGL(), 1);
    EXPECT_EQ(style->Get_Index_Tissu_L_BreakDowns(0), 2);
    ASSERT_EQ(style->Get_Nb_Grandeurs_Style_L_BreakDowns(0), 1);
    EXPECT_EQ(style->Get_Numero_Grandeur_L_BreakDowns(0, 0), 1);
    QString name;
    style->Get_Appellation_Grandeur_L_BreakDowns(0, 0, name);
    EXPECT_EQ(name, "Block");
    ASSERT_EQ(style->Get_Nb_Layers_L_BreakDowns(0, 0), 3);
    for (short layer = 0; layer < 3; ++layer)
        EXPECT_EQ(style->Get_Qte_BreakDown_Grandeur_Layer(0, 0, layer), 1);
    ASSERT_NE(style->Gradation, nullptr);
    EXPECT_EQ(style->Gradation->Nid_Nb_Grandeurs(), 1);

    MarkerFixture none({}, 1);
    made = nullptr;
    Genere_Un_Style_Block_Fusion(&none.drawing(), 1, "Block Style", &err, &made);
    EXPECT_EQ(err, 3054);
    EXPECT_EQ(made, nullptr);
}
