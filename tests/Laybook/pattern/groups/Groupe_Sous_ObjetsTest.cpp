// A group as a tree of pattern objects: the listing order every walk relies on, with
// and without the template; renumbering; the identifiers in use; the copy of the
// outlines and free points; selection of what the group shows.

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/pattern/groups/FullPiece.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using KivTest::expectThrow;
using LaybookTest::fillFullPiece;
using LaybookTest::FullPiece;
using LaybookTest::pointAt;

namespace {

using Objets = std::vector<t_Objet_KIV*>;

// Copies the pointers in list order, repeats included, so a vector comparison in the tests checks
// order and duplicates as well as content.
Objets enVecteur(t_NIntListe<t_Objet_KIV*> const& liste)
{
    Objets objets;
    for (t_Elem<t_Objet_KIV*>* e = liste.Get_Premier_Elem(); e != nullptr; e = e->Suivant)
        objets.push_back(e->Valeur);
    return objets;
}

// The object followed by what it lists itself.
Objets avecLesSiens(t_Objet_KIV* objet)
{
    // The object is put in front by hand because the expected listings need it ahead of the
    // entries its own Ajouter_Sous_Objets adds.
    t_NIntListe<t_Objet_KIV*> siens;
    objet->Ajouter_Sous_Objets(&siens);
    Objets objets{objet};
    Objets const suite = enVecteur(siens);
    objets.insert(objets.end(), suite.begin(), suite.end());
    return objets;
}

// Joins the parts in the order given and removes no duplicates, so an object reached by two paths
// stays in the expectation twice.
Objets concat(std::initializer_list<Objets> parties)
{
    Objets tout;
    for (Objets const& partie : parties)
        tout.insert(tout.end(), partie.begin(), partie.end());
    return tout;
}

// Every call fills a fresh list, since the listing method appends to the list it is given.
Objets lister(Groupe_Objet const& g, e_Inclut_Template inclut)
{
    t_NIntListe<t_Objet_KIV*> liste;
    g.Ajouter_Sous_Objets_Avec_Ou_Sans_Template(&liste, inclut);
    return enVecteur(liste);
}

// Takes a snapshot in which ids[i] belongs to objets[i]. The values are copies, so they can still
// be compared after the objects have been renumbered.
std::vector<CDbID> idsDe(Objets const& objets)
{
    std::vector<CDbID> ids;
    for (t_Objet_KIV const* o : objets)
        ids.push_back(o->Get_Num_ID());
    return ids;
}

// A piece with one outline of three contour vectors, two free points joined by a
// straight link, its piece-information text and no template.
struct SmallPiece
{
    SmallPiece() : g(Nouveau_Groupe(true))
    {
        outline = Nouveau_Gabarit();
        // The contour is the triangle (0, 0), (10, 0), (5, 8): only x = 5 gets a height.
        for (double x : {0.0, 10.0, 5.0})
            G_Ajouter_Un_Vecteur_Contour(outline, pointAt(x, x == 5.0 ? 8.0 : 0.0), nullptr);
        Ajouter_Un_Gabarit_Au_Groupe(g.get(), outline);
        p1 = pointAt(20, 0);
        p2 = pointAt(30, 0);
        G_Ajouter_Un_Vecteur_Groupe(g.get(), p1);
        G_Ajouter_Un_Vecteur_Groupe(g.get(), p2);
        link = Nouveau_Lien();
        L_Set_V1_V2(link, p1, p2);
        G_Ajouter_Un_Lien_Fin(g.get(), link);
    }

    // Only the group is held by a smart pointer. The raw pointers below are handles on objects
    // attached to it in the constructor, and nothing here frees them.
    std::unique_ptr<Groupe_Objet> g;
    Gabarit_Objet* outline = nullptr;
    t_Point_KIV* p1 = nullptr;
    t_Point_KIV* p2 = nullptr;
    Lien_Objet* link = nullptr;
};

} // namespace

TEST(GroupSubObjects, ListsInTheFixedOrderAndTheTemplateOnlyWhenAsked)
{
    SmallPiece s;
    // The expectation below names only the first text, so it is complete only if the group has
    // exactly one.
    ASSERT_EQ(s.g->Textes.size(), 1);
    // This is the fixed order: outline, free points as they were added, link, centre of the text,
    // centre of the grain line. Each object is directly followed by its own sub-objects.
    Objets const propres
        = concat({avecLesSiens(s.outline), avecLesSiens(s.p1), avecLesSiens(s.p2), avecLesSiens(s.link),
                  avecLesSiens(s.g->Textes.first()->center()), avecLesSiens(Get_Centre_Droit_Fil(s.g.get()))});
    // Without a template both values list the same.
    EXPECT_EQ(lister(*s.g, e_Sans_Template), propres);
    EXPECT_EQ(lister(*s.g, e_Avec_Template), propres);

    Groupe_Objet* modele = Nouveau_Groupe(false);
    G_Ajouter_Un_Vecteur_Groupe(modele, pointAt(1, 2));
    s.g->Set_Template(modele);
    EXPECT_EQ(lister(*s.g, e_Sans_Template), propres);
    // The template comes after everything the group owns, first the template group itself and then
    // its point.
    EXPECT_EQ(lister(*s.g, e_Avec_Template), concat({propres, avecLesSiens(modele)}));
    // The virtual listing is the one with the template.
    t_NIntListe<t_Objet_KIV*> virtuelle;
    s.g->Ajouter_Sous_Objets(&virtuelle);
    EXPECT_EQ(enVecteur(virtuelle), concat({propres, avecLesSiens(modele)}));
}

