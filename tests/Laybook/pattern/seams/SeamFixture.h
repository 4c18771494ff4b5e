#pragma once

// An outline with seams and a corner: a square contour p0 p1 p2 p3, two internal
// points, seam A from p0 to p1 sewn straight from internal point i0 to internal
// point i1, seam B from p1 to p2 sewn from i1 (shared with A) to the contour vector
// p2 along a curve, and the corner where A ends and B starts. The seams and corners
// still on the outline's lists when the fixture goes are freed with it; the creator
// registered before the fixture is given back.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/PatternFixtures.h"

#include <vector>

namespace SeamTest {

// The creator in force for one test; the one registered before comes back after.
class ScopedCreator
{
public:
    explicit ScopedCreator(t_Createur_Couture* createur) : saved(t_Couture::s_createur)
    {
        t_Couture::Set_Createur(createur);
    }
    ScopedCreator(ScopedCreator const&) = delete;
    ScopedCreator& operator=(ScopedCreator const&) = delete;
    ~ScopedCreator() { t_Couture::Set_Createur(saved); }

private:
    t_Createur_Couture* saved;
};

class SeamFixture
{
public:
    SeamFixture() : creator(&g_Createur_Coutures_Std)
    {
        gabarit = pattern.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        p = LaybookTest::PatternFixture::ring(gabarit);
        i0 = internalPoint(1, 1);
        i1 = internalPoint(9, 1);
        A = new t_Couture_Std(p[0], p[1]);
        L_Set_V1_V2(A->Segment_Interne, i0, i1);
        B = new t_Couture_Std(p[1], p[2]);
        L_Set_V1_V2(B->Segment_Interne, i1, p[2]);
        t_Point_KIV* controle = pattern.loosePoint(8, 6);
        Courbe_Objet* courbe = nullptr;
        Generer_Courbe_Dans_Lien_Droit(B->Segment_Interne, controle, &courbe);
        gabarit->Premiere_Couture = A;
        A->Couture_Suivante = B;
        coin = new t_Coin_Couture();
        coin->Couture_Entrante = A;
        coin->Couture_Sortante = B;
        gabarit->Premier_Coin = coin;
    }
    SeamFixture(SeamFixture const&) = delete;
    SeamFixture& operator=(SeamFixture const&) = delete;

    ~SeamFixture()
    {
        while (t_Coin_Couture* c = gabarit->Premier_Coin) {
            gabarit->Premier_Coin = c->Coin_Suivant;
            delete c;
        }
        while (t_Couture* c = gabarit->Premiere_Couture) {
            gabarit->Premiere_Couture = c->Couture_Suivante;
            delete c;
        }
    }

    t_Point_KIV* internalPoint(double x, double y)
    {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = t_Point2D(x, y);
        gabarit->Ajoute_Point_Interne(point);
        return point;
    }

    ScopedCreator creator;
    LaybookTest::PatternFixture pattern;
    Gabarit_Objet* gabarit = nullptr;
    std::vector<t_Point_KIV*> p;
    t_Point_KIV* i0 = nullptr;
    t_Point_KIV* i1 = nullptr;
    t_Couture* A = nullptr;
    t_Couture* B = nullptr;
    t_Coin_Couture* coin = nullptr;
};

} // namespace SeamTest
