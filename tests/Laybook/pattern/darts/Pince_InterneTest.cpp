// The internal dart as an object: its pairs and accessors, its chain in a group,
// its queries, its reference copies, its copy into another group and its record.

#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace LaybookTest;

namespace {

using Slot = std::pair<short, short>;

// The order is what the tests index by: side 1 with positions 1 to 5 fills indices 0 to 4, side 2
// with positions 6 to 15 fills 5 to 14, and side 3 fills 15 to 24. The index arithmetic in the
// slot test breaks if this order changes.
std::vector<Slot> allSlots()
{
    std::vector<Slot> pairs;
    for (short p = 1; p <= 5; ++p)
        pairs.push_back({1, p});
    for (short s : {2, 3}) {
        for (short p = 6; p <= 15; ++p)
            pairs.push_back({s, p});
    }
    return pairs;
}

// Holds only for pairs that allSlots gives: it checks no upper bound, so (1, 6) would count as a
// punch here, while PII_Get_Avec_Poincon answers false for it.
bool isPunch(Slot s)
{
    return (s.first == 1 && s.second >= 3) || (s.first != 1 && s.second >= 9);
}

// Builds a plain point from the coordinates, so that EXPECT_EQ compares places. Comparing the
// vector pointers would ask for identity instead, which the dart's own copies must not share with
// the originals.
t_Point2D positionInterne(t_Point_KIV const* p)
{
    return t_Point2D(p->x, p->y);
}

} // namespace

// Fills each slot with a different vector, then tries pairs outside the scheme, then reads
// everything back. A pair mapped to the wrong slot, or two pairs sharing one, shows as a vector
// that differs from the one held for that index.
TEST(InternalDart, SlotSchemeKnowsOnlyItsTwentyFivePairs)
{
    DartGroup g;
    t_Pince_Interne* pince = PII_Nouvelle_Pince_Interne();
    std::vector<t_Point_KIV*> held;
    for (Slot s : allSlots()) {
        held.push_back(g.point(s.first, s.second));
        PII_Set_Vecteur(pince, s.first, s.second, held.back());
    }
    // Pairs with no slot: read as null, ignored when set.
    for (Slot s : std::vector<Slot>{{1, 6}, {2, 5}, {4, 6}, {0, 1}, {3, 16}, {1, 0}, {-2, 9}}) {
        EXPECT_EQ(PII_Get_Vecteur(pince, s.first, s.second), nullptr) << s.first << "/" << s.second;
        // The point at (9, 9) is in no slot, so if one of these calls wrote into a real slot, the
        // read-back below would find it there.
        PII_Set_Vecteur(pince, s.first, s.second, g.point(9, 9));
    }
    // Read back only after the pairs without a slot were set, so this pass also proves that those
    // calls left the 25 slots as they were.
    std::vector<Slot> const pairs = allSlots();
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        EXPECT_EQ(PII_Get_Vecteur(pince, pairs[k].first, pairs[k].second), held[k]);
        EXPECT_EQ(PII_Get_Avec_Poincon(pince, pairs[k].first, pairs[k].second), isPunch(pairs[k]));
    }
    EXPECT_EQ(pince->Extremite_1, held[0]);
    // Side 2 starts at index 5 and its first position is 6, so position 13 is 5 + (13 - 6) = 12.
    // In the same way index 15 + 2 is position 8 of side 3, which ties the fold field below to
    // that position.
    EXPECT_EQ(pince->Cote_2.Poincon_13, held[5 + 7]);
    EXPECT_EQ(pince->Cote_3.Pli_Vers_Extremite_2, held[15 + 2]);
    EXPECT_TRUE(PII_Est_Pince_Avec_Pli(pince, 2));
    // Only position 7 is cleared and position 8 still holds its vector, so a side with one fold
    // point left does not count as folded.
    PII_Set_Vecteur(pince, 3, 7, nullptr);
    EXPECT_FALSE(PII_Est_Pince_Avec_Pli(pince, 9)) << "any side but 2 is side 3";
    EXPECT_FALSE(PII_Get_Avec_Poincon(pince, 1, 6));
    PII_Detruire_Pince_Interne(pince);
}

