// Segments of a group: the views themselves, the stretches found between two points
// and at a point, the lists of a contour and of the links, and their crossings.

#include "Laybook/pattern/links/Segment_KIV.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using LaybookTest::ChainedLinks;
using LaybookTest::PatternFixture;

namespace {

// The segments a list holds, freed with it.
struct Segments
{
    // Frees the views along with the list, so a test may only put views made with new in it. The
    // crossings test keeps its stack segments in lists of its own for that reason.
    ~Segments() { Purger_Liste_Pointeurs<t_Segment_KIV>(&liste); }
    // Copies the views out in list order, so that results can be compared as plain vectors. A copy
    // names the same objects as the view in the list.
    std::vector<t_Segment_KIV> vues() const
    {
        std::vector<t_Segment_KIV> v;
        for (t_Elem<t_Segment_KIV*>* e = liste.Get_Premier_Elem(); e != nullptr; e = e->Suivant)
            v.push_back(*e->Valeur);
        return v;
    }
    t_NIntListe_Indicee<t_Segment_KIV*> liste;
};

// Compares addresses, not coordinates, and takes the ends in order: a stretch from A to B does not
// match one from B to A.
bool same(t_Segment_KIV const& s, t_Segment_KIV const& t)
{
    return s.Groupe == t.Groupe && s.Gabarit == t.Gabarit && s.Lien == t.Lien && s.Courbe == t.Courbe && s.V1 == t.V1
        && s.V2 == t.V2;
}

// A square A(0, 0) B(10, 0) C(10, 10) D(0, 10), curved from B to C; free points E, F.
struct Square
{
    // The ring is read while the outline has just its four corners, so the indices 0 to 3 are A to
    // D in the order given to outline(). The curve is laid on B-C only afterwards.
    Square()
    {
        gabarit = fixture.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        std::vector<t_Point_KIV*> anneau = PatternFixture::ring(gabarit);
        a = anneau[0];
        b = anneau[1];
        c = anneau[2];
        d = anneau[3];
        courbe = fixture.curve(gabarit, b, t_Point2D(15, 5), c);
        e = fixture.freePoint(-5, -5);
        f = fixture.freePoint(-5, 5);
    }
    // Expected value for a stretch of the outline: no link, and a null k when the stretch is
    // straight. Give the ends in contour direction, because same() is sensitive to their order.
    t_Segment_KIV contour(Courbe_Objet* k, t_Point_KIV* v1, t_Point_KIV* v2) const
    {
        return t_Segment_KIV(fixture.group(), gabarit, nullptr, k, v1, v2);
    }
    // Expected value for a link: no outline, with the curve and both ends read from the link
    // itself, so the expected order of the ends is the one the link stores.
    t_Segment_KIV link(Lien_Objet* l) const
    {
        return t_Segment_KIV(fixture.group(), nullptr, l, l->Courbe, l->V1, l->V2);
    }

    // The order of the calls matters to the tests: links at a point are expected in the order they
    // were hung, and the links of the whole group in the opposite order.
    Lien_Objet* hang(t_Point_KIV* v1, t_Point_KIV* v2) { return links.hang(v1, v2, ""); }

    // Must stay declared before fixture, which refers to a part of it: members are initialised in
    // declaration order, and the constructor body already works through fixture.
    ChainedLinks links;
    PatternFixture& fixture = links.fixture;
    Gabarit_Objet* gabarit;
    Courbe_Objet* courbe;
    t_Point_KIV* a;
    t_Point_KIV* b;
    t_Point_KIV* c;
    t_Point_KIV* d;
    t_Point_KIV* e;
    t_Point_KIV* f;
};

void expectSegments(std::vector<t_Segment_KIV> const& got, std::vector<t_Segment_KIV> const& expected)
{
    // Leaves this helper when the sizes differ, so the loop never indexes past the shorter vector.
    // The calling test still goes on.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_TRUE(same(got[k], expected[k])) << "segment " << k;
}

} // namespace

