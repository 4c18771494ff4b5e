// Trying a piece in a hole: the admitted orientations, the working contour's copy and
// restore, the polygon standing for a size, the exhaustive search against the floor,
// one orientation tried with fine rotations, the digitised test contour and the
// preliminary test of a piece in the hole of the gap marker.

#include "Laybook/placement/Trous_Essais.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/placement/SemiAutomatic.h"
#include "Laybook/placement/Trous.h"
#include "tests/Laybook/placement/EnveloppeFixture.h"
#include "tests/Laybook/placement/PlacementOracle.h"
#include "tests/Laybook/placement/TrousFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;

namespace trousEssaisTest {

// Drives the steps of fitting a piece into a hole, first one by one on hand-made contours and then
// together through Test_Avant_De_Remplir_Un_Trou. Contour owns a working contour and releases it
// through Detruire_Contour. TrouFente traces the hole of a MarqueurFente, and essayer runs one
// trial in it and returns the outputs as an Essai. The tests share the CDbMarkerShareGlobales
// instance, so those that build no marker create and reset it themselves, and a cancellation set
// there has to be cleared before the next normal trial.
struct ContourDetruit
{
    void operator()(CDbContourObject* c) const { Detruire_Contour(&c); }
};
using Contour = std::unique_ptr<CDbContourObject, ContourDetruit>;

// Takes two opposite corners and passes on the lower-left one with the width and height. The
// outline has five points, the first repeated at the end.
Contour contourRect(double x0, double y0, double x1, double y1)
{
    CDbContourObject* c = nullptr;
    Creer_Contour_Rect_De_Travail(t_Point2D(x0, y0), x1 - x0, y1 - y0, &c);
    return Contour(c);
}

// The hole traced at the first free point of the gap marker, with its frame.
struct TrouFente
{
    explicit TrouFente(TrousTest::MarqueurFente& f)
    {
        short err = 0;
        // The frame is kept as a member because its obstacles are handed to each trial after the
        // hole is traced. A step of 5 in both directions sets the grid of free points.
        cadre = std::make_unique<Cadre_Trous>(&f.m.drawing(), 1, 1, TrousTest::rectangleFente(),
                                              TrousTest::pas(5.0, 5.0), &err);
        bool echec = true;
        // Tracing starts from the first grid point alone and no other is tried. Tests assert that
        // trou is not null before they run a trial.
        Tracer_Trou_Au_Point(*cadre, &(*cadre->Grille())[0], 0.0, &echec, &trou, &err);
        CDbMarkPointObject centre;
        Calcul_Rect_Englobant(&rect, &centre, false, trou);
    }
    ~TrouFente() { Detruire_Liste_De_Vecteurs(&trou); }

    std::unique_ptr<Cadre_Trous> cadre;
    CDbVecteursObjectTable* trou = nullptr;
    Rect_Reel rect;
};

// Outputs of one trial. The starting values differ from the results the tests expect, so an output
// that was not written shows up: -9 is no expected code, position or angle, and elimine and suivre
// start true where false is expected.
struct Essai
{
    short code = -9;
    short position = -9;
    double angle = -9.0;
    bool succes = false;
    bool elimine = true;
    bool suivre = true;
    Rect_Reel precedent;
    short err = -9;
};

// Runs one trial on layer 1 with a fresh Essai, so nothing carries over from an earlier call. The
// hole, its rectangle and the obstacles all come from the same TrouFente and therefore agree with
// each other.
Essai essayer(TrousTest::MarqueurFente& f, TrouFente& t, CDbPieceObject* piece, bool croix)
{
    Essai e;
    Test_Avant_De_Remplir_Un_Trou(&f.m.drawing(), 1, true, croix, &e.suivre, &e.precedent, t.trou, t.rect,
                                  t.cadre->Obstacles(), piece, &e.position, &e.angle, &e.succes, &e.elimine, &e.code,
                                  &e.err);
    return e;
}

} // namespace trousEssaisTest

using namespace trousEssaisTest;

