// The operations of the command-sequence check that copy, remove and add groups, cut
// them, edit their cut information, and change the fabric, its pieces and the marker's
// description.

#include "tests/Laybook/commands/CommandSequenceSteps_p.h"

#include "KivCore/geometry/Point2D.h"
#include "Laybook/commands/AddExtPunchHoleCommand.h"
#include "Laybook/commands/AddPieceCommand.h"
#include "Laybook/commands/ChangeCurrentCommand.h"
#include "Laybook/commands/ChangeStartPointCommand.h"
#include "Laybook/commands/CopyPasteCommand.h"
#include "Laybook/commands/CutDownCommand.h"
#include "Laybook/commands/CutWithAngleCommand.h"
#include "Laybook/commands/EditBlockCommand.h"
#include "Laybook/commands/MarkerInfoCommand.h"
#include "Laybook/commands/NotchConvertCommand.h"
#include "Laybook/commands/PlaidStripesCommand.h"
#include "Laybook/commands/SetSummaryCommand.h"
#include "Laybook/commands/TableCutDownCommand.h"
#include "Laybook/commands/TableCutangleCommand.h"
#include "Laybook/commands/TableLayerCutDownCommand.h"
#include "Laybook/commands/UnCutDownCommand.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/views/Charte_Operations.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/NewTissusObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/pattern/notches/Notch.h"
#include "Laybook/placement/Descente_Fin_Tissu.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/commands/CommandSequenceBench.h"

#include <QUndoStack>

#include <memory>
#include <vector>

using namespace KivSystem;

