// The contour dart as an object: its vector codes and accessors, the walk over its
// codes, the dart list of an outline, its internal points, its reference copies and
// its copies into another outline.

#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/darts/ContourDartFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace LaybookTest;

namespace {

using Walk = t_Iter_Pince_Contour_Points;

// Collects what the iterator yields until it says it is done, then checks that it stays done.
// Thirteen codes exist, so the limit of 20 is reached only by a walk that goes round, which then
// fails on Fini instead of hanging the test.
std::vector<t_Point_KIV*> walk(t_Pince_Contour* pince, Walk::e_Type_Iter_PIC type)
{
    Walk iter;
    iter.Type_Iter = type;
    iter.Pince = pince;
    std::vector<t_Point_KIV*> vus;
    t_Point_KIV* v = nullptr;
    while (iter.Suivant(&v) && vus.size() < 20)
        vus.push_back(v);
    EXPECT_TRUE(iter.Fini);
    EXPECT_FALSE(iter.Suivant(&v)) << "a finished walk stays finished";
    return vus;
}

// Follows the links from the head. The limit of ten makes a list that loops back on itself end in
// a failed comparison instead of an endless test; the lists here hold three darts at most.
std::vector<t_Pince_Contour*> dartsOf(Gabarit_Objet const* gabarit)
{
    std::vector<t_Pince_Contour*> v;
    for (t_Pince_Contour* p = PIC_Gab_Avoir_Premiere_Pince(gabarit); p != nullptr && v.size() < 10;
         p = PIC_Gab_Avoir_Pince_Suivante(p))
        v.push_back(p);
    return v;
}

t_Point2D positionOf(t_Point_KIV const* p)
{
    // Only the coordinates, so that two vectors with different identifiers can be compared by
    // place.
    return t_Point2D(p->x, p->y);
}

} // namespace

// Code 1 is the apex, 2 and 3 the closing and other base vectors, 4 and 5 the fold points, 6 to 12
// the punches, 13 the cap vector. Codes 2, 3 and 13 live in the cap and the others in the dart
// itself, which is why some accessors take a part of the range only.
TEST(ContourDart, CodesAddressTheDartAndItsCap)
{
    ContourDartFixture f;
    t_Pince_Contour* d = f.dart;
    // The index is the code itself, so slot 0 is never used and stays null.
    std::vector<t_Point_KIV*> expected(14, nullptr);
    expected[1] = f.apex;
    expected[2] = f.contour(3);
    expected[3] = f.contour(5);
    expected[4] = f.foldFerme;
    expected[5] = f.foldAutre;
    expected[6] = f.punch6;
    expected[11] = f.punch11;
    expected[13] = f.contour(4);
    EXPECT_EQ(ContourDartFixture::codes(d), expected);
    EXPECT_EQ(d->Capucin->V_Ferme, f.contour(3));
    EXPECT_EQ(d->Capucin->V_Autre, f.contour(5));
    EXPECT_EQ(d->Capucin->V_Capucin, f.contour(4));
    // The punch array starts at code 6, so code 11 is element 5.
    EXPECT_EQ(d->Poincons[5], f.punch11);
    EXPECT_EQ(d->Gabarit(), f.outline);
    EXPECT_TRUE(PIC_Est_Pince_Avec_Pli(d));

    // From one below zero to one past the last code, so that 0 and 14, the nearest invalid codes,
    // are both tried.
    for (short code = -1; code <= 14; ++code) {
        SCOPED_TRACE(code);
        bool const valide = code >= 1 && code <= 13;
        bool const base = code == 2 || code == 3 || code == 13;
        bool const poincon = code >= 6 && code <= 12;
        // The dart's own fields only: the cap's vectors are refused here.
        EXPECT_EQ(failure([&] { d->Avoir_Vecteur(code); }), valide && !base ? "none" : "Send vector");
        // Read only for a code the accessor takes; for the others the call itself would fail.
        if (valide && !base) {
            EXPECT_EQ(d->Avoir_Vecteur(code), expected[code]);
        }
        EXPECT_EQ(failure([&] { d->Avoir_Poincon(code); }), poincon ? "none" : "Send punch");
        EXPECT_EQ(failure([&] { PIC_Get_Avec_Poincon(d, code); }), poincon ? "none" : "Get punch fail.");
        if (poincon) {
            EXPECT_EQ(d->Avoir_Poincon(code), expected[code]);
            EXPECT_EQ(PIC_Get_Avec_Poincon(d, code), expected[code] != nullptr);
        }
        EXPECT_EQ(failure([&] { d->Position_Equivalente_Capucin(code); }), base ? "none" : "Unexpected error.");
        if (!valide) {
            // The free functions cover the cap's vectors too, so they refuse only what lies
            // outside 1 to 13.
            EXPECT_EQ(failure([&] { PIC_Get_Vecteur(d, code); }), "Get vector fail.");
            EXPECT_EQ(failure([&] { PIC_Set_Vecteur(d, code, f.apex); }), "Vector set fail.");
        }
    }
    EXPECT_EQ(d->Position_Equivalente_Capucin(2), t_Capucin::e_V_Ferme);
    EXPECT_EQ(d->Position_Equivalente_Capucin(3), t_Capucin::e_V_Autre);
    EXPECT_EQ(d->Position_Equivalente_Capucin(13), t_Capucin::e_V_Capucin);
    EXPECT_EQ(ContourDartFixture::codes(d), expected) << "refused codes changed nothing";

    // An empty vector clears its code; the fold is known by its closing-side point.
    PIC_Set_Vecteur(d, 13, nullptr);
    EXPECT_EQ(d->Capucin->V_Capucin, nullptr);
    PIC_Set_Vecteur(d, 5, nullptr);
    EXPECT_TRUE(PIC_Est_Pince_Avec_Pli(d));
    PIC_Set_Vecteur(d, 4, nullptr);
    EXPECT_FALSE(PIC_Est_Pince_Avec_Pli(d));

    // A dart that lost its cap refuses whatever needs it.
    std::unique_ptr<t_Capucin> cap(d->Capucin);
    // The unique_ptr keeps the cap alive while the dart is without it.
    d->Capucin = nullptr;
    EXPECT_EQ(failure([&] { d->Avoir_Capucin(); }), "assert");
    EXPECT_EQ(failure([&] { static_cast<t_Pince_Contour const*>(d)->Avoir_Capucin(); }), "assert");
    EXPECT_EQ(failure([&] { PIC_Get_Vecteur(d, 2); }), "assert");
    // The apex is the dart's own field, so reading it needs no cap.
    EXPECT_EQ(PIC_Get_Vecteur(d, 1), f.apex);
    // Released, not just copied back: otherwise the unique_ptr would delete a cap the dart points
    // to again.
    d->Capucin = cap.release();
}

