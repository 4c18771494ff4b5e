// Vectors of a group by location: the location of free points, contour vectors and
// internal points and its lookup in and out of reading mode, the extended
// references, equivalents in another group, the replacement of a vector in the
// objects of a group and the passes on vector types.

#include "Laybook/pattern/groups/Lieu_Point.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/PatternStructures.h"
#include "tests/Laybook/pattern/pleats/PleatFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::PatternFixture;
using LaybookTest::StructureFixture;

namespace {

// Free points a, b, c; a first outline with four contour vectors and two curves,
// a second with three contour vectors and two internal points.
struct Groupe
{
    // Order matters here. The rings are taken before their curves exist or with none to come, so
    // contour1 holds just the four corners; a ring read later also holds the points of the curves.
    // The curve on the later edge is made first, yet the extended references below expect it as
    // curve 2, so curve numbers do not follow the order of creation.
    Groupe()
    {
        libres = {f.pattern().freePoint(0, 0), f.pattern().freePoint(1, 0), f.pattern().freePoint(2, 0)};
        premier = f.pattern().outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        contour1 = PatternFixture::ring(premier);
        courbe2 = f.pattern().curve(premier, contour1[2], t_Point2D(5, 15), contour1[3]);
        courbe1 = f.pattern().curve(premier, contour1[0], t_Point2D(5, -5), contour1[1]);
        second = f.pattern().outline({{20, 0}, {30, 0}, {30, 10}});
        contour2 = PatternFixture::ring(second);
        internes = {f.internalPoint(second, 22, 2), f.internalPoint(second, 23, 2)};
    }

    // The fixture is built first, and the constructor body takes every pointer below from it. The
    // struct deletes none of them itself.
    StructureFixture f;
    std::vector<t_Point_KIV*> libres;
    Gabarit_Objet* premier = nullptr;
    std::vector<t_Point_KIV*> contour1;
    Courbe_Objet* courbe1 = nullptr;
    Courbe_Objet* courbe2 = nullptr;
    Gabarit_Objet* second = nullptr;
    std::vector<t_Point_KIV*> contour2;
    std::vector<t_Point_KIV*> internes;
};

struct Lieu
{
    // Numbers start at 1 and 0 means unnamed. A free point has only index_groupe, as in {0,
    // e_Lieu_Groupe, 0, 2} for the second one; a vector of an outline has gabarit and index, with
    // index_groupe at 0.
    short gabarit;
    e_Lieu_Point lieu;
    short index;
    short index_groupe;
};

Lieu lieuDe(Groupe_Objet const* groupe, t_Point_KIV const* v)
{
    // The start values are ones no expected location holds together, so an output the lookup
    // leaves unwritten shows up. This counts most for a vector held nowhere, where zeros and
    // e_Lieu_Aucun must really be written.
    Lieu l{-1, e_Lieu_Interne, -1, -1};
    Gr_Avoir_Index_Vecteur(*groupe, *v, &l.gabarit, &l.lieu, &l.index, &l.index_groupe);
    return l;
}

// Which exception a lookup raised, as a short word for the tables.
template <class Call>
std::string echec(Call&& call)
{
    // The word "io?" marks a reading exception whose code is not 0, so a table that expects "io"
    // checks the code as well. A FatalError gives its own text, and any other exception passes
    // through and fails the test.
    try {
        call();
    } catch (t_Exception_IO_Semantique const& e) {
        return e.Code == 0 ? "io" : "io?";
    } catch (AssertionError const&) {
        return "assert";
    } catch (FatalError const& e) {
        return e.what();
    }
    return "none";
}

} // namespace

