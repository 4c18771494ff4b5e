/*
 * Swaps whole summary records on the marker: the constructor copies the record in place, and undo
 * and redo each write one through setSummary under runGuarded before the base class does its part.
 */
#include "Laybook/commands/SetSummaryCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"

namespace KivSystem {

namespace {

SummaryInfo Resume_Du_Document(boost::shared_ptr<Document> const& document)
{
    // Runs from the initializer list, so without a drawing no command comes into being.
    KIV_ASSERT(document && document->drawing());
    return *document->drawing()->summaryInfo();
}

} // namespace

CSetSummaryCommand::CSetSummaryCommand(boost::shared_ptr<Document> document, SummaryInfo const& summary)
    : Doc(document), Ancien_Resume(Resume_Du_Document(document)), Nouveau_Resume(summary)
{
    setText(tr("Summary"));
}

void CSetSummaryCommand::undo()
{
    runGuarded([this] { setSummary(Ancien_Resume); });
    CMarkerUndoRedoCommand::undo();
}

void CSetSummaryCommand::redo()
{
    runGuarded([this] { setSummary(Nouveau_Resume); });
    CMarkerUndoRedoCommand::redo();
}

void CSetSummaryCommand::setSummary(SummaryInfo const& summary)
{
    boost::shared_ptr<Document> const doc = document();
    if (!doc || !doc->drawing())
        return;
    doc->drawing()->setSummaryInfo(summary);
}

} // namespace KivSystem
