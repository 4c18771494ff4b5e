// The printed text blocks: the page header with its file name spread over lines, the
// fabric information rows, the size and quantity lines, the statistics rows and the
// statistics gathered from the placed pieces, on a recording printer. Expected
// positions come from the metrics of the painter's own font on the same device.

#include "Laybook/render/KivPrinter.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/render/RecordingPrinter.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/units/KivLocale.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineF>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::RecordedCall;
using LaybookTest::RecordingPrinter;

namespace {

// A printer on a 600 x 800 page with margins 20 and 30: the area is 560 wide, the
// value column starts at 140 and is 420 wide. The painter writes in a fixed-pitch
// font of 10 units.
class BlocsPrinter : public ::testing::Test
{
protected:
    BlocsPrinter() : printer(&device)
    {
        QFont font(QStringLiteral("Courier"));
        font.setPixelSize(10);
        printer.painter()->setFont(font);
        metrics.reset(new QFontMetricsF(printer.painter()->font(), &device));
        QFontMetrics const whole(printer.painter()->font(), &device);
        h = static_cast<short>(whole.ascent() + whole.descent() + whole.leading());
        device.engine().calls.clear();
    }
    void TearDown() override
    {
        KivLocale locale;
        locale.setLengthUnitX(LengthUnit::centimeter);
        locale.setLengthUnitY(LengthUnit::centimeter);
        locale.setLengthUnit(LengthUnit::centimeter);
    }

    QRectF area() const { return printer.data().area; }
    QStringList texts() const { return device.texts(); }
    QVector<RecordedCall> textCalls() { return device.engine().callsOf(RecordedCall::Text); }
    QString units() const { return QStringLiteral("Units:") + KivLocale().lengthUnit().shortName(); }
    // Room for the file name beside the units text.
    double room() const { return area().width() - printer.data().indent - metrics->horizontalAdvance(units()); }
    // A name of one repeated letter whose width over the room lies strictly between
    // the bounds.
    QString nameOfRatio(double low, double high) const
    {
        for (int n = 1; n < 2000; ++n) {
            QString const name(n, QLatin1Char('M'));
            double const ratio = metrics->horizontalAdvance(name) / room();
            if (ratio > low && ratio < high)
                return name;
        }
        ADD_FAILURE() << "no name between " << low << " and " << high;
        return QString();
    }

