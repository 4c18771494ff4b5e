// The drag of a free text of a fabric layer: held within the drag limits of the
// marker, measured on the selected texts of the layer or on the texts they were
// copied from.

#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

double const M = 2.5396825396825;

class TextDrag : public ::testing::Test
{
protected:
    TextDrag()
    {
        f.layer(1, 1)->Largeur = 150.0;
        f.layer(1, 1)->Textes = new t_Liste_VoidPtr();
    }

    // A 4 by 2 block; its selection rectangle reaches 1.5 further on every side.
    CDbTextObject* text(double x, double y, bool selected)
    {
        auto* t = new CDbTextObject();
        t->Centre.x = x;
        t->Centre.y = y;
        t->Largeur_Bloc = 4.0;
        t->Hauteur_Bloc = 2.0;
        t->Set_Selection(selected);
        t->setWorkSection(1);
        f.layer(1, 1)->Textes->Ajouter_Fin(t);
        return t;
    }

    static CDbMarkPointObject vector(double x, double y)
    {
        CDbMarkPointObject v;
        v.x = x;
        v.y = y;
        return v;
    }

    LaybookTest::ScopedTextMetrics metrics;
    MarkerFixture f;
};

TEST_F(TextDrag, ATextDraggedPastTheStartOfTheLayerStopsAtTheMargin)
{
    CDbTextObject* t = text(10, 50, true);
    CDbMarkPointObject v = vector(-20, 3);
    t->Transform(&f.drawing(), f.fabric(1), 1, v);
    // The selection rectangle's left side (10 - 2 - 1.5) ends at -M.
    EXPECT_NEAR(v.x, -M - 6.5, 1e-9);
    EXPECT_NEAR(v.y, 3, 1e-9);
    EXPECT_NEAR(t->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Selection).Gauche, -M, 1e-9);
    EXPECT_NEAR(t->Centre.y, 53, 1e-9);
}

TEST_F(TextDrag, AboveTheLayerTheDragStopsAtTheMarginOverItsWidth)
{
    CDbTextObject* t = text(10, 140, true);
    CDbMarkPointObject v = vector(0, 30);
    t->Transform(&f.drawing(), f.fabric(1), 1, v);
    EXPECT_NEAR(t->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Selection).Haut, 150 + M, 1e-9);
}

TEST_F(TextDrag, WithNothingSelectedTheEmptyRectangleIsMeasured)
{
    // An empty rectangle stands at the origin: only the margin below it limits the drag.
    CDbTextObject* t = text(10, 50, false);
    CDbMarkPointObject v = vector(-20, -1);
    t->Transform(&f.drawing(), f.fabric(1), 1, v);
    EXPECT_NEAR(v.x, -M, 1e-9);
    EXPECT_NEAR(v.y, -1, 1e-9);
    EXPECT_NEAR(t->Centre.x, 10 - M, 1e-9);
}

TEST_F(TextDrag, ACopyIsMeasuredWhereItsSourceStands)
{
    std::unique_ptr<CDbTextObject> source(new CDbTextObject());
    source->Centre.x = 40;
    source->Centre.y = 50;
    source->Largeur_Bloc = 10;
    source->Hauteur_Bloc = 2;
    CDbTextObject* copy = text(10, 50, true);
    copy->setCloned(source.get());
    // Nothing else selected on the layer: the copy alone is measured.
    text(100, 20, false);
    CDbMarkPointObject v = vector(-100, 0);
    copy->Transform(&f.drawing(), f.fabric(1), 1, v);
    // The source's own block (35..45), not the copy's, meets the margin.
    EXPECT_NEAR(v.x, -M - 35, 1e-9);
    EXPECT_NEAR(copy->Centre.x, 10 - M - 35, 1e-9);
    EXPECT_NEAR(source->Centre.x, 40, 1e-9);
    copy->setCloned(nullptr);
}

} // namespace
