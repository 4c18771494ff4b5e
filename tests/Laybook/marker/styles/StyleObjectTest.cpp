// Styles: their link to the pattern file and its record, their construction and nest,
// the style table, matching a new style description, recomputing a piece's sizes
// from a nest, the grading nest a breakdown list generates, and the statistics table.

#include "Laybook/marker/styles/StyleObject.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace KivSystem;
using KivTest::expectThrow;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::MarkerFixture;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

std::string const kUnexpectedStyle = "Unexpected error.";
std::string const kInvalidStyle = "Invalid Operation";

// One shown size per break, numbered as given.
t_Gradation* nest(std::vector<short> const& numbers, short base = 1)
{
    auto* made = new t_Gradation();
    for (short number : numbers)
        made->Ajoute_Grandeur_Info(t_Grandeur_Info(number, 3, QStringLiteral("N%1").arg(number), true));
    made->Index_Grandeur_Base = base;
    return made;
}

// The style the link records below are written from.
std::unique_ptr<CDbStyleObject> linkedStyle(QString const& path)
{
    std::unique_ptr<CDbStyleObject> style(new CDbStyleObject(1));
    style->Set_Nom_Fichier_Original_Link_Info(QStringLiteral("C:/pat/Style1.kiv"));
    style->Set_Date_Modif_Link_Info(1600000000);
    style->Active_Link_Info();
    style->Set_FileLink_Info(path);
    return style;
}

class StyleLinkRecord : public ::testing::Test
{
protected:
    void SetUp() override { LaybookTest::useLatin1CompatCodec(); }
    void TearDown() override { LaybookTest::forgetCompatCodec(); }
};

} // namespace

TEST(Style, NameLinkAndPasswordFields)
{
    CDbStyleObject style(1);
    EXPECT_TRUE(style.Get_Style_Name().isEmpty());
    style.Set_Nom_Fichier_Original_Link_Info(QStringLiteral("Shirt.kiv"));
    EXPECT_EQ(style.Get_Style_Name(), QStringLiteral("Shirt.kiv"));
    EXPECT_EQ(style.Nom_Fichier_Original_Link_Info(), QStringLiteral("Shirt.kiv"));

    EXPECT_FALSE(style.Link_Info->Existe);
    style.Set_FileLink_Info(QStringLiteral("/p/shirt.pat"));
    EXPECT_TRUE(style.Link_Info->Existe);
    // An empty path keeps what was known of the file.
    style.Set_FileLink_Info(QString());
    EXPECT_TRUE(style.Link_Info->Existe);
    QString path = QStringLiteral("x");
    style.Avoir_LinkFile(&path);
    EXPECT_TRUE(path.isEmpty());

    style.Set_Date_Modif_Link_Info(1600000000);
    EXPECT_EQ(style.Date_Modif_Link_Info(), 1600000000ul);
    EXPECT_FALSE(style.Est_Linked());
    style.Active_Link_Info();
    EXPECT_TRUE(style.Est_Linked());
    style.UnLink_Info();
    EXPECT_FALSE(style.Est_Linked());

    style.setLinkedFilePassword(QStringLiteral("s3cret"));
    EXPECT_EQ(style.getLinkedFilePassword(), QStringLiteral("s3cret"));
}

TEST(Style, ABlockStyleIsKnownByItsName)
{
    CDbStyleObject style(1);
    EXPECT_FALSE(style.Est_Un_Style_Block());
    style.Set_Nom_Fichier_Original_Link_Info(QStringLiteral("Block Style"));
    EXPECT_TRUE(style.Est_Un_Style_Block());
}

