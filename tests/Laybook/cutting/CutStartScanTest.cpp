// The cut start search reads the contour once for all the starts it tries; it must
// choose what the scan that checked every start against the whole contour chose. That
// scan is kept below, in this test only, and both run on a table of made-up contours
// and on random ones: collinear corners, repeated points, points a hair apart around
// the vector tolerance and across the cells the search sorts them by, several corners
// equally far left and low, notches, symmetrical ends, sections (some that cover
// everything, some whose ends are not on the contour) and corners kept from an earlier
// search.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/cutting/VueCoupeActive.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/support/LibStrings.h"
#include "tests/Laybook/ModalNotes.h"
#include "tests/Laybook/cutting/VueCoupeActiveGuard.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace KivSystem;

namespace {

// The scan as first written, with its warnings noted instead of shown.
namespace Scan {

// Tells whether the contour may be cut from start `index`, which counts from 1. The refusal
// number, 3 for a symmetrical end and 2 for a notch or a section, also picks the warning text, so
// the order of the checks decides which warning is noted when several reasons apply.
bool valider(CDbCutInfoObject const& info, t_Acces_Liste_Vecteurs const& contour, short index, bool silent,
             QStringList& avertis)
{
    KIV_ASSERT(contour.Get_Table() != nullptr);
    CDbVecteursObjectTable& table = *contour.Get_Table();
    short const n = table.Get_Nb_Points();
    // The table counts from 0 and starts from 1, so 1 to n are accepted and read as entries 0 to n
    // - 1. Throwing here keeps `index - 1` inside the table for the checks below.
    if (index <= 0 || index > n)
        KIV_THROW(FatalError(QStringLiteral("Unexpected error.")));
    int refus = 0;
    // The whole contour is searched, not just the proposed point: one symmetrical end anywhere
    // refuses every start, and does so before notches and sections are looked at.
    for (short k = 0; k < n; ++k) {
        if (table[k].Bout_Symetrique != e_Bout_Sym_Aucun) {
            refus = 3;
            break;
        }
    }
    if (refus == 0 && table[short(index - 1)].Est_Une_Notch_Orientee())
        refus = 2;
    if (refus == 0 && info.Morceaux.Get_Nb_Morceaux() > 0) {
        // Counted from 0, like the positions Indice_Pt_Dans_Liste gives, so that it can be
        // compared with both section ends.
        short const k = short(index - 1);
        CDbMorceauxTableIter iter(info.Morceaux);
        CDbMarkPointObject* debut = nullptr;
        CDbMarkPointObject* fin = nullptr;
        while (iter.Suivants(&debut, &fin)) {
            // Ends are looked up section by section, and the loop stops at the first section that
            // covers the start. What the lookup does with an end off the contour therefore shows
            // only when that section comes before a covering one, which makes the order of the
            // sections part of the result.
            short const s = Indice_Pt_Dans_Liste(debut, contour, info.Sens_Horaire);
            short const e = Indice_Pt_Dans_Liste(fin, contour, info.Sens_Horaire);
            bool couvert;
            // The stretch wraps past the end of the table when its ends are in the other order.
            // With 5 points, s = 3 and e = 1, the anticlockwise stretch covers 3, 4 and 0; with s
            // = 1 and e = 3, the clockwise one covers 1, 0 and 4. The start s is covered and the
            // stop e is not, except that equal ends cover every point in both directions.
            if (!info.Sens_Horaire)
                couvert = s < e ? (s <= k && k < e) : (k >= s || k < e);
            else
                couvert = s <= e ? (k <= s || k > e) : (e < k && k <= s);
            if (couvert) {
                refus = 2;
                break;
            }
        }
    }
    if (refus == 0)
        return true;
    // Silence drops the note but not the refusal. Each refused start adds its own note, so the
    // list also shows how many starts were tried and in what order.
    if (!silent)
        avertis << LIB_Avoir_Texte(strCNouveauDepart, refus);
    return false;
}

// Decides whether `vertex` is a usable corner and, if so, records it in info.Coins. The recording
// is a side effect the caller can't undo, so when and how often this is called shows in the
// corners left behind.
bool coin(CDbCutInfoObject& info, CDbMarkPointObject const& previous, CDbMarkPointObject const& vertex,
          CDbMarkPointObject const& next, t_Acces_Liste_Vecteurs const& contour, short index, bool silent,
          QStringList& avertis)
{
    if (index <= 0)
        KIV_THROW(FatalError(QStringLiteral("Invalid angle.")));
    // Only the optimised view looks at the angle; in the other views any point that passes
    // `valider` counts as a corner.
    if (Vue_Coupe_Active() == e_Vue_Coupe_Optimisee) {
        t_Point2D const entrant = vertex - previous;
        t_Point2D const sortant = next - vertex;
        double const angle = my_angle(entrant, sortant);
        short signe = entrant.Vectoriel_Positif(sortant);
        // When Vectoriel_Positif gives 0 the sign comes from the angle alone: a positive angle
        // still counts, any other gives a product that can't pass 60.
        if (signe == 0)
            signe = angle > 0.0 ? 1 : 0;
        // The factor turns radians into degrees, so a turn must be over 60 degrees; one of 30
        // fails. Written as a negated `>`, the test also refuses an angle that is not a number,
        // which `<= 60.0` would let through.
        if (!(signe * angle * 57.29577951308232 > 60.0))
            return false;
    }
    // Checked after the angle, so a turn that is too shallow leaves no warning.
    if (!valider(info, contour, index, silent, avertis))
        return false;
    // A copy is stored, so the kept corner does not point into the contour's table.
    info.Coins->append(new CDbMarkPointObject(vertex));
    return true;
}

// Finds the start, counted from 1, by falling back in steps: kept corners if there are some,
// otherwise corners found on the contour; then the stops of the sections; then every point in
// turn. Corners are added to info.Coins only when that list was empty on entry.
short trouver(CDbCutInfoObject& info, t_Acces_Liste_Vecteurs const& contour, bool silent, bool mirrored,
              QStringList& avertis)
{
    CDbVecteursObjectTable& table = *contour.Get_Table();
    // Gives access counted from 1, to match the starts passed to `valider` and returned.
    auto point = [&table](short i) -> CDbMarkPointObject& { return table[short(i - 1)]; };
    auto colineaires
        = [](t_Point2D const& a, t_Point2D const& b, t_Point2D const& c) { return t_Point2D::Colin(a, b, c, 0.001); };
    short const n = table.Get_Nb_Points();
    // Three points are the least the search can work on: the mirrored test reads point n - 2,
    // which for n = 3 is point 1.
    if (n <= 2)
        KIV_THROW(FatalError(QStringLiteral("Unexpected error.")));
    short provisoire = 1;
    // Kept corners are tried in list order and the first one accepted wins, with no new angle test
    // and whatever the view. If all are refused the search goes on to the section stops without
    // looking for new corners.
    if (!info.Coins->isEmpty()) {
        QList<CDbMarkPointObject*> const coins = *info.Coins;
        for (CDbMarkPointObject* c : coins) {
            short const i = short(Indice_Pt_Dans_Liste(c, contour, info.Sens_Horaire) + 1);
            if (valider(info, contour, i, silent, avertis))
                return i;
        }
    } else {
        e_Vue_Coupe_Active const vue = Vue_Coupe_Active();
        // The normal view answers at once: no start is checked, no corner recorded and no warning
        // noted.
        if (vue == e_Vue_Coupe_Normale)
            return mirrored ? n : short(1);
        bool trouve = false;
        short depart = 1;
        if (mirrored && !colineaires(point(short(n - 2)), point(short(n - 1)), point(1))
            && coin(info, point(short(n - 2)), point(short(n - 1)), point(1), contour, short(n - 1), silent, avertis)) {
            depart = n;
            trouve = true;
        }
        // The neighbours of point 1 are n - 1 and 2, which fits a closed contour whose last point
        // repeats the first. Collinearity is tested before `coin`, so a straight point 1 is not
        // recorded here, unlike in the loop below.
        if (!trouve && !colineaires(point(short(n - 1)), point(1), point(2))
            && coin(info, point(short(n - 1)), point(1), point(2), contour, 1, silent, avertis)) {
            depart = 1;
            trouve = true;
        }
        for (short d = 2; d <= n - 1; ++d) {
            // `coin` runs before the collinearity test, so a straight point that passes it is
            // recorded without becoming a candidate. For (0,0), (1,0), (2,0), (3,0) with no
            // document active, points 2 and 3 end up in info.Coins although no corner is chosen.
            // Swapping the two tests would change the corners and warnings compared.
            if (!coin(info, point(short(d - 1)), point(d), point(short(d + 1)), contour, d, silent, avertis))
                continue;
            if (colineaires(point(short(d - 1)), point(d), point(short(d + 1))))
                continue;
            // The first corner is taken as it is and a later one must be strictly less, so of two
            // level corners the earlier stays. As the point order has a tolerance, being level
            // does not carry along a chain of corners, and the answer depends on comparing with
            // the current best in this order.
            if (!trouve) {
                depart = d;
                trouve = true;
            } else if (point(d) < point(depart)) {
                depart = d;
            }
        }
        // Sorted even when no start was found. Stability keeps level corners in the order they
        // were recorded, and the sorted order is the one in which a later search would try them.
        std::stable_sort(info.Coins->begin(), info.Coins->end(), lessThanComparable);
        if (trouve)
            return depart;
        provisoire = depart;
    }
    // A section's stop is the one end its own stretch leaves uncovered, unless both ends are
    // equal, so it can be a valid start right beside the section. Another section, a notch or a
    // symmetrical end may still refuse it.
    for (short i = 0; i < info.Morceaux.Get_Nb_Morceaux(); ++i) {
        short const c = short(Indice_Pt_Dans_Liste(info.Morceaux.Get_Pt_Arret(i), contour, info.Sens_Horaire) + 1);
        if (valider(info, contour, c, silent, avertis))
            return c;
    }
    for (short c = 1; c <= n; ++c) {
        if (valider(info, contour, c, silent, avertis))
            return c;
    }
    // Reached when every point was refused. The value is 1 on both paths, since a corner found
    // above would already have been returned.
    return provisoire;
}

} // namespace Scan

// What one call gave: its answer or what it threw, the corners it left and the
// warnings shown on the way (read once the call is over).
struct Issue
{
    // Stays 0 when the call throws. A refused start also gives 0, so `erreur` is what tells the
    // two apart.
    int reponse = 0;
    std::string erreur;
    std::vector<std::pair<double, double>> coins;
    QStringList avertissements;

