#pragma once

// A contour dart in its external state with a fold and two punches, on an outline
// whose contour is a ring of ten vectors (a 40 x 30 piece, the dart cut into its
// bottom edge):
//
//   contour 1 (0, 0), 2 (10, 0), 3 (20, 0) closing vector, 4 (22, -1) cap vector,
//   5 (24, 0) other base vector, 6 (40, 0), 7 (40, 30), 8 (20, 30), 9 (0, 30),
//   10 (0, 15);
//   free points of the group 1 (22, 8) apex punch (code 6), 2 (22, 10) apex,
//   3 (20, 3) and 4 (24, 3) fold points, 5 (22, 5) axis punch (code 11).
//
// Darts hang on outlines field by field; every dart on an outline of the fixture's
// group, and every seam the fixture made, is taken apart when the fixture goes.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"

#include <vector>

namespace LaybookTest {

class ContourDartFixture
{
public:
    ContourDartFixture()
        : outline(pattern.outline(
            {{0, 0}, {10, 0}, {20, 0}, {22, -1}, {24, 0}, {40, 0}, {40, 30}, {20, 30}, {0, 30}, {0, 15}})),
          ring(PatternFixture::ring(outline)),
          punch6(pattern.freePoint(22, 8)),
          apex(pattern.freePoint(22, 10)),
          foldFerme(pattern.freePoint(20, 3)),
          foldAutre(pattern.freePoint(24, 3)),
          punch11(pattern.freePoint(22, 5)),
          dart(hang(outline))
    {
        PIC_Set_Vecteur(dart, 1, apex);
        PIC_Set_Vecteur(dart, 2, contour(3));
        PIC_Set_Vecteur(dart, 3, contour(5));
        PIC_Set_Vecteur(dart, 4, foldFerme);
        PIC_Set_Vecteur(dart, 5, foldAutre);
        PIC_Set_Vecteur(dart, 6, punch6);
        PIC_Set_Vecteur(dart, 11, punch11);
        PIC_Set_Vecteur(dart, 13, contour(4));
        dart->Avoir_Capucin()->Gabarit = outline;
    }
    ContourDartFixture(ContourDartFixture const&) = delete;
    ContourDartFixture& operator=(ContourDartFixture const&) = delete;

    ~ContourDartFixture()
    {
        for (Gabarit_Objet* g = group()->Premier_Gabarit; g != nullptr; g = g->Gabarit_Suivant) {
            releaseDarts(g);
            while (t_Couture* couture = g->Premiere_Couture) {
                g->Premiere_Couture = couture->Couture_Suivante;
                couture->Couture_Suivante = nullptr;
                // The segment's ends are internal points of the outline.
                delete couture->Segment_Interne;
                couture->Segment_Interne = nullptr;
                delete couture;
            }
        }
    }

    Groupe_Objet* group() const { return pattern.group(); }

    // 1-based, as the records count.
    t_Point_KIV* contour(int index) const { return ring[index - 1]; }

    // A new empty dart at the end of an outline's list, its cap on that outline.
    static t_Pince_Contour* hang(Gabarit_Objet* gabarit)
    {
        t_Pince_Contour* pince = PIC_Nouvelle_Pince_Contour();
        t_Pince_Contour** fin = &gabarit->Premiere_Pince;
        while (*fin != nullptr)
            fin = &(*fin)->Pince_Suivante;
        *fin = pince;
        pince->Avoir_Capucin()->Gabarit = gabarit;
        return pince;
    }

    // Deletes every dart of the outline's list, whatever their links.
    static void releaseDarts(Gabarit_Objet* gabarit)
    {
        while (t_Pince_Contour* pince = gabarit->Premiere_Pince) {
            gabarit->Premiere_Pince = pince->Pince_Suivante;
            delete pince;
        }
    }

    // A seam at the end of the outline's list from contour vector `debut` to `fin`,
    // whose sewing segment runs between two new internal points of the outline.
    t_Couture* seam(Gabarit_Objet* gabarit, int debut, int fin)
    {
        t_Couture* couture = new t_Couture_Std();
        couture->Vecteur_Frontiere_1 = PatternFixture::ring(gabarit)[debut - 1];
        couture->Vecteur_Frontiere_2 = PatternFixture::ring(gabarit)[fin - 1];
        couture->Segment_Interne = Nouveau_Lien();
        for (t_Point_KIV** extremite : {&couture->Segment_Interne->V1, &couture->Segment_Interne->V2}) {
            *extremite = Nouveau_Vecteur_Objet();
            gabarit->Points_Internes->Ajoute_Point_Interne(*extremite);
        }
        t_Couture** queue = &gabarit->Premiere_Couture;
        while (*queue != nullptr)
            queue = &(*queue)->Couture_Suivante;
        *queue = couture;
        return couture;
    }

    // The dart's vectors by code, 0 to 13 (0 unused), for whole-dart comparisons.
    static std::vector<t_Point_KIV*> codes(t_Pince_Contour const* pince)
    {
        std::vector<t_Point_KIV*> v(14, nullptr);
        for (short code = 1; code <= 13; ++code)
            v[code] = PIC_Get_Vecteur(pince, code);
        return v;
    }

    PatternFixture pattern;
    Gabarit_Objet* outline;
    std::vector<t_Point_KIV*> ring;
    t_Point_KIV* punch6;
    t_Point_KIV* apex;
    t_Point_KIV* foldFerme;
    t_Point_KIV* foldAutre;
    t_Point_KIV* punch11;
    t_Pince_Contour* dart;
};

} // namespace LaybookTest
