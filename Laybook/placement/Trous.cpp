/*
 * Finds the free spaces left between the contours already placed in a rectangle of a fabric layer.
 * A grid step is derived from the smallest piece still counted; the frame then gathers the
 * contours met by the rectangle, lays a grid of candidate points outside them, and closes the
 * rectangle with four walls. Tracing starts from one candidate: a small square is pushed left
 * until it meets an obstacle, and the hole's outline is followed from there. The frame must be
 * built before any trace, because its obstacle list, including the order of the walls in it, and
 * its grid marks are shared by every trace.
 */
#include "Laybook/placement/Trous.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/placement/Enveloppe.h"
#include "Laybook/placement/Enveloppe_Trou.h"
#include "Laybook/placement/Placement_p.h"
#include "Laybook/base/IndexTypes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace KivSystem {

namespace {

// A fabric gap counts above this.
constexpr double kGapSignificatif = 0.00012;
// The grid keeps this far inside its rectangle.
constexpr double kRetraitGrille = 1.0;
// Grid steps: a piece counts with this mark; small pieces get the smallest step.
constexpr double kPasGrilleMinimal = 5.0;
// Twice the minimal step, so halving a larger extent never gives a step below 5: an extent of 30
// gives 15, one of 8 gives 5, and one of exactly 10 gives 5 either way.
constexpr double kExtentPetitePiece = 10.0;
// The working square that traces a hole, how far it is first pushed left, and how
// much its path is swept by.
constexpr double kCarreTrou = 2.0;
constexpr double kPousseeTrou = 3.0;
constexpr double kBalayageTrou = 2.0;
// Halves of a split reach this beyond the outline.
constexpr double kDebordMoitie = 5.0;
// A missing or degenerate list where a contour is needed.
constexpr short kErreurContourManquant = 8002;

bool pointsEgaux(t_Point2D const& a, t_Point2D const& b)
{
    return Sont_Egaux(a.x, b.x) && Sont_Egaux(a.y, b.y);
}

// A new contour whose level 0 is the list, its rectangles computed from it.
CDbContourObject* contourDeListe(CDbVecteursObjectTable* list)
{
    // The contour takes the list over: callers release their own pointer to it and must not free
    // it afterwards.
    auto* c = new CDbContourObject;
    c->Remplace_Contour(0, list);
    c->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    c->Rect_Inter = c->Rect_Englobant;
    return c;
}

// A point of a new list: the origin point's characteristics at (x, y).
void ajouterPoint(CDbVecteursObjectTable* list, double x, double y)
{
    list->push_back(vecteur(x, y));
}

} // namespace

