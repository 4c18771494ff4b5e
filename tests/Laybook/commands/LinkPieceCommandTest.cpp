// Piece links and match points of the link view through the link document's undo stack.

#include "Laybook/commands/LinkPieceCommand.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "tests/Laybook/CommandMarker.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

using LinkFields = std::tuple<short, bool, short, bool, short, bool, short, bool, std::int32_t, bool, double, double>;

LinkFields fieldsLinkTest(CDbLienDeuxPiecesObject const& l)
{
    return LinkFields{l.Piece_1, l.Cote_1, l.Point_1, l.Sur_Contour_1, l.Piece_2, l.Cote_2,
                      l.Point_2, l.Sur_Contour_2, l.Sorte, l.Flag_Sorte, l.Offset.x(), l.Offset.y()};
}

// Every record of the current link list, and the match state of every point of the
// current polygons, on both sides, outline then base points.
struct LinkState
{
    std::vector<LinkFields> links;
    std::vector<std::pair<bool, bool>> marks;
    bool operator==(LinkState const& o) const { return links == o.links && marks == o.marks; }
};

// Four pieces of one style in the link view; the command steps go on the link
// document's own stack.
struct LinkMarker
{
    LinkMarker()
    {
        c.m.addPiece(1, c.style, 8.0, 3.0);
        c.m.addPiece(1, c.style, 6.0, 2.0);
        c.m.addPiece(1, c.style, 4.0, 1.0);
        c.open();
        doc = LaybookTest::linkView(c.m);
        stack = c.document->undoStack();
        doc->Get_Liste_Liens_Pieces_Courante_Document_Link(&links);
        doc->Get_Liste_Polys_Courante_Document_Link(&polys);
    }
    CDbPolygone* poly(short n) const { return polys->at(n - 1); }
    void pending(short piece, short point, bool contour)
    {
        doc->Poly_Selectionne = piece;
        doc->Point_Selectionne = point;
        doc->Point_Sur_Contour = contour;
    }
    bool mark(short piece, short point) const
    {
        CDbPolygone* p = poly(piece);
        return (*p->Get_Liste_Dernier_Contour())[static_cast<short>(point - 1)].Etat_Match_Link_Vecteur_ON(p->Cote);
    }
    // A link as the view holds it: in the list, its two points marked.
    void link(short a, short pa, short b, short pb, std::int32_t kind = 11, bool flag = false, QPointF offset = {})
    {
        CDbLienDeuxPiecesObject l = LaybookTest::MarkerFixture::link(a, pa, b, pb, true, poly(a)->Cote, poly(b)->Cote);
        l.Sorte = kind;
        l.Flag_Sorte = flag;
        l.Offset = offset;
        links->Ajouter_Lien_Deux_Pieces(l);
        short err = 0;
        CAddMatchPointCommand::Ajout_Delete_Point_Match_Link(&c.m.drawing(), poly(a), pa, true, true, &err);
        CAddMatchPointCommand::Ajout_Delete_Point_Match_Link(&c.m.drawing(), poly(b), pb, true, true, &err);
    }
    LinkState state() const
    {
        LinkState s;
        for (CDbLienDeuxPiecesObject const& l : *links->Liens)
            s.links.push_back(fieldsLinkTest(l));
        for (CDbPolygone* p : *polys)
            for (CDbVecteursObjectTable* list : {p->Get_Liste_Dernier_Contour(), p->Liste_Vect_Internes})
                for (short i = 0; list != nullptr && i < list->Get_Nb_Points(); ++i)
                    s.marks.emplace_back((*list)[i].Etat_Match_Link_Vecteur_ON(true),
                                         (*list)[i].Etat_Match_Link_Vecteur_ON(false));
        return s;
    }
    // Before comes back after undo and after undo, redo, undo; after after every redo.
    template <typename Check>
    void roundTrip(LinkState const& before, LinkState const& after, Check check)
    {
        stack->undo();
        EXPECT_TRUE(state() == before) << "after undo";
        check();
        stack->redo();
        EXPECT_TRUE(state() == after) << "after redo";
        stack->undo();
        EXPECT_TRUE(state() == before) << "after undo, redo, undo";
        stack->redo();
        EXPECT_TRUE(state() == after) << "after the second redo";
    }

