#pragma once

// A piece that holds one of everything a group can own, built through the library's
// own adders so that the group owns it all and nothing is freed by the test: the
// group's destruction must take it apart.
//
//   outline, a ring of 16 contour vectors round a 40 x 30 piece:
//     c1 (0, 0), c2 (10, 0), c3 (20, 0) dart closing vector, c4 (22, -1) dart cap,
//     c5 (24, 0) dart other base vector, c6 (40, 0), c7 (40, 30), then the eight
//     inner points of a curve towards (30, 34), c9 (20, 30), c10 (0, 30),
//     c11 (0, 25), c12 (-1, 24), c13 (0, 23) pleat side 1, c14 (0, 20),
//     c15 (-1, 19), c16 (0, 18) pleat side 2, c17 (0, 10);
//     internal points i1 (1, 1) and i2 (9, 1), the ends of seam A (c1 to c2), and
//     i3 (5, 5); seam B (c2 to c3) sewn along the contour; a corner from A to B;
//     a shirring on c6-c7 and c9-c10;
//   free points: the dart's apex (22, 10), punch (22, 8) and folds (20, 3) and
//     (24, 3); the internal dart's ends (10, 10) and (10, 20) and sides (8, 15) and
//     (12, 15); the link ends f1 (30, 10), f2 (35, 10), f3 (35, 15), f4 (30, 20);
//   links f1-f2, f2-f3 (a trait tree) and f3-f4 curved towards (33, 18);
//   three texts, the grain-line centre at (20, 15), piece information, a template
//   (a piece with a free point of its own) and a mirror on c1-c10 that pairs the
//   dart with the pleat and the internal dart with the link f1-f2.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <initializer_list>
#include <vector>

