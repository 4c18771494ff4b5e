// Pasting groups copied from another fabric or another drawing: the copied styles and
// pieces are brought into the destination fabric first, then the copies are placed,
// and pieces that cross between folded and plain fabrics are unfolded, refolded,
// paired or taken off.
//
// Once the copied polygons have been renumbered to the destination's pieces, the
// scrap no longer describes its source: any failure from then on empties it, so that
// a second paste cannot bring the wrong pieces.

#include "Laybook/commands/CopyPasteCommand.h"
#include "Laybook/commands/CopyPasteCommand_p.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/grading/Gradation.h"

#include <QSet>
#include <QUndoStack>

#include <algorithm>
#include <memory>
#include <vector>

namespace KivSystem {

// Named rather than anonymous: the library is built in unity batches.
namespace OtherFabricPaste {

// Both codes come from settleCutDownCopies: this one when the destination layer has no cut-down
// table although a copy needs it, the next one when a size pair is missing from that table, from
// the piece or from the recorded pairs.
constexpr short kNoCutDownTable = 3060;
constexpr short kNoCutDownEntry = 3061;
// How far a copy may reach beyond a narrower fabric's width and still be pasted.
constexpr double kWidthAllowance = kSystemInchCm;
// Below this a bottom edge lies on the near fold line.
constexpr double kOnFoldLine = 0.00006;

// Raised when trimming leaves no groups, and when just one of the two fabrics is hybrid. It
// changes nothing; emptying the scrap is left to the caller.
void warnNothingFits()
{
    KivApplication::instance()->displayWarning(
        CopyPasteCommand::tr("Cannot paste, no piece will fit in this fabric."), QString(), nullptr);
}

// Visits the polygons in chain order without going to their twins (Poly_Cut_Down), so a visitor
// that needs the twin must reach it itself. The walk cannot be stopped: visitors that can fail
// test the error code first and do nothing once it is set. buildLists and settleCutDownCopies
// depend on the order being the same in both walks.
template <class Visit>
void forEachOwnPolygon(CDbGrPolysObject* chain, Visit visit)
{
    for (CDbGrPolysObject* g = chain; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant)
            visit(q);
    }
}

// Compares addresses, not contents, and does not look at twins; null when the polygon is in no
// group of the chain.
CDbGrPolysObject* groupHolding(CDbGrPolysObject* chain, CDbPolygone const* polygon)
{
    for (CDbGrPolysObject* g = chain; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
            if (q == polygon)
                return g;
        }
    }
    return nullptr;
}

// The head is moved when the group has no predecessor and is the head itself. The group is freed
// here, so a caller walking the chain must have read its successor beforehand.
void destroyFromChain(CDbGrPolysObject** head, CDbGrPolysObject* group)
{
    if (group->Precedent != nullptr)
        group->Precedent->Suivant = group->Suivant;
    else if (*head == group)
        *head = group->Suivant;
    if (group->Suivant != nullptr)
        group->Suivant->Precedent = group->Precedent;
    group->Suivant = nullptr;
    group->Precedent = nullptr;
    delete group;
}

// The groups reaching above the limit leave the scrap with the group holding the
// other part of a split piece; then the texts reaching above it. The trimmed texts
// are destroyed: nothing else holds them.
void trimToWidth(Private_Scrap_Data& scrap, double limit)
{
    CDbGrPolysObject* g = scrap.Groupes;
    while (g != nullptr) {
        CDbPolygone* tooHigh = nullptr;
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr && tooHigh == nullptr; q = q->Poly_Suivant) {
            if (q->Rect_Englobant.Haut > limit)
                tooHigh = q;
        }
        // Read before anything is destroyed, since g may be freed below.
        CDbGrPolysObject* next = g->Suivant;
        if (tooHigh == nullptr) {
            g = next;
            continue;
        }
        // A value of zero or more marks one part of a split piece. Its other part must not be
        // pasted alone, so the group holding it goes too, even when that group is itself low
        // enough.
        if (tooHigh->Partie_Coupee >= 0) {
            CDbPolygone* other = nullptr;
            Chercher_Autre_Poly_Coupe_Liste_Gr(scrap.Groupes, tooHigh, &other);
            CDbGrPolysObject* const partner = other != nullptr ? groupHolding(scrap.Groupes, other) : nullptr;
            if (partner != nullptr && partner != g) {
                // The saved successor may be the partner about to be freed. With groups A, B, C,
                // where A is too high and its other part lies in B, next moves from B to C before
                // B is destroyed.
                if (partner == next)
                    next = next->Suivant;
                destroyFromChain(&scrap.Groupes, partner);
            }
        }
        destroyFromChain(&scrap.Groupes, g);
        g = next;
    }
    if (scrap.Textes == nullptr)
        return;
    // Removing a text takes its cell out of the list, so the walk does not go on from that cell
    // but starts again from the head. The loop ends with the first full pass that removes nothing.
    bool restart = true;
    while (restart) {
        restart = false;
        for (t_Elem<void*>* cell = scrap.Textes->Get_Premier_Elem(); cell != nullptr; cell = cell->Suivant) {
            auto* const text = static_cast<CDbTextObject*>(cell->Valeur);
            if (text == nullptr || text->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Selection).Haut <= limit)
                continue;
            scrap.Textes->Retirer(cell->Valeur);
            delete text;
            restart = true;
            break;
        }
    }
}

