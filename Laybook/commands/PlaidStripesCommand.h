#pragma once

// Switching the current fabric's plaid-and-stripes mode on (the swatch is made from the
// current layer's guide lines), changing its swatch values, or switching it off (the
// swatch lines go back to the layer), as one undo step.
//
// The first redo makes the change; the fabric's swatch (mode, values, flags, both
// tables and their lines), its one-way state and every layer's guide lines are noted
// before and after it, and later undos and redos put back exactly those notes, with
// the same line and table objects: other commands may hold them. What a note has out
// of the marker belongs to the command.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <QVector>

#include <boost/weak_ptr.hpp>

#include <array>

namespace KivSystem {

class CDbLineObject;
class CDbLineTableObject;
class CDbSensStylesDuTissuObject;

class CPlaidStripesCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CPlaidStripesCommand(boost::shared_ptr<Document> document, bool on, double value1, double value2, double value3,
                         double value4, double value5, double value6, bool flag1, bool flag2);
    ~CPlaidStripesCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    // False without a current fabric or without exactly one active layer; true
    // otherwise, also when nothing changed. Counting the layers, cancelling the
    // cut-down selection or rebuilding the display list may throw FatalError.
    bool plaidAndStripes(bool on);
    // Every line of the table joins the kept lines; the table is left empty, no line
    // destroyed.
    void backupLineTable(CDbLineTableObject* table);

    // Each swatch line leaves the swatch table and joins the layer's lines, unless the
    // layer has a line closer than 0.5 to it: then it is destroyed, or handed to
    // dropped when one is given.
    static void Transferer_Lignes_Echantillon_Vers_Tissu(CDbLineTableObject* swatch, CDbLineTableObject* layerLines,
                                                         QList<CDbLineObject*>* dropped = nullptr);

    struct Donnees
    {
        QList<CDbMarkerObject*> Lignes_Gardees;
        std::array<double, 6> Valeurs{};
        bool Drapeau_1 = false;
        bool Drapeau_2 = false;
        bool On = false;
    };

    // What the fabric shows of the swatch and its guide lines at one moment.
    struct Etat
    {
        bool Mode = false;
        std::array<double, 6> Valeurs{};
        bool Drapeau_1 = false;
        bool Drapeau_2 = false;
        CDbLineTableObject* Table_H = nullptr;
        CDbLineTableObject* Table_V = nullptr;
        QVector<CDbLineObject*> Lignes_H;
        QVector<CDbLineObject*> Lignes_V;
        // Per fabric layer.
        QVector<QVector<CDbLineObject*>> Layers_H;
        QVector<QVector<CDbLineObject*>> Layers_V;
        bool Sens_Unique = false;
        CDbSensStylesDuTissuObject* Sens_Styles = nullptr;
    };

    boost::weak_ptr<Document> Doc;
    Donnees* Data = nullptr;
    Etat Avant_Etat;
    Etat Apres_Etat;
    // The first redo has run, and which note the fabric shows.
    bool Fait = false;
    bool Applique = false;

signals:
    void changed();

private:
    Etat Noter() const;
    void Retablir(Etat const& state, Etat const& other);
};

} // namespace KivSystem
