// A placed polygon: its defaults, active contours, area and blocking levels, copies
// of single polygons and of chains, exchanges of contents and the destruction of
// chains (run under the address sanitizer, which reports what a failed copy leaks).

#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using namespace PolygoneTest;

namespace {

// The fixture's settings instance matters here: setCutBlocking changes it, and it is reset after
// each test so that the choice does not reach the next one.
class Polygon : public Fixture
{};

// Frees a whole chain at the end of the scope through its head, also when an ASSERT leaves the
// test early. A null head is allowed.
struct Chaine
{
    CDbPolygone* tete = nullptr;
    ~Chaine() { CDbPolygone::Detruire_Suite_De_Polygones(&tete); }
};

// Pushes a level of the given kind (a copy of the top level moved by dx).
void empiler(CDbPolygone* p, int kind, double dx)
{
    // The new list belongs to the polygon once it is stored. There are four slots, 0 to 3, and no
    // check here, so Index_Transfo must be below 3 on entry. Rectangle and area are left as they
    // were; a test that needs them has to compute them.
    CDbVecteursObjectTable* niveau = nullptr;
    Dupliquer_Liste_Vect(p->Liste_Vect_Contour[p->Index_Transfo], &niveau);
    niveau->Add_Vect_Liste_Vect(t_Point2D(dx, 0.0));
    ++p->Index_Transfo;
    p->Liste_Vect_Contour[p->Index_Transfo] = niveau;
    p->Sorte_liste_vect_poly[p->Index_Transfo] = kind;
}

} // namespace

// Construction without arguments leaves the list pointers null, while construction with counts
// allocates each list even for a count of 0. Code that takes a polygon must not mistake a null
// list for an empty one.
TEST_F(Polygon, DefaultsAndCountedConstruction)
{
    CDbPolygone vide;
    for (CDbVecteursObjectTable* niveau : vide.Liste_Vect_Contour)
        EXPECT_EQ(niveau, nullptr);
    EXPECT_EQ(vide.Liste_Vect_Internes, nullptr);
    EXPECT_EQ(vide.Liens, nullptr);
    EXPECT_EQ(vide.Textes, nullptr);
    QString id = QStringLiteral("x");
    vide.Get_ID_txt(id);
    EXPECT_TRUE(id.isEmpty());
    EXPECT_EQ(vide.Scale.Mode, 1);
    EXPECT_EQ(vide.Scale.Pourcentage_X, 100.0f);
    EXPECT_FALSE(vide.Est_Poly_Fusion());
    // Starts at 5 so that the 0 checked below must have been written by the call.
    short code = 5;
    EXPECT_TRUE(vide.Est_Polygone_Hybride(&code));
    EXPECT_EQ(code, 0);
    // Giving the polygon a bundle number is enough to end the hybrid state.
    vide.No_Bundle = 1;
    EXPECT_FALSE(vide.Est_Polygone_Hybride(&code));
    EXPECT_EQ(vide.getWorkSection(), 1);
    EXPECT_EQ(vide.addObject(nullptr, nullptr, 1), 0);
    EXPECT_EQ(vide.removeObject(nullptr, nullptr, 1), 0);

    CDbPolygone compte(0, 0, 0, 0);
    ASSERT_NE(compte.Liste_Vect_Contour[0], nullptr);
    EXPECT_EQ(compte.Liste_Vect_Contour[0]->Get_Nb_Points(), 0);
    ASSERT_NE(compte.Liste_Vect_Internes, nullptr);
    ASSERT_NE(compte.Liens, nullptr);
    ASSERT_NE(compte.Textes, nullptr);

    // Null is accepted and means no blocking, so callers need no test of their own.
    EXPECT_FALSE(CDbPolygone::A_Blocking_Poly(nullptr));
    EXPECT_FALSE(CDbPolygone::A_Blocking_Poly(&vide));
    vide.Blocking.Marge_1 = 1.0;
    EXPECT_TRUE(CDbPolygone::A_Blocking_Poly(&vide));
}

