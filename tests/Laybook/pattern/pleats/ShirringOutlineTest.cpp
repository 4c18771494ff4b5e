// What the outline and the group do with the shirrings they hold: copy them with an
// outline, eliminate them with it, list them, hand them to another outline, and
// replace a vector in them.

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/outlines/Iter_Obj_Referant_A_Pts_Internes.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "tests/Laybook/pattern/pleats/PleatRingFixture.h"

#include <gtest/gtest.h>

#include <vector>

using KivSystem::AssertionError;
using LaybookTest::PatternFixture;
using LaybookTest::PleatRing;

// Checks the chain of shirrings of an outline through the calls that copy, eliminate, list, merge
// and edit it. Each test builds a PleatRing, whose contour vectors are numbered from 1 to 10, and
// adds shirrings whose four ends point at contour or internal vectors. The tests that follow the
// chain itself read it back with PleatRing::chain, which gives order and identity in one
// comparison. The copy test runs once for each of the modes 0, 1 and 2; the others run once.
class ShirringOutlineCopy : public ::testing::TestWithParam<CDbCopie>
{};

TEST_P(ShirringOutlineCopy, ShirringsFollowTheModeInOrder)
{
    CDbCopie const mode = GetParam();
    PleatRing r;
    t_Point_KIV* interne = r.structure.internalPoint(r.gabarit, 15, 5);
    t_Shirring* a = r.shirring(r.v(3), r.v(6), r.v(8), r.v(9));
    // Values unlike those of the other shirring, so that a copy that skips the field or mixes up
    // the two records shows.
    a->Segment_1_Long_Ajout = 2.5;
    a->Segment_2_Algo_Smoothing = 3;
    // The mixed case: one end is an internal vector, and both ends of segment 2 are the same
    // contour vector.
    t_Shirring* b = r.shirring(interne, r.v(1), r.v(10), r.v(10));

    Gabarit_Objet* copie = new Gabarit_Objet(r.gabarit, r.structure.group(), r.structure.group(), false, mode);
    std::vector<t_Shirring*> const copies = PleatRing::chain(copie);
    // Fatal on a mismatch, because the loop below indexes copies[0] and copies[1].
    ASSERT_EQ(copies.size(), 2u);
    std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(copie);
    t_Point_KIV* const interne_copie = copie->Avoir_Vecteur_Interne_Selon_Index(1, false);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        t_Shirring const* source = k == 0 ? a : b;
        t_Shirring const* c = copies[k];
        EXPECT_NE(c, source);
        // Mode 0 must give the copy a new identifier; modes 1 and 2 must keep that of the source.
        EXPECT_EQ(c->Get_Num_ID() == source->Get_Num_ID(), mode != 0);
        EXPECT_EQ(c->Segment_1_Long_Ajout, source->Segment_1_Long_Ajout);
        EXPECT_EQ(c->Segment_2_Algo_Smoothing, source->Segment_2_Algo_Smoothing);
        for (short segment = 1; segment <= 2; ++segment) {
            for (short position = 1; position <= 2; ++position) {
                t_Point_KIV const* vs = SHR_Get_Vecteur(source, segment, position);
                t_Point_KIV const* vc = SHR_Get_Vecteur(c, segment, position);
                ASSERT_NE(vc, nullptr);
                // An internal vector has no place on the contour, so its counterpart is checked by
                // pointer and not by index.
                if (vs == interne) {
                    EXPECT_EQ(vc, interne_copie);
                } else {
                    EXPECT_EQ(G_Avoir_Index_Contour(copie, vc), G_Avoir_Index_Contour(r.gabarit, vs));
                    // Contour indexes start at 1 and the vector at 0: an end with index 3 must be
                    // anneau[2]. This also proves that the end belongs to the copy and no longer
                    // to the source outline.
                    EXPECT_EQ(vc, anneau[G_Avoir_Index_Contour(r.gabarit, vs) - 1]);
                }
            }
        }
    }
    // Elimination takes the shirrings off and destroys them with the rest.
    Eliminer_Un_Gabarit(nullptr, &copie);
    // The call takes the address of the pointer and sets it to null, so the caller keeps no stale
    // outline.
    EXPECT_EQ(copie, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShirringOutlineCopy, ::testing::Values(0, 1, 2));

TEST(ShirringOutlineCopy, AFailedLookupLeavesTheTargetChainAsItWas)
{
    PleatRing r;
    PleatRing cible;
    t_Shirring* deja = cible.shirring(cible.v(1), cible.v(2), cible.v(3), cible.v(4));
    t_Shirring* incomplet = r.shirring(r.v(3), r.v(6), r.v(8), nullptr);
    // The null fourth end cannot be matched in the target. When a constructor throws, new releases
    // the memory, so a record already linked into the chain would leave a dangling entry there.
    EXPECT_THROW(new t_Shirring(incomplet, r.gabarit, cible.gabarit, 1), AssertionError);
    EXPECT_EQ(PleatRing::chain(cible.gabarit), std::vector<t_Shirring*>{deja});
    EXPECT_THROW(new t_Shirring(nullptr, r.gabarit, cible.gabarit, 1), AssertionError);
    EXPECT_EQ(PleatRing::chain(cible.gabarit), std::vector<t_Shirring*>{deja});
}

