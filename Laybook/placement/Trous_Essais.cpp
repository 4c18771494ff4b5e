/*
 * Decides whether one piece can go into a traced hole and in which position and angle. Sizes and
 * areas rule out hopeless pieces first; then a test contour (the full outline, a thin cross or a
 * digitised outline) is tried at the centre of the hole in up to five positions. If none is free
 * there, the hole is split into ceiling and floor and a grown copy of the contour is pushed
 * against one of them. The same test contour is moved in place throughout, so each failed attempt
 * has to be undone from a saved copy before the next. Cancellation is read from the shared
 * settings between attempts.
 */
#include "Laybook/placement/Trous_Essais.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/placement/Enveloppe.h"
#include "Laybook/placement/Enveloppe_Trou.h"
#include "Laybook/placement/Placement_p.h"
#include "Laybook/placement/SemiAutomatic.h"
#include "Laybook/placement/Trous.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <memory>

namespace KivSystem {

namespace {

// The automatic code of a transformation that is allowed and changes the piece.
constexpr short kAutoPermis = 3;
// The working contour of a search is grown by this, and its place may stick out of
// the hole rectangle by this much.
constexpr double kCroissanceEssai = 0.00012;
// Applied on each of the four sides: a hole from 0 to 100 along X accepts a working contour from
// -0.5 to 100.5.
constexpr double kDebordTrou = 0.5;
// Fine rotations: steps of 10 degrees up to 40 either way.
constexpr double kPasRotationFine = 10.0;
// Steps in each direction; the turns add up, so both directions together cost at most eight
// further tries per position.
constexpr int kRotationsFines = 4;
// The half width of the arms of a test cross.
constexpr double kDemiBras = 0.00006;
// A digitised test contour must keep this share of the piece's area.
constexpr double kPartAireDigitalisee = 0.75;
// The step handed to the digitising of the outline; the area check with kPartAireDigitalisee
// decides whether what comes out is still usable.
constexpr double kPasDigitalisation = 2.0;
// The cancellation value that asks for a clean stop.
constexpr short kAnnulationPropre = 2;
// This and the next are values of *result. The main test itself writes 0 for a place found, 1 when
// no size or polygon could be tried and 2 when the piece found no place.
constexpr short kResultatAnnule = 3;
constexpr short kResultatElimine = -1;

// Read again from the settings at each call, so a request made during a long search is seen at the
// next poll. Zero means carry on; other values stop the work.
short annulation()
{
    return CDbMarkerShareGlobales::instance()->getMaCancellation();
}

t_Point2D centreDe(CDbContourObject const* c)
{
    return t_Point2D(c->Centre.x, c->Centre.y);
}

using ContourEssai = ContourPropre;

// The copy is held by the returned object, so the saved states of a search go away with their
// scope on early returns too.
ContourEssai dupliquer(CDbContourObject* c)
{
    CDbContourObject* copie = nullptr;
    Dupliquer_Contour(c, &copie);
    return ContourEssai(copie);
}

// Three switches must agree: fine rotation for hole filling, fine rotation in general, and the
// piece's own permission.
bool rotationFinePermise(CDbPieceObject* piece)
{
    CDbMarkerShareGlobales const* reglages = CDbMarkerShareGlobales::instance();
    return reglages->getRotFineFillHoleOn() && reglages->getRotFineOn() && piece->Get_KIV_Piece_Rot_Fine_On();
}

// The thin cross through the four extreme points of the list, or null when they are
// degenerate or two of its lines are parallel.
CDbVecteursObjectTable* croixDesExtremes(CDbVecteursObjectTable* list)
{
    Point_Extrema e;
    Coord_Extreme_Liste_Vect(list, &e);
    t_Point2D const r = e.Max_X;
    t_Point2D const l = e.Min_X;
    t_Point2D const t = e.Max_Y;
    t_Point2D const b = e.Min_Y;
    // With no extent along X or along Y one arm of the cross would have no length, so there is
    // nothing to build.
    if (!(r.x > l.x && t.y > b.y))
        return nullptr;
    // Each arm joins two opposite extremes and is moved by eps either way: the left-right arm up
    // and down, the top-bottom arm sideways. Both are thus 0.00012 wide, and they slant when the
    // extremes are not level.
    double const eps = kDemiBras;
    t_Point2D hautD(r.x, r.y + eps), hautG(l.x, l.y + eps);
    t_Point2D basD(r.x, r.y - eps), basG(l.x, l.y - eps);
    t_Point2D droitH(t.x + eps, t.y), droitB(b.x + eps, b.y);
    t_Point2D gaucheH(t.x - eps, t.y), gaucheB(b.x - eps, b.y);
    t_Point2D p2, p5, p8, p11;
    bool paralleles[4] = {false, false, false, false};
    // The four inner corners, where an edge of one arm crosses an edge of the other: upper right,
    // upper left, lower left, lower right.
    Pt_Rencontre_2_Segments(&hautD, &hautG, &droitH, &droitB, &p2, &paralleles[0]);
    Pt_Rencontre_2_Segments(&hautD, &hautG, &gaucheH, &gaucheB, &p5, &paralleles[1]);
    Pt_Rencontre_2_Segments(&basD, &basG, &gaucheH, &gaucheB, &p8, &paralleles[2]);
    Pt_Rencontre_2_Segments(&basD, &basG, &droitH, &droitB, &p11, &paralleles[3]);
    if (std::any_of(std::begin(paralleles), std::end(paralleles), [](bool p) { return p; }))
        return nullptr;
    // Twelve corners counter-clockwise from the lower corner of the right end, the first repeated
    // to close the list. Changing the order would make the outline cross itself.
    t_Point2D const points[13] = {basD, hautD, p2, droitH, gaucheH, p5, hautG, basG, p8, gaucheB, droitB, p11, basD};
    auto* croix = new CDbVecteursObjectTable();
    for (t_Point2D const& p : points)
        croix->push_back(vecteur(p.x, p.y));
    return croix;
}

// Rotates the contour by further steps of 10 degrees (negative steps with a negative
// sign) and searches again after each; the angle of the first that succeeds.
template <class Essai>
bool tournerEtEssayer(CDbContourObject* c, double signe, double* angle, bool* annule, Essai essayer)
{
    // The turns accumulate: with signe -1, success at k = 3 comes after three turns of -10 and
    // reports -30. On failure the contour stays turned, by up to 40 degrees, and *angle is not
    // written, so the caller must restore the contour before trying the other direction.
    for (int k = 1; k <= kRotationsFines; ++k) {
        // Polled before the turn, so a cancelled call leaves the contour as the last failed try
        // left it; *annule tells this apart from a plain failure.
        if (annulation() != 0) {
            *annule = true;
            return false;
        }
        // The centre is read afresh at each step because essayer may have moved the contour.
        c->Rot_Fine_Contour_Autour(signe * kPasRotationFine, centreDe(c));
        if (essayer()) {
            *angle = signe * kPasRotationFine * k;
            return true;
        }
    }
    return false;
}

} // namespace

// Codes 1 to 5 are the positions: as drawn, quarter turn, the two mirrors, half turn. Mirrors and
// the half turn keep the extents, so they share the plain size test and need the piece's automatic
// code to be exactly kAutoPermis. Equal sizes are admitted, and an unknown code is refused.
void Teste_Admis_Selon_Contraintes(CDbPieceObject* piece, double holeLength, double pieceLength, double holeHeight,
                                   double pieceHeight, short code, bool* admitted)
{
    KIV_ASSERT(piece != nullptr && admitted != nullptr);
    bool const tel = holeLength >= pieceLength && holeHeight >= pieceHeight;
    switch (code) {
    case 1: *admitted = tel; break;
    // A quarter turn swaps the extents. A piece 15 long and 40 high fails as drawn in a hole 50 by
    // 20, but passes here since 50 >= 40 and 20 >= 15, provided the turn is allowed.
    case 2: *admitted = holeLength >= pieceHeight && holeHeight >= pieceLength && piece->Get_Auto_Piece_Rot_90(); break;
    case 3: *admitted = tel && piece->Get_Auto_Piece_Sym_X() == kAutoPermis; break;
    case 4: *admitted = tel && piece->Get_Auto_Piece_Sym_Y() == kAutoPermis; break;
    case 5: *admitted = tel && piece->Get_Auto_Piece_Rot_180() == kAutoPermis; break;
    default: *admitted = false; break;
    }
}

// Changes the contour in place, each operation about its own centre, so a piece laid at the middle
// of a hole stays there. alsoHalfTurn counts for code 2 alone; code 1 and unknown codes change
// nothing.
void Operer_Contour_Selon_Position_Requise(CDbContourObject* contour, short code, bool alsoHalfTurn)
{
    KIV_ASSERT(contour != nullptr);
    t_Point2D const c = centreDe(contour);
    switch (code) {
    case 2:
        contour->Rot_Contour_90(c);
        if (alsoHalfTurn)
            contour->Rot_Contour_180(centreDe(contour));
        break;
    case 3: Sym_X_Contour(contour, c.y); break;
    case 4: Sym_Y_Contour(contour, c.x); break;
    case 5: contour->Rot_Contour_180(c); break;
    default: break;
    }
}

// Copies the level-0 list, both rectangles and the centre, which is all that
// Remettre_Contour_Etat_Initial needs; lists of other levels are not carried over. The new contour
// belongs to the caller.
void Dupliquer_Contour(CDbContourObject* contour, CDbContourObject** out)
{
    KIV_ASSERT(contour != nullptr);
    KIV_ASSERT(out != nullptr);
    auto* copie = new CDbContourObject;
    if (contour->Liste_Vect_Contour[0] != nullptr)
        Dupliquer_Liste_Vect(contour->Liste_Vect_Contour[0], &copie->Liste_Vect_Contour[0]);
    copie->Rect_Englobant = contour->Rect_Englobant;
    copie->Rect_Inter = contour->Rect_Inter;
    copie->Centre = contour->Centre;
    *out = copie;
}

// Writes the saved values into the target's existing points instead of replacing the list, so
// pointers to that list stay valid. It relies on the moves and turns in between having kept the
// number of points.
void Remettre_Contour_Etat_Initial(CDbContourObject const& saved, CDbContourObject* target)
{
    KIV_ASSERT(target != nullptr);
    CDbVecteursObjectTable const* source = saved.Liste_Vect_Contour[0];
    CDbVecteursObjectTable* cible = target->Liste_Vect_Contour[0];
    short const n = saved.Get_Nb_Points_Premier_Contour();
    // A shorter target would be written past its end.
    KIV_ASSERT(source != nullptr && cible != nullptr && cible->Get_Nb_Points() >= n);
    for (short i = 0; i < n; ++i)
        (*cible)[i].Deep_Copy((*source)[i]);
    target->Rect_Englobant = saved.Rect_Englobant;
    target->Rect_Inter = saved.Rect_Inter;
    target->Centre.Deep_Copy(saved.Centre);
}

// The first polygon of the right side is preferred, and the left is used when the right has no
// list or an empty one. The result is the piece's polygon itself, not a copy, so callers duplicate
// its points before moving anything; null when both sides are empty.
CDbPolygone* Le_Poly_Piece_Grandeur_Droite_Sinon_Gauche(CDbPieceObject* piece, short size)
{
    KIV_ASSERT(piece != nullptr);
    CDbPieceGrandeurObject const* taille = piece->Get_Piece_Grandeur(size);
    for (CDbPolygoneTable const* liste : {taille->Polys_Droite, taille->Polys_Gauche}) {
        if (liste != nullptr && !liste->isEmpty())
            return liste->front();
    }
    return nullptr;
}

// Works on W, a slightly grown copy of the contour, brought from outside the hole against the
// ceiling or the floor. If W then meets the opposite half, Faire_Contour_Placement_Dans_Trou takes
// over from that contact. The contour itself moves only once a place was found for W, and may then
// have moved even when *success ends false, so callers keep a copy.
void Recherche_Exhaustive_Dans_Trou(CDbMarkerDrawing* drawing, short layer, bool placement, bool followPrevious,
                                    Rect_Reel previous, CDbContourObject* contour, CDbVecteursObjectTable* hole,
                                    Rect_Reel holeRectangle, CDbContourObject* ceiling, CDbContourObject* floor,
                                    bool* success, short* err)
{
    KIV_ASSERT(drawing != nullptr && contour != nullptr && hole != nullptr && ceiling != nullptr && floor != nullptr);
    KIV_ASSERT(success != nullptr && err != nullptr && contour->Liste_Vect_Contour[0] != nullptr);
    CDbTissusObject* const tissu = drawing->Avoir_Tissu_Courant();
    KIV_ASSERT(tissu != nullptr);
    *success = false;
    *err = 0;
    Point_Extrema eT;
    Coord_Extreme_Liste_Vect(hole, &eT);

    CDbVecteursObjectTable* grandie = nullptr;
    // The growth leaves a small margin around the piece, so that contact found for W does not
    // become an overlap for the real outline.
    Aggrandir_Autour_Liste(false, kCroissanceEssai, false, contour->Liste_Vect_Contour[0], &grandie, err);
    if (*err != 0) {
        // The callers stop on the code; the search still runs on the contour as it is.
        Detruire_Liste_De_Vecteurs(&grandie);
        Dupliquer_Liste_Vect(contour->Liste_Vect_Contour[0], &grandie);
    }
    ContourEssai w(new CDbContourObject);
    w->Remplace_Contour(0, grandie);
    w->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    w->Rect_Inter = w->Rect_Englobant;
    // Taken once: the rightmost point handed to the clearing walk is where W started.
    Point_Extrema eW;
    Coord_Extreme_Contour(w.get(), &eW);

    // The search runs from this left limit to finCible: the span of the previous place when it is
    // followed, otherwise the whole width of the hole. The Y of the end target is that of the
    // hole's rightmost point in both cases.
    double const gaucheCible = followPrevious ? previous.Gauche : eT.Min_X.x;
    t_Point2D finCible(followPrevious ? previous.Droite : eT.Max_X.x, eT.Max_X.y);
    t_Point2D droitW = eW.Max_X;

    CDbContourObject* sommet = nullptr;
    CDbContourObject* segment = nullptr;
    short iSommet = 0;
    short iSegment = 0;
    // Holes touching the top edge of the layer are filled from the top, all others from the
    // bottom.
    if (sont_presque_egaux_Auto(holeRectangle.Haut, tissu->Get_Largeur_Layer_Tissu(layer))) {
        // The hole reaches the far selvedge: W goes up against the ceiling.
        deplacer(w.get(), t_Point2D(gaucheCible - eW.Min_X.x + kJeuContact, eT.Min_Y.y - eW.Max_Y.y));
        // Both search rectangles are stretched over the strip W can cross: W's up to the top of
        // the ceiling, the ceiling's down to the bottom of W. They restart from the bounding
        // rectangles each time, since the same ceiling serves several searches.
        w->Rect_Inter = w->Rect_Englobant;
        w->Rect_Inter.Haut = ceiling->Rect_Englobant.Haut;
        ceiling->Rect_Inter = ceiling->Rect_Englobant;
        ceiling->Rect_Inter.Bas = w->Rect_Englobant.Bas;
        // W starts with its top at the lowest point of the hole, so the distance is measured
        // upward and the climb from W's top to the ceiling's top is handed over with it. The call
        // also yields the vertex and segment that would touch first.
        double const d = Distance_Poly_A_Poly(w.get(), ceiling, ceiling->Rect_Englobant.Haut - w->Rect_Englobant.Haut,
                                              t_Point2D(0.0, 1.0), kTolerancePlacement, &sommet, &segment, &iSommet,
                                              &iSegment, false, true);
        // Stops kJeuContact short of contact, so that W does not count as overlapping the ceiling
        // it rests against.
        deplacer(w.get(), t_Point2D(0.0, d - kJeuContact));
        // If W clears the floor as well, the place is good as it stands. Otherwise the contact
        // just found and the end target go to the search that looks for another place.
        if (Liste_Vect_Intersection(w->Liste_Vect_Contour[0], floor->Liste_Vect_Contour[0], w->Rect_Englobant,
                                    floor->Rect_Englobant))
            Faire_Contour_Placement_Dans_Trou(drawing, placement, true, w.get(), ceiling, floor, sommet, segment,
                                              iSommet, iSegment, &droitW, &finCible, success);
        else
            *success = true;
    } else {
        // The mirror case: W starts with its bottom at the highest point of the hole and comes
        // down on the floor. Left limit 100 and W's leftmost point at 30 give a shift of 70 plus
        // kJeuContact along X.
        deplacer(w.get(), t_Point2D(gaucheCible - eW.Min_X.x + kJeuContact, eT.Max_Y.y - eW.Min_Y.y));
        w->Rect_Inter = w->Rect_Englobant;
        w->Rect_Inter.Bas = floor->Rect_Englobant.Bas;
        floor->Rect_Inter = floor->Rect_Englobant;
        floor->Rect_Inter.Haut = w->Rect_Englobant.Haut;
        double const d = Distance_Poly_A_Poly(w.get(), floor, w->Rect_Englobant.Bas - floor->Rect_Englobant.Bas,
                                              t_Point2D(0.0, -1.0), kTolerancePlacement, &sommet, &segment, &iSommet,
                                              &iSegment, false, false);
        // The distance is positive downward, hence the reversed sign: the contour goes down by d
        // less the contact gap.
        deplacer(w.get(), t_Point2D(0.0, kJeuContact - d));
        if (Liste_Vect_Intersection(w->Liste_Vect_Contour[0], ceiling->Liste_Vect_Contour[0], w->Rect_Englobant,
                                    ceiling->Rect_Englobant))
            Faire_Contour_Placement_Dans_Trou(drawing, placement, false, w.get(), floor, ceiling, sommet, segment,
                                              iSommet, iSegment, &droitW, &finCible, success);
        else
            *success = true;
    }
    if (!*success)
        return;

    // The search may end with W partly outside the hole, so its rectangle is checked against the
    // enlarged one first, a cheap test before the outlines are compared.
    Rect_Reel const large(holeRectangle.Gauche - kDebordTrou, holeRectangle.Haut + kDebordTrou,
                          holeRectangle.Droite + kDebordTrou, holeRectangle.Bas - kDebordTrou);
    Rect_Reel const& rw = w->Rect_Englobant;
    *success = rw.Gauche >= large.Gauche && rw.Bas >= large.Bas && rw.Droite <= large.Droite && rw.Haut <= large.Haut;
    // The piece contour follows W whatever the check decided.
    deplacer(contour, centreDe(w.get()) - centreDe(contour));
    // The last word goes to the real outline against the traced hole, because W was compared with
    // the two halves only.
    if (*success
        && Piece_En_Intersect_Trou(true, contour->Liste_Vect_Contour[0], hole, contour->Rect_Englobant, holeRectangle))
        *success = false;
}

// *position goes in as the code to try. On success the contour stays transformed and *angle holds
// the fine turn, 0 if none was needed; on failure the contour is as it came in, *position is 1 and
// *angle 0. Only the obstacles are tested here, not the hole's outline.
void Tester_Position_Si_Reussie_Sans_Intersection(CDbContourObject* contour, bool fineAllowed,
                                                  CDbContourObjectsTable& obstacles, short* position, double* angle,
                                                  bool* success)
{
    KIV_ASSERT(contour != nullptr && position != nullptr && angle != nullptr && success != nullptr);
    *angle = 0.0;
    // Two saved states: copie0 before the position is applied, for a complete failure, and copie1
    // after it, as the start of the negative turns.
    ContourEssai copie0 = dupliquer(contour);
    Operer_Contour_Selon_Position_Requise(contour, *position, false);
    ContourEssai copie1 = dupliquer(contour);
    auto libre = [&]() { return !Intersect_Contour_Avec_Liste_Contours(contour, obstacles); };
    *success = libre();
    if (*success)
        return;
    if (fineAllowed) {
        // A cancellation here only stops the turning.
        bool annule = false;
        *success = tournerEtEssayer(contour, 1.0, angle, &annule, libre);
        if (!*success) {
            // After four failed steps the contour stands at +40 degrees; without this the negative
            // turns would only go back over angles already tried.
            Remettre_Contour_Etat_Initial(*copie1, contour);
            annule = false;
            *success = tournerEtEssayer(contour, -1.0, angle, &annule, libre);
        }
    }
    if (!*success) {
        Remettre_Contour_Etat_Initial(*copie0, contour);
        *position = 1;
        *angle = 0.0;
    }
}

// Two kinds of failure: *err set when the digitising fails, or *built false with *err 0 when the
// outline lost too much area. Both leave *contour null. On success the new contour, already moved
// by offset, belongs to the caller.
void Creer_et_Dessiner_Une_Piece_Digitalisee(CDbPolygone* polygon, t_Point2D const& offset,
                                             CDbContourObject** contour, bool* built, short* err)
{
    KIV_ASSERT(polygon != nullptr);
    KIV_ASSERT(contour != nullptr);
    KIV_ASSERT(built != nullptr);
    KIV_ASSERT(err != nullptr);
    *err = 0;
    *built = true;
    *contour = nullptr;
    CDbContourObject* const source = polygon;
    CDbVecteursObjectTable* const liste = source->Get_Liste_Dernier_Contour();
    KIV_ASSERT(liste != nullptr);
    CDbVecteursObjectTable* digitalisee = nullptr;
    Digit_Liste_Vect_Out(kPasDigitalisation, liste, &digitalisee, err);
    if (*err != 0) {
        *built = false;
        Detruire_Liste_De_Vecteurs(&digitalisee);
        return;
    }
    // Areas are compared without sign, so the direction of the lists does not matter. An outline
    // of area 400 needs at least 300 after digitising; exactly 300 is kept.
    if (digitalisee == nullptr
        || std::fabs(Aire_Liste_Vect(digitalisee)) < kPartAireDigitalisee * std::fabs(Aire_Liste_Vect(liste))) {
        *built = false;
        Detruire_Liste_De_Vecteurs(&digitalisee);
        return;
    }
    auto* c = new CDbContourObject;
    c->Remplace_Contour(0, digitalisee);
    c->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    c->Rect_Inter = c->Rect_Englobant;
    deplacer(c, offset);
    *contour = c;
}

// Serves both eliminations and cancellations: *result is 3 when the cancellation value is 2, and
// -1 otherwise, with no cancellation at all included. A null argument skips that contour.
void Sortie_Cancel_Test_Eliminatoire_Ou_Preliminaire(CDbContourObject** contour, CDbContourObject** ceiling,
                                                     CDbContourObject** floor, short* result)
{
    KIV_ASSERT(result != nullptr);
    *result = annulation() == kAnnulationPropre ? kResultatAnnule : kResultatElimine;
    for (CDbContourObject** c : {contour, ceiling, floor}) {
        if (c != nullptr)
            Detruire_Contour(c);
    }
}

// The stages run from cheap to costly, and *result follows them: 1 until a size and its polygon
// are found, 2 until a place is found, then 0. When *err is set, *result keeps the stage reached.
// On success *position and *angle describe how the piece has to be turned.
void Test_Avant_De_Remplir_Un_Trou(CDbMarkerDrawing* drawing, short layer, bool placement, bool cross,
                                   bool* followPrevious, Rect_Reel* previous, CDbVecteursObjectTable* hole,
                                   Rect_Reel holeRectangle, CDbContourObjectsTable& obstacles, CDbPieceObject* piece,
                                   short* position, double* angle, bool* success, bool* eliminated, short* result,
                                   short* err)
{
    KIV_ASSERT(drawing != nullptr && followPrevious != nullptr && previous != nullptr && hole != nullptr);
    KIV_ASSERT(piece != nullptr && position != nullptr && angle != nullptr && success != nullptr);
    KIV_ASSERT(eliminated != nullptr && result != nullptr && err != nullptr);
    CDbTissusObject* const tissu = drawing->Avoir_Tissu_Courant();
    KIV_ASSERT(tissu != nullptr);
    *result = 1;
    *err = 0;
    *position = 0;
    *angle = 0.0;
    *success = false;
    *eliminated = false;
    // A cross test looks for a new place, so it never starts from a previous one.
    if (cross)
        *followPrevious = false;

    Rect_Reel const& r = holeRectangle;
    double const aireTrou = std::fabs(Aire_Liste_Vect(hole));
    double const longueurTrou = r.Droite - r.Gauche;
    double const hauteurTrou = r.Haut - r.Bas;
    t_Point2D const centreTrou((r.Gauche + r.Droite) / 2.0, (r.Haut + r.Bas) / 2.0);

    short code = 0;
    // Style numbers count from 1 while the lookup takes them from 0.
    CDbLayerGrandeursObjectTable* const repartition = drawing->Trouver_Liste_Grandeurs_Layer(
        static_cast<short>(piece->Get_No_Style_Piece() - 1), drawing->Get_Tissu_Courant(), &code);
    if (code != 0 || repartition == nullptr) {
        *err = kErreurPasDeListeDeGrandeurs;
        return;
    }
    short taille = 0;
    // Takes the first size that has garments on this layer and a piece quantity on either side;
    // with quantities 0, 0, 4 the third size is tested. That one size stands for the piece.
    for (short s = 1; s <= piece->Get_Nombre_De_Grandeurs_Piece() && taille == 0; ++s) {
        if (repartition->Quantite_Vetement_Par_Grandeur(tissu, layer, piece, s) > 0
            && (piece->Get_Qte_Piece_Grandeur_Layer(s, true, layer) > 0
                || piece->Get_Qte_Piece_Grandeur_Layer(s, false, layer) > 0))
            taille = s;
    }
    if (taille == 0)
        return;
    CDbPolygone* const poly = Le_Poly_Piece_Grandeur_Droite_Sinon_Gauche(piece, taille);
    if (poly == nullptr)
        return;
    *result = 2;
    CDbContourObject* const polyContour = poly;
    CDbVecteursObjectTable* const listePoly = polyContour->Get_Liste_Dernier_Contour();
    KIV_ASSERT(listePoly != nullptr);
    Rect_Reel const rp = polyContour->Rect_Englobant;
    double const longueurPiece = rp.Droite - rp.Gauche;
    double const hauteurPiece = rp.Haut - rp.Bas;
    // Either orientation will do here, without asking whether the quarter turn is allowed; admis
    // settles that position by position.
    bool const tient = (longueurPiece <= longueurTrou && hauteurPiece <= hauteurTrou)
        || (hauteurPiece <= longueurTrou && longueurPiece <= hauteurTrou);
    // Compares the full outline even in a cross test, so a piece larger than the hole is dropped
    // before a cross could slip through it.
    if (aireTrou < std::fabs(Aire_Liste_Vect(listePoly)) || !tient)
        return;

    t_Point2D const decalage = centreTrou - centreDe(polyContour);
    CDbContourObject* g = nullptr;
    if (cross) {
        // The cross keeps the rectangle and centre of the whole polygon, so it is centred and
        // turned as the piece would be.
        if (CDbVecteursObjectTable* croix = croixDesExtremes(listePoly)) {
            g = new CDbContourObject;
            g->Remplace_Contour(0, croix);
            g->Rect_Englobant = rp;
            g->Rect_Inter = rp;
            g->Centre = polyContour->Centre;
            deplacer(g, decalage);
        } else {
            bool construit = false;
            // When no cross can be built, the digitised outline takes its place. If that one is
            // unusable too, the piece is marked eliminated, which is not the same as finding no
            // place.
            Creer_et_Dessiner_Une_Piece_Digitalisee(poly, decalage, &g, &construit, err);
            if (*err != 0)
                return;
            if (!construit) {
                *eliminated = true;
                Sortie_Cancel_Test_Eliminatoire_Ou_Preliminaire(&g, nullptr, nullptr, result);
                return;
            }
        }
    } else {
        g = new CDbContourObject;
        CDbVecteursObjectTable* copie = nullptr;
        Dupliquer_Liste_Vect(listePoly, &copie);
        g->Remplace_Contour(0, copie);
        g->Rect_Englobant = rp;
        g->Rect_Inter = rp;
        g->Centre = vecteur((rp.Gauche + rp.Droite) / 2.0, (rp.Haut + rp.Bas) / 2.0);
        deplacer(g, decalage);
    }
    CDbContourObject* plafond = nullptr;
    CDbContourObject* plancher = nullptr;
    // Every way out below frees the test contour and the two halves, an exception of
    // the search included.
    auto const liberer = qScopeGuard([&]() {
        // The pointers are captured by reference, so the halves made later by Diviser_Contour_Trou
        // are covered although they are still null here.
        Detruire_Contour(&g);
        Detruire_Contour(&plafond);
        Detruire_Contour(&plancher);
    });
    auto annuler = [&]() { Sortie_Cancel_Test_Eliminatoire_Ou_Preliminaire(&g, &plafond, &plancher, result); };
    bool const fine = rotationFinePermise(piece);
    // Uses the extents of the unturned polygon, as the position codes expect; fine rotations are
    // not taken into account.
    auto admis = [&](short code) {
        bool oui = false;
        Teste_Admis_Selon_Contraintes(piece, longueurTrou, longueurPiece, hauteurTrou, hauteurPiece, code, &oui);
        return oui;
    };

    // At the centre of the hole first.
    for (short j = 1; j <= 5 && !*success && annulation() == 0; ++j) {
        if (admis(j)) {
            *position = j;
            Tester_Position_Si_Reussie_Sans_Intersection(g, fine, obstacles, position, angle, success);
        } else {
            *angle = 0.0;
        }
    }
    // Checked before the success, so a cancellation wins over a place found at the centre.
    if (annulation() != 0) {
        annuler();
        return;
    }
    if (*success) {
        if (cross)
            *followPrevious = false;
    } else {
        // The split is put off until the centre has failed, and one pair of halves then serves all
        // positions.
        Diviser_Contour_Trou(hole, &plafond, &plancher, err);
        if (*err != 0)
            return;
        for (short v = 1; v <= 5 && !*success && annulation() == 0; ++v) {
            if (!admis(v))
                continue;
            // copie0 is the contour at the centre of the hole before this position, copie1 the
            // same with the position applied. Both are needed because the search moves g as well
            // as turning it.
            ContourEssai copie0 = dupliquer(g);
            *position = v;
            Operer_Contour_Selon_Position_Requise(g, v, false);
            ContourEssai copie1 = dupliquer(g);
            if (annulation() != 0) {
                annuler();
                return;
            }
            // An error stops the turning too; it is read before the success.
            auto chercher = [&]() {
                // A successful step returns true, but so does an error, to end the turning loop at
                // once; hence *err must be read before trouve is believed.
                if (cross)
                    *followPrevious = false;
                Recherche_Exhaustive_Dans_Trou(drawing, layer, placement, *followPrevious, *previous, g, hole, r,
                                               plafond, plancher, success, err);
                return *err != 0 || *success;
            };
            chercher();
            if (*err != 0)
                return;
            if (!*success && fine) {
                bool annule = false;
                bool trouve = tournerEtEssayer(g, 1.0, angle, &annule, chercher);
                if (!trouve && !annule) {
                    // Brings back both the place at the centre and the unturned state, so that the
                    // negative steps start from 0 and not from +40.
                    Remettre_Contour_Etat_Initial(*copie1, g);
                    trouve = tournerEtEssayer(g, -1.0, angle, &annule, chercher);
                }
                if (*err != 0)
                    return;
                // Unlike at the centre, a cancellation during these turns ends the whole test.
                if (annule) {
                    annuler();
                    return;
                }
                if (!trouve) {
                    Remettre_Contour_Etat_Initial(*copie1, g);
                    // The next position must start from the contour as it was before this one,
                    // otherwise the transformations would pile up.
                    Remettre_Contour_Etat_Initial(*copie0, g);
                }
            } else if (!*success) {
                Remettre_Contour_Etat_Initial(*copie0, g);
            }
            if (*success) {
                *position = v;
                // A place found with the cross is handed back through *followPrevious and
                // *previous, so that a later call given these values without cross searches near
                // it and not over the whole hole.
                if (cross) {
                    *followPrevious = true;
                    // The right limit leaves half a piece length of room beyond the place found,
                    // but never passes the hole: with a right edge at 70, a length of 40 and a
                    // hole ending at 85, min(85, 90) gives 85.
                    Rect_Reel const& rg = g->Rect_Englobant;
                    *previous = Rect_Reel(rg.Gauche, rg.Haut, std::min(r.Droite, rg.Droite + longueurPiece / 2.0),
                                          rg.Bas);
                }
            }
        }
    }
    *result = *success ? 0 : 2;
}

} // namespace KivSystem
