// The seam object: its sides, its vectors by position and side, construction and
// copy through the creator, the value accessors and the seam list of an outline,
// with the misuses of that list refused before anything changes.

#include "Laybook/pattern/seams/Couture.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using SeamTest::ScopedCreator;
using SeamTest::SeamFixture;

namespace {

// A seam kind of another layer: it counts the seams alive, so a test sees which
// constructor the creator used and that every seam made is freed.
class CountedSeam : public t_Couture
{
public:
    // The value kept in constructeur is the number of parameters of the constructor that ran: 0,
    // 2, 4 or 6. The factory test reads it back to tell the creator's overloads apart.
    CountedSeam() : constructeur(0) { ++vivantes; }
    CountedSeam(t_Point_KIV* debut, t_Point_KIV* fin) : t_Couture(debut, fin), constructeur(2) { ++vivantes; }
    // The count goes up in the body, after the t_Couture part is built. If the base constructor
    // throws, neither this body nor the destructor runs, so a refused copy leaves vivantes as it
    // was.
    CountedSeam(Gabarit_Objet const* s, Gabarit_Objet* c, t_Couture* m, CDbCopie mode)
        : t_Couture(s, c, m, mode), constructeur(4)
    {
        ++vivantes;
    }
    CountedSeam(Gabarit_Objet const* s, Gabarit_Objet* c, t_Couture* m, t_Point_KIV* d, t_Point_KIV* f, CDbCopie mode)
        : t_Couture(s, c, m, d, f, mode), constructeur(6)
    {
        ++vivantes;
    }
    // Overrides the base destructor, so deleting through a t_Couture pointer, as the unique_ptrs
    // of the factory test do, still brings the count down.
    ~CountedSeam() override { --vivantes; }

    int constructeur;
    static int vivantes;
};
int CountedSeam::vivantes = 0;

// Follows the raw links instead of the list functions under test, so a fault in those cannot hide
// itself. The limit of 100 ends the walk on a list that has become a ring; the comparison then
// fails instead of hanging.
std::vector<t_Couture*> liste(Gabarit_Objet const* gabarit)
{
    std::vector<t_Couture*> coutures;
    for (t_Couture* c = gabarit->Premiere_Couture; c != nullptr && coutures.size() < 100; c = c->Couture_Suivante)
        coutures.push_back(c);
    return coutures;
}

} // namespace

TEST(SeamSides, IncrementAndOtherSide)
{
    // Holds the value before the increment, the value the expression returns and the value left in
    // the variable. Row{1, 1, 2} returns 1 and leaves 2, as a postfix operator does; 7 and -1 lie
    // outside the sides and stay as they are.
    struct Row
    {
        int avant, rendu, apres;
    };
    for (Row const& r : {Row{0, 0, 1}, Row{1, 1, 2}, Row{2, 2, 3}, Row{7, 7, 7}, Row{-1, -1, -1}}) {
        e_Cote_Couture cote = e_Cote_Couture(r.avant);
        EXPECT_EQ(cote++, e_Cote_Couture(r.rendu)) << r.avant;
        EXPECT_EQ(cote, e_Cote_Couture(r.apres)) << r.avant;
    }
    // Stepping past the end marker throws, and the variable must still hold the marker afterwards,
    // so the check comes before the write.
    e_Cote_Couture fin = e_Cote_Couture_Fin;
    KivTest::expectThrow<FatalError>([&] { fin++; }, "Unexpected error.");
    EXPECT_EQ(fin, e_Cote_Couture_Fin);

    // The answer is the departure side for anything that is not the departure side itself, so 0, 3
    // and 7 are accepted just as 2 is.
    for (int cote : {0, 2, 3, 7})
        EXPECT_EQ(COU_Avoir_Autre_Cote(e_Cote_Couture(cote)), e_Cote_Couture_Depart) << cote;
    EXPECT_EQ(COU_Avoir_Autre_Cote(e_Cote_Couture_Depart), e_Cote_Couture_Arrivee);
}

