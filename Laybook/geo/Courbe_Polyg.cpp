#include "Laybook/geo/Courbe_Polyg.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Intersection.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Counts and indexes are 16-bit.
constexpr int kSommetsMax = 32767;
// Within this of the length, L answers the end of the curve; at or beyond the length
// plus this, it refuses.
constexpr double kToleranceFinLongueur = 0.00001;
// Within this of a vertex, the tangent is the bisector of the two segments there.
constexpr double kToleranceSommetTangente = 0.00001;
// Between the parameter of a vertex and the bounds asked of Intermediaires.
constexpr double kToleranceIntermediaires = 0.00001;
// Below this slope, a segment is horizontal for the left-crossing test.
constexpr double kTolerancePenteHorizontale = 0.00001;
// A point whose ordinate is this close to a segment's end is moved up before the
// left-crossing test, so that a vertex shared by two segments counts once.
constexpr double kToleranceOrdonneeSommet = 0.00001;
constexpr double kDecalageVertical = 0.0001;
// The distance the nearest segment must beat.
constexpr double kDistanceDeDepart = 999999.0;

QString texteErreurInattendue()
{
    return QCoreApplication::translate("QCoreApplication", "Unexpected error.");
}

short segmentsPour(int sommets, bool ouverte)
{
    return short(ouverte ? sommets - 1 : sommets);
}

// The segment indexes [de, a] resolved: 0, 0 stands for every segment.
struct Plage
{
    Plage(t_Courbe_Polyg const& courbe, short de, short a)
        : Debut(de), Fin(a), Nombre_Segments(courbe.Nombre_Segments)
    {
        if (de == 0 && a == 0)
            Fin = short(Nombre_Segments - 1);
    }

    // An empty range reads nothing, so it is always valid.
    bool Valide() const { return Debut > Fin || (Debut >= 0 && Fin < Nombre_Segments); }

    short Debut;
    short Fin;
    short Nombre_Segments;
};

// Counts the distinct points met, writing the first two. A point met after the
// second is compared with the first two only, so a third point met twice counts
// twice.
class Compte_Rencontres
{
public:
    Compte_Rencontres(t_Point2D* premier, t_Point2D* second) : Premier(premier), Second(second) {}

    void Ajouter(t_Point2D const& q)
    {
        if (Nombre == 0) {
            Nombre = 1;
            *Premier = q;
        } else if (Nombre == 1) {
            if (q != *Premier) {
                Nombre = 2;
                *Second = q;
            }
        } else if (q != *Premier && q != *Second) {
            ++Nombre;
        }
    }

    short Nombre = 0;

private:
    t_Point2D* Premier;
    t_Point2D* Second;
};

} // namespace

// ---------------------------------------------------------------------------------
// Construction and editing

t_Courbe_Polyg::t_Courbe_Polyg(short n, e_Ouverture_Courbe ouverture)
{
    KIV_ASSERT(n >= 0);
    Points.resize(n);
    Ouverte = ouverture == Courbe_Ouverte;
    Nombre_Points = n;
    Nombre_Segments = segmentsPour(n, Ouverte);
}

t_Courbe_Polyg::t_Courbe_Polyg(QVector<t_Point2D> const& points, bool ouverte)
{
    KIV_ASSERT(points.size() <= kSommetsMax);
    Points = points;
    Ouverte = ouverte;
    Nombre_Points = short(points.size());
    Nombre_Segments = segmentsPour(points.size(), ouverte);
}

t_Courbe_Polyg::t_Courbe_Polyg(t_NIntListe<t_Point2D> const& points, bool ouverte)
{
    KIV_ASSERT(points.Get_Nb_Elements() <= kSommetsMax);
    QVector<t_Point2D> sommets;
    sommets.reserve(points.Get_Nb_Elements());
    t_Elem<t_Point2D>* const tete = points.Get_Premier_Elem();
    // The list ends at a null; coming back to the head is only a guard.
    for (t_Elem<t_Point2D>* cellule = tete; cellule;) {
        sommets.append(cellule->Valeur);
        cellule = points.Get_Suivant(cellule);
        if (cellule == tete)
            break;
    }
    Points = sommets;
    Ouverte = ouverte;
    Nombre_Points = short(sommets.size());
    Nombre_Segments = segmentsPour(sommets.size(), ouverte);
}