    bool operator==(Issue const& o) const
    {
        // A corner may hold a coordinate that is not a number: it matches itself.
        auto meme = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        auto memeCoin = [&meme](std::pair<double, double> const& a, std::pair<double, double> const& b) {
            return meme(a.first, b.first) && meme(a.second, b.second);
        };
        // Coordinates are compared exactly, without the vector tolerance, and in order; a list of
        // another length is a mismatch too.
        return reponse == o.reponse && erreur == o.erreur
            && std::equal(coins.begin(), coins.end(), o.coins.begin(), o.coins.end(), memeCoin)
            && avertissements == o.avertissements;
    }
};

// Lets GoogleTest print both results in full when they differ.
std::ostream& operator<<(std::ostream& out, Issue const& issue)
{
    out << "answer " << issue.reponse << ", thrown '" << issue.erreur << "', " << issue.coins.size() << " corners:";
    for (auto const& c : issue.coins)
        out << " (" << c.first << ", " << c.second << ")";
    return out << ", warnings: " << issue.avertissements.join(QStringLiteral(" | ")).toStdString();
}

// Takes `avertis` by reference because `appel` fills that same list while it runs; it is copied
// only afterwards. Corners are read after a throw as well, so those recorded before the error are
// compared too.
Issue issueDe(CDbCutInfoObject const& info, QStringList const& avertis, std::function<int()> const& appel)
{
    Issue issue;
    try {
        issue.reponse = appel();
    } catch (std::exception const& e) {
        // The name is that of the exception's real type, so two errors with the same text but
        // different types do not match. Something thrown that is not a std::exception is not
        // caught here.
        issue.erreur = std::string(typeid(e).name()) + ": " + e.what();
    }
    for (CDbMarkPointObject const* c : *info.Coins)
        issue.coins.emplace_back(c->x, c->y);
    issue.avertissements = avertis;
    return issue;
}

// One input for both searches. The constructor takes only the shape, in the order points, notches,
// symmetrical end, sections, corners; direction, mirroring, silence and view are set afterwards as
// fields.
struct Cas
{
    Cas() = default;
    Cas(std::vector<std::pair<double, double>> p, std::vector<short> n = {}, short bout = -1,
        std::vector<std::pair<t_Point2D, t_Point2D>> s = {}, std::vector<t_Point2D> k = {})
        : points(std::move(p)),
          notches(std::move(n)),
          bout_symetrique(bout),
          sections(std::move(s)),
          coins(std::move(k))
    {
    }