namespace LaybookTest {
namespace Sequences {

namespace {

constexpr bool kPasteLayerCheckOpen = false;

short sectionOf(CDbGrPolysObject* group)
{
    return group != nullptr && group->Premier_Poly != nullptr ? group->getWorkSection() : short(1);
}

// The first selected group for even n when there is one, else the n-th of the layer.
CDbGrPolysObject* clickedGroup(Bench& b, int n)
{
    if (n % 2 == 0) {
        if (CDbGrPolysObject* selected = b.firstSelected())
            return selected;
    }
    return b.group(n / 2);
}

// The first group from the n-th on that answers the test, or null.
template <typename Test>
CDbGrPolysObject* groupWhere(Bench& b, int n, Test const& test)
{
    std::vector<CDbGrPolysObject*> const all = b.groups();
    for (std::size_t i = 0; i < all.size(); ++i) {
        CDbGrPolysObject* g = all[(static_cast<std::size_t>(n) + i) % all.size()];
        if (test(g))
            return g;
    }
    return nullptr;
}

CDbMarkPointObject pointAt(double x, double y)
{
    CDbMarkPointObject p;
    p.x = x;
    p.y = y;
    return p;
}

// A point of the layer: a group's centre, a free place, a far one.
CDbMarkPointObject somePoint(Bench& b, int n)
{
    switch (n % 4) {
    case 0:
        if (CDbGrPolysObject* g = b.group(n / 4)) {
            Rect_Reel const r = g->Get_Rect_Englobant_GrPolys();
            return pointAt((r.Gauche + r.Droite) / 2.0, (r.Bas + r.Haut) / 2.0);
        }
        return pointAt(1.0, 1.0);
    case 1:
        return pointAt(35.0, 70.0);
    case 2:
        return pointAt(90.0, 95.0);
    default:
        return pointAt(9000.0, -5.0);
    }
}

// The displayed sizes as the piece table shows them: the single active layer's, made
// again; with no single active layer, the drawing's list as it stands. The host never
// makes the list of a layer it does not show, which would give that layer's polygons
// display indexes outside any step.
CDbDisplayGrandeurObjectTable* shownSizes(Bench& b)
{
    short err = 0;
    short single = 0;
    if (!b.drawing().Document_Est_En_Mode_Mono_Layer(&err, &single) || err != 0 || single < 1)
        return err == 0 ? b.drawing().Display_Grandeurs : nullptr;
    b.drawing().Refaire_La_Table_En_Mono_Layer(single, &err);
    return err == 0 ? b.drawing().Display_Grandeurs : nullptr;
}

// A piece that the n-th index of the current fabric's chain does not name: the n-th
// of another fabric, else the next one of the chain (itself when it is alone).
CDbPieceObject* pieceNotNamed(Bench& b, int n)
{
    for (short f = 1; f <= b.fabricCount(); ++f) {
        CDbTissusObject* const other = b.drawing().Avoir_Tissu(static_cast<short>(f - 1));
        if (other == b.fabric())
            continue;
        std::vector<CDbPieceObject*> const pieces = fabricPieces(other);
        if (!pieces.empty())
            return pieces[static_cast<std::size_t>(n) % pieces.size()];
    }
    return b.piece(n + 1);
}

} // namespace

void opCopy(Bench& b, Step const&)
{
    shownIfThrown(b, [&b] { b.document->copy(); });
}

void opCut(Bench& b, Step const&)
{
    shownIfThrown(b, [&b] { b.document->cut(); });
}

// a: the layer (0 to count + 1) and whether the paste is tried where the host would
// not offer it; b: the section; c: whole styles for a paste from another fabric.
void opPaste(Bench& b, Step const& s)
{
    short layer = static_cast<short>(s.a % (b.layerCount() + 2));
    // Open fault "paste layer check": a paste into a layer outside 1..count throws out
    // of Document::paste. Kept to the document's layers until it is mended.
    if (kPasteLayerCheckOpen && (layer < 1 || layer > b.layerCount()))
        layer = 1;
    short const section = s.b % 4 == 3 ? short(2) : short(1);
    bool const offered = b.document->canPaste();
    if (!offered && s.a % 3 != 0)
        return;
    Private_Scrap_Data const& scrap = Private_Scrap_Data::instance();
    CDbTissusObject* source = nullptr;
    if (scrap.Dessin_Source != nullptr && scrap.Tissu_Source >= 1
        && scrap.Tissu_Source <= scrap.Dessin_Source->Get_Nb_Tissus())
        source = scrap.Dessin_Source->Tissus.at(scrap.Tissu_Source - 1);
    short err = 0;
    if (source != nullptr && source != b.fabric())
        CopyPasteCommand::Paste_Dans_Tissus_Different(b.document, section, layer, s.c % 2 == 0, &err);
    else
        b.document->paste(section, layer, &err);
}

void opRemove(Bench& b, Step const&)
{
    b.document->clear(b.view.get(), false, false);
}

// The host names the section its view shows, the one the selection was picked in.
void opTakeOff(Bench& b, Step const&)
{
    short err = 0;
    short const section = sectionOf(b.firstSelected());
    shownIfThrown(b, [&] {
        CCutDowCommand::Remonter_GrPolys_Selection_Speciale(b.document, b.fabric(), section, b.layer(), b.layer(),
                                                            &err);
    });
}

// a: the displayed size (0 to count + 1), b: the piece, c: the side and, one time in
// four, a piece that the index does not name (another fabric's, or the next of the
// chain), which a caller may hand where the table would not.
void opAddFromTable(Bench& b, Step const& s)
{
    CDbDisplayGrandeurObjectTable* const sizes = shownSizes(b);
    short index = 0;
    CDbPieceObject* piece = b.piece(s.b, &index);
    if (sizes == nullptr || piece == nullptr)
        return;
    if (s.c / 2 % 4 == 3)
        piece = pieceNotNamed(b, s.b);
    short const display = static_cast<short>(s.a % (sizes->size() + 2));
    short err = 0;
    shownIfThrown(b, [&] {
        CAddPieceCommand::ClicTable(b.document, b.layer(), piece, index, display, s.c % 2 == 0, &err);
    });
}

void opDropGarment(Bench& b, Step const& s)
{
    CDbDisplayGrandeurObjectTable* const sizes = shownSizes(b);
    if (sizes == nullptr)
        return;
    short const garment = static_cast<short>(s.a % (sizes->size() + 2));
    short err = 0;
    SemiAutomatic::Descendre_Un_Vetement(b.document.get(), s.b % 4 == 3 ? 2 : 1, b.layer(), garment, &err);
}

void opDropPiece(Bench& b, Step const& s)
{
    short index = 0;
    CDbPieceObject* const piece = b.piece(s.a, &index);
    if (piece == nullptr || b.fabric() == nullptr)
        return;
    short err = 0;
    SemiAutomatic::Descendre_Piece_Toutes_Grandeurs(b.document.get(), s.b % 4 == 3 ? 2 : 1, b.fabric(), b.layer(),
                                                   piece, index, &err);
}

// The host joins two single-polygon groups of one section: the clicked one and the
// b-th; c: the alignments and offsets.
void opCutDown(Bench& b, Step const& s)
{
    CDbGrPolysObject* const main = clickedGroup(b, s.a);
    CDbGrPolysObject* const part = b.group(s.b);
    if (main == nullptr || part == nullptr || main == part || main->A_Plus_D_Un_Polygone()
        || part->A_Plus_D_Un_Polygone() || sectionOf(main) != sectionOf(part))
        return;
    CCutDowCommand::CutDownParam param;
    param.section = sectionOf(main);
    param.fabric = b.fabric();
    param.layer = b.layer();
    param.mainGroup = main;
    param.partGroup = part;
    param.alignX = static_cast<short>(s.c % 3);
    param.offsetX = pick({0.0, 2.0, 9.0}, s.c / 3);
    param.alignY = static_cast<short>(s.c / 9 % 3);
    param.offsetY = pick({0.0, 1.5}, s.c / 27);
    auto* command = new CCutDowCommand(b.document, param);
    pushWhen(b, command, [command] { return command->CutDown(); });
}

void opUnCutDown(Bench& b, Step const& s)
{
    CDbGrPolysObject* group = groupWhere(b, s.a, [](CDbGrPolysObject* g) {
        return g->Premier_Poly != nullptr && g->Premier_Poly->Poly_Cut_Down != nullptr;
    });
    if (group == nullptr && s.b % 2 == 0)
        group = clickedGroup(b, s.a);
    if (group == nullptr)
        return;
    auto* command = new CUnCutDownCommand(b.document);
    pushWhen(b, command, [&b, command, group] {
        return command->unCutDown(sectionOf(group), b.fabric(), b.layer(), group, nullptr);
    });
}

// a: the direction, b: where the line runs, c: the allowance and the extra angle.
void opCutWithAngle(Bench& b, Step const& s)
{
    CDbGrPolysObject* const group = clickedGroup(b, s.a / 10);
    if (group == nullptr)
        return;
    Rect_Reel const r = group->Get_Rect_Englobant_GrPolys();
    double const across = pick({0.5, 0.25, 0.75, 0.0, -0.5}, s.b);
    short const direction = static_cast<short>(s.a % 10);
    bool const horizontal = direction % 4 == 0;
    double const position = horizontal ? r.Bas + (r.Haut - r.Bas) * across : r.Gauche + (r.Droite - r.Gauche) * across;
    KivSystem::Point2D const point((r.Gauche + r.Droite) / 2.0, (r.Bas + r.Haut) / 2.0);
    double const allowance = pick({1.0, 0.0, 0.5}, s.c);
    double const angle = pick({0.0, 30.0, 45.0, -10.0}, s.c / 3);
    auto* command = new CCutWithAngleCommand(b.document, b.fabric(), b.layer());
    pushWhen(b, command, [command, group, point, allowance, position, angle, direction] {
        return command->CutWithAngle(group, point, allowance, position, angle, direction);
    });
}

// The user draws the fusion contour of a fused group anew, a margin of a from its
// polygons (a negative one cuts them); the host kept a copy from before.
void opEditBlock(Bench& b, Step const& s)
{
    CDbGrPolysObject* const group
        = groupWhere(b, s.b, [](CDbGrPolysObject* g) { return g->Contours_Fusion != nullptr; });
    if (group == nullptr || b.fabric() == nullptr)
        return;
    auto* copy = qobject_cast<CDbGrPolysObject*>(group->clone(true));
    if (copy == nullptr)
        return;
    b.hostCopies.emplace_back(copy);
    double const margin = pick({1.0, 2.5, -3.0, 0.0}, s.a);
    Rect_Reel const r = group->Get_Rect_Englobant_Polys();
    auto* ring = new CDbVecteursObjectTable();
    double const xs[] = {r.Gauche - margin, r.Droite + margin, r.Droite + margin, r.Gauche - margin,
                         r.Gauche - margin};
    double const ys[] = {r.Bas - margin, r.Bas - margin, r.Haut + margin, r.Haut + margin, r.Bas - margin};
    for (int i = 0; i < 5; ++i) {
        CDbMarkPointObject p = pointAt(xs[i], ys[i]);
        p.Type_Vecteur = 1;
        p.Caracteristique = 1;
        ring->push_back(p);
    }
    group->Contours_Fusion->Remplace_Contour(0, ring);
    group->Contours_Fusion->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    auto* command = new EditBlockCommand(b.document, b.fabric(), b.layer());
    command->Groupes_Edites.append(group);
    command->Copies_Sauvees.append(copy);
    pushWhen(b, command, [command] { return !command->EditBlockRemove(); });
}

// a: where, b: add or remove, c: pushed only when the command's test agrees.
void opPunch(Bench& b, Step const& s)
{
    auto* command = new CAddPunchHoleCommand(b.document, b.fabric(), b.layer(), somePoint(b, s.a), s.b % 2 == 0);
    if (s.c % 2 == 0) {
        pushNow(b, command);
        return;
    }
    pushWhen(b, command, [command, s] { return command->testPunchHole(command->Point, s.b % 2 == 0); });
}

void opStartPoint(Bench& b, Step const& s)
{
    CDbGrPolysObject* const group = clickedGroup(b, s.a);
    if (group == nullptr)
        return;
    auto* command = new CChangeStartPointCommand(b.document, b.fabric(), b.layer());
    short const start = static_cast<short>(s.b % 8);
    pushWhen(b, command, [command, group, start] { return command->changeStartPoint(group, start); });
}

void opPlaidStripes(Bench& b, Step const& s)
{
    double const repeat = pick({0.0, 5.0, 10.0, 50.0}, s.b);
    pushNow(b, new CPlaidStripesCommand(b.document, s.a % 3 != 0, repeat, pick({0.0, 4.0, 12.0}, s.c), 1.0, 2.0,
                                        pick({0.0, 3.0}, s.b / 4), 0.5, s.c % 2 == 0, s.a % 2 == 0));
}

void opSummary(Bench& b, Step const& s)
{
    SummaryInfo summary = *b.drawing().summaryInfo();
    summary.Commentaires = QStringLiteral("note %1").arg(s.a % 7);
    summary.Mots_Cles = s.b % 2 == 0 ? QString() : QStringLiteral("key");
    pushNow(b, new CSetSummaryCommand(b.document, summary));
}

void opNotches(Bench& b, Step const& s)
{
    t_Notch_Table_Conversion table;
    table.Remplis_Avec_5_Notches_Par_Defaut();
    shownIfThrown(b, [&] {
        NotchConvertCommand::Convert_Notches_Layer_Courant(b.document, table,
                                                           static_cast<e_Type_Conversion_Cran>(s.a % 3),
                                                           static_cast<e_Appliquer_Conversion>(1 + s.b % 3));
    });
}

// The marker's own description handed back unchanged, as the dialog does when the
// user confirms it.
void opMarkerInfo(Bench& b, Step const&)
{
    CDbNewTissusObjectTableTable* fabrics = nullptr;
    CDbNewStyleObjectTable* styles = nullptr;
    short err = 0;
    shownIfThrown(b, [&] { b.drawing().Generer_des_Listes_New_Tissus_Et_New_Styles_Info(&fabrics, &styles, &err); });
    std::unique_ptr<CDbNewTissusObjectTableTable> ownedFabrics(fabrics);
    std::unique_ptr<CDbNewStyleObjectTable> ownedStyles(styles);
    if (err != 0 || fabrics == nullptr || styles == nullptr)
        return;
    auto layers = std::make_unique<CDbLayerObjectTable>();
    b.drawing().getLayerObjectTable().Generation_Layers(*layers);
    auto layerPairs = std::make_unique<CDbChemin2IndicesObjectTable>();
    for (short l = 1; l <= b.layerCount(); ++l)
        layerPairs->append(CDbDeuxIndicesObject{l, l});
    auto stylePairs = std::make_unique<CDbChemin2IndicesObjectTable>();
    for (short n = 1; n <= static_cast<short>(b.drawing().Get_Styles()->size()); ++n)
        stylePairs->append(CDbDeuxIndicesObject{n, n});
    CMarkerInfoCommand* command = nullptr;
    try {
        command = new CMarkerInfoCommand(b.document, ownedStyles.get(), ownedFabrics.get(), layers.get(),
                                         layerPairs.get(), stylePairs.get());
    } catch (std::exception const& e) {
        layers->clearContents();
        b.shown << QStringLiteral("thrown: %1").arg(QString::fromLocal8Bit(e.what()));
        return;
    }
    ownedStyles.release();
    ownedFabrics.release();
    layers.release();
    layerPairs.release();
    stylePairs.release();
    pushWhen(b, command, [command] {
        command->settingMarkerInfo();
        return true;
    });
}

void opCurrentFabric(Bench& b, Step const& s)
{
    pushNow(b, new CChangeCurrentFabricCommand(b.document, static_cast<short>(s.a % (b.fabricCount() + 2))));
}

void opCurrentLayer(Bench& b, Step const& s)
{
    pushNow(b, new CChangeCurrentLayerCommand(b.document, static_cast<short>(s.a % (b.layerCount() + 2))));
}

// a and b: the two pieces of a join; c: join, separate a joined piece, or change how
// its parts lie.
void opChartJoin(Bench& b, Step const& s)
{
    CDbTissusObject* const fabric = b.fabric();
    if (fabric == nullptr)
        return;
    TableCutDownCommand::CTableCutDownCommand record;
    record.Tissu = fabric;
    record.Layer = b.layer();
    record.Alignement_X = static_cast<short>(s.c / 3 % 3);
    record.Offset_X = pick({2.0, 0.0, 5.0}, s.c / 9);
    record.Alignement_Y = static_cast<short>(s.c / 27 % 3);
    record.Offset_Y = pick({0.0, 1.5}, s.b);
    if (s.c % 3 == 0) {
        short first = 0;
        short second = 0;
        record.Partie_Un = b.piece(s.a, &first);
        record.Partie_Deux = b.piece(s.b, &second);
        record.Index_Un = first;
        record.Index_Deux = second;
        if (record.Partie_Un == nullptr || first == second)
            return;
        pushNow(b, new TableCutDownCommand(b.document, record, true, false, 0, 0.0, 0, 0.0));
        return;
    }
    std::vector<CDbPieceObject*> const pieces = fabricPieces(fabric);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i]->A_CutDown_Piece())
            continue;
        record.Piece_Cut_Down = pieces[i];
        record.Index_Cut_Down = static_cast<short>(i + 1);
        record.Partie_Un = pieces[i]->Get_Piece_CutDown_Un();
        record.Partie_Deux = pieces[i]->Get_Piece_CutDown_Deux();
        CDbCutDownObject const former
            = pieces[i]->Get_Cut_Down_Piece() != nullptr ? *pieces[i]->Get_Cut_Down_Piece() : CDbCutDownObject();
        bool const modify = s.c % 3 == 2;
        pushNow(b, new TableCutDownCommand(b.document, record, false, modify, former.Alignement_X, former.Offset_X,
                                           former.Alignement_Y, former.Offset_Y));
        return;
    }
}

