// What a one-way fabric's orientation table says for a placed polygon, the turn it
// gives with the garment its piece would take next, and unpairing a placed polygon,
// on a whole drawing.

#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

// One layer, style 1 ordering two garments of size 38 and one of size 40; a one-way
// fabric with its table built; a single piece, one copy per garment; a polygon of
// size 38 wearing garment "A".
struct OneWay
{
    OneWay()
    {
        short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {2}}, {40, "40", {1}}});
        piece = f.addPiece(1, style, 10.0, 4.0);
        fabric = f.fabric(1);
        fabric->Sens_Unique = true;
        fabric->Sens_Styles = CDbSensStylesDuTissuObject::CreateSensTissuWithVersion(
            f.layerCount(), f.drawing().Get_Styles(), 1, fabric, e_Version_Courante);
        record = fabric->Sens_Styles->Styles[0];
        polygon = f.place(1, 1, piece, 1)->Premier_Poly;
        polygon->Cote = true;
        polygon->Bundle_Lettre = 65;
    }

    QVector<short>& garments(short size) { return record->Grandeurs[size - 1]->Layers[0]->Valeurs; }

    MarkerFixture f;
    CDbPieceObject* piece = nullptr;
    CDbTissusObject* fabric = nullptr;
    CDbSensStyleObject* record = nullptr;
    CDbPolygone* polygon = nullptr;
};

} // namespace

TEST(PolygonOrientation, ThePolygonsGarmentDecidesPastTheStyleRecord)
{
    struct Row
    {
        char const* what;
        std::function<void(OneWay&)> change;
        short expected, error;
    };
    std::vector<Row> const rows = {
        {"A", [](OneWay&) {}, 1, 0},
        {"B", [](OneWay& o) { o.polygon->Bundle_Lettre = 66; }, 0, 0},
        {"no bundle", [](OneWay& o) { o.polygon->Bundle_Lettre = 0; }, 2, 0},
        {"a letter past the values", [](OneWay& o) { o.polygon->Bundle_Lettre = 67; }, 2, 0},
        {"a size beyond the records",
         [](OneWay& o) {
             Detruire_Sens_Grandeur_Layer(&o.record->Grandeurs[1]);
             o.record->Grandeurs.removeLast();
             o.polygon->No_Grandeur = 40;
             o.polygon->Index_Grandeur = 2;
         },
         2, 0},
        {"an inactive record", [](OneWay& o) { o.record->Actif = 0; }, 2, 0},
        {"no layer entry", [](OneWay& o) { Detruire_Sens_Vetement_Hdl(&o.record->Grandeurs[0]->Layers[0]); }, 2, 3036},
        {"no style record", [](OneWay& o) { Detruire_Sens_Du_Style_Hdl(&o.fabric->Sens_Styles->Styles[0]); }, 2, 3035},
    };
    for (Row const& row : rows) {
        OneWay o;
        o.garments(1)[1] = 0;
        row.change(o);
        short err = -1;
        EXPECT_EQ(Avoir_Sens_Poly(o.fabric, 1, o.polygon, &err), row.expected) << row.what;
        EXPECT_EQ(err, row.error) << row.what;
    }
}

TEST(PolygonOrientation, ACutDownSizeOfASinglePieceLooksUpTheGarmentItWouldTakeAndGivesItBack)
{
    for (bool missingEntry : {false, true}) {
        OneWay w;
        w.garments(1)[0] = 0;
        if (missingEntry)
            Detruire_Sens_Vetement_Hdl(&w.record->Grandeurs[0]->Layers[0]);
        // A cut-down size of 38 with 40 after the authentic sizes.
        CDbPieceGrandeurObject* cutDown = Nouveau_Piece_Grandeur_CD(w.f.layerCount());
        cutDown->No_Grandeur = 38;
        cutDown->Valeur_CD = 40;
        w.piece->Get_Liste_De_Grandeurs_Piece().append(cutDown);
        w.polygon->Index_Grandeur = w.piece->Get_Nombre_De_Grandeurs_Piece();
        w.polygon->Bundle_Lettre = 0;

        short err = -1;
        Operer_Selon_Sens_Poly(w.fabric, 1, w.polygon, &err);
        EXPECT_EQ(err, missingEntry ? 3036 : 0);
        EXPECT_EQ(w.polygon->Nb_Rotations_45, missingEntry ? 0 : 4);
        // The garment was only asked for: (65, 1) is free again in the right hand.
        CDbPieceGrandeurObject* size38 = w.piece->Get_Piece_Grandeur(1);
        EXPECT_FALSE(size38->Bundle_Recense_Index(1, true, 1, 65)) << missingEntry;
        EXPECT_TRUE(size38->Bundle_Est_Nul(1, false));
    }
}

TEST(PolygonPairing, UnpairingWithoutDisplayGivesTheOtherHandBack)
{
    MarkerFixture f;
    short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {2}}});
    CDbPieceObject* piece = f.addPiece(1, style, 10.0, 4.0, {false, 1});
    piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 1);
    piece->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 1);
    CDbPolygone* polygon = f.place(1, 1, piece, 1, {0, 0, true, true})->Premier_Poly;
    polygon->Bundle_Lettre = 65;
    polygon->No_Bundle = 1;
    short err = -1;
    Restaurer_Bundle(polygon, f.fabric(1), 1, &err);
    ASSERT_EQ(err, 0);

    Unpair_Poly(nullptr, f.fabric(1), 1, polygon, false, &err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(polygon->Paire);
    EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 1);
    EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 2);
    CDbPieceGrandeurObject* size = piece->Get_Piece_Grandeur(1);
    EXPECT_TRUE(size->Bundle_Recense_Index(1, true, 1, 65));
    EXPECT_FALSE(size->Bundle_Recense_Index(1, false, 1, 65));
}

// With the display, the polygon also gets the entry the drawing's list shows for its
// size, before and after its pairing is undone; the quantities move as without it.
TEST(PolygonPairing, UnpairingWithDisplayShowsTheSize)
{
    MarkerFixture f;
    short const style = f.addStyle(QStringLiteral("S"), {{36, "36", {1}}, {38, "38", {2}}});
    CDbPieceObject* piece = f.addPiece(1, style, 10.0, 4.0, {false, 1});
    piece->Set_Qte_Piece_Grandeur_Layer(2, true, 1, 1);
    piece->Set_Qte_Piece_Grandeur_Layer(2, false, 1, 1);
    Ajouter_Une_Grandeur_Display(f.drawing().Display_Grandeurs, 36, "36", 1, style, 1);
    Ajouter_Une_Grandeur_Display(f.drawing().Display_Grandeurs, 38, "38", 2, style, 1);
    CDbPolygone* polygon = f.place(1, 1, piece, 2, {0, 0, true, true})->Premier_Poly;
    short err = -1;
    Unpair_Poly(&f.drawing(), f.fabric(1), 1, polygon, true, &err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(polygon->Paire);
    EXPECT_EQ(polygon->Index_Grandeur_Display, 2);
    EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(2, true, 1), 1);
    EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(2, false, 1), 2);
}
