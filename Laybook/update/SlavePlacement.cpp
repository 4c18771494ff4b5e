/*
 * Builds a slave marker from a master that is already laid: each placed master polygon is matched
 * to a slave piece and size, and a new polygon goes to the same place with the master's scale,
 * symmetry, rotation and bundle. Two drivers share one walk over the master's groups and differ in
 * the matcher they give it, one working through fused styles, the other through a reference
 * record. The walk takes a polygon with its cut-down partner, places both, then replays the
 * master's contour levels (cut-down, blocking, fold) on the new groups. Two flags carried from
 * polygon to polygon decide whether that replay runs. Steps report through *error, and the drivers
 * stop at the first non-zero code. Lengths, bundles and selection are put right only after the
 * placing, since they depend on the finished layer.
 */
#include "Laybook/update/SlavePlacement.h"

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/document/Pieces_Identiques.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/placement/Compaction_Filet.h"
#include "Laybook/placement/RestaurerPoly.h"
#include "Laybook/update/DbCommunReference.h"
#include "Laybook/update/Fusion_Styles_Data.h"
#include "Laybook/update/StyleLayerSlave.h"

#include <QString>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace KivSystem {

namespace {

// Reported when the master fabric is null, the master piece's style number lies outside the style
// table, or the slave style has no size list for the fabric.
constexpr short kEsclaveErreurStyle = 3047;
// Reported when the slave drawing and the two fabrics do not have the same number of layers.
constexpr short kEsclaveErreurLayers = 3054;
// Reported when two groups are to be joined but the first has no polygon or its polygon has no
// cut-down record.
constexpr short kEsclaveErreurCutDown = 3063;
// Preset before the fusion lookup; finding it again afterwards means that no slave size was given.
constexpr short kEsclaveAucuneGrandeur = -32000;
// Bundle codes are character codes starting at this one, so code minus 65 is a 0-based rank: 65
// gives 0, 67 gives 2.
constexpr short kEsclaveCodeBundleA = 65;
// Below this a length or a coordinate counts as zero.
constexpr double kEsclaveLongueurNulle = 0.00006;
// Kinds of the derived contour levels.
constexpr int kEsclaveSorteBlocking = 1;
// These kinds are compared with Sorte_liste_vect_poly, which holds one kind for each contour level
// of a polygon.
constexpr int kEsclaveSorteCutDown = 2;
constexpr int kEsclaveSortePli = 3;

// The two transformation flags of step "decide on the transformations": they live for
// one driver run and pass from polygon to polygon, layer to layer, within it.
struct Esclave_Etat_Parcours
{
    // The plain flag of the last first polygon that matched. A polygon without a match leaves it
    // as it was, so it also acts on the polygons that follow.
    bool Premier = false;
    // The plain flag of the last partner that was placed. While true it stops every replay, and
    // only a later partner placed without the flag clears it.
    bool Second = false;
};

// Whether the master polygon matches a slave piece, with the piece, its position in the
// slave chain and the slave size index.
typedef std::function<bool(CDbPolygone* polygon, short partKind, short* error, CDbPieceObject** piece,
                           short* position, short* sizeIndex)>
    Esclave_Correspondance;

// -1 marks a polygon that is not a part of a cut. A part with any other value is neither copied
// with its blocking nor replayed when it stands alone.
bool Esclave_Entier(CDbPolygone const* polygon)
{
    return polygon->Partie_Coupee == -1;
}

// Second parts are not placed by the walk, neither as the polygon of the chain nor as its partner.
bool Esclave_Seconde_Partie(CDbPolygone const* polygon)
{
    return polygon->Partie_Coupee == 0;
}

void Esclave_Vider_Sorties(CDbPieceObject** piece, short* position, short* sizeIndex)
{
    *piece = nullptr;
    *position = 0;
    *sizeIndex = 0;
}

// The pair -1, -1 is a marker, not a bundle: the fusion driver looks for it once the layer is
// complete and replaces it with a real bundle. It must therefore not be given to a polygon that
// should keep its bundle.
void Esclave_Fixer_Bundle(CDbGrPolysObject* group, short code, short index)
{
    group->Set_Index_Bundle_Poly(code);
    group->Set_Index_Bundle_Table_Poly(index);
}

// Places one master polygon (P or its partner) when it matches.
bool Esclave_Placer_Si_Correspond(CDbMarkerDrawing* slave, CDbTissusObject* slaveFabric, short layer,
                                  Esclave_Correspondance const& matcher, CDbPolygone* polygon, short partKind,
                                  bool plain, double xOffset, CDbGrPolysObject** group, short* error)
{
    // The matcher runs here even when the caller has already asked it, because the piece, position
    // and size it finds are needed for the creation. Without a match *group is left untouched, so
    // the caller must have set it to null.
    CDbPieceObject* piece = nullptr;
    short position = 0;
    short sizeIndex = 0;
    bool const matched = matcher(polygon, partKind, error, &piece, &position, &sizeIndex);
    if (*error != 0 || !matched)
        return false;
    Creer_Et_Placer_Un_Poly_Slave(slave, slaveFabric, layer, plain, polygon, piece, sizeIndex, position, xOffset,
                                  group, error);
    return *error == 0;
}

bool Esclave_Correspond(Esclave_Correspondance const& matcher, CDbPolygone* polygon, short partKind, short* error)
{
    // A pure question: the piece, position and size found are dropped. The caller needs the answer
    // for both polygons before it places the first, as the plain flag depends on it.
    CDbPieceObject* piece = nullptr;
    short position = 0;
    short sizeIndex = 0;
    return matcher(polygon, partKind, error, &piece, &position, &sizeIndex);
}

// One master polygon and its cut-down partner: placement, bundles and the replay of the
// master's derived levels.
void Esclave_Traiter_Poly_Maitre(CDbMarkerDrawing* slave, CDbTissusObject* masterFabric,
                                 CDbTissusObject* slaveFabric, short slaveLayer, double xOffset,
                                 Esclave_Correspondance const& matcher, Esclave_Etat_Parcours& state,
                                 CDbPolygone* p, short* error)
{
    // A polygon with its own record keeps ofSize and ofPiece false, so its bundle is copied as it
    // stands. Only without one is the fabric asked whether the cut-down comes from the size or
    // from the piece.
    CDbCutDownObject* record = p->Pos_Cut_Down;
    bool ofSize = false;
    bool ofPiece = false;
    if (record == nullptr) {
        masterFabric->Pos_Cut_Down_Poly_De_Grandeur_Ou_Piece(p, error, &ofSize, &ofPiece, &record);
        if (*error != 0)
            return;
    }
    // For a cut-down of the piece the matcher must compare the master piece's first and second
    // cut-down pieces (1 and 2) instead of the piece itself (0). The reference matcher ignores
    // this kind.
    short const kindP = ofPiece ? short(1) : short(0);
    short const kindR = ofPiece ? short(2) : short(0);
    CDbPolygone* const r = p->Poly_Cut_Down;

    CDbGrPolysObject* groupP = nullptr;
    CDbGrPolysObject* groupR = nullptr;
    bool placedP = false;
    bool placedR = false;
    bool matchedP = false;
    // A second part leaves matchedP false, so nothing is placed for it, but its partner is still
    // tried below.
    if (!Esclave_Seconde_Partie(p)) {
        matchedP = Esclave_Correspond(matcher, p, kindP, error);
        if (*error != 0)
            return;
    }
    if (matchedP) {
        // Plain means placed without the master's fold flag and blocking. A whole polygon alone is
        // not plain and a cut part alone is. With a partner only the partner counts: unless it is
        // whole and matches too, the pair cannot be rebuilt and the first is placed plain.
        bool plain = !Esclave_Entier(p);
        if (r != nullptr) {
            bool const partnerWholeAndMatching
                = Esclave_Entier(r) && Esclave_Correspond(matcher, r, kindR, error);
            if (*error != 0)
                return;
            plain = !partnerWholeAndMatching;
        }
        placedP = Esclave_Placer_Si_Correspond(slave, slaveFabric, slaveLayer, matcher, p, kindP, plain, xOffset,
                                               &groupP, error);
        if (*error != 0)
            return;
        // The bundle is chosen later, once the layer is complete; see the driver that looks for
        // -1.
        if (placedP && ofSize)
            Esclave_Fixer_Bundle(groupP, -1, -1);
        state.Premier = plain;
    }
    if (r != nullptr && !Esclave_Seconde_Partie(r)) {
        // The partner is plain when it is itself a cut part, or when the first polygon is a cut
        // part that was matched. A first polygon that did not match does not make a whole partner
        // plain.
        bool const plain = (!Esclave_Entier(p) && matchedP) || !Esclave_Entier(r);
        placedR = Esclave_Placer_Si_Correspond(slave, slaveFabric, slaveLayer, matcher, r, kindR, plain, xOffset,
                                               &groupR, error);
        if (*error != 0)
            return;
        if (placedR) {
            state.Second = plain;
            // Both halves of a cut piece belong to one bundle, so the partner takes the identity
            // of the master's first polygon rather than the one it received at its creation.
            if (ofPiece)
                Esclave_Fixer_Bundle(groupR, p->Bundle_Lettre, p->No_Bundle);
            else if (ofSize)
                Esclave_Fixer_Bundle(groupR, -1, -1);
        }
    }

    // From here on only the replay is decided. Second is tested before Premier, because a plain
    // partner must block the replay for this polygon and the next ones, whereas Premier ends it
    // and resets Second.
    if (state.Second)
        return;
    if (state.Premier) {
        state.Second = false;
        return;
    }
    // The partner's own levels come first, while it may still have its own group. If a cut-down is
    // among them the two groups are joined here and groupR becomes null.
    if (placedP && placedR) {
        Faire_Transformations_Par_Ordre(slave, slaveFabric, slaveLayer, nullptr, r, &groupP, &groupR, error);
        if (*error != 0)
            return;
    }
    // placedR is tested, not groupR, since the call above may already have joined the groups. The
    // record is copied only while both still exist: the join reads its alignments and offsets from
    // the first polygon and fails without them.
    if (placedP && (r == nullptr || placedR)) {
        if (groupP != nullptr && groupR != nullptr && record != nullptr)
            groupP->Dupliquer_Le_Cut_Down_Polygone(record);
        Faire_Transformations_Par_Ordre(slave, slaveFabric, slaveLayer, p, nullptr, &groupP, &groupR, error);
        if (*error != 0)
            return;
    }
    state.Second = false;
}

// The walk shared by both drivers: group by group, polygon by polygon along each chain.
void Esclave_Parcourir_Groupes(CDbMarkerDrawing* slave, CDbTissusObject* masterFabric,
                               CDbTissusObject* slaveFabric, CDbGrPolysObject* groups, short slaveLayer,
                               double xOffset, bool sectionOneOnly, bool chainOnlyWithFusion,
                               Esclave_Correspondance const& matcher, Esclave_Etat_Parcours& state, short* error)
{
    *error = 0;
    // Groups without a polygon are passed over, as are those outside work section 1 when the
    // caller asks for it.
    for (CDbGrPolysObject* group = groups; group != nullptr; group = group->Suivant) {
        if (group->Premier_Poly == nullptr)
            continue;
        if (sectionOneOnly && group->getWorkSection() != 1)
            continue;
        // With chainOnlyWithFusion a group that has no fused contours gives only its first
        // polygon; the rest of its chain is ignored.
        bool const wholeChain = !chainOnlyWithFusion || group->Contours_Fusion != nullptr;
        for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = wholeChain ? p->Poly_Suivant : nullptr) {
            Esclave_Traiter_Poly_Maitre(slave, masterFabric, slaveFabric, slaveLayer, xOffset, matcher, state, p,
                                        error);
            if (*error != 0)
                return;
        }
    }
}

