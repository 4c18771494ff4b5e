#pragma once

// Merges the selected placed groups of the current layer into the first one, or splits
// each selected group into one group per polygon, as one undo step. The caller runs
// treatGroup() or treatUnGroup() and pushes the command when the result allows it.
//
// Every run records what it moves (each group's polygons in order, its texts, area,
// fold flag, invalid mark and rectangles, the layer texts it takes) and the opposite
// step gives exactly that back, with the same group objects: other commands on the
// stack may hold them. Groups out of the layer belong to the command.

#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/geo/Rect_Reel.h"

#include <QPair>
#include <QVector>

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CDbPolygone;
class CDbTextObject;

class CGroupCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CGroupCommand(boost::shared_ptr<Document> document, bool group);
    ~CGroupCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    // 0 recorded, or refused after a warning; 3021 no selected group; 3050 not exactly
    // one active layer; 3999 split parts refused with a text selected.
    short treatGroup();
    // 0 recorded; 4315 a selected group has a blocking fusion contour, nothing recorded.
    short treatUnGroup();
    short Group();
    short UnGroup();
    short GroupAndUnGroup(bool group);

    // A group as a run found it.
    struct Etat_Groupe
    {
        CDbGrPolysObject* Groupe = nullptr;
        QVector<CDbPolygone*> Polys;
        QVector<QPair<bool, bool>> Marques;
        QVector<CDbTextObject*> Textes;
        double Aire = 0.0;
        bool Plie = false;
        bool Invalide = false;
        bool Selection = false;
        Rect_Reel Rect_Englobant;
        Rect_Reel Rect_Polys;
    };

    boost::weak_ptr<Document> Doc;
    QList<CDbGrPolysObject*> Groupes_A_Traiter;
    QList<CDbGrPolysObject*> Groupes_Absorbes;
    // Per group to treat, in recording order: a polygon and the group that carries it
    // when it stands alone.
    QVector<QVector<QPair<CDbPolygone*, CDbGrPolysObject*>>> Tables_Polys;
    bool Grouper = true;
    // Whether the command's own direction is applied.
    bool Applique = false;

signals:
    void changed();

private:
    [[noreturn]] void Refuser() const;
    // The current fabric and the single active layer become the command's; 3050
    // without exactly one active layer.
    short Prendre_Tissu_Et_Layer();
    Etat_Groupe Photographier(CDbGrPolysObject* group) const;
    void Restaurer(QVector<Etat_Groupe> const& states, QVector<CDbTextObject*> const& layerTexts, bool grouping);

    // What the last run of the command's own direction found.
    QVector<Etat_Groupe> Etats;
    // Layer texts the last grouping took into its groups.
    QVector<CDbTextObject*> Textes_Layer;
    // The first grouping has noted the layer texts it takes.
    bool Textes_Layer_Notes = false;
};

} // namespace KivSystem
