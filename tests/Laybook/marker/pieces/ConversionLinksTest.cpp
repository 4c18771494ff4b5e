// The links of a pattern group as contour links of one size: straight links, the
// nine pieces of a curved link through eight graded points, the chain-end flag, ends
// inside an outline freed as free points; and contour links back to pattern links.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::makeIrregular;
using LaybookTest::nestOfBreaks;

namespace {

// Owns an internal point list for the length of a test. The tests pass it by reference because the
// destructor destroys the list. The count given must equal the group's number of free points,
// since the conversion appends the curve points behind those n places.
struct ListeVect
{
    explicit ListeVect(short n) : liste(Nouvelle_Liste_De_N_Vecteurs(n)) {}
    ~ListeVect() { Detruire_Liste_De_Vecteurs(&liste); }
    CDbVecteursObjectTable* liste;
};

// A group of two free points joined by a curved link through a control position.
class CurvedLink
{
public:
    // The order of the freePoint calls fixes the numbering: p0 becomes free point 1 and p9 free
    // point 2, and the index checks in the tests rely on this.
    CurvedLink(t_Point2D const& a, t_Point2D const& control, t_Point2D const& b)
    {
        p0 = links.fixture.freePoint(a.x, a.y);
        p9 = links.fixture.freePoint(b.x, b.y);
        link = links.hangCurved(p0, control, p9, "curve");
    }

    // Valid only because the link was hung as a curve; a straight link has a null Courbe.
    t_Point_KIV* control() const { return link->Courbe->Vecteur_Ctl; }

    // The converted links, the internal list starting with the two free points.
    std::unique_ptr<CDbLiensObjectTable> convert(t_Gradation const* nest, short size, ListeVect& internal)
    {
        // The returned table is a raw pointer that the caller must free, hence the unique_ptr. The
        // internal list is an in/out argument: it grows by eight points for the curved link.
        return std::unique_ptr<CDbLiensObjectTable>(
            Liens_Originaux_Selon_Pieces(links.g, nullptr, nest, internal.liste, size));
    }

    // The pointers below refer to objects hung in this fixture and are not freed by this class.
    LaybookTest::ChainedLinks links;
    t_Point_KIV* p0;
    t_Point_KIV* p9;
    Lien_Objet* link;
};

} // namespace

// The control point is placed so that the expected values are simple. With t = k/9, x = 2t(1-t)*9
// + t*t*18 = 2k and y = 2t(1-t)*9 = 2k(9-k)/9; for k = 3 this gives the point (6, 4).
TEST(LinkConversion, ACurvedLinkGivesNinePiecesThroughEightPointsOnTheCurve)
{
    CurvedLink curve(t_Point2D(0, 0), t_Point2D(9, 9), t_Point2D(18, 0));
    ListeVect internal(2);
    auto links = curve.convert(nullptr, 1, internal);
    // Two free points plus the eight points that cut the curve into nine pieces.
    ASSERT_EQ(internal.liste->Get_Nb_Points(), 10);
    for (short k = 1; k <= 8; ++k) {
        // The list is read from 0, so curve point k stands at k + 1, behind the two free points at
        // 0 and 1.
        CDbMarkPointObject const& p = (*internal.liste)[static_cast<short>(k + 1)];
        EXPECT_NEAR(p.x, 2.0 * k, 1e-9) << k;
        EXPECT_NEAR(p.y, 2.0 * k * (9 - k) / 9.0, 1e-9) << k;
        EXPECT_EQ(p.Type_Vecteur, 1);
        EXPECT_EQ(p.Caracteristique, 0);
    }
    ASSERT_EQ(links->Get_Nb_Liens(), 9);
    for (short k = 1; k <= 9; ++k) {
        CDbLienObject const& piece = (*links)[static_cast<short>(k - 1)];
        // The pieces of a curve are numbered from 1; the number 0 is kept for a straight link, as
        // a later test checks.
        EXPECT_EQ(piece.Trait_Info.Rang_Segment, k);
        EXPECT_EQ(piece.Trait_Info.Lien_KIV, curve.link);
        EXPECT_FALSE(piece.V1_Sur_Contour);
        // The first piece starts at free point 1, the last ends at free point 2.
        EXPECT_EQ(piece.Index_V1, k == 1 ? 1 : k + 1);
        // Link indices count from 1, so curve point k has index k + 2. Piece 1 runs from 1 to 3,
        // piece 2 from 3 to 4 and piece 9 from 10 to 2: the end of each piece is the start of the
        // next.
        EXPECT_EQ(piece.Index_V2, k == 9 ? 2 : k + 2);
    }
    // The group's own points are not touched.
    EXPECT_EQ(curve.p0->Gradation_Irreguliere, nullptr);
    EXPECT_EQ(curve.control()->Gradation_Irreguliere, nullptr);
}

