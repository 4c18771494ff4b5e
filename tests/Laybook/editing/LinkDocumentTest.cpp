// The link document of the piece-matching view: building it from a marker (polygons
// laid out in columns, links turned into list positions), its accessors, the way back
// to piece indexes and match marks, the points of a link, the view's selection, and
// its destruction.

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::PieceOptions;
using KivTest::expectThrow;

namespace {

PieceOptions paired()
{
    PieceOptions options;
    options.single = false;
    return options;
}

// A built document, destroyed through its destroying function at the end of the test
// (the leak checker then checks what it frees).
struct LinkDoc
{
    explicit LinkDoc(CDbMarkerDrawing& drawing) : Drawing(drawing)
    {
        Doc = Nouveau_Link_Document_Hdl(&drawing, &Err);
    }
    ~LinkDoc() { Detruire_Link_Document_Hdl(Drawing.Get_Nb_Tissus(), &Doc); }
    LinkDoc(LinkDoc const&) = delete;
    LinkDoc& operator=(LinkDoc const&) = delete;

    CDbPolygoneTable* polys(short fabric = 1, short style = 1) const
    {
        CDbPolygoneTable* list = nullptr;
        Get_Liste_Polys_Style_Tissu_Link(Doc, fabric, style, &list);
        return list;
    }
    CDbLiensPiecesTableObject* links(short fabric = 1, short style = 1) const
    {
        CDbLiensPiecesTableObject* table = nullptr;
        Get_Liste_Liens_Pieces_Style_Tissu_Link(Doc, fabric, style, &table);
        return table;
    }

    CDbMarkerDrawing& Drawing;
    short Err = -1;
    CDbLinkDocumentObject* Doc = nullptr;
};

// The fixture's size rectangles carry the tolerance as a margin; the layout rows are
// worked out on the rectangles of the pieces themselves.
CDbPieceObject* exactRectangle(CDbPieceObject* piece, double width, double height)
{
    piece->Get_Piece_Grandeur(1)->Rect_Englobant = Rect_Reel(0.0, height, width, 0.0);
    return piece;
}

// The marker of the layout rows: a fabric whose widest layer is 60 (usable height 50)
// and one style with A, a single 20 x 30, and B, a paired 10 x 15, both from the origin.
// A is the larger, so it comes first in the chain.
struct Shirt
{
    Shirt()
    {
        f.layer(1, 1)->Largeur = 60.0;
        style = f.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}});
        a = exactRectangle(f.addPiece(1, style, 20.0, 30.0), 20.0, 30.0);
        b = exactRectangle(f.addPiece(1, style, 10.0, 15.0, paired()), 10.0, 15.0);
    }

    MarkerFixture f;
    short style = 0;
    CDbPieceObject* a = nullptr;
    CDbPieceObject* b = nullptr;
};

struct Corner
{
    double x;
    double y;
};

void expectLowerLeft(CDbPolygone const* polygon, Corner corner)
{
    ASSERT_NE(polygon, nullptr);
    // A rectangle marked empty has no bounds left once moved; its points tell.
    if (!polygon->Rect_Englobant.Vide) {
        EXPECT_DOUBLE_EQ(polygon->Rect_Englobant.Gauche, corner.x);
        EXPECT_DOUBLE_EQ(polygon->Rect_Englobant.Bas, corner.y);
    }
    // The points moved with the rectangle.
    LaybookTest::Extent const e = LaybookTest::extentOf(polygon->Liste_Vect_Contour[0]);
    EXPECT_DOUBLE_EQ(e.left, corner.x);
    EXPECT_DOUBLE_EQ(e.bottom, corner.y);
}

bool isOrigin(CDbMarkPointObject const& p)
{
    CDbMarkPointObject const origin = CDbMarkerShareGlobales::instance()->getOriginePoint();
    return p.x == origin.x && p.y == origin.y;
}

} // namespace

