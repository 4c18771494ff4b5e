// Polygon lists that carry block membership: the indexed list of a layer's groups,
// the triples written back into a list, the cut ranks and start indices made
// consistent over a list, and the reference polygons of a linked block drawn over a
// member of the block.

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/contours/ContourTestShapes.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace KivSystem;

namespace {

typedef std::array<short, 3> Triple;

Triple tripleDe(CDbPolygone* p)
{
    Triple t{};
    Get_Info_Block_GrPolys_Dans_Poly(p, &t[0], &t[1], &t[2]);
    return t;
}

Triple tripleDe(CDbContourObject* c)
{
    Triple t{};
    Get_Info_Block_GrPolys_Dans_Contour(c, &t[0], &t[1], &t[2]);
    return t;
}

// A blocking record that exists (one margin), with the membership given.
void bloquer(CDbBlockingObject& b, short sorte, short relation, short numero)
{
    b.Marge_1 = 1.0;
    b.Relation = sorte;
    b.Code_Placement = relation;
    b.Index_Block = numero;
}

std::vector<CDbPolygone*> polygonesDe(CDbGrPolysObject* g)
{
    std::vector<CDbPolygone*> out;
    CDbPolygoneIter it(g->Premier_Poly);
    CDbPolygone* p = nullptr;
    while (it.Suivant(&p))
        out.push_back(p);
    return out;
}

// Three groups on layer 1 of fabric 1, each of two polygons of one piece:
// - the first holds the block on its own record (1, 1, 7) and a fusion contour;
// - the second holds it on its first polygon (1, 2, 9), and its own record (which
//   has no blocking) names partner 4;
// - the third is in no block.
class BlockChain : public ::testing::Test
{
protected:
    BlockChain()
    {
        short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {2}}});
        piece = m.addPiece(1, style, 10, 4);
        for (int g = 0; g < 3; ++g) {
            CDbPolygone* a = PolygoneTest::polygone(30.0 * g, 0.0);
            CDbPolygone* b = PolygoneTest::polygone(30.0 * g + 12.0, 0.0);
            for (CDbPolygone* p : {a, b})
                p->Index_Piece = 1;
            groupes[g] = m.group(1, 1, {a, b});
        }
        bloquer(groupes[0]->Blocking, 1, 1, 7);
        groupes[0]->Contours_Fusion = ContourTest::contourOf(ContourTest::square(0.0, 0.0, 22.0));
        bloquer(groupes[1]->Premier_Poly->Blocking, 1, 2, 9);
        groupes[1]->Blocking.Index_Block = 4;
        // Stale triples that a writer must replace or, where it writes nothing, keep.
        for (CDbGrPolysObject* g : groupes)
            for (CDbPolygone* p : polygonesDe(g))
                Set_Info_Block_GrPolys_Dans_Poly(p, 5, 5, 5);
    }

    CDbGrPolysObject* tete() const { return m.layer(1, 1)->Groupes_Places; }

    LaybookTest::MarkerFixture m;
    CDbPieceObject* piece = nullptr;
    CDbGrPolysObject* groupes[3] = {nullptr, nullptr, nullptr};
};

} // namespace

TEST_F(BlockChain, IndexedListWithAndWithoutTheBlockingFlag)
{
    struct Row
    {
        bool blocking;
        // Per group: the first polygon's triple, then the second's.
        Triple attendus[3][2];
    } const rows[] = {
        // Every polygon takes the triple, its number replaced by the group's own
        // record's: the second group's stands at 4, not at its polygon's 9.
        {true, {{{1, 1, 7}, {1, 1, 7}}, {{1, 2, 4}, {1, 2, 4}}, {{0, 0, 0}, {0, 0, 0}}}},
        // The fused group writes its first polygon only; the others keep theirs.
        {false, {{{1, 1, 7}, {5, 5, 5}}, {{1, 2, 9}, {1, 2, 9}}, {{0, 0, 0}, {0, 0, 0}}}},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.blocking);
        for (CDbGrPolysObject* g : groupes)
            for (CDbPolygone* p : polygonesDe(g))
                Set_Info_Block_GrPolys_Dans_Poly(p, 5, 5, 5);
        short err = 9;
        std::unique_ptr<CDbPolygoneTable> list(
            Nouvelle_Liste_De_Polygones_De_GrPolys_Places_Indexes(m.fabric(1), tete(), 7, r.blocking, &err));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(err, 0);
        ASSERT_EQ(list->size(), 7);
        EXPECT_EQ((*list)[6], nullptr);
        for (int g = 0; g < 3; ++g) {
            std::vector<CDbPolygone*> const polys = polygonesDe(groupes[g]);
            EXPECT_EQ(groupes[g]->Premier_Poly->Textes_Groupe, groupes[g]->Textes);
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ((*list)[short(2 * g + k)], polys[size_t(k)]);
                EXPECT_EQ(tripleDe(polys[size_t(k)]), r.attendus[g][k]) << "group " << g << " polygon " << k;
            }
        }
    }
}