TEST(EssaisTrou, AdmittedOrientations)
{
    TrousTest::MarqueurFente f;
    // The extents are passed as arguments, so the piece serves for its automatic turn and mirror
    // settings.
    CDbPieceObject* piece = f.m.fabric(1)->Premiere_Piece;
    struct Row
    {
        char const* name;
        double pieceL;
        double pieceH;
        bool turnable;
        short autoCode;
        short code;
        bool admitted;
    } const rows[] = {
        {"equal extents fit unchanged", 10, 10, false, 0, 1, true},
        {"a quarter turn needs the permission", 10, 10, false, 0, 2, false},
        {"a quarter turn with it", 10, 10, true, 0, 2, true},
        {"12 by 8 does not fit unchanged", 12, 8, true, 0, 1, false},
        {"12 by 8 fits turned", 12, 8, true, 0, 2, true},
        {"12 by 8 not turnable", 12, 8, false, 0, 2, false},
        {"mirrors and half turn need the automatic code 3", 10, 10, false, 2, 3, false},
        {"mirror about the horizontal", 10, 10, false, 3, 3, true},
        {"mirror about the vertical", 10, 10, false, 3, 4, true},
        {"half turn", 10, 10, false, 3, 5, true},
        {"code 0 never", 10, 10, true, 3, 0, false},
        {"code 6 never", 10, 10, true, 3, 6, false},
    };
    for (Row const& r : rows) {
        // The four settings are written for every row because the rows share one piece, and a
        // permission left from an earlier row would change the answer.
        piece->Set_Auto_Piece_Rot_90(r.turnable);
        piece->Set_Auto_Piece_Sym_X(r.autoCode);
        piece->Set_Auto_Piece_Sym_Y(r.autoCode);
        piece->Set_Auto_Piece_Rot_180(r.autoCode);
        bool admis = !r.admitted;
        // The hole measures 10 by 12. A 12 by 8 piece is too long unchanged, since 12 exceeds 10,
        // but turned it measures 8 by 12 and just fits.
        Teste_Admis_Selon_Contraintes(piece, 10.0, r.pieceL, 12.0, r.pieceH, r.code, &admis);
        EXPECT_EQ(admis, r.admitted) << r.name;
    }
}

TEST(EssaisTrou, DuplicateAndRestoreOfAWorkingContour)
{
    CDbMarkerShareGlobales::instance();
    Contour source = contourRect(0.0, 0.0, 4.0, 2.0);
    Contour suivant = contourRect(10.0, 10.0, 11.0, 11.0);
    CDbVecteursObjectTable* niveau1 = nullptr;
    // A second level, a successor and marked fields are added to the source, so the checks can
    // tell what the duplicate takes over from what it leaves behind.
    Dupliquer_Liste_Vect(source->Liste_Vect_Contour[0], &niveau1);
    source->Liste_Vect_Contour[1] = niveau1;
    source->Index_Transfo = 1;
    source->Contour_Suivant = suivant.get();
    source->Rect_Inter = Rect_Reel(-1.0, 3.0, 5.0, -1.0);
    source->Centre.Caracteristique = 7;

    CDbContourObject* brut = nullptr;
    Dupliquer_Contour(source.get(), &brut);
    Contour copie(brut);
    ASSERT_NE(copie->Liste_Vect_Contour[0], nullptr);
    EXPECT_NE(copie->Liste_Vect_Contour[0], source->Liste_Vect_Contour[0]);
    EXPECT_EQ(copie->Liste_Vect_Contour[0]->Get_Nb_Points(), 5);
    // Only level 0 is duplicated. The copy starts with index 0 and no successor, whatever the
    // source had, while the rectangles and the centre's mark come across.
    EXPECT_EQ(copie->Liste_Vect_Contour[1], nullptr);
    EXPECT_EQ(copie->Index_Transfo, 0);
    EXPECT_EQ(copie->Contour_Suivant, nullptr);
    EXPECT_TRUE(copie->Rect_Englobant == source->Rect_Englobant);
    EXPECT_TRUE(copie->Rect_Inter == source->Rect_Inter);
    EXPECT_EQ(copie->Centre.Caracteristique, 7);
    // suivant has an owner of its own, so the link is cut before either contour is destroyed.
    source->Contour_Suivant = nullptr;
    // The index goes down before level 1 is destroyed, so it does not name a level that is gone.
    source->Index_Transfo = 0;
    source->Detruis_Contour(1);

    // Moved and turned, the copy is put back as the source was.
    copie->Add_Vect_Contours(t_Point2D(5.0, 5.0));
    // The shifted copy spans (5, 5) to (9, 7), so (7, 6) is its centre. The quarter turn makes the
    // 4 by 2 rectangle 2 by 4, and both the position and the shape have to be restored.
    copie->Rot_Contour_90(t_Point2D(7.0, 6.0));
    Remettre_Contour_Etat_Initial(*source, copie.get());
    // The comparison is exact, without a tolerance: the restored coordinates must equal those of
    // the source to the last bit.
    for (short i = 0; i < 5; ++i) {
        EXPECT_EQ(copie->Get_Point_Premier_Contour(i).x, source->Get_Point_Premier_Contour(i).x);
        EXPECT_EQ(copie->Get_Point_Premier_Contour(i).y, source->Get_Point_Premier_Contour(i).y);
    }
    EXPECT_TRUE(copie->Rect_Englobant == source->Rect_Englobant);
    EXPECT_EQ(copie->Centre.x, source->Centre.x);

    // A shorter target is refused before any point is written.
    Contour court = contourRect(50.0, 50.0, 51.0, 51.0);
    short err = 0;
    // Leaves four points against the five of the source, so the two outlines can no longer be
    // matched point for point.
    court->Liste_Vect_Contour[0]->remove(5, &err);
    EXPECT_THROW(Remettre_Contour_Etat_Initial(*source, court.get()), AssertionError);
    EXPECT_EQ(court->Get_Point_Premier_Contour(0).x, 50.0);

    EXPECT_THROW(Remettre_Contour_Etat_Initial(*source, nullptr), AssertionError);
    EXPECT_THROW(Dupliquer_Contour(nullptr, &brut), AssertionError);
    EXPECT_THROW(Dupliquer_Contour(source.get(), nullptr), AssertionError);
    CDbMarkerShareGlobales::Reset_Instance();
}

