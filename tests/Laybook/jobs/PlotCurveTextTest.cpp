// A plotted piece's information along the path of its first text: when it goes
// there, and the lines it is made of.

#include "tests/Laybook/jobs/PlotJobSupport.h"

#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "tests/Laybook/TextPathFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

using namespace KivSystem;
using JobTest::canonical;
using PlotTest::OpenPlotGenerator;

namespace {

// Gives these tests a suite name of their own and adds nothing to FreshJobState.
class PlotCurveText : public JobTest::FreshJobState
{};

// Only the piece information flags given are on.
void infoRows(std::initializer_list<e_Option_Marker> rows)
{
    CDbMarkerOptions& current = Current_Plotting_Options_Marker();
    // Walks the enum by value, so it relies on the information flags lying between these two. An
    // information flag added outside the range would stay as it was and could add lines to the
    // tests below.
    for (int flag = e_Info_Fichier_Style; flag <= e_Info_Designation; ++flag)
        current.Set_Option(static_cast<e_Option_Marker>(flag), false);
    for (e_Option_Marker flag : {e_Message, e_Message_Toutes_Pieces, e_Message_Premieres_Pieces})
        current.Set_Option(flag, false);
    // Comes after both clearing loops, which would otherwise wipe the flags asked for.
    for (e_Option_Marker row : rows)
        current.Set_Option(row, true);
}

// A first text of the polygon with the lines "old", along the path given, its
// block 20 wide about its centre at 0.
CDbTextObject* curvedText(CDbPolygone* polygon, QList<t_Objet_KIV*> const& path)
{
    auto* text = new CDbTextObject;
    // Placeholder lines: the export replaces them with the piece information, so "old" must not
    // turn up in the output.
    text->Lignes = QStringList{QStringLiteral("old")};
    // With the centre at 0 the block reaches from -10 to 10, and the right end is what counts
    // against the end of the layer.
    text->Largeur_Bloc = 20;
    text->setPath(path);
    Mk_Ajouter_Texte_A_Liste_De_Texte(polygon->Textes, text, true);
    return text;
}

} // namespace

// exportCurvePieceInfo returns true when the information has to be written straight after all, and
// then leaves the object element empty. It returns false when it has written the text and its path
// itself.
TEST_F(PlotCurveText, WhenTheInformationGoesAlongTheCurve)
{
    LaybookTest::CurvedPath curve;
    struct Row
    {
        char const* what;
        int texts;
        bool onePoint;
        double start;
        bool anyText;
        bool straight;
    };
    // In the third row the block ends at 10 + 4995 = 5005, past the end of 5000. The last two rows
    // differ in one flag: the text lies in work section 2 while section 1 is asked, so it is used
    // only if any text is accepted.
    const Row rows[] = {
        {"no text", 0, false, 0, true, true},
        {"a path of one point", 1, true, 0, true, true},
        // The block ends at 10: moved by the start it passes the end.
        {"beyond the end", 1, false, 4995, true, true},
        {"outside the work section, every text accepted", 1, false, 0, true, false},
        {"outside the work section, section 1 asked", 1, false, 0, false, true},
    };
    for (auto const& row : rows) {
        PlotTest::ShirtMarker shirt;
        infoRows({e_Info_Taille});
        if (row.texts > 0) {
            CDbTextObject* text
                = curvedText(shirt.polygon(), row.onePoint ? QList<t_Objet_KIV*>{curve.a.get()} : curve.forwards());
            // Applies to all rows with a text; those that accept any text are not affected by the
            // section.
            text->setWorkSection(2);
        }
        OpenPlotGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        QDomElement object = generator.curDomDoc().createElement(QStringLiteral("object"));
        EXPECT_EQ(generator.exportCurvePieceInfo(object, shirt.polygon(), SvgOptions(), &shirt.marker.drawing(),
                                                 shirt.fabric(), row.start, 5000, false, true, 1, row.anyText),
                  row.straight)
            << row.what;
        EXPECT_EQ(object.hasChildNodes(), !row.straight) << row.what;
        if (!row.straight) {
            QDomElement const text = object.firstChildElement(QStringLiteral("text"));
            EXPECT_TRUE(text.hasAttribute(QStringLiteral("path")));
            // The size of the piece has taken the place of "old", as e_Info_Taille is the one flag
            // on.
            EXPECT_EQ(text.text(), QStringLiteral("38"));
            // The path only guides the text here, so it carries the tool "none" instead of "yes".
            EXPECT_EQ(object.firstChildElement(QStringLiteral("path")).attribute(QStringLiteral("tool")),
                      QStringLiteral("none"));
        }
        job.appendChild(object);
        // The document is read back from its written form before the check, so the test covers
        // what a reader of the job would get.
        JobTest::expectWellFormedPlotJob(PlotTest::readBack(generator.curDomDoc()));
    }

    // A piece that cannot be found leaves the text without lines, still on its path.
    PlotTest::ShirtMarker shirt;
    curvedText(shirt.polygon(), curve.forwards());
    // No piece of this marker answers to the index 9. The export still returns false, so the
    // caller does not fall back to straight text, and the old lines are gone too.
    shirt.polygon()->Index_Piece = 9;
    OpenPlotGenerator generator;
    generator.createDomDocument(QStringLiteral("J"));
    QDomElement object = generator.curDomDoc().createElement(QStringLiteral("object"));
    EXPECT_FALSE(generator.exportCurvePieceInfo(object, shirt.polygon(), SvgOptions(), &shirt.marker.drawing(),
                                                shirt.fabric(), 0, 5000, false, true, 1, true));
    EXPECT_EQ(object.firstChildElement(QStringLiteral("text")).text(), QString());
}

