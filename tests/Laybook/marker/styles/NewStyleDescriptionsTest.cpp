// Descriptions of styles to create: made from an existing style, and the styles
// generated from a description, whole lists at a time or size by size.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "tests/support/Throws.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace KivSystem;
using KivTest::expectThrow;
using KivTest::thrownText;

namespace {

// Checks descriptions of new styles in both directions: read from a style, and turned into one by
// Genere_Un_Style, which copies whole lists, or by Genere_Un_Style_Special, which copies size by
// size. The helpers build a nest and a standard description with recognisable quantities, then
// compare the resulting lists with their source. A description owns its nest, while a generated
// style gets its own copy and belongs to the caller. Several tests spoil the standard description
// first, to pin down which generator throws, which stops quietly and what the caller's pointer
// then holds.
t_Gradation* sizesNest(std::vector<short> const& numbers)
{
    auto* made = new t_Gradation();
    for (short number : numbers)
        made->Ajoute_Grandeur_Info(t_Grandeur_Info(number, 3, QStringLiteral("N%1").arg(number), true));
    made->Index_Grandeur_Base = 1;
    return made;
}

// Sizes 36, 38, 40 named by the nest, two lists of two layers; quantities 10 * size
// position + layer in the first list, those plus 100 in the second.
std::unique_ptr<CDbNewStyleObject> ordered()
{
    // The description takes over the nest, so nothing here keeps or frees it.
    std::unique_ptr<CDbNewStyleObject> d(
        new CDbNewStyleObject("/p/shirt.pat", -3, 4500, 1, 12, sizesNest({36, 38, 40}), 2, 2));
    // The quantities all differ, so a swapped list, size or layer shows up: list 1, size 2, layer
    // 1 holds 100 + 20 + 1 = 121.
    for (short list = 0; list < 2; ++list)
        for (short size = 0; size < 3; ++size)
            for (short layer = 0; layer < 2; ++layer)
                d->Get_LGL(list)->Set_Qte_BreakDown_Grandeur_Layer(size, layer, short(100 * list + 10 * size + layer));
    return d;
}

// The layer count is checked on the made list only; the wanted one is read up to the same count,
// so it must have at least that many layers. A failed ASSERT leaves this helper but not the test
// that called it.
void expectSameList(CDbLayerGrandeursObjectTable const& made, CDbLayerGrandeursObjectTable const& wanted,
                    short layers)
{
    ASSERT_EQ(made.Get_Nb_Grandeurs_Style(), wanted.Get_Nb_Grandeurs_Style());
    for (short size = 0; size < made.Get_Nb_Grandeurs_Style(); ++size) {
        SCOPED_TRACE(size);
        CDbStyleGrandeurObject const& a = *made.Get_Grandeur_Style(size);
        CDbStyleGrandeurObject const& b = *wanted.Get_Grandeur_Style(size);
        EXPECT_EQ(a.No_Grandeur, b.No_Grandeur);
        EXPECT_EQ(a.Appellation, b.Appellation);
        ASSERT_EQ(a.Get_Nb_Layers(), layers);
        for (short layer = 0; layer < layers; ++layer)
            EXPECT_EQ(a.Get_Qte_BreakDown_Grandeur_Layer(layer), b.Get_Qte_BreakDown_Grandeur_Layer(layer));
    }
}

// Blank means number 0, no name and zero quantities in every size the list has. The number of
// sizes is not checked, so a list without sizes passes too.
void expectBlankList(CDbLayerGrandeursObjectTable const& list)
{
    for (short size = 0; size < list.Get_Nb_Grandeurs_Style(); ++size) {
        CDbStyleGrandeurObject const& s = *list.Get_Grandeur_Style(size);
        EXPECT_EQ(s.No_Grandeur, 0);
        EXPECT_TRUE(s.Appellation.isEmpty());
        for (short layer = 0; layer < s.Get_Nb_Layers(); ++layer)
            EXPECT_EQ(s.Get_Qte_BreakDown_Grandeur_Layer(layer), 0);
    }
}

} // namespace