void t_Courbe_Polyg::Ouvre()
{
    if (Ouverte)
        return;
    Ouverte = true;
    --Nombre_Segments;
    Set_Flag_Longueur();
}

void t_Courbe_Polyg::Ferme()
{
    if (!Ouverte)
        return;
    Ouverte = false;
    ++Nombre_Segments;
    Set_Flag_Longueur();
}

t_Point2D& t_Courbe_Polyg::operator[](short i)
{
    KIV_ASSERT(i >= 0 && i < Points.size());
    // The caller may write through the reference.
    Set_Flag_Longueur();
    return Points[i];
}

t_Courbe_Polyg& t_Courbe_Polyg::operator+=(t_Point2D const& v)
{
    for (t_Point2D& p : Points)
        p += v;
    Set_Flag_Longueur();
    return *this;
}

void t_Courbe_Polyg::Inverse()
{
    // Length and box do not depend on the order: the caches stay valid.
    std::reverse(Points.begin(), Points.end());
}

void t_Courbe_Polyg::Concat(t_Courbe_Polyg& autre)
{
    // With itself, emptying the argument would empty this polyline too.
    KIV_ASSERT(&autre != this);
    const int total = Points.size() + autre.Points.size();
    KIV_ASSERT(total <= kSommetsMax);
    Points += autre.Points;
    Nombre_Points = short(total);
    Nombre_Segments = segmentsPour(total, Ouverte);
    Set_Flag_Longueur();

    autre.Points.clear();
    autre.Nombre_Points = 0;
    autre.Nombre_Segments = segmentsPour(0, autre.Ouverte);
    autre.Set_Flag_Longueur();
}

void t_Courbe_Polyg::Set_Flag_Longueur() const
{
    Longueur_Perimee = true;
    Rect_Perime = true;
}

t_Courbe_Polyg operator+(t_Courbe_Polyg const& a, t_Courbe_Polyg const& b)
{
    KIV_ASSERT(a.Ouverte || b.Ouverte);
    if (a.Points.isEmpty())
        return b;
    if (b.Points.isEmpty())
        return a;
    // Where a ends on b's start, that vertex is taken once.
    const bool jointif = a.Points.last() == b.Points.first();
    const int total = a.Points.size() + b.Points.size() - (jointif ? 1 : 0);
    KIV_ASSERT(total <= kSommetsMax);
    QVector<t_Point2D> sommets;
    sommets.reserve(total);
    sommets += a.Points;
    if (jointif)
        sommets.removeLast();
    sommets += b.Points;
    return t_Courbe_Polyg(sommets, true);
}

// ---------------------------------------------------------------------------------
// Measures

t_Segment t_Courbe_Polyg::Segment(short i) const
{
    KIV_ASSERT(i >= 0 && i < Points.size());
    // The segment after the last vertex closes the ring, also on an open polyline.
    const int suivant = i + 1 == Points.size() ? 0 : i + 1;
    return t_Segment(Points[i], Points[suivant]);
}

double t_Courbe_Polyg::Calc_Longueur() const
{
    double somme = 0.0;
    for (short i = 0; i < Nombre_Segments; ++i)
        somme += Segment(i).Longueur();
    Longueur_Memo = somme;
    Longueur_Perimee = false;
    return somme;
}

double t_Courbe_Polyg::Longueur() const
{
    if (Longueur_Perimee)
        Calc_Longueur();
    return Longueur_Memo;
}

double t_Courbe_Polyg::Longueur_Debut_A(short k)
{
    double somme = 0.0;
    for (short i = 0; i < k; ++i)
        somme += Segment(i).Longueur();
    return somme;
}

Rect_Reel t_Courbe_Polyg::Get_Rect_Englobant() const
{
    if (Rect_Perime)
        Calc_Rect_Englobant();
    // By copy construction: Rect_Reel's assignment would turn the zero bounds of an
    // empty box into -1.
    return Rect_Reel(Rect_Memo);
}

void t_Courbe_Polyg::Calc_Rect_Englobant() const
{
    // Emptied field by field: assigning an empty Rect_Reel would leave bounds of -1,
    // unlike the zero bounds of a new polyline's box.
    Rect_Memo.Gauche = Rect_Memo.Haut = Rect_Memo.Droite = Rect_Memo.Bas = 0.0;
    Rect_Memo.Vide = true;
    for (t_Point2D const& p : Points)
        Rect_Memo.Englobe(p);
    Rect_Perime = false;
}