TEST(ContourDart, NullDartIsRefused)
{
    ContourDartFixture f;
    t_Point_KIV* v = f.apex;
    // One null argument in each call, with the rest valid, so the assert can only come from that
    // argument. The empty copy is given mode 1 for that reason, the one mode it takes. A new
    // function that takes a dart or an outline belongs in this list.
    std::vector<std::function<void()>> const calls{
        [&] { PIC_Get_Vecteur(nullptr, 1); },
        [&] { PIC_Set_Vecteur(nullptr, 1, v); },
        [&] { PIC_Get_Avec_Poincon(nullptr, 6); },
        [&] { PIC_Est_Pince_Avec_Pli(nullptr); },
        [&] { PIC_Remplacer_Vecteur(nullptr, v, v); },
        [&] { PIC_Get_Avec_Cran(nullptr, 1); },
        [&] { PIC_Get_Dist_Poincon(nullptr); },
        [&] { PIC_Set_Dist_Poincon(nullptr, 1); },
        [&] { PIC_Get_Dist_Poincon_Cote(nullptr); },
        [&] { PIC_Set_Dist_Poincon_Cote(nullptr, 1); },
        [&] { PIC_Get_Longueur_Pli(nullptr); },
        [&] { PIC_Set_Longueur_Pli(nullptr, 1); },
        [&] { PIC_Get_Longueur_Finie(nullptr); },
        [&] { PIC_Set_Longueur_Finie(nullptr, 1); },
        [&] { PIC_Get_Dist_Cut_Capucin(nullptr); },
        [&] { PIC_Set_Dist_Cut_Capucin(nullptr, 1); },
        [&] { PIC_Ajuster_Des_Vecteurs_Copie_Nuls(nullptr); },
        [&] { PIC_Ajuster_Les_Vecteurs_Copie(nullptr); },
        [&] { PIC_Detruire_Pince_Contour(nullptr); },
        [&] { PIC_Gab_Avoir_Premiere_Pince(nullptr); },
        [&] { PIC_Gab_Avoir_Pince_Suivante(nullptr); },
        [&] { PIC_Gab_Avoir_Derniere_Pince(nullptr); },
        [&] { PIC_Gab_Avoir_Nombre_Pinces(nullptr); },
        [&] { PIC_Gab_Contient_Pince(f.outline, nullptr); },
        [&] { PIC_Gab_Ajouter_Pince(nullptr, f.dart); },
        [&] { PIC_Gab_Ajouter_Pince_Fin(f.outline, nullptr); },
        [&] { PIC_Gab_Retirer_Pince(f.outline, nullptr); },
        [&] { f.dart->Ajouter_Sous_Objets(nullptr); },
        [&] { t_Pince_Contour copie(nullptr, f.outline, 1); },
        [&] { t_Pince_Contour copie(f.dart, nullptr, 1); },
        [&] { t_Pince_Contour copie(nullptr, f.group(), f.outline, f.group(), 0); },
        [&] { t_Pince_Contour copie(f.dart, f.group(), nullptr, f.group(), 0); },
    };
    // The index in the message counts from 0 in the order of the list above.
    for (std::size_t k = 0; k < calls.size(); ++k)
        EXPECT_EQ(failure(calls[k]), "assert") << "call " << k;
    // The refused additions, removals and copies left the outline's list as it was.
    EXPECT_EQ(dartsOf(f.outline), std::vector<t_Pince_Contour*>{f.dart});
}

