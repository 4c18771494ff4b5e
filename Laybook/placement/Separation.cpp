#include "Laybook/placement/Separation.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/placement/Compaction.h"
#include "Laybook/placement/Placement_p.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KivSystem {

namespace {

// The farthest a slide back searches: the largest X of a marker.
constexpr double kPorteeMax = 5000.0;
// A polygon this far below the lower edge or before the start is brought back.
constexpr double kHorsQuadrant = -0.000066;

void deplacerChaine(CDbContourObject* chain, t_Point2D const& v);

double hauteur(Rect_Reel const& r)
{
    return r.Haut - r.Bas;
}

double largeur(Rect_Reel const& r)
{
    return r.Droite - r.Gauche;
}

// Signed sum of the components of the moves from the starts, the measure every choice
// between separations compares.
double cout(t_Point2D const& s1, t_Point2D const& e1, t_Point2D const& s2, t_Point2D const& e2)
{
    return (e1.x - s1.x) + (e1.y - s1.y) + (e2.x - s2.x) + (e2.y - s2.y);
}

void deplacerVers(CDbContourObject* c, t_Point2D const& centre)
{
    Add_Vect_Contour_Si(c, vecteur(centre.x - c->Centre.x, centre.y - c->Centre.y));
}

int iterationsAvantPousser()
{
    return Tronquer_Int32_Sature(CDbMarkerShareGlobales::instance()->getIterationsAvantPousser());
}

// A contour reading another's top level as its own level 0, for the distance routine,
// which only reads level 0. The list is shared, never freed here.
class ContourDeTravail
{
public:
    explicit ContourDeTravail(CDbContourObject const& source)
    {
        Contour.Block_Numero = source.Block_Numero;
        Contour.Block_Relation = source.Block_Relation;
        Contour.Block_Sorte = source.Block_Sorte;
        Contour.No_Section = source.No_Section;
        Contour.Liste_Vect_Contour[0] = source.Get_Liste_Dernier_Contour();
        Contour.Centre = source.Centre;
        Contour.Rect_Englobant = source.Rect_Englobant;
        Contour.Rect_Inter = source.Rect_Englobant;
    }
    ContourDeTravail(ContourDeTravail const&) = delete;
    ContourDeTravail& operator=(ContourDeTravail const&) = delete;
    ~ContourDeTravail() { Contour.Liste_Vect_Contour[0] = nullptr; }

    CDbContourObject Contour;
};

bool seChevauchent(CDbContourObject* c1, CDbContourObject* c2)
{
    if (c1 == c2)
        return false;
    CDbVecteursObjectTable* const l1 = c1->Get_Liste_Dernier_Contour();
    CDbVecteursObjectTable* const l2 = c2->Get_Liste_Dernier_Contour();
    KIV_ASSERT(l1 != nullptr && l2 != nullptr);
    return Liste_Vect_Intersection(t_Acces_Liste_Vecteurs(l1), t_Acces_Liste_Vecteurs(l2), c1->Rect_Englobant,
                                   c2->Rect_Englobant);
}

// Probes a push of the candidate by the vector and its slide back in the direction,
// and answers the net move along the push's axis; the candidate ends where it was.
double coutPoussee(CDbContourObject* fixe, CDbContourObject* candidat, double dx, double dy, short direction)
{
    Add_Vect_Contour_Si(candidat, vecteur(dx, dy));
    CDbMarkPointObject retour;
    Distance_Poly_A_Poly_Ortho_Plus(fixe, candidat, direction, &retour);
    Add_Vect_Contour_Si(candidat, vecteur(-dx, -dy));
    return direction == 3 ? dy + retour.y : dx + retour.x;
}

} // namespace

void Add_Vect_Contour_Si(CDbContourObject* chain, CDbMarkPointObject const& v)
{
    KIV_ASSERT(chain != nullptr);
    if (!vecteurNul(v))
        deplacerChaine(chain, v);
}