TEST(SeamAccessors, SideOneIsSideOneAndEveryOtherValueSideTwo)
{
    SeamFixture f;
    t_Couture* c = f.A;
    // None of these values is side 1, so each must reach the fields ending in 2. Side 1 is written
    // first with 1.5 and read after the 2.5 goes in, which shows that the second write did not
    // land on it.
    for (int cote : {0, 2, 3, -4}) {
        SCOPED_TRACE(cote);
        e_Cote_Couture const autre = e_Cote_Couture(cote);
        COU_Set_Valeur_De_Couture(c, e_Cote_Couture_Depart, 1.5);
        COU_Set_Valeur_De_Couture(c, autre, 2.5);
        EXPECT_EQ(c->Valeur_De_Couture_1, 1.5);
        EXPECT_EQ(c->Valeur_De_Couture_2, 2.5);
        EXPECT_EQ(COU_Get_Valeur_De_Couture(c, autre), 2.5);

        COU_Set_Est_Notch_For_Value(c, autre, true);
        EXPECT_TRUE(c->Est_Notch_For_Value_2);
        EXPECT_FALSE(c->Est_Notch_For_Value_1);
        EXPECT_TRUE(COU_Get_Est_Notch_For_Value(c, autre));
        // Cleared again so that the next pass proves its own write; a flag left true would let a
        // setter that does nothing go unnoticed.
        COU_Set_Est_Notch_For_Value(c, autre, false);

        COU_Set_Vecteur(c, autre, e_Position_Couture_Frontiere, f.p[3]);
        EXPECT_EQ(c->Vecteur_Frontiere_2, f.p[3]);
        EXPECT_EQ(c->Vecteur_Frontiere_1, f.p[0]);
        // Puts the original end vector back, so that each pass starts from p[1] and sees the
        // change to p[3], and the fixture's seam is whole after the loop.
        COU_Set_Vecteur(c, autre, e_Position_Couture_Frontiere, f.p[1]);
    }
    COU_Set_Est_Follow_Notch(c, true);
    COU_Set_Est_Variable(c, true);
    EXPECT_TRUE(COU_Get_Est_Follow_Notch(c));
    EXPECT_TRUE(COU_Get_Est_Variable(c));
    EXPECT_EQ(COU_Get_Segment_Interne(c), c->Segment_Interne);
    EXPECT_EQ(COU_Get_Etat(c), e_Etat_Coutures_Externe);

    // Any other position changes nothing.
    COU_Set_Vecteur(c, e_Cote_Couture_Depart, e_Position_Couture_Controle, f.p[3]);
    // The setter ignores a position it does not handle, while the getter throws on an unknown one.
    // The control position is ignored here too, although it can be read.
    COU_Set_Vecteur(c, e_Cote_Couture_Depart, e_Position_Couture(9), f.p[3]);
    EXPECT_EQ(c->Vecteur_Frontiere_1, f.p[0]);
    EXPECT_EQ(c->Segment_Interne->V1, f.i0);
}

TEST(SeamAccessors, VectorsByPositionAndSide)
{
    SeamFixture f;
    struct Row
    {
        t_Couture* couture;
        int position, cote;
        t_Point_KIV* attendu;
    };
    // Read straight from the curve, so the expected value does not come from the accessor being
    // tested.
    t_Point_KIV* controle_B = f.B->Segment_Interne->Courbe->Vecteur_Ctl;
    // Position 1 is the internal vector, 2 the boundary vector and 3 the control. The control
    // belongs to the curve and not to a side: side 5 still finds it on B, and A, which has no
    // curve, gives null for side 0 or 7 without an error.
    for (Row const& r : {Row{f.A, 2, 1, f.p[0]}, Row{f.A, 2, 2, f.p[1]}, Row{f.A, 1, 1, f.i0}, Row{f.A, 1, 2, f.i1},
                         Row{f.A, 3, 1, nullptr}, Row{f.A, 3, 0, nullptr}, Row{f.A, 3, 7, nullptr},
                         Row{f.B, 1, 2, f.p[2]}, Row{f.B, 3, 2, controle_B}, Row{f.B, 3, 5, controle_B}}) {
        SCOPED_TRACE(testing::Message() << r.position << "/" << r.cote);
        EXPECT_EQ(COU_Get_Vecteur(r.couture, e_Cote_Couture(r.cote), e_Position_Couture(r.position)), r.attendu);
        // The member takes the position first and the side second, the reverse of the free
        // function, so arguments copied from one call to the other need swapping.
        EXPECT_EQ(r.couture->Get_Vecteur(e_Position_Couture(r.position), e_Cote_Couture(r.cote)), r.attendu);
    }
    struct Faux
    {
        int position, cote;
    };
    // Reading is stricter than writing. For the boundary and internal positions a side other than
    // 1 or 2 throws, whereas the setters take such a value as side 2. Positions 0 and 4 throw even
    // with a valid side.
    for (Faux const& r : {Faux{2, 0}, Faux{2, 3}, Faux{1, 0}, Faux{1, -1}, Faux{0, 1}, Faux{4, 2}}) {
        SCOPED_TRACE(testing::Message() << r.position << "/" << r.cote);
        KivTest::expectThrow<FatalError>(
            [&] { COU_Get_Vecteur(f.A, e_Cote_Couture(r.cote), e_Position_Couture(r.position)); }, "Get vector error.");
    }
}

