// The over-placement warning check: null arguments are refused before anything is
// read, and the display size's own check counts the size of the drawing's size marker
// as short with one piece left.

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

using namespace KivSystem;

TEST(OverPlacement, NullArgumentsAreRefused)
{
    CDbMarkerShareGlobales::instance();
    CDbMarkerDrawing drawing;
    short err = 0;
    CDbTissusObject* fabric = Nouveau_Tissus(1, false, &err);
    CDbDisplayGrandeurObject taille;
    taille.No_Style = 1;
    taille.No_Grandeur = 2;
    struct Row
    {
        char const* name;
        CDbMarkerDrawing* drawing;
        CDbTissusObject* fabric;
        CDbDisplayGrandeurObject const* size;
    };
    Row const rows[] = {
        {"drawing", nullptr, fabric, &taille},
        {"fabric", &drawing, nullptr, &taille},
        {"display size", &drawing, fabric, nullptr},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        KivTest::expectThrow<AssertionError>([&] { Message_Negatif_Justifie(row.drawing, row.fabric, 1, 1, row.size); },
                                             "Invalid Operation");
        KivTest::expectThrow<AssertionError>(
            [&] { Message_Negatif_Justifie_Marqueur(row.drawing, row.fabric, 1, 1, row.size, 2); },
            "Invalid Operation");
    }
    Detruire_Tissus(fabric, &err);
    CDbMarkerShareGlobales::Reset_Instance();
}

// Style S orders sizes 36, 38 and 40 (ranks 1 to 3) in layer 1, two garments of each
// but 40; style T orders 38. One piece per row, with its quantities still to place of
// the size shown. Each row is asked of the plain check, of the display size's own
// check with no size marker, and with the marker on the size's rank.
TEST(OverPlacement, QuantitiesLeftJustifyTheWarning)
{
    struct Row
    {
        char const* name;
        bool ofStyleT;
        bool single;
        short right;
        short left;
        short size;
        short fabricNumber;
        bool plain;
        bool markerOnSize;
        bool refused;
    };
    Row const rows[] = {
        {"single piece with one left", false, true, 1, 0, 38, 1, false, true, false},
        {"single piece with none left", false, true, 0, 0, 38, 1, true, true, false},
        {"paired piece whose second side is at 0", false, false, 1, 0, 38, 1, true, true, false},
        {"paired piece with one left on each side", false, false, 1, 1, 38, 1, false, true, false},
        {"piece of another style", true, true, 0, 0, 38, 1, false, false, false},
        {"size without garments on the layer", false, true, 0, 0, 40, 1, false, false, false},
        {"no size list for the fabric", false, true, 0, 0, 38, 2, false, false, true},
        {"size not in the list", false, true, 0, 0, 39, 1, false, false, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        LaybookTest::MarkerFixture f;
        short const s = f.addStyle(QStringLiteral("S"), {{36, "36", {2}}, {38, "38", {2}}, {40, "40", {0}}});
        short const t = f.addStyle(QStringLiteral("T"), {{38, "38", {2}}});
        CDbPieceObject* piece = f.addPiece(1, row.ofStyleT ? t : s, 10.0, 4.0, {row.single, 1});
        CDbDisplayGrandeurObject size;
        size.No_Style = s;
        size.No_Grandeur = row.size;
        short const rank = row.size == 36 ? 1 : row.size == 38 ? 2 : 3;
        if (!row.ofStyleT || row.size == 38) {
            short const position = row.ofStyleT ? short(1) : rank;
            piece->Set_Qte_Piece_Grandeur_Layer(position, true, 1, row.right);
            piece->Set_Qte_Piece_Grandeur_Layer(position, false, 1, row.left);
        }
        CDbMarkerDrawing* drawing = &f.drawing();
        CDbTissusObject* fabric = f.fabric(1);
        if (row.refused) {
            KivTest::expectThrow<AssertionError>(
                [&] { Message_Negatif_Justifie(drawing, fabric, 1, row.fabricNumber, &size); }, "Invalid Operation");
            KivTest::expectThrow<AssertionError>(
                [&] { size.Message_Negatif_Justifie(drawing, fabric, 1, row.fabricNumber); }, "Invalid Operation");
            continue;
        }
        EXPECT_EQ(Message_Negatif_Justifie(drawing, fabric, 1, row.fabricNumber, &size), row.plain);
        EXPECT_EQ(size.Message_Negatif_Justifie(drawing, fabric, 1, row.fabricNumber), row.plain);
        drawing->Marqueur_Grandeur = rank;
        EXPECT_EQ(size.Message_Negatif_Justifie(drawing, fabric, 1, row.fabricNumber), row.markerOnSize);
    }
}

TEST(OverPlacement, TheDisplaySizeCheckRefusesNullArguments)
{
    LaybookTest::MarkerFixture f;
    CDbDisplayGrandeurObject size;
    KivTest::expectThrow<AssertionError>([&] { size.Message_Negatif_Justifie(nullptr, f.fabric(1), 1, 1); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { size.Message_Negatif_Justifie(&f.drawing(), nullptr, 1, 1); },
                                         "Invalid Operation");
    // A new drawing has no size marker.
    EXPECT_EQ(f.drawing().Marqueur_Grandeur, 0);
}