namespace {

void deplacerChaine(CDbContourObject* chain, t_Point2D const& v)
{
    t_Point2D const d(v.x, v.y);
    CDbContourObjectIter iter(chain);
    CDbContourObject* c = nullptr;
    while (iter.Suivant(&c)) {
        for (short level = 0; level <= c->Index_Transfo && level < 4; ++level) {
            if (c->Liste_Vect_Contour[level] != nullptr)
                c->Liste_Vect_Contour[level]->Add_Vect_Liste_Vect(d);
        }
        c->Rect_Englobant = Add_Vect_Rect(d, c->Rect_Englobant);
        c->Centre.x += d.x;
        c->Centre.y += d.y;
    }
}

} // namespace

short Distance_Poly_A_Poly_Ortho_Plus(CDbContourObject* fixed, CDbContourObject* moving, short direction,
                                      CDbMarkPointObject* out)
{
    KIV_ASSERT(fixed != nullptr && moving != nullptr && out != nullptr);
    *out = vecteur(0.0, 0.0);
    short const resultat = static_cast<short>(direction - 1);
    // With no axis to slide along there is nothing to measure: a bound taken as a
    // distance would throw the contour across the fabric.
    if (direction < 1 || direction > 4)
        return resultat;

    ContourDeTravail f(*fixed);
    ContourDeTravail m(*moving);
    Rect_Reel const& rf = f.Contour.Rect_Englobant;
    Rect_Reel const& rm = m.Contour.Rect_Englobant;
    Rect_Reel& fm = m.Contour.Rect_Inter;
    Rect_Reel& ff = f.Contour.Rect_Inter;
    double q = kPorteeMax;
    switch (direction) {
    case 1:
        fm.Gauche = rf.Gauche;
        q = rf.Gauche - rm.Gauche;
        break;
    case 2:
        fm.Droite = rf.Droite;
        q = rf.Droite - rm.Droite;
        break;
    case 3:
        fm.Bas = rf.Bas;
        q = rf.Bas - rm.Bas;
        break;
    default:
        fm.Haut = rf.Haut;
        q = rf.Haut - rm.Haut;
        break;
    }
    // The fixed contour's window: its own extent across the travel, clipped to the
    // moving window (inverted, so holding nothing, when they do not meet), and the
    // moving window's extent along it.
    if (direction <= 2) {
        ff.Gauche = fm.Gauche;
        ff.Droite = fm.Droite;
        ff.Bas = std::max(rf.Bas, fm.Bas);
        ff.Haut = std::min(rf.Haut, fm.Haut);
    } else {
        ff.Bas = fm.Bas;
        ff.Haut = fm.Haut;
        ff.Gauche = std::max(rf.Gauche, fm.Gauche);
        ff.Droite = std::min(rf.Droite, fm.Droite);
    }

    double const d = Distance_Poly_A_Poly_Ortho(m.Contour, f.Contour, q, direction);
    double v = std::fabs(d) < kPorteeMax ? d : std::copysign(kPorteeMax, d);
    if (!Egal_Zero(d, kZero))
        v = v > 0.0 ? v - kZero : v + kZero;
    if (direction <= 2)
        out->x = v;
    else
        out->y = v;
    return resultat;
}

void Pousser_Le_Poly_Inter_Pour_Degager(CDbContourObject* fixed, CDbContourObject* moving, CDbMarkPointObject push)
{
    KIV_ASSERT(fixed != nullptr && moving != nullptr);
    if (fixed == moving)
        return;
    short const direction = push.y >= kZero ? 3 : (push.x >= kZero ? 1 : 0);
    Add_Vect_Contour_Si(moving, push);
    CDbMarkPointObject retour;
    Distance_Poly_A_Poly_Ortho_Plus(fixed, moving, direction, &retour);
    // Applied as measured: a slide of exactly the touching margin rounds to just under
    // the zero tolerance, and the move test would leave twice the margin between them.
    deplacerChaine(moving, retour);
}

