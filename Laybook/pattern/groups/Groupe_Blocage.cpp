/*
 * Grows or shrinks the outlines of a group by a distance, or builds a rectangular block around the
 * group's piece, graded size by size. In the first case the bounds decide whether a shrink is
 * allowed, corner points are offset, curves are recalculated from their moved points, and the
 * group is rebuilt against a copy taken beforehand. In the second, the enlarged bounds give the
 * rectangle, then one desized copy of the group per size gives the offsets of its corners.
 */
#include "Laybook/pattern/groups/Groupe_Blocage.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/groups/Groupe_Formes.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Groupes_p.h"
#include "Laybook/pattern/groups/Recalculeur_Groupe.h"
#include "Laybook/pattern/groups/Temoin_Groupe.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Groupes;

namespace {

// A shrink is refused when it would bring opposite sides of the piece closer than
// this allowance.
constexpr double k_Facteur_Retrait = 0.5;
// With a smaller side of 20 the limit is 0.5 * 20 - 1.5 = 8.5: a distance of -8 goes through, -9
// is refused. At a side of 3 or less every shrink is refused.
constexpr double k_Marge_Retrait = 1.5;
// Below this cosine of the half-turn a corner is sharp: its offset is limited.
constexpr double k_Cosinus_Coin_Aigu = 0.3;

// The contour once around from its first point, each curve stood in by its ends and
// its control point.
std::vector<t_Point_KIV*> parcoursSansCourbes(Gabarit_Objet* gabarit)
{
    std::vector<t_Point_KIV*> points;
    t_Point_KIV* const premier = G_Premier_Vecteur_Contour(gabarit);
    if (premier == nullptr)
        return points;
    t_Iter_Vecteur_Sans_Cbe_Gab parcours(gabarit, premier);
    t_Point_KIV* point = nullptr;
    while (parcours.Suivant(point))
        points.push_back(point);
    return points;
}

// The work outline of an outline with curves: freed on every path.
struct GabaritDeTravail
{
    GabaritDeTravail() = default;
    // A copy would free the same outline a second time.
    GabaritDeTravail(GabaritDeTravail const&) = delete;
    GabaritDeTravail& operator=(GabaritDeTravail const&) = delete;
    ~GabaritDeTravail()
    {
        if (gabarit != nullptr)
            Eliminer_Un_Gabarit(nullptr, &gabarit);
    }
    Gabarit_Objet* gabarit = nullptr;
};

// Each edge moves parallel to itself by the distance; each point along its
// corner's bisector.
void decalerPoints(Gabarit_Objet* gabarit, std::vector<t_Point_KIV*> const& points, double distance)
{
    // Normals and lengths are all taken first, because the second loop overwrites the points and
    // an edge measured then would be half moved.
    std::size_t const n = points.size();
    std::vector<t_Point2D> normales(n);
    std::vector<double> longueurs(n);
    for (std::size_t k = 0; k < n; ++k) {
        t_Point2D const& a = *points[k];
        t_Point2D const& b = *points[(k + 1) % n];
        normales[k] = Normale_Interieure_Exterieure(false, gabarit, a, b);
        longueurs[k] = t_Point2D::Distance(a, b);
    }
    for (std::size_t k = 0; k < n; ++k) {
        // Edge k leaves point k, so the one that arrives is k - 1; adding n first keeps the
        // unsigned index from wrapping below zero at k = 0.
        std::size_t const entrant = (k + n - 1) % n;
        t_Point2D const p = *points[k];
        t_Point2D bissectrice;
        Unitaire(normales[entrant] + normales[k], &bissectrice);
        t_Point2D const vers_normale = p + normales[entrant];
        t_Point2D const vers_bissectrice = p + bissectrice;
        double const theta = Angle_Vect(&p, &vers_normale, &p, &vers_bissectrice);
        // Dividing by the cosine makes the move along the bisector worth the full distance across
        // each edge: at a right-angled corner theta is 45 degrees and a distance of 10 gives about
        // 14.1.
        double s = distance / std::cos(theta);
        // Near a spike the cosine tends to 0 and the point would shoot far out. With a distance of
        // 10, theta at 80 degrees gives about 57.6; if the longer adjoining edge is 30, the move
        // stops at 40.
        if (!Egal_Zero_KIV(std::sin(theta)) && std::cos(theta) < k_Cosinus_Coin_Aigu) {
            double const plus_long = std::max(longueurs[entrant], longueurs[k]);
            if (s > plus_long + distance)
                s = plus_long + distance;
        }
        t_Point2D decale;
        V_D_Dir(&p, s, &bissectrice, &decale);
        *points[k] = decale;
    }
}

void decalerGabarit(Gabarit_Objet* gabarit, double distance, t_Gradation const* nid)
{
    std::vector<t_Point_KIV*> const points = parcoursSansCourbes(gabarit);
    if (points.size() < 2)
        return;
    if (G_Premiere_Courbe(gabarit) == nullptr) {
        decalerPoints(gabarit, points, distance);
        return;
    }
    // The curves' inner points would make the offset follow every bend: the ends and
    // control points are offset on their own, and the curves follow.
    GabaritDeTravail travail;
    travail.gabarit = Nouveau_Gabarit();
    for (t_Point_KIV const* point : points)
        G_Ajouter_Un_Vecteur_Contour(travail.gabarit, Copie_Le_Vecteur(point), nullptr);
    // The work outline is given no curve, so its walk has nothing to skip and the two lists can be
    // paired by index.
    std::vector<t_Point_KIV*> const copies = parcoursSansCourbes(travail.gabarit);
    decalerPoints(travail.gabarit, copies, distance);
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (k >= copies.size())
            KIV_FAIL("Unexpected error.");
        // Only the coordinates come back; the real points keep their links, type and grading.
        points[k]->x = copies[k]->x;
        points[k]->y = copies[k]->y;
    }
    // Curves come last, since their ends and control points must already be in place.
    for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit))
        Recalcule_Courbe(courbe, true, nid);
}

