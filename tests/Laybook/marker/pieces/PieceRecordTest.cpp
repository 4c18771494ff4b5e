// A marker piece: its defaults and factories, its copy in every mode, its destruction
// as a temporary piece, its placement flags and texts, the labels built from them and
// the exchange of two pieces' contents.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "Laybook/pattern/groups/CDbPlan.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;

namespace {

using PiecePtr = std::unique_ptr<CDbPieceObject>;

// Follows the Gabarit_Suivant links from Premier_Gabarit until a null one, so a group without
// outline counts 0. This chain must end in null; a ring, such as the one the points of an outline
// form, would keep the loop running forever.
int outlineCount(Groupe_Objet const& group)
{
    int count = 0;
    for (Gabarit_Objet* outline = group.Premier_Gabarit; outline != nullptr; outline = outline->Gabarit_Suivant)
        ++count;
    return count;
}

// An authentic size with a three-point contour and quantities, or a cut-down size.
CDbPieceGrandeurObject* sizeRecord(short number, short cutDown = -32000)
{
    // Two layers, so each quantity list has the slots 0 and 1. After the writes below the right
    // list is {0, 4} and the left one {3, 0}: unequal and not zero, so a copy that carried
    // quantities along, or swapped the sides, would show.
    CDbPieceGrandeurObject* record = Nouveau_Piece_Grandeur(2);
    record->No_Grandeur = number;
    // -32000 is the value of a size that is no cut-down, and the same value chooses the branch
    // below: sizeRecord(38) gets a contour and no offsets, sizeRecord(38, 40) gets offsets and no
    // contour.
    record->Valeur_CD = cutDown;
    (*record->Quantites_Droite)[1] = 4;
    (*record->Quantites_Gauche)[0] = 3;
    if (cutDown == -32000)
        record->Contour = Nouvelle_Liste_De_N_Vecteurs(3);
    else
        record->Pos_Cut_Down = new CDbCutDownObject();
    // The pointer is handed over raw; the tests put it straight into the size list of a piece,
    // which then holds it.
    return record;
}

// The flags in the order of the piece information table.
struct Flags
{
    // An aggregate filled by position in flagsOf. Most members are bool, so two of them exchanged
    // here but not there would still compile and would make the tests compare the wrong flags.
    short quantity;
    bool single, rotation;
    short step;
    bool flipX, flipY, fine, follow, doubleX;
};

// Reads through the getters rather than from Piece_Info, so the tests see what callers see. A
// piece whose Piece_Info is null makes the first getter throw.
Flags flagsOf(CDbPieceObject const& piece)
{
    return {piece.Get_KIV_Piece_Quantite(),    piece.Get_KIV_Piece_Simple(),       piece.Get_KIV_Piece_Rotation_On(),
            piece.Get_KIV_Rotation_Degre(),    piece.Get_KIV_Piece_Sym_X_On(),     piece.Get_KIV_Piece_Sym_Y_On(),
            piece.Get_KIV_Piece_Rot_Fine_On(), piece.Get_KIV_Suivi_Du_Double_On(), piece.Get_KIV_Double_Sym_X_On()};
}

// Holds what the constructor, Create_Piece_Vide and Nouvelle_Piece_Pour_Lecture have in common.
// The blocking record, the outline count and the size count differ between them, so each caller
// checks those itself.
void expectMarkerDefaults(CDbPieceObject const& piece)
{
    Flags const f = flagsOf(piece);
    // A piece starts at quantity 0 although a CDbPieceInfo made alone starts at 1; the two
    // defaults are separate and both are relied on.
    EXPECT_EQ(f.quantity, 0);
    EXPECT_TRUE(f.single);
    EXPECT_TRUE(f.rotation);
    EXPECT_EQ(f.step, 90);
    EXPECT_TRUE(f.flipX);
    EXPECT_TRUE(f.flipY);
    EXPECT_TRUE(f.fine);
    EXPECT_FALSE(f.follow);
    EXPECT_TRUE(f.doubleX);
    EXPECT_EQ(piece.Get_No_Style_Piece(), 0);
    EXPECT_EQ(piece.Get_Piece_CutDown_Un(), nullptr);
    EXPECT_EQ(piece.Get_Piece_Suivante(), nullptr);
    EXPECT_EQ(piece.Get_Linked_Block_Piece(), nullptr);
    EXPECT_EQ(piece.Get_Cut_Down_Piece(), nullptr);
    // An empty rectangle is recognised by Vide, not by its bounds. The zero bound is checked as
    // well because a copy carries the bounds of an empty profile along.
    EXPECT_TRUE(piece.Get_Aire_Recuperable_Profile().Vide);
    EXPECT_EQ(piece.Get_Aire_Recuperable_Profile().Gauche, 0.0);
    EXPECT_TRUE(piece.Get_DIstance_Max_Creux().Vide);
    EXPECT_FALSE(piece.Get_Est_Symetrique_X());
    EXPECT_EQ(piece.Get_Auto_Piece_Rot_180(), 0);
}

} // namespace