TEST(Style, ANewStyleHasItsListsOfZeroSizes)
{
    CDbStyleObject style(2, 3, 4, nest({1, 2, 3}));
    ASSERT_EQ(style.Get_Nb_LGL(), 2);
    ASSERT_NE(style.Gradation, nullptr);
    for (short p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(style.Get_Index_Tissu_L_BreakDowns(p), 0);
        ASSERT_EQ(style.Get_Nb_Grandeurs_Style_L_BreakDowns(p), 3);
        for (short size = 0; size < 3; ++size) {
            EXPECT_EQ(style.Get_Numero_Grandeur_L_BreakDowns(p, size), 0);
            ASSERT_EQ(style.Get_Nb_Layers_L_BreakDowns(p, size), 4);
            for (short layer = 0; layer < 4; ++layer)
                EXPECT_EQ(style.Get_Qte_BreakDown_Grandeur_Layer(p, size, layer), 0);
        }
    }
    CDbStyleObject empty(2);
    EXPECT_EQ(empty.Get_Nb_LGL(), 2);
    EXPECT_FALSE(empty.A_Une_Liste_Grandeurs_Layer_Data(1));
    EXPECT_EQ(empty.Get_LGL(0), nullptr);
    EXPECT_EQ(empty.Gradation, nullptr);
    EXPECT_NE(empty.Link_Info, nullptr);
}

// A refused style frees the nest it was handed with everything it had built: the
// caller never frees it (the leak checker sees both sides of that).
TEST(Style, ARefusedStyleTakesTheNestWithIt)
{
    struct Row
    {
        short fabrics, sizes, layers;
        char const* text;
    };
    Row const rows[] = {
        {2, 3, 0, "Unexpected error:fail to add fabric."},
        {3, 2, -1, "Unexpected error:fail to add fabric."},
        {0, 3, 2, "Unexpected error."},
        {2, 0, 2, "Unexpected error."},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.text);
        expectThrow<FatalError>([&] { CDbStyleObject(row.fabrics, row.sizes, row.layers, nest({1, 2})); }, row.text);
    }
    expectThrow<FatalError>([] { CDbStyleObject(0); }, kUnexpectedStyle);
    expectThrow<FatalError>([] { CDbStyleObject(-1); }, kUnexpectedStyle);
}

TEST(Style, HandingOverANestFreesTheOldOneUnlessItIsTheSame)
{
    CDbStyleObject style(1, 2, 1, nest({5, 6}));
    t_Gradation* const held = style.Gradation;
    // The nest held: nothing is freed (the address checker would see it used after).
    style.Set_Grading_Style(held);
    ASSERT_EQ(style.Gradation, held);
    EXPECT_EQ(style.Gradation->Get_Numero_Grandeur(1), 6);
    // Another nest replaces it and the first goes (the leak checker sees it freed).
    style.Set_Grading_Style(nest({7}));
    EXPECT_EQ(style.Gradation->Get_Numero_Grandeur(0), 7);
    style.Set_Grading_Style(nullptr);
    EXPECT_EQ(style.Gradation, nullptr);
}

