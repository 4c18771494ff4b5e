// The information text of a placed piece in job documents: the main text chosen by
// the marker plot options, the text of an attached cut-down part, the state text,
// the marker message, and where each is written.

#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

#include <initializer_list>
#include <memory>

using namespace KivSystem;
using JobTest::TestGenerator;

namespace {

class JobPieceText : public JobTest::FreshJobState
{};

// Every piece-information and message flag off, then the given ones on.
void showOnly(std::initializer_list<e_Option_Marker> flags)
{
    CDbMarkerOptions& options = Current_Plotting_Options_Marker();
    for (int flag = e_Info_Fichier_Style; flag <= e_Info_Designation; ++flag)
        options.Set_Option(e_Option_Marker(flag), false);
    for (e_Option_Marker flag : {e_Message, e_Message_Toutes_Pieces, e_Message_Premieres_Pieces})
        options.Set_Option(flag, false);
    for (e_Option_Marker flag : flags)
        options.Set_Option(flag, true);
}

// A 40 by 20 piece of size 10 ("M"), two per garment, placed at the origin; its
// information text stands 3 above the centre of the size, and the polygon keeps its
// text centre at (7, 3).
struct Scene
{
    explicit Scene(bool single = false)
    {
        short const style = marker.addStyle(QStringLiteral("/patterns/shirt.pat"), {{10, QStringLiteral("M"), {1}}});
        piece = marker.addPiece(1, style, 40, 20, {single, 2});
        polygon = marker.place(1, 1, piece, 1)->Premier_Poly;
        piece->Textes.append(new t_Texte_KIV());
        informationAt(20, 13);
        polygon->Centre.Direction_Notch_X = 7;
        polygon->Centre.Direction_Notch_Y = 3;
    }

    void informationAt(double x, double y)
    {
        piece->Textes.front()->center()->x = x;
        piece->Textes.front()->center()->y = y;
    }

    // Each written text as "content@x,y" (and the size when it is not 18).
    QStringList write(bool ignoreBlock = false, bool withMessage = true, short position = 1)
    {
        TestGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        QDomElement object = generator.curDomDoc().createElement(QStringLiteral("object"));
        generator.exportPolyInfoText(object, SvgOptions(), &marker.drawing(), marker.fabric(1), polygon, 18,
                                     ignoreBlock, withMessage, position);
        job.appendChild(object);
        JobTest::expectWellFormedJob(generator.curDomDoc());
        QStringList texts;
        for (QDomElement e = object.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            EXPECT_EQ(e.tagName(), QStringLiteral("text"));
            QString text = e.text() + QLatin1Char('@') + e.attribute(QStringLiteral("x")) + QLatin1Char(',')
                + e.attribute(QStringLiteral("y"));
            if (e.attribute(QStringLiteral("fontSize")) != QLatin1String("18"))
                text += QLatin1Char('#') + e.attribute(QStringLiteral("fontSize"));
            texts << text;
        }
        return texts;
    }

    LaybookTest::MarkerFixture marker;
    CDbPieceObject* piece = nullptr;
    CDbPolygone* polygon = nullptr;
};

// One line is 2 high with an interline of 0.4: a text of L lines centred on the
// anchor at y starts at y - 1.2.
QString at(char const* text, double x, double y)
{
    return QStringLiteral("%1@%2,%3").arg(QString::fromUtf8(text)).arg(x).arg(y);
}

} // namespace

TEST_F(JobPieceText, MainTextItems)
{
    struct Row
    {
        char const* what;
        std::initializer_list<e_Option_Marker> flags;
        bool single;
        bool paired;
        char const* text;
    };
    const Row rows[] = {
        {"size and bundle", {e_Info_Taille, e_Info_Bundle}, false, false, "10A"},
        {"a paired polygon repeats its bundle", {e_Info_Taille, e_Info_Bundle}, false, true, "10A/A"},
        {"nothing shown: an empty text all the same", {}, false, false, ""},
        {"the quantity moves the identifier and fabric items to the end",
         {e_Info_Taille, e_Info_Bundle, e_Info_Piece_0, e_Info_Piece_5, e_Info_Piece_6, e_Info_Quantite},
         false,
         true,
         "10A/A\n FRONT\n 2 Paired\n S6\n S5"},
        {"a single piece", {e_Info_Quantite}, true, false, " 2 Single"},
        {"the size's display name", {e_Info_Taille, e_Info_Designation}, false, false, "10\n M"},
        {"the pattern file of the style", {e_Info_Fichier_Style}, false, false, " shirt.pat"},
    };
    for (auto const& row : rows) {
        Scene scene(row.single);
        scene.piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Libre_0, QStringLiteral("FRONT"));
        scene.piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant, QStringLiteral("S5"));
        scene.piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, QStringLiteral("S6"));
        scene.polygon->Bundle_Lettre = 'A';
        scene.polygon->Paire = row.paired;
        showOnly(row.flags);
        EXPECT_EQ(scene.write(), QStringList{at(row.text, 20, 11.8)}) << row.what;
    }
}

