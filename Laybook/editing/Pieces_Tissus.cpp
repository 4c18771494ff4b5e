/*
 * Keeps a marker's fabrics consistent when a piece changes its quantity, its single or double cut
 * or its fabric, when a piece is taken out, and when a cut-down garment is undone. Such a change
 * lifts polygons off the layers, corrects the waiting counts held per size, side and layer, and
 * then tidies the styles, breakdown lists and emptied fabrics. Pieces, styles and fabrics are
 * known by positions starting at 1, so a removal shifts the later ones, and positions are looked
 * up again after steps that may remove something. Errors travel through the code argument: the
 * first non-zero value ends the operation.
 */
#include "Laybook/editing/Pieces_Tissus.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <QString>

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

// A fabric name the user left empty names no fabric: the piece would leave its
// fabric and find none to go to.
constexpr short kErreurNomTissuVide = 3014;

// Works through the selection, so whatever the user had picked on the layer is dropped
// first. The removal frees the groups it lifts: callers must not keep pointers into the
// layer across this call.
void Remonter_Polys_Piece_Layer(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short displayedLayer, short layer,
                                short piece, short sizeIndex, short style, remonter_piece_enum mode, short limit,
                                bool cleanUp, short* code)
{
    *code = 0;
    Annuler_Selection_Layer(drawing, fabric, layer, false);
    DbGroupeUtility::Selection_Polys_Piece(drawing, fabric, layer, piece, sizeIndex, style, mode, limit, cleanUp,
                                           code);
    // The lift takes off whatever is selected, so a failed or partial selection must not reach it.
    if (*code != 0)
        return;
    fabric->Remonter_GrPolys_Selection(drawing, displayedLayer, layer, false, cleanUp, code);
}

// Repeats the lift for layers 1 to layerCount and stops at the first layer that fails. The modes
// passed here choose by piece, so the size and the style go in as 0.
void Remonter_Polys_Piece(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short displayedLayer, short layerCount,
                          short piece, remonter_piece_enum mode, short limit, bool cleanUp, short* code)
{
    for (short l = 1; l <= layerCount; ++l) {
        Remonter_Polys_Piece_Layer(drawing, fabric, displayedLayer, l, piece, 0, 0, mode, limit, cleanUp, code);
        if (*code != 0)
            return;
    }
}

// A number beyond the fabric table names a fabric still to be made: no garment is
// ordered there yet.
CDbTissusObject* Tissu_Si_Existe(CDbMarkerDrawing* drawing, short fabricNumber)
{
    // Fabric numbers start at 1 while Avoir_Tissu counts from 0. With 3 fabrics, number 3 reads
    // index 2, and number 4 gives null, as does 0.
    if (fabricNumber < 1 || fabricNumber > drawing->Get_Nb_Tissus())
        return nullptr;
    return drawing->Avoir_Tissu(static_cast<short>(fabricNumber - 1));
}

// A fabric number may name a fabric not made yet, so the fabric comes back null then
// while its breakdown list is still found (3047 only when the style has none).
CDbLayerGrandeursObjectTable* Liste_Du_Style(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short fabricNumber,
                                             short* code, CDbTissusObject const** fabric)
{
    // Pieces number their style from 1 and this lookup counts from 0, so a piece of style 3 asks
    // for index 2.
    CDbLayerGrandeursObjectTable* const list = drawing->Trouver_Liste_Grandeurs_Layer(
        static_cast<short>(piece->Get_No_Style_Piece() - 1), fabricNumber, code);
    // Whatever the lookup reported is replaced by one code, so callers can test the returned list
    // alone and leave *code as it is. *fabric is not written on this path.
    if (*code != 0 || list == nullptr) {
        *code = kErreurPasDeListeDeGrandeurs;
        return nullptr;
    }
    *fabric = Tissu_Si_Existe(drawing, fabricNumber);
    return list;
}

// 3054 when the breakdown holds the size with another layer count than the document's.
bool Layers_Differents(CDbLayerGrandeursObjectTable const& list, short sizeIndex, short layerCount)
{
    // The index test comes first because it keeps the read that follows inside the list. With 5
    // sizes in the breakdown, index 6 has no entry to compare and counts as no difference.
    return sizeIndex <= list.Get_Nb_Grandeurs_Style()
           && list.Get_Grandeur_Style(sizeIndex - 1)->Get_Nb_Layers() != layerCount;
}


// Bundle tables are sized by the quantity per garment: when it changes, every layer's
// tables of the size must follow, or bundles would name copies that no longer exist.
void Ajuster_Bundles_Grandeur(CDbPieceObject* piece, short sizeIndex, short layerCount, short from, short to)
{
    CDbPieceGrandeurObject* const record = piece->Get_Piece_Grandeur(sizeIndex);
    for (short k = 1; k <= layerCount; ++k) {
        record->Ajuster_Qte_Bundle(k, from, to, false);
        record->Ajuster_Qte_Bundle(k, from, to, true);
    }
}