// ---------------------------------------------------------------------------------
// Walking the curve

t_Point2D t_Courbe_Polyg::L(double l) const
{
    KIV_ASSERT(!Points.isEmpty());
    const double total = Longueur();
    // Written so that a length that is not a number is refused too.
    if (!(l >= -kToleranceFinLongueur && l < total + kToleranceFinLongueur))
        KIV_THROW(KivSystem::FatalError(texteErreurInattendue()));
    if (std::fabs(total - l) < kToleranceFinLongueur)
        return Ouverte ? Points.last() : Points.first();

    double cumul = 0.0;
    for (short k = 0; k < Nombre_Segments; ++k) {
        const t_Segment s = Segment(k);
        const double debut = cumul;
        cumul += s.Longueur();
        // A segment of length 0 never stops the walk, so the division is safe.
        if (l < cumul)
            return s.U((l - debut) / (cumul - debut));
    }
    // Only a cached length that no longer matches the vertices gets here.
    KIV_THROW(KivSystem::FatalError(texteErreurInattendue()));
}

t_Point2D t_Courbe_Polyg::U(double u) const
{
    return L(u * Longueur());
}

t_Point2D t_Courbe_Polyg::Vect_Tangent(double& u)
{
    KIV_ASSERT(!Points.isEmpty());
    if (!(u >= 0.0 && u <= 1.0))
        KIV_THROW(KivSystem::FatalError(texteErreurInattendue()));
    // A single vertex has the null segment 0 and no other.
    const short dernier = short(std::max(Nombre_Segments - 1, 0));
    if (u == 0.0)
        return Segment(0).Vect().Normalise();
    if (u == 1.0)
        return Segment(dernier).Vect().Normalise();

    const double l = u * Longueur();
    double cumul = 0.0;
    short c = -1;
    do {
        ++c;
        cumul += Segment(c).Longueur();
    } while (l > cumul && c < dernier);

    const t_Point2D direction = Segment(c).Vect().Normalise();
    if (std::fabs(cumul - l) >= kToleranceSommetTangente)
        return direction;
    // On the vertex that ends segment c: the bisector with the segment after it. After
    // the last segment, a closed polyline goes on with segment 0; an open one has no
    // segment there.
    short apres = short(c + 1);
    if (c == dernier) {
        if (Ouverte)
            return direction;
        apres = 0;
    }
    return (0.5 * (direction + Segment(apres).Vect().Normalise())).Normalise();
}

short t_Courbe_Polyg::Indice_Point(t_Point2D const& p, double const& distance) const
{
    for (short i = 0; i < Nombre_Segments; ++i) {
        if (Segment(i).Contient_Point(p, distance))
            return i;
    }
    return -1;
}

bool t_Courbe_Polyg::Contient_Point(t_Point2D const& p, double const& distance) const
{
    return Indice_Point(p, distance) != -1;
}

double t_Courbe_Polyg::Param_Unif_Point(t_Point2D const& p, double const& distance) const
{
    if (Points.isEmpty())
        return -1.0;
    // Segment 0 is tested even when the polyline has none: a single vertex is the
    // null segment at it.
    double cumul = 0.0;
    short i = 0;
    for (;; ++i) {
        const t_Segment s = Segment(i);
        if (s.Contient_Point(p, distance))
            break;
        if (i >= Nombre_Segments - 1)
            return -1.0;
        cumul += s.Longueur();
    }
    const double total = Longueur();
    if (!(total > 0.0))
        return 0.0;
    return std::min((cumul + t_Point2D::Distance(p, Points[i])) / total, 1.0);
}

t_NIntListe<double> t_Courbe_Polyg::Liste_Param_Unif(t_Point2D const& p, double const& distance) const
{
    t_NIntListe<double> parametres;
    const double total = Longueur();
    double dernier = -1.0;
    double cumul = 0.0;
    for (short i = 0; i < Nombre_Segments; ++i) {
        const t_Segment s = Segment(i);
        if (s.Contient_Point(p, distance)) {
            const double v = total > 0.0 ? (cumul + t_Point2D::Distance(p, Points[i])) / total : 0.0;
            // The distance tolerance doubles as the tolerance between parameters: a
            // point on a vertex, seen by both of its segments, is listed once.
            if (std::fabs(v - dernier) > distance) {
                parametres.Ajouter_Fin(v);
                dernier = v;
            }
        }
        cumul += s.Longueur();
    }
    return parametres;
}

