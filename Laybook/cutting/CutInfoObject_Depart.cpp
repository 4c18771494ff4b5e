// The cut start point: corners fit for a start, the check of a proposed start, and
// the order of the common-line sections along the cut.

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/cutting/VueCoupeActive.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/support/LibStrings.h"

#include <QCoreApplication>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace KivSystem {

namespace {

// A turn must exceed this many degrees to make a corner in the optimised cut view.
constexpr double kAngleCoinMin = 60.0;
constexpr double kDegresParRadian = 57.29577951308232;
// Twice the area of a triangle below which its three points are collinear.
constexpr double kColineaire = 0.001;
// Section ends this close in both coordinates are joined.
constexpr double kJointure = 0.001;
constexpr double kEpuration = 0.0001;

enum e_Refus { e_Refus_Aucun = 0, e_Refus_Notch = 2, e_Refus_Ligne_Commune = 3 };

[[noreturn]] void Erreur_Inattendue()
{
    KIV_FAIL("Unexpected error.");
}

CDbVecteursObjectTable& Table_De(t_Acces_Liste_Vecteurs const& contour)
{
    KIV_ASSERT(contour.Get_Table() != nullptr);
    return *contour.Get_Table();
}

// 1-based.
CDbMarkPointObject& Point(CDbVecteursObjectTable& table, short i)
{
    return table[short(i - 1)];
}

bool Colineaires(t_Point2D const& precedent, t_Point2D const& sommet, t_Point2D const& suivant)
{
    return t_Point2D::Colin(precedent, sommet, suivant, kColineaire);
}

void Avertir(int entree)
{
    // A headless program has nobody to warn; the refusal is still returned.
    KivApplication const* application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application != nullptr)
        application->displayWarning(LIB_Avoir_Texte(strCNouveauDepart, entree), QString(), nullptr);
}

// The sections that end where the next begins become one run; a run shorter than the
// minimum length is dropped.
void Effectuer_Jointures(CDbMorceauxTableObject const& source, QVector<short> const& ordre,
                         CDbMorceauxTableObject* cible)
{
    KIV_ASSERT(cible != nullptr);
    short const m = source.Get_Nb_Morceaux();
    if (m == 0 || ordre.isEmpty())
        return;
    CDbMarkPointObject const* depart_run = source.Get_Pt_Depart(ordre[0]);
    CDbMarkPointObject const* arret = source.Get_Pt_Arret(ordre[0]);
    double accumule = 0.0;
    for (short i = 1; i < m; ++i) {
        CDbMarkPointObject const* d = source.Get_Pt_Depart(ordre[i]);
        CDbMarkPointObject const* e = source.Get_Pt_Arret(ordre[i]);
        double const g = t_Point2D::Distance(*depart_run, *arret) + accumule;
        if (Egal_Vecteur_Delta(arret, d, kJointure)) {
            accumule = t_Point2D::Distance(*d, *e) + g;
        } else {
            if (g >= CDbMarkerShareGlobales::instance()->getParvexMinLength())
                cible->Ajouter_Points_Depart_Arret(*depart_run, *arret);
            depart_run = d;
            accumule = 0.0;
        }
        arret = e;
    }
    if (t_Point2D::Distance(*depart_run, *arret) >= CDbMarkerShareGlobales::instance()->getParvexMinLength())
        cible->Ajouter_Points_Depart_Arret(*depart_run, *arret);
}

// Where a point stands on a contour, as Indice_Pt_Dans_Liste finds it (the first point
// equal within the vector tolerance from the start, or from the end), read from the
// points sorted by square cells rather than by a walk per point asked. A point equal
// to the one asked lies in its cell or in one of the eight around it, since a cell is
// four tolerances wide.
class t_Positions_Contour
{
public:
    t_Positions_Contour(CDbVecteursObjectTable const& table, bool from_end) : Table(table), Depuis_La_Fin(from_end)
    {
        short const n = table.Get_Nb_Points();
        Entrees.reserve(std::size_t(n));
        for (short k = 0; k < n; ++k) {
            // A coordinate that is not a number equals nothing.
            if (std::isfinite(table[k].x) && std::isfinite(table[k].y))
                Entrees.push_back({Case(table[k].x), Case(table[k].y), k});
        }
        std::sort(Entrees.begin(), Entrees.end());
    }