void Choisir_Et_Degager_En_X_Ou_En_Y(CDbContourObject* first, CDbContourObject* second)
{
    KIV_ASSERT(first != nullptr && second != nullptr);
    Rect_Reel const r1 = first->Rect_Englobant;
    Rect_Reel const r2 = second->Rect_Englobant;
    Rect_Reel const inter = Intersection_Rectangle(&r1, &r2);

    // The one that stands out on the far side moves; the other stays.
    bool const secondEnY = r2.Haut > inter.Haut && inter.Bas > r1.Bas;
    CDbContourObject* const enY = secondEnY ? second : first;
    double const coutY = coutPoussee(secondEnY ? first : second, enY, 0.0, hauteur(inter), 3);

    bool const secondEnX = r2.Droite > inter.Droite && inter.Gauche > r1.Gauche;
    CDbContourObject* const enX = secondEnX ? second : first;
    double const coutX = coutPoussee(secondEnX ? first : second, enX, largeur(inter), 0.0, 1);

    if (coutX > coutY)
        Add_Vect_Contour_Si(enY, vecteur(0.0, coutY));
    else
        Add_Vect_Contour_Si(enX, vecteur(coutX, 0.0));
}

void Liberer_Les_Polys_Imbriques_Par_Direction(CDbContourObject* c1, CDbContourObject* c2, CDbMarkPointObject step1,
                                               CDbMarkPointObject step2, double limit, short* err, bool* freed)
{
    KIV_ASSERT(c1 != nullptr && c2 != nullptr && err != nullptr && freed != nullptr);
    *err = 0;
    *freed = false;
    int const n = iterationsAvantPousser();
    t_Point2D const depart1(c1->Centre.x, c1->Centre.y);
    t_Point2D const depart2(c2->Centre.x, c2->Centre.y);
    if (n < 1)
        return;

    double somme = 0.0;
    for (int chevauchements = 0;;) {
        Add_Vect_Contour_Si(c2, step2);
        Add_Vect_Contour_Si(c1, step1);
        somme += step1.x + step1.y + step2.x + step2.y;
        if (!seChevauchent(c1, c2)) {
            *freed = true;
            return;
        }
        ++chevauchements;
        if (chevauchements >= n || somme > limit) {
            deplacerVers(c1, depart1);
            deplacerVers(c2, depart2);
            return;
        }
    }
}

double Partie_Vue_Par_Regardant_En_Y(Rect_Reel r, Rect_Reel s)
{
    double const m = std::min(largeur(r), largeur(s));
    if (s.Gauche < r.Droite && r.Droite < s.Droite)
        return (r.Droite - s.Gauche) / m;
    if (s.Gauche < r.Gauche && r.Gauche < s.Droite)
        return (s.Droite - r.Gauche) / m;
    return 0.0;
}

double Partie_Vue_Par_Regardant_En_X(Rect_Reel r, Rect_Reel s)
{
    double const m = std::min(hauteur(r), hauteur(s));
    if (s.Bas < r.Haut && r.Haut < s.Haut)
        return (r.Haut - s.Bas) / m;
    if (s.Bas < r.Bas && r.Bas < s.Haut)
        return (s.Haut - r.Bas) / m;
    return 0.0;
}

bool Deux_Rectangle_Se_Croisent_Au_Complet_En_Y(Rect_Reel r, Rect_Reel s)
{
    return (r.Gauche >= s.Gauche && r.Droite <= s.Droite) || (s.Gauche >= r.Gauche && s.Droite <= r.Droite);
}

bool Deux_Rectangle_Se_Croisent_Au_Complet_En_X(Rect_Reel r, Rect_Reel s)
{
    return (r.Bas >= s.Bas && r.Haut <= s.Haut) || (s.Bas >= r.Bas && s.Haut <= r.Haut);
}