    std::vector<std::pair<double, double>> points;
    // Positions in `points`, counted from 0, unlike the starts.
    std::vector<short> notches;
    // A position counted from 0, or -1 for no symmetrical end.
    short bout_symetrique = -1;
    // Section ends and kept corners, as points.
    std::vector<std::pair<t_Point2D, t_Point2D>> sections;
    std::vector<t_Point2D> coins;
    bool horaire = false;
    bool miroir = false;
    bool silencieux = true;
    e_Vue_Coupe_Active vue = e_Aucun_Document_Actif;
};

// The shapes the random contours are drawn from.
enum class Famille { Grille, Voisins, Repetes, Lointains };

// Draws cases from one seeded generator. Each draw moves the generator on, so adding, removing or
// reordering a draw changes every case after it in the series.
class Tirage
{
public:
    explicit Tirage(unsigned graine) : Gen(graine) {}

    // Both bounds can be drawn.
    int entier(int de, int a) { return std::uniform_int_distribution<int>(de, a)(Gen); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(Gen) < p; }

    Cas cas(Famille famille)
    {
        Cas c;
        int const n = entier(3, 24);
        // A few steps small enough to fall on either side of the vector tolerance
        // (0.00001) and of the point order's (0.0001).
        double const pas[] = {0.0, 0.000004, -0.000004, 0.000009, 0.000011, -0.000012, 0.00003, 0.00009, -0.00011};
        std::pair<double, double> const deux[] = {{0.0, 0.0}, {1.0, 0.0}};
        // Only x is shifted. Near 1e12 neighbouring doubles are about 0.00012 apart, so grid steps
        // survive; at 1e300 adding 0 to 4 changes nothing, so all the points share one x.
        double const origine = famille == Famille::Lointains ? (chance(0.5) ? 1e12 : 1e300) : 0.0;
        for (int i = 0; i < n; ++i) {
            std::pair<double, double> p(entier(0, 4), entier(0, 4));
            if (famille == Famille::Repetes)
                p = deux[entier(0, 1)];
            if (famille == Famille::Voisins && chance(0.4)) {
                p.first += pas[entier(0, 8)];
                p.second += pas[entier(0, 8)];
            }
            p.first += origine;
            c.points.push_back(p);
        }
        if (chance(0.5))
            c.points.push_back(c.points.front());
        // Drawn after the contour may have been closed, so a first point that loses its value here
        // is no longer equal to the closing copy.
        if (chance(0.03))
            c.points[std::size_t(entier(0, n - 1))].first = std::numeric_limits<double>::quiet_NaN();
        for (int i = 0; i < int(c.points.size()); ++i) {
            if (chance(0.15))
                c.notches.push_back(short(i));
        }
        // Kept rare in effect: a single symmetrical end refuses every start and hides the notch
        // and section checks.
        if (chance(0.06))
            c.bout_symetrique = short(entier(0, int(c.points.size()) - 1));
        int const sections = chance(0.5) ? 0 : entier(1, 4);
        for (int s = 0; s < sections; ++s)
            c.sections.emplace_back(pointPris(c), pointPris(c));
        int const coins = chance(0.7) ? 0 : entier(1, 5);
        for (int k = 0; k < coins; ++k)
            c.coins.push_back(pointPris(c));
        c.horaire = chance(0.5);
        c.miroir = chance(0.3);
        c.silencieux = chance(0.8);
        e_Vue_Coupe_Active const vues[] = {e_Aucun_Document_Actif, e_Vue_Coupe_Normale, e_Vue_Coupe_Optimisee};
        c.vue = vues[entier(0, 2)];
        return c;
    }

private:
    // A point of the contour, now and then moved a hair or taken off it.
    t_Point2D pointPris(Cas const& c)
    {
        auto const& p = c.points[std::size_t(entier(0, int(c.points.size()) - 1))];
        t_Point2D out(p.first, p.second);
        // This shift is below the vector tolerance of 0.00001, while the 50 below takes the point
        // clear of a grid that goes from 0 to 4. As y is not shifted with the origin, the 50 is
        // not lost to rounding in distant contours.
        if (chance(0.1))
            out.x += chance(0.5) ? 0.000006 : -0.000006;
        if (chance(0.04))
            out.y += 50.0;
        return out;
    }