void opChartCutAngle(Bench& b, Step const& s)
{
    CDbPieceObject* const piece = b.piece(s.a);
    if (piece == nullptr)
        return;
    pushNow(b, new TableCutangleCommand(b.document, piece, s.b % 2 == 0, static_cast<short>(s.b / 2 % 3),
                                        pick({0.0, 0.5, 1.0}, s.c), pick({1.0, 0.0, 3.0}, s.c / 3)));
}

// Two displayed sizes of one style cut as one on the layer, a combined size taken
// back, or its placement changed.
void opLayerCutDown(Bench& b, Step const& s)
{
    CDbDisplayGrandeurObjectTable* const sizes = shownSizes(b);
    if (sizes == nullptr || sizes->isEmpty())
        return;
    short const count = static_cast<short>(sizes->size());
    TableLayerCutDownCommand::CTableLayerCutDownCommand record;
    record.Tissu = b.fabric();
    record.Layer = b.layer();
    record.Alignement_X = static_cast<short>(s.c % 3);
    record.Offset_X = pick({3.0, 0.0}, s.c / 3);
    record.Alignement_Y = static_cast<short>(s.c / 6 % 3);
    record.Offset_Y = pick({4.0, 0.0, -1.0}, s.c / 18);
    bool const join = s.b % 3 == 0;
    if (join) {
        record.Position_Premiere = static_cast<short>(1 + s.a % count);
        record.Position_Seconde = static_cast<short>(1 + (s.a / count + s.a + 1) % count);
        CDbDisplayGrandeurObject const* first = sizes->at(record.Position_Premiere - 1);
        CDbDisplayGrandeurObject const* second = sizes->at(record.Position_Seconde - 1);
        record.Premiere_Grandeur = first->No_Grandeur;
        record.Seconde_Grandeur = second->No_Grandeur;
        record.Style = first->No_Style;
    } else {
        short position = 0;
        for (short i = 0; i < count && position == 0; ++i) {
            if (sizes->at((s.a + i) % count)->Le_Display_Grandeur_Est_En_CutDown())
                position = static_cast<short>((s.a + i) % count + 1);
        }
        if (position == 0 && s.a % 2 == 0)
            return;
        record.Position_Combinee = position;
        if (position > 0) {
            record.Premiere_Grandeur = sizes->at(position - 1)->No_Grandeur;
            record.Seconde_Grandeur = sizes->at(position - 1)->Valeur_CD;
            record.Style = sizes->at(position - 1)->No_Style;
        }
    }
    bool const modify = !join && s.b % 3 == 2;
    // The dialog hands a modification the alignments the combined size has now.
    short formerX = 0;
    short formerY = 0;
    short err = 0;
    short index = 0;
    if (modify && record.Position_Combinee > 0
        && Index_Grand_CD_Existe(record.Tissu, record.Style, record.Premiere_Grandeur, record.Seconde_Grandeur, &err,
                                 &index)
        && index > 0) {
        CDbPieceObject* const piece = record.Tissu->Premiere_Piece_Style_Tissu(record.Style, &err);
        CDbPieceGrandeurObject const* const size = piece != nullptr ? piece->Get_Piece_Grandeur(index) : nullptr;
        if (size != nullptr && size->Pos_Cut_Down != nullptr) {
            formerX = size->Pos_Cut_Down->Alignement_X;
            formerY = size->Pos_Cut_Down->Alignement_Y;
        }
    }
    pushNow(b, new TableLayerCutDownCommand(b.document, record, join, modify, formerX, formerY));
}

} // namespace Sequences
} // namespace LaybookTest
