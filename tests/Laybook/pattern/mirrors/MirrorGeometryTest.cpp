// The geometry of a mirror: the side of each kind of object of its group, free
// points on the axis made their own reflection, and the merge of reflections that
// coincide with their object.

#include "Laybook/pattern/mirrors/Miroir.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/mirrors/MirrorTestSupport.h"
#include "tests/Laybook/pattern/mirrors/SymmetricPiece.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using KivTest::expectThrow;
using LaybookTest::chainOf;
using LaybookTest::PatternFixture;
using MirrorTest::idOf;
using MirrorTest::mid;
using MirrorTest::newPoint;
using MirrorTest::onAxisOf;
using MirrorTest::Pairs;
using MirrorTest::pairsOf;
using MirrorTest::SymmetricPiece;
using MirrorTest::valueOf;

namespace {

// Expected text of the AssertionErrors in the on-axis test: a null point, an end of the axis, and
// a mirror with no group.
char const* const k_Invalid = "Invalid Operation";

// A point of no list, given back to the pool with the test.
using Loose = std::unique_ptr<t_Point_KIV>;

// Such a point belongs to no outline and no group, so the side of a point can be asked from its
// coordinates alone.
Loose loose(double x, double y)
{
    return Loose(newPoint(x, y));
}

// The axis runs from A to B unless the information says otherwise.
void orienter(t_Miroir& miroir, bool inverses)
{
    // Swapping start and end exchanges the sides: (-5, 3) is on side 1 when this is false and on
    // side 2 when it is true.
    miroir.Infos_Miroir->Debut_Fin_Inverses = inverses;
}

// The plain signed number lets a test write the reflection of an object on the axis as -idDe(p)
// and compare whole pairs.
qint32 idDe(t_Objet_KIV const* objet)
{
    return valueOf(objet->Get_Num_ID());
}

} // namespace

TEST(MirrorSides, APointTakesTheSideOfTheOrientedAxis)
{
    struct Row
    {
        double x;
        double y;
        bool inverses;
        e_Cote_Miroir cote;
    };
    SymmetricPiece piece;
    t_Miroir& m = *piece.mirror;
    // The rows at 0.01 and -0.01 show the tolerance: by sign alone, x = 0.01 would be on side 2 of
    // the axis as drawn, and -0.01 on side 2 of the inverted one, yet both give side 1. At exactly
    // 0.02 the point is off the axis and its real side returns.
    for (Row const& r : {Row{-5, 3, false, e_Cote_Miroir_Un}, Row{5, 3, false, e_Cote_Miroir_Deux},
                         Row{0.01, 3, false, e_Cote_Miroir_Un}, Row{-5, 3, true, e_Cote_Miroir_Deux},
                         Row{5, 3, true, e_Cote_Miroir_Un}, Row{-0.01, 3, true, e_Cote_Miroir_Un},
                         Row{0.02, 3, false, e_Cote_Miroir_Deux}, Row{0, 50, false, e_Cote_Miroir_Un}}) {
        SCOPED_TRACE(testing::Message() << r.x << ", " << r.y << (r.inverses ? " inverted" : ""));
        orienter(m, r.inverses);
        Loose p = loose(r.x, r.y);
        EXPECT_EQ(m.Avoir_Cote_Geometrique_De(*p), r.cote);
    }
    // Strictly below the precision, and along the whole line.
    EXPECT_FALSE(m.Est_Geometriquement_Sur_LAxe(t_Point2D(0.02, 3)));
    // The second point, at y = 50, lies far past the end B: the distance is taken to the infinite
    // line, not to the segment from A to B.
    EXPECT_TRUE(m.Est_Geometriquement_Sur_LAxe(t_Point2D(0.0199, 3)));
    EXPECT_TRUE(m.Est_Geometriquement_Sur_LAxe(t_Point2D(0, 50)));

    // An axis of no length has no frame.
    *piece.B = t_Point2D(0, 0);
    // B was changed in place, and the mirror sees it because its axis refers to that same point.
    // With both ends equal there is no direction to tell left from right, so even a point clearly
    // off the axis gets an error instead of a side.
    Loose p = loose(1, 1);
    expectThrow<FatalError>([&] { m.Avoir_Cote_Geometrique_De(*p); }, "Initialization failed.");
}