// Guide lines are not touched by trimToWidth, so a scrap whose groups and texts were all trimmed
// can still have something to paste.
bool holdsLinesOrTexts(Private_Scrap_Data const& scrap)
{
    return (scrap.Lignes != nullptr && !scrap.Lignes->Lignes.empty())
           || (scrap.Textes != nullptr && scrap.Textes->Get_Nb_Elements() > 0);
}

// Piece indices count from 1 along this chain, so the count is also the index of the last piece,
// and the first piece brought over gets the count plus one.
short pieceCount(CDbTissusObject* fabric)
{
    short n = 0;
    for (CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante())
        ++n;
    return n;
}

short styleCount(CDbMarkerDrawing* drawing)
{
    return drawing->Get_Styles() != nullptr ? short(drawing->Get_Styles()->size()) : short(0);
}

// The scrap is kept on a failure before the copies were renumbered and emptied after.
// The simulated refresh record, once the drawing holds it, goes on every exit.
struct PasteState
{
    // Stays null until the renumbering starts. The destructor then uses it to find the refresh
    // record the drawing holds.
    CDbMarkerDrawing* drawing = nullptr;
    bool renumbered = false;
    bool done = false;

    // Runs on each return after the renumbering. The code of the release is dropped so that the
    // caller still sees the error of the step that failed.
    ~PasteState()
    {
        if (drawing != nullptr && drawing->Pattern_Refresh != nullptr) {
            short ignored = 0;
            Detruire_Refresh_Simule(drawing, &drawing->Pattern_Refresh, &ignored);
            drawing->Pattern_Refresh = nullptr;
        }
        // After a success the paste empties the scrap itself and sets done, so this branch serves
        // the failures alone.
        if (renumbered && !done)
            Private_Scrap_Data::instance().Vider_Private_Scrap();
    }
};

// Whether a style of another fabric of the destination has the sizes of the copied
// style's first list, in the same order. A failed lookup counts as no.
bool sameSizesElsewhere(CDbMarkerDrawing* destination, CDbStyleObject* candidate, short destFabric,
                        CDbLayerGrandeursObjectTable* model)
{
    // Fabrics are numbered from 1. The destination fabric is skipped because the caller has just
    // found that the candidate has no list for it.
    for (short l = 1; l <= destination->Get_Nb_Tissus(); ++l) {
        if (l == destFabric)
            continue;
        short code = 0;
        CDbLayerGrandeursObjectTable* const list = candidate->Trouver_Liste_Grandeurs_Layer(l, &code);
        if (code != 0)
            return false;
        if (list == nullptr || list->Get_Nb_Grandeurs_Style() != model->Get_Nb_Grandeurs_Style())
            continue;
        // Sizes are compared position by position: 6, 8, 10 does not match 6, 10, 8, because
        // polygons refer to a size by its position.
        bool same = true;
        for (short i = 0; i < list->Get_Nb_Grandeurs_Style() && same; ++i)
            same = list->Get_Grandeur_Style(i)->No_Grandeur == model->Get_Grandeur_Style(i)->No_Grandeur;
        if (same)
            return true;
    }
    return false;
}

// Whether the copies use size i of the copied style: directly, or as a cut-down size
// built on that size number.
bool sizeUsedByCopy(CDbTissusObject* sourceFabric, short style, CDbGrPolysObject* groups, short sizeCount, short i,
                    short sizeNumber, short* err)
{
    // The direct test needs no piece lookup and cannot fail, so it comes first; the cut-down test
    // may set the error code.
    if (Ind_Grand_Existe_Dans_Copie(groups, i))
        return true;
    return La_Grand_Existe_Dans_Un_Poly_Grandeur_CD(sourceFabric, style, groups, sizeCount, sizeNumber, err);
}

// The sizes of the source list with no garment ordered, except on the destination
// layer for the sizes the copies use.
void fillBreakdown(CDbLayerGrandeursObjectTable* target, CDbLayerGrandeursObjectTable* source, CDbTissusObject* sourceFabric,
                   short style, CDbGrPolysObject* groups, short srcLayer, short destLayer, short* err)
{
    // Sizes and layers count from 0 in the tables, while the size indices of polygons and the
    // layer arguments count from 1, hence the i + 1 and the minus 1 below.
    short const n = source->Get_Nb_Grandeurs_Style();
    for (short i = 0; i < n; ++i) {
        CDbStyleGrandeurObject const* const size = source->Get_Grandeur_Style(i);
        target->Set_Numero_Grandeur(i, size->No_Grandeur);
        target->Set_Appellation_Grandeur(i, size->Appellation);
        short const layers = target->Get_Grandeur_Style(i)->Get_Nb_Layers();
        // Quantities are cleared on all layers first, so a size the copies do not use ends with no
        // garment anywhere.
        for (short l = 0; l < layers; ++l)
            target->Set_Qte_BreakDown_Grandeur_Layer(i, l, 0);
        bool const used = sizeUsedByCopy(sourceFabric, style, groups, n, short(i + 1), size->No_Grandeur, err);
        if (*err != 0)
            return;
        // A destination layer outside the table leaves the size at zero instead of writing out of
        // range. With srcLayer 1 and destLayer 2, a used size with 4 garments in column 0 of the
        // source gets 4 in column 1 of the target.
        if (used && destLayer >= 1 && destLayer <= layers)
            target->Set_Qte_BreakDown_Grandeur_Layer(i, short(destLayer - 1),
                                                    source->Get_Qte_BreakDown_Grandeur_Layer(i, short(srcLayer - 1)));
    }
}

