#include "Laybook/commands/TableCutDownCommand.h"

#include "Laybook/commands/TableCommands.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/Pieces_Tissus.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace KivSystem {

namespace {

// What every step of the command opens with.
struct Contexte_Table_Cut_Down
{
    CDbMarkerDrawing* Dessin = nullptr;
    // The layer shown alone, or 0.
    short Mono = 0;
    short Layers = 0;
};

bool Ouvrir_Table_Cut_Down(Document const* document, Contexte_Table_Cut_Down* context, short* error)
{
    *error = 0;
    if (document == nullptr || document->drawing() == nullptr)
        return false;
    context->Dessin = document->drawing().get();
    context->Dessin->Document_Est_En_Mode_Mono_Layer(error, &context->Mono);
    if (*error != 0)
        return false;
    context->Layers = context->Dessin->Nombre_De_Layers_Du_Document(error);
    return *error == 0;
}

// A piece out of its fabric's chain and back in at a position, as a piece leaves and
// joins it: the placed polygons and the links of the later pieces follow. The pieces
// moved have none placed.
void Decrocher_Piece(CDbTissusObject* fabric, CDbPieceObject* piece, short position, short* error)
{
    CDbPieceObject* before = nullptr;
    for (CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr && p != piece; p = p->Get_Piece_Suivante())
        before = p;
    if (before == nullptr)
        fabric->Premiere_Piece = piece->Get_Piece_Suivante();
    else
        before->Set_Piece_Suivante(piece->Get_Piece_Suivante());
    piece->Set_Piece_Suivante(nullptr);
    for (short layer = 1; layer <= Nombre_Layers_Tissu(*fabric); ++layer)
        Ajuster_Index_Piece_Poly(fabric->Get_Liste_Groupes_A_Placer(layer), position, -1);
    Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(fabric, position, -1, error);
}

void Accrocher_Piece(CDbTissusObject* fabric, CDbPieceObject* piece, short position, short* error)
{
    CDbPieceObject* before = nullptr;
    short at = 1;
    for (CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr && at < position; p = p->Get_Piece_Suivante()) {
        before = p;
        ++at;
    }
    if (before == nullptr) {
        piece->Set_Piece_Suivante(fabric->Premiere_Piece);
        fabric->Premiere_Piece = piece;
    } else {
        piece->Set_Piece_Suivante(before->Get_Piece_Suivante());
        before->Set_Piece_Suivante(piece);
    }
    for (short layer = 1; layer <= Nombre_Layers_Tissu(*fabric); ++layer)
        Ajuster_Index_Piece_Poly(fabric->Get_Liste_Groupes_A_Placer(layer), at, 1);
    Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(fabric, at, 1, error);
}

// An undo puts the pieces it gives back to the chart where they stood, not where their
// area puts them: pieces of equal area would trade places with their neighbours.
bool Remettre_Aux_Positions(CDbTissusObject* fabric, std::vector<std::pair<CDbPieceObject*, short>> pieces,
                            short* error)
{
    *error = 0;
    std::vector<std::pair<short, CDbPieceObject*>> current;
    for (auto const& entry : pieces) {
        short const at = fabric->Retourne_Index_Piece_Dans_Tissu(entry.first, error);
        if (*error != 0)
            return false;
        current.emplace_back(at, entry.first);
    }
    // The later position first, so that the earlier one still names its piece.
    std::sort(current.begin(), current.end(), [](auto const& a, auto const& b) { return a.first > b.first; });
    for (auto const& entry : current) {
        Decrocher_Piece(fabric, entry.second, entry.first, error);
        if (*error != 0)
            return false;
    }
    std::sort(pieces.begin(), pieces.end(), [](auto const& a, auto const& b) { return a.second < b.second; });
    for (auto const& entry : pieces) {
        Accrocher_Piece(fabric, entry.first, entry.second, error);
        if (*error != 0)
            return false;
    }
    return true;
}

// The piece goes back into its fabric's chain, where its area puts it; its position
// is read back since the caller's record names it by position.
bool Inserer_Piece_Charte(Contexte_Table_Cut_Down const& context, CDbTissusObject* fabric, CDbPieceObject* piece,
                          short* index, short* error)
{
    short const fabricNumber = context.Dessin->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
    Ajuster_Qte_Piece(context.Dessin, fabricNumber, piece, error);
    if (*error != 0)
        return false;
    Inserer_Piece_Dans_Tissu_Cree_Si_Non_Trouve(context.Dessin, piece, error);
    if (*error != 0)
        return false;
    *index = fabric->Retourne_Index_Piece_Dans_Tissu(piece, error);
    return *error == 0;
}

bool Terminer_Table_Cut_Down(Contexte_Table_Cut_Down const& context, short* error)
{
    context.Dessin->Update_Tissus_Nb_Grandeurs(error);
    if (*error == 0)
        context.Dessin->Refaire_La_Table_En_Mono_Layer(context.Mono, error);
    return *error == 0;
}

// Placed polygons off every layer, then the piece out of the chain.
bool Sortir_Piece_Charte(Contexte_Table_Cut_Down const& context, CDbTissusObject* fabric, short index, short* error)
{
    if (!Remonter_Polys_Piece_Charte(context.Dessin, fabric, context.Layers, context.Mono, index, 0, 0,
                                     remonter_piece_tous, 0, error))
        return false;
    Sortir_Piece_Tissus(context.Dessin, context.Layers, fabric, index, true, error);
    return *error == 0;
}

// The same, and counts gets the piece's counts to place as it left, or none once
// polygons came off with it: the opposite step puts none back, so it gives the order.
bool Sortir_Piece_Charte_Comptee(Contexte_Table_Cut_Down const& context, CDbTissusObject* fabric, short index,
                                 CDbPieceObject* piece, std::vector<short>& counts, short* error)
{
    counts = Lire_Quantites(piece, context.Layers);
    if (!Sortir_Piece_Charte(context, fabric, index, error))
        return false;
    if (Lire_Quantites(piece, context.Layers) != counts)
        counts.clear();
    return true;
}

// A piece leaving the chart takes its linked block's slaves with it.
bool Liberer_Esclaves(Contexte_Table_Cut_Down const& context, CDbPieceObject* piece, short* error)
{
    if (piece->Get_Linked_Block_Piece() != nullptr)
        Traitemnt_Pour_Detruire_Piece_Esclave(context.Dessin, piece->Get_Linked_Block_Piece(), error);
    return *error == 0;
}

// A joined piece's parts keep its count of sizes in its order, but the file holds the
// combined sizes (second size and placement) with the piece alone, and a placement
// change reaches the pieces of the chart only. Parts that leave the piece take its
// combined sizes, so that every piece of the style names each one at the same position
// with the same placement, as the layer's counts and its combined-size steps read them.
void Donner_Grandeurs_Combinees(CDbPieceObject& cutDown, CDbPieceObject& part)
{
    short const count = cutDown.Get_Nombre_De_Grandeurs_Piece();
    if (part.Get_Nombre_De_Grandeurs_Piece() != count)
        return;
    for (short size = 1; size <= count; ++size) {
        CDbPieceGrandeurObject const* const whole = cutDown.Get_Piece_Grandeur(size);
        CDbPieceGrandeurObject* const own = part.Get_Piece_Grandeur(size);
        if (whole == nullptr || own == nullptr || whole->Valeur_CD == CDbPieceObject::Valeur_Initiale_Grandeur_CD())
            continue;
        own->No_Grandeur = whole->No_Grandeur;
        own->Valeur_CD = whole->Valeur_CD;
        if (whole->Pos_Cut_Down == nullptr)
            continue;
        if (own->Pos_Cut_Down == nullptr)
            own->Pos_Cut_Down = new CDbCutDownObject(*whole->Pos_Cut_Down);
        else
            *own->Pos_Cut_Down = *whole->Pos_Cut_Down;
    }
}

} // namespace