// One polygon per piece of the style, a mirrored left copy after a paired piece's right
// one, each laid out in columns of the usable height: A at (10, 10); B right does not
// fit under A and starts a column at (40, 10); B left fits exactly at 50, at (40, 35).
TEST(LinkDocument, BuildingLaysThePiecesOfAStyleOutInColumns)
{
    Shirt s;
    s.f.drawing().Set_Tissu_Courant(1);
    LinkDoc d(s.f.drawing());
    ASSERT_EQ(d.Err, 0);
    ASSERT_NE(d.Doc, nullptr);
    EXPECT_EQ(d.Doc->Tissu_Courant, 1);
    EXPECT_EQ(d.Doc->Style_Courant, 1);
    EXPECT_EQ(d.Doc->Poly_Selectionne, 0);
    ASSERT_EQ(d.Doc->Tissus.size(), 1);

    CDbPolygoneTable* list = d.polys();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3);
    struct Expected
    {
        char const* what;
        short piece;
        bool right;
        Corner corner;
    } const rows[] = {
        {"A", 1, true, {10.0, 10.0}},
        {"B right", 2, true, {40.0, 10.0}},
        {"B left", 2, false, {40.0, 35.0}},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].what);
        CDbPolygone* polygon = list->at(i);
        expectLowerLeft(polygon, rows[i].corner);
        EXPECT_EQ(polygon->Index_Piece, rows[i].piece);
        EXPECT_EQ(polygon->Cote, rows[i].right);
        EXPECT_EQ(polygon->No_Grandeur, 1);
        EXPECT_EQ(polygon->Index_Grandeur_Display, 0);
        EXPECT_FALSE(polygon->Paire);
        short err = -1;
        EXPECT_EQ(Get_Poly_Dans_Quelle_Section(polygon, &err), 1);
        // The rectangle's middle, moved with it.
        EXPECT_DOUBLE_EQ(polygon->Centre.x, (polygon->Rect_Englobant.Gauche + polygon->Rect_Englobant.Droite) / 2);
        EXPECT_DOUBLE_EQ(polygon->Centre.y, (polygon->Rect_Englobant.Bas + polygon->Rect_Englobant.Haut) / 2);
    }
    EXPECT_DOUBLE_EQ(list->at(0)->Aire, 600.0);
    EXPECT_DOUBLE_EQ(list->at(2)->Aire, 150.0);
    ASSERT_NE(d.links(), nullptr);
    EXPECT_EQ(d.links()->Get_Nb_Liens_Pieces(), 0);
    // The piece itself stays where it was.
    EXPECT_DOUBLE_EQ(s.b->Get_Piece_Grandeur(1)->Rect_Englobant.Gauche, 0.0);
}

// The left copy is the right one mirrored in its own rectangle: across the horizontal
// axis for a piece mirrored in X or on a one-way fabric, else across the vertical one.
// A right triangle tells the two apart.
TEST(LinkDocument, ThePairedPiecesLeftCopyIsMirroredAsTheFabricRequires)
{
    struct Row
    {
        char const* what;
        bool pieceInX;
        bool oneWay;
    } const rows[] = {{"piece mirrored in X", true, false},
                      {"piece mirrored in Y", false, false},
                      {"one-way fabric", false, true}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        bool const inX = row.pieceInX || row.oneWay;
        MarkerFixture f;
        f.layer(1, 1)->Largeur = 60.0;
        short const style = f.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}});
        CDbPieceObject* piece = f.addOutlinePiece(1, style, {{0.0, 0.0}, {10.0, 0.0}, {0.0, 15.0}}, paired());
        exactRectangle(piece, 10.0, 15.0);
        f.fabric(1)->Sens_Unique = row.oneWay;
        piece->Set_KIV_Double_Sym_X_On(row.pieceInX);
        LinkDoc d(f.drawing());
        ASSERT_EQ(d.Err, 0);
        ASSERT_EQ(d.polys()->size(), 2);
        CDbPolygone const* right = d.polys()->at(0);
        CDbPolygone const* left = d.polys()->at(1);
        CDbVecteursObjectTable const& r = *right->Liste_Vect_Contour[0];
        CDbVecteursObjectTable const& l = *left->Liste_Vect_Contour[0];
        ASSERT_EQ(r.Get_Nb_Points(), l.Get_Nb_Points());
        Rect_Reel const& rr = right->Rect_Englobant;
        Rect_Reel const& lr = left->Rect_Englobant;
        for (short i = 0; i < r.Get_Nb_Points(); ++i) {
            SCOPED_TRACE(i);
            double const x = lr.Gauche + (inX ? r[i].x - rr.Gauche : rr.Droite - r[i].x);
            double const y = lr.Bas + (inX ? rr.Haut - r[i].y : r[i].y - rr.Bas);
            bool found = false;
            for (short k = 0; k < l.Get_Nb_Points() && !found; ++k)
                found = std::fabs(l[k].x - x) < 1e-9 && std::fabs(l[k].y - y) < 1e-9;
            EXPECT_TRUE(found) << x << ", " << y;
        }
    }
}

