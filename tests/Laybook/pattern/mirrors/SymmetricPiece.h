#pragma once

// A symmetric piece owned by its group, built through the library's adders: the
// axis runs up the y axis from contour vector A (0, 0) to contour vector B (0, 10);
// the right half (side 2 while the axis keeps its direction) is the reflection of
// the left (side 1). The contour ring, one way round:
//
//   A (0, 0), r1 (1, 0), then a contour dart: closing vector (2, 0), cap (3, -1),
//   other base vector (4, 0); (8, 0), (8, 10), then a pleat: side 1 (6, 10),
//   (5, 11), (4, 10), side 2 (3, 10), (2, 11), (1, 10); B (0, 10); then the
//   reflections of all of these back to A.
//
// Free points: each dart's apex (+-3, 5) and the ends (+-5, 5) and (+-6, 6) of a
// straight link on each side. The axis vectors are paired with their negations,
// every other contour vector, free point, link, dart and pleat with its reflection,
// the left one first; the mirror's information takes its orientation from the
// contour.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace MirrorTest {

inline t_Point_KIV* newPoint(double x, double y)
{
    t_Point_KIV* point = Nouveau_Vecteur_Objet();
    *point = t_Point2D(x, y);
    point->Type_Vecteur = 1;
    return point;
}

class SymmetricPiece
{
public:
    SymmetricPiece() : g(Nouveau_Groupe(true))
    {
        outline = Nouveau_Gabarit();
        std::vector<t_Point2D> const droite{{1, 0},  {2, 0},  {3, -1}, {4, 0},  {8, 0},  {8, 10},
                                            {6, 10}, {5, 11}, {4, 10}, {3, 10}, {2, 11}, {1, 10}};
        A = contourAt(0, 0);
        for (t_Point2D const& p : droite)
            contourAt(p.x, p.y);
        B = contourAt(0, 10);
        for (auto it = droite.rbegin(); it != droite.rend(); ++it)
            contourAt(-it->x, it->y);
        Ajouter_Un_Gabarit_Au_Groupe(g.get(), outline);

        for (double cote : {-1.0, 1.0}) {
            t_Pince_Contour* pince = PIC_Nouvelle_Pince_Contour();
            PIC_Set_Vecteur(pince, 1, freePoint(3 * cote, 5));
            PIC_Set_Vecteur(pince, 2, at(2 * cote, 0));
            PIC_Set_Vecteur(pince, 3, at(4 * cote, 0));
            PIC_Set_Vecteur(pince, 13, at(3 * cote, -1));
            PIC_Gab_Ajouter_Pince_Fin(outline, pince);
            pince->Avoir_Capucin()->Gabarit = outline;
            darts.push_back(pince);

            t_Pli* pli = PLI_Nouveau_Pli();
            PLI_Set_Vecteur(pli, 1, 1, at(6 * cote, 10));
            PLI_Set_Vecteur(pli, 1, 2, at(4 * cote, 10));
            PLI_Set_Vecteur(pli, 1, 6, at(5 * cote, 11));
            PLI_Set_Vecteur(pli, 2, 1, at(3 * cote, 10));
            PLI_Set_Vecteur(pli, 2, 2, at(1 * cote, 10));
            PLI_Set_Vecteur(pli, 2, 6, at(2 * cote, 11));
            PLI_Gab_Ajouter_Pli_Fin(outline, pli);
            pleats.push_back(pli);

            links.push_back(link(freePoint(5 * cote, 5), freePoint(6 * cote, 6)));
        }

        mirror = new t_Miroir(t_Info_Miroir(*outline), A, B, g.get(), e_Cote_Miroir_Un);
        g->Set_Miroir(mirror);
        // The axis vectors are their own reflections.
        for (t_Point_KIV const* axe : {A, B})
            mirror->Creer_Paire_Miroir(t_Miro_ID(axe->Get_Num_ID()), t_Miro_ID(axe->Get_Num_ID().Inverse()));
        for (auto const& [position, point] : points) {
            if (position.first < 0)
                pair(point, at(-position.first, position.second));
        }
        pair(darts[0], darts[1]);
        pair(pleats[0], pleats[1]);
        pair(links[0], links[1]);
    }

    Groupe_Objet* group() const { return g.get(); }

    // The contour vector or free point at a position of the fixture.
    t_Point_KIV* at(double x, double y) const { return points.at({x, y}); }

    void pair(t_Objet_KIV const* un, t_Objet_KIV const* deux) const
    {
        mirror->Creer_Paire_Miroir(t_Miro_ID(un->Get_Num_ID()), t_Miro_ID(deux->Get_Num_ID()));
    }

    // A straight link of the group, paired with nothing.
    Lien_Objet* link(t_Point_KIV* a, t_Point_KIV* b) const
    {
        Lien_Objet* lien = Nouveau_Lien();
        L_Set_V1_V2(lien, a, b);
        G_Ajouter_Un_Lien_Fin(g.get(), lien);
        return lien;
    }

    // A free point of the group, paired with nothing.
    t_Point_KIV* freePoint(double x, double y)
    {
        t_Point_KIV* point = newPoint(x, y);
        G_Ajouter_Un_Vecteur_Groupe(g.get(), point);
        points[{x, y}] = point;
        return point;
    }

    std::unique_ptr<Groupe_Objet> g;
    Gabarit_Objet* outline = nullptr;
    t_Point_KIV* A = nullptr;
    t_Point_KIV* B = nullptr;
    t_Miroir* mirror = nullptr;
    // The left one first.
    std::vector<t_Pince_Contour*> darts;
    std::vector<t_Pli*> pleats;
    std::vector<Lien_Objet*> links;

private:
    t_Point_KIV* contourAt(double x, double y)
    {
        t_Point_KIV* point = newPoint(x, y);
        G_Ajouter_Un_Vecteur_Contour(outline, point, nullptr);
        points[{x, y}] = point;
        return point;
    }

    std::map<std::pair<double, double>, t_Point_KIV*> points;
};

} // namespace MirrorTest
