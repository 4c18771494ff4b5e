#pragma once

// Joining two pieces of the piece chart into a cut-down piece, separating them again,
// or changing where the second part lies, as one undo step. Every variant keeps the
// piece it takes out of the chart and puts that same object back on the opposite
// step: later commands name these pieces, so one destroyed at undo and rebuilt at redo
// would leave them dangling.

#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/editing/LiensPieces.h"

#include <QVector>

#include <boost/weak_ptr.hpp>

#include <vector>

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;

class TableCutDownCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // What the caller fills; the command keeps it up to date. Pieces are not owned and
    // indexes are 1-based chain positions.
    struct CTableCutDownCommand
    {
        CDbTissusObject* Tissu = nullptr;
        short Layer = 1;
        CDbPieceObject* Partie_Un = nullptr;
        short Index_Un = 0;
        CDbPieceObject* Partie_Deux = nullptr;
        short Index_Deux = 0;
        CDbPieceObject* Piece_Cut_Down = nullptr;
        short Index_Cut_Down = 0;
        short Alignement_X = 0;
        double Offset_X = 0.0;
        short Alignement_Y = 0;
        double Offset_Y = 0.0;
    };

    TableCutDownCommand(boost::shared_ptr<Document> document, CTableCutDownCommand& record, bool doCutDown,
                        bool modify, short formerXCode, double formerXOffset, short formerYCode,
                        double formerYOffset);
    // Frees the piece held out of the chart.
    ~TableCutDownCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    bool Traitement_Faire_Le_Cut_Down_Piece_Charte(CDbPieceObject* first, short firstIndex, CDbPieceObject* second,
                                                   short secondIndex, short xCode, double xOffset, short yCode,
                                                   double yOffset, short* error);
    bool Defaire_Cut_Down_Piece_Charte(CDbPieceObject* cutDown, short index, short* error);
    // The first run builds the new piece; later runs exchange it with the one it
    // replaced, which the command holds meanwhile.
    bool Modifier_Cut_Down_Piece_Charte(CDbPieceObject* cutDown, short index, short xCode, double xOffset,
                                        short yCode, double yOffset, short* error);

    boost::weak_ptr<Document> Doc;
    bool Faire = true;
    bool Modifier = false;
    short Ancien_Alignement_X = 0;
    double Ancien_Offset_X = 0.0;
    short Ancien_Alignement_Y = 0;
    double Ancien_Offset_Y = 0.0;
    CTableCutDownCommand Record;
    // Owned: the piece out of the chart while the command holds it.
    CDbPieceObject* Piece_Gardee = nullptr;
    // The two parts' counts to place as the joined piece held them, by part, size, layer
    // and side, noted when a separation takes them out; a join gives them back.
    std::vector<short> Quantites_Jointes[2];
    // The parts' counts to place as a join found them when it took nothing off; its undo
    // gives them back.
    std::vector<short> Quantites_Avant_Jointure[2];
    // The joined piece's counts to place as a separation found them when it took nothing
    // off; the join that gives the piece back to the chart gives them back.
    std::vector<short> Quantites_Avant_Separation;
    // A change of placement: the counts to place of the piece the command holds, as it
    // left the chart when that took nothing off; the opposite step gives them back.
    std::vector<short> Quantites_Avant_Changement;
    // A change of placement: the chart positions of the replaced piece and of the new
    // one, once each has stood there.
    short Positions_Changement[2] = {0, 0};
    // The fabric's piece links before the last redo: the pieces it takes out of the
    // chart lose the links that name them, which the undo gives back.
    std::vector<QVector<CDbLienDeuxPiecesObject>> Liens_Avant;

signals:
    void changed();

private:
    // Each answers whether the chart changed.
    bool Joindre();
    bool Separer();
    // After the undo of a join: the parts go back to the positions and the counts to
    // place they had before it.
    void Remettre_Parties(short first, short second);
    // The first change puts the new piece where its area puts it; undo and redo put
    // each piece back where it stood.
    bool Changer(bool toNew);
    // At the first redo: the history goes when this step will take placed polygons off.
    void Vider_Historique_Avant_Premier_Pas();
    // The fabric the step works on: the record's, or the current one for a change.
    CDbTissusObject* Tissu_Du_Pas() const;

    bool Premier_Pas_Fait = false;
    // The last run's lift was refused before anything changed (a layer would have kept
    // a portion of a split piece).
    bool Levee_Refusee = false;
};

} // namespace KivSystem
