// Outlines turned into links hand their construction features to the outline that
// stays: nothing a later outline carried may be lost with it or freed twice (the
// sanitizer's leak check sees either).

#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "tests/Laybook/ChainedLinks.h"

#include <gtest/gtest.h>

#include <vector>

using LaybookTest::ChainedLinks;

namespace {

template <class T>
std::vector<T*> listOf(T* tete, T* T::*suivant)
{
    std::vector<T*> elements;
    for (T* e = tete; e != nullptr && elements.size() < 100; e = e->*suivant)
        elements.push_back(e);
    return elements;
}

// Hangs features on outlines through their own list operations and destroys, when
// it goes, whatever is still on an outline of the group.
struct Features
{
    explicit Features(Groupe_Objet* g) : groupe(g) {}
    Features(Features const&) = delete;
    Features& operator=(Features const&) = delete;
    ~Features()
    {
        for (Gabarit_Objet* g = groupe->Premier_Gabarit; g != nullptr; g = g->Gabarit_Suivant) {
            while (t_Pince_Contour* pince = g->Premiere_Pince) {
                PIC_Gab_Retirer_Pince(g, pince);
                PIC_Detruire_Pince_Contour(pince);
            }
            while (t_Pli* pli = g->Premier_Pli) {
                PLI_Gab_Retirer_Pli(g, pli);
                PLI_Detruire_Pli(pli);
            }
            while (t_Shirring* shirring = g->Premier_Shirring) {
                SHR_Gab_Retirer_Shirring(g, shirring);
                SHR_Detruire_Shirring(shirring);
            }
        }
    }

    t_Pince_Contour* dart(Gabarit_Objet* g)
    {
        t_Pince_Contour* pince = PIC_Nouvelle_Pince_Contour();
        PIC_Gab_Ajouter_Pince_Fin(g, pince);
        return pince;
    }
    t_Pli* pleat(Gabarit_Objet* g)
    {
        t_Pli* pli = PLI_Nouveau_Pli();
        PLI_Gab_Ajouter_Pli_Fin(g, pli);
        return pli;
    }
    t_Shirring* shirring(Gabarit_Objet* g)
    {
        t_Shirring* s = SHR_Nouveau_Shirring();
        SHR_Gab_Ajouter_Shirring_Fin(g, s);
        return s;
    }

    Groupe_Objet* groupe;
};

} // namespace

TEST(GroupOutlinesToLinks, TheOutlineThatStaysHoldsEveryFeatureInOrder)
{
    ChainedLinks e;
    Gabarit_Objet* premier = e.fixture.outline({{0, 0}, {10, 0}, {10, 10}});
    Gabarit_Objet* second = e.fixture.outline({{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    Gabarit_Objet* troisieme = e.fixture.outline({{40, 0}, {50, 0}, {50, 10}});
    // Declared after the links so that it goes first, while the outline is still there.
    Features f(e.g);
    struct Row
    {
        Gabarit_Objet* gabarit;
        int pinces;
        int plis;
        int shirrings;
    };
    // The features expected on the first outline: each outline's, in outline order.
    std::vector<t_Pince_Contour*> pinces;
    std::vector<t_Pli*> plis;
    std::vector<t_Shirring*> shirrings;
    for (Row const& row : {Row{premier, 1, 1, 1}, Row{second, 2, 1, 2}, Row{troisieme, 1, 2, 1}}) {
        for (int k = 0; k < row.pinces; ++k)
            pinces.push_back(f.dart(row.gabarit));
        for (int k = 0; k < row.plis; ++k)
            plis.push_back(f.pleat(row.gabarit));
        for (int k = 0; k < row.shirrings; ++k)
            shirrings.push_back(f.shirring(row.gabarit));
    }
    e.fixture.released(second);
    e.fixture.released(troisieme);

    ASSERT_TRUE(e.g->Transformer_Gabarits_En_Liens());
    ASSERT_EQ(e.g->Premier_Gabarit, premier);
    EXPECT_EQ(premier->Gabarit_Suivant, nullptr);
    EXPECT_EQ(listOf(premier->Premiere_Pince, &t_Pince_Contour::Pince_Suivante), pinces);
    EXPECT_EQ(listOf(premier->Premier_Pli, &t_Pli::Pli_Suivant), plis);
    EXPECT_EQ(listOf(premier->Premier_Shirring, &t_Shirring::Shirring_Suivant), shirrings);
}