TEST(ShirringOutline, SubObjectsListEachShirringAndNothingUnderIt)
{
    PleatRing r;
    t_Shirring* a = r.shirring(r.v(3), r.v(6), r.v(8), r.v(9));
    t_Shirring* b = r.shirring(r.v(1), r.v(2), r.v(4), r.v(4));
    t_NIntListe<t_Objet_KIV*> liste;
    // The list receives pointers to the objects of the outline itself, which is why a and b can be
    // found in it by address.
    r.gabarit->Ajouter_Sous_Objets(&liste);
    std::vector<t_Objet_KIV*> objets;
    for (t_Elem<t_Objet_KIV*>* e = liste.Get_Premier_Elem(); e != nullptr; e = liste.Get_Suivant(e))
        objets.push_back(e->Valeur);
    // The ten contour vectors, then the two shirrings, last.
    ASSERT_EQ(objets.size(), 12u);
    EXPECT_EQ(objets[10], static_cast<t_Objet_KIV*>(a));
    EXPECT_EQ(objets[11], static_cast<t_Objet_KIV*>(b));
}

TEST(ShirringOutline, AnotherOutlineHandsItsShirringsOverInOrder)
{
    PleatRing r;
    PleatRing autre;
    t_Shirring* a = r.shirring(r.v(3), r.v(6), r.v(8), r.v(9));
    t_Shirring* c = autre.shirring(autre.v(1), autre.v(2), autre.v(3), autre.v(4));
    t_Shirring* d = autre.shirring(autre.v(5), autre.v(6), autre.v(7), autre.v(8));
    // The receiver keeps its own shirring in front and takes the others behind it, in the order
    // they had.
    r.gabarit->Prends_Pinces_Plis_Shirrings_De(autre.gabarit);
    // The inner parentheses are needed: without them the preprocessor would split the braced list
    // at its commas into several macro arguments.
    EXPECT_EQ(PleatRing::chain(r.gabarit), (std::vector<t_Shirring*>{a, c, d}));
    // The giver must end up empty, or two outlines would hold the same records.
    EXPECT_EQ(autre.gabarit->Premier_Shirring, nullptr);
}

TEST(ShirringOutline, TheReferrerWalkFindsAShirringAndTheConversionReplacesItsFirstSlot)
{
    PleatRing r;
    t_Point_KIV* interne = r.structure.internalPoint(r.gabarit, 15, 5);
    t_Point_KIV* autre_interne = r.structure.internalPoint(r.gabarit, 16, 5);
    // The same internal vector fills two ends, the last of segment 1 and the first of segment 2,
    // to show how far the conversion goes.
    t_Shirring* s = r.shirring(r.v(3), interne, interne, r.v(9));
    EXPECT_TRUE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(r.gabarit, interne));
    // A second internal vector of the same outline, used by no shirring, shows that the walk
    // compares vectors and does not answer true for any internal one.
    EXPECT_FALSE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(r.gabarit, autre_interne));
    Traite_Objets_Referant_A_Point_Interne(r.gabarit, interne, r.v(6));
    EXPECT_EQ(s->Segment_1_Dernier, r.v(6));
    // One call changes one end of the shirring: the second reference still leads to the internal
    // vector.
    EXPECT_EQ(s->Segment_2_Premier, interne);
}

TEST(ShirringOutline, GroupReplacementTakesTheFirstMatchingSlotOfEachShirring)
{
    PleatRing r;
    // Vector 6 is at the second and third ends of a, and at the first and fourth of b. Only the
    // earlier one changes in each, and the change in a does not stop the walk before b.
    t_Shirring* a = r.shirring(r.v(3), r.v(6), r.v(6), r.v(9));
    t_Shirring* b = r.shirring(r.v(6), r.v(7), r.v(8), r.v(6));
    t_Point_KIV* nouveau = r.structure.pattern().loosePoint(1, 1);
    Gr_Remplacer_Vecteur_Dans_Objets(r.structure.group(), r.v(6), nouveau);
    EXPECT_EQ(a->Segment_1_Dernier, nouveau);
    EXPECT_EQ(a->Segment_2_Premier, r.v(6));
    EXPECT_EQ(b->Segment_1_Premier, nouveau);
    EXPECT_EQ(b->Segment_2_Dernier, r.v(6));
}
