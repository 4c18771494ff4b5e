#pragma once

// What a cut-information command changes outside the bytes a clone could exchange:
// the cutting marks of contour and internal points (symmetrical end, internal start
// order, lift and plunge), each polygon's cut start with its user flag and its
// internal-start counter, the drawing's symmetrical-click state, and a layer's free
// punches. The tool view changes these in place and puts the same mark on a paired
// piece, so the commands record the whole state before and after their first redo
// and give it back instead of replaying the operation: a replay cannot tell which
// marks it found and which it made.
//
// Polygons are named by address. The tool view may rebuild its polygons while a
// command is still on its stack; a polygon no view holds any more is skipped, as is a
// list whose length changed.

#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/pattern/points/Point_Caract.h"

#include <boost/weak_ptr.hpp>

#include <vector>

namespace KivSystem {

class CDbGestPoinconsLibres;
class CDbMarkerDrawing;
class CDbPoinconsLibres;
class CDbPolygone;
class CDbVecteursObjectTable;

class CCutMarksRecord
{
public:
    // Every polygon of the tool view's current view, and the extra ones.
    static CCutMarksRecord Relever(CDbMarkerDrawing const* drawing, std::vector<CDbPolygone*> const& extra = {});
    void Restaurer(CDbMarkerDrawing* drawing) const;

private:
    struct Marques
    {
        e_Bout_Symetrique Bout = e_Bout_Sym_Aucun;
        short Interne = 0;
        bool Monte_Descend = false;
    };
    struct Liste
    {
        CDbVecteursObjectTable* Table = nullptr;
        std::vector<Marques> Points;
    };
    struct Poly
    {
        CDbPolygone* Polygone = nullptr;
        std::vector<Liste> Listes;
        short Depart = 1;
        bool Depart_Utilisateur = false;
        short Compteur_Interne = 0;
    };

    std::vector<Poly> Polys;
    bool A_Dessin = false;
    bool Aucune_Coupe_Symetrique = true;
    bool A_Vue_Outils = false;
    CDbPolygone* Polygone_Split = nullptr;
};

// A layer's free punches, restored whole.
class CPunchesRecord
{
public:
    static CPunchesRecord Relever(CDbGestPoinconsLibres const* punches);
    void Restaurer(CDbGestPoinconsLibres* punches) const;

private:
    std::vector<CDbPoinconsLibres> Poincons;
};


// The state before and after a command's first redo. The first redo acts between two
// readings, the after-state read even when the act throws, so that undo still gives
// back what came before; later redos give back the after-state.
template <typename Record>
struct CRecordedChange
{
    template <typename Read, typename Act>
    void Premier(Read const& read, Act const& act)
    {
        Avant = read();
        Fait = true;
        try {
            act();
        } catch (...) {
            Apres = read();
            throw;
        }
        Apres = read();
    }

    bool Fait = false;
    Record Avant;
    Record Apres;
};


// What the tool view finds at a click for the point-mark commands: the polygon under
// the point for a remove-all, otherwise the contour or internal vertex within five
// screen pixels of it. False without a drawing, a tool view or a hit.
struct CToolViewPick
{
    CDbPolygone* Polygone = nullptr;
    short Index = 1;
    bool Sur_Contour = false;
};
bool Pick_Vue_Outils(CDbMarkerDrawing* drawing, t_Point2D const& point, bool removeAll, CToolViewPick* pick);
// The same pick for a command about to mark: a split the tool view had begun is
// dropped first, hit or not.
bool Pick_Pour_Marquer(CDbMarkerDrawing* drawing, t_Point2D const& point, bool removeAll, CToolViewPick* pick);


// The commands that mark contour points in the chart tool view: their first redo runs
// the operation between two readings of the marks, undo and later redos give a
// reading back.
class CCutMarksCommand : public CMarkerUndoRedoCommand
{
public:
    CCutMarksCommand(boost::shared_ptr<Document> document, bool set);

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    boost::weak_ptr<Document> Doc;
    bool Fixer = true;
    CRecordedChange<CCutMarksRecord> Changement;

protected:
    // Null once the document or its drawing is gone.
    CDbMarkerDrawing* Dessin() const;

private:
    virtual void Appliquer(bool set) = 0;
    // Polygons to record beside those of the tool view's current view.
    virtual std::vector<CDbPolygone*> Polygones_A_Relever() const { return {}; }
};

} // namespace KivSystem
