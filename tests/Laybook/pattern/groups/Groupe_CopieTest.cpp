// Copies of whole groups in each identifier mode, copies that fail part way, and
// the destruction of a group with everything it holds (the sanitizer build reports
// any leak and any read of a freed point).

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/pattern/groups/CDbPlan.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/groups/FullPiece.h"
#include "tests/Laybook/pattern/mirrors/MirrorTestSupport.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

using KivSystem::AssertionError;
using KivTest::expectThrow;
using LaybookTest::fillFullPiece;
using LaybookTest::FullPiece;
using LaybookTest::PatternFixture;
using LaybookTest::pointAt;
using MirrorTest::idOf;
using MirrorTest::mid;

namespace {

// The message that a refused copy and a refused destruction both carry; expectThrow compares it
// along with the exception type, so a change of wording in the library shows up here.
char const* const k_InvalidCopy = "Invalid Operation";

using Forme = std::vector<std::tuple<double, double, short>>;

// Reduces points to coordinates and type, leaving out addresses and identifiers, so the lists of
// two different groups can be compared with ==. The doubles are compared exactly: a copy has to
// take coordinates over as they are, not recompute them.
Forme formeDe(std::vector<t_Point_KIV*> const& points)
{
    Forme forme;
    for (t_Point_KIV const* p : points)
        forme.emplace_back(p->x, p->y, p->Type_Vecteur);
    return forme;
}

// Reads the list from front to back and keeps its order, so a comparison also shows at which end
// an identifier was inserted.
std::vector<CDbID> identifiants(t_NIntListe<CDbID> const& liste)
{
    std::vector<CDbID> ids;
    for (t_Elem<CDbID>* e = liste.Get_Premier_Elem(); e != nullptr; e = e->Suivant)
        ids.push_back(e->Valeur);
    return ids;
}

// Where each link's ends stand in its group, and whether it is curved.
using LieuCle = std::tuple<short, int, short, short>;
// A copied link points at copied points, so addresses cannot be compared between groups. Each end
// is turned into its place in its own group instead, and two groups give equal results when their
// links join the same places in the same order.
std::vector<std::tuple<LieuCle, LieuCle, bool>> liensDe(Groupe_Objet const& g)
{
    // The four outputs are given starting values so that the key is defined whatever the lookup
    // writes. Both ends of a link go through the same lambda, V1 first, so a link copied with its
    // ends exchanged compares as different.
    auto lieu = [&](t_Point_KIV const* v) {
        short gabarit = 0;
        e_Lieu_Point place = e_Lieu_Aucun;
        short index = 0;
        short index_groupe = 0;
        Gr_Avoir_Index_Vecteur(g, *v, &gabarit, &place, &index, &index_groupe);
        return LieuCle(gabarit, int(place), index, index_groupe);
    };
    std::vector<std::tuple<LieuCle, LieuCle, bool>> liens;
    for (Lien_Objet const* l = g.Premier_Lien; l != nullptr; l = l->Lien_Suivant)
        liens.emplace_back(lieu(l->V1), lieu(l->V2), l->Courbe != nullptr);
    return liens;
}

// Counts the internal darts by following the group's own chain; a null head gives 0.
int compter(Groupe_Objet const& g)
{
    int n = 0;
    for (t_Pince_Interne const* p = g.Premiere_Pince_Interne; p != nullptr; p = p->Pince_Suivante)
        ++n;
    return n;
}

// A piece in a plan, with state of every kind the copy carries over.
struct SourceInPlan
{
    // Members are built in the order of their declaration, not of this list: the creator is
    // registered first, and the group exists before fillFullPiece reads it through source. Moving
    // the declarations below would break that.
    SourceInPlan()
        : createur(&g_Createur_Coutures_Std), source(Nouveau_Groupe(true)), piece(fillFullPiece(source.get()))
    {
        Groupe_Objet& s = *source;
        s.Set_Couleur_Groupe(RGBColor{1, 2, 3});
        s.Set_Lock(e_Lock_1);
        // The rectangle is set by hand and the flag says the bounds are not computed. The copy
        // must carry both as they stand; recomputing the bounds while copying would change one or
        // the other.
        s.Rect_Englobant = Rect_Reel(t_Point2D(-2, -2), t_Point2D(41, 35));
        s.Bornes_Calculees = false;
        s.Vues->Set_Deplacement(1, t_Point2D(4, 5));
        s.Selectionne = true;
        s.Etat_Affichage = e_Etat_Affichage(0);
        s.Mode_Gradation = e_Mode_Gradation_1;
        // The transfer function and both scales are moved off their defaults, so a copy that takes
        // them over can be told from one that starts again with t_FctTransfert() and 1.0.
        s.Fct_Transfert->Acc_Translation(t_Point2D(3, 4));
        s.Echelle_X = 2.0;
        s.Echelle_Y = 3.0;
        // Both are added at the end, so 900001 stands before 900002 and a later insertion at the
        // front can be recognised.
        s.Ajouter_Clone(idOf(900001), PosInsertion_Fin);
        s.Ajouter_Clone(idOf(900002), PosInsertion_Fin);
        s.Piece_Info->Quantite = 4;
        s.Piece_Info->Rotation_Permise = true;
        s.Piece_Info->Pas_Rotation = 90;
        s.Piece_Info->Fleche_Debut_Droit_Fil = true;
        s.Piece_Info->Rapport_Longueur_Droit_Fil = 0.5;
        s.Textes.first()->setContent(QStringLiteral("piece text"));
        // Chaining the source is what lets a mode 2 copy find its master: the constructor refuses
        // a clone whose source the plan does not reach.
        Ajouter_Un_Groupe_Au_Plan(&plan, source.get());
    }
    // The body of the destructor runs before any member is destroyed, so the source leaves the
    // chain while both it and the plan still exist. Afterwards the members go in reverse order,
    // the group before the plan.
    ~SourceInPlan() { Retirer_Un_Groupe_Du_Plan(&plan, source.get()); }