// The emptied fabric is found by its handle, not by a number taken earlier: a slave
// taken out with clean-up may have destroyed a fabric before it.
void Detruire_Tissu_Vide(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short* code)
{
    *code = 0;
    // A fabric that still has a piece is left alone with *code at 0, so callers may ask without
    // checking first. When the fabric is empty, the caller's pointer must not be used after this
    // call.
    if (fabric->Premiere_Piece != nullptr)
        return;
    short const number = drawing->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
    if (number < 1)
        return;
    // The current fabric has its own removal routine, so the number is compared before either one
    // runs.
    if (number == drawing->Get_Tissu_Courant())
        Retirer_Et_Detruire_T_Courant(drawing, code);
    else
        Retirer_Et_Detruire_Un_Tissu(drawing, number, code);
    if (*code != 0)
        return;
    // The breakdown lists refer to fabrics by number, so they are adjusted with the number the
    // fabric had before it went.
    Ajuster_Listes_BreakDown_Apres_Tissu_Detruit(drawing, number);
}

// Builds a table with one entry per style, owned by the caller. It must be made before styles are
// eliminated, because its entries are reached by the style numbers of that moment. Without a style
// table the count is 0.
std::unique_ptr<CDbChemin2IndicesObjectTable> Table_Identite_Styles(CDbMarkerDrawing* drawing)
{
    short const count = drawing->Get_Styles() != nullptr ? static_cast<short>(drawing->Get_Styles()->size()) : short(0);
    CDbChemin2IndicesObjectTable* made = nullptr;
    CDbChemin2IndicesObjectTable::Creation_Liste_Index_Styles(count, &made);
    return std::unique_ptr<CDbChemin2IndicesObjectTable>(made);
}

void Mettre_A_Jour_Grandeurs_Et_Sens(CDbMarkerDrawing* drawing, short* code)
{
    drawing->Update_Tissus_Nb_Grandeurs(code);
    if (*code == 0)
        Update_Tissus_Sens_Vetement(drawing, code);
}

// The table passed in says what became of each style: Eliminer_Styles_Inutiles writes 0 in Apres
// for one it removed. The fabrics' own style entries are adjusted from it last, once sizes and
// garment directions have been updated without error.
void Mettre_A_Jour_Tissus(CDbMarkerDrawing* drawing, CDbChemin2IndicesObjectTable const& styles, short* code)
{
    Mettre_A_Jour_Grandeurs_Et_Sens(drawing, code);
    if (*code == 0)
        Ajuster_Index_Styles_Dans_Les_Styles_Tissu(drawing, styles, code);
}

// Styles and breakdown lists left without a piece go first, so that the fabrics
// brought up to date afterwards no longer count them.
void Eliminer_Inutiles_Et_Mettre_A_Jour(CDbMarkerDrawing* drawing, CDbChemin2IndicesObjectTable& styles, short* code)
{
    Eliminer_Listes_Grandeurs_Layer_Inutiles(drawing);
    Eliminer_Styles_Inutiles(drawing, &styles);
    Mettre_A_Jour_Tissus(drawing, styles, code);
}

// A paired polygon stands for both hands, so it may only go on while both sides of its
// size still wait; a single one needs only its own side.
bool Reste_A_Placer(CDbPieceObject* piece, CDbPolygone const* polygon, short layer, short atLeast)
{
    // Cote true means the right side. For a paired polygon Cote makes no difference, since both
    // flags come out true. With atLeast 1 and counts of 1 right and 0 left, a right single may go
    // on but a pair may not.
    bool const droite = polygon->Cote || polygon->Paire;
    bool const gauche = !polygon->Cote || polygon->Paire;
    short const size = polygon->Index_Grandeur;
    if (droite && piece->Get_Qte_Piece_Grandeur_Layer(size, true, layer) < atLeast)
        return false;
    if (gauche && piece->Get_Qte_Piece_Grandeur_Layer(size, false, layer) < atLeast)
        return false;
    return true;
}

} // namespace

// A double piece is cut for both hands at once, so its two counts can never differ;
// a single piece keeps its count on side 1.
void Ajouter_Qte(CDbPieceObject* piece, short sizeIndex, short layer, short added)
{
    // The amount may be negative, which takes copies off the count. Nothing is clamped here, so a
    // count can go below zero until the caller lifts polygons or otherwise makes up for it.
    piece->Set_Qte_Piece_Grandeur_Layer(
        sizeIndex, true, layer, static_cast<short>(piece->Get_Qte_Piece_Grandeur_Layer(sizeIndex, true, layer) + added));
    if (!piece->Get_KIV_Piece_Simple())
        piece->Set_Qte_Piece_Grandeur_Layer(
            sizeIndex, false, layer,
            static_cast<short>(piece->Get_Qte_Piece_Grandeur_Layer(sizeIndex, false, layer) + added));
}

// Adds count garments of one combined size to the waiting copies of the style's pieces on one
// layer. A negative count takes them away: -1 garment of a piece cut twice per garment changes its
// count by -2.
void Compteur_Des_Qte_Pieces_De_La_Grandeur_CD(CDbTissusObject* fabric, short layer,
                                               CDbGrandeurCutDownDisplayObject const& entry, short count)
{
    KIV_ASSERT(fabric != nullptr);
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_No_Style_Piece() != entry.No_Style)
            continue;
        short const added = static_cast<short>(count * piece->Get_KIV_Piece_Quantite());
        for (short s = 1; s <= piece->Get_Nombre_De_Grandeurs_Piece(); ++s) {
            CDbPieceGrandeurObject const* const record = piece->Get_Piece_Grandeur(s);
            // A combined size is recognised by its two sizes in order, the first in No_Grandeur
            // and the second in Valeur_CD. A piece without that combination is passed over without
            // an error.
            if (record->No_Grandeur != entry.Premiere_Grandeur || record->Valeur_CD != entry.Seconde_Grandeur)
                continue;
            Ajouter_Qte(piece, s, layer, added);
            break;
        }
    }
}

