// The chart tool view and the link view: the views' fabrics, the click tests on point
// lists and seam links, the tool view's pairs of fabric and style, its selection, and
// the cutting attributes edited on a piece's polygons and on its pair.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/editing/views/VueOutilsInfo.h"
#include "Laybook/marker/links/LienObject.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QSettings>
#include <QUndoCommand>

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::PieceOptions;

namespace {

struct Corner
{
    double x;
    double y;
    short type;
};

CDbVecteursObjectTable pointList(std::vector<Corner> const& corners)
{
    CDbVecteursObjectTable list;
    for (Corner const& c : corners) {
        CDbMarkPointObject point;
        point.x = c.x;
        point.y = c.y;
        point.Type_Vecteur = c.type;
        list.push_back(point);
    }
    return list;
}

CDbLienObject seamOrPlain(std::int32_t kind, short first, bool firstOnOutline, short second, bool secondOnOutline)
{
    CDbLienObject link;
    link.Sorte = kind;
    link.Index_V1 = first;
    link.V1_Sur_Contour = firstOnOutline;
    link.Index_V2 = second;
    link.V2_Sur_Contour = secondOnOutline;
    return link;
}

} // namespace

// Only a seam line's end on an internal point refuses the point; an end on the outline
// with the same number names another list.
TEST(SeamLinks, AnInternalEndOfASeamLineIsRefused)
{
    EXPECT_FALSE(Vecteur_Groupe_Est_Lien_Couture(1, nullptr));
    CDbLiensObjectTable links;
    EXPECT_FALSE(Vecteur_Groupe_Est_Lien_Couture(1, &links));

    struct Row
    {
        char const* name;
        CDbLienObject link;
        short index;
        bool refused;
    };
    Row const rows[] = {
        {"seam, first end internal", seamOrPlain(1, 3, false, 7, true), 3, true},
        {"seam, second end internal", seamOrPlain(1, 7, true, 3, false), 3, true},
        {"seam, first end on the outline", seamOrPlain(1, 3, true, 7, true), 3, false},
        {"seam, second end on the outline", seamOrPlain(1, 7, false, 3, true), 3, false},
        {"seam naming other points", seamOrPlain(1, 2, false, 4, false), 3, false},
        {"plain link, internal end", seamOrPlain(0, 3, false, 3, false), 3, false},
        // The kind is compared on its low 16 bits, as everywhere else.
        {"seam with high bits", seamOrPlain(0x10001, 3, false, 7, true), 3, true},
    };
    for (Row const& row : rows) {
        CDbLiensObjectTable one;
        one.getLienObjectTable().append(row.link);
        EXPECT_EQ(Vecteur_Groupe_Est_Lien_Couture(row.index, &one), row.refused) << row.name;
    }

    // Any link of the list may refuse it, not only the first.
    CDbLiensObjectTable several;
    several.getLienObjectTable().append(seamOrPlain(0, 5, false, 5, false));
    several.getLienObjectTable().append(seamOrPlain(1, 9, true, 5, false));
    EXPECT_TRUE(Vecteur_Groupe_Est_Lien_Couture(5, &several));
    EXPECT_FALSE(Vecteur_Groupe_Est_Lien_Couture(9, &several));
}

// The link view shows the fabric its document names, 1-based; without a document, or
// with an index outside the fabrics, none.
TEST(LinkView, ItsFabricIsTheLinkDocumentsFabric)
{
    MarkerFixture m({true}, 2);
    t_Vue_Link view(&m.drawing());
    EXPECT_EQ(view.Avoir_Tissu_Courant(), nullptr);

    CDbLinkDocumentObject document;
    m.drawing().getLinkDoc() = &document;
    struct Row
    {
        short index;
        CDbTissusObject* expected;
    };
    Row const rows[] = {{1, m.fabric(1)}, {2, m.fabric(2)}, {0, nullptr}, {3, nullptr}, {-1, nullptr}};
    for (Row const& row : rows) {
        document.Tissu_Courant = row.index;
        EXPECT_EQ(view.Avoir_Tissu_Courant(), row.expected) << row.index;
    }
    // The drawing's own current fabric plays no part.
    document.Tissu_Courant = 2;
    m.drawing().Set_Tissu_Courant(1);
    EXPECT_EQ(view.Avoir_Tissu_Courant(), m.fabric(2));
    m.drawing().getLinkDoc() = nullptr;
}