TEST(NewStyleDescriptions, TheListAndTheFabricNumbers)
{
    std::unique_ptr<CDbNewStyleObject> d = ordered();
    // The second pointer is no real piece, only a distinct address to compare. That works because
    // the description merely stores the pointers; following or freeing them would break this test.
    QList<CDbPieceObject*> pieces{nullptr, reinterpret_cast<CDbPieceObject*>(&d)};
    CDbNewStyleObject withPieces("/p/a.pat", 0, 10, 0, 0, sizesNest({1, 2}), 1, 1, pieces);
    EXPECT_EQ(withPieces.Pieces, pieces);
    EXPECT_EQ(withPieces.Get_Nb_LGL(), 1);
    EXPECT_EQ(withPieces.Version_Patron, 10);
    EXPECT_TRUE(d->Pieces.isEmpty());

    d->Set_Index_Tissu(1, 4);
    EXPECT_EQ(d->Get_LGL(1)->No_Tissu, 4);
    EXPECT_EQ(d->Get_LGL(0)->No_Tissu, 0);
    // Positions count from 0, so 2 is just past the two lists.
    EXPECT_THROW(d->Set_Index_Tissu(2, 1), std::out_of_range);

    EXPECT_FALSE(d->Est_Un_New_Style_Block());
    d->Nom = "Block Style";
    EXPECT_TRUE(d->Est_Un_New_Style_Block());
    d->Nom = "block style";
    // The name is compared with its capitals, so the lower-case spelling does not count as a block
    // style.
    EXPECT_FALSE(d->Est_Un_New_Style_Block());

    // Starting a new list drops both existing ones. Generating then fails on the missing first
    // list, and the caller's pointer stays null.
    d->Nouvelle_Liste_BreakDowns();
    EXPECT_EQ(d->Get_Nb_LGL(), 0);
    CDbStyleObject* style = nullptr;
    EXPECT_THROW(d->Genere_Un_Style(2, 2, &style), std::out_of_range);
    EXPECT_EQ(style, nullptr);
}

// The style's list positions in order; a position without list or without sizes is
// passed over, the lists after it moving down.
TEST(NewStyleDescriptions, DescribingAStyle)
{
    CDbStyleObject style(3, 2, 2, sizesNest({5, 6}));
    style.Set_Nom_Fichier_Original_Link_Info("Trousers");
    style.Version_Patron = 4000;
    style.Set_Index_Tissu_L_BreakDowns(0, 1);
    style.Set_Index_Tissu_L_BreakDowns(2, 3);
    // Only the second size of lists 0 and 2 is filled, with values that depend on the position:
    // 60, L0 and 7 against 62, L2 and 9. The two lists can thus be told apart after the move.
    for (short p : {0, 2}) {
        style.Set_Numero_Grandeur_L_BreakDowns(p, 1, short(60 + p));
        style.Set_Appellation_Grandeur_L_BreakDowns(p, 1, QStringLiteral("L%1").arg(p));
        style.Set_Qte_BreakDown_Grandeur_Layer(p, 1, 1, short(7 + p));
    }
    // This leaves a hole at position 1 while the style still has three positions.
    Detruire_Liste_De_Grandeurs_Layer(&(*style.BreakDowns)[1]);

    CDbNewStyleObject d(2, &style);
    EXPECT_EQ(d.Nom, "Trousers");
    // The nest and the pattern version are not taken from the style, although it has a nest and
    // version 4000.
    EXPECT_EQ(d.Gradation, nullptr);
    EXPECT_EQ(d.Version_Patron, 0);
    EXPECT_EQ(d.Sorte_Source, 0);
    EXPECT_EQ(d.Flag_Fichier, 0);
    EXPECT_EQ(d.Position_Groupes, 0);
    ASSERT_EQ(d.Get_Nb_LGL(), 2);
    EXPECT_EQ(d.Get_LGL(0)->No_Tissu, 1);
    // The fabric number moves with its list: position 2 of the style, on fabric 3, becomes
    // position 1 of the description.
    EXPECT_EQ(d.Get_LGL(1)->No_Tissu, 3);
    expectSameList(*d.Get_LGL(0), *style.Get_LGL(0), 2);
    expectSameList(*d.Get_LGL(1), *style.Get_LGL(2), 2);
    EXPECT_EQ(d.Get_LGL(1)->Get_Grandeur_Style(1)->Get_Qte_BreakDown_Grandeur_Layer(1), 9);

    // A style whose lists hold another number of layers cannot be described that way
    // (the sanitizer checks that nothing made so far is left behind).
    expectThrow<FatalError>([&] { CDbNewStyleObject(3, &style); },
                            "Unexpected error:invalid layers of the size of the new list.");
    // Asking for no layers gives a description without lists, even though the style's sizes hold
    // two layers; it does not throw as 3 does.
    CDbNewStyleObject none(0, &style);
    EXPECT_EQ(none.Get_Nb_LGL(), 0);
    EXPECT_THROW(CDbNewStyleObject(2, nullptr), AssertionError);
}