// Rows of the column rule, on a usable height of 50 (single pieces, largest first).
TEST(LinkDocument, ColumnLayoutRows)
{
    struct Piece
    {
        double width;
        double height;
    };
    struct Row
    {
        char const* what;
        std::vector<Piece> pieces;
        std::vector<Corner> corners;
    } const rows[] = {
        // Grown heights 70 and 80 each pass the height: both start a column, the first at x = 0.
        {"taller than the usable height", {{20, 60}, {10, 70}}, {{10, 10}, {40, 10}}},
        // The second fits exactly under the first and keeps the column's width (40), so
        // the third starts a column at 40; that column is as wide as the third alone (25,
        // not the 40 before it), so the fourth starts at 65.
        {"a column keeps its widest", {{30, 10}, {10, 20}, {15, 5}, {1, 40}}, {{10, 10}, {10, 30}, {50, 10}, {75, 10}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        MarkerFixture f;
        f.layer(1, 1)->Largeur = 60.0;
        short const style = f.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}});
        for (Piece const& p : row.pieces)
            exactRectangle(f.addPiece(1, style, p.width, p.height), p.width, p.height);
        LinkDoc d(f.drawing());
        ASSERT_EQ(d.Err, 0);
        ASSERT_EQ(d.polys()->size(), int(row.corners.size()));
        for (std::size_t i = 0; i < row.corners.size(); ++i) {
            SCOPED_TRACE(i);
            expectLowerLeft(d.polys()->at(int(i)), row.corners[i]);
        }
    }
}

// A size rectangle marked empty is grown by 5 like any other: the piece lands where it
// would unmarked.
TEST(LinkDocument, ARectangleMarkedEmptyIsGrownAllTheSame)
{
    Shirt s;
    s.a->Get_Piece_Grandeur(1)->Rect_Englobant.Vide = true;
    LinkDoc d(s.f.drawing());
    ASSERT_EQ(d.Err, 0);
    EXPECT_TRUE(d.polys()->at(0)->Rect_Englobant.Vide);
    expectLowerLeft(d.polys()->at(0), {10.0, 10.0});
    expectLowerLeft(d.polys()->at(1), {40.0, 10.0});
}

