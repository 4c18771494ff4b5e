#include "tests/Laybook/commands/CommandSequenceBench.h"

#include "KivCore/app/Beep.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/geometry/Point2D.h"
#include "KivCore/view/DocumentView.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "tests/KivCore/view/ViewFakes.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LinkedBlockMarker.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QDialog>
#include <QMessageBox>
#include <QUndoStack>

#include <stdexcept>

using namespace KivSystem;

namespace LaybookTest {
namespace Sequences {

namespace {

// A closed ring of the corners given, for a fusion contour.
CDbVecteursObjectTable* sequenceRing(std::vector<t_Point2D> const& corners)
{
    auto* list = new CDbVecteursObjectTable();
    for (std::size_t i = 0; i <= corners.size(); ++i) {
        CDbMarkPointObject p;
        p.Type_Vecteur = 1;
        p.Caracteristique = 1;
        p.x = corners[i % corners.size()].x;
        p.y = corners[i % corners.size()].y;
        list->push_back(p);
    }
    return list;
}

Placement handPlaced(double x, double y, bool hand, short bundle = 0)
{
    Placement at = placedAt(x, y);
    at.hand = hand;
    at.bundle = bundle;
    at.bundleTable = bundle != 0 ? short(1) : short(0);
    return at;
}

// One style of two sizes, a 10 x 4 piece, a 20 x 10 one and a paired 6 x 3 one on a
// fabric 100 wide. Two groups whose first polygons are the same piece, size, side and
// bundle (a single one and one of two polygons), the two hands of the paired piece, a
// group in the stand-by area, guide lines and a text of the layer.
std::shared_ptr<void> plainMarker(MarkerFixture*& m)
{
    auto c = std::make_shared<CommandMarker>();
    m = &c->m;
    CDbPieceObject* wide = m->addPiece(1, c->style, 20.0, 10.0);
    PieceOptions pairs;
    pairs.single = false;
    CDbPieceObject* paired = m->addPiece(1, c->style, 6.0, 3.0, pairs);
    m->place(1, 1, c->piece, 1, handPlaced(0.0, 0.0, true, 65));
    m->placeGroup(1, 1, {{c->piece, 1, handPlaced(60.0, 0.0, true, 65)}, {wide, 1, handPlaced(75.0, 0.0, true, 65)}});
    m->place(1, 1, wide, 1, placedAt(20.0, 20.0));
    m->place(1, 1, paired, 1, handPlaced(40.0, 40.0, false));
    m->place(1, 1, paired, 1, handPlaced(55.0, 40.0, true));
    m->place(1, 1, c->piece, 1, placedAt(10.0, 5.0, false, 2));
    m->guideLine(1, 1, false, 45.0);
    m->guideLine(1, 1, true, 50.0);
    textOn(m->layer(1, 1)->Textes, QStringLiteral("Order"), 80.0, 80.0);
    return c;
}

// The linked-block marker of the command tests: the master on fabric 1, its slave
// piece on fabric 2, which another group of the block piece shares; one more piece on
// fabric 1.
std::shared_ptr<void> linkedBlockMarker(MarkerFixture*& m)
{
    auto b = std::make_shared<LinkedBlockMarker>(true, false);
    m = &b->m;
    b->placeBlockPiece(60.0, 30.0);
    m->fabric(1)->Set_Largeur_Layer_Tissu(1, 100.0);
    m->fabric(2)->Set_Largeur_Layer_Tissu(1, 100.0);
    // The fabric the slave piece names.
    m->fabric(2)->setTissusName(QStringLiteral("Block Fabric"));
    CDbPieceObject* other = m->addPiece(1, b->style, 8.0, 8.0);
    m->place(1, 1, other, 1, placedAt(50.0, 10.0));
    m->place(1, 1, b->front, 1, placedAt(70.0, 50.0));
    return b;
}

// A group of two polygons inside a fusion contour, a group of two without one, a
// plain group, and guide lines that are locked.
std::shared_ptr<void> fusedMarker(MarkerFixture*& m)
{
    auto c = std::make_shared<CommandMarker>();
    m = &c->m;
    CDbPieceObject* back = m->addPiece(1, c->style, 12.0, 30.0);
    CDbGrPolysObject* pair
        = m->placeGroup(1, 1, {{back, 1, placedAt(30.0, 0.0)}, {c->piece, 1, placedAt(5.0, 5.0)}});
    pair->Blocking.Sorte = 2;
    pair->Blocking.Marge_1 = 1.0;
    pair->Blocking.Garder_Crans = true;
    pair->Set_Index_Depart_Cut_Info_Fusing(1);
    pair->Contours_Fusion = new CDbContourObject();
    pair->Contours_Fusion->Remplace_Contour(0, sequenceRing({{4.0, -1.0}, {43.0, -1.0}, {43.0, 31.0}, {4.0, 31.0}}));
    pair->Contours_Fusion->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    short err = 0;
    pair->Eval_Rect(&err);
    if (err != 0)
        throw std::runtime_error("sequence marker: the fused group has no rectangle");
    m->placeGroup(1, 1, {{c->piece, 1, placedAt(60.0, 0.0)}, {c->piece, 1, placedAt(60.0, 10.0)}});
    m->place(1, 1, back, 1, placedAt(60.0, 40.0));
    m->guideLine(1, 1, false, 55.0);
    m->guideLine(1, 1, true, 35.0);
    m->drawing().setLockGuidesLine(true);
    return c;
}

// Pieces nested as the nesting engine leaves them across a fabric 31 wide, 0.04 apart:
// rectangles side by side, two triangles along one diagonal, a group of two polygons,
// and a group in the stand-by area. A growth of a hundredth, a turn or a slide makes
// neighbours overlap.
std::shared_ptr<void> nestedMarker(MarkerFixture*& m)
{
    auto c = std::make_shared<CommandMarker>();
    m = &c->m;
    m->fabric(1)->Set_Largeur_Layer_Tissu(1, 31.0);
    CDbPieceObject* wide = m->addPiece(1, c->style, 20.0, 10.0);
    CDbPieceObject* square = m->addPiece(1, c->style, 10.0, 10.0);
    CDbPieceObject* lower = m->addOutlinePiece(1, c->style, {{0.0, 0.0}, {20.0, 0.0}, {0.0, 10.0}});
    CDbPieceObject* upper = m->addOutlinePiece(1, c->style, {{20.0, 0.0}, {20.0, 10.0}, {0.0, 10.0}});
    m->place(1, 1, wide, 1, placedAt(0.0, 0.0));
    m->place(1, 1, square, 1, placedAt(20.04, 0.0));
    m->place(1, 1, lower, 1, placedAt(0.0, 10.04));
    m->place(1, 1, upper, 1, placedAt(0.04, 10.08));
    m->place(1, 1, square, 1, placedAt(20.08, 10.04));
    m->placeGroup(1, 1, {{c->piece, 1, placedAt(0.0, 20.12)}, {c->piece, 1, placedAt(10.04, 20.12)}});
    m->place(1, 1, square, 1, placedAt(20.08, 20.12));
    m->place(1, 1, c->piece, 1, placedAt(0.0, 24.16));
    m->place(1, 1, wide, 1, placedAt(10.0, 5.0, false, 2));
    return c;
}

// A fabric folded along its lower edge, with groups folded on it and others off it.
std::shared_ptr<void> foldedMarker(MarkerFixture*& m)
{
    auto c = std::make_shared<CommandMarker>();
    m = &c->m;
    foldedFabric(*m, 1, 1, 100.0);
    CDbPieceObject* wide = m->addPiece(1, c->style, 20.0, 10.0);
    for (CDbGrPolysObject* g : {c->place(0.0, 0.0), m->place(1, 1, wide, 1, placedAt(30.0, 0.0))}) {
        short err = 0;
        DbGroupeUtility::Plier_poly(&m->drawing(), m->fabric(1), 1, g, g->Premier_Poly, false, &err);
        if (err != 0)
            throw std::runtime_error("sequence marker: a group does not fold");
    }
    c->place(30.0, 30.0);
    m->place(1, 1, wide, 1, placedAt(60.0, 20.0));
    c->place(5.0, 5.0, false, 2);
    return c;
}

// Two document layers, the second inactive. A style of sizes 38 and 40 whose piece has
// the cut-down size 38/40 and a cut-down pair of the two on layer 1, polygons of each
// size; a second piece cut into two halves; a group on layer 2.
std::shared_ptr<void> cutDownMarker(MarkerFixture*& m)
{
    auto holder = std::make_shared<MarkerFixture>(std::initializer_list<bool>{true, false});
    m = holder.get();
    short const style
        = m->addStyle(QStringLiteral("C"), {{38, QStringLiteral("38"), {2, 1}}, {40, QStringLiteral("40"), {2, 1}}});
    CDbPieceObject* piece = m->addPiece(1, style, 12.0, 6.0);
    CDbPieceObject* halves = m->addPiece(1, style, 16.0, 8.0);
    m->cutDown(halves, 8.0, 8.0, 8.0, 8.0);
    // Every piece of the style has the layer's combined size, and so have the halves.
    for (CDbPieceObject* p : {piece, halves, halves->Get_Piece_CutDown_Un(), halves->Get_Piece_CutDown_Deux()}) {
        CDbPieceGrandeurObject* record = p->Get_Piece_Grandeur(m->cutDownSize(p, 38, 40));
        if (record->Pos_Cut_Down == nullptr)
            record->Pos_Cut_Down = new CDbCutDownObject;
    }
    for (short l = 1; l <= 2; ++l)
        m->fabric(1)->Set_Largeur_Layer_Tissu(l, 100.0);
    m->cutDownPair(1, 1, 38, 40, style, 1);
    m->place(1, 1, piece, 1, placedAt(0.0, 0.0));
    m->place(1, 1, piece, 2, placedAt(20.0, 0.0));
    m->place(1, 1, halves, 1, placedAt(0.0, 30.0));
    m->place(1, 1, halves, 2, placedAt(30.0, 30.0));
    m->place(1, 2, piece, 1, placedAt(10.0, 10.0));
    return holder;
}

// Every fabric has a name and every piece, its halves too, names its fabric, as in a
// file: a piece the chart rebuilds goes back to the fabric its name gives.
void namedFabrics(CDbMarkerDrawing& drawing)
{
    for (short f = 1; f <= drawing.Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const fabric = drawing.Avoir_Tissu(static_cast<short>(f - 1));
        if (fabric->Get_Nom().isEmpty())
            fabric->setTissusName(QStringLiteral("Fabric %1").arg(f));
        for (CDbPieceObject* piece : fabricPieces(fabric)) {
            for (CDbPieceObject* p : {piece, piece->Get_Piece_CutDown_Un(), piece->Get_Piece_CutDown_Deux()}) {
                if (p != nullptr)
                    p->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, fabric->Get_Nom());
            }
        }
    }
}

// The quantities and display indexes a marker has when its pieces were placed from
// the piece table: each piece's quantities are those ordered less its polygons placed,
// every polygon has its size's display index (the reader gives these back on the layer
// it shows only), and every layer its garment total.
void placedFromTheTable(CDbMarkerDrawing& drawing)
{
    short const current = drawing.Get_Tissu_Courant();
    for (short f = 1; f <= drawing.Get_Nb_Tissus(); ++f) {
        drawing.Set_Tissu_Courant(f);
        CDbTissusObject* const fabric = drawing.Avoir_Tissu(static_cast<short>(f - 1));
        short err = 0;
        for (CDbPieceObject* piece : fabricPieces(fabric)) {
            Ajuster_Qte_Piece(&drawing, f, piece, &err);
            if (err != 0)
                throw std::runtime_error("sequence marker: no quantities");
        }
        for (short l = 1; l <= drawing.Get_Nb_Layers(); ++l) {
            drawing.Regenerer_Liste_Display(l, &err);
            for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(l); g != nullptr && err == 0; g = g->Suivant)
                Modifier_Poly_Dans_Les_Tables(g->Premier_Poly, &drawing, l, fabric, -1, &err);
            if (err != 0)
                throw std::runtime_error("sequence marker: no display list");
        }
    }
    drawing.Set_Tissu_Courant(current);
    // Every layer's garment total, which the chart's commands count again.
    short err = 0;
    drawing.Update_Tissus_Nb_Grandeurs(&err);
    if (err != 0)
        throw std::runtime_error("sequence marker: no garment totals");
}

} // namespace