void Esclave_Recalculer_Longueur(CDbTissusObject* fabric, short layer, short* error)
{
    fabric->Recalculer_Longueur_Du_Layer(layer, error);
}

void Esclave_Reference(CDbMarkerDrawing* slave, CDbTissusObject* masterFabric, CDbTissusObject* slaveFabric,
                       QVector<int> const& pieceMap, Style_Layer_Slave_Data* record, short masterLayer,
                       double xOffset, Esclave_Etat_Parcours& state, short* error)
{
    // In mode 6 the groups come from the record's block and masterLayer is a block number counted
    // from 1. In the other modes it is a layer of the master fabric. The matcher gets the same
    // number and reads it the same way, so the two must not be mixed.
    KIV_ASSERT(record != nullptr && masterFabric != nullptr && slaveFabric != nullptr);
    *error = 0;
    CDbGrPolysObject* groups = nullptr;
    bool const blocks = record->Mode == 6;
    if (blocks) {
        KIV_ASSERT(record->Blocs != nullptr);
        groups = record->Blocs->Get_Bloc_Grandeurs_Data(static_cast<short>(masterLayer - 1))->Groupes_Places;
    } else {
        groups = Layer_Tissu_Valide(*masterFabric, masterLayer).Groupes_Places;
    }
    Esclave_Correspondance const matcher = [&](CDbPolygone* polygon, short, short* err, CDbPieceObject** piece,
                                               short* position, short* sizeIndex) {
        return Piece_S_Correspond_Poly_M_Existe_Ref(masterFabric, slaveFabric, masterLayer, record, pieceMap, polygon,
                                                    err, piece, position, sizeIndex);
    };
    Esclave_Parcourir_Groupes(slave, masterFabric, slaveFabric, groups, record->Layer_Slave, xOffset, true, blocks,
                              matcher, state, error);
}