TEST(GroupVectors, LocationsAndTheirLookupBothWays)
{
    Groupe t;
    Groupe_Objet* groupe = t.f.group();
    struct Cas
    {
        char const* nom;
        t_Point_KIV* vecteur;
        Lieu attendu;
    };
    // Contour indices count the curve points too: the start of the first outline is 1 and
    // Vecteurs[1] of the curve that leaves it is 2. In the second outline, which has no curve, the
    // third corner is simply 3.
    Cas const cas[] = {
        {"free point", t.libres[1], {0, e_Lieu_Groupe, 0, 2}},
        {"contour start of the first outline", t.contour1[0], {1, e_Lieu_Contour, 1, 0}},
        {"curve point of the first outline", t.courbe1->Vecteurs[1], {1, e_Lieu_Contour, 2, 0}},
        {"third contour vector of the second outline", t.contour2[2], {2, e_Lieu_Contour, 3, 0}},
        {"second internal point", t.internes[1], {2, e_Lieu_Interne, 2, 0}},
        {"held by no part of the group", t.f.pattern().loosePoint(0, 0), {0, e_Lieu_Aucun, 0, 0}},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        Lieu const l = lieuDe(groupe, c.vecteur);
        EXPECT_EQ(l.gabarit, c.attendu.gabarit);
        EXPECT_EQ(l.lieu, c.attendu.lieu);
        EXPECT_EQ(l.index, c.attendu.index);
        EXPECT_EQ(l.index_groupe, c.attendu.index_groupe);
        // A vector held nowhere has no location to go back from; what such a location does is
        // checked in the next test.
        if (l.lieu == e_Lieu_Aucun)
            continue;
        // The way back must give the same pointer, not just an equal position, in both modes.
        for (bool lecture : {false, true})
            EXPECT_EQ(Gr_Avoir_Vecteur_Selon_Index(lecture, *groupe, l.gabarit, l.lieu, l.index, l.index_groupe),
                      c.vecteur);
    }
    // The index of the group is the output passed as null here. The same n serves twice because
    // the values do not matter, only that the null output is refused.
    short n = 0;
    e_Lieu_Point lieu = e_Lieu_Aucun;
    EXPECT_THROW(Gr_Avoir_Index_Vecteur(*groupe, *t.libres[0], &n, &lieu, &n, nullptr), AssertionError);
}

TEST(GroupVectors, LocationsThatLeadNowhere)
{
    Groupe t;
    Groupe_Objet* groupe = t.f.group();
    struct Cas
    {
        char const* nom;
        Lieu lieu;
        // The first text is expected outside reading mode, the second while reading, where bad
        // numbers mostly come out as a reading exception.
        std::string hors_lecture;
        std::string en_lecture;
    };
    // The limits come from the structure: two outlines, three contour vectors and two internal
    // points in the second one, and three free points. So outline 3, contour index 4, internal
    // index 3 and group index 4 are each one past the last.
    Cas const cas[] = {
        {"nothing named", {0, e_Lieu_Aucun, 0, 0}, "Unexpected error.", "io"},
        {"negative numbers", {-1, e_Lieu_Contour, 1, -1}, "Unexpected error.", "io"},
        {"bad kind in an outline", {2, e_Lieu_Groupe, 1, 0}, "Reading error.", "io"},
        {"contour index past the last", {2, e_Lieu_Contour, 4, 0}, "Reading error.", "io"},
        {"contour index 0", {2, e_Lieu_Contour, 0, 0}, "Reading error.", "io"},
        {"internal index past the last", {2, e_Lieu_Interne, 3, 0}, "Reading error.", "io"},
        // An outline past the last raises its list's assertion in both modes.
        {"outline past the last", {3, e_Lieu_Contour, 1, 0}, "assert", "assert"},
        // A free point past the last is refused as damage when reading; it once
        // raised the assertion there too.
        {"free point past the last", {0, e_Lieu_Aucun, 0, 4}, "assert", "io"},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        for (bool lecture : {false, true}) {
            Lieu const& l = c.lieu;
            EXPECT_EQ(echec([&] {
                          Gr_Avoir_Vecteur_Selon_Index(lecture, *groupe, l.gabarit, l.lieu, l.index, l.index_groupe);
                      }),
                      lecture ? c.en_lecture : c.hors_lecture);
        }
    }
    // The group index wins; the kind is not read for a free point.
    EXPECT_EQ(Gr_Avoir_Vecteur_Selon_Index(false, *groupe, 2, e_Lieu_Contour, 3, 3), t.libres[2]);
    // Group index 1 is enough to reach the first free point while reading, even with the kind set
    // to none and no outline named.
    EXPECT_EQ(Gr_Avoir_Vecteur_Selon_Index(true, *groupe, 0, e_Lieu_Aucun, 0, 1), t.libres[0]);
}