TEST(NewStyleDescriptions, GeneratingAStyle)
{
    std::unique_ptr<CDbNewStyleObject> d = ordered();
    CDbStyleObject* made = nullptr;
    d->Genere_Un_Style(2, 2, &made);
    ASSERT_NE(made, nullptr);
    // The caller owns the generated style from here on.
    std::unique_ptr<CDbStyleObject> style(made);
    EXPECT_EQ(style->Get_Style_Name(), "/p/shirt.pat");
    EXPECT_EQ(style->Version_Patron, 4500);
    ASSERT_NE(style->Gradation, nullptr);
    // The two nests must be separate objects, since the style and the description each free their
    // own.
    EXPECT_NE(style->Gradation, d->Gradation);
    EXPECT_EQ(style->Gradation->Nid_Nb_Grandeurs(), 3);
    EXPECT_EQ(style->Gradation->Get_Numero_Grandeur(2), 40);
    ASSERT_EQ(style->Get_Nb_LGL(), 2);
    for (short p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(style->Get_Index_Tissu_L_BreakDowns(p), 0);
        expectSameList(*style->Get_LGL(p), *d->Get_LGL(p), 2);
    }
    QString name;
    style->Get_Appellation_Grandeur_L_BreakDowns(1, 1, name);
    EXPECT_EQ(name, "N38");
    EXPECT_EQ(style->Get_Qte_BreakDown_Grandeur_Layer(1, 2, 1), 121);
}

// A list whose sizes hold another number of layers ends the generation quietly: the
// style comes back with that list and those after it blank.
TEST(NewStyleDescriptions, GenerationStopsAtAListOfAnotherLayerCount)
{
    std::unique_ptr<CDbNewStyleObject> d = ordered();
    // The argument is a size, not a layer: size 0 of the second list now holds three quantities
    // instead of two.
    d->Get_LGL(1)->Ajoute_Quantite_Layer(0);
    CDbStyleObject* made = nullptr;
    d->Genere_Un_Style(2, 2, &made);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<CDbStyleObject> style(made);
    expectSameList(*style->Get_LGL(0), *d->Get_LGL(0), 2);
    expectBlankList(*style->Get_LGL(1));
}

// The style is handed out only when the generation returns: a generation that throws
// leaves the caller's pointer alone and frees the style (the sanitizer reports a leak).
// What each generator throws: nullptr for the standard out-of-range exception, "" for
// nothing (the size-by-size copy keeps to the sizes the style has).
TEST(NewStyleDescriptions, AGenerationThatThrowsHandsNothingOut)
{
    // A made-up address that is never followed. Unlike null, it also reveals a generator that
    // resets the caller's pointer before it throws.
    CDbStyleObject* const untouched = reinterpret_cast<CDbStyleObject*>(0x1);
    struct Row
    {
        // The label goes into the failure trace. spoil changes a fresh standard description, and
        // fabricCount is the number of lists asked of the style.
        char const* what;
        std::function<void(CDbNewStyleObject&)> spoil;
        short fabricCount;
        char const* whole;
        char const* bySize;
    };
    Row const rows[] = {
        {"a list with more sizes than the first",
         [](CDbNewStyleObject& d) {
             // The first list gets two sizes and the second three. Copying whole lists fails on
             // the difference, while copying by size stops at the sizes the style has.
             d.Nouvelle_Liste_BreakDowns();
             short code = 0;
             d.BreakDowns->append(Nouvelle_Liste_N_Grandeurs_Layer(2, 2, &code));
             d.BreakDowns->append(Nouvelle_Liste_N_Grandeurs_Layer(3, 2, &code));
         },
         2, "Unexpected error:copy fail.", ""},
        {"fewer style lists than description lists", [](CDbNewStyleObject&) {}, 1, nullptr, nullptr},
        {"no sizes in the first list",
         [](CDbNewStyleObject& d) {
             // The list is made with one size and then emptied, so it exists but holds none.
             d.Nouvelle_Liste_BreakDowns();
             short code = 0;
             d.BreakDowns->append(Nouvelle_Liste_N_Grandeurs_Layer(1, 2, &code));
             d.Get_LGL(0)->Grandeurs->clear();
         },
         1, "Unexpected error.", "Unexpected error."},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        for (bool bySize : {false, true}) {
            SCOPED_TRACE(bySize);
            // Each generator gets a new description, because spoil alters it and the first run
            // must not influence the second.
            std::unique_ptr<CDbNewStyleObject> d = ordered();
            row.spoil(*d);
            CDbStyleObject* made = untouched;
            short code = -1;
            auto generate = [&] {
                if (bySize)
                    d->Genere_Un_Style_Special(row.fabricCount, 2, &made, &code);
                else
                    d->Genere_Un_Style(row.fabricCount, 2, &made);
            };
            char const* const text = bySize ? row.bySize : row.whole;
            // Null has to be tested before the text is read, as the next branch looks at its first
            // character.
            if (text == nullptr) {
                EXPECT_THROW(generate(), std::out_of_range);
            } else if (*text == 0) {
                EXPECT_NO_THROW(generate());
                EXPECT_NE(made, untouched);
                // Nothing was thrown, so the style was handed out and is the caller's to free. The
                // check below for an untouched pointer does not apply, hence the continue.
                delete made;
                continue;
            } else {
                EXPECT_EQ(thrownText<FatalError>(generate), text);
            }
            EXPECT_EQ(made, untouched);
        }
    }
    std::unique_ptr<CDbNewStyleObject> d = ordered();
    // Clearing the pointer after the delete keeps the description's destructor from freeing the
    // nest a second time.
    delete d->Gradation;
    d->Gradation = nullptr;
    CDbStyleObject* made = untouched;
    EXPECT_THROW(d->Genere_Un_Style(2, 2, &made), AssertionError);
    EXPECT_EQ(made, untouched);
    EXPECT_THROW(d->Genere_Un_Style(2, 2, nullptr), AssertionError);
    short code = 0;
    EXPECT_THROW(d->Genere_Un_Style_Special(2, 2, nullptr, &code), AssertionError);
}