    RecordingPrinter device;
    CDbKivPrinter printer;
    std::unique_ptr<QFontMetricsF> metrics;
    short h = 0;
};

TEST_F(BlocsPrinter, HeaderRowsAndPageNumber)
{
    EXPECT_EQ(area(), QRectF(0, 0, 560, 770));
    short y = 99;
    short page = 0;
    short error = -1;
    printer.printHeaderInfo(QStringLiteral("Marker Design"), QStringLiteral("lay.mkr"), area(), &y, &page, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(page, 1);
    // Row, rule (one unit), file name row.
    EXPECT_EQ(y, 1 + h + 1 + h);
    QStringList const shown = texts();
    for (QString const& text : {QStringLiteral("Marker Design"), QStringLiteral("Page:1"), QStringLiteral("File Name:"),
                                units(), QStringLiteral("lay.mkr")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " in " << shown.join(QLatin1Char('|')).toStdString();
    QVector<RecordedCall> const rules = device.engine().callsOf(RecordedCall::Lines);
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].lines().front(), QLineF(0, 1 + h, 560, 1 + h));

    printer.printHeaderInfo(QString(), QString(), area(), &y, &page, &error);
    EXPECT_EQ(page, 2);
    EXPECT_TRUE(texts().contains(QStringLiteral("Page:2")));
}

TEST_F(BlocsPrinter, HeaderRefusesMissingPointers)
{
    short y = 0;
    short page = 0;
    short error = 0;
    for (int row = 0; row < 2; ++row) {
        try {
            printer.printHeaderInfo(QString(), QString(), area(), row == 0 ? nullptr : &y, row == 1 ? nullptr : &page,
                                    &error);
            ADD_FAILURE() << "row " << row;
        } catch (AssertionError const& e) {
            EXPECT_STREQ(e.what(), "Invalid Operation");
        }
    }
}

// A file name too wide for its box is cut into K + 1 point texts of a K-th of its
// characters each, standing on the bottom of their lines.
TEST_F(BlocsPrinter, LongFileNamesAreSpreadOverLines)
{
    struct Row
    {
        char const* name;
        double low, high;
        int lines;
        int pieces;
    };
    Row const rows[] = {
        {"1.5 times too wide", 1.4, 1.6, 3, 2},
        {"just under 1.1 times", 1.0, 1.1, 2, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        device.engine().calls.clear();
        QString const name = nameOfRatio(row.low, row.high);
        short y = 0;
        short page = 0;
        short error = 0;
        printer.printHeaderInfo(QString(), name, area(), &y, &page, &error);
        short const top = static_cast<short>(2 + h);
        EXPECT_EQ(y, top + row.lines * h);

        int const n = name.size() / row.pieces;
        QVector<RecordedCall> pieces;
        for (RecordedCall const& call : textCalls())
            if (call.text.startsWith(QLatin1Char('M')))
                pieces.append(call);
        QStringList expected;
        QString rest = name;
        for (int i = 0; i < row.lines; ++i) {
            if (!rest.left(n).isEmpty())
                expected << rest.left(n);
            rest.remove(0, n);
        }
        ASSERT_EQ(pieces.size(), expected.size());
        for (int i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].text, expected[i]);
            EXPECT_EQ(pieces[i].points.front(), QPointF(140, top + (i + 1) * h));
        }
    }
}

// No room beside the units, or more pieces than characters: the name is written
// once in its box, and the header goes on below it.
TEST_F(BlocsPrinter, FileNameWithoutRoomIsWrittenOnce)
{
    struct Row
    {
        char const* name;
        double room;
    };
    Row const rows[] = {{"no room", 0.0},
                        {"less room than one piece", 1.0},
                        {"far less room", 1e-12},
                        {"negative room", -30.0}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        device.engine().calls.clear();
        printer.data().indent = area().width() - metrics->horizontalAdvance(units()) - row.room;
        short y = 0;
        short page = 0;
        short error = 0;
        printer.printHeaderInfo(QString(), QStringLiteral("abc"), area(), &y, &page, &error);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(texts().count(QStringLiteral("abc")), 1);
        EXPECT_GE(y, 2 + 2 * h);
        EXPECT_LT(y, 2 + 2 * h + 10 * h);
    }
}

// Statistics rows: five columns of a fifth of the area's right edge, separators
// between them; the area is shown divided by the inch when the unit is the centimetre.
TEST_F(BlocsPrinter, StatisticsRowAndHeading)
{
    KivLocale().setLengthUnit(LengthUnit::centimeter);
    CDbGrandeurAttributObject values;
    values.Longueur_1 = 3;
    values.Longueur_2 = 4;
    values.Aire = 10 * 2.5396825396825;
    printer.printAttribut(area(), 40, values, QStringLiteral("36"), Qt::AlignHCenter);
    KivLocale const locale;
    KivLocale::Options const none;
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("36"), locale.formatLength(7.0, none), locale.formatLength(3.0, none),
                                    locale.formatLength(4.0, none), locale.formatLength(10.0, none)}));
    QVector<QLineF> separators;
    for (RecordedCall const& call : device.engine().callsOf(RecordedCall::Lines))
        separators += call.lines();
    EXPECT_EQ(separators, (QVector<QLineF>{QLineF(112, 40, 112, 40 + h), QLineF(224, 40, 224, 40 + h),
                                           QLineF(336, 40, 336, 40 + h), QLineF(448, 40, 448, 40 + h)}));

    device.engine().calls.clear();
    printer.printDebutSection(area(), 0, 35);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Treatment"), QStringLiteral("Perimeter"), QStringLiteral("Straight"),
                                    QStringLiteral("Curve"), QStringLiteral("Area")}));
}

// A one-layer marker of one style placed on fabric 1, for the information rows.
struct BlocsMarker
{
    explicit BlocsMarker(std::initializer_list<bool> layers = {true}) : m(layers)
    {
        style = m.addStyle(QStringLiteral("patterns/Shirt.sty"), {{36, QString(), {2, 2}}, {38, QString(), {1, 1}}, {40, QString(), {0, 0}}});
        piece = m.addPiece(1, style, 10, 20);
        group = m.place(1, 1, piece, 1, LaybookTest::placedAt(0, 0));
        if (layers.size() == 1)
            m.layOut(1, {{200, 150}});
        else
            m.layOut(1, {{200, 150}, {100, 150}});
    }
    CDbTissusObject* fabric() { return m.fabric(1); }

    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    CDbGrPolysObject* group = nullptr;
};

