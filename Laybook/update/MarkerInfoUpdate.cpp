/*
 * Brings a drawing into line with changed marker information, and first describes its present
 * fabrics and styles in the tables that such a change works on. Pairs of old and new numbers drive
 * the changes to the styles, their orientations and their pieces: Avant 0 adds, Apres 0 removes.
 * Quantities and widths are then compared with the descriptions, and placed groups that no longer
 * stand for an ordered garment or no longer fit are selected and passed to
 * Remonter_GrPolys_Selection. The style table has to be adjusted first, since later steps match
 * styles and descriptions by position. Errors mostly travel as a short code; a step stops at the
 * first one and keeps what it has already changed.
 */
#include "Laybook/update/MarkerInfoUpdate.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/editing/Echantillon.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Tissus.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/NewTissusObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/update/PatternStyles.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace KivSystem {

namespace {

// The description of the drawing's fabric under its name, made once and shared by every
// list that names the fabric.
CDbNewTissusObject* Description_Du_Tissu(CDbNewTissusObjectTableTable* fabrics, CDbTissusObject* fabric,
                                         short layerCount)
{
    CDbNewTissusObject* found = nullptr;
    // The search covers the lists of all the styles, so two styles cut from one fabric receive the
    // same object, and a change to its widths is seen from both.
    if (fabrics->Est_Dans_New_Tissus_Ouverts(fabric->Get_Nom(), &found))
        return found;
    std::unique_ptr<CDbNewTissusObject> made(
        new CDbNewTissusObject(layerCount, fabric->Get_Nom(), fabric->Get_Description()));
    // The width narrows to single precision here and is widened again when it returns to the
    // fabric: 0.1 would come back as about 0.1000000015.
    made->Largeur = static_cast<float>(fabric->Code_Largeur);
    Copier_Largeurs_Layer_Du_Tissu_A_New_Tissu(fabric, made.get());
    return made.release();
}

} // namespace

// Both results stay null until everything is built, so a code or an exception hands nothing half
// made to the caller. A hybrid document gets a single list with all the fabrics and an empty style
// table. Any other gets one fabric list per style at the same position: 3 styles give 3 lists and
// 3 descriptions.
void CDbMarkerDrawing::Generer_des_Listes_New_Tissus_Et_New_Styles_Info(CDbNewTissusObjectTableTable** fabrics,
                                                                        CDbNewStyleObjectTable** styles, short* err)
{
    KIV_ASSERT(fabrics != nullptr && styles != nullptr && err != nullptr);
    *fabrics = nullptr;
    *styles = nullptr;
    short const layers = Nombre_De_Layers_Du_Document(err);
    if (*err != 0)
        return;
    std::unique_ptr<CDbNewStyleObjectTable> descriptions(new CDbNewStyleObjectTable());
    std::unique_ptr<CDbNewTissusObjectTableTable> lists;
    if (Est_Document_Hybride()) {
        lists.reset(new CDbNewTissusObjectTableTable(1));
        Generer_Listes(lists.get(), this, layers, nullptr, 0, true);
    } else {
        short const count = Styles != nullptr ? static_cast<short>(Styles->size()) : short(0);
        lists.reset(new CDbNewTissusObjectTableTable(count));
        for (short s = 0; s < count; ++s) {
            // The slot is made before the description, so that a failure to enlarge the table
            // cannot strand an object nobody owns.
            descriptions->push_back(nullptr);
            descriptions->back() = new CDbNewStyleObject(layers, Styles->Get_Style(s));
            Generer_Listes(lists.get(), this, layers, descriptions->back(), s, false);
        }
    }
    *fabrics = lists.release();
    *styles = descriptions.release();
}