// The side argument is not checked by these accessors: 2 means side 2 and other values fall to
// side 3, as the calls with 7 and 0 show. The second half passes null to the free functions and to
// the copying constructor, and expects a refusal from each call.
TEST(InternalDart, SideAccessorsAndTheirZero)
{
    t_Pince_Interne pince;
    PII_Set_Long_Finie(&pince, 3, 4.5);
    EXPECT_EQ(PII_Get_Long_Finie(&pince, 7), 4.5);
    // A finished length this close to zero reads back as exactly 0.0, while the two punch
    // distances below keep the same 0.000004. The difference is part of the behaviour, so the
    // accessors cannot share one rounding rule.
    PII_Set_Long_Finie(&pince, 2, 0.000004);
    EXPECT_EQ(PII_Get_Long_Finie(&pince, 2), 0.0);
    PII_Set_Dist_Poincon(&pince, 2, 0.000004);
    EXPECT_EQ(PII_Get_Dist_Poincon(&pince, 2), 0.000004);
    // Still zero after side 2 was set, so the two sides do not share their distance.
    EXPECT_EQ(PII_Get_Dist_Poincon(&pince, 3), 0.0);
    PII_Set_Dist_Poincon_Cote(&pince, 0.000004);
    EXPECT_EQ(PII_Get_Dist_Poincon_Cote(&pince), 0.000004);
    pince.Cote_3.Longueur_Pli = 1.5;
    EXPECT_EQ(PII_Get_Longueur_Pli(&pince, 0), 1.5);
    t_NIntListe<t_Objet_KIV*> objets;
    pince.Ajouter_Sous_Objets(&objets);
    EXPECT_EQ(objets.Get_Premier_Elem(), nullptr);

    // One of the dart's own reference copies serves as the vector argument, so the calls need no
    // point of the group.
    t_Point_KIV* v = pince.Copie_Extremite_1;
    short c = 0;
    short p = 0;
    t_Pince_Interne* trouve = nullptr;
    DartGroup g;
    Groupe_Objet& groupe = *g.group();
    std::vector<std::function<void()>> const sansPince{
        [&] { PII_Get_Vecteur(nullptr, 1, 1); },
        [&] { PII_Set_Vecteur(nullptr, 1, 1, v); },
        [&] { PII_Est_Pince_Avec_Pli(nullptr, 2); },
        [&] { PII_Get_Longueur_Pli(nullptr, 2); },
        [&] { PII_Set_Long_Finie(nullptr, 2, 1); },
        [&] { PII_Get_Dist_Poincon_Cote(nullptr); },
        [&] { PII_Get_Avec_Poincon(nullptr, 1, 3); },
        [&] { PII_Est_Dans_Cette_Pince(nullptr, v, &c, &p); },
        [&] { PII_Est_Dans_Cette_Pince(&pince, nullptr, &c, &p); },
        [&] { PII_Est_Poincon_Dans_Cette_Pince(&pince, v, nullptr, &p); },
        [&] { PII_Est_Poincon_Dans_Quelle_Pince(&groupe, v, nullptr, &c, &p); },
        [&] { PII_Gr_Est_Dans_Une_Pince(nullptr, v, &trouve, &c, &p); },
        [&] { PII_Get_Selection(nullptr); },
        [&] { PII_Aucun_Vecteur_Selectionne(nullptr); },
        [&] { PII_Remplacer_Vecteur(nullptr, v, v); },
        [&] { PII_Ajuster_V_Copie(nullptr); },
        [&] { PII_Detruire_Pince_Interne(nullptr); },
        [&] { PII_Gr_Avoir_Nombre_Pinces(nullptr); },
        [&] { PII_Gr_Ajouter_Pince(&groupe, nullptr); },
        [&] { PII_Gr_Retirer_Pince(nullptr, &pince); },
        [&] { PII_Gr_Avoir_Pince_Suivante(&groupe, nullptr); },
        [&] { t_Pince_Interne copie(nullptr, &groupe, &groupe, 0); },
    };
    // Each call runs by itself, so one that fails to throw is reported with its index and does not
    // hide those after it.
    for (std::size_t k = 0; k < sansPince.size(); ++k)
        EXPECT_EQ(failure(sansPince[k]), "assert") << "call " << k;
}