// Each row grades the ends, and in one case the control point, by one offset per size, then
// compares a single curve point for size 2 with a position worked out by hand.
TEST(LinkConversion, CurvePointsFollowTheGradingOfTheEndsAndOfTheControlPoint)
{
    // Two sizes with the first as base, so the second entry of each offset list is the one that
    // applies when size 2 is asked for.
    t_Gradation const nest = nestOfBreaks({3, 4}, 1);
    struct Row
    {
        t_Point2D a, control, b;
        std::vector<t_Point2D> offsets0, offsetsC, offsets9;
        short k;
        t_Point2D expected;
    };
    // The ungraded y of curve point 3: 2 * 3 * 6 / 9 = 4.
    double const third = 3.0 * 6.0 * 2.0 / 9.0;
    // In the graded control row t is 1/3. The end offset of 2 in x weighs t*t = 1/9 and adds 2/9;
    // the control offset of 4 in y weighs 2t(1-t) = 4/9 and adds 16/9. In the coinciding row the
    // ends move by 0 and 9, so point 3 takes 3/9 of 9, which is 3.
    for (Row const& row : {
             // A fixed control point: every curve point moves with the ends.
             Row{{0, 0}, {9, 9}, {18, 0}, {{0, 0}, {3, -1}}, {}, {{0, 0}, {3, -1}}, 3, {6 + 3, third - 1}},
             Row{{0, 0}, {9, 9}, {18, 0}, {{0, 0}, {3, -1}}, {}, {{0, 0}, {3, -1}}, 7, {14 + 3, 2.0 * 7 * 2 / 9 - 1}},
             // A graded control point: the point of size 2 lies on the graded curve.
             Row{{0, 0},
                 {9, 9},
                 {18, 0},
                 {{0, 0}, {0, 0}},
                 {{0, 0}, {0, 4}},
                 {{0, 0}, {2, 0}},
                 3,
                 {6 + 2.0 / 9, third + 16.0 / 9}},
             // Ten coinciding points share the movement of the ends evenly.
             Row{{5, 5}, {5, 5}, {5, 5}, {{0, 0}, {0, 0}}, {}, {{0, 0}, {9, 0}}, 3, {5 + 3, 5}},
         }) {
        CurvedLink curve(row.a, row.control, row.b);
        makeIrregular(*curve.p0, row.offsets0);
        makeIrregular(*curve.p9, row.offsets9);
        // An empty list leaves the control point without irregular offsets, which is the case
        // where the curve points take their movement from the ends.
        if (!row.offsetsC.empty())
            makeIrregular(*curve.control(), row.offsetsC);
        ListeVect internal(2);
        auto links = curve.convert(&nest, 2, internal);
        CDbMarkPointObject const& p = (*internal.liste)[static_cast<short>(row.k + 1)];
        // Matters for the coinciding points: their distances are all zero, so a share computed
        // from distances alone would be 0/0.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_NEAR(p.x, row.expected.x, 1e-9) << row.k;
        EXPECT_NEAR(p.y, row.expected.y, 1e-9) << row.k;
    }
}