TEST(EssaisTrou, PolygonOfASizeRightHandFirst)
{
    TrousTest::MarqueurFente f;
    CDbPieceObject* piece = f.enAttente(5.0, 5.0);
    CDbPieceGrandeurObject* taille = piece->Get_Piece_Grandeur(1);
    EXPECT_EQ(Le_Poly_Piece_Grandeur_Droite_Sinon_Gauche(piece, 1), taille->Polys_Droite->front());
    // Right-hand list empty, two left-hand polygons: the first of them.
    CDbPolygone* droite = taille->Polys_Droite->front();
    // Emptying the list does not end the polygon's life: the fixture still holds it in attente and
    // deletes it later.
    taille->Polys_Droite->clear();
    taille->Polys_Gauche->append(droite);
    std::unique_ptr<CDbPolygone> second = f.m.polygonOf(1, LaybookTest::Chosen{piece, 1, {}});
    taille->Polys_Gauche->append(second.get());
    EXPECT_EQ(Le_Poly_Piece_Grandeur_Droite_Sinon_Gauche(piece, 1), droite);
    // With both lists empty the answer is null. Emptying the left one also drops its pointer to
    // second, which this test owns and releases at its end.
    taille->Polys_Gauche->clear();
    EXPECT_EQ(Le_Poly_Piece_Grandeur_Droite_Sinon_Gauche(piece, 1), nullptr);
}