// A link ignores an end on the axis when the other end has a side, and belongs to no side when its
// ends are on opposite sides. With both ends on the axis it takes side 1, whereas a curve wholly
// on the axis has no side.
TEST(MirrorSides, LinksAndCurves)
{
    SymmetricPiece piece;
    t_Miroir& m = *piece.mirror;
    orienter(m, false);
    struct Row
    {
        char const* name;
        t_Point2D a;
        t_Point2D b;
        e_Cote_Miroir cote;
    };
    // In the second row the end at x = 0.01 would be side 1 if asked alone. The link still gives
    // side 2, so that end is skipped rather than counted.
    for (Row const& r :
         {Row{"from the axis to the right", {0, 3}, {5, 3}, e_Cote_Miroir_Deux},
          Row{"to the axis from the right", {5, 3}, {0.01, 8}, e_Cote_Miroir_Deux},
          Row{"across", {-5, 3}, {5, 3}, e_Cote_Miroir_Aucun}, Row{"on the axis", {0, 3}, {0, 8}, e_Cote_Miroir_Un},
          Row{"on the left", {-5, 3}, {-1, 8}, e_Cote_Miroir_Un}}) {
        SCOPED_TRACE(r.name);
        Loose a = loose(r.a.x, r.a.y);
        Loose b = loose(r.b.x, r.b.y);
        Lien_Objet lien;
        // The link only refers to the two points. It is declared after them, so it is destroyed
        // first and never outlives them.
        L_Set_V1_V2(&lien, a.get(), b.get());
        EXPECT_EQ(m.Avoir_Cote_Geometrique_De(lien), r.cote);
    }

    // Curves skip their vectors on the axis; a curved link takes its curve's side.
    struct Courbe
    {
        char const* name;
        std::vector<double> xs;
        e_Cote_Miroir cote;
    };
    // One vector with a side is enough to decide, provided no other vector is on the opposite
    // side. In the last row the zeros in the middle are passed over and the eight others, all
    // right of the axis, give side 2.
    for (Courbe const& c :
         {Courbe{"vector 1 on the axis, the rest right", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, e_Cote_Miroir_Deux},
          Courbe{"on both sides", {-1, -1, -1, -1, -1, 1, 1, 1, 1, 1}, e_Cote_Miroir_Aucun},
          Courbe{"all on the axis", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, e_Cote_Miroir_Aucun},
          Courbe{"from the right through the axis back right", {1, 2, 0, 0, 3, 4, 5, 6, 7, 8}, e_Cote_Miroir_Deux}}) {
        SCOPED_TRACE(c.name);
        std::vector<Loose> points;
        Courbe_Objet courbe;
        Lien_Objet lien;
        for (int i = 0; i < 10; ++i) {
            // The index serves as y, so the ten vectors climb along the axis one unit apart and
            // only x decides the side.
            points.push_back(loose(c.xs[i], i));
            courbe.Vecteurs[i] = points.back().get();
        }
        EXPECT_EQ(m.Avoir_Cote_Geometrique_De(courbe), c.cote);
        // The link joins the first and last vectors of the curve. The row wholly on the axis tells
        // the two rules apart: by its ends the link would be on side 1, but with the curve
        // attached it has no side.
        L_Set_V1_V2(&lien, points[0].get(), points[9].get());
        lien.Courbe = &courbe;
        EXPECT_EQ(m.Avoir_Cote_Geometrique_De(lien), c.cote);
        // Both objects are local, so the link lets go of the curve before either is destroyed.
        lien.Courbe = nullptr;
        // The curve's own points go with the test, not with the curve.
        for (t_Point_KIV*& v : courbe.Vecteurs)
            v = nullptr;
    }
}