void Traiter_Par_Meilleur_Chemin_Degager(CDbMarkPointObject a1, CDbMarkPointObject b1, CDbMarkPointObject a2,
                                         CDbMarkPointObject b2, CDbMarkPointObject a3, CDbMarkPointObject b3,
                                         CDbContourObject* p, CDbContourObject* q, short* err)
{
    KIV_ASSERT(p != nullptr && q != nullptr && err != nullptr);
    *err = 0;
    // Costs are sums of unit steps: a whole third of the trial count is cheap enough.
    double const assezBon = iterationsAvantPousser() / 3;
    t_Point2D const sp(p->Centre.x, p->Centre.y);
    t_Point2D const sq(q->Centre.x, q->Centre.y);
    CDbMarkPointObject const* const pas[3][2] = {{&a1, &b1}, {&a2, &b2}, {&a3, &b3}};

    double limite = kPorteeMax;
    bool candidat = false;
    double coutCandidat = 0.0;
    t_Point2D candidatP;
    t_Point2D candidatQ;
    for (int k = 0; k < 3; ++k) {
        bool libres = false;
        Liberer_Les_Polys_Imbriques_Par_Direction(p, q, *pas[k][0], *pas[k][1], limite, err, &libres);
        if (*err != 0)
            return;
        if (!libres)
            continue;
        t_Point2D const atteintP(p->Centre.x, p->Centre.y);
        t_Point2D const atteintQ(q->Centre.x, q->Centre.y);
        double const c = cout(sp, atteintP, sq, atteintQ);
        if (c <= assezBon)
            return;
        if (!candidat) {
            // A first path that freed them sets the price; a later one is all there is.
            if (k > 0)
                return;
            candidat = true;
        } else if (c == coutCandidat) {
            // A tie stays where it got to, and the next path starts from there.
            continue;
        } else if (c > coutCandidat) {
            // The final step of a freeing is not held to the limit, so a path may end
            // dearer than the candidate: it is no candidate, and the next path starts
            // from the same place as the others.
            deplacerVers(p, sp);
            deplacerVers(q, sq);
            continue;
        }
        coutCandidat = c;
        limite = c;
        candidatP = atteintP;
        candidatQ = atteintQ;
        deplacerVers(p, sp);
        deplacerVers(q, sq);
    }
    if (candidat) {
        deplacerVers(p, candidatP);
        deplacerVers(q, candidatQ);
    }
}

namespace {

// The eight elementary tries, each pair of unit steps from where the pair stands, the
// cheapest that frees them kept: true when the pair was moved there. A code from the
// freeing step ends the tries with the pair where that try began.
bool Essais_Elementaires(CDbContourObject* c1, CDbContourObject* c2, short* err)
{
    static double const essais[8][4] = {
        {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 1, 1}, {0, 1, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 0}, {1, 0, 0, 1}, {1, 1, 0, 0},
    };
    double limite = kPorteeMax;
    double meilleur = kPorteeMax;
    bool retenu = false;
    t_Point2D retenu1;
    t_Point2D retenu2;
    for (auto const& e : essais) {
        t_Point2D const debut1(c1->Centre.x, c1->Centre.y);
        t_Point2D const debut2(c2->Centre.x, c2->Centre.y);
        bool libres = false;
        Liberer_Les_Polys_Imbriques_Par_Direction(c1, c2, vecteur(e[0], e[1]), vecteur(e[2], e[3]), limite, err,
                                                  &libres);
        if (*err != 0)
            return false;
        t_Point2D const atteint1(c1->Centre.x, c1->Centre.y);
        t_Point2D const atteint2(c2->Centre.x, c2->Centre.y);
        double const c = cout(debut1, atteint1, debut2, atteint2);
        deplacerVers(c1, debut1);
        deplacerVers(c2, debut2);
        if (libres && c < meilleur) {
            meilleur = c;
            limite = c;
            retenu = true;
            retenu1 = atteint1;
            retenu2 = atteint2;
        }
    }
    if (!retenu || meilleur == kPorteeMax)
        return false;
    deplacerVers(c1, retenu1);
    deplacerVers(c2, retenu2);
    return true;
}

// Choosing X or Y for a pair where one lies inside the other: the push by the overlap's
// width or height may leave the inner one still inside, and the slide back may then run
// past the start. Such a move is undone and the elementary tries free the pair instead;
// when none does, a move backwards is not made at all.
void Choisir_Sans_Reculer(CDbContourObject* first, CDbContourObject* second, CDbContourObject* c1, CDbContourObject* c2,
                          short* err)
{
    t_Point2D const depart1(c1->Centre.x, c1->Centre.y);
    t_Point2D const depart2(c2->Centre.x, c2->Centre.y);
    Choisir_Et_Degager_En_X_Ou_En_Y(first, second);
    bool const recule = c1->Centre.x - depart1.x < -kZero || c1->Centre.y - depart1.y < -kZero
        || c2->Centre.x - depart2.x < -kZero || c2->Centre.y - depart2.y < -kZero;
    if (!recule && !seChevauchent(c1, c2))
        return;
    t_Point2D const choix1(c1->Centre.x, c1->Centre.y);
    t_Point2D const choix2(c2->Centre.x, c2->Centre.y);
    deplacerVers(c1, depart1);
    deplacerVers(c2, depart2);
    if (Essais_Elementaires(c1, c2, err) || *err != 0 || recule)
        return;
    // Nothing frees them: a forward move that at least gets part of the way stays.
    deplacerVers(c1, choix1);
    deplacerVers(c2, choix2);
}

// The last resort for a pair that the moves before leave overlapping (an overlap deeper
// than the trial count reaches, or no trial steps at all): one contour pushed right past
// the other's rectangle, or up past it, then slid back until just short of touching. The
// pair overlaps where the contour stood before the push, so the slide meets the other
// contour before it gets back there: the pair ends apart and nothing moves backwards.
// Of the four pushes the cheapest is taken, X before Y and c1 before c2 on a tie.
void Degager_Au_Dela(CDbContourObject* c1, CDbContourObject* c2)
{
    CDbContourObject* const candidats[2][2] = {{c1, c2}, {c2, c1}};
    CDbContourObject* retenu = nullptr;
    t_Point2D deplacement;
    double meilleur = 0.0;
    for (short direction : {1, 3}) {
        for (auto const& paire : candidats) {
            CDbContourObject* const mobile = paire[0];
            Rect_Reel const& rm = mobile->Rect_Englobant;
            Rect_Reel const& ro = paire[1]->Rect_Englobant;
            double const dx = direction == 1 ? ro.Droite - rm.Gauche : 0.0;
            double const dy = direction == 3 ? ro.Haut - rm.Bas : 0.0;
            double const c = coutPoussee(paire[1], mobile, dx, dy, direction);
            if (retenu == nullptr || c < meilleur) {
                retenu = mobile;
                meilleur = c;
                deplacement = direction == 1 ? t_Point2D(c, 0.0) : t_Point2D(0.0, c);
            }
        }
    }
    Add_Vect_Contour_Si(retenu, vecteur(deplacement.x, deplacement.y));
}

} // namespace