// The direction decides which piece holds the end of the line: with Sens 0 it is the last piece,
// with Sens 1 the first. Without Est_Fin on the link no piece is flagged, whatever the direction.
TEST(LinkConversion, OnlyThePieceWhereTheLineEndsCarriesTheChainEnd)
{
    struct Row
    {
        bool chainEnd;
        int direction;
        std::vector<short> flagged;
    };
    for (Row const& row : {Row{true, 0, {9}}, Row{true, 1, {1}}, Row{false, 0, {}}, Row{false, 1, {}}}) {
        CurvedLink curve(t_Point2D(0, 0), t_Point2D(9, 9), t_Point2D(18, 0));
        curve.link->Trait->Est_Fin = row.chainEnd;
        curve.link->Trait->Sens = row.direction;
        ListeVect internal(2);
        auto links = curve.convert(nullptr, 1, internal);
        std::vector<short> flagged;
        for (short k = 1; k <= 9; ++k) {
            CDbLienObject const& piece = (*links)[static_cast<short>(k - 1)];
            if (piece.Trait_Info.Est_Fin)
                flagged.push_back(k);
            // Unlike the chain-end flag, the reversed direction is carried by all nine pieces.
            EXPECT_EQ(piece.Trait_Info.Inverse, row.direction == 1);
        }
        EXPECT_EQ(flagged, row.flagged);
    }

    // A straight link ending its chain is one piece, number 0, with the flag.
    LaybookTest::ChainedLinks group;
    std::vector<t_Point_KIV*> points;
    for (int i = 0; i < 4; ++i)
        points.push_back(group.fixture.freePoint(i, 0));
    Lien_Objet* straight = group.hang(points[0], points[1], "s");
    straight->Trait->Est_Fin = true;
    // Links of types 10 and 11 give no contour link, so of the three links hung only the straight
    // one is converted.
    group.hang(points[2], points[3], "d")->Type = 10;
    group.hang(points[0], points[2], "c")->Type = 11;
    ListeVect internal(4);
    std::unique_ptr<CDbLiensObjectTable> links(
        Liens_Originaux_Selon_Pieces(group.g, nullptr, nullptr, internal.liste, 1));
    ASSERT_EQ(links->Get_Nb_Liens(), 1);
    EXPECT_EQ((*links)[0].Trait_Info.Rang_Segment, 0);
    EXPECT_TRUE((*links)[0].Trait_Info.Est_Fin);
    EXPECT_EQ((*links)[0].Index_V2, 2);
    // A straight link adds no points, so the list keeps the four places it was made with.
    EXPECT_EQ(internal.liste->Get_Nb_Points(), 4);
}