// copyList, pieceStyles, sourceStyles and newStyleMarks run in parallel: entry j of each concerns
// the same piece. copyList holds source piece indices in ascending order; pieceStyles starts with
// source style numbers and ends with destination ones, while sourceStyles keeps the source
// numbers. A mark set to zero means the piece's style was matched to one already there. styles is
// shorter and holds the styles still to be created.
struct PasteLists
{
    QVector<short> copyList;
    QVector<short> styles;
    QVector<short> pieceStyles;
    QVector<short> sourceStyles;
    QVector<short> newStyleMarks;
    // One pair for each cut-down polygon, in chain order and with repeats; settleCutDownCopies
    // takes them back by position.
    std::vector<CDbDeuxIndicesObject> cutDownSizes;
};

// Step 9: each copied style that the destination already has, with the same
// breakdown or from the same pattern file, leaves the style list.
void matchStyles(CDbMarkerDrawing* source, CDbMarkerDrawing* destination, CDbTissusObject* sourceFabric,
                 short srcFabric, short destFabric, short srcLayer, CDbGrPolysObject* groups, PasteLists& lists,
                 short* err)
{
    short active = 1;
    destination->Document_Est_En_Mode_Mono_Layer(err, &active);
    if (*err != 0)
        return;
    int i = 0;
    while (i < lists.styles.size()) {
        short const t = lists.styles.at(i);
        CDbStyleObject* const copied = source->Avoir_Style(short(t - 1));
        CDbLayerGrandeursObjectTable* const copiedList
            = copied != nullptr ? copied->Trouver_Liste_Grandeurs_Layer(srcFabric, err) : nullptr;
        // A missing list is reported with the same code as a failed lookup; without it there is
        // nothing to compare or copy.
        if (*err != 0 || copiedList == nullptr) {
            *err = kErreurPasDeListeDeGrandeurs;
            return;
        }
        short matched = 0;
        // The first style that matches wins, as the loop condition ends the search once matched is
        // set.
        for (short k = 1; k <= styleCount(destination) && matched == 0; ++k) {
            CDbStyleObject* const candidate = destination->Avoir_Style(short(k - 1));
            CDbLayerGrandeursObjectTable* const list = candidate->Trouver_Liste_Grandeurs_Layer(destFabric, err);
            if (*err != 0)
                return;
            // When the style already has a breakdown for this fabric, just an identical one will
            // do. A differing breakdown rules the candidate out, and the pattern file is not
            // considered.
            if (list != nullptr) {
                if (!Deux_Break_Down_Parfaitement_Identiques(copied, candidate, *copiedList, *list))
                    continue;
                matched = k;
                // The breakdowns being identical, the destination's own column for srcLayer
                // carries the copied quantities, so they can be added to the active layer from
                // there. When both are the same layer nothing is added.
                if (srcLayer != active) {
                    Ajoute_Quantites_Dans_Layer_Destin(destination, destFabric, active, srcLayer, k, err);
                    if (*err != 0)
                        return;
                }
                continue;
            }
            // The style is known to the drawing but not yet used in this fabric. The same file
            // name, ignoring case, is not enough: one of its other fabrics must also have the same
            // sizes in the same order.
            if (candidate->Nom_Fichier_Original_Link_Info().compare(copied->Nom_Fichier_Original_Link_Info(),
                                                                    Qt::CaseInsensitive)
                    != 0
                || copied->Get_Nb_LGL() < 1 || copied->Get_LGL(0) == nullptr
                || !sameSizesElsewhere(destination, candidate, destFabric, copied->Get_LGL(0)))
                continue;
            matched = k;
            short const layers = destination->Get_Nb_Layers();
            // Held by the smart pointer until it is complete, so a failure while filling it frees
            // it; the style takes it over at the release below.
            std::unique_ptr<CDbLayerGrandeursObjectTable> made(
                Nouvelle_Liste_N_Grandeurs_Layer(copiedList->Get_Nb_Grandeurs_Style(), layers, err));
            if (*err != 0 || made == nullptr)
                return;
            fillBreakdown(made.get(), copiedList, sourceFabric, t, groups, srcLayer, active, err);
            if (*err != 0)
                return;
            made->No_Tissu = destFabric;
            candidate->Ajoute_Sur_Liste_De_BreakDowns_Par_Tissu(made.release());
        }
        if (matched == 0) {
            ++i;
            continue;
        }
        // The index does not advance after a removal, because the next style slides into its
        // place. With styles 2, 5, 7 and a match at position 1, the list becomes 2, 7 and position
        // 1 now holds 7.
        lists.styles.remove(i);
        for (int j = 0; j < lists.copyList.size(); ++j) {
            // Tested against sourceStyles, since pieceStyles is being rewritten. If source style 2
            // were matched to destination style 3, its pieces would otherwise be taken for source
            // style 3 on a later turn.
            if (lists.sourceStyles.at(j) != t)
                continue;
            lists.pieceStyles[j] = matched;
            // The zero mark keeps Ajoute_Styles_Document_Destin from giving these pieces a new
            // style number.
            lists.newStyleMarks[j] = 0;
        }
    }
}