Bench::Bench(Marker marker) : mMarker(marker)
{
    MarkerFixture* m = nullptr;
    switch (marker) {
    case Marker::Plain:
        mBuilder = plainMarker(m);
        break;
    case Marker::LinkedBlock:
        mBuilder = linkedBlockMarker(m);
        break;
    case Marker::Fused:
        mBuilder = fusedMarker(m);
        break;
    case Marker::Folded:
        mBuilder = foldedMarker(m);
        break;
    case Marker::CutDown:
        mBuilder = cutDownMarker(m);
        break;
    case Marker::Nested:
        mBuilder = nestedMarker(m);
        break;
    }
    mMetrics = std::make_unique<ScopedTextMetrics>();
    Document::msCheckOverlaps = true;
    setModalHook([this](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        shown << (box != nullptr ? box->text() : QStringLiteral("<not a message box>"));
        return int(QMessageBox::Ok);
    });
    setBeepHook([this] { ++beeps; });
    namedFabrics(m->drawing());
    settleForSaving(*m);
    placedFromTheTable(m->drawing());
    QByteArray const body = CMarkerDirectWriter(&m->drawing()).writeBody(0);
    std::unique_ptr<CDbMarkerDrawing> read = CMarkerDirectReader().readBody(body);
    if (read == nullptr)
        throw std::runtime_error("sequence marker: the built marker does not read back");
    document = Document::create(false);
    document->resetDrawing(read.release());
    // The view Document::clear asks for; its scene is never drawn. The main window is
    // there while the view is made only: the commands run as in a program without one.
    KivTest::FakeSceneFactory scenes;
    ToolManager tools;
    KivTest::FakeMainWindow window(&tools);
    view = std::make_unique<DocumentView>();
}