// Fills the fabric list at stylePosition. The fabrics concerned are gathered and their numbers
// checked before the list is touched, so a bad number raises with nothing appended.
void Generer_Listes(CDbNewTissusObjectTableTable* fabrics, CDbMarkerDrawing* drawing, short layerCount,
                    CDbNewStyleObject* newStyle, short stylePosition, bool hybrid)
{
    KIV_ASSERT(fabrics != nullptr && drawing != nullptr);
    if (stylePosition < 0 || stylePosition >= fabrics->size())
        throw std::out_of_range("Generer_Listes");
    std::vector<CDbTissusObject*> concernes;
    if (hybrid) {
        for (CDbTissusObject* fabric : drawing->getTissusTable())
            concernes.push_back(fabric);
    } else {
        CDbStyleObject* const style = drawing->Get_Styles()->Get_Style(stylePosition);
        // The description, when there is one, takes precedence over the style for both the number
        // of lists and their fabrics.
        short const lists = newStyle != nullptr ? newStyle->Get_Nb_LGL() : style->Get_Nb_LGL();
        for (short j = 0; j < lists; ++j) {
            short const number = newStyle != nullptr ? newStyle->Get_LGL(j)->No_Tissu
                                                     : style->Get_Index_Tissu_L_BreakDowns(j);
            // Fabric numbers start at 1, so 0 is refused as firmly as a number past the last
            // fabric.
            if (number < 1 || number > drawing->Get_Nb_Tissus())
                throw std::out_of_range("Generer_Listes");
            concernes.push_back(drawing->Avoir_Tissu(static_cast<short>(number - 1)));
        }
    }
    CDbNewTissusObjectTable*& entry = (*fabrics)[stylePosition];
    // An existing list is kept and extended: a second call for the same position appends its
    // fabrics again.
    if (entry == nullptr)
        entry = new CDbNewTissusObjectTable();
    for (CDbTissusObject* fabric : concernes) {
        KIV_ASSERT(fabric != nullptr);
        // In the list at once: the table owns what its lists hold, and a later
        // description of the same name finds this one.
        entry->append(nullptr);
        entry->back() = Description_Du_Tissu(fabrics, fabric, layerCount);
    }
}

// Removes and appends styles in the order of the pairs. With the pairs 1-0, 2-0, 3-1, removing
// style 1 turns the second pair into 1-0, which then rightly removes the former style 2. A pair
// with both numbers set changes nothing in the table.
void Ajuster_La_Liste_Styles_Document(CDbMarkerDrawing* drawing, CDbNewStyleObjectTable* newStyles,
                                      CDbChemin2IndicesObjectTable const& styles, short* error)
{
    KIV_ASSERT(drawing != nullptr && newStyles != nullptr && error != nullptr && drawing->Get_Styles() != nullptr);
    *error = 0;
    // Added styles are built with the layer count the drawing has at this moment.
    short const layers = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    // Each removal renumbers the styles after it: the later pairs are renumbered with
    // them, on a copy.
    CDbChemin2IndicesObjectTable pairs(styles);
    for (int i = 0; i < pairs.size(); ++i) {
        CDbDeuxIndicesObject const pair = pairs.at(i);
        if (pair.Avant == 0 && pair.Apres > 0) {
            // Apres is the 1-based place in the new table, so a pair 0-3 takes the description at
            // position 2; at raises if there is none.
            CDbNewStyleObject* const description = newStyles->at(static_cast<std::size_t>(pair.Apres - 1));
            CDbStyleObject* made = nullptr;
            description->Genere_Un_Style_Special(description->Get_Nb_LGL(), layers, &made, error);
            // The style may already exist when the code is set. It has no owner yet, so it is
            // deleted here.
            if (*error != 0) {
                delete made;
                return;
            }
            drawing->Get_Styles()->Ajoute_Un_Style(made);
        } else if (pair.Avant > 0 && pair.Apres == 0) {
            drawing->Get_Styles()->Eliminer_Un_Style(pair.Avant);
            // Only the pairs still to come matter; those before i have been dealt with and are not
            // read again.
            for (int k = i + 1; k < pairs.size(); ++k) {
                if (pairs[k].Avant > pair.Avant)
                    --pairs[k].Avant;
            }
        }
    }
}