// Darts, pleats and shirrings are judged by all their vectors together: one side if they agree,
// none if they differ. The identifier form finds the object first and then applies the rule for
// its class.
TEST(MirrorSides, CompoundObjectsAndIdentifiers)
{
    SymmetricPiece piece;
    t_Miroir& m = *piece.mirror;
    orienter(m, false);
    EXPECT_EQ(m.Avoir_Cote_Geometrique_De(*piece.darts[0]), e_Cote_Miroir_Un);
    EXPECT_EQ(m.Avoir_Cote_Geometrique_De(*piece.darts[1]), e_Cote_Miroir_Deux);
    EXPECT_EQ(m.Avoir_Cote_Geometrique_De(*piece.pleats[0]), e_Cote_Miroir_Un);
    EXPECT_EQ(m.Avoir_Cote_Geometrique_De(*piece.pleats[1]), e_Cote_Miroir_Deux);

    // A vector on the axis counts as side 1: an object on side 2 that touches the
    // axis lies across it.
    PIC_Set_Vecteur(piece.darts[1], 1, piece.A);
    EXPECT_EQ(m.Avoir_Cote_Geometrique_De(*piece.darts[1]), e_Cote_Miroir_Aucun);
    // Vector 1 goes back to (3, 5), which puts the whole dart on side 2 again. The "contour dart"
    // row further down relies on this.
    PIC_Set_Vecteur(piece.darts[1], 1, piece.at(3, 5));
    PLI_Set_Vecteur(piece.pleats[1], 2, 2, piece.B);
    EXPECT_EQ(m.Avoir_Cote_Geometrique_De(*piece.pleats[1]), e_Cote_Miroir_Aucun);
    PLI_Set_Vecteur(piece.pleats[1], 2, 2, piece.at(1, 10));

    // An internal dart is judged by four points, its two ends and the points of sides 2 and 3. All
    // four start right of the axis, and moving just one to (-8, 0) is enough to leave the dart
    // without a side.
    t_Pince_Interne interne;
    interne.Extremite_1 = piece.at(5, 5);
    interne.Extremite_2 = piece.at(6, 6);
    interne.Cote_2.Point_Cote = piece.at(3, 5);
    interne.Cote_3.Point_Cote = piece.at(8, 0);
    EXPECT_EQ(m.Avoir_Cote_Geometrique_De(interne), e_Cote_Miroir_Deux);
    interne.Cote_3.Point_Cote = piece.at(-8, 0);
    EXPECT_EQ(m.Avoir_Cote_Geometrique_De(interne), e_Cote_Miroir_Aucun);
    // The four points belong to the piece, so the dart drops them before it is destroyed.
    interne.Extremite_1 = interne.Extremite_2 = interne.Cote_2.Point_Cote = interne.Cote_3.Point_Cote = nullptr;

    // The first four vectors have x of -1, -2, -8 and -8, all side 1. Replacing the last by (8,
    // 10) makes the shirring cross the axis.
    t_Shirring shirring;
    SHR_Set_Vecteur(&shirring, 1, 1, piece.at(-1, 0));
    SHR_Set_Vecteur(&shirring, 1, 2, piece.at(-2, 0));
    SHR_Set_Vecteur(&shirring, 2, 1, piece.at(-8, 0));
    SHR_Set_Vecteur(&shirring, 2, 2, piece.at(-8, 10));
    EXPECT_EQ(m.Avoir_Cote_Geometrique_De(shirring), e_Cote_Miroir_Un);
    SHR_Set_Vecteur(&shirring, 2, 2, piece.at(8, 10));
    EXPECT_EQ(m.Avoir_Cote_Geometrique_De(shirring), e_Cote_Miroir_Aucun);

    // By identifier: the object's own side, whatever its class; nothing for an
    // identifier no object carries or the reflection of an object on the axis.
    struct Row
    {
        char const* name;
        t_Miro_ID id;
        e_Cote_Miroir cote;
    };
    // The point at (3, 5) appears twice: under its own identifier it gives side 2, under the
    // negated one it gives none, because a negative identifier is not looked up as its positive
    // counterpart. The outline is a real object, but it has no single side.
    for (Row const& r :
         {Row{"contour dart", t_Miro_ID(piece.darts[1]->Get_Num_ID()), e_Cote_Miroir_Deux},
          Row{"pleat", t_Miro_ID(piece.pleats[0]->Get_Num_ID()), e_Cote_Miroir_Un},
          Row{"link", t_Miro_ID(piece.links[1]->Get_Num_ID()), e_Cote_Miroir_Deux},
          Row{"contour vector", t_Miro_ID(piece.at(-8, 10)->Get_Num_ID()), e_Cote_Miroir_Un},
          Row{"free point", t_Miro_ID(piece.at(3, 5)->Get_Num_ID()), e_Cote_Miroir_Deux},
          Row{"the outline", t_Miro_ID(piece.outline->Get_Num_ID()), e_Cote_Miroir_Aucun},
          Row{"a negative identifier", t_Miro_ID(piece.at(3, 5)->Get_Num_ID().Inverse()), e_Cote_Miroir_Aucun},
          Row{"an identifier nobody carries", mid(123456789), e_Cote_Miroir_Aucun}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(m.Avoir_Cote_Geometrique_De(r.id), r.cote);
    }
}

// Being accepted takes three things: the point is a free point of the mirror's group, it is near
// the axis, and it is not an end of the axis. The first two failures return false, while the last
// is an error.
TEST(MirrorOnAxis, AFreePointOnTheAxisBecomesItsOwnReflection)
{
    SymmetricPiece piece;
    t_Miroir& m = *piece.mirror;
    t_Point_KIV* p = piece.freePoint(0.01, 4);
    t_Point_KIV* reflet = piece.freePoint(-0.01, 4);
    // The point is the second member: the pair turns round first.
    piece.pair(reflet, p);
    Pairs avant = pairsOf(m);
    ASSERT_TRUE(m.Ajouter_Sur_Axe_Si_Proche(p));
    // The pair (reflet, p) is turned to (p, reflet), then its second member is overwritten, which
    // leaves (p, -p) in the same place in the list. The identifier of reflet is no longer in it.
    avant.back() = {idDe(p), -idDe(p)};
    EXPECT_EQ(pairsOf(m), avant);
    EXPECT_EQ(onAxisOf(m), std::vector<qint32>{idDe(p)});
    // Listed again: the list may hold it twice.
    ASSERT_TRUE(m.Ajouter_Sur_Axe_Si_Proche(p));
    // A repeated call succeeds and appends again, so code that walks this list must accept the
    // same identifier twice.
    EXPECT_EQ(onAxisOf(m), (std::vector<qint32>{idDe(p), idDe(p)}));

    // A point in no pair gets one with its negation.
    t_Point_KIV* seul = piece.freePoint(-0.015, 7);
    // With no pair to rewrite, a new one is added at the end of the list.
    ASSERT_TRUE(m.Ajouter_Sur_Axe_Si_Proche(seul));
    EXPECT_EQ(pairsOf(m).back(), std::make_pair(idDe(seul), -idDe(seul)));

    // Off the axis, or not a free point: nothing changes.
    Pairs const fixes = pairsOf(m);
    EXPECT_FALSE(m.Ajouter_Sur_Axe_Si_Proche(piece.at(5, 5)));
    EXPECT_FALSE(m.Ajouter_Sur_Axe_Si_Proche(piece.at(1, 0)));
    *piece.at(1, 0) = t_Point2D(0.01, 0);
    // The contour vector is now within the precision, so distance no longer explains the refusal:
    // it is refused because it is not a free point.
    EXPECT_FALSE(m.Ajouter_Sur_Axe_Si_Proche(piece.at(1, 0)));
    EXPECT_EQ(pairsOf(m), fixes);
    // Two entries for p and one for seul; the refused points added none.
    EXPECT_EQ(onAxisOf(m).size(), 3u);

    expectThrow<AssertionError>([&] { m.Ajouter_Sur_Axe_Si_Proche(nullptr); }, k_Invalid);
    expectThrow<AssertionError>([&] { m.Ajouter_Sur_Axe_Si_Proche(piece.A); }, k_Invalid);
    t_Miroir sans_groupe;
    sans_groupe.Axe_Debut = piece.A;
    sans_groupe.Axe_Fin = piece.B;
    // The axis is complete and p is a valid point, so the missing group alone causes this error.
    expectThrow<AssertionError>([&] { sans_groupe.Ajouter_Sur_Axe_Si_Proche(p); }, k_Invalid);
    EXPECT_EQ(pairsOf(m), fixes);
}

// The whole path is followed here, from the pair through the call to the stored bytes. Every
// number that reaches the record is set by hand, so the result can be compared byte for byte.
TEST(MirrorOnAxis, TheRecordOfAMirrorAfterAPointWentOnTheAxis)
{
    // Mirror 5 on the axis 10-11 with the default information; the free point 12,
    // 0.01 from the axis, the second member of (7, 12). The on-axis list is not stored.
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(false));
    Gabarit_Objet* gabarit = Nouveau_Gabarit();
    t_Point_KIV* debut = newPoint(0, 0);
    t_Point_KIV* fin = newPoint(0, 10);
    G_Ajouter_Un_Vecteur_Contour(gabarit, debut, nullptr);
    G_Ajouter_Un_Vecteur_Contour(gabarit, newPoint(5, 5), nullptr);
    G_Ajouter_Un_Vecteur_Contour(gabarit, fin, nullptr);
    Ajouter_Un_Gabarit_Au_Groupe(g.get(), gabarit);
    debut->Set_Num_ID(idOf(10));
    fin->Set_Num_ID(idOf(11));
    t_Point_KIV* point = newPoint(0.01, 4);
    point->Set_Num_ID(idOf(12));
    // The point must join the group as a free point, since a contour vector would be refused by
    // the on-axis call.
    G_Ajouter_Un_Vecteur_Groupe(g.get(), point);
    t_Miroir* miroir = new t_Miroir(t_Info_Miroir(), debut, fin, g.get(), e_Cote_Miroir_Un);
    miroir->Set_Num_ID(idOf(5));
    g->Set_Miroir(miroir);
    // The test gives identifier 7 to no object. The pair is made all the same, and 7 disappears
    // when 12 becomes its own reflection.
    ASSERT_TRUE(miroir->Creer_Paire_Miroir(mid(7), mid(12)));

    ASSERT_TRUE(miroir->Ajouter_Sur_Axe_Si_Proche(point));
    EXPECT_EQ(pairsOf(*miroir), (Pairs{{12, -12}}));
    EXPECT_EQ(onAxisOf(*miroir), std::vector<qint32>{12});
    QByteArray const octets = LaybookTest::recordBytes([&](QDataStream& s) { miroir->write(s, 5000); });
    // The pair (12, -12) closes the record, with FFFFFFF4 being -12 in 32 bits. Nothing follows it
    // for the on-axis list, although that list holds 12 at this moment.
    EXPECT_EQ(LaybookTest::hexText(octets),
              LaybookTest::hexText(LaybookTest::fromHexText(
                  "00000022 00000005 0000000A 0000000B 0000 00000000 0000 0000 00000001 0000000C FFFFFFF4")));
    EXPECT_EQ(octets.size(), 38);
}

