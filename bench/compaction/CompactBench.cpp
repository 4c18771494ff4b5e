// compactbench: how much length the compaction drivers gain and how much processor
// time they take on the garment instances, each scaled to a strip width of 150 and
// laid out loosely in columns; the placement each driver leaves is checked by the
// tests' independent oracle. A second table shows how the time grows with the number
// of pieces. See bench/README.md.

#include "bench/nesting/Instance.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/placement/Compaction_Pilotes.h"
#include "Laybook/placement/StCollapse.h"
#include "Laybook/support/HorlogeProcesseur.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Lengths in both tables come out in strip units because every instance is scaled by 150 / its own
// width, which makes gains comparable between instances. The same value is the height at which
// construire starts a new column.
constexpr double kLargeurBande = 150.0;
// Each copy starts in its rectangle grown by this share.
constexpr double kEspaceDepart = 0.2;

// Pairs the name that --driver selects and the tables print with a callable taking the drawing,
// the fabric, the layer's first group and the error code. executer can therefore time every driver
// the same way.
struct Pilote
{
    std::string nom;
    std::function<void(KivSystem::CDbMarkerDrawing*, KivSystem::CDbTissusObject*, KivSystem::CDbGrPolysObject*,
                       short*)>
        run;
};

// The order here is the row order in both tables. Each name is a prefix plus its mode, so a driver
// added here also needs its name in main's usage text.
std::vector<Pilote> pilotes()
{
    using namespace KivSystem;
    std::vector<Pilote> out;
    for (short mode : {0, 1, 2}) {
        // mode is captured by value because the stored function is called long after this loop
        // variable is gone.
        out.push_back({"best" + std::to_string(mode), [mode](CDbMarkerDrawing* d, CDbTissusObject* t,
                                                              CDbGrPolysObject* g, short* e) {
                           DbStCollapse::Expand_And_Collapse_Par_Meilleure_Methode(d, t, 1, g, false, mode, e);
                       }});
    }
    for (short mode : {1, 3}) {
        out.push_back({"accordion" + std::to_string(mode),
                       [mode](CDbMarkerDrawing* d, CDbTissusObject* t, CDbGrPolysObject* g, short* e) {
                           Appliquer_Accordeon_Sur_Placement(d, t, 1, g, false, mode, true, e);
                       }});
    }
    return out;
}

// The outline of one article scaled to the strip, moved to start at (0, 0).
std::vector<t_Point2D> contourMisALEchelle(n_Banc::t_Article const& article, double echelle)
{
    std::vector<t_Point2D> points;
    // Starting above any real coordinate lets the first point set both minimums. With a scale of
    // 2, points (3, 4) and (5, 9) become (6, 8) and (10, 18), the minimums are 6 and 8, and the
    // result is (0, 0) and (4, 10).
    double x0 = 1e300;
    double y0 = 1e300;
    for (n_Placeur::t_Point const& p : article.contour) {
        x0 = std::min(x0, p.x * echelle);
        y0 = std::min(y0, p.y * echelle);
    }
    // A second pass is needed because the minimums are known only once every point has been seen.
    // The scale is applied before the shift in both passes, so the smallest x and y land on
    // exactly 0.
    for (n_Placeur::t_Point const& p : article.contour)
        points.emplace_back(p.x * echelle - x0, p.y * echelle - y0);
    return points;
}

struct Marqueur
{
    LaybookTest::MarkerFixture f;
    // Counts placed copies, not articles: an article demanded three times adds three.
    int pieces = 0;
};