// The first point of the list at the click within the tolerance, curve points aside.
TEST(ClickTests, TheFirstPickablePointWithinTheTolerance)
{
    CDbVecteursObjectTable list = pointList({{0.0, 0.0, 1}, {5.0, 5.0, 3}, {5.05, 5.0, 1}, {5.0, 5.05, 1}});
    struct Row
    {
        char const* name;
        t_Point2D click;
        double tolerance;
        bool hit;
        short index;
    };
    Row const rows[] = {
        {"on the first point", {0.0, 0.0}, 0.1, true, 1},
        {"a curve point is skipped for the next that qualifies", {5.0, 5.0}, 0.1, true, 3},
        {"strictly within the tolerance", {0.09, -0.09}, 0.1, true, 1},
        {"at the tolerance is outside", {0.1, 0.0}, 0.1, false, 7},
        {"near nothing", {2.0, 2.0}, 0.1, false, 7},
    };
    for (Row const& row : rows) {
        t_1_Based index(7);
        EXPECT_EQ(Est_Clic_Dans_Liste_Vecteurs(&list, row.click, row.tolerance, &index), row.hit) << row.name;
        EXPECT_EQ(short(index), row.index) << row.name;
    }
    t_1_Based index(7);
    EXPECT_FALSE(Est_Clic_Dans_Liste_Vecteurs(nullptr, t_Point2D(0.0, 0.0), 1.0, &index));
    EXPECT_EQ(short(index), 7);
}

namespace {

// One style on a fabric whose widest layer is 60 wide: A a single piece 20 x 30, B a
// paired piece 10 x 15 with three internal points, both from the origin; the tool view
// open on them. In the view A, B right and B left stand with their lower-left corners at
// (10, 10), (40, 10) and (40, 35).
class ToolView : public ::testing::Test
{
protected:
    ToolView()
    {
        style = m.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}});
        a = m.addPiece(1, style, 20.0, 30.0);
        PieceOptions paired;
        paired.single = false;
        b = m.addPiece(1, style, 10.0, 15.0, paired);
        CDbPieceGrandeurObject* size = b->Get_Piece_Grandeur(1);
        Detruire_Liste_De_Vecteurs(&size->Internes);
        size->Internes = Nouvelle_Liste_De_N_Vecteurs(3);
        for (short i = 0; i < 3; ++i) {
            (*size->Internes)[i].x = 2.0 + 2.0 * i;
            (*size->Internes)[i].y = 5.0;
            (*size->Internes)[i].Type_Vecteur = 1;
        }
        // The fixture's rectangles keep a margin of the positional tolerance; the layout
        // is worked out on the outlines' own rectangles.
        a->Get_Piece_Grandeur(1)->Rect_Englobant = Rect_Reel(0.0, 30.0, 20.0, 0.0);
        size->Rect_Englobant = Rect_Reel(0.0, 15.0, 10.0, 0.0);
        m.fabric(1)->Set_Largeur_Layer_Tissu(1, 60.0);
        m.drawing().Ouvrir_Tool_View();
        view = m.drawing().Vue_Outils;
    }

    t_Vue_Outils_Info* info() const { return view->Vue_Courante; }
    CDbPolygone* polygon(int i) const { return info()->Polygones.at(i); }
    CDbPolygone* pieceA() const { return polygon(0); }
    CDbPolygone* rightB() const { return polygon(1); }
    CDbPolygone* leftB() const { return polygon(2); }
    bool edited(CDbPolygone const* p) const { return info()->Avoir_Piece_Proxy(p)->Edite; }

    static CDbVecteursObjectTable& outline(CDbPolygone* p) { return *p->Get_Liste_Dernier_Contour(); }
    static CDbVecteursObjectTable& internal(CDbPolygone* p) { return *p->Liste_Vect_Internes; }
    static short count(CDbPolygone* p) { return outline(p).Get_Nb_Points(); }
    static std::vector<int> marks(CDbVecteursObjectTable const& list)
    {
        std::vector<int> made;
        for (CDbMarkPointObject const& p : list.getPointObjectTable())
            made.push_back(p.Bout_Symetrique);
        return made;
    }
    static std::vector<bool> lifts(CDbVecteursObjectTable const& list)
    {
        std::vector<bool> made;
        for (CDbMarkPointObject const& p : list.getPointObjectTable())
            made.push_back(p.Monte_Descend);
        return made;
    }
    static std::vector<short> orders(CDbVecteursObjectTable const& list)
    {
        std::vector<short> made;
        for (CDbMarkPointObject const& p : list.getPointObjectTable())
            made.push_back(p.Internal_Start_Point);
        return made;
    }
    // Marks of a list of n points, all clear but the 0-based positions given.
    static std::vector<int> marked(short n, std::vector<std::pair<short, int>> const& set)
    {
        std::vector<int> made(n, 0);
        for (auto const& s : set)
            made.at(s.first) = s.second;
        return made;
    }

    MarkerFixture m;
    short style = 0;
    CDbPieceObject* a = nullptr;
    CDbPieceObject* b = nullptr;
    t_Vue_Outils_Charte* view = nullptr;
};

} // namespace