    // Seams are copied through the registered creator.
    SeamTest::ScopedCreator createur;
    CDbPlan plan;
    std::unique_ptr<Groupe_Objet> source;
    FullPiece piece;
};

} // namespace

// Copies the same full piece in modes 0, 1 and 2 and checks each against one row of expectations.
// What depends on the mode is compared with a flag; the geometry, piece data and display state
// must match the source in all three.
TEST(GroupCopy, TheModeDecidesIdentifierCloneDataPlanAndTransfer)
{
    // The flags hold what the copy should show. maitreCopie and maitreEstSource exclude each
    // other, and when both are false the master is expected to be ID_Inconnu.
    struct Row
    {
        CDbCopie mode;
        bool memeId;
        bool clonesCopiees;
        bool maitreCopie;
        bool maitreEstSource;
        bool planCopie;
        bool transfertCopie;
    };
    // Mode 0 gives a new identifier and keeps none of the clone list, master, plan or transfer.
    // Mode 1 keeps all of them. Mode 2 gives a new identifier, names the source as master and
    // keeps the transfer, but not the plan.
    for (Row const& r : {Row{0, false, false, false, false, false, false}, Row{1, true, true, true, false, true, true},
                         Row{2, false, false, false, true, false, true}}) {
        SCOPED_TRACE(r.mode);
        SourceInPlan s;
        // A template is in no plan's chain, so it has no master a clone of it could name.
        if (r.mode == 2)
            s.source->Purge_Template();
        Groupe_Objet const& source = *s.source;
        // Taken before the copy because mode 2 changes the source's own list, even though the
        // constructor receives the source as a pointer to const.
        std::vector<CDbID> const clones_avant = identifiants(source.Clones);
        // The last argument is false so that the mirror is copied too; with true it would be left
        // out in the modes that otherwise carry one.
        std::unique_ptr<Groupe_Objet> copie(new Groupe_Objet(&source, false, r.mode, false));

        EXPECT_EQ(copie->Get_Num_ID() == source.Get_Num_ID(), r.memeId);
        EXPECT_NE(copie->Get_Num_ID(), CDbID::ID_Inconnu);
        EXPECT_EQ(identifiants(copie->Clones), r.clonesCopiees ? clones_avant : std::vector<CDbID>());
        // Picks one of three masters: the source's own master for mode 1, the source itself for
        // mode 2, and the unknown identifier for mode 0.
        CDbID const maitre_attendu
            = r.maitreCopie ? source.Maitre : (r.maitreEstSource ? source.Get_Num_ID() : CDbID::ID_Inconnu);
        EXPECT_EQ(copie->Maitre, maitre_attendu);
        EXPECT_EQ(copie->Plan, r.planCopie ? &s.plan : nullptr);
        // Naming a plan and being chained in it are separate things. Even the mode 1 copy, whose
        // Plan is set, is not linked to a next group, and the unique_ptr destroys it without a
        // call to Retirer_Un_Groupe_Du_Plan.
        EXPECT_EQ(copie->Groupe_Suivant, nullptr);
        EXPECT_TRUE(*copie->Fct_Transfert == (r.transfertCopie ? *source.Fct_Transfert : t_FctTransfert()));
        // Equal values are not enough: each group needs its own transfer object, or a later
        // translation of one would move the other.
        EXPECT_NE(copie->Fct_Transfert, source.Fct_Transfert);
        EXPECT_EQ(copie->Echelle_X, r.transfertCopie ? 2.0 : 1.0);
        EXPECT_EQ(copie->Echelle_Y, r.transfertCopie ? 3.0 : 1.0);
        if (r.mode == 2) {
            // Registered at the front of its master's list.
            std::vector<CDbID> attendu{copie->Get_Num_ID()};
            // With the two clones set up by the fixture, the list must now read: the copy, then
            // 900001, then 900002.
            attendu.insert(attendu.end(), clones_avant.begin(), clones_avant.end());
            EXPECT_EQ(identifiants(source.Clones), attendu);
        } else {
            EXPECT_EQ(identifiants(source.Clones), clones_avant);
        }

        // The same content, object by object.
        EXPECT_EQ(formeDe(PatternFixture::chain(copie.get())), formeDe(PatternFixture::chain(&source)));
        // An ASSERT, because the checks that follow dereference Premier_Gabarit and would crash on
        // a copy without an outline.
        ASSERT_EQ(G_Nb_De_Gabarits_Du_Groupe(copie.get()), 1);
        EXPECT_EQ(formeDe(Vecteurs_Contour_En_Ordre(copie->Premier_Gabarit)),
                  formeDe(Vecteurs_Contour_En_Ordre(source.Premier_Gabarit)));
        EXPECT_EQ(liensDe(*copie), liensDe(source));
        EXPECT_EQ(compter(*copie), 1);
        EXPECT_NE(copie->Premier_Gabarit->Premiere_Pince, nullptr);
        EXPECT_NE(copie->Premier_Gabarit->Premier_Pli, nullptr);
        EXPECT_NE(copie->Premier_Gabarit->Premier_Shirring, nullptr);
        EXPECT_TRUE(*copie->Piece_Info == *source.Piece_Info);
        EXPECT_EQ(copie->Piece_Info->Quantite, 4);
        EXPECT_TRUE(copie->Piece_Info->Rotation_Permise);
        EXPECT_TRUE(copie->Piece_Info->Fleche_Debut_Droit_Fil);
        // The colour was set to 1, 2, 3, so the components differ and an exchange of two of them
        // would be noticed.
        EXPECT_EQ(copie->Get_Couleur_Groupe()->green, 2);
        EXPECT_EQ(copie->Get_Couleur_Groupe()->blue, 3);
        EXPECT_EQ(copie->Lock, e_Lock_1);
        EXPECT_EQ(copie->Rect_Englobant, source.Rect_Englobant);
        EXPECT_FALSE(copie->Bornes_Calculees);
        EXPECT_EQ(copie->Vues->Get_Vect_Vue(1), t_Point2D(4, 5));
        EXPECT_NE(copie->Vues, source.Vues);
        EXPECT_TRUE(copie->Selectionne);
        EXPECT_EQ(copie->Etat_Affichage, e_Etat_Affichage(0));
        EXPECT_EQ(copie->Mode_Gradation, e_Mode_Gradation_1);

        // Every text is a copy of the source's, the piece text first.
        ASSERT_EQ(copie->Textes.size(), 3);
        for (int k = 0; k < 3; ++k) {
            // Each text must be a separate object with the same content, and its centre a separate
            // point at the same position.
            EXPECT_NE(copie->Textes[k], source.Textes[k]);
            EXPECT_EQ(copie->Textes[k]->content(), source.Textes[k]->content());
            EXPECT_EQ(*copie->Textes[k]->center(), *source.Textes[k]->center());
            // A text centre keeps its identifier in mode 1 alone. In mode 2 it gets a new one,
            // which is why a clone fails when a link ends on such a centre;
            // ACopyThatFailsPartWayLeavesNothingBehind relies on this.
            EXPECT_EQ(copie->Textes[k]->center()->Get_Num_ID() == source.Textes[k]->center()->Get_Num_ID(),
                      r.mode == 1);
        }
        t_Point_KIV const* centre = copie->Piece_Info->Vecteur_Centre_Droit_Fil;
        EXPECT_EQ(*centre, t_Point2D(20, 15));
        EXPECT_EQ(centre->Get_Num_ID() == source.Piece_Info->Vecteur_Centre_Droit_Fil->Get_Num_ID(), r.mode == 1);

        // A clone carries no mirror; the others carry one on their own contour.
        std::vector<t_Point_KIV*> const anneau = Vecteurs_Contour_En_Ordre(copie->Premier_Gabarit);
        if (r.mode == 2) {
            EXPECT_EQ(copie->Miroir, nullptr);
        } else {
            ASSERT_NE(copie->Miroir, nullptr);
            EXPECT_EQ(copie->Miroir->Groupe, copie.get());
            EXPECT_EQ(copie->Miroir->Axe_Debut, anneau[0]);
            EXPECT_EQ(copie->Miroir->Axe_Fin, anneau[16]);
        }

        // The template is a copy, attached as a template.
        if (r.mode == 2)
            continue;
        // The mode 2 pass purged the template before copying, so there is nothing to compare for
        // it. For the others the template's Plan follows the copy: null in mode 0, the source's
        // plan in mode 1.
        ASSERT_NE(copie->Template, nullptr);
        EXPECT_NE(copie->Template, source.Template);
        EXPECT_TRUE(copie->Template->Est_Template());
        EXPECT_EQ(copie->Template->Plan, copie->Plan);
        EXPECT_EQ(formeDe(PatternFixture::chain(copie->Template)), formeDe(PatternFixture::chain(source.Template)));
    }
}