// Compares the ways to make a piece without sizes. The constructor leaves the blocking record
// null, while Create_Piece_Vide supplies one, and code that asks about blocking depends on that
// difference.
TEST(MarkerPiece, NewPiecesCarryTheMarkerDefaults)
{
    CDbPieceInfo info;
    EXPECT_EQ(info.Quantite, 1);

    for (bool withOutline : {false, true}) {
        CDbPieceObject piece(withOutline);
        EXPECT_TRUE(piece.Est_Piece);
        EXPECT_EQ(outlineCount(piece), withOutline ? 1 : 0);
        expectMarkerDefaults(piece);
        EXPECT_EQ(piece.Get_Valeur_Blocking_Piece(), nullptr);
        EXPECT_EQ(piece.Get_Nombre_De_Grandeurs_Piece(), 0);
        // The question also takes an address for the outline. With no outline the answer is false,
        // with exactly one it is true, so the expected value is the constructor's own argument.
        Gabarit_Objet* outline = nullptr;
        EXPECT_EQ(piece.A_Gabarit_Unique(&outline), withOutline);
    }

    PiecePtr empty(CDbPieceObject::Create_Piece_Vide());
    EXPECT_EQ(outlineCount(*empty), 0);
    expectMarkerDefaults(*empty);
    // ASSERT and not EXPECT, because the next lines read through this pointer.
    ASSERT_NE(empty->Get_Valeur_Blocking_Piece(), nullptr);
    EXPECT_FALSE(empty->Get_Valeur_Blocking_Piece()->Garder_Crans);
    EXPECT_EQ(empty->Get_Valeur_Blocking_Piece()->Sorte, 0);
    // The record is there and the answer is still false: the question is about what the record
    // holds, not whether it exists.
    EXPECT_FALSE(empty->A_Blocking_Piece());
}

// The first argument gives the quantity slots of each size, the second the number of sizes: 2 and
// 3 make three records with two slots each. Unlike the other makers, this one turns Garder_Crans
// on.
TEST(MarkerPiece, APieceForReadingHasItsSizesAndKeepsNotches)
{
    // Starting from -1 lets the 0 below prove that the call wrote the code itself.
    short err = -1;
    PiecePtr piece(Nouvelle_Piece_Pour_Lecture(2, 3, true, &err));
    EXPECT_EQ(err, 0);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(outlineCount(*piece), 1);
    expectMarkerDefaults(*piece);
    EXPECT_TRUE(piece->Get_Valeur_Blocking_Piece()->Garder_Crans);
    ASSERT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 3);
    // Sizes are asked for by an index from 1, so the loop runs to 3 inclusive.
    for (short size = 1; size <= 3; ++size)
        EXPECT_EQ(piece->Get_Piece_Grandeur(size)->Quantites_Droite->size(), 2);

    // Two kinds of refusal follow. A size count of 0 is reported by a null result and code 3002,
    // whereas a negative layer count throws out of the construction of the first records.
    err = -1;
    EXPECT_EQ(Nouvelle_Piece_Pour_Lecture(2, 0, false, &err), nullptr);
    EXPECT_EQ(err, 3002);
    // The half-built piece goes with the failure (the leak checker watches).
    KivTest::expectThrow<FatalError>([&] { Nouvelle_Piece_Pour_Lecture(-1, 2, true, &err); }, "Unexpected error.");
}