// The step is half the smallest width and half the smallest height, each taken separately over the
// piece sizes that count, so the two may come from different pieces. When no size counts it stays
// (0, 0), which Localiser_Trous_Dans_Rectangle takes as a request for no grid.
CDbMarkPointObject Frequence_Grille_Trous(CDbMarkerDrawing* drawing, short layer)
{
    KIV_ASSERT(drawing != nullptr);
    CDbTissusObject* const tissu = drawing->Avoir_Tissu_Courant();
    KIV_ASSERT(tissu != nullptr);
    // The fabric's width and maximum length are the starting upper limits, so a piece larger than
    // the fabric cannot widen the step.
    double hauteur = tissu->Get_Largeur_Layer_Tissu(layer);
    double longueur = kLongueurMaxTissu;
    CDbMarkPointObject pas = vecteur(0.0, 0.0);
    for (CDbPieceObject* piece = tissu->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        short code = 0;
        CDbLayerGrandeursObjectTable* const repartition = drawing->Trouver_Liste_Grandeurs_Layer(
            static_cast<short>(piece->Get_No_Style_Piece() - 1), drawing->Get_Tissu_Courant(), &code);
        KIV_ASSERT(code == 0 && repartition != nullptr);
        for (short s = piece->Get_Nombre_De_Grandeurs_Piece(); s >= 1; --s) {
            if (repartition->Quantite_Vetement_Par_Grandeur(tissu, layer, piece, s) <= 0)
                continue;
            // A size is dropped only when neither value of the flag has a quantity on this layer;
            // one of them is enough to keep it.
            if (piece->Get_Qte_Piece_Grandeur_Layer(s, true, layer) <= 0
                && piece->Get_Qte_Piece_Grandeur_Layer(s, false, layer) <= 0)
                continue;
            pas.x = kPasGrilleMinimal;
            pas.y = kPasGrilleMinimal;
            Rect_Reel const r = piece->Get_Piece_Grandeur(s)->Rect_Englobant;
            double h = r.Haut - r.Bas;
            double w = r.Droite - r.Gauche;
            // A piece that may turn by 90 degrees can present its short side along either axis, so
            // that side serves for both: 40 by 12 counts as 12 by 12.
            if (piece->Get_Auto_Piece_Rot_90()) {
                h = std::min(h, w);
                w = h;
            }
            hauteur = std::min(hauteur, h);
            longueur = std::min(longueur, w);
        }
    }
    // Still zero here means that no size passed both quantity tests; the limits set above would
    // otherwise be halved as if they were a piece.
    if (!Egal_Zero(pas.x, kTolerancePlacement) && !Egal_Zero(pas.y, kTolerancePlacement)) {
        pas.x = longueur <= kExtentPetitePiece ? kPasGrilleMinimal : longueur / 2.0;
        pas.y = hauteur <= kExtentPetitePiece ? kPasGrilleMinimal : hauteur / 2.0;
    }
    return pas;
}

// The points are laid row by row from the bottom left, and each one inside an obstacle is left
// out. The caller owns the resulting list, which may be empty when everything is covered. *grid is
// null with *err at 0 when a step is zero, so a null grid alone is not an error.
void Localiser_Trous_Dans_Rectangle(CDbContourObjectsTable& obstacles, Rect_Reel rectangle,
                                    CDbMarkPointObject const& step, CDbVecteursObjectTable** grid, short* err)
{
    KIV_ASSERT(grid != nullptr && err != nullptr);
    *grid = nullptr;
    *err = 0;
    if (Egal_Zero(step.x, kTolerancePlacement) || Egal_Zero(step.y, kTolerancePlacement))
        return;
    // A negative step would never reach the far side.
    KIV_ASSERT(step.x > 0.0 && step.y > 0.0);
    *grid = new CDbVecteursObjectTable();
    Rect_Reel g = rectangle;
    // With a step of 10, a side running from 0 to 21 is narrowed to 1 to 20 and gets points at 1
    // and 11. A side shorter than 2 ends up with its bounds crossed, and the loops then lay
    // nothing.
    if (!g.Vide) {
        g.Gauche += kRetraitGrille;
        g.Haut -= kRetraitGrille;
        g.Droite -= kRetraitGrille;
        g.Bas += kRetraitGrille;
    }
    CDbMarkPointObject const origine = CDbMarkerShareGlobales::instance()->getOriginePoint();
    // Whatever throws takes the list with it.
    try {
    for (double y = g.Bas; y <= g.Haut; y += step.y) {
        for (double x = g.Gauche; x <= g.Droite; x += step.x) {
            // Starts as a copy of the origin point so that the fields other than the position and
            // the mark have defined values.
            CDbMarkPointObject p(origine);
            p.x = x;
            p.y = y;
            bool occupe = false;
            for (short i = 0; i < obstacles.Get_Nb_Contours() && !occupe; ++i)
                occupe = obstacles[i] != nullptr && Est_Dans_Contour(p, *obstacles[i]);
            if (occupe)
                continue;
            // A long rectangle and a small step lay more free points than one list
            // holds, and the list would throw: every search that lays a grid stops
            // here on the code instead, as the fills stop on a step that throws.
            if ((*grid)->Get_Nb_Points() >= k_Points_Max_Liste) {
                Detruire_Liste_De_Vecteurs(grid);
                *err = kErreurIntrouvable;
                return;
            }
            // The append only makes room at the end; the new last slot is then overwritten with
            // the point. On a code the points laid so far stay in *grid for the caller.
            Ajoute_Sur_Liste_De_Vecteurs(*grid, err);
            if (*err != 0)
                return;
            p.Caracteristique = kPointCandidat;
            (**grid)[static_cast<short>((*grid)->Get_Nb_Points() - 1)] = p;
        }
    }
    } catch (...) {
        Detruire_Liste_De_Vecteurs(grid);
        throw;
    }
}

