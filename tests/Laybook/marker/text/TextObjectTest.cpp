// A text on a marker: its defaults, its block measured with round numbers
// (character height 2, advance 1, lines at 0.8 of their pitch), its rectangles and
// icon, its copies, and its path of pattern points and curves with the layout of
// characters along it.

#include "Laybook/marker/text/TextObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/TextPathFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::CurvedPath;
using LaybookTest::pointAt;
using LaybookTest::PointPtr;
using LaybookTest::thrownText;

namespace {

constexpr double k_Tol = 1e-9;

// The arguments run left, top, right, bottom with y growing upwards, so top is the larger value: a
// block 4 high centred on y 20 has top 22 and bottom 18.
void expectRect(Rect_Reel const& r, double left, double top, double right, double bottom)
{
    EXPECT_FALSE(r.Vide);
    EXPECT_NEAR(r.Gauche, left, k_Tol);
    EXPECT_NEAR(r.Haut, top, k_Tol);
    EXPECT_NEAR(r.Droite, right, k_Tol);
    EXPECT_NEAR(r.Bas, bottom, k_Tol);
}

class TextObject : public ::testing::Test
{
protected:
    // Members are built before this body runs, so metrics is already in place when the shared
    // settings are asked for.
    TextObject() { CDbMarkerShareGlobales::instance(); }

    LaybookTest::ScopedTextMetrics metrics;
};

} // namespace

TEST_F(TextObject, DefaultsAndTheBlockOfItsLines)
{
    CDbTextObject text;
    EXPECT_EQ(text.objectName(), QStringLiteral("CDbTextObject"));
    EXPECT_EQ(text.parent(), nullptr);
    EXPECT_EQ(text.Taille_Lettre, 18);
    // 68 is 0x44: Qt::AlignHCenter (0x04) with Qt::AlignBottom (0x40).
    EXPECT_EQ(text.Alignement, 68);
    EXPECT_EQ(text.Centre.Type_Vecteur, 1);
    EXPECT_EQ(text.Work_Section, 0);
    EXPECT_TRUE(text.Lignes.isEmpty());
    EXPECT_TRUE(text.path().isEmpty());
    EXPECT_EQ(text.Largeur_Bloc, 0.0);
    EXPECT_EQ(text.Hauteur_Bloc, 0.0);

    // Starting from 99 shows that Set_Min_Max writes its code. Measuring a text with no lines
    // gives a block of 1 by 1, not the 0 by 0 it was built with.
    short code = 99;
    text.Set_Min_Max(&code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text.Largeur_Bloc, 1.0);
    EXPECT_EQ(text.Hauteur_Bloc, 1.0);

    EXPECT_EQ(CDbTextObject::charHeight(18), 2.0);
    EXPECT_EQ(CDbTextObject::charWidth(18), 2.0);
    EXPECT_DOUBLE_EQ(CDbTextObject::interline(18), 0.4);

    // The longest line has 4 characters of width 2, so 8 across; each of the 2 lines takes its
    // height 2 plus an interline of 0.4, the last one too, so 4.8 down.
    text.Set_Les_Lignes({QStringLiteral("AB"), QStringLiteral("ABCD")});
    short longest = 0;
    short count = 0;
    text.Get_Dimensions_Carac(&longest, &count);
    EXPECT_EQ(longest, 4);
    EXPECT_EQ(count, 2);
    double w = 0;
    double h = 0;
    Mk_TEXT_Get_Dimensions_CM(text, &w, &h);
    EXPECT_DOUBLE_EQ(w, 8.0);
    EXPECT_DOUBLE_EQ(h, 4.8);
    text.Set_Min_Max(&code);
    EXPECT_DOUBLE_EQ(text.Largeur_Bloc, 8.0);
    EXPECT_DOUBLE_EQ(text.Hauteur_Bloc, 4.8);

    text.Set_Les_Lignes({});
    text.Get_Dimensions_Carac(&longest, &count);
    EXPECT_EQ(longest, 0);
    EXPECT_EQ(count, 0);
}