// After a mode-3 record is placed the slave layer holds one image of the master layer.
// The further images are only planned, and counted: placing them is left to the user,
// and the piece clipboard is never used for it (it would replace what the user copied).
void Esclave_Planifier_Images_Mode_3(CDbTissusObject* slaveFabric, Style_Layer_Slave_Data const& record)
{
    // Changes no marker: it works out how many more images the quantities call for and logs a
    // warning when that differs from the expected number.
    if (record.Distribution == nullptr)
        return;
    short pieceError = 0;
    CDbPieceObject* const piece = slaveFabric->Premiere_Piece_Style_Tissu(record.Style_Slave, &pieceError);
    if (piece == nullptr)
        return;
    // Both the quantities and the piece's sizes are indexed below, so the shorter of the two sets
    // the range.
    int const sizes = std::min<int>(record.Qtes_Slave.size(), piece->Get_Nombre_De_Grandeurs_Piece());
    QVector<int> placed(sizes, 0);
    for (CDbChemin2IndicesObjectTable const* entries : *record.Distribution) {
        if (entries == nullptr)
            continue;
        // Each entry is one bundle of the master, and Avant is the slave size it becomes, counted
        // from 1. Entries outside the sizes, such as 0 for no size, are not counted.
        for (CDbDeuxIndicesObject const& entry : *entries) {
            if (entry.Avant >= 1 && entry.Avant <= sizes)
                ++placed[entry.Avant - 1];
        }
    }
    // Quantities 4 and 2 with 2 and 1 already placed leave 2 and 1. The first round takes both,
    // the second finds nothing, so one further image is planned.
    QVector<int> remaining(sizes, 0);
    for (int w = 0; w < sizes; ++w)
        remaining[w] = std::max(0, record.Qtes_Slave[w] - placed[w]);
    // Sizes are compared by the height of their bounding rectangle. The index w starts at 0, while
    // the piece counts its sizes from 1.
    auto height = [piece](int w) {
        Rect_Reel const rect = piece->Get_Piece_Grandeur(static_cast<short>(w + 1))->Rect_Englobant;
        return rect.Haut - rect.Bas;
    };
    // Every round that takes something lowers the remaining total, so the plan ends.
    int images = 0;
    for (;;) {
        bool took = false;
        // One round stands for one more image. Each size present in the first image takes, from
        // what remains, the size nearest in height; on a tie the lower index wins because the
        // comparison is strict.
        for (int s = 0; s < sizes; ++s) {
            if (placed[s] <= 0)
                continue;
            int best = -1;
            double bestDistance = 1e20;
            for (int w = 0; w < sizes; ++w) {
                if (remaining[w] <= 0)
                    continue;
                double const distance = std::fabs(height(w) - height(s));
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = w;
                }
            }
            if (best < 0)
                continue;
            // Capped at what remains, so the count cannot fall below zero. As placed[s] and
            // remaining[best] are both positive here, each take lowers the total.
            remaining[best] -= std::min(placed[s], remaining[best]);
            took = true;
        }
        if (!took)
            break;
        ++images;
    }
    // The comparison needs a single master layer; when none is found the plan ends without a
    // check.
    short layer = 0;
    if (!Document_Master_Mono_Layer_Reference(&record, &layer))
        return;
    int masterTotal = 0;
    for (int value : Get_Liste_Grandeurs_Qtes_Master(&record, layer))
        masterTotal += value;
    int slaveTotal = 0;
    for (int value : record.Qtes_Slave)
        slaveTotal += value;
    if (masterTotal <= 0)
        return;
    // The first image is already laid, hence the minus one: 6 slave pieces for 3 in the master
    // give 1 further image. The division drops any remainder.
    int const expected = slaveTotal / masterTotal - 1;
    if (images != expected) {
        beep();
        DefaultLogger(2) << QStringLiteral("Reference placement: style %1 plans %2 further images of the master layer, "
                                           "%3 expected")
                                .arg(record.Style_Slave)
                                .arg(images)
                                .arg(expected);
    }
}

// The polygons of a layer and their partners.
template <class F>
void Esclave_Pour_Polys_Layer(CDbTissusObject* fabric, short layer, F&& f)
{
    // The callback gets the polygons of each chain, not their partners: one that needs a partner
    // must follow Poly_Cut_Down itself and expect null. It must not remove groups or polygons,
    // since the walk reads the next link after the call.
    for (CDbGrPolysObject* group = Layer_Tissu_Valide(*fabric, layer).Groupes_Places; group != nullptr;
         group = group->Suivant) {
        for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            f(p);
    }
}

} // namespace

// ---- Matching ----

bool Piece_S_Correspond_Poly_M_Existe(CDbMarkerDrawing* master, CDbMarkerDrawing* slave,
                                      CDbTissusObject* masterFabric, CDbTissusObject* slaveFabric, short layer,
                                      QVector<Deux_Pieces> const& pairs, Liste_Data_Fusion_Styles_Data* fusion,
                                      CDbPolygone* polygon, short partKind, short* error, CDbPieceObject** slavePiece,
                                      short* slavePosition, short* slaveSizeIndex)
{
    // Goes from the master polygon to its piece and style, through the fusion table to a slave
    // style and size, then along the slave fabric's pieces to the first that fits. False with
    // *error at 0 means no match and the polygon is simply not placed; the outputs are then null
    // and zero.
    KIV_ASSERT(master != nullptr && slave != nullptr && slaveFabric != nullptr && fusion != nullptr);
    KIV_ASSERT(polygon != nullptr && error != nullptr && slavePiece != nullptr && slavePosition != nullptr
               && slaveSizeIndex != nullptr);
    *error = 0;
    Esclave_Vider_Sorties(slavePiece, slavePosition, slaveSizeIndex);
    if (masterFabric == nullptr) {
        *error = kEsclaveErreurStyle;
        return false;
    }
    CDbPieceObject* const masterPiece = masterFabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
    if (*error != 0)
        return false;
    short const style = masterPiece->Get_No_Style_Piece();
    CDbPieceObject* compared = nullptr;
    // A cut-down of the piece is matched by its half. A missing half, or an unknown kind, leaves
    // null and ends as no match after the fusion lookup.
    switch (partKind) {
    case 0:
        compared = masterPiece;
        break;
    case 1:
        compared = masterPiece->Get_Piece_CutDown_Un();
        break;
    case 2:
        compared = masterPiece->Get_Piece_CutDown_Deux();
        break;
    default:
        break;
    }
    // The style number counts from 1, so 0 is refused here, before it is used as an index.
    CDbStyleObjectTable* const styles = master->Get_Styles();
    if (styles == nullptr || style < 1 || style > styles->size()) {
        *error = kEsclaveErreurStyle;
        return false;
    }
    short const masterFabricIndex = master->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(masterFabric);
    CDbStyleObject* const masterStyle = styles->Get_Style(static_cast<short>(style - 1));
    // Counted from 1, with 0 for no list; the first list that names the master fabric is taken.
    short list = 0;
    for (short p = 0; p < masterStyle->Get_Nb_LGL() && list == 0; ++p) {
        if (masterStyle->Get_Index_Tissu_L_BreakDowns(p) == masterFabricIndex)
            list = static_cast<short>(p + 1);
    }
    short slaveStyle = 0;
    short slaveSize = kEsclaveAucuneGrandeur;
    // A style without a list for the fabric fails the index check here.
    fusion->IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(t_0_Based(static_cast<short>(list - 1)),
                                             t_0_Based(static_cast<short>(layer - 1)),
                                             t_0_Based(static_cast<short>(style - 1)), polygon->No_Grandeur,
                                             polygon->Bundle_Lettre, &slaveStyle, &slaveSize);
    // Both values were preset to "nothing found", so a lookup that finds no counterpart ends here
    // without an error.
    if (slaveStyle <= 0 || slaveSize == kEsclaveAucuneGrandeur || compared == nullptr)
        return false;
    short const slaveFabricIndex = slave->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(slaveFabric);
    CDbPieceObject* chosen = nullptr;
    short chosenPosition = 0;
    short chosenSize = 0;
    // Counts every piece from 1, also the ones refused, because this number becomes the polygon's
    // Index_Piece and must be the piece's place in the fabric's chain.
    short position = 0;
    for (CDbPieceObject* piece = slaveFabric->Premiere_Piece; piece != nullptr && chosen == nullptr;
         piece = piece->Get_Piece_Suivante()) {
        ++position;
        if (!Deux_Pieces_Sont_Identiques(pairs, compared, piece) || piece->Get_No_Style_Piece() != slaveStyle
            || piece->Get_KIV_Piece_Quantite() <= 0)
            continue;
        // A missing size list is an error and not a mere mismatch: it stops the whole search
        // instead of moving on to the next piece.
        CDbLayerGrandeursObjectTable* const table
            = slave->Trouver_Liste_Grandeurs_Layer(static_cast<short>(slaveStyle - 1), slaveFabricIndex, error);
        if (*error == 0 && table == nullptr)
            *error = kEsclaveErreurStyle;
        if (*error != 0)
            return false;
        for (short size = 0; size < table->Get_Nb_Grandeurs_Style(); ++size) {
            if (table->Get_Grandeur_Style(size)->No_Grandeur != slaveSize)
                continue;
            // The size must also be ordered on this layer. With a quantity of 0 the piece is not
            // chosen and the search goes on with the next one.
            if (table->Get_Qte_BreakDown_Grandeur_Layer(size, static_cast<short>(layer - 1)) > 0) {
                chosen = piece;
                chosenPosition = position;
                chosenSize = static_cast<short>(size + 1);
            }
            break;
        }
    }
    // Applied to the chosen piece only; no other piece is tried when it fails. A simple piece
    // accepts only polygons whose Cote is true, and a piece with quantity 2 cannot take a polygon
    // numbered 3 in its bundle.
    if (chosen == nullptr || !(polygon->Cote || !chosen->Get_KIV_Piece_Simple())
        || chosen->Get_KIV_Piece_Quantite() < polygon->No_Bundle)
        return false;
    *slavePiece = chosen;
    *slavePosition = chosenPosition;
    *slaveSizeIndex = chosenSize;
    return true;
}

