#pragma once

// A pattern piece owned by its group, built through the library's adders, so that
// operations that move, purge or create points, curves and seams leave nothing for
// the test to free: the group frees whatever the piece holds when the test ends.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/import/Couture_Patt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace ImportTest {

class OwnedPiece
{
public:
    // The contour runs through the positions in order along the next links.
    explicit OwnedPiece(std::initializer_list<t_Point2D> contour, bool piece = true)
        : g(Nouveau_Groupe(piece)), gabarit(Nouveau_Gabarit())
    {
        Ajouter_Un_Gabarit_Au_Groupe(g.get(), gabarit);
        for (t_Point2D const& position : contour) {
            t_Point_KIV* point = newPoint(position.x, position.y);
            G_Ajouter_Un_Vecteur_Contour(gabarit, point, nullptr);
            p.push_back(point);
        }
    }

    static t_Point_KIV* newPoint(double x, double y, short type = 1)
    {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = t_Point2D(x, y);
        point->Type_Vecteur = type;
        return point;
    }

    Groupe_Objet* group() const { return g.get(); }

    t_Point_KIV* internalPoint(double x, double y)
    {
        t_Point_KIV* point = newPoint(x, y, 2);
        gabarit->Ajoute_Point_Interne(point);
        return point;
    }

    t_Point_KIV* freePoint(double x, double y)
    {
        t_Point_KIV* point = newPoint(x, y);
        G_Ajouter_Un_Vecteur_Groupe(g.get(), point);
        return point;
    }

    Lien_Objet* link(t_Point_KIV* a, t_Point_KIV* b)
    {
        Lien_Objet* lien = Nouveau_Lien();
        L_Set_V1_V2(lien, a, b);
        G_Ajouter_Un_Lien_Fin(g.get(), lien);
        return lien;
    }

    // A seam of the kind that keeps its external vectors, appended to the outline,
    // sewn from one internal end to the other, curved through a control position
    // when one is given.
    t_Couture_Patt* seam(t_Point_KIV* f1, t_Point_KIV* f2, t_Point_KIV* i1, t_Point_KIV* i2,
                         t_Point2D const* controle = nullptr)
    {
        auto* couture = new t_Couture_Patt(f1, f2);
        L_Set_V1_V2(couture->Segment_Interne, i1, i2);
        if (controle != nullptr) {
            t_Point_KIV* c = newPoint(controle->x, controle->y);
            Courbe_Objet* courbe = nullptr;
            Generer_Courbe_Dans_Lien_Droit(couture->Segment_Interne, c, &courbe);
            Detruire_Vecteur_Objet(&c);
        }
        COU_Ajouter_Couture_Fin(gabarit, couture);
        return couture;
    }

    std::vector<t_Point_KIV*> ring() const { return Vecteurs_Contour_En_Ordre(gabarit); }

    std::unique_ptr<Groupe_Objet> g;
    Gabarit_Objet* gabarit;
    // The contour points as made.
    std::vector<t_Point_KIV*> p;
};

} // namespace ImportTest
