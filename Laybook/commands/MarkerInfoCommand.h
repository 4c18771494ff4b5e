#pragma once

// Changing a marker's information (its styles, fabrics, layers and the quantities of
// their sizes) as one undo step. The marker-information dialog hands over the new
// descriptions and the pairs (former number, new number) that map the former styles
// and layers onto the new ones; the host constructs the command, calls
// settingMarkerInfo() and pushes it when that did not throw.
//
// settingMarkerInfo changes a copy of the model (written and read back in memory)
// that has first taken the original's place in the document, so the original objects
// wait in the command, whole: undo and redo exchange the two models again (the content's
// model exchange), and every object keeps its identity, so the commands pushed before
// and after this one stay valid. The push's first redo only signals the change. Every
// exchange empties the document's selection.
//
// Every failure throws FatalError with errString: the marker cannot be copied, a
// refresh record, a link document, the tool view or the cut view is open (they point
// into the model), or a step of the change reports an error code. A step that fails
// exchanges the original back before the throw: the marker is as it was.

#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/marker/fabrics/LayerObject.h"

#include <boost/weak_ptr.hpp>

#include <memory>

namespace KivSystem {

class CDbChemin2IndicesObjectTable;
class CDbMarkerDrawing;
class CDbNewStyleObjectTable;
class CDbNewTissusObjectTableTable;

// A copy of the content's model that owns nothing of the original (its file bytes read
// back, the linked files' passwords carried over): the other half of a model exchange.
// FatalError with errString when it cannot be made.
std::unique_ptr<CDbMarkerDrawing> Copie_Du_Modele(CDbMarkerDrawing& drawing);

class CMarkerInfoCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // Records the former layers and the description of the former styles and fabrics,
    // and takes every table given: the command owns them all. AssertionError, the
    // tables staying the caller's, for a null table or a document that is gone;
    // FatalError with errString when the marker cannot be described.
    CMarkerInfoCommand(boost::shared_ptr<Document> document, CDbNewStyleObjectTable* styles,
                       CDbNewTissusObjectTableTable* fabrics, CDbLayerObjectTable* layers,
                       CDbChemin2IndicesObjectTable* layerPairs, CDbChemin2IndicesObjectTable* stylePairs);
    ~CMarkerInfoCommand() override;

    void undo() override;
    void redo() override;
    boost::shared_ptr<Document> document() const override { return Doc.lock(); }

    // The change itself, once: AssertionError when it was already made.
    void settingMarkerInfo();
    // Brings the document's marker in line with the descriptions, in the fixed order of
    // its adjustment steps; the steps done before a failing one stay done.
    void changeMarkerInfo(CDbNewStyleObjectTable* styles, CDbNewTissusObjectTableTable* fabrics,
                          CDbLayerObjectTable layers, CDbChemin2IndicesObjectTable* layerPairs,
                          CDbChemin2IndicesObjectTable* stylePairs);

    // The pieces of the removed styles leave every fabric (their placed polygons going
    // back first), the pieces of later styles are renumbered, and a fabric left without
    // pieces is destroyed; the current fabric follows (the first one when it went).
    static void Nettoyer_Tissus_Pieces_Styles_Elimines(CDbMarkerDrawing* drawing,
                                                       CDbChemin2IndicesObjectTable const& stylePairs, short* err);

signals:
    void changed();

private:
    // Trades the waiting model for the document's when the document does not show the
    // wanted one; a refused exchange is shown and changes nothing.
    void Montrer_Modele(bool changed);
    static void Reverifier_Chevauchements(Document& document);

    boost::weak_ptr<Document> Doc;
    std::unique_ptr<CDbNewStyleObjectTable> Anciens_Styles;
    std::unique_ptr<CDbNewTissusObjectTableTable> Anciens_Tissus;
    CDbLayerObjectTable Anciens_Layers;
    std::unique_ptr<CDbChemin2IndicesObjectTable> Anciennes_Paires_Layers;
    std::unique_ptr<CDbChemin2IndicesObjectTable> Anciennes_Paires_Styles;
    std::unique_ptr<CDbNewStyleObjectTable> Nouveaux_Styles;
    std::unique_ptr<CDbNewTissusObjectTableTable> Nouveaux_Tissus;
    CDbLayerObjectTable Nouveaux_Layers;
    std::unique_ptr<CDbChemin2IndicesObjectTable> Nouvelles_Paires_Layers;
    std::unique_ptr<CDbChemin2IndicesObjectTable> Nouvelles_Paires_Styles;
    // The model the document does not show: the original after the change, the changed
    // one after an undo. Null until the change is made.
    std::unique_ptr<CDbMarkerDrawing> Modele_En_Attente;
    // The document shows the changed model.
    bool Change_Montre = false;
    bool Premier_Redo_Fait = false;
};

} // namespace KivSystem
