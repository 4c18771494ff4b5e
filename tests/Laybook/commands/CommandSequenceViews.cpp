// The operations of the command-sequence check that work in a view of their own: the
// cut view (its switch and the order clicks), the tool view (its switch and the marks
// of the cutter) and the link view (its switch, piece links and match points). Each
// view has an undo stack of its own, which the marker's stack never sees: an operation
// enters the view as the host does, pushes its clicks on the view's stack with some
// undos and redos there, checks that stack against what its steps change, and leaves
// the view as the user would, with the answer its numbers choose. The switches go on
// the marker's stack the way the host pushes them.

#include "tests/Laybook/commands/CommandSequenceSteps_p.h"

#include "KivCore/app/ModalHook.h"
#include "Laybook/commands/InternalStartPointCommand.h"
#include "Laybook/commands/LiftPludgeCommand.h"
#include "Laybook/commands/LinkPieceCommand.h"
#include "Laybook/commands/SequenceCommand.h"
#include "Laybook/commands/SetCutViewCommand.h"
#include "Laybook/commands/SetLinkViewCommand.h"
#include "Laybook/commands/SetToolViewCommand.h"
#include "Laybook/commands/SymmetricalCutCommand.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/editing/views/VueOutilsInfo.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/Laybook/commands/CommandSequenceBench.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QUndoStack>

#include <optional>
#include <sstream>

using namespace KivSystem;

namespace LaybookTest {
namespace Sequences {

namespace {

// A view's own stack and a reading of what its steps change: a push that moves the
// stack notes the reading at the new index, one that does not must change nothing,
// and an undo or a redo must give back the reading noted at the index it reaches.
// Steps older than the visit have no reading; what they give back is not checked, but
// running them must not read freed memory.
template <typename Reading>
class ViewStack
{
public:
    ViewStack(Bench& bench, QUndoStack& stack, std::function<Reading()> read, char const* view)
        : mBench(bench), mStack(stack), mRead(std::move(read)), mView(view)
    {
        mReadings.resize(static_cast<std::size_t>(mStack.index()) + 1);
        mReadings.back() = mRead();
    }

    QUndoStack& stack() const { return mStack; }

    void push(QUndoCommand* command, char const* what)
    {
        int const before = mStack.index();
        Reading const was = mRead();
        mStack.push(command);
        Reading const now = mRead();
        if (mStack.index() == before) {
            if (!(now == was))
                problem(what, "nothing was pushed on the view's stack, yet the view changed");
            return;
        }
        mReadings.resize(static_cast<std::size_t>(mStack.index()));
        mReadings.push_back(now);
    }

    // n undos then m redos, as far as the stack goes.
    void undoRedo(int undos, int redos)
    {
        for (int i = 0; i < undos && mStack.canUndo(); ++i) {
            mStack.undo();
            expect("undo");
        }
        for (int i = 0; i < redos && mStack.canRedo(); ++i) {
            mStack.redo();
            expect("redo");
        }
    }

private:
    void expect(char const* what)
    {
        std::size_t const at = static_cast<std::size_t>(mStack.index());
        if (at < mReadings.size() && mReadings[at] && !(*mReadings[at] == mRead()))
            problem(what, "the view's stack does not give back its state");
    }
    void problem(char const* what, char const* text)
    {
        std::ostringstream out;
        out << mView << ", " << what << " at index " << mStack.index() << ": " << text;
        mBench.inner.push_back(out.str());
    }