    // 0-based; -1 when no point is there.
    short Chercher(t_Point2D const& p) const
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return -1;
        std::int64_t const cx = Case(p.x);
        std::int64_t const cy = Case(p.y);
        short trouve = -1;
        for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
            for (std::int64_t y = cy - 1; y <= cy + 1; ++y) {
                auto const debut = std::lower_bound(Entrees.begin(), Entrees.end(), t_Entree{x, y, 0});
                auto const fin = std::lower_bound(debut, Entrees.end(), t_Entree{x, y + 1, 0});
                // A cell's points are in contour order: the first equal one met from
                // the side searched is the cell's answer.
                short const k = Depuis_La_Fin
                    ? Premier_Egal(std::make_reverse_iterator(fin), std::make_reverse_iterator(debut), p)
                    : Premier_Egal(debut, fin, p);
                if (k >= 0 && (trouve < 0 || (Depuis_La_Fin ? k > trouve : k < trouve)))
                    trouve = k;
            }
        }
        return trouve;
    }

private:
    struct t_Entree
    {
        std::int64_t x;
        std::int64_t y;
        short k;
        bool operator<(t_Entree const& o) const { return x != o.x ? x < o.x : y != o.y ? y < o.y : k < o.k; }
    };

    static std::int64_t Case(double v)
    {
        // Beyond 2^62 cells from the origin the cells merge into the last one: a point
        // there is still found, by a longer scan.
        constexpr double kBorne = 4611686018427387904.0;
        return std::int64_t(std::clamp(std::floor(v / (4.0 * k_Tolerance_Vecteurs)), -kBorne, kBorne));
    }

    template <class It>
    short Premier_Egal(It debut, It fin, t_Point2D const& p) const
    {
        for (It it = debut; it != fin; ++it) {
            if (Egal_Vecteur(Table[it->k], p))
                return it->k;
        }
        return -1;
    }

    CDbVecteursObjectTable const& Table;
    bool Depuis_La_Fin;
    std::vector<t_Entree> Entrees;
};

// What a proposed start is checked against that does not depend on the start, read
// once for all the starts a search tries: whether some point ends a symmetrical
// common line, and which points the sections cover. Checked one by one, each start
// walked the whole contour for both, so a search over every point grew with the
// square of the points. Nothing is read before the first check, which raises what
// the check of that start always raised.
class t_Controle_Departs
{
public:
    t_Controle_Departs(CDbCutInfoObject const& info, t_Acces_Liste_Vecteurs const& contour)
        : Info(info), Contour(contour)
    {
    }

    // As Indice_Pt_Dans_Liste in the cutting direction: 0-based.
    short Indice(CDbMarkPointObject* point) const
    {
        KIV_ASSERT(point != nullptr);
        short const k = Positions().Chercher(*point);
        // The walk raises its own error for a point that is not on the contour.
        return k >= 0 ? k : Indice_Pt_Dans_Liste(point, Contour, Info.Sens_Horaire);
    }

    // 1-based.
    e_Refus Refus(short index) const
    {
        CDbVecteursObjectTable& table = Table_De(Contour);
        short const n = table.Get_Nb_Points();
        if (index <= 0 || index > n)
            Erreur_Inattendue();
        Preparer(table);
        if (Ligne_Commune)
            return e_Refus_Ligne_Commune;
        if (Point(table, index).Est_Une_Notch_Orientee())
            return e_Refus_Notch;
        // Each start meets the sections in their order: one that covers it refuses it
        // before a later one is looked for on the contour.
        if (!Couverts.empty() && Couverts[std::size_t(index - 1)] > 0)
            return e_Refus_Notch;
        if (Hors_Contour != nullptr)
            Indice_Pt_Dans_Liste(Hors_Contour, Contour, Info.Sens_Horaire);
        return e_Refus_Aucun;
    }

private:
    t_Positions_Contour const& Positions() const
    {
        if (!Table_Positions)
            Table_Positions.emplace(Table_De(Contour), Info.Sens_Horaire);
        return *Table_Positions;
    }