namespace LaybookTest {

struct FullPiece
{
    Gabarit_Objet* outline = nullptr;
    std::vector<t_Point_KIV*> contour;
    Courbe_Objet* curve = nullptr;
    t_Pince_Contour* dart = nullptr;
    t_Pli* pleat = nullptr;
    t_Shirring* shirring = nullptr;
    t_Pince_Interne* internalDart = nullptr;
    std::vector<t_Point_KIV*> free;
    Lien_Objet* straight = nullptr;
    Lien_Objet* branch = nullptr;
    Lien_Objet* curved = nullptr;
    t_Miroir* mirror = nullptr;
    Groupe_Objet* templateGroup = nullptr;
};

inline t_Point_KIV* pointAt(double x, double y)
{
    t_Point_KIV* point = Nouveau_Vecteur_Objet();
    *point = t_Point2D(x, y);
    point->Type_Vecteur = 1;
    return point;
}

// Fills a piece group that holds nothing yet (a new piece, or a marker piece made
// without outline). Seams are made directly: no creator is needed to build them.
inline FullPiece fillFullPiece(Groupe_Objet* g)
{
    FullPiece p;
    p.outline = Nouveau_Gabarit();
    for (t_Point2D const& position :
         {t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(20, 0), t_Point2D(22, -1), t_Point2D(24, 0), t_Point2D(40, 0),
          t_Point2D(40, 30), t_Point2D(30, 34), t_Point2D(20, 30), t_Point2D(0, 30), t_Point2D(0, 25),
          t_Point2D(-1, 24), t_Point2D(0, 23), t_Point2D(0, 20), t_Point2D(-1, 19), t_Point2D(0, 18),
          t_Point2D(0, 10)}) {
        t_Point_KIV* v = pointAt(position.x, position.y);
        G_Ajouter_Un_Vecteur_Contour(p.outline, v, nullptr);
        p.contour.push_back(v);
    }
    Ajouter_Un_Gabarit_Au_Groupe(g, p.outline);
    auto c = [&](int i) { return p.contour[i - 1]; };

    // c8 becomes the curve's control vector and leaves the contour.
    t_Point_KIV* controle = c(8);
    Genere_Courbe_Entre(g, p.outline, c(7), c(9), &controle, &p.curve);
    Calcule_Courbe(p.curve);

    t_Point_KIV* i1 = pointAt(1, 1);
    t_Point_KIV* i2 = pointAt(9, 1);
    p.outline->Ajoute_Point_Interne(i1);
    p.outline->Ajoute_Point_Interne(i2);
    p.outline->Ajoute_Point_Interne(pointAt(5, 5));
    t_Couture* a = new t_Couture_Std(c(1), c(2));
    L_Set_V1_V2(a->Segment_Interne, i1, i2);
    COU_Ajouter_Couture_Fin(p.outline, a);
    t_Couture* b = new t_Couture_Std(c(2), c(3));
    COU_Ajouter_Couture_Fin(p.outline, b);
    t_Coin_Couture* coin = COIN_Nouveau_Coin();
    coin->Couture_Entrante = a;
    coin->Couture_Sortante = b;
    COIN_Ajouter_Coin_Fin(p.outline, coin);

    auto libre = [&](double x, double y) {
        t_Point_KIV* point = pointAt(x, y);
        G_Ajouter_Un_Vecteur_Groupe(g, point);
        p.free.push_back(point);
        return point;
    };
    t_Point_KIV* apex = libre(22, 10);
    t_Point_KIV* poincon = libre(22, 8);
    t_Point_KIV* pli_ferme = libre(20, 3);
    t_Point_KIV* pli_autre = libre(24, 3);
    p.dart = PIC_Nouvelle_Pince_Contour();
    PIC_Set_Vecteur(p.dart, 1, apex);
    PIC_Set_Vecteur(p.dart, 2, c(3));
    PIC_Set_Vecteur(p.dart, 3, c(5));
    PIC_Set_Vecteur(p.dart, 4, pli_ferme);
    PIC_Set_Vecteur(p.dart, 5, pli_autre);
    PIC_Set_Vecteur(p.dart, 6, poincon);
    PIC_Set_Vecteur(p.dart, 13, c(4));
    PIC_Ajuster_Les_Vecteurs_Copie(p.dart);
    PIC_Gab_Ajouter_Pince_Fin(p.outline, p.dart);
    p.dart->Avoir_Capucin()->Gabarit = p.outline;

    p.pleat = PLI_Nouveau_Pli();
    PLI_Set_Vecteur(p.pleat, 1, 1, c(11));
    PLI_Set_Vecteur(p.pleat, 1, 2, c(13));
    PLI_Set_Vecteur(p.pleat, 1, 6, c(12));
    PLI_Set_Vecteur(p.pleat, 2, 1, c(14));
    PLI_Set_Vecteur(p.pleat, 2, 2, c(16));
    PLI_Set_Vecteur(p.pleat, 2, 6, c(15));
    PLI_Gab_Ajouter_Pli_Fin(p.outline, p.pleat);

    p.shirring = SHR_Nouveau_Shirring();
    SHR_Set_Vecteur(p.shirring, 1, 1, c(6));
    SHR_Set_Vecteur(p.shirring, 1, 2, c(7));
    SHR_Set_Vecteur(p.shirring, 2, 1, c(9));
    SHR_Set_Vecteur(p.shirring, 2, 2, c(10));
    SHR_Gab_Ajouter_Shirring_Fin(p.outline, p.shirring);

    p.internalDart = PII_Nouvelle_Pince_Interne();
    p.internalDart->Extremite_1 = libre(10, 10);
    p.internalDart->Extremite_2 = libre(10, 20);
    p.internalDart->Cote_2.Point_Cote = libre(8, 15);
    p.internalDart->Cote_3.Point_Cote = libre(12, 15);
    PII_Ajuster_V_Copie(p.internalDart);
    PII_Gr_Ajouter_Pince_Fin(g, p.internalDart);

    t_Point_KIV* f1 = libre(30, 10);
    t_Point_KIV* f2 = libre(35, 10);
    t_Point_KIV* f3 = libre(35, 15);
    t_Point_KIV* f4 = libre(30, 20);
    auto lien = [&](t_Point_KIV* de, t_Point_KIV* vers) {
        Lien_Objet* l = Nouveau_Lien();
        L_Set_V1_V2(l, de, vers);
        return l;
    };
    p.straight = lien(f1, f2);
    G_Ajouter_Un_Lien_Fin(g, p.straight);
    p.branch = lien(f2, f3);
    G_Ajouter_Un_Lien_Fin(g, p.branch);
    p.curved = lien(f3, f4);
    Courbe_Objet* courbe = new Courbe_Objet(f3, t_Point2D(33, 18), f4);
    Calcule_Courbe(courbe);
    L_Set_Courbe_Lien(p.curved, courbe);
    G_Ajouter_Un_Lien_Fin(g, p.curved);

    g->Textes.append(new t_Texte_KIV());
    g->Textes.append(new t_Texte_KIV());
    g->Textes[1]->setContent(QStringLiteral("second"));
    *g->Textes[2]->center() = t_Point2D(3, 4);
    *g->Piece_Info->Vecteur_Centre_Droit_Fil = t_Point2D(20, 15);
    g->Fixer_Nom(QStringLiteral("Front"));

    p.templateGroup = Nouveau_Groupe(true);
    G_Ajouter_Un_Vecteur_Groupe(p.templateGroup, pointAt(1, 2));
    g->Set_Template(p.templateGroup);

    t_Info_Miroir infos;
    p.mirror = new t_Miroir(infos, c(1), c(10), g, e_Cote_Miroir_Un);
    g->Set_Miroir(p.mirror);
    p.mirror->Creer_Paire_Miroir(t_Miro_ID(p.dart->Get_Num_ID()), t_Miro_ID(p.pleat->Get_Num_ID()));
    p.mirror->Creer_Paire_Miroir(t_Miro_ID(p.internalDart->Get_Num_ID()), t_Miro_ID(p.straight->Get_Num_ID()));
    return p;
}

} // namespace LaybookTest
