/*
 * Joins two sizes of a style into a combined size on one fabric layer, takes such a garment back,
 * or changes how the two sizes lie against each other, as one undo step. A modification runs
 * through Changer in both directions; the undo of a join is a take-back, and the undo of a
 * take-back is a join that then restores the former order and counts. Record carries sizes,
 * positions and placement from one run to the next and is rewritten on the way, so redo and undo
 * must alternate. The first redo also saves the placement that undo restores.
 */
#include "Laybook/commands/TableLayerCutDownCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/commands/TableCommands.h"
#include "Laybook/editing/Pieces_Tissus.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/views/Charte_Operations.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"

#include <stdexcept>

namespace KivSystem {

namespace {

// Given back by Ajuster_Pos_Cut_Down_Grandeurs_Pieces_Tissu when a piece of the style has no
// placement record at the combined size's index.
constexpr short k_Grandeur_Sans_Cut_Down = 3063;

} // namespace

// The caller hands over only the former alignment codes; the former offsets are read from the
// pieces by Premier_Pas, at the first redo.
TableLayerCutDownCommand::TableLayerCutDownCommand(boost::shared_ptr<Document> document,
                                                   CTableLayerCutDownCommand& record, bool doCutDown, bool modify,
                                                   short formerXCode, short formerYCode)
    : Doc(document)
    , Faire(doCutDown)
    , Modifier(modify)
    , Ancien_Alignement_X(formerXCode)
    , Ancien_Alignement_Y(formerYCode)
    , Record(record)
{
    setText(modify ? tr("Cut-Down-Modify") : tr("Cut-Down"));
    Tissu = record.Tissu;
    Layer = record.Layer;
}

// Asked for again at each use rather than kept, so a document that has gone shows up as null,
// which callers test for.
CDbMarkerDrawing* TableLayerCutDownCommand::Dessin() const
{
    boost::shared_ptr<Document> const doc = document();
    return doc != nullptr ? doc->drawing().get() : nullptr;
}

// Positions count from 1: position 3 gives the row at index 2. Null means there is no table to
// look in, while a position past the last row throws. The row belongs to the table shown, so it
// must not be used once that table is made again.
CDbDisplayGrandeurObject* TableLayerCutDownCommand::Grandeur_Affichee(short position) const
{
    t_1_Based const valid(position);
    CDbMarkerDrawing* const drawing = Dessin();
    if (drawing == nullptr || drawing->Display_Grandeurs == nullptr)
        return nullptr;
    CDbDisplayGrandeurObjectTable const& shown = *drawing->Display_Grandeurs;
    if (short(valid) > shown.size())
        throw std::out_of_range("displayed size position");
    return shown.at(short(valid) - 1);
}

// The offsets a modification replaces are read before anything moves, and its
// polygons leaving the layers make the older history unsafe.
void TableLayerCutDownCommand::Premier_Pas()
{
    if (Premier_Pas_Fait)
        return;
    // Set before the tests below, so a first run that leaves early is not made up for by a later
    // redo, when the pieces would already carry the new values.
    Premier_Pas_Fait = true;
    CDbMarkerDrawing* const drawing = Dessin();
    if (drawing == nullptr || Tissu == nullptr)
        return;
    short error = 0;
    short position = 0;
    // A join may be about to create the combined size; there is then no former placement to save
    // and no polygon of that size to look for.
    if (!Index_Grand_CD_Existe(Tissu, Record.Style, Record.Premiere_Grandeur, Record.Seconde_Grandeur, &error,
                               &position)
        || position <= 0)
        return;
    CDbPieceObject* const piece = Tissu->Premiere_Piece_Style_Tissu(Record.Style, &error);
    CDbPieceGrandeurObject const* const size = piece != nullptr ? piece->Get_Piece_Grandeur(position) : nullptr;
    // One piece is enough to read from, since Ajuster_Pos_Cut_Down_Grandeurs_Pieces_Tissu writes
    // the same four values to the pieces of the style.
    if (size != nullptr && size->Pos_Cut_Down != nullptr) {
        if (Modifier) {
            Ancien_Offset_X = size->Pos_Cut_Down->Offset_X;
            Ancien_Offset_Y = size->Pos_Cut_Down->Offset_Y;
        } else {
            // Copied by value, because the join or the take-back overwrites or removes the record
            // it comes from. The undo needs it when the combined size outlives the step.
            Placement_Avant = *size->Pos_Cut_Down;
            Placement_Avant_Connu = true;
        }
    }
    short const style = Record.Style;
    // Only taking a garment back or modifying takes combined-size polygons off.
    if (Modifier || !Faire)
        Vider_Historique_Si_Polys_Places(drawing, Tissu, [this, style, position](CDbPolygone const& polygon) {
            // A polygon counts when its piece is of the style and its size index is the combined
            // one; an index that finds no piece is passed over.
            short err = 0;
            CDbPieceObject* const piece = Tissu->Trouve_Piece_Selon_Index(polygon.Index_Piece, &err);
            return err == 0 && piece != nullptr && piece->Get_No_Style_Piece() == style
                   && polygon.Index_Grandeur == position;
        });
}

// The positions in Record are rows of the table shown for this layer alone, so that table is made
// again before Grandeur_Affichee reads any of them.
void TableLayerCutDownCommand::Montrer_Grandeurs_Du_Layer() const
{
    CDbMarkerDrawing* const drawing = Dessin();
    short ignored = 0;
    if (drawing != nullptr)
        drawing->Refaire_La_Table_En_Mono_Layer(Layer, &ignored);
}

// Serves both the redo of a join and the undo of a take-back. The sizes come from the positions in
// Record, which Defaire_Cut_Down_Grandeur refreshes so that a later join finds its two rows.
void TableLayerCutDownCommand::Ajouter_Garment()
{
    short error = 0;
    Montrer_Grandeurs_Du_Layer();
    Faire_Le_Cut_Down_Deux_Grandeurs(Grandeur_Affichee(Record.Position_Premiere),
                                     Grandeur_Affichee(Record.Position_Seconde), Record.Alignement_X, Record.Offset_X,
                                     Record.Alignement_Y, Record.Offset_Y, &error);
}

// Serves both the redo of a take-back and the undo of a join. Beyond the take-back itself, it
// finds out whether the combined size vanished and from where, for Remettre_A_Sa_Place.
void TableLayerCutDownCommand::Retirer_Garment()
{
    short error = 0;
    Montrer_Grandeurs_Du_Layer();
    CDbDisplayGrandeurObject* const combined = Grandeur_Affichee(Record.Position_Combinee);
    if (combined == nullptr || Tissu == nullptr) {
        Defaire_Cut_Down_Grandeur(combined, &error);
        return;
    }
    // The take-back makes the table of sizes shown again: what names the combined size
    // is copied first.
    CDbGrandeurCutDownDisplayObject cible;
    cible.Premiere_Grandeur = combined->No_Grandeur;
    cible.Seconde_Grandeur = combined->Valeur_CD;
    cible.No_Style = combined->No_Style;
    // Place of the entry in the layer's list, counted from 1, or 0 when it is absent. The list is
    // fetched at each call because the take-back deletes it once its last entry goes.
    auto const placeEntree = [this, &cible]() -> short {
        CDbDisplayGrandCutDownLayerObjectTable const* const list = Layer_Tissu_Valide(*Tissu, Layer).Display_Cut_Down;
        if (list == nullptr)
            return 0;
        return list->Retourne_Ind_Grand_CD_Display_Si_Existe(cible.Premiere_Grandeur, cible.Seconde_Grandeur,
                                                             cible.No_Style);
    };
    // Index of the combined size in the pieces' size lists, or 0. It is tracked apart from the
    // entry's place: the entry can leave this layer while the pieces keep the size for another
    // layer.
    auto const indexGrandeur = [this, &cible]() -> short {
        short ignored = 0;
        short index = 0;
        if (!Index_Grand_CD_Existe(Tissu, cible.No_Style, cible.Premiere_Grandeur, cible.Seconde_Grandeur, &ignored,
                                   &index))
            return 0;
        return index;
    };
    // Both are read before the take-back and compared with what is found after it; once the size
    // has gone, its former place cannot be worked out.
    short const entree = placeEntree();
    short const index = indexGrandeur();
    if (!Defaire_Cut_Down_Grandeur(combined, &error))
        return;
    Grandeur_Disparue = cible;
    // A place is kept only if the entry really went. Entry 2 with one garment reads 2 before and 0
    // after, so 2 is stored; with two garments it still reads 2 after, so 0 is stored and the undo
    // moves nothing.
    Place_Entree_Disparue = placeEntree() == 0 ? entree : short(0);
    Index_Grandeur_Disparue = indexGrandeur() <= 0 ? index : short(0);
}

// Writes to Record the row, counted from 1, that a later take-back will look up. The found
// argument is the entry's place in the layer's list before the join, or 0 for a new entry.
void TableLayerCutDownCommand::Noter_Position_Combinee(CDbGrandeurCutDownDisplayObject const& entry, short found)
{
    CDbMarkerDrawing* const drawing = Dessin();
    CDbDisplayGrandeurObjectTable const* const shown = drawing != nullptr ? drawing->Display_Grandeurs : nullptr;
    Record.Position_Combinee = 0;
    if (shown == nullptr)
        return;
    // Counting back from the end by the entry's place in the layer's list names another
    // size once the entry existed already: the row itself is looked for first.
    for (int i = 0; i < shown->size() && Record.Position_Combinee == 0; ++i) {
        CDbDisplayGrandeurObject const* row = shown->at(i);
        if (row->No_Grandeur == entry.Premiere_Grandeur && row->Valeur_CD == entry.Seconde_Grandeur
            && row->No_Style == entry.No_Style)
            Record.Position_Combinee = static_cast<short>(i + 1);
    }
    // Used only when no row matched. With 7 rows and found at 0 this names row 7, the last one.
    if (Record.Position_Combinee == 0)
        Record.Position_Combinee = static_cast<short>(shown->size() - found);
}

// A join appends its entry to the end of the layer's list, so undoing a take-back would otherwise
// leave the size in a new place. This moves the entry, the pieces' sizes and the polygon indexes
// back, and has to run after Ajouter_Garment has recreated the size.
void TableLayerCutDownCommand::Remettre_A_Sa_Place()
{
    CDbMarkerDrawing* const drawing = Dessin();
    if (drawing == nullptr || Tissu == nullptr)
        return;
    CDbGrandeurCutDownDisplayObject const& cible = Grandeur_Disparue;
    if (Place_Entree_Disparue > 0) {
        if (CDbDisplayGrandCutDownLayerObjectTable* list = Layer_Tissu_Valide(*Tissu, Layer).Display_Cut_Down) {
            short const now = list->Retourne_Ind_Grand_CD_Display_Si_Existe(cible.Premiere_Grandeur,
                                                                            cible.Seconde_Grandeur, cible.No_Style);
            // Places count from 1 and list indexes from 0: an entry now at 4 that stood at 2 goes
            // through move(3, 1), and those that were at 2 and 3 slide down by one.
            if (now > 0 && Place_Entree_Disparue <= list->size())
                list->move(now - 1, Place_Entree_Disparue - 1);
        }
    }
    short error = 0;
    short now = 0;
    short const former = Index_Grandeur_Disparue;
    // Moving entries or sizes can change the rows shown, so the table is made again and the
    // combined position noted afresh.
    auto const montrer = [&]() {
        drawing->Refaire_La_Table_En_Mono_Layer(Layer, &error);
        Noter_Position_Combinee(cible, 0);
    };
    // The pieces' sizes stay put when the index never vanished, cannot be found, or is not beyond
    // its former place. The entry in the layer's list may still have moved, and then the table
    // alone is made again.
    if (former <= 0
        || !Index_Grand_CD_Existe(Tissu, cible.No_Style, cible.Premiere_Grandeur, cible.Seconde_Grandeur, &error, &now)
        || now <= former) {
        if (Place_Entree_Disparue > 0)
            montrer();
        return;
    }
    for (CDbPieceObject* piece = Tissu->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_No_Style_Piece() != cible.No_Style)
            continue;
        // The halves' records stand in their piece's order.
        for (CDbPieceObject* p : {piece, piece->Get_Piece_CutDown_Un(), piece->Get_Piece_CutDown_Deux()}) {
            // The two halves are followed only when the piece is marked as cut down; the piece
            // itself is handled in either case.
            if (p == nullptr || (p != piece && !piece->A_CutDown_Piece()))
                continue;
            // With now 6 and former 4, move(5, 3) puts the combined size back at 4, and the sizes
            // that stood at 4 and 5 return to 5 and 6. A list too short to hold the size is left
            // as it is.
            CDbPieceGrandeurObjectsTable& sizes = p->Get_Liste_De_Grandeurs_Piece();
            if (now <= sizes.size())
                sizes.move(now - 1, former - 1);
        }
    }
    // The placed polygons of the sizes after it gave up one index when it vanished.
    if (!Tissu->Est_Tissu_Hybride()) {
        // Follows the sizes just moved: with former 4 and now 6, polygons at 4 and 5 become 5 and
        // 6, and those below 4 or from 6 up keep their index. Other styles have size lists of
        // their own and are not touched.
        auto const decaler = [this, &cible, former, now](CDbPolygone* polygon) {
            short err = 0;
            CDbPieceObject* const piece = Tissu->Trouve_Piece_Selon_Index(polygon->Index_Piece, &err);
            if (err == 0 && piece != nullptr && piece->Get_No_Style_Piece() == cible.No_Style
                && polygon->Index_Grandeur >= former && polygon->Index_Grandeur < now)
                ++polygon->Index_Grandeur;
        };
        // All layers of the fabric are walked, not just the command's own, because their polygons
        // index the same size lists on the pieces.
        for (short layer = 1; layer <= Nombre_Layers_Tissu(*Tissu); ++layer) {
            for (CDbGrPolysObject* group = Tissu->Premier_GrPolys_Layer(layer); group != nullptr;
                 group = group->Suivant) {
                for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
                    decaler(polygon);
                    // The attached polygon carries its own piece and size index, so it is tested
                    // and shifted separately.
                    if (polygon->Poly_Cut_Down != nullptr)
                        decaler(polygon->Poly_Cut_Down);
                }
            }
        }
    }
    montrer();
}