// Steps 6 to 8: the pieces and styles to bring over.
void buildLists(CDbTissusObject* sourceFabric, CDbGrPolysObject* groups, bool wholeStyles, PasteLists& lists,
                short* err)
{
    Construit_Liste_Index_Pieces(groups, &lists.copyList);
    // The sizes are noted now, while the polygons still carry the source's piece and size indices.
    // Once renumbered they point at destination pieces, where these size records can no longer be
    // looked up.
    forEachOwnPolygon(groups, [&](CDbPolygone* q) {
        if (*err != 0)
            return;
        if (!sourceFabric->Poly_De_Grandeur_CutDown(q, err) || *err != 0)
            return;
        CDbPieceObject* const piece = sourceFabric->Trouve_Piece_Selon_Index(q->Index_Piece, err);
        if (*err != 0 || piece == nullptr)
            return;
        CDbPieceGrandeurObject const* const size = piece->Get_Piece_Grandeur(q->Index_Grandeur);
        lists.cutDownSizes.push_back(CDbDeuxIndicesObject{size->No_Grandeur, size->Valeur_CD});
    });
    if (*err != 0)
        return;
    Construit_Liste_Index_Styles(sourceFabric, lists.copyList, &lists.styles, err);
    if (*err != 0)
        return;
    if (wholeStyles) {
        lists.copyList.clear();
        // Positions count from 1 along the piece chain, the same numbering that
        // Trouve_Piece_Selon_Index is given below.
        short position = 1;
        for (CDbPieceObject* p = sourceFabric->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante(), ++position) {
            if (lists.styles.contains(p->Get_No_Style_Piece()))
                lists.copyList.append(position);
        }
    } else {
        lists.copyList.clear();
        Construit_Liste_Index_Pieces(groups, &lists.copyList);
    }
    // The rank after sorting decides the index a piece gets in the destination, and the parallel
    // lists are filled from this order. Sorting after them would tie pieces to the wrong styles.
    std::sort(lists.copyList.begin(), lists.copyList.end());
    for (short position : lists.copyList) {
        CDbPieceObject* const piece = sourceFabric->Trouve_Piece_Selon_Index(position, err);
        if (*err != 0 || piece == nullptr)
            return;
        lists.pieceStyles.append(piece->Get_No_Style_Piece());
    }
    // All three lists start equal: one is rewritten to destination numbers, one stays as the
    // reference and one serves as the marks.
    lists.sourceStyles = lists.pieceStyles;
    lists.newStyleMarks = lists.pieceStyles;
}

// Step 10: the source layer's cut-down pairs that the copies use; null without a table.
std::unique_ptr<CDbDisplayGrandCutDownLayerObjectTable> usedCutDownPairs(CDbTissusObject* sourceFabric,
                                                                         short srcLayer, CDbGrPolysObject* groups,
                                                                         short* err)
{
    // Null is returned both for a layer without a table and for a failure, so the caller must look
    // at the error code to tell them apart.
    CDbLayerTissuObject* const layer = Layer_Tissu_Ou_Erreur(*sourceFabric, srcLayer, err);
    if (*err != 0 || layer == nullptr || layer->Display_Cut_Down == nullptr)
        return nullptr;
    std::unique_ptr<CDbDisplayGrandCutDownLayerObjectTable> kept(new CDbDisplayGrandCutDownLayerObjectTable());
    for (CDbGrandeurCutDownDisplayObject const& entry : *layer->Display_Cut_Down) {
        CDbPieceObject* const first = sourceFabric->Premiere_Piece_Style_Tissu(entry.No_Style, err);
        if (*err != 0 || first == nullptr)
            return nullptr;
        // The lookup has its own code, which is not passed on: a pair unknown to the style's first
        // piece does not by itself end the paste.
        short lookup = 0;
        short const index = first->Trouve_Piece_Index_Grandeur(entry.Premiere_Grandeur, entry.Seconde_Grandeur, &lookup);
        bool const used = Ind_Grand_De_Style_Existe_Dans_Copie(sourceFabric, groups, entry.No_Style, index, err);
        if (*err != 0)
            return nullptr;
        if (used)
            kept->append(entry);
    }
    return kept;
}

// Steps 14 and 15: the cut-down copies take the destination's size records, which the
// destination layer's cut-down pairs must know.
void settleCutDownCopies(CDbTissusObject* fabric, short layer, CDbGrPolysObject* groups,
                         std::vector<CDbDeuxIndicesObject> const& pairs, short* err)
{
    // Advances for each cut-down polygon, not for each polygon. The walk must meet them in the
    // order buildLists did, so the chain must not be reordered between the two.
    std::size_t j = 0;
    forEachOwnPolygon(groups, [&](CDbPolygone* q) {
        if (*err != 0)
            return;
        if (!fabric->Poly_De_Grandeur_CutDown(q, err) || *err != 0)
            return;
        // More cut-down copies than were recorded means that the two walks no longer agree.
        if (j >= pairs.size()) {
            *err = kNoCutDownEntry;
            return;
        }
        CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(q->Index_Piece, err);
        if (*err != 0 || piece == nullptr)
            return;
        // The size is found again by its two numbers, because its index may differ from piece to
        // piece. If the pair 10 and 8 was index 6 in the source and is index 9 in the new piece,
        // the polygon and its twin both take 9.
        short const index = piece->Trouve_Piece_Index_Grandeur(pairs[j].Avant, pairs[j].Apres, err);
        if (*err != 0)
            return;
        q->Index_Grandeur = index;
        if (q->Poly_Cut_Down != nullptr)
            q->Poly_Cut_Down->Index_Grandeur = index;
        ++j;
    });
    if (*err != 0)
        return;
    CDbLayerTissuObject* const target = Layer_Tissu_Ou_Erreur(*fabric, layer, err);
    if (*err != 0)
        return;
    // This second pass checks and changes nothing. The table is looked at only when a cut-down
    // polygon turns up, so a paste without such copies succeeds on a layer that has none.
    forEachOwnPolygon(groups, [&](CDbPolygone* q) {
        if (*err != 0)
            return;
        if (!fabric->Poly_De_Grandeur_CutDown(q, err) || *err != 0)
            return;
        if (target == nullptr || target->Display_Cut_Down == nullptr) {
            *err = kNoCutDownTable;
            return;
        }
        CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(q->Index_Piece, err);
        if (*err != 0 || piece == nullptr)
            return;
        CDbPieceGrandeurObject const* const size = piece->Get_Piece_Grandeur(q->Index_Grandeur);
        short const position = target->Display_Cut_Down->Retourne_Ind_Grand_CD_Display_Si_Existe(
            size->No_Grandeur, size->Valeur_CD, piece->Get_No_Style_Piece());
        // Positions count from 1 and zero means not found, hence the minus 1 when the entry is
        // read.
        if (position == 0) {
            *err = kNoCutDownEntry;
            return;
        }
        CDbGrandeurCutDownDisplayObject const& entry = target->Display_Cut_Down->at(position - 1);
        short lookup = 0;
        // The piece must also know the pair that the table's entry describes. The returned index
        // decides; the lookup code is not used.
        if (piece->Trouve_Piece_Index_Grandeur(entry.Premiere_Grandeur, entry.Seconde_Grandeur, &lookup) == 0)
            *err = kNoCutDownEntry;
    });
}

