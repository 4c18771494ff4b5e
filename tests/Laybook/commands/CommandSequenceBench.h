#pragma once

// The marker a command sequence runs on, and what its steps ask of it. The marker is
// built with the test fixtures, settled, written and read back, and the drawing read
// back is handed to a new document: the steps start from a marker as a file gives it.
// Nothing here keeps a pointer into the marker between steps (a model exchange makes
// every object new): groups, pieces and fabrics are looked up when a step runs.

#include "tests/Laybook/commands/CommandSequence.h"

#include <QPolygonF>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

class QUndoStack;

namespace KivSystem {
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbMarkerObject;
class CDbPieceObject;
class CDbTissusObject;
class Document;
class DocumentView;
class TextMetrics;
} // namespace KivSystem

namespace LaybookTest {

class ScopedTextMetrics;

namespace Sequences {

class Bench
{
public:
    explicit Bench(Marker marker);
    ~Bench();
    Bench(Bench const&) = delete;
    Bench& operator=(Bench const&) = delete;

    Marker marker() const { return mMarker; }
    KivSystem::CDbMarkerDrawing& drawing() const;
    // The stack the document's commands go to now.
    QUndoStack& stack() const;
    // The current fabric (null when it names none), and the layer the commands work on:
    // the single active one, else 1.
    KivSystem::CDbTissusObject* fabric() const;
    short layer() const;
    short layerCount() const;
    short fabricCount() const;

    // The placed groups of the current fabric's working layer in chain order, of one
    // work section (0 both).
    std::vector<KivSystem::CDbGrPolysObject*> groups(short section = 0) const;
    // The n-th group modulo their count; null without groups.
    KivSystem::CDbGrPolysObject* group(int n, short section = 0) const;
    std::vector<KivSystem::CDbGrPolysObject*> selectedGroups() const;
    KivSystem::CDbGrPolysObject* firstSelected() const;
    // The n-th piece of the current fabric's chain modulo their count, and its 1-based
    // index there; null without pieces.
    KivSystem::CDbPieceObject* piece(int n, short* index = nullptr) const;

    // The document's selection: emptied, then the band given picked in the section
    // and selected, as the pick tool does.
    void clearSelection();
    void selectBand(QPolygonF const& band, short section);
    void selectPoint(double x, double y, short section);

    // A message box, a beep or a question answered while the step ran.
    QStringList shown;
    int beeps = 0;
    // Failures that a step finds inside (a view's own stack), reported with the step.
    std::vector<std::string> inner;
    // What the host supplies and keeps for the life of the document (a block edit's
    // saved copies): freed after the document.
    std::vector<std::unique_ptr<KivSystem::CDbMarkerObject>> hostCopies;

    boost::shared_ptr<KivSystem::Document> document;
    std::unique_ptr<KivSystem::DocumentView> view;

private:
    Marker mMarker;
    // The fixture the marker was built with; it keeps the process-wide settings it
    // made until the document is gone.
    std::shared_ptr<void> mBuilder;
    std::unique_ptr<ScopedTextMetrics> mMetrics;
};

} // namespace Sequences
} // namespace LaybookTest
