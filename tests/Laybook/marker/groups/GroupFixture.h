#pragma once

// Placed groups built by hand: polygons from the polygon fixture standing in the
// fabric (section 1), texts with round measures, fusion contours made from rectangles.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <initializer_list>
#include <vector>

namespace GroupTest {

struct Box
{
    double x, y, w, h;
};

// The polygons in the order given (the first one given ends first in the group).
inline KivSystem::CDbGrPolysObject* groupe(std::initializer_list<Box> boxes, short section = 1)
{
    auto* g = new KivSystem::CDbGrPolysObject();
    std::vector<Box> const v(boxes);
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        KivSystem::CDbPolygone* p = PolygoneTest::polygone(it->x, it->y, it->w, it->h);
        p->Aire = it->w * it->h;
        short err = 0;
        KivSystem::Set_Poly_Dans_Section(p, section, &err);
        g->Inserer_Polygone_Dans_Groupe(p, &err);
    }
    return g;
}

inline KivSystem::CDbTextObject* texte(double cx, double cy, double w, double h)
{
    auto* t = new KivSystem::CDbTextObject();
    t->Centre.x = cx;
    t->Centre.y = cy;
    t->Largeur_Bloc = w;
    t->Hauteur_Bloc = h;
    return t;
}

inline KivSystem::CDbContourObject* contour(double x, double y, double w, double h)
{
    auto* c = new KivSystem::CDbContourObject();
    c->Liste_Vect_Contour[0] = PolygoneTest::rectangle(x, y, w, h);
    c->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    return c;
}

// Links the groups in order; the first is the head.
inline KivSystem::CDbGrPolysObject* chainer(std::vector<KivSystem::CDbGrPolysObject*> const& groups)
{
    for (size_t i = 1; i < groups.size(); ++i) {
        groups[i - 1]->Suivant = groups[i];
        groups[i]->Precedent = groups[i - 1];
    }
    return groups.empty() ? nullptr : groups.front();
}

inline std::vector<KivSystem::CDbGrPolysObject*> enOrdre(KivSystem::CDbGrPolysObject* head)
{
    std::vector<KivSystem::CDbGrPolysObject*> out;
    for (auto* g = head; g != nullptr; g = g->Suivant)
        out.push_back(g);
    return out;
}

inline void expectRect(Rect_Reel const& r, double left, double top, double right, double bottom)
{
    EXPECT_FALSE(r.Vide);
    EXPECT_NEAR(r.Gauche, left, 1e-4);
    EXPECT_NEAR(r.Haut, top, 1e-4);
    EXPECT_NEAR(r.Droite, right, 1e-4);
    EXPECT_NEAR(r.Bas, bottom, 1e-4);
}

// Destroys the chain at the end of the scope.
struct Chaine
{
    KivSystem::CDbGrPolysObject* head = nullptr;
    ~Chaine() { KivSystem::CDbGrPolysObject::Detruire_Suite_De_GrPolys(&head); }
};

} // namespace GroupTest