TEST_F(BlockChain, IndexedListRefusesWhatItCannotHold)
{
    short err = 0;
    for (long n : {-1L, 32768L}) {
        EXPECT_EQ(Nouvelle_Liste_De_Polygones_De_GrPolys_Places_Indexes(m.fabric(1), tete(), n, true, &err), nullptr);
        EXPECT_EQ(err, 3002);
    }
    // Six polygons never go into five slots; nothing is written either.
    EXPECT_THROW(Nouvelle_Liste_De_Polygones_De_GrPolys_Places_Indexes(m.fabric(1), tete(), 5, true, &err),
                 AssertionError);
    EXPECT_EQ(tripleDe(groupes[0]->Premier_Poly), (Triple{5, 5, 5}));

    // A lookup's code ends the walk with no list; the groups before keep what they got.
    groupes[2]->Premier_Poly->Index_Piece = 9;
    err = 0;
    EXPECT_EQ(Nouvelle_Liste_De_Polygones_De_GrPolys_Places_Indexes(m.fabric(1), tete(), 6, false, &err), nullptr);
    EXPECT_EQ(err, 3007);
    EXPECT_EQ(tripleDe(groupes[1]->Premier_Poly), (Triple{1, 2, 9}));
}

TEST_F(BlockChain, TriplesWrittenIntoAListOfTheSameChain)
{
    short err = 0;
    std::unique_ptr<CDbPolygoneTable> list(Nouvelle_Liste_De_Polygones_De_GrPolys_Places(tete(), 8, &err));
    ASSERT_EQ(err, 0);
    Mettre_Les_Info_Block_Dans_Les_Polys(&m.drawing(), m.fabric(1), tete(), list.get(), &err);
    EXPECT_EQ(err, 0);
    Triple const attendus[3] = {{1, 1, 7}, {1, 2, 9}, {0, 0, 0}};
    for (int g = 0; g < 3; ++g)
        for (CDbPolygone* p : polygonesDe(groupes[g]))
            EXPECT_EQ(tripleDe(p), attendus[g]) << "group " << g;
    EXPECT_EQ(tripleDe(groupes[0]->Contours_Fusion), (Triple{1, 1, 7}));

    // Two fusion contours: neither is written.
    groupes[0]->Contours_Fusion->Contour_Suivant = ContourTest::contourOf(ContourTest::square(0.0, 0.0, 1.0));
    Mettre_Les_Info_Block_Dans_Les_Polys(&m.drawing(), m.fabric(1), tete(), list.get(), &err);
    EXPECT_EQ(tripleDe(groupes[0]->Contours_Fusion->Contour_Suivant), (Triple{0, 0, 0}));
}

TEST_F(BlockChain, TripleWriterRefusesAShortListOrAMissingPolygon)
{
    short err = 0;
    std::unique_ptr<CDbPolygoneTable> list(Nouvelle_Liste_De_Polygones_De_GrPolys_Places(tete(), 6, &err));
    std::unique_ptr<CDbPolygoneTable> courte(new CDbPolygoneTable(*list));
    courte->remove(5);
    EXPECT_THROW(Mettre_Les_Info_Block_Dans_Les_Polys(&m.drawing(), m.fabric(1), tete(), courte.get(), &err),
                 AssertionError);
    (*list)[4] = nullptr;
    EXPECT_THROW(Mettre_Les_Info_Block_Dans_Les_Polys(&m.drawing(), m.fabric(1), tete(), list.get(), &err),
                 AssertionError);
    for (CDbGrPolysObject* g : groupes)
        for (CDbPolygone* p : polygonesDe(g))
            EXPECT_EQ(tripleDe(p), (Triple{5, 5, 5}));
    EXPECT_EQ(tripleDe(groupes[0]->Contours_Fusion), (Triple{0, 0, 0}));
}