// The polygons of the combined size leave the layers before the placement they were built with
// changes; if that is refused, the placement stays as it was. The flag picks the values from
// Record for redo or the former ones for undo.
void TableLayerCutDownCommand::Changer(bool toNew)
{
    short error = 0;
    if (!Detruire_Les_Polys_Cut_Down_Grandeur_Modifie(Record.Style, Record.Premiere_Grandeur, Record.Seconde_Grandeur,
                                                      &error))
        return;
    if (toNew)
        Ajuster_Pos_Cut_Down_Grandeurs_Pieces_Tissu(Tissu, Record.Style, Record.Premiere_Grandeur,
                                                    Record.Seconde_Grandeur, Record.Alignement_X, Record.Offset_X,
                                                    Record.Alignement_Y, Record.Offset_Y, &error);
    else
        Ajuster_Pos_Cut_Down_Grandeurs_Pieces_Tissu(Tissu, Record.Style, Record.Premiere_Grandeur,
                                                    Record.Seconde_Grandeur, Ancien_Alignement_X, Ancien_Offset_X,
                                                    Ancien_Alignement_Y, Ancien_Offset_Y, &error);
}

// The order is part of the result: each piece of the fabric's chain, followed by its halves where
// it has them. Saved counts are matched to pieces by place in this list alone.
std::vector<CDbPieceObject*> TableLayerCutDownCommand::Pieces_Et_Moities() const
{
    std::vector<CDbPieceObject*> pieces;
    for (CDbPieceObject* piece = Tissu->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        for (CDbPieceObject* p : {piece, piece->Get_Piece_CutDown_Un(), piece->Get_Piece_CutDown_Deux()}) {
            if (p != nullptr)
                pieces.push_back(p);
        }
    }
    return pieces;
}