// Takes the pairs with their original numbers, unlike the style table, which renumbers them as it
// goes. It has to run after that table was adjusted, because each fabric must end with as many
// records as there are styles now.
void Nettoyer_Tissus_Sens_Styles_Elimines(CDbMarkerDrawing* drawing, CDbChemin2IndicesObjectTable const& styles,
                                          short* error)
{
    KIV_ASSERT(drawing != nullptr && error != nullptr);
    *error = 0;
    int const count = drawing->Get_Styles() != nullptr ? drawing->Get_Styles()->size() : 0;
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        if (fabric == nullptr || !fabric->Sens_Unique || fabric->Sens_Styles == nullptr)
            continue;
        QVector<CDbSensStyleObject*>& records = fabric->Sens_Styles->Styles;
        // Removed entries leave their slot empty until the pass ends, so that the old
        // numbers of the later pairs still name their entries.
        for (CDbDeuxIndicesObject const& pair : styles) {
            // With three records and the pairs 1-0, 2-1, 3-0, 0-2, slots 1 and 3 are emptied and
            // the added style goes to slot 4. Closing the gaps leaves the old record 2 first and
            // the new one second.
            if (pair.Avant > 0 && pair.Apres == 0) {
                if (pair.Avant > records.size())
                    throw std::out_of_range("Nettoyer_Tissus_Sens_Styles_Elimines");
                Detruire_Sens_Du_Style_Hdl(&records[pair.Avant - 1]);
            } else if (pair.Avant == 0 && pair.Apres > 0) {
                // The style table appends every added style after the kept ones: its
                // entry goes last too. At position n, among slots not yet emptied, it
                // would stand before a kept style and take that style's orientations.
                Inserer_Nouveau_Sens_Style_Sur_Sens_Styles_Du_Tissu(fabric, static_cast<short>(records.size() + 1));
            }
        }
        // The position advances only past a filled slot: after a removal the next record stands at
        // n and has yet to be examined.
        for (short n = 1; n <= records.size();) {
            if (records.at(n - 1) == nullptr)
                Eliminer_Un_Sens_Style(fabric, n);
            else
                ++n;
        }
        // A difference means the pairs and the style table disagree; orientations would then be
        // read for the wrong style.
        if (records.size() != count) {
            *error = -3030;
            return;
        }
    }
}

// For each added style, creates its pieces and then moves the references that their arrival has
// displaced. Apres serves as description number and as style number, which holds only once the
// style table follows the new order.
void Ajouter_Les_Pieces_New_Styles(CDbMarkerDrawing* drawing, CDbNewStyleObjectTable* newStyles,
                                   CDbChemin2IndicesObjectTable const& styles)
{
    KIV_ASSERT(drawing != nullptr && newStyles != nullptr);
    for (CDbDeuxIndicesObject const& pair : styles) {
        if (pair.Avant != 0 || pair.Apres <= 0)
            continue;
        Creation_Pieces_Style_Marker_A_Partir_Style_KIV(
            drawing, *newStyles->at(static_cast<std::size_t>(pair.Apres - 1)), pair.Apres);
        short err = 0;
        // The pieces have to be on the chains by now, because this call finds them by their style
        // number. Its code becomes an exception, as this function has no code to return.
        Gestion_Ajout_Pieces_New_Styles(drawing, pair.Apres, &err);
        if (err != 0)
            KIV_FAIL("Unexpected error.");
    }
}