TEST_F(ToolView, OpeningShowsTheCurrentFabricsFirstStyleLaidOutInColumns)
{
    ASSERT_NE(view, nullptr);
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(view->Vues.size(), 1u);
    EXPECT_EQ(view->Vues.count(std::make_pair(short(1), short(1))), 1u);
    EXPECT_EQ(info()->Tissu, 1);
    EXPECT_EQ(view->Avoir_Index_Style_Courant(), 1);
    EXPECT_EQ(view->Avoir_Tissu_Courant(), m.fabric(1));
    EXPECT_EQ(view->Polygone_Split, nullptr);
    EXPECT_EQ(m.drawing().undoStack(), view->undoStack());
    EXPECT_EQ(view->undoStack()->undoLimit(), 100);

    ASSERT_EQ(info()->Polygones.size(), 3u);
    struct Row
    {
        CDbPolygone* polygon;
        CDbPieceObject* piece;
        double left;
        double bottom;
    };
    Row const rows[] = {{pieceA(), a, 10.0, 10.0}, {rightB(), b, 40.0, 10.0}, {leftB(), b, 40.0, 35.0}};
    for (Row const& row : rows) {
        LaybookTest::Extent const e = LaybookTest::extentOf(row.polygon->Get_Liste_Dernier_Contour());
        EXPECT_DOUBLE_EQ(e.left, row.left);
        EXPECT_DOUBLE_EQ(e.bottom, row.bottom);
        EXPECT_EQ(view->Avoir_Piece(row.polygon), row.piece);
    }
    EXPECT_EQ(view->Avoir_Piece(nullptr), nullptr);
}

TEST(ToolViewUndo, TheLimitComesFromTheSetting)
{
    for (int limit : {7, 0}) {
        if (limit != 0)
            QSettings().setValue(QStringLiteral("undo_limit"), limit);
        else
            QSettings().remove(QStringLiteral("undo_limit"));
        MarkerFixture m;
        m.drawing().Ouvrir_Tool_View();
        ASSERT_NE(m.drawing().Vue_Outils, nullptr);
        EXPECT_EQ(m.drawing().Vue_Outils->undoStack()->undoLimit(), limit != 0 ? limit : 100);
        EXPECT_EQ(m.drawing().Vue_Outils->undoStack()->count(), 0);
        // Its history goes with it.
        m.drawing().undoStack()->push(new QUndoCommand(QStringLiteral("lift")));
        m.drawing().Fermer_Tool_View();
        EXPECT_EQ(m.drawing().undoStack(), m.drawing().Undo_Stack.get());
        EXPECT_EQ(m.drawing().undoStack()->count(), 0);
    }
}

