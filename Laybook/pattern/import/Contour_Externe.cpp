/*
 * Keeps the points and curves of a cut line in order, reads its end points and direction from that
 * list, and relinks its points one way or the other. t_Iter_CExt_Points turns the mixed list into
 * a plain run of points, on which the direction test and the relinking both work. List order
 * carries the meaning: a curve is oriented by the object listed beside it, so objects have to be
 * added in contour order. Premier_Point and Dernier_Point decide whether the contour counts as
 * closed.
 */
#include "Laybook/pattern/import/Contour_Externe.h"

#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <vector>

t_Contour_Externe::~t_Contour_Externe() = default;

void t_Contour_Externe::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* /*liste*/) const {}

void t_Contour_Externe::Ajoute_Au_Contour(t_Objet_KIV* objet)
{
    KIV_ASSERT(objet != nullptr);
    if (!Objets.contains(objet))
        Objets.append(objet);
}

void t_Contour_Externe::Ajoute_Couture(t_Couture_Patt* couture)
{
    if (!Coutures.contains(couture))
        Coutures.append(couture);
}

void t_Contour_Externe::Retire_Couture(t_Couture_Patt* couture)
{
    Coutures.removeOne(couture);
}

namespace {

t_Point_KIV* Point_D_Extremite(t_Contour_Externe const& contour, bool premier)
{
    KIV_ASSERT(!contour.Objets.isEmpty());
    t_Objet_KIV* const objet = premier ? contour.Objets.first() : contour.Objets.last();
    if (auto* point = dynamic_cast<t_Point_KIV*>(objet))
        return point;
    auto const* courbe = dynamic_cast<Courbe_Objet const*>(objet);
    KIV_ASSERT(courbe != nullptr);
    return Avoir_Point_Terminal(contour, *courbe, premier);
}

} // namespace

t_Point_KIV* t_Contour_Externe::Get_Premier_Point() const
{
    return Point_D_Extremite(*this, true);
}

t_Point_KIV* t_Contour_Externe::Get_Dernier_Point() const
{
    return Point_D_Extremite(*this, false);
}

namespace {

// Up to the first null, as every walk over the points stops there.
std::vector<t_Point_KIV*> Points_Du_Contour(t_Contour_Externe const& contour)
{
    std::vector<t_Point_KIV*> points;
    t_Iter_CExt_Points iter(contour);
    while (t_Point_KIV* point = iter.next())
        points.push_back(point);
    return points;
}

} // namespace

bool t_Contour_Externe::Get_Sens_Suivant() const
{
    std::vector<t_Point_KIV*> const points = Points_Du_Contour(*this);
    // With fewer than two points there is no link to compare, and forward is the default answer.
    if (points.size() < 2)
        return true;
    t_Point_KIV const* const p1 = points[0];
    t_Point_KIV const* const p2 = points[1];
    // Both links of the pair must agree. In a ring of two points each is the other's next and
    // previous, so both tests hold and this one wins.
    if (p1->Vecteur_Suivant == p2 && p2->Vecteur_Precedent == p1)
        return true;
    if (p1->Vecteur_Precedent == p2 && p2->Vecteur_Suivant == p1)
        return false;
    KIV_FAIL("Unexpected value");
}

void t_Contour_Externe::Ajuste_Pointeurs_Suivant_Precedent(bool sens_suivant)
{
    // Every point is found before any link changes, so a failing walk changes nothing.
    std::vector<t_Point_KIV*> const points = Points_Du_Contour(*this);
    if (points.empty())
        return;
    // For points P, Q, R, true gives the next links P to Q to R, and false gives R to Q to P; the
    // previous links are set to match.
    auto const lier = [sens_suivant](t_Point_KIV* p, t_Point_KIV* q) {
        if (sens_suivant) {
            p->Vecteur_Suivant = q;
            q->Vecteur_Precedent = p;
        } else {
            q->Vecteur_Suivant = p;
            p->Vecteur_Precedent = q;
        }
    };
    for (std::size_t k = 1; k < points.size(); ++k)
        lier(points[k - 1], points[k]);
    // An open stretch keeps the outward links of its two end points. A closed one also joins last
    // to first, so a single closed point ends up linked to itself.
    if (Premier_Point == nullptr && Dernier_Point == nullptr)
        lier(points.back(), points.front());
}