TEST(SeamAccessors, InternalVectorFollowsIntoTheCurve)
{
    SeamFixture f;
    // The curve keeps its own pointers to its ends, in Vecteurs[0] and Vecteurs[9], beside V1 and
    // V2 of the segment. Both copies must change together, or the curve would go on naming the old
    // vector.
    Courbe_Objet* courbe = f.B->Segment_Interne->Courbe;
    t_Point_KIV* nouveau = f.internalPoint(10, 1);
    COU_Set_Vecteur(f.B, e_Cote_Couture_Arrivee, e_Position_Couture_Interne, nouveau);
    EXPECT_EQ(f.B->Segment_Interne->V2, nouveau);
    EXPECT_EQ(courbe->Vecteurs[9], nouveau);
    t_Point_KIV* debut = f.internalPoint(8, 1);
    COU_Set_Vecteur(f.B, e_Cote_Couture_Depart, e_Position_Couture_Interne, debut);
    EXPECT_EQ(f.B->Segment_Interne->V1, debut);
    EXPECT_EQ(courbe->Vecteurs[0], debut);

    // A straight segment has no curve to follow.
    COU_Set_Vecteur(f.A, e_Cote_Couture(0), e_Position_Couture_Interne, debut);
    // Side 0 was passed, which counts as side 2, so V2 changes and V1 stays.
    EXPECT_EQ(f.A->Segment_Interne->V2, debut);
    EXPECT_EQ(f.A->Segment_Interne->V1, f.i0);

    // The null is refused before either copy is written: the segment and the curve both still name
    // debut.
    EXPECT_THROW(COU_Set_Vecteur(f.B, e_Cote_Couture_Depart, e_Position_Couture_Interne, nullptr), AssertionError);
    EXPECT_EQ(f.B->Segment_Interne->V1, debut);
    EXPECT_EQ(courbe->Vecteurs[0], debut);
}

TEST(SeamAccessors, NullSeamIsRefused)
{
    t_Couture* aucune = nullptr;
    // The calls are held as functions so that one loop can test them and report the index of the
    // one that failed to throw. The last entry passes a null outline instead of a null seam.
    std::vector<std::function<void()>> appels = {
        [&] { COU_Get_Segment_Interne(aucune); },
        [&] { COU_Get_Etat(aucune); },
        [&] { COU_Get_Valeur_De_Couture(aucune, e_Cote_Couture_Depart); },
        [&] { COU_Set_Valeur_De_Couture(aucune, e_Cote_Couture_Depart, 1.0); },
        [&] { COU_Get_Est_Notch_For_Value(aucune, e_Cote_Couture_Depart); },
        [&] { COU_Set_Est_Notch_For_Value(aucune, e_Cote_Couture_Depart, true); },
        [&] { COU_Get_Est_Follow_Notch(aucune); },
        [&] { COU_Set_Est_Follow_Notch(aucune, true); },
        [&] { COU_Get_Est_Variable(aucune); },
        [&] { COU_Set_Est_Variable(aucune, true); },
        [&] { COU_Get_Vecteur(aucune, e_Cote_Couture_Depart, e_Position_Couture_Frontiere); },
        [&] { COU_Set_Vecteur(aucune, e_Cote_Couture_Depart, e_Position_Couture_Frontiere, nullptr); },
        [&] { COU_Avoir_Couture_Suivante(aucune); },
        [&] { COU_Gab_Avoir_Etat_Coutures(nullptr); },
    };
    for (std::size_t i = 0; i < appels.size(); ++i)
        EXPECT_THROW(appels[i](), AssertionError) << i;
}

