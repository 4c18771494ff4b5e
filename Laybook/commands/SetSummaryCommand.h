#pragma once

// Replacing the marker's summary record as one undo step. Both records are kept whole
// for the command's life: undo puts back the one the marker held at construction,
// whatever changed it in between, and redo (so also the push) installs the new one.

#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/marker/document/DbDocument.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CSetSummaryCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // AssertionError for a document without a drawing.
    CSetSummaryCommand(boost::shared_ptr<Document> document, SummaryInfo const& summary);

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void undo() override;
    void redo() override;

    // Nothing once the document or its drawing is gone.
    void setSummary(SummaryInfo const& summary);

    boost::weak_ptr<Document> Doc;
    SummaryInfo Ancien_Resume;
    SummaryInfo Nouveau_Resume;

signals:
    // Declared for the host; never emitted.
    void changed();
};

} // namespace KivSystem