TEST_F(Polygon, BoundingRectangleIsACopyEvenWhenEmpty)
{
    std::unique_ptr<CDbPolygone> p(polygone(1.0, 2.0, 10.0, 4.0));
    Rect_Reel const r = p->boundingRealRect();
    EXPECT_FALSE(r.Vide);
    EXPECT_NEAR(r.Gauche, p->Rect_Englobant.Gauche, 1e-12);
    EXPECT_NEAR(r.Haut, p->Rect_Englobant.Haut, 1e-12);
    CDbPolygone vide;
    // The flag is set by hand and must survive the copy: a caller tells an empty rectangle by
    // Vide, since a left side of 0.0 could also be a real one.
    vide.Rect_Englobant.Vide = true;
    EXPECT_TRUE(vide.boundingRealRect().Vide);
    EXPECT_EQ(vide.boundingRealRect().Gauche, 0.0);
}

// The top level is the active one unless it is a blocking level, kind 1, and blocking is not cut;
// then the level below is taken. With kinds 2 and 1 above level 0 that gives level 1, or level 2
// when blocking is cut. Kinds 1 and 3 give level 2 in spite of the blocking level underneath, as
// the top kind alone decides.
TEST_F(Polygon, ActiveContoursOverKindsAndCutBlocking)
{
    struct Row
    {
        std::vector<int> kinds; // kinds of the levels pushed above level 0
        bool cutBlocking;
        short toCut;
        short forSelection;
    };
    Row const rows[] = {
        {{}, false, 0, 0}, {{1}, false, 0, 0},    {{1}, true, 1, 1},    {{2}, false, 1, 1},    {{3}, false, 1, 1},
        {{4}, true, 1, 1}, {{2, 1}, false, 1, 1}, {{2, 1}, true, 2, 2}, {{1, 3}, false, 2, 2}, {{2, 3, 1}, false, 2, 2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(::testing::Message() << "levels " << row.kinds.size() << " cut " << row.cutBlocking);
        CDbMarkerShareGlobales::instance()->setCutBlocking(row.cutBlocking);
        std::unique_ptr<CDbPolygone> p(polygone());
        // Each pushed level is moved by 1, and the expectations compare pointers, so taking a
        // neighbouring level cannot pass unnoticed.
        for (int kind : row.kinds)
            empiler(p.get(), kind, 1.0);
        EXPECT_EQ(p->Liste_Contour_Active_Du_Poly_A_Decouper(), p->Liste_Vect_Contour[row.toCut]);
        EXPECT_EQ(p->Contour_Transfo(), p->Liste_Vect_Contour[row.toCut]);
        EXPECT_EQ(p->Liste_Contour_Active_Du_Poly_Pour_Selection(), p->Liste_Vect_Contour[row.forSelection]);
        // The stored rectangle needs computing again exactly when the active contour is not the
        // top level.
        EXPECT_EQ(p->Rect_Englobant_Poly_A_Recalculer(), row.toCut != p->Index_Transfo);
    }
}

// The levels are indexed by values that may not fit them, so the lookups have to test the index
// before they read a slot.
TEST_F(Polygon, ActiveContourFaultsRaiseInsteadOfReadingOutsideTheLevels)
{
    CDbMarkerShareGlobales::instance()->setCutBlocking(false);
    std::unique_ptr<CDbPolygone> p(polygone());
    // A file may mark level 0 as a blocking contour: there is no level under it.
    p->Sorte_liste_vect_poly[0] = 1;
    // With blocking not cut, a level of kind 1 sends the lookup one down, here to index -1. Both
    // lookups must raise, while the rectangle query still answers true.
    EXPECT_THROW(p->Liste_Contour_Active_Du_Poly_A_Decouper(), AssertionError);
    EXPECT_THROW(p->Liste_Contour_Active_Du_Poly_Pour_Selection(), AssertionError);
    EXPECT_TRUE(p->Rect_Englobant_Poly_A_Recalculer());

    // A cut-down top level that is missing is what selection reports; cutting refuses.
    p->Sorte_liste_vect_poly[0] = 0;
    // Index and kind announce a level 1 whose slot is still null.
    p->Index_Transfo = 1;
    p->Sorte_liste_vect_poly[1] = 2;
    EXPECT_EQ(p->Liste_Contour_Active_Du_Poly_Pour_Selection(), nullptr);
    EXPECT_THROW(p->Liste_Contour_Active_Du_Poly_A_Decouper(), AssertionError);
    // The slots run from 0 to 3, so 4 is the first index past them.
    p->Index_Transfo = 4;
    EXPECT_THROW(p->Liste_Contour_Active_Du_Poly_A_Decouper(), AssertionError);
    // The index is brought back into range before the polygon is destroyed.
    p->Index_Transfo = 0;
}

// The rectangle of 10 by 4 has an area of 40. On a folded fabric a pair, a folded polygon or one
// with a companion counts 80. The last row has all three but no folded fabric, and stays at 40.
TEST_F(Polygon, AreaDoublesOnAFoldedFabricForPairedFoldedOrCutDownPolygonsOnly)
{
    struct Row
    {
        bool paired, folded, companion, fabricFolded;
        double expected;
    };
    Row const rows[] = {
        {false, false, false, true, 40.0}, {true, false, false, true, 80.0}, {false, true, false, true, 80.0},
        {false, false, true, true, 80.0},  {true, true, true, false, 40.0},
    };
    for (Row const& row : rows) {
        std::unique_ptr<CDbPolygone> p(polygone());
        p->Paire = row.paired;
        p->Sur_Pli = row.folded;
        if (row.companion)
            p->Poly_Cut_Down = polygone();
        p->Calculer_Aire_Du_Poly(row.fabricFolded);
        EXPECT_NEAR(p->Aire, row.expected, 1e-9) << row.paired << row.folded << row.companion << row.fabricFolded;
    }
    // The area is the top level's.
    std::unique_ptr<CDbPolygone> p(polygone());
    empiler(p.get(), 2, 0.0);
    // Level 1 is replaced by a square of side 2, whose area of 4 cannot be confused with the 40 of
    // level 0. The old list is freed first because the slot owns it.
    Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Contour[1]);
    p->Liste_Vect_Contour[1] = rectangle(0.0, 0.0, 2.0, 2.0);
    p->Calculer_Aire_Du_Poly(false);
    EXPECT_NEAR(p->Aire, 4.0, 1e-9);
}