// Points are marked and not removed, so the indexes of the others stay valid while a caller walks
// the grid. A null grid is accepted, since a zero step produces one.
void Desactiver_Points_Trouves_Dans_Rectangle(CDbVecteursObjectTable* grid, Rect_Reel const& rectangle)
{
    if (grid == nullptr)
        return;
    for (CDbMarkPointObject& p : grid->getPointObjectTable()) {
        t_Point2D const q(p.x, p.y);
        if (Point_Dans_Rectangle(&q, &rectangle))
            p.Caracteristique = kPointDesactive;
    }
}

// Turns an outline whose inside is free into two solid contours, one above and one below, that can
// stand in an obstacle list. The outline is cut at its rightmost and leftmost points, and each
// chain is closed by a box reaching 5 beyond the extremes. The list must be closed and run
// counter-clockwise: walking it backwards from the right then follows the bottom first. On a code
// both outputs stay null; otherwise the caller owns both.
void Diviser_Contour_Trou(CDbVecteursObjectTable* list, CDbContourObject** ceiling, CDbContourObject** floor,
                          short* err)
{
    KIV_ASSERT(ceiling != nullptr && floor != nullptr && err != nullptr);
    *ceiling = nullptr;
    *floor = nullptr;
    *err = 0;
    if (list == nullptr || list->Get_Nb_Points() < 2) {
        *err = kErreurContourManquant;
        return;
    }
    CDbVecteursObjectTable const& l = *list;
    short const n = l.Get_Nb_Points();
    Point_Extrema e;
    Coord_Extreme_Liste_Vect(list, &e);
    t_Point2D const droit = e.Max_X;
    t_Point2D const gauche = e.Min_X;
    // Both halves would be empty and every walk would go round for ever.
    if (pointsEgaux(droit, gauche)) {
        *err = kErreurContourManquant;
        return;
    }
    short depart = 0;
    while (depart < n && !pointsEgaux(l[depart], droit))
        ++depart;

    // Backwards over the closed list; index 0 repeats the last and is skipped.
    auto precedent = [n](short i) { return i <= 1 ? static_cast<short>(n - 1) : static_cast<short>(i - 1); };
    // Copies points backwards from i until it meets the target, which is left out and whose index
    // is returned through fin. The next chain can thus start on that very point.
    auto chaine = [&](short i, t_Point2D const& jusqua, CDbVecteursObjectTable* out, short* fin) {
        // One round of the list at most: a list that is not closed may never meet it.
        for (short pas = 0; pas < n; ++pas) {
            if (pointsEgaux(l[i], jusqua)) {
                *fin = i;
                return true;
            }
            ajouterPoint(out, l[i].x, l[i].y);
            i = precedent(i);
        }
        return false;
    };

    // Held here until both chains have succeeded, so the early return frees them.
    std::unique_ptr<CDbVecteursObjectTable> bas(new CDbVecteursObjectTable());
    std::unique_ptr<CDbVecteursObjectTable> haut(new CDbVecteursObjectTable());
    // Index 0 and the last index hold the same point; starting from the last keeps the walk on the
    // indexes that precedent uses.
    short i = depart == 0 ? static_cast<short>(n - 1) : depart;
    short finBas = 0;
    short finHaut = 0;
    // The second walk starts where the first one stopped, so the order of these two calls matters.
    if (!chaine(i, gauche, bas.get(), &finBas) || !chaine(finBas, droit, haut.get(), &finHaut)
        || bas->Get_Nb_Points() == 0 || haut->Get_Nb_Points() == 0) {
        *err = kErreurContourManquant;
        return;
    }

    // For the diamond (10,5), (5,10), (0,5), (5,0), (10,5), the floor's chain is (10,5), (5,0) and
    // its box adds (-5,5), (-5,-5), (15,-5), (15,5) before returning to (10,5). The ceiling is
    // closed the same way upwards, with its box top at 15.
    double const d = kDebordMoitie;
    t_Point2D const premierBas = (*bas)[0];
    ajouterPoint(bas.get(), gauche.x - d, gauche.y);
    ajouterPoint(bas.get(), gauche.x - d, e.Min_Y.y - d);
    ajouterPoint(bas.get(), droit.x + d, e.Min_Y.y - d);
    ajouterPoint(bas.get(), droit.x + d, premierBas.y);
    ajouterPoint(bas.get(), premierBas.x, premierBas.y);
    t_Point2D const premierHaut = (*haut)[0];
    ajouterPoint(haut.get(), droit.x + d, droit.y);
    ajouterPoint(haut.get(), droit.x + d, e.Max_Y.y + d);
    ajouterPoint(haut.get(), gauche.x - d, e.Max_Y.y + d);
    ajouterPoint(haut.get(), gauche.x - d, premierHaut.y);
    ajouterPoint(haut.get(), premierHaut.x, premierHaut.y);

    *ceiling = contourDeListe(haut.release());
    *floor = contourDeListe(bas.release());
}