// Gives the waiting copies back to the two plain sizes that a combined size was made from. Unlike
// the combined-size counter above, it needs each piece of the style to have both sizes: a lookup
// that reports an error ends the work.
void Compteur_Des_Qte_Pieces_Des_Deux_Grandeurs_Originales(CDbTissusObject* fabric, short layer, short style,
                                                           short sizeA, short sizeB, short count, short* code)
{
    KIV_ASSERT(fabric != nullptr && code != nullptr);
    *code = 0;
    // This value in the second-size field marks a plain size, so the lookups below cannot land on
    // a combined size that starts with the same size.
    short const plain = CDbPieceObject::Valeur_Initiale_Grandeur_CD();
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_No_Style_Piece() != style)
            continue;
        short const a = piece->Trouve_Piece_Index_Grandeur(sizeA, plain, code);
        if (*code != 0)
            return;
        short const b = piece->Trouve_Piece_Index_Grandeur(sizeB, plain, code);
        if (*code != 0)
            return;
        short const added = static_cast<short>(count * piece->Get_KIV_Piece_Quantite());
        // Both indexes are handled even when they are equal, because the garment then used the
        // same size twice. With count 1 and 2 copies per garment, two different sizes get 2 copies
        // each, while one size used twice gets 4.
        for (short s : {a, b}) {
            Ajouter_Qte(piece, s, layer, added);
        }
    }
}

// Undoes one garment of the combined size at the given position, counted from 0, in the layer's
// cut-down list. The two plain sizes get their copies back and the combined size loses its own.
// Only when its last garment goes are the entry and its polygons on this layer removed.
void Defaire_Un_Vetement_Cut_Down(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short displayedLayer,
                                  short layer, short position, short* code)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && code != nullptr);
    *code = 0;
    CDbLayerTissuObject* const record = Layer_Tissu_Ou_Erreur(*fabric, layer, code);
    if (record == nullptr)
        return;
    CDbDisplayGrandCutDownLayerObjectTable* list = record->Display_Cut_Down;
    if (list == nullptr || position < 0 || position >= list->size()) {
        *code = kErreurHorsLimites;
        return;
    }
    // Copied by value, because the entry may be removed from the list, and the list itself
    // deleted, while its style and sizes are still needed further down.
    CDbGrandeurCutDownDisplayObject const entry = list->at(position);
    // This step can fail, so it comes before the combined size's count and the list entry are
    // touched.
    Compteur_Des_Qte_Pieces_Des_Deux_Grandeurs_Originales(fabric, layer, entry.No_Style, entry.Premiere_Grandeur,
                                                          entry.Seconde_Grandeur, 1, code);
    if (*code != 0)
        return;
    Compteur_Des_Qte_Pieces_De_La_Grandeur_CD(fabric, layer, entry, -1);
    short const left = static_cast<short>(entry.Quantite - 1);
    (*list)[position].Quantite = left;
    // With 3 garments the entry stays at 2 and the work ends here. With 1 it reaches 0, and the
    // entry is taken out below.
    if (left > 0)
        return;
    list->Retirer_Une_Grandeur_CutDown_Display(position);
    // A layer without cut-down garments holds a null list, which the range check above accepts as
    // having no position. The pointer is cleared so that nothing reads the deleted list.
    if (list->isEmpty()) {
        delete list;
        record->Display_Cut_Down = nullptr;
    }
    // The combined size stays on the pieces (other layers may still cut it); only its
    // polygons on this layer lose the garments they stood for.
    CDbPieceObject* const first = fabric->Premiere_Piece_Style_Tissu(entry.No_Style, code);
    if (*code != 0 || first == nullptr)
        return;
    // The size index is read from the first piece of the style in this fabric and then used for
    // the whole style, which relies on the style's pieces holding their sizes in the same order.
    short const size = first->Trouve_Piece_Index_Grandeur(entry.Premiere_Grandeur, entry.Seconde_Grandeur, code);
    if (*code != 0)
        return;
    // Piece 0 goes with a mode that selects by size and style, so the polygons of this size are
    // found across the style's pieces.
    Remonter_Polys_Piece_Layer(drawing, fabric, displayedLayer, layer, 0, size, entry.No_Style,
                               remonter_piece_grandeur_style, 0, false, code);
}