// The inserted objects still on the layer: pairing and the unfold free groups they
// take off, which an undo must not reach.
QList<CDbMarkerObject*> stillOnLayer(QList<CDbMarkerObject*> const& inserted, QSet<CDbMarkerObject*> const& groups,
                                     CDbTissusObject* fabric, short layer)
{
    // Some pointers in the inserted list may belong to groups already freed. They are compared by
    // address and never followed; do not add a cast or a member call on them here.
    QSet<CDbMarkerObject*> live;
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant)
        live.insert(g);
    QList<CDbMarkerObject*> kept;
    for (CDbMarkerObject* object : inserted) {
        // Lines and texts are not in the groups set and are kept without a test, as the fold
        // treatment concerns groups.
        if (!groups.contains(object) || live.contains(object))
            kept.append(object);
    }
    return kept;
}

} // namespace OtherFabricPaste

// Runs in three phases. The first trims the scrap and settles the cases that need no new pieces.
// The second builds the lists and matches styles while the copies still carry source indices, so a
// failure there keeps the scrap. The third starts with the renumbering: styles, pieces and sizes
// are created, the copies inserted and folds treated, with PasteState cleaning up on each exit.
void CopyPasteCommand::Paste_Dans_Tissus_Different(boost::shared_ptr<Document> document, short section, short layer,
                                                   bool wholeStyles, short* err)
{
    using namespace OtherFabricPaste;
    KIV_ASSERT(document != nullptr && err != nullptr);
    *err = 0;
    CDbMarkerDrawing* const drawing = document->drawing().get();
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    CDbMarkerDrawing* const source = scrap.Dessin_Source;
    // The simulated refresh borrows the drawing's refresh record: a refresh under way
    // would lose its own.
    if (drawing == nullptr || source == nullptr || drawing->Pattern_Refresh != nullptr)
        return;
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    CDbTissusObject* const sourceFabric = source->Avoir_Tissu(short(scrap.Tissu_Source - 1));
    if (fabric == nullptr || sourceFabric == nullptr) {
        *err = kErreurPasDeTissu;
        return;
    }
    // Before the layer's width is read, as the paste into the copied fabric does.
    if (Layer_Tissu_Ou_Erreur(*fabric, layer, err) == nullptr)
        return;
    short const srcLayer = scrap.Layer_Source;
    double const srcWidth = sourceFabric->Get_Largeur_Layer_Tissu(srcLayer);
    double const destWidth = fabric->Get_Largeur_Layer_Tissu(layer);
    // Taken before the insertion: it starts the chain of groups placed earlier, whose size indices
    // are adjusted apart from those of the copies.
    CDbGrPolysObject* const firstPlaced = fabric->Premier_GrPolys_Layer(layer);
    // Must be counted before pieces are brought over, as the new indices are computed from it.
    short const piecesBefore = pieceCount(fabric);
    // Remembered before trimming, to tell a scrap whose groups were all too wide from one that
    // held just lines or texts; the first case warns even though the rest is pasted.
    bool const hadGroups = scrap.Groupes != nullptr;

    if (srcWidth > destWidth)
        trimToWidth(scrap, destWidth + kWidthAllowance);

    if (scrap.Groupes == nullptr) {
        if (holdsLinesOrTexts(scrap)) {
            document->undoStack()->clear();
            // No list is handed over for the inserted objects, so the insertion pushes the undo
            // step itself. The copies are not marked as pasted here.
            Inserer_Liste_Groupes_Dans_Tissu_Et_Ajuste_Bundles(document, section, fabric, layer, false, err);
            if (*err != 0)
                return;
            if (hadGroups)
                warnNothingFits();
        } else {
            warnNothingFits();
        }
        scrap.Vider_Private_Scrap();
        return;
    }

    // Deplier_Et_Replier_Au_Besoin picks folded groups by the Invalide flag. Groups flagged before
    // this paste are dealt with first, or they could be unfolded and moved along with the copies.
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant) {
        if (!g->Invalide)
            continue;
        g->Enlever_Id_Invalide_GrPolys(drawing, fabric, err);
        if (*err != 0)
            return;
    }
    bool const sourceHybrid = sourceFabric->Est_Tissu_Hybride();
    bool const destHybrid = fabric->Est_Tissu_Hybride();
    // Between two hybrid fabrics the groups go in as they are: no styles or pieces are brought
    // over and no fold treatment follows.
    if (sourceHybrid && destHybrid) {
        document->undoStack()->clear();
        Inserer_Liste_Groupes_Dans_Tissu_Et_Ajuste_Bundles(document, section, fabric, layer, false, err);
        if (*err != 0)
            return;
        scrap.Vider_Private_Scrap();
        return;
    }
    // Nothing has been inserted on this path, so the undo history is left alone.
    if (sourceHybrid != destHybrid) {
        warnNothingFits();
        scrap.Vider_Private_Scrap();
        return;
    }

    document->undoStack()->clear();
    CDbChemin2IndicesObjectTable* madeTable = nullptr;
    // One entry is made for each style now in the drawing; Ajoute_Styles_Document_Destin appends
    // one for each style it creates.
    CDbChemin2IndicesObjectTable::Creation_Liste_Index_Styles(styleCount(drawing), &madeTable);
    std::unique_ptr<CDbChemin2IndicesObjectTable> styleIndexTable(madeTable);

    PasteLists lists;
    buildLists(sourceFabric, scrap.Groupes, wholeStyles, lists, err);
    if (*err != 0)
        return;
    short const srcFabric = source->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(sourceFabric);
    short const destFabric = drawing->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
    matchStyles(source, drawing, sourceFabric, srcFabric, destFabric, srcLayer, scrap.Groupes, lists, err);
    if (*err != 0)
        return;
    // The last step that reads the copies' source piece indices; it has to stay ahead of the
    // renumbering.
    std::unique_ptr<CDbDisplayGrandCutDownLayerObjectTable> pairs
        = usedCutDownPairs(sourceFabric, srcLayer, scrap.Groupes, err);
    if (*err != 0)
        return;

    PasteState state;
    state.drawing = drawing;
    // Set before the first index changes, so that a failure at whatever later step empties the
    // scrap.
    state.renumbered = true;
    auto renumber = [&lists, piecesBefore](CDbPolygone* q) {
        if (q == nullptr)
            return;
        // New pieces are numbered after the existing ones in copyList order. With 12 pieces before
        // and copyList 3, 7, index 3 becomes 13 and index 7 becomes 14. This must run once per
        // polygon, as a new index could itself be in the list. An index not in the list is left as
        // it is.
        int const p = lists.copyList.indexOf(q->Index_Piece);
        if (p >= 0)
            q->Index_Piece = short(piecesBefore + p + 1);
    };
    forEachOwnPolygon(scrap.Groupes, [&renumber](CDbPolygone* q) {
        renumber(q);
        renumber(q->Poly_Cut_Down);
    });

    // Only styles without a match are still in the list. The size tests inside use the copies'
    // size indices, which are still the source's, so this has to come before settleCutDownCopies.
    Ajoute_Styles_Document_Destin(lists.styles, &lists.pieceStyles, lists.newStyleMarks, styleIndexTable.get(),
                                  scrap.Groupes, srcFabric, destFabric, srcLayer, layer, source, drawing, err);
    if (*err != 0)
        return;

    CDbPatternRefreshObject* sourceRecord = nullptr;
    CDbPatternRefreshObject* destinationRecord = nullptr;
    Produire_Refresh_Simule(source, drawing, lists.copyList, lists.pieceStyles, pairs.get(), &sourceRecord,
                            &destinationRecord, err);
    pairs.reset();
    short ignored = 0;
    // Released before the error is tested, so that it goes on a failure too; its own code is
    // dropped to keep the one from the step above.
    Detruire_Pattern_Refresh_Hdl(&sourceRecord, &ignored);
    // Handed to the drawing before the error is tested, so that PasteState releases the record if
    // the production failed halfway.
    drawing->Pattern_Refresh = destinationRecord;
    if (*err != 0)
        return;
    Rafraichir_Document_Simule(drawing, destinationRecord, scrap.Groupes, piecesBefore, err);
    if (*err != 0)
        return;

    settleCutDownCopies(fabric, layer, scrap.Groupes, lists.cutDownSizes, err);
    if (*err != 0)
        return;

    Update_Tissus_Sens_Vetement(drawing, err);
    if (*err != 0)
        return;
    Ajuster_Index_Styles_Dans_Les_Styles_Tissu(drawing, *styleIndexTable, err);
    if (*err != 0)
        return;
    styleIndexTable.reset();
    // Released here, not left to PasteState, so that a failure is reported. The pointer is cleared
    // before the test to prevent a second release on return.
    Detruire_Refresh_Simule(drawing, &drawing->Pattern_Refresh, err);
    drawing->Pattern_Refresh = nullptr;
    if (*err != 0)
        return;
    drawing->Refaire_La_Table_En_Mono_Layer(layer, err);
    if (*err != 0)
        return;
    // The size table of the layer has just been rebuilt, so the groups placed earlier need their
    // display size indices set again, as do the copies after them.
    if (firstPlaced != nullptr) {
        Ajuster_Index_Grandeur_Table(drawing, layer, firstPlaced, err);
        if (*err != 0)
            return;
    }
    Ajuster_Index_Grandeur_Table(drawing, layer, scrap.Groupes, err);
    if (*err != 0)
        return;

    QList<CDbMarkerObject*> inserted;
    Inserer_Liste_Groupes_Dans_Tissu_Et_Ajuste_Bundles(document, section, fabric, layer, true, err, &inserted);
    if (*err != 0)
        return;
    // Sorted out while all inserted objects are alive: after the treatment some may be freed, and
    // a dynamic cast on them would be undefined.
    QSet<CDbMarkerObject*> insertedGroups;
    for (CDbMarkerObject* object : inserted) {
        if (dynamic_cast<CDbGrPolysObject*>(object) != nullptr)
            insertedGroups.insert(object);
    }
    // Kept apart from the caller's code so that the undo step for the surviving objects is pushed
    // even when the treatment fails; the code is passed on after that.
    short treatment = 0;
    Traitement_Copie_Entre_Fold_Et_Plain(document, sourceFabric, fabric, layer, &treatment);
    // Pushed only now: the treatment frees groups that a command made before it would
    // still name.
    QList<CDbMarkerObject*> const kept = stillOnLayer(inserted, insertedGroups, fabric, layer);
    if (!kept.isEmpty())
        document->pushAddCmdUndo(kept, fabric, layer, tr("Paste"));
    *err = treatment;
    if (*err != 0)
        return;
    // Stops PasteState from emptying the scrap a second time.
    state.done = true;
    scrap.Vider_Private_Scrap();
}

