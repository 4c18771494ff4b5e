#pragma once

// The ordered list of contour points the whole marker model works on: a placed
// piece's contour and its derived levels, spacing and blocking contours, link
// geometry, cut paths. Points are held by value in an implicitly shared vector;
// counts and positions are 16-bit, so a list holds at most 32767 points.
//
// Closed contours repeat their first point as their last; the list does not enforce
// it. Element access counts from 0, the French list operations from 1.
//
// Destruction: Detruire_Liste_De_Vecteurs frees the points' punch records with the
// list; Detruire_Le_Handle_Liste_De_Vecteurs frees the list alone, for lists whose
// points share their records with another list.

#include "Laybook/marker/contours/MarkPointObject.h"

#include <QVector>

class QDataStream;
class Rect_Reel;
class t_0_Based;
class t_Point2D;
template <class T>
class t_NIntListe_Indicee;

namespace KivSystem {

// The most points one list holds: its counts and positions are 16-bit.
inline constexpr int k_Points_Max_Liste = 32767;

// How a click near a contour point is judged.
enum e_Pour_Notch : std::int32_t {
    e_Pour_Notch_Non = 0,
    e_Pour_Notch_Oui = 1
};

class CDbVecteursObjectTable
{
public:
    CDbVecteursObjectTable();
    // n default points (characteristic 1, fresh identifiers).
    explicit CDbVecteursObjectTable(short n);
    // Shares the other's points, then gives every punch point its own record copy.
    explicit CDbVecteursObjectTable(CDbVecteursObjectTable const* other);

    // 0-based and unchecked; the non-const form detaches the shared storage.
    CDbMarkPointObject& operator[](short i);
    CDbMarkPointObject const& operator[](short i) const;
    // FatalError "Unexpected error." outside 0 to count - 1.
    CDbMarkPointObject& Get_Point_Mk(t_0_Based i);
    QVector<CDbMarkPointObject>& getPointObjectTable() { return Points; }
    QVector<CDbMarkPointObject> const& getPointObjectTable() const { return Points; }
    // The count read as a signed 16-bit value.
    short Get_Nb_Points() const { return static_cast<short>(Points.size()); }

    void push_back(CDbMarkPointObject p);
    void Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(CDbMarkPointObject p, short* err);
    // 1-based, 1 to count: p takes that place. FatalError "Unexpected error." otherwise.
    void insert(short pos, CDbMarkPointObject p);
    // 1-based; 8003 outside 1 to count. The removed point's punch record is not freed.
    void remove(short pos, short* err);
    // Oriented notches become plain points: blocking contours carry no notches.
    void Enlever_Les_Notches_Blocking();

    // Geometry of the list.
    // Reverses in place; a closed contour stays closed and changes orientation.
    void Inverser_Ordre_Sommets_Liste_Vect();
    void Rotation_Fine_Liste_Vect(double* m);
    // Mirror about the vertical line x = x0.
    void Sym_Y_Liste_Vect(double x0);
    // Mirror about the horizontal line y = y0.
    void Sym_X_Liste_Vect(double y0);
    void Add_Vect_Liste_Vect(t_Point2D const& v);
    // Signed area, positive counter-clockwise.
    double Aire() const;
    void Englobant(Rect_Reel* r, CDbMarkPointObject* centre, bool label);
    // No margin on the edges.
    bool Est_Dans_Liste_Vect(t_Point2D const& p) const;
    bool Est_Clic_Dans_Point_Vecteur(bool closed, t_Point2D const& p, double tol, e_Pour_Notch mode,
                                     short* index) const;

    // Clean-up and validity.
    // Two segments that are not neighbours meet.
    bool Intersections_Dans_Liste_Vect() const;
    bool Verifier_Deux_fois_Si_Polygone() const;

    // Symmetry about x = axisPoint.x (vertical) or y = axisPoint.y.
    bool Est_Symetrique_liste_vect(CDbMarkPointObject const& axisPoint, bool vertical);

