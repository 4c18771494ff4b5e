// Following a linked pattern style: pattern pieces of fabrics the marker lacks, marker
// pieces replaced by the pattern piece of their identifier (keeping placements,
// permissions and, for an unchanged outline, links to other pieces), pieces removed and
// added where the pattern and the marker differ, and pieces that lose their cut-down.

#include "Laybook/commands/SimilarCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/SimilarCommand_p.h"
#include "Laybook/editing/LiensPieces.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/PatternFileFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::PatternPiece;

namespace {

t_Point_KIV* outlinePoint(CDbPieceObject* piece, int n)
{
    t_Point_KIV* p = piece->Premier_Gabarit->Premier_Vecteur;
    for (int i = 0; i < n; ++i)
        p = p->Vecteur_Suivant;
    return p;
}

// Pieces held by a test, freed with it.
struct Owned : CDbPiecesObjectTable
{
    ~Owned() { clearContents(); }
};

// A marker of one layer, one style of sizes 1 to 3 (2, 1 and 0 garments) and the
// fabric "Cotton"; pattern pieces of the test, in the pattern file's nest.
class FollowStyle : public ::testing::Test
{
protected:
    FollowStyle() : nest(LaybookTest::nestOfBreaks({1, 1, 1}, 2))
    {
        m.fabric(1)->setTissusName(QStringLiteral("Cotton"));
        m.addStyle("S", {{1, "1", {2}}, {2, "2", {1}}, {3, "3", {0}}});
    }
    ~FollowStyle() override { pattern.clearContents(); }

    // A piece of the pattern file, w x h, of that fabric: the reading of this time is
    // added to the pattern pieces. The file's piece is answered.
    CDbPieceObject* piece(double width, double height, QString const& fabric)
    {
        CDbPieceObject* inFile
            = LaybookTest::patternPiece(PatternPiece{width, height, false, fabric, false, 1}).release();
        kept.append(inFile);
        reread(inFile);
        return inFile;
    }
    // A reading of the file's piece: a new piece with the identifier the file holds.
    CDbPieceObject* reread(CDbPieceObject* inFile)
    {
        auto* made = new CDbPieceObject(inFile, false, 1);
        pattern.append(made);
        return made;
    }
    void follow() { SimilarCommand::Asservir_Document_Mk_Style_KIV(&m.drawing(), 1, &nest, &pattern); }
    // The pattern pieces of the next reading start afresh; the earlier stay alive.
    void nextReading()
    {
        for (CDbPieceObject* p : pattern)
            kept.append(p);
        pattern.clear();
    }

    // A polygon of size 1 on layer 1 of "Cotton", its outline computed from the piece
    // (pieces made from pattern pieces store no contour) and moved to (x, y).
    void placeAt(CDbPieceObject* piece, double x, double y)
    {
        short code = 0;
        CDbVecteursObjectTable* outline = nullptr;
        Get_Copie_Liste_Contour_Piece_Grandeur(&m.drawing(), nullptr, piece, 1, &code, &outline);
        ASSERT_EQ(code, 0);
        ASSERT_NE(outline, nullptr);
        outline->Add_Vect_Liste_Vect(t_Point2D(x, y));
        auto* polygon = new CDbPolygone(0, 0, 0, 0);
        Detruire_Liste_De_Vecteurs(&polygon->Liste_Vect_Contour[0]);
        polygon->Liste_Vect_Contour[0] = outline;
        polygon->Index_Piece = m.pieceIndex(1, piece);
        polygon->Index_Grandeur = 1;
        polygon->No_Grandeur = 1;
        polygon->Cote = true;
        polygon->Aire = Aire_Liste_Vect(outline);
        polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
        m.group(1, 1, {polygon});
    }

    CDbTissusObject* fabricNamed(QString const& name)
    {
        for (CDbTissusObject* f : m.drawing().getTissusTable()) {
            if (f->Get_Nom() == name)
                return f;
        }
        return nullptr;
    }
    CDbPieceObject* withIdOf(CDbPieceObject const* model, CDbTissusObject* fabric)
    {
        for (CDbPieceObject* p : LaybookTest::fabricPieces(fabric)) {
            if (p->Get_Num_ID() == model->Get_Num_ID())
                return p;
        }
        return nullptr;
    }

    MarkerFixture m;
    t_Gradation nest;
    CDbPiecesObjectTable pattern;
    Owned kept;
};

} // namespace