TEST(MarkerPiece, PartsChainAndRecordsByTheirAccessors)
{
    CDbPieceObject piece(false);
    // One part is not enough for A_CutDown_Piece; it answers true once both the first and the
    // second part are set.
    piece.Set_Piece_CutDown_Un(new CDbPieceObject(false));
    EXPECT_FALSE(piece.A_CutDown_Piece());
    piece.Set_Piece_CutDown_Deux(new CDbPieceObject(false));
    EXPECT_TRUE(piece.A_CutDown_Piece());

    // A next group that is no marker piece is no next piece.
    Groupe_Objet plain(false);
    piece.Groupe_Suivant = &plain;
    EXPECT_EQ(piece.Get_Piece_Suivante(), nullptr);
    // Lives on the stack and is declared after piece, so it is destroyed first. The link is set
    // back to null below, otherwise piece would still point at a dead neighbour during its own
    // destruction.
    CDbPieceObject next(false);
    piece.Set_Piece_Suivante(&next);
    EXPECT_EQ(piece.Get_Piece_Suivante(), &next);
    piece.Set_Piece_Suivante(nullptr);

    // 200 and 300 are chosen apart, and 300 is above 255, so a component cut down to eight bits
    // would come back as 44. The group's colour getter must give the same value as the piece's:
    // there is one colour, not two.
    RGBColor const colour = {100, 200, 300};
    piece.Set_Couleur_Piece(colour);
    EXPECT_EQ(piece.Get_Couleur_Piece().red, 100);
    EXPECT_EQ(piece.Get_Couleur_Groupe()->blue, 300);

    // A blocking is read from the record only; a piece without one is refused.
    KivTest::expectThrow<AssertionError>([&] { piece.A_Blocking_Piece(); }, "Invalid Operation");
    // With a fresh record the question is allowed and the answer is false; a single margin of 0.5
    // is enough to turn it true.
    piece.Set_Valeur_Blocking_Piece(new CDbBlockingObject());
    EXPECT_FALSE(piece.A_Blocking_Piece());
    piece.Get_Valeur_Blocking_Piece()->Marge_1 = 0.5;
    EXPECT_TRUE(piece.A_Blocking_Piece());
}

namespace {

// A source piece with every field a copy reads set away from its default.
PiecePtr richSource()
{
    // Starts from Create_Piece_Vide because that piece already has a blocking record, without
    // which the copy constructor refuses its source.
    PiecePtr source(CDbPieceObject::Create_Piece_Vide());
    source->Set_No_Style_Piece(4);
    source->Set_KIV_Piece_Quantite(2);
    source->Set_KIV_Piece_Simple(false);
    source->Set_KIV_Rotation_Degre(45);
    source->Set_KIV_Piece_Sym_Y_On(false);
    source->Set_KIV_Suivi_Du_Double_On(true);
    source->Set_KIV_Double_Sym_X_On(false);
    // The bounds are given as left, top, right, bottom, with the top above the bottom: left 1, top
    // 4, right 3, bottom 2.
    source->Set_Aire_Recuperable_Profile(Rect_Reel(1.0, 4.0, 3.0, 2.0));
    source->Set_Est_Symetrique_Y(true);
    // A value of 2 rather than 1, so that a copy passing through a bool would be noticed.
    source->Set_Auto_Piece_Sym_X(2);
    source->Set_Auto_Piece_Rot_90(true);
    CDbBlockingObject* blocking = source->Get_Valeur_Blocking_Piece();
    // The margin makes this a piece with blocking, which is what lets the copy act on the source's
    // relation. The three fields after it tie the piece to a block and have to come back as 0 in
    // the copy.
    blocking->Marge_1 = 1.5;
    blocking->Index_Block = 2;
    blocking->Relation = 1;
    blocking->Code_Placement = 1;
    source->Set_Linked_Block_Piece(new CDbLinkedBlockObject());
    source->Set_Cut_Down_Piece(new CDbCutDownObject());
    source->Get_Cut_Down_Piece()->Offset_X = 7.0;
    // Both parts are set, so the source answers true to A_CutDown_Piece and the false expected
    // from the copy means something.
    source->Set_Piece_CutDown_Un(new CDbPieceObject(false));
    source->Set_Piece_CutDown_Deux(new CDbPieceObject(false));
    // Both records have the number 38 and differ by the cut-down value alone, -32000 against 40.
    // Their order in the list is the order expected in the copy.
    source->Get_Liste_De_Grandeurs_Piece() << sizeRecord(38) << sizeRecord(38, 40);
    return source;
}

} // namespace

