// Laying the second part of a cut-down couple against the first: the move by the
// alignment modes and offsets, the union pushed on the first polygon, and every
// failure leaving both polygons where they were.

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/Union_Polygones_p.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using namespace PolygoneTest;

namespace {

// Exercises Cut_Down_Polys, which moves the second polygon, unites it with the first and stores
// the union as a new contour level of the first. The fixture sets up a fabric of two layers, a
// first part of 10 x 4 at the origin and a second of 4 x 2 at (20, 10). After a successful call
// the first polygon owns the second, so a test that builds another pair must release its pointer
// beforehand; after a failure the fixture keeps both. The deleter here lets a smart pointer
// destroy the fabric through Detruire_Tissus.
struct FabricDeleter
{
    void operator()(CDbTissusObject* fabric) const
    {
        short error = 0;
        Detruire_Tissus(fabric, &error);
    }
};

class CutDown : public Fixture
{
protected:
    // Layer 1 is index 0 of the table, and the tests lay their couples on layer 1. Its occupied
    // length of 30 is the limit against which the second part is reported as beyond.
    CutDown()
    {
        short err = -1;
        fabric.reset(Nouveau_Tissus(2, false, &err));
        EXPECT_EQ(err, 0);
        (*fabric->Layers)[0]->Longueur_Occupee = 30;
        first.reset(polygone(0, 0, 10, 4));
        second.reset(polygone(20, 10, 4, 2));
    }
    // Without the release the second polygon would be deleted twice, once by its own smart pointer
    // and once by the first polygon.
    ~CutDown() override
    {
        // The first polygon owns its companion once the couple is made.
        if (first->Poly_Cut_Down == second.get())
            second.release();
    }

    // The first point of level 0 is the lower left corner of the rectangles built here, so it
    // stands for the position of a polygon: (20, 10) for the second part at the start.
    XY corner(CDbPolygone const& p) { return points(p.Liste_Vect_Contour[0]).front(); }

    std::unique_ptr<CDbTissusObject, FabricDeleter> fabric;
    std::unique_ptr<CDbPolygone> first;
    std::unique_ptr<CDbPolygone> second;
};

} // namespace

TEST_F(CutDown, TheSecondPartIsMovedByTheModesAndOffsets)
{
    CDbMarkPointObject const origin = CDbMarkerShareGlobales::instance()->getOriginePoint();
    struct Row
    {
        char const* name;
        short modeX;
        double offsetX;
        short modeY;
        double offsetY;
        bool folded;
    } const rows[] = {
        {"left edges and top edges", 0, 0, 0, 0, false},
        {"right edges and bottom edges with offsets", 2, 1.5, 2, -0.5, false},
        {"centres", 1, 0, 1, 0, false},
        {"centres with offsets", 1, -2, 1, 0.5, false},
        {"other modes start from the origin", 7, 3, -1, 2, false},
        {"a folded first part keeps the second on the fold", 0, 0, 0, 3, true},
    };
    for (Row const& row : rows) {
        // This reset also deletes the companion laid in the row before, whose own pointer was
        // released at the end of that row.
        first.reset(polygone(0, 0, 10, 4));
        second.reset(polygone(20, 10, 4, 2));
        first->Sur_Pli = row.folded;
        // Copied before the call, which moves the second polygon and its centre with it.
        t_Point2D const c1(first->Centre.x, first->Centre.y);
        t_Point2D const c2(second->Centre.x, second->Centre.y);
        // The move is an edge of the first part minus the same edge of the second, with y growing
        // upwards. Right edges give 10 - 24 = -14; with the offset 1.5 the move is -12.5 and the
        // corner lands at x 7.5.
        double const expectedX = row.modeX == 0 ? 0 - 20
            : row.modeX == 1                    ? c1.x - c2.x
            : row.modeX == 2                    ? 10 - 24
                                                : origin.x;
        double expectedY = row.modeY == 0 ? 4 - 12 : row.modeY == 1 ? c1.y - c2.y : row.modeY == 2 ? 0 - 10 : origin.y;
        // On a fold both the mode and the offset in y are overruled: the offset 3 of that row
        // moves nothing, while x is still aligned by -20.
        expectedY = row.folded ? 0.0 : expectedY + row.offsetY;

        bool beyond = false;
        short err = -1;
        CDbMarkPointObject move;
        fabric->Cut_Down_Polys(1, first.get(), second.get(), row.modeX, row.offsetX, row.modeY, row.offsetY, &beyond,
                               &err, &move);
        ASSERT_EQ(err, 0) << row.name;
        EXPECT_NEAR(move.x, expectedX + row.offsetX, 1e-9) << row.name;
        EXPECT_NEAR(move.y, expectedY, 1e-9) << row.name;
        XY const moved = corner(*second);
        EXPECT_NEAR(moved.first, 20 + move.x, 1e-9) << row.name;
        EXPECT_NEAR(moved.second, 10 + move.y, 1e-9) << row.name;

        ASSERT_EQ(first->Poly_Cut_Down, second.get()) << row.name;
        ASSERT_NE(first->Pos_Cut_Down, nullptr) << row.name;
        // The record keeps the request and not the result: the modes 7 and -1, and the offset that
        // the fold overruled, are stored as they were given.
        EXPECT_EQ(first->Pos_Cut_Down->Alignement_X, row.modeX) << row.name;
        EXPECT_EQ(first->Pos_Cut_Down->Offset_X, row.offsetX) << row.name;
        EXPECT_EQ(first->Pos_Cut_Down->Alignement_Y, row.modeY) << row.name;
        EXPECT_EQ(first->Pos_Cut_Down->Offset_Y, row.offsetY) << row.name;
        // The first polygon is the owner now; a pointer kept here would delete the second part
        // again at the next reset.
        second.release();
    }
}