    CommandMarker c;
    CDbLinkDocumentObject* doc = nullptr;
    QUndoStack* stack = nullptr;
    CDbLiensPiecesTableObject* links = nullptr;
    CDbPolygoneTable* polys = nullptr;
};

} // namespace

// The record joins the pending first end to the end given, each with its polygon's
// side, kind 11, no flag, no offset; both points get their match mark; the pending end
// is consumed and the drawing's flag set. Undo removes that link and its marks.
TEST(LinkPieceCommand, AddingALink)
{
    LinkMarker l;
    ASSERT_EQ(l.polys->size(), 4);
    l.pending(1, 2, true);
    l.c.m.drawing().Aucune_Coupe_Symetrique_En_Cours = false;
    LinkState const before = l.state();
    auto* command = new CLinkPieceCommand(l.c.document, 3, 4, true, true);
    EXPECT_EQ(command->text(), QStringLiteral("Add Link Piece"));
    l.stack->push(command);
    ASSERT_EQ(l.links->Get_Nb_Liens_Pieces(), 1);
    EXPECT_EQ(fieldsLinkTest(l.links->Liens->at(0)),
              (LinkFields{1, l.poly(1)->Cote, 2, true, 3, l.poly(3)->Cote, 4, true, 11, false, 0.0, 0.0}));
    EXPECT_TRUE(l.mark(1, 2));
    EXPECT_TRUE(l.mark(3, 4));
    EXPECT_EQ(l.doc->Poly_Selectionne, 0);
    EXPECT_EQ(l.doc->Point_Selectionne, 0);
    EXPECT_TRUE(l.c.m.drawing().Aucune_Coupe_Symetrique_En_Cours);
    EXPECT_EQ(command->No_Lien, 1);
    l.roundTrip(before, l.state(), [&] { EXPECT_EQ(l.links->Get_Nb_Liens_Pieces(), 0); });
    EXPECT_EQ(l.c.beeps, 0);
}

// No pending end: nothing. A link of a piece to itself, or between pieces already
// tied through other links: one beep, nothing, and the undo removes no link.
TEST(LinkPieceCommand, RefusedProposals)
{
    struct Row
    {
        char const* name;
        short pendingPiece;
        short secondPiece;
        int beeps;
    };
    for (Row const& row : {Row{"no pending end", 0, 2, 0}, Row{"self link", 2, 2, 1},
                           Row{"already tied", 1, 3, 1}}) {
        LinkMarker l;
        l.link(1, 1, 2, 1);
        l.link(2, 2, 3, 2);
        l.pending(row.pendingPiece, 3, true);
        LinkState const before = l.state();
        auto* command = new CLinkPieceCommand(l.c.document, row.secondPiece, 3, true, true);
        l.stack->push(command);
        EXPECT_EQ(l.c.beeps, row.beeps) << row.name;
        EXPECT_TRUE(l.state() == before) << row.name;
        if (row.beeps > 0) {
            EXPECT_EQ(command->No_Lien, 2) << row.name;
        }
        l.stack->undo();
        EXPECT_TRUE(l.state() == before) << row.name;
        l.stack->redo();
        EXPECT_TRUE(l.state() == before) << row.name;
    }
}

// A second end that names no point of its polygon, or no polygon of the list: the
// pending end is not marked either, no link is made, and undo and redo change nothing.
TEST(LinkPieceCommand, AnEndOutsideItsPolygonChangesNothing)
{
    struct Row
    {
        char const* name;
        short piece;
        short point;
        bool contour;
    };
    LinkMarker probe;
    auto const past = static_cast<short>(probe.poly(3)->Get_Liste_Dernier_Contour()->Get_Nb_Points() + 1);
    for (Row const& row : {Row{"point 0", 3, 0, true}, Row{"past the outline", 3, past, true},
                           Row{"polygon past the list", 5, 1, true}, Row{"polygon 0", 0, 1, true}}) {
        LinkMarker l;
        l.pending(1, 2, true);
        LinkState const before = l.state();
        l.stack->push(new CLinkPieceCommand(l.c.document, row.piece, row.point, row.contour, true));
        EXPECT_TRUE(l.state() == before) << row.name;
        EXPECT_FALSE(l.mark(1, 2)) << row.name;
        l.stack->undo();
        EXPECT_TRUE(l.state() == before) << row.name;
        l.stack->redo();
        EXPECT_TRUE(l.state() == before) << row.name;
    }
}

