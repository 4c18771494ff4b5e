/*
 * Checks the general helpers of the support library and its small sets of shorts. The helper tests
 * are mostly tables of rows, each run through one function, with outputs filled beforehand so that
 * a value left unwritten shows up. A set is a plain array of 26 slots owned by the caller, where
 * -1 marks a free slot. The set tests compare whole arrays, so they fix which slot each element
 * takes as well as which elements are present. Changing the order in which slots are searched or
 * merged therefore breaks them even if membership stays right.
 */
#include "Laybook/support/Librairie.h"
#include "Laybook/support/MiniEnsembles.h"
#include "Laybook/support/ScrapGlobales.h"

#include "KivCore/core/Exceptions.h"

#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <cstring>
#include <initializer_list>
#include <set>

namespace {

using Ensemble = std::array<short, LIB_Nb_Elements_Ensemble>;

// 26 slots of 2 bytes each. A change to the element count or type stops the build here, since
// owners reserve the size by hand.
static_assert(sizeof(Ensemble) == 52, "owners allocate a set as 52 bytes");

Ensemble ensembleVide()
{
    // The array starts with indeterminate values, so it has to be emptied before an add can look
    // for a free slot.
    Ensemble e;
    LIB_Vider_Ensemble(e.data());
    return e;
}

Ensemble ensemble(std::initializer_list<short> elements)
{
    // Goes through the real add, so duplicates and negative values given here are dropped, unlike
    // in cases(), which writes the slots directly.
    Ensemble e = ensembleVide();
    for (short v : elements)
        LIB_Ajouter_Element_A_Ensemble(v, e.data());
    return e;
}

// The slots as they stand, so that tests see where each element went.
Ensemble cases(std::initializer_list<short> debut)
{
    Ensemble e = ensembleVide();
    std::size_t i = 0;
    for (short v : debut)
        e[i++] = v;
    return e;
}

} // namespace

TEST(Librairie, InitialisationResetsTheGlobals)
{
    // Non-zero values first, so that the zeros checked below can only come from the
    // initialisation.
    Lib_RGBNoir = RGBColor{1, 2, 3};
    t_Scrap_Globales::s_taille = 40;
    t_Scrap_Globales::s_pos_courante = 12;
    LIB_Initialisation(true);
    EXPECT_EQ(Lib_RGBNoir.red, 0);
    EXPECT_EQ(Lib_RGBNoir.green, 0);
    EXPECT_EQ(Lib_RGBNoir.blue, 0);
    EXPECT_EQ(t_Scrap_Globales::s_taille, 0);
    EXPECT_EQ(t_Scrap_Globales::s_pos_courante, 0);
}

TEST(Librairie, FileModes)
{
    EXPECT_EQ(LIB_Avoir_Mode_Courant(), 73);
    EXPECT_TRUE(LIB_Mode_Est_Acceptable(LIB_Avoir_Mode_Courant()));
    for (short mode : {73, 9775})
        EXPECT_TRUE(LIB_Mode_Est_Acceptable(mode)) << mode;
    // 72, 74, 9774 and 9776 sit right beside the two accepted modes, so a range test in place of
    // exact comparison would fail.
    for (short mode : {0, 72, 74, 9774, 9776, -73, -1})
        EXPECT_FALSE(LIB_Mode_Est_Acceptable(mode)) << mode;
}

TEST(Librairie, DocumentTypeTags)
{
    struct Cas
    {
        short code;
        char const* tag;
    };
    Cas const cas[] = {{1, "KIV1"}, {2, "KIV2"}, {3, "KIVL"}, {4, "MAR1"}, {5, "MARA"}, {6, "KI31"},
                       {7, "KIVF"}, {8, "KIH1"}, {0, "????"}, {9, "????"}, {-1, "????"}, {32767, "????"}};
    for (auto const& c : cas) {
        QString tag = QStringLiteral("stale");
        LIB_Avoir_Type_KIV(c.code, tag);
        EXPECT_EQ(tag, QString::fromLatin1(c.tag)) << c.code;
    }

    struct Acceptation
    {
        char const* tag;
        short code;
        bool acceptable;
    };
    Acceptation const acceptations[] = {
        {"MAR1", 0, true}, {"MARA", 0, true},  {"KIV1", 0, false}, {"????", 0, false}, {"mara", 0, false},
        {"KIV1", 1, true}, {"KIV2", 1, false}, {"MARA", 5, true},  {"MAR1", 5, false}, {"KIH1", 8, true},
        {"????", 9, true}, {"KIV1", 9, false}, {"????", -2, true}, {"", 9, false},
    };
    for (auto const& a : acceptations) {
        QString tag = QString::fromLatin1(a.tag);
        EXPECT_EQ(LIB_Type_KIV_Est_Acceptable(tag, a.code), a.acceptable) << a.tag << " " << a.code;
    }
}