// When both members of a pair are on the axis and coincide, the first survives. Links to the
// second are redirected, the survivor is put exactly on the axis, and its pair and on-axis entry
// are updated.
TEST(MirrorMerge, AFreePointAndItsReflectionOnTheAxisBecomeOne)
{
    SymmetricPiece piece;
    t_Miroir& m = *piece.mirror;
    t_Point_KIV* p = piece.freePoint(0.005, 4);
    t_Point_KIV* q = piece.freePoint(-0.005, 4);
    piece.pair(p, q);
    // A link that ends on the reflection now ends on the survivor.
    Lien_Objet* lien = piece.link(q, piece.at(-5, 5));
    // Counted after p and q were added, so that the merge must lower it by exactly one.
    std::size_t const libres = PatternFixture::chain(piece.group()).size();
    qint32 const id_p = idDe(p);

    m.Fusionne_Chanque_Paire_De_Reflections_Superposees();
    EXPECT_EQ(lien->V1, p);
    // The free point that goes is q. The pointer q must not be used from here on.
    EXPECT_EQ(PatternFixture::chain(piece.group()).size(), libres - 1);
    EXPECT_DOUBLE_EQ(p->x, 0.0);
    EXPECT_DOUBLE_EQ(p->y, 4.0);
    EXPECT_EQ(pairsOf(m).back(), std::make_pair(id_p, -id_p));
    EXPECT_EQ(onAxisOf(m), std::vector<qint32>{id_p});
    // The pairs of the two halves, off the axis, are left alone.
    EXPECT_EQ(piece.at(5, 5)->x, 5.0);
    // The piece brings two links and the test adds one; a merge of points removes no link.
    EXPECT_EQ(chainOf(piece.group()).size(), 3u);
}