Rect_Reel rectangleElargi(Gabarit_Objet* gabarit, double gauche, double haut, double droite, double bas)
{
    Rect_Reel r = Avoir_Rect_Englobant_Gabarit_Marker(gabarit);
    if (!r.Est_Vide()) {
        r.Gauche -= gauche;
        r.Haut += haut;
        r.Droite += droite;
        r.Bas -= bas;
    }
    return r;
}

} // namespace

bool Block_Groupe(Groupe_Objet* groupe, double distance, t_Gradation const* nid)
{
    KIV_ASSERT(groupe != nullptr);
    Rect_Reel const& bornes = groupe->Rect_Englobant;
    // The stored bounds are read before anything moves; an inverted pair counts as 0, which leaves
    // no room for a shrink.
    double const largeur = std::max(bornes.Droite - bornes.Gauche, 0.0);
    double const hauteur = std::max(bornes.Haut - bornes.Bas, 0.0);
    double const m = std::min(largeur, hauteur);
    bool const refuse = distance < 0 && -distance > k_Facteur_Retrait * m - k_Marge_Retrait;

    // The witness of the rebuild; it goes on every path.
    std::unique_ptr<Groupe_Objet> const avant(new Groupe_Objet(groupe, true, 1));
    if (!refuse) {
        t_Iter_Gabarit gabarits(groupe);
        Gabarit_Objet* gabarit = nullptr;
        while (gabarits.Suivant(gabarit))
            decalerGabarit(gabarit, distance, nid);
    }
    // Runs after a refusal too: the outlines are then unmoved, but the group is still rebuilt, and
    // the return value tells the caller which case it was.
    t_Recalculeur_Groupe_Avec_Coutures recalculeur(groupe, true, nid);
    recalculeur.Temoin = t_Temoin_Groupe(*avant);
    recalculeur.Refais_Les_Objets();
    return !refuse;
}

Groupe_Objet* Block_Groupe_Rectangulaire(Groupe_Objet* groupe, t_Gradation* nid, double marge_gauche,
                                         double marge_haut, double marge_droite, double marge_bas, short coin_biseau,
                                         short taille_biseau)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(nid != nullptr);
    // Refused before the rectangle is built, not after.
    KIV_ASSERT(coin_biseau >= 0 && coin_biseau <= 4);
    short const n = nid->Nid_Nb_Grandeurs();
    Rect_Reel const r = rectangleElargi(groupe->Gabarit_Piece(), marge_gauche, marge_haut, marge_droite, marge_bas);

    // Held here until the end so that an exception on the way frees the block.
    std::unique_ptr<Groupe_Objet> bloc;
    {
        // The rectangle's corners are copies: the model point goes once they exist.
        std::unique_ptr<t_Point_KIV> const modele(Nouveau_Vecteur_Objet());
        *modele = t_Point2D(r.Gauche, r.Bas);
        Set_Type_Vecteur(modele.get(), k_Type_On);
        // The corners need an irregular grading for n sizes, as the size loop writes its offsets
        // there.
        modele->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(n);
        modele->Gradation_Irreguliere->Index_Grandeur_Base = t_1_Based(nid->Index_Grandeur_Base);
        bloc.reset(Gr_Creation_Rectangle(modele.get(), std::max(r.Haut - r.Bas, 0.0),
                                         std::max(r.Droite - r.Gauche, 0.0), nid));
    }
    std::vector<t_Point_KIV*> const coins = Vecteurs_Contour_En_Ordre(bloc->Avoir_Gabarit_Unique());

    // A new copy for each size keeps one desizing from adding to the last and leaves the group
    // itself alone.
    for (short s = 1; s <= n; ++s) {
        std::unique_ptr<Groupe_Objet> const copie(new Groupe_Objet(groupe, true, 1));
        Gr_Genere_Desizing(copie.get(), s, nid, false);
        Gr_Refait_Les_Objets(copie.get(), false, nid);
        Rect_Reel const rs =
            rectangleElargi(copie->Gabarit_Piece(), marge_gauche, marge_haut, marge_droite, marge_bas);
        // Paired by index with the corners, so this order has to match the rectangle's contour:
        // bottom left, top left, top right, bottom right.
        t_Point2D const cibles[4] = {t_Point2D(rs.Gauche, rs.Bas), t_Point2D(rs.Gauche, rs.Haut),
                                     t_Point2D(rs.Droite, rs.Haut), t_Point2D(rs.Droite, rs.Bas)};
        t_0_Based const position(short(t_1_Based(s) - 1));
        // The offset is the size's corner minus the block's: a target of (8, 4) for a corner at
        // (10, 5) stores (-2, -1).
        for (std::size_t k = 0; k < 4 && k < coins.size(); ++k)
            coins[k]->Gradation_Irreguliere->Set_Gradation(position, cibles[k] - *coins[k]);
    }

    // Done after the size loop, which works on the four plain corners; 0 leaves them all square.
    if (coin_biseau != 0)
        Transformer_Coin_En_Biseau(bloc.get(), coin_biseau, double(taille_biseau));
    return bloc.release();
}

void Block_Groupe_Une_Direction(Groupe_Objet*, bool, double, t_Gradation const*) {}