TEST_F(BlockChain, CutStartsBoundedAndFusionRanksCopiedToTheReference)
{
    // A fusion polygon stands for the fused group's first polygon (same identity).
    std::unique_ptr<CDbPolygone> fusion(PolygoneTest::polygone(0.0, 0.0, 22.0, 4.0));
    fusion->Index_Piece = 1;
    fusion->Scale.Mode = -10;
    fusion->Cut_Info.Rang_Cut = 12;
    fusion->Cut_Info.Index_Depart = 3;
    CDbPolygone* a = groupes[1]->Premier_Poly;
    CDbPolygone* b = polygonesDe(groupes[2])[1];
    a->Cut_Info.Index_Depart = 0;
    b->Cut_Info.Index_Depart = 6;
    CDbPolygoneTable list;
    for (CDbPolygone* p : {fusion.get(), a, b})
        list.Ajouter_Polygone_Liste_Polygones(p);

    short err = 9;
    Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places_Liste(&list, tete(), &err);
    EXPECT_EQ(err, 0);
    // Five points to each contour: 3 stays, 0 and 6 read as 1.
    EXPECT_EQ(fusion->Cut_Info.Index_Depart, 3);
    EXPECT_EQ(a->Cut_Info.Index_Depart, 1);
    EXPECT_EQ(b->Cut_Info.Index_Depart, 1);
    EXPECT_EQ(groupes[0]->Premier_Poly->Cut_Info.Rang_Cut, 12);
    EXPECT_EQ(groupes[1]->Premier_Poly->Cut_Info.Rang_Cut, 0);

    // A null slot, or a polygon with no contour to cut, stops the call before any
    // start index moves.
    a->Cut_Info.Index_Depart = 0;
    list.append(nullptr);
    EXPECT_THROW(Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places_Liste(&list, tete(), &err), AssertionError);
    list.removeLast();
    b->Index_Transfo = 1;
    EXPECT_THROW(Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places_Liste(&list, tete(), &err), AssertionError);
    b->Index_Transfo = 0;
    EXPECT_EQ(a->Cut_Info.Index_Depart, 0);
}

namespace {

// Fabric 1 with two layers. A reference group of block 5 stands on layer 2; the
// member polygon p, of a piece whose linked-block record holds the block piece's
// orientation, stands on layer 1 with its centre at (50, 30).
class BlockReferences : public ::testing::Test
{
protected:
    BlockReferences() : m({true, true}, 2)
    {
        short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {2, 2}}}, {1, 2});
        piece = m.addPiece(1, style, 10, 4);
        bloc = new CDbLinkedBlockObject();
        bloc->No_Block = 5;
        piece->Set_Linked_Block_Piece(bloc);
        // The reference group: one 10 by 4 polygon from (100, 0).
        reference = m.group(1, 2, {PolygoneTest::polygone(100.0, 0.0, 10.0, 4.0)});
        reference->Premier_Poly->Index_Piece = 1;
        bloquer(reference->Blocking, 1, 1, 5);
        membre = m.place(1, 1, piece, 1, LaybookTest::Placement{45.0, 28.0})->Premier_Poly;
    }

    LaybookTest::MarkerFixture m;
    CDbPieceObject* piece = nullptr;
    CDbLinkedBlockObject* bloc = nullptr;
    CDbGrPolysObject* reference = nullptr;
    CDbPolygone* membre = nullptr;
};

} // namespace