// One layer 150 wide, one piece per article, one group per copy (its own bundle
// number), copies in columns from x 0, each in its rectangle grown by 20 %. At most
// limite copies (articles cycled), or every demanded copy when limite is 0.
void construire(Marqueur& m, n_Banc::t_Instance const& instance, int limite)
{
    double const echelle = kLargeurBande / instance.largeur;
    m.f.layer(1, 1)->Largeur = kLargeurBande;
    short const style = m.f.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
    std::vector<std::vector<t_Point2D>> contours;
    std::vector<KivSystem::CDbPieceObject*> pieces;
    for (n_Banc::t_Article const& a : instance.articles) {
        contours.push_back(contourMisALEchelle(a, echelle));
        // The contour already starts at (0, 0), so its largest x and y are its width and height.
        double w = 0.0;
        double h = 0.0;
        for (t_Point2D const& p : contours.back()) {
            w = std::max(w, p.x);
            h = std::max(h, p.y);
        }
        // The 0.001 floor keeps a piece's sides above zero even when its contour is flat or has no
        // points.
        pieces.push_back(m.f.addPiece(1, style, std::max(w, 0.001), std::max(h, 0.001)));
    }
    // Article indices in placing order. Demands of 2 and 3 give 0, 0, 1, 1, 1; a limit of 5 over
    // three articles gives 0, 1, 2, 0, 1, which keeps the mix of shapes similar as the count
    // grows.
    std::vector<std::size_t> ordre;
    if (limite <= 0) {
        for (std::size_t i = 0; i < instance.articles.size(); ++i)
            for (long k = 0; k < instance.articles[i].demande; ++k)
                ordre.push_back(i);
    } else {
        for (int k = 0; k < limite; ++k)
            ordre.push_back(static_cast<std::size_t>(k) % instance.articles.size());
    }
    double x = 0.0;
    double y = 0.0;
    double largeurColonne = 0.0;
    short bundle = 0;
    for (std::size_t i : ordre) {
        double w = 0.0;
        double h = 0.0;
        for (t_Point2D const& p : contours[i]) {
            w = std::max(w, p.x);
            h = std::max(h, p.y);
        }
        // The cell is the rectangle grown on both axes: a 40 by 50 piece gets 48 by 60, and dx and
        // dy below centre it with margins of 4 and 5.
        double const cw = w * (1.0 + kEspaceDepart);
        double const ch = h * (1.0 + kEspaceDepart);
        // Cells 60 high stack at y 0 and 60; a third would reach 180, past 150, so x moves on by
        // the widest cell of the column and y restarts. At y 0 the column is still empty and a new
        // one would give no more room.
        if (y + ch > kLargeurBande && y > 0.0) {
            x += largeurColonne;
            y = 0.0;
            largeurColonne = 0.0;
        }
        LaybookTest::Placement at;
        at.bundle = 65;
        at.bundleTable = ++bundle;
        // The group must exist before its first polygon can take the real outline, and its
        // bounding rectangle is recomputed after that because the corners have changed.
        KivSystem::CDbGrPolysObject* g = m.f.place(1, 1, pieces[i], 1, at);
        std::vector<t_Point2D> coins;
        double const dx = x + (cw - w) / 2.0;
        double const dy = y + (ch - h) / 2.0;
        for (t_Point2D const& p : contours[i])
            coins.emplace_back(p.x + dx, p.y + dy);
        // The outline as read is closed by the reader's caller: drop a repeated end.
        if (coins.size() > 1 && coins.front().x == coins.back().x && coins.front().y == coins.back().y)
            coins.pop_back();
        LaybookTest::reshape(g->Premier_Poly, coins);
        g->Calcul_Rect_Englobant_Groupe();
        y += ch;
        largeurColonne = std::max(largeurColonne, cw);
        ++m.pieces;
    }
    short err = 0;
    // Has to follow the last placement: executer reads the occupied length as the starting value
    // before it runs the driver.
    m.f.fabric(1)->Recalculer_Longueur_Du_Layer(1, &err);
}

// What one run leaves for the tables. A non-zero code or a constat that is not propre makes the
// program exit with 1; annule is only printed.
struct Resultat
{
    double avant = 0.0;
    double apres = 0.0;
    double secondes = 0.0;
    bool annule = false;
    short code = 0;
    PlacementOracle::Constat constat;
    std::uint64_t empreinte = 0;
};