void Retourner_Ind_Grand_Slave_Pour_Ind_Grand_Master_Par_Bundle(
    QVector<CDbChemin2IndicesObjectTable*> const& distribution, short masterSizeIndex, short bundleCode,
    short* error, short* slaveSizeIndex)
{
    *error = 0;
    *slaveSizeIndex = 0;
    // Turns a master size, counted from 1, and a bundle code into a slave size. Size 2 with code
    // 66 reads the second entry of the second list. Indexes below the range throw, while a missing
    // or short list leaves 0, which the caller takes as no match.
    if (masterSizeIndex < 1 || masterSizeIndex > distribution.size())
        throw std::out_of_range("master size outside the distribution");
    if (bundleCode < kEsclaveCodeBundleA)
        throw std::out_of_range("bundle code below the first bundle");
    CDbChemin2IndicesObjectTable const* const entries = distribution[masterSizeIndex - 1];
    int const entry = bundleCode - kEsclaveCodeBundleA;
    if (entries == nullptr || entries->size() <= entry)
        return;
    *slaveSizeIndex = entries->at(entry).Avant;
}

bool Piece_S_Correspond_Poly_M_Existe_Ref(CDbTissusObject* masterFabric, CDbTissusObject* slaveFabric, short layer,
                                          Style_Layer_Slave_Data* record, QVector<int> const& pieceMap,
                                          CDbPolygone* polygon, short* error, CDbPieceObject** slavePiece,
                                          short* slavePosition, short* slaveSizeIndex)
{
    // The reference variant: the piece map gives the slave piece directly, and the record's mode
    // decides where the slave size is read. A polygon the record does not cover gives false with
    // *error at 0.
    KIV_ASSERT(masterFabric != nullptr && slaveFabric != nullptr && record != nullptr && polygon != nullptr);
    KIV_ASSERT(slavePiece != nullptr && slavePosition != nullptr && slaveSizeIndex != nullptr);
    // Lets a caller pass no error pointer; the code is then lost and only the false result tells
    // of a failure.
    short localError = 0;
    if (error == nullptr)
        error = &localError;
    *error = 0;
    Esclave_Vider_Sorties(slavePiece, slavePosition, slaveSizeIndex);
    // The map is read backwards: the place at which the master's piece index stands is the slave
    // piece's index. With 7 at place 3, master piece 7 becomes slave piece 3. Place 0 is not a
    // piece and is refused together with -1, not found.
    short const position = static_cast<short>(pieceMap.indexOf(polygon->Index_Piece));
    if (position <= 0)
        return false;
    CDbPieceObject* const masterPiece = masterFabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
    if (*error != 0)
        return false;
    // Several records may serve one fabric, each for one pair of styles, so polygons of other
    // styles are left to their own record.
    if (masterPiece->Get_No_Style_Piece() != record->Style_Master)
        return false;
    // The slave lookup has its own error variable because a piece that is absent there means no
    // match, not a failure of the run.
    short lookup = 0;
    CDbPieceObject* const piece = slaveFabric->Trouve_Piece_Selon_Index(position, &lookup);
    if (lookup != 0 || piece == nullptr || piece->Get_No_Style_Piece() != record->Style_Slave)
        return false;

    // Stays 0 when no branch applies or nothing is found, and the range check below then refuses
    // the polygon. The order of the branches matters: the pairs of mode 1 win over any
    // distribution.
    short sizeIndex = 0;
    if (record->Mode == 1 && record->Paires_Grandeurs != nullptr) {
        for (std::pair<short, short> const& pair : *record->Paires_Grandeurs) {
            if (pair.first == polygon->Index_Grandeur) {
                sizeIndex = pair.second;
                break;
            }
        }
    } else if (record->Distribution == nullptr && record->Distributions != nullptr) {
        // One distribution for each master layer, counted from 1. A layer without one places
        // nothing, but a layer outside the list throws.
        if (layer < 1 || layer > record->Distributions->size())
            throw std::out_of_range("master layer outside the distributions");
        Distribution_Grandeurs_Data const* const distribution = record->Distributions->at(layer - 1);
        if (distribution != nullptr) {
            Retourner_Ind_Grand_Slave_Pour_Ind_Grand_Master_Par_Bundle(*distribution, polygon->Index_Grandeur,
                                                                       polygon->Bundle_Lettre, error, &sizeIndex);
        }
    } else if (record->Distribution == nullptr && record->Blocs != nullptr && record->Mode == 6) {
        CDbBlockGrandeursObject* const block
            = record->Blocs->Get_Bloc_Grandeurs_Data(static_cast<short>(layer - 1));
        // Here layer is a block number. A block with a single component gives its slave size to
        // every polygon without comparing the master size; with several, the component of the
        // polygon's own size is looked up.
        if (block->Get_Nb_Composants() == 1) {
            sizeIndex = block->Get_Composant(0)->Index_Grandeur_2;
        } else {
            for (short c = 0; c < block->Get_Nb_Composants(); ++c) {
                if (block->Get_Composant(c)->Index_Grandeur == polygon->Index_Grandeur) {
                    sizeIndex = block->Get_Composant(c)->Index_Grandeur_2;
                    break;
                }
            }
        }
    } else if (record->Distribution != nullptr && (record->Mode == 2 || record->Mode == 3)) {
        Retourner_Ind_Grand_Slave_Pour_Ind_Grand_Master_Par_Bundle(*record->Distribution, polygon->Index_Grandeur,
                                                                   polygon->Bundle_Lettre, error, &sizeIndex);
    }
    if (*error != 0)
        return false;
    // The size must exist in the slave piece, and the same limits on quantity and side hold as in
    // the fusion matcher.
    if (sizeIndex < 1 || sizeIndex > piece->Get_Nombre_De_Grandeurs_Piece()
        || piece->Get_KIV_Piece_Quantite() < polygon->No_Bundle || !(polygon->Cote || !piece->Get_KIV_Piece_Simple()))
        return false;
    *slavePiece = piece;
    *slavePosition = position;
    *slaveSizeIndex = sizeIndex;
    return true;
}

// ---- One slave polygon ----

