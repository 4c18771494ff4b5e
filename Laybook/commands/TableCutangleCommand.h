#pragma once

// Splitting a piece of the piece chart in two along a straight line, as one undo step.
// The source stays in the chart with no garment quantity; the two parts join it waiting
// to be placed. The parts are cut once, at the first redo, and the same two objects go
// in and out of the chart afterwards: later commands name them (a cut of a part takes
// it as its source), so parts rebuilt at each redo would leave those commands dangling.

#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/editing/LiensPieces.h"

#include <QVector>

#include <boost/weak_ptr.hpp>

#include <vector>

class t_Gradation;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;

class TableCutangleCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // direction set: the line runs along X at a Y position; clear: along Y. position:
    // 0 the middle of the source's outline rectangle shrunk by 1.3, 1 its low edge plus
    // the offset, 2 its high edge minus the offset. The first part is cut at the
    // position plus the gap, the second at the position minus the gap.
    TableCutangleCommand(boost::shared_ptr<Document> document, CDbPieceObject* piece, bool direction, short position,
                         double gap, double offset);
    // Frees the parts the command holds out of the chart.
    ~TableCutangleCommand() override;

    void undo() override;
    void redo() override;
    boost::shared_ptr<Document> document() const override { return Doc.lock(); }

    // The first run cuts the parts; later runs put the kept parts back in the chart.
    bool tablecutangle();
    // The parts leave the chart (the command keeps them) and the source gets its
    // quantity back.
    bool undoCutAngle();

    boost::weak_ptr<Document> Doc;
    // Not owned.
    CDbPieceObject* Piece = nullptr;
    // Null until a cut succeeded. Owned by the command while it holds them (below).
    CDbPieceObject* Premiere_Partie = nullptr;
    CDbPieceObject* Seconde_Partie = nullptr;
    bool Direction = true;
    short Position = 0;
    double Ecart = 0.0;
    double Decalage = 0.0;
    // Which part the command holds out of the chart.
    bool Premiere_Gardee = false;
    bool Seconde_Gardee = false;

signals:
    void changed();

private:
    bool Couper(CDbMarkerDrawing* drawing, t_Gradation* nest);
    // lifted false: the lift of the source's polygons was refused before anything changed.
    bool Remplacer_Source(CDbMarkerDrawing* drawing, t_Gradation const* nest, bool newParts, bool* lifted);
    // At the first redo: the history goes when the source has placed polygons.
    void Vider_Historique_Avant_Premier_Pas();

    bool Premier_Pas_Fait = false;
    // A refused cut is not tried again by later redos.
    bool Coupe_Refusee = false;
    // The source's counts to place as the cut found them when it took nothing off; the
    // undo gives them back (copies placed beyond the order and taken off before may have
    // raised them above it).
    std::vector<short> Quantites_Avant_Coupe;
    // The fabric's piece links before the last redo: the source leaving the chart loses
    // the links that name it, which the undo gives back.
    std::vector<QVector<CDbLienDeuxPiecesObject>> Liens_Avant;
};

} // namespace KivSystem
