#pragma once

// Joins two pieces placed on one fabric layer into one cutting block: the part is laid
// against the main piece, the union of both outlines becomes the main polygon's newest
// level, the part's polygon rides on the main polygon as its companion and the part's
// texts follow it, carried by the block as copies.
//
// Ownership: the command owns the copy of the main group taken before the join, the
// copy of the part group taken before the join, and its owned list: the part group
// while the join is applied (it is then in no layer), the block's text copies while
// the join is undone. Undo and redo only trade contents; no group changes identity.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CDbGrPolysObject;
class CDbTextObject;

// While it lives, the document's edits leave the pieces' quantity tables alone: the
// cutting commands move groups in and out of a layer without placing or taking back
// a piece.
class Table_Polys_Suspendue
{
public:
    explicit Table_Polys_Suspendue(Document& document);
    ~Table_Polys_Suspendue();
    Table_Polys_Suspendue(Table_Polys_Suspendue const&) = delete;
    Table_Polys_Suspendue& operator=(Table_Polys_Suspendue const&) = delete;

private:
    Document& Doc;
    bool const Ancien;
};

// A group the cutting commands put in or take out of a layer themselves, past the
// document: the layer's placed area follows it when it lies on the fabric.
void Compter_Aire_Groupe_Layer(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group, bool enters);

class CCutDowCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    struct CutDownParam
    {
        // 1 the marker area (the block is slid to a free place), 2 the stand-by area.
        short section = 1;
        CDbTissusObject* fabric = nullptr;
        short layer = 1;
        CDbGrPolysObject* mainGroup = nullptr;
        CDbGrPolysObject* partGroup = nullptr;
        // 0 left edges, 1 centres, 2 right edges.
        short alignX = 1;
        double offsetX = 0.0;
        // 0 top edges, 1 centres, 2 bottom edges.
        short alignY = 1;
        double offsetY = 0.0;
    };

    // Undo text "Cut Down"; the fabric and layer come from the parameters.
    CCutDowCommand(boost::shared_ptr<Document> document, CutDownParam& param);
    ~CCutDowCommand() override;

    // The join itself, before the push; the caller decides whether the two groups may
    // be joined. False when the join or an identification text fails.
    bool CutDown();

    void redo() override;
    void undo() override;
    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override
    {
        return {Liste_Apres, Liste_Avant};
    }

    // Takes the selected groups of a layer off the marker, giving their pieces back to
    // the quantities to place, and frees them. 3015 without a fabric.
    static void Remonter_GrPolys_Selection_Speciale(boost::shared_ptr<Document> document, CDbTissusObject* fabric,
                                                    short section, short lengthLayer, short layer, short* error);

    CutDownParam Param;
    boost::weak_ptr<Document> Doc;
    CDbGrPolysObject* Partie_Sauvee = nullptr;
    QList<CDbMarkerObject*> Possedes;
    QList<CDbMarkerObject*> Liste_Avant;
    QList<CDbMarkerObject*> Liste_Apres;

signals:
    void changed();

private:
    void Premier_Redo();
    void Redo_Suivant();
    // The copies go into the block's text list and its cut-down list, and its
    // rectangle grows to hold them.
    void Donner_Textes_Au_Bloc(QList<CDbTextObject*> const& copies);

    // Steps 1 to 9 of the first redo run once: later redos replay the exchange.
    bool Premier_Redo_Fait = false;
};

} // namespace KivSystem