namespace DbCommun {

// Goes through a chain of groups, deletes the polygons that have no copy left to place and the
// groups this empties, and returns the horizontal extent of what remains. The caller's chain head
// may change. If nothing remains, xMin is still 5000 and xMax still -10, so xMin greater than xMax
// means an empty result.
void Filtrer_Entrees_Negatives(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool updateTables,
                               short* code, CDbGrPolysObject** chain, double* xMin, double* xMax)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && code != nullptr && chain != nullptr && xMin != nullptr
               && xMax != nullptr);
    *code = 0;
    *xMin = 5000.0;
    *xMax = -10.0;
    // A layer outside the fabric's range gives no record, and then only the group's own area is
    // corrected when a polygon is dropped.
    CDbLayerTissuObject* const record
        = layer >= 1 && layer <= Nombre_Layers_Tissu(*fabric) ? fabric->Layers->at(layer - 1) : nullptr;
    for (CDbGrPolysObject* group = *chain; group != nullptr;) {
        // Both successors, of the group here and of the polygon below, are read beforehand because
        // either object may be deleted before the loop moves on.
        CDbGrPolysObject* const nextGroup = group->Suivant;
        CDbPolygone* before = nullptr;
        for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr;) {
            CDbPolygone* const next = polygon->Poly_Suivant;
            // A polygon without a real size is dropped at once. Its piece is not looked up and
            // stays null, so the code below must test dropped before it uses piece.
            bool dropped = polygon->No_Grandeur == CDbPieceObject::Valeur_Initiale_Grandeur_CD();
            CDbPieceObject* piece = nullptr;
            if (!dropped) {
                piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, code);
                if (*code != 0)
                    return;
                dropped = !Reste_A_Placer(piece, polygon, layer, 1);
            }
            bool const inseparable = fabric->Poly_De_Grandeur_CutDown_Inseparable(polygon, code);
            if (*code != 0)
                return;
            CDbPolygone* const attached = polygon->Poly_Cut_Down;
            // The attached polygon gets its own check only when the piece has no cut-down pieces
            // of its own and the combined size can be separated. Otherwise the check on the
            // carrying polygon is enough to keep both.
            if (!dropped && attached != nullptr && !piece->A_CutDown_Piece() && !inseparable) {
                CDbPieceObject* const other = fabric->Trouve_Piece_Selon_Index(attached->Index_Piece, code);
                if (*code != 0)
                    return;
                dropped = attached->No_Grandeur == CDbPieceObject::Valeur_Initiale_Grandeur_CD()
                          || !Reste_A_Placer(other, attached, layer, 1);
                // A pair is grouped with the right side here. Take a right polygon carrying
                // another right one of the same piece and size with 1 copy left: each passes alone
                // with 1, but together they need 2, so the carrier is dropped.
                bool const leftOnly = !polygon->Cote && !polygon->Paire && !attached->Cote && !attached->Paire;
                bool const bothRight = (polygon->Cote || polygon->Paire) && (attached->Cote || attached->Paire);
                // One size of one piece on one side twice: the size must have both left.
                if (!dropped && (leftOnly || bothRight) && attached->Index_Piece == polygon->Index_Piece
                    && attached->Index_Grandeur == polygon->Index_Grandeur)
                    dropped = !Reste_A_Placer(other, attached, layer, 2);
            }
            if (!dropped) {
                // A kept polygon is entered in the tables before the next one is tested, so later
                // tests read the updated tables. Without updateTables, the polygons are tested
                // against the counts as they stood at the start.
                if (updateTables) {
                    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, polygon, layer, fabric, -1, code, false);
                    if (*code != 0)
                        return;
                    drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, polygon, fabric, code);
                    if (*code != 0)
                        return;
                }
                Rect_Reel const rect = polygon->Get_Rectangle_Englobant();
                *xMin = std::min(*xMin, rect.Gauche);
                *xMax = std::max(*xMax, rect.Droite);
                // Remembers the last polygon kept, whose link must be changed if the next one is
                // dropped. While it is null, the group's head is changed instead.
                before = polygon;
                polygon = next;
                continue;
            }
            (before != nullptr ? before->Poly_Suivant : group->Premier_Poly) = next;
            polygon->Poly_Suivant = nullptr;
            // The group's area is the sum over its polygons, so the dropped one's share goes too.
            // The layer's placed area follows only when the tables are being kept up to date.
            group->Aire -= polygon->Aire;
            if (updateTables && record != nullptr)
                record->Aire_Placee -= polygon->Aire;
            delete polygon;
            polygon = next;
        }
        if (group->Premier_Poly == nullptr) {
            CDbGrPolysObject* empty = group;
            Pop_GrPolys_From_liste(&empty, chain);
            delete empty;
        }
        group = nextGroup;
    }
}

} // namespace DbCommun

// Tells whether the piece may move to the fabric with this name. A false result can come with *err
// at 0, which is a plain refusal, so callers must read the returned value as well as the error.
bool CDbPieceObject::Est_Valide_Piece_Change_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, QString name,
                                                   short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && err != nullptr);
    *err = 0;
    // Names are compared without regard to case, so retyping the present fabric's name in capitals
    // is not a move.
    if (name.compare(fabric->Get_Nom(), Qt::CaseInsensitive) == 0)
        return true;
    short const number = drawing->getTissusTable().Trouve_Index_Tissus_Par_Nom(name, err);
    if (*err != 0)
        return false;
    // Number 0 means no fabric has this name yet, so there is nothing there to conflict with. A
    // piece without cut-down pieces is also accepted without looking further.
    if (number == 0 || !A_CutDown_Piece())
        return true;
    CDbTissusObject* const target = drawing->Avoir_Tissu(static_cast<short>(number - 1));
    CDbPieceObject* const first = target->Premiere_Piece_Style_Tissu(Get_No_Style_Piece(), err);
    if (*err != 0 || first == nullptr)
        return false;
    // The first piece of the style answers for the whole style in the target fabric: combined
    // sizes already present there rule out the move.
    bool const cutDown = first->CutDown_Grandeurs_Existe_Dans_Piece(err);
    return *err == 0 && !cutDown;
}