// Mode 0 gives new identifiers, so the pairs stored in the mirror have to be translated to them;
// pairs taken over as they are would still name objects of the source.
TEST(GroupCopy, AFreshCopyRenamesOnlyLinksDartsAndPleatsInItsMirror)
{
    // The link f2-f3 touches nothing paired: a mirror may leave such a link out, and
    // the copy goes on without renaming it.
    SourceInPlan s;
    t_Miroir const& avant = *s.source->Miroir;
    std::unique_ptr<Groupe_Objet> copie(new Groupe_Objet(s.source.get(), false, 0, false));
    ASSERT_NE(copie->Miroir, nullptr);
    Gabarit_Objet const* gabarit = copie->Premier_Gabarit;
    t_Pince_Interne const* interne = copie->Premiere_Pince_Interne;
    Lien_Objet const* lien = copie->Premier_Lien;
    // The expected pairs are built from the identifiers of the copy's own objects: the contour
    // dart with the pleat, and the internal dart with the first link.
    MirrorTest::Pairs const attendu{
        {MirrorTest::valueOf(gabarit->Premiere_Pince->Get_Num_ID()),
         MirrorTest::valueOf(gabarit->Premier_Pli->Get_Num_ID())},
        {MirrorTest::valueOf(interne->Get_Num_ID()), MirrorTest::valueOf(lien->Get_Num_ID())}};
    EXPECT_EQ(MirrorTest::pairsOf(*copie->Miroir), attendu);
    // The source's mirror must hold different pairs. If the copy had kept the old identifiers, the
    // check above would pass without any renaming.
    EXPECT_NE(MirrorTest::pairsOf(avant), attendu);
}