TEST_F(BlockReferences, ReferenceGroupCopiedOrientedAndCentredOnTheMember)
{
    struct Row
    {
        char const* name;
        short blocTours;
        bool blocSymX;
        double blocAngle;
        short membreTours;
        bool membreSymX;
        double membreAngle;
        // The size of the copy and its orientation afterwards.
        double largeur;
        double hauteur;
        short tours;
        bool symX;
        double angle;
    } const rows[] = {
        {"same orientation", 0, false, 0.0, 0, false, 0.0, 10.0, 4.0, 0, false, 0.0},
        {"block piece made turned as the member", 2, false, 0.0, 2, false, 0.0, 10.0, 4.0, 0, false, 0.0},
        {"member turned a quarter", 0, false, 0.0, 2, false, 0.0, 4.0, 10.0, 2, false, 0.0},
        {"member mirrored", 0, false, 0.0, 0, true, 0.0, 10.0, 4.0, 0, true, 0.0},
        {"both mirrored", 0, true, 0.0, 0, true, 0.0, 10.0, 4.0, 0, false, 0.0},
        {"fine angles cancel", 0, false, 30.0, 0, false, 30.0, 10.0, 4.0, 0, false, 0.0},
        {"member turned finely a quarter", 0, false, 0.0, 0, false, 90.0, 4.0, 10.0, 0, false, 90.0},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        bloc->Nb_Rotations_45 = r.blocTours;
        bloc->Sym_X = r.blocSymX;
        membre->Nb_Rotations_45 = static_cast<signed char>(r.membreTours);
        membre->Sym_X = r.membreSymX;
        bloc->Angle_Fin = r.blocAngle;
        membre->Angle_Fin = r.membreAngle;
        CDbPolygoneTable* list = nullptr;
        short f = 0;
        short l = 0;
        treatGrPolysFusionReferencePiece(&m.drawing(), m.fabric(1), membre, 5, 1, &list, &f, &l);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(f, 1);
        EXPECT_EQ(l, 2);
        ASSERT_EQ(list->size(), 1);
        CDbPolygone* copie = (*list)[0];
        EXPECT_NE(copie, reference->Premier_Poly);
        EXPECT_EQ(copie->Poly_Suivant, nullptr);
        Rect_Reel const rect = copie->Get_Rectangle_Englobant();
        EXPECT_NEAR(rect.Droite - rect.Gauche, r.largeur, 1e-3);
        EXPECT_NEAR(rect.Haut - rect.Bas, r.hauteur, 1e-3);
        EXPECT_NEAR((rect.Gauche + rect.Droite) / 2.0, membre->Centre.x, 1e-3);
        EXPECT_NEAR((rect.Haut + rect.Bas) / 2.0, membre->Centre.y, 1e-3);
        EXPECT_EQ(copie->Nb_Rotations_45, r.tours);
        EXPECT_EQ(copie->Sym_X, r.symX);
        EXPECT_NEAR(copie->Angle_Fin, r.angle, 1e-9);
        CDbPolygoneTable::Detruire_Liste_De_Polygones(&list);
        // The reference itself never moves.
        EXPECT_NEAR(reference->Premier_Poly->Get_Rectangle_Englobant().Gauche, 100.0, 1e-3);
    }
    // Relation 2 searches the groups the same way.
    membre->Nb_Rotations_45 = 0;
    membre->Sym_X = false;
    membre->Angle_Fin = 0.0;
    bloc->Nb_Rotations_45 = 0;
    bloc->Sym_X = false;
    bloc->Angle_Fin = 0.0;
    CDbPolygoneTable* list = nullptr;
    short f = 0;
    short l = 0;
    treatGrPolysFusionReferencePiece(&m.drawing(), m.fabric(1), membre, 5, 2, &list, &f, &l);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 1);
    EXPECT_EQ(l, 2);
    CDbPolygoneTable::Detruire_Liste_De_Polygones(&list);
}

TEST_F(BlockReferences, NothingFoundGivesAnEmptyListOnTheFirstFabric)
{
    struct Row
    {
        char const* name;
        short numero;
        short relation;
    } const rows[] = {
        {"no group of that block", 6, 1},
        {"a relation that searches nothing", 5, 4},
        {"no block piece", 5, 3},
    };
    for (Row const& r : rows) {
        CDbPolygoneTable* list = nullptr;
        short f = 7;
        short l = 7;
        treatGrPolysFusionReferencePiece(&m.drawing(), m.fabric(1), membre, r.numero, r.relation, &list, &f, &l);
        ASSERT_NE(list, nullptr) << r.name;
        EXPECT_TRUE(list->isEmpty()) << r.name;
        EXPECT_EQ(f, 1) << r.name;
        EXPECT_EQ(l, 0) << r.name;
        CDbPolygoneTable::Detruire_Liste_De_Polygones(&list);
    }
}