TEST(ContourDart, LengthsAndDistances)
{
    // Built on the stack and put in no list; the lengths need neither an outline nor vectors.
    t_Pince_Contour pince;
    // Small enough to be snapped if this length were treated like the fold length, but it must be
    // kept as given.
    PIC_Set_Dist_Poincon(&pince, 0.000001);
    PIC_Set_Dist_Poincon_Cote(&pince, 0.25);
    PIC_Set_Longueur_Finie(&pince, 0.000001);
    PIC_Set_Dist_Cut_Capucin(&pince, 1.5);
    EXPECT_EQ(PIC_Get_Dist_Poincon(&pince), 0.000001);
    EXPECT_EQ(PIC_Get_Dist_Poincon_Cote(&pince), 0.25);
    EXPECT_EQ(PIC_Get_Longueur_Finie(&pince), 0.000001);
    EXPECT_EQ(pince.Capucin->Dist_Cut, 1.5) << "the cut distance lives in the cap";
    EXPECT_EQ(PIC_Get_Dist_Cut_Capucin(&pince), 1.5);
    // Only the fold length is snapped to zero.
    for (auto [given, stored] :
         std::vector<std::pair<double, double>>{{0.000001, 0.0}, {-0.000009, 0.0}, {0.00001, 0.00001}, {2.5, 2.5}}) {
        // The limit is on the magnitude: -0.000009 becomes zero, while 0.00001 itself is kept.
        PIC_Set_Longueur_Pli(&pince, given);
        EXPECT_EQ(PIC_Get_Longueur_Pli(&pince), stored) << given;
    }
}

TEST(ContourDart, NotchFlagsFollowTheCapVectors)
{
    ContourDartFixture f;
    t_Pince_Contour* d = f.dart;
    // Both 2 and 3 in this field count as a notch. The apex and the punch get a 2 as well, to show
    // that their codes never report one.
    f.contour(3)->Caracteristique = 3;
    f.apex->Caracteristique = 2;
    f.punch6->Caracteristique = 2;
    // Codes 0 and 14 answer false here instead of failing, unlike the vector accessors.
    for (short code = 0; code <= 14; ++code)
        EXPECT_EQ(PIC_Get_Avec_Cran(d, code), code == 2) << code;

    // The cap vector takes a notch; only code 13 keeps the flag.
    d->Set_Avec_Cran(13, true);
    EXPECT_EQ(f.contour(4)->Caracteristique, 2);
    EXPECT_TRUE(d->Avec_Cran_Capucin);
    EXPECT_TRUE(PIC_Get_Avec_Cran(d, 13));
    d->Set_Avec_Cran(2, false);
    // Taking a notch away sets the vector back to 1, whatever mark it had; here it was 3.
    EXPECT_EQ(f.contour(3)->Caracteristique, 1);
    // The dart's own flag belongs to code 13, so a change on a base vector must not touch it.
    EXPECT_TRUE(d->Avec_Cran_Capucin);
    d->Set_Avec_Cran(3, true);
    EXPECT_TRUE(PIC_Get_Avec_Cran(d, 3));
    EXPECT_EQ(failure([&] { d->Set_Avec_Cran(1, true); }), "Unexpected error.");
    EXPECT_EQ(failure([&] { d->Set_Avec_Cran(6, true); }), "Unexpected error.");
    // The refused call came too early to change the vector: the apex still has the 2 set at the
    // start.
    EXPECT_EQ(f.apex->Caracteristique, 2);

    // The cap's base points are its three vectors.
    for (t_Point_KIV* v : {f.contour(3), f.contour(4), f.contour(5)})
        EXPECT_TRUE(d->Est_Un_Point_De_Base_Du_Capucin(v));
    for (t_Point_KIV* v : {f.apex, f.foldFerme, f.punch6, f.contour(6)})
        EXPECT_FALSE(d->Est_Un_Point_De_Base_Du_Capucin(v));

    // Without a cap vector the flag is still kept, and nothing carries a notch.
    PIC_Set_Vecteur(d, 13, nullptr);
    d->Set_Avec_Cran(13, false);
    EXPECT_FALSE(d->Avec_Cran_Capucin);
    EXPECT_FALSE(PIC_Get_Avec_Cran(d, 13));
    // The former cap vector keeps its notch, since the dart no longer holds it and has no way to
    // clear it.
    EXPECT_EQ(f.contour(4)->Caracteristique, 2);
}

TEST(ContourDart, StepsOverTheCodes)
{
    using T = Walk::e_Type_Iter_PIC;
    T const tous = Walk::e_Iter_PIC_Tous;
    T const sans = Walk::e_Iter_PIC_Sans_Poincons;
    struct Row
    {
        T type;
        short code;
        std::string expected;
    };
    // Stepping goes by code alone and does not look at whether a vector is there. Leaving out the
    // punches means one jump, from 5 to 13; a walk already at 6 goes on to 7. The type matters
    // only at that jump, so an unknown type is refused at 5 but passes at 4. After 13 comes -1,
    // the end.
    std::vector<Row> const rows{
        {tous, 1, "2"},
        {tous, 4, "5"},
        {tous, 5, "6"},
        {sans, 5, "13"},
        {tous, 6, "7"},
        {sans, 6, "7"},
        {tous, 12, "13"},
        {tous, 13, "-1"},
        {sans, 13, "-1"},
        {tous, 0, "Unexpected error."},
        {tous, 14, "Unexpected error."},
        {sans, -3, "Unexpected error."},
        {T(7), 5, "Unexpected error."},
        {T(7), 4, "5"},
    };
    for (Row const& r : rows) {
        std::string got;
        std::string const erreur = failure([&] { got = std::to_string(Get_Index_PIC_Suivant(r.type, r.code)); });
        // The text is the next code when the step worked, otherwise the failure, so one column
        // holds both.
        EXPECT_EQ(erreur == "none" ? got : erreur, r.expected) << r.type << "/" << r.code;
    }
}

