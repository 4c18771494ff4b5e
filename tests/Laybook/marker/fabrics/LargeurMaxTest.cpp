// The widest layer of a fabric, which bounds where a placed piece may be dragged.

#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"

#include <gtest/gtest.h>

using namespace KivSystem;

TEST(FabricWidths, TheWidestLayerOrZeroWithoutLayers)
{
    CDbTissusObject fabric;
    EXPECT_EQ(fabric.Get_Max_Largeur_Layer_Tissu(), 0.0);
    fabric.Layers = new CDbLayerTissuObjectsTable(0);
    EXPECT_EQ(fabric.Get_Max_Largeur_Layer_Tissu(), 0.0);
    delete fabric.Layers;

    fabric.Layers = new CDbLayerTissuObjectsTable(3);
    double const widths[] = {150.0, 162.5, 140.0};
    for (int i = 0; i < 3; ++i) {
        (*fabric.Layers)[i] = Nouveau_Layer_Tissu();
        (*fabric.Layers)[i]->Largeur = widths[i];
    }
    EXPECT_EQ(fabric.Get_Max_Largeur_Layer_Tissu(), 162.5);
}