// Size by size: numbers, names and the first layerCount quantities of every size.
TEST(NewStyleDescriptions, GeneratingSizeBySize)
{
    std::unique_ptr<CDbNewStyleObject> d = ordered();
    // Every size of the second list gets a third layer. Whole-list copying would leave that list
    // blank, whereas the size-by-size copy takes the first two quantities and leaves the third.
    for (short size = 0; size < 3; ++size)
        d->Get_LGL(1)->Ajoute_Quantite_Layer(size);
    CDbStyleObject* made = nullptr;
    short code = -1;
    d->Genere_Un_Style_Special(2, 2, &made, &code);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<CDbStyleObject> style(made);
    // The code started at -1, so 0 shows that the generator wrote it.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(style->Get_Style_Name(), "/p/shirt.pat");
    for (short p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(style->Get_Index_Tissu_L_BreakDowns(p), 0);
        ASSERT_EQ(style->Get_Nb_Grandeurs_Style_L_BreakDowns(p), 3);
        for (short size = 0; size < 3; ++size) {
            EXPECT_EQ(style->Get_Numero_Grandeur_L_BreakDowns(p, size), 36 + 2 * size);
            ASSERT_EQ(style->Get_Nb_Layers_L_BreakDowns(p, size), 2);
            for (short layer = 0; layer < 2; ++layer)
                EXPECT_EQ(style->Get_Qte_BreakDown_Grandeur_Layer(p, size, layer), 100 * p + 10 * size + layer);
        }
    }
}

TEST(NewStyleDescriptions, RemovingADescriptionFromTheTable)
{
    CDbNewStyleObjectTable table;
    table.push_back(new CDbNewStyleObject("first", 0, 0, 0, 0, sizesNest({1}), 1, 1));
    table.push_back(new CDbNewStyleObject("second", 0, 0, 0, 0, sizesNest({1}), 1, 1));
    // A null entry is allowed in the table, and removing it further down works like removing any
    // other.
    table.push_back(nullptr);
    table.Retirer_Et_Detruire_Un_New_Style(0);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0]->Nom, "second");
    table.Retirer_Et_Detruire_Un_New_Style(1);
    EXPECT_EQ(table.size(), 1u);
    // One entry is left, so 1 is past the end and gives the standard exception; a negative index
    // is caught separately and gives a FatalError.
    EXPECT_THROW(table.Retirer_Et_Detruire_Un_New_Style(1), std::out_of_range);
    EXPECT_EQ(thrownText<FatalError>([&] { table.Retirer_Et_Detruire_Un_New_Style(-1); }), "Invalid index.");
}