TEST_F(JobPieceText, WhereTheMainTextStands)
{
    // The information text's place in the piece when it falls inside the contour,
    // the polygon's text centre otherwise.
    Scene scene;
    showOnly({e_Info_Taille});
    EXPECT_EQ(scene.write(), QStringList{at("10", 20, 11.8)});
    scene.informationAt(20, 40);
    EXPECT_EQ(scene.write(), QStringList{at("10", 7, 1.8)});

    // A piece the fabric does not have: nothing at all.
    scene.informationAt(20, 13);
    scene.polygon->Index_Piece = 9;
    EXPECT_TRUE(scene.write().isEmpty());

    // A piece of style 0 has no style to read.
    scene.polygon->Index_Piece = 1;
    scene.piece->Set_No_Style_Piece(0);
    EXPECT_THROW(scene.write(), FatalError);
    scene.piece->Set_No_Style_Piece(1);
}

TEST_F(JobPieceText, MarkerMessage)
{
    struct Row
    {
        bool all;
        bool withMessage;
        short position;
        bool written;
    };
    const Row rows[] = {
        {false, true, 0, false},  {false, true, 1, true}, {false, true, 2, true}, {false, true, 3, false},
        {false, false, 1, false}, {true, true, 0, true},  {true, true, 3, true},  {true, false, 1, false},
    };
    for (auto const& row : rows) {
        Scene scene;
        scene.marker.drawing().Titre = QStringLiteral("HELLO");
        showOnly({e_Message, row.all ? e_Message_Toutes_Pieces : e_Message_Premieres_Pieces});
        Current_Plotting_Options_Marker().Set_Nb_Premieres_Pieces(2);
        EXPECT_EQ(scene.write(false, row.withMessage, row.position),
                  QStringList{at(row.written ? " HELLO" : "", 20, 11.8)})
            << row.all << row.withMessage << row.position;
    }

    // A hybrid fabric has no piece: only the message, at the text centre.
    LaybookTest::MarkerFixture marker;
    marker.drawing().Titre = QStringLiteral("HELLO");
    CDbPolygone polygon(0, 0, 0, 0);
    polygon.No_Grandeur = 10;
    polygon.Centre.Direction_Notch_X = 7;
    polygon.Centre.Direction_Notch_Y = 3;
    showOnly({e_Info_Taille, e_Message, e_Message_Toutes_Pieces});
    TestGenerator generator;
    generator.createDomDocument(QStringLiteral("J"));
    QDomElement object = generator.curDomDoc().createElement(QStringLiteral("object"));
    generator.exportPolyInfoText(object, SvgOptions(), &marker.drawing(), marker.fabric(1), &polygon, 18, false, true,
                                 1);
    EXPECT_EQ(object.childNodes().count(), 1);
    EXPECT_EQ(object.firstChildElement().text(), QStringLiteral(" HELLO"));
    EXPECT_EQ(object.firstChildElement().attribute(QStringLiteral("y")), QStringLiteral("1.8"));
}

TEST_F(JobPieceText, StateText)
{
    struct Row
    {
        char const* what;
        short kind;
        short blockNumber;
        bool folded;
        bool ignoreBlock;
        char const* state;
    };
    const Row rows[] = {
        {"block number behind its marks", 1, 3, false, false, " Block 3##"},
        {"block member: marks in front", 2, 3, false, false, " ##Block 3"},
        {"folded", 0, 0, true, false, " Fold"},
        {"block and fold", 1, 3, true, false, " Block 3## Fold"},
        {"the block is not read", 1, 3, false, true, nullptr},
        {"nothing to say", 0, 0, false, false, nullptr},
    };
    for (auto const& row : rows) {
        Scene scene;
        scene.piece->Set_Linked_Block_Piece(new CDbLinkedBlockObject());
        Set_Info_Block_GrPolys_Dans_Poly(scene.polygon, row.kind, 0, row.blockNumber);
        scene.polygon->Sur_Pli = row.folded;
        showOnly({e_Info_Etat});
        QStringList expected{at("", 20, 11.8)};
        // Half the main text's height above it.
        if (row.state != nullptr)
            expected << at(row.state, 20, 13);
        EXPECT_EQ(scene.write(row.ignoreBlock), expected) << row.what;
    }

    // Only one trailing line break goes, and the empty line before it still counts.
    Scene scene;
    scene.marker.drawing().Titre = QStringLiteral("A\n");
    scene.polygon->Sur_Pli = true;
    showOnly({e_Info_Etat, e_Message, e_Message_Toutes_Pieces});
    EXPECT_EQ(scene.write(), (QStringList{at(" A\n", 20, 11.8), at(" Fold", 20, 14.2)}));
}

