// Guide lines and their tables: validity, order, searches by position, copies for a
// sample, exchanges and moves, the rectangle read through the view reader, and the
// area still to place on a layer.

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/VueLignesGuides.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"
#include "tests/support/WarningCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

using namespace KivSystem;

namespace {

// Lines at the positions, in insertion order; the table owns them.
struct Table
{
    // Positions may be given in any order: each goes through add, and the table itself sorts them
    // on insertion.
    explicit Table(std::vector<double> const& positions = {})
    {
        for (double p : positions)
            add(p);
    }
    // Hands back the raw pointer so that a test can tell two lines at the same position apart. The
    // pointer is borrowed: the line stays the table's until it is extracted.
    CDbLineObject* add(double position, bool horizontal = false)
    {
        auto* line = new CDbLineObject(horizontal, position);
        table.Inserer(line);
        return line;
    }
    // Reads the lines through the table's iterator and not from Lignes, so a comparison with the
    // result also checks the order in which the iterator delivers them.
    std::vector<double> positions()
    {
        std::vector<double> out;
        CDbLineTableObjectIter it(&table);
        CDbLineObject* line = nullptr;
        while (it.Suivant(&line))
            out.push_back(line->Position);
        return out;
    }
    CDbLineTableObject table;
};

// The view the lines read, for the life of the test.
class Reader : public CDbLecteurVueLignes
{
public:
    // Installs itself as the reader in use and keeps the one it replaced, which the destructor
    // puts back. Readers must therefore end in the reverse order of their creation, as locals of a
    // test do.
    Reader() : previous(setLecteurVueLignes(this)) {}
    ~Reader() override { setLecteurVueLignes(previous); }
    // A copy would also put the previous reader back when it ends, while the first Reader is still
    // meant to be installed.
    Reader(Reader const&) = delete;
    Reader& operator=(Reader const&) = delete;

    bool Vue_Active(t_Vue_Lignes_Guides* out) const override
    {
        // Without a view, the caller's structure is left untouched and only the return value
        // tells.
        if (!hasView)
            return false;
        *out = view;
        return true;
    }
    Qt::KeyboardModifiers Modificateurs() const override { return modifiers; }
    // Tips are collected instead of displayed, so a test can count them and read their place and
    // text.
    void Montrer_Info(QPointF const& at, QString const& text) override { tips.push_back({at, text}); }

    struct Tip
    {
        QPointF at;
        QString text;
    };

    bool hasView = true;
    t_Vue_Lignes_Guides view;
    Qt::KeyboardModifiers modifiers;
    std::vector<Tip> tips;

private:
    // Declared last, so it is initialised last: the view, modifiers and tips are already
    // constructed when the constructor installs this reader.
    CDbLecteurVueLignes* previous;
};

// A drawing with two document layers of which the second is the one worked on, and a
// current fabric whose second layer is 150 wide.
struct Drawing
{
    Drawing()
    {
        CDbMarkerShareGlobales::instance();
        for (short number : {1, 2}) {
            auto* layer = new CDbLayerObject(QStringLiteral("Layer #%1").arg(number));
            // Only layer 2 gets a stored rank other than 0, which makes it the layer worked on.
            // Its width of 150 set below, not layer 1's 100, is what a vertical line's rectangle
            // must show.
            layer->Rang_Stocke = number == 2 ? 2 : 0;
            drawing.getLayerObjectTable().append(layer);
        }
        // Starts at a value other than 0, so the check below passes only if Nouveau_Tissus really
        // reported success.
        short err = -1;
        fabric = Nouveau_Tissus(2, false, &err);
        EXPECT_EQ(err, 0);
        (*fabric->Layers)[0]->Largeur = 100;
        (*fabric->Layers)[1]->Largeur = 150;
        drawing.getTissusTable().append(fabric);
        drawing.Set_Tissu_Courant(1);
    }
    CDbMarkerDrawing drawing;
    CDbTissusObject* fabric = nullptr;
};

// The edges are given as left, top, right, bottom. Y grows upwards, so the top is the larger
// value: a horizontal line at 10 has top 12 and bottom 8.
void expectRect(Rect_Reel const& r, double left, double top, double right, double bottom, char const* what)
{
    EXPECT_FALSE(r.Vide) << what;
    EXPECT_DOUBLE_EQ(r.Gauche, left) << what;
    EXPECT_DOUBLE_EQ(r.Haut, top) << what;
    EXPECT_DOUBLE_EQ(r.Droite, right) << what;
    EXPECT_DOUBLE_EQ(r.Bas, bottom) << what;
}

} // namespace