// The slots hold two deliberate cases: a vector that sits only in a punch slot, and e1, which sits
// both in shape slot 1/1 and in punch slot 3/12. The second one separates the general search from
// the punch search, since each must report a different pair for the same vector.
TEST(InternalDart, QueriesSearchTheSlotsInOrder)
{
    StandardDart d;
    t_Point_KIV* punch = d.point(0, 1);
    t_Point_KIV* outside = d.point(5, 5);
    PII_Set_Vecteur(d.pince, 2, 9, punch);
    PII_Set_Vecteur(d.pince, 3, 12, d.e1);

    short c = 7;
    short p = 7;
    EXPECT_TRUE(PII_Est_Dans_Cette_Pince(d.pince, punch, &c, &p));
    EXPECT_EQ(std::make_pair(c, p), std::make_pair(short(2), short(9)));
    EXPECT_TRUE(PII_Est_Dans_Cette_Pince(d.pince, d.e1, &c, &p));
    EXPECT_EQ(std::make_pair(c, p), std::make_pair(short(1), short(1))) << "the first slot holding it";
    // A miss of the general search writes 0/0, where the punch search below keeps what the caller
    // had. Callers cannot treat the two alike after a false answer.
    EXPECT_FALSE(PII_Est_Dans_Cette_Pince(d.pince, outside, &c, &p));
    EXPECT_EQ(std::make_pair(c, p), std::make_pair(short(0), short(0)));

    // The punch search sees punch pairs only and leaves its outputs alone on a miss.
    c = 7;
    p = 7;
    EXPECT_FALSE(PII_Est_Poincon_Dans_Cette_Pince(d.pince, d.s2, &c, &p));
    EXPECT_EQ(std::make_pair(c, p), std::make_pair(short(7), short(7)));
    // The general search gave 1/1 for this vector. The punch search passes over the shape slots
    // and so arrives at 3/12.
    EXPECT_TRUE(PII_Est_Poincon_Dans_Cette_Pince(d.pince, d.e1, &c, &p));
    EXPECT_EQ(std::make_pair(c, p), std::make_pair(short(3), short(12)));

    // Over the chain: the first dart holding the vector.
    t_Pince_Interne* second = d.dart(d.point(10, 0), d.point(10, 10), d.point(8, 5), outside);
    // Starts on the wrong dart, so the comparison with the second one proves that the search wrote
    // its answer. The vector is that dart's last shape point, hence the pair 3/6.
    t_Pince_Interne* trouve = d.pince;
    EXPECT_TRUE(PII_Gr_Est_Dans_Une_Pince(d.group(), outside, &trouve, &c, &p));
    EXPECT_EQ(trouve, second);
    EXPECT_EQ(std::make_pair(c, p), std::make_pair(short(3), short(6)));
    EXPECT_FALSE(PII_Gr_Est_Dans_Une_Pince(d.group(), d.point(1, 1), &trouve, &c, &p));
    EXPECT_EQ(trouve, nullptr);
    // Set to the second dart first, so that finding the punch has to change it back to the first.
    trouve = second;
    EXPECT_TRUE(PII_Est_Poincon_Dans_Quelle_Pince(d.group(), punch, &trouve, &c, &p));
    EXPECT_EQ(trouve, d.pince);
    // The vector is in the chain, but in shape slot 3/6, so the punch search misses it and leaves
    // the dart argument alone. The general chain search sets it to null on a miss.
    EXPECT_FALSE(PII_Est_Poincon_Dans_Quelle_Pince(d.group(), outside, &trouve, &c, &p));
    EXPECT_EQ(trouve, d.pince) << "left as it was";

    // Selection over the held vectors only.
    for (t_Point_KIV* v : {d.e1, d.e2, d.s2, d.s3})
        Set_Selection_Vecteur(v, true);
    EXPECT_FALSE(PII_Get_Selection(d.pince)) << "the punch is not selected";
    // With four of five vectors selected, both questions answer false: one asks for all held
    // vectors, the other for none, so neither is the negation of the other.
    EXPECT_FALSE(PII_Aucun_Vecteur_Selectionne(d.pince));
    Set_Selection_Vecteur(punch, true);
    EXPECT_TRUE(PII_Get_Selection(d.pince));
    for (t_Point_KIV* v : {d.e1, d.e2, d.s2, d.s3, punch})
        Set_Selection_Vecteur(v, false);
    EXPECT_TRUE(PII_Aucun_Vecteur_Selectionne(d.pince));
}

// Builds a chain from both ends, then checks that refused calls leave it intact, and finally
// removes from the middle and from the front. The order a, b, c is compared after each step,
// because a damaged link would otherwise show only in a later walk.
TEST(InternalDart, ChainOfAGroup)
{
    DartGroup g;
    DartGroup other;
    Groupe_Objet* groupe = g.group();
    EXPECT_EQ(PII_Gr_Avoir_Derniere_Pince(groupe), nullptr);
    t_Pince_Interne* a = PII_Nouvelle_Pince_Interne();
    t_Pince_Interne* b = PII_Nouvelle_Pince_Interne();
    t_Pince_Interne* c = PII_Nouvelle_Pince_Interne();
    // The first dart goes in through the append form while the chain is empty, so that form must
    // also set the head. Adding a in front and c behind then gives a, b, c.
    PII_Gr_Ajouter_Pince_Fin(groupe, b);
    PII_Gr_Ajouter_Pince(groupe, a);
    PII_Gr_Ajouter_Pince_Fin(groupe, c);
    auto chain = [](Groupe_Objet* gr) {
        std::vector<t_Pince_Interne*> v;
        // The limit of 10 ends the walk if a fault ever ties the chain into a ring; the test then
        // fails on the comparison instead of hanging.
        for (t_Pince_Interne* p = PII_Gr_Avoir_Premiere_Pince(gr); p != nullptr && v.size() < 10;
             p = PII_Gr_Avoir_Pince_Suivante(gr, p))
            v.push_back(p);
        return v;
    };
    std::vector<t_Pince_Interne*> const abc{a, b, c};
    EXPECT_EQ(chain(groupe), abc);
    EXPECT_EQ(PII_Gr_Avoir_Derniere_Pince(groupe), c);
    EXPECT_EQ(PII_Gr_Avoir_Nombre_Pinces(groupe), 3);

    // A listed dart added again would ring or cut the chain: refused, nothing changed.
    for (t_Pince_Interne* listed : abc) {
        EXPECT_EQ(failure([&] { PII_Gr_Ajouter_Pince(groupe, listed); }), "assert");
        EXPECT_EQ(failure([&] { PII_Gr_Ajouter_Pince_Fin(groupe, listed); }), "assert");
        EXPECT_EQ(chain(groupe), abc);
    }
    // A dart with a successor is not destroyed: it would leave the chain on freed memory.
    EXPECT_EQ(failure([&] { PII_Detruire_Pince_Interne(a); }), "assert");
    EXPECT_EQ(chain(groupe), abc);

    // Removing a dart of another group changes neither chain.
    t_Pince_Interne* d = other.dart(other.point(0, 0), other.point(0, 1), other.point(-1, 0), other.point(1, 0));
    PII_Gr_Retirer_Pince(groupe, d);
    EXPECT_EQ(chain(groupe), abc);
    EXPECT_EQ(chain(other.group()), std::vector<t_Pince_Interne*>{d});

    PII_Gr_Retirer_Pince(groupe, b);
    // Removal has to clear the successor, since a dart that still has one is refused by
    // PII_Detruire_Pince_Interne. That is why b can be destroyed just below.
    EXPECT_EQ(b->Pince_Suivante, nullptr);
    EXPECT_EQ(chain(groupe), (std::vector<t_Pince_Interne*>{a, c}));
    PII_Detruire_Pince_Interne(b);
    PII_Gr_Retirer_Pince(groupe, a);
    EXPECT_EQ(chain(groupe), std::vector<t_Pince_Interne*>{c});
    // Once removed, a dart may be added again; only a dart that is still listed is refused.
    PII_Gr_Ajouter_Pince(groupe, a);
    EXPECT_EQ(chain(groupe), (std::vector<t_Pince_Interne*>{a, c}));
}