void Valider_Deplacement_Ou_Refaire(CDbMarkPointObject start1, CDbMarkPointObject start2, CDbMarkPointObject end1,
                                    CDbMarkPointObject end2, CDbContourObject* c1, CDbContourObject* c2, short* err)
{
    KIV_ASSERT(c1 != nullptr && c2 != nullptr && err != nullptr);
    *err = 0;
    t_Point2D const d1(end1.x - start1.x, end1.y - start1.y);
    t_Point2D const d2(end2.x - start2.x, end2.y - start2.y);
    double const seuilX = 0.3 * std::min(largeur(c1->Rect_Englobant), largeur(c2->Rect_Englobant));
    double const seuilY = 0.3 * std::min(hauteur(c1->Rect_Englobant), hauteur(c2->Rect_Englobant));
    // Signed: a move towards smaller X or Y is never too large.
    if (!(d1.x >= seuilX || d2.x >= seuilX || d1.y >= seuilY || d2.y >= seuilY))
        return;

    Add_Vect_Contour_Si(c1, vecteur(-d1.x, -d1.y));
    Add_Vect_Contour_Si(c2, vecteur(-d2.x, -d2.y));
    if (Essais_Elementaires(c1, c2, err) || *err != 0)
        return;
    Add_Vect_Contour_Si(c1, vecteur(d1.x, d1.y));
    Add_Vect_Contour_Si(c2, vecteur(d2.x, d2.y));
}