// Switches a piece between single and double cut. Polygons are lifted from the fabric the piece is
// in, while the new left counts come from the breakdown list of targetFabric, which may be a
// fabric still to be made.
void Traitement_Changer_Simple_Double(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short displayedLayer,
                                      short piece, short targetFabric, bool single, CDbPieceObject* object,
                                      short* code)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && object != nullptr && code != nullptr);
    *code = 0;
    if (object->Get_KIV_Piece_Simple() == single)
        return;
    short layers = drawing->Nombre_De_Layers_Du_Document(code);
    if (*code != 0)
        return;
    short const style = object->Get_No_Style_Piece();
    // Polygons of combined sizes come off each layer before the switch, whichever way it goes.
    // Plain sizes are left in place here.
    for (short l = 1; l <= layers; ++l) {
        for (short s = 1; s <= object->Get_Nombre_De_Grandeurs_Piece(); ++s) {
            if (!object->Piece_Grandeur_En_Cut_Down(s))
                continue;
            Remonter_Polys_Piece_Layer(drawing, fabric, displayedLayer, l, piece, s, style,
                                       remonter_piece_grandeur_piece, 0, true, code);
            if (*code != 0)
                return;
        }
    }
    object->Set_KIV_Piece_Simple(single);
    if (single) {
        // A single piece has no left side, so left and paired polygons must come off before the
        // left counts are set to 0. Links of this piece within the style are dropped for the same
        // reason.
        Remonter_Polys_Piece(drawing, fabric, displayedLayer, layers, piece, remonter_piece_gauche_ou_paire, 0, true,
                             code);
        if (*code != 0)
            return;
        Eliminer_Lien_Piece_Dans_Liens_Style_Tissu(fabric, piece, true, false, code);
        if (*code != 0)
            return;
    }
    layers = drawing->Nombre_De_Layers_Du_Document(code);
    if (*code != 0)
        return;
    CDbTissusObject const* target = nullptr;
    CDbLayerGrandeursObjectTable* const list = Liste_Du_Style(drawing, object, targetFabric, code, &target);
    if (list == nullptr)
        return;
    short const perGarment = object->Get_KIV_Piece_Quantite();
    for (short s = 1; s <= object->Get_Nombre_De_Grandeurs_Piece(); ++s) {
        if (Layers_Differents(*list, s, layers)) {
            *code = kErreurNombreDeLayers;
            return;
        }
        for (short l = 1; l <= layers; ++l) {
            // Only the left count is rewritten, and the right keeps its value. Becoming double,
            // the left starts with the full order waiting: 3 garments at 2 copies each give 6.
            // Becoming single sets it to 0.
            short const left = single ? short(0)
                                      : static_cast<short>(list->Quantite_Vetement_Par_Grandeur(target, l, object, s)
                                                           * perGarment);
            object->Set_Qte_Piece_Grandeur_Layer(s, false, l, left);
        }
    }
}

// Changes the copies per garment. The waiting counts move by the difference instead of being
// rebuilt, so copies already placed stay accounted for.
void Traitement_Changer_Quantite(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short displayedLayer, short piece,
                                 short targetFabric, short quantity, CDbPieceObject* object, short* code)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && object != nullptr && code != nullptr);
    *code = 0;
    short const old = object->Get_KIV_Piece_Quantite();
    if (old == quantity)
        return;
    short const layers = drawing->Nombre_De_Layers_Du_Document(code);
    if (*code != 0)
        return;
    CDbTissusObject const* target = nullptr;
    CDbLayerGrandeursObjectTable* const list = Liste_Du_Style(drawing, object, targetFabric, code, &target);
    if (list == nullptr)
        return;
    short const difference = static_cast<short>(quantity - old);
    for (short l = 1; l <= layers; ++l) {
        for (short s = 1; s <= object->Get_Nombre_De_Grandeurs_Piece(); ++s) {
            if (Layers_Differents(*list, s, layers)) {
                *code = kErreurNombreDeLayers;
                return;
            }
            // With 4 garments, going from 2 to 3 copies adds 4 to the count, and going from 2 to 1
            // takes 4 away. That can leave it below zero while surplus copies are still on the
            // layer.
            short const added
                = static_cast<short>(list->Quantite_Vetement_Par_Grandeur(target, l, object, s) * difference);
            Ajouter_Qte(object, s, l, added);
            Ajuster_Bundles_Grandeur(object, s, layers, old, quantity);
        }
    }
    object->Set_KIV_Piece_Quantite(quantity);
    // The new quantity is the limit for this lift, which takes off the copies beyond it. It comes
    // last, once the piece already holds its new quantity and counts.
    Remonter_Polys_Piece(drawing, fabric, displayedLayer, layers, piece, remonter_piece_selon_limite, quantity, true,
                         code);
}

