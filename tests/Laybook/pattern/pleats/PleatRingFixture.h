#pragma once

// A ten-vector contour ring for the pleat and shirring queries: vectors 1 to 10 in
// forward order round a 30 by 20 rectangle, (0, 0), (10, 0), (20, 0), (30, 0),
// (30, 10), (30, 20), (20, 20), (10, 20), (0, 20), (0, 10). Pleats and shirrings are
// hung on the outline field by field, at the end of its lists, so the queries under
// test never depend on the list operations.

#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "tests/Laybook/PatternStructures.h"
#include "tests/support/Throws.h"

#include <functional>
#include <vector>

namespace LaybookTest {

// The walks that cannot meet their target end with this.
inline void expectUnexpected(std::function<void()> const& call)
{
    KivTest::expectThrow<KivSystem::FatalError>(call, "Unexpected error.");
}

class PleatRing
{
public:
    PleatRing()
        : gabarit(structure.pattern().outline(
            {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {30, 20}, {20, 20}, {10, 20}, {0, 20}, {0, 10}})),
          anneau(PatternFixture::ring(gabarit))
    {
    }

    // Contour vector i, 1-based, as it was when the ring was built.
    t_Point_KIV* v(int i) const { return anneau[i - 1]; }

    // Base vectors 1 and 2 and the centre of one side, as a pleat keeps them.
    static void side(t_Pli* pli, short cote, t_Point_KIV* base_1, t_Point_KIV* base_2, t_Point_KIV* centre)
    {
        t_Capucin* capucin = (cote == 1 ? pli->Cote_1 : pli->Cote_2).Capucin;
        capucin->V_Ferme = base_1;
        capucin->V_Autre = base_2;
        capucin->V_Capucin = centre;
    }

    // A pleat at the end of the outline's list with both sides set.
    t_Pli* pleat(t_Point_KIV* b11, t_Point_KIV* b12, t_Point_KIV* c1, t_Point_KIV* b21, t_Point_KIV* b22,
                 t_Point_KIV* c2)
    {
        t_Pli* pli = structure.pleat(gabarit);
        side(pli, 1, b11, b12, c1);
        side(pli, 2, b21, b22, c2);
        return pli;
    }

    // A shirring at the end of the outline's list: segment 1 from a to b, segment 2
    // from c to d.
    t_Shirring* shirring(t_Point_KIV* a, t_Point_KIV* b, t_Point_KIV* c, t_Point_KIV* d)
    {
        t_Shirring* s = structure.shirring(gabarit);
        s->Segment_1_Premier = a;
        s->Segment_1_Dernier = b;
        s->Segment_2_Premier = c;
        s->Segment_2_Dernier = d;
        return s;
    }

    // The shirrings of an outline in chain order.
    static std::vector<t_Shirring*> chain(Gabarit_Objet const* g)
    {
        std::vector<t_Shirring*> chaine;
        for (t_Shirring* s = g->Premier_Shirring; s != nullptr && chaine.size() < 100; s = s->Shirring_Suivant)
            chaine.push_back(s);
        return chaine;
    }

    StructureFixture structure;
    Gabarit_Objet* gabarit;
    std::vector<t_Point_KIV*> anneau;
};

} // namespace LaybookTest