// A refresh carries position, selection and irregular grading from the shape vectors to the dart's
// own copies. It is all or nothing: the shape vectors must all be present before the first copy is
// written.
TEST(InternalDart, ReferenceCopiesAreRefreshedWhole)
{
    StandardDart d;
    makeIrregular(*d.s2, {{0, 0}, {-1, 0}, {-2, 0}});
    Set_Selection_Vecteur(d.e2, true);
    PII_Ajuster_V_Copie(d.pince);
    EXPECT_EQ(positionInterne(d.pince->Copie_Extremite_2), t_Point2D(0, 10));
    EXPECT_TRUE(Get_Selection_Vecteur(d.pince->Copie_Extremite_2));
    ASSERT_NE(d.pince->Cote_2.Copie_Point_Cote->Gradation_Irreguliere, nullptr);
    EXPECT_EQ(positionInterne(d.pince->Cote_3.Copie_Point_Cote), t_Point2D(2, 5));
    EXPECT_NE(d.pince->Copie_Extremite_1, d.e1) << "the copies are the dart's own";

    // A missing shape vector: refused before any copy changes.
    *d.e1 = t_Point2D(0, -1);
    // End 1 has just moved to (0, -1) while a side point is now missing. If the refresh copied as
    // it checked, the copy of end 1 would already have moved; it stays at (0, 0).
    PII_Set_Vecteur(d.pince, 3, 6, nullptr);
    EXPECT_EQ(failure([&] { PII_Ajuster_V_Copie(d.pince); }), "Copy vector fail.");
    EXPECT_EQ(positionInterne(d.pince->Copie_Extremite_1), t_Point2D(0, 0));
    PII_Set_Vecteur(d.pince, 3, 6, d.s3);

    // The group's refresh of copied objects reaches a listed dart.
    t_NIntListe<t_Objet_KIV*> objets;
    // Works only because the side point was put back above. The move of end 1 that the refused
    // refresh left out now arrives, and its copy goes from (0, 0) to (0, -1).
    objets.Ajouter_Fin(d.pince);
    Ajuster_Vecteurs_Copie(objets);
    EXPECT_EQ(positionInterne(d.pince->Copie_Extremite_1), t_Point2D(0, -1));
}

// Places e1 in an end slot, a punch slot and a fold slot on each side, so one replacement shows at
// once which kinds of slot follow the new vector and which keep the old one.
TEST(InternalDart, ReplacementTouchesShapeAndFoldSlotsOnly)
{
    StandardDart d;
    t_Point_KIV* punch = d.point(0, 1);
    t_Point_KIV* fold = d.point(-1, 0);
    t_Point_KIV* nouveau = d.point(7, 7);
    PII_Set_Vecteur(d.pince, 1, 3, d.e1);
    PII_Set_Vecteur(d.pince, 2, 7, d.e1);
    PII_Set_Vecteur(d.pince, 2, 8, fold);
    PII_Set_Vecteur(d.pince, 3, 8, d.e1);
    PII_Set_Vecteur(d.pince, 2, 9, punch);
    t_Point_KIV* copie = d.pince->Copie_Extremite_1;

    // Through the group: links, darts and outline features alike.
    Gr_Remplacer_Vecteur_Dans_Objets(d.group(), d.e1, nouveau);
    EXPECT_EQ(d.pince->Extremite_1, nouveau);
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 2, 7), nouveau);
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 3, 8), nouveau);
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 1, 3), d.e1) << "a punch keeps its vector";
    EXPECT_EQ(d.pince->Copie_Extremite_1, copie);

    // One slot per group: end 1 before end 2, the first of positions 6 to 8 per side.
    PII_Set_Vecteur(d.pince, 1, 2, nouveau);
    PII_Set_Vecteur(d.pince, 2, 6, nouveau);
    // The replacement vector now sits in 1/1, 1/2, 2/6, 2/7 and 3/8. One call changes the first
    // match among the ends, on side 2 and on side 3, so 1/1, 2/6 and 3/8 go back to e1 while 1/2
    // and 2/7 keep it.
    PII_Remplacer_Vecteur(d.pince, nouveau, d.e1);
    EXPECT_EQ(d.pince->Extremite_1, d.e1);
    EXPECT_EQ(d.pince->Extremite_2, nouveau);
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 2, 6), d.e1);
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 2, 7), nouveau);
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 3, 8), d.e1);

    PII_Remplacer_Vecteur(d.pince, punch, nouveau);
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 2, 9), punch);
    // No vector was there: empty fold pairs stay empty.
    PII_Remplacer_Vecteur(d.pince, nullptr, nouveau);
    // A null old vector would match this empty slot, so a plain pointer comparison without a null
    // check would fill it with the new vector.
    EXPECT_EQ(PII_Get_Vecteur(d.pince, 3, 7), nullptr);
}

