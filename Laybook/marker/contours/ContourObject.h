#pragma once

// The contour protocol (bounding and inner rectangles, centre, points of the first
// contour) and the contour object: up to four levels of point lists, level 0 the
// contour as placed and each level above derived from the one beneath, with its
// rectangles, centre, block triple and the chain link that placement, cutting and
// the estimating bridge walk.
//
// A contour object owns its level-0 list. Levels 1 to 3 are freed by whoever removes
// them (Eliminer_Dernier_Contour, Detruis_Contour) or by the placed polygon's
// destructor. Shallow copies share level lists and are detached before deletion.
// The chain link does not own the next contour: Detruire_Suite_De_Contours frees a
// chain.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"

#include <set>

class t_Point2D;

namespace KivSystem {

class CDbContourTravail;
class CDbVecteursObjectTable;
struct Point_Extrema;

class CDbContourProtocole
{
public:
    virtual ~CDbContourProtocole() = default;

    virtual Rect_Reel const& Get_Rectangle_Englobant() const = 0;
    virtual Rect_Reel const& Get_Rect_Inter_Contour() const = 0;
    virtual CDbMarkPointObject const& Get_Centre() const = 0;
    virtual short Get_Nb_Points_Premier_Contour() const = 0;
    // 0-based.
    virtual CDbMarkPointObject const& Get_Point_Premier_Contour(short i) const = 0;
};

class CDbContourObject : public CDbContourProtocole
{
public:
    // Block triple 0, top index 0, no levels, empty rectangles, a default centre.
    CDbContourObject();
    CDbContourObject(CDbContourObject const&) = delete;
    CDbContourObject& operator=(CDbContourObject const&) = delete;
    // Frees level 0 only; never follows the chain and never throws, whatever the
    // chain link holds: the checks belong to the destroying functions.
    ~CDbContourObject() override;

    Rect_Reel const& Get_Rectangle_Englobant() const override { return Rect_Englobant; }
    Rect_Reel const& Get_Rect_Inter_Contour() const override { return Rect_Inter; }
    CDbMarkPointObject const& Get_Centre() const override { return Centre; }
    short Get_Nb_Points_Premier_Contour() const override;
    CDbMarkPointObject const& Get_Point_Premier_Contour(short i) const override;
    // All levels from 0 to the top.
    virtual void Rotation_Fine(double* matrix);

    // The top level.
    // Its list, or null; AssertionError for a top index outside 0 to 3.
    CDbVecteursObjectTable* Get_Liste_Dernier_Contour() const;
    short Get_Nb_Points_Dernier_Contour() const;
    CDbMarkPointObject const& Get_Point_Dernier_Contour(short i) const;

    // Levels.
    // Frees what the level held; the top index does not move.
    void Remplace_Contour(short level, CDbVecteursObjectTable* list);
    // A level outside 0 to 3 is ignored.
    void Detruis_Contour(short level);
    // Hands the level's list to the caller.
    void Libere_Contour(short level, CDbVecteursObjectTable** out);
    void Eliminer_Dernier_Contour();
    bool A_Au_Moins_Un_Cran_A_Convertir() const;

    // Rectangles and centre from level 0 or from the top level.
    void Calc_Rect_Englobant_Selon_Premier_Contour(bool labelCentre);
    void Calc_Rect_Englobant_Selon_Dernier_Contour(bool labelCentre);

    // Transforms of level 0.
    void Rot_Contour_90(t_Point2D const& c);
    void Rot_Contour_180(t_Point2D const& c);
    void Rot_Fine_Contour_Autour(double degrees, t_Point2D const& c);
    void Rot_Contour_45_Autour(bool positive, t_Point2D const& c);
    // Moves level 0, rectangle and centre of every contour of the chain from here.
    void Add_Vect_Contours(t_Point2D const& v);

    // Every field; the level lists become shared.
    void Shallow_Copy(CDbContourObject const& other);
    void Echanger_Contours_Infos(CDbContourObject* other);

    // The working contours that refer to this one.
    void Ajouter_Contour_Travail(CDbContourTravail* travail);
    void Retirer_Contour_Travail(CDbContourTravail* travail);

    short Block_Numero = 0;
    short Block_Relation = 0;
    short Block_Sorte = 0;
    // 0 to 3; -1 only while a caller rebuilds the levels.
    short Index_Transfo = 0;
    CDbVecteursObjectTable* Liste_Vect_Contour[4] = {nullptr, nullptr, nullptr, nullptr};
    Rect_Reel Rect_Englobant;
    Rect_Reel Rect_Inter;
    CDbMarkPointObject Centre;
    // Not owned.
    CDbContourObject* Contour_Suivant = nullptr;
    // 1-based, 0 none; set by the placed polygon.
    short No_Section = 0;
    std::set<CDbContourTravail*> Contours_Travail;
};

// A view on a contour with an inner rectangle of its own; it reads the owner's top
// level and is listed in the owner's set while it exists.
class CDbContourTravail : public CDbContourProtocole
{
public:
    explicit CDbContourTravail(CDbContourObject* owner);
    CDbContourTravail(CDbContourTravail const&) = delete;
    CDbContourTravail& operator=(CDbContourTravail const&) = delete;
    ~CDbContourTravail() override;

    Rect_Reel const& Get_Rectangle_Englobant() const override;
    Rect_Reel const& Get_Rect_Inter_Contour() const override { return Rect_Inter; }
    CDbMarkPointObject const& Get_Centre() const override;
    short Get_Nb_Points_Premier_Contour() const override;
    CDbMarkPointObject const& Get_Point_Premier_Contour(short i) const override;

    CDbContourObject* Proprietaire;
    Rect_Reel Rect_Inter;
};

class CDbContourObjectIter
{
public:
    explicit CDbContourObjectIter(CDbContourObject* head) : Premier(head), Courant(head) {}

    bool Suivant(CDbContourObject** out);

private:
    CDbContourObject* Premier;
    CDbContourObject* Courant;
};

bool Est_Dans_Contour(CDbMarkPointObject const& p, CDbContourObject const& c);
void Coord_Extreme_Contour(CDbContourObject* c, Point_Extrema* out);
// Level 0 mirrored about x = x0 and reversed to keep its sense.
void Sym_Y_Contour(CDbContourObject* c, double x0);
void Sym_X_Contour(CDbContourObject* c, double y0);
// A deep copy of the chain, level 0 only; null for a null head.
CDbContourObject* Copie_Liste_Contours(CDbContourObject* head);
void Detruire_Contour(CDbContourObject** p);
void Detruire_Suite_De_Contours(CDbContourObject** head);
void Creer_Contour_Rect_De_Travail(t_Point2D const& o, double w, double h, CDbContourObject** out);
void Creer_Contour_Carre_De_Travail(t_Point2D const& o, double side, CDbContourObject** out);
void Set_Info_Block_GrPolys_Dans_Contour(CDbContourObject* c, short kind, short relation, short number);
void Get_Info_Block_GrPolys_Dans_Contour(CDbContourObject* c, short* kind, short* relation, short* number);

} // namespace KivSystem
