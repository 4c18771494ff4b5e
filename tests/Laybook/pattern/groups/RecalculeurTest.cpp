// The recalculators of groups and outlines: which variant redoes darts and pleats,
// with or without caps, for each seam state of an outline; the order in which a group
// is rebuilt, down its templates; the constructors' checks and the witness.

#include "Laybook/pattern/groups/Recalculeur_Gabarit.h"
#include "Laybook/pattern/groups/Recalculeur_Groupe.h"

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Temoin_Groupe.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Trait_Info.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/darts/ContourDartFixture.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/darts/PlanePoints.h"
#include "tests/Laybook/pattern/darts/ReshapedOutline.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace LaybookTest;

namespace {

// One value for each group recalculator class, so that the tests can loop over them although the
// classes are different types.
enum class Variant { Standard, AvecCoutures, Clone, ModifGlobale, SansCapucin };

char const* nameOf(Variant v)
{
    switch (v) {
    case Variant::Standard:
        return "standard";
    case Variant::AvecCoutures:
        return "with seams";
    case Variant::Clone:
        return "clone";
    case Variant::ModifGlobale:
        return "global change";
    case Variant::SansCapucin:
        return "without caps";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "?";
}

// Each recalculator is a temporary that lives for one rebuild. The defaults go together: the
// constructors accept a null nest only while gradation is off.
void rebuild(Variant v, Groupe_Objet* groupe, bool gradation = false, t_Gradation const* nid = nullptr)
{
    switch (v) {
    case Variant::Standard:
        t_Recalculeur_Groupe_Standard(groupe, gradation, nid).Refais_Les_Objets();
        break;
    case Variant::AvecCoutures:
        t_Recalculeur_Groupe_Avec_Coutures(groupe, gradation, nid).Refais_Les_Objets();
        break;
    case Variant::Clone:
        t_Recalculeur_Groupe_Clone(groupe, gradation, nid).Refais_Les_Objets();
        break;
    case Variant::ModifGlobale:
        t_Recalculeur_Groupe_Modif_Globale(groupe, gradation, nid).Refais_Les_Objets();
        break;
    case Variant::SansCapucin:
        t_Recalculeur_Groupe_Sans_Capucin(groupe, gradation, nid).Refais_Les_Objets();
        break;
    }
}

// The contour dart piece (a dart at the bottom edge between (20, 0) and (24, 0)) with
// its apex dragged to (23, 10) since its last calculation, a dip at (10, -5) that
// gives its cap something to fold, a contour curve on the top edge whose control was
// moved, a pleat whose two sides lie in seams (it only makes its base copies when it
// is calculated) and, unless the outline is to have no seam, a seam in the given
// state with a curved sewing line whose control was moved.
struct RebuiltPiece : ContourDartFixture
{
    // The base fixture is complete before books is built from its pattern and outline. The body
    // then repeats one pattern: calculate, note the result, move an input. Every noted position is
    // thus out of date, and only a new calculation can change it.
    explicit RebuiltPiece(e_Etat_Coutures etat) : books(pattern, outline)
    {
        *contour(2) = t_Point2D(10, -5);
        PIC_Set_Longueur_Pli(dart, 3);
        PIC_Ajuster_Des_Vecteurs_Copie_Nuls(dart);
        *apex = t_Point2D(23, 10);
        // The cap is slot 13 of the dart. Its pointer is kept so that a test can tell a cap made
        // anew from one that stayed the same vector.
        cap = PIC_Get_Vecteur(dart, 13);

        // The curve is made with its control at (10, 35) and its middle point noted before the
        // control goes to (10, 45). Noting it after a calculation with the new control would leave
        // nothing to detect.
        courbe = pattern.curve(outline, contour(8), {10, 35}, contour(9));
        books.recount();
        milieuCourbe = position(courbe->Vecteurs[4]);
        *courbe->Vecteur_Ctl = t_Point2D(10, 45);

        pli = PLI_Nouveau_Pli();
        // Each side of the pleat needs its own centre in slot 6. It is added to the internal
        // points of the outline before the pleat refers to it.
        for (short cote = 1; cote <= 2; ++cote) {
            t_Point_KIV* centre = Nouveau_Vecteur_Objet();
            outline->Points_Internes->Ajoute_Point_Interne(centre);
            PLI_Set_Vecteur(pli, cote, 6, centre);
        }
        PLI_Set_Vecteur(pli, 1, 1, contour(6));
        PLI_Set_Vecteur(pli, 1, 2, contour(7));
        PLI_Set_Vecteur(pli, 2, 1, contour(9));
        PLI_Set_Vecteur(pli, 2, 2, contour(10));
        PLI_Gab_Ajouter_Pli_Fin(outline, pli);

        // Without a seam both couture and courbeCouture stay null, which the destructor and the
        // tests check before using them.
        if (etat != e_Etat_Coutures_Aucune) {
            couture = seam(outline, 6, 7);
            couture->Etat = etat;
            Lien_Objet* segment = couture->Segment_Interne;
            *segment->V1 = t_Point2D(38, 2);
            *segment->V2 = t_Point2D(38, 28);
            t_Point_KIV controle;
            controle = t_Point2D(35, 15);
            Generer_Courbe_Dans_Lien_Droit(segment, &controle, &courbeCouture);
            // The sewing curve must be calculated before its middle is noted; otherwise a later
            // difference would not prove that the moved control was taken into account.
            Calcule_Courbe(courbeCouture);
            milieuCouture = position(courbeCouture->Vecteurs[4]);
            *courbeCouture->Vecteur_Ctl = t_Point2D(30, 15);
        }
        // A value other than 0 stands in the direction cache, so that its reset by the rebuild can
        // be seen.
        outline->Sens_Contour = 1;
    }
    // Runs while the members and the base fixture still exist, so the outline is there for the
    // pleat to be taken off before it is destroyed. The curve is removed from the sewing line only
    // if a seam was made.
    ~RebuiltPiece()
    {
        books.settle();
        PLI_Gab_Retirer_Pli(outline, pli);
        PLI_Detruire_Pli(pli);
        if (couture != nullptr)
            Retire_Et_Detruit_Courbe_De_Lien(couture->Segment_Interne);
    }

    // Declared before the other members and used by the constructor body, which calls recount once
    // the curve has been added to the contour.
    ReshapedOutline books;
    t_Point_KIV* cap = nullptr;
    Courbe_Objet* courbe = nullptr;
    t_Point2D milieuCourbe;
    t_Pli* pli = nullptr;
    t_Couture* couture = nullptr;
    Courbe_Objet* courbeCouture = nullptr;
    t_Point2D milieuCouture;
};

// Sets templates field by field and takes them back before the groups go: a group
// deletes its template.
struct TemplateChain
{
    // Links each group to the next and leaves the last without a template: three groups give two
    // links. Writing i + 1 < size() also covers an empty list, where size() - 1 would wrap round
    // to a huge number.
    explicit TemplateChain(std::vector<Groupe_Objet*> chaine) : groupes(std::move(chaine))
    {
        for (std::size_t i = 0; i + 1 < groupes.size(); ++i)
            groupes[i]->Template = groupes[i + 1];
    }
    // A copy would clear the templates when it is destroyed, while the first chain is still in
    // use.
    TemplateChain(TemplateChain const&) = delete;
    TemplateChain& operator=(TemplateChain const&) = delete;
    ~TemplateChain()
    {
        for (Groupe_Objet* g : groupes)
            g->Template = nullptr;
    }
    std::vector<Groupe_Objet*> groupes;
};

} // namespace

// Darts and pleats are redone for an outline with external seams whatever the
// variant, and otherwise only by the variants that ask for it; caps come with them
// only in the variants that ask for caps. Curves and seams are recomputed and the
// direction cache reset in every case.
TEST(OutlineRecalculator, VariantsAndSeamStates)
{
    // The answers hold for an outline without external seams. With external ones redo counts as
    // true for each variant, but caps still decides about the cap.
    struct Answers
    {
        Variant variant;
        bool redo;
        bool caps;
    };
    // The global change variant asks for caps but not for darts and pleats, so its caps come into
    // play only with external seams. The clone asks for neither.
    std::vector<Answers> const variants{{Variant::Standard, true, true},
                                        {Variant::AvecCoutures, true, true},
                                        {Variant::Clone, false, false},
                                        {Variant::ModifGlobale, false, true},
                                        {Variant::SansCapucin, true, false}};
    // Three seam states and five variants give fifteen cases, each on a newly built piece, since a
    // rebuild uses up the moved inputs.
    for (e_Etat_Coutures etat : {e_Etat_Coutures_Externe, e_Etat_Coutures_Interne, e_Etat_Coutures_Aucune}) {
        for (Answers const& a : variants) {
            SCOPED_TRACE(std::string(nameOf(a.variant)) + ", seam state " + std::to_string(int(etat)));
            RebuiltPiece p(etat);
            rebuild(a.variant, p.group());
            p.books.settle();

            // Example: the clone with external seams gives redone true and caps false, so the base
            // turns and the pleat gets its copies, but the cap keeps its old vector. With internal
            // seams the same variant leaves the dart as it was.
            bool const redone = etat == e_Etat_Coutures_Externe || a.redo;
            t_Point_KIV* cap = PIC_Get_Vecteur(p.dart, 13);
            if (redone) {
                EXPECT_FALSE(near(position(p.contour(3)), {20, 0})) << "the base turned after the apex";
                EXPECT_NE(p.pli->Cote_1.Copie_Base_1, nullptr);
                EXPECT_EQ(cap != p.cap, a.caps) << "a cap recomputed is a new vector";
                if (!a.caps) {
                    // A cap that is not recomputed still follows the dart. It is expected halfway
                    // between the two base ends where they now stand, so the centre is worked out
                    // from their new positions.
                    t_Point2D const centre = 0.5 * (position(p.contour(3)) + position(p.contour(5)));
                    EXPECT_TRUE(near(position(cap), centre)) << "the cap stays, on the base";
                }
            } else {
                // Nothing of the dart may move here: the base end stays at (20, 0) and the dragged
                // apex at (23, 10), and the cap is the same vector at the same place.
                EXPECT_TRUE(near(position(p.contour(3)), {20, 0}));
                EXPECT_TRUE(near(position(p.apex), {23, 10}));
                EXPECT_EQ(p.pli->Cote_1.Copie_Base_1, nullptr);
                EXPECT_EQ(cap, p.cap);
                EXPECT_TRUE(near(position(cap), {22, -1}));
            }
            EXPECT_FALSE(near(position(p.courbe->Vecteurs[4]), p.milieuCourbe)) << "the moved control counts";
            // Null when the outline was built without a seam; there is then no sewing curve to
            // check.
            if (p.courbeCouture != nullptr) {
                EXPECT_FALSE(near(position(p.courbeCouture->Vecteurs[4]), p.milieuCouture));
            }
            EXPECT_EQ(p.outline->Sens_Contour, 0);
        }
    }
}

TEST(OutlineRecalculator, TheGroupRecalculatorsCreateTheirOwnKind)
{
    ContourDartFixture c;
    Gabarit_Objet* o = c.outline;
    Groupe_Objet* g = c.group();
    t_Gradation nest = nestOfBreaks({1, 1}, 1);
    struct Row
    {
        char const* name;
        // Returns a recalculator that the caller must delete; the loop hands it to a unique_ptr at
        // once. Most rows create it from a temporary group recalculator that is gone when the
        // checks run, so the result must hold its group, outline and nest itself.
        std::function<t_Recalculeur_Gabarit*()> create;
        bool redo;
        bool caps;
    };
    // This one is a named object, unlike those in the other rows, because its witness must be set
    // before it creates anything and it is used again after the loop.
    t_Recalculeur_Groupe_Avec_Coutures avec(g, true, &nest);
    avec.Temoin = t_Temoin_Groupe(*g);
    std::vector<Row> const rows{
        {"standard", [&] { return t_Recalculeur_Groupe_Standard(g, true, &nest).Creer_Recalculeur_Gabarit(o); }, true,
         true},
        {"with seams", [&] { return avec.Creer_Recalculeur_Gabarit(o); }, true, true},
        {"clone", [&] { return t_Recalculeur_Groupe_Clone(g, true, &nest).Creer_Recalculeur_Gabarit(o); }, false,
         false},
        {"global change",
         [&] { return t_Recalculeur_Groupe_Modif_Globale(g, true, &nest).Creer_Recalculeur_Gabarit(o); }, false, true},
        {"without caps", [&] { return t_Recalculeur_Groupe_Sans_Capucin(g, true, &nest).Creer_Recalculeur_Gabarit(o); },
         true, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<t_Recalculeur_Gabarit> r(row.create());
        EXPECT_EQ(r->Groupe, g);
        EXPECT_EQ(r->Gabarit, o);
        EXPECT_TRUE(r->Avec_Gradation);
        EXPECT_EQ(r->Nid, &nest);
        EXPECT_EQ(r->Dois_Refaire_Pinces_Et_Plis(), row.redo);
        EXPECT_EQ(r->Dois_Recalculer_Capucins(), row.caps);
        // Called for its lack of an exception alone: each kind must accept the call on this
        // outline.
        r->Recalcule_Les_Coutures_En_Interne();
    }
    std::unique_ptr<t_Recalculeur_Gabarit> r(avec.Creer_Recalculeur_Gabarit(o));
    // The cast checks the kind really created, and the assertion keeps the witness from being read
    // through a null pointer.
    auto* avec_coutures = dynamic_cast<t_Recalculeur_Gab_Avec_Coutures*>(r.get());
    ASSERT_NE(avec_coutures, nullptr);
    EXPECT_EQ(avec_coutures->Temoin.Get_Groupe_Temoin(), g) << "the witness goes down";
    std::unique_ptr<t_Recalculeur_Gabarit> clone(
        t_Recalculeur_Groupe_Clone(g, false, nullptr).Creer_Recalculeur_Gabarit(o));
    // The field is read directly because Get_Groupe_Temoin raises an assertion on an empty
    // witness.
    EXPECT_EQ(static_cast<t_Recalculeur_Gab_Clone*>(clone.get())->Temoin.Groupe, nullptr) << "an empty witness";
}

// The pointer before the nest, in every constructor; the outline recalculator does
// not look at the group.
TEST(Recalculators, ConstructorsCheckThePointerThenTheNest)
{
    ContourDartFixture c;
    t_Gradation nest = nestOfBreaks({1, 1}, 1);
    // The constructors belong to unrelated types as far as the table goes, so each is wrapped in a
    // function with the same arguments. The object is destroyed again as soon as it has been
    // built.
    std::vector<std::function<void(Groupe_Objet*, bool, t_Gradation const*)>> const groupes{
        [](Groupe_Objet* g, bool a, t_Gradation const* n) { t_Recalculeur_Groupe_Standard r(g, a, n); },
        [](Groupe_Objet* g, bool a, t_Gradation const* n) { t_Recalculeur_Groupe_Avec_Coutures r(g, a, n); },
        [](Groupe_Objet* g, bool a, t_Gradation const* n) { t_Recalculeur_Groupe_Clone r(g, a, n); },
        [](Groupe_Objet* g, bool a, t_Gradation const* n) { t_Recalculeur_Groupe_Modif_Globale r(g, a, n); },
        [](Groupe_Objet* g, bool a, t_Gradation const* n) { t_Recalculeur_Groupe_Sans_Capucin r(g, a, n); },
    };
    for (std::size_t i = 0; i < groupes.size(); ++i) {
        SCOPED_TRACE(i);
        // Both the group and the nest are wrong in this call, and the assertion shows that the
        // pointer is checked first. The next call has only the nest wrong and gets the other
        // error; without gradation a null nest is accepted.
        EXPECT_EQ(failure([&] { groupes[i](nullptr, true, nullptr); }), "assert");
        EXPECT_EQ(failure([&] { groupes[i](c.group(), true, nullptr); }), "Unexpected error.");
        EXPECT_EQ(failure([&] { groupes[i](c.group(), false, nullptr); }), "none");
        EXPECT_EQ(failure([&] { groupes[i](c.group(), true, &nest); }), "none");
    }
    EXPECT_EQ(failure([&] { t_Recalculeur_Gab_Standard r(c.group(), nullptr, true, nullptr); }), "assert");
    EXPECT_EQ(failure([&] { t_Recalculeur_Gab_Clone r(c.group(), c.outline, true, nullptr); }), "Unexpected error.");
    // The null group passes because only the outline and the nest are checked at this level.
    EXPECT_EQ(failure([&] { t_Recalculeur_Gab_Sans_Capucin r(nullptr, c.outline, false, nullptr); }), "none");
    EXPECT_EQ(failure([&] { Gr_Refait_Les_Objets(nullptr, false, nullptr); }), "assert");
    EXPECT_EQ(failure([&] { Gr_Refait_Les_Objets(c.group(), true, nullptr); }), "Unexpected error.");
}

TEST(Recalculators, TheWitnessNamesItsGroupOrRefuses)
{
    PatternFixture f;
    t_Temoin_Groupe const temoin(*f.group());
    EXPECT_EQ(temoin.Get_Groupe_Temoin(), f.group());
    // A witness made without a group and the shared empty one both refuse to name a group; neither
    // returns null.
    EXPECT_EQ(failure([] { t_Temoin_Groupe().Get_Groupe_Temoin(); }), "assert");
    EXPECT_EQ(failure([] { t_Temoin_Groupe::k_temoin_vide.Get_Groupe_Temoin(); }), "assert");
}

// A group is rebuilt in a fixed order: its internal darts, its outlines, its curved
// links, its trait trees, its bounds, its grain line, then its template with the
// standard variant, down every level.
TEST(GroupRecalculator, EveryPartThenTheTemplateDownEveryLevel)
{
    // One template level with its own group. build leaves the curve, the trait tree and the bounds
    // out of date, and the three questions tell which of them a rebuild has brought up to date.
    struct Level
    {
        ChainedLinks links;
        Lien_Objet* curved = nullptr;
        t_Point2D middle;

        // For dx = 100 the link joins (100, 0) and (110, 0). Its curve is noted with the control
        // at (105, 5), which then moves to (105, 9).
        void build(double dx)
        {
            t_Point_KIV* a = links.fixture.freePoint(dx, 0);
            t_Point_KIV* b = links.fixture.freePoint(dx + 10, 0);
            curved = links.hangCurved(a, {dx + 5, 5}, b, "ab");
            Courbe_Objet* courbe = L_Get_Courbe_Lien(curved);
            middle = position(courbe->Vecteurs[4]);
            *courbe->Vecteur_Ctl = t_Point2D(dx + 5, 9);
            // A start distance of 99 is the mark on the tree: a rebuilt tree puts 0 there for this
            // link.
            curved->Trait->Distance_Depart = 99;
            links.g->Rect_Englobant = Rect_Reel(1000, 1001, 1001, 1000);
        }
        bool curveRedone() const { return !near(position(L_Get_Courbe_Lien(curved)->Vecteurs[4]), middle); }
        bool treeRedone() const { return curved->Trait->Distance_Depart == 0.0; }
        // The points lie at x between 100 and 210 in the two levels, so newly calculated bounds
        // cannot have 1000 on the left.
        bool boundsRedone() const { return links.g->Rect_Englobant.Gauche != 1000; }
    };
    struct Row
    {
        char const* name;
        bool outlineFails;
    };
    for (Row const& row : {Row{"whole", false}, Row{"an outline that raises stops the rest", true}}) {
        SCOPED_TRACE(row.name);
        StandardDart d;
        // The dart is calculated first and e2 moved afterwards, so the dart is out of date.
        // Redoing it brings e1 to (0, -2), which shows that this step ran.
        PII_Calculer_Pince(d.pince, nullptr);
        *d.e2 = t_Point2D(0, 12);
        Gabarit_Objet* outline = d.pattern.outline({{20, 0}, {40, 0}, {40, 20}, {20, 20}});
        // The test owns this pleat, and the outline only borrows it. It is declared after the
        // fixture, so it is deleted before the outline goes.
        std::unique_ptr<t_Pli> broken;
        if (row.outlineFails) {
            // A pleat with no bases: the pass over the outline's pleats refuses it.
            broken.reset(PLI_Nouveau_Pli());
            outline->Premier_Pli = broken.get();
        }
        Level first;
        first.build(100);
        Level second;
        second.build(200);
        // The group's own curved link, on the dart's group.
        Lien_Objet* own = Nouveau_Lien();
        // The link ends on two vectors of the dart. Its curve is calculated before it is hung on
        // the link, and the middle is noted further down; moving the control alone does not change
        // that middle.
        L_Set_V1_V2(own, d.e1, d.s3);
        Courbe_Objet* courbe = new Courbe_Objet(d.e1, t_Point2D(5, 5), d.s3);
        Calcule_Courbe(courbe);
        L_Set_Courbe_Lien(own, courbe);
        G_Ajouter_Un_Lien_Fin(d.group(), own);
        t_Point_KIV* ctl = courbe->Vecteur_Ctl;
        *ctl = t_Point2D(9, 9);
        t_Point2D const avant = position(courbe->Vecteurs[4]);
        d.group()->Rect_Englobant = Rect_Reel(1000, 1001, 1001, 1000);
        // Declared last, so its destructor clears the templates before the levels and the dart
        // fixture delete their groups.
        TemplateChain chaine({d.group(), first.links.g, second.links.g});

        if (row.outlineFails) {
            EXPECT_EQ(failure([&] { Gr_Refait_Les_Objets(d.group(), false, nullptr); }), "assert");
            // The outline must let go of the pleat before the unique_ptr deletes it, or the
            // teardown would meet a dangling pointer.
            outline->Premier_Pli = nullptr;
        } else {
            Gr_Refait_Les_Objets(d.group(), false, nullptr);
        }

        EXPECT_TRUE(near(position(d.e1), {0, -2})) << "the internal dart comes first";
        // When the outline raises, the curve of the link keeps its noted middle, the bounds stay
        // at 1000 and neither template is reached. Only the internal dart, checked above for both
        // rows, has been redone.
        EXPECT_EQ(!near(position(courbe->Vecteurs[4]), avant), !row.outlineFails);
        EXPECT_EQ(d.group()->Rect_Englobant.Gauche != 1000, !row.outlineFails);
        // Only the first group is passed to the rebuild; the second level can be up to date only
        // if the first passes the work on to its own template.
        for (Level const* level : {&first, &second}) {
            EXPECT_EQ(level->curveRedone(), !row.outlineFails);
            EXPECT_EQ(level->treeRedone(), !row.outlineFails);
            EXPECT_EQ(level->boundsRedone(), !row.outlineFails);
        }
    }
}

// Without outlines, links, darts or trees a group still gets its bounds; a piece
// with an outline has its grain line brought onto the piece.
TEST(GroupRecalculator, BoundsAndTheGrainLineOfAPiece)
{
    PatternFixture vide;
    // Bounds that fit nothing and a cleared flag, so that both checks can succeed only if the
    // rebuild calculates them.
    vide.group()->Rect_Englobant = Rect_Reel(1, 2, 3, 4);
    vide.group()->Bornes_Calculees = false;
    Gr_Refait_Les_Objets(vide.group(), false, nullptr);
    EXPECT_TRUE(vide.group()->Bornes_Calculees);
    EXPECT_NE(vide.group()->Rect_Englobant.Gauche, 1.0);

    PatternFixture piece(true);
    piece.outline({{0, 0}, {40, 0}, {40, 30}, {0, 30}});
    // The pointer is kept across the rebuild, which moves this same vector. From (500, 500) it
    // must come back within the right and upper limits of the 40 by 30 outline.
    t_Point_KIV* centre = Get_Centre_Droit_Fil(piece.group());
    *centre = t_Point2D(500, 500);
    Gr_Refait_Les_Objets(piece.group(), false, nullptr);
    EXPECT_LE(centre->x, 40.0);
    EXPECT_LE(centre->y, 30.0);
}