    void Preparer(CDbVecteursObjectTable const& table) const
    {
        if (Prepare)
            return;
        Prepare = true;
        short const n = table.Get_Nb_Points();
        for (short k = 0; k < n && !Ligne_Commune; ++k)
            Ligne_Commune = table[k].Bout_Symetrique != e_Bout_Sym_Aucun;
        if (Ligne_Commune || Info.Morceaux.Get_Nb_Morceaux() == 0)
            return;
        // Counts of the sections over each point, as differences first: +1 where a
        // covered run starts, -1 after it ends.
        std::vector<int> bords(std::size_t(n) + 1, 0);
        auto couvrir = [&bords](short de, short a) {
            if (de > a)
                return;
            ++bords[std::size_t(de)];
            --bords[std::size_t(a) + 1];
        };
        CDbMorceauxTableIter iter(Info.Morceaux);
        CDbMarkPointObject* debut = nullptr;
        CDbMarkPointObject* fin = nullptr;
        while (iter.Suivants(&debut, &fin)) {
            KIV_ASSERT(debut != nullptr && fin != nullptr);
            short const s = Positions().Chercher(*debut);
            short const e = s >= 0 ? Positions().Chercher(*fin) : short(-1);
            if (e < 0) {
                Hors_Contour = s < 0 ? debut : fin;
                break;
            }
            // From its start up to its stop in the cutting direction, the stop excluded.
            if (!Info.Sens_Horaire) {
                if (s < e) {
                    couvrir(s, short(e - 1));
                } else {
                    couvrir(s, short(n - 1));
                    couvrir(0, short(e - 1));
                }
            } else if (s <= e) {
                couvrir(0, s);
                couvrir(short(e + 1), short(n - 1));
            } else {
                couvrir(short(e + 1), s);
            }
        }
        Couverts.assign(std::size_t(n), 0);
        int courant = 0;
        for (short k = 0; k < n; ++k) {
            courant += bords[std::size_t(k)];
            Couverts[std::size_t(k)] = courant;
        }
    }

    CDbCutInfoObject const& Info;
    t_Acces_Liste_Vecteurs const& Contour;
    mutable bool Prepare = false;
    mutable bool Ligne_Commune = false;
    // Per 0-based point: how many sections cover it; empty without sections.
    mutable std::vector<int> Couverts;
    // The first section end, in the sections' order, that is not on the contour.
    mutable CDbMarkPointObject* Hors_Contour = nullptr;
    mutable std::optional<t_Positions_Contour> Table_Positions;
};

bool Depart_Accepte(t_Controle_Departs const& controle, short index, bool silent)
{
    e_Refus const refus = controle.Refus(index);
    if (refus == e_Refus_Aucun)
        return true;
    if (!silent)
        Avertir(refus);
    return false;
}

// The corner test of Verifier_Coin, against checks read once for the search.
bool Coin_Retenu(CDbCutInfoObject& info, CDbMarkPointObject const& previous, CDbMarkPointObject const& vertex,
                 CDbMarkPointObject const& next, t_Controle_Departs const& controle, short index, bool silent)
{
    if (index <= 0)
        KIV_FAIL("Invalid angle.");
    if (Vue_Coupe_Active() == e_Vue_Coupe_Optimisee) {
        t_Point2D const entrant = vertex - previous;
        t_Point2D const sortant = next - vertex;
        double const angle = my_angle(entrant, sortant);
        short signe = entrant.Vectoriel_Positif(sortant);
        // A reversal has no cross product but turns all the way.
        if (signe == 0)
            signe = angle > 0.0 ? 1 : 0;
        double const tour = signe * angle * kDegresParRadian;
        if (!(tour > kAngleCoinMin))
            return false;
    }
    if (!Depart_Accepte(controle, index, silent))
        return false;
    info.Coins->append(new CDbMarkPointObject(vertex));
    return true;
}

} // namespace

bool lessThanComparable(CDbMarkPointObject const* a, CDbMarkPointObject const* b)
{
    return static_cast<t_Point2D const&>(*a) < static_cast<t_Point2D const&>(*b);
}

double my_angle(t_Point2D const& u, t_Point2D const& v)
{
    double const lu = u.Module();
    double const lv = v.Module();
    KIV_ASSERT(lu != 0.0 || lv != 0.0);
    // One null vector gives NaN, which no angle test passes.
    double q = t_Point2D::ProdScal(u, v) / (lu * lv);
    if (q < -1.0)
        q = -1.0;
    if (q > 1.0)
        q = 1.0;
    return std::acos(q);
}

