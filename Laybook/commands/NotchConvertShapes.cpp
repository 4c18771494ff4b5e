// Cutting one notch shape into a contour point list: the slit or T, V, U and double
// notches of a conversion table entry, the system notches, and the list work they
// share (neighbours, edges, inserting a point on the contour, removing the vertices an
// opening swallowed, accepting a candidate list). The coordinates come from the notch
// calculators of the pattern layer, always with an anticlockwise winding: a placed
// contour runs anticlockwise.

#include "Laybook/commands/NotchConvertCommand_p.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/pattern/notches/Notch.h"
#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include <cmath>
#include <memory>
#include <utility>

namespace KivSystem {

namespace {

// The calculators take the winding of the contour; placed contours run anticlockwise.
constexpr e_Sens_Horaire_Gabarit k_Sens = e_Gabarit_Sens_Anti_Horaire;

struct Destructeur_Liste
{
    void operator()(CDbVecteursObjectTable* list) const { Detruire_Liste_De_Vecteurs(&list); }
};

// Owns a working list until the end of a builder, whichever way it leaves: after an
// accepted shape it holds the caller's old list, after a refused one the duplicate.
using t_Liste_Possedee = std::unique_ptr<CDbVecteursObjectTable, Destructeur_Liste>;
using t_Liens_Possedes = std::unique_ptr<CDbLiensObjectTable>;

bool Sur_Segment(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b)
{
    double const ecart = t_Point2D::Distance(p, a) + t_Point2D::Distance(p, b) - t_Point2D::Distance(a, b);
    return std::fabs(ecart) < k_Tolerance_Contour;
}

bool Liens_A_Ajuster(CDbLiensObjectTable** links, int kind)
{
    return links != nullptr && *links != nullptr && kind != 1 && kind != 2;
}

// The 1-based index of the last point at the position, 0 when there is none.
short Dernier_A_Position(CDbVecteursObjectTable const& list, t_Point2D const& position)
{
    for (short i = static_cast<short>(list.Get_Nb_Points() - 1); i >= 0; --i) {
        if (Egal_Vecteur(list[i], position))
            return static_cast<short>(i + 1);
    }
    return 0;
}

// The copy of the notch point that a U notch inserts lands on the edge that ends at the
// notch point, so it comes just before it round the ring, across the wrap when the
// notch point is the list's first. Taking the two in ring order, rather than the last
// point at their position, keeps A, C, D, B in order at either end of the list.
bool Paire_Du_Fond(CDbVecteursObjectTable const& list, t_Point2D const& position, short* premier, short* second)
{
    short const n = list.Get_Nb_Points();
    short const dernier = Dernier_A_Position(list, position);
    if (dernier == 0 || n < 2)
        return false;
    short const avant = dernier == 1 ? n : static_cast<short>(dernier - 1);
    short const apres = dernier == n ? short(1) : static_cast<short>(dernier + 1);
    if (Egal_Vecteur(list[static_cast<short>(avant - 1)], position)) {
        *premier = avant;
        *second = dernier;
        return true;
    }
    if (Egal_Vecteur(list[static_cast<short>(apres - 1)], position)) {
        *premier = dernier;
        *second = apres;
        return true;
    }
    return false;
}

t_Point2D Direction_Propre(CDbMarkPointObject const& point)
{
    return Direction_Unitaire_Ou_Nulle(t_Point2D(point.Direction_Notch_X, point.Direction_Notch_Y));
}

// The V and U calculators read the point's own direction when the entry says so and
// cannot tell a missing one: a null direction would give a shape pointing anywhere.
bool Direction_Utilisable(CDbMarkPointObject const& point, t_Notch const& notch)
{
    return !notch.Selon_Direction_Point || !(Direction_Propre(point) == t_Point2D::Point2D_Nul);
}

// A duplicate of the caller's link table, none when the caller has none.
t_Liens_Possedes Dupliquer_Liens(CDbLiensObjectTable** links)
{
    if (links == nullptr || *links == nullptr)
        return nullptr;
    CDbLiensObjectTable* copie = nullptr;
    short code = 0;
    if (Dupliquer_Liste_De_Liens(*links, &copie, &code))
        KIV_FAIL("Unexpected error:duplicate list of links.");
    return t_Liens_Possedes(copie);
}

t_Liste_Possedee Dupliquer_Liste(CDbVecteursObjectTable* list)
{
    CDbVecteursObjectTable* copie = nullptr;
    Dupliquer_Liste_Vect(list, &copie);
    return t_Liste_Possedee(copie);
}

// The duplicate replaces the caller's list when it is a polygon; the links follow.
bool Accepter_Copie(CDbVecteursObjectTable** list, t_Liste_Possedee& copie, CDbLiensObjectTable** links,
                    t_Liens_Possedes& liensCopie)
{
    CDbVecteursObjectTable* candidat = copie.release();
    bool const accepte = Interchange_Listes_Contours_Si_Cran_Acceptable(list, &candidat);
    copie.reset(candidat);
    if (accepte && links != nullptr && *links != nullptr) {
        CDbLiensObjectTable* ancien = *links;
        *links = liensCopie.release();
        liensCopie.reset(ancien);
    }
    return accepte;
}

} // namespace

t_Point2D Direction_Unitaire_Ou_Nulle(t_Point2D const& direction)
{
    double const longueur = direction.Module();
    if (!std::isfinite(longueur) || longueur < k_Tolerance_Contour)
        return t_Point2D(0.0, 0.0);
    return t_Point2D(direction.x / longueur, direction.y / longueur);
}

void Obtenir_Suivant_Precedent(CDbVecteursObjectTable const* list, short index, t_Point2D* next, t_Point2D* previous)
{
    KIV_ASSERT(list != nullptr && next != nullptr && previous != nullptr);
    short const n = list->Get_Nb_Points();
    if (index < 1)
        KIV_FAIL("index less than 0.");
    if (index > n)
        KIV_FAIL("index bigger than size.");
    CDbMarkPointObject const& suivant = (*list)[index == n ? short(0) : index];
    CDbMarkPointObject const& precedent = (*list)[index == 1 ? short(n - 1) : short(index - 2)];
    *next = t_Point2D(suivant.x, suivant.y);
    *previous = t_Point2D(precedent.x, precedent.y);
}

void Construire_Liste_Segment_Contour(CDbVecteursObjectTable const* list, std::vector<t_Segment>* segments)
{
    KIV_ASSERT(list != nullptr && segments != nullptr);
    short const n = list->Get_Nb_Points();
    for (short i = 0; i < n; ++i) {
        CDbMarkPointObject const& avant = (*list)[i == 0 ? short(n - 1) : short(i - 1)];
        CDbMarkPointObject const& point = (*list)[i];
        segments->push_back(t_Segment(t_Point2D(avant.x, avant.y), t_Point2D(point.x, point.y)));
    }
}

bool Inserer_Vecteur_Sur_Contour(CDbVecteursObjectTable* list, CDbLiensObjectTable** links,
                                 CDbMarkPointObject const& point, int kind)
{
    KIV_ASSERT(list != nullptr);
    short const n = list->Get_Nb_Points();
    for (short i = 0; i < n; ++i) {
        short const j = i == 0 ? short(n - 1) : short(i - 1);
        if (!Sur_Segment(point, (*list)[j], (*list)[i]))
            continue;
        if (i == 0) {
            // Between the last point and the first: the ring's end, and no link names a
            // position past it.
            list->push_back(point);
        } else {
            list->insert(static_cast<short>(i + 1), point);
            if (Liens_A_Ajuster(links, kind))
                (*links)->Ajuster_Liens_Sur_Contour(static_cast<short>(i + 1), true);
        }
        return true;
    }
    return false;
}

bool Retirer_Vecteurs_Superflus(std::vector<t_Point2D> const& positions, CDbLiensObjectTable** links,
                                CDbVecteursObjectTable* list, int kind)
{
    KIV_ASSERT(list != nullptr);
    for (t_Point2D const& position : positions) {
        short const index = Dernier_A_Position(*list, position);
        if (index == 0)
            return false;
        short err = 0;
        list->remove(index, &err);
        if (err != 0)
            return false;
        if (Liens_A_Ajuster(links, kind))
            (*links)->Ajuster_Liens_Sur_Contour(index, false);
    }
    return true;
}

bool Interchange_Listes_Contours_Si_Cran_Acceptable(CDbVecteursObjectTable** list, CDbVecteursObjectTable** candidate)
{
    KIV_ASSERT(list != nullptr && candidate != nullptr && *list != nullptr && *candidate != nullptr);
    CDbVecteursObjectTable& candidat = **candidate;
    KIV_ASSERT(candidat.Get_Nb_Points() > 0);
    candidat.push_back(candidat[0]);
    if (!candidat.Verifier_Deux_fois_Si_Polygone())
        return false;
    short err = 0;
    candidat.remove(candidat.Get_Nb_Points(), &err);
    if (err != 0)
        KIV_FAIL("Unexpected error:invalid vector list of indicators.");
    std::swap(*list, *candidate);
    return true;
}

void Set_Vecteur_Selon_Notch_System(t_Notch const& notch, CDbMarkPointObject* point)
{
    KIV_ASSERT(point != nullptr);
    short const type = notch.type();
    if (type >= 2 && type <= 4)
        point->Caracteristique = type;
    point->Set_Conversion_Notch(e_Conversion_Notch_Convertie);
}

void Construire_Slit_Ou_T_Notch_Mk(CDbVecteursObjectTable* list, short index, t_Notch const& notch, t_Point2D direction,
                                   bool ownDirection)
{
    KIV_ASSERT(list != nullptr);
    t_Point2D suivant;
    t_Point2D precedent;
    Obtenir_Suivant_Precedent(list, index, &suivant, &precedent);
    CDbMarkPointObject& point = (*list)[static_cast<short>(index - 1)];
    if (notch.Selon_Direction_Point && ownDirection)
        direction = Direction_Propre(point);
    // A null direction makes the calculator take the orientation from the neighbours.
    Calculer_Slit_Ou_T_Notch(&point, precedent, suivant, k_Sens, notch.Profondeur, notch.Largeur_Fond, direction);
    point.Set_Conversion_Notch(e_Conversion_Notch_Convertie);
}

bool Construire_V_Ou_U_Notch_Mk(CDbVecteursObjectTable** list, CDbLiensObjectTable** links, short index,
                                t_Notch const& notch, int kind, bool onCopy)
{
    KIV_ASSERT(list != nullptr && *list != nullptr);
    t_Liste_Possedee copie;
    t_Liens_Possedes liensCopie;
    CDbVecteursObjectTable* travail = *list;
    CDbLiensObjectTable* liensTravail = links != nullptr ? *links : nullptr;
    if (onCopy) {
        copie = Dupliquer_Liste(*list);
        liensCopie = Dupliquer_Liens(links);
        travail = copie.get();
        liensTravail = liensCopie.get();
    }
    CDbLiensObjectTable** const liens = liensTravail != nullptr ? &liensTravail : nullptr;

    t_Point2D suivant;
    t_Point2D precedent;
    Obtenir_Suivant_Precedent(travail, index, &suivant, &precedent);
    {
        CDbMarkPointObject& point = (*travail)[static_cast<short>(index - 1)];
        point.Caracteristique = 1;
        point.Set_Conversion_Notch(e_Conversion_Notch_Convertie);
    }
    // Copies: the insertions below move the list's storage.
    CDbMarkPointObject const p0 = (*travail)[static_cast<short>(index - 1)];
    CDbMarkPointObject a = p0;
    CDbMarkPointObject b = a;
    CDbMarkPointObject c;
    CDbMarkPointObject d;
    std::vector<t_Segment> segments;
    Construire_Liste_Segment_Contour(travail, &segments);
    std::vector<t_Point2D> traverses;

    bool const enU = !Egal_Zero_KIV(notch.Largeur_Fond);
    CDbMarkPointObject e;
    bool ok = Direction_Utilisable(p0, notch);
    if (!enU) {
        // Openings closer together than the tip's projection can tell apart make the
        // calculator raise: for a conversion that is one notch that cannot be built, and
        // the pass goes on with the others.
        try {
            ok = ok && Calculer_V_Notch(p0, precedent, suivant, notch, k_Sens, segments, &a, &b, &d, &traverses);
        } catch (FatalError const&) {
            ok = false;
        }
        ok = ok && Inserer_Vecteur_Sur_Contour(travail, liens, b, kind);
        ok = ok && Inserer_Vecteur_Sur_Contour(travail, liens, a, kind);
    } else {
        e = a;
        ok = ok && Calculer_U_Notch(p0, precedent, suivant, notch, k_Sens, segments, &a, &b, &c, &d, &traverses);
        ok = ok && Inserer_Vecteur_Sur_Contour(travail, liens, b, kind);
        ok = ok && Inserer_Vecteur_Sur_Contour(travail, liens, a, kind);
        ok = ok && Inserer_Vecteur_Sur_Contour(travail, liens, e, kind);
    }
    ok = ok && Retirer_Vecteurs_Superflus(traverses, liens, travail, kind);
    // The bottom points are default points with a position only: the notch point
    // becomes a plain contour point.
    if (ok && !enU) {
        short const sommet = Dernier_A_Position(*travail, p0);
        ok = sommet != 0;
        if (ok)
            (*travail)[static_cast<short>(sommet - 1)] = d;
    }
    if (ok && enU) {
        short fond = 0;
        short sommet = 0;
        ok = Paire_Du_Fond(*travail, p0, &fond, &sommet);
        if (ok) {
            (*travail)[static_cast<short>(fond - 1)] = c;
            (*travail)[static_cast<short>(sommet - 1)] = d;
        }
    }
    if (!onCopy)
        return ok;
    if (ok)
        ok = Accepter_Copie(list, copie, links, liensCopie);
    if (!ok)
        (**list)[static_cast<short>(index - 1)].Set_Conversion_Notch(e_Conversion_Notch_Impossible);
    return ok;
}

void Construire_Double_V_Ou_U_Notch_Mk(CDbVecteursObjectTable** list, CDbLiensObjectTable** links, short index,
                                       t_Notch const& notch, int kind)
{
    KIV_ASSERT(list != nullptr && *list != nullptr);
    t_Liste_Possedee copie = Dupliquer_Liste(*list);
    t_Liens_Possedes liensCopie = Dupliquer_Liens(links);
    auto refuser = [&] { (**list)[static_cast<short>(index - 1)].Set_Conversion_Notch(e_Conversion_Notch_Impossible); };

    t_Point2D suivant;
    t_Point2D precedent;
    Obtenir_Suivant_Precedent(copie.get(), index, &suivant, &precedent);
    t_Point2D direction;
    if (!Calculer_Moyenne_Des_Normales(notch.Profondeur > 0, k_Sens, (*copie)[static_cast<short>(index - 1)], precedent,
                                       suivant, &direction)) {
        refuser();
        return;
    }
    CDbMarkPointObject& point = (*copie)[static_cast<short>(index - 1)];
    // The two notches read the notch direction of their copies: the characteristic
    // changes, the direction stays.
    point.Caracteristique = 1;
    point.Set_Conversion_Notch(e_Conversion_Notch_Convertie);
    CDbMarkPointObject const p0 = point;
    CDbMarkPointObject a = p0;
    CDbMarkPointObject b = a;
    std::vector<t_Segment> segments;
    Construire_Liste_Segment_Contour(copie.get(), &segments);

    CDbLiensObjectTable* liensTravail = liensCopie.get();
    CDbLiensObjectTable** const liens = liensTravail != nullptr ? &liensTravail : nullptr;
    bool ok
        = Calculer_Vecteurs_Adjacent_Notch(p0, precedent, suivant, direction, notch.Ecart, segments, &a, &b, nullptr);
    ok = ok && Inserer_Vecteur_Sur_Contour(copie.get(), liens, b, kind);
    ok = ok && Inserer_Vecteur_Sur_Contour(copie.get(), liens, a, kind);
    for (CDbMarkPointObject const* cote : {&b, &a}) {
        if (!ok)
            break;
        short const position = Dernier_A_Position(*copie, *cote);
        CDbVecteursObjectTable* travail = copie.get();
        ok = position != 0 && Construire_V_Ou_U_Notch_Mk(&travail, liens, position, notch, kind, false);
    }
    if (ok)
        ok = Accepter_Copie(list, copie, links, liensCopie);
    if (!ok)
        refuser();
}

void Construire_Double_Slit_Ou_T_Notch_Mk(CDbVecteursObjectTable* list, CDbLiensObjectTable** links, short index,
                                          t_Notch const& notch, int kind)
{
    KIV_ASSERT(list != nullptr);
    auto refuser = [&] { (*list)[static_cast<short>(index - 1)].Set_Conversion_Notch(e_Conversion_Notch_Impossible); };
    t_Point2D suivant;
    t_Point2D precedent;
    Obtenir_Suivant_Precedent(list, index, &suivant, &precedent);
    CDbMarkPointObject const p0 = (*list)[static_cast<short>(index - 1)];
    t_Point2D const direction = Direction_Propre(p0);
    // Without a direction the openings cannot be placed.
    if (direction == t_Point2D::Point2D_Nul) {
        refuser();
        return;
    }
    CDbMarkPointObject a = p0;
    CDbMarkPointObject b = a;
    std::vector<t_Segment> segments;
    Construire_Liste_Segment_Contour(list, &segments);
    if (!Calculer_Vecteurs_Adjacent_Notch(p0, precedent, suivant, direction, notch.Ecart, segments, &a, &b, nullptr)) {
        refuser();
        return;
    }
    (*list)[static_cast<short>(index - 1)].Caracteristique = 1;
    // B goes in after the notch point, which keeps its index when A cannot follow.
    if (!Inserer_Vecteur_Sur_Contour(list, links, b, kind) || !Inserer_Vecteur_Sur_Contour(list, links, a, kind)) {
        refuser();
        return;
    }
    for (CDbMarkPointObject const* cote : {&a, &b}) {
        short const position = Dernier_A_Position(*list, *cote);
        Construire_Slit_Ou_T_Notch_Mk(list, position, notch, direction, false);
    }
}

} // namespace KivSystem
