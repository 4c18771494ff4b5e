// Clones and their masters, the walk over a clone list, templates, the exchange of
// two groups' contents and the temporary display state of a set of groups.

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/CDbPlan.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Iter_Groupe_Clones.h"
#include "Laybook/pattern/groups/Visibilite_Temporaire_Groupes.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/groups/FullPiece.h"
#include "tests/Laybook/pattern/mirrors/MirrorTestSupport.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using KivTest::expectThrow;
using LaybookTest::fillFullPiece;
using LaybookTest::PatternFixture;
using LaybookTest::pointAt;
using MirrorTest::idOf;

namespace {

// The text expected with each AssertionError in these tests. Clone and master failures raise
// FatalError with texts of their own.
char const* const k_Invalid = "Invalid Operation";

// Flattens the linked clone list into plain numbers, front to back, so that the order can be
// compared as well as the contents.
std::vector<qint32> clonesDe(Groupe_Objet const& g)
{
    std::vector<qint32> ids;
    for (t_Elem<CDbID>* e = g.Clones.Get_Premier_Elem(); e != nullptr; e = e->Suivant)
        ids.push_back(MirrorTest::valueOf(e->Valeur));
    return ids;
}

// Appends in the order given. The group's own identifier or 0 would raise, and a number already
// listed is not added again.
void donnerClones(Groupe_Objet* g, std::vector<qint32> const& ids)
{
    for (qint32 id : ids)
        g->Ajouter_Clone(idOf(id), PosInsertion_Fin);
}

// Groups in one plan, taken out of it before they go.
struct Plan
{
    // Runs before the members are destroyed, so the plan lets go of each group while that group
    // still exists. The loop ends only because every removal moves Premier_Groupe on.
    ~Plan()
    {
        while (plan.Premier_Groupe != nullptr)
            Retirer_Un_Groupe_Du_Plan(&plan, plan.Premier_Groupe);
    }
    // Takes ownership: the group is freed with this object, so a caller must not hold it in
    // another owner or delete it.
    Groupe_Objet* add(Groupe_Objet* g)
    {
        groupes.emplace_back(g);
        Ajouter_Un_Groupe_Au_Plan(&plan, g);
        return g;
    }
    // The clone comes back unowned and outside the plan. It has to go through add, otherwise
    // nothing frees it and lookups by identifier do not find it.
    Groupe_Objet* clone(Groupe_Objet* maitre) { return new Groupe_Objet(maitre, false, 2, false); }

    // Declared before the groups, so it is destroyed after them.
    CDbPlan plan;
    std::vector<std::unique_ptr<Groupe_Objet>> groupes;
};

} // namespace

// Every row starts from the list 5, 7 and tries one insertion. A refused identifier or position
// must raise and leave the list alone, whereas a number already present is accepted silently and
// keeps its place: 7 asked for at the front stays second.
TEST(GroupClones, AddingAnIdentifierToTheCloneList)
{
    struct Row
    {
        char const* name;
        qint32 id;
        // Kept as an int and cast at the call, so that a row can pass 2, a position the insertion
        // does not accept.
        int position;
        std::vector<qint32> attendu;
        bool refuse;
    };
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(false));
    // The identifier is given when the group is made, so the row about it can only be filled in at
    // run time.
    qint32 const propre = MirrorTest::valueOf(g->Get_Num_ID());
    Row const rows[] = {
        {"at the front", 9, 0, {9, 5, 7}, false},       {"at the end", 9, 1, {5, 7, 9}, false},
        {"already listed", 7, 0, {5, 7}, false},        {"its own identifier", propre, 1, {5, 7}, true},
        {"the unknown identifier", 0, 1, {5, 7}, true}, {"another position", 9, 2, {5, 7}, true},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        // The group is shared by all rows, so its list is emptied and refilled before each one.
        g->Clones.Vider();
        donnerClones(g.get(), {5, 7});
        auto ajouter = [&] { g->Ajouter_Clone(idOf(r.id), PosInsertion(r.position)); };
        if (r.refuse)
            expectThrow<FatalError>(ajouter, "Clone fail.");
        else
            ajouter();
        // Checked after refused calls too, which shows that the failure comes before the list is
        // touched.
        EXPECT_EQ(clonesDe(*g), r.attendu);
    }
}

