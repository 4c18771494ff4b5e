// Text lists: the iterators over them, copies and duplicates, insertion and
// extraction, sections, the selection on a fabric layer, splits at a line and the
// exchange of two texts' information.

#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;

namespace {

// Runs the list functions for texts on lists of untyped pointers, where an entry may be null and
// the list is destroyed together with its texts. The fixture owns one list, which tests fill
// through its helper; the line given to each text there identifies it again after cloning. Results
// are read back in two ways, as pointers to tell a clone from its source and as first lines to
// compare content. Lists that a function hands out go into an owning pointer, while a test that
// gives the fixture's list away must null the member.
class TextList : public ::testing::Test
{
protected:
    // The result is dropped: the call only makes sure the shared instance exists before a test
    // creates its first text.
    TextList() { CDbMarkerShareGlobales::instance(); }
    // Also runs after a test has given the list away and nulled the member; the destroy function
    // accepts a pointer to null.
    ~TextList() override { CDbTextObject::Detruire_Liste_De_Textes(&list); }

    // The list owns the new text; the returned pointer is for inspection and must not be deleted
    // by the test.
    CDbTextObject* add(double x, double y, bool selected = false)
    {
        auto* text = new CDbTextObject();
        text->Centre.x = x;
        text->Centre.y = y;
        text->Set_Selection(selected);
        // Numbered by the entries already present, nulls included: a text, a null and a text give
        // the lines T0 and T2.
        text->Set_Les_Lignes({QStringLiteral("T%1").arg(list->Get_Nb_Elements())});
        list->Ajouter_Fin(text);
        return text;
    }

    LaybookTest::ScopedTextMetrics metrics;
    t_Liste_VoidPtr* list = new t_Liste_VoidPtr();
};

struct ListDeleter
{
    // The entries are void pointers, so the texts need the class's own destroy function. It takes
    // the address of a list pointer, here that of the local parameter.
    void operator()(t_Liste_VoidPtr* l) const { CDbTextObject::Detruire_Liste_De_Textes(&l); }
};
using OwnedList = std::unique_ptr<t_Liste_VoidPtr, ListDeleter>;

// Walks the nodes directly instead of using the iterator under test, and keeps null entries in
// their places.
std::vector<CDbTextObject*> textsOf(t_Liste_VoidPtr const& list)
{
    std::vector<CDbTextObject*> out;
    for (t_Elem<void*>* c = list.Get_Premier_Elem(); c != nullptr; c = c->Suivant)
        out.push_back(static_cast<CDbTextObject*>(c->Valeur));
    return out;
}

// Dereferences each entry, so the list must hold no nulls. A text without lines yields an empty
// string.
std::vector<QString> firstLines(t_Liste_VoidPtr const& list)
{
    std::vector<QString> out;
    for (CDbTextObject* t : textsOf(list))
        out.push_back(t->Lignes.value(0));
    return out;
}

} // namespace

TEST_F(TextList, IteratorYieldsEveryEntryThenStopsUntilRestarted)
{
    CDbTextObject* a = add(0, 0);
    list->Ajouter_Fin(nullptr);
    CDbTextObject* b = add(1, 1);
    CDbTexObjectVoidPtrIter iter(*list);
    CDbTextObject* out = nullptr;
    std::vector<CDbTextObject*> seen;
    // A null entry is a valid result, so the loop has to go by the return value and not by the
    // pointer.
    while (iter.Suivant(&out))
        seen.push_back(out);
    EXPECT_EQ(seen, (std::vector<CDbTextObject*>{a, nullptr, b}));
    // Preset to a known text, to show that an exhausted iterator leaves the output as it was.
    out = a;
    EXPECT_FALSE(iter.Suivant(&out));
    EXPECT_FALSE(iter.Suivant(&out));
    EXPECT_EQ(out, a);
    iter.Debut();
    ASSERT_TRUE(iter.Suivant(&out));
    EXPECT_EQ(out, a);
    KivTest::expectThrow<AssertionError>([&] { iter.Suivant(nullptr); }, "Invalid Operation");

    t_Liste_VoidPtr empty;
    CDbTexObjectVoidPtrIter none(empty);
    EXPECT_FALSE(none.Suivant(&out));
    // Restarting on an empty list is allowed and still yields nothing.
    none.Debut();
    EXPECT_FALSE(none.Suivant(&out));
}