// Every fabric gets an entry per style; a style without pieces in a fabric has an empty
// list and an empty link table; the fabric's links are copied, with their piece ends
// turned into list positions.
TEST(LinkDocument, LinksBecomeListPositions)
{
    Shirt s;
    MarkerFixture& f = s.f;
    short const empty = f.addStyle(QStringLiteral("Skirt"), {{1, QStringLiteral("S"), {1}}});
    CDbLiensPiecesTableObject* stored = f.links(1, s.style,
                                                {
                                                    // B's left side to A.
                                                    MarkerFixture::link(2, 1, 1, 3, true, false, true),
                                                    // B's right side to a piece with no polygon.
                                                    MarkerFixture::link(2, 2, 7, 1, false, true, true),
                                                    // A single piece has no left polygon.
                                                    MarkerFixture::link(1, 4, 2, 4, true, false, true),
                                                });
    f.drawing().Set_Tissu_Courant(1);
    LinkDoc d(f.drawing());
    ASSERT_EQ(d.Err, 0);
    CDbLiensPiecesTableObject* table = d.links();
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table, stored);
    ASSERT_EQ(table->Get_Nb_Liens_Pieces(), 3);
    struct Ends
    {
        short first;
        short second;
    } const expected[] = {{3, 1}, {2, 0}, {0, 2}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CDbLienDeuxPiecesObject const link = table->Liens->at(i);
        EXPECT_EQ(link.Piece_1, expected[i].first);
        EXPECT_EQ(link.Piece_2, expected[i].second);
        // Everything else is copied as it stands.
        EXPECT_EQ(link.Point_1, stored->Liens->at(i).Point_1);
        EXPECT_EQ(link.Cote_1, stored->Liens->at(i).Cote_1);
        EXPECT_EQ(link.Sur_Contour_2, stored->Liens->at(i).Sur_Contour_2);
    }
    // The fabric's own table keeps piece indexes.
    EXPECT_EQ(stored->Liens->at(0).Piece_1, 2);

    ASSERT_NE(d.polys(1, empty), nullptr);
    EXPECT_TRUE(d.polys(1, empty)->isEmpty());
    ASSERT_NE(d.links(1, empty), nullptr);
    EXPECT_EQ(d.links(1, empty)->Get_Nb_Liens_Pieces(), 0);
    EXPECT_TRUE(Liens_Pieces_Existent_Dans_Style_Tissu_Link(d.Doc, 1));
}

TEST(LinkDocument, BuildingRefusesAMarkerWithoutFabrics)
{
    short err = -1;
    EXPECT_EQ(Nouveau_Link_Document_Hdl(nullptr, &err), nullptr);
    EXPECT_EQ(err, 3001);
    CDbMarkerDrawing bare;
    err = -1;
    EXPECT_EQ(Nouveau_Link_Document_Hdl(&bare, &err), nullptr);
    EXPECT_EQ(err, 3002);
}

// A piece whose size cannot give its lists ends the build on the second fabric: no
// document comes back, and the first fabric's tables and polygons are freed.
TEST(LinkDocument, AFailedBuildFreesEverythingItMade)
{
    MarkerFixture f({true}, 2);
    short const style = f.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}}, {1, 2});
    f.addPiece(1, style, 20.0, 30.0, paired());
    f.links(1, style, {MarkerFixture::link(1, 1, 1, 2, true, true, false)});
    CDbPieceObject* broken = f.addPiece(2, style, 10.0, 10.0);
    // Lists stored in part: neither stored nor computed.
    CDbTextObject::Detruire_Liste_De_Textes(&broken->Get_Piece_Grandeur(1)->Textes);
    short err = 0;
    EXPECT_EQ(Nouveau_Link_Document_Hdl(&f.drawing(), &err), nullptr);
    EXPECT_NE(err, 0);
}

