// Piece information of a group as whole sets, down the template chain, and the
// piece-information text built from it and from the sizes of the nest.

#include "Laybook/pattern/groups/Groupe_InfosGabarit.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::thrownText;

namespace {

using GroupPtr = std::unique_ptr<Groupe_Objet>;

// Sizes 8, 10 and 12 named S, M and L; base M.
t_Gradation smallMediumLarge(QString const& s = "S", QString const& m = "M", QString const& l = "L")
{
    t_Gradation nest;
    nest.Ajoute_Grandeur_Info(t_Grandeur_Info(8, 2, s, true));
    nest.Ajoute_Grandeur_Info(t_Grandeur_Info(10, 3, m, true));
    nest.Ajoute_Grandeur_Info(t_Grandeur_Info(12, 4, l, true));
    // The base index counts from 1: 2 is the second size added, M.
    nest.Index_Grandeur_Base = 2;
    return nest;
}

// FRONT, fabric SHELL, marker identifier A12, two pieces cut single.
GroupPtr frontPiece()
{
    GroupPtr piece(Nouveau_Groupe(true));
    const t_Gradation nest = smallMediumLarge();
    // The seven strings after the style come back from the getter in the same order, so FRONT is
    // the second, A12 the sixth and SHELL the seventh. The nest is a local that ends with this
    // function, which is why each text call below is handed a nest of its own.
    Set_Piece_Info_Gestion(piece.get(), &nest, "style", "", "FRONT", "", "", "", "A12", "SHELL", 2, true, false, false);
    return piece;
}

// Reads the first text of the group, so it needs a group made as a piece: a plain group has an
// empty list and first() would have nothing to return.
QString pieceText(Groupe_Objet const& piece)
{
    return piece.Textes.first()->content();
}

} // namespace