// Applies an edited fabric name, quantity and single or double choice to this piece. The breakdown
// is settled first, then the cut and the quantity, then the move, and finally the document's
// tables are refreshed. The move can end in the piece being freed, so a caller must not count on
// the pointer after an error.
void CDbPieceObject::Traitement_Piece_Info_Modifie(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                   short fabricNumber, short layer, short piece, QString fabricName,
                                                   short quantity, bool single, short* code)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && code != nullptr);
    Q_UNUSED(fabricNumber);
    *code = 0;
    // Taken out of its fabric, the piece would find no fabric of that name to go to.
    if (fabricName.isEmpty()) {
        *code = kErreurNomTissuVide;
        return;
    }
    short const layers = drawing->Nombre_De_Layers_Du_Document(code);
    if (*code != 0)
        return;
    short target = 0;
    // Returns the number of the fabric the piece is going to. The two changes below need it, as
    // they take their garment quantities from that fabric's breakdown list.
    Ajuster_BreakDown_Si_Piece_A_Change_Son_Tissu(drawing, this, fabricName, code, &target);
    if (*code != 0)
        return;
    // Cut and quantity are changed while the piece is still in its old fabric, because their lifts
    // look for its polygons there by its position.
    if (single != Get_KIV_Piece_Simple()) {
        Traitement_Changer_Simple_Double(drawing, fabric, layer, piece, target, single, this, code);
        if (*code != 0)
            return;
    }
    if (quantity != Get_KIV_Piece_Quantite()) {
        Traitement_Changer_Quantite(drawing, fabric, layer, piece, target, quantity, this, code);
        if (*code != 0)
            return;
    }
    if (fabricName.compare(fabric->Get_Nom(), Qt::CaseInsensitive) != 0) {
        Private_Scrap_Data::instance().Vider_Private_Scrap();
        // Every polygon of the piece comes off the old fabric, which is what allows the counts to
        // be set afresh further down instead of adjusted.
        Remonter_Polys_Piece(drawing, fabric, layer, layers, piece, remonter_piece_tous, 0, true, code);
        if (*code != 0)
            return;
        short const style = Get_No_Style_Piece();
        short const named = drawing->getTissusTable().Trouve_Index_Tissus_Par_Nom(fabricName, code);
        if (*code != 0)
            return;
        // The piece is moving on, not going away: removing the style from the table
        // would renumber every later style in the document.
        if (!Style_Disparait_Du_Tissu_Si_Piece_Enlevee(fabric, this)) {
            Retirer_Style_Des_Listes_Display_CD_Tissu(drawing, fabric, style, code);
            if (*code != 0)
                return;
        }
        CDbTissusObject* const namedFabric = Tissu_Si_Existe(drawing, named);
        // Combined sizes belong to the style within one fabric, so the old ones are dropped. If
        // the new fabric already has the style, its first piece serves as the model for the ones
        // to take on.
        Retirer_Les_Grandeurs_CD_Piece(this, code);
        if (*code != 0)
            return;
        if (namedFabric != nullptr && namedFabric->Tissu_Implique_par_Style(style)) {
            CDbPieceObject* const model = namedFabric->Premiere_Piece_Style_Tissu(style, code);
            if (*code != 0)
                return;
            Get_Liste_De_Grandeurs_Piece().Ajoute_Des_Grandeurs_Cut_Down(layers, model, code);
            if (*code != 0)
                return;
        }
        // Slaves taken off with their masters may have destroyed fabrics since the
        // target was numbered: it is numbered again by its name.
        target = named > 0 ? named : static_cast<short>(drawing->Get_Nb_Tissus() + 1);
        CDbTissusObject const* targetFabric = nullptr;
        CDbLayerGrandeursObjectTable* const list = Liste_Du_Style(drawing, this, target, code, &targetFabric);
        if (list == nullptr)
            return;
        short const current = Get_KIV_Piece_Quantite();
        for (short s = 1; s <= Get_Nombre_De_Grandeurs_Piece(); ++s) {
            if (Layers_Differents(*list, s, layers)) {
                *code = kErreurNombreDeLayers;
                return;
            }
            for (short l = 1; l <= layers; ++l) {
                // With the polygons lifted, the whole order is waiting again: 5 garments at 2
                // copies each set 10 on the right, and 10 on the left too when the piece is
                // double.
                short const q
                    = static_cast<short>(list->Quantite_Vetement_Par_Grandeur(targetFabric, l, this, s) * quantity);
                Set_Qte_Piece_Grandeur_Layer(s, true, l, q);
                if (!Get_KIV_Piece_Simple())
                    Set_Qte_Piece_Grandeur_Layer(s, false, l, q);
                Ajuster_Bundles_Grandeur(this, s, layers, current, quantity);
            }
        }
        Set_KIV_Piece_Quantite(quantity);
        // The piece itself leaves the chain, wherever earlier removals left it.
        short const position = fabric->Retourne_Index_Piece_Dans_Tissu(this, code);
        if (*code != 0)
            return;
        Sortir_Piece_Tissus(drawing, layers, fabric, position, true, code);
        if (*code != 0)
            return;
        Set_Piece_Suivante(nullptr);
        // The insertion below finds or creates the fabric by this name, so it must be set first.
        // The two cut-down pieces carry the name as well and must agree with it.
        Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, fabricName);
        if (A_CutDown_Piece()) {
            Get_Piece_CutDown_Un()->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, fabricName);
            Get_Piece_CutDown_Deux()->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, fabricName);
        }
        // Out of every chain, the piece is freed when no fabric takes it; both refusals
        // come before any chain holds it.
        Detruire_Tissu_Vide(drawing, fabric, code);
        if (*code == 0)
            Inserer_Piece_Dans_Tissu_Cree_Si_Non_Trouve(drawing, this, code);
        if (*code != 0) {
            // The object ends here, so the return must follow directly, without reading a member.
            delete this;
            return;
        }
    }
    // Reached whether or not the fabric changed, because a new quantity or cut also needs the
    // fabrics' sizes and directions brought up to date.
    Eliminer_Listes_Grandeurs_Layer_Inutiles(drawing);
    Mettre_A_Jour_Grandeurs_Et_Sens(drawing, code);
    if (*code != 0)
        return;
    // Layer 0: no layer is shown, so there is no display table to rebuild.
    if (layer != 0) {
        drawing->Refaire_La_Table_En_Mono_Layer(layer, code);
        if (*code != 0)
            return;
    }
    drawing->Ajuster_Index_Grandeur_Display_Tissus_Groupes(layer, code);
}