// Builds the chain g, c, d, where each is the clone of the one before, beside a group with no
// relations. Masters are stored as identifiers and looked up in the plan, so the second half takes
// g out of the plan and watches the answers change while c still holds g's identifier.
TEST(GroupClones, StatusGenerationAndRootFollowTheMastersInThePlan)
{
    Plan p;
    Groupe_Objet* g = p.add(Nouveau_Groupe(true));
    Groupe_Objet* seul = p.add(Nouveau_Groupe(true));
    Groupe_Objet* c = p.add(p.clone(g));
    EXPECT_EQ(c->Maitre, g->Get_Num_ID());
    EXPECT_EQ(clonesDe(*g), std::vector<qint32>{MirrorTest::valueOf(c->Get_Num_ID())});
    EXPECT_TRUE(c->Est_Clone());
    EXPECT_TRUE(g->Est_Maitre());
    // Made before the table, so c has both a master and a clone of its own when its status is
    // read.
    Groupe_Objet* d = p.add(p.clone(c));

    struct Row
    {
        char const* name;
        Groupe_Objet* groupe;
        Groupe_Objet* maitre;
        short statut;
        // The number of steps up to a group without a master: 0 for g, 1 for c and 2 for d.
        short generation;
        Groupe_Objet* racine;
    };
    for (Row const& r : {Row{"master", g, nullptr, 1, 0, g}, Row{"clone of a master", c, g, 2, 1, g},
                         Row{"clone of a clone", d, c, 3, 2, g}, Row{"neither", seul, nullptr, 4, 0, seul}}) {
        SCOPED_TRACE(r.name);
        // Reaches the const overloads, which must agree with the others.
        Groupe_Objet const* const constant = r.groupe;
        EXPECT_EQ(r.groupe->Avoir_Maitre(), r.maitre);
        EXPECT_EQ(r.groupe->Get_Statut_Clone(), r.statut);
        EXPECT_EQ(r.groupe->Avoir_Generation(), r.generation);
        EXPECT_EQ(constant->Avoir_Generation(), r.generation);
        EXPECT_EQ(r.groupe->Avoir_Racine(), r.racine);
        EXPECT_EQ(constant->Avoir_Racine(), r.racine);
    }

    // A master the plan no longer holds ends the walk there.
    Retirer_Un_Groupe_Du_Plan(&p.plan, g);
    EXPECT_EQ(c->Avoir_Maitre(), nullptr);
    // With its master out of reach but d still in its list, c now reports the status g had. The
    // walks from d stop at c, giving generation 1.
    EXPECT_EQ(c->Get_Statut_Clone(), 1);
    EXPECT_EQ(d->Avoir_Generation(), 1);
    EXPECT_EQ(d->Avoir_Racine(), c);
    c->Clones.Vider();
    // With no master found and no clones listed, c ends with the same status as the unrelated
    // group.
    EXPECT_EQ(c->Get_Statut_Clone(), 4);
    Ajouter_Un_Groupe_Au_Plan(&p.plan, g);
}

TEST(GroupClones, ARingOfMastersEndsWithAnError)
{
    // Exchanging a master's contents with its clone's makes the master its own master.
    Plan p;
    Groupe_Objet* g = p.add(Nouveau_Groupe(true));
    Groupe_Objet* c = p.add(p.clone(g));
    // The exchange moves the Maitre field but leaves each group its identifier. g receives c's
    // Maitre, which is g's own number, while c receives g's empty one.
    Remplacer_Groupe_Par(g, c);
    EXPECT_EQ(g->Maitre, g->Get_Num_ID());
    EXPECT_EQ(g->Avoir_Maitre(), g);
    // One step up from g leads back to g, so an unchecked climb would never finish. Both walks
    // must raise instead.
    expectThrow<FatalError>([&] { g->Avoir_Generation(); }, "Unexpected error.");
    expectThrow<FatalError>([&] { g->Avoir_Racine(); }, "Unexpected error.");
    EXPECT_EQ(c->Avoir_Generation(), 0);
}