// Showing a pair already shown makes it current again, rebuilt: its selection and its
// unapplied edits are gone. Rebuilding another pair leaves the current one.
TEST_F(ToolView, ShowingAPairAgainRebuildsIt)
{
    short const other = m.addStyle(QStringLiteral("Coat"), {{1, QStringLiteral("S"), {1}}});
    t_Vue_Outils_Info* const first = info();
    view->Fixer_Selection_Polygone(rightB(), true);
    view->Fixer_Monte_Descend(rightB(), 2, true, true);

    t_Vue_Outils_Info* const second = view->Ajuster_Vue_Courante(1, other);
    EXPECT_NE(second, first);
    EXPECT_EQ(info(), second);
    EXPECT_EQ(view->Avoir_Index_Style_Courant(), other);
    EXPECT_EQ(view->Vues.size(), 2u);
    EXPECT_TRUE(second->Polygones.empty());
    EXPECT_EQ(view->Nb_Polygones_Selection(), 0);

    EXPECT_EQ(view->Ajuster_Vue_Courante(1, 1), first);
    EXPECT_EQ(view->Vues.size(), 2u);
    EXPECT_EQ(view->Nb_Polygones_Selection(), 0);
    ASSERT_EQ(info()->Polygones.size(), 3u);
    EXPECT_EQ(lifts(outline(rightB())), std::vector<bool>(count(rightB()), false));

    view->update_Vue_Courante(1, other);
    EXPECT_EQ(info(), first);
    view->Fixer_Selection_Polygone(pieceA(), true);
    view->update_Vue_Courante(1, 1);
    EXPECT_EQ(info(), first);
    EXPECT_EQ(view->Nb_Polygones_Selection(), 0);
    // A pair never shown is not made.
    view->update_Vue_Courante(2, 1);
    EXPECT_EQ(view->Vues.size(), 2u);

    // The content shows another style of the current fabric through the view.
    m.drawing().Fixer_Index_Style_Courant(other);
    EXPECT_EQ(info(), second);
    EXPECT_EQ(m.drawing().Avoir_Index_Style_Courant(), other);
}

TEST_F(ToolView, SelectionOfTheCurrentView)
{
    EXPECT_EQ(view->Avoir_Unique_Polygone_Selection(), nullptr);
    EXPECT_FALSE(view->Annuler_Selection_Polygones());
    view->Fixer_Selection_Polygone(pieceA(), true);
    view->Fixer_Selection_Polygone(leftB(), true);
    view->Fixer_Selection_Polygone(leftB(), true);
    EXPECT_EQ(view->Nb_Polygones_Selection(), 2);
    EXPECT_TRUE(view->Est_Polygone_Selection(leftB()));
    EXPECT_FALSE(view->Est_Polygone_Selection(rightB()));
    EXPECT_EQ(view->Avoir_Unique_Polygone_Selection(), nullptr);
    view->Fixer_Selection_Polygone(leftB(), false);
    EXPECT_EQ(view->Avoir_Unique_Polygone_Selection(), pieceA());

    pieceA()->Set_Selection(true);
    rightB()->Set_Selection(true);
    EXPECT_TRUE(view->Annuler_Selection_Polygones());
    EXPECT_FALSE(pieceA()->Get_Selection());
    // Not selected in the view: its flag is not the view's to clear.
    EXPECT_TRUE(rightB()->Get_Selection());
    EXPECT_EQ(view->Nb_Polygones_Selection(), 0);
    EXPECT_FALSE(view->Annuler_Selection_Polygones());
}

