// Construction and destruction of the group, outline, feature, link, text, grading
// and mirror classes, and the defaults whose slip would hurt the code built on them
// later. Classes whose construction takes points from the pool are checked once the
// pool exists; until then those cases are skipped, not failed.

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/CDbPlan.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Temoin_Groupe.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Trait_Arbre.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PatternModelDefaults, GroupStartsUnlockedShownAtUnitScaleWithPieceInformation)
{
    struct Row
    {
        char const* name;
        bool piece;
        int texts;
    };
    // Both kinds of group go through the same checks. The flag changes only Est_Piece and the
    // number of texts: a piece starts with one, a plain group with none.
    for (Row const& row : {Row{"piece", true, 1}, Row{"plain group", false, 0}}) {
        SCOPED_TRACE(row.name);
        Groupe_Objet groupe(row.piece);
        EXPECT_EQ(groupe.Est_Piece, row.piece);
        EXPECT_EQ(groupe.Textes.size(), row.texts);
        EXPECT_EQ(groupe.Lock, e_Lock_3);
        EXPECT_EQ(groupe.Echelle_X, 1.0);
        EXPECT_EQ(groupe.Echelle_Y, 1.0);
        // The bounds count as computed although the rectangle is empty, which is the right answer
        // for a group with nothing in it.
        EXPECT_TRUE(groupe.Bornes_Calculees);
        EXPECT_TRUE(groupe.Rect_Englobant.Vide);
        EXPECT_EQ(groupe.Etat_Affichage, e_Etat_Affiche);
        EXPECT_EQ(groupe.Mode_Gradation, e_Mode_Gradation_0);
        // An unknown identifier, not a new one, says that the group has no master.
        EXPECT_EQ(groupe.Maitre, CDbID::ID_Inconnu);
        EXPECT_EQ(groupe.Clones.Get_Nb_Elements(), 0);
        EXPECT_FALSE(groupe.Selectionne);
        EXPECT_FALSE(groupe.Est_Template());
        EXPECT_EQ(groupe.Plan, nullptr);
        EXPECT_EQ(groupe.Template, nullptr);
        EXPECT_EQ(groupe.Miroir, nullptr);
        EXPECT_EQ(groupe.Gabarit_Piece(), nullptr);
        EXPECT_EQ(groupe.Premier_Vecteur, nullptr);
        EXPECT_EQ(groupe.Premier_Lien, nullptr);
        EXPECT_EQ(groupe.Premiere_Pince_Interne, nullptr);
        EXPECT_NE(groupe.Fct_Transfert, nullptr);
        EXPECT_NE(groupe.Vues, nullptr);
        // ASSERT and not EXPECT, because the following line reads through the pointer and a null
        // one would crash the whole run.
        ASSERT_NE(groupe.Arbres_Traits, nullptr);
        EXPECT_EQ(groupe.Arbres_Traits->Get_Nb_Elements(), 0);

        // The piece information is there for the plain group as well, so its presence cannot be
        // used to tell a piece from a group; Est_Piece does that.
        ASSERT_NE(groupe.Piece_Info, nullptr);
        EXPECT_EQ(groupe.Piece_Info->Quantite, 1);
        EXPECT_TRUE(groupe.Piece_Info->Unique);
        ASSERT_NE(groupe.Piece_Info->Vecteur_Centre_Droit_Fil, nullptr);
        // The grain line's centre is a point of type 1, whereas a point built on its own starts
        // with type 0, so the constructor has to set it.
        EXPECT_EQ(groupe.Piece_Info->Vecteur_Centre_Droit_Fil->Type_Vecteur, 1);
    }
}

TEST(PatternModelDefaults, NewOutlineIsEmptyWithAnEmptyRectangle)
{
    Gabarit_Objet gabarit;
    // The flag and the method are checked separately, so that the stored state and the answer
    // given to callers agree from the start.
    EXPECT_TRUE(gabarit.Rect_Min_Max.Vide);
    EXPECT_TRUE(gabarit.Rect_Min_Max.Est_Vide());
    EXPECT_EQ(gabarit.Sens_Contour, 0);
    EXPECT_FALSE(gabarit.GetAffichageLigneCOUGrad());
    EXPECT_EQ(gabarit.Premier_Vecteur, nullptr);
    EXPECT_EQ(gabarit.Vecteur_Courant, nullptr);
    EXPECT_EQ(gabarit.Premiere_Courbe, nullptr);
    EXPECT_EQ(gabarit.Premiere_Couture, nullptr);
    EXPECT_EQ(gabarit.Premier_Coin, nullptr);
    EXPECT_EQ(gabarit.Premiere_Pince, nullptr);
    EXPECT_EQ(gabarit.Premier_Pli, nullptr);
    EXPECT_EQ(gabarit.Premier_Shirring, nullptr);
    EXPECT_EQ(gabarit.Gabarit_Suivant, nullptr);
    // The only one of the outline's pointers checked here that is set by the constructor; the
    // heads of its lists of curves, seams, corners, darts and pleats start null.
    EXPECT_NE(gabarit.Points_Internes, nullptr);
}