// The iterator stands at the start once constructed, returns false when the list runs out and
// keeps returning false until Debut rewinds it. An empty list gives false at the first call, and a
// null destination raises.
TEST(GroupClones, WalkingTheCloneList)
{
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(false));
    donnerClones(g.get(), {5, 7});
    t_Iter_Groupe_Clones iter(*g);
    CDbID id;
    std::vector<qint32> vus;
    while (iter.Suivant(&id))
        vus.push_back(MirrorTest::valueOf(id));
    EXPECT_EQ(vus, (std::vector<qint32>{5, 7}));
    EXPECT_FALSE(iter.Suivant(&id));
    iter.Debut();
    ASSERT_TRUE(iter.Suivant(&id));
    EXPECT_EQ(MirrorTest::valueOf(id), 5);
    expectThrow<AssertionError>([&] { iter.Suivant(nullptr); }, k_Invalid);

    std::unique_ptr<Groupe_Objet> vide(Nouveau_Groupe(false));
    t_Iter_Groupe_Clones rien(*vide);
    EXPECT_FALSE(rien.Suivant(&id));
}

// Follows one template through its life: given, given again, refused in three ways, detached,
// replaced and purged. Set_Template takes ownership of the group passed in, and Detache_Template
// hands it back to the caller.
TEST(GroupTemplate, SettingPurgingAndDetaching)
{
    CDbPlan plan;
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
    // Set directly, without entering the group in the plan's list. It lets the test see a template
    // take over the plan of the group that holds it.
    g->Plan = &plan;
    g->Purge_Template();
    EXPECT_EQ(g->Template, nullptr);

    // A new template's own template goes (a leak fails the sanitizer build).
    Groupe_Objet* t = Nouveau_Groupe(true);
    t->Set_Template(Nouveau_Groupe(true));
    g->Set_Template(t);
    EXPECT_EQ(g->Template, t);
    EXPECT_TRUE(t->Est_Template());
    EXPECT_EQ(t->Plan, &plan);
    EXPECT_EQ(t->Template, nullptr);

    // The template held, given again, stays as it is.
    g->Set_Template(t);
    // Handing over the template already held must not run the replacement path, which would
    // destroy the very group being passed.
    EXPECT_EQ(g->Template, t);
    EXPECT_TRUE(t->Est_Template());
    EXPECT_EQ(t->Plan, &plan);

    // Refused, changing nothing: no template, a group that is a template, the group itself.
    std::unique_ptr<Groupe_Objet> autre(Nouveau_Groupe(true));
    // A refused call takes no ownership: autre stays with its unique_ptr, and g still holds t.
    expectThrow<AssertionError>([&] { g->Set_Template(nullptr); }, k_Invalid);
    expectThrow<AssertionError>([&] { t->Set_Template(autre.get()); }, k_Invalid);
    expectThrow<AssertionError>([&] { g->Set_Template(g.get()); }, k_Invalid);
    EXPECT_EQ(g->Template, t);
    EXPECT_FALSE(g->Est_Template());
    EXPECT_EQ(t->Template, nullptr);
    EXPECT_FALSE(autre->Est_Template());

    CDbID const avant = t->Get_Num_ID();
    // Detaching gives the template a new identifier and clears its template mark, but its Plan
    // pointer stays. The unique_ptr now has to free it.
    std::unique_ptr<Groupe_Objet> detache(g->Detache_Template());
    EXPECT_EQ(detache.get(), t);
    EXPECT_NE(t->Get_Num_ID(), avant);
    EXPECT_FALSE(t->Est_Template());
    EXPECT_EQ(t->Plan, &plan);
    EXPECT_EQ(g->Template, nullptr);
    EXPECT_EQ(g->Detache_Template(), nullptr);

    // Replacing a template destroys the one held, and purging destroys the last.
    g->Set_Template(Nouveau_Groupe(true));
    g->Set_Template(Nouveau_Groupe(false));
    // The first replacement was a piece and the second is not, so this flag tells which of the two
    // is held.
    EXPECT_FALSE(g->Template->Est_Piece);
    g->Purge_Template();
    EXPECT_EQ(g->Template, nullptr);
}