TEST_F(TextObject, RectanglesAndIcon)
{
    CDbTextObject text;
    text.Centre.x = 10;
    text.Centre.y = 20;
    // The block is set by hand, not measured: the rectangles come from Centre and these two
    // fields. Half the width, 4, goes either side of x 10 and half the height, 2, above and below
    // y 20.
    text.Largeur_Bloc = 8;
    text.Hauteur_Bloc = 4;
    expectRect(text.Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc), 6, 22, 14, 18);
    // The selection rectangle reaches 1.5 further on each side: 6 - 1.5 = 4.5 and 22 + 1.5 = 23.5.
    expectRect(text.Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Selection), 4.5, 23.5, 15.5, 16.5);
    // Any other mode measures the block itself.
    expectRect(text.Mk_TEXT_Get_Rect_Englobant(static_cast<e_Affichage_Rect>(7)), 6, 22, 14, 18);
    expectRect(text.boundingRealRect(), 6, 22, 14, 18);
    // The icon is 16 by 16 around the centre, from 10 - 8 = 2 and 20 - 8 = 12; QRectF takes a
    // corner, then width and height.
    EXPECT_EQ(text.Mk_TEXT_Get_Rect_SICN(), QRectF(2, 12, 16, 16));

    // The 16 by 16 icon fits the block widened by 1.5 a side, bounds included.
    struct Row
    {
        double width;
        double height;
        bool visible;
    };
    // 13 + 2 * 1.5 is exactly 16, so 13 by 13 just holds the icon; 12.9 gives 15.9, and one short
    // side is enough to hide it.
    const Row rows[] = {{13, 13, true}, {20, 20, true}, {12.9, 13, false}, {13, 12.9, false}, {8, 4, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        text.Largeur_Bloc = row.width;
        text.Hauteur_Bloc = row.height;
        EXPECT_EQ(text.Mk_TEXT_Icone_Est_Visible(), row.visible);
    }
}

TEST_F(TextObject, CloneCopiesEverythingButTheBaseFlagsAndOwnsItsPath)
{
    CurvedPath source;
    auto original = std::make_unique<CDbTextObject>();
    original->Centre.x = 3;
    original->Centre.y = 4;
    original->Centre.Caracteristique = 7;
    original->Origine_Chemin.x = 1;
    original->Origine_Chemin.y = 2;
    original->Set_Selection(true);
    // Set away from its default, as is the z hint below, so that false and 0 in the copies show
    // they were left behind.
    original->Second_Flag = true;
    original->setZvalueHint(5);
    original->setWorkSection(2);
    original->Alignement = Qt::AlignRight | Qt::AlignTop;
    original->Taille_Lettre = 24;
    original->Hauteur_Bloc = 6;
    original->Largeur_Bloc = 9;
    original->Angle = 30;
    original->Set_Les_Lignes({QStringLiteral("AB"), QStringLiteral("C")});
    original->setPath(source.forwards());

    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        std::unique_ptr<CDbTextObject> copy(qobject_cast<CDbTextObject*>(original->clone(flag)));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Centre.x, 3);
        EXPECT_EQ(copy->Centre.y, 4);
        EXPECT_EQ(copy->Centre.Caracteristique, 7);
        EXPECT_EQ(copy->Centre.Get_Num_ID(), original->Centre.Get_Num_ID());
        EXPECT_EQ(copy->Origine_Chemin.x, 1);
        EXPECT_EQ(copy->Origine_Chemin.y, 2);
        EXPECT_TRUE(copy->Get_Selection());
        EXPECT_EQ(copy->getWorkSection(), 2);
        EXPECT_EQ(copy->Alignement, original->Alignement);
        EXPECT_EQ(copy->Taille_Lettre, 24);
        EXPECT_EQ(copy->Hauteur_Bloc, 6);
        EXPECT_EQ(copy->Largeur_Bloc, 9);
        EXPECT_EQ(copy->Angle, 30);
        EXPECT_EQ(copy->Lignes, original->Lignes);
        EXPECT_FALSE(copy->Second_Flag);
        EXPECT_EQ(copy->zvalueHint(), 0);
        EXPECT_EQ(copy->cloned(), nullptr);
        ASSERT_EQ(copy->path().size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(copy->path()[i], original->path()[i]);
            EXPECT_EQ(copy->path()[i]->Get_Num_ID(), original->path()[i]->Get_Num_ID());
        }
    }

    // The clone's path outlives the source (the sanitizer sees any shared object).
    std::unique_ptr<CDbTextObject> copy(qobject_cast<CDbTextObject*>(original->clone(false)));
    original.reset();
    // One point, the curve's eight inner points and the end point make 10. The end is compared by
    // value, since original and its path are gone.
    ASSERT_EQ(copy->pathPoints().size(), 10);
    EXPECT_EQ(t_Point2D(*copy->pathPoints()[9]), t_Point2D(10, 0));
}