    std::mt19937 Gen;
};

// Owns the table built from a case and frees it at the end of the scope. Copying is deleted
// because two copies would free the same table.
struct Contour
{
    explicit Contour(Cas const& c)
    {
        table = new CDbVecteursObjectTable(short(c.points.size()));
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            (*table)[short(i)].x = c.points[i].first;
            (*table)[short(i)].y = c.points[i].second;
        }
        for (short k : c.notches)
            (*table)[k].Caracteristique = 2;
        if (c.bout_symetrique >= 0)
            (*table)[c.bout_symetrique].Bout_Symetrique = e_Bout_Sym_1;
    }
    ~Contour() { Detruire_Liste_De_Vecteurs(&table); }
    Contour(Contour const&) = delete;
    Contour& operator=(Contour const&) = delete;

    CDbVecteursObjectTable* table;
};

CDbMarkPointObject pointMarque(t_Point2D const& p)
{
    CDbMarkPointObject out;
    out.x = p.x;
    out.y = p.y;
    return out;
}

// Corners go in as given, neither checked nor sorted. Having even one sends the search down its
// kept-corner path.
void preparer(Cas const& c, CDbCutInfoObject& info)
{
    info.Sens_Horaire = c.horaire;
    // Straight into the table: a section whose ends are equal covers every point.
    for (auto const& s : c.sections)
        info.Morceaux.Ajouter_Points_Depart_Arret(pointMarque(s.first), pointMarque(s.second));
    for (t_Point2D const& p : c.coins)
        info.Coins->append(new CDbMarkPointObject(pointMarque(p)));
}