// Removes a piece for good: its polygons, its place in the chain and the object itself. With
// cleanUp, an emptied fabric and unused styles and lists go too. Sortir_Piece_Tissus calls this
// again for the slave of a linked block, so one call can remove pieces from other fabrics as well.
void Traiter_Sortir_Piece_Tissus(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short fabricNumber, short piece,
                                 bool cleanUp, short* code)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && code != nullptr);
    Q_UNUSED(fabricNumber);
    *code = 0;
    short const layers = drawing->Nombre_De_Layers_Du_Document(code);
    if (*code != 0)
        return;
    // The pointer is kept because the number may stop matching once other pieces are removed,
    // while the object can still be located.
    CDbPieceObject* const object = fabric->Trouve_Piece_Selon_Index(piece, code);
    if (*code != 0)
        return;
    Remonter_Polys_Piece(drawing, fabric, 0, layers, piece, remonter_piece_tous, 0, cleanUp, code);
    if (*code != 0)
        return;
    // A slave taken off with a master group of this fabric may have moved the piece up.
    short const position = fabric->Retourne_Index_Piece_Dans_Tissu(object, code);
    if (*code != 0)
        return;
    Sortir_Piece_Tissus(drawing, layers, fabric, position, cleanUp, code);
    if (*code != 0)
        return;
    // Frees the piece, so object must not be used below.
    Detruire_Piece_Sortie(drawing, object, code);
    if (*code != 0)
        return;
    std::unique_ptr<CDbChemin2IndicesObjectTable> const styles = Table_Identite_Styles(drawing);
    // Without clean-up, emptied fabrics and unused styles stay, and the table is still the
    // identity, since no style has been removed since it was made.
    if (!cleanUp) {
        Mettre_A_Jour_Tissus(drawing, *styles, code);
        return;
    }
    Detruire_Tissu_Vide(drawing, fabric, code);
    if (*code == 0)
        Eliminer_Inutiles_Et_Mettre_A_Jour(drawing, *styles, code);
}

// Takes ownership of a piece that is already out of its fabric's chain. It is freed on return even
// when dealing with its linked slave reports an error.
void Detruire_Piece_Sortie(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short* code)
{
    KIV_ASSERT(drawing != nullptr && piece != nullptr && code != nullptr);
    *code = 0;
    std::unique_ptr<CDbPieceObject> removed(piece);
    // The successor still belongs to the fabric, so the link is cut before the piece is destroyed.
    removed->Set_Piece_Suivante(nullptr);
    if (removed->Get_Linked_Block_Piece() != nullptr)
        Traitemnt_Pour_Detruire_Piece_Esclave(drawing, removed->Get_Linked_Block_Piece(), code);
}