TEST_F(CutDown, TheUnionBecomesTheFirstPolygonsCutDownLevel)
{
    // The second part laid over the first's right end, sticking out above.
    for (short foldMode : {0, 1}) {
        first.reset(polygone(0, 0, 10, 4));
        // Mode 2 in both directions moves this part by (-14, -10), to x 6 to 10 and y 0 to 6. It
        // covers 16 of the first part's 40, so the union measures 40 + 24 - 16 = 48.
        second.reset(polygone(20, 10, 4, 6));
        fabric->Mode_Pli = static_cast<signed char>(foldMode);
        // The five points are the four corners and the repeated first one. Both parts are flagged,
        // so a flag carried into the union from either would show.
        for (CDbPolygone* p : {first.get(), second.get()}) {
            for (short i = 0; i < 5; ++i)
                (*p->Liste_Vect_Contour[0])[i].Notch_A_Convertir = true;
        }
        // The first polygon already has a record here, unlike in the other tests, and the call
        // must accept that.
        first->Pos_Cut_Down = new CDbCutDownObject;
        bool beyond = false;
        short err = -1;
        fabric->Cut_Down_Polys(1, first.get(), second.get(), 2, 0, 2, 0, &beyond, &err, nullptr);
        ASSERT_EQ(err, 0);
        ASSERT_EQ(first->Index_Transfo, 1);
        EXPECT_EQ(first->Sorte_liste_vect_poly[1], 2);
        CDbVecteursObjectTable* level = first->Liste_Vect_Contour[1];
        ASSERT_NE(level, nullptr);
        EXPECT_DOUBLE_EQ(Aire_Liste_Vect(level), 40 + 8);
        // The polygon's own area counts both plies when Mode_Pli is 1, so 48 becomes 96, while the
        // area of the contour stays 48.
        EXPECT_DOUBLE_EQ(first->Aire, foldMode == 0 ? 48 : 96);
        for (XY const& p : points(level))
            EXPECT_TRUE(p.first >= -1e-9 && p.first <= 10 + 1e-9 && p.second >= -1e-9 && p.second <= 6 + 1e-9);
        for (short i = 0; i < level->Get_Nb_Points(); ++i)
            EXPECT_FALSE((*level)[i].Notch_A_Convertir) << i;
        // The rectangle now holds the union.
        EXPECT_NEAR(first->Rect_Englobant.Haut, 6, 0.0001);
        EXPECT_NEAR(first->Rect_Englobant.Droite, 10, 0.0001);
        // Level 0 is the first part as it was.
        expectPoints(first->Liste_Vect_Contour[0], {{0, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}});
        second.release();
    }
}

TEST_F(CutDown, BeyondTheOccupiedLengthIsStickyAndReadFromTheLayer)
{
    struct Row
    {
        char const* name;
        double offsetX;
        bool before;
        bool after;
    } const rows[] = {
        {"well within", 0, false, false},
        {"right edge plus 1 reaches past 30", 25, false, true},
        {"right edge plus 1 short of 30", 24.9, false, false},
        {"already beyond stays beyond", 0, true, true},
    };
    for (Row const& row : rows) {
        first.reset(polygone(0, 0, 10, 4));
        second.reset(polygone(20, 10, 4, 2));
        // The flag goes in and out: the call can raise it but leaves a raised one alone, so one
        // flag can gather the answer over several couples.
        bool beyond = row.before;
        short err = -1;
        // Left edges aligned: the second's right edge ends at 4 + offset.
        fabric->Cut_Down_Polys(1, first.get(), second.get(), 0, row.offsetX, 0, 0, &beyond, &err, nullptr);
        ASSERT_EQ(err, 0) << row.name;
        // With offset 25 the right edge is at 29, and 29 + 1 = 30 already counts as beyond, while
        // 28.9 + 1 = 29.9 does not. At these offsets the second part lies clear of the first,
        // which ends at 10, and the call still succeeds.
        EXPECT_EQ(beyond, row.after) << row.name;
        second.release();
    }
}