// Two links share one point inside the outline. The adjustment gives each link end its own new
// free point, appended to the group's free points, and redirects that end to it.
TEST(LinkConversion, EndsInsideAnOutlineBecomeFreePointsOnePerEnd)
{
    LaybookTest::ChainedLinks group;
    Gabarit_Objet* outline = group.fixture.outline({{0, 0}, {10, 0}, {10, 10}});
    t_Point_KIV* inside = Nouveau_Vecteur_Objet();
    *inside = t_Point2D(3, 3);
    outline->Points_Internes->Ajoute_Point_Interne(inside);
    t_Point_KIV* free = group.fixture.freePoint(5, 5);
    Lien_Objet* first = group.hang(free, inside, "a");
    Lien_Objet* second = group.hang(inside, outline->Premier_Vecteur, "b");

    Ajuste_Liens_Sur_Points_Internes(group.g);
    // The new points follow the existing free point in the order of the links: made1 for the first
    // link, made2 for the second.
    t_Point_KIV* made1 = free->Vecteur_Suivant;
    ASSERT_NE(made1, nullptr);
    t_Point_KIV* made2 = group.adopt(made1->Vecteur_Suivant);
    group.adopt(made1);
    ASSERT_NE(made2, nullptr);
    EXPECT_EQ(made2->Vecteur_Suivant, nullptr);
    EXPECT_EQ(first->V2, made1);
    EXPECT_EQ(second->V1, made2);
    // The new point keeps the identifier and the position of the point it replaces.
    EXPECT_EQ(made1->Get_Num_ID(), inside->Get_Num_ID());
    EXPECT_EQ(made1->x, 3.0);
    // An end on the outline itself is not replaced.
    EXPECT_EQ(second->V2, outline->Premier_Vecteur);

    bool onContour = false;
    short index = 0;
    // The second argument picks the end, 1 for V1 and 2 for V2. The index counts from 1, so made1,
    // standing behind the original free point, gives 2.
    Vecteur_Lien_Mk_Selon_Lien_KIV(group.g, 2, first, &onContour, &index);
    EXPECT_FALSE(onContour);
    EXPECT_EQ(index, 2);
    Vecteur_Lien_Mk_Selon_Lien_KIV(group.g, 2, second, &onContour, &index);
    // The index now counts along the contour, whose first point is 1, so the flag is needed to
    // tell it from free point 1.
    EXPECT_TRUE(onContour);
    EXPECT_EQ(index, 1);

    // A point the group does not hold is neither freed nor given an index.
    t_Point_KIV* stranger = group.fixture.loosePoint(1, 1);
    KivTest::expectThrow<FatalError>([&] { Remplace_Point_Si_Interne(group.g, first, stranger); }, "Unexpected error.");
    Lien_Objet loose;
    loose.V1 = stranger;
    loose.V2 = free;
    KivTest::expectThrow<FatalError>([&] { Vecteur_Lien_Mk_Selon_Lien_KIV(group.g, 1, &loose, &onContour, &index); },
                                     "Unexpected error.");
    // An end number other than 1 or 2 is a wrong call and raises an assertion, while a point that
    // cannot be found raises a FatalError.
    KivTest::expectThrow<AssertionError>(
        [&] { Vecteur_Lien_Mk_Selon_Lien_KIV(group.g, 3, &loose, &onContour, &index); }, "Invalid Operation");
    // Clears the ends so that nothing done when the local link is destroyed can reach points it
    // does not own.
    loose.V1 = loose.V2 = nullptr;
    KivTest::expectThrow<AssertionError>([] { Ajuste_Liens_Sur_Points_Internes(nullptr); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>(
        [&] { Convert_Liens_KIV_En_Liens_Mk(group.g, nullptr, nullptr, nullptr, 1, nullptr); }, "Invalid Operation");
}

// The reverse conversion appends one pattern link per contour link behind those the group already
// has. Sorte 1 is set on the first one to show that the result is of type 0 all the same.
TEST(LinkConversion, ContourLinksComeBackAsStraightLinksOfTypeZero)
{
    LaybookTest::ChainedLinks group;
    Gabarit_Objet* outline = group.fixture.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    std::vector<t_Point_KIV*> const corners = LaybookTest::PatternFixture::ring(outline);
    t_Point_KIV* a = group.fixture.freePoint(2, 2);
    t_Point_KIV* b = group.fixture.freePoint(3, 3);
    Lien_Objet* existing = group.hang(a, b, "x");

    CDbLiensObjectTable contourLinks(2);
    // Contour index 5 of a 4-point contour walks back to point 1.
    contourLinks[0].V1_Sur_Contour = true;
    contourLinks[0].Index_V1 = 2;
    contourLinks[0].V2_Sur_Contour = true;
    // A closed contour repeats its first point at the end, so index 5 of four corners means corner
    // 1, or corners[0].
    contourLinks[0].Index_V2 = 5;
    contourLinks[0].Sorte = 1;
    contourLinks[1].Index_V1 = 1;
    contourLinks[1].Index_V2 = 2;
    // Starts at a value that is not success, so the 0 checked below must have been written by the
    // call.
    short err = -1;
    Convert_Liens_Mk_En_Liens_KIV(&contourLinks, group.g, &err);
    EXPECT_EQ(err, 0);
    std::vector<Lien_Objet*> chain = LaybookTest::chainOf(group.g);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0], existing);
    EXPECT_EQ(chain[1]->V1, corners[1]);
    EXPECT_EQ(chain[1]->V2, corners[0]);
    EXPECT_EQ(chain[1]->Type, 0);
    EXPECT_EQ(chain[1]->Courbe, nullptr);
    EXPECT_EQ(chain[2]->V1, a);
    EXPECT_EQ(chain[2]->V2, b);

    // No list: 3039 and nothing added.
    Convert_Liens_Mk_En_Liens_KIV(nullptr, group.g, &err);
    EXPECT_EQ(err, 3039);
    EXPECT_EQ(LaybookTest::chainOf(group.g).size(), 3u);

    // An index of 0 is a damaged reference; the links appended before it stay and the
    // one being filled is freed (the leak checker watches).
    contourLinks[1].Index_V2 = 0;
    EXPECT_THROW(Convert_Liens_Mk_En_Liens_KIV(&contourLinks, group.g, &err), t_Exception_IO_Semantique);
    // The call starts again from the first contour link, which is valid and is appended once more
    // before the second one raises: 3 links become 4, and the next refused call makes it 5.
    EXPECT_EQ(LaybookTest::chainOf(group.g).size(), 4u);
    // A free point past the last one is refused by the group.
    contourLinks[1].Index_V2 = 3;
    KivTest::expectThrow<AssertionError>([&] { Convert_Liens_Mk_En_Liens_KIV(&contourLinks, group.g, &err); },
                                         "Invalid Operation");
    EXPECT_EQ(LaybookTest::chainOf(group.g).size(), 5u);
    KivTest::expectThrow<AssertionError>([&] { Convert_Liens_Mk_En_Liens_KIV(&contourLinks, nullptr, &err); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Convertir_Un_Lien_Mk_En_Lien_KIV(group.g, contourLinks[0], nullptr); },
                                         "Invalid Operation");
}
