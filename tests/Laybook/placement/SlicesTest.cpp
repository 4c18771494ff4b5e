// Slices of a layer's placement, their lateral rows, the wave order and the default
// cutting sequence built on it. Only the polygons' rectangles are read, so the rows
// set them directly.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/placement/SemiAutomatic.h"
#include "Laybook/placement/Tranches.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace KivSystem;

namespace {

// Rectangle edges in the order left, right, bottom, top. Rect_Reel's constructor takes left, top,
// right, bottom instead, so the values must be reordered when one is built from the other.
struct BoiteNommee
{
    std::string nom;
    double gauche, droite, bas, haut;
};

// Named polygons of the given rectangles, freed with the set.
class Polygones
{
public:
    // Names should be distinct. A repeated name would replace the earlier polygon in parNom,
    // though tous would still own and free it.
    explicit Polygones(std::vector<BoiteNommee> const& boites)
    {
        for (BoiteNommee const& b : boites) {
            auto* p = new CDbPolygone();
            p->Rect_Englobant = Rect_Reel(b.gauche, b.haut, b.droite, b.bas);
            noms[p] = b.nom;
            parNom[b.nom] = p;
            // tous is the sole owner. The two maps and the lists handed out hold bare pointers, so
            // the set must outlive every list made from it.
            tous.emplace_back(p);
        }
    }

