// The pattern group: its defaults, switching between piece and plain group, the
// lock, the settings that run down the template chain, the outline lookups, and the
// piece information with its strings, fabric-name cleaning and equality.

#include "Laybook/pattern/groups/Groupe_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/CDbPlan.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::PatternFixture;
using LaybookTest::thrownText;

namespace {

// A template group hung under another, as the template's own code will hang it.
Groupe_Objet* hangTemplate(Groupe_Objet* groupe)
{
    // The template takes the parent's kind, so a piece gets a piece template and a plain group a
    // plain one. The returned pointer is borrowed: the new group stays reachable through Template,
    // and no test here deletes it. Whatever Template held before is simply overwritten, so call
    // this only on a group that has no template yet.
    groupe->Template = Nouveau_Groupe(groupe->Est_Piece);
    groupe->Template->Est_Template_De_Groupe = true;
    return groupe->Template;
}

TEST(Groupe_Objet, APieceAndAPlainGroupDifferOnlyInTheirText)
{
    // Both kinds go through the same checks; only Est_Piece and the number of texts depend on the
    // loop variable, so any other default that differed between them would fail for one kind.
    for (bool piece : {true, false}) {
        std::unique_ptr<Groupe_Objet> groupe(Nouveau_Groupe(piece));
        SCOPED_TRACE(piece ? "piece" : "plain group");
        EXPECT_EQ(groupe->Est_Piece, piece);
        EXPECT_EQ(groupe->Textes.size(), piece ? 1 : 0);
        EXPECT_EQ(groupe->Lock, e_Lock_3);
        EXPECT_EQ(groupe->Etat_Affichage, e_Etat_Affiche);
        EXPECT_EQ(groupe->Mode_Gradation, e_Mode_Gradation_0);
        EXPECT_EQ(groupe->Echelle_X, 1.0);
        EXPECT_EQ(groupe->Echelle_Y, 1.0);
        EXPECT_FALSE(groupe->Est_Clone());
        EXPECT_FALSE(groupe->Est_Maitre());
        EXPECT_EQ(groupe->Get_Nb_Clones(), 0);
        EXPECT_FALSE(groupe->Est_Template());
        // With nothing to find, these two lookups answer null, unlike Avoir_Gabarit_Unique, which
        // throws when the group has no outline.
        EXPECT_EQ(groupe->Avoir_Gradation(), nullptr);
        EXPECT_EQ(groupe->Gabarit_Piece(), nullptr);

        CDbPieceInfo const& info = *groupe->Piece_Info;
        EXPECT_EQ(info.Quantite, 1);
        EXPECT_TRUE(info.Unique);
        // Null, not empty: the group record writes a null string as FF FF FF FF.
        for (QString const& texte : info.Strings)
            EXPECT_TRUE(texte.isNull());
        // ASSERT rather than EXPECT, because the next line dereferences the pointer: a null has to
        // end the test here.
        ASSERT_NE(info.Vecteur_Centre_Droit_Fil, nullptr);
        EXPECT_EQ(info.Vecteur_Centre_Droit_Fil->Type_Vecteur, 1);
    }
}

TEST(Groupe_Objet, ClonesAndMasterAreReadFromTheirFields)
{
    Groupe_Objet groupe(false);
    // A default-made CDbID is enough: what counts is that a master was assigned, not which one.
    groupe.Maitre = CDbID();
    EXPECT_TRUE(groupe.Est_Clone());
    groupe.Clones.Ajouter_Fin(CDbID());
    groupe.Clones.Ajouter_Fin(CDbID());
    // Maitre is still set at this point, so being a clone does not stop a group from counting as a
    // master too.
    EXPECT_TRUE(groupe.Est_Maitre());
    EXPECT_EQ(groupe.Get_Nb_Clones(), 2);
}

TEST(Groupe_Objet, SwitchingBetweenPieceAndPlainGroupMovesTheFirstText)
{
    Groupe_Objet groupe(false);
    groupe.Textes.append(new t_Texte_KIV());
    groupe.Textes.append(new t_Texte_KIV());
    // Followed by address to show where the first text goes in and out: index 1 at the start, 2
    // once a text is put in front, and 1 again after that text is removed.
    t_Texte_KIV* const second = groupe.Textes[1];

    // The return value is the state after the call, not whether anything changed: asking a piece
    // to be a piece still gives true, and asking a plain group to be plain gives false. A null
    // text makes the group supply its own.
    EXPECT_TRUE(groupe.Sois_Piece(true, nullptr));
    ASSERT_EQ(groupe.Textes.size(), 3);
    EXPECT_EQ(groupe.Textes[2], second) << "the new text goes in front";
    EXPECT_TRUE(groupe.Est_Piece);

    EXPECT_FALSE(groupe.Sois_Piece(false, nullptr));
    EXPECT_EQ(groupe.Textes.size(), 2) << "the piece-information text is destroyed";
    EXPECT_EQ(groupe.Textes[1], second);

    auto given = std::make_unique<t_Texte_KIV>();
    EXPECT_TRUE(groupe.Sois_Piece(true, given.get()));
    // Releasing leaves the group as the only holder; otherwise the unique_ptr would free a text
    // that is still in the list.
    EXPECT_EQ(groupe.Textes.first(), given.release()) << "the text passed in is taken";

    // This one is never released, since an unchanged group does not adopt it. A caller must
    // therefore know whether the group was already a piece before giving up the text. The count of
    // 3 is the two plain texts plus the one adopted above.
    auto kept = std::make_unique<t_Texte_KIV>();
    EXPECT_TRUE(groupe.Sois_Piece(true, kept.get())) << "unchanged: returns at once";
    EXPECT_EQ(groupe.Textes.size(), 3);
    EXPECT_FALSE(groupe.Textes.contains(kept.get())) << "and the text stays with the caller";

    // Covers the smallest list: one text added and removed, then a further request to be plain
    // with nothing left to remove. The first text may only be dropped on a real change from piece
    // to plain.
    Groupe_Objet nu(false);
    EXPECT_FALSE(nu.Sois_Piece(false, nullptr));
    EXPECT_TRUE(nu.Sois_Piece(true, nullptr));
    EXPECT_FALSE(nu.Sois_Piece(false, nullptr));
    EXPECT_FALSE(nu.Sois_Piece(false, nullptr)) << "a plain group without text stays so";
    EXPECT_TRUE(nu.Textes.isEmpty());
}

TEST(Groupe_Objet, LockValuesAboveThreeComparedUnsignedStoreThree)
{
    struct Row
    {
        int asked;
        e_Lock stored;
    };
    Groupe_Objet groupe(true);
    // Read as unsigned, -1 is the largest value, so it lands above three and is stored as e_Lock_3
    // just like 7. A signed comparison would let the negative value through.
    for (Row const& row : {Row{0, e_Lock_0}, Row{2, e_Lock_2}, Row{3, e_Lock_3}, Row{7, e_Lock_3}, Row{-1, e_Lock_3}}) {
        groupe.Set_Lock(e_Lock(row.asked));
        EXPECT_EQ(groupe.Lock, row.stored) << row.asked;
    }
    // The flag runs against the numbers: true stores lock 0 and false stores lock 3. The last row
    // left e_Lock_3 behind, so this call has to change the field to pass.
    Set_Lock_Groupe(&groupe, true);
    EXPECT_EQ(groupe.Lock, e_Lock_0);
    Set_Lock_Groupe(&groupe, false);
    EXPECT_EQ(groupe.Lock, e_Lock_3);
    // There is nothing to check afterwards; the call only has to return on a null group.
    Set_Lock_Groupe(nullptr, true);

    EXPECT_FALSE(Get_Selection_Groupe(nullptr));
    groupe.Set_Selection(true, false);
    EXPECT_TRUE(Get_Selection_Groupe(&groupe)) << "the second argument has no effect";
}

TEST(Groupe_Objet, PlanAndGradingModeRunDownTheTemplateChain)
{
    Groupe_Objet groupe(true);
    Groupe_Objet* modele = hangTemplate(&groupe);
    // Two levels are hung so that a setter reaching only the direct template would leave the last
    // group wrong.
    Groupe_Objet* modele_du_modele = hangTemplate(modele);

    CDbPlan plan;
    groupe.Set_Plan(&plan);
    for (Groupe_Objet* g : {&groupe, modele, modele_du_modele})
        EXPECT_EQ(g->Plan, &plan);

    struct Row
    {
        int before;
        e_Mode_Gradation after;
    };
    // The toggle tests for mode 1, not for mode 0: 1 becomes 0, while 0 and also 5 become 1.
    for (Row const& row : {Row{0, e_Mode_Gradation_1}, Row{1, e_Mode_Gradation_0}, Row{5, e_Mode_Gradation_1}}) {
        groupe.Mode_Gradation = e_Mode_Gradation(row.before);
        // A value unlike the group's own shows that the new mode is worked out once, from the
        // group, and then handed down. In the row that starts at 1, the template goes from 9 to 0
        // because the group does.
        modele->Mode_Gradation = e_Mode_Gradation(9);
        EXPECT_EQ(groupe.Toggle_Mode_De_Gradation(), row.after) << row.before;
        for (Groupe_Objet* g : {&groupe, modele, modele_du_modele})
            EXPECT_EQ(g->Mode_Gradation, row.after) << row.before;
    }

    // The last row left all three groups in mode 1, so setting 0 from the middle splits the chain
    // visibly: the top keeps 1 and the bottom gets 0.
    modele->Set_Mode_De_Gradation(e_Mode_Gradation_0);
    EXPECT_EQ(groupe.Mode_Gradation, e_Mode_Gradation_1) << "only down the chain, never up";
    EXPECT_EQ(modele_du_modele->Mode_Gradation, e_Mode_Gradation_0);
}

TEST(Groupe_Objet, SeamLineDisplayLivesInTheFirstOutlineOfEachGroupDownTheChain)
{
    PatternFixture fixture(true);
    Groupe_Objet* groupe = fixture.group();
    EXPECT_FALSE(groupe->GetAffichageLigneCOUGrad()) << "no outline";
    // The flag is kept in an outline, so with none there is nowhere to store it; the call must
    // simply pass.
    groupe->SetAffichageLigneCOUGrad(true);

    Gabarit_Objet* premier = fixture.outline({{0, 0}, {1, 0}, {1, 1}});
    Gabarit_Objet* second = fixture.outline({{5, 0}, {6, 0}, {6, 1}});
    Groupe_Objet* modele = hangTemplate(groupe);
    Groupe_Objet* modele_du_modele = hangTemplate(modele);
    // The last argument puts this outline in the lowest template instead of the fixture's own
    // group, leaving the template in between empty.
    Gabarit_Objet* du_modele = fixture.outline({{0, 0}, {1, 0}, {1, 1}}, 1, modele_du_modele);

    groupe->SetAffichageLigneCOUGrad(true);
    EXPECT_TRUE(premier->Affichage_Ligne_COU_Grad);
    EXPECT_FALSE(second->Affichage_Ligne_COU_Grad) << "the first outline only";
    EXPECT_TRUE(du_modele->Affichage_Ligne_COU_Grad) << "past a template without outline";
    EXPECT_TRUE(groupe->GetAffichageLigneCOUGrad());

    groupe->InverseAffichageLigneCOUGrad();
    EXPECT_FALSE(premier->Affichage_Ligne_COU_Grad);
    EXPECT_FALSE(du_modele->Affichage_Ligne_COU_Grad);
    groupe->InverseAffichageLigneCOUGrad();
    EXPECT_TRUE(groupe->GetAffichageLigneCOUGrad());

    // The first outline's flag was true just before, so the false answer below comes from the
    // change of kind and not from a cleared flag.
    groupe->Sois_Piece(false, nullptr);
    EXPECT_FALSE(groupe->GetAffichageLigneCOUGrad()) << "a plain group shows none";
}

TEST(Groupe_Objet, OutlineLookups)
{
    PatternFixture fixture;
    Groupe_Objet* groupe = fixture.group();
    // An outline outside the group, so that the output pointer starts non-null and the null seen
    // after the failed lookup must have been written by the call.
    Gabarit_Objet autre;
    Gabarit_Objet* sortie = &autre;

    EXPECT_FALSE(groupe->Groupe_A_Gabarit_Unique(&sortie));
    EXPECT_EQ(sortie, nullptr);
    // The two lookups report the same situation differently: Groupe_A_Gabarit_Unique returns false
    // and clears its output, while Avoir_Gabarit_Unique throws for no outline as well as for
    // several.
    EXPECT_THROW(groupe->Avoir_Gabarit_Unique(), AssertionError);
    EXPECT_FALSE(groupe->Est_Piece_Valide()) << "no outline";
    EXPECT_EQ(groupe->Get_Etat_Coutures(), e_Etat_Coutures_Externe) << "no outline answers 1";

    Gabarit_Objet* premier = fixture.outline({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_TRUE(groupe->Groupe_A_Gabarit_Unique(&sortie));
    EXPECT_EQ(sortie, premier);
    EXPECT_EQ(groupe->Avoir_Gabarit_Unique(), premier);
    // The cast selects the const overload, which has to give the same answer as the other one.
    EXPECT_EQ(static_cast<Groupe_Objet const*>(groupe)->Avoir_Gabarit_Unique(), premier);
    EXPECT_EQ(groupe->Gabarit_Piece(), premier);

    Gabarit_Objet* second = fixture.outline({{5, 0}, {6, 0}, {6, 1}});
    // The output still holds the first outline from the successful call, so this also shows that
    // an earlier result is wiped when the group has two.
    EXPECT_FALSE(groupe->Groupe_A_Gabarit_Unique(&sortie));
    EXPECT_EQ(sortie, nullptr);
    EXPECT_THROW(static_cast<Groupe_Objet const*>(groupe)->Avoir_Gabarit_Unique(), AssertionError);
    EXPECT_FALSE(groupe->Est_Piece_Valide()) << "two outlines";
    EXPECT_THROW(groupe->Groupe_A_Gabarit_Unique(nullptr), AssertionError);

    EXPECT_TRUE(groupe->Avoir_Gabarit_Selon_ID(second->Get_Num_ID(), &sortie));
    EXPECT_EQ(sortie, second);
    // The group's own identifier is a usable one that none of its outlines carries, which makes
    // this a plain miss. Unlike the lookup of the single outline, a miss here does not clear the
    // output, so callers must go by the returned bool.
    EXPECT_FALSE(groupe->Avoir_Gabarit_Selon_ID(groupe->Get_Num_ID(), &sortie));
    EXPECT_EQ(sortie, second) << "no match leaves the output as it was";
    // The unknown identifier is refused with an exception rather than reported as a miss.
    EXPECT_EQ(thrownText<FatalError>([&] { groupe->Avoir_Gabarit_Selon_ID(CDbID::ID_Inconnu, &sortie); }),
              "Invalid template id.");
}

TEST(Groupe_Objet, PieceInformationTextAndName)
{
    Groupe_Objet piece(true);
    piece.Positionner_Text_Piece_Info(3, -4);
    EXPECT_EQ(static_cast<t_Point2D const&>(*piece.Textes.first()->center()), t_Point2D(3, -4));
    piece.Fixer_Nom("Front");
    EXPECT_EQ(piece.Avoir_Nom(), "Front");
    // The name has one home: Fixer_Nom and Avoir_Nom work on the string of kind e_Info_Nom in the
    // piece information.
    EXPECT_EQ(piece.Piece_Info->Strings[CDbPieceInfo::e_Info_Nom], "Front");

    Groupe_Objet plain(false);
    // The text is there as bait: code that moved the first text without looking at Est_Piece would
    // shift it away from (0, 0).
    plain.Textes.append(new t_Texte_KIV());
    plain.Positionner_Text_Piece_Info(3, -4);
    EXPECT_EQ(static_cast<t_Point2D const&>(*plain.Textes.first()->center()), t_Point2D(0, 0))
        << "a plain group has no piece-information text";
}

TEST(Groupe_Objet, OwnedPartsAreReplacedAndNotDestroyedTwice)
{
    Groupe_Objet groupe(false);
    // A setter that destroyed the old views before storing the new ones would leave Vues dangling
    // when both are the same object, so the pointers have to be compared first.
    groupe.Set_Gestion_Vues(groupe.Vues);
    EXPECT_NE(groupe.Vues, nullptr) << "setting the same views keeps them";
    auto* vues = new t_Gestion_Vues();
    groupe.Set_Gestion_Vues(vues);
    EXPECT_EQ(groupe.Vues, vues);

    auto* miroir = new t_Miroir();
    groupe.Set_Miroir(miroir);
    // Passing the same mirror again must leave it alive; passing null afterwards is what lets go
    // of it. The test itself never deletes it, because the group has taken it over.
    groupe.Set_Miroir(miroir);
    EXPECT_EQ(groupe.Miroir, miroir);
    groupe.Set_Miroir(nullptr);
    EXPECT_EQ(groupe.Miroir, nullptr);

    EXPECT_THROW(groupe.Ajouter_Sous_Objets(nullptr), AssertionError);

    // The null between the two groups checks that emptying the list steps over missing entries.
    // The vector itself is cleared too, so no dead pointers remain in it.
    std::vector<Groupe_Objet*> groupes{Nouveau_Groupe(true), nullptr, Nouveau_Groupe(false)};
    Vider_Liste_Groupes(&groupes);
    EXPECT_TRUE(groupes.empty());
    EXPECT_THROW(Vider_Liste_Groupes(nullptr), AssertionError);
}

TEST(Groupe_Objet, LabelColoursComeFromTheOneLabelTable)
{
    struct Row
    {
        short index;
        RGBColor colour;
    };
    // Indices 1 to 7 each have a colour of their own. On either side of the table, 8 and -1 answer
    // black, the same as index 0, so a caller cannot tell an unknown index from a black label.
    Row const rows[] = {
        {0, {0x0000, 0x0000, 0x0000}}, {1, {0x5709, 0x2B84, 0x051E}}, {2, {0x0000, 0x63D6, 0x11EB}},
        {3, {0x0000, 0x0000, 0xD47A}}, {4, {0x028F, 0xAB84, 0xEB84}}, {5, {0xF332, 0x07AE, 0x851E}},
        {6, {0xDC28, 0x07AE, 0x07AE}}, {7, {0xFFFF, 0x63D6, 0x028F}}, {8, {0, 0, 0}},
        {-1, {0, 0, 0}},
    };
    for (Row const& row : rows) {
        RGBColor const colour = LIB_Get_Label_Couleur(row.index);
        EXPECT_EQ(colour.red, row.colour.red) << row.index;
        EXPECT_EQ(colour.green, row.colour.green) << row.index;
        EXPECT_EQ(colour.blue, row.colour.blue) << row.index;
    }
}

// ---------------------------------------------------------------------------------
// Piece information

TEST(CDbPieceInfo, FabricNamesLoseTheirNonPrintableCharacters)
{
    struct Row
    {
        char const* name;
        CDbPieceInfo::e_Piece_Info_String kind;
        QString given;
        QString stored;
    };
    QString const tabbed = QStringLiteral("AB\tC");
    // Characters are removed wherever they stand and nothing takes their place: "AB\tC" closes up
    // to "ABC". The space and the accented letter count as printable, 0x7F does not, and a name
    // made only of controls ends up empty. The same tabbed text given as a description comes back
    // whole, so the kind decides.
    Row const rows[] = {
        {"fabric, tab inside", CDbPieceInfo::e_Info_Tissu, tabbed, QStringLiteral("ABC")},
        {"fabric, controls at both ends", CDbPieceInfo::e_Info_Tissu, QStringLiteral("\nDenim\x7f"),
         QStringLiteral("Denim")},
        {"fabric, accents and spaces kept", CDbPieceInfo::e_Info_Tissu, QStringLiteral("Toile \u00e9cru"),
         QStringLiteral("Toile \u00e9cru")},
        {"fabric, nothing printable", CDbPieceInfo::e_Info_Tissu, QStringLiteral("\t\r\n"), QString("")},
        {"description keeps its tab", CDbPieceInfo::e_Info_Description, tabbed, tabbed},
    };
    for (Row const& row : rows) {
        CDbPieceInfo info;
        info.Set_Piece_Info_String(row.kind, row.given);
        EXPECT_EQ(info.Get_Piece_Info_String(row.kind), row.stored) << row.name;
    }
}

TEST(CDbPieceInfo, AKindOutsideTheSevenReadsAndWritesKindZero)
{
    CDbPieceInfo info;
    // The seven kinds are numbered 0 to 6, so 9 and -1 miss on either side; both fall back to
    // Strings[0] instead of indexing outside the array.
    auto const beyond = CDbPieceInfo::e_Piece_Info_String(9);
    auto const negative = CDbPieceInfo::e_Piece_Info_String(-1);
    info.Set_Piece_Info_String(beyond, QStringLiteral("free\ttext"));
    EXPECT_EQ(info.Strings[0], "free\ttext") << "cleaning is for kind 6 only";
    // Addresses are compared, not texts, to prove that the accessor gives the stored string
    // itself.
    EXPECT_EQ(&info.Avoir_String_Info(beyond), &info.Strings[0]);
    EXPECT_EQ(&info.Avoir_String_Info(negative), &info.Strings[0]);
    EXPECT_EQ(&info.Avoir_String_Info(CDbPieceInfo::e_Info_Identifiant), &info.Strings[5]);
    // Because a reference comes back, this assignment lands directly in the stored string and does
    // not go through Set_Piece_Info_String or its cleaning.
    info.Avoir_String_Info(CDbPieceInfo::e_Info_Comparaison) = "written through";
    EXPECT_EQ(info.Get_Piece_Info_String(CDbPieceInfo::e_Info_Comparaison), "written through");
}

TEST(CDbPieceInfo, EqualityComparesEveryMemberInTurn)
{
    struct Row
    {
        char const* name;
        std::function<void(CDbPieceInfo&)> change;
        bool equal;
    };
    // Each row alters one member on the right-hand side only. The grain-line value is compared
    // exactly, so 1e-12 is already a difference, whereas the centre has a tolerance: a shift of
    // 0.00009 is still equal and 0.0001 is not. The rotation step is ignored as long as rotation
    // is forbidden.
    Row const rows[] = {
        {"nothing", [](CDbPieceInfo&) {}, true},
        {"a string", [](CDbPieceInfo& i) { i.Strings[3] = "x"; }, false},
        {"a string differing in case", [](CDbPieceInfo& i) { i.Strings[1] = "front"; }, false},
        {"quantity", [](CDbPieceInfo& i) { i.Quantite = 2; }, false},
        {"single", [](CDbPieceInfo& i) { i.Unique = false; }, false},
        {"rotation allowed", [](CDbPieceInfo& i) { i.Rotation_Permise = true; }, false},
        {"step while rotation is forbidden", [](CDbPieceInfo& i) { i.Pas_Rotation = 45; }, true},
        {"flip about X", [](CDbPieceInfo& i) { i.Symetrie_X_Permise = true; }, false},
        {"flip about Y", [](CDbPieceInfo& i) { i.Symetrie_Y_Permise = true; }, false},
        {"fine rotation", [](CDbPieceInfo& i) { i.Rotation_Fine_Permise = true; }, false},
        {"pair following", [](CDbPieceInfo& i) { i.Suivi_Du_Double = true; }, false},
        {"double flip about X", [](CDbPieceInfo& i) { i.Double_Sym_X = true; }, false},
        {"first grain-line flag", [](CDbPieceInfo& i) { i.Fleche_Debut_Droit_Fil = true; }, false},
        {"second grain-line flag", [](CDbPieceInfo& i) { i.Fleche_Fin_Droit_Fil = true; }, false},
        {"grain-line value", [](CDbPieceInfo& i) { i.Rapport_Longueur_Droit_Fil = 1e-12; }, false},
        {"centre within the point tolerance", [](CDbPieceInfo& i) { i.Vecteur_Centre_Droit_Fil->x = 0.00009; },
         true},
        {"centre moved", [](CDbPieceInfo& i) { i.Vecteur_Centre_Droit_Fil->y = 0.0001; }, false},
    };
    for (Row const& row : rows) {
        // A fresh pair for each row keeps the changes from piling up. Both sides are named
        // "Front", so the row that writes "front" differs in case alone.
        CDbPieceInfo left;
        CDbPieceInfo right;
        left.Strings[1] = right.Strings[1] = "Front";
        row.change(right);
        EXPECT_EQ(left == right, row.equal) << row.name;
    }

    CDbPieceInfo left;
    CDbPieceInfo right;
    // Rotation is allowed on both sides; if only one allowed it, that flag would already make them
    // unequal and the step would prove nothing.
    left.Rotation_Permise = right.Rotation_Permise = true;
    left.Pas_Rotation = 90;
    right.Pas_Rotation = 180;
    EXPECT_FALSE(left == right) << "the step counts once the left operand allows rotation";

    CDbPieceInfo nan_left;
    CDbPieceInfo nan_right;
    nan_left.Rapport_Longueur_Droit_Fil = nan_right.Rapport_Longueur_Droit_Fil = std::nan("");
    EXPECT_FALSE(nan_left == nan_right) << "a NaN value is never equal";
    // Comparing an object with itself shows that equality takes no shortcut on identical
    // addresses. NaN differs from itself in floating-point comparison, so code looking for changes
    // with this operator would see one each time.
    EXPECT_FALSE(nan_left == nan_left);
}

TEST(CDbPieceInfo, FactoryAndDestruction)
{
    CDbPieceInfo* info = Nouvelle_Sous_Structure_Piece();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Quantite, 1);
    // The address of the pointer is passed so that it can be set to null, which makes the second
    // call harmless. The third passes no address at all and must return just as quietly.
    Detruire_Sous_Structure_Piece(&info);
    EXPECT_EQ(info, nullptr);
    Detruire_Sous_Structure_Piece(&info);
    Detruire_Sous_Structure_Piece(nullptr);
}

} // namespace

TEST(Groupe_Objet, APieceIsValidWithOneSimpleOutline)
{
    struct Cas
    {
        char const* nom;
        // The list is only a view of its points, which live as long as the array of cases below; a
        // Cas copied out of this scope would refer to dead points.
        std::initializer_list<t_Point2D> contour;
        bool valide;
    };
    // In the bow-tie, the side from (0, 0) to (10, 10) crosses the one from (10, 0) to (0, 10) at
    // (5, 5), so the outline cuts itself. Two vectors only run there and back and enclose nothing.
    Cas const cas[] = {
        {"triangle", {{0, 0}, {10, 0}, {5, 5}}, true},
        {"bow-tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
        {"two vectors", {{0, 0}, {10, 0}}, false},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new fixture for each case, because a second outline in the same group would make the
        // piece invalid whatever its shape.
        PatternFixture fixture(true);
        fixture.outline(c.contour);
        EXPECT_EQ(fixture.group()->Est_Piece_Valide(), c.valide);
    }
}
