#pragma once

// Two placed pieces cut as one block: the cutter follows a single outline around both,
// so the joined outline sits on top of the main polygon's levels, and the part travels
// with the main polygon (as its companion, its texts copied onto the block) wherever
// the block is moved.
//
// Ownership: both copies made before the join are the command's, and so is whatever
// is off the marker at the moment: the part group while joined, the block's text
// copies while separated. Undo and redo trade contents only, so every group keeps its
// identity and older steps on the stack stay valid.

#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/marker/contours/MarkPointObject.h"

#include <QVector>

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

    // The selected groups leave the marker for good (freed, their pieces counted as
    // waiting again). 3015 without a fabric.
    static void Remonter_GrPolys_Selection_Speciale(boost::shared_ptr<Document> document, CDbTissusObject* fabric,
                                                    short section, short lengthLayer, short layer, short* error);

    CutDownParam Param;
    boost::weak_ptr<Document> Doc;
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
    // Where the join moves each of the part's texts, in the order of its list: the
    // block's copies are moved, the part's own texts stay as they are.
    QVector<CDbMarkPointObject> Deplacements_Textes;
};

} // namespace KivSystem