TEST(PatternModelDefaults, TextIsCentredOnItsBottomLineInSize18WithNullContent)
{
    t_Texte_KIV texte;
    // 0x44 is Qt::AlignHCenter (0x04) together with Qt::AlignBottom (0x40).
    EXPECT_EQ(int(texte.alignment()), 0x44);
    EXPECT_EQ(texte.letterSize(), 18);
    // isNull is stricter than isEmpty: a QString made from "" is empty but not null, so setting
    // the content to an empty literal would fail here.
    EXPECT_TRUE(texte.content().isNull());
    EXPECT_EQ(texte.angle(), 0.0);
    EXPECT_TRUE(texte.path().isEmpty());
    EXPECT_FALSE(texte.selected());
    EXPECT_EQ(texte.center()->Type_Vecteur, 1);
    // Each text's centre is a point of its own, found by its own identifier.
    t_Texte_KIV autre;
    EXPECT_NE(autre.center()->Get_Num_ID(), texte.center()->Get_Num_ID());
}

TEST(PatternModelDefaults, GradingStartsUndefinedWithTheMediumLocked)
{
    t_Gradation nid;
    EXPECT_TRUE(nid.Medium_Verrouille);
    EXPECT_EQ(nid.Nid_Nb_Grandeurs(), 0);
    // With no sizes the base index is 0, while the irregular grading below, which has three sizes,
    // starts with base index 1.
    EXPECT_EQ(nid.Index_Grandeur_Base, 0);
    EXPECT_EQ(nid.Index_Desizing, 0);
    EXPECT_TRUE(nid.Nom.isEmpty());

    Irregul_Gradation_Data irreguliere(3);
    EXPECT_EQ(irreguliere.Get_Nb_Grandeurs(), 3);
    EXPECT_EQ(short(irreguliere.Index_Grandeur_Base), 1);
    EXPECT_EQ(irreguliere.Index_Grandeur_Intervertie, -1);
    EXPECT_FALSE(irreguliere.Retour_Au_Regulier);
    // The argument is zero-based, so 2 is the last of the three sizes; its displacement starts at
    // zero.
    EXPECT_EQ(irreguliere.Get_Gradation(t_0_Based(2)), t_Point2D(0.0, 0.0));
    // A negative number of sizes is taken as none and is not an error.
    EXPECT_EQ(Irregul_Gradation_Data(-2).Get_Nb_Grandeurs(), 0);

    t_Grad_Reguliere reguliere;
    for (t_Point2D const& evolution : reguliere.Evolutions)
        EXPECT_EQ(evolution, t_Point2D(0.0, 0.0));
}

TEST(PatternModelDefaults, FeaturesStartInTheirDocumentedState)
{
    t_Pli pli;
    EXPECT_EQ(pli.Cote_Fixe, 1);
    EXPECT_FALSE(pli.Est_Deja_Calcule);
    EXPECT_EQ(pli.Dist_Poincon_Cote, 0.0);
    EXPECT_EQ(pli.Pli_Suivant, nullptr);
    // Goes over both sides of the pleat by pointer, so the checks are made on the pleat's own
    // sides and not on copies of them.
    for (t_Pli::t_Cote_Pli const* cote : {&pli.Cote_1, &pli.Cote_2}) {
        // Each side already has its Capucin when the pleat is built, while the points it refers to
        // stay null until something sets them.
        ASSERT_NE(cote->Capucin, nullptr);
        EXPECT_EQ(cote->Capucin->Dist_Cut, 0.0);
        EXPECT_EQ(cote->Capucin->V_Ferme, nullptr);
        EXPECT_FALSE(cote->Avec_Cran);
        EXPECT_EQ(cote->Poincon_4, nullptr);
        EXPECT_EQ(cote->Copie_Base_1, nullptr);
    }

    t_Pince_Contour pince;
    ASSERT_NE(pince.Capucin, nullptr);
    EXPECT_EQ(pince.Capucin->Gabarit, nullptr);
    EXPECT_EQ(pince.V_Pivot, nullptr);
    EXPECT_EQ(pince.V_Copie_Pivot, nullptr);
    EXPECT_EQ(pince.Longueur_Pli, 0.0);

    // Seams start external: the recalculators redo darts and pleats on that state.
    t_Couture_Std couture;
    EXPECT_EQ(couture.Etat, e_Etat_Coutures_Externe);
    EXPECT_EQ(couture.Segment_Interne, nullptr);
    EXPECT_EQ(couture.Valeur_De_Couture_1, 0.0);
    EXPECT_FALSE(couture.Est_Variable);

    t_Coin_Couture coin;
    // Corners start with type 1, not 0, and are not marked as chosen by the user, so code that
    // tests the type must not expect zero for a new corner.
    EXPECT_EQ(coin.Type, 1);
    EXPECT_FALSE(coin.Coin_User);
    EXPECT_FALSE(coin.Selectionne);
    EXPECT_EQ(coin.Couture_Entrante, nullptr);

    t_Shirring shirring;
    EXPECT_EQ(shirring.Segment_1_Premier, nullptr);
    EXPECT_EQ(shirring.Segment_2_Algo_Smoothing, 0);
}