// Refaire_le_Blocking builds the enlarged contour as a new top level, marks it kind 1 and updates
// area and rectangle. Without a margin it pushes nothing and still reports 0.
TEST_F(Polygon, BlockingLevelIsPushedWithItsKindAndTheUndoubledArea)
{
    std::unique_ptr<CDbPolygone> p(polygone());
    // Folded on purpose: the area stored for the blocking level must still be that of its list,
    // without the doubling a folded polygon can get elsewhere.
    p->Sur_Pli = true;
    short code = 9;
    p->Refaire_le_Blocking(&code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(p->Index_Transfo, 0);

    p->Blocking.Uniforme = true;
    p->Blocking.Marge_1 = 1.0;
    p->Refaire_le_Blocking(&code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(p->Index_Transfo, 1);
    EXPECT_EQ(p->Sorte_liste_vect_poly[1], 1);
    ASSERT_NE(p->Liste_Vect_Contour[1], nullptr);
    double const aire = Aire_Liste_Vect(p->Liste_Vect_Contour[1]);
    EXPECT_GT(aire, 40.0);
    EXPECT_NEAR(p->Aire, aire, 1e-9);
    // A margin of 1 brings the left side to about -1 and the top to about 5; the limits of -0.9
    // and 4.9 leave room for small differences.
    EXPECT_LT(p->Rect_Englobant.Gauche, -0.9);
    EXPECT_GT(p->Rect_Englobant.Haut, 4.9);

    // With every slot taken a fifth level would be written past the levels.
    empiler(p.get(), 2, 0.0);
    // After this push Index_Transfo is 3, the last slot.
    empiler(p.get(), 3, 0.0);
    ASSERT_EQ(p->Index_Transfo, 3);
    double const avant = p->Aire;
    EXPECT_THROW(p->Refaire_le_Blocking(&code), AssertionError);
    // The refusal comes before anything is changed: index and area are as they were.
    EXPECT_EQ(p->Index_Transfo, 3);
    EXPECT_EQ(p->Aire, avant);
}

// Unlike Refaire_le_Blocking, this form writes into the slot it is told and leaves Index_Transfo
// alone. It suits a caller that has emptied one derived level and wants it rebuilt in place.
TEST_F(Polygon, SecondBlockingFormFillsOnlyAnEmptiedSlotOfTheDerivedLevels)
{
    std::unique_ptr<CDbPolygone> p(polygone());
    short code = 9;
    // Without a margin, or without a polygon, the call does nothing and reports 0.
    Refaire_le_Blocking_2(p.get(), 1, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(p->Liste_Vect_Contour[1], nullptr);
    Refaire_le_Blocking_2(nullptr, 1, &code);
    EXPECT_EQ(code, 0);

    p->Blocking.Marge_1 = 1.0;
    // Level 0 is the piece's own contour and not a derived one; 4 and -1 lie outside the slots.
    for (short level : {short(0), short(4), short(-1)})
        EXPECT_THROW(Refaire_le_Blocking_2(p.get(), level, &code), AssertionError) << level;
    Refaire_le_Blocking_2(p.get(), 2, &code);
    EXPECT_EQ(code, 0);
    ASSERT_NE(p->Liste_Vect_Contour[2], nullptr);
    // Slot 2 is filled although the current level is still 0 and slot 1 is empty.
    EXPECT_EQ(p->Index_Transfo, 0);
    CDbVecteursObjectTable* const tenu = p->Liste_Vect_Contour[2];
    // A slot still in use is refused rather than overwritten, which would lose its list. The
    // caller has to free it and set it to null first.
    EXPECT_THROW(Refaire_le_Blocking_2(p.get(), 2, &code), AssertionError);
    EXPECT_EQ(p->Liste_Vect_Contour[2], tenu);
}

// Lists, companion and cut-down position are duplicated, so original and copy can be freed
// independently. The chain link and the group text pointer are copied as plain pointers, and the
// display weight starts again at 0.
TEST_F(Polygon, CopyDuplicatesListsAndKeepsTheChainLink)
{
    std::unique_ptr<CDbPolygone> suivant(polygone());
    std::unique_ptr<CDbPolygone> src(polygone(1.0, 1.0));
    empiler(src.get(), 2, 3.0);
    src->Poly_Suivant = suivant.get();
    src->Marque_Coupe = 1;
    src->Index_Piece = 3;
    src->Bundle_Lettre = 66;
    src->Nb_Rotations_45 = -3;
    src->Angle_Fin = 1.5;
    src->Internal_Start_Point_Index = 4;
    src->Poids_Affichage = 7.0;
    src->Set_ID_txt(QStringLiteral("B-3"));
    // A made-up address that serves only to be compared after the copy; nothing may follow it as a
    // list.
    auto* groupe = reinterpret_cast<t_NIntListe_Indicee<void*>*>(src.get());
    src->Textes_Groupe = groupe;
    src->Blocking.Marge_3 = 2.0;
    src->Blocking.Uniforme = false;
    src->Poly_Cut_Down = polygone(1.0, 1.0);
    src->Pos_Cut_Down = new CDbCutDownObject;
    src->Pos_Cut_Down->Offset_X = 2.5;

    short code = 9;
    CDbPolygone* copie = Copie_Polygone(src.get(), true, &code);
    ASSERT_NE(copie, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(copie->Poly_Suivant, suivant.get());
    // The neighbour has its own owner, suivant. Both links to it are dropped before the polygons
    // are freed.
    copie->Poly_Suivant = nullptr;
    std::unique_ptr<CDbPolygone> garde(copie);
    src->Poly_Suivant = nullptr;

    EXPECT_EQ(copie->Index_Transfo, 1);
    EXPECT_EQ(copie->Sorte_liste_vect_poly[1], 2);
    for (short level : {short(0), short(1)}) {
        ASSERT_NE(copie->Liste_Vect_Contour[level], nullptr);
        EXPECT_NE(copie->Liste_Vect_Contour[level], src->Liste_Vect_Contour[level]);
        EXPECT_EQ(points(copie->Liste_Vect_Contour[level]), points(src->Liste_Vect_Contour[level]));
    }
    EXPECT_NE(copie->Liste_Vect_Internes, src->Liste_Vect_Internes);
    EXPECT_EQ(points(copie->Liste_Vect_Internes), points(src->Liste_Vect_Internes));
    ASSERT_NE(copie->Liens, nullptr);
    EXPECT_NE(copie->Liens, src->Liens);
    // The source has no text list, since polygone() removes it, and that is not an error for the
    // copy.
    EXPECT_EQ(copie->Textes, nullptr);
    EXPECT_EQ(copie->Marque_Coupe, 1);
    EXPECT_EQ(copie->Index_Piece, 3);
    EXPECT_EQ(copie->Bundle_Lettre, 66);
    EXPECT_EQ(copie->Nb_Rotations_45, -3);
    EXPECT_EQ(copie->Angle_Fin, 1.5);
    EXPECT_EQ(copie->Internal_Start_Point_Index, 4);
    EXPECT_EQ(copie->Poids_Affichage, 0.0);
    QString id;
    copie->Get_ID_txt(id);
    EXPECT_EQ(id, QStringLiteral("B-3"));
    EXPECT_EQ(copie->Textes_Groupe, groupe);
    EXPECT_EQ(copie->Blocking.Marge_3, 2.0);
    EXPECT_FALSE(copie->Blocking.Uniforme);
    EXPECT_NEAR(copie->Rect_Englobant.Gauche, src->Rect_Englobant.Gauche, 1e-12);
    ASSERT_NE(copie->Poly_Cut_Down, nullptr);
    // The companion is a full copy of its own; sharing it would have it freed twice.
    EXPECT_NE(copie->Poly_Cut_Down, src->Poly_Cut_Down);
    EXPECT_EQ(points(copie->Poly_Cut_Down->Liste_Vect_Contour[0]), points(src->Poly_Cut_Down->Liste_Vect_Contour[0]));
    ASSERT_NE(copie->Pos_Cut_Down, nullptr);
    EXPECT_NE(copie->Pos_Cut_Down, src->Pos_Cut_Down);
    EXPECT_EQ(copie->Pos_Cut_Down->Offset_X, 2.5);
    // The made-up address is removed before the source is destroyed.
    src->Textes_Groupe = nullptr;
}

// With keep the cut information is copied with its stored pieces. Without it, rank and speed go
// back to 0 and 100, the pieces are dropped, and the start is worked out anew if the contour has
// real points.
TEST_F(Polygon, CopyResetsTheCutInformationUnlessKeptAndStartsItOnRealContoursOnly)
{
    struct Row
    {
        bool keep;
        bool originPoints;
        bool initialised;
    };
    Row const rows[] = {{true, false, false}, {false, false, true}, {false, true, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.keep << row.originPoints);
        // The counted construction gives five contour points still at the origin, which count as
        // no real contour: the cut start is then not initialised.
        std::unique_ptr<CDbPolygone> src(row.originPoints ? new CDbPolygone(5, 0, 0, 0) : polygone());
        if (row.originPoints)
            CDbTextObject::Detruire_Liste_De_Textes(&src->Textes);
        src->Cut_Info.Rang_Cut = 5;
        src->Cut_Info.Velocite = 40;
        src->Cut_Info.Depart_Utilisateur = true;
        src->Cut_Info.Sens_Horaire = true;
        src->Cut_Info.Index_Depart = 3;
        src->Cut_Info.Ajouter_Morceau((*src->Liste_Vect_Contour[0])[0], (*src->Liste_Vect_Contour[0])[1]);

        short code = 9;
        std::unique_ptr<CDbPolygone> copie(Copie_Polygone(src.get(), row.keep, &code));
        ASSERT_NE(copie, nullptr);
        CDbCutInfoObject const& ci = copie->Cut_Info;
        EXPECT_EQ(ci.Rang_Cut, row.keep ? 5 : 0);
        EXPECT_EQ(ci.Velocite, row.keep ? 40 : 100);
        EXPECT_EQ(ci.Depart_Utilisateur, row.keep);
        EXPECT_EQ(ci.Morceaux.Get_Nb_Morceaux(), row.keep && !row.originPoints ? 1 : 0);
        if (!row.keep) {
            EXPECT_EQ(ci.Initialise_Fait, row.initialised);
        }
        // Checked only for the contour without real points, where the defaults remain. On a real
        // contour the initialisation may set direction and start index itself.
        if (!row.keep && !row.initialised) {
            EXPECT_FALSE(ci.Sens_Horaire);
            EXPECT_EQ(ci.Index_Depart, 1);
        }
    }
}

// Copie_Liste_Poly copies polygon by polygon and links the copies among themselves, so the new
// chain must not lead back into the old one.
TEST_F(Polygon, ChainCopyIsANewChainInTheSameOrder)
{
    Chaine src;
    CDbPolygone* a = polygone(0.0);
    CDbPolygone* b = polygone(20.0);
    CDbPolygone* c = polygone(40.0);
    a->Poly_Suivant = b;
    b->Poly_Suivant = c;
    src.tete = a;
    // The companion sits in the middle of the chain, so it has to be copied away from both head
    // and tail.
    b->Poly_Cut_Down = polygone(20.0);
    b->Pos_Cut_Down = new CDbCutDownObject;

    EXPECT_EQ(CDbPolygone::Copie_Liste_Poly(nullptr, true), nullptr);
    Chaine copie;
    copie.tete = CDbPolygone::Copie_Liste_Poly(a, false);
    std::vector<CDbPolygone*> copies;
    for (CDbPolygone* p = copie.tete; p != nullptr; p = p->Poly_Suivant)
        copies.push_back(p);
    ASSERT_EQ(copies.size(), 3u);
    CDbPolygone* const sources[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(copies[i], sources[i]);
        // Different lists with equal points: the contours are duplicated, not shared.
        EXPECT_NE(copies[i]->Liste_Vect_Contour[0], sources[i]->Liste_Vect_Contour[0]);
        EXPECT_EQ(points(copies[i]->Liste_Vect_Contour[0]), points(sources[i]->Liste_Vect_Contour[0]));
    }
    EXPECT_NE(copies[1]->Poly_Cut_Down, nullptr);
    EXPECT_EQ(copies[2]->Poly_Suivant, nullptr);
}

// Copie_Polygone reports a failure by null and a code, whereas Copie_Liste_Poly raises. In both
// cases the copies made so far have to be freed, as the caller receives no pointer to them.
TEST_F(Polygon, AFailedCopyFreesWhatItMadeAndAChainCopyRaises)
{
    // A polygon without its link list cannot be copied.
    std::unique_ptr<CDbPolygone> sansLiens(polygone());
    delete sansLiens->Liens;
    sansLiens->Liens = nullptr;
    // Companion and position give the failing copy more to clean up than the polygon alone.
    sansLiens->Poly_Cut_Down = polygone();
    sansLiens->Pos_Cut_Down = new CDbCutDownObject;
    short code = 0;
    EXPECT_EQ(Copie_Polygone(sansLiens.get(), true, &code), nullptr);
    EXPECT_EQ(code, 3008);

    Chaine src;
    CDbPolygone* a = polygone();
    a->Poly_Cut_Down = polygone();
    a->Pos_Cut_Down = new CDbCutDownObject;
    CDbPolygone* b = polygone();
    CDbPolygone* c = polygone();
    // The fault is in the third polygon, so two copies already exist when the chain copy gives up.
    delete c->Liens;
    c->Liens = nullptr;
    a->Poly_Suivant = b;
    b->Poly_Suivant = c;
    src.tete = a;
    KivTest::expectThrow<FatalError>([&] { CDbPolygone::Copie_Liste_Poly(a, true); },
                                     "Unexpected error:cannot copy this polygon.");

    // A companion that cannot be copied fails its polygon's copy.
    delete a->Poly_Cut_Down->Liens;
    // The polygon itself is complete and only its companion lacks links, yet the whole copy fails
    // with the same code, 3008. A copy without its companion is never handed out.
    a->Poly_Cut_Down->Liens = nullptr;
    EXPECT_EQ(Copie_Polygone(a, false, &code), nullptr);
    EXPECT_EQ(code, 3008);
}

// Echanger_Polys_Infos swaps the contents but leaves chain link, internal start index and display
// weight with their polygon, so neither chain has to be relinked. Echanger_Infos swaps the link
// too.
TEST_F(Polygon, ExchangeSwapsContentsWhileEachKeepsItsPlaceStartIndexAndWeight)
{
    std::unique_ptr<CDbPolygone> a(polygone(0.0, 0.0, 10.0, 4.0));
    std::unique_ptr<CDbPolygone> b(polygone(50.0, 0.0, 2.0, 2.0));
    CDbPolygone suiteA;
    CDbPolygone suiteB;
    a->Poly_Suivant = &suiteA;
    b->Poly_Suivant = &suiteB;
    a->Index_Piece = 1;
    b->Index_Piece = 2;
    a->Nb_Rotations_45 = 2;
    b->Sym_X = true;
    a->Cut_Info.Rang_Cut = 7;
    b->Poly_Cut_Down = polygone();
    b->Pos_Cut_Down = new CDbCutDownObject;
    a->Set_ID_txt(QStringLiteral("a"));
    a->Internal_Start_Point_Index = 1;
    b->Internal_Start_Point_Index = 2;
    a->Poids_Affichage = 0.25;
    b->Poids_Affichage = 0.75;
    a->Blocking.Marge_1 = 1.0;
    CDbVecteursObjectTable* const contourA = a->Liste_Vect_Contour[0];
    CDbVecteursObjectTable* const contourB = b->Liste_Vect_Contour[0];

    a->Echanger_Polys_Infos(b.get());
    EXPECT_EQ(a->Poly_Suivant, &suiteA);
    EXPECT_EQ(b->Poly_Suivant, &suiteB);
    // The list pointers themselves change hands; no points are copied.
    EXPECT_EQ(a->Liste_Vect_Contour[0], contourB);
    EXPECT_EQ(b->Liste_Vect_Contour[0], contourA);
    EXPECT_EQ(a->Index_Piece, 2);
    EXPECT_EQ(b->Index_Piece, 1);
    EXPECT_EQ(b->Nb_Rotations_45, 2);
    EXPECT_TRUE(a->Sym_X);
    EXPECT_EQ(b->Cut_Info.Rang_Cut, 7);
    EXPECT_EQ(a->Cut_Info.Rang_Cut, 0);
    EXPECT_NE(a->Poly_Cut_Down, nullptr);
    EXPECT_EQ(b->Poly_Cut_Down, nullptr);
    EXPECT_NE(a->Pos_Cut_Down, nullptr);
    QString id;
    b->Get_ID_txt(id);
    EXPECT_EQ(id, QStringLiteral("a"));
    EXPECT_EQ(b->Blocking.Marge_1, 1.0);
    // The rectangle comes along with the contour. The tolerance of 1e-3 covers the margin of
    // 0.00006 around the outline.
    EXPECT_NEAR(a->Rect_Englobant.Gauche, 50.0, 1e-3);
    EXPECT_EQ(a->Internal_Start_Point_Index, 1);
    EXPECT_EQ(b->Internal_Start_Point_Index, 2);
    EXPECT_EQ(a->Poids_Affichage, 0.25);
    EXPECT_EQ(b->Poids_Affichage, 0.75);

    // The plain exchange takes the chain link along.
    a->Echanger_Infos(b.get());
    // The contents are back where they began, but the links have crossed: a now leads to suiteB
    // and b to suiteA.
    EXPECT_EQ(a->Poly_Suivant, &suiteB);
    EXPECT_EQ(a->Liste_Vect_Contour[0], contourA);

    short code = 9;
    // Works through the common base type and, like Echanger_Polys_Infos, leaves the link alone: b
    // receives contourA again and still leads to suiteA.
    b->exchangeInfos(a.get(), &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(b->Liste_Vect_Contour[0], contourA);
    EXPECT_EQ(b->Poly_Suivant, &suiteA);

    // A text is an object of another type, so the exchange must refuse it just as it refuses null.
    CDbTextObject text;
    EXPECT_THROW(a->exchangeInfos(&text, &code), AssertionError);
    EXPECT_THROW(a->exchangeInfos(nullptr, &code), AssertionError);
    EXPECT_THROW(a->Echanger_Polys_Infos(nullptr), AssertionError);
    EXPECT_THROW(a->Echanger_Infos(nullptr), AssertionError);
    // The two neighbours are locals declared after a and b and so are destroyed first; the links
    // are cleared before they dangle.
    a->Poly_Suivant = nullptr;
    b->Poly_Suivant = nullptr;
}

// Destroying a chain takes the address of its head and sets the head to null. A null head is an
// empty chain, but a null address raises.
TEST_F(Polygon, DestroyingChainsAndLinkedPolygons)
{
    CDbPolygone* tete = nullptr;
    CDbPolygone::Detruire_Suite_De_Polygones(&tete);
    EXPECT_EQ(tete, nullptr);
    EXPECT_THROW(CDbPolygone::Detruire_Suite_De_Polygones(nullptr), AssertionError);

    tete = polygone();
    tete->Poly_Suivant = polygone();
    // The second polygon carries a companion and its position, and the third has filled lists, so
    // the chain holds the different kinds of owned parts.
    tete->Poly_Suivant->Poly_Cut_Down = polygone();
    tete->Poly_Suivant->Pos_Cut_Down = new CDbCutDownObject;
    tete->Poly_Suivant->Poly_Suivant = new CDbPolygone(3, 2, 1, 0);
    CDbPolygone::Detruire_Suite_De_Polygones(&tete);
    EXPECT_EQ(tete, nullptr);

    // A polygon still linked is freed without touching its neighbour.
    CDbPolygone voisin;
    auto* lie = polygone();
    lie->Poly_Suivant = &voisin;
    // The neighbour lives on the stack, so a destructor that followed the link would free memory
    // it does not own. Whole chains go through Detruire_Suite_De_Polygones instead.
    EXPECT_NO_THROW(delete lie);
    EXPECT_EQ(voisin.Poly_Suivant, nullptr);
}

// Geometry comes from the contour, identity from the model: piece, size index, bundle, side, part
// and section.
TEST_F(Polygon, FusionPolygonFromAContourTakesTheModelsIdentity)
{
    CDbContourObject contour;
    contour.Liste_Vect_Contour[0] = rectangle(0.0, 0.0, 10.0, 4.0);
    contour.Calc_Rect_Englobant_Selon_Premier_Contour(false);
    std::unique_ptr<CDbPolygone> model(polygone());
    model->Index_Piece = 4;
    model->Index_Grandeur = 2;
    model->Bundle_Lettre = 67;
    model->No_Bundle = 2;
    model->Cote = true;
    model->Partie_Coupee = 1;
    model->No_Section = 3;
    model->No_Grandeur = 9;
    model->Cut_Info.Rang_Cut = 6;
    model->Cut_Info.Ajouter_Morceau((*model->Liste_Vect_Contour[0])[0], (*model->Liste_Vect_Contour[0])[1]);

    short code = 9;
    CDbPolygone* out = nullptr;
    Nouveau_Polygone_Du_Contour(&contour, model.get(), &code, &out);
    std::unique_ptr<CDbPolygone> garde(out);
    EXPECT_EQ(code, 0);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->Est_Poly_Fusion());
    // The points are copied, so the contour keeps its list and both can be freed.
    EXPECT_NE(out->Liste_Vect_Contour[0], contour.Liste_Vect_Contour[0]);
    EXPECT_EQ(points(out->Liste_Vect_Contour[0]), points(contour.Liste_Vect_Contour[0]));
    EXPECT_TRUE(Est_Dans_Liste_Vect(out->Centre, out->Liste_Vect_Contour[0]));
    EXPECT_NEAR(out->Rect_Englobant.Droite, contour.Rect_Englobant.Droite, 1e-12);
    EXPECT_EQ(out->Index_Piece, 4);
    EXPECT_EQ(out->Index_Grandeur, 2);
    EXPECT_EQ(out->Bundle_Lettre, 67);
    EXPECT_EQ(out->No_Bundle, 2);
    EXPECT_TRUE(out->Cote);
    EXPECT_EQ(out->Partie_Coupee, 1);
    EXPECT_EQ(out->No_Section, 3);
    // The size index is taken over but the size number is not: the model's 9 becomes 0.
    EXPECT_EQ(out->No_Grandeur, 0);
    EXPECT_EQ(out->Cut_Info.Rang_Cut, 6);
    // The cutting rank of 6 is carried over, but the model's stored cut pieces lie on its own
    // outline and are dropped; the cut start is initialised on the new contour.
    EXPECT_EQ(out->Cut_Info.Morceaux.Get_Nb_Morceaux(), 0);
    EXPECT_TRUE(out->Cut_Info.Initialise_Fait);
    EXPECT_EQ(out->Liens->Get_Nb_Liens(), 0);

    EXPECT_THROW(Nouveau_Polygone_Du_Contour(nullptr, model.get(), &code, &out), AssertionError);
    EXPECT_THROW(Nouveau_Polygone_Du_Contour(&contour, nullptr, &code, &out), AssertionError);
}

// Rotation_Fine applies a ready-made matrix to the points and nothing else. The pushed level
// equals level 0, so both must end with the same points.
TEST_F(Polygon, FineRotationTurnsEveryLevelAndTheInternalPointsOnly)
{
    std::unique_ptr<CDbPolygone> p(polygone());
    empiler(p.get(), 1, 0.0);
    Rect_Reel const avant = p->Rect_Englobant;
    double m[6];
    // The angle is twice pi / 4, a quarter turn counter-clockwise about the origin, which sends
    // (x, y) to (-y, x): (10, 4) becomes (-4, 10) and the internal point (5, 2) becomes (-2, 5).
    Eval_Mat_Rot_Fine(m, t_Point2D(0.0, 0.0), 0.7853981633974483 * 2.0);
    p->Rotation_Fine(m);
    expectPoints(p->Liste_Vect_Contour[0], {{0, 0}, {0, 10}, {-4, 10}, {-4, 0}, {0, 0}});
    expectPoints(p->Liste_Vect_Contour[1], {{0, 0}, {0, 10}, {-4, 10}, {-4, 0}, {0, 0}});
    expectPoints(p->Liste_Vect_Internes, {{-2, 5}});
    // The rectangle still describes the outline before the turn, so the caller has to compute it
    // again before using it.
    EXPECT_EQ(p->Rect_Englobant.Droite, avant.Droite);
}