TEST_F(TextList, CopyDuplicateAndDestroySkipNullEntries)
{
    CDbTextObject* a = add(1, 2);
    list->Ajouter_Fin(nullptr);
    add(3, 4);

    // Duplicate: clones of the texts, nulls left out, and always false.
    CDbTexObjectVoidPtrIter iter(*list);
    t_Liste_VoidPtr* raw = nullptr;
    EXPECT_FALSE(CDbTextObject::Dupliquer_Liste_De_Textes(&iter, &raw));
    OwnedList dup(raw);
    ASSERT_EQ(dup->Get_Nb_Elements(), 2);
    // The null took number 1, so the second clone carries T2 although it stands at index 1.
    EXPECT_EQ(firstLines(*dup), (std::vector<QString>{"T0", "T2"}));
    EXPECT_NE(textsOf(*dup)[0], a);

    t_Liste_VoidPtr emptySource;
    CDbTexObjectVoidPtrIter emptyIter(emptySource);
    // Overwriting the pointer loses nothing, as the first duplicate already has its owner. An
    // empty source still produces a list, which has to be freed as well.
    EXPECT_FALSE(CDbTextObject::Dupliquer_Liste_De_Textes(&emptyIter, &raw));
    OwnedList emptyDup(raw);
    EXPECT_EQ(emptyDup->Get_Nb_Elements(), 0);
    KivTest::expectThrow<AssertionError>([&] { CDbTextObject::Dupliquer_Liste_De_Textes(nullptr, &raw); },
                                         "Invalid Operation");

    // Copy: clones where the source holds a text, the rest left as it was.
    OwnedList target(Nouvelle_Liste_De_N_Textes(3));
    // Stands opposite the source's null entry, the one place the copy must not touch.
    auto* kept = new CDbTextObject();
    (*target)[1] = kept;
    short code = -1;
    Copie_Liste_De_Textes(*list, target.get(), &code);
    EXPECT_EQ(code, 0);
    std::vector<CDbTextObject*> copied = textsOf(*target);
    ASSERT_NE(copied[0], nullptr);
    EXPECT_NE(copied[0], a);
    EXPECT_EQ(copied[0]->Centre.y, 2.0);
    EXPECT_EQ(copied[1], kept);
    EXPECT_EQ(copied[2]->Lignes.value(0), "T2");

    OwnedList shorter(Nouvelle_Liste_De_N_Textes(2));
    Copie_Liste_De_Textes(*list, shorter.get(), &code);
    // The code is a signed short and 0xF409 lies above 32767, so it reads as -3063; the cast
    // compares the bit pattern instead.
    EXPECT_EQ(static_cast<unsigned short>(code), 0xF409u);
    // Two places cannot take three entries, and the copy is refused as a whole: not even the first
    // two are filled.
    EXPECT_EQ(textsOf(*shorter), (std::vector<CDbTextObject*>{nullptr, nullptr}));

    t_Liste_VoidPtr* none = nullptr;
    CDbTextObject::Detruire_Liste_De_Textes(&none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(TextList, InsertExtractAndSections)
{
    CDbTextObject* a = add(0, 0);
    auto* first = new CDbTextObject();
    Mk_Ajouter_Texte_A_Liste_De_Texte(list, first, true);
    EXPECT_EQ(textsOf(*list).front(), first);
    auto* last = new CDbTextObject();
    Mk_Ajouter_Texte_A_Liste_De_Texte(list, last, false);
    EXPECT_EQ(textsOf(*list).back(), last);
    KivTest::expectThrow<AssertionError>([&] { Mk_Ajouter_Texte_A_Liste_De_Texte(list, nullptr, true); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Mk_Ajouter_Texte_A_Liste_De_Texte(nullptr, a, true); },
                                         "Invalid Operation");

    CDbTextObject::Extraire_Texte_De_Liste_Textes(first, list);
    // Extraction unlinks the text without destroying it, so ownership falls to the caller.
    std::unique_ptr<CDbTextObject> extracted(first);
    EXPECT_EQ(textsOf(*list), (std::vector<CDbTextObject*>{a, last}));
    CDbTextObject stranger;
    // A text that is not in the list is ignored, with no exception and no change.
    CDbTextObject::Extraire_Texte_De_Liste_Textes(&stranger, list);
    EXPECT_EQ(list->Get_Nb_Elements(), 2);

    CDbTexObjectVoidPtrIter iter(*list);
    CDbTextObject::Set_Section_Liste_Textes(&iter, 4);
    short code = -1;
    EXPECT_EQ(CDbTextObject::Get_Text_Dans_Quelle_Section(*a, &code), 4);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(CDbTextObject::Get_Text_Dans_Quelle_Section(stranger, &code), 0);
    // Section 0 means the text was never given one, and the code tells this apart from a real
    // answer.
    EXPECT_EQ(code, 3073);

    // A null entry is refused before any text changes.
    list->Ajouter_Fin(nullptr);
    // The iterator was made before the null was appended, and the call still meets it.
    KivTest::expectThrow<AssertionError>([&] { CDbTextObject::Set_Section_Liste_Textes(&iter, 9); },
                                         "Invalid Operation");
    EXPECT_EQ(a->getWorkSection(), 4);
    KivTest::expectThrow<AssertionError>([&] { CDbTextObject::Set_Section_Liste_Textes(nullptr, 9); },
                                         "Invalid Operation");
}

TEST_F(TextList, SplitsPutTheFirstTextAndTextsOnTheLineInBoth)
{
    add(5, 5);         // first: both, wherever it lies
    add(1, 8);         // left, above
    add(9, 1);         // right, below
    add(3, 3.0000001); // on both lines within the tolerance
    struct Case
    {
        char const* name;
        bool alongX;
        bool swap;
        std::vector<QString> first;
        std::vector<QString> second;
    };
    Case const cases[] = {
        {"x", true, false, {"T0", "T1", "T3"}, {"T0", "T2", "T3"}},
        {"x swapped", true, true, {"T0", "T2", "T3"}, {"T0", "T1", "T3"}},
        {"y: above first", false, false, {"T0", "T1", "T3"}, {"T0", "T2", "T3"}},
        {"y swapped", false, true, {"T0", "T2", "T3"}, {"T0", "T1", "T3"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CDbTexObjectVoidPtrIter iter(*list);
        t_Liste_VoidPtr* first = nullptr;
        t_Liste_VoidPtr* second = nullptr;
        short code = -1;
        bool const done = c.alongX ? CDbTextObject::Split_L_Textes_x(&iter, &first, &second, 3.0, c.swap, &code)
                                   : CDbTextObject::Split_L_Textes_y(&iter, &first, &second, 3.0, c.swap);
        // Both results get an owner before the checks, so a failing one does not leak them.
        OwnedList a(first);
        OwnedList b(second);
        EXPECT_TRUE(done);
        EXPECT_EQ(firstLines(*a), c.first);
        EXPECT_EQ(firstLines(*b), c.second);
        // Copies of their own: the source and both sides are destroyed apart.
        for (CDbTextObject* t : textsOf(*a))
            for (CDbTextObject* u : textsOf(*b))
                EXPECT_NE(t, u);
        // The y split has no code parameter, so only the x split is checked for it.
        if (c.alongX) {
            EXPECT_EQ(code, 0);
        }
    }
    t_Liste_VoidPtr* out = nullptr;
    CDbTexObjectVoidPtrIter iter(*list);
    KivTest::expectThrow<AssertionError>([&] { CDbTextObject::Split_L_Textes_y(nullptr, &out, &out, 0, false); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { CDbTextObject::Split_L_Textes_y(&iter, nullptr, &out, 0, false); },
                                         "Invalid Operation");
    short code = 0;
    KivTest::expectThrow<AssertionError>([&] { CDbTextObject::Split_L_Textes_x(nullptr, &out, &out, 0, false, &code); },
                                         "Invalid Operation");
    // The refusals come before any list is created, so the output pointer is still null.
    EXPECT_EQ(out, nullptr);
}

TEST_F(TextList, OneSelectedTextOnALayer)
{
    CDbTissusObject fabric;
    fabric.Layers = new CDbLayerTissuObjectsTable();
    fabric.Layers->push_back(Nouveau_Layer_Tissu());
    fabric.Layers->push_back(Nouveau_Layer_Tissu());
    (*fabric.Layers)[1]->Textes = list;
    // The layer holds the list now; without this the fixture's destructor would destroy it too.
    list = nullptr;
    auto addTo = [&](bool selected) {
        auto* t = new CDbTextObject();
        t->Set_Selection(selected);
        (*fabric.Layers)[1]->Textes->Ajouter_Fin(t);
        return t;
    };
    CDbTextObject* found = nullptr;
    bool only = true;
    // Layers are numbered from 1 here, so 2 means the entry at index 1, the one that was given the
    // list.
    EXPECT_FALSE(Un_Texte_Selectionne_Dans_Layer(&fabric, 2, &found, &only));
    EXPECT_EQ(found, nullptr);
    addTo(false);
    CDbTextObject* first = addTo(true);
    EXPECT_TRUE(Un_Texte_Selectionne_Dans_Layer(&fabric, 2, &found, &only));
    EXPECT_TRUE(only);
    EXPECT_EQ(found, first);
    addTo(true);
    EXPECT_FALSE(Un_Texte_Selectionne_Dans_Layer(&fabric, 2, &found, &only));
    EXPECT_FALSE(only);
    // With two selected texts the call returns false, yet still hands out the first one it met.
    EXPECT_EQ(found, first);
    // Layer 1 has no text list.
    EXPECT_FALSE(Un_Texte_Selectionne_Dans_Layer(&fabric, 1, &found, &only));
    EXPECT_EQ(found, nullptr);

    for (short bad : {short(0), short(3), short(-1)}) {
        SCOPED_TRACE(bad);
        // Both outputs are preset to the opposite of what is expected, to show that they are
        // cleared even though the call throws.
        found = first;
        only = true;
        KivTest::expectThrow<AssertionError>([&] { Un_Texte_Selectionne_Dans_Layer(&fabric, bad, &found, &only); },
                                             "Invalid Operation");
        EXPECT_EQ(found, nullptr);
        EXPECT_FALSE(only);
    }
    KivTest::expectThrow<AssertionError>([&] { Un_Texte_Selectionne_Dans_Layer(nullptr, 1, &found, &only); },
                                         "Invalid Operation");
    // This query counts from 0, unlike the function above: index 1 is the layer with the list.
    // Past the end or negative, it answers false and does not throw.
    EXPECT_FALSE(fabric.A_Une_Liste_Text_Layer(0));
    EXPECT_TRUE(fabric.A_Une_Liste_Text_Layer(1));
    EXPECT_FALSE(fabric.A_Une_Liste_Text_Layer(2));
    EXPECT_FALSE(fabric.A_Une_Liste_Text_Layer(-1));
}

TEST_F(TextList, ExchangeSwapsTheBlockButNotThePath)
{
    CDbTextObject a;
    a.Centre.x = 1;
    a.Centre.Caracteristique = 7;
    a.Set_Selection(true);
    a.setWorkSection(2);
    a.Alignement = 1;
    a.Hauteur_Bloc = 3;
    a.Largeur_Bloc = 4;
    a.Taille_Lettre = 12;
    a.Set_Les_Lignes({"a"});
    a.Angle = 30;
    a.Origine_Chemin.x = 9;
    CDbTextObject b;
    b.Centre.x = 5;
    b.Set_Les_Lignes({"b", "bb"});
    b.Angle = 60;

    short code = -1;
    a.exchangeInfos(&b, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(a.Centre.x, 5.0);
    EXPECT_EQ(b.Centre.x, 1.0);
    // The characteristic belongs to the centre point and travels with it.
    EXPECT_EQ(b.Centre.Caracteristique, 7);
    EXPECT_FALSE(a.Get_Selection());
    EXPECT_TRUE(b.Get_Selection());
    EXPECT_EQ(b.getWorkSection(), 2);
    EXPECT_EQ(a.getWorkSection(), 0);
    EXPECT_EQ(b.Alignement, 1);
    EXPECT_EQ(b.Hauteur_Bloc, 3.0);
    EXPECT_EQ(b.Largeur_Bloc, 4.0);
    EXPECT_EQ(b.Taille_Lettre, 12);
    EXPECT_EQ(a.Lignes, (QStringList{"b", "bb"}));
    EXPECT_EQ(b.Lignes, QStringList{"a"});
    // The angle and the path's origin stay behind: a keeps its own 30 and 9 while its centre and
    // lines are now those of b.
    EXPECT_EQ(a.Angle, 30.0);
    EXPECT_EQ(a.Origine_Chemin.x, 9.0);
    EXPECT_EQ(b.Origine_Chemin.x, 0.0);

    // Replacing a text by itself must not lose its content, for instance by clearing the lines
    // before reading them.
    a.Mk_TEXT_Remplacer_Par(&a, &code);
    EXPECT_EQ(a.Centre.x, 5.0);
    EXPECT_EQ(a.Lignes, (QStringList{"b", "bb"}));
    a.Mk_TEXT_Remplacer_Par(nullptr, &code);
    EXPECT_EQ(code, 3068);

    // Anything but a text: nothing happens, the code included.
    CDbLineObject line;
    // A value none of the calls above reported, so a code written by either exchange would show. A
    // null is ignored here, whereas the replacement above reports it with 3068.
    code = -5;
    a.exchangeInfos(&line, &code);
    EXPECT_EQ(code, -5);
    a.exchangeInfos(nullptr, &code);
    EXPECT_EQ(code, -5);
    EXPECT_EQ(a.Centre.x, 5.0);
}