// Placed polygons and style links name a piece by its position on the fabric's chain. For each
// piece of the new style they are adjusted by 1 from its position, in chain order, so that a
// position already counts the new pieces before it.
void Gestion_Ajout_Pieces_New_Styles(CDbMarkerDrawing* drawing, short style, short* error)
{
    KIV_ASSERT(drawing != nullptr && error != nullptr);
    *error = 0;
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        if (fabric == nullptr)
            continue;
        short const layers = Nombre_Layers_Tissu(*fabric);
        // Counted from 1 over all the pieces of the fabric, whatever their style, as the
        // references are.
        short position = 1;
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr;
             piece = piece->Get_Piece_Suivante(), ++position) {
            if (piece->Get_No_Style_Piece() != style)
                continue;
            // Each layer has its own chain of groups, and all of them refer to the same pieces.
            for (short l = 1; l <= layers; ++l)
                Ajuster_Index_Piece_Poly(fabric->Premier_GrPolys_Layer(l), position, 1);
            Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(fabric, position, 1, error);
            if (*error != 0)
                return;
        }
    }
}

// Takes the fabric off the table and destroys it, then keeps the current fabric number within the
// table. With 4 fabrics and number 4 current, removing fabric 2 makes 3 current; a current 3 would
// stay 3. An emptied table leaves 1.
void Retirer_Et_Detruire_T(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short fabricNumber, short* error)
{
    KIV_ASSERT(drawing != nullptr && error != nullptr);
    *error = 0;
    if (fabric == nullptr) {
        *error = kErreurPasDeTissu;
        return;
    }
    CDbTissusObjectTable& table = drawing->getTissusTable();
    // Number and pointer have to name the same fabric, or one would leave the table while another
    // is destroyed.
    KIV_ASSERT(fabricNumber >= 1 && fabricNumber <= table.size() && table.at(fabricNumber - 1) == fabric);
    // Off the table before it is destroyed, so that the table does not hold a dead pointer while
    // Detruire_Tissus runs.
    table.remove(fabricNumber - 1);
    Detruire_Tissus(fabric, error);
    if (*error != 0)
        return;
    // Only a number past the fabrics left moves: counted down from the removed number,
    // a current fabric after it would end beyond the table when the last one goes.
    if (drawing->Get_Tissu_Courant() > table.size())
        drawing->Set_Tissu_Courant(table.isEmpty() ? short(1) : static_cast<short>(table.size()));
}