TEST(Librairie, LabelColours)
{
    struct Cas
    {
        short label;
        RGBColor couleur;
    };
    // Labels 0 to 7 are the defined ones, 0 being black; values outside that range, down to the
    // smallest short, must give black too.
    Cas const cas[] = {
        {0, {0x0000, 0x0000, 0x0000}}, {1, {0x5709, 0x2B84, 0x051E}}, {2, {0x0000, 0x63D6, 0x11EB}},
        {3, {0x0000, 0x0000, 0xD47A}}, {4, {0x028F, 0xAB84, 0xEB84}}, {5, {0xF332, 0x07AE, 0x851E}},
        {6, {0xDC28, 0x07AE, 0x07AE}}, {7, {0xFFFF, 0x63D6, 0x028F}}, {8, {0, 0, 0}},
        {-1, {0, 0, 0}},               {-32768, {0, 0, 0}},           {32767, {0, 0, 0}},
    };
    for (auto const& c : cas) {
        // No expected component equals 1, so black has to be written explicitly, even for an
        // unknown label.
        RGBColor couleur{1, 1, 1};
        M2W_GetLabel(c.label, &couleur);
        EXPECT_EQ(couleur.red, c.couleur.red) << c.label;
        EXPECT_EQ(couleur.green, c.couleur.green) << c.label;
        EXPECT_EQ(couleur.blue, c.couleur.blue) << c.label;
    }
    EXPECT_THROW(M2W_GetLabel(1, nullptr), KivSystem::AssertionError);
}

TEST(Librairie, TextConstantsThatLookAlike)
{
    struct Cas
    {
        char const* constante;
        char const* texte;
    };
    // M2W_Guillement is the single quote and M2W_Guillemet the double one, one letter apart in
    // name. M2W_BackSlash and M2W_Sep_Fichier hold the same text.
    Cas const cas[] = {
        {M2W_Vide, ""},           {M2W_Tab, "\t"},        {M2W_BackSlash, "\\"},
        {M2W_Sep_Fichier, "\\"},  {M2W_Guillement, "'"},  {M2W_Guillemet, "\""},
        {M2W_Esp_Moins_Esp, " - "}, {M2W_Ferme_Esp_Ouvre, ") ("}, {M2W_Virgule_Espace, ", "},
        {M2W_Trois_Espaces, "   "}, {M2W_TXT, ".TXT"},
    };
    for (auto const& c : cas)
        EXPECT_STREQ(c.constante, c.texte);
}

TEST(MiniEnsembles, AddRemoveAndMembership)
{
    Ensemble e = ensembleVide();
    EXPECT_TRUE(LIB_Est_Ensemble_Vide(e.data()));
    EXPECT_EQ(e, cases({}));

    LIB_Ajouter_Element_A_Ensemble(5, e.data());
    EXPECT_EQ(e, cases({5}));
    // The second 5 is already present and -3 is negative; both adds leave the slots unchanged,
    // without an error.
    LIB_Ajouter_Element_A_Ensemble(5, e.data());
    LIB_Ajouter_Element_A_Ensemble(-3, e.data());
    EXPECT_EQ(e, cases({5}));
    EXPECT_FALSE(LIB_Est_Ensemble_Vide(e.data()));
    EXPECT_TRUE(LIB_Element_Appartient_A_Ensemble(5, e.data()));
    EXPECT_FALSE(LIB_Element_Appartient_A_Ensemble(6, e.data()));
    // -1 marks free slots; it is never an element.
    EXPECT_FALSE(LIB_Element_Appartient_A_Ensemble(-1, e.data()));

    LIB_Ajouter_Element_A_Ensemble(0, e.data());
    LIB_Ajouter_Element_A_Ensemble(9, e.data());
    // Removal leaves a hole and does not close up the slots: 5, 0, 9 becomes 5, -1, 9.
    LIB_Retirer_Element_A_Ensemble(0, e.data());
    EXPECT_EQ(e, cases({5, -1, 9}));
    // A new element takes the free slot of lowest index.
    LIB_Ajouter_Element_A_Ensemble(7, e.data());
    EXPECT_EQ(e, cases({5, 7, 9}));

    // Removing the free marker or an absent value changes nothing.
    LIB_Retirer_Element_A_Ensemble(-1, e.data());
    LIB_Retirer_Element_A_Ensemble(4, e.data());
    EXPECT_EQ(e, cases({5, 7, 9}));
    for (short v : {5, 7, 9})
        LIB_Retirer_Element_A_Ensemble(v, e.data());
    EXPECT_TRUE(LIB_Est_Ensemble_Vide(e.data()));
}

