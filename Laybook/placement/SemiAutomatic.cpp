#include "Laybook/placement/SemiAutomatic.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/Deplacement_Groupes.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/placement/Enveloppe.h"
#include "Laybook/placement/Placement_p.h"
#include "Laybook/placement/SemiAutomatic_Rectangles.h"
#include "Laybook/placement/SemiAutomatic_p.h"

#include <QVector>

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

// Serves both as the threshold under which a shift counts as zero and as the sliver left between
// two contours after a slide, so that a contact does not read as an overlap.
constexpr double kTol = 0.00006;
constexpr short kErreurRienATraiter = 3021;
constexpr short kErreurGroupeSansPolygone = 3024;

CDbMarkPointObject vecteurDuPoint(t_Point2D const& p)
{
    return vecteur(p.x, p.y);
}

t_Point2D milieu(Rect_Reel const& r)
{
    return t_Point2D((r.Gauche + r.Droite) / 2.0, (r.Bas + r.Haut) / 2.0);
}

// Only the level 0 point list of the obstacle is compared; both enclosing rectangles go along with
// the lists.
bool seCoupent(CDbVecteursObjectTable* liste, Rect_Reel const& rect, CDbContourObject const* obstacle)
{
    return Liste_Vect_Intersection(liste, obstacle->Liste_Vect_Contour[0], rect, obstacle->Rect_Englobant);
}

// The swept area of a single working contour grows over each obstacle it overlaps,
// far enough for the contour to pass beside it on the right or above it.
void engloberObstacle(CDbContourObject* w, Rect_Reel const& o, double ww, double wh)
{
    // For a 20 by 10 contour and an obstacle spanning 0 to 50 across and 0 to 30 up, the area
    // reaches at least x = 70 and y = 40. The left and bottom sides take no such margin, and no
    // side ever shrinks.
    Rect_Reel& i = w->Rect_Inter;
    i.Bas = std::min(i.Bas, o.Bas);
    i.Gauche = std::min(i.Gauche, o.Gauche);
    i.Haut = std::max(i.Haut, o.Haut + wh);
    i.Droite = std::max(i.Droite, o.Droite + ww);
}


// The two overlapped contours with the largest right sides go to slots 0 and 1; an
// equal right side leaves the earlier one in place.
void rangerDeuxPlusADroite(CDbContourObjectsTable& t)
{
    // Right sides 30, 50, 40, 60 become 60, 50, 30, 40 after one pass. Entries from slot 2 on end
    // in no particular order, and a table of one entry is left as it is.
    auto droite = [&t](short i) { return t[i]->Rect_Englobant.Droite; };
    for (short i = 1; i < t.Get_Nb_Contours(); ++i) {
        if (droite(i) > droite(0)) {
            // The newcomer goes through slot 1 so that the next swap puts it first and drops the
            // former leader into second place. For i = 1 it already stands there.
            if (i > 1)
                std::swap(t[1], t[i]);
            std::swap(t[0], t[1]);
        } else if (i > 1 && droite(i) > droite(1)) {
            std::swap(t[1], t[i]);
        }
    }
}

// Everything the slide allocates, released on every exit, an exception included; the
// move direction is put back once the slide has set it.
class Chantier
{
public:
    Chantier(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group) : Tissu(fabric), Layer(layer), Groupe(group)
    {
    }
    Chantier(Chantier const&) = delete;
    Chantier& operator=(Chantier const&) = delete;
    ~Chantier()
    {
        // An exception leaving a destructor while another one unwinds the stack would end the
        // program.
        try {
            liberer();
        } catch (...) {
            // Nothing the release calls can refuse a working contour that nobody views.
        }
    }

    // Runs twice on a normal exit, once at the end of the placement and once from the destructor,
    // so Mur and DirectionPosee are reset to make the second pass skip what is done. The wall's
    // points go first, while the overlap list still holds its entry.
    void liberer()
    {
        if (Mur != nullptr) {
            Mur->Detruis_Contour(0);
            Mur = nullptr;
        }
        Chevauchements.clearContents();
        Obstacles.clearContents();
        Detruire_Suite_De_Contours(&W);
        if (DirectionPosee)
            Tissu->Direction_Deplacement_Fin = 0;
        DirectionPosee = false;
        // The layer's walk is left on the moved group.
        Tissu->Layers->at(Layer - 1)->Curseur = Groupe;
    }