// The two interval tests treat the bounds differently. A line at 2 or at 5 lies within 2 to 5 for
// Ligne_Dans_Intervalle, yet leaves that interval free for Intervalle_libre_pour_Ligne, which only
// a line strictly between the bounds, such as 3, occupies.
TEST(GuideLines, ValidityAndIntervals)
{
    EXPECT_TRUE(CDbLineObject(false, -1.0).isValid());
    EXPECT_FALSE(CDbLineObject(false, -1.5).isValid());
    CDbLineObject line(false, 2.0);
    EXPECT_TRUE(line.Ligne_Dans_Intervalle(2, 5));
    line.Position = 5.0;
    EXPECT_TRUE(line.Ligne_Dans_Intervalle(2, 5));
    line.Position = 5.1;
    EXPECT_FALSE(line.Ligne_Dans_Intervalle(2, 5));

    struct Row
    {
        char const* name;
        std::vector<double> lines;
        bool free;
    } const rows[] = {
        {"lines on both bounds", {2, 5}, true},
        {"a line between", {2, 3, 5}, false},
        {"no line", {}, true},
        {"lines outside", {-4, 1, 7}, true},
    };
    for (Row const& row : rows) {
        Table t(row.lines);
        EXPECT_EQ(t.table.Intervalle_libre_pour_Ligne(2, 5), row.free) << row.name;
    }
}

// The line at 3 is added between the two at 5, so the sequence seen must come from sorting by
// position, with insertion order deciding only between equals.
TEST(GuideLines, EqualPositionsKeepTheirInsertionOrder)
{
    Table t;
    CDbLineObject* first = t.add(5);
    t.add(3);
    CDbLineObject* second = t.add(5);
    CDbLineTableObjectIter it(&t.table);
    CDbLineObject* line = nullptr;
    std::vector<CDbLineObject*> seen;
    while (it.Suivant(&line))
        seen.push_back(line);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0]->Position, 3.0);
    EXPECT_EQ(seen[1], first);
    EXPECT_EQ(seen[2], second);

    // An iterator over no table simply has nothing to deliver, whereas a null place for the result
    // is a caller's error and throws.
    CDbLineTableObjectIter none(nullptr);
    EXPECT_FALSE(none.Suivant(&line));
    KivTest::expectThrow<AssertionError>([&] { it.Suivant(nullptr); }, "Invalid Operation");
}

TEST(GuideLines, NextLineIsFoundFromTheFirstLineAtExactlyThatPosition)
{
    Table t;
    t.add(3);
    CDbLineObject* five = t.add(5);
    CDbLineObject* otherFive = t.add(5);
    CDbLineObject* nine = t.add(9);

    // Has to exist before the searches, since the checks below depend on both the absence and the
    // presence of a message.
    KivTest::WarningCatcher messages(true);
    // This line is not in the table: the search goes by its position, not by its address, and so
    // finds the stored line at 3.
    CDbLineObject three(false, 3);
    EXPECT_EQ(t.table.Get_Ligne_Suivante(&three), five);
    // The search starts from the first line at 5, whichever line is asked about.
    EXPECT_EQ(t.table.Get_Ligne_Suivante(otherFive), otherFive);
    // Both lines at 5 get the same answer, because the first line at 5 is five and the one after
    // it is otherFive.
    EXPECT_EQ(t.table.Get_Ligne_Suivante(five), otherFive);
    EXPECT_EQ(t.table.Get_Ligne_Suivante(nine), nullptr);
    EXPECT_FALSE(t.table.A_Ligne_Suivante(nine));
    EXPECT_TRUE(t.table.A_Ligne_Suivante(&three));
    // Being the last line is an ordinary answer, null without a message. The message comes only
    // below, when no line stands at the position asked about.
    EXPECT_FALSE(KivTest::WarningCatcher::saw(QStringLiteral("It's the last line.")));

    // A millionth off is already no match here, while Extraire_Ligne_Guide accepts the same
    // difference.
    CDbLineObject absent(false, 5.000001);
    EXPECT_EQ(t.table.Get_Ligne_Suivante(&absent), nullptr);
    EXPECT_TRUE(KivTest::WarningCatcher::saw(QStringLiteral("It's the last line.")));
}