TEST_F(BlockReferences, BlockPieceOfTheFirstFabricBuiltFromItsSize)
{
    // The block piece: kind 1 of block 5 on its own blocking record.
    CDbPieceObject* blockPiece = m.addPiece(1, 1, 6, 3);
    bloquer(*blockPiece->Get_Valeur_Blocking_Piece(), 1, 0, 5);
    // The smaller piece stands second in the chain: the member's index stays.
    ASSERT_EQ(m.fabric(1)->Premiere_Piece->Get_Piece_Suivante(), blockPiece);

    CDbPolygoneTable* list = nullptr;
    short f = 0;
    short l = 9;
    treatGrPolysFusionReferencePiece(&m.drawing(), m.fabric(1), membre, 5, 3, &list, &f, &l);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(l, 0);
    ASSERT_EQ(list->size(), 1);
    CDbPolygone* construit = (*list)[0];
    Rect_Reel const rect = construit->Get_Rectangle_Englobant();
    EXPECT_NEAR(rect.Droite - rect.Gauche, 6.0, 1e-3);
    EXPECT_NEAR(rect.Haut - rect.Bas, 3.0, 1e-3);
    EXPECT_NEAR((rect.Gauche + rect.Droite) / 2.0, membre->Centre.x, 1e-3);
    EXPECT_EQ(construit->Index_Grandeur, membre->Index_Grandeur);
    EXPECT_EQ(construit->Cote, membre->Cote);
    CDbPolygoneTable::Detruire_Liste_De_Polygones(&list);

    // A size the block piece does not have ends the call: outputs as they were.
    membre->No_Grandeur = 99;
    f = 7;
    l = 7;
    treatGrPolysFusionReferencePiece(&m.drawing(), m.fabric(1), membre, 5, 3, &list, &f, &l);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(f, 7);
    EXPECT_EQ(l, 7);
}

TEST_F(BlockReferences, BlockPieceOnAnotherFabricIsNotFound)
{
    short const style = m.addStyle(QStringLiteral("T"), {{38, QStringLiteral("M"), {1, 1}}}, {2});
    CDbPieceObject* ailleurs = m.addPiece(2, style, 6, 3);
    bloquer(*ailleurs->Get_Valeur_Blocking_Piece(), 1, 0, 5);
    CDbPolygoneTable* list = nullptr;
    short f = 0;
    short l = 9;
    treatGrPolysFusionReferencePiece(&m.drawing(), m.fabric(1), membre, 5, 3, &list, &f, &l);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(f, 1);
    EXPECT_EQ(l, 0);
    CDbPolygoneTable::Detruire_Liste_De_Polygones(&list);
}

TEST_F(BlockReferences, NoFabricChangesNothing)
{
    CDbPolygoneTable* list = nullptr;
    short f = 7;
    short l = 7;
    treatGrPolysFusionReferencePiece(&m.drawing(), nullptr, membre, 5, 1, &list, &f, &l);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(f, 7);
    EXPECT_EQ(l, 7);
    // A member whose piece the fabric does not hold: the same.
    membre->Index_Piece = 9;
    treatGrPolysFusionReferencePiece(&m.drawing(), m.fabric(1), membre, 5, 1, &list, &f, &l);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(f, 7);
}

TEST_F(BlockReferences, FusionContoursOfTheReferenceGroupPlaceTheCopies)
{
    auto gaucheDesCopies = [&]() {
        CDbPolygoneTable* list = nullptr;
        short f = 0;
        short l = 0;
        treatGrPolysFusionReferencePiece(&m.drawing(), m.fabric(1), membre, 5, 1, &list, &f, &l);
        EXPECT_NE(list, nullptr);
        if (list == nullptr || list->isEmpty())
            return 0.0;
        double const gauche = (*list)[0]->Get_Rectangle_Englobant().Gauche;
        CDbPolygoneTable::Detruire_Liste_De_Polygones(&list);
        return gauche;
    };
    double const sansFusion = gaucheDesCopies();

    // A fusion contour 2 wider than the group on the left, flush with it on the right:
    // the copies are placed by its rectangle, whose centre lies 1 further left.
    CDbContourObject* fusion = nullptr;
    Creer_Contour_Rect_De_Travail(t_Point2D(98.0, 0.0), 12.0, 4.0, &fusion);
    reference->Contours_Fusion = fusion;
    double const avecFusion = gaucheDesCopies();
    EXPECT_NEAR(avecFusion - sansFusion, 1.0, 1e-6);

    // The group's own contour is as it was; its duplicates are gone (leak checker).
    EXPECT_EQ(reference->Contours_Fusion, fusion);
    EXPECT_EQ(fusion->Get_Point_Premier_Contour(0).x, 98.0);
    EXPECT_EQ(fusion->Get_Point_Premier_Contour(2).x, 110.0);
    EXPECT_NEAR(fusion->Rect_Englobant.Gauche, 98.0, 1e-3);
    EXPECT_EQ(fusion->Contour_Suivant, nullptr);
}