// One row of counts per entry of Pieces_Et_Moities, in the same order.
std::vector<std::vector<short>> TableLayerCutDownCommand::Lire_Quantites_Tissu() const
{
    std::vector<std::vector<short>> counts;
    short const layers = Nombre_Layers_Tissu(*Tissu);
    for (CDbPieceObject* p : Pieces_Et_Moities())
        counts.push_back(Lire_Quantites(p, layers));
    return counts;
}

// Counts are read at each redo of a take-back, just before it, so that the undo restores the state
// this run found and not that of the first one.
void TableLayerCutDownCommand::redo()
{
    runGuarded([this] {
        Premier_Pas();
        if (Modifier) {
            Changer(true);
        } else if (Faire) {
            Ajouter_Garment();
        } else {
            Quantites_Avant_Retrait = Lire_Quantites_Tissu();
            Retirer_Garment();
        }
    });
    CMarkerUndoRedoCommand::redo();
}

// The join made by the undo moves the counts by one garment, which need not give back the exact
// figures from before the take-back; the saved ones are therefore written over them.
void TableLayerCutDownCommand::Remettre_Quantites_Avant_Retrait()
{
    // Given back only to the pieces the take-back found.
    std::vector<CDbPieceObject*> const pieces = Pieces_Et_Moities();
    if (pieces.size() != Quantites_Avant_Retrait.size())
        return;
    short const layers = Nombre_Layers_Tissu(*Tissu);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        Remettre_Quantites(pieces[i], layers, Quantites_Avant_Retrait[i]);
    CDbMarkerDrawing* const drawing = Dessin();
    short error = 0;
    // Ajouter_Garment already counted what is left to place, but from the quantities just
    // replaced, so the count is made again.
    if (drawing != nullptr)
        Update_Nb_A_Placer_Layer_Tissu(drawing, Tissu, Layer, &error);
}