TEST_F(PlotCurveText, LinesOfThePieceInformation)
{
    struct Row
    {
        char const* what;
        std::initializer_list<e_Option_Marker> flags;
        short size;
        // Holds the character code of the bundle letter; 0 means there is no bundle.
        short bundle;
        bool paired;
        QStringList lines;
    };
    // Size and bundle share one line without a blank in front, while the other items start with
    // one. Pairing repeats the letter, "3A/A", but has no effect without a bundle, where the size
    // 3 stands alone. With no flag on the list is empty.
    const Row rows[] = {
        {"size and bundle, paired", {e_Info_Taille, e_Info_Bundle}, 3, 'A', true, {QStringLiteral("3A/A")}},
        {"size and bundle", {e_Info_Taille, e_Info_Bundle}, 3, 'A', false, {QStringLiteral("3A")}},
        {"no bundle", {e_Info_Taille, e_Info_Bundle}, 3, 0, true, {QStringLiteral("3")}},
        {"nothing asked", {}, 3, 'A', true, {}},
        {"quantity", {e_Info_Quantite}, 3, 0, false, {QStringLiteral(" 1 Single")}},
        {"style file", {e_Info_Fichier_Style}, 3, 0, false, {QStringLiteral(" shirt.pat")}},
    };
    for (auto const& row : rows) {
        PlotTest::ShirtMarker shirt;
        infoRows(row.flags);
        CDbPolygone* polygon = shirt.polygon();
        polygon->No_Grandeur = row.size;
        polygon->Bundle_Lettre = row.bundle;
        polygon->Paire = row.paired;
        // The last three arguments are whether to skip the block test, whether the message is
        // allowed, and the position of the piece, which decides about the message on the first
        // pieces.
        EXPECT_EQ(JobTest::joined(OpenPlotGenerator().addCurveTextToList(polygon, &shirt.marker.drawing(),
                                                                          shirt.fabric(), false, true, 1)),
                  JobTest::joined(row.lines))
            << row.what;
    }

    // The designation line begins with one blank.
    PlotTest::ShirtMarker shirt;
    infoRows({e_Info_Designation});
    QStringList const named
        = OpenPlotGenerator().addCurveTextToList(shirt.polygon(), &shirt.marker.drawing(), shirt.fabric(), false, true, 1);
    ASSERT_EQ(named.size(), 1);
    // Just the blank and the presence of some text after it are checked, not the wording.
    EXPECT_TRUE(named.at(0).startsWith(QLatin1Char(' ')));
    EXPECT_GT(named.at(0).size(), 1);
}

