/*
 * Gives two kinds of view a common base that holds the drawing and leaves the choice of current
 * fabric to each of them. The tool view keeps one t_Vue_Outils_Info per fabric and style, a
 * pointer to the current one and an undo stack; the link view adds no state.
 */
#pragma once

// The chart tool view, where the cutting attributes of a style's pieces are edited with
// an undo history of their own, and the link view, where piece matching links are made.

#include "Laybook/base/IndexTypes.h"

#include <QUndoStack>

#include <boost/scoped_ptr.hpp>

#include <map>
#include <utility>

// Declared outside KivSystem on purpose: inside, it would name a different type.
class t_Point2D;

namespace KivSystem {

class CDbLiensObjectTable;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPolygone;
class CDbTissusObject;
class CDbVecteursObjectTable;
// Incomplete here, so code that deletes one must include VueOutilsInfo.h, as the tool view's
// destructor does.
class t_Vue_Outils_Info;

class t_Vue_Pieces_Charte
{
public:
    explicit t_Vue_Pieces_Charte(CDbMarkerDrawing* drawing) : Drawing(drawing) {}
    // Virtual so that a view deleted through this base also runs its derived destructor.
    virtual ~t_Vue_Pieces_Charte() = default;

    // The result may be null: the link view has no fabric without a link document.
    virtual CDbTissusObject* Avoir_Tissu_Courant() const = 0;

protected:
    // Not owned.
    CDbMarkerDrawing* Drawing;
};

class t_Vue_Outils_Charte : public t_Vue_Pieces_Charte
{
public:
    explicit t_Vue_Outils_Charte(CDbMarkerDrawing* drawing);
    // A copy would hold the same raw pointers in its map, and both destructors would delete them.
    t_Vue_Outils_Charte(t_Vue_Outils_Charte const&) = delete;
    t_Vue_Outils_Charte& operator=(t_Vue_Outils_Charte const&) = delete;
    ~t_Vue_Outils_Charte() override;

    CDbTissusObject* Avoir_Tissu_Courant() const override;
    // The view keeps ownership: callers must not delete the stack or use it after the view is
    // gone.
    QUndoStack* undoStack() const { return Undo_Stack.get(); }

    void Detruire_Vues_Pieces();
    t_Vue_Outils_Info* Ajuster_Vue_Courante(short fabric, short style);
    void update_Vue_Courante(short fabric, short style);
    short Avoir_Index_Style_Courant() const;
    void Appliquer_Edition();
    void Fixer_Polygone_Edite(CDbPolygone const* polygon);
    short Nb_Polygones_Selection() const;
    bool Est_Polygone_Selection(CDbPolygone const* polygon) const;
    CDbPolygone* Avoir_Unique_Polygone_Selection() const;
    CDbPieceObject* Avoir_Piece(CDbPolygone const* polygon) const;
    void Fixer_Selection_Polygone(CDbPolygone* polygon, bool selected);
    bool Annuler_Selection_Polygones();
    CDbPolygone* Avoir_Polygone_Clic(t_Point2D const& point);
    bool Est_Vecteur_Polygone(t_Point2D const& point, double tolerance, short* index, bool* onOutline,
                              CDbPolygone** polygon);

    void Fixer_Debut_Symetrique(CDbPolygone* polygon, short index);
    void Fixer_Fin_Symetrique(CDbPolygone* polygon, short index);
    void Annuler_Bout_Symetrique(CDbPolygone* polygon);
    void Annuler_Bout_Symetrique();
    void Annuler_Bout_Symetrique_Un_Polygone(CDbPolygone* polygon);
    void Nettoyer_Outil_SplitContour();
    void Fixer_Monte_Descend(CDbPolygone* polygon, short index, bool onOutline, bool value);
    void Retirer_Tous_Monte_Descend(CDbPolygone* polygon);
    void Retirer_Tous_Monte_Descend();
    void Fixer_Internal_Start_Point(CDbPolygone* polygon, short index, bool value);
    void Retirer_Tous_Internal_Start_Point(CDbPolygone* polygon);
    void Retirer_Tous_Internal_Start_Point();

    boost::scoped_ptr<QUndoStack> Undo_Stack;
    // Owned; keyed by fabric, then style.
    std::map<std::pair<short, short>, t_Vue_Outils_Info*> Vues;
    // Does not own its target. The destructor resets it and frees only what the map holds, so a
    // view kept here alone would leak.
    t_Vue_Outils_Info* Vue_Courante = nullptr;
    // Its symmetrical start is set and its end not yet.
    CDbPolygone* Polygone_Split = nullptr;
};

class t_Vue_Link : public t_Vue_Pieces_Charte
{
public:
    explicit t_Vue_Link(CDbMarkerDrawing* drawing) : t_Vue_Pieces_Charte(drawing) {}
    ~t_Vue_Link() override = default;

    CDbTissusObject* Avoir_Tissu_Courant() const override;
    bool Annuler_Selection_Polygones();
};

bool Est_Clic_Dans_Liste_Vecteurs(CDbVecteursObjectTable* list, t_Point2D const& point, double tolerance,
                                  t_1_Based* index);
// The index must be that of an internal point, as a contour point with the same number could match
// by chance. A null table gives false.
bool Vecteur_Groupe_Est_Lien_Couture(short index, CDbLiensObjectTable* links);

} // namespace KivSystem