TEST(ContourDart, WalksThePresentVectorsInCodeOrder)
{
    ContourDartFixture f;
    t_Pince_Contour* d = f.dart;
    // Codes 7 to 10 and 12 are empty and are passed over without ending the walk. The cap vector
    // comes last because its code is 13, though it lies between the two bases on the contour.
    EXPECT_EQ(walk(d, Walk::e_Iter_PIC_Tous),
              (std::vector<t_Point_KIV*>{f.apex, f.contour(3), f.contour(5), f.foldFerme, f.foldAutre, f.punch6,
                                         f.punch11, f.contour(4)}));
    EXPECT_EQ(walk(d, Walk::e_Iter_PIC_Sans_Poincons),
              (std::vector<t_Point_KIV*>{f.apex, f.contour(3), f.contour(5), f.foldFerme, f.foldAutre, f.contour(4)}));

    // Without fold; without cap vector the walk ends on an empty code.
    PIC_Set_Vecteur(d, 4, nullptr);
    PIC_Set_Vecteur(d, 5, nullptr);
    EXPECT_EQ(walk(d, Walk::e_Iter_PIC_Tous),
              (std::vector<t_Point_KIV*>{f.apex, f.contour(3), f.contour(5), f.punch6, f.punch11, f.contour(4)}));
    PIC_Set_Vecteur(d, 13, nullptr);
    // After punch 11 the codes 12 and 13 are both empty, so the iterator must report the end
    // instead of handing out a null vector.
    EXPECT_EQ(walk(d, Walk::e_Iter_PIC_Tous),
              (std::vector<t_Point_KIV*>{f.apex, f.contour(3), f.contour(5), f.punch6, f.punch11}));

    t_Pince_Contour vide;
    // With no vector at all the very first step already says that the walk is over.
    EXPECT_TRUE(walk(&vide, Walk::e_Iter_PIC_Sans_Poincons).empty());
    Walk iter;
    iter.Pince = &vide;
    // The place for the result is required even when there would be nothing to put in it.
    EXPECT_EQ(failure([&] { iter.Suivant(nullptr); }), "assert");
    iter.Pince = nullptr;
    t_Point_KIV* v = nullptr;
    EXPECT_EQ(failure([&] { iter.Suivant(&v); }), "assert");
}