// For a take-back the order matters: the join recreates the size, then its place is restored, and
// the saved quantities come last because the join changes them.
void TableLayerCutDownCommand::undo()
{
    runGuarded([this] {
        if (Modifier) {
            Changer(false);
            return;
        }
        if (Faire) {
            Retirer_Garment();
        } else {
            Ajouter_Garment();
            Remettre_A_Sa_Place();
            Remettre_Quantites_Avant_Retrait();
        }
        // A combined size that stays has its parts where they lay before.
        short error = 0;
        short position = 0;
        // A join writes its placement to the whole combined size, garments joined earlier
        // included. If one garment lay at offset 2 and a second was joined at offset 5, undoing
        // the second leaves the first at 5 until this step sets it back to 2.
        if (Placement_Avant_Connu
            && Index_Grand_CD_Existe(Tissu, Record.Style, Record.Premiere_Grandeur, Record.Seconde_Grandeur, &error,
                                     &position)
            && position > 0)
            Ajuster_Pos_Cut_Down_Grandeurs_Pieces_Tissu(Tissu, Record.Style, Record.Premiere_Grandeur,
                                                        Record.Seconde_Grandeur, Placement_Avant.Alignement_X,
                                                        Placement_Avant.Offset_X, Placement_Avant.Alignement_Y,
                                                        Placement_Avant.Offset_Y, &error);
    });
    CMarkerUndoRedoCommand::undo();
}