// Back from positions: each end takes the piece index and side of the polygon it names;
// an end that names none becomes piece 0, the absent end, without reading past the list.
TEST(LinkDocument, PositionsBecomePieceIndexesAndSides)
{
    Shirt s;
    LinkDoc d(s.f.drawing());
    ASSERT_EQ(d.Err, 0);
    CDbPolygoneTable* list = d.polys();
    list->append(nullptr);
    struct Row
    {
        char const* what;
        short position;
        short piece;
        bool side;
    } const rows[] = {
        {"A", 1, 1, true},
        {"B right", 2, 2, true},
        {"B left", 3, 2, false},
        {"an empty slot", 4, 0, true},
        {"past the list", 5, 0, true},
        {"position 0", 0, 0, true},
        {"a negative position", -3, 0, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        CDbLiensPiecesTableObject links(0);
        links.Ajouter_Lien_Deux_Pieces(MarkerFixture::link(row.position, 4, 3, 5, false, true, true));
        Mettre_Index_Pieces_Dans_Index_Pieces(&links, list);
        CDbLienDeuxPiecesObject const link = links.Liens->at(0);
        EXPECT_EQ(link.Piece_1, row.piece);
        EXPECT_EQ(link.Cote_1, row.side);
        EXPECT_EQ(link.Piece_2, 2);
        EXPECT_FALSE(link.Cote_2);
        EXPECT_EQ(link.Point_1, 4);
        EXPECT_EQ(link.Point_2, 5);
        EXPECT_FALSE(link.Sur_Contour_1);
    }
    // No list: every end is absent; no table: nothing to do.
    CDbLiensPiecesTableObject links(0);
    links.Ajouter_Lien_Deux_Pieces(MarkerFixture::link(1, 1, 2, 1));
    Mettre_Index_Pieces_Dans_Index_Pieces(&links, nullptr);
    EXPECT_EQ(links.Liens->at(0).Piece_1, 0);
    EXPECT_EQ(links.Liens->at(0).Piece_2, 0);
    EXPECT_NO_THROW(Mettre_Index_Pieces_Dans_Index_Pieces(nullptr, list));

    short position = -1;
    Retourner_Index_Poly_Liste_Polys(list, 2, false, &position);
    EXPECT_EQ(position, 3);
    Retourner_Index_Poly_Liste_Polys(list, 1, false, &position);
    EXPECT_EQ(position, 0);
    position = -1;
    Retourner_Index_Poly_Liste_Polys(nullptr, 1, true, &position);
    EXPECT_EQ(position, 0);
}

// The two points of a link inside the document, and the ends that name nothing: no
// polygon, the origin point.
TEST(LinkDocument, ThePointsOfALink)
{
    Shirt s;
    LinkDoc d(s.f.drawing());
    ASSERT_EQ(d.Err, 0);
    CDbPolygoneTable* list = d.polys();
    CDbPolygone* left = list->at(2);
    Detruire_Liste_De_Vecteurs(&left->Liste_Vect_Internes);
    left->Liste_Vect_Internes = Nouvelle_Liste_De_N_Vecteurs(2);
    (*left->Liste_Vect_Internes)[1].x = 42.0;
    (*left->Liste_Vect_Internes)[1].y = 43.0;
    short const outline = list->at(0)->Liste_Vect_Contour[0]->Get_Nb_Points();

    struct End
    {
        short position;
        short point;
        bool onOutline;
    };
    struct Row
    {
        char const* what;
        End end;
        CDbPolygone* polygon;
        CDbMarkPointObject const* point;
    } const rows[] = {
        {"an outline point", {1, 2, true}, list->at(0), &(*list->at(0)->Liste_Vect_Contour[0])[1]},
        {"the last outline point", {1, outline, true}, list->at(0),
         &(*list->at(0)->Liste_Vect_Contour[0])[short(outline - 1)]},
        {"an internal point", {3, 2, false}, left, &(*left->Liste_Vect_Internes)[1]},
        {"position 0", {0, 1, true}, nullptr, nullptr},
        {"past the list", {4, 1, true}, nullptr, nullptr},
        {"point 0", {1, 0, true}, nullptr, nullptr},
        {"past the outline", {1, short(outline + 1), true}, nullptr, nullptr},
        {"past the internal points", {3, 3, false}, nullptr, nullptr},
        {"a polygon without internal points", {1, 1, false}, nullptr, nullptr},
    };
    CDbPolygone* const other = list->at(1);
    CDbMarkPointObject const& otherPoint = (*other->Liste_Vect_Contour[0])[2];
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        for (bool first : {true, false}) {
            SCOPED_TRACE(first ? "first end" : "second end");
            CDbLienDeuxPiecesObject link = MarkerFixture::link(2, 3, 2, 3);
            (first ? link.Piece_1 : link.Piece_2) = row.end.position;
            (first ? link.Point_1 : link.Point_2) = row.end.point;
            (first ? link.Sur_Contour_1 : link.Sur_Contour_2) = row.end.onOutline;
            CDbLiensPiecesTableObject links(0);
            links.Ajouter_Lien_Deux_Pieces(MarkerFixture::link(1, 1, 1, 2));
            links.Ajouter_Lien_Deux_Pieces(link);
            CDbMarkPointObject a;
            CDbMarkPointObject b;
            a.x = b.x = -9.0;
            CDbPolygone* pa = reinterpret_cast<CDbPolygone*>(1);
            CDbPolygone* pb = reinterpret_cast<CDbPolygone*>(1);
            links.Get_Les_Vecteurs_Lien_Deux_Pieces(list, 2, &a, &b, &pa, &pb);
            CDbMarkPointObject const& mine = first ? a : b;
            CDbMarkPointObject const& theirs = first ? b : a;
            EXPECT_EQ(first ? pa : pb, row.polygon);
            if (row.point != nullptr) {
                EXPECT_EQ(mine.x, row.point->x);
                EXPECT_EQ(mine.y, row.point->y);
            } else {
                EXPECT_TRUE(isOrigin(mine));
            }
            EXPECT_EQ(first ? pb : pa, other);
            EXPECT_EQ(theirs.x, otherPoint.x);
            EXPECT_EQ(theirs.y, otherPoint.y);
        }
    }

    // A link number outside the table gives nothing at all.
    CDbLiensPiecesTableObject links(0);
    links.Ajouter_Lien_Deux_Pieces(MarkerFixture::link(1, 1, 2, 1));
    for (short number : {short(0), short(2), short(-1)}) {
        SCOPED_TRACE(number);
        CDbMarkPointObject a;
        CDbMarkPointObject b;
        a.x = b.x = -9.0;
        CDbPolygone* pa = list->at(0);
        CDbPolygone* pb = list->at(0);
        links.Get_Les_Vecteurs_Lien_Deux_Pieces(list, number, &a, &b, &pa, &pb);
        EXPECT_EQ(pa, nullptr);
        EXPECT_EQ(pb, nullptr);
        EXPECT_TRUE(isOrigin(a));
        EXPECT_TRUE(isOrigin(b));
    }
}