TEST_F(FollowStyle, PatternPiecesOfAMissingFabricMakeItAndEveryPieceIsAddedWithItsQuantities)
{
    CDbPieceObject* a = piece(10.0, 5.0, QStringLiteral("Cotton"));
    CDbPieceObject* b = piece(8.0, 4.0, QStringLiteral("Silk"));
    follow();
    ASSERT_EQ(m.drawing().Get_Nb_Tissus(), 2);
    CDbTissusObject* silk = fabricNamed(QStringLiteral("Silk"));
    ASSERT_NE(silk, nullptr);
    CDbPieceObject* inSilk = withIdOf(b, silk);
    CDbPieceObject* inCotton = withIdOf(a, m.fabric(1));
    ASSERT_NE(inSilk, nullptr);
    ASSERT_NE(inCotton, nullptr);
    // Copies: the pattern pieces stay the caller's.
    EXPECT_NE(inSilk, b);
    EXPECT_NE(inCotton, a);
    EXPECT_EQ(LaybookTest::fabricPieces(silk).size(), 1u);
    EXPECT_EQ(LaybookTest::fabricPieces(m.fabric(1)).size(), 1u);
    // The style orders on the new fabric too; the quantities follow the breakdown.
    short code = -1;
    EXPECT_NE(m.drawing().Avoir_Style(0)->Trouver_Liste_Grandeurs_Layer(2, &code), nullptr);
    for (CDbPieceObject* p : {inSilk, inCotton}) {
        EXPECT_EQ(p->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 2);
        EXPECT_EQ(p->Get_Qte_Piece_Grandeur_Layer(2, true, 1), 1);
        EXPECT_EQ(p->Get_No_Style_Piece(), 1);
    }
}

TEST_F(FollowStyle, AMarkerPieceTakesItsPatternPiecesOutlineAndKeepsItsPlaceAndPermissions)
{
    CDbPieceObject* a = piece(10.0, 5.0, QStringLiteral("Cotton"));
    follow();
    CDbPieceObject* marker = withIdOf(a, m.fabric(1));
    ASSERT_NE(marker, nullptr);
    placeAt(marker, 20.0, 30.0);
    marker->Set_KIV_Piece_Rotation_On(false);
    marker->Set_KIV_Rotation_Degre(90);
    marker->Set_KIV_Piece_Sym_X_On(true);
    marker->Set_KIV_Piece_Sym_Y_On(false);
    marker->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant, QStringLiteral("M-1"));

    nextReading();
    CDbPieceObject* wider = reread(a);
    for (int corner : {2, 3})
        outlinePoint(wider, corner)->x += 4.0;
    wider->Set_KIV_Piece_Rotation_On(true);
    wider->Set_KIV_Rotation_Degre(45);
    wider->Set_KIV_Piece_Sym_X_On(false);
    wider->Set_KIV_Piece_Sym_Y_On(true);
    follow();

    std::vector<CDbPieceObject*> const cotton = LaybookTest::fabricPieces(m.fabric(1));
    ASSERT_EQ(cotton.size(), 1u);
    EXPECT_EQ(cotton[0], marker);
    EXPECT_NEAR(outlinePoint(marker, 2)->x, 14.0, 1e-9);
    EXPECT_NEAR(marker->Get_Piece_Grandeur(1)->Aire, 70.0, 1e-6);
    EXPECT_FALSE(marker->Get_KIV_Piece_Rotation_On());
    EXPECT_EQ(marker->Get_KIV_Rotation_Degre(), 90);
    EXPECT_TRUE(marker->Get_KIV_Piece_Sym_X_On());
    EXPECT_FALSE(marker->Get_KIV_Piece_Sym_Y_On());
    EXPECT_EQ(marker->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant), QStringLiteral("M-1"));
    // The placed polygon stays where it lay and takes the new outline.
    CDbGrPolysObject* placed = m.layer(1, 1)->Groupes_Places;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Suivant, nullptr);
    Rect_Reel const r = placed->Premier_Poly->Rect_Englobant;
    EXPECT_NEAR(r.Droite - r.Gauche, 14.0, 1e-3);
    EXPECT_NEAR(std::min(r.Bas, r.Haut), 30.0, 1e-3);
}