// For each listed source style, makes a destination style with one breakdown list, quantities kept
// only for sizes the copies use, and appends it to the drawing. Its new number goes to the marked
// pieces. Styles made before a failure stay in the drawing.
void Ajoute_Styles_Document_Destin(QVector<short> const& styles, QVector<short>* pieceStyles,
                                   QVector<short> const& newStyleMarks, CDbChemin2IndicesObjectTable* styleIndexTable,
                                   CDbGrPolysObject* groups, short srcFabricIndex, short destFabricIndex,
                                   short srcLayer, short destLayer, CDbMarkerDrawing* source,
                                   CDbMarkerDrawing* destination, short* err)
{
    using namespace OtherFabricPaste;
    KIV_ASSERT(pieceStyles != nullptr && styleIndexTable != nullptr && source != nullptr && destination != nullptr
               && err != nullptr);
    *err = 0;
    // The numbers on entry are kept because new ones are written into the same list. With styles 1
    // and 2 copied into a drawing that has one style, style 1 becomes 2; comparing with the live
    // list would then turn those pieces into 3 on the next turn.
    QVector<short> const onEntry = *pieceStyles;
    CDbTissusObject* const sourceFabric = source->Avoir_Tissu(short(srcFabricIndex - 1));
    for (short t : styles) {
        CDbStyleObject* const copied = source->Avoir_Style(short(t - 1));
        CDbLayerGrandeursObjectTable* const copiedList
            = copied != nullptr ? copied->Trouver_Liste_Grandeurs_Layer(srcFabricIndex, err) : nullptr;
        if (*err != 0 || copiedList == nullptr) {
            *err = kErreurPasDeListeDeGrandeurs;
            return;
        }
        short const n = copiedList->Get_Nb_Grandeurs_Style();
        t_Gradation* const nest = copied->Get_Grading_Style() != nullptr ? new t_Gradation(copied->Get_Grading_Style())
                                                                         : nullptr;
        std::unique_ptr<CDbStyleObject> made(new CDbStyleObject(1, n, destination->Get_Nb_Layers(), nest));
        made->Version_Patron = copied->Version_Patron;
        made->Set_Nom_Fichier_Original_Link_Info(copied->Nom_Fichier_Original_Link_Info());
        fillBreakdown(made->Get_LGL(0), copiedList, sourceFabric, t, groups, srcLayer, destLayer, err);
        if (*err != 0)
            return;
        made->Set_Index_Tissu_L_BreakDowns(0, destFabricIndex);
        if (destination->Styles == nullptr)
            destination->Styles = new CDbStyleObjectTable();
        destination->Styles->Ajoute_Un_Style(made.release());
        // Style numbers count from 1, so the size after appending is the number of the new style.
        short const number = short(destination->Styles->size());
        // The zero stands where an earlier number would be: the style is new to this drawing.
        styleIndexTable->append(CDbDeuxIndicesObject{0, number});
        for (int j = 0; j < pieceStyles->size() && j < onEntry.size() && j < newStyleMarks.size(); ++j) {
            if (onEntry.at(j) == t && newStyleMarks.at(j) != 0)
                (*pieceStyles)[j] = number;
        }
    }
}