    // at() throws on an unknown name, so a misspelt name fails the test rather than yielding a
    // null polygon.
    CDbPolygone* operator[](std::string const& nom) const { return parNom.at(nom); }
    // A list in the order of the names.
    CDbPolygoneTable liste(std::vector<std::string> const& ordre) const
    {
        CDbPolygoneTable l;
        for (std::string const& n : ordre)
            l.append(parNom.at(n));
        return l;
    }
    std::vector<std::string> nomsDe(CDbPolygoneTable const& l) const
    {
        std::vector<std::string> out;
        for (CDbPolygone* p : l)
            out.push_back(noms.at(p));
        return out;
    }
    std::map<std::string, short> rangs() const
    {
        std::map<std::string, short> out;
        for (auto const& e : parNom)
            out[e.first] = e.second->Cut_Info.Rang_Cut;
        return out;
    }

private:
    std::vector<std::unique_ptr<CDbPolygone>> tous;
    std::map<CDbPolygone*, std::string> noms;
    std::map<std::string, CDbPolygone*> parNom;
};

class Slices : public PolygoneTest::Fixture
{};

// Cuts from position 0 and returns the names slice by slice, in slice order and in the order the
// polygons joined each slice, so callers compare both membership and order.
std::vector<std::vector<std::string>> decouper(Polygones const& p, std::vector<std::string> const& ordre, bool vertical)
{
    CDbPolygoneTable l = p.liste(ordre);
    Liste_De_Tranches_Data* tranches = Nouvelle_Liste_De_N_Tranches(0);
    // Starting from -1 proves that the call itself writes 0 on success. The other tests use the
    // same device.
    short err = -1;
    Decouper_Liste_Polys_En_Tranches(&l, tranches, 0.0, vertical, &err);
    EXPECT_EQ(err, 0);
    std::vector<std::vector<std::string>> out;
    for (long i = 0; i < tranches->Get_Nb_Tranches(); ++i)
        out.push_back(p.nomsDe(*tranches->Get_Tranche(i)));
    Detruire_Liste_De_Tranches(&tranches);
    EXPECT_EQ(tranches, nullptr);
    return out;
}

TEST_F(Slices, ContainerOwnsItsListsAndRefusesWhatItCannotHold)
{
    // The two initial slots exist but hold null lists, so the list added next lands at index 2 and
    // the count becomes 3.
    Liste_De_Tranches_Data* t = Nouvelle_Liste_De_N_Tranches(2);
    EXPECT_EQ(t->Get_Nb_Tranches(), 2);
    EXPECT_EQ(t->Get_Tranche(1), nullptr);
    short err = -1;
    auto* a = new CDbPolygoneTable();
    Ajouter_Une_Liste_Polys_Sur_Liste_Tranches(t, a, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(t->Get_Tranche(2), a);
    // Swapping slot 0 with slot 2 moves the list down and the null up, showing that empty slots
    // may take part in an exchange.
    t->Echange_Listes_De_Polygones(0, 2);
    EXPECT_EQ(t->Get_Tranche(0), a);
    EXPECT_EQ(t->Get_Tranche(2), nullptr);

    // A null list or a null container is reported through the error code, with no exception, and
    // the count stays at 3. Ajoute_Tranche, called directly below, asserts on the same null list.
    Ajouter_Une_Liste_Polys_Sur_Liste_Tranches(t, nullptr, &err);
    EXPECT_EQ(err, -3070);
    // A local list will do because the call is refused, so the container does not take it over.
    CDbPolygoneTable seule;
    Ajouter_Une_Liste_Polys_Sur_Liste_Tranches(nullptr, &seule, &err);
    EXPECT_EQ(err, -3070);
    EXPECT_EQ(t->Get_Nb_Tranches(), 3);

    KivTest::expectThrow<AssertionError>([&] { t->Ajoute_Tranche(nullptr); }, "Invalid Operation");
    // Valid indices are 0 to 2 here, so -1 and 3 are the nearest values outside on either side.
    for (long i : {-1L, 3L}) {
        KivTest::expectThrow<AssertionError>([&] { t->Get_Tranche(i); }, "Invalid Operation");
        KivTest::expectThrow<AssertionError>([&] { t->Echange_Listes_De_Polygones(0, i); }, "Invalid Operation");
    }
    KivTest::expectThrow<FatalError>([] { Nouvelle_Liste_De_N_Tranches(-1); }, "Fatal error,less than 0.");

    Detruire_Liste_De_Tranches(&t);
    EXPECT_EQ(t, nullptr);
    // The first call set the pointer to null, and destroying again through a null pointer must be
    // harmless.
    Detruire_Liste_De_Tranches(&t);
}

TEST_F(Slices, NullListsAndContainersAreRefused)
{
    CDbPolygoneTable l;
    Liste_De_Tranches_Data t(0);
    Liste_De_Tranches_Data* rangees = nullptr;
    short err = 0;
    // Each call passes a single null among otherwise usable arguments, so the assertion can only
    // come from that one.
    KivTest::expectThrow<AssertionError>([&] { Decouper_Liste_Polys_En_Tranches(nullptr, &t, 0, true, &err); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Decouper_Liste_Polys_En_Tranches(&l, nullptr, 0, true, &err); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>(
        [&] { Les_Tranches_Laterales_Dans_Une_Tranche_Principale(nullptr, Rect_Reel(), &err, &rangees); },
        "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Triage_Ondulatoire_Liste_Polys(nullptr, &err); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Trier_Et_Indexer_Polys_De_Gauche_Et_Par_En_Bas(nullptr, 1, &err); },
                                         "Invalid Operation");
}

TEST_F(Slices, CuttingTakesTheSecondSweepAgainstTheSliceLength)
{
    // The second sweep admits C by 60 % of the slice's length, not of C's own.
    Polygones v(
        {{"A", 0, 10, 0, 5}, {"B", 0, 20, 5, 8}, {"C", 7, 40, 9, 12}, {"D", 20, 30, 0, 5}, {"E", 30, 40, 0, 8}});
    // A has the lowest score, 0, and is the base. With B the slice spans 0 to 20, and C, from 7 to
    // 40, overlaps it by 13. That is 65 % of the slice's 20 but only 39 % of C's own 33, so
    // measuring against C would leave it out. D and E start at or beyond 20 and get their own
    // slices.
    std::vector<std::vector<std::string>> const attendu = {{"A", "B", "C"}, {"D"}, {"E"}};
    EXPECT_EQ(decouper(v, {"A", "B", "C", "D", "E"}, true), attendu);
    // C precedes B in this input yet still follows it in the slice, because the base comes first,
    // then what the first sweep takes, then what the second adds.
    EXPECT_EQ(decouper(v, {"E", "D", "C", "B", "A"}, true),
              (std::vector<std::vector<std::string>>{{"A", "B", "C"}, {"D"}, {"E"}}));
    // The same placement turned a quarter gives the same slices across.
    Polygones h(
        {{"A", 0, 5, 0, 10}, {"B", 5, 8, 0, 20}, {"C", 9, 12, 7, 40}, {"D", 0, 5, 20, 30}, {"E", 0, 8, 30, 40}});
    EXPECT_EQ(decouper(h, {"A", "B", "C", "D", "E"}, false), attendu);
}

// Slicing and rows as they were first written, every polygon tested against every slice
// made so far and the list read again for each slice: the answers the sweep keeps.
namespace premiere {

// Picks the unsliced polygon with the lowest sum of its bottom and its distance from x, or left
// and bottom swapped when not vertical. With x at 20, a polygon at left 30 and bottom 0 scores 10.
// Returns null when none is left, or when the remaining scores are infinite or not a number, as
// these fail the comparison below.
CDbPolygone* base(CDbPolygoneTable* list, Liste_De_Tranches_Data* slices, double x, bool vertical)
{
    CDbPolygone* base = nullptr;
    double meilleur = 1e20;
    for (CDbPolygone* p : *list) {
        if (Est_Dans_Une_Des_Tranches(p, slices))
            continue;
        Rect_Reel const& r = p->Rect_Englobant;
        double const score = vertical ? r.Bas + std::fabs(x - r.Gauche) : r.Gauche + std::fabs(x - r.Bas);
        // Accepting equality lets the later of two tied polygons win, which makes the result
        // depend on list order.
        if (score <= meilleur) {
            meilleur = score;
            base = p;
        }
    }
    return base;
}

// Builds one slice per round: base, first sweep against the base, second sweep against the slice's
// rectangle, then x moves on. Each round places at least its base, so the loop ends. Polygons with
// no usable score may stay unsliced.
void decouper(CDbPolygoneTable* list, Liste_De_Tranches_Data* slices, double x, bool vertical)
{
    for (;;) {
        CDbPolygone* b0 = base(list, slices, x, vertical);
        if (b0 == nullptr)
            return;
        Rect_Reel const b = b0->Rect_Englobant;
        auto* tranche = new CDbPolygoneTable();
        tranche->append(b0);
        // The new slice is not yet in the container, so this sweep does not see its own additions,
        // and a polygon listed twice can be appended twice. The base is skipped explicitly for the
        // same reason.
        for (CDbPolygone* p : *list) {
            if (p == b0 || Est_Dans_Une_Des_Tranches(p, slices))
                continue;
            Rect_Reel const& r = p->Rect_Englobant;
            // A polygon ending no further than the base is taken outright, however far back it
            // starts. The overlap test decides only for those reaching beyond it.
            bool const dessous = vertical ? b.Droite >= r.Droite : b.Haut >= r.Haut;
            if (dessous || Rectangle_Vu_Par_Rectangle_Base(r, b, vertical))
                tranche->append(p);
        }
        // The rectangle is fixed before the second sweep, so polygons added there do not widen the
        // slice and draw in others.
        Rect_Reel const rect = Rect_Englobant_Liste_Polys(tranche);
        // Adding the slice before the second sweep makes the membership test cover it, so nothing
        // already taken is appended again.
        slices->Ajoute_Tranche(tranche);
        for (CDbPolygone* p : *list) {
            if (Est_Dans_Une_Des_Tranches(p, slices))
                continue;
            Rect_Reel const& r = p->Rect_Englobant;
            bool const dessous = vertical ? rect.Droite >= r.Droite : rect.Haut >= r.Haut;
            if (dessous || Rectangle_Peut_Etre_Inclus_Dans_Tranche(r, rect, vertical))
                tranche->append(p);
        }
        // The next slice starts from the edge reached by the first sweep. In the five-polygon
        // example above that is 20, although C, added later, reaches 40.
        x = vertical ? rect.Droite : rect.Haut;
    }
}

// Only bottoms and tops count. A row takes a polygon when either height range contains the other,
// or when they overlap by at least half the polygon's height. For a row from 0 to 10, a polygon
// from 6 to 14 overlaps by 4 of 8 and is taken, while one from 7 to 15 overlaps by 3 and is not.
bool rangeePrend(Rect_Reel const& rangee, Rect_Reel const& p)
{
    if (rangee.Bas <= p.Bas && p.Haut <= rangee.Haut)
        return true;
    if (p.Bas <= rangee.Bas && p.Haut >= rangee.Haut)
        return true;
    double recouvrement = -1.0;
    if (p.Bas >= rangee.Bas && p.Bas <= rangee.Haut)
        recouvrement = rangee.Haut - p.Bas;
    else if (p.Haut >= rangee.Bas && p.Haut <= rangee.Haut)
        recouvrement = p.Haut - rangee.Bas;
    // The first condition rejects the -1 that marks no overlap. Without it a reversed polygon,
    // whose height is negative, could pass the second one.
    return recouvrement >= 0.0 && recouvrement >= 0.5 * (p.Haut - p.Bas);
}

// Each polygon joins the first row, in order of creation, that accepts it, or opens a new one. The
// result therefore depends on the order of the slice.
void rangees(CDbPolygoneTable* slice, Rect_Reel sliceRect, Liste_De_Tranches_Data* rows)
{
    for (CDbPolygone* p : *slice) {
        if (Est_Dans_Une_Des_Tranches(p, rows))
            continue;
        bool place = false;
        for (long i = 0; i < rows->Get_Nb_Tranches() && !place; ++i) {
            CDbPolygoneTable* rangee = rows->Get_Tranche(i);
            // Recomputed for each polygon because a row grows with what it takes, and a taller row
            // may accept what it would have refused earlier.
            Rect_Reel r = Rect_Englobant_Liste_Polys(rangee);
            r.Gauche = sliceRect.Gauche;
            r.Droite = sliceRect.Droite;
            if (rangeePrend(r, p->Rect_Englobant)) {
                rangee->append(p);
                place = true;
            }
        }
        if (!place) {
            auto* nouvelle = new CDbPolygoneTable();
            nouvelle->append(p);
            rows->Ajoute_Tranche(nouvelle);
        }
    }
}

} // namespace premiere

// Keeps the pointers themselves, so two results are equal only if the same polygons stand in the
// same order. Every slot must hold a list, since null ones are dereferenced.
std::vector<std::vector<CDbPolygone*>> contenu(Liste_De_Tranches_Data const& t)
{
    std::vector<std::vector<CDbPolygone*>> out;
    for (long i = 0; i < t.Get_Nb_Tranches(); ++i)
        out.emplace_back(t.Get_Tranche(i)->begin(), t.Get_Tranche(i)->end());
    return out;
}

// Random placements on a coarse grid, so that edges and scores meet often: long and
// short pieces, a polygon twice in the list, polygons already in a slice, and now and
// then an extent reversed, not a number or endless, or no rectangle at all.
struct Tirage
{
    explicit Tirage(unsigned graine) : gen(graine) {}

    // Gives a multiple of 0.5 from 0 to max / 2, so pas(80) reaches 40. Halves are exact in
    // binary, which makes edges and scores tie exactly instead of nearly.
    double pas(int max) { return 0.5 * std::uniform_int_distribution<int>(0, max)(gen); }
    bool un_sur(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen) == 0; }

    Rect_Reel rect()
    {
        double const gauche = pas(80);
        double const bas = pas(40);
        double const largeur = un_sur(6) ? pas(80) : pas(24);
        double const hauteur = pas(20);
        Rect_Reel r(gauche, bas + hauteur, gauche + largeur, bas);
        if (un_sur(25)) {
            // Left and bottom are otherwise at least 0, so -5 put on the right or top edge
            // reverses the extent, while on the left or bottom edge it stretches it.
            double* bords[] = {&r.Gauche, &r.Droite, &r.Bas, &r.Haut};
            double const etranges[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(), -5.0};
            *bords[std::uniform_int_distribution<int>(0, 3)(gen)] = etranges[std::uniform_int_distribution<int>(0, 3)(gen)];
        }
        if (un_sur(40))
            r = Rect_Reel(); // empty
        return r;
    }

    std::mt19937 gen;
};

TEST_F(Slices, TheSweepCutsAsEverySliceAgainstEveryPolygonDid)
{
    for (unsigned cas = 0; cas < 3000; ++cas) {
        SCOPED_TRACE(cas);
        // The case number is the seed, so the number shown by the trace is enough to replay a
        // failing placement.
        Tirage tirage(cas);
        int const n = std::uniform_int_distribution<int>(0, 40)(tirage.gen);
        std::vector<std::unique_ptr<CDbPolygone>> polygones;
        CDbPolygoneTable liste;
        for (int i = 0; i < n; ++i) {
            // The empty check comes first because drawing an index from an empty list would ask
            // for the invalid range 0 to -1.
            if (!liste.isEmpty() && tirage.un_sur(10)) {
                liste.append(liste.at(std::uniform_int_distribution<int>(0, liste.size() - 1)(tirage.gen)));
                continue;
            }
            polygones.emplace_back(new CDbPolygone());
            polygones.back()->Rect_Englobant = tirage.rect();
            liste.append(polygones.back().get());
        }
        bool const vertical = !tirage.un_sur(3);
        double const x = tirage.un_sur(4) ? tirage.pas(60) : 0.0;
        Liste_De_Tranches_Data attendu(0);
        Liste_De_Tranches_Data obtenu(0);
        if (!liste.isEmpty() && tirage.un_sur(5)) {
            // A slice made before, of some of the list and a polygon of none.
            polygones.emplace_back(new CDbPolygone());
            // Each container frees its own slices, so the two need separate lists with the same
            // content.
            for (Liste_De_Tranches_Data* t : {&attendu, &obtenu}) {
                auto* avant = new CDbPolygoneTable();
                avant->append(polygones.back().get());
                for (int i = 0; i < liste.size(); i += 3)
                    avant->append(liste.at(i));
                t->Ajoute_Tranche(avant);
            }
        }
        premiere::decouper(&liste, &attendu, x, vertical);
        short err = -1;
        Decouper_Liste_Polys_En_Tranches(&liste, &obtenu, x, vertical, &err);
        EXPECT_EQ(err, 0);
        // Stops at the first difference, as comparing rows slice by slice makes sense only when
        // the slices agree.
        ASSERT_EQ(contenu(obtenu), contenu(attendu));

        for (long s = 0; s < obtenu.Get_Nb_Tranches(); ++s) {
            CDbPolygoneTable* tranche = obtenu.Get_Tranche(s);
            Rect_Reel const rect = Rect_Englobant_Liste_Polys(tranche);
            Liste_De_Tranches_Data rangeesAttendues(0);
            premiere::rangees(tranche, rect, &rangeesAttendues);
            Liste_De_Tranches_Data* rangees = nullptr;
            Les_Tranches_Laterales_Dans_Une_Tranche_Principale(tranche, rect, &err, &rangees);
            // Takes ownership at once, because the assertion below leaves the function on failure
            // and would otherwise leak the rows.
            std::unique_ptr<Liste_De_Tranches_Data> garde(rangees);
            EXPECT_EQ(err, 0);
            ASSERT_EQ(contenu(*rangees), contenu(rangeesAttendues)) << "slice " << s;
        }
    }
}

TEST_F(Slices, EqualBaseScoresTakeTheLaterPolygon)
{
    // From x = 0, A scores 2 + 0 and B scores 0 + 2, so only their place in the list separates
    // them.
    Polygones p({{"A", 0, 10, 2, 5}, {"B", 2, 12, 0, 3}});
    CDbPolygoneTable ab = p.liste({"A", "B"});
    CDbPolygoneTable ba = p.liste({"B", "A"});
    Liste_De_Tranches_Data t(0);
    EXPECT_EQ(Retourne_Polygone_Base_Tranche(&ab, &t, 0.0, true), p["B"]);
    EXPECT_EQ(Retourne_Polygone_Base_Tranche(&ba, &t, 0.0, true), p["A"]);
}

TEST_F(Slices, WaveOrder)
{
    struct Row
    {
        char const* nom;
        std::vector<BoiteNommee> boites;
        std::map<std::string, short> rangs;
    };
    // In the two-column case the path climbs a1 to a3 and continues at the top with b3, so b1
    // comes last. In the last case W stands alone, P1 and P2 run left to right, and the next row
    // comes back from Q2 to Q1.
    std::vector<Row> const rows = {
        {"one polygon", {{"A", 0, 10, 0, 5}}, {{"A", 1}}},
        {"two columns of three: up, then down",
         {{"a1", 0, 10, 0, 5},
          {"a2", 0, 10, 5, 10},
          {"a3", 0, 10, 10, 15},
          {"b1", 10, 20, 0, 5},
          {"b2", 10, 20, 5, 10},
          {"b3", 10, 20, 10, 15}},
         {{"a1", 1}, {"a2", 2}, {"a3", 3}, {"b3", 4}, {"b2", 5}, {"b1", 6}}},
        {"rows alternate after a lone first row",
         {{"W", 0, 30, 0, 4}, {"P1", 0, 14, 4, 8}, {"P2", 15, 30, 4, 8}, {"Q1", 0, 14, 8, 12}, {"Q2", 15, 30, 8, 12}},
         {{"W", 1}, {"P1", 2}, {"P2", 3}, {"Q2", 4}, {"Q1", 5}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        Polygones p(row.boites);
        std::vector<std::string> ordre;
        for (BoiteNommee const& b : row.boites)
            ordre.push_back(b.nom);
        // next_permutation goes through every order only when started from the sorted one. Six
        // polygons make 720 runs.
        std::sort(ordre.begin(), ordre.end());
        // Any input order gives the same ranks, and the list keeps its order.
        do {
            CDbPolygoneTable l = p.liste(ordre);
            short err = -1;
            Triage_Ondulatoire_Liste_Polys(&l, &err);
            EXPECT_EQ(err, 0);
            EXPECT_EQ(p.rangs(), row.rangs);
            EXPECT_EQ(p.nomsDe(l), ordre);
        } while (std::next_permutation(ordre.begin(), ordre.end()));
    }
}

TEST_F(Slices, DefaultCuttingSequence)
{
    struct Row
    {
        char const* nom;
        // A rank of 0 stands for a polygon not yet sequenced. rangs, apres and sections follow A,
        // B, C, whereas liste gives the resulting list order.
        std::vector<short> rangs; // A (bottom), B, C (top)
        std::vector<std::string> liste;
        std::vector<short> apres;
        std::vector<short> sections;
    };
    // With ranks 12, 5, 9 the relative order is kept but closed up to 3, 1, 2, and the section
    // passed in, 4, is written. A single 0 discards the given ranks for 1, 2, 3 up the column. In
    // the last case the list C, A, B matches the incoming ranks 0, 5, 9, not the new ones.
    std::vector<Row> const rows = {
        {"all sequenced: user order kept, list in wave order", {12, 5, 9}, {"A", "B", "C"}, {3, 1, 2}, {4, 4, 4}},
        {"one unsequenced: wave ranks, sections kept", {0, 5, 9}, {"A", "B", "C"}, {1, 2, 3}, {7, 7, 7}},
        {"top unsequenced", {5, 9, 0}, {"C", "A", "B"}, {1, 2, 3}, {7, 7, 7}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        Polygones p({{"A", 0, 10, 0, 5}, {"B", 0, 10, 5, 10}, {"C", 0, 10, 10, 15}});
        std::vector<std::string> const noms{"A", "B", "C"};
        for (size_t i = 0; i < noms.size(); ++i) {
            p[noms[i]]->Cut_Info.Rang_Cut = row.rangs[i];
            // 7 differs from the 4 passed to the call, so the test can tell a section left alone
            // from one that was set.
            p[noms[i]]->No_Section = 7;
        }
        CDbPolygoneTable l = p.liste(noms);
        short err = -1;
        Trier_Et_Indexer_Polys_De_Gauche_Et_Par_En_Bas(&l, 4, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(p.nomsDe(l), row.liste);
        for (size_t i = 0; i < noms.size(); ++i) {
            EXPECT_EQ(p[noms[i]]->Cut_Info.Rang_Cut, row.apres[i]) << noms[i];
            EXPECT_EQ(p[noms[i]]->No_Section, row.sections[i]) << noms[i];
        }
    }
    // An empty list is a success, not an error.
    CDbPolygoneTable vide;
    short err = -1;
    Trier_Et_Indexer_Polys_De_Gauche_Et_Par_En_Bas(&vide, 1, &err);
    EXPECT_EQ(err, 0);
}

} // namespace