// Whatever the mode, placement data is taken over, quantities start again at zero and the links to
// other pieces are dropped. The mode decides the identity of the copy, and withoutLists decides
// whether the contours come along.
TEST(MarkerPiece, ACopyInEachModeTakesThePlacementDataAndFreshRecords)
{
    struct Row
    {
        CDbCopie mode;
        bool withoutLists;
    };
    for (Row const row : {Row{0, false}, Row{1, true}, Row{2, false}}) {
        SCOPED_TRACE(row.mode);
        // Built anew for each row, since making a copy also writes into the source's blocking
        // record; a source used twice would start the second row with another relation.
        PiecePtr source = richSource();
        CDbPlan plan;
        // In mode 2 the source is put into a plan before it is copied, and the copy then names it
        // through Maitre.
        if (row.mode == 2)
            Ajouter_Un_Groupe_Au_Plan(&plan, source.get());
        PiecePtr copy(new CDbPieceObject(source.get(), row.withoutLists, row.mode));

        if (row.mode == 0) {
            // Mode 0 gives an identity of its own, mode 1 keeps the source's number, and mode 2
            // records that number in Maitre.
            EXPECT_NE(copy->Get_Num_ID(), source->Get_Num_ID());
        } else if (row.mode == 1) {
            EXPECT_EQ(copy->Get_Num_ID(), source->Get_Num_ID());
        } else {
            EXPECT_EQ(copy->Maitre, source->Get_Num_ID());
        }

        EXPECT_EQ(copy->Get_No_Style_Piece(), 4);
        Flags const f = flagsOf(*copy);
        EXPECT_EQ(f.quantity, 2);
        EXPECT_FALSE(f.single);
        EXPECT_EQ(f.step, 45);
        EXPECT_FALSE(f.flipY);
        EXPECT_TRUE(f.follow);
        EXPECT_FALSE(f.doubleX);
        EXPECT_EQ(copy->Get_Aire_Recuperable_Profile(), Rect_Reel(1.0, 4.0, 3.0, 2.0));
        // An empty profile is copied as it is, zero bounds included.
        EXPECT_EQ(copy->Get_DIstance_Max_Creux().Gauche, 0.0);
        EXPECT_TRUE(copy->Get_DIstance_Max_Creux().Vide);
        EXPECT_TRUE(copy->Get_Est_Symetrique_Y());
        EXPECT_EQ(copy->Get_Auto_Piece_Sym_X(), 2);
        EXPECT_TRUE(copy->Get_Auto_Piece_Rot_90());

        // The copy holds the margins outside any block; the source becomes a blocked
        // piece with a block index of its own.
        CDbBlockingObject const* blocking = copy->Get_Valeur_Blocking_Piece();
        ASSERT_NE(blocking, nullptr);
        EXPECT_NE(blocking, source->Get_Valeur_Blocking_Piece());
        EXPECT_EQ(blocking->Marge_1, 1.5);
        EXPECT_EQ(blocking->Index_Block, 0);
        EXPECT_EQ(blocking->Relation, 0);
        EXPECT_EQ(blocking->Code_Placement, 0);
        // The source was set to 1 and now reads 3, so the copy constructor is not a plain read of
        // its argument. Callers that copy a piece with blocking must expect the original to
        // change.
        EXPECT_EQ(source->Get_Valeur_Blocking_Piece()->Relation, 3);

        // The linked block is left behind, the cut-down record is duplicated into a record of the
        // copy's own, and the two cut-down parts are not taken.
        EXPECT_EQ(copy->Get_Linked_Block_Piece(), nullptr);
        ASSERT_NE(copy->Get_Cut_Down_Piece(), nullptr);
        EXPECT_NE(copy->Get_Cut_Down_Piece(), source->Get_Cut_Down_Piece());
        EXPECT_EQ(copy->Get_Cut_Down_Piece()->Offset_X, 7.0);
        EXPECT_FALSE(copy->A_CutDown_Piece());
        EXPECT_EQ(copy->Get_Piece_CutDown_Un(), nullptr);

        ASSERT_EQ(copy->Get_Nombre_De_Grandeurs_Piece(), 2);
        CDbPieceGrandeurObject const* authentic = copy->Get_Piece_Grandeur(1);
        CDbPieceGrandeurObject const* cutDown = copy->Get_Piece_Grandeur(2);
        EXPECT_NE(authentic, source->Get_Piece_Grandeur(1));
        EXPECT_EQ(authentic->No_Grandeur, 38);
        EXPECT_EQ(cutDown->Valeur_CD, 40);
        // The source held {0, 4} and {3, 0}. The copy keeps the two layers but not the numbers, so
        // it comes out as {0, 0} on both sides.
        EXPECT_EQ(*authentic->Quantites_Droite, QVector<short>(2, 0));
        EXPECT_EQ(*authentic->Quantites_Gauche, QVector<short>(2, 0));
        // Only the row of mode 1 asks for a copy without lists, so the contour is absent there and
        // present in the other two rows. The cut-down size has none in any row.
        EXPECT_EQ(authentic->Contour != nullptr, !row.withoutLists);
        EXPECT_EQ(cutDown->Contour, nullptr);

        // richSource never names a fabric, and the copy fills the empty text with the default
        // name.
        EXPECT_EQ(copy->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("Nameless"));
        // The copy goes first and the source leaves the plan next, because source belongs to its
        // unique_ptr and not to the plan. Neither the plan nor the piece is then destroyed while
        // the plan still lists it.
        copy.reset();
        if (row.mode == 2)
            Retirer_Un_Groupe_Du_Plan(&plan, source.get());
    }
}