// The fraction is cut towards zero, so 12.9 gives 12 and -3.7 gives -3. What does not fit is held
// at the nearest limit, so 40000 gives 32767 and -1e9 gives -32768, and a value that is no number
// gives 0.
TEST(GuideLines, NextPositionIsTruncatedAndSaturatedToSixteenBits)
{
    struct Row
    {
        double next;
        short expected;
    } const rows[] = {
        {12.9, 12},        {-3.7, -3},     {32767.9, 32767},
        {40000.0, 32767},  {-1e9, -32768}, {std::numeric_limits<double>::infinity(), 32767},
        {std::nan(""), 0},
    };
    for (Row const& row : rows) {
        Table t;
        // The second line is inserted at 0 to stand after this one, and its position is
        // overwritten only afterwards. The table does not sort again, so even -1e9 remains the
        // next line after -5.
        CDbLineObject* line = t.add(-5);
        // Positions read from a file may be anything.
        t.add(0)->Position = row.next;
        EXPECT_EQ(t.table.Get_Pos_Suivante(line), row.expected) << row.next;
    }
    // There is no short that could mean "no next line", so both the last line and a position not
    // in the table throw instead of returning a value.
    Table t({1, 2});
    CDbLineObject last(false, 2);
    CDbLineObject absent(false, 7);
    KivTest::expectThrow<AssertionError>([&] { t.table.Get_Pos_Suivante(&last); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { t.table.Get_Pos_Suivante(&absent); }, "Invalid Operation");
}

TEST(GuideLines, ExtractionTakesTheFirstLineWithinTheLibraryTolerance)
{
    Table t;
    t.add(3);
    CDbLineObject* five = t.add(5);
    CDbLineObject* otherFive = t.add(5);
    // A separate object that only describes the place: extraction looks for a matching position,
    // and of the two lines at 5 it takes the first and leaves the other.
    CDbLineObject near(false, 5.000001);
    t.table.Extraire_Ligne_Guide(&near);
    EXPECT_EQ(t.positions(), (std::vector<double>{3, 5}));
    EXPECT_EQ(*std::next(t.table.Lignes.begin()), otherFive);
    // Taken out, not destroyed.
    EXPECT_EQ(five->Position, 5.0);
    // Extraction ends the table's ownership, so the caller has to destroy the line.
    delete five;

    // Ten-thousandths are outside the tolerance. Finding nothing is no error: the table stays as
    // it is and nothing is thrown, unlike for a null line.
    CDbLineObject far(false, 5.0001);
    t.table.Extraire_Ligne_Guide(&far);
    EXPECT_EQ(t.positions(), (std::vector<double>{3, 5}));
    KivTest::expectThrow<AssertionError>([&] { t.table.Extraire_Ligne_Guide(nullptr); }, "Invalid Operation");
}

// Both ends of the sample belong to it: with length 10 the lines at 0 and 10 are kept, those at
// -0.5 and 10.5 are not. The copy holds line objects of its own, and the caller owns the returned
// table.
TEST(GuideLines, SampleCopiesAndTheLinesOfASample)
{
    Table t({-0.5, 0, 4, 10, 10.5});
    std::unique_ptr<CDbLineTableObject> copy(Copier_Lignes_Pour_Echantillon(&t.table, 10));
    ASSERT_NE(copy, nullptr);
    std::vector<double> kept;
    for (CDbLineObject const* line : copy->Lignes) {
        kept.push_back(line->Position);
        for (CDbLineObject const* source : t.table.Lignes)
            EXPECT_NE(line, source);
    }
    EXPECT_EQ(kept, (std::vector<double>{0, 4, 10}));
    EXPECT_EQ(Copier_Lignes_Pour_Echantillon(nullptr, 10), nullptr);

    // The first table is tested against the fourth argument, the second against the third.
    struct Row
    {
        char const* name;
        std::vector<double> first;
        std::vector<double> second;
        bool expected;
    } const rows[] = {
        {"first table within b", {7}, {}, true},
        {"first beyond b, second beyond a", {9}, {6}, false},
        {"second within a", {9}, {4}, true},
        {"negative lines only", {-1}, {-2}, false},
    };
    // The calls pass 5 and 8, so the first table is held against 8 and the second against 5. A
    // first line at 9 is out, and then a second line at 4 still counts while one at 6 does not.
    // Negative positions lie before the sample and never count.
    for (Row const& row : rows) {
        Table first(row.first);
        Table second(row.second);
        EXPECT_EQ(Au_Moins_Une_Ligne_Dans_Echantillon(&first.table, &second.table, 5, 8), row.expected) << row.name;
    }
    Table seven({7});
    // A missing table counts as one without lines, so the other alone decides.
    EXPECT_TRUE(Au_Moins_Une_Ligne_Dans_Echantillon(&seven.table, nullptr, 5, 8));
    EXPECT_FALSE(Au_Moins_Une_Ligne_Dans_Echantillon(nullptr, nullptr, 5, 8));
}

TEST(GuideLines, SelectionAndTextsAreClearedOverTheTable)
{
    Table t({1, 2});
    for (CDbLineObject* line : t.table.Lignes) {
        line->Set_Selection(true);
        line->Set_Texte(QStringLiteral("mark"));
    }
    t.table.Deselectionner_Lignes();
    for (CDbLineObject const* line : t.table.Lignes) {
        EXPECT_FALSE(line->Get_Selection());
        EXPECT_EQ(line->Texte, QStringLiteral("mark"));
    }
    // The selection was cleared by the first call and must be set again, or the second call's
    // effect on it could not be seen.
    for (CDbLineObject* line : t.table.Lignes)
        line->Set_Selection(true);
    t.table.Enlever_Texte_Et_Selection_De_Ligne_guide();
    for (CDbLineObject const* line : t.table.Lignes) {
        EXPECT_FALSE(line->Get_Selection());
        EXPECT_TRUE(line->Texte.isEmpty());
    }
}

// Position, direction, selection, colour and text all change sides. The two lines start with
// different values for each, so a field left out of the exchange would show.
TEST(GuideLines, ExchangeAndClone)
{
    CDbLineObject a(false, 3);
    a.Set_Selection(true);
    a.Label_Couleur = 2;
    a.Set_Texte(QStringLiteral("a"));
    CDbLineObject b(true, 8);
    b.Label_Couleur = 5;
    // An arbitrary value, there to show that a successful exchange does not write to the code.
    short code = 77;
    a.exchangeInfos(&b, &code);
    EXPECT_EQ(code, 77);
    EXPECT_EQ(a.Position, 8.0);
    EXPECT_TRUE(a.Horizontale);
    EXPECT_FALSE(a.Get_Selection());
    EXPECT_EQ(a.Label_Couleur, 5);
    EXPECT_TRUE(a.Texte.isEmpty());
    EXPECT_EQ(b.Position, 3.0);
    EXPECT_FALSE(b.Horizontale);
    EXPECT_TRUE(b.Get_Selection());
    EXPECT_EQ(b.Label_Couleur, 2);
    EXPECT_EQ(b.Texte, QStringLiteral("a"));

    // An object of another type is no partner for an exchange: the line keeps the position 8 it
    // has just received.
    CDbTextObject text;
    a.exchangeInfos(&text, &code);
    EXPECT_EQ(a.Position, 8.0);

    // By now b carries what a had at the start, so the clone must show position 3, the selection
    // and the text "a". The cast confirms that the clone is a line and not just the base type.
    std::unique_ptr<CDbMarkerObject> clone(b.clone(false));
    auto* line = qobject_cast<CDbLineObject*>(clone.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Position, 3.0);
    EXPECT_TRUE(line->Get_Selection());
    EXPECT_EQ(line->Texte, QStringLiteral("a"));
}

TEST(GuideLines, MovesFollowTheDirectionUnlessTheLinesAreLocked)
{
    // Declared before the reader, so that the reader is uninstalled before the drawing is
    // destroyed.
    Drawing d;
    Reader reader;
    reader.modifiers = Qt::ControlModifier | Qt::AltModifier;
    CDbMarkPointObject v;
    v.x = 4;
    v.y = -2;
    CDbLineObject vertical(false, 10);
    vertical.Second_Flag = true;
    CDbLineObject horizontal(true, 10);
    horizontal.Second_Flag = true;
    // A vertical line takes only the x part of the move, 10 + 4 = 14, and a horizontal one only
    // the y part, 10 - 2 = 8.
    vertical.Transform(&d.drawing, d.fabric, 2, v);
    horizontal.Transform(&d.drawing, d.fabric, 2, v);
    EXPECT_EQ(vertical.Position, 14.0);
    EXPECT_EQ(horizontal.Position, 8.0);
    // Alt held, or Ctrl not held: no efficiency tip.
    reader.modifiers = Qt::NoModifier;
    vertical.Transform(&d.drawing, d.fabric, 2, v);
    EXPECT_TRUE(reader.tips.empty());

    // The vertical line reached 14 + 4 = 18 in the move without modifiers. From here the lock must
    // hold both lines where they are, at 18 and 8.
    d.drawing.Bloquer_Lignes_Guides = true;
    vertical.Transform(&d.drawing, d.fabric, 2, v);
    horizontal.Transform(&d.drawing, d.fabric, 2, v);
    EXPECT_EQ(vertical.Position, 18.0);
    EXPECT_EQ(horizontal.Position, 8.0);
}

TEST(GuideLines, TheRectangleComesFromTheViewOnTheActiveDocument)
{
    Drawing d;
    CDbLineObject horizontal(true, 10);
    CDbLineObject vertical(false, 30);
    // Without a document window (the tests have none) the rectangle is empty.
    EXPECT_TRUE(horizontal.boundingRealRect().Vide);
    EXPECT_TRUE(vertical.boundingRealRect().Vide);

    Reader reader;
    reader.view.Visible = QRectF(20, -5, 80, 60);
    reader.view.Echelle_Horizontale = 2.5;
    reader.view.Dessin = &d.drawing;
    // The rectangle reaches 2 to each side of the line's position, so 10 gives 8 to 12. Along the
    // line it runs from 0 to the right edge of the visible part times the horizontal scale, 100 *
    // 2.5 = 250.
    expectRect(horizontal.boundingRealRect(), 0, 12, (20 + 80) * 2.5, 8, "horizontal");
    // The width of the layer worked on.
    expectRect(vertical.boundingRealRect(), 28, 150, 32, 0, "vertical");

    // The same line had a rectangle a moment ago, so this shows that the view is asked on each
    // call and that the result is then empty with zero edges.
    reader.hasView = false;
    Rect_Reel const none = vertical.boundingRealRect();
    EXPECT_TRUE(none.Vide);
    EXPECT_EQ(none.Gauche, 0.0);
    EXPECT_EQ(none.Droite, 0.0);
}

// The area still to place on a layer: per piece size, the garments the breakdown
// orders in that layer times the copies per garment times the size's area, twice for
// a paired piece.
TEST(GuideLines, AreaToPlaceSumsTheGarmentsOrdered)
{
    // Layer 1 orders 2 + 1 = 3 garments and layer 2 orders 0 + 4 = 4. Both pieces count twice per
    // garment, the 10 by 4 one through its two copies and the 6 by 2 one through being paired,
    // which gives 240 + 72 = 312 and 320 + 96 = 416.
    LaybookTest::MarkerFixture f({true, true});
    short const style
        = f.addStyle(QStringLiteral("Shirt"), {{36, QStringLiteral("S"), {2, 0}}, {38, QStringLiteral("M"), {1, 4}}});
    f.addPiece(1, style, 10, 4, {true, 2, 0.0});
    f.addPiece(1, style, 6, 2, {false, 1, 0.0});
    double sum = -1;
    Calculer_Somme_Aires_A_Placer_Dans_Layer(&f.drawing(), 1, 1, &sum);
    EXPECT_DOUBLE_EQ(sum, 3 * 2 * 40.0 + 3 * 2 * 12.0);
    Calculer_Somme_Aires_A_Placer_Dans_Layer(&f.drawing(), 1, 2, &sum);
    EXPECT_DOUBLE_EQ(sum, 4 * 2 * 40.0 + 4 * 2 * 12.0);
    // A piece whose style has no list for the fabric cannot be counted.
    short const elsewhere = f.addStyle(QStringLiteral("Pants"), {{36, QStringLiteral("S"), {1, 1}}}, {2});
    f.addPiece(1, elsewhere, 1, 1);
    KivTest::expectThrow<FatalError>([&] { Calculer_Somme_Aires_A_Placer_Dans_Layer(&f.drawing(), 1, 1, &sum); },
                                     "Unexpected error.");
    // The two pieces that could be counted leave no partial sum behind: after the failure the
    // result is 0.
    EXPECT_EQ(sum, 0.0);
}

// A fabric number outside the table, here anything but 1, is a FatalError and still sets the sum
// to 0. A null drawing or result is an AssertionError. The sum is put back to 5 before each
// number, so that the 0 must have been written by that call.
TEST(GuideLines, AreaToPlaceRefusesWhatIsNotThere)
{
    Drawing d;
    double sum = 5;
    Calculer_Somme_Aires_A_Placer_Dans_Layer(&d.drawing, 1, 1, &sum);
    EXPECT_EQ(sum, 0.0) << "a fabric without pieces";
    for (short fabricNumber : {0, 2, -3}) {
        sum = 5;
        KivTest::expectThrow<FatalError>(
            [&] { Calculer_Somme_Aires_A_Placer_Dans_Layer(&d.drawing, fabricNumber, 1, &sum); }, "Unexpected error.");
        EXPECT_EQ(sum, 0.0) << fabricNumber;
    }
    KivTest::expectThrow<AssertionError>([&] { Calculer_Somme_Aires_A_Placer_Dans_Layer(nullptr, 1, 1, &sum); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Calculer_Somme_Aires_A_Placer_Dans_Layer(&d.drawing, 1, 1, nullptr); },
                                         "Invalid Operation");
}

// The tip shows the share of the fabric up to the line that the ordered pieces would
// cover; a folded fabric holds two plies, and a share of 0 or above 100 is not shown.
TEST(GuideLines, EfficiencyTipUpToTheLine)
{
    struct Row
    {
        signed char fold;
        double position;
        char const* shown;
    };
    // The one ordered piece covers 75 * 100 = 7500 on a layer 75 wide. Up to 200 the fabric offers
    // 15000, hence 50, and folded 30000, hence 25. Up to 50 it offers only 3750, a share of 200,
    // and at 0 there is no fabric to divide by, so neither shows a tip.
    Row const rows[] = {
        {0, 200, "50"},
        {1, 200, "25"},
        {0, 50, nullptr},
        {0, 0, nullptr},
    };
    for (Row const& row : rows) {
        LaybookTest::MarkerFixture f({true});
        short const style = f.addStyle(QStringLiteral("Shirt"), {{38, QStringLiteral("M"), {1}}});
        f.addPiece(1, style, 75, 100, {true, 1, 0.0});
        f.fabric(1)->Set_Largeur_Layer_Tissu(1, 75);
        f.fabric(1)->Mode_Pli = row.fold;
        // A new reader for each row, so that tips from an earlier row are not counted.
        Reader reader;
        reader.view.Visible = QRectF(0, 0, 1000, 1000);
        CDbLineObject line(false, row.position);
        // Called directly, so the tip appears although no modifier is held, which Transform would
        // require.
        Dessine_Efficacite(&f.drawing(), 1, f.fabric(1), 1, &line);
        if (row.shown == nullptr) {
            EXPECT_TRUE(reader.tips.empty()) << row.position;
            continue;
        }
        // Stops the test here if there is no tip, since the checks below read the first one.
        ASSERT_EQ(reader.tips.size(), 1u) << int(row.fold);
        EXPECT_TRUE(reader.tips[0].text.contains(QLatin1String(row.shown))) << reader.tips[0].text.toStdString();
        EXPECT_EQ(reader.tips[0].at.x(), row.position);
    }
}
