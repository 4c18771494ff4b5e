// The net of every compaction: a compaction that parts pieces stands, one that leaves a
// pair crossing that did not cross before, answers an error code or throws gives the
// layer back as it was (groups, measures, the drawing's change counter); the end step
// of the update and the refresh marks a layer given back.

#include "Laybook/placement/Compaction_Filet.h"

#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/Laybook/placement/Boites.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygoneTest::polygone;

namespace CompactionFiletTest {

using namespace PlacementTest;

// Three groups on a layer 100 wide: two crossing at x 0-10 and 5-15, one apart at
// 40-50.
constexpr double kDepart[] = {0.0, 5.0, 40.0};

class Filet : public ::testing::Test
{
protected:
    Filet()
    {
        f.layer(1, 1)->Largeur = 100.0;
        short piece = 0;
        for (double x : kDepart) {
            CDbPolygone* p = polygone(x, 0.0, 10.0, 10.0);
            p->Index_Piece = ++piece;
            p->Index_Grandeur = 1;
            g.push_back(f.group(1, 1, {p}));
        }
    }

    CDbLayerTissuObject* layer() const { return f.layer(1, 1); }

    static void deplacer(CDbGrPolysObject* group, double dx)
    {
        group->Premier_Poly->Translate_Poly(t_Point2D(dx, 0.0));
        group->Calcul_Rect_Englobant_Groupe();
    }

    MarkerFixture f;
    std::vector<CDbGrPolysObject*> g;
};

TEST_F(Filet, ACompactionStandsOnlyWithoutANewCrossingPair)
{
    struct Row
    {
        char const* name;
        // Moves groups of the chain it is handed (the layer's own, or for a hybrid
        // fabric a copy that the layer then follows).
        std::function<void(std::vector<CDbGrPolysObject*> const&, short*)> compaction;
        bool stands;
        short code;
        bool raises;
    };
    Row const rows[] = {
        {"parts the crossing pair", [](auto const& groups, short*) { deplacer(groups[1], 10.0); }, true, 0, false},
        {"lays the lone group on the others",
         [](auto const& groups, short*) { deplacer(groups[2], -36.0); }, false, 0, false},
        {"parts the pair onto the lone group", [](auto const& groups, short*) { deplacer(groups[1], 30.0); }, false,
         0, false},
        {"moves, then answers an error", [](auto const& groups, short* err) {
             deplacer(groups[1], 10.0);
             *err = 3007;
         },
         false, 3007, false},
        {"moves, then throws", [](auto const& groups, short*) {
             deplacer(groups[1], 10.0);
             throw std::runtime_error("compaction");
         },
         false, 0, true},
    };
    for (bool hybrid : {true, false}) {
        if (!hybrid) {
            // A fabric with a piece is compacted on its own chain.
            short const style = f.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {1}}});
            f.addPiece(1, style, 4.0, 4.0);
        }
        for (Row const& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (hybrid ? ", hybrid fabric" : ""));
            // Back where the fixture laid them.
            for (std::size_t i = 0; i < g.size(); ++i)
                deplacer(g[i], kDepart[i] - etendue(g[i]->Premier_Poly).x0);
            layer()->Aire_Placee = 300.0;
            layer()->Longueur_Occupee = 50.0;
            layer()->Longueur_Stand_By = 7.0;
            std::vector<Boite> avant;
            for (CDbGrPolysObject* group : g)
                avant.push_back(etendue(group->Premier_Poly));
            int const compteur = f.drawing().Compteur_Modifications;

            short err = -1;
            bool stands = false;
            auto run = [&] {
                stands = Compacter_Layer_Sous_Filet(&f.drawing(), f.fabric(1), 1,
                                                    [&](CDbGrPolysObject* chain, short* code) {
                                                        EXPECT_EQ(chain == g.front(), !hybrid);
                                                        std::vector<CDbGrPolysObject*> groups;
                                                        for (; chain != nullptr; chain = chain->Suivant)
                                                            groups.push_back(chain);
                                                        layer()->Longueur_Occupee = 1.0;
                                                        layer()->Aire_Placee = 2.0;
                                                        ++f.drawing().Compteur_Modifications;
                                                        row.compaction(groups, code);
                                                    },
                                                    &err);
            };
            if (row.raises) {
                EXPECT_THROW(run(), std::runtime_error);
            } else {
                run();
                EXPECT_EQ(err, row.code);
            }
            EXPECT_EQ(stands, row.stands);
            if (row.stands) {
                EXPECT_NEAR(etendue(g[1]->Premier_Poly).x0, avant[1].x0 + 10.0, 1e-9);
                continue;
            }
            for (std::size_t i = 0; i < g.size(); ++i)
                expectBoite(etendue(g[i]->Premier_Poly), avant[i], 1e-9);
            EXPECT_DOUBLE_EQ(layer()->Longueur_Occupee, 50.0);
            EXPECT_DOUBLE_EQ(layer()->Aire_Placee, 300.0);
            EXPECT_DOUBLE_EQ(layer()->Longueur_Stand_By, 7.0);
            EXPECT_EQ(f.drawing().Compteur_Modifications, compteur);
            // The chain is whole, in its order.
            EXPECT_EQ(f.fabric(1)->Premier_GrPolys_Layer(1), g[0]);
            EXPECT_EQ(g[0]->Suivant, g[1]);
            EXPECT_EQ(g[1]->Suivant, g[2]);
            EXPECT_EQ(g[2]->Suivant, nullptr);
        }
    }
}

// Without compaction, and where the net gives the layer back, the layer's overlaps are
// marked; an invalid layer answers its code and changes nothing.
TEST_F(Filet, TheEndStepMarksWhatItDoesNotCompact)
{
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compaction asked" : "marks only");
        for (CDbGrPolysObject* group : g)
            group->Set_Marque_Intersect_Polys(false);
        short err = -1;
        bool const refused = Compacter_Ou_Marquer_Layer(&f.drawing(), f.fabric(1), 1, compact, &err);
        EXPECT_EQ(err, 0);
        if (compact && !refused)
            continue;
        EXPECT_TRUE(Get_Marque_Intersect_Poly(g[0]->Premier_Poly));
        EXPECT_TRUE(Get_Marque_Intersect_Poly(g[1]->Premier_Poly));
        EXPECT_FALSE(Get_Marque_Intersect_Poly(g[2]->Premier_Poly));
    }
    short err = 0;
    EXPECT_FALSE(Compacter_Ou_Marquer_Layer(&f.drawing(), f.fabric(1), 2, true, &err));
    EXPECT_EQ(err, 3048);
}

} // namespace CompactionFiletTest