TEST(MarkerPiece, ACopyKeepsAFabricNameAndLeavesASourceWithoutBlockingAlone)
{
    PiecePtr source(CDbPieceObject::Create_Piece_Vide());
    source->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, QStringLiteral("Denim"));
    // A relation without any margin: the source does not count as having blocking. Compare the
    // test above, where a margin of 1.5 led to the relation being rewritten to 3.
    source->Get_Valeur_Blocking_Piece()->Relation = 1;
    PiecePtr copy(new CDbPieceObject(source.get(), false, 0));
    EXPECT_EQ(copy->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("Denim"));
    // The copy holds no blocking: the source's relation stays.
    EXPECT_EQ(source->Get_Valeur_Blocking_Piece()->Relation, 1);

    // A source without blocking record is refused before anything is built.
    CDbPieceObject bare(false);
    KivTest::expectThrow<AssertionError>([&] { CDbPieceObject(&bare, false, 0); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([] { CDbPieceObject(nullptr, false, 0); }, "Invalid Operation");
}

// Two pieces point at the same size records. The temporary one has to release what it alone holds
// and leave the shared sizes to their owner.
TEST(MarkerPiece, ATemporaryPieceGoesWithoutTheSizesItShares)
{
    CDbPieceObject owner(false);
    owner.Get_Liste_De_Grandeurs_Piece() << sizeRecord(36) << sizeRecord(38);
    auto* temporary = new CDbPieceObject(false);
    // The list is taken over with its pointers, not with copies of the records, as the comparison
    // of the second sizes below confirms. Freeing them with the temporary piece would leave owner
    // with dangling pointers.
    temporary->Set_Liste_De_Grandeurs_Piece(owner.Get_Liste_De_Grandeurs_Piece());
    // These records and the part below are held by the temporary piece alone, so they must go when
    // it goes.
    temporary->Set_Valeur_Blocking_Piece(new CDbBlockingObject());
    temporary->Set_Linked_Block_Piece(new CDbLinkedBlockObject());
    temporary->Set_Cut_Down_Piece(new CDbCutDownObject());
    temporary->Set_Piece_CutDown_Un(new CDbPieceObject(false));
    EXPECT_EQ(temporary->Get_Piece_Grandeur(2), owner.Get_Piece_Grandeur(2));

    // Takes the address of the pointer, so that it can also set the caller's variable to null. A
    // variable that is null already is accepted; a null address is refused.
    Detruire_Piece_Tempo(&temporary);
    EXPECT_EQ(temporary, nullptr);
    // The owner's records are still whole (the address checker watches the reads).
    EXPECT_EQ(owner.Get_Piece_Grandeur(2)->No_Grandeur, 38);
    EXPECT_EQ((*owner.Get_Piece_Grandeur(1)->Quantites_Droite)[1], 4);

    CDbPieceObject* none = nullptr;
    EXPECT_NO_THROW(Detruire_Piece_Tempo(&none));
    KivTest::expectThrow<AssertionError>([] { Detruire_Piece_Tempo(nullptr); }, "Invalid Operation");
}

TEST(PieceInformation, EachFlagAndTextIsStoredAsGivenAndNeedsPieceInformation)
{
    CDbPieceObject piece(false);
    // Each value is the opposite of the default or differs from it, for example quantity 3 against
    // 0 and step 180 against 90, so a setter that stored nothing would fail.
    piece.Set_KIV_Piece_Quantite(3);
    piece.Set_KIV_Piece_Simple(false);
    piece.Set_KIV_Piece_Rotation_On(false);
    piece.Set_KIV_Rotation_Degre(180);
    piece.Set_KIV_Piece_Sym_X_On(false);
    piece.Set_KIV_Piece_Sym_Y_On(false);
    piece.Set_KIV_Piece_Rot_Fine_On(false);
    piece.Set_KIV_Suivi_Du_Double_On(true);
    piece.Set_KIV_Double_Sym_X_On(false);
    Flags const f = flagsOf(piece);
    EXPECT_EQ(f.quantity, 3);
    EXPECT_FALSE(f.single || f.rotation || f.flipX || f.flipY || f.fine || f.doubleX);
    EXPECT_EQ(f.step, 180);
    EXPECT_TRUE(f.follow);
    EXPECT_EQ(piece.Piece_Info->Quantite, 3);

    // Each kind gets its own text, from "text 0" to "text 6". Reading the name after the loop
    // still gives "text 1", which shows that kind 1 is the name and that the later kinds did not
    // overwrite it.
    for (int kind = 0; kind < 7; ++kind) {
        auto const k = static_cast<CDbPieceInfo::e_Piece_Info_String>(kind);
        piece.Set_KIV_Piece_String(k, QStringLiteral("text %1").arg(kind));
        EXPECT_EQ(piece.Get_KIV_Piece_String(k), QStringLiteral("text %1").arg(kind));
    }
    EXPECT_EQ(piece.Avoir_Nom(), QStringLiteral("text 1"));

    // The pointer is kept aside while the piece goes without its information, and put back at the
    // end so that the piece is whole again when it is destroyed.
    CDbPieceInfo* const info = piece.Piece_Info;
    piece.Piece_Info = nullptr;
    KivTest::expectThrow<AssertionError>([&] { piece.Get_KIV_Piece_Quantite(); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { piece.Set_KIV_Piece_Rot_Fine_On(true); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { piece.Get_KIV_Piece_String(CDbPieceInfo::e_Info_Nom); },
                                         "Invalid Operation");
    piece.Piece_Info = info;
}

TEST(PieceInformation, AnEmptyFabricNameBecomesNamelessAsTranslatedNow)
{
    CDbPieceObject piece(false);
    // Installed after the piece was built. Getting "Sans nom" therefore shows that the default is
    // looked up when Mettre_Strings_KIV_Piece_Info runs, not when the piece is made.
    LaybookTest::OneTextTranslator translator("QCoreApplication", "Nameless", QStringLiteral("Sans nom"));
    QCoreApplication::installTranslator(&translator);
    piece.Mettre_Strings_KIV_Piece_Info();
    QCoreApplication::removeTranslator(&translator);
    // Read after the translator was removed: the translated text itself was stored, and it does
    // not change back.
    EXPECT_EQ(piece.Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("Sans nom"));

    piece.Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, QStringLiteral("Lining"));
    piece.Mettre_Strings_KIV_Piece_Info();
    EXPECT_EQ(piece.Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("Lining"));
}

TEST(PieceInformation, TheInformationTextTakesTheLinesJoined)
{
    CDbPieceObject piece(false);
    ASSERT_FALSE(piece.Textes.isEmpty());
    // The empty middle line keeps its place, which gives two line breaks in a row. The result goes
    // into the first text of the group.
    piece.updatePieceInfoContent({QStringLiteral("Front"), QString(), QStringLiteral("38")});
    EXPECT_EQ(piece.Textes.first()->content(), QStringLiteral("Front\n\n38"));

    // A group without text is refused rather than read past its list.
    CDbPieceObject bare(false);
    // qDeleteAll frees the texts but leaves their pointers in the list. Without the clear that
    // follows, the list would not be empty and would hold freed texts.
    qDeleteAll(bare.Textes);
    bare.Textes.clear();
    KivTest::expectThrow<AssertionError>([&] { bare.updatePieceInfoContent({QStringLiteral("x")}); },
                                         "Invalid Operation");
}

TEST(PieceInformation, LabelsTakeEachShownNonEmptyText)
{
    CDbPieceObject piece(false);
    // The name contains %1 on purpose. Labels must be joined by appending; substitution through
    // QString::arg would take this part of the name for a place marker.
    piece.Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, QStringLiteral("Back %1"));
    piece.Set_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant, QStringLiteral("B"));

    struct Row
    {
        bool show;
        CDbPieceInfo::e_Piece_Info_String kind;
        bool newLine;
        char const* expected;
    };
    // A shown text is appended after a space, and the line break comes only with a text: "L:"
    // becomes "L: Back %1\n". A hidden text, or an empty one such as the description here, adds
    // nothing, not even the break.
    for (Row const& row :
         {Row{true, CDbPieceInfo::e_Info_Nom, false, "L: Back %1"},
          Row{true, CDbPieceInfo::e_Info_Nom, true, "L: Back %1\n"}, Row{false, CDbPieceInfo::e_Info_Nom, true, "L:"},
          Row{true, CDbPieceInfo::e_Info_Description, true, "L:"}}) {
        QString label = QStringLiteral("L:");
        piece.Concatene_Piece_Info_String(label, row.show, row.kind, row.newLine);
        EXPECT_EQ(label, QString::fromUtf8(row.expected));
    }

    // The options are shared by the whole program. They are reset before use and again at the end,
    // so this test neither depends on others nor changes what they see.
    Reset_Plot_Options_Marker();
    CDbMarkerOptions& options = Current_Plotting_Options_Marker();
    for (int flag = 0; flag < e_Nb_Options_Marker; ++flag)
        options.Set_Option(static_cast<e_Option_Marker>(flag), false);
    QString label;
    piece.Concat_Piece_Info_String(label, true);
    EXPECT_EQ(label, QString());

    // Kind 5 is shown by option 18, kind 1 by option 13; the other options show kinds
    // that are empty here or belong to no kind.
    options.Set_Option(e_Info_Piece_5, true);
    options.Set_Option(e_Info_Nom_Piece, true);
    options.Set_Option(e_Info_Etat, true);
    piece.Set_KIV_Piece_String(CDbPieceInfo::e_Info_Libre_0, QStringLiteral("zero"));
    piece.Concat_Piece_Info_String(label, false);
    // The name comes before kind 5 although its option was switched on second, so the order does
    // not follow the calls. The text "zero" is stored but its option is still off.
    EXPECT_EQ(label, QStringLiteral(" Back %1 B"));
    options.Set_Option(e_Info_Piece_0, true);
    // Concat_Piece_Info_String appends to what it is given, so the label is emptied before the
    // second reading.
    label.clear();
    piece.Concat_Piece_Info_String(label, true);
    EXPECT_EQ(label, QStringLiteral(" zero\n Back %1\n B\n"));
    Reset_Plot_Options_Marker();
}