// The link record of a linked style named "C:/pat/Style1.kiv", dated 1600000000,
// strings below version 5000 in ISO 8859-1.
TEST_F(StyleLinkRecord, GoldenBytes)
{
    struct Row
    {
        char const* what;
        QString path;
        short version;
        bool clearLinked;
        char const* bytes;
    };
    QString const name = QStringLiteral("C:/pat/Style1.kiv");
    QByteArray utf16;
    for (QChar c : name)
        utf16 += QByteArray::fromHex(QByteArray::number(c.unicode(), 16).rightJustified(4, '0'));
    Row const rows[] = {
        {"empty path", QString(), 4500, false, "00000000 0000 5F5E1000 0001 000B 0A 5374796C65312E6B6976"},
        {"path abc", QStringLiteral("abc"), 4500, false,
         "00000000 0011 00000000 00000000 616263 5F5E1000 0001 000B 0A 5374796C65312E6B6976"},
        {"linked flag cleared", QString(), 3999, true, "00000000 0000 5F5E1000 0000 000B 0A 5374796C65312E6B6976"},
        {"string form", QStringLiteral("abc"), 5000, false, "00000006 0061 0062 0063 5F5E1000 0001 00000022"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<CDbStyleObject> style = linkedStyle(row.path);
        QByteArray expected = fromHexText(row.bytes);
        if (row.version >= 5000)
            expected += utf16;
        QByteArray const written
            = recordBytes([&](QDataStream& s) { style->writeLinkInfo(s, row.version, row.clearLinked); });
        EXPECT_EQ(hexText(written), hexText(expected));
    }
}

// The password opened the pattern file; it stays in memory only.
TEST_F(StyleLinkRecord, ThePasswordIsNoPartOfTheRecord)
{
    for (short version : {short(4500), short(5000)}) {
        SCOPED_TRACE(version);
        std::unique_ptr<CDbStyleObject> plain = linkedStyle(QStringLiteral("/p/a.pat"));
        std::unique_ptr<CDbStyleObject> locked = linkedStyle(QStringLiteral("/p/a.pat"));
        locked->setLinkedFilePassword(QStringLiteral("s3cret"));
        QByteArray const withPassword = recordBytes([&](QDataStream& s) { locked->writeLinkInfo(s, version, false); });
        EXPECT_EQ(withPassword, recordBytes([&](QDataStream& s) { plain->writeLinkInfo(s, version, false); }));
        EXPECT_FALSE(withPassword.contains("s3cret"));
        // Reading a record back leaves the password as it was.
        Reading in(withPassword);
        plain->setLinkedFilePassword(QStringLiteral("kept"));
        plain->readLinkInfo(in.stream, version, version >= 5000 ? e_Format_Link_String : e_Format_Link_Bloc);
        EXPECT_EQ(plain->getLinkedFilePassword(), QStringLiteral("kept"));
    }
}

TEST_F(StyleLinkRecord, ReadingTheForms)
{
    // The legacy block form with no path.
    {
        std::unique_ptr<CDbStyleObject> style = linkedStyle(QStringLiteral("/old"));
        Reading in(fromHexText("00000000 0000 00000007 0000 0006 05 532E6B6976"));
        style->readLinkInfo(in.stream, 4500, e_Format_Link_Bloc);
        EXPECT_EQ(in.position(), 20);
        QString path = QStringLiteral("x");
        style->Avoir_LinkFile(&path);
        EXPECT_TRUE(path.isEmpty());
        EXPECT_EQ(style->Date_Modif_Link_Info(), 7ul);
        EXPECT_FALSE(style->Est_Linked());
        EXPECT_EQ(style->Get_Style_Name(), QStringLiteral("S.kiv"));
    }
    // What the string form writes it reads back whole.
    {
        std::unique_ptr<CDbStyleObject> written = linkedStyle(QStringLiteral("/p/a.pat"));
        QByteArray const bytes = recordBytes([&](QDataStream& s) { written->writeLinkInfo(s, 5000, false); });
        CDbStyleObject back(1);
        Reading in(bytes);
        back.readLinkInfo(in.stream, 5000, e_Format_Link_String);
        QString path;
        back.Avoir_LinkFile(&path);
        EXPECT_EQ(path, QStringLiteral("/p/a.pat"));
        EXPECT_TRUE(back.Est_Linked());
        EXPECT_EQ(back.Date_Modif_Link_Info(), 1600000000ul);
        EXPECT_EQ(back.Get_Style_Name(), QStringLiteral("C:/pat/Style1.kiv"));
    }
    // A block shorter than its own header, and a record cut short, change nothing.
    for (char const* bytes :
         {"00000000 0005 00000007 0000 0006 05 532E6B6976", "00000000 0000 00000007 0000 0006 05 53"}) {
        SCOPED_TRACE(bytes);
        std::unique_ptr<CDbStyleObject> style = linkedStyle(QStringLiteral("/old"));
        Reading in(fromHexText(bytes));
        try {
            style->readLinkInfo(in.stream, 4500, e_Format_Link_Bloc);
        } catch (FatalError const& e) {
            EXPECT_EQ(std::string(e.what()), "Reading error.");
        }
        QString path;
        style->Avoir_LinkFile(&path);
        EXPECT_EQ(path, QStringLiteral("/old"));
        EXPECT_EQ(style->Date_Modif_Link_Info(), 1600000000ul);
        EXPECT_TRUE(style->Est_Linked());
        EXPECT_EQ(style->Get_Style_Name(), QStringLiteral("C:/pat/Style1.kiv"));
    }
}

TEST(StyleTable, AddingRemovingAndFindingLists)
{
    CDbStyleObjectTable table;
    expectThrow<AssertionError>([&] { table.Ajoute_Un_Style(nullptr); }, kInvalidStyle);
    for (char const* name : {"A", "B", "C"}) {
        auto* style = new CDbStyleObject(1, 1, 1, nullptr);
        style->Set_Nom_Fichier_Original_Link_Info(QString::fromLatin1(name));
        style->Set_Index_Tissu_L_BreakDowns(0, 1);
        table.Ajoute_Un_Style(style);
    }
    ASSERT_EQ(table.size(), 3);
    for (short outside : {short(0), short(4)}) {
        EXPECT_THROW(table.Eliminer_Un_Style(outside), std::out_of_range) << outside;
        EXPECT_EQ(table.size(), 3);
    }
    table.Eliminer_Un_Style(1);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table.Get_Style(0)->Get_Style_Name(), QStringLiteral("B"));
    EXPECT_EQ(table.Get_Style(1)->Get_Style_Name(), QStringLiteral("C"));

    short code = -1;
    EXPECT_EQ(table.Trouver_Liste_Grandeurs_Layer_Liste_Styles(1, 1, &code), table.Get_Style(1)->Get_LGL(0));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(table.Trouver_Liste_Grandeurs_Layer_Liste_Styles(1, 0, &code), nullptr);
    EXPECT_EQ(code, 3047);
    EXPECT_THROW(table.Trouver_Liste_Grandeurs_Layer_Liste_Styles(2, 1, &code), std::out_of_range);
    EXPECT_THROW(table.Trouver_Liste_Grandeurs_Layer_Liste_Styles(-1, 1, &code), std::out_of_range);
}