TEST_F(ToolView, ClicksFindPolygonsAndPoints)
{
    EXPECT_EQ(view->Avoir_Polygone_Clic(t_Point2D(20.0, 20.0)), pieceA());
    EXPECT_EQ(view->Avoir_Polygone_Clic(t_Point2D(45.0, 40.0)), leftB());
    EXPECT_EQ(view->Avoir_Polygone_Clic(t_Point2D(35.0, 20.0)), nullptr);

    // A corner of a polygon is a point of its outline; B's internal points sit at
    // (2, 5), (4, 5), (6, 5) of the piece.
    CDbMarkPointObject const cornerA = outline(pieceA())[1];
    CDbMarkPointObject const innerB = internal(rightB())[1];
    struct Row
    {
        char const* name;
        t_Point2D click;
        bool hit;
        short index;
        bool onOutline;
        CDbPolygone* polygon;
    };
    Row const rows[] = {
        {"an outline point", {cornerA.x + 0.05, cornerA.y}, true, 2, true, pieceA()},
        {"an internal point", {innerB.x, innerB.y - 0.05}, true, 2, false, rightB()},
        // (10, 10) is A's corner: the rectangle grown by the tolerance lets it be hit.
        {"just outside the rectangle", {9.95, 9.95}, true, 1, true, pieceA()},
        {"inside a polygon, no point near", {20.0, 20.0}, false, 1, false, nullptr},
        {"nowhere", {200.0, 200.0}, false, 1, false, nullptr},
    };
    for (Row const& row : rows) {
        short index = -1;
        bool onOutline = true;
        CDbPolygone* found = rightB();
        EXPECT_EQ(view->Est_Vecteur_Polygone(row.click, 0.1, &index, &onOutline, &found), row.hit) << row.name;
        EXPECT_EQ(index, row.index) << row.name;
        EXPECT_EQ(onOutline, row.onOutline) << row.name;
        EXPECT_EQ(found, row.polygon) << row.name;
    }
    // A rectangle marked empty is taken as it stands, not grown.
    pieceA()->Rect_Englobant.Vide = true;
    short index = 0;
    bool onOutline = false;
    CDbPolygone* found = nullptr;
    EXPECT_FALSE(view->Est_Vecteur_Polygone(t_Point2D(9.95, 9.95), 0.1, &index, &onOutline, &found));
    EXPECT_TRUE(view->Est_Vecteur_Polygone(t_Point2D(10.05, 10.05), 0.1, &index, &onOutline, &found));
    EXPECT_EQ(found, pieceA());
}

// The portion's start and end on a closed outline; the first and last points are one
// point of the piece.
TEST_F(ToolView, SymmetricalPortionOnASinglePiece)
{
    short const n = count(pieceA());
    ASSERT_GE(n, 4);
    view->Fixer_Debut_Symetrique(pieceA(), 1);
    EXPECT_EQ(marks(outline(pieceA())), marked(n, {{0, 1}, {short(n - 1), 1}}));
    EXPECT_EQ(view->Polygone_Split, pieceA());
    EXPECT_TRUE(edited(pieceA()));
    EXPECT_FALSE(edited(rightB()));

    view->Fixer_Fin_Symetrique(pieceA(), 3);
    EXPECT_EQ(marks(outline(pieceA())), marked(n, {{0, 1}, {2, 2}, {short(n - 1), 1}}));
    EXPECT_EQ(view->Polygone_Split, nullptr);

    // A start already there changes nothing: the end stays and no split is pending.
    view->Fixer_Debut_Symetrique(pieceA(), n);
    EXPECT_EQ(marks(outline(pieceA())), marked(n, {{0, 1}, {2, 2}, {short(n - 1), 1}}));
    EXPECT_EQ(view->Polygone_Split, nullptr);
    // A new start clears the old portion; an end on the last point marks the first too.
    view->Fixer_Debut_Symetrique(pieceA(), 2);
    view->Fixer_Fin_Symetrique(pieceA(), n);
    EXPECT_EQ(marks(outline(pieceA())), marked(n, {{0, 2}, {1, 1}, {short(n - 1), 2}}));

    view->Annuler_Bout_Symetrique(pieceA());
    EXPECT_EQ(marks(outline(pieceA())), marked(n, {}));
}