// Walks the section's groups on the layer and enters in obstacles the contours whose rectangle
// meets the given one. Ordinary polygons and fused contours are entered as they are; a skin is
// free inside, so its two halves are entered instead. The caller must destroy what is in halves,
// even after a code, and only once obstacles no longer uses them.
void Liste_Contours_Selon_Rectangle_Tissu(short section, CDbTissusObject* fabric, short layer, Rect_Reel rectangle,
                                          CDbContourObjectsTable& obstacles, QVector<CDbContourObject*>* halves,
                                          short* err)
{
    KIV_ASSERT(fabric != nullptr && halves != nullptr && err != nullptr);
    *err = 0;
    auto rencontre = [&rectangle](Rect_Reel const& r) { return !Intersection_Rectangle(&r, &rectangle).Vide; };
    // Only the halves that meet the rectangle stay; the list shares them.
    auto diviser = [&](CDbVecteursObjectTable* liste) {
        CDbContourObject* plafond = nullptr;
        CDbContourObject* plancher = nullptr;
        Diviser_Contour_Trou(liste, &plafond, &plancher, err);
        if (*err != 0)
            return;
        for (CDbContourObject* moitie : {plafond, plancher}) {
            if (rencontre(moitie->Rect_Englobant)) {
                halves->append(moitie);
                obstacles.Inserer_Contour_Liste(moitie);
            } else {
                Detruire_Contour(&moitie);
            }
        }
    };

    for (CDbGrPolysObject* g = fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer)); g != nullptr; g = g->Suivant) {
        if (g->getWorkSection() != section)
            continue;
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            CDbContourObject* const c = p;
            if (p->Est_Un_Poly_De_Peau()) {
                // The skin's own rectangle is not tested: the hole may surround the working
                // rectangle, and each half is tested by itself.
                diviser(c->Get_Liste_Dernier_Contour());
            } else if (rencontre(c->Rect_Englobant)) {
                obstacles.Inserer_Polygone_Liste(p);
            }
            if (*err != 0)
                return;
        }
        if (g->Contours_Fusion == nullptr)
            continue;
        if (g->Est_Un_Fusing_De_Peau(g->Contours_Fusion)) {
            // Only level 0 of the first fused contour is split; the rest of the chain is not read
            // for such a group.
            diviser(g->Contours_Fusion->Liste_Vect_Contour[0]);
            if (*err != 0)
                return;
            continue;
        }
        for (CDbContourObject* f = g->Contours_Fusion; f != nullptr; f = f->Contour_Suivant) {
            if (rencontre(f->Rect_Englobant))
                obstacles.Inserer_Contour_Liste(f);
        }
    }
}