// The copying itself is the pattern text's, shared; here what the marker text
// makes of it.
TEST_F(TextObject, SetPathForwardsReversedAndRefused)
{
    CurvedPath source;
    CDbTextObject text;
    text.setPath(source.forwards());
    QList<t_Objet_KIV*> path = text.path();
    ASSERT_EQ(path.size(), 3);
    auto* copy = dynamic_cast<Courbe_Objet*>(path[1]);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source.curve.get());
    // The copied curve must hang on the copied end points, not on those of source, or the text's
    // path would depend on objects it does not own.
    EXPECT_EQ(copy->Extremite(1), path[0]);
    EXPECT_EQ(copy->Extremite(2), path[2]);
    const QVector<t_Point_KIV*> points = text.pathPoints();
    ASSERT_EQ(points.size(), 10);
    EXPECT_EQ(points[1], copy->Vecteurs[1]);
    EXPECT_EQ(points[9], path[2]);

    text.setPath(source.backwards());
    copy = dynamic_cast<Courbe_Objet*>(text.path().value(1));
    ASSERT_NE(copy, nullptr);
    // Followed backwards, the curve is turned round: inner point 1 of the copy is inner point 8 of
    // the source.
    EXPECT_EQ(*copy->Vecteurs[1], *source.curve->Vecteurs[8]);

    // A failure part-way frees the old path and keeps the copies made before it.
    EXPECT_EQ(thrownText<FatalError>([&] {
                  text.setPath({source.a.get(), source.b.get(), nullptr});
              }),
              "Unexpected Data");
    EXPECT_EQ(text.path().size(), 2);
    // A full path is put back first, so the empty result below shows that the old one went. The
    // curve is refused as first element, since no point precedes it to start from, and nothing had
    // been copied yet.
    text.setPath(source.forwards());
    EXPECT_EQ(thrownText<AssertionError>([&] {
                  text.setPath({source.curve.get(), source.b.get()});
              }),
              "Invalid Operation");
    EXPECT_TRUE(text.path().isEmpty());

    // A path that holds something it cannot follow.
    text.setPath({source.a.get()});
    // Put straight into Chemin because setPath refuses a null, as shown above; it is taken out
    // again before the text is destroyed.
    text.Chemin.append(nullptr);
    EXPECT_EQ(thrownText<FatalError>([&] { (void)text.pathPoints(); }), "Unexpected Data");
    text.Chemin.removeLast();
}

TEST_F(TextObject, LayoutAlongThePath)
{
    // p and same are two objects with equal coordinates, which makes a first segment of length 0.
    PointPtr p = pointAt(0, 0);
    PointPtr same = pointAt(0, 0);
    PointPtr q = pointAt(20, 0);

    // A repeated point adds nothing: the layout runs along one segment of 20.
    const QVector<CDbTextObject::Character> chars = CDbTextObject::breakUp(
        QStringLiteral("ABCD"), 0, 0, 18, Qt::AlignHCenter | Qt::AlignTop, {p.get(), same.get(), q.get()});
    ASSERT_EQ(chars.size(), 4);
    EXPECT_EQ(chars[0].character, QLatin1Char('A'));
    // Centred: (20 - 4) / 2 along, one line hanging 0.8 of a pitch of 2 below.
    EXPECT_NEAR(chars[0].x, 8.0, 1e-6);
    EXPECT_NEAR(chars[0].y, -1.6, 1e-6);
    EXPECT_NEAR(chars[3].x, 11.0, 1e-6);
    EXPECT_NEAR(chars[3].angle, 0.0, 1e-6);

    CDbTextObject text;
    text.Set_Les_Lignes({QStringLiteral("AB"), QStringLiteral("C")});
    text.Alignement = Qt::AlignLeft | Qt::AlignBottom;
    // A single point makes no segment, so there is nothing to lay characters along.
    text.setPath({p.get()});
    EXPECT_TRUE(text.breakUp().isEmpty());

    // The lines joined: bottom-aligned, the first line two pitches less 0.8 above the
    // path, the second one pitch less 0.8; the path as stored, whatever the centre.
    text.Centre.x = 100;
    text.setPath({p.get(), same.get(), q.get()});
    const QVector<CDbTextObject::Character> laid = text.breakUp();
    // Three characters for two lines: the join between them yields none. Left-aligned, each line
    // starts again at x 0.
    ASSERT_EQ(laid.size(), 3);
    EXPECT_NEAR(laid[0].x, 0.0, 1e-6);
    // With a pitch of 2, this is 2 * 2 - 0.8 * 2 = 2.4, and the second line gets 2 - 1.6 = 0.4.
    EXPECT_NEAR(laid[0].y, 2.4, 1e-6);
    EXPECT_NEAR(laid[1].x, 1.0, 1e-6);
    EXPECT_EQ(laid[2].character, QLatin1Char('C'));
    EXPECT_NEAR(laid[2].x, 0.0, 1e-6);
    EXPECT_NEAR(laid[2].y, 0.4, 1e-6);
}
