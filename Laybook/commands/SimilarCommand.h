#pragma once

// A similar marker lays a new order out the way an existing marker, the master, was
// laid: fabrics named alike share their settings, the order's quantities are read
// through the master's merged sizes, and each new piece goes where the master's
// closest shape lies. Following a linked pattern style re-reads the style's pattern
// file and brings its marker pieces up to date with it.
//
// Both change drawings directly and push no undo step: the class is used through its
// static operations only, and stays abstract (it answers no document). They throw
// FatalError on failure; what was done before the failure stays.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

class t_Gradation;

namespace KivSystem {

class CDbLayerObjectTable;
class CDbMarkerDrawing;
class CDbNewStyleObjectTable;
class CDbNewTissusObjectTableTable;
class CDbPiecesObjectTable;
class Liste_Data_Fusion_Styles_Data;

class SimilarCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // No parent and no undo text.
    explicit SimilarCommand(boost::shared_ptr<Document> document);
    ~SimilarCommand() override;

    void undo() override { CMarkerUndoRedoCommand::undo(); }
    void redo() override { CMarkerUndoRedoCommand::redo(); }

    // Builds the slave in a new document from the layer table and the new style and
    // fabric descriptions, lays it after the master and hands it to the application.
    // A failure hands nothing over. The expand-and-compact flag is also kept in the
    // marker settings.
    static void similarMarker(CDbMarkerDrawing* master, Liste_Data_Fusion_Styles_Data* fusion,
                              CDbNewTissusObjectTableTable* fabrics, CDbNewStyleObjectTable* styles,
                              CDbLayerObjectTable* layers, bool expandCompact);

    // The marker pieces of the 1-based style follow the pattern pieces read from its
    // linked file: missing fabrics and pieces are added, pieces the pattern lost are
    // removed, and pieces with a pattern counterpart take its outline and information
    // while keeping their placements and permissions. The pattern pieces stay the
    // caller's; nothing is rolled back on failure.
    static void Asservir_Document_Mk_Style_KIV(CDbMarkerDrawing* drawing, short style, t_Gradation* nest,
                                               CDbPiecesObjectTable* patternPieces);

protected:
    boost::weak_ptr<Document> Doc;
};

} // namespace KivSystem
