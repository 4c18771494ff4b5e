// A placed polygon whose outline was grown for spacing gets the outline of its piece
// size back, oriented as it was and centred where it was, less or plus the half gaps.

#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

TEST(PolygonFromPiece, TheGrownOutlineGivesWayToThePieceSizeAboutTheSameCentre)
{
    struct Row
    {
        char const* name;
        bool paired;
        bool gapOnEdge;
        int turns;
        // Expected width and height, centre move and area.
        double width, height, dx, dy, area;
    };
    // The piece is 10 by 4 and its centre starts at (25, 32). With gaps of 2 and 1 the centre
    // moves by 1 and 0.5: down to (24, 31.5) normally, up to (26, 32.5) when the gap lies on the
    // edge. Pairing doubles the area to 80 but leaves the outline's width and height alone.
    std::vector<Row> const rows = {
        {"spacing inside the fabric", false, false, 0, 10, 4, -1.0, -0.5, 40},
        {"spacing on the edge", false, true, 0, 10, 4, 1.0, 0.5, 40},
        {"paired", true, false, 0, 10, 4, -1.0, -0.5, 80},
        {"two turns the negative way", false, false, -2, 4, 10, -1.0, -0.5, 40},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m;
        short const style = m.addStyle("S", {{1, "M", {1}}});
        CDbPieceObject* piece = m.addPiece(1, style, 10, 4);
        Placement at;
        // Placed at (20, 30), a piece 10 by 4 has its centre at (20 + 5, 30 + 2) = (25, 32), the
        // point the corners below are built around.
        at.x = 20;
        at.y = 30;
        at.paired = row.paired;
        CDbGrPolysObject* group = m.place(1, 1, piece, 1, at);
        CDbPolygone* p = group->Premier_Poly;
        m.fabric(1)->Gap_X = 2.0;
        m.fabric(1)->Gap_Y = 1.0;
        m.fabric(1)->Gap_Sur_Bord = row.gapOnEdge;
        // The spacing outline: one unit wider on every side, about the same centre; a
        // turned piece lies across.
        Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Contour[0]);
        // 10 + 2 by 4 + 2 gives 12 by 6. Two turns of 45 degrees make a quarter turn, so width and
        // height change places.
        double const w = row.turns != 0 ? 6 : 12;
        double const h = row.turns != 0 ? 12 : 6;
        // Four corners need five points, because the last one repeats the first to close the
        // outline.
        p->Liste_Vect_Contour[0] = Nouvelle_Liste_De_N_Vecteurs(5);
        t_Point2D const corners[5] = {{25 - w / 2, 32 - h / 2},
                                      {25 + w / 2, 32 - h / 2},
                                      {25 + w / 2, 32 + h / 2},
                                      {25 - w / 2, 32 + h / 2},
                                      {25 - w / 2, 32 - h / 2}};
        for (short i = 0; i < 5; ++i) {
            (*p->Liste_Vect_Contour[0])[i].x = corners[i].x;
            (*p->Liste_Vect_Contour[0])[i].y = corners[i].y;
        }
        // The count is signed: -2 and 2 both lay the piece across, but in opposite directions, so
        // the sign has to survive the cast.
        p->Nb_Rotations_45 = static_cast<signed char>(row.turns);
        // The points were written by hand, so the stored rectangle has to be brought in line with
        // them before the replacement runs.
        p->Calc_Rect_Englobant_Selon_Premier_Contour(false);

        short err = -1;
        Remplacer_Poly_Spacing_par_Poly_Original(&m.drawing(), m.fabric(1), p, &err);
        ASSERT_EQ(err, 0);
        // Measured again from the outline now in place, so the checks below cannot pass or fail on
        // the rectangle of the grown one.
        p->Calc_Rect_Englobant_Selon_Premier_Contour(false);
        Rect_Reel const r = p->Get_Rectangle_Englobant();
        EXPECT_NEAR(r.Droite - r.Gauche, row.width, 1e-3);
        EXPECT_NEAR(r.Haut - r.Bas, row.height, 1e-3);
        EXPECT_NEAR((r.Gauche + r.Droite) / 2, 25 + row.dx, 1e-3);
        EXPECT_NEAR((r.Haut + r.Bas) / 2, 32 + row.dy, 1e-3);
        EXPECT_NEAR(p->Aire, row.area, 1e-3);
        EXPECT_EQ(p->Nb_Rotations_45, row.turns) << "the orientation is kept";
    }
}