// The table a pass over many links takes of the group's places answers every vector
// and every stored location, whatever it leads to, as the single lookups do, asked in
// any order and again.
TEST(GroupVectors, TheTableOfPlacesAnswersAsTheSingleLookups)
{
    Groupe t;
    Groupe_Objet* groupe = t.f.group();
    // This point is in no outline and not among the free points, so the table must also give the
    // answer for a vector it does not hold.
    t_Point_KIV* const libre = t.f.pattern().loosePoint(0, 0);
    std::vector<t_Point_KIV*> vecteurs = t.libres;
    for (auto const* liste : {&t.contour1, &t.contour2, &t.internes})
        vecteurs.insert(vecteurs.end(), liste->begin(), liste->end());
    vecteurs.push_back(t.courbe1->Vecteurs[1]);
    vecteurs.push_back(libre);
    // Backwards too: a list taken in late answers as one taken first.
    std::vector<t_Point_KIV*> ordres = vecteurs;
    // The reversed range goes into a copy, since inserting a vector's own range into itself would
    // invalidate the iterators. The 14 vectors are thus asked 28 times, the last one twice in a
    // row.
    ordres.insert(ordres.end(), vecteurs.rbegin(), vecteurs.rend());
    {
        // One table serves the whole loop, so anything it keeps from one question is there for the
        // next. The expected answer comes from a single lookup each time.
        t_Lieux_Groupe lieux(*groupe);
        for (t_Point_KIV const* v : ordres) {
            Lieu const attendu = lieuDe(groupe, v);
            Lieu l{-1, e_Lieu_Interne, -1, -1};
            lieux.Avoir_Index(*v, &l.gabarit, &l.lieu, &l.index, &l.index_groupe);
            EXPECT_EQ(l.gabarit, attendu.gabarit);
            EXPECT_EQ(l.lieu, attendu.lieu);
            EXPECT_EQ(l.index, attendu.index);
            EXPECT_EQ(l.index_groupe, attendu.index_groupe);
        }
    }

    // Every location, those that lead nowhere included, in both modes.
    std::vector<Lieu> lieux_lus;
    // Five outline numbers, four kinds, nine indices and five group indices give 900 locations.
    // Index 9 lies within the first contour, which its curves lengthen, but past the end of the
    // second.
    for (short gabarit : {-1, 0, 1, 2, 3})
        for (e_Lieu_Point lieu : {e_Lieu_Aucun, e_Lieu_Groupe, e_Lieu_Contour, e_Lieu_Interne})
            for (short index : {-1, 0, 1, 2, 3, 4, 5, 6, 9})
                for (short index_groupe : {-1, 0, 1, 3, 4})
                    lieux_lus.push_back({gabarit, lieu, index, index_groupe});
    // Pairs the word for the exception with the vector found. The pointer stays null when the call
    // raises, so two failures compare equal only if they are of the same sort.
    auto const reponse = [](auto&& chercher) {
        t_Point_KIV* trouve = nullptr;
        std::string const e = echec([&] { trouve = chercher(); });
        return std::make_pair(e, trouve);
    };
    // Each mode starts with a fresh table, so nothing kept while answering in one mode can help or
    // hide an answer in the other.
    for (bool lecture : {false, true}) {
        t_Lieux_Groupe lieux(*groupe);
        // The second round asks everything again of a table that has already answered it, refusals
        // included; a failed lookup must not change later answers.
        for (int tour = 0; tour < 2; ++tour) {
            for (Lieu const& l : lieux_lus) {
                SCOPED_TRACE(std::to_string(l.gabarit) + " " + std::to_string(l.lieu) + " " + std::to_string(l.index)
                             + " " + std::to_string(l.index_groupe) + (lecture ? " reading" : ""));
                EXPECT_EQ(reponse([&] {
                              return lieux.Avoir_Vecteur(lecture, l.gabarit, l.lieu, l.index, l.index_groupe);
                          }),
                          reponse([&] {
                              return Gr_Avoir_Vecteur_Selon_Index(lecture, *groupe, l.gabarit, l.lieu, l.index,
                                                                  l.index_groupe);
                          }));
            }
        }
    }
}

TEST(GroupVectors, ExtendedReferences)
{
    Groupe t;
    Groupe_Objet* groupe = t.f.group();
    // Outline, contour index, curve index, group index, link index.
    EXPECT_EQ(Trouve_Vecteur_Selon_Index(groupe, 1, 0, 2, 0, 0, false), t.courbe2->Vecteur_Ctl);
    EXPECT_EQ(Trouve_Vecteur_Selon_Index(groupe, 1, 0, 1, 0, 0, true), t.courbe1->Vecteur_Ctl);
    // Both a contour index and a curve index are given and the contour index wins: the second
    // outline has no curve at all, yet its third vector comes back.
    EXPECT_EQ(Trouve_Vecteur_Selon_Index(groupe, 2, 3, 1, 0, 0, false), t.contour2[2]);
    EXPECT_EQ(Trouve_Vecteur_Selon_Index(groupe, 0, 0, 0, 2, 0, false), t.libres[1]);
    // Reading wraps round the contour; otherwise the index must exist.
    EXPECT_EQ(Trouve_Vecteur_Selon_Index(groupe, 2, 4, 0, 0, 0, true), t.contour2[0]);
    // The second contour has three vectors, so index 4 is one past the last: reading comes round
    // to the first, and here it raises.
    EXPECT_EQ(echec([&] { Trouve_Vecteur_Selon_Index(groupe, 2, 4, 0, 0, 0, false); }), "Remove first / last fail.");
    // The first outline has two curves, so curve 3 does not exist. That is a reading exception in
    // reading mode and an assertion outside it.
    EXPECT_EQ(echec([&] { Trouve_Vecteur_Selon_Index(groupe, 1, 0, 3, 0, 0, true); }), "io");
    EXPECT_EQ(echec([&] { Trouve_Vecteur_Selon_Index(groupe, 1, 0, 3, 0, 0, false); }), "assert");
    EXPECT_EQ(echec([&] { Trouve_Vecteur_Selon_Index(groupe, 1, 0, 0, 0, 0, false); }), "Unexpected error.");
    EXPECT_EQ(echec([&] { Trouve_Vecteur_Selon_Index(groupe, 0, 0, 0, 0, 0, true); }), "io");
    // A null group raises the assertion even in reading mode, unlike a bad number.
    EXPECT_EQ(echec([&] { Trouve_Vecteur_Selon_Index(nullptr, 1, 1, 0, 0, 0, true); }), "assert");
}