void Creer_Et_Placer_Un_Poly_Slave(CDbMarkerDrawing* slave, CDbTissusObject* slaveFabric, short layer, bool plain,
                                   CDbPolygone* master, CDbPieceObject* slavePiece, short slaveSizeIndex,
                                   short slavePieceNumber, double xOffset, CDbGrPolysObject** group, short* error)
{
    // Creates the polygon, gives it an identity, repeats the master's transformations around its
    // own centre, moves it into place and only then registers it. Until the layer holds the group,
    // both objects belong to local owners, so an early return frees them, and *group stays null.
    KIV_ASSERT(slave != nullptr && slaveFabric != nullptr && master != nullptr && slavePiece != nullptr);
    KIV_ASSERT(group != nullptr && error != nullptr);
    *error = 0;
    *group = nullptr;
    CDbPolygone* made = nullptr;
    Generer_Listes_Dans_Polys_De_Piece_Grandeur(slave, slavePiece, slaveSizeIndex, nullptr, error, &made);
    // Takes ownership before the error is tested, so a polygon handed out by a failed call is
    // freed as well.
    std::unique_ptr<CDbPolygone> polygon(made);
    if (*error != 0)
        return;
    CDbPieceGrandeurObject* const size = slavePiece->Get_Piece_Grandeur(slaveSizeIndex);
    polygon->Index_Grandeur = slaveSizeIndex;
    polygon->Index_Piece = slavePieceNumber;
    polygon->No_Grandeur = size->No_Grandeur;
    polygon->Cote = master->Cote;

    bool fresh = false;
    // Bundle 0, 0 means "none yet" and makes the polygon take a free one further down. It replaces
    // a master number the slave piece has no room for.
    if (master->No_Bundle > slavePiece->Get_KIV_Piece_Quantite()) {
        polygon->Bundle_Lettre = 0;
        polygon->No_Bundle = 0;
    } else {
        polygon->Bundle_Lettre = master->Bundle_Lettre;
        polygon->No_Bundle = master->No_Bundle;
    }
    // Parts of a cut are left out of this test, since the halves of a pair may carry the same
    // bundle.
    if (Esclave_Entier(polygon.get())) {
        // A second copy of one bundle identity takes the first free bundle instead.
        auto same = [&](CDbPolygone const* other) {
            return other != nullptr && other->Index_Piece == polygon->Index_Piece && other->Cote == polygon->Cote
                && other->Index_Grandeur == polygon->Index_Grandeur
                && other->Bundle_Lettre == polygon->Bundle_Lettre && other->No_Bundle == polygon->No_Bundle;
        };
        bool duplicate = false;
        // Partners do not appear in the chains, so each one is compared beside its polygon.
        Esclave_Pour_Polys_Layer(slaveFabric, layer, [&](CDbPolygone* other) {
            duplicate = duplicate || same(other) || same(other->Poly_Cut_Down);
        });
        if (duplicate) {
            polygon->Bundle_Lettre = 0;
            polygon->No_Bundle = 0;
        }
    }
    // Also true when the master polygon itself had no bundle.
    fresh = polygon->Bundle_Lettre == 0 && polygon->No_Bundle == 0;

    // A plain polygon does not take the master's fold and blocking. The replays read them from the
    // slave polygon, so they must be set before any replay.
    if (!plain) {
        polygon->Sur_Pli = master->Sur_Pli;
        polygon->Blocking = master->Blocking;
    }
    // Needs a folded fabric, a piece that is not simple and at least two pieces of this size on
    // the layer, both sides together: 1 and 1 will do, 1 and 0 will not.
    polygon->Paire = master->Paire && !slavePiece->Get_KIV_Piece_Simple() && slaveFabric->Mode_Pli != 0
        && slavePiece->Get_Qte_Piece_Grandeur_Layer(slaveSizeIndex, true, layer)
                + slavePiece->Get_Qte_Piece_Grandeur_Layer(slaveSizeIndex, false, layer)
            >= 2;
    Initialiser_Aire_Poly_Par_Piece_Grandeur(polygon.get(), size, slaveFabric->Mode_Pli != 0, error);
    if (*error != 0)
        return;

    // The untransformed rectangle of the size gives the starting centre. The scaling, the
    // symmetries and the final move all refer to it, so it must be set before them.
    polygon->Rect_Englobant = size->Rect_Englobant;
    polygon->Centre.x = (size->Rect_Englobant.Gauche + size->Rect_Englobant.Droite) * 0.5;
    polygon->Centre.y = (size->Rect_Englobant.Haut + size->Rect_Englobant.Bas) * 0.5;
    // The section is read from the master and not worked out from the slave's position, as the
    // polygon has not been moved yet.
    short const section = Get_Poly_Dans_Quelle_Section(master, error);
    if (*error != 0)
        return;
    Set_Poly_Dans_Section(polygon.get(), section, error);
    if (*error != 0)
        return;

    if (master->Poly_Est_En_Scale()) {
        // A copy taken before the scaling, so the fixed point does not move with the polygon's own
        // centre.
        CDbMarkPointObject const anchor = polygon->Centre;
        polygon->Scale_Polygone(slave, slaveFabric, master->Scale, anchor, error);
        if (*error != 0)
            return;
    }
    // The rectangle must follow the scaled contour, since the alignment below compares widths.
    // Symmetries come before rotations: a mirror and a turn do not commute, and the reverse order
    // would give another orientation.
    polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(false);
    if (master->Sym_X)
        polygon->Sym_X_Poly(polygon->Centre.y);
    if (master->Sym_Y)
        polygon->Sym_Y_Poly(polygon->Centre.x);
    // Brings the count into 0 to 7: -1 becomes 7 turns and 8 becomes none. Values below -8 stay
    // negative and give no turn.
    for (int turn = 0; turn < (master->Nb_Rotations_45 + 8) % 8; ++turn)
        polygon->Rot_Poly_45(true);
    if (master->Angle_Fin != 0.0) {
        polygon->Rot_Fine_Poly(master->Angle_Fin);
        polygon->Angle_Fin = master->Angle_Fin;
    }

    Rect_Reel const& m = master->Rect_Englobant;
    Rect_Reel const& s = polygon->Rect_Englobant;
    // A slave narrower than the master is aligned on the left edge, otherwise centre on centre.
    // With the master at 10 to 30, a slave at 0 to 16 moves by 10, and one at 0 to 24 moves by 8
    // and ends at 8 to 32. Vertically the centres are always aligned.
    double dx = (m.Droite - m.Gauche) > (s.Droite - s.Gauche) ? m.Gauche - s.Gauche
                                                              : master->Centre.x - polygon->Centre.x;
    double const dy = master->Centre.y - polygon->Centre.y;
    dx += xOffset;
    polygon->Translate_Poly(t_Point2D(dx, dy));

    // Chosen before the identifier is computed and the polygon is entered in the tables, so both
    // see the final bundle.
    if (fresh)
        Evalue_Bundle(polygon.get(), slavePiece, layer);
    polygon->Eval_ID_Poly(slave, slaveFabric, false, error);
    if (*error != 0)
        return;
    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(slave, polygon.get(), layer, slaveFabric, -1, error);
    if (*error != 0)
        return;
    // The display table is touched only for the slave's current fabric and its first layer.
    if (slave->Avoir_Tissu_Courant() == slaveFabric && layer == 1) {
        slave->Modifier_Poly_Dans_La_Table_Affichage(layer, polygon.get(), slaveFabric, error);
        if (*error != 0)
            return;
    }
    // The length can only grow here; the drivers recompute it when the layer is done.
    if (polygon->Rect_Englobant.Droite > slaveFabric->Get_Longueur_Occupee_Layer(layer))
        slaveFabric->Set_Longueur_Occupee_Layer(layer, polygon->Rect_Englobant.Droite);

    std::unique_ptr<CDbGrPolysObject> made_group(new CDbGrPolysObject());
    made_group->Inserer_Polygone_Dans_Groupe(polygon.get(), error);
    if (*error != 0)
        return;
    // The group holds the polygon once the insertion has succeeded, so the local owner must let go
    // or it would be freed twice.
    polygon.release();
    made_group->Calcul_Rect_Englobant_Groupe();
    // A local code on purpose: a piece without block data leaves the group unlinked and does not
    // fail the placement.
    short blockError = 0;
    short relation = 0;
    short block = 0;
    slavePiece->Get_Index_Block_Et_Relation_Piece(&blockError, &relation, &block);
    if (blockError == 0 && (relation == 1 || relation == 3) && block > 0)
        made_group->Set_Index_Et_Relation_Type_Blocking(relation, 3, block);
    DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(slaveFabric, layer, made_group.get(), error);
    if (*error != 0)
        return;
    *group = made_group.release();
    slaveFabric->Recalculer_Aire_GrPolys_Place(layer, *group);
}