TEST(GroupCopy, TheFourthArgumentKeepsTheMirrorOut)
{
    SourceInPlan s;
    std::unique_ptr<Groupe_Objet> sans(new Groupe_Objet(s.source.get(), false, 0, true));
    EXPECT_EQ(sans->Miroir, nullptr);
    // The three-argument form and the plain copy pass the piece flag.
    std::unique_ptr<Groupe_Objet> trois(new Groupe_Objet(s.source.get(), false, 0));
    EXPECT_EQ(trois->Miroir, nullptr);
    // The plain copy behaves like mode 1, keeping identifier and plan, but the source is a piece
    // and so its mirror stays behind.
    std::unique_ptr<Groupe_Objet> double_(new Groupe_Objet(*s.source));
    EXPECT_EQ(double_->Miroir, nullptr);
    EXPECT_EQ(double_->Get_Num_ID(), s.source->Get_Num_ID());
    EXPECT_EQ(double_->Plan, &s.plan);

    // The counterpart: this group is not a piece, so the flag passed by the plain copy is false
    // and the mirror is carried over.
    std::unique_ptr<Groupe_Objet> plain(Nouveau_Groupe(false));
    Gabarit_Objet* gabarit = Nouveau_Gabarit();
    std::vector<t_Point_KIV*> v;
    for (t_Point2D const& p : {t_Point2D(0, 0), t_Point2D(5, 0), t_Point2D(0, 5)}) {
        v.push_back(pointAt(p.x, p.y));
        G_Ajouter_Un_Vecteur_Contour(gabarit, v.back(), nullptr);
    }
    Ajouter_Un_Gabarit_Au_Groupe(plain.get(), gabarit);
    // The axis runs from the first to the last of the three points. Nothing here deletes the
    // mirror; the group takes it over.
    plain->Set_Miroir(new t_Miroir(t_Info_Miroir(), v[0], v[2], plain.get(), e_Cote_Miroir_Un));
    std::unique_ptr<Groupe_Objet> copie(new Groupe_Objet(*plain));
    ASSERT_NE(copie->Miroir, nullptr);
    std::vector<t_Point_KIV*> const anneau = Vecteurs_Contour_En_Ordre(copie->Premier_Gabarit);
    EXPECT_EQ(copie->Miroir->Axe_Debut, anneau[0]);
    EXPECT_EQ(copie->Miroir->Axe_Fin, anneau[2]);
}