void CDbCutInfoObject::Initialise(CDbVecteursObjectTable* contour, bool force)
{
    Initialise(contour, force, false);
}

void CDbCutInfoObject::Initialise(CDbVecteursObjectTable* contour, bool force, bool mirrored)
{
    if (Initialise_Fait && !force)
        return;
    Sens_Horaire = CDbMarkerShareGlobales::instance()->getParvexClockWise();
    if (!Depart_Utilisateur && force) {
        KIV_ASSERT(contour != nullptr);
        // The copy shares the contour's punch records: only its own list is freed.
        CDbVecteursObjectTable* copie = Epurer_Contour_Polyg(contour, kEpuration);
        if (copie == nullptr)
            Erreur_Inattendue();
        try {
            short const trouve = Trouver_Depart_Coin(copie, true, mirrored);
            // Once the purge has dropped a point before it, the index found on the
            // copy names another point of the contour (a notch, perhaps): the point
            // is found again by its position. The closing point, which a mirrored
            // piece starts on, is the contour's own closing point.
            if (trouve == copie->Get_Nb_Points())
                Index_Depart = contour->Get_Nb_Points();
            else
                Set_Index_Depart_Selon_Vieux_Depart(contour, (*copie)[short(trouve - 1)]);
        } catch (...) {
            Detruire_Le_Handle_Liste_De_Vecteurs(&copie);
            throw;
        }
        Detruire_Le_Handle_Liste_De_Vecteurs(&copie);
    }
    Initialise_Fait = true;
}

bool CDbCutInfoObject::Verifier_Coin(CDbMarkPointObject const& previous, CDbMarkPointObject const& vertex,
                                     CDbMarkPointObject const& next, t_Acces_Liste_Vecteurs const& contour, short index,
                                     bool silent)
{
    return Coin_Retenu(*this, previous, vertex, next, t_Controle_Departs(*this, contour), index, silent);
}

short CDbCutInfoObject::Trouver_Depart_Coin(t_Acces_Liste_Vecteurs const& contour, bool silent, bool mirrored)
{
    CDbVecteursObjectTable& table = Table_De(contour);
    short const n = table.Get_Nb_Points();
    if (n <= 2)
        Erreur_Inattendue();
    t_Controle_Departs const controle(*this, contour);
    short provisoire = 1;
    if (!Coins->isEmpty()) {
        // Stored corners come before a new search.
        QList<CDbMarkPointObject*> const coins = *Coins;
        for (CDbMarkPointObject* coin : coins) {
            short const c = short(controle.Indice(coin) + 1);
            if (Depart_Accepte(controle, c, silent))
                return c;
        }
    } else {
        e_Vue_Coupe_Active const vue = Vue_Coupe_Active();
        if (vue == e_Vue_Coupe_Normale)
            return mirrored ? n : short(1);
        bool trouve = false;
        short depart = 1;
        if (mirrored) {
            CDbMarkPointObject const& precedent = Point(table, short(n - 2));
            CDbMarkPointObject const& sommet = Point(table, short(n - 1));
            CDbMarkPointObject const& suivant = Point(table, 1);
            // The vertex before the closing point is tested, the closing point returned.
            if (!Colineaires(precedent, sommet, suivant)
                && Coin_Retenu(*this, precedent, sommet, suivant, controle, short(n - 1), silent)) {
                depart = n;
                trouve = true;
            }
        }
        if (!trouve) {
            CDbMarkPointObject const& precedent = Point(table, short(n - 1));
            CDbMarkPointObject const& premier = Point(table, 1);
            CDbMarkPointObject const& suivant = Point(table, 2);
            if (!Colineaires(precedent, premier, suivant)
                && Coin_Retenu(*this, precedent, premier, suivant, controle, 1, silent)) {
                depart = 1;
                trouve = true;
            }
        }
        for (short d = 2; d <= n - 1; ++d) {
            CDbMarkPointObject const& precedent = Point(table, short(d - 1));
            CDbMarkPointObject const& sommet = Point(table, d);
            CDbMarkPointObject const& suivant = Point(table, short(d + 1));
            if (!Coin_Retenu(*this, precedent, sommet, suivant, controle, d, silent))
                continue;
            // A reversal passes the angle test and stays a corner, but does not compete.
            if (Colineaires(precedent, sommet, suivant))
                continue;
            if (!trouve) {
                depart = d;
                trouve = true;
            } else if (sommet < Point(table, depart)) {
                depart = d;
            }
        }
        // The order is a tolerance comparison, not a strict weak order: only a
        // merge sort is sure not to read outside the list.
        std::stable_sort(Coins->begin(), Coins->end(), lessThanComparable);
        if (trouve)
            return depart;
        provisoire = depart;
    }
    for (short i = 0; i < Morceaux.Get_Nb_Morceaux(); ++i) {
        short const c = short(controle.Indice(Morceaux.Get_Pt_Arret(i)) + 1);
        if (Depart_Accepte(controle, c, silent))
            return c;
    }
    for (short c = 1; c <= n; ++c) {
        if (Depart_Accepte(controle, c, silent))
            return c;
    }
    return provisoire;
}