TEST_F(BlocsPrinter, MarkerTypeWords)
{
    struct Row
    {
        signed char fold;
        bool plaid;
        bool oneWay;
        bool scaled;
        char const* shown;
    };
    Row const rows[] = {
        {0, false, false, false, "Plain"},
        {3, false, true, false, "Tubular One Way"},
        {0, false, false, true, "Scale"},
        {1, true, false, false, "Fold on Bottom Plaid and Stripes"},
        {2, false, false, false, "Fold on Top"},
        // Not a fold kind: no fold word, and nothing else, so plain.
        {5, false, false, false, "Plain"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.shown);
        BlocsMarker marker;
        marker.fabric()->Mode_Pli = row.fold;
        marker.fabric()->Swatch_On = row.plaid;
        marker.fabric()->Sens_Unique = row.oneWay;
        if (row.scaled)
            marker.fabric()->Scale.Pourcentage = 50.0;
        marker.fabric()->Options_Impression = 1;
        device.engine().calls.clear();
        QRectF box = area();
        short y = 0;
        short error = -1;
        printer.printTissuInfo(&marker.m.drawing(), marker.fabric(), &box, h, &error, &y, 1);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(y, 6 * h);
        QStringList const shown = texts();
        ASSERT_GE(shown.size(), 2);
        EXPECT_EQ(shown[0], QStringLiteral("Marker Type:"));
        EXPECT_EQ(shown[1], QString::fromLatin1(row.shown));
    }
}

QString blocsValueAfter(QStringList const& texts, QString const& label)
{
    int const at = texts.indexOf(label);
    return at >= 0 && at + 1 < texts.size() ? texts.at(at + 1) : QStringLiteral("<missing>");
}

TEST_F(BlocsPrinter, FabricInformationValues)
{
    KivLocale::Options const shown(KivLocale::ShowUnit | KivLocale::KeepTrailingZeros);
    {
        SCOPED_TRACE("common width in inches, no garments");
        BlocsMarker marker;
        marker.fabric()->Options_Impression = 1;
        marker.fabric()->Set_Largeur_Layer_Tissu(1, 152.4);
        marker.m.layer(1, 1)->Total_Vetements = 0;
        marker.m.layer(1, 1)->Nb_Pieces_A_Placer = 7;
        KivLocale().setLengthUnitY(LengthUnit::inch);
        QRectF box = area();
        short y = 0;
        short error = -1;
        printer.printTissuInfo(&marker.m.drawing(), marker.fabric(), &box, h, &error, &y, 1);
        EXPECT_EQ(error, 0);
        KivLocale const locale;
        QStringList const all = texts();
        EXPECT_EQ(blocsValueAfter(all, QStringLiteral("Width:")).trimmed(),
                  locale.formatNumber(152.4 / 2.5396825396825, shown) + QStringLiteral(" in"));
        EXPECT_EQ(blocsValueAfter(all, QStringLiteral("Estimate:")).trimmed(), locale.formatLengthX(0.0, shown));
        EXPECT_TRUE(blocsValueAfter(all, QStringLiteral("Efficiency:")).endsWith(QLatin1Char('%')));
        EXPECT_EQ(blocsValueAfter(all, QStringLiteral("In Place Ratio:")), QStringLiteral("1 / 7"));
    }
    {
        SCOPED_TRACE("layers of different widths");
        device.engine().calls.clear();
        BlocsMarker marker({true, true});
        marker.fabric()->Options_Impression = 1;
        marker.fabric()->Set_Largeur_Layer_Tissu(2, 160.0);
        QRectF box = area();
        short y = 0;
        short error = -1;
        printer.printTissuInfo(&marker.m.drawing(), marker.fabric(), &box, h, &error, &y, 1);
        EXPECT_EQ(error, 0);
        QStringList const all = texts();
        EXPECT_EQ(blocsValueAfter(all, QStringLiteral("Width:")).trimmed(), QStringLiteral("None"));
        EXPECT_EQ(blocsValueAfter(all, QStringLiteral("Efficiency:")), QStringLiteral("None"));
        EXPECT_NE(blocsValueAfter(all, QStringLiteral("Length:")), QStringLiteral("<missing>"));
    }
}