TEST_F(JobPieceText, BlockMembersShowTheirBlock)
{
    struct Row
    {
        char const* what;
        short second;
        std::initializer_list<e_Option_Marker> flags;
        char const* text;
    };
    const Row rows[] = {
        {"the block's sizes, name, fabric and quantity",
         1,
         {e_Info_Taille, e_Info_Nom_Piece, e_Info_Piece_2, e_Info_Piece_6, e_Info_Quantite},
         "S-XL\n BLK F1 4 Paired"},
        {"a block of one piece keeps the size and shows the block's sizes as an item",
         3,
         {e_Info_Taille, e_Info_Piece_2},
         "10\n S-XL"},
        // The piece's own items are not in the text: the identifier is only appended.
        {"the identifier comes after the quantity", 1, {e_Info_Quantite, e_Info_Piece_5}, " 4 Paired\n S5"},
    };
    for (auto const& row : rows) {
        Scene scene;
        scene.piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant, QStringLiteral("S5"));
        auto* block = new CDbLinkedBlockObject();
        block->Set_Sizes_Block(QStringLiteral("S-XL"));
        block->Set_Nom_Block(QStringLiteral("BLK"));
        block->Set_Fabric_Id_Block(QStringLiteral("F1"));
        block->Quantite = 4;
        scene.piece->Set_Linked_Block_Piece(block);
        Set_Info_Block_GrPolys_Dans_Poly(scene.polygon, 2, row.second, 3);
        showOnly(row.flags);
        EXPECT_EQ(scene.write(), QStringList{at(row.text, 20, 11.8)}) << row.what;
    }

    // A block member whose piece has no block record: a failed look-up, nothing written.
    Scene lost;
    Set_Info_Block_GrPolys_Dans_Poly(lost.polygon, 2, 1, 3);
    showOnly({e_Info_Taille});
    EXPECT_TRUE(lost.write().isEmpty());
}

TEST_F(JobPieceText, AttachedCutDownPart)
{
    Scene scene;
    scene.polygon->Bundle_Lettre = 'A';
    auto* part = new CDbPolygone(0, 0, 0, 0);
    part->Index_Piece = scene.polygon->Index_Piece;
    part->Index_Grandeur = 1;
    part->No_Grandeur = 12;
    part->Bundle_Lettre = 'B';
    part->Paire = true;
    scene.polygon->Poly_Cut_Down = part;
    showOnly({e_Info_Taille, e_Info_Bundle, e_Info_Etat});
    // The main text moves up by half its height, the part's text down by half of
    // its own; the state text stands above the main text.
    QStringList const written = scene.write();
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written[0], at("10A", 20, 13));
    EXPECT_EQ(written[1], at("12 B/ B", 20, 11.8) + QStringLiteral("#0"));
    EXPECT_EQ(written[2], at("Cut Down", 20, 14.2));

    // A part whose piece is missing ends the writing after the main text.
    part->Index_Piece = 9;
    EXPECT_EQ(scene.write(), QStringList{at("10A", 20, 13)});
}

namespace {

class GeneratorWords : public QTranslator
{
public:
    QString translate(char const* context, char const* source, char const*, int) const override
    {
        if (QByteArray(context) != "KivSystem::CDbKivSvgGenerator")
            return QString();
        for (auto const& [from, to] : {std::pair<char const*, char const*>{"Paired", "Paire"}, {"Fold", "Pli"}}) {
            if (QByteArray(source) == from)
                return QString::fromUtf8(to);
        }
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST_F(JobPieceText, WordsAreTranslatedInTheGeneratorsContext)
{
    GeneratorWords words;
    QCoreApplication::installTranslator(&words);
    Scene scene;
    scene.polygon->Sur_Pli = true;
    showOnly({e_Info_Quantite, e_Info_Etat});
    QStringList const written = scene.write();
    QCoreApplication::removeTranslator(&words);
    EXPECT_EQ(written, (QStringList{at(" 2 Paire", 20, 11.8), at(" Pli", 20, 13)}));
}