// Fills two groups with differing values, exchanges them twice and compares snapshots after each
// step. Etat gathers what must stay with each group and Contenu what must cross over. The
// templates' identifiers are followed separately, because every exchange renews them.
TEST(GroupExchange, TwiceRestoresBothGroupsButTheirTemplatesIdentifiers)
{
    // A full piece against a plain group with its own outline, mirror and template,
    // both in one plan.
    Plan p;
    Groupe_Objet* a = p.add(Nouveau_Groupe(true));
    fillFullPiece(a);
    Groupe_Objet* b = p.add(Nouveau_Groupe(false));
    Gabarit_Objet* gabarit = Nouveau_Gabarit();
    std::vector<t_Point_KIV*> v;
    for (t_Point2D const& q : {t_Point2D(0, 0), t_Point2D(5, 0), t_Point2D(0, 5)}) {
        v.push_back(pointAt(q.x, q.y));
        G_Ajouter_Un_Vecteur_Contour(gabarit, v.back(), nullptr);
    }
    Ajouter_Un_Gabarit_Au_Groupe(b, gabarit);
    G_Ajouter_Un_Vecteur_Groupe(b, pointAt(2, 2));
    // The mirror stores the group it belongs to, so an exchange has to redirect that pointer as
    // well as move the mirror.
    b->Set_Miroir(new t_Miroir(t_Info_Miroir(), v[0], v[2], b, e_Cote_Miroir_Un));
    b->Set_Template(Nouveau_Groupe(false));
    b->Set_Couleur_Groupe(RGBColor{9, 9, 9});
    b->Set_Lock(e_Lock_2);
    b->Selectionne = true;
    b->Echelle_X = 4.0;
    // Neither this master nor the clone below is in the plan; the numbers serve only as values to
    // follow through the exchange.
    b->Maitre = idOf(900010);
    donnerClones(b, {900011});
    b->Etat_Affichage = e_Etat_Affichage(0);
    b->Mode_Gradation = e_Mode_Gradation_1;
    // The sections stay with their group, so each gets a different key: 7 must remain in b and 8
    // in a.
    b->Sections.insert(7u, QByteArray("b"));
    a->Sections.insert(8u, QByteArray("a"));

    struct Etat
    {
        // Copies the values at the time of the call, so a snapshot taken before an exchange can be
        // compared with one taken after it.
        explicit Etat(Groupe_Objet const& g)
            : id(g.Get_Num_ID()),
              plan(g.Plan),
              suivant(g.Groupe_Suivant),
              modele(g.Est_Template()),
              affichage(g.Etat_Affichage),
              gradation(g.Mode_Gradation),
              sections(g.Sections)
        {
        }
        bool operator==(Etat const& o) const
        {
            return id == o.id && plan == o.plan && suivant == o.suivant && modele == o.modele
                && affichage == o.affichage && gradation == o.gradation && sections == o.sections;
        }
        CDbID id;
        CDbPlan* plan;
        Groupe_Objet* suivant;
        bool modele;
        e_Etat_Affichage affichage;
        e_Mode_Gradation gradation;
        QMap<unsigned int, QByteArray> sections;
    };
    struct Contenu
    {
        explicit Contenu(Groupe_Objet const& g)
            : gabarit(g.Premier_Gabarit),
              point(g.Premier_Vecteur),
              lien(g.Premier_Lien),
              pince(g.Premiere_Pince_Interne),
              info(g.Piece_Info),
              textes(g.Textes),
              transfert(g.Fct_Transfert),
              vues(g.Vues),
              arbres(g.Arbres_Traits),
              miroir(g.Miroir),
              modele(g.Template),
              couleur(*g.Get_Couleur_Groupe()),
              lock(g.Lock),
              selection(g.Selectionne),
              piece(g.Est_Piece),
              echelle(g.Echelle_X),
              maitre(g.Maitre),
              clones(clonesDe(g))
        {
        }
        // Outlines, points, links and the other owned parts are compared by address: the exchange
        // must hand over the same objects, and a copy with equal contents would fail.
        bool operator==(Contenu const& o) const
        {
            return gabarit == o.gabarit && point == o.point && lien == o.lien && pince == o.pince && info == o.info
                && textes == o.textes && transfert == o.transfert && vues == o.vues && arbres == o.arbres
                && miroir == o.miroir && modele == o.modele && couleur.red == o.couleur.red
                && couleur.blue == o.couleur.blue && lock == o.lock && selection == o.selection && piece == o.piece
                && echelle == o.echelle && maitre == o.maitre && clones == o.clones;
        }
        Gabarit_Objet* gabarit;
        t_Point_KIV* point;
        Lien_Objet* lien;
        t_Pince_Interne* pince;
        CDbPieceInfo* info;
        QList<t_Texte_KIV*> textes;
        t_FctTransfert* transfert;
        t_Gestion_Vues* vues;
        t_NIntListe<t_Trait_Arbre*>* arbres;
        t_Miroir* miroir;
        Groupe_Objet* modele;
        RGBColor couleur;
        e_Lock lock;
        bool selection;
        bool piece;
        double echelle;
        CDbID maitre;
        std::vector<qint32> clones;
    };
    Etat const etat_a(*a);
    Etat const etat_b(*b);
    // Not const, unlike the two states above, because the template pointer is cleared further
    // down.
    Contenu contenu_a(*a);
    Contenu contenu_b(*b);
    CDbID const id_modele_a = a->Template->Get_Num_ID();
    CDbID const id_modele_b = b->Template->Get_Num_ID();

    Remplacer_Groupe_Par(a, b);
    EXPECT_TRUE(Etat(*a) == etat_a);
    EXPECT_TRUE(Etat(*b) == etat_b);
    Contenu echange_a(*a);
    Contenu echange_b(*b);
    // The templates cross over with fresh identifiers; everything else is b's in a.
    EXPECT_EQ(echange_a.modele, contenu_b.modele);
    EXPECT_EQ(echange_b.modele, contenu_a.modele);
    // a now holds the template that was b's, under a number that is neither its old one nor copied
    // from the group it left.
    EXPECT_NE(a->Template->Get_Num_ID(), id_modele_b);
    EXPECT_TRUE(a->Template->Est_Template());
    EXPECT_EQ(a->Template->Plan, &p.plan);
    // The templates have been checked by address, so they are cleared on both sides. The starting
    // snapshots stay cleared for the second exchange, where retour_a and retour_b are cleared to
    // match.
    echange_a.modele = contenu_b.modele = nullptr;
    echange_b.modele = contenu_a.modele = nullptr;
    EXPECT_TRUE(echange_a == contenu_b);
    EXPECT_TRUE(echange_b == contenu_a);
    // Each mirror must name the group that holds it now, not the one it came from.
    EXPECT_EQ(a->Miroir->Groupe, a);
    EXPECT_EQ(b->Miroir->Groupe, b);
    EXPECT_TRUE(a->Bornes_Calculees);
    EXPECT_TRUE(b->Bornes_Calculees);

    Remplacer_Groupe_Par(a, b);
    EXPECT_TRUE(Etat(*a) == etat_a);
    EXPECT_TRUE(Etat(*b) == etat_b);
    Contenu retour_a(*a);
    Contenu retour_b(*b);
    // The templates are back where they began, yet their identifiers are not restored.
    EXPECT_NE(a->Template->Get_Num_ID(), id_modele_a);
    EXPECT_NE(b->Template->Get_Num_ID(), id_modele_b);
    retour_a.modele = nullptr;
    retour_b.modele = nullptr;
    EXPECT_TRUE(retour_a == contenu_a);
    EXPECT_TRUE(retour_b == contenu_b);
    EXPECT_EQ(a->Miroir->Groupe, a);

    expectThrow<AssertionError>([&] { Remplacer_Groupe_Par(a, nullptr); }, k_Invalid);
    expectThrow<AssertionError>([&] { Remplacer_Groupe_Par(nullptr, b); }, k_Invalid);

    // A template takes no template: refused before either template is detached.
    Groupe_Objet* modele = a->Template;
    // A detached template gets a new identifier, so an unchanged number after the refusals proves
    // that the check came before any detaching.
    CDbID const id_modele = modele->Get_Num_ID();
    expectThrow<AssertionError>([&] { Remplacer_Groupe_Par(b->Template, a); }, k_Invalid);
    expectThrow<AssertionError>([&] { Remplacer_Groupe_Par(a, b->Template); }, k_Invalid);
    EXPECT_EQ(a->Template, modele);
    EXPECT_EQ(modele->Get_Num_ID(), id_modele);
    EXPECT_TRUE(modele->Est_Template());
    EXPECT_EQ(a->Premier_Gabarit, contenu_a.gabarit);
    EXPECT_EQ(b->Template->Template, nullptr);
}