// The pieces differ in everything compared: names, style numbers, one size against two, and values
// in the records. A field left out of the exchange therefore shows.
TEST(PieceInformation, TwoPiecesExchangeTheirContentsButNotTheirParts)
{
    CDbPieceObject a(false);
    CDbPieceObject b(false);
    a.Fixer_Nom(QStringLiteral("A"));
    b.Fixer_Nom(QStringLiteral("B"));
    a.Set_No_Style_Piece(1);
    b.Set_No_Style_Piece(2);
    a.Get_Liste_De_Grandeurs_Piece() << sizeRecord(36);
    b.Get_Liste_De_Grandeurs_Piece() << sizeRecord(38) << sizeRecord(40);
    // Given to a alone, to see what happens to a record that has no counterpart in b.
    a.Set_Valeur_Blocking_Piece(new CDbBlockingObject());
    a.Get_Valeur_Blocking_Piece()->Marge_1 = 1.0;
    a.Set_Linked_Block_Piece(new CDbLinkedBlockObject());
    a.Get_Linked_Block_Piece()->Set_Nom_Block(QStringLiteral("block A"));
    b.Set_Linked_Block_Piece(new CDbLinkedBlockObject());
    b.Get_Linked_Block_Piece()->Set_Nom_Block(QStringLiteral("block B"));
    a.Set_Cut_Down_Piece(new CDbCutDownObject());
    a.Get_Cut_Down_Piece()->Offset_X = 1.0;
    b.Set_Cut_Down_Piece(new CDbCutDownObject());
    b.Get_Cut_Down_Piece()->Offset_X = 2.0;
    auto* partA = new CDbPieceObject(false);
    a.Set_Piece_CutDown_Un(partA);
    // Remembered before the exchange, to tell swapped values from swapped pointers afterwards.
    CDbLinkedBlockObject* const blockOfA = a.Get_Linked_Block_Piece();

    short err = -1;
    Echanger_Pieces_Infos(&a, &b, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(a.Avoir_Nom(), QStringLiteral("B"));
    EXPECT_EQ(b.Avoir_Nom(), QStringLiteral("A"));
    EXPECT_EQ(a.Get_No_Style_Piece(), 2);
    EXPECT_EQ(b.Get_No_Style_Piece(), 1);
    ASSERT_EQ(a.Get_Nombre_De_Grandeurs_Piece(), 2);
    EXPECT_EQ(a.Get_Piece_Grandeur(2)->No_Grandeur, 40);
    EXPECT_EQ(b.Get_Piece_Grandeur(1)->No_Grandeur, 36);
    // Only one piece has a blocking record: both stay as they were.
    EXPECT_EQ(a.Get_Valeur_Blocking_Piece()->Marge_1, 1.0);
    EXPECT_EQ(b.Get_Valeur_Blocking_Piece(), nullptr);
    // Records held by both exchange their values, not themselves.
    EXPECT_EQ(a.Get_Linked_Block_Piece(), blockOfA);
    QString name;
    a.Get_Linked_Block_Piece()->Get_Nom_Block(name);
    EXPECT_EQ(name, QStringLiteral("block B"));
    EXPECT_EQ(a.Get_Cut_Down_Piece()->Offset_X, 2.0);
    EXPECT_EQ(b.Get_Cut_Down_Piece()->Offset_X, 1.0);
    // The cut-down part stays with the piece that had it, although the cut-down records beside it
    // exchanged their offsets.
    EXPECT_EQ(a.Get_Piece_CutDown_Un(), partA);
    EXPECT_EQ(b.Get_Piece_CutDown_Un(), nullptr);

    // A piece exchanged with itself, or with none, stays as it is.
    Echanger_Pieces_Infos(&a, &a, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(a.Avoir_Nom(), QStringLiteral("B"));
    EXPECT_EQ(a.Get_No_Style_Piece(), 2);
    // Either piece may be null: the answer is code 3016 in both cases and the piece that was given
    // keeps its contents.
    Echanger_Pieces_Infos(&a, nullptr, &err);
    EXPECT_EQ(err, 3016);
    Echanger_Pieces_Infos(nullptr, &b, &err);
    EXPECT_EQ(err, 3016);
    EXPECT_EQ(b.Avoir_Nom(), QStringLiteral("A"));
}