// Moves one garment from two sizes to their combined size on the command's layer. False means that
// an argument, the drawing or the fabric was null, or that a step reported an error.
bool TableLayerCutDownCommand::Faire_Le_Cut_Down_Deux_Grandeurs(CDbDisplayGrandeurObject* first,
                                                                CDbDisplayGrandeurObject* second, short xCode,
                                                                double xOffset, short yCode, double yOffset,
                                                                short* error)
{
    *error = 0;
    CDbMarkerDrawing* const drawing = Dessin();
    if (drawing == nullptr || Tissu == nullptr || first == nullptr || second == nullptr)
        return false;
    // The record's layer, which the take-back works on too: the layer the document
    // shows alone may be another one, or none.
    short const target = Layer;
    Private_Scrap_Data::instance().Vider_Private_Scrap();
    CDbLayerTissuObject& layer = Layer_Tissu_Valide(*Tissu, target);
    // The list exists only while the layer has combined sizes: it is made here for the first one
    // and deleted by Defaire_Cut_Down_Grandeur with the last.
    if (layer.Display_Cut_Down == nullptr)
        layer.Display_Cut_Down = new CDbDisplayGrandCutDownLayerObjectTable();
    CDbDisplayGrandCutDownLayerObjectTable& list = *layer.Display_Cut_Down;
    short const style = first->No_Style;
    short found = list.Retourne_Ind_Grand_CD_Display_Si_Existe(first->No_Grandeur, second->No_Grandeur, style);
    CDbGrandeurCutDownDisplayObject entry;
    // Joining the same two sizes again raises the quantity of the entry instead of adding a second
    // one, so an entry with quantity 2 stands for two garments.
    if (found > 0) {
        ++list[found - 1].Quantite;
        entry = list[found - 1];
    } else {
        found = 0;
        entry.Premiere_Grandeur = first->No_Grandeur;
        entry.Seconde_Grandeur = second->No_Grandeur;
        entry.No_Style = style;
        entry.Quantite = 1;
        list.append(entry);
    }
    // The garment is taken off the two original sizes here and added to the combined one further
    // down; the take-back makes the same two moves with the signs reversed.
    Compteur_Des_Qte_Pieces_Des_Deux_Grandeurs_Originales(Tissu, target, style, first->No_Grandeur, second->No_Grandeur,
                                                          -1, error);
    if (*error != 0)
        return false;
    short const layerCount = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return false;
    // The pieces must hold the combined size before its placement is set, since the next call
    // looks up its index and fails when there is none.
    Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(layerCount, Tissu, entry, error);
    if (*error != 0)
        return false;
    Ajuster_Pos_Cut_Down_Grandeurs_Pieces_Tissu(Tissu, style, first->No_Grandeur, second->No_Grandeur, xCode, xOffset,
                                                yCode, yOffset, error);
    if (*error != 0)
        return false;
    Compteur_Des_Qte_Pieces_De_La_Grandeur_CD(Tissu, target, entry, 1);
    // Comes before the position is noted: a new combined size has its row only once the table has
    // been made again.
    drawing->Refaire_La_Table_En_Mono_Layer(target, error);
    if (*error != 0)
        return false;
    Noter_Position_Combinee(entry, found);
    Update_Nb_A_Placer_Layer_Tissu(drawing, Tissu, target, error);
    return *error == 0;
}

