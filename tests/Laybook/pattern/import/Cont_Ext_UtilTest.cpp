// The conversion of an outline from the external to the internal seam state, with
// the ordering of its seams, the walk over its contour and the switching on of its
// points.

#include "Laybook/pattern/import/Ajusteur_Etat_Coutures.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/import/Contour_Externe.h"
#include "Laybook/pattern/import/Iter_Objets_Sur_Contour.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/import/OwnedPiece.h"

#include <gtest/gtest.h>

#include <vector>

using ImportTest::OwnedPiece;
using LaybookTest::failure;

namespace {

OwnedPiece square()
{
    return OwnedPiece({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

std::vector<t_Objet_KIV*> walk(Gabarit_Objet const* gabarit, t_Point_KIV* debut, t_Point_KIV* fin, bool sens)
{
    std::vector<t_Objet_KIV*> objets;
    t_Iter_Objets_Sur_Contour iter(gabarit, debut, fin, sens);
    t_Objet_KIV* objet = nullptr;
    while (iter.Suivant(&objet))
        objets.push_back(objet);
    return objets;
}

// What a refused conversion must leave as it was.
struct Snapshot
{
    explicit Snapshot(OwnedPiece const& s) : anneau(s.ring()), internes(s.gabarit->Get_Nb_Points_Internes())
    {
        for (t_Couture* c = s.gabarit->Premiere_Couture; c != nullptr; c = c->Couture_Suivante)
            externes.push_back(t_Couture_Patt::Cast_t_Couture_Patt(c)->Vecteur_Externe_1);
    }
    bool operator==(Snapshot const& o) const
    {
        return anneau == o.anneau && internes == o.internes && externes == o.externes;
    }
    std::vector<t_Point_KIV*> anneau;
    int internes;
    std::vector<t_Point_KIV*> externes;
};

} // namespace

TEST(OutlineWalk, YieldsWhatLiesStrictlyBetweenItsEnds)
{
    OwnedPiece s = square();
    std::vector<t_Point_KIV*> const& p = s.p;
    Courbe_Objet* courbe = s.gabarit->Construis_Et_Insere_Courbe(Courbe_Objet(p[0], {5, -3}, p[1]), p[0], p[1], 0);
    ASSERT_NE(courbe, nullptr);

    EXPECT_TRUE(walk(s.gabarit, p[1], p[2], true).empty());
    EXPECT_TRUE(walk(s.gabarit, p[2], p[1], false).empty());
    EXPECT_EQ(walk(s.gabarit, p[3], p[2], true), (std::vector<t_Objet_KIV*>{p[0], courbe, p[1]}));
    EXPECT_EQ(walk(s.gabarit, p[2], p[3], false), (std::vector<t_Objet_KIV*>{p[1], courbe, p[0]}));
    EXPECT_EQ(walk(s.gabarit, p[0], p[0], true), (std::vector<t_Objet_KIV*>{courbe, p[1], p[2], p[3]}));

    // A walk started again yields the same.
    t_Iter_Objets_Sur_Contour iter(s.gabarit, p[3], p[1], true);
    t_Objet_KIV* objet = nullptr;
    ASSERT_TRUE(iter.Suivant(&objet));
    iter.Debut();
    ASSERT_TRUE(iter.Suivant(&objet));
    EXPECT_EQ(objet, p[0]);
    EXPECT_EQ(failure([&] { iter.Suivant(nullptr); }), "assert");
}

TEST(OutlineWalk, BrokenRingsAndUnknownVectorsAreRefused)
{
    OwnedPiece s = square();
    std::vector<t_Point_KIV*> const& p = s.p;
    t_Point_KIV* const ailleurs = s.internalPoint(5, 5);
    // An end that is not on the ring ends the walk instead of circling for ever.
    EXPECT_EQ(failure([&] { walk(s.gabarit, p[0], ailleurs, true); }), "assert");

    p[2]->Type_Vecteur = 5;
    EXPECT_EQ(failure([&] { walk(s.gabarit, p[0], p[3], true); }), "assert");
    p[2]->Type_Vecteur = 1;

    t_Point_KIV* const suivant = p[2]->Vecteur_Suivant;
    p[2]->Vecteur_Suivant = nullptr;
    EXPECT_EQ(failure([&] { walk(s.gabarit, p[0], p[0], true); }), "assert");
    p[2]->Vecteur_Suivant = suivant;
}

TEST(SwitchingOn, SwitchedOffTypesBecomeTheirOnTypes)
{
    OwnedPiece s({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}});
    std::vector<t_Point_KIV*> const& p = s.p;
    std::vector<short> const types{6, 7, 8, 9, 5};
    for (std::size_t k = 0; k < p.size(); ++k)
        p[k]->Type_Vecteur = types[k];
    Convertir_Vecteurs_A_ON(p[1], p[2]);
    EXPECT_EQ(p[0]->Type_Vecteur, 6);
    EXPECT_EQ(p[1]->Type_Vecteur, 2);
    EXPECT_EQ(p[2]->Type_Vecteur, 3);
    EXPECT_EQ(p[3]->Type_Vecteur, 9);

    Convertir_Vecteurs_A_ON(p[3]);
    std::vector<short> obtenus;
    for (t_Point_KIV* point : p)
        obtenus.push_back(point->Type_Vecteur);
    EXPECT_EQ(obtenus, (std::vector<short>{1, 2, 3, 0, 5}));
}

TEST(SeamOrdering, RunsFollowTheInternalEnds)
{
    struct Row
    {
        char const* nom;
        // Seams by (frontier 1, frontier 2, internal 1, internal 2): indexes into the
        // contour points 0-3 or, from 10, into internal points 10-13.
        std::vector<std::vector<int>> coutures;
        std::vector<int> ordre;
        char const* issue;
    };
    std::vector<Row> const rows{
        {"chain, extended backwards", {{1, 2, 11, 12}, {2, 3, 12, 13}, {0, 1, 10, 11}}, {2, 0, 1}, "none"},
        {"closed chain", {{0, 1, 10, 11}, {1, 2, 11, 12}, {2, 0, 12, 10}}, {0, 1, 2}, "none"},
        {"second run found walking back", {{1, 0, 1, 0}, {3, 2, 3, 2}}, {0, 1}, "none"},
        // The walk back from the first run's end meets that run again.
        {"walk back meets an ordered seam", {{0, 1, 0, 1}, {2, 3, 2, 3}}, {}, "assert"},
        {"adjacency loops while others remain", {{0, 1, 10, 11}, {1, 2, 11, 10}, {2, 3, 12, 13}}, {}, "assert"},
        {"end off the ring", {{0, 1, 10, 11}, {2, 3, 12, 13}}, {}, "assert"},
        {"walk back finds no seam", {{10, 1, 10, 1}, {11, 3, 11, 12}}, {}, "assert"},
    };
    for (Row const& row : rows) {
        OwnedPiece s = square();
        std::vector<t_Point_KIV*> v = s.p;
        for (int k = 0; k < 4; ++k)
            v.push_back(nullptr);
        v.resize(10);
        for (int k = 0; k < 4; ++k)
            v.push_back(s.internalPoint(1 + k, 1));
        std::vector<t_Couture_Patt*> coutures;
        for (std::vector<int> const& c : row.coutures)
            coutures.push_back(s.seam(v[c[0]], v[c[1]], v[c[2]], v[c[3]]));
        Snapshot const avant(s);
        QList<t_Couture_Patt*> obtenu;
        EXPECT_EQ(failure([&] { obtenu = Get_Liste_Ordonnee_Coutures(s.gabarit); }), row.issue) << row.nom;
        QList<t_Couture_Patt*> attendu;
        for (int k : row.ordre)
            attendu.append(coutures[k]);
        EXPECT_EQ(obtenu, attendu) << row.nom;

        // The conversion refuses such an outline before touching it.
        if (std::string(row.issue) != "none") {
            EXPECT_EQ(failure([&] { t_Cont_Ext_Util::Gabarit_Externe_A_Interne(s.group(), s.gabarit); }), "assert")
                << row.nom;
            EXPECT_TRUE(Snapshot(s) == avant) << row.nom;
        }
    }
}

// Only seams of the kind that keeps its external vectors are ordered: an outline of
// standard seams goes the closed way and has no start vector.
TEST(SeamOrdering, StandardSeamsAreLeftOut)
{
    OwnedPiece s = square();
    auto* standard = new t_Couture_Std(s.p[0], s.p[1]);
    COU_Ajouter_Couture_Fin(s.gabarit, standard);
    EXPECT_TRUE(Get_Liste_Ordonnee_Coutures(s.gabarit).isEmpty());
    EXPECT_EQ(failure([&] { t_Cont_Ext_Util::Gabarit_Externe_A_Interne(s.group(), s.gabarit); }), "assert");
}

TEST(ExternalToInternal, AOneSeamRunOnTheContourConverts)
{
    OwnedPiece s = square();
    std::vector<t_Point_KIV*> const& p = s.p;
    p[0]->Type_Vecteur = 6;
    p[1]->Type_Vecteur = 7;
    s.internalPoint(5, 5);
    t_Point2D const controle(5, -3);
    t_Couture_Patt* c = s.seam(p[0], p[1], p[0], p[1], &controle);
    Courbe_Objet* const courbe = COU_Avoir_Courbe_Interne(c);

    t_Cont_Ext_Util::Gabarit_Externe_A_Interne(s.group(), s.gabarit);

    EXPECT_EQ(p[0]->Type_Vecteur, 1);
    EXPECT_EQ(p[1]->Type_Vecteur, 2);
    EXPECT_EQ(c->Vecteur_Frontiere_1, p[0]);
    EXPECT_EQ(c->Vecteur_Frontiere_2, p[1]);
    EXPECT_EQ(c->Vecteur_Externe_1, p[0]);
    EXPECT_EQ(c->Vecteur_Externe_2, p[1]);
    // The segment's curve now belongs to the contour.
    EXPECT_FALSE(COU_A_Courbe_Interne(c));
    EXPECT_EQ(Courbes_En_Ordre(s.gabarit), std::vector<Courbe_Objet*>{courbe});
    std::vector<t_Point_KIV*> const anneau = s.ring();
    ASSERT_EQ(anneau.size(), 12u);
    EXPECT_EQ(anneau[1], courbe->Vecteurs[1]);
    EXPECT_EQ(anneau[9], p[1]);
    // Internal points nothing refers to are purged.
    EXPECT_EQ(s.gabarit->Get_Nb_Points_Internes(), 0);
}

TEST(ExternalToInternal, RunsThatCannotConvertAreRefused)
{
    {
        // No seams: nothing changes, not even a purge.
        OwnedPiece s = square();
        s.internalPoint(5, 5);
        t_Cont_Ext_Util::Gabarit_Externe_A_Interne(s.group(), s.gabarit);
        EXPECT_EQ(s.gabarit->Get_Nb_Points_Internes(), 1);
        EXPECT_EQ(s.ring(), s.p);
    }
    {
        // A closed run: the stretch from its start around to itself holds the outline.
        OwnedPiece s = square();
        std::vector<t_Point_KIV*> i;
        for (int k = 0; k < 4; ++k)
            i.push_back(s.internalPoint(1 + k, 1));
        for (int k = 0; k < 4; ++k)
            s.seam(s.p[k], s.p[(k + 1) % 4], i[k], i[(k + 1) % 4]);
        EXPECT_EQ(failure([&] { t_Cont_Ext_Util::Gabarit_Externe_A_Interne(s.group(), s.gabarit); }), "assert");
    }
    {
        // A run of two seams: the stretch between its ends holds a contour point.
        OwnedPiece s = square();
        t_Point_KIV* const milieu = s.internalPoint(5, 1);
        s.seam(s.p[0], s.p[1], s.p[0], milieu);
        s.seam(s.p[1], s.p[2], milieu, s.p[2]);
        EXPECT_EQ(failure([&] { t_Cont_Ext_Util::Gabarit_Externe_A_Interne(s.group(), s.gabarit); }), "assert");
    }
    {
        // A run whose opening seam does not start on its internal end.
        OwnedPiece s = square();
        s.seam(s.p[0], s.p[1], s.internalPoint(1, 1), s.p[1]);
        EXPECT_EQ(failure([&] { t_Cont_Ext_Util::Gabarit_Externe_A_Interne(s.group(), s.gabarit); }), "assert");
    }
    {
        // A run left open after the last seam.
        OwnedPiece s = square();
        s.seam(s.p[0], s.p[1], s.p[0], s.internalPoint(9, 1));
        EXPECT_EQ(failure([&] { t_Cont_Ext_Util::Gabarit_Externe_A_Interne(s.group(), s.gabarit); }), "assert");
    }
    EXPECT_EQ(failure([] { t_Cont_Ext_Util::Gabarit_Externe_A_Interne(nullptr, nullptr); }), "assert");
}