TEST(GroupSubObjects, FullPieceListsEveryKindInItsPlace)
{
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
    FullPiece p = fillFullPiece(g.get());
    Objets attendu = avecLesSiens(p.outline);
    // The free points follow the outline in the order of p.free, each with its own sub-objects
    // before the next point starts.
    for (t_Point_KIV* point : p.free)
        attendu = concat({attendu, avecLesSiens(point)});
    // Links come after the points and before the internal dart; texts, grain line and mirror close
    // the list.
    attendu = concat({attendu, avecLesSiens(p.straight), avecLesSiens(p.branch), avecLesSiens(p.curved),
                      avecLesSiens(p.internalDart)});
    for (t_Texte_KIV* texte : g->Textes)
        attendu = concat({attendu, avecLesSiens(texte->center())});
    // The mirror comes alone: its children are the group's own objects.
    attendu = concat({attendu, avecLesSiens(Get_Centre_Droit_Fil(g.get())), {p.mirror}});
    EXPECT_EQ(lister(*g, e_Sans_Template), attendu);
    EXPECT_EQ(lister(*g, e_Avec_Template), concat({attendu, avecLesSiens(p.templateGroup)}));
}

TEST(GroupSubObjects, RenumberingByInclusionValue)
{
    struct Row
    {
        // Kept as an int so that the table can also hold 2, which the call must refuse. Value 0
        // renumbers the group and its own objects, 1 the template and its objects too.
        int inclut;
        bool groupeChange;
        bool modeleChange;
        bool echoue;
    };
    for (Row const& row : {Row{0, true, false, false}, Row{1, true, true, false}, Row{2, false, false, true}}) {
        SCOPED_TRACE(row.inclut);
        std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
        FullPiece p = fillFullPiece(g.get());
        // Both lists are taken before the change and reused afterwards. The pointers stay the
        // same, so index i names the same object in the before and after snapshots.
        Objets const propres = lister(*g, e_Sans_Template);
        Objets const modele = avecLesSiens(p.templateGroup);
        CDbID const avantGroupe = g->Get_Num_ID();
        std::vector<CDbID> const avantPropres = idsDe(propres);
        std::vector<CDbID> const avantModele = idsDe(modele);

        auto const changer = [&] { g->Changer_Identificateurs(static_cast<e_Inclut_Template>(row.inclut)); };
        if (row.echoue) {
            expectThrow<FatalError>(changer, "Change id error.");
        } else {
            changer();
        }

        // Comparing the inequality with the flag checks both directions: identifiers that must
        // change and identifiers that must stay. After the refused value 2, nothing may have
        // changed.
        EXPECT_EQ(g->Get_Num_ID() != avantGroupe, row.groupeChange);
        std::vector<CDbID> const apresPropres = idsDe(propres);
        std::vector<CDbID> const apresModele = idsDe(modele);
        for (std::size_t i = 0; i < propres.size(); ++i)
            EXPECT_EQ(apresPropres[i] != avantPropres[i], row.groupeChange) << "object " << i;
        for (std::size_t i = 0; i < modele.size(); ++i)
            EXPECT_EQ(apresModele[i] != avantModele[i], row.modeleChange) << "template object " << i;
        if (!row.echoue) {
            // Every object, even one listed twice, ends with an identifier of its own.
            std::set<CDbID> distincts(apresPropres.begin(), apresPropres.end());
            // The set folds an object listed twice into one entry. Equal sizes therefore mean that
            // no two different objects share an identifier.
            std::set<t_Objet_KIV*> objets(propres.begin(), propres.end());
            EXPECT_EQ(distincts.size(), objets.size());
        }
    }
}