// Lists are found by the fabric number they carry, whatever their position.
TEST(StyleLists, TheListOfAFabric)
{
    CDbStyleObject style(1);
    style.Ajoute_Sur_Liste_De_BreakDowns_Par_Tissu(new CDbLayerGrandeursObjectTable(1, 1));
    style.Ajoute_Sur_Liste_De_BreakDowns_Par_Tissu(new CDbLayerGrandeursObjectTable(1, 1));
    style.Set_Index_Tissu_L_BreakDowns(1, 2);
    style.Set_Index_Tissu_L_BreakDowns(2, 1);
    short code = -1;
    EXPECT_EQ(style.Trouver_Liste_Grandeurs_Layer(1, &code), style.Get_LGL(2));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(style.Trouver_Liste_Grandeurs_Layer(2, &code), style.Get_LGL(1));
    EXPECT_EQ(style.Trouver_Liste_Grandeurs_Layer(3, &code), nullptr);
    EXPECT_EQ(code, 0);
    for (short fabric : {short(0), short(-1)}) {
        code = -1;
        EXPECT_EQ(style.Trouver_Liste_Grandeurs_Layer(fabric, &code), nullptr);
        EXPECT_EQ(code, 3047);
    }
    // A new table drops every list (the leak checker sees them go).
    style.Nouvelle_Liste_De_BreakDowns_Par_Tissu_Data();
    EXPECT_EQ(style.Get_Nb_LGL(), 0);
    EXPECT_THROW(style.Get_LGL(0), std::out_of_range);
}