// Mode 5 matches none of the known modes. The points are still copied with position and type, but
// no identifiers are given, and master, plan, transfer, scale and clones stay at their defaults.
TEST(GroupCopy, AnUnknownModeLeavesEveryIdentifierUnknown)
{
    CDbPlan plan;
    std::unique_ptr<Groupe_Objet> source(Nouveau_Groupe(false));
    // Free points without a link, on purpose: with this mode a link cannot find its ends among
    // copies whose identifiers are all unknown, and the copy would throw.
    G_Ajouter_Un_Vecteur_Groupe(source.get(), pointAt(1, 2));
    G_Ajouter_Un_Vecteur_Groupe(source.get(), pointAt(3, 4));
    source->Fct_Transfert->Acc_Translation(t_Point2D(1, 1));
    source->Echelle_X = 2.0;
    source->Ajouter_Clone(idOf(900003), PosInsertion_Fin);
    Ajouter_Un_Groupe_Au_Plan(&plan, source.get());

    std::unique_ptr<Groupe_Objet> copie(new Groupe_Objet(source.get(), false, 5, false));
    EXPECT_EQ(copie->Get_Num_ID(), CDbID::ID_Inconnu);
    for (t_Point_KIV const* p : PatternFixture::chain(copie.get()))
        EXPECT_EQ(p->Get_Num_ID(), CDbID::ID_Inconnu);
    EXPECT_EQ(formeDe(PatternFixture::chain(copie.get())), formeDe(PatternFixture::chain(source.get())));
    EXPECT_EQ(copie->Get_Nb_Clones(), 0);
    EXPECT_EQ(copie->Maitre, CDbID::ID_Inconnu);
    EXPECT_EQ(copie->Plan, nullptr);
    EXPECT_TRUE(*copie->Fct_Transfert == t_FctTransfert());
    EXPECT_EQ(copie->Echelle_X, 1.0);
    Retirer_Un_Groupe_Du_Plan(&plan, source.get());
}