// An end that carried a match mark before the link keeps it when the link is undone.
TEST(LinkPieceCommand, UndoKeepsTheMatchMarksTheEndsHadBefore)
{
    for (bool firstEnd : {true, false}) {
        LinkMarker l;
        short err = 0;
        CAddMatchPointCommand::Ajout_Delete_Point_Match_Link(&l.c.m.drawing(), l.poly(firstEnd ? 1 : 3),
                                                             firstEnd ? 2 : 4, true, true, &err);
        ASSERT_EQ(err, 0);
        l.pending(1, 2, true);
        LinkState const before = l.state();
        l.stack->push(new CLinkPieceCommand(l.c.document, 3, 4, true, true));
        ASSERT_EQ(l.links->Get_Nb_Liens_Pieces(), 1);
        l.roundTrip(before, l.state(), [&] { EXPECT_TRUE(l.mark(firstEnd ? 1 : 3, firstEnd ? 2 : 4)); });
    }
}

// Deleting link 1 of 3 and undoing it re-makes the whole record, last; redo then
// deletes that last link.
TEST(LinkPieceCommand, DeletingALinkAndBringingItBack)
{
    LinkMarker l;
    l.link(1, 1, 2, 1, 7, true, QPointF(2.0, 3.0));
    l.link(2, 2, 3, 2);
    l.link(3, 3, 4, 3);
    LinkFields const first = fieldsLinkTest(l.links->Liens->at(0));
    LinkFields const second = fieldsLinkTest(l.links->Liens->at(1));
    LinkFields const third = fieldsLinkTest(l.links->Liens->at(2));
    auto* command = new CLinkPieceCommand(l.c.document, 1, 0, false, false);
    EXPECT_EQ(command->text(), QStringLiteral("Delete Link Piece"));
    l.stack->push(command);
    EXPECT_EQ(l.links->Get_Nb_Liens_Pieces(), 2);
    EXPECT_FALSE(l.mark(1, 1));
    LinkState const after = l.state();
    l.stack->undo();
    ASSERT_EQ(l.links->Get_Nb_Liens_Pieces(), 3);
    EXPECT_EQ(fieldsLinkTest(l.links->Liens->at(0)), second);
    EXPECT_EQ(fieldsLinkTest(l.links->Liens->at(1)), third);
    EXPECT_EQ(fieldsLinkTest(l.links->Liens->at(2)), first);
    EXPECT_TRUE(l.mark(1, 1));
    EXPECT_TRUE(l.mark(2, 1));
    EXPECT_EQ(command->No_Lien, 3);
    LinkState const restored = l.state();
    l.stack->redo();
    EXPECT_TRUE(l.state() == after);
    l.stack->undo();
    EXPECT_TRUE(l.state() == restored);
}

TEST(LinkPieceCommand, DeletingBeyondTheListStopsBeforeTheBase)
{
    LinkMarker l;
    l.link(1, 1, 2, 1);
    CLinkPieceCommand command(l.c.document, 5, 0, false, false);
    short err = 0;
    command.Elimine_Lien_Match_Link(&l.c.m.drawing(), 5, &err);
    EXPECT_EQ(err, 3075);
    EXPECT_EQ(l.links->Get_Nb_Liens_Pieces(), 1);
}