t_Point_KIV* Avoir_Point_Terminal(t_Contour_Externe const& contour, Courbe_Objet const& courbe, bool premier)
{
    t_Iter_CExt_Objets iter(contour);
    iter.setReverse(!premier);
    // The first call passes over the curve itself and the second gives its neighbour in the list.
    // The result is the intermediate vector at the opposite end of the curve, where the contour
    // starts or stops: a neighbour at vector 1 gives 9, a neighbour at 10 gives 2. A curve listed
    // alone has no neighbour and fails the assertion.
    iter.next();
    auto const* voisin = dynamic_cast<t_Point_KIV const*>(iter.next());
    KIV_ASSERT(voisin != nullptr);
    t_Point_KIV* resultat = nullptr;
    if (voisin == Get_Courbe_Vecteur_i(&courbe, 1))
        resultat = Get_Courbe_Vecteur_i(&courbe, 9);
    else if (voisin == Get_Courbe_Vecteur_i(&courbe, 10))
        resultat = Get_Courbe_Vecteur_i(&courbe, 2);
    else
        KIV_FAIL("Unexpected value");
    KIV_ASSERT(resultat != nullptr);
    return resultat;
}

t_Couture_Patt* t_Iter_CExt_Coutures::next()
{
    if (Indice >= Contour->Coutures.size())
        return nullptr;
    return Contour->Coutures.at(Indice++);
}

t_Iter_CExt_Objets::t_Iter_CExt_Objets(t_Contour_Externe const& contour)
    : Contour(&contour), Haut(int(contour.Objets.size()))
{
}

t_Iter_CExt_Objets::t_Iter_CExt_Objets(t_Contour_Externe const& contour, t_Objet_KIV* de, t_Objet_KIV* a)
    : t_Iter_CExt_Objets(contour)
{
    int const i = int(contour.Objets.indexOf(de));
    if (i >= 0)
        Bas = Courant = i;
    int const j = int(contour.Objets.indexOf(a));
    if (j >= 0) {
        // Courant already stands on de, which becomes the top of the range. With de at 4 and a at
        // 1, Bas is 1 and Haut is 5, and the walk gives 4, 3, 2, 1.
        if (j < Bas) {
            Inverse = true;
            Haut = Bas + 1;
            Bas = j;
        } else {
            Haut = j + 1;
        }
    }
}

t_Objet_KIV* t_Iter_CExt_Objets::next()
{
    int const nombre = int(Contour->Objets.size());
    if (Inverse) {
        // The list may have shrunk since the range was taken.
        if (Courant < std::max(Bas, 0) || Courant >= nombre)
            return nullptr;
        return Contour->Objets.at(Courant--);
    }
    if (Courant >= std::min(Haut, nombre))
        return nullptr;
    return Contour->Objets.at(Courant++);
}

t_Point_KIV* t_Iter_CExt_Points::next()
{
    if (Points_Courbe) {
        t_Point_KIV* vecteur = nullptr;
        if (Points_Courbe->Suivant(vecteur))
            return vecteur;
        Points_Courbe.reset();
    }
    if (Indice >= Contour->Objets.size())
        return nullptr;
    int const rang = Indice++;
    t_Objet_KIV* const objet = Contour->Objets.at(rang);
    if (auto* point = dynamic_cast<t_Point_KIV*>(objet))
        return point;
    auto const* courbe = dynamic_cast<Courbe_Objet const*>(objet);
    if (courbe == nullptr)
        return nullptr;
    // The point the walk comes from tells which way to run through the curve: direct when it is
    // Vecteurs[0], inverse otherwise. A curve at rank 0 has no object before it and asks
    // getFirstPoint.
    t_Point_KIV const* const avant
        = rang == 0 ? getFirstPoint() : dynamic_cast<t_Point_KIV const*>(Contour->Objets.at(rang - 1));
    bool const depuis_1 = avant != nullptr && avant == courbe->Vecteurs[0];
    Points_Courbe.emplace(*courbe, e_Points_Internes, depuis_1 ? e_Sens_Direct : e_Sens_Inverse, nullptr);
    t_Point_KIV* vecteur = nullptr;
    Points_Courbe->Suivant(vecteur);
    return vecteur;
}

void t_Iter_CExt_Points::reset()
{
    Points_Courbe.reset();
    Indice = 0;
}

t_Point_KIV* t_Iter_CExt_Points::getFirstPoint() const
{
    if (Contour->Premier_Point != nullptr)
        return Contour->Premier_Point;
    // On a closed contour the point before a leading curve is the last object, as the ring wraps
    // round. Dernier_Point set without Premier_Point is not a closed contour and ends in the
    // exception.
    if (Contour->Dernier_Point == nullptr && !Contour->Objets.isEmpty()) {
        if (auto* point = dynamic_cast<t_Point_KIV*>(Contour->Objets.first()))
            return point;
        if (auto* point = dynamic_cast<t_Point_KIV*>(Contour->Objets.last()))
            return point;
    }
    KIV_THROW(::KivSystem::AssertionError(::KivSystem::invalidOperationText()));
}
