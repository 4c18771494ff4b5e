#pragma once

// Placing or removing free punch holes on a fabric layer. Undo gives back exactly the
// punches the layer had: removing by click may take several, and an add the layer
// refused must not take away a punch the user had put under the same point.

#include "Laybook/commands/CutMarksCommand.h"
#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/marker/contours/MarkPointObject.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CAddPunchHoleCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CAddPunchHoleCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer,
                         CDbMarkPointObject const& point, bool add);

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    // Adds a punch at the point when the layer accepts it, or removes those under it.
    void AddPunchHole(bool add);
    // Whether the command would act at the point; changes nothing.
    bool testPunchHole(CDbMarkPointObject const& point, bool add);

    boost::weak_ptr<Document> Doc;
    CDbMarkPointObject Point;
    bool Ajout = true;
    CRecordedChange<CPunchesRecord> Changement;

signals:
    void changed();

private:
    CDbGestPoinconsLibres* Poincons() const;
};

} // namespace KivSystem