namespace {

// Two groups with their free points in the same places: a dart with folds, punches
// and reals in the first.
struct InterneCopyCase
{
    // Point k lies at (k, k) in both groups, so equal places identify counterparts. Points 0 to 7
    // go into the dart's slots; point 8 stays spare for a dart that is already in the target.
    InterneCopyCase()
    {
        for (DartGroup* g : {&source, &target}) {
            // The comparison gives 0 for the source and 1 for the target, which is the index into
            // the points array.
            for (double k = 0; k < 9; ++k)
                points[g == &target].push_back(g->point(k, k));
        }
        std::vector<t_Point_KIV*> const& p = points[0];
        pince = source.dart(p[0], p[1], p[2], p[3]);
        PII_Set_Vecteur(pince, 2, 7, p[4]);
        PII_Set_Vecteur(pince, 2, 8, p[5]);
        PII_Set_Vecteur(pince, 1, 4, p[6]);
        PII_Set_Vecteur(pince, 3, 15, p[7]);
        PII_Set_Dist_Poincon(pince, 2, 0.5);
        PII_Set_Long_Finie(pince, 3, 1.25);
        pince->Cote_2.Longueur_Pli = 0.75;
        PII_Set_Dist_Poincon_Cote(pince, 0.2);
        *pince->Copie_Extremite_2 = t_Point2D(4, 4);
    }

    DartGroup source;
    DartGroup target;
    std::vector<t_Point_KIV*> points[2];
    t_Pince_Interne* pince = nullptr;
};

} // namespace

// Copies the same dart in both modes. Mode 0 takes the target's counterpart by place and gives the
// copy a new identifier; mode 1 looks vectors up by identifier and keeps the identifiers of the
// dart and its reference copy.
TEST(InternalDart, CopyIntoAnotherGroup)
{
    for (CDbCopie mode : {0, 1}) {
        InterneCopyCase c;
        std::vector<t_Point_KIV*> const& t = c.points[1];
        if (mode == 1) {
            // Found by identifier: the target's points carry the source's, shuffled.
            for (std::size_t k = 0; k < 8; ++k)
                t[(k + 1) % 8]->Set_Num_ID(c.points[0][k]->Get_Num_ID());
        }
        // In mode 1 target point k + 1 carries the identifier of source point k, with point 7
        // wrapping to 0. Slot 1/1 must then hold target point 1 instead of 0, so a copy that still
        // went by place would fail.
        auto expected = [&](std::size_t k) { return mode == 0 ? t[k] : t[(k + 1) % 8]; };
        // An earlier dart in the target makes the order visible: the constructor itself adds the
        // copy, and it must go behind this one.
        t_Pince_Interne* already = c.target.dart(t[8], t[8], t[8], t[8]);
        auto* copie = new t_Pince_Interne(c.pince, c.source.group(), c.target.group(), mode);
        SCOPED_TRACE(mode);
        EXPECT_EQ(PII_Gr_Avoir_Derniere_Pince(c.target.group()), copie);
        EXPECT_EQ(already->Pince_Suivante, copie);
        EXPECT_EQ(copie->Get_Num_ID() == c.pince->Get_Num_ID(), mode == 1);
        EXPECT_EQ(copie->Extremite_1, expected(0));
        EXPECT_EQ(copie->Extremite_2, expected(1));
        EXPECT_EQ(copie->Cote_2.Point_Cote, expected(2));
        EXPECT_EQ(copie->Cote_3.Point_Cote, expected(3));
        EXPECT_EQ(PII_Get_Vecteur(copie, 2, 7), expected(4));
        EXPECT_EQ(PII_Get_Vecteur(copie, 2, 8), expected(5));
        EXPECT_EQ(PII_Get_Vecteur(copie, 1, 4), expected(6));
        EXPECT_EQ(PII_Get_Vecteur(copie, 3, 15), expected(7));
        EXPECT_EQ(PII_Get_Vecteur(copie, 3, 7), nullptr);
        EXPECT_EQ(PII_Get_Vecteur(copie, 1, 3), nullptr);
        EXPECT_NE(copie->Copie_Extremite_2, c.pince->Copie_Extremite_2);
        // The source's copy was moved to (4, 4) while its end 2 lies at (1, 1). Finding (4, 4)
        // here shows that the reference copy is taken over as it stands and not refreshed from the
        // new end.
        EXPECT_EQ(positionInterne(copie->Copie_Extremite_2), t_Point2D(4, 4));
        EXPECT_EQ(copie->Copie_Extremite_2->Get_Num_ID() == c.pince->Copie_Extremite_2->Get_Num_ID(), mode == 1);
        EXPECT_EQ(PII_Get_Dist_Poincon(copie, 2), 0.5);
        EXPECT_EQ(PII_Get_Long_Finie(copie, 3), 1.25);
        EXPECT_EQ(PII_Get_Longueur_Pli(copie, 2), 0.75);
        EXPECT_EQ(PII_Get_Dist_Poincon_Cote(copie), 0.2);
    }
}

