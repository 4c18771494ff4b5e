/*
 * Feeds annotation texts to a piece through its editor and checks what becomes of them.
 * addPieceInfo reads "key: value" texts into the piece's name, description, fabric and quantity,
 * and leaves one label that sums them up; addPieceText puts texts on the piece but drops a point
 * code that lies on a point. The tests work on a piece from an ImportFixture, open it with
 * Piece::startEdition, edit it, then read the result back from the piece or its wrapped group.
 * Order matters in two places: information replaces texts added earlier, and a garment piece needs
 * its outline before it takes information.
 */
#include "Laybook/exchange/PieceEditor.h"

#include "tests/Laybook/exchange/ImportSupport.h"
#include "tests/support/WarningCatcher.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace ImportTest;

namespace TextRows {

// Puts every string at the same place, (3, 4), so a label found elsewhere, as on a garment piece,
// did not take its position from these texts.
QList<KivText> texts(QStringList const& strings)
{
    QList<KivText> list;
    for (QString const& s : strings)
        list << KivText(3.0, 4.0, 0.0, 0.0, s, QString());
    return list;
}

// Plain values copied out of the piece, so that they stay usable after infoAfter has let its
// fixture, piece and editor go.
struct Info
{
    QString name;
    QString description;
    QString fabric;
    short quantity = 0;
    bool single = false;
    QString label;
};

// Runs addPieceInfo on a new unnamed plain piece. No contour is added, so success here also shows
// that a plain piece takes information without an outline.
Info infoAfter(QStringList const& strings)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const piece = f.plainPiece(QString());
    boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
    EXPECT_TRUE(editor->addPieceInfo(texts(strings)));
    CDbPieceInfo* const info = piece->info();
    Info out;
    out.name = info->Get_Piece_Info_String(CDbPieceInfo::e_Info_Nom);
    out.description = info->Get_Piece_Info_String(CDbPieceInfo::e_Info_Description);
    out.fabric = piece->fabric();
    out.quantity = info->Quantite;
    out.single = info->Unique;
    Groupe_Objet* const group = piece->wrappedGroup();
    // The checks are EXPECT, not ASSERT, because a fatal gtest assertion cannot be used in a
    // function that returns a value. The test therefore runs on after a failure, and the emptiness
    // check below keeps front() off an empty list.
    EXPECT_EQ(group->Textes.size(), 1);
    if (!group->Textes.isEmpty())
        out.label = group->Textes.front()->content();
    return out;
}

} // namespace TextRows