TEST(Segments, ViewsHoldTheirSixPointersAndOwnNone)
{
    Square s;
    Groupe_Objet* g = s.fixture.group();
    t_Segment_KIV vide;
    // Other tests use a default view to mean "nothing found" or as a marker in a list; this line
    // fixes what it holds.
    EXPECT_TRUE(same(vide, t_Segment_KIV(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)));

    t_Segment_KIV* seg = new t_Segment_KIV();
    SEG_Set_Segment(seg, g, s.gabarit, nullptr, s.courbe, s.b, s.c);
    EXPECT_TRUE(SEG_Est_Courbe(seg));
    EXPECT_EQ(SEG_Get_Groupe(seg), g);
    EXPECT_EQ(SEG_Get_Gabarit(seg), s.gabarit);
    EXPECT_EQ(SEG_Get_Lien(seg), nullptr);
    EXPECT_EQ(SEG_Get_Courbe(seg), s.courbe);
    EXPECT_EQ(SEG_Get_V1(seg), s.b);
    EXPECT_EQ(SEG_Get_V2(seg), s.c);
    Groupe_Objet* og = nullptr;
    Gabarit_Objet* ogab = nullptr;
    // The view has no link, so this output starts on a real one: if the call left it unwritten,
    // the comparison would fail. The other five start null because the view holds a value for each
    // of them.
    Lien_Objet* ol = s.hang(s.a, s.e);
    Courbe_Objet* oc = nullptr;
    t_Point_KIV* o1 = nullptr;
    t_Point_KIV* o2 = nullptr;
    SEG_Get_Segment(seg, &og, &ogab, &ol, &oc, &o1, &o2);
    EXPECT_TRUE(same(t_Segment_KIV(og, ogab, ol, oc, o1, o2), *seg));

    // The copy is a new view at another address with the same six pointers; the objects they name
    // are not duplicated.
    t_Segment_KIV* copie = SEG_Copie(seg);
    EXPECT_NE(copie, seg);
    EXPECT_TRUE(same(*copie, *seg));
    // Takes the address of the pointer in order to reset it to null. The second call shows that
    // destroying an already null pointer is accepted, whereas the accessors in the table below
    // refuse a null view.
    SEG_Detruire(&copie);
    EXPECT_EQ(copie, nullptr);
    SEG_Detruire(&copie);
    // Null is a valid value for each of the six fields, though not for the view itself, and a view
    // without a curve counts as straight.
    SEG_Set_Segment(seg, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(SEG_Est_Courbe(seg));
    // Deleting the view leaves what it named alone (the sanitizer sees the rest).
    SEG_Detruire(&seg);

    // Each row passes null for the view alone. The SEG_Get_Segment row captures the outputs so
    // that their addresses are valid and the view is the one argument that can be refused. A
    // failure is reported by row number, counted from 0.
    std::vector<std::function<void()>> const nulls{
        [] { SEG_Copie(nullptr); },
        [] { SEG_Est_Courbe(nullptr); },
        [] { SEG_Set_Segment(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
        [&] { SEG_Get_Segment(nullptr, &og, &ogab, &ol, &oc, &o1, &o2); },
        [] { SEG_Get_Groupe(nullptr); },
        [] { SEG_Get_Gabarit(nullptr); },
        [] { SEG_Get_Lien(nullptr); },
        [] { SEG_Get_Courbe(nullptr); },
        [] { SEG_Get_V1(nullptr); },
        [] { SEG_Get_V2(nullptr); },
    };
    for (std::size_t k = 0; k < nulls.size(); ++k)
        EXPECT_THROW(nulls[k](), KivSystem::AssertionError) << "row " << k;
}

TEST(Segments, AGroupWithoutOutlinesOrLinksHasNoStretch)
{
    PatternFixture fixture;
    Groupe_Objet* g = fixture.group();
    t_Point_KIV* p = fixture.freePoint(0, 0);
    t_Point_KIV* q = fixture.freePoint(1, 0);
    // Filled with the group and both points beforehand, so the comparison below proves that a
    // failed search blanks the result instead of leaving it as it was.
    t_Segment_KIV out(g, nullptr, nullptr, nullptr, p, q);
    EXPECT_FALSE(SEG_Sont_Extremites_Dans_Quel_Segment(g, p, q, &out));
    EXPECT_TRUE(same(out, t_Segment_KIV()));
    EXPECT_EQ(SEG_Get_Nb_Segments_Sur_Ce_Vecteur(g, p), 0);
    // No link to test it against: a missing point counts nothing.
    EXPECT_EQ(SEG_Get_Nb_Segments_Sur_Ce_Vecteur(g, nullptr), 0);
    Segments l;
    // The same list goes through both listing calls, so the single count of 0 covers the two of
    // them.
    SEG_Get_Segments_Sur_Ce_Vecteur(g, p, &l.liste);
    SEG_Avoir_Segments_Groupe(g, &l.liste);
    EXPECT_EQ(l.liste.Get_Nb_Elements(), 0);
}

TEST(Segments, StretchBetweenTwoPointsContourFirstEndsInTheirOwnOrder)
{
    Square s;
    Groupe_Objet* g = s.fixture.group();
    Lien_Objet* ae = s.hang(s.a, s.e);
    // Joins A and B as the contour does: the contour stretch wins.
    s.hang(s.b, s.a);
    struct Row
    {
        char const* name;
        t_Point_KIV* p;
        t_Point_KIV* q;
        bool found;
        t_Segment_KIV expected;
    };
    // The ends come back in the stretch's own direction, whichever way the points are asked: B, A
    // gives A-B, and A, D gives D-A because the closing stretch runs from D back to A. A and C are
    // both on the contour but are not neighbours, so the diagonal finds nothing.
    Row const rows[] = {
        {"straight stretch", s.a, s.b, true, s.contour(nullptr, s.a, s.b)},
        {"asked in reverse", s.b, s.a, true, s.contour(nullptr, s.a, s.b)},
        {"curved stretch", s.c, s.b, true, s.contour(s.courbe, s.b, s.c)},
        {"closing stretch", s.a, s.d, true, s.contour(nullptr, s.d, s.a)},
        {"link", s.e, s.a, true, s.link(ae)},
        {"diagonal", s.a, s.c, false, t_Segment_KIV()},
        {"free points", s.e, s.f, false, t_Segment_KIV()},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Preloaded with a mix that equals no expected row, both ends being A, so a result left
        // over from before the call cannot pass for an answer.
        t_Segment_KIV out(g, s.gabarit, ae, s.courbe, s.a, s.a);
        EXPECT_EQ(SEG_Sont_Extremites_Dans_Quel_Segment(g, row.p, row.q, &out), row.found);
        EXPECT_TRUE(same(out, row.expected));
    }
    t_Segment_KIV out;
    // One argument is null at a time, the rest being valid, so each of the four is shown to be
    // refused by itself.
    EXPECT_THROW(SEG_Sont_Extremites_Dans_Quel_Segment(nullptr, s.a, s.b, &out), KivSystem::AssertionError);
    EXPECT_THROW(SEG_Sont_Extremites_Dans_Quel_Segment(g, nullptr, s.b, &out), KivSystem::AssertionError);
    EXPECT_THROW(SEG_Sont_Extremites_Dans_Quel_Segment(g, s.a, nullptr, &out), KivSystem::AssertionError);
    EXPECT_THROW(SEG_Sont_Extremites_Dans_Quel_Segment(g, s.a, s.b, nullptr), KivSystem::AssertionError);
}

TEST(Segments, StretchesAtAPointContourInOrderThenLinks)
{
    Square s;
    Groupe_Objet* g = s.fixture.group();
    Lien_Objet* ea = s.hang(s.e, s.a);
    Lien_Objet* ef = s.hang(s.e, s.f);
    Lien_Objet* af = s.hang(s.a, s.f);
    // A point strictly inside the curve, whose ten entries run from one end at index 0 to the
    // other at index 9.
    t_Point_KIV* interne = s.courbe->Vecteurs[4];
    struct Row
    {
        char const* name;
        t_Point_KIV* v;
        // Written by hand rather than taken from segments.size(), so the counting call and the
        // listing call are checked against separate values.
        short count;
        std::vector<t_Segment_KIV> segments;
    };
    // A is an end of A-B, D-A, ea and af, which makes 4; ef does not touch it. The point inside
    // the curve lies on stretch B-C but is an end of none, so it counts 0.
    Row const rows[] = {
        // The contour's first point: the stretch starting there first, the one ending there last.
        {"hard point with two links",
         s.a,
         4,
         {s.contour(nullptr, s.a, s.b), s.contour(nullptr, s.d, s.a), s.link(ea), s.link(af)}},
        {"curve end", s.c, 2, {s.contour(s.courbe, s.b, s.c), s.contour(nullptr, s.c, s.d)}},
        {"curve point", interne, 0, {}},
        {"free point", s.f, 2, {s.link(ef), s.link(af)}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SEG_Get_Nb_Segments_Sur_Ce_Vecteur(g, row.v), row.count);
        Segments l;
        // Already in the list before the call, to show that the stretches found are added after
        // what is there. The list frees it.
        t_Segment_KIV* avant = new t_Segment_KIV();
        l.liste.Ajouter_Fin(avant);
        SEG_Get_Segments_Sur_Ce_Vecteur(g, row.v, &l.liste);
        std::vector<t_Segment_KIV> attendu{t_Segment_KIV()};
        attendu.insert(attendu.end(), row.segments.begin(), row.segments.end());
        expectSegments(l.vues(), attendu);
        // Checks the address, since expectSegments compares contents and would accept another
        // blank view in its place.
        EXPECT_EQ(l.liste.Get_Premier(), avant);
    }
    // With a link to test it against, a missing point is refused; the listing matches nothing.
    EXPECT_THROW(SEG_Get_Nb_Segments_Sur_Ce_Vecteur(g, nullptr), KivSystem::AssertionError);
    Segments l;
    SEG_Get_Segments_Sur_Ce_Vecteur(g, nullptr, &l.liste);
    EXPECT_EQ(l.liste.Get_Nb_Elements(), 0);
    EXPECT_THROW(SEG_Get_Nb_Segments_Sur_Ce_Vecteur(nullptr, s.a), KivSystem::AssertionError);
    EXPECT_THROW(SEG_Get_Segments_Sur_Ce_Vecteur(nullptr, s.a, &l.liste), KivSystem::AssertionError);
    EXPECT_THROW(SEG_Get_Segments_Sur_Ce_Vecteur(g, s.a, nullptr), KivSystem::AssertionError);
}

TEST(Segments, LinksOfTheGroupGoToTheFrontInReverseChainOrder)
{
    Square s;
    Groupe_Objet* g = s.fixture.group();
    Lien_Objet* l1 = s.hang(s.a, s.e);
    Lien_Objet* l2 = s.hang(s.e, s.f);
    Lien_Objet* l3 = s.hang(s.f, s.a);
    Segments l;
    // Each link is put at the front in turn, so after l1, l2 and l3 this blank view has moved from
    // first to last.
    l.liste.Ajouter_Fin(new t_Segment_KIV());
    // The square's outline belongs to the same group, yet its four stretches are not expected:
    // this call lists links alone.
    SEG_Avoir_Segments_Groupe(g, &l.liste);
    expectSegments(l.vues(), {s.link(l3), s.link(l2), s.link(l1), t_Segment_KIV()});
    EXPECT_THROW(SEG_Avoir_Segments_Groupe(nullptr, &l.liste), KivSystem::AssertionError);
    EXPECT_THROW(SEG_Avoir_Segments_Groupe(g, nullptr), KivSystem::AssertionError);
}

TEST(Segments, ContourStretchesComeInReverseContourOrder)
{
    Square s;
    Groupe_Objet* g = s.fixture.group();
    struct Row
    {
        char const* name;
        t_Point_KIV* de;
        t_Point_KIV* a;
        std::vector<t_Segment_KIV> segments;
    };
    // Named in contour order. The rows below list them backwards, because each stretch met on the
    // walk goes to the front of the list.
    t_Segment_KIV const ab = s.contour(nullptr, s.a, s.b);
    t_Segment_KIV const bc = s.contour(s.courbe, s.b, s.c);
    t_Segment_KIV const cd = s.contour(nullptr, s.c, s.d);
    t_Segment_KIV const da = s.contour(nullptr, s.d, s.a);
    // From D to B the walk takes D-A then A-B, passing the contour's first point, and the list
    // reads ab, da. Equal bounds mean a full turn, not an empty one: from C it takes cd, da, ab,
    // bc. A single bound is ignored and the whole contour is listed.
    Row const rows[] = {
        {"whole contour", nullptr, nullptr, {da, cd, bc, ab}},
        {"only one bound given", s.c, nullptr, {da, cd, bc, ab}},
        {"from B to D", s.b, s.d, {cd, bc}},
        {"past the first point", s.d, s.b, {ab, da}},
        {"from C around to C", s.c, s.c, {bc, ab, da, cd}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Segments l;
        l.liste.Ajouter_Fin(new t_Segment_KIV());
        SEG_Avoir_Segments_Contour(g, s.gabarit, &l.liste, row.de, row.a);
        std::vector<t_Segment_KIV> attendu = row.segments;
        attendu.push_back(t_Segment_KIV());
        expectSegments(l.vues(), attendu);
    }
    Segments l;
    // Null bounds are allowed, as the first row shows, so they are not what is refused here: the
    // group, the outline and the list are, one at a time.
    EXPECT_THROW(SEG_Avoir_Segments_Contour(nullptr, s.gabarit, &l.liste, nullptr, nullptr), KivSystem::AssertionError);
    EXPECT_THROW(SEG_Avoir_Segments_Contour(g, nullptr, &l.liste, nullptr, nullptr), KivSystem::AssertionError);
    EXPECT_THROW(SEG_Avoir_Segments_Contour(g, s.gabarit, nullptr, nullptr, nullptr), KivSystem::AssertionError);
}

TEST(Segments, OfTwoCurvesOnTheSameEndsTheOneStartingAtTheStretchIsTaken)
{
    // A dart folded shut: a second curve from C back to B over the same ends.
    Square s;
    Groupe_Objet* g = s.fixture.group();
    // Runs from C to B, so it joins the same two corners as the square's own curve with the ends
    // swapped.
    Courbe_Objet* retour = new Courbe_Objet(s.c, t_Point2D(5, 5), s.b);
    // Found first, but it does not start at B.
    retour->Courbe_Suivante = s.gabarit->Premiere_Courbe;
    // Makes retour the head of the outline's curve chain, with the square's curve next. A search
    // that stopped at the first curve joining B and C would return the wrong one.
    s.gabarit->Premiere_Courbe = retour;
    Segments l;
    SEG_Avoir_Segments_Contour(g, s.gabarit, &l.liste, s.b, s.c);
    expectSegments(l.vues(), {s.contour(s.courbe, s.b, s.c)});
    // Undone by hand before the delete: the outline gets its own curve back as head, then retour
    // lets go of its two ends, which are still corners C and B of the outline, and of the next
    // curve. None of these may go away with retour.
    s.gabarit->Premiere_Courbe = s.courbe;
    retour->Vecteurs[0] = nullptr;
    retour->Vecteurs[9] = nullptr;
    retour->Courbe_Suivante = nullptr;
    delete retour;
}

TEST(Segments, ABrokenWalkIsRefusedAndAppendsNothing)
{
    struct Row
    {
        char const* name;
        // Damages a freshly built square before the walk; the two rows about bounds off the
        // contour leave it as it is.
        std::function<void(Square&)> abime;
        // The bounds are pointers to members because each row gets its own square, whose points do
        // not exist yet when the table is written. Null means that no bound is given.
        t_Point_KIV* Square::*de;
        t_Point_KIV* Square::*a;
    };
    Row const rows[] = {
        // The fixture's own outline starts on a curve point.
        {"first point a curve point", [](Square& s) { s.gabarit->Premier_Vecteur = s.courbe->Vecteurs[3]; }, nullptr,
         nullptr},
        {"start off the contour", [](Square&) {}, &Square::e, &Square::b},
        {"end off the contour", [](Square&) {}, &Square::b, &Square::e},
        {"end a curve point", [](Square& s) { s.f = s.courbe->Vecteurs[3]; }, &Square::a, &Square::f},
        // D leads back to B: the ring never comes back to A.
        {"ring closing elsewhere", [](Square& s) { s.d->Vecteur_Suivant = s.b; }, nullptr, nullptr},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Square s;
        Groupe_Objet* g = s.fixture.group();
        // This link would answer the search for E and A further down; the error expected there
        // shows that the contour is walked before the links are looked at.
        s.hang(s.a, s.e);
        row.abime(s);
        Segments l;
        l.liste.Ajouter_Fin(new t_Segment_KIV());
        // Read only after abime has run, since one row stores a curve point in f and names it
        // through that member.
        t_Point_KIV* de = row.de != nullptr ? s.*row.de : nullptr;
        t_Point_KIV* a = row.a != nullptr ? s.*row.a : nullptr;
        // A bad contour raises FatalError with this message, unlike a null argument, which raises
        // AssertionError.
        KivTest::expectThrow<KivSystem::FatalError>([&] { SEG_Avoir_Segments_Contour(g, s.gabarit, &l.liste, de, a); },
                                                    "Unexpected error.");
        // Rows without bounds are the ones that damage the outline itself. In the others the
        // outline is sound and just a bound is wrong, which the calls below, taking no bounds,
        // could not notice.
        if (row.de == nullptr) {
            // The group-wide walks meet the same outline.
            t_Segment_KIV out;
            KivTest::expectThrow<KivSystem::FatalError>(
                [&] { SEG_Sont_Extremites_Dans_Quel_Segment(g, s.e, s.a, &out); }, "Unexpected error.");
            KivTest::expectThrow<KivSystem::FatalError>([&] { SEG_Get_Segments_Sur_Ce_Vecteur(g, s.a, &l.liste); },
                                                        "Unexpected error.");
        }
        // The blank view is still alone after every call, so stretches met before the error, such
        // as A-B when the ring closes on B, do not stay in the list.
        EXPECT_EQ(l.liste.Get_Nb_Elements(), 1);
    }
    // The counting call is tried on a square of its own with the ring closing on B. No link is
    // hung here, so the error can only come from the contour.
    Square s;
    s.d->Vecteur_Suivant = s.b;
    KivTest::expectThrow<KivSystem::FatalError>([&] { SEG_Get_Nb_Segments_Sur_Ce_Vecteur(s.fixture.group(), s.a); },
                                                "Unexpected error.");
}

TEST(Segments, CrossingsLeaveTheSegmentsAsTheyWere)
{
    Square s;
    Groupe_Objet* g = s.fixture.group();
    t_Point_KIV* p1 = s.fixture.loosePoint(-10, 0);
    t_Point_KIV* p2 = s.fixture.loosePoint(10, 0);
    t_Point_KIV* q1 = s.fixture.loosePoint(1, -10);
    t_Point_KIV* q2 = s.fixture.loosePoint(1, 10);
    t_Point_KIV* r1 = s.fixture.loosePoint(-10, -5);
    t_Point_KIV* r2 = s.fixture.loosePoint(10, 5);
    // The three segments lie on y = 0, x = 1 and y = x / 2. So s1 and s2 meet at (1, 0), s1 and s3
    // at (0, 0), and s2 and s3 at (1, 0.5).
    t_Segment_KIV s1(g, nullptr, nullptr, nullptr, p1, p2);
    t_Segment_KIV s2(g, nullptr, nullptr, nullptr, q1, q2);
    t_Segment_KIV s3(g, nullptr, nullptr, nullptr, r1, r2);
    // Copies the coordinates out in list order; the points themselves stay with the list that owns
    // them.
    auto positions = [](t_Liste_Possedante<t_Point_KIV> const& points) {
        std::vector<t_Point2D> v;
        t_Iter_Liste_Possedante<t_Point_KIV> iter(points);
        t_Point_KIV* p = nullptr;
        while (iter.Suivant(&p))
            v.push_back(*p);
        return v;
    };
    // Order counts as well as position: the k-th crossing is compared with the k-th expected
    // point, within 1e-9 to allow for rounding.
    auto expectAt = [](std::vector<t_Point2D> const& got, std::vector<t_Point2D> const& expected) {
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].x, expected[k].x, 1e-9) << k;
            EXPECT_NEAR(got[k].y, expected[k].y, 1e-9) << k;
        }
    };
    {
        // The pairs (1, 2), (1, 3), (2, 3), in that order.
        t_NIntListe<t_Segment_KIV*> trois;
        for (t_Segment_KIV* seg : {&s1, &s2, &s3})
            trois.Ajouter_Fin(seg);
        t_Liste_Possedante<t_Point_KIV> points;
        SEG_Intersections_Liste_Segments(trois, &points);
        expectAt(positions(points), {{1, 0}, {0, 0}, {1, 0.5}});
    }
    {
        t_NIntListe<t_Segment_KIV*> un;
        un.Ajouter_Fin(&s1);
        t_Liste_Possedante<t_Point_KIV> points;
        // A single segment forms no pair, so the result stays empty and nothing is thrown.
        SEG_Intersections_Liste_Segments(un, &points);
        EXPECT_EQ(points.Get_Nb_Elements(), 0);
    }
    {
        t_NIntListe_Indicee<t_Segment_KIV*> premiers;
        premiers.Ajouter_Fin(&s3);
        t_NIntListe_Indicee<t_Segment_KIV*> seconds;
        seconds.Ajouter_Fin(&s1);
        seconds.Ajouter_Fin(&s2);
        t_Liste_Possedante<t_Point_KIV> points;
        // Crosses segments of the first list with those of the second only: s3 with s1, then s3
        // with s2. The crossing of s1 and s2 at (1, 0) is not expected, as both are in the second
        // list.
        SEG_Intersections_Listes_Segments(premiers, seconds, &points);
        expectAt(positions(points), {{0, 0}, {1, 0.5}});
    }
    {
        // The curved contour stretch B-C bulges out to x = 12.5 at mid-height.
        t_Point_KIV* h1 = s.fixture.loosePoint(5, 5);
        t_Point_KIV* h2 = s.fixture.loosePoint(20, 5);
        t_Segment_KIV courbe = s.contour(s.courbe, s.b, s.c);
        t_Segment_KIV travers(g, nullptr, nullptr, nullptr, h1, h2);
        // Keeps the curve's ten point pointers, and below its control point, to check afterwards
        // that the crossing left the curve with the same ones.
        std::vector<t_Point_KIV*> avant(s.courbe->Vecteurs, s.courbe->Vecteurs + 10);
        t_Point_KIV* controle = s.courbe->Vecteur_Ctl;
        t_Liste_Possedante<t_Point_KIV> points;
        SEG_Intersection_Segments(&courbe, &travers, &points);
        // The crossing line starts inside the square at x = 5 and ends outside at x = 20, so it
        // goes through the contour stretch once.
        ASSERT_EQ(points.Get_Nb_Elements(), 1);
        EXPECT_NEAR(positions(points)[0].y, 5, 1e-9);
        // The straight edge B-C would be met at x = 10, so a value above 12 proves that the curve
        // was followed and not the line between its ends.
        EXPECT_GT(positions(points)[0].x, 12);
        EXPECT_TRUE(same(courbe, s.contour(s.courbe, s.b, s.c)));
        EXPECT_TRUE(same(travers, t_Segment_KIV(g, nullptr, nullptr, nullptr, h1, h2)));
        EXPECT_EQ(std::vector<t_Point_KIV*>(s.courbe->Vecteurs, s.courbe->Vecteurs + 10), avant);
        EXPECT_EQ(s.courbe->Vecteur_Ctl, controle);
    }
    t_Liste_Possedante<t_Point_KIV> points;
    EXPECT_THROW(SEG_Intersection_Segments(nullptr, &s2, &points), KivSystem::AssertionError);
    EXPECT_THROW(SEG_Intersection_Segments(&s1, nullptr, &points), KivSystem::AssertionError);
    EXPECT_THROW(SEG_Intersection_Segments(&s1, &s2, nullptr), KivSystem::AssertionError);
    // Both lists are empty, so there is nothing to cross, and a null output is still refused.
    t_NIntListe_Indicee<t_Segment_KIV*> vide;
    EXPECT_THROW(SEG_Intersections_Listes_Segments(vide, vide, nullptr), KivSystem::AssertionError);
    EXPECT_THROW(SEG_Intersections_Liste_Segments(vide, nullptr), KivSystem::AssertionError);
}