// Looks at the index alone, on the polygon and on its twin, whatever style their piece has. An
// empty chain answers false.
bool Ind_Grand_Existe_Dans_Copie(CDbGrPolysObject* groups, short sizeIndex)
{
    bool found = false;
    OtherFabricPaste::forEachOwnPolygon(groups, [&found, sizeIndex](CDbPolygone* q) {
        if (q->Index_Grandeur == sizeIndex || (q->Poly_Cut_Down != nullptr && q->Poly_Cut_Down->Index_Grandeur == sizeIndex))
            found = true;
    });
    return found;
}

// Indices up to realSizeCount are real sizes and are skipped; those above it are cut-down sizes.
// With 5 real sizes, a polygon of index 6 whose record holds the numbers 10 and 8 answers true for
// either of them. The record is read from the style's first piece in the fabric.
bool La_Grand_Existe_Dans_Un_Poly_Grandeur_CD(CDbTissusObject* fabric, short style, CDbGrPolysObject* groups,
                                              short realSizeCount, short sizeNumber, short* err)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr);
    *err = 0;
    for (CDbGrPolysObject* g = groups; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
            if (q->Index_Grandeur <= realSizeCount)
                continue;
            CDbPieceObject* const first = fabric->Premiere_Piece_Style_Tissu(style, err);
            if (*err != 0)
                return false;
            // Checked before the size record is read, since the polygon's index may lie beyond the
            // sizes of this piece.
            if (first == nullptr || q->Index_Grandeur > first->Get_Nombre_De_Grandeurs_Piece()) {
                *err = kErreurIntrouvable;
                return false;
            }
            CDbPieceGrandeurObject const* const size = first->Get_Piece_Grandeur(q->Index_Grandeur);
            if (size->No_Grandeur == sizeNumber || size->Valeur_CD == sizeNumber)
                return true;
        }
    }
    return false;
}