// Adjusts the rectangle to the fabric's edges, collects the obstacles, lays the grid, then adds
// the walls. When *err is not 0 the frame is incomplete and has no walls, so it must not be used
// for tracing; its destructor still frees what was built.
Cadre_Trous::Cadre_Trous(CDbMarkerDrawing* drawing, short section, short layer, Rect_Reel rectangle,
                         CDbMarkPointObject const& step, short* err)
    : Dessin_(drawing), Rectangle_(rectangle), Pas_(step)
{
    KIV_ASSERT(drawing != nullptr && err != nullptr);
    *err = 0;
    Tissu_ = drawing->Avoir_Tissu_Courant();
    KIV_ASSERT(Tissu_ != nullptr);
    // A constructor that throws never reaches the destructor.
    try {
        double const largeur = Tissu_->Get_Largeur_Layer_Tissu(layer);
        double const gapY = Tissu_->Get_Gap_En_Y_Dans_Tissu();
        bool const gapCompte = gapY > kGapSignificatif;
        bool const surBord = Tissu_->Gap_Sur_Bord;
        Rect_Reel& r = Rectangle_;
        // A rectangle reaching the fabric's edge is opened by one gap past it, unless Gap_Sur_Bord
        // is set. With a width of 150 and a gap of 2, a top of 150 or more becomes 152, and a
        // bottom at 0 becomes the tolerance less 2.
        if (largeur <= r.Haut)
            r.Haut = gapCompte && !surBord ? largeur + gapY : largeur;
        // The left edge takes the gap in Y too, as the placement always has.
        for (double* bord : {&r.Bas, &r.Gauche}) {
            if (*bord <= kTolerancePlacement)
                *bord = gapCompte && !surBord ? kTolerancePlacement - gapY : kTolerancePlacement;
        }

        Liste_Contours_Selon_Rectangle_Tissu(section, Tissu_, layer, r, Obstacles_, &Moities_, err);
        if (*err != 0)
            return;

        double const w = r.Droite - r.Gauche;
        double const h = r.Haut - r.Bas;
        // Right, top, bottom, left, each lying just outside the rectangle. The left wall must stay
        // last, since Tracer_Trou_Au_Point relies on the last obstacle for the square's left
        // limit.
        Creer_Contour_Rect_De_Travail(t_Point2D(r.Droite, r.Bas), kMur, h, &Murs_[0]);
        Creer_Contour_Rect_De_Travail(t_Point2D(r.Gauche, r.Haut), w, kMur, &Murs_[1]);
        Creer_Contour_Rect_De_Travail(t_Point2D(r.Gauche, r.Bas - kMur), w, kMur, &Murs_[2]);
        Creer_Contour_Rect_De_Travail(t_Point2D(r.Gauche - kMur, r.Bas), kMur, h, &Murs_[3]);

        // The walls may stand one gap outside the fabric, but candidates must lie on it: in the
        // example of 152 above, the grid's rectangle stops at 150 and its highest possible point
        // is at 149.
        Rect_Reel g = r;
        g.Gauche = std::max(g.Gauche, kTolerancePlacement);
        g.Haut = std::min(g.Haut, largeur);
        g.Bas = std::max(g.Bas, kTolerancePlacement);
        // The grid is laid before the walls join the list.
        Localiser_Trous_Dans_Rectangle(Obstacles_, g, step, &Grille_, err);
        if (*err != 0)
            return;
        for (CDbContourObject* mur : Murs_)
            Obstacles_.Inserer_Contour_Liste(mur);
    } catch (...) {
        liberer();
        throw;
    }
}

Cadre_Trous::~Cadre_Trous()
{
    liberer();
}

