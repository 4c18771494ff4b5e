// The over-placement warning check refuses null arguments before it reads anything.

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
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