double t_Courbe_Polyg::dist(t_Point2D const& p) const
{
    // Segment 0 is measured even without segments: a single vertex is the null
    // segment at it.
    double plus_petite = Segment(0).dist(p);
    for (short i = 1; i < Nombre_Segments; ++i)
        plus_petite = std::min(plus_petite, Segment(i).dist(p));
    return plus_petite;
}

void t_Courbe_Polyg::Projeter_Sur_Segment_Le_Plus_Proche(t_Point2D& p)
{
    const t_Point2D depart(p);
    double meilleure = kDistanceDeDepart;
    t_Point2D projete(p);
    for (short i = 0; i < Nombre_Segments; ++i) {
        t_Point2D plus_proche;
        const double d = Segment(i).dist(depart, plus_proche);
        if (d < meilleure) {
            meilleure = d;
            projete = plus_proche;
        }
    }
    p = projete;
}

void t_Courbe_Polyg::Intermediaires(double const& u1, double const& u2, t_NIntListe<t_Point2D>& liste) const
{
    KIV_ASSERT(!Points.isEmpty());
    const double bas = std::min(u1, u2);
    const double haut = std::max(u1, u2);
    const bool descendant = Plus_Grand_KIV(u1, u2);
    const double total = Longueur();
    const int n = Points.size();

    // Vertices 0 to n - 1, then vertex 0 again after the closing segment; on an open
    // polyline that segment takes the parameter beyond 1.
    std::vector<t_Point2D> sommets;
    bool trouve_u1 = false;
    bool trouve_u2 = false;
    double w = 0.0;
    for (int k = 0; k <= n; ++k) {
        if (k > 0 && total > 0.0)
            w += Segment(short(k - 1)).Longueur() / total;
        if (!Plus_Grand_Ou_Egal_KIV(haut, w))
            break;
        if (Egal_Zero_KIV(w - u1))
            trouve_u1 = true;
        if (Egal_Zero_KIV(w - u2))
            trouve_u2 = true;
        if (w + kToleranceIntermediaires > bas)
            sommets.push_back(Points[k % n]);
    }
    // The ends are computed before the list changes: U refuses parameters outside the
    // curve, and the list must then stay as it was.
    const t_Point2D debut = trouve_u1 ? t_Point2D() : U(u1);
    const t_Point2D fin = trouve_u2 ? t_Point2D() : U(u2);

    for (t_Point2D const& sommet : sommets) {
        if (descendant)
            liste.Ajouter_Debut(sommet);
        else
            liste.Ajouter_Fin(sommet);
    }
    if (!trouve_u1)
        liste.Ajouter_Debut(debut);
    if (!trouve_u2)
        liste.Ajouter_Fin(fin);
}

t_Courbe_Polyg t_Courbe_Polyg::Sous_Courbe(double const& u1, double const& u2) const
{
    t_NIntListe<t_Point2D> points;
    Intermediaires(u1, u2, points);
    return t_Courbe_Polyg(points, true);
}

double t_Courbe_Polyg::Angle_Point(short i, e_Avec_Ou_Sans_Signe mode) const
{
    const int n = Points.size();
    int precedent;
    int suivant;
    if (Ouverte) {
        if (i <= 0 || i >= n - 1)
            return std::numeric_limits<double>::infinity();
        precedent = i - 1;
        suivant = i + 1;
    } else {
        KIV_ASSERT(i >= 0 && i < n);
        precedent = i == 0 ? n - 1 : i - 1;
        suivant = i == n - 1 ? 0 : i + 1;
    }
    const t_Point2D& sommet = Points[i];
    if (mode == Avec_Signe)
        return (sommet - Points[precedent]).Angle_Signe(Points[suivant] - sommet);
    return (sommet - Points[precedent]).Angle_Vecteurs(sommet - Points[suivant]);
}