// Takes one garment off the combined size and gives it back to the two sizes. The combined size
// itself goes only when its quantity reaches 0.
bool TableLayerCutDownCommand::Defaire_Cut_Down_Grandeur(CDbDisplayGrandeurObject* combined, short* error)
{
    *error = 0;
    CDbMarkerDrawing* const drawing = Dessin();
    if (drawing == nullptr || Tissu == nullptr || combined == nullptr)
        return false;
    Private_Scrap_Data::instance().Vider_Private_Scrap();
    CDbLayerTissuObject& layer = Layer_Tissu_Valide(*Tissu, Layer);
    // Both checks come before the quantities move, so that a refusal changes nothing.
    if (layer.Display_Cut_Down == nullptr) {
        *error = kErreurIntrouvable;
        return false;
    }
    CDbDisplayGrandCutDownLayerObjectTable& list = *layer.Display_Cut_Down;
    short const position
        = list.Retourne_Ind_Grand_CD_Display_Si_Existe(combined->No_Grandeur, combined->Valeur_CD, combined->No_Style);
    // Stops a place of 0, meaning that the layer has no such combined size, before it could be
    // turned into index -1 below.
    t_1_Based const valid(position);
    Compteur_Des_Qte_Pieces_Des_Deux_Grandeurs_Originales(Tissu, Layer, combined->No_Style, combined->No_Grandeur,
                                                          combined->Valeur_CD, 1, error);
    if (*error != 0)
        return false;
    // Copied from the row while it is still valid: the table is made again further down, and the
    // positions are then looked up from these two numbers.
    Record.Premiere_Grandeur = combined->No_Grandeur;
    Record.Seconde_Grandeur = combined->Valeur_CD;
    CDbGrandeurCutDownDisplayObject& entry = list[short(valid) - 1];
    Compteur_Des_Qte_Pieces_De_La_Grandeur_CD(Tissu, Layer, entry, -1);
    --entry.Quantite;
    // The order counts here. Polygons of the vanished size go first, then the indexes of the
    // remaining ones are adjusted, and only then do the pieces lose the size, so that no polygon
    // is left naming a removed or shifted index.
    if (entry.Quantite == 0) {
        CDbGrandeurCutDownDisplayObject const gone = entry;
        bool hadSelection = false;
        Detruire_Les_Polys_Cut_Down_Grandeur_Disparue(drawing, Tissu, Layer, gone, error, &hadSelection);
        if (*error != 0)
            return false;
        short const layerCount = drawing->Nombre_De_Layers_Du_Document(error);
        if (*error != 0)
            return false;
        // The size lists on the pieces serve the whole fabric, so the size is removed from them
        // only when this test allows it; otherwise just this layer's entry goes.
        if (La_Grandeur_CD_Est_Desactive_Dans_Layers_Tissu(layerCount, Tissu, gone)) {
            Ajuster_Index_Grandeur_Polys(layerCount, Tissu, gone, error);
            if (*error == 0)
                Retirer_Des_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(Tissu, gone, error);
            if (*error != 0)
                return false;
        }
        // The entry's place counts from 1 and the list from 0, so place 1 removes index 0.
        list.Retirer_Une_Grandeur_CutDown_Display(t_0_Based(short(short(valid) - 1)));
        // Back to null, the state in which the join makes a new list and the take-back reports
        // that nothing was found.
        if (list.isEmpty()) {
            delete layer.Display_Cut_Down;
            layer.Display_Cut_Down = nullptr;
        }
    }
    drawing->Refaire_La_Table_En_Mono_Layer(Layer, error);
    if (*error != 0)
        return false;
    CDbPieceObject* const piece = Tissu->Premiere_Piece;
    // The new positions are read from the first piece of the fabric, which can answer only for its
    // own style; for another style the positions in Record stay as they were.
    if (piece != nullptr && piece->Get_No_Style_Piece() == Record.Style) {
        short ignored = 0;
        Record.Position_Premiere = piece->Trouve_Piece_Index_Grandeur(Record.Premiere_Grandeur, -32000, &ignored);
        Record.Position_Seconde = piece->Trouve_Piece_Index_Grandeur(Record.Seconde_Grandeur, -32000, &ignored);
    }
    // The garment taken back counts under its two sizes again, as a join counts it
    // under the combined one.
    Update_Nb_A_Placer_Layer_Tissu(drawing, Tissu, Layer, error);
    return *error == 0;
}