    // Flags in the order right, top, left, bottom; the list is not changed.
    void Extraire_Aires_Recuperables_Du_Profil_Contour(Rect_Reel rect, bool right, bool top, bool left,
                                                       bool bottom, Rect_Reel* areas, Rect_Reel* depths);

    // The point list record.
    void write(QDataStream& stream, short version, bool doubles) const;
    void read(QDataStream& stream, short version, bool doubles);
    // A new list read from a record; the caller owns it.
    static void readPieceGrandeur(QDataStream& stream, short version, bool doubles, CDbVecteursObjectTable** out);

private:
    QVector<CDbMarkPointObject> Points;
};

// AssertionError unless the handle has a list of at least one point and i >= 0:
// the wrapped index would otherwise read outside the list.
void Valider_Acces_Handle(bool has_list, long i, short n);

// A handle built on the stack from a list pointer; its element access wraps the
// index around the count, so index n reads point 0.
template <class Table, class Element>
class CDbAccesseurTableHandle
{
public:
    // Implicit: functions take a handle and callers pass a list pointer.
    CDbAccesseurTableHandle(Table* table) : Liste(table) {}

    // i >= 0 on a non-empty list; AssertionError otherwise.
    Element& Get_Element_Ref(long i) const
    {
        Valider_Acces_Handle(Liste != nullptr, i, Liste != nullptr ? Get_Nb_Elements() : 0);
        Table& table = *Liste;
        short const n = static_cast<short>(table.getPointObjectTable().size());
        return table[static_cast<short>(i % n)];
    }
    short Get_Nb_Elements() const { return static_cast<short>(Liste->getPointObjectTable().size()); }
    Table* Get_Table() const { return Liste; }

private:
    Table* Liste;
};

typedef CDbAccesseurTableHandle<CDbVecteursObjectTable, CDbMarkPointObject> t_Acces_Liste_Vecteurs;

// Walks the pairs (0, 1), (1, 2), ... (n - 2, n - 1) without wrapping: on a closed
// contour every edge once.
class CDbCouplesVecteursTableIter
{
public:
    explicit CDbCouplesVecteursTableIter(CDbVecteursObjectTable* list) : Liste(list) {}
    virtual ~CDbCouplesVecteursTableIter() = default;

    void Debut() { Index = 0; }
    bool Suivants(CDbMarkPointObject** first, CDbMarkPointObject** second);

private:
    CDbVecteursObjectTable* Liste;
    std::int32_t Index = 0;
};

// The point new lists are filled with: a default point (fresh identifier) with
// characteristic 0 where a default point has 1.
CDbMarkPointObject Point_Vierge();
// n blank points: characteristic 0, no punch. FatalError "Unexpected error." below 0.
CDbVecteursObjectTable* Nouvelle_Liste_De_N_Vecteurs(short n);
// 8002 for a null list.
void Ajoute_Sur_Liste_De_Vecteurs(CDbVecteursObjectTable* list, short* err);
// Identifiers kept, punch records copied.
void Dupliquer_Liste_Vect(CDbVecteursObjectTable* src, CDbVecteursObjectTable** out);
// Point by point onto a list of the same count; 3008 for a missing list.
void Copie_Liste_Vect(CDbVecteursObjectTable* src, CDbVecteursObjectTable* dst, short* err);
void Conversion_Liste(QVector<t_Point2D> const& points, CDbVecteursObjectTable** out);
void From_LVecteursPtr_To_Liste_VoidPtr(t_Acces_Liste_Vecteurs const& list,
                                        t_NIntListe_Indicee<CDbMarkPointObject const*>* out);
// Frees the list and its points' punch records; accepts a null list and clears *p.
void Detruire_Liste_De_Vecteurs(CDbVecteursObjectTable** p);
// Frees the list alone.
void Detruire_Le_Handle_Liste_De_Vecteurs(CDbVecteursObjectTable** p);

} // namespace KivSystem