TEST(SeamObject, BuiltBetweenTwoVectors)
{
    SeamFixture f;
    // This constructor makes the segment itself and uses the two vectors twice, as the segment's
    // ends and as the boundary vectors. That is why contour points p[2] and p[3] also count as
    // internal points below.
    t_Couture_Std couture(f.p[2], f.p[3]);
    ASSERT_NE(couture.Segment_Interne, nullptr);
    EXPECT_EQ(couture.Segment_Interne->V1, f.p[2]);
    EXPECT_EQ(couture.Segment_Interne->V2, f.p[3]);
    EXPECT_EQ(couture.Segment_Interne->Courbe, nullptr);
    EXPECT_EQ(couture.Vecteur_Frontiere_1, f.p[2]);
    EXPECT_EQ(couture.Vecteur_Frontiere_2, f.p[3]);
    EXPECT_TRUE(couture.Refere_A_Pt_Interne(f.p[2]));
    EXPECT_TRUE(couture.Refere_A_Pt_Interne(f.p[3]));
    EXPECT_FALSE(couture.Refere_A_Pt_Interne(f.p[0]));
    EXPECT_EQ(couture.Etat, e_Etat_Coutures_Externe);

    // Starts at a value that none of the calls below gives back, so each write to it shows. A
    // vector that is not on the boundary still writes the variable, setting it to Aucun.
    e_Cote_Couture cote = e_Cote_Couture_Fin;
    EXPECT_TRUE(couture.Vecteur_Est_Frontiere(f.p[3], &cote));
    EXPECT_EQ(cote, e_Cote_Couture_Arrivee);
    EXPECT_TRUE(couture.Vecteur_Est_Frontiere(f.p[2], &cote));
    EXPECT_EQ(cote, e_Cote_Couture_Depart);
    EXPECT_FALSE(couture.Vecteur_Est_Frontiere(f.p[0], &cote));
    EXPECT_EQ(cote, e_Cote_Couture_Aucun);
    EXPECT_THROW(couture.Vecteur_Est_Frontiere(f.p[2], nullptr), AssertionError);

    // A seam on the same vector at both ends answers side 1.
    t_Couture_Std boucle(f.p[1], f.p[1]);
    EXPECT_TRUE(boucle.Vecteur_Est_Frontiere(f.p[1], &cote));
    EXPECT_EQ(cote, e_Cote_Couture_Depart);

    // A seam being read has no segment yet: it refers to nothing and lists nothing.
    t_Couture_Std vide;
    EXPECT_FALSE(vide.Refere_A_Pt_Interne(f.p[0]));
    t_NIntListe<t_Objet_KIV*> sous_objets;
    // Listing sub-objects needs a segment and throws without one, unlike Refere_A_Pt_Interne,
    // which simply answers false.
    EXPECT_THROW(vide.Ajouter_Sous_Objets(&sous_objets), AssertionError);
    EXPECT_THROW(f.A->Ajouter_Sous_Objets(nullptr), AssertionError);
}