TEST(GroupVectors, EquivalentsInAnotherGroup)
{
    // Both structures come from the same constructor, so a vector and its equivalent stand at the
    // same place in their groups while being different objects.
    Groupe source;
    Groupe copie;
    Groupe_Objet* a = source.f.group();
    Groupe_Objet* b = copie.f.group();
    EXPECT_EQ(V_Equivalent_De_Groupes(a, b, source.internes[1]), copie.internes[1]);
    EXPECT_EQ(Vecteur_Equivalent(a, b, source.contour2[2], true), copie.contour2[2]);
    EXPECT_EQ(Vecteur_Equivalent(a, b, source.libres[0], true), copie.libres[0]);
    EXPECT_EQ(echec([&] { Vecteur_Equivalent(a, b, source.f.pattern().loosePoint(0, 0), true); }), "Unexpected error.");

    // With the last argument false the match goes by Num_ID instead of by place. Only contour1[3]
    // gets its number carried over, so contour1[2] finds nothing although the copy has a vector at
    // the same place. A miss then gives null, whereas the search by place raised above.
    copie.contour1[3]->Set_Num_ID(source.contour1[3]->Get_Num_ID());
    EXPECT_EQ(Vecteur_Equivalent(a, b, source.contour1[3], false), copie.contour1[3]);
    EXPECT_EQ(Vecteur_Equivalent(a, b, source.contour1[2], false), nullptr);
    EXPECT_THROW(V_Equivalent_De_Groupes(nullptr, b, source.contour1[0]), AssertionError);
    EXPECT_THROW(V_Equivalent_De_Groupes(a, nullptr, source.contour1[0]), AssertionError);

    EXPECT_EQ(G_Equivalent_De_Groupes(a, b, source.second), copie.second);
    EXPECT_EQ(G_Equivalent_De_Groupes(a, b, copie.second), copie.premier) << "not in the first group";
}

TEST(GroupVectors, ReplacementInTheCurvesOfTheOutlines)
{
    Groupe t;
    Groupe_Objet* groupe = t.f.group();
    // This corner is shared: it ends courbe1 in slot 9 and also stands at place 9 of the contour,
    // after the start and eight curve points. The replacement must change the first and leave the
    // second.
    t_Point_KIV* ancien = t.contour1[1];
    t_Point_KIV* nouveau = t.libres[2];
    Gr_Remplacer_Vecteur_Dans_Objets(groupe, ancien, nouveau);
    EXPECT_EQ(t.courbe1->Vecteurs[9], nouveau);
    EXPECT_EQ(t.courbe2->Vecteurs[0], t.contour1[2]);
    EXPECT_EQ(groupe->Lien_Courant, nullptr);
    // The contour and the free points are not touched.
    EXPECT_EQ(PatternFixture::ring(t.premier)[9], ancien);
    EXPECT_EQ(PatternFixture::chain(groupe).size(), 3u);
    // Puts the shared corner back by hand, so that the curve and the contour agree again for the
    // rest of the test and the teardown.
    t.courbe1->Vecteurs[9] = ancien;
    EXPECT_THROW(Gr_Remplacer_Vecteur_Dans_Objets(nullptr, ancien, nouveau), AssertionError);

    // Objects that keep no vector snapshots are left alone.
    t_NIntListe<t_Objet_KIV*> objets;
    t.premier->Ajouter_Sous_Objets(&objets);
    EXPECT_NO_THROW(Ajuster_Vecteurs_Copie(objets));
    // The temporary fixture lives until the end of the full expression, so its group is still
    // there during the call.
    EXPECT_FALSE(Gr_Est_Vecteur_Interne_De_Pince_Contour(PatternFixture().group(), ancien));
}