// ---- Replays ----

void Faire_Blocking_Analogique(CDbMarkerDrawing* slave, CDbTissusObject* slaveFabric, short layer,
                               CDbGrPolysObject* group, short* error)
{
    // Puts the blocking on the group's first polygon as a new contour level. It has to lie under a
    // fold, so an existing fold is taken off first and made again on the widened contour.
    KIV_ASSERT(slave != nullptr && slaveFabric != nullptr && group != nullptr && group->Premier_Poly != nullptr);
    *error = 0;
    CDbPolygone* const p = group->Premier_Poly;
    bool folded = false;
    bool offEdge = false;
    if (p->Index_Transfo > 0 && p->Sorte_liste_vect_poly[p->Index_Transfo] == kEsclaveSortePli) {
        // Read before the fold level is removed, as the rectangle changes with it. A bottom of
        // 0.00001 still counts as lying on the edge, 0.5 does not.
        offEdge = p->Rect_Englobant.Bas > kEsclaveLongueurNulle;
        p->Eliminer_Dernier_Contour();
        folded = true;
    }
    CDbVecteursObjectTable* blocking = nullptr;
    Faire_Le_Blocking_Sur_Liste_Vecteurs(p->Blocking, t_Acces_Liste_Vecteurs(p->Liste_Vect_Contour[p->Index_Transfo]),
                                         error, &blocking);
    if (*error != 0) {
        // A list handed out together with an error belongs to no polygon yet, so it is freed here.
        Detruire_Liste_De_Vecteurs(&blocking);
        return;
    }
    // No list means there was nothing to block; the level count then stays as it is.
    if (blocking != nullptr) {
        // The level arrays have a fixed size, so there must be room for one more before the index
        // is raised.
        KIV_ASSERT(p->Index_Transfo < CDbPolygone::Max_Transfo_Poly_Marker_Auto());
        ++p->Index_Transfo;
        p->Liste_Vect_Contour[p->Index_Transfo] = blocking;
        p->Sorte_liste_vect_poly[p->Index_Transfo] = kEsclaveSorteBlocking;
        p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    }
    p->Eval_ID_Poly(slave, slaveFabric, false, error);
    if (*error != 0)
        return;
    // Both flags are cleared first because the contour is unfolded at this point, and the fold is
    // then made anew with the position noted above.
    if (folded) {
        p->Sur_Pli = false;
        group->Plie = false;
        DbGroupeUtility::Plier_poly(slave, slaveFabric, layer, group, p, offEdge, error);
        if (*error != 0)
            return;
    }
    // The group already carries its piece's linked block (set at its creation); a group
    // with none takes the drawing's first free block index.
    CDbPieceObject* const piece = slaveFabric->Trouve_Piece_Selon_Index(p->Index_Piece, error);
    if (*error != 0)
        return;
    Indexer_Block_Lie_Groupe(slave, piece, group, p, error);
    if (*error != 0)
        return;
    slaveFabric->Recalculer_Aire_GrPolys_Place(layer, group);
    Esclave_Recalculer_Longueur(slaveFabric, layer, error);
}

void Faire_Center_Fold_Analogique(CDbMarkerDrawing* slave, CDbTissusObject* slaveFabric, short layer,
                                  CDbGrPolysObject* group, bool offEdge, short* error)
{
    // Folds the group's polygon and refreshes the layer's area. The old right edge and length are
    // noted first, because the fold may draw the group back from the end of the layer.
    KIV_ASSERT(slave != nullptr && slaveFabric != nullptr && group != nullptr && group->Premier_Poly != nullptr);
    *error = 0;
    double const oldRight = group->Get_Rect_Englobant_GrPolys().Droite;
    double const oldLength = slaveFabric->Get_Longueur_Occupee_Layer(layer);
    CDbPolygone* const p = group->Premier_Poly;
    p->Sur_Pli = false;
    group->Plie = false;
    DbGroupeUtility::Plier_poly(slave, slaveFabric, layer, group, p, offEdge, error);
    if (*error != 0)
        return;
    slaveFabric->Recalculer_Aire_GrPolys_Place(layer, group);
    // The full recomputation runs only when the group was, or now is, less than 1.0 from the end.
    // With a length of 100, an old right edge of 99.5 triggers it and one of 90 does not.
    if (oldRight + 1.0 > oldLength
        || group->Get_Rect_Englobant_GrPolys().Droite + 1.0 > slaveFabric->Get_Longueur_Occupee_Layer(layer))
        Esclave_Recalculer_Longueur(slaveFabric, layer, error);
}