TEST(GroupSubObjects, CensusHoldsTheGroupItsObjectsAndTheTemplateOnce)
{
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
    FullPiece p = fillFullPiece(g.get());
    std::set<CDbID> ids{g->Get_Num_ID()};
    g->Recenser_Identificateurs(&ids);
    std::set<CDbID> attendu{g->Get_Num_ID()};
    // The expectation is built from the listing with the template, so the census and the listing
    // must cover the same objects.
    for (t_Objet_KIV const* o : lister(*g, e_Avec_Template))
        attendu.insert(o->Get_Num_ID());
    EXPECT_EQ(ids, attendu);
    EXPECT_EQ(ids.count(p.templateGroup->Get_Num_ID()), 1u);
    EXPECT_EQ(ids.count(p.templateGroup->Premier_Vecteur->Get_Num_ID()), 1u);
    // A second census into the already filled set must add nothing, which shows that the
    // identifiers are stable between calls.
    g->Recenser_Identificateurs(&ids);
    EXPECT_EQ(ids, attendu);
}

TEST(GroupSubObjects, CopyOfOutlinesAndFreePointsOnly)
{
    std::unique_ptr<Groupe_Objet> vide(Nouveau_Groupe(false));
    // A group without outlines or free points gives an empty list rather than an error.
    EXPECT_EQ(vide->Copier_Mes_Sous_Objects().Get_Nb_Elements(), 0);

    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
    FullPiece p = fillFullPiece(g.get());
    Objets attendu = avecLesSiens(p.outline);
    for (t_Point_KIV* point : p.free)
        attendu = concat({attendu, avecLesSiens(point)});
    // The comparison is by pointer: the returned list holds the group's own objects, not
    // duplicates of them. Links, texts, the grain line and the template are left out.
    EXPECT_EQ(enVecteur(g->Copier_Mes_Sous_Objects()), attendu);
}

TEST(GroupSubObjects, SelectionOfWhatTheGroupShows)
{
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
    FullPiece p = fillFullPiece(g.get());
    // Checks one expected state over contour points, free points, the curve of the curved link,
    // texts and the grain line centre, so each selection call below is tested against the same
    // set.
    auto const verifier = [&](bool attendu) {
        for (t_Point_KIV* c : p.contour) {
            // Contour points of type 3 are skipped because they do not take the group's state; the
            // last loop checks the inner points of p.curve separately.
            if (c->Type_Vecteur != 3) {
                EXPECT_EQ(Get_Selection_Vecteur(c), attendu);
            }
        }
        for (t_Point_KIV* libre : p.free)
            EXPECT_EQ(Get_Selection_Vecteur(libre), attendu);
        EXPECT_EQ(Get_Selection_Courbe(p.curved->Courbe), attendu);
        for (t_Texte_KIV const* texte : g->Textes)
            EXPECT_EQ(texte->selected(), attendu);
        EXPECT_EQ(Get_Selection_Vecteur(Get_Centre_Droit_Fil(g.get())), attendu);
        // The inner points of a curve follow their curve, never the group.
        for (int i = 1; i < 9; ++i) {
            // An index may give no point, or one of another type; only inner points of type 3 must
            // stay unselected, even while the group's objects are selected.
            t_Point_KIV* interne = Get_Courbe_Vecteur_i(p.curve, static_cast<short>(i));
            if (interne != nullptr && interne->Type_Vecteur == 3) {
                EXPECT_FALSE(Get_Selection_Vecteur(interne)) << "inner point " << i;
            }
        }
    };

    // This call marks the objects but leaves the group's own selection flag false.
    Set_Selection_Objets_Groupe(g.get(), true);
    verifier(true);
    EXPECT_FALSE(Get_Selection_Groupe(g.get()));
    Set_Selection_Objets_Groupe(g.get(), false);
    verifier(false);

    // Unlike the call above, this one also sets the flag of the group itself, and the deselection
    // below clears both.
    Tout_Selection_Groupe(g.get(), true);
    verifier(true);
    EXPECT_TRUE(Get_Selection_Groupe(g.get()));
    Tout_Selection_Groupe(g.get(), false, true);
    verifier(false);
    EXPECT_FALSE(Get_Selection_Groupe(g.get()));
}

TEST(GroupSubObjects, NullArgumentsAreRefused)
{
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
    // Each call is wrapped in a lambda so that it runs only inside expectThrow, and the loop index
    // in the trace tells which one was not refused.
    std::vector<std::function<void()>> const appels{
        [&] { g->Ajouter_Sous_Objets_Avec_Ou_Sans_Template(nullptr, e_Sans_Template); },
        [&] { g->Recenser_Identificateurs(nullptr); },
        [] { Set_Selection_Objets_Groupe(nullptr, true); },
        [] { Tout_Selection_Groupe(nullptr, true); },
        [] { Tout_Selection_Groupe(nullptr, true, false); },
    };
    for (std::size_t i = 0; i < appels.size(); ++i) {
        SCOPED_TRACE(i);
        expectThrow<AssertionError>(appels[i], "Invalid Operation");
    }
}
