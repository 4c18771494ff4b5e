#pragma once

// Refreshing a marker from its pattern files. A refresh starts by giving the drawing a
// refresh record, one entry per marker piece and fabric; the marker-making program
// then reads pattern files into the record (RefreshOpenPattern) and matches their
// pieces to the entries; finishing either applies the matches (pieces replaced,
// added or removed, fabrics and styles tidied) or cancels them, and always destroys
// the record. LoadStyFile reads a pattern file to describe a new style.
//
// The class is used through its static operations only and stays abstract (it
// answers no document); it pushes no undo step. Finishing frees pieces and groups
// that commands on the marker's undo stack may hold, so it clears that stack first.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <QString>

class QWidget;
class t_Gradation;

namespace KivSystem {

class CDbLayerObjectTable;
class CDbMarkerDrawing;
class CDbNewStyleObjectTable;
class CDbNewTissusObjectTableTable;

class PatternRefreshCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    void undo() override { CMarkerUndoRedoCommand::undo(); }
    void redo() override { CMarkerUndoRedoCommand::redo(); }

    // The document's drawing refreshed as Treatment_Pattern_Refresh does.
    static int PatternRefresh(boost::shared_ptr<Document> document, bool compact, bool apply);
    // Starts a refresh when the drawing has none (the flags unused), else applies
    // (apply) or cancels it; compact chooses between compacting the layers (through the
    // net of every compaction, placement/Compaction_Filet.h: a layer it gives back is
    // checked, and the user told once) and only checking their overlaps. 0 done, also after an error shown; -1 no record could be
    // made, or a refresh removing every fabric was not confirmed; 1 such a refresh was
    // confirmed (the record stays, the caller closes the marker window).
    static int Treatment_Pattern_Refresh(CDbMarkerDrawing* drawing, bool compact, bool apply);

    // Reads one pattern file into the drawing's refresh record, which must exist. The
    // user says which style the file stands for; notDone stays true unless the pieces
    // were read. Outputs that a path does not reach keep their values. A record that
    // cannot be read (whatever the libraries raise on it after the header), whose
    // points some size of the nest puts beyond the coordinate bound or nowhere, or
    // whose piece has no outline to measure, shows "Cannot open, the document has an
    // invalid format." and leaves the record as it was, but for the opened nest, which
    // is replaced as soon as it is read. A version 0 file, or a header cut short or
    // otherwise refused, raises FormatError.
    static void RefreshOpenPattern(CDbMarkerDrawing* drawing, QString path, bool* undefinedNest, bool* noPiece,
                                   bool* desizing, bool* notDone, QWidget* parent, QString const& password);
    // Describes the pattern file as a new style (appended to styles) and its fabrics
    // (one list appended to fabricLists, sharing the descriptions of fabrics named
    // alike in the lists before it). False, with a message, when nothing was appended.
    static bool LoadStyFile(QString path, CDbNewTissusObjectTableTable* fabricLists, CDbNewStyleObjectTable* styles,
                            CDbLayerObjectTable* layers, QString const& password);
    // The clipboard's marker pieces into the refresh record; a clipboard that cannot
    // be read is ignored.
    static void updateClipBoard(CDbMarkerDrawing* drawing);
};

// Brings a desizing size read from a file back into the nest: below 0 it becomes 1,
// past the sizes the last size. The flag is not used.
void Valide_Nid_En_Lecture_Pattern(t_Gradation* nest, bool flag);

} // namespace KivSystem