TEST_F(CutDown, AUnionCodePutsTheSecondPartBack)
{
    // A second part of two distinct points cannot be united.
    Detruire_Liste_De_Vecteurs(&second->Liste_Vect_Contour[0]);
    // A line there and back: closed like a contour but without area. The old list is destroyed
    // beforehand because this assignment overwrites its pointer.
    second->Liste_Vect_Contour[0] = liste({{20, 10}, {24, 10}, {20, 10}});
    bool beyond = false;
    short err = -1;
    CDbMarkPointObject move;
    // The move is not written when the union fails, so this value must survive the call.
    move.x = 77;
    fabric->Cut_Down_Polys(1, first.get(), second.get(), 0, 0, 0, 0, &beyond, &err, &move);
    EXPECT_EQ(err, 2064);
    EXPECT_EQ(move.x, 77.0);
    expectPoints(second->Liste_Vect_Contour[0], {{20, 10}, {24, 10}, {20, 10}});
    // No level, companion or record is left behind, so the second polygon still belongs to the
    // fixture and needs no release.
    EXPECT_EQ(first->Index_Transfo, 0);
    EXPECT_EQ(first->Poly_Cut_Down, nullptr);
    EXPECT_EQ(first->Pos_Cut_Down, nullptr);
}

TEST_F(CutDown, AUnionExceptionPutsTheSecondPartBackAndPassesOn)
{
    // A ceiling of 1 makes the union give up with an exception. The setting is not part of the
    // fixture, so the old value is put back below; EXPECT_THROW carries on after a failure, which
    // lets that line run.
    long const previous = setPlafondParcoursUnion(1);
    bool beyond = false;
    short err = -1;
    EXPECT_THROW(fabric->Cut_Down_Polys(1, first.get(), second.get(), 1, 0, 1, 0, &beyond, &err, nullptr),
                 CDbUnionPolygonesException);
    setPlafondParcoursUnion(previous);
    // Aligning the centres moves the part by about (-17, -9) and the failure moves it back. Both
    // steps are in floating point, hence the tolerance.
    expectPoints(second->Liste_Vect_Contour[0], {{20, 10}, {24, 10}, {24, 12}, {20, 12}, {20, 10}}, 1e-9);
    EXPECT_NEAR(second->Centre.x, 22, 0.5);
    EXPECT_EQ(first->Index_Transfo, 0);
    EXPECT_EQ(first->Poly_Cut_Down, nullptr);
}

TEST_F(CutDown, RefusalsComeBeforeAnythingMoves)
{
    bool beyond = false;
    short err = 0;
    // The fabric has layers 1 and 2. Null polygons are passed along so that the order shows: the
    // layer is checked first, and its FatalError comes instead of their AssertionError.
    for (short layer : {0, 3}) {
        KivTest::expectThrow<FatalError>(
            [&] { fabric->Cut_Down_Polys(layer, nullptr, nullptr, 0, 0, 0, 0, &beyond, &err, nullptr); },
            "Invalid layer.");
    }
    auto refused = [&](CDbPolygone* a, CDbPolygone* b, char const* what) {
        KivTest::expectThrow<AssertionError>(
            [&] { fabric->Cut_Down_Polys(1, a, b, 0, 0, 0, 0, &beyond, &err, nullptr); }, "Invalid Operation");
        expectPoints(second->Liste_Vect_Contour[0], {{20, 10}, {24, 10}, {24, 12}, {20, 12}, {20, 10}});
        EXPECT_EQ(first->Index_Transfo, 0) << what;
    };
    refused(nullptr, second.get(), "no first");
    refused(first.get(), nullptr, "no second");
    refused(first.get(), first.get(), "the same polygon");

    // Three derived levels leave no slot for a fourth.
    for (short level = 1; level <= 3; ++level) {
        // Slots 1 to 3 are filled with copies of level 0 and Index_Transfo names the last one in
        // use, so a further union would need slot 4.
        Dupliquer_Liste_Vect(first->Liste_Vect_Contour[0], &first->Liste_Vect_Contour[level]);
        first->Index_Transfo = level;
    }
    KivTest::expectThrow<AssertionError>(
        [&] { fabric->Cut_Down_Polys(1, first.get(), second.get(), 0, 0, 0, 0, &beyond, &err, nullptr); },
        "Invalid Operation");
    expectPoints(second->Liste_Vect_Contour[0], {{20, 10}, {24, 10}, {24, 12}, {20, 12}, {20, 10}});
    // Back to level 0, or the next call would be refused for the missing slot and not for the
    // companion.
    first->Index_Transfo = 0;

    // Another companion would be lost; the first's own companion may be laid again.
    first->Poly_Cut_Down = polygone(50, 0);
    KivTest::expectThrow<AssertionError>(
        [&] { fabric->Cut_Down_Polys(1, first.get(), second.get(), 0, 0, 0, 0, &beyond, &err, nullptr); },
        "Invalid Operation");
    // The other companion is deleted by hand, since the next line overwrites the pointer to it.
    // Making the second part the companion hands it to the first polygon, which the fixture's
    // destructor recognises.
    delete first->Poly_Cut_Down;
    first->Poly_Cut_Down = second.get();
    fabric->Cut_Down_Polys(1, first.get(), second.get(), 0, 0, 0, 0, &beyond, &err, nullptr);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(first->Index_Transfo, 1);
}