TEST(MiniEnsembles, FullSetAndDuplicateSlots)
{
    Ensemble e = ensembleVide();
    // 27 adds for 26 slots: 100 to 125 fill indices 0 to 25, and 126 is dropped silently. Once 110
    // is removed, its slot 10 is free and takes 126.
    for (short v = 100; v < 127; ++v)
        LIB_Ajouter_Element_A_Ensemble(v, e.data());
    for (std::size_t i = 0; i < e.size(); ++i)
        EXPECT_EQ(e[i], static_cast<short>(100 + i));
    EXPECT_FALSE(LIB_Element_Appartient_A_Ensemble(126, e.data()));
    LIB_Retirer_Element_A_Ensemble(110, e.data());
    LIB_Ajouter_Element_A_Ensemble(126, e.data());
    EXPECT_EQ(e[10], 126);

    // Only direct slot writes can hold a value twice; removal frees the first.
    Ensemble double_ = ensembleVide();
    double_[3] = 7;
    double_[9] = 7;
    LIB_Retirer_Element_A_Ensemble(7, double_.data());
    EXPECT_EQ(double_[3], -1);
    EXPECT_EQ(double_[9], 7);
    EXPECT_TRUE(LIB_Element_Appartient_A_Ensemble(7, double_.data()));

    // Emptiness means every slot free; a stray negative value is not free.
    Ensemble parasite = ensembleVide();
    parasite[4] = -2;
    EXPECT_FALSE(LIB_Est_Ensemble_Vide(parasite.data()));
}

TEST(MiniEnsembles, UnionAndIntersection)
{
    Ensemble const a = ensemble({1, 2});
    Ensemble const b = ensemble({2, 3});
    Ensemble sortie;
    // Filled with a stray value to show that the operations clear the output: a leftover 42 would
    // break the comparison.
    sortie.fill(42);
    LIB_Union_Ensembles(a.data(), b.data(), sortie.data());
    EXPECT_EQ(sortie, cases({1, 2, 3}));
    LIB_Intersection_Ensembles(a.data(), b.data(), sortie.data());
    EXPECT_EQ(sortie, cases({2}));

    // Slot by slot, a's value before b's: the order of slots follows.
    Ensemble const c = cases({-1, 8, 4});
    Ensemble const d = cases({6, -1, 8});
    // Slot 0 gives 6, slot 1 gives 8, and slot 2 gives 4 and then 8 again, which is skipped: 6, 8,
    // 4.
    LIB_Union_Ensembles(c.data(), d.data(), sortie.data());
    EXPECT_EQ(sortie, cases({6, 8, 4}));
    LIB_Intersection_Ensembles(d.data(), c.data(), sortie.data());
    EXPECT_EQ(sortie, cases({8}));

    // The output may be one of the inputs.
    Ensemble x = ensemble({1, 2, 5});
    // Clearing the output before both inputs are fully read would lose x here, and y in the union
    // below.
    LIB_Intersection_Ensembles(x.data(), b.data(), x.data());
    EXPECT_EQ(x, cases({2}));
    Ensemble y = ensemble({4});
    LIB_Union_Ensembles(a.data(), y.data(), y.data());
    EXPECT_EQ(y, cases({1, 4, 2}));

    // Past 26 distinct elements the ones met later are dropped.
    Ensemble grands = ensembleVide();
    Ensemble petits = ensembleVide();
    for (short i = 0; i < LIB_Nb_Elements_Ensemble; ++i) {
        grands[i] = static_cast<short>(100 + i);
        petits[i] = i;
    }
    // The inputs alternate, 100, 0, 101, 1 and so on, so 13 slots of each fill the 26 places: 100
    // to 112 and 0 to 12 stay, the rest are lost.
    LIB_Union_Ensembles(grands.data(), petits.data(), sortie.data());
    std::set<short> attendu;
    for (short i = 0; i < 13; ++i) {
        attendu.insert(static_cast<short>(100 + i));
        attendu.insert(i);
    }
    // The expected set has 26 distinct values, so equality also proves that no slot is free or
    // repeated.
    EXPECT_EQ(std::set<short>(sortie.begin(), sortie.end()), attendu);
    EXPECT_EQ(sortie[0], 100);
    EXPECT_EQ(sortie[1], 0);

    Ensemble copie;
    LIB_Copie_Ensemble(sortie.data(), copie.data());
    EXPECT_EQ(copie, sortie);
}

TEST(MiniEnsembles, NullSetsAreRefused)
{
    Ensemble e = ensembleVide();
    EXPECT_THROW(LIB_Vider_Ensemble(nullptr), KivSystem::AssertionError);
    EXPECT_THROW(LIB_Est_Ensemble_Vide(nullptr), KivSystem::AssertionError);
    EXPECT_THROW(LIB_Element_Appartient_A_Ensemble(1, nullptr), KivSystem::AssertionError);
    EXPECT_THROW(LIB_Ajouter_Element_A_Ensemble(1, nullptr), KivSystem::AssertionError);
    EXPECT_THROW(LIB_Retirer_Element_A_Ensemble(1, nullptr), KivSystem::AssertionError);
    // From here each call passes one null among valid sets, in a different position: destination,
    // second input, then first input.
    EXPECT_THROW(LIB_Copie_Ensemble(e.data(), nullptr), KivSystem::AssertionError);
    EXPECT_THROW(LIB_Union_Ensembles(e.data(), nullptr, e.data()), KivSystem::AssertionError);
    EXPECT_THROW(LIB_Intersection_Ensembles(nullptr, e.data(), e.data()), KivSystem::AssertionError);
}