TEST(PatternModelDefaults, LinksMirrorsAndTreesStartEmptyWithWhatTheyOwn)
{
    Lien_Objet lien;
    EXPECT_EQ(lien.Type, 0);
    EXPECT_EQ(lien.V1, nullptr);
    EXPECT_EQ(lien.Courbe, nullptr);
    // The link comes with a stroke of its own, so its style can be read without a null check right
    // after construction. V1 and Courbe, in contrast, are null until the link is attached.
    ASSERT_NE(lien.Trait, nullptr);
    EXPECT_EQ(lien.Trait->Type, e_Trait_Plein);
    EXPECT_EQ(lien.Trait->Sens, 0);
    EXPECT_FALSE(lien.Trait->Est_Fin);

    // The tree keeps the address of the link it is given. The link is declared first and so
    // outlives the tree when the test ends.
    t_Trait_Arbre arbre(&lien);
    EXPECT_EQ(arbre.Lien, &lien);
    EXPECT_EQ(arbre.Tronc, nullptr);
    ASSERT_NE(arbre.Branches, nullptr);
    EXPECT_EQ(arbre.Branches->Get_Nb_Elements(), 0);

    t_Miroir miroir;
    // The mirror builds its information record itself, with a definite type and kept side, but its
    // axis and group stay null until they are assigned.
    ASSERT_NE(miroir.Infos_Miroir, nullptr);
    EXPECT_EQ(miroir.Infos_Miroir->Type_Miroir, e_Miroir_Avec_Valeur);
    EXPECT_FALSE(miroir.Infos_Miroir->Type_Seul);
    EXPECT_EQ(miroir.Cote_Conserve, e_Cote_Miroir_Un);
    EXPECT_EQ(miroir.Axe_Debut, nullptr);
    EXPECT_EQ(miroir.Groupe, nullptr);
    EXPECT_EQ(miroir.Paires.Get_Nb_Elements(), 0);

    // A default pair names no object; it must not take a fresh identifier.
    t_Paire_Miroir paire;
    EXPECT_EQ(paire.ID_Cote_Un, t_Miro_ID(CDbID::ID_Inconnu));
    EXPECT_EQ(paire.ID_Cote_Deux, t_Miro_ID(CDbID::ID_Inconnu));

    CDbPlan plan;
    EXPECT_EQ(plan.Premier_Groupe, nullptr);
    EXPECT_EQ(plan.Groupe_Courant, nullptr);
}

TEST(PatternModelDefaults, GlobalsAreReadyAtLoad)
{
    // These are statics and globals read without building anything first. The test therefore also
    // depends on no earlier test in the same process leaving them changed.
    EXPECT_EQ(t_Param_Taille::k_Ignore_Gradation.Nid, nullptr);
    EXPECT_EQ(t_Param_Taille::k_Ignore_Gradation.Index_Grandeur, -1);
    EXPECT_EQ(t_Temoin_Groupe::k_temoin_vide.Groupe, nullptr);
    EXPECT_TRUE(t_Couture::s_correction_template);
    EXPECT_EQ(t_Couture::s_createur, nullptr);
    EXPECT_EQ(g_Courbe, nullptr);
    EXPECT_EQ(g_Prefs_PIC.Reel_2, 0.2);
    EXPECT_EQ(g_Prefs_PII.Reel_3, 0.2);
    EXPECT_EQ(g_Prefs_PLI.Reel_4, 0.2);
    // The colour display preference is on even though the table of preferred colours is still
    // empty, so a reader of the table has to cope with finding nothing in it.
    EXPECT_TRUE(t_Gradation::Avoir_Affichage_Couleurs_Preference());
    EXPECT_TRUE(t_Gradation::s_Pref_Couleurs.empty());
    for (QString const& label : Pref_New_Label)
        EXPECT_TRUE(label.isEmpty());
}

TEST(PatternModelDefaults, PooledConstructionsHoldTheirOwnPoints)
{
    Courbe_Objet courbe;
    EXPECT_NE(courbe.Vecteur_Ctl, nullptr);
    // The control point exists from the start, but every slot for the curve's own points is null.
    // They have to be filled before code that reads through them, such as a walk over the inner
    // points, can run.
    for (t_Point_KIV* vecteur : courbe.Vecteurs)
        EXPECT_EQ(vecteur, nullptr);

    t_Pince_Interne pince;
    // The dart makes its copies of the end points and of the side points at construction, while
    // Extremite_1, the point a copy is to stand for, is still null. A copy being present thus does
    // not mean that the dart has been placed.
    EXPECT_NE(pince.Copie_Extremite_1, nullptr);
    EXPECT_NE(pince.Copie_Extremite_2, nullptr);
    EXPECT_NE(pince.Cote_2.Copie_Point_Cote, nullptr);
    EXPECT_NE(pince.Cote_3.Copie_Point_Cote, nullptr);
    EXPECT_EQ(pince.Extremite_1, nullptr);
}