// A click on the first point of an outline marks both ends of the outline and every
// base point at that position; undo clears them all. A point a link uses cannot be
// marked, and the test changes nothing.
TEST(AddMatchPointCommand, MarksThePointUnderTheClick)
{
    LinkMarker l;
    CDbPolygone* p = l.poly(2);
    CDbVecteursObjectTable* outline = p->Get_Liste_Dernier_Contour();
    ASSERT_NE(outline, nullptr);
    short const last = outline->Get_Nb_Points();
    CDbMarkPointObject const corner = (*outline)[0];
    Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Internes);
    p->Liste_Vect_Internes = Nouvelle_Liste_De_N_Vecteurs(2);
    (*p->Liste_Vect_Internes)[0].x = corner.x;
    (*p->Liste_Vect_Internes)[0].y = corner.y;
    (*p->Liste_Vect_Internes)[1].x = corner.x + 1.0;
    (*p->Liste_Vect_Internes)[1].y = corner.y;
    LinkState const before = l.state();
    auto* command = new CAddMatchPointCommand(l.c.document, corner, true);
    EXPECT_EQ(command->text(), QStringLiteral("Match Point"));
    EXPECT_TRUE(command->testChangeMatchPoint());
    EXPECT_TRUE(l.state() == before);
    l.stack->push(command);
    EXPECT_TRUE(l.mark(2, 1));
    EXPECT_TRUE(l.mark(2, last));
    EXPECT_TRUE((*p->Liste_Vect_Internes)[0].Etat_Match_Link_Vecteur_ON(p->Cote));
    EXPECT_FALSE((*p->Liste_Vect_Internes)[1].Etat_Match_Link_Vecteur_ON(p->Cote));
    l.roundTrip(before, l.state(), [&] { EXPECT_FALSE(l.mark(2, 1)); });

    l.link(3, 2, 4, 2);
    LinkState const linked = l.state();
    CAddMatchPointCommand used(l.c.document, (*l.poly(3)->Get_Liste_Dernier_Contour())[1], false);
    EXPECT_FALSE(used.testChangeMatchPoint());
    EXPECT_FALSE(used.changeMatchPoint(false, false));
    EXPECT_TRUE(l.state() == linked);
}

// A click that finds the point as the command would leave it changes nothing, and
// neither does its undo: clearing an unmarked point, marking a marked one.
TEST(AddMatchPointCommand, AClickThatChangesNothingUndoesNothing)
{
    for (bool add : {false, true}) {
        LinkMarker l;
        CDbMarkPointObject const corner = (*l.poly(2)->Get_Liste_Dernier_Contour())[1];
        if (add) {
            short err = 0;
            CAddMatchPointCommand::Ajout_Delete_Point_Match_Link(&l.c.m.drawing(), l.poly(2), 2, true, true, &err);
            ASSERT_EQ(err, 0);
        }
        LinkState const before = l.state();
        l.stack->push(new CAddMatchPointCommand(l.c.document, corner, add));
        EXPECT_TRUE(l.state() == before) << add;
        l.roundTrip(before, before, [] {});
        EXPECT_EQ(l.mark(2, 2), add);
    }
}

// A base point that ends a seam cannot be picked; another base point can, and only
// its own mark changes.
TEST(AddMatchPointCommand, SeamEndsCannotBePicked)
{
    LinkMarker l;
    // The 10 x 4 piece: a click is 5 pixels wide, nearly 3 cm at the default screen
    // unit, and the two base points stand 3 cm from the corners and 4 cm apart.
    CDbPolygone* p = l.poly(1);
    LaybookTest::Extent const e = LaybookTest::extentOf(p->Get_Liste_Dernier_Contour());
    ASSERT_NEAR(e.width(), 10.0, 1e-9);
    double const y = (e.bottom + e.top) / 2.0;
    Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Internes);
    p->Liste_Vect_Internes = Nouvelle_Liste_De_N_Vecteurs(2);
    (*p->Liste_Vect_Internes)[0].x = e.left + 3.0;
    (*p->Liste_Vect_Internes)[0].y = y;
    (*p->Liste_Vect_Internes)[1].x = e.left + 7.0;
    (*p->Liste_Vect_Internes)[1].y = y;
    if (p->Liens == nullptr)
        p->Liens = new CDbLiensObjectTable();
    CDbLienObject seam;
    seam.Sorte = e_Lien_Data_Couture;
    seam.Index_V1 = 1;
    seam.V1_Sur_Contour = false;
    p->Liens->getLienObjectTable().append(seam);
    LinkState const before = l.state();
    CAddMatchPointCommand seamEnd(l.c.document, (*p->Liste_Vect_Internes)[0], true);
    EXPECT_FALSE(seamEnd.testChangeMatchPoint());
    EXPECT_FALSE(seamEnd.changeMatchPoint(false, true));
    EXPECT_TRUE(l.state() == before);
    auto* command = new CAddMatchPointCommand(l.c.document, (*p->Liste_Vect_Internes)[1], true);
    l.stack->push(command);
    EXPECT_FALSE((*p->Liste_Vect_Internes)[0].Etat_Match_Link_Vecteur_ON(p->Cote));
    EXPECT_TRUE((*p->Liste_Vect_Internes)[1].Etat_Match_Link_Vecteur_ON(p->Cote));
    l.roundTrip(before, l.state(), [] {});
}