TEST_F(PlotCurveText, MessageOnTheFirstPieces)
{
    PlotTest::ShirtMarker shirt;
    shirt.marker.drawing().Titre = QStringLiteral("Rush");
    infoRows({e_Message, e_Message_Premieres_Pieces});
    // Positions count from 1, so a limit of 2 puts the message on pieces 1 and 2. The loop also
    // tries 0 and 3, the neighbours on either side, which must give no lines at all.
    Current_Plotting_Options_Marker().Set_Nb_Premieres_Pieces(2);
    QStringList carried;
    for (short position = 0; position <= 3; ++position) {
        QStringList const lines = OpenPlotGenerator().addCurveTextToList(shirt.polygon(), &shirt.marker.drawing(),
                                                                         shirt.fabric(), false, true, position);
        // The message is the title of the drawing with a blank in front.
        if (lines == QStringList{QStringLiteral(" Rush")})
            carried << QString::number(position);
        else
            EXPECT_TRUE(lines.isEmpty()) << position;
    }
    EXPECT_EQ(carried, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The caller may forbid the message.
    EXPECT_TRUE(OpenPlotGenerator()
                    .addCurveTextToList(shirt.polygon(), &shirt.marker.drawing(), shirt.fabric(), false, false, 1)
                    .isEmpty());
}

TEST_F(PlotCurveText, StateLineBlocksAndTwins)
{
    {
        // A block member shows its block with the master's signs before it.
        PlotTest::ShirtMarker shirt;
        infoRows({e_Info_Etat});
        // Links the piece to block 4 first; the polygon's own block information is set separately
        // and has to name the same number.
        LaybookTest::slavePiece(shirt.piece, 4);
        // The second argument gives the role in the block, 2 for a member and 1 for a master; the
        // third is the relation and the last the block number.
        Set_Info_Block_GrPolys_Dans_Poly(shirt.polygon(), 2, 0, 4);
        EXPECT_EQ(OpenPlotGenerator().addCurveTextToList(shirt.polygon(), &shirt.marker.drawing(), shirt.fabric(),
                                                         false, true, 1),
                  QStringList{QStringLiteral(" ##Block 4")});
        // A master shows them after; with the block test skipped nothing remains.
        Set_Info_Block_GrPolys_Dans_Poly(shirt.polygon(), 1, 0, 4);
        EXPECT_EQ(OpenPlotGenerator().addCurveTextToList(shirt.polygon(), &shirt.marker.drawing(), shirt.fabric(),
                                                         false, true, 1),
                  QStringList{QStringLiteral(" Block 4##")});
        EXPECT_TRUE(OpenPlotGenerator()
                        .addCurveTextToList(shirt.polygon(), &shirt.marker.drawing(), shirt.fabric(), true, true, 1)
                        .isEmpty());
    }
    {
        // A member shows the block's sizes, name and fabric instead of the piece's;
        // with relation 3 its own size and the block's sizes among the items.
        PlotTest::ShirtMarker shirt;
        // Asks for the size both as a line of its own and as item 2 of the name line, so that the
        // two relations below can be told apart.
        infoRows({e_Info_Taille, e_Info_Nom_Piece, e_Info_Piece_2, e_Info_Piece_6, e_Info_Quantite});
        CDbLinkedBlockObject* block = LaybookTest::slavePiece(shirt.piece, 4);
        block->Set_Sizes_Block(QStringLiteral("38-40"));
        block->Set_Nom_Block(QStringLiteral("BLK"));
        block->Set_Fabric_Id_Block(QStringLiteral("F1"));
        // Differs from the quantity of 1 seen for a piece without a block, so " 3 Single" proves
        // that the block's quantity is used.
        block->Quantite = 3;
        Set_Info_Block_GrPolys_Dans_Poly(shirt.polygon(), 2, 0, 4);
        // With relation 0 the block's sizes stand on the size line, and item 2 adds nothing to the
        // name line, which reads " BLK F1".
        EXPECT_EQ(JobTest::joined(OpenPlotGenerator().addCurveTextToList(shirt.polygon(), &shirt.marker.drawing(),
                                                                          shirt.fabric(), false, true, 1)),
                  JobTest::joined({QStringLiteral("38-40"), QStringLiteral(" BLK F1"), QStringLiteral(" 3 Single")}));
        // Relation 3 moves 38-40 into the name line between name and fabric, and the size line
        // goes back to the piece's own 38. Quantity and block stay the same.
        Set_Info_Block_GrPolys_Dans_Poly(shirt.polygon(), 2, 3, 4);
        EXPECT_EQ(JobTest::joined(OpenPlotGenerator().addCurveTextToList(shirt.polygon(), &shirt.marker.drawing(),
                                                                          shirt.fabric(), false, true, 1)),
                  JobTest::joined({QStringLiteral("38"), QStringLiteral(" BLK 38-40 F1"), QStringLiteral(" 3 Single")}));
    }
    {
        // A cut-down piece adds its twin's group of lines; the twin's bundle item
        // carries a blank.
        PlotTest::ShirtMarker shirt;
        infoRows({e_Info_Taille, e_Info_Bundle, e_Info_Quantite, e_Info_Etat});
        LaybookTest::Placement second;
        second.bundle = 'A';
        second.paired = true;
        CDbPolygone* twin = LaybookTest::attachSecondPart(shirt.marker, 1, shirt.polygon(), shirt.piece, 2, second);
        twin->Sur_Pli = false;
        shirt.polygon()->Bundle_Lettre = 'A';
        shirt.polygon()->Paire = true;
        // With Sur_Pli on for the piece and off for its twin the state line ends in "Fold"; the
        // case below leaves both unset and gets "Cut Down" alone.
        shirt.polygon()->Sur_Pli = true;
        // The piece's lines come first, then the twin's size and quantity, and the state once at
        // the end. The twin writes "40 A/ A" where the piece writes "38A/A".
        EXPECT_EQ(JobTest::joined(OpenPlotGenerator().addCurveTextToList(shirt.polygon(), &shirt.marker.drawing(),
                                                                          shirt.fabric(), false, true, 1)),
                  JobTest::joined({QStringLiteral("38A/A"), QStringLiteral(" 1 Single"), QStringLiteral("40 A/ A"),
                                   QStringLiteral(" 1 Single"), QStringLiteral("Cut Down Fold")}));
    }
    {
        // On a fabric without pieces only the message, the twin's size and bundle
        // and the state remain.
        LaybookTest::MarkerFixture marker;
        marker.drawing().Titre = QStringLiteral("Rush");
        // Quantity and designation are asked for as well, to show that they drop out when the
        // fabric has no piece to take them from.
        infoRows({e_Info_Taille, e_Info_Bundle, e_Info_Quantite, e_Info_Designation, e_Info_Etat, e_Message,
                  e_Message_Toutes_Pieces});
        CDbPolygone polygon(0, 0, 0, 0);
        polygon.No_Grandeur = 3;
        polygon.Bundle_Lettre = 'B';
        auto* twin = new CDbPolygone(0, 0, 0, 0);
        twin->No_Grandeur = 5;
        twin->Bundle_Lettre = 'C';
        polygon.Poly_Cut_Down = twin;
        // The polygon's own size 3 and bundle B do not appear; "5 C" comes from the twin, again
        // with the blank before the letter and without a second letter, since the twin is not
        // paired.
        EXPECT_EQ(JobTest::joined(OpenPlotGenerator().addCurveTextToList(&polygon, &marker.drawing(), marker.fabric(1),
                                                                          false, true, 1)),
                  JobTest::joined({QStringLiteral(" Rush"), QStringLiteral("5 C"), QStringLiteral("Cut Down")}));
    }
}