Bench::~Bench()
{
    document.reset();
    view.reset();
    hostCopies.clear();
    setModalHook(ModalHook());
    setBeepHook(BeepHook());
    mMetrics.reset();
    mBuilder.reset();
}

CDbMarkerDrawing& Bench::drawing() const
{
    return *document->drawing();
}

QUndoStack& Bench::stack() const
{
    return *document->undoStack();
}

CDbTissusObject* Bench::fabric() const
{
    return drawing().Avoir_Tissu_Courant();
}

short Bench::layer() const
{
    short err = 0;
    short single = 0;
    if (drawing().Document_Est_En_Mode_Mono_Layer(&err, &single) && err == 0 && single >= 1)
        return single;
    return 1;
}

short Bench::layerCount() const
{
    return drawing().Get_Nb_Layers();
}

short Bench::fabricCount() const
{
    return drawing().Get_Nb_Tissus();
}

std::vector<CDbGrPolysObject*> Bench::groups(short section) const
{
    std::vector<CDbGrPolysObject*> found;
    CDbTissusObject* const f = fabric();
    if (f == nullptr || layer() > Nombre_Layers_Tissu(*f))
        return found;
    for (CDbGrPolysObject* g = f->Layers->at(layer() - 1)->Groupes_Places; g != nullptr; g = g->Suivant) {
        if (section == 0 || (g->Premier_Poly != nullptr && g->getWorkSection() == section))
            found.push_back(g);
    }
    return found;
}