void Faire_Transformations_Par_Ordre(CDbMarkerDrawing* slave, CDbTissusObject* slaveFabric, short layer,
                                     CDbPolygone* first, CDbPolygone* partner, CDbGrPolysObject** firstGroup,
                                     CDbGrPolysObject** secondGroup, short* error)
{
    // Replays the levels of one master polygon on the slave groups, in the order in which the
    // master received them. With first null the partner's levels are replayed and blocking goes to
    // the second group. *secondGroup is null on return if the groups were joined.
    KIV_ASSERT(slave != nullptr && slaveFabric != nullptr && firstGroup != nullptr && secondGroup != nullptr);
    *error = 0;
    CDbPolygone* const reference = first != nullptr ? first : partner;
    KIV_ASSERT(reference != nullptr);
    // The last level is included, since Index_Transfo is the index of the topmost contour and not
    // a count.
    for (short level = 0; level <= reference->Index_Transfo; ++level) {
        int const kind = reference->Sorte_liste_vect_poly[level];
        // Both groups are needed, so the join happens once at most: afterwards *secondGroup is
        // null, and a further cut-down level, also in the caller's next replay, is passed over.
        if (kind == kEsclaveSorteCutDown && *firstGroup != nullptr && *secondGroup != nullptr) {
            CDbGrPolysObject* const g1 = *firstGroup;
            CDbGrPolysObject* g2 = *secondGroup;
            // Noted before the join, which may change both rectangles: if either group reached the
            // end of the layer, the length has to be recomputed even when the result is shorter.
            double const length = slaveFabric->Get_Longueur_Occupee_Layer(layer);
            bool const atEnd = g1->Get_Rect_Englobant_GrPolys().Droite + 1.0 > length
                || g2->Get_Rect_Englobant_GrPolys().Droite + 1.0 > length;
            CDbPolygone* const p1 = g1->Premier_Poly;
            CDbPolygone* const p2 = g2->Premier_Poly;
            if (p1 == nullptr || p1->Pos_Cut_Down == nullptr) {
                *error = kEsclaveErreurCutDown;
                return;
            }
            bool beyond = false;
            slaveFabric->Cut_Down_Polys(layer, p1, p2, p1->Pos_Cut_Down->Alignement_X, p1->Pos_Cut_Down->Offset_X,
                                        p1->Pos_Cut_Down->Alignement_Y, p1->Pos_Cut_Down->Offset_Y, &beyond, error,
                                        nullptr);
            if (*error != 0)
                return;
            g1->Selection_CD = false;
            p1->Eval_ID_Poly(slave, slaveFabric, false, error);
            if (*error != 0)
                return;
            // The second polygon now belongs to the first as its companion.
            g2->Premier_Poly = nullptr;
            CDbLayerTissuObject& record = Layer_Tissu_Valide(*slaveFabric, layer);
            // Rounding could bring the difference slightly below zero, hence the floor.
            record.Aire_Placee = std::max(0.0, record.Aire_Placee - g2->Aire);
            double const secondRight = std::max(0.0, g2->Get_Rect_Englobant_GrPolys().Droite);
            slaveFabric->Pop_Groupe_From_Layer(layer, &g2);
            // The layer may still point at the second group as its cursor or current group; both
            // are cleared before the deletion so that neither is left dangling.
            if (record.Curseur == g2)
                record.Curseur = nullptr;
            if (record.Groupes_Courants == g2)
                record.Groupes_Courants = nullptr;
            delete g2;
            *secondGroup = nullptr;
            // The removed group may have been the one that set the length.
            if (secondRight + 1.0 > slaveFabric->Get_Longueur_Occupee_Layer(layer)) {
                Esclave_Recalculer_Longueur(slaveFabric, layer, error);
                if (*error != 0)
                    return;
            }
            g1->Calcul_Rect_Englobant_Groupe();
            slaveFabric->Recalculer_Aire_GrPolys_Place(layer, g1);
            g1->Set_Selection(true);
            // The joined group is selected and put at the head of the layer's chain; the driver
            // clears the selection at the end.
            slaveFabric->Mettre_Groupe_Premier_Du_Layer(layer, g1);
            // As the selection makes a selected group current.
            record.Groupes_Courants = g1;
            if (atEnd || g1->Get_Rect_Englobant_GrPolys().Droite + 1.0 > slaveFabric->Get_Longueur_Occupee_Layer(layer)) {
                Esclave_Recalculer_Longueur(slaveFabric, layer, error);
                if (*error != 0)
                    return;
            }
        } else if (kind == kEsclaveSorteBlocking) {
            // Blocking goes to the group of the polygon being replayed. It is null for a partner
            // already joined, and that blocking is then skipped.
            CDbGrPolysObject* const group = first != nullptr ? *firstGroup : *secondGroup;
            if (group != nullptr && CDbPolygone::A_Blocking_Poly(group->Premier_Poly)) {
                Faire_Blocking_Analogique(slave, slaveFabric, layer, group, error);
                if (*error != 0)
                    return;
            }
        }
    }
    // The fold is made once, after the other levels, and only if it is the master's last level and
    // the master still lies on the fold. Made earlier, it would have to be undone for each
    // blocking.
    if (reference->Sorte_liste_vect_poly[reference->Index_Transfo] != kEsclaveSortePli || !reference->Sur_Pli)
        return;
    // Measured on the master, so that the slave is folded on the same side.
    bool const offEdge = reference->Rect_Englobant.Bas > kEsclaveLongueurNulle;
    if (*firstGroup != nullptr) {
        Faire_Center_Fold_Analogique(slave, slaveFabric, layer, *firstGroup, offEdge, error);
        if (*error != 0)
            return;
    }
    if (first != nullptr) {
        if (*firstGroup != nullptr && !(*firstGroup)->Poly_Est_Sur_Un_Pli())
            Faire_Center_Fold_Analogique(slave, slaveFabric, layer, *firstGroup, offEdge, error);
    } else if (*secondGroup != nullptr && (*secondGroup)->Poly_Est_Sur_Un_Pli()) {
        Faire_Center_Fold_Analogique(slave, slaveFabric, layer, *secondGroup, offEdge, error);
    }
}

// ---- Drivers ----

void Chercher_Polys_M_Et_Placer_Polys_S(CDbMarkerDrawing* master, CDbMarkerDrawing* slave,
                                        CDbTissusObject* masterFabric, CDbTissusObject* slaveFabric,
                                        QVector<Deux_Pieces> const& pairs, Liste_Data_Fusion_Styles_Data* fusion,
                                        bool compact, short* error)
{
    // Goes layer by layer, slave layer s taking the polygons of master layer s at the same x. For
    // each layer it places first, then settles the bundles, clears the selection, recomputes the
    // lengths and compacts or marks.
    KIV_ASSERT(master != nullptr && slave != nullptr && masterFabric != nullptr && slaveFabric != nullptr);
    KIV_ASSERT(error != nullptr);
    *error = 0;
    short const layers = slave->Get_Nb_Layers();
    if (layers != Nombre_Layers_Tissu(*masterFabric) || layers != Nombre_Layers_Tissu(*slaveFabric)) {
        *error = kEsclaveErreurLayers;
        return;
    }
    // Created outside the loop because the flags pass from one layer to the next.
    Esclave_Etat_Parcours state;
    for (short s = 1; s <= layers; ++s) {
        Esclave_Correspondance const matcher = [&](CDbPolygone* polygon, short partKind, short* err,
                                                   CDbPieceObject** piece, short* position, short* sizeIndex) {
            return Piece_S_Correspond_Poly_M_Existe(master, slave, masterFabric, slaveFabric, s, pairs, fusion,
                                                    polygon, partKind, err, piece, position, sizeIndex);
        };
        Esclave_Parcourir_Groupes(slave, masterFabric, slaveFabric, Layer_Tissu_Valide(*masterFabric, s).Groupes_Places,
                                  s, 0.0, false, false, matcher, state, error);
        if (*error != 0)
            return;
        CDbPieceObject* piece = nullptr;
        Esclave_Pour_Polys_Layer(slaveFabric, s, [&](CDbPolygone* p) {
            // The partner is visited too and may be null. Only the marker -1, -1 is replaced; it
            // is reset to 0, 0 and a bundle is chosen now that the whole layer is there. A polygon
            // whose piece is not found keeps the marker.
            for (CDbPolygone* q : {p, p->Poly_Cut_Down}) {
                if (q == nullptr || q->Bundle_Lettre != -1 || q->No_Bundle != -1)
                    continue;
                short lookup = 0;
                piece = slaveFabric->Trouve_Piece_Selon_Index(q->Index_Piece, &lookup);
                if (lookup == 0 && piece != nullptr) {
                    q->Bundle_Lettre = 0;
                    q->No_Bundle = 0;
                    Evalue_Bundle(q, piece, s);
                }
            }
        });
        // The joins above leave their groups selected.
        Annuler_Selection_Layer(slave, slaveFabric, s, false);
        slaveFabric->Recalculer_Longueur_Du_Layer(s, error);
        if (*error != 0)
            return;
        // The stand-by length is renewed only where the master has one; otherwise the slave keeps
        // its own value.
        if (masterFabric->Get_Longueur_Occupee_Stand_By(s) > kEsclaveLongueurNulle)
            slaveFabric->Set_Longueur_Occupee_Stand_By(s, slaveFabric->Recalculer_Longueur_Du_Layer_Stand_By(s));
        // A layer the net gives back keeps the master's places, marked where they
        // overlap.
        Compacter_Ou_Marquer_Layer(slave, slaveFabric, s, compact, error);
        if (*error != 0)
            return;
    }
}