// The constructor saves the state of each listed group and applies the given one; the destructor
// puts the saved states back. The groups therefore have to outlive the object, which the inner
// scopes ensure.
TEST(GroupVisibility, StatesComeBackWhenTheObjectGoes)
{
    std::unique_ptr<Groupe_Objet> un(Nouveau_Groupe(true));
    std::unique_ptr<Groupe_Objet> zero(Nouveau_Groupe(false));
    zero->Etat_Affichage = e_Etat_Affichage(0);
    {
        t_Visibilite_Temporaire_Groupes cache({un.get(), zero.get()}, e_Etat_Affichage(2));
        EXPECT_EQ(un->Etat_Affichage, e_Etat_Affichage(2));
        EXPECT_EQ(zero->Etat_Affichage, e_Etat_Affichage(2));
        EXPECT_EQ(cache.Etats_Sauves.size(), 2u);
    }
    // Each group returns to its own earlier state, not to a common one: zero started at 0 and must
    // end there.
    EXPECT_EQ(un->Etat_Affichage, e_Etat_Affiche);
    EXPECT_EQ(zero->Etat_Affichage, e_Etat_Affichage(0));

    // Listed twice, a group gets back the state it had before the first change.
    {
        // The second listing could record state 0, already changed by the first. If that record
        // were restored last, the group would stay at 0.
        t_Visibilite_Temporaire_Groupes cache({un.get(), un.get()}, e_Etat_Affichage(0));
        EXPECT_EQ(un->Etat_Affichage, e_Etat_Affichage(0));
    }
    EXPECT_EQ(un->Etat_Affichage, e_Etat_Affiche);

    // A missing group is refused before any group changes.
    expectThrow<AssertionError>(
        [&] {
            // The valid group comes before the null one, so a constructor that changed states
            // while still checking the list would leave un altered.
            t_Visibilite_Temporaire_Groupes({un.get(), nullptr}, e_Etat_Affichage(2));
        },
        k_Invalid);
    EXPECT_EQ(un->Etat_Affichage, e_Etat_Affiche);
}

TEST(GroupDocument, TheDocumentOfThePlanThatHoldsTheGroup)
{
    CDbPlan plan;
    // A stand-alone address used as a marker. It is only compared, never read through, because no
    // document exists behind it.
    plan.Document = reinterpret_cast<t_Document_KIV*>(&plan);
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(false));
    // Outside any plan there is no document to return, so the call raises instead of giving null.
    expectThrow<AssertionError>([&] { g->Avoir_Document(); }, k_Invalid);
    Ajouter_Un_Groupe_Au_Plan(&plan, g.get());
    EXPECT_EQ(g->Avoir_Document(), plan.Document);
    // The group is destroyed before the plan, so it is taken out first and the plan never points
    // at a freed group.
    Retirer_Un_Groupe_Du_Plan(&plan, g.get());
}