bool CDbCutInfoObject::Valider_Nouveau_Depart(t_Acces_Liste_Vecteurs const& contour, short index, bool silent) const
{
    return Depart_Accepte(t_Controle_Departs(*this, contour), index, silent);
}

void CDbCutInfoObject::Verifier_Depart_Poly(short position)
{
    if (Morceaux.Get_Nb_Morceaux() == 0)
        return;
    KIV_ASSERT(Contour_Interne != nullptr);
    if (!Valider_Nouveau_Depart(Contour_Interne, Index_Depart, true)) {
        Index_Depart = Trouver_Depart_Coin(Contour_Interne, true, false);
        Depart_Utilisateur = false;
        s_liste_polys_modifies().insert(short(position + 1));
    }
    short const m = Morceaux.Get_Nb_Morceaux();
    if (m >= 2) {
        Ordonner_Morceaux();
    } else if (m == 1) {
        double const longueur = t_Point2D::Distance(*Morceaux.Get_Pt_Depart(0), *Morceaux.Get_Pt_Arret(0));
        if (longueur < CDbMarkerShareGlobales::instance()->getParvexMinLength())
            Morceaux.Vider_Morceaux();
    }
}

void CDbCutInfoObject::Set_Index_Depart_Selon_Vieux_Depart(t_Acces_Liste_Vecteurs const& contour,
                                                           t_Point2D const& oldStart)
{
    CDbVecteursObjectTable& table = Table_De(contour);
    short const n = table.Get_Nb_Points();
    for (short k = 0; k < n; ++k) {
        if (Egal_Vecteur(table[k], oldStart)) {
            Index_Depart = short(k + 1);
            return;
        }
    }
    Index_Depart = 1;
}

void CDbCutInfoObject::Ordonner_Morceaux()
{
    short const m = Morceaux.Get_Nb_Morceaux();
    if (m == 0)
        return;
    KIV_ASSERT(Contour_Interne != nullptr);
    short const n = Contour_Interne->Get_Nb_Points();
    // Outside 1..n the walk below would never meet the start again.
    if (Index_Depart < 1 || Index_Depart > n)
        Erreur_Inattendue();
    QVector<short> debuts(m);
    QVector<short> ordre(m);
    for (short k = 0; k < m; ++k) {
        debuts[k] = Indice_Pt_Dans_Liste(Morceaux.Get_Pt_Depart(k), Contour_Interne, Sens_Horaire);
        ordre[k] = k;
    }
    // A section beginning at the start point is met last.
    short place = 0;
    short x = Index_Depart;
    for (short pas = 0; pas < n; ++pas) {
        x = Incremente_Index(x, Sens_Horaire, n);
        for (short k = 0; k < m; ++k) {
            if (debuts[k] + 1 == x) {
                if (place < m)
                    ordre[place++] = k;
                break;
            }
        }
        if (x == Index_Depart)
            break;
    }
    CDbMorceauxTableObject joints;
    Effectuer_Jointures(Morceaux, ordre, &joints);
    Morceaux.Echange_Contenu(&joints);
}

} // namespace KivSystem