// The pair (p, q) must survive in all three rows, with both points still in the group and nothing
// listed as on the axis. Only the position of p may differ.
TEST(MirrorMerge, PointsTheFirstPassLeavesOrOnlyMoves)
{
    struct Row
    {
        char const* name;
        bool apex;
        bool punch;
        bool merged;
        double x;
    };
    for (Row const& r : {Row{"the apex of a contour dart is moved, never merged", true, false, false, 0.0},
                         Row{"a punch of a contour dart stays", false, true, false, 0.005},
                         Row{"a free point off the axis stays", false, false, false, 0.5}}) {
        SCOPED_TRACE(r.name);
        SymmetricPiece piece;
        t_Miroir& m = *piece.mirror;
        // 0.005 puts p and q within the precision on opposite sides of the axis, so only their
        // role in the dart can prevent the merge. 0.5 is far outside it.
        double const x0 = r.apex || r.punch ? 0.005 : 0.5;
        t_Point_KIV* p = piece.freePoint(x0, 4);
        t_Point_KIV* q = piece.freePoint(-x0, 4);
        piece.pair(p, q);
        if (r.apex)
            PIC_Set_Vecteur(piece.darts[1], 1, p);
        // The same free point takes a different place in the dart: as vector 1 it is moved to x =
        // 0, as vector 6 it keeps x = 0.005.
        if (r.punch)
            PIC_Set_Vecteur(piece.darts[1], 6, p);
        Pairs const avant = pairsOf(m);
        std::size_t const libres = PatternFixture::chain(piece.group()).size();

        m.Fusionne_Chanque_Paire_De_Reflections_Superposees();
        EXPECT_DOUBLE_EQ(p->x, r.x);
        EXPECT_EQ(pairsOf(m), avant);
        EXPECT_EQ(PatternFixture::chain(piece.group()).size(), libres);
        EXPECT_TRUE(onAxisOf(m).empty());
    }
}

