#pragma once

// What an automatic cutter needs of one placed polygon: where and in which direction
// its contour is cut, its rank in the layer's cutting sequence and its speed, the
// corners fit for a start, and the common-line sections that a neighbouring piece
// cuts instead.
//
// Indices into contours are 1-based; a start index of 0 or less means unset and
// reads as 1. Every point held in the corner list or the sections is a private heap
// copy owned here; sections name contour points by position, not by pointer, so they
// stay meaningful for any copy of the same contour.

#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <QList>

#include <set>
#include <utility>

class Rect_Reel;
template <class T>
class t_IterNIntListe;

namespace KivSystem {

class CDbPolygone;

// The common-line sections of a contour, each a start and a stop point, in order.
class CDbMorceauxTableObject
{
public:
    typedef std::pair<CDbMarkPointObject*, CDbMarkPointObject*> t_Morceau;

    CDbMorceauxTableObject();
    // Deep.
    CDbMorceauxTableObject(CDbMorceauxTableObject const& source);
    CDbMorceauxTableObject& operator=(CDbMorceauxTableObject const& source);
    ~CDbMorceauxTableObject();

    short Get_Nb_Morceaux() const;
    // 0-based.
    CDbMarkPointObject* Get_Pt_Depart(short i) const;
    CDbMarkPointObject* Get_Pt_Arret(short i) const;
    // Heap copies of both points.
    void Ajouter_Points_Depart_Arret(CDbMarkPointObject const& start, CDbMarkPointObject const& stop);
    // Every section that starts or stops at the point (0.00001); true when one went.
    bool Retirer_Morceaux_Selon_Point(CDbMarkPointObject const& point);
    // Start and stop exchanged in every section, then the order reversed.
    void Inverser_Morceaux();
    void Echange_Contenu(CDbMorceauxTableObject* other);
    void Purge_Liste_Morceaux();
    void Vider_Morceaux();
    // AssertionError unless this table is empty.
    void Duplique_Liste_Morceaux(CDbMorceauxTableObject const& source);
    // For a table in raw storage.
    void Construction_Explicite();
    // AssertionError unless the table is empty.
    void Destruction_Explicite();

    // Null only between Destruction_Explicite and Construction_Explicite.
    t_NIntListe_Indicee<t_Morceau>* Morceaux = nullptr;
};

class CDbMorceauxTableIter
{
public:
    explicit CDbMorceauxTableIter(CDbMorceauxTableObject const& table);
    ~CDbMorceauxTableIter();
    CDbMorceauxTableIter(CDbMorceauxTableIter const&) = delete;
    CDbMorceauxTableIter& operator=(CDbMorceauxTableIter const&) = delete;

    bool Suivants(CDbMarkPointObject** start, CDbMarkPointObject** stop);

private:
    t_IterNIntListe<CDbMorceauxTableObject::t_Morceau>* Iter;
};

class CDbCutInfoObject
{
public:
    // Fold tolerance 0.006, rank 0, start 1, velocity 100, the cutter's direction.
    CDbCutInfoObject();
    // Deep: sections, corners and the internal contour copy.
    CDbCutInfoObject(CDbCutInfoObject const& source);
    CDbCutInfoObject& operator=(CDbCutInfoObject const& source);
    ~CDbCutInfoObject();

    void Aux_Construction();
    void Aux_Destruction();
    // The internal copy, the sections and the corners.
    void Purger_Listes_PointsMK();
    // For an object in raw storage (a placed group's fusing cut information).
    void Construction_Explicite();
    void Destruction_Explicite();

    // The start index, 1 when unset.
    short Get_Index_Depart() const;
    void Borner_Index_Depart(short n);
    bool Point_Depart_Bizarre() const;
    void Inverser();
    short Nb_Coins() const;
    CDbMarkPointObject* Point_Coin(short i) const;
    CDbMarkPointObject* Point_Depart(short i) const;
    CDbMarkPointObject* Point_Arret(short i) const;
    // Nothing for two equal points (0.00006).
    void Ajouter_Morceau(CDbMarkPointObject const& start, CDbMarkPointObject const& stop);
    void Retirer_Morceau_Selon_Point(CDbMarkPointObject const& point);