void Liberer_Les_Deux_Polygones(CDbContourObject* c1, CDbContourObject* c2, short* err)
{
    KIV_ASSERT(c1 != nullptr && c2 != nullptr && err != nullptr);
    *err = 0;
    CDbMarkPointObject const start1 = vecteur(c1->Centre.x, c1->Centre.y);
    CDbMarkPointObject const start2 = vecteur(c2->Centre.x, c2->Centre.y);
    Rect_Reel const r1 = c1->Rect_Englobant;
    Rect_Reel const r2 = c2->Rect_Englobant;
    Rect_Reel const inter = Intersection_Rectangle(&r1, &r2);

    double oY = 0.0;
    if (!(r2.Gauche > r1.Droite || r1.Gauche > r2.Droite || inter.Vide))
        oY = Deux_Rectangle_Se_Croisent_Au_Complet_En_Y(r1, r2) ? 1.0 : Partie_Vue_Par_Regardant_En_Y(r2, r1);
    double oX = 0.0;
    if (!(r2.Bas > r1.Haut || r1.Bas > r2.Haut || inter.Vide))
        oX = Deux_Rectangle_Se_Croisent_Au_Complet_En_X(r1, r2) ? 1.0 : Partie_Vue_Par_Regardant_En_X(r2, r1);

    bool const profond = !inter.Vide && hauteur(inter) >= 0.75 * std::min(hauteur(r1), hauteur(r2))
        && largeur(inter) >= 0.75 * std::min(largeur(r1), largeur(r2));
    if (profond) {
        CDbContourObject* z = nullptr;
        CDbContourObject* y = nullptr;
        if (hauteur(r1) >= hauteur(r2) && largeur(r1) >= largeur(r2)) {
            z = c1;
            y = c2;
        } else if (hauteur(r2) >= hauteur(r1) && largeur(r2) >= largeur(r1)) {
            z = c2;
            y = c1;
        }
        if (z == nullptr) {
            // Crossing: each stands out of the other on some side.
            Choisir_Sans_Reculer(c1, c2, c1, c2, err);
        } else {
            Rect_Reel const ry = y->Rect_Englobant;
            int const coins = (Est_Dans_Contour(vecteur(ry.Droite, ry.Haut), *z) ? 8 : 0)
                | (Est_Dans_Contour(vecteur(ry.Gauche, ry.Haut), *z) ? 4 : 0)
                | (Est_Dans_Contour(vecteur(ry.Droite, ry.Bas), *z) ? 2 : 0)
                | (Est_Dans_Contour(vecteur(ry.Gauche, ry.Bas), *z) ? 1 : 0);
            // Per corner pattern (TR, TL, BR, BL as bits 8 to 1): the steps of the
            // inner contour and of the outer one, each as (X, Y); several pairs are
            // tried in turn and the cheapest kept.
            enum Action { Choisir, Libre, Meilleur, ChoisirC1C2 };
            struct Entree
            {
                Action action;
                double pas[3][4];
            };
            static Entree const table[16] = {
                /* 0000 */ {ChoisirC1C2, {}},
                /* 0001 */ {Meilleur, {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}}},
                /* 0010 */ {Meilleur, {{0, 0, 1, 0}, {0, 1, 0, 0}, {0, 1, 1, 0}}},
                /* 0011 */ {Libre, {{0, 1, 0, 0}}},
                /* 0100 */ {Meilleur, {{1, 0, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 1}}},
                /* 0101 */ {Libre, {{1, 0, 0, 0}}},
                /* 0110 */ {Libre, {{0, 0, 1, 1}}},
                /* 0111 */ {Libre, {{1, 1, 0, 0}}},
                /* 1000 */ {Meilleur, {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}}},
                /* 1001 */ {Choisir, {}},
                /* 1010 */ {Libre, {{0, 0, 1, 1}}},
                /* 1011 */ {Libre, {{0, 1, 1, 0}}},
                /* 1100 */ {Libre, {{0, 0, 0, 1}}},
                /* 1101 */ {Libre, {{1, 0, 0, 1}}},
                /* 1110 */ {Libre, {{0, 0, 1, 1}}},
                /* 1111 */ {Choisir, {}},
            };
            Entree const& e = table[coins];
            auto pasY = [&e](int k) { return vecteur(e.pas[k][0], e.pas[k][1]); };
            auto pasZ = [&e](int k) { return vecteur(e.pas[k][2], e.pas[k][3]); };
            switch (e.action) {
            case Choisir:
                Choisir_Sans_Reculer(y, z, c1, c2, err);
                break;
            case ChoisirC1C2:
                Choisir_Sans_Reculer(c1, c2, c1, c2, err);
                break;
            case Libre: {
                bool libres = false;
                Liberer_Les_Polys_Imbriques_Par_Direction(y, z, pasY(0), pasZ(0), kPorteeMax, err, &libres);
                break;
            }
            case Meilleur:
                Traiter_Par_Meilleur_Chemin_Degager(pasY(0), pasZ(0), pasY(1), pasZ(1), pasY(2), pasZ(2), y, z, err);
                break;
            }
        }
    } else if (oY > oX) {
        // The one that stands out above is lifted by the overlap's height.
        bool const second = r2.Haut > inter.Haut && inter.Bas > r1.Bas;
        Pousser_Le_Poly_Inter_Pour_Degager(second ? c1 : c2, second ? c2 : c1, vecteur(0.0, hauteur(inter)));
    } else {
        bool const second = r2.Droite > inter.Droite && inter.Gauche > r1.Gauche;
        Pousser_Le_Poly_Inter_Pour_Degager(second ? c1 : c2, second ? c2 : c1, vecteur(largeur(inter), 0.0));
    }

    if (*err != 0)
        return;
    // Every path above may leave the pair overlapping when the trial count is too small
    // for its steps; a pair is never left that way. The validation after it only trades
    // that move for an elementary one that frees the pair.
    if (seChevauchent(c1, c2))
        Degager_Au_Dela(c1, c2);
    Valider_Deplacement_Ou_Refaire(start1, start2, c1->Centre, c2->Centre, c1, c2, err);
}