// The generated nest: base at half the size count rounded up, break 2 before it,
// 3 at it, 4 after it; numbers and names from the list.
TEST(StyleLists, TheNestAListGenerates)
{
    struct Row
    {
        short sizes, base;
    };
    for (Row const& row : {Row{1, 1}, Row{2, 1}, Row{3, 2}, Row{4, 2}, Row{5, 3}}) {
        SCOPED_TRACE(row.sizes);
        CDbStyleObject style(1, row.sizes, 1, nullptr);
        style.Set_Index_Tissu_L_BreakDowns(0, 1);
        for (short i = 0; i < row.sizes; ++i) {
            style.Set_Numero_Grandeur_L_BreakDowns(0, i, short(30 + 2 * i));
            style.Set_Appellation_Grandeur_L_BreakDowns(0, i, QStringLiteral("T%1").arg(i));
        }
        short err = -1;
        std::unique_ptr<t_Gradation> made(Generer_Nid_Gradation_KIV(&style, 1, &err));
        EXPECT_EQ(err, 0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Index_Grandeur_Base, row.base);
        ASSERT_EQ(made->Nid_Nb_Grandeurs(), row.sizes);
        for (short i = 0; i < row.sizes; ++i) {
            short const index = short(i + 1);
            EXPECT_EQ(made->Get_Cassure(i), index < row.base ? 2 : index == row.base ? 3 : 4) << index;
            EXPECT_EQ(made->Get_Numero_Grandeur(i), 30 + 2 * i);
            QString name;
            made->Get_Appellation(i, name);
            EXPECT_EQ(name, QStringLiteral("T%1").arg(i));
        }
    }
}