TableCutDownCommand::TableCutDownCommand(boost::shared_ptr<Document> document, CTableCutDownCommand& record,
                                         bool doCutDown, bool modify, short formerXCode, double formerXOffset,
                                         short formerYCode, double formerYOffset)
    : Doc(document)
    , Faire(doCutDown)
    , Modifier(modify)
    , Ancien_Alignement_X(formerXCode)
    , Ancien_Offset_X(formerXOffset)
    , Ancien_Alignement_Y(formerYCode)
    , Ancien_Offset_Y(formerYOffset)
    , Record(record)
{
    setText(modify ? tr("Cut-Down-Modify") : tr("Cut-Down"));
    Tissu = record.Tissu;
    Layer = record.Layer;
}

TableCutDownCommand::~TableCutDownCommand()
{
    delete Piece_Gardee;
}

CDbTissusObject* TableCutDownCommand::Tissu_Du_Pas() const
{
    if (!Modifier)
        return Tissu;
    boost::shared_ptr<Document> const doc = document();
    return doc != nullptr && doc->drawing() != nullptr ? doc->drawing()->Avoir_Tissu_Courant() : nullptr;
}

void TableCutDownCommand::Vider_Historique_Avant_Premier_Pas()
{
    if (Premier_Pas_Fait)
        return;
    Premier_Pas_Fait = true;
    boost::shared_ptr<Document> const doc = document();
    if (doc == nullptr || doc->drawing() == nullptr)
        return;
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    CDbTissusObject* const fabric = Tissu_Du_Pas();
    // The modified piece goes whole: all its polygons, like a separation.
    bool const joining = Faire && !Modifier;
    short const first = joining ? Record.Index_Un : Record.Index_Cut_Down;
    short const second = joining ? Record.Index_Deux : Record.Index_Cut_Down;
    Vider_Historique_Si_Polys_Places(drawing, fabric, [first, second](CDbPolygone const& polygon) {
        return polygon.Index_Piece == first || polygon.Index_Piece == second;
    });
}