TEST(SeamObject, VectorReplacement)
{
    SeamFixture f;
    // Into the contour: the internal vector gives way, the boundary vectors stay.
    f.A->Remplace_Pt_Interne_Par_Pt_Contour(f.i1, f.p[1]);
    EXPECT_EQ(f.A->Segment_Interne->V2, f.p[1]);
    EXPECT_EQ(f.A->Segment_Interne->V1, f.i0);
    EXPECT_FALSE(f.A->Refere_A_Pt_Interne(f.i1));

    // Any vector: boundary vectors too, and the curve's end.
    f.B->Remplace_Vecteur(f.p[2], f.p[3]);
    // One call replaces p[2] in three places: the boundary vector, the segment's end and the
    // curve's last vector. Boundary vector 1 holds p[1], which does not match, so it stays.
    EXPECT_EQ(f.B->Vecteur_Frontiere_2, f.p[3]);
    EXPECT_EQ(f.B->Segment_Interne->V2, f.p[3]);
    EXPECT_EQ(f.B->Segment_Interne->Courbe->Vecteurs[9], f.p[3]);
    EXPECT_EQ(f.B->Vecteur_Frontiere_1, f.p[1]);
}

TEST(SeamObject, InitialisationAndSelection)
{
    SeamFixture f;
    f.A->Selectionne = true;
    f.A->Marque = true;
    f.A->Valeur_De_Couture_1 = 3.0;
    // Initialising sets the segment pointer to null without freeing the segment, so the address
    // must be saved first or the segment could not be reached again.
    Lien_Objet* segment = f.A->Segment_Interne;
    f.A->Initialiser_Couture();
    EXPECT_FALSE(f.A->Selectionne);
    EXPECT_FALSE(f.A->Marque);
    EXPECT_EQ(f.A->Valeur_De_Couture_1, 0.0);
    EXPECT_EQ(f.A->Segment_Interne, nullptr);
    EXPECT_EQ(f.A->Couture_Suivante, nullptr);
    // The segment was not destroyed: the seam takes it back and the list is mended.
    f.A->Segment_Interne = segment;
    // Initialising also cut the link to B, which was then no longer reachable from the head of the
    // list.
    f.A->Couture_Suivante = f.B;
    f.A->Division_En_Deux(f.B, f.A);
    EXPECT_EQ(f.A->Segment_Interne, segment);
}

TEST(SeamFactory, EachOperationUsesItsConstructor)
{
    SeamFixture f;
    // Declared before the guard, and so destroyed after it: the guard never outlives the creator
    // it was given.
    t_Createur_Couture_Specifique<CountedSeam> createur;
    ScopedCreator guard(&createur);
    t_Createur_Couture* c = t_Couture::Get_Createur();
    ASSERT_EQ(c, &createur);

    // These values differ from those of a freshly initialised seam, so a copy that skipped one of
    // the fields would be caught below.
    f.A->Selectionne = true;
    f.A->Valeur_De_Couture_2 = 4.0;
    f.A->Est_Notch_For_Value_1 = true;
    f.A->Etat = e_Etat_Coutures_Interne;
    {
        // The inner block owns the seams through unique_ptrs, so they are freed at its closing
        // brace, before the final count is compared with 0.
        std::unique_ptr<t_Couture> vide(c->Creer_Couture());
        EXPECT_EQ(static_cast<CountedSeam*>(vide.get())->constructeur, 0);
        EXPECT_EQ(vide->Segment_Interne, nullptr);
        std::unique_ptr<t_Couture> deux(c->Creer_Couture(f.p[2], f.p[3]));
        EXPECT_EQ(static_cast<CountedSeam*>(deux.get())->constructeur, 2);
        EXPECT_EQ(deux->Segment_Interne->V1, f.p[2]);

        // Copies onto the same outline, with the identifiers kept or fresh.
        std::unique_ptr<t_Couture> quatre(c->Creer_Couture(f.gabarit, f.gabarit, f.A, 1));
        EXPECT_EQ(static_cast<CountedSeam*>(quatre.get())->constructeur, 4);
        // The last argument decides the identifier: 1 keeps the model's, and 0, used for the copy
        // named six, gives a new one.
        EXPECT_EQ(quatre->Get_Num_ID(), f.A->Get_Num_ID());
        EXPECT_EQ(quatre->Vecteur_Frontiere_1, f.p[0]);
        EXPECT_EQ(quatre->Vecteur_Frontiere_2, f.p[1]);
        EXPECT_EQ(quatre->Segment_Interne->V1, f.i0);
        // The copy gets a segment of its own that names the same end vectors. Sharing the segment
        // would leave two seams owning one object.
        EXPECT_NE(quatre->Segment_Interne, f.A->Segment_Interne);
        EXPECT_TRUE(quatre->Selectionne);
        EXPECT_EQ(quatre->Valeur_De_Couture_2, 4.0);
        EXPECT_TRUE(quatre->Est_Notch_For_Value_1);
        EXPECT_EQ(quatre->Etat, e_Etat_Coutures_Interne);
        // The model is followed by B, but the copy starts unlinked; a copied link would tie it
        // into a list it was never added to.
        EXPECT_EQ(quatre->Couture_Suivante, nullptr);

        std::unique_ptr<t_Couture> six(c->Creer_Couture(f.gabarit, f.gabarit, f.A, f.p[3], nullptr, 0));
        EXPECT_EQ(static_cast<CountedSeam*>(six.get())->constructeur, 6);
        EXPECT_NE(six->Get_Num_ID(), f.A->Get_Num_ID());
        // The vectors passed in replace the model's boundary vectors, null included: side 2
        // becomes null and does not fall back on p[1]. The internal segment still follows the
        // model and ends at i1.
        EXPECT_EQ(six->Vecteur_Frontiere_1, f.p[3]);
        EXPECT_EQ(six->Vecteur_Frontiere_2, nullptr);
        EXPECT_EQ(six->Segment_Interne->V2, f.i1);
        EXPECT_EQ(CountedSeam::vivantes, 4);

        // A model with no segment cannot be copied.
        t_Couture_Std sans_segment;
        EXPECT_THROW(c->Creer_Couture(f.gabarit, f.gabarit, &sans_segment, 1), AssertionError);
        EXPECT_THROW(c->Creer_Couture(f.gabarit, f.gabarit, nullptr, 1), AssertionError);
        // Still the four seams held above: both refused copies threw before a counted seam was
        // complete.
        EXPECT_EQ(CountedSeam::vivantes, 4);
    }
    EXPECT_EQ(CountedSeam::vivantes, 0);
}