// Unlinks the piece at this position, counted from 1, and closes the gap in whatever refers to
// pieces by position. The object is not freed: the caller takes it over, either to destroy it or
// to insert it elsewhere.
void Sortir_Piece_Tissus(CDbMarkerDrawing* drawing, short layerCount, CDbTissusObject* fabric, short piece,
                         bool cleanUp, short* code)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && code != nullptr);
    *code = 0;
    if (piece <= 0) {
        *code = kErreurHorsLimites;
        return;
    }
    CDbPieceObject* const object = fabric->Trouve_Piece_Selon_Index(piece, code);
    if (*code != 0)
        return;
    if (object == nullptr) {
        *code = kErreurIntrouvable;
        return;
    }
    // Checked before the piece leaves the chain: refused, it stays where it was and
    // its caller still holds it in the fabric.
    if (layerCount != Nombre_Layers_Tissu(*fabric)) {
        *code = kErreurNombreDeLayers;
        return;
    }
    // The chain is singly linked, so the piece before must be fetched to bridge the gap. Position
    // 1 has none, and the fabric's head moves instead.
    if (piece == 1) {
        fabric->Premiere_Piece = object->Get_Piece_Suivante();
    } else {
        CDbPieceObject* const before = fabric->Trouve_Piece_Selon_Index(static_cast<short>(piece - 1), code);
        if (*code != 0)
            return;
        before->Set_Piece_Suivante(object->Get_Piece_Suivante());
    }
    object->Set_Piece_Suivante(nullptr);
    // Polygons refer to their piece by position. Taking out piece 3 of 5 turns pieces 4 and 5 into
    // 3 and 4, so the polygons on each layer have to follow.
    for (short l = 1; l <= layerCount; ++l)
        Ajuster_Index_Piece_Poly(fabric->Premier_GrPolys_Layer(l), piece, -1);
    short kind = 0;
    short block = 0;
    object->Get_Index_Block_Et_Relation_Piece(code, &kind, &block);
    if (*code != 0)
        return;
    // Relation 1 marks the piece whose linked block has a slave to remove along with it. The slave
    // is looked up by block number and may be in another fabric.
    if (kind == 1 && block > 0) {
        short slaveFabric = 0;
        CDbPieceObject* slave = nullptr;
        drawing->Retourne_Linked_Block_Correspondant_Index(block, &slaveFabric, &slave);
        CDbTissusObject* const owner = Tissu_Si_Existe(drawing, slaveFabric);
        if (slave != nullptr && owner != nullptr) {
            short const position = owner->Retourne_Index_Piece_Dans_Tissu(slave, code);
            if (*code != 0)
                return;
            // Runs the full removal on the slave, including freeing it. With cleanUp its fabric
            // may disappear too, so fabric numbers taken earlier may no longer hold afterwards.
            Traiter_Sortir_Piece_Tissus(drawing, owner, slaveFabric, position, cleanUp, code);
            if (*code != 0)
                return;
        }
        // With the slave gone, the relation changes from 1 to 3 in the fabric's chart and then on
        // the piece itself, so that the two agree.
        DbCommun::Traitemnt_Pour_Modifier_Relation_Piece_Charte(drawing, fabric, block, 1, block, 3, code);
        if (*code != 0)
            return;
        object->Set_Index_Block_Fabric_Piece(block, 3, code);
        if (*code != 0)
            return;
    }
    // The style links also store piece positions and need the same shift by one as the polygons.
    Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(fabric, piece, -1, code);
}

// Removes each style that no fabric uses, marks it with 0 in the caller's table and closes the gap
// in the style numbers held by the pieces. The caller still has to pass the table on to the
// fabrics' own style entries.
void Eliminer_Styles_Inutiles(CDbMarkerDrawing* drawing, CDbChemin2IndicesObjectTable* styles)
{
    KIV_ASSERT(drawing != nullptr && styles != nullptr);
    CDbStyleObjectTable* const table = drawing->Get_Styles();
    if (table == nullptr)
        return;
    short const count = static_cast<short>(table->size());
    // One entry per style: a shorter table would be written past its end.
    KIV_ASSERT(styles->size() >= count);
    // Goes from the last style down, so a removal shifts only numbers already dealt with. With
    // styles 2 and 4 of 4 unused, 4 goes first, 3 stays, then 2 goes and the pieces of style 3
    // become style 2.
    for (short s = count; s >= 1; --s) {
        bool used = false;
        for (short f = 1; f <= drawing->Get_Nb_Tissus() && !used; ++f) {
            CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(f - 1));
            used = fabric != nullptr && fabric->Tissu_Implique_par_Style(s);
        }
        if (used)
            continue;
        (*styles)[s - 1].Apres = 0;
        table->Eliminer_Un_Style(s);
        for (short f = 1; f <= drawing->Get_Nb_Tissus(); ++f) {
            CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(f - 1));
            if (fabric == nullptr)
                continue;
            Eliminer_Un_Sens_Style(fabric, s);
            for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr;
                 piece = piece->Get_Piece_Suivante()) {
                // The cut-down pieces hold their own copy of the style number and must move with
                // the main piece. Either may be missing, hence the null test.
                for (CDbPieceObject* held : {piece, piece->Get_Piece_CutDown_Un(), piece->Get_Piece_CutDown_Deux()}) {
                    if (held != nullptr && held->Get_No_Style_Piece() > s)
                        held->Set_No_Style_Piece(static_cast<short>(held->Get_No_Style_Piece() - 1));
                }
            }
        }
    }
}

// Destroys the fabrics left without a piece, then the styles and breakdown lists nothing uses any
// more. Fabrics that still have pieces pass through unchanged.
void Traitemnt_Pour_Detruire_Tissu_Vide(CDbMarkerDrawing* drawing, short* code)
{
    KIV_ASSERT(drawing != nullptr && code != nullptr);
    *code = 0;
    std::unique_ptr<CDbChemin2IndicesObjectTable> const styles = Table_Identite_Styles(drawing);
    // Walking from the last fabric down keeps the numbers still to visit valid when one is
    // destroyed: removing fabric 3 leaves 2 and 1 where they were.
    for (short f = drawing->Get_Nb_Tissus(); f >= 1; --f) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(f - 1));
        if (fabric == nullptr)
            continue;
        Detruire_Tissu_Vide(drawing, fabric, code);
        if (*code != 0)
            return;
    }
    Eliminer_Inutiles_Et_Mettre_A_Jour(drawing, *styles, code);
}

} // namespace KivSystem