bool TableCutDownCommand::Joindre()
{
    short error = 0;
    return Traitement_Faire_Le_Cut_Down_Piece_Charte(Record.Partie_Un, Record.Index_Un, Record.Partie_Deux, Record.Index_Deux,
                                              Record.Alignement_X, Record.Offset_X, Record.Alignement_Y,
                                              Record.Offset_Y, &error);
}

bool TableCutDownCommand::Separer()
{
    short error = 0;
    return Defaire_Cut_Down_Piece_Charte(Record.Piece_Cut_Down, Record.Index_Cut_Down, &error);
}

bool TableCutDownCommand::Changer(bool toNew)
{
    short error = 0;
    short const leaving = Record.Index_Cut_Down;
    bool const changed
        = toNew ? Modifier_Cut_Down_Piece_Charte(Record.Piece_Cut_Down, Record.Index_Cut_Down, Record.Alignement_X,
                                                 Record.Offset_X, Record.Alignement_Y, Record.Offset_Y, &error)
                : Modifier_Cut_Down_Piece_Charte(Record.Piece_Cut_Down, Record.Index_Cut_Down, Ancien_Alignement_X,
                                                 Ancien_Offset_X, Ancien_Alignement_Y, Ancien_Offset_Y, &error);
    if (!changed)
        return false;
    // Pieces of equal area would otherwise trade places with their neighbours.
    Positions_Changement[toNew ? 0 : 1] = leaving;
    short& place = Positions_Changement[toNew ? 1 : 0];
    if (place <= 0) {
        place = Record.Index_Cut_Down;
        return true;
    }
    CDbTissusObject* const fabric = Tissu_Du_Pas();
    if (fabric != nullptr && Remettre_Aux_Positions(fabric, {{Record.Piece_Cut_Down, place}}, &error))
        Record.Index_Cut_Down = place;
    return true;
}