TEST(SeamList, WalksOnAnEmptyAndAFullList)
{
    SeamFixture f;
    Gabarit_Objet* vide = f.pattern.outline({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(COU_Avoir_Premiere_Couture(vide), nullptr);
    EXPECT_EQ(COU_Avoir_Derniere_Couture(vide), nullptr);
    EXPECT_EQ(COU_Avoir_Nb_De_Coutures(vide), 0);
    // Indexes start at 1, which leaves 0 free to mean that the seam is not in the list.
    EXPECT_EQ(COU_Avoir_Couture_Selon_Index(vide, 1), nullptr);
    EXPECT_EQ(COU_Avoir_Index_Selon_Couture(vide, f.A), 0);
    COU_Gab_Retirer_Et_Eliminer(vide);
    EXPECT_EQ(vide->Premiere_Couture, nullptr);

    EXPECT_EQ(COU_Avoir_Premiere_Couture(f.gabarit), f.A);
    EXPECT_EQ(COU_Avoir_Couture_Suivante(f.A), f.B);
    EXPECT_EQ(COU_Avoir_Derniere_Couture(f.gabarit), f.B);
    EXPECT_EQ(COU_Avoir_Nb_De_Coutures(f.gabarit), 2);
    struct Row
    {
        // An index below 1 or past the end gives null and no error; 32767 checks that a walk far
        // beyond two seams stops at the end of the list.
        short index;
        t_Couture* attendue;
    };
    for (Row const& r :
         {Row{-1, nullptr}, Row{0, nullptr}, Row{1, f.A}, Row{2, f.B}, Row{3, nullptr}, Row{32767, nullptr}})
        EXPECT_EQ(COU_Avoir_Couture_Selon_Index(f.gabarit, r.index), r.attendue) << r.index;
    EXPECT_EQ(COU_Avoir_Index_Selon_Couture(f.gabarit, f.B), 2);
    t_Couture_Std etrangere(f.p[2], f.p[3]);
    EXPECT_EQ(COU_Avoir_Index_Selon_Couture(f.gabarit, &etrangere), 0);

    EXPECT_THROW(COU_Avoir_Premiere_Couture(nullptr), AssertionError);
    EXPECT_THROW(COU_Avoir_Derniere_Couture(nullptr), AssertionError);
    EXPECT_THROW(COU_Avoir_Nb_De_Coutures(nullptr), AssertionError);
    EXPECT_THROW(COU_Avoir_Couture_Selon_Index(nullptr, 1), AssertionError);
    EXPECT_THROW(COU_Avoir_Index_Selon_Couture(f.gabarit, nullptr), AssertionError);
}

TEST(SeamList, AppendAndRemove)
{
    SeamFixture f;
    // Made with new because the list operation at the end of this test frees it.
    t_Couture* C = new t_Couture_Std(f.p[2], f.p[3]);
    C->Couture_Suivante = f.A;
    COU_Ajouter_Couture_Fin(f.gabarit, C);
    EXPECT_EQ(liste(f.gabarit), (std::vector<t_Couture*>{f.A, f.B, C}));
    // C arrived with a link to A. Had the append kept it, the list would run A, B, C and back to
    // A.
    EXPECT_EQ(C->Couture_Suivante, nullptr);

    // The head: the next seam heads the list; the removed seam keeps its link.
    COU_Retirer_Couture(f.gabarit, f.A);
    EXPECT_EQ(liste(f.gabarit), (std::vector<t_Couture*>{f.B, C}));
    EXPECT_EQ(f.A->Couture_Suivante, f.B);
    COU_Retirer_Couture(f.gabarit, C);
    EXPECT_EQ(liste(f.gabarit), (std::vector<t_Couture*>{f.B}));
    // A still points to B after its removal, so this append also has to clear an old link, or B
    // and A would form a ring.
    COU_Ajouter_Couture_Fin(f.gabarit, f.A);
    COU_Ajouter_Couture_Fin(f.gabarit, C);
    EXPECT_EQ(liste(f.gabarit), (std::vector<t_Couture*>{f.B, f.A, C}));

    // The only seam: the list is left empty.
    Gabarit_Objet* autre = f.pattern.outline({{0, 0}, {1, 0}, {1, 1}});
    // A seam has a single next link and can be in one list only, so C leaves the first outline
    // before it joins the other.
    COU_Retirer_Couture(f.gabarit, C);
    COU_Ajouter_Couture_Fin(autre, C);
    EXPECT_EQ(liste(autre), (std::vector<t_Couture*>{C}));
    // Takes the address of the caller's pointer so that it can set it to null after freeing the
    // seam, leaving no dangling pointer behind.
    COU_Retirer_Et_Eliminer(autre, &C);
    EXPECT_EQ(C, nullptr);
    EXPECT_EQ(autre->Premiere_Couture, nullptr);

    EXPECT_THROW(COU_Ajouter_Couture_Fin(nullptr, f.A), AssertionError);
    EXPECT_THROW(COU_Ajouter_Couture_Fin(f.gabarit, nullptr), AssertionError);
    EXPECT_THROW(COU_Retirer_Couture(nullptr, f.A), AssertionError);
    EXPECT_THROW(COU_Retirer_Couture(f.gabarit, nullptr), AssertionError);
}

TEST(SeamList, MisuseIsRefusedAndChangesNothing)
{
    SeamFixture f;
    // Appending a listed seam again would ring the list (the last) or cut it (the first).
    for (t_Couture* listee : {f.A, f.B}) {
        EXPECT_THROW(COU_Ajouter_Couture_Fin(f.gabarit, listee), AssertionError);
        EXPECT_EQ(liste(f.gabarit), (std::vector<t_Couture*>{f.A, f.B}));
        EXPECT_EQ(f.A->Couture_Suivante, f.B);
        EXPECT_EQ(f.B->Couture_Suivante, nullptr);
    }

    // Removing a stranger would hand the head its successor and lose the list.
    t_Couture* etrangere = new t_Couture_Std(f.p[2], f.p[3]);
    // With this link, treating the stranger as the head would make B the first seam and drop A.
    etrangere->Couture_Suivante = f.B;
    EXPECT_THROW(COU_Retirer_Couture(f.gabarit, etrangere), AssertionError);
    // Keeps the address to show that a refused removal does not null the caller's pointer. The
    // seam is not freed either, so the test deletes it itself.
    t_Couture* garde = etrangere;
    EXPECT_THROW(COU_Retirer_Et_Eliminer(f.gabarit, &etrangere), AssertionError);
    EXPECT_EQ(etrangere, garde);
    EXPECT_EQ(liste(f.gabarit), (std::vector<t_Couture*>{f.A, f.B}));
    delete etrangere;

    t_Couture* aucune = nullptr;
    EXPECT_THROW(COU_Retirer_Et_Eliminer(f.gabarit, nullptr), AssertionError);
    EXPECT_THROW(COU_Retirer_Et_Eliminer(f.gabarit, &aucune), AssertionError);
    // A local copy, so that the fixture's own pointer is not the one handed over for nulling.
    t_Couture* a = f.A;
    EXPECT_THROW(COU_Retirer_Et_Eliminer(nullptr, &a), AssertionError);
    EXPECT_EQ(a, f.A);
    EXPECT_THROW(COU_Gab_Retirer_Et_Eliminer(nullptr), AssertionError);
    EXPECT_EQ(liste(f.gabarit), (std::vector<t_Couture*>{f.A, f.B}));
}

TEST(SeamList, CornersForgetAFreedSeam)
{
    SeamFixture f;
    // A second corner where B ends, with no seam after it.
    t_Coin_Couture* fin = new t_Coin_Couture();
    // The fixture's corner has A coming in and B going out. This one has only B coming in, so B is
    // named by two corners, in different roles, and both must be cleared when it is freed.
    fin->Couture_Entrante = f.B;
    f.coin->Coin_Suivant = fin;

    t_Couture* a = f.A;
    COU_Retirer_Et_Eliminer(f.gabarit, &a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(f.coin->Couture_Entrante, nullptr);
    // Only the side that named the freed seam is cleared; the corner goes on naming B, which is
    // still in the list.
    EXPECT_EQ(f.coin->Couture_Sortante, f.B);
    EXPECT_EQ(liste(f.gabarit), (std::vector<t_Couture*>{f.B}));

    COU_Gab_Retirer_Et_Eliminer(f.gabarit);
    EXPECT_EQ(f.gabarit->Premiere_Couture, nullptr);
    // The corners stay, naming no seam.
    EXPECT_EQ(f.gabarit->Premier_Coin, f.coin);
    EXPECT_EQ(f.coin->Couture_Sortante, nullptr);
    EXPECT_EQ(fin->Couture_Entrante, nullptr);
}

TEST(SeamState, OfAnOutlineAndOfAGroup)
{
    SeamFixture f;
    EXPECT_EQ(COU_Gab_Avoir_Etat_Coutures(f.gabarit), e_Etat_Coutures_Externe);
    // Changing A alone, the first seam of the list, is enough to change the answer for the outline
    // and for its group.
    f.A->Etat = e_Etat_Coutures_Interne;
    EXPECT_EQ(COU_Gab_Avoir_Etat_Coutures(f.gabarit), e_Etat_Coutures_Interne);
    EXPECT_EQ(f.pattern.group()->Get_Etat_Coutures(), e_Etat_Coutures_Interne);

    // Only the first outline counts.
    Gabarit_Objet* seconde = f.pattern.outline({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(COU_Gab_Avoir_Etat_Coutures(seconde), e_Etat_Coutures_Aucune);
    EXPECT_EQ(f.pattern.group()->Get_Etat_Coutures(), e_Etat_Coutures_Interne);

    // Fresh fixtures, since the group above already has outlines. The two empty cases differ: a
    // group with no outline answers Externe, while a group whose first outline has no seams
    // answers Aucune.
    LaybookTest::PatternFixture sans_gabarit;
    EXPECT_EQ(sans_gabarit.group()->Get_Etat_Coutures(), e_Etat_Coutures_Externe);
    LaybookTest::PatternFixture sans_couture;
    sans_couture.outline({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(sans_couture.group()->Get_Etat_Coutures(), e_Etat_Coutures_Aucune);
}