void Chercher_Polys_M_Et_Placer_Polys_S_Reference(CDbMarkerDrawing* slave, CDbTissusObject* masterFabric,
                                                  CDbTissusObject* slaveFabric, QVector<int> const& pieceMap,
                                                  Style_Layer_Slave_Data* record, short masterLayer,
                                                  double xOffset, short* error)
{
    // Starts with clear flags, so a single call does not depend on earlier ones. The placement of
    // a list of records below keeps one state for its whole run instead.
    Esclave_Etat_Parcours state;
    Esclave_Reference(slave, masterFabric, slaveFabric, pieceMap, record, masterLayer, xOffset, state, error);
}

void DbCommunReference::Placement_Du_Layer_Slave_Relatif_A_Document_Master(CDbMarkerDrawing* master,
                                                                           CDbMarkerDrawing* slave,
                                                                           CDbTissusObject* masterFabric,
                                                                           CDbTissusObject* slaveFabric,
                                                                           QVector<int> const& pieceMap,
                                                                           QVector<Style_Layer_Slave_Data*>* records,
                                                                           short* error)
{
    // Sizes are assigned first, then the records are laid one after another from left to right.
    // The value x is where the next image starts, and it is carried from one record to the next.
    KIV_ASSERT(slave != nullptr && masterFabric != nullptr && slaveFabric != nullptr && error != nullptr);
    *error = 0;
    Attribuer_Les_Grandeurs_En_Fonction_Quantites(master, masterFabric, slaveFabric, records, error);
    if (*error != 0)
        return;
    short activeLayer = 0;
    slave->Document_Est_En_Mode_Mono_Layer(error, &activeLayer);
    if (*error != 0)
        return;
    Esclave_Etat_Parcours state;
    double x = 0.0;
    // Stays the active layer when there is no record to lay; otherwise it ends as the layer of the
    // last record.
    short lastLayer = activeLayer;
    if (records != nullptr) {
        for (Style_Layer_Slave_Data* record : *records) {
            if (record == nullptr)
                continue;
            short const slaveLayer = record->Layer_Slave;
            lastLayer = slaveLayer;
            if (record->Mode >= 1 && record->Mode <= 4) {
                short const count = record->Layers_Master != nullptr ? short(record->Layers_Master->size()) : short(0);
                for (short l = 1; l <= count; ++l) {
                    // An empty entry means that the record takes nothing from this master layer.
                    if (record->Layers_Master->at(l - 1).isEmpty())
                        continue;
                    Esclave_Reference(slave, masterFabric, slaveFabric, pieceMap, record, l, x, state, error);
                    // The length must be exact before it is read into x below, as placing only
                    // ever raises it.
                    if (*error == 0)
                        slaveFabric->Recalculer_Longueur_Du_Layer(slaveLayer, error);
                    if (*error != 0)
                        return;
                    // In mode 1 the master layers share one start. In modes 2 to 4 each follows
                    // the previous one: after a layer 120 long the next begins at 120.
                    if (record->Mode != 1)
                        x = slaveFabric->Get_Longueur_Occupee_Layer(slaveLayer);
                }
                if (record->Mode == 3)
                    Esclave_Planifier_Images_Mode_3(slaveFabric, *record);
            } else if (record->Mode == 6 && record->Blocs != nullptr) {
                for (short b = 1; b <= short(record->Blocs->size()); ++b) {
                    CDbBlockGrandeursObject* const block = record->Blocs->Get_Bloc_Grandeurs_Data(short(b - 1));
                    KIV_ASSERT(block->Get_Nb_Composants() > 0);
                    // The first component alone sets the number of copies, with the remainder
                    // dropped: a Quantite of 7 over a Bundle of 3 gives 2.
                    CDbCombinedObject const* const component = block->Get_Composant(0);
                    // A block that counts no master bundle is not laid.
                    int const repeat = component->Bundle > 0 ? component->Quantite / component->Bundle : 0;
                    CDbPolygone* leftmost = nullptr;
                    for (CDbGrPolysObject* group = Layer_Tissu_Valide(*masterFabric, block->No_Layer).Groupes_Places;
                         group != nullptr; group = group->Suivant) {
                        if (group->Premier_Poly == nullptr || group->getWorkSection() != 1)
                            continue;
                        for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
                            // A polygon belongs to the block when its centre lies in the
                            // rectangle, edges included. Bas and Haut are taken in either order.
                            // The one furthest left becomes the zero point of the copies.
                            Rect_Reel const& r = block->Rect;
                            bool const inside = p->Centre.x >= r.Gauche && p->Centre.x <= r.Droite
                                && p->Centre.y >= std::min(r.Bas, r.Haut) && p->Centre.y <= std::max(r.Bas, r.Haut);
                            if (inside && (leftmost == nullptr || p->Rect_Englobant.Gauche < leftmost->Rect_Englobant.Gauche))
                                leftmost = p;
                        }
                    }
                    CDbPieceObject* piece = nullptr;
                    short position = 0;
                    short sizeIndex = 0;
                    Piece_S_Correspond_Poly_M_Existe_Ref(masterFabric, slaveFabric, b, record, pieceMap, leftmost,
                                                         error, &piece, &position, &sizeIndex);
                    if (*error != 0)
                        return;
                    for (int k = 0; k < repeat; ++k) {
                        // The block number b stands in for the master layer here. The offset takes
                        // the leftmost edge to x: an edge at 40 with x at 100 gives 60. Reading x
                        // again after each copy sets the copies side by side.
                        Esclave_Reference(slave, masterFabric, slaveFabric, pieceMap, record, b,
                                          x - leftmost->Rect_Englobant.Gauche, state, error);
                        if (*error == 0)
                            slaveFabric->Recalculer_Longueur_Du_Layer(slaveLayer, error);
                        if (*error != 0)
                            return;
                        x = slaveFabric->Get_Longueur_Occupee_Layer(slaveLayer);
                    }
                }
                // The copies repeat the master's bundles, so the bundles of the whole layer are
                // rebuilt. Each one is released and its letter negated, 65 becoming -65, before
                // any is given out again. After an error the remaining polygons are left alone.
                Esclave_Pour_Polys_Layer(slaveFabric, slaveLayer, [&](CDbPolygone* p) {
                    if (*error != 0)
                        return;
                    Liberer_Bundle(p, slaveFabric, slaveLayer, error);
                    p->Bundle_Lettre = static_cast<short>(-p->Bundle_Lettre);
                    if (p->Poly_Cut_Down != nullptr)
                        p->Poly_Cut_Down->Bundle_Lettre = static_cast<short>(-p->Poly_Cut_Down->Bundle_Lettre);
                });
                if (*error != 0)
                    return;
                Refaire_Bundles_Liste_Groupes_Par_Grandeurs(slave, slaveFabric, slaveLayer,
                                                            Layer_Tissu_Valide(*slaveFabric, slaveLayer).Groupes_Places,
                                                            error);
                if (*error != 0)
                    return;
            }
        }
    }
    // Only the last layer laid is finished here: its selection is cleared and its length brought
    // up to date before the overlaps are checked on the final positions.
    Annuler_Selection_Layer(slave, slaveFabric, lastLayer, false);
    slaveFabric->Recalculer_Longueur_Du_Layer(lastLayer, error);
    if (*error != 0)
        return;
    slave->Full_Check_Overlap_Layer(1, slaveFabric, lastLayer);
}

} // namespace KivSystem