TEST(EssaisTrou, ExhaustiveSearchLaysTheContourOnTheFloor)
{
    TrousTest::MarqueurFente f;
    // The contours start at heights 60 to 70, beyond the fixture's layer width of 20, so the layer
    // is widened to 100.
    f.m.fabric(1)->Set_Largeur_Layer_Tissu(1, 100.0);
    std::unique_ptr<CDbVecteursObjectTable> trou(new CDbVecteursObjectTable(5));
    t_Point2D const coins[5] = {{10, 0}, {30, 0}, {30, 20}, {10, 20}, {10, 0}};
    for (short i = 0; i < 5; ++i) {
        (*trou)[i].x = coins[i].x;
        (*trou)[i].y = coins[i].y;
    }
    CDbContourObject* plafond = nullptr;
    CDbContourObject* plancher = nullptr;
    short err = 0;
    // The hole's outline is split into a ceiling and a floor contour, which the search takes
    // beside the whole outline. Both become the test's to release, hence the two guards.
    Diviser_Contour_Trou(trou.get(), &plafond, &plancher, &err);
    Contour gardePlafond(plafond);
    Contour gardePlancher(plancher);
    ASSERT_EQ(err, 0);
    // The arguments run left, top, right, bottom.
    Rect_Reel const r(10.0, 20.0, 30.0, 0.0);
    namespace po = PlacementOracle;

    struct Row
    {
        char const* name;
        double w;
        bool succes;
    } const rows[] = {
        {"a 10 by 10 contour fits in the lower-left corner", 10.0, true},
        {"a 22 by 10 contour lands there too but sticks out 2 on the right", 22.0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Each contour starts well outside the hole, so reaching (10, 0) can only be the work of
        // the search.
        Contour c = contourRect(60.0, 60.0, 60.0 + row.w, 70.0);
        bool succes = !row.succes;
        Recherche_Exhaustive_Dans_Trou(&f.m.drawing(), 1, true, false, Rect_Reel(), c.get(), trou.get(), r, plafond,
                                       plancher, &succes, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(succes, row.succes);
        // The corner is checked for failed searches too: the contour is left at the place found
        // even when it does not fit there.
        t_Point2D const coin = EnveloppeTest::coinBasGauche(*c);
        EXPECT_NEAR(coin.x, 10.0, 1e-3);
        EXPECT_NEAR(coin.y, 0.0, 1e-3);
        if (row.succes) {
            // Measures the area of the contour lying outside the hole. The 22 wide contour would
            // leave 2 by 10 outside, so the check applies to the fitting row alone.
            EXPECT_LT(po::aireHors(po::polygone(*c), po::polygone(*trou)), 1e-3);
        }
    }
}

TEST(EssaisTrou, OneOrientationWithFineRotations)
{
    CDbMarkerShareGlobales::instance();
    // A bar 10 by 1 about the origin between two blocks that only a turn of 20
    // degrees clockwise clears.
    EnveloppeTest::Obstacles blocs;
    // The corner (3, -0.5) decides the angle. Turned 20 degrees clockwise, the bar's upper edge
    // passes x = 3 at about -0.56, just under the block; at 15 degrees it would pass at about
    // -0.29 and still cut it. The other block mirrors this through the origin.
    blocs.add(3.0, -0.5, 6.0, 8.0);
    blocs.add(-6.0, -8.0, -3.0, 0.5);
    struct Row
    {
        char const* name;
        bool fine;
        bool succes;
        double angle;
    } const rows[] = {
        {"with fine rotations", true, true, -20.0},
        {"without them", false, false, 0.0},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        Contour barre = contourRect(-5.0, -0.5, 5.0, 0.5);
        short position = 1;
        // Starts away from both expected angles, so the 0 of the failed row must have been written
        // by the call.
        double angle = 99.0;
        bool succes = !r.succes;
        Tester_Position_Si_Reussie_Sans_Intersection(barre.get(), r.fine, blocs.table, &position, &angle, &succes);
        EXPECT_EQ(succes, r.succes);
        EXPECT_NEAR(angle, r.angle, 1e-9);
        EXPECT_EQ(position, 1);
        if (!r.succes) {
            // Point 1 is the lower right corner. Without success the bar must still lie where it
            // started.
            EXPECT_NEAR(barre->Get_Point_Premier_Contour(1).x, 5.0, 1e-9);
        }
    }
    CDbMarkerShareGlobales::Reset_Instance();
}

TEST(EssaisTrou, DigitisedTestContour)
{
    TrousTest::MarqueurFente f;
    CDbPieceObject* piece = f.enAttente(6.0, 4.0);
    CDbPolygone* poly = piece->Get_Piece_Grandeur(1)->Polys_Droite->front();
    CDbContourObject* c = nullptr;
    bool construit = false;
    short err = 7;
    // The polygon waits with its lower-left corner at (100, 0). The displacement (-90, 5) should
    // bring the contour to (10, 5).
    Creer_et_Dessiner_Une_Piece_Digitalisee(poly, t_Point2D(-90.0, 5.0), &c, &construit, &err);
    // Ownership is taken before the refused calls below receive the address of c again.
    Contour garde(c);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(construit);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->Rect_Englobant.Gauche, 10.0, 1e-3);
    EXPECT_NEAR(c->Rect_Englobant.Bas, 5.0, 1e-3);
    EXPECT_THROW(Creer_et_Dessiner_Une_Piece_Digitalisee(nullptr, t_Point2D(), &c, &construit, &err), AssertionError);
    EXPECT_THROW(Creer_et_Dessiner_Une_Piece_Digitalisee(poly, t_Point2D(), nullptr, &construit, &err),
                 AssertionError);
    EXPECT_THROW(Creer_et_Dessiner_Une_Piece_Digitalisee(poly, t_Point2D(), &c, nullptr, &err), AssertionError);
}

TEST(EssaisTrou, PieceTestedInTheGapHole)
{
    // The hole is 10 long and 20 high. A 12 by 8 piece needs the turn to become 8 by 12, while 30
    // by 10 is too long unchanged and too high turned, so no orientation is tried and position
    // stays 0. Code 0 means a fit and 2 means none.
    struct Row
    {
        char const* name;
        double w;
        double h;
        bool turnable;
        bool croix;
        short code;
        short position;
    } const rows[] = {
        {"8 by 18 fits unchanged", 8.0, 18.0, false, false, 0, 1},
        {"the cross of 8 by 18 fits unchanged", 8.0, 18.0, false, true, 0, 1},
        {"12 by 8 turnable fits turned", 12.0, 8.0, true, false, 0, 2},
        {"12 by 8 not turnable does not fit", 12.0, 8.0, false, false, 2, 1},
        {"larger than the hole: no trial", 30.0, 10.0, true, false, 2, 0},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        // A new marker for each row keeps pieces and quantities from adding up. The hole is
        // declared after the marker, so it is released before the marker it was traced in.
        TrousTest::MarqueurFente f;
        CDbPieceObject* piece = f.enAttente(r.w, r.h, r.turnable);
        Rect_Reel const avant = static_cast<CDbContourObject*>(f.attente.back())->Rect_Englobant;
        TrouFente t(f);
        ASSERT_NE(t.trou, nullptr);
        Essai const e = essayer(f, t, piece, r.croix);
        EXPECT_EQ(e.err, 0);
        EXPECT_EQ(e.code, r.code);
        EXPECT_EQ(e.succes, r.code == 0);
        EXPECT_FALSE(e.elimine);
        // The position is compared after a fit or when nothing was tried. After a failed trial it
        // is left unchecked.
        if (r.code == 0 || r.position == 0) {
            EXPECT_EQ(e.position, r.position);
        }
        EXPECT_EQ(e.angle, 0.0);
        // A trial with the cross must clear suivre.
        if (r.croix) {
            EXPECT_FALSE(e.suivre);
        }
        // The waiting polygon itself never moves.
        EXPECT_TRUE(static_cast<CDbContourObject*>(f.attente.back())->Rect_Englobant == avant);
    }
}

TEST(EssaisTrou, PieceWithoutQuantityOrPolygonAndCancellations)
{
    TrousTest::MarqueurFente f;
    CDbPieceObject* piece = f.enAttente(8.0, 18.0);
    TrouFente t(f);
    ASSERT_NE(t.trou, nullptr);

    // A cross cannot be laid through a shape whose top-to-bottom line runs along its
    // right-to-left one: the digitised contour stands in.
    CDbPolygone* poly = piece->Get_Piece_Grandeur(1)->Polys_Droite->front();
    // The highest and rightmost point are both (108, 4), the lowest and leftmost both (100, 0), so
    // the two lines of the cross coincide.
    LaybookTest::reshape(poly, {{100, 0}, {106, 1}, {108, 4}, {102, 3}});
    Essai e = essayer(f, t, piece, true);
    EXPECT_EQ(e.err, 0);
    EXPECT_EQ(e.code, 0);
    EXPECT_FALSE(e.elimine);

    struct Row
    {
        char const* name;
        short annulation;
        short code;
    } const rows[] = {{"cancelled with 2", 2, 3}, {"cancelled otherwise", 1, -1}};
    for (Row const& r : rows) {
        // The cancellation is not an argument: the trial picks it up from the shared instance. A
        // value of 2 gives code 3, and 1 gives code -1.
        CDbMarkerShareGlobales::instance()->setMaCancellation(r.annulation);
        e = essayer(f, t, piece, false);
        EXPECT_EQ(e.code, r.code) << r.name;
        EXPECT_FALSE(e.succes) << r.name;
        EXPECT_EQ(e.position, 0) << r.name;
    }
    // Cleared so that the trials below end with their own codes and not as cancelled.
    CDbMarkerShareGlobales::instance()->setMaCancellation(0);

    // No polygon waiting, then no quantity: code 1.
    piece->Get_Piece_Grandeur(1)->Polys_Droite->clear();
    // The quantity is still 1 here, so the empty right-hand list alone gives the code.
    EXPECT_EQ(essayer(f, t, piece, false).code, 1);
    piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 0);
    EXPECT_EQ(essayer(f, t, piece, false).code, 1);
}