TEST(InternalDart, FailedCopyIsNeverChained)
{
    InterneCopyCase c;
    // A punch that is no point of its group has no place to be found by.
    t_Point_KIV* stray = c.source.pattern.loosePoint(3, 3);
    PII_Set_Vecteur(c.pince, 2, 12, stray);
    EXPECT_EQ(failure([&] { new t_Pince_Interne(c.pince, c.source.group(), c.target.group(), 0); }),
              "Unexpected error.");
    // When a constructor throws, new releases the storage again. A dart chained before its vectors
    // were resolved would therefore leave the target group pointing at freed memory.
    EXPECT_EQ(PII_Gr_Avoir_Premiere_Pince(c.target.group()), nullptr);
}

// The target's mirror still names the source dart in one pair. A mode 0 copy gets a new
// identifier, so the constructor has to replace the old one in that pair and leave the other side
// as it was.
TEST(InternalDart, CopyRenamesTheDartInTheTargetMirror)
{
    InterneCopyCase c;
    auto* miroir = new t_Miroir();
    t_Paire_Miroir paire;
    paire.ID_Cote_Un = t_Miro_ID(c.pince->Get_Num_ID());
    paire.ID_Cote_Deux = t_Miro_ID(CDbID());
    miroir->Paires.Ajouter_Fin(paire);
    c.target.group()->Miroir = miroir;
    t_Pince_Interne* copie = new t_Pince_Interne(c.pince, c.source.group(), c.target.group(), 0);
    EXPECT_EQ(miroir->Paires.Get_Premier_Elem()->Valeur.ID_Cote_Un, t_Miro_ID(copie->Get_Num_ID()));
    EXPECT_EQ(miroir->Paires.Get_Premier_Elem()->Valeur.ID_Cote_Deux, paire.ID_Cote_Deux);
}

// ---------------------------------------------------------------------------------
// Record

namespace {

// The version given to reads and writes of the current record form. The skip sizes below show
// version 371 already taking as many bytes.
int const k_CurrentInterne = 4590;

// The identifier 5, as a file gives it.
CDbID idFive()
{
    // Going through the stream gives a fixed identifier, which the golden bytes need; one assigned
    // at creation could not be compared with them.
    Reading r(fromHexText("00000005"));
    return CDbID::read(r.stream);
}

// Free points 1 to 6: E1, E2, S2, S3 and two punches; the dart's reals set.
struct InterneRecordCase : DartGroup
{
    // The record names points by their number in the group, so the order in which they are created
    // here is part of the golden bytes: s2, s3, e1 and e2 are written as 3, 4, 1, 2.
    InterneRecordCase()
        : e1(point(0, 0)),
          e2(point(0, 10)),
          s2(point(-2, 5)),
          s3(point(2, 5)),
          p5(point(-1.5, 5)),
          p6(point(0, 5)),
          pince(dart(e1, e2, s2, s3))
    {
        pince->Set_Num_ID(idFive());
        PII_Set_Dist_Poincon(pince, 2, 0.5);
        PII_Set_Long_Finie(pince, 2, 1);
        PII_Set_Dist_Poincon_Cote(pince, 0.2);
        PII_Set_Vecteur(pince, 2, 9, p5);
        PII_Set_Vecteur(pince, 1, 4, p6);
    }

    // A dart read at the front of the chain, as the group reader does.
    t_Pince_Interne* readBack(QByteArray const& bytes, int version, qint64* consumed = nullptr)
    {
        // The dart is listed before it is read, so it is already part of the chain if the read
        // throws.
        t_Pince_Interne* lue = PII_Nouvelle_Pince_Interne();
        PII_Gr_Ajouter_Pince(group(), lue);
        Reading r(bytes);
        lue->read(r.stream, version, group());
        if (consumed != nullptr)
            *consumed = r.position();
        return lue;
    }

