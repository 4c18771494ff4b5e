/*
 * Implements a contour: reading, replacing and freeing its point lists, turning, moving and
 * mirroring it, and copying or destroying chains of contours. Turns about a point, moves and
 * mirrors change level 0 and bring the bounding rectangle and centre into line with it, leaving
 * Rect_Inter alone. Readers of the last contour go through Index_Transfo instead. Working contours
 * register with their owner when built and leave it when destroyed, and the destroying functions
 * refuse a contour that still has one registered.
 */
#include "Laybook/marker/contours/ContourObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <QCoreApplication>

#include <cmath>
#include <utility>

namespace KivSystem {

namespace {

// Must equal the size of Liste_Vect_Contour, which the loops and range checks index up to this
// bound.
constexpr short k_Nb_Niveaux = 4;
constexpr double k_Marge_Rect = 0.00006;
constexpr double k_Degres_En_Radians = 0.017453292519943295;

void validerNiveau(short level)
{
    // The -1 that Index_Transfo may hold during a rebuild fails here, so the top level cannot be
    // read until the index is set again.
    KIV_ASSERT(level >= 0 && level < k_Nb_Niveaux);
}

short nbPoints(CDbVecteursObjectTable const* list)
{
    // A level without a list counts as having no points, so loops bounded by this count do not
    // dereference the null pointer.
    return list != nullptr ? list->Get_Nb_Points() : 0;
}

CDbMarkPointObject const& pointDe(CDbVecteursObjectTable const* list, short i)
{
    KIV_ASSERT(list != nullptr && i >= 0 && i < list->Get_Nb_Points());
    return (*list)[i];
}

// Contours that working contours still name would leave those views dangling.
void verifierDestructible(CDbContourObject const& c)
{
    KIV_ASSERT(c.Contour_Suivant == nullptr);
    if (!c.Contours_Travail.empty())
        KIV_FAIL("Unexpected error.");
}

void centrerSurRect(CDbContourObject* c)
{
    // The previous centre is dropped, even if it was not the middle: sides at 2 and 10 give x = 6.
    Rect_Reel const& r = c->Rect_Englobant;
    c->Centre.x = (r.Gauche + r.Droite) / 2.0;
    c->Centre.y = (r.Haut + r.Bas) / 2.0;
}

void echangerRect(Rect_Reel* a, Rect_Reel* b)
{
    Rect_Reel const ancien(*a);
    *a = *b;
    *b = ancien;
}

} // namespace

CDbContourObject::CDbContourObject() = default;

CDbContourObject::~CDbContourObject()
{
    // A list shared with another contour must be cleared from this slot before deletion, or the
    // other holder keeps a freed list.
    Detruire_Liste_De_Vecteurs(&Liste_Vect_Contour[0]);
}

short CDbContourObject::Get_Nb_Points_Premier_Contour() const
{
    return nbPoints(Liste_Vect_Contour[0]);
}

CDbMarkPointObject const& CDbContourObject::Get_Point_Premier_Contour(short i) const
{
    return pointDe(Liste_Vect_Contour[0], i);
}

void CDbContourObject::Rotation_Fine(double* matrix)
{
    KIV_ASSERT(matrix != nullptr);
    // Only points turn: the rectangles and Centre keep their old values, so the caller has to
    // refresh them. With Index_Transfo at -1 the loop does not run.
    for (short level = 0; level <= Index_Transfo && level < k_Nb_Niveaux; ++level) {
        if (Liste_Vect_Contour[level] != nullptr)
            Liste_Vect_Contour[level]->Rotation_Fine_Liste_Vect(matrix);
    }
}

CDbVecteursObjectTable* CDbContourObject::Get_Liste_Dernier_Contour() const
{
    validerNiveau(Index_Transfo);
    return Liste_Vect_Contour[Index_Transfo];
}

short CDbContourObject::Get_Nb_Points_Dernier_Contour() const
{
    validerNiveau(Index_Transfo);
    return nbPoints(Liste_Vect_Contour[Index_Transfo]);
}

CDbMarkPointObject const& CDbContourObject::Get_Point_Dernier_Contour(short i) const
{
    validerNiveau(Index_Transfo);
    return pointDe(Liste_Vect_Contour[Index_Transfo], i);
}

void CDbContourObject::Remplace_Contour(short level, CDbVecteursObjectTable* list)
{
    validerNiveau(level);
    // Storing the list a level already holds must not free it first.
    if (Liste_Vect_Contour[level] == list)
        return;
    // The replaced list is freed, so no other contour may still be using it.
    Detruis_Contour(level);
    Liste_Vect_Contour[level] = list;
}

void CDbContourObject::Detruis_Contour(short level)
{
    if (level < 0 || level >= k_Nb_Niveaux)
        return;
    Detruire_Liste_De_Vecteurs(&Liste_Vect_Contour[level]);
}

void CDbContourObject::Libere_Contour(short level, CDbVecteursObjectTable** out)
{
    KIV_ASSERT(out != nullptr);
    validerNiveau(level);
    *out = Liste_Vect_Contour[level];
    // Emptying the slot is what transfers ownership: neither the destructor nor Detruis_Contour
    // can then free the caller's list.
    Liste_Vect_Contour[level] = nullptr;
}

void CDbContourObject::Eliminer_Dernier_Contour()
{
    // Level 0 is the contour itself: removing it would leave no level to read.
    KIV_ASSERT(Index_Transfo > 0 && Index_Transfo < k_Nb_Niveaux);
    // The index still names the level to free, so it is lowered afterwards: from 2, level 2 is
    // freed and level 1 becomes the top.
    Detruis_Contour(Index_Transfo);
    --Index_Transfo;
}

bool CDbContourObject::A_Au_Moins_Un_Cran_A_Convertir() const
{
    for (short level = 0; level <= Index_Transfo && level < k_Nb_Niveaux; ++level) {
        CDbVecteursObjectTable const* list = Liste_Vect_Contour[level];
        for (short i = 0; i < nbPoints(list); ++i) {
            if ((*list)[i].Get_Notch_A_Convertir())
                return true;
        }
    }
    return false;
}

void CDbContourObject::Calc_Rect_Englobant_Selon_Premier_Contour(bool labelCentre)
{
    Calcul_Rect_Englobant(&Rect_Englobant, &Centre, labelCentre, Liste_Vect_Contour[0]);
}

void CDbContourObject::Calc_Rect_Englobant_Selon_Dernier_Contour(bool labelCentre)
{
    validerNiveau(Index_Transfo);
    Calcul_Rect_Englobant(&Rect_Englobant, &Centre, labelCentre, Liste_Vect_Contour[Index_Transfo]);
}

// The rectangle can be turned directly because a quarter turn keeps its sides parallel to the
// axes. The centre is read from the turned rectangle, so it comes last. Levels above 0 stay as
// they were.
void CDbContourObject::Rot_Contour_90(t_Point2D const& c)
{
    Rot_Liste_Vect_90(Liste_Vect_Contour[0], c);
    Rect_Englobant.Rotation_90(c);
    centrerSurRect(this);
}

void CDbContourObject::Rot_Contour_180(t_Point2D const& c)
{
    Rot_Liste_Vect_180(Liste_Vect_Contour[0], c);
    Rect_Englobant.Rotation_180(c);
    centrerSurRect(this);
}

namespace {

// The bounding rectangle is recomputed from the turned points, because a box turned by an
// arbitrary angle is no longer aligned with the axes. That step therefore has to follow the
// rotation of the list.
void tournerNiveauZero(CDbContourObject* contour, double radians, t_Point2D const& c)
{
    double m[6];
    Eval_Mat_Rot_Fine(m, c, radians);
    KIV_ASSERT(contour->Liste_Vect_Contour[0] != nullptr);
    contour->Liste_Vect_Contour[0]->Rotation_Fine_Liste_Vect(m);
    Rotation_Fine_Vect(&contour->Centre, m);
    contour->Calc_Rect_Englobant_Selon_Premier_Contour(false);
}

} // namespace

void CDbContourObject::Rot_Fine_Contour_Autour(double degrees, t_Point2D const& c)
{
    tournerNiveauZero(this, degrees * k_Degres_En_Radians, c);
}

void CDbContourObject::Rot_Contour_45_Autour(bool positive, t_Point2D const& c)
{
    // acos(-1) is pi, so this is about 0.7854 radians, or 45 degrees.
    double const quart = std::acos(-1.0) / 4.0;
    tournerNiveauZero(this, positive ? quart : -quart, c);
}

void CDbContourObject::Add_Vect_Contours(t_Point2D const& v)
{
    // A contour without level 0 still has its rectangle and centre moved. Levels above 0 do not
    // follow.
    for (CDbContourObject* c = this; c != nullptr; c = c->Contour_Suivant) {
        if (c->Liste_Vect_Contour[0] != nullptr)
            c->Liste_Vect_Contour[0]->Add_Vect_Liste_Vect(v);
        c->Rect_Englobant = Add_Vect_Rect(v, c->Rect_Englobant);
        c->Centre.x += v.x;
        c->Centre.y += v.y;
    }
}

// Overwrites the level pointers without freeing what they held, so the target must not own a list
// beforehand. Afterwards one of the two objects must have its level-0 slot cleared before
// deletion, or the destructors would free that list twice.
void CDbContourObject::Shallow_Copy(CDbContourObject const& other)
{
    Block_Numero = other.Block_Numero;
    Block_Relation = other.Block_Relation;
    Block_Sorte = other.Block_Sorte;
    Index_Transfo = other.Index_Transfo;
    for (short level = 0; level < k_Nb_Niveaux; ++level)
        Liste_Vect_Contour[level] = other.Liste_Vect_Contour[level];
    Rect_Englobant = other.Rect_Englobant;
    Rect_Inter = other.Rect_Inter;
    Centre = other.Centre;
    // The copy leads into the source's own chain, not into a copy of it.
    Contour_Suivant = other.Contour_Suivant;
    No_Section = other.No_Section;
    if (&other != this)
        Contours_Travail = other.Contours_Travail;
}

// Ownership of the lists moves with the pointers, so nothing is freed or shared. The links are
// exchanged too, so the two must not be neighbours in a chain: if this one pointed at other, other
// would end up pointing at itself.
void CDbContourObject::Echanger_Contours_Infos(CDbContourObject* other)
{
    KIV_ASSERT(other != nullptr);
    std::swap(Block_Numero, other->Block_Numero);
    std::swap(Block_Relation, other->Block_Relation);
    std::swap(Block_Sorte, other->Block_Sorte);
    std::swap(Index_Transfo, other->Index_Transfo);
    for (short level = 0; level < k_Nb_Niveaux; ++level)
        std::swap(Liste_Vect_Contour[level], other->Liste_Vect_Contour[level]);
    echangerRect(&Rect_Englobant, &other->Rect_Englobant);
    echangerRect(&Rect_Inter, &other->Rect_Inter);
    CDbMarkPointObject const centre(Centre);
    Centre = other->Centre;
    other->Centre = centre;
    std::swap(Contour_Suivant, other->Contour_Suivant);
    std::swap(No_Section, other->No_Section);
    Contours_Travail.swap(other->Contours_Travail);
}

void CDbContourObject::Ajouter_Contour_Travail(CDbContourTravail* travail)
{
    KIV_ASSERT(travail != nullptr);
    // Being a set, it keeps one entry for a view registered twice, and one removal is enough.
    Contours_Travail.insert(travail);
}

void CDbContourObject::Retirer_Contour_Travail(CDbContourTravail* travail)
{
    Contours_Travail.erase(travail);
}

// Working contours.

CDbContourTravail::CDbContourTravail(CDbContourObject* owner) : Proprietaire(owner)
{
    KIV_ASSERT(Proprietaire != nullptr);
    // A copy taken now: later changes to the owner's rectangle do not reach it, whereas
    // Get_Rectangle_Englobant reads the owner at each call.
    Rect_Inter = Proprietaire->Get_Rectangle_Englobant();
    Proprietaire->Ajouter_Contour_Travail(this);
}

CDbContourTravail::~CDbContourTravail()
{
    // The owner has to be alive here, hence the refusal to destroy a contour with registered
    // views.
    Proprietaire->Retirer_Contour_Travail(this);
}

Rect_Reel const& CDbContourTravail::Get_Rectangle_Englobant() const
{
    return Proprietaire->Get_Rectangle_Englobant();
}

CDbMarkPointObject const& CDbContourTravail::Get_Centre() const
{
    return Proprietaire->Get_Centre();
}

short CDbContourTravail::Get_Nb_Points_Premier_Contour() const
{
    // For a view, the first contour is the owner's top level: with the owner's Index_Transfo at 2,
    // these are the points of level 2.
    return Proprietaire->Get_Nb_Points_Dernier_Contour();
}

CDbMarkPointObject const& CDbContourTravail::Get_Point_Premier_Contour(short i) const
{
    return Proprietaire->Get_Point_Dernier_Contour(i);
}

bool CDbContourObjectIter::Suivant(CDbContourObject** out)
{
    KIV_ASSERT(out != nullptr);
    if (Courant == nullptr)
        return false;
    *out = Courant;
    // Stepping on before returning lets the caller free or relink the contour it has just
    // received.
    Courant = Courant->Contour_Suivant;
    return true;
}

// Free functions.

bool Est_Dans_Contour(CDbMarkPointObject const& p, CDbContourObject const& c)
{
    CDbVecteursObjectTable* list = c.Liste_Vect_Contour[0];
    // The rectangle spares distant points the test against the list, so Rect_Englobant must be up
    // to date. Without level 0 nothing is inside.
    return list != nullptr && c.Rect_Englobant.Inclut_Point(p) && Est_Dans_Liste_Vect(p, list);
}

void Coord_Extreme_Contour(CDbContourObject* c, Point_Extrema* out)
{
    KIV_ASSERT(c != nullptr);
    Coord_Extreme_Liste_Vect(c->Liste_Vect_Contour[0], out);
}

namespace {

// Mirrors level 0 and reverses it so that the contour keeps its sense of travel.
void symetriser(CDbContourObject* c, double axe, bool vertical)
{
    KIV_ASSERT(c != nullptr && c->Liste_Vect_Contour[0] != nullptr);
    CDbVecteursObjectTable* list = c->Liste_Vect_Contour[0];
    Rect_Reel& r = c->Rect_Englobant;
    if (vertical) {
        list->Sym_Y_Liste_Vect(axe);
        // The reflection exchanges the two sides, so they are handed over as a pair: 2 and 6 about
        // an axis at 10 land on 18 and 14.
        Sym_Rect(&r.Gauche, &r.Droite, axe);
        c->Centre.x = 2.0 * axe - c->Centre.x;
    } else {
        list->Sym_X_Liste_Vect(axe);
        Sym_Rect(&r.Bas, &r.Haut, axe);
        c->Centre.y = 2.0 * axe - c->Centre.y;
    }
    list->Inverser_Ordre_Sommets_Liste_Vect();
}

} // namespace

void Sym_Y_Contour(CDbContourObject* c, double x0)
{
    symetriser(c, x0, true);
}

void Sym_X_Contour(CDbContourObject* c, double y0)
{
    symetriser(c, y0, false);
}

CDbContourObject* Copie_Liste_Contours(CDbContourObject* head)
{
    CDbContourObject* tete = nullptr;
    // Address of the slot that receives the next copy: first tete, then the Contour_Suivant of the
    // copy just made. This keeps the source order without a special case for the head.
    CDbContourObject** suite = &tete;
    for (CDbContourObject* source = head; source != nullptr; source = source->Contour_Suivant) {
        auto* copie = new CDbContourObject;
        copie->Block_Numero = source->Block_Numero;
        copie->Block_Relation = source->Block_Relation;
        copie->Block_Sorte = source->Block_Sorte;
        // Only level 0 is copied, so it is the copy's top level as well.
        copie->Index_Transfo = 0;
        copie->Rect_Englobant = source->Rect_Englobant;
        copie->Rect_Inter = source->Rect_Inter;
        copie->Centre = source->Centre;
        copie->No_Section = source->No_Section;
        if (source->Liste_Vect_Contour[0] != nullptr)
            copie->Liste_Vect_Contour[0] = new CDbVecteursObjectTable(source->Liste_Vect_Contour[0]);
        *suite = copie;
        suite = &copie->Contour_Suivant;
    }
    return tete;
}

void Detruire_Contour(CDbContourObject** p)
{
    KIV_ASSERT(p != nullptr);
    if (*p == nullptr)
        return;
    verifierDestructible(**p);
    delete *p;
    *p = nullptr;
}

void Detruire_Suite_De_Contours(CDbContourObject** head)
{
    KIV_ASSERT(head != nullptr);
    // The whole chain is checked first so that a refusal leaves it whole.
    for (CDbContourObject* c = *head; c != nullptr; c = c->Contour_Suivant) {
        if (!c->Contours_Travail.empty())
            KIV_FAIL("Unexpected error.");
    }
    while (*head != nullptr) {
        CDbContourObject* contour = *head;
        *head = contour->Contour_Suivant;
        // Detruire_Contour asserts a null link, so the contour is cut off once the head has moved
        // on to its successor.
        contour->Contour_Suivant = nullptr;
        Detruire_Contour(&contour);
    }
}

void Creer_Contour_Rect_De_Travail(t_Point2D const& o, double w, double h, CDbContourObject** out)
{
    KIV_ASSERT(out != nullptr);
    auto* list = new CDbVecteursObjectTable(static_cast<short>(5));
    // The first corner is repeated to close the outline. With o = (1, 2), w = 4 and h = 3 the
    // points are (1, 2), (5, 2), (5, 5), (1, 5), (1, 2).
    t_Point2D const coins[5] = {o, o + t_Point2D(w, 0.0), o + t_Point2D(w, h), o + t_Point2D(0.0, h), o};
    for (short i = 0; i < 5; ++i) {
        (*list)[i].x = coins[i].x;
        (*list)[i].y = coins[i].y;
    }
    auto* contour = new CDbContourObject;
    contour->Liste_Vect_Contour[0] = list;
    // The margin puts points of the outline strictly inside the rectangle. In the same example
    // Gauche is 0.99994 and Haut is 5.00006.
    contour->Rect_Englobant
        = Rect_Reel(o.x - k_Marge_Rect, o.y + h + k_Marge_Rect, o.x + w + k_Marge_Rect, o.y - k_Marge_Rect);
    contour->Centre.x = o.x + w / 2.0;
    contour->Centre.y = o.y + h / 2.0;
    contour->Rect_Inter = contour->Rect_Englobant;
    *out = contour;
}

void Creer_Contour_Carre_De_Travail(t_Point2D const& o, double side, CDbContourObject** out)
{
    Creer_Contour_Rect_De_Travail(o, side, side, out);
}

// The parameters run in the reverse of the members' declaration order, and all three are short, so
// the compiler does not catch a mix-up.
void Set_Info_Block_GrPolys_Dans_Contour(CDbContourObject* c, short kind, short relation, short number)
{
    KIV_ASSERT(c != nullptr);
    c->Block_Sorte = kind;
    c->Block_Relation = relation;
    c->Block_Numero = number;
}

void Get_Info_Block_GrPolys_Dans_Contour(CDbContourObject* c, short* kind, short* relation, short* number)
{
    KIV_ASSERT(c != nullptr && kind != nullptr && relation != nullptr && number != nullptr);
    *kind = c->Block_Sorte;
    *relation = c->Block_Relation;
    *number = c->Block_Numero;
}

} // namespace KivSystem