// Chooses the treatment from the two fold modes, 0 being plain and 1 to 3 folded. Plain into
// folded pairs the pieces, folded into plain unfolds them, and between two folded fabrics the
// pieces are unfolded at the near or far edge as needed. Other modes are left untreated.
void Traitement_Copie_Entre_Fold_Et_Plain(boost::shared_ptr<Document> document, CDbTissusObject* source,
                                          CDbTissusObject* destination, short layer, short* err)
{
    KIV_ASSERT(document != nullptr && source != nullptr && destination != nullptr && err != nullptr);
    *err = 0;
    CDbMarkerDrawing* const drawing = document->drawing().get();
    int const from = source->Mode_Pli;
    int const to = destination->Mode_Pli;
    // The source width is read through the scrap, so the scrap must not be emptied before this
    // runs.
    double const srcWidth = source->Get_Largeur_Layer_Tissu(Private_Scrap_Data::instance().Layer_Source);
    double const destWidth = destination->Get_Largeur_Layer_Tissu(layer);
    bool const sameWidth = Egal_Zero(destWidth - srcWidth, 0.00006);
    auto const folded = [](int mode) { return mode >= 1 && mode <= 3; };
    auto const refold = [&](short mode) {
        Deplier_Et_Replier_Au_Besoin(drawing, 1, destination, layer, mode, false, err);
    };
    if (from == 0 && to == 0)
        return;
    if (from == 0 && folded(to)) {
        DbCommun::Traite_Pairer(document, destination, layer, true, err);
        return;
    }
    if (folded(from) && to == 0) {
        DbCommun::Traite_Deplier_Un_Layer_Tissu(drawing, 1, destination, layer, short(from), destWidth * 0.5, true, err);
        // Unfolded pieces can take up to twice the folded width. From a folded width of 80 into a
        // plain 150, 160 is more than 150 plus the allowance, so the pieces that stick out must be
        // looked for.
        if (*err != 0 || 2.0 * srcWidth <= destWidth + OtherFabricPaste::kWidthAllowance)
            return;
        // The selection is cleared first, because the step below takes off whatever is selected;
        // the pasted copies would otherwise leave the layer with the ones that stick out.
        Annuler_Selection_Layer(drawing, destination, layer, false);
        Selection_Groupes_Sortis_Tissus(drawing, destination, layer, destWidth, err);
        if (*err != 0)
            return;
        destination->Remonter_GrPolys_Selection(drawing, layer, layer, false, false, err);
        return;
    }
    if (!folded(from) || !folded(to))
        return;
    // With the same fold on both sides, pieces at the near line already lie right; the others
    // depend on the fabric's width and are treated only when it differs.
    if (from == to) {
        if (!sameWidth)
            refold(2);
        return;
    }
    if (to == 3 || (from == 2 && to == 1) || (from == 3 && to == 1)) {
        refold(2);
        return;
    }
    if (from == 1 && to == 2) {
        refold(1);
        return;
    }
    // From 3 into 2.
    refold(1);
    // Deplier_Et_Replier_Au_Besoin resets the error code on entry, so a second call after a
    // failure would hide it.
    if (*err == 0 && !sameWidth)
        refold(2);
}

// Mode 1 takes the flagged folded groups whose bottom lies on the near fold line, mode 2 those
// above it; a bottom exactly at the tolerance counts as on the line in both. Each chosen group's
// first polygon is unfolded and then moved back against its edge. The work stops at the first
// failure, and groups already treated stay so.
void Deplier_Et_Replier_Au_Besoin(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                  short mode, bool, short* err)
{
    using namespace OtherFabricPaste;
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && err != nullptr);
    *err = 0;
    // Chosen before anything is unfolded, because unfolding changes the groups that the walk and
    // its tests read.
    std::vector<CDbGrPolysObject*> chosen;
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant) {
        if (g->getWorkSection() != section || !g->Plie || !g->Invalide || g->Premier_Poly == nullptr)
            continue;
        double const bottom = g->Get_Rect_Englobant_GrPolys().Bas;
        if (mode == 1 && bottom > kOnFoldLine)
            continue;
        if (mode == 2 && bottom <= kOnFoldLine)
            continue;
        chosen.push_back(g);
    }
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    for (CDbGrPolysObject* g : chosen) {
        CDbPolygone* const polygon = g->Premier_Poly;
        // Unfolding may shift the outline, so the left edge is noted beforehand and restored by
        // the move below.
        double const left = polygon->Rect_Englobant.Gauche;
        DbGroupeUtility::Deplier_poly(drawing, fabric, layer, g, polygon, err);
        if (*err != 0)
            return;
        // The bounds must be recomputed from the unfolded outline, since both moves are measured
        // from them.
        polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
        Rect_Reel const now = polygon->Rect_Englobant;
        // Mode 1 brings the bottom to 0: a bottom of -10 moves the piece up by 10. Mode 2 brings
        // the top to the layer's width: on a width of 150, a top of 170 moves it down by 20.
        if (mode == 1)
            polygon->Translate_Poly(t_Point2D(left - now.Gauche, -now.Bas));
        else if (mode == 2)
            polygon->Translate_Poly(t_Point2D(left - now.Gauche, width - now.Haut));
    }
}

} // namespace KivSystem