void Eliminer_Overlaps_Liste_Polygones(CDbPolygoneTable* list, short* err)
{
    KIV_ASSERT(list != nullptr && err != nullptr);
    *err = 0;
    CDbMarkerShareGlobales* const globales = CDbMarkerShareGlobales::instance();

    // The overlapping polygons after the previous pass and their centres then; the
    // list refers to polygons of the input, owning none.
    CDbPolygoneTable precedent;
    std::vector<t_Point2D> centresPrecedents;
    for (int passe = 0; passe < kPassesEliminationOverlapsMax; ++passe) {
        if (passe > 0 && globales->getMaCancellation() != 0)
            return;
        for (int i = 0; i < list->size(); ++i) {
            CDbPolygone* const p = list->at(i);
            KIV_ASSERT(p != nullptr);
            t_Point2D v(0.0, 0.0);
            if (p->Rect_Englobant.Bas < kHorsQuadrant)
                v.y = -p->Rect_Englobant.Bas;
            if (p->Rect_Englobant.Gauche < kHorsQuadrant)
                v.x = -p->Rect_Englobant.Gauche;
            if (!vecteurNul(v))
                Add_Vect_Poly_Si(p, v);

            CDbPolygone* partenaire = nullptr;
            Intersect_Poly_Avec_Liste_Polygones(p, list, err, &partenaire);
            if (*err != 0)
                return;
            if (partenaire != nullptr) {
                Liberer_Les_Deux_Polygones(p, partenaire, err);
                if (*err != 0)
                    return;
            }
        }

        CDbPolygoneTable chevauchants;
        for (CDbPolygone* p : *list) {
            CDbPolygone* partenaire = nullptr;
            Intersect_Poly_Avec_Liste_Polygones(p, list, err, &partenaire);
            if (*err != 0)
                return;
            if (partenaire == nullptr)
                continue;
            short const deja = Index_Poly_A_Placer_Dans_Liste_XX(&chevauchants, p, err);
            if (*err != 0)
                return;
            if (deja == 0)
                chevauchants.Ajouter_Polygone_Liste_Polygones(p);
        }
        std::vector<t_Point2D> centres;
        centres.reserve(static_cast<size_t>(chevauchants.size()));
        for (CDbPolygone* p : chevauchants)
            centres.emplace_back(p->Centre.x, p->Centre.y);

        bool continuer = passe == 0;
        if (!continuer && chevauchants.size() == precedent.size()) {
            for (int k = 0; k < precedent.size() && !continuer; ++k) {
                int const j = chevauchants.indexOf(precedent.at(k));
                continuer
                    = j < 0 || !centres[static_cast<size_t>(j)].equal(centresPrecedents[static_cast<size_t>(k)], kZero);
            }
        }
        if (!continuer)
            return;
        precedent = chevauchants;
        centresPrecedents.swap(centres);
    }
}

} // namespace KivSystem