class CutStartScan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDbMarkerShareGlobales::Reset_Instance();
        CDbMarkerShareGlobales::instance();
        // The hook holds the address of `montres`, so TearDown must remove it before the fixture
        // is destroyed.
        setModalHook(LaybookTest::noteAndAnswerOk(&montres));
    }
    void TearDown() override { setModalHook(ModalHook()); }

    // The search on a fresh cut information, by the code or by the scan.
    Issue chercher(Cas const& c, bool parLeScan)
    {
        // Everything is rebuilt for each run because the search adds to info.Coins: on a shared
        // object the second run would find corners already kept and take another path.
        Contour contour(c);
        CuttingTest::VueActive vue(c.vue);
        CDbCutInfoObject info;
        preparer(c, info);
        // Leaves only this call's warnings in the list, as one test makes many calls.
        montres.clear();
        QStringList avertis;
        return issueDe(info, parLeScan ? avertis : montres, [&] {
            return parLeScan ? Scan::trouver(info, contour.table, c.silencieux, c.miroir, avertis)
                             : info.Trouver_Depart_Coin(contour.table, c.silencieux, c.miroir);
        });
    }

    // The check of one proposed start, by the code or by the scan.
    Issue verifier(Cas const& c, short index, bool parLeScan)
    {
        // No view is set here, since the scan's check does not read it.
        Contour contour(c);
        CDbCutInfoObject info;
        preparer(c, info);
        montres.clear();
        QStringList avertis;
        return issueDe(info, parLeScan ? avertis : montres, [&] {
            return int(parLeScan ? Scan::valider(info, contour.table, index, c.silencieux, avertis)
                                 : info.Valider_Nouveau_Depart(contour.table, index, c.silencieux));
        });
    }

    QStringList montres;
};

t_Point2D P(double x, double y)
{
    return t_Point2D(x, y);
}

} // namespace