TEST(PieceEditorTextsTest, PieceInformationFromAnnotations)
{
    struct Row
    {
        char const* name;
        QStringList texts;
        QString pieceName;
        // The stored description, which can differ from the label: the row with "Yoke" stores it,
        // yet its label repeats the name "Back".
        QString description;
        QString fabric;
        // With two numbers the rows expect the larger: "2,0" gives 2 and "-70000,5" gives 5. A
        // lone "-1" gives 0, and 40000 stops at 32767.
        short quantity;
        // True for a lone number or a pair holding a zero, as in "3" or "2,0". A negative partner
        // does not count as zero: "-70000,5" is expected to be paired.
        bool single;
        // Lines run name, description, quantity, fabric, and an empty value leaves no blank line.
        QString label;
    };
    // Mixed-case keys, and values with and without a space after the colon, must all be
    // recognised.
    QStringList const base{QStringLiteral("Piece Name: Front"), QStringLiteral("FABRIC:Denim"),
                           QStringLiteral("Quantity:2,2")};
    // The default rule holds unless both a description and a readable quantity are given: the
    // count is 1, single, and the name takes the description's line in the label. So the base
    // texts alone give "1,Single" despite "Quantity:2,2", and adding a description turns that into
    // "2,Paired".
    std::vector<Row> const rows = {
        {"no description: the default rule", base, "Front", "", "Denim", 1, true, "Front\nFront\n1,Single\nDenim"},
        {"with a description",
         base + QStringList{QStringLiteral("DESCRIPTION: Left sleeve")},
         "Front", "Left sleeve", "Denim", 2, false, "Front\nLeft sleeve\n2,Paired\nDenim"},
        {"one number", {QStringLiteral("ANNOTATION: x"), QStringLiteral("QUANTITY:3")}, "", "x", "", 3, true,
         "x\n3,Single"},
        {"a zero makes it single", {QStringLiteral("ANNOTATION: x"), QStringLiteral("QUANTITY:2,0")}, "", "x", "", 2,
         true, "x\n2,Single"},
        {"negative becomes zero", {QStringLiteral("ANNOTATION: x"), QStringLiteral("QUANTITY:-1")}, "", "x", "", 0,
         true, "x\n0,Single"},
        {"space before the colon", {QStringLiteral("PIECE NAME : Front")}, "", "", "", 1, true, "1,Single"},
        {"lower-case key", {QStringLiteral("piece name: Front")}, "Front", "", "", 1, true, "Front\nFront\n1,Single"},
        {"descriptions join",
         {QStringLiteral("ANNOTATION: a"), QStringLiteral("CATEGORY: b"), QStringLiteral("STYLE NAME: c"),
          QStringLiteral("QUANTITY:1,1")},
         "", "a b c", "", 1, false, "a b c\n1,Paired"},
        {"no quantity text",
         {QStringLiteral("PIECE NAME: Back"), QStringLiteral("DESCRIPTION: Yoke")},
         "Back", "Yoke", "", 1, true, "Back\nBack\n1,Single"},
        // Without a colon there is no quantity to read: the text is ignored.
        {"quantity without a colon", {QStringLiteral("ANNOTATION: x"), QStringLiteral("QUANTITY")}, "", "x", "", 1,
         true, "1,Single"},
        // The 16-bit count saturates instead of wrapping.
        {"quantity beyond 16 bits", {QStringLiteral("ANNOTATION: x"), QStringLiteral("QUANTITY:40000,0")}, "", "x",
         "", 32767, true, "x\n32767,Single"},
        {"quantity below 16 bits", {QStringLiteral("ANNOTATION: x"), QStringLiteral("QUANTITY:-70000,5")}, "", "x",
         "", 5, false, "x\n5,Paired"},
        {"unknown keys", {QStringLiteral("SIZE: M"), QStringLiteral("hello")}, "", "", "", 1, true, "1,Single"},
    };
    for (Row const& row : rows) {
        // Also names the row for failures raised inside infoAfter.
        SCOPED_TRACE(row.name);
        TextRows::Info const info = TextRows::infoAfter(row.texts);
        EXPECT_EQ(info.name, row.pieceName);
        EXPECT_EQ(info.description, row.description);
        EXPECT_EQ(info.fabric, row.fabric);
        EXPECT_EQ(info.quantity, row.quantity);
        EXPECT_EQ(info.single, row.single);
        EXPECT_EQ(info.label, row.label);
    }
}

TEST(PieceEditorTextsTest, PointCodesOnPointsAreDroppedOtherTextsKept)
{
    struct Row
    {
        char const* name;
        double codeX;
        double codeY;
        // Expected texts in the order they were added.
        QStringList kept;
    };
    for (Row const& row : {Row{"code on an outline point", 10, 0, {"NOTE", "LABEL"}},
                           Row{"code on a free point", 5, 5, {"NOTE", "LABEL"}},
                           Row{"code at a free position", 3, 3, {"NOTE", "d", "LABEL"}}}) {
        SCOPED_TRACE(row.name);
        ImportFixture f;
        boost::shared_ptr<Piece> const piece = f.plainPiece();
        boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
        // The outline and the free point go in before the texts, giving the code points to
        // coincide with: (10, 0) is a corner, (5, 5) the free point, and (3, 3) neither.
        ASSERT_TRUE(editor->addContour(rectangle(0, 0, 10, 10)));
        ASSERT_TRUE(editor->addInternalPoint(pt(5, 5)));
        // The code sits between two ordinary texts, so dropping the wrong one, or changing the
        // order, would show.
        QList<KivText> const list{KivText(1, 1, 0, 0, QStringLiteral("NOTE"), QString()),
                                  KivText(row.codeX, row.codeY, 0, 0, QStringLiteral("d"), QString()),
                                  KivText(2, 7, 0, 0, QStringLiteral("LABEL"), QString())};
        EXPECT_TRUE(editor->addPieceText(list));
        GroupPicture const picture = pictureOf(piece->wrappedGroup());
        EXPECT_EQ(picture.texts, row.kept);
        // First and last are checked because they are the same two texts whether two or three
        // remain.
        EXPECT_EQ(picture.textCentres.front(), XY(1, 1));
        EXPECT_EQ(picture.textCentres.back(), XY(2, 7));
    }
}