// FNV-1a over the exact bits of the layer's length and of every placed polygon's
// rectangle, centre and outline, in chain order: two runs that print the same value
// left every piece at the same place, bit for bit.
std::uint64_t empreintePositions(KivSystem::CDbTissusObject* tissu)
{
    std::uint64_t h = 14695981039346656037ull;
    auto ajouter = [&h](double v) {
        std::uint64_t bits = 0;
        // Copying the bits makes the hash stricter than ==: 0.0 and -0.0 compare equal but hash
        // differently. The shifts take the low byte first whatever the machine's byte order.
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            // The product wraps modulo 2^64, as FNV-1a expects and as unsigned arithmetic
            // guarantees.
            h *= 1099511628211ull;
        }
    };
    ajouter(tissu->Get_Longueur_Occupee_Layer(1));
    for (KivSystem::CDbPolygone* p : PlacementOracle::polygonesPlaces(tissu, 1)) {
        Rect_Reel const& r = p->Rect_Englobant;
        for (double v : {r.Gauche, r.Bas, r.Droite, r.Haut, p->Centre.x, p->Centre.y})
            ajouter(v);
        KivSystem::CDbVecteursObjectTable const* contour = p->Get_Liste_Dernier_Contour();
        // A polygon without a contour list still counts through its rectangle and centre.
        for (short i = 0; contour != nullptr && i < contour->Get_Nb_Points(); ++i) {
            ajouter((*contour)[i].x);
            ajouter((*contour)[i].y);
        }
    }
    return h;
}

// Runs one driver on a marker filled by construire and changes it in place, so a marker serves for
// one run only.
Resultat executer(Marqueur& m, Pilote const& p)
{
    Resultat r;
    KivSystem::CDbTissusObject* tissu = m.f.fabric(1);
    r.avant = tissu->Get_Longueur_Occupee_Layer(1);
    // Only the driver call lies between the two clock readings; the oracle and the fingerprint
    // come later and do not count. The difference is in clock ticks, hence the division by
    // CLOCKS_PER_SEC.
    std::clock_t const debut = KivSystem::Lire_Horloge_Processeur();
    p.run(&m.f.drawing(), tissu, tissu->Premier_GrPolys_Layer(1), &r.code);
    r.secondes = double(KivSystem::Lire_Horloge_Processeur() - debut) / CLOCKS_PER_SEC;
    r.apres = tissu->Get_Longueur_Occupee_Layer(1);
    // The cancellation flag lives in the shared instance, not in the marker, so it is read right
    // after the run it belongs to.
    r.annule = KivSystem::CDbMarkerShareGlobales::instance()->getMaCancellation() != 0;
    r.constat = PlacementOracle::examinerLayer(tissu, 1);
    r.empreinte = empreintePositions(tissu);
    return r;
}