// One line per layer, styles joined by " / ", sizes and quantities by ":"; a style
// with nothing on the layer adds nothing, a layer with nothing still takes a line.
TEST_F(BlocsPrinter, SizeAndQuantityLines)
{
    MarkerFixture m({true, true});
    short const a = m.addStyle(QStringLiteral("A.sty"), {{36, QString(), {2, 0}}, {38, QString(), {1, 0}}});
    short const c = m.addStyle(QStringLiteral("C.sty"), {{42, QString(), {0, 0}}});
    short const b = m.addStyle(QStringLiteral("B.sty"), {{40, QStringLiteral("L"), {3, 0}}});
    for (short style : {a, b, c})
        m.addPiece(1, style, 10, 10);
    m.layOut(1, {{10, 150}, {0, 150}});
    short y = 50;
    short error = -1;
    printer.printSizeQuantityInfos(m.drawing(), area(), &y, h, 1, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(y, 50 + 2 * h);
    QVector<RecordedCall> const calls = textCalls();
    QStringList const shown = texts();
    ASSERT_EQ(shown, (QStringList{QStringLiteral("Size & Name / Qty"), QStringLiteral("36:38=2:1 / 40 L=3")}));
    // The first line stands on the heading's row, in the value column.
    EXPECT_GE(calls[1].points.front().x(), 140);
    EXPECT_EQ(calls[0].points.front().y(), calls[1].points.front().y());
}

// Statistics: a plain polygon counts for its size, a transformed one for its special
// treatment; inside a blocked group nothing is counted per polygon, the group
// counting as a whole, but special treatments are still noticed.
TEST_F(BlocsPrinter, StatisticsGathered)
{
    BlocsMarker marker;
    marker.fabric()->Options_Impression = 1;
    CDbMarkerDrawing* drawing = &marker.m.drawing();
    CDbStylesAttributsObjectTable table(1);
    bool special = true;
    printer.gatherStatistics(drawing, marker.fabric(), 1, &table, &special);
    EXPECT_FALSE(special);
    ASSERT_NE(table.Styles[0], nullptr);
    ASSERT_EQ(table.Styles[0]->Attributs.size(), 3);
    CDbGrandeurAttributObject const& size1 = table.Styles[0]->Attributs[0];
    EXPECT_NEAR(size1.Aire, 200.0, 1e-9);
    EXPECT_NEAR(size1.Longueur_1, 60.0, 1e-9);
    EXPECT_NEAR(size1.Longueur_2, 0.0, 1e-9);
    EXPECT_EQ(table.Styles[0]->Attributs[1].Aire, 0.0);

    // The polygon becomes a cut-down piece in a blocked group.
    CDbPolygone* polygon = marker.group->Premier_Poly;
    polygon->Index_Transfo = 1;
    polygon->Sorte_liste_vect_poly[1] = 2;
    auto* block = new CDbContourObject();
    short err = 0;
    Creer_Liste_Vect_Du_Rect(Rect_Reel(0, 30, 20, 0), &block->Liste_Vect_Contour[0]);
    marker.group->Contours_Fusion = block;
    marker.group->Aire = 600.0;
    printer.gatherStatistics(drawing, marker.fabric(), 1, &table, &special);
    EXPECT_TRUE(special);
    EXPECT_EQ(table.Styles[0]->Attributs[0].Aire, 0.0);
    EXPECT_EQ(table.Attributs[1].Aire, 0.0);
    EXPECT_NEAR(table.Attributs[4].Aire, 600.0, 1e-9);
    double curved = 0.0;
    double straight = 0.0;
    Perimetre_Liste_Vecteurs(block->Liste_Vect_Contour[0], &curved, &straight);
    EXPECT_GT(straight, 0.0);
    EXPECT_NEAR(table.Attributs[4].Longueur_1, straight, 1e-9);

    // Outside a block the cut-down polygon counts in the "Cut Down" row.
    Compte_Poly_Infos(marker.fabric(), polygon, &table, &special, false, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(table.Attributs[1].Aire, 200.0, 1e-9);
    EXPECT_EQ(table.Styles[0]->Attributs[0].Aire, 0.0);
}

TEST_F(BlocsPrinter, StatisticsErrors)
{
    BlocsMarker marker;
    CDbStylesAttributsObjectTable table(1);
    bool special = false;
    short error = 0;
    Compte_Poly_Infos(marker.fabric(), nullptr, &table, &special, false, &error);
    EXPECT_EQ(error, 3023);
    EXPECT_THROW(Compte_Poly_Infos(marker.fabric(), marker.group->Premier_Poly, &table, nullptr, false, &error),
                 AssertionError);
    EXPECT_THROW(Nouveau_L_Styles_Attributs_Hdl(&marker.m.drawing(), 1, nullptr, &error), AssertionError);

    MarkerFixture empty;
    Nouveau_L_Styles_Attributs_Hdl(&empty.drawing(), 1, &table, &error);
    EXPECT_EQ(error, 3002);
}

// The information page: the fabric's name as it is, the style's file name only for a
// ".sty" file, a row per size ordered on the layer (cut-down sizes named by their
// pair), and the special treatments whose area is above the length tolerance.
TEST_F(BlocsPrinter, InformationPage)
{
    BlocsMarker marker;
    marker.m.addStyle(QStringLiteral("other/Pants.STY"), {{1, QString(), {1, 1}}});
    marker.m.addPiece(1, 2, 5, 5);
    marker.fabric()->Options_Impression = 1;
    marker.fabric()->Nom = QStringLiteral("A<&\"B");
    CDbStyleObject* shirt = marker.m.drawing().Avoir_Style(0);
    shirt->Set_Qte_BreakDown_Grandeur_Layer(0, 0, 0, 3);
    marker.m.cutDownSize(marker.piece, 36, 38);
    marker.m.cutDownPair(1, 1, 36, 38, marker.style, 1);
    CDbStylesAttributsObjectTable table(2);
    bool special = false;
    printer.gatherStatistics(&marker.m.drawing(), marker.fabric(), 1, &table, &special);
    table.Attributs[0].Longueur_1 = 5.0;
    table.Attributs[0].Aire = 0.00006;
    table.Attributs[2].Aire = 1.0;
    short page = 0;
    printer.data().pagePrinted = false;
    EXPECT_TRUE(printer.printInformationPage(&marker.m.drawing(), marker.fabric(), 1, area(), QStringLiteral("lay"), h,
                                             &page, &table, true));
    EXPECT_TRUE(printer.data().pagePrinted);
    EXPECT_EQ(page, 1);
    QStringList const shown = texts();
    EXPECT_TRUE(shown.contains(QStringLiteral("A<&\"B")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Shirt.sty")));
    // In the size table and in the statistics.
    EXPECT_EQ(shown.count(QStringLiteral("36/38")), 2);
    EXPECT_EQ(shown.count(QStringLiteral("38")), 2);
    // Nothing ordered in size 40.
    EXPECT_EQ(shown.count(QStringLiteral("40")), 0);
    EXPECT_FALSE(shown.join(QLatin1Char('|')).contains(QStringLiteral("Pants")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Special Treatment")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Fold")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Block")));
    // One size table per style and layer.
    EXPECT_EQ(shown.count(QStringLiteral("Qty") + QStringLiteral("Layer #1")), 2);
}

// A hybrid fabric has no pieces and gathers no statistics: its page still lists the
// style with what was ordered, without a statistics section, and printing goes on.
TEST_F(BlocsPrinter, InformationPageOfAHybridFabric)
{
    MarkerFixture m;
    m.addStyle(QStringLiteral("Shirt.sty"), {{36, QString(), {4}}});
    m.layOut(1, {{100, 150}});
    CDbTissusObject* fabric = m.fabric(1);
    ASSERT_TRUE(fabric->Est_Tissu_Hybride());
    fabric->Options_Impression = 1;
    CDbStylesAttributsObjectTable table(1);
    bool special = true;
    printer.gatherStatistics(&m.drawing(), fabric, 1, &table, &special);
    EXPECT_FALSE(special);
    short page = 0;
    EXPECT_TRUE(printer.printInformationPage(&m.drawing(), fabric, 1, area(), QStringLiteral("lay"), h, &page, &table,
                                             special));
    QStringList const shown = texts();
    EXPECT_TRUE(shown.contains(QStringLiteral("Shirt.sty")));
    EXPECT_TRUE(shown.contains(QStringLiteral("4")));
    EXPECT_EQ(shown.count(QStringLiteral("36")), 1);
    EXPECT_FALSE(shown.contains(QStringLiteral("Perimeter")));
}

} // namespace