    CDbTissusObject* const Tissu;
    short const Layer;
    CDbGrPolysObject* const Groupe;
    CDbContourObject* W = nullptr;
    CDbContourObjectsTable Obstacles;
    CDbContourObjectsTable Chevauchements;
    // Owned by the overlap list, which does not free its level 0.
    CDbContourObject* Mur = nullptr;
    // Set just before the slide that may change the fabric's direction, so an exit before that
    // point leaves the direction as the caller had it.
    bool DirectionPosee = false;
};

// A temporary rectangle contour and the one-entry table that owns it.
class RectTemporaire
{
public:
    // The contour is centred on the rectangle, and the pointer given by contour() is good only
    // while this object lives.
    explicit RectTemporaire(Rect_Reel const& r)
    {
        short err = 0;
        CDbContourObjectsTable* t = &Table;
        t_Point2D const c = milieu(r);
        Construire_Liste_Contours(r, c.x, c.y, t, &err);
    }
    RectTemporaire(RectTemporaire const&) = delete;
    RectTemporaire& operator=(RectTemporaire const&) = delete;
    ~RectTemporaire()
    {
        // These points belong to the rectangle itself and not to a piece on the fabric, so they
        // are freed here before the table drops its entry.
        Table[0]->Detruis_Contour(0);
        Table.clearContents();
    }
    CDbContourObject* contour() { return Table[0]; }

private:
    CDbContourObjectsTable Table;
};

} // namespace

// The new contour shares the point list of the polygon instead of copying it, so the polygon must
// keep that list for as long as the table uses it. The table holds the contour; the returned
// pointer only lets the caller adjust it, for instance to cut Rect_Inter down to the search area.
CDbContourObject* SemiAutomatic::Emprunter_Contour_Poly(CDbContourObjectsTable& table, CDbPolygone* p)
{
    auto* c = new CDbContourObject();
    table.Mettre_Contour_dans_Liste(c);
    c->Liste_Vect_Contour[0] = p->Get_Liste_Dernier_Contour();
    c->Rect_Englobant = p->Rect_Englobant;
    c->Rect_Inter = p->Rect_Englobant;
    c->Centre = p->Centre;
    c->Block_Numero = p->Block_Numero;
    c->Block_Relation = p->Block_Relation;
    c->Block_Sorte = p->Block_Sorte;
    c->No_Section = p->No_Section;
    return c;
}

// Widens the rectangle to take in the group on the left, right and top, then keeps it on the
// fabric: a search from 10 to 100 with a group from 5 to 120 gives 5 to 120. The bottom is only
// raised to 0, never lowered to the group.
Rect_Reel SemiAutomatic::Ajuster_Zone_Recherche(CDbTissusObject* fabric, short layer, Rect_Reel const& group,
                                                Rect_Reel r)
{
    r.Bas = std::max(r.Bas, 0.0);
    r.Haut = std::min(fabric->Get_Largeur_Layer_Tissu(layer), std::max(r.Haut, group.Haut));
    r.Gauche = std::max(0.0, std::min(r.Gauche, group.Gauche));
    r.Droite = std::max(r.Droite, group.Droite);
    // When the gap need not be kept along the fabric edge, the area grows by the gap, so that a
    // contour already swollen by it can still bring its piece up to the edge.
    if (!Egal_Zero(fabric->Get_Gap_Max_Dans_Tissu(), kTol) && !fabric->Gap_Sur_Bord)
        r = r.Outset_Rect_CM_X_Y(fabric->Get_Gap_En_X_Dans_Tissu(), fabric->Get_Gap_En_Y_Dans_Tissu());
    return r;
}