// Sets the placement of one combined size on the pieces of a style. The index is looked up once
// and used for them all, which relies on the pieces of a style keeping their sizes in the same
// order.
void TableLayerCutDownCommand::Ajuster_Pos_Cut_Down_Grandeurs_Pieces_Tissu(CDbTissusObject* fabric, short style,
                                                                          short firstSize, short secondSize,
                                                                          short xCode, double xOffset, short yCode,
                                                                          double yOffset, short* error)
{
    *error = 0;
    short position = 0;
    if (!Index_Grand_CD_Existe(fabric, style, firstSize, secondSize, error, &position) || position <= 0) {
        *error = kErreurIntrouvable;
        return;
    }
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_No_Style_Piece() != style)
            continue;
        CDbPieceGrandeurObject* const size = piece->Get_Piece_Grandeur(position);
        // A piece of the style without the record ends the walk with an error, so the pieces after
        // it are not reached.
        if (size == nullptr || size->Pos_Cut_Down == nullptr) {
            *error = k_Grandeur_Sans_Cut_Down;
            return;
        }
        size->Pos_Cut_Down->Alignement_X = xCode;
        size->Pos_Cut_Down->Offset_X = xOffset;
        size->Pos_Cut_Down->Alignement_Y = yCode;
        size->Pos_Cut_Down->Offset_Y = yOffset;
    }
}

// Lifts the placed polygons of the combined size. Its index comes from the first piece of the
// style and stands for the others too. On false, Changer leaves the placement alone.
bool TableLayerCutDownCommand::Detruire_Les_Polys_Cut_Down_Grandeur_Modifie(short style, short firstSize,
                                                                             short secondSize, short* error)
{
    *error = 0;
    CDbMarkerDrawing* const drawing = Dessin();
    if (drawing == nullptr || Tissu == nullptr)
        return false;
    CDbPieceObject* const piece = Tissu->Premiere_Piece_Style_Tissu(style, error);
    if (*error != 0 || piece == nullptr)
        return false;
    short const size = piece->Trouve_Piece_Index_Grandeur(firstSize, secondSize, error);
    if (*error != 0)
        return false;
    short const layerCount = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return false;
    return Remonter_Polys_Piece_Charte(drawing, Tissu, layerCount, Layer, 0, size, style,
                                       remonter_piece_grandeur_style_simple, 0, error);
}

// The count works by fabric number, so the fabric is first looked up in the drawing's table by its
// pointer. To be called after quantities have changed, as the join, the take-back and the
// restoring of counts do.
void TableLayerCutDownCommand::Update_Nb_A_Placer_Layer_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                              short layer, short* error)
{
    *error = 0;
    short const fabricNumber = drawing->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
    Compte_pieces_A_Placer_Dans_Layer(drawing->Get_Styles(), fabric, fabricNumber, layer, error);
}

} // namespace KivSystem