// A folder stands for the *.json files directly inside it, sorted by name so that rows keep their
// order between runs. Anything else passes through unchecked and is left to LireInstance to accept
// or refuse.
QStringList fichiers(QStringList const& arguments)
{
    QStringList out;
    for (QString const& a : arguments) {
        QFileInfo const info(a);
        if (info.isDir()) {
            for (QString const& nom : QDir(a).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
                out << QDir(a).filePath(nom);
        } else {
            out << a;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    KivSystem::KivApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    QString choisi;
    bool croissance = false;
    QStringList restants;
    for (int i = 0; i < arguments.size(); ++i) {
        // The option consumes the argument after it, which ++i steps over; if it is given twice,
        // the last name wins.
        if (arguments[i] == QLatin1String("--driver") && i + 1 < arguments.size())
            choisi = arguments[++i];
        else if (arguments[i] == QLatin1String("--growth"))
            croissance = true;
        else
            restants << arguments[i];
    }
    if (restants.isEmpty()) {
        std::fprintf(stderr,
                     "usage: compactbench [--driver best0|best1|best2|accordion1|accordion3] [--growth] FILE|FOLDER...\n");
        return 2;
    }
    std::vector<Pilote> tous = pilotes();
    if (!choisi.isEmpty()) {
        tous.erase(std::remove_if(tous.begin(), tous.end(),
                                  [&](Pilote const& p) { return QString::fromStdString(p.nom) != choisi; }),
                   tous.end());
        if (tous.empty()) {
            std::fprintf(stderr, "compactbench: unknown driver %s\n", qPrintable(choisi));
            return 2;
        }
    }

    bool valide = true;
    std::printf("%-12s %-11s %6s %10s %10s %9s %10s %9s %8s %8s %16s\n", "instance", "driver", "pieces", "before",
                "after", "cpu_s", "cm_per_s", "cancelled", "overlaps", "outside", "positions");
    // Every file is read before the first run, so an unreadable one ends the program with 2 before
    // any time is spent measuring.
    std::vector<n_Banc::t_Instance> instances;
    for (QString const& chemin : fichiers(restants)) {
        try {
            instances.push_back(n_Banc::LireInstance(chemin));
        } catch (n_Banc::t_ErreurLecture const& e) {
            std::fprintf(stderr, "compactbench: %s\n", e.texte.c_str());
            return 2;
        }
    }
    for (n_Banc::t_Instance const& instance : instances) {
        for (Pilote const& p : tous) {
            // Each driver gets a freshly built marker; reusing one would start it from the
            // placement the previous driver had already compacted.
            Marqueur m;
            construire(m, instance, 0);
            Resultat const r = executer(m, p);
            // Positive when the layer got shorter: from 100 to 90 in 2 seconds prints 5.000 per
            // second. A run too short for the clock to measure prints 0 instead of dividing by
            // zero.
            double const gain = r.avant - r.apres;
            std::printf("%-12s %-11s %6d %10.3f %10.3f %9.3f %10.3f %9s %8zu %8zu %016llx\n", instance.nom.c_str(),
                        p.nom.c_str(), m.pieces, r.avant, r.apres, r.secondes,
                        r.secondes > 0.0 ? gain / r.secondes : 0.0, r.annule ? "yes" : "no",
                        r.constat.chevauchements.size(), r.constat.dehors.size(),
                        static_cast<unsigned long long>(r.empreinte));
            // The row is already printed, so a failing run stays visible in the table, and the
            // remaining runs go on.
            if (r.code != 0 || !r.constat.propre()) {
                std::fprintf(stderr, "compactbench: %s %s: code %d, %s\n", instance.nom.c_str(), p.nom.c_str(), r.code,
                             r.constat.texte().c_str());
                valide = false;
            }
        }
    }

    if (croissance) {
        std::printf("\n%-12s %-11s %6s %9s %12s %9s %16s\n", "instance", "driver", "pieces", "cpu_s", "log2_t2n_tn",
                    "cancelled", "positions");
        for (n_Banc::t_Instance const& instance : instances) {
            if (instance.nom != "shirts" && instance.nom != "trousers")
                continue;
            for (Pilote const& p : tous) {
                // Reset for each driver, so its first row shows "-" instead of a ratio to another
                // driver's time.
                double precedent = 0.0;
                // Each count doubles the last, which makes log2 of the time ratio the growth
                // exponent: 1 is linear, 2 quadratic. Going from 0.5 to 2.0 seconds gives log2(4),
                // cut to six characters as 2.0000.
                for (int n : {50, 100, 200, 400}) {
                    Marqueur m;
                    construire(m, instance, n);
                    Resultat const r = executer(m, p);
                    std::string const pente = precedent > 0.0 && r.secondes > 0.0
                        ? std::to_string(std::log2(r.secondes / precedent)).substr(0, 6)
                        : std::string("-");
                    std::printf("%-12s %-11s %6d %9.3f %12s %9s %016llx\n", instance.nom.c_str(), p.nom.c_str(), n,
                                r.secondes, pente.c_str(), r.annule ? "yes" : "no",
                                static_cast<unsigned long long>(r.empreinte));
                    precedent = r.secondes;
                    if (r.code != 0 || !r.constat.propre())
                        valide = false;
                }
            }
        }
    }
    // Exit status 1 means at least one run in either table failed its check; 2 is kept for bad
    // arguments and unreadable files.
    return valide ? 0 : 1;
}