// Gives the contour that stands for the group, swollen by the gap if the fabric has one. A group
// with a fusion chain leaves first null, which callers use to tell the two sources apart. The
// caller owns the working contour and must look at err before using it.
void SemiAutomatic::Construire_Contour_A_Placer(CDbTissusObject* fabric, CDbGrPolysObject* group, short* err,
                                                bool* chain, CDbPolygone** first, bool* single,
                                                CDbContourObject** working)
{
    KIV_ASSERT(fabric != nullptr && group != nullptr && err != nullptr && chain != nullptr && first != nullptr
               && single != nullptr && working != nullptr);
    *err = 0;
    *first = nullptr;
    *single = false;
    *working = nullptr;
    *chain = group->Contours_Fusion != nullptr;
    bool const gap = fabric->Un_Gap_Existe_Dans_Tissu();
    double const gX = fabric->Get_Gap_En_X_Dans_Tissu();
    double const gY = fabric->Get_Gap_En_Y_Dans_Tissu();
    if (*chain) {
        *working = gap ? Nouvelle_Liste_Contours_Blockee_Autour(group->Contours_Fusion, gX, gY, err)
                       : Copie_Liste_Contours(group->Contours_Fusion);
        if (*err != 0)
            return;
        *single = *working != nullptr && (*working)->Contour_Suivant == nullptr;
        return;
    }
    CDbPolygone* const p = group->Premier_Poly;
    if (p == nullptr) {
        *err = kErreurGroupeSansPolygone;
        return;
    }
    *first = p;
    *single = !group->A_Plus_D_Un_Polygone();
    if (gap) {
        *working = Nouvelle_Liste_Contour_Poly_Blockee_Autour(p, gX, gY, err);
        // The blocked contour comes from a list builder, so it is handled from here on as a chain,
        // as fusion contours are; a failed build leaves the flag false.
        if (*err == 0)
            *chain = true;
        return;
    }
    // The points are copied because this contour will be moved while the polygon stays in place.
    // The holder frees the contour if the copying throws, and gives it up only once it is
    // complete.
    std::unique_ptr<CDbContourObject> copie(new CDbContourObject());
    Dupliquer_Liste_Vect(p->Get_Liste_Dernier_Contour(), &copie->Liste_Vect_Contour[0]);
    copie->Rect_Englobant = p->Rect_Englobant;
    copie->Rect_Inter = p->Rect_Inter;
    copie->Centre = p->Centre;
    copie->Block_Numero = p->Block_Numero;
    copie->Block_Relation = p->Block_Relation;
    copie->Block_Sorte = p->Block_Sorte;
    copie->No_Section = p->No_Section;
    *working = copie.release();
}

// Last slide towards the fabric start. Several parts go through the general translation of the
// fabric; a lone part is measured directly against the overlap list, with candidate giving its
// present left side and the right end of the sweep.
void SemiAutomatic::Traitement_Du_Cas_A_Placer_1(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric,
                                                 short layer, Rect_Reel* search, CDbContourObjectsTable& overlaps,
                                                 Rect_Reel* candidate, CDbGrPolysObject* group,
                                                 CDbContourObject* working, bool single, short* err)
{
    KIV_ASSERT(fabric != nullptr && search != nullptr && candidate != nullptr && group != nullptr && working != nullptr
               && err != nullptr);
    *err = 0;
    if (!single) {
        // Direction 1 is towards decreasing x. It stays set on return, and the caller puts it back
        // to 0.
        fabric->Direction_Deplacement_Fin = 1;
        Rect_Reel zone = *search;
        Translation_GrPolys_Tissus(drawing, section, fabric, layer, &zone, working, false, false, err);
        return;
    }
    // The rectangles of both sides are stretched over the whole corridor of the slide: obstacles
    // reach right to the candidate, and the working contour reaches left to the furthest obstacle.
    for (short i = 0; i < overlaps.Get_Nb_Contours(); ++i) {
        CDbContourObject* const o = overlaps[i];
        o->Rect_Inter = o->Rect_Englobant;
        o->Rect_Inter.Droite = candidate->Droite;
        working->Rect_Inter.Gauche = std::min(working->Rect_Inter.Gauche, o->Rect_Englobant.Gauche);
    }
    // The travel is negative and bounded so that the left side stops at x = 0. From 120 the bound
    // is -120; a contact found at -8 gives a move of -7.99994, leaving the tolerance between the
    // two outlines.
    CDbMarkPointObject const v
        = vecteur(Distance_Poly_A_Liste_Poly_Ortho(working, overlaps, -candidate->Gauche, 1) + kTol, 0.0);
    group->Translate_GrPolys(fabric, layer, v);
    // The contour takes the same vector as the group, since it is checked against the obstacles
    // afterwards in place of the group.
    working->Add_Vect_Contours(v);
}