// Compares the quantities of each style with its description, size by size and layer by layer, and
// carries only the differences through to the pieces and the placed groups. Styles and
// descriptions are matched by position. The flag decreased tells the caller that at least one
// quantity went down.
void Ajuster_Les_Nouvelles_Listes_Grandeurs_Layer(CDbMarkerDrawing* drawing, short activeLayer,
                                                  CDbNewStyleObjectTable* newStyles, short* error, bool* decreased)
{
    KIV_ASSERT(drawing != nullptr && newStyles != nullptr && error != nullptr && decreased != nullptr);
    *error = 0;
    *decreased = false;
    short const layers = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    CDbStyleObjectTable* const table = drawing->Get_Styles();
    int const styleCount = table != nullptr ? table->size() : 0;
    bool affichageRemis = false;
    for (short s = 1; s <= styleCount; ++s) {
        CDbStyleObject* const style = table->Get_Style(static_cast<short>(s - 1));
        CDbNewStyleObject* const description = newStyles->at(static_cast<std::size_t>(s - 1));
        // The style needs as many lists as the description before the fabric of list j can be set.
        style->Redimensionne_L_BreakDowns(description->Get_Nb_LGL());
        for (short j = 0; j < description->Get_Nb_LGL(); ++j) {
            CDbLayerGrandeursObjectTable* const nouvelle = description->Get_LGL(j);
            KIV_ASSERT(nouvelle != nullptr);
            style->Set_Index_Tissu_L_BreakDowns(j, nouvelle->No_Tissu);
            for (short k = 0; k < style->Get_Nb_Grandeurs_Style_L_BreakDowns(j); ++k) {
                CDbStyleGrandeurObject const* const taille = nouvelle->Get_Grandeur_Style(k);
                // Both sides must already have the document's layer count, so the layer lists have
                // to be adjusted before the quantities.
                if (style->Get_Nb_Layers_L_BreakDowns(j, k) != layers || taille->Get_Nb_Layers() != layers) {
                    *error = kErreurNombreDeLayers;
                    return;
                }
                style->Set_Appellation_Grandeur_L_BreakDowns(j, k, taille->Appellation);
                for (short l = 1; l <= layers; ++l) {
                    short const avant = style->Get_Qte_BreakDown_Grandeur_Layer(j, k, short(l - 1));
                    short const apres = taille->Get_Qte_BreakDown_Grandeur_Layer(short(l - 1));
                    if (avant == apres)
                        continue;
                    // Later steps work with this difference: 5 garments becoming 3 give -2, which
                    // is added to what the pieces already count.
                    short const d = static_cast<short>(apres - avant);
                    if (d < 0)
                        *decreased = true;
                    style->Set_Qte_BreakDown_Grandeur_Layer(j, k, short(l - 1), apres);

                    // The steps below run with the changed fabric as the current one. The former
                    // number is put back at the end of the layer; a return on an error leaves it
                    // switched.
                    short const courant = drawing->Get_Tissu_Courant();
                    short const numero = nouvelle->No_Tissu;
                    if (numero < 1 || numero > drawing->Get_Nb_Tissus())
                        throw std::out_of_range("Ajuster_Les_Nouvelles_Listes_Grandeurs_Layer");
                    CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(numero - 1));
                    drawing->Set_Tissu_Courant(numero);
                    // An earlier selection is dropped first, so that the groups taken up below are
                    // those found invalid for this change.
                    Annuler_Selection_Layer(drawing, fabric, l, false);
                    // Counts the pieces of other styles too, because a polygon's Index_Piece is
                    // compared with this number.
                    short position = 1;
                    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr;
                         piece = piece->Get_Piece_Suivante(), ++position) {
                        if (piece->Get_No_Style_Piece() != s)
                            continue;
                        // A garment may need the piece several times: 2 garments fewer with a
                        // piece quantity of 2 take 4 copies off.
                        short const produit = static_cast<short>(d * piece->Get_KIV_Piece_Quantite());
                        short const index = static_cast<short>(k + 1);
                        // A simple piece keeps one count, stored under the side flag true; other
                        // pieces keep a second one under false, changed by the same amount.
                        bool const simple = piece->Get_KIV_Piece_Simple();
                        short const droite
                            = static_cast<short>(piece->Get_Qte_Piece_Grandeur_Layer(index, true, l) + produit);
                        piece->Set_Qte_Piece_Grandeur_Layer(index, true, l, droite);
                        short gauche = 0;
                        if (!simple) {
                            gauche = static_cast<short>(piece->Get_Qte_Piece_Grandeur_Layer(index, false, l) + produit);
                            piece->Set_Qte_Piece_Grandeur_Layer(index, false, l, gauche);
                        }
                        // Fewer left to place than were taken away: some placed copies no
                        // longer stand for an ordered garment.
                        short const retire = static_cast<short>(std::abs(produit));
                        // Say 4 copies are taken off. A count of 7 falls to 3, less than 4, and
                        // the placed groups are searched; a count of 8 falls to 4 and they are
                        // left alone. For a piece with two sides, one side is enough.
                        if (d < 0 && (droite < retire || (!simple && gauche < retire))) {
                            Selection_Groupes_Invalides(drawing, fabric, l, position, taille->No_Grandeur, apres,
                                                        error);
                            if (*error != 0)
                                return;
                        }
                    }
                    // Called once all the pieces of the style have been examined, so one pass
                    // handles the groups selected for any of them.
                    fabric->Remonter_GrPolys_Selection(drawing, activeLayer, l, false, false, error);
                    if (*error != 0)
                        return;
                    if (!affichageRemis && (avant == 0 || apres == 0)) {
                        // A size appears in or leaves the displayed size table: the
                        // indexes into it are rebuilt later, from 0.
                        affichageRemis = true;
                        for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(l); g != nullptr; g = g->Suivant) {
                            for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                                p->Index_Grandeur_Display = 0;
                        }
                    }
                    drawing->Set_Tissu_Courant(courant);
                }
            }
        }
    }
}