void TableCutDownCommand::Remettre_Parties(short first, short second)
{
    CDbPieceObject* const parts[] = {Record.Partie_Un, Record.Partie_Deux};
    short error = 0;
    // A separation that failed left the joined piece in the chart, or held by the command.
    if (parts[0] == nullptr || parts[1] == nullptr || Piece_Gardee == nullptr || first <= 0 || second <= 0
        || first == second)
        return;
    if (!Remettre_Aux_Positions(Tissu, {{parts[0], first}, {parts[1], second}}, &error))
        return;
    Record.Index_Un = first;
    Record.Index_Deux = second;
    // The separation gives the parts their order; a join that took nothing off found
    // them waiting for what they had.
    Contexte_Table_Cut_Down context;
    boost::shared_ptr<Document> const doc = document();
    if (!Ouvrir_Table_Cut_Down(doc.get(), &context, &error))
        return;
    for (int i = 0; i < 2; ++i) {
        if (!Quantites_Avant_Jointure[i].empty())
            Remettre_Quantites(parts[i], context.Layers, Quantites_Avant_Jointure[i]);
    }
    Terminer_Table_Cut_Down(context, &error);
}

void TableCutDownCommand::redo()
{
    bool const premier = !Premier_Pas_Fait;
    Levee_Refusee = false;
    runGuarded([this] {
        Vider_Historique_Avant_Premier_Pas();
        Liens_Avant = Lire_Liens_Pieces(Tissu_Du_Pas());
        if (Modifier) {
            Changer(true);
        } else if (Faire) {
            Joindre();
        } else {
            Separer();
        }
    });
    // A first run refused before anything changed is no step: its undo would give back
    // parts or a piece that never left.
    if (premier && Levee_Refusee) {
        setObsolete(true);
        return;
    }
    CMarkerUndoRedoCommand::redo();
}

void TableCutDownCommand::undo()
{
    runGuarded([this] {
        bool rendu = false;
        if (Modifier) {
            rendu = Changer(false);
        } else if (Faire) {
            short const first = Record.Index_Un;
            short const second = Record.Index_Deux;
            rendu = Separer();
            Remettre_Parties(first, second);
        } else {
            short const place = Record.Index_Cut_Down;
            rendu = Joindre();
            short error = 0;
            if (Record.Piece_Cut_Down != nullptr && Piece_Gardee == nullptr && place > 0
                && Remettre_Aux_Positions(Tissu, {{Record.Piece_Cut_Down, place}}, &error))
                Record.Index_Cut_Down = place;
        }
        // The links name pieces by their places in the chart, which only an undo that
        // went through gives back.
        if (rendu)
            Remettre_Liens_Pieces(Tissu_Du_Pas(), Liens_Avant);
    });
    CMarkerUndoRedoCommand::undo();
}

