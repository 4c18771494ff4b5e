#pragma once

// One garment of two sizes of a style cut as one combined size on a fabric layer, as
// an undo step: adding it, taking it back, or changing where the second size's part
// lies on the style's pieces. A modification records the placement it replaces, so
// undo gives back the offsets as well as the alignment codes.

#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"

#include <boost/weak_ptr.hpp>

#include <vector>

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;

class TableLayerCutDownCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // What the caller fills; the command keeps it up to date. Positions are 1-based in
    // the drawing's table of displayed sizes.
    struct CTableLayerCutDownCommand
    {
        CDbTissusObject* Tissu = nullptr;
        // The layer whose combined sizes change, in both directions.
        short Layer = 1;
        short Position_Premiere = 0;
        short Position_Seconde = 0;
        short Premiere_Grandeur = 0;
        short Seconde_Grandeur = 0;
        short Position_Combinee = 0;
        short Style = 0;
        short Alignement_X = 0;
        double Offset_X = 0.0;
        short Alignement_Y = 0;
        double Offset_Y = 0.0;
    };

    TableLayerCutDownCommand(boost::shared_ptr<Document> document, CTableLayerCutDownCommand& record, bool doCutDown,
                             bool modify, short formerXCode, short formerYCode);

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    bool Faire_Le_Cut_Down_Deux_Grandeurs(CDbDisplayGrandeurObject* first, CDbDisplayGrandeurObject* second,
                                          short xCode, double xOffset, short yCode, double yOffset, short* error);
    // Refused with 3007 (no cut-down list on the layer) or FatalError "Invalid index."
    // (no such entry) before anything changes.
    bool Defaire_Cut_Down_Grandeur(CDbDisplayGrandeurObject* combined, short* error);
    bool Detruire_Les_Polys_Cut_Down_Grandeur_Modifie(short style, short firstSize, short secondSize, short* error);
    // 3007 when the style's first piece has no such combined size; 3063 at a piece size
    // without cut-down record, the pieces before it keeping the new placement.
    void Ajuster_Pos_Cut_Down_Grandeurs_Pieces_Tissu(CDbTissusObject* fabric, short style, short firstSize,
                                                     short secondSize, short xCode, double xOffset, short yCode,
                                                     double yOffset, short* error);
    static void Update_Nb_A_Placer_Layer_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                               short* error);

    boost::weak_ptr<Document> Doc;
    bool Faire = true;
    bool Modifier = false;
    short Ancien_Alignement_X = 0;
    short Ancien_Alignement_Y = 0;
    CTableLayerCutDownCommand Record;
    // Read from the style's first piece at the first modification.
    double Ancien_Offset_X = 0.0;
    double Ancien_Offset_Y = 0.0;

signals:
    void changed();

private:
    CDbMarkerDrawing* Dessin() const;
    // FatalError "Invalid index." at 0 or less.
    CDbDisplayGrandeurObject* Grandeur_Affichee(short position) const;
    // The record's positions are rows of the sizes shown for its layer; the view may
    // show another table by the time of an undo or a redo, so the step shows that one
    // again before it reads them.
    void Montrer_Grandeurs_Du_Layer() const;
    void Ajouter_Garment();
    void Retirer_Garment();
    // The undo of a take-back that made the combined size vanish: added again at the end
    // of the layer's list and of the pieces' sizes, it goes back where it stood.
    void Remettre_A_Sa_Place();
    // The combined size's row in the sizes shown, for the next step of the command.
    void Noter_Position_Combinee(CDbGrandeurCutDownDisplayObject const& entry, short found);
    void Changer(bool toNew);
    void Premier_Pas();
    // The fabric's pieces in its order, each followed by its halves.
    std::vector<CDbPieceObject*> Pieces_Et_Moities() const;
    // Their counts to place, in that order.
    std::vector<std::vector<short>> Lire_Quantites_Tissu() const;
    // After the undo of a take-back: those counts back, and the layer's count of pieces
    // to place taken again on them.
    void Remettre_Quantites_Avant_Retrait();

    bool Premier_Pas_Fait = false;
    // Where the second size's part lay when the combined size existed already at the
    // first redo: adding or taking back a garment places the parts by the record, and
    // undo puts that placement back.
    bool Placement_Avant_Connu = false;
    CDbCutDownObject Placement_Avant;
    // Where the combined size stood when taking its last garment back made it vanish:
    // its entry's 1-based place in the layer's list, and its size records' index on the
    // style's pieces (0 when they stayed), the placed polygons' size indexes following.
    CDbGrandeurCutDownDisplayObject Grandeur_Disparue;
    short Place_Entree_Disparue = 0;
    short Index_Grandeur_Disparue = 0;
    // A take-back's counts to place as it found them: a combined size that vanishes
    // takes its counts with its size records, and the undo, which adds them again from
    // the garments alone, would count fewer than were waiting.
    std::vector<std::vector<short>> Quantites_Avant_Retrait;
};

} // namespace KivSystem