TEST(PieceEditorTextsTest, InformationReplacesTheTextsBeforeIt)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const piece = f.plainPiece();
    boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
    ASSERT_TRUE(editor->addContour(rectangle(0, 0, 10, 10)));
    // Both texts lie at (3, 4), where the piece has no point, so even the one-letter text stays.
    ASSERT_TRUE(editor->addPieceText(TextRows::texts({QStringLiteral("NOTE"), QStringLiteral("Y")})));
    EXPECT_EQ(pictureOf(piece->wrappedGroup()).texts, (QStringList{"NOTE", "Y"}));
    ASSERT_TRUE(editor->addPieceInfo(TextRows::texts({QStringLiteral("PIECE NAME: Cuff")})));
    EXPECT_EQ(pictureOf(piece->wrappedGroup()).texts, QStringList{"Cuff\nCuff\n1,Single"});
}

TEST(PieceEditorTextsTest, GarmentPieceInformationTextIsReplacedAndCentred)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const piece = f.garmentPiece();
    boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
    ASSERT_TRUE(editor->addContour(rectangle(0, 0, 10, 20)));
    ASSERT_TRUE(editor->addPieceInfo(TextRows::texts({QStringLiteral("PIECE NAME: Cuff")})));
    Groupe_Objet* const group = piece->wrappedGroup();
    ASSERT_EQ(group->Textes.size(), 1);
    // The middle of the 10 by 20 outline, not the (3, 4) of the annotation.
    EXPECT_NEAR(group->Textes.front()->center()->x, 5.0, 1e-9);
    EXPECT_NEAR(group->Textes.front()->center()->y, 10.0, 1e-9);
}

// A garment piece centres its information label on its outline: without one the call
// is refused before the information or the texts change.
TEST(PieceEditorTextsTest, GarmentPieceInformationWaitsForTheOutline)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const piece = f.garmentPiece(QStringLiteral("Front"));
    boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
    // A free point alone does not stand in for the outline.
    ASSERT_TRUE(editor->addInternalPoint(pt(1, 1)));
    CDbPieceInfo* const info = piece->info();
    QString const name = info->Get_Piece_Info_String(CDbPieceInfo::e_Info_Nom);
    QString const fabric = piece->fabric();
    short const quantity = info->Quantite;
    GroupPicture const before = pictureOf(piece->wrappedGroup());
    // Starts catching only after the set-up, so the single line counted below belongs to the
    // refused call.
    KivTest::WarningCatcher log;
    // One text for each kind of information, so a call that wrote some of it before refusing would
    // fail a check below.
    EXPECT_FALSE(editor->addPieceInfo(TextRows::texts(
        {QStringLiteral("PIECE NAME: Cuff"), QStringLiteral("FABRIC: Denim"), QStringLiteral("QUANTITY: 2,2"),
         QStringLiteral("DESCRIPTION: Left")})));
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot add text to piece: no contour")));
    EXPECT_EQ(info->Get_Piece_Info_String(CDbPieceInfo::e_Info_Nom), name);
    EXPECT_EQ(info->Get_Piece_Info_String(CDbPieceInfo::e_Info_Description), QString());
    EXPECT_EQ(piece->fabric(), fabric);
    EXPECT_EQ(info->Quantite, quantity);
    EXPECT_EQ(pictureOf(piece->wrappedGroup()), before);

    // With its outline the same call is taken.
    ASSERT_TRUE(editor->addContour(rectangle(0, 0, 10, 20)));
    EXPECT_TRUE(editor->addPieceInfo(TextRows::texts({QStringLiteral("PIECE NAME: Cuff")})));
    EXPECT_EQ(info->Get_Piece_Info_String(CDbPieceInfo::e_Info_Nom), QStringLiteral("Cuff"));
}