bool TableCutDownCommand::Traitement_Faire_Le_Cut_Down_Piece_Charte(CDbPieceObject* first, short firstIndex,
                                                                    CDbPieceObject* second, short secondIndex,
                                                                    short xCode, double xOffset, short yCode,
                                                                    double yOffset, short* error)
{
    Contexte_Table_Cut_Down context;
    boost::shared_ptr<Document> const doc = document();
    if (!Ouvrir_Table_Cut_Down(doc.get(), &context, error) || first == nullptr || second == nullptr)
        return false;
    CDbPieceObject* cutDown = Piece_Gardee;
    Piece_Gardee = nullptr;
    // Only the piece a separation held goes back to the counts it noted.
    std::vector<short> const cutDownCounts = cutDown != nullptr ? Quantites_Avant_Separation : std::vector<short>();
    Quantites_Avant_Separation.clear();
    if (cutDown == nullptr) {
        cutDown = Nouvelle_Piece_En_Cut_Down(context.Dessin, first, second, xCode, xOffset, yCode, yOffset, error);
        if (*error != 0 || cutDown == nullptr) {
            delete cutDown;
            Avertir_Operation_Echouee();
            return false;
        }
    }
    // Until it is in the chart, the piece is the command's again on any failure.
    Piece_Gardee = cutDown;
    Private_Scrap_Data::instance().Vider_Private_Scrap();
    Quantites_Avant_Jointure[0] = Lire_Quantites(first, context.Layers);
    Quantites_Avant_Jointure[1] = Lire_Quantites(second, context.Layers);
    // Both parts leave in one lift: a block may join a portion of one to a portion of
    // the other, and neither could leave alone.
    if (!Remonter_Polys_Piece_Charte(context.Dessin, Tissu, context.Layers, context.Mono, firstIndex, 0, 0,
                                     remonter_piece_tous, 0, error, secondIndex)) {
        Levee_Refusee = *error == 0;
        return false;
    }
    // Nothing of the parts is placed any more: each waits for its whole order, as when a
    // separation gives it back. The lift counts every polygon it took off, more than the
    // order when copies beyond it were placed, and a redo, which finds none placed, would
    // count otherwise. A join that a separation undid gives the counts it noted back.
    short const fabricNumber = context.Dessin->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(Tissu);
    CDbPieceObject* const parts[] = {first, second};
    // A join that took nothing off is undone exactly: the parts get back the counts they
    // had, which copies placed beyond the order and taken off before may have raised.
    // Once polygons were taken off, the undo, which puts none back, gives the order.
    for (int i = 0; i < 2; ++i) {
        if (Lire_Quantites(parts[i], context.Layers) != Quantites_Avant_Jointure[i])
            Quantites_Avant_Jointure[i].clear();
    }
    for (int i = 0; i < 2; ++i) {
        if (!Quantites_Jointes[i].empty()) {
            Remettre_Quantites(parts[i], context.Layers, Quantites_Jointes[i]);
            continue;
        }
        Ajuster_Qte_Piece(context.Dessin, fabricNumber, parts[i], error);
        if (*error != 0)
            return false;
    }
    // The higher position first, so that the lower one still names its piece.
    Sortir_Piece_Tissus(context.Dessin, context.Layers, Tissu, std::max(firstIndex, secondIndex), true, error);
    if (*error != 0)
        return false;
    Sortir_Piece_Tissus(context.Dessin, context.Layers, Tissu, std::min(firstIndex, secondIndex), true, error);
    if (*error != 0)
        return false;
    first->Set_Piece_Suivante(nullptr);
    second->Set_Piece_Suivante(nullptr);
    cutDown->Set_Piece_CutDown_Un(first);
    cutDown->Set_Piece_CutDown_Deux(second);
    Piece_Gardee = nullptr;
    Record.Piece_Cut_Down = cutDown;
    if (!Inserer_Piece_Charte(context, Tissu, cutDown, &Record.Index_Cut_Down, error))
        return false;
    // The insertion gives the order, but a joined piece may have waited for less with
    // nothing of it placed: a block of it taken off gives back its main polygon's count
    // only. A separation that took nothing off is undone to the counts it found.
    if (!cutDownCounts.empty())
        Remettre_Quantites(cutDown, context.Layers, cutDownCounts);
    return Terminer_Table_Cut_Down(context, error);
}