// The marks of a link-view polygon go back onto the pattern and every size without
// cut-down: a right polygon's point i to point i, a left polygon's to point n - i + 1
// (n its point count); internal points keep their order on both sides.
TEST(LinkDocument, MatchMarksGoBackOntoThePiece)
{
    Shirt s;
    CDbPieceObject* b = s.b;
    // Three internal points on the pattern and in the size.
    for (int i = 0; i < 3; ++i)
        G_Ajouter_Un_Vecteur_Groupe(b, Nouveau_Vecteur_Objet());
    CDbPieceGrandeurObject* size = b->Get_Piece_Grandeur(1);
    Detruire_Liste_De_Vecteurs(&size->Internes);
    size->Internes = Nouvelle_Liste_De_N_Vecteurs(3);
    LinkDoc d(s.f.drawing());
    ASSERT_EQ(d.Err, 0);
    CDbPolygone* right = d.polys()->at(1);
    CDbPolygone* left = d.polys()->at(2);
    short const n = right->Liste_Vect_Contour[0]->Get_Nb_Points();
    ASSERT_EQ(left->Liste_Vect_Internes->Get_Nb_Points(), 3);

    // A cut-down size and a short size record take the marks they can hold only.
    CDbPieceGrandeurObject* cutDown = Nouveau_Piece_Grandeur(s.f.layerCount());
    cutDown->Valeur_CD = 1;
    Dupliquer_Liste_Vect(size->Contour, &cutDown->Contour);
    Dupliquer_Liste_Vect(size->Internes, &cutDown->Internes);
    CDbPieceGrandeurObject* shortSize = Nouveau_Piece_Grandeur(s.f.layerCount());
    shortSize->Contour = Nouvelle_Liste_De_N_Vecteurs(2);
    shortSize->Internes = Nouvelle_Liste_De_N_Vecteurs(1);
    b->Get_Liste_De_Grandeurs_Piece().append(cutDown);
    b->Get_Liste_De_Grandeurs_Piece().append(shortSize);

    (*right->Liste_Vect_Contour[0])[1].Set_Match_Link_Vecteur(true, true);
    (*left->Liste_Vect_Contour[0])[short(n - 2)].Set_Match_Link_Vecteur(true, false);
    (*left->Liste_Vect_Internes)[0].Set_Match_Link_Vecteur(true, false);
    // Marks already on the piece are replaced by the polygon's.
    (*size->Contour)[0].Set_Match_Link_Vecteur(true, true);
    Mettre_Points_Match_Link_Piece(b, right);
    Mettre_Points_Match_Link_Piece(b, left);

    Gabarit_Objet* outline = Premier_Gabarit_Du_Groupe(b);
    short const patternPoints = G_Nb_De_Vecteurs_Contour(outline);
    for (short j = 1; j <= patternPoints; ++j) {
        SCOPED_TRACE(j);
        t_Point_KIV const* p = G_Avoir_Vecteur_Contour(outline, j);
        EXPECT_EQ(p->Etat_Match_Link_Vecteur_ON(true), j == 2);
        EXPECT_EQ(p->Etat_Match_Link_Vecteur_ON(false), j == 2);
    }
    for (short j = 1; j <= size->Contour->Get_Nb_Points(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ((*size->Contour)[short(j - 1)].Etat_Match_Link_Vecteur_ON(true), j == 2);
        EXPECT_EQ((*size->Contour)[short(j - 1)].Etat_Match_Link_Vecteur_ON(false), j == 2);
        EXPECT_FALSE((*cutDown->Contour)[short(j - 1)].Etat_Match_Link_Vecteur_ON(true));
    }
    EXPECT_TRUE((*shortSize->Contour)[1].Etat_Match_Link_Vecteur_ON(true));
    EXPECT_TRUE((*shortSize->Contour)[1].Etat_Match_Link_Vecteur_ON(false));

    t_Point_KIV const* free = b->Premier_Vecteur;
    for (short i = 1; i <= 3; ++i, free = free->Vecteur_Suivant) {
        SCOPED_TRACE(i);
        EXPECT_EQ(free->Etat_Match_Link_Vecteur_ON(false), i == 1);
        EXPECT_FALSE(free->Etat_Match_Link_Vecteur_ON(true));
        EXPECT_EQ((*size->Internes)[short(i - 1)].Etat_Match_Link_Vecteur_ON(false), i == 1);
        EXPECT_FALSE((*cutDown->Internes)[short(i - 1)].Etat_Match_Link_Vecteur_ON(false));
    }
    EXPECT_TRUE((*shortSize->Internes)[0].Etat_Match_Link_Vecteur_ON(false));
}

// The view's selection is the fold mark: the first marked polygon's position, unique
// only when it is the one.
TEST(LinkDocument, TheSelectedPolygonOfTheView)
{
    struct Row
    {
        char const* what;
        std::vector<bool> marked;
        short position;
        bool unique;
    } const rows[] = {
        {"an empty list", {}, 0, false},
        {"none marked", {false, false}, 0, false},
        {"one marked", {false, true, false}, 2, true},
        {"two marked", {false, true, true}, 2, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        CDbPolygoneTable* list = new CDbPolygoneTable();
        for (bool mark : row.marked) {
            auto* polygon = new CDbPolygone();
            polygon->Sur_Pli = mark;
            // The ordinary selection flag is not the mark.
            polygon->Set_Selection(!mark);
            list->append(polygon);
        }
        short position = -1;
        bool unique = !row.unique;
        EXPECT_EQ(Un_Poly_Selectionne_En_Link_View(list, &position, &unique), row.unique);
        EXPECT_EQ(position, row.position);
        EXPECT_EQ(unique, row.unique);
        CDbPolygoneTable::Detruire_Liste_De_Polygones(&list);
    }
    short position = -1;
    bool unique = true;
    EXPECT_FALSE(Un_Poly_Selectionne_En_Link_View(nullptr, &position, &unique));
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(unique);
}

// Tables by 1-based fabric and style; what the document does not hold has no table.
// A table set is handed over and the one it replaces stays the caller's.
TEST(LinkDocument, TablesByFabricAndStyle)
{
    MarkerFixture f({true}, 2);
    short const style = f.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}}, {1, 2});
    f.addStyle(QStringLiteral("Skirt"), {{1, QStringLiteral("S"), {1}}}, {1, 2});
    f.addPiece(2, style, 20.0, 30.0);
    f.drawing().Set_Tissu_Courant(2);
    LinkDoc d(f.drawing());
    ASSERT_EQ(d.Err, 0);
    ASSERT_EQ(d.Doc->Tissus.size(), 2);
    EXPECT_EQ(d.Doc->Tissu_Courant, 2);
    EXPECT_EQ(d.polys(2, 1)->size(), 1);
    EXPECT_TRUE(d.polys(1, 1)->isEmpty());

    CDbPolygoneTable* current = nullptr;
    d.Doc->Get_Liste_Polys_Courante_Document_Link(&current);
    EXPECT_EQ(current, d.polys(2, 1));
    CDbLiensPiecesTableObject* currentLinks = nullptr;
    d.Doc->Style_Courant = 2;
    d.Doc->Get_Liste_Liens_Pieces_Courante_Document_Link(&currentLinks);
    EXPECT_EQ(currentLinks, d.links(2, 2));

    struct Missing
    {
        char const* what;
        short fabric;
        short style;
    } const missing[] = {{"fabric 0", 0, 1}, {"past the fabrics", 3, 1}, {"style 0", 1, 0}, {"past the styles", 1, 3}};
    for (Missing const& row : missing) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(d.polys(row.fabric, row.style), nullptr);
        EXPECT_EQ(d.links(row.fabric, row.style), nullptr);
        d.Doc->Tissu_Courant = row.fabric;
        d.Doc->Style_Courant = row.style;
        current = reinterpret_cast<CDbPolygoneTable*>(1);
        d.Doc->Get_Liste_Polys_Courante_Document_Link(&current);
        EXPECT_EQ(current, nullptr);
        expectThrow<AssertionError>(
            [&] { Set_Liste_Liens_Pieces_Style_Tissu_Link(d.Doc, row.fabric, row.style, nullptr); },
            "Invalid Operation");
    }

    EXPECT_FALSE(Liens_Pieces_Existent_Dans_Style_Tissu_Link(d.Doc, 2));
    std::unique_ptr<CDbLiensPiecesTableObject> previous(d.links(2, 2));
    auto* table = new CDbLiensPiecesTableObject(0);
    table->Ajouter_Lien_Deux_Pieces(MarkerFixture::link(1, 1, 1, 2));
    Set_Liste_Liens_Pieces_Style_Tissu_Link(d.Doc, 2, 2, table);
    EXPECT_EQ(d.links(2, 2), table);
    EXPECT_TRUE(Liens_Pieces_Existent_Dans_Style_Tissu_Link(d.Doc, 2));
    for (short fabric : {short(1), short(0), short(3)})
        EXPECT_FALSE(Liens_Pieces_Existent_Dans_Style_Tissu_Link(d.Doc, fabric)) << fabric;
    EXPECT_FALSE(Liens_Pieces_Existent_Dans_Style_Tissu_Link(nullptr, 1));
    // Taking a table out leaves the entry empty.
    Set_Liste_Liens_Pieces_Style_Tissu_Link(d.Doc, 2, 2, nullptr);
    EXPECT_EQ(d.links(2, 2), nullptr);
    delete table;
}

// Destroying frees every table the document holds exactly once, whatever fabric count
// the caller gives, and clears the caller's pointer; none does nothing.
TEST(LinkDocument, DestroyingFreesEveryTableOnce)
{
    for (short count : {short(2), short(0), short(1), short(5), short(-1)}) {
        SCOPED_TRACE(count);
        MarkerFixture f({true}, 2);
        short const style = f.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}}, {1, 2});
        f.addPiece(1, style, 20.0, 30.0, paired());
        f.addPiece(2, style, 10.0, 15.0);
        f.links(2, style, {MarkerFixture::link(1, 1, 1, 2)});
        short err = -1;
        CDbLinkDocumentObject* document = Nouveau_Link_Document_Hdl(&f.drawing(), &err);
        ASSERT_NE(document, nullptr);
        Detruire_Link_Document_Hdl(count, &document);
        EXPECT_EQ(document, nullptr);
    }
    CDbLinkDocumentObject* none = nullptr;
    EXPECT_NO_THROW(Detruire_Link_Document_Hdl(1, &none));
    EXPECT_NO_THROW(Detruire_Link_Document_Hdl(1, nullptr));
}