bool t_Courbe_Polyg::Angle_Concave(short i) const
{
    return Angle_Point(i, Avec_Signe) > 0.0;
}

// ---------------------------------------------------------------------------------
// Crossings

bool t_Courbe_Polyg::Intersecte_Segment(t_Segment& s, t_Point2D& point, short de, short a)
{
    const Plage plage(*this, de, a);
    KIV_ASSERT(plage.Valide());
    for (short i = plage.Debut; i <= plage.Fin; ++i) {
        t_Point2D q;
        if (Intersecte_En_Un_Point(s, Segment(i), q) == 1) {
            point = q;
            return true;
        }
    }
    return false;
}

bool t_Courbe_Polyg::Intersecte_Droite(t_Segment& s, t_Point2D& point, short de, short a)
{
    t_Segment droite = s.Droite();
    return Intersecte_Segment(droite, point, de, a);
}

bool t_Courbe_Polyg::Intersecte_Segment_Excluant_Extremites(t_Segment const& s, t_Point2D& point, short de,
                                                            short a) const
{
    const Plage plage(*this, de, a);
    KIV_ASSERT(plage.Valide());
    for (short i = plage.Debut; i <= plage.Fin; ++i) {
        const t_Segment cote = Segment(i);
        t_Point2D q;
        if (Intersecte_En_Un_Point(s, cote, q) != 1)
            continue;
        // The output takes every meeting, also one at an end that does not count.
        point = q;
        if (q != s.P1 && q != s.P2 && q != cote.P1 && q != cote.P2)
            return true;
    }
    return false;
}

short t_Courbe_Polyg::Avoir_Nb_Intersections_Segment(t_Segment const& s, t_Point2D* premier,
                                                     t_Point2D* second) const
{
    KIV_ASSERT(premier && second);
    Compte_Rencontres compte(premier, second);
    for (short i = 0; i < Nombre_Segments; ++i) {
        t_Point2D q;
        if (Intersecte_En_Un_Point(s, Segment(i), q) == 1)
            compte.Ajouter(q);
    }
    return compte.Nombre;
}

short t_Courbe_Polyg::Avoir_Nb_Intersections_Droite(t_Segment const& s, t_Point2D* premier,
                                                    t_Point2D* second) const
{
    KIV_ASSERT(premier && second);
    return Avoir_Nb_Intersections_Segment(s.Droite(), premier, second);
}

short t_Courbe_Polyg::Avoir_Nb_Intersections_Polyg(t_Courbe_Polyg& autre, t_Point2D& premier, t_Point2D& second)
{
    Compte_Rencontres compte(&premier, &second);
    for (short j = 0; j < autre.Nombre_Segments; ++j) {
        t_Segment cote = autre.Segment(j);
        t_Point2D q;
        if (Intersecte_Segment(cote, q, 0, 0))
            compte.Ajouter(q);
    }
    return compte.Nombre;
}

void t_Courbe_Polyg::Intersections(t_Segment const& s, t_NIntListe<double>* parametres, short de, short a) const
{
    KIV_ASSERT(parametres);
    const Plage plage(*this, de, a);
    KIV_ASSERT(plage.Valide());
    for (short i = plage.Debut; i <= plage.Fin; ++i) {
        for (t_Point2D const& q : Intersection(s, Segment(i)))
            parametres->Ajouter_Fin(s.Parametre(q));
    }
}

// ---------------------------------------------------------------------------------
// Closed polylines

bool t_Courbe_Polyg::Polyg_Contient_Point(t_Point2D const& p) const
{
    if (Ouverte || Points.isEmpty())
        KIV_FAIL("No sense.");
    // The border is outside. The test bounds the detour through the point, not its
    // distance to the border.
    if (Contient_Point(p, k_Segment_Epsilon_Contient))
        return false;
    int croisements = 0;
    for (short i = 0; i < Nombre_Segments; ++i) {
        if (Intersecte_A_Gauche(i, p))
            ++croisements;
    }
    return croisements % 2 == 1;
}

bool t_Courbe_Polyg::Polyg_Contient_Polyg(t_Courbe_Polyg* autre)
{
    KIV_ASSERT(autre);
    const int n = autre->Points.size();
    // Vertices only, and vertex 0 twice: an edge may leave and come back in between.
    for (int k = 0; k <= n && n > 0; ++k) {
        const t_Point2D& p = autre->Points[k % n];
        if (!Polyg_Contient_Point(p) && !Contient_Point(p, k_Segment_Epsilon_Contient))
            return false;
    }
    return true;
}