// Sorts the polygons of each unselected group on the layer by whether their garment is still
// ordered. A mixed group is split in two, so that the selection, which applies to whole groups,
// takes the invalid polygons and spares the others.
void Selection_Groupes_Invalides(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, short piecePosition,
                                 short sizeNumber, short newQuantity, short* error)
{
    KIV_ASSERT(fabric != nullptr && error != nullptr);
    *error = 0;
    // Bundle letters run from 65 for A: the letters past the new quantity name garments
    // no longer ordered.
    short const limite = static_cast<short>(newQuantity + 64);
    auto exact = [&](CDbPolygone const* p) { return p->Index_Piece == piecePosition && p->No_Grandeur == sizeNumber; };
    // With a new quantity of 3 the limit is 67: letter C, 67, remains and D, 68, is invalid. A
    // polygon of this piece and size without a letter, at 0, is invalid whatever the quantity.
    auto invalide = [&](CDbPolygone const* p) {
        return exact(p) && (p->Bundle_Lettre == 0 || p->Bundle_Lettre > limite);
    };
    // Selected groups move to the head and split groups join the layer: the walk follows
    // the chain as it stood when it began.
    std::vector<CDbGrPolysObject*> groupes;
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant)
        groupes.push_back(g);
    for (CDbGrPolysObject* g : groupes) {
        if (g->Premier_Poly == nullptr)
            return;
        // Already selected, for instance while an earlier piece of this layer was examined; it
        // will be taken up as it is.
        if (g->Get_Selection())
            continue;
        CDbPolygone* const premier = g->Premier_Poly;
        // The first polygon sets the verdict for the group that stays, and the others are compared
        // with it, so the group never loses its head.
        bool const choisi = invalide(premier);
        g->Set_Selection(choisi);
        if (choisi)
            fabric->Mettre_Groupe_Premier_Du_Layer(layer, g);
        else if (premier->No_Grandeur >= sizeNumber)
            premier->Index_Grandeur_Display = 0;

        // The second group is made only when a polygon disagrees with the first. If A and C are
        // valid and B and D are not, g keeps A and C while autre receives B and D in that order.
        CDbGrPolysObject* autre = nullptr;
        CDbPolygone* dernier = nullptr;
        CDbPolygone* avant = premier;
        for (CDbPolygone* q = premier->Poly_Suivant; q != nullptr;) {
            // Read before the polygon is moved, since moving it clears its link.
            CDbPolygone* const suivant = q->Poly_Suivant;
            if (!exact(q) && q->No_Grandeur >= sizeNumber)
                q->Index_Grandeur_Display = 0;
            // Same verdict as the head: the polygon stays and becomes the one that the next kept
            // polygon is linked to.
            if (invalide(q) == choisi) {
                avant = q;
                q = suivant;
                continue;
            }
            if (autre == nullptr) {
                // The fusion outline and a linked block stand on the whole group.
                if (g->Contours_Fusion != nullptr) {
                    // Done at the first disagreement, while the group still has all its polygons,
                    // and before its fusion outline is destroyed.
                    DbCommun::Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(drawing, fabric, g, false, false, false,
                                                                              error);
                    if (*error != 0)
                        return;
                    g->Detruire_Blocking_Fusion();
                    g->Blocking.Effacer_Forme();
                }
                // The new group takes the opposite selection. It is owned here until the insertion
                // succeeds, after which the layer holds it and the pointer lets go.
                std::unique_ptr<CDbGrPolysObject> made(new CDbGrPolysObject());
                made->Set_Selection(!choisi);
                DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabric, layer, made.get(), error);
                if (*error != 0)
                    return;
                autre = made.release();
            }
            // Unlinks the polygon from g and clears its own link, so that it ends the second chain
            // and does not drag the rest of the first along.
            avant->Poly_Suivant = suivant;
            q->Poly_Suivant = nullptr;
            (dernier != nullptr ? dernier->Poly_Suivant : autre->Premier_Poly) = q;
            dernier = q;
            q = suivant;
        }
        // Both halves lost polygons, so their rectangles and areas are measured again; a group
        // that was not split keeps its own.
        if (autre != nullptr) {
            g->Eval_Rect_Et_Aire(error);
            if (*error == 0)
                autre->Eval_Rect_Et_Aire(error);
            if (*error != 0)
                return;
        }
    }
}