// Indexes outside the list, and outlines not exactly closed, change nothing.
TEST_F(ToolView, SymmetricalPortionRefusals)
{
    short const n = count(pieceA());
    for (short index : {short(0), short(-1), short(n + 1), short(32767)}) {
        view->Fixer_Debut_Symetrique(pieceA(), index);
        view->Fixer_Fin_Symetrique(rightB(), index);
        view->Fixer_Monte_Descend(rightB(), index, true, true);
        view->Fixer_Monte_Descend(rightB(), index, false, true);
        view->Fixer_Internal_Start_Point(rightB(), index, true);
        EXPECT_EQ(view->Polygone_Split, nullptr) << index;
    }
    for (CDbPolygone* p : info()->Polygones) {
        EXPECT_EQ(marks(outline(p)), marked(count(p), {}));
        EXPECT_EQ(lifts(outline(p)), std::vector<bool>(count(p), false));
        EXPECT_EQ(p->Get_Internal_Start_Point_Index(), 0);
        EXPECT_FALSE(edited(p));
    }

    // A polygon is required.
    EXPECT_THROW(view->Fixer_Debut_Symetrique(nullptr, 1), AssertionError);
    EXPECT_THROW(view->Fixer_Monte_Descend(nullptr, 1, true, true), AssertionError);
    EXPECT_THROW(view->Retirer_Tous_Internal_Start_Point(nullptr), AssertionError);

    // Open by a hair: the first and last points must be equal exactly.
    outline(pieceA())[short(n - 1)].x += 1e-9;
    view->Fixer_Debut_Symetrique(pieceA(), 2);
    EXPECT_EQ(marks(outline(pieceA())), marked(n, {}));
    EXPECT_EQ(view->Polygone_Split, nullptr);
    EXPECT_FALSE(edited(pieceA()));
}

// The pair's points run the other way: index i of one is count - i + 1 of the other.
TEST_F(ToolView, SymmetricalPortionFollowsThePair)
{
    short const n = count(rightB());
    ASSERT_EQ(count(leftB()), n);
    view->Fixer_Debut_Symetrique(rightB(), 2);
    EXPECT_EQ(marks(outline(rightB())), marked(n, {{1, 1}}));
    EXPECT_EQ(marks(outline(leftB())), marked(n, {{short(n - 2), 1}}));
    // The pair was set last.
    EXPECT_EQ(view->Polygone_Split, leftB());
    view->Fixer_Fin_Symetrique(leftB(), 1);
    EXPECT_EQ(marks(outline(leftB())), marked(n, {{0, 2}, {short(n - 2), 1}, {short(n - 1), 2}}));
    EXPECT_EQ(marks(outline(rightB())), marked(n, {{0, 2}, {1, 1}, {short(n - 1), 2}}));
    EXPECT_EQ(view->Polygone_Split, nullptr);
    EXPECT_TRUE(edited(leftB()));

    // A start pending on B is cleared, on both, before a start on A.
    view->Fixer_Debut_Symetrique(leftB(), 3);
    ASSERT_NE(view->Polygone_Split, nullptr);
    view->Fixer_Debut_Symetrique(pieceA(), 2);
    EXPECT_EQ(marks(outline(rightB())), marked(n, {}));
    EXPECT_EQ(marks(outline(leftB())), marked(n, {}));
    EXPECT_EQ(view->Polygone_Split, pieceA());

    view->Fixer_Debut_Symetrique(rightB(), 2);
    view->Fixer_Fin_Symetrique(rightB(), 3);
    view->Annuler_Bout_Symetrique();
    for (CDbPolygone* p : info()->Polygones)
        EXPECT_EQ(marks(outline(p)), marked(count(p), {}));
}