CDbGrPolysObject* Bench::group(int n, short section) const
{
    std::vector<CDbGrPolysObject*> const all = groups(section);
    return all.empty() ? nullptr : all[static_cast<std::size_t>(n) % all.size()];
}

std::vector<CDbGrPolysObject*> Bench::selectedGroups() const
{
    std::vector<CDbGrPolysObject*> found;
    for (CDbGrPolysObject* g : groups()) {
        if (g->Get_Selection())
            found.push_back(g);
    }
    return found;
}

CDbGrPolysObject* Bench::firstSelected() const
{
    std::vector<CDbGrPolysObject*> const all = selectedGroups();
    return all.empty() ? nullptr : all.front();
}

CDbPieceObject* Bench::piece(int n, short* index) const
{
    CDbTissusObject* const f = fabric();
    std::vector<CDbPieceObject*> const all = f != nullptr ? fabricPieces(f) : std::vector<CDbPieceObject*>();
    if (all.empty())
        return nullptr;
    std::size_t const at = static_cast<std::size_t>(n) % all.size();
    if (index != nullptr)
        *index = static_cast<short>(at + 1);
    return all[at];
}

void Bench::clearSelection()
{
    document->purgeSelection(false, false);
}

void Bench::selectBand(QPolygonF const& band, short section)
{
    clearSelection();
    MarkerFilter const filter = section == 2 ? MarkerFilter::defaultStandbyView() : MarkerFilter::defaultPlanView();
    boost::shared_ptr<Selection> const picked = document->pick(band, filter);
    if (picked)
        picked->select(true);
}

void Bench::selectPoint(double x, double y, short section)
{
    clearSelection();
    MarkerFilter const filter = section == 2 ? MarkerFilter::defaultStandbyView() : MarkerFilter::defaultPlanView();
    boost::shared_ptr<Selection> const picked = document->pick(KivSystem::Point2D(x, y), 0.5, filter);
    if (picked)
        picked->select(true);
}

} // namespace Sequences
} // namespace LaybookTest