TEST(GroupCopy, ACopyThatFailsPartWayLeavesNothingBehind)
{
    // Each copy has built points, outlines or texts when it fails; the constructor
    // takes them apart (a leak fails the sanitizer build) and a clone's master keeps
    // its list.
    struct Row
    {
        char const* name;
        CDbCopie mode;
        // Adds to a plain source the one object that makes the copy fail in the given mode.
        std::function<void(Groupe_Objet*)> prepare;
    };
    Row const rows[] = {
        {"a link copied with an unknown mode finds no end", 5,
         [](Groupe_Objet* g) {
             Lien_Objet* l = Nouveau_Lien();
             L_Set_V1_V2(l, PatternFixture::chain(g)[0], PatternFixture::chain(g)[1]);
             G_Ajouter_Un_Lien_Fin(g, l);
         }},
        {"a clone's link ends on a text centre, which takes a fresh identifier", 2,
         [](Groupe_Objet* g) {
             // The first end lies on a free point and can be found; the second lies on the text
             // centre. A group made with Nouveau_Groupe(true) already has that text, so none is
             // added here.
             Lien_Objet* l = Nouveau_Lien();
             L_Set_V1_V2(l, PatternFixture::chain(g)[0], g->Textes.first()->center());
             G_Ajouter_Un_Lien_Fin(g, l);
         }},
        {"a clone of a group with a template, which no plan chains", 2,
         [](Groupe_Objet* g) { g->Set_Template(Nouveau_Groupe(true)); }},
        {"a fresh copy of a mirror that pairs no dart", 0,
         [](Groupe_Objet* g) {
             // Puts a dart on the contour and a mirror that does not pair it. A link left out of
             // the pairs is tolerated, but a dart is not: in mode 0 the renaming finds no pair for
             // it and throws.
             std::vector<t_Point_KIV*> const anneau = Vecteurs_Contour_En_Ordre(g->Premier_Gabarit);
             t_Pince_Contour* pince = PIC_Nouvelle_Pince_Contour();
             PIC_Set_Vecteur(pince, 1, PatternFixture::chain(g)[0]);
             PIC_Set_Vecteur(pince, 2, anneau[0]);
             PIC_Set_Vecteur(pince, 3, anneau[2]);
             PIC_Set_Vecteur(pince, 13, anneau[1]);
             PIC_Gab_Ajouter_Pince_Fin(g->Premier_Gabarit, pince);
             g->Set_Miroir(new t_Miroir(t_Info_Miroir(), anneau[0], anneau[2], g, e_Cote_Miroir_Un));
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbPlan plan;
        std::unique_ptr<Groupe_Objet> source(Nouveau_Groupe(true));
        G_Ajouter_Un_Vecteur_Groupe(source.get(), pointAt(5, 5));
        G_Ajouter_Un_Vecteur_Groupe(source.get(), pointAt(6, 6));
        Gabarit_Objet* gabarit = Nouveau_Gabarit();
        for (t_Point2D const& p : {t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(10, 10)})
            G_Ajouter_Un_Vecteur_Contour(gabarit, pointAt(p.x, p.y), nullptr);
        Ajouter_Un_Gabarit_Au_Groupe(source.get(), gabarit);
        source->Ajouter_Clone(idOf(900004), PosInsertion_Fin);
        row.prepare(source.get());
        // Chained after the preparation, so that the mode 2 rows get past the search for the
        // master and fail on the object just added instead of on a missing plan.
        Ajouter_Un_Groupe_Au_Plan(&plan, source.get());
        std::vector<CDbID> const clones = identifiants(source->Clones);

        // C++ does not run the destructor for an object that no constructor finished, so whatever
        // was built before the throw has to be released by the constructor itself.
        EXPECT_THROW(Groupe_Objet(source.get(), false, row.mode, false), AssertionError);
        // The list holds 900004 from the start. A clone registered before the failure would appear
        // as an extra entry naming a group that no longer exists.
        EXPECT_EQ(identifiants(source->Clones), clones);
        Retirer_Un_Groupe_Du_Plan(&plan, source.get());
    }
}

TEST(GroupCopy, ACloneNeedsAMasterItsPlanFinds)
{
    // First case: the source names no plan at all, so there is nowhere to look for a master.
    std::unique_ptr<Groupe_Objet> seul(Nouveau_Groupe(true));
    expectThrow<AssertionError>([&] { Groupe_Objet(seul.get(), false, 2, false); }, k_InvalidCopy);

    // Named by a plan that does not chain it, as a template is.
    CDbPlan plan;
    seul->Plan = &plan;
    expectThrow<AssertionError>([&] { Groupe_Objet(seul.get(), false, 2, false); }, k_InvalidCopy);
    // Undoes the assignment made by hand, so that the group is destroyed without naming a plan it
    // was never added to.
    seul->Plan = nullptr;
    EXPECT_EQ(seul->Get_Nb_Clones(), 0);
    EXPECT_THROW(Groupe_Objet(nullptr, false, 0, false), AssertionError);
    EXPECT_THROW(Groupe_Objet(nullptr, false, 0), AssertionError);
}

TEST(GroupDestruction, EveryWayOfDestroyingTakesTheWholePieceApart)
{
    // The sanitizer build fails on a leak or on a read of a freed point.
    {
        Groupe_Objet* g = Nouveau_Groupe(true);
        fillFullPiece(g);
        delete g;
    }
    {
        Groupe_Objet* g = Nouveau_Groupe(true);
        fillFullPiece(g);
        // Takes the address of the pointer, so it can set the caller's variable to null once the
        // group is gone. Detruire_Groupe below does the same.
        Eliminer_Un_Groupe(&g);
        EXPECT_EQ(g, nullptr);
    }
    {
        Groupe_Objet* g = Nouveau_Groupe(true);
        fillFullPiece(g);
        Detruire_Groupe(&g);
        EXPECT_EQ(g, nullptr);
    }
    {
        std::vector<Groupe_Objet*> groupes{Nouveau_Groupe(true), Nouveau_Groupe(true)};
        fillFullPiece(groupes[0]);
        fillFullPiece(groupes[1]);
        Vider_Liste_Groupes(&groupes);
        EXPECT_TRUE(groupes.empty());
    }
    {
        KivSystem::CDbPieceObject* piece = new KivSystem::CDbPieceObject(false);
        fillFullPiece(piece);
        delete piece;
    }
    {
        // Copies hold copies of everything, their own mirror axis copies included.
        SourceInPlan s;
        for (CDbCopie mode : {0, 1}) {
            Groupe_Objet* copie = new Groupe_Objet(s.source.get(), false, mode, false);
            delete copie;
        }
        // Mode 2 is kept out of the loop because a clone of a group with a template throws. The
        // template has to go first, and purging it earlier would have taken it away from the
        // copies in modes 0 and 1.
        s.source->Purge_Template();
        delete new Groupe_Objet(s.source.get(), false, 2, false);
    }
}

TEST(GroupDestruction, AGroupAChainStillReachesIsRefused)
{
    CDbPlan plan;
    std::unique_ptr<Groupe_Objet> a(Nouveau_Groupe(true));
    std::unique_ptr<Groupe_Objet> b(Nouveau_Groupe(false));
    Ajouter_Un_Groupe_Au_Plan(&plan, a.get());
    Ajouter_Un_Groupe_Au_Plan(&plan, b.get());
    // The two groups cover different cases: a has a next group, while b is last and has none. So b
    // can be refused only because its plan's chain reaches it, not because of its own
    // Groupe_Suivant.
    for (Groupe_Objet* chaine : {a.get(), b.get()}) {
        // A separate variable, since a successful call would set it to null; after the refusal it
        // must still hold the group.
        Groupe_Objet* g = chaine;
        expectThrow<AssertionError>([&] { Detruire_Groupe(&g); }, k_InvalidCopy);
        expectThrow<AssertionError>([&] { Eliminer_Un_Groupe(&g); }, k_InvalidCopy);
        EXPECT_EQ(g, chaine);
    }
    EXPECT_EQ(plan.Premier_Groupe, a.get());
    EXPECT_EQ(a->Groupe_Suivant, b.get());

    // A marker piece chained to the next piece of its fabric.
    std::unique_ptr<Groupe_Objet> suivante(Nouveau_Groupe(true));
    Groupe_Objet* hors_plan = Nouveau_Groupe(true);
    hors_plan->Groupe_Suivant = suivante.get();
    expectThrow<AssertionError>([&] { Eliminer_Un_Groupe(&hors_plan); }, k_InvalidCopy);
    // Once the link to the next piece is cut, the same group can be destroyed. It is a raw
    // pointer, so the successful call below is also what frees it.
    hors_plan->Groupe_Suivant = nullptr;

    // A group that only names the plan, as a template or a duplicate does, may go.
    hors_plan->Plan = &plan;
    Eliminer_Un_Groupe(&hors_plan);
    EXPECT_EQ(hors_plan, nullptr);

    // A pointer to a null group and a null pointer are both refused; neither is treated as nothing
    // to do.
    Groupe_Objet* aucun = nullptr;
    expectThrow<AssertionError>([&] { Eliminer_Un_Groupe(&aucun); }, k_InvalidCopy);
    expectThrow<AssertionError>([&] { Detruire_Groupe(&aucun); }, k_InvalidCopy);
    expectThrow<AssertionError>([&] { Eliminer_Un_Groupe(nullptr); }, k_InvalidCopy);

    // Both groups leave the chain before their unique_ptrs destroy them, so the plan, which was
    // declared first and goes last, is left without links to freed groups.
    Retirer_Un_Groupe_Du_Plan(&plan, b.get());
    Retirer_Un_Groupe_Du_Plan(&plan, a.get());
}