TEST(PieceInformation, TextBySizeMode)
{
    // Looked up the same way as the label, so the expected text holds in whatever language the
    // test runs.
    const QString single = QCoreApplication::translate("QCoreApplication", "Single");
    const t_Gradation nest = smallMediumLarge();
    // A fourth size numbered 8 again, named X: a number names its first size.
    t_Gradation twice = smallMediumLarge();
    twice.Ajoute_Grandeur_Info(t_Grandeur_Info(8, 4, "X", true));
    struct Row
    {
        char const* name;
        t_Gradation const* nest;
        short mode;
        QList<int> sizes;
        // Counts in mode 3 alone; the other rows leave it at 0.
        short size;
        QString sizeLines;
        // The list after the call: every size of the nest in mode 1, else as given.
        QList<int> sizesAfter;
    };
    // Names are found by number, not by position. In the nest 8, 10, 12, 8 the last entry is named
    // X, but looking up 8 stops at the first entry, so the names read S,M,L,S and X never shows.
    // Mode 0 writes a bare 0 and no line of names.
    const Row rows[] = {
        {"every size", &nest, 1, {}, 0, "8,10,12\nS,M,L", {8, 10, 12}},
        {"listed sizes in list order", &nest, 2, {12, 8}, 0, "12,8\nL,S", {12, 8}},
        {"one size", &nest, 3, {}, 10, "10\nM", {}},
        {"no size", &nest, 0, {}, 0, "0", {}},
        {"every size, a number twice", &twice, 1, {}, 0, "8,10,12,8\nS,M,L,S", {8, 10, 12, 8}},
        {"listed sizes, a number twice", &twice, 2, {8, 12}, 0, "8,12\nS,L", {8, 12}},
        {"one size, a number twice", &twice, 3, {}, 8, "8\nS", {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        GroupPtr piece = frontPiece();
        // A working copy, because the call takes the list by reference and fills it in mode 1.
        QList<int> sizes = row.sizes;
        Gr_Ajuster_TEXT_Piece_Info(piece.get(), row.nest, row.mode, sizes, row.size, "style", QString(), 0);
        // The whole string is compared, so the test also shows what stays out: neither the
        // identifier A12 nor the style appears in the text.
        EXPECT_EQ(pieceText(*piece), "FRONT\n2" + single + "\nSHELL\n" + row.sizeLines);
        EXPECT_EQ(piece->Textes.first()->alignment(), Qt::AlignHCenter);
        EXPECT_EQ(sizes, row.sizesAfter);
    }
}

TEST(PieceInformation, TextWithoutATranslatorAndItsLines)
{
    const t_Gradation nest = smallMediumLarge();
    GroupPtr piece = frontPiece();
    QList<int> sizes;
    Gr_Ajuster_TEXT_Piece_Info(piece.get(), &nest, 1, sizes, 0, "style", QString(), 0);
    EXPECT_EQ(pieceText(*piece), "FRONT\n2Single\nSHELL\n8,10,12\nS,M,L");

    // Quantity 0: no quantity line; 1 cut as pairs: "Double", translated, no space added.
    LaybookTest::OneTextTranslator translator("QCoreApplication", "Double", " pairs");
    QCoreApplication::installTranslator(&translator);
    // The empty strings leave FRONT and SHELL stored, so just the quantity and the way of cutting
    // change before the next text.
    Set_Piece_Info_Gestion(piece.get(), &nest, "", "", "", "", "", "", "", "", 1, false, false, false);
    // The mode 1 call above left 8, 10 and 12 in the list, and mode 3 refuses a list that is not
    // empty.
    sizes.clear();
    Gr_Ajuster_TEXT_Piece_Info(piece.get(), &nest, 3, sizes, 12, "", "", 0);
    EXPECT_EQ(pieceText(*piece), "FRONT\n1 pairs\nSHELL\n12\nL");
    QCoreApplication::removeTranslator(&translator);
    Set_Piece_Info_Gestion(piece.get(), &nest, "", "", "", "", "", "", "", "", 0, false, false, false);
    Gr_Ajuster_TEXT_Piece_Info(piece.get(), &nest, 3, sizes, 12, "", "", 0);
    EXPECT_EQ(pieceText(*piece), "FRONT\nSHELL\n12\nL");

    // Without names the name line goes; without sizes both size lines go.
    const t_Gradation unnamed = smallMediumLarge("", "", "");
    sizes = {8, 10};
    Gr_Ajuster_TEXT_Piece_Info(piece.get(), &unnamed, 2, sizes, 0, "", "", 0);
    EXPECT_EQ(pieceText(*piece), "FRONT\nSHELL\n8,10");
    const t_Gradation empty;
    // Mode 1 wants an empty list on entry, and 8 and 10 are still in it from the call before.
    sizes.clear();
    Gr_Ajuster_TEXT_Piece_Info(piece.get(), &empty, 1, sizes, 0, "", "", 0);
    EXPECT_EQ(pieceText(*piece), "FRONT\nSHELL");
    EXPECT_TRUE(sizes.isEmpty());
}

TEST(PieceInformation, TextRefusals)
{
    const t_Gradation nest = smallMediumLarge();
    GroupPtr piece = frontPiece();
    // A known content and an alignment other than the centred one the call sets, so that a write
    // made before a refusal would show.
    piece->Textes.first()->setContent("old");
    piece->Textes.first()->setAlignment(Qt::AlignLeft);
    struct Row
    {
        char const* name;
        short mode;
        QList<int> sizes;
    };
    // Mode and list must agree: mode 2 needs at least one size, the modes 0, 1 and 3 need none.
    const Row inconsistent[] = {
        {"list for every size", 1, {8}},
        {"no list for listed sizes", 2, {}},
        {"list for one size", 3, {8}},
        {"list for no size", 0, {8}},
    };
    for (Row const& row : inconsistent) {
        SCOPED_TRACE(row.name);
        QList<int> sizes = row.sizes;
        // This check comes before any write, so both the content and the left alignment survive.
        EXPECT_EQ(thrownText<FatalError>(
                      [&] { Gr_Ajuster_TEXT_Piece_Info(piece.get(), &nest, row.mode, sizes, 0, "", "", 0); }),
                  "Unexpected error.");
        EXPECT_EQ(pieceText(*piece), "old");
        EXPECT_EQ(piece->Textes.first()->alignment(), Qt::AlignLeft);
    }

    // A size the nest does not hold: the alignment is already set, the content not.
    QList<int> sizes{9};
    EXPECT_EQ(thrownText<FatalError>([&] { Gr_Ajuster_TEXT_Piece_Info(piece.get(), &nest, 2, sizes, 0, "", "", 0); }),
              "Invalid index.");
    EXPECT_EQ(pieceText(*piece), "old");
    EXPECT_EQ(piece->Textes.first()->alignment(), Qt::AlignHCenter);

    // A plain group: checks only.
    GroupPtr plain(Nouveau_Groupe(false));
    // Empties the list that still holds 9, since mode 1 would refuse it even for a plain group.
    sizes.clear();
    Gr_Ajuster_TEXT_Piece_Info(plain.get(), &nest, 1, sizes, 0, "", "", 0);
    // For a piece, mode 1 would have filled the list with 8, 10 and 12; a plain group leaves it
    // alone.
    EXPECT_TRUE(sizes.isEmpty());
    EXPECT_TRUE(plain->Textes.isEmpty());

    // A piece without its text, no group, no nest.
    delete piece->Textes.first();
    // The slot must not keep the address of the deleted text; a null entry is also the case under
    // test.
    piece->Textes.first() = nullptr;
    EXPECT_EQ(
        thrownText<AssertionError>([&] { Gr_Ajuster_TEXT_Piece_Info(piece.get(), &nest, 1, sizes, 0, "", "", 0); }),
        "Invalid Operation");
    // An empty list of texts is refused like a null entry.
    piece->Textes.clear();
    EXPECT_EQ(
        thrownText<AssertionError>([&] { Gr_Ajuster_TEXT_Piece_Info(piece.get(), &nest, 1, sizes, 0, "", "", 0); }),
        "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([&] { Gr_Ajuster_TEXT_Piece_Info(nullptr, &nest, 1, sizes, 0, "", "", 0); }),
              "Invalid Operation");
    // The nest is checked before the kind of group matters: a plain group, which gets no text,
    // still needs one.
    EXPECT_EQ(
        thrownText<AssertionError>([&] { Gr_Ajuster_TEXT_Piece_Info(plain.get(), nullptr, 1, sizes, 0, "", "", 0); }),
        "Invalid Operation");
}

TEST(PieceInformation, SetsDownTheTemplateChain)
{
    const t_Gradation nest = smallMediumLarge();
    GroupPtr piece(Nouveau_Groupe(true));
    piece->Template = Nouveau_Groupe(true);
    piece->Template->Est_Template_De_Groupe = true;
    // A second pointer to the template, used to look at it and change it apart from the piece.
    Groupe_Objet* const modele = piece->Template;

    // The six flags alternate, so a mix-up between two neighbours would show in the checks below.
    Set_Piece_Info_Marker(piece.get(), true, false, true, false, true, false, 30);
    // The same expectations for the group and its template: one call to the setter must reach
    // both.
    for (Groupe_Objet const* g :
         {static_cast<Groupe_Objet const*>(piece.get()), static_cast<Groupe_Objet const*>(modele)}) {
        bool flags[6] = {};
        short step = 0;
        Get_Piece_Info_Marker(g, &flags[0], &flags[1], &flags[2], &flags[3], &flags[4], &flags[5], &step);
        EXPECT_TRUE(flags[0]);
        EXPECT_FALSE(flags[1]);
        EXPECT_TRUE(flags[2]);
        EXPECT_FALSE(flags[3]);
        EXPECT_TRUE(flags[4]);
        EXPECT_FALSE(flags[5]);
        EXPECT_EQ(step, 30);
    }
    // The getter reads the group only.
    modele->Piece_Info->Pas_Rotation = 90;
    bool b[6];
    short step = 0;
    // The template now says 90 and the group still 30, so a getter that looked down the chain
    // would return the wrong step.
    Get_Piece_Info_Marker(piece.get(), &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &step);
    EXPECT_EQ(step, 30);

    // Fills every string and sets quantity 3, not single. The second call then replaces the
    // quantity, the flag and the fabric name; numbers and flags have no value that means keep.
    Set_Piece_Info_Gestion(piece.get(), &nest, "", "zero", "one", "two", "three", "four", "five", "six", 3, false, true,
                           true);
    // Empty strings keep the stored ones; the fabric name loses what is not printable.
    Set_Piece_Info_Gestion(piece.get(), &nest, "", "", "", "", "", "", "", "ab\t", 4, true, false, false);
    for (Groupe_Objet const* g :
         {static_cast<Groupe_Objet const*>(piece.get()), static_cast<Groupe_Objet const*>(modele)}) {
        QString s[7];
        short quantity = 0;
        bool single = false;
        Get_Piece_Info_Gestion(g, s[0], s[1], s[2], s[3], s[4], s[5], s[6], &quantity, &single);
        EXPECT_EQ(s[0], "zero");
        EXPECT_EQ(s[2], "two");
        EXPECT_EQ(s[5], "five");
        EXPECT_EQ(s[6], "ab");
        EXPECT_EQ(quantity, 4);
        EXPECT_TRUE(single);
    }

    QString s[7];
    short quantity = 0;
    bool single = false;
    // The getter refuses a null output as well as a null group.
    EXPECT_EQ(thrownText<AssertionError>([&] {
                  Get_Piece_Info_Gestion(piece.get(), s[0], s[1], s[2], s[3], s[4], s[5], s[6], nullptr, &single);
              }),
              "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([&] {
                  Get_Piece_Info_Gestion(nullptr, s[0], s[1], s[2], s[3], s[4], s[5], s[6], &quantity, &single);
              }),
              "Invalid Operation");
    EXPECT_EQ(
        thrownText<AssertionError>([&] { Set_Piece_Info_Marker(nullptr, true, true, true, true, true, true, 45); }),
        "Invalid Operation");

    // A template without piece information: refused before the group changes.
    CDbPieceInfo* info = modele->Piece_Info;
    // The pointer is kept in info and put back at the end, so the template has its information
    // again before the chain is destroyed.
    modele->Piece_Info = nullptr;
    EXPECT_EQ(thrownText<AssertionError>(
                  [&] { Set_Piece_Info_Marker(piece.get(), false, false, false, false, false, false, 45); }),
              "Invalid Operation");
    // Still 30 and not 45: the whole chain is checked before the first write, so a refusal cannot
    // leave group and template with different values.
    EXPECT_EQ(piece->Piece_Info->Pas_Rotation, 30);
    modele->Piece_Info = info;
}