// Undoes cut-down garments where a size no longer has enough garments to supply them. While the
// count of a size on a layer is below 0, a pair using that size is looked up and one of its
// garments is undone; if no such pair is left, the search ends with kErreurIntrouvable.
void Eliminer_Les_Grandeurs_Cut_Down_Negatif(CDbMarkerDrawing* drawing, short* error)
{
    KIV_ASSERT(drawing != nullptr && error != nullptr);
    *error = 0;
    short const layers = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    CDbStyleObjectTable* const table = drawing->Get_Styles();
    int const styleCount = table != nullptr ? table->size() : 0;
    // Stands in a pair for a half that has no size.
    short const sansTaille = CDbPieceObject::Valeur_Initiale_Grandeur_CD();
    for (short s = 1; s <= styleCount; ++s) {
        for (short f = 1; f <= drawing->Get_Nb_Tissus(); ++f) {
            CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(f - 1));
            if (fabric == nullptr || !fabric->Tissu_Implique_par_Style(s))
                continue;
            // The first piece of the style on this fabric stands for all of them in the garment
            // counts below.
            CDbPieceObject* const piece = fabric->Premiere_Piece_Style_Tissu(s, error);
            if (*error != 0)
                return;
            // The style is passed as a position from 0 and the fabric as a number from 1.
            CDbLayerGrandeursObjectTable* const list
                = drawing->Trouver_Liste_Grandeurs_Layer(static_cast<short>(s - 1), f, error);
            if (*error != 0 || list == nullptr) {
                *error = kErreurPasDeListeDeGrandeurs;
                return;
            }
            // Without cut-down sizes no garment of the list is taken by a pair.
            if (piece->Get_Nombre_De_Grandeurs_Piece() <= list->Get_Nb_Grandeurs_Style())
                continue;
            for (short k = 0; k < list->Get_Nb_Grandeurs_Style(); ++k) {
                CDbStyleGrandeurObject const* const taille = list->Get_Grandeur_Style(k);
                if (taille->Get_Nb_Layers() != layers) {
                    *error = kErreurNombreDeLayers;
                    return;
                }
                for (short l = 1; l <= layers; ++l) {
                    // Each round takes one garment off a pair, so the loop ends.
                    while (list->Quantite_Vetement_Par_Grandeur(fabric, l, piece, static_cast<short>(k + 1)) < 0) {
                        // Fetched again on each round, because undoing a garment may change the
                        // layer's table.
                        CDbDisplayGrandCutDownLayerObjectTable const* const pairs
                            = Layer_Tissu_Valide(*fabric, l).Display_Cut_Down;
                        short trouve = -1;
                        // The first pair that fits is taken; without a table, or without a fit,
                        // trouve stays at -1.
                        for (int i = 0; pairs != nullptr && i < pairs->size() && trouve < 0; ++i) {
                            CDbGrandeurCutDownDisplayObject const& e = pairs->at(i);
                            // The size may be either half, but the other half must exist. For size
                            // 4, the pairs 4 with 6 and 2 with 4 both fit, while 4 with the
                            // no-size value does not.
                            bool const premiere = e.Premiere_Grandeur == taille->No_Grandeur
                                                  && e.Seconde_Grandeur != sansTaille;
                            bool const seconde = e.Seconde_Grandeur == taille->No_Grandeur
                                                 && e.Premiere_Grandeur != sansTaille;
                            // A pair with nothing left in it is passed over, as is one of another
                            // style on the same layer.
                            if (e.Quantite > 0 && e.No_Style == s && (premiere || seconde))
                                trouve = static_cast<short>(i);
                        }
                        if (trouve < 0) {
                            *error = kErreurIntrouvable;
                            return;
                        }
                        Defaire_Un_Vetement_Cut_Down(drawing, fabric, l, l, trouve, error);
                        if (*error != 0)
                            return;
                    }
                }
            }
        }
    }
}