// Ends are matched by position and not by order: b2 lies on a1 and b1 lies on a2, within 0.001.
TEST(MirrorMerge, ALinkOnTheAxisAndItsReflectionDrawnTheOtherWayBecomeOne)
{
    // The link a1-a2 on the axis, its reflection b1-b2 drawn back from a2 to a1; the
    // pair of a2 comes right after the links' pair and leaves the list on the way.
    SymmetricPiece piece;
    t_Miroir& m = *piece.mirror;
    t_Point_KIV* a1 = piece.freePoint(0, 2);
    t_Point_KIV* a2 = piece.freePoint(0, 8);
    t_Point_KIV* b1 = piece.freePoint(0.001, 8);
    t_Point_KIV* b2 = piece.freePoint(0.001, 2);
    Lien_Objet* la = piece.link(a1, a2);
    Lien_Objet* lb = piece.link(b1, b2);
    // A link that ends on b2 keeps to the survivor.
    Lien_Objet* autre = piece.link(b2, piece.at(5, 5));
    // The pairs of the piece are removed so that the order in the list is exactly links, a2, a1.
    // That makes the merge drop the entry just after the one it is handling.
    m.Paires.Vider();
    piece.pair(la, lb);
    m.Creer_Paire_Miroir(mid(idDe(a2)), mid(-idDe(a2)));
    m.Creer_Paire_Miroir(mid(idDe(a1)), mid(-idDe(a1)));
    std::size_t const libres = PatternFixture::chain(piece.group()).size();

    m.Fusionne_Chanque_Paire_De_Reflections_Superposees();
    // Three pairs become two: la is now its own reflection, the pair of a2 is gone, and that of a1
    // names a2 as its other member.
    EXPECT_EQ(pairsOf(m), (Pairs{{idDe(la), -idDe(la)}, {idDe(a1), idDe(a2)}}));
    std::vector<Lien_Objet*> const liens = chainOf(piece.group());
    EXPECT_EQ(std::count(liens.begin(), liens.end(), la), 1);
    // Two links of the piece plus la, lb and autre made five; only lb goes.
    EXPECT_EQ(liens.size(), 4u);
    EXPECT_EQ(la->V1, a1);
    EXPECT_EQ(la->V2, a2);
    EXPECT_EQ(autre->V1, a1);
    // The free points b1 and b2 are gone, and autre, which started on b2, now starts on a1.
    EXPECT_EQ(PatternFixture::chain(piece.group()).size(), libres - 2);
}