TEST(GroupVectors, PassesOnVectorTypes)
{
    StructureFixture s;
    PatternFixture& f = s.pattern();
    Groupe_Objet* groupe = f.group();
    // The third argument sets Type_Vecteur. Each vector gets a type that one of the passes must
    // change or leave, so the three passes can be told apart by what remains.
    t_Point_KIV* libre_temporaire = f.freePoint(0, 0, 5);
    t_Point_KIV* libre_on = f.freePoint(1, 0, 2);
    Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}});
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(g);
    v[0]->Type_Vecteur = 5;
    v[1]->Type_Vecteur = 6;
    v[2]->Type_Vecteur = 2;
    t_Point_KIV* interne = s.internalPoint(g, 2, 2);
    interne->Type_Vecteur = 5;
    // This point is in no outline and not among the free points; the pass can reach it only
    // through the link made below.
    t_Point_KIV* bout = f.loosePoint(50, 50, 5);
    Lien_Objet* interne_contour = s.link(v[1], libre_on);
    interne_contour->Type = 20;
    s.link(bout, libre_temporaire);

    Nettoye_V_Temporaires_Contour_Et_Lien(groupe);
    EXPECT_EQ(v[0]->Type_Vecteur, 1);
    EXPECT_EQ(v[2]->Type_Vecteur, 2);
    EXPECT_EQ(bout->Type_Vecteur, 1);
    EXPECT_EQ(libre_temporaire->Type_Vecteur, 1) << "a link end, whatever else it is";
    EXPECT_EQ(interne->Type_Vecteur, 5) << "internal points are not touched";

    // Of the two ends of the type 20 link only the contour vector changes, from 6 to 1; the free
    // point at the other end keeps its 2.
    Mettre_A_ON_V_Contours_Liens_Contour_Interne(groupe);
    EXPECT_EQ(v[1]->Type_Vecteur, 1) << "the contour end of an internal-contour link is ON";
    EXPECT_EQ(libre_on->Type_Vecteur, 2);

    // The first pass already turned this type into 1, so it is set to 5 again to give the last
    // pass something to do. That pass also turns the 2 of the other free point into 1, while the 2
    // on the contour stays.
    libre_temporaire->Type_Vecteur = 5;
    Gr_Nettoyer_Type_Vecteurs_Groupe(groupe);
    EXPECT_EQ(libre_temporaire->Type_Vecteur, 1);
    EXPECT_EQ(libre_on->Type_Vecteur, 1);
    EXPECT_EQ(v[2]->Type_Vecteur, 2);
    EXPECT_THROW(Gr_Nettoyer_Type_Vecteurs_Groupe(nullptr), AssertionError);
}

// A pleat among the objects gets its four base copies: made where missing,
// refreshed where there, and deselected either way.
TEST(GroupVectors, PleatCopiesAdjustedFromAList)
{
    LaybookTest::PleatOutline p(true, false);
    t_Pli* pli = p.a;
    // Only this copy is prepared here, put far from its base and selected, so that refreshing it
    // shows in both its position and its selection.
    pli->Cote_1.Copie_Base_1 = Copie_Le_Vecteur(p.v(2));
    *pli->Cote_1.Copie_Base_1 = t_Point2D(-50, -50);
    pli->Cote_1.Copie_Base_1->Selectionner(true);
    t_NIntListe<t_Objet_KIV*> objets;
    objets.Ajouter_Fin(pli);
    Ajuster_Vecteurs_Copie(objets);
    // The rows are filled after the pass, because it may put new pointers into the pleat; pointers
    // read earlier could still be null.
    struct Row
    {
        t_Point_KIV* copie;
        t_Point_KIV* base;
    };
    for (Row const& row : {Row{pli->Cote_1.Copie_Base_1, p.v(2)}, Row{pli->Cote_1.Copie_Base_2, p.v(4)},
                           Row{pli->Cote_2.Copie_Base_1, p.v(6)}, Row{pli->Cote_2.Copie_Base_2, p.v(8)}}) {
        // Stops the test before a missing copy is dereferenced. A copy must be a vector of its own
        // at the position of its base, not the base itself.
        ASSERT_NE(row.copie, nullptr);
        EXPECT_NE(row.copie, row.base);
        EXPECT_EQ(row.copie->x, row.base->x);
        EXPECT_EQ(row.copie->y, row.base->y);
        EXPECT_FALSE(row.copie->Selection);
    }
}