// Set on either polygon of a pair, on both; taken off one polygon, off that one only.
TEST_F(ToolView, LiftAndPlungeOnAPair)
{
    short const n = count(rightB());
    view->Fixer_Monte_Descend(leftB(), 2, true, true);
    std::vector<bool> right(n, false);
    std::vector<bool> left(n, false);
    left[1] = true;
    right[n - 2] = true;
    EXPECT_EQ(lifts(outline(leftB())), left);
    EXPECT_EQ(lifts(outline(rightB())), right);
    EXPECT_TRUE(edited(rightB()));

    // The closing point follows the first, on the pair the first follows the last.
    view->Fixer_Monte_Descend(rightB(), 1, true, true);
    right[0] = right[n - 1] = true;
    left[0] = left[n - 1] = true;
    EXPECT_EQ(lifts(outline(rightB())), right);
    EXPECT_EQ(lifts(outline(leftB())), left);

    // Internal points are counted from the other end on the pair as well.
    view->Fixer_Monte_Descend(rightB(), 1, false, true);
    EXPECT_EQ(lifts(internal(rightB())), std::vector<bool>({true, false, false}));
    EXPECT_EQ(lifts(internal(leftB())), std::vector<bool>({false, false, true}));

    view->Fixer_Monte_Descend(leftB(), 2, true, false);
    left[1] = false;
    right[n - 2] = false;
    EXPECT_EQ(lifts(outline(leftB())), left);
    EXPECT_EQ(lifts(outline(rightB())), right);

    view->Retirer_Tous_Monte_Descend(rightB());
    EXPECT_EQ(lifts(outline(rightB())), std::vector<bool>(n, false));
    EXPECT_EQ(lifts(internal(rightB())), std::vector<bool>(3, false));
    EXPECT_EQ(lifts(outline(leftB())), left);
    EXPECT_EQ(lifts(internal(leftB())), std::vector<bool>({false, false, true}));

    view->Retirer_Tous_Monte_Descend();
    EXPECT_EQ(lifts(outline(leftB())), std::vector<bool>(n, false));
    EXPECT_EQ(lifts(internal(leftB())), std::vector<bool>(3, false));
    EXPECT_FALSE(edited(pieceA()));
}

// Orders number the internal start points 1, 2, ...; clearing one closes the gap. The
// pair takes the same point, not the mirrored one.
TEST_F(ToolView, InternalStartOrders)
{
    for (short i : {short(1), short(3), short(2)})
        view->Fixer_Internal_Start_Point(rightB(), i, true);
    EXPECT_EQ(orders(internal(rightB())), std::vector<short>({1, 3, 2}));
    EXPECT_EQ(orders(internal(leftB())), std::vector<short>({1, 3, 2}));
    EXPECT_EQ(rightB()->Get_Internal_Start_Point_Index(), 3);
    EXPECT_EQ(leftB()->Get_Internal_Start_Point_Index(), 3);
    EXPECT_TRUE(edited(rightB()));

    // Set again: nothing.
    view->Fixer_Internal_Start_Point(leftB(), 2, true);
    EXPECT_EQ(orders(internal(leftB())), std::vector<short>({1, 3, 2}));

    // Clearing order 2 of orders 1, 2, 3 leaves 1 and 2.
    view->Fixer_Internal_Start_Point(leftB(), 3, false);
    EXPECT_EQ(orders(internal(leftB())), std::vector<short>({1, 2, 0}));
    EXPECT_EQ(orders(internal(rightB())), std::vector<short>({1, 2, 0}));
    EXPECT_EQ(leftB()->Get_Internal_Start_Point_Index(), 2);
    EXPECT_EQ(rightB()->Get_Internal_Start_Point_Index(), 2);

    view->Retirer_Tous_Internal_Start_Point(rightB());
    EXPECT_EQ(orders(internal(rightB())), std::vector<short>({0, 0, 0}));
    EXPECT_EQ(rightB()->Get_Internal_Start_Point_Index(), 0);
    EXPECT_EQ(orders(internal(leftB())), std::vector<short>({1, 2, 0}));

    // A has an empty internal list: its count is reset, nothing is edited.
    ASSERT_EQ(internal(pieceA()).Get_Nb_Points(), 0);
    pieceA()->Set_Internal_Start_Point_Index(4);
    view->Retirer_Tous_Internal_Start_Point();
    EXPECT_EQ(pieceA()->Get_Internal_Start_Point_Index(), 0);
    EXPECT_EQ(leftB()->Get_Internal_Start_Point_Index(), 0);
    EXPECT_EQ(orders(internal(leftB())), std::vector<short>({0, 0, 0}));
    EXPECT_FALSE(edited(pieceA()));
    // Without an internal list: nothing at all.
    Detruire_Liste_De_Vecteurs(&pieceA()->Liste_Vect_Internes);
    pieceA()->Set_Internal_Start_Point_Index(4);
    view->Retirer_Tous_Internal_Start_Point(pieceA());
    view->Fixer_Internal_Start_Point(pieceA(), 1, true);
    EXPECT_EQ(pieceA()->Get_Internal_Start_Point_Index(), 4);
}

