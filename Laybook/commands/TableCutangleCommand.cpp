/*
 * Cuts a piece of the fabric into two parts and swaps them for it in the chart, as one undo step.
 * The first redo cuts two copies of the source; later steps move those same two objects in and out
 * of the chart instead of cutting again. The source stays in the fabric with an order of 0 while
 * the parts stand in for it, and the undo gives it back the order read from the first part. One
 * flag per part tells whether the command or the chart owns it, and redo, undo and the destructor
 * all go by these flags.
 */
#include "Laybook/commands/TableCutangleCommand.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/commands/TableCommands.h"
#include "Laybook/cutting/Ciseau.h"
#include "Laybook/editing/Coupe_Ligne.h"
#include "Laybook/editing/Pieces_Tissus.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/views/Charte_Operations.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"

#include <QCoreApplication>

#include <memory>

namespace KivSystem {

namespace {

// The code of a cut line or a scissors cut that was refused.
constexpr short Cutangle_Coupe_Refusee = 4314;

// Shown as it stands, whatever the program's language.
void Cutangle_Avertir_Echec()
{
    // Where the running application is missing or of another class the cast gives null, and the
    // failure passes without a message.
    if (auto* application = qobject_cast<KivApplication*>(QCoreApplication::instance()))
        application->displayWarning(QStringLiteral("The operation was unsuccessful."), QString(), nullptr);
}

t_Gradation* Cutangle_Nid_Source(CDbMarkerDrawing* drawing, CDbPieceObject const* piece)
{
    // The piece counts styles from 1 and the lookup from 0: style 3 is asked for as 2. A style
    // that is not found gives a null nest, which the callers pass on as it is.
    CDbStyleObject const* style = drawing->Avoir_Style(static_cast<short>(piece->Get_No_Style_Piece() - 1));
    return style != nullptr ? style->Get_Grading_Style() : nullptr;
}

// A part starts as a copy of the source with fresh identifiers and without seam
// allowances; a part of a block leaves it.
std::unique_ptr<CDbPieceObject> Cutangle_Nouvelle_Partie(CDbMarkerDrawing* drawing, CDbPieceObject* source,
                                                         short* error)
{
    std::unique_ptr<CDbPieceObject> part(new CDbPieceObject(source, false, 0));
    COU_Gab_Retirer_Et_Eliminer(part->Premier_Gabarit);
    // The part is returned even when this sets an error, so the caller must test the code before
    // using it.
    Nouvel_Index_Block_Piece(drawing, part.get(), error);
    return part;
}

} // namespace

TableCutangleCommand::TableCutangleCommand(boost::shared_ptr<Document> document, CDbPieceObject* piece,
                                           bool direction, short position, double gap, double offset)
    : Doc(document)
    , Piece(piece)
    , Direction(direction)
    , Position(position)
    , Ecart(gap)
    , Decalage(offset)
{
    setText(tr("Cut Angle"));
    if (document != nullptr && document->drawing() != nullptr) {
        CDbMarkerDrawing* const drawing = document->drawing().get();
        // Fabric and layer are fixed when the command is built: redo and undo keep to them even if
        // another fabric has become current since.
        Tissu = drawing->Avoir_Tissu_Courant();
        short ignored = 0;
        short mono = 0;
        drawing->Document_Est_En_Mode_Mono_Layer(&ignored, &mono);
        Layer = mono;
    }
}

// Only a part whose flag is set is deleted. With the flag down the part stands in the chart, and
// deleting it here would leave the fabric with a dangling pointer.
TableCutangleCommand::~TableCutangleCommand()
{
    if (Premiere_Gardee)
        delete Premiere_Partie;
    if (Seconde_Gardee)
        delete Seconde_Partie;
}

void TableCutangleCommand::redo()
{
    runGuarded([this] {
        // Read again at each redo and before the chart changes, so that the undo gives back the
        // links as they stood just before the step it reverses.
        Liens_Avant = Lire_Liens_Pieces(Tissu);
        tablecutangle();
    });
    CMarkerUndoRedoCommand::redo();
}

void TableCutangleCommand::undo()
{
    runGuarded([this] {
        // After a refused cut there are no parts, and the undo leaves the chart alone.
        if (Piece != nullptr && Premiere_Partie != nullptr && Seconde_Partie != nullptr) {
            // The links name pieces by their places in the chart, which only an undo
            // that went through gives back.
            if (undoCutAngle())
                Remettre_Liens_Pieces(Tissu, Liens_Avant);
        }
    });
    CMarkerUndoRedoCommand::undo();
}

void TableCutangleCommand::Vider_Historique_Avant_Premier_Pas()
{
    if (Premier_Pas_Fait)
        return;
    // Set ahead of the tests below, so the check is made once per command even if one of them ends
    // it early.
    Premier_Pas_Fait = true;
    boost::shared_ptr<Document> const doc = document();
    if (doc == nullptr || doc->drawing() == nullptr || Tissu == nullptr)
        return;
    short error = 0;
    short const index = Tissu->Retourne_Index_Piece_Dans_Tissu(Piece, &error);
    if (error != 0)
        return;
    // Polygons name their piece by its position in the fabric, hence the lookup of the index
    // first.
    Vider_Historique_Si_Polys_Places(doc->drawing().get(), Tissu,
                                     [index](CDbPolygone const& polygon) { return polygon.Index_Piece == index; });
}

// Answers whether the parts stand in the chart at the end. Without parts it cuts them first; with
// both already in the chart there is nothing to do; with one or both held by the command it goes
// straight to the exchange.
bool TableCutangleCommand::tablecutangle()
{
    boost::shared_ptr<Document> const doc = document();
    if (doc == nullptr || doc->drawing() == nullptr || Piece == nullptr || Tissu == nullptr)
        return false;
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    t_Gradation* const nest = Cutangle_Nid_Source(drawing, Piece);
    bool const fresh = Premiere_Partie == nullptr;
    if (fresh) {
        if (Coupe_Refusee || !Couper(drawing, nest))
            return false;
    } else if (!Premiere_Gardee && !Seconde_Gardee) {
        return true;
    }
    // The cut itself touches only the new parts: the history goes after it, before the
    // source loses its placed polygons.
    Vider_Historique_Avant_Premier_Pas();
    // Starts as true so that a failure before the lift is not taken for a refused lift, which
    // would throw the parts away.
    bool levee = true;
    if (Remplacer_Source(drawing, nest, fresh, &levee))
        return true;
    // A lift refused at the first run changed nothing: the cut is refused as a whole and
    // its parts go, so that no undo acts on a source that never left.
    if (fresh && !levee) {
        // Both parts still belong to the command here, since the exchange stops at a refused lift
        // before it inserts either of them.
        delete Premiere_Partie;
        delete Seconde_Partie;
        Premiere_Partie = nullptr;
        Seconde_Partie = nullptr;
        Premiere_Gardee = false;
        Seconde_Gardee = false;
        Coupe_Refusee = true;
    }
    return false;
}

// Builds both parts without touching the chart. Until the release at the end local pointers own
// them, so each early return frees them and leaves the members null.
bool TableCutangleCommand::Couper(CDbMarkerDrawing* drawing, t_Gradation* nest)
{
    short error = 0;
    std::unique_ptr<CDbPieceObject> first = Cutangle_Nouvelle_Partie(drawing, Piece, &error);
    if (error != 0)
        return false;
    std::unique_ptr<CDbPieceObject> second = Cutangle_Nouvelle_Partie(drawing, Piece, &error);
    if (error != 0)
        return false;

    Lien_Objet* firstCut = nullptr;
    Lien_Objet* secondCut = nullptr;
    t_Point_KIV* madeA = nullptr;
    t_Point_KIV* madeB = nullptr;
    bool cut = Ajouter_Liens(Piece, first.get(), &firstCut, second.get(), &secondCut, nest, Direction, Position, Ecart,
                             Decalage, &madeA, &madeB);
    // The ends of the middle line are ours whatever happens next: the notches are
    // copies of them.
    std::unique_ptr<t_Point_KIV> const notchA(madeA);
    std::unique_ptr<t_Point_KIV> const notchB(madeB);
    // The scissors need the two cut links the line has just given, so they run only when it
    // succeeded.
    if (cut)
        cut = Gere_Ciseau_Mk(first.get(), second.get(), nest, firstCut, secondCut, &error);
    // A refusal may come back as false with no error code; giving it one lets the single test
    // below catch refusals and errors alike.
    if (!cut)
        error = Cutangle_Coupe_Refusee;
    if (error != 0) {
        // Later redos see this flag and return at once, without a second attempt or a second
        // warning.
        Coupe_Refusee = true;
        Cutangle_Avertir_Echec();
        return false;
    }

    // Only a cut with a gap gets notches, and they go on the part with the smaller contour: areas
    // of 40 and 60 choose the first part, and so do two equal areas.
    if (Ecart != 0.0 && notchA != nullptr && notchB != nullptr) {
        first->Premier_Gabarit->Set_Min_Max_Gabarit();
        second->Premier_Gabarit->Set_Min_Max_Gabarit();
        bool const firstSmaller = Aire_Contour(first->Premier_Gabarit->Premier_Vecteur)
                                  <= Aire_Contour(second->Premier_Gabarit->Premier_Vecteur);
        Ajouter_Crans(notchA.get(), notchB.get(), nest, firstSmaller ? first.get() : second.get());
    }
    // Ownership passes from the local pointers to the two flags, which must rise together with the
    // members.
    Premiere_Partie = first.release();
    Seconde_Partie = second.release();
    Premiere_Gardee = true;
    Seconde_Gardee = true;
    return true;
}

bool TableCutangleCommand::Remplacer_Source(CDbMarkerDrawing* drawing, t_Gradation const* nest, bool newParts,
                                            bool* lifted)
{
    short error = 0;
    short const layers = drawing->Nombre_De_Layers_Du_Document(&error);
    if (error != 0)
        return false;
    short const fabricNumber = drawing->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(Tissu);
    short const index = Tissu->Retourne_Index_Piece_Dans_Tissu(Piece, &error);
    if (error != 0)
        return false;
    short const quantity = Piece->Get_KIV_Piece_Quantite();
    Quantites_Avant_Coupe = Lire_Quantites(Piece, layers);
    // The order drops to 0 before the lift because the lift is given the piece's quantity, read
    // back, as its limit.
    Piece->Set_KIV_Piece_Quantite(0);
    if (!Remonter_Polys_Piece_Charte(drawing, Tissu, layers, Layer, index, 0, 0, remonter_piece_selon_limite,
                                     Piece->Get_KIV_Piece_Quantite(), &error)) {
        // The lift failed, so the source gets its order back. Only a failure without an error code
        // counts as a refusal that changed nothing; after an error the caller keeps the parts.
        Piece->Set_KIV_Piece_Quantite(quantity);
        *lifted = error != 0;
        return false;
    }
    // Once polygons were taken off, the undo, which puts none back, gives the order.
    if (Lire_Quantites(Piece, layers) != Quantites_Avant_Coupe)
        Quantites_Avant_Coupe.clear();
    Ajuster_Qte_Piece(drawing, fabricNumber, Piece, &error);
    if (error != 0)
        return false;
    Private_Scrap_Data::instance().Vider_Private_Scrap();

    // Each part is paired with the address of its flag, so the loop changes the members
    // themselves.
    std::pair<CDbPieceObject*, bool*> const parts[] = {{Premiere_Partie, &Premiere_Gardee},
                                                       {Seconde_Partie, &Seconde_Gardee}};
    for (auto const& part : parts) {
        if (!*part.second)
            continue;
        // The miniature is drawn only for newly cut parts; a redo brings back the same objects.
        if (newParts) {
            Generer_Nouvelle_Pict_Piece_Miniature(part.first, nest, false, &error);
            if (error != 0)
                return false;
        }
        Ajuster_Qte_Piece(drawing, fabricNumber, part.first, &error);
        if (error != 0)
            return false;
        // The flag falls only after a successful insertion. If an error stops the loop, the parts
        // not yet inserted still belong to the command.
        Inserer_Piece_Dans_Tissu_Cree_Si_Non_Trouve(drawing, part.first, &error);
        if (error != 0)
            return false;
        *part.second = false;
    }
    drawing->Update_Tissus_Nb_Grandeurs(&error);
    if (error != 0)
        return false;
    drawing->Refaire_La_Table_En_Mono_Layer(Layer, &error);
    return error == 0;
}

// Answers true only when both parts left the chart and the source was fully restored; on false the
// caller does not put the old links back.
bool TableCutangleCommand::undoCutAngle()
{
    boost::shared_ptr<Document> const doc = document();
    if (doc == nullptr || doc->drawing() == nullptr || Piece == nullptr || Tissu == nullptr
        || Premiere_Partie == nullptr || Seconde_Partie == nullptr)
        return false;
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    short error = 0;
    short const layers = drawing->Nombre_De_Layers_Du_Document(&error);
    if (error != 0)
        return false;
    // The order comes from the first part as it is now: if that part stands at 12 when the undo
    // runs, the source returns with 12, whatever it had before the cut.
    short const quantity = Premiere_Partie->Get_KIV_Piece_Quantite();

    // The parts leave the chain the way any piece does, so that whatever names a later
    // piece by position is shifted back; the command keeps them for the next redo.
    bool removed = true;
    std::pair<CDbPieceObject*, bool*> const parts[] = {{Premiere_Partie, &Premiere_Gardee},
                                                       {Seconde_Partie, &Seconde_Gardee}};
    for (auto const& part : parts) {
        if (*part.second)
            continue;
        short code = 0;
        // Looked up afresh for each part, because taking one out shifts those behind it: with
        // parts at 5 and 6, the second is at 5 once the first has gone.
        short const index = Tissu->Retourne_Index_Piece_Dans_Tissu(part.first, &code);
        bool const lifted = code == 0
                            && Remonter_Polys_Piece_Charte(drawing, Tissu, layers, Layer, index, 0, 0,
                                                           remonter_piece_tous, 0, &code);
        if (lifted)
            Sortir_Piece_Tissus(drawing, layers, Tissu, index, true, &code);
        // A part that could not be taken out remains the chart's. The loop still tries the other
        // one, and the next redo inserts only the parts whose flag is set.
        if (lifted && code == 0)
            *part.second = true;
        else
            removed = false;
    }

    Piece->Set_KIV_Piece_Quantite(quantity);
    // The source's position is read only now, since the departure of the parts may have moved it.
    short const index = Tissu->Retourne_Index_Piece_Dans_Tissu(Piece, &error);
    if (error != 0)
        return false;
    if (!Remonter_Polys_Piece_Charte(drawing, Tissu, layers, Layer, index, quantity, quantity,
                                     remonter_piece_selon_limite, Piece->Get_KIV_Piece_Quantite(), &error))
        return false;
    short const fabricNumber = drawing->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(Tissu);
    Ajuster_Qte_Piece(drawing, fabricNumber, Piece, &error);
    if (error != 0)
        return false;
    // Empty when the cut took polygons off; the counts set by the adjustment above then stand.
    // Otherwise the saved counts are written after it, so that they have the last word.
    if (!Quantites_Avant_Coupe.empty())
        Remettre_Quantites(Piece, layers, Quantites_Avant_Coupe);
    // The counts of pieces to place and the size table still held the parts.
    drawing->Update_Tissus_Nb_Grandeurs(&error);
    if (error == 0)
        drawing->Refaire_La_Table_En_Mono_Layer(Layer, &error);
    return error == 0 && removed;
}

} // namespace KivSystem