void Cadre_Trous::liberer()
{
    // The list's entries share the walls' and halves' lists: they go first.
    Obstacles_.clearContents();
    // The walls and the halves are the contours built for this frame. The fabric's polygons and
    // fused contours were only entered in the list and still belong to their groups, so they are
    // not destroyed here.
    for (CDbContourObject*& mur : Murs_)
        Detruire_Contour(&mur);
    for (CDbContourObject*& moitie : Moities_)
        Detruire_Contour(&moitie);
    Moities_.clear();
    Detruire_Liste_De_Vecteurs(&Grille_);
}

// Traces the hole around one grid point. *failed starts true, so a point without enough free room
// returns as failed with *err at 0 and no hole, and keeps its mark. Each call rewrites the
// Rect_Inter of the frame's obstacles, so two traces on one frame cannot be interleaved.
void Tracer_Trou_Au_Point(Cadre_Trous& cadre, CDbMarkPointObject* p, double extraReach, bool* failed,
                          CDbVecteursObjectTable** hole, short* err)
{
    KIV_ASSERT(p != nullptr && failed != nullptr && hole != nullptr && err != nullptr);
    *failed = true;
    *hole = nullptr;
    *err = 0;
    CDbContourObjectsTable& obstacles = cadre.Obstacles();
    if (!Voisinage_Point_Libre(*p, kCarreTrou, obstacles))
        return;
    // Marked before the trace, so that a point whose trace fails or throws is not offered again as
    // a candidate.
    p->Caracteristique = kPointDesactive;

    // The deleter destroys the square on every way out, including a throw from the calls below.
    CDbContourObject* brut = nullptr;
    Creer_Contour_Carre_De_Travail(t_Point2D(p->x, p->y), kCarreTrou, &brut);
    std::unique_ptr<CDbContourObject, void (*)(CDbContourObject*)> carre(
        brut, [](CDbContourObject* c) { Detruire_Contour(&c); });

    // Each obstacle overwrites the square's left edge: the last one, the left wall, decides.
    for (short i = 0; i < obstacles.Get_Nb_Contours(); ++i) {
        CDbContourObject* o = obstacles[i];
        if (o == nullptr)
            continue;
        // Only what lies to the left can stop the push, so each working rectangle ends at the
        // square's right edge, whatever the obstacle's own right edge is.
        o->Rect_Inter = o->Rect_Englobant;
        o->Rect_Inter.Droite = carre->Rect_Englobant.Droite;
        carre->Rect_Inter.Gauche = std::min(carre->Rect_Englobant.Gauche, o->Rect_Englobant.Gauche);
    }

    CDbContourObject* sommet = nullptr;
    CDbContourObject* segment = nullptr;
    short iSommet = 0;
    short iSegment = 0;
    // The length passed is the square's left abscissa plus 3 plus extraReach: 43 for a square at
    // 40 with no extra. The call also reports the vertex and segment in contact, with their
    // indexes, which the trace needs to know where to start.
    double const d = Distance_Poly_A_Liste_Poly(carre.get(), obstacles,
                                                carre->Rect_Englobant.Gauche + kPousseeTrou + extraReach,
                                                t_Point2D(-1.0, 0.0), kTolerancePlacement, &sommet, &segment,
                                                &iSommet, &iSegment);
    // Moves left by the distance found less the contact play, so the square stops just short of
    // touching. The starting corner has to be read after this move.
    deplacer(carre.get(), t_Point2D(kJeuContact - d, 0.0));
    // The lower-left corner of the square.
    CDbMarkPointObject depart = vecteur(carre->Get_Point_Premier_Contour(0).x, carre->Get_Point_Premier_Contour(0).y);
    Faire_Contour_Trou_CCW(cadre.Dessin(), true, false, kBalayageTrou, carre.get(), obstacles, sommet, segment,
                           iSommet, iSegment, &depart, failed, hole, err);
}

} // namespace KivSystem