// Applies the described names and widths to the fabrics. On each layer whose width changes, the
// groups that the new width leaves outside are selected and handled before the width is stored.
void Ajuster_Pieces_Places_Dans_Les_Tissus(CDbMarkerDrawing* drawing, short activeLayer,
                                           CDbNewTissusObjectTableTable* fabrics, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabrics != nullptr && error != nullptr);
    *error = 0;
    short const layers = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    // Not restored on an early stop: the command fails as a whole.
    short const courant = drawing->Get_Tissu_Courant();
    CDbTissusObjectTable& table = drawing->getTissusTable();
    for (CDbNewTissusObjectTable const* list : *fabrics) {
        if (list == nullptr)
            continue;
        for (CDbNewTissusObject* description : *list) {
            if (description == nullptr)
                continue;
            // The description carries no pointer to its fabric, so the name is the only link
            // between them and has to be found in the drawing's table.
            CDbTissusObject* const fabric = Trouve_Tissus_Par_Nom(table, description->Nom, error);
            if (*error != 0)
                return;
            // A description of a fabric the drawing does not have: nothing to take it.
            if (fabric == nullptr) {
                *error = kErreurIntrouvable;
                return;
            }
            Copier_Nom_Et_Description_Du_New_Tissu_A_Tissu(description, fabric);
            // The selection steps below run with this fabric as the current one.
            drawing->Set_Tissu_Courant(table.Trouve_Index_Tissus_Par_Tissu_Hdl(fabric));
            // Checked before the loop, which asks both the fabric and the description for the
            // width of every layer.
            if (Nombre_Layers_Tissu(*fabric) != layers) {
                *error = kErreurNombreDeLayers;
                return;
            }
            for (short l = 1; l <= layers; ++l) {
                // The comparison is exact, so the smallest difference counts as a change. A fabric
                // used by several styles comes up once per list, and only the layers that still
                // differ are worked on again.
                double const largeur = description->Get_Largeur_Layer_New_Tissu(l);
                if (largeur == fabric->Get_Largeur_Layer_Tissu(l))
                    continue;
                // Both kinds of selection are cleared, so that what is taken up below comes from
                // the width alone.
                Annuler_Selection_Layer(drawing, fabric, l, false);
                Annuler_Selection_CD(drawing, fabric, l, error);
                if (*error != 0)
                    return;
                // The new width is passed in, as the fabric still holds the old one at this point.
                Selection_Groupes_Sortis_Tissus(drawing, fabric, l, largeur, error);
                if (*error != 0)
                    return;
                fabric->Remonter_GrPolys_Selection(drawing, activeLayer, l, false, false, error);
                if (*error != 0)
                    return;
                // Stored last: an error in the steps above leaves this layer with its old width.
                fabric->Set_Largeur_Layer_Tissu(l, largeur);
            }
            // The overall width follows the description even when no layer changed, and the swatch
            // margins are checked once all the widths are in place.
            fabric->Code_Largeur = static_cast<double>(description->Largeur);
            Invalider_Marges_Swatch_Si_Largeur_Insuffisante(fabric, error);
            if (*error != 0)
                return;
        }
    }
    drawing->Set_Tissu_Courant(courant);
}

} // namespace KivSystem