// Both ends lie 0.001 apart, within the precision, so the merged link would have no length. Both
// la and lb disappear, and an end is removed only if no other link uses it.
TEST(MirrorMerge, ALinkOfNoLengthLeavesTheEndAnotherLinkNeeds)
{
    SymmetricPiece piece;
    t_Miroir& m = *piece.mirror;
    t_Point_KIV* a1 = piece.freePoint(0, 5);
    t_Point_KIV* a2 = piece.freePoint(0.001, 5);
    Lien_Objet* la = piece.link(a1, a2);
    Lien_Objet* lb = piece.link(a1, a2);
    Lien_Objet* autre = piece.link(piece.at(5, 5), a1);
    piece.pair(la, lb);
    // The added million gives an identifier meant to match no object, so a1 begins with a
    // reflection that cannot be found.
    m.Creer_Paire_Miroir(mid(idDe(a1)), mid(idDe(piece.at(-3, 5)) + 1000000));
    std::size_t const libres = PatternFixture::chain(piece.group()).size();
    qint32 const id_a1 = idDe(a1);

    m.Fusionne_Chanque_Paire_De_Reflections_Superposees();
    std::vector<Lien_Objet*> const liens = chainOf(piece.group());
    // Five links less la and lb. The point a2 goes with them, but a1 stays because autre ends on
    // it.
    EXPECT_EQ(liens.size(), 3u);
    EXPECT_EQ(liens.back(), autre);
    EXPECT_EQ(autre->V2, a1);
    EXPECT_EQ(PatternFixture::chain(piece.group()).size(), libres - 1);
    // The unknown member has been replaced: a1 is on the axis and is now paired with its own
    // negation.
    EXPECT_EQ(pairsOf(m).back(), std::make_pair(id_a1, -id_a1));
}