void SemiAutomatic::Placement_Semi_Automatique(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                               CDbGrPolysObject* group, Rect_Reel* search, short* err,
                                               bool* alreadyFree)
{
    KIV_ASSERT(err != nullptr && alreadyFree != nullptr);
    *err = 0;
    if (group == nullptr) {
        *err = kErreurRienATraiter;
        return;
    }
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && search != nullptr);
    // Nothing could stand for such a group while it slides.
    if (group->Premier_Poly == nullptr && group->Contours_Fusion == nullptr) {
        *err = kErreurGroupeSansPolygone;
        return;
    }

    // The place the group came from, as the caller left it, is re-checked at the end.
    Rect_Reel r = *search;
    // Taken before anything moves, because the overlaps around this place have to be refreshed
    // once the group has left it.
    Rect_Reel const ancien = group->Get_Rect_Englobant_Polys();
    group->Calcul_Rect_Englobant_Groupe();

    double const gX = fabric->Get_Gap_En_X_Dans_Tissu();
    double const gY = fabric->Get_Gap_En_Y_Dans_Tissu();
    Rect_Reel const rg = group->Get_Rect_Englobant_GrPolys();
    r = Ajuster_Zone_Recherche(fabric, layer, rg, r);
    // Left side of the group with its gap, kept in step with the shift below. With a gap of 1, a
    // left side at -3 and an area starting at 0, it is -4, so dX becomes 4 and the piece lands at
    // 1.
    double departX = ancien.Gauche - gX;
    double dX = 0.0;
    if (departX < r.Gauche) {
        dX = r.Gauche - departX;
        departX = r.Gauche;
    }
    double dY = 0.0;
    // A folded group lies on the fold: it never moves across the fabric.
    if (!group->Plie) {
        // Only one side is corrected: for a group too tall for the area the top wins. With a top
        // at 98, a gap of 3 and a limit of 100, dY is -1.
        if (ancien.Haut + gY > r.Haut)
            dY = r.Haut - (ancien.Haut + gY);
        else if (ancien.Bas - gY < r.Bas)
            dY = r.Bas - (group->Get_Rect_Englobant_Polys().Bas - gY);
    }
    if (!Egal_Zero(dX, kTol) || !Egal_Zero(dY, kTol))
        group->Translate_GrPolys(fabric, layer, vecteur(dX, dY));

    // Created before the working contour, so that each return from here on releases what has been
    // built.
    Chantier chantier(fabric, layer, group);
    bool chaine = false;
    bool seul = false;
    CDbPolygone* premier = nullptr;
    Construire_Contour_A_Placer(fabric, group, err, &chaine, &premier, &seul, &chantier.W);
    if (*err != 0)
        return;
    CDbContourObject* const w = chantier.W;
    // A kind is always asked of a group's own first polygon or first fusion contour.
    short const sorte = premier != nullptr  ? premier->Get_Type_Poly()
        : group->Contours_Fusion != nullptr ? group->Get_Type_Fusion(group->Contours_Fusion)
                                            : short(-1);
    w->Rect_Inter = w->Rect_Englobant;
    double const wh = w->Rect_Englobant.Haut - w->Rect_Englobant.Bas;
    double const ww = w->Rect_Englobant.Droite - w->Rect_Englobant.Gauche;
    // A fusion or blocking contour need not be centred on the polygons: the group
    // follows the displacement of its contour, not its contour's centre.
    t_Point2D const centreW = w->Centre;
    t_Point2D const decalage = centreW - milieu(group->Get_Rect_Englobant_Polys());
    // Moves the group until its offset from the contour is again the one measured at the start.
    // With a contour centre of 50 and a group centre of 48 the offset is 2; once the contour is at
    // 80 the group moves by 30. A second call with nothing moved in between shifts nothing.
    auto suivre = [&] {
        t_Point2D const v = t_Point2D(w->Centre) - milieu(group->Get_Rect_Englobant_Polys()) - decalage;
        group->Translate_GrPolys(fabric, layer, vecteurDuPoint(v));
    };

    CDbContourObjectsTable& obstacles = chantier.Obstacles;
    CDbContourObjectsTable& chevauchements = chantier.Chevauchements;
    bool chevauche = false;
    double pousse = 0.0;
    // Tests one obstacle against the group. A lone part collects what it overlaps, as those
    // contours steer its way round; several parts only need to know that something was hit and how
    // far right it reaches, so their overlap list stays empty.
    auto retenir = [&](CDbContourObject* o) {
        bool touche = seCoupent(w->Liste_Vect_Contour[0], w->Rect_Englobant, o);
        if (seul) {
            if (touche) {
                engloberObstacle(w, o->Rect_Englobant, ww, wh);
                chevauchements.Inserer_Contour_Liste(o);
            }
            return;
        }
        if (chaine) {
            for (CDbContourObject* x = w->Contour_Suivant; x != nullptr && !touche; x = x->Contour_Suivant)
                touche = seCoupent(x->Liste_Vect_Contour[0], x->Rect_Englobant, o);
        } else {
            // The working contour copies just the first polygon here, so the remaining ones are
            // tested from the group itself.
            for (CDbPolygone* p = group->Premier_Poly->Poly_Suivant; p != nullptr && !touche; p = p->Poly_Suivant)
                touche = seCoupent(p->Get_Liste_Dernier_Contour(), p->Rect_Englobant, o);
        }
        if (touche) {
            chevauche = true;
            // With departX at 10 and an overlapped piece ending at 60 the push is 50. Keeping the
            // largest value takes the group past the furthest of the pieces it overlaps.
            pousse = std::max(pousse, o->Rect_Englobant.Droite - departX);
        }
    };
    // This walk moves the layer's own cursor, which is why the release step sets it back on the
    // moved group. An error of the walk is read only after the loop.
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr;
         g = fabric->GrPolys_Suivant_Layer(layer, err)) {
        // A group without polygons lies in no section.
        if (g == group || g->Premier_Poly == nullptr || g->getWorkSection() != 1)
            continue;
        // Every part of an obstacle group counts as the group's own kind.
        if (g->Contours_Fusion != nullptr) {
            if (g->Get_Type_Fusion(g->Contours_Fusion) != sorte)
                continue;
            for (CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant) {
                Rect_Reel const commun = Intersection_Rectangle(&c->Rect_Englobant, &r);
                if (commun.Vide)
                    continue;
                obstacles.Inserer_Contour_Liste(c);
                CDbContourObject* const o = obstacles[short(obstacles.Get_Nb_Contours() - 1)];
                // Only the part inside the search area counts as this obstacle's working
                // rectangle; pieces wholly outside it have been left out.
                o->Rect_Inter = commun;
                retenir(o);
            }
        } else {
            if (g->Premier_Poly->Get_Type_Poly() != sorte)
                continue;
            for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
                Rect_Reel const commun = Intersection_Rectangle(&p->Rect_Englobant, &r);
                if (commun.Vide)
                    continue;
                CDbContourObject* const o = Emprunter_Contour_Poly(obstacles, p);
                o->Rect_Inter = commun;
                retenir(o);
            }
        }
    }
    if (*err != 0)
        return;
    // Counted before the wall and further obstacles join the list; the walk below receives this
    // number together with the longer list.
    short const nInitial = chevauchements.Get_Nb_Contours();

    bool const aDeplacer = seul ? nInitial > 0 : chevauche;
    *alreadyFree = !aDeplacer;
    if (aDeplacer) {
        Rect_Reel candidat;
        bool glisser = true;
        if (seul) {
            Rect_Reel const wb = w->Rect_Englobant;
            // A contour against the left end of the area gets a wall as an extra obstacle,
            // reaching far beyond the area above and below and ending just right of x = 0, so that
            // the way round cannot lead off the fabric start.
            if (wb.Gauche <= r.Gauche) {
                Rect_Reel const mur(-kMur, r.Haut + kMur, kTol, -kMur);
                CDbContourObjectsTable* t = &chevauchements;
                Construire_Liste_Contours(mur, (mur.Gauche + mur.Droite) / 2.0, (mur.Bas + mur.Haut) / 2.0, t, err);
                chantier.Mur = chevauchements[short(chevauchements.Get_Nb_Contours() - 1)];
                chantier.Mur->Rect_Inter.Droite = wb.Droite;
                engloberObstacle(w, mur, ww, wh);
            }
            short const n = chevauchements.Get_Nb_Contours();
            short cas = 1;
            // Slot 0 now holds the rightmost obstacle q and u encloses the others. If q covers
            // them in height, going right of q clears them all, which is case 1. If they stick out
            // above or below q, there may be a nearer place under it (case 2) or over it (case 3).
            // A folded group may not move across, so it keeps case 1.
            if (n >= 2) {
                rangerDeuxPlusADroite(chevauchements);
                Rect_Reel const q = chevauchements[0]->Rect_Englobant;
                Rect_Reel u = chevauchements[1]->Rect_Englobant;
                for (short i = 2; i < n; ++i)
                    u.Englobe(chevauchements[i]->Rect_Englobant);
                if (!group->Plie && (q.Haut + kTol < u.Haut || u.Bas + kTol < q.Bas)) {
                    // The side needing the smaller shift is taken. For a contour from 10 to 30 and
                    // q from 15 to 22, 8 stick out above and 5 below, so it goes over q; equal
                    // amounts send it below.
                    if (q.Bas > wb.Bas && q.Haut > wb.Haut)
                        cas = 2;
                    else if ((q.Haut < wb.Haut && q.Bas < wb.Bas) || wb.Haut - q.Haut > q.Bas - wb.Bas)
                        cas = 3;
                    else
                        cas = 2;
                }
            }
            Rect_Reel const q = chevauchements[0]->Rect_Englobant;
            if (cas == 1) {
                candidat = Rect_Reel(q.Droite, wb.Haut, q.Droite + ww, wb.Bas);
            } else {
                // Slot 1 is filled here, because cases 2 and 3 arise only with two entries or
                // more. With a 20 by 10 contour, q topping at 50 and the second obstacle ending at
                // 60, case 3 tries 60 to 80 across and 50 to 60 up.
                Rect_Reel const q2 = chevauchements[1]->Rect_Englobant;
                candidat = cas == 3 ? Rect_Reel(q2.Droite, q.Haut + wh, q2.Droite + ww, q.Haut)
                                    : Rect_Reel(q2.Droite, q.Bas, q2.Droite + ww, q.Bas - wh);
                // What lies in the way along the side of q the candidate goes past.
                double m = 0.0;
                for (short i = 0; i < obstacles.Get_Nb_Contours(); ++i) {
                    CDbContourObject* const o = obstacles[i];
                    if (Poly_Est_Dans_Liste_Poly_Inter(o, chevauchements))
                        continue;
                    Rect_Reel const& ob = o->Rect_Englobant;
                    double const bord = cas == 3 ? ob.Bas : ob.Haut;
                    if (!(ob.Gauche < wb.Gauche && ob.Gauche < candidat.Gauche)
                        || !(candidat.Bas < bord && bord < candidat.Haut))
                        continue;
                    // An obstacle ending further left still matters when the contour cannot fit
                    // between it and the candidate. With a width of 20 and a candidate at 60, one
                    // ending at 45 leaves 15 and is taken, one ending at 35 leaves 25 and is not.
                    if (candidat.Gauche < ob.Droite || ww > candidat.Gauche - ob.Droite) {
                        o->Rect_Inter = ob;
                        chevauchements.Inserer_Contour_Liste(o);
                        m = std::max(m, ob.Droite);
                    }
                }
                if (m > candidat.Gauche) {
                    // The right side has to be shifted first, as it uses the old left side; done
                    // the other way round the candidate would lose its width.
                    candidat.Droite += m - candidat.Gauche;
                    candidat.Gauche = m;
                }
                // The plain rectangle is slid left in place of the real outline, which gives the
                // walk a starting place that touches no retained obstacle's outline.
                RectTemporaire temporaire(candidat);
                CDbContourObject* const cc = temporaire.contour();
                for (short i = 0; i < chevauchements.Get_Nb_Contours(); ++i) {
                    CDbContourObject* const o = chevauchements[i];
                    o->Rect_Inter = o->Rect_Englobant;
                    o->Rect_Inter.Droite = std::max(o->Rect_Inter.Droite, candidat.Droite);
                    cc->Rect_Inter.Gauche = std::min(cc->Rect_Inter.Gauche, o->Rect_Englobant.Gauche);
                }
                w->Rect_Inter = cc->Rect_Inter;
                double const d = Distance_Poly_A_Liste_Poly_Ortho(cc, chevauchements, -candidat.Gauche, 1) + kTol;
                candidat.Gauche += d;
                candidat.Droite += d;
            }

            w->Add_Vect_Contours(vecteur(candidat.Gauche - wb.Gauche, cas == 1 ? 0.0 : candidat.Bas - wb.Bas));
            suivre();
            // The contour may be larger than the polygons or off their centre, so the group is
            // checked once more against the candidate with its gap, and only the group is shifted.
            Rect_Reel const p = group->Get_Rect_Englobant_Polys();
            double dy = 0.0;
            if (candidat.Haut < p.Haut + gY)
                dy = candidat.Haut - (p.Haut + gY);
            else if (candidat.Bas > p.Bas - gY)
                dy = candidat.Bas - (p.Bas - gY);
            if (!Egal_Zero(dy, kTol))
                group->Translate_GrPolys(fabric, layer, vecteur(0.0, dy));

            if (cas != 1) {
                Faire_Suivre(false, w, chevauchements, cas, r, nInitial);
                Rect_Reel const b = w->Rect_Englobant;
                // A walk that ends inside the area gives the final place, and no slide follows it.
                if (b.Haut <= r.Haut && b.Bas >= r.Bas && b.Droite <= r.Droite && b.Gauche >= r.Gauche) {
                    suivre();
                    glisser = false;
                } else {
                    // The walk left the search area: back to the right of q instead.
                    w->Add_Vect_Contours(vecteurDuPoint(centreW - t_Point2D(w->Centre)));
                    Rect_Reel const s = chevauchements[0]->Rect_Englobant;
                    candidat = Rect_Reel(s.Droite, w->Rect_Englobant.Haut, s.Droite + ww, w->Rect_Englobant.Bas);
                    w->Add_Vect_Contours(vecteur(candidat.Gauche - w->Rect_Englobant.Gauche, 0.0));
                    w->Rect_Inter = w->Rect_Englobant;
                    suivre();
                }
            }
        } else {
            group->Translate_GrPolys(fabric, layer, vecteur(pousse, 0.0));
            if (chaine)
                w->Add_Vect_Contours(vecteur(pousse, 0.0));
        }
        if (glisser) {
            // Flagged before the call, so that an exception thrown during the slide still clears
            // the direction.
            chantier.DirectionPosee = !seul;
            Traitement_Du_Cas_A_Placer_1(drawing, 1, fabric, layer, &r, chevauchements, &candidat, group, w, seul, err);
            if (*err != 0)
                return;
        }
        Verifier_Intersection_Apres_Placement(drawing, fabric, layer, group, w, chaine, &obstacles);
        group->Eval_Rect(err);
        if (*err != 0)
            return;
        fabric->Direction_Deplacement_Fin = 0;
    }

    // Done even if the group overlapped nothing, since it may have been shifted into the search
    // area; both the old and the new place are covered.
    QVector<Rect_Reel> changes;
    Check_Overlap_Polys_Deplaces(drawing, 1, fabric, layer, fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer)),
                                 ancien, group->Get_Rect_Englobant_Polys(), true, &changes);
    // Released explicitly so that an exception raised here reaches the caller, whereas the
    // destructor swallows it.
    chantier.liberer();
}

} // namespace KivSystem