// Each contour is tried in both cutting directions, mirrored or not, silent or not, in
// each cut view; every start from 0 to n + 1 is also checked on its own.
TEST_F(CutStartScan, MadeUpContoursGetTheScansAnswers)
{
    using Points = std::vector<std::pair<double, double>>;
    Points const carre = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
    Points const carreHoraire = {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}};
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    // Corners an exact multiple of the equality cell (4 tolerances) away from the
    // origin, or a hair to either side of one, with ends and corners that are equal to
    // them but lie in the next cell.
    Points const aCheval
        = {{-0.000001, -0.000001}, {4.00004, 0.0000399}, {4.00004, 4.0}, {0.00004, 4.00004}, {-0.000001, -0.000001}};
    // Turns of 30 degrees.
    Points dodecagone;
    double const pi = std::acos(-1.0);
    // Thirteen points, the last back on the first to within rounding. Each turn is 30 degrees,
    // under the 60 needed, so the optimised view finds no corner and falls back to trying each
    // point.
    for (int k = 0; k <= 12; ++k)
        dodecagone.emplace_back(4.0 * std::cos(k * pi / 6.0), 4.0 * std::sin(k * pi / 6.0));
    auto decale = [](Points p, double dx) {
        for (auto& q : p)
            q.first += dx;
        return p;
    };

    struct Forme
    {
        char const* nom;
        // The inner braces are Cas's constructor arguments, and those left out keep their
        // defaults: {carre, {0, 4}} is the square with its first and closing points as notches.
        Cas cas;
    } const formes[] = {
        {"square, anticlockwise", {carre}},
        {"square, clockwise", {carreHoraire}},
        {"square, open", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}},
        {"square, lowest-left corner mid-list", {{{2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {2, 0}}}},
        {"two corners level within the point order's tolerance, the first one first",
         {{{0, 0}, {4, 0}, {4, 4}, {0.00006, 0.00002}, {0, 4}, {0, 0}}}},
        {"two corners level within the point order's tolerance, both in the loop",
         {{{4, 0}, {4, 4}, {0.00006, 0.00002}, {0, 4}, {0, 0}, {4, 0}}}},
        {"a chain of corners each level with the next, not with the one after",
         {{{4, 4}, {0.00016, 0}, {2, 2}, {0.00008, 0.00001}, {1, 3}, {0, 0.00002}, {4, 4}}}},
        {"repeated points", {{{0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}}},
        {"three equal points in a row", {{{0, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 0}}}},
        {"a reversal", {{{0, 0}, {4, 0}, {2, 0}, {2, 3}, {0, 3}, {0, 0}}}},
        {"all on one line", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        {"a triangle, open", {{{0, 0}, {3, 0}, {0, 3}}}},
        {"two points", {{{0, 0}, {1, 1}}}},
        {"turns too shallow for the optimised view", {dodecagone}},
        {"the best corner a notch", {carre, {0, 4}}},
        {"every point a notch", {carre, {0, 1, 2, 3, 4}}},
        {"a symmetrical end, and a notch on the best corner", {carre, {0}, 2}},
        {"sections along two sides", {carre, {}, -1, {{P(4, 0), P(4, 4)}, {P(0, 4), P(0, 0)}}}},
        {"a section whose ends are equal", {carre, {}, -1, {{P(4, 4), P(4, 4)}}}},
        {"a section ending at a repeated point",
         {{{0, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}, {0, 0}}, {}, -1, {{P(4, 4), P(0, 4)}, {P(4, 0), P(4, 4)}}}},
        {"a section off the contour after one that covers", {carre, {}, -1, {{P(4, 0), P(0, 4)}, {P(9, 9), P(4, 4)}}}},
        {"a section off the contour before one that covers", {carre, {}, -1, {{P(4, 0), P(9, 9)}, {P(4, 0), P(0, 4)}}}},
        {"a section starting a hair off the contour",
         {carre, {}, -1, {{P(4.0000101, 0), P(4, 4)}, {P(4, 0), P(0, 4)}}}},
        {"kept corners, the first a notch", {carre, {2}, -1, {}, {P(4, 4), P(0, 4)}}},
        {"kept corners, one off the contour", {carre, {}, -1, {}, {P(9, 9), P(4, 4)}}},
        {"kept corners refused by a section", {carre, {}, -1, {{P(4, 0), P(0, 4)}}, {P(4, 0), P(4, 4), P(0, 4)}}},
        {"kept corners at repeated points",
         {{{0, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}, {0, 0}}, {3}, -1, {}, {P(4, 4), P(0, 0)}}},
        {"ends and corners astride the equality cells",
         {aCheval,
          {},
          -1,
          {{P(0.0000089, -0.0000109), P(4.0000499, 0.0000301)}, {P(0.0000301, 4.0000499), P(0.0000089, 0.0000089)}},
          {P(4.0000301, 4.0000099), P(0.0000499, 4.0000301)}}},
        {"a point met twice, once in each of two cells",
         {{{0.0000399, 0}, {4, 0}, {4, 4}, {0.0000401, 0.000001}, {0, 4}, {0.0000399, 0}},
          {},
          -1,
          {{P(0.00004, 0), P(4, 4)}},
          {P(0.00004, 0), P(4, 0)}}},
        {"a corner just past the tolerance", {aCheval, {}, -1, {}, {P(4.0000501, 4.0)}}},
        {"far from the origin", {decale(carre, 1e10), {}, -1, {{P(1e10 + 4, 0), P(1e10, 4)}}, {}}},
        {"beyond the last equality cell", {decale(carre, 1e15), {}, -1, {{P(1e15 + 4, 4), P(1e15, 4)}}, {}}},
        {"beyond the last equality cell, negative",
         {decale(carre, -1e15), {}, -1, {{P(-1e15, 0), P(-1e15, 4)}}, {P(-1e15, 4)}}},
        {"a coordinate that is not a number",
         {{{0, 0}, {4, 0}, {nan, 4}, {0, 4}, {0, 0}}, {}, -1, {{P(4, 0), P(0, 4)}}, {}}},
        {"a kept corner that is not a number", {{{0, 0}, {4, 0}, {nan, 4}, {0, 4}, {0, 0}}, {}, -1, {}, {P(nan, 4)}}},
        {"an infinite coordinate", {{{0, 0}, {4, 0}, {inf, 4}, {0, 4}, {0, 0}}, {}, -1, {}, {P(inf, 4), P(0, 4)}}},
    };
    e_Vue_Coupe_Active const vues[] = {e_Aucun_Document_Actif, e_Vue_Coupe_Normale, e_Vue_Coupe_Optimisee};
    for (Forme const& forme : formes) {
        // Bits 0 to 2 give direction, mirroring and silence, and the quotient by 8 gives the view.
        // Setting 13 = 8 + 4 + 1 is clockwise, not mirrored, silent, in the normal view.
        for (int reglage = 0; reglage < 24; ++reglage) {
            Cas c = forme.cas;
            c.horaire = (reglage & 1) != 0;
            c.miroir = (reglage & 2) != 0;
            c.silencieux = (reglage & 4) != 0;
            c.vue = vues[reglage / 8];
            SCOPED_TRACE(std::string(forme.nom) + ", clockwise " + std::to_string(c.horaire) + ", mirrored "
                         + std::to_string(c.miroir) + ", silent " + std::to_string(c.silencieux) + ", view "
                         + std::to_string(int(c.vue)));
            EXPECT_EQ(chercher(c, false), chercher(c, true));
            // Checking a single start depends on neither mirroring nor the view, so it is done for
            // only 4 of the 24 settings.
            if (c.miroir || c.vue != e_Aucun_Document_Actif)
                continue;
            for (short index = 0; index <= short(c.points.size() + 1); ++index)
                EXPECT_EQ(verifier(c, index, false), verifier(c, index, true)) << "start " << index;
        }
    }
}

TEST_F(CutStartScan, RandomContoursGetTheScansStart)
{
    struct Serie
    {
        char const* nom;
        Famille famille;
        unsigned graine;
    } const series[] = {
        {"integer grid", Famille::Grille, 101u},
        {"points a hair apart", Famille::Voisins, 202u},
        {"two places repeated", Famille::Repetes, 303u},
        {"far from the origin", Famille::Lointains, 404u},
    };
    for (Serie const& serie : series) {
        // Each series has its own generator and seed, so changing one leaves the cases of the
        // others as they were.
        Tirage tirage(serie.graine);
        for (int essai = 0; essai < 1000; ++essai) {
            SCOPED_TRACE(std::string(serie.nom) + ", case " + std::to_string(essai));
            Cas const c = tirage.cas(serie.famille);
            // Stops at the first mismatch; the series name and case number in the trace identify
            // it, and the fixed seed draws it again on the next run.
            ASSERT_EQ(chercher(c, false), chercher(c, true));
        }
    }
}

TEST_F(CutStartScan, RandomContoursCheckEachStartAsTheScanDid)
{
    Tirage tirage(505u);
    Famille const familles[] = {Famille::Grille, Famille::Voisins, Famille::Repetes};
    for (int essai = 0; essai < 1000; ++essai) {
        SCOPED_TRACE("case " + std::to_string(essai));
        // The three families take turns on one generator, so a case depends on all those drawn
        // before it.
        Cas const c = tirage.cas(familles[essai % 3]);
        // 0 and n + 1 are refused with an error, whatever the contour.
        for (short index = 0; index <= short(c.points.size() + 1); ++index)
            ASSERT_EQ(verifier(c, index, false), verifier(c, index, true)) << "start " << index;
    }
}