    // Members are initialised in the order declared here, whatever the constructor's list says.
    // Reordering them would renumber the points and change the written record; the dart comes last
    // because it needs the first four.
    t_Point_KIV *e1, *e2, *s2, *s3, *p5, *p6;
    t_Pince_Interne* pince;
};

char const* const k_GoldenInterne = "00000005 0003 0004 0001 0002 0000 0000 0000 0000"
                                    " 3F000000 3F800000 00000000 00000000 00000000 00000000 3E4CCCCD 0005"
                                    " 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"
                                    " 0000 0006 0000";

// The old form: no identifier, presence flags for the punches of axis 3, 4, 5 and
// of position 9 of each side.
QByteArray oldRecord(bool withSidePunchDistance)
{
    // Makes 50 bytes: eight point numbers take 16, three axis flags take 6, and each side takes 14
    // for one flag and three reals. The side punch distance adds 4, giving the 54 bytes expected
    // of version 300.
    QByteArray bytes = fromHexText("0003 0004 0001 0002 0000 0000 0000 0000"
                                   " 0001 0001 0001"
                                   " 0001 3F000000 3F800000 00000000"
                                   " 0001 00000000 00000000 00000000");
    if (withSidePunchDistance)
        bytes += fromHexText("3E800000");
    return bytes;
}

} // namespace

// Compares the written record with fixed bytes, reads it back and writes it again. The second
// write catches a value that is read into the wrong slot even where no separate check looks at it.
TEST(InternalDartRecord, CurrentFormAgainstGoldenBytes)
{
    InterneRecordCase r;
    QByteArray const bytes = recordBytes([&](QDataStream& s) { r.pince->write(s, k_CurrentInterne, r.group()); });
    EXPECT_EQ(hexText(bytes), hexText(fromHexText(k_GoldenInterne)));
    // 4 bytes of identifier, 8 point numbers of 2 bytes, 7 reals of 4 and 17 punch numbers of 2
    // make 4 + 16 + 28 + 34 = 82. The 17 punches are 3 on the axis and 7 on each side.
    EXPECT_EQ(bytes.size(), 82);
    // The same bytes for an old version: the writer knows one form.
    EXPECT_EQ(recordBytes([&](QDataStream& s) { r.pince->write(s, 300, r.group()); }), bytes);

    qint64 consumed = 0;
    t_Pince_Interne* lue = r.readBack(bytes, k_CurrentInterne, &consumed);
    EXPECT_EQ(consumed, 82);
    EXPECT_EQ(lue->Get_Num_ID(), idFive());
    EXPECT_EQ(PII_Gr_Avoir_Premiere_Pince(r.group()), lue) << "read to the front";
    EXPECT_EQ(lue->Cote_2.Point_Cote, r.s2);
    EXPECT_EQ(lue->Extremite_2, r.e2);
    EXPECT_EQ(PII_Get_Vecteur(lue, 2, 9), r.p5);
    EXPECT_EQ(PII_Get_Vecteur(lue, 1, 4), r.p6);
    EXPECT_FALSE(PII_Est_Pince_Avec_Pli(lue, 2));
    // Reals are stored in 32 bits, so 0.2 comes back as the nearest float widened to double;
    // comparing with plain 0.2 would fail.
    EXPECT_EQ(PII_Get_Dist_Poincon_Cote(lue), double(0.2f));
    EXPECT_EQ(positionInterne(lue->Cote_2.Copie_Point_Cote), t_Point2D(-2, 5)) << "copies refreshed";
    EXPECT_EQ(recordBytes([&](QDataStream& s) { lue->write(s, k_CurrentInterne, r.group()); }), bytes);

    // Skipping consumes what reading does.
    for (auto [version, size] : std::vector<std::pair<int, int>>{
             {k_CurrentInterne, 82}, {350, 78}, {371, 82}, {300, 54}, {270, 54}, {260, 50}}) {
        // The record is doubled so that skipping too far lands in valid bytes and shows as a wrong
        // position, not as a stream error.
        Reading skip(bytes + bytes);
        t_Pince_Interne::skip(skip.stream, version);
        EXPECT_EQ(skip.position(), size) << version;
    }
}