// Showing a pair again frees its polygons: a start pending on one of them is dropped,
// never cleared on freed memory.
TEST_F(ToolView, RebuildingDropsAPendingStart)
{
    view->Fixer_Debut_Symetrique(rightB(), 2);
    ASSERT_EQ(view->Polygone_Split, leftB());
    view->Ajuster_Vue_Courante(1, 1);
    EXPECT_EQ(view->Polygone_Split, nullptr);
    view->Fixer_Debut_Symetrique(pieceA(), 1);
    EXPECT_EQ(view->Polygone_Split, pieceA());
    view->update_Vue_Courante(1, 1);
    EXPECT_EQ(view->Polygone_Split, nullptr);
    view->Appliquer_Edition();
    view->Fixer_Debut_Symetrique(pieceA(), 1);
    view->Detruire_Vues_Pieces();
    EXPECT_EQ(view->Polygone_Split, nullptr);
    EXPECT_EQ(info(), nullptr);
    EXPECT_EQ(view->Avoir_Index_Style_Courant(), 0);
    EXPECT_EQ(view->Nb_Polygones_Selection(), 0);
    EXPECT_EQ(view->Avoir_Polygone_Clic(t_Point2D(20.0, 20.0)), nullptr);
    view->Appliquer_Edition();
}

// A start pending on another style's pair is cleared, with its pair, when a start is
// set in the style shown now.
TEST_F(ToolView, APendingStartOfAnotherStyleIsClearedWithItsPair)
{
    short const other = m.addStyle(QStringLiteral("Coat"), {{1, QStringLiteral("S"), {1}}});
    short const n = count(rightB());
    CDbPolygone* const right = rightB();
    CDbPolygone* const left = leftB();
    view->Fixer_Debut_Symetrique(right, 2);
    view->Ajuster_Vue_Courante(1, other);
    CDbPieceObject* coat = m.addPiece(1, other, 10.0, 10.0);
    view->update_Vue_Courante(1, other);
    ASSERT_EQ(info()->Polygones.size(), 1u);
    EXPECT_EQ(view->Avoir_Piece(polygon(0)), coat);
    view->Fixer_Debut_Symetrique(polygon(0), 1);
    EXPECT_EQ(marks(outline(right)), marked(n, {}));
    EXPECT_EQ(marks(outline(left)), marked(n, {}));
}

// Applying first drops a start without its end, then writes every pair's edits back.
TEST_F(ToolView, ApplyingWritesBackCompletePortionsOnly)
{
    view->Fixer_Debut_Symetrique(pieceA(), 2);
    view->Fixer_Fin_Symetrique(pieceA(), 3);
    view->Fixer_Debut_Symetrique(rightB(), 2);
    view->Appliquer_Edition();
    EXPECT_EQ(view->Polygone_Split, nullptr);
    EXPECT_EQ(marks(outline(rightB())), marked(count(rightB()), {}));

    std::vector<int> pattern;
    t_Point_KIV* start = a->Premier_Gabarit->Premier_Vecteur;
    t_Point_KIV* p = start;
    do {
        pattern.push_back(p->Bout_Symetrique);
        p = p->Vecteur_Suivant;
    } while (p != nullptr && p != start && pattern.size() < 100);
    ASSERT_GE(pattern.size(), 3u);
    EXPECT_EQ(pattern[1], 1);
    EXPECT_EQ(pattern[2], 2);
    t_Point_KIV* startB = b->Premier_Gabarit->Premier_Vecteur;
    p = startB;
    int guard = 0;
    do {
        EXPECT_EQ(p->Bout_Symetrique, 0);
        p = p->Vecteur_Suivant;
    } while (p != nullptr && p != startB && ++guard < 100);
}