TEST_F(FollowStyle, LinksToOtherPiecesSurviveOnlyAnUnchangedOutline)
{
    struct Row
    {
        char const* name;
        // Changes the re-read outline.
        void (*change)(CDbPieceObject*);
        bool linksKept;
    };
    std::vector<Row> const rows = {
        {"the same points", [](CDbPieceObject*) {}, true},
        {"one point moved", [](CDbPieceObject* p) { outlinePoint(p, 1)->y += 0.5; }, false},
        {"one point more, the others as they were",
         [](CDbPieceObject* p) {
             t_Point_KIV* last = outlinePoint(p, 4);
             t_Point_KIV* extra = Nouveau_Vecteur_Objet();
             extra->x = 0.0;
             extra->y = 2.0;
             extra->Type_Vecteur = 1;
             extra->Vecteur_Precedent = last;
             extra->Vecteur_Suivant = last->Vecteur_Suivant;
             last->Vecteur_Suivant->Vecteur_Precedent = extra;
             last->Vecteur_Suivant = extra;
         },
         false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture fresh;
        fresh.fabric(1)->setTissusName(QStringLiteral("Cotton"));
        fresh.addStyle("S", {{1, "1", {2}}, {2, "2", {1}}, {3, "3", {0}}});
        Owned inFile;
        inFile.append(
            LaybookTest::patternPiece(PatternPiece{10, 5, false, QStringLiteral("Cotton"), false, 1}).release());
        inFile.append(
            LaybookTest::patternPiece(PatternPiece{30, 20, false, QStringLiteral("Cotton"), false, 1}).release());
        Owned first;
        Owned second;
        for (CDbPieceObject* p : inFile) {
            first.append(new CDbPieceObject(p, false, 1));
            second.append(new CDbPieceObject(p, false, 1));
        }
        SimilarCommand::Asservir_Document_Mk_Style_KIV(&fresh.drawing(), 1, &nest, &first);
        ASSERT_EQ(LaybookTest::fabricPieces(fresh.fabric(1)).size(), 2u);
        CDbLiensPiecesTableObject* links = fresh.links(1, 1, {MarkerFixture::link(1, 1, 2, 1)});
        row.change(second[0]);
        SimilarCommand::Asservir_Document_Mk_Style_KIV(&fresh.drawing(), 1, &nest, &second);
        EXPECT_EQ(links->Get_Nb_Liens_Pieces(), row.linksKept ? 1 : 0);
    }
}

TEST_F(FollowStyle, PiecesTheOtherSideLacksAreRemovedOrAdded)
{
    CDbPieceObject* a = piece(10.0, 5.0, QStringLiteral("Cotton"));
    CDbPieceObject* b = piece(8.0, 4.0, QStringLiteral("Silk"));
    follow();
    CDbPieceObject* fromB = withIdOf(b, fabricNamed(QStringLiteral("Silk")));
    ASSERT_NE(fromB, nullptr);

    // The next reading has no silk piece any more and a new lining piece.
    nextReading();
    reread(a);
    CDbPieceObject* d = piece(6.0, 3.0, QStringLiteral("Lining"));
    follow();
    CDbTissusObject* lining = fabricNamed(QStringLiteral("Lining"));
    ASSERT_NE(lining, nullptr);
    EXPECT_NE(withIdOf(d, lining), nullptr);
    EXPECT_NE(withIdOf(a, m.fabric(1)), nullptr);
    CDbTissusObject* silk = fabricNamed(QStringLiteral("Silk"));
    EXPECT_TRUE(silk == nullptr || withIdOf(b, silk) == nullptr);
}

TEST_F(FollowStyle, ALinkedBlockSlaveTakenOutWithItsMasterIsNotRemovedAgain)
{
    CDbPieceObject* a = piece(30.0, 10.0, QStringLiteral("Cotton"));
    CDbPieceObject* b = piece(20.0, 10.0, QStringLiteral("Silk"));
    follow();
    CDbPieceObject* master = withIdOf(a, m.fabric(1));
    CDbPieceObject* slave = withIdOf(b, fabricNamed(QStringLiteral("Silk")));
    ASSERT_NE(master, nullptr);
    ASSERT_NE(slave, nullptr);
    LaybookTest::blockedPiece(master, 1, 4);
    LaybookTest::slavePiece(slave, 4);
    // Neither is in the next reading: the master goes first and takes its slave along.
    nextReading();
    CDbPieceObject* c = piece(6.0, 3.0, QStringLiteral("Lining"));
    follow();
    // Both emptied fabrics went with their pieces.
    EXPECT_EQ(fabricNamed(QStringLiteral("Cotton")), nullptr);
    EXPECT_EQ(fabricNamed(QStringLiteral("Silk")), nullptr);
    CDbTissusObject* lining = fabricNamed(QStringLiteral("Lining"));
    ASSERT_NE(lining, nullptr);
    EXPECT_NE(withIdOf(c, lining), nullptr);
}

TEST_F(FollowStyle, OfTwoPiecesFindingOnePartnerEquallyTheFirstKeepsIt)
{
    // Two marker pieces, then a reading of two new pieces of the same fabric that
    // carry neither identifier: both find the last marker piece of the fabric at 1e20.
    piece(30.0, 20.0, QStringLiteral("Cotton"));
    piece(10.0, 5.0, QStringLiteral("Cotton"));
    follow();
    std::vector<CDbPieceObject*> const before = LaybookTest::fabricPieces(m.fabric(1));
    ASSERT_EQ(before.size(), 2u);
    // The piece that goes is freed, and the copy added after it may be given its
    // address: it is known by its identifier from here on, never by its address.
    CDbID const goneId = before[0]->Get_Num_ID();
    nextReading();
    CDbPieceObject* n1 = piece(12.0, 6.0, QStringLiteral("Cotton"));
    CDbPieceObject* n2 = piece(7.0, 7.0, QStringLiteral("Cotton"));
    follow();
    std::vector<CDbPieceObject*> const after = LaybookTest::fabricPieces(m.fabric(1));
    ASSERT_EQ(after.size(), 2u);
    // The first marker piece had no partner and went; the last took the first new
    // piece's outline (12 x 6) and keeps its own identifier; the second new piece was
    // added as a copy.
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [goneId](CDbPieceObject const* p) { return p->Get_Num_ID() == goneId; }),
              0);
    EXPECT_EQ(std::count(after.begin(), after.end(), before[1]), 1);
    EXPECT_NEAR(before[1]->Get_Piece_Grandeur(1)->Aire, 72.0, 1e-6);
    EXPECT_EQ(withIdOf(n1, m.fabric(1)), nullptr);
    CDbPieceObject* added = withIdOf(n2, m.fabric(1));
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, n2);
}