    // The cut record: five int16 inside the polygon record.
    void write(QDataStream& stream, short version) const;
    void read(QDataStream& stream, short version);

    // Start point and corners.
    void Initialise(CDbVecteursObjectTable* contour, bool force, bool mirrored);
    void Initialise(CDbVecteursObjectTable* contour, bool force);
    short Trouver_Depart_Coin(t_Acces_Liste_Vecteurs const& contour, bool silent, bool mirrored);
    bool Verifier_Coin(CDbMarkPointObject const& previous, CDbMarkPointObject const& vertex,
                       CDbMarkPointObject const& next, t_Acces_Liste_Vecteurs const& contour, short index, bool silent);
    bool Valider_Nouveau_Depart(t_Acces_Liste_Vecteurs const& contour, short index, bool silent) const;
    void Verifier_Depart_Poly(short position);
    void Set_Index_Depart_Selon_Vieux_Depart(t_Acces_Liste_Vecteurs const& contour, t_Point2D const& oldStart);
    void Ordonner_Morceaux();

    // Folds and stretches to cut.
    bool Est_Sur_Pli(CDbMarkPointObject const& point, double axis) const;
    bool Trouver_Prochain_Point_Contour(t_Acces_Liste_Vecteurs const& contour, bool wanted, double axis, short first,
                                        short* result) const;
    double Avoir_Axe_Du_Pli(Rect_Reel const& rect, short foldMode) const;
    double Evalue_OffSet_Sur_Pli(Rect_Reel const& rect, short foldMode) const;
    bool Evalue_Depart_Arrivee_Sur_Pli(t_Acces_Liste_Vecteurs const& contour, double axis, short* start,
                                       short* stop) const;
    short Localiser_Points_Pour_Depart_Arret(t_Acces_Liste_Vecteurs const& contour, bool onFold, short foldMode,
                                             Rect_Reel const& rect, short section, short& start, short& stop,
                                             double& sign) const;
    bool Old_Localiser_Points_Pour_Depart_Arret(t_Acces_Liste_Vecteurs const& contour, CDbPolygone const* polygon,
                                                short foldMode, short& start, short& stop, double& sign) const;

    // Common cut lines.
    // AssertionError for a null contour or when a copy is already held.
    void Duplique_Liste_Dans_Interne(CDbVecteursObjectTable* contour);
    static void Message_Polys_Modifies();

    // The positions of the polygons whose start the common-line pass moved.
    static std::set<short>& s_liste_polys_modifies();
    // Empties it (for tests).
    static void Reset_Liste_Polys_Modifies();

    bool Depart_Utilisateur = false;
    short Rang_Cut = 0;
    // Percent of the cutter's normal speed.
    short Velocite = 100;
    // Cut towards decreasing indices.
    bool Sens_Horaire = false;
    bool Initialise_Fait = false;
    short Index_Depart = 1;
    // Owned.
    CDbVecteursObjectTable* Contour_Interne = nullptr;
    double Tolerance_Pli = 0.006;
    // 1-based layer of the cutting list the polygon stands in.
    short Index_Layer = 0;
    CDbMorceauxTableObject Morceaux;
    // Never null between construction and destruction; the list and its points are owned.
    QList<CDbMarkPointObject*>* Coins = nullptr;
};

// 1-based steps over n contour points: the first wraps over every index, the second
// skips the closing point n.
short Incremente_Index(short i, bool backward, short n);
short Incremente_Index_2(short i, bool backward, short n);
// Radians, 0 to pi. AssertionError for two null vectors; NaN for one.
double my_angle(t_Point2D const& u, t_Point2D const& v);
// The plane order of the two points (x, then y within the point tolerance); points
// equal within the tolerance are not ordered.
bool lessThanComparable(CDbMarkPointObject const* a, CDbMarkPointObject const* b);

} // namespace KivSystem