bool TableCutDownCommand::Defaire_Cut_Down_Piece_Charte(CDbPieceObject* cutDown, short index, short* error)
{
    Contexte_Table_Cut_Down context;
    boost::shared_ptr<Document> const doc = document();
    if (!Ouvrir_Table_Cut_Down(doc.get(), &context, error) || cutDown == nullptr)
        return false;
    Private_Scrap_Data::instance().Vider_Private_Scrap();
    Quantites_Avant_Separation.clear();
    std::vector<short> counts;
    if (!Sortir_Piece_Charte_Comptee(context, Tissu, index, cutDown, counts, error)) {
        Levee_Refusee = *error == 0;
        return false;
    }
    CDbPieceObject* const first = cutDown->Get_Piece_CutDown_Un();
    CDbPieceObject* const second = cutDown->Get_Piece_CutDown_Deux();
    Quantites_Jointes[0] = Lire_Quantites(first, context.Layers);
    Quantites_Jointes[1] = Lire_Quantites(second, context.Layers);
    for (CDbPieceObject* part : {first, second}) {
        Nouvel_Index_Block_Piece(context.Dessin, part, error);
        if (*error != 0)
            return false;
        Donner_Grandeurs_Combinees(*cutDown, *part);
    }
    if (!Liberer_Esclaves(context, cutDown, error))
        return false;
    cutDown->Set_Piece_Suivante(nullptr);
    cutDown->Set_Piece_CutDown_Un(nullptr);
    cutDown->Set_Piece_CutDown_Deux(nullptr);
    Piece_Gardee = cutDown;
    Quantites_Avant_Separation = std::move(counts);
    Record.Partie_Un = first;
    Record.Partie_Deux = second;
    for (CDbPieceObject* part : {first, second}) {
        short ignored = 0;
        if (!Inserer_Piece_Charte(context, Tissu, part, &ignored, error))
            return false;
    }
    if (!Terminer_Table_Cut_Down(context, error))
        return false;
    Record.Index_Un = Tissu->Retourne_Index_Piece_Dans_Tissu(first, error);
    if (*error == 0)
        Record.Index_Deux = Tissu->Retourne_Index_Piece_Dans_Tissu(second, error);
    return *error == 0;
}

bool TableCutDownCommand::Modifier_Cut_Down_Piece_Charte(CDbPieceObject* cutDown, short index, short xCode,
                                                         double xOffset, short yCode, double yOffset, short* error)
{
    Contexte_Table_Cut_Down context;
    boost::shared_ptr<Document> const doc = document();
    if (!Ouvrir_Table_Cut_Down(doc.get(), &context, error) || cutDown == nullptr)
        return false;
    CDbTissusObject* const fabric = context.Dessin->Avoir_Tissu_Courant();
    CDbPieceObject* const first = cutDown->Get_Piece_CutDown_Un();
    CDbPieceObject* const second = cutDown->Get_Piece_CutDown_Deux();
    CDbPieceObject* replacement = Piece_Gardee;
    Piece_Gardee = nullptr;
    std::vector<short> const replacementCounts
        = replacement != nullptr ? Quantites_Avant_Changement : std::vector<short>();
    if (replacement == nullptr) {
        replacement = Nouvelle_Piece_En_Cut_Down(context.Dessin, first, second, xCode, xOffset, yCode, yOffset, error);
        if (*error != 0 || replacement == nullptr) {
            delete replacement;
            Avertir_Operation_Echouee();
            return false;
        }
    }
    Piece_Gardee = replacement;
    Private_Scrap_Data::instance().Vider_Private_Scrap();
    std::vector<short> counts;
    if (!Sortir_Piece_Charte_Comptee(context, fabric, index, cutDown, counts, error)) {
        Levee_Refusee = *error == 0;
        return false;
    }
    if (!Liberer_Esclaves(context, cutDown, error))
        return false;
    cutDown->Set_Piece_Suivante(nullptr);
    cutDown->Set_Piece_CutDown_Un(nullptr);
    cutDown->Set_Piece_CutDown_Deux(nullptr);
    // The replaced piece waits in the command for the opposite step.
    Piece_Gardee = cutDown;
    Quantites_Avant_Changement = std::move(counts);
    replacement->Set_Piece_CutDown_Un(first);
    replacement->Set_Piece_CutDown_Deux(second);
    Record.Piece_Cut_Down = replacement;
    if (!Inserer_Piece_Charte(context, fabric, replacement, &Record.Index_Cut_Down, error))
        return false;
    // The insertion gives the order; a piece that left taking nothing off had the counts
    // it noted.
    if (!replacementCounts.empty())
        Remettre_Quantites(replacement, context.Layers, replacementCounts);
    return Terminer_Table_Cut_Down(context, error);
}

} // namespace KivSystem