bool t_Courbe_Polyg::Intersecte_A_Gauche(short i, t_Point2D const& p) const
{
    const t_Segment s = Segment(i);
    if (std::fabs(s.Pente()) < kTolerancePenteHorizontale)
        return false;
    t_Point2D teste(p);
    if (std::fabs(p.y - s.P1.y) < kToleranceOrdonneeSommet || std::fabs(p.y - s.P2.y) < kToleranceOrdonneeSommet)
        teste.y += kDecalageVertical;
    return s.Point_A_Droite_Du_Segment(teste);
}

bool t_Courbe_Polyg::Est_Sens_Horaire()
{
    if (Ouverte)
        KIV_FAIL("Curve is not closed.");
    // Twice the signed area; the Y axis points up, so clockwise is negative.
    double aire = 0.0;
    for (short i = 0; i < Nombre_Segments; ++i) {
        const t_Segment s = Segment(i);
        aire += t_Point2D::ProdVect(s.P1, s.P2);
    }
    return aire < 0.0;
}

double t_Courbe_Polyg::Longueur_Interieure(t_Segment const& s)
{
    if (Ouverte)
        KIV_FAIL("Curve is not closed.");
    t_NIntListe<double> rencontres;
    Intersections(s, &rencontres, 0, 0);
    std::vector<double> parametres{0.0, 1.0};
    for (t_Elem<double>* cellule = rencontres.Get_Premier_Elem(); cellule; cellule = cellule->Suivant)
        parametres.push_back(cellule->Valeur);
    std::sort(parametres.begin(), parametres.end());

    double somme = 0.0;
    for (std::size_t k = 1; k < parametres.size(); ++k) {
        const t_Point2D a = s.U(parametres[k - 1]);
        const t_Point2D b = s.U(parametres[k]);
        // Pieces shorter than the point tolerance on both axes are skipped.
        if (a == b)
            continue;
        // Pieces running along the border count as inside.
        const t_Point2D milieu = 0.5 * (a + b);
        if (Contient_Point(milieu, k_Segment_Epsilon_Contient) || Polyg_Contient_Point(milieu))
            somme += t_Point2D::Distance(a, b);
    }
    return somme;
}

// ---------------------------------------------------------------------------------
// Comparison

bool t_Courbe_Polyg::Polygone_Ferme_Identique(t_Courbe_Polyg const& autre) const
{
    if (Ouverte || autre.Ouverte || Points.size() != autre.Points.size())
        return false;
    const int n = Points.size();
    // Nothing differs between two rings without vertices.
    if (n == 0)
        return true;
    for (short k = 0; k < n; ++k) {
        if (autre.Points[k] == Points[0] && Compare_Polygone_Ferme(autre, k))
            return true;
    }
    return false;
}

bool t_Courbe_Polyg::Compare_Polygone_Ferme(t_Courbe_Polyg const& autre, short debut) const
{
    const int n = Points.size();
    int k = debut < 0 ? debut + n : debut;
    // Both open, not one: a closed ring compared with an open chain is still read.
    if ((Ouverte && autre.Ouverte) || n != autre.Points.size() || k < 0 || k >= n)
        KIV_THROW(KivSystem::FatalError(texteErreurInattendue()));
    for (int j = 0; j < n; ++j) {
        if (!(Points[j] == autre.Points[(k + j) % n]))
            return false;
    }
    return true;
}

bool operator==(t_Courbe_Polyg const& a, t_Courbe_Polyg const& b)
{
    if (a.Ouverte != b.Ouverte || a.Points.size() != b.Points.size())
        return false;
    const int n = a.Points.size();
    bool egaux = true;
    // Vertex 0 is compared again at the end, as the walk of a ring comes back to it.
    for (int k = 0; k <= n && n > 0 && egaux; ++k)
        egaux = a.Points[k % n] == b.Points[k % n];
    if (egaux)
        return true;
    // A closed pair may be the same ring started at another vertex.
    return !a.Ouverte && a.Polygone_Ferme_Identique(b);
}