// Only the size numbers, in order, decide whether a style fits a new description; a
// style without a list for the fabric does not, and says nothing.
TEST(StyleMatching, SizeNumbersInOrder)
{
    MarkerFixture f({true, true}, 2);
    short const first
        = f.addStyle(QStringLiteral("A"),
                     {{2, QStringLiteral("a"), {1}}, {4, QStringLiteral("b"), {}}, {3, QStringLiteral("c"), {}}});
    short const second
        = f.addStyle(QStringLiteral("B"),
                     {{2, QStringLiteral("x"), {5, 5}}, {3, QStringLiteral("y"), {}}, {4, QStringLiteral("z"), {}}});
    short const third = f.addStyle(QStringLiteral("C"), {{2, QStringLiteral("x"), {}}}, {2});
    CDbMarkerDrawing& d = f.drawing();
    CDbNewStyleObject wanted(QStringLiteral("/p/new.pat"), -3, 4500, 1, 0, nest({2, 3, 4}), 1, 2);
    CDbNewStyleObject shorter(QStringLiteral("/p/new.pat"), -3, 4500, 1, 0, nest({2, 3}), 1, 2);

    struct Row
    {
        char const* what;
        short style;
        CDbNewStyleObject const* description;
        bool matches;
    };
    Row const rows[] = {
        {"same numbers, other names and quantities", second, &wanted, true},
        {"numbers in another order", first, &wanted, false},
        {"fewer sizes", second, &shorter, false},
        {"no list for the fabric", third, &wanted, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        short code = -1;
        EXPECT_EQ(d.Avoir_Style(short(row.style - 1))->NS_Match_Ce_Style(*row.description, 1, &code), row.matches);
        EXPECT_EQ(code, 0);
    }

    short code = -1;
    EXPECT_TRUE(NS_Match_Style_Existant(&d, nullptr, wanted, &code));
    EXPECT_EQ(code, 0);
    // The candidate is tried first, then the table.
    EXPECT_TRUE(NS_Match_Style_Existant(&d, d.Avoir_Style(short(second - 1)), wanted, &code));
    EXPECT_TRUE(NS_Match_Style_Existant(&d, d.Avoir_Style(short(first - 1)), wanted, &code));
    CDbNewStyleObject other(QStringLiteral("/p/other.pat"), -3, 4500, 1, 0, nest({9}), 1, 2);
    EXPECT_FALSE(NS_Match_Style_Existant(&d, nullptr, other, &code));
    EXPECT_EQ(code, 0);
    // On the current fabric only.
    d.Set_Tissu_Courant(2);
    EXPECT_FALSE(NS_Match_Style_Existant(&d, nullptr, wanted, &code));
    EXPECT_EQ(code, 0);
    // No fabric: the lookup's code ends the search.
    d.Set_Tissu_Courant(0);
    EXPECT_FALSE(NS_Match_Style_Existant(&d, d.Avoir_Style(short(second - 1)), wanted, &code));
    EXPECT_EQ(code, 3047);
    EXPECT_FALSE(NS_Match_Style_Existant(nullptr, nullptr, wanted, &code));
    EXPECT_EQ(code, 3000);
}

// The description a match is made against: one list per fabric with the nest's sizes.
TEST(StyleMatching, ADescriptionListsTheNestsSizes)
{
    CDbNewStyleObject description(QStringLiteral("/p/new.pat"), -3, 4500, 1, 12, nest({36, 38}), 2, 3);
    EXPECT_EQ(description.Nom, QStringLiteral("/p/new.pat"));
    EXPECT_EQ(description.Sorte_Source, -3);
    EXPECT_EQ(description.Version_Patron, 4500);
    EXPECT_EQ(description.Flag_Fichier, 1);
    EXPECT_EQ(description.Position_Groupes, 12);
    EXPECT_EQ(description.textCodecIndex(), 0);
    EXPECT_TRUE(description.Mot_De_Passe.isEmpty());
    ASSERT_EQ(description.Get_Nb_LGL(), 2);
    CDbLayerGrandeursObjectTable const* list = description.Get_LGL(1);
    EXPECT_EQ(list->No_Tissu, 0);
    ASSERT_EQ(list->Get_Nb_Grandeurs_Style(), 2);
    EXPECT_EQ(list->Get_Grandeur_Style(1)->No_Grandeur, 38);
    EXPECT_EQ(list->Get_Grandeur_Style(1)->Appellation, QStringLiteral("N38"));
    EXPECT_EQ(list->Get_Grandeur_Style(1)->Get_Nb_Layers(), 3);
    EXPECT_THROW(description.Get_LGL(2), std::out_of_range);
    // A layer count below 1 refuses the description; the nest goes with it.
    expectThrow<FatalError>([] { CDbNewStyleObject(QStringLiteral("n"), 0, 0, 0, 0, nest({1}), 1, 0); },
                            "Unexpected error:invalid layers of the size of the new list.");
    CDbNewStyleObject none(QStringLiteral("n"), 0, 0, 0, 0, nest({1}), 0, 0);
    EXPECT_EQ(none.Get_Nb_LGL(), 0);
}

// A piece's sizes follow a new nest: area, rectangle and, where the record keeps
// one, contour.
TEST(StylePieces, RecomputingTheSizesFromANewNest)
{
    MarkerFixture f({true});
    short const style
        = f.addStyle(QStringLiteral("A"),
                     {{1, QStringLiteral("S"), {1}}, {2, QStringLiteral("M"), {1}}, {3, QStringLiteral("L"), {1}}});
    CDbPieceObject* piece = f.addPiece(1, style, 10, 4, {true, 1, 1.0});
    EXPECT_DOUBLE_EQ(piece->Get_Piece_Grandeur(1)->Aire, 36.0);
    Detruire_Liste_De_Vecteurs(&piece->Get_Piece_Grandeur(3)->Contour);

    // Base 1 now: sizes 10, 11 and 12 wide.
    t_Gradation moved = LaybookTest::nestOfBreaks({3, 4, 4}, 1);
    short code = -1;
    Recalculer_Parametres_Pieces_Grandeurs(&f.drawing(), &moved, false, piece, &code);
    EXPECT_EQ(code, 0);
    double const widths[] = {10.0, 11.0, 12.0};
    for (short i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(i);
        EXPECT_NEAR(record->Aire, widths[i - 1] * 4.0, 1e-9);
        EXPECT_NEAR(record->Rect_Englobant.Droite, widths[i - 1], 1e-3);
        if (i < 3) {
            ASSERT_NE(record->Contour, nullptr);
            EXPECT_DOUBLE_EQ((*record->Contour)[1].x, widths[i - 1]);
        }
    }
    EXPECT_EQ(piece->Get_Piece_Grandeur(3)->Contour, nullptr);

    // A nest without sizes changes nothing.
    t_Gradation empty;
    Recalculer_Parametres_Pieces_Grandeurs(&f.drawing(), &empty, false, piece, &code);
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(piece->Get_Piece_Grandeur(1)->Aire, 40.0);
    // More sizes than the piece has: the sizes it has are done, then it stops.
    t_Gradation longer = LaybookTest::nestOfBreaks({3, 4, 4, 4}, 1);
    expectThrow<FatalError>([&] { Recalculer_Parametres_Pieces_Grandeurs(nullptr, &longer, true, piece, &code); },
                            kUnexpectedStyle);
    expectThrow<AssertionError>([&] { Recalculer_Parametres_Pieces_Grandeurs(nullptr, &longer, true, nullptr, &code); },
                                kInvalidStyle);
}

// An outline without a point has no rectangle: the first size throws, its record keeps
// what it held and the contour computed for it is freed (the leak checker of the
// sanitizer build watches that).
TEST(StylePieces, RecomputingAPieceWithoutContour)
{
    MarkerFixture f({true});
    short const style = f.addStyle(QStringLiteral("A"), {{1, QStringLiteral("S"), {1}}});
    CDbPieceObject* piece = f.addPiece(1, style, 10, 4);
    // The rectangle waits aside while an empty outline stands in for it.
    Gabarit_Objet* const rectangle = Premier_Gabarit_Du_Groupe(piece);
    Retirer_Un_Gabarit_Du_Groupe(piece, rectangle);
    Gabarit_Objet* empty = Nouveau_Gabarit();
    Ajouter_Un_Gabarit_Au_Groupe(piece, empty);

    t_Gradation nest = LaybookTest::nestOfBreaks({3}, 1);
    short code = -1;
    expectThrow<AssertionError>([&] { Recalculer_Parametres_Pieces_Grandeurs(&f.drawing(), &nest, false, piece, &code); },
                                kInvalidStyle);
    EXPECT_DOUBLE_EQ(piece->Get_Piece_Grandeur(1)->Aire, 40.0);

    Retirer_Un_Gabarit_Du_Groupe(piece, empty);
    Detruire_Gabarit(&empty);
    Ajouter_Un_Gabarit_Au_Groupe(piece, rectangle);
}

TEST(StyleAttributes, FiveOwnValuesAndOnePerStyle)
{
    CDbStylesAttributsObjectTable table(2);
    ASSERT_EQ(table.Styles.size(), 2);
    table.Styles[1] = new CDbStyleAttributObject(3);
    for (short i = 0; i < 5; ++i)
        table.Get_Attribut_Selon_Index(i)->Aire = i + 1;
    table.Styles[1]->Attributs[2].Longueur_1 = 7.0;
    for (short outside : {short(-1), short(5)})
        expectThrow<AssertionError>([&] { table.Get_Attribut_Selon_Index(outside); }, kInvalidStyle);
    table.Set_A_Zero_Attribut_Style();
    for (short i = 0; i < 5; ++i)
        EXPECT_EQ(table.Get_Attribut_Selon_Index(i)->Aire, 0.0);
    EXPECT_EQ(table.Styles[1]->Attributs[2].Longueur_1, 0.0);
}