TEST(ContourDart, ListOfAnOutline)
{
    ContourDartFixture f;
    // A second outline with no darts, so the list can be followed from empty to empty.
    Gabarit_Objet* g = f.pattern.outline({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(PIC_Gab_Avoir_Derniere_Pince(g), nullptr);
    EXPECT_EQ(PIC_Gab_Avoir_Nombre_Pinces(g), 0);

    t_Pince_Contour* a = PIC_Nouvelle_Pince_Contour();
    t_Pince_Contour* b = PIC_Nouvelle_Pince_Contour();
    t_Pince_Contour* c = PIC_Nouvelle_Pince_Contour();
    // The end form leaves the cap's outline alone; the front form sets it.
    PIC_Gab_Ajouter_Pince_Fin(g, b);
    // Whoever adds at the end has to set the outline some other way; for a dart read from a
    // record, the reader does it.
    EXPECT_EQ(b->Gabarit(), nullptr);
    PIC_Gab_Ajouter_Pince(g, a);
    EXPECT_EQ(a->Gabarit(), g);
    PIC_Gab_Ajouter_Pince_Fin(g, c);
    std::vector<t_Pince_Contour*> const abc{a, b, c};
    // b was added first, then a went in front of it and c behind, which gives a, b, c.
    EXPECT_EQ(dartsOf(g), abc);
    EXPECT_EQ(PIC_Gab_Avoir_Derniere_Pince(g), c);
    EXPECT_EQ(PIC_Gab_Avoir_Nombre_Pinces(g), 3);
    EXPECT_TRUE(PIC_Gab_Contient_Pince(g, b));
    EXPECT_FALSE(PIC_Gab_Contient_Pince(g, f.dart));

    // A listed dart added again would ring or cut the list: refused, nothing changed.
    for (t_Pince_Contour* listed : abc) {
        // The two ways of adding refuse with different errors, so a caller that tells them apart
        // depends on both texts.
        EXPECT_EQ(failure([&] { PIC_Gab_Ajouter_Pince(g, listed); }), "Contains clip.");
        EXPECT_EQ(failure([&] { PIC_Gab_Ajouter_Pince_Fin(g, listed); }), "assert");
        EXPECT_EQ(dartsOf(g), abc);
    }
    // So is a dart still linked into another outline's list.
    t_Pince_Contour* d = ContourDartFixture::hang(f.outline);
    // f.dart now has a successor, so its link is set. Hanging it on g as well would drag that
    // successor into g's list.
    EXPECT_EQ(failure([&] { PIC_Gab_Ajouter_Pince_Fin(g, f.dart); }), "assert");
    EXPECT_EQ(dartsOf(g), abc);
    EXPECT_EQ(dartsOf(f.outline), (std::vector<t_Pince_Contour*>{f.dart, d}));

    // A dart without cap cannot head a list.
    t_Pince_Contour* sans_cap = PIC_Nouvelle_Pince_Contour();
    std::unique_ptr<t_Capucin> cap(sans_cap->Capucin);
    sans_cap->Capucin = nullptr;
    EXPECT_EQ(failure([&] { PIC_Gab_Ajouter_Pince(g, sans_cap); }), "assert");
    EXPECT_EQ(dartsOf(g), abc);
    sans_cap->Capucin = cap.release();
    // The cap is put back first, so the dart is whole again when it is destroyed. It was never
    // listed, so the test must do this itself.
    PIC_Detruire_Pince_Contour(sans_cap);

    // A dart with a successor is not destroyed: the list would run into freed memory.
    EXPECT_EQ(failure([&] { PIC_Detruire_Pince_Contour(a); }), "assert");
    EXPECT_EQ(dartsOf(g), abc);

    // Removing a stranger changes nothing; removing a dart clears its link.
    PIC_Gab_Retirer_Pince(g, d);
    EXPECT_EQ(dartsOf(g), abc);
    // The list the dart really belongs to is not touched either.
    EXPECT_EQ(dartsOf(f.outline), (std::vector<t_Pince_Contour*>{f.dart, d}));
    PIC_Gab_Retirer_Pince(g, b);
    // The cleared link is what lets b be destroyed below, since a dart with a successor is
    // refused. It also lets a removed dart be added again, as happens with a.
    EXPECT_EQ(b->Pince_Suivante, nullptr);
    EXPECT_EQ(dartsOf(g), (std::vector<t_Pince_Contour*>{a, c}));
    PIC_Detruire_Pince_Contour(b);
    PIC_Gab_Retirer_Pince(g, a);
    // Removing the head must move the outline's first dart on to the next one.
    EXPECT_EQ(dartsOf(g), std::vector<t_Pince_Contour*>{c});
    PIC_Gab_Retirer_Pince(g, c);
    EXPECT_EQ(dartsOf(g), std::vector<t_Pince_Contour*>{});
    PIC_Gab_Ajouter_Pince_Fin(g, a);
    EXPECT_EQ(dartsOf(g), std::vector<t_Pince_Contour*>{a});
    // c was taken out of the list and belongs to no outline, while a is back in the list of g.
    PIC_Detruire_Pince_Contour(c);
}

TEST(ContourDart, InternalPointsAndReplacement)
{
    ContourDartFixture f;
    t_Pince_Contour* d = f.dart;
    // Called through the base class, as code that knows only users of internal points would do.
    t_Point_Interne_User* user = d;
    for (t_Point_KIV* v : {f.apex, f.contour(3), f.contour(5), f.foldFerme, f.foldAutre, f.contour(4)})
        EXPECT_TRUE(user->Refere_A_Pt_Interne(v));
    // Punches are not among the points the dart answers for, though they are vectors of the same
    // dart.
    for (t_Point_KIV* v : {f.punch6, f.punch11, f.contour(1)})
        EXPECT_FALSE(user->Refere_A_Pt_Interne(v));
    EXPECT_FALSE(user->Refere_A_Pt_Interne(nullptr)) << "empty codes are not met";

    // Only the first of codes 1 to 5 that holds the vector takes the new one.
    t_Point_KIV* nouveau = f.pattern.freePoint(5, 5);
    PIC_Set_Vecteur(d, 4, f.apex);
    // The apex now sits in codes 1 and 4. The first call changes code 1 only, and a second,
    // identical call is needed to reach code 4. A caller that wants to be rid of a vector has to
    // repeat the call until no code holds it.
    PIC_Remplacer_Vecteur(d, f.apex, nouveau);
    EXPECT_EQ(d->V_Pivot, nouveau);
    EXPECT_EQ(d->V_Pli_Ferme, f.apex);
    PIC_Remplacer_Vecteur(d, f.apex, nouveau);
    EXPECT_EQ(d->V_Pli_Ferme, nouveau);
    PIC_Remplacer_Vecteur(d, f.contour(5), nouveau);
    // Code 3 lives in the cap, so the replacement must go through the cap as well as the dart's
    // own fields.
    EXPECT_EQ(d->Capucin->V_Autre, nouveau);
    // Punches and the cap vector are never replaced here.
    std::vector<t_Point_KIV*> avant = ContourDartFixture::codes(d);
    PIC_Remplacer_Vecteur(d, f.punch6, nouveau);
    PIC_Remplacer_Vecteur(d, f.contour(4), nouveau);
    EXPECT_EQ(ContourDartFixture::codes(d), avant);
    // No code holds a missing vector: an empty fold stays empty.
    PIC_Set_Vecteur(d, 5, nullptr);
    avant = ContourDartFixture::codes(d);
    PIC_Remplacer_Vecteur(d, nullptr, nouveau);
    // Code 5 is empty here; matching null with null would have given the dart a fold point it
    // never had.
    EXPECT_EQ(ContourDartFixture::codes(d), avant);

    // As a user of internal points the cap vector is replaced too.
    t_Point_KIV* contour = f.contour(6);
    user->Remplace_Pt_Interne_Par_Pt_Contour(f.contour(4), contour);
    EXPECT_EQ(d->Capucin->V_Capucin, contour);
    // Codes 1, 3 and 4 now hold this vector, and again only the first, the apex, takes the new
    // one.
    user->Remplace_Pt_Interne_Par_Pt_Contour(nouveau, f.contour(7));
    EXPECT_EQ(d->V_Pivot, f.contour(7));
    EXPECT_EQ(d->V_Pli_Ferme, nouveau);
    avant = ContourDartFixture::codes(d);
    user->Remplace_Pt_Interne_Par_Pt_Contour(f.punch11, contour);
    PIC_Set_Vecteur(d, 13, nullptr);
    // The expected list is corrected by hand for the cap vector just emptied, so the single
    // comparison below covers both calls: the punch was not replaced, and neither were the empty
    // codes 5 and 13.
    avant[13] = nullptr;
    user->Remplace_Pt_Interne_Par_Pt_Contour(nullptr, contour);
    EXPECT_EQ(ContourDartFixture::codes(d), avant);
}

TEST(ContourDart, ListsNoSubObjects)
{
    ContourDartFixture f;
    t_NIntListe<t_Objet_KIV*> objets;
    f.dart->Ajouter_Sous_Objets(&objets);
    // The dart only refers to its vectors and does not list them as parts of its own.
    EXPECT_EQ(objets.Get_Nb_Elements(), 0);
    CDbID const id = f.dart->Get_Num_ID();
    CDbID const apex = f.apex->Get_Num_ID();
    f.dart->Tout_Changer_Identificateurs();
    EXPECT_NE(f.dart->Get_Num_ID(), id);
    // Since the vectors are no sub-objects, renaming the dart leaves their identifiers alone;
    // otherwise other objects that name them would lose them.
    EXPECT_EQ(f.apex->Get_Num_ID(), apex);
}

TEST(ContourDart, ReferenceCopies)
{
    ContourDartFixture f;
    t_Pince_Contour* d = f.dart;
    // Makes the copies that are missing, one each for the apex and the two base vectors.
    PIC_Ajuster_Des_Vecteurs_Copie_Nuls(d);
    ASSERT_NE(d->V_Copie_Pivot, nullptr);
    ASSERT_NE(d->V_Copie_Ferme, nullptr);
    ASSERT_NE(d->V_Copie_Autre, nullptr);
    EXPECT_EQ(positionOf(d->V_Copie_Pivot), t_Point2D(22, 10));
    EXPECT_EQ(positionOf(d->V_Copie_Ferme), t_Point2D(20, 0));
    EXPECT_EQ(positionOf(d->V_Copie_Autre), t_Point2D(24, 0));
    EXPECT_NE(d->V_Copie_Pivot->Get_Num_ID(), f.apex->Get_Num_ID()) << "a copy of its own";

    // Existing copies are left alone by the first form, refreshed in place by the second.
    t_Point_KIV* const copie_pivot = d->V_Copie_Pivot;
    *f.apex = t_Point2D(22, 12);
    *f.contour(5) = t_Point2D(25, 0);
    // The copy still shows the old place of the apex, since this form fills only empty copies.
    // That is what makes it a reference to compare with.
    PIC_Ajuster_Des_Vecteurs_Copie_Nuls(d);
    EXPECT_EQ(positionOf(d->V_Copie_Pivot), t_Point2D(22, 10));
    // Takes the address of the pointer and leaves it null, so the refresh below has one copy to
    // make anew and two to update.
    Detruire_Vecteur_Objet(&d->V_Copie_Autre);
    // Set to show that a refresh carries over more than the coordinates.
    f.apex->Selection = true;
    PIC_Ajuster_Les_Vecteurs_Copie(d);
    // The same object as before, so pointers to the copy held elsewhere stay valid.
    EXPECT_EQ(d->V_Copie_Pivot, copie_pivot);
    EXPECT_EQ(positionOf(d->V_Copie_Pivot), t_Point2D(22, 12));
    EXPECT_TRUE(d->V_Copie_Pivot->Selection);
    ASSERT_NE(d->V_Copie_Autre, nullptr);
    EXPECT_EQ(positionOf(d->V_Copie_Autre), t_Point2D(25, 0));

    // A missing vector is refused before any copy changes, with the error its copy
    // would raise.
    *f.apex = t_Point2D(0, 0);
    PIC_Set_Vecteur(d, 3, nullptr);
    EXPECT_EQ(failure([&] { PIC_Ajuster_Les_Vecteurs_Copie(d); }), "Copy vector fail.");
    // The apex was moved to (0, 0), but its copy still stands at (22, 12): the missing base vector
    // was noticed before the first copy was updated. Checking and copying in one pass would leave
    // the three copies from two different states.
    EXPECT_EQ(positionOf(d->V_Copie_Pivot), t_Point2D(22, 12));
    Detruire_Vecteur_Objet(&d->V_Copie_Autre);
    // With the copy gone too, the vector would have to be cloned and not assigned, and the refusal
    // becomes an assert.
    EXPECT_EQ(failure([&] { PIC_Ajuster_Les_Vecteurs_Copie(d); }), "assert");
    EXPECT_EQ(failure([&] { PIC_Ajuster_Des_Vecteurs_Copie_Nuls(d); }), "assert");
    EXPECT_EQ(positionOf(d->V_Copie_Pivot), t_Point2D(22, 12));
    EXPECT_EQ(d->V_Copie_Autre, nullptr);
}

namespace {

// Two pieces of the same shape in two groups; the source dart also has reals, a cut
// distance and reference copies.
struct CopyCase
{
    CopyCase()
    {
        PIC_Set_Dist_Poincon(source.dart, 0.5);
        PIC_Set_Dist_Poincon_Cote(source.dart, 0.25);
        PIC_Set_Longueur_Pli(source.dart, 1.5);
        PIC_Set_Longueur_Finie(source.dart, 2.5);
        PIC_Set_Dist_Cut_Capucin(source.dart, 0.75);
        // Set directly on the dart, so no vector of the source gets a notch and the flag in the
        // copy can only come from the dart.
        source.dart->Avec_Cran_Capucin = true;
        // Made last, once the source dart is set up, so that a full copy has three reference
        // copies to duplicate.
        PIC_Ajuster_Les_Vecteurs_Copie(source.dart);
        // The target's outline starts with no darts; the tests below count on that when they
        // compare whole lists.
        ContourDartFixture::releaseDarts(target.outline);
    }

    // The target's vectors carry the source's identifiers, each one place on.
    void shuffleIdentifiers()
    {
        // Source vector 3 gives its identifier to target vector 4, and the last one wraps round to
        // the first. Place and identifier now disagree, so the vector a copy ends up with shows
        // which of the two it was looked up by.
        auto shuffle = [](std::vector<t_Point_KIV*> const& de, std::vector<t_Point_KIV*> const& vers) {
            for (std::size_t k = 0; k < de.size(); ++k)
                vers[(k + 1) % vers.size()]->Set_Num_ID(de[k]->Get_Num_ID());
        };
        shuffle(source.ring, target.ring);
        shuffle(PatternFixture::chain(source.group()), PatternFixture::chain(target.group()));
    }

    // The target group gets a mirror whose one pair names the source dart.
    t_Miroir* mirrorOfTheSourceDart()
    {
        auto* miroir = new t_Miroir();
        // The first side holds the source dart's identifier, the one a copy may rename; the second
        // side must stay as it is.
        miroir->Paires.Ajouter_Fin(t_Paire_Miroir(t_Miro_ID(source.dart->Get_Num_ID()), t_Miro_ID(CDbID())));
        target.group()->Miroir = miroir;
        return miroir;
    }

    ContourDartFixture source;
    ContourDartFixture target;
};

} // namespace

// Modes 1 and 2 find the target's vectors by identifier and keep the source's identifiers. Modes 0
// and 3 find them by place; mode 0 gives the copy a new identifier and mode 3 leaves it unknown.
TEST(ContourDart, CopyIntoAnotherOutlineByMode)
{
    for (CDbCopie mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        CopyCase c;
        bool const par_id = mode == 1 || mode == 2;
        if (par_id)
            c.shuffleIdentifiers();
        std::vector<t_Point_KIV*> const chaine = PatternFixture::chain(c.target.group());
        // Where a source vector should be found. For contour vector 3 that is ring[2] by place,
        // and ring[3] by identifier, because the identifiers were moved on by one.
        auto onRing = [&](int index) { return c.target.ring[(index - 1 + (par_id ? 1 : 0)) % 10]; };
        auto inChain = [&](int index) { return chaine[(index - 1 + (par_id ? 1 : 0)) % 5]; };
        t_Pince_Contour* deja = ContourDartFixture::hang(c.target.outline);
        // The constructor links the new dart into the outline itself, at the end of the list, so
        // the test does not add it.
        auto* copie = new t_Pince_Contour(c.source.dart, c.source.group(), c.target.outline, c.target.group(), mode);

        EXPECT_EQ(dartsOf(c.target.outline), (std::vector<t_Pince_Contour*>{deja, copie}));
        EXPECT_EQ(copie->Gabarit(), c.target.outline);
        // In mode 0 the new identifier cannot be foretold, so the copy is compared with itself
        // here and the real check for that mode comes just below.
        CDbID const attendu = par_id ? c.source.dart->Get_Num_ID()
            : mode == 3              ? CDbID::ID_Inconnu
                                     : copie->Get_Num_ID();
        EXPECT_EQ(copie->Get_Num_ID(), attendu);
        if (mode == 0) {
            EXPECT_NE(copie->Get_Num_ID(), c.source.dart->Get_Num_ID());
        }
        std::vector<t_Point_KIV*> expected(14, nullptr);
        // Places in the group's chain: punch 6 is first, the apex second, the fold points third
        // and fourth, punch 11 fifth. The bases and the cap vector are looked up on the outline
        // instead.
        expected[1] = inChain(2);
        expected[2] = onRing(3);
        expected[3] = onRing(5);
        expected[4] = inChain(3);
        expected[5] = inChain(4);
        expected[6] = inChain(1);
        expected[11] = inChain(5);
        expected[13] = onRing(4);
        EXPECT_EQ(ContourDartFixture::codes(copie), expected);
        EXPECT_EQ(PIC_Get_Dist_Poincon(copie), 0.5);
        EXPECT_EQ(PIC_Get_Dist_Poincon_Cote(copie), 0.25);
        EXPECT_EQ(PIC_Get_Longueur_Pli(copie), 1.5);
        EXPECT_EQ(PIC_Get_Longueur_Finie(copie), 2.5);
        EXPECT_EQ(PIC_Get_Dist_Cut_Capucin(copie), 0.75);
        EXPECT_TRUE(copie->Avec_Cran_Capucin);
        for (auto [de, vers] : {std::pair{c.source.dart->V_Copie_Pivot, copie->V_Copie_Pivot},
                                std::pair{c.source.dart->V_Copie_Ferme, copie->V_Copie_Ferme},
                                std::pair{c.source.dart->V_Copie_Autre, copie->V_Copie_Autre}}) {
            ASSERT_NE(vers, nullptr);
            // The copy needs reference vectors of its own; sharing them would let one dart move or
            // destroy those of the other.
            EXPECT_NE(vers, de);
            EXPECT_EQ(positionOf(vers), positionOf(de));
            // They follow the same rule as the dart: the source's identifiers in modes 1 and 2,
            // others in modes 0 and 3.
            EXPECT_EQ(vers->Get_Num_ID() == de->Get_Num_ID(), par_id);
        }
    }
}

TEST(ContourDart, CopyWithoutGroupsKeepsOnlyTheOutlineVectors)
{
    CopyCase c;
    for (int absent : {0, 1}) {
        // One group missing is enough, on either side: a place is read in the source group and
        // looked up in the target's, so both are needed for the apex, the fold and the punches.
        auto* copie = new t_Pince_Contour(c.source.dart, absent == 0 ? nullptr : c.source.group(), c.target.outline,
                                          absent == 1 ? nullptr : c.target.group(), 0);
        std::vector<t_Point_KIV*> expected(14, nullptr);
        expected[2] = c.target.contour(3);
        expected[3] = c.target.contour(5);
        expected[13] = c.target.contour(4);
        EXPECT_EQ(ContourDartFixture::codes(copie), expected) << absent;
    }
    // Both copies were linked in although they are incomplete, so a missing group is no failure.
    EXPECT_EQ(PIC_Gab_Avoir_Nombre_Pinces(c.target.outline), 2);
}

TEST(ContourDart, CopyRenamesTheDartInTheTargetMirrorInModeZeroOnly)
{
    for (CDbCopie mode : {0, 3}) {
        CopyCase c;
        t_Miroir* miroir = c.mirrorOfTheSourceDart();
        // A copy of the pair, taken before the dart is copied, since the pair in the list may be
        // changed in place.
        t_Paire_Miroir const paire = miroir->Paires.Get_Premier_Elem()->Valeur;
        auto* copie = new t_Pince_Contour(c.source.dart, c.source.group(), c.target.outline, c.target.group(), mode);
        // Mode 0 puts the copy's new identifier where the source's stood, so the target's mirror
        // refers to the dart of its own group. In mode 3 the pair still names the source.
        t_Miro_ID const attendu(mode == 0 ? copie->Get_Num_ID() : c.source.dart->Get_Num_ID());
        EXPECT_EQ(miroir->Paires.Get_Premier_Elem()->Valeur.ID_Cote_Un, attendu) << mode;
        EXPECT_EQ(miroir->Paires.Get_Premier_Elem()->Valeur.ID_Cote_Deux, paire.ID_Cote_Deux);
    }
}

TEST(ContourDart, FailedCopyLeavesNoTrace)
{
    CopyCase c;
    t_Miroir* miroir = c.mirrorOfTheSourceDart();
    t_Paire_Miroir const paire = miroir->Paires.Get_Premier_Elem()->Valeur;
    // The last punch is no point of its group: it has no place to be found by, and
    // the copy fails after its reference copies were made.
    PIC_Set_Vecteur(c.source.dart, 12, c.source.pattern.loosePoint(3, 3));
    // When a constructor throws, new gives the memory back itself, so there is no pointer here to
    // delete.
    EXPECT_EQ(
        failure([&] { new t_Pince_Contour(c.source.dart, c.source.group(), c.target.outline, c.target.group(), 0); }),
        "Unexpected error.");
    // A half-made dart must not stay in the list, where later walks would run into freed memory.
    EXPECT_EQ(PIC_Gab_Avoir_Premiere_Pince(c.target.outline), nullptr);
    // Mode 0 would have renamed this pair, so a failed copy must not leave the rename behind, or
    // the mirror would name a dart that does not exist.
    EXPECT_EQ(miroir->Paires.Get_Premier_Elem()->Valeur.ID_Cote_Un, paire.ID_Cote_Un);
}

TEST(ContourDart, EmptyCopyTakesModeOneAndTheHead)
{
    ContourDartFixture f;
    // Not zero, so the check below can tell that the distance was left behind.
    PIC_Set_Dist_Poincon(f.dart, 0.5);
    Gabarit_Objet* g = f.pattern.outline({{0, 0}, {1, 0}, {1, 1}});
    t_Pince_Contour* deja = ContourDartFixture::hang(g);
    auto* copie = new t_Pince_Contour(f.dart, g, 1);
    // The empty copy goes in front of the dart already there, while the full copy goes to the end.
    EXPECT_EQ(dartsOf(g), (std::vector<t_Pince_Contour*>{copie, deja}));
    // Mode 1 keeps the source's identifier, which is the one thing this copy takes from the source
    // dart.
    EXPECT_EQ(copie->Get_Num_ID(), f.dart->Get_Num_ID());
    EXPECT_EQ(copie->Gabarit(), g);
    EXPECT_EQ(ContourDartFixture::codes(copie), std::vector<t_Point_KIV*>(14, nullptr));
    EXPECT_EQ(PIC_Get_Dist_Poincon(copie), 0.0) << "nothing else is copied";
    for (CDbCopie mode : {0, 2, 3}) {
        EXPECT_EQ(failure([&] { new t_Pince_Contour(f.dart, g, mode); }), "Unexpected error.") << mode;
        // The refusal comes without a trace in the list, which still holds the first copy and the
        // older dart.
        EXPECT_EQ(dartsOf(g), (std::vector<t_Pince_Contour*>{copie, deja}));
    }
}