// Runs both old lengths. Their punches are stored as flags without a place, so reading has to
// create a point in the group for each flag that is set.
TEST(InternalDartRecord, OldFormsMakeTheirPunches)
{
    for (bool withDistance : {true, false}) {
        InterneRecordCase r;
        short const before = r.pointCount();
        t_Pince_Interne* lue = PII_Nouvelle_Pince_Interne();
        CDbID const created = lue->Get_Num_ID();
        PII_Gr_Ajouter_Pince(r.group(), lue);
        Reading reading(oldRecord(withDistance));
        lue->read(reading.stream, withDistance ? 300 : 260, r.group());
        SCOPED_TRACE(withDistance);
        EXPECT_EQ(reading.position(), withDistance ? 54 : 50);
        EXPECT_EQ(lue->Get_Num_ID(), created) << "old records carry no identifier";
        // Without the stored field the distance falls back to 0.2. This is the exact double,
        // unlike the 0.2f that a current record gives, because it never passed through 32 bits.
        EXPECT_EQ(PII_Get_Dist_Poincon_Cote(lue), withDistance ? 0.25 : 0.2);
        EXPECT_EQ(PII_Get_Dist_Poincon(lue, 2), 0.5);
        EXPECT_EQ(PII_Get_Long_Finie(lue, 2), 1.0);
        // Five flags are set, three on the axis and one per side, so exactly five points are
        // added. Each lies halfway between the side points (-2, 5) and (2, 5), which gives (0, 5).
        EXPECT_EQ(r.pointCount(), before + 5);
        for (Slot s : std::vector<Slot>{{1, 3}, {1, 4}, {1, 5}, {2, 9}, {3, 9}}) {
            t_Point_KIV* punch = PII_Get_Vecteur(lue, s.first, s.second);
            ASSERT_NE(punch, nullptr);
            EXPECT_EQ(positionInterne(punch), t_Point2D(0, 5)) << "between the side points until placed";
            EXPECT_EQ(punch->Caracteristique, 5);
        }
        EXPECT_EQ(positionInterne(lue->Copie_Extremite_2), t_Point2D(0, 10));
    }
}

// A record that fails must leave the dart and its group as they were before the read. Values
// therefore have to be read and checked before the first slot, identifier or new point is set.
TEST(InternalDartRecord, HostileBytesChangeNothing)
{
    QByteArray const golden = fromHexText(k_GoldenInterne);
    // Overwrites bytes in place and keeps the length, so a row fails for its value and not for a
    // shifted record. Offsets count bytes: the identifier is at 0, the side points at 4 and 6, the
    // reals start at 20 and the punches at 48.
    auto patched = [&](int offset, char const* hex) {
        QByteArray bytes = golden;
        QByteArray const part = fromHexText(hex);
        bytes.replace(offset, part.size(), part);
        return bytes;
    };
    struct Row
    {
        char const* name;
        QByteArray bytes;
        int version;
        char const* error;
    };
    // The expected text separates the stages: unusable reals, half a fold and short data give io,
    // a number beyond the six points gives assert, and a missing shape point fails as the refresh
    // of the copies does.
    std::vector<Row> rows{
        {"NaN punch distance", patched(20, "7FC00000"), k_CurrentInterne, "io"},
        {"infinite side punch distance", patched(44, "7F800000"), k_CurrentInterne, "io"},
        {"side point past the point list", patched(4, "0063"), k_CurrentInterne, "assert"},
        {"punch past the point list", patched(48, "7FFF"), k_CurrentInterne, "assert"},
        {"one fold point without the other", patched(12, "0005"), k_CurrentInterne, "io"},
        {"fold point toward end 2 alone (the other negative)", patched(12, "FFFF 0006"), k_CurrentInterne, "io"},
        {"no end 1", patched(8, "0000"), k_CurrentInterne, "Copy vector fail."},
        {"the identifier that names nothing", patched(0, "00000000"), k_CurrentInterne, "Unexpected error."},
        {"negative side point is none", patched(6, "FFFE"), k_CurrentInterne, "Copy vector fail."},
        {"old form, NaN fold length", oldRecord(true).replace(32, 4, fromHexText("FFC00000")), 300, "io"},
        {"old form, no end 2", oldRecord(true).replace(6, 2, fromHexText("0000")), 300, "Copy vector fail."},
    };
    // Each shorter length is tried, from the empty record up to one byte short, so a cut inside
    // any field is covered. The full length is left out because it reads correctly.
    for (int size = 0; size < golden.size(); ++size)
        rows.push_back({"truncated current form", golden.left(size), k_CurrentInterne, "io"});
    for (int size = 0; size < 54; ++size)
        rows.push_back({"truncated old form", oldRecord(true).left(size), 300, "io"});

    for (Row const& row : rows) {
        // A new group for each row keeps the dart and any points left by one failed read out of
        // the counts of the next.
        InterneRecordCase r;
        SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(row.bytes.size()) + " bytes");
        short const before = r.pointCount();
        t_Pince_Interne* lue = PII_Nouvelle_Pince_Interne();
        CDbID const id = lue->Get_Num_ID();
        PII_Gr_Ajouter_Pince(r.group(), lue);
        Reading reading(row.bytes);
        EXPECT_EQ(failure([&] { lue->read(reading.stream, row.version, r.group()); }), row.error);
        EXPECT_EQ(lue->Get_Num_ID(), id);
        for (Slot s : allSlots())
            EXPECT_EQ(PII_Get_Vecteur(lue, s.first, s.second), nullptr);
        EXPECT_EQ(PII_Get_Dist_Poincon(lue, 2), 0.0);
        // Matters most for the old form: a record without end 2 has all five punch flags set, and
        // its punches must not have been created when the read is refused.
        EXPECT_EQ(r.pointCount(), before);
    }
    // A truncated record cannot be skipped either.
    Reading court(golden.left(40));
    EXPECT_EQ(failure([&] { t_Pince_Interne::skip(court.stream, k_CurrentInterne); }), "io");
}