    Bench& mBench;
    QUndoStack& mStack;
    std::function<Reading()> mRead;
    char const* mView;
    std::vector<std::optional<Reading>> mReadings;
};

// The questions asked while the call runs are answered with the button of that text,
// and noted.
void answering(Bench& b, QString const& button, std::function<void()> const& call)
{
    ModalHook const previous = setModalHook([&b, button](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (box == nullptr)
            return 0;
        b.shown << box->text();
        for (QAbstractButton* candidate : box->buttons()) {
            if (candidate->text() == button)
                candidate->click();
        }
        return 0;
    });
    try {
        call();
    } catch (...) {
        setModalHook(previous);
        throw;
    }
    setModalHook(previous);
}

QString const kUpdate = QStringLiteral("Update");
QString const kDontUpdate = QStringLiteral("  Don't Update  ");
QString const kCancel = QStringLiteral("Cancel");

CDbMarkPointObject pointOf(double x, double y)
{
    CDbMarkPointObject p;
    p.x = x;
    p.y = y;
    return p;
}

// The n-th vertex of a polygon's outline or internal points, or a place off every
// piece one time in five.
CDbMarkPointObject vertexOf(CDbPolygone* polygon, int n, bool internal)
{
    if (polygon == nullptr || n % 5 == 4)
        return pointOf(9000.0, -5.0);
    CDbVecteursObjectTable* const list = internal ? polygon->Liste_Vect_Internes : polygon->Get_Liste_Dernier_Contour();
    if (list == nullptr || list->Get_Nb_Points() == 0) {
        Rect_Reel const r = polygon->Get_Rectangle_Englobant();
        return pointOf((r.Gauche + r.Droite) / 2.0, (r.Bas + r.Haut) / 2.0);
    }
    CDbMarkPointObject const& p = (*list)[static_cast<short>(n % list->Get_Nb_Points())];
    return pointOf(p.x, p.y);
}

// --- the cut view

// What a layer's cutting list has, in chain order, for a click: the n-th group, or
// no group for the count itself (the user clicked nothing).
CDbGrPolysObject* cuttingGroup(Bench& b, int n)
{
    CDbTissusObject* const fabric = b.fabric();
    if (fabric == nullptr || b.layer() > Nombre_Layers_Tissu(*fabric))
        return nullptr;
    std::vector<CDbGrPolysObject*> all;
    for (CDbGrPolysObject* g = Layer_Tissu_Valide(*fabric, b.layer()).Groupes_Cut_View; g != nullptr; g = g->Suivant)
        all.push_back(g);
    std::size_t const at = static_cast<std::size_t>(n) % (all.size() + 1);
    return at < all.size() ? all[at] : nullptr;
}

} // namespace

// The user enters the cut view, clicks up to three groups of the working layer in
// the order they are to be cut (b: how many; c: which, the count itself clicking
// none), undoes and redoes some clicks (a), and leaves the view. The entry goes on
// the marker's stack, the clicks and the exit on the cut view's.
void opCutView(Bench& b, Step const& s)
{
    QUndoStack& marker = b.stack();
    pushNow(b, new CSetCutViewCommand(b.document, true));
    if (&b.stack() == &marker)
        return;
    {
        ViewStack<QByteArray> view(
            b, b.stack(), [&b] { return markerState(b.drawing()).bytes; }, "cut view");
        int const clicks = s.b % 4;
        for (int i = 0; i < clicks; ++i) {
            CDbGrPolysObject* const group = cuttingGroup(b, s.c / (i + 1) + i);
            auto* command = new CSequenceCommand(b.document, b.fabric(), b.layer());
            std::unique_ptr<QUndoCommand> owned(command);
            bool ready = false;
            shownIfThrown(b, [&] { ready = command->changeSequence(group); });
            if (ready)
                view.push(owned.release(), "click");
        }
        view.undoRedo(s.a % 3, s.a / 3 % 3);
    }
    b.stack().push(new CSetCutViewCommand(b.document, false));
}

namespace {

// --- the tool view

// Every mark the cutter reads of the polygons the tool view shows, their starts and
// counters, and the drawing's symmetrical-click state.
std::vector<long> toolReading(CDbMarkerDrawing const& drawing)
{
    std::vector<long> made{drawing.Aucune_Coupe_Symetrique_En_Cours ? 1L : 0L};
    t_Vue_Outils_Charte const* const view = drawing.Vue_Outils;
    if (view == nullptr)
        return made;
    for (auto const& entry : view->Vues) {
        for (CDbPolygone* polygon : entry.second->Polygones) {
            made.push_back(polygon == view->Polygone_Split ? 1L : 0L);
            made.push_back(polygon->Cut_Info.Index_Depart);
            made.push_back(polygon->Cut_Info.Depart_Utilisateur ? 1L : 0L);
            made.push_back(polygon->Get_Internal_Start_Point_Index());
            for (CDbVecteursObjectTable* list : {polygon->Get_Liste_Dernier_Contour(), polygon->Liste_Vect_Internes}) {
                for (short i = 0; list != nullptr && i < list->Get_Nb_Points(); ++i) {
                    CDbMarkPointObject const& p = (*list)[i];
                    made.push_back(p.Bout_Symetrique * 1000L + p.Internal_Start_Point * 2L + (p.Monte_Descend ? 1 : 0));
                }
            }
        }
    }
    return made;
}

std::vector<CDbPolygone*> shownPolygons(CDbMarkerDrawing const& drawing)
{
    t_Vue_Outils_Charte const* const view = drawing.Vue_Outils;
    if (view == nullptr || view->Vue_Courante == nullptr)
        return {};
    return view->Vue_Courante->Polygones;
}

// One click of a mark in the tool view; k chooses the tool, its point and its flags.
void toolClick(Bench& b, ViewStack<std::vector<long>>& view, int k)
{
    std::vector<CDbPolygone*> const shown = shownPolygons(b.drawing());
    // The count itself stands for a click beside every polygon.
    std::size_t const at = static_cast<std::size_t>(k / 3) % (shown.size() + 1);
    CDbPolygone* const polygon = at < shown.size() ? shown[at] : nullptr;
    bool const set = k / 7 % 4 != 0;
    bool const removeAll = k / 7 % 4 == 3;
    // The host asks the test first; one time in two the step is pushed whatever it says.
    bool const tested = k / 29 % 2 == 0;
    switch (k % 3) {
    case 0: {
        auto* command
            = new InternalStartPointCommand(b.document, vertexOf(polygon, k / 11, true), set, removeAll);
        if (tested && !command->testActiveInt()) {
            delete command;
            return;
        }
        view.push(command, "internal start point");
        return;
    }
    case 1: {
        auto* command
            = new CLiftPludgeCommand(b.document, vertexOf(polygon, k / 11, k / 13 % 2 == 0), set, removeAll);
        if (tested && !command->testActiveLiftPludge()) {
            delete command;
            return;
        }
        view.push(command, "lift and plunge");
        return;
    }
    default: {
        CDbVecteursObjectTable* const contour = polygon != nullptr ? polygon->Get_Liste_Dernier_Contour() : nullptr;
        int const points = contour != nullptr ? contour->Get_Nb_Points() : 0;
        // From 0 to the count + 1.
        auto const index = static_cast<short>(k / 11 % (points + 2));
        view.push(new CSymmetricalCutCommand(b.document, polygon, set, index), "symmetrical cut");
        return;
    }
    }
}

} // namespace

namespace {

// A visit of the tool or the link view: the user enters it, the switch going on the
// stack the host held when the user asked; shows a style (a); clicks up to five times
// (b, c) with some undos and redos on the view's own stack (a); and leaves, taking the
// edits over, leaving them, or cancelling first (c). A refused take-over leaves the
// view open: the user then leaves it without taking them over. The exit goes on the
// marker's stack, which leaving makes active again.
template <typename Switch, bool (Switch::*Set)(bool)>
void visitView(Bench& b, Step const& s, char const* name, std::function<bool()> const& open,
               std::function<std::vector<long>()> const& read,
               std::function<void(ViewStack<std::vector<long>>&, int)> const& click, int stride)
{
    QUndoStack& marker = b.stack();
    auto* enter = new Switch(b.document, true);
    std::unique_ptr<QUndoCommand> owned(enter);
    bool entered = false;
    shownIfThrown(b, [&] { entered = (enter->*Set)(true); });
    if (!open())
        return;
    if (entered)
        marker.push(owned.release());
    auto const styles = b.drawing().Get_Styles() != nullptr ? b.drawing().Get_Styles()->size() : 0;
    if (styles > 0) {
        auto const style = static_cast<short>(1 + s.a % styles);
        shownIfThrown(b, [&] { b.drawing().Fixer_Index_Style_Courant(style); });
    }
    {
        ViewStack<std::vector<long>> view(b, b.stack(), read, name);
        int const clicks = 1 + s.b % 5;
        for (int i = 0; i < clicks; ++i) {
            click(view, s.c / (i + 1) + stride * i + s.b);
            if (i == clicks / 2)
                view.undoRedo(s.a / 7 % 3, s.a / 21 % 3);
        }
    }
    int const leave = s.c % 4;
    if (leave == 3) {
        answering(b, kCancel, [&] {
            Switch cancelled(b.document, false);
            shownIfThrown(b, [&] { (cancelled.*Set)(false); });
        });
    }
    for (QString const& answer : {leave == 0 ? kUpdate : kDontUpdate, kDontUpdate}) {
        if (!open())
            break;
        auto* exit = new Switch(b.document, false);
        std::unique_ptr<QUndoCommand> exitOwned(exit);
        bool left = false;
        answering(b, answer, [&] { shownIfThrown(b, [&] { left = (exit->*Set)(false); }); });
        if (left)
            b.stack().push(exitOwned.release());
    }
}

} // namespace

// The tool view: internal start points, lift and plunge, symmetrical ends.
void opToolView(Bench& b, Step const& s)
{
    visitView<CSetToolViewCommand, &CSetToolViewCommand::setToolView>(
        b, s, "tool view", [&b] { return b.drawing().Vue_Outils != nullptr; },
        [&b] { return toolReading(b.drawing()); },
        [&b](ViewStack<std::vector<long>>& view, int k) { toolClick(b, view, k); }, 17);
}

namespace {

// --- the link view

// The links of the list the link view shows and the match marks of its polygons.
std::vector<long> linkReading(CDbMarkerDrawing const& drawing)
{
    std::vector<long> made;
    CDbLinkDocumentObject* const doc = drawing.getLinkDoc();
    if (doc == nullptr)
        return made;
    CDbLiensPiecesTableObject* links = nullptr;
    CDbPolygoneTable* polygons = nullptr;
    doc->Get_Liste_Liens_Pieces_Courante_Document_Link(&links);
    doc->Get_Liste_Polys_Courante_Document_Link(&polygons);
    if (links != nullptr) {
        for (CDbLienDeuxPiecesObject const& l : *links->Liens) {
            for (long v : {long(l.Piece_1), long(l.Cote_1), long(l.Point_1), long(l.Sur_Contour_1), long(l.Piece_2),
                           long(l.Cote_2), long(l.Point_2), long(l.Sur_Contour_2), long(l.Sorte),
                           long(l.Flag_Sorte), long(l.Offset.x() * 1000.0), long(l.Offset.y() * 1000.0)})
                made.push_back(v);
        }
    }
    made.push_back(-1);
    for (int i = 0; polygons != nullptr && i < polygons->size(); ++i) {
        CDbPolygone* const p = polygons->at(i);
        for (CDbVecteursObjectTable* list : {p->Get_Liste_Dernier_Contour(), p->Liste_Vect_Internes}) {
            for (short k = 0; list != nullptr && k < list->Get_Nb_Points(); ++k)
                made.push_back((*list)[k].Etat_Match_Link_Vecteur_ON(true) * 2 + (*list)[k].Etat_Match_Link_Vecteur_ON(false));
        }
    }
    return made;
}

CDbPolygoneTable* linkPolygons(CDbMarkerDrawing const& drawing)
{
    CDbPolygoneTable* polygons = nullptr;
    if (drawing.getLinkDoc() != nullptr)
        drawing.getLinkDoc()->Get_Liste_Polys_Courante_Document_Link(&polygons);
    return polygons;
}

// The n-th polygon of the link view's list, with 0 and the count + 1 among them; the
// number and the polygon (null outside the list).
std::pair<short, CDbPolygone*> linkPolygon(CDbMarkerDrawing const& drawing, int n)
{
    CDbPolygoneTable* const polygons = linkPolygons(drawing);
    int const count = polygons != nullptr ? polygons->size() : 0;
    auto const number = static_cast<short>(n % (count + 2));
    return {number, number >= 1 && number <= count ? polygons->at(number - 1) : nullptr};
}

// One click of the link view; k chooses the tool and its arguments.
void linkClick(Bench& b, ViewStack<std::vector<long>>& view, int k)
{
    CDbMarkerDrawing& drawing = b.drawing();
    switch (k % 3) {
    case 0: {
        // A link from the end the first click left pending to the end of this one.
        auto const [first, firstPolygon] = linkPolygon(drawing, k / 3);
        auto const [second, secondPolygon] = linkPolygon(drawing, k / 5 + 1);
        bool const contour = k / 7 % 3 != 0;
        auto pointNumber = [contour](CDbPolygone* p, int n) {
            CDbVecteursObjectTable* const list
                = p == nullptr ? nullptr : contour ? p->Get_Liste_Dernier_Contour() : p->Liste_Vect_Internes;
            int const points = list != nullptr ? list->Get_Nb_Points() : 0;
            return static_cast<short>(n % (points + 2));
        };
        drawing.getLinkDoc()->Poly_Selectionne = first;
        drawing.getLinkDoc()->Point_Selectionne = pointNumber(firstPolygon, k / 11);
        drawing.getLinkDoc()->Point_Sur_Contour = contour;
        view.push(new CLinkPieceCommand(b.document, second, pointNumber(secondPolygon, k / 13), contour, true),
                  "link added");
        return;
    }
    case 1: {
        // A link number from 0 to the count + 1.
        CDbLiensPiecesTableObject* links = nullptr;
        drawing.getLinkDoc()->Get_Liste_Liens_Pieces_Courante_Document_Link(&links);
        int const count = links != nullptr ? links->Get_Nb_Liens_Pieces() : 0;
        view.push(new CLinkPieceCommand(b.document, static_cast<short>(k / 3 % (count + 2)), 0, false, false),
                  "link deleted");
        return;
    }
    default: {
        auto const [number, polygon] = linkPolygon(drawing, k / 3);
        (void)number;
        auto* command = new CAddMatchPointCommand(b.document, vertexOf(polygon, k / 7, k / 11 % 3 == 0),
                                                  k / 13 % 3 != 0);
        // The host asks the test first; one time in two the step is pushed whatever it says.
        if (k / 17 % 2 == 0 && !command->testChangeMatchPoint()) {
            delete command;
            return;
        }
        view.push(command, "match point");
        return;
    }
    }
}

} // namespace

// The link view: piece links added and deleted, match points.
void opLinkView(Bench& b, Step const& s)
{
    visitView<CSetLinkViewCommand, &CSetLinkViewCommand::setLinkView>(
        b, s, "link view", [&b] { return b.drawing().getLinkDoc() != nullptr; },
        [&b] { return linkReading(b.drawing()); },
        [&b](ViewStack<std::vector<long>>& view, int k) { linkClick(b, view, k); }, 19);
}

} // namespace Sequences
} // namespace LaybookTest
