// The walk over the objects of an outline that use its internal points, and what
// the outline does through it: the questions to the users, the replacement of an
// internal point by a contour vector, and the two purges. The users are test
// versions of the four feature kinds that answer for one internal point each.

#include "Laybook/pattern/outlines/Iter_Obj_Referant_A_Pts_Internes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Point_Interne_User.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/PatternStructures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using KivSystem::AssertionError;
using LaybookTest::PatternFixture;
using LaybookTest::StructureFixture;

namespace {

// A feature that uses one internal point.
template <class Base>
class Utilisateur : public Base
{
public:
    bool Refere_A_Pt_Interne(t_Point_KIV const* interne) const override
    {
        return interne != nullptr && interne == utilise;
    }
    void Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const* interne, t_Point_KIV* contour) override
    {
        if (utilise == interne)
            utilise = contour;
    }

    t_Point_KIV const* utilise = nullptr;
};

// The features of one outline, hung on its lists by their next fields and taken
// off again before they go.
class Features
{
public:
    explicit Features(Gabarit_Objet* gabarit) : gabarit(gabarit) {}
    Features(Features const&) = delete;
    Features& operator=(Features const&) = delete;
    ~Features()
    {
        gabarit->Premiere_Couture = nullptr;
        gabarit->Premiere_Pince = nullptr;
        gabarit->Premier_Pli = nullptr;
        gabarit->Premier_Shirring = nullptr;
        for (auto& c : coutures)
            c->Couture_Suivante = nullptr;
        for (auto& p : pinces)
            p->Pince_Suivante = nullptr;
        for (auto& p : plis)
            p->Pli_Suivant = nullptr;
        for (auto& s : shirrings)
            s->Shirring_Suivant = nullptr;
    }

    Utilisateur<t_Couture_Std>* seam()
    {
        return hang(coutures, gabarit->Premiere_Couture, &t_Couture::Couture_Suivante);
    }
    Utilisateur<t_Pince_Contour>* dart()
    {
        return hang(pinces, gabarit->Premiere_Pince, &t_Pince_Contour::Pince_Suivante);
    }
    Utilisateur<t_Pli>* pleat() { return hang(plis, gabarit->Premier_Pli, &t_Pli::Pli_Suivant); }
    Utilisateur<t_Shirring>* shirring()
    {
        return hang(shirrings, gabarit->Premier_Shirring, &t_Shirring::Shirring_Suivant);
    }

private:
    template <class D, class T>
    static Utilisateur<D>* hang(std::vector<std::unique_ptr<Utilisateur<D>>>& tenus, T*& tete, T* T::*suivant)
    {
        tenus.push_back(std::make_unique<Utilisateur<D>>());
        T** fin = &tete;
        while (*fin != nullptr)
            fin = &((*fin)->*suivant);
        *fin = tenus.back().get();
        return tenus.back().get();
    }

    Gabarit_Objet* gabarit;
    std::vector<std::unique_ptr<Utilisateur<t_Couture_Std>>> coutures;
    std::vector<std::unique_ptr<Utilisateur<t_Pince_Contour>>> pinces;
    std::vector<std::unique_ptr<Utilisateur<t_Pli>>> plis;
    std::vector<std::unique_ptr<Utilisateur<t_Shirring>>> shirrings;
};

std::vector<t_Point_Interne_User*> parcours(Gabarit_Objet const* gabarit)
{
    std::vector<t_Point_Interne_User*> vus;
    t_Iter_Obj_Referant_A_Pts_Internes iter(gabarit);
    t_Point_Interne_User* objet = nullptr;
    while (iter.Suivant(&objet) && vus.size() < 100)
        vus.push_back(objet);
    // Over, it stays over.
    EXPECT_FALSE(iter.Suivant(&objet));
    return vus;
}

} // namespace

TEST(InternalPointUsers, WalkSeamsDartsShirringsThenPleats)
{
    PatternFixture f;
    Gabarit_Objet* gabarit = f.outline({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_TRUE(parcours(gabarit).empty());
    {
        Features features(gabarit);
        auto* pli = features.pleat();
        auto* s1 = features.shirring();
        auto* couture = features.seam();
        auto* s2 = features.shirring();
        EXPECT_EQ(parcours(gabarit), (std::vector<t_Point_Interne_User*>{couture, s1, s2, pli}));
        auto* pince = features.dart();
        EXPECT_EQ(parcours(gabarit), (std::vector<t_Point_Interne_User*>{couture, pince, s1, s2, pli}));
    }
    t_Iter_Obj_Referant_A_Pts_Internes iter(gabarit);
    EXPECT_THROW(iter.Suivant(nullptr), AssertionError);
}

TEST(InternalPointUsers, QuestionsAndReplacement)
{
    StructureFixture s;
    Gabarit_Objet* gabarit = s.pattern().outline({{0, 0}, {10, 0}, {10, 10}});
    t_Point_KIV* p = s.internalPoint(gabarit, 2, 2);
    t_Point_KIV* q = s.internalPoint(gabarit, 3, 2);
    t_Point_KIV* sommet = PatternFixture::ring(gabarit)[1];
    Features features(gabarit);
    auto* pince = features.dart();
    auto* shirring = features.shirring();
    pince->utilise = q;
    shirring->utilise = q;

    EXPECT_FALSE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(gabarit, p));
    EXPECT_TRUE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(gabarit, q));
    EXPECT_TRUE(gabarit->Objet_Refere_A_Point_Interne(*pince));
    Utilisateur<t_Pli> seul;
    EXPECT_FALSE(gabarit->Objet_Refere_A_Point_Interne(seul));

    Traite_Objets_Referant_A_Point_Interne(gabarit, q, sommet);
    EXPECT_EQ(pince->utilise, sommet);
    EXPECT_EQ(shirring->utilise, sommet);
    EXPECT_THROW(Traite_Objets_Referant_A_Point_Interne(gabarit, q, nullptr), AssertionError);
    EXPECT_THROW(Traite_Objets_Referant_A_Point_Interne(nullptr, q, sommet), AssertionError);
}

TEST(InternalPointUsers, PurgesDropUnusedPointsAndPointsOnTheContour)
{
    StructureFixture s;
    Gabarit_Objet* gabarit = s.pattern().outline({{0, 0}, {10, 0}, {10, 10}});
    t_Point_KIV* sommet = PatternFixture::ring(gabarit)[1];
    t_Point_KIV* sur_sommet = s.internalPoint(gabarit, 10, 0.000001);
    t_Point_KIV* du_pli = s.internalPoint(gabarit, 3, 2);
    s.internalPoint(gabarit, 4, 2);
    Features features(gabarit);
    auto* couture = features.seam();
    auto* pli = features.pleat();
    couture->utilise = sur_sommet;
    pli->utilise = du_pli;

    gabarit->Purger_Points_Internes_Superposes_Au_Contour();
    EXPECT_EQ(couture->utilise, sommet);
    EXPECT_EQ(pli->utilise, du_pli);
    ASSERT_EQ(gabarit->Get_Nb_Points_Internes(), 2);
    EXPECT_EQ(gabarit->Avoir_Vecteur_Interne_Selon_Index(1, false), du_pli);

    gabarit->Purger_Points_Internes_Non_Referes();
    ASSERT_EQ(gabarit->Get_Nb_Points_Internes(), 1);
    EXPECT_EQ(gabarit->Avoir_Vecteur_Interne_Selon_Index(1, false), du_pli);
}