TEST_F(FollowStyle, AReplacedPieceLosesItsCutDownPieces)
{
    CDbPieceObject* a = piece(10.0, 5.0, QStringLiteral("Cotton"));
    follow();
    CDbPieceObject* marker = withIdOf(a, m.fabric(1));
    ASSERT_NE(marker, nullptr);
    m.cutDown(marker, 5.0, 5.0, 5.0, 5.0);
    ASSERT_TRUE(marker->A_CutDown_Piece());
    nextReading();
    reread(a);
    follow();
    EXPECT_EQ(marker->Get_Piece_CutDown_Un(), nullptr);
    EXPECT_EQ(marker->Get_Piece_CutDown_Deux(), nullptr);
}

TEST_F(FollowStyle, AStyleOutsideTheTableIsRefusedBeforeAnyChange)
{
    piece(10.0, 5.0, QStringLiteral("Silk"));
    KivTest::expectThrow<FatalError>(
        [&] { SimilarCommand::Asservir_Document_Mk_Style_KIV(&m.drawing(), 0, &nest, &pattern); }, "Invalid index.");
    EXPECT_EQ(m.drawing().Get_Nb_Tissus(), 1);
}

TEST(FollowStyleLinks, OnlyPatternMadeLinksForgetTheirPatternLink)
{
    CDbPolygone polygon(0, 0, 0, 0);
    delete polygon.Liens;
    polygon.Liens = new CDbLiensObjectTable(2);
    auto* pattern = reinterpret_cast<Lien_Objet*>(&polygon);
    (*polygon.Liens)[0].Trait_Info.Lien_KIV = pattern;
    (*polygon.Liens)[1].Trait_Info.Lien_KIV = pattern;
    (*polygon.Liens)[1].Sorte = e_Lien_Data_Couture;
    Substituer_Info_Traits_Du_Polygone_Place(&polygon, nullptr, nullptr);
    EXPECT_EQ((*polygon.Liens)[0].Trait_Info.Lien_KIV, nullptr);
    EXPECT_EQ((*polygon.Liens)[1].Trait_Info.Lien_KIV, pattern);
}
